#pragma once

// The bottom sheet that lists a client's sales whose warranty a new repair job
// may claim, one row each in the back end's order: "POS warranty sale" or
// "Invoice warranty sale" over "Valid until <date> • Remaining: <n>". A row
// closes the sheet with its entry's position; closing it otherwise gives none.

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace WarrantySaleSheet {

// "POS warranty sale" for a "POS_SALE" entry, "Invoice warranty sale" otherwise.
[[nodiscard]] QString titleOf(const QJsonObject& entry);
// "Valid until " + the date part of "expiresAt" (up to its "T"; nothing without
// one) + " • Remaining: " + "remainingQuantity".
[[nodiscard]] QString subtitleOf(const QJsonObject& entry);

// The position of the entry chosen, or none.
QCoro::Task<std::optional<int>> show(QWidget* context, QList<QJsonObject> entries, bool isDark);

}  // namespace WarrantySaleSheet
