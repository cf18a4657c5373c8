/*
 * Prepares a supplier's statement entries for the shared ledger card, turning each entry into
 * finished texts and colours so that painting needs no further lookup. The caller fetches the
 * palette once per theme and passes it to every row it makes.
 */
#include "features/vendors/presentation/widgets/vendor_account_rows.h"

#include "core/services/time_sync_service.h"
#include "core/theme/accent_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"

namespace {

QString vendorRowsMoney(double amount, const QString& symbol) {
  return CurrencyNumExt::toCurrencyDisplay(amount, symbol);
}

}  // namespace

namespace VendorAccountRows {

Palette palette(bool isDark) {
  const ColorTokens& t = Tokens::of(isDark);
  // Filled by position, so the values must follow the order of the struct's fields; a swapped pair
  // would still compile.
  return Palette{
      t.success,           t.warning, AccentColors::kDeepOrange, t.danger, AccentColors::kAmber, AccentColors::kSky,
      AccentColors::kGrey, t.text};
}

QString ledgerTime(const std::optional<QDateTime>& when) {
  // The dash keeps the time line in place for an entry without a time.
  if (!when) return QStringLiteral("-");
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(*when), QLatin1String(AppDateUtils::kDateTimePattern));
}

LedgerEntry ledgerRow(const VendorLedgerEntryModel& e, const QString& symbol, const Palette& c) {
  LedgerEntry row;
  row.id = e.id;
  // Starting values for an entry that none of the tests below recognises: its raw type on the
  // pill, in deep orange with a plus. A bill changes only the label.
  QString label = e.transactionType;
  QColor color = c.deepOrange;
  QString sign = QStringLiteral("+");
  if (e.isPayment()) {
    label = e.paymentMethod && !e.paymentMethod->isEmpty() ? QStringLiteral("PAYMENT \u2022 ") + *e.paymentMethod
                                                           : QStringLiteral("PAYMENT");
    color = c.green;
    sign = QStringLiteral("-");
  } else if (e.isDebitNote()) {
    label = QStringLiteral("DEBIT NOTE");
    color = c.blue;
  } else if (e.isBill()) {
    label = QStringLiteral("GRN BILL");
  }
  row.pillText = label;
  row.pillColor = color;
  // An entry without a reference number falls back to its raw type, so the title isn't left blank
  // by a missing number.
  row.title = e.referenceNumber.isEmpty() ? e.transactionType : e.referenceNumber;
  if (!e.notes.isEmpty()) row.lines << e.notes;
  row.lines << ledgerTime(e.shownTime());
  row.amountText = sign + vendorRowsMoney(e.transactionAmount(), symbol);
  row.amountColor = color;
  row.balanceText = QStringLiteral("Running Balance: ") + vendorRowsMoney(e.runningBalance, symbol);
  return row;
}

}  // namespace VendorAccountRows
