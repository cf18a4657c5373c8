#pragma once

// The lines of a document preview under "Line Items": a tinted header strip
// ITEM / QTY / PRICE / TOTAL (4 : 1 : 2 : 2) and one tappable row per line with
// its description, warranty, serials, returned quantity and serials and its
// discount. A line of a saved catalogue product (a 24-hex-digit product id)
// opens the product; any other line explains that it is a custom line.

#include "shared/models/document_item_model.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class PreviewLineItemsList : public QWidget {
 public:
  using OnProductTap = std::function<void(const QString& productId)>;

  PreviewLineItemsList(const QString& title, const QList<DocumentItemModel>& items, const QString& currencySymbol,
                       OnProductTap onProductTap, bool onSheet, bool isDark, QWidget* parent = nullptr);

  // A line linked to a saved product: its product id is exactly 24 hex digits.
  [[nodiscard]] static bool isLinked(const DocumentItemModel& line);
  // "3", "2.50".
  [[nodiscard]] static QString quantityText(double quantity);
  // The line's discount text: "Discount: -Rs.5.00" or
  // "Discount: -10.0% (-Rs.10.00)"; empty without a discount.
  [[nodiscard]] static QString discountText(const DocumentItemModel& line, const QString& symbol);

  // One row per line, in order.
  [[nodiscard]] const QList<QAbstractButton*>& rows() const { return m_rows; }
  // The texts of a row's item column, top to bottom.
  [[nodiscard]] QStringList rowTexts(int row) const;

 private:
  static QCoro::Task<> showNotLinked(QWidget* context, QString title);

  QList<QAbstractButton*> m_rows;
};
