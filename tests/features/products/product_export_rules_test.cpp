// The catalogue export's rules: the filters in force and the button's label,
// the date range kept ordered in whole days, where the picker opens, the filters
// the request carries and the file name.

#include "features/products/presentation/utils/product_export_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Rules = ProductExportChoices;

// Each row changes a fresh set of choices, and the label is built from the count just returned
// rather than the expected one, so the counting and the wording are checked together. The row's
// first text is printed to name the one that failed.
TEST(ProductExportRules, FiltersInForceAndTheButtonLabel) {
  struct Case {
    const char* what;
    std::function<void(Rules&)> set;
    int count;
    const char* label;
  };
  const Case cases[] = {
      {"nothing", [](Rules&) {}, 0, "Export All Products to Excel"},
      {"blank search", [](Rules& c) { c.search = QStringLiteral("   "); }, 0, "Export All Products to Excel"},
      {"search", [](Rules& c) { c.search = QStringLiteral(" tea "); }, 1, "Export Matching Products (1 filter)"},
      {"inactive only", [](Rules& c) { c.isActive = false; }, 1, "Export Matching Products (1 filter)"},
      {"from day only", [](Rules& c) { c.fromDay = QDate(2025, 3, 15); }, 1, "Export Matching Products (1 filter)"},
      {"both days count once",
       [](Rules& c) {
         // The two days make a single filter however many of them are set, so this row expects 1
         // and not 2.
         c.fromDay = QDate(2025, 3, 1);
         c.toDay = QDate(2025, 3, 15);
       },
       1, "Export Matching Products (1 filter)"},
      {"two",
       [](Rules& c) {
         c.stockStatus = QStringLiteral("low_stock");
         c.hasDiscount = true;
       },
       2, "Export Matching Products (2 filters)"},
      {"all nine",
       [](Rules& c) {
         c.search = QStringLiteral("x");
         c.type = QStringLiteral("service");
         c.category = QStringLiteral("k1");
         c.stockStatus = QStringLiteral("in_stock");
         c.trackingMethod = QStringLiteral("NONE");
         c.isActive = true;
         // A flag counts when it holds a value, even false. Counting only true flags would give 7
         // for this row.
         c.isWeighted = false;
         c.hasDiscount = false;
         // One end of the range is enough for the date filter: the eight choices above and this
         // day make 9.
         c.toDay = QDate(2025, 1, 1);
       },
       9, "Export Matching Products (9 filters)"},
  };
  for (const Case& c : cases) {
    Rules choices;
    c.set(choices);
    const int count = ProductExportRules::activeFiltersCount(choices);
    EXPECT_EQ(count, c.count) << c.what;
    EXPECT_EQ(ProductExportRules::exportButtonLabel(count), c.label) << c.what;
  }
}

TEST(ProductExportRules, TheRangeStaysOrderedAndThePickerNeverOpensAfterToday) {
  Rules c;
  ProductExportRules::chooseToDay(c, QDate(2025, 3, 10));
  ProductExportRules::chooseFromDay(c, QDate(2025, 3, 15));
  EXPECT_EQ(c.fromDay, QDate(2025, 3, 15));
  EXPECT_EQ(c.toDay, QDate(2025, 3, 15));  // moved up: the range covers the whole 15th

  Rules d;
  ProductExportRules::chooseFromDay(d, QDate(2025, 3, 15));
  // The same rule from the other side: the day chosen last wins and pulls the other one along, so
  // the from day comes down from the 15th to the 10th.
  ProductExportRules::chooseToDay(d, QDate(2025, 3, 10));
  EXPECT_EQ(d.fromDay, QDate(2025, 3, 10));
  EXPECT_EQ(d.toDay, QDate(2025, 3, 10));

  const QDate today(2025, 6, 1);
  Rules e;
  // With neither day stored the picker has nothing to start from and falls back to today.
  EXPECT_EQ(ProductExportRules::pickerStartDay(e, true, today), today);
  e.fromDay = QDate(2025, 2, 2);
  EXPECT_EQ(ProductExportRules::pickerStartDay(e, false, today), QDate(2025, 2, 2));  // the to tile starts at from
  e.toDay = QDate(2025, 9, 9);
  EXPECT_EQ(ProductExportRules::pickerStartDay(e, false, today), today);  // a later stored day opens at today
  EXPECT_EQ(ProductExportRules::firstPickableDay(), QDate(2020, 1, 1));
  // The last day lies 365 days ahead, which from 1 June 2025 is 1 June 2026.
  EXPECT_EQ(ProductExportRules::lastPickableDay(today), QDate(2026, 6, 1));
}

TEST(ProductExportRules, TheRequestAndTheFileName) {
  Rules c;
  // A search of spaces only must leave the filter unset rather than send a blank one.
  c.search = QStringLiteral("  ");
  c.stockStatus = QStringLiteral("low_stock");
  c.fromDay = QDate(2025, 3, 15);
  c.toDay = QDate(2025, 3, 15);
  ProductExportFilters f = ProductExportRules::requestFilters(c);
  EXPECT_FALSE(f.search);
  EXPECT_FALSE(f.type);
  EXPECT_FALSE(f.isActive);
  EXPECT_EQ(f.stockStatus, "low_stock");
  // Choosing low stock fills two fields of the request, the status and this flag; another status
  // leaves the flag unset, as checked below.
  EXPECT_EQ(f.lowStock, true);
  // The shop's midnight and 23:59:59, whatever the machine's zone.
  EXPECT_EQ(f.createdFrom->toUTC(), QDateTime(QDate(2025, 3, 14), QTime(18, 30), Qt::UTC));
  // The shop's clock is 5:30 ahead of UTC, so 23:59:59 on the 15th is 18:29:59 UTC, and its
  // midnight falls on the evening before.
  EXPECT_EQ(f.createdTo->toUTC(), QDateTime(QDate(2025, 3, 15), QTime(18, 29, 59), Qt::UTC));

  c.stockStatus = QStringLiteral("in_stock");
  EXPECT_FALSE(ProductExportRules::requestFilters(c).lowStock);

  // Parts are padded to two digits and the seconds dropped: 9:07:41 gives 0907.
  EXPECT_EQ(ProductExportRules::fileName(QDateTime(QDate(2025, 3, 5), QTime(9, 7, 41))),
            "products_export_2025_03_05_0907.xlsx");
}

}  // namespace
