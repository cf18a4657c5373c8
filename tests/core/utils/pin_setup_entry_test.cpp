// The two-step PIN entry, driven key by key from a table of cases.

#include "core/utils/pin_setup_entry.h"

#include <gtest/gtest.h>

namespace {

// One key: a digit, 'b' backspace, '>' the delayed move to step 2, '=' the
// comparison the sheet runs (mismatch when the entries differ), '!' a save failure.
void run(PinSetupEntry& entry, const std::string& keys) {
  // A character outside the key set is skipped without a failure, so a typing slip in a case shows
  // up only through the state it leaves.
  for (char k : keys) {
    if (k >= '0' && k <= '9') {
      (void)entry.pressDigit(k - '0');
    } else if (k == 'b') {
      entry.backspace();
    } else if (k == '>') {
      entry.advance();
    } else if (k == '=') {
      // Equal entries leave the state as it is: "1234>1234=" ends in step 2 with both entries
      // still filled.
      if (!entry.matches()) entry.mismatch();
    } else if (k == '!') {
      entry.saveFailed(QStringLiteral("no keychain"));
    }
  }
}

// One row of the table: the keys to play and the whole state expected after the last of them. The
// name becomes part of the gtest name, so it has to be unique and made of letters, digits and
// underscores.
struct Case {
  const char* name;
  std::string keys;
  int step;
  QString first;
  QString confirmation;
  QString error;
  // Both counts outlive the start-over and the message: after "1234>1235=7" the error is gone but
  // each is still 1.
  int shakes;
  int mismatches;
};

class PinSetupEntryTable : public ::testing::TestWithParam<Case> {};

TEST_P(PinSetupEntryTable, EndsAsExpected) {
  const Case& c = GetParam();
  PinSetupEntry entry;
  run(entry, c.keys);
  EXPECT_EQ(entry.step(), c.step);
  EXPECT_EQ(entry.first(), c.first);
  EXPECT_EQ(entry.confirmation(), c.confirmation);
  EXPECT_EQ(entry.error(), c.error);
  EXPECT_EQ(entry.shakeCount(), c.shakes);
  EXPECT_EQ(entry.mismatchCount(), c.mismatches);
}

const QString kMismatch = QStringLiteral("PINs do not match, please start over");
// saveFailed() puts its own sentence in front of the reason it is given; '!' passes "no keychain".
const QString kFailed = QStringLiteral("The PIN could not be saved: no keychain");

// In "12349>" the 9 arrives while step 1 is full and is dropped, so step 2 opens with an empty
// confirmation. In "1234b>" three digits are left when the move comes, and advance() does nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, PinSetupEntryTable,
    ::testing::Values(Case{"backspace_on_empty_does_nothing", "b", 1, "", "", "", 0, 0},
                      Case{"fifth_digit_ignored_in_step_1", "12345", 1, "1234", "", "", 0, 0},
                      Case{"digits_before_the_delay_are_ignored", "12349>", 2, "1234", "", "", 0, 0},
                      Case{"fifth_digit_ignored_in_step_2", "1234>12345", 2, "1234", "1234", "", 0, 0},
                      Case{"same_pin_twice_matches", "1234>1234=", 2, "1234", "1234", "", 0, 0},
                      Case{"mismatch_starts_over", "1234>1235=", 1, "", "", kMismatch, 1, 1},
                      Case{"next_digit_clears_the_message", "1234>1235=7", 1, "7", "", "", 1, 1},
                      Case{"backspace_clears_the_message", "1234>1235=b", 1, "", "", "", 1, 1},
                      Case{"two_mismatches_count_twice", "1234>1235=1111>2222=", 1, "", "", kMismatch, 2, 2},
                      Case{"backspace_never_returns_to_step_1", "1234>bbbbb", 2, "1234", "", "", 0, 0},
                      Case{"backspace_in_step_1_before_the_move_cancels_it", "1234b>", 1, "123", "", "", 0, 0},
                      Case{"save_failure_keeps_step_2_and_says_why", "1234>1234=!", 2, "1234", "1234", kFailed, 0, 0},
                      Case{"retry_after_a_failed_save", "1234>1234=!b4", 2, "1234", "1234", "", 0, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Checks what pressDigit() returns, which the table's runner throws away. The fourth digit of step
// 1 asks for a later move, the fourth of step 2 for the comparison.
TEST(PinSetupEntry, TellsTheSheetWhatComesNext) {
  PinSetupEntry entry;
  EXPECT_EQ(entry.pressDigit(1), PinSetupEntry::Next::nothing);
  run(entry, "23");
  EXPECT_EQ(entry.pressDigit(4), PinSetupEntry::Next::advanceLater);
  // The ignored fifth digit must not return advanceLater again, or the caller would be told to
  // plan a second move.
  EXPECT_EQ(entry.pressDigit(5), PinSetupEntry::Next::nothing);
  entry.advance();
  run(entry, "123");
  // current() follows the step: after advance() it gives the confirmation, not the first entry.
  EXPECT_EQ(entry.current(), QStringLiteral("123"));
  EXPECT_EQ(entry.pressDigit(4), PinSetupEntry::Next::compare);
  EXPECT_TRUE(entry.matches());
  EXPECT_EQ(PinSetupEntry::kStepDelayMs, 250);
}

}  // namespace
