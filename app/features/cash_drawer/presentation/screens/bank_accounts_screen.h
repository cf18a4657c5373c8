#pragma once

// "/cash-accounts/banks": the business's bank accounts as ledger accounts, active
// and archived (filter chips with their counts), each card opening its
// statement and a menu to view, edit, archive or reactivate, and remove it.
// Owners and administrators only; anyone else sees "Access Restricted". An
// account that holds funds is neither archived nor removed (the reason is
// shown, nothing is sent); whether a removal deletes or archives is the back
// end's answer. Outcomes are snack bars; with nothing loaded a failed load is
// the error with "Retry", with accounts held a red snack bar.

#include "features/cash_drawer/data/models/cash_account_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class AppFilterChip;
class AppRouter;
class AsyncView;
class KeyedColumn;
class QLabel;
class QAbstractButton;
struct CashAccountState;

class BankAccountsScreen : public QWidget {
  Q_OBJECT

 public:
  enum class Filter { all, active, archived };

  BankAccountsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~BankAccountsScreen() override;

  void setFilter(Filter filter);
  // The card menu's entries, by their text ("Edit Details", "Archive / Close", ...).
  void runAction(const QString& entry, const QString& accountId);
  void openAddDialog();

  [[nodiscard]] bool isAllowed() const { return m_allowed; }
  [[nodiscard]] AsyncView* body() const { return m_body; }
  [[nodiscard]] AppFilterChip* filterChip(Filter filter) const { return m_chips[int(filter)]; }
  [[nodiscard]] KeyedColumn* cards() const { return m_cards; }
  [[nodiscard]] QWidget* cardOf(const QString& accountId) const;
  // The menu entries of an account, in their order.
  [[nodiscard]] static QStringList menuEntries(const BankAccountModel& account);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> add(QPointer<BankAccountsScreen> self);
  static QCoro::Task<> edit(QPointer<BankAccountsScreen> self, BankAccountModel account);
  static QCoro::Task<> toggle(QPointer<BankAccountsScreen> self, BankAccountModel account);
  static QCoro::Task<> remove(QPointer<BankAccountsScreen> self, BankAccountModel account);
  static QCoro::Task<> openStatement(AppRouter* router, BankAccountModel account);
  void render();
  void stateChanged(const CashAccountState& before, const CashAccountState& now);
  QWidget* buildCard(const BankAccountModel& account);
  [[nodiscard]] std::optional<BankAccountModel> accountById(const QString& id) const;
  [[nodiscard]] QString businessCurrency() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_allowed = false;
  bool m_started = false;
  Filter m_filter = Filter::all;
  Subscription m_state;
  AsyncView* m_body = nullptr;
  QWidget* m_chipRow = nullptr;
  AppFilterChip* m_chips[3] = {};
  KeyedColumn* m_cards = nullptr;
  QWidget* m_empty = nullptr;
  QWidget* m_emptyAdd = nullptr;
  QLabel* m_emptyTitle = nullptr;
  QLabel* m_emptyLine = nullptr;
};
