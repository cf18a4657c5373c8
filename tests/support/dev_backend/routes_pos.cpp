// The demo back end's point-of-sale sales and business days (PosSalesServer),
// with today's business day of the demo branch open.

#include "demo_store.h"
#include "support/pos_sales_server.h"

#include <QDate>
#include <QDateTime>

std::unique_ptr<PosSalesServer> installPosRoutes(TestBackend& backend, DemoStore& store) {
  auto server = std::make_unique<PosSalesServer>(backend);
  QString branch;
  {
    std::lock_guard lock(store.mutex);
    if (!store.locations.isEmpty()) branch = store.locations.first().toObject().value(QStringLiteral("_id")).toString();
  }
  const QDateTime opened = QDateTime(QDate::currentDate(), QTime(8, 0)).toUTC();
  server->seedBusinessDays(QJsonArray{QJsonObject{{"_id", "bd-demo-1"},
                                                  {"logicalDate", QDate::currentDate().toString(Qt::ISODate)},
                                                  {"sequenceNumber", 1},
                                                  {"status", "ACTIVE"},
                                                  {"locationId", branch},
                                                  {"openedAt", opened.toString(Qt::ISODateWithMs)},
                                                  {"totalOpeningFloat", 5000},
                                                  {"actualCountedTotal", 0},
                                                  {"isOverdue", false},
                                                  {"durationHours", 0},
                                                  {"notes", ""}}});
  return server;
}
