// End to end: the demo owner sells two scanned items through the real root view
// and "Save & Open Drawer" with one default printer: the drawer gets its pulse
// as a raw job, the 70 mm receipt goes to the printer as a PDF that reads and
// scans as the bill, and the sale screen's drawer chip opens the drawer again.

#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "../shared/utils/pdf/pdf_test_tools.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/toast_card.h"
#include "pos_flow_support.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"

#include <QListView>
#include <QPushButton>
#include <QRegularExpression>

namespace {

QString receiptDrawerWalkToastText() { return testui::toastText(); }

TEST(ReceiptDrawerWalk, SaveAndOpenDrawerKicksTheDrawerAndPrintsTheReceipt) {
  auto printing = std::make_shared<FakePrinting>();
  printing->printers = {{"Office Laser", false}, {"Receipts", true}};
  auto registry = std::make_shared<PluginRegistry>();
  registry->add(PrintingApi::kRegistrarName, printing);
  std::vector<Override> extra;
  extra.push_back(pluginRegistryProvider.overrideWithValue(registry));
  posflow::DemoPosFlow flow(QStringLiteral("receipt-drawer-walk"), {}, std::move(extra));
  flow.openPosWithShift(QStringLiteral("5000"));
  if (HasFatalFailure()) return;
  TessaroApp* root = flow.root;
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->view()->model()->rowCount() > 0; }, 15000));
  CartNotifier& cart = flow.container->read(cartNotifierProvider);

  // The two demo barcodes as a wedge scanner types them.
  root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(root));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->searchBar()->lineEdit()->hasFocus(); }, 10000));
  for (const char* code : {"4790002000027", "4790002000034"}) {
    for (const QChar ch : QString::fromLatin1(code)) {
      QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
      QTest::qWait(5);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.size() == 2; }, 10000));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->cartPanel()->checkoutButton()->isEnabled(); }));
  QTest::mouseClick(sale->cartPanel()->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/pos/checkout"));
  CheckoutScreen* page = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (page = flow.currentPage<CheckoutScreen>()) != nullptr; }));
  CheckoutSummaryPanel* panel = page->panel();
  QLineEdit* cash = panel->cashField()->lineEdit();
  QTest::mouseClick(cash, Qt::LeftButton);
  QTest::keyClicks(cash, QStringLiteral("2000"));
  ASSERT_TRUE(testui::waitUntil([&] { return panel->openDrawerButton()->isEnabled(); }));
  // "&&" shows one "&" (a single one would mark a shortcut letter).
  EXPECT_EQ(panel->openDrawerButton()->text(), QStringLiteral("Save && Open Drawer"));
  QTest::mouseClick(panel->openDrawerButton(), Qt::LeftButton);

  // The drawer's pulse, on the default printer, with no toast of its own.
  ASSERT_TRUE(testui::waitUntil([&] { return !printing->rawJobs.empty(); }, 15000));
  ASSERT_EQ(printing->rawJobs.size(), 1U);
  EXPECT_EQ(printing->rawJobs[0].printer, "Receipts");
  EXPECT_EQ(printing->rawJobs[0].documentName, "Cash Drawer Kick");
  EXPECT_EQ(QByteArray::fromStdString(printing->rawJobs[0].bytes).toHex(' '), QByteArray("1b 70 00 19 fa"));
  EXPECT_NE(receiptDrawerWalkToastText(), QStringLiteral("Cash drawer opened successfully."));

  // The receipt: one print job of the bill, 70 mm wide, reading and scanning as it.
  ASSERT_TRUE(testui::waitUntil([&] { return !printing->jobs.empty(); }, 20000));
  ASSERT_EQ(printing->jobs.size(), 1U);
  EXPECT_EQ(printing->jobs[0].jobName, "Receipt_POS-0041");
  const QString pdf = pdftest::save(QByteArray::fromStdString(printing->jobs[0].bytes), QStringLiteral("walk-receipt"));
  EXPECT_TRUE(pdftest::pdfinfo(pdf).contains(QRegularExpression(QStringLiteral("Page size:\\s+198 x "))))
      << pdftest::pdfinfo(pdf).toStdString();
  const QString text = pdftest::pdftext(pdf);
  for (const char* line : {"DEMO SHOP", "Receipt No: POS-0041", "GRAND TOTAL:"}) {
    EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
  }
  QString png;
  pdftest::raster(pdf, 1, 203, &png);
  EXPECT_TRUE(pdftest::zbar(png).contains(QStringLiteral("POS-0041"))) << pdftest::zbar(png).toStdString();
  pdftest::keepArtifact(png, QStringLiteral("walk_receipt_203dpi.png"));

  // Back on the sale screen, the header's chip opens the drawer and says so.
  ASSERT_TRUE(flow.at("/pos/main"));
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->drawerChip()->isVisible(); }));
  QTest::mouseClick(sale->drawerChip(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([] {
    return receiptDrawerWalkToastText() == QLatin1String("Cash drawer opened successfully.");
  })) << receiptDrawerWalkToastText().toStdString();
  EXPECT_EQ(printing->rawJobs.size(), 2U);
}

}  // namespace
