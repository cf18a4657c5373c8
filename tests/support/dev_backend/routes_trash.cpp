// The demo back end's trash bin: soft-deleted records of six kinds, listed
// newest first, restored or purged by type and id (404 for an unknown one); a
// customer, supplier, expense, quotation or product deleted in its list joins
// them, and a restored one goes back.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>

#include <memory>

namespace {

struct TrashData {
  QJsonArray items;  // newest first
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

}  // namespace

void installTrashRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<TrashData>();
  routesTrashSeed(*data);

  backend.on("GET", "/api/v1/trash", [s, data](const RecordedRequest&) {
    std::scoped_lock lock(s->mutex);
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
        std::scoped_lock lock(s->mutex);
        if (!take(*data, type, id)) return ScriptedResponse::message(404, QStringLiteral("Record not found in trash"));
      }
      // A restored record is back where it was (a customer in the directory, a
      // supplier in theirs, an expense in the list).
      if (restore) {
        const auto back = s->restoreFromTrash.find(type);
        if (back != s->restoreFromTrash.end() && back->second) back->second(id);
      }
      return ScriptedResponse::json(200, QJsonObject{{"success", true}, {"message", done}});
    };
  };
  backend.on("POST", "/api/v1/trash/restore/:type/:id", act("Record restored", true));
  backend.on("DELETE", "/api/v1/trash/permanent/:type/:id", act("Record permanently deleted", false));
}
