// The demo back end's supplier directory: five suppliers (one archived), the
// paged list searched by name, contact person or phone.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

QJsonObject demoVendor(const char* id, const char* name, const char* contact, const char* phone, double balance,
                       bool active) {
  return QJsonObject{{"_id", id},
                     {"name", name},
                     {"contactPerson", contact},
                     {"email", QString()},
                     {"phone", phone},
                     {"address", "Colombo"},
                     {"isActive", active},
                     {"creditPeriodDays", 30},
                     {"creditLimit", 500000},
                     {"currentBalance", balance},
                     {"totalPurchases", balance * 4},
                     {"totalPaid", balance * 3}};
}

bool demoVendorMatches(const QJsonObject& vendor, const QString& search) {
  if (search.isEmpty()) return true;
  for (const char* key : {"name", "contactPerson", "phone"}) {
    if (vendor.value(QLatin1String(key)).toString().contains(search, Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace

void installVendorRoutes(TestBackend& backend, DemoStore& store) {
  Q_UNUSED(store);
  const QJsonArray vendors{
      demoVendor("vendor-lanka-1", "Lanka Tea Traders", "Nimal Perera", "0771234567", 125000, true),
      demoVendor("vendor-ceylon-2", "Ceylon Packaging", "Kamala Silva", "0712345678", 42000, true),
      demoVendor("vendor-island-3", "Island Electronics", "Ruwan Fernando", "0759876543", 0, true),
      demoVendor("vendor-kandy-4", "Kandy Spice Mills", "Sunil Jayasuriya", "0814567890", 8750.5, true),
      demoVendor("vendor-old-5", "Old Harbour Supplies", "Priya Dias", "0112223334", 0, false)};
  backend.on("GET", "/api/v1/vendors", [vendors](const RecordedRequest& request) {
    const int page = std::max(1, request.param("page").toInt());
    const int limit = request.param("limit").toInt() > 0 ? request.param("limit").toInt() : 20;
    const QString search = request.param("search").trimmed();
    QJsonArray found;
    for (const QJsonValue& v : vendors) {
      if (demoVendorMatches(v.toObject(), search)) found.append(v);
    }
    QJsonArray docs;
    for (int i = (page - 1) * limit; i < found.size() && i < page * limit; ++i) docs.append(found.at(i));
    const int pages = (static_cast<int>(found.size()) + limit - 1) / limit;
    return ScriptedResponse::data(
        QJsonObject{{"docs", docs}, {"total", found.size()}, {"page", page}, {"pages", std::max(1, pages)}});
  });
}
