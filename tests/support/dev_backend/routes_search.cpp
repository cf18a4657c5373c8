// The demo back end's global search: GET "/api/v1/dashboard/search" looks "q"
// (trimmed, any case) up in the records the other routes keep, so what it finds
// is what the lists and detail pages show: customers by name, phone or e-mail;
// invoices, quotations and repair jobs by number or by their customer; products
// by name, SKU or barcode. It answers the eight groups, each of at most
// kPerGroup records, with the customer populated as the lists do. The kinds the
// store keeps no list of (serials, expenses, suppliers) answer from a small set
// of their own.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QJsonArray>

#include <initializer_list>

namespace {

constexpr int kPerGroup = 8;

bool anyContains(const QJsonObject& record, std::initializer_list<const char*> keys, const QString& q) {
  for (const char* key : keys) {
    if (record.value(QLatin1String(key)).toString().contains(q, Qt::CaseInsensitive)) return true;
  }
  return false;
}

QJsonArray recordsOf(const DemoStore& store, const char* kind) {
  const auto it = store.records.find(QLatin1String(kind));
  return it != store.records.end() && it->second ? it->second() : QJsonArray();
}

// The records found, at most kPerGroup, each with its customer populated.
QJsonArray found(const QJsonArray& records, const DemoStore& store, const QString& q, const char* numberKey,
                 const QSet<QString>& clients) {
  QJsonArray out;
  for (const QJsonValue& v : records) {
    if (out.size() >= kPerGroup) break;
    QJsonObject record = v.toObject();
    const QJsonValue customer = record.value("customerId");
    const QString customerId = customer.isObject() ? customer.toObject().value("_id").toString() : customer.toString();
    if (!anyContains(record, {numberKey}, q) && !clients.contains(customerId)) continue;
    if (!customer.isObject() && !customerId.isEmpty() && store.customerById) {
      const QJsonObject populated = store.customerById(customerId);
      if (!populated.isEmpty()) record.insert("customerId", populated);
    }
    out.append(record);
  }
  return out;
}

// The kinds without a list in the store.
struct SeededGroup {
  const char* key;
  const char* field;  // the searched text of each record
  QJsonArray records;
};

QList<SeededGroup> seededGroups() {
  return {
      {"serials",
       "status",
       {QJsonObject{{"_id", "ser-demo-1"},
                    {"serialNumbers", QJsonArray{"SN-77001"}},
                    {"status", "SOLD"},
                    {"productId", QJsonObject{{"_id", "prod-demo-phone"}, {"name", "Phone X"}, {"sku", "PHX"}}}}}},
      {"expenses",
       "title",
       {QJsonObject{{"_id", "exp-demo-1"},
                    {"title", "Tea for staff"},
                    {"amount", 850},
                    {"expenseDate", "2026-12-07T03:00:00.000Z"}}}},
      {"vendors", "name", {QJsonObject{{"_id", "vend-demo-1"}, {"contactPerson", "Sunil"}, {"phone", "011 234 5678"}}}},
  };
}

}  // namespace

void installSearchRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  const QList<SeededGroup> seeded = seededGroups();
  backend.on("GET", "/api/v1/dashboard/search", [s, seeded](const RecordedRequest& request) {
    const QString q = request.param("q").trimmed();
    QJsonObject data;
    for (const char* key :
         {"invoices", "quotations", "customers", "products", "serials", "repairs", "expenses", "vendors"}) {
      data.insert(QLatin1String(key), QJsonArray());
    }
    if (q.isEmpty()) return ScriptedResponse::data(data);
    // Every store function takes the store's lock itself: none is held here.
    const QSet<QString> clients = s->customersMatching ? s->customersMatching(q) : QSet<QString>();
    QJsonArray customers;
    for (const QJsonValue& v : recordsOf(*s, "customers")) {
      if (customers.size() < kPerGroup && clients.contains(v.toObject().value("_id").toString())) customers.append(v);
    }
    data.insert("customers", customers);
    if (s->invoices) data.insert("invoices", found(s->invoices(), *s, q, "invoiceNumber", clients));
    if (s->quotations) data.insert("quotations", found(s->quotations(), *s, q, "quotationNumber", clients));
    if (s->repairs) data.insert("repairs", found(s->repairs(), *s, q, "repairNumber", clients));
    QJsonArray products;
    for (const QJsonValue& v : recordsOf(*s, "products")) {
      if (products.size() < kPerGroup && anyContains(v.toObject(), {"name", "sku", "barcode"}, q)) products.append(v);
    }
    data.insert("products", products);
    for (const SeededGroup& g : seeded) {
      QJsonArray hits;
      for (const QJsonValue& record : g.records) {
        if (record.toObject().value(QLatin1String(g.field)).toString().contains(q, Qt::CaseInsensitive)) {
          hits.append(record);
        }
      }
      data.insert(QLatin1String(g.key), hits);
    }
    return ScriptedResponse::data(data);
  });
}
