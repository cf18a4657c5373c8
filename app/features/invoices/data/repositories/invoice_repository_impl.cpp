/*
 * Turns invoice operations into back-end requests and their replies into models. Lists, details,
 * history, activation and share links go straight through the shared endpoint helper, whose task
 * is returned as it is. Create, update, payment and return instead await the raw response first
 * and read the invoice from it in a second step, which is what separates a refused request from an
 * accepted one with an unreadable reply. The static body builders decide which keys are sent, sent
 * as null or left out.
 */
#include "features/invoices/data/repositories/invoice_repository_impl.h"

#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/services/time_sync_service.h"
#include "shared/models/document_pricing.h"

namespace {

// The invoice of an accepted change's reply; a reply that does not read still
// means the change happened.
InvoiceModel changedInvoiceOf(const ApiResponse& response) {
  // The try covers only the reading. The callers have already awaited the request, so a failed
  // request keeps its own exception and is not relabelled here as an accepted change.
  try {
    return InvoiceModel::fromJson(DocumentEndpoints::recordOf(response));
  } catch (const std::exception& e) {
    throw InvoiceReplyUnread(e.what());
  }
}

// The current time comes from the time sync service rather than straight from the system clock, so
// unset dates follow the same source as those of the update body.
OrderedJson instantOrNow(const std::optional<QDateTime>& value) {
  return OrderedJson::instant(value.value_or(TimeSyncService::instance().nowLocal()));
}

}  // namespace

// The match is exact and case-sensitive on the wire text. InvoiceNotifier::updateBody asks this
// method too, so create and update agree on when a payment date is sent.
bool InvoiceRepository::takesPaymentDate(const QString& status) {
  return status == QLatin1String("paid") || status == QLatin1String("partial") ||
         status == QLatin1String("partially_paid");
}

OrderedJson InvoiceRepository::createBody(const InvoiceModel& inv) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("customerId"), OrderedJson::textOrNull(inv.customerId));
  o.insert(QStringLiteral("issueDate"), instantOrNow(inv.issueDate));
  o.insert(QStringLiteral("dueDate"), OrderedJson::instantOrNull(inv.dueDate));
  insertDocumentPricing(o, inv);
  o.insert(QStringLiteral("paymentStatus"), inv.paymentStatus.wire());
  // Absence is expressed in three ways in this body: a missing method goes out as empty text, a
  // missing cash source or bank account drops its key, and missing cheque values go out as null.
  o.insert(QStringLiteral("paymentMethod"), inv.paymentMethod.value_or(QString()));
  if (inv.cashSource) o.insert(QStringLiteral("cashSource"), *inv.cashSource);
  if (inv.bankAccountId) o.insert(QStringLiteral("bankAccountId"), *inv.bankAccountId);
  if (inv.repairId && !inv.repairId->isEmpty()) o.insert(QStringLiteral("repairId"), *inv.repairId);
  // With 40 paid and 60 open both amounts are sent; with 100 paid and 0 open only paidAmount is.
  if (inv.paidAmount > 0) o.insert(QStringLiteral("paidAmount"), inv.paidAmount);
  if (inv.balanceAmount > 0) o.insert(QStringLiteral("balanceAmount"), inv.balanceAmount);
  o.insert(QStringLiteral("chequeNumber"), OrderedJson::textOrNull(inv.chequeNumber));
  o.insert(QStringLiteral("chequeDate"), OrderedJson::instantOrNull(inv.chequeDate));
  o.insert(QStringLiteral("chequeStatus"), OrderedJson::textOrNull(inv.chequeStatus));
  o.insert(QStringLiteral("applyServiceCharge"), inv.applyServiceCharge);
  insertDocumentBilling(o, inv);
  if (takesPaymentDate(inv.paymentStatus.wire())) o.insert(QStringLiteral("paymentDate"), instantOrNow(inv.paidAt));
  return o;
}

// Unlike the create body, absent cheque values leave their keys out here instead of sending null.
// The payment date is sent whatever the method, falling back to the current time.
OrderedJson InvoiceRepository::paymentBody(const InvoicePayment& p) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("amount"), p.amount);
  o.insert(QStringLiteral("paymentMethod"), p.paymentMethod);
  if (p.cashSource) o.insert(QStringLiteral("cashSource"), *p.cashSource);
  if (p.bankAccountId) o.insert(QStringLiteral("bankAccountId"), *p.bankAccountId);
  if (p.chequeNumber) o.insert(QStringLiteral("chequeNumber"), *p.chequeNumber);
  if (p.chequeDate) o.insert(QStringLiteral("chequeDate"), OrderedJson::instant(*p.chequeDate));
  if (p.chequeStatus) o.insert(QStringLiteral("chequeStatus"), *p.chequeStatus);
  o.insert(QStringLiteral("paymentDate"), instantOrNow(p.paymentDate));
  return o;
}

InvoiceRepositoryImpl::InvoiceRepositoryImpl(std::shared_ptr<ApiClient> client)
    : m_client(client), m_api(std::move(client), QStringLiteral("/api/v1/invoices"), "an invoice") {}

QCoro::Task<QList<InvoiceModel>> InvoiceRepositoryImpl::getInvoices(InvoiceQuery q) {
  return m_api.records(q.params());
}

QCoro::Task<InvoiceModel> InvoiceRepositoryImpl::getInvoiceDetail(QString id) { return m_api.one(std::move(id)); }

QCoro::Task<QList<InvoiceHistoryModel>> InvoiceRepositoryImpl::getInvoiceHistory(QString id) {
  return m_api.log(std::move(id));
}

QCoro::Task<InvoiceModel> InvoiceRepositoryImpl::createInvoice(InvoiceModel invoice) {
  // The awaited call stays outside any try, so its failures reach the caller unchanged. The
  // invoice is a by-value parameter and therefore lives in the coroutine frame while the request
  // runs.
  const ApiResponse response = co_await m_api.create(createBody(invoice));
  co_return changedInvoiceOf(response);
}

QCoro::Task<InvoiceModel> InvoiceRepositoryImpl::updateInvoice(QString id, OrderedJson body) {
  const ApiResponse response = co_await m_api.replace(std::move(id), std::move(body));
  co_return changedInvoiceOf(response);
}

QCoro::Task<InvoiceModel> InvoiceRepositoryImpl::recordPayment(QString id, InvoicePayment payment) {
  // The endpoint helper only supplies the path here; the post itself goes through m_client,
  // because the reply has to be read by changedInvoiceOf.
  const ApiResponse response = co_await m_client->post(m_api.path(id, QStringLiteral("pay")), paymentBody(payment));
  co_return changedInvoiceOf(response);
}

QCoro::Task<InvoiceModel> InvoiceRepositoryImpl::returnInvoice(QString id, OrderedJson items, QString refundMethod,
                                                               double refundAmount) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("items"), std::move(items));
  body.insert(QStringLiteral("refundAmount"), refundAmount);
  body.insert(QStringLiteral("paymentMethod"), refundMethod);
  const ApiResponse response = co_await m_client->post(m_api.path(id, QStringLiteral("return")), std::move(body));
  co_return changedInvoiceOf(response);
}

QCoro::Task<> InvoiceRepositoryImpl::activateInvoice(QString id) {
  return m_api.act(std::move(id), QStringLiteral("activate"));
}

QCoro::Task<QString> InvoiceRepositoryImpl::shareInvoice(QString id) { return m_api.shareLink(std::move(id)); }

const Provider<InvoiceRepository> invoiceRepositoryProvider(
    "invoiceRepositoryProvider", DocumentEndpoints::repositoryOf<InvoiceRepository, InvoiceRepositoryImpl>());
