#pragma once

// "/cash-drawer/history": the read-only audit list of saved end-of-day
// reconciliations and closed shifts (cashDrawerHistoryProvider) with the search,
// the status, period and branch filters, four key-figure cards, the trend and
// one card per record; a record opens its session detail. Pull to refresh, F5
// and the app bar's refresh reload; a failed reload keeps the records on screen
// and says so (a toast, and a line above the list until a load works).

#include "features/cash_drawer/presentation/widgets/audit_parts.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class AppFilterChip;
class AppRouter;
class AppSearchBar;
class AsyncView;
class AuditFigureTiles;
class FitListView;
class HistoryRecordModel;
class HistoryTrendChart;
class ProgressRing;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
struct CashDrawerHistoryState;
struct DrawerEODHistoryItem;
template <class T>
class AppDropdownFilterChip;

class CashDrawerHistoryScreen : public QWidget {
 public:
  CashDrawerHistoryScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~CashDrawerHistoryScreen() override;

  // The map the session detail is pushed with: "drawerDate", "locationId", and
  // the record's id as "shiftId" for a shift or "eodId" for a day (texts or none).
  [[nodiscard]] static QVariantMap detailExtra(const DrawerEODHistoryItem& record);

  void refresh();
  void openRecord(int row);

  // "loading", "error" or "content".
  [[nodiscard]] QString shownState() const;
  [[nodiscard]] AsyncView* states() const { return m_states; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] AppFilterChip* chip(const QString& key) const;
  [[nodiscard]] AppDropdownFilterChip<QString>* branchChip() const { return m_branchChip; }
  [[nodiscard]] AuditFigureTiles* figures() const { return m_figures; }
  [[nodiscard]] HistoryTrendChart* trend() const { return m_trend; }
  [[nodiscard]] FitListView* list() const { return m_list; }
  [[nodiscard]] HistoryRecordModel* model() const { return m_model; }
  [[nodiscard]] QLabel* listTitle() const { return m_listTitle; }
  [[nodiscard]] QLabel* staleNotice() const { return m_stale; }
  [[nodiscard]] QWidget* emptyNotice() const { return m_empty; }
  [[nodiscard]] bool isRefreshing() const { return m_refreshing; }
  [[nodiscard]] ProgressRing* pullRing() const { return m_pullRing; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> runRefresh(QPointer<CashDrawerHistoryScreen> self);
  static QCoro::Task<> pickRange(QPointer<CashDrawerHistoryScreen> self);
  void buildFilters(QVBoxLayout* column);
  void rebuildBranchChip();
  void render();
  void renderContent(const CashDrawerHistoryState& state);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_started = false;
  bool m_refreshing = false;
  // The status last shown, to tell a load that has just failed.
  int m_lastStatus = -1;
  // The trend's selected group, kept while the data changes.
  int m_trendSelected = -1;
  RenderSoon m_renderSoon{this, [this] { render(); }};
  Subscription m_history;
  Subscription m_multiBranch;
  Subscription m_business;
  Subscription m_locations;

  QScrollArea* m_scroll = nullptr;
  ProgressRing* m_pullRing = nullptr;  // while a pull or F5 reload runs
  AppSearchBar* m_search = nullptr;
  QHBoxLayout* m_chipLine = nullptr;
  QList<AppFilterChip*> m_chips;
  QStringList m_chipKeys;
  AppDropdownFilterChip<QString>* m_branchChip = nullptr;
  QStringList m_branchIds;  // the branch chip's entries, to rebuild it when they change
  AsyncView* m_states = nullptr;
  QVBoxLayout* m_content = nullptr;
  AuditFigureTiles* m_figures = nullptr;
  HistoryTrendChart* m_trend = nullptr;
  QLabel* m_stale = nullptr;
  QLabel* m_listTitle = nullptr;
  QLabel* m_listHint = nullptr;
  FitListView* m_list = nullptr;
  HistoryRecordModel* m_model = nullptr;
  QWidget* m_empty = nullptr;
};
