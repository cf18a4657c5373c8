#pragma once

// One row of the parts step: "SERVICE" or "PART", the item's name ("Unknown
// Item" without a catalogue record) and a bin; for a serialised item "Assign
// Serials (n/q)" (green once n = q); then "Qty:" with minus, the field and
// plus, "Price:" with its field and "Total: ". The fields follow the part row
// rule; plus stops at a stock-tracked item's stock (a snack bar says so).

#include "features/repairs/data/models/repair_item_model.h"

#include <QString>
#include <QWidget>

#include <functional>

class PartRowEditor;
class QHBoxLayout;
class QLabel;
class QPushButton;

struct Step2PartTileOperations {
  std::function<void(int, int)> onQuantityChanged;      // row index, quantity
  std::function<void(int, double)> onUnitPriceChanged;  // row index, price
  std::function<void(int)> onRemove;
  std::function<void(int)> onAssignSerials;  // the serial picker of the row
};

class Step2PartTile : public QWidget {
 public:
  Step2PartTile(int index, const RepairUsedItemModel& part, const QString& currencySymbol, bool isDark,
                Step2PartTileOperations operations, QWidget* parent = nullptr);

  void setPart(int index, const RepairUsedItemModel& part);

  // The flags the step works out for a row.
  [[nodiscard]] static bool isService(const RepairUsedItemModel& part);
  [[nodiscard]] static bool isSerialised(const RepairUsedItemModel& part);
  [[nodiscard]] static bool isStockTracked(const RepairUsedItemModel& part);
  [[nodiscard]] static int stockCap(const RepairUsedItemModel& part);
  // "Cannot exceed available stock (2)".
  [[nodiscard]] static QString stockCapText(int cap);

  void stepQuantity(int by);

  [[nodiscard]] PartRowEditor* editor() const { return m_editor; }
  [[nodiscard]] QPushButton* minusButton() const { return m_minus; }
  [[nodiscard]] QPushButton* plusButton() const { return m_plus; }
  [[nodiscard]] QPushButton* removeButton() const { return m_remove; }
  [[nodiscard]] QPushButton* serialButton() const { return m_serials; }
  // The serial button's look: green once the serials match the quantity.
  [[nodiscard]] bool serialsComplete() const;
  [[nodiscard]] QString badgeText() const;
  [[nodiscard]] QString nameText() const;
  [[nodiscard]] QString totalText() const;

 private:
  void render();

  int m_index;
  RepairUsedItemModel m_part;
  QString m_symbol;
  bool m_dark;
  Step2PartTileOperations m_ops;
  PartRowEditor* m_editor = nullptr;
  QLabel* m_badge = nullptr;
  QLabel* m_name = nullptr;
  QLabel* m_total = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_serials = nullptr;
  QHBoxLayout* m_serialSlot = nullptr;
  QPushButton* m_minus = nullptr;
  QPushButton* m_plus = nullptr;
};
