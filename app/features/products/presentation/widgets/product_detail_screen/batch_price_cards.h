#pragma once

// The two editors of the batch pricing dialog: the standard price with its
// cash and card discount caps (BatchBasePriceCard) and one warranty tier with
// its days, label, price and caps (WarrantyTierOptionCard). Each edits its row
// in place and redraws its margin box and "Min: " lines from the row's texts
// after every keystroke, then tells its owner.

#include "features/products/domain/batch_pricing/batch_price_option_row.h"

#include "core/widgets/tint_panel.h"

#include <QString>

#include <functional>
#include <memory>

class GrnItemInputField;
class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One discount cap: its amount field, the symbol / "%" switch and the "Min: "
// line.
class BatchDiscountBlock : public QWidget {
 public:
  BatchDiscountBlock(const QString& label, bool cash, std::shared_ptr<BatchPriceOptionRow> row, QString symbol,
                     bool isDark, std::function<void()> changed, QWidget* parent);
  [[nodiscard]] GrnItemInputField* field() const { return m_field; }
  [[nodiscard]] QPushButton* fixedSwitch() const { return m_fixed; }
  [[nodiscard]] QPushButton* percentSwitch() const { return m_percent; }
  [[nodiscard]] QLabel* minimumLabel() const { return m_min; }
  void redraw();

 private:
  QString& text() const;
  QString& type() const;

  bool m_cash;
  std::shared_ptr<BatchPriceOptionRow> m_row;
  QString m_symbol;
  GrnItemInputField* m_field = nullptr;
  QPushButton* m_fixed = nullptr;
  QPushButton* m_percent = nullptr;
  QLabel* m_min = nullptr;
};

// The margin over cost beside a price field.
class BatchMarginBox : public TintPanel {
 public:
  BatchMarginBox(double cost, QString symbol, bool isDark, QWidget* parent);
  void showFor(double price);
  [[nodiscard]] QLabel* amountLabel() const { return m_amount; }
  [[nodiscard]] QLabel* percentLabel() const { return m_percent; }

 private:
  double m_cost;
  QString m_symbol;
  bool m_dark;
  QLabel* m_amount = nullptr;
  QLabel* m_percent = nullptr;
};

struct BatchPriceCardInputs {
  std::shared_ptr<BatchPriceOptionRow> row{};
  double costPrice = 0;
  QString symbol{};
  bool isDark = false;
  bool discountsAllowed = true;
  bool warrantyMode = false;
  std::function<void()> onChanged{};
  std::function<void()> onRemove{};  // tiers
};

// What both cards share: the row, the price field with its margin box and,
// where discounts may be edited, the cash and card blocks (side by side, or one
// over the other on a narrow card).
class BatchOptionCard : public TintPanel {
 public:
  [[nodiscard]] const QString& key() const { return m_in.row->key; }
  [[nodiscard]] GrnItemInputField* priceField() const { return m_price; }
  [[nodiscard]] BatchMarginBox* marginBox() const { return m_margin; }
  [[nodiscard]] BatchDiscountBlock* cashBlock() const { return m_cash; }
  [[nodiscard]] BatchDiscountBlock* cardBlock() const { return m_card; }
  void redraw();
  void setReadOnly(bool readOnly);

 protected:
  BatchOptionCard(BatchPriceCardInputs inputs, const QColor& border, QWidget* parent);
  // The price caption over its field and the margin box, then the caps.
  void addPriceAndCaps(QVBoxLayout* column, const QString& caption, const QString& priceName, const QString& cashLabel,
                       const QString& cardLabel);
  void resizeEvent(QResizeEvent* event) override;

  BatchPriceCardInputs m_in;
  GrnItemInputField* m_price = nullptr;
  BatchMarginBox* m_margin = nullptr;
  BatchDiscountBlock* m_cash = nullptr;
  BatchDiscountBlock* m_card = nullptr;

 private:
  QBoxLayout* m_caps = nullptr;
};

class BatchBasePriceCard : public BatchOptionCard {
 public:
  BatchBasePriceCard(BatchPriceCardInputs inputs, QWidget* parent = nullptr);
  [[nodiscard]] QString title() const;
  // Shows the row's texts again (after a copy from another batch).
  void reload();

 private:
  QLabel* m_title = nullptr;
};

class WarrantyTierOptionCard : public BatchOptionCard {
 public:
  WarrantyTierOptionCard(BatchPriceCardInputs inputs, QWidget* parent = nullptr);
  [[nodiscard]] GrnItemInputField* daysField() const { return m_days; }
  [[nodiscard]] GrnItemInputField* labelField() const { return m_label; }
  [[nodiscard]] QPushButton* removeButton() const { return m_remove; }

 private:
  GrnItemInputField* m_days = nullptr;
  GrnItemInputField* m_label = nullptr;
  QPushButton* m_remove = nullptr;
};
