#include "features/pos/data/local/pos_hive_service.h"
#include "features/products/presentation/providers/barcode_print_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/screens/barcode_print_center_screen.h"
#include "features/products/presentation/widgets/barcode_print_center/barcode_queue_view.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/overlay_host.h"
#include "engine/plugin_registrar.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class BarcodePrintCenterTest : public testscope::ShellScreenTest {
 protected:
  // The fake printer and file dialog go into the registry here, and start() hands that registry to
  // the screen through a provider override.
  BarcodePrintCenterTest() {
    serveDemo();
    installCatalogueRoutes(backend, demo);
    multiBranch = false;
    followBranches = false;
    session = testscope::signedIn(testscope::demoUser());
    registry->add(PrintingApi::kRegistrarName, printing);
    registry->add(FileOpenDialogApi::kRegistrarName, files);
  }

  // The overrides are assigned before open() is called. ASSERT_TRUE only compiles in a function
  // returning void, so this one cannot hand back the screen.
  void start(int width = 1440, int height = 900, bool dark = false) {
    extraOverrides = {posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("barcode-pos"))),
                      pluginRegistryProvider.overrideWithValue(registry)};
    open(QStringLiteral("/products/barcode-center"), QSize(width, height), dark);
    ASSERT_TRUE(testui::waitUntil([this] { return screen() != nullptr; }));
  }

  BarcodePrintCenterScreen* screen() const { return page<BarcodePrintCenterScreen>(); }
  // Gives the notifier from the app's own container, so a change made through it reaches the same
  // queue that the screen displays.
  BarcodePrintNotifier& queue() const { return container->read(barcodePrintProvider); }
  QLineEdit* code() const { return screen()->codeField()->lineEdit(); }
  // Searches below the screen only and gives nullptr when no tooltip matches; button() starts from
  // the window and so also finds buttons placed outside the screen.
  QAbstractButton* byTip(const QString& tip) const {
    for (QAbstractButton* b : screen()->findChildren<QAbstractButton*>()) {
      if (b->toolTip() == tip) return b;
    }
    return nullptr;
  }
  QAbstractButton* button(const char* name) const {
    return screen()->window()->findChild<QAbstractButton*>(QString::fromLatin1(name));
  }
  // Sends real key events and submits with Return, so the field's own handling of input is part of
  // what is tested.
  void typeCode(const QString& text) {
    code()->setFocus();
    QTest::keyClicks(code(), text);
    QTest::keyClick(code(), Qt::Key_Return);
  }
  QStringList preview() const {
    QStringList out;
    for (const StickerImitation* s : screen()->previewStickers()) out << s->code();
    return out;
  }
  // Presses a row's button as a person does, at its place in the row.
  void pressRow(int row, BarcodeQueueDelegate::Part part) {
    // The row's buttons are areas laid out by the delegate and not child widgets, so the click is
    // aimed at the centre of the part's rectangle and sent to the viewport.
    FitListView* list = screen()->queueList();
    const QRect r = BarcodeQueueDelegate::partRect(list->rowRect(row), part);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }
  // Each call writes into a fresh directory under the fixed name "labels.xlsx", which the upload
  // check at the end of the import test expects. The file is closed when f goes out of scope, so
  // the content is on disk before the path is used.
  QString importFile(const QByteArray& bytes) {
    const QString path = testenv::freshDir(QStringLiteral("sheets")) + QStringLiteral("/labels.xlsx");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  // The fixture and the registry share these objects, which lets a test set up or inspect the same
  // fake that the screen calls.
  std::shared_ptr<PluginRegistry> registry = std::make_shared<PluginRegistry>();
  std::shared_ptr<FakePrinting> printing = std::make_shared<FakePrinting>();
  std::shared_ptr<FakeFileOpenDialog> files = std::make_shared<FakeFileOpenDialog>();
};

TEST_F(BarcodePrintCenterTest, TypedCodesCountsPreviewAndPrint) {
  start();
  EXPECT_EQ(screen()->headerField()->text(), queue().state().shopHeader);
  EXPECT_EQ(screen()->queueHeading()->text(), "Print Queue (0 items, 0 stickers)");
  EXPECT_EQ(screen()->printButton()->text(), "Print Labels");
  EXPECT_FALSE(screen()->printButton()->isEnabled());
  EXPECT_FALSE(button("barcodeBulkIngest") == nullptr);
  EXPECT_EQ(preview(), QStringList{"R0010"});
  shot(QStringLiteral("barcode-center-empty-wide-light"));

  // Codes are trimmed and put in capitals, so both spellings land on the single row "R0010". The
  // second entry raises its count to 2, and the blank one is ignored.
  typeCode(QStringLiteral("  r0010 "));
  ASSERT_EQ(queue().state().queue.size(), 1);
  EXPECT_EQ(queue().state().queue.at(0).name, "Quick Label (R0010)");
  EXPECT_EQ(queue().state().queue.at(0).category, "Custom");
  EXPECT_TRUE(code()->text().isEmpty());
  typeCode(QStringLiteral("r0010"));
  typeCode(QStringLiteral("   "));
  ASSERT_EQ(queue().state().queue.size(), 1);
  EXPECT_EQ(queue().state().queue.at(0).printCount, 2);

  // Counts by the rows' buttons and keys.
  typeCode(QStringLiteral("sku-2"));
  pressRow(1, BarcodeQueueDelegate::Part::minus);  // at 1: stays
  pressRow(1, BarcodeQueueDelegate::Part::plus);
  screen()->queueList()->setFocus();
  // The plus key acts on the current row, so row 1 is selected first. Its count goes from 1 to 2
  // by the button and to 3 by the key; with the two of R0010 that makes five stickers.
  screen()->queueList()->setCurrentIndex(screen()->queueList()->model()->index(1, 0));
  QTest::keyClick(screen()->queueList(), Qt::Key_Plus);
  EXPECT_EQ(queue().state().queue.at(1).printCount, 3);
  EXPECT_EQ(screen()->queueHeading()->text(), "Print Queue (2 items, 5 stickers)");
  EXPECT_EQ(screen()->printButton()->text(), "Print Labels (5 \u00B7 1-Up 25mm)");
  shot(QStringLiteral("barcode-center-filled-wide-light"));

  // Three across: the first three stickers, then the stand-ins.
  queue().removeItem(QStringLiteral("SKU-2"));
  // The second tab is the three-across roll.
  QTest::mouseClick(screen()
                        ->window()
                        ->findChild<QWidget*>(QStringLiteral("barcodeRollModeTabs"))
                        ->findChildren<QAbstractButton*>()
                        .at(1),
                    Qt::LeftButton);
  EXPECT_EQ(queue().state().rollMode, BarcodeRollMode::threeUp80mm);
  EXPECT_EQ(preview(), (QStringList{"R0010", "R0010", "R0012"}));
  EXPECT_EQ(screen()->printButton()->text(), "Print Labels (2 \u00B7 3-Up 80mm)");
  screen()->headerField()->lineEdit()->clear();
  // A header of one space is stored as empty text, while the preview sticker falls back to a
  // default name.
  QTest::keyClicks(screen()->headerField()->lineEdit(), QStringLiteral(" "));
  EXPECT_EQ(queue().state().shopHeader, "");
  EXPECT_EQ(screen()->previewStickers().at(0)->header(), "ZENTAVO");

  QTest::mouseClick(screen()->printButton(), Qt::LeftButton);
  // The PDF is built asynchronously, so the job is awaited before its bytes are read.
  ASSERT_TRUE(testui::waitUntil([this] { return printing->jobs.size() == 1; }));
  EXPECT_EQ(printing->jobs.at(0).jobName, "Barcode_Labels_80mm_3Up");
  QByteArray bytes = QByteArray::fromStdString(printing->jobs.at(0).bytes);
  // The buffer reads from bytes without owning them, and the document reads from the buffer, so
  // both have to outlive pdf.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument pdf;
  pdf.load(&buffer);
  // Both stickers fit in one row of three, hence one page of 80 x 15 mm, or 227 x 43 points.
  EXPECT_EQ(pdf.pageCount(), 1);
  EXPECT_EQ(pdf.pagePointSize(0).toSize(), QSize(227, 43));
  EXPECT_EQ(queue().state().totalStickers(), 2);  // printing keeps the queue

  // Clearing asks nothing; the list gives way to the empty state.
  QTest::mouseClick(byTip("Clear Queue"), Qt::LeftButton);
  EXPECT_TRUE(queue().state().queue.isEmpty());
  EXPECT_FALSE(screen()->queueList()->isVisible());
  EXPECT_FALSE(byTip("Clear Queue")->isEnabled());
}

TEST_F(BarcodePrintCenterTest, CatalogueSheetStagesProductsByKeyboard) {
  // The three products cover the choice of code: a blank barcode gives way to the SKU, a product
  // with neither gets "P-" and the first six characters of its id, and a barcode wins over a SKU.
  const QJsonArray products{
      QJsonObject{{"_id", "p-sku"}, {"name", "Hand Wash"}, {"sku", "SKU-9"}, {"barcode", ""}, {"stockLevel", 7.9}},
      QJsonObject{{"_id", "65a1f3c0ffee00112233aabb"}, {"name", "Loose Nails"}, {"stockLevel", -2}},
      QJsonObject{{"_id", "p-bar"}, {"name", "Tea"}, {"barcode", "479000"}, {"sku", "T-1"}, {"stockLevel", 40}}};
  backend.onJson("GET", "/api/v1/products", 200,
                 QJsonObject{{"data", QJsonObject{{"docs", products}, {"total", 3}, {"page", 1}, {"pages", 1}}}});
  start(500, 900, true);
  // The products are loaded before the sheet is opened, so its rows are known when they are
  // checked.
  QCoro::waitFor(container->read(productProvider).fetchProducts());
  ASSERT_EQ(container->read(productProvider).state().products.size(), 3);
  // Scrolled to and pressed as a keyboard user does.
  button("barcodeFromCatalog")->setFocus();
  QTest::keyClick(button("barcodeFromCatalog"), Qt::Key_Space);
  FitListView* list = nullptr;
  // The sheet's content may not exist yet when the wait begins, so topContent() is checked for
  // null on each try.
  ASSERT_TRUE(testui::waitUntil([&] {
    list = host->topContent()
               ? WidgetLookup::find<FitListView>(host->topContent(), QStringLiteral("barcodeCatalogueList"))
               : nullptr;
    return list != nullptr;
  }));
  EXPECT_EQ(host->topPanel()->accessibleName(), "Select Catalog Product");
  const auto line = [list](int row) { return list->model()->index(row, 0).data(Qt::UserRole).toString(); };
  // Fractional stock is cut, not rounded: 7.9 shows as 7, and the same 7 becomes the sticker count
  // below.
  EXPECT_EQ(line(0), "Code: SKU-9 | Stock: 7");
  EXPECT_EQ(line(1), "Code: P-65a1f3 | Stock: -2");
  EXPECT_EQ(line(2), "Code: 479000 | Stock: 40");
  shot(QStringLiteral("barcode-center-catalogue-narrow-dark"));
  list->setFocus();
  list->setCurrentIndex(list->model()->index(0, 0));
  QTest::keyClick(list, Qt::Key_Return);
  // Waits for both effects of the choice, the closed sheet and the filled queue, so that neither
  // is checked too early.
  ASSERT_TRUE(testui::waitUntil([this] { return host->count() == 0 && !queue().state().queue.isEmpty(); }));
  EXPECT_EQ(queue().state().queue.at(0).code, "SKU-9");
  EXPECT_EQ(queue().state().queue.at(0).printCount, 7);
  EXPECT_EQ(queue().state().queue.at(0).productId, "p-sku");
  EXPECT_EQ(testui::toastText(), "Added SKU-9 to print queue");

  // Stock below 1 stages one sticker.
  QTest::mouseClick(button("barcodeFromCatalog"), Qt::LeftButton);
  // The first sheet has closed, so list must be looked up again in the new one before it is used.
  ASSERT_TRUE(testui::waitUntil([&] {
    list = host->topContent()
               ? WidgetLookup::find<FitListView>(host->topContent(), QStringLiteral("barcodeCatalogueList"))
               : nullptr;
    return list != nullptr;
  }));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(1).center());
  ASSERT_TRUE(testui::waitUntil([this] { return queue().state().queue.size() == 2; }));
  EXPECT_EQ(queue().state().queue.at(1).code, "P-65a1f3");
  EXPECT_EQ(queue().state().queue.at(1).printCount, 1);
  queue().setRollMode(BarcodeRollMode::threeUp80mm);
  shot(QStringLiteral("barcode-center-three-up-narrow-dark"));
}

TEST_F(BarcodePrintCenterTest, SpreadsheetImport) {
  start();
  // Cancelled: nothing asked of the server, no toast.
  QTest::mouseClick(button("barcodeImportExcel"), Qt::LeftButton);
  // No file has been set on the fake dialog, so it answers as if the user had cancelled, but it
  // still records the extensions it was asked for.
  EXPECT_EQ(files->openExtensions, (std::vector<std::string>{"xlsx", "xls"}));
  EXPECT_EQ(backend.count("POST", "/barcodes/bulk-onboard"), 0);
  EXPECT_TRUE(testui::toastText().isEmpty());

  // A file that cannot be read.
  files->nextFile = (testenv::freshDir(QStringLiteral("none")) + QStringLiteral("/gone.xlsx")).toStdString();
  QTest::mouseClick(button("barcodeImportExcel"), Qt::LeftButton);
  // Only the start of the message is compared, as the rest depends on the reason for the failure.
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText().startsWith("Error picking file: "); }));

  // The demo back end refuses an empty sheet.
  files->nextFile = importFile(QByteArray()).toStdString();
  QTest::mouseClick(button("barcodeImportExcel"), Qt::LeftButton);
  // This file exists but has no bytes, so it gets as far as the server, whose own message is shown
  // after "Import failed: ".
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText() == "Import failed: The uploaded file is empty"; }));

  // A sheet: "Ingesting..." while the server reads it, then the rows.
  auto gate = std::make_shared<ReplyGate>();
  files->nextFile = importFile("PK\x03\x04 a sheet").toStdString();
  // The scripted reply decides the rows, so the uploaded bytes need not be a real workbook. The
  // gate holds the reply back until the test opens it.
  backend.on("POST", "/barcodes/bulk-onboard", [gate](const RecordedRequest&) {
    QJsonArray rows;
    for (const char* c : {"4790001000011", "4790001000028", "4790001000035"}) {
      rows.append(QJsonObject{{"code", c}, {"name", "Imported"}, {"suggestedQuantity", 2}});
    }
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{{"printQueue", rows}, {"importedRows", 3}});
    r.gate = gate;
    return r;
  });
  // Started from the other import button this time; it runs the same import as "Import Excel".
  QTest::mouseClick(button("barcodeBulkIngest"), Qt::LeftButton);
  // With the reply held back, the importing state lasts long enough to check the label, both
  // disabled buttons and the picture.
  ASSERT_TRUE(testui::waitUntil([this] { return queue().state().isImporting; }));
  settle();
  EXPECT_EQ(button("barcodeImportExcel")->text(), "Ingesting...");
  EXPECT_FALSE(button("barcodeImportExcel")->isEnabled());
  EXPECT_FALSE(button("barcodeBulkIngest")->isEnabled());
  shot(QStringLiteral("barcode-center-importing-wide-light"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText() == "Imported 3 SKUs into print queue!"; }));
  // Three rows with a suggested quantity of 2 give six stickers.
  EXPECT_EQ(queue().state().totalStickers(), 6);
  EXPECT_EQ(button("barcodeImportExcel")->text(), "Import Excel");
  EXPECT_TRUE(button("barcodeImportExcel")->isEnabled());
  // The empty sheet was posted to the same route earlier, so the last request is the one to look
  // at. It carries the bare file name without its directory.
  EXPECT_EQ(backend.requestsTo("POST", "/barcodes/bulk-onboard").back().parts.at(0).fileName, "labels.xlsx");
}

}  // namespace
