#pragma once

// Every PDF made on the device goes through the one generator: generate()
// takes a kind of the registry (pdf_kind.h), the business profile and the
// kind's view. On the GUI side it gathers what needs the assets, the files or
// the network (fonts, the business images, the social icons) as the kind's
// settings and template say, then hands one self-contained request of plain
// values to the render worker, which lays out the pages and returns the bytes.
// A kind's layout that fails with PdfInputError fails the generation with it;
// no bytes are returned.

#include "features/business/data/models/business_model.h"

#include "core/providers/provider.h"
#include "shared/utils/pdf/documents/pdf_kind.h"
#include "shared/utils/pdf/pdf_document.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// One document to lay out: its kind, the scripts its view needs and the layout
// bound to the view (run on the worker).
struct PdfLayoutJob {
  explicit PdfLayoutJob(const PdfKindInfo& k) : kind(&k) {}
  const PdfKindInfo* kind;
  ScriptScan scripts;
  std::function<pdf::Document(const PdfPageInput&)> layout;
};

// What the render worker reads; nothing else of the GUI side.
struct PdfWorkerRequest {
  PdfWorkerRequest() {}
  const PdfKindInfo* kind = nullptr;
  std::function<pdf::Document(const PdfPageInput&)> layout;
  QJsonObject businessJson;
  std::optional<QJsonObject> pdfTemplateJson, invoicePdfTemplateJson, quotationPdfTemplateJson, repairPdfTemplateJson,
      bookingPdfTemplateJson;
  PdfFontFamilies fonts;
  QByteArray logoBytes, signatureBytes, watermarkBytes;
  QMap<QString, QByteArray> socialIconBytes;
};

class OfflinePdfGenerator {
 public:
  OfflinePdfGenerator() = default;

  // The kind's PDF of the view, for the profile -> PDF bytes.
  template <class View>
  QCoro::Task<QByteArray> generate(const PdfKind<View>& kind, BusinessModel business, View view) {
    PdfLayoutJob job(kind);
    if (kind.scan) kind.scan(view, job.scripts);
    job.layout = [layout = kind.layout, v = std::move(view)](const PdfPageInput& input) { return layout(input, v); };
    return generateJob(std::move(business), std::move(job));
  }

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

  static QColor parseHex(const QString& hex, const QString& fallback);

  // The worker's part: the pages of the request, as PDF bytes.
  static QByteArray buildPdfSync(const PdfWorkerRequest& request);

  // The image cache empties (at sign-out); fonts and icons stay.
  void clearBusinessImages();
  [[nodiscard]] int imageCacheSize() const { return static_cast<int>(m_imageCache.size()); }
  [[nodiscard]] bool imageCached(const QString& key) const { return m_imageCache.contains(key); }

 private:
  QCoro::Task<QByteArray> generateJob(BusinessModel business, PdfLayoutJob job);
  QMap<QString, QByteArray> socialIcons();
  PdfFontFamilies coreFamilies();
  void templateFamilies(const PdfTemplateModel& tpl, PdfFontFamilies& fonts, const char* kindName);

  QHash<QString, QByteArray> m_fontBytesCache;
  QHash<QString, QByteArray> m_imageCache;
  bool m_preWarmed = false;
};

// The one generator of the run; its business images are dropped at sign-out.
extern const Provider<OfflinePdfGenerator> offlinePdfGeneratorProvider;
