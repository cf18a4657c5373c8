/*
 * Builds a one-page form that either creates a category or edits an existing one, depending on
 * whether an id was given. In edit mode the category is looked up in the shared category state
 * first, and the list is fetched only when it is not there; the form stays hidden until the lookup
 * succeeds. Saving runs as a detached coroutine that calls the notifier, then reports back to the
 * screen if it still exists. The flags for ready, saving and prefilled decide when a save may
 * start and keep a repeated lookup from overwriting input.
 */
#include "features/products/presentation/screens/category_create_screen.h"

#include "features/products/data/models/category_model.h"
#include "features/products/presentation/providers/category_provider.h"
#include "features/products/presentation/widgets/category_page_states.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// An empty validator is the default, so only callers that pass one get a check. With lines above 1
// the minimum equals the maximum, so the description, built with 4, asks for four lines from the
// start.
CustomTextField* field(const QString& label, const QString& hint, int lines, bool isDark, QWidget* parent,
                       std::function<std::optional<QString>(const QString&)> validator = {}) {
  CustomTextFieldOptions o;
  o.label = label;
  o.hintText = hint;
  o.maxLines = lines;
  if (lines > 1) {
    o.minLines = lines;
    o.keyboardType = KeyboardKind::multiline;
  }
  o.validator = std::move(validator);
  o.isDark = isDark;
  return new CustomTextField(std::move(o), parent);
}

// Turns blank input into "no value" rather than an empty string: "   " gives nullopt, while " HW "
// gives "HW".
std::optional<QString> noneWhenEmpty(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

}  // namespace

// Coroutines that may outlive the screen. They take their arguments by value, so the frame owns
// the strings and a share of the notifier, and they reach the screen through a QPointer that turns
// null when the widget is destroyed.
struct CategoryCreateTasks {
  static QCoro::Task<> load(QPointer<CategoryCreateScreen> self, std::shared_ptr<CategoryNotifier> categories) {
    QCoro::Task<> fetch = categories->fetchCategories();
    co_await std::move(fetch);
    // Passing false makes this second lookup final: a category still not found ends in the error
    // or gone page instead of starting another fetch.
    if (self) self->findCategory(false);
  }

  // The presence of the id picks the operation: with one the category is updated, without one it
  // is created. Both results are reduced to a single success flag.
  static QCoro::Task<> save(QPointer<CategoryCreateScreen> self, std::shared_ptr<CategoryNotifier> categories,
                            AppRouter* router, std::optional<QString> id, QString name, std::optional<QString> code,
                            std::optional<QString> description) {
    bool done = false;
    if (id) {
      QCoro::Task<bool> update = categories->updateCategory(*id, name, code, description);
      done = co_await std::move(update);
    } else {
      QCoro::Task<std::optional<CategoryModel>> create = categories->createCategory(name, code, description);
      // Creation returns the new category on success, so having a value is what counts as done.
      done = (co_await std::move(create)).has_value();
    }
    // If the screen went away during the request, nothing more may run: its members are gone, and
    // a pop would close whatever page is now on top.
    if (!self) co_return;
    // Released before the result is checked, so that a refused save can be tried again from the
    // same form.
    self->m_saving = false;
    self->m_submit->setLoading(false);
    // A refusal leaves the form open with what was typed; the category state
    // holds the failure.
    if (!done) co_return;
    AppToast::showSuccess(
        QStringLiteral("Category \"") + name +
        (id ? QStringLiteral("\" updated successfully.") : QStringLiteral("\" created successfully.")));
    router->pop();
  }
};

CategoryCreateScreen::CategoryCreateScreen(ProviderContainer& container, AppRouter& router,
                                           std::optional<QString> categoryId, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_categoryId(std::move(categoryId)) {
  setObjectName(QStringLiteral("categoryCreateScreen"));
  // Read before any child is built, because the page states, labels and fields all take this value
  // when they are created.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = isEditing() ? QStringLiteral("Edit Category") : QStringLiteral("Create Category");
  layout->addWidget(new CustomAppBar(container, bar, this));

  // The callback looks the category up again with fetching allowed, so a retry after a failed load
  // can start a new request.
  m_body = CategoryPageStates::build(
      m_dark, [this] { findCategory(true); }, this);
  layout->addWidget(m_body, 1);
  // A category gone from a fresh list.
  m_missing = CategoryPageStates::addGonePage(m_body, m_dark);

  m_scroll = new QScrollArea(m_body);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_body->setContentPage(m_scroll);
  // Must come after the scroll area exists, which receives the page, and before the lookup below,
  // which may write into the fields at once.
  buildForm();

  if (isEditing()) {
    findCategory(true);
  } else {
    // A new category has nothing to load, so saving is allowed and the form shown straight away.
    m_ready = true;
    m_body->showContent();
  }
}

CategoryCreateScreen::~CategoryCreateScreen() = default;

void CategoryCreateScreen::buildForm() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(20, 24, 20, 24);
  auto* column = new QWidget(page);
  // Caps the form at 640 pixels; on a wider page the column is centred by the alignment given when
  // it is added to the outer layout.
  column->setMaximumWidth(640);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  col->addWidget(
      PanelParts::label(isEditing() ? QStringLiteral("Update Category Details") : QStringLiteral("Add a New Category"),
                        AppTextStyles::h2(m_dark), column, Qt::AlignLeft, true));
  col->addWidget(PanelParts::label(QStringLiteral("Define the structure of your product and service catalog by "
                                                  "managing business categories."),
                                   AppTextStyles::bodyMedium(m_dark, true), column, Qt::AlignLeft, true));
  col->addSpacing(8);
  m_name =
      field(QStringLiteral("Category Name (Required)"), QStringLiteral("e.g. Hardware, Consultancies, Office Supplies"),
            1, m_dark, column, FormValidators::required(QStringLiteral("Category name is required")));
  m_code = field(QStringLiteral("Category Code (Optional)"),
                 QStringLiteral("e.g. HW, CNS, OFF (helpful for SKU prefixes)"), 1, m_dark, column);
  m_description = field(QStringLiteral("Description (Optional)"),
                        QStringLiteral("Provide details about this category..."), 4, m_dark, column);
  col->addWidget(m_name);
  col->addWidget(m_code);
  col->addWidget(m_description);
  col->addSpacing(8);
  AppButtonOptions submit;
  submit.label = isEditing() ? QStringLiteral("Save Changes") : QStringLiteral("Create Category");
  submit.fullWidth = true;
  submit.isDark = m_dark;
  submit.onPressed = [this] { save(); };
  m_submit = new AppButton(std::move(submit), column);
  col->addWidget(m_submit);
  col->addStretch();
  outer->addWidget(column, 0, Qt::AlignHCenter);
  outer->addStretch();
  column->setMinimumWidth(0);
  page->setObjectName(QStringLiteral("categoryFormPage"));
  m_scroll->setWidget(page);
  // Return in a one-line input saves, as the button does.
  for (CustomTextField* f : {m_name, m_code}) {
    // The description is not in this loop, since Return has to start a new line there. The null
    // check skips a field that has no line edit.
    if (QLineEdit* edit = f->lineEdit()) connect(edit, &QLineEdit::returnPressed, this, [this] { save(); });
  }
}

// Needs an id, as it dereferences m_categoryId without a check; the constructor calls it only in
// edit mode. A match in the current state shows the form without any request. Otherwise the flag
// decides: true shows the loading page and fetches, false settles on a failure page.
void CategoryCreateScreen::findCategory(bool loadWhenMissing) {
  auto& categories = m_container.read(categoryProvider);
  for (const CategoryModel& c : categories.state().categories) {
    if (c.id == *m_categoryId) {
      prefill(c);
      m_ready = true;
      m_body->showContent();
      return;
    }
  }
  if (loadWhenMissing) {
    m_body->showLoading();
    runDetached(CategoryCreateTasks::load(this, m_container.readShared(categoryProvider)), "CategoryForm.load");
    return;
  }
  // Keeps save() blocked while an error or the gone page is shown.
  m_ready = false;
  const CategoryState& state = categories.state();
  // Tells a failed fetch from a successful one that lacks the id: the first shows the reason, the
  // second the page for a category that no longer exists.
  if (state.status == CategoryStatus::error) {
    const QString reason = ErrorText::withoutTypePrefixes(state.errorMessage.value_or(QString()));
    m_body->showError(reason);
    // Hides the reason label when no text is left after the prefixes are stripped, so no blank
    // line remains.
    PanelParts::showWhen(m_body->errorLabel(), !reason.isEmpty());
  } else {
    m_body->setCurrentWidget(m_missing);
  }
}

// Fills the fields at most once in the life of the screen, so a later lookup cannot replace what
// the user has typed. A missing code or description becomes empty text, which noneWhenEmpty()
// turns back into no value on saving.
void CategoryCreateScreen::prefill(const CategoryModel& category) {
  if (m_prefilled) return;
  m_prefilled = true;
  m_name->setText(category.name);
  m_code->setText(category.code.value_or(QString()));
  m_description->setText(category.description.value_or(QString()));
}

void CategoryCreateScreen::save() {
  // The Return key reaches this as well as the button, so the checks live here: no save before the
  // form is ready, and no second request while one is running.
  if (!m_ready || m_saving) return;
  // Every input shows its own error before the first one stops the save.
  if (!m_name->validate()) return;
  m_saving = true;
  m_submit->setLoading(true);
  // The texts are read and trimmed now, so edits made during the request do not change what is
  // sent.
  runDetached(CategoryCreateTasks::save(this, m_container.readShared(categoryProvider), &m_router, m_categoryId,
                                        m_name->text().trimmed(), noneWhenEmpty(m_code->text()),
                                        noneWhenEmpty(m_description->text())),
              "CategoryForm.save");
}
