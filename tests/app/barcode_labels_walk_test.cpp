// The barcode label roll end to end, through the real root view against the
// demo back end: the owner opens the print centre from the catalogue list,
// stages a typed code and 40 stickers of the tea from the catalogue, prints
// them three across, leaves and comes back to the same queue, and imports a
// spreadsheet; then the scale PLU sheet of the weighed items is written as .xls.

#include "features/products/presentation/providers/barcode_print_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/screens/barcode_print_center_screen.h"
#include "features/products/presentation/screens/products_screen.h"
#include "features/products/presentation/widgets/catalogue_exports/scale_plu_export_sheet.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/services/time_sync_service.h"
#include "core/utils/app_temp_files.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/fit_list_view.h"
#include "engine/plugin_registrar.h"
#include "pos_flow_support.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"

#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QPdfDocument>

#include <algorithm>

namespace {

using posflow::DemoPosFlow;

// Drives the sticker queue and the scale export by real mouse and key events, and checks both what
// the widgets show and what the providers, the fake plugins and the demo back end recorded.
// openCentre and named find the widgets; the single test does the rest, in an order that matters.
// The queue grows from one typed code to two entries and then to five, and later counts build on
// earlier ones. The queue notifier comes from the container and serves the whole walk, while page
// pointers are looked up again after navigation.
BarcodePrintCenterScreen* openCentre(DemoPosFlow& flow) {
  ProductsScreen* list = nullptr;
  const bool shown = testui::waitUntil([&] {
    list = flow.currentPage<ProductsScreen>();
    return list && list->action(QStringLiteral("25\u00D715mm Barcode Print Center & Ingestion"));
  });
  if (!shown) return nullptr;
  QTest::mouseClick(list->action(QStringLiteral("25\u00D715mm Barcode Print Center & Ingestion")), Qt::LeftButton);
  if (!flow.at("/products/barcode-center")) return nullptr;
  BarcodePrintCenterScreen* centre = nullptr;
  testui::waitUntil([&] { return (centre = flow.currentPage<BarcodePrintCenterScreen>()) != nullptr; });
  return centre;
}

// Searches the whole widget tree under the page by object name and gives nullptr when nothing
// matches. The callers pass the result straight to a click, so the page must already be built.
QAbstractButton* named(QWidget* page, const char* name) {
  return page->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

TEST(BarcodeLabelsWalk, TeaStickersPrintThreeAcrossAndTheQueueOutlivesThePage) {
  // The test keeps its own shared pointers to the fakes, because it later reads the recorded print
  // jobs and launched URLs and sets the file the open dialog hands back.
  auto printing = std::make_shared<FakePrinting>();
  auto files = std::make_shared<FakeFileOpenDialog>();
  auto launcher = std::make_shared<FakeUrlLaunching>();
  auto registry = std::make_shared<PluginRegistry>();
  registry->add(UrlLaunchingApi::kRegistrarName, launcher);
  registry->add(PrintingApi::kRegistrarName, printing);
  registry->add(FileOpenDialogApi::kRegistrarName, files);
  std::vector<Override> extra;
  // The registry override has to be in the list before the flow is built, since the list is moved
  // into its constructor.
  extra.push_back(pluginRegistryProvider.overrideWithValue(registry));
  DemoPosFlow flow(QStringLiteral("barcode-labels-walk"), {}, std::move(extra));
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // A failed ASSERT inside signIn returns from signIn alone, so the test has to look for the
  // failure and stop here itself.
  if (::testing::Test::HasFatalFailure()) return;

  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Products & Services"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/products"));
  BarcodePrintCenterScreen* centre = openCentre(flow);
  ASSERT_NE(centre, nullptr);
  // Read from the container and not from the page, so the same reference can still be checked
  // after the print centre has been left and opened again.
  BarcodePrintNotifier& queue = flow.container->read(barcodePrintProvider);
  EXPECT_EQ(queue.state().shopHeader, "DEMO SHOP");

  QLineEdit* code = centre->codeField()->lineEdit();
  code->setFocus();
  // The typed code becomes entry 0 of the queue with a single sticker. That is why the tea is
  // expected at index 1 and the total further down is 41.
  QTest::keyClicks(code, QStringLiteral("r0010"));
  QTest::keyClick(code, Qt::Key_Return);

  // "From Catalog": the tea, at its stock of 40. The sheet lists what the
  // catalogue list holds when it opens: its first page, read on the way here.
  const ProductNotifier& catalogue = flow.container->read(productProvider);
  ASSERT_TRUE(testui::waitUntil([&] {
    const QList<ProductModel>& held = catalogue.state().products;
    return std::any_of(held.begin(), held.end(),
                       [](const ProductModel& p) { return p.name == QLatin1String("Ceylon Black Tea 200g"); });
  }));
  QTest::mouseClick(named(centre, "barcodeFromCatalog"), Qt::LeftButton);
  FitListView* list = nullptr;
  OverlayHost* host = OverlayHost::of(flow.root);
  // The sheet opens some time after the click, so both the overlay content and the list inside it
  // are looked up again on each poll.
  ASSERT_TRUE(testui::waitUntil([&] {
    list = host->topContent() ? WidgetLookup::find<FitListView>(host->topContent(), "barcodeCatalogueList") : nullptr;
    return list != nullptr;
  }));
  // The row is found by its name, so the test does not depend on the catalogue's order. The -1
  // stays when no row matches, and the assertion then stops the test before a rectangle is asked
  // for.
  int tea = -1;
  for (int i = 0; i < list->model()->rowCount(); ++i) {
    if (list->model()->index(i, 0).data().toString() == QLatin1String("Ceylon Black Tea 200g")) tea = i;
  }
  ASSERT_GE(tea, 0);
  // Item views take mouse input on their viewport, so the click goes there, at the centre of the
  // tea's row.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(tea).center());
  ASSERT_TRUE(testui::waitUntil([&] { return queue.state().queue.size() == 2; }));
  EXPECT_EQ(queue.state().queue.at(1).printCount, 40);
  EXPECT_EQ(testui::toastText(), "Added 4790001000011 to print queue");

  // "3-Up (80mm)", then print: 41 stickers on 14 strips.
  QWidget* tabs = centre->findChild<QWidget*>(QStringLiteral("barcodeRollModeTabs"));
  // The tabs have no names of their own here, so the three-across layout is picked as the second
  // button. Reordering the tabs would break this and the check after coming back.
  QTest::mouseClick(tabs->findChildren<QAbstractButton*>().at(1), Qt::LeftButton);
  EXPECT_EQ(centre->printButton()->text(), "Print Labels (41 \u00B7 3-Up 80mm)");
  testui::saveRestingScreenshot(flow.root, QStringLiteral("barcode_labels_walk_queue"));
  QTest::mouseClick(centre->printButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return printing->jobs.size() == 1; }, 15000));
  EXPECT_EQ(printing->jobs.at(0).jobName, "Barcode_Labels_80mm_3Up");
  // QBuffer reads from this array without copying it, and the PDF document reads from the buffer.
  // Both must outlive the document, which the order of declaration ensures.
  QByteArray bytes = QByteArray::fromStdString(printing->jobs.at(0).bytes);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument pdf;
  pdf.load(&buffer);
  // 41 stickers at three to a strip fill 13 strips with 39 and leave 2 for a fourteenth. A
  // document that failed to load would have no pages and fail here, as the loop below would then
  // check nothing.
  EXPECT_EQ(pdf.pageCount(), 14);
  // A strip 80 mm wide and 15 mm high measures 226.8 by 42.5 points, which toSize rounds to 227 by
  // 43.
  for (int page = 0; page < pdf.pageCount(); ++page) EXPECT_EQ(pdf.pagePointSize(page).toSize(), QSize(227, 43));

  // Away and back: the same queue, header and layout.
  flow.root->router().go(QStringLiteral("/products"));
  ASSERT_TRUE(flow.at("/products"));
  // The earlier pointer belongs to the page that was left, so the centre is looked up afresh.
  centre = openCentre(flow);
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->headerField()->text(), "DEMO SHOP");
  EXPECT_EQ(queue.state().queue.size(), 2);
  EXPECT_EQ(queue.state().rollMode, BarcodeRollMode::threeUp80mm);
  // The provider's roll mode was checked just above; this checks that the newly opened page also
  // shows it on its tabs.
  EXPECT_TRUE(centre->findChild<QWidget*>(QStringLiteral("barcodeRollModeTabs"))
                  ->findChildren<QAbstractButton*>()
                  .at(1)
                  ->isChecked());

  // "Import Excel" with a small sheet.
  const QString sheet = testenv::makeDir(QStringLiteral("barcode-walk-sheet")) + QStringLiteral("/stickers.xlsx");
  QFile file(sheet);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Just the opening bytes of a zip container, which an .xlsx file is, and no readable workbook.
  // The three SKUs reported below therefore cannot come from its cells.
  file.write("PK\x03\x04 demo sheet");
  file.close();
  // The fake dialog hands back this path, so it must be set before the import button is clicked.
  files->nextFile = sheet.toStdString();
  QTest::mouseClick(named(centre, "barcodeImportExcel"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText() == "Imported 3 SKUs into print queue!"; }, 15000))
      << testui::toastText().toStdString();
  EXPECT_EQ(flow.backend.count("POST", "/barcodes/bulk-onboard"), 1);
  // The import adds to the queue and does not replace it: 2 entries held before and 3 imported
  // make 5.
  EXPECT_EQ(queue.state().queue.size(), 5);
  // The list is as tall as its rows, 5 at 64 making 320. The layout follows the state a little
  // later, hence the wait.
  ASSERT_TRUE(testui::waitUntil([&] { return centre->queueList()->height() == 5 * 64; }));
  testui::saveRestingScreenshot(flow.root, QStringLiteral("barcode_labels_walk_imported"));

  // The scale PLU sheet from the catalogue list: the two weighed items, written as .xls.
  flow.root->router().go(QStringLiteral("/products"));
  ASSERT_TRUE(flow.at("/products"));
  ProductsScreen* products = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    products = flow.currentPage<ProductsScreen>();
    return products && products->action(QStringLiteral("Export Scale PLUs (Rongta Scale)"));
  }));
  QTest::mouseClick(products->action(QStringLiteral("Export Scale PLUs (Rongta Scale)")), Qt::LeftButton);
  ScalePluExportSheet* plu = nullptr;
  // Waits until loading has ended, as the preview rows read below are not settled before that.
  ASSERT_TRUE(testui::waitUntil([&] {
    plu = host->topContent() ? qobject_cast<ScalePluExportSheet*>(host->topContent()) : nullptr;
    return plu && !plu->isLoading();
  }));
  // An ASSERT, because the two lines below index into the rows.
  ASSERT_EQ(plu->preview().rows.size(), 2);
  EXPECT_EQ(plu->preview().rows.at(0).name, "Basmati Rice (loose)");
  EXPECT_EQ(plu->preview().rows.at(1).name, "Red Dhal (loose)");
  const QString xls = ScalePluExportSheet::fileName(TimeSyncService::instance().nowSriLanka(), QStringLiteral("xls"));
  // Removes a file left by an earlier run, so that finding it after the export shows that this run
  // wrote it.
  QFile::remove(AppTempFiles::filePath(xls));
  QTest::mouseClick(plu->exportButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText() == "Exported successfully!"; }, 15000))
      << testui::toastText().toStdString();
  // Exactly one request to this route for the sheet and its export together.
  EXPECT_EQ(flow.backend.count("GET", "/api/v1/products/export-scale-plu"), 1);
  EXPECT_TRUE(QFile::exists(AppTempFiles::filePath(xls)));
  // Must hold before back() is called, which is undefined on an empty list.
  ASSERT_FALSE(launcher->launched.empty());
  EXPECT_TRUE(QString::fromStdString(launcher->launched.back()).endsWith(xls));
  testui::saveRestingScreenshot(flow.root, QStringLiteral("barcode_labels_walk_scale_plu"));
}

}  // namespace
