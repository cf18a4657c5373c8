/*
 * Computes the geometry of a grid of rooms by days: rows under category headings, bars for
 * bookings, blocks for rooms out of order, and what lies under a point. layout makes the rows
 * first and then the blocks and bars in lists that share the row index; hitTest, barInCell and
 * dayOf read that result. x runs from the window's start at kDayWidth a day, y from the top of the
 * first row. Rows and bars hold indexes into the RoomGridData they were built from, so a Layout
 * goes only with that same data in the same order.
 */
#include "features/bookings/presentation/utils/room_grid_layout.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"

#include "core/theme/status_look.h"

#include <QHash>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace room_grid_layout {

namespace {

// One length fits every day because the offset below is fixed and has no clock changes; an instant
// becomes an x by a single division.
constexpr qint64 kRoomGridDayMs = 86'400'000;
constexpr int kRoomGridSriLankaOffset = 19800;

}  // namespace

QList<GridRow> buildRows(const QList<RoomModel>& rooms) {
  static const QStringList known{QStringLiteral("standard"),     QStringLiteral("deluxe"),
                                 QStringLiteral("luxury_suite"), QStringLiteral("presidential_suite"),
                                 QStringLiteral("family"),       QStringLiteral("villa")};
  QStringList order = known;
  for (const RoomModel& room : rooms) {
    // Categories outside the known six follow them in the order they first appear, so their rooms
    // still get rows.
    if (!order.contains(room.roomCategory)) order << room.roomCategory;
  }
  QList<GridRow> rows;
  double y = 0;
  for (const QString& category : std::as_const(order)) {
    bool headed = false;
    for (int i = 0; i < rooms.size(); ++i) {
      if (rooms.at(i).roomCategory != category) continue;
      // The heading waits for the category's first room, so a category without rooms takes no
      // space.
      if (!headed) {
        rows.append(GridRow{true, category, -1, y, kCategoryRowHeight});
        y += kCategoryRowHeight;
        headed = true;
      }
      // i is the room's place in the given list, not its place on the grid; a heading carries -1
      // instead.
      rows.append(GridRow{false, category, i, y, kRoomRowHeight});
      y += kRoomRowHeight;
    }
  }
  return rows;
}

// The bottom of the last row is the full height because buildRows stacks the rows without gaps.
double gridHeight(const QList<GridRow>& rows) { return rows.isEmpty() ? 0 : rows.last().top + rows.last().height; }

double gridWidth(int days) { return days * kDayWidth; }

int rowAt(const QList<GridRow>& rows, double y) {
  if (rows.isEmpty() || y < 0 || y >= gridHeight(rows)) return -1;
  // The first row whose bottom lies below y.
  const auto it =
      std::upper_bound(rows.begin(), rows.end(), y, [](double v, const GridRow& r) { return v < r.top + r.height; });
  return it == rows.end() ? -1 : int(it - rows.begin());
}

QDateTime windowStart(QDate day) {
  // Midnight is first built as UTC and then moved back by the offset: midnight in Sri Lanka is
  // 18:30 UTC of the day before. The last step only changes how the instant reads, so date() gives
  // the Sri Lanka day.
  return QDateTime(day, QTime(0, 0), Qt::UTC)
      .addSecs(-kRoomGridSriLankaOffset)
      .toOffsetFromUtc(kRoomGridSriLankaOffset);
}

// Twelve hours after the start gives half of kDayWidth; an instant before the start gives a
// negative x.
double xOf(const QDateTime& start, const QDateTime& t) {
  return double(start.msecsTo(t)) / double(kRoomGridDayMs) * kDayWidth;
}

namespace {

// barRect over instants as milliseconds since the epoch: a window's layout
// places thousands of bars from one start.
std::optional<QRectF> roomGridBarRect(qint64 startMs, int days, double rowTop, qint64 fromMs, qint64 toMs) {
  const double startX = double(fromMs - startMs) / double(kRoomGridDayMs) * kDayWidth;
  const double endX = double(toMs - startMs) / double(kRoomGridDayMs) * kDayWidth;
  // Only bars wholly outside the window are dropped; one that just touches an edge is kept.
  if (endX < 0 || startX > gridWidth(days)) return std::nullopt;
  // The rectangle is not cut to the window, so it may begin left of 0 or run past the right edge.
  // A very short stay is widened to kBarMinWidth.
  return QRectF(startX, rowTop + kBarInset, std::max(endX - startX, kBarMinWidth), kBarHeight);
}

}  // namespace

std::optional<QRectF> barRect(const QDateTime& start, int days, double rowTop, const QDateTime& from,
                              const QDateTime& to) {
  // An invalid time stands at the start (msecsTo gives 0 for it).
  const qint64 startMs = start.isValid() ? start.toMSecsSinceEpoch() : 0;
  const auto at = [&](const QDateTime& t) { return start.isValid() && t.isValid() ? t.toMSecsSinceEpoch() : startMs; };
  return roomGridBarRect(startMs, days, rowTop, at(from), at(to));
}

std::optional<Block> blockOf(const QDateTime& start, int days, double rowTop, const RoomModel& room) {
  const double width = gridWidth(days);
  // The reason is dereferenced only after it was found to hold text, so it is present there.
  const QString reason = room.oooReason.value_or(QString()).isEmpty() ? QStringLiteral("Maintenance") : *room.oooReason;
  // The status outranks the period: such a room is blocked across the whole window, whatever its
  // dates say.
  if (room.housekeepingStatus == HousekeepingStatus::outOfOrder) {
    return Block{QRectF(0, rowTop + kBlockInset, width, kBlockHeight), QStringLiteral("OUT OF ORDER: ") + reason, true};
  }
  if (!room.oooFrom || !room.oooTo) return std::nullopt;
  const double fromX = xOf(start, *room.oooFrom);
  const double toX = xOf(start, *room.oooTo);
  if (toX < 0 || fromX > width) return std::nullopt;
  const double left = std::clamp(fromX, 0.0, width);
  // The width is measured from the cut left edge, so the part before the window does not count: x
  // from -100 to 250 gives left 0 and width 250 where the window and the minimum allow it. The
  // upper bound is raised to kBlockMinWidth because std::clamp needs its bounds in order.
  const double w = std::clamp(toX - left, kBlockMinWidth, std::max(width, kBlockMinWidth));
  return Block{QRectF(left, rowTop + kBlockInset, w, kBlockHeight), QStringLiteral("OOO: ") + reason, false};
}

// With a repeated id the first row is returned, the same row to which layout gives that room's
// bookings.
int Layout::rowOfRoom(const RoomGridData& data, const QString& roomId) const {
  for (int r : roomRows) {
    if (data.rooms.at(rows.at(r).room).id == roomId) return r;
  }
  return -1;
}

Layout layout(const RoomGridData& data, const QDateTime& start, int days) {
  Layout out;
  out.start = start;
  out.days = days;
  out.rows = buildRows(data.rooms);
  // Bars and blocks get an entry for headings too, left empty, so one row index is valid in all
  // three lists.
  out.bars.resize(out.rows.size());
  out.blocks.resize(out.rows.size());
  QHash<QString, int> rowOfId;
  rowOfId.reserve(data.rooms.size());
  for (int r = 0; r < out.rows.size(); ++r) {
    const GridRow& row = out.rows.at(r);
    if (row.isHeader) continue;
    out.roomRows << r;
    const RoomModel& room = data.rooms.at(row.room);
    // The first room keeps a repeated id; a plain insert would replace its row with the later one.
    if (!rowOfId.contains(room.id)) rowOfId.insert(room.id, r);
    out.blocks[r] = blockOf(start, days, row.top, room);
  }
  // Each booking's row first, so every row's list is made once at its size.
  QList<int> rowOfBooking(data.bookings.size(), -1);
  QList<int> barsInRow(out.rows.size(), 0);
  for (int b = 0; b < data.bookings.size(); ++b) {
    const RoomGridBooking& booking = data.bookings.at(b);
    // A booking without a room, or for a room not in the data, keeps row -1 and gets no bar.
    if (!booking.resourceId) continue;
    const auto found = rowOfId.constFind(*booking.resourceId);
    if (found == rowOfId.cend()) continue;
    rowOfBooking[b] = *found;
    // Bookings outside the window are counted too, so this is an upper bound for the bars of a
    // row.
    ++barsInRow[*found];
  }
  for (int r = 0; r < out.rows.size(); ++r) {
    if (barsInRow.at(r) > 0) out.bars[r].reserve(barsInRow.at(r));
  }
  const qint64 startMs = start.toMSecsSinceEpoch();
  for (int b = 0; b < data.bookings.size(); ++b) {
    const int r = rowOfBooking.at(b);
    if (r < 0) continue;
    const RoomGridBooking& booking = data.bookings.at(b);
    const QDateTime& from = booking.startDateTime;
    const QDateTime& to = booking.endDateTime;
    const std::optional<QRectF> rect =
        start.isValid() && from.isValid() && to.isValid()
            ? roomGridBarRect(startMs, days, out.rows.at(r).top, from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch())
            : barRect(start, days, out.rows.at(r).top, from, to);
    if (rect) {
      // Bars keep the order of the bookings, on which the backward search in hitTest and barInCell
      // depends.
      out.bars[r].append(Bar{b, *rect});
    }
  }
  return out;
}

Hit hitTest(const Layout& layout, QPointF point) {
  if (point.x() < 0 || point.x() >= layout.width()) return {};
  const int r = rowAt(layout.rows, point.y());
  if (r < 0) return {};
  const int day = int(std::floor(point.x() / kDayWidth));
  if (layout.rows.at(r).isHeader) return Hit{Hit::Kind::header, r, day, -1};
  const QList<Bar>& bars = layout.bars.at(r);
  // Read from the end, so where bars overlap the booking later in the data is hit. Bars are tried
  // before the block, so a booking on a blocked room can still be reached.
  for (auto it = bars.crbegin(); it != bars.crend(); ++it) {
    if (it->rect.contains(point)) return Hit{Hit::Kind::bar, r, day, it->booking};
  }
  if (const auto& block = layout.blocks.at(r); block && block->rect.contains(point)) {
    return Hit{Hit::Kind::block, r, day, -1};
  }
  return Hit{Hit::Kind::freeCell, r, day, -1};
}

std::optional<Bar> barInCell(const Layout& layout, int row, int day) {
  if (row < 0 || row >= layout.bars.size()) return std::nullopt;
  const double left = day * kDayWidth;
  const double right = left + kDayWidth;
  const QList<Bar>& bars = layout.bars.at(row);
  for (auto it = bars.crbegin(); it != bars.crend(); ++it) {
    // Any overlap with the cell counts, so a bar from noon to noon is found in both days. The
    // comparisons are strict: a bar that ends exactly on the cell's left edge is not in it.
    if (it->rect.left() < right && it->rect.right() > left) return *it;
  }
  return std::nullopt;
}

// The day is read in the offset the start carries, so with a start from windowStart it is a Sri
// Lanka day.
QDate dayOf(const Layout& layout, int day) { return layout.start.addMSecs(qint64(day) * kRoomGridDayMs).date(); }

QString createPath(const QString& roomId, QDate day) {
  // The id is percent-encoded because an "&" or "=" in it would break up the query. The day is
  // written as ten plain characters, the form BookingFormInput::startAt takes without shifting it.
  return QStringLiteral("/bookings/create?bookingCategory=hotel_room&resourceId=") +
         QString::fromUtf8(QUrl::toPercentEncoding(roomId)) + QStringLiteral("&startDateTime=") +
         day.toString(QStringLiteral("yyyy-MM-dd"));
}

QList<LegendEntry> legend() {
  using S = BookingStatusValue;
  const auto swatch = [](S value) { return StatusLooks::colorOf(WireStatus<S>(value)); };
  // statusText finds its texts here by position, so the five statuses must stay first and in the
  // order of its list; "OOO" is no booking status and comes last.
  return {{QStringLiteral("Scheduled"), swatch(S::scheduled)},
          {QStringLiteral("Confirmed"), swatch(S::confirmed)},
          {QStringLiteral("Checked In"), swatch(S::checkedIn)},
          {QStringLiteral("Checked Out"), swatch(S::checkedOut)},
          {QStringLiteral("Cancelled"), swatch(S::cancelled)},
          {QStringLiteral("OOO"), StatusLooks::color(StatusRole::neutral, false)}};
}

QString statusText(const QString& status) {
  static const QStringList known{QStringLiteral("scheduled"), QStringLiteral("confirmed"), QStringLiteral("checked_in"),
                                 QStringLiteral("checked_out"), QStringLiteral("cancelled")};
  // "checked_in" is at 2 and reads "Checked In", as in the legend, instead of the status table's
  // "Checked in". A status the legend lacks, such as "no_show", takes the table's label.
  const qsizetype at = known.indexOf(status);
  return at >= 0 ? legend().at(at).text : bookings::statusLabel(status);
}

}  // namespace room_grid_layout
