/*
 * Supplies a list of rooms to a Qt item view and paints each one either as a wide table row or as
 * a card. The model holds the rooms and serves their ids, row numbers and accessible text; setting
 * a new list resets the view. The delegate picks the layout from its wide flag, takes the room
 * straight from the model, and hands it to the row or card painter. Both painters share the fonts,
 * status dot and icon text helpers defined first. The table header and the table row must agree on
 * column shares and trailing width, or titles drift away from their cells.
 */
#include "features/bookings/presentation/widgets/room_list_model.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card_table_painter.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <cmath>

namespace {

// Each font starts as a copy of an earlier one, so the order of assignments matters: a change to
// the base's family reaches all six, while a size set on one reaches only the fonts copied from it
// afterwards.
struct RoomFonts {
  QFont base, bold, small, smallBold, title, rate;
  explicit RoomFonts(bool isDark) {
    base = AppTextStyles::bodyMedium(isDark).font();
    base.setPixelSize(13);
    bold = base;
    bold.setWeight(QFont::Bold);
    small = base;
    small.setPixelSize(12);
    smallBold = small;
    smallBold.setWeight(QFont::Bold);
    title = bold;
    title.setPixelSize(15);
    rate = bold;
    rate.setPixelSize(15);
  }
};

// The fonts of a theme, made once: every row painted uses them.
const RoomFonts& roomFontsOf(bool isDark) {
  // Each set is built on the first call, and both are built then whichever theme is asked for.
  // They live until the program ends, so a later change to the text styles does not reach them.
  static const RoomFonts light(false);
  static const RoomFonts dark(true);
  return isDark ? dark : light;
}

// Callers pass widths left over after subtracting other parts, which can fall below zero in a
// narrow cell; the clamp turns those into zero.
QString roomElided(const QFont& font, const QString& text, int width) {
  return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, width));
}

// The status colour's dot and its label, from `left` on the line's centre.
void paintRoomStatus(QPainter& p, const RoomModel& room, const QRect& line, const QFont& font) {
  const QColor color = StatusLooks::colorOf(room.housekeepingStatus.value());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // The dot is 8 pixels wide, from left to left + 8, and the label starts at left + 14, which
  // leaves a gap of 6. The half pixel makes up for QRect's centre being rounded to a whole one.
  p.drawEllipse(QPointF(line.left() + 4, line.center().y() + 0.5), 4, 4);
  p.setFont(font);
  p.setPen(color);
  const QRect text = line.adjusted(14, 0, 0, 0);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
             roomElided(font, bookings::housekeepingStatusLabel(room.housekeepingStatus), text.width()));
  p.restore();
}

void paintRoomCategory(QPainter& p, const RoomModel& room, const QFont& font, const RoomPaintStyle& style, int left,
                       int centerY, int maxWidth) {
  const QColor brand = Tokens::of(style.isDark).brand;
  CardTablePainter::chip(p, bookings::roomCategoryLabel(room.roomCategory), font, brand,
                         style.isDark ? PanelParts::strongText(true) : brand, left, centerY, maxWidth,
                         style.isDark ? 0.28 : 0.10);
}

void paintRoomIconText(QPainter& p, LineIcon icon, const QString& text, const QRect& line, const QFont& font,
                       const QColor& color, Qt::Alignment align = Qt::AlignLeft) {
  const int textWidth = QFontMetrics(font).horizontalAdvance(text);
  // The 18 is the 14 pixel icon plus a gap of 4. Aligned right, the icon and text move as one
  // block: with the line's right at 199 and a text 20 wide, the icon starts at 161 and the text at
  // 179. The text inside its own rectangle stays left aligned either way.
  const int left = (align & Qt::AlignRight) ? line.right() - textWidth - 18 : line.left();
  LineIcons::paint(p, icon, QRectF(left, line.center().y() - 7, 14, 14), color);
  p.setFont(font);
  p.setPen(color);
  // Two spare pixels keep rounding in the measured width from clipping the last glyph. The text is
  // not elided here, so a line that is too narrow cuts it off.
  p.drawText(QRect(left + 18, line.top(), std::min(line.width() - 18, textWidth + 2), line.height()),
             Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace

void RoomListModel::setRooms(const QList<RoomModel>& rooms) {
  // A reset makes views drop their selection and current index, so an equal list returns early and
  // leaves them alone.
  if (rooms == m_rooms) return;
  beginResetModel();
  m_rooms = rooms;
  endResetModel();
}

// The list is flat: a valid parent is a room, and rooms have no children.
int RoomListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rooms.size()); }

QVariant RoomListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rooms.size()) return {};
  const RoomModel& room = m_rooms.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return QStringLiteral("Room ") + room.roomNumber;
    case Qt::AccessibleTextRole: {
      // Numbers count down, so the first row carries the highest: with 5 rooms, row 0 reads "5."
      // and row 4 reads "1.". RowNumberRole uses the same formula; change both together, or the
      // spoken and painted numbers differ.
      QStringList parts{QString::number(roomCount() - index.row()) + QLatin1Char('.'),
                        QStringLiteral("Room ") + room.roomNumber};
      if (!room.roomName.isEmpty()) parts << room.roomName;
      parts << bookings::roomCategoryLabel(room.roomCategory)
            << bookings::housekeepingStatusLabel(room.housekeepingStatus)
            << QStringLiteral("Max %1 guests").arg(room.maxOccupancy)
            << QStringLiteral("Floor %1").arg(room.floorNumber);
      return parts.join(QStringLiteral(", "));
    }
    case RoomIdRole:
      return room.id;
    case RowNumberRole:
      return roomCount() - index.row();
    default:
      return {};
  }
}

// The shares beside the titles repeat those in flexes(), which the rows use to lay out their
// cells. Change one and the other must follow.
RoomTableHeader::RoomTableHeader(bool isDark, QWidget* parent)
    : AppCardTableHeader({{QStringLiteral("Room Number / Name"), 3},
                          {QStringLiteral("Category"), 2},
                          {QStringLiteral("Housekeeping"), 2},
                          {QStringLiteral("Capacity / Floor"), 2},
                          {QStringLiteral("Rate / Night"), 2, Qt::AlignRight | Qt::AlignVCenter}},
                         isDark, RoomTableRow::kTrailingWidth, parent) {
  setObjectName(QStringLiteral("roomTableHeader"));
}

const QList<int>& RoomTableHeader::flexes() {
  static const QList<int> shares{3, 2, 2, 2, 2};
  return shares;
}

// The cells come back in painting order: 0 is the row number, 1 to 5 are the columns that share
// the width 3:2:2:2:2, and 6 is the trailing cell with the chevron.
void RoomTableRow::paint(QPainter& p, const QRect& rect, const RoomModel& room, int rowNumber,
                         const RoomPaintStyle& style, bool hovered, bool focused) {
  const RoomFonts& fonts = roomFontsOf(style.isDark);
  const QColor strong = PanelParts::strongText(style.isDark);
  const QColor muted = PanelParts::mutedText(style.isDark);
  // Four pixels off the top and bottom leave a gap of 8 between the cards of neighbouring rows.
  const QRect card = rect.adjusted(0, 4, 0, -4);
  CardTablePainter::frame(p, card, style.isDark, hovered, focused);
  const QList<QRect> cells = CardTablePainter::cells(card, RoomTableHeader::flexes(), kTrailingWidth);

  p.setFont(fonts.bold);
  p.setPen(ThemeColors::rowNumber(style.isDark));
  p.drawText(cells[0], Qt::AlignLeft | Qt::AlignVCenter, QString::number(rowNumber) + QLatin1Char('.'));

  const QRect name = cells[1];
  const bool named = !room.roomName.isEmpty();
  // With a name, the number takes the 20 pixels above the centre and the name the 18 below it.
  // Without one, the number line straddles the centre.
  const QRect numberLine = named ? QRect(name.left(), name.center().y() - 20, name.width(), 20)
                                 : QRect(name.left(), name.center().y() - 10, name.width(), 20);
  p.setFont(fonts.title);
  p.setPen(strong);
  p.drawText(numberLine, Qt::AlignLeft | Qt::AlignVCenter,
             roomElided(fonts.title, QStringLiteral("Room ") + room.roomNumber, name.width()));
  if (named) {
    p.setFont(fonts.base);
    p.setPen(muted);
    p.drawText(QRect(name.left(), name.center().y() + 1, name.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
               roomElided(fonts.base, room.roomName, name.width()));
  }

  paintRoomCategory(p, room, fonts.smallBold, style, cells[2].left(), cells[2].center().y(), cells[2].width());
  paintRoomStatus(p, room, cells[3], fonts.bold);

  const QRect capacity = cells[4];
  const QString guests = QString::number(room.maxOccupancy);
  paintRoomIconText(p, LineIcon::person, guests, capacity, fonts.base, strong);
  p.setFont(fonts.base);
  p.setPen(muted);
  // Floor text follows the measured guest count: 18 for the icon and its gap, then the digits,
  // then 16 of space. It therefore shifts right as the count gains digits.
  const int after = capacity.left() + 18 + QFontMetrics(fonts.base).horizontalAdvance(guests) + 16;
  p.drawText(QRect(after, capacity.top(), std::max(0, capacity.right() - after), capacity.height()),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("FL ") + QString::number(room.floorNumber));

  p.setFont(fonts.rate);
  p.setPen(Tokens::of(style.isDark).brand);
  p.drawText(cells[5], Qt::AlignRight | Qt::AlignVCenter,
             roomElided(fonts.rate, CurrencyUtils::format(room.ratePerNight, style.currencyCode), cells[5].width()));

  const QRect chevron = cells[6];
  LineIcons::paint(p, LineIcon::chevronRight, QRectF(chevron.center().x() - 8, chevron.center().y() - 8, 16, 16),
                   muted);
}

QSize RoomCard::cellFor(int width) {
  // Rounding up keeps a cell from being wider than kMaxWidth: a view 3.5 times that wide gets 4
  // columns. The lower bounds of 1 avoid a division by zero and an empty cell when the width is 0.
  // The whole-number division can leave a few pixels over at the right.
  const int columns = std::max(1, int(std::ceil(double(width) / kMaxWidth)));
  const int w = std::max(1, width / columns);
  return {w, int(std::lround(w / kAspect))};
}

void RoomCard::paint(QPainter& p, const QRect& rect, const RoomModel& room, int rowNumber, const RoomPaintStyle& style,
                     bool hovered, bool focused) {
  const RoomFonts& fonts = roomFontsOf(style.isDark);
  const QColor strong = PanelParts::strongText(style.isDark);
  const QColor muted = PanelParts::mutedText(style.isDark);
  const QColor status = StatusLooks::colorOf(room.housekeepingStatus.value());
  const QRect card = rect.adjusted(5, 5, -5, -5);
  CardTablePainter::frame(p, card, style.isDark, hovered, focused);

  // The status band along the top, tinted with the status colour.
  constexpr int kBand = 30;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath band;
  const QRectF top = QRectF(card).adjusted(1, 1, -1, 0);
  band.addRoundedRect(QRectF(top.left(), top.top(), top.width(), kBand + 12), 11, 11);
  QPainterPath cut;
  // The rounded shape is 42 high and the cut removes everything from 30 down. Its corner radius of
  // 11 fits in the 12 removed, so the band keeps round top corners and gets a straight lower edge.
  // The cut reaches one pixel past the shape, so no sliver remains.
  cut.addRect(QRectF(top.left(), top.top() + kBand, top.width(), 13));
  p.fillPath(band.subtracted(cut), Tokens::withAlpha(status, style.isDark ? 0.22 : 0.12));
  p.restore();
  const int inner = card.left() + 12;
  const int width = card.width() - 24;
  paintRoomStatus(p, room, QRect(inner, card.top() + 1, width, kBand), fonts.smallBold);

  // From here y runs down the card. With a room name, the lines start at 38 below the card's top,
  // the chip is centred at 76 and the facts line ends at 112; without one, the last two sit 18
  // higher.
  int y = card.top() + kBand + 8;
  const QString number = QString::number(rowNumber) + QStringLiteral(".  ");
  p.setFont(fonts.bold);
  p.setPen(ThemeColors::rowNumber(style.isDark));
  p.drawText(QRect(inner, y, width, 22), Qt::AlignLeft | Qt::AlignVCenter, number);
  // The title starts where the number's measured text ends; the two spaces after the dot are part
  // of that width and form the gap.
  const int numberWidth = QFontMetrics(fonts.bold).horizontalAdvance(number);
  p.setFont(fonts.title);
  p.setPen(strong);
  p.drawText(QRect(inner + numberWidth, y, width - numberWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
             roomElided(fonts.title, QStringLiteral("Room ") + room.roomNumber, width - numberWidth));
  y += 22;
  if (!room.roomName.isEmpty()) {
    p.setFont(fonts.base);
    p.setPen(muted);
    p.drawText(QRect(inner, y, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
               roomElided(fonts.base, room.roomName, width));
    y += 18;
  }
  y += 6;
  paintRoomCategory(p, room, fonts.smallBold, style, inner, y + 10, width);
  y += 28;
  const QRect facts(inner, y, width, 18);
  paintRoomIconText(p, LineIcon::person, QStringLiteral("Max ") + QString::number(room.maxOccupancy), facts, fonts.base,
                    muted);
  p.setFont(fonts.base);
  p.setPen(muted);
  p.drawText(facts, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Floor ") + QString::number(room.floorNumber));

  // The rate at the foot of the card, under a divider.
  const int foot = card.bottom() - 44;
  p.setPen(QPen(PanelParts::neutralBorder(style.isDark), 1));
  p.drawLine(inner, foot, inner + width, foot);
  p.setFont(fonts.small);
  p.setPen(muted);
  p.drawText(QRect(inner, foot + 4, width, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Rate/Night"));
  p.setFont(fonts.rate);
  p.setPen(Tokens::of(style.isDark).brand);
  p.drawText(QRect(inner, foot + 20, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
             roomElided(fonts.rate, CurrencyUtils::format(room.ratePerNight, style.currencyCode), width));
}

QSize RoomRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // A row takes the full width offered at a fixed height, while cards all get the same stored cell
  // size whatever their room holds.
  if (m_wide) return {option.rect.width(), RoomTableRow::kHeight};
  return m_cell;
}

void RoomRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The view must use the room model directly: behind a proxy model the cast gives null and
  // nothing is painted.
  const auto* model = qobject_cast<const RoomListModel*>(index.model());
  if (!model || index.row() >= model->roomCount()) return;
  const bool hovered = option.state & QStyle::State_MouseOver;
  const bool focused = (option.state & QStyle::State_HasFocus) != 0;
  // The row and card painters leave their own font and pen set, so the view's painter state is
  // saved here and put back at the end.
  painter->save();
  const int number = index.data(RoomListModel::RowNumberRole).toInt();
  if (m_wide) {
    RoomTableRow::paint(*painter, option.rect, model->roomAt(index.row()), number, m_style, hovered, focused);
  } else {
    RoomCard::paint(*painter, option.rect, model->roomAt(index.row()), number, m_style, hovered, focused);
  }
  painter->restore();
}
