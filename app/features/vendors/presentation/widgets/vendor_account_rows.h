#pragma once

// The rows of the supplier account's statement: what an entry shows on the
// shared ledger card (texts and colours worked out once, in Sri Lanka time);
// and the colours every tab's rows use.

#include "features/vendors/data/models/vendor_account_model.h"

#include "shared/widgets/ledger_entry.h"

#include <QColor>
#include <QDateTime>
#include <QString>

namespace VendorAccountRows {

// The colours the rows use, for the theme.
struct Palette {
  QColor green, orange, deepOrange, red, amber, blue, grey, text;
};
[[nodiscard]] Palette palette(bool isDark);

// The pill the entry's kind, the amount signed in its colour, the running balance under it.
[[nodiscard]] LedgerEntry ledgerRow(const VendorLedgerEntryModel& entry, const QString& symbol, const Palette& colors);
// "08 Mar 2026, 01:45 AM" in Sri Lanka time, "-" without a time.
[[nodiscard]] QString ledgerTime(const std::optional<QDateTime>& when);

}  // namespace VendorAccountRows
