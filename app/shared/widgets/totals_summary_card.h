#pragma once

// The totals of a document preview: gross subtotal and item discounts (when the
// lines carry discounts), subtotal, the document discount, service charge (when
// above 0), tax, the grand total and, for a document billed in another
// currency, the total in the business currency.

#include "shared/models/document_item_model.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <optional>

class QGridLayout;

struct TotalsSummary {
  QList<DocumentItemModel> items;
  double subtotal = 0;
  double taxRate = 0;
  double taxAmount = 0;
  double discount = 0;
  QString discountType = QStringLiteral("fixed");
  double discountPercentage = 0;
  double serviceCharge = 0;
  double grandTotal = 0;
  QString currencySymbol;
  // Given together, for a document billed in another currency.
  std::optional<QString> baseCurrency;
  std::optional<double> baseGrandTotal;
  std::optional<QString> baseTotalLabel;
};

class TotalsSummaryCard : public QFrame {
 public:
  TotalsSummaryCard(const TotalsSummary& totals, bool onSheet, bool isDark, QWidget* parent = nullptr);

  // "label=value" per row, top to bottom.
  [[nodiscard]] QStringList shownRows() const { return m_shown; }

 private:
  void summaryRow(const QString& label, const QString& value, bool bold = false, const QColor& color = QColor());
  void divider();

  bool m_dark;
  QGridLayout* m_grid = nullptr;
  int m_rows = 0;
  QStringList m_shown;
};
