/*
 * Shows a shared list of PDF templates as expandable cards and starts the edit, delete and design
 * actions on them. The constructor builds the fixed widgets once and then listens to two
 * providers: the template list, which redraws through render(), and the template holder, whose
 * finished operations become toasts. render() chooses between the list, the error and the loading
 * page, and showTemplates() rebuilds the cards when the list differs from the one kept in m_shown.
 * A delete runs as a detached coroutine that no longer touches the screen once its question is
 * answered; the shorter list comes back through the provider.
 */
#include "features/settings/presentation/screens/custom_templates_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/settings/domain/template_colours.h"
#include "features/settings/presentation/providers/custom_templates_provider.h"
#include "features/settings/presentation/widgets/template_swatch.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/question_dialog.h"
#include "core/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QWidget* customTemplatesEmptyPage(bool dark, QWidget* parent) {
  return CentredColumn::build(parent, {new IconView(LineIcon::colorFilter, Tokens::of(dark).mutedText, 64, nullptr),
                                       PanelParts::label(QStringLiteral("No templates found"),
                                                         AppTextStyles::bodyLarge(dark), nullptr, Qt::AlignCenter)});
}

}  // namespace

// Builds the whole card at once, the folded part included, from its own copy of the template.
// Nothing updates a card later, so a changed template needs a new card. m_rows records the same
// texts that go on screen, which lets rows() answer without searching the widgets.
CustomTemplatesScreen::TemplateCard::TemplateCard(const PdfTemplateModel& t, bool dark, std::function<void()> onEdit,
                                                  std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), m_template(t) {
  setObjectName(QStringLiteral("templateCard"));
  setAccessibleName(t.name);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(dark, Card::Look{.radius = 12, .objectName = QStringLiteral("templateCardFrame")}, this);
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The lambda reaches m_details, which is made further down; that holds because it runs on a tap
  // and not during construction.
  auto* header = new TapFrame([this] { setExpanded(!isExpanded()); }, card);
  header->setObjectName(QStringLiteral("templateCardHeader"));
  header->setAccessibleName(t.name);
  header->setFocusPolicy(Qt::StrongFocus);
  m_header = header;
  auto* head = new QHBoxLayout(header);
  head->setContentsMargins(16, 12, 12, 12);
  head->setSpacing(12);
  TemplateSwatch::Options lead;
  lead.size = 28;
  head->addWidget(new TemplateSwatch(lead, templatecolours::colourOf(t.primaryColor), dark, header));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addWidget(PanelParts::label(t.name, AppTextStyles::bodyLarge(dark).withWeight(700), header));
  // A template without a business id belongs to no business. It gets the padlock and leaves m_edit
  // and m_delete null; a business's own template gets the two buttons and leaves m_padlock null.
  const bool system = !t.businessId.has_value();
  const QColor accent = system ? ThemeColors::Palette::kBrand : ThemeColors::Palette::kEmerald500;
  Pill::Look look;
  look.fill = 0.1;
  look.fontPixelSize = 11;
  look.fontWeight = 600;
  auto* pill =
      new Pill(system ? QStringLiteral("System Template") : QStringLiteral("Custom Private"), accent, look, header);
  m_pill = pill;
  auto* pillRow = new QHBoxLayout;
  pillRow->addWidget(pill);
  pillRow->addStretch(1);
  texts->addLayout(pillRow);
  head->addLayout(texts, 1);
  if (system) {
    auto* lock = new IconView(LineIcon::padlock, Tokens::of(dark).mutedText, 20, header);
    lock->setAccessibleName(QStringLiteral("System template, cannot be changed"));
    m_padlock = lock;
    head->addWidget(lock);
  } else {
    auto* edit =
        new AppIconButton(QStringLiteral("Edit Template"), LineIcon::pencil, Tokens::of(dark).brand, 36, 20, header);
    auto* remove = new AppIconButton(QStringLiteral("Delete Template"), LineIcon::trash, ThemeColors::Palette::kRed500,
                                     36, 20, header);
    // Each callback is moved into its connection, and the card is the context object, so the
    // connections end with the card. For a system template neither callback is kept.
    QObject::connect(edit, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] { onEdit(); });
    QObject::connect(remove, &QToolButton::clicked, this, [onDelete = std::move(onDelete)] { onDelete(); });
    m_edit = edit;
    m_delete = remove;
    head->addWidget(edit);
    head->addWidget(remove);
  }
  column->addWidget(header);

  m_details = new QWidget(card);
  auto* details = new QVBoxLayout(m_details);
  details->setContentsMargins(16, 0, 16, 14);
  details->setSpacing(8);
  details->addWidget(PanelParts::divider(dark, m_details));
  const struct {
    const char* label;
    QString value;
  } colours[] = {{"Primary Color", t.primaryColor},
                 {"Secondary Color", t.secondaryColor},
                 {"Text Color", t.textColor},
                 {"Table Header BG", t.tableHeaderBg},
                 {"Table Header Text", t.tableHeaderColor}};
  // The style hint lets Qt fall back to another fixed-width face where no family is called
  // "monospace".
  QFont mono(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::Monospace);
  mono.setPixelSize(12);
  for (const auto& c : colours) {
    auto* line = new QHBoxLayout;
    line->addWidget(PanelParts::label(QString::fromUtf8(c.label), AppTextStyles::bodyMedium(dark, true), m_details), 1);
    // A value that yields no colour still gets its row with the text as stored, only without the
    // square, and its Row says swatch = false.
    const std::optional<QColor> colour = templatecolours::colourOf(c.value);
    if (colour) {
      TemplateSwatch::Options square;
      square.size = 14;
      square.round = false;
      square.radius = 4;
      square.outline = 1;
      line->addWidget(new TemplateSwatch(square, colour, dark, m_details));
    }
    QLabel* value = PanelParts::label(c.value, AppTextStyles::bodyMedium(dark), m_details, Qt::AlignRight);
    value->setFont(mono);
    line->addWidget(value);
    details->addLayout(line);
    m_rows.push_back(Row{QString::fromUtf8(c.label), c.value, colour.has_value()});
  }
  // The layout name is put in capitals for display and in m_rows alike, so "classic" reads
  // "CLASSIC"; m_template keeps the stored spelling.
  for (const auto& [label, value] : {std::pair{QStringLiteral("Font Family"), t.fontFamily},
                                     std::pair{QStringLiteral("Header Layout"), t.headerLayout.toUpper()}}) {
    auto* line = new QHBoxLayout;
    line->addWidget(PanelParts::label(label, AppTextStyles::bodyMedium(dark, true), m_details), 1);
    line->addWidget(
        PanelParts::label(value, AppTextStyles::bodyMedium(dark).withWeight(700), m_details, Qt::AlignRight));
    details->addLayout(line);
    m_rows.push_back(Row{label, value, false});
  }
  column->addWidget(m_details);
  m_details->hide();
}

// Asks isHidden() and not isVisible(): the latter is also false while a parent is not on screen,
// which would make an open card count as closed.
bool CustomTemplatesScreen::TemplateCard::isExpanded() const { return !m_details->isHidden(); }
// The state is also written to the header's accessible description, because the folding is
// otherwise only visible to the eye.
void CustomTemplatesScreen::TemplateCard::setExpanded(bool expanded) {
  m_details->setVisible(expanded);
  m_header->setAccessibleDescription(expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
}
// The cast is unchecked and relies on the constructor storing a Pill, a kind of QLabel, in m_pill.
QString CustomTemplatesScreen::TemplateCard::pillText() const { return static_cast<QLabel*>(m_pill)->text(); }
std::vector<CustomTemplatesScreen::TemplateCard::Row> CustomTemplatesScreen::TemplateCard::rows() const {
  return m_rows;
}

// m_dark has to be read before build(), which hands it to the widgets it makes. The listeners come
// after build() because render() uses m_body and m_fab.
CustomTemplatesScreen::CustomTemplatesScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("customTemplatesScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  build();
  m_watches.push_back(container.listen(activeTemplatesProvider, [this] { render(); }));
  // Every operation's end as a toast: this screen's deletes and the designer's
  // saves above it.
  m_watches.push_back(container.listen(customTemplatesProvider, [this] {
    // An error without a message and the statuses in between show nothing.
    const CustomTemplateState& state = m_container.read(customTemplatesProvider).state();
    if (state.status == CustomTemplateStatus::error && state.errorMessage) {
      AppToast::showError(*state.errorMessage);
    } else if (state.status == CustomTemplateStatus::success) {
      AppToast::showSuccess(QStringLiteral("Operation completed successfully."));
    }
  }));
  // The first drawing, from whatever state the list has by now.
  render();
}

CustomTemplatesScreen::~CustomTemplatesScreen() = default;

void CustomTemplatesScreen::build() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Manage Templates");
  root->addWidget(new CustomAppBar(m_container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading templates");
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  states.errorObjectName = QStringLiteral("templatesError");
  m_body = new AsyncView(std::move(states), this);
  m_body->setEmptyPage(customTemplatesEmptyPage(m_dark, m_body));

  auto* scroll = new QScrollArea(m_body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list = new QWidget();
  auto* list = new QVBoxLayout(m_list);
  // The 80 pixels at the foot let the last card scroll clear of the floating button, which lies
  // over the list.
  list->setContentsMargins(0, 16, 0, 80);
  list->setSpacing(12);
  list->addWidget(
      PanelParts::label(QStringLiteral("Choose or customize print layouts for your invoices and quotations."),
                        AppTextStyles::bodyMedium(m_dark, true), m_list, Qt::AlignLeft, true));
  // The cards have a layout of their own, so showTemplates() can append to it and they still land
  // between the introduction and the closing stretch.
  m_cards = new QVBoxLayout;
  m_cards->setSpacing(12);
  list->addLayout(m_cards);
  list->addStretch(1);
  ResponsiveContentOptions limits;
  limits.maxWidth = 800;
  auto* wrapper = new ResponsiveContentWrapper(m_list, limits);
  scroll->setWidget(wrapper);
  PanelParts::seeThrough(scroll);
  m_body->setContentPage(scroll);
  root->addWidget(m_body, 1);

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("Design Template");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  // Opens the designer without an argument, whereas a card's edit button passes its template
  // along.
  fab.onPressed = [this] { (void)m_router.push(QStringLiteral("/template-designer")); };
  // The button is a child of the screen and in no layout, so render() and resizeEvent() have to
  // place it.
  m_fab = new AppFloatingButton(std::move(fab), this);
  m_fab->setObjectName(QStringLiteral("designTemplate"));
}

// The value is asked for first: a state that carries a list shows it, whatever else the state
// reports. An error without a list replaces the page even when cards were shown before.
void CustomTemplatesScreen::render() {
  const AsyncValue<QList<PdfTemplateModel>>& templates = m_container.read(activeTemplatesProvider).state();
  if (templates.hasValue()) {
    showTemplates(templates.value());
  } else if (templates.hasError()) {
    m_body->showError(QStringLiteral("Error loading templates: ") + ErrorText::withoutTypePrefixes(templates.error()));
  } else if (!m_shown) {
    // A reload keeps the previous list until the new one is there.
    m_body->showLoading();
  }
  ResponsiveExtensions::placeFloatingButton(this, m_fab);
  m_fab->raise();
}

void CustomTemplatesScreen::showTemplates(const QList<PdfTemplateModel>& templates) {
  // m_shown is empty until the first list arrives, so even an empty first list counts as different
  // and goes on below. For an equal list the cards stay, with their open or closed state, but the
  // page must still be switched because an error may be covering it.
  if (m_shown == templates) {
    m_body->showState(templates.isEmpty() ? AsyncView::State::empty : AsyncView::State::content);
    return;
  }
  m_shown = templates;
  // Deleting a widget also takes it out of its parent and layout. The whole set is replaced: if
  // one of three templates is renamed, three new cards are made and all start closed.
  for (TemplateCard* card : m_cardWidgets) delete card;
  m_cardWidgets.clear();
  for (const PdfTemplateModel& t : templates) {
    // Both lambdas hold a copy of the template, since the loop's reference is into a list that may
    // be gone by the time of a click.
    auto* card = new TemplateCard(
        t, m_dark, [this, t] { (void)m_router.push(QStringLiteral("/template-designer"), std::any(t)); },
        [this, t] { confirmDelete(t); }, m_list);
    m_cards->addWidget(card);
    m_cardWidgets.push_back(card);
  }
  m_body->showState(templates.isEmpty() ? AsyncView::State::empty : AsyncView::State::content);
}

void CustomTemplatesScreen::confirmDelete(const PdfTemplateModel& pdfTemplate) {
  runDetached(runDelete(QPointer<CustomTemplatesScreen>(this), &m_container, pdfTemplate),
              "CustomTemplatesScreen.delete");
}

// Static, with its arguments by value, because the run goes on after confirmDelete() has returned
// and maybe after the screen has closed. The container is held by plain pointer and has to outlive
// the run.
QCoro::Task<> CustomTemplatesScreen::runDelete(QPointer<CustomTemplatesScreen> self, ProviderContainer* container,
                                               PdfTemplateModel pdfTemplate) {
  YesNoQuestion question;
  question.title = QStringLiteral("Delete Template");
  question.text = QStringLiteral("Are you sure you want to delete \"") + pdfTemplate.name +
                  QStringLiteral(
                      "\"? This action cannot be undone. If it is currently selected as active, it will "
                      "fall back to the Default Classic Blue theme.");
  question.confirm = QStringLiteral("Delete");
  question.confirmColor = ThemeColors::Palette::kRed500;
  question.objectName = QStringLiteral("deleteTemplateDialog");
  // Read before the wait: after it, self may be null and is not used again.
  const bool dark = self->m_dark;
  const bool confirmed = co_await QuestionDialog::ask(self, question, dark);
  // Without a yes the run ends here and nothing has changed.
  if (!confirmed) co_return;
  // The holder is the run's: the delete goes on if the screen closes.
  const std::shared_ptr<CustomTemplatesNotifier> notifier = container->readShared(customTemplatesProvider);
  (void)co_await notifier->deleteTemplate(pdfTemplate.id);
}

// m_fab is already set when a resize arrives, as build() runs inside the constructor. Raising the
// button keeps it above the list.
void CustomTemplatesScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ResponsiveExtensions::placeFloatingButton(this, m_fab);
  m_fab->raise();
}

QStringList CustomTemplatesScreen::cardNames() const {
  QStringList names;
  for (const TemplateCard* card : m_cardWidgets) names << card->pdfTemplate().name;
  return names;
}

// Gives the first card of that name when several share it, or null when there is none. The pointer
// holds only until a different list arrives, since showTemplates() then deletes the cards.
CustomTemplatesScreen::TemplateCard* CustomTemplatesScreen::card(const QString& name) const {
  for (TemplateCard* card : m_cardWidgets) {
    if (card->pdfTemplate().name == name) return card;
  }
  return nullptr;
}
