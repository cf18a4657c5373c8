/*
 * Feeds a list view with serial units and paints them as cards or as divided rows. The model
 * stores only the rows; whether a unit is chosen is asked of the shared selection each time data()
 * runs, so the two cannot drift apart. After changing the selection its owner therefore has to
 * call selectionChanged(), or the view keeps the old ticks on screen. The delegate takes text,
 * tick and stock state from the model through roles and holds nothing but its look and the dark
 * flag.
 */
#include "pickers/serial_unit_list.h"

#include "core/theme/theme_colors.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "pickers/serial_selection.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// The selection is borrowed, not owned: it has to outlive the model, since data() dereferences it
// on each read of a tick.
SerialUnitListModel::SerialUnitListModel(const SerialSelection* selection, QObject* parent)
    : QAbstractListModel(parent), m_selection(selection) {}

int SerialUnitListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant SerialUnitListModel::data(const QModelIndex& index, int role) const {
  // An invalid index has row -1, for which at() gives null, so nothing below runs without a row.
  const Row* row = at(index.row());
  if (!row || !index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return SerialPicking::unitText(row->unit);
    case SelectedRole:
      return m_selection->contains(row->unit);
    case StaleRole:
      return row->stale;
    case Qt::CheckStateRole:
      return m_selection->contains(row->unit) ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleTextRole:
      return SerialPicking::unitText(row->unit) +
             (m_selection->contains(row->unit) ? QStringLiteral(", selected") : QStringLiteral(", not selected")) +
             (row->stale ? QStringLiteral(", NOT IN STOCK") : QStringLiteral(", IN STOCK"));
    default:
      return {};
  }
}

void SerialUnitListModel::setRows(QList<Row> rows) {
  // A reset makes the view drop its current row and its own selection; the chosen units are kept,
  // as they live in SerialSelection.
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

void SerialUnitListModel::selectionChanged() {
  // An empty list has no last row to name (it would be index -1), so nothing is sent. No rows are
  // added or moved here, so the view keeps its scroll position.
  if (!m_rows.isEmpty()) emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole, Qt::CheckStateRole});
}

const SerialUnitListModel::Row* SerialUnitListModel::at(int row) const {
  // Points into m_rows, so it is good only until the next setRows().
  return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

int SerialUnitListModel::rowOf(const GrnSerialEntry& unit) const {
  for (int i = 0; i < m_rows.size(); ++i) {
    // Units are equal only with the same serials in the same order; of equal rows the first is
    // returned.
    if (m_rows.at(i).unit == unit) return i;
  }
  return -1;
}

SerialUnitDelegate::SerialUnitDelegate(Look look, bool isDark, QObject* parent)
    : QStyledItemDelegate(parent), m_look(look), m_dark(isDark) {}

QSize SerialUnitDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The gap is part of the card's row: 64 + 8 = 72 pixels, of which paintCard() leaves the lowest
  // 8 unpainted.
  return {option.rect.width(), m_look == Look::unitCards ? kCardHeight + kCardGap : kRowHeight};
}

void SerialUnitDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Both looks change pen, brush, font and render hint; the restore below keeps these from leaking
  // into the next row.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  if (m_look == Look::unitCards) {
    paintCard(p, option, index);
  } else {
    paintRow(p, option, index);
  }
  p->restore();
}

void SerialUnitDelegate::paintCard(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool chosen = index.data(SerialUnitListModel::SelectedRole).toBool();
  const bool stale = index.data(SerialUnitListModel::StaleRole).toBool();
  const QColor accent = ThemeColors::Palette::kBrand;
  // Takes off the gap, then insets by 0.75, half the 1.5 pixel frame of a chosen card, because a
  // pen is drawn centred on its outline.
  const QRectF card = QRectF(option.rect.adjusted(0, 0, 0, -kCardGap)).adjusted(0.75, 0.75, -0.75, -0.75);
  QColor fill = PanelParts::surface(m_dark);
  // The tint is only 6 % opaque, so the panel surface is laid down first; otherwise the view's
  // background would show through a chosen card.
  if (chosen) {
    QColor tint = accent;
    tint.setAlphaF(0.06);
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    p->drawRoundedRect(card, 10, 10);
    fill = tint;
  }
  QColor frame = chosen ? accent : PanelParts::neutralBorder(m_dark);
  qreal width = chosen ? 1.5 : 1.0;
  // The view's current row is a different thing from a chosen unit: it gets the thicker frame,
  // while the tick alone tells what is chosen.
  if (option.state & (QStyle::State_HasFocus | QStyle::State_Selected)) {
    frame = accent;
    width = 2;
  }
  p->setBrush(fill);
  p->setPen(QPen(frame, width));
  p->drawRoundedRect(card, 10, 10);

  // The tick box.
  const QRectF box(card.left() + 14, card.center().y() - 10, 20, 20);
  p->setPen(QPen(chosen ? accent : PanelParts::mutedText(m_dark), 1.6));
  p->setBrush(chosen ? accent : Qt::transparent);
  p->drawRoundedRect(box, 4, 4);
  if (chosen) {
    QPainterPath tick;
    tick.moveTo(box.left() + 5, box.center().y());
    tick.lineTo(box.left() + 9, box.bottom() - 6);
    tick.lineTo(box.right() - 4.5, box.top() + 6);
    p->setPen(QPen(ThemeColors::kOnAccent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawPath(tick);
  }

  const int left = int(box.right()) + 14;
  const int right = int(card.right()) - 14;
  QFont serialFont;
  serialFont.setPixelSize(14);
  serialFont.setBold(chosen);
  int tagWidth = 0;
  // Holds the tag and a 10 pixel gap before it. With a tag of 90 this is 100: the serial text ends
  // at right - 100 and the tag starts at right - 90.
  if (stale) tagWidth = Pill::tagWidth(QStringLiteral("NOT IN STOCK"), 10) + 10;
  // Measured after setBold(), since bold text is wider and would otherwise be cut off instead of
  // elided.
  const QFontMetrics fm(serialFont);
  p->setFont(serialFont);
  p->setPen(PanelParts::strongText(m_dark));
  // The width is kept from going negative when the sheet is too narrow for the tag. The text is
  // elided in the middle, so both ends of a long serial stay readable.
  const QRect serialBox(left, int(card.top()) + 11, std::max(0, right - left - tagWidth), 20);
  p->drawText(serialBox, Qt::AlignLeft | Qt::AlignVCenter,
              fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, serialBox.width()));
  QFont small;
  small.setPixelSize(12);
  p->setFont(small);
  if (stale) {
    p->setPen(ThemeColors::Palette::kRed500);
    p->drawText(QRect(left, int(card.top()) + 33, right - left, 16), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("Status: NOT IN STOCK"));
    Pill::paintTag(*p, right - tagWidth + 10, serialBox.center().y(), QStringLiteral("NOT IN STOCK"),
                   ThemeColors::Palette::kRed500, 10);
  } else {
    p->setPen(ThemeColors::Palette::kGreen600);
    p->drawText(QRect(left, int(card.top()) + 33, right - left, 16), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("Status: IN STOCK"));
  }
}

void SerialUnitDelegate::paintRow(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool chosen = index.data(SerialUnitListModel::SelectedRole).toBool();
  const QColor accent = ThemeColors::Palette::kBrand;
  const QRect r = option.rect;
  if (option.state & (QStyle::State_HasFocus | QStyle::State_Selected)) {
    QColor tint = accent;
    tint.setAlphaF(0.08);
    p->fillRect(r, tint);
  }
  // The selection mark: a filled check circle, or an empty grey circle.
  const QRectF mark(r.left() + 12, r.center().y() - 11, 22, 22);
  if (chosen) {
    p->setPen(Qt::NoPen);
    p->setBrush(accent);
    p->drawEllipse(mark);
    QPainterPath tick;
    tick.moveTo(mark.left() + 6, mark.center().y());
    tick.lineTo(mark.left() + 10, mark.bottom() - 7);
    tick.lineTo(mark.right() - 5.5, mark.top() + 7);
    p->setPen(QPen(ThemeColors::kOnAccent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawPath(tick);
  } else {
    p->setPen(QPen(PanelParts::mutedText(m_dark), 1.6));
    p->setBrush(Qt::NoBrush);
    // Pulled in by 1 pixel so the pen, 0.8 of it outside the outline, stays within the space the
    // filled circle takes.
    p->drawEllipse(mark.adjusted(1, 1, -1, -1));
  }
  const QString tag = chosen ? QStringLiteral("SELECTED") : QStringLiteral("IN STOCK");
  const int tagWidth = Pill::tagWidth(tag, 10);
  const int left = int(mark.right()) + 14;
  const int right = r.right() - 12;
  Pill::paintTag(*p, right - tagWidth, r.center().y(), tag, chosen ? accent : ThemeColors::Palette::kGreen600, 10);
  QFont serialFont;
  serialFont.setPixelSize(14);
  serialFont.setBold(chosen);
  const QFontMetrics fm(serialFont);
  // What is left between mark and tag, less 12 pixels of air. For a row 400 wide from x = 0 the
  // mark ends at 34, left is 48 and right is 387; a tag of 80 leaves 387 - 80 - 12 - 48 = 247.
  const int room = std::max(0, right - tagWidth - 12 - left);
  p->setFont(serialFont);
  p->setPen(chosen ? accent : PanelParts::strongText(m_dark));
  p->drawText(QRect(left, r.top() + 10, room, 20), Qt::AlignLeft | Qt::AlignVCenter,
              fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, room));
  QFont small;
  small.setPixelSize(12);
  p->setFont(small);
  p->setPen(PanelParts::mutedText(m_dark));
  p->drawText(QRect(left, r.top() + 31, room, 16), Qt::AlignLeft | Qt::AlignVCenter,
              QStringLiteral("Unit Serial / IMEI"));
  // The thin divider under the row.
  p->setPen(QPen(PanelParts::neutralBorder(m_dark), 1));
  // QRect::bottom() is the last pixel row inside the rectangle, so adding 0.5 centres the 1 pixel
  // line on it: a row from 0 to 59 has its divider at 59.5, inside its own area.
  p->drawLine(QPointF(r.left() + 12, r.bottom() + 0.5), QPointF(r.right() - 12, r.bottom() + 0.5));
}
