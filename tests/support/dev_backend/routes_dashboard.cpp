// The demo back end's dashboard: GET "/api/v1/dashboard" worked out per
// "locationId" from the seeded sales of each selling branch, the sales the point
// of sale has recorded (today's figures and the recent bills), the drawers' cash
// and the bank accounts. "all" (or no id) sums every branch. With the finance
// hub's filters ("dateFrom", "dateTo", "customerId", "employeeId": the creator)
// the document figures (revenue, received, outstanding, the draft value and the
// invoice and quotation counts) come from the stored invoices and quotations of
// those days, that customer and that creator.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <map>

namespace {

// Seconds in 5 hours 30 minutes, the country's offset from UTC, which has no daylight saving to
// allow for.
constexpr qint64 kSriLanka = 19800;

// The figures of one period.
struct Period {
  // Serves both as one day's figures and as a running sum. All fields start at zero, so
  // days[day].add(p) works for a day not yet in the map.
  double sales = 0;
  double receipts = 0;
  double expenses = 0;
  double productCost = 0;

  void add(const Period& p) {
    sales += p.sales;
    receipts += p.receipts;
    expenses += p.expenses;
    productCost += p.productCost;
  }
  // Based on sales, not receipts, so a sale still unpaid already counts towards the profit.
  [[nodiscard]] double netProfit() const { return sales - expenses - productCost; }
  // The caller names the label's key, so monthly, weekly and daily rows share one shape. Both
  // dates are inclusive and written as plain days without a time.
  [[nodiscard]] QJsonObject json(const char* labelKey, const QString& label, const QDate& start,
                                 const QDate& end) const {
    return QJsonObject{{labelKey, label},
                       {"sales", sales},
                       {"receipts", receipts},
                       {"expenses", expenses},
                       {"productCost", productCost},
                       {"outsourceCost", 0},
                       {"netProfit", netProfit()},
                       {"startDate", start.toString(Qt::ISODate)},
                       {"endDate", end.toString(Qt::ISODate)}};
  }
};

double round1(double x) { return std::round(x * 10) / 10; }

// Shifts the instant and then takes its date: 20:00 UTC on 20 March is 01:30 on 21 March there, so
// the sale belongs to the 21st. Text that does not parse gives a null date, which callers must
// allow for.
QDate sriLankaDay(const QString& instant) {
  const QDateTime t = QDateTime::fromString(instant, Qt::ISODateWithMs);
  return t.isValid() ? t.toUTC().addSecs(kSriLanka).date() : QDate();
}

// Whether a stored document is one the filters ask for, by its Sri Lanka day.
bool dashboardWanted(const QJsonObject& doc, const RecordedRequest& r, const QString& dateKey) {
  // An empty filter lets every document through; the filters that are set must all hold.
  if (!r.param("customerId").isEmpty() && doc.value("customerId").toString() != r.param("customerId")) return false;
  // The creator may be stored as a bare id or as an object holding "_id"; both are brought down to
  // the id before comparing.
  const QJsonValue creator = doc.value("createdBy");
  const QString by = creator.isObject() ? creator.toObject().value("_id").toString() : creator.toString();
  if (!r.param("employeeId").isEmpty() && by != r.param("employeeId")) return false;
  const QDate day = sriLankaDay(doc.value(dateKey).toString());
  const QDate from = QDate::fromString(r.param("dateFrom"), Qt::ISODate);
  const QDate to = QDate::fromString(r.param("dateTo"), Qt::ISODate);
  // Both ends are inclusive, and a missing or unreadable bound leaves that side open. A null day
  // sorts before every real date, so a document without a readable date fails any "dateFrom".
  return (!from.isValid() || day >= from) && (!to.isValid() || day <= to);
}

// The document figures of the filters: metrics replaced, the invoice and
// quotation counts.
void dashboardDocumentFigures(DemoStore& s, const RecordedRequest& r, QJsonObject& metrics, QJsonObject& invoices,
                              QJsonObject& quotations) {
  // Overwrites only four entries of metrics, so the month's and today's figures stay as the caller
  // worked them out; the two count objects are replaced whole. A store without invoices or
  // quotations gives zeros.
  double revenue = 0, received = 0, outstanding = 0, draftValue = 0;
  int total = 0, paid = 0, unpaid = 0, partial = 0, voided = 0;
  for (const QJsonValue& v : s.invoices ? s.invoices() : QJsonArray{}) {
    const QJsonObject inv = v.toObject();
    if (!dashboardWanted(inv, r, QStringLiteral("issueDate"))) continue;
    // Counted before the void test, so the total equals paid, unpaid, partial and void together,
    // while void invoices add no money.
    ++total;
    if (!inv.value("isActive").toBool(true)) {
      ++voided;
      continue;
    }
    revenue += inv.value("grandTotal").toDouble();
    received += inv.value("paidAmount").toDouble();
    outstanding += inv.value("balanceAmount").toDouble();
    // Whatever is neither "paid" nor "unpaid", a missing status included, counts as partial.
    const QString status = inv.value("paymentStatus").toString();
    (status == QLatin1String("paid") ? paid : status == QLatin1String("unpaid") ? unpaid : partial) += 1;
  }
  int quotes = 0, drafts = 0, sent = 0, accepted = 0, rejected = 0;
  for (const QJsonValue& v : s.quotations ? s.quotations() : QJsonArray{}) {
    const QJsonObject q = v.toObject();
    // An inactive quotation is left out altogether, unlike a void invoice, which keeps its place
    // in the total.
    if (!q.value("isActive").toBool(true) || !dashboardWanted(q, r, QStringLiteral("issueDate"))) continue;
    ++quotes;
    const QString status = q.value("status").toString();
    if (status == QLatin1String("draft")) {
      ++drafts;
      draftValue += q.value("grandTotal").toDouble();
    }
    sent += status == QLatin1String("sent") ? 1 : 0;
    // A converted quotation was accepted first, so it counts here and raises the conversion rate.
    accepted += status == QLatin1String("accepted") || status == QLatin1String("converted") ? 1 : 0;
    rejected += status == QLatin1String("rejected") ? 1 : 0;
  }
  metrics.insert("totalRevenue", revenue);
  metrics.insert("totalReceived", received);
  metrics.insert("totalOutstanding", outstanding);
  metrics.insert("totalDraftValue", draftValue);
  invoices = QJsonObject{{"totalCount", total},
                         {"paidCount", paid},
                         {"unpaidCount", unpaid},
                         {"partialCount", partial},
                         {"voidCount", voided}};
  // The rate is the accepted share of all counted quotations in percent: 2 of 3 gives 66.7. The
  // test for zero avoids dividing by nothing.
  quotations =
      QJsonObject{{"totalCount", quotes},      {"draftCount", drafts},
                  {"sentCount", sent},         {"acceptedCount", accepted},
                  {"rejectedCount", rejected}, {"conversionRate", quotes > 0 ? round1(accepted * 100.0 / quotes) : 0}};
}

}  // namespace

// Everything is worked out at request time from the store's hooks, so routes installed later still
// count. A hook that is not set gives zeros or leaves its key out of the reply. The store must
// outlive the handler, which keeps a pointer to it.
void installDashboardRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  backend.on("GET", "/api/v1/dashboard", [s](const RecordedRequest& request) {
    QString location = request.param("locationId");
    if (location.isEmpty()) location = QStringLiteral("all");
    const QDate today = QDateTime::currentDateTimeUtc().addSecs(kSriLanka).date();

    // Seeded days, once per selling branch of the request.
    int sellingBranches = 0;
    {
      // Held only while the branches are read. The hooks called further down, such as
      // customerById, take this mutex themselves, so the lock must be gone by then.
      std::lock_guard lock(s->mutex);
      for (const QJsonValue& v : s->locations) {
        const QJsonObject l = v.toObject();
        if (l.value("type").toString() == QLatin1String("WAREHOUSE")) continue;
        // "all" counts each branch that is not a warehouse, and a branch's own id counts one. A
        // warehouse or unknown id leaves 0, which turns all seeded figures into zeros.
        if (location == QLatin1String("all") || l.value("_id").toString() == location) ++sellingBranches;
      }
    }
    // Ordered by date, which sumOf relies on to walk a range of days.
    std::map<QDate, Period> days;
    for (const QJsonValue& v : seededSalesDays()) {
      const QJsonObject day = v.toObject();
      Period p;
      p.sales = day.value("revenue").toDouble() * sellingBranches;
      p.productCost = day.value("cogs").toDouble() * sellingBranches;
      // Expenses are what is left once cost and profit are taken off. With revenue 1000, cogs 600,
      // profit 150 and two branches, sales are 2000, cost 1200 and expenses 500, so netProfit()
      // comes back to 300, twice the seeded profit.
      p.expenses = p.sales - p.productCost - day.value("profit").toDouble() * sellingBranches;
      // Credit customers settle about a tenth of the takings later.
      p.receipts = std::round(p.sales * 0.9);
      days[QDate::fromString(day.value("date").toString(), Qt::ISODate)].add(p);
    }

    // Recorded sales of the branch (a sale without a branch is the main branch's).
    const QJsonArray recorded = s->posSales ? s->posSales() : QJsonArray{};
    QJsonArray recent;
    double todayRevenue = 0, todayCash = 0, todayCard = 0;
    int todayCount = 0;
    for (const QJsonValue& v : recorded) {
      const QJsonObject sale = v.toObject();
      QString branch = sale.value("locationId").toString();
      if (branch.isEmpty()) branch = kDemoMainBranch;
      if (location != QLatin1String("all") && branch != location) continue;
      // Skipped before anything is added, so a voided sale shows neither in the figures nor among
      // the recent bills.
      if (sale.value("isVoided").toBool()) continue;
      const QDate day = sriLankaDay(sale.value("createdAt").toString());
      const double total = sale.value("grandTotal").toDouble();
      // A sale counts as received in full unless its status is "unpaid".
      const bool paid = sale.value("paymentStatus").toString() != QLatin1String("unpaid");
      Period p;
      p.sales = total;
      p.receipts = paid ? total : 0;
      // A sale without a readable time belongs to no day and is left out of the sums, yet it still
      // goes into the recent bills below.
      if (day.isValid()) days[day].add(p);
      // Turns the order round, so the sale recorded last stands first and the trim after the loop
      // drops the earlier ones.
      recent.prepend(sale);
      if (day == today) {
        todayRevenue += total;
        ++todayCount;
        // An unpaid sale of today is in the revenue and the count but in neither takings figure,
        // so cash and card together can be less than the revenue. Any method other than "cash"
        // goes to card.
        if (!paid) continue;
        (sale.value("paymentMethod").toString() == QLatin1String("cash") ? todayCash : todayCard) += total;
      }
    }
    while (recent.size() > 5) recent.removeLast();

    // Sums the days from "from" to "to", both included. Days without figures are simply not in the
    // map, so an empty range gives zeros.
    const auto sumOf = [&days](const QDate& from, const QDate& to) {
      Period out;
      for (auto it = days.lower_bound(from); it != days.end() && it->first <= to; ++it) out.add(it->second);
      return out;
    };
    const QDate monthStart(today.year(), today.month(), 1);
    // The day before the next month's first, which gets the month's length right: from 1 February
    // 2026 it gives 28 February.
    const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
    const Period month = sumOf(monthStart, today);
    // The whole of last month, while the current one runs only up to today; the growth figures
    // compare these two spans.
    const Period lastMonth = sumOf(monthStart.addMonths(-1), monthStart.addDays(-1));
    // Change in percent: 120 after 90 gives 33.3. With nothing before, it gives 0 rather than
    // dividing by zero.
    const auto growth = [](double now, double before) {
      return before > 0 ? round1((now - before) / before * 100) : 0;
    };
    const double outstanding = month.sales - month.receipts;

    QJsonArray monthly;
    // Six rows, oldest first, ending with the current month.
    for (int back = 5; back >= 0; --back) {
      const QDate start = monthStart.addMonths(-back);
      const QDate end = start.addMonths(1).addDays(-1);
      monthly.append(
          sumOf(start, end).json("month", QLocale::c().monthName(start.month(), QLocale::ShortFormat), start, end));
    }
    QJsonArray weekly;
    // Weeks start on Monday, which Qt numbers 1: on a Wednesday (3) this goes back 2 days, on a
    // Sunday (7) back 6.
    const QDate weekStart = today.addDays(1 - today.dayOfWeek());
    for (int back = 7; back >= 0; --back) {
      const QDate start = weekStart.addDays(-7 * back);
      const QDate end = start.addDays(6);
      // Numbered from the oldest: back = 7 is "Week 1" and the current week is "Week 8".
      weekly.append(sumOf(start, end).json("week", QStringLiteral("Week %1").arg(8 - back), start, end));
    }
    QJsonArray daily;
    for (int back = 6; back >= 0; --back) {
      const QDate day = today.addDays(-back);
      // The C locale keeps the month names English whatever the machine's language.
      const QString label = back == 0   ? QStringLiteral("Today")
                            : back == 1 ? QStringLiteral("Yesterday")
                                        : QLocale::c().toString(day, QStringLiteral("dd MMM"));
      // Daily rows carry their label under the key "week" as well, and start and end on the same
      // day.
      daily.append(sumOf(day, day).json("week", label, day, day));
    }

    // The instant at which the Sri Lankan day begins, in UTC: for 20 March it is 18:30 on 19
    // March.
    const QDateTime dayStart = QDateTime(today, QTime(0, 0), Qt::UTC).addSecs(-kSriLanka);
    const double drawer = s->drawerCash ? s->drawerCash(location) : 0;
    const double vault = s->vaultCash ? s->vaultCash(location) : 0;
    // A null start date sorts before all real ones, so the total revenue takes in every day up to
    // today.
    QJsonObject metrics{{"totalRevenue", sumOf(QDate(), today).sales},
                        {"totalOutstanding", outstanding},
                        {"totalReceived", month.receipts},
                        {"totalDraftValue", 0},
                        {"thisMonthRevenue", month.sales},
                        {"thisMonthReceived", month.receipts},
                        {"thisMonthOutstanding", outstanding},
                        {"thisMonthOutstandingPercent", month.sales > 0 ? round1(outstanding / month.sales * 100) : 0},
                        {"thisMonthExpenses", month.expenses},
                        {"thisMonthProductCost", month.productCost},
                        {"thisMonthOutsourceCost", 0},
                        {"thisMonthNetProfit", month.netProfit()},
                        {"thisMonthProfitMargin", month.sales > 0 ? round1(month.netProfit() / month.sales * 100) : 0},
                        {"salesGrowthPercent", growth(month.sales, lastMonth.sales)},
                        {"collectedGrowthPercent", growth(month.receipts, lastMonth.receipts)},
                        {"todayPosRevenue", todayRevenue},
                        {"todayPosCount", todayCount},
                        {"todayCashCollected", todayCash},
                        {"todayCardCollected", todayCard},
                        {"todayStartDate", dayStart.toString(Qt::ISODateWithMs)},
                        {"thisMonthStartDate", monthStart.toString(Qt::ISODate)},
                        {"thisMonthEndDate", monthEnd.toString(Qt::ISODate)}};
    const QJsonObject cashFlow{{"cashDrawer", drawer},
                               {"cashVault", vault},
                               {"bankBalance", s->bankBalance},
                               {"totalCashPosition", drawer + vault + s->bankBalance},
                               {"startDate", dayStart.toString(Qt::ISODateWithMs)},
                               {"asOfTime", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
    // Repairs always report these zeros; the invoice counts keep them unless a filter is given.
    const QJsonObject zeroCounts{
        {"totalCount", 0}, {"paidCount", 0}, {"unpaidCount", 0}, {"partialCount", 0}, {"voidCount", 0}};
    QJsonObject invoiceCounts = zeroCounts;
    QJsonObject quotationCounts{{"totalCount", 0}, {"conversionRate", 0}};
    bool filtered = false;
    for (const char* key : {"dateFrom", "dateTo", "customerId", "employeeId"})
      filtered |= !request.param(key).isEmpty();
    // One filter that is not empty is enough. The branch plays no part in the document figures, so
    // "locationId" does not narrow them.
    if (filtered) dashboardDocumentFigures(*s, request, metrics, invoiceCounts, quotationCounts);
    QJsonObject reply{{"metrics", metrics},      {"invoices", invoiceCounts},
                      {"repairs", zeroCounts},   {"quotations", quotationCounts},
                      {"monthlySales", monthly}, {"weeklySales", weekly},
                      {"dailySales", daily},     {"recentPosSales", recent},
                      {"cashFlow", cashFlow}};
    // The five latest invoices and quotations, their customers populated.
    const auto latest = [s](const QJsonArray& documents) {
      // Takes the first five as they come, without sorting, so the hooks must list the newest
      // first. An id that finds no customer stays as plain text.
      QJsonArray out;
      for (const QJsonValue& v : documents) {
        if (out.size() >= 5) break;
        QJsonObject d = v.toObject();
        if (d.value("customerId").isString() && s->customerById) {
          const QJsonObject customer = s->customerById(d.value("customerId").toString());
          if (!customer.isEmpty()) d.insert("customerId", customer);
        }
        out.append(d);
      }
      return out;
    };
    // Without its hook a list is missing from the reply rather than empty; the same holds for the
    // three below.
    if (s->invoices) reply.insert("recentInvoices", latest(s->invoices()));
    if (s->quotations) reply.insert("recentQuotations", latest(s->quotations()));
    if (s->upcomingAppointments) reply.insert("upcomingAppointments", s->upcomingAppointments());
    if (s->upcomingBookings) reply.insert("upcomingBookings", s->upcomingBookings());
    return ScriptedResponse::data(reply);
  });
}
