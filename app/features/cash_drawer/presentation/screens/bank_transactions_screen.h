#pragma once

// "/cash-accounts/banks/:id/transactions": one bank account's statement: its
// header (name, bank and number, status, current ledger balance in its own
// currency) over the first 20 ledger entries of the back end, each leading to
// its goods received note, invoice or repair job where it has one. It loads on
// opening, on the refresh action, a pull at the top and "Try Again"; the header
// shows the account the route gave until the statement's reply replaces it.

#include "features/cash_drawer/data/models/bank_transactions_response_model.h"
#include "features/cash_drawer/data/models/cash_account_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppRouter;
class AsyncView;
class CustomAppBar;
class LedgerEntryList;
class Pill;
class QLabel;
struct RouteState;

class BankTransactionsScreen : public QWidget {
  Q_OBJECT

 public:
  BankTransactionsScreen(ProviderContainer& container, AppRouter& router, BankAccountModel account,
                         QWidget* parent = nullptr);
  ~BankTransactionsScreen() override;

  // The account the route hands over, else a stand-in for the path's id
  // ("Account", "Bank Account", "LKR", 0, active).
  [[nodiscard]] static BankAccountModel accountOf(const RouteState& state);

  void reload();

  [[nodiscard]] const BankAccountModel& shownAccount() const;
  [[nodiscard]] AsyncView* entries() const { return m_entries; }
  [[nodiscard]] LedgerEntryList* list() const { return m_list; }
  [[nodiscard]] QLabel* nameLabel() const { return m_name; }
  [[nodiscard]] QLabel* bankLabel() const { return m_bank; }
  [[nodiscard]] Pill* statusLabel() const { return m_status; }
  [[nodiscard]] QLabel* balanceLabel() const { return m_balance; }
  [[nodiscard]] QLabel* countLabel() const { return m_count; }
  [[nodiscard]] bool isLoading() const { return m_loading; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> load(QPointer<BankTransactionsScreen> self);
  static QCoro::Task<> openEntry(AppRouter* router, QString route);
  void render();

  ProviderContainer& m_container;
  AppRouter& m_router;
  BankAccountModel m_account;
  bool m_dark = false;
  bool m_started = false;
  bool m_loading = true;
  std::optional<QString> m_error;
  std::optional<BankTransactionsResponseModel> m_statement;
  int m_requests = 0;
  CustomAppBar* m_bar = nullptr;
  QLabel* m_name = nullptr;
  QLabel* m_bank = nullptr;
  Pill* m_status = nullptr;
  QLabel* m_balance = nullptr;
  QLabel* m_count = nullptr;
  AsyncView* m_entries = nullptr;
  LedgerEntryList* m_list = nullptr;
};
