/*
 * Loads one day's cash drawer (the day itself, chart, history, current shift and, for some users,
 * a branch overview) into one state, and sends the changes made to it. A load starts its requests
 * together, awaits them all and writes the result in a single step. The change methods only build
 * a path and a body; runChange sends them, reloads the drawer and sets the final status. Since
 * work is suspended at each request, guards taken beforehand decide afterwards whether an answer
 * may still touch the state. Loads and current-shift answers have separate guards, so a newer
 * shift request can overtake the shift part of a load without dropping the rest.
 */
#include "features/cash_drawer/presentation/providers/drawer_provider.h"

#include "features/auth/presentation/providers/auth_provider.h"

#include "core/config/api_config.h"
#include "core/errors/error_text.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/providers/shown_views.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"
#include "session/providers/active_branch_id.h"
#include "session/providers/feature_gates.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcDrawer, "kavori.cash_drawer")

namespace {

const QString kDrawer = QStringLiteral("/api/v1/dashboard/drawer");

// The tail is appended as it stands: "shift/start" gives "/api/v1/dashboard/drawer/shift/start".
// Paths that hold an id are built from segments with ApiConfig::path instead.
QString drawerPath(const char* tail) { return kDrawer + QLatin1Char('/') + QLatin1String(tail); }

// One request's answer, or its failure; never throws.
struct Reply {
  // After attempt() exactly one of the two is set, so a reply without an error can be
  // dereferenced. A default Reply has neither, which is how loadDrawer represents a branch
  // overview it did not ask for.
  std::optional<ApiResponse> response;
  std::exception_ptr error;
};

// Turns a throwing call into a value, so that a caller with several calls in flight can await
// every one of them and then decide which failures matter. The task is taken by value and so lives
// in this coroutine's frame until it is answered.
QCoro::Task<Reply> attempt(QCoro::Task<ApiResponse> call) {
  Reply reply;
  try {
    reply.response = co_await std::move(call);
  } catch (...) {
    reply.error = std::current_exception();
  }
  co_return reply;
}

// The records of the "data" list of an answer; any other shape holds none.
template <class R>
QList<R> dataList(const ApiResponse& response) {
  // An exception from R::fromJson leaves this function, so one unreadable record costs the whole
  // list, never a part of it. For the chart and the history that fails the load; for the branch
  // overview the previous list stays.
  QList<R> out;
  for (const QJsonObject& record : ApiReply(response).dataListOrNone()) out.append(R::fromJson(record));
  return out;
}

// The current-shift answer, or none when the answer has no readable "data".
std::optional<CurrentShiftStatusModel> shiftAnswer(const ApiResponse& response) {
  // Callers hand the result to copyWith, where none means "keep", so an answer whose "data" is not
  // an object leaves the shift already shown in place.
  const QJsonValue data = ApiReply(response).data();
  if (!data.isObject()) return std::nullopt;
  try {
    return CurrentShiftStatusModel::fromJson(data.toObject());
  } catch (const std::exception& e) {
    qCDebug(lcDrawer) << "[DrawerNotifier] unreadable current shift:" << e.what();
    return std::nullopt;
  }
}

QString errorTextOf(const std::exception_ptr& failure) {
  // Trimming comes last, so that blanks left behind by the removed prefix go too.
  return ErrorText::withoutApiPrefix(ErrorText::of(failure)).trimmed();
}

OrderedJson drawerProviderAmountsJson(const DrawerAmountMap& amounts) {
  // Starting from an object makes an empty map go out as {} and not as a missing value.
  OrderedJson out = OrderedJson::object();
  for (auto it = amounts.begin(); it != amounts.end(); ++it) out.insert(it.key(), it.value());
  return out;
}

QueryParams locationQuery(const QString& location) {
  // An empty location leaves the parameter out altogether instead of sending it blank.
  QueryParams query;
  if (!location.isEmpty()) query.append({QStringLiteral("locationId"), location});
  return query;
}

}  // namespace

// What one change sends and what follows it.
struct DrawerNotifier::Change {
  // Chooses delete_ over post; `body` is then ignored and an empty one is sent, so whatever the
  // server needs must be in `path` or `query`.
  bool isDelete = false;
  QString path{};
  OrderedJson body{};
  QueryParams query{};
  // Handed to the refreshes as a given location, so an empty one is taken literally and not
  // replaced by the selected or active branch.
  QString location{};  // of the refreshes
  // Every refresh reloads the drawer, which includes the current shift; drawerThenShift asks for
  // the shift once more afterwards.
  Refresh refresh = Refresh::drawer;
  // What an accepted change announces (core/providers/data_changed_notice.h):
  // cash for a movement of the drawer's cash, sales for the day's approval.
  std::optional<DataTopic> announce{};
  // Reloads shift and drawer after a refused change as well, before the error is shown, so the
  // screen shows what the server holds and not what was assumed when the change was sent.
  bool refreshBeforeFailing = false;
};

// An empty field means "keep", so nothing can be cleared through here; reset() does that by
// assigning a fresh state. This also holds for errorMessage: unlike in the history screen's state,
// a copy without a text keeps the earlier one. `c` is taken by value so that its lists can be
// moved and not copied.
DrawerState DrawerState::copyWith(Changes c) const {
  DrawerState s = *this;
  if (c.data) s.data = std::move(c.data);
  if (c.weeklyChartData) s.weeklyChartData = std::move(c.weeklyChartData);
  if (c.branchSummaries) s.branchSummaries = std::move(c.branchSummaries);
  if (c.eodHistory) s.eodHistory = std::move(c.eodHistory);
  if (c.currentShift) s.currentShift = std::move(c.currentShift);
  if (c.status) s.status = *c.status;
  if (c.errorMessage) s.errorMessage = std::move(c.errorMessage);
  if (c.selectedDate) s.selectedDate = *c.selectedDate;
  if (c.locationId) s.locationId = std::move(c.locationId);
  return s;
}

// The starting day comes from the Sri Lanka clock, not from the device's time zone.
// activeLocationId() reads m_ref during initialisation, so m_ref must stay declared before
// m_lastActiveLocationId in the class. Nothing is loaded here.
DrawerNotifier::DrawerNotifier(std::shared_ptr<ApiClient> api, Ref ref)
    : StateNotifier(DrawerState{.selectedDate = TimeSyncService::instance().nowSriLanka()}),
      m_api(std::move(api)),
      m_ref(std::move(ref)),
      m_lastActiveLocationId(activeLocationId()) {}

DrawerNotifier::~DrawerNotifier() = default;

// Takes the calendar day the value already holds, without converting between time zones.
QString DrawerNotifier::dateText(const QDateTime& date) { return date.date().toString(QStringLiteral("yyyy-MM-dd")); }

QString DrawerNotifier::activeLocationId() const {
  // Listeners and resumed work may get here while the container is being torn down, when providers
  // can no longer be read; empty then stands for "no branch".
  if (!m_ref.isContainerAlive()) return {};
  return m_ref.read(activeBranchIdProvider).currentLocationId().value_or(QString());
}

// The first that is set wins: the argument, the branch of the state, the active branch. An
// argument of "" counts as set: given "" while the state holds "b2", the result is "" and the
// request carries no locationId.
QString DrawerNotifier::locationFor(const std::optional<QString>& given) const {
  if (given) return *given;
  if (state().locationId) return *state().locationId;
  return activeLocationId();
}

// Decides whether a load makes the extra "branches-summary" request: only for a signed-in owner or
// admin, and only with multi-branch on.
bool DrawerNotifier::loadsBranchSummaries() const {
  const auto& user = m_ref.read(authProvider).state().user;
  if (!user) return false;
  const bool owner = user->role == QLatin1String("business_owner") || user->role == QLatin1String("admin");
  return owner && m_ref.read(isMultiBranchEnabledProvider);
}

void DrawerNotifier::fail(const QString& message) {
  // Only status and text change, so the data loaded before stays available beside the error.
  setState(state().copyWith({.status = DrawerStatus::error, .errorMessage = message}));
}

// Compares with the last id seen, so a notice that leaves the branch unchanged loads nothing. An
// id that becomes empty is remembered but not loaded: going from "b1" to "" and back to "b1"
// therefore reloads "b1".
void DrawerNotifier::activeBranchChanged() {
  const QString id = activeLocationId();
  const bool changed = id != m_lastActiveLocationId;
  m_lastActiveLocationId = id;
  // The id must be passed explicitly, because locationFor would otherwise prefer the old branch
  // still held in the state.
  if (changed && !id.isEmpty()) runDetached(fetchDrawer(std::nullopt, id), "[DrawerNotifier] branch reload");
}

void DrawerNotifier::reset() {
  // Pending work is cut off before the state is replaced; otherwise an answer to a request of the
  // previous session could still be written into the fresh state.
  dropOperations();
  m_loads.supersede();
  m_shiftAnswers.supersede();
  // Read again so that the next branch notice is compared with the branch active now, not with the
  // one before the reset.
  m_lastActiveLocationId = activeLocationId();
  setState(DrawerState{.selectedDate = TimeSyncService::instance().nowSriLanka()});
}

// ---------------------------------------------------------------------------
// Loads

QCoro::Task<> DrawerNotifier::fetchDrawer(std::optional<QDateTime> date, std::optional<QString> locationId) {
  co_await loadDrawer(std::move(date), std::move(locationId), false);
}

QCoro::Task<> DrawerNotifier::reloadAfterChangeElsewhere() {
  // Nothing is reloaded before a first load has brought data, nor during a load or a change, since
  // these bring or request newer data themselves.
  if (!state().data || state().status == DrawerStatus::loading || state().status == DrawerStatus::submitting) co_return;
  // Passing the selected day as an explicit date keeps loadDrawer from moving the selection to
  // another day behind the user's back.
  co_await loadDrawer(state().selectedDate, state().locationId, true);
}

QCoro::Task<> DrawerNotifier::loadDrawer(std::optional<QDateTime> date, std::optional<QString> locationId,
                                         bool keepShown) {
  // Both guards are taken before anything is sent, so a load or shift request started later can
  // supersede this one from here on.
  const OperationGuard alive = guard(m_loads);
  const OperationGuard shiftAlive = guard(m_shiftAnswers);
  const QDateTime day = date.value_or(state().selectedDate);
  const QString location = locationFor(locationId);
  // A quiet reload skips the loading state, so the page does not flicker. A visible load stores
  // day and branch before the requests go out, so calls made meanwhile already use the new
  // selection; an empty location leaves the stored branch as it was.
  if (!keepShown) {
    DrawerState::Changes loading{.status = DrawerStatus::loading, .selectedDate = day};
    if (!location.isEmpty()) loading.locationId = location;
    setState(state().copyWith(std::move(loading)));
  }

  QueryParams dayQuery{{QStringLiteral("date"), dateText(day)}};
  QueryParams historyQuery{{QStringLiteral("limit"), QStringLiteral("20")}};
  dayQuery.append(locationQuery(location));
  historyQuery.append(locationQuery(location));
  const QueryParams shiftQuery = locationQuery(location);
  // Read before the first suspension, while the providers are certain to be reachable.
  const bool withSummaries = loadsBranchSummaries();
  // The local copy keeps the client alive in the coroutine's frame even if the notifier goes away
  // while the answers are pending.
  const auto api = m_api;

  // All requests are in flight before the first answer is awaited.
  QCoro::Task<Reply> todayCall = attempt(api->get(drawerPath("today"), dayQuery));
  QCoro::Task<Reply> chartCall = attempt(api->get(drawerPath("chart-data"), dayQuery));
  QCoro::Task<Reply> historyCall = attempt(api->get(drawerPath("history"), historyQuery));
  QCoro::Task<Reply> shiftCall = attempt(api->get(drawerPath("shift/current"), shiftQuery));
  std::optional<QCoro::Task<Reply>> summaryCall;
  if (withSummaries) {
    const QueryParams summaryQuery{{QStringLiteral("date"), dateText(day)}};
    summaryCall.emplace(attempt(api->get(drawerPath("branches-summary"), summaryQuery)));
  }
  // Awaiting one after the other costs no more than about the slowest request, as all are already
  // running. attempt() does not throw, so a failed first answer does not abandon the others.
  const Reply today = co_await todayCall;
  const Reply chart = co_await chartCall;
  const Reply history = co_await historyCall;
  const Reply shift = co_await shiftCall;
  Reply summaries;
  if (summaryCall) summaries = co_await *summaryCall;
  // One check after the last await is enough, because nothing between the awaits touches a member.
  if (alive.lost()) co_return;

  DrawerState::Changes loaded{.status = DrawerStatus::loaded};
  try {
    // Day, chart and history are all required. With several failures the first in this order gives
    // the error text: if chart and history both fail, the chart's is shown.
    for (const Reply* required : {&today, &chart, &history}) {
      if (required->error) std::rethrow_exception(required->error);
    }
    loaded.data = TodayDrawerModel::fromJson(ApiReply(*today.response).dataObject());
    // An answer without a list gives an empty list here, which does replace the previous chart;
    // the same goes for the history.
    loaded.weeklyChartData = dataList<DrawerWeeklyChartItem>(*chart.response);
    loaded.eodHistory = dataList<DrawerEODHistoryItem>(*history.response);
  } catch (...) {
    // A quiet reload that failed leaves what is shown.
    if (keepShown) {
      qCDebug(lcDrawer) << "[DrawerNotifier] reload after a change elsewhere failed:"
                        << errorTextOf(std::current_exception());
    } else {
      fail(errorTextOf(std::current_exception()));
    }
    co_return;
  }
  // A failed or unreadable current shift or branch overview keeps the previous one;
  // so does a current shift that a later request has asked for again.
  if (shift.response && !shiftAlive.lost()) loaded.currentShift = shiftAnswer(*shift.response);
  if (summaries.response) {
    try {
      loaded.branchSummaries = dataList<BranchDrawerSummaryItem>(*summaries.response);
    } catch (const std::exception& e) {
      qCDebug(lcDrawer) << "[DrawerNotifier] unreadable branch overview:" << e.what();
    }
  }
  // Without a requested day the server's answer decides. If the selection is the 5th at 14:30 and
  // the answer is for the 4th, the selection becomes the 4th at 00:00; if both are the 5th, it
  // keeps its time. Events, end-of-day records and approvals sent later take their drawerDate from
  // this selection.
  if (!date && !loaded.data->drawerDate.isEmpty()) {
    const auto answered = TimeSyncService::parseSriLanka(loaded.data->drawerDate);
    if (answered && answered->date() != day.date()) loaded.selectedDate = QDateTime(answered->date(), QTime(0, 0));
  }
  // Written in one step, so listeners do not see the new day beside the old history. A quiet
  // reload also ends in `loaded`, whatever status was there before.
  setState(state().copyWith(std::move(loaded)));
}

QCoro::Task<> DrawerNotifier::fetchCurrentShift(std::optional<QString> locationId) {
  (void)co_await refreshCurrentShift(std::move(locationId));
}

// The result says whether this request was still the current one, not whether it succeeded: a
// failed request is logged and gives true, an overtaken one gives false. Taking the guard also
// makes a load in progress discard its own, older shift answer.
QCoro::Task<bool> DrawerNotifier::refreshCurrentShift(std::optional<QString> locationId) {
  const OperationGuard alive = guard(m_shiftAnswers);
  const QueryParams query = locationQuery(locationFor(locationId));
  const auto api = m_api;
  try {
    const ApiResponse response = co_await api->get(drawerPath("shift/current"), query);
    if (alive.lost()) co_return false;
    if (auto answer = shiftAnswer(response)) setState(state().copyWith({.currentShift = std::move(answer)}));
  } catch (const std::exception& e) {
    if (alive.lost()) co_return false;
    qCDebug(lcDrawer) << "[DrawerNotifier] current shift not refreshed:" << e.what();
  }
  co_return true;
}

// Replaces only the history list, with up to 30 records where a load asks for 20. The status is
// left alone, and a failure is logged without reaching the screen.
QCoro::Task<> DrawerNotifier::fetchHistory() {
  const OperationGuard alive = guard();
  QueryParams query{{QStringLiteral("limit"), QStringLiteral("30")}};
  query.append(locationQuery(locationFor(std::nullopt)));
  const auto api = m_api;
  try {
    const ApiResponse response = co_await api->get(drawerPath("history"), query);
    if (alive.lost()) co_return;
    QList<DrawerEODHistoryItem> items = dataList<DrawerEODHistoryItem>(response);
    setState(state().copyWith({.eodHistory = std::move(items)}));
  } catch (const std::exception& e) {
    qCDebug(lcDrawer) << "[DrawerNotifier] history not refreshed:" << e.what();
  }
}

// ---------------------------------------------------------------------------
// Changes

QCoro::Task<bool> DrawerNotifier::runChange(Change change) {
  // This guard is not tied to m_loads, because the refreshes below start new loads there and must
  // not make the change itself look superseded.
  const OperationGuard alive = guard();
  // While this status stands, reloadAfterChangeElsewhere holds back.
  setState(state().copyWith({.status = DrawerStatus::submitting}));
  const auto api = m_api;
  std::exception_ptr failure;
  try {
    if (change.isDelete) {
      const OrderedJson noBody;
      (void)co_await api->delete_(change.path, noBody, change.query);
    } else {
      (void)co_await api->post(change.path, change.body, change.query);
    }
  } catch (...) {
    // Kept for later, because C++ does not allow co_await inside a catch handler and the refreshes
    // below have to be awaited.
    failure = std::current_exception();
  }
  if (alive.lost()) co_return false;

  if (failure) {
    if (change.refreshBeforeFailing) {
      co_await fetchCurrentShift(change.location);
      if (alive.lost()) co_return false;
      // Read after the await, so a day chosen in the meantime is the one reloaded.
      const QDateTime day = state().selectedDate;
      co_await fetchDrawer(day, change.location);
      if (alive.lost()) co_return false;
    }
    // Must come after the refreshes: a load ends in `loaded` or in its own error, and would
    // overwrite the reason the change was refused.
    fail(errorTextOf(failure));
    co_return false;
  }

  // Accepted: a refresh that fails after this leaves its error text, not a failure.
  const QDateTime day = state().selectedDate;
  co_await fetchDrawer(day, change.location);
  // The server has accepted the change by now, so the result stays true even if this notifier may
  // no longer touch its state.
  if (alive.lost()) co_return true;
  if (change.refresh == Refresh::drawerThenShift) {
    co_await fetchCurrentShift(change.location);
    if (alive.lost()) co_return true;
  }
  // Comes after the drawer's own refresh. `this` names the sender, the same pointer the provider
  // registers its listener with.
  if (change.announce) m_ref.read(dataChangedNoticeProvider).announce(*change.announce, this);
  // Replaces the `loaded` or `error` the refresh ended in. copyWith keeps the error text, so that
  // of a failed refresh remains readable beside `submitted`.
  setState(state().copyWith({.status = DrawerStatus::submitted}));
  co_return true;
}

QCoro::Task<bool> DrawerNotifier::startShift(double openingBalance, std::optional<DrawerAmountMap> openingDenominations,
                                             QString openingNotes, std::optional<QString> locationId) {
  // Resolved once and used for both the body and the refreshes, so the branch that is changed is
  // also the one reloaded.
  const QString location = locationFor(locationId);
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("openingBalance"), openingBalance);
  // Left out when no count by denomination was made; an empty map that was given is still sent, as
  // {}.
  if (openingDenominations)
    body.insert(QStringLiteral("openingDenominations"), drawerProviderAmountsJson(*openingDenominations));
  if (!openingNotes.isEmpty()) body.insert(QStringLiteral("openingNotes"), openingNotes);
  body.insert(QStringLiteral("startBusinessDayIfNone"), true);
  if (!location.isEmpty()) body.insert(QStringLiteral("locationId"), location);
  // Designated initialisers have to follow the order in which Change declares its fields.
  Change change{.path = drawerPath("shift/start"),
                .body = std::move(body),
                .location = location,
                .refresh = Refresh::drawerThenShift,
                .refreshBeforeFailing = true};
  const bool accepted = co_await runChange(std::move(change));
  co_return accepted;
}

QCoro::Task<bool> DrawerNotifier::closeShift(QString shiftId, DrawerAmountMap physicalCount,
                                             DrawerAmountMap cashDenominations, double handoverAmount,
                                             double safeDropAtClose, QString notes, bool wasBlindCount,
                                             bool closeBusinessDay, QString transferDestination,
                                             std::optional<QString> locationId) {
  // The shift is identified by its id alone; the branch is not part of the body and only steers
  // the refreshes. Notes are sent even when empty, the transfer destination only when there is
  // one.
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("shiftId"), shiftId);
  body.insert(QStringLiteral("physicalCount"), drawerProviderAmountsJson(physicalCount));
  body.insert(QStringLiteral("cashDenominations"), drawerProviderAmountsJson(cashDenominations));
  body.insert(QStringLiteral("handoverAmount"), handoverAmount);
  body.insert(QStringLiteral("safeDropAtClose"), safeDropAtClose);
  body.insert(QStringLiteral("notes"), notes);
  body.insert(QStringLiteral("wasBlindCount"), wasBlindCount);
  body.insert(QStringLiteral("closeBusinessDay"), closeBusinessDay);
  if (!transferDestination.isEmpty()) body.insert(QStringLiteral("transferDestination"), transferDestination);
  Change change{.path = drawerPath("shift/close"),
                .body = std::move(body),
                .location = locationFor(locationId),
                .refresh = Refresh::drawerThenShift};
  const bool accepted = co_await runChange(std::move(change));
  co_return accepted;
}

QCoro::Task<bool> DrawerNotifier::recordDrawerEvent(QString type, double amount, QString reason,
                                                    std::optional<QString> category) {
  const QString location = locationFor(std::nullopt);
  OrderedJson body = OrderedJson::object();
  // The event is booked on the selected day, which need not be today.
  body.insert(QStringLiteral("drawerDate"), dateText(state().selectedDate));
  body.insert(QStringLiteral("type"), type);
  body.insert(QStringLiteral("amount"), amount);
  body.insert(QStringLiteral("reason"), reason);
  if (category && !category->isEmpty()) body.insert(QStringLiteral("category"), *category);
  if (!location.isEmpty()) body.insert(QStringLiteral("locationId"), location);
  Change change{
      .path = drawerPath("event"), .body = std::move(body), .location = location, .announce = DataTopic::cash};
  const bool accepted = co_await runChange(std::move(change));
  co_return accepted;
}

QCoro::Task<bool> DrawerNotifier::deleteDrawerEvent(QString eventId) {
  const QString location = locationFor(std::nullopt);
  // A delete carries no body, so the branch travels in the query. The id is passed as a path
  // segment of its own.
  Change change{.isDelete = true,
                .path = ApiConfig::path({QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("dashboard"),
                                         QStringLiteral("drawer"), QStringLiteral("event"), eventId}),
                .query = locationQuery(location),
                .location = location,
                .announce = DataTopic::cash};
  const bool accepted = co_await runChange(std::move(change));
  co_return accepted;
}

QCoro::Task<bool> DrawerNotifier::recordPettyCashExpense(QString shiftId, double amount, QString category,
                                                         QString reason, std::optional<QString> recipient,
                                                         std::optional<QString> locationId) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("amount"), amount);
  body.insert(QStringLiteral("category"), category);
  body.insert(QStringLiteral("reason"), reason);
  if (recipient && !recipient->isEmpty()) body.insert(QStringLiteral("recipient"), *recipient);
  // Expenses belong to a shift and not to a day, hence the different root, with the shift's id in
  // the path and no drawerDate in the body.
  Change change{.path = ApiConfig::path({QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("drawer-shifts"),
                                         shiftId, QStringLiteral("expenses")}),
                .body = std::move(body),
                .location = locationId.value_or(QString()),
                .announce = DataTopic::cash};
  const bool accepted = co_await runChange(std::move(change));
  co_return accepted;
}

// Saves the count for the selected day. Nothing is announced to other screens at this point; that
// happens with approveEOD.
QCoro::Task<bool> DrawerNotifier::saveEOD(DrawerAmountMap physicalCount, DrawerAmountMap cashDenominations,
                                          QString notes, bool wasBlindCount) {
  const QString location = locationFor(std::nullopt);
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("drawerDate"), dateText(state().selectedDate));
  body.insert(QStringLiteral("physicalCount"), drawerProviderAmountsJson(physicalCount));
  body.insert(QStringLiteral("notes"), notes);
  body.insert(QStringLiteral("cashDenominations"), drawerProviderAmountsJson(cashDenominations));
  body.insert(QStringLiteral("wasBlindCount"), wasBlindCount);
  if (!location.isEmpty()) body.insert(QStringLiteral("locationId"), location);
  Change change{.path = drawerPath("eod"), .body = std::move(body), .location = location};
  const bool accepted = co_await runChange(std::move(change));
  co_return accepted;
}

QCoro::Task<bool> DrawerNotifier::approveEOD() {
  const QString location = locationFor(std::nullopt);
  // Only day and branch are sent, no amounts: the approval refers to what the server already holds
  // for that day.
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("drawerDate"), dateText(state().selectedDate));
  if (!location.isEmpty()) body.insert(QStringLiteral("locationId"), location);
  Change change{
      .path = drawerPath("approve"), .body = std::move(body), .location = location, .announce = DataTopic::sales};
  const bool accepted = co_await runChange(std::move(change));
  co_return accepted;
}

// Sends no drawerDate, unlike saveEOD and approveEOD. The branch is used exactly as given, without
// falling back to the selected or active one, and the shift is read again because closing the day
// can affect it.
QCoro::Task<bool> DrawerNotifier::forceCloseBusinessDay(QString locationId) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("reason"), QStringLiteral("Forgotten EOD manual roll-forward"));
  body.insert(QStringLiteral("notes"), QString());
  if (!locationId.isEmpty()) body.insert(QStringLiteral("locationId"), locationId);
  Change change{.path = drawerPath("business-day/force-close"),
                .body = std::move(body),
                .location = locationId,
                .refresh = Refresh::drawerThenShift};
  const bool accepted = co_await runChange(std::move(change));
  co_return accepted;
}

const Provider<DrawerNotifier> drawerProvider("drawerProvider", [](Ref& ref) -> std::shared_ptr<DrawerNotifier> {
  ref.watch(apiClientProvider);
  auto notifier = std::make_shared<DrawerNotifier>(ref.readShared(apiClientProvider), ref);
  // A plain pointer, so the callbacks below do not keep the notifier alive; they rely on the
  // listeners of `ref` ending no later than the notifier.
  DrawerNotifier* held = notifier.get();
  ref.listen(activeBranchIdProvider, [held] { held->activeBranchChanged(); });
  ref.listen(signOutNoticeProvider, [held] { held->reset(); });
  // Cash moved by another writer (a sale at the till, a payment or refund in
  // cash, the safe): the shown day is read again once a drawer page shows it.
  onDataChangedWhenShown(
      ref, drawerProvider, {DataTopic::cash, DataTopic::sales},
      [held] { runDetached(held->reloadAfterChangeElsewhere(), "drawer.reload"); }, held);
  return notifier;
});
