#pragma once

// Back-end access of the business profile, its images, PDF settings, repair
// presets and PDF templates. Every failure of the back-end client passes through
// unchanged; a reply of the wrong shape fails with std::runtime_error.

#include "features/business/data/models/business_model.h"

#include "core/network/picked_file.h"
#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The settings of one document kind: a PosPdfSettingsModel for "pos", a
// PdfSettingsModel for every other kind and for the business-wide default.
using DocumentPdfSettings = std::variant<PdfSettingsModel, PosPdfSettingsModel>;

class BusinessRepository {
 public:
  virtual ~BusinessRepository() = default;

  // GET /api/v1/business/profile/me
  virtual QCoro::Task<BusinessModel> getMyBusiness() = 0;
  // GET /api/v1/business/<id>
  virtual QCoro::Task<BusinessModel> getBusiness(QString businessId) = 0;
  // POST /api/v1/business with the record's toJson()
  virtual QCoro::Task<BusinessModel> createBusiness(BusinessModel business) = 0;
  // PUT /api/v1/business/<id> with exactly the given changes
  virtual QCoro::Task<BusinessModel> updateBusiness(QString businessId, OrderedJson changes) = 0;
  // PUT /api/v1/business/<id>/pdf-settings[?type=<kind>] with the settings' toJson()
  virtual QCoro::Task<BusinessModel> updatePdfSettings(QString businessId, DocumentPdfSettings settings,
                                                       std::optional<QString> type) = 0;
  // PUT /api/v1/business/<id>/repair-config
  virtual QCoro::Task<BusinessModel> updateRepairConfig(QString businessId, RepairConfigModel config) = 0;
  // Multipart uploads; each gives the stored address ("" when the reply has none).
  virtual QCoro::Task<QString> uploadLogo(PickedFile file) = 0;
  virtual QCoro::Task<QString> uploadSignature(PickedFile file) = 0;
  virtual QCoro::Task<QString> uploadWatermarkLogo(PickedFile file) = 0;
  // /api/v1/pdf-templates
  virtual QCoro::Task<QList<PdfTemplateModel>> getActivePdfTemplates() = 0;
  virtual QCoro::Task<PdfTemplateModel> createCustomPdfTemplate(PdfTemplateModel pdfTemplate) = 0;
  virtual QCoro::Task<PdfTemplateModel> updateCustomPdfTemplate(QString templateId, PdfTemplateModel pdfTemplate) = 0;
  virtual QCoro::Task<> deleteCustomPdfTemplate(QString templateId) = 0;
};

// One BusinessRepositoryImpl over the API client of apiClientProvider.
extern const Provider<BusinessRepository> businessRepositoryProvider;
