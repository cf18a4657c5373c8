#pragma once

// The bank funds card on the safe screen, from the accounts the holder last
// loaded, active ones only: one account shows its name, "BANK • number" and
// "Available Bank Balance"; several show "Bank Accounts", their count and "Total
// Bank Funds" (summed in the safe's currency); none shows "DIGITAL VAULT &
// LEDGER" and offers "Link Bank Account". "MANAGE" and "All Accounts" open the
// bank accounts screen; "Statement" opens the one account's statement, or the
// selector sheet of several.

#include "features/cash_drawer/data/models/cash_account_model.h"

#include "core/widgets/card.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <any>
#include <functional>
#include <optional>

class AppButton;
class QLabel;
class QPushButton;

class BankAccountsCard : public Card {
 public:
  // `open` pushes a route with its extra (the screen reloads when it closes).
  BankAccountsCard(bool isDark, std::function<void(const QString& path, std::any extra)> open,
                   QWidget* parent = nullptr);

  void setAccounts(const QList<BankAccountModel>& accounts, const QString& safeCurrency);

  [[nodiscard]] QLabel* titleLabel() const { return m_title; }
  [[nodiscard]] QLabel* captionLabel() const { return m_caption; }
  [[nodiscard]] QLabel* amountHeading() const { return m_heading; }
  [[nodiscard]] QLabel* totalLabel() const { return m_total; }
  [[nodiscard]] QPushButton* manageButton() const { return m_manage; }
  [[nodiscard]] AppButton* statementButton() const { return m_statement; }
  [[nodiscard]] AppButton* allAccountsButton() const { return m_all; }
  [[nodiscard]] AppButton* linkButton() const { return m_link; }

  // The statement's route of an account.
  [[nodiscard]] static QString statementPath(const BankAccountModel& account);

 private:
  static QCoro::Task<> pickStatement(QPointer<BankAccountsCard> self, QList<BankAccountModel> accounts);

  bool m_dark;
  std::function<void(const QString&, std::any)> m_open;
  QList<BankAccountModel> m_active;
  QLabel* m_title = nullptr;
  QLabel* m_caption = nullptr;
  QLabel* m_heading = nullptr;
  QLabel* m_total = nullptr;
  QPushButton* m_manage = nullptr;
  AppButton* m_statement = nullptr;
  AppButton* m_all = nullptr;
  AppButton* m_link = nullptr;
};

// "Select Bank Account": one row per active account (its name, bank and number,
// its balance in its own currency); a row closes the sheet with its account.
class BankSelectorSheet : public SurfacePanel {
 public:
  BankSelectorSheet(const QList<BankAccountModel>& accounts, bool isDark);
  [[nodiscard]] const QList<QWidget*>& rows() const { return m_rows; }

 private:
  QList<QWidget*> m_rows;
};
