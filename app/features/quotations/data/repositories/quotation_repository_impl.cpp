#include "features/quotations/data/repositories/quotation_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

namespace {

const QString kQuotationsPath = QStringLiteral("/api/v1/quotations");

QString quotationPath(const QString& id, const QString& below = QString()) {
  QString path = kQuotationsPath + QLatin1Char('/') + ApiConfig::segment(id);
  if (!below.isEmpty()) path += QLatin1Char('/') + below;
  return path;
}

QuotationModel quotationOf(const ApiResponse& response) {
  return QuotationModel::fromJson(ApiReply(response).dataObject());
}

}  // namespace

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

QuotationRepositoryImpl::QuotationRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<QuotationModel>> QuotationRepositoryImpl::getQuotations(PagedListQuery q) {
  q.limit = 20;
  const ApiResponse response = co_await m_client->get(kQuotationsPath, q.params());
  QList<QuotationModel> out;
  for (const QJsonObject& item : ApiReply(response).dataListOrNone(QStringLiteral("docs"), "a quotation")) {
    out.append(QuotationModel::fromJson(item));
  }
  co_return out;
}

QCoro::Task<QuotationModel> QuotationRepositoryImpl::getQuotationDetail(QString id) {
  const ApiResponse response = co_await m_client->get(quotationPath(id));
  co_return quotationOf(response);
}

QCoro::Task<QList<QuotationHistoryModel>> QuotationRepositoryImpl::getQuotationHistory(QString id) {
  const ApiResponse response = co_await m_client->get(quotationPath(id, QStringLiteral("history")));
  QList<QuotationHistoryModel> out;
  for (const QJsonObject& entry : ApiReply::listOf(ApiReply(response).data(), "a history entry")) {
    out.append(QuotationHistoryModel::fromJson(entry));
  }
  co_return out;
}

QCoro::Task<QuotationModel> QuotationRepositoryImpl::createQuotation(QuotationModel quotation) {
  const ApiResponse response = co_await m_client->post(kQuotationsPath, createBody(quotation));
  co_return quotationOf(response);
}

QCoro::Task<QuotationModel> QuotationRepositoryImpl::updateQuotation(QString id, OrderedJson body) {
  const ApiResponse response = co_await m_client->put(quotationPath(id), std::move(body));
  co_return quotationOf(response);
}

QCoro::Task<QuotationModel> QuotationRepositoryImpl::updateQuotationStatus(QString id, QString status) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("status"), status);
  const ApiResponse response = co_await m_client->patch(quotationPath(id, QStringLiteral("status")), std::move(body));
  co_return quotationOf(response);
}

QCoro::Task<> QuotationRepositoryImpl::deleteQuotation(QString id) { co_await m_client->delete_(quotationPath(id)); }

QCoro::Task<> QuotationRepositoryImpl::convertQuotation(QString id) {
  co_await m_client->post(quotationPath(id, QStringLiteral("convert")));
}

QCoro::Task<> QuotationRepositoryImpl::activateQuotation(QString id) {
  co_await m_client->post(quotationPath(id, QStringLiteral("activate")));
}

QCoro::Task<QString> QuotationRepositoryImpl::shareQuotation(QString id) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("expiresInDays"), 30);
  const ApiResponse response = co_await m_client->post(quotationPath(id, QStringLiteral("share")), std::move(body));
  const QJsonValue url = ApiReply(response).dataObject().value(QStringLiteral("shareUrl"));
  if (!url.isString()) ApiReply::shapeError("\"shareUrl\" is not a text");
  co_return url.toString();
}

const Provider<QuotationRepository> quotationRepositoryProvider("quotationRepositoryProvider",
                                                                [](Ref& ref) -> std::shared_ptr<QuotationRepository> {
                                                                  ref.watch(apiClientProvider);
                                                                  return std::make_shared<QuotationRepositoryImpl>(
                                                                      ref.readShared(apiClientProvider));
                                                                });
