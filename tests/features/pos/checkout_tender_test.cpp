/*
 * Checks the money side of taking cash: regrouping an amount while it is typed, reading it back as
 * a number, splitting change into notes and rounding to cents. The formatter is given the value
 * before an edit and the value the edit proposes, and returns the one to show. The tests call
 * static or free functions with literal values, so they need no widget and no set-up.
 */
#include "features/pos/presentation/widgets/checkout_screen/currency_input_formatter.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_change_breakdown_card.h"

#include "core/utils/currency_utils.h"

#include <gtest/gtest.h>

namespace {

// The proposed value is the raw result of the keystroke, before commas are moved. Carets are
// character offsets that count the commas too.
struct EditCase {
  const char* name;
  CurrencyEditValue previous;
  CurrencyEditValue proposed;
  CurrencyEditValue expected;
};

// A refused edit gives back the previous text and caret. Otherwise the caret stays behind the same
// number of digits: in "1,2934" at 4 it follows three digits, and in "12,934" that is again offset
// 4. Dropped leading zeros pull it back, so "007" at 3 becomes "7" at 1. A proposed caret of 0
// lets the text through unchanged.
TEST(CurrencyInputFormatterTest, RegroupsRefusesAndKeepsTheCaretByDigit) {
  const EditCase cases[] = {
      {"typed at the end", {"123,456", 7}, {"123,4567", 8}, {"1,234,567", 9}},
      {"a letter", {"1,234", 5}, {"1,234a", 6}, {"1,234", 5}},
      {"a second point", {"12.3", 4}, {"12.3.", 5}, {"12.3", 4}},
      {"a sign", {"12", 2}, {"-12", 1}, {"12", 2}},
      {"three decimals", {"12.34", 5}, {"12.345", 6}, {"12.34", 5}},
      {"a digit inside", {"1,234", 5}, {"1,2934", 4}, {"12,934", 4}},
      {"a digit after the first", {"1,234", 5}, {"15,234", 2}, {"15,234", 2}},
      {"pasted", {"", 0}, {"1,000.5", 7}, {"1,000.5", 7}},
      {"a point after digits", {"1,234", 5}, {"1,234.", 6}, {"1,234.", 6}},
      {"a bare point", {"", 0}, {".5", 2}, {".5", 2}},
      {"leading zeros", {"00", 2}, {"007", 3}, {"7", 1}},
      {"all zeros", {"0", 1}, {"00", 2}, {"0", 1}},
      {"emptied", {"5", 1}, {"", 0}, {"", 0}},
      {"caret at the start passes", {"1,234", 5}, {"x1,234", 0}, {"x1,234", 0}},
      {"deleting a comma's digit", {"1,234", 5}, {"1,23", 4}, {"123", 3}},
  };
  for (const EditCase& c : cases) {
    const CurrencyEditValue got = CurrencyInputFormatter::formatEditUpdate(c.previous, c.proposed);
    EXPECT_EQ(got.text, c.expected.text) << c.name;
    EXPECT_EQ(got.caret, c.expected.caret) << c.name;
  }
  EXPECT_DOUBLE_EQ(CurrencyInputFormatter::parseAmount("1,000.5"), 1000.5);
  // Commas are dropped wherever they stand, which matters because the number pad can leave text
  // such as "1,2345".
  EXPECT_DOUBLE_EQ(CurrencyInputFormatter::parseAmount("1,2345"), 12345);
  EXPECT_DOUBLE_EQ(CurrencyInputFormatter::parseAmount(""), 0);
  EXPECT_DOUBLE_EQ(CurrencyInputFormatter::parseAmount("0."), 0);
  // Unreadable text gives 0 just as empty text does, so a caller cannot tell them apart by the
  // result.
  EXPECT_DOUBLE_EQ(CurrencyInputFormatter::parseAmount("abc"), 0);
}

TEST(CurrencyInputFormatterTest, ALongWholePartIsGroupedNotLost) {
  // These 21 digits exceed a 64-bit integer and the precision of a double, so grouping has to work
  // on the text itself.
  const auto got = CurrencyInputFormatter::formatEditUpdate({"", 0}, {"123456789012345678901", 21});
  EXPECT_EQ(got.text, "123,456,789,012,345,678,901");
}

// Change is first rounded to a whole amount, so 12.5 is split as 13 and 12.49 as 12. The notes are
// listed in ascending order but used from the largest: 3760 leaves 1760, 760, 260, 60, 10 and then
// 0. Zero or negative change gives an empty list.
TEST(ChangeBreakdownTest, GreedyFromTheLargestNoteWithoutTwoHundred) {
  const QList<int> notes{1, 2, 5, 10, 20, 50, 100, 500, 1000, 2000, 5000};
  using Pairs = QList<QPair<int, int>>;
  const struct {
    double change;
    Pairs expected;
  } cases[] = {
      {3760, Pairs{{2000, 1}, {1000, 1}, {500, 1}, {100, 2}, {50, 1}, {10, 1}}},
      {250, Pairs{{100, 2}, {50, 1}}},
      {0.4, Pairs{}},
      {0.5, Pairs{{1, 1}}},
      {12.5, Pairs{{10, 1}, {2, 1}, {1, 1}}},
      {12.49, Pairs{{10, 1}, {2, 1}}},
      {0, Pairs{}},
      {-20, Pairs{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PosChangeBreakdownCard::calculateBreakdown(c.change, notes), c.expected) << c.change;
  }
}

TEST(MoneyRoundingTest, CentsAsShown) {
  const double total = 3 * 33.35;
  EXPECT_GT(total, 100.05);
  EXPECT_DOUBLE_EQ(CurrencyUtils::roundToCents(total), 100.05);
  // The comparison a cash sale depends on: the exact tender covers the rounded total although the
  // raw product is larger.
  EXPECT_GE(100.05, CurrencyUtils::roundToCents(total));
  EXPECT_DOUBLE_EQ(CurrencyUtils::roundToCents(0.125), 0.13);
  EXPECT_DOUBLE_EQ(CurrencyUtils::roundToCents(-2.5), -2.5);
}

}  // namespace
