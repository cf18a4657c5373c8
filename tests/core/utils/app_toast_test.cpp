/*
 * Follows a toast through its life on a real window: shown on the widget attached to
 * appNavigatorKey, sliding through its entrance, resting, leaving, and finally deleted. AppToast
 * keeps one current card, and a newer toast replaces it at once. Cards may disappear while the
 * event loop runs, so the tests hold them in QPointer wherever they outlast a wait. The resting
 * time can be driven by a manual clock, while exits are measured in real time. The last part
 * builds a small themed page and checks pixels of its screenshots.
 */
#include "core/utils/app_toast.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/utils/global_keys.h"
#include "core/widgets/toast_card.h"
#include "support/animation_speed.h"
#include "support/manual_clock.h"
#include "support/widget_fixture.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class AppToastTest : public ::testing::Test {
 protected:
  // The window has its size and is shown before it becomes the toasts' host. The corner positions
  // expected below are worked out from the 900 pixel width.
  void SetUp() override {
    m_root = std::make_unique<QWidget>();
    m_root->resize(900, 600);
    m_root->show();
    appNavigatorKey.attach(m_root.get());
  }
  void TearDown() override {
    // The clock is shared by all cards, so a manual one left behind would stop the toasts of later
    // tests from leaving on their own.
    ToastCard::setShowClock(nullptr);
    // The key is cleared before the window is destroyed, so no toast can be asked for on a host
    // that is gone.
    appNavigatorKey.attach(nullptr);
    m_root.reset();
    QApplication::processEvents();
  }

  // Waits until the current toast's entrance has run to its end (however long a
  // loaded machine takes), so it rests in its place.
  static void waitEntered() {
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on with its next line.
    const QPointer<ToastCard> card = AppToast::current();
    ASSERT_NE(card, nullptr);
    // The search covers direct children only, so the entrance animation has to be parented to the
    // card itself for this wait to work.
    const auto* entrance = card->findChild<QAbstractAnimation*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(entrance, nullptr);
    ASSERT_TRUE(testui::waitUntil([&] { return entrance->state() == QAbstractAnimation::Stopped; }));
  }

  std::unique_ptr<QWidget> m_root;
};

TEST_F(AppToastTest, DroppedWithoutTheRootNavigator) {
  // Undoes the attachment made by SetUp, leaving toasts without a window to appear on.
  appNavigatorKey.attach(nullptr);
  AppToast::showSuccess(QStringLiteral("Saved"));
  EXPECT_EQ(AppToast::current(), nullptr);
  AppToast::dismiss();  // nothing on screen: nothing happens
  EXPECT_EQ(AppToast::current(), nullptr);
}

TEST_F(AppToastTest, ShowsKindAndMessageInTheTopRightCorner) {
  AppToast::showError(QStringLiteral("Could not save"));
  ToastCard* card = AppToast::current();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->parentWidget(), m_root.get());
  EXPECT_EQ(card->type(), ToastType::error);
  EXPECT_EQ(card->message(), QStringLiteral("Could not save"));
  // Type and message can be read at once, but the geometry only counts when the entrance is over.
  waitEntered();
  EXPECT_EQ(card->width(), 340);
  // QRect::right() is the last pixel inside, one less than the edge, hence the + 1. The card spans
  // 544 to 884, which leaves a margin of 16.
  EXPECT_EQ(card->geometry().right() + 1, 900 - 16);
  EXPECT_EQ(card->y(), 16);
  EXPECT_EQ(ToastStyle::of(ToastType::error).accent, QColor(0xDC, 0x26, 0x26));
  EXPECT_EQ(ToastStyle::of(ToastType::warning).tint, QColor(0xFD, 0xF2, 0xDE));
}

TEST_F(AppToastTest, ANewToastReplacesTheOldOneAtOnce) {
  AppToast::show(QStringLiteral("First"));
  QPointer<ToastCard> first = AppToast::current();
  AppToast::showWarning(QStringLiteral("Second"));
  QPointer<ToastCard> second = AppToast::current();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.data(), second.data());
  // The replaced card may be deleted already or still be waiting for it; both are fine as long as
  // it is no longer seen.
  EXPECT_TRUE(!first || first->isHidden());
  QApplication::processEvents();
  const auto cards = m_root->findChildren<ToastCard*>();
  // Visible cards are counted, not all of them, because a hidden one may still be a child of the
  // window.
  int visible = 0;
  for (ToastCard* c : cards) visible += c->isVisible() ? 1 : 0;
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(second->message(), QStringLiteral("Second"));
}

TEST_F(AppToastTest, LeavesAfterThreeSeconds) {
  const testui::RealSpeedAnimations realTime;  // the exit is timed
  const auto time = std::make_shared<ManualClock>();
  // The clock is installed before the toast is shown, so the card's stay is timed on it from the
  // start.
  ToastCard::setShowClock(time);
  AppToast::showSuccess(QStringLiteral("Saved"));
  const QPointer<ToastCard> card = AppToast::current();
  ASSERT_NE(card, nullptr);
  // One millisecond short of the limit the card must still rest. The next advance lands exactly on
  // the limit and must start the exit during the call itself.
  time->advance(std::chrono::milliseconds(ToastCard::kShowMs - 1));
  EXPECT_EQ(AppToast::current(), card.data()) << "gone too early";
  EXPECT_FALSE(card->isLeaving());
  QElapsedTimer exit;
  // Started before the exit begins, so the measured time cannot come out shorter than the exit for
  // having begun late.
  exit.start();
  time->advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(card->isLeaving());
  ASSERT_TRUE(testui::waitUntil([] { return AppToast::current() == nullptr; }, 2000));
  // The 50 milliseconds of slack absorb coarse timers; a card that vanished at once would still
  // fail.
  EXPECT_GE(exit.elapsed(), ToastCard::kExitMs - 50);
}

TEST_F(AppToastTest, DismissLetsTheToastLeaveWithItsExit) {
  const testui::RealSpeedAnimations realTime;  // the exit is timed
  AppToast::show(QStringLiteral("Preparing share"));
  QPointer<ToastCard> card = AppToast::current();
  // The dismissal starts from a card at rest, so the time measured is that of the exit alone.
  waitEntered();
  QElapsedTimer exit;
  exit.start();
  AppToast::dismiss();
  EXPECT_TRUE(card->isLeaving());
  EXPECT_EQ(AppToast::current(), card.data());  // still on screen while leaving
  // Waits for the card to be deleted, not merely hidden, so the QPointer turning null is the
  // signal.
  ASSERT_TRUE(testui::waitUntil([&] { return card.isNull(); }, 1000));
  EXPECT_GE(exit.elapsed(), ToastCard::kExitMs - 20);
  EXPECT_EQ(AppToast::current(), nullptr);
}

TEST_F(AppToastTest, CloseTwiceLeavesOnceAndNeverTakesANewerToast) {
  AppToast::show(QStringLiteral("Old"));
  QPointer<ToastCard> old = AppToast::current();
  waitEntered();
  QTest::mouseClick(old->closeButton(), Qt::LeftButton);
  // The second click meets a card that is already leaving, and must neither start a second exit
  // nor disturb the first.
  QTest::mouseClick(old->closeButton(), Qt::LeftButton);
  EXPECT_TRUE(old->isLeaving());
  ASSERT_TRUE(testui::waitUntil([&] { return old.isNull(); }, 1000));

  // A card leaving when a new toast comes is replaced; the new one stays.
  AppToast::show(QStringLiteral("Leaving"));
  QPointer<ToastCard> leaving = AppToast::current();
  waitEntered();
  // The old card is in the middle of its exit when the next toast arrives. Its end must not clear
  // the current toast, which by then is the newer one.
  leaving->dismiss();
  AppToast::showSuccess(QStringLiteral("Newer"));
  QPointer<ToastCard> newer = AppToast::current();
  // Once the replaced card has gone (deleted later, which qWaitFor lets happen),
  // the new one stays.
  ASSERT_TRUE(QTest::qWaitFor([&] { return leaving.isNull(); }, 1000));
  EXPECT_EQ(AppToast::current(), newer.data());
  EXPECT_FALSE(newer->isLeaving());
}

TEST_F(AppToastTest, LongMessagesShowTwoLinesWithAnEllipsis) {
  AppToast::show(
      QStringLiteral("The catalogue could not be downloaded because the server closed the connection "
                     "before the last page arrived; the point of sale opens on the stored products and "
                     "will try again when the network returns."));
  ToastCard* card = AppToast::current();
  waitEntered();
  // The text as shown carries its line breaks, so splitting it counts the lines the user sees.
  const QStringList lines = card->shownText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();

  AppToast::show(QStringLiteral("Saved"));
  // A short message stays whole on one line, with no ellipsis added.
  EXPECT_EQ(AppToast::current()->shownText(), QStringLiteral("Saved"));
}

TEST_F(AppToastTest, NarrowWindowsGetANarrowerCard) {
  // Under 400 the card takes the window's width less 16 on each side, so 399 gives 367. From 400
  // on it is fixed at 340, however wide the window gets.
  EXPECT_EQ(ToastCard::cardWidthFor(399), 367);
  EXPECT_EQ(ToastCard::cardWidthFor(400), 340);
  EXPECT_EQ(ToastCard::cardWidthFor(1920), 340);
  // The window is narrowed before the toast is shown, so this covers the width chosen on showing
  // and not a later resize.
  m_root->resize(399, 600);
  AppToast::show(QStringLiteral("Narrow"));
  waitEntered();
  EXPECT_EQ(AppToast::current()->width(), 367);
}

TEST_F(AppToastTest, StaysAboveInWindowDialogsOpenedLater) {
  AppToast::showSuccess(QStringLiteral("Above the dialog"));
  ToastCard* card = AppToast::current();
  waitEntered();
  // An in-window dialog: a full-size modal layer on the same overlay host.
  auto* dialog = new QFrame(m_root.get());
  dialog->setGeometry(m_root->rect());
  dialog->setStyleSheet(QStringLiteral("background: rgba(0,0,0,120);"));
  dialog->show();
  // Raising puts the dialog over the toast for the moment; the toast has to bring itself back to
  // the top.
  dialog->raise();
  QApplication::processEvents();
  // A second pass gives events posted during the first one their turn.
  QApplication::processEvents();
  // childAt returns the deepest child at that point, which may be a label inside the card, so the
  // check also accepts the card's descendants.
  QWidget* top = m_root->childAt(card->geometry().center());
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top == card || card->isAncestorOf(top)) << top->metaObject()->className();
}

// A small page in the application's look, for the screenshots.
QWidget* samplePage(bool dark) {
  const ThemeData& theme = dark ? AppTheme::darkThemeForWidth(900) : AppTheme::lightThemeForWidth(900);
  // The page has no parent, so whoever calls this owns it and must delete it.
  auto* page = new QWidget;
  page->resize(900, 600);
  // The theme is applied before the children exist, so they take on its sheet as they are added.
  AppTheme::apply(page, theme);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);

  auto* appBar = new QWidget;
  appBar->setProperty("appBar", true);
  // A plain QWidget paints the background from a style sheet only with this attribute set.
  appBar->setAttribute(Qt::WA_StyledBackground);
  appBar->setFixedHeight(64);
  auto* barRow = new QVBoxLayout(appBar);
  auto* title = new QLabel(QStringLiteral("Invoices"));
  // The title's style and placement come from the theme itself. At a width of 900 that means
  // centred, as the limit lies at 600.
  theme.appBar.titleStyle.applyTo(title);
  title->setAlignment(theme.appBar.centerTitle ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
  barRow->addWidget(title);
  column->addWidget(appBar);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(40, 24, 40, 24);
  body->setSpacing(16);
  auto* card = new QFrame;
  card->setProperty("card", true);
  auto* cardColumn = new QVBoxLayout(card);
  cardColumn->setContentsMargins(20, 20, 20, 20);
  auto* heading = new QLabel(QStringLiteral("Outstanding Balance"));
  AppTextStyles::h3(dark).applyTo(heading);
  auto* amount = new QLabel(QStringLiteral("Rs. 1,234,567.89"));
  AppTextStyles::displayMedium(dark).applyTo(amount);
  auto* note = new QLabel(QStringLiteral("Active invoices value"));
  AppTextStyles::bodyMedium(dark, true).applyTo(note);
  cardColumn->addWidget(heading);
  cardColumn->addWidget(amount);
  cardColumn->addWidget(note);
  body->addWidget(card);
  auto* input = new QLineEdit;
  input->setPlaceholderText(QStringLiteral("Email Address"));
  body->addWidget(input);
  auto* button = new QPushButton(QStringLiteral("Log In"));
  body->addWidget(button);
  // The stretch pushes the content up and leaves the lower part of the page bare, where the
  // screenshot test reads the background colour.
  body->addStretch();
  column->addLayout(body);
  return page;
}

TEST_F(AppToastTest, ScreenshotsOfASamplePageInBothThemesWithAToast) {
  for (bool dark : {false, true}) {
    std::unique_ptr<QWidget> page(samplePage(dark));
    page->show();
    // The page takes the place of the fixture's window as host, so the toast becomes part of the
    // picture.
    appNavigatorKey.attach(page.get());
    AppToast::showSuccess(dark ? QStringLiteral("Invoice saved successfully.")
                               : QStringLiteral("Catalog item updated successfully."));
    // The picture is taken with the card at rest, because the pixel tested below is found from its
    // final place.
    waitEntered();
    const QString path = testui::saveScreenshot(
        page.get(), dark ? QStringLiteral("theme_dark_with_toast") : QStringLiteral("theme_light_with_toast"));
    EXPECT_FALSE(path.isEmpty());
    testui::finishScreenshots();
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // The page background is the theme's scaffold colour.
    const QColor background = shot.pixelColor(shot.width() / 2, shot.height() - 5);
    EXPECT_EQ(background, dark ? QColor(0x20, 0x20, 0x21) : QColor(0xF5, 0xF8, 0xFA));
    // The toast card is white in both themes, in the top-right corner.
    const QRect toast = AppToast::current()->geometry();
    // The point lies right of the middle and just above the lower edge, away from the text. Page
    // coordinates are used directly as image pixels, which needs a screenshot at a scale of 1.
    EXPECT_EQ(shot.pixelColor(toast.center().x() + 60, toast.bottom() - 4), QColor(Qt::white));
    // The page is destroyed at the end of each round, so the key must let go of it first. The
    // current card can still be reached after that and is told to go.
    appNavigatorKey.attach(nullptr);
    AppToast::current()->deleteLater();
    QApplication::processEvents();
  }
}

}  // namespace
