#include "features/quotations/data/repositories/quotation_repository_impl.h"

#include "core/network/api_client.h"

OrderedJson QuotationRepository::createBody(const QuotationModel& q) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("customerId"), OrderedJson::textOrNull(q.customerId));
  o.insert(QStringLiteral("issueDate"), OrderedJson::instant(q.issueDate));
  o.insert(QStringLiteral("expiryDate"), OrderedJson::instant(q.expiryDate));
  OrderedJson lines = OrderedJson::array();
  for (const DocumentItemModel& line : q.items) lines.append(line.toJson());
  o.insert(QStringLiteral("items"), lines);
  o.insert(QStringLiteral("taxRate"), q.taxRate);
  o.insert(QStringLiteral("discount"), q.discount);
  o.insert(QStringLiteral("discountType"), q.discountType);
  o.insert(QStringLiteral("discountPercentage"), q.discountPercentage);
  o.insert(QStringLiteral("notes"), OrderedJson::textOrNull(q.notes));
  o.insert(QStringLiteral("terms"), OrderedJson::textOrNull(q.terms));
  o.insert(QStringLiteral("applyServiceCharge"), q.applyServiceCharge);
  o.insert(QStringLiteral("foreignCurrency"), OrderedJson::textOrNull(q.foreignCurrency));
  o.insert(QStringLiteral("exchangeRate"), q.exchangeRate ? OrderedJson(*q.exchangeRate) : OrderedJson());
  o.insert(QStringLiteral("foreignGrandTotal"),
           q.foreignGrandTotal ? OrderedJson(*q.foreignGrandTotal) : OrderedJson());
  if (q.repairId && !q.repairId->isEmpty()) o.insert(QStringLiteral("repairId"), *q.repairId);
  return o;
}

OrderedJson QuotationRepository::editBody(const QuotationModel& q) {
  QuotationModel withoutLink = q;
  withoutLink.repairId.reset();
  return createBody(withoutLink);
}

QuotationRepositoryImpl::QuotationRepositoryImpl(std::shared_ptr<ApiClient> client)
    : m_api(std::move(client), QStringLiteral("/api/v1/quotations"), "a quotation") {}

QCoro::Task<QList<QuotationModel>> QuotationRepositoryImpl::getQuotations(PagedListQuery q) {
  q.limit = 20;
  const QList<QJsonObject> items = co_await m_api.list(q.params());
  co_return DocumentEndpoints::recordsOf<QuotationModel>(items);
}

QCoro::Task<QuotationModel> QuotationRepositoryImpl::getQuotationDetail(QString id) {
  const QJsonObject record = co_await m_api.record(std::move(id));
  co_return QuotationModel::fromJson(record);
}

QCoro::Task<QList<QuotationHistoryModel>> QuotationRepositoryImpl::getQuotationHistory(QString id) {
  const QList<QJsonObject> entries = co_await m_api.history(std::move(id));
  co_return DocumentEndpoints::recordsOf<QuotationHistoryModel>(entries);
}

QCoro::Task<QuotationModel> QuotationRepositoryImpl::createQuotation(QuotationModel quotation) {
  const ApiResponse response = co_await m_api.create(createBody(quotation));
  co_return QuotationModel::fromJson(DocumentEndpoints::recordOf(response));
}

QCoro::Task<QuotationModel> QuotationRepositoryImpl::updateQuotation(QString id, OrderedJson body) {
  const ApiResponse response = co_await m_api.replace(std::move(id), std::move(body));
  co_return QuotationModel::fromJson(DocumentEndpoints::recordOf(response));
}

QCoro::Task<QuotationModel> QuotationRepositoryImpl::updateQuotationStatus(QString id, QString status) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("status"), status);
  const ApiResponse response = co_await m_api.change(std::move(id), QStringLiteral("status"), std::move(body));
  co_return QuotationModel::fromJson(DocumentEndpoints::recordOf(response));
}

QCoro::Task<> QuotationRepositoryImpl::deleteQuotation(QString id) { return m_api.remove(std::move(id)); }

QCoro::Task<> QuotationRepositoryImpl::convertQuotation(QString id) {
  return m_api.act(std::move(id), QStringLiteral("convert"));
}

QCoro::Task<> QuotationRepositoryImpl::activateQuotation(QString id) {
  return m_api.act(std::move(id), QStringLiteral("activate"));
}

QCoro::Task<QString> QuotationRepositoryImpl::shareQuotation(QString id) { return m_api.shareLink(std::move(id)); }

const Provider<QuotationRepository> quotationRepositoryProvider("quotationRepositoryProvider",
                                                                [](Ref& ref) -> std::shared_ptr<QuotationRepository> {
                                                                  ref.watch(apiClientProvider);
                                                                  return std::make_shared<QuotationRepositoryImpl>(
                                                                      ref.readShared(apiClientProvider));
                                                                });
