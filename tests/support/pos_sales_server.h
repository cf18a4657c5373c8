#pragma once

// The point of sale's sale routes on a TestBackend, with the back end's reply
// shapes and its one rule that matters most: one sale per "localId". A new sale
// (POST "/api/v1/pos-sales") or a batch element whose "Idempotency-Key" or
// "localId" is already stored answers the stored sale instead of a second one.
//
//   POST "/api/v1/pos-sales"                    {"success", "data": sale}, 201 (200 for a repeat)
//   POST "/api/v1/pos-sales/sync-batch"         {"success", "data": {"synced": [...], "conflicts": []}}
//   GET  "/api/v1/pos-sales"                    {"data": {"docs", "total", "page", "pages"}}, newest first,
//        filtered by dateFrom, dateTo, paymentMethod, search, businessDayId and productId, sorted by sortBy
//   GET  "/api/v1/pos-sales/:id"                {"data": sale}
//   PUT  "/api/v1/pos-sales/:id"                {"success", "data": sale} (the payload's fields replace the sale's)
//   POST "/api/v1/pos-sales/:id/void"           {"success", "data": sale} with "isVoided" true
//   PUT  "/api/v1/pos-sales/:id/resolve-conflict" {"success", "data": sale} with "syncStatus" "SYNCED"
//   GET  "/api/v1/business-days/history"        {"data": {"businessDays": [...]}}
//
// Tests script the next replies of a route (a status and message, a delay, and
// whether the sale is stored before a failed or delayed reply) and count the
// requests and the stored sales. Thread-safe: handlers run on the server's
// threads.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class ReplyGate;
class TestBackend;
struct RecordedRequest;

struct PosScriptedReply {
  int status = 500;
  QString message = QStringLiteral("Internal server error");
  int delayMs = 0;
  // Store the sale (as a success would) before answering with this reply.
  bool storeFirst = false;
  // Held until the gate opens (support/reply_gate.h): a reply that must not
  // come while the test looks, without waiting out a time.
  std::shared_ptr<ReplyGate> gate = nullptr;
};

class PosSalesServer {
 public:
  // The routes a script can name.
  enum class Route { create, batch, update };

  explicit PosSalesServer(TestBackend& backend);
  ~PosSalesServer();
  PosSalesServer(const PosSalesServer&) = delete;
  PosSalesServer& operator=(const PosSalesServer&) = delete;

  // The next request to the route gets this reply; scripts queue up in order.
  void script(Route route, PosScriptedReply reply);

  // Sales stored, all of them or those of one local id.
  [[nodiscard]] int saleCount() const;
  [[nodiscard]] int salesWithLocalId(const QString& localId) const;
  [[nodiscard]] QJsonArray sales() const;
  // The same as sales(), callable from other routes for as long as the server
  // lives (an empty list after).
  [[nodiscard]] std::function<QJsonArray()> salesReader() const;
  // Requests that reached the route (scripted ones included).
  [[nodiscard]] int requestCount(Route route) const;
  // Requests of the route whose payload (or batch element) carries the local id.
  [[nodiscard]] int requestsCarrying(const QString& localId) const;

  // Who sends a sale: the user whose "_id" and "fullName" a new sale records as
  // its "createdBy" (none set, or an empty answer: nothing recorded).
  void setSeller(std::function<QJsonObject(const RecordedRequest&)> seller);

  // The number the next new sale gets ("POS-0041" for 41).
  void setNextNumber(int number);

  // Sales and business days already on the server.
  void seedSale(QJsonObject sale);
  void seedBusinessDays(QJsonArray days);

 private:
  struct Shared;
  std::shared_ptr<Shared> d;
};
