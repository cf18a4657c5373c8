// The demo back end's point-of-sale sales and business days (PosSalesServer),
// with today's business day of the demo branch open and, when the store asks
// for it, the branch's sale history of the last three days.

#include "demo_store.h"
#include "support/pos_sales_server.h"
#include "support/test_backend.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

struct SeedLine {
  const char* productId;
  const char* title;
  double price;
};

const SeedLine kLines[] = {{"prd26", "Red Lentils 1kg", 450},        {"prd27", "Basmati Rice 5kg", 1300},
                           {"prd22", "Biscuits Assorted 200g", 420}, {"prd23", "Soap Bar 100g", 160},
                           {"prd25", "Bottled Soda 500ml", 150},     {"prd19", "Gift Wrapping", 250}};

const char* const kCustomers[] = {"Walk-in Customer", "Kamala Jayawardena", "Walk-in Customer", "Sunil Fernando",
                                  "Walk-in Customer"};

// The payment of the n-th seeded sale (from 1): mostly cash, then card, and
// now and then on credit or "pay later"; POS-0038 is a card sale.
QString methodOf(int n) {
  if (n == 38) return QStringLiteral("card");
  static const char* const kCycle[] = {"cash", "card", "cash", "credit", "cash", "card", "pay_later"};
  return QString::fromLatin1(kCycle[(n - 1) % 7]);
}

// The instant of a Sri Lanka wall-clock time: the shop's days are Sri Lanka
// days whatever the zone of the machine the demo runs on.
QDateTime sriLankaInstant(QDate day, QTime time) { return QDateTime(day, time, Qt::UTC).addSecs(-19800); }

// "POS-0001" to "POS-0040": twelve sales two days ago, fourteen yesterday and
// fourteen today (in business day "bd-demo-1", spread up to now), oldest first,
// by the shop's days; POS-0020 is voided and POS-0025 met a conflict when it
// was uploaded offline.
void seedHistory(PosSalesServer& server, const QString& branch, const QString& branchName) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QDate today = demoSriLankaToday();
  for (int n = 1; n <= 40; ++n) {
    QDateTime at;
    if (n <= 26) {
      const int dayIndex = n <= 12 ? n - 1 : n - 13;
      const QDate day = today.addDays(n <= 12 ? -2 : -1);
      at = sriLankaInstant(day, QTime(9, 0)).addSecs(dayIndex * 47 * 60);
    } else {
      const QDateTime start = sriLankaInstant(today, QTime(0, 0));
      const qint64 span = start.msecsTo(now);
      at = start.addMSecs(span * (n - 26) / 15);
    }
    QJsonArray items;
    double subtotal = 0;
    const int lineCount = 1 + n % 3;
    for (int i = 0; i < lineCount; ++i) {
      const SeedLine& line = kLines[(n + i * 2) % 6];
      const double quantity = 1 + (n + i) % 2;
      const double total = quantity * line.price;
      subtotal += total;
      items.append(QJsonObject{{"productId", line.productId},
                               {"title", line.title},
                               {"quantity", quantity},
                               {"unitPrice", line.price},
                               {"lineDiscount", 0},
                               {"total", total}});
    }
    const double discount = n % 5 == 0 ? 50 : 0;
    const double grand = subtotal - discount;
    const QString method = methodOf(n);
    const bool credit = method == QLatin1String("credit") || method == QLatin1String("pay_later");
    const double tendered = method == QLatin1String("cash") ? std::ceil(grand / 500) * 500 : 0;
    QJsonObject sale{{"_id", QStringLiteral("64d0000000000000000000%1").arg(n, 2, 10, QLatin1Char('0'))},
                     {"saleNumber", QStringLiteral("POS-%1").arg(n, 4, 10, QLatin1Char('0'))},
                     {"customerName", kCustomers[n % 5]},
                     {"items", items},
                     {"subtotal", subtotal},
                     {"discountAmount", discount},
                     {"taxRate", 0},
                     {"taxAmount", 0},
                     {"grandTotal", grand},
                     {"paymentMethod", method},
                     {"paymentStatus", credit ? "unpaid" : "paid"},
                     {"amountTendered", tendered},
                     {"change", tendered > 0 ? tendered - grand : 0},
                     {"createdAt", at.toUTC().toString(Qt::ISODateWithMs)},
                     {"createdBy", QJsonObject{{"_id", "64a000000000000000000001"}, {"fullName", "Demo Owner"}}},
                     {"isSynced", true},
                     {"syncStatus", n == 25 ? "SYNC_CONFLICT" : "SYNCED"},
                     {"isVoided", n == 20},
                     {"locationId", branch},
                     {"locationName", branchName}};
    if (n == 25) {
      sale.insert("syncConflictReason",
                  QStringLiteral("Serial IMEI-3560 was sold at Kandy Workshop before this offline sale synced."));
    }
    if (n > 26) sale.insert("businessDayId", QStringLiteral("bd-demo-1"));
    server.seedSale(sale);
  }
}

}  // namespace

std::unique_ptr<PosSalesServer> installPosRoutes(TestBackend& backend, DemoStore& store) {
  auto server = std::make_unique<PosSalesServer>(backend);
  // The demo shop has sold 40 bills already: the next is "POS-0041".
  server->setNextNumber(41);
  store.posSales = server->salesReader();
  server->setSeller([&store](const RecordedRequest& r) { return store.caller ? store.caller(r) : QJsonObject{}; });
  QString branch;
  QString branchName;
  {
    std::lock_guard lock(store.mutex);
    if (!store.locations.isEmpty()) {
      branch = store.locations.first().toObject().value(QStringLiteral("_id")).toString();
      branchName = store.locations.first().toObject().value(QStringLiteral("name")).toString();
    }
  }
  if (store.seedPosHistory) {
    seedHistory(*server, branch, branchName);
    server->setNextNumber(41);
  }
  // Today's business day opened at 8 in the morning, or at midnight while it
  // is not yet 8: never in the future.
  const QDate today = demoSriLankaToday();
  const QDateTime eight = sriLankaInstant(today, QTime(8, 0));
  const QDateTime opened = eight <= QDateTime::currentDateTimeUtc() ? eight : sriLankaInstant(today, QTime(0, 0));
  server->seedBusinessDays(QJsonArray{QJsonObject{{"_id", "bd-demo-1"},
                                                  {"logicalDate", today.toString(Qt::ISODate)},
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
