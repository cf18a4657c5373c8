#pragma once

// The cash drawer of the active branch for the selected date, and the signed-in
// user's current shift there; every change to the drawer goes through it. The
// holder lives for the whole run, reloads itself when the active branch changes
// to another branch, and empties itself at sign-out.
//
// Location rule: an operation's location is its argument when given, else the
// state's locationId, else the active branch's id, else empty; an empty location
// is never sent (the branch header of the back-end client applies).
//
// Of overlapping loads only the newest applies its answer; the same holds for the
// current shift, whichever of fetchDrawer and fetchCurrentShift asked last.

#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ApiClient;

enum class DrawerStatus { initial, loading, loaded, submitting, submitted, error };

struct DrawerState {
  std::optional<TodayDrawerModel> data{};
  std::optional<QList<DrawerWeeklyChartItem>> weeklyChartData{};
  std::optional<QList<BranchDrawerSummaryItem>> branchSummaries{};
  std::optional<QList<DrawerEODHistoryItem>> eodHistory{};
  std::optional<CurrentShiftStatusModel> currentShift{};
  DrawerStatus status = DrawerStatus::initial;
  std::optional<QString> errorMessage{};
  QDateTime selectedDate{};
  std::optional<QString> locationId{};

  // The fields to replace; one left out (or none) keeps its value.
  struct Changes {
    std::optional<TodayDrawerModel> data{};
    std::optional<QList<DrawerWeeklyChartItem>> weeklyChartData{};
    std::optional<QList<BranchDrawerSummaryItem>> branchSummaries{};
    std::optional<QList<DrawerEODHistoryItem>> eodHistory{};
    std::optional<CurrentShiftStatusModel> currentShift{};
    std::optional<DrawerStatus> status{};
    std::optional<QString> errorMessage{};
    std::optional<QDateTime> selectedDate{};
    std::optional<QString> locationId{};
  };
  [[nodiscard]] DrawerState copyWith(Changes changes) const;
};

class DrawerNotifier : public StateNotifier<DrawerState> {
 public:
  // Loads nothing; the state starts with the Sri Lanka date of now.
  DrawerNotifier(std::shared_ptr<ApiClient> api, Ref ref);
  ~DrawerNotifier() override;

  // Never fail: the outcome ends in the state.
  QCoro::Task<> fetchDrawer(std::optional<QDateTime> date = {}, std::optional<QString> locationId = {});
  // The shown day read again after another writer moved cash (a sale at the
  // till, a payment or refund in cash): what is shown stays until the new
  // figures arrive, and a failure keeps it. Nothing when nothing was loaded yet.
  QCoro::Task<> reloadAfterChangeElsewhere();
  // Only the current shift / the history; the status stays as it is.
  QCoro::Task<> fetchCurrentShift(std::optional<QString> locationId = {});
  // The same, telling whether the state now holds this fetch's outcome: false
  // when a newer shift or drawer fetch overtook it, whose answer is still out.
  QCoro::Task<bool> refreshCurrentShift(std::optional<QString> locationId = {});
  QCoro::Task<> fetchHistory();

  // The changes: true when the back end accepted it (even when a refresh after it
  // failed), false otherwise with the error text in the state. Never throw.
  QCoro::Task<bool> startShift(double openingBalance, std::optional<DrawerAmountMap> openingDenominations,
                               QString openingNotes, std::optional<QString> locationId = {});
  QCoro::Task<bool> closeShift(QString shiftId, DrawerAmountMap physicalCount, DrawerAmountMap cashDenominations,
                               double handoverAmount, double safeDropAtClose, QString notes, bool wasBlindCount,
                               bool closeBusinessDay, QString transferDestination,
                               std::optional<QString> locationId = {});
  QCoro::Task<bool> recordDrawerEvent(QString type, double amount, QString reason,
                                      std::optional<QString> category = {});
  QCoro::Task<bool> deleteDrawerEvent(QString eventId);
  QCoro::Task<bool> recordPettyCashExpense(QString shiftId, double amount, QString category, QString reason,
                                           std::optional<QString> recipient = {},
                                           std::optional<QString> locationId = {});
  QCoro::Task<bool> saveEOD(DrawerAmountMap physicalCount, DrawerAmountMap cashDenominations, QString notes,
                            bool wasBlindCount);
  QCoro::Task<bool> approveEOD();
  QCoro::Task<bool> forceCloseBusinessDay(QString locationId);

  // "2025-05-07".
  [[nodiscard]] static QString dateText(const QDateTime& date);

  // Back to the initial state (sign-out); answers still in flight are dropped.
  void reset();
  // The active branch changed: reloads for a new, non-empty branch.
  void activeBranchChanged();

 private:
  enum class Refresh { drawer, drawerThenShift };
  struct Change;

  QCoro::Task<> loadDrawer(std::optional<QDateTime> date, std::optional<QString> locationId, bool keepShown);
  [[nodiscard]] QString locationFor(const std::optional<QString>& given) const;
  [[nodiscard]] QString activeLocationId() const;
  [[nodiscard]] bool loadsBranchSummaries() const;
  void fail(const QString& message);
  // The steps every change runs around its request.
  QCoro::Task<bool> runChange(Change change);

  std::shared_ptr<ApiClient> m_api;
  Ref m_ref;
  LatestRequest m_loads;
  LatestRequest m_shiftAnswers;
  QString m_lastActiveLocationId;
};

extern const Provider<DrawerNotifier> drawerProvider;
