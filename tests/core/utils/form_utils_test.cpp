/*
 * Checks that FormUtils finds the first field marked as in error and scrolls it smoothly into
 * view. One tall form in a small scroll area is taken through three states in turn: no error, two
 * errors, then only the later one.
 */
#include "core/utils/form_utils.h"

#include "support/animation_speed.h"
#include "support/widget_fixture.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(FormUtils, ScrollsTheFirstFieldInErrorThirtyPercentDown) {
  const testui::RealSpeedAnimations realTime;  // the scroll is watched on its way
  QScrollArea area;
  area.resize(400, 300);
  auto* form = new QWidget;
  auto* column = new QVBoxLayout(form);
  QList<QLineEdit*> fields;
  for (int i = 0; i < 40; ++i) {
    auto* field = new QLineEdit;
    field->setFixedHeight(40);
    column->addWidget(field);
    fields.append(field);
  }
  area.setWidget(form);
  area.setWidgetResizable(true);
  area.show();
  // The layout has to be applied before positions are measured and the scroll range is known.
  QApplication::processEvents();

  EXPECT_EQ(FormUtils::scrollToFirstError(&area), nullptr);
  EXPECT_EQ(area.verticalScrollBar()->value(), 0);

  // A field counts as in error through a non-empty "errorText" or a true "error". Both kinds are
  // set here, and the earlier field wins.
  fields[30]->setProperty("errorText", QStringLiteral("Name is required"));
  fields[35]->setProperty("error", true);
  EXPECT_EQ(FormUtils::scrollToFirstError(&area), fields[30]);
  QTest::qWait(200);
  const int midway = area.verticalScrollBar()->value();
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        const int top = fields[30]->mapTo(area.viewport(), QPoint(0, 0)).y();
        // The target leaves 30% of the free height above the 40-pixel field: a viewport 290 high
        // puts its top at 75. One pixel of rounding is allowed.
        return std::abs(top - static_cast<int>(0.3 * (area.viewport()->height() - 40))) <= 1;
      },
      1000));
  EXPECT_GT(area.verticalScrollBar()->value(), midway);  // animated, not a jump

  fields[30]->setProperty("errorText", QString());
  EXPECT_EQ(FormUtils::scrollToFirstError(&area), fields[35]);
  QCoro::waitFor(vibrateImpl());
}

}  // namespace
