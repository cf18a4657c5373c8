/*
 * Builds the card that shows the vault's balance and opens the two sheets that move its cash. The
 * constructor lays out labels and buttons, then calls setBalance, which fills in the name and the
 * amount and decides whether the bank button can be used. A press goes through open, which turns
 * the balance last given to setBalance into the sheet's arguments and starts the sheet as a
 * detached task. The card works out no new balance after a movement: the sheet receives the
 * on-change callback, and new figures reach the card through a later setBalance.
 */
#include "features/cash_drawer/presentation/widgets/safe_balance_card.h"

#include "features/cash_drawer/presentation/utils/cash_account_texts.h"
#include "features/cash_drawer/presentation/widgets/safe_deposit_dialog.h"
#include "features/cash_drawer/presentation/widgets/safe_to_bank_transfer_dialog.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SafeBalanceCard::SafeBalanceCard(ProviderContainer& container, bool isDark, std::function<void()> onChange,
                                 QWidget* parent)
    : Card(isDark, QStringLiteral("safeBalanceCard"), parent), m_container(container), m_onChange(std::move(onChange)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 18, 20, 18);
  column->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  const ColorTokens& tokens = Tokens::of(isDark);
  head->addWidget(
      new IconBadge(LineIcon::shieldCheck, tokens.brand, Tokens::withAlpha(tokens.brand, 0.12), 44, 24, false, this));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  m_name = PanelParts::label(QStringLiteral("Main Cash Safe"), AppTextStyles::bodyLarge(isDark).withWeight(700), this);
  m_name->setObjectName(QStringLiteral("safeName"));
  titles->addWidget(m_name);
  titles->addWidget(PanelParts::label(QStringLiteral("PHYSICAL VAULT"),
                                      AppTextStyles::bodySmall(isDark, true).withWeight(600), this));
  head->addLayout(titles, 1);
  Pill::Look look;
  look.fontWeight = 700;
  look.radius = 10;
  look.padding = QStringLiteral("3px 10px");
  head->addWidget(new Pill(QStringLiteral("✓ SECURE"), tokens.success, look, this), 0, Qt::AlignTop);
  column->addLayout(head);

  column->addSpacing(4);
  column->addWidget(
      PanelParts::label(QStringLiteral("Available Vault Balance"), AppTextStyles::bodySmall(isDark, true), this));
  m_balance = PanelParts::label(QString(), AppTextStyles::h1(isDark), this);
  m_balance->setObjectName(QStringLiteral("safeBalance"));
  column->addWidget(m_balance);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  AppButtonOptions add;
  add.label = QStringLiteral("Add Cash");
  add.icon = LineIcon::plus;
  add.height = 44;
  add.fullWidth = true;
  add.isDark = isDark;
  add.onPressed = [this] { open(false); };
  m_addCash = new AppButton(std::move(add), this);
  m_addCash->setObjectName(QStringLiteral("addCashButton"));
  AppButtonOptions bank;
  bank.label = QStringLiteral("To Bank");
  bank.icon = LineIcon::building;
  bank.variant = AppButtonVariant::outline;
  bank.height = 44;
  bank.fullWidth = true;
  bank.isDark = isDark;
  bank.onPressed = [this] { open(true); };
  m_toBank = new AppButton(std::move(bank), this);
  m_toBank->setObjectName(QStringLiteral("toBankButton"));
  buttons->addWidget(m_addCash, 1);
  buttons->addWidget(m_toBank, 1);
  column->addStretch();
  column->addLayout(buttons);
  // Puts the card in its state without a balance at once, which also replaces the handler given to
  // the bank button above. It has to come last, since setBalance writes to both labels and to that
  // button.
  setBalance(std::nullopt);
}

void SafeBalanceCard::setBalance(const std::optional<SafeBalanceModel>& balance) {
  m_current = balance;
  // With no balance, the default values of the model supply the name, the amount and the currency,
  // so the labels need no separate empty case.
  const SafeBalanceModel shown = balance.value_or(SafeBalanceModel{});
  m_name->setText(shown.accountName);
  m_balance->setText(CashAccountTexts::money(shown.currentBalance, shown.currency));
  m_balance->setAccessibleName(QStringLiteral("Available Vault Balance ") + m_balance->text());
  const bool holdsCash = shown.currentBalance > 0;
  // The handler itself is the on/off switch: at a balance of 0 or less the button gets an empty
  // function, and the tip below tells the user why.
  m_toBank->setOnPressed(holdsCash ? std::function<void()>([this] { open(true); }) : std::function<void()>());
  const QString tip = holdsCash ? QStringLiteral("Transfer cash from Safe to Bank account")
                                : QStringLiteral("Safe balance is zero. Add cash first to enable transfer to bank.");
  m_toBank->setToolTip(tip);
  m_toBank->setAccessibleDescription(tip);
}

void SafeBalanceCard::open(bool toBank) {
  // The sheet gets the figures as they are at the press; a setBalance while it is open does not
  // alter its arguments.
  const SafeBalanceModel shown = m_current.value_or(SafeBalanceModel{});
  SafeSheetArgs args;
  args.balance = shown.currentBalance;
  args.currency = shown.currency;
  // Copied, not moved, because the card needs the callback again for the next sheet.
  args.onDone = m_onChange;
  // The conditional evaluates just one of its branches, so args is moved from once.
  runDetached(toBank ? SafeToBankTransferDialog::show(this, m_container, std::move(args))
                     : SafeDepositDialog::show(this, m_container, std::move(args)),
              "[SafeBalanceCard] sheet");
}
