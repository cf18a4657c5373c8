#pragma once

// Invoice, quotation and repair-receipt PDFs made on the device. The entry points
// gather on the GUI side what needs the assets, the files or the network (fonts,
// the business images, the social icons), decide the settings and template of
// the document's kind, and hand one self-contained request of plain values to a
// worker thread, which lays out the pages and returns the PDF bytes.
//
// The document detail map (QVariantMap) keeps number kinds: a quantity held as
// the double 2.0 prints "2.0", the integer 2 prints "2". A value of the wrong
// kind where a number is read (or "items" that is not a list) fails the
// generation with PdfInputError; no bytes are returned.

#include "features/business/data/models/business_model.h"
#include "features/repairs/data/models/repair_model.h"

#include "core/providers/provider.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

class PdfInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The fonts of one document, by family (registered once from their bytes).
struct PdfFontFamilies {
  QString regular;
  QString bold;
  std::optional<QString> templateRegular;
  std::optional<QString> templateBold;
  std::optional<QString> sinhala;
  std::optional<QString> tamil;
  // Families of the standard Times and Courier faces.
  QString timesRegular, timesBold, courierRegular, courierBold;
};

// What the invoice and quotation worker reads; nothing else of the GUI side.
struct InvoicePdfRequest {
  QVariantMap docDetails;
  QJsonObject businessJson;
  std::optional<QJsonObject> pdfTemplateJson, invoicePdfTemplateJson, quotationPdfTemplateJson, repairPdfTemplateJson,
      bookingPdfTemplateJson;
  PdfFontFamilies fonts;
  QByteArray logoBytes, signatureBytes, watermarkBytes;
  QMap<QString, QByteArray> socialIconBytes;
};

// What the repair receipt worker reads.
struct RepairPdfRequest {
  QJsonObject repairJson;
  QJsonObject businessJson;
  QString pageSize;
  std::optional<QJsonObject> pdfTemplateJson, repairPdfTemplateJson;
  PdfFontFamilies fonts;
  QByteArray logoBytes, signatureBytes, watermarkBytes;
  QMap<QString, QByteArray> socialIconBytes;
};

// The scripts found in a document's texts.
struct ScriptScan {
  bool sinhala = false;
  bool tamil = false;
  void scan(const QVariant& value);
  void scan(const QString& text);
  [[nodiscard]] bool done() const { return sinhala && tamil; }
};

class OfflinePdfGenerator {
 public:
  OfflinePdfGenerator() = default;

  // Invoices and quotations: the profile and the document detail map -> PDF bytes.
  QCoro::Task<QByteArray> generateOfflinePdf(BusinessModel business, QVariantMap docDetails);
  // Repair receipts: the profile, the job and "A4" or "A5" -> PDF bytes.
  QCoro::Task<QByteArray> generateRepairPdf(BusinessModel business, RepairModel repair, QString pageSize);

  QCoro::Task<> ensurePreWarmed();
  QCoro::Task<> preWarmAssets();
  // The bytes of a font asset (cached); throws std::runtime_error when it cannot be read.
  QByteArray loadFontBytesCached(const QString& assetPath);
  // The image prepared for a document (scaled down to the width), cached; none
  // when it cannot be had.
  QCoro::Task<std::optional<QByteArray>> fetchPdfImageBytes(std::optional<QString> address, int maxWidth, bool isLogo);
  // Decoding and scaling run on a worker thread.
  static QCoro::Task<QByteArray> resizeAndCompressImage(QByteArray bytes, int maxWidth);
  static QByteArray resizeAndCompressImageSync(const QByteArray& bytes, int maxWidth);

  static PdfSettingsModel resolveActivePdfSettings(const BusinessModel& business, const QVariantMap& docDetails);
  // A copy of the profile whose settings for the document's kind carry the page
  // size: the kind's own settings when the profile has them (those are the ones
  // the layout reads), else the general ones. The profile given is not changed.
  [[nodiscard]] static BusinessModel withPageSize(const BusinessModel& business, const QVariantMap& docDetails,
                                                  const QString& pageSize);
  static PdfTemplateModel resolveActiveTemplate(const BusinessModel& business, const QVariantMap& docDetails);
  static QColor parseHex(const QString& hex, const QString& fallback);

  // Worker entries.
  static QByteArray buildPdfSync(const InvoicePdfRequest& request);
  static QByteArray buildRepairPdfSync(const RepairPdfRequest& request);

  // The image cache empties (at sign-out); fonts and icons stay.
  void clearBusinessImages();
  [[nodiscard]] int imageCacheSize() const { return static_cast<int>(m_imageCache.size()); }
  [[nodiscard]] bool imageCached(const QString& key) const { return m_imageCache.contains(key); }

 private:
  QMap<QString, QByteArray> socialIcons();
  PdfFontFamilies coreFamilies();
  void templateFamilies(const PdfTemplateModel& tpl, PdfFontFamilies& fonts, const char* failureLine);

  QHash<QString, QByteArray> m_fontBytesCache;
  QHash<QString, QByteArray> m_imageCache;
  bool m_preWarmed = false;
};

// The one generator of the run; its business images are dropped at sign-out.
extern const Provider<OfflinePdfGenerator> offlinePdfGeneratorProvider;
