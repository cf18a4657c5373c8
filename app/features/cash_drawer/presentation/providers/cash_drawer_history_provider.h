#pragma once

// The reconciliation history behind "/cash-drawer/history": the saved end-of-day
// records and closed shifts of one period and branch (one request, at most 150,
// in the back end's order), the screen's filters, and every figure the screen
// shows, worked out on the device from the records of the last successful load.
//
// A load keeps the records on screen while it runs and after it fails (the
// state says `error` with the failure's text); of overlapping loads (a period
// change during a refresh) only the newest applies its reply. The provider is
// auto-disposed with the screen, and loads once at creation.
//
// The rules are plain functions of namespace cashDrawerHistory, the state's
// getters read them.

#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/network/api_types.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ApiClient;

enum class HistoryStatus { initial, loading, loaded, error };

// The days of the period "custom", both included.
struct HistoryDateRange {
  QDate start;
  QDate end;
  friend bool operator==(const HistoryDateRange&, const HistoryDateRange&) = default;
};

// One point of the trend: one record (not one day).
struct DrawerTrendPoint {
  QString drawerDate;
  double expectedCash = 0;
  double physicalCash = 0;
  double variance = 0;
  bool isBalanced = true;
};

// The key figures over a list of records.
struct HistoryFigures {
  int totalAudited = 0;
  double totalExpectedCash = 0;
  double totalPhysicalCash = 0;
  double netVariance = 0;  // physical minus expected
  int shortCount = 0;      // cash variance below -0.001
  int overCount = 0;       // above 0.001
  int balancedCount = 0;   // |cash variance| below 0.001
  double matchRate = 0;    // balanced / audited x 100, unrounded; 0 without records
};

namespace cashDrawerHistory {

// The period's first and last day ("dateFrom", "dateTo"), none for "all" and
// for "custom" without a range; any unknown key is the last 30 days. `now` is
// the Sri Lanka wall clock.
struct Dates {
  std::optional<QDate> from;
  std::optional<QDate> to;
  friend bool operator==(const Dates&, const Dates&) = default;
};
[[nodiscard]] Dates resolveDates(const QString& period, const std::optional<HistoryDateRange>& custom,
                                 const QDateTime& now);

// "limit" 150, then "dateFrom" and "dateTo" when there are dates, then
// "locationId" when one is given and not empty.
[[nodiscard]] QueryParams query(const Dates& dates, const std::optional<QString>& locationId);

// The branch a load asks for: with multi-branch on the one chosen in the
// screen, off the active branch; none when that is unset or empty.
[[nodiscard]] std::optional<QString> locationFor(bool multiBranch, const std::optional<QString>& chosen,
                                                 const std::optional<QString>& active);

// The records the status filter ("all", "discrepancies", "balanced",
// "pending") and the search keep, in their order. The search, trimmed and in
// lower case, is found in the drawer date, the saved-by and approved-by names,
// the branch name or the notes, each in lower case.
[[nodiscard]] QList<DrawerEODHistoryItem> filter(const QList<DrawerEODHistoryItem>& records,
                                                 const QString& statusFilter, const QString& searchQuery);
[[nodiscard]] HistoryFigures figures(const QList<DrawerEODHistoryItem>& records);
// One point per record, sorted by the drawer date's text, oldest first.
[[nodiscard]] QList<DrawerTrendPoint> trend(const QList<DrawerEODHistoryItem>& records);

}  // namespace cashDrawerHistory

struct CashDrawerHistoryState {
  HistoryStatus status = HistoryStatus::initial;
  std::optional<QString> errorMessage{};
  QString selectedPeriod = QStringLiteral("30d");
  std::optional<HistoryDateRange> customDateRange{};
  std::optional<QString> selectedLocationId{};
  QString statusFilter = QStringLiteral("all");
  QString searchQuery{};
  QList<DrawerEODHistoryItem> records{};

  // The fields to replace; one left out keeps its value, except the error's
  // text, which is always taken as given (a copy without it clears it), and
  // the branch, which `clearLocationId` empties whatever id is given.
  struct Changes {
    std::optional<HistoryStatus> status{};
    std::optional<QString> errorMessage{};
    std::optional<QString> selectedPeriod{};
    std::optional<HistoryDateRange> customDateRange{};
    std::optional<QString> selectedLocationId{};
    std::optional<QString> statusFilter{};
    std::optional<QString> searchQuery{};
    std::optional<QList<DrawerEODHistoryItem>> records{};
    bool clearLocationId = false;
  };
  [[nodiscard]] CashDrawerHistoryState copyWith(Changes changes) const;

  // Worked out on every read, from `records`.
  [[nodiscard]] QList<DrawerEODHistoryItem> filteredRecords() const;
  [[nodiscard]] QList<DrawerTrendPoint> trendPoints() const;
  [[nodiscard]] HistoryFigures figures() const;
  [[nodiscard]] double totalExpectedCash() const { return figures().totalExpectedCash; }
  [[nodiscard]] double totalPhysicalCash() const { return figures().totalPhysicalCash; }
  [[nodiscard]] double netVariance() const { return figures().netVariance; }
  [[nodiscard]] int totalAudited() const { return figures().totalAudited; }
  [[nodiscard]] int shortCount() const { return figures().shortCount; }
  [[nodiscard]] int overCount() const { return figures().overCount; }
  [[nodiscard]] int balancedCount() const { return figures().balancedCount; }
  [[nodiscard]] double matchRate() const { return figures().matchRate; }
};

class CashDrawerHistoryNotifier : public StateNotifier<CashDrawerHistoryState> {
 public:
  CashDrawerHistoryNotifier(Ref ref, std::shared_ptr<ApiClient> api);
  ~CashDrawerHistoryNotifier() override;

  // Loads the current period and branch; never fails (a failure ends in the state).
  QCoro::Task<> fetchHistory();
  // The setters that load start the load without waiting for it. The period
  // already chosen does nothing, except "custom", which loads again.
  void setPeriod(const QString& period);
  void setCustomDateRange(const HistoryDateRange& range);
  // None or "" clears the branch; both load.
  void setLocationId(const std::optional<QString>& locationId);
  // Act on the loaded records only.
  void setStatusFilter(const QString& statusFilter);
  void setSearchQuery(const QString& searchQuery);

 private:
  void startLoad();

  Ref m_ref;
  std::shared_ptr<ApiClient> m_api;
  LatestRequest m_loads;
};

extern const Provider<CashDrawerHistoryNotifier> cashDrawerHistoryProvider;
