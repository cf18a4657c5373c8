#pragma once

// The parts and services of a repair job that belong to no listed device, under
// "PARTS & MATERIALS CONSUMED" and the group line "General / Overall Repair":
// one row each with the part's name (and serial numbers), quantity, unit price
// and line total. Editable rows (the intake form's device list) edit the
// quantity and unit price in place by the part row rule and report a changed
// copy of the part; read-only rows show plain texts. Rows are kept per part
// (its id, else its catalogue item, device link and position). An empty list
// shows nothing.

#include "features/repairs/data/models/repair_item_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class KeyedColumn;
class PartRowEditor;
class QLabel;

class PreviewPartRow : public QWidget {
 public:
  using OnChanged = std::function<void(const RepairUsedItemModel&)>;
  // Editable only with a part-changed operation.
  PreviewPartRow(const RepairUsedItemModel& part, const QString& currencySymbol, bool isDark, bool tinted,
                 bool editable, OnChanged onChanged, QWidget* parent = nullptr);

  void setPart(const RepairUsedItemModel& part, OnChanged onChanged);
  [[nodiscard]] PartRowEditor* editor() const { return m_editor; }
  // Name, serials (when any), quantity, price and total as shown.
  [[nodiscard]] QStringList shownTexts() const;

 private:
  void render();

  RepairUsedItemModel m_part;
  QString m_symbol;
  OnChanged m_onChanged;
  PartRowEditor* m_editor = nullptr;
  QLabel* m_name = nullptr;
  QLabel* m_serials = nullptr;
  QLabel* m_qty = nullptr;
  QLabel* m_price = nullptr;
  QLabel* m_total = nullptr;
};

class PreviewUsedPartsList : public QWidget {
 public:
  using OnChanged = std::function<void(const RepairUsedItemModel&)>;
  PreviewUsedPartsList(const QString& currencySymbol, bool isDark, bool tinted, QWidget* parent = nullptr);

  void setParts(const QList<RepairUsedItemModel>& parts, bool editable, OnChanged onChanged);
  [[nodiscard]] int rowCount() const { return int(m_keys.size()); }
  [[nodiscard]] PreviewPartRow* row(int i) const;

 private:
  QString m_symbol;
  bool m_dark;
  bool m_tinted;
  QStringList m_keys;
  KeyedColumn* m_rows = nullptr;
};
