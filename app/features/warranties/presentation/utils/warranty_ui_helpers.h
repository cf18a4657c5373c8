#pragma once

// The words, colours and icons of a claim's coded values: claim status,
// resolution type, supplier claim status, defective-item disposition and the
// status of a linked repair job. Plain functions; every value gets an answer
// (unlisted ones a readable form of themselves, in slate).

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
QColor getStatusColor(const QString& status);

QString getResolutionLabel(const std::optional<QString>& type);
QColor getResolutionColor(const std::optional<QString>& type);
LineIcon getResolutionIcon(const std::optional<QString>& type);

QString getVendorStatusLabel(const std::optional<QString>& status);
QColor getVendorStatusColor(const std::optional<QString>& status);

QString getDispositionLabel(const QString& disposition);
QColor getDispositionColor(const QString& disposition);

QString getRepairStatusLabel(const QString& status);
QColor getRepairStatusColor(const QString& status);

}  // namespace WarrantyUiHelpers
