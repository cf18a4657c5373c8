/*
 * Builds the form for one status change and turns what was entered into a ChequeStatusChange. The
 * action decides which inputs exist: the picker needs needsAccount and at least one account, the
 * reason needs "BOUNCED", and the pointers of absent inputs stay null, which confirm() and the tab
 * chain test for. ask() creates the dialog, shows it in the overlay and awaits its result;
 * confirm() delivers that result through OverlayHost::pop().
 */
#include "features/cheques/presentation/widgets/cheque_status_dialog.h"

#include "features/cheques/presentation/utils/cheque_register.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A tinted box holding one line.
QLabel* chequeStatusDialogBox(const QString& text, const QColor& color, bool isDark, QWidget* parent,
                              const char* name) {
  QLabel* box = PanelParts::label(text, AppTextStyles::bodySmall(isDark).withColor(color).withWeight(600), parent,
                                  Qt::AlignLeft, true);
  box->setObjectName(QString::fromLatin1(name));
  box->setMargin(10);
  // A label doesn't fill its background by default; without this the tint set in the palette below
  // would not show.
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, Tokens::withAlpha(color, 0.12));
  box->setPalette(palette);
  return box;
}

// A labelled field of the kit; its line edit.
QLineEdit* chequeStatusDialogField(const QString& label, const QString& hint, bool isDark, QVBoxLayout* col,
                                   QWidget* parent) {
  CustomTextFieldOptions options;
  options.label = label;
  if (!hint.isEmpty()) options.hintText = hint;
  options.isDark = isDark;
  auto* field = new CustomTextField(std::move(options), parent);
  col->addWidget(field);
  // Only the inner line edit is handed back, for reading the text and for the tab order. It
  // belongs to the field, so callers must not delete it.
  return field->lineEdit();
}

}  // namespace

// Cheque and action are copied into members, as confirm() needs them long after the constructor's
// references are gone. The rows are added from top to bottom, so the order of the blocks here is
// the order on screen.
ChequeStatusDialog::ChequeStatusDialog(const ChequeModel& cheque, const ChequeAction& action,
                                       QList<BankAccountModel> accounts, std::optional<QString> preselected,
                                       const QString& currencyCode, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 16, false), m_cheque(cheque), m_action(action) {
  setObjectName(QStringLiteral("chequeStatusDialog"));
  setAccessibleName(QStringLiteral("Confirm: ") + action.title);
  setMinimumWidth(420);
  const ColorTokens& t = isDark ? Tokens::dark() : Tokens::light();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 20, 24, 20);
  col->setSpacing(12);
  col->addWidget(PanelParts::label(QStringLiteral("Confirm: ") + action.title, AppTextStyles::h3(isDark), this));
  col->addWidget(PanelParts::label(
      QStringLiteral("Are you sure you want to transition this cheque to ") + action.newStatus + QStringLiteral("?"),
      AppTextStyles::bodyMedium(isDark), this, Qt::AlignLeft, true));
  if (action.needsAccount) {
    col->addWidget(PanelParts::label(QStringLiteral("Target Bank Account"),
                                     AppTextStyles::bodySmall(isDark).withWeight(700), this));
    // A preselected account that is not in the list gets a row of its own, so the choice isn't
    // silently moved to another account. This comes before the empty check: with no active
    // accounts but a preselected id, the picker appears with that one row instead of the notice.
    if (preselected && !preselected->isEmpty()) {
      bool listed = false;
      for (const BankAccountModel& a : accounts) listed = listed || a.id == *preselected;
      if (!listed) {
        BankAccountModel kept;
        // accountName is left unset, and that is what makes the label below fall back to the id.
        kept.id = *preselected;
        kept.bankName = *preselected;
        kept.currency = QString();
        accounts.append(kept);
      }
    }
    // m_accounts stays null in this branch, so confirm() refuses and the dialog can only be
    // cancelled.
    if (accounts.isEmpty()) {
      col->addWidget(chequeStatusDialogBox(
          QStringLiteral("No active bank accounts found. Please add a bank account in Cash Vaults first."), t.warning,
          isDark, this, "noAccounts"));
    } else {
      m_accounts = new QComboBox(this);
      m_accounts->setAccessibleName(QStringLiteral("Target Bank Account"));
      m_accounts->setMinimumHeight(40);
      for (const BankAccountModel& a : accounts) {
        // An account known only by its id (since made inactive) reads as the id.
        const QString label = a.accountName.isEmpty()
                                  ? a.id
                                  : a.bankName + QStringLiteral(" - ") + a.accountName + QStringLiteral(" (") +
                                        ChequeRegister::money(a.currentBalance, a.currency) + QStringLiteral(")");
        // The id travels as the item's data; findData() below and currentData() in confirm() rely
        // on it, while the label is for reading only.
        m_accounts->addItem(label, a.id);
      }
      // With ids A and B and "B" preselected this finds 1. Without a preselection it is 0, and an
      // id that isn't found (-1) also falls back to the first row, so the picker starts with a row
      // chosen.
      const int at = preselected ? m_accounts->findData(*preselected) : 0;
      m_accounts->setCurrentIndex(at < 0 ? 0 : at);
      col->addWidget(m_accounts);
    }
    const QString amount = ChequeRegister::money(cheque.amount, currencyCode);
    // The note only tells the user what will be booked; nothing is posted here. For a received
    // cheque the amount goes into the bank (+), for any other it leaves it (-).
    if (action.newStatus == QLatin1String("CLEARED")) {
      col->addWidget(chequeStatusDialogBox(
          cheque.isReceived()
              ? QStringLiteral("Double-Entry: Debit Bank (+") + amount + QStringLiteral(") / Credit Cheques Receivable")
              : QStringLiteral("Double-Entry: Debit Accounts Payable / Credit Bank (-") + amount + QStringLiteral(")"),
          t.success, isDark, this, "bookingNote"));
    } else {
      col->addWidget(
          chequeStatusDialogBox(QStringLiteral("Cheque will be marked as deposited in the designated bank account."),
                                t.brand, isDark, this, "bookingNote"));
    }
  }
  // The reason field exists for a bounce alone; for the other statuses m_reason stays null and
  // confirm() sends an empty reason.
  if (action.newStatus == QLatin1String("BOUNCED")) {
    col->addWidget(chequeStatusDialogBox(QStringLiteral("Marking as BOUNCED will reverse settlements, re-open "
                                                        "invoice/vendor balances, and adjust bank balance if "
                                                        "previously cleared."),
                                         t.danger, isDark, this, "bounceWarning"));
    m_reason =
        chequeStatusDialogField(QStringLiteral("Bounce Reason *"),
                                QStringLiteral("e.g. Insufficient funds, signature mismatch"), isDark, col, this);
  }
  m_remark = chequeStatusDialogField(QStringLiteral("Optional Remarks/Notes"), QString(), isDark, col, this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(isDark),
                                        PanelParts::strongText(isDark), this);
  m_confirm = PanelParts::filledButton(QStringLiteral("Confirm"),
                                       action.newStatus == QLatin1String("BOUNCED") ? t.danger : t.brand, this);
  m_confirm->setObjectName(QStringLiteral("confirmStatus"));
  for (QPushButton* b : {m_cancel, m_confirm}) {
    b->setMinimumHeight(40);
    b->setMinimumWidth(100);
    buttons->addWidget(b);
  }
  col->addLayout(buttons);
  // Cancel dismisses the overlay without a change, so ask() gives none.
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
  QList<QWidget*> chain;
  // Inputs that weren't built are left out, as the chain must not hold null pointers. The first
  // entry takes the focus: the picker if there is one, else the reason, else the remark.
  if (m_accounts) chain << m_accounts;
  if (m_reason) chain << m_reason;
  chain << m_remark << m_cancel << m_confirm;
  PanelParts::setTabChain(chain);
  chain.first()->setFocus();
}

// Checks first and closes last: a failed check shows a toast and returns before pop(), so the
// dialog stays open with its entries. The reason is checked before the account.
void ChequeStatusDialog::confirm() {
  // Trimmed before the check, so a reason of spaces alone counts as empty.
  const QString reason = m_reason ? m_reason->text().trimmed() : QString();
  if (m_action.newStatus == QLatin1String("BOUNCED") && reason.isEmpty()) {
    AppToast::showError(QStringLiteral("Please provide a bounce reason."));
    return;
  }
  ChequeStatusChange change;
  change.status = m_action.newStatus;
  change.bounceReason = reason;
  change.notes = m_remark->text().trimmed();
  if (m_action.needsAccount) {
    // Null when the constructor showed the notice instead of the picker; an index below zero means
    // no row is chosen.
    if (!m_accounts || m_accounts->currentIndex() < 0) {
      AppToast::showError(QStringLiteral("Please select a target bank account."));
      return;
    }
    change.bankAccountId = m_accounts->currentData().toString();
  } else {
    // No account was asked for, so the one the cheque already carries is sent along, whatever it
    // holds.
    change.bankAccountId = m_cheque.depositedBankAccountId;
  }
  OverlayHost::pop(this, change);
}

// The cheque, action, accounts and texts are taken by value: the coroutine stays suspended while
// the dialog is open, and references to a caller's temporaries could dangle by then.
QCoro::Task<std::optional<ChequeStatusChange>> ChequeStatusDialog::ask(QWidget* context, ChequeModel cheque,
                                                                       ChequeAction action,
                                                                       QList<BankAccountModel> accounts,
                                                                       std::optional<QString> preselected,
                                                                       QString currencyCode) {
  // Created without a parent and passed on to the overlay, which shows it over the context's page.
  // The theme is read from the context once, here.
  auto* dialog = new ChequeStatusDialog(cheque, action, std::move(accounts), std::move(preselected), currencyCode,
                                        PanelParts::isDark(context));
  OverlayOptions options;
  options.title = QStringLiteral("Confirm: ") + action.title;
  QCoro::Task<std::optional<ChequeStatusChange>> shown =
      OverlayHost::showDialog<ChequeStatusChange>(context, dialog, std::move(options));
  co_return co_await std::move(shown);
}
