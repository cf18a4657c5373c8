#pragma once

// The rounded card every section of the cash drawer tab sits in, and the small
// caption its headers use (small letter-spaced capitals).

#include <QFrame>
#include <QString>

class QLabel;
class QPainter;
class QRect;
class QStyleOptionViewItem;
class QVBoxLayout;

namespace drawerui {

// A card frame with the theme's surface and border, painted (a card that holds
// a list thousands of rows tall paints only what shows); its column has 18/16
// margins.
class DrawerCardFrame : public QFrame {
 public:
  DrawerCardFrame(const char* objectName, bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] QVBoxLayout* column() const { return m_column; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVBoxLayout* m_column;
  bool m_dark;
};

QLabel* caption(const QString& text, bool isDark, QWidget* parent);
// A small rounded tag: coloured text on a faint tint of the colour.
QLabel* tag(const QString& text, const QColor& color, QWidget* parent);
// A label and an amount on one line.
QWidget* amountRow(const QString& label, const QString& amount, bool isDark, QWidget* parent, bool emphasised = false,
                   const QColor& amountColor = {});

// A painted list row's faint brand tint while the pointer or the focus is on it.
void paintRowHover(QPainter& painter, const QStyleOptionViewItem& option);
// The divider along a painted row's bottom edge (every row but the last has one).
void paintRowDivider(QPainter& painter, const QRect& row, bool isDark);

}  // namespace drawerui
