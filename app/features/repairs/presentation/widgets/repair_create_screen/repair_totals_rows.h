#pragma once

// The label-and-amount rows the intake's two totals cards are made of: a row is
// plain (muted label), bold (both texts in weight 700) or large (the value
// bigger), a colour applies to the value only; dividers between groups. The
// cards clear and fill it again on every change.

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class QGridLayout;

namespace RepairTotalsText {
// The symbol directly followed by the amount with two decimals, no grouping: "Rs.1500.00", "Rs.-20.00".
[[nodiscard]] QString amount(const QString& symbol, double value);
}  // namespace RepairTotalsText

class RepairTotalsRows : public QWidget {
 public:
  enum class Look { plain, bold, boldLarge };
  enum class Tint { none, green, darkGreen, blue, darkBlue };

  RepairTotalsRows(bool isDark, int largeSize, QWidget* parent = nullptr);

  void clear();
  void addRow(const QString& label, const QString& value, Look look = Look::plain, Tint tint = Tint::none);
  void addDivider();

  // "label=value" per row, top to bottom.
  [[nodiscard]] const QStringList& shownRows() const { return m_shown; }
  // The colour of a row's value (by its label), invalid when not shown.
  [[nodiscard]] QColor valueColor(const QString& label) const;
  [[nodiscard]] QColor tintColor(Tint tint) const;

 private:
  bool m_dark;
  int m_largeSize;
  QGridLayout* m_grid = nullptr;
  int m_rows = 0;
  QStringList m_shown;
  QHash<QString, QColor> m_colors;
};
