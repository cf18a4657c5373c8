/*
 * Resolves coded values by two routes. Resolution and disposition codes are upper-cased and looked
 * up in the two tables here, which give a label, a colour and, for resolutions, an icon; the
 * claim, supplier and repair statuses go through StatusLooks instead. A code that neither route
 * knows falls back to a readable form of its own text, and a table colour falls back to slate. The
 * functions keep no state between calls, so their order does not matter.
 */
#include "features/warranties/presentation/utils/warranty_ui_helpers.h"

#include "features/warranties/data/models/warranty_claim_model.h"

#include "core/theme/status_look.h"
#include "core/theme/warranty_colors.h"

#include <QStringList>

namespace WarrantyUiHelpers {

namespace W = WarrantyColors;

namespace {

// Rows point at the theme colours rather than copying them, so a colour is read at lookup and the
// tables do not need it constructed first. Disposition rows leave the icon at its default, as
// nothing here reads it for them.
struct WarrantyLook {
  const char* code;
  const char* label;
  const QColor* colour;
  LineIcon icon = LineIcon::shieldCheck;
};

// The row whose code equals `value`; none when no row does.
template <std::size_t N>
const WarrantyLook* warrantyRowOf(const WarrantyLook (&table)[N], const QString& value) {
  for (const WarrantyLook& row : table) {
    if (value == QLatin1String(row.code)) return &row;
  }
  return nullptr;
}

// The match is exact against an upper-cased value, so the codes must be written in capitals. An
// empty type finds the first row and gets the shield, whereas an absent one is answered before the
// lookup and gets the question mark.
const WarrantyLook kResolutions[] = {
    {"", "-", &W::kLightSlate, LineIcon::shieldCheck},
    {"-", "-", &W::kLightSlate, LineIcon::shieldCheck},
    {"VENDOR_REPLACEMENT", "Vendor Replacement", &W::kGreen, LineIcon::refresh},
    {"REPLACEMENT_FROM_STOCK", "Stock Replacement", &W::kDarkGreen, LineIcon::swapArrows},
    {"STOCK_REPLACEMENT", "Stock Replacement", &W::kDarkGreen, LineIcon::swapArrows},
    {"CUSTOMER_REPLACEMENT", "Replacement", &W::kDarkGreen, LineIcon::swapArrows},
    {"REPAIR", "Repair", &W::kSkyBlue, LineIcon::wrench},
    {"REFUND", "Refund", &W::kViolet, LineIcon::dollarCircle},
    {"CUSTOMER_REFUND", "Refund", &W::kViolet, LineIcon::dollarCircle},
    {"REJECTED", "Rejected", &W::kRed, LineIcon::shieldCheck},
};

const WarrantyLook kDispositions[] = {
    {"", "Not Specified", &W::kSlate},
    {"SENT_TO_VENDOR", "Sent to Vendor", &W::kBlue},
    {"STORED_DEFECTIVE", "Stored Defective", &W::kAmber},
    {"SCRAPPED", "Scrapped", &W::kRed},
    {"REPAIRED_AND_RETURNED", "Repaired & Returned", &W::kGreen},
    {"REPAIRED_AND_RESTOCKED", "Repaired & Restocked", &W::kGreen},
    {"PENDING_ASSESSMENT", "Pending Assessment", &W::kSlate},
};

}  // namespace

// Empty pieces are kept, so "A__B" splits into "A", "" and "B" and comes back with both spaces
// between the letters.
QString wordForm(const QString& value) {
  QStringList pieces = QString(value).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
  for (QString& p : pieces) {
    if (!p.isEmpty()) p = p.left(1).toUpper() + p.mid(1).toLower();
  }
  return pieces.join(QLatin1Char(' '));
}

QString capitalised(const QString& value) {
  return value.isEmpty() ? value : value.left(1).toUpper() + value.mid(1).toLower();
}

QString getStatusLabel(const QString& status) {
  if (status.isEmpty()) return QStringLiteral("Unknown");
  const ShownStatus shown = StatusLooks::ofText<WarrantyClaimStatus>(status);
  return shown.known ? shown.label : capitalised(status);
}

QString getResolutionLabel(const std::optional<QString>& type) {
  if (!type) return QStringLiteral("-");
  const WarrantyLook* row = warrantyRowOf(kResolutions, type->toUpper());
  return row ? QString::fromLatin1(row->label) : wordForm(*type);
}

QColor getResolutionColor(const std::optional<QString>& type) {
  if (!type) return W::kLightSlate;
  const WarrantyLook* row = warrantyRowOf(kResolutions, type->toUpper());
  return row ? *row->colour : W::kSlate;
}

LineIcon getResolutionIcon(const std::optional<QString>& type) {
  if (!type) return LineIcon::questionCircle;
  const WarrantyLook* row = warrantyRowOf(kResolutions, type->toUpper());
  return row ? row->icon : LineIcon::shieldCheck;
}

// The fallback dereferences `status`, so it relies on StatusLooks knowing the not-sent spelling:
// an absent or empty status is replaced by that spelling and takes the first branch, leaving
// wordForm to non-empty unlisted text.
QString getVendorStatusLabel(const std::optional<QString>& status) {
  const ShownStatus shown = StatusLooks::ofText<VendorClaimStatus>(vendorStatusText(status));
  return shown.known ? shown.label : wordForm(*status);
}

QString vendorStatusText(const std::optional<QString>& status) {
  return status && !status->isEmpty() ? *status : WireStatus<VendorClaimStatus>::spelling(VendorClaimStatus::notSent);
}

QString getDispositionLabel(const QString& disposition) {
  const WarrantyLook* row = warrantyRowOf(kDispositions, disposition.toUpper());
  return row ? QString::fromLatin1(row->label) : wordForm(disposition);
}

QColor getDispositionColor(const QString& disposition) {
  const WarrantyLook* row = warrantyRowOf(kDispositions, disposition.toUpper());
  return row ? *row->colour : W::kSlate;
}

QString getRepairStatusLabel(const QString& status) {
  if (status.isEmpty()) return QStringLiteral("Unknown");
  const ShownStatus shown = StatusLooks::ofText<RepairJobStatus>(status);
  return shown.known ? shown.label : capitalised(status);
}

}  // namespace WarrantyUiHelpers
