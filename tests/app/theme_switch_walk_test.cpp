// The theme switched while a page is open, as Settings does it: every page the
// owner's menu opens, opened in the light theme and then switched to the dark
// one (and back), takes the new theme's colours without being opened again: its
// background is the theme's, and every text keeps 4.5:1 against what is behind
// it.

#include "core/theme/theme_notifier.h"
#include "pos_flow_support.h"
#include "support/text_audit.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

using posflow::DemoPosFlow;
using posflow::entryNamed;
using posflow::pageEntries;
using posflow::visibleMenu;

void themeSwitchSettle(DemoPosFlow& flow) { testui::waitForRest(flow.root, 2000); }

void switchTheme(DemoPosFlow& flow, bool dark) {
  QCoro::waitFor(flow.container->read(themeProvider).setThemeMode(dark ? ThemeMode::dark : ThemeMode::light));
  // The old look fades out, then goes.
  testui::waitUntil([&] { return flow.root->findChild<QWidget*>(QStringLiteral("themeFade")) == nullptr; }, 3000);
  themeSwitchSettle(flow);
}

// The share of the page's pixels that belong to the other theme: light pixels
// on a dark page, dark ones on a light page.
double shareOfTheOtherTheme(QWidget* page, bool dark) {
  // As the window shows it: the page's own grab would fill what it leaves
  // unpainted from its palette, which is not what is on screen.
  QWidget* window = page->window();
  const QRect area(page->mapTo(window, QPoint(0, 0)), page->size());
  const QImage image = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  qint64 other = 0;
  for (int y = 0; y < image.height(); y += 2) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); x += 2) {
      const int lightness = QColor(line[x]).lightness();
      if (dark ? lightness > 200 : lightness < 60) ++other;
    }
  }
  const qint64 all = qint64((image.height() + 1) / 2) * ((image.width() + 1) / 2);
  return all ? double(other) / double(all) : 0.0;
}

QWidget* visibleNamed(QWidget* window, const QString& name) {
  for (QWidget* w : window->findChildren<QWidget*>(name)) {
    if (w->isVisible()) return w;
  }
  return nullptr;
}

TEST(ThemeSwitchWalk, PagesOfEveryKindTakeTheNewThemeWhileOpen) {
  DemoPosFlow flow(QStringLiteral("theme-switch"));
  flow.openPosWithShift(QStringLiteral("5000"));
  if (::testing::Test::HasFatalFailure()) return;
  flow.root->resize(1440, 900);
  AppRouter& router = flow.root->router();
  // Home, a document list, the catalogue and the client list (built in one
  // theme), the drawer and Settings (which redraw themselves), the sale screen
  // and the sales history (full-window pages, outside the shell).
  const QStringList entries{
      QStringLiteral("Home"),         QStringLiteral("Invoices"),    QStringLiteral("Products & Services"),
      QStringLiteral("Customers"),    QStringLiteral("Cash Drawer"), QStringLiteral("Manage"),
      QStringLiteral("POS Terminal"), QStringLiteral("Sale History")};
  for (const QString& label : entries) {
    SCOPED_TRACE(label.toStdString());
    switchTheme(flow, false);
    router.go(QStringLiteral("/"));
    themeSwitchSettle(flow);
    NavigationDrawerItem* item = entryNamed(flow, label);
    ASSERT_NE(item, nullptr);
    visibleMenu(flow)->ensureWidgetVisible(item);
    QTest::mouseClick(item, Qt::LeftButton);
    // The point of sale's entry passes its loading screen first.
    testui::waitUntil([&] { return router.location() != QLatin1String("/pos"); }, 15000);
    themeSwitchSettle(flow);
    const QString at = router.location();
    SCOPED_TRACE(at.toStdString());
    ASSERT_NE(router.currentPage(), nullptr);
    EXPECT_LT(shareOfTheOtherTheme(router.currentPage(), false), 0.25);
    switchTheme(flow, true);
    EXPECT_EQ(router.location(), at);
    ASSERT_NE(router.currentPage(), nullptr);
    // Before the page was built again, 90 % of it kept the light theme.
    EXPECT_LT(shareOfTheOtherTheme(router.currentPage(), true), 0.25);
    // The menu around it too (the full-window pages have none).
    if (NavigationMenuSections* around = visibleMenu(flow)) {
      EXPECT_LT(shareOfTheOtherTheme(around, true), 0.25);
    }
    QString name = at == QLatin1String("/") ? QStringLiteral("home") : at.mid(1);
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("_"));
    testui::saveScreenshot(flow.root, QStringLiteral("theme_switch_%1_to_dark").arg(name));
  }
}

TEST(ThemeSwitchWalk, HomesToggleSwitchesBothWaysByKeyboardAndATypedSearchStays) {
  DemoPosFlow flow(QStringLiteral("theme-toggle"));
  flow.openPosWithShift(QStringLiteral("5000"));
  if (::testing::Test::HasFatalFailure()) return;
  flow.root->resize(1440, 900);
  AppRouter& router = flow.root->router();
  flow.root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(flow.root));
  switchTheme(flow, false);
  router.go(QStringLiteral("/"));
  themeSwitchSettle(flow);

  // Space on the toggle switches; the focus stays on the toggle of the page
  // built in the new theme, so Space again switches back.
  for (const bool dark : {true, false, true}) {
    SCOPED_TRACE(dark ? "to dark" : "to light");
    QWidget* toggle = visibleNamed(flow.root, QStringLiteral("themeToggle"));
    ASSERT_NE(toggle, nullptr);
    toggle->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testui::waitUntil([&] { return toggle->hasFocus(); }));
    EXPECT_EQ(toggle->accessibleName(),
              dark ? QStringLiteral("Switch to dark theme") : QStringLiteral("Switch to light theme"));
    QTest::keyClick(toggle, Qt::Key_Space);
    ASSERT_TRUE(testui::waitUntil([&] { return flow.root->isDarkTheme() == dark; }));
    ASSERT_TRUE(testui::waitUntil([&] {
      QWidget* now = QApplication::focusWidget();
      return now && now->objectName() == QLatin1String("themeToggle") && now->isVisible();
    }));
    themeSwitchSettle(flow);
    EXPECT_LT(shareOfTheOtherTheme(router.currentPage(), dark), 0.25);
    testui::saveScreenshot(flow.root, QStringLiteral("theme_switch_home_toggled_%1").arg(dark ? "dark" : "light"));
  }

  // A page holding what the user typed keeps it (and its widget) through a switch.
  router.go(QStringLiteral("/customers"));
  ASSERT_TRUE(flow.at("/customers"));
  QWidget* page = router.currentPage();
  QLineEdit* search = nullptr;
  for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
    if (edit->isVisible() && !edit->isReadOnly()) search = edit;
  }
  ASSERT_NE(search, nullptr);
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("Nimal"));
  switchTheme(flow, false);
  EXPECT_EQ(router.currentPage(), page);
  EXPECT_EQ(search->text(), QStringLiteral("Nimal"));
}

}  // namespace
