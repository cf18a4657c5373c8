// The demo back end's finance reports. GET "/api/v1/dashboard/pl-overview" works
// the profit and loss of a period out of what the dashboard counts too: the
// seeded days of each selling branch (point-of-sale takings, their cost of goods
// and expenses), the sales the point of sale recorded and the stored invoices and
// quotations. It honours "dateFrom" and "dateTo" (else "period"), "basis"
// ("cash" counts what was received, "accrual" what was billed; any other is
// refused), "customerId", "employeeId" (the creator) and the "x-location-id"
// branch. The trend is always the six months up to the period's end, each with
// its own range. GET "/api/v1/dashboard/financial-report" answers the same
// report as a one-page PDF written by hand in the standard Helvetica font, and
// GET "/api/v1/dashboard/drawer/payment-method-breakdown" what was received in
// the same days per payment method.

#include "features/analytics/domain/analytics_periods.h"

#include "core/utils/currency_utils.h"
#include "demo_store.h"
#include "support/test_backend.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <map>
#include <optional>
#include <type_traits>
#include <variant>

namespace {

// Seconds east of UTC: 5 h 30 min is 5 * 3600 + 1800 = 19800. Sri Lanka keeps no summer time, so
// one fixed offset is enough.
constexpr qint64 kAnalyticsSriLanka = 19800;

// Moves the UTC clock forward and takes its date, so the machine's own time zone plays no part. At
// 20:00 UTC on 31 March this is already 1 April.
QDate analyticsToday() { return QDateTime::currentDateTimeUtc().addSecs(kAnalyticsSriLanka).date(); }

// The Sri Lanka day an instant falls on: "2025-03-31T19:00:00.000Z" is 00:30 on 1 April there.
// Text that does not parse gives an invalid date, which sorts before all valid ones and so falls
// outside any range with a first day.
QDate analyticsDayOf(const QString& instant) {
  const QDateTime t = QDateTime::fromString(instant, Qt::ISODateWithMs);
  return t.isValid() ? t.toUTC().addSecs(kAnalyticsSriLanka).date() : QDate();
}

// The first and the last moment of a Sri Lanka day, as the back end writes instants.
QString analyticsDayStart(const QDate& day) {
  // Midnight is written as if it were UTC and then moved back by the offset: 1 April starts at
  // 18:30 UTC on 31 March.
  return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(-kAnalyticsSriLanka).toString(Qt::ISODateWithMs);
}
QString analyticsDayEnd(const QDate& day) {
  // One millisecond before the next day's start, so neighbouring ranges neither overlap nor leave
  // a gap: 1 April ends at 18:29:59.999 UTC on 1 April.
  return QDateTime(day, QTime(23, 59, 59, 999), Qt::UTC).addSecs(-kAnalyticsSriLanka).toString(Qt::ISODateWithMs);
}

// The figures of a stretch of days.
struct Figures {
  double billed = 0;
  double received = 0;
  // Filled from the seeded days alone; recorded sales and invoices add nothing here, and the same
  // goes for productCost.
  double expenses = 0;
  double productCost = 0;
  double invoiceBilled = 0;
  double invoiceReceived = 0;
  double posBilled = 0;
  double posReceived = 0;
  // Both tax figures come from invoices; point-of-sale takings add none.
  double taxBilled = 0;
  double taxCollected = 0;
  // Inventory and service are weights rather than money reported as such: analyticsReport uses
  // their ratio to split revenue. They are sums of line amounts and need not add up to what was
  // billed.
  double inventory = 0;
  double service = 0;

  // Ledger days and period sums are both built through this, so a field missing here would be lost
  // from the totals without any error.
  void add(const Figures& f) {
    billed += f.billed;
    received += f.received;
    expenses += f.expenses;
    productCost += f.productCost;
    invoiceBilled += f.invoiceBilled;
    invoiceReceived += f.invoiceReceived;
    posBilled += f.posBilled;
    posReceived += f.posReceived;
    taxBilled += f.taxBilled;
    taxCollected += f.taxCollected;
    inventory += f.inventory;
    service += f.service;
  }
};

// Each record lands in exactly one of the four states, so total equals paid + unpaid + partial +
// voided.
struct Counts {
  int total = 0, paid = 0, unpaid = 0, partial = 0, voided = 0;
  // An inactive record counts as void whatever its payment status says. Among active ones,
  // anything other than "paid" or "unpaid" counts as partial, an empty status included.
  void count(const QString& status, bool active) {
    ++total;
    if (!active) {
      ++voided;
    } else if (status == QLatin1String("paid")) {
      ++paid;
    } else if (status == QLatin1String("unpaid")) {
      ++unpaid;
    } else {
      ++partial;
    }
  }
  [[nodiscard]] QJsonObject json() const {
    return QJsonObject{{"total", total}, {"paid", paid}, {"unpaid", unpaid}, {"partial", partial}, {"void", voided}};
  }
};

// One day's figures and the counts of a period, by day.
struct Ledger {
  // Figures are kept per day so that one ledger can answer both the requested period and the six
  // trend months. Voided and inactive records appear in the two count maps but add nothing to
  // days.
  std::map<QDate, Figures> days;
  std::map<QDate, Counts> invoices;
  std::map<QDate, Counts> pos;
};

// What a request narrows the report to. An empty string means that filter is off.
struct Filters {
  QString basis;
  QString location;
  QString customer;
  QString employee;
  QDate from;  // invalid: no bound
  QDate to;
};

// The creator is stored either as a plain id or as an object holding "_id"; both give the id. A
// record without one gives an empty string, which cannot equal a filter that is set.
QString creatorOf(const QJsonObject& record) {
  const QJsonValue v = record.value("createdBy");
  return v.isObject() ? v.toObject().value("_id").toString() : v.toString();
}

// Gathers the figures per day under the location, customer and employee filters. The from and to
// dates are deliberately not applied: the trend needs months outside the period, so analyticsSum
// cuts the range later.
Ledger analyticsLedger(DemoStore& s, const Filters& f) {
  Ledger out;
  // The seeded days carry no customer and no creator: a filter on either leaves them out.
  if (f.customer.isEmpty() && f.employee.isEmpty()) {
    // The seeded figures are those of one branch and get multiplied by this count. With a location
    // filter it is 1 for a selling branch and 0 for a warehouse or an unknown id, which turns the
    // seeded figures to zero.
    int branches = 0;
    {
      // The lock covers just the walk over the locations and is released before the posSales and
      // invoices hooks are called further down.
      std::lock_guard lock(s.mutex);
      for (const QJsonValue& v : s.locations) {
        const QJsonObject l = v.toObject();
        if (l.value("type").toString() == QLatin1String("WAREHOUSE")) continue;
        if (f.location.isEmpty() || l.value("_id").toString() == f.location) ++branches;
      }
    }
    for (const QJsonValue& v : seededSalesDays()) {
      const QJsonObject day = v.toObject();
      Figures d;
      // With one branch, revenue 100000, cogs 60000 and profit 25000, this bills 100000, receives
      // 90000 and has a product cost of 60000.
      d.posBilled = day.value("revenue").toDouble() * branches;
      d.posReceived = std::round(d.posBilled * 0.9);
      d.productCost = day.value("cogs").toDouble() * branches;
      // Expenses are whatever remains after cost and profit, here 100000 - 60000 - 25000 = 15000.
      // On the accrual basis the net of a seeded day therefore comes back to its seeded profit.
      d.expenses = d.posBilled - d.productCost - day.value("profit").toDouble() * branches;
      d.inventory = d.posBilled;
      const QDate date = QDate::fromString(day.value("date").toString(), Qt::ISODate);
      out.days[date].add(d);
      Counts& c = out.pos[date];
      for (int i = 0; i < day.value("transactions").toInt() * branches; ++i) c.count("paid", true);
    }
  }
  // A hook that has not been set counts as having no records. The same guard stands before the
  // invoices and quotations.
  const QJsonArray sales = s.posSales ? s.posSales() : QJsonArray{};
  for (const QJsonValue& v : sales) {
    const QJsonObject sale = v.toObject();
    // A sale without a branch belongs to the main branch, so it still shows when that branch is
    // chosen.
    const QString branch = sale.value("locationId").toString(kDemoMainBranch);
    if (!f.location.isEmpty() && branch != f.location) continue;
    if (!f.customer.isEmpty() && sale.value("customerId").toString() != f.customer) continue;
    if (!f.employee.isEmpty() && creatorOf(sale) != f.employee) continue;
    const QDate date = analyticsDayOf(sale.value("createdAt").toString());
    const bool voided = sale.value("isVoided").toBool();
    const QString status = sale.value("paymentStatus").toString("paid");
    // Counted before the voided check, so a voided sale appears in the counts while its money
    // stays out of the figures.
    out.pos[date].count(status, !voided);
    if (voided) continue;
    Figures d;
    d.posBilled = sale.value("grandTotal").toDouble();
    // A sale carries no part payment here: unpaid means nothing received, any other status the
    // whole total.
    d.posReceived = status == QLatin1String("unpaid") ? 0 : d.posBilled;
    d.inventory = d.posBilled;
    out.days[date].add(d);
  }
  // Invoices name no branch: they are the main branch's.
  const bool invoicesCount = f.location.isEmpty() || f.location == kDemoMainBranch;
  const QJsonArray invoices = invoicesCount && s.invoices ? s.invoices() : QJsonArray{};
  for (const QJsonValue& v : invoices) {
    const QJsonObject inv = v.toObject();
    if (!f.customer.isEmpty() && inv.value("customerId").toString() != f.customer) continue;
    if (!f.employee.isEmpty() && creatorOf(inv) != f.employee) continue;
    // Invoices are placed by issue date; the creation time stands in when there is none.
    const QDate date = analyticsDayOf(inv.value("issueDate").toString(inv.value("createdAt").toString()));
    const bool active = inv.value("isActive").toBool(true);
    out.invoices[date].count(inv.value("paymentStatus").toString(), active);
    if (!active) continue;
    Figures d;
    d.invoiceBilled = inv.value("grandTotal").toDouble();
    d.invoiceReceived = inv.value("paidAmount").toDouble();
    d.taxBilled = inv.value("taxAmount").toDouble();
    // Tax counts as collected in proportion to what was paid. Tax of 1500 on an invoice of 11500
    // with 4600 paid gives 1500 * 4600 / 11500 = 600. The check avoids dividing by zero on an
    // invoice without a total.
    d.taxCollected = d.invoiceBilled > 0 ? d.taxBilled * d.invoiceReceived / d.invoiceBilled : 0;
    for (const QJsonValue& l : inv.value("items").toArray()) {
      const QJsonObject line = l.toObject();
      // A line without a product id is a service, one with an id is inventory.
      const double amount = line.value("quantity").toDouble() * line.value("unitPrice").toDouble();
      (line.value("productId").toString().isEmpty() ? d.service : d.inventory) += amount;
    }
    out.days[date].add(d);
  }
  return out;
}

// Adds up the days from first to last, both included. An invalid bound leaves its side open, and a
// range without any days gives zeros.
template <class T>
T analyticsSum(const std::map<QDate, T>& byDay, const QDate& from, const QDate& to) {
  T out;
  for (const auto& [day, value] : byDay) {
    if ((from.isValid() && day < from) || (to.isValid() && day > to)) continue;
    // The choice must be made at compile time: Counts has no add and Figures has no total, so an
    // ordinary if would not compile for either type.
    if constexpr (std::is_same_v<T, Figures>) {
      out.add(value);
    } else {
      out.total += value.total;
      out.paid += value.paid;
      out.unpaid += value.unpaid;
      out.partial += value.partial;
      out.voided += value.voided;
    }
  }
  return out;
}

// To two decimals, halves away from zero. analyticsReport sums unrounded values and rounds each
// figure as it is written out, so rounding errors do not pile up.
double analyticsRound(double x) { return std::round(x * 100) / 100; }

// The days a request asks for: "dateFrom" and "dateTo" when both are given, else
// the window of its "period" ("thisMonth" when it names none).
void analyticsWindow(const RecordedRequest& r, Filters& f) {
  // One date without the other is ignored and the period decides. A date that does not parse comes
  // out invalid and leaves its side open.
  if (!r.param("dateFrom").isEmpty() && !r.param("dateTo").isEmpty()) {
    f.from = QDate::fromString(r.param("dateFrom"), Qt::ISODate);
    f.to = QDate::fromString(r.param("dateTo"), Qt::ISODate);
    return;
  }
  // A missing or unknown period falls back to this month. The window comes from the shared
  // AnalyticsPeriods code, counted from the Sri Lanka day.
  const QString key = AnalyticsPeriods::keyOfServerPeriod(r.param("period")).value_or(QStringLiteral("this_month"));
  const AnalyticsPeriods::DateWindow w = AnalyticsPeriods::windowOf(key, analyticsToday());
  f.from = QDate::fromString(w.dateFrom, Qt::ISODate);
  f.to = QDate::fromString(w.dateTo, Qt::ISODate);
}

// Stricter than analyticsSum: a record without a valid day is refused even when both sides are
// open.
bool analyticsWithin(const QDate& day, const Filters& f) {
  return day.isValid() && (!f.from.isValid() || day >= f.from) && (!f.to.isValid() || day <= f.to);
}

// What was received in the request's days per payment method: the seeded days'
// takings (two thirds cash, the rest card; they name no creator), the recorded
// sales and the invoices' payments, in the order the methods were first met.
QJsonObject analyticsPaymentMethods(DemoStore& s, const RecordedRequest& r) {
  Filters f;
  f.location = r.header("x-location-id");
  f.employee = r.param("employeeId");
  analyticsWindow(r, f);
  // The map sorts by name, so this list keeps the order in which methods were first met.
  QList<QString> order;
  // Amount received and number of transactions per method.
  std::map<QString, std::pair<double, int>> byMethod;
  // Takes the name by value because an empty one is replaced with "Other". The order must be noted
  // before the map is touched, since indexing creates the entry.
  const auto add = [&](QString method, double amount, int count) {
    if (method.isEmpty()) method = QStringLiteral("Other");
    if (!byMethod.count(method)) order << method;
    byMethod[method].first += amount;
    byMethod[method].second += count;
  };
  if (f.employee.isEmpty()) {
    for (const QJsonValue& v : seededSalesDays()) {
      const QJsonObject day = v.toObject();
      if (!analyticsWithin(QDate::fromString(day.value("date").toString(), Qt::ISODate), f)) continue;
      const double takings = std::round(day.value("revenue").toDouble() * 0.9);
      // Integer division leaves the remainder with cash: 20 sales make 14 cash and 6 card. Revenue
      // of 100000 gives takings of 90000, split into 60000 and 30000.
      const int sales = day.value("transactions").toInt();
      add(QStringLiteral("Cash"), analyticsRound(takings * 2 / 3), sales - sales / 3);
      add(QStringLiteral("Card"), analyticsRound(takings / 3), sales / 3);
    }
  }
  const QJsonArray sales = s.posSales ? s.posSales() : QJsonArray{};
  for (const QJsonValue& v : sales) {
    const QJsonObject sale = v.toObject();
    if (!f.location.isEmpty() && sale.value("locationId").toString(kDemoMainBranch) != f.location) continue;
    if (!f.employee.isEmpty() && creatorOf(sale) != f.employee) continue;
    // The unpaid rule matches analyticsLedger: a voided or unpaid sale has brought in nothing.
    if (sale.value("isVoided").toBool() || sale.value("paymentStatus").toString() == QLatin1String("unpaid")) continue;
    if (!analyticsWithin(analyticsDayOf(sale.value("createdAt").toString()), f)) continue;
    QString method = sale.value("paymentMethod").toString();
    // Names are compared with their case, so a sale stored as "cash" has to become "Cash" to join
    // the seeded entry. The check for an empty name protects the access to its first character.
    if (!method.isEmpty()) method[0] = method.at(0).toUpper();
    add(method, sale.value("grandTotal").toDouble(), 1);
  }
  const QJsonArray invoices = s.invoices ? s.invoices() : QJsonArray{};
  for (const QJsonValue& v : invoices) {
    const QJsonObject inv = v.toObject();
    if (!inv.value("isActive").toBool(true) || inv.value("paidAmount").toDouble() <= 0) continue;
    if (!f.employee.isEmpty() && creatorOf(inv) != f.employee) continue;
    // Payments are placed by the day they were paid, unlike in the ledger, which goes by issue
    // date. An invoice issued in March and paid in April counts in March there and in April here.
    if (!analyticsWithin(analyticsDayOf(inv.value("paidAt").toString(inv.value("createdAt").toString())), f)) continue;
    add(inv.value("paymentMethod").toString(), inv.value("paidAmount").toDouble(), 1);
  }
  QJsonArray out;
  for (const QString& method : order) {
    out.append(QJsonObject{{"method", method},
                           {"totalReceived", analyticsRound(byMethod[method].first)},
                           {"transactionCount", byMethod[method].second}});
  }
  return QJsonObject{{"byMethod", out}};
}

// The report's "data", or a refusal.
std::variant<QJsonObject, ScriptedResponse> analyticsReport(DemoStore& s, const RecordedRequest& r) {
  Filters f;
  // No basis given means accrual; other spellings are refused before any work is done.
  f.basis = r.param("basis").isEmpty() ? QStringLiteral("accrual") : r.param("basis");
  if (f.basis != QLatin1String("accrual") && f.basis != QLatin1String("cash")) {
    // Returned through the variant so that both routes can pass the refusal on unchanged instead
    // of building a report or a PDF.
    return ScriptedResponse::message(400, QStringLiteral("Invalid basis: use accrual or cash"));
  }
  f.location = r.header("x-location-id");
  f.customer = r.param("customerId");
  f.employee = r.param("employeeId");
  const QDate today = analyticsToday();
  analyticsWindow(r, f);
  const bool cash = f.basis == QLatin1String("cash");
  const Ledger ledger = analyticsLedger(s, f);

  // The single place where the basis decides the revenue, used for the period and for each trend
  // month alike.
  const auto revenueOf = [cash](const Figures& x) {
    return cash ? x.invoiceReceived + x.posReceived : x.invoiceBilled + x.posBilled;
  };
  const Figures p = analyticsSum(ledger.days, f.from, f.to);
  const double revenue = revenueOf(p);
  const double received = p.invoiceReceived + p.posReceived;
  // Expenses and product cost are taken off in full on either basis; the basis changes the revenue
  // alone.
  const double net = revenue - p.expenses - p.productCost;
  // The part of revenue that counts as inventory. Lines of 8000 inventory and 2000 service give
  // 0.8, so revenue of 9000 splits into 7200 and 1800. Without any lines the whole counts as
  // inventory.
  const double share = p.inventory + p.service > 0 ? p.inventory / (p.inventory + p.service) : 1;
  // On the cash basis revenue is what was received, so nothing can be outstanding.
  const double outstanding = cash ? 0 : revenue - received;
  const auto sharePart = [share](double v, bool inventory) {
    return analyticsRound(v * (inventory ? share : 1 - share));
  };
  // Keys for refunds, outsourcing, repairs and unsaved items stay at 0 because the ledger gathers
  // no such figures. The margin is a percentage with one decimal, 15000 of 100000 giving 15, and
  // is 0 without positive revenue to avoid the division.
  QJsonObject summary{{"totalRevenue", analyticsRound(revenue)},
                      {"totalReceived", analyticsRound(received)},
                      {"totalOutstanding", analyticsRound(outstanding)},
                      {"totalRefunded", 0},
                      {"totalExpenses", analyticsRound(p.expenses)},
                      {"totalOutsourcedCost", 0},
                      {"totalProductCost", analyticsRound(p.productCost)},
                      {"netProfit", analyticsRound(net)},
                      {"profitMargin", revenue > 0 ? std::round(net / revenue * 1000) / 10 : 0},
                      {"repairRevenue", 0},
                      {"repairReceived", 0},
                      {"repairOutstanding", 0},
                      {"generalRevenue", analyticsRound(cash ? p.invoiceReceived : p.invoiceBilled)},
                      {"posRevenue", analyticsRound(cash ? p.posReceived : p.posBilled)},
                      {"inventoryRevenue", sharePart(revenue, true)},
                      {"inventoryReceived", sharePart(received, true)},
                      {"inventoryOutstanding", sharePart(outstanding, true)},
                      {"serviceRevenue", sharePart(revenue, false)},
                      {"serviceReceived", sharePart(received, false)},
                      {"serviceOutstanding", sharePart(outstanding, false)},
                      {"notSavedItemRevenue", 0},
                      {"notSavedItemReceived", 0},
                      {"notSavedItemOutstanding", 0},
                      {"totalTaxBilled", analyticsRound(p.taxBilled)},
                      {"totalTaxCollected", analyticsRound(p.taxCollected)}};
  // Echoes the period as it was sent, even when the dates or the fallback decided the window.
  QJsonObject data{{"period", r.param("period")}, {"trendTitle", "6-MONTH FINANCIAL TREND"}};
  // Dates are given when both ends are known. The PDF route relies on this: without "startDate" it
  // prints "All Time".
  if (f.from.isValid() && f.to.isValid()) {
    summary.insert("startDate", f.from.toString(Qt::ISODate));
    summary.insert("endDate", f.to.toString(Qt::ISODate));
    data.insert("startDate", f.from.toString(Qt::ISODate));
    data.insert("endDate", f.to.toString(Qt::ISODate));
  }
  data.insert("summary", summary);
  data.insert("invoices", analyticsSum(ledger.invoices, f.from, f.to).json());
  data.insert("pos", analyticsSum(ledger.pos, f.from, f.to).json());
  data.insert("repairs", Counts{}.json());
  // Four named categories and one the back end files without a name.
  QJsonArray categories;
  // The parts add up to 1, so the categories share out all expenses. Each is rounded by itself, so
  // their sum can differ from the total by a cent or so.
  const std::pair<const char*, double> split[] = {
      {"Rent", 0.4}, {"Salaries", 0.3}, {"Utilities", 0.15}, {"Transport", 0.1}, {nullptr, 0.05}};
  for (const auto& [name, part] : split) {
    QJsonObject c{{"amount", analyticsRound(p.expenses * part)}};
    if (name) c.insert("category", name);
    categories.append(c);
  }
  data.insert("expenses", QJsonObject{{"totalAmount", analyticsRound(p.expenses)}, {"byCategory", categories}});
  // Quotations are not part of the ledger, so the customer, employee and date filters are applied
  // again here.
  int quotations = 0, accepted = 0, draft = 0;
  double acceptedValue = 0;
  const QJsonArray quotes = s.quotations ? s.quotations() : QJsonArray{};
  for (const QJsonValue& v : quotes) {
    const QJsonObject q = v.toObject();
    if (!f.customer.isEmpty() && q.value("customerId").toString() != f.customer) continue;
    if (!f.employee.isEmpty() && creatorOf(q) != f.employee) continue;
    const QDate day = analyticsDayOf(q.value("issueDate").toString());
    if ((f.from.isValid() && day < f.from) || (f.to.isValid() && day > f.to)) continue;
    ++quotations;
    const QString status = q.value("status").toString();
    // A converted quotation was accepted first, so it counts as accepted and its value is
    // included.
    if (status == QLatin1String("accepted") || status == QLatin1String("converted")) {
      ++accepted;
      acceptedValue += q.value("grandTotal").toDouble();
    }
    if (status == QLatin1String("draft")) ++draft;
  }
  // The rate is a percentage with one decimal: 1 of 3 gives round(333.3) / 10 = 33.3. The 1000.0
  // forces floating-point division, and no quotations give 0.
  data.insert("quotations",
              QJsonObject{{"total", quotations},
                          {"accepted", accepted},
                          {"draft", draft},
                          {"acceptedValue", analyticsRound(acceptedValue)},
                          {"conversionRate", quotations > 0 ? std::round(accepted * 1000.0 / quotations) / 10 : 0}});
  QJsonArray trend;
  // A period with an open end is taken to run up to today.
  const QDate end = f.to.isValid() ? f.to : today;
  // Starting from the first of the month keeps addMonths from shortening a date such as the 31st.
  const QDate lastMonth(end.year(), end.month(), 1);
  // Counts down so that the oldest month comes first: a period ending on 15 March gives October to
  // March.
  for (int back = 5; back >= 0; --back) {
    const QDate start = lastMonth.addMonths(-back);
    // The last day of the month, so the final month is summed whole even when the period ends in
    // the middle of it.
    const QDate stop = start.addMonths(1).addDays(-1);
    // Uses the same ledger, so the request's customer, employee and branch filters hold for the
    // trend too.
    const Figures m = analyticsSum(ledger.days, start, stop);
    const double monthRevenue = revenueOf(m);
    trend.append(QJsonObject{{"month", QLocale::c().monthName(start.month(), QLocale::ShortFormat)},
                             {"revenue", analyticsRound(monthRevenue)},
                             {"expenses", analyticsRound(m.expenses)},
                             {"receipts", analyticsRound(m.invoiceReceived + m.posReceived)},
                             {"productCost", analyticsRound(m.productCost)},
                             {"outsourceCost", 0},
                             {"profit", analyticsRound(monthRevenue - m.expenses - m.productCost)},
                             {"invoiceRevenue", analyticsRound(cash ? m.invoiceReceived : m.invoiceBilled)},
                             {"posRevenue", analyticsRound(cash ? m.posReceived : m.posBilled)},
                             {"repairRevenue", 0},
                             // The months' ranges are instants, as the back end writes them.
                             {"startDate", analyticsDayStart(start)},
                             {"endDate", analyticsDayEnd(stop)}});
  }
  data.insert("monthlyTrend", trend);
  return data;
}

// A text of a PDF string, its delimiters escaped and anything outside Latin-1 dropped.
QByteArray analyticsPdfText(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    if (c.unicode() > 0xFF) continue;
    // An unescaped parenthesis could end the PDF string early, so "(A)" is written as "\(A\)".
    if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('\\')) out += '\\';
    out += char(c.unicode());
  }
  return out;
}

// One A4 page: the lines from the top, the first two large.
QByteArray analyticsPdf(const QStringList& lines) {
  // The page's drawing commands are built first because the stream object has to state their
  // length.
  QByteArray content = "BT\n";
  // PDF heights count from the bottom of the page, which is 842 points tall. The lines sit at 780,
  // 750 and 720, then every 18 points below. There is no page break, so a long list would run off
  // the bottom.
  double y = 780;
  for (int i = 0; i < lines.size(); ++i) {
    const int size = i == 0 ? 20 : (i == 1 ? 16 : 11);
    // Tm sets an absolute position, so no line depends on where the one before it ended.
    content += "/F1 " + QByteArray::number(size) + " Tf 1 0 0 1 56 " + QByteArray::number(y) + " Tm (" +
               analyticsPdfText(lines.at(i)) + ") Tj\n";
    y -= i < 2 ? 30 : 18;
  }
  content += "ET\n";
  // An object's number is its place in this list plus one, and references such as "3 0 R" rely on
  // that. Reordering or inserting an entry means renumbering them.
  const QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 "
      "R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
  };
  QByteArray pdf = "%PDF-1.4\n";
  QList<qsizetype> offsets;
  for (int i = 0; i < objects.size(); ++i) {
    // The offset is noted before the object is appended, since the cross-reference table must
    // point at its first byte.
    offsets << pdf.size();
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
  }
  const qsizetype xref = pdf.size();
  // One more entry than there are objects, because entry 0 is the head of the free list.
  pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  // Each entry must be exactly 20 bytes long: ten digits for the offset and ten more characters,
  // the space before the line break included.
  for (qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  // A reader starts from the end of the file: startxref gives the byte position of the table, and
  // /Root names the catalogue.
  pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

// The sign goes before the currency, so -1234.5 becomes "-Rs. 1234.50". The C locale gives the
// same text on any machine, without group separators.
QString analyticsMoney(double v) {
  return (v < 0 ? QStringLiteral("-Rs. ") : QStringLiteral("Rs. ")) + QLocale::c().toString(std::fabs(v), 'f', 2);
}

}  // namespace

void installAnalyticsRoutes(TestBackend& backend, DemoStore& store) {
  // The handlers keep this pointer, so the store must outlive the requests.
  DemoStore* s = &store;
  backend.on("GET", "/api/v1/dashboard/drawer/payment-method-breakdown", [s](const RecordedRequest& request) {
    return ScriptedResponse::data(analyticsPaymentMethods(*s, request));
  });
  backend.on("GET", "/api/v1/dashboard/pl-overview", [s](const RecordedRequest& request) {
    auto report = analyticsReport(*s, request);
    if (auto* refused = std::get_if<ScriptedResponse>(&report)) return *refused;
    return ScriptedResponse::data(std::get<QJsonObject>(report));
  });
  backend.on("GET", "/api/v1/dashboard/financial-report", [s](const RecordedRequest& request) {
    // Built by the same function as the overview, so both show the same figures for the same
    // request.
    auto report = analyticsReport(*s, request);
    if (auto* refused = std::get_if<ScriptedResponse>(&report)) return *refused;
    const QJsonObject data = std::get<QJsonObject>(report);
    const QJsonObject summary = data.value("summary").toObject();
    QString business;
    {
      // Taken after analyticsReport has returned, because that function locks the same mutex
      // itself.
      std::lock_guard lock(s->mutex);
      business = s->business.value("businessName").toString();
    }
    const QString period = data.contains("startDate") ? data.value("startDate").toString() + QStringLiteral(" to ") +
                                                            data.value("endDate").toString()
                                                      : QStringLiteral("All Time");
    // The order matters to analyticsPdf, which prints the first two lines large; the empty one
    // leaves a gap. Other basis values were refused above, so anything but "cash" here means
    // accrual.
    const QStringList lines{
        business,
        QStringLiteral("Profit & Loss Statement"),
        QStringLiteral("Basis: ") + (request.param("basis") == QLatin1String("cash") ? QStringLiteral("Cash Basis")
                                                                                     : QStringLiteral("Accrual Basis")),
        QStringLiteral("Period: ") + period,
        QString(),
        QStringLiteral("Total Revenue: ") + analyticsMoney(summary.value("totalRevenue").toDouble()),
        QStringLiteral("Product Cost: ") + analyticsMoney(summary.value("totalProductCost").toDouble()),
        QStringLiteral("Expenses: ") + analyticsMoney(summary.value("totalExpenses").toDouble()),
        QStringLiteral("Net Profit: ") + analyticsMoney(summary.value("netProfit").toDouble()),
    };
    ScriptedResponse reply;
    reply.body = analyticsPdf(lines).toStdString();
    reply.contentType = "application/pdf";
    return reply;
  });
}
