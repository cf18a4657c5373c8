#pragma once

// The staff directory's rows: one list model over the employees (with the chips
// each shows for the viewer), and the delegate that paints each as a card-table
// row ("No.", name, contact, status; from 600 pixels) or as a phone card (the
// permission chips, the reset line, "Suspend" or "Activate" and "Edit
// Account"). Row numbers count down: the row at i of n shows n - i. A list of
// the same employees in the same order repaints only the rows that changed.

#include "features/employees/data/models/employee_model.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

class PermissionGates;

namespace EmployeeChips {
// The chip of a granted key: its label (shown in capitals) and colour.
struct Chip {
  QString label;
  QColor color;
};
[[nodiscard]] Chip of(const QString& key, bool isDark);
}  // namespace EmployeeChips

class EmployeeListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { EmployeeIdRole = Qt::UserRole + 1, RowNumberRole, ChipsRole, SuspendedRole };

  explicit EmployeeListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // The employees and the chips each shows (its granted keys the viewer's gates
  // show, in its map's order). The same employees in the same order change in
  // place (only the rows that differ are repainted); anything else resets. The
  // chips of an unchanged map are kept unless the gates may answer otherwise now.
  void setEmployees(const QList<EmployeeModel>& employees, const PermissionGates& gates, bool gatesChanged = true);
  [[nodiscard]] int employeeCount() const { return int(m_employees.size()); }
  [[nodiscard]] const EmployeeModel& employeeAt(int row) const { return m_employees.at(row); }
  [[nodiscard]] const QStringList& chipsAt(int row) const { return m_chips.at(row); }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<EmployeeModel> m_employees;
  QList<QStringList> m_chips;
};

// What a click or key on a row asks for.
enum class EmployeeRowAction { none, edit, toggleStatus };

// The wide form's row card and its columns, "No." slot first (5 : 5 : 2).
struct EmployeeTableRow {
  static constexpr int kHeight = 72;
  static QList<QRect> columns(const QRect& content);
};

// The phone form's card.
struct EmployeeCard {
  // The card's height at the width (its chips wrap).
  static int height(const EmployeeModel& employee, const QStringList& chips, int width);
  // The action buttons' rectangles inside the card's rectangle.
  static QRect toggleButton(const QRect& rect, const EmployeeModel& employee);
  static QRect editButton(const QRect& rect);
};

class EmployeeRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit EmployeeRowDelegate(bool isDark, QObject* parent = nullptr) : QStyledItemDelegate(parent), m_dark(isDark) {}
  void setWide(bool wide) { m_wide = wide; }
  [[nodiscard]] bool isWide() const { return m_wide; }

  // The card button under the point, if any.
  [[nodiscard]] EmployeeRowAction actionAt(const QRect& rect, const QModelIndex& index, const QPoint& point) const;
  // Whether the last mouse release landed on a button (then cleared): the row
  // does not open under a button.
  bool takeButtonHit() { return std::exchange(m_buttonHit, false); }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 signals:
  void actionRequested(const QModelIndex& index, EmployeeRowAction action);

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  void paintRow(QPainter& p, const QRect& rect, const QModelIndex& index, bool hovered, bool focused) const;
  void paintCard(QPainter& p, const QRect& rect, const QModelIndex& index, bool hovered, bool focused) const;

  bool m_dark;
  bool m_wide = true;
  bool m_buttonHit = false;
};
