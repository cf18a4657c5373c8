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
  // The first page of customers the point of sale keeps for the run.
  backend.on("GET", "/api/v1/customers", [](const RecordedRequest&) {
    const QJsonArray docs{QJsonObject{{"_id", "cust-demo-1"},
                                      {"customerName", "Nimal Perera"},
                                      {"phone", "0771234567"},
                                      {"email", "nimal@example.lk"},
                                      {"createdAt", "2026-02-01T04:30:00.000Z"}},
                          QJsonObject{{"_id", "cust-demo-2"},
                                      {"customerName", "Kumari Silva"},
                                      {"phone", "0719876543"},
                                      {"email", ""},
                                      {"createdAt", "2026-03-12T09:15:00.000Z"}}};
    return ScriptedResponse::data(QJsonObject{{"docs", docs}, {"total", docs.size()}, {"page", 1}, {"pages", 1}});
  });
  return server;
}
