/*
 * Turns a business profile and a layout job into PDF bytes, in two halves. The first, generateJob,
 * finds the scripts in use, registers the fonts, fetches the images the settings ask for and packs
 * it all into a PdfWorkerRequest. The second, buildPdfSync, runs on the render pool, rebuilds the
 * profile from JSON, decodes the images and renders the layout. Errors cross back as a
 * WorkerResult and are thrown again for the caller. Font bytes and prepared images stay in two
 * caches between generations; sign-out empties the image cache except for the social icons.
 */
#include "shared/utils/pdf/documents/offline_pdf_generator.h"

#include "core/network/plain_request.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/business_logo_storage_service.h"
#include "core/utils/json_reader.h"
#include "shared/utils/pdf/documents/pdf_assets.h"
#include "shared/utils/pdf/documents/pdf_section_kit.h"
#include "shared/utils/pdf/pdf_document.h"
#include "shared/utils/pdf/pdf_fonts.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QtConcurrent>

#include <chrono>

Q_LOGGING_CATEGORY(lcPdfGenerator, "kavori.pdf.generator")

namespace {

const QString kTag = QStringLiteral("⏱️ [OfflinePdfGenerator] ");

// Kilobytes of 1024 bytes with two decimals, for the log: 1536 gives "1.50".
QString kb(qsizetype bytes) { return QString::number(bytes / 1024.0, 'f', 2); }

// Throws both when the transfer fails and when the status lies outside 200 to 299, so an error
// page's body is never taken for an image. The address is taken by value because the coroutine
// suspends and a caller's reference might not last.
QCoro::Task<QByteArray> downloadImage(QString address) {
  PlainRequest plain{QUrl(BusinessLogoStorageService::resolveImageUrl(address)),
                     std::chrono::milliseconds(BusinessLogoStorageService::kTimeoutMs)};
  QNetworkReply* reply = co_await plain.get();
  if (const auto failure = plain.transportFailure()) throw std::runtime_error(failure->toStdString());
  const int status = plain.status();
  if (status < 200 || status > 299) throw std::runtime_error("HTTP status " + std::to_string(status));
  co_return reply->readAll();
}

// An unset template stays unset rather than becoming an empty object, so the worker can tell "no
// template" from one with default values.
std::optional<QJsonObject> templateJson(const std::optional<PdfTemplateModel>& t) {
  if (!t) return std::nullopt;
  return t->toJson().toQJson().toObject();
}

// A zero-length sleep returns control to the event loop, so waiting events are handled between the
// longer steps of generateJob.
QCoro::Task<> yieldOnce() { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }

// What a worker hands back: the bytes, or why it failed. Exceptions are caught
// in the worker itself, so they reach the caller whatever their type.
struct WorkerResult {
  QByteArray bytes;
  QString error;
  // Keeps the kind of failure, which the text alone would lose: bytesOf picks the exception type
  // by it.
  bool badInput = false;
};

// Malformed input and unreadable JSON both count as bad input, so the caller sees PdfInputError
// for either; other standard exceptions come back as std::runtime_error. The request is taken by
// value, giving the worker its own copy.
WorkerResult runPdfRequest(PdfWorkerRequest request) {
  WorkerResult r;
  try {
    r.bytes = OfflinePdfGenerator::buildPdfSync(request);
  } catch (const PdfInputError& e) {
    r.error = QString::fromUtf8(e.what());
    r.badInput = true;
  } catch (const JsonReadError& e) {
    r.error = QString::fromUtf8(e.what());
    r.badInput = true;
  } catch (const std::exception& e) {
    r.error = QString::fromUtf8(e.what());
  }
  return r;
}

QByteArray bytesOf(const WorkerResult& r) {
  // Tested before the error text, so bad input throws even when its message is empty.
  if (r.badInput) throw PdfInputError(r.error.toStdString());
  if (!r.error.isEmpty()) throw std::runtime_error(r.error.toStdString());
  return r.bytes;
}

std::optional<PdfTemplateModel> workerTemplateOf(const std::optional<QJsonObject>& json) {
  if (!json) return std::nullopt;
  return PdfTemplateModel::fromJson(*json);
}

}  // namespace

// Accepts six hex digits as an opaque colour and eight as alpha first, with or without "#" and in
// either case: "#1a73e8" is opaque, "80FF0000" is a red at about half opacity. Another length,
// such as "#FFF", or a text that is not hex gives the fallback. The fallback is read as six digits
// and made opaque; one that cannot be parsed counts as 0, which is black.
QColor OfflinePdfGenerator::parseHex(const QString& hex, const QString& fallback) {
  const QString clean = QString(hex).remove(QLatin1Char('#')).trimmed().toUpper();
  bool ok = false;
  const uint value = clean.toUInt(&ok, 16);
  // The template's colours come from the back end (its hex texts).
  if (ok && clean.size() == 6) return QColor::fromRgb(0xFF000000u | value);  // colour-literal: allowed (back end)
  if (ok && clean.size() == 8) return QColor::fromRgba(value);               // colour-literal: allowed (back end)
  return QColor::fromRgb(0xFF000000u |  // colour-literal: allowed (the template's default)
                         QString(fallback).remove(QLatin1Char('#')).toUInt(nullptr, 16));
}

// A failed load is not remembered, so the next request for the same font tries the asset again.
QByteArray OfflinePdfGenerator::loadFontBytesCached(const QString& assetPath) {
  if (auto it = m_fontBytesCache.constFind(assetPath); it != m_fontBytesCache.constEnd()) return *it;
  const auto bytes = PdfAssets::load(assetPath);
  if (!bytes) {
    qCWarning(lcPdfGenerator).noquote() << QStringLiteral("⚠️ OfflinePdfGenerator: Error loading font bytes ") +
                                               assetPath + QStringLiteral(": the asset cannot be read");
    throw std::runtime_error(("The font " + assetPath + " cannot be read").toStdString());
  }
  m_fontBytesCache.insert(assetPath, *bytes);
  return *bytes;
}

QCoro::Task<> OfflinePdfGenerator::ensurePreWarmed() {
  if (m_preWarmed) co_return;
  // Set before the wait, so a second generation that starts meanwhile does not warm up again. It
  // stays set even if warming fails, which costs nothing but time: generateJob loads the core
  // fonts itself.
  m_preWarmed = true;
  co_await preWarmAssets();
}

// Fills both caches ahead of the first document. A core font that fails is only logged here; the
// same failure in generateJob ends that generation.
QCoro::Task<> OfflinePdfGenerator::preWarmAssets() {
  try {
    (void)coreFamilies();
  } catch (const std::exception& e) {
    qCWarning(lcPdfGenerator).noquote() << QStringLiteral(
                                               "⚠️ OfflinePdfGenerator: Pre-warming core fonts failed: ") +
                                               QString::fromUtf8(e.what());
  }
  (void)socialIcons();
  co_return;
}

// Runs for every document, though the bytes are read from the assets only once. All six faces are
// required: one that cannot be read or registered throws.
PdfFontFamilies OfflinePdfGenerator::coreFamilies() {
  auto family = [this](const char* path) {
    const QString key = QString::fromLatin1(path);
    const QString f = pdf::PdfFonts::registerFont(key, loadFontBytesCached(key));
    if (f.isEmpty()) throw std::runtime_error(std::string("The font ") + path + " is not a font");
    return f;
  };
  PdfFontFamilies fonts;
  fonts.regular = family(PdfAssets::kInterRegular);
  fonts.bold = family(PdfAssets::kInterBold);
  fonts.timesRegular = family(PdfAssets::kTimesRoman);
  fonts.timesBold = family(PdfAssets::kTimesBold);
  fonts.courierRegular = family(PdfAssets::kCourier);
  fonts.courierBold = family(PdfAssets::kCourierBold);
  return fonts;
}

// Loads fonts only for a template whose face comes from its own font assets. Unlike a core font, a
// template font that fails is logged and the generation goes on.
void OfflinePdfGenerator::templateFamilies(const PdfTemplateModel& tpl, PdfFontFamilies& fonts, const char* kindName) {
  if (PdfAssets::templateFace(tpl.fontFamily) != PdfAssets::TemplateFace::own) return;
  const QString regular = PdfAssets::templateFontAsset(tpl.fontFamily, false);
  const QString bold = PdfAssets::templateFontAsset(tpl.fontFamily, true);
  try {
    fonts.templateRegular = pdf::PdfFonts::registerFont(regular, loadFontBytesCached(regular));
    fonts.templateBold = pdf::PdfFonts::registerFont(bold, loadFontBytesCached(bold));
  } catch (const std::exception& e) {
    qCWarning(lcPdfGenerator).noquote() << QStringLiteral(
                                               "⚠️ OfflinePdfGenerator: Failed to load template font for ") +
                                               QString::fromLatin1(kindName) + QStringLiteral(": ") +
                                               QString::fromUtf8(e.what());
    // Bold is registered last, so after a failure it must count as absent, whichever of the two
    // faces failed.
    fonts.templateBold.reset();
  }
}

// Icons share the image cache with the business images but are keyed by bare asset path, which is
// how clearBusinessImages tells them apart. An icon that cannot be read is left out of the map and
// tried again next time.
QMap<QString, QByteArray> OfflinePdfGenerator::socialIcons() {
  QMap<QString, QByteArray> icons;
  for (const QString& path : PdfAssets::socialIcons()) {
    if (auto it = m_imageCache.constFind(path); it != m_imageCache.constEnd()) {
      icons.insert(path, *it);
      continue;
    }
    if (const auto bytes = PdfAssets::load(path)) {
      m_imageCache.insert(path, *bytes);
      icons.insert(path, *bytes);
    }
  }
  return icons;
}

void OfflinePdfGenerator::clearBusinessImages() {
  for (auto it = m_imageCache.begin(); it != m_imageCache.end();) {
    if (PdfAssets::socialIcons().contains(it.key())) {
      ++it;
    } else {
      // Erasing returns the next entry, so the iterator is stepped by hand only when an entry is
      // kept; stepping after an erase as well would skip one.
      it = m_imageCache.erase(it);
    }
  }
}

// Only ever shrinks. The bytes come back unchanged when the size cannot be read, when the image is
// already narrow enough, or when decoding or PNG encoding fails, so the result may be in the
// original format or in PNG.
QByteArray OfflinePdfGenerator::resizeAndCompressImageSync(const QByteArray& bytes, int maxWidth) {
  QBuffer probe;
  probe.setData(bytes);
  probe.open(QIODevice::ReadOnly);
  QImageReader reader(&probe);
  const QSize size = reader.size();
  if (!size.isValid()) {
    qCWarning(lcPdfGenerator).noquote() << QStringLiteral("⚠️ OfflinePdfGenerator: Error resizing image: ") +
                                               reader.errorString();
    return bytes;
  }
  if (maxWidth >= size.width()) return bytes;
  // Set before read(), so the reader delivers the image already scaled. The height follows the
  // original proportions: 1600 by 900 at a maximum width of 400 becomes 400 by 225.
  reader.setScaledSize(QSize(maxWidth, qRound(double(maxWidth) * size.height() / size.width())));
  const QImage scaled = reader.read();
  QByteArray png;
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  if (scaled.isNull() || !scaled.save(&out, "PNG")) {
    qCWarning(lcPdfGenerator).noquote() << QStringLiteral("⚠️ OfflinePdfGenerator: Error resizing image: ") +
                                               reader.errorString();
    return bytes;
  }
  qCDebug(lcPdfGenerator).noquote() << kTag + QStringLiteral("Image Resized: original=") + kb(bytes.size()) +
                                           QStringLiteral(" KB, resized=") + kb(png.size()) + QStringLiteral(" KB");
  return png;
}

QCoro::Task<QByteArray> OfflinePdfGenerator::resizeAndCompressImage(QByteArray bytes, int maxWidth) {
  co_return co_await QtConcurrent::run(&OfflinePdfGenerator::resizeAndCompressImageSync, bytes, maxWidth);
}

// Every failure ends as "no image" rather than as an exception, so a missing logo does not stop a
// document.
QCoro::Task<std::optional<QByteArray>> OfflinePdfGenerator::fetchPdfImageBytes(std::optional<QString> address,
                                                                               int maxWidth, bool isLogo) {
  if (!address || address->isEmpty()) co_return std::nullopt;
  // The width is part of the key, because one address may be needed at several sizes: a logo is
  // kept at 400 for the page and apart from that at 500 for the watermark.
  const QString key = *address + QStringLiteral("_") + QString::number(maxWidth);
  if (auto it = m_imageCache.constFind(key); it != m_imageCache.constEnd()) co_return *it;
  try {
    QByteArray bytes;
    if (isLogo) {
      bytes = (co_await BusinessLogoStorageService::getLogoBytes(*address)).value_or(QByteArray());
    } else {
      try {
        bytes = co_await downloadImage(*address);
      } catch (const std::exception&) {
        bytes.clear();  // a failed fetch gives no image; nothing stands in for it
      }
    }
    // Returns before the cache is written, so an image that could not be fetched now is asked for
    // again by the next document.
    if (bytes.isEmpty()) co_return std::nullopt;
    QByteArray prepared = co_await resizeAndCompressImage(bytes, maxWidth);
    m_imageCache.insert(key, prepared);
    co_return prepared;
  } catch (const std::exception& e) {
    qCWarning(lcPdfGenerator).noquote() << QStringLiteral("⚠️ OfflinePdfGenerator: Failed to fetch image bytes ") +
                                               *address + QStringLiteral(": ") + QString::fromUtf8(e.what());
    co_return std::nullopt;
  }
}

// Takes the profile and the job by value, as both must outlive the suspensions below. The order
// matters: the scan decides which script fonts to register, and fonts and images must be complete
// before the request is copied to the worker.
QCoro::Task<QByteArray> OfflinePdfGenerator::generateJob(BusinessModel business, PdfLayoutJob job) {
  co_await ensurePreWarmed();
  const PdfKindInfo& kind = *job.kind;
  QElapsedTimer clock;
  clock.start();
  qCDebug(lcPdfGenerator).noquote() << kTag + QStringLiteral("START: Starting offline PDF generation (") +
                                           QString::fromLatin1(kind.name) + QStringLiteral(")...");
  // Starts from the scripts found in the view and adds those of the profile's texts. A name in
  // Tamil therefore loads the Tamil font even when the view holds none.
  ScriptScan scan = job.scripts;
  for (const QString& t : {business.businessName, business.email, business.phone, business.address, business.city,
                           business.province, business.country, business.paymentDetails.value_or(QString()),
                           business.termsAndConditions.value_or(QString())}) {
    scan.scan(t);
  }
  qCDebug(lcPdfGenerator).noquote()
      << kTag + QStringLiteral("SCANNING: Completed text unicode scan in %1ms. (Sinhala: %2, Tamil: %3)")
                    .arg(clock.elapsed())
                    .arg(scan.sinhala ? "true" : "false", scan.tamil ? "true" : "false");
  co_await yieldOnce();
  PdfFontFamilies fonts = coreFamilies();
  // Follows coreFamilies because it adds the template's faces to the same set.
  templateFamilies(kind.templateOf(business), fonts, kind.name);
  if (scan.sinhala) {
    fonts.sinhala = pdf::PdfFonts::registerFont(QString::fromLatin1(PdfAssets::kSinhala),
                                                loadFontBytesCached(QString::fromLatin1(PdfAssets::kSinhala)));
  }
  if (scan.tamil) {
    fonts.tamil = pdf::PdfFonts::registerFont(QString::fromLatin1(PdfAssets::kTamil),
                                              loadFontBytesCached(QString::fromLatin1(PdfAssets::kTamil)));
  }
  qCDebug(lcPdfGenerator).noquote() << kTag + QStringLiteral("FONTS: Loaded fonts in %1ms").arg(clock.elapsed());

  PdfWorkerRequest request;
  // Kinds that print no business images skip the downloads, the settings and the social icons
  // altogether; their byte fields stay empty.
  if (kind.printsBusinessImages) {
    const PdfSettingsModel settings = kind.settingsOf(business);
    if (settings.showLogo)
      request.logoBytes = (co_await fetchPdfImageBytes(business.logoUrl, 400, true)).value_or(QByteArray());
    if (settings.showSignature) {
      // A signature with the same address as the logo is fetched by way of the logo storage
      // service instead of a plain download.
      const bool isLogo = business.signature && business.signature == business.logoUrl;
      request.signatureBytes = (co_await fetchPdfImageBytes(business.signature, 300, isLogo)).value_or(QByteArray());
    }
    if (settings.showBackgroundLogo) {
      // A custom watermark needs both the switch and a non-empty address; otherwise the business
      // logo stands in. The logo route is used for that logo, and also for a custom address equal
      // to it.
      const bool custom =
          settings.useCustomWatermarkLogo && settings.watermarkLogo && !settings.watermarkLogo->isEmpty();
      const auto address = custom ? settings.watermarkLogo : business.logoUrl;
      request.watermarkBytes =
          (co_await fetchPdfImageBytes(address, 500, !custom || address == business.logoUrl)).value_or(QByteArray());
    }
    request.socialIconBytes = socialIcons();
    qCDebug(lcPdfGenerator).noquote()
        << kTag + QStringLiteral("IMAGES: Fetched remote/local images in %1ms").arg(clock.elapsed());
  }
  co_await yieldOnce();

  request.kind = &kind;
  // Moved out, so job.layout must not be used after this line. The kind is passed as a pointer and
  // has to stay alive until the worker is done.
  request.layout = std::move(job.layout);
  request.businessJson = business.toJson().toQJson().toObject();
  // The five templates travel beside the profile's JSON and are put back by buildPdfSync. A
  // further template needs a field in the request, a line here and a line there.
  request.pdfTemplateJson = templateJson(business.pdfTemplate);
  request.invoicePdfTemplateJson = templateJson(business.invoicePdfTemplate);
  request.quotationPdfTemplateJson = templateJson(business.quotationPdfTemplate);
  request.repairPdfTemplateJson = templateJson(business.repairPdfTemplate);
  request.bookingPdfTemplateJson = templateJson(business.bookingPdfTemplate);
  request.fonts = fonts;
  QElapsedTimer worker;
  worker.start();
  // Runs on the renderer's own pool, not the global one that scales the images, and suspends here
  // until the pages are done.
  const WorkerResult result = co_await QtConcurrent::run(pdf::renderPool(), &runPdfRequest, request);
  // Throws on this side of the thread change if the worker reported an error, so the "done" line
  // is logged only on success.
  QByteArray bytes = bytesOf(result);
  qCDebug(lcPdfGenerator).noquote()
      << kTag + QStringLiteral("COMPUTE DONE: worker %1ms, total %2ms").arg(worker.elapsed()).arg(clock.elapsed());
  co_return bytes;
}

// Works from the request alone and touches no member of the generator, which lets it run off the
// GUI thread without a lock.
QByteArray OfflinePdfGenerator::buildPdfSync(const PdfWorkerRequest& request) {
  // The profile as the worker reads it: its record, then the templates.
  BusinessModel business = BusinessModel::fromJson(request.businessJson);
  // A template that was sent replaces whatever the profile's JSON gave; one that was not sent
  // leaves it as it is. This has to come before the settings and the template are picked below.
  if (auto t = workerTemplateOf(request.pdfTemplateJson)) business.pdfTemplate = t;
  if (auto t = workerTemplateOf(request.invoicePdfTemplateJson)) business.invoicePdfTemplate = t;
  if (auto t = workerTemplateOf(request.quotationPdfTemplateJson)) business.quotationPdfTemplate = t;
  if (auto t = workerTemplateOf(request.repairPdfTemplateJson)) business.repairPdfTemplate = t;
  if (auto t = workerTemplateOf(request.bookingPdfTemplateJson)) business.bookingPdfTemplate = t;
  PdfPageInput input;
  input.settings = request.kind->settingsOf(business);
  input.pdfTemplate = request.kind->templateOf(business);
  // Moved only after settingsOf and templateOf have read the profile; moving it earlier would hand
  // them an emptied one.
  input.business = std::move(business);
  input.fonts = request.fonts;
  input.logo = pdfdoc::decode(request.logoBytes);
  input.signature = pdfdoc::decode(request.signatureBytes);
  input.watermark = pdfdoc::decode(request.watermarkBytes);
  for (auto it = request.socialIconBytes.cbegin(); it != request.socialIconBytes.cend(); ++it) {
    input.socialIcons.insert(it.key(), pdfdoc::decode(it.value()));
  }
  // The layout builds the whole document first, then render turns it into bytes. The input stays
  // alive throughout both.
  return pdf::render(request.layout(input));
}

const Provider<OfflinePdfGenerator> offlinePdfGeneratorProvider("offlinePdfGeneratorProvider",
                                                                [](Ref& ref) -> std::shared_ptr<OfflinePdfGenerator> {
                                                                  auto generator =
                                                                      std::make_shared<OfflinePdfGenerator>();
                                                                  OfflinePdfGenerator* held = generator.get();
                                                                  // The listener captures a plain pointer, so it does
                                                                  // not become another owner that keeps the generator
                                                                  // alive.
                                                                  ref.listen(signOutNoticeProvider,
                                                                             [held] { held->clearBusinessImages(); });
                                                                  return generator;
                                                                });
