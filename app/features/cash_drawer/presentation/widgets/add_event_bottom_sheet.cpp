/*
 * Lets a cashier record one cash movement and hands it to a callback, without knowing how it is
 * stored. The combo boxes keep the chosen type and category in members, and render derives the
 * visible fields and the button's loading state from them. submit checks the inputs, awaits the
 * callback and, on success, pops the sheet with true. show wraps all this in a task that yields
 * whether a movement was recorded.
 */
#include "features/cash_drawer/presentation/widgets/add_event_bottom_sheet.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/money_input.h"
#include "core/widgets/overlay_host.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

// The codes passed to the callback, in the order of the combo box. The list is built on the first
// call and lives until the program ends, so the returned reference stays valid.
const QStringList& AddEventBottomSheet::types() {
  static const QStringList list{QStringLiteral("safe_drop"), QStringLiteral("misc"), QStringLiteral("float_topup")};
  return list;
}

// Any code other than the two tested gets the cash-out label, so a new type needs a line of its
// own here.
QString AddEventBottomSheet::typeLabel(const QString& type) {
  if (type == QLatin1String("safe_drop")) return QStringLiteral("Cash Drop / Safe Drop (Transfer cash to safe)");
  if (type == QLatin1String("float_topup")) return QStringLiteral("Float Top-Up (Add cash to drawer)");
  return QStringLiteral("Cash Out / Expense (Tea, Supplies, Payout)");
}

// These texts are both what the combo box shows and what the callback receives, so rewording one
// changes the recorded value too.
const QStringList& AddEventBottomSheet::categories() {
  static const QStringList list{QStringLiteral("Other"),     QStringLiteral("Utilities"), QStringLiteral("Maintenance"),
                                QStringLiteral("Marketing"), QStringLiteral("Equipment"), QStringLiteral("Transport"),
                                QStringLiteral("Inventory"), QStringLiteral("Salaries"),  QStringLiteral("Rent")};
  return list;
}

// The sheet is made without a parent and is handed to the overlay by show. The callback has to be
// callable, as submit invokes it without a test.
AddEventBottomSheet::AddEventBottomSheet(QString currencySymbol, OnSubmit onSubmit, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 24, true),
      m_symbol(std::move(currencySymbol)),
      m_onSubmit(std::move(onSubmit)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("addEventSheet"));
  setStyleSheet(PanelParts::inputStyle(isDark));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 24);
  column->setSpacing(10);

  auto* header = new QHBoxLayout;
  QColor tint = ThemeColors::Palette::kOrange500;
  tint.setAlphaF(0.14);
  header->addWidget(new IconBadge(LineIcon::swapArrows, ThemeColors::Palette::kOrange500, tint, 36, 20, false, this));
  header->addWidget(PanelParts::label(QStringLiteral("Record Cash Out / Movement"), AppTextStyles::h3(isDark), this),
                    1);
  m_close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(isDark), 32, 16, this);
  // Popping with false makes show yield false, the same as a sheet dismissed without a result.
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
  header->addWidget(m_close);
  column->addLayout(header);

  const TextStyle labelStyle = AppTextStyles::bodyMedium(isDark).withWeight(600);
  column->addWidget(PanelParts::label(QStringLiteral("Movement Type"), labelStyle, this));
  m_type = new QComboBox(this);
  m_type->setObjectName(QStringLiteral("addEventType"));
  m_type->setAccessibleName(QStringLiteral("Movement Type"));
  // The items go in before the signal is connected. Adding the first one selects it, and a handler
  // connected by then would run render before m_categoryBlock and m_save exist. As the handler
  // misses that first selection, m_selectedType has to start out as the first code.
  for (const QString& type : types()) m_type->addItem(typeLabel(type), type);
  connect(m_type, &QComboBox::currentIndexChanged, this, [this](int index) {
    const QString type = m_type->itemData(index).toString();
    if (type.isEmpty()) return;
    m_selectedType = type;
    render();
  });
  column->addWidget(m_type);

  // A widget of its own around label, box and note, so that render can hide the three together.
  m_categoryBlock = new QWidget(this);
  auto* categoryColumn = new QVBoxLayout(m_categoryBlock);
  categoryColumn->setContentsMargins(0, 0, 0, 0);
  categoryColumn->setSpacing(8);
  categoryColumn->addWidget(PanelParts::label(QStringLiteral("Expense Category"), labelStyle, m_categoryBlock));
  m_category = new QComboBox(m_categoryBlock);
  m_category->setObjectName(QStringLiteral("addEventCategory"));
  m_category->setAccessibleName(QStringLiteral("Expense Category"));
  m_category->addItems(categories());
  connect(m_category, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (!text.isEmpty()) m_selectedCategory = text;
  });
  categoryColumn->addWidget(m_category);
  categoryColumn->addWidget(
      PanelParts::label(QStringLiteral("ⓘ Automatically logged in Expenses section with Cash Drawer as source."),
                        AppTextStyles::bodySmall(isDark, true), m_categoryBlock, Qt::AlignLeft, true));
  column->addWidget(m_categoryBlock);

  column->addWidget(PanelParts::label(QStringLiteral("Amount"), labelStyle, this));
  auto* amountRow = new QHBoxLayout;
  amountRow->addWidget(PanelParts::label(m_symbol, AppTextStyles::bodyLarge(isDark).withWeight(700), this));
  m_amount = new QLineEdit(this);
  m_amount->setObjectName(QStringLiteral("addEventAmount"));
  m_amount->setAccessibleName(QStringLiteral("Amount"));
  m_amount->setPlaceholderText(QStringLiteral("0.00"));
  MoneyInput::apply(m_amount);
  amountRow->addWidget(m_amount, 1);
  column->addLayout(amountRow);

  column->addWidget(PanelParts::label(QStringLiteral("Reason / Description"), labelStyle, this));
  m_reason = new QPlainTextEdit(this);
  m_reason->setObjectName(QStringLiteral("addEventReason"));
  m_reason->setAccessibleName(QStringLiteral("Reason / Description"));
  m_reason->setPlaceholderText(QStringLiteral("e.g. Tea & snacks, Cleaning supplies, Safe drop"));
  // Otherwise Tab would type a tab character into the note, and the keyboard could not get on to
  // the save button.
  m_reason->setTabChangesFocus(true);
  // Room for two lines plus 24 pixels: with a line spacing of 18 that is 60.
  m_reason->setFixedHeight(m_reason->fontMetrics().lineSpacing() * 2 + 24);
  column->addWidget(m_reason);

  AppButtonOptions save;
  save.label = QStringLiteral("Save Cash Out / Movement");
  save.fullWidth = true;
  save.isDark = isDark;
  save.onPressed = [this] { runDetached(submit(QPointer<AddEventBottomSheet>(this)), "[AddEventBottomSheet] submit"); };
  m_save = new AppButton(save, this);
  m_save->setObjectName(QStringLiteral("addEventSave"));
  column->addSpacing(6);
  column->addWidget(m_save);
  PanelParts::setTabChain({m_type, m_category, m_amount, m_reason, m_save, m_close});
  // Has to come last, as render uses both the category block and the save button.
  render();
}

// Of the three types only the float top-up goes without a category. Called after each change of
// m_selectedType or m_submitting, which it reads.
void AddEventBottomSheet::render() {
  const bool expense = m_selectedType == QLatin1String("safe_drop") || m_selectedType == QLatin1String("misc");
  PanelParts::showWhen(m_categoryBlock, expense);
  m_save->setLoading(m_submitting);
}

// Static and given a QPointer, because the sheet can be destroyed while the recording runs. The
// first test also turns away a second press while one is under way.
QCoro::Task<> AddEventBottomSheet::submit(QPointer<AddEventBottomSheet> self) {
  if (!self || self->m_submitting) co_return;
  bool ok = false;
  const double amount = self->m_amount->text().toDouble(&ok);
  if (!ok || amount <= 0) {
    AppToast::showError(QStringLiteral("Please enter a valid amount"));
    co_return;
  }
  const QString reason = self->m_reason->toPlainText().trimmed();
  if (reason.isEmpty()) {
    AppToast::showError(QStringLiteral("Please provide a reason / note"));
    co_return;
  }
  // Set before the wait, so that a further press finds it and returns. Both ways out, success and
  // failure, clear it again.
  self->m_submitting = true;
  self->render();
  // Copied out of the sheet before the wait, so the messages below match what was sent even if the
  // selection changes meanwhile. The copy of the callback lives in this coroutine's frame and
  // keeps its captures alive while the recording runs, even when the sheet goes.
  const QString type = self->m_selectedType;
  const QString category = self->m_selectedCategory;
  const OnSubmit onSubmit = self->m_onSubmit;
  QCoro::Task<bool> recording = onSubmit(type, amount, reason, category);
  const bool recorded = co_await std::move(recording);
  // Without the sheet there is nothing left to update or pop, so the outcome is not announced
  // either.
  if (!self) co_return;
  self->m_submitting = false;
  self->render();
  // The sheet stays open with its inputs untouched, so the cashier can press save again.
  if (!recorded) {
    AppToast::showError(QStringLiteral("Failed to record cash movement. Please try again."));
    co_return;
  }
  AppToast::showSuccess(type == QLatin1String("float_topup")
                            ? QStringLiteral("Float top-up recorded successfully")
                            : QStringLiteral("Cash drop recorded & added to Expenses automatically"));
  OverlayHost::pop(self.data(), true);
}

// A sheet that is dismissed without a result counts as nothing recorded, so the caller gets a
// plain yes or no.
QCoro::Task<bool> AddEventBottomSheet::show(QWidget* context, QString currencySymbol, OnSubmit onSubmit) {
  OverlayOptions options;
  options.title = QStringLiteral("Record Cash Out / Movement");
  options.maxHeightFactor = 1.0;
  auto* sheet = new AddEventBottomSheet(std::move(currencySymbol), std::move(onSubmit), PanelParts::isDark(context));
  const std::optional<bool> recorded = co_await OverlayHost::showBottomSheet<bool>(context, sheet, options);
  co_return recorded.value_or(false);
}

void AddEventBottomSheet::showEvent(QShowEvent* event) {
  SurfacePanel::showEvent(event);
  // The first input holds the focus once the overlay is on screen.
  QPointer<QWidget> first(m_type);
  // A zero timer fires once control is back in the event loop, after the showing has finished.
  // With this as its context it is dropped if the sheet dies first.
  QTimer::singleShot(0, this, [first] {
    if (first) first->setFocus(Qt::OtherFocusReason);
  });
}
