/*
 * Exercises the small shared widgets one by one: most are built, driven with key and mouse events
 * or plain setters, then checked through their getters, their accessible names or the pixels they
 * paint. Where a look matters, the widget is drawn into an image and compared with a second
 * drawing or with chosen pixels. The cases share no fixture, so each builds the widgets it needs
 * itself. The PIN cases add a scripted coroutine that stands in for the real check and can hold
 * back its answer, which lets a test press keys while a check is still running.
 */
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/card.h"
#include "core/widgets/chip_flow.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pin_check_keys.h"
#include "core/widgets/pin_pad.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/rounded_frame.h"
#include "core/widgets/tap_frame.h"
#include "widget_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QCoroTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using State = AsyncView::State;

TEST(AsyncViewTest, DecidesTheStateFromTheHoldersFlags) {
  // The four flags stand in the order decide takes them. Held data outranks loading, while a
  // failure outranks held data: loading with data gives content, but an error with data gives
  // error.
  struct Case {
    bool loading, hasData, hasError, isEmpty;
    State expected;
  };
  const std::vector<Case> cases = {
      {true, false, false, false, State::loading},  // first load
      {true, false, true, false, State::loading},   // a retry of a failed load
      {true, true, false, false, State::content},   // a refresh keeps what is held
      {false, false, true, false, State::error},    // nothing read
      {false, true, true, false, State::error},     // the failure shows over stale data
      {false, true, false, true, State::empty},    {false, false, false, false, State::empty},  // loaded, nothing held
      {false, true, false, false, State::content},
  };
  for (const auto& c : cases) {
    // The rows have no names, so the four flags are streamed to tell which one failed.
    EXPECT_EQ(AsyncView::decide(c.loading, c.hasData, c.hasError, c.isEmpty), c.expected)
        << c.loading << c.hasData << c.hasError << c.isEmpty;
  }
}

TEST(AsyncViewTest, ShowsEachPageAndRetryRunsTheScreensAction) {
  // The retry lambda holds this counter by reference. It is declared before the host, so it
  // outlives the view that keeps the lambda.
  int retries = 0;
  AsyncView::Options options;
  options.loadingName = QStringLiteral("Loading things");
  options.errorHeading = QStringLiteral("Failed to load things");
  options.onRetry = [&retries] { ++retries; };
  options.errorObjectName = QStringLiteral("thingsError");
  options.retryObjectName = QStringLiteral("thingsRetry");
  auto host = widgettest::themedHost(false, {400, 500}, [&](QWidget* page, QVBoxLayout* column) {
    auto* view = new AsyncView(options, page);
    view->setObjectName(QStringLiteral("things"));
    view->setEmptyPage(new QLabel(QStringLiteral("Nothing yet")));
    view->setContentPage(new QLabel(QStringLiteral("The list")));
    column->addWidget(view, 1);
  });
  // The view is created inside the builder callback, so the test gets at it again by its object
  // name. No show call has been made yet: loading is the state a new view starts in.
  auto* view = WidgetLookup::find<AsyncView>(host.get(), QStringLiteral("things"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->stateName(), QStringLiteral("loading"));
  EXPECT_EQ(WidgetLookup::find<ProgressRing>(view->loadingPage())->accessibleName(), QStringLiteral("Loading things"));

  view->showError(QStringLiteral("The server did not answer"));
  EXPECT_EQ(view->stateName(), QStringLiteral("error"));
  // This pointer is used again after the second showError, so the test also relies on the view
  // changing the text of one label rather than building a new one for each failure.
  auto* text = host->findChild<QLabel*>(QStringLiteral("thingsError"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), QStringLiteral("The server did not answer"));
  EXPECT_TRUE(text->isVisible());
  bool headingShown = false;
  // The heading has no object name, so the labels of the error page are searched by text, and one
  // visible match is enough.
  for (auto* label : view->errorPage()->findChildren<QLabel*>()) {
    headingShown |= label->text() == QStringLiteral("Failed to load things") && label->isVisible();
  }
  EXPECT_TRUE(headingShown);
  auto* retry = host->findChild<AppButton*>(QStringLiteral("thingsRetry"));
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
  QTest::mouseClick(retry, Qt::LeftButton);
  EXPECT_EQ(retries, 1);
  widgettest::shoot(host.get(), QStringLiteral("async_view_error"), false);
  // A failure's text form is read without its type's name.
  view->showError(QStringLiteral("NetworkException: Unable to connect to the server."));
  // The prefix up to the colon and space is dropped. The earlier message, which had no such
  // prefix, came through whole.
  EXPECT_EQ(text->text(), QStringLiteral("Unable to connect to the server."));

  view->showEmpty();
  EXPECT_EQ(view->stateName(), QStringLiteral("empty"));
  view->showState(State::content);
  EXPECT_EQ(view->stateName(), QStringLiteral("content"));

  // A content page put in while the content shows takes its place on screen.
  auto* fresh = new QLabel(QStringLiteral("The new list"));
  view->setContentPage(fresh);
  EXPECT_EQ(view->currentWidget(), fresh);
  EXPECT_EQ(view->stateName(), QStringLiteral("content"));

  // A page of the screen's own is no state of the view.
  auto* denied = new QLabel(QStringLiteral("Access denied"));
  // The view is used here as a plain stack: a page added directly can be current, and then state()
  // holds no value and stateName() is a null string instead of the last state's name.
  view->addWidget(denied);
  view->setCurrentWidget(denied);
  EXPECT_FALSE(view->state().has_value());
  EXPECT_EQ(view->stateName(), QString());
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
  // Walks the pixels of the first image, so the second must be at least as large. The result is
  // the worst single channel, not a sum: differences of 1 in red and 1 in blue still give 1.
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return worst;
}

TEST(RoundedFrameTest, TheCachedFrameLandsOnTheSamePixelsAsPaintingDirectly) {
  // One look together with the painter's state it is drawn under. Translation, scale and device
  // pixel ratio are what could make a copied pixmap land elsewhere than direct painting.
  struct Case {
    const char* what;
    RoundedFrame::Look look;
    QPoint move;  // the painter's translation
    qreal scale;
    qreal dpr;
  };
  const QColor border(0xD0, 0xD5, 0xDD), fill(0xFF, 0xFF, 0xFF), tint(0x25, 0x63, 0xEB, 26);
  const std::vector<Case> cases = {
      {"a row's card", {fill, border, 1, 12, 0}, {0, 0}, 1, 1},
      {"a focused card, moved", {fill, QColor(0x25, 0x63, 0xEB), 2, 12, 0}, {3, 41}, 1, 1},
      {"a half-pixel inset outline", {fill, border, 1, 12, 0.5}, {0, 7}, 1, 1},
      {"a fill alone, translucent", {tint, QColor(), 1, 6, 0}, {5, 5}, 1, 1},
      {"on a 2x screen", {fill, border, 1, 12, 0}, {0, 13}, 1, 2},
      {"scaled: painted directly", {fill, border, 1, 12, 0}, {0, 0}, 1.5, 1},
  };
  // The second draw goes 60 lower, which leaves a gap of 8 below the 52 high first one. With the
  // largest move, 41, it ends at 6 + 60 + 52 + 41 = 159, just inside the image's 160.
  const QRect bounds(10, 6, 180, 52);
  for (const Case& c : cases) {
    auto draw = [&](bool cached) {
      // The pixel size grows with the ratio while the logical size stays 320 by 160, so the same
      // coordinates work for each row. At a ratio of 2 the image holds 640 by 320 pixels.
      QImage image(QSize(320, 160) * c.dpr, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(c.dpr);
      image.fill(QColor(0xF3, 0xF4, 0xF6));
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.translate(c.move);
      p.scale(c.scale, c.scale);
      // Twice, so the second draw copies the cached pixmap.
      for (int i = 0; i < 2; ++i) {
        if (cached) {
          RoundedFrame::paint(p, bounds.translated(0, i * 60), c.look);
        } else {
          RoundedFrame::paintDirect(p, bounds.translated(0, i * 60), c.look);
        }
      }
      return image;
    };
    const QImage direct = draw(false);
    const QImage cached = draw(true);
    // One step per channel is allowed for rounding when a translucent pixmap is blended instead of
    // the shape itself.
    EXPECT_LE(largestDifference(direct, cached), 1) << c.what;
    // The outline is there: a pixel on the card's top edge takes the border's tone.
    const QPoint edge =
        (QPointF(c.move) + QPointF(bounds.center().x(), bounds.top() + c.look.inset) * c.scale).toPoint();
    // Without this check two empty images would pass the comparison above. For the moved card the
    // point is (99, 6) + (3, 41) = (102, 47); the ratio then turns logical into image pixels, so
    // (99, 19) on the 2x screen is read at (198, 38). In the row without a border colour it is the
    // translucent fill that changes the pixel.
    EXPECT_NE(cached.pixelColor(edge * c.dpr), QColor(0xF3, 0xF4, 0xF6)) << c.what;
  }
}

// A card paints its own fill and border, and its contents sit inside the border
// through a style change (a theme's sheet put on the application or taken off).
TEST(LineIconsTest, SharedIconsKeepTheirOwnShapeColourAndSize) {
  // The icons are kept between calls: each asked icon, colour and size comes
  // back drawn as asked, also after the others were made.
  const auto pixels = [](LineIcon icon, const QColor& color, int size) {
    // Asks for the pixmap at a ratio of 2, so a 20 pixel icon comes back as a 40 by 40 image.
    return LineIcons::icon(icon, color, size).pixmap(QSize(size, size), 2.0).toImage();
  };
  // Taken before the other icons are made and compared again after them, which would show a kept
  // icon being overwritten or mixed up with another.
  const QImage searchBlack = pixels(LineIcon::search, Qt::black, 20);
  // Each row differs from the first icon in just one property: colour, size, then shape. An icon
  // kept under a key that left one of them out would come back equal to the first and fail.
  const std::vector<std::tuple<LineIcon, QColor, int>> others = {
      {LineIcon::search, Qt::red, 20}, {LineIcon::search, Qt::black, 24}, {LineIcon::bell, Qt::black, 20}};
  for (const auto& [icon, color, size] : others) {
    const QImage other = pixels(icon, color, size);
    EXPECT_NE(other, searchBlack) << int(icon) << color.name().toStdString() << size;
    EXPECT_EQ(other.size(), QSize(2 * size, 2 * size));
  }
  EXPECT_EQ(pixels(LineIcon::search, Qt::black, 20), searchBlack);
  // A red icon is drawn in red.
  const QImage red = pixels(LineIcon::search, Qt::red, 20);
  bool anyRed = false;
  for (int y = 0; y < red.height() && !anyRed; ++y) {
    for (int x = 0; x < red.width() && !anyRed; ++x) {
      const QColor c = red.pixelColor(x, y);
      // Asks for a nearly opaque pixel, so the blended pixels at the edge of a stroke do not
      // decide the result.
      anyRed = c.alpha() > 200 && c.red() > 200 && c.green() < 60;
    }
  }
  EXPECT_TRUE(anyRed);
}

TEST(CardTest, PaintsItsLookAndKeepsItsContentsInsideTheBorder) {
  for (const bool dark : {false, true}) {
    // A different border width per theme shows that the contents move with the border and not by a
    // fixed offset.
    const double width = dark ? 2 : 1;
    Card card(dark, Card::Look{QColor(0xE1, 0x1D, 0x48), width, 14, QStringLiteral("testCard")});
    auto* column = new QVBoxLayout(&card);
    column->setContentsMargins(14, 12, 14, 12);
    auto* label = new QLabel(QStringLiteral("Inside"), &card);
    column->addWidget(label);
    card.resize(240, 90);
    card.show();
    QApplication::processEvents();
    // The border adds to the layout's margins: (14 + 1, 12 + 1) = (15, 13) in light and (16, 14)
    // in dark.
    EXPECT_EQ(label->pos(), QPoint(14 + int(width), 12 + int(width))) << dark;
    // The application's sheet is shared by the whole test process, so it is saved here and put
    // back before the position is checked again.
    const QString before = qApp->styleSheet();
    // This sheet gives frames a 4 pixel border. If the card took its inset from the style, the
    // label could be left displaced after the sheet is gone.
    qApp->setStyleSheet(QStringLiteral("QFrame { border: 4px solid black; } QLabel { border: none; }"));
    QApplication::processEvents();
    qApp->setStyleSheet(before);
    QApplication::processEvents();
    EXPECT_EQ(label->pos(), QPoint(14 + int(width), 12 + int(width))) << dark;

    const QImage shot = card.grab().toImage();
    // At y = 80 of 90 the point lies in the bottom margin, below the label's area and above the
    // border, so only the card's fill can show there.
    EXPECT_EQ(shot.pixelColor(120, 80), PanelParts::surface(dark)) << dark;
    // The middle of the left edge takes the border's colour.
    EXPECT_EQ(shot.pixelColor(0, 45).rgb(), QColor(0xE1, 0x1D, 0x48).rgb()) << dark;
  }
}

TEST(LayoutClearTest, EmptiesNestedLayoutsAndDeletesLaterDetachedOrAtOnce) {
  // The three modes share the end result, an empty layout and both labels destroyed, and differ in
  // when the labels go and whether they stay children of the host until then.
  for (const auto when : {LayoutClear::Delete::later, LayoutClear::Delete::detached, LayoutClear::Delete::now}) {
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    // QPointer turns null when its label is destroyed, so the test can ask about the label without
    // touching freed memory. One label sits in the column and one in the nested row, to show that
    // clearing goes down into child layouts.
    QPointer<QLabel> top = new QLabel(QStringLiteral("top"), &host);
    column->addWidget(top);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    QPointer<QLabel> inner = new QLabel(QStringLiteral("inner"), &host);
    row->addWidget(inner);
    host.show();

    LayoutClear::clear(column, when);
    EXPECT_EQ(column->count(), 0);
    if (when == LayoutClear::Delete::now) {
      EXPECT_TRUE(top.isNull());
      EXPECT_TRUE(inner.isNull());
      continue;
    }
    // In both deferred modes the labels must still be alive when clear returns, but already
    // hidden, so they do not linger on screen without a layout.
    ASSERT_FALSE(top.isNull());
    ASSERT_FALSE(inner.isNull());
    EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(inner->isVisible());
    // Detached, no search of the window finds them any more.
    EXPECT_EQ(host.isAncestorOf(top), when != LayoutClear::Delete::detached);
    EXPECT_EQ(host.findChildren<QLabel*>().isEmpty(), when == LayoutClear::Delete::detached);
    // Deferred deletes wait for an event loop to deliver them. No loop runs here, so they are sent
    // by hand, and for detached labels this is what frees them, as the host is no longer their
    // parent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(top.isNull());
    EXPECT_TRUE(inner.isNull());
  }
}

TEST(ProgressRingTest, TheTrackedLookDrawsItsTrackWhereTheArcIsNot) {
  // Painted before it turns: the arc runs from 3 o'clock anticlockwise, so the
  // ring's left side (9 o'clock) is outside a 100-degree arc and inside a
  // 270-degree one.
  const auto leftAlpha = [](ProgressRing& ring) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, which leaves out the window background. Otherwise the
    // background would fill the image and the alpha read below would say nothing about the ring.
    ring.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int most = 0;
    // Row 20 is the middle of the 40 pixel image, and its first ten columns cross the ring's left
    // side. The strongest alpha is taken, so the exact place and width of the stroke do not
    // matter.
    for (int x = 0; x < 10; ++x) most = std::max(most, qAlpha(image.pixel(x, 20)));
    return most;
  };
  const QColor brand = Tokens::light().brand;
  // The two rings differ only in their look. The 100 degree arc ends just past 12 o'clock, so only
  // the track is found on the left, while the default 270 degree arc runs through 9 o'clock and is
  // found at nearly full strength.
  ProgressRing tracked(QStringLiteral("Loading"), 40, brand, ProgressRing::trackedLook());
  ProgressRing plain(QStringLiteral("Loading"), 40, brand);
  const int track = leftAlpha(tracked);
  EXPECT_GT(track, 0);
  EXPECT_LT(track, 80);  // a faint track, not the arc
  EXPECT_GT(leftAlpha(plain), 200);
}

TEST(TapFrameTest, TabReachesItAndReturnSpaceAndAClickTapIt) {
  QWidget page;
  auto* column = new QVBoxLayout(&page);
  auto* before = new QLineEdit(&page);
  int taps = 0;
  auto* frame = new TapFrame([&taps] { ++taps; }, &page);
  frame->setFixedSize(120, 48);
  frame->setAccessibleName(QStringLiteral("Open the branch"));
  column->addWidget(before);
  column->addWidget(frame);
  page.show();
  page.activateWindow();
  // Keyboard focus needs an active window, so without this wait the Tab below could fail for
  // reasons unrelated to the frame.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(frame->hasFocus());
  // The expected count is the running total, not the taps of that one key: Return, Enter and Space
  // raise it to 3, and the letter A leaves it there.
  struct Case {
    Qt::Key key;
    int taps;
  };
  for (const Case& c : {Case{Qt::Key_Return, 1}, Case{Qt::Key_Enter, 2}, Case{Qt::Key_Space, 3}, Case{Qt::Key_A, 3}}) {
    SCOPED_TRACE(c.key);
    QTest::keyClick(frame, c.key);
    EXPECT_EQ(taps, c.taps);
  }
  QTest::mouseClick(frame, Qt::LeftButton);
  EXPECT_EQ(taps, 4);
  // A press that ends outside the frame is no tap.
  QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(10, 10));
  // The frame is 120 wide, so x = 200 lies outside it, although the release is still sent to the
  // frame itself.
  QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_EQ(taps, 4);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(frame)->text(QAccessible::Name), QStringLiteral("Open the branch"));
}

TEST(ElidedLabelTest, OnlyTheDrawingIsCutTheTextStaysWhole) {
  const QString text = QStringLiteral("Dilani Jayasuriya, 14 Temple Road, Kandy");
  ElidedLabel label(text);
  label.resize(400, 20);
  EXPECT_EQ(label.shownText(), text);
  label.resize(90, 20);
  // U+2026 is the ellipsis character. The text drawn ends in it, while text() and the accessible
  // name keep the full string, so a screen reader loses nothing.
  EXPECT_TRUE(label.shownText().endsWith(QChar(0x2026))) << label.shownText().toStdString();
  // Below 91 means at most the label's own 90 pixels, with the ellipsis counted in.
  EXPECT_LT(label.fontMetrics().horizontalAdvance(label.shownText()), 91);
  EXPECT_EQ(label.text(), text);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), text);
  // It asks for no width: a narrow row can hold it.
  EXPECT_EQ(label.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
}

TEST(BusyIconButtonTest, TheRingStandsForTheIconWhileBusyAndTheBadgeOtherwise) {
  for (const bool dark : {false, true}) {
    // Set from inside the builder callback. The host owns the button, so the pointer is good only
    // for this turn of the loop.
    BusyIconButton* button = nullptr;
    std::unique_ptr<QWidget> host =
        widgettest::themedHost(dark, QSize(120, 72), [&](QWidget* page, QVBoxLayout* column) {
          button = new BusyIconButton(QStringLiteral("Sync offline bills"), LineIcon::swapArrows,
                                      page->palette().text().color(), 40, 22, page);
          column->addWidget(button);
        });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    auto* ring = WidgetLookup::find<ProgressRing>(button);
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isVisible());
    button->setBadge(120);
    // The property holds the number as it was set, which lets a test read the badge without
    // looking at pixels.
    EXPECT_EQ(button->property("badge").toInt(), 120);
    widgettest::shoot(host.get(), QStringLiteral("busy_icon_button_badge"), dark);
    button->setBusy(true);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(button->property("busy").toBool());
    // The ring's geometry is in its parent's coordinates and the button's rect in its own, so this
    // holds for a ring placed directly inside the button and centred on it.
    EXPECT_EQ(ring->geometry().center(), button->rect().center());
    EXPECT_EQ(ring->accessibleName(), QStringLiteral("Sync offline bills, busy"));
    widgettest::shoot(host.get(), QStringLiteral("busy_icon_button_busy"), dark);
    button->setBusy(false);
    EXPECT_FALSE(ring->isVisible());
  }
}

TEST(AppButtonTest, ABusyIconTurnsBesideTheLabelAndGivesTheIconBack) {
  AppButtonOptions options;
  options.label = QStringLiteral("Save");
  options.icon = LineIcon::floppyDisk;
  options.onPressed = [] {};
  AppButton button(options);
  button.resize(160, 52);
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  // The reference for the last check: once label and icon are back, the button must match this
  // image pixel for pixel.
  const QImage idle = button.grab().toImage();
  button.setLabel(QStringLiteral("Saving..."));
  button.setIconBusy(true);
  EXPECT_TRUE(button.isIconBusy());
  EXPECT_EQ(button.shownLabelLines(), QStringList{QStringLiteral("Saving...")});
  // The ring turns: the icon's box changes from one frame to the next.
  const QImage first = button.grab().toImage();
  // The first busy image already shows the new label, so a later difference can only come from the
  // turning ring.
  EXPECT_TRUE(QTest::qWaitFor([&] { return button.grab().toImage() != first; }));
  button.setLabel(QStringLiteral("Save"));
  button.setIconBusy(false);
  EXPECT_EQ(button.grab().toImage(), idle);
}

TEST(ChipFlowTest, OneLineWhileThereIsRoomWrappedWithNoChipPastTheEdge) {
  QWidget row;
  auto* flow = new ChipFlow(8);
  flow->setPrefersOneLine(true);
  row.setLayout(flow);
  QList<QWidget*> chips;
  for (int i = 0; i < 5; ++i) {
    auto* chip = new QWidget(&row);
    chip->setFixedSize(60 + 10 * i, 32);
    flow->addWidget(chip);
    chips << chip;
  }
  // The five chips take 400 and the four gaps 32, which gives 432.
  const int oneLine = 60 + 70 + 80 + 90 + 100 + 4 * 8;
  EXPECT_EQ(flow->sizeHint(), QSize(oneLine, 32));
  // The narrowest the flow can go is its widest chip, 60 + 10 * 4 = 100.
  EXPECT_EQ(flow->minimumSize().width(), 100);
  struct Case {
    int width;
    int height;
  };
  // Rows are 32 high with 8 between them. One pixel short of 432 the last chip wraps: 2 * 32 + 8 =
  // 72. At 160 the rows are 60 + 70 (138 with the gap), 80, 90 and 100, as 80 + 8 + 90 is already
  // 178: 4 * 32 + 3 * 8 = 152. At 100 each chip has its own row: 5 * 32 + 4 * 8 = 192.
  for (const Case& c : {Case{oneLine, 32}, Case{oneLine - 1, 72}, Case{160, 152}, Case{100, 192}}) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(flow->heightForWidth(c.width), c.height);
    row.resize(c.width, c.height);
    // The row is never shown, so the test hands the flow its rectangle itself instead of waiting
    // for a layout pass.
    flow->setGeometry(row.rect());
    // QRect::right() is the last pixel inside, x + width - 1, so the limit is one less than the
    // row's width.
    for (const QWidget* chip : chips) EXPECT_LE(chip->geometry().right(), c.width - 1);
  }
}

// A check that answers what the case scripts, once the test lets it.
struct ScriptedCheck {
  PinTry answer;
  // While true, the coroutine stays suspended and the keys stay in their checking state. The test
  // sets it to false to let the answer out.
  bool held = false;
  int tries = 0;
  QString last;
  bool answered = false;
};

// Runs at once up to the first wait, so the try and the digits are recorded before the caller goes
// on. The PIN is taken by value because it must live in the coroutine across suspensions, and the
// script is only pointed to, so it must outlive the task.
QCoro::Task<PinTry> answer(ScriptedCheck* script, QString pin) {
  ++script->tries;
  script->last = pin;
  while (script->held) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
  // Set just before co_return, which resumes the awaiting keys in the same step. A test that sees
  // this flag from its event loop therefore finds the keys already updated.
  script->answered = true;
  co_return script->answer;
}

TEST(PinCheckKeysTest, FourDigitsAreCheckedAndAMissClearsThemShakesAndWaits) {
  struct Case {
    const char* name;
    PinTry answer;
    PinCheckKeys::Options options;
    QString pinAfter;
    bool wrong;
    int shakes;
    int wait;
    bool matched;
  };
  PinCheckKeys::Options lockScreen;
  lockScreen.backspaceClearsError = false;
  lockScreen.keepDigitsWhenNotCompared = false;
  // The same answer, not compared and no wait, has two outcomes: by default the digits stay and no
  // error shows, while the lock screen's options treat it as a miss. A wait above zero counts as a
  // miss even under the default options, as the row with 12 seconds shows.
  const std::vector<Case> cases{
      {"match", {true, true, 0}, {}, QString(), false, 0, 0, true},
      {"miss", {true, false, 0}, {}, QString(), true, 1, 0, false},
      {"miss that begins a wait", {true, false, 30}, {}, QString(), true, 1, 30, false},
      {"refused by a running wait", {false, false, 12}, {}, QString(), true, 1, 12, false},
      {"store unreadable keeps the digits", {false, false, 0}, {}, QStringLiteral("4821"), false, 0, 0, false},
      {"store unreadable counts as a miss", {false, false, 0}, lockScreen, QString(), true, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    auto* dots = new PinDotsRow(14, 12, 16, &host);
    auto* pad = new PinPad(PinPadOptions(), &host);
    ScriptedCheck script;
    script.answer = c.answer;
    script.held = true;
    PinCheckKeys keys(
        pad, dots, [&script](QString pin) { return answer(&script, std::move(pin)); }, c.options, &host);
    bool matched = false;
    keys.matched = [&matched] { matched = true; };
    // The fourth digit starts the check by itself, with no confirm key. The 5 arrives while that
    // check is held, so it must neither join the digits nor start a second try.
    for (const Qt::Key key : {Qt::Key_4, Qt::Key_8, Qt::Key_2, Qt::Key_1, Qt::Key_5}) keys.handleKey(key);
    // The fifth digit and a backspace mean nothing while the four are checked.
    keys.handleKey(Qt::Key_Backspace);
    EXPECT_EQ(keys.pin(), QStringLiteral("4821"));
    EXPECT_EQ(script.tries, 1);
    EXPECT_EQ(script.last, QStringLiteral("4821"));
    script.held = false;
    // The keys hear the answer as soon as it is given.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.answered; }));
    EXPECT_EQ(keys.pin(), c.pinAfter);
    EXPECT_EQ(keys.isWrong(), c.wrong);
    EXPECT_EQ(keys.shakeCount(), c.shakes);
    EXPECT_EQ(keys.waitSeconds(), c.wait);
    EXPECT_EQ(matched, c.matched);
    // The 7 must leave the digits empty and the number of tries at 1.
    if (c.wait > 0) {
      // While the wait runs the keys do nothing.
      keys.handleKey(Qt::Key_7);
      EXPECT_TRUE(keys.pin().isEmpty());
      EXPECT_EQ(script.tries, 1);
    }
  }
}

TEST(PinCheckKeysTest, BackspaceWithNoDigitsTakesTheErrorAwayOnlyWhereAsked) {
  for (const bool clears : {true, false}) {
    SCOPED_TRACE(clears);
    QWidget host;
    auto* dots = new PinDotsRow(14, 12, 16, &host);
    auto* pad = new PinPad(PinPadOptions(), &host);
    ScriptedCheck script;
    script.answer = {true, false, 0};
    PinCheckKeys::Options options;
    options.backspaceClearsError = clears;
    PinCheckKeys keys(
        pad, dots, [&script](QString pin) { return answer(&script, std::move(pin)); }, options, &host);
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}) keys.handleKey(key);
    // The script is not held here, so the miss arrives without further help. It also empties the
    // digits, so the backspace that follows has nothing to delete and can act only on the error.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.isWrong(); }));
    keys.handleKey(Qt::Key_Backspace);
    EXPECT_EQ(keys.isWrong(), !clears);
    // A digit always takes it away.
    keys.handleKey(Qt::Key_9);
    EXPECT_FALSE(keys.isWrong());
    EXPECT_EQ(keys.pin(), QStringLiteral("9"));
  }
}

}  // namespace
