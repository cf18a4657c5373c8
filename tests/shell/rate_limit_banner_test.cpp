// The rate-limit banner over a page, driven by the real RateLimitService.

#include "shell/widgets/rate_limit_banner.h"

#include "core/providers/clock_provider.h"
#include "core/services/rate_limit_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "support/manual_clock.h"
#include "support/task_result.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class RateLimitBannerTest : public ::testing::Test {
 protected:
  // Can be called again within a test: the new page replaces the old one, which takes its banner
  // with it, while the container and its service stay.
  void open(bool dark = false) {
    tasktest::awaitTask(container.read(themeProvider).setThemeMode(dark ? ThemeMode::dark : ThemeMode::light));
    page = std::make_unique<QWidget>();
    page->resize(900, 360);
    AppTheme::apply(page.get(), dark ? AppTheme::darkTheme(page.get()) : AppTheme::lightTheme(page.get()));
    auto* column = new QVBoxLayout(page.get());
    for (const char* line : {"Invoices", "INV-0042  Perera Stores  Rs. 12,400.00",
                             "INV-0043  Silva Traders  Rs. 8,150.00", "INV-0044  Fernando & Sons  Rs. 3,900.00"}) {
      auto* label = new QLabel(QString::fromUtf8(line), page.get());
      label->setStyleSheet(QStringLiteral("font-size: 18px; color: %1;").arg(dark ? "#F8FAFC" : "#0F172A"));
      column->addWidget(label);
    }
    // The banner gets the page as parent but is not put in the column, so it lies over the labels
    // and has to set its own place and width.
    banner = new RateLimitBanner(container, page.get());
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }
  RateLimitService& service() { return container.read(rateLimitServiceProvider); }
  // How many pixels of the banner are exactly the colour.
  int pixelsOf(const QColor& colour) {
    // Format_RGB32 has no transparency, so each pixel compares as an opaque colour. Blended pixels
    // at the edges of a shape differ from the plain colour and are not counted.
    const QImage shot = banner->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += shot.pixelColor(x, y) == colour ? 1 : 0;
    return n;
  }

  // The countdown's seconds pass when the test moves them.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  // Built from the clock above it and destroyed after the page below it, so the banner never
  // outlives the container it was given.
  ProviderContainer container{{clockProvider.overrideWithValue(clock)}};
  std::unique_ptr<QWidget> page;
  RateLimitBanner* banner = nullptr;
};

TEST_F(RateLimitBannerTest, ShowsNothingWithoutALimit) {
  open();
  EXPECT_TRUE(banner->isHidden());
  EXPECT_TRUE(banner->text().isEmpty());
}

TEST_F(RateLimitBannerTest, TheLimitedFormCountsDownAndGoesAway) {
  open();
  service().setRateLimited(60);
  EXPECT_EQ(banner->text(), QStringLiteral("Server busy. Safe auto-retrying in 60s..."));
  EXPECT_TRUE(banner->showsProgress());
  EXPECT_TRUE(banner->closeButton()->isHidden());
  EXPECT_EQ(banner->geometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(banner->width(), page->width());
  clock->advance(1000ms);
  EXPECT_TRUE(testui::waitForValue(
      "the banner's text", [&] { return banner->text(); },
      QStringLiteral("Server busy. Safe auto-retrying in 59s...")));

  QStringList shown;
  // Notes the banner's text at each change of the service. The expected list requires the banner
  // to have its new text by the time this listener runs.
  const Subscription watch = container.listen(rateLimitServiceProvider, [&] { shown << banner->text(); });
  // Replaces the countdown that still stands at 59 s; none of the old seconds may turn up in the
  // list.
  service().setRateLimited(3);
  // A single step of three seconds must still deliver each second by itself: 3, 2, 1 and then the
  // empty text of the cleared banner.
  clock->advance(3000ms);
  ASSERT_TRUE(testui::waitUntil([&] { return banner->isHidden(); }));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Server busy. Safe auto-retrying in 3s..."),
                                QStringLiteral("Server busy. Safe auto-retrying in 2s..."),
                                QStringLiteral("Server busy. Safe auto-retrying in 1s..."), QString()}));
}

TEST_F(RateLimitBannerTest, TheWarningFormHasACloseControlThatClearsIt) {
  open();
  service().setWarning(0);
  // Zero requests left is still a warning with its number, not the same as no warning.
  EXPECT_EQ(banner->text(), QString::fromUtf8("⚡ High network activity. Approaching limit (0 requests left)"));
  service().setWarning(3);
  EXPECT_EQ(banner->text(), QString::fromUtf8("⚡ High network activity. Approaching limit (3 requests left)"));
  EXPECT_FALSE(banner->showsProgress());
  ASSERT_TRUE(banner->closeButton()->isVisible());
  // The click clears the state in the service, and the banner hides because it follows that state.
  QTest::mouseClick(banner->closeButton(), Qt::LeftButton);
  EXPECT_EQ(service().state().status, RateLimitStatus::none);
  EXPECT_TRUE(banner->isHidden());
}

// The limited form paints its shield and running bar in the theme's danger colour;
// the warning form has none of it.
TEST_F(RateLimitBannerTest, ScreenshotsOfBothFormsOverAPage) {
  for (bool dark : {false, true}) {
    open(dark);
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QColor danger = Tokens::of(dark).danger;
    service().setRateLimited(60);
    // Once the 300 ms colour change has ended.
    testui::saveRestingScreenshot(page.get(), QStringLiteral("rate_limit_banner_limited_%1").arg(theme));
    // The lower bound of 40 pixels asks for a clearly painted area and leaves the exact shape of
    // the shield and the bar open.
    EXPECT_GT(pixelsOf(danger), 40) << theme.toStdString();
    // Goes straight from limited to warning without a clear between them, so a count of zero also
    // shows that nothing of the first form is left on the banner.
    service().setWarning(3);
    testui::saveRestingScreenshot(page.get(), QStringLiteral("rate_limit_banner_warning_%1").arg(theme));
    EXPECT_EQ(pixelsOf(danger), 0) << theme.toStdString();
    EXPECT_GT(banner->height(), 40);
    // The service lives on into the dark round, so it is cleared here to let the next banner start
    // without a limit.
    service().clear();
  }
}

}  // namespace
