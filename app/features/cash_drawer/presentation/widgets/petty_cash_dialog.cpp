/*
 * Builds the payout sheet, checks the input and records the expense through the drawer notifier.
 * Amount edits and chip clicks change m_enteredCents and m_category, and render() then redraws
 * what depends on them together with the limits in m_args. The record button starts
 * submitExpense(), which validates, locks the buttons by m_submitting, waits for the notifier and
 * closes the sheet with true on success. PettyCashDialog::show() opens the sheet and hands that
 * result to its caller.
 */
#include "features/cash_drawer/presentation/widgets/petty_cash_dialog.h"

#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/widgets/add_event_bottom_sheet.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/money_input.h"
#include "core/widgets/overlay_host.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Starts hidden and empty; validate() fills it and decides whether it is shown.
QLabel* errorLabel(QWidget* parent, bool dark) {
  auto* label = PanelParts::label({}, AppTextStyles::bodySmall(dark).withColor(Tokens::light().danger), parent);
  label->hide();
  return label;
}

}  // namespace

const QList<PettyCashCategoryOption>& PettyCashDialog::categories() {
  // Built on first use and then shared, so the references handed out stay valid. The first text is
  // the code that is stored in m_category and recorded, the second is what the chip shows, and the
  // order here is the order of the chips.
  static const QList<PettyCashCategoryOption> list{
      {QStringLiteral("CLEANING_SUPPLIES"), QStringLiteral("Cleaning"), LineIcon::star},
      {QStringLiteral("STAFF_REFRESHMENT"), QStringLiteral("Staff Tea / Food"), LineIcon::clock},
      {QStringLiteral("STORE_MAINTENANCE"), QStringLiteral("Maintenance"), LineIcon::gear},
      {QStringLiteral("COURIER_LOGISTICS"), QStringLiteral("Courier / Delivery"), LineIcon::swapArrows},
      {QStringLiteral("PACKAGING_MATERIAL"), QStringLiteral("Packaging"), LineIcon::cube},
      {QStringLiteral("UTILITIES_EMERGENCY"), QStringLiteral("Emergency Utility"), LineIcon::warning},
      {QStringLiteral("OTHER"), QStringLiteral("Other Misc"), LineIcon::menu},
  };
  return list;
}

// args is moved into m_args, so the body must read the member and not the parameter. render()
// comes near the end because it writes to nearly all the widgets made before it, and it fills the
// labels created empty here.
PettyCashDialogState::PettyCashDialogState(ProviderContainer& container, PettyCashArgs args, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 24, true),
      m_container(container),
      m_args(std::move(args)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("pettyCashSheet"));
  setStyleSheet(PanelParts::inputStyle(isDark));
  const bool dark = isDark;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 10, 0, 0);
  outer->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  body->setObjectName(QStringLiteral("pettyCashBody"));
  // The id selector limits the transparent background to the body itself, so the inputs and chips
  // inside keep their own. Together with the unfilled viewport this lets the panel's surface show
  // through.
  body->setStyleSheet(QStringLiteral("QWidget#pettyCashBody { background: transparent; }"));
  scroll->setWidget(body);
  scroll->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll, 1);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(24, 8, 24, 24);
  column->setSpacing(10);

  auto* header = new QHBoxLayout;
  QColor tint = ThemeColors::Palette::kOrange500;
  tint.setAlphaF(0.14);
  header->addWidget(new IconBadge(LineIcon::dollarCircle, ThemeColors::Palette::kOrange500, tint, 40, 22, false, body));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Branch Petty Cash Payout"), AppTextStyles::h3(dark), body));
  m_subtitle = PanelParts::label(
      QStringLiteral("Shift #") + QString::number(m_args.shiftNumber) + QStringLiteral(" In-Till Direct Expense"),
      AppTextStyles::bodySmall(dark, true), body);
  titles->addWidget(m_subtitle);
  header->addLayout(titles, 1);
  m_close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(dark), 32, 16, body);
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  header->addWidget(m_close, 0, Qt::AlignTop);
  column->addLayout(header);

  auto* cashBox = new QFrame(body);
  cashBox->setObjectName(QStringLiteral("pettyCashBox"));
  // Kept as a member because render() changes its border colour when the amount goes over the
  // limit.
  m_cashBox = cashBox;
  auto* cashRow = new QHBoxLayout(cashBox);
  cashRow->setContentsMargins(14, 12, 14, 12);
  auto* left = new QVBoxLayout;
  left->addWidget(
      PanelParts::label(QStringLiteral("Available Till Cash"), AppTextStyles::bodySmall(dark, true), cashBox));
  m_available =
      PanelParts::label({}, AppTextStyles::bodyLarge(dark).withColor(Tokens::light().success).withWeight(700), cashBox);
  m_available->setObjectName(QStringLiteral("pettyCashAvailable"));
  left->addWidget(m_available);
  cashRow->addLayout(left, 1);
  cashRow->addWidget(PanelParts::label(QStringLiteral("→"), AppTextStyles::bodyLarge(dark, true), cashBox));
  auto* right = new QVBoxLayout;
  right->addWidget(PanelParts::label(QStringLiteral("Remaining Balance"), AppTextStyles::bodySmall(dark, true), cashBox,
                                     Qt::AlignRight));
  m_remaining = PanelParts::label({}, AppTextStyles::bodyLarge(dark).withWeight(700), cashBox, Qt::AlignRight);
  m_remaining->setObjectName(QStringLiteral("pettyCashRemaining"));
  right->addWidget(m_remaining);
  cashRow->addLayout(right, 1);
  column->addWidget(cashBox);

  m_warning = PanelParts::label({}, AppTextStyles::bodySmall(dark).withColor(Tokens::light().danger), body,
                                Qt::AlignLeft, true);
  m_warning->setObjectName(QStringLiteral("pettyCashWarning"));
  column->addWidget(m_warning);

  const TextStyle heading = AppTextStyles::bodyMedium(dark).withWeight(600);
  column->addWidget(PanelParts::label(QStringLiteral("Expense Category"), heading, body));
  auto* chips = new QGridLayout;
  chips->setSpacing(8);
  const auto& options = PettyCashDialog::categories();
  for (int i = 0; i < options.size(); ++i) {
    const PettyCashCategoryOption& option = options.at(i);
    auto* chip = new QPushButton(option.label, body);
    // The code in the object name is the only link from a chip back to its category: render() and
    // chip() both find chips by this prefix and code, so the three must change together.
    chip->setObjectName(QStringLiteral("pettyCashChip_") + option.code);
    chip->setAccessibleName(option.label);
    chip->setCheckable(true);
    chip->setAutoDefault(false);
    chip->setIcon(LineIcons::icon(option.icon, PanelParts::strongText(dark), 14));
    chip->setCursor(Qt::PointingHandCursor);
    const QString code = option.code;
    connect(chip, &QPushButton::clicked, this, [this, code] {
      m_category = code;  // choosing the chosen one again keeps it
      render();
    });
    // Three chips to a row: index 5 lands in row 1, column 2, and index 6 starts row 2.
    chips->addWidget(chip, i / 3, i % 3);
    m_chips.append(chip);
  }
  column->addLayout(chips);

  m_amountHeading = PanelParts::label(QStringLiteral("Payout Amount (") + m_args.currencySymbol + QStringLiteral(") *"),
                                      heading, body);
  column->addWidget(m_amountHeading);
  m_amount = new QLineEdit(body);
  m_amount->setObjectName(QStringLiteral("pettyCashAmount"));
  m_amount->setAccessibleName(QStringLiteral("Payout Amount"));
  m_amount->setPlaceholderText(QStringLiteral("0.00"));
  m_amount->addAction(LineIcons::icon(LineIcon::dollarCircle, Tokens::light().success, 16), QLineEdit::LeadingPosition);
  MoneyInput::apply(m_amount);
  // Keeps m_enteredCents in step with the text at each edit. The limit check and the recorded
  // amount use that value and do not read the field again.
  connect(m_amount, &QLineEdit::textChanged, this, [this] { onAmountChanged(); });
  column->addWidget(m_amount);
  m_amountError = errorLabel(body, dark);
  m_amountError->setObjectName(QStringLiteral("pettyCashAmountError"));
  column->addWidget(m_amountError);

  column->addWidget(PanelParts::label(QStringLiteral("Paid To / Recipient (Optional)"), heading, body));
  m_recipient = new QLineEdit(body);
  m_recipient->setObjectName(QStringLiteral("pettyCashRecipient"));
  m_recipient->setAccessibleName(QStringLiteral("Paid To / Recipient (Optional)"));
  m_recipient->setPlaceholderText(QStringLiteral("e.g. Courier Rider, Cleaning Staff, Tea Stall"));
  m_recipient->addAction(LineIcons::icon(LineIcon::person, PanelParts::strongText(dark), 16),
                         QLineEdit::LeadingPosition);
  column->addWidget(m_recipient);

  column->addWidget(PanelParts::label(QStringLiteral("Expense Reason / Note *"), heading, body));
  m_reason = new QPlainTextEdit(body);
  m_reason->setObjectName(QStringLiteral("pettyCashReason"));
  m_reason->setAccessibleName(QStringLiteral("Expense Reason / Note"));
  m_reason->setPlaceholderText(QStringLiteral("e.g. 5 Tea & snacks for staff during lunch rush"));
  // Tab leaves the note instead of typing a tab character, which the tab chain below depends on.
  m_reason->setTabChangesFocus(true);
  // Room for two lines of text plus 24 px for the surroundings of the text.
  m_reason->setFixedHeight(m_reason->fontMetrics().lineSpacing() * 2 + 24);
  column->addWidget(m_reason);
  m_reasonError = errorLabel(body, dark);
  m_reasonError->setObjectName(QStringLiteral("pettyCashReasonError"));
  column->addWidget(m_reasonError);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  m_cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(dark),
                                        PanelParts::strongText(dark), body);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  m_record = PanelParts::filledButton(QStringLiteral("Record Payout"), ThemeColors::Palette::kOrange500, body);
  m_record->setObjectName(QStringLiteral("pettyCashRecord"));
  m_record->setIcon(LineIcons::icon(LineIcon::check, ThemeColors::kOnAccent, 16));
  // The task gets a guarded pointer and the container's address instead of this, because the sheet
  // can be closed while the recording is still under way. The container must live until the task
  // has ended.
  connect(m_record, &QPushButton::clicked, this, [this] {
    runDetached(submitExpense(QPointer<PettyCashDialogState>(this), &m_container), "[PettyCashDialog] record");
  });
  buttons->addWidget(m_cancel, 1);
  buttons->addWidget(m_record, 2);
  column->addSpacing(4);
  column->addLayout(buttons);

  // The keyboard order differs from the order on screen: the three inputs come first, then the
  // chips that stand above them, then Cancel, Record and last the close button in the header.
  QList<QWidget*> chain{m_amount, m_recipient, m_reason};
  for (QPushButton* chip : std::as_const(m_chips)) chain.append(chip);
  chain << m_cancel << m_record << m_close;
  PanelParts::setTabChain(chain);
  render();
  // The sheet takes its content's height (the host caps it at the window's); the
  // content scrolls only when the window is lower than that.
  body->adjustSize();
  // Content of 640 px asks for a minimum of 640, content of 900 px for only 720, and the rest is
  // reached by scrolling.
  scroll->setMinimumHeight(std::min(body->sizeHint().height(), 720));
}

// Returns null for a code that is not in categories().
QPushButton* PettyCashDialogState::chip(const QString& code) const {
  for (QPushButton* c : m_chips) {
    if (c->objectName() == QStringLiteral("pettyCashChip_") + code) return c;
  }
  return nullptr;
}

// Compares whole cents, so that rounding in doubles cannot tip an amount that equals the limit.
// Paying out exactly what is in the till is allowed: 5000 against 5000 is not over, 5001 is.
bool PettyCashDialogState::isOverAvailableCash() const {
  return m_enteredCents > CurrencyUtils::toCents(m_args.availableTillCash);
}

// Goes below zero when the amount is over the limit; render() clamps it for display.
qint64 PettyCashDialogState::remainingTillCashCents() const {
  return CurrencyUtils::toCents(m_args.availableTillCash) - m_enteredCents;
}

void PettyCashDialogState::onAmountChanged() {
  bool ok = false;
  const double value = m_amount->text().trimmed().toDouble(&ok);
  // Empty or unreadable text counts as 0, so the remaining balance goes back to the full till
  // amount while the user is still typing.
  const qint64 cents = ok ? CurrencyUtils::toCents(value) : 0;
  // An edit that leaves the value alone, such as "5" becoming "5.0", needs no redraw.
  if (cents == m_enteredCents) return;
  m_enteredCents = cents;
  render();
}

// Derives the look of the sheet from m_args, m_enteredCents, m_category and m_submitting. Code
// that changes one of these has to call it afterwards. The field errors are left to validate().
void PettyCashDialogState::render() {
  const QString& symbol = m_args.currencySymbol;
  const QString available = CurrencyUtils::formatCurrency(m_args.availableTillCash, symbol);
  m_available->setText(available);
  const bool over = isOverAvailableCash();
  // With 100.00 in the till and 120.00 entered the difference is -20.00; the label shows zero in
  // the danger colour, and the warning below names the limit.
  m_remaining->setText(
      CurrencyUtils::formatCurrency(CurrencyUtils::fromCents(std::max<qint64>(0, remainingTillCashCents())), symbol));
  m_remaining->setStyleSheet(
      QStringLiteral("color: %1;").arg((over ? Tokens::light().danger : PanelParts::strongText(m_dark)).name()));
  const QColor edge = over ? Tokens::light().danger : PanelParts::neutralBorder(m_dark);
  // Limited by id to the box, as the labels inside are QFrames as well and would otherwise get the
  // same border.
  m_cashBox->setStyleSheet(
      QStringLiteral("QFrame#pettyCashBox { border: 1px solid %1; border-radius: 12px; }").arg(edge.name()));
  m_warning->setText(QStringLiteral("⚠ Insufficient till cash. Maximum payout allowed is ") + available +
                     QLatin1Char('.'));
  PanelParts::showWhen(m_warning, over);
  for (QPushButton* c : std::as_const(m_chips)) {
    const bool chosen = c->objectName() == QStringLiteral("pettyCashChip_") + m_category;
    // A click on a checkable button flips its check mark by itself, so the mark is set again from
    // m_category, which leaves a single chip checked. setChecked() does not emit clicked, so this
    // cannot call the chip's handler again.
    c->setChecked(chosen);
    // The chosen look is written into the style text itself, so each chip needs a new sheet on
    // every render. The thicker orange focus border keeps keyboard focus apart from the brand fill
    // of the chosen chip.
    c->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                       " padding: 6px 10px; font-weight: %4; } QPushButton:focus { border: 2px solid %5; }")
            .arg(chosen ? Tokens::light().brand.name() : QStringLiteral("transparent"),
                 chosen ? QStringLiteral("white") : PanelParts::strongText(m_dark).name(),
                 chosen ? Tokens::light().brand.name() : PanelParts::neutralBorder(m_dark).name(),
                 chosen ? QStringLiteral("700") : QStringLiteral("400"), ThemeColors::Palette::kOrange500.name()));
  }
  m_cancel->setEnabled(!m_submitting);
  // An amount over the limit blocks only recording; Cancel stays usable until a submission is
  // running.
  m_record->setEnabled(!m_submitting && !over);
  m_record->setText(m_submitting ? QStringLiteral("Recording...") : QStringLiteral("Record Payout"));
  m_record->setAccessibleName(m_record->text());
}

// Checks both fields before returning, so one press shows both messages. For the amount the first
// match wins: empty text asks for an amount, then "abc" or "0" must be greater than 0, and only a
// positive number is held against the till. The limit check relies on m_enteredCents being
// current.
bool PettyCashDialogState::validate() {
  QString amountMessage;
  const QString amountText = m_amount->text().trimmed();
  bool ok = false;
  const double amount = amountText.toDouble(&ok);
  if (amountText.isEmpty()) {
    amountMessage = QStringLiteral("Please enter payout amount");
  } else if (!ok || amount <= 0) {
    amountMessage = QStringLiteral("Amount must be greater than 0");
  } else if (isOverAvailableCash()) {
    amountMessage = QStringLiteral("Amount exceeds available cash");
  }
  const QString reasonMessage =
      m_reason->toPlainText().trimmed().isEmpty() ? QStringLiteral("Please enter the expense reason") : QString();
  m_amountError->setText(amountMessage);
  PanelParts::showWhen(m_amountError, !amountMessage.isEmpty());
  m_reasonError->setText(reasonMessage);
  PanelParts::showWhen(m_reasonError, !reasonMessage.isEmpty());
  return amountMessage.isEmpty() && reasonMessage.isEmpty();
}

// A static coroutine that holds the sheet by QPointer, since its frame can outlive the sheet. The
// m_submitting test turns away a second start while the first is still waiting.
QCoro::Task<> PettyCashDialogState::submitExpense(QPointer<PettyCashDialogState> self, ProviderContainer* container) {
  if (!self || self->m_submitting) co_return;
  if (!self->validate()) co_return;
  if (self->isOverAvailableCash()) {
    AppToast::showError(QStringLiteral("Payout amount exceeds available drawer cash (") +
                        CurrencyUtils::formatCurrency(self->m_args.availableTillCash, self->m_args.currencySymbol) +
                        QLatin1Char(')'));
    co_return;
  }
  // Set before the wait, so that the guard above and the disabled buttons are in force for the
  // whole call.
  self->m_submitting = true;
  self->render();
  // All input is copied into locals before the wait, so the call works with the values as they
  // were at the press and does not depend on the sheet still being there.
  const QString recipient = self->m_recipient->text().trimmed();
  // A blank recipient is passed as no value, not as an empty string; the location below is treated
  // the same way.
  const std::optional<QString> paidTo = recipient.isEmpty() ? std::nullopt : std::optional<QString>(recipient);
  const QString reason = self->m_reason->toPlainText().trimmed();
  const QString category = self->m_category;
  const QString shiftId = self->m_args.shiftId;
  const QString branch = self->m_args.locationId;
  const std::optional<QString> location = branch.isEmpty() ? std::nullopt : std::optional<QString>(branch);
  // Taken from the cents that the limit check used and not parsed from the text again, so the
  // checked and the recorded amount agree.
  const double amount = CurrencyUtils::fromCents(self->m_enteredCents);
  DrawerNotifier& drawer = container->read(drawerProvider);
  const bool recorded = co_await drawer.recordPettyCashExpense(shiftId, amount, category, reason, paidTo, location);
  // The close button is not disabled during the wait, so the sheet may be gone by now. The task
  // then ends without a toast, and self must not be used before this test.
  if (!self) co_return;
  // Cleared for both outcomes. After a failure the sheet stays open with its input and the buttons
  // work again for another try.
  self->m_submitting = false;
  self->render();
  if (!recorded) {
    AppToast::showError(QStringLiteral("Failed to record petty cash payout. Please try again."));
    co_return;
  }
  AppToast::showSuccess(QStringLiteral("Petty cash expense recorded and till cash updated"));
  // The true passed here is the result that show() returns to its caller, whereas Cancel and the
  // close button use dismiss() and pass none.
  OverlayHost::pop(self.data(), true);
}

// args is taken by value and moved into the sheet, so the caller's copy need not outlive the call.
// The container is only referenced and has to stay alive while the sheet is open.
QCoro::Task<std::optional<bool>> PettyCashDialog::show(QWidget* context, ProviderContainer& container,
                                                       PettyCashArgs args) {
  OverlayOptions options;
  options.title = QStringLiteral("Branch Petty Cash Payout");
  options.maxHeightFactor = 1.0;
  // Created without a parent and handed to the overlay host in the next statement. The light or
  // dark look is taken from the context widget once, at this point.
  auto* sheet = new PettyCashDialogState(container, std::move(args), PanelParts::isDark(context));
  co_return co_await OverlayHost::showBottomSheet<bool>(context, sheet, options);
}

void PettyCashDialogState::showEvent(QShowEvent* event) {
  SurfacePanel::showEvent(event);
  // The first input holds the focus once the overlay is on screen.
  QPointer<QWidget> first(m_amount);
  // Runs on the next pass of the event loop. Having this as context drops the call if the sheet is
  // destroyed first, and the guarded pointer covers the input itself.
  QTimer::singleShot(0, this, [first] {
    if (first) first->setFocus(Qt::OtherFocusReason);
  });
}
