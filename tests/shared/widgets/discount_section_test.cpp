// The discount card on its own: amounts, badges and previews from the values and
// the price, and the check of both values whichever tab is on screen.

#include "shared/widgets/discount_section.h"

#include "core/widgets/custom_text_field.h"
#include "support/widget_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(DiscountMathTest, AmountsBadgesAndChecks) {
  EXPECT_DOUBLE_EQ(DiscountMath::amount(QStringLiteral("percentage"), 1000, 10), 100);
  // A discount never exceeds the price: 150 % of 1000 stops at 1000, and a fixed 150 on a price of
  // 100 stops at 100. A price of 0 leaves nothing to take off.
  EXPECT_DOUBLE_EQ(DiscountMath::amount(QStringLiteral("percentage"), 1000, 150), 1000);
  EXPECT_DOUBLE_EQ(DiscountMath::amount(QStringLiteral("fixed"), 100, 150), 100);
  EXPECT_DOUBLE_EQ(DiscountMath::amount(QStringLiteral("fixed"), 0, 50), 0);
  EXPECT_EQ(DiscountMath::badge(QStringLiteral("percentage"), 12.5, QStringLiteral("LKR")), "-12.5%");
  // Whole percentages drop the decimals: 12.5 keeps its digit, 12 shows none.
  EXPECT_EQ(DiscountMath::badge(QStringLiteral("percentage"), 12, QStringLiteral("LKR")), "-12%");
  // Text that isn't a number counts as 0 here; reporting it is left to the error check below.
  EXPECT_EQ(DiscountMath::valueOf(QStringLiteral("abc")), 0);
  struct Case {
    const char* text;
    const char* type;
    // Null means the text is accepted. Empty text passes, and 150 is too much only as a
    // percentage: the check gets no price, so it can't limit a fixed amount.
    const char* error;
  };
  for (const Case& c : {Case{"", "percentage", nullptr}, Case{"abc", "fixed", "Please enter a valid number"},
                        Case{"-5", "fixed", "Discount cannot be negative"},
                        Case{"150", "percentage", "Percentage cannot exceed 100%"}, Case{"150", "fixed", nullptr}}) {
    SCOPED_TRACE(c.text);
    const std::optional<QString> error = DiscountMath::error(QString::fromUtf8(c.text), QString::fromUtf8(c.type));
    EXPECT_EQ(error.value_or(QString()), QString::fromUtf8(c.error ? c.error : ""));
  }
}

TEST(DiscountSectionTest, ShowsTheNetPricesAndChecksTheTabNotOnScreen) {
  DiscountSectionOptions options;
  options.priceText = QStringLiteral("1000");
  // Declared before the section, so it outlives the callback that writes to it.
  DiscountValues reported;
  options.onChanged = [&](const DiscountValues& v) { reported = v; };
  DiscountSection section(options);
  section.resize(500, 600);
  section.show();
  EXPECT_FALSE(section.isExpanded());
  EXPECT_EQ(section.summary()->text(), "Configure cash & card payment discounts (Optional)");
  section.header()->click();
  ASSERT_TRUE(section.isExpanded());

  // Cash 10 % of 1000.
  section.typeChip(QStringLiteral("percentage"))->click();
  QTest::keyClicks(section.input()->lineEdit(), QStringLiteral("10"));
  EXPECT_EQ(reported.cashText, "10");
  EXPECT_EQ(reported.cashType, "percentage");
  EXPECT_EQ(section.badges()->text(), "Cash: -10%");
  // The pill shows one decimal and the badge none for the same 10 %. The amount is 1000 * 10 / 100
  // = 100, which leaves 900 for cash, while the card price stays at 1,000.00.
  EXPECT_EQ(section.pill()->text(), "-10.0% (-Rs. 100.00 OFF)");
  EXPECT_EQ(section.summary()->text(), QStringLiteral("Net: Cash Rs. 900.00  \u2022  Card Rs. 1,000.00"));
  testui::saveScreenshot(&section, QStringLiteral("discount_section_cash"));

  // A card percentage of 150 fails although the cash tab is on screen.
  section.setActiveTab(1);
  section.typeChip(QStringLiteral("percentage"))->click();
  QTest::keyClicks(section.input()->lineEdit(), QStringLiteral("150"));
  section.setActiveTab(0);
  EXPECT_FALSE(section.validate());
  // A failed check also switches to the tab at fault, so its message is on screen.
  EXPECT_EQ(section.activeTab(), 1);
  EXPECT_EQ(section.input()->errorText().value_or(QString()), "Percentage cannot exceed 100%");

  // Copying the cash discount to an empty card tab takes its type too.
  section.setActiveTab(1);
  // Emptied with the keyboard, so the change is reported as a user's edit would be.
  section.input()->lineEdit()->selectAll();
  QTest::keyClick(section.input()->lineEdit(), Qt::Key_Delete);
  EXPECT_TRUE(reported.cardText.isEmpty());
  section.setActiveTab(1);
  QPushButton* copy = nullptr;
  for (QPushButton* b : section.findChildren<QPushButton*>()) {
    // Being visible to the section passes over a button with this text that is hidden inside it,
    // such as on a tab not shown.
    if (b->text() == QLatin1String("Copy Cash Discount to Card") && b->isVisibleTo(&section)) copy = b;
  }
  ASSERT_NE(copy, nullptr);
  copy->click();
  EXPECT_EQ(reported.cardText, "10");
  EXPECT_EQ(reported.cardType, "percentage");
  // Both tabs now hold 10 %, so the check that failed on 150 passes.
  EXPECT_TRUE(section.validate());
}

}  // namespace
