// The receipt settings and the custom templates end to end, through the real
// root view against the demo back end: the owner turns the Sinhala labels on and
// sets the footer from the PDF settings hub, saves (the business's terms stay),
// sells for cash and finds the footer on the printed receipt, then designs a
// template from the invoices' PDF settings, finds it in the list, picks it for
// the invoices and finds its primary colour in the header of an invoice's PDF.

#include "features/invoices/presentation/screens/invoice_detail_screen.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"
#include "features/settings/presentation/screens/custom_templates_screen.h"
#include "features/settings/presentation/screens/feature_pdf_settings_screen.h"
#include "features/settings/presentation/screens/pdf_settings_screen.h"
#include "features/settings/presentation/screens/pos_pdf_settings_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/screens/template_designer_screen.h"
#include "features/settings/presentation/widgets/settings_tiles.h"

#include "../shared/utils/pdf/pdf_test_tools.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "pos_flow_support.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "support/fake_plugins.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QComboBox>
#include <QImage>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using testui::toastSays;

// Replaces the field's whole text by key events, so the widget sees an edit as a user makes it.
// Both casts end in selectAll(); an input of another type gets no selection, so Backspace would
// remove at most one character and the new text would join the old.
void receiptWalkRetype(CustomTextField* field, const QString& text) {
  QWidget* input = field->input();
  input->setFocus();
  if (auto* line = qobject_cast<QLineEdit*>(input)) {
    line->selectAll();
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(input)) {
    edit->selectAll();
  }
  // The selection is deleted by its own key press, so an empty text leaves the field cleared;
  // typing alone would replace it with the first character and do nothing when there is none.
  QTest::keyClick(input, Qt::Key_Backspace);
  QTest::keyClicks(input, text);
}

// The parts build on each other: the footer saved first is looked for on the later receipt, and
// the template designed here is the one picked for the invoice. ASSERT guards what later steps
// need, EXPECT checks values that the walk can go on without.
TEST(ReceiptTemplatesWalk, TheOwnerSetsTheReceiptFooterAndDesignsATemplate) {
  auto printing = std::make_shared<FakePrinting>();
  // The test keeps its own pointer to the fake, so the print jobs made through the app can be read
  // from printing->jobs.
  printing->printers = {{"Receipts", true}};
  auto registry = std::make_shared<PluginRegistry>();
  registry->add(PrintingApi::kRegistrarName, printing);
  std::vector<Override> extra;
  // The override has to be in the list before the flow is built, because the list is moved into
  // its constructor.
  extra.push_back(pluginRegistryProvider.overrideWithValue(registry));
  posflow::DemoPosFlow flow(QStringLiteral("walk-receipt-templates"), {}, std::move(extra));
  installInvoiceRoutes(flow.backend, flow.demo);
  flow.openPosWithShift(QStringLiteral("5000"));
  // A fatal failure inside a helper returns from that helper alone; without this check the walk
  // would go on with no open shift.
  if (::testing::Test::HasFatalFailure()) return;
  flow.root->resize(1440, 900);
  QString termsBefore;
  {
    // The terms are copied out before a settings page is touched. The lock ends with the block, so
    // it is not held during the steps that follow.
    std::scoped_lock lock(flow.demo.mutex);
    termsBefore = flow.demo.business.value("termsAndConditions").toString();
  }

  // Settings, "PDF Edit Settings", "POS Thermal Receipts".
  flow.root->router().go(QStringLiteral("/settings"));
  SettingsScreen* settings = nullptr;
  // The lambda assigns the page as it polls, and the pointer stays null until the page is the
  // current one. The other page lookups work the same way.
  ASSERT_TRUE(testui::waitUntil([&] { return (settings = flow.currentPage<SettingsScreen>()) != nullptr; }));
  QWidget* pdfCard = settings->card(QStringLiteral("PDF Edit Settings"));
  ASSERT_NE(pdfCard, nullptr);
  // The click lands 40 px from the left edge at half the card's height; without a position QTest
  // would click the centre.
  QTest::mouseClick(pdfCard, Qt::LeftButton, {}, QPoint(40, pdfCard->height() / 2));
  ASSERT_TRUE(flow.at("/pdf-settings"));
  PdfSettingsScreen* hub = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (hub = flow.currentPage<PdfSettingsScreen>()) != nullptr; }));
  QTest::mouseClick(hub->card(QStringLiteral("POS Thermal Receipts")), Qt::LeftButton, {}, QPoint(30, 30));
  ASSERT_TRUE(flow.at("/pdf-settings/pos"));
  PosPdfSettingsScreen* receipt = nullptr;
  // The page can be current before its footer field exists, so both are waited for; the steps
  // below use the field without a null check.
  ASSERT_TRUE(testui::waitUntil([&] {
    receipt = flow.currentPage<PosPdfSettingsScreen>();
    return receipt && receipt->footerField();
  }));
  // The policy opened as the business's terms: put the stored policy back first.
  QTest::mouseClick(receipt->unsavedBar()->discardButton(), Qt::LeftButton);

  // Sinhala on, the footer, saved: two PUTs, no terms.
  QTest::mouseClick(receipt->switchTile(QString::fromUtf8("Sinhala Text (සිංහල)"))->toggle(), Qt::LeftButton);
  // The footer is typed after the discard above, which would otherwise throw it away with the
  // policy text.
  receiptWalkRetype(receipt->footerField(), QStringLiteral("COME AGAIN SOON"));
  // Clearing the log right before the save makes the counts below cover this save alone.
  flow.backend.clearRequests();
  QTest::mouseClick(receipt->unsavedBar()->saveButton(), Qt::LeftButton);
  // The toast is waited for first because the request counts that follow are read once, without
  // waiting.
  ASSERT_TRUE(toastSays(QStringLiteral("POS PDF settings saved successfully!")));
  // One path is the beginning of the other, and one PUT is expected on each, so the request to the
  // longer path must not be counted under the shorter.
  const std::string business = "/api/v1/business/" + flow.demo.business.value("_id").toString().toStdString();
  ASSERT_EQ(flow.backend.count("PUT", business + "/pdf-settings"), 1);
  const auto numbering = flow.backend.requestsTo("PUT", business);
  ASSERT_EQ(numbering.size(), 1u);
  // The key itself must be missing: sending the terms back, even with the old text, fails here.
  EXPECT_FALSE(numbering.front().json().toObject().contains("termsAndConditions"));
  testui::saveScreenshot(flow.root, QStringLiteral("receipt_walk_saved"));

  // A cash sale: the printed receipt carries the footer; the terms are unchanged.
  flow.root->router().go(QStringLiteral("/pos/main"));
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->view()->model()->rowCount() > 0; }, 15000));
  flow.root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(flow.root));
  // The keys below go to whichever widget has the focus, so the window must be active and the
  // search bar focused first, or the digits would land elsewhere.
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->searchBar()->lineEdit()->hasFocus(); }, 10000));
  for (const QChar ch : QStringLiteral("4790002000027")) {
    // The focus widget is looked up anew for each digit, and the pause lets the event loop run
    // between keys. The Return after the loop ends the code.
    QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    QTest::qWait(5);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  CartNotifier& cart = flow.container->read(cartNotifierProvider);
  // One scanned code must give one cart line. The state is read again on each poll, since the scan
  // is handled after the key press returns.
  ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.size() == 1; }, 10000));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->cartPanel()->checkoutButton()->isEnabled(); }));
  QTest::mouseClick(sale->cartPanel()->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/pos/checkout"));
  CheckoutScreen* page = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (page = flow.currentPage<CheckoutScreen>()) != nullptr; }));
  CheckoutSummaryPanel* panel = page->panel();
  QTest::mouseClick(panel->cashField()->lineEdit(), Qt::LeftButton);
  QTest::keyClicks(panel->cashField()->lineEdit(), QStringLiteral("500"));
  // Qt ignores a click on a disabled button, so the button must have reacted to the typed cash
  // before it is pressed.
  ASSERT_TRUE(testui::waitUntil([&] { return panel->openDrawerButton()->isEnabled(); }));
  QTest::mouseClick(panel->openDrawerButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !printing->jobs.empty(); }, 20000));
  // The job's bytes are written to a file, whose path the PDF text reader takes.
  const QString pdf =
      pdftest::save(QByteArray::fromStdString(printing->jobs.back().bytes), QStringLiteral("walk-receipt-footer"));
  EXPECT_TRUE(pdftest::pdftext(pdf).contains(QStringLiteral("COME AGAIN SOON"))) << pdftest::pdftext(pdf).toStdString();
  {
    std::scoped_lock lock(flow.demo.mutex);
    // This looks at what the back end stores, while the check on the PUT above looked at what the
    // page sent.
    EXPECT_EQ(flow.demo.business.value("termsAndConditions").toString(), termsBefore);
  }
  // Waiting for the sale's own return to this page keeps it from arriving after the next go() and
  // replacing that page.
  ASSERT_TRUE(flow.at("/pos/main"));

  // "Invoices", "Manage Templates", "Design Template".
  flow.root->router().go(QStringLiteral("/pdf-settings/feature?title=Invoices&type=invoice"));
  FeaturePdfSettingsScreen* invoices = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    invoices = flow.currentPage<FeaturePdfSettingsScreen>();
    return invoices && invoices->shownState() == QLatin1String("form");
  }));
  QTest::mouseClick(invoices->manageTemplatesButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/custom-templates"));
  CustomTemplatesScreen* list = nullptr;
  // The list must show cards before the designer opens; this same pointer is used again after the
  // template is saved.
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<CustomTemplatesScreen>();
    return list && !list->cardNames().isEmpty();
  }));
  QTest::mouseClick(list->designButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/template-designer"));
  TemplateDesignerScreen* designer = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (designer = flow.currentPage<TemplateDesignerScreen>()) != nullptr; }));
  receiptWalkRetype(designer->nameField(), QStringLiteral("Emerald Elegant"));
  QTest::mouseClick(designer->presetChip(QStringLiteral("Royal Purple")), Qt::LeftButton);
  // The colour is typed after the preset is chosen, because the preset sets colours too and could
  // overwrite it. The short form is deliberate: its expansion is checked on the card.
  receiptWalkRetype(designer->colourField(3), QStringLiteral("#abc"));
  flow.backend.clearRequests();
  QTest::mouseClick(designer->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("Operation completed successfully.")));
  ASSERT_TRUE(flow.at("/custom-templates"));
  const auto posted = flow.backend.requestsTo("POST", "/api/v1/pdf-templates");
  ASSERT_EQ(posted.size(), 1u);
  // This colour was not typed; it comes from the "Royal Purple" chip, and the pixel count at the
  // end looks for it again.
  EXPECT_EQ(posted.front().json().toObject().value("primaryColor").toString(), QStringLiteral("#7C3AED"));
  CustomTemplatesScreen::TemplateCard* card = nullptr;
  // The list is not looked up again, so this relies on its page having stayed alive under the
  // designer. The new card is waited for, as the route can change before the list has it.
  ASSERT_TRUE(testui::waitUntil([&] { return (card = list->card(QStringLiteral("Emerald Elegant"))) != nullptr; }));
  EXPECT_EQ(card->pillText(), QStringLiteral("Custom Private"));
  // The "#abc" typed into colour field 3 comes back with its digits doubled and in capitals: a to
  // AA, b to BB, c to CC.
  EXPECT_EQ(card->rows().at(3).value, QStringLiteral("#AABBCC"));
  EXPECT_TRUE(card->rows().at(3).swatch);
  testui::saveScreenshot(flow.root, QStringLiteral("receipt_walk_templates"));

  // Back on "Invoices", the new template picked and saved: the invoice's PDF
  // draws its header bar in the preset's primary colour.
  flow.root->router().pop();
  // The page is fetched again after the pop, and its form must be showing before the template
  // field is used.
  ASSERT_TRUE(testui::waitUntil([&] {
    invoices = flow.currentPage<FeaturePdfSettingsScreen>();
    return invoices && invoices->shownState() == QLatin1String("form");
  }));
  auto* templates = invoices->templateField()->findChild<QComboBox*>();
  ASSERT_NE(templates, nullptr);
  // findText() gives -1 until the new template is among the choices; 0 is a valid index, hence the
  // >= 0.
  ASSERT_TRUE(testui::waitUntil([&] { return templates->findText(QStringLiteral("Emerald Elegant")) >= 0; }));
  const int index = templates->findText(QStringLiteral("Emerald Elegant"));
  templates->setCurrentIndex(index);
  // Setting the index from code does not emit activated(), which Qt keeps for a choice made by the
  // user, so it is emitted by hand for the handlers that listen to it.
  emit templates->activated(index);
  ASSERT_TRUE(testui::waitUntil([&] { return invoices->showsUnsavedBar(); }));
  QTest::mouseClick(invoices->unsavedBar()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("PDF settings saved successfully!")));

  flow.root->router().go(QStringLiteral("/invoices/inv-demo-1"));
  InvoiceDetailScreen* detail = nullptr;
  // A current page is not enough: the invoice must be there, loading finished and the preview
  // built, because the export button belongs to the preview.
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        detail = flow.currentPage<InvoiceDetailScreen>();
        return detail && detail->invoice() && !detail->isLoading() && detail->preview();
      },
      15000));
  // The receipt is already among the jobs, so the export is recognised by the count growing past
  // this number, not by the list being non-empty.
  const size_t before = printing->jobs.size();
  QTest::mouseClick(detail->preview()->exportButton(), Qt::LeftButton);
  ExportActionsBottomSheet* share = nullptr;
  // The sheet lies over the page and is not a route of its own, so it is searched among the
  // overlays and not with currentPage().
  ASSERT_TRUE(testui::waitUntil([&] { return (share = testui::overlayAs<ExportActionsBottomSheet>(flow.root)); }));
  QTest::mouseClick(share->card(QStringLiteral("Export as PDF")), Qt::LeftButton);
  PdfPageSizeSheet* sizes = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sizes = testui::overlayAs<PdfPageSizeSheet>(flow.root)); }));
  sizes->select(QStringLiteral("A4"));
  QTest::mouseClick(sizes->exportButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return printing->jobs.size() > before; }, 20000));
  const QString invoicePdf =
      pdftest::save(QByteArray::fromStdString(printing->jobs.back().bytes), QStringLiteral("walk-invoice-template"));
  // At 50 dpi an A4 page is about 413 by 585 pixels, so the loop below scans roughly the top 146
  // rows.
  const QImage printed = pdftest::raster(invoicePdf, 1, 50);
  ASSERT_FALSE(printed.isNull());
  int purple = 0;
  for (int y = 0; y < printed.height() / 4; ++y) {
    for (int x = 0; x < printed.width(); ++x) {
      const QColor c = printed.pixelColor(x, y);
      // #7C3AED is 124, 58, 237; a tolerance of 3 accepts red 121 to 127, green 55 to 61 and blue
      // 234 to 240, which absorbs small rounding in the rendering.
      if (std::abs(c.red() - 0x7C) <= 3 && std::abs(c.green() - 0x3A) <= 3 && std::abs(c.blue() - 0xED) <= 3) ++purple;
    }
  }
  // One row across the page is about 413 pixels, so a bar passes easily while a few stray pixels
  // do not.
  EXPECT_GT(purple, 50) << "header pixels in #7C3AED";
}

}  // namespace
