// The cheque status pill and the bounced-cheque warning on a real overlay host.

#include "core/theme/app_theme.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/status_pill.h"
#include "shared/models/cheque_status.h"
#include "shared/widgets/cheque_bounce_warning_dialog.h"
#include "shared/widgets/cheque_status_pill.h"
#include "support/widget_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The pill a payment form shows for a cheque's status.
StatusPill* chequePill(const char* status, QWidget* parent) {
  return ChequeStatusPill::make(QString::fromLatin1(status), parent);
}

// The inputs mix lower, upper and title case, so a lookup that depended on case would fail on some
// of them. "on hold" expects its own words in upper case and the same grey as "cancelled".
TEST(ChequeStatusPillTest, StatusesAreUpperCasedInTheirColours) {
  struct Case {
    const char* status;
    const char* shown;
    QColor text;
  };
  QWidget root;
  for (const Case& c :
       {Case{"pending", "PENDING", QColor(0xB4, 0x53, 0x09)}, Case{"DEPOSITED", "DEPOSITED", QColor(0x1D, 0x4E, 0xD8)},
        Case{"Cleared", "CLEARED", QColor(0x04, 0x78, 0x57)}, Case{"bounced", "BOUNCED", QColor(0xB9, 0x1C, 0x1C)},
        Case{"cancelled", "CANCELLED", QColor(0x4B, 0x55, 0x63)},
        Case{"on hold", "ON HOLD", QColor(0x4B, 0x55, 0x63)}}) {
    StatusPill* pill = chequePill(c.status, &root);
    EXPECT_EQ(pill->text(), QString::fromLatin1(c.shown));
    // The spoken name is built from the text on the pill, not from the raw status: "pending" is
    // read as "Cheque status PENDING".
    EXPECT_EQ(pill->accessibleName(), QStringLiteral("Cheque status ") + QString::fromLatin1(c.shown));
    EXPECT_EQ(pill->textColor(), c.text) << c.status;
  }
}

// Each status paints the pale fill of its look inside the pill and its text in
// the look's deep colour, in either theme.
TEST(ChequeStatusPillTest, PaintsItsFillAndTextInBothThemes) {
  for (const bool dark : {false, true}) {
    // A new window for each theme, so nothing set up for the light pass reaches the dark one. The
    // pills are its children, and the plain pointers in the list are good only until the pass
    // ends.
    QWidget root;
    AppTheme::apply(&root, dark ? AppTheme::darkTheme(&root) : AppTheme::lightTheme(&root));
    auto* column = new QVBoxLayout(&root);
    QList<StatusPill*> pills;
    for (const char* status : {"pending", "deposited", "cleared", "bounced", "cancelled", "on hold"}) {
      pills.append(chequePill(status, &root));
      // With an alignment the layout gives the pill the width of its size hint; without one it
      // could be stretched across the column, and the sampled pixels would no longer be those of a
      // normal pill.
      column->addWidget(pills.back(), 0, Qt::AlignLeft);
    }
    root.show();
    // Lets the layout and the pending events run before any pill is grabbed.
    QApplication::processEvents();
    testui::saveScreenshot(&root, QStringLiteral("cheque_status_badges_%1").arg(dark ? "dark" : "light"));
    for (StatusPill* pill : pills) {
      // The expected pair is looked up by the pill's own role and the theme, so this test ties the
      // painting to the shared colour table, while the test above pins text colours to fixed
      // values.
      const StatusLooks::PaleColors c = StatusLooks::pale(pill->status().role, dark);
      const QImage picture = pill->grab().toImage();
      ASSERT_FALSE(picture.isNull());
      // Five pixels in from the left at half height must fall on plain fill, between the pill's
      // edge and its first ink. A change to the padding can move that spot.
      const QColor fill = picture.pixelColor(5, picture.height() / 2);
      // The dark fill is a faint tint over the surface; there the text is compared.
      if (!dark) {
        EXPECT_EQ(fill, c.fill) << pill->text().toStdString();
      }
      // The match is exact: smoothed glyph edges blend with the fill and don't count, so at least
      // one pixel must be fully covered by the text colour. Both loops stop at the first hit.
      bool textShown = false;
      for (int y = 0; y < picture.height() && !textShown; ++y) {
        for (int x = 0; x < picture.width() && !textShown; ++x) textShown = picture.pixelColor(x, y) == c.text;
      }
      EXPECT_TRUE(textShown) << pill->text().toStdString();
    }
  }
}

// The painted badge: the widget and a delegate's row paint the same pixels (the
// look's icon and label on the pale pair, an outline only in the regular
// size); the widget is sized to it and read by its label; a text outside the
// table keeps its text in the neutral pair.
TEST(StatusPillBadgeTest, TheWidgetPaintsWhatARowPaints) {
  for (const bool dark : {false, true}) {
    QWidget root;
    AppTheme::apply(&root, dark ? AppTheme::darkTheme(&root) : AppTheme::lightTheme(&root));
    auto* column = new QVBoxLayout(&root);
    QList<StatusPill*> pills;
    // Three statuses in two sizes give six pills, compact before regular: 0 and 1 are bounced, 2
    // and 3 cleared, 4 and 5 "on hold". The checks below find size and status by these positions,
    // so the order of both loops matters.
    for (const char* status : {"BOUNCED", "cleared", "on hold"}) {
      for (const StatusPill::Badge& size : {StatusPill::kCompactBadge, StatusPill::kRegularBadge}) {
        StatusPill::Options options;
        // Keeps the label as the look gives it, so "BOUNCED" has to come out as "Bounced" and not
        // as an echo of the input.
        options.upperCase = false;
        options.accessiblePrefix = QStringLiteral("Status ");
        options.badge = size;
        pills.append(new StatusPill(StatusLooks::ofText<ChequeStatus>(QString::fromLatin1(status)), options, &root));
        column->addWidget(pills.back(), 0, Qt::AlignLeft);
      }
    }
    root.show();
    QApplication::processEvents();
    testui::saveScreenshot(&root, QStringLiteral("status_pill_badges_%1").arg(dark ? "dark" : "light"));
    for (int i = 0; i < pills.size(); ++i) {
      StatusPill* pill = pills[i];
      // Even positions are compact and odd ones regular, as the loops above added them.
      const StatusPill::Badge size = i % 2 ? StatusPill::kRegularBadge : StatusPill::kCompactBadge;
      const QString label = pill->status().label;
      SCOPED_TRACE(label.toStdString() + (dark ? " dark" : " light"));
      EXPECT_EQ(pill->size(), StatusPill::badgeSize(pill->status(), size));
      // Asks for the name through the accessibility interface, the way a screen reader gets it,
      // rather than through the widget's property.
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(pill);
      ASSERT_NE(face, nullptr);
      EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Status ") + label);

      // The row painted on the window's own background (the grab's corner,
      // outside the rounded shape) is the grab, pixel for pixel.
      const QImage shown = pill->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      // Same size and same format as the converted grab: images that differ in either never
      // compare equal, whatever their pixels.
      QImage row(shown.size(), QImage::Format_ARGB32_Premultiplied);
      // Set before the painter opens, so that logical coordinates scale as they did in the grab.
      // At a ratio of 2, for instance, the badge would otherwise cover only half the width and
      // height.
      row.setDevicePixelRatio(shown.devicePixelRatio());
      row.fill(shown.pixelColor(0, 0));
      {
        // The inner block ends the painter before the image is compared.
        QPainter p(&row);
        // The badge starts at x 0 and is centred on half the widget's logical height. The width it
        // returns has to be the widget's own width, or rows and widgets would be laid out
        // differently.
        const int width = StatusPill::paintBadge(p, 0, pill->height() / 2, pill->status(), size, dark);
        EXPECT_EQ(width, pill->width());
      }
      EXPECT_EQ(row, shown);
      const StatusLooks::PaleColors pair = StatusLooks::pale(pill->status().role, dark);
      if (!dark) {
        // Half the side padding lies past the edge and before the icon, so the sample is plain
        // fill in both sizes.
        EXPECT_EQ(shown.pixelColor(size.padX / 2, shown.height() / 2), pair.fill);
      }
      bool textShown = false;
      for (int y = 0; y < shown.height() && !textShown; ++y) {
        for (int x = 0; x < shown.width() && !textShown; ++x) textShown = shown.pixelColor(x, y) == pair.text;
      }
      EXPECT_TRUE(textShown);
    }
    // Position 0 is the compact "BOUNCED" and 4 the compact "on hold": the first takes the table's
    // spelling, the second keeps its text and falls back to the neutral role.
    EXPECT_EQ(pills[0]->status().label, QStringLiteral("Bounced"));
    EXPECT_EQ(pills[4]->status().label, QStringLiteral("on hold"));
    EXPECT_EQ(pills[4]->status().role, StatusRole::neutral);
  }
}

// Call make() first, since ask() and dialog() both use the window and host it creates. A test then
// starts ask(), waits for dialog() to appear, clicks, and waits for the outcome to be done.
class ChequeWarningTest : public ::testing::Test {
 protected:
  void make(bool dark = false) {
    // Replacing root destroys the window of an earlier call, so the host has to be created again
    // right after it; the old pointer must not be used in between.
    root = std::make_unique<QWidget>();
    root->resize(640, 640);
    AppTheme::apply(root.get(), dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get()));
    host = new OverlayHost(root.get());
    root->show();
  }
  struct Outcome {
    bool done = false;
    bool proceeded = false;
    bool actionRan = false;
    // Starts as true so that the check for false passes only if the action ran and found the
    // overlay empty.
    bool openWhenActionRan = true;
  };
  // Runs up to the first wait on the dialog and then returns to the test. The outcome is shared
  // because the coroutine, the action and the test each hold on to it across that wait.
  QCoro::Task<> ask(std::shared_ptr<Outcome> out) {
    OverlayHost* h = host;
    auto action = [out, h] {
      out->actionRan = true;
      // Notes at the moment of the action whether the host still holds content, which is how the
      // order "close first, then act" becomes visible to the test.
      out->openWhenActionRan = h->topContent() != nullptr;
    };
    QCoro::Task<bool> shown = ChequeBounceWarningDialog::show(root.get(), QStringLiteral("Kumari Silva"), 3, action);
    out->proceeded = co_await std::move(shown);
    // Set last, after the answer is stored, so a test that waits for done reads a final result.
    out->done = true;
  }
  // Null both when nothing is open and when the top content is some other widget, so tests can
  // poll it while the dialog opens.
  ChequeBounceWarningDialog* dialog() const { return dynamic_cast<ChequeBounceWarningDialog*>(host->topContent()); }

  std::unique_ptr<QWidget> root;
  OverlayHost* host = nullptr;
};

TEST_F(ChequeWarningTest, CancelKeepsEverythingProceedRunsTheActionAfterClosing) {
  for (const bool dark : {false, true}) {
    make(dark);
    auto cancelled = std::make_shared<Outcome>();
    QCoro::Task<> first = ask(cancelled);
    // Has to stop the test on failure, as the next lines use the dialog without checking it again.
    ASSERT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
    const auto* message = dialog()->findChild<QLabel*>(QStringLiteral("chequeBounceMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(),
              QStringLiteral("Kumari Silva has 3 bounced cheque(s) on record. Accepting another cheque from this "
                             "customer carries a higher risk of payment default. Do you want to proceed?"));
    testui::saveScreenshot(root.get(), QStringLiteral("cheque_risk_warning_%1").arg(dark ? "dark" : "light"));
    // A click outside leaves it open.
    QTest::mouseClick(host->topPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    ASSERT_NE(dialog(), nullptr);
    QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return cancelled->done; }));
    EXPECT_FALSE(cancelled->proceeded);
    EXPECT_FALSE(cancelled->actionRan);

    // A second outcome on the same host: the flags of the cancelled run can't be mistaken for
    // those of this one, and the dialog is shown to open again after a cancel.
    auto proceeded = std::make_shared<Outcome>();
    QCoro::Task<> second = ask(proceeded);
    ASSERT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
    QTest::mouseClick(dialog()->proceedButton(), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return proceeded->done; }));
    EXPECT_TRUE(proceeded->proceeded);
    EXPECT_TRUE(proceeded->actionRan);
    EXPECT_FALSE(proceeded->openWhenActionRan);
  }
}

}  // namespace
