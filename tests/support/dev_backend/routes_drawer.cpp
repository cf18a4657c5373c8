// The demo back end's cash drawer: per branch, the day's shifts (one open shift at
// a time), the cash movements, the saved end of day and the business day, kept in
// memory. A branch's cash sales since its open shift began count into that shift
// ("cashSalesTotal") and its running "expectedCash"; shifts of "Kandy Workshop"
// are closed in custody mode.
// A day's receipts ("byMethod", "totalReceivedToday") and its transactions come
// from the branch's sales of that date and its cash movements; a saved end of
// day carries its variance per method. The day's opening float is the one its
// first shift counted, confirmed once a shift has opened.
// A shift belongs to the signed-in user who opened it. A cashier handover
// suspends the open shift and waits for the named incoming cashier, whose
// acknowledgement opens their shift with the float left in the drawer; the drop
// goes to the safe.
// The audit reads (drawer_audit_demo.h): the history of the seeded 60 days and
// of the run's closes, each record's session detail, the shifts' X reports, the
// week's chart from the seeded days, and the ledger trial balance.

#include "demo_store.h"
#include "drawer_audit_demo.h"
#include "support/test_backend.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// One branch's whole drawer state. An entry is made with these defaults the first time a route
// indexes the branch map with its id, so a new branch needs no setup before its first request. An
// empty object stands for "none" in the three object fields, and the handlers test that with
// isEmpty().
struct BranchDrawer {
  QJsonObject openShift;  // empty: none
  // Closed and suspended shifts in the order they ended. The order matters: the first entry
  // supplies the day's opening float and the last one the "lastClosedShift" answer.
  QJsonArray closedShifts;
  // Cash movements as they were posted. Amounts are kept unsigned by direction; the readers decide
  // from "type" whether an amount adds to the drawer or takes from it.
  QJsonArray events;
  // Empty until an end of day is saved. Another save replaces the whole object.
  QJsonObject eodRecord;
  QJsonObject businessDay;  // empty: none
  // Incremented before use, so the first shift gets number 1. Starting a shift and acknowledging a
  // handover draw from the same counter.
  int shiftCount = 0;
  int daySequence = 0;
  // Float left behind by the last close or handover, offered as the next opening balance. The 5000
  // stands until the first of these happens.
  double lastHandover = 5000;
  // Safe drops made during handovers. They are not entered as "safe_drop" events, so the vault
  // total has to add this field to the event total.
  double handoverSafeDrops = 0;
};

// State shared by the route handlers and the two cash hooks. The mutex guards the branches and
// handovers; audit and branchNames are filled while the routes are installed and just read
// afterwards. The mutex is not recursive, so code holding it must not call a function that locks
// it again.
struct DrawerDemoState {
  std::mutex mutex;
  std::map<QString, BranchDrawer> branches;
  QJsonArray handovers;  // each with "status" PENDING or ACKNOWLEDGED and its "locationId"
  DrawerAuditSeeds audit;
  std::map<QString, QString> branchNames;
};

const QString kOwnerId = QStringLiteral("64a000000000000000000001");

// The calling user's id and name: the token's account, else the demo owner.
std::pair<QString, QString> callerOf(const DemoStore& store, const RecordedRequest& request) {
  // The account lookup is an optional hook, so it is tested before the call. An unset hook and a
  // lookup that finds nobody end the same way, as the demo owner.
  const QJsonObject user = store.caller ? store.caller(request) : QJsonObject{};
  if (user.isEmpty()) return {kOwnerId, QStringLiteral("Demo Owner")};
  return {user.value("_id").toString(), user.value("fullName").toString()};
}

// Shifts the clock by 19800 seconds, which is 5 hours 30 minutes, before taking the date, so the
// result does not depend on the machine's time zone. For example 20:00 UTC on the 1st is 01:30 on
// the 2nd, and the 2nd is returned.
QString today() { return QDateTime::currentDateTimeUtc().addSecs(19800).date().toString(Qt::ISODate); }

// Finds the branch a request is about: the query parameter wins, then the body's "locationId",
// then the header. With none of them a fixed branch id is used, so callers get a non-empty key for
// the branch map.
QString branchOf(const RecordedRequest& request) {
  QString id = request.param("locationId");
  if (id.isEmpty()) id = request.json().toObject().value(QStringLiteral("locationId")).toString();
  if (id.isEmpty()) id = request.header("x-location-id");
  return id.isEmpty() ? QStringLiteral("64c000000000000000000001") : id;
}

// Adds up the movements of one type. The sum is unsigned, so the caller must know whether to add
// or subtract it. It is worked out on each call, which is why deleting an event changes the totals
// without further bookkeeping.
double eventTotal(const BranchDrawer& drawer, const char* type) {
  double total = 0;
  for (const QJsonValue& e : drawer.events) {
    if (e.toObject().value(QStringLiteral("type")).toString() == QLatin1String(type)) {
      total += e.toObject().value(QStringLiteral("amount")).toDouble();
    }
  }
  return total;
}

// The branch's sales paid in cash since the shift opened.
double cashSalesSince(const DemoStore& store, const QString& branch, const QString& openedAt) {
  // Without a source of sales the shift simply has no cash sales.
  if (!store.posSales) return 0;
  double total = 0;
  for (const QJsonValue& v : store.posSales()) {
    const QJsonObject sale = v.toObject();
    QString location = sale.value("locationId").toString();
    // A sale stored without a branch belongs to the main branch. moneyOf applies the same rule, so
    // a sale lands in the same branch's shift and day.
    if (location.isEmpty()) location = kDemoMainBranch;
    if (location != branch || sale.value("paymentMethod").toString() != QLatin1String("cash")) continue;
    // The times are compared as text, which gives time order only while both use the same ISO 8601
    // layout in UTC. A sale made at the very moment of opening counts into the shift.
    if (sale.value("createdAt").toString() < openedAt) continue;
    total += sale.value("grandTotal").toDouble();
  }
  return total;
}

// The open shift with its cash sales, or an empty object.
QJsonObject liveShift(const BranchDrawer& drawer, const DemoStore& store, const QString& branch) {
  if (drawer.openShift.isEmpty()) return {};
  // Works on a copy: the stored open shift does not carry these totals, and they are recomputed
  // from the sales and events on each read. Closing or suspending stores such a copy, which
  // freezes the figures at that moment.
  QJsonObject shift = drawer.openShift;
  shift.insert("cashSalesTotal", cashSalesSince(store, branch, shift.value("openedAt").toString()));
  shift.insert("safeDropTotal", eventTotal(drawer, "safe_drop"));
  shift.insert("floatTopupTotal", eventTotal(drawer, "float_topup"));
  // Movements of type "misc" are the drawer's cash expenses and appear under that name in the
  // shift.
  shift.insert("cashExpenseTotal", eventTotal(drawer, "misc"));
  return shift;
}

// Cash that should be in the drawer: opening float plus cash sales and top-ups, less safe drops
// and expenses. With 5000 opening, 12000 sales, 1000 top-up, 3000 dropped and 500 spent it gives
// 14500. Pass a shift from liveShift; in the stored open shift the totals are absent, read as 0,
// and the result would be just the opening float.
double expectedOf(const QJsonObject& shift) {
  return shift.value("openingBalance").toDouble() + shift.value("cashSalesTotal").toDouble() +
         shift.value("floatTopupTotal").toDouble() - shift.value("safeDropTotal").toDouble() -
         shift.value("cashExpenseTotal").toDouble();
}

// Answers whether a shift is open and what float to suggest for the next one. "shift",
// "runningTotals", "activeBusinessDay" and "lastClosedShift" are left out, not sent as null, when
// there is nothing to report.
QJsonObject currentShift(const BranchDrawer& drawer, const DemoStore& store, const QString& branch) {
  QJsonObject answer{{"hasActiveShift", !drawer.openShift.isEmpty()}, {"suggestedOpeningBalance", drawer.lastHandover}};
  if (!drawer.openShift.isEmpty()) {
    // Taken once and used for both the shift and its expected cash, so the two parts of the answer
    // agree.
    const QJsonObject shift = liveShift(drawer, store, branch);
    answer.insert("shift", shift);
    answer.insert("runningTotals",
                  QJsonObject{{"cardSales", 0}, {"bankSales", 0}, {"expectedCash", expectedOf(shift)}});
  }
  if (!drawer.businessDay.isEmpty()) answer.insert("activeBusinessDay", drawer.businessDay);
  if (!drawer.closedShifts.isEmpty()) {
    const QJsonObject last = drawer.closedShifts.last().toObject();
    answer.insert("lastClosedShift",
                  QJsonObject{{"shiftNumber", last.value("shiftNumber")}, {"closedBy", "Demo Owner"}});
  }
  return answer;
}

// The back end's name of a sale's payment method.
QString methodName(const QString& paymentMethod) {
  // Trimmed and lower-cased first, so " Card " and "CARD" both become "Card". The result is a key
  // of "byMethod", and the end of day looks its counted amounts up by the same spelling.
  const QString m = paymentMethod.trimmed().toLower();
  if (m == QLatin1String("cash")) return QStringLiteral("Cash");
  if (m == QLatin1String("card")) return QStringLiteral("Card");
  if (m == QLatin1String("cheque")) return QStringLiteral("Cheque");
  if (m == QLatin1String("bank_transfer") || m == QLatin1String("bank transfer"))
    return QStringLiteral("Bank Transfer");
  // Catches an empty method as well as an unknown one, so a sale still counts towards the day's
  // receipts.
  return QStringLiteral("Other");
}

// The Sri Lanka date of a stored UTC time.
QString sriLankaDateText(const QString& utc) {
  const QDateTime at = QDateTime::fromString(utc, Qt::ISODateWithMs);
  // A time that cannot be parsed gives an empty text. That equals no requested date, so such a
  // sale drops out of the day's money instead of landing on a wrong day.
  return at.isValid() ? at.toUTC().addSecs(19800).date().toString(Qt::ISODate) : QString();
}

// The day's receipts from the branch's sales of that date, per payment method
// ("byMethod", amounts in whole cents), and its payments and cash movements as
// drawer transactions.
struct DayMoney {
  QJsonObject byMethod;
  QJsonArray transactions;
  // Sum of the sales alone. Drawer movements are listed among the transactions but do not count as
  // money received.
  double received = 0;
};

// Who recorded a sale at the till: its seller (a seeded bill names them in
// "createdBy"; the till sends the seller's id there and the name beside it), the
// demo owner for the seeded bills without one.
QString sellerOf(const QJsonObject& sale) {
  // Tries the names in order and takes the first that is not blank. When "createdBy" holds a plain
  // id, toObject() gives an empty object, its name reads as empty, and the loop moves on to the
  // name sent beside it.
  for (const QString& name : {sale.value("createdBy").toObject().value("fullName").toString(),
                              sale.value("createdByName").toString(), sale.value("cashierName").toString()}) {
    if (!name.trimmed().isEmpty()) return name.trimmed();
  }
  return QStringLiteral("Demo Owner");
}

// Builds the day's money in two passes: the sales of the date fill the per-method sums and the
// transaction list, then the drawer movements are appended to that list. The day view, the end of
// day variance and the session detail all take their figures from here, so they agree with each
// other.
DayMoney moneyOf(const BranchDrawer& drawer, const DemoStore& store, const QString& branch, const QString& date) {
  DayMoney out;
  // Summed as whole cents, because adding many decimal amounts as doubles would drift. A sorted
  // map also gives the methods a stable order.
  std::map<QString, std::pair<qint64, int>> perMethod;  // cents, count
  qint64 receivedCents = 0;
  if (store.posSales) {
    for (const QJsonValue& v : store.posSales()) {
      const QJsonObject sale = v.toObject();
      QString location = sale.value("locationId").toString();
      if (location.isEmpty()) location = kDemoMainBranch;
      if (location != branch || sriLankaDateText(sale.value("createdAt").toString()) != date) continue;
      const double amount = sale.value("grandTotal").toDouble();
      const QString method = methodName(sale.value("paymentMethod").toString());
      // Indexing creates a zero sum and count on a method's first sale; the binding refers to the
      // map entry, so the two updates below are kept.
      auto& [cents, count] = perMethod[method];
      // Rounded, not cut off: 19.99 times 100 is slightly below 1999 as a double and truncation
      // would lose a cent. The same rounding per sale goes into receivedCents, so the methods add
      // up to the total received exactly.
      cents += std::llround(amount * 100);
      ++count;
      receivedCents += std::llround(amount * 100);
      QString customer = sale.value("customerName").toString();
      if (customer.isEmpty()) customer = QStringLiteral("Walk-in Customer");
      out.transactions.append(QJsonObject{{"type", "pos"},
                                          {"documentId", sale.value("_id")},
                                          {"documentNumber", sale.value("saleNumber")},
                                          {"customerName", customer},
                                          {"amountReceived", amount},
                                          {"paymentMethod", sale.value("paymentMethod").toString()},
                                          {"recordedBy", sellerOf(sale)},
                                          {"isDeferred", false},
                                          {"paymentReceivedDate", sale.value("createdAt")}});
    }
  }
  for (const auto& [method, totals] : perMethod) {
    const double total = static_cast<double>(totals.first) / 100;
    // Till sales are the one source counted here, so "pos" and "total" are equal and the invoice
    // and repair parts are 0.
    out.byMethod.insert(
        method,
        QJsonObject{{"invoices", 0}, {"repairs", 0}, {"pos", total}, {"total", total}, {"count", totals.second}});
  }
  for (const QJsonValue& e : drawer.events) {
    const QJsonObject event = e.toObject();
    const QString type = event.value("type").toString();
    const double amount = event.value("amount").toDouble();
    // A movement borrows the shape of a sale line, with its reason in place of the customer. The
    // sign carries the direction: a top-up of 1000 is listed as 1000, a safe drop of 1000 as
    // -1000. The session detail relies on that sign to pick out the money coming in.
    out.transactions.append(QJsonObject{{"type", type},
                                        {"documentId", event.value("id")},
                                        {"customerName", event.value("reason")},
                                        {"amountReceived", type == QLatin1String("float_topup") ? amount : -amount},
                                        {"paymentMethod", "cash"},
                                        {"recordedBy", event.value("recordedBy")},
                                        {"isDeferred", false}});
  }
  out.received = static_cast<double>(receivedCents) / 100;
  return out;
}

// The day's opening float: the one its first shift counted, open or closed.
double dayOpening(const BranchDrawer& drawer) {
  // Closed shifts come first because they ended before the open one began. With no shift at all
  // the open shift is empty and the float reads as 0.
  if (!drawer.closedShifts.isEmpty()) return drawer.closedShifts.first().toObject().value("openingBalance").toDouble();
  return drawer.openShift.value("openingBalance").toDouble();
}

// Puts together the day view from the receipts, the movement totals and the shifts. The page can
// tell a float of 0 that was counted from one not counted yet by "openingBalanceConfirmed", which
// turns true with the first shift.
QJsonObject dayOf(const BranchDrawer& drawer, const DemoStore& store, const QString& branch, const QString& date) {
  QJsonArray shifts = drawer.closedShifts;
  // The open shift goes last and with its live totals, so the list stays in time order and the
  // running shift shows its sales so far.
  if (!drawer.openShift.isEmpty()) shifts.append(liveShift(drawer, store, branch));
  const DayMoney money = moneyOf(drawer, store, branch, date);
  QJsonObject day{{"drawerDate", date},
                  {"totalReceivedToday", money.received},
                  {"byMethod", money.byMethod},
                  {"transactions", money.transactions},
                  {"deferredTransactions", QJsonArray{}},
                  {"suggestedOpeningBalance", drawer.lastHandover},
                  {"openingBalance", dayOpening(drawer)},
                  {"openingBalanceConfirmed", !shifts.isEmpty()},
                  {"safeDropTotal", eventTotal(drawer, "safe_drop")},
                  {"floatTopupTotal", eventTotal(drawer, "float_topup")},
                  {"miscCashOut", eventTotal(drawer, "misc")},
                  {"drawerEvents", drawer.events},
                  {"shiftsToday", shifts}};
  if (!drawer.eodRecord.isEmpty()) day.insert("eodRecord", drawer.eodRecord);
  return day;
}

// Success answer for the handlers that return an object. Called without an argument it sends an
// empty object, for actions that have nothing to report.
ScriptedResponse ok(const QJsonObject& data = {}) { return ScriptedResponse::data(data); }

}  // namespace

// Seeds the drawer state, gives the store its till and vault hooks and registers the routes.
// Handlers lock the state themselves, so they must not call those hooks while holding the lock.
// Routes that name a shift or a handover find it by its id, and the others work on the branch that
// branchOf resolves.
void installDrawerRoutes(TestBackend& backend, DemoStore& store) {
  // Shared ownership keeps the state alive after this function returns, for as long as a handler
  // or hook still holds its copy of the pointer.
  auto state = std::make_shared<DrawerDemoState>();
  {
    // The store's own mutex covers the reading of its locations, once for seeding the audit and
    // once for the names.
    std::lock_guard lock(store.mutex);
    // The seeded history is anchored to the current Sri Lanka date, the same clock the routes use
    // for "today".
    state->audit = seedDrawerAudit(store.locations, QDate::fromString(today(), Qt::ISODate));
    for (const QJsonValue& l : store.locations) {
      state->branchNames[l.toObject().value("_id").toString()] = l.toObject().value("name").toString();
    }
  }
  const std::string drawer = "/api/v1/dashboard/drawer";
  // The handlers keep this plain pointer after the function returns, so the store must outlive the
  // back end's use of them.
  DemoStore* shop = &store;
  // The drawer of one branch now: the open shift's expected cash; a branch
  // without an open shift holds none. The safe holds what the shifts dropped.
  const auto perBranch = [state, shop](const QString& branch, bool vault) {
    // The hook takes the drawer lock itself. Calling it from code that already holds this lock
    // would block for good.
    std::lock_guard lock(state->mutex);
    double total = 0;
    for (const auto& [id, drawer] : state->branches) {
      // "all" adds the branches together. The loop walks existing entries and creates none, so a
      // branch that has had no drawer request counts as 0.
      if (branch != QLatin1String("all") && id != branch) continue;
      if (vault) {
        // Drops recorded as events and drops made in handovers are kept apart and join here.
        total += eventTotal(drawer, "safe_drop") + drawer.handoverSafeDrops;
      } else if (!drawer.openShift.isEmpty()) {
        const QJsonObject shift = liveShift(drawer, *shop, id);
        // The same sum as expectedOf; a change to what counts as expected cash has to be made in
        // both places.
        total += shift.value("openingBalance").toDouble() + shift.value("cashSalesTotal").toDouble() +
                 shift.value("floatTopupTotal").toDouble() - shift.value("safeDropTotal").toDouble() -
                 shift.value("cashExpenseTotal").toDouble();
      }
    }
    return total;
  };
  store.drawerCash = [perBranch](const QString& branch) { return perBranch(branch, false); };
  store.vaultCash = [perBranch](const QString& branch) { return perBranch(branch, true); };

  // Indexing the branch map may insert a new entry, so even this read needs the lock.
  backend.on("GET", drawer + "/today", [state, shop](const RecordedRequest& r) {
    std::lock_guard lock(state->mutex);
    const QString date = r.param("date").isEmpty() ? today() : r.param("date");
    const QString branch = branchOf(r);
    return ok(dayOf(state->branches[branch], *shop, branch, date));
  });
  backend.on("GET", drawer + "/chart-data", [state](const RecordedRequest& r) {
    std::lock_guard lock(state->mutex);
    const QString branch = branchOf(r);
    // The seeded days' end of day: expected and counted cash, reconciled.
    std::map<QString, QJsonObject> days;
    for (const QJsonObject& record : state->audit.history) {
      // Shift records are passed over because the chart compares a day's final count, not the
      // parts of it.
      if (record.value("isShift").toBool()) continue;
      if (record.value("locationId").toObject().value("_id").toString() != branch) continue;
      // Keyed by date; if a date occurs twice in the history, the later entry in the list wins.
      days[record.value("drawerDate").toString()] = record;
    }
    QJsonArray out;
    const QDate end = QDate::fromString(r.param("date").isEmpty() ? today() : r.param("date"), Qt::ISODate);
    // Counts down so the oldest day comes first: i = 6 is six days before the end date and i = 0
    // the end date itself, seven points in all.
    for (int i = 6; i >= 0; --i) {
      const QDate d = end.addDays(-i);
      const auto it = days.find(d.toString(Qt::ISODate));
      const bool reconciled = it != days.end();
      // A day without a saved end of day still gets its point, with 0 for both amounts.
      // "reconciled" is what tells it from a day that really counted 0.
      const double expected = reconciled ? it->second.value("expectedCount").toObject().value("Cash").toDouble() : 0.0;
      const double physical = reconciled ? it->second.value("physicalCount").toObject().value("Cash").toDouble() : 0.0;
      // The C locale keeps the short day names in English whatever language the machine uses.
      out.append(QJsonObject{{"date", d.toString(Qt::ISODate)},
                             {"dayName", QLocale::c().dayName(d.dayOfWeek(), QLocale::ShortFormat)},
                             {"expected", expected},
                             {"physical", physical},
                             {"reconciled", reconciled}});
    }
    return ScriptedResponse::data(out);
  });
  // The seeded records and the run's closes, newest first: "dateFrom" and
  // "dateTo" bound the drawer date, "locationId" the branch (without one: every
  // branch for an owner, the employee's own branch otherwise), "limit" the count.
  backend.on("GET", drawer + "/history", [state, shop](const RecordedRequest& r) {
    // Looked up before the drawer lock is taken, so the account hook does not run under it.
    const QJsonObject caller = shop->caller ? shop->caller(r) : QJsonObject{};
    std::lock_guard lock(state->mutex);
    QString branch = r.param("locationId");
    const QString role = caller.value("role").toString();
    // Past this block an empty branch means no branch filter. It stays empty for an owner, an
    // admin or a request without an account, which callerOf likewise treats as the owner.
    if (branch.isEmpty() && !caller.isEmpty() && role != QLatin1String("business_owner") &&
        role != QLatin1String("admin")) {
      branch = caller.value("branchId").toString();
      // An employee whose account names no branch falls back to the branch of the request, so the
      // filter is not left empty for them.
      if (branch.isEmpty()) branch = branchOf(r);
    }
    QList<QJsonObject> records;
    for (const auto& [id, d] : state->branches) {
      if (!branch.isEmpty() && id != branch) continue;
      const QString name = state->branchNames.count(id) ? state->branchNames.at(id) : QStringLiteral("Branch");
      for (const QJsonValue& s : d.closedShifts) records.append(runShiftRecord(s.toObject(), id, name));
      if (!d.eodRecord.isEmpty()) {
        // Works on a copy, because the fields below reshape the record for the history while the
        // stored one keeps plain names, which the session detail reads.
        QJsonObject eod = d.eodRecord;
        // The id is made from the branch id, as a branch holds one saved end of day at a time. The
        // session detail builds the same text to find the record again, so the two must change
        // together.
        eod.insert("_id", "eod-run-" + id);
        eod.insert("drawerDate", today());
        eod.insert("locationId", QJsonObject{{"_id", id}, {"name", name}});
        eod.insert("isShift", false);
        eod.insert("savedBy", QJsonObject{{"fullName", eod.value("savedBy").toString()}});
        // "approvedBy" is missing until someone approves. Without the test an unapproved record
        // would get an approver with an empty name.
        if (eod.value("approvedBy").isString()) {
          eod.insert("approvedBy", QJsonObject{{"fullName", eod.value("approvedBy").toString()}});
        }
        records.append(eod);
      }
    }
    // Newest date first; ISO dates sort correctly as text. The sort is stable, so within one date
    // a branch's closed shifts stay in closing order and ahead of its end of day.
    std::stable_sort(records.begin(), records.end(), [](const QJsonObject& a, const QJsonObject& b) {
      return a.value("drawerDate").toString() > b.value("drawerDate").toString();
    });
    // The seeded records are appended after the run's, in the order they are stored; they take no
    // part in the sort above.
    for (const QJsonObject& record : state->audit.history) {
      if (!branch.isEmpty() && record.value("locationId").toObject().value("_id").toString() != branch) continue;
      records.append(record);
    }
    const QString from = r.param("dateFrom");
    const QString to = r.param("dateTo");
    // Without a limit 150 records are returned. A text that is not a number converts to 0 and
    // gives an empty list.
    const int limit = r.param("limit").isEmpty() ? 150 : r.param("limit").toInt();
    QJsonArray items;
    for (const QJsonObject& record : records) {
      const QString date = record.value("drawerDate").toString();
      // Both bounds are inclusive and an empty one is open. The date test comes before the limit
      // test, so records outside the range do not use up the limit.
      if ((!from.isEmpty() && date < from) || (!to.isEmpty() && date > to)) continue;
      if (items.size() >= limit) break;
      items.append(record);
    }
    return ScriptedResponse::data(items);
  });
  // One record's audit by "shiftId" or "eodId".
  backend.on("GET", drawer + "/session-detail", [state, shop](const RecordedRequest& r) {
    std::lock_guard lock(state->mutex);
    // "shiftId" wins when both are sent; either one is then looked up in the same way.
    const QString id = r.param("shiftId").isEmpty() ? r.param("eodId") : r.param("shiftId");
    const auto seeded = state->audit.details.find(id);
    // Seeded sessions have their detail prepared. What follows builds the detail for the run's own
    // records on request.
    if (!id.isEmpty() && seeded != state->audit.details.end()) return ScriptedResponse::data(*seeded);
    for (const auto& [branch, d] : state->branches) {
      const QString name = state->branchNames.count(branch) ? state->branchNames.at(branch) : QStringLiteral("Branch");
      for (const QJsonValue& s : d.closedShifts) {
        // Searches every branch, as the request need not say which one the shift belongs to. An
        // open shift is not in this list and ends in the 404 below.
        if (s.toObject().value("id").toString() == id)
          return ScriptedResponse::data(runShiftDetail(s.toObject(), name));
      }
      if (id == "eod-run-" + branch && !d.eodRecord.isEmpty()) {
        // The receipts are worked out now, not stored with the end of day, so a sale made after
        // the save shows up in them.
        const DayMoney money = moneyOf(d, *shop, branch, today());
        QJsonArray shifts = d.closedShifts;
        QJsonArray ins;
        for (const QJsonValue& t : money.transactions) {
          const QJsonObject line = t.toObject();
          // Leaves out money that went out of the drawer. A safe drop of 500 is stored as -500 and
          // skipped, while sales and top-ups pass.
          if (line.value("amountReceived").toDouble() < 0) continue;
          ins.append(QJsonObject{{"type", line.value("type")},
                                 {"documentId", line.value("documentId")},
                                 {"documentNumber", line.value("documentNumber").toString()},
                                 {"customerName", line.value("customerName")},
                                 {"amount", line.value("amountReceived")},
                                 {"recordedBy", line.value("recordedBy")}});
        }
        const QJsonObject eod = d.eodRecord;
        return ScriptedResponse::data(QJsonObject{{"isShift", false},
                                                  {"cashierName", eod.value("savedBy")},
                                                  {"drawerDate", today()},
                                                  {"locationName", name},
                                                  {"transactions", ins},
                                                  {"byMethod", money.byMethod},
                                                  {"denominations", eod.value("cashDenominations")},
                                                  {"eodInfo", QJsonObject{{"savedBy", eod.value("savedBy")},
                                                                          {"approvedBy", eod.value("approvedBy")},
                                                                          {"isApproved", eod.value("isApproved")},
                                                                          {"wasBlindCount", eod.value("wasBlindCount")},
                                                                          {"notes", eod.value("notes").toString()}}},
                                                  {"shifts", shifts}});
      }
    }
    return ScriptedResponse::message(404, QStringLiteral("Session not found"));
  });
  // A shift's X report: the seeded shifts' and the run's (closed or open).
  backend.on("GET", "/api/v1/reports/shift-summary/:id", [state, shop](const RecordedRequest& r) {
    std::lock_guard lock(state->mutex);
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    // Seeded shifts come with a finished summary, so they are tried before the run's shifts.
    const auto seeded = state->audit.summaries.find(id);
    if (seeded != state->audit.summaries.end()) return ScriptedResponse::data(*seeded);
    for (const auto& [branch, d] : state->branches) {
      const QString name = state->branchNames.count(branch) ? state->branchNames.at(branch) : QStringLiteral("Branch");
      for (const QJsonValue& s : d.closedShifts) {
        if (s.toObject().value("id").toString() == id)
          return ScriptedResponse::data(runShiftSummary(s.toObject(), name));
      }
      if (d.openShift.value("id").toString() == id) {
        // The open shift is reported with its totals as of now; a closed one above keeps the
        // figures frozen when it ended.
        return ScriptedResponse::data(runShiftSummary(liveShift(d, *shop, branch), name));
      }
    }
    return ScriptedResponse::message(404, QStringLiteral("Shift not found"));
  });
  backend.on("GET", "/api/v1/reports/ledger-trial-balance", [shop](const RecordedRequest&) {
    // Both hooks lock the drawer state, so they are called before the store's mutex is taken
    // below. Holding the store's mutex while waiting for the drawer's could lock up against a
    // thread that takes them the other way round.
    const double till = shop->drawerCash ? shop->drawerCash(QStringLiteral("all")) : 0.0;
    const double safe = shop->vaultCash ? shop->vaultCash(QStringLiteral("all")) : 0.0;
    double bank = 0;
    {
      std::lock_guard lock(shop->mutex);
      // Copied out under the lock, so the balance is built from a plain value after the lock is
      // released.
      bank = shop->bankBalance;
    }
    return ScriptedResponse::data(demoTrialBalance(till, safe, bank));
  });
  backend.on("GET", drawer + "/shift/current", [state, shop](const RecordedRequest& r) {
    std::lock_guard lock(state->mutex);
    const QString branch = branchOf(r);
    return ok(currentShift(state->branches[branch], *shop, branch));
  });
  backend.on("GET", drawer + "/branches-summary", [state, shop](const RecordedRequest&) {
    // Needs the store's locations and the drawers together. scoped_lock acquires both mutexes
    // without risk of deadlock, whatever order another thread uses.
    std::scoped_lock lock(state->mutex, shop->mutex);
    QJsonArray out;
    // Goes by the store's locations and not by the drawer map, so a branch that has not used its
    // drawer is listed too, with zeros.
    for (const QJsonValue& l : shop->locations) {
      const QJsonObject location = l.toObject();
      const QString id = location.value("_id").toString();
      const BranchDrawer& d = state->branches[id];
      // The open shift's live figures: cash in is its cash sales and top-ups,
      // cash out its safe drops and cash expenses.
      const QJsonObject shift = d.openShift.isEmpty() ? QJsonObject() : liveShift(d, *shop, id);
      const double cashIn = shift.value("cashSalesTotal").toDouble() + shift.value("floatTopupTotal").toDouble();
      const double cashOut = shift.value("safeDropTotal").toDouble() + shift.value("cashExpenseTotal").toDouble();
      out.append(QJsonObject{{"locationId", id},
                             {"locationName", location.value("name")},
                             {"isDefault", location.value("isDefault")},
                             {"openingBalance", shift.value("openingBalance").toDouble()},
                             {"totalCashReceived", cashIn},
                             {"totalCashOut", cashOut},
                             {"expectedCash", shift.isEmpty() ? 0.0 : expectedOf(shift)},
                             {"isReconciled", !d.eodRecord.isEmpty()}});
    }
    return ScriptedResponse::data(out);
  });

  backend.on("POST", drawer + "/shift/start", [state, shop](const RecordedRequest& r) {
    // The caller is resolved before locking, so the account hook runs outside the drawer lock.
    const auto [userId, userName] = callerOf(*shop, r);
    std::lock_guard lock(state->mutex);
    const QString branch = branchOf(r);
    BranchDrawer& d = state->branches[branch];
    // Checked before anything is changed, so a refused start leaves the business day and the
    // counters as they were.
    if (!d.openShift.isEmpty()) return ScriptedResponse::message(400, QStringLiteral("A shift is already open"));
    const QJsonObject body = r.json().toObject();
    // The first shift opens the business day. Later shifts join it until a close asks to end it or
    // it is force-closed, so several shifts can share one logical date.
    if (d.businessDay.isEmpty()) {
      d.businessDay = QJsonObject{{"_id", demoNewId()},
                                  {"logicalDate", today()},
                                  {"sequenceNumber", ++d.daySequence},
                                  {"status", "ACTIVE"},
                                  {"openedAt", demoNowText()}};
    }
    // The variance stored below is the counted float less what was left behind: opening with 4800
    // against a suggested 5000 records -200. The shift opens whatever the difference is.
    const double opening = body.value("openingBalance").toDouble();
    d.openShift = QJsonObject{{"id", demoNewId()},
                              {"shiftNumber", ++d.shiftCount},
                              {"status", "OPEN"},
                              {"cashierName", userName},
                              {"userId", userId},
                              {"openedAt", demoNowText()},
                              {"openingBalance", opening},
                              {"suggestedOpeningBalance", d.lastHandover},
                              {"openingVariance", opening - d.lastHandover},
                              {"logicalDate", d.businessDay.value("logicalDate")},
                              {"cashDrawerMode", branch == kDemoWorkshop ? "CUSTODY" : "SIMPLE"},
                              {"openingDenominations", body.value("openingDenominations")}};
    return ok(d.openShift);
  });
  backend.on("POST", drawer + "/shift/close", [state, shop](const RecordedRequest& r) {
    std::lock_guard lock(state->mutex);
    const QJsonObject body = r.json().toObject();
    // The request names the shift and not the branch, so the branches are searched for it. Once
    // closed, a shift is no longer anyone's open shift, and closing it again ends in the 404.
    for (auto& [id, d] : state->branches) {
      if (d.openShift.value("id").toString() != body.value("shiftId").toString()) continue;
      // Must come before the open shift is cleared: this copy fixes the sales and movement totals
      // that the history and X report show later.
      QJsonObject closed = liveShift(d, *shop, id);
      closed.insert("status", "CLOSED");
      closed.insert("closedAt", demoNowText());
      closed.insert("physicalCount", body.value("physicalCount"));
      closed.insert("handoverAmount", body.value("handoverAmount"));
      closed.insert("safeDropAtClose", body.value("safeDropAtClose"));
      closed.insert("closingNotes", body.value("notes"));
      closed.insert("transferDestination", body.value("transferDestination"));
      closed.insert("wasBlindCount", body.value("wasBlindCount"));
      d.closedShifts.append(closed);
      // A custody close to the owner waits in the owner's handovers.
      if (closed.value("cashDrawerMode").toString() == QLatin1String("CUSTODY") &&
          body.value("transferDestination").toString() == QLatin1String("OWNER") && shop->shiftClosedToOwner) {
        // The hook runs while the drawer lock is held, so it must not call the store's drawerCash
        // or vaultCash, which take the same lock.
        shop->shiftClosedToOwner(id, closed);
      }
      // The amount left in the drawer becomes the float suggested to the next shift. If the
      // request leaves it out it reads as 0.
      d.lastHandover = body.value("handoverAmount").toDouble();
      d.openShift = {};
      // Otherwise the day stays open, and the next shift takes over its logical date even if
      // midnight has passed.
      if (body.value("closeBusinessDay").toBool()) d.businessDay = {};
      return ok(closed);
    }
    return ScriptedResponse::message(404, QStringLiteral("Shift not found"));
  });
  backend.on("POST", drawer + "/event", [state](const RecordedRequest& r) {
    std::lock_guard lock(state->mutex);
    // The body is kept as sent, and the fields inserted below replace any the client sent under
    // the same names. "type" and "amount" are what the totals read.
    QJsonObject event = r.json().toObject();
    event.insert("id", demoNewId());
    event.insert("recordedBy", "Demo Owner");
    event.insert("createdAt", demoNowText());
    state->branches[branchOf(r)].events.append(event);
    return ok(event);
  });
  backend.on("DELETE", drawer + "/event/:id", [state](const RecordedRequest& r) {
    std::lock_guard lock(state->mutex);
    // The branch comes from the request, so a deletion must name the branch the event was recorded
    // for; otherwise it is not found.
    QJsonArray& events = state->branches[branchOf(r)].events;
    for (qsizetype i = 0; i < events.size(); ++i) {
      if (events.at(i).toObject().value("id").toString() == QString::fromStdString(r.pathParams.at("id"))) {
        // Returns straight after the removal, because the indexes of the later events have
        // shifted. The totals follow by themselves, since they are summed on each read.
        events.removeAt(i);
        return ok();
      }
    }
    return ScriptedResponse::message(404, QStringLiteral("Event not found"));
  });
  backend.on("POST", "/api/v1/drawer-shifts/:id/expenses", [shop](const RecordedRequest& r) {
    QJsonObject expense = r.json().toObject();
    expense.insert("id", demoNewId());
    // The payout is a cash expense from the till.
    if (shop->recordTillExpense) {
      // An empty reason is recorded as "Petty cash", while the answer repeats the reason as the
      // client sent it.
      const QString reason = expense.value("reason").toString();
      shop->recordTillExpense(branchOf(r), reason.isEmpty() ? QStringLiteral("Petty cash") : reason,
                              expense.value("category").toString(), expense.value("amount").toDouble());
    }
    return ok(expense);
  });
  backend.on("POST", drawer + "/eod", [state, shop](const RecordedRequest& r) {
    std::lock_guard lock(state->mutex);
    const QJsonObject body = r.json().toObject();
    const QString branch = branchOf(r);
    const QString date = body.value("drawerDate").toString().isEmpty() ? today() : body.value("drawerDate").toString();
    // Counted minus expected per method, in whole cents, as the page works it
    // out: the cash expected is the day's opening float (its shifts open or
    // closed) and the cash received.
    const BranchDrawer& d = state->branches[branch];
    const QJsonObject byMethod = moneyOf(d, *shop, branch, date).byMethod;
    const QJsonObject counted = body.value("physicalCount").toObject();
    QJsonObject variance;
    // Goes by the methods that were counted, so one with receipts but no counted amount gets no
    // variance.
    for (auto it = counted.begin(); it != counted.end(); ++it) {
      // A method without receipts reads as 0 expected. For cash with an opening float of 5000,
      // sales of 1250.50 and 6200 counted, it is 620000 - 625050 = -5050 cents, stored as -50.5.
      qint64 expectedCents = std::llround(byMethod.value(it.key()).toObject().value("total").toDouble() * 100);
      if (it.key() == QLatin1String("Cash")) {
        // The float lies in the drawer as cash, so it is added for that method and no other.
        expectedCents += std::llround(dayOpening(d) * 100);
      }
      variance.insert(it.key(), static_cast<double>(std::llround(it.value().toDouble() * 100) - expectedCents) / 100);
    }
    // Replaces the record as a whole. Saving again after an approval therefore drops the approval,
    // and the new count has to be approved anew.
    state->branches[branch].eodRecord = QJsonObject{{"savedBy", "Demo Owner"},
                                                    {"variance", variance},
                                                    {"physicalCount", body.value("physicalCount")},
                                                    {"cashDenominations", body.value("cashDenominations")},
                                                    {"notes", body.value("notes")},
                                                    {"wasBlindCount", body.value("wasBlindCount")},
                                                    {"isApproved", false}};
    return ok();
  });
  backend.on("POST", drawer + "/approve", [state](const RecordedRequest& r) {
    std::lock_guard lock(state->mutex);
    // A reference to the stored record, so the inserts below change it in place. Approving twice
    // writes the same values again.
    QJsonObject& eod = state->branches[branchOf(r)].eodRecord;
    if (eod.isEmpty()) return ScriptedResponse::message(400, QStringLiteral("No end of day saved"));
    eod.insert("isApproved", true);
    eod.insert("approvedBy", "Demo Owner");
    return ok();
  });
  backend.on("POST", drawer + "/business-day/force-close", [state](const RecordedRequest& r) {
    std::lock_guard lock(state->mutex);
    BranchDrawer& d = state->branches[branchOf(r)];
    if (d.businessDay.isEmpty()) return ScriptedResponse::message(400, QStringLiteral("No open business day"));
    // Ends the day alone: an open shift stays open with the logical date it was given. The next
    // shift start opens a new day with the next sequence number.
    d.businessDay = {};
    return ok();
  });

  // Cashier handovers.
  backend.on("POST", "/api/v1/drawer-shifts/:id/handover/initiate", [state, shop](const RecordedRequest& r) {
    const auto [userId, userName] = callerOf(*shop, r);
    std::lock_guard lock(state->mutex);
    const QString shiftId = QString::fromStdString(r.pathParams.at("id"));
    const QJsonObject body = r.json().toObject();
    const QString incoming = body.value("incomingUserId").toString();
    // This and the next check come before the search, so a refused handover changes nothing and
    // the shift stays open.
    if (incoming.isEmpty()) return ScriptedResponse::message(400, QStringLiteral("Incoming cashier is required"));
    if (incoming == userId) return ScriptedResponse::message(400, QStringLiteral("Cannot hand over to yourself"));
    for (auto& [branch, d] : state->branches) {
      if (d.openShift.value("id").toString() != shiftId) continue;
      // Taken with live totals while the shift is still open; the expected cash below depends on
      // them.
      QJsonObject suspended = liveShift(d, *shop, branch);
      const double expected = expectedOf(suspended);
      const double actual = body.value("actualCashCounted").toDouble();
      const double drop = body.value("cashDropToSafe").toDouble();
      const double floatLeft = body.value("floatRetainedInDrawer").toDouble();
      // Rounded to cents so that tiny double errors do not turn an exact count into a difference.
      // With 14500 expected and 14450.50 counted the variance is -49.5 and the type SHORT; just an
      // exact 0 is BALANCED.
      const double variance = std::round((actual - expected) * 100) / 100;
      const QString varianceType = variance > 0 ? "OVER" : variance < 0 ? "SHORT" : "BALANCED";
      suspended.insert("status", "SUSPENDED");
      suspended.insert("closedAt", demoNowText());
      suspended.insert("physicalCount", QJsonObject{{"Cash", actual}});
      suspended.insert("handoverAmount", floatLeft);
      suspended.insert("safeDropAtClose", drop);
      suspended.insert("closingNotes", body.value("handoverNotes"));
      // A suspended shift is stored with the closed ones, so it appears in the day, the history
      // and the X reports. Its status tells it apart.
      d.closedShifts.append(suspended);
      // From here until the branch has an open shift again, its till reads as holding no expected
      // cash.
      d.openShift = {};
      d.lastHandover = floatLeft;
      // Added up across handovers and included in the vault total. The count, drop and float are
      // taken as sent and not checked against each other.
      d.handoverSafeDrops += drop;
      const QString handoverId = demoNewId();
      // The outgoing user is stored as an object with a name, the incoming one as a bare id. The
      // two routes below compare that id with the caller, so its form matters.
      state->handovers.append(QJsonObject{
          {"_id", handoverId},
          {"locationId", branch},
          {"status", "PENDING"},
          {"outgoingShiftId", QJsonObject{{"_id", shiftId}, {"shiftNumber", suspended.value("shiftNumber")}}},
          {"outgoingUserId", QJsonObject{{"_id", userId}, {"fullName", userName}}},
          {"incomingUserId", incoming},
          {"floatRetainedInDrawer", floatLeft},
          {"actualCashCounted", actual},
          {"cashDropToSafe", drop},
          {"variance", variance},
          {"varianceType", varianceType},
          {"handoverNotes", body.value("handoverNotes")},
          {"createdAt", demoNowText()}});
      return ok(QJsonObject{{"handoverId", handoverId},
                            {"shiftId", shiftId},
                            {"expectedCash", expected},
                            {"actualCash", actual},
                            {"variance", variance},
                            {"varianceType", varianceType},
                            {"cashDropToSafe", drop},
                            {"floatForIncoming", floatLeft},
                            {"outgoingShiftStatus", "SUSPENDED"}});
    }
    return ScriptedResponse::message(404, QStringLiteral("No open shift with this id"));
  });
  backend.on("GET", "/api/v1/drawer-shifts/pending-handover", [state, shop](const RecordedRequest& r) {
    const QString userId = callerOf(*shop, r).first;
    std::lock_guard lock(state->mutex);
    // The oldest matching handover is returned first; a later one for the same cashier shows up
    // once that one is acknowledged.
    for (const QJsonValue& h : state->handovers) {
      const QJsonObject handover = h.toObject();
      if (handover.value("status").toString() == QLatin1String("PENDING") &&
          handover.value("incomingUserId").toString() == userId) {
        return ScriptedResponse::data(handover);
      }
    }
    // Having nothing to take over is a normal state, so it is a success with null and not a 404.
    return ScriptedResponse::data(QJsonValue(QJsonValue::Null));
  });
  backend.on("POST", "/api/v1/drawer-shifts/:id/handover/acknowledge", [state, shop](const RecordedRequest& r) {
    const auto [userId, userName] = callerOf(*shop, r);
    std::lock_guard lock(state->mutex);
    // Here the path holds the handover's id, while for initiating it holds the outgoing shift's
    // id.
    const QString handoverId = QString::fromStdString(r.pathParams.at("id"));
    for (qsizetype i = 0; i < state->handovers.size(); ++i) {
      // This is a copy of the array element; changes to it have no effect until it is put back
      // with replace at the end.
      QJsonObject handover = state->handovers.at(i).toObject();
      if (handover.value("_id").toString() != handoverId) continue;
      // Acknowledged handovers stay in the list, so a repeated request gets this answer instead of
      // "not found" and cannot open a second shift.
      if (handover.value("status").toString() != QLatin1String("PENDING")) {
        return ScriptedResponse::message(400, QStringLiteral("This handover was already acknowledged"));
      }
      if (handover.value("incomingUserId").toString() != userId) {
        return ScriptedResponse::message(403, QStringLiteral("This handover is waiting for another cashier"));
      }
      const QString branch = handover.value("locationId").toString();
      BranchDrawer& d = state->branches[branch];
      // Another shift may have been started in the branch since the handover was made. The
      // handover then stays pending and can be acknowledged once that shift has ended.
      if (!d.openShift.isEmpty()) return ScriptedResponse::message(400, QStringLiteral("A shift is already open"));
      // The float left by the outgoing cashier is both the opening and the suggested balance, so
      // the opening variance is 0 without a new count.
      const double opening = handover.value("floatRetainedInDrawer").toDouble();
      const QString openedAt = demoNowText();
      d.openShift = QJsonObject{{"id", demoNewId()},
                                {"shiftNumber", ++d.shiftCount},
                                {"status", "OPEN"},
                                {"cashierName", userName},
                                {"userId", userId},
                                {"openedAt", openedAt},
                                {"openingBalance", opening},
                                {"suggestedOpeningBalance", opening},
                                {"openingVariance", 0},
                                {"logicalDate", d.businessDay.value("logicalDate")},
                                {"cashDrawerMode", branch == kDemoWorkshop ? "CUSTODY" : "SIMPLE"},
                                {"openingNotes", r.json().toObject().value("notes")}};
      // The status changes after the new shift exists, as the handover also records that shift's
      // id. The three checks above have passed by now, so both changes are made under one lock or
      // neither is.
      handover.insert("status", "ACKNOWLEDGED");
      handover.insert("incomingShiftId", d.openShift.value("id"));
      state->handovers.replace(i, handover);
      return ok(QJsonObject{{"newShiftId", d.openShift.value("id")},
                            {"shiftNumber", d.openShift.value("shiftNumber")},
                            {"openingBalance", opening},
                            {"openedAt", openedAt},
                            {"message", "Shift acknowledged"}});
    }
    return ScriptedResponse::message(404, QStringLiteral("Handover not found"));
  });
}
