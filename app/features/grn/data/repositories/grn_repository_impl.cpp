/*
 * Carries out the goods received note requests over HTTP. Each method builds its path and body
 * first, awaits one request on the shared client, then turns the reply into models, or hands the
 * raw body back where the caller gets it unread. Nothing is stored between calls, so a screen that
 * changes a note has to use the returned record or fetch again. The provider at the end ties the
 * repository to the client.
 */
#include "features/grn/data/repositories/grn_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <initializer_list>

namespace {

const QString kGrnsPath = QStringLiteral("/api/v1/grns");

// "/api/v1/grns/<id>" and the segments after it, the id percent-encoded.
QString grnPath(const QString& id, std::initializer_list<QString> after = {}) {
  // The id and each later segment stay separate list entries, so a slash inside an id is not taken
  // for a path separator. For example, id "a1" with "payments" and "p2" gives
  // "/api/v1/grns/a1/payments/p2".
  QStringList segments{QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("grns"), id};
  for (const QString& s : after) segments << s;
  return ApiConfig::path(segments);
}

// Shared by the calls whose reply holds one note as the "data" object; a reply without such an
// object, or with a malformed note, fails here rather than giving an empty note.
GrnModel grnOf(const ApiResponse& response) { return GrnModel::fromJson(ApiReply(response).dataObject()); }

// Builds a body with a single text. The key is a parameter because approval and the notes update
// send "notes" while rejection sends "rejectionNote"; an empty text is still sent.
OrderedJson grnTextBody(const char* key, const QString& text) {
  OrderedJson o = OrderedJson::object();
  o.insert(QLatin1String(key), text);
  return o;
}

}  // namespace

QueryParams GrnListQuery::params() const {
  QueryParams out{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("limit"), QString::number(limit)}};
  // The array order is the order of the query string. It holds pointers to this query's own
  // members, which are copied into the result only when set.
  const std::pair<const char*, const QString*> filters[] = {
      {"search", &search},     {"status", &status},     {"paymentStatus", &paymentStatus},
      {"vendorId", &vendorId}, {"dateFrom", &dateFrom}, {"dateTo", &dateTo}};
  for (const auto& [key, value] : filters) {
    if (!value->isEmpty()) out.append({QString::fromLatin1(key), *value});
  }
  // A default query with only a status set gives "page", "limit" and "status"; "newest" is left
  // out like an empty sort.
  if (!sortBy.isEmpty() && sortBy != QLatin1String("newest")) out.append({QStringLiteral("sortBy"), sortBy});
  return out;
}

// Only the bank account can be absent from the body; empty texts and a zero payout are still
// written. It needs no instance, so the body can be built without a client.
OrderedJson GrnRepository::submitBody(const QString& paymentMethod, const QString& cashSource,
                                      const std::optional<QString>& bankAccountId, const QString& notes,
                                      double drawerPayoutAmount) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("paymentMethod"), paymentMethod);
  o.insert(QStringLiteral("cashSource"), cashSource);
  if (bankAccountId) o.insert(QStringLiteral("bankAccountId"), *bankAccountId);
  o.insert(QStringLiteral("drawerPayoutAmount"), drawerPayoutAmount);
  o.insert(QStringLiteral("notes"), notes);
  return o;
}

GrnRepositoryImpl::GrnRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

// The query is taken by value and its parameters are kept in a local, so both live in the
// coroutine frame while the request is suspended.
QCoro::Task<GrnPaginationResult> GrnRepositoryImpl::getGRNs(GrnListQuery query) {
  const QueryParams params = query.params();
  const ApiResponse response = co_await m_client->get(kGrnsPath, params);
  co_return GrnPaginationResult::fromListData(ApiReply(response).data());
}

QCoro::Task<GrnModel> GrnRepositoryImpl::getGRNById(QString id) {
  const QString path = grnPath(id);
  const ApiResponse response = co_await m_client->get(path);
  co_return grnOf(response);
}

// The body is moved into the request and must not be read after the await.
QCoro::Task<GrnModel> GrnRepositoryImpl::createGRN(OrderedJson body) {
  const ApiResponse response = co_await m_client->post(kGrnsPath, std::move(body));
  co_return grnOf(response);
}

QCoro::Task<GrnModel> GrnRepositoryImpl::updateGRN(QString id, OrderedJson body) {
  const QString path = grnPath(id);
  const ApiResponse response = co_await m_client->put(path, std::move(body));
  co_return grnOf(response);
}

// The reply is dropped, so success means only that the client raised no error.
QCoro::Task<> GrnRepositoryImpl::deleteGRN(QString id) {
  const QString path = grnPath(id);
  co_await m_client->delete_(path);
}

// The body is finished before the request starts, from the same builder that fixes its key order.
QCoro::Task<GrnModel> GrnRepositoryImpl::submitGRN(QString id, QString paymentMethod, QString cashSource,
                                                   std::optional<QString> bankAccountId, QString notes,
                                                   double drawerPayoutAmount) {
  OrderedJson body = submitBody(paymentMethod, cashSource, bankAccountId, notes, drawerPayoutAmount);
  const QString path = grnPath(id, {QStringLiteral("submit")});
  const ApiResponse response = co_await m_client->put(path, std::move(body));
  co_return grnOf(response);
}

// Returns the reply as it came, with no shape check, so a caller that needs the note's new status
// has to read it from the body or load the note again.
QCoro::Task<QJsonValue> GrnRepositoryImpl::approveGRN(QString id, QString notes) {
  OrderedJson body = grnTextBody("notes", notes);
  const QString path = grnPath(id, {QStringLiteral("approve")});
  const ApiResponse response = co_await m_client->put(path, std::move(body));
  co_return response.body;
}

QCoro::Task<QJsonValue> GrnRepositoryImpl::rejectGRN(QString id, QString rejectionNote) {
  OrderedJson body = grnTextBody("rejectionNote", rejectionNote);
  const QString path = grnPath(id, {QStringLiteral("reject")});
  const ApiResponse response = co_await m_client->put(path, std::move(body));
  co_return response.body;
}

QCoro::Task<QList<GrnApprovalLogModel>> GrnRepositoryImpl::getApprovalLog(QString id) {
  const QString path = grnPath(id, {QStringLiteral("approval-log")});
  const ApiResponse response = co_await m_client->get(path);
  QList<GrnApprovalLogModel> out;
  // One malformed entry ends the whole read with an error; no partial log is returned. An empty
  // list gives an empty log.
  for (const QJsonObject& item : ApiReply(response).dataList({}, "an approval log entry")) {
    out.append(GrnApprovalLogModel::fromJson(item));
  }
  co_return out;
}

QCoro::Task<GrnPaginationResult> GrnRepositoryImpl::getPendingApprovals() {
  // The page and limit are fixed, so a count above 20 means there are more notes than this call
  // returns.
  const QueryParams params{{QStringLiteral("page"), QStringLiteral("1")},
                           {QStringLiteral("limit"), QStringLiteral("20")}};
  const QString path = kGrnsPath + QStringLiteral("/pending-approvals");
  const ApiResponse response = co_await m_client->get(path, params);
  // The whole body is passed on because "pagination" sits beside "data", not inside it.
  co_return GrnPaginationResult::fromPendingReply(ApiReply(response).body());
}

QCoro::Task<GrnModel> GrnRepositoryImpl::updateGRNNotes(QString id, QString notes) {
  OrderedJson body = grnTextBody("notes", notes);
  const QString path = grnPath(id, {QStringLiteral("notes")});
  const ApiResponse response = co_await m_client->put(path, std::move(body));
  co_return grnOf(response);
}

QCoro::Task<QList<VendorPaymentModel>> GrnRepositoryImpl::getGRNPayments(QString id) {
  const QString path = grnPath(id, {QStringLiteral("payments")});
  const ApiResponse response = co_await m_client->get(path);
  QList<VendorPaymentModel> out;
  for (const QJsonObject& item : ApiReply(response).dataList({}, "a payment")) {
    out.append(VendorPaymentModel::fromJson(item));
  }
  co_return out;
}

// The reply must hold both the payment and the updated note. Both are checked before either is
// parsed, so the error names the part that is not an object, and the caller never gets one without
// the other.
QCoro::Task<GrnPaymentRecorded> GrnRepositoryImpl::recordGRNPayment(QString id, OrderedJson body) {
  const QString path = grnPath(id, {QStringLiteral("payments")});
  const ApiResponse response = co_await m_client->post(path, std::move(body));
  const QJsonObject data = ApiReply(response).dataObject();
  const QJsonValue payment = data.value(QStringLiteral("payment"));
  const QJsonValue grn = data.value(QStringLiteral("grn"));
  if (!payment.isObject()) ApiReply::shapeError("\"data\".\"payment\" is not an object");
  if (!grn.isObject()) ApiReply::shapeError("\"data\".\"grn\" is not an object");
  GrnPaymentRecorded out;
  out.payment = VendorPaymentModel::fromJson(payment.toObject());
  out.grn = GrnModel::fromJson(grn.toObject());
  co_return out;
}

// The path needs both the note's id and the payment's; the reply is not parsed into a payment,
// unlike that of a newly recorded one.
QCoro::Task<QJsonValue> GrnRepositoryImpl::updateGRNPayment(QString id, QString paymentId, OrderedJson body) {
  const QString path = grnPath(id, {QStringLiteral("payments"), paymentId});
  const ApiResponse response = co_await m_client->put(path, std::move(body));
  co_return response.body;
}

QCoro::Task<QJsonValue> GrnRepositoryImpl::deleteGRNPayment(QString id, QString paymentId) {
  const QString path = grnPath(id, {QStringLiteral("payments"), paymentId});
  const ApiResponse response = co_await m_client->delete_(path);
  co_return response.body;
}

const Provider<GrnRepository> grnRepositoryProvider("grnRepositoryProvider",
                                                    [](Ref& ref) -> std::shared_ptr<GrnRepository> {
                                                      // The result of the watch is not used; the pointer
                                                      // the repository keeps comes from the shared read
                                                      // below, which makes it a co-owner of the client.
                                                      ref.watch(apiClientProvider);
                                                      return std::make_shared<GrnRepositoryImpl>(
                                                          ref.readShared(apiClientProvider));
                                                    });
