// The scale PLU sheet, opened from the catalogue list's app bar against the demo
// back end with the launching and sharing fakes: the preview's shapes, the three
// downloads, the failed preview and "Try Again", the empty and failed downloads,
// a sheet closed while its file is on the way, keyboard use and what assistive
// technology reads.

#include "features/products/presentation/widgets/catalogue_exports/scale_plu_export_sheet.h"

#include "features/pos/data/local/pos_hive_service.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/utils/app_temp_files.h"
#include "core/widgets/app_button.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/overlay_host.h"
#include "engine/plugin_registrar.h"
#include "support/accessibility_tree.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The table's rows go through a single fromJson call and come back by position, so a new case only
// needs its row, its expected code and its expected price line, plus the row count checked below.
TEST(ScalePluPreview, ReadsTheBackEndsShapesInTheBusinessCurrency) {
  struct Case {
    QJsonObject row;
    const char* code;
    const char* line;
  };
  // "pluCodeString" wins over "plu", which keeps the leading zero: "0101", not 101. Without it
  // "plu" serves as number or text, so 7 gives "7" and "0009" stays as sent. A price that is not a
  // number passes through as text, a missing price reads 0.00, a missing unit reads kg and a
  // missing code is empty.
  const Case cases[] = {
      {{{"pluCodeString", "0101"}, {"plu", 101}, {"name", "Rice"}, {"price", 480}, {"unit", "g"}},
       "0101",
       "$ 480.00 / g"},
      {{{"plu", 7}, {"name", "Dhal"}, {"price", 12.5}}, "7", "$ 12.50 / kg"},
      {{{"plu", "0009"}, {"price", "N/A"}}, "0009", "$ N/A / kg"},
      {{{"name", "Bare"}}, "", "$ 0.00 / kg"},
  };
  QJsonArray products;
  for (const Case& c : cases) products.append(c.row);
  // The reply's count is deliberately at odds with its rows: 3.9 is cut to 3, while all four rows
  // are still kept. Count and row number are therefore independent values.
  const ScalePluPreview preview =
      ScalePluPreview::fromJson(QJsonObject{{"count", 3.9}, {"products", products}}, QStringLiteral("$"));
  EXPECT_EQ(preview.count, 3);
  ASSERT_EQ(preview.rows.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(preview.rows[i].code, cases[i].code) << i;
    EXPECT_EQ(preview.rows[i].priceLine, cases[i].line) << i;
  }
  EXPECT_EQ(preview.rows[3].name, "Bare");
  // An empty reply and a count sent as text both give 0. The text "4" is not converted to a
  // number.
  EXPECT_EQ(ScalePluPreview::fromJson({}, QStringLiteral("Rs.")).count, 0);
  EXPECT_EQ(ScalePluPreview::fromJson(QJsonObject{{"count", "4"}}, QStringLiteral("Rs.")).count, 0);
  // Month and day are padded to two digits, and the time of day leaves no trace in the name, so
  // two exports on the same day and in the same format share one file name.
  EXPECT_EQ(ScalePluExportSheet::fileName(QDateTime(QDate(2025, 3, 5), QTime(23, 1)), QStringLiteral("xls")),
            "scale_plu_products_2025_03_05.xls");
  EXPECT_EQ(ScalePluExportSheet::fileName(QDateTime(QDate(2025, 3, 5), QTime(23, 1)), QStringLiteral("xlsx")),
            "scale_plu_products_2025_03_05.xlsx");
}

// Holds the fakes that stand in for opening and sharing files. They are registered under the real
// registrar names, and openSheet() hands the registry to the screen, so the tests can count
// launches and shares instead of starting anything on the machine.
class ScalePluExportSheetTest : public testscope::ShellScreenTest {
 protected:
  // Everything the sheet depends on is prepared here, before a test opens a screen. A test may
  // still change the demo business or replace a route, as long as it does so before openSheet().
  ScalePluExportSheetTest() {
    serveDemo();
    installCatalogueRoutes(backend, demo);
    multiBranch = false;
    followBranches = false;
    session = testscope::signedIn(testscope::demoUser());
    registry->add(UrlLaunchingApi::kRegistrarName, launcher);
    registry->add(SharingApi::kRegistrarName, sharing);
    // Exported files stay in the temp folder after a test ends. They are removed first because the
    // tests count the files matching this pattern, and a leftover would spoil those counts. With
    // no folder yet there is nothing to remove.
    if (const std::optional<QString> folder = AppTempFiles::existingFolder()) {
      for (const QString& name : QDir(*folder).entryList({QStringLiteral("scale_plu_products_*")}, QDir::Files))
        QFile::remove(QDir(*folder).filePath(name));
    }
  }

  // The catalogue list, then the sheet from its app bar by keyboard.
  void openSheet(int width = 1440, int height = 900, bool dark = false) {
    // Set before open(), so that the screen is built with the fake plugins and with a POS store of
    // its own.
    extraOverrides = {posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("plu-pos"))),
                      pluginRegistryProvider.overrideWithValue(registry)};
    open(QStringLiteral("/products"), QSize(width, height), dark);
    QPushButton* action = nullptr;
    // The condition stores the button as it looks for it, so once the wait succeeds the pointer is
    // ready to use.
    ASSERT_TRUE(testui::waitUntil(
        [&] { return (action = root->findChild<QPushButton*>(QStringLiteral("productsScalePluAction"))) != nullptr; }));
    EXPECT_EQ(action->toolTip(), "Export Scale PLUs (Rongta Scale)");
    action->setFocus();
    QTest::keyClick(action, Qt::Key_Space);
    ASSERT_TRUE(testui::waitUntil([this] { return sheet() != nullptr; }));
  }
  ScalePluExportSheet* sheet() const { return overlay<ScalePluExportSheet>(); }
  // False while no sheet is open. It says only that loading has ended, not that it went well: a
  // failed preview counts as loaded too, which the error test relies on.
  bool loaded() const { return sheet() && !sheet()->isLoading(); }
  // Space on the focused button, so that each download is also shown to work without a mouse. A
  // disabled button ignores it, hence the waits for isEnabled() before some presses.
  void press(AppButton* b) {
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
  }
  // A folder that does not exist yet gives an empty list, the same as a folder without exports.
  static QStringList savedFiles() {
    const std::optional<QString> folder = AppTempFiles::existingFolder();
    return folder ? QDir(*folder).entryList({QStringLiteral("scale_plu_products_*")}, QDir::Files) : QStringList();
  }
  // Requests of all three buttons in the order sent, failed ones included. Only the query tells
  // the formats apart.
  std::vector<RecordedRequest> downloads() const { return gets("/api/v1/products/export-scale-plu"); }

  // These initialisers run before the constructor's body, which already registers the fakes in the
  // registry.
  std::shared_ptr<PluginRegistry> registry = std::make_shared<PluginRegistry>();
  std::shared_ptr<FakeUrlLaunching> launcher = std::make_shared<FakeUrlLaunching>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
};

TEST_F(ScalePluExportSheetTest, ListsTheWeighedItemsAndDownloadsEachWay) {
  openSheet();
  // Read before the wait for the preview, so the dialog must carry its name whether or not its
  // rows have arrived.
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
  EXPECT_NE(findNode(tree, QAccessible::Dialog, QStringLiteral("Scale PLU Export")), nullptr);
  ASSERT_TRUE(testui::waitUntil([this] { return loaded(); }));
  ASSERT_EQ(sheet()->preview().count, 2);
  QAbstractItemModel* rows = sheet()->list()->model();
  ASSERT_EQ(rows->rowCount(), 2);
  // Each row is read out as one sentence of code, name and price line, so assistive technology
  // does not have to visit three separate texts.
  EXPECT_EQ(rows->index(0, 0).data(Qt::AccessibleTextRole).toString(),
            "PLU 0101, Basmati Rice (loose), Rs. 480.00 / kg");
  EXPECT_EQ(rows->index(1, 0).data(Qt::AccessibleTextRole).toString(), "PLU 0102, Red Dhal (loose), Rs. 390.00 / kg");
  for (AppButton* b : {sheet()->exportButton(), sheet()->shareButton(), sheet()->xlsxButton()})
    EXPECT_TRUE(b->isEnabled());
  shot(QStringLiteral("scale-plu-list-wide-light"));

  // The success toast marks the end of the export. The request, the saved file and the launch are
  // checked only after it.
  press(sheet()->exportButton());
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText() == QLatin1String("Exported successfully!"); }));
  ASSERT_EQ(downloads().size(), 1u);
  EXPECT_EQ(downloads()[0].query, "format=xls");
  QStringList files = savedFiles();
  ASSERT_EQ(files.size(), 1);
  // The date is matched by its shape, so this check does not depend on the day the test runs.
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral(R"(^scale_plu_products_\d{4}_\d{2}_\d{2}\.xls$)")).match(files[0]).hasMatch());
  // Read back from disk to show that the downloaded bytes were really written. Code and name are
  // separated by a tab, and the code keeps its leading zero.
  QFile written(AppTempFiles::filePath(files[0]));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray sheetBytes = written.readAll();
  EXPECT_TRUE(sheetBytes.contains("0101\tBasmati Rice (loose)"));
  EXPECT_TRUE(sheetBytes.contains("0102\tRed Dhal (loose)"));
  ASSERT_EQ(launcher->launched.size(), 1u);
  EXPECT_TRUE(sharing->shares.empty());

  // "Share (.xls)" never tries to open; the same day's file is replaced.
  AppToast::dismiss();
  press(sheet()->shareButton());
  // The recorded share is the signal to wait for, since it comes after the download and the
  // saving.
  ASSERT_TRUE(testui::waitUntil([this] { return sharing->shares.size() == 1; }));
  EXPECT_EQ(launcher->launched.size(), 1u);
  EXPECT_EQ(sharing->shares[0].subject, ("Scale PLU Data (" + files[0] + ")").toStdString());
  EXPECT_EQ(savedFiles(), files);

  press(sheet()->xlsxButton());
  // Both conditions are needed: the third request is counted as soon as it reaches the back end,
  // while isExporting() ends only when the sheet has finished with the file.
  ASSERT_TRUE(testui::waitUntil([this] { return downloads().size() == 3 && !sheet()->isExporting(); }));
  EXPECT_EQ(downloads()[2].query, "format=xlsx");
  files = savedFiles();
  // The other extension makes another name, so the .xlsx file lies beside the .xls one instead of
  // replacing it.
  ASSERT_EQ(files.size(), 2);
  EXPECT_TRUE(files[1].endsWith(QStringLiteral(".xlsx")) || files[0].endsWith(QStringLiteral(".xlsx")));
  // One launch from the first export and one from this one. The share in between added none.
  EXPECT_EQ(launcher->launched.size(), 2u);

  // Escape closes it.
  QTest::keyClick(sheet()->exportButton(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([this] { return sheet() == nullptr; }));
}

TEST_F(ScalePluExportSheetTest, CountGatesTheButtonsAndTheCurrencyIsTheBusinesss) {
  demo.business.insert(QStringLiteral("currency"), QStringLiteral("USD"));
  // One row but a count of 0: the row is listed all the same, and the buttons stay off because
  // they follow the count and not the rows.
  backend.onJson(
      "GET", "/api/v1/products/scale-plu/preview", 200,
      QJsonObject{
          {"data", QJsonObject{{"count", 0},
                               {"products", QJsonArray{QJsonObject{
                                                {"pluCodeString", "0101"}, {"name", "Rice"}, {"price", 12.5}}}}}}});
  openSheet(500, 900, true);
  ASSERT_TRUE(testui::waitUntil([this] { return loaded(); }));
  EXPECT_EQ(sheet()->list()->model()->index(0, 0).data(Qt::UserRole + 1).toString(), "$ 12.50 / kg");
  for (AppButton* b : {sheet()->exportButton(), sheet()->shareButton(), sheet()->xlsxButton()})
    EXPECT_FALSE(b->isEnabled());
  shot(QStringLiteral("scale-plu-count-zero-narrow-dark"));
  OverlayHost::dismiss(sheet());
  // The old sheet must be gone before the next is opened, otherwise loaded() would answer for the
  // old one at once.
  ASSERT_TRUE(testui::waitUntil([this] { return sheet() == nullptr; }));

  // Counted items but no rows: the empty text above enabled buttons.
  backend.onJson("GET", "/api/v1/products/scale-plu/preview", 200,
                 QJsonObject{{"data", QJsonObject{{"count", 5}, {"products", QJsonArray{}}}}});
  QTest::keyClick(root->findChild<QPushButton*>(QStringLiteral("productsScalePluAction")), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([this] { return loaded(); }));
  EXPECT_NE(testui::shownText(sheet(), QStringLiteral("No Scale Products Found")), nullptr);
  // An empty list keeps the action panel, whereas the failed preview in the next test hides it.
  EXPECT_FALSE(sheet()->actionPanel()->isHidden());
  EXPECT_TRUE(sheet()->exportButton()->isEnabled());
  shot(QStringLiteral("scale-plu-empty-narrow-dark"));
}

TEST_F(ScalePluExportSheetTest, AFailedPreviewRetriesAndFailedDownloadsSayWhy) {
  backend.onJson("GET", "/api/v1/products/scale-plu/preview", 503, QJsonObject{{"message", "Scale service down"}});
  openSheet();
  ASSERT_TRUE(testui::waitUntil([this] { return loaded(); }));
  EXPECT_NE(testui::shownText(sheet(), QStringLiteral("Failed to load scale products")), nullptr);
  EXPECT_EQ(sheet()->errorLabel()->text(), "Scale service down");
  EXPECT_TRUE(sheet()->actionPanel()->isHidden());
  shot(QStringLiteral("scale-plu-error-wide-light"));

  // The gate keeps the reply back until open(), so the loading state can be examined for as long
  // as needed instead of being caught by luck.
  auto gate = ReplyGate::make();
  backend.on("GET", "/api/v1/products/scale-plu/preview", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(
        QJsonObject{{"count", 1}, {"products", QJsonArray{QJsonObject{{"pluCodeString", "0101"}, {"name", "Rice"}}}}});
    r.gate = gate;
    return r;
  });
  QTest::mouseClick(sheet()->tryAgainButton(), Qt::LeftButton);
  // One held reply proves that "Try Again" really sent a new request.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_TRUE(sheet()->isLoading());
  EXPECT_EQ(sheet()->statusLabel()->text(), "Loading scale products...");
  shot(QStringLiteral("scale-plu-loading-wide-light"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([this] { return loaded(); }));
  EXPECT_EQ(sheet()->list()->model()->rowCount(), 1);

  // No bytes: the plain failure's text form keeps its blank.
  backend.on("GET", "/api/v1/products/export-scale-plu", [](const RecordedRequest&) { return ScriptedResponse(); });
  press(sheet()->exportButton());
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText().startsWith(QStringLiteral("Export failed")); }));
  EXPECT_EQ(testui::toastText(), "Export failed:  Export returned 0 bytes");
  // An empty download leaves no file behind, and the button is usable again for another try.
  EXPECT_TRUE(savedFiles().isEmpty());
  EXPECT_TRUE(sheet()->exportButton()->isEnabled());

  AppToast::dismiss();
  backend.onJson("GET", "/api/v1/products/export-scale-plu", 500, QJsonObject{{"message", "Sheet failed"}});
  // The sheet must have finished the previous export first, because a press on a disabled button
  // would be lost.
  ASSERT_TRUE(testui::waitUntil([this] { return sheet()->xlsxButton()->isEnabled(); }));
  press(sheet()->xlsxButton());
  // "Sheet" does not occur in the previous failure's toast, so the wait cannot be satisfied by the
  // old message.
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText().contains(QStringLiteral("Sheet")); }));
  EXPECT_EQ(testui::toastText(), "Export failed: Sheet failed");

  // Closed while the file is on the way: still saved and shared, no toast.
  AppToast::dismiss();
  // The test ends by checking that no toast is shown, so the last failure's toast has to be gone
  // before the next export starts.
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText().isEmpty(); }));
  auto late = ReplyGate::make();
  backend.on("GET", "/api/v1/products/export-scale-plu", [late](const RecordedRequest&) {
    ScriptedResponse r;
    r.body = "PLU\tName\n0101\tRice\n";
    r.gate = late;
    return r;
  });
  ASSERT_TRUE(testui::waitUntil([this] { return sheet()->shareButton()->isEnabled(); }));
  press(sheet()->shareButton());
  // The request has to be under way before the sheet is closed, otherwise this would not test a
  // reply that arrives late.
  ASSERT_TRUE(testui::waitUntil([&] { return late->held() == 1; }));
  EXPECT_EQ(sheet()->statusLabel()->text(), "Generating Scale Sheet (.xls)...");
  shot(QStringLiteral("scale-plu-exporting-wide-light"));
  // A QPointer becomes null when its object is destroyed, so the test can wait for the real
  // deletion and not just for the sheet leaving the screen.
  QPointer<ScalePluExportSheet> closing = sheet();
  OverlayHost::dismiss(sheet());
  ASSERT_TRUE(testui::waitUntil([this] { return sheet() == nullptr; }));
  // The closed sheet goes at the next turn of the event loop, as in the app.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(testui::waitUntil([&] { return closing == nullptr; }));
  late->open();
  ASSERT_TRUE(testui::waitUntil([this] { return sharing->shares.size() == 1; }));
  // With the sheet gone there is no button to place the share beside, so the anchor falls back to
  // a 10 by 10 square at the origin.
  const SharingApi::Anchor anchor = sharing->shares[0].anchor;
  EXPECT_EQ(std::tuple(anchor.x, anchor.y, anchor.width, anchor.height), std::tuple(0, 0, 10, 10));
  // Just the file of this last export: the two failed downloads before it saved nothing.
  EXPECT_EQ(savedFiles().size(), 1);
  EXPECT_TRUE(testui::toastText().isEmpty()) << testui::toastText().toStdString();
}

}  // namespace
