// The demo back end's trash bin: soft-deleted records of six kinds, listed
// newest first, restored or purged by type and id (404 for an unknown one); a
// customer, supplier, expense, quotation or product deleted in its list joins
// them, as does every deactivated invoice; a restored one goes back, a purged
// invoice is gone from the invoices.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

struct TrashData {
  QJsonArray items;            // newest first
  QSet<QString> voidInvoices;  // the deactivated invoices listed among the items
};

void routesTrashSeed(TrashData& d) {
  const QDateTime newest(QDate(2026, 12, 9), QTime(21, 15), Qt::UTC);
  const auto at = [&](int days) { return newest.addDays(-days).toString(Qt::ISODateWithMs); };
  d.items = QJsonArray{
      QJsonObject{{"id", "trash-inv-7"},
                  {"type", "invoice"},
                  {"displayTitle", "INV-7"},
                  {"displaySubtitle", "Walk-in Customer"},
                  {"deletedAt", at(0)},
                  {"amount", 1000}},
      QJsonObject{{"id", "trash-qt-3"},
                  {"type", "quotation"},
                  {"displayTitle", "QT-3"},
                  {"displaySubtitle", "Kamal Perera"},
                  {"deletedAt", at(1)},
                  {"amount", 45250.5},
                  {"metadata", "Kamal Perera"}},
      QJsonObject{{"id", "trash-prod-1"},
                  {"type", "product"},
                  {"displayTitle", "Ceylon Tea 400g"},
                  {"displaySubtitle", "SKU TEA-400"},
                  {"deletedAt", at(2)},
                  {"amount", 1250},
                  {"metadata", "Beverages"}},
      QJsonObject{{"_id", "trash-cust-1"},
                  {"type", "customer"},
                  {"displayTitle", "Nimal Silva"},
                  {"displaySubtitle", "+94 77 123 4567"},
                  {"deletedAt", at(3)}},
      QJsonObject{{"id", "trash-vend-1"},
                  {"type", "vendor"},
                  {"displayTitle", "Lanka Wholesale Traders"},
                  {"displaySubtitle", "Colombo 10"},
                  {"deletedAt", at(5)}},
      QJsonObject{{"id", "trash-exp-1"},
                  {"type", "expense"},
                  {"displayTitle", "Electricity bill"},
                  {"displaySubtitle", "Utilities"},
                  {"deletedAt", at(8)}},
  };
}

// Removes the record of the type and id; false when there is none.
bool take(TrashData& d, const QString& type, const QString& id) {
  for (qsizetype i = 0; i < d.items.size(); ++i) {
    const QJsonObject item = d.items.at(i).toObject();
    const QString itemId = item.contains("id") ? item.value("id").toString() : item.value("_id").toString();
    if (item.value("type").toString() == type && itemId == id) {
      d.items.removeAt(i);
      return true;
    }
  }
  return false;
}

// The deactivated invoices with their customers' names, read before the
// store's lock is taken (the invoice and customer routes take it themselves).
QJsonArray voidInvoicesOf(DemoStore& s) {
  QJsonArray out;
  for (const QJsonValue& v : s.invoices ? s.invoices() : QJsonArray()) {
    QJsonObject inv = v.toObject();
    if (inv.value("isActive").toBool(true)) continue;
    const QJsonObject customer = s.customerById ? s.customerById(inv.value("customerId").toString()) : QJsonObject();
    inv.insert("customerName", customer.value("customerName").toString());
    out.append(inv);
  }
  return out;
}

// A deactivated invoice is the trash bin's: listed once it is seen, gone
// again once it is active (restored on its page or here).
void mirrorVoidInvoices(TrashData& d, const QJsonArray& invoices) {
  QSet<QString> voided;
  for (const QJsonValue& v : invoices) {
    const QJsonObject inv = v.toObject();
    if (inv.value("isActive").toBool(true)) continue;
    const QString id = inv.value("_id").toString();
    voided.insert(id);
    if (d.voidInvoices.contains(id)) continue;
    d.voidInvoices.insert(id);
    d.items.append(QJsonObject{{"id", id},
                               {"type", "invoice"},
                               {"displayTitle", inv.value("invoiceNumber")},
                               {"displaySubtitle", inv.value("customerName").toString()},
                               {"deletedAt", inv.value("updatedAt").toString(inv.value("createdAt").toString())},
                               {"amount", inv.value("grandTotal")}});
  }
  for (const QString& id : QSet<QString>(d.voidInvoices)) {
    if (voided.contains(id)) continue;
    d.voidInvoices.remove(id);
    take(d, QStringLiteral("invoice"), id);
  }
  // Newest first, by the time each was deleted.
  QList<QJsonObject> items;
  for (const QJsonValue& v : d.items) items.append(v.toObject());
  std::stable_sort(items.begin(), items.end(), [](const QJsonObject& a, const QJsonObject& b) {
    return a.value("deletedAt").toString() > b.value("deletedAt").toString();
  });
  d.items = QJsonArray();
  for (const QJsonObject& o : items) d.items.append(o);
}

}  // namespace

void installTrashRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<TrashData>();
  routesTrashSeed(*data);

  backend.on("GET", "/api/v1/trash", [s, data](const RecordedRequest&) {
    const QJsonArray invoices = voidInvoicesOf(*s);
    std::scoped_lock lock(s->mutex);
    mirrorVoidInvoices(*data, invoices);
    return ScriptedResponse::data(data->items);
  });
  store.addToTrash = [s, data](const QJsonObject& item) {
    std::scoped_lock lock(s->mutex);
    data->items.prepend(item);
  };
  const auto act = [s, data](const char* done, bool restore) {
    return [s, data, done, restore](const RecordedRequest& request) {
      const QString type = QString::fromStdString(request.pathParams.at("type"));
      const QString id = QString::fromStdString(request.pathParams.at("id"));
      {
        const QJsonArray invoices = voidInvoicesOf(*s);
        std::scoped_lock lock(s->mutex);
        mirrorVoidInvoices(*data, invoices);
        if (!take(*data, type, id)) return ScriptedResponse::message(404, QStringLiteral("Record not found in trash"));
        data->voidInvoices.remove(id);
      }
      // A restored record is back where it was (a customer in the directory, a
      // supplier in theirs, an expense in the list).
      if (restore) {
        const auto back = s->restoreFromTrash.find(type);
        if (back != s->restoreFromTrash.end() && back->second) back->second(id);
      } else {
        const auto gone = s->purgeFromTrash.find(type);
        if (gone != s->purgeFromTrash.end() && gone->second) gone->second(id);
      }
      return ScriptedResponse::json(200, QJsonObject{{"success", true}, {"message", done}});
    };
  };
  backend.on("POST", "/api/v1/trash/restore/:type/:id", act("Record restored", true));
  backend.on("DELETE", "/api/v1/trash/permanent/:type/:id", act("Record permanently deleted", false));
}
