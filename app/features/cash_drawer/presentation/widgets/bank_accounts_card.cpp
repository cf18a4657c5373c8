/*
 * Shows the active bank accounts as one summary and leads to their statements or to the account
 * list. setAccounts filters the accounts into m_active and sets the texts and the visible buttons
 * from their count. The statement button reads m_active when pressed: a single account opens at
 * once, while several go through pickStatement, which waits for BankSelectorSheet to return a row
 * index. Navigation goes through the m_open callback, which gets a path and, for a statement, the
 * account itself.
 */
#include "features/cash_drawer/presentation/widgets/bank_accounts_card.h"

#include "features/cash_drawer/presentation/utils/cash_account_texts.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

BankAccountsCard::BankAccountsCard(bool isDark, std::function<void(const QString&, std::any)> open, QWidget* parent)
    : Card(isDark, QStringLiteral("bankAccountsCard"), parent), m_dark(isDark), m_open(std::move(open)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 18, 20, 18);
  column->setSpacing(10);
  const ColorTokens& tokens = Tokens::of(isDark);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  const QColor teal = ThemeColors::Palette::Vivid::kTeal500;
  head->addWidget(new IconBadge(LineIcon::building, teal, Tokens::withAlpha(teal, 0.12), 44, 24, false, this));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  m_title = PanelParts::label(QString(), AppTextStyles::bodyLarge(isDark).withWeight(700), this);
  m_title->setObjectName(QStringLiteral("bankCardTitle"));
  m_caption = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true).withWeight(600), this);
  m_caption->setObjectName(QStringLiteral("bankCardCaption"));
  titles->addWidget(m_title);
  titles->addWidget(m_caption);
  head->addLayout(titles, 1);
  m_manage = PanelParts::outlinedButton(QStringLiteral("MANAGE ›"), tokens.border,
                                        TextColors::onSurface(tokens.brand, isDark), this);
  m_manage->setObjectName(QStringLiteral("manageBanks"));
  // Leaves out the arrow sign, so that a screen reader speaks only the word.
  m_manage->setAccessibleName(QStringLiteral("MANAGE"));
  connect(m_manage, &QPushButton::clicked, this,
          [this] { m_open(QStringLiteral("/cash-accounts/banks"), std::any()); });
  head->addWidget(m_manage, 0, Qt::AlignTop);
  column->addLayout(head);

  column->addSpacing(4);
  m_heading = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), this);
  m_heading->setObjectName(QStringLiteral("bankCardHeading"));
  column->addWidget(m_heading);
  m_total = PanelParts::label(QString(), AppTextStyles::h1(isDark), this);
  m_total->setObjectName(QStringLiteral("bankCardTotal"));
  column->addWidget(m_total);
  column->addStretch();

  const auto button = [this, isDark](const QString& label, LineIcon icon, AppButtonVariant variant,
                                     std::function<void()> pressed) {
    AppButtonOptions o;
    o.label = label;
    o.icon = icon;
    o.variant = variant;
    o.height = 44;
    o.fullWidth = true;
    o.isDark = isDark;
    o.onPressed = std::move(pressed);
    return new AppButton(std::move(o), this);
  };
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  m_statement = button(QStringLiteral("Statement"), LineIcon::document, AppButtonVariant::secondary, [this] {
    // setAccounts hides this button while there are no active accounts, so the other branch is
    // meant for two or more.
    if (m_active.size() == 1) {
      m_open(statementPath(m_active.first()), std::any(m_active.first()));
    } else {
      // The coroutine takes its own copy of the list. If setAccounts changes m_active while the
      // sheet is open, the picked index still points to the account the user saw.
      runDetached(pickStatement(QPointer<BankAccountsCard>(this), m_active), "[BankAccountsCard] statement");
    }
  });
  m_all = button(QStringLiteral("All Accounts"), LineIcon::listBullet, AppButtonVariant::outline,
                 [this] { m_open(QStringLiteral("/cash-accounts/banks"), std::any()); });
  m_link = button(QStringLiteral("Link Bank Account"), LineIcon::plus, AppButtonVariant::primary,
                  [this] { m_open(QStringLiteral("/cash-accounts/banks"), std::any()); });
  m_statement->setObjectName(QStringLiteral("bankStatement"));
  m_all->setObjectName(QStringLiteral("bankAllAccounts"));
  m_link->setObjectName(QStringLiteral("bankLink"));
  buttons->addWidget(m_statement, 1);
  buttons->addWidget(m_all, 1);
  buttons->addWidget(m_link, 1);
  column->addLayout(buttons);
  // Has to come last, since it writes to the labels and buttons created above. It puts the card in
  // its empty state, with only the link button offered, until real accounts arrive.
  setAccounts({}, QStringLiteral("LKR"));
}

// The id goes into the path as it is: "b7" gives "/cash-accounts/banks/b7/transactions".
QString BankAccountsCard::statementPath(const BankAccountModel& account) {
  return QStringLiteral("/cash-accounts/banks/") + account.id + QStringLiteral("/transactions");
}

// Replaces the earlier list entirely, so it can be called again on each change. Inactive accounts
// count neither in the number nor in the total: active balances of 1000 and 250 beside an inactive
// 500 give "2 LINKED ACCOUNTS" and a total of 1250.
void BankAccountsCard::setAccounts(const QList<BankAccountModel>& accounts, const QString& safeCurrency) {
  m_active.clear();
  double total = 0;
  for (const BankAccountModel& a : accounts) {
    if (!a.isActive) continue;
    m_active.append(a);
    total += a.currentBalance;
  }
  const qsizetype count = m_active.size();
  // A single account is shown by its own name, bank and number; none and several share the general
  // title and differ only in the caption.
  if (count == 1) {
    const BankAccountModel& only = m_active.first();
    m_title->setText(only.accountName);
    m_caption->setText(only.bankName.toUpper() + QStringLiteral(" • ") + only.accountNumber);
    m_heading->setText(QStringLiteral("Available Bank Balance"));
  } else {
    m_title->setText(QStringLiteral("Bank Accounts"));
    m_caption->setText(count > 1 ? QString::number(count) + QStringLiteral(" LINKED ACCOUNTS")
                                 : QStringLiteral("DIGITAL VAULT & LEDGER"));
    m_heading->setText(QStringLiteral("Total Bank Funds"));
  }
  m_total->setText(CashAccountTexts::money(total, safeCurrency));
  // The link button and the other two exclude each other: with no active account only linking is
  // offered, and from the first one on only the statement and the list.
  PanelParts::showWhen(m_statement, count > 0);
  PanelParts::showWhen(m_all, count > 0);
  PanelParts::showWhen(m_link, count == 0);
}

// The card must be alive at the call, since its theme flag is read before the first wait; after
// the wait it has to be checked again.
QCoro::Task<> BankAccountsCard::pickStatement(QPointer<BankAccountsCard> self, QList<BankAccountModel> accounts) {
  OverlayOptions options;
  options.title = QStringLiteral("Select Bank Account");
  options.maxWidth = 560;
  auto* sheet = new BankSelectorSheet(accounts, self->m_dark);
  // The result is the row's position in the list given to the sheet, so the same list must be used
  // to look the account up.
  const std::optional<int> picked = co_await OverlayHost::showBottomSheet<int>(self, sheet, options);
  // Closing the sheet without a choice gives no value and opens nothing. The range check keeps
  // at() from being called with an index outside the list.
  if (!self || !picked || *picked < 0 || *picked >= accounts.size()) co_return;
  const BankAccountModel& account = accounts.at(*picked);
  // Passes the same path and account payload as the direct route for a single account, so the
  // receiver need not tell the two apart.
  self->m_open(statementPath(account), std::any(account));
}

BankSelectorSheet::BankSelectorSheet(const QList<BankAccountModel>& accounts, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 24, true) {
  setObjectName(QStringLiteral("bankSelectorSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 10, 20, 20);
  column->setSpacing(10);
  column->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  auto* head = new QHBoxLayout;
  head->addWidget(PanelParts::label(QStringLiteral("Select Bank Account"), AppTextStyles::h3(isDark), this), 1);
  QPushButton* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(isDark), 32, 16, this);
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  head->addWidget(close);
  column->addLayout(head);
  const ColorTokens& tokens = Tokens::of(isDark);
  QList<QWidget*> chain;
  for (int i = 0; i < accounts.size(); ++i) {
    const BankAccountModel& a = accounts.at(i);
    auto* row = TapFrame::card(QStringLiteral("bankRow%1").arg(i), isDark, {}, this);
    // Captures the index by value, as the loop variable is gone when the tap comes. It is popped
    // as an int, the type pickStatement waits for.
    row->setOnTap([this, i] { OverlayHost::pop(this, i); });
    const QString balance = CashAccountTexts::money(a.currentBalance, a.currency);
    // Joins name, bank and balance, so that assistive technology can read the focused row as one
    // item.
    row->setAccessibleName(a.accountName + QStringLiteral(", ") + a.bankName + QStringLiteral(", ") + balance);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 10, 14, 10);
    line->setSpacing(12);
    line->addWidget(new IconView(LineIcon::building, tokens.brand, 22, row));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(PanelParts::label(a.accountName, AppTextStyles::bodyMedium(isDark).withWeight(600), row));
    names->addWidget(PanelParts::label(a.bankName + QStringLiteral(" • ") + a.accountNumber,
                                       AppTextStyles::bodySmall(isDark, true), row));
    line->addLayout(names, 1);
    line->addWidget(PanelParts::label(balance, AppTextStyles::bodyMedium(isDark).withWeight(700), row));
    column->addWidget(row);
    m_rows.append(row);
    chain.append(row);
  }
  // The close button stands at the top and was created before the rows, but comes last in the tab
  // order so that the accounts are reached first.
  chain.append(close);
  PanelParts::setTabChain(chain);
  // With accounts to choose from, the first row takes the focus on the next event loop turn, after
  // the constructor has returned and the sheet can be put on screen. An empty sheet requests no
  // focus.
  if (!m_rows.isEmpty()) {
    QPointer<QWidget> first(m_rows.first());
    QTimer::singleShot(0, this, [first] {
      if (first) first->setFocus(Qt::OtherFocusReason);
    });
  }
}
