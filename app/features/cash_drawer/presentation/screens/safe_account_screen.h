#pragma once

// "/cash-accounts/safe": the owner's view of the active branch's cash safe and
// the business's bank funds, with the safe's ledger entries of a chosen period
// ("Today", "This Week" from Monday, "This Month", "All Time" or a custom range,
// from the server-corrected clock). Owners and administrators only; anyone else
// sees "Access Restricted".
//
// It loads on opening, on the refresh button, a pull at the top of the page, a
// branch switch, the return from every page it pushes and after each sheet's
// success; a period switch loads the entries only. The two cards stand side by
// side from 720 pixels of content width. Nothing loaded yet and a failed load:
// the error with "Retry"; with figures held, a failed load keeps them and says
// so in a red snack bar.

#include "features/cash_drawer/data/models/safe_transaction_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <any>
#include <optional>

class AppDateRangeChip;
class AppFilterChip;
class AppRouter;
class AsyncView;
class BankAccountsCard;
class LedgerEntryList;
class QBoxLayout;
class QLabel;
class QScrollArea;
class SafeBalanceCard;
struct CashAccountState;

// The safe's entries: a spinner while loading with none, the boxed empty text,
// or the painted entries.
class SafeTransactionList : public QWidget {
 public:
  SafeTransactionList(bool isDark, std::function<void(const QString& route)> openRoute, QWidget* parent = nullptr);
  void showEntries(const QList<SafeTransactionModel>& entries, const QString& currencyCode, bool isLoading,
                   const QString& emptyText);
  // "loading", "empty" or "list".
  [[nodiscard]] QString shownState() const;
  [[nodiscard]] LedgerEntryList* list() const { return m_list; }
  [[nodiscard]] QLabel* emptyLabel() const { return m_emptyText; }

 private:
  QWidget* m_spinner;
  QWidget* m_empty;
  QLabel* m_emptyText;
  LedgerEntryList* m_list;
};

class SafeAccountScreen : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTwoColumnWidth = 720;

  SafeAccountScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~SafeAccountScreen() override;

  void reload();
  void applyPreset(const QString& key);
  void applyCustomRange(const QDate& from, const QDate& to);

  [[nodiscard]] bool isAllowed() const { return m_allowed; }
  [[nodiscard]] AsyncView* body() const { return m_body; }
  [[nodiscard]] SafeBalanceCard* balanceCard() const { return m_balanceCard; }
  [[nodiscard]] BankAccountsCard* bankCard() const { return m_bankCard; }
  [[nodiscard]] SafeTransactionList* transactionList() const { return m_entries; }
  [[nodiscard]] AppFilterChip* presetChip(const QString& key) const;
  [[nodiscard]] AppDateRangeChip* rangeChip() const { return m_range; }
  [[nodiscard]] QLabel* countLabel() const { return m_count; }
  [[nodiscard]] QScrollArea* scrollArea() const { return m_scroll; }
  [[nodiscard]] bool twoColumns() const { return m_twoColumns; }
  [[nodiscard]] const QString& selectedFilter() const { return m_filter; }
  [[nodiscard]] const std::optional<QString>& dateFrom() const { return m_dateFrom; }
  [[nodiscard]] const std::optional<QString>& dateTo() const { return m_dateTo; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> openAndReload(QPointer<SafeAccountScreen> self, QString path, std::any extra);
  static QCoro::Task<> pickRange(QPointer<SafeAccountScreen> self);
  void setPreset(const QString& key);
  void fetchEntries();
  void render();
  void stateChanged(const CashAccountState& before, const CashAccountState& now);
  void placeCards();
  [[nodiscard]] std::optional<QString> branchId() const;
  [[nodiscard]] QString currency() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_allowed = false;
  bool m_started = false;
  bool m_twoColumns = false;
  QString m_filter = QStringLiteral("today");
  std::optional<QString> m_dateFrom;
  std::optional<QString> m_dateTo;
  std::optional<QString> m_loadedBranch;  // the branch of the last load
  Subscription m_state;
  Subscription m_branch;
  AsyncView* m_body = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_cards = nullptr;
  QBoxLayout* m_cardRow = nullptr;
  SafeBalanceCard* m_balanceCard = nullptr;
  BankAccountsCard* m_bankCard = nullptr;
  QLabel* m_count = nullptr;
  QList<AppFilterChip*> m_chips;
  AppDateRangeChip* m_range = nullptr;
  SafeTransactionList* m_entries = nullptr;
};
