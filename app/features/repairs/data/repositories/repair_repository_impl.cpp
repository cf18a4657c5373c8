/*
 * Turns repair operations into back-end requests and reads the replies into repair records.
 * Requests go out through m_api, the document endpoints bound to the repairs root, or straight
 * through m_client, and both use the same client. Replies are read in three ways: a job found by
 * recordOf, a job under "data"."repair", and, for create and update, a job whose read failure is
 * turned into RepairReplyUnread. Nothing is kept between calls, so the job an operation returns
 * comes from its reply, not from the values passed in. The two providers at the end build the
 * repository and hand it to callers.
 */
#include "features/repairs/data/repositories/repair_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <QJsonArray>

namespace {

// Both the list request's path and the root given to m_api. repairsPath spells the same prefix as
// segments, so the two must change together.
const QString kRepairsRoot = QStringLiteral("/api/v1/repairs");

// "/api/v1/repairs/" and the segments, each percent-encoded.
QString repairsPath(QStringList below) {
  // Prepended last to first: {"outsource", id, "resolve"} becomes api, v1, repairs, outsource, id,
  // resolve. The list is taken by value, so the caller's stays as it was.
  below.prepend(QStringLiteral("repairs"));
  below.prepend(QStringLiteral("v1"));
  below.prepend(QStringLiteral("api"));
  return ApiConfig::path(below);
}

// A key without a value is left out rather than sent as null; a value that is set but empty is
// still sent.
void insertWhenSet(OrderedJson& o, const char* key, const std::optional<QString>& value) {
  if (value) o.insert(QString::fromLatin1(key), *value);
}

// A read error passes through unchanged and the id is not checked; acceptedRepairOf adds both for
// create and update.
RepairModel repairOfData(const ApiResponse& response) {
  return RepairModel::fromJson(DocumentEndpoints::recordOf(response));
}

// The job of an accepted create or update: a reply that does not read, or a
// job without id, still means the change happened.
RepairModel acceptedRepairOf(const ApiResponse& response) {
  // Declared before the try so that the job is still in scope for the id check and the return.
  RepairModel job;
  try {
    job = repairOfData(response);
  } catch (const std::exception& e) {
    // A refused or failed request throws at the caller's co_await, before this function runs, and
    // keeps its own type. The caller can therefore tell "not done" from "done, but the reply did
    // not read".
    throw RepairReplyUnread(e.what());
  }
  // An empty id marks a job not yet saved, so returning this one would make a stored job look new.
  if (job.id.isEmpty()) throw RepairReplyUnread("the reply holds a repair job without id");
  return job;
}

// The job under "data"."repair" (the outsourcing and transfer replies).
RepairModel repairOfDataRepair(const ApiResponse& response) {
  // A missing key gives an undefined value, so a missing, null or otherwise wrong "repair" fails
  // the same test. Without the test, toObject() would turn it into an empty object.
  const QJsonValue job = ApiReply(response).dataObject().value(QStringLiteral("repair"));
  if (!job.isObject()) ApiReply::shapeError("\"data\".\"repair\" is not an object");
  return RepairModel::fromJson(job.toObject());
}

// The jobs of a list reply: "data"."docs" when "data" is an object with the
// key, else "data" when it is a list; any other "data" holds none.
QList<QJsonObject> repairListOf(const ApiResponse& response) {
  QJsonValue list = ApiReply(response).data();
  if (list.isObject()) {
    const QJsonObject data = list.toObject();
    // Tells an absent "docs" from a wrong one: {"total": 0} gives an empty list, while {"docs": 5}
    // goes on to listOf and fails.
    if (!data.contains(QStringLiteral("docs"))) return {};
    return ApiReply::listOf(data.value(QStringLiteral("docs")), "a repair job");
  }
  return list.isArray() ? ApiReply::listOf(list, "a repair job") : QList<QJsonObject>{};
}

// Shared by payments and refunds. With withSource false the cash source and bank account stay out
// of the body even when the caller has set them.
OrderedJson repairPaymentBody(const RepairPayment& p, bool withSource) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("amount"), p.amount);
  body.insert(QStringLiteral("paymentMethod"), p.paymentMethod);
  if (withSource) {
    insertWhenSet(body, "cashSource", p.cashSource);
    insertWhenSet(body, "bankAccountId", p.bankAccountId);
  }
  body.insert(QStringLiteral("paymentDate"), OrderedJson::instant(p.paymentDate));
  return body;
}

}  // namespace

// Unset optionals are handled in two ways: the customer, return date, payment method and notes
// keep their key, while the warranty, internal note and billing keys are dropped. Keep each field
// in its group when changing this, since the body's shape depends on it.
OrderedJson RepairRepository::createBody(const RepairModel& j) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("customerId"), OrderedJson::textOrNull(j.customerId));
  insertWhenSet(o, "warrantyEntitlementId", j.warrantyEntitlementId);
  insertWhenSet(o, "originalSaleType", j.originalSaleType);
  insertWhenSet(o, "originalSaleId", j.originalSaleId);
  o.insert(QStringLiteral("expectedReturnDate"), OrderedJson::instantOrNull(j.expectedReturnDate));
  OrderedJson devices = OrderedJson::array();
  for (const RepairItemModel& d : j.items) devices.append(d.toJson());
  o.insert(QStringLiteral("items"), std::move(devices));
  OrderedJson parts = OrderedJson::array();
  for (const RepairUsedItemModel& u : j.usedItems) parts.append(u.toJson());
  o.insert(QStringLiteral("usedItems"), std::move(parts));
  o.insert(QStringLiteral("taxRate"), j.taxRate);
  o.insert(QStringLiteral("discount"), j.discount);
  o.insert(QStringLiteral("paidAmount"), j.paidAmount);
  o.insert(QStringLiteral("inspectionCharge"), j.inspectionCharge);
  // The model starts this as true, so a job whose maker never touched it is sent with the
  // inspection charge as paid.
  o.insert(QStringLiteral("isInspectionChargePaid"), j.isInspectionChargePaid);
  o.insert(QStringLiteral("advancePayment"), j.advancePayment);
  o.insert(QStringLiteral("inspectionChargeRefunded"), j.inspectionChargeRefunded);
  o.insert(QStringLiteral("paymentStatus"), j.paymentStatus.wire());
  o.insert(QStringLiteral("paymentMethod"), OrderedJson::textOrNull(j.paymentMethod));
  o.insert(QStringLiteral("notes"), OrderedJson::textOrNull(j.notes));
  insertWhenSet(o, "internalNotes", j.internalNotes);
  insertWhenSet(o, "foreignCurrency", j.foreignCurrency);
  // Tested for being set, not for being non-zero, so a rate of 0 would be sent. The rate and the
  // foreign total go out as given and are not checked against each other; 300 with 10 describes a
  // job of 3000 in the business currency.
  if (j.exchangeRate) o.insert(QStringLiteral("exchangeRate"), *j.exchangeRate);
  if (j.foreignGrandTotal) o.insert(QStringLiteral("foreignGrandTotal"), *j.foreignGrandTotal);
  return o;
}

// The pointer is copied into m_client first and moved into m_api second, so both hold the same
// client.
RepairRepositoryImpl::RepairRepositoryImpl(std::shared_ptr<ApiClient> client)
    : m_client(client), m_api(std::move(client), kRepairsRoot, "a repair job") {}

// Parameters are taken by value here and in the coroutines below: they then live in the coroutine
// frame across co_await, where a reference to a caller's temporary would dangle. Only the jobs are
// returned; other keys beside "docs" are not passed on.
QCoro::Task<QList<RepairModel>> RepairRepositoryImpl::getRepairs(PagedListQuery query) {
  const ApiResponse response = co_await m_client->get(kRepairsRoot, query.params());
  co_return DocumentEndpoints::recordsOf<RepairModel>(repairListOf(response));
}

QCoro::Task<RepairModel> RepairRepositoryImpl::getRepairDetail(QString id) {
  const QJsonObject record = co_await m_api.record(std::move(id));
  co_return RepairModel::fromJson(record);
}

// The id and totals of the job passed in are not sent. Use the returned job from here on, as it
// carries what the back end assigned.
QCoro::Task<RepairModel> RepairRepositoryImpl::createRepair(RepairModel job) {
  const ApiResponse response = co_await m_api.create(createBody(job));
  co_return acceptedRepairOf(response);
}

QCoro::Task<RepairModel> RepairRepositoryImpl::updateRepair(QString id, OrderedJson fields) {
  const ApiResponse response = co_await m_api.replace(std::move(id), std::move(fields));
  co_return acceptedRepairOf(response);
}

// The status is sent as the text given, without a check against RepairJobStatus. A reply that does
// not read throws the reader's own error here, not RepairReplyUnread.
QCoro::Task<RepairModel> RepairRepositoryImpl::updateStatus(QString id, QString status) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("status"), status);
  const ApiResponse response = co_await m_api.change(std::move(id), QStringLiteral("status"), std::move(body));
  co_return repairOfData(response);
}

QCoro::Task<RepairModel> RepairRepositoryImpl::recordPayment(QString id, RepairPayment payment) {
  const ApiResponse response =
      co_await m_client->post(m_api.path(id, QStringLiteral("pay")), repairPaymentBody(payment, true));
  co_return repairOfData(response);
}

// The amount goes out with the sign it was given; the path, not the amount, marks it as a refund.
QCoro::Task<RepairModel> RepairRepositoryImpl::refundPayment(QString id, RepairPayment refund) {
  const ApiResponse response =
      co_await m_client->post(m_api.path(id, QStringLiteral("refund")), repairPaymentBody(refund, false));
  co_return repairOfData(response);
}

// The body is an empty object, so the request names no amount, only the job.
QCoro::Task<RepairModel> RepairRepositoryImpl::refundInspectionCharge(QString id) {
  const ApiResponse response =
      co_await m_client->post(m_api.path(id, QStringLiteral("refund-inspection-charge")), OrderedJson::object());
  co_return repairOfData(response);
}

QCoro::Task<RepairModel> RepairRepositoryImpl::updateItemStatus(QString id, QString itemId, QString status,
                                                                std::optional<bool> isNonRepairable,
                                                                std::optional<QString> nonRepairableReason) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("status"), status);
  // Three cases: unset leaves the key out, while true and false are both sent.
  if (isNonRepairable) body.insert(QStringLiteral("isNonRepairable"), *isNonRepairable);
  insertWhenSet(body, "nonRepairableReason", nonRepairableReason);
  // Each id is its own list element and so is encoded by itself: an id "a/b" stays one segment,
  // a%2Fb, and cannot shift the parts after it.
  const QString path = repairsPath({id, QStringLiteral("items"), itemId, QStringLiteral("status")});
  const ApiResponse response = co_await m_client->patch(path, std::move(body));
  co_return repairOfData(response);
}

QCoro::Task<RepairModel> RepairRepositoryImpl::outsourceItem(QString id, QString itemId, RepairOutsourcing o) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("vendorId"), o.vendorId);
  // Trimmed for both the test and the value: "  North " is sent as "North", and a name of blanks
  // alone is left out. The partner's id is sent either way.
  if (!o.vendorName.trimmed().isEmpty()) body.insert(QStringLiteral("vendorName"), o.vendorName.trimmed());
  insertWhenSet(body, "vendorReferenceNo", o.vendorReferenceNo);
  // In UTC like every other instant sent (the partner's return date would
  // otherwise be read in the wrong zone).
  if (o.expectedReturnDate)
    body.insert(QStringLiteral("expectedReturnDate"), OrderedJson::instant(*o.expectedReturnDate));
  // Both figures are plain numbers without an unset state, so one that was never filled in goes
  // out as 0.
  body.insert(QStringLiteral("vendorQuotedCost"), o.vendorQuotedCost);
  body.insert(QStringLiteral("customerQuotedFee"), o.customerQuotedFee);
  insertWhenSet(body, "vendorNotes", o.vendorNotes);
  const QString path = repairsPath({id, QStringLiteral("items"), itemId, QStringLiteral("outsource")});
  const ApiResponse response = co_await m_client->post(path, std::move(body));
  co_return repairOfDataRepair(response);
}

// Addressed by the outsourcing's own id, with neither job nor device id in the path; the job it
// belongs to is learned from the reply.
QCoro::Task<RepairModel> RepairRepositoryImpl::resolveOutsourceItem(QString outsourceId, RepairOutsourceResolution r) {
  OrderedJson body = OrderedJson::object();
  // Goes out as "repaired" when the caller leaves the default.
  body.insert(QStringLiteral("vendorResult"), r.vendorResult);
  body.insert(QStringLiteral("actualVendorCost"), r.actualVendorCost);
  // The fee charged to the customer and the partner's invoice travel with the
  // outcome, so nothing typed in the dialog is lost.
  body.insert(QStringLiteral("finalCustomerFee"), r.finalCustomerFee);
  insertWhenSet(body, "vendorInvoiceNumber", r.vendorInvoiceNumber);
  insertWhenSet(body, "resolutionNotes", r.resolutionNotes);
  const QString path = repairsPath({QStringLiteral("outsource"), outsourceId, QStringLiteral("resolve")});
  const ApiResponse response = co_await m_client->post(path, std::move(body));
  co_return repairOfDataRepair(response);
}

// One request carries all the entries, and the courier keys sit beside the list, so they apply to
// the transfer as a whole and not to one device.
QCoro::Task<RepairModel> RepairRepositoryImpl::transferItems(QString id, QList<QJsonObject> itemTransfers,
                                                             RepairCourier courier) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("itemTransfers"), OrderedJson::objectArray(itemTransfers));
  insertWhenSet(body, "courierProvider", courier.courierProvider);
  insertWhenSet(body, "courierTrackingNumber", courier.courierTrackingNumber);
  insertWhenSet(body, "dispatchNotes", courier.dispatchNotes);
  const ApiResponse response =
      co_await m_client->post(m_api.path(id, QStringLiteral("items/transfer")), std::move(body));
  co_return repairOfDataRepair(response);
}

// Addressed by the transfer's id alone. Without notes the body is still sent, as an empty object.
QCoro::Task<RepairModel> RepairRepositoryImpl::receiveTransfer(QString transferId,
                                                               std::optional<QString> receivingNotes) {
  OrderedJson body = OrderedJson::object();
  insertWhenSet(body, "receivingNotes", receivingNotes);
  const QString path = repairsPath({QStringLiteral("transfers"), transferId, QStringLiteral("receive")});
  const ApiResponse response = co_await m_client->post(path, std::move(body));
  co_return repairOfDataRepair(response);
}

QCoro::Task<QList<ItemTransferLogModel>> RepairRepositoryImpl::getItemTransfers(QString id, QString repairItemId) {
  QueryParams query;
  query.append({QStringLiteral("repairItemId"), repairItemId});
  const ApiResponse response = co_await m_client->get(m_api.path(id, QStringLiteral("transfers")), std::move(query));
  const QJsonValue data = ApiReply(response).data();
  // Stricter than getRepairs: a missing "data" fails here instead of giving an empty list.
  if (!data.isArray()) ApiReply::shapeError("\"data\" is not a list");
  co_return DocumentEndpoints::recordsOf<ItemTransferLogModel>(ApiReply::listOf(data, "a transfer"));
}

QCoro::Task<QList<RepairHistoryModel>> RepairRepositoryImpl::getRepairHistory(QString id) {
  const QList<QJsonObject> entries = co_await m_api.history(std::move(id));
  co_return DocumentEndpoints::recordsOf<RepairHistoryModel>(entries);
}

QCoro::Task<RepairModel> RepairRepositoryImpl::dispatchToHandover(QString id, QString handoverLocationId) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("handoverLocationId"), handoverLocationId);
  const ApiResponse response =
      co_await m_client->put(m_api.path(id, QStringLiteral("dispatch-to-handover")), std::move(body));
  co_return repairOfData(response);
}

QCoro::Task<RepairModel> RepairRepositoryImpl::confirmWorkshopReceipt(QString id) {
  const ApiResponse response =
      co_await m_client->put(m_api.path(id, QStringLiteral("confirm-workshop-receipt")), OrderedJson::object());
  co_return repairOfData(response);
}

// This and deactivateRepair are not coroutines: they hand back the endpoint helper's task, which
// the caller awaits.
QCoro::Task<QString> RepairRepositoryImpl::shareRepair(QString id) { return m_api.shareLink(std::move(id)); }

QCoro::Task<> RepairRepositoryImpl::deactivateRepair(QString id) { return m_api.remove(std::move(id)); }

QCoro::Task<QList<QJsonObject>> RepairRepositoryImpl::getEligibleWarrantySales(QString customerId) {
  QueryParams query;
  query.append({QStringLiteral("customerId"), customerId});
  // Built from the full segments because this resource lies outside the repairs root, where
  // repairsPath and m_api cannot reach.
  const QString path = ApiConfig::path(
      {QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("warranties"), QStringLiteral("eligible-sales")});
  const ApiResponse response = co_await m_client->get(path, query);
  co_return ApiReply(response).dataList(QString(), "an eligible sale");
}

const Provider<RepairRepository> concreteRepairRepositoryProvider("concreteRepairRepositoryProvider",
                                                                  [](Ref& ref) -> std::shared_ptr<RepairRepository> {
                                                                    // The watch makes this provider depend on the
                                                                    // client, so a new client leads to a new repository;
                                                                    // its result is not used. The owning pointer comes
                                                                    // from readShared, and the repository keeps the
                                                                    // client alive through it.
                                                                    ref.watch(apiClientProvider);
                                                                    return std::make_shared<RepairRepositoryImpl>(
                                                                        ref.readShared(apiClientProvider));
                                                                  });

const Provider<RepairRepository> repairRepositoryProvider("repairRepositoryProvider",
                                                          [](Ref& ref) -> std::shared_ptr<RepairRepository> {
                                                            // Hands on the same instance rather than building a
                                                            // second one, and the watch makes a rebuilt
                                                            // repository reach the callers of this provider.
                                                            ref.watch(concreteRepairRepositoryProvider);
                                                            return ref.readShared(concreteRepairRepositoryProvider);
                                                          });
