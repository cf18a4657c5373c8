/*
 * Carries out the cheque register's calls over the HTTP client and turns replies into models. Each
 * method builds a path and, where needed, a query or body, awaits the client, then unwraps the
 * reply's "data" and reads it strictly. Reads and changes treat a bad reply differently: a read
 * fails, while a change that the back end has accepted still counts as done and merely gives no
 * cheque. The body builders are static members of the interface, so they need no client.
 */
#include "features/cheques/data/repositories/cheque_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <QDebug>

#include <exception>

namespace {

const QString kChequesPath = QStringLiteral("/api/v1/cheques");

// Hands the id over as a path segment of its own, with an optional last one: id "c7" and tail
// "status" give the segments api, v1, cheques, c7, status.
QString chequePath(const QString& id, const QString& tail = {}) {
  QStringList parts{QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("cheques"), id};
  if (!tail.isEmpty()) parts << tail;
  return ApiConfig::path(parts);
}

// One cheque that fails its strict read throws out of the loop, so the caller gets the whole list
// or an exception, never a part of it.
QList<ChequeModel> chequeListOf(const ApiResponse& response) {
  const QList<QJsonObject> items = ApiReply(response).dataList({}, "a cheque");
  QList<ChequeModel> out;
  out.reserve(items.size());
  for (const QJsonObject& item : items) out.append(ChequeModel::fromJson(item));
  return out;
}

// The change was applied (the status was 2xx): a reply that cannot be read
// gives none rather than a failure.
std::optional<ChequeModel> appliedChequeOf(const ApiResponse& response, const char* what) {
  // Only the reading of the reply is inside this try. The callers await the request before they
  // come here, so a failed request still reaches their own caller as an exception and is not
  // mistaken for an applied change.
  try {
    return ChequeModel::fromJson(ApiReply(response).dataObject());
  } catch (const std::exception& e) {
    qInfo() << "[ChequeRepository]" << what << "applied, reply unreadable:" << e.what();
    return std::nullopt;
  }
}

}  // namespace

OrderedJson ChequeRepository::createBody(const NewCheque& c) {
  OrderedJson o = OrderedJson::object();
  // One slot for each of the twelve keys below.
  o.reserve(12);
  o.insert(QStringLiteral("chequeType"), c.chequeType);
  // The party's kind follows from the cheque's direction and is not asked of the caller:
  // "RECEIVED" gives "CUSTOMER", any other type "SUPPLIER".
  o.insert(QStringLiteral("partyType"),
           c.chequeType == QLatin1String("RECEIVED") ? QStringLiteral("CUSTOMER") : QStringLiteral("SUPPLIER"));
  o.insert(QStringLiteral("partyId"), c.partyId);
  o.insert(QStringLiteral("chequeNumber"), c.chequeNumber.trimmed());
  o.insert(QStringLiteral("bankName"), c.bankName.trimmed());
  o.insert(QStringLiteral("branchName"), c.branchName.trimmed());
  o.insert(QStringLiteral("amount"), c.amount);
  o.insert(QStringLiteral("chequeDate"), localTimeText(c.chequeDate));
  o.insert(QStringLiteral("receivedIssuedDate"), localTimeText(c.receivedIssuedDate));
  o.insert(QStringLiteral("linkedEntityType"), QStringLiteral("DIRECT_PAYMENT"));
  // Sent even when empty, unlike the remark in statusBody.
  o.insert(QStringLiteral("notes"), c.notes.trimmed());
  o.insert(QStringLiteral("status"), QStringLiteral("PENDING"));
  return o;
}

// Only the status is always present; the other keys appear when they have text, and that text goes
// as given, without trimming.
OrderedJson ChequeRepository::statusBody(const ChequeStatusChange& change) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("status"), change.status);
  if (!change.notes.isEmpty()) o.insert(QStringLiteral("notes"), change.notes);
  if (change.bankAccountId && !change.bankAccountId->isEmpty()) {
    o.insert(QStringLiteral("bankAccountId"), *change.bankAccountId);
  }
  if (!change.bounceReason.isEmpty()) o.insert(QStringLiteral("bounceReason"), change.bounceReason);
  return o;
}

QString ChequeRepository::localTimeText(const QDateTime& time) {
  // Formats the clock reading the QDateTime holds, with no conversion to UTC: 5 March 2025,
  // 09:07:03.040 gives "2025-03-05T09:07:03.040". An invalid time gives an empty text.
  return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

ChequeRepositoryImpl::ChequeRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<ChequeModel>> ChequeRepositoryImpl::getCheques(ChequeListQuery q) {
  QueryParams params;
  const auto add = [&params](const char* key, const QString& value) {
    // Skipping empty values here is what makes an empty filter mean "no restriction".
    if (!value.isEmpty()) params.append({QString::fromLatin1(key), value});
  };
  add("chequeType", q.chequeType);
  add("status", q.status);
  add("partyId", q.partyId);
  add("dateFrom", q.dateFrom);
  add("dateTo", q.dateTo);
  add("linkedEntityId", q.linkedEntityId);
  const ApiResponse response = co_await m_client->get(kChequesPath, params);
  // An empty std::function throws when called, so its presence is tested first. The empty list
  // returned here looks the same as a register without matches; a caller that sets stillWanted
  // must check for itself whether it was superseded, as ChequeNotifier::loadCheques does.
  if (q.stillWanted && !q.stillWanted()) co_return QList<ChequeModel>{};
  co_return chequeListOf(response);
}

QCoro::Task<ChequeSummaryModel> ChequeRepositoryImpl::getChequeSummary() {
  const ApiResponse response = co_await m_client->get(QStringLiteral("/api/v1/cheques/summary"));
  co_return ChequeSummaryModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<QList<ChequeModel>> ChequeRepositoryImpl::getUpcomingMaturities() {
  // The window is fixed at seven days; callers cannot widen it.
  QueryParams params{{QStringLiteral("days"), QStringLiteral("7")}};
  const ApiResponse response = co_await m_client->get(QStringLiteral("/api/v1/cheques/upcoming"), params);
  co_return chequeListOf(response);
}

QCoro::Task<ChequeModel> ChequeRepositoryImpl::getChequeById(QString id) {
  const ApiResponse response = co_await m_client->get(chequePath(id));
  co_return ChequeModel::fromJson(ApiReply(response).dataObject());
}

// An exception means the request itself failed. An empty result means the cheque was taken, so
// sending it again could enter it twice.
QCoro::Task<std::optional<ChequeModel>> ChequeRepositoryImpl::createCheque(NewCheque cheque) {
  const ApiResponse response = co_await m_client->post(kChequesPath, createBody(cheque));
  co_return appliedChequeOf(response, "create");
}

QCoro::Task<std::optional<ChequeModel>> ChequeRepositoryImpl::updateChequeStatus(QString id,
                                                                                 ChequeStatusChange change) {
  const ApiResponse response = co_await m_client->put(chequePath(id, QStringLiteral("status")), statusBody(change));
  co_return appliedChequeOf(response, "status change");
}

const Provider<ChequeRepository> chequeRepositoryProvider("chequeRepositoryProvider",
                                                          [](Ref& ref) -> std::shared_ptr<ChequeRepository> {
                                                            return std::make_shared<ChequeRepositoryImpl>(
                                                                ref.readShared(apiClientProvider));
                                                          });
