/*
 * Checks the width limits that sort windows into device types, then the widgets that act on them:
 * a layout that swaps views, a grid that changes its column count and a wrapper that limits and
 * centres its body. The first tests call plain functions; the others resize a window, let Qt
 * deliver the queued layout work and read the resulting geometry. The last case puts wrapping text
 * in a scroll area, where the height needed depends on the width given. Views and positions are
 * settled only after events have run, so the checks wait or process events first.
 */
#include "core/utils/responsive_layout.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/scrolled_page.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(ResponsiveUtils, DeviceTypeBoundaries) {
  // Pairs on both sides of each limit: 600, 960 and 1280 already belong to the wider type.
  const std::pair<int, DeviceType> cases[] = {
      {0, DeviceType::mobile},           {599, DeviceType::mobile},          {600, DeviceType::tabletPortrait},
      {959, DeviceType::tabletPortrait}, {960, DeviceType::tabletLandscape}, {1279, DeviceType::tabletLandscape},
      {1280, DeviceType::desktop},       {3840, DeviceType::desktop},
  };
  for (const auto& [width, type] : cases) EXPECT_EQ(ResponsiveUtils::deviceTypeForWidth(width), type) << width;
}

TEST(ResponsiveUtils, CompactMonitorAndHeight) {
  // At a width of 1280 the height decides: 1300 is not compact, 1280 is. One pixel wider is not
  // compact even at a height of 700.
  EXPECT_FALSE(ResponsiveUtils::isCompactMonitor(QSize(1280, 1300)));
  EXPECT_TRUE(ResponsiveUtils::isCompactMonitor(QSize(1024, 1300)));
  EXPECT_TRUE(ResponsiveUtils::isCompactMonitor(QSize(1280, 1280)));
  EXPECT_FALSE(ResponsiveUtils::isCompactMonitor(QSize(1281, 700)));
  EXPECT_TRUE(ResponsiveUtils::isCompactHeight(QSize(1400, 799)));
  EXPECT_FALSE(ResponsiveUtils::isCompactHeight(QSize(1400, 800)));
  EXPECT_TRUE(ResponsiveUtils::isCompactDesktop(QSize(1400, 700)));
  // The height of 700 is low enough, but 1200 lies below the desktop limit of 1280.
  EXPECT_FALSE(ResponsiveUtils::isCompactDesktop(QSize(1200, 700)));
}

TEST(ResponsiveUtils, ContextTestsReadTheWindow) {
  QWidget window;
  auto* inner = new QWidget(&window);
  // The inner widget stays at 100 by 100 throughout, so the changing answers can only come from
  // its window.
  inner->resize(100, 100);
  window.resize(599, 900);
  EXPECT_TRUE(ResponsiveExtensions::isMobile(inner));
  EXPECT_TRUE(ResponsiveExtensions::isPortrait(inner));
  EXPECT_EQ(ResponsiveExtensions::fabLocation(inner), FabLocation::endFloat);
  window.resize(1000, 700);
  EXPECT_TRUE(ResponsiveExtensions::isTabletLandscape(inner));
  EXPECT_TRUE(ResponsiveExtensions::isTablet(inner));
  EXPECT_FALSE(ResponsiveExtensions::isPortrait(inner));
  EXPECT_EQ(ResponsiveExtensions::fabLocation(inner), FabLocation::centerFloat);
  window.resize(1300, 700);
  EXPECT_TRUE(ResponsiveExtensions::isDesktop(inner));
}

QLabel* labelled(const char* text) { return new QLabel(QString::fromLatin1(text)); }

TEST(ResponsiveLayout, FallsBackToTabletBuildersAndRebuildsOnResize) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* responsive = new ResponsiveLayout([](QWidget*) -> QWidget* { return labelled("mobile"); },
                                          [](QWidget*) -> QWidget* { return labelled("tablet"); });
  layout->addWidget(responsive);
  // Reads through currentView() without a null check, so the first wait below tests for a view
  // before calling it.
  auto shown = [&] { return qobject_cast<QLabel*>(responsive->currentView())->text(); };

  window.resize(500, 800);
  window.show();
  ASSERT_TRUE(testui::waitUntil([&] { return responsive->currentView() && shown() == QLatin1String("mobile"); }));
  window.resize(1000, 800);
  ASSERT_TRUE(testui::waitUntil([&] { return shown() == QLatin1String("tablet"); }));
  window.resize(1400, 800);
  // The label should stay the same here, so there is no change to wait for: a wait for "tablet"
  // would succeed at once, before the resize had any effect.
  QApplication::processEvents();
  EXPECT_EQ(shown(), QStringLiteral("tablet"));
  window.resize(400, 800);
  ASSERT_TRUE(testui::waitUntil([&] { return shown() == QLatin1String("mobile"); }));
}

TEST(ResponsiveLayout, DesktopPrefersItsOwnThenTabletLandscape) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  // No fourth builder is given, so the desktop width has to fall back, and to the landscape view
  // before the plain tablet one.
  auto* responsive = new ResponsiveLayout([](QWidget*) -> QWidget* { return labelled("mobile"); },
                                          [](QWidget*) -> QWidget* { return labelled("tablet"); },
                                          [](QWidget*) -> QWidget* { return labelled("landscape"); });
  layout->addWidget(responsive);
  window.resize(1400, 800);
  window.show();
  ASSERT_TRUE(testui::waitUntil([&] {
    auto* l = qobject_cast<QLabel*>(responsive->currentView());
    return l && l->text() == QLatin1String("landscape");
  }));
}

TEST(ResponsiveGridRow, FiveChildrenOnDesktopMakeRowsOfFourAndOne) {
  QWidget window;
  window.resize(1300, 800);
  QList<QWidget*> cells;
  for (int i = 0; i < 5; ++i) {
    auto* cell = new QWidget;
    cell->setMinimumHeight(50);
    cell->setFixedHeight(50);
    cells.append(cell);
  }
  // 16 is the gap between columns and 12 the gap between rows.
  auto* grid = new ResponsiveGridRow(cells, 16, 12, std::nullopt, &window);
  grid->setGeometry(0, 0, 1048, 200);  // (1048 - 3 * 16) / 4 = 250
  window.show();
  QApplication::processEvents();
  ASSERT_EQ(grid->columnCount(), 4);
  for (int i = 0; i < 4; ++i) {
    // Each column starts one cell and one gap after the last: 250 + 16 = 266.
    EXPECT_EQ(cells[i]->geometry(), QRect(i * 266, 0, 250, 50)) << i;
  }
  // The fifth cell starts the second row at 50 + 12 = 62 and keeps the width of one column instead
  // of stretching. Two rows then need 50 + 12 + 50 = 112.
  EXPECT_EQ(cells[4]->geometry(), QRect(0, 62, 250, 50));
  EXPECT_EQ(grid->heightForWidth(1048), 112);

  // On a phone-sized window the cells stack at full width.
  window.resize(500, 800);
  grid->setGeometry(0, 0, 480, 400);
  QApplication::processEvents();
  EXPECT_EQ(grid->columnCount(), 1);
  EXPECT_EQ(cells[0]->geometry(), QRect(0, 0, 480, 50));
  EXPECT_EQ(cells[1]->geometry(), QRect(0, 62, 480, 50));
  EXPECT_EQ(grid->heightForWidth(480), 5 * 50 + 4 * 12);
}

TEST(ResponsiveContentWrapper, DesktopLimitsWidthAndKeepsMargins) {
  QWidget window;
  window.resize(2400, 900);
  auto* body = new QWidget;
  auto* wrapper = new ResponsiveContentWrapper(body, {}, &window);
  wrapper->setGeometry(0, 0, 2400, 900);
  window.show();
  QApplication::processEvents();
  // The padded box is at most 1920 wide and centred; 80 on each side inside it.
  EXPECT_EQ(body->geometry(), QRect(240 + 80, 0, 1920 - 160, 900));

  // Tablet portrait: no width limit, margins of 40.
  window.resize(800, 900);
  wrapper->setGeometry(0, 0, 800, 900);
  QApplication::processEvents();
  // 800 less 40 on each side leaves 720.
  EXPECT_EQ(body->geometry(), QRect(40, 0, 720, 900));

  // A compact monitor with the flag on: the given padding only, full width.
  auto* body2 = new QWidget;
  ResponsiveContentWrapper::Options options;
  options.compactMonitor = true;
  options.padding = QMargins(8, 8, 8, 8);
  auto* compact = new ResponsiveContentWrapper(body2, options, &window);
  window.resize(1200, 900);
  compact->setGeometry(0, 0, 1200, 900);
  // The window is already on screen, and a child added to a visible parent stays hidden until it
  // is shown itself.
  compact->show();
  QApplication::processEvents();
  // The padding of 8 applies on all four sides: 1200 - 16 = 1184 and 900 - 16 = 884.
  EXPECT_EQ(body2->geometry(), QRect(8, 8, 1184, 884));
}

// A long text that wraps to many lines at a narrow width.
QLabel* wrappingText(QWidget* parent) {
  QStringList words;
  for (int i = 0; i < 200; ++i) words << QStringLiteral("wrapping");
  auto* label = new QLabel(words.join(QLatin1Char(' ')), parent);
  label->setWordWrap(true);
  return label;
}

// A narrow page scrolls a centred body holding a wrapping text, however the
// body came to hold it: the scroll area makes room for all of its lines.
TEST(ResponsiveContentWrapper, InAScrollAreaAWrappingBodyGetsTheHeightItsWidthNeeds) {
  // Three moments at which the text can arrive: before the page is finished, after an empty body
  // was wrapped, and once the window is on screen. The later it comes, the more its height depends
  // on a fresh layout pass reaching the scroll area.
  enum class Filled { inTheFrame, afterWrapping, whileShown };
  for (const Filled filled : {Filled::inTheFrame, Filled::afterWrapping, Filled::whileShown}) {
    SCOPED_TRACE(int(filled));
    QWidget window;
    window.resize(360, 400);
    ScrolledPage::Options options;
    options.limits = ResponsiveContentOptions{};
    options.limits->padding = QMargins(16, 16, 16, 16);
    QLabel* text = nullptr;
    QScrollArea* scroll = nullptr;
    ScrolledPage::Parts parts;
    if (filled == Filled::afterWrapping) {
      // An empty body wrapped and put in its scroll area, filled before it shows.
      auto* layout = new QVBoxLayout(&window);
      layout->setContentsMargins(0, 0, 0, 0);
      scroll = new QScrollArea(&window);
      scroll->setWidgetResizable(true);
      auto* body = new QWidget;
      auto* column = new QVBoxLayout(body);
      scroll->setWidget(new ResponsiveContentWrapper(body, *options.limits));
      layout->addWidget(scroll);
      text = wrappingText(body);
      column->addWidget(text);
    } else {
      parts = ScrolledPage::build(&window, nullptr, options);
      scroll = parts.scroll;
      if (filled == Filled::inTheFrame) {
        text = wrappingText(parts.body);
        parts.column->addWidget(text);
      }
      // Runs before the text exists in the whileShown case, so that text is added to a page
      // already finished and laid out.
      ScrolledPage::finish(parts);
    }
    window.show();
    QApplication::processEvents();
    if (filled == Filled::whileShown) {
      text = wrappingText(parts.body);
      parts.column->addWidget(text);
      text->show();
    }
    ASSERT_NE(text, nullptr);
    // A label lower than heightForWidth() at its own width would have its last lines cut off. The
    // width must be above zero first, or the comparison says nothing about a laid-out label.
    EXPECT_TRUE(testui::waitUntil([text] {
      return text->width() > 0 && text->height() >= text->heightForWidth(text->width());
    })) << "the text is "
        << text->height() << " high, its lines need " << text->heightForWidth(text->width());
    // 32 is the left and right padding of 16 each. The text may be narrower still, as a scroll bar
    // can take some of the width.
    EXPECT_LE(text->width(), 360 - 32);
    // A range above zero means the content is taller than the viewport, so the extra lines can be
    // scrolled to.
    EXPECT_TRUE(testui::waitUntil([scroll] { return scroll->verticalScrollBar()->maximum() > 0; }));
  }
}

}  // namespace
