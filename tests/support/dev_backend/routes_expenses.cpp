// The demo back end's expenses: 60 seeded over the last 90 days across the
// three branches, every category and payment method ("exp-demo-1" "Tea for
// staff" the one the global search finds; cash from the safe and from the
// till; a card payment from an account without a bank name; one "Fuel" by
// "Mobile Pay", outside the lists). The list pages by 20 under the search,
// category, branch and period (Sri Lanka days); one expense; create (a title
// is required), a partial update and delete into the trash bin, from which a
// restore brings it back; the summary and the analytics of the same window
// (the trend by day, by month for "thisYear" and "all"; categories largest
// first). A petty cash payout of the drawer adds a cash expense from the till.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Keeps live and deleted expenses in two arrays of one shared object, guarded by the store's
// mutex, and computes each reply from them on request. The list, the summary and the analytics use
// the same window test, so they agree on which days and branch count. Instants are stored as UTC
// text and compared as calendar days in this zone. Bodies are merged by one function that also
// keeps the payment fields consistent, and names of accounts and branches are filled in only on
// the way out. Delete and restore move a record between the arrays, linked to the common trash bin
// by hooks in the store.
const QTimeZone& expenseZone() {
  // 19800 seconds are 5 hours 30 minutes ahead of UTC, a fixed offset without daylight saving.
  static const QTimeZone zone = QTimeZone(19800);
  return zone;
}

// The day can differ from the UTC day: at 20:00 UTC it is already 01:30 of the next day here.
QDate expenseToday() { return QDateTime::currentDateTimeUtc().toTimeZone(expenseZone()).date(); }

// The text has a fixed width and is in UTC, so comparing two of them as strings compares their
// times. The sort of the seed depends on that.
QString expenseInstantText(const QDateTime& at) {
  return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// The Sri Lanka day of a stored expense.
QDate expenseDayOf(const QJsonObject& expense) {
  // An instant of 20:00 UTC counts for the following day. A text that can't be parsed gives an
  // invalid QDate.
  const QDateTime at = QDateTime::fromString(expense.value("expenseDate").toString(), Qt::ISODateWithMs);
  return at.isValid() ? at.toTimeZone(expenseZone()).date() : QDate();
}

// A record is in one array at a time, and each move between them happens under the store's mutex.
struct ExpenseData {
  // Only the seed is sorted by date. Later entries and restored ones go to the front, whatever
  // their "expenseDate".
  QJsonArray active;   // newest first
  QJsonArray deleted;  // in the trash bin
};

// Sets neither "cashSource" nor "bankAccountId". The caller adds the one that suits the payment
// method.
QJsonObject demoExpense(const QString& id, const QString& title, const QString& category, double amount,
                        const QDateTime& at, const QString& method, const QString& branch) {
  return QJsonObject{{"_id", id},
                     {"title", title},
                     {"category", category},
                     {"amount", amount},
                     {"expenseDate", expenseInstantText(at)},
                     {"notes", QString()},
                     {"createdBy", "user-demo-owner"},
                     {"businessId", "biz-demo-1"},
                     {"paymentMethod", method},
                     {"locationId", branch},
                     {"createdAt", expenseInstantText(at)}};
}

// Uses arithmetic on the loop counter instead of random numbers, so the same day gives the same
// data. Dates count back from today, which keeps the period filters filled.
void seedExpenses(ExpenseData& d) {
  const QStringList categories = {"Salaries",  "Rent",      "Utilities",   "Marketing", "Equipment",
                                  "Transport", "Inventory", "Maintenance", "Other"};
  const QStringList methods = {"Cash", "Card", "Cheque", "Bank Transfer", "Other"};
  const QStringList titles = {"Staff wages", "Shop rent",     "Water bill",   "Flyers",  "Label printer",
                              "Van hire",    "Packing boxes", "AC servicing", "Cleaning"};
  const QString branches[] = {kDemoMainBranch, kDemoWarehouse, kDemoWorkshop};
  const QDate today = expenseToday();
  std::vector<QJsonObject> seeds;
  // This one has a fixed date, unlike the others, so whether a relative period includes it depends
  // on the day of the run.
  seeds.push_back(demoExpense("exp-demo-1", "Tea for staff", "Other", 850,
                              QDateTime::fromString("2026-12-07T03:00:00.000Z", Qt::ISODateWithMs), "Cash",
                              kDemoMainBranch));
  seeds.back()["cashSource"] = "TILL";
  // One record is already there, so `i` runs from 1 to 59 and seeds[i] is the record made with
  // that `i`.
  for (int i = 1; seeds.size() < 60; ++i) {
    // Stays within 0 to 89, the span of the "90d" period. For i = 30 it is (90 + 4) % 90 = 4 days
    // back.
    const int back = (i * 3 + i / 7) % 90;
    // Times fall between 09:00 and 16:59 local time, well inside the day. For i = 10 it is 11:10.
    const QDateTime at(today.addDays(-back), QTime(9 + i % 8, (i * 7) % 60), expenseZone());
    // Categories and titles both have nine entries and use the same index, so each title goes with
    // its category, such as "Shop rent" with "Rent".
    const QString category = categories.at(i % categories.size());
    // Halving `i` gives neighbours the same method: 2 and 3 are "Card", 4 and 5 "Cheque".
    const QString method = methods.at((i / 2) % methods.size());
    // The amount is a multiple of 500 from 500 to 20000. For i = 1 it is 500 * (1 + 37) = 19000,
    // with the id "exp-seed-01".
    QJsonObject e =
        demoExpense(QStringLiteral("exp-seed-%1").arg(i, 2, 10, QLatin1Char('0')), titles.at(i % titles.size()),
                    category, 500.0 * (1 + (i * 37) % 40), at, method, branches[i % 3]);
    // Of the cash expenses, i = 20 is paid from the safe and i = 1 from the till.
    if (method == QLatin1String("Cash")) e["cashSource"] = i % 4 == 0 ? "SAFE" : "TILL";
    if (method == QLatin1String("Card") || method == QLatin1String("Bank Transfer")) {
      e["bankAccountId"] = i % 3 == 0 ? "bank-sampath-1" : "bank-commercial-1";
    }
    if (i == 5) e["notes"] = "Paid on delivery";
    seeds.push_back(e);
  }
  // A card payment from a petty account the list shows by its account name.
  seeds[2]["paymentMethod"] = "Card";
  seeds[2].remove("cashSource");
  // Stored as an object, not an id, so populatedExpense passes it on unchanged and the store needs
  // no such account. These edits by index must come before the sort, which moves the records.
  seeds[2]["bankAccountId"] = QJsonObject{{"_id", "bank-ops-1"}, {"bankName", ""}, {"accountName", "Ops Float"}};
  // Outside the offered lists.
  seeds[3]["category"] = "Fuel";
  // With a method that is neither cash, card nor bank transfer, the record may keep neither a cash
  // source nor an account, hence the two removals.
  seeds[3]["paymentMethod"] = "Mobile Pay";
  seeds[3].remove("cashSource");
  seeds[3].remove("bankAccountId");
  // Compares the date texts in descending order. Records with the same instant keep the order in
  // which they were made.
  std::stable_sort(seeds.begin(), seeds.end(), [](const QJsonObject& a, const QJsonObject& b) {
    return a.value("expenseDate").toString() > b.value("expenseDate").toString();
  });
  for (const QJsonObject& e : seeds) d.active.append(e);
  // The bin starts with one record, so a restore of "trash-exp-1" works without a delete before
  // it.
  d.deleted = QJsonArray{demoExpense("trash-exp-1", "Electricity bill", "Utilities", 18450,
                                     QDateTime(today.addDays(-12), QTime(10, 0), expenseZone()), "Bank Transfer",
                                     kDemoMainBranch)};
}

// Returns -1 for an unknown id. The index holds only while the array is unchanged, so callers look
// up and use it under the same lock.
int expenseIndex(const QJsonArray& list, const QString& id) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list.at(i).toObject().value("_id").toString() == id) return int(i);
  }
  return -1;
}

// The first and last Sri Lanka day of the request's window; invalid days are
// open ends.
std::pair<QDate, QDate> expenseWindow(const RecordedRequest& r) {
  const QDate today = expenseToday();
  const QString period = r.param("period");
  QDate from;
  // Unless a branch below changes it, the window ends today and leaves out expenses dated later.
  QDate to = today;
  if (period == QLatin1String("today")) {
    from = today;
  } else if (period == QLatin1String("7d")) {
    // Today counts as one of the seven days: on the 10th the window starts on the 4th. The 30 and
    // 90 day periods work alike.
    from = today.addDays(-6);
  } else if (period == QLatin1String("30d")) {
    from = today.addDays(-29);
  } else if (period == QLatin1String("90d")) {
    from = today.addDays(-89);
  } else if (period == QLatin1String("lastMonth")) {
    // Going through the first of the month avoids month lengths and the turn of the year: in
    // January it gives 1 December, and the end is the day before the next first.
    from = QDate(today.year(), today.month(), 1).addMonths(-1);
    to = from.addMonths(1).addDays(-1);
  } else if (period == QLatin1String("thisYear")) {
    from = QDate(today.year(), 1, 1);
  } else if (period == QLatin1String("all") || period == QLatin1String("custom")) {
    // Both ends stay open, so later-dated expenses count too. "custom" gets its limits from the
    // explicit dates below.
    to = QDate();
  } else {
    // A missing or unknown period means the current month up to today.
    from = QDate(today.year(), today.month(), 1);
  }
  const QDate dateFrom = QDate::fromString(r.param("dateFrom"), Qt::ISODate);
  const QDate dateTo = QDate::fromString(r.param("dateTo"), Qt::ISODate);
  // Each explicit date replaces its end on its own, whatever the period: "7d" with only a
  // "dateFrom" still ends today. Absent or unreadable dates are invalid and change nothing.
  if (dateFrom.isValid()) from = dateFrom;
  if (dateTo.isValid()) to = dateTo;
  return {from, to};
}

// Accepts the branch as an id text or as an object with an "_id".
QString expenseBranchOf(const QJsonObject& e) {
  const QJsonValue v = e.value("locationId");
  return v.isObject() ? v.toObject().value("_id").toString() : v.toString();
}

// Both end days are included, and an empty "locationId" means all branches. Category and search
// are left to expenseMatches, so the summary and the analytics don't apply them.
bool expenseInWindow(const QJsonObject& e, const RecordedRequest& r) {
  const auto [from, to] = expenseWindow(r);
  const QDate day = expenseDayOf(e);
  if (from.isValid() && day < from) return false;
  if (to.isValid() && day > to) return false;
  const QString branch = r.param("locationId");
  return branch.isEmpty() || expenseBranchOf(e) == branch;
}

// The category must match exactly, while the search finds any part of the title regardless of
// case.
bool expenseMatches(const QJsonObject& e, const RecordedRequest& r) {
  if (!expenseInWindow(e, r)) return false;
  const QString category = r.param("category");
  if (!category.isEmpty() && e.value("category").toString() != category) return false;
  const QString search = r.param("search").trimmed();
  return search.isEmpty() || e.value("title").toString().contains(search, Qt::CaseInsensitive);
}

// The expense as the list sends it: the paying account and the branch
// populated.
QJsonObject populatedExpense(QJsonObject e, const DemoStore& s) {
  // Works on its own copy of the record, so the stored one keeps its ids. An id not found in the
  // store stays a text. The callers hold the mutex while the store's lists are read.
  const QJsonValue bank = e.value("bankAccountId");
  if (bank.isString()) {
    for (const QJsonValue& v : s.bankAccounts) {
      const QJsonObject a = v.toObject();
      if (a.value("_id").toString() != bank.toString()) continue;
      e["bankAccountId"] = QJsonObject{{"_id", a.value("_id")},
                                       {"bankName", a.value("bankName")},
                                       {"accountName", a.value("accountName")},
                                       {"accountNumber", a.value("accountNumber")}};
    }
  }
  const QJsonValue branch = e.value("locationId");
  if (branch.isString()) {
    for (const QJsonValue& v : s.locations) {
      const QJsonObject l = v.toObject();
      if (l.value("_id").toString() == branch.toString()) {
        e["locationId"] = QJsonObject{{"_id", l.value("_id")}, {"name", l.value("name")}};
      }
    }
  }
  return e;
}

// The stored form of a body's value: ids as texts.
QJsonValue expenseIdValue(const QJsonValue& v) { return v.isObject() ? v.toObject().value("_id") : v; }

// Only the keys listed here can be changed, so a body can't alter "_id", "createdBy" or
// "createdAt". A key that is absent from the body keeps its stored value.
QJsonObject expenseWithBody(QJsonObject e, const QJsonObject& body) {
  for (const char* key : {"title", "category", "amount", "expenseDate", "notes", "paymentMethod", "cashSource",
                          "bankAccountId", "locationId"}) {
    const QString k = QLatin1String(key);
    if (!body.contains(k)) continue;
    // A client may send back the populated object it received, and this cuts it down to the id.
    const QJsonValue v = expenseIdValue(body.value(k));
    // Null or an empty text clears a field, so {"bankAccountId": null} removes the account. Notes
    // are the exception: an empty text is stored, as in a new expense.
    if (v.isNull() || (v.isString() && v.toString().isEmpty() && k != QLatin1String("notes"))) {
      e.remove(k);
    } else {
      e[k] = v;
    }
  }
  // Only cash has a source, only card and bank transfer an account.
  const QString method = e.value("paymentMethod").toString();
  // Tests the merged record, not the body. A patch that only changes "Cash" to "Card" therefore
  // also drops the stored cash source.
  if (method != QLatin1String("Cash")) e.remove("cashSource");
  if (method != QLatin1String("Card") && method != QLatin1String("Bank Transfer")) e.remove("bankAccountId");
  return e;
}

// One pass over the active expenses fills the totals, the categories and the trend, so their sums
// agree.
QJsonObject expenseAnalytics(const QJsonArray& active, const RecordedRequest& r) {
  const QString period = r.param("period");
  const bool byMonth = period == QLatin1String("thisYear") || period == QLatin1String("all");
  double total = 0;
  int count = 0;
  std::map<QString, double> categories;
  // The map keeps the trend in date order. Days or months without an expense get no entry.
  std::map<QDate, double> buckets;
  for (const QJsonValue& v : active) {
    const QJsonObject e = v.toObject();
    if (!expenseInWindow(e, r)) continue;
    const double amount = e.value("amount").toDouble();
    total += amount;
    ++count;
    categories[e.value("category").toString()] += amount;
    QDate day = expenseDayOf(e);
    // Moves each day to the first of its month, so 5 March and 28 March add to one bucket.
    if (byMonth) day = QDate(day.year(), day.month(), 1);
    buckets[day] += amount;
  }
  // The map yields the names in order, and the stable sort keeps that order for categories with
  // equal amounts.
  std::vector<std::pair<QString, double>> sorted(categories.begin(), categories.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  QJsonArray byCategory;
  for (const auto& [name, amount] : sorted) byCategory.append(QJsonObject{{"category", name}, {"amount", amount}});
  QJsonArray trend;
  // A fixed locale keeps month names in English whatever the machine's settings.
  const QLocale english(QLocale::English);
  for (const auto& [day, amount] : buckets) {
    trend.append(QJsonObject{{"label", english.toString(day, byMonth ? QStringLiteral("MMM yyyy") : "dd MMM")},
                             {"amount", amount},
                             {"year", day.year()}});
  }
  // An absent period is reported as "thisMonth", matching the default of expenseWindow.
  return QJsonObject{{"period", period.isEmpty() ? QStringLiteral("thisMonth") : period},
                     {"trendTitle", byMonth ? "Monthly expense trend" : "Daily expense trend"},
                     {"totalExpenses", total},
                     {"transactionCount", count},
                     {"byCategory", byCategory},
                     {"trend", trend}};
}

}  // namespace

void installExpenseRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<ExpenseData>();
  seedExpenses(*data);

  // The key is the "type" that the delete route gives its trash entry. Returns false when the id
  // is not in the bin, and otherwise puts the expense at the front of the list.
  store.restoreFromTrash["expense"] = [s, data](const QString& id) {
    std::scoped_lock lock(s->mutex);
    const int at = expenseIndex(data->deleted, id);
    if (at < 0) return false;
    data->active.prepend(data->deleted.at(at));
    data->deleted.removeAt(at);
    return true;
  };
  // Takes the mutex itself and dates the expense now. An empty category becomes "Other".
  store.recordTillExpense = [s, data](const QString& branch, const QString& title, const QString& category,
                                      double amount) {
    std::scoped_lock lock(s->mutex);
    QJsonObject e = demoExpense(demoNewId(), title, category.isEmpty() ? QStringLiteral("Other") : category, amount,
                                QDateTime::currentDateTimeUtc(), QStringLiteral("Cash"), branch);
    e["cashSource"] = "TILL";
    data->active.prepend(e);
  };

  // The later of two matching routes answers: the literal paths come after ":id".
  backend.on("GET", "/api/v1/expenses/:id", [s, data](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    const int at = expenseIndex(data->active, id);
    if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Expense not found"));
    return ScriptedResponse::data(populatedExpense(data->active.at(at).toObject(), *s));
  });
  backend.on("GET", "/api/v1/expenses", [s, data](const RecordedRequest& r) {
    std::scoped_lock lock(s->mutex);
    // An absent, unreadable or negative page becomes 1, and a limit that is not positive becomes
    // 20.
    const int page = std::max(1, r.param("page").toInt());
    const int limit = r.param("limit").toInt() > 0 ? r.param("limit").toInt() : 20;
    QJsonArray found;
    for (const QJsonValue& v : data->active) {
      if (expenseMatches(v.toObject(), r)) found.append(v);
    }
    QJsonArray docs;
    // Page 2 with a limit of 20 sends matches 20 to 39, and a page past the end sends none.
    // "total" counts the matches on all pages.
    for (int i = (page - 1) * limit; i < found.size() && i < page * limit; ++i) {
      docs.append(populatedExpense(found.at(i).toObject(), *s));
    }
    return ScriptedResponse::data(QJsonObject{{"docs", docs}, {"total", int(found.size())}});
  });
  // Turns the sorted category list into an object keyed by name, which no longer carries the order
  // by amount.
  backend.on("GET", "/api/v1/expenses/summary", [s, data](const RecordedRequest& r) {
    std::scoped_lock lock(s->mutex);
    const QJsonObject a = expenseAnalytics(data->active, r);
    QJsonObject byCategory;
    for (const QJsonValue& v : a.value("byCategory").toArray()) {
      byCategory[v.toObject().value("category").toString()] = v.toObject().value("amount");
    }
    return ScriptedResponse::data(QJsonObject{{"total", a.value("totalExpenses")}, {"byCategory", byCategory}});
  });
  backend.on("GET", "/api/v1/expenses/analytics", [s, data](const RecordedRequest& r) {
    std::scoped_lock lock(s->mutex);
    return ScriptedResponse::data(expenseAnalytics(data->active, r));
  });
  backend.on("POST", "/api/v1/expenses", [s, data](const RecordedRequest& r) {
    const QJsonObject body = r.json().toObject();
    if (body.value("title").toString().trimmed().isEmpty()) {
      return ScriptedResponse::message(400, QStringLiteral("Title is required"));
    }
    std::scoped_lock lock(s->mutex);
    // Defaults come first and the body is merged over them, so a field sent empty removes its
    // default.
    QJsonObject e{{"_id", demoNewId()},
                  {"title", QString()},
                  {"category", "Other"},
                  {"amount", 0},
                  {"expenseDate", demoNowText()},
                  {"notes", QString()},
                  {"createdBy", "user-demo-owner"},
                  {"businessId", "biz-demo-1"},
                  {"paymentMethod", "Cash"},
                  {"createdAt", demoNowText()}};
    e = expenseWithBody(e, body);
    // Filled in after the merge, which covers both a branch that was not sent and one sent empty.
    if (!e.contains("locationId")) e["locationId"] = kDemoMainBranch;
    data->active.prepend(e);
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", populatedExpense(e, *s)}});
  });
  backend.on("PATCH", "/api/v1/expenses/:id", [s, data](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    const QJsonObject body = r.json().toObject();
    // A patch may leave the title out, but it can't blank it.
    if (body.contains("title") && body.value("title").toString().trimmed().isEmpty()) {
      return ScriptedResponse::message(400, QStringLiteral("Title is required"));
    }
    std::scoped_lock lock(s->mutex);
    const int at = expenseIndex(data->active, id);
    if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Expense not found"));
    const QJsonObject e = expenseWithBody(data->active.at(at).toObject(), body);
    data->active.replace(at, e);
    return ScriptedResponse::data(populatedExpense(e, *s));
  });
  backend.on("DELETE", "/api/v1/expenses/:id", [s, data](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    QJsonObject e;
    {
      // The move to the bin is complete before the lock is released, so no request sees the
      // expense in both arrays or in neither.
      std::scoped_lock lock(s->mutex);
      const int at = expenseIndex(data->active, id);
      if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Expense not found"));
      e = data->active.at(at).toObject();
      data->active.removeAt(at);
      data->deleted.append(e);
    }
    // Runs outside the lock, on the copy taken above. The "id" and "type" of the entry are what a
    // restore needs to find the expense in the bin.
    if (s->addToTrash) {
      s->addToTrash(QJsonObject{{"id", id},
                                {"type", "expense"},
                                {"displayTitle", e.value("title").toString()},
                                {"displaySubtitle", e.value("category").toString()},
                                {"deletedAt", demoNowText()}});
    }
    return ScriptedResponse::json(200, QJsonObject{{"success", true}, {"message", "Expense moved to trash"}});
  });
}
