// The demo back end's catalogue: categories and about 25 items (services, a
// recipe and its ingredient, a weighed item with PLU "0101", a serialised phone,
// batches with warranty options, low and out of stock) behind the product and
// category routes, with paging, filters, the next free PLU and small export files.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Holds the whole catalogue for one run. A shared pointer to it is captured by the routes and by
// the store's hooks, so it lives as long as the last of them, and an edit made through one route
// is seen by the others.
struct CatalogueDemo {
  // Guards the fields below. A handler that also needs the stock table takes this mutex first and
  // the store's mutex second. Taking them the other way round anywhere could leave two requests
  // waiting for each other.
  std::mutex mutex;
  QJsonArray categories;
  // Complete product documents in list order: a created product goes to the front, a restored one
  // to the end. The category sits inside each product as a copy of its object, not as a reference.
  QJsonArray products;
  QJsonArray deleted;  // in the trash bin, until restored
  // The seed uses PLU codes "0101" and "0102", so the first free number is 103. It is kept as a
  // plain number and padded to four digits wherever it is sent or compared.
  int nextPlu = 103;
};

// Builds a product from common defaults and lays the extra fields over them. Seed lines therefore
// state only what makes an item special, and the empty category they pass is replaced by the
// category object in the extras.
QJsonObject item(const char* id, const char* name, double price, const char* category, double stock,
                 QJsonObject extra = {}) {
  // Two defaults are derived. The SKU is the id in capitals, so "prd01" gives "PRD01". The average
  // cost is 70 per cent of the price rounded to two decimals, so 850 gives 59500 / 100 = 595.
  QJsonObject o{{"_id", id},
                {"name", name},
                {"description", ""},
                {"price", price},
                {"type", "product"},
                {"sku", QString::fromLatin1(id).toUpper()},
                {"barcode", ""},
                {"isWeighted", false},
                {"pluCode", ""},
                {"isActive", true},
                {"trackingMethod", "QUANTITY"},
                {"stockLevel", stock},
                {"averageCost", std::round(price * 70) / 100},
                {"reorderPoint", 5},
                {"measurementUnit", "pcs"},
                {"category", category},
                {"discount", 0},
                {"discountType", "fixed"},
                {"createdAt", "2024-01-10T08:00:00.000Z"},
                {"updatedAt", "2024-01-10T08:00:00.000Z"}};
  // Inserting an existing key replaces its value, so this must come after the defaults. A
  // service's "trackingMethod" of "NONE" wins over "QUANTITY" here.
  for (auto it = extra.begin(); it != extra.end(); ++it) o.insert(it.key(), it.value());
  return o;
}

// The batch carries no "locationId", so the batches route returns it whichever branch is asked
// for. The status follows from the stock: above zero is "ACTIVE", otherwise "DEPLETED". The prices
// are fixed for every product that uses it.
QJsonObject warrantyBatch(const char* id, double stock) {
  return QJsonObject{
      {"_id", id},
      {"batchNumber", QStringLiteral("B-%1").arg(id)},
      {"costPrice", 60000},
      {"sellingPrice", 85000},
      {"stockLevel", stock},
      {"status", stock > 0 ? "ACTIVE" : "DEPLETED"},
      {"receivedDate", "2024-02-01T00:00:00.000Z"},
      {"grnId",
       QJsonObject{{"_id", "grn1"}, {"grnNumber", "GRN-0001"}, {"vendorId", QJsonObject{{"name", "Demo Supplies"}}}}},
      {"sellingOptions",
       QJsonArray{QJsonObject{{"code", "STANDARD"}, {"label", "Standard"}, {"price", 85000}, {"isActive", true}},
                  QJsonObject{{"code", "WARRANTY_365D"},
                              {"label", "1 year warranty"},
                              {"price", 92000},
                              {"isWarrantyIncluded", true},
                              {"warrantyDurationDays", 365},
                              {"isActive", true}}}}};
}

// The tea's stock batches: three on sale at different prices (one with cash
// and card caps, one with a 365-day tier) and one used up; one names its note
// populated, one only by number, one neither and has no batch number.
QJsonArray teaBatches() {
  // Works like item() for batches: common fields first, then the extras over them. These batches
  // belong to the main branch, so asking for another branch's batches leaves them out.
  const auto batch = [](const char* id, const char* number, double cost, double price, double stock,
                        const char* received, QJsonObject extra) {
    QJsonObject b{{"_id", id},
                  {"batchNumber", number},
                  {"costPrice", cost},
                  {"sellingPrice", price},
                  {"stockLevel", stock},
                  {"status", stock > 0 ? "ACTIVE" : "DEPLETED"},
                  {"locationId", kDemoMainBranch},
                  {"receivedDate", received},
                  {"priceChangeHistory", QJsonArray{}}};
    for (auto it = extra.begin(); it != extra.end(); ++it) b.insert(it.key(), it.value());
    return b;
  };
  // The stocks add up to 18 + 12 + 10 + 0 = 40, the stock level seeded for prd01. Change both
  // together, or the product and its batches will disagree.
  return QJsonArray{
      batch("tea-b1", "TEA-2411-A", 600, 850, 18, "2024-11-04T09:00:00.000Z",
            {{"cashDiscount", 10},
             {"cashDiscountType", "percentage"},
             {"cardDiscount", 15},
             {"cardDiscountType", "fixed"},
             {"grnId", QJsonObject{{"_id", "grn3"},
                                   {"grnNumber", "GRN-0003"},
                                   {"vendorId", QJsonObject{{"name", "Lanka Tea Traders"}}}}}}),
      batch("tea-b2", "TEA-2412-B", 620, 880, 12, "2024-12-02T09:00:00.000Z",
            {{"grnId", QJsonObject{{"grnNumber", "GRN-0005"}}},
             {"sellingOptions",
              QJsonArray{QJsonObject{{"code", "STANDARD"}, {"label", "Without Warranty"}, {"price", 880}},
                         QJsonObject{{"code", "WARRANTY_365D"},
                                     {"label", "With Warranty (1 Year)"},
                                     {"price", 950},
                                     {"isWarrantyIncluded", true},
                                     {"warrantyDurationDays", 365}}}}}),
      batch("tea-b3", "", 640, 900, 10, "2025-01-06T09:00:00.000Z", {}),
      batch("tea-b0", "TEA-2409-Z", 580, 800, 0, "2024-09-02T09:00:00.000Z", {}),
  };
}

// A batch saved by the pricing editor: its prices, caps and options, and the
// reason in its price history.
QJsonObject repricedBatch(QJsonObject batch, const QJsonObject& body) {
  // The old price has to be read before the loop below overwrites it, since the history entry
  // records both.
  const double before = batch.value("sellingPrice").toDouble();
  // Only these keys are taken from the request, so an edit cannot alter the batch's id, stock,
  // cost or status. A key the request leaves out keeps its present value.
  for (const char* key :
       {"sellingPrice", "sellingOptions", "cashDiscount", "cashDiscountType", "cardDiscount", "cardDiscountType"}) {
    if (body.contains(key)) batch.insert(key, body.value(key));
  }
  // A batch without a history, such as one from warrantyBatch(), yields an empty array here and
  // gets its first entry now.
  QJsonArray history = batch.value("priceChangeHistory").toArray();
  history.append(QJsonObject{{"oldPrice", before},
                             {"newPrice", body.value("sellingPrice")},
                             {"reason", body.value("priceChangeReason")},
                             {"changedAt", demoNowText()}});
  batch.insert("priceChangeHistory", history);
  return batch;
}

// Expects an empty catalogue. The categories must be filled first, because the products below copy
// them by position.
void seed(CatalogueDemo& d) {
  const char* cats[][3] = {{"cat-bev", "Beverages", "BEV"},
                           {"cat-groc", "Groceries", "GRO"},
                           {"cat-elec", "Electronics", "ELE"},
                           {"cat-svc", "Services", "SVC"},
                           {"cat-kit", "Kitchen", "KIT"}};
  for (const auto& c : cats) {
    d.categories.append(QJsonObject{{"_id", c[0]}, {"name", c[1]}, {"code", c[2]}, {"isActive", true}});
  }
  // Returns a copy of the category at that position in the table above: 0 is Beverages, 1
  // Groceries, 2 Electronics, 3 Services and 4 Kitchen. Reordering the table would move products
  // to other categories without any error.
  const auto cat = [&d](int i) { return d.categories.at(i).toObject(); };
  QJsonArray& p = d.products;
  p.append(item("prd01", "Ceylon Black Tea 200g", 850, "", 40,
                {{"category", cat(0)}, {"barcode", "4790001000011"}, {"batches", teaBatches()}}));
  // Three in stock against the default reorder point of 5 makes this a low stock item. The coffee
  // below, tracked with none left, is an out of stock one.
  p.append(item("prd02", "Green Tea 100g", 690, "", 3, {{"category", cat(0)}, {"barcode", "4790001000028"}}));
  p.append(item("prd03", "Instant Coffee 50g", 1150, "", 0, {{"category", cat(0)}, {"barcode", "4790001000035"}}));
  p.append(item("prd04", "Mineral Water 1.5l", 180, "", 120,
                {{"category", cat(0)}, {"cashDiscount", 10}, {"cashDiscountType", "fixed"}}));
  // A percentage card discount is the kind that the valuation's card total takes off: 18 x 720 =
  // 12960 becomes 12312 at 5 per cent.
  p.append(item("prd05", "Orange Juice 1l", 720, "", 18,
                {{"category", cat(0)}, {"cardDiscount", 5}, {"cardDiscountType", "percentage"}}));
  // Being weighed puts this item on the scale's PLU sheet and in its preview. The leading zero of
  // the code matters, so it is stored as text.
  p.append(item("prd06", "Basmati Rice (loose)", 480, "", 75,
                {{"category", cat(1)}, {"isWeighted", true}, {"pluCode", "0101"}, {"measurementUnit", "kg"}}));
  p.append(item("prd07", "Red Dhal (loose)", 390, "", 2,
                {{"category", cat(1)}, {"isWeighted", true}, {"pluCode", "0102"}, {"measurementUnit", "kg"}}));
  p.append(item("prd08", "White Sugar 1kg", 310, "", 60, {{"category", cat(1)}, {"barcode", "4790002000010"}}));
  p.append(item("prd09", "Coconut Oil 750ml", 980, "", 4, {{"category", cat(1)}}));
  p.append(item("prd10", "Wheat Flour 1kg", 260, "", 0, {{"category", cat(1)}}));
  // The one seeded item with a discount of its own. At 5 per cent off, 1390 becomes 1320.50, so
  // its 25 units are worth 34750 before the discount and 33012.50 after it in the valuation.
  p.append(item("prd11", "Full Cream Milk Powder 400g", 1390, "", 25,
                {{"category", cat(1)}, {"discount", 5}, {"discountType", "percentage"}}));
  // The stock of 3 matches the two batches (2 + 1) and also decides how many serial units
  // routesCatalogueSeedStock() creates, so the three figures belong together.
  p.append(item("prd12", "Smartphone X10", 85000, "", 3,
                {{"category", cat(2)},
                 {"trackingMethod", "SERIALIZED"},
                 {"warrantyDurationMonths", 12},
                 {"warrantyDuration", "1 year"},
                 {"barcode", "8800000000101"},
                 {"batches", QJsonArray{warrantyBatch("bat12a", 2), warrantyBatch("bat12b", 1)}}}));
  p.append(item("prd13", "USB-C Charger 20W", 3500, "", 14, {{"category", cat(2)}, {"warrantyDurationMonths", 6}}));
  p.append(item("prd14", "Bluetooth Earbuds", 7800, "", 1,
                {{"category", cat(2)}, {"batches", QJsonArray{warrantyBatch("bat14a", 1)}}}));
  p.append(item("prd15", "Phone Case", 1200, "", 0, {{"category", cat(2)}}));
  p.append(item("prd16", "Screen Protector", 900, "", 35, {{"category", cat(2)}}));
  // With tracking "NONE" the zero stock means nothing: the stock filters never match this item and
  // it gets no line in the stock table.
  p.append(item("prd17", "Phone Repair Labour", 2500, "", 0,
                {{"category", cat(3)},
                 {"type", "service"},
                 {"trackingMethod", "NONE"},
                 {"hasServiceCharge", true},
                 {"serviceChargePercentage", 10}}));
  p.append(item("prd18", "Data Transfer", 1000, "", 0,
                {{"category", cat(3)}, {"type", "service"}, {"trackingMethod", "NONE"}}));
  p.append(item("prd19", "Gift Wrapping", 250, "", 0,
                {{"category", cat(3)}, {"type", "service"}, {"trackingMethod", "NONE"}}));
  // The ingredient line names prd21 by id. That link is what the "used-in-recipes" route searches
  // for, so the two items must keep matching ids.
  p.append(item(
      "prd20", "Chicken Fried Rice", 1450, "", 0,
      {{"category", cat(4)},
       {"type", "recipe"},
       {"trackingMethod", "NONE"},
       {"kitchenCategory", "hot"},
       {"preparationTimeMinutes", 15},
       {"recipeIngredients",
        QJsonArray{QJsonObject{{"ingredientId", "prd21"}, {"quantity", 250}, {"unit", "g"}, {"wastagePercent", 5}}}}}));
  // Stock is counted in grams, so 12000 is 12 kg at the conversion factor of 1000. With a price of
  // 0 its average cost is 0 too: it adds units to the valuation but no money.
  p.append(item(
      "prd21", "Raw Rice (kitchen)", 0, "", 12000,
      {{"category", cat(4)},
       {"type", "ingredient"},
       {"measurementUnit", "g"},
       {"expiryTracked", true},
       {"ingredientUnit", QJsonObject{{"purchaseUnit", "kg"}, {"storageUnit", "g"}, {"conversionFactor", 1000}}}}));
  p.append(item("prd22", "Biscuits Assorted 200g", 420, "", 48, {{"category", cat(1)}, {"barcode", "4790003000019"}}));
  // Its stock equals the default reorder point of 5, the edge case that still counts as low stock.
  p.append(item("prd23", "Soap Bar 100g", 160, "", 5, {{"category", cat(1)}}));
  // The inactive item: it drops out when a request asks for active items, and stays in when the
  // request does not say.
  p.append(item("prd24", "Old Stock Candles", 90, "", 7, {{"category", cat(1)}, {"isActive", false}}));
  p.append(item("prd25", "Bottled Soda 500ml", 150, "", 0, {{"category", cat(0)}}));
  p.append(item("prd26", "Red Lentils 1kg", 450, "", 30, {{"category", cat(1)}, {"barcode", "4790002000027"}}));
  p.append(item("prd27", "Basmati Rice 5kg", 1300, "", 30, {{"category", cat(1)}, {"barcode", "4790002000034"}}));
  // Deleted before the run: the trash bin lists it, and a restore brings it back.
  d.deleted.append(item("trash-prod-1", "Ceylon Tea 400g", 1250, "", 0, {{"category", cat(0)}, {"sku", "TEA-400"}}));
}

// A product normally holds its category as an object, but one created with an id that is not in
// the category list keeps the plain text it was sent with. Both forms give the id here.
QString categoryIdOf(const QJsonObject& p) {
  const QJsonValue c = p.value("category");
  return c.isObject() ? c.toObject().value("_id").toString() : c.toString();
}

// A product without a tracking method counts as tracked, because only the exact text "NONE" turns
// tracking off.
bool isTracked(const QJsonObject& p) { return p.value("trackingMethod").toString() != "NONE"; }

// Decides whether a product passes all the filters of a request. An absent or empty filter lets
// everything through. Stock is read from the product as given, so a caller wanting a branch's
// stock must put it in first, as the product list does.
bool keep(const QJsonObject& p, const RecordedRequest& r) {
  // Matches any part of the name, SKU, barcode or PLU code, ignoring case. Searching "0101" finds
  // the loose rice by its PLU code and also the smartphone, whose barcode ends in those digits.
  const QString search = r.param("search").trimmed().toLower();
  if (!search.isEmpty()) {
    bool hit = false;
    for (const char* key : {"name", "sku", "barcode", "pluCode"})
      hit = hit || p.value(key).toString().toLower().contains(search);
    if (!hit) return false;
  }
  // The type may be a comma-separated list: "product,service" keeps both kinds and drops recipes
  // and ingredients.
  if (const QString type = r.param("type"); !type.isEmpty() && !type.split(',').contains(p.value("type").toString()))
    return false;
  if (const QString c = r.param("category"); !c.isEmpty() && categoryIdOf(p) != c) return false;
  const double stock = p.value("stockLevel").toDouble();
  const QString stockStatus = r.param("stockStatus");
  // The three stock states apply to tracked items only, so a service matches none of them.
  // "in_stock" includes the low stock items as well; the states are not exclusive.
  if (stockStatus == "in_stock" && !(isTracked(p) && stock > 0)) return false;
  // The reorder point itself is included, but zero is not: with a point of 5, stocks above 0 up to
  // 5 are low, and 0 is out of stock.
  if (stockStatus == "low_stock" && !(isTracked(p) && stock > 0 && stock <= p.value("reorderPoint").toDouble()))
    return false;
  if (stockStatus == "out_of_stock" && !(isTracked(p) && stock <= 0)) return false;
  // Any value other than "true" asks for the items that are not weighed.
  if (const QString w = r.param("isWeighted"); !w.isEmpty() && p.value("isWeighted").toBool() != (w == "true"))
    return false;
  // Looks at the product's own discount and its cash and card discounts, not at those of its
  // batches. The black tea therefore counts as undiscounted, although one of its batches has both
  // caps.
  if (const QString d = r.param("hasDiscount"); !d.isEmpty()) {
    const bool discounted = p.value("discount").toDouble() > 0 || p.value("cashDiscount").toDouble() > 0 ||
                            p.value("cardDiscount").toDouble() > 0;
    if (discounted != (d == "true")) return false;
  }
  // A product with no "isActive" field counts as active. Values other than "true" and "false" do
  // not filter at all.
  const QString active = r.param("isActive");
  if (active == "true" && !p.value("isActive").toBool(true)) return false;
  if (active == "false" && p.value("isActive").toBool(true)) return false;
  return true;
}

// Wraps bytes as a download. The name goes between quotes without escaping, so it must not contain
// a quote itself; the callers here pass plain literals.
ScriptedResponse file(const QByteArray& bytes, const char* type, const char* name) {
  ScriptedResponse r;
  r.body = bytes.toStdString();
  r.contentType = type;
  r.headers.push_back({"Content-Disposition", std::string("attachment; filename=\"") + name + "\""});
  return r;
}

// The common 404 of the product routes, also sent for an unknown batch and for an unknown path
// below a product.
ScriptedResponse routesCatalogueNotFound() {
  return ScriptedResponse::message(404, QStringLiteral("Product not found"));
}

// The stock table's first lines: every tracked item's level at "Main Branch"
// (a serialised item's units each with one serial number), and a few lines at
// "North Warehouse".
void routesCatalogueSeedStock(const CatalogueDemo& d, DemoStockTable& stock) {
  // The caller must hold the store's mutex, since this writes to its stock table. The catalogue is
  // read without its own lock, which works only while no route or hook can reach it yet.
  for (const QJsonValue& v : d.products) {
    const QJsonObject p = v.toObject();
    const QString id = p.value("_id").toString();
    // Recipes are skipped through their tracking method. The type check would also keep out a
    // service that was given a tracking method.
    if (!isTracked(p) || p.value("type").toString() == "service") continue;
    const double level = p.value("stockLevel").toDouble();
    if (level != 0) stock.add(kDemoMainBranch, id, level);
    if (p.value("trackingMethod").toString() != "SERIALIZED") continue;
    // One unit per piece in stock, so the phone's 3 give ser-prd12-1 to ser-prd12-3. The serial
    // number is built from the counter alone: 1 gives 356000000000001. The phone is the only
    // serialised item seeded; a second one would repeat these numbers.
    for (int i = 1; i <= int(level); ++i) {
      const QString imei = QStringLiteral("35600000000%1").arg(i, 4, 10, QLatin1Char('0'));
      stock.serials.append(QJsonObject{{"_id", QStringLiteral("ser-%1-%2").arg(id).arg(i)},
                                       {"productId", id},
                                       {"serialNumbers", QJsonArray{imei}},
                                       {"status", "IN_STOCK"},
                                       {"locationId", kDemoMainBranch}});
    }
  }
  // The phone's units that left: one on its way between branches, one sold, one
  // used in a repair and one scrapped (none counted at a location).
  const QString phone = QStringLiteral("prd12");
  // Has no "locationId", so it appears only when serials are asked for without a location. Its
  // status is what the "stock-across-branches" route counts as in transit. The serial numbers of
  // these four units end in 8801 to 8804, clear of the counted ones.
  stock.serials.append(
      QJsonObject{{"_id", "ser-prd12-t1"},
                  {"productId", phone},
                  {"serialNumbers", QJsonArray{"356000000008801"}},
                  {"status", "IN_TRANSIT"},
                  {"stockTransferId", QJsonObject{{"_id", "st-demo-x"}, {"transferNumber", "TRF-0004"}}}});
  stock.serials.append(QJsonObject{{"_id", "ser-prd12-s1"},
                                   {"productId", phone},
                                   {"serialNumbers", QJsonArray{"356000000008802"}},
                                   {"status", "SOLD"},
                                   {"invoiceId", "inv-demo-4"}});
  stock.serials.append(QJsonObject{{"_id", "ser-prd12-r1"},
                                   {"productId", phone},
                                   {"serialNumbers", QJsonArray{"356000000008803"}},
                                   {"status", "USED_IN_REPAIR"},
                                   {"repairId", "rep-tf-3"}});
  stock.serials.append(QJsonObject{{"_id", "ser-prd12-x1"},
                                   {"productId", phone},
                                   {"serialNumbers", QJsonArray{"356000000008804"}},
                                   {"status", "SCRAPPED"},
                                   {"notes", "Dropped in the store room; screen and board cracked"}});
  // This stock exists only in the stock table. The product's own "stockLevel" is not raised, so
  // the tea still lists as 40 unless a location is asked for.
  const std::pair<const char*, double> north[] = {
      {"prd01", 120}, {"prd06", 300}, {"prd08", 200}, {"prd13", 10}, {"prd22", 60}};
  for (const auto& [id, units] : north) stock.add(kDemoWarehouse, QString::fromLatin1(id), units);
}

// A serial unit as the serials reply gives it, its location populated.
QJsonObject routesCatalogueSerialReply(const QJsonObject& unit, const DemoStore& store) {
  // Reads the store's locations, so the caller must hold the store's mutex. The stored unit keeps
  // its plain location id; only this copy is filled out.
  QJsonObject out = unit;
  const QString location = unit.value("locationId").toString();
  const int at = documentIndex(store.locations, location);
  // A location that is not in the list goes out as the plain id. For a unit that has left, that is
  // an empty text.
  out.insert("locationId", at < 0 ? QJsonValue(location)
                                  : QJsonValue(QJsonObject{{"_id", location},
                                                           {"name", store.locations.at(at).toObject().value("name")}}));
  // The same receipt is given for every unit, whichever product it belongs to.
  out.insert("grnId", QJsonObject{{"_id", "grn1"},
                                  {"grnNumber", "GRN-0001"},
                                  {"vendorId", QJsonObject{{"_id", "vend-demo-1"}, {"name", "Demo Supplies"}}}});
  return out;
}

}  // namespace

// Fills the catalogue and the stock table, sets the store's hooks, then registers the routes. The
// order of registration matters: where two patterns match a path the later one answers, so general
// patterns come before fixed paths.
void installCatalogueRoutes(TestBackend& backend, DemoStore& store) {
  auto d = std::make_shared<CatalogueDemo>();
  // No lock is needed yet, because nothing else holds a pointer to the catalogue at this point.
  seed(*d);
  // Captured by the routes as a bare pointer, so the store must outlive every request the back end
  // still answers.
  DemoStore* s = &store;
  {
    std::scoped_lock lock(store.mutex);
    routesCatalogueSeedStock(*d, store.stock);
  }
  // Gives an empty object for an unknown id. It locks the catalogue itself, so it must not be
  // called by code that already holds that mutex: a std::mutex cannot be taken twice by one
  // thread.
  store.productById = [d](const QString& id) {
    std::lock_guard lock(d->mutex);
    const int at = documentIndex(d->products, id);
    return at < 0 ? QJsonObject() : d->products.at(at).toObject();
  };
  // Returns the array by value. Qt shares the data until one side changes it, so the caller keeps
  // a steady snapshot after the lock is released.
  store.records["products"] = [d] {
    std::lock_guard lock(d->mutex);
    return d->products;
  };

  backend.on("GET", "/api/v1/categories", [d](const RecordedRequest&) {
    std::lock_guard lock(d->mutex);
    return ScriptedResponse::data(d->categories);
  });
  backend.on("POST", "/api/v1/categories", [d](const RecordedRequest& r) {
    std::lock_guard lock(d->mutex);
    QJsonObject c = r.json().toObject();
    // A name of spaces only is refused as well, before anything is added.
    if (c.value("name").toString().trimmed().isEmpty())
      return ScriptedResponse::message(400, "Category name is required");
    // Set after the request's own fields have been taken over, so an id or active flag sent by the
    // client is replaced.
    c.insert("_id", demoNewId());
    c.insert("isActive", true);
    d->categories.append(c);
    return ScriptedResponse::data(c);
  });
  backend.on("PUT", "/api/v1/categories/:id", [d](const RecordedRequest& r) {
    std::lock_guard lock(d->mutex);
    const int at = documentIndex(d->categories, QString::fromStdString(r.pathParams.at("id")));
    if (at < 0) return ScriptedResponse::message(404, "Category not found");
    QJsonObject c = d->categories.at(at).toObject();
    const QJsonObject body = r.json().toObject();
    // Only the fields sent are changed; the rest stay. Products already in this category keep the
    // copy they were given, so a new name does not reach them through this route.
    for (auto it = body.begin(); it != body.end(); ++it) c.insert(it.key(), it.value());
    d->categories.replace(at, c);
    return ScriptedResponse::data(c);
  });
  backend.on("DELETE", "/api/v1/categories/:id", [d](const RecordedRequest& r) {
    std::lock_guard lock(d->mutex);
    const int at = documentIndex(d->categories, QString::fromStdString(r.pathParams.at("id")));
    if (at < 0) return ScriptedResponse::message(404, "Category not found");
    // Products of the removed category stay, still carrying their copy of it. In the valuation
    // they then match no row and are counted with the items that have no category.
    d->categories.removeAt(at);
    return ScriptedResponse::json(200, QJsonObject{{"success", true}});
  });

  backend.on("GET", "/api/v1/products", [d, s](const RecordedRequest& r) {
    std::lock_guard lock(d->mutex);
    // With a location, each tracked item shows its stock there.
    const QString location = r.param("locationId");
    QJsonArray matches;
    for (const QJsonValue& v : d->products) {
      QJsonObject p = v.toObject();
      // Must happen before keep(), so that a stock status filter judges the branch's stock. The
      // change is made to a copy; the catalogue's own figure stays as it is.
      if (!location.isEmpty() && isTracked(p)) {
        std::scoped_lock stockLock(s->mutex);
        p.insert("stockLevel", s->stock.at(location, p.value("_id").toString()));
      }
      if (keep(p, r)) matches.append(p);
    }
    // Without a limit a page holds 20 items. Text that is not a number becomes 0 and is raised to
    // 1, as is a negative value, which also keeps the division below from dividing by zero.
    const int limit = std::max(1, r.param("limit").isEmpty() ? 20 : r.param("limit").toInt());
    const int page = std::max(1, r.param("page").isEmpty() ? 1 : r.param("page").toInt());
    QJsonArray docs;
    // With the 27 seeded products and a limit of 20, page 2 runs from index 20 to 26 and returns 7
    // items. A page past the end starts beyond the bound and returns an empty list, not an error.
    for (int i = (page - 1) * limit; i < std::min<int>(page * limit, matches.size()); ++i) docs.append(matches.at(i));
    // Rounds up: 27 matches at 20 a page give 46 / 20 = 2 pages. No matches would give 0, so the
    // result is raised to 1.
    const int pages = std::max(1, int((matches.size() + limit - 1) / limit));
    return ScriptedResponse::data(
        QJsonObject{{"docs", docs}, {"total", matches.size()}, {"page", page}, {"pages", pages}, {"limit", limit}});
  });
  backend.on("POST", "/api/v1/products", [d](const RecordedRequest& r) {
    std::lock_guard lock(d->mutex);
    QJsonObject p = r.json().toObject();
    if (p.value("name").toString().trimmed().isEmpty())
      return ScriptedResponse::message(400, "Product name is required");
    // From here on the server's values replace whatever the request held for the same fields.
    p.insert("_id", demoNewId());
    // Swaps the category id for a copy of the category object, the form the seeded products have.
    // An id that is not found stays as text, which categoryIdOf() can still read.
    if (const int at = documentIndex(d->categories, p.value("category").toString()); at >= 0)
      p.insert("category", d->categories.at(at));
    // A new product starts without stock whatever the request says, and gets no line in the stock
    // table.
    p.insert("stockLevel", 0);
    p.insert("createdAt", demoNowText());
    p.insert("updatedAt", demoNowText());
    // The counter moves on only when the product uses the number that was offered. With 103 as the
    // next number, saving "0103" makes it 104, while saving "0200" or no code leaves it at 103.
    if (p.value("pluCode").toString() == QStringLiteral("%1").arg(d->nextPlu, 4, 10, QLatin1Char('0'))) ++d->nextPlu;
    // The catalogue lists the newest item first.
    d->products.prepend(p);
    return ScriptedResponse::data(p);
  });
  backend.on("GET", "/api/v1/products/:id", [d](const RecordedRequest& r) {
    std::lock_guard lock(d->mutex);
    const int at = documentIndex(d->products, QString::fromStdString(r.pathParams.at("id")));
    return at < 0 ? routesCatalogueNotFound() : ScriptedResponse::data(d->products.at(at));
  });
  backend.on("PUT", "/api/v1/products/:id", [d](const RecordedRequest& r) {
    std::lock_guard lock(d->mutex);
    const int at = documentIndex(d->products, QString::fromStdString(r.pathParams.at("id")));
    if (at < 0) return routesCatalogueNotFound();
    QJsonObject p = d->products.at(at).toObject();
    const QJsonObject body = r.json().toObject();
    // A field that is sent replaces the stored value whole; nested objects and arrays are not
    // merged. Fields left out keep their values.
    for (auto it = body.begin(); it != body.end(); ++it) p.insert(it.key(), it.value());
    // The loop above has put the plain category id into the product, so it is swapped for the
    // object here. When no category is sent the lookup finds nothing and the present one stays.
    if (const int c = documentIndex(d->categories, body.value("category").toString()); c >= 0)
      p.insert("category", d->categories.at(c));
    // Set after the request's fields are merged, so a time sent by the client does not survive.
    p.insert("updatedAt", demoNowText());
    d->products.replace(at, p);
    return ScriptedResponse::data(p);
  });
  backend.on("PUT", "/api/v1/products/:id/batches/:bid", [d](const RecordedRequest& r) {
    std::lock_guard lock(d->mutex);
    const int at = documentIndex(d->products, QString::fromStdString(r.pathParams.at("id")));
    if (at < 0) return routesCatalogueNotFound();
    const QJsonObject body = r.json().toObject();
    // Checked after the product but before the batch: an unknown batch without a reason gets the
    // 400, not the 404.
    if (body.value("priceChangeReason").toString().trimmed().isEmpty())
      return ScriptedResponse::json(400, QJsonObject{{"message", "Price change reason is required"}});
    QJsonObject p = d->products.at(at).toObject();
    QJsonArray batches = p.value("batches").toArray();
    // The position stays valid after the loop below, which replaces batches in place and never
    // adds, removes or reorders them.
    const int b = documentIndex(batches, QString::fromStdString(r.pathParams.at("bid")));
    if (b < 0) return routesCatalogueNotFound();
    const bool all = body.value("applyToAllBatches").toBool();
    for (int i = 0; i < batches.size(); ++i) {
      const QJsonObject one = batches.at(i).toObject();
      // The named batch is changed whatever its status, the others only when all are asked for and
      // they are active. Repricing tea-b1 with all batches also changes tea-b2 and tea-b3, but not
      // the used up tea-b0.
      if (i == b || (all && one.value("status").toString() == "ACTIVE")) batches.replace(i, repricedBatch(one, body));
    }
    p.insert("batches", batches);
    if (body.value("updateMasterPrice").toBool()) {
      p.insert("price", body.value("sellingPrice"));
      // Works differently from repricedBatch(): a key missing from the request reads as undefined,
      // and inserting that into a QJsonObject removes the key. The product then loses that cap,
      // while the batch would keep it.
      for (const char* key : {"cashDiscount", "cashDiscountType", "cardDiscount", "cardDiscountType"})
        p.insert(key, body.value(key));
    }
    p.insert("updatedAt", demoNowText());
    d->products.replace(at, p);
    // Answers with the named batch alone, even when others were repriced with it.
    return ScriptedResponse::data(batches.at(b));
  });
  // A deleted product joins the trash bin; restored from there, it is back in
  // the catalogue (changed now, so a catalogue sync brings it back too).
  backend.on("DELETE", "/api/v1/products/:id", [d, s](const RecordedRequest& r) {
    // Declared outside the inner block so that the trash entry can be built from it after the lock
    // has been released.
    QJsonObject product;
    {
      std::lock_guard lock(d->mutex);
      const int at = documentIndex(d->products, QString::fromStdString(r.pathParams.at("id")));
      if (at < 0) return routesCatalogueNotFound();
      product = d->products.at(at).toObject();
      d->products.removeAt(at);
      // The whole document is kept, so a restore brings back its batches, prices and category. The
      // stock table is not touched.
      d->deleted.append(product);
    }
    // The hook is called without the catalogue's mutex, so it may take locks of its own without
    // being held up by this one. When no hook is set the product is still deleted and can still be
    // restored.
    if (s->addToTrash) {
      // The subtitle reads like "SKU PRD01", and stays empty for a product without an SKU.
      const QString sku = product.value("sku").toString();
      s->addToTrash(QJsonObject{{"id", product.value("_id")},
                                {"type", "product"},
                                {"displayTitle", product.value("name")},
                                {"displaySubtitle", sku.isEmpty() ? QString() : QStringLiteral("SKU ") + sku},
                                {"deletedAt", demoNowText()},
                                {"amount", product.value("price")},
                                {"metadata", product.value("category").toObject().value("name").toString()}});
    }
    return ScriptedResponse::json(200, QJsonObject{{"success", true}, {"message", "Product deleted"}});
  });
  // Registered under "product", the same word the delete route writes as the type of its trash
  // entry. Returns false when the id is not in the bin, for example on a second restore.
  store.restoreFromTrash["product"] = [d](const QString& id) {
    std::lock_guard lock(d->mutex);
    const int at = documentIndex(d->deleted, id);
    if (at < 0) return false;
    QJsonObject product = d->deleted.at(at).toObject();
    product.insert("updatedAt", demoNowText());
    d->deleted.removeAt(at);
    d->products.append(product);
    return true;
  };
  // One route serves all the sub-paths that hang on a product and picks the answer by the last
  // part of the path. The product is looked up first, so an unknown id gives a 404 for each of
  // them.
  backend.on("GET", "/api/v1/products/:id/:what", [d, s](const RecordedRequest& r) {
    std::lock_guard lock(d->mutex);
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    const std::string what = r.pathParams.at("what");
    const int at = documentIndex(d->products, id);
    if (at < 0) return routesCatalogueNotFound();
    const QJsonObject p = d->products.at(at).toObject();
    if (what == "batches") {
      // A batch kept at another branch is left out when one is asked for.
      const QString location = r.param("locationId");
      QJsonArray batches;
      for (const QJsonValue& b : p.value("batches").toArray()) {
        const QString at = b.toObject().value("locationId").toString();
        // A batch with no location of its own counts as being everywhere, so the warranty batches
        // are returned for any branch.
        if (location.isEmpty() || at.isEmpty() || at == location) batches.append(b);
      }
      return ScriptedResponse::data(batches);
    }
    if (what == "serials") {
      // The units of the stock table, at the location when one is asked for.
      const QString location = r.param("locationId");
      const QString status = r.param("status");
      // Covers the serial units and also the locations, which routesCatalogueSerialReply() reads
      // for each unit. The catalogue's mutex is already held, in keeping with the order of the two
      // locks.
      std::scoped_lock stockLock(s->mutex);
      QJsonArray serials;
      for (const QJsonValue& v : s->stock.serials) {
        const QJsonObject unit = v.toObject();
        if (unit.value("productId").toString() != id) continue;
        // Units sold, scrapped, used in a repair or in transit have no location and drop out here
        // as soon as one is asked for.
        if (!location.isEmpty() && unit.value("locationId").toString() != location) continue;
        if (!status.isEmpty() && unit.value("status").toString() != status) continue;
        serials.append(routesCatalogueSerialReply(unit, *s));
      }
      return ScriptedResponse::data(serials);
    }
    if (what == "ledger") {
      // The three entries are worked back from the present stock so that the last balance agrees
      // with it. A stock of 40 gives 43 received, 42 after the transfer of 1 and 40 after the sale
      // of 2. Changing one quantity means changing the balances after it.
      const double stock = p.value("stockLevel").toDouble();
      return ScriptedResponse::data(
          QJsonObject{{"docs", QJsonArray{QJsonObject{{"_id", id + "-l1"},
                                                      {"transactionType", "GRN_RECEIVED"},
                                                      {"referenceNumber", "GRN-0001"},
                                                      {"quantityChange", stock + 3},
                                                      {"balanceAfter", stock + 3},
                                                      {"createdAt", "2024-02-01T09:00:00.000Z"}},
                                          QJsonObject{{"_id", id + "-l3"},
                                                      {"transactionType", "TRANSFER_OUT"},
                                                      {"referenceNumber", "TR-0001"},
                                                      {"quantityChange", -1},
                                                      {"balanceAfter", stock + 2},
                                                      {"createdAt", "2024-02-02T10:00:00.000Z"}},
                                          QJsonObject{{"_id", id + "-l2"},
                                                      {"transactionType", "POS_SALE"},
                                                      {"referenceNumber", "POS-00001"},
                                                      {"quantityChange", -2},
                                                      {"balanceAfter", stock},
                                                      {"createdAt", "2024-02-03T11:30:00.000Z"}}}},
                      {"total", 3}});
    }
    if (what == "used-in-recipes") {
      QJsonArray recipes;
      for (const QJsonValue& v : d->products) {
        for (const QJsonValue& line : v.toObject().value("recipeIngredients").toArray()) {
          // The search does not stop at the first match, so a recipe that lists the ingredient on
          // two lines is returned twice.
          if (line.toObject().value("ingredientId").toString() == id) recipes.append(v);
        }
      }
      return ScriptedResponse::data(recipes);
    }
    if (what == "stock-across-branches") {
      // Every location's line of the stock table, both readers' shapes: the
      // product page's branches and the sale screen's locations.
      std::scoped_lock stockLock(s->mutex);
      QJsonArray branches;
      QJsonArray locations;
      double total = 0;
      double inTransit = 0;
      for (const QJsonValue& l : s->locations) {
        const QJsonObject location = l.toObject();
        const QString locationId = location.value("_id").toString();
        // Taken from the stock table, not from the product's "stockLevel", so the total can be
        // higher: stock at the warehouse is counted here too.
        const double stock = s->stock.at(locationId, id);
        total += stock;
        branches.append(QJsonObject{{"locationId", locationId},
                                    {"name", location.value("name")},
                                    {"type", location.value("type")},
                                    {"isDefault", location.value("isDefault").toBool()},
                                    {"stock", stock},
                                    {"reorderPoint", p.value("reorderPoint")}});
        // A location that does not say whether it can sell is taken to be able to, whereas above a
        // missing "isDefault" means no.
        locations.append(QJsonObject{{"locationId", locationId},
                                     {"name", location.value("name")},
                                     {"stockLevel", stock},
                                     {"canSell", location.value("canSell").toBool(true)}});
      }
      // Only serial units can be in transit here. The phone starts with one, and an item tracked
      // by quantity shows 0. Such units have no location, so the total above does not include
      // them.
      for (const QJsonValue& v : s->stock.serials) {
        const QJsonObject unit = v.toObject();
        if (unit.value("productId").toString() == id && unit.value("status").toString() == "IN_TRANSIT") ++inTransit;
      }
      return ScriptedResponse::data(QJsonObject{{"totalAvailableStock", total},
                                                {"inTransitStock", inTransit},
                                                {"inTransitCount", inTransit},
                                                {"locations", locations},
                                                {"branches", branches}});
    }
    if (what == "recipe-cost") {
      // The cost is the same for every product: 250 g at 0.25 is 62.50, with the wastage reported
      // but not added. For the fried rice at 1450 the margin is 1387.50, about 95.7 per cent. A
      // product priced at 0 gets 0 per cent rather than a division by zero.
      return ScriptedResponse::data(QJsonObject{
          {"totalCost", 62.5},
          {"grossMargin", p.value("price").toDouble() - 62.5},
          {"grossMarginPercent", p.value("price").toDouble() > 0
                                     ? (p.value("price").toDouble() - 62.5) / p.value("price").toDouble() * 100
                                     : 0},
          {"items", QJsonArray{QJsonObject{{"ingredientId", "prd21"},
                                           {"name", "Raw Rice (kitchen)"},
                                           {"quantity", 250},
                                           {"unit", "g"},
                                           {"wastagePercent", 5},
                                           {"costPerUnit", 0.25},
                                           {"itemCost", 62.5}}}}});
    }
    return routesCatalogueNotFound();
  });
  // The fixed sub-paths last: the latest route that matches answers, so they
  // win over "/api/v1/products/:id".
  backend.on("GET", "/api/v1/products/next-plu", [d](const RecordedRequest&) {
    std::lock_guard lock(d->mutex);
    // Only reads the number and does not reserve it. Repeated requests get the same "0103" until a
    // product is created with that code.
    return ScriptedResponse::data(
        QJsonObject{{"nextPlu", QStringLiteral("%1").arg(d->nextPlu, 4, 10, QLatin1Char('0'))}});
  });
  // The catalogue workbook of the items the filters keep (the list's filters, the
  // tracking method and the creation range in the shop's days); no bytes at all
  // when none is kept.
  backend.on("GET", "/api/v1/products/export", [d](const RecordedRequest& r) {
    std::lock_guard lock(d->mutex);
    // Keeps the date and time as written and declares them to be 19800 seconds (5 h 30 min) ahead
    // of UTC. Midnight on 10 January thus means 18:30 UTC on the 9th. An empty text gives an
    // invalid time, which the range check treats as no limit.
    const auto shopTime = [](const QString& text) {
      QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
      if (t.isValid()) t.setOffsetFromUtc(19800);
      return t;
    };
    const QDateTime from = shopTime(r.param("createdFrom"));
    const QDateTime to = shopTime(r.param("createdTo"));
    const QString tracking = r.param("trackingMethod");
    QByteArray rows;
    for (const QJsonValue& v : d->products) {
      const QJsonObject p = v.toObject();
      // The stock filters use the catalogue's own stock level here; unlike the product list, a
      // location in the request changes nothing.
      if (!keep(p, r)) continue;
      if (!tracking.isEmpty() && p.value("trackingMethod").toString() != tracking) continue;
      const QDateTime created = QDateTime::fromString(p.value("createdAt").toString(), Qt::ISODateWithMs);
      // Both ends of the range are included. The seeded items were created at 08:00 UTC, 13:30 by
      // the shop's clock, so a range ending at 13:00 that day leaves them out.
      if ((from.isValid() && created < from) || (to.isValid() && created > to)) continue;
      // Each item is one line of tab-separated text, whatever the content type of the reply says.
      rows += p.value("name").toString().toUtf8() + '\t' + p.value("sku").toString().toUtf8() + '\t' +
              QByteArray::number(p.value("price").toDouble()) + '\t' +
              QByteArray::number(p.value("stockLevel").toDouble()) + '\n';
    }
    // Checked before the heading is added; otherwise an empty result would still contain the
    // heading line.
    if (rows.isEmpty()) return file(QByteArray(), "application/octet-stream", "products.xlsx");
    return file("name\tsku\tprice\tstock\n" + rows, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                "products.xlsx");
  });
  // The scale's PLU sheet of the weighed items, as .xls or .xlsx.
  backend.on("GET", "/api/v1/products/export-scale-plu", [d](const RecordedRequest& r) {
    std::lock_guard lock(d->mutex);
    const QString format = r.param("format");
    // A missing format is refused too, since it reads as an empty text.
    if (format != "xls" && format != "xlsx")
      return ScriptedResponse::message(400, QStringLiteral("Unsupported format"));
    // The heading goes in at once, so this sheet has content even when no item is weighed.
    QByteArray lines = "PLU\tName\tUnit Price\tUnit\n";
    for (const QJsonValue& v : d->products) {
      const QJsonObject p = v.toObject();
      // The only condition: inactive weighed items are on the sheet as well.
      if (!p.value("isWeighted").toBool()) continue;
      lines += p.value("pluCode").toString().toUtf8() + '\t' + p.value("name").toString().toUtf8() + '\t' +
               QByteArray::number(p.value("price").toDouble(), 'f', 2) + '\t' +
               p.value("measurementUnit").toString().toUtf8() + '\n';
    }
    // Both formats carry the same lines; they differ only in content type and file name.
    if (format == "xls") return file(lines, "application/vnd.ms-excel", "scale_plu.xls");
    return file(lines, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "scale_plu.xlsx");
  });
  // This path also fits "/api/v1/products/:id/:what", with "scale-plu" read as an id. It must stay
  // registered after that route, or the answer would be a 404. The same goes for the valuation
  // below.
  backend.on("GET", "/api/v1/products/scale-plu/preview", [d](const RecordedRequest&) {
    std::lock_guard lock(d->mutex);
    QJsonArray products;
    for (const QJsonValue& v : d->products) {
      const QJsonObject p = v.toObject();
      if (!p.value("isWeighted").toBool()) continue;
      const QString code = p.value("pluCode").toString();
      // The code is sent twice because the number loses its leading zero: "0101" becomes 101. A
      // code that is empty or not a number gives 0.
      products.append(QJsonObject{{"_id", p.value("_id")},
                                  {"plu", code.toInt()},
                                  {"pluCodeString", code},
                                  {"name", p.value("name")},
                                  {"price", p.value("price")},
                                  {"unit", p.value("measurementUnit")}});
    }
    return ScriptedResponse::data(QJsonObject{{"count", products.size()}, {"products", products}});
  });
  // The business-wide valuation from the catalogue: stock at average cost and at
  // the shelf price, the price discounts taken off, and one row per category in
  // the category list's order, then the items without one (sent with no name).
  backend.on("GET", "/api/v1/products/analytics/valuation", [d](const RecordedRequest&) {
    std::lock_guard lock(d->mutex);
    // The running sums of one category. A default one, with no id and no name, collects the items
    // that fit no category.
    struct Bucket {
      QString id;
      QString name;
      double cost = 0, full = 0, discounted = 0, units = 0;
      int products = 0;
    };
    QList<Bucket> buckets;
    for (const QJsonValue& c : d->categories) {
      Bucket b;
      b.id = c.toObject().value("_id").toString();
      b.name = c.toObject().value("name").toString();
      buckets.append(b);
    }
    // Must be the last entry, because the loop below falls back on the last bucket. The list must
    // not grow after this either, since that loop holds pointers into it.
    buckets.append(Bucket{});
    double cost = 0, full = 0, discounted = 0, card = 0, units = 0;
    int inStock = 0, discountedCount = 0;
    for (const QJsonValue& v : d->products) {
      const QJsonObject p = v.toObject();
      // A negative stock counts as none, so it cannot lower the totals.
      const double stock = std::max(0.0, p.value("stockLevel").toDouble());
      const double price = p.value("price").toDouble();
      const double discount = p.value("discount").toDouble();
      // A percentage of 5 turns 1390 into 1320.50. A fixed amount is taken off as it is, and the
      // price stops at 0 when the discount is larger.
      const double after = p.value("discountType").toString() == QLatin1String("percentage")
                               ? price * (1 - discount / 100)
                               : std::max(0.0, price - discount);
      // Only a percentage counts; a fixed card discount is treated as none. The card value starts
      // from the full price, so the product's own discount is not taken off as well.
      const double cardPct = p.value("cardDiscountType").toString() == QLatin1String("percentage")
                                 ? p.value("cardDiscount").toDouble()
                                 : 0;
      const double itemCost = stock * p.value("averageCost").toDouble();
      cost += itemCost;
      full += stock * price;
      discounted += stock * after;
      card += stock * price * (1 - cardPct / 100);
      units += stock;
      if (stock > 0) ++inStock;
      // Counts the product's own discount only, in stock or not. This is narrower than the
      // "hasDiscount" filter, which also looks at the cash and card discounts.
      if (discount > 0) ++discountedCount;
      // A category held as plain text is not an object and reads as empty here, so that product
      // joins the last bucket.
      const QString categoryId = p.value("category").toObject().value("_id").toString();
      Bucket* bucket = &buckets.last();
      for (Bucket& b : buckets) {
        if (!categoryId.isEmpty() && b.id == categoryId) bucket = &b;
      }
      bucket->cost += itemCost;
      bucket->full += stock * price;
      bucket->discounted += stock * after;
      bucket->units += stock;
      ++bucket->products;
    }
    // Gives a percentage with one decimal: 255 of 850 is 300 / 10 = 30.0, and 1 of 3 is 33.3. A
    // whole of 0 or less gives 0.
    const auto pct = [](double part, double whole) { return whole > 0 ? std::round(part / whole * 1000) / 10 : 0.0; };
    QJsonArray categories;
    for (const Bucket& b : buckets) {
      // The row for items without a category has a null id and is sent even when it holds no
      // products, so there is always one row more than there are categories.
      QJsonObject row{{"categoryId", b.id.isEmpty() ? QJsonValue() : QJsonValue(b.id)},
                      {"costValue", b.cost},
                      {"valueWithoutDiscount", b.full},
                      {"valueWithDiscount", b.discounted},
                      {"profitWithDiscount", b.discounted - b.cost},
                      {"marginWithDiscount", pct(b.discounted - b.cost, b.discounted)},
                      {"units", b.units},
                      {"productCount", b.products}};
      if (!b.name.isEmpty()) row.insert("categoryName", b.name);
      categories.append(row);
    }
    // The totals come from the same pass as the rows, so the rows add up to them. The product
    // count includes items that are inactive or out of stock.
    return ScriptedResponse::data(QJsonObject{{"totalCostValue", cost},
                                              {"totalSellingValueWithoutDiscount", full},
                                              {"totalSellingValueWithDiscount", discounted},
                                              {"totalSellingValueCardDiscount", card},
                                              {"profitWithoutDiscount", full - cost},
                                              {"profitWithDiscount", discounted - cost},
                                              {"profitCardDiscount", card - cost},
                                              {"marginWithoutDiscount", pct(full - cost, full)},
                                              {"marginWithDiscount", pct(discounted - cost, discounted)},
                                              {"totalDiscountImpact", full - discounted},
                                              {"discountImpactPercentage", pct(full - discounted, full)},
                                              {"totalStockUnits", units},
                                              {"totalProductsCount", d->products.size()},
                                              {"inStockProductsCount", inStock},
                                              {"discountedProductsCount", discountedCount},
                                              {"categoryBreakdown", categories}});
  });
  // Comes last, when the store's product hooks are already set. Where one of its paths overlaps
  // with a route above, the barcode route answers.
  installBarcodeRoutes(backend, store);
}
