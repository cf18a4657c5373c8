// The demo back end's global search: GET "/api/v1/dashboard/search" looks "q"
// (trimmed, any case) up in the names and numbers of a small set of records of
// every kind and answers the eight groups.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QJsonArray>

namespace {

struct SearchGroup {
  const char* key;
  const char* field;  // the searched text of each record
  QJsonArray records;
};

QList<SearchGroup> seeded() {
  const QJsonObject walkIn{{"_id", "cust-demo-1"}, {"customerName", "Kamal Perera"}, {"phone", "+94 77 123 4567"}};
  return {
      {"invoices",
       "invoiceNumber",
       {QJsonObject{{"_id", "inv-demo-1042"},
                    {"invoiceNumber", "INV-1042 Tea order"},
                    {"customerId", walkIn},
                    {"grandTotal", 12500},
                    {"paymentStatus", "PAID"},
                    {"issueDate", "2026-12-09T20:30:00.000Z"}},
        QJsonObject{{"_id", "inv-demo-1043"},
                    {"invoiceNumber", "INV-1043"},
                    {"customerId", "cust-demo-2"},
                    {"grandTotal", 4800},
                    {"paymentStatus", "PARTIALLY_PAID"},
                    {"issueDate", "2026-12-10T04:00:00.000Z"}}}},
      {"quotations",
       "quotationNumber",
       {QJsonObject{{"_id", "qt-demo-3"},
                    {"quotationNumber", "QT-3"},
                    {"customerId", walkIn},
                    {"grandTotal", 45250.5},
                    {"status", "accepted"},
                    {"issueDate", "2026-12-08T09:00:00.000Z"}}}},
      {"customers",
       "customerName",
       {QJsonObject{{"_id", "cust-demo-1"}, {"customerName", "Kamal Perera"}, {"phone", "+94 77 123 4567"}}}},
      {"products",
       "name",
       {QJsonObject{{"_id", "prod-demo-tea"},
                    {"name", "Ceylon Tea 400g"},
                    {"sku", "TEA-400"},
                    {"barcode", "4792173000012"},
                    {"trackingMethod", "QUANTITY"},
                    {"stockLevel", 4},
                    {"price", 1250}},
        QJsonObject{{"_id", "prod-demo-teapot"},
                    {"name", "Teapot service"},
                    {"sku", ""},
                    {"barcode", "4792173000029"},
                    {"trackingMethod", "NONE"},
                    {"price", 500}}}},
      {"serials",
       "status",
       {QJsonObject{{"_id", "ser-demo-1"},
                    {"serialNumbers", QJsonArray{"SN-77001"}},
                    {"status", "SOLD"},
                    {"productId", QJsonObject{{"_id", "prod-demo-phone"}, {"name", "Phone X"}, {"sku", "PHX"}}}}}},
      {"repairs",
       "repairNumber",
       {QJsonObject{{"_id", "rep-demo-4"},
                    {"repairNumber", "R-4 tea kettle"},
                    {"customerId", walkIn},
                    {"grandTotal", 2000},
                    {"status", "in_progress"}}}},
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

void installSearchRoutes(TestBackend& backend, DemoStore&) {
  const QList<SearchGroup> groups = seeded();
  backend.on("GET", "/api/v1/dashboard/search", [groups](const RecordedRequest& request) {
    const QString q = request.param("q").trimmed();
    QJsonObject data;
    for (const SearchGroup& g : groups) {
      QJsonArray found;
      for (const QJsonValue& record : g.records) {
        const QString text = record.toObject().value(QLatin1String(g.field)).toString();
        if (!q.isEmpty() && text.contains(q, Qt::CaseInsensitive)) found.append(record);
      }
      data.insert(QLatin1String(g.key), found);
    }
    return ScriptedResponse::data(data);
  });
}
