/*
 * Turns the app's quotation calls into requests under one base path. m_api does the sending and
 * reading, while this class chooses the body, the action word and the page size. Creating builds
 * its body from the model; updating expects one ready-made, which editBody can supply.
 */
#include "features/quotations/data/repositories/quotation_repository_impl.h"

#include "shared/models/document_pricing.h"

// The customer and the terms are inserted even when they hold nothing, whereas an absent or empty
// repair id leaves its key out.
OrderedJson QuotationRepository::createBody(const QuotationModel& q) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("customerId"), OrderedJson::textOrNull(q.customerId));
  o.insert(QStringLiteral("issueDate"), OrderedJson::instant(q.issueDate));
  o.insert(QStringLiteral("expiryDate"), OrderedJson::instant(q.expiryDate));
  insertDocumentPricing(o, q);
  o.insert(QStringLiteral("terms"), OrderedJson::textOrNull(q.terms));
  o.insert(QStringLiteral("applyServiceCharge"), q.applyServiceCharge);
  insertDocumentBilling(o, q);
  if (q.repairId && !q.repairId->isEmpty()) o.insert(QStringLiteral("repairId"), *q.repairId);
  return o;
}

// Clearing the link on a copy makes createBody skip the repairId key, and the caller's quotation
// keeps its link. Anything added to createBody is therefore sent on edits too.
OrderedJson QuotationRepository::editBody(const QuotationModel& q) {
  QuotationModel withoutLink = q;
  withoutLink.repairId.reset();
  return createBody(withoutLink);
}

QuotationRepositoryImpl::QuotationRepositoryImpl(std::shared_ptr<ApiClient> client)
    : m_api(std::move(client), QStringLiteral("/api/v1/quotations"), "a quotation") {}

QCoro::Task<QList<QuotationModel>> QuotationRepositoryImpl::getQuotations(PagedListQuery q) {
  // Replaces whatever limit the caller set; q is a copy, so the caller's own query is unchanged.
  q.limit = 20;
  return m_api.records(q.params());
}

QCoro::Task<QuotationModel> QuotationRepositoryImpl::getQuotationDetail(QString id) { return m_api.one(std::move(id)); }

QCoro::Task<QList<QuotationHistoryModel>> QuotationRepositoryImpl::getQuotationHistory(QString id) {
  return m_api.log(std::move(id));
}

QCoro::Task<QuotationModel> QuotationRepositoryImpl::createQuotation(QuotationModel quotation) {
  return m_api.created(createBody(quotation));
}

QCoro::Task<QuotationModel> QuotationRepositoryImpl::updateQuotation(QString id, OrderedJson body) {
  return m_api.replaced(std::move(id), std::move(body));
}

// The body carries the status alone, so other unsaved changes to the quotation do not go with it.
// The text is sent as given, without a check against the known statuses.
QCoro::Task<QuotationModel> QuotationRepositoryImpl::updateQuotationStatus(QString id, QString status) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("status"), status);
  return m_api.changed(std::move(id), QStringLiteral("status"), std::move(body));
}

QCoro::Task<> QuotationRepositoryImpl::deleteQuotation(QString id) { return m_api.remove(std::move(id)); }

// The task carries no quotation back, so a caller that needs the new state has to fetch it.
QCoro::Task<> QuotationRepositoryImpl::convertQuotation(QString id) {
  return m_api.act(std::move(id), QStringLiteral("convert"));
}

QCoro::Task<> QuotationRepositoryImpl::activateQuotation(QString id) {
  return m_api.act(std::move(id), QStringLiteral("activate"));
}

QCoro::Task<QString> QuotationRepositoryImpl::shareQuotation(QString id) { return m_api.shareLink(std::move(id)); }

const Provider<QuotationRepository> quotationRepositoryProvider(
    "quotationRepositoryProvider", DocumentEndpoints::repositoryOf<QuotationRepository, QuotationRepositoryImpl>());
