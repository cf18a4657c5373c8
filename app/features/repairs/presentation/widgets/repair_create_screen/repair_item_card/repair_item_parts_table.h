#pragma once

// The parts and services used on one device, as a table under "Parts &
// Materials Used": name (with the row number, a "SERVICE" chip and the serial
// numbers), quantity, unit price and line total. In the intake form the
// quantity and unit price of each row are edited in place (PartRowEditor); the
// other screens show plain texts. Rows are kept per part (its id, else its
// catalogue item, device link and position), so a row keeps its typing across
// rebuilds. Nothing is summed here: the device's cost stands on its card.

#include "features/repairs/data/models/repair_item_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class KeyedColumn;
class PartRowEditor;
class QLabel;

class PartTableRow : public QWidget {
 public:
  using OnChanged = std::function<void(const RepairUsedItemModel&)>;
  PartTableRow(int number, const RepairUsedItemModel& part, const QString& currencySymbol, bool isDark, bool isLast,
               bool isEditable, OnChanged onChanged, QWidget* parent = nullptr);

  // The row drawn again with the part as it is now.
  void setPart(int number, const RepairUsedItemModel& part, bool isLast, OnChanged onChanged);

  [[nodiscard]] PartRowEditor* editor() const { return m_editor; }
  // The texts shown, left to right ("Qty" and "Unit Price" are the fields'
  // texts when editable).
  [[nodiscard]] QStringList shownTexts() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void render();

  int m_number;
  RepairUsedItemModel m_part;
  QString m_symbol;
  bool m_dark;
  bool m_last;
  OnChanged m_onChanged;
  PartRowEditor* m_editor = nullptr;
  QLabel* m_name = nullptr;
  QLabel* m_chip = nullptr;
  QLabel* m_serials = nullptr;
  QLabel* m_qty = nullptr;
  QLabel* m_price = nullptr;
  QLabel* m_total = nullptr;
};

class RepairItemPartsTable : public QWidget {
 public:
  using OnChanged = std::function<void(const RepairUsedItemModel&)>;
  RepairItemPartsTable(const QString& currencySymbol, bool isDark, QWidget* parent = nullptr);

  // `onUsedItemChanged` none: plain texts even in intake mode.
  void setParts(const QList<RepairUsedItemModel>& parts, bool isIntake, OnChanged onUsedItemChanged);

  [[nodiscard]] int rowCount() const;
  [[nodiscard]] PartTableRow* row(int i) const;

  // A part's row key: its id, else its catalogue item, "_", its device link, "_" and its position.
  [[nodiscard]] static QString keyOf(const RepairUsedItemModel& part, int position);

 private:
  QString m_symbol;
  bool m_dark;
  bool m_editable = false;
  QStringList m_keys;
  KeyedColumn* m_rows = nullptr;
};
