// The invoice create flow walked as the demo owner uses it, through the real
// root view against the demo back end: quick actions, a client, a catalogue
// line and a typed line, a document discount, a cash payment; the record handed
// over carries the figures the form showed; "Save Invoice" on the preview stores
// it on the back end with them, and "Done & Exit" leaves the flow.
// From the menu, an invoice then lives on: written from the documents hub, first
// in its list, paid in part, exported as a PDF, partly returned, and its history
// read with each of those steps.

#include "features/document_kit/presentation/widgets/add_item_card.h"
#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"
#include "features/documents/presentation/screens/documents_screen.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/screens/invoice_create_screen.h"
#include "features/invoices/presentation/screens/invoice_detail_screen.h"
#include "features/invoices/presentation/screens/invoice_history_screen.h"
#include "features/invoices/presentation/screens/invoice_return_screen.h"
#include "features/invoices/presentation/screens/invoice_step2_screen.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"
#include "features/invoices/presentation/screens/invoices_screen.h"
#include "features/invoices/presentation/widgets/invoice_detail_screen/record_payment_dialog.h"
#include "features/invoices/presentation/widgets/invoice_step2_screen/payment_info_card.h"
#include "features/navigation/presentation/screens/main_navigation_shell.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"
#include "features/navigation/presentation/widgets/quick_actions_bottom_sheet.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "core/widgets/search_picker.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "pickers/select_product_bottom_sheet.h"
#include "pos_flow_support.h"
#include "shared/utils/pdf/pdf_test_tools.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "shared/widgets/live_totals_card.h"
#include "shared/widgets/pricing_fields.h"
#include "support/fake_plugins.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <algorithm>

namespace {

using posflow::DemoPosFlow;
using testui::overlayAs;
using testui::overlayTop;
using testui::toastSays;

using testui::clickProduct;
using testui::type;

// The visible button of that accessible name on the page on top.
QAbstractButton* pageAction(const DemoPosFlow& flow, const QString& name) {
  // The search starts at the current page, so a button of the same name on a page further down the
  // stack is not found.
  return testui::namedButton(flow.root->router().currentPage(), name);
}

// Looks in the topmost overlay alone, so a button with the same text on the page beneath does not
// count. The result is polled until the dialog comes and then fetched again for the click.
QPushButton* invoicesWalkOverlayButton(QWidget* root, const QString& text) {
  return testui::visibleButton(overlayTop(root), text);
}

// Follows one set of figures through three stages: the totals on the form, the record handed to
// the preview and the invoice that comes back after saving. The pointers to the flow's page and
// its form are kept throughout, which holds because the same page stays on the stack until "Done &
// Exit". Going back and meeting the unsaved-changes question in between shows that neither loses
// the entries.
TEST(InvoicesWalkTest, TheOwnerWritesAnInvoiceWithALineAndAPaymentAndItIsStored) {
  DemoPosFlow flow(QStringLiteral("walk-invoices"));
  installInvoiceRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // Quick actions: "Create Invoice" opens the flow on top of home.
  QAbstractButton* add = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    for (QWidget* w : flow.root->findChildren<QWidget*>(QStringLiteral("mainNavigationShell"))) {
      auto* shell = dynamic_cast<MainNavigationShell*>(w);
      // Shells are found by object name and there may be several, so the visible one with a
      // sidebar and an add button is taken. The tests run in this order to keep each pointer valid
      // for the next.
      if (shell && shell->isVisible() && shell->sidebar() && shell->sidebar()->addButton()) {
        add = shell->sidebar()->addButton();
        return true;
      }
    }
    return false;
  }));
  QTest::mouseClick(add, Qt::LeftButton);
  QuickActionsBottomSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (sheet = dynamic_cast<QuickActionsBottomSheet*>(overlayTop(flow.root))) != nullptr; }));
  ASSERT_FALSE(sheet->cards().isEmpty());
  // The card is clicked by its position, so its name is checked first; a new order of the quick
  // actions fails here and not on some wrong page.
  ASSERT_EQ(sheet->cards()[0]->accessibleName(), QStringLiteral("Create Invoice"));
  QTest::mouseClick(sheet->cards()[0], Qt::LeftButton);
  ASSERT_TRUE(flow.at("/invoices/create"));
  InvoiceCreateScreen* screen = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (screen = flow.currentPage<InvoiceCreateScreen>()) != nullptr; }));
  InvoiceStep2Screen* form = screen->formPage();
  EXPECT_EQ(screen->title(), "New Invoice");
  // The totals expected further down count on a tax rate of 10 %, so the walk goes on only when
  // the form carries it.
  ASSERT_TRUE(testui::waitUntil([&] { return form->pricingFields()->taxField()->text() == "10.0"; }));

  // The client, found by typing.
  CustomerDropdownSelector* picker = form->customerPicker();
  picker->searchField()->setFocus();
  // Typing starts after the opening list has arrived, which keeps that first load apart from the
  // search for the typed name.
  ASSERT_TRUE(testui::waitUntil([&] { return picker->shownNames().size() > 2; }));
  QTest::keyClicks(picker->searchField(), QStringLiteral("Nimal"));
  ASSERT_TRUE(testui::waitUntil([&] {
    const SearchPickerBase* search = picker->picker();
    // The name alone would prove little, as it can already stand in the unfiltered list. The last
    // query, with nothing waiting to be sent and no answer outstanding, shows that the rows belong
    // to the typed text.
    return search->lastQuery() == QLatin1String("Nimal") && !search->isWaitingToSend() && !search->isAsking() &&
           picker->shownNames().contains("Nimal Perera");
  }));
  testui::saveScreenshot(flow.root, QStringLiteral("invoices_walk_client_search"));
  picker->pickRow(static_cast<int>(picker->shownNames().indexOf("Nimal Perera")));
  ASSERT_TRUE(form->selectedCustomer().has_value());
  EXPECT_EQ(form->selectedCustomer()->id, "cust-demo-1");

  // "Saved Items": 2 × Red Lentils 1kg from the catalogue picker.
  AddItemCard* card = form->addItemCard();
  QTest::mouseClick(card->savedItemsButton(), Qt::LeftButton);
  SelectProductBottomSheet* products = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (products = dynamic_cast<SelectProductBottomSheet*>(overlayTop(flow.root))) != nullptr; }, 10000));
  testui::saveScreenshot(flow.root, QStringLiteral("invoices_walk_saved_items"));
  products->search(QStringLiteral("Red Lentils"));
  // The click is itself the awaited condition: it is tried again until the product is there to be
  // clicked, and the wait ends with the first success.
  ASSERT_TRUE(testui::waitUntil([&] { return clickProduct(products, QStringLiteral("Red Lentils 1kg")); }, 10000));
  // The product must have reached the card before the quantity is typed, or the pick could still
  // change the card afterwards.
  ASSERT_TRUE(testui::waitUntil([&] { return card->titleText() == "Red Lentils 1kg"; }));
  type(card->quantityField(), QStringLiteral("2"));
  QTest::mouseClick(card->mainButton(), Qt::LeftButton);
  // A typed line: 1 × "Delivery" at 250.
  type(card->titleField(), QStringLiteral("Delivery"));
  type(card->quantityField(), QStringLiteral("1"));
  type(card->unitPriceField(), QStringLiteral("250"));
  QTest::mouseClick(card->mainButton(), Qt::LeftButton);
  ASSERT_EQ(form->items().size(), 2);
  // The product id shows that the catalogue line keeps its link to the product; the typed line
  // comes second.
  EXPECT_EQ(form->items().first().productId, "prd26");

  // 5 % off the document; paid in cash from the drawer.
  type(form->pricingFields()->discountField(), QStringLiteral("5"));
  // The discount is a bare number until its kind is chosen: as a percentage, 5 takes Rs. 57.50 off
  // this document, not Rs. 5.
  QTest::mouseClick(form->pricingFields()->percentageButton(), Qt::LeftButton);
  // Two lentils at 450 and the delivery at 250 make 1,150.00. Five percent of that is 57.50, the
  // tax is 10 % of the remaining 1,092.50, or 109.25, and the sum is 1,201.75. The discount
  // therefore comes off before the tax is worked out.
  EXPECT_EQ(form->totalsCard()->shownRows(), (QStringList{"Subtotal=Rs. 1,150.00", "Discount=-Rs. 57.50",
                                                          "Tax (10.0%)=+Rs. 109.25", "Grand Total=Rs. 1,201.75"}));
  PaymentInfoCard* pay = form->paymentCard();
  const int paid = pay->statusBox()->findText(QStringLiteral("Paid"));
  pay->statusBox()->setCurrentIndex(paid);
  // Setting the index in code does not emit activated, which Qt reserves for the user's own
  // choice, so it is sent by hand.
  emit pay->statusBox()->activated(paid);
  // The till button is null until the card has taken up the new status, so it cannot be clicked
  // straight away.
  ASSERT_TRUE(testui::waitUntil([&] { return pay->tillButton() != nullptr; }));
  QTest::mouseClick(pay->tillButton(), Qt::LeftButton);
  QTest::qWait(300);
  testui::saveScreenshot(flow.root, QStringLiteral("invoices_walk_form"));

  // "Preview Invoice" hands over the record with the figures shown.
  QTest::mouseClick(form->previewButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen->currentStep() == 1; }));
  ASSERT_TRUE(screen->previewRecord().has_value());
  // This is a copy, so the figures remain at hand for the comparison with the stored invoice after
  // the walk has gone back and previewed again.
  const InvoiceModel record = *screen->previewRecord();
  EXPECT_EQ(record.customerId, "cust-demo-1");
  EXPECT_DOUBLE_EQ(record.subtotal, 1150.0);
  EXPECT_DOUBLE_EQ(record.discount, 57.5);
  EXPECT_DOUBLE_EQ(record.taxAmount, 109.25);
  EXPECT_DOUBLE_EQ(record.grandTotal, 1201.75);
  EXPECT_EQ(record.paymentStatus, "paid");
  // No paid amount was typed: the status "Paid" alone makes it the full grand total.
  EXPECT_DOUBLE_EQ(record.paidAmount, 1201.75);
  EXPECT_EQ(record.paymentMethod, "Cash");
  EXPECT_EQ(record.cashSource, "TILL");

  // Back keeps everything; back again asks first.
  flow.root->router().maybePop();
  ASSERT_TRUE(testui::waitUntil([&] { return screen->currentStep() == 0; }));
  EXPECT_EQ(form->items().size(), 2);
  EXPECT_EQ(form->pricingFields()->discountField()->text(), "5");
  flow.root->router().maybePop();
  ASSERT_TRUE(testui::waitUntil(
      [&] { return invoicesWalkOverlayButton(flow.root, QStringLiteral("Keep Editing")) != nullptr; }));
  // No client list floats above the dialog.
  ASSERT_TRUE(testui::waitUntil([&] {
    // The picker had the focus earlier, so its list could still be floating. Both sides are
    // checked: no such list is visible under the root, and the picker no longer holds one.
    for (AnchoredFloatingList* l : flow.root->findChildren<AnchoredFloatingList*>()) {
      if (l->isVisible()) return false;
    }
    return picker->floatingList() == nullptr;
  }));
  testui::saveScreenshot(flow.root, QStringLiteral("invoices_walk_unsaved"));
  QTest::mouseClick(invoicesWalkOverlayButton(flow.root, QStringLiteral("Keep Editing")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlayTop(flow.root) == nullptr; }));
  // Being on the very same page object, and not on a fresh one, is what keeps the form and picker
  // pointers from before usable below.
  ASSERT_EQ(flow.currentPage<InvoiceCreateScreen>(), screen);

  // "Preview Invoice" again, then "Save Invoice": the back end stores the record
  // with the figures shown, and "Done & Exit" leaves the flow without asking.
  QTest::mouseClick(form->previewButton(), Qt::LeftButton);
  // The first preview was only read, so the step number was enough. Now a button on the page is
  // clicked, and the slide must have ended so that the button is in its final place.
  ASSERT_TRUE(testui::waitUntil([&] { return screen->currentStep() == 1 && screen->pageSlide() == nullptr; }));
  InvoiceStep3Screen* preview = screen->previewPage();
  ASSERT_NE(preview, nullptr);
  ASSERT_EQ(preview->saveButton()->options().label, "Save Invoice");
  testui::saveScreenshot(flow.root, QStringLiteral("invoices_walk_preview"));
  QTest::mouseClick(preview->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return AppToast::current() && AppToast::current()->message() == "Invoice saved successfully!"; }));
  // The toast is not taken as proof that the page has finished; the saved invoice is read only
  // once the page itself reports the save as done.
  ASSERT_TRUE(testui::waitUntil([&] { return preview->isSaved() && !preview->isSaving(); }));
  const InvoiceModel stored = *preview->shownInvoice();
  EXPECT_FALSE(stored.invoiceNumber.isEmpty());
  // The stored figures are compared with the record handed over, so a sum worked out differently
  // on the back end would show here.
  EXPECT_DOUBLE_EQ(stored.grandTotal, record.grandTotal);
  EXPECT_DOUBLE_EQ(stored.taxAmount, record.taxAmount);
  EXPECT_DOUBLE_EQ(stored.paidAmount, record.paidAmount);
  const auto posts = flow.backend.requestsTo("POST", "/api/v1/invoices");
  // Previewing twice and going back must not have sent anything, so the single save accounts for
  // the only POST.
  ASSERT_EQ(posts.size(), 1u);
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(posts.front().body)).object();
  EXPECT_EQ(body.value("items").toArray().size(), 2);
  EXPECT_EQ(body.value("paymentMethod").toString(), "Cash");
  EXPECT_TRUE(body.contains("paymentDate"));
  testui::saveScreenshot(flow.root, QStringLiteral("invoices_walk_saved"));
  QTest::mouseClick(preview->doneButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return flow.currentPage<InvoiceCreateScreen>() == nullptr; }));
  // Leaving after the save must not bring up the unsaved-changes question again.
  EXPECT_EQ(overlayTop(flow.root), nullptr);
}

// Keeps the invoice as it was first saved and measures the later steps against it: its place in
// the list, the balance after the payment, and the number on the PDF. Page pointers are fetched
// again after moving between pages, because a page that is returned to need not be the object seen
// before.
TEST(InvoicesWalkTest, FromTheMenuAnInvoiceIsWrittenPaidInPartExportedReturnedAndItsHistoryRead) {
  auto printing = std::make_shared<FakePrinting>();
  auto registry = std::make_shared<PluginRegistry>();
  // The fake takes the place of the printing plugin under its registrar name, so exported jobs end
  // up in its list. It has to be registered and overridden before the flow is built, since the
  // overrides are handed to the constructor.
  registry->add(PrintingApi::kRegistrarName, printing);
  std::vector<Override> extra;
  extra.push_back(pluginRegistryProvider.overrideWithValue(registry));
  DemoPosFlow flow(QStringLiteral("walk-invoice-life"), {}, std::move(extra));
  installInvoiceRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // Menu "Invoices": the hub's invoice list; "New Invoice" opens the flow.
  ASSERT_TRUE(testui::waitUntil([&] { return posflow::entryNamed(flow, QStringLiteral("Invoices")) != nullptr; }));
  QTest::mouseClick(posflow::entryNamed(flow, QStringLiteral("Invoices")), Qt::LeftButton);
  DocumentsScreen* hub = nullptr;
  InvoicesScreen* list = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    hub = flow.currentPage<DocumentsScreen>();
    // The invoice list lives inside the documents hub and is not a routed page of its own, so it
    // is reached through the hub. Both pointers are refreshed on each poll.
    list = hub ? qobject_cast<InvoicesScreen*>(hub->invoicePage()) : nullptr;
    return list && list->shownBody() == QLatin1String("list");
  }));
  ASSERT_NE(hub->invoiceButton(), nullptr);
  QTest::mouseClick(hub->invoiceButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/invoices/create"));
  InvoiceCreateScreen* screen = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (screen = flow.currentPage<InvoiceCreateScreen>()) != nullptr; }));
  InvoiceStep2Screen* form = screen->formPage();

  // The form: a client and 2 × Red Lentils 1kg from the catalogue, left unpaid.
  CustomerDropdownSelector* picker = form->customerPicker();
  picker->searchField()->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return picker->shownNames().contains("Nimal Perera"); }));
  picker->pickRow(static_cast<int>(picker->shownNames().indexOf("Nimal Perera")));
  AddItemCard* card = form->addItemCard();
  QTest::mouseClick(card->savedItemsButton(), Qt::LeftButton);
  SelectProductBottomSheet* products = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (products = overlayAs<SelectProductBottomSheet>(flow.root)) != nullptr; }, 10000));
  products->search(QStringLiteral("Red Lentils"));
  ASSERT_TRUE(testui::waitUntil([&] { return clickProduct(products, QStringLiteral("Red Lentils 1kg")); }, 10000));
  ASSERT_TRUE(testui::waitUntil([&] { return card->titleText() == "Red Lentils 1kg"; }));
  type(card->quantityField(), QStringLiteral("2"));
  QTest::mouseClick(card->mainButton(), Qt::LeftButton);
  // With a single line in the form, the return page later has exactly one line to offer.
  ASSERT_EQ(form->items().size(), 1);

  // "Save Invoice": stored with the back end's number; "Done & Exit" lands on
  // the list with the new invoice first.
  QTest::mouseClick(form->previewButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen->currentStep() == 1 && screen->pageSlide() == nullptr; }));
  InvoiceStep3Screen* preview = screen->previewPage();
  QTest::mouseClick(preview->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("Invoice saved successfully!")));
  ASSERT_TRUE(testui::waitUntil([&] { return preview->isSaved() && !preview->isSaving(); }));
  const InvoiceModel saved = *preview->shownInvoice();
  ASSERT_FALSE(saved.invoiceNumber.isEmpty());
  // The balance has to exceed the 500 paid below, so that the payment stays a partial one. Two
  // units at 450 already come to 900 before tax.
  ASSERT_GT(saved.balanceAmount, 500);
  QTest::mouseClick(preview->doneButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] {
    hub = flow.currentPage<DocumentsScreen>();
    list = hub ? qobject_cast<InvoicesScreen*>(hub->invoicePage()) : nullptr;
    // The new invoice must be first, because the walk later opens it by clicking the first row.
    return list && list->shownBody() == QLatin1String("list") && !list->shownIds().isEmpty() &&
           list->shownIds().first() == saved.id;
  })) << flow.root->router().location().toStdString();
  testui::saveScreenshot(flow.root, QStringLiteral("invoice_life_list"));

  // The search finds the clients' invoices by their names, and only theirs.
  const auto clientOf = [&](const QString& id) {
    for (const QJsonValue& v : flow.demo.invoices()) {
      if (v.toObject().value("_id").toString() != id) continue;
      return flow.demo.customerById(v.toObject().value("customerId").toString()).value("customerName").toString();
    }
    return QString();
  };
  ASSERT_EQ(clientOf(saved.id), QStringLiteral("Nimal Perera"));
  // Kept so that clearing the search can be shown to bring back as many invoices as before.
  const qsizetype allShown = list->shownIds().size();
  list->searchBar()->lineEdit()->setFocus();
  QTest::keyClicks(list->searchBar()->lineEdit(), QStringLiteral("Nimal"));
  ASSERT_TRUE(testui::waitUntil([&] {
    const QStringList ids = list->shownIds();
    // The test for an empty list comes first because all_of holds for an empty range, and a list
    // still loading would then pass. The space after "Nimal" admits any client with that first
    // name but not a longer name such as "Nimalka".
    return !ids.isEmpty() && ids.first() == saved.id && std::all_of(ids.cbegin(), ids.cend(), [&](const QString& id) {
      return clientOf(id).startsWith(QStringLiteral("Nimal "));
    });
  })) << list->shownIds().join(',').toStdString()
      << " of " << allShown;
  QTest::mouseClick(list->searchBar()->clearButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return list->shownIds().size() == allShown; }));

  // Open it; "Record Payment" of 500 in cash from the till.
  QListView* view = list->listView();
  // The row is addressed through the model: the rectangle of index 0 is in viewport coordinates,
  // so the click goes to the viewport. It opens the saved invoice only because the full list is
  // back with that one on top, which the id check below confirms.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
  InvoiceDetailScreen* detail = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<InvoiceDetailScreen>();
    return detail && detail->invoice() && !detail->isLoading() && detail->recordPaymentButton();
  }));
  EXPECT_EQ(detail->invoice()->id, saved.id);
  QTest::mouseClick(detail->recordPaymentButton(), Qt::LeftButton);
  RecordPaymentDialog* pay = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (pay = overlayAs<RecordPaymentDialog>(flow.root)) != nullptr; }));
  EXPECT_EQ(pay->methodBox()->currentText(), QStringLiteral("Cash"));
  type(pay->amountField(), QStringLiteral("500"));
  QTest::mouseClick(pay->recordButton(), Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("Payment of Rs.500.00 recorded successfully!")));
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<InvoiceDetailScreen>();
    // The balance must fall by exactly the payment, so 990 would become 490; half a cent of
    // tolerance absorbs rounding in the doubles.
    return detail && detail->invoice() && !detail->isLoading() &&
           qAbs(detail->invoice()->balanceAmount - (saved.balanceAmount - 500)) < 0.005;
  }));

  // "Export as PDF" at A4: the print job carries the number, so does the PDF.
  ASSERT_NE(detail->preview(), nullptr);
  QTest::mouseClick(detail->preview()->exportButton(), Qt::LeftButton);
  ExportActionsBottomSheet* share = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (share = overlayAs<ExportActionsBottomSheet>(flow.root)) != nullptr; }));
  ASSERT_NE(share->card(QStringLiteral("Export as PDF")), nullptr);
  QTest::mouseClick(share->card(QStringLiteral("Export as PDF")), Qt::LeftButton);
  PdfPageSizeSheet* sizes = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sizes = overlayAs<PdfPageSizeSheet>(flow.root)) != nullptr; }));
  sizes->select(QStringLiteral("A4"));
  QTest::mouseClick(sizes->exportButton(), Qt::LeftButton);
  // The job arrives only after the document has been produced, so this wait is given 20 seconds.
  ASSERT_TRUE(testui::waitUntil([&] { return !printing->jobs.empty(); }, 20000));
  EXPECT_EQ(QString::fromStdString(printing->jobs.front().jobName), "Invoice_" + saved.invoiceNumber);
  // The job's bytes are written to a file because the text and page-size helpers work on a path.
  const QString pdf =
      pdftest::save(QByteArray::fromStdString(printing->jobs.front().bytes), QStringLiteral("invoice_life.pdf"));
  EXPECT_TRUE(pdftest::pdftext(pdf).contains(saved.invoiceNumber));
  // A4 measures 210 by 297 mm, which at 72 points to the inch comes to about 595 by 842 points, so
  // the size chosen in the sheet has reached the document.
  EXPECT_TRUE(pdftest::pdfinfo(pdf).contains(QStringLiteral("595 x 842 pts"))) << pdftest::pdfinfo(pdf).toStdString();
  // The export sheets have to be gone before the page is used again, or they would lie over the
  // button clicked next.
  ASSERT_TRUE(testui::waitUntil([&] { return overlayTop(flow.root) == nullptr; }));

  // "More Actions" → "Return Items & Refund": one unit back.
  ASSERT_TRUE(testui::waitUntil([&] { return pageAction(flow, QStringLiteral("More Actions")) != nullptr; }));
  QTest::mouseClick(pageAction(flow, QStringLiteral("More Actions")), Qt::LeftButton);
  QAbstractButton* returnCard = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    QWidget* top = overlayTop(flow.root);
    // While no overlay is up, the loop runs over an empty list, so the wait simply polls again.
    for (QAbstractButton* b : top ? top->findChildren<QAbstractButton*>() : QList<QAbstractButton*>()) {
      if (b->text() == QLatin1String("Return Items & Refund")) returnCard = b;
    }
    return returnCard != nullptr;
  }));
  QTest::mouseClick(returnCard, Qt::LeftButton);
  InvoiceReturnScreen* ret = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    ret = flow.currentPage<InvoiceReturnScreen>();
    return ret && ret->shownBody() == QLatin1String("form");
  }));
  ASSERT_EQ(ret->lineCount(), 1);
  QTest::mouseClick(ret->plusButton(0), Qt::LeftButton);
  // One press raises the quantity from nothing to 1 of the 2 units sold, which makes this a
  // partial return.
  EXPECT_EQ(ret->returnQuantity(0), 1.0);
  testui::saveScreenshot(flow.root, QStringLiteral("invoice_life_return"));
  QTest::mouseClick(ret->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("Return processed successfully!")));

  // "View History" on the invoice: created, paid, returned, newest first.
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<InvoiceDetailScreen>();
    // The action is looked for in the same wait as the reloaded invoice, so history is opened only
    // after the return page has gone.
    return detail && detail->invoice() && !detail->isLoading() && pageAction(flow, QStringLiteral("View History"));
  })) << flow.root->router().location().toStdString();
  QTest::mouseClick(pageAction(flow, QStringLiteral("View History")), Qt::LeftButton);
  InvoiceHistoryScreen* history = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    history = flow.currentPage<InvoiceHistoryScreen>();
    return history && history->shownBody() == QLatin1String("list");
  }));
  QStringList kinds;
  for (QWidget* item : history->findChildren<QWidget*>(QStringLiteral("timelineItem"))) {
    // Badges are gathered in the order the timeline items are found, so the comparison checks the
    // sequence as well as the kinds. The PDF export happened between payment and return but is
    // expected to leave no entry.
    if (auto* badge = item->findChild<QLabel*>(QStringLiteral("actionBadge"))) kinds << badge->text();
  }
  EXPECT_EQ(kinds, (QStringList{"CUSTOMER RETURN", "PAYMENT RECORDED", "CREATED"}));
  testui::saveScreenshot(flow.root, QStringLiteral("invoice_life_history"));
}

}  // namespace
