#include "features/warranties/presentation/utils/warranty_ui_helpers.h"

#include "core/theme/warranty_colors.h"

#include <QStringList>

namespace WarrantyUiHelpers {

namespace W = WarrantyColors;

namespace {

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

const WarrantyLook kClaimStatuses[] = {
    {"PENDING", "Pending", &W::kAmber},
    {"APPROVED", "Approved", &W::kBlue},
    {"REJECTED", "Rejected", &W::kRed},
    {"RESOLVED", "Resolved", &W::kGreen},
};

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

const WarrantyLook kVendorStatuses[] = {
    {"", "Not Sent", &W::kLightSlate},
    {"NOT_SENT", "Not Sent", &W::kLightSlate},
    {"PENDING_RESPONSE", "Pending Supplier", &W::kAmber},
    {"REPLACED", "Replaced by Supplier", &W::kGreen},
    {"REFUNDED", "Refunded by Supplier", &W::kTeal},
    {"REJECTED", "Rejected by Supplier", &W::kRed},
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

const WarrantyLook kRepairStatuses[] = {
    {"received", "Received", &W::kBlue},        {"diagnosing", "Diagnosing", &W::kViolet},
    {"in_progress", "In Progress", &W::kAmber}, {"workshop_received", "At Workshop", &W::kAmber},
    {"repaired", "Repaired", &W::kGreen},       {"completed", "Completed", &W::kGreen},
    {"returned", "Returned", &W::kGreen},       {"cancelled", "Cancelled", &W::kRed},
};

}  // namespace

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
  const WarrantyLook* row = warrantyRowOf(kClaimStatuses, status.toUpper());
  return row ? QString::fromLatin1(row->label) : capitalised(status);
}

QColor getStatusColor(const QString& status) {
  const WarrantyLook* row = warrantyRowOf(kClaimStatuses, status.toUpper());
  return row ? *row->colour : W::kSlate;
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

QString getVendorStatusLabel(const std::optional<QString>& status) {
  const WarrantyLook* row = warrantyRowOf(kVendorStatuses, status.value_or(QString()).toUpper());
  return row ? QString::fromLatin1(row->label) : wordForm(*status);
}

QColor getVendorStatusColor(const std::optional<QString>& status) {
  const WarrantyLook* row = warrantyRowOf(kVendorStatuses, status.value_or(QString()).toUpper());
  return row ? *row->colour : W::kSlate;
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
  const WarrantyLook* row = warrantyRowOf(kRepairStatuses, status.toLower());
  return row ? QString::fromLatin1(row->label) : capitalised(status);
}

QColor getRepairStatusColor(const QString& status) {
  const WarrantyLook* row = warrantyRowOf(kRepairStatuses, status.toLower());
  return row ? *row->colour : W::kSlate;
}

}  // namespace WarrantyUiHelpers
