#pragma once

// The quantity and unit-price fields of one used part's row and the one editing
// rule they follow, for the device dialog's part rows, the device card's parts
// table and the used parts list alike: a typed value that counts (a whole
// quantity above 0, a price of 0 or more) that differs from the row's is
// reported at once; a field left with a text that does not count shows the
// row's value again (the price with two decimals); a field that has the focus
// is never overwritten when the row's values change from elsewhere.

#include "features/repairs/data/models/repair_item_model.h"

#include <QObject>
#include <QString>

#include <functional>

class CustomTextField;
class QLineEdit;
class QWidget;

class PartRowEditor : public QObject {
 public:
  using OnQuantity = std::function<void(int)>;
  using OnPrice = std::function<void(double)>;

  // The fields are made as children of `owner`; `partName` names them to
  // assistive technology ("Quantity of Screen Protector").
  PartRowEditor(int quantity, double unitPrice, const QString& currencySymbol, const QString& partName, bool isDark,
                OnQuantity onQuantity, OnPrice onPrice, QWidget* owner);

  // An editor whose edits are reported as the part (`current`, read at each
  // edit) with the quantity or the unit price changed; the two fields take the
  // parts tables' widths (76 and 120).
  static PartRowEditor* reportingPart(const RepairUsedItemModel& part, const QString& currencySymbol,
                                      const QString& partName, bool isDark,
                                      std::function<RepairUsedItemModel()> current,
                                      std::function<void(const RepairUsedItemModel&)> report, QWidget* owner);

  [[nodiscard]] CustomTextField* quantityField() const { return m_qtyField; }
  [[nodiscard]] CustomTextField* priceField() const { return m_priceField; }
  [[nodiscard]] QLineEdit* quantityEdit() const;
  [[nodiscard]] QLineEdit* priceEdit() const;

  // The row drawn again with these values: a field without the focus whose
  // value changed shows the new one.
  void setValues(int quantity, double unitPrice);
  void setCallbacks(OnQuantity onQuantity, OnPrice onPrice);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void quantityTyped(const QString& text);
  void priceTyped(const QString& text);
  void quantityLeft();
  void priceLeft();

  int m_quantity;
  double m_price;
  OnQuantity m_onQuantity;
  OnPrice m_onPrice;
  CustomTextField* m_qtyField = nullptr;
  CustomTextField* m_priceField = nullptr;
};
