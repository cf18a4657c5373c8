#pragma once

// The words, colours and icons of a claim's coded values: claim status,
// resolution type, supplier claim status, defective-item disposition and the
// status of a linked repair job. Plain functions; every value gets an answer
// (unlisted ones a readable form of themselves, in slate). The colours of the
// three statuses are their rows of the status tables (the claim's and the
// supplier's in warranty_claim_model.h, the repair job's in repair_model.h).

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QString>

#include <optional>

namespace WarrantyUiHelpers {

// "IN_TRANSIT" -> "In Transit".
QString wordForm(const QString& value);
// "CANCELLED" -> "Cancelled" (underscores kept).
QString capitalised(const QString& value);

QString getStatusLabel(const QString& status);

QString getResolutionLabel(const std::optional<QString>& type);
QColor getResolutionColor(const std::optional<QString>& type);
LineIcon getResolutionIcon(const std::optional<QString>& type);

QString getVendorStatusLabel(const std::optional<QString>& status);
// The supplier's status as its table reads it: "NOT_SENT" when none is held.
QString vendorStatusText(const std::optional<QString>& status);

QString getDispositionLabel(const QString& disposition);
QColor getDispositionColor(const QString& disposition);

QString getRepairStatusLabel(const QString& status);

}  // namespace WarrantyUiHelpers
