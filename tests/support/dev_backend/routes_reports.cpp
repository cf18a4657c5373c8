// The demo back end's reports centre: a catalogue of the 17 reports the client
// knows and one of a category of its own, each with its permission; a page of
// 50 rows of a report, worked out from the demo's records (the invoices and a
// year and more of point-of-sale sales, the catalogue, the customers, the
// staff, the transfers and the sales days) under "search", "status",
// "dateFrom" and "dateTo", with its summary and, where the client has a screen
// for the record, its "navigation"; the product sales run past the 25,000-row
// limit ("truncated"). The export is a PDF drawn with QPdfWriter, or the Excel
// workbook made at build time. A report whose permission the caller lacks is
// refused with 403.

#include "core/utils/ordered_json.h"
#include "demo_store.h"
#include "support/test_backend.h"

#include <QBuffer>
#include <QDateTime>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Answers three routes of a test back end from one static catalogue: the list of reports, a page
// of one report, and its export as a file. A request's key picks a definition, the caller's grants
// are checked, and then rows are built afresh from the store or from fixed arithmetic, filtered,
// sorted newest first and cut to a limit. Preview and PDF share that path, so both show the same
// rows in the same order; the workbook skips it. Rows are loose JSON objects tied to the catalogue
// only by column keys, so a key renamed in one place must be renamed in the other. Days are Sri
// Lanka days throughout, while generated timestamps are written in UTC.
extern const unsigned char kDemoReportXlsx[];
extern const unsigned long kDemoReportXlsxSize;

namespace {

// Stands in when the preview request gives no limit, or one of zero or less.
constexpr int kRoutesReportsPage = 50;
// Applied after filtering and sorting, so it is the oldest matches that drop out.
constexpr int kRoutesReportsRowLimit = 25000;
// In seconds: added to a UTC instant to read the local date from it, subtracted to turn local
// clock time into UTC.
constexpr qint64 kRoutesReportsOffset = 19800;  // Sri Lanka, UTC+05:30

// The key is the name under which a row object holds the value. The type goes to the client and
// also steers the PDF, where "currency" gets two decimals and other numbers none.
struct RoutesReportsColumn {
  const char* key;
  const char* label;
  const char* type;
};

// The text fields are bare pointers and own nothing, so they have to point at string literals or
// other storage that lasts as long as the catalogue.
struct RoutesReportsDefinition {
  const char* key;
  const char* title;
  const char* category;
  const char* permission;
  const char* description;
  std::vector<RoutesReportsColumn> columns;
};

// Built once, on the first call, and constant from then on, so references and pointers into it
// hold until the program ends. The order of the entries is the order the client receives, and the
// order of the columns is their order from left to right in the PDF.
const std::vector<RoutesReportsDefinition>& routesReportsCatalogue() {
  static const std::vector<RoutesReportsDefinition> catalogue{
      {"sales",
       "Sales",
       "sales",
       "reports_sales",
       "Invoices and point-of-sale bills with what was paid and is due.",
       {{"date", "Date", "date"},
        {"number", "Number", "text"},
        {"customer", "Customer", "text"},
        {"total", "Total", "currency"},
        {"paid", "Paid", "currency"},
        {"due", "Due", "currency"},
        {"status", "Status", "text"}}},
      {"product_sales",
       "Product Sales",
       "sales",
       "reports_sales",
       "Every item sold, with its quantity and value.",
       {{"date", "Date", "date"},
        {"number", "Number", "text"},
        {"product", "Product", "text"},
        {"quantity", "Quantity", "number"},
        {"price", "Unit Price", "currency"},
        {"total", "Total", "currency"}}},
      {"products",
       "Products",
       "inventory",
       "reports_inventory",
       "The catalogue with stock, prices and status.",
       {{"name", "Name", "text"},
        {"sku", "SKU", "text"},
        {"category", "Category", "text"},
        {"stock", "Stock", "number"},
        {"price", "Price", "currency"},
        {"status", "Status", "text"}}},
      {"inventory",
       "Inventory",
       "inventory",
       "reports_inventory",
       "Stock on hand by location and its valuation.",
       {{"product", "Product", "text"},
        {"location", "Location", "text"},
        {"available", "Available", "number"},
        {"reorder", "Reorder Point", "number"},
        {"valuation", "Valuation", "currency"},
        {"status", "Status", "text"}}},
      {"stock_transfers",
       "Stock Transfers",
       "inventory",
       "reports_inventory",
       "Stock moved between branches and warehouses.",
       {{"number", "Number", "text"},
        {"from", "From", "text"},
        {"to", "To", "text"},
        {"items", "Items", "number"},
        {"status", "Status", "text"},
        {"date", "Date", "date"}}},
      {"purchases",
       "Purchases",
       "purchases",
       "reports_purchases",
       "Goods received from suppliers and their cost.",
       {{"date", "Date", "date"},
        {"number", "Number", "text"},
        {"vendor", "Vendor", "text"},
        {"total", "Total", "currency"},
        {"status", "Status", "text"}}},
      {"vendors",
       "Vendors",
       "purchases",
       "reports_purchases",
       "Suppliers with their balances.",
       {{"name", "Name", "text"},
        {"phone", "Phone", "text"},
        {"balance", "Balance", "currency"},
        {"status", "Status", "text"}}},
      {"expenses",
       "Expenses",
       "financial",
       "reports_financial",
       "Recorded business expenses by category.",
       {{"date", "Date", "date"},
        {"title", "Title", "text"},
        {"category", "Category", "text"},
        {"amount", "Amount", "currency"}}},
      {"financial_summary",
       "Financial Summary",
       "financial",
       "reports_financial",
       "Daily sales, purchases, expenses and the net result.",
       {{"date", "Date", "date"},
        {"sales", "Sales", "currency"},
        {"purchases", "Purchases", "currency"},
        {"expenses", "Expenses", "currency"},
        {"net", "Net", "currency"}}},
      {"cash_drawers",
       "Cash Drawers",
       "financial",
       "reports_financial",
       "Closed and open shifts of every drawer.",
       {{"date", "Date", "date"},
        {"shift", "Shift", "text"},
        {"location", "Location", "text"},
        {"cashSales", "Cash Sales", "currency"},
        {"status", "Status", "text"}}},
      {"cheques",
       "Cheques",
       "financial",
       "reports_financial",
       "Received and issued cheques and their state.",
       {{"date", "Date", "date"},
        {"number", "Number", "text"},
        {"party", "Party", "text"},
        {"amount", "Amount", "currency"},
        {"status", "Status", "text"}}},
      {"customers",
       "Customers",
       "operations",
       "reports_operations",
       "The client directory with contact details.",
       {{"name", "Name", "text"},
        {"phone", "Phone", "text"},
        {"email", "Email", "text"},
        {"city", "City", "text"},
        {"status", "Status", "text"}}},
      {"employees",
       "Employees",
       "operations",
       "reports_operations",
       "Staff accounts, roles and home branches.",
       {{"name", "Name", "text"},
        {"designation", "Designation", "text"},
        {"branch", "Branch", "text"},
        {"phone", "Phone", "text"},
        {"status", "Status", "text"}}},
      {"repairs",
       "Repairs",
       "operations",
       "reports_operations",
       "Repair jobs with totals and balances.",
       {{"number", "Number", "text"},
        {"customer", "Customer", "text"},
        {"total", "Total", "currency"},
        {"balance", "Balance", "currency"},
        {"status", "Status", "text"}}},
      {"warranties",
       "Warranties",
       "operations",
       "reports_operations",
       "Warranty claims and their resolution.",
       {{"number", "Number", "text"},
        {"customer", "Customer", "text"},
        {"product", "Product", "text"},
        {"status", "Status", "text"}}},
      {"appointments",
       "Appointments",
       "operations",
       "reports_operations",
       "Scheduled appointments and outcomes.",
       {{"date", "Date", "date"},
        {"title", "Title", "text"},
        {"customer", "Customer", "text"},
        {"status", "Status", "text"}}},
      {"bookings",
       "Bookings",
       "operations",
       "reports_operations",
       "Reservations and hotel stays.",
       {{"start", "Start", "date"},
        {"title", "Title", "text"},
        {"customer", "Customer", "text"},
        {"status", "Status", "text"}}},
      {"sms_campaigns",
       "SMS Campaign Reach",
       "marketingTools",
       "reports_operations",
       "Messages sent to clients by campaign and their delivery.",
       {{"date", "Date", "date"},
        {"campaign", "Campaign", "text"},
        {"sent", "Sent", "number"},
        {"delivered", "Delivered", "number"},
        {"status", "Status", "text"}}},
  };
  return catalogue;
}

// The match is exact, case included: "sales" is found, "Sales" is not. The result points into the
// static catalogue and must not be deleted; for an unknown key it is null, which the preview and
// export handlers turn into a 404.
const RoutesReportsDefinition* routesReportsFind(const QString& key) {
  for (const RoutesReportsDefinition& d : routesReportsCatalogue()) {
    if (key == QLatin1String(d.key)) return &d;
  }
  return nullptr;
}

// The columns go into an array because a JSON object in Qt sorts its keys, which would lose their
// order. The members of the definition itself do come out sorted by key.
QJsonObject routesReportsDefinitionJson(const RoutesReportsDefinition& d) {
  QJsonArray columns;
  for (const RoutesReportsColumn& c : d.columns) {
    columns.append(QJsonObject{{"key", c.key}, {"label", c.label}, {"type", c.type}});
  }
  return QJsonObject{{"key", d.key},
                     {"title", d.title},
                     {"category", d.category},
                     {"permission", d.permission},
                     {"description", d.description},
                     {"columns", columns}};
}

// The caller may open reports of that permission: the demo owner (no record),
// an owner, or an account holding both "reports" and the key.
bool routesReportsAllowed(const DemoStore& store, const RecordedRequest& request, const QString& permission) {
  // With no caller hook in the store the user is an empty object, which the next line treats as
  // the demo owner, so a backend without sign-in opens every report.
  const QJsonObject user = store.caller ? store.caller(request) : QJsonObject();
  if (user.isEmpty() || user.value("role").toString() == QLatin1String("owner")) return true;
  const QJsonObject permissions = user.value("permissions").toObject();
  // A permission that is absent, or is not a JSON boolean, reads as false.
  const auto granted = [&](const QString& key) { return permissions.value(key).toBool(); };
  // Either "reports" or "reports_view" opens the centre, and the report's own permission is needed
  // on top. An account with "reports_view" and "reports_sales" gets the sales report; one with
  // "reports_sales" alone does not.
  return (granted("reports") || granted("reports_view")) && granted(permission);
}

// The store keeps a function for each kind of record, and it is called anew each time, so rows
// follow the store's present state. An unknown kind or an empty function gives an empty array, and
// the report simply has no rows from it.
QJsonArray routesReportsRecords(const DemoStore& store, const char* kind) {
  const auto it = store.records.find(QString::fromLatin1(kind));
  return it == store.records.end() || !it->second ? QJsonArray() : it->second();
}

// Takes minutes after local midnight and gives the UTC timestamp. For 09:00 that is 540 minutes,
// 32400 - 19800 = 12600 seconds, so 03:30 UTC on the same date. Anything before 05:30 local lands
// on the previous UTC date, which is why rows are filtered through routesReportsDay and not by the
// first ten characters of the text.
QString routesReportsAt(const QDate& day, int minutes) {
  return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(minutes * 60 - kRoutesReportsOffset).toString(Qt::ISODateWithMs);
}

// Shifting the clock before taking the date makes the day turn at local midnight: at 19:00 UTC it
// is already 00:30 of the next day. It does not depend on the time zone of the machine running the
// tests.
QDate routesReportsToday() { return QDateTime::currentDateTimeUtc().addSecs(kRoutesReportsOffset).date(); }

// Sales: the stored invoices (they open their record) and 400 days of bills.
QList<QJsonObject> routesReportsSales(const DemoStore& store) {
  // An invoice may carry its customer as a whole object or as a bare id; this table resolves the
  // bare ids without searching the customers again for each invoice.
  QHash<QString, QString> names;
  for (const QJsonValue& c : routesReportsRecords(store, "customers")) {
    names.insert(c.toObject().value("_id").toString(), c.toObject().value("customerName").toString());
  }
  QList<QJsonObject> rows;
  for (const QJsonValue& v : routesReportsRecords(store, "invoices")) {
    const QJsonObject inv = v.toObject();
    // An id that is missing or unknown gives the walk-in name, so the column is filled for sales
    // without a customer.
    const QJsonValue customer = inv.value("customerId");
    const QString name = customer.isObject() ? customer.toObject().value("customerName").toString()
                                             : names.value(customer.toString(), QStringLiteral("Walk-in Customer"));
    // The creation time stands in when there is no issue date, which keeps the invoice within
    // reach of the date filter and the sort. Only these rows carry "navigation"; the generated
    // bills below have no record to open.
    rows.append(QJsonObject{{"date", inv.value("issueDate").toString(inv.value("createdAt").toString())},
                            {"number", inv.value("invoiceNumber")},
                            {"customer", name},
                            {"total", inv.value("grandTotal")},
                            {"paid", inv.value("paidAmount")},
                            {"due", inv.value("balanceAmount")},
                            {"status", inv.value("paymentStatus")},
                            {"navigation", QJsonObject{{"entity", "invoice"}, {"id", inv.value("_id")}}}});
  }
  const QStringList customers{"Walk-in Customer",   "Nimal Perera",  "Kumari Silva", "Sunil Fernando",
                              "Dilani Jayawardena", "Ruwan Bandara", "Chamari Dias", "Kasun Wickramasinghe"};
  const QDate today = routesReportsToday();
  // Everything below is worked out from the day and bill numbers, with nothing random, so two
  // requests on the same day give the same bills.
  for (int back = 0; back < 400; ++back) {
    const QDate day = today.addDays(-back);
    // Gives 3 to 6 bills a day, repeating as 3, 6, 5, 4, which makes 1800 bills over the 400 days.
    const int count = 3 + (back * 7) % 4;
    for (int k = 0; k < count; ++k) {
      // Totals run from 500 to 5375 in steps of 125. For back = 1 and k = 2, (37 + 226) % 40 is
      // 23, so the total is 500 + 2875 = 3375.
      const double total = 500 + ((back * 37 + k * 113) % 40) * 125;
      // Of the five kinds, 0 to 2 are paid in full, 3 is paid 40 percent and 4 not at all. The
      // bill with back = 1 and k = 2 is kind 3: of 3375 it has 1350 paid and 2025 due. Status
      // below is chosen from the same kind, so it agrees with the amounts.
      const int kind = (back + k) % 5;
      const double paid = kind <= 2 ? total : (kind == 3 ? std::round(total * 0.4) : 0);
      // Bills start at 09:00 and follow every 95 minutes, the sixth at 16:55, so all stay within
      // the local day that their number spells out.
      rows.append(QJsonObject{{"date", routesReportsAt(day, 9 * 60 + k * 95)},
                              {"number", QStringLiteral("POS-%1-%2").arg(day.toString("yyMMdd")).arg(k + 1)},
                              {"customer", customers.at((back + 3 * k) % customers.size())},
                              {"total", total},
                              {"paid", paid},
                              {"due", total - paid},
                              {"status", kind <= 2 ? "paid" : (kind == 3 ? "partial" : "unpaid")}});
    }
  }
  return rows;
}

// Deliberately makes more rows than the limit keeps, so that an unfiltered request comes back
// truncated. The 26000 rows are 65 a day over 400 days, from today backwards, and need nothing
// from the store.
QList<QJsonObject> routesReportsProductSales() {
  static const QStringList products{"Ceylon Tea 400g", "Red Lentils 1kg", "Basmati Rice 5kg", "Milk Powder 400g",
                                    "Coconut Oil 1L",  "Sugar 1kg",       "Flour 1kg",        "Spice Box",
                                    "Kitchen Scale",   "Gift Hamper"};
  const QDate today = routesReportsToday();
  QList<QJsonObject> rows;
  rows.reserve(26000);
  for (int i = 0; i < 26000; ++i) {
    const int quantity = 1 + i % 4;
    // Prices run from 250 to 1200 in steps of 50. For i = 7, 217 % 20 is 17, so the price is 1100;
    // the quantity is 4 and the total 4400.
    const double price = 250 + (i * 31 % 20) * 50;
    // The day steps back after each 65 rows, while the time within a day moves forward from 08:00
    // to 17:36 in steps of nine minutes. Numbers count down, five digits with leading zeros, from
    // PS-26000 to PS-00001. After the newest-first sort the top row is therefore today's last
    // sale, i = 64, numbered PS-25936.
    rows.append(QJsonObject{{"date", routesReportsAt(today.addDays(-(i / 65)), 8 * 60 + (i % 65) * 9)},
                            {"number", QStringLiteral("PS-%1").arg(26000 - i, 5, 10, QChar('0'))},
                            {"product", products.at(i % products.size())},
                            {"quantity", quantity},
                            {"price", price},
                            {"total", price * quantity}});
  }
  return rows;
}

// Builds all rows of one report, neither filtered nor sorted; routesReportsResult does both. The
// keys set here have to match the column keys of the catalogue, since a column without a value
// prints blank in the PDF. A key that has no branch gives an empty list, not an error.
QList<QJsonObject> routesReportsRowsOf(const DemoStore& store, const QString& key) {
  QList<QJsonObject> rows;
  if (key == QLatin1String("sales")) return routesReportsSales(store);
  if (key == QLatin1String("product_sales")) return routesReportsProductSales();
  if (key == QLatin1String("products") || key == QLatin1String("inventory")) {
    for (const QJsonValue& v : routesReportsRecords(store, "products")) {
      const QJsonObject p = v.toObject();
      // Missing or non-numeric stock and reorder figures read as 0.
      const double stock = p.value("stockLevel").toDouble();
      const double reorder = p.value("reorderPoint").toDouble();
      if (key == QLatin1String("products")) {
        // The category may be an object with a name or already the plain value, and both end up as
        // what is shown. A product without "isActive" counts as active.
        rows.append(
            QJsonObject{{"name", p.value("name")},
                        {"sku", p.value("sku")},
                        {"category", p.value("category").isObject() ? p.value("category").toObject().value("name")
                                                                    : p.value("category")},
                        {"stock", stock},
                        {"price", p.value("price")},
                        {"status", p.value("isActive").toBool(true) ? "active" : "inactive"}});
      } else {
        // Stock at or below zero is tested first, because it would also pass the reorder test.
        // With a reorder point of 5, a stock of 0 is out of stock, 5 is low and 6 is in stock.
        rows.append(
            QJsonObject{{"product", p.value("name")},
                        {"location", "Main Branch"},
                        {"available", stock},
                        {"reorder", reorder},
                        {"valuation", stock * p.value("averageCost").toDouble()},
                        {"status", stock <= 0 ? "out_of_stock" : (stock <= reorder ? "low_stock" : "in_stock")}});
      }
    }
  } else if (key == QLatin1String("stock_transfers")) {
    for (const QJsonValue& v : routesReportsRecords(store, "transfers")) {
      const QJsonObject t = v.toObject();
      const QJsonValue from = t.value("fromLocationId");
      const QJsonValue to = t.value("toLocationId");
      // The report speaks of goods on the road and of receipts short of what left.
      QString status = t.value("status").toString();
      // The status filter runs on the finished rows, so it has to use the words set here:
      // "IN_TRANSIT" finds dispatched transfers, "DISPATCHED" finds none.
      if (status == QLatin1String("DISPATCHED")) status = QStringLiteral("IN_TRANSIT");
      if (status == QLatin1String("PARTIALLY_RECEIVED")) status = QStringLiteral("DISCREPANCY");
      // "items" is the number of lines on the transfer, not the quantity moved. The locations may
      // be objects or plain values, like a product's category.
      rows.append(QJsonObject{{"number", t.value("transferNumber")},
                              {"from", from.isObject() ? from.toObject().value("name") : from},
                              {"to", to.isObject() ? to.toObject().value("name") : to},
                              {"items", t.value("items").toArray().size()},
                              {"status", status},
                              {"date", t.value("createdAt")},
                              {"navigation", QJsonObject{{"entity", "stock_transfer"}, {"id", t.value("_id")}}}});
    }
  } else if (key == QLatin1String("financial_summary")) {
    for (const QJsonValue& v : seededSalesDays()) {
      const QJsonObject d = v.toObject();
      // The cost of goods sold fills the purchases column, and expenses are what remains between
      // it and the profit, so that sales less purchases less expenses equals net. Revenue 1000,
      // cost 600 and profit 250 give expenses of 150.
      const double revenue = d.value("revenue").toDouble();
      const double cogs = d.value("cogs").toDouble();
      const double profit = d.value("profit").toDouble();
      rows.prepend(QJsonObject{{"date", d.value("date")},
                               {"sales", revenue},
                               {"purchases", cogs},
                               {"expenses", revenue - cogs - profit},
                               {"net", profit}});
    }
  } else if (key == QLatin1String("customers")) {
    for (const QJsonValue& v : routesReportsRecords(store, "customers")) {
      const QJsonObject c = v.toObject();
      // The city column takes the record's address text. The status is fixed, so filtering by
      // "active" keeps every customer and another status keeps none.
      rows.append(QJsonObject{{"name", c.value("customerName")},
                              {"phone", c.value("phone")},
                              {"email", c.value("email")},
                              {"city", c.value("address")},
                              {"status", "active"},
                              {"navigation", QJsonObject{{"entity", "customer"}, {"id", c.value("_id")}}}});
    }
  } else if (key == QLatin1String("employees")) {
    // Names the home branch of employees who carry only a branch id. An id without a location
    // leaves the column blank.
    QHash<QString, QString> branches;
    for (const QJsonValue& l : store.locations) {
      branches.insert(l.toObject().value("_id").toString(), l.toObject().value("name").toString());
    }
    for (const QJsonValue& v : routesReportsRecords(store, "employees")) {
      const QJsonObject e = v.toObject();
      const QJsonValue home = e.value("branchId");
      const QString branch =
          home.isObject() ? home.toObject().value("name").toString() : branches.value(home.toString());
      rows.append(QJsonObject{{"name", e.value("fullName")},
                              {"designation", e.value("designation")},
                              {"branch", branch},
                              {"phone", e.value("phone")},
                              {"status", e.value("status")}});
    }
  } else if (key == QLatin1String("sms_campaigns")) {
    const QDate today = routesReportsToday();
    const QStringList campaigns{"Avurudu Offers", "Repair Reminders", "Loyalty Points", "New Arrivals"};
    // One campaign a week, going back from today at 10:00 local. Sent falls 120, 105, 90, 75,
    // delivered stays 8 below it, and only the newest is still running.
    for (int i = 0; i < campaigns.size(); ++i) {
      rows.append(QJsonObject{{"date", routesReportsAt(today.addDays(-7 * i), 10 * 60)},
                              {"campaign", campaigns.at(i)},
                              {"sent", 120 - 15 * i},
                              {"delivered", 112 - 15 * i},
                              {"status", i == 0 ? "running" : "completed"}});
    }
  }
  return rows;
}

// The Sri Lanka date of a row's date text.
QDate routesReportsDay(const QString& text) {
  // A text of ten characters is already a local date and must not be shifted. Longer texts are
  // instants: 20:00 UTC on 1 May is 01:30 on 2 May here. Text that can't be read gives an invalid
  // date, which the date filter rejects.
  if (text.size() == 10) return QDate::fromString(text, "yyyy-MM-dd");
  QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!t.isValid()) return {};
  return t.toUTC().addSecs(kRoutesReportsOffset).date();
}

// A row must pass every filter that is set; a filter that is missing or empty lets all rows
// through, so an empty filter object keeps the whole report.
bool routesReportsMatches(const QJsonObject& row, const QJsonObject& filters) {
  const QString search = filters.value("search").toString().trimmed();
  if (!search.isEmpty()) {
    bool found = false;
    // One matching value is enough, and the loop stops there. The link to the record is passed
    // over, as it is not something the user sees in the table.
    for (auto it = row.begin(); it != row.end() && !found; ++it) {
      if (it.key() == QLatin1String("navigation")) continue;
      const QJsonValue v = it.value();
      // Numbers are searched as plain digits, without currency or thousands separators: 3375 is
      // found by "337" but not by "3,375". Values that are neither text nor number can't match.
      const QString text =
          v.isString() ? v.toString() : (v.isDouble() ? QString::number(v.toDouble(), 'g', 12) : QString());
      found = text.contains(search, Qt::CaseInsensitive);
    }
    if (!found) return false;
  }
  const QString status = filters.value("status").toString();
  // The whole status must agree, apart from case. A report without a status column, such as
  // product sales, has no match for any status.
  if (!status.isEmpty() && row.value("status").toString().compare(status, Qt::CaseInsensitive) != 0) return false;
  const QString from = filters.value("dateFrom").toString();
  const QString to = filters.value("dateTo").toString();
  if (!from.isEmpty() || !to.isEmpty()) {
    // "start" takes the place of the date where a row has no "date", as in the columns of the
    // bookings report.
    const QString dated = row.contains("date") ? row.value("date").toString() : row.value("start").toString();
    const QDate day = routesReportsDay(dated);
    // Once either bound is set, a row without a readable date drops out, so a date range empties
    // reports such as customers or products. Both bounds are inclusive: from and to on the same
    // day keep that day's rows.
    if (!day.isValid()) return false;
    if (!from.isEmpty() && day < QDate::fromString(from, "yyyy-MM-dd")) return false;
    if (!to.isEmpty() && day > QDate::fromString(to, "yyyy-MM-dd")) return false;
  }
  return true;
}

// The rows kept after filtering, sorting and the cut. The total counts these kept rows, not all
// that matched; only the flag tells that there were more.
struct RoutesReportsResult {
  QList<QJsonObject> rows;
  int total = 0;
  bool truncated = false;
};

// A row's place in time, newest first: its date as an instant (a bare date at
// the start of its Sri Lanka day); 0 for a row without one.
qint64 routesReportsWhen(const QJsonObject& row) {
  const QString text = row.contains("date") ? row.value("date").toString() : row.value("start").toString();
  if (text.size() == 10) {
    const QDate day = QDate::fromString(text, "yyyy-MM-dd");
    // A bare 2 May becomes 18:30 UTC on 1 May. A bill of 09:00 on 2 May is 03:30 UTC on that date,
    // so it sorts as newer than the bare date of its own day.
    return day.isValid() ? QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(-kRoutesReportsOffset).toMSecsSinceEpoch() : 0;
  }
  const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
  return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

// The order of the steps matters: filtering comes before the cut so that a search reaches all
// rows, and sorting comes before it so that the newest are kept.
RoutesReportsResult routesReportsResult(const DemoStore& store, const QString& key, const QJsonObject& filters) {
  std::vector<std::pair<qint64, QJsonObject>> found;
  for (QJsonObject& row : routesReportsRowsOf(store, key)) {
    // The time is worked out once per row and stored beside it, so the sort needn't parse dates at
    // each comparison. The row is moved only inside emplace_back, after its time has been read.
    if (routesReportsMatches(row, filters)) found.emplace_back(routesReportsWhen(row), std::move(row));
  }
  // Rows without a date all have time 0; the stable sort leaves them in the order they were built,
  // so paging doesn't shuffle customers or products between requests.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  RoutesReportsResult result;
  // Has to be taken from the full count before the cut. Unfiltered product sales find 26000 rows,
  // keep 25000 and set the flag; exactly 25000 matches would not set it.
  result.truncated = found.size() > std::size_t(kRoutesReportsRowLimit);
  const std::size_t kept = std::min(found.size(), std::size_t(kRoutesReportsRowLimit));
  result.rows.reserve(qsizetype(kept));
  for (std::size_t i = 0; i < kept; ++i) result.rows.append(std::move(found[i].second));
  result.total = int(result.rows.size());
  return result;
}

// The summary's figures, in their order.
OrderedJson routesReportsSummary(const QString& key, const QList<QJsonObject>& rows) {
  OrderedJson summary = OrderedJson::object();
  // Adds one column over all rows given and rounds to two decimals, which removes the tail that
  // binary fractions leave. A row without the column adds 0.
  const auto sum = [&rows](const char* column) {
    double total = 0;
    for (const QJsonObject& r : rows) total += r.value(column).toDouble();
    return std::round(total * 100) / 100;
  };
  if (key == QLatin1String("sales")) {
    summary.insert("totalSales", sum("total"));
    summary.insert("paidAmount", sum("paid"));
    summary.insert("outstanding", sum("due"));
    summary.insert("documents", int(rows.size()));
    // Guards the division for a filter that matches nothing, where 0 / 0 would be no valid JSON
    // number. Three sales of 1000 in all average 333.33.
    summary.insert("averageSale", rows.isEmpty() ? 0.0 : std::round(sum("total") / rows.size() * 100) / 100);
  } else if (key == QLatin1String("product_sales")) {
    summary.insert("itemsSold", sum("quantity"));
    summary.insert("totalValue", sum("total"));
  } else if (key == QLatin1String("financial_summary")) {
    summary.insert("totalSales", sum("sales"));
    summary.insert("totalExpenses", sum("expenses"));
    summary.insert("netProfit", sum("net"));
  } else if (key == QLatin1String("inventory")) {
    summary.insert("stockValue", sum("valuation"));
    summary.insert("lines", int(rows.size()));
  } else if (!rows.isEmpty()) {
    // The remaining reports get a bare count, and with no rows an empty summary. The branches
    // above keep their figures at zero instead.
    summary.insert("records", int(rows.size()));
  }
  return summary;
}

// Puts the data in the success envelope and serialises it directly. A detour through QJsonObject
// would sort the keys and lose the order of the summary's figures.
ScriptedResponse routesReportsOrdered(const OrderedJson& data) {
  OrderedJson body = OrderedJson::object();
  body.insert("success", true);
  body.insert("data", data);
  ScriptedResponse r;
  r.body = body.toJson().toStdString();
  return r;
}

// A landscape A4 of the title, the filters and the rows (the first 500).
QByteArray routesReportsPdf(const RoutesReportsDefinition& report, const QJsonObject& filters,
                            const RoutesReportsResult& result) {
  // Declared before the writer and the painter, which draw into it, so it is destroyed after them.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageOrientation(QPageLayout::Landscape);
  // The same 96 as in paintRectPixels below. The painter's units are then the pixels of the page
  // rectangle, and the fixed offsets and row heights fit; change both together. Size, orientation
  // and resolution are set before the painter opens the first page.
  pdf.setResolution(96);
  pdf.setTitle(QString::fromLatin1(report.title));
  pdf.setCreator(QStringLiteral("Demo Shop"));
  QPainter p(&pdf);
  const QRect page = pdf.pageLayout().paintRectPixels(96);
  QFont heading = p.font();
  heading.setPixelSize(20);
  heading.setBold(true);
  QFont body = p.font();
  body.setPixelSize(11);
  int y = 0;
  // Draws the title, the filter line and the column heads, and puts y back to the first row. A new
  // page starts blank, so this must follow each newPage. Fonts and y are captured by reference,
  // and it leaves the body font set for the rows.
  const auto startPage = [&] {
    p.setFont(heading);
    p.drawText(QRect(0, 0, page.width(), 28), Qt::AlignLeft, QStringLiteral("Demo Shop · ") + report.title);
    p.setFont(body);
    QStringList shown;
    for (auto it = filters.begin(); it != filters.end(); ++it) shown << it.key() + ": " + it.value().toString();
    p.drawText(
        QRect(0, 30, page.width(), 16), Qt::AlignLeft,
        QStringLiteral("%1 records · filters: %2").arg(result.total).arg(shown.isEmpty() ? "none" : shown.join(", ")));
    // Whole pixels, so a few may stay unused at the right: a width of 1000 over 7 columns gives
    // 142 each and leaves 6. A definition needs at least one column, or this divides by zero.
    const int columnWidth = page.width() / int(report.columns.size());
    p.setFont(heading);
    QFont bold = body;
    bold.setBold(true);
    p.setFont(bold);
    for (size_t c = 0; c < report.columns.size(); ++c) {
      p.drawText(QRect(int(c) * columnWidth, 56, columnWidth - 6, 16), Qt::AlignLeft, report.columns[c].label);
    }
    p.setFont(body);
    // Just under the column heads, which take up 56 to 72.
    y = 76;
  };
  startPage();
  const int columnWidth = page.width() / int(report.columns.size());
  // Caps the length of the document; the line after the loop tells how many rows were left out.
  const int shown = std::min<int>(500, int(result.rows.size()));
  for (int r = 0; r < shown; ++r) {
    // Tested before drawing, so no row is cut by the lower edge. With a height of 700, rows start
    // at 76 and the 39th, at 684, just fits; the next opens a new page.
    if (y + 16 > page.height()) {
      pdf.newPage();
      startPage();
    }
    const QJsonObject& row = result.rows.at(r);
    for (size_t c = 0; c < report.columns.size(); ++c) {
      const QJsonValue v = row.value(report.columns[c].key);
      // An amount of 1350 prints as 1350.00 and a quantity of 4 as 4. The type is wrapped in
      // std::string so that its characters are compared, not two pointers.
      const QString text =
          v.isDouble() ? QString::number(v.toDouble(), 'f', std::string(report.columns[c].type) == "currency" ? 2 : 0)
                       : v.toString();
      // Text too long for its column is shortened with an ellipsis, and the 6 pixels held back
      // keep neighbouring columns apart.
      p.drawText(QRect(int(c) * columnWidth, y, columnWidth - 6, 16), Qt::AlignLeft | Qt::AlignVCenter,
                 p.fontMetrics().elidedText(text, Qt::ElideRight, columnWidth - 6));
    }
    y += 16;
  }
  if (shown < result.total) {
    // Counts against the kept rows: unfiltered product sales print 500 and report 24500 more.
    p.drawText(QRect(0, y + 8, page.width(), 16), Qt::AlignLeft,
               QStringLiteral("… and %1 more records").arg(result.total - shown));
  }
  // Ending the painter completes the PDF; the buffer read before this would lack the end of the
  // document.
  p.end();
  return buffer.data();
}

}  // namespace

// The preview and export handlers hold a pointer to the store, so it must outlive the backend's
// use of them. They read it at each request, and changes to the records show in the next report.
void installReportRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  // The full list goes to each caller, with the permission of each report in it; the check itself
  // is made when a report is previewed or exported.
  backend.on("GET", "/api/v1/reports/catalog", [](const RecordedRequest&) {
    QJsonArray list;
    for (const RoutesReportsDefinition& d : routesReportsCatalogue()) list.append(routesReportsDefinitionJson(d));
    return ScriptedResponse::data(list);
  });
  backend.on("POST", "/api/v1/reports/preview", [s](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    const QString key = body.value("reportKey").toString();
    const RoutesReportsDefinition* report = routesReportsFind(key);
    // The lookup has to come first, since the permission to check is part of the definition. An
    // unknown key is thus a 404 for everyone, whatever their grants.
    if (!report) return ScriptedResponse::message(404, QStringLiteral("Report not found"));
    if (!routesReportsAllowed(*s, request, QString::fromLatin1(report->permission))) {
      return ScriptedResponse::message(403, QStringLiteral("You do not have access to this report"));
    }
    // A limit that is missing, not a number, zero or negative becomes the default, which also
    // keeps the division for the page count from dividing by zero.
    const int limit = body.value("limit").toInt(kRoutesReportsPage) > 0 ? body.value("limit").toInt(kRoutesReportsPage)
                                                                        : kRoutesReportsPage;
    const int page = std::max(1, body.value("page").toInt(1));
    const RoutesReportsResult result = routesReportsResult(*s, key, body.value("filters").toObject());
    OrderedJson rows = OrderedJson::array();
    // Page 3 with a limit of 50 takes rows 100 to 149. A page past the end gives an empty array,
    // not an error.
    for (int i = (page - 1) * limit; i < result.rows.size() && i < page * limit; ++i) rows.append(result.rows.at(i));
    OrderedJson pagination = OrderedJson::object();
    pagination.insert("page", page);
    // Rounds up: 101 rows at 50 a page make (101 + 49) / 50 = 3 pages. No rows make 0 pages,
    // though "page" is still at least 1.
    pagination.insert("pages", (result.total + limit - 1) / limit);
    pagination.insert("total", result.total);
    OrderedJson data = OrderedJson::object();
    data.insert("report", routesReportsDefinitionJson(*report));
    // Summed over all kept rows, not just the page sent, so the figures stay the same while the
    // client turns pages.
    data.insert("summary", routesReportsSummary(key, result.rows));
    data.insert("rows", rows);
    data.insert("pagination", pagination);
    data.insert("truncated", result.truncated);
    return routesReportsOrdered(data);
  });
  backend.on("POST", "/api/v1/reports/export", [s](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    const QString key = body.value("reportKey").toString();
    const QString format = body.value("format").toString();
    const RoutesReportsDefinition* report = routesReportsFind(key);
    if (!report) return ScriptedResponse::message(404, QStringLiteral("Report not found"));
    // Checked before the permissions because the format becomes part of a permission name just
    // below.
    if (format != QLatin1String("pdf") && format != QLatin1String("excel")) {
      return ScriptedResponse::message(400, QStringLiteral("Unknown export format"));
    }
    // An export needs two grants, the report's own and the one for the format, such as
    // "reports_export_pdf". An account that may preview a report can therefore still be refused
    // its export.
    if (!routesReportsAllowed(*s, request, QString::fromLatin1(report->permission)) ||
        !routesReportsAllowed(*s, request, QStringLiteral("reports_export_") + format)) {
      return ScriptedResponse::message(403, QStringLiteral("You do not have access to this export"));
    }
    ScriptedResponse file;
    if (format == QLatin1String("pdf")) {
      // Runs the same filter, sort and cut as the preview, so the document opens with the rows of
      // the first page on screen.
      const RoutesReportsResult result = routesReportsResult(*s, key, body.value("filters").toObject());
      file.body = routesReportsPdf(*report, body.value("filters").toObject(), result).toStdString();
      file.contentType = "application/pdf";
    } else {
      // The same workbook is sent for every report, whatever the filters. The length is passed
      // along because binary data can contain zero bytes, at which a plain C string would end.
      file.body.assign(reinterpret_cast<const char*>(kDemoReportXlsx), kDemoReportXlsxSize);
      file.contentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    }
    file.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + key.toStdString() + "\"");
    return file;
  });
}
