/*
 * Lets the user put cash into the vault, either as owner capital or as a withdrawal from a bank
 * account. The constructor fills the column of the base sheet from top to bottom, and the chosen
 * source then steers the rest: whether the bank area shows, which hint the notes carry, how the
 * amount is checked and when the button works. A press runs submit, which validates, resolves the
 * account, asks for confirmation and hands the movement to the shared cash account holder. The
 * sheet can go away during either wait, so submit holds it through a QPointer and checks that
 * after each one.
 */
#include "features/cash_drawer/presentation/widgets/safe_deposit_dialog.h"

#include "features/cash_drawer/presentation/utils/cash_account_texts.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One funding source as a card: its title and line, a blue outline, a light
// blue fill and a check mark while chosen. A checkable button, so Tab reaches
// it and Space or Return chooses it.
class FundingSourceCard : public QAbstractButton {
 public:
  FundingSourceCard(QString title, QString line, bool isDark, QWidget* parent)
      : QAbstractButton(parent), m_title(std::move(title)), m_line(std::move(line)), m_dark(isDark) {
    setCheckable(true);
    // Qt keeps one button checked among auto-exclusive siblings with the same parent, so the cards
    // must share a parent. Clicking the chosen card again leaves it chosen.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_title);
    setAccessibleDescription(m_line);
    setMinimumHeight(86);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  [[nodiscard]] QSize sizeHint() const override { return {200, 86}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const ColorTokens& t = Tokens::of(m_dark);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Pulled in by 1 on each side so that the outline, up to 2 wide and centred on the edge, is
    // not cut off by the widget's bounds.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Focus alone gives the brand colour at width 1, while the chosen card has width 2, so
    // keyboard users can tell the two states apart.
    p.setPen(QPen(isChecked() || hasFocus() ? t.brand : t.border, isChecked() ? 2 : 1));
    p.setBrush(isChecked() ? Tokens::withAlpha(t.brand, 0.08) : t.raisedSurface);
    p.drawRoundedRect(box, Radius::card, Radius::card);
    if (isChecked())
      LineIcons::paint(p, LineIcon::checkCircle, QRectF(box.right() - 26, box.top() + 8, 18, 18), t.brand);
    const QFont title = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
    const QFont line = AppTextStyles::bodySmall(m_dark).font();
    p.setFont(title);
    p.setPen(t.text);
    // The 30 on the right keeps the title clear of the check mark, which spans from 26 to 8 left
    // of the box's right edge.
    const QRectF inner = box.adjusted(12, 10, -30, -10);
    p.drawText(QRectF(inner.left(), inner.top(), inner.width(), QFontMetrics(title).height()),
               Qt::AlignLeft | Qt::TextSingleLine, m_title);
    p.setFont(line);
    p.setPen(t.mutedText);
    // The description starts below the title and uses the box's width less 12 on either side, so
    // it runs wider than the title.
    p.drawText(QRectF(inner.left(), inner.top() + QFontMetrics(title).height() + 4, box.width() - 24,
                      inner.height() - QFontMetrics(title).height() - 4),
               Qt::AlignLeft | Qt::TextWordWrap, m_line);
  }

 private:
  QString m_title;
  QString m_line;
  bool m_dark;
};

// Integer division drops the part below a thousand: 25000 gives "+25K", but 2500 would give "+2K".
// The amounts in kQuickAmounts are whole thousands, so their labels are exact.
QString shortAmount(int amount) { return QStringLiteral("+") + QString::number(amount / 1000) + QLatin1Char('K'); }

}  // namespace

SafeDepositDialog::SafeDepositDialog(ProviderContainer& container, SafeSheetArgs args, bool isDark)
    : SafeSheet(container, std::move(args), isDark, QStringLiteral("safeDepositSheet")) {
  QWidget* body = m_column->parentWidget();
  addHeader(LineIcon::plus, QStringLiteral("Add Cash to Safe"));
  addLine(QStringLiteral("Current Safe Balance: ") + CashAccountTexts::money(m_args.balance, m_args.currency));

  m_column->addWidget(
      PanelParts::label(QStringLiteral("Funding Source"), AppTextStyles::bodyMedium(m_dark).withWeight(600), body));
  auto* sources = new QHBoxLayout;
  sources->setSpacing(12);
  // The references point to static members of the class, which outlive this local table.
  const struct {
    const QString& value;
    const char* title;
    const char* line;
  } options[] = {{kOwnerCapital, "Direct Cash / Capital", "Owner cash injection or opening safe float"},
                 {kBankWithdrawal, "Bank Withdrawal", "Cash withdrawn from business bank account"}};
  for (const auto& option : options) {
    auto* card = new FundingSourceCard(QString::fromUtf8(option.title), QString::fromUtf8(option.line), m_dark, body);
    // The object name doubles as the lookup key for sourceButton and chooseSource, so the prefix
    // must stay the same in all three places.
    card->setObjectName(QStringLiteral("source_") + option.value);
    card->setChecked(option.value == m_source);
    // The handler outlives the local table, so it captures its own copy of the code instead of the
    // loop's option.
    const QString value = option.value;
    // Connected to clicked, which setChecked does not emit, so chooseSource can set the check
    // marks without calling itself again.
    connect(card, &QAbstractButton::clicked, this, [this, value] { chooseSource(value); });
    sources->addWidget(card, 1);
    m_sources.append(card);
  }
  m_column->addLayout(sources);

  addBankArea(QStringLiteral("Source Bank Account"), QStringLiteral("Select source bank account"),
              QStringLiteral("No active bank accounts configured yet. Please add or activate a bank account first."),
              QStringLiteral("Please select a source bank"), [](const BankAccountModel& a) {
                return a.accountName + QStringLiteral(" (") + a.bankName + QStringLiteral(") - ") + a.currency +
                       QLatin1Char(' ') + QString::number(a.currentBalance, 'f', 2);
              });

  // The validator reads the source and the account when it runs, so the same text can pass for
  // owner capital and fail for a bank withdrawal.
  addAmountField(QStringLiteral("Amount to Add (") + m_args.currency + QLatin1Char(')'),
                 [this](const QString& text) { return amountMessage(text); });
  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  for (const int amount : kQuickAmounts) {
    auto* chip = new AppFilterChip(
        shortAmount(amount), false, m_dark,
        [this, amount] {
          // The chip adds to what is typed instead of replacing it: pressing +5K and then +10K on
          // an empty field leaves 15000.
          amountField()->setText(quickSum(amountField()->text(), amount));
          amountField()->input()->setFocus(Qt::OtherFocusReason);
        },
        body);
    chip->setObjectName(QStringLiteral("quick_") + QString::number(amount));
    chip->setAccessibleName(QStringLiteral("Add ") + QString::number(amount));
    chips->addWidget(chip);
    m_chips.append(chip);
  }
  chips->addStretch();
  m_column->addLayout(chips);

  addNotesField(QStringLiteral("Notes / Reason (Optional)"),
                QStringLiteral("e.g. Initial safe opening balance / Owner investment"));
  addSubmit(QStringLiteral("Confirm & Add Cash"),
            [this] { runDetached(submit(QPointer<SafeDepositDialog>(this)), "[SafeDepositDialog] submit"); });
  setBankAreaShown(false);
  // During construction this call reaches the render of this class, not one of a further subclass.
  // It needs the fields and the button added above.
  render();
}

// Gives null for a code that has no card.
QAbstractButton* SafeDepositDialog::sourceButton(const QString& source) const {
  for (QAbstractButton* b : m_sources) {
    if (b->objectName() == QStringLiteral("source_") + source) return b;
  }
  return nullptr;
}

AppFilterChip* SafeDepositDialog::quickChip(int amount) const {
  for (AppFilterChip* chip : m_chips) {
    if (chip->objectName() == QStringLiteral("quick_") + QString::number(amount)) return chip;
  }
  return nullptr;
}

void SafeDepositDialog::chooseSource(const QString& source) {
  m_source = source;
  // Qt ignores unchecking the checked button of an exclusive group, but checking the new one
  // releases the old one. The loop therefore ends with the right card chosen whichever comes
  // first.
  for (QAbstractButton* b : m_sources) b->setChecked(b->objectName() == QStringLiteral("source_") + source);
  render();
}

QString SafeDepositDialog::quickSum(const QString& fieldText, int amount) {
  // Text that is no number counts as 0, so the chip then writes its own amount. Cents are rounded
  // away, halves upwards: 12.50 plus 5000 becomes 5013, and 12.40 plus 5000 becomes 5012.
  const double typed = FormValidators::readNumber(fieldText).value_or(0.0);
  return QString::number(std::llround(typed + amount));
}

// The checks run from general to specific, so the user sees the first thing to put right: empty
// text, then a number that is not positive, then the bank's limits.
std::optional<QString> SafeDepositDialog::amountMessage(const QString& text) const {
  if (text.trimmed().isEmpty()) return QStringLiteral("Please enter an amount");
  const std::optional<double> amount = CashAccountTexts::positiveAmount(text);
  if (!amount) return QStringLiteral("Enter a valid positive number");
  if (m_source == kBankWithdrawal) {
    if (!chosenBankId()) return QStringLiteral("Please select a source bank first");
    // An account that was chosen but is no longer active has no balance to compare with, so the
    // amount passes here and chosenOrRefuse turns the movement down in submit.
    if (const std::optional<BankAccountModel> account = chosenActiveAccount();
        account && CashAccountTexts::exceeds(*amount, account->currentBalance)) {
      return QStringLiteral("Amount exceeds bank balance (") +
             CashAccountTexts::money(account->currentBalance, account->currency) + QLatin1Char(')');
    }
  }
  return std::nullopt;
}

void SafeDepositDialog::render() {
  // The area must be switched before the base render, which measures the content to set the
  // sheet's height.
  setBankAreaShown(m_source == kBankWithdrawal);
  if (auto* notes = qobject_cast<QPlainTextEdit*>(notesField() ? notesField()->input() : nullptr)) {
    notes->setPlaceholderText(m_source == kBankWithdrawal
                                  ? QStringLiteral("e.g. Cheque withdrawal #0921 for store safe replenishment")
                                  : QStringLiteral("e.g. Initial safe opening balance / Owner investment"));
  }
  SafeSheet::render();
}

bool SafeDepositDialog::canSubmit() const {
  if (!SafeSheet::canSubmit()) return false;
  // Owner capital needs no account. A withdrawal needs a chosen one and at least one active
  // account; the amount is not looked at here but when the button is pressed.
  if (m_source != kBankWithdrawal) return true;
  return chosenBankId().has_value() && !cashState().activeBankAccounts().isEmpty();
}

// Static with a guarded pointer, since a member coroutine would go on using this after the sheet
// was destroyed. The values for the question are copied into locals before the first wait.
QCoro::Task<> SafeDepositDialog::submit(QPointer<SafeDepositDialog> self) {
  if (!self || !self->readyToSubmit()) co_return;
  const bool fromBank = self->m_source == kBankWithdrawal;
  std::optional<BankAccountModel> account;
  if (fromBank) {
    account = self->chosenOrRefuse(QStringLiteral("Please select the source bank account."));
    if (!account) co_return;
  }
  // readyToSubmit has already passed this text through amountMessage, so the fallback of 0 only
  // satisfies the optional.
  const double amount = CashAccountTexts::positiveAmount(self->amountField()->text()).value_or(0.0);
  const std::optional<QString> notes = self->trimmedNotes();
  const std::optional<QString> branch = self->branchId();
  const QString code = self->m_args.currency;
  CashAccountParts::Confirmation question;
  question.title = QStringLiteral("Confirm Safe Deposit");
  question.lines << QStringLiteral("Amount: ") + CashAccountTexts::plainMoney(amount, code)
                 << QStringLiteral("Source: ") +
                        (account ? account->accountName + QStringLiteral(" (") + account->bankName + QLatin1Char(')')
                                 : QStringLiteral("Owner Capital"))
                 << QStringLiteral("Destination: Cash Safe");
  if (notes) question.lines << QStringLiteral("Notes: ") + *notes;
  question.note = fromBank ? QStringLiteral("This will deduct from the bank account and deposit into the Cash Safe.")
                           : QStringLiteral("This will record new capital injection into the Cash Safe.");
  question.confirmLabel = QStringLiteral("Confirm & Add");
  const bool yes = co_await CashAccountParts::confirm(self, question);
  // The sheet may have closed while the question was open, so the pointer is tested before the
  // answer counts.
  if (!self || !yes) co_return;
  ProviderContainer& container = self->m_container;
  CashAccountNotifier& holder = container.read(cashAccountProvider);
  // A bank chosen earlier stays remembered after switching to owner capital; the id is sent only
  // when this submit resolved an account.
  const std::optional<QString> bankId = account ? std::optional<QString>(account->id) : std::nullopt;
  const std::optional<QJsonObject> reply = co_await holder.depositToSafe(amount, self->m_source, bankId, notes, branch);
  // If the sheet closed during the deposit, neither message nor callback follows from here, though
  // the request itself was already made.
  if (!self) co_return;
  if (!reply) {
    const std::optional<QString>& error = holder.state().errorMessage;
    self->report(error.value_or(QStringLiteral("Failed to deposit cash into safe.")),
                 CashAccountParts::Outcome::failure);
    // The sheet stays open with its fields untouched, so the user can try again.
    co_return;
  }
  self->finishMovement(QStringLiteral("Successfully added ") + CashAccountTexts::plainMoney(amount, code) +
                       QStringLiteral(" to Cash Safe."));
}

// The bool with which finishMovement closes the sheet is dropped, as the opener hears of a success
// through the onDone callback.
QCoro::Task<> SafeDepositDialog::show(QWidget* context, ProviderContainer& container, SafeSheetArgs args) {
  OverlayOptions options;
  options.title = QStringLiteral("Add Cash to Safe");
  options.maxHeightFactor = 1.0;
  auto* sheet = new SafeDepositDialog(container, std::move(args), PanelParts::isDark(context));
  (void)co_await OverlayHost::showBottomSheet<bool>(context, sheet, options);
}
