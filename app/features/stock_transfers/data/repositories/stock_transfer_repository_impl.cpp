/*
 * Turns each stock transfer operation into a request through the shared ApiClient and reads the
 * reply into StockTransferModel records. The list calls unpack an array, while the calls about a
 * single transfer share transferOf. Nothing is kept between calls, so the caller replaces its own
 * record with the one returned. Errors from sending or reading pass straight through, except in
 * getAvailableSerials, which tries two requests and turns failure into an empty list. The provider
 * at the end ties the implementation to the app's client.
 */
#include "features/stock_transfers/data/repositories/stock_transfer_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>

namespace {
const QString kTransfersPath = QStringLiteral("/api/v1/stock-transfers");
}  // namespace

StockTransferRepositoryImpl::StockTransferRepositoryImpl(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client)) {}

// The query is taken by value so that it lives in the coroutine frame while the reply is awaited;
// a reference could dangle by then.
QCoro::Task<QList<StockTransferModel>> StockTransferRepositoryImpl::getTransfers(StockTransferQuery query) {
  QueryParams params{{QStringLiteral("page"), QString::number(query.page)},
                     {QStringLiteral("limit"), QString::number(query.limit)}};
  if (!query.status.isEmpty()) params.append({QStringLiteral("status"), query.status});
  if (!query.locationId.isEmpty()) params.append({QStringLiteral("locationId"), query.locationId});
  // Trimming comes before the emptiness test, so a search of blanks sends no filter. Page 1, limit
  // 20 and " TR-7 " send page=1, limit=20 and search=TR-7.
  const QString search = query.search.trimmed();
  if (!search.isEmpty()) params.append({QStringLiteral("search"), search});
  const ApiResponse response = co_await m_client->get(kTransfersPath, params);
  QList<StockTransferModel> out;
  const QJsonValue data = ApiReply(response).data();
  if (!data.isObject()) co_return out;
  for (const QJsonObject& transfer : JsonReader::strict(data.toObject()).objectList(QStringLiteral("transfers"))) {
    // fromJson throws for a key of the wrong kind, so one bad record fails the whole list; a
    // partial list is never returned.
    out.append(StockTransferModel::fromJson(transfer));
  }
  co_return out;
}

namespace {

// The transfer under the reply's "data" (which must hold one).
StockTransferModel transferOf(const ApiResponse& response) {
  return StockTransferModel::fromJson(ApiReply(response).dataObject());
}

}  // namespace

QCoro::Task<StockTransferModel> StockTransferRepositoryImpl::getTransferById(QString id) {
  const ApiResponse response = co_await m_client->get(ApiConfig::stockTransferDetail(id));
  co_return transferOf(response);
}

QCoro::Task<StockTransferModel> StockTransferRepositoryImpl::createTransfer(OrderedJson body) {
  const ApiResponse response = co_await m_client->post(kTransfersPath, std::move(body));
  co_return transferOf(response);
}

QCoro::Task<StockTransferModel> StockTransferRepositoryImpl::dispatchTransfer(QString id) {
  const ApiResponse response = co_await m_client->put(ApiConfig::stockTransferDispatch(id));
  co_return transferOf(response);
}

QCoro::Task<StockTransferModel> StockTransferRepositoryImpl::confirmTransit(QString id) {
  const ApiResponse response = co_await m_client->put(ApiConfig::stockTransferConfirmTransit(id));
  co_return transferOf(response);
}

QCoro::Task<StockTransferModel> StockTransferRepositoryImpl::cancelTransfer(QString id, QString reason) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("reason"), reason);
  const ApiResponse response = co_await m_client->put(ApiConfig::stockTransferCancel(id), std::move(body));
  co_return transferOf(response);
}

// The caller builds the lines; they are wrapped under one key without a check of their shape.
QCoro::Task<StockTransferModel> StockTransferRepositoryImpl::receiveTransfer(QString id, OrderedJson receivedItems) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("receivedItems"), std::move(receivedItems));
  const ApiResponse response = co_await m_client->put(ApiConfig::stockTransferReceive(id), std::move(body));
  co_return transferOf(response);
}

QCoro::Task<QList<StockTransferModel>> StockTransferRepositoryImpl::getPendingIncoming(
    std::optional<QString> locationId) {
  QueryParams params;
  // No value and an empty text are treated alike: the request then carries no location filter.
  if (locationId && !locationId->isEmpty()) params.append({QStringLiteral("locationId"), *locationId});
  const ApiResponse response = co_await m_client->get(kTransfersPath + QStringLiteral("/pending-incoming"), params);
  QList<StockTransferModel> out;
  for (const QJsonObject& transfer : ApiReply(response).dataListOrNone({}, "a transfer")) {
    out.append(StockTransferModel::fromJson(transfer));
  }
  co_return out;
}

namespace {

// The serial texts of a "serials" reply: from each object its "serialNumbers"
// (else "serials"), every element trimmed, blanks left out; `loose` also takes a
// single value there and bare texts in the list.
QStringList serialTextsOf(const ApiReply& reply, bool loose) {
  const QJsonObject body = reply.body();  // a body of another shape fails
  const QJsonValue sent = reply.data();
  const QJsonValue data = sent.isUndefined() ? QJsonValue(body) : sent;
  QStringList out;
  // Another shape is no error here but an empty list, which getAvailableSerials takes as nothing
  // found.
  if (!data.isArray()) return out;
  // Numbers and booleans go through QVariant to become text, so 1042 gives "1042"; nulls and
  // nested values are skipped.
  const auto take = [&out](const QJsonValue& v) {
    if (v.isNull() || v.isUndefined() || v.isObject() || v.isArray()) return;
    const QString text = (v.isString() ? v.toString() : v.toVariant().toString()).trimmed();
    if (!text.isEmpty()) out.append(text);
  };
  for (const QJsonValue& element : data.toArray()) {
    if (element.isObject()) {
      const QJsonObject o = element.toObject();
      // The presence of the key decides, not its content: a null or empty "serialNumbers" does not
      // fall back to "serials".
      const QJsonValue numbers = o.contains(QStringLiteral("serialNumbers")) ? o.value(QStringLiteral("serialNumbers"))
                                                                             : o.value(QStringLiteral("serials"));
      if (numbers.isArray()) {
        for (const QJsonValue& n : numbers.toArray()) take(n);
      } else if (loose) {
        take(numbers);
      }
    } else if (loose && element.isString()) {
      take(element);
    }
  }
  return out;
}

}  // namespace

// This reads m_client again after the first wait, so the repository must stay alive until the
// second request has been started.
QCoro::Task<QStringList> StockTransferRepositoryImpl::getAvailableSerials(QString productId, QString locationId) {
  const QString path = ApiConfig::path(
      {QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("products"), productId, QStringLiteral("serials")});
  try {
    const QueryParams params{{QStringLiteral("locationId"), locationId},
                             {QStringLiteral("status"), QStringLiteral("IN_STOCK")}};
    const ApiResponse response = co_await m_client->get(path, params);
    QStringList found = serialTextsOf(ApiReply(response), true);
    // Only a non-empty list ends the search; an empty one falls out of the try block and goes on
    // to the wider request, just as an exception does.
    if (!found.isEmpty()) co_return found;
  } catch (...) {
    // The location's list failed: the product's list at every location follows.
  }
  // C++ allows no co_await inside a catch handler, so the second request stands after the first
  // block. It also serves the case where the first reply was read but held no serials.
  try {
    const QueryParams params{{QStringLiteral("status"), QStringLiteral("IN_STOCK")}};
    const ApiResponse response = co_await m_client->get(path, params);
    co_return serialTextsOf(ApiReply(response), false);
  } catch (...) {
    // The caller cannot tell this from a product without serials in stock.
    co_return QStringList();
  }
}

const Provider<StockTransferRepository> stockTransferRepositoryProvider(
    "stockTransferRepositoryProvider", [](Ref& ref) -> std::shared_ptr<StockTransferRepository> {
      ref.watch(apiClientProvider);
      // The repository becomes a co-owner of the client.
      return std::make_shared<StockTransferRepositoryImpl>(ref.readShared(apiClientProvider));
    });
