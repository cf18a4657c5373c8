// The demo back end's location routes over the seeded locations: the list with
// stock summaries, deactivation (refused while a location holds stock), each
// location's stock lines with filters and paging, the per-location revenue
// report (days counted back from today) and each location's stock valuation and
// stock CSV from its stock lines; the employees come with them
// (routes_employees.cpp). The stock transfers are routes_stock_transfers.cpp's.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <memory>

namespace {

// The stock side of the demo data, filled once by routesLocationsSeed and then only read by the
// handlers. The locations themselves sit in DemoStore, so a stock line is tied to its location by
// the id text alone, and deactivating a location leaves its lines untouched.
struct LocationData {
  QJsonArray stocks;  // each line carries "locationId" and a populated "productId"
};

// Builds the product object embedded whole in each stock line. The costPrice given here is carried
// along but never used for valuation; the totals below multiply by the averageCost of the stock
// line.
QJsonObject product(const char* id, const char* name, const char* sku, const char* barcode, double cost,
                    const char* unit = "pcs") {
  return QJsonObject{{"_id", id},          {"name", name},      {"sku", sku},
                     {"barcode", barcode}, {"costPrice", cost}, {"measurementUnit", unit}};
}

// One product at one location. averageCost belongs to the line rather than the product, so the
// same cable can cost 350 at the main branch and 340 in the warehouse.
QJsonObject line(const QString& location, const QString& id, const QJsonObject& item, double level, double reorder,
                 double reserved, double averageCost) {
  return QJsonObject{{"_id", id},
                     {"locationId", location},
                     {"productId", item},
                     {"stockLevel", level},
                     {"reorderPoint", reorder},
                     {"reservedStock", reserved},
                     {"averageCost", averageCost}};
}

// The levels are spread so that each stock state occurs at the main branch: s1 and s4 are above
// their reorder point, s2 is low (4 of 5), s3 is empty and s5 is negative. s4 also has a
// fractional level and the product of s5 has an empty sku. Changing a number here can move a line
// to another filter or count.
void routesLocationsSeed(LocationData& d) {
  const QJsonObject cable = product("p1", "USB-C Cable 1m", "CBL-001", "4791234000011", 350);
  const QJsonObject charger = product("p2", "Fast Charger 25W", "CHG-025", "4791234000028", 2200);
  const QJsonObject case_ = product("p3", "Phone Case Clear", "CSE-010", "4791234000035", 450);
  const QJsonObject rice = product("p4", "Basmati Rice", "RCE-005", "4791234000042", 640, "kg");
  const QJsonObject glass = product("p5", "Screen Protector", "", "4791234000059", 180);
  d.stocks = QJsonArray{
      line(kDemoMainBranch, "s1", cable, 24, 10, 2, 350),  line(kDemoMainBranch, "s2", charger, 4, 5, 0, 2200),
      line(kDemoMainBranch, "s3", case_, 0, 5, 0, 450),    line(kDemoMainBranch, "s4", rice, 12.5, 5, 0, 640),
      line(kDemoMainBranch, "s5", glass, -3, 0, 0, 100),   line(kDemoWarehouse, "s6", cable, 300, 50, 20, 340),
      line(kDemoWarehouse, "s7", charger, 3, 10, 0, 2150), line(kDemoWarehouse, "s8", rice, 80.25, 20, 0, 620),
  };
}

bool inLocation(const QJsonObject& stock, const QString& location) {
  return stock.value("locationId").toString() == location;
}

// Low means some stock is left but no more than the reorder point, which is itself included: 4
// with a reorder point of 5 is low, and so would 5 be. Zero or negative stock is not low, it
// counts as out of stock, and a reorder point of 0 switches the check off.
bool isLow(const QJsonObject& s) {
  const double level = s.value("stockLevel").toDouble();
  const double reorder = s.value("reorderPoint").toDouble();
  return level > 0 && reorder > 0 && level <= reorder;
}

// Adds up the location's lines on each call. For the main branch the value is 8400 + 8800 + 0 +
// 8000 - 300 = 24900 and the units are 37.5, because the negative line s5 lowers both sums.
// productCount counts lines, so products at zero or below are included. A location without lines
// gets three zeros.
QJsonObject summaryOf(const LocationData& d, const QString& location) {
  double value = 0;
  double units = 0;
  int products = 0;
  for (const QJsonValue& v : d.stocks) {
    const QJsonObject s = v.toObject();
    if (!inLocation(s, location)) continue;
    value += s.value("stockLevel").toDouble() * s.value("averageCost").toDouble();
    units += s.value("stockLevel").toDouble();
    ++products;
  }
  return QJsonObject{{"totalStockValue", value}, {"totalUnits", units}, {"productCount", products}};
}

QString param(const RecordedRequest& r, const char* name) { return r.param(name); }

}  // namespace

// Registers the handlers and returns; they run later, on each request. They keep a plain pointer
// to the store, so the store must outlive them. The employee routes are installed from here too,
// so a caller gets both sets with one call.
void installLocationRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  // Shared ownership keeps the stock lines alive after this function returns, for as long as a
  // handler holds a copy of the pointer.
  auto data = std::make_shared<LocationData>();
  routesLocationsSeed(*data);

  backend.on("GET", "/api/v1/locations", [s, data](const RecordedRequest& request) {
    const bool valuation = request.param("includeValuation") == QLatin1String("true");
    // The store's mutex guards the locations, which the DELETE handler rewrites. Each handler here
    // takes it before its first look at them and holds it until the reply is built.
    std::scoped_lock lock(s->mutex);
    QJsonArray list;
    for (const QJsonValue& l : s->locations) {
      QJsonObject location = l.toObject();
      // The summary goes into a copy of the location, so the stored document never carries one and
      // cannot hold an outdated figure. It is added only when the parameter is exactly "true".
      if (valuation) location.insert("stockSummary", summaryOf(*data, location.value("_id").toString()));
      list.append(location);
    }
    return ScriptedResponse::data(list);
  });
  backend.on("GET", "/api/v1/locations/:id", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(s->locations, id);
    if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Location not found"));
    QJsonObject location = s->locations.at(i).toObject();
    // A single location has its summary without asking, unlike the list.
    location.insert("stockSummary", summaryOf(*data, id));
    return ScriptedResponse::data(location);
  });
  // Deactivation keeps the document and only clears isActive, so the location still appears in the
  // list and can still be read by id. The checks run in order: unknown id, default location,
  // remaining stock.
  backend.on("DELETE", "/api/v1/locations/:id", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(s->locations, id);
    if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Location not found"));
    QJsonObject location = s->locations.at(i).toObject();
    if (location.value("isDefault").toBool()) {
      return ScriptedResponse::message(400, QStringLiteral("The default location cannot be deactivated"));
    }
    for (const QJsonValue& v : data->stocks) {
      const QJsonObject stock = v.toObject();
      // The test is for not equal to zero, so a negative level blocks deactivation as well, while
      // lines at exactly zero do not.
      if (inLocation(stock, id) && stock.value("stockLevel").toDouble() != 0) {
        return ScriptedResponse::message(400,
                                         QStringLiteral("Locations holding existing inventory cannot be deactivated"));
      }
    }
    location.insert("isActive", false);
    // The object changed above is a copy, so without this replace the store would keep the old
    // state.
    s->locations.replace(i, location);
    return ScriptedResponse::message(200, QStringLiteral("Location deactivated"));
  });
  backend.on("GET", "/api/v1/locations/:id/stock", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    if (documentIndex(s->locations, id) < 0)
      return ScriptedResponse::message(404, QStringLiteral("Location not found"));
    // The filters add up, and a line must pass each one given. lowStock together with outOfStock
    // therefore matches nothing, since a low line has a level above zero.
    const bool low = param(request, "lowStock") == QLatin1String("true");
    const bool out = param(request, "outOfStock") == QLatin1String("true");
    const bool in = param(request, "inStockOnly") == QLatin1String("true");
    const QString search = param(request, "search").trimmed().toLower();
    QJsonArray matching;
    for (const QJsonValue& v : data->stocks) {
      const QJsonObject stock = v.toObject();
      if (!inLocation(stock, id)) continue;
      const double level = stock.value("stockLevel").toDouble();
      if (low && !isLow(stock)) continue;
      // Negative levels count as out of stock, so the main branch returns s3 and s5 here.
      if (out && level > 0) continue;
      if (in && level <= 0) continue;
      const QJsonObject item = stock.value("productId").toObject();
      // Name, sku and barcode are joined into one lower-case text, so a single search term,
      // lower-cased too, can match any of them or run across the space between two.
      const QString text =
          (item.value("name").toString() + ' ' + item.value("sku").toString() + ' ' + item.value("barcode").toString())
              .toLower();
      if (!search.isEmpty() && !text.contains(search)) continue;
      matching.append(stock);
    }
    // A missing or non-numeric page converts to 0 and is raised to 1.
    const int page = std::max(1, param(request, "page").toInt());
    // Only a missing limit means 100; a zero or unreadable one becomes 1, which also keeps the
    // page size positive.
    const int limit = std::max(1, param(request, "limit").isEmpty() ? 100 : param(request, "limit").toInt());
    QJsonArray pageLines;
    // Pages count from 1: page 2 with limit 2 covers indexes 2 and 3. A page past the end gives an
    // empty list, while total still reports the matches before paging.
    for (int i = (page - 1) * limit; i < matching.size() && i < page * limit; ++i) pageLines.append(matching.at(i));
    return ScriptedResponse::data(
        QJsonObject{{"stocks", pageLines},
                    {"pagination", QJsonObject{{"total", matching.size()}, {"page", page}, {"limit", limit}}}});
  });
  backend.on("GET", "/api/v1/analytics/locations/:id/revenue", [s](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(s->locations, id);
    if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Location not found"));
    const QString from = param(request, "dateFrom");
    const QString to = param(request, "dateTo");
    QJsonArray timeline;
    double revenue = 0, cogs = 0, profit = 0;
    int transactions = 0;
    // Only selling branches have sales; the warehouse reports none.
    if (s->locations.at(i).toObject().value("type").toString() != QLatin1String("WAREHOUSE")) {
      // The sales days are not kept per location, so each location that is not a warehouse reports
      // the same ones.
      for (const QJsonValue& v : seededSalesDays()) {
        const QJsonObject day = v.toObject();
        const QString date = day.value("date").toString();
        // Both bounds are inclusive and an empty one leaves its side open. The dates are compared
        // as text, which gives the right order only while both sides use the same year-first,
        // zero-padded form.
        if ((!from.isEmpty() && date < from) || (!to.isEmpty() && date > to)) continue;
        timeline.append(day);
        revenue += day.value("revenue").toDouble();
        cogs += day.value("cogs").toDouble();
        profit += day.value("profit").toDouble();
        transactions += day.value("transactions").toInt();
      }
    }
    // A percentage rounded to one decimal: a profit of 1 on a revenue of 3 gives 333.3, rounded to
    // 333, then 33.3. Without revenue the margin is 0, which avoids dividing by zero.
    const double margin = revenue > 0 ? std::round(profit / revenue * 1000) / 10 : 0;
    return ScriptedResponse::data(QJsonObject{{"locationId", id},
                                              {"locationName", s->locations.at(i).toObject().value("name")},
                                              {"locationType", s->locations.at(i).toObject().value("type")},
                                              {"summary", QJsonObject{{"totalRevenue", revenue},
                                                                      {"totalCOGS", cogs},
                                                                      {"grossProfit", profit},
                                                                      {"grossMarginPct", margin},
                                                                      {"transactionCount", transactions}}},
                                              {"timeline", timeline}});
  });
  installEmployeeRoutes(backend, store);
  backend.on("GET", "/api/v1/analytics/locations/:id/valuation", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(s->locations, id);
    if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Location not found"));
    QJsonArray items;
    double total = 0, units = 0;
    int inStock = 0, low = 0, out = 0;
    for (const QJsonValue& v : data->stocks) {
      const QJsonObject stock = v.toObject();
      if (!inLocation(stock, id)) continue;
      const QJsonObject item = stock.value("productId").toObject();
      const double level = stock.value("stockLevel").toDouble();
      const double value = level * stock.value("averageCost").toDouble();
      total += value;
      units += level;
      // Out of stock is tested first and each line lands in exactly one count, so the three add up
      // to the number of items. The main branch gives 2 in stock, 1 low and 2 out.
      if (level <= 0) {
        ++out;
      } else if (isLow(stock)) {
        ++low;
      } else {
        ++inStock;
      }
      QJsonObject row{{"productId", item.value("_id")},
                      {"productName", item.value("name")},
                      {"stockLevel", level},
                      {"reorderPoint", stock.value("reorderPoint")},
                      {"averageCost", stock.value("averageCost")},
                      {"totalValue", value}};
      // A product without a code is sent without one, as the back end does.
      if (!item.value("sku").toString().isEmpty()) row.insert("sku", item.value("sku"));
      items.append(row);
    }
    return ScriptedResponse::data(QJsonObject{{"locationId", id},
                                              {"locationName", s->locations.at(i).toObject().value("name")},
                                              {"totalValuation", total},
                                              {"totalUnits", units},
                                              {"inStockCount", inStock},
                                              {"lowStockCount", low},
                                              {"outOfStockCount", out},
                                              {"items", items}});
  });
  backend.on("GET", "/api/v1/analytics/locations/:id/stock/export", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    if (documentIndex(s->locations, id) < 0)
      return ScriptedResponse::message(404, QStringLiteral("Location not found"));
    QString csv = QStringLiteral("Product,SKU,Stock Level,Reorder Point,Average Cost,Total Value\r\n");
    for (const QJsonValue& v : data->stocks) {
      const QJsonObject stock = v.toObject();
      if (!inLocation(stock, id)) continue;
      const QJsonObject item = stock.value("productId").toObject();
      const double level = stock.value("stockLevel").toDouble();
      // The arg calls fill the placeholders in rising order, so they must follow the column order
      // of the header. The quotes keep a comma in a product name inside its column. The rice line
      // becomes "Basmati Rice",RCE-005,12.5,5,640.00,8000.00.
      csv += QStringLiteral("\"%1\",%2,%3,%4,%5,%6\r\n")
                 .arg(item.value("name").toString(), item.value("sku").toString())
                 .arg(level)
                 .arg(stock.value("reorderPoint").toDouble())
                 .arg(stock.value("averageCost").toDouble(), 0, 'f', 2)
                 .arg(level * stock.value("averageCost").toDouble(), 0, 'f', 2);
    }
    // The reply is put together by hand because the body is plain CSV text with its own content
    // type, not a JSON document.
    ScriptedResponse reply;
    reply.body = csv.toStdString();
    reply.contentType = "text/csv";
    return reply;
  });
}
