#pragma once

// Where the room grid puts things: the rows (a header per room category, then
// its rooms), the x of an instant, the rectangles of the booking bars and the
// out-of-order blocks, and what a point of the board's body lands on. Plain
// functions of the reply and the window, shared by the painted board, its
// keyboard cursor and its tests. Distances are logical pixels inside the body
// (the date header and the room column are outside it); times are instants,
// the window starting at a Sri Lanka midnight.

#include "features/bookings/data/models/room_grid_data.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace room_grid_layout {

inline constexpr double kDayWidth = 70;
inline constexpr double kRoomRowHeight = 65;
inline constexpr double kCategoryRowHeight = 36;
inline constexpr double kDateHeaderHeight = 60;
inline constexpr double kRoomColumnWidth = 130;
inline constexpr double kBarInset = 8;
inline constexpr double kBarHeight = 49;
inline constexpr double kBarMinWidth = 15;
inline constexpr double kBlockInset = 6;
inline constexpr double kBlockHeight = 53;
inline constexpr double kBlockMinWidth = 20;

// One row of the board: a category's header or one room (an index into the
// reply's rooms), with its top and height.
struct GridRow {
  bool isHeader = false;
  QString category;  // the header's category value, or the room's
  int room = -1;     // index into the rooms; -1 for a header
  double top = 0;
  double height = 0;
  friend bool operator==(const GridRow&, const GridRow&) = default;
};

// The rooms grouped by category, each group in reply order: "standard",
// "deluxe", "luxury_suite", "presidential_suite", "family", "villa", then every
// other category in the order its first room came; a header before each group.
QList<GridRow> buildRows(const QList<RoomModel>& rooms);
// The bottom of the last row; 0 for none.
double gridHeight(const QList<GridRow>& rows);
double gridWidth(int days);
// The index of the row that holds y, or -1 above the first or below the last.
int rowAt(const QList<GridRow>& rows, double y);

// The window's first instant: midnight of `day` in Sri Lanka.
QDateTime windowStart(QDate day);
// (t − start) in days of 24 hours × the day width, not rounded.
double xOf(const QDateTime& start, const QDateTime& t);

// A bar from `from` to `to` in the row whose top is `rowTop`: at least 15 wide;
// none when it ends before the window or starts after it.
std::optional<QRectF> barRect(const QDateTime& start, int days, double rowTop, const QDateTime& from,
                              const QDateTime& to);

// A room's out-of-order block: the whole row for a room out of order now,
// else its dated period limited to the window (at least 20 wide); none when it
// has no period or the period lies outside the window.
struct Block {
  QRectF rect;
  QString text;  // "OUT OF ORDER: Water leak", "OOO: Maintenance"
  bool wholeRow = false;
};
std::optional<Block> blockOf(const QDateTime& start, int days, double rowTop, const RoomModel& room);

// Everything placed on the board for one reply and window; bars and blocks by
// row, in reply order (the later bar lies on top).
struct Bar {
  int booking = -1;  // index into the bookings
  QRectF rect;
};
struct Layout {
  QDateTime start;
  int days = 0;
  QList<GridRow> rows;
  QList<QList<Bar>> bars;              // per row; empty for headers
  QList<std::optional<Block>> blocks;  // per row
  QList<int> roomRows;                 // the indices of the room rows, top to bottom
  [[nodiscard]] double width() const { return gridWidth(days); }
  [[nodiscard]] double height() const { return gridHeight(rows); }
  // The row of the room with this id (the first), or -1.
  [[nodiscard]] int rowOfRoom(const RoomGridData& data, const QString& roomId) const;
};
// Bookings without a room, or whose room is not in the reply, or outside the
// window, get no bar.
Layout layout(const RoomGridData& data, const QDateTime& start, int days);

// What a point inside the body lands on, from the top: a bar, a block, a free
// cell of a room row (its day), a category header, or nothing.
struct Hit {
  enum class Kind { none, header, block, bar, freeCell };
  Kind kind = Kind::none;
  int row = -1;
  int day = -1;
  int booking = -1;
};
Hit hitTest(const Layout& layout, QPointF point);
// The topmost bar of a room row that shares some of the day's column, or none.
std::optional<Bar> barInCell(const Layout& layout, int row, int day);

// The day of column `day`.
QDate dayOf(const Layout& layout, int day);

// "/bookings/create?bookingCategory=hotel_room&resourceId=<id>&startDateTime=2024-05-03".
QString createPath(const QString& roomId, QDate day);

// The legend's texts and swatches (each status's look), in their order; the
// last is out of order.
struct LegendEntry {
  QString text;
  QColor colour;
};
QList<LegendEntry> legend();
// A status as the legend names it ("Checked In"), else as the booking screens do ("No show").
QString statusText(const QString& status);

}  // namespace room_grid_layout
