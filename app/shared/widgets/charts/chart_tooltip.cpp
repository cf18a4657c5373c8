/*
 * Shows a titled panel of coloured figures that stays hidden until it is given content.
 * showContent keeps the content, derives the text lines, height and accessible name from it, then
 * asks for a repaint; paintEvent draws from that stored content. Position is left to the owner,
 * since only the size is set here.
 */
#include "shared/widgets/charts/chart_tooltip.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/line_icons.h"
#include "shared/widgets/charts/chart_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
// Shared by the height sum and the row painting, which must agree or the last rows would be cut
// off.
constexpr int kTooltipRowHeight = 17;
}

ChartTooltip::ChartTooltip(int width, bool dark, QWidget* parent) : QWidget(parent), m_dark(dark) {
  // Lets pointer events through to the widget beneath, so the panel does not interrupt hovering
  // when it covers the pointer.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedWidth(width);
  hide();
}

void ChartTooltip::showContent(const ChartTooltipContent& content) {
  m_content = content;
  m_lines = QStringList{content.title};
  for (const ChartTooltipRow& row : content.rows) m_lines.append(row.label + QStringLiteral(": ") + row.amount);
  // Three rows give 38 + 51 + 8 = 97 pixels; they are painted from 36 to 87, leaving 10 below.
  setFixedHeight(38 + int(content.rows.size()) * kTooltipRowHeight + 8);
  setAccessibleName(m_lines.join(QStringLiteral(", ")));
  show();
  update();
}

void ChartTooltip::paintEvent(QPaintEvent*) {
  const ChartStyle style = ChartStyle::of(m_dark);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Inset by a pixel so the antialiased border is not clipped at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPainterPath shape;
  shape.addRoundedRect(box, 10, 10);
  p.fillPath(shape, style.panel);
  p.setPen(style.panelBorder);
  p.drawPath(shape);

  double titleLeft = 10;
  if (m_content.dated) {
    LineIcons::paint(p, LineIcon::calendar, QRectF(10, 10, 12, 12), style.panelText);
    titleLeft = 27;
  }
  const QFont bold = AppTextStyles::bodySmall(true).withSize(11).withWeight(700).font();
  p.setFont(bold);
  p.setPen(style.panelText);
  const QFontMetricsF fm(bold);
  // Keeps 10 pixels free on the right: a dated title in a 200-pixel panel gets 163 before it is
  // elided.
  const double titleWidth = width() - titleLeft - 10;
  p.drawText(QRectF(titleLeft, 7, titleWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
             fm.elidedText(m_content.title, Qt::ElideRight, titleWidth));
  p.fillRect(QRectF(10, 30, width() - 20, 1), style.panelBorder);

  const QFont small = AppTextStyles::bodySmall(true).withSize(11).withWeight(500).font();
  const QFont amount = AppTextStyles::bodySmall(true).withSize(11).withWeight(700).font();
  double y = 36;
  for (const ChartTooltipRow& row : m_content.rows) {
    p.setPen(Qt::NoPen);
    p.setBrush(row.color);
    p.drawEllipse(QPointF(14, y + kTooltipRowHeight / 2.0), 3, 3);
    p.setFont(small);
    p.setPen(style.panelMutedText);
    p.drawText(QRectF(22, y, width() - 30, kTooltipRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               row.label + QStringLiteral(": "));
    p.setFont(amount);
    p.setPen(row.color);
    // Shares the label's row, aligned right; 22 + width - 32 ends it 10 pixels from the panel's
    // edge.
    p.drawText(QRectF(22, y, width() - 32, kTooltipRowHeight), Qt::AlignRight | Qt::AlignVCenter, row.amount);
    y += kTooltipRowHeight;
  }
}
