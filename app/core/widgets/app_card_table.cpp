/*
 * Splits a list row into a number slot, flexed cells and a trailing part, in two ways that must
 * agree. layOutSlots() does it with a Qt layout for the header and the row widgets, and
 * slotRects() computes it by hand for painted rows. A change to the slot widths or to the flex
 * rule belongs in both, or painted rows no longer line up with the header.
 */
#include "core/widgets/app_card_table.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kCardTableRadius = 12;

// Null content still yields a slot, so the columns after it keep their place. The right margin of
// 8 is the gap between columns.
QWidget* alignedSlot(QWidget* content, Qt::Alignment alignment, QWidget* parent) {
  auto* slot = new QWidget(parent);
  auto* l = new QHBoxLayout(slot);
  l->setContentsMargins(0, 0, 8, 0);
  l->setSpacing(0);
  if (content) {
    content->setParent(slot);
    l->addWidget(content, 0, alignment);
  }
  return slot;
}

}  // namespace

QLabel* AppCardTable::buildRowNumber(bool isDark, int number, int fontSize, QWidget* parent) {
  auto* label = new QLabel(QString::number(number) + QLatin1Char('.'), parent);
  label->setObjectName(QStringLiteral("rowNumber"));
  rowNumberStyle(isDark, fontSize).applyTo(label);
  return label;
}

TextStyle AppCardTable::rowNumberStyle(bool isDark, int fontSize) {
  TextStyle s = AppTextStyles::bodyMedium(isDark);
  s.pixelSize = fontSize;
  s.weight = 700;
  s.color = ThemeColors::rowNumber(isDark);
  return s;
}

// The layout must already sit on a widget, which becomes the parent of the slots. A missing flex,
// or one below 1, counts as 1.
void AppCardTable::layOutSlots(QHBoxLayout* layout, QWidget* numberSlot, const QList<QWidget*>& cells,
                               const QList<int>& flexes, const QList<Qt::Alignment>& alignments, QWidget* trailing,
                               int trailingWidth) {
  QWidget* parent = layout->parentWidget();
  auto* number = alignedSlot(numberSlot, Qt::AlignLeft | Qt::AlignVCenter, parent);
  number->setFixedWidth(kNumberSlotWidth);
  layout->addWidget(number);
  for (int i = 0; i < cells.size(); ++i) {
    const Qt::Alignment a = i < alignments.size() ? alignments[i] : (Qt::AlignLeft | Qt::AlignVCenter);
    const int flex = i < flexes.size() ? std::max(1, flexes[i]) : 1;
    QWidget* slot = alignedSlot(cells[i], a, parent);
    // Ignored keeps the content's own width out of the split. Otherwise a long text would widen
    // its column in that row alone.
    slot->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(slot, flex);
  }
  if (trailing) {
    trailing->setParent(parent);
    layout->addWidget(trailing);
  } else if (trailingWidth > 0) {
    // Keeps the room that the rows give to their trailing element, so a header without one still
    // lines up.
    layout->addSpacing(trailingWidth);
  }
}

// Returns flexes.size() + 2 rectangles. For a width of 500, flexes 2 and 1 and a trailing width of
// 40, 406 pixels are shared: the cells get 270 and 136, and the trailing slot the last 40.
QList<QRect> AppCardTable::slotRects(const QRect& content, const QList<int>& flexes, int trailingWidth) {
  QList<QRect> out{QRect(content.left(), content.top(), kNumberSlotWidth, content.height())};
  int total = 0;
  for (int f : flexes) total += std::max(1, f);
  const int rest = std::max(0, content.width() - kNumberSlotWidth - trailingWidth);
  int x = content.left() + kNumberSlotWidth;
  int used = 0;
  for (int i = 0; i < flexes.size(); ++i) {
    used += std::max(1, flexes[i]);
    // Each end is computed from the running sum, so rounding losses do not add up and the last
    // cell ends exactly at the trailing slot.
    const int end = content.left() + kNumberSlotWidth + (total > 0 ? rest * used / total : 0);
    out.append(QRect(x, content.top(), end - x, content.height()));
    x = end;
  }
  out.append(QRect(x, content.top(), std::max(0, content.right() + 1 - x), content.height()));
  return out;
}

AppCardTableHeader::AppCardTableHeader(QList<AppCardTableColumn> columns, bool isDark, int trailingWidth,
                                       QWidget* parent)
    : QFrame(parent), m_columns(std::move(columns)), m_isDark(isDark) {
  setObjectName(QStringLiteral("appCardTableHeader"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(0);
  const TextStyle style = AppTextStyles::bodySmall(isDark).withWeight(700).withColor(
      isDark ? ThemeColors::Palette::kSlate300 : ThemeColors::Palette::kSlate600);
  auto* no = new QLabel(QStringLiteral("No."));
  style.applyTo(no);
  QList<QWidget*> cells;
  QList<int> flexes;
  QList<Qt::Alignment> alignments;
  // Reads the member, because the parameter was moved from in the initializer list.
  for (const auto& c : m_columns) {
    auto* label = new QLabel(c.label);
    style.applyTo(label);
    cells << label;
    flexes << c.flex;
    alignments << c.alignment;
  }
  AppCardTable::layOutSlots(layout, no, cells, flexes, alignments, nullptr, trailingWidth);
}

void AppCardTableHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor tint = Tokens::light().brand;
  tint.setAlphaF(m_isDark ? 0.18 : 0.08);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kCardTableRadius, kCardTableRadius);
  p.fillPath(path, tint);
}
