// The calendar pieces: the month model's weeks and cursor, the painted month
// grid (keys, marks from a delegate, the table assistive technology reads) and
// the day timeline (blocks side by side, the now-line, scrolling to a time).

#include "core/theme/app_theme.h"
#include "core/widgets/calendar/day_timeline.h"
#include "core/widgets/calendar/month_grid.h"
#include "core/widgets/calendar/month_model.h"
#include "support/widget_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The leading cells and the number of weeks both follow from the weekday the month starts on.
// February 2024 starts on a Thursday, so with Monday first there are 3 leading cells, and 3 + 29 =
// 32 cells need 5 rows of seven. June 2025 starts on a Sunday: 6 + 30 = 36 cells need a sixth row.
TEST(MonthModel, WeeksOfAMonthFromATable) {
  struct Case {
    QDate month;
    Qt::DayOfWeek start;
    int leading;
    int days;
    int weeks;
    QDate firstCell;
  };
  const Case cases[] = {
      {QDate(2024, 2, 1), Qt::Monday, 3, 29, 5, QDate(2024, 1, 29)},  // a Thursday, leap year
      {QDate(2024, 2, 1), Qt::Sunday, 4, 29, 5, QDate(2024, 1, 28)},
      {QDate(2025, 6, 1), Qt::Monday, 6, 30, 6, QDate(2025, 5, 26)},  // a Sunday: six empty cells
      {QDate(2025, 6, 1), Qt::Sunday, 0, 30, 5, QDate(2025, 6, 1)},
      {QDate(2025, 9, 1), Qt::Monday, 0, 30, 5, QDate(2025, 9, 1)},  // a Monday: none
      {QDate(2026, 2, 1), Qt::Sunday, 0, 28, 4, QDate(2026, 2, 1)},  // four whole weeks
      {QDate(2025, 2, 1), Qt::Saturday, 0, 28, 4, QDate(2025, 2, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month.toString(Qt::ISODate).toStdString() + " from " + std::to_string(int(c.start)));
    MonthModel model;
    model.setFirstWeekday(c.start);
    // Nine days after the 1st is the 10th, yet month() has to come back as the 1st: setMonth
    // normalises the day it is given.
    model.setMonth(c.month.addDays(9));  // any day of the month
    EXPECT_EQ(model.month(), c.month);
    EXPECT_EQ(model.weekdays().first(), c.start);
    EXPECT_EQ(model.leadingDays(), c.leading);
    EXPECT_EQ(model.daysInMonth(), c.days);
    EXPECT_EQ(model.weekCount(), c.weeks);
    // dateAt reaches outside the month: cell 0 is 1 February 2024 minus 3 days, 29 January. cellOf
    // is its inverse, and the last day sits at leading + days - 1, here cell 31.
    EXPECT_EQ(model.dateAt(0), c.firstCell);
    EXPECT_EQ(model.cellOf(c.month), c.leading);
    EXPECT_EQ(model.dateAt(c.leading + c.days - 1), c.month.addDays(c.days - 1));
  }
  MonthModel sunday;
  sunday.setFirstWeekday(Qt::Sunday);
  EXPECT_EQ(sunday.weekdays(), (QList<Qt::DayOfWeek>{Qt::Sunday, Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday,
                                                     Qt::Friday, Qt::Saturday}));
  EXPECT_EQ(MonthModel::dayName(QDate(2025, 7, 1)), "1 July 2025");
}

// The bounds hold by whole months, not by days: with 10 February 2024 as the upper bound the
// cursor may still stand on 25 February, but a step into March is refused. A refused step returns
// false and leaves cursor and month as they were.
TEST(MonthModel, TheCursorCrossesMonthEndsWithinTheBounds) {
  MonthModel model;
  model.setBounds(QDate(2023, 12, 15), QDate(2024, 2, 10));
  model.setMonth(QDate(2024, 1, 1));
  EXPECT_EQ(model.cursor(), QDate(2024, 1, 1)) << "no selection: the first of the month";
  struct Step {
    int days;
    int months;
    QDate cursor;
    bool moved;
  };
  model.setCursor(QDate(2024, 1, 31));
  // Each step starts where the one before it ended, so the order of the list matters. From 25
  // February, 7 days on would be 3 March and is refused. Two months back is 25 December 2023, from
  // where 25 days back (30 November) and one month back both fall before the first month.
  for (const Step& s :
       {Step{1, 0, QDate(2024, 2, 1), true}, Step{-7, 0, QDate(2024, 1, 25), true},
        Step{0, 1, QDate(2024, 2, 25), true}, Step{7, 0, QDate(2024, 2, 25), false},  // past the last month
        Step{0, -2, QDate(2023, 12, 25), true}, Step{-25, 0, QDate(2023, 12, 25), false},
        Step{0, -1, QDate(2023, 12, 25), false}}) {
    const bool moved = s.months ? model.moveCursorMonths(s.months) : model.moveCursor(s.days);
    EXPECT_EQ(moved, s.moved) << s.days << " days, " << s.months << " months";
    EXPECT_EQ(model.cursor(), s.cursor);
    EXPECT_EQ(model.month(), QDate(s.cursor.year(), s.cursor.month(), 1));
  }
  // A month step from the 31st lands on the next month's last day.
  MonthModel leap;
  leap.setCursor(QDate(2024, 1, 31));
  leap.moveCursorMonths(1);
  EXPECT_EQ(leap.cursor(), QDate(2024, 2, 29));
}

// Counts the days it is asked to mark and draws a bar under each.
class CalendarBarMarks : public MonthGridDelegate {
 public:
  void paintMark(QPainter& p, const QRectF& cell, const MonthCell& state, const DayMark& mark, bool) const override {
    ++calls;
    days.append(state.date);
    p.fillRect(QRectF(cell.left() + 10, cell.bottom() - 5, cell.width() - 20, 3), mark.color);
  }
  mutable int calls = 0;
  mutable QList<QDate> days;
};

// Each key starts from the cursor the last one left: End goes from 1 to 29 February in the leap
// year, Right to 1 March, and Up a week back to 23 February.
TEST(MonthGrid, KeysWalkAndPickAcrossMonthEnds) {
  MonthModel model;
  model.setSelectionMode(MonthModel::Selection::range);
  model.setMonth(QDate(2024, 2, 1));
  MonthGrid grid(&model, false);
  grid.show();
  grid.setFocus(Qt::TabFocusReason);
  QSignalSpy picks(&grid, &MonthGrid::picked);
  QTest::keyClick(&grid, Qt::Key_End);
  EXPECT_EQ(model.cursor(), QDate(2024, 2, 29));
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_EQ(model.month(), QDate(2024, 3, 1)) << "the arrow crosses into March";
  EXPECT_EQ(model.cursor(), QDate(2024, 3, 1));
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(model.cursor(), QDate(2024, 2, 23));
  // Return and Space both pick the day under the cursor. In range mode the first pick sets the
  // start, 23 February; two weeks down, through 1 March, the second sets the end, 8 March.
  QTest::keyClick(&grid, Qt::Key_Return);
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Space);
  EXPECT_EQ(picks.count(), 2);
  EXPECT_EQ(model.rangeStart(), QDateTime(QDate(2024, 2, 23), QTime(0, 0)));
  EXPECT_EQ(model.rangeEnd(), QDateTime(QDate(2024, 3, 8), QTime(0, 0)));
  EXPECT_EQ(model.month(), QDate(2024, 3, 1));
  // A click picks the day under it; a click on the weekday names picks nothing.
  QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(QDate(2024, 3, 20)).center());
  // The range was complete after two picks, so a third one starts a new range instead of moving
  // the end.
  EXPECT_EQ(model.rangeStart(), QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
  QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(grid.width() - 3, 5));
  EXPECT_EQ(picks.count(), 3);
}

TEST(MonthGrid, MarksComeFromTheDelegateAndTheTableIsOnTheBus) {
  MonthModel model;
  model.setMonth(QDate(2024, 2, 1));
  model.setSelection(QDateTime(QDate(2024, 2, 14), QTime(9, 0)), QDateTime(QDate(2024, 2, 14), QTime(9, 0)));
  model.setMarks({{QDate(2024, 2, 5), DayMark{2, Qt::red, QStringLiteral("2 bookings")}},
                  {QDate(2024, 2, 14), DayMark{1, Qt::blue, QStringLiteral("1 booking")}},
                  {QDate(2024, 3, 2), DayMark{1, Qt::blue, QStringLiteral("1 booking")}}});
  MonthGrid grid(&model, false);
  CalendarBarMarks marks;
  grid.setDelegate(&marks);
  grid.show();
  // grab() paints the grid into a pixmap at once, so the delegate has been called by the time the
  // list is read. The list is compared whole, so a day painted twice would fail the test as well.
  grid.grab();
  // The days of February with a mark; 2 March is not drawn.
  std::sort(marks.days.begin(), marks.days.end());
  EXPECT_EQ(marks.days, (QList<QDate>{QDate(2024, 2, 5), QDate(2024, 2, 14)}));

  QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&grid);
  ASSERT_NE(a11y, nullptr);
  EXPECT_EQ(a11y->role(), QAccessible::Table);
  QAccessibleTableInterface* table = a11y->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 5);
  EXPECT_EQ(table->columnCount(), 7);
  EXPECT_EQ(table->columnDescription(0), "Monday");
  EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "") << "the cells before the 1st are empty";
  QAccessibleInterface* first = table->cellAt(0, 3);
  EXPECT_EQ(first->text(QAccessible::Name), "1 February 2024");
  EXPECT_EQ(first->role(), QAccessible::Cell);
  EXPECT_EQ(first->tableCellInterface()->rowIndex(), 0);
  // The cell index is leading + day - 1: 3 + 14 - 1 = 16, and 16 = 2 * 7 + 2, hence row 2, column
  // 2. The child index checked below is the same 16.
  QAccessibleInterface* valentine = table->cellAt(2, 2);
  EXPECT_EQ(valentine->text(QAccessible::Name), "14 February 2024");
  EXPECT_EQ(valentine->text(QAccessible::Description), "1 booking");
  EXPECT_EQ(table->selectedCellCount(), 1);
  // Compares pointers: asking twice for one cell must give the same interface object, not a new
  // one for each call.
  EXPECT_EQ(table->selectedCells().value(0), valentine);
  EXPECT_EQ(a11y->indexOfChild(valentine), 16);
  // Six weeks with the days around: January's last days lead.
  grid.setShowOutsideDays(true);
  // The table fetched before the setting changed is asked again, so its answers must follow the
  // grid's current state.
  EXPECT_EQ(table->rowCount(), 6);
  EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "29 January 2024");

  for (const bool dark : {false, true}) {
    QWidget page;
    AppTheme::apply(&page, dark ? AppTheme::darkTheme(&page) : AppTheme::lightTheme(&page));
    auto* row = new QHBoxLayout(&page);
    auto* plain = new MonthGrid(&model, dark, &page);
    auto* around = new MonthGrid(&model, dark, &page);
    around->setShowOutsideDays(true);
    row->addWidget(plain, 0, Qt::AlignTop);
    row->addWidget(around, 0, Qt::AlignTop);
    page.show();
    QApplication::processEvents();
    testui::saveScreenshot(&page, QStringLiteral("calendar_month_grid_") + (dark ? "dark" : "light"));
  }
}

QTime timelineAt(int h, int m) { return QTime(h, m); }

// Blocks linked by overlaps share one column count, and each takes the first column free at its
// start. In the chain, the 11:00 block begins just as the 10:00 one ends, so it goes back to
// column 0; all three report 2 columns although the first and third never meet.
TEST(DayTimeline, OverlappingBlocksStandSideBySide) {
  struct Case {
    const char* what;
    // A null end time stands for a block without an end, laid out as running to midnight.
    QList<std::pair<QTime, QTime>> spans;
    QList<std::pair<int, int>> placed;  // column of columns
  };
  const Case cases[] = {
      {"three that overlap",
       {{timelineAt(10, 0), timelineAt(11, 0)},
        {timelineAt(10, 30), timelineAt(11, 30)},
        {timelineAt(10, 45), timelineAt(12, 0)}},
       {{0, 3}, {1, 3}, {2, 3}}},
      {"a chain reuses a freed column",
       {{timelineAt(10, 0), timelineAt(11, 0)},
        {timelineAt(10, 30), timelineAt(11, 30)},
        {timelineAt(11, 0), timelineAt(12, 0)}},
       {{0, 2}, {1, 2}, {0, 2}}},
      {"end to end share the whole width",
       {{timelineAt(9, 0), timelineAt(10, 0)}, {timelineAt(10, 0), timelineAt(11, 0)}},
       {{0, 1}, {0, 1}}},
      {"given out of order",
       {{timelineAt(14, 0), timelineAt(15, 0)}, {timelineAt(13, 30), timelineAt(14, 30)}},
       {{1, 2}, {0, 2}}},
      {"no end runs to midnight",
       {{timelineAt(22, 0), QTime()}, {timelineAt(23, 0), timelineAt(23, 30)}},
       {{0, 2}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QList<TimelineBlock> blocks;
    for (const auto& [from, to] : c.spans) blocks.append(TimelineBlock{from, to, QStringLiteral("x"), {}});
    const QList<TimelinePlacement> placed = DayTimeline::layout(blocks);
    ASSERT_EQ(placed.size(), c.placed.size());
    for (qsizetype i = 0; i < placed.size(); ++i) {
      // Placements come back in the order of the input although columns go by start time: in the
      // out-of-order case the 14:00 block stays at index 0 but gets column 1, since the 13:30
      // block took column 0.
      EXPECT_EQ(placed[i].block, i);
      EXPECT_EQ(std::pair(placed[i].column, placed[i].columns), c.placed[i]) << i;
    }
  }
}

TEST(DayTimeline, TheBlocksTheNowLineAndTheKeys) {
  for (const bool dark : {false, true}) {
    QWidget page;
    page.resize(420, 480);
    AppTheme::apply(&page, dark ? AppTheme::darkTheme(&page) : AppTheme::lightTheme(&page));
    auto* timeline = new DayTimeline(dark, &page);
    timeline->setGeometry(0, 0, 420, 480);
    const QDate day(2025, 7, 1);
    QDateTime now(day, QTime(10, 40));
    // The clock captures now by reference, so assigning now later changes the time it gives. That
    // alone tells the timeline nothing, which is why refreshNow is called after it.
    timeline->setClock([&now] { return now; });
    timeline->setDay(day);
    timeline->setBlocks({TimelineBlock{timelineAt(10, 0), timelineAt(11, 0), QStringLiteral("Haircut - Nimal"), {}},
                         TimelineBlock{timelineAt(10, 30), timelineAt(11, 30), QStringLiteral("Colour - Priya"),
                                       QColor(0x10, 0xB9, 0x81)},
                         TimelineBlock{timelineAt(10, 45), timelineAt(12, 0), QStringLiteral("Beard trim - Kasun"),
                                       QColor(0xF5, 0x9E, 0x0B)},
                         TimelineBlock{timelineAt(13, 0), timelineAt(14, 0), QStringLiteral("Facial - Dilani"), {}}});
    page.show();
    timeline->scrollToTime(timelineAt(9, 0));
    QApplication::processEvents();
    // The time scrolled to does not sit on the top edge: 8 pixels and a quarter of an hour's
    // height stay visible above it.
    EXPECT_EQ(timeline->verticalScrollBar()->value(), timeline->yOf(timelineAt(9, 0)) - 8 - timeline->hourHeight() / 4);

    // The three overlapping blocks split the width in three, top to bottom by time.
    const QRect a = timeline->blockRect(0);
    const QRect b = timeline->blockRect(1);
    const QRect c = timeline->blockRect(2);
    // QRect::right() is the last pixel inside, so a strict less-than means that neighbours share
    // no pixel column.
    EXPECT_LT(a.right(), b.left());
    EXPECT_LT(b.right(), c.left());
    EXPECT_NEAR(a.width(), c.width(), 1);
    EXPECT_EQ(a.top(), timeline->yOf(timelineAt(10, 0)) + 1);
    // QRect::bottom() is the last pixel inside: a block filling up to the 12:00 line would end at
    // y - 1, and a one-pixel gap makes it y - 2.
    EXPECT_NEAR(c.bottom(), timeline->yOf(timelineAt(12, 0)) - 2, 1);
    EXPECT_GT(timeline->blockRect(3).width(), 2 * a.width()) << "alone, the whole width";

    EXPECT_EQ(timeline->nowY(), std::optional<int>(timeline->yOf(timelineAt(10, 40))));
    EXPECT_EQ(timeline->accessibleName(), "Timeline of 1 July 2025");
    EXPECT_TRUE(timeline->accessibleDescription().startsWith("10:00\u201311:00 Haircut - Nimal; "));
    testui::saveScreenshot(&page, QStringLiteral("calendar_day_timeline_") + (dark ? "dark" : "light"));

    // The clock moves on: the line follows; another day has none.
    now = QDateTime(day, QTime(11, 15));
    timeline->refreshNow();
    EXPECT_EQ(timeline->nowY(), std::optional<int>(timeline->yOf(timelineAt(11, 15))));
    timeline->setDay(day.addDays(1));
    EXPECT_FALSE(timeline->nowY().has_value());
    timeline->setDay(day);

    QSignalSpy opened(timeline, &DayTimeline::blockActivated);
    timeline->setFocus(Qt::TabFocusReason);
    QTest::keyClick(timeline, Qt::Key_Down);
    QTest::keyClick(timeline, Qt::Key_Down);
    // The blocks outlast the changes of day, with no second setBlocks. No block had been chosen
    // yet, so the first Down lands on index 0 and the second on 1.
    EXPECT_EQ(timeline->currentBlock(), 1);
    QTest::keyClick(timeline, Qt::Key_Return);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 1);
    // blockRect is in the coordinates of the scrolled canvas, so the click goes there and not to
    // the timeline. One click both makes the block current and activates it.
    QTest::mouseClick(timeline->canvas(), Qt::LeftButton, {}, timeline->blockRect(3).center());
    EXPECT_EQ(opened.count(), 2);
    EXPECT_EQ(timeline->currentBlock(), 3);
  }
}

}  // namespace
