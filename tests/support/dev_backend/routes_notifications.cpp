// The demo back end's inbox of the signed-in user: three unread alerts (an
// invoice, a support ticket and a platform notice without a record) above two
// read ones, newest first; PATCH ".../read" marks one read. The records they
// name are the demo's own (INV-0004, QT-0003, ticket 12).

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>

#include <memory>

namespace {

// The order of the array is the order the client sees: nothing sorts by createdAt, so a new entry
// has to be placed by its time.
struct InboxData {
  QJsonArray items;  // newest first
};

// The times hang on one fixed UTC moment instead of the clock, so each run serves the same inbox.
void routesNotificationsSeed(InboxData& d) {
  const QDateTime newest(QDate(2026, 12, 10), QTime(4, 45), Qt::UTC);
  // Turns an age in hours into a timestamp before the newest entry: at(50) is 8 December, 02:45
  // UTC. Ages must grow down the list to keep it newest first.
  const auto at = [&](int hours) { return newest.addSecs(-3600 * hours).toString(Qt::ISODateWithMs); };
  // Not each entry has all the fields: ntf-demo-3 has no metadata, and ntf-demo-1 has neither
  // metadata nor a type.
  d.items = QJsonArray{
      QJsonObject{{"_id", "ntf-demo-5"},
                  {"title", "Invoice INV-0004 paid"},
                  {"message", "Dilani Silva paid invoice INV-0004 in full."},
                  {"type", "invoice"},
                  {"isRead", false},
                  {"createdAt", at(0)},
                  {"metadata", QJsonObject{{"invoiceId", "inv-demo-4"}}}},
      QJsonObject{{"_id", "ntf-demo-4"},
                  {"title", "Support replied to your ticket"},
                  {"message",
                   "We found the cause of the blank receipt slips: the paper roll was loaded the wrong "
                   "way round. Reply if it happens again."},
                  {"type", "support"},
                  {"isRead", false},
                  {"createdAt", at(3)},
                  {"metadata", QJsonObject{{"ticketId", "ticket-demo-12"}}}},
      QJsonObject{{"_id", "ntf-demo-3"},
                  {"title", "Scheduled maintenance"},
                  {"message", "The service will be read-only on Sunday from 01:00 to 02:00 for maintenance."},
                  {"type", "system"},
                  {"isRead", false},
                  {"createdAt", at(20)}},
      QJsonObject{{"_id", "ntf-demo-2"},
                  {"title", "Quotation QT-0003 accepted"},
                  {"message", "Sunil Perera accepted quotation QT-0003."},
                  {"type", "quotation"},
                  {"isRead", true},
                  {"createdAt", at(50)},
                  {"metadata", QJsonObject{{"documentId", "qt-demo-3"}, {"documentType", "quotation"}}}},
      QJsonObject{{"_id", "ntf-demo-1"},
                  {"title", "Welcome to your workspace"},
                  {"message", "Your business profile is ready."},
                  {"isRead", true},
                  {"createdAt", at(200)}},
  };
}

}  // namespace

// Both handlers share one inbox, so a read mark set by PATCH shows in the next GET and lasts as
// long as the handlers do. The store supplies only its mutex here, and must outlive them.
void installNotificationRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<InboxData>();
  routesNotificationsSeed(*data);

  backend.on("GET", "/api/v1/notification", [s, data](const RecordedRequest&) {
    std::scoped_lock lock(s->mutex);
    return ScriptedResponse::data(data->items);
  });
  backend.on("PATCH", "/api/v1/notification/:id/read", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    // Marking an entry that is already read succeeds again with the same result; an id that
    // matches nothing falls through to the 404.
    for (qsizetype i = 0; i < data->items.size(); ++i) {
      QJsonObject item = data->items.at(i).toObject();
      if (item.value("_id").toString() != id) continue;
      item.insert("isRead", true);
      // The item is a copy, so it has to be written back. Replacing it at its own index keeps the
      // order of the list.
      data->items.replace(i, item);
      return ScriptedResponse::data(item);
    }
    return ScriptedResponse::message(404, QStringLiteral("Notification not found"));
  });
}
