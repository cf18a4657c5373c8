/*
 * Resolves what a kind of PDF takes from the business profile, and finds the kind from a name or a
 * detail map. Each kind carries pointers to its own optional settings and template in
 * BusinessModel, and the general ones are used when the pointer is null or the optional is empty.
 * The script scan walks nested values and records which fonts' scripts occur.
 */
#include "shared/utils/pdf/documents/pdf_kind.h"

void ScriptScan::scan(const QString& text) {
  for (const QChar c : text) {
    const ushort u = c.unicode();
    if (u >= 0x0D80 && u <= 0x0DFF) sinhala = true;
    if (u >= 0x0B80 && u <= 0x0BFF) tamil = true;
    // The flags are only ever set, so several scans add up, and the walk can stop once both are
    // true.
    if (done()) return;
  }
}

void ScriptScan::scan(const QVariant& value) {
  if (done()) return;
  switch (value.metaType().id()) {
    case QMetaType::QString:
      scan(value.toString());
      break;
    case QMetaType::QVariantMap:
      // Only the map's values are scanned, not its keys.
      for (const QVariant& v : value.toMap()) {
        scan(v);
        if (done()) return;
      }
      break;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
      for (const QVariant& v : value.toList()) {
        scan(v);
        if (done()) return;
      }
      break;
    default:
      break;
  }
}

PdfSettingsModel PdfKindInfo::settingsOf(const BusinessModel& business) const {
  // The pointer is tested first, because a null member pointer must not be applied to the profile.
  if (ownSettings && business.*ownSettings) return *(business.*ownSettings);
  return business.pdfSettings;
}

PdfTemplateModel PdfKindInfo::templateOf(const BusinessModel& business) const {
  if (ownTemplate && business.*ownTemplate) return *(business.*ownTemplate);
  return business.pdfTemplate.value_or(PdfTemplateModel::defaultTemplate());
}

BusinessModel PdfKindInfo::withPageSize(const BusinessModel& business, const QString& pageSize) const {
  BusinessModel out = business;
  if (ownSettings && out.*ownSettings) {
    (out.*ownSettings)->pageSize = pageSize;
  } else {
    out.pdfSettings.pageSize = pageSize;
  }
  return out;
}

namespace PdfKinds {

const PdfKindInfo booking{"booking", &BusinessModel::bookingPdfSettings, &BusinessModel::bookingPdfTemplate, true};
const PdfKindInfo general{"general", nullptr, nullptr, true};

const PdfKindInfo& named(QStringView name) {
  // The casts give the list a single element type, as the kinds are templates over different
  // views. "general" is not listed since it is the fallback anyway.
  for (const PdfKindInfo* kind :
       {static_cast<const PdfKindInfo*>(&invoice), static_cast<const PdfKindInfo*>(&quotation),
        static_cast<const PdfKindInfo*>(&repair), static_cast<const PdfKindInfo*>(&listReport), &booking}) {
    if (name == QLatin1String(kind->name)) return *kind;
  }
  return general;
}

const PdfKindInfo& ofDetails(const QVariantMap& details) {
  // The key alone decides, even with a null value, and the first match wins.
  if (details.contains(QStringLiteral("invoiceNumber"))) return invoice;
  if (details.contains(QStringLiteral("quotationNumber"))) return quotation;
  if (details.contains(QStringLiteral("repairNumber"))) return repair;
  if (details.contains(QStringLiteral("appointmentNumber")) || details.contains(QStringLiteral("bookingNumber"))) {
    return booking;
  }
  return general;
}

const PdfKind<DocumentPdfView>& documentOfDetails(const QVariantMap& details) {
  return details.contains(QStringLiteral("invoiceNumber")) ? invoice : quotation;
}

}  // namespace PdfKinds
