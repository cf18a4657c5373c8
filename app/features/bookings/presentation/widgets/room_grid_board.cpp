/*
 * Paints a scrolling grid of rooms by days and turns mouse and keyboard input into signals for a
 * booking, a free cell or a room. setData stores the rooms and bookings and has room_grid_layout
 * compute rows, bars and blocks; painting, hit tests and the cursor text then read that layout,
 * whose indexes point into m_data, so the two must be replaced together. Body coordinates start at
 * the first day and row; the scroll values, the room column and the date header are added or taken
 * off on the way to and from the viewport. The cursor counts rooms, not rows, and
 * m_layout.roomRows translates it.
 */
#include "features/bookings/presentation/widgets/room_grid_board.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"

#include "core/theme/accent_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/clock.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace layout_ns = room_grid_layout;

namespace {

// Counted as horizontal plus vertical pixels: a move of 5 and 5 is still a tap, 6 and 5 is a drag.
constexpr int kRoomGridBoardDragSlop = 10;
// Room under the last row for the screen's floating buttons.
constexpr int kRoomGridBoardBottomRoom = 76;

QFont roomGridBoardFont(const QFont& base, int pixels, int weight) {
  QFont f = base;
  f.setPixelSize(pixels);
  f.setWeight(QFont::Weight(weight));
  return f;
}

// The grid's hairlines are filled pixel rows and columns, not stroked lines:
// the ink of a half-pixel line across a pixel edge in one whole pixel (half the
// alpha). Each is filled in the opaque colour the line makes over what lies
// under it: the raster engine fills opaque spans many times faster than it
// blends them, and the lines were most of the paint's time. A line at the edge
// y fills the pixel row above it, inside the row it closes; one at the edge x
// the pixel column left of it.
QColor roomGridBoardLineColour(bool dark) { return dark ? ThemeColors::glow(15) : ThemeColors::scrim(15); }

// An edge at y = 100 fills pixel row 99. The colour has to be already mixed with what lies below,
// which the callers do with Tokens::over.
void roomGridBoardHLine(QPainter& p, double x1, double x2, double y, const QColor& colour) {
  p.fillRect(QRect(int(x1), int(y) - 1, int(x2 - x1), 1), colour);
}

void roomGridBoardVLine(QPainter& p, double x, double y1, double y2, const QColor& colour) {
  p.fillRect(QRect(int(x) - 1, int(y1), 1, int(y2 - y1)), colour);
}

QColor roomGridBoardBand(bool dark) {
  return dark ? AccentColors::kRoomGridBandDark : AccentColors::kRoomGridBandLight;
}

// One tile of the out-of-order hatching: lines 1.5 wide at 45°, falling to the
// right, 8 apart; tiles side by side continue the lines.
QImage roomGridBoardHatchTile(const QColor& colour) {
  // A multiple of the 8 pixel spacing, or the lines would not meet where tiles join.
  constexpr int kTile = 32;
  QImage tile(kTile, kTile, QImage::Format_ARGB32_Premultiplied);
  tile.fill(Qt::transparent);
  QPainter p(&tile);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 1.5));
  // The lines at -32 and 32 merely touch two corners of the tile, but their half widths are needed
  // there to carry the neighbours' lines across the seam.
  for (int x = -kTile; x <= kTile; x += 8) p.drawLine(QPointF(x, 0), QPointF(x + kTile, kTile));
  return tile;
}

// Falls back to the room's name when it has no number.
QString roomGridBoardRoomName(const RoomModel& room) {
  return QStringLiteral("Room ") + (room.roomNumber.isEmpty() ? room.roomName : room.roomNumber);
}

}  // namespace

RoomGridBoard::RoomGridBoard(bool isDark, Clock& clock, QWidget* parent) : QAbstractScrollArea(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("roomGridBoard"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("Room grid"));
  setAccessibleDescription(QStringLiteral(
      "Rooms by day. Arrows move, Enter opens the booking or books the day, Ctrl+Enter opens the room."));
  // Qt no longer clears the viewport before a paint, so paintEvent must cover every pixel itself;
  // it begins by filling the whole view.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  makeFonts();
  // Drawn once, as the dark flag is set in the constructor and the tile depends on nothing else.
  m_hatchTile = roomGridBoardHatchTile(m_dark ? ThemeColors::glow(61) : ThemeColors::scrim(66));
  horizontalScrollBar()->setSingleStep(int(layout_ns::kDayWidth / 2));
  verticalScrollBar()->setSingleStep(int(layout_ns::kRoomRowHeight / 2));
  m_longPress = clock.timer([this] {
    // Stopped first, so one press opens the room once even if the timer repeats.
    m_longPress->stop();
    // The row was taken at the press; new data may have shortened the layout since, so it is
    // checked against the present rows.
    if (m_pressedRow < 0 || m_pressedRow >= m_layout.rows.size()) return;
    // Tells mouseReleaseEvent that this press has been dealt with.
    m_longPressed = true;
    // A copy, so the id does not depend on m_data while the signal's receivers run.
    const QString id = m_data.rooms.at(m_layout.rows.at(m_pressedRow).room).id;
    m_pressedRow = -1;
    emit roomOpened(id);
  });
}

RoomGridBoard::~RoomGridBoard() = default;

// Replaces the whole content and keeps the cursor where it can. Days has to be at least 1 when
// there are rooms, since the cursor is clamped to 0 up to days - 1.
void RoomGridBoard::setData(const RoomGridData& data, QDate firstDay, int days, QDate today) {
  m_data = data;
  // One empty entry for each booking: barText uses the booking's index here without a check, and
  // texts cut for the old bookings must not survive.
  m_barTexts = QList<CutText>(m_data.bookings.size());
  m_today = today;
  m_layout = layout_ns::layout(m_data, layout_ns::windowStart(firstDay), days);
  // No rooms means no cursor, marked by -1; key handling, painting and cursorText test for it.
  if (m_layout.roomRows.isEmpty()) {
    m_cursorRoom = -1;
    m_cursorDay = -1;
  } else if (m_cursorRoom < 0) {
    // The first cursor goes to the first room and to today when the window holds it. With a window
    // of 14 days from 1 June, 4 June gives column 3; 20 June would be 19, outside, and gives
    // column 0.
    const qint64 todayAt = firstDay.daysTo(today);
    m_cursorRoom = 0;
    m_cursorDay = todayAt >= 0 && todayAt < days ? int(todayAt) : 0;
  } else {
    // Later data keeps the position by number, not by room: a cursor on room 9 of a list that
    // shrinks to 6 moves to index 5.
    m_cursorRoom = std::min(m_cursorRoom, int(m_layout.roomRows.size()) - 1);
    m_cursorDay = std::clamp(m_cursorDay, 0, days - 1);
  }
  // Needs the new layout, as the scroll ranges come from its width and height.
  updateScrollBars();
  announceCursor();
  viewport()->update();
}

// Takes positions outside the grid and clamps them, so the arrow and page keys can pass the cursor
// plus or minus a step without tests of their own. At the last of 14 days, day 14 becomes 13 and
// the cursor stays.
void RoomGridBoard::setCursor(int roomRow, int day) {
  if (m_layout.roomRows.isEmpty()) return;
  m_cursorRoom = std::clamp(roomRow, 0, int(m_layout.roomRows.size()) - 1);
  m_cursorDay = std::clamp(day, 0, m_layout.days - 1);
  ensureCursorVisible();
  announceCursor();
  viewport()->update();
}

// Describes the cursor's cell for screen readers: room and day, then the booking, the block or
// "Free", in that order of precedence.
QString RoomGridBoard::cursorText() const {
  if (m_cursorRoom < 0) return QStringLiteral("Room grid, no rooms");
  const int row = m_layout.roomRows.at(m_cursorRoom);
  const RoomModel& room = m_data.rooms.at(m_layout.rows.at(row).room);
  QString text =
      roomGridBoardRoomName(room) + QStringLiteral(", ") +
      QLocale(QLocale::English).toString(layout_ns::dayOf(m_layout, m_cursorDay), QStringLiteral("ddd d MMM"));
  if (const auto bar = layout_ns::barInCell(m_layout, row, m_cursorDay)) {
    const RoomGridBooking& b = m_data.bookings.at(bar->booking);
    return text + QStringLiteral(", ") + b.guestName + QStringLiteral(" (") + b.bookingNumber + QStringLiteral("), ") +
           layout_ns::statusText(b.status);
  }
  const auto& block = m_layout.blocks.at(row);
  // A block counts when it covers the middle of the cell: for day 2 that is 2.5 day widths from
  // the left. One that merely reaches into the cell's edge does not.
  const double mid = (m_cursorDay + 0.5) * layout_ns::kDayWidth;
  if (block && block->rect.left() <= mid && block->rect.right() >= mid)
    return text + QStringLiteral(", ") + block->text;
  return text + QStringLiteral(", Free");
}

// The reverse of bodyPointAt. Floor, not a plain cast, because a point scrolled out of sight may
// be negative: -0.5 has to become -1, not 0.
QPoint RoomGridBoard::viewportPointOf(QPointF bodyPoint) const {
  return QPoint(int(std::floor(bodyPoint.x() + layout_ns::kRoomColumnWidth - horizontalScrollBar()->value())),
                int(std::floor(bodyPoint.y() + layout_ns::kDateHeaderHeight - verticalScrollBar()->value())));
}

// None over the room column or the date header, which cover the body there. A point beyond the
// last day or row is still returned and left to the hit test.
std::optional<QPointF> RoomGridBoard::bodyPointAt(QPoint p) const {
  if (p.x() < layout_ns::kRoomColumnWidth || p.y() < layout_ns::kDateHeaderHeight) return std::nullopt;
  return QPointF(p.x() - layout_ns::kRoomColumnWidth + horizontalScrollBar()->value(),
                 p.y() - layout_ns::kDateHeaderHeight + verticalScrollBar()->value());
}

// The counterpart for the room column: the result is an index into the layout's rows, -1 outside
// the column, below the last row or on a category header.
int RoomGridBoard::roomRowAtViewport(QPoint p) const {
  if (p.x() >= layout_ns::kRoomColumnWidth || p.y() < layout_ns::kDateHeaderHeight) return -1;
  const int row = layout_ns::rowAt(m_layout.rows, p.y() - layout_ns::kDateHeaderHeight + verticalScrollBar()->value());
  return row >= 0 && !m_layout.rows.at(row).isHeader ? row : -1;
}

// Sets the ranges from the part of the viewport left for the body. It has to run after a change of
// either the layout or the size.
void RoomGridBoard::updateScrollBars() {
  const QSize view = viewport()->size();
  const int bodyW = std::max(0, view.width() - int(layout_ns::kRoomColumnWidth));
  const int bodyH = std::max(0, view.height() - int(layout_ns::kDateHeaderHeight));
  horizontalScrollBar()->setPageStep(bodyW);
  horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_layout.width())) - bodyW));
  verticalScrollBar()->setPageStep(bodyH);
  // A layout 500 high counts as 576 with the room for the buttons; in a body 400 high the scroll
  // bar then runs to 176. Without rows there is nothing to scroll.
  const int height = m_layout.rows.isEmpty() ? 0 : int(std::ceil(m_layout.height())) + kRoomGridBoardBottomRoom;
  verticalScrollBar()->setRange(0, std::max(0, height - bodyH));
}

void RoomGridBoard::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

// The date header stays put on a vertical scroll and the room column on a horizontal one, so the
// picture cannot be shifted as a whole and is painted anew.
void RoomGridBoard::scrollContentsBy(int, int) { viewport()->update(); }

// Paints in four layers: the body, the room column, the date header and the corner where the last
// two meet. The first three are clipped to their own area and moved by the scroll values that
// apply to them, so the helpers work in layout coordinates.
void RoomGridBoard::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const ColorTokens& t = Tokens::of(m_dark);
  const QSize view = viewport()->size();
  p.fillRect(QRect(QPoint(0, 0), view), t.surface);
  const int hx = horizontalScrollBar()->value();
  const int vy = verticalScrollBar()->value();
  const double bodyW = view.width() - layout_ns::kRoomColumnWidth;
  const double bodyH = view.height() - layout_ns::kDateHeaderHeight;
  const double left = hx;
  const double right = hx + bodyW;
  int firstRow = layout_ns::rowAt(m_layout.rows, vy);
  int lastRow = layout_ns::rowAt(m_layout.rows, vy + bodyH);
  // rowAt gives a negative index when no row lies there. Past the last row, firstRow becomes the
  // number of rows, so the row loops do nothing.
  if (firstRow < 0) firstRow = m_layout.rows.isEmpty() ? 0 : (vy < 0 ? 0 : int(m_layout.rows.size()));
  // The view often reaches below the last row; the last one is then the end. An empty grid gives
  // -1, which also stops the loops.
  if (lastRow < 0) lastRow = int(m_layout.rows.size()) - 1;
  p.setRenderHint(QPainter::Antialiasing);

  p.save();
  p.setClipRect(QRectF(layout_ns::kRoomColumnWidth, layout_ns::kDateHeaderHeight, bodyW, bodyH));
  // From here x = 0 is the start of the first day and y = 0 the top of the first row.
  p.translate(layout_ns::kRoomColumnWidth - hx, layout_ns::kDateHeaderHeight - vy);
  paintBody(p, firstRow, lastRow, left, right);
  p.restore();

  // The room column's edge below the last row too; each row then lays its own over it.
  roomGridBoardVLine(p, layout_ns::kRoomColumnWidth, layout_ns::kDateHeaderHeight, view.height(),
                     Tokens::over(roomGridBoardLineColour(m_dark), t.surface));
  p.save();
  p.setClipRect(QRectF(0, layout_ns::kDateHeaderHeight, layout_ns::kRoomColumnWidth, bodyH));
  // Moved by the vertical scroll alone, which keeps the column at the left while its rows follow
  // the body.
  p.translate(0, layout_ns::kDateHeaderHeight - vy);
  paintRoomColumn(p, firstRow, lastRow);
  p.restore();

  p.save();
  p.setClipRect(QRectF(layout_ns::kRoomColumnWidth, 0, bodyW, layout_ns::kDateHeaderHeight));
  // Moved by the horizontal scroll alone, so the dates stay on top and in line with their columns.
  p.translate(layout_ns::kRoomColumnWidth - hx, 0);
  paintHeader(p, left, right);
  p.restore();

  // The corner, with its right and bottom line.
  p.fillRect(QRectF(0, 0, layout_ns::kRoomColumnWidth, layout_ns::kDateHeaderHeight), t.surface);
  const QColor line = Tokens::over(roomGridBoardLineColour(m_dark), t.surface);
  roomGridBoardHLine(p, 0, layout_ns::kRoomColumnWidth, layout_ns::kDateHeaderHeight, line);
  roomGridBoardVLine(p, layout_ns::kRoomColumnWidth, 0, layout_ns::kDateHeaderHeight, line);
}

// Left and right are the visible edges in body coordinates; days outside them are skipped.
void RoomGridBoard::paintHeader(QPainter& p, double left, double right) const {
  const ColorTokens& t = Tokens::of(m_dark);
  const QLocale english(QLocale::English);
  // With the left edge at 2.5 day widths the first day painted is 2, the one cut by the edge.
  const int first = std::max(0, int(std::floor(left / layout_ns::kDayWidth)));
  const int last = std::min(m_layout.days - 1, int(std::floor(right / layout_ns::kDayWidth)));
  const QFont& dayFont = m_fonts.day;
  const QFont& todayFont = m_fonts.today;
  const QFont& weekdayFont = m_fonts.weekday;
  const QFont& todayWeekdayFont = m_fonts.todayWeekday;
  for (int i = first; i <= last; ++i) {
    const QRectF cell(i * layout_ns::kDayWidth, 0, layout_ns::kDayWidth, layout_ns::kDateHeaderHeight);
    const QDate day = layout_ns::dayOf(m_layout, i);
    const bool isToday = day == m_today;
    // The opaque colour under this cell. It is kept because the lines at the end of the loop are
    // mixed over it.
    QColor below = t.surface;
    if (isToday) {
      below = Tokens::over(Tokens::withAlpha(t.brand, 0.15), t.surface);
    } else if (day.dayOfWeek() >= 6) {
      below = Tokens::over(m_dark ? ThemeColors::glow(8) : AccentColors::kRoomGridWeekendLight, t.surface);
    }
    if (below != t.surface) p.fillRect(cell, below);
    p.setFont(isToday ? todayFont : dayFont);
    p.setPen(isToday ? t.brand : t.text);
    p.drawText(QRectF(cell.left(), 8, cell.width(), 24), Qt::AlignCenter, day.toString(QStringLiteral("dd")));
    p.setFont(isToday ? todayWeekdayFont : weekdayFont);
    p.setPen(isToday ? t.brand : t.mutedText);
    // The weekday is taken from the English locale, whatever the system's language.
    p.drawText(QRectF(cell.left(), 32, cell.width(), 18), Qt::AlignCenter,
               english.toString(day, QStringLiteral("ddd")));
    const QColor line = Tokens::over(roomGridBoardLineColour(m_dark), below);
    roomGridBoardVLine(p, cell.right(), cell.top(), cell.bottom(), line);
    roomGridBoardHLine(p, cell.left(), cell.right(), cell.bottom(), line);
  }
}

void RoomGridBoard::paintRoomColumn(QPainter& p, int firstRow, int lastRow) const {
  const ColorTokens& t = Tokens::of(m_dark);
  const QFont& headerFont = m_fonts.category;
  const QFont& numberFont = m_fonts.number;
  const QFont& badgeFont = m_fonts.badge;
  const QColor line = roomGridBoardLineColour(m_dark);
  const QColor cursorFill = Tokens::over(Tokens::withAlpha(t.brand, 0.08), t.surface);
  const double w = layout_ns::kRoomColumnWidth;
  // Rows include the category headers, the cursor does not: if the rooms are at rows 1, 2 and 4,
  // cursor 2 means row 4.
  const int cursorRow = m_cursorRoom >= 0 ? m_layout.roomRows.at(m_cursorRoom) : -1;
  // The second bound guards the case where the grid is empty or scrolled past its rows.
  for (int r = firstRow; r <= lastRow && r < m_layout.rows.size(); ++r) {
    const layout_ns::GridRow& row = m_layout.rows.at(r);
    const QRectF cell(0, row.top, w, row.height);
    if (row.isHeader) {
      p.fillRect(cell, roomGridBoardBand(m_dark));
      p.setFont(headerFont);
      p.setPen(t.mutedText);
      p.drawText(
          cell.adjusted(12, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
          QFontMetrics(headerFont).elidedText(bookings::roomCategoryLabel(row.category), Qt::ElideRight, int(w - 18)));
    } else {
      const RoomModel& room = m_data.rooms.at(row.room);
      // The tint shows just while the board has the focus, which is why both focus events repaint.
      if (r == cursorRow && hasFocus()) p.fillRect(cell, cursorFill);
      p.setFont(numberFont);
      p.setPen(t.text);
      p.drawText(QRectF(12, row.top + 10, w - 18, 22), Qt::AlignVCenter | Qt::AlignLeft,
                 QFontMetrics(numberFont).elidedText(room.roomNumber, Qt::ElideRight, int(w - 18)));
      const QString badge = bookings::housekeepingStatusLabel(room.housekeepingStatus);
      const QColor colour = StatusLooks::colorOf(room.housekeepingStatus.value());
      const QFontMetrics bm(badgeFont);
      // A badge text 50 wide gets a pill of 62. A long one stops at the column's width less the 12
      // and 6 pixel margins, and its text is then cut with an ellipsis.
      const double bw = std::min<double>(bm.horizontalAdvance(badge) + 12, w - 18);
      const QRectF pill(12, row.top + 36, bw, 17);
      QPainterPath path;
      path.addRoundedRect(pill, 4, 4);
      p.fillPath(path, Tokens::withAlpha(colour, 0.15));
      p.setFont(badgeFont);
      p.setPen(colour);
      p.drawText(pill, Qt::AlignCenter, bm.elidedText(badge, Qt::ElideRight, int(bw - 8)));
    }
    // Has to choose the same colour as the fills above, or the line would be mixed over a
    // background that is not there.
    const QColor below = row.isHeader                     ? roomGridBoardBand(m_dark)
                         : (r == cursorRow && hasFocus()) ? cursorFill
                                                          : t.surface;
    const QColor rowLine = Tokens::over(line, below);
    roomGridBoardHLine(p, 0, w, cell.bottom(), rowLine);
    roomGridBoardVLine(p, w, cell.top(), cell.bottom(), rowLine);
  }
}

// Paints from the bottom up: today's column, the category bands with the lines, the blocks, the
// bars and last the cursor's frame. The order matters, since later layers cover earlier ones.
void RoomGridBoard::paintBody(QPainter& p, int firstRow, int lastRow, double left, double right) const {
  const ColorTokens& t = Tokens::of(m_dark);
  const double width = m_layout.width();
  const QColor line = roomGridBoardLineColour(m_dark);
  // The tints and line colours are mixed once for the whole paint, so the loops below fill with
  // opaque colours.
  const QColor todayFill = Tokens::over(Tokens::withAlpha(t.brand, 0.05), t.surface);
  const QColor onSurface = Tokens::over(line, t.surface);
  const QColor onBand = Tokens::over(line, roomGridBoardBand(m_dark));
  const QColor onToday = Tokens::over(line, todayFill);
  const int firstDay = std::max(0, int(std::floor(left / layout_ns::kDayWidth)));
  // May equal the number of days: a line closes the day before it, so the last day needs one more
  // line than its own index.
  const int lastDay = std::min(m_layout.days, int(std::ceil(right / layout_ns::kDayWidth)));
  const double top = firstRow < m_layout.rows.size() ? m_layout.rows.at(firstRow).top : m_layout.height();
  const double bottom = lastRow >= 0 && lastRow < m_layout.rows.size()
                            ? m_layout.rows.at(lastRow).top + m_layout.rows.at(lastRow).height
                            : m_layout.height();

  // Today's column, faintly.
  const qint64 todayAt = m_layout.days > 0 ? layout_ns::dayOf(m_layout, 0).daysTo(m_today) : -1;
  // Drawn first, so the category bands hide it and it shows in the room rows.
  if (todayAt >= 0 && todayAt < m_layout.days) {
    p.fillRect(QRectF(todayAt * layout_ns::kDayWidth, top, layout_ns::kDayWidth, bottom - top), todayFill);
  }
  // Category bands and row lines.
  for (int r = firstRow; r <= lastRow && r < m_layout.rows.size(); ++r) {
    const layout_ns::GridRow& row = m_layout.rows.at(r);
    if (row.isHeader) p.fillRect(QRectF(0, row.top, width, row.height), roomGridBoardBand(m_dark));
    const double lineY = row.top + row.height;
    roomGridBoardHLine(p, 0, width, lineY, row.isHeader ? onBand : onSurface);
    // The row line was just laid in the plain colour across the full width; this piece goes over
    // it in the mix that suits today's tint.
    if (!row.isHeader && todayAt >= 0 && todayAt < m_layout.days) {
      roomGridBoardHLine(p, todayAt * layout_ns::kDayWidth, (todayAt + 1) * layout_ns::kDayWidth, lineY, onToday);
    }
    // The day lines, in this row's colours (the band hides today's tint).
    for (int i = firstDay; i <= lastDay; ++i) {
      // A line fills the pixel column left of its edge, which belongs to the day before. With
      // today in column 3 it is the line at 4 that lies on today's tint.
      const bool inToday = !row.isHeader && i == todayAt + 1;
      roomGridBoardVLine(p, i * layout_ns::kDayWidth, row.top, lineY,
                         row.isHeader ? onBand
                         : inToday    ? onToday
                                      : onSurface);
    }
  }

  // Out-of-order blocks, hatched, then the bars above them.
  const QColor tint = m_dark ? ThemeColors::glow(26) : ThemeColors::scrim(13);
  const QFont& wholeFont = m_fonts.wholeBlock;
  const QFont& datedFont = m_fonts.datedBlock;
  const QFont& barFont = m_fonts.bar;
  const qreal scale = viewport()->devicePixelRatioF();
  for (int r = firstRow; r <= lastRow && r < m_layout.rows.size(); ++r) {
    const auto& block = m_layout.blocks.at(r);
    if (!block) continue;
    const QRectF rect = block->rect;
    QPainterPath path;
    path.addRoundedRect(rect, 4, 4);
    // Keeps the changed brush origin, font and pen from reaching the next block.
    p.save();
    p.fillPath(path, tint);
    // The hatching's lines start 8 apart along the block's top, from h before its left.
    const double h = rect.height();
    p.setBrushOrigin(QPointF(rect.left() - h, rect.top()));
    p.fillPath(path, QBrush(m_hatchTile));
    // The label of a block over the whole row is centred in its visible part, so it stays in sight
    // while scrolling: for a block from 0 to 2000 and a view from 300 to 900 the text gets 300 to
    // 900.
    const QRectF textRect = block->wholeRow ? QRectF(std::max(left, rect.left()), rect.top(),
                                                     std::min(right, rect.right()) - std::max(left, rect.left()), h)
                                            : rect.adjusted(4, 0, -4, 0);
    const QFont& f = block->wholeRow ? wholeFont : datedFont;
    p.setFont(f);
    p.setPen(t.text);
    p.drawText(textRect, Qt::AlignCenter,
               QFontMetrics(f).elidedText(block->text, Qt::ElideRight, int(textRect.width())));
    p.restore();
  }
  // A second pass over the same rows, so that no block covers a bar.
  for (int r = firstRow; r <= lastRow && r < m_layout.rows.size(); ++r) {
    for (const layout_ns::Bar& bar : m_layout.bars.at(r)) {
      // Bars wholly outside the view are skipped before any text is cut or image made for them.
      if (bar.rect.right() < left || bar.rect.left() > right) continue;
      const RoomGridBooking& b = m_data.bookings.at(bar.booking);
      const QColor fill = StatusLooks::colorOfText<BookingStatusValue>(b.status);
      if (const QImage* image = barFill(bar.rect, fill, scale)) {
        // Placed on whole pixels because the image already holds the fraction of the position;
        // adding it here too would shift the bar twice.
        p.drawImage(QPointF(std::floor(bar.rect.left()), std::floor(bar.rect.top())), *image);
      } else {
        QPainterPath path;
        path.addRoundedRect(bar.rect, 6, 6);
        p.fillPath(path, fill);
      }
      // The text starts in sight when the bar began before it.
      const double textLeft = std::max(bar.rect.left(), std::min(left, bar.rect.right() - 20)) + 8;
      // For a bar from 100 to 400 with the view starting at 250, the text begins at 258 and has
      // 136 pixels up to the 6 pixel margin.
      const QRectF textRect(textLeft, bar.rect.top(), bar.rect.right() - 6 - textLeft, bar.rect.height());
      // With the view starting at 395 the text would begin at 388 and have 6 pixels left, so it is
      // not drawn.
      if (textRect.width() < 8) continue;
      p.setFont(barFont);
      p.setPen(ThemeColors::kOnAccent);
      p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, barText(bar.booking, int(textRect.width())));
    }
  }
  // The keyboard's cell.
  if (hasFocus() && m_cursorRoom >= 0) {
    const layout_ns::GridRow& row = m_layout.rows.at(m_layout.roomRows.at(m_cursorRoom));
    p.setPen(QPen(t.brand, 2));
    p.setBrush(Qt::NoBrush);
    // A pen 2 wide runs along the middle of its path; drawing 1 inside keeps the frame within the
    // cell.
    p.drawRoundedRect(
        QRectF(m_cursorDay * layout_ns::kDayWidth + 1, row.top + 1, layout_ns::kDayWidth - 2, row.height - 2), 4, 4);
  }
}

// Only notes where the press began; a tap acts on release. A left press on a room also starts the
// long press timer, while other buttons leave both marks unset, so nothing follows from them.
void RoomGridBoard::mousePressEvent(QMouseEvent* event) {
  m_longPress->stop();
  m_longPressed = false;
  m_pressAt = event->position().toPoint();
  m_pressInBody = event->button() == Qt::LeftButton && bodyPointAt(m_pressAt).has_value();
  m_pressedRow = event->button() == Qt::LeftButton ? roomRowAtViewport(m_pressAt) : -1;
  if (m_pressedRow >= 0) m_longPress->start(std::chrono::milliseconds(kLongPressMs));
  setFocus(Qt::MouseFocusReason);
  event->accept();
}

// Once the pointer has gone past the slop the press is no tap or long press any more, and moving
// back does not revive it.
void RoomGridBoard::mouseMoveEvent(QMouseEvent* event) {
  if ((event->position().toPoint() - m_pressAt).manhattanLength() > kRoomGridBoardDragSlop) {
    m_longPress->stop();
    m_pressedRow = -1;
    m_pressInBody = false;
  }
}

void RoomGridBoard::mouseReleaseEvent(QMouseEvent* event) {
  m_longPress->stop();
  m_pressedRow = -1;
  // Leaves out a press that has already opened its room, one that began outside the body or became
  // a drag, and other buttons.
  if (m_longPressed || !m_pressInBody || event->button() != Qt::LeftButton) return;
  m_pressInBody = false;
  const auto body = bodyPointAt(event->position().toPoint());
  // Within the slop the pointer can still slide from the body onto the header or the room column,
  // where there is no cell.
  if (!body) return;
  const layout_ns::Hit hit = layout_ns::hitTest(m_layout, *body);
  if (hit.kind == layout_ns::Hit::Kind::bar || hit.kind == layout_ns::Hit::Kind::freeCell ||
      hit.kind == layout_ns::Hit::Kind::block) {
    // The hit carries a layout row; the cursor needs the place among the rooms. A row that is not
    // a room gives -1 and leaves the cursor alone.
    const int at = int(m_layout.roomRows.indexOf(hit.row));
    if (at >= 0) {
      m_cursorRoom = at;
      m_cursorDay = hit.day;
      announceCursor();
      viewport()->update();
    }
  }
  // A block moves the cursor but sends no signal, as it can be neither opened nor booked.
  if (hit.kind == layout_ns::Hit::Kind::bar) {
    emit bookingOpened(m_data.bookings.at(hit.booking).id);
  } else if (hit.kind == layout_ns::Hit::Kind::freeCell) {
    emit cellPicked(m_data.rooms.at(m_layout.rows.at(hit.row).room).id, layout_ns::dayOf(m_layout, hit.day));
  }
}

void RoomGridBoard::keyPressEvent(QKeyEvent* event) {
  // Without rooms there is no cursor to move, so the scroll area handles the keys itself.
  if (m_cursorRoom < 0) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  // The whole room rows that fit in the body: 3 when it is 3.6 rows high. At least 1, so the page
  // keys still move in a very low window.
  const int page = std::max(1, int((viewport()->height() - layout_ns::kDateHeaderHeight) / layout_ns::kRoomRowHeight));
  switch (event->key()) {
    case Qt::Key_Left:
      setCursor(m_cursorRoom, m_cursorDay - 1);
      break;
    case Qt::Key_Right:
      setCursor(m_cursorRoom, m_cursorDay + 1);
      break;
    case Qt::Key_Up:
      setCursor(m_cursorRoom - 1, m_cursorDay);
      break;
    case Qt::Key_Down:
      setCursor(m_cursorRoom + 1, m_cursorDay);
      break;
    case Qt::Key_PageUp:
      setCursor(m_cursorRoom - page, m_cursorDay);
      break;
    case Qt::Key_PageDown:
      setCursor(m_cursorRoom + page, m_cursorDay);
      break;
    case Qt::Key_Home:
      setCursor(m_cursorRoom, 0);
      break;
    case Qt::Key_End:
      setCursor(m_cursorRoom, m_layout.days - 1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      activateCursor(event->modifiers().testFlag(Qt::ControlModifier));
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

// Expects a cursor to exist, which keyPressEvent has checked. Without Ctrl a booking in the cell
// is opened, and a free cell is offered for booking.
void RoomGridBoard::activateCursor(bool openRoom) {
  const int row = m_layout.roomRows.at(m_cursorRoom);
  const RoomModel& room = m_data.rooms.at(m_layout.rows.at(row).room);
  if (openRoom) {
    emit roomOpened(room.id);
    return;
  }
  if (const auto bar = layout_ns::barInCell(m_layout, row, m_cursorDay)) {
    emit bookingOpened(m_data.bookings.at(bar->booking).id);
    return;
  }
  // Asks the hit test about the middle of the cell, so that Enter follows the rules of a mouse
  // click; on a block nothing is sent.
  const layout_ns::Hit hit = layout_ns::hitTest(
      m_layout,
      QPointF((m_cursorDay + 0.5) * layout_ns::kDayWidth, m_layout.rows.at(row).top + layout_ns::kRoomRowHeight / 2));
  if (hit.kind == layout_ns::Hit::Kind::freeCell) emit cellPicked(room.id, layout_ns::dayOf(m_layout, m_cursorDay));
}

// Scrolls by the least that brings the cell fully into the body, and not at all if it is there
// already.
void RoomGridBoard::ensureCursorVisible() {
  if (m_cursorRoom < 0) return;
  const layout_ns::GridRow& row = m_layout.rows.at(m_layout.roomRows.at(m_cursorRoom));
  const int bodyW = viewport()->width() - int(layout_ns::kRoomColumnWidth);
  const int bodyH = viewport()->height() - int(layout_ns::kDateHeaderHeight);
  const int x = int(m_cursorDay * layout_ns::kDayWidth);
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  if (x < h->value()) h->setValue(x);
  // Tested after the left edge, so in a body narrower than a day the right edge of the cell wins.
  if (x + int(layout_ns::kDayWidth) > h->value() + bodyW) h->setValue(x + int(layout_ns::kDayWidth) - bodyW);
  // The category header above the first room of a group comes into sight with it.
  const int top = int(row.top) - (m_cursorRoom == 0 ? int(layout_ns::kCategoryRowHeight) : 0);
  if (top < v->value()) v->setValue(std::max(0, top));
  if (int(row.top + row.height) > v->value() + bodyH) v->setValue(int(row.top + row.height) - bodyH);
}

// The accessible name is the cursor's text, so it replaces the name given in the constructor as
// soon as data is set.
void RoomGridBoard::announceCursor() { setAccessibleName(cursorText()); }

void RoomGridBoard::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  announceCursor();
  viewport()->update();
}

// The values fill Fonts by position, so their order must match its fields. They are kept because
// painting uses them on each scroll step; sizes are in pixels and do not follow the base font's
// size.
void RoomGridBoard::makeFonts() {
  const QFont base = font();
  m_fonts = Fonts{roomGridBoardFont(base, 15, QFont::Bold),  roomGridBoardFont(base, 15, QFont::Black),
                  roomGridBoardFont(base, 9, QFont::Normal), roomGridBoardFont(base, 9, QFont::Bold),
                  roomGridBoardFont(base, 11, QFont::Bold),  roomGridBoardFont(base, 14, QFont::Bold),
                  roomGridBoardFont(base, 9, QFont::Bold),   roomGridBoardFont(base, 10, QFont::Bold),
                  roomGridBoardFont(base, 9, QFont::Bold),   roomGridBoardFont(base, 10, QFont::Bold)};
}

void RoomGridBoard::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    makeFonts();
    // The cut texts were measured in the old font. barText compares widths alone and would not
    // notice the change.
    m_barTexts = QList<CutText>(m_data.bookings.size());
  }
}

// Keeps the last cut text of each booking and measures again when the width differs, as it does
// while a bar slides past the left edge. The index must belong to the present bookings.
const QString& RoomGridBoard::barText(int booking, int width) const {
  CutText& cut = m_barTexts[booking];
  if (cut.width != width) {
    const RoomGridBooking& b = m_data.bookings.at(booking);
    const QString text = b.guestName + QStringLiteral(" (") + b.bookingNumber + QStringLiteral(")");
    cut.text = QFontMetrics(m_fonts.bar).elidedText(text, Qt::ElideRight, width);
    cut.width = width;
  }
  return cut.text;
}

// Gives a ready image of the rounded bar, or null when the caller should draw it directly: at a
// fractional scale such as 1.5 or one above 4, for an empty bar, or for one beyond 2560 by 256.
// The pointer is for immediate use, since a later call may empty the store.
const QImage* RoomGridBoard::barFill(const QRectF& rect, const QColor& colour, qreal scale) const {
  // Drawn straight, an antialiased rounded bar is filled span by span, and the
  // raster engine hands a shape of that many spans to its threads and waits
  // for them: most of a scroll step's time. A kept image is blended in one go.
  if (scale != std::floor(scale) || scale < 1 || scale > 4) return nullptr;
  constexpr double kSteps = 64;  // positions and sizes to 1/64 of a pixel
  // Rounding lets nearly equal bars share an image: a left edge at 10.26 has the fraction 0.26,
  // which is 16.64 steps and becomes 17/64.
  const double fx = std::round((rect.left() - std::floor(rect.left())) * kSteps) / kSteps;
  const double fy = std::round((rect.top() - std::floor(rect.top())) * kSteps) / kSteps;
  const double w = std::round(rect.width() * kSteps) / kSteps;
  const double h = std::round(rect.height() * kSteps) / kSteps;
  if (w <= 0 || h <= 0 || w > 2560 || h > 256) return nullptr;
  // Packs the sizes into separate bits of one number. In steps of 1/64 the width is at most 163840
  // and fits its 20 bits, the height at most 16384 and fits 16, the fractions at most 64 and fit
  // 8. Raising the limits above means checking these shifts.
  const std::pair<quint64, QRgb> key{quint64(w * kSteps) | quint64(h * kSteps) << 20 | quint64(fx * kSteps) << 36 |
                                         quint64(fy * kSteps) << 44 | quint64(scale) << 52,
                                     colour.rgba()};
  auto found = m_barFills.constFind(key);
  if (found != m_barFills.cend()) return &*found;
  // The widths are few (whole nights at the usual hours); a window of odd
  // hours must not grow the store without end.
  if (m_barFillBytes > 16 << 20) {
    // The limit is 16777216 bytes. It is tested before the new image is added, so the store can
    // pass it by one image before it starts again from empty.
    m_barFills.clear();
    m_barFillBytes = 0;
  }
  // Counted in device pixels and rounded up: a fraction of 0.25 and a width of 100 at scale 2 make
  // 200.5, so 201. The pixel ratio set next lets the painter go on in the board's own units.
  QImage image(int(std::ceil((fx + w) * scale)), int(std::ceil((fy + h) * scale)), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(fx, fy, w, h), 6, 6);
  p.fillPath(path, colour);
  // The painter has to let go of the image before it is copied into the store.
  p.end();
  m_barFillBytes += image.sizeInBytes();
  return &*m_barFills.insert(key, image);
}

// The cursor's frame and the tint of its room are drawn with focus alone, so losing it needs a
// repaint to remove them.
void RoomGridBoard::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}
