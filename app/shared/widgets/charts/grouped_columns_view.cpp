/*
 * Works out where each column's bars, label and tooltip anchor stand, and draws them. Painting and
 * anchoring share one chain: a slot loses the column inset, then the label strip, and the bars are
 * cut from what is left. Painting runs back to front, level lines first, then for each column its
 * panel if selected, its bars and its label. Hit testing takes the whole slot instead, so the
 * inset and the label belong to the column too.
 */
#include "shared/widgets/charts/grouped_columns_view.h"

#include "core/theme/theme_colors.h"
#include "shared/widgets/charts/chart_geometry.h"
#include "shared/widgets/charts/chart_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// Measured in the bold weight for both label styles, so selecting a column never changes the
// height left for its bars.
double GroupedColumnsView::labelHeight() const {
  QFont font = ChartStyle::labelFont(700);
  font.setPixelSize(static_cast<int>(m_look.labelSize));
  return std::ceil(QFontMetricsF(font).height());
}

QRectF GroupedColumnsView::barArea(const ChartCanvas& canvas, int k) const {
  const QRectF column = canvas.slot(k).marginsRemoved(m_look.columnInset);
  return column.adjusted(0, 0, 0, -(labelHeight() + m_look.labelGap));
}

QRectF GroupedColumnsView::barRect(const ChartCanvas& canvas, int series, int k) const {
  const QRectF area = barArea(canvas, k);
  const int count = std::max<int>(1, int(canvas.series.size()));
  const double width = std::max(0.0, (area.width() - m_look.gap * (count - 1)) / count);
  const double fraction =
      chartgeometry::barFraction(canvas.series.at(series).valueAt(k), canvas.maximum, m_look.lowestFraction);
  const double height = fraction * area.height();
  const double groupWidth = width * count + m_look.gap * (count - 1);
  const double left = area.left() + (area.width() - groupWidth) / 2 + series * (width + m_look.gap);
  return {left, area.bottom() - height, width, height};
}

void GroupedColumnsView::paint(QPainter& p, const ChartCanvas& canvas) const {
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = canvas.style.dark;
  // Level lines behind everything.
  if (m_look.levelLines > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? ThemeColors::glow(13) : ThemeColors::scrim(8));
    const int lines = m_look.levelLines;
    for (int j = 0; j < lines; ++j) {
      // The last line starts one pixel above the plot's bottom so that it stays inside: four lines
      // in a height of 101 start at 0, 33.3, 66.7 and 100. A single line goes to the top, as the
      // spread would divide by zero.
      const double y = lines > 1 ? canvas.plot.top() + (canvas.plot.height() - 1) * j / (lines - 1) : canvas.plot.top();
      p.drawRect(QRectF(canvas.plot.left(), y, canvas.plot.width(), 1));
    }
  }
  QFont plain = ChartStyle::labelFont(400);
  plain.setPixelSize(static_cast<int>(m_look.labelSize));
  QFont bold = ChartStyle::labelFont(700);
  bold.setPixelSize(static_cast<int>(m_look.labelSize));
  const QFontMetricsF plainMetrics(plain);
  const QFontMetricsF boldMetrics(bold);
  for (int k = 0; k < canvas.categoryCount(); ++k) {
    const bool selected = k == canvas.selected;
    const QRectF column = canvas.slot(k).marginsRemoved(m_look.columnInset);
    if (selected) {
      p.setPen(Qt::NoPen);
      p.setBrush(dark ? ThemeColors::glow(8) : ThemeColors::scrim(5));
      p.drawRoundedRect(canvas.slot(k), m_look.selectedRadius, m_look.selectedRadius);
    }
    for (int s = 0; s < canvas.series.size(); ++s) {
      QColor fill = canvas.series.at(s).color.isValid() ? canvas.series.at(s).color : canvas.style.accent;
      // Multiplies the colour's own alpha, so a series at 0.5 dims to 0.35 with the default look.
      if (!selected) fill.setAlphaF(fill.alphaF() * m_look.dimmedOpacity);
      const QRectF bar = barRect(canvas, s, k);
      // Half the width keeps the two top corners from crossing, and the height keeps the curves
      // from dropping below the base: a bar 10 wide and 2 high gets a radius of 2, not 4.
      const double r = std::min({m_look.radius, bar.width() / 2, bar.height()});
      QPainterPath path;
      path.moveTo(bar.bottomLeft());
      path.lineTo(bar.left(), bar.top() + r);
      path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
      path.lineTo(bar.right() - r, bar.top());
      path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
      path.lineTo(bar.bottomRight());
      path.closeSubpath();
      p.fillPath(path, fill);
    }
    // value() gives an empty string past the end of the list, so fewer labels than columns is
    // fine.
    const QString label = m_labels.value(k);
    if (label.isEmpty()) continue;
    const QRectF labelBox(column.left(), column.bottom() - labelHeight(), column.width(), labelHeight());
    p.setFont(selected ? bold : plain);
    p.setPen(selected ? canvas.style.accent : canvas.style.mutedText);
    const QFontMetricsF& metrics = selected ? boldMetrics : plainMetrics;
    p.drawText(labelBox, Qt::AlignHCenter | Qt::AlignVCenter,
               metrics.elidedText(label, Qt::ElideRight, labelBox.width()));
  }
}

// No value means there are no columns at all; -1 means the point missed all of them.
std::optional<int> GroupedColumnsView::itemAt(const QPointF& at, const ChartCanvas& canvas) const {
  const int n = canvas.categoryCount();
  if (n == 0) return std::nullopt;
  for (int k = 0; k < n; ++k) {
    if (canvas.slot(k).contains(at)) return k;
  }
  return -1;
}

// The top of the bar room, not of the tallest bar, so the anchor's height does not depend on the
// values.
QPointF GroupedColumnsView::anchorOf(int item, const ChartCanvas& canvas) const {
  const QRectF area = barArea(canvas, item);
  return {area.center().x(), area.top()};
}
