#pragma once

// The totals panel of the document forms: gross subtotal and item discounts
// (when there are any), subtotal, discount, service charge (when above 0), tax
// and the grand total, and the billing total in a foreign currency.

#include <QFrame>
#include <QString>

#include <optional>

class QGridLayout;
class QLabel;

struct LiveTotals {
  double rawSubtotal = 0;
  double itemDiscounts = 0;
  double subtotal = 0;
  double taxRate = 0;
  double taxAmount = 0;
  double discount = 0;
  double serviceCharge = 0;
  double total = 0;
  QString currencySymbol;
  std::optional<QString> foreignCurrency;
  std::optional<double> foreignGrandTotal;
};

class LiveTotalsCard : public QFrame {
 public:
  LiveTotalsCard(bool isDark, QWidget* parent = nullptr);
  void setTotals(const LiveTotals& totals);

  // "label=amount" per shown row, top to bottom.
  [[nodiscard]] QStringList shownRows() const;

 private:
  void addRow(const QString& label, const QString& amount, const QColor& amountColor, bool bold, bool big);
  void addDivider();

  bool m_dark;
  QGridLayout* m_grid = nullptr;
  int m_rows = 0;
  QStringList m_shown;
};
