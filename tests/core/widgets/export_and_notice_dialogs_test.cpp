/*
 * Opens the page size sheet and the feature disabled dialog over a plain window and checks each
 * way of closing them. Both are awaited in coroutines, which the fixture's helpers start and leave
 * running; the outcome lands in shared state. The test meanwhile finds the open panel through the
 * OverlayHost, clicks in it, and then waits for the done flag, since the coroutine finishes only
 * after the panel has closed.
 */
#include "core/theme/app_theme.h"
#include "core/widgets/feature_disabled_dialog.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class OnHost : public ::testing::Test {
 protected:
  // May be called again within a test: the new window replaces the old one, which is destroyed,
  // and host then points into the new one. Pointers taken from the old window are dead from here
  // on, so an open dialog is dismissed and awaited first.
  void make(bool dark = false) {
    root = std::make_unique<QWidget>();
    root->resize(640, 640);
    AppTheme::apply(root.get(), dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get()));
    host = new OverlayHost(root.get());
    root->show();
  }
  void SetUp() override { make(); }

  // The flag is separate from the size because an empty size is a valid result, the one for a
  // cancelled sheet.
  struct SizeOutcome {
    bool done = false;
    std::optional<QString> size;
  };
  // The strings and the shared outcome are taken by value: the coroutine goes on after the calling
  // statement has ended, when a reference to a temporary argument would dangle.
  static QCoro::Task<> askSize(QWidget* context, QString current, std::shared_ptr<SizeOutcome> out) {
    out->size = co_await showPdfPageSizeDialog(context, current);
    // Set last, so whoever sees done can rely on the size being there.
    out->done = true;
  }
  static QCoro::Task<> inform(QWidget* context, QString name, std::optional<QString> custom,
                              std::shared_ptr<bool> done) {
    co_await FeatureDisabledDialog::show(context, name, custom);
    *done = true;
  }
  // The cast is unchecked, so call it only while a page size sheet is the top content.
  PdfPageSizeSheet* sizeSheet() const { return static_cast<PdfPageSizeSheet*>(host->topContent()); }

  std::unique_ptr<QWidget> root;
  OverlayHost* host = nullptr;
};

TEST_F(OnHost, ThePageSizeSheetReturnsTheMarkedSize) {
  struct Case {
    const char* what;
    const char* current;
    const char* tap;  // empty: none
    bool cancel;
    std::optional<QString> expected;
  };
  const std::vector<Case> cases = {
      {"A5 kept", "A5", "", false, QStringLiteral("A5")},
      {"A4 tapped", "A5", "A4", false, QStringLiteral("A4")},
      {"cancel after a tap", "A4", "A5", true, std::nullopt},
      {"other size kept", "Letter", "", false, QStringLiteral("Letter")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto out = std::make_shared<SizeOutcome>();
    askSize(root.get(), QString::fromLatin1(c.current), out);
    PdfPageSizeSheet* sheet = sizeSheet();
    ASSERT_NE(sheet, nullptr);
    // A current size without a tile, such as "Letter", leaves both tiles unmarked but is still
    // named on the button and returned by it.
    EXPECT_EQ(sheet->exportButton()->accessibleName(), QStringLiteral("Export as ") + QString::fromLatin1(c.current));
    EXPECT_EQ(sheet->tile("A4")->isMarked(), QString::fromLatin1(c.current) == QLatin1String("A4"));
    EXPECT_EQ(sheet->tile("A5")->isMarked(), QString::fromLatin1(c.current) == QLatin1String("A5"));
    // An empty string starts with its terminator, so cases without a tap skip this block.
    if (*c.tap) {
      QTest::mouseClick(sheet->tile(QString::fromLatin1(c.tap)), Qt::LeftButton);
      EXPECT_TRUE(sheet->tile(QString::fromLatin1(c.tap))->isMarked());
      EXPECT_EQ(sheet->exportButton()->text(), QStringLiteral("Export as ") + QString::fromLatin1(c.tap));
    }
    QTest::mouseClick(c.cancel ? sheet->cancelButton() : sheet->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
    EXPECT_EQ(out->size, c.expected);
  }
  // A click outside closes it with none.
  auto out = std::make_shared<SizeOutcome>();
  askSize(root.get(), QStringLiteral("A4"), out);
  // The panel's parent covers the area around the sheet; the sheet sits along the bottom edge, so
  // a point 5 pixels from the top left corner is outside it.
  QTest::mouseClick(host->topPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
  EXPECT_EQ(out->size, std::nullopt);
}

TEST_F(OnHost, PageSizeScreenshots) {
  for (const bool dark : {false, true}) {
    make(dark);
    auto out = std::make_shared<SizeOutcome>();
    askSize(root.get(), QStringLiteral("A4"), out);
    QTest::qWait(220);  // the marking's fade
    // Sized by its content along the bottom edge.
    EXPECT_EQ(host->topPanel()->geometry().bottom(), root->height() - 1);
    EXPECT_EQ(host->topPanel()->height(), host->topContent()->sizeHint().height());
    testui::saveScreenshot(
        root.get(), dark ? QStringLiteral("pdf_page_size_sheet_dark") : QStringLiteral("pdf_page_size_sheet_light"));
    OverlayHost::dismiss(sizeSheet());
    // The coroutine has to finish before the next round replaces the window it was given.
    ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
  }
}

TEST_F(OnHost, TheModuleDisabledDialogExplainsAndCloses) {
  EXPECT_EQ(FeatureDisabledDialog::messageFor(QStringLiteral("PDF Settings"), std::nullopt),
            QStringLiteral("PDF Settings is currently disabled in your workspace admin console. Please contact your "
                           "administrator to enable this module."));
  // A custom message replaces the standard text entirely; the module name is then left out.
  EXPECT_EQ(FeatureDisabledDialog::messageFor(QStringLiteral("PDF Settings"), QStringLiteral("Ask the owner.")),
            QStringLiteral("Ask the owner."));

  for (const bool outside : {false, true}) {
    auto done = std::make_shared<bool>(false);
    inform(root.get(), QStringLiteral("Employee Management"), std::nullopt, done);
    // Exactly one also shows that the dialog of the previous round has left the host.
    ASSERT_EQ(host->count(), 1);
    EXPECT_EQ(host->topPanel()->accessibleName(), QStringLiteral("Feature Disabled"));
    auto* message = host->topContent()->findChild<QLabel*>(QStringLiteral("featureDisabledMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("Employee Management is currently disabled")));
    if (outside) {
      QTest::mouseClick(host->topPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    } else {
      QPushButton* ok = host->topContent()->findChild<QPushButton*>();
      ASSERT_NE(ok, nullptr);
      EXPECT_EQ(ok->text(), QStringLiteral("OK"));
      EXPECT_EQ(ok->width(), host->topPanel()->width() - 48) << "across the full width";
      QTest::mouseClick(ok, Qt::LeftButton);
    }
    ASSERT_TRUE(testui::waitUntil([&] { return *done; }));
  }
  for (const bool dark : {false, true}) {
    make(dark);
    auto done = std::make_shared<bool>(false);
    inform(root.get(), QStringLiteral("PDF Settings"), std::nullopt, done);
    QApplication::processEvents();
    testui::saveScreenshot(root.get(), dark ? QStringLiteral("feature_disabled_dialog_dark")
                                            : QStringLiteral("feature_disabled_dialog_light"));
    OverlayHost::dismiss(host->topContent());
    ASSERT_TRUE(testui::waitUntil([&] { return *done; }));
  }
}

}  // namespace
