/*
 * Turns each repository call into one request of the API client and its reply into a model. The
 * private helpers unpack the reply's data object, so the calls that return a profile or a template
 * share one decoding path. The three image uploads share upload() and differ just in path, form
 * field and result key. Nothing is caught here: a failed request or a malformed reply leaves
 * through the task to whoever awaits it. No state is kept besides the client.
 */
#include "features/business/data/repositories/business_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <QJsonArray>
#include <QJsonObject>

#include <stdexcept>

namespace {

const QString kMyBusinessPath = QStringLiteral("/api/v1/business/profile/me");
const QString kBusinessPath = QStringLiteral("/api/v1/business");
const QString kTemplatesPath = QStringLiteral("/api/v1/pdf-templates");

QJsonObject dataObject(const ApiResponse& response) { return ApiReply(response).dataObject(); }

// Used by every call that answers with a profile, so the caller gets the back end's version of the
// record rather than the one it sent.
BusinessModel profileOf(const ApiResponse& response) { return BusinessModel::fromJson(dataObject(response)); }

PdfTemplateModel templateOf(const ApiResponse& response) { return PdfTemplateModel::fromJson(dataObject(response)); }

}  // namespace

BusinessRepositoryImpl::BusinessRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<BusinessModel> BusinessRepositoryImpl::getMyBusiness() {
  const ApiResponse response = co_await m_client->get(kMyBusinessPath);
  co_return profileOf(response);
}

// The id is taken by value because the coroutine may outlive the caller's string; a by-value
// parameter is kept in the coroutine's own frame.
QCoro::Task<BusinessModel> BusinessRepositoryImpl::getBusiness(QString businessId) {
  const ApiResponse response = co_await m_client->get(ApiConfig::businessDetail(businessId));
  co_return profileOf(response);
}

QCoro::Task<BusinessModel> BusinessRepositoryImpl::createBusiness(BusinessModel business) {
  const ApiResponse response = co_await m_client->post(kBusinessPath, business.toJson());
  co_return profileOf(response);
}

QCoro::Task<BusinessModel> BusinessRepositoryImpl::updateBusiness(QString businessId, OrderedJson changes) {
  const ApiResponse response = co_await m_client->put(ApiConfig::businessDetail(businessId), std::move(changes));
  co_return profileOf(response);
}

QCoro::Task<BusinessModel> BusinessRepositoryImpl::updatePdfSettings(QString businessId, DocumentPdfSettings settings,
                                                                     std::optional<QString> type) {
  // The generic lambda calls toJson() of whichever settings model the variant holds, so the body's
  // shape follows the model and not the type argument. Nothing here checks that the two fit
  // together; the notifier does that before it calls.
  const OrderedJson body = std::visit([](const auto& s) { return s.toJson(); }, settings);
  QueryParams query;
  // Without a type the query stays empty, and the request then concerns the business-wide
  // settings.
  if (type) query.append({QStringLiteral("type"), *type});
  const ApiResponse response = co_await m_client->put(ApiConfig::updatePdfSettings(businessId), body, query);
  co_return profileOf(response);
}

QCoro::Task<BusinessModel> BusinessRepositoryImpl::updateRepairConfig(QString businessId, RepairConfigModel config) {
  const ApiResponse response = co_await m_client->put(ApiConfig::updateRepairConfig(businessId), config.toJson());
  co_return profileOf(response);
}

// Sends the file under fieldName and reads the stored address from the reply's data under
// resultKey.
QCoro::Task<QString> BusinessRepositoryImpl::upload(QString path, PickedFile file, QString fieldName,
                                                    QString resultKey) {
  const ApiResponse response = co_await m_client->uploadFile(path, file, fieldName);
  const QJsonValue address = dataObject(response).value(resultKey);
  // A missing key and an explicit null both mean that the reply names no address, which is given
  // as an empty text and not as a failure.
  if (address.isUndefined() || address.isNull()) co_return QString();
  // QJsonValue::toString() gives an empty text for a number or an object, so without this check a
  // malformed reply would look like one without an address.
  if (!address.isString()) ApiReply::shapeError("the stored address is not a text");
  co_return address.toString();
}

QCoro::Task<QString> BusinessRepositoryImpl::uploadLogo(PickedFile file) {
  // Not a coroutine itself: it hands on the task of upload(), which owns the moved file.
  return upload(QStringLiteral("/api/v1/business/upload-logo"), std::move(file), QStringLiteral("logo"),
                QStringLiteral("logoUrl"));
}

QCoro::Task<QString> BusinessRepositoryImpl::uploadSignature(PickedFile file) {
  return upload(QStringLiteral("/api/v1/business/upload-signature"), std::move(file), QStringLiteral("signature"),
                QStringLiteral("signatureUrl"));
}

QCoro::Task<QString> BusinessRepositoryImpl::uploadWatermarkLogo(PickedFile file) {
  return upload(QStringLiteral("/api/v1/business/upload-watermark"), std::move(file), QStringLiteral("watermark"),
                QStringLiteral("watermarkLogoUrl"));
}

QCoro::Task<QList<PdfTemplateModel>> BusinessRepositoryImpl::getActivePdfTemplates() {
  const ApiResponse response = co_await m_client->get(kTemplatesPath);
  QList<PdfTemplateModel> templates;
  // One item that cannot be decoded fails the whole call, so a caller never gets a partial list.
  // An empty list gives an empty result.
  for (const QJsonObject& item : ApiReply(response).dataList({}, "a template")) {
    templates.append(PdfTemplateModel::fromJson(item));
  }
  co_return templates;
}

QCoro::Task<PdfTemplateModel> BusinessRepositoryImpl::createCustomPdfTemplate(PdfTemplateModel pdfTemplate) {
  // toRequestJson() leaves the id out, so the new template's id has to be taken from the returned
  // model.
  const ApiResponse response = co_await m_client->post(kTemplatesPath, pdfTemplate.toRequestJson());
  co_return templateOf(response);
}

QCoro::Task<PdfTemplateModel> BusinessRepositoryImpl::updateCustomPdfTemplate(QString templateId,
                                                                              PdfTemplateModel pdfTemplate) {
  const ApiResponse response =
      co_await m_client->put(ApiConfig::pdfTemplateDetail(templateId), pdfTemplate.toRequestJson());
  co_return templateOf(response);
}

QCoro::Task<> BusinessRepositoryImpl::deleteCustomPdfTemplate(QString templateId) {
  // The reply is not looked at; the deletion counts as done when the await does not throw.
  co_await m_client->delete_(ApiConfig::pdfTemplateDetail(templateId));
}

const Provider<BusinessRepository> businessRepositoryProvider("businessRepositoryProvider",
                                                              [](Ref& ref) -> std::shared_ptr<BusinessRepository> {
                                                                ref.watch(apiClientProvider);
                                                                // The repository takes a share in the client, which
                                                                // therefore lives at least as long as the repository
                                                                // does.
                                                                return std::make_shared<BusinessRepositoryImpl>(
                                                                    ref.readShared(apiClientProvider));
                                                              });
