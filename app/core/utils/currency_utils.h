#pragma once

// Currency symbols and amount texts. Every amount shown in the application goes
// through these helpers: formatNumber rounds and groups (two decimals, the exact
// binary value decides the rounding), toCurrencyDisplay adds sign and symbol.

#include <QList>
#include <QString>
#include <QtGlobal>

// One entry of the currency catalogue offered by the currency pickers.
struct CurrencyInfo {
  QString code;
  QString symbol;
  QString name;
  QString flag;  // emoji flag of the code's first two letters

  bool operator==(const CurrencyInfo&) const = default;
};

struct CurrencyUtils {
  // The symbol of an ISO code (trimmed, any case); an unknown code comes back
  // upper-cased as given.
  static QString getSymbol(const QString& code);
  // Grouped text with two decimals, without symbol: 1234567.891 -> "1,234,567.89".
  static QString formatNumber(double number);
  // The amount rounded to cents the way formatNumber rounds it (3 x 33.35,
  // 100.05000000000001, gives 100.05), for comparing amounts as they are shown.
  static double roundToCents(double amount);
  // Money worked exactly: the amount as whole cents, rounded as roundToCents
  // rounds it (1000.10 -> 100010), and back. Sums and differences of amounts are
  // taken in cents, so 1000.10 - 1000.09 is one cent and 100.10 + 200.20 is
  // 300.30. A value that is no finite number counts as 0 cents.
  static qint64 toCents(double amount);
  static double fromCents(qint64 cents);
  // The amount with the symbol of the code: 10, "usd" -> "$ 10.00".
  static QString format(double amount, const QString& code);
  // The amount with the symbol; "Rs." when the symbol is empty.
  static QString formatCurrency(double amount, const QString& symbol);

  // The 17 currencies of the pickers, in their order.
  static const QList<CurrencyInfo>& supportedCurrencies();
};

struct CurrencyNumExt {
  // "-" for a negative number, the symbol, one blank and formatNumber of the
  // absolute value: -1500, "Rs." -> "-Rs. 1,500.00".
  static QString toCurrencyDisplay(double number, const QString& symbol);
  static QString toCurrencyFormat(double number);
  // Whole millions for amounts of a million and more ("Rs. 3M", "Rs. 2M+").
  static QString toCompactCurrencyDisplay(double number, const QString& symbol);
};

// A double printed keeping ".0" for whole values (15.0 -> "15.0"); other values
// in the shortest form that reads back (2.5 -> "2.5").
namespace NumberText {
QString keepingPointZero(double value);
}
