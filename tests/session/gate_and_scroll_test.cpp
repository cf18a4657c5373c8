#include "core/providers/provider.h"
#include "core/theme/app_theme.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/permission_gate.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Stands in for the session: whether the user holds "products_create" now.
class Grant : public StateNotifier<bool> {
 public:
  void set(bool granted) { setState(granted); }
};
const Provider<Grant> grantProvider("grantProvider", [](Ref&) { return std::make_shared<Grant>(); });

TEST(PermissionGate, ShowsTheContentOnlyWhileTheUserHoldsThePermission) {
  ProviderContainer container({featureProvider(QStringLiteral("products_create")).overrideWith([](Ref& ref) {
    return std::make_shared<bool>(ref.watch(grantProvider).state());
  })});
  QWidget bar;
  bar.resize(600, 60);
  AppTheme::apply(&bar, AppTheme::lightTheme(&bar));
  auto* row = new QHBoxLayout(&bar);
  row->setSpacing(12);
  auto* search = new QLabel(QStringLiteral("Search"), &bar);
  row->addWidget(search);
  auto* gate =
      new PermissionGate(container, QStringLiteral("products_create"), new QPushButton(QStringLiteral("New Product")));
  row->addWidget(gate);
  auto* after = new QLabel(QStringLiteral("After"), &bar);
  row->addWidget(after);
  bar.show();
  QApplication::processEvents();

  // Without the permission nothing is shown and no space is kept for it.
  EXPECT_FALSE(gate->isGranted());
  EXPECT_FALSE(gate->isVisible());
  EXPECT_EQ(after->x(), search->geometry().right() + 1 + 12);
  testui::saveScreenshot(&bar, QStringLiteral("permission_gate_denied_light"));

  // Permissions refreshed: the button appears, and goes again with them.
  container.read(grantProvider).set(true);
  QApplication::processEvents();
  EXPECT_TRUE(gate->isGranted());
  EXPECT_TRUE(gate->isVisible());
  EXPECT_NE(gate->findChild<QPushButton*>(), nullptr);
  EXPECT_TRUE(gate->findChild<QPushButton*>()->isVisible());
  {
    // (A widget is themed once: the dark look on a bar of its own.)
    QWidget dark;
    dark.resize(600, 60);
    AppTheme::apply(&dark, AppTheme::darkTheme(&dark));
    auto* darkRow = new QHBoxLayout(&dark);
    darkRow->addWidget(new QLabel(QStringLiteral("Search"), &dark));
    darkRow->addWidget(new PermissionGate(container, QStringLiteral("products_create"),
                                          new QPushButton(QStringLiteral("New Product")), nullptr, &dark));
    dark.show();
    QApplication::processEvents();
    testui::saveScreenshot(&dark, QStringLiteral("permission_gate_granted_dark"));
  }
  container.read(grantProvider).set(false);
  EXPECT_FALSE(gate->isVisible());

  // A fallback shows in its place.
  auto* withFallback =
      new PermissionGate(container, QStringLiteral("products_create"), new QPushButton(QStringLiteral("New Product")),
                         new QLabel(QStringLiteral("View only")), &bar);
  row->addWidget(withFallback);
  QApplication::processEvents();
  EXPECT_TRUE(withFallback->isVisible());
  EXPECT_TRUE(withFallback->findChild<QLabel*>()->isVisible());
  EXPECT_FALSE(withFallback->findChild<QPushButton*>()->isVisible());
}

// A scroller over a row 1200 pixels wide in a 400-pixel window.
struct ScrollFixture {
  explicit ScrollFixture(int contentWidth = 1200, bool dark = false) {
    window.resize(400, 80);
    AppTheme::apply(&window, dark ? AppTheme::darkTheme(&window) : AppTheme::lightTheme(&window));
    auto* content = new QWidget;
    content->setMinimumSize(contentWidth, 40);
    auto* cells = new QHBoxLayout(content);
    cells->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= contentWidth / 100; ++i) cells->addWidget(new QLabel(QStringLiteral("Column %1").arg(i)));
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    scroller = new MouseHorizontalScroll(content, QMargins(8, 4, 8, 4), &window);
    layout->addWidget(scroller);
    window.show();
    QApplication::processEvents();
  }
  void wheel(QPoint angle, QPoint pixels = {}) {
    const QPointF pos(scroller->viewport()->rect().center());
    QWheelEvent event(pos, scroller->viewport()->mapToGlobal(pos), pixels, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroller->viewport(), &event);
  }
  QWidget window;
  MouseHorizontalScroll* scroller;
};

TEST(MouseHorizontalScroll, TheWheelScrollsSidewaysWithinTheContent) {
  ScrollFixture f;
  const int max = f.scroller->horizontalScrollBar()->maximum();
  EXPECT_EQ(f.scroller->offset(), 0);
  EXPECT_EQ(max, 1200 + 16 - f.scroller->viewport()->width());

  f.wheel({0, -120});  // one notch down: towards the end
  EXPECT_EQ(f.scroller->offset(), 60);
  f.wheel({0, 0}, {0, -25});  // a trackpad's pixel delta is taken as it is
  EXPECT_EQ(f.scroller->offset(), 85);
  f.wheel({0, 120});  // up: back towards the start, clamped at 0
  EXPECT_EQ(f.scroller->offset(), 25);
  f.wheel({0, 600});
  EXPECT_EQ(f.scroller->offset(), 0);
  for (int i = 0; i < 40; ++i) f.wheel({0, -120});
  EXPECT_EQ(f.scroller->offset(), max) << "stops at the end";
  f.wheel({0, 120});
  EXPECT_EQ(f.scroller->offset(), max - 60);

  // Content narrower than the space: nothing moves.
  ScrollFixture narrow(200);
  narrow.wheel({0, -120});
  EXPECT_EQ(narrow.scroller->offset(), 0);
}

TEST(MouseHorizontalScroll, SidewaysWheelIsLeftToTheScrollerAndTheMouseDrags) {
  ScrollFixture f;
  f.wheel({-120, 0});  // no vertical part: the scroll area's own sideways handling
  EXPECT_GT(f.scroller->offset(), 0);
  f.scroller->horizontalScrollBar()->setValue(0);

  // A mouse drag to the left moves the content towards its end.
  QWidget* vp = f.scroller->viewport();
  const QPoint start(300, 30);
  QTest::mousePress(vp, Qt::LeftButton, {}, start);
  QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(150, 0)), vp->mapToGlobal(QPointF(start - QPoint(150, 0))),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(vp, &move);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, start - QPoint(150, 0));
  EXPECT_EQ(f.scroller->offset(), 150);
  testui::saveScreenshot(&f.window, QStringLiteral("mouse_horizontal_scroll_light"));
  ScrollFixture dark(1200, true);
  dark.scroller->horizontalScrollBar()->setValue(150);
  testui::saveScreenshot(&dark.window, QStringLiteral("mouse_horizontal_scroll_dark"));
}

}  // namespace
