#pragma once

// The wide form of the list screens: a tinted header band and rows that are
// separate rounded cards, lined up by shared column flexes. Header and row share
// one horizontal structure: a 54-pixel number slot, one slot per column taking
// its flex share of the rest, and a trailing part.

#include "core/theme/app_text_styles.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

class QHBoxLayout;
class QLabel;

struct AppCardTableColumn {
  QString label;
  int flex = 1;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

struct AppCardTable {
  static constexpr int kNumberSlotWidth = 54;

  // The number followed by "." ("12."), in rowNumberStyle.
  [[nodiscard]] static QLabel* buildRowNumber(bool isDark, int number, int fontSize, QWidget* parent = nullptr);
  // Bold (700) at the size: white at 60 % opacity in the dark theme, #616161 in
  // the light theme.
  [[nodiscard]] static TextStyle rowNumberStyle(bool isDark, int fontSize);

  // Lays out a row's slots into the layout: the number slot, the cells by flex and
  // alignment (left-centred without an alignment), then the trailing element, or
  // an empty slot of trailingWidth when above 0.
  static void layOutSlots(QHBoxLayout* layout, QWidget* numberSlot, const QList<QWidget*>& cells,
                          const QList<int>& flexes, const QList<Qt::Alignment>& alignments, QWidget* trailing,
                          int trailingWidth);
  // The same slots as rectangles inside a row's content rectangle, for rows a
  // delegate paints: the number slot, one per flex, then the trailing slot.
  [[nodiscard]] static QList<QRect> slotRects(const QRect& content, const QList<int>& flexes, int trailingWidth);
};

class AppCardTableHeader : public QFrame {
  Q_OBJECT

 public:
  AppCardTableHeader(QList<AppCardTableColumn> columns, bool isDark, int trailingWidth = 0, QWidget* parent = nullptr);

  [[nodiscard]] const QList<AppCardTableColumn>& columns() const { return m_columns; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<AppCardTableColumn> m_columns;
  bool m_isDark;
};
