// The analytics rules as tables: the period keys and their windows, the
// profit-and-loss figures' texts, scale, labels and links, and the stock
// predicates of a valuation row.

#include "features/analytics/data/models/location_valuation_model.h"
#include "features/analytics/domain/analytics_periods.h"
#include "features/analytics/domain/pl_figures.h"

#include <gtest/gtest.h>

namespace {

using AnalyticsPeriods::DateWindow;
using PLFigures::Tone;

// Today is passed in as an argument, so the expected windows do not depend on the day or the time
// zone the test runs in.
TEST(AnalyticsPeriodsTest, WindowsFromASriLankaDate) {
  const QDate wednesday(2025, 3, 12);
  struct Case {
    const char* key;
    QDate today;
    const char* from;
    const char* to;
  };
  // Weeks run from Monday to Sunday, and week, month and year windows reach past today to their
  // own end. The window of 7_days counts today, 6 to 12 March, while last_30 goes back 30 full
  // days, so 10 February to 12 March spans 31 dates. February 2024 checks a leap year and January
  // the step back into the year before. A key without a window, a custom one without dates and an
  // unknown one give two empty strings.
  const Case cases[] = {
      {"today", wednesday, "2025-03-12", "2025-03-12"},
      {"yesterday", wednesday, "2025-03-11", "2025-03-11"},
      {"this_week", wednesday, "2025-03-10", "2025-03-16"},
      {"this_week", QDate(2025, 3, 10), "2025-03-10", "2025-03-16"},
      {"this_week", QDate(2025, 3, 16), "2025-03-10", "2025-03-16"},
      {"7_days", wednesday, "2025-03-06", "2025-03-12"},
      {"last_30", wednesday, "2025-02-10", "2025-03-12"},
      {"last_90", wednesday, "2024-12-12", "2025-03-12"},
      {"this_month", QDate(2024, 2, 10), "2024-02-01", "2024-02-29"},
      {"last_month", QDate(2024, 3, 15), "2024-02-01", "2024-02-29"},
      {"last_month", QDate(2025, 1, 10), "2024-12-01", "2024-12-31"},
      {"this_year", wednesday, "2025-01-01", "2025-12-31"},
      {"all", wednesday, "", ""},
      {"custom", wednesday, "", ""},
      {"fortnight", wednesday, "", ""},
  };
  for (const Case& c : cases) {
    // Names the key and the date on failure; the key alone would not do, since this_week appears
    // three times.
    SCOPED_TRACE(std::string(c.key) + " " + c.today.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(AnalyticsPeriods::windowOf(QString::fromLatin1(c.key), c.today),
              (DateWindow{QString::fromLatin1(c.from), QString::fromLatin1(c.to)}));
  }
  // With a picked range the custom key returns that range, whatever today is.
  EXPECT_EQ(AnalyticsPeriods::windowOf("custom", wednesday, std::make_pair(QDate(2025, 3, 5), QDate(2025, 3, 12))),
            (DateWindow{"2025-03-05", "2025-03-12"}));
}

TEST(AnalyticsPeriodsTest, ServerValuesAndLabels) {
  // The two lists are paired by position, so a new key has to go into both at the same index.
  const QStringList keys{"today",      "yesterday", "this_week", "7_days", "last_30", "this_month",
                         "last_month", "last_90",   "this_year", "all",    "custom"};
  const QStringList server{"today",     "yesterday", "thisWeek", "7d",  "30d",   "thisMonth",
                           "lastMonth", "90d",       "thisYear", "all", "custom"};
  for (int i = 0; i < keys.size(); ++i) {
    // Checking both directions shows that the mapping loses nothing for these eleven keys.
    EXPECT_EQ(AnalyticsPeriods::serverPeriod(keys[i]), server[i]);
    EXPECT_EQ(AnalyticsPeriods::keyOfServerPeriod(server[i]), keys[i]);
  }
  // An unknown key falls back to thisMonth, but the way back has no fallback: "this_month" is a
  // key and not a server value, so it gives nullopt.
  EXPECT_EQ(AnalyticsPeriods::serverPeriod("week"), "thisMonth");
  EXPECT_EQ(AnalyticsPeriods::keyOfServerPeriod("this_month"), std::nullopt);
  EXPECT_EQ(AnalyticsPeriods::sheetLabel("7_days"), "Last 7 Days");
  EXPECT_EQ(AnalyticsPeriods::keys().size(), 11);
  EXPECT_EQ(QString::fromLatin1(AnalyticsPeriods::keys().first().key), "all");
  // The bar has one key fewer than the full list and its own order: "all" is first in the full
  // list and last in the bar.
  ASSERT_EQ(AnalyticsPeriods::barKeys().size(), 10);
  EXPECT_EQ(QString::fromLatin1(AnalyticsPeriods::barKeys().at(3).barLabel), "7 Days");
  EXPECT_EQ(QString::fromLatin1(AnalyticsPeriods::barKeys().last().key), "all");
}

// Changes are taken against the size of the month before: a recovery from a
// loss reads as a rise.
TEST(PLFiguresTest, PercentChangeAndItsTexts) {
  // A null badge marks a series that has no change to compare, and the loop skips the badge check
  // for it.
  struct Case {
    QList<double> series;
    std::optional<double> change;
    const char* keyFigure;
    const char* badge;
  };
  // The last value is compared with the one before it, divided by that value's size: -100 to 50 is
  // 150 / 100, a rise of 150 percent. From 0 the change is 100 or -100 by sign, and 0 to 0 is 0.
  // The key figure drops a trailing ".0" where the badge keeps one decimal, and at 0 it shows a
  // dash where the badge shows an up arrow.
  const Case cases[] = {
      {{800, 1000}, 25, "\u2191 25%", "\u2191 25.0%"},   {{800, 1100}, 37.5, "\u2191 37.5%", "\u2191 37.5%"},
      {{400, 300}, -25, "\u2193 25%", "\u2193 25.0%"},   {{0, 500}, 100, "\u2191 100%", "\u2191 100.0%"},
      {{0, -500}, -100, "\u2193 100%", "\u2193 100.0%"}, {{0, 0}, 0, "\u2014 0%", "\u2191 0.0%"},
      {{-100, 50}, 150, "\u2191 150%", "\u2191 150.0%"}, {{-100, -150}, -50, "\u2193 50%", "\u2193 50.0%"},
      {{300}, std::nullopt, "\u2014 0%", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<double> change = PLFigures::percentChange(c.series);
    EXPECT_EQ(change, c.change);
    EXPECT_EQ(PLFigures::keyFigureChange(change, false).text, QString::fromUtf8(c.keyFigure));
    // The badge takes a plain number, so the optional may be dereferenced just for the rows that
    // have a change.
    if (c.badge) {
      EXPECT_EQ(PLFigures::comparisonBadge(*change).text, QString::fromUtf8(c.badge));
    }
  }
  EXPECT_EQ(PLFigures::keyFigureChange(100, false).tone, Tone::good);
  // The second argument turns the judgement round, for figures where a rise is bad: 100 reads as
  // bad and -25 as good. No change is muted either way.
  EXPECT_EQ(PLFigures::keyFigureChange(100, true).tone, Tone::bad);
  EXPECT_EQ(PLFigures::keyFigureChange(-25, true).tone, Tone::good);
  EXPECT_EQ(PLFigures::keyFigureChange(0, true).tone, Tone::muted);
  EXPECT_EQ(PLFigures::comparisonBadge(150).tone, Tone::good);
  EXPECT_EQ(PLFigures::comparisonBadge(-50).tone, Tone::bad);
  EXPECT_EQ(PLFigures::comparisonLabel("this_week"), "vs last 7 days");
  EXPECT_EQ(PLFigures::comparisonLabel("custom"), "vs last period");
}

TEST(PLFiguresTest, TrendMonthAndTitles) {
  // Builds months that have nothing but revenue set; the other figures keep their defaults.
  const auto months = [](std::initializer_list<double> revenues) {
    QList<PLMonthlyTrendModel> out;
    for (double r : revenues) out.append(PLMonthlyTrendModel{.revenue = r});
    return out;
  };
  // An index of -1 means that no month is selected. The last month with figures is then used,
  // index 1 in the next case, or the last month when all are empty, index 5 here.
  EXPECT_EQ(PLFigures::trendMonth(-1, months({0, 0, 0, 0, 0, 0})), 5);
  EXPECT_EQ(PLFigures::trendMonth(-1, months({10, 5, 0, 0, 0, 0})), 1);
  QList<PLMonthlyTrendModel> outsourcedOnly = months({5, 0});
  // An outsourced cost alone does not make a month count as having figures, so the choice goes
  // back to month 0.
  outsourcedOnly[1].outsourceCost = 40;
  EXPECT_EQ(PLFigures::trendMonth(-1, outsourcedOnly), 0);
  // An index past the end is held to the last month, 2 of 0 to 2. An empty trend has no month to
  // give and returns -1.
  EXPECT_EQ(PLFigures::trendMonth(9, months({1, 2, 3})), 2);
  EXPECT_EQ(PLFigures::trendMonth(-1, {}), -1);

  // The standard title is replaced to suit the period, and "custom" gives the same title in mixed
  // case. Another title, such as "Weekly cash", is left as it came.
  EXPECT_EQ(PLFigures::trendTitle("6-MONTH FINANCIAL TREND", "7d"), "7-Day Financial Trend");
  EXPECT_EQ(PLFigures::trendTitle("6-MONTH FINANCIAL TREND", "week"), "This Week Financial Trend");
  EXPECT_EQ(PLFigures::trendTitle("6-MONTH FINANCIAL TREND", "custom"), "6-Month Financial Trend");
  EXPECT_EQ(PLFigures::trendTitle("Weekly cash", "7d"), "Weekly cash");
}

TEST(PLFiguresTest, ScaleLabelsColumnsAndBand) {
  // The labels stand at the top, two thirds, one third and zero: 2,500,000 gives 1,666,667 and
  // 833,333, shortened to 1.7M and 833.3K. Values below 1000 get no suffix, and the lowest label
  // has no currency sign.
  EXPECT_EQ(PLFigures::scaleLabels("Rs.", 2500000), (QStringList{"Rs. 2.5M", "Rs. 1.7M", "Rs. 833.3K", "0"}));
  EXPECT_EQ(PLFigures::scaleLabels("Rs.", 999), (QStringList{"Rs. 999", "Rs. 666", "Rs. 333", "0"}));
  EXPECT_EQ(PLFigures::scaleLabels("$", 0), (QStringList{"$ 0", "$ 0", "$ 0", "0"}));
  QList<PLMonthlyTrendModel> trend{{.revenue = 10, .receipts = 900}, {.expenses = 20, .outsourceCost = 70}};
  // The top is the largest revenue, expense or outsourced cost. Receipts are left out, otherwise
  // the 900 would set the scale.
  EXPECT_EQ(PLFigures::trendTop(trend), 70);

  const auto labelled = [](int count) {
    QList<int> out;
    for (int i = 0; i < count; ++i) {
      if (PLFigures::columnLabelled(i, count)) out << i;
    }
    return out;
  };
  // Up to six columns are all labelled. Seven take every second label and thirteen every third,
  // which keeps the labels apart.
  EXPECT_EQ(labelled(6), (QList<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(labelled(7), (QList<int>{0, 2, 4, 6}));
  EXPECT_EQ(labelled(13), (QList<int>{0, 3, 6, 9, 12}));
  // 600 is the last width with two columns; one pixel more gives four.
  EXPECT_EQ(PLFigures::keyFigureColumns(600), 2);
  EXPECT_EQ(PLFigures::keyFigureColumns(601), 4);

  // A card 1000 wide: the band is its right 450 pixels.
  EXPECT_EQ(PLFigures::bandMonth(549, 1000, 6), std::nullopt);
  // Six months leave five steps across the 450 pixels, 90 each, so month 0 sits on the left edge
  // at 550 and month 5 on the right edge at 1000. A point 45 pixels in is half a step.
  EXPECT_EQ(PLFigures::bandMonth(550, 1000, 6), 0);
  EXPECT_EQ(PLFigures::bandMonth(550 + 45, 1000, 6), 1);  // a half rounds up
  EXPECT_EQ(PLFigures::bandMonth(1000, 1000, 6), 5);
  // One month has no step to divide by, so any point in the band gives month 0. Without months
  // there is no answer at all.
  EXPECT_EQ(PLFigures::bandMonth(900, 1000, 1), 0);
  EXPECT_EQ(PLFigures::bandMonth(900, 1000, 0), std::nullopt);
}

TEST(PLFiguresTest, LinkDaysAndDetailAmounts) {
  // The day is taken at Sri Lanka's offset of 5:30: 18:30 UTC on 28 February is midnight on 1
  // March.
  EXPECT_EQ(PLFigures::linkDay(QStringLiteral("2025-02-28T18:30:00.000Z"), "x"), "2025-03-01");
  // This time already has the +05:30 offset, so its day stays as written. The same holds below for
  // a plain date and for a time without a zone.
  EXPECT_EQ(PLFigures::linkDay(QStringLiteral("2025-02-28T23:00:00+05:30"), "x"), "2025-02-28");
  EXPECT_EQ(PLFigures::linkDay(QStringLiteral("2025-02-28"), "x"), "2025-02-28");
  EXPECT_EQ(PLFigures::linkDay(QStringLiteral("2025-02-28T18:30:00"), "x"), "2025-02-28");
  // Text that is not a date gives the fallback in the second argument, and so does a missing
  // value.
  EXPECT_EQ(PLFigures::linkDay(QStringLiteral("soon"), "2025-01-01"), "2025-01-01");
  EXPECT_EQ(PLFigures::linkDay(std::nullopt, ""), "");
  EXPECT_EQ(PLFigures::fmt("Rs.", -300), "Rs. -300.00");
  EXPECT_EQ(PLFigures::fmt("Rs.", 1234.5), "Rs. 1,234.50");
  EXPECT_EQ(PLFigures::fmt("Rs.", 0), "Rs. 0.00");
}

TEST(LocationValuationItemTest, OutOfStockAndLowStock) {
  struct Case {
    double stock;
    double reorder;
    bool out;
    bool low;
  };
  // Low stock means above 0 and at or below the reorder point, so 5 of 5 is low and 6 is not. A
  // reorder point of 0 makes no positive stock low. At 0 or below the item is out of stock and not
  // low as well, so the two states exclude each other here.
  const Case cases[] = {{0, 5, true, false},  {3, 5, false, true},  {5, 5, false, true},
                        {6, 5, false, false}, {3, 0, false, false}, {-2, 0, true, false}};
  for (const Case& c : cases) {
    const LocationValuationItemModel item{.stockLevel = c.stock, .reorderPoint = c.reorder};
    EXPECT_EQ(item.isOutOfStock(), c.out) << c.stock << " " << c.reorder;
    EXPECT_EQ(item.isLowStock(), c.low) << c.stock << " " << c.reorder;
  }
}

}  // namespace
