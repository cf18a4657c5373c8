/*
 * Works out the rectangles of painted table rows and draws their frames, heading bands and chips.
 * cells() follows the kit header's slots, while flexColumns() gives columns in the form headings()
 * takes; both hand the last flex column what integer division leaves. The drawing functions save
 * and restore the painter, so a delegate's own pen, brush and font survive them.
 */
#include "core/widgets/card_table_painter.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_card_table.h"
#include "core/widgets/panel_parts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace CardTablePainter {

namespace {

// AppCardTableHeader's side margins and the space after each slot's content.
constexpr int kCardTableInset = 16;
constexpr int kCardTableSlotGap = 8;

}  // namespace

void frame(QPainter& p, const QRect& card, bool isDark, bool hovered, bool focused, int radius) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(PanelParts::surface(isDark));
  QColor border = PanelParts::neutralBorder(isDark);
  // lighter(100) leaves the colour as it is, so a dark theme hovers in the plain brand; focus
  // outranks hover.
  if (hovered) border = Tokens::light().brand.lighter(isDark ? 100 : 160);
  p.setPen(QPen(focused ? Tokens::light().brand : border, focused ? 2 : 1));
  // Half a pixel in, a one-pixel pen covers whole pixels inside the card.
  p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.restore();
}

QList<QRect> flexColumns(const QRect& content, int leadWidth, const QList<int>& flexes) {
  int total = 0;
  for (int f : flexes) total += f;
  QList<QRect> out{QRect(content.left(), content.top(), leadWidth, content.height())};
  const int rest = content.width() - leadWidth;
  int x = content.left() + leadWidth;
  for (int i = 0; i < flexes.size(); ++i) {
    // right() is the last pixel inside, hence the + 1. A width of 300 with a lead of 40 and flexes
    // 1, 1, 1 gives 86, 86 and 88.
    const int w = i + 1 == flexes.size() ? content.right() + 1 - x : rest * flexes[i] / total;
    out.append(QRect(x, content.top(), w, content.height()));
    x += w;
  }
  return out;
}

void headings(QPainter& p, const QRect& band, bool isDark, const QList<QRect>& columns, const QStringList& heads) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QColor tint = Tokens::light().brand;
  tint.setAlphaF(isDark ? 0.18 : 0.07);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(QRectF(band).adjusted(0, 2, 0, -2), 10, 10);
  QFont f = AppTextStyles::bodySmall(isDark, true).font();
  f.setWeight(QFont::Bold);
  p.setFont(f);
  p.setPen(PanelParts::mutedText(isDark));
  for (int i = 0; i < heads.size() && i < columns.size(); ++i) {
    const bool last = i + 1 == heads.size();
    p.drawText(columns[i], (last ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, heads[i]);
  }
  p.restore();
}

QList<QRect> cells(const QRect& row, const QList<int>& flexes, int trailingWidth) {
  const QRect content = row.adjusted(kCardTableInset, 0, -kCardTableInset, 0);
  QList<QRect> out;
  const int number = AppCardTable::kNumberSlotWidth;
  out.append(QRect(content.left(), content.top(), number - kCardTableSlotGap, content.height()));
  int total = 0;
  // A flex below 1 counts as 1, here and in the shares below, so the two stay in step.
  for (int f : flexes) total += std::max(1, f);
  const int rest = std::max(0, content.width() - number - trailingWidth);
  int x = content.left() + number;
  int used = 0;
  for (qsizetype i = 0; i < flexes.size(); ++i) {
    // With 301 to share and flexes 2, 1 the slots are 200 and 101; the cells come out 192 and 93
    // wide, as the gap is taken from the cell while x moves by the whole slot.
    const int w = i + 1 == flexes.size() ? rest - used : rest * std::max(1, flexes[i]) / std::max(1, total);
    out.append(QRect(x, content.top(), std::max(0, w - kCardTableSlotGap), content.height()));
    x += w;
    used += w;
  }
  // Added even when empty, so the trailing slot stays at index flexes.size() + 1.
  out.append(QRect(x, content.top(), trailingWidth, trailingWidth > 0 ? content.height() : 0));
  return out;
}

QRect chip(QPainter& p, const QString& text, const QFont& font, const QColor& color, const QColor& textColor, int left,
           int centerY, int maxWidth, double alpha) {
  const QFontMetrics fm(font);
  const int h = fm.height() + 6;
  // Two pixels more than the text needs, so a text that fits is never cut.
  const int w = std::min(maxWidth, fm.horizontalAdvance(text) + 18);
  const QRect box(left, centerY - h / 2, w, h);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Tokens::withAlpha(color, alpha));
  p.drawRoundedRect(QRectF(box), h / 2.0, h / 2.0);
  p.setFont(font);
  p.setPen(textColor);
  // A 40-pixel text gets a 58-pixel chip, 42 to draw in and an elision limit of 44, so the
  // ellipsis appears only when maxWidth cuts the box.
  p.drawText(box.adjusted(8, 0, -8, 0), Qt::AlignCenter, fm.elidedText(text, Qt::ElideRight, box.width() - 14));
  p.restore();
  return box;
}

}  // namespace CardTablePainter
