// The demo back end's point-of-sale sales and business days (PosSalesServer),
// with today's business day of the demo branch open.

#include "demo_store.h"
#include "support/pos_sales_server.h"
#include "support/test_backend.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

std::unique_ptr<PosSalesServer> installPosRoutes(TestBackend& backend, DemoStore& store) {
  auto server = std::make_unique<PosSalesServer>(backend);
  // The demo shop has sold 40 bills already: the next is "POS-0041".
  server->setNextNumber(41);
  store.posSales = server->salesReader();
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
