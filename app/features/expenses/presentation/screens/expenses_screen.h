#pragma once

// The expense register ("/expenses"): the list of the chosen period with its
// total, a title search and category chips, or the period's analytics; the
// branch filter for multi-branch businesses and the period chips above both.
// The list is one model with painted rows: cards below 600 px, a numbered
// table from 600. An expense opens its detail sheet, from which it is edited
// or deleted; "Add Expense" opens the form. The route's "dateFrom" and
// "dateTo" open a custom range.

#include "core/providers/provider.h"
#include "core/widgets/record_list_screen.h"

#include <QString>
#include <QWidget>

#include <any>
#include <optional>

class AppDateRangeChip;
class AppFilterChip;
class AppRouter;
class AppSearchBar;
class AsyncView;
class ExpenseAnalyticsTab;
class ExpenseListModel;
class ExpenseRowDelegate;
class ExpenseTableHeader;
class QHBoxLayout;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QTabBar;
class PermissionGate;
struct ExpenseModel;

class ExpensesScreen : public RecordListScreen {
  Q_OBJECT

 public:
  ExpensesScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> dateFrom,
                 std::optional<QString> dateTo, QWidget* parent = nullptr);
  ~ExpensesScreen() override;

  // "denied", "loading", "error", "empty" or "list"; "analytics" on that tab.
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] ExpenseListModel* listModel() const { return m_model; }
  [[nodiscard]] ExpenseRowDelegate* rowDelegate() const { return m_delegate; }
  [[nodiscard]] ExpenseTableHeader* tableHeader() const { return m_header; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] AppFilterChip* periodChip(const QString& key) const;
  [[nodiscard]] AppFilterChip* categoryChip(const QString& category) const;
  [[nodiscard]] AppDateRangeChip* rangeChip() const { return m_range; }
  [[nodiscard]] QTabBar* tabBar() const { return m_tabs; }
  [[nodiscard]] QLabel* summaryCaption() const { return m_summaryCaption; }
  [[nodiscard]] QWidget* summaryCard() const { return m_summary; }
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] QWidget* addButton() const;
  // Made when the tab is first shown; none before.
  [[nodiscard]] ExpenseAnalyticsTab* analyticsTab() const { return m_analytics; }
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] int selectedTab() const { return m_tab; }

  void selectTab(int tab);
  void selectPeriod(const QString& key);
  void selectCategory(const QString& category);
  void setCustomRange(const QString& from, const QString& to);
  void clearCustomRange();
  void selectBranch(std::optional<QString> id);
  // Starts the list, the summary and, on the analytics tab, the analytics.
  void fetchData();
  // The detail sheet of the row's expense.
  void showExpenseDetails(int row);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildPeriodBar();
  QWidget* buildBranchBar();
  QWidget* buildListTab();
  void rebuildBranchBar();
  void render();
  void applyForm();
  void placeFab();
  void openForm(const QString& path, std::any extra);
  void confirmDelete(const ExpenseModel& expense);
  [[nodiscard]] QString categoryFilter() const;
  [[nodiscard]] QString currencySymbol() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_dateFrom;
  std::optional<QString> m_dateTo;
  bool m_dark = false;
  bool m_wide = true;
  bool m_allowed = true;
  bool m_started = false;
  int m_tab = 0;
  QString m_category;

  QTabBar* m_tabs = nullptr;
  QWidget* m_branchBar = nullptr;
  QHBoxLayout* m_branchRow = nullptr;
  QList<QPair<QString, AppFilterChip*>> m_periodChips;
  QList<QPair<QString, AppFilterChip*>> m_categoryChips;
  AppDateRangeChip* m_range = nullptr;
  QStackedWidget* m_tabStack = nullptr;
  QWidget* m_summary = nullptr;
  QLabel* m_summaryCaption = nullptr;
  QLabel* m_summaryAmount = nullptr;
  AppSearchBar* m_search = nullptr;
  AsyncView* m_body = nullptr;
  ExpenseTableHeader* m_header = nullptr;
  ExpenseListModel* m_model = nullptr;
  ExpenseRowDelegate* m_delegate = nullptr;
  QListView* m_view = nullptr;
  ExpenseAnalyticsTab* m_analytics = nullptr;
  PermissionGate* m_fab = nullptr;

  Subscription m_expenses;
  Subscription m_branchContext;
};
