#pragma once

// The kinds of PDF made on the device, one registry entry each: the kind's own
// settings and template in the business profile (the general ones when it has
// none), whether it prints the business images, and its layout over a typed
// view of what it prints. The generator serves every kind the same way; a new
// document is one more entry here and one layout, not a new generator method.
//
//   const PdfKind<RepairModel>& kind = PdfKinds::repair;
//   co_await generator.generate(kind, business, job);

#include "features/business/data/models/business_model.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace pdf {
struct Document;
}
struct DocumentPdfView;
struct ListReport;
struct RepairModel;

// A value of the wrong kind in what a document is made from.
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

// The scripts found in a document's texts.
struct ScriptScan {
  bool sinhala = false;
  bool tamil = false;
  void scan(const QVariant& value);
  void scan(const QString& text);
  [[nodiscard]] bool done() const { return sinhala && tamil; }
};

// What a layout is given on the worker thread besides its view: the profile as
// the worker reads it, the kind's settings and template, the fonts and the
// decoded business images (null when not printed or not to be had).
struct PdfPageInput {
  BusinessModel business;
  PdfSettingsModel settings;
  PdfTemplateModel pdfTemplate;
  PdfFontFamilies fonts;
  QImage logo, signature, watermark;
  QMap<QString, QImage> socialIcons;
};

// A kind without its layout: enough to resolve what the profile says for it.
struct PdfKindInfo {
  const char* name = "";
  // The kind's own settings and template in the profile; null: none.
  std::optional<PdfSettingsModel> BusinessModel::*ownSettings = nullptr;
  std::optional<PdfTemplateModel> BusinessModel::*ownTemplate = nullptr;
  // Prints the logo, signature, watermark and social icons.
  bool printsBusinessImages = true;

  [[nodiscard]] PdfSettingsModel settingsOf(const BusinessModel& business) const;
  [[nodiscard]] PdfTemplateModel templateOf(const BusinessModel& business) const;
  // A copy of the profile whose settings for this kind carry the page size: the
  // kind's own settings when the profile has them (those are the ones the
  // layout reads), else the general ones. The profile given is not changed.
  [[nodiscard]] BusinessModel withPageSize(const BusinessModel& business, const QString& pageSize) const;
};

template <class View>
struct PdfKind : PdfKindInfo {
  // The pages of the view (on the worker thread; plain values only).
  pdf::Document (*layout)(const PdfPageInput& input, const View& view) = nullptr;
  // The view's texts, for the scripts whose fonts the document needs.
  void (*scan)(const View& view, ScriptScan& scripts) = nullptr;
};

namespace PdfKinds {

extern const PdfKind<DocumentPdfView> invoice;
extern const PdfKind<DocumentPdfView> quotation;
extern const PdfKind<RepairModel> repair;
extern const PdfKind<ListReport> listReport;
// Kinds the profile has settings for whose pages are not made on the device yet.
extern const PdfKindInfo booking;
extern const PdfKindInfo general;

// The kind of that name ("invoice", "quotation", ...); general when none.
[[nodiscard]] const PdfKindInfo& named(QStringView name);
// The kind a document detail map is of, by its number's key: "invoiceNumber",
// then "quotationNumber", "repairNumber", "appointmentNumber" or
// "bookingNumber"; general otherwise.
[[nodiscard]] const PdfKindInfo& ofDetails(const QVariantMap& details);
// The document kind of a detail map: a quotation unless it has "invoiceNumber".
[[nodiscard]] const PdfKind<DocumentPdfView>& documentOfDetails(const QVariantMap& details);

}  // namespace PdfKinds
