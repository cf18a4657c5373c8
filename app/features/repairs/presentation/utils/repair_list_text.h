#pragma once

// What the job list's cards and rows show of a job: the client, the first
// device's summary, the note, the device count, amounts and dates (in the
// device's time zone), the list's status chips and the payment and sort menus.

#include "features/repairs/data/models/repair_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace RepairListText {

// "Walk-in Client" without a customer record; else the first of the name,
// phone, WhatsApp number and e-mail that is not blank, as stored; else
// "Unnamed Client".
[[nodiscard]] QString client(const RepairModel& job);
// The first device's name, then ": " and its trimmed issue with each newline
// read ", " (when it has one), then " (+N more)" for the further devices;
// empty without devices.
[[nodiscard]] QString deviceSummary(const RepairModel& job);
// The notes, else the internal notes, trimmed; empty when neither has text.
[[nodiscard]] QString note(const RepairModel& job);
// "1 item", "3 items", "0 items".
[[nodiscard]] QString deviceCount(const RepairModel& job);
// The symbol followed directly by the amount with grouping and two decimals.
[[nodiscard]] QString amount(const QString& symbol, double value);
// A time in the device's zone in the pattern ("dd MMM yyyy"), or `none`.
[[nodiscard]] QString date(const std::optional<QDateTime>& time, const QString& pattern, const QString& none);

// The list's status chips, (label, filter value), "All" first.
[[nodiscard]] QList<std::pair<QString, QString>> statusChips();
// The banner's label of a status filter: the chip's, else the value itself.
[[nodiscard]] QString statusFilterLabel(const QString& filter);
// The payment and sort menus, (value, text).
[[nodiscard]] QList<std::pair<QString, QString>> paymentChoices();
[[nodiscard]] QList<std::pair<QString, QString>> sortChoices();
// The payment filter on the banner: "Paid", "Partial", "Unpaid", else the value.
[[nodiscard]] QString paymentBannerLabel(const QString& filter);
// ... and on the active payment chip: the same, "All" for any other value.
[[nodiscard]] QString paymentChipLabel(const QString& filter);

}  // namespace RepairListText
