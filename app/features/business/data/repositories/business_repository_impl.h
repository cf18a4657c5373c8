/*
 * Declares the repository that the provider hands out, with one override per back-end request and
 * a private helper that the three uploads share. Its single piece of state is the shared client,
 * set once by the constructor.
 */
#pragma once

// BusinessRepository over the one back-end client.

#include "features/business/domain/business_repository.h"

#include <memory>

// The forward declaration is enough for a shared_ptr member and keeps the network header out of
// this one; the source file includes the full type.
class ApiClient;

class BusinessRepositoryImpl : public BusinessRepository {
 public:
  explicit BusinessRepositoryImpl(std::shared_ptr<ApiClient> client);

  // Arguments of these calls are passed by value, so a running task does not depend on the
  // caller's variables.
  QCoro::Task<BusinessModel> getMyBusiness() override;
  QCoro::Task<BusinessModel> getBusiness(QString businessId) override;
  QCoro::Task<BusinessModel> createBusiness(BusinessModel business) override;
  QCoro::Task<BusinessModel> updateBusiness(QString businessId, OrderedJson changes) override;
  QCoro::Task<BusinessModel> updatePdfSettings(QString businessId, DocumentPdfSettings settings,
                                               std::optional<QString> type) override;
  QCoro::Task<BusinessModel> updateRepairConfig(QString businessId, RepairConfigModel config) override;
  QCoro::Task<QString> uploadLogo(PickedFile file) override;
  QCoro::Task<QString> uploadSignature(PickedFile file) override;
  QCoro::Task<QString> uploadWatermarkLogo(PickedFile file) override;
  QCoro::Task<QList<PdfTemplateModel>> getActivePdfTemplates() override;
  QCoro::Task<PdfTemplateModel> createCustomPdfTemplate(PdfTemplateModel pdfTemplate) override;
  QCoro::Task<PdfTemplateModel> updateCustomPdfTemplate(QString templateId, PdfTemplateModel pdfTemplate) override;
  QCoro::Task<> deleteCustomPdfTemplate(QString templateId) override;

 private:
  QCoro::Task<QString> upload(QString path, PickedFile file, QString fieldName, QString resultKey);

  std::shared_ptr<ApiClient> m_client;
};
