/*
 * Checks the two widgets of a cash count: the card that classes a variance as balanced, over or
 * short, and the entry form that turns note counts into a total. The entry tests work through real
 * key presses and clicks, then read the labels and the reports passed to the change callback. A
 * shared fixture builds the form empty and collects those reports in order, so a test can check
 * both what was reported and how often.
 */
#include "features/cash_drawer/presentation/widgets/denomination_entry_widget.h"
#include "features/cash_drawer/presentation/widgets/variance_indicator_widget.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "support/widget_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The texts expected for one variance: the card's title and the signed amount on its chip.
struct VarianceCase {
  double variance;
  const char* title;
  const char* chip;
};

TEST(VarianceIndicator, ClassesTheVarianceAtOneCentEitherWay) {
  // Class and text are worked out separately. 0.009 is under one cent and so balanced, yet its
  // chip rounds to "+Rs. 0.01"; -0.004 keeps its minus although it rounds to zero.
  const VarianceCase cases[] = {
      {0, "Balanced Till", "+Rs. 0.00"},
      {0.004, "Balanced Till", "+Rs. 0.00"},
      {-0.004, "Balanced Till", "-Rs. 0.00"},
      {0.009, "Balanced Till", "+Rs. 0.01"},
      {-0.009, "Balanced Till", "-Rs. 0.01"},
      {0.01, "Cash Overage Detected", "+Rs. 0.01"},
      {-0.01, "Cash Shortage Detected", "-Rs. 0.01"},
      {-250, "Cash Shortage Detected", "-Rs. 250.00"},
      {1500.5, "Cash Overage Detected", "+Rs. 1,500.50"},
  };
  // One card takes all the cases in turn, so each also checks that nothing is left over from the
  // previous class.
  VarianceIndicatorWidget card(0, QStringLiteral("Rs."), false);
  for (const VarianceCase& c : cases) {
    card.setVariance(c.variance);
    EXPECT_EQ(card.titleLabel()->text(), QString::fromUtf8(c.title)) << c.variance;
    EXPECT_EQ(card.chipLabel()->text(), QString::fromUtf8(c.chip)) << c.variance;
  }
  card.setVariance(-250);
  EXPECT_EQ(card.descriptionLabel()->text(),
            QStringLiteral("Physical count is lower than expected till cash. A discrepancy note is mandatory."));
  EXPECT_EQ(VarianceIndicatorWidget::color(VarianceType::shortage), Tokens::light().danger);
}

// Holds a shown window with an empty form in it, and records each report the form makes. The form
// is a child of the window and is deleted with it.
class DenominationEntryTest : public ::testing::Test {
 protected:
  DenominationEntryTest() {
    root.resize(460, 520);
    auto* layout = new QVBoxLayout(&root);
    entry = new DenominationEntryWidget(
        {}, [this](const DenominationCounts& counts) { reports.append(counts); }, QStringLiteral("Rs."),
        DenominationEntryWidget::standardNotes(), false, &root);
    layout->addWidget(entry);
    root.show();
  }
  // Replaces a field's text as a user would. Sending an empty text presses no key, so clearing
  // needs its own Backspace on the selection.
  void type(int note, const QString& text) {
    QLineEdit* field = entry->countField(note);
    field->setFocus();
    field->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(field, Qt::Key_Backspace);
    } else {
      QTest::keyClicks(field, text);
    }
  }
  QString total() const { return entry->totalLabel()->text(); }

  QWidget root;
  DenominationEntryWidget* entry = nullptr;
  QList<DenominationCounts> reports;
};

TEST_F(DenominationEntryTest, StartsEmptyAndReportsOnlyAfterAChange) {
  EXPECT_EQ(total(), QStringLiteral("Rs. 0.00"));
  EXPECT_TRUE(reports.isEmpty());
  for (const int note : DenominationEntryWidget::standardNotes())
    EXPECT_TRUE(entry->countField(note)->text().isEmpty());

  QTest::mouseClick(entry->plusButton(500), Qt::LeftButton);
  EXPECT_EQ(entry->countField(500)->text(), QStringLiteral("1"));
  QTest::mouseClick(entry->minusButton(500), Qt::LeftButton);
  // Stepping down from 1 empties the field instead of writing 0.
  EXPECT_TRUE(entry->countField(500)->text().isEmpty());
  QTest::mouseClick(entry->minusButton(500), Qt::LeftButton);
  EXPECT_TRUE(entry->countField(500)->text().isEmpty());
  // Three clicks make three reports: even the last one, which had nothing left to take away, is
  // reported.
  ASSERT_EQ(reports.size(), 3);
  EXPECT_EQ(reports.at(0), (DenominationCounts{{QStringLiteral("500"), 1}}));
  EXPECT_TRUE(reports.at(2).isEmpty());
}

// One hand-worked count: 5000x2, 1000x3, 500x1, 100x4, 50x1, 20x2, 10x7 = 14,060.00.
TEST_F(DenominationEntryTest, AHandWorkedCountGivesItsTotalAndCountsInNoteOrder) {
  // Typed out of order on purpose, so that the expected order, from the highest note down, cannot
  // come from the typing.
  const QList<QPair<int, QString>> counts{{10, "7"}, {5000, "2"}, {100, "4"}, {1000, "3"},
                                          {20, "2"}, {500, "1"},  {50, "1"}};
  for (const auto& [note, count] : counts) type(note, count);
  EXPECT_EQ(total(), QStringLiteral("Rs. 14,060.00"));
  EXPECT_EQ(entry->rowAmountLabel(5000)->text(), QStringLiteral("Rs. 10,000.00"));
  EXPECT_EQ(entry->rowAmountLabel(10)->text(), QStringLiteral("Rs. 70.00"));
  const DenominationCounts want{{"5000", 2}, {"1000", 3}, {"500", 1}, {"100", 4}, {"50", 1}, {"20", 2}, {"10", 7}};
  EXPECT_EQ(reports.last(), want);
  // The total is worked out in whole cents: 14,060.00 is 1,406,000.
  EXPECT_EQ(DenominationEntryWidget::totalCentsOf(want), 1406000);

  // Cleared with the keyboard: left out of the report.
  type(10, QString());
  EXPECT_EQ(reports.last().size(), 6);
  // 14,060 less the 70 from the seven tens.
  EXPECT_EQ(total(), QStringLiteral("Rs. 13,990.00"));
  testui::saveScreenshot(&root, QStringLiteral("denomination_entry_counted"));
}

TEST_F(DenominationEntryTest, TypedCountsGoToNineDigitsAndTheSteppersStopAt99999) {
  type(10, QStringLiteral("150000"));
  EXPECT_EQ(total(), QStringLiteral("Rs. 1,500,000.00"));
  QTest::mouseClick(entry->plusButton(10), Qt::LeftButton);
  // Plus does not add to a count above the steppers' limit but brings it down to the limit: 150000
  // becomes 99999, worth 999,990.00.
  EXPECT_EQ(entry->countField(10)->text(), QStringLiteral("99999"));
  EXPECT_EQ(total(), QStringLiteral("Rs. 999,990.00"));
  QTest::mouseClick(entry->plusButton(10), Qt::LeftButton);
  EXPECT_EQ(entry->countField(10)->text(), QStringLiteral("99999"));

  type(5000, QStringLiteral("12345678901"));
  // The eleven digits typed are cut after the ninth.
  EXPECT_EQ(entry->countField(5000)->text(), QStringLiteral("123456789"));
  type(100, QStringLiteral("-3.5x"));
  // The field takes digits only. The minus, the point and the letter are dropped one by one, which
  // leaves 35.
  EXPECT_EQ(entry->countField(100)->text(), QStringLiteral("35"));
}

// The given counts fill the fields and the total at once, 3 x 1000 + 50, with no callback set.
TEST(DenominationEntry, StartsFromGivenCounts) {
  DenominationEntryWidget entry({{QStringLiteral("1000"), 3}, {QStringLiteral("50"), 1}}, {}, QStringLiteral("Rs."),
                                DenominationEntryWidget::standardNotes(), false);
  EXPECT_EQ(entry.countField(1000)->text(), QStringLiteral("3"));
  EXPECT_EQ(entry.countField(50)->text(), QStringLiteral("1"));
  EXPECT_EQ(entry.totalLabel()->text(), QStringLiteral("Rs. 3,050.00"));
}

}  // namespace
