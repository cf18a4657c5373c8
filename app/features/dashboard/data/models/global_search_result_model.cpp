/*
 * Turns the reply of a global search into uniform display lines. GlobalSearchResultModel::fromJson
 * hands the groups to group(), which checks their shape and calls SearchResultItem::fromJson for
 * each record with the name of its kind; that name picks the keys to read and the wording. Texts
 * go through textAt without a check of their JSON kind, while amounts and stock go through a
 * strict reader. A number of the wrong kind or a malformed group therefore throws, and no partial
 * result comes back.
 */
#include "features/dashboard/data/models/global_search_result_model.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>

#include <cmath>

namespace {

// A key's value as text; "" when missing.
QString textAt(const QJsonObject& json, const char* key) {
  // QJsonObject::value gives Undefined for a missing key, so missing and null both end in the
  // empty text and textOf only sees real values.
  const QJsonValue v = json.value(QLatin1String(key));
  if (v.isUndefined() || v.isNull()) return {};
  return JsonReader::textOf(v);
}

// The object under the key; none for a plain id or anything else.
std::optional<QJsonObject> objectAt(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
}

std::optional<QDateTime> dateAt(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  return JsonReader::parseInstant(JsonReader::textOf(v).trimmed());
}

// "Name · phone" of a customer object; "Walk-in" without a name.
QString customerLine(const QJsonObject& json) {
  const std::optional<QJsonObject> customer = objectAt(json, "customerId");
  const QJsonObject c = customer.value_or(QJsonObject());
  // A missing or null name becomes "Walk-in" and still gets the phone ("Walk-in · 077"), while a
  // name sent as "" ends in the test below and gives "Walk-in" alone. With customerId as a bare
  // id, c is empty and the line is "Walk-in" too.
  const QString name = c.contains(QLatin1String("customerName")) && !c.value(QLatin1String("customerName")).isNull()
                           ? textAt(c, "customerName")
                           : QStringLiteral("Walk-in");
  const QString phone = textAt(c, "phone");
  if (name.isEmpty()) return QStringLiteral("Walk-in");
  return phone.isEmpty() ? name : name + QStringLiteral(" · ") + phone;
}

// The choice rests on presence, not on emptiness: a key sent as "" keeps its empty text, and only
// a missing or null one gets the fallback.
QString orDefault(const QString& text, bool present, const char* fallback) {
  return present ? text : QString::fromUtf8(fallback);
}

bool present(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  return !v.isUndefined() && !v.isNull();
}

// Missing and null are told apart from a wrong shape, because toArray() would quietly turn any
// other value into an empty list. One entry that is no object fails the whole search instead of
// being skipped.
QList<SearchResultItem> group(const QJsonObject& data, const char* key, const char* kind) {
  QList<SearchResultItem> out;
  const QJsonValue v = data.value(QLatin1String(key));
  if (v.isUndefined() || v.isNull()) return out;
  if (!v.isArray()) throw JsonReadError(QString::fromLatin1(key), QStringLiteral("a list"));
  for (const QJsonValue& element : v.toArray()) {
    if (!element.isObject()) throw JsonReadError(QString::fromLatin1(key), QStringLiteral("a list of objects"));
    out.append(SearchResultItem::fromJson(element.toObject(), QString::fromLatin1(kind)));
  }
  return out;
}

}  // namespace

// The id and the kind are set before the branches, so a line of an unknown kind still carries
// them. Fields a branch doesn't set stay unset, which is how a consumer can tell "no amount" from
// an amount of 0.
SearchResultItem SearchResultItem::fromJson(const QJsonObject& json, const QString& kind) {
  const JsonReader r = JsonReader::strict(json);
  SearchResultItem item;
  item.id = textAt(json, "_id");
  item.type = kind;
  if (kind == QLatin1String("invoice")) {
    item.title = textAt(json, "invoiceNumber");
    item.subtitle = customerLine(json);
    item.amount = r.optNumber(QStringLiteral("grandTotal"));
    // Left unset when the key is missing or null, so an absent status differs from one sent as "".
    item.status = present(json, "paymentStatus") ? std::optional<QString>(textAt(json, "paymentStatus")) : std::nullopt;
    item.date = dateAt(json, "issueDate");
  } else if (kind == QLatin1String("quotation")) {
    item.title = textAt(json, "quotationNumber");
    const QJsonObject c = objectAt(json, "customerId").value_or(QJsonObject());
    item.subtitle = orDefault(textAt(c, "customerName"), present(c, "customerName"), "Walk-in");
    item.amount = r.optNumber(QStringLiteral("grandTotal"));
    item.status = present(json, "status") ? std::optional<QString>(textAt(json, "status")) : std::nullopt;
    item.date = dateAt(json, "issueDate");
  } else if (kind == QLatin1String("customer")) {
    item.title = orDefault(textAt(json, "customerName"), present(json, "customerName"), "Unnamed Customer");
    const QString phone = textAt(json, "phone");
    const QString whatsApp = textAt(json, "whatsAppNumber");
    // The first contact that isn't empty wins: phone, then WhatsApp number, then email. With none
    // of them the subtitle is empty.
    item.subtitle = !phone.isEmpty() ? phone : (!whatsApp.isEmpty() ? whatsApp : textAt(json, "email"));
  } else if (kind == QLatin1String("product")) {
    item.title = textAt(json, "name");
    const QString sku = textAt(json, "sku");
    const QString barcode = textAt(json, "barcode");
    if (!sku.isEmpty()) {
      // With sku "A1" and barcode "999" this gives "SKU: A1 · 999"; the "Barcode: " label appears
      // only when the barcode stands alone.
      item.subtitle = QStringLiteral("SKU: ") + sku + (barcode.isEmpty() ? QString() : QStringLiteral(" · ") + barcode);
    } else {
      item.subtitle = barcode.isEmpty() ? QStringLiteral("No SKU") : QStringLiteral("Barcode: ") + barcode;
    }
    // Read before the tracking test, so a stock level of the wrong kind throws even for a product
    // that isn't tracked.
    const std::optional<double> stock = r.optNumber(QStringLiteral("stockLevel"));
    const bool tracked = present(json, "trackingMethod") && textAt(json, "trackingMethod") != QLatin1String("NONE");
    // The fraction is cut, not rounded: 7.9 shows "7 in stock". A tracked product without a stock
    // level shows "0 in stock".
    item.badge = tracked ? QString::number(qint64(std::trunc(stock.value_or(0)))) + QStringLiteral(" in stock")
                         : QStringLiteral("No Track");
    item.amount = r.optNumber(QStringLiteral("price"));
  } else if (kind == QLatin1String("serial")) {
    QStringList numbers;
    // toArray() yields an empty array for a missing key or a value that is no list, so the loop is
    // skipped and the title falls back to "Serial #".
    for (const QJsonValue& n : json.value(QLatin1String("serialNumbers")).toArray()) numbers << JsonReader::textOf(n);
    const QString joined = numbers.join(QStringLiteral(" · "));
    item.title = joined.isEmpty() ? QStringLiteral("Serial #") : joined;
    const QJsonObject product = objectAt(json, "productId").value_or(QJsonObject());
    // A product sent as a bare id has no fields to read here, so it shows as "Unknown Product" and
    // leaves productId unset further down.
    QStringList parts{orDefault(textAt(product, "name"), present(product, "name"), "Unknown Product")};
    if (!textAt(product, "sku").isEmpty()) parts << QStringLiteral("SKU: ") + textAt(product, "sku");
    // Only a populated invoice or repair adds its part; a bare id adds nothing. The order is
    // fixed: product, SKU, invoice, repair.
    if (auto invoice = objectAt(json, "invoiceId")) {
      parts << QStringLiteral("🧾 ") + textAt(*invoice, "invoiceNumber");
    }
    if (auto repair = objectAt(json, "repairId")) parts << QStringLiteral("🔧 ") + textAt(*repair, "repairNumber");
    item.subtitle = parts.join(QStringLiteral(" · "));
    // Set even when the key is missing, then as an empty text, unlike the kinds that test for
    // presence first.
    item.status = textAt(json, "status");
    if (present(product, "_id")) item.productId = textAt(product, "_id");
  } else if (kind == QLatin1String("repair")) {
    item.title = textAt(json, "repairNumber");
    item.subtitle = customerLine(json);
    item.amount = r.optNumber(QStringLiteral("grandTotal"));
    item.status = present(json, "status") ? std::optional<QString>(textAt(json, "status")) : std::nullopt;
  } else if (kind == QLatin1String("expense")) {
    item.title = textAt(json, "title");
    item.subtitle = orDefault(textAt(json, "category"), present(json, "category"), "Other");
    item.amount = r.optNumber(QStringLiteral("amount"));
    item.date = dateAt(json, "expenseDate");
  } else if (kind == QLatin1String("vendor")) {
    item.title = orDefault(textAt(json, "name"), present(json, "name"), "Unnamed Vendor");
    const QString contact = textAt(json, "contactPerson");
    const QString phone = textAt(json, "phone");
    item.subtitle = contact.isEmpty() ? phone : contact + (phone.isEmpty() ? QString() : QStringLiteral(" · ") + phone);
  } else {
    item.title = QStringLiteral("Unknown");
  }
  return item;
}

GlobalSearchResultModel GlobalSearchResultModel::fromJson(const QJsonObject& data) {
  GlobalSearchResultModel m;
  m.invoices = group(data, "invoices", "invoice");
  m.quotations = group(data, "quotations", "quotation");
  m.customers = group(data, "customers", "customer");
  m.products = group(data, "products", "product");
  m.serials = group(data, "serials", "serial");
  m.repairs = group(data, "repairs", "repair");
  m.expenses = group(data, "expenses", "expense");
  m.vendors = group(data, "vendors", "vendor");
  return m;
}

// Each group has to be named here: one added to the model but not to this test would let a search
// with hits count as empty.
bool GlobalSearchResultModel::isEmpty() const {
  return invoices.isEmpty() && quotations.isEmpty() && customers.isEmpty() && products.isEmpty() && serials.isEmpty() &&
         repairs.isEmpty() && expenses.isEmpty() && vendors.isEmpty();
}
