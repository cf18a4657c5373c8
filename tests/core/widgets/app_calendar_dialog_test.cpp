/*
 * Drives a calendar dialog and a date range chip through clicks, key presses and direct calls,
 * then compares dates, titles, focus and colours with fixed values. The first tests build the
 * dialog alone with a given clock, so the month it opens on doesn't depend on the day of the run.
 * The fixture tests open it through pick() on an overlay host instead: a coroutine waits for the
 * dialog to close and stores the result in a shared record, which the test polls. The chip tests
 * cover which part of the chip answers a click and how its colours fade.
 */
#include "core/widgets/app_calendar_dialog.h"

#include "core/theme/app_theme.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/calendar/month_grid.h"
#include "core/widgets/calendar/month_model.h"
#include "core/widgets/overlay_host.h"
#include "support/animation_speed.h"
#include "support/widget_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The default limits span seven calendar years, and the year picker test counts on that for its
// number of tiles and their order.
const QDate kFirst(2020, 1, 1);
const QDate kLast(2026, 12, 31);

// Tapped days come back from the dialog as midnights, so expected values are built the same way
// and can be compared for equality.
QDateTime midnight(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// Builds a dialog without a host and without showing it. The clock is passed in as 18 June 2025,
// so with no initial range June 2025 is the month shown, and the day numbers in the tests refer to
// it.
std::unique_ptr<AppCalendarDialog> dialog(std::optional<DateTimeRange> initial, bool isRange, QDate first = kFirst,
                                          QDate last = kLast, QDateTime now = midnight(2025, 6, 18)) {
  return std::make_unique<AppCalendarDialog>(initial, first, last, isRange, false, now);
}

// The day of the month shown, as the grid draws it.
QDate shownDay(const AppCalendarDialog& d, int day) {
  return QDate(d.currentMonth().year(), d.currentMonth().month(), day);
}

// Clicks the middle of a day's cell in the month now shown, so the same number means another date
// after the month changes. A failed ASSERT returns from this helper only: the test is marked
// failed, but its remaining lines still run.
void tap(AppCalendarDialog& d, int day) {
  const QRect cell = d.grid()->cellRect(shownDay(d, day));
  ASSERT_FALSE(cell.isEmpty()) << day;
  QTest::mouseClick(d.grid(), Qt::LeftButton, {}, cell.center());
}

// The name assistive technology reads for the grid's cell of that day.
QString cellName(const AppCalendarDialog& d, int day) {
  // The model numbers the cells through rows of seven, so the quotient is the row and the
  // remainder the column: index 35 is row 5, column 0. A missing interface or cell gives an empty
  // name, which then fails the caller's comparison instead of crashing.
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(d.grid());
  const int cell = d.monthModel()->cellOf(shownDay(d, day));
  QAccessibleInterface* c = table ? table->tableInterface()->cellAt(cell / 7, cell % 7) : nullptr;
  return c ? c->text(QAccessible::Name) : QString();
}

// A first tap makes a one-day range, and a later second tap moves its end. A tap before the start,
// or one made when the ends already differ, starts a new one-day range. So 10 then 5 gives 5 to 5
// rather than 5 to 10, and 5, 10, 20 gives 20 to 20.
TEST(AppCalendarDialog, RangeTapsNeverSwapTheEnds) {
  auto d = dialog(std::nullopt, true);
  EXPECT_EQ(d->currentMonth(), QDate(2025, 6, 1)) << "no initial range: the clock's month";
  struct Case {
    std::vector<int> taps;
    int start;
    int end;
  };
  for (const Case& c :
       std::vector<Case>{{{10, 5}, 5, 5}, {{5, 10}, 5, 10}, {{5, 10, 20}, 20, 20}, {{7}, 7, 7}, {{12, 12}, 12, 12}}) {
    // Each case needs a fresh dialog, because a selection left by the case before would change
    // what its first tap means.
    d = dialog(std::nullopt, true);
    for (int day : c.taps) tap(*d, day);
    SCOPED_TRACE(testing::Message() << "taps ending on " << c.taps.back());
    EXPECT_EQ(d->rangeStart(), midnight(2025, 6, c.start));
    EXPECT_EQ(d->rangeEnd(), midnight(2025, 6, c.end));
  }

  // An initial range with two different ends: the first tap starts a new one.
  d = dialog(DateTimeRange{midnight(2025, 3, 3), midnight(2025, 3, 9)}, true);
  // The dialog opened on the month of its initial range, so this is 15 March and not a day in the
  // clock's June.
  tap(*d, 15);
  EXPECT_EQ(d->rangeStart(), midnight(2025, 3, 15));
  EXPECT_EQ(d->rangeEnd(), midnight(2025, 3, 15));

  // An initial one-day range later than midnight: a tap on that day counts as
  // before it and starts over at midnight.
  const QDateTime afternoon(QDate(2025, 3, 9), QTime(15, 30));
  d = dialog(DateTimeRange{afternoon, afternoon}, true);
  tap(*d, 9);
  // The start has to lose its 15:30 as well. A rule that compared dates alone could take the tap
  // as a second one and leave the start where it was.
  EXPECT_EQ(d->rangeStart(), midnight(2025, 3, 9));
  EXPECT_EQ(d->rangeEnd(), midnight(2025, 3, 9));

  // Between-days: strictly inside, compared as dates.
  d = dialog(std::nullopt, true);
  tap(*d, 5);
  tap(*d, 10);
  EXPECT_FALSE(d->isInRange(midnight(2025, 6, 5)));
  EXPECT_TRUE(d->isInRange(QDateTime(QDate(2025, 6, 6), QTime(23, 0))));
  EXPECT_TRUE(d->isInRange(midnight(2025, 6, 9)));
  EXPECT_FALSE(d->isInRange(midnight(2025, 6, 10)));
}

// The blank cells before day 1 equal the number of days from Monday to its weekday. 1 June 2025 is
// a Sunday, so six cells stay empty; 1 September 2025 is a Monday, so none do.
TEST(AppCalendarDialog, TheGridStartsOnMonday) {
  struct Case {
    QDate month;
    int empty;
    int days;
  };
  for (const Case& c : {Case{QDate(2025, 6, 1), 6, 30},     // a Sunday
                        Case{QDate(2025, 9, 1), 0, 30},     // a Monday
                        Case{QDate(2024, 2, 1), 3, 29},     // a Thursday, leap year
                        Case{QDate(2025, 2, 1), 5, 28}}) {  // a Saturday
    // The one-day initial range serves only to open the dialog on the wanted month.
    auto d = dialog(DateTimeRange{QDateTime(c.month, QTime(0, 0)), QDateTime(c.month, QTime(0, 0))}, false);
    SCOPED_TRACE(c.month.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(d->leadingEmptyCells(), c.empty);
    EXPECT_EQ(d->monthModel()->daysInMonth(), c.days);
    // A cell for each day and none after the last one.
    EXPECT_FALSE(d->grid()->cellRect(shownDay(*d, c.days)).isEmpty());
    EXPECT_TRUE(d->grid()->cellRect(shownDay(*d, c.days).addDays(1)).isEmpty());
    // The blank cells in front of day 1 don't stand for the previous month's days: its last day
    // has no rectangle, so it can't be clicked either.
    EXPECT_TRUE(d->grid()->cellRect(shownDay(*d, 1).addDays(-1)).isEmpty());
    EXPECT_EQ(cellName(*d, c.days),
              QStringLiteral("%1 %2").arg(c.days).arg(c.month.toString(QStringLiteral("MMMM yyyy"))));
  }
}

// The limits work by month, not by day. The first date is 15 January, yet January as a whole can
// be shown, and 20 March likewise lets March be shown. A step past either month leaves the current
// one in place.
TEST(AppCalendarDialog, ArrowsStopAtTheMonthsOfTheFirstAndLastDates) {
  auto d = dialog(DateTimeRange{midnight(2020, 2, 10), midnight(2020, 2, 10)}, false, QDate(2020, 1, 15),
                  QDate(2020, 3, 20));
  EXPECT_EQ(d->titleText(), QStringLiteral("February 2020"));
  QTest::mouseClick(d->previousButton(), Qt::LeftButton);
  EXPECT_EQ(d->currentMonth(), QDate(2020, 1, 1));
  d->previousMonth();
  EXPECT_EQ(d->currentMonth(), QDate(2020, 1, 1));
  d->nextMonth();
  d->nextMonth();
  EXPECT_EQ(d->currentMonth(), QDate(2020, 3, 1));
  d->nextMonth();
  EXPECT_EQ(d->currentMonth(), QDate(2020, 3, 1));

  // Month steps roll over the year.
  auto wide = dialog(DateTimeRange{midnight(2024, 12, 3), midnight(2024, 12, 3)}, false);
  wide->nextMonth();
  EXPECT_EQ(wide->titleText(), QStringLiteral("January 2025"));
  wide->previousMonth();
  wide->previousMonth();
  EXPECT_EQ(wide->currentMonth(), QDate(2024, 11, 1));
}

// The title opens the year list, choosing a year leads on to the months, and choosing a month
// returns to the day grid. The arrows are hidden while the year list is open and are back once the
// grid is.
TEST(AppCalendarDialog, TheTitleLeadsThroughTheYearAndMonthPickers) {
  auto d = dialog(DateTimeRange{midnight(2025, 6, 10), midnight(2025, 6, 10)}, false);
  d->resize(360, 480);
  // isVisible() is false for every child of a window that isn't shown. Without this call the
  // checks for hidden arrows would pass for the wrong reason, and the later check for a visible
  // one would fail.
  d->show();
  QTest::mouseClick(d->titleButton(), Qt::LeftButton);
  EXPECT_TRUE(d->showYearPicker());
  EXPECT_FALSE(d->previousButton()->isVisible());
  EXPECT_FALSE(d->nextButton()->isVisible());
  // Both end years count, so 2020 to 2026 makes 2026 - 2020 + 1 = 7 tiles. They run from the
  // newest down: index i holds 2026 - i, which makes index 4 the year 2022.
  ASSERT_EQ(d->yearTiles().size(), 7);
  EXPECT_EQ(d->yearTiles().first()->text(), QStringLiteral("2026"));
  EXPECT_EQ(d->yearTiles().last()->text(), QStringLiteral("2020"));

  QTest::mouseClick(d->yearTiles()[4], Qt::LeftButton);  // 2022
  EXPECT_FALSE(d->showYearPicker());
  EXPECT_TRUE(d->showMonthPicker());
  EXPECT_EQ(d->titleText(), QStringLiteral("2022"));
  ASSERT_EQ(d->monthTiles().size(), 12);
  // The tiles count from 0 while selectMonth() counts from 1: September is tile 8 here, and
  // selectMonth(2) below means February.
  EXPECT_EQ(d->monthTiles()[8]->text(), QStringLiteral("September"));
  QTest::mouseClick(d->monthTiles()[8], Qt::LeftButton);
  EXPECT_FALSE(d->showMonthPicker());
  EXPECT_EQ(d->currentMonth(), QDate(2022, 9, 1));
  EXPECT_EQ(d->titleText(), QStringLiteral("September 2022"));
  EXPECT_TRUE(d->previousButton()->isVisible());

  // The title closes an open picker without changing the month.
  d->toggleYearPicker();
  d->toggleYearPicker();
  EXPECT_FALSE(d->showYearPicker());
  EXPECT_EQ(d->currentMonth(), QDate(2022, 9, 1));

  // First and last date in one year: one tile. A month before the first date's
  // month can be chosen; from there only the next arrow moves.
  auto narrow = dialog(std::nullopt, false, QDate(2025, 5, 1), QDate(2025, 8, 31), midnight(2025, 6, 18));
  narrow->toggleYearPicker();
  ASSERT_EQ(narrow->yearTiles().size(), 1);
  narrow->selectYear(2025);
  narrow->selectMonth(2);
  EXPECT_EQ(narrow->currentMonth(), QDate(2025, 2, 1));
  narrow->previousMonth();
  EXPECT_EQ(narrow->currentMonth(), QDate(2025, 2, 1));
  narrow->nextMonth();
  EXPECT_EQ(narrow->currentMonth(), QDate(2025, 3, 1));
}

// The list has to open at the row of the selected year, even when that lies far below the newest
// one.
TEST(AppCalendarDialog, TheYearListScrollsToTheSelectedYear) {
  auto d =
      dialog(DateTimeRange{midnight(1950, 4, 1), midnight(1950, 4, 1)}, false, QDate(1900, 1, 1), QDate(2026, 6, 1));
  d->resize(360, 480);
  d->show();
  d->toggleYearPicker();
  // Handles pending events before the offset is read, so that layout or scrolling still in the
  // queue is taken into account.
  QApplication::processEvents();
  // 2026 down to 1950 is position 76: row 19, 48 pixels a row.
  EXPECT_EQ(d->yearScrollOffset(), 19 * AppCalendarDialog::kYearRowStep);
}

// The dialog on the overlay host, awaited as a caller does.
class CalendarOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::make_unique<QWidget>();
    root->resize(700, 720);
    AppTheme::apply(root.get(), AppTheme::lightTheme(root.get()));
    // The host is a child of root, which deletes it, so the plain pointer in the fixture is valid
    // only as long as root is.
    host = new OverlayHost(root.get());
    root->show();
  }

  // A closed dialog may rightly give no range, so an empty range alone can't tell "cancelled" from
  // "still open". The separate flag does.
  struct Outcome {
    bool done = false;
    std::optional<DateTimeRange> range;
  };
  // Runs up to the co_await at once, so the dialog is already on the host when the call returns.
  // The rest runs after the dialog closes, when the caller's arguments may be gone; this is why
  // they are taken by value and the record is shared. The flag is set last, so whoever sees it
  // also sees the range.
  static QCoro::Task<> open(QWidget* context, std::optional<DateTimeRange> initial, bool isRange,
                            std::shared_ptr<Outcome> out) {
    out->range = co_await AppCalendarDialog::pick(context, initial, kFirst, kLast, isRange);
    out->done = true;
  }
  // The cast is unchecked, so call this only while the calendar is the topmost content of the
  // host.
  AppCalendarDialog* shown() const { return static_cast<AppCalendarDialog*>(host->topContent()); }

  std::unique_ptr<QWidget> root;
  OverlayHost* host = nullptr;
};

// Only Save hands back a selection. One tap in range mode is already a full one-day range. In
// single mode an untouched initial value keeps its 12:45, while a tapped day comes back as
// midnight.
TEST_F(CalendarOnHost, SaveGivesTheSelectionAndEverythingElseNone) {
  const QDateTime noon(QDate(2025, 6, 10), QTime(12, 45));
  struct Case {
    const char* what;
    std::optional<DateTimeRange> initial;
    bool isRange;
    int tap;  // 0: none
    const char* close;
    std::optional<DateTimeRange> expected;
  };
  const std::vector<Case> cases = {
      {"no selection, Save", std::nullopt, true, 0, "Save", std::nullopt},
      {"Cancel after a tap", std::nullopt, true, 12, "Cancel", std::nullopt},
      {"click outside", std::nullopt, false, 12, "outside", std::nullopt},
      {"range, one tap", std::nullopt, true, 12, "Save", DateTimeRange{midnight(2025, 6, 12), midnight(2025, 6, 12)}},
      {"single, tap", DateTimeRange{noon, noon}, false, 3, "Save",
       DateTimeRange{midnight(2025, 6, 3), midnight(2025, 6, 3)}},
      {"single, untouched", DateTimeRange{noon, noon}, false, 0, "Save", DateTimeRange{noon, noon}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto out = std::make_shared<Outcome>();
    open(root.get(), c.initial, c.isRange, out);
    // Holds right after open() because the coroutine has run as far as its wait. It also shows
    // that the previous case left no dialog behind.
    ASSERT_EQ(host->count(), 1);
    if (!c.initial) {
      // Without an initial range the month is the clock's: go to June 2025.
      shown()->selectYear(2025);
      shown()->selectMonth(6);
    }
    if (c.tap) tap(*shown(), c.tap);
    const QString how = QString::fromLatin1(c.close);
    if (how == QLatin1String("Save")) {
      QTest::mouseClick(shown()->saveButton(), Qt::LeftButton);
    } else if (how == QLatin1String("Cancel")) {
      QTest::mouseClick(shown()->cancelButton(), Qt::LeftButton);
    } else {
      // The click goes to the widget around the panel, close to its corner, so that it lands
      // beside the panel and not on it.
      QTest::mouseClick(host->topPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(4, 4));
    }
    // Without this wait the range would still be empty, and the cases that expect none would pass
    // before the dialog had answered.
    ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
    EXPECT_EQ(out->range, c.expected);
  }
}

TEST_F(CalendarOnHost, TheKeyboardGoesThroughTheDialogInReadingOrder) {
  root->activateWindow();
  auto out = std::make_shared<Outcome>();
  open(root.get(), DateTimeRange{midnight(2025, 6, 5), midnight(2025, 6, 5)}, false, out);
  AppCalendarDialog* d = shown();
  // Sends the key to whichever widget has the focus and returns the one that has it afterwards, so
  // each call goes one step on from the last.
  const auto tab = [&](Qt::Key key = Qt::Key_Tab) {
    QTest::keyClick(root->focusWidget(), key);
    return root->focusWidget();
  };
  ASSERT_EQ(root->focusWidget(), d->previousButton());
  EXPECT_EQ(tab(), d->titleButton());
  EXPECT_EQ(tab(), d->nextButton());
  // The days are one stop: the arrows walk them, from the selected day.
  EXPECT_EQ(tab(), d->grid());
  // The cursor is the keyboard's day and is separate from the selection: arrows move it, and only
  // Space or Return picks the day it is on.
  EXPECT_EQ(d->monthModel()->cursor(), QDate(2025, 6, 5));
  QTest::keyClick(d->grid(), Qt::Key_Right);
  EXPECT_EQ(d->monthModel()->cursor(), QDate(2025, 6, 6));
  // A new month's grid keeps the order.
  QTest::mouseClick(d->nextButton(), Qt::LeftButton);
  QApplication::processEvents();
  // Puts the focus back on a known widget, so the next Tab starts from there whatever the click
  // did to it.
  d->nextButton()->setFocus();
  EXPECT_EQ(tab(), d->grid());
  EXPECT_EQ(cellName(*d, 1), QStringLiteral("1 July 2025"));
  EXPECT_EQ(tab(), d->cancelButton());
  EXPECT_EQ(tab(), d->saveButton());
  EXPECT_EQ(tab(), d->previousButton()) << "round inside the dialog";
  // Space on the keyboard's day picks it, like a tap.
  d->grid()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(d->grid(), Qt::Key_End);
  QTest::keyClick(d->grid(), Qt::Key_Up);
  // End goes to the last day of the month, 31 July, and Up goes back one week to the 24th.
  EXPECT_EQ(d->monthModel()->cursor(), QDate(2025, 7, 24));
  QTest::keyClick(d->grid(), Qt::Key_Space);
  EXPECT_EQ(d->rangeStart(), midnight(2025, 7, 24));
  // The arrows cross into the next month and back, and the title follows.
  QTest::keyClick(d->grid(), Qt::Key_End);
  QTest::keyClick(d->grid(), Qt::Key_Right);
  EXPECT_EQ(d->monthModel()->cursor(), QDate(2025, 8, 1));
  EXPECT_EQ(d->titleText(), QStringLiteral("August 2025"));
  QTest::keyClick(d->grid(), Qt::Key_Left);
  EXPECT_EQ(d->titleText(), QStringLiteral("July 2025"));
  // One step left of 1 August is 31 July, and Return picks it just as Space does.
  QTest::keyClick(d->grid(), Qt::Key_Return);
  EXPECT_EQ(d->rangeStart(), midnight(2025, 7, 31));
  // Ends the wait inside open() while the host still exists, so no coroutine is left pending when
  // the fixture is torn down.
  OverlayHost::dismiss(d);
  ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
}

TEST_F(CalendarOnHost, Screenshots) {
  for (const bool dark : {false, true}) {
    QWidget page;
    page.resize(700, 720);
    AppTheme::apply(&page, dark ? AppTheme::darkTheme(&page) : AppTheme::lightTheme(&page));
    auto* pageHost = new OverlayHost(&page);
    page.show();
    auto out = std::make_shared<Outcome>();
    open(&page, DateTimeRange{midnight(2025, 6, 5), midnight(2025, 6, 5)}, true, out);
    auto* d = static_cast<AppCalendarDialog*>(pageHost->topContent());
    ASSERT_NE(d, nullptr);
    // The initial range is a single day at midnight, so this tap extends it and the picture shows
    // 5 to 12 June.
    tap(*d, 12);
    QApplication::processEvents();
    EXPECT_LE(pageHost->topPanel()->width(), AppCalendarDialog::kMaxWidth);
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    testui::saveScreenshot(&page, QStringLiteral("calendar_dialog_range_") + theme);
    d->toggleYearPicker();
    QTest::qWait(30);
    testui::saveScreenshot(&page, QStringLiteral("calendar_dialog_years_") + theme);
    d->selectYear(2024);
    QApplication::processEvents();
    // Choosing a year leads on to the month tiles, so this third picture shows those and not the
    // day grid.
    testui::saveScreenshot(&page, QStringLiteral("calendar_dialog_months_") + theme);
    OverlayHost::dismiss(d);
    ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
  }
}

// The cross needs both an active chip and a clear action; with either missing, clearButton() is
// null. Both chips share the two counters, so a click that reached the wrong action would show up
// in them.
TEST(AppDateRangeChip, TheCrossClearsAndTheRestOpensThePicker) {
  for (const bool dark : {false, true}) {
    int taps = 0;
    int clears = 0;
    QWidget bar;
    bar.resize(420, 56);
    AppTheme::apply(&bar, dark ? AppTheme::darkTheme(&bar) : AppTheme::lightTheme(&bar));
    auto* active = new AppDateRangeChip(
        QStringLiteral("05 – 12 Jun 2025"), true, dark, [&] { ++taps; }, [&] { ++clears; }, &bar);
    // The bar has no layout, so the chips are placed and sized by hand before they can be clicked.
    active->move(12, 10);
    active->resize(active->sizeHint());
    auto* idle = new AppDateRangeChip(
        QStringLiteral("Date Range"), false, dark, [&] { ++taps; }, [&] { ++clears; }, &bar);
    idle->move(active->geometry().right() + 12, 10);
    idle->resize(idle->sizeHint());
    bar.show();
    QApplication::processEvents();
    testui::saveScreenshot(&bar,
                           dark ? QStringLiteral("date_range_chip_dark") : QStringLiteral("date_range_chip_light"));

    ASSERT_NE(active->clearButton(), nullptr);
    EXPECT_EQ(idle->clearButton(), nullptr) << "inactive: no cross";
    QTest::mouseClick(active->clearButton(), Qt::LeftButton);
    EXPECT_EQ(clears, 1);
    // A click on the cross must not also count as a click on the chip around it, or clearing would
    // open the picker as well.
    EXPECT_EQ(taps, 0);
    // Aims near the left end of the chip, to hit its body and not the cross.
    QTest::mouseClick(active, Qt::LeftButton, {}, QPoint(20, active->height() / 2));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(ChipColors::of(false, dark).fill, dark ? QColor(0x1E, 0x29, 0x3B) : QColor(0xF5, 0xF5, 0xF5));
  }
  // Active without a clear action: no cross.
  AppDateRangeChip noClear(QStringLiteral("Jun 2025"), true, false, [] {});
  EXPECT_EQ(noClear.clearButton(), nullptr);
}

// Changing the state must start a fade from the colours now shown. The speed guard has to live as
// long as the chip is watched, since the fade needs real time to pass through its middle colours.
TEST(AppDateRangeChip, ActivatingFadesTheColours) {
  const testui::RealSpeedAnimations realTime;  // the fade is watched on its way
  AppDateRangeChip chip(QStringLiteral("Date Range"), false, false, [] {});
  chip.show();
  const ChipColors idle = ChipColors::of(false, false);
  const ChipColors active = ChipColors::of(true, false);
  EXPECT_EQ(chip.shownColors().fill, idle.fill);
  chip.setActive(true);
  EXPECT_EQ(chip.shownColors().content, idle.content) << "not there at once";
  // Sampled often enough to see a colour between the two on the way (a loaded
  // machine may stretch a single wait past the whole fade).
  bool between = false;
  QElapsedTimer clock;
  clock.start();
  // rgba() compares eight bits per channel, so finer rounding differences in the blended colour
  // don't keep the loop going. The time limit ends it if the fade never arrives, and the checks
  // after it then fail.
  while (chip.shownColors().content.rgba() != active.content.rgba() &&
         clock.elapsed() < 20 * AppDateRangeChip::kFadeMs) {
    QTest::qWait(5);
    const QColor shown = chip.shownColors().content;
    between = between || (shown != idle.content && shown != active.content);
  }
  EXPECT_TRUE(between) << "the colours fade rather than jump";
  EXPECT_EQ(chip.shownColors().content.rgba(), active.content.rgba());
}

}  // namespace
