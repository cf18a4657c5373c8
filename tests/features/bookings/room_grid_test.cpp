// The room grid: where rows, bars, blocks and clicks land, from tables; and the
// board on the bookings screen against the demo hotel: its window and toolbar,
// its states, and what a click, a long press or a key opens.

#include "features/bookings/presentation/providers/room_grid_provider.h"
#include "features/bookings/presentation/screens/bookings_list_screen.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/utils/room_grid_layout.h"
#include "features/bookings/presentation/widgets/booking_room_grid_view.h"
#include "features/bookings/presentation/widgets/bookings_view_toggle.h"
#include "features/bookings/presentation/widgets/room_grid_board.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/services/time_sync_service.h"
#include "core/theme/accent_colors.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_pill_button.h"
#include "core/widgets/async_view.h"
#include "support/manual_clock.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"

#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>

namespace {

namespace grid = room_grid_layout;

// The id doubles as the room number, so the tables below can name a room by one short text. Fields
// not set here keep the defaults of RoomModel, which include no out-of-order period, so such a
// room gets no block until a test sets one.
RoomModel gridRoom(const QString& id, const QString& category,
                   HousekeepingStatus status = HousekeepingStatus::available) {
  RoomModel r;
  r.id = id;
  r.roomNumber = id;
  r.roomCategory = category;
  r.housekeepingStatus = status;
  return r;
}

// The stay is tied to its room only through resourceId, which must equal the room's id. Guest name
// and status are left at their defaults, as the layout tests compare ids and positions.
RoomGridBooking gridStay(const QString& id, const QString& room, const QDateTime& from, const QDateTime& to) {
  RoomGridBooking b;
  b.id = id;
  b.bookingNumber = id.toUpper();
  b.resourceId = room;
  b.startDateTime = from;
  b.endDateTime = to;
  return b;
}

// A fixed first day keeps the pixel tables below independent of the day the tests run on.
const QDate kGridFirst(2024, 5, 1);
// Days count from 0 at the window's first day, so gridAt(2, 11) is 11:00 on 3 May and gridAt(-1,
// 0) is midnight the day before the window. The offset is added to windowStart, which keeps each
// time in the grid's own zone.
QDateTime gridAt(int day, int hour, int minute = 0) {
  return grid::windowStart(kGridFirst).addDays(day).addSecs(hour * 3600 + minute * 60);
}

// The villa comes first in the input but "Standard" comes first in the result, so category order
// does not follow the reply. Categories the app has no label for come after the known ones, under
// their name in capitals.
TEST(RoomGridLayout, RowsGroupByTheKnownCategoriesFirst) {
  const QList<RoomModel> rooms{gridRoom("v1", "villa"), gridRoom("s1", "standard"), gridRoom("b1", "bungalow"),
                               gridRoom("s2", "standard"), gridRoom("t1", "treehouse")};
  const QList<grid::GridRow> rows = grid::buildRows(rooms);
  QStringList shown;
  // Carries the expected top of the next row, which proves that the rows join without gaps or
  // overlaps.
  double y = 0;
  for (const grid::GridRow& row : rows) {
    shown << (row.isHeader ? bookings::roomCategoryLabel(row.category) : rooms.at(row.room).id);
    EXPECT_EQ(row.top, y);
    EXPECT_EQ(row.height, row.isHeader ? 36 : 65);
    y += row.height;
  }
  EXPECT_EQ(shown, (QStringList{"Standard", "s1", "s2", "Villa", "v1", "BUNGALOW", "b1", "TREEHOUSE", "t1"}));
  EXPECT_EQ(grid::gridHeight(rows), 4 * 36 + 5 * 65);
  // Each row owns its top edge but not its bottom one: 35.9 is still the first header and 36 is
  // already s1. The rows add up to 4 * 36 + 5 * 65 = 469, so 468.9 is the last row, index 8, and
  // 469 is outside, as is anything above 0.
  const std::pair<double, int> at[] = {
      {-1, -1}, {0, 0}, {35.9, 0}, {36, 1}, {100.9, 1}, {101, 2}, {4 * 36 + 5 * 65 - 0.1, 8}, {4 * 36 + 5 * 65, -1}};
  for (const auto& [yy, row] : at) EXPECT_EQ(grid::rowAt(rows, yy), row) << yy;
  EXPECT_TRUE(grid::buildRows({}).isEmpty());
}

TEST(RoomGridLayout, BarsAndBlocksByTheExactTime) {
  const QDateTime start = grid::windowStart(kGridFirst);
  // The window starts at Sri Lanka midnight whatever the machine's zone.
  EXPECT_EQ(start.toUTC(), QDateTime(QDate(2024, 4, 30), QTime(18, 30), Qt::UTC));
  // A case without leftWidth expects no bar at all, which differs from a bar of no width.
  struct BarCase {
    const char* what;
    QDateTime from, to;
    std::optional<std::pair<double, double>> leftWidth;
  };
  // A day is 70 wide, so 14:00 on the first day is 14 / 24 * 70 = 40.833, and the 45 hours to
  // 11:00 on the third day are 1.875 * 70 = 131.25. A stay of no length still gets a width of 15,
  // so it can be seen and clicked. Bars are not cut at the window's edges: a stay begun five days
  // earlier keeps its negative left and its full width.
  const BarCase bars[] = {
      {"14:00 day 1 to 11:00 day 3", gridAt(0, 14), gridAt(2, 11), {{40.833, 131.25}}},
      {"zero length", gridAt(1, 9), gridAt(1, 9), {{70 + 26.25, 15}}},
      {"from five days before to day 3", gridAt(-5, 12), gridAt(2, 12), {{-5 * 70 + 35, 7 * 70}}},
      {"over the whole window", gridAt(-1, 0), gridAt(20, 0), {{-70, 21 * 70}}},
      {"ended before the window", gridAt(-3, 0), gridAt(-1, 0), std::nullopt},
      {"after the window", gridAt(14, 1), gridAt(15, 0), std::nullopt},
  };
  for (const BarCase& c : bars) {
    // The row's top is passed as 100, so the vertical checks below show an offset within the row
    // and not a fixed place.
    const auto rect = grid::barRect(start, 14, 100, c.from, c.to);
    // This has to be an ASSERT, since the lines after it read through the optional.
    ASSERT_EQ(rect.has_value(), c.leftWidth.has_value()) << c.what;
    if (!rect) continue;
    EXPECT_NEAR(rect->left(), c.leftWidth->first, 0.01) << c.what;
    EXPECT_NEAR(rect->width(), c.leftWidth->second, 0.01) << c.what;
    // The bar sits 8 below the row's top and is 49 high, which leaves 8 under it in a row of 65.
    EXPECT_EQ(rect->top(), 108) << c.what;
    EXPECT_EQ(rect->height(), 49) << c.what;
  }
  // This is the right edge of the first bar above: 2 * 70 + 11 / 24 * 70 = 172.08, the same as
  // 40.833 + 131.25.
  EXPECT_NEAR(grid::xOf(start, gridAt(2, 11)), 172.08, 0.01);

  // The tuple holds the left, the width and the text of the block, and an empty optional expects
  // no block.
  struct BlockCase {
    const char* what;
    RoomModel room;
    std::optional<std::tuple<double, double, QString>> block;
  };
  // The out-of-order status alone blocks the whole window, 14 * 70 = 980, and changes the prefix
  // of the text. With no reason given, the text falls back to "Maintenance".
  RoomModel broken = gridRoom("r", "standard", HousekeepingStatus::outOfOrder);
  broken.oooFrom = gridAt(30, 0);  // dates of an out-of-order room are not looked at
  broken.oooTo = gridAt(31, 0);
  // The room is still "available", so here the period decides. It began three days before the
  // window, and unlike a bar the block is cut at the left edge: it starts at 0 and runs 3.5 days,
  // 245 wide.
  RoomModel leak = gridRoom("r", "standard");
  leak.oooReason = QStringLiteral("Water leak");
  leak.oooFrom = gridAt(-3, 0);
  leak.oooTo = gridAt(3, 12);
  // One hour would be about 2.9 wide, so the block is widened to its minimum of 20. It still
  // starts at the exact time, 5 * 70 + 10 / 24 * 70 = 379.17.
  RoomModel hour = gridRoom("r", "standard");
  hour.oooFrom = gridAt(5, 10);
  hour.oooTo = gridAt(5, 11);
  // The same room with its period moved to day 15, past the last of the 14 columns.
  RoomModel later = hour;
  later.oooFrom = gridAt(15, 0);
  later.oooTo = gridAt(16, 0);
  const BlockCase blocks[] = {
      {"out of order", broken, {{0, 980, "OUT OF ORDER: Maintenance"}}},
      {"began before, ends day 4", leak, {{0, 3.5 * 70, "OOO: Water leak"}}},
      {"one hour", hour, {{5 * 70 + 10 / 24.0 * 70, 20, "OOO: Maintenance"}}},
      {"after the window", later, std::nullopt},
      {"no period", gridRoom("r", "standard"), std::nullopt},
  };
  for (const BlockCase& c : blocks) {
    // With the row's top at 0, the block covers 6 to 59. It is a little taller than a bar, which
    // covers 8 to 57, and the click tests below depend on these margins.
    const auto block = grid::blockOf(start, 14, 0, c.room);
    ASSERT_EQ(block.has_value(), c.block.has_value()) << c.what;
    if (!block) continue;
    EXPECT_NEAR(block->rect.left(), std::get<0>(*c.block), 0.01) << c.what;
    EXPECT_NEAR(block->rect.width(), std::get<1>(*c.block), 0.01) << c.what;
    EXPECT_EQ(block->text, std::get<2>(*c.block)) << c.what;
    EXPECT_EQ(block->rect.top(), 6);
    EXPECT_EQ(block->rect.height(), 53);
  }
}

// One standard room with a leak on days 4 to 5 and two overlapping stays, one
// villa; a stay in no room and one in a room not in the reply get no bar.
TEST(RoomGridLayout, WhatAClickLandsOn) {
  RoomGridData data;
  // The period ends at midnight on day 6, so the block covers the columns of days 4 and 5, from
  // 280 to 420.
  RoomModel s1 = gridRoom("s1", "standard");
  s1.oooFrom = gridAt(4, 0);
  s1.oooTo = gridAt(6, 0);
  // The villa is given first, so a room's index in the data differs from its place in the grid: s1
  // is room 1 in row 1, but v1 is room 0 in row 3. Mixing up the two indexes would fail the checks
  // below.
  data.rooms = {gridRoom("v1", "villa"), s1};
  // Stay "a" runs from 40.8 to 172.1 and "b" from 105 to 210, so they overlap between 105 and
  // 172.1.
  data.bookings = {gridStay("a", "s1", gridAt(0, 14), gridAt(2, 11)), gridStay("b", "s1", gridAt(1, 12), gridAt(3, 0)),
                   gridStay("gone", "zz", gridAt(0, 0), gridAt(1, 0)),
                   gridStay("none", "", gridAt(0, 0), gridAt(1, 0))};
  // The helper set an empty text as the room, and a stay with no room at all is a different case,
  // so the value is removed.
  data.bookings[3].resourceId.reset();
  const grid::Layout l = grid::layout(data, grid::windowStart(kGridFirst), 14);
  // Rows: Standard, s1 (36..101), Villa (101..137), v1 (137..202).
  ASSERT_EQ(l.roomRows, (QList<int>{1, 3}));
  // Bars are looked up by row index, not by the room's index in the data.
  EXPECT_EQ(l.bars.at(1).size(), 2);
  EXPECT_TRUE(l.bars.at(3).isEmpty());

  using K = grid::Hit::Kind;
  struct HitCase {
    QPointF at;
    K kind;
    int day;
    QString booking;
  };
  // At (110, 60) both stays lie under the point and the later one, "b", wins. At (50, 40) the
  // point is inside row s1, which starts at 36, but above the bar, which starts at 44, so it
  // counts as a free cell. The right and bottom edges are outside: 980 is past the 14 columns, and
  // 202 is the full height, 2 * 36 + 2 * 65.
  const HitCase hits[] = {
      {{10, 10}, K::header, 0, {}},     {{50, 60}, K::bar, 0, "a"},        {{150, 60}, K::bar, 2, "b"},
      {{110, 60}, K::bar, 1, "b"},      {{50, 40}, K::freeCell, 0, {}},    {{300, 60}, K::block, 4, {}},
      {{150, 160}, K::freeCell, 2, {}}, {{979, 160}, K::freeCell, 13, {}}, {{980, 160}, K::none, -1, {}},
      {{50, 202}, K::none, -1, {}},     {{-1, 60}, K::none, -1, {}},
  };
  for (const HitCase& c : hits) {
    const grid::Hit hit = grid::hitTest(l, c.at);
    EXPECT_EQ(hit.kind, c.kind) << c.at.x() << "," << c.at.y();
    if (c.kind == K::none) continue;
    EXPECT_EQ(hit.day, c.day) << c.at.x() << "," << c.at.y();
    // A hit names its stay by index into data.bookings, and a negative index means that no stay
    // was hit.
    EXPECT_EQ(hit.booking >= 0 ? data.bookings.at(hit.booking).id : QString(), c.booking) << c.at.x();
  }
  // The keyboard's cell: the later of the overlapping stays, or none.
  EXPECT_EQ(data.bookings.at(grid::barInCell(l, 1, 1)->booking).id, "b");
  // Only "a" touches day 0, since "b" begins at noon on day 1.
  EXPECT_EQ(data.bookings.at(grid::barInCell(l, 1, 0)->booking).id, "a");
  // Day 5 is covered by the out-of-order block, and a block is not a bar.
  EXPECT_FALSE(grid::barInCell(l, 1, 5).has_value());
  EXPECT_EQ(grid::dayOf(l, 2), QDate(2024, 5, 3));
  // The path carries the day alone, without a time or a zone.
  EXPECT_EQ(grid::createPath("64d0", QDate(2024, 5, 3)),
            "/bookings/create?bookingCategory=hotel_room&resourceId=64d0&startDateTime=2024-05-03");

  QStringList legend;
  for (const auto& e : grid::legend()) legend << e.text;
  EXPECT_EQ(legend, (QStringList{"Scheduled", "Confirmed", "Checked In", "Checked Out", "Cancelled", "OOO"}));
  // The swatches are the bars' colours: each status's look.
  EXPECT_EQ(grid::legend().at(2).colour, StatusLooks::colorOfText<BookingStatusValue>("checked_in"));
  EXPECT_EQ(grid::statusText("checked_in"), "Checked In");
  // A status that is not in the legend still gets readable text, with only its first letter in
  // capitals.
  EXPECT_EQ(grid::statusText("no_show"), "No show");
}

// Opens the real bookings screen on the demo back end, with a clock the test moves by hand. The
// helpers look the screen and the grid up on each call, because both may be absent until the page
// has been built, so callers check for null or wait. The constructor prepares the session, clock
// and routes, which must be in place before open() builds the page.
class RoomGridScreenTest : public testscope::ShellScreenTest {
 protected:
  RoomGridScreenTest() {
    serveDemo();
    installCustomerRoutes(backend, demo);
    // As the demo back end does: the grid's route over the bookings' ":id".
    installBookingRoutes(backend, demo);
    installRoomRoutes(backend, demo);
    // A long press is timed by this clock, so no test has to wait in real time.
    clock = manual;
    session = testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner")));
    // The business is read from the cache before the view exists, and waitFor blocks until that is
    // done, so the screen starts with its business known.
    beforeView = [](ProviderContainer& c) { QCoro::waitFor(c.read(businessProvider).loadCachedBusiness()); };
  }
  BookingsListScreen* screen() const { return page<BookingsListScreen>(); }
  BookingRoomGridView* gridView() const { return screen() ? screen()->roomGridView() : nullptr; }
  // The bookings screen at `size`, switched to "Room Grid".
  BookingRoomGridView* openGrid(QSize size, bool dark = false) {
    open(QStringLiteral("/bookings"), size, dark);
    // Each step waits for the one before, and null is returned when one does not arrive in time,
    // so the caller must assert the result before using it.
    if (!testui::waitUntil([&] { return screen() != nullptr; })) return nullptr;
    QPushButton* segment = screen()->viewToggle()->segment(BookingViewMode::roomGrid);
    // The segment can exist while it is hidden, and a click is sent only once it is visible.
    if (!segment || !testui::waitUntil([&] { return segment->isVisible(); })) return nullptr;
    QTest::mouseClick(segment, Qt::LeftButton);
    return gridView();
  }
  bool shows(const QString& body) {
    return testui::waitUntil([&] { return gridView() && gridView()->shownBody() == body; });
  }
  // The point is in the grid's own coordinates, as in the layout tests. The board turns it into a
  // viewport point, so the same cell can be named however the board is scrolled.
  void clickBody(QPointF at) {
    RoomGridBoard* b = gridView()->board();
    QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, b->viewportPointOf(at));
  }
  // Navigation may finish after the click has returned, so the location is polled.
  bool at(const QString& location) {
    return testui::waitUntil([&] { return router->location() == location; });
  }
  // The wait matters because the next step sends input to the board, which has to be visible
  // again. ASSERT_TRUE also requires this helper to return void.
  void back() {
    router->pop();
    ASSERT_TRUE(testui::waitUntil([&] { return gridView() && gridView()->isVisible(); }));
  }

  // Kept under its own type so that tests can call advance(). As a member initializer it is ready
  // before the constructor body hands it on as the clock.
  std::shared_ptr<ManualClock> manual = std::make_shared<ManualClock>();
  // Must match the id of room 201 in the demo data.
  const QString room201 = QStringLiteral("64d000000000000000000005");
};

// The demo hotel from the day before yesterday: the headers, Johan's stay from
// today, the toolbar's windows, and what a click, a long press and the keys open.
TEST_F(RoomGridScreenTest, TheDemoHotelByDay) {
  BookingRoomGridView* view = openGrid(QSize(1440, 900));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(shows("content"));
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  RoomGridBoard* board = view->board();
  // The window opens two days before today, which puts today in the third column, index 2.
  EXPECT_EQ(view->startDate(), today.addDays(-2));
  EXPECT_EQ(view->days(), 14);
  EXPECT_TRUE(view->lengthSegment(14)->isChecked());
  EXPECT_EQ(grid::dayOf(board->gridLayout(), 2), today);
  const auto asked = backend.requestsTo("GET", "/api/v1/bookings/room-grid");
  ASSERT_FALSE(asked.empty());
  // The request carries Sri Lanka midnight as a UTC instant, so the date in the text is the day
  // before.
  EXPECT_EQ(asked.back().param("dateFrom"), grid::windowStart(today.addDays(-2)).toUTC().toString(Qt::ISODateWithMs));
  QStringList headers;
  for (const grid::GridRow& row : board->gridLayout().rows) {
    if (row.isHeader) headers << bookings::roomCategoryLabel(row.category);
  }
  EXPECT_EQ(headers, (QStringList{"Standard", "Deluxe", "Luxury Suite", "Presidential Suite", "Family Room", "Villa",
                                  "BUNGALOW"}));
  // The result is an index into the rows, headers included. It is negative when the room is
  // missing, hence the check before it is used to look up bars.
  const int row201 = board->gridLayout().rowOfRoom(board->data(), room201);
  ASSERT_GE(row201, 0);
  ASSERT_FALSE(board->gridLayout().bars.at(row201).isEmpty());
  const grid::Bar johan = board->gridLayout().bars.at(row201).first();
  EXPECT_EQ(board->data().bookings.at(johan.booking).guestName, "Johan Lindqvist");
  // The stay begins at 14:00 today: two full columns and 14 / 24 of the third, about 180.83.
  EXPECT_NEAR(johan.rect.left(), 2 * 70 + 14 / 24.0 * 70, 0.01);
  EXPECT_EQ(view->legend()->accessibleName(), "Legend: Scheduled, Confirmed, Checked In, Checked Out, Cancelled, OOO");

  // By keyboard: the cursor starts on today's column of the first room.
  board->setFocus();
  EXPECT_EQ(board->cursorDay(), 2);
  // The Down key moves from room to room and passes over headers, so the row index is turned into
  // a position among the room rows to get the number of presses.
  const int room201At = int(board->gridLayout().roomRows.indexOf(row201));
  for (int i = 0; i < room201At; ++i) QTest::keyClick(board, Qt::Key_Down);
  const QString day = QLocale(QLocale::English).toString(today, QStringLiteral("ddd d MMM"));
  // The board's accessible name follows the cursor, so it shows both where the keys have led and
  // what a screen reader would say.
  EXPECT_EQ(board->accessibleName(), QStringLiteral("Room 201, %1, Johan Lindqvist (BK-0001), Confirmed").arg(day));
  shot(QStringLiteral("room_grid_filled_light"));
  QTest::keyClick(board, Qt::Key_Return);
  ASSERT_TRUE(at(QStringLiteral("/bookings/detail/bk-demo-1")));
  back();
  // Return opens the stay under the cursor, while Ctrl with Return opens the room even though a
  // stay is there.
  QTest::keyClick(board, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(at(QStringLiteral("/rooms/detail/") + room201));
  back();

  // A free cell books that room on that day; a long press on the room opens it.
  const grid::GridRow& first = board->gridLayout().rows.at(board->gridLayout().roomRows.first());
  // The point is 60 below the row's top. Bars end at 57 and blocks at 59, so the cell is free
  // there whatever stays the demo room has. Its x is the middle of the first column, two days ago.
  const QPointF cell(0 * 70 + 35, first.top + 60);
  ASSERT_EQ(grid::hitTest(board->gridLayout(), cell).kind, grid::Hit::Kind::freeCell);
  clickBody(cell);
  const QString roomId = board->data().rooms.at(first.room).id;
  ASSERT_TRUE(at(grid::createPath(roomId, today.addDays(-2))));
  back();
  // This point is in viewport coordinates, so the height of the date header is added and the
  // scrolled distance taken off. The key presses above may have scrolled the board.
  const QPoint roomCell(60, int(grid::kDateHeaderHeight + first.top + 30 - board->verticalScrollBar()->value()));
  QTest::mousePress(board->viewport(), Qt::LeftButton, {}, roomCell);
  // One millisecond short of the limit nothing may open, and the single millisecond added below
  // must then be enough.
  manual->advance(std::chrono::milliseconds(RoomGridBoard::kLongPressMs - 1));
  settle();
  EXPECT_EQ(router->location(), "/bookings");
  manual->advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(at(QStringLiteral("/rooms/detail/") + roomId));
  back();
  // The button was held down while the room opened, so it is released before the next clicks.
  QTest::mouseRelease(board->viewport(), Qt::LeftButton, {}, roomCell);

  // "Month": 30 columns from the same day; the chevron then moves by 30; "Today" brings today back third.
  QTest::mouseClick(view->lengthSegment(30), Qt::LeftButton);
  EXPECT_EQ(view->days(), 30);
  // 30 columns of 70.
  EXPECT_EQ(board->gridLayout().width(), 2100);
  EXPECT_EQ(view->startDate(), today.addDays(-2));
  QTest::mouseClick(view->nextButton(), Qt::LeftButton);
  EXPECT_EQ(view->startDate(), today.addDays(28));
  QTest::mouseClick(view->previousButton(), Qt::LeftButton);
  QTest::mouseClick(view->previousButton(), Qt::LeftButton);
  // One step forward led to day 28, and two steps of 30 back lead to day -32.
  EXPECT_EQ(view->startDate(), today.addDays(-32));
  QTest::mouseClick(view->todayButton(), Qt::LeftButton);
  EXPECT_EQ(view->startDate(), today.addDays(-2));
  // "Today" moves the window but keeps its chosen length.
  EXPECT_EQ(view->days(), 30);
  // The grid may be asked for after the click has returned, so the last request is polled. The end
  // is exclusive: 30 days from two days ago is midnight of day 28.
  ASSERT_TRUE(testui::waitUntil([&] {
    const auto all = backend.requestsTo("GET", "/api/v1/bookings/room-grid");
    return !all.empty() &&
           all.back().param("dateTo") == grid::windowStart(today.addDays(28)).toUTC().toString(Qt::ISODateWithMs);
  }));
  board->verticalScrollBar()->setValue(board->verticalScrollBar()->maximum());
  shot(QStringLiteral("room_grid_month_light"));
  root->resize(500, 900);
  shot(QStringLiteral("room_grid_month_narrow_light"));

  // The theme is chosen when the page is opened, so the dark shots need a new one.
  ASSERT_NE(openGrid(QSize(500, 900), true), nullptr);
  ASSERT_TRUE(shows("content"));
  shot(QStringLiteral("room_grid_filled_narrow_dark"));
  root->resize(1440, 900);
  shot(QStringLiteral("room_grid_filled_dark"));
}

// The ring while the first reply is held, the failure with "Retry", a hotel
// without rooms, and F5 back to the board.
TEST_F(RoomGridScreenTest, LoadingFailedEmptyAndBack) {
  // The held reply is set up before the screen opens, since opening the grid sends the first
  // request.
  auto gate = ReplyGate::make();
  backend.on("GET", "/api/v1/bookings/room-grid", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::message(500, QStringLiteral("Grid offline"));
    r.gate = gate;
    return r;
  });
  BookingRoomGridView* view = openGrid(QSize(1440, 900));
  ASSERT_NE(view, nullptr);
  // One held reply proves that the request has arrived and cannot be answered yet, so the loading
  // state stays put for the check and the shot.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_EQ(view->shownBody(), "loading");
  shot(QStringLiteral("room_grid_loading_light"));
  gate->open();
  ASSERT_TRUE(shows("error"));
  EXPECT_EQ(view->states()->errorLabel()->text(), "Failed to load grid: Grid offline");
  shot(QStringLiteral("room_grid_error_light"));

  // The new reply must be in place before "Retry" is clicked, because the click sends the request.
  backend.onJson("GET", "/api/v1/bookings/room-grid", 200,
                 QJsonObject{{"data", QJsonObject{{"rooms", QJsonArray{}}, {"bookings", QJsonArray{}}}}});
  QTest::mouseClick(view->states()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(shows("empty"));
  EXPECT_TRUE(testui::showsLabel(view, QStringLiteral("No Rooms Configured")));
  EXPECT_TRUE(testui::showsLabel(view, QStringLiteral("Add rooms in the Rooms manager first.")));
  shot(QStringLiteral("room_grid_empty_light"));

  // Puts the demo replies back over the empty one set above.
  installRoomRoutes(backend, demo);
  // Counted before the key press, so that any growth comes from the reload.
  const size_t lists = backend.requestsTo("GET", "/api/v1/bookings").size();
  // The board is not shown in this state, so F5 has to work from the widget that shows the
  // message.
  view->states()->setFocus();
  QTest::keyClick(view->states(), Qt::Key_F5);
  ASSERT_TRUE(shows("content"));
  // The screen's own list is loaded again with it.
  EXPECT_TRUE(testui::waitUntil([&] { return backend.requestsTo("GET", "/api/v1/bookings").size() > lists; }));

  // Narrow and dark: the ring, the failure and the empty hotel.
  auto held = ReplyGate::make();
  backend.on("GET", "/api/v1/bookings/room-grid", [held](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::message(500, QStringLiteral("Grid offline"));
    r.gate = held;
    return r;
  });
  view = openGrid(QSize(500, 900), true);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return held->held() == 1; }));
  shot(QStringLiteral("room_grid_loading_narrow_dark"));
  held->open();
  ASSERT_TRUE(shows("error"));
  shot(QStringLiteral("room_grid_error_narrow_dark"));
  // This reply has no "bookings" at all and still reads as an empty hotel, not as a failure.
  backend.onJson("GET", "/api/v1/bookings/room-grid", 200, QJsonObject{{"data", QJsonObject{{"rooms", QJsonArray{}}}}});
  QTest::mouseClick(view->states()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(shows("empty"));
  shot(QStringLiteral("room_grid_empty_narrow_dark"));
}

// Without "hotel_view_rooms" the screen offers no "Room Grid".
TEST_F(RoomGridScreenTest, OfferedOnlyWithTheRightToSeeRooms) {
  // Replaces the session of the fixture before the page is opened. The role stays owner, so only
  // the withheld right can hide the segment.
  session = testscope::signedIn(
      testscope::demoUser(QStringLiteral("business_owner"), QJsonObject{{"hotel_view_rooms", false}}));
  open(QStringLiteral("/bookings"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  // Lets pending work finish first, so that a segment shown late would still be caught by the
  // check below.
  settle();
  EXPECT_FALSE(screen()->viewToggle()->segment(BookingViewMode::roomGrid)->isVisible());
  // Shows that the toggle itself is on screen, so the hidden segment is not just part of a hidden
  // toggle.
  EXPECT_TRUE(screen()->viewToggle()->segment(BookingViewMode::dayTimeline)->isVisible());
}

}  // namespace
