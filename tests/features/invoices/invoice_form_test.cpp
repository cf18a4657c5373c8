// The invoice create flow at "/invoices/create" over the real holders and the
// demo back end: the form page's live totals, its checks in order, the line
// list and the entry card, the payment and date cards, the customer picker,
// leaving with typed work, and screenshots across themes and widths.

#include "features/document_kit/presentation/widgets/add_item_card.h"
#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"
#include "features/documents/document_screens_fixture.h"
#include "features/invoices/presentation/screens/invoice_create_screen.h"
#include "features/invoices/presentation/screens/invoice_step2_screen.h"
#include "features/invoices/presentation/widgets/invoice_step2_screen/payment_info_card.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/products/domain/repositories/product_repository.h"
#include "features/products/presentation/providers/product_provider.h"

#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/search_picker.h"
#include "core/widgets/time_picker_dialog.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "shared/widgets/document_date_cards.h"
#include "shared/widgets/line_items_list.h"
#include "shared/widgets/live_totals_card.h"
#include "shared/widgets/pricing_fields.h"
#include "support/overlay_probe.h"
#include "support/test_scope.h"
#include "support/walk_steps.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace customerstest;

using documentstest::line;
using testui::type;

// The quantity and the number of serials are separate, so a line can be built short on purpose:
// phoneLine(2, 1) wants two phones and holds just "IMEI-1". The product id and the tracking method
// go on top of a plain line, which would otherwise count as a custom item that takes no serials.
DocumentItemModel phoneLine(int qty, int serials) {
  DocumentItemModel l = line(QStringLiteral("Smartphone X10"), qty, 85000);
  l.productId = QStringLiteral("prd12");
  l.trackingMethod = QStringLiteral("SERIALIZED");
  for (int i = 0; i < serials; ++i) l.serialNumbers << GrnSerialEntry{{QStringLiteral("IMEI-%1").arg(i + 1)}};
  return l;
}

using testui::toastSays;

// The helpers drive the form through its own widgets. open() has to succeed before the others are
// used: form() can be null, and card(), chooseCustomer() and addTyped() use it without a check.
class InvoiceFormTest : public documentstest::InvoiceScreensTest {
 protected:
  // Starts the app at the location and waits for both the flow and its form page, as either may
  // come later than the route. On failure it reports where the router ended up and the class of
  // the page there, which shows a redirect at once. Widths from 1000 get a height of 900, narrower
  // ones 812.
  bool open(const QString& location = QStringLiteral("/invoices/create"), int width = 1440, bool dark = false) {
    start(location, width, width >= 1000 ? 900 : 812, dark);
    const bool ok = testui::waitUntil([&] { return flow() && form(); });
    if (!ok) {
      QWidget* p = router->currentPage();
      ADD_FAILURE() << "at " << router->location().toStdString() << " page "
                    << (p ? p->metaObject()->className() : "none");
    }
    return ok;
  }
  // Looked up anew on each call rather than stored, so a test that leaves the page or starts again
  // does not hold on to an old screen. It is null while another page shows, and form() passes that
  // null on.
  InvoiceCreateScreen* flow() const { return page<InvoiceCreateScreen>(); }
  InvoiceStep2Screen* form() const { return flow() ? flow()->formPage() : nullptr; }
  AddItemCard* card() const { return form()->addItemCard(); }
  // Focus alone opens the list, so nothing is typed. The row is looked up by name once the list
  // holds it, and the result is true only when the form itself has taken that client, not merely
  // when the row was picked.
  bool chooseCustomer(const QString& name) {
    QLineEdit* search = form()->customerPicker()->searchField();
    search->setFocus();
    if (!testui::waitUntil([&] { return form()->customerPicker()->shownNames().contains(name); })) return false;
    form()->customerPicker()->pickRow(static_cast<int>(form()->customerPicker()->shownNames().indexOf(name)));
    return form()->selectedCustomer() && form()->selectedCustomer()->customerName == name;
  }
  // Fills just the three fields and leaves the rest of the card as it stands. The click goes
  // through the card's own checks, so the line may be refused; the caller has to look at items()
  // or at the toast.
  void addTyped(const QString& title, const QString& qty, const QString& price) {
    type(card()->titleField(), title);
    type(card()->quantityField(), qty);
    type(card()->unitPriceField(), price);
    QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
  }
  // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user, so
  // it is sent by hand for code that listens to it. ASSERT_GE needs a function returning void, and
  // a text that is not found ends this helper alone: the calling test runs on.
  static void pick(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
  }
};

TEST_F(InvoiceFormTest, TheRouteOpensTheFlowWithTheClientAndTheBusinessTaxAndTheTotalsFollowTheTyping) {
  ASSERT_TRUE(open(QStringLiteral("/invoices/create?customerId=cust-demo-1")));
  EXPECT_EQ(flow()->title(), "New Invoice");
  EXPECT_EQ(flow()->progressColors(), (QStringList{"blue", "grey"}));
  // The address carries just the client's id; the client behind it arrives later, so it is awaited
  // before its name and phone are read.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->selectedCustomer().has_value(); }));
  EXPECT_EQ(form()->customerPicker()->searchField()->text(), "Nimal Perera");
  EXPECT_EQ(form()->customerPicker()->phoneLabel()->text(), "Phone: +94771234567");
  // The business tax also arrives after the page opens. Waiting for it here means the guard is
  // asked once both the client and the tax are in, so neither of them may count as an edit.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->pricingFields()->taxField()->text() == "10.0"; }));
  // A prefilled client is where the flow starts, not a change.
  EXPECT_FALSE(flow()->guard()->hasUnsavedChanges());
  EXPECT_EQ(form()->lineItemsList()->emptyText()->text(), "No items yet. Use the form below to add items.");
  EXPECT_TRUE(form()->lineItemsList()->emptyText()->isVisible());

  // 2 × 100 less 30 fixed, then at 30 %.
  type(card()->titleField(), QStringLiteral("Design work"));
  type(card()->quantityField(), QStringLiteral("2"));
  type(card()->unitPriceField(), QStringLiteral("100"));
  type(card()->discountField(), QStringLiteral("30"));
  // A fixed discount belongs to the whole line, and the strip spreads it over the units: 30 / 2 =
  // 15 off each, and 100 - 15 = 85 net.
  EXPECT_EQ(card()->discountStripText(), "Discount: -Rs.15.00 / unit|Net Price: Rs.85.00");
  QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
  ASSERT_EQ(form()->items().size(), 1);
  // 2 × 100 - 30 = 170. Were the 30 taken off each unit, this would be 140, the figure the
  // percentage gives below.
  EXPECT_EQ(form()->lineItemsList()->card(0)->totalAmount()->text(), "Rs. 170.00");
  EXPECT_EQ(form()->lineItemsList()->card(0)->discountLabel()->text(), "Discount (Fixed)");
  EXPECT_EQ(card()->titleText(), QString());  // cleared after adding
  // Editing loads the line back into the card, where the same main button now saves in place of
  // adding. The typed 30 stays and just changes its meaning: 30 % of 200 is 60, which leaves 140.
  form()->editItem(0);
  pick(card()->discountTypeBox(), QStringLiteral("% (Percent)"));
  QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
  EXPECT_EQ(form()->lineItemsList()->card(0)->totalAmount()->text(), "Rs. 140.00");
  EXPECT_EQ(form()->lineItemsList()->card(0)->discountLabel()->text(), "Discount (30.0%)");

  // Document discount 10 % then typed as a fixed amount; "nan" is no number.
  type(form()->pricingFields()->discountField(), QStringLiteral("10"));
  QTest::mouseClick(form()->pricingFields()->percentageButton(), Qt::LeftButton);
  EXPECT_EQ(form()->pricingFields()->discountField()->caption()->text(), "Discount (%)");
  // The order of the steps shows in the figures: 200 gross less 60 of item discounts is 140; the
  // document's 10 % is taken from that, 14, leaving 126; the tax is 10 % of those 126, 12.60;
  // together 138.60. Tax before the discount would show 14.00.
  EXPECT_EQ(form()->totalsCard()->shownRows(),
            (QStringList{"Gross Subtotal=Rs. 200.00", "Item Discounts=-Rs. 60.00", "Subtotal=Rs. 140.00",
                         "Discount=-Rs. 14.00", "Tax (10.0%)=+Rs. 12.60", "Grand Total=Rs. 138.60"}));
  // Qt's number parsing accepts "nan" as a valid double, and one such value would spread through
  // each sum it enters. The form has to count it as 0.
  type(form()->pricingFields()->taxField(), QStringLiteral("nan"));
  EXPECT_TRUE(form()->totalsCard()->shownRows().contains("Tax (0.0%)=+Rs. 0.00"));
  // Switching the kind keeps the typed 10 and reads it anew, as Rs. 10 instead of 10 % of 140.
  QTest::mouseClick(form()->pricingFields()->fixedButton(), Qt::LeftButton);
  EXPECT_TRUE(form()->totalsCard()->shownRows().contains("Discount=-Rs. 10.00"));
  EXPECT_TRUE(flow()->guard()->hasUnsavedChanges());
  shot(QStringLiteral("invoice_form_totals_wide_light"));
}

// Each line is charged only while its own switch is on: the form's figure is
// the record's the preview shows.
TEST_F(InvoiceFormTest, OnlyTheLinesWithTheirChargeSwitchOnAreCharged) {
  ASSERT_TRUE(open(QStringLiteral("/invoices/create?customerId=cust-demo-1")));
  ASSERT_TRUE(testui::waitUntil([&] { return form()->selectedCustomer().has_value(); }));
  // Both lines carry a rate of 10 % of their own, so the switch is the one thing that tells them
  // apart. The first gives 10 % of 1000 = 100; if the second were charged in spite of its switch,
  // its 50 would make the total 150.
  DocumentItemModel::Changes ownTen;
  ownTen.serviceChargePercentage = 10.0;
  form()->setItems({line(QStringLiteral("Design work"), 1, 1000).copyWith(ownTen),
                    line(QStringLiteral("Delivery"), 1, 500).copyWith(ownTen)});
  form()->setLineServiceCharge(0, true);
  form()->setLineServiceCharge(1, false);
  EXPECT_EQ(form()->totals().serviceCharge, 100);
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  // The page and its record are awaited together, since the record is read right after.
  ASSERT_TRUE(testui::waitUntil([&] { return flow()->previewPage() != nullptr && flow()->previewRecord(); }));
  EXPECT_EQ(flow()->previewRecord()->serviceCharge, 100);
  // Compared with the form's own total rather than with a fixed number: the rule is that the form
  // and the preview agree on what the client pays.
  EXPECT_EQ(flow()->previewRecord()->grandTotal, form()->totals().total);
}

TEST_F(InvoiceFormTest, PreviewChecksClientItemsSerialsAndChequeInThatOrder) {
  // Opened without a client in the address, so the first check fails. Each round then mends one
  // thing and presses Preview again, and the message that follows names the next check in line.
  ASSERT_TRUE(open());
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Please select a client before continuing")));
  ASSERT_TRUE(chooseCustomer(QStringLiteral("Nimal Perera")));
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Add at least one item")));

  // A phone line short of one serial, and a cheque payment without a number:
  // the serial dialog comes first.
  form()->setItems({phoneLine(2, 1)});
  pick(form()->paymentCard()->statusBox(), QStringLiteral("Paid"));
  // The method box does not exist while the invoice is unpaid; it has to be awaited after the
  // status changes, or pick() would get a null box.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->paymentCard()->methodBox() != nullptr; }));
  pick(form()->paymentCard()->methodBox(), QStringLiteral("Cheque"));
  // Choosing a cheque can first raise a question about the client's bounced cheques, so the form's
  // method may follow later than the box. Preview is pressed only once the form holds it.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->paymentMethod() == "Cheque"; }));
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  // "(1/2)" is one serial held out of two needed. That this dialog shows while the cheque number
  // is missing too proves the order of the two checks.
  ASSERT_TRUE(testui::waitUntil([&] { return overlayShows(QStringLiteral("Smartphone X10 (1/2)")); }));
  EXPECT_TRUE(overlayShows(QStringLiteral("Assign Serial Numbers")));
  shot(QStringLiteral("invoice_form_serial_dialog"));
  QTest::mouseClick(overlayButton(QStringLiteral("Cancel")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  settle();  // the check's own end, after the dialog has closed
  EXPECT_EQ(flow()->currentStep(), 0);

  // Replacing the lines leaves the payment as it was, so with both serials present the missing
  // cheque number is the one fault left.
  form()->setItems({phoneLine(2, 2)});
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Please enter a cheque number")));
  EXPECT_EQ(flow()->currentStep(), 0);
  shot(QStringLiteral("invoice_form_cheque_payment"));
}

TEST_F(InvoiceFormTest, ASerialisedLineRaisedAndLeftWithoutSerialsGoesBackToWhatItWas) {
  ASSERT_TRUE(open());
  form()->setItems({phoneLine(2, 2)});
  // This card is held across the quantity changes that follow, which relies on the list updating a
  // line's card in place. After setItems() brings new lines the card is looked up again.
  LineItemCard* c = form()->lineItemsList()->card(0);
  EXPECT_TRUE(c->serialButton()->text().endsWith("(2/2)"));
  // The button is in the success colour when the serials match the quantity, and in the brand
  // colour while some are missing, as at (2/3) below.
  EXPECT_EQ(c->serialButton()->property("statusColor").toString(), Tokens::light().success.name());
  EXPECT_EQ(c->serialsText()->text(), "IMEI-1, IMEI-2");
  // 2.5 on a serialised line is refused; 3 opens the serial picker.
  form()->updateItemQty(0, 2.5);
  EXPECT_EQ(form()->items().first().quantity, 2);
  QTest::mouseClick(c->plusButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() != nullptr; }));
  // The quantity goes up before any serial is picked, so the label already counts three. The rise
  // is provisional: closing the picker without a choice takes it back.
  EXPECT_TRUE(c->serialButton()->text().endsWith("(2/3)"));
  EXPECT_EQ(c->serialButton()->property("statusColor").toString(), Tokens::light().brand.name());
  OverlayHost::dismiss(top());
  // The step back to 2 comes after the picker has closed, so it is awaited. The two serials held
  // before must still be there.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->items().first().quantity == 2; }));
  EXPECT_EQ(form()->items().first().serialNumbers.size(), 2);
  // A line charged at 0 shows the 0 the totals use; switched on from 0 it
  // takes 10 %, shown and charged.
  DocumentItemModel zeroRate = line(QStringLiteral("Delivery"), 1, 250);
  // The switch is on but no rate is given, so the line is charged at 0 and the caption has to say
  // so instead of showing a default.
  zeroRate.applyServiceCharge = true;
  form()->setItems({zeroRate});
  EXPECT_EQ(form()->lineItemsList()->card(0)->chargeCaption()->text(), "Applied (0.0%)");
  EXPECT_EQ(form()->totals().serviceCharge, 0);
  form()->setLineServiceCharge(0, false);
  EXPECT_EQ(form()->lineItemsList()->card(0)->chargeCaption()->text(), "Not applied");
  // The switch itself is clicked here. With no rate to return to, the line gets 10 %, and 10 % of
  // 250 is 25.
  QTest::mouseClick(form()->lineItemsList()->card(0)->chargeSwitch(), Qt::LeftButton);
  EXPECT_EQ(form()->lineItemsList()->card(0)->chargeCaption()->text(), "Applied (10.0%)");
  EXPECT_DOUBLE_EQ(form()->totals().serviceCharge, 25);
  // Quantities below 0.01 change nothing; a custom line takes no serials.
  form()->setItems({line(QStringLiteral("Delivery"), 1, 250)});
  // One less than 1 would be 0, which is under the 0.01 limit, so the press has no effect and the
  // line is not removed either.
  QTest::mouseClick(form()->lineItemsList()->card(0)->minusButton(), Qt::LeftButton);
  EXPECT_EQ(form()->items().first().quantity, 1);
  // openSerialSelection() returns a coroutine's task; waitFor() runs the event loop until it ends,
  // so the refusal has been raised by the time the toast is looked for.
  QCoro::waitFor(form()->openSerialSelection(0));
  EXPECT_TRUE(toastSays(QStringLiteral("Cannot assign serial numbers to a manually created custom item.")));
}

TEST_F(InvoiceFormTest, TheEntryCardKeepsWhatWasTypedWhenItsLineChangesInTheList) {
  ASSERT_TRUE(open());
  form()->setItems({line(QStringLiteral("Delivery"), 1, 250), line(QStringLiteral("Setup"), 1, 100),
                    line(QStringLiteral("Cables"), 4, 50)});
  // The last of the three lines is edited, so that removing the first one moves it and the card's
  // index has to follow.
  form()->editItem(2);
  EXPECT_EQ(card()->headerLabel()->text(), "Edit Item");
  type(card()->descriptionField(), QStringLiteral("Cat 6, 2 m"));
  // Removing line 0 keeps the card on the same line, now at index 1.
  form()->removeItem(0);
  EXPECT_EQ(form()->editedLine(), 1);
  // The list raises the quantity from 4 to 5 while the card is still editing that line. The card
  // has to take over the new quantity but keep the description, which exists nowhere but in its
  // field so far.
  QTest::mouseClick(form()->lineItemsList()->card(1)->plusButton(), Qt::LeftButton);
  EXPECT_EQ(card()->quantityField()->text(), "5");
  EXPECT_EQ(card()->descriptionField()->text(), "Cat 6, 2 m");
  // Saving writes the card's values to the shifted index 1 and puts the card back to adding. With
  // the old index 2 there would be no such line, as two are left.
  QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
  EXPECT_EQ(form()->items().at(1).quantity, 5);
  EXPECT_EQ(form()->items().at(1).description, "Cat 6, 2 m");
  EXPECT_EQ(card()->headerLabel()->text(), "Add Item");
  // A zero quantity is refused by the card.
  addTyped(QStringLiteral("Freebie"), QStringLiteral("0"), QStringLiteral("10"));
  EXPECT_TRUE(toastSays(QStringLiteral("Quantity must be greater than zero.")));
  // Three lines less the one removed; the refused item has not joined them.
  EXPECT_EQ(form()->items().size(), 2);
  // A price below zero is allowed, unlike a zero quantity, so a deduction can stand as a line of
  // its own. The minus goes before the currency.
  addTyped(QStringLiteral("Loyalty deduction"), QStringLiteral("1"), QStringLiteral("-2500"));
  EXPECT_EQ(form()->lineItemsList()->card(2)->totalAmount()->text(), "-Rs. 2,500.00");
}

TEST_F(InvoiceFormTest, CatalogueItemsBringBatchesOptionsAndTheirWarranty) {
  ASSERT_TRUE(open());
  ProductModel phone;
  // The product comes from the same repository provider the app uses, and is handed to the card
  // directly, without going through the search list. The batches are fetched after that, so they
  // are awaited.
  const auto products = QCoro::waitFor(container->read(productRepositoryProvider).getProducts(1, "Smartphone X10"));
  ASSERT_FALSE(products.isEmpty());
  card()->pickProduct(products.first());
  ASSERT_TRUE(testui::waitUntil([&] { return !card()->batchEntries().isEmpty(); }));
  // The stock count is part of each entry's text, so the pick() below has to match it in full.
  EXPECT_EQ(card()->batchEntries(), (QStringList{"B-bat12a (2 in stock)", "B-bat12b (1 in stock)"}));
  // What shows is what is recorded: no batch until one is chosen.
  EXPECT_EQ(card()->shownBatchEntry(), QString());
  EXPECT_FALSE(card()->chosenBatchId().has_value());
  pick(card()->batchBox(), QStringLiteral("B-bat12b (1 in stock)"));
  ASSERT_TRUE(testui::waitUntil([&] { return card()->chosenBatchId() == QStringLiteral("bat12b"); }));
  // Choosing a batch also settles a sale option: the standard one, until another is picked.
  EXPECT_EQ(card()->chosenSaleOptionCode(), "STANDARD");
  // The option brings its own warranty and price, and both fields are filled from it: the entry's
  // 92000 becomes "92000.00" in the price field.
  pick(card()->sellingOptionBox(), QStringLiteral("1 year warranty \u2014 92000"));
  ASSERT_TRUE(testui::waitUntil([&] { return card()->chosenSaleOptionCode() == QStringLiteral("WARRANTY_365D"); }));
  EXPECT_EQ(card()->warrantyField()->text(), "365 Days");
  EXPECT_EQ(card()->unitPriceField()->text(), "92000.00");
  shot(QStringLiteral("invoice_form_batch_line"));
  // A serialised item takes whole quantities only.
  type(card()->quantityField(), QStringLiteral("1.5"));
  QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Quantity must be a positive whole number for serialized items.")));
  type(card()->quantityField(), QStringLiteral("1"));
  // The phone joins the list although no serial has been given. Serials belong to the line and are
  // checked at Preview, not by the card.
  QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
  ASSERT_EQ(form()->items().size(), 1);
  const DocumentItemModel added = form()->items().first();
  EXPECT_EQ(added.productId, "prd12");
  EXPECT_EQ(added.batchId, "bat12b");
  EXPECT_EQ(added.saleOptionCode, "WARRANTY_365D");
  EXPECT_EQ(added.warrantyDuration, "365 Days");
  // Percentage discount strip: 10 % of 250.
  type(card()->titleField(), QStringLiteral("Service"));
  type(card()->unitPriceField(), QStringLiteral("250"));
  type(card()->discountField(), QStringLiteral("10"));
  pick(card()->discountTypeBox(), QStringLiteral("% (Percent)"));
  // A percentage is the same for each unit, so no quantity is typed here: 10 % of 250 is 25 off,
  // 225 net. A fixed discount would be divided by the quantity.
  EXPECT_EQ(card()->discountStripText(), "Discount: -Rs.25.00 / unit|Net Price: Rs.225.00");
}

TEST_F(InvoiceFormTest, SaveToCatalogSendsTheNameDescriptionPriceAndTypeAndLeavesTheLinesAlone) {
  ASSERT_TRUE(open());
  // With no name typed the click must end in a message. The count of one request further down also
  // proves that this first click sent nothing.
  QTest::mouseClick(card()->saveToCatalogButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Enter an item name before saving to the catalog.")));
  type(card()->titleField(), QStringLiteral("Gift wrap"));
  type(card()->descriptionField(), QStringLiteral("Paper and ribbon"));
  type(card()->unitPriceField(), QStringLiteral("150"));
  QTest::mouseClick(card()->saveToCatalogButton(), Qt::LeftButton);
  // The card asks for the type before it sends anything, so the request does not exist until one
  // of the dialog's buttons is pressed.
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Billable Service")) != nullptr; }));
  EXPECT_TRUE(overlayShows(QStringLiteral("Choose the type for \"Gift wrap\":")));
  QTest::mouseClick(overlayButton(QStringLiteral("Billable Service")), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("\"Gift wrap\" saved to catalog successfully.")));
  const auto posts = backend.requestsTo("POST", "/api/v1/products");
  ASSERT_EQ(posts.size(), 1u);
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(posts.front().body)).object();
  EXPECT_EQ(body.value("name").toString(), "Gift wrap");
  EXPECT_EQ(body.value("description").toString(), "Paper and ribbon");
  // The button's label is for the reader; the back end gets the short value "service".
  EXPECT_EQ(body.value("type").toString(), "service");
  EXPECT_DOUBLE_EQ(body.value("price").toDouble(), 150);
  // The typed line is not added, and the card keeps what was typed.
  EXPECT_TRUE(form()->items().isEmpty());
  EXPECT_EQ(card()->titleText(), "Gift wrap");
  // The card is not tied to the new catalogue product: what was typed is still a custom item.
  EXPECT_FALSE(card()->selectedProduct().has_value());
}

TEST_F(InvoiceFormTest, WithoutTheWarrantiesRightNoWarrantyOptionIsOfferedOrTakenWithABatch) {
  // The session is set before open() starts the app with it. The rights name "invoices" and
  // nothing else, and the role is changed from the owner's to staff.
  session = owner(QJsonObject{{"invoices", true}});
  session.user->role = QStringLiteral("staff");
  ASSERT_TRUE(open());
  const auto products = QCoro::waitFor(container->read(productRepositoryProvider).getProducts(1, "Smartphone X10"));
  ASSERT_FALSE(products.isEmpty());
  card()->pickProduct(products.first());
  ASSERT_TRUE(testui::waitUntil([&] { return !card()->batchEntries().isEmpty(); }));
  pick(card()->batchBox(), QStringLiteral("B-bat12a (2 in stock)"));
  ASSERT_TRUE(testui::waitUntil([&] { return card()->chosenBatchId() == QStringLiteral("bat12a"); }));
  // The standard option at 85000 is the whole list. The check compares all the entries, so a
  // warranty option left in would fail it, and the empty warranty field shows that none came in
  // with the batch.
  EXPECT_EQ(card()->sellingOptionEntries(), QStringList{"Standard \u2014 85000"});
  EXPECT_EQ(card()->warrantyField()->text(), QString());
}

TEST_F(InvoiceFormTest, PaymentCardRecordsTheAccountItShowsAndWarnsBeforeARiskyCheque) {
  ASSERT_TRUE(open());
  // The client is chosen before the payment, because the cheque warning further down depends on
  // who pays: this one has two bounced cheques in the demo data.
  ASSERT_TRUE(chooseCustomer(QStringLiteral("Kumari Silva")));
  // The card stays for the whole test while its fields come and go with the status and method, so
  // the boxes are asked for at each use and never stored.
  PaymentInfoCard* pay = form()->paymentCard();
  EXPECT_EQ(pay->methodBox(), nullptr);  // unpaid: no payment fields
  pick(pay->statusBox(), QStringLiteral("Paid"));
  ASSERT_TRUE(testui::waitUntil([&] { return pay->methodBox() != nullptr; }));
  EXPECT_EQ(pay->offeredMethods().size(), 9);
  pick(pay->methodBox(), QStringLiteral("Bank Transfer"));
  ASSERT_TRUE(testui::waitUntil([&] { return pay->bankBox() != nullptr; }));
  EXPECT_EQ(pay->bankBox()->currentText(), "Commercial Bank - Main Current (8001234567)");
  // Nobody touched the bank box. The account it shows by itself has to reach the form as well, or
  // the invoice would be recorded without the account the user saw.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->bankAccountId() == QStringLiteral("bank-commercial-1"); }));

  pick(pay->methodBox(), QStringLiteral("Cheque"));
  ASSERT_TRUE(testui::waitUntil([&] { return overlayShows(QStringLiteral("Cheque Risk Warning")); }));
  EXPECT_TRUE(overlayShows(QStringLiteral("2 bounced cheque(s)")));
  QTest::mouseClick(overlayButton(QStringLiteral("Cancel")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  // Cancelling leaves the earlier method in force. It is not remembered as an answer: picking the
  // cheque again raises the same warning.
  EXPECT_EQ(form()->paymentMethod(), "Bank Transfer");
  pick(pay->methodBox(), QStringLiteral("Cheque"));
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Proceed Anyway")) != nullptr; }));
  QTest::mouseClick(overlayButton(QStringLiteral("Proceed Anyway")), Qt::LeftButton);
  // The form takes the method only after "Proceed Anyway", and the number field comes with it;
  // both are awaited, as the status box is read next.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->paymentMethod() == "Cheque" && pay->chequeNumberField(); }));
  EXPECT_EQ(pay->chequeStatusBox()->currentText(), "Pending");
  pick(pay->statusBox(), QStringLiteral("Unpaid"));
  ASSERT_TRUE(testui::waitUntil([&] { return pay->methodBox() == nullptr; }));
}

TEST_F(InvoiceFormTest, ThePickerSearchesAfterTheLastKeyAndShowsTheLatestList) {
  ASSERT_TRUE(open());
  CustomerDropdownSelector* picker = form()->customerPicker();
  EXPECT_EQ(picker->headerLabel()->text(), "Select Client");
  picker->searchField()->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return picker->floatingList() != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return picker->shownNames().size() > 2; }));
  // Counted once the opening list has loaded, so that its own request is not taken for the search.
  const size_t before = customerGets().size();
  QTest::keyClicks(picker->searchField(), QStringLiteral("Jo"));
  ASSERT_TRUE(testui::waitUntil([&] { return customerGets().size() == before + 1; }));
  // Typed in one go: one search, for the whole text.
  EXPECT_EQ(customerGets().back().param("search"), "Jo");
  // The list shows "Jo"'s answer.
  ASSERT_TRUE(testui::waitUntil([&] { return !picker->picker()->isAsking() && picker->shownNames().size() > 0; }));
  EXPECT_LT(picker->shownNames().size(), 10);
  EXPECT_TRUE(picker->shownNames().contains("Johan Lindqvist"));
  // Counted again after the answer has come, in case a second search for the same text had
  // followed late.
  EXPECT_EQ(customerGets().size(), before + 1);
  // The keys are added to what is there, so the search is now for "Jozzz". The row saying that
  // nothing was found is a message and must not be listed among the names.
  QTest::keyClicks(picker->searchField(), QStringLiteral("zzz"));
  ASSERT_TRUE(testui::waitUntil([&] { return picker->rowWithText(QStringLiteral("No clients found")) >= 0; }));
  EXPECT_TRUE(picker->shownNames().isEmpty());
  // A client without a phone shows "N/A".
  CustomerModel walkIn;
  walkIn.id = QStringLiteral("c-nophone");
  walkIn.customerName = QStringLiteral("Walk In");
  form()->setCustomer(walkIn);
  EXPECT_EQ(picker->searchField()->text(), "Walk In");
  EXPECT_EQ(picker->phoneLabel()->text(), "Phone: N/A");
  EXPECT_EQ(picker->headerLabel()->text(), "Selected Client");
  // Clearing has to empty the form's client and the search text together; a name left in the field
  // would look like a client still chosen.
  QTest::mouseClick(picker->clearLink(), Qt::LeftButton);
  EXPECT_FALSE(form()->selectedCustomer().has_value());
  EXPECT_EQ(picker->searchField()->text(), QString());
}

TEST_F(InvoiceFormTest, BackAsksWhileWorkIsTypedAndThePreviewStepGoesBackToTheForm) {
  // The flow is pushed on top of another page so that there is somewhere to go back to; opened
  // directly, it would be the first page. The push's task is kept but not awaited, and the screen
  // is waited for instead.
  start(QStringLiteral("/customers"));
  QCoro::Task<std::any> pushed = router->push(QStringLiteral("/invoices/create"));
  Q_UNUSED(pushed);
  ASSERT_TRUE(testui::waitUntil([&] { return flow() != nullptr; }));
  type(card()->titleField(), QStringLiteral("Half-typed"));
  EXPECT_TRUE(flow()->guard()->hasUnsavedChanges());
  // Back goes through the guard, which asks first. "Keep Editing" must leave the same page up with
  // the typed title in it.
  router->maybePop();
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Keep Editing")) != nullptr; }));
  QTest::mouseClick(overlayButton(QStringLiteral("Keep Editing")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  ASSERT_NE(flow(), nullptr);
  EXPECT_EQ(card()->titleText(), "Half-typed");

  // Handed over, the preview step shows; back returns to the form as it was.
  ASSERT_TRUE(chooseCustomer(QStringLiteral("Nimal Perera")));
  // Turns the half-typed title into a line, with the quantity and price the card had, since
  // Preview lets nobody through without an item.
  QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return flow()->currentStep() == 1; }));
  EXPECT_EQ(flow()->progressColors(), (QStringList{"blue", "blue"}));
  ASSERT_TRUE(flow()->previewRecord().has_value());
  EXPECT_EQ(flow()->previewRecord()->customerId, "cust-demo-1");
  // The same back action now steps from the preview to the form inside the flow. There is unsaved
  // work, but nothing is being left, so no question may come up; the last check confirms that none
  // did.
  router->maybePop();
  ASSERT_TRUE(testui::waitUntil([&] { return flow() && flow()->currentStep() == 0; }));
  EXPECT_EQ(form()->items().size(), 1);
  EXPECT_EQ(top(), nullptr);
}

TEST_F(InvoiceFormTest, TheDocumentDateTakesTheChosenDayAndTimeOrMidnightWithoutATime) {
  ASSERT_TRUE(open());
  IssueDateCard* issue = form()->issueDateCard();
  EXPECT_TRUE(issue->dateText()->text().endsWith(" (Now)"));
  EXPECT_FALSE(issue->resetButton()->isVisible());
  const QDate day(2026, 3, 14);
  // Both rounds run on one page. The reset at the end of the first returns the card to its
  // starting state, so the second cannot pass on the date picked before.
  for (const bool withTime : {true, false}) {
    QTest::mouseClick(issue->pickButton(), Qt::LeftButton);
    AppCalendarDialog* calendar = nullptr;
    // The lambda also stores the dialog it waits for, so the pointer is set once the wait
    // succeeds. The cast guards against another overlay being on top.
    ASSERT_TRUE(testui::waitUntil([&] { return (calendar = dynamic_cast<AppCalendarDialog*>(top())) != nullptr; }));
    while (calendar->currentMonth().month() != 3 || calendar->currentMonth().year() != 2026) {
      // Steps in either direction, so the test does not depend on the month the calendar opens at:
      // from April 2026 it goes back, from February 2026 forward.
      if (calendar->currentMonth() > day) {
        calendar->previousMonth();
      } else {
        calendar->nextMonth();
      }
    }
    calendar->onDayTapped(day);
    QTest::mouseClick(calendar->saveButton(), Qt::LeftButton);
    TimePickerDialog* clock = nullptr;
    ASSERT_TRUE(testui::waitUntil([&] { return (clock = dynamic_cast<TimePickerDialog*>(top())) != nullptr; }));
    if (withTime) {
      clock->setShownTime(QTime(14, 30));
      QTest::mouseClick(clock->okButton(), Qt::LeftButton);
    } else {
      // Cancelling the clock drops the time but not the day, which is kept at midnight.
      QTest::mouseClick(clock->cancelButton(), Qt::LeftButton);
    }
    ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr && form()->issueDate().has_value(); }));
    // Picked in Sri Lanka time, held as its UTC instant.
    EXPECT_EQ(*form()->issueDate(), QDateTime(day, withTime ? QTime(14, 30) : QTime(0, 0), Qt::UTC).addSecs(-19800));
    // The text is in Sri Lanka time, 5 h 30 min (19800 s) ahead of UTC. 14:30 is held as 09:00 UTC
    // the same day, and midnight as 18:30 UTC on March 13, yet the card must still say March 14.
    EXPECT_EQ(issue->dateText()->text(), withTime ? "March 14, 2026, 02:30 PM" : "March 14, 2026, 12:00 AM");
    EXPECT_TRUE(issue->resetButton()->isVisible());
    QTest::mouseClick(issue->resetButton(), Qt::LeftButton);
    EXPECT_FALSE(form()->issueDate().has_value());
  }
  // The due date: off shows no date, on shows the one kept (now + 30 days).
  DueDateCard* due = form()->dueDateCard();
  EXPECT_FALSE(due->pickButton()->isVisible());
  EXPECT_EQ(due->subtitle()->text(), "No due date set (Optional)");
  // Turning the switch on is enough: a date is already kept, so none has to be picked for the form
  // to have one.
  QTest::mouseClick(due->dueSwitch(), Qt::LeftButton);
  EXPECT_TRUE(form()->hasDueDate());
  EXPECT_EQ(due->subtitle()->text(), "Invoice has a due date");
  EXPECT_TRUE(due->pickButton()->isVisible());
}

TEST_F(InvoiceFormTest, ScreenshotsAcrossThemesAndWidths) {
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500, 375}) {
      // Each of the six combinations starts the app afresh, so lines and payment are set again
      // every time and nothing carries over between pictures.
      ASSERT_TRUE(open(QStringLiteral("/invoices/create?customerId=cust-demo-1"), width, dark));
      ASSERT_TRUE(testui::waitUntil([&] { return form()->selectedCustomer().has_value(); }));
      form()->setItems({line(QStringLiteral("Red Lentils 1kg"), 2, 450),
                        line(QStringLiteral("Delivery"), 1, 250, 10, QStringLiteral("percentage"))});
      // Of these widths just the widest has room for two columns; the others stack the cards in
      // one, which is why they need the extra pictures below.
      EXPECT_EQ(form()->isTwoColumns(), width == 1440);
      // Set to paid so that the payment fields, hidden otherwise, are in the picture.
      pick(form()->paymentCard()->statusBox(), QStringLiteral("Paid"));
      ASSERT_TRUE(testui::waitUntil([&] { return form()->paymentCard()->methodBox() != nullptr; }));
      shot(QStringLiteral("invoice_form_%1_%2").arg(width).arg(dark ? "dark" : "light"));
      if (width != 1440) {
        // The one column further down: the lines, then totals and payment.
        QScrollBar* bar = form()->mainScroll()->verticalScrollBar();
        // The list's position is taken within the scrolled content, not the window, so it serves
        // as a scroll value as it is. Stopping 40 pixels short leaves a little of what is above in
        // view.
        bar->setValue(form()->lineItemsList()->mapTo(form()->mainScroll()->widget(), QPoint(0, 0)).y() - 40);
        shot(QStringLiteral("invoice_form_%1_%2_lines").arg(width).arg(dark ? "dark" : "light"));
        bar->setValue(bar->maximum());
        shot(QStringLiteral("invoice_form_%1_%2_end").arg(width).arg(dark ? "dark" : "light"));
      }
    }
  }
}

}  // namespace
