// The goods-received wizard as the router shows it, against the demo back end:
// a note from the list's "New GRN" to the saved note, the review's figures,
// the save body and what the back end did with the stock.

#include "features/grn/presentation/screens/grn_create_screen.h"

#include "features/grn/presentation/screens/grn_step2_screen.h"
#include "features/grn/presentation/screens/grn_step3_screen.h"
#include "features/grn/presentation/screens/grns_screen.h"
#include "features/grn/presentation/widgets/grn_item_card.h"
#include "features/grn/presentation/widgets/grn_product_search_dropdown.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/products/presentation/screens/product_create_screen.h"
#include "features/vendors/presentation/screens/vendor_create_screen.h"

#include "core/services/time_sync_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_pill_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/mobile_scanner_sheet.h"
#include "core/widgets/on_screen_editor_list.h"
#include "core/widgets/search_picker.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "shared/widgets/discount_section.h"
#include "support/overlay_probe.h"
#include "support/shell_screen_test.h"
#include "support/walk_steps.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

// Drives the goods-received wizard through the shell with key presses, clicks and a few direct
// calls, and checks both what the page shows and what reaches the demo back end. A flow opens a
// route, fills the details step, calls preview() to move to the review step, submits, and then
// reads the recorded request or the changed demo stock. The fixture's constructor sets up the
// routes, the signed-in user and the store before a test opens a page. Pages load and close
// asynchronously, so the tests wait with waitUntil before they touch a widget. One plain test
// shows the review step alone, without the fixture.
class GrnCreateScreenTest : public testscope::ShellScreenTest {
 protected:
  // The demo data is served first and the routes are then installed over that same demo object, so
  // what a test changes in demo is what the pages read. The point-of-sale store is overridden with
  // one named for this suite.
  GrnCreateScreenTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installVendorRoutes(backend, demo);
    installCatalogueRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
    installGrnRoutes(backend, demo);
    session = testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner")));
    extraOverrides.push_back(posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("grn-create"))));
  }
  GrnCreateScreen* wizard() const { return page<GrnCreateScreen>(); }
  // Null while the wizard is not the page in front, for example when the supplier form has been
  // pushed over it. That makes it fit for polling, but a result must be checked before use.
  GrnStep2Screen* details() const { return wizard() ? wizard()->details() : nullptr; }
  // An earlier toast is dismissed and the events are run before the action, so a message left over
  // from a previous step cannot satisfy the check.
  bool toastAfter(const std::function<void()>& act, const QString& text) {
    AppToast::dismiss();
    QApplication::processEvents();
    act();
    return testui::toastSays(text);
  }
  // Replaces the whole text by keyboard, so the field's own editing signals run once for the
  // deletion and again for the typed characters. Setting the text directly would skip the handlers
  // that react to user edits.
  static void retype(QLineEdit* line, const QString& text) {
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
  }
  // Gives the newest recorded body, since a test may post more than once. With no request yet it
  // is an empty object, whose values read as empty strings instead of crashing.
  QJsonObject lastPost() const {
    const auto sent = backend.requestsTo("POST", "/api/v1/grns");
    return sent.empty() ? QJsonObject() : QJsonDocument::fromJson(QByteArray::fromStdString(sent.back().body)).object();
  }
};

// Follows one note with two lines, a discounted tea and a serialised phone, from the list to the
// stock. Later figures build on earlier steps, so a changed quantity, cost or discount must be
// carried through to the totals, the payment and the posted body.
TEST_F(GrnCreateScreenTest, ANewNoteFromTheListToTheWarehouseStock) {
  open(QStringLiteral("/grns"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return page<GrnsScreen>() != nullptr; }));
  QAbstractButton* fresh = testui::namedButton(router->currentPage(), QStringLiteral("New GRN"));
  ASSERT_NE(fresh, nullptr);
  QTest::mouseClick(fresh, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return details() != nullptr; }));
  settle();
  // The pointer is kept while other pages are pushed on top and come back. A later check that
  // details() still equals it proves the wizard was kept and not built anew.
  GrnStep2Screen* d = details();
  EXPECT_EQ(wizard()->progressColors(), QStringList({"blue", "grey"}));
  // Nothing typed yet: leaving would lose nothing. North Warehouse, the one
  // location that receives goods, is chosen.
  EXPECT_FALSE(wizard()->guard()->hasUnsavedChanges());
  // The location is filled in after the page appears, so it has to be waited for. The next check
  // then meets a form that lacks its supplier and not its location.
  ASSERT_TRUE(testui::waitUntil([&] { return d->location().has_value(); }));
  EXPECT_EQ(d->location()->name, QStringLiteral("North Warehouse"));
  EXPECT_TRUE(toastAfter([&] { d->preview(); }, QStringLiteral("Please select a supplier/vendor")));
  shot(QStringLiteral("grn_wizard_details_empty_1440_light"));

  // "Add New Supplier" opens the supplier form, whose saved supplier is chosen.
  SearchPickerBase* picker = d->supplierPicker();
  picker->searchField()->setFocus();
  QTest::keyClicks(picker->searchField(), QStringLiteral("Ceylon Traders"));
  // Waiting until no query is pending or running keeps the rows from changing while the loop below
  // looks for its row number.
  ASSERT_TRUE(testui::waitUntil([&] { return picker->isOpen() && !picker->isAsking() && !picker->isWaitingToSend(); }));
  int addRow = -1;
  // The add row is found by its kind, because its position depends on how many suppliers the
  // search returned. The value -1 means there was none.
  for (int r = 0; r < picker->rowCount(); ++r)
    if (picker->rowKind(r) == SearchPickerBase::RowKind::addNew) addRow = r;
  ASSERT_GE(addRow, 0);
  EXPECT_EQ(picker->rowText(addRow), QStringLiteral("Add New Supplier"));
  picker->pickRow(addRow);
  ASSERT_TRUE(testui::waitUntil([&] { return page<VendorCreateScreen>() != nullptr; }));
  settle();
  testui::type(page<VendorCreateScreen>()->nameField(), QStringLiteral("Ceylon Traders"));
  EXPECT_TRUE(toastAfter([&] { QTest::mouseClick(page<VendorCreateScreen>()->saveButton(), Qt::LeftButton); },
                         QStringLiteral("Supplier added.")));
  // Two things must have happened: the supplier form has closed, so details() is not null again,
  // and its saved supplier has been handed back to the picker.
  ASSERT_TRUE(testui::waitUntil([&] { return details() && details()->vendor().has_value(); }));
  EXPECT_EQ(d->vendor()->name, QStringLiteral("Ceylon Traders"));
  EXPECT_TRUE(wizard()->guard()->hasUnsavedChanges());

  // A name no product has: the floating list offers to create it; the form
  // opens with the typed name and its item comes back chosen.
  GrnProductSearchDropdown* list = d->productList();
  retype(d->productSearch(), QStringLiteral("Blue Pen"));
  ASSERT_TRUE(testui::waitUntil([&] { return list->isOpen() && list->showsEmpty(); }));
  // The button shows the search text in lower case, while the form opened from it receives "Blue
  // Pen" with the capitals as typed. The two spellings are checked separately.
  EXPECT_EQ(list->createButton()->text(), QStringLiteral("Create \"blue pen\""));
  // The floating list must not take the focus, or the next key typed would miss the search field.
  EXPECT_TRUE(d->productSearch()->hasFocus());
  QTest::mouseClick(list->createButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return page<ProductCreateScreen>() != nullptr; }));
  settle();
  EXPECT_EQ(page<ProductCreateScreen>()->nameField()->text(), QStringLiteral("Blue Pen"));
  testui::type(page<ProductCreateScreen>()->priceField(), QStringLiteral("120"));
  EXPECT_TRUE(toastAfter([&] { page<ProductCreateScreen>()->saveButton()->click(); },
                         QStringLiteral("Product created and selected: Blue Pen")));
  ASSERT_TRUE(testui::waitUntil([&] { return details() == d && d->selectedProduct().has_value(); }));
  EXPECT_EQ(d->selectedProduct()->name, QStringLiteral("Blue Pen"));

  // "tea" typed: the list reloads from the back end; Down and Enter pick the
  // tea, 10 at 600 less 10 %.
  retype(d->productSearch(), QStringLiteral("tea"));
  ASSERT_TRUE(testui::waitUntil(
      [&] { return list->isOpen() && list->shownNames().contains(QStringLiteral("Ceylon Black Tea 200g")); }));
  shot(QStringLiteral("grn_wizard_product_list_1440_light"));
  const int teaRow = int(list->shownNames().indexOf(QStringLiteral("Ceylon Black Tea 200g")));
  // The first Down marks row 0, so reaching row n takes n + 1 presses. If the tea is in row 2, the
  // loop runs for i = 0, 1 and 2.
  for (int i = 0; i <= teaRow; ++i) QTest::keyClick(d->productSearch(), Qt::Key_Down);
  QTest::keyClick(d->productSearch(), Qt::Key_Return);
  ASSERT_TRUE(d->selectedProduct().has_value());
  EXPECT_EQ(d->selectedProduct()->name, QStringLiteral("Ceylon Black Tea 200g"));
  EXPECT_FALSE(list->isOpen());
  retype(d->quantityInput(), QStringLiteral("10"));
  retype(d->costInput(), QStringLiteral("600"));
  retype(d->discountInput(), QStringLiteral("10"));
  // The type button is found by its accessible name among the page's pill buttons. The click makes
  // the typed 10 a percentage: 10 × 600 = 6,000, less 10 % is 5,400.
  for (QAbstractButton* b : d->findChildren<AppPillButton*>())
    if (b->accessibleName() == QLatin1String("Discount type")) QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(d->footerSubtotal()->text(), QStringLiteral("Subtotal (10.0 pcs)"));
  EXPECT_EQ(d->footerNet()->text(), QStringLiteral("5,400.00"));
  // A cash discount no sale can honour stops the line, its tab in front.
  QTest::mouseClick(d->pricingToggle(), Qt::LeftButton);
  DiscountSection* sale = d->saleDiscounts();
  // Tab 1 feeds the card discount, as the saved line shows further down: the 5 typed into this tab
  // ends up in cardDiscount.
  sale->setActiveTab(1);
  QTest::mouseClick(sale->typeChip(QStringLiteral("percentage")), Qt::LeftButton);
  retype(sale->input()->lineEdit(), QStringLiteral("150"));
  // The faulty value is left on the hidden tab on purpose. The refused add must bring tab 1 back
  // to the front by itself, so that the user sees which field is meant.
  sale->setActiveTab(0);
  EXPECT_TRUE(toastAfter([&] { QTest::mouseClick(d->addButton(), Qt::LeftButton); },
                         QStringLiteral("Percentage cannot exceed 100%")));
  EXPECT_EQ(sale->activeTab(), 1);
  // A refused line leaves the note untouched; the entries stay in the add card and can be
  // corrected.
  EXPECT_TRUE(d->values().items.isEmpty());
  AppToast::dismiss();
  settle();
  shot(QStringLiteral("grn_wizard_add_card_1440_light"));
  // Replaces the 150 on the tab that the refusal brought forward. The percentage type chosen
  // before still holds, so this is 5 %.
  retype(sale->input()->lineEdit(), QStringLiteral("5"));
  retype(d->sellingPriceInput(), QStringLiteral("650"));
  ASSERT_TRUE(d->addLine());
  const GrnItemModel tea = d->values().items.first();
  // The typed selling price of 650 becomes the line's single selling option, under the STANDARD
  // code.
  ASSERT_EQ(tea.sellingOptions.size(), 1);
  EXPECT_EQ(tea.sellingOptions.first().code, QStringLiteral("STANDARD"));
  EXPECT_EQ(tea.sellingOptions.first().price, 650);
  EXPECT_EQ(tea.cardDiscount, 5);
  EXPECT_EQ(tea.cardDiscountType, QStringLiteral("percentage"));

  // A scanned code and Return: the phone, 2 at 60000 with two serials.
  retype(d->productSearch(), QStringLiteral("8800000000101"));
  // Return on a full code chooses the product directly, without a row being picked in the list.
  EXPECT_TRUE(toastAfter([&] { QTest::keyClick(d->productSearch(), Qt::Key_Return); },
                         QStringLiteral("Product matched: Smartphone X10")));
  retype(d->quantityInput(), QStringLiteral("2"));
  retype(d->costInput(), QStringLiteral("60000"));
  // Its "1 year" warranty becomes the selling option at the catalogue price.
  EXPECT_EQ(d->sellingPriceInput()->text(), QString());
  ASSERT_TRUE(d->addLine());
  // New lines go in at the front, so first() is now the phone and no longer the tea.
  ASSERT_EQ(d->values().items.first().sellingOptions.size(), 1);
  EXPECT_EQ(d->values().items.first().sellingOptions.first().code, QStringLiteral("WARRANTY_365_DAYS_1"));
  EXPECT_EQ(d->values().items.first().sellingOptions.first().price, 85000);
  ASSERT_EQ(d->lineList()->model()->rowCount(), 2);
  EXPECT_TRUE(d->lineList()->model()->index(0, 0).data().toString().startsWith(QStringLiteral("Smartphone X10")));
  // The serials on the phone's card, one per unit, each once.
  ASSERT_TRUE(testui::waitUntil([&] { return d->lineCard(0) && d->lineCard(0)->serialInput()->isVisible(); }));
  GrnItemCard* phone = d->lineCard(0);
  // The first serial is stored without its surrounding spaces, which makes the second a duplicate.
  // The refused text stays in the field, retype() then replaces it with IMEI-B, and the accepted
  // entry clears the message. Three attempts leave two serials.
  for (const char* serial : {" IMEI-A ", "IMEI-A", "IMEI-B"}) {
    retype(phone->serialInput(), QString::fromLatin1(serial));
    QTest::keyClick(phone->serialInput(), Qt::Key_Return);
    if (QByteArray(serial) == "IMEI-A") {
      EXPECT_EQ(phone->serialMessage(), QStringLiteral("Duplicate serial number"));
      EXPECT_EQ(phone->serialInput()->text(), QStringLiteral("IMEI-A"));
    }
  }
  EXPECT_EQ(phone->serialMessage(), QString());
  EXPECT_EQ(d->values().items.at(0).serialNumbers.size(), 2);
  // The focus stays in the field after Return, so the next unit can be typed or scanned at once.
  EXPECT_TRUE(phone->serialInput()->hasFocus());

  // Bill discount 1000, partial 50000 in cash from the drawer.
  retype(d->billDiscountInput(), QStringLiteral("1000"));
  EXPECT_TRUE(d->billSummary()->text().contains(QStringLiteral("Net Payable: Rs. 124400.00")))
      << d->billSummary()->text().toStdString();
  QTest::mouseClick(d->modeButton(QStringLiteral("PARTIAL")), Qt::LeftButton);
  // Exactly the net amount is the edge case: a partial payment has to be below the total, so an
  // equal one is refused as well as a larger one.
  retype(d->paidAmountInput(), QStringLiteral("124400"));
  EXPECT_TRUE(toastAfter([&] { d->preview(); },
                         QStringLiteral("Partial amount cannot equal or exceed total amount. Select \"Full Payment\" "
                                        "instead.")));
  // 124,400 less the 50,000 paid now leaves a debt of 74,400.
  retype(d->paidAmountInput(), QStringLiteral("50000"));
  EXPECT_EQ(d->paymentSummary()->text(), QStringLiteral("Paying Now 50000.00    Remaining Debt 74400.00"));
  QTest::mouseClick(d->cashSourceButton(QStringLiteral("TILL")), Qt::LeftButton);
  // The supplier's bill date from the calendar; its cross clears it.
  QTest::mouseClick(d->billDateInput(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return testui::overlayAs<AppCalendarDialog>(d) != nullptr; }));
  AppCalendarDialog* calendar = testui::overlayAs<AppCalendarDialog>(d);
  // The calendar's limit is counted from the present day in Sri Lanka, not from the machine's
  // local date, which can differ around midnight.
  EXPECT_EQ(calendar->lastDate(), TimeSyncService::instance().nowSriLanka().date().addDays(365));
  calendar->onDayTapped(QDate(2026, 3, 15));
  QTest::mouseClick(calendar->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return d->billDateInput()->text() == QStringLiteral("Mar 15, 2026"); }));
  EXPECT_TRUE(d->billDateClearButton()->isVisible());
  shot(QStringLiteral("grn_wizard_details_filled_1440_light"));
  ASSERT_TRUE(d->preview());
  ASSERT_TRUE(testui::waitUntil([&] { return wizard()->currentStep() == 1; }));
  settle();
  GrnStep3Screen* review = wizard()->review();
  EXPECT_TRUE(review->totals()->text().contains(QStringLiteral("Gross Total:")));
  EXPECT_TRUE(review->totals()->text().contains(QStringLiteral("126,000.00")));  // 6,000 + 120,000 before any discount
  EXPECT_TRUE(review->totals()->text().contains(QStringLiteral("Net Payable:")));
  // The count adds up quantities, not lines: 10 packs of tea and 2 phones make 12.
  EXPECT_TRUE(review->summary()->text().contains(QStringLiteral("12 items")));
  EXPECT_TRUE(review->isTwoColumns());
  EXPECT_EQ(review->summary()->text().count(QStringLiteral("Warehouse")), 2);  // the name and its type chip
  // Every line carries the bill's tag; the tea its own discount's.
  EXPECT_EQ(review->products()->text().count(QStringLiteral("Bill Disc Applied")), 2);
  EXPECT_TRUE(review->products()->text().contains(QStringLiteral("Item Disc: -10.0%")));
  shot(QStringLiteral("grn_wizard_review_1440_light"));
  // The same review is narrowed and widened again to show that its layout follows the width while
  // it is open. The full width is restored before the keyboard steps go on.
  root->resize(500, 900);
  settle();
  EXPECT_FALSE(review->isTwoColumns());
  shot(QStringLiteral("grn_wizard_review_500_light"));
  root->resize(1440, 900);
  settle();

  // Escape on the review returns to the details; the preview comes back.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : review, Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return wizard()->currentStep() == 0; }));
  // The details still hold everything that was typed, so the second preview passes without
  // refilling. The review pointer taken earlier is used again below, so going back and forth must
  // keep that same screen.
  ASSERT_TRUE(d->preview());
  ASSERT_TRUE(testui::waitUntil([&] { return wizard()->currentStep() == 1; }));

  EXPECT_TRUE(toastAfter([&] { QTest::mouseClick(review->submitButton(), Qt::LeftButton); },
                         QStringLiteral("GRN submitted — inventory updated!")));
  // Both conditions matter: the list is in front again and the wizard is no longer the page shown.
  ASSERT_TRUE(testui::waitUntil([&] { return page<GrnsScreen>() != nullptr && wizard() == nullptr; }));
  const QJsonObject body = lastPost();
  EXPECT_EQ(body.value("locationId").toString(), QStringLiteral("64c000000000000000000002"));
  EXPECT_EQ(body.value("status").toString(), QStringLiteral("RECEIVED"));
  EXPECT_EQ(body.value("paymentStatus").toString(), QStringLiteral("PARTIALLY_PAID"));
  EXPECT_EQ(body.value("cashSource").toString(), QStringLiteral("TILL"));
  // The chosen day is sent as its midnight in Sri Lanka. That zone is 5:30 ahead of UTC, so 15
  // March 00:00 becomes 14 March 18:30 UTC.
  EXPECT_EQ(body.value("supplierInvoiceDate").toString(), QStringLiteral("2026-03-14T18:30:00.000Z"));
  // The payment is in cash, so the key is left out of the body altogether.
  EXPECT_FALSE(body.contains("bankAccountId"));
  // The receipt is the moment of opening, sent in UTC.
  const QDateTime received = QDateTime::fromString(body.value("grnDate").toString(), Qt::ISODateWithMs);
  // The difference is taken as an absolute value, with two minutes allowed for the time the test
  // itself needs. A local time sent as if it were UTC would miss by hours in Sri Lanka.
  EXPECT_LT(std::abs(received.secsTo(QDateTime::currentDateTimeUtc())), 120)
      << body.value("grnDate").toString().toStdString();
  const QJsonArray items = body.value("items").toArray();
  ASSERT_EQ(items.size(), 2);
  // The body lists the lines in the order they were entered, the reverse of the cards on screen,
  // where the phone is on top.
  EXPECT_EQ(items.at(0).toObject().value("productId").toString(), QStringLiteral("prd01"));
  // The bill discount is already spread over the lines' costs: together they make the net 124,400,
  // not the 125,400 before that discount.
  EXPECT_NEAR(
      items.at(0).toObject().value("totalCost").toDouble() + items.at(1).toObject().value("totalCost").toDouble(),
      124400, 1e-6);

  // The warehouse holds the phone's serials now.
  std::scoped_lock lock(demo.mutex);
  bool found = false;
  for (const QJsonValue& v : demo.stock.serials) {
    const QJsonObject unit = v.toObject();
    if (unit.value("locationId").toString() == QLatin1String("64c000000000000000000002") &&
        unit.value("serialNumbers").toArray().contains(QStringLiteral("IMEI-A")))
      found = true;
  }
  EXPECT_TRUE(found);
}

// Uses one line of 10 at 80, so the payment figures share a total of 800. The modes come first,
// then the payment methods, and last a refused save, which leaves the wizard open for the final
// checks.
TEST_F(GrnCreateScreenTest, PaymentModesAndAFailedSaveNarrowDark) {
  open(QStringLiteral("/grns/create"), QSize(500, 900), true);
  ASSERT_TRUE(testui::waitUntil([&] { return details() != nullptr; }));
  settle();
  GrnStep2Screen* d = details();
  SearchPickerBase* picker = d->supplierPicker();
  picker->searchField()->setFocus();
  QTest::keyClicks(picker->searchField(), QStringLiteral("Lanka Tea"));
  // Besides the search being finished, row 0 must be a real supplier. The single Down and Return
  // that follow would otherwise choose something else, such as an add row.
  ASSERT_TRUE(testui::waitUntil([&] {
    return picker->isOpen() && !picker->isWaitingToSend() && !picker->isAsking() &&
           picker->rowKind(0) == SearchPickerBase::RowKind::result;
  }));
  QTest::keyClick(picker->searchField(), Qt::Key_Down);
  QTest::keyClick(picker->searchField(), Qt::Key_Return);
  ASSERT_TRUE(d->vendor().has_value());
  EXPECT_EQ(d->vendor()->name, QStringLiteral("Lanka Tea Traders"));
  EXPECT_FALSE(picker->isOpen());

  retype(d->productSearch(), QStringLiteral("4790001000011"));
  QTest::keyClick(d->productSearch(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return d->addButton()->isVisible(); }));
  retype(d->costInput(), QStringLiteral("80"));
  retype(d->quantityInput(), QStringLiteral("10"));
  QTest::mouseClick(d->addButton(), Qt::LeftButton);
  ASSERT_EQ(d->lineList()->model()->rowCount(), 1);

  // The three modes: each shows its own blocks and figures.
  const struct {
    const char* mode;
    const char* summary;
    bool paid, method;
  } modes[] = {{"FULL", "Paying Now 800.00    Remaining Debt 0.00", false, true},
               {"CREDIT", "Paying Now 0.00    Remaining Debt 800.00", false, false},
               {"PARTIAL", "Paying Now 0.00    Remaining Debt 800.00", true, true}};
  for (const auto& m : modes) {
    QTest::mouseClick(d->modeButton(QString::fromLatin1(m.mode)), Qt::LeftButton);
    settle();
    EXPECT_EQ(d->paymentSummary()->text(), QString::fromLatin1(m.summary)) << m.mode;
    EXPECT_EQ(d->paidAmountInput()->isVisible(), m.paid) << m.mode;
    EXPECT_EQ(d->methodBox()->isVisible(), m.method) << m.mode;
    d->paymentSummary()->parentWidget()->setFocus();
    shot(QStringLiteral("grn_wizard_payment_%1_500_dark").arg(QString::fromLatin1(m.mode).toLower()));
  }
  // The payment block, made when a paying mode is first chosen, follows the due date by Tab.
  d->dueDateButton()->setFocus();
  QTest::keyClick(d->dueDateButton(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), d->methodBox());
  // A credit period chip sets the due date that many days ahead.
  QTest::mouseClick(d->creditDaysButton(45), Qt::LeftButton);
  EXPECT_TRUE(d->creditDaysButton(45)->isChecked());
  EXPECT_FALSE(d->creditDaysButton(30)->isChecked());
  ASSERT_TRUE(d->values().dueDate.has_value());
  // 45 days are 3,888,000 seconds. Two minutes are allowed, because the due date was set from an
  // earlier moment than the one it is compared with.
  EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(*d->values().dueDate), 45 * 86400, 120);
  EXPECT_EQ(d->values().creditDays, 45);
  // The stored due date is converted to Sri Lankan time before it is written on the button, so
  // around midnight the UTC day may be a different one.
  EXPECT_EQ(d->dueDateButton()->text(),
            TimeSyncService::toSriLanka(*d->values().dueDate).toString(QStringLiteral("dd MMM yyyy")));
  retype(d->paidAmountInput(), QStringLiteral("300"));
  EXPECT_EQ(d->paymentSummary()->text(), QStringLiteral("Paying Now 300.00    Remaining Debt 500.00"));
  // A cheque needs its number and its date.
  d->methodBox()->setCurrentIndex(d->methodBox()->findData(QStringLiteral("CHEQUE")));
  ASSERT_TRUE(d->chequeBlock()->isVisible());
  // The number is checked before the date. With both empty the first message is about the number,
  // and filling it in brings up the second.
  EXPECT_TRUE(toastAfter([&] { d->preview(); }, QStringLiteral("Please enter a cheque number")));
  retype(d->chequeNumberInput(), QStringLiteral("123456"));
  EXPECT_TRUE(toastAfter([&] { d->preview(); }, QStringLiteral("Please select a cheque date")));
  // "Card" shows the first active account as the one chosen; "Cash" after it
  // sends no account.
  d->methodBox()->setCurrentIndex(d->methodBox()->findData(QStringLiteral("CARD")));
  // The accounts arrive after the card method is chosen, so the default account can be checked
  // only once the list is there.
  ASSERT_TRUE(testui::waitUntil([&] { return d->bankAccount()->hasAccounts(); }));
  EXPECT_TRUE(d->bankAccount()->chosen().has_value());
  EXPECT_EQ(d->bankAccount()->chosen(), d->bankAccount()->accountIds()->first());
  // Leaving the card method must drop the account that was chosen by default. The cheque rules no
  // longer apply either, so the preview now passes without a cheque date.
  d->methodBox()->setCurrentIndex(d->methodBox()->findData(QStringLiteral("CASH")));
  ASSERT_TRUE(d->preview());
  ASSERT_TRUE(testui::waitUntil([&] { return wizard()->currentStep() == 1; }));
  settle();
  shot(QStringLiteral("grn_wizard_review_500_dark"));

  // A save the back end refuses shows its text and gives the buttons back.
  backend.on("POST", "/api/v1/grns", [](const RecordedRequest&) {
    return ScriptedResponse::message(422, QStringLiteral("Stock ledger is closed for the day"));
  });
  GrnStep3Screen* review = wizard()->review();
  QTest::mouseClick(review->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return review->errorBox()->isVisible(); }));
  EXPECT_TRUE(review->errorBox()->text().contains(QStringLiteral("Stock ledger is closed for the day")));
  EXPECT_FALSE(review->submitButton()->isLoading());
  EXPECT_FALSE(review->draftButton()->isLoading());
  // A refusal keeps the user on the review with the note intact, so the save can be tried again.
  EXPECT_EQ(wizard()->currentStep(), 1);
  EXPECT_FALSE(lastPost().contains("bankAccountId"));
  // Typed work is there: leaving asks first.
  EXPECT_TRUE(wizard()->guard()->hasUnsavedChanges());
}

TEST_F(GrnCreateScreenTest, NoLocationReceivesGoods) {
  {
    std::lock_guard<std::mutex> lock(demo.mutex);
    QJsonArray locations;
    // Iterating over a QJsonArray yields copies, so changing one would not alter the list. The
    // changed objects are collected in a new array, which then replaces the old one.
    for (const QJsonValue& v : demo.locations) {
      QJsonObject l = v.toObject();
      l.insert(QStringLiteral("canReceiveGRN"), false);
      locations.append(l);
    }
    demo.locations = locations;
  }
  open(QStringLiteral("/grns/create"), QSize(900, 800));
  ASSERT_TRUE(testui::waitUntil([&] { return details() != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return details()->noLocationNotice()->isVisible(); }));
  EXPECT_FALSE(details()->locationBox()->isVisible());
  EXPECT_TRUE(testui::showsLabel(details(), QStringLiteral("No receiving warehouse or central store found.")));
}

// Needs no back end or router: the step is built alone and given a fresh draft with no supplier
// and no location.
TEST(GrnReviewStep, WithoutASupplierThereIsNothingToSave) {
  GrnStep3Screen review(false);
  review.resize(900, 700);
  review.show(GrnDraft::fresh(QDateTime::currentDateTimeUtc()), std::nullopt, std::nullopt, QStringLiteral("Rs."),
              false);
  // The step's own show() with arguments hides the one inherited from QWidget, so the base version
  // must be named. Without this call the window would stay hidden and isVisible() would be false
  // for its children too.
  review.QWidget::show();
  EXPECT_TRUE(review.noVendorText()->isVisible());
  EXPECT_FALSE(review.submitButton()->isVisible());
  EXPECT_FALSE(review.draftButton()->isVisible());
}

// Opens the create route with an existing note as its argument, which turns the wizard into an
// editor. Nothing is changed before saving, so a differing status or line order in the body comes
// from the wizard itself.
TEST_F(GrnCreateScreenTest, AnApprovedNoteEditedStaysApproved) {
  open(QStringLiteral("/grns"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return page<GrnsScreen>() != nullptr; }));
  GrnModel note;
  note.id = QStringLiteral("grn25");
  note.vendorId = QStringLiteral("vend-lanka-tea");
  note.vendorName = QStringLiteral("Lanka Tea Traders");
  note.status = GrnNoteStatus::approved;
  note.locationId = QStringLiteral("64c000000000000000000002");
  GrnItemModel a;
  a.productId = QStringLiteral("prd01");
  a.productName = QStringLiteral("A");
  a.quantityReceived = 2;
  a.costPrice = 50;
  a.totalCost = 100;
  // The second line is a copy with its own id and name, so the order of the two can be told from
  // the posted ids.
  GrnItemModel b = a;
  b.productId = QStringLiteral("prd08");
  b.productName = QStringLiteral("B");
  note.items = {a, b};
  // The result is shared between the test and the coroutine, so it stays valid whichever of them
  // ends first. It is empty until the pushed page closes.
  auto result = std::make_shared<std::any>();
  runDetached(
      [](AppRouter* r, GrnModel n, std::shared_ptr<std::any> out) -> QCoro::Task<> {
        QCoro::Task<std::any> pageDone = r->push(QStringLiteral("/grns/create"), std::any(n));
        *out = co_await std::move(pageDone);
      }(router.get(), note, result),
      "test.edit");
  ASSERT_TRUE(testui::waitUntil([&] { return details() != nullptr; }));
  settle();
  // An edit left as it was closes without a question.
  EXPECT_FALSE(wizard()->guard()->hasUnsavedChanges());
  // The note carries a location id but no name, so a general word is shown in its place.
  EXPECT_EQ(details()->location()->name, QStringLiteral("Location"));
  ASSERT_TRUE(details()->preview());
  ASSERT_TRUE(testui::waitUntil([&] { return wizard()->currentStep() == 1; }));
  GrnStep3Screen* review = wizard()->review();
  EXPECT_EQ(review->submitButton()->options().label, QStringLiteral("Update GRN"));
  EXPECT_TRUE(toastAfter([&] { QTest::mouseClick(review->submitButton(), Qt::LeftButton); },
                         QStringLiteral("GRN updated successfully.")));
  ASSERT_TRUE(testui::waitUntil([&] { return result->has_value(); }));
  // The pointer form of any_cast gives null for another type instead of throwing, so this checks
  // that the page closed with a note as its result.
  EXPECT_NE(std::any_cast<GrnModel>(result.get()), nullptr);
  const auto sent = backend.requestsTo("PUT", "/api/v1/grns/grn25");
  ASSERT_FALSE(sent.empty());
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(sent.back().body)).object();
  EXPECT_EQ(body.value("status").toString(), QStringLiteral("APPROVED"));
  // Its lines go back in their stored order.
  EXPECT_EQ(body.value("items").toArray().at(0).toObject().value("productId").toString(), QStringLiteral("prd01"));
}

// Edits two lines of a saved note through their cards: a weighed one for steps, cost and discount,
// and a serialised one for the dialogs, the chips and the scanner. The model behind the page is
// read after each kind of edit, not just the text on the card.
TEST_F(GrnCreateScreenTest, TheLineCardsEditTheirLines) {
  open(QStringLiteral("/grns"), QSize(1440, 900));
  ASSERT_TRUE(testui::waitUntil([&] { return page<GrnsScreen>() != nullptr; }));
  GrnModel note;
  note.id = QStringLiteral("grn26");
  note.vendorId = QStringLiteral("vend-lanka-tea");
  note.vendorName = QStringLiteral("Lanka Tea Traders");
  note.locationId = QStringLiteral("64c000000000000000000002");
  GrnItemModel phone;
  phone.productId = QStringLiteral("prd12");
  phone.productName = QStringLiteral("Smartphone X10");
  phone.trackingMethod = QStringLiteral("SERIALIZED");
  phone.quantityReceived = 3;
  phone.costPrice = 100;
  phone.totalCost = 300;
  // An entry of a saved note may hold two serials: its chip shows the first.
  phone.serialNumbers = {GrnSerialEntry{{QStringLiteral("IMEI-1"), QStringLiteral("IMEI-1B")}}};
  // Starts as a copy of the phone, so the tracking method and the serials must be reset, or the
  // rice would count as serialised too.
  GrnItemModel rice = phone;
  rice.productId = QStringLiteral("prd02");
  rice.productName = QStringLiteral("Basmati Rice");
  rice.trackingMethod = QStringLiteral("NONE");
  rice.serialNumbers = {};
  rice.isWeighted = true;
  rice.pluCode = QStringLiteral("0101");
  rice.quantityReceived = 1;
  rice.costPrice = 40;
  rice.totalCost = 40;
  note.items = {phone, rice};
  runDetached(
      [](AppRouter* r, GrnModel n) -> QCoro::Task<> {
        QCoro::Task<std::any> pageDone = r->push(QStringLiteral("/grns/create"), std::any(n));
        co_await std::move(pageDone);
      }(router.get(), note),
      "test.cards");
  ASSERT_TRUE(testui::waitUntil([&] { return details() != nullptr; }));
  settle();
  GrnStep2Screen* d = details();
  // Looks the card up by product name on each call, because a card may be replaced after an edit;
  // the test fetches it again after the dialogs for that reason. Rows without a card are passed
  // over, and null means no card was found.
  const auto cardOf = [&](const QString& name) -> GrnItemCard* {
    for (int r = 0; r < d->lineList()->model()->rowCount(); ++r)
      if (GrnItemCard* c = d->lineCard(r); c && c->line().productName == name) return c;
    return nullptr;
  };
  // Returns a copy of the line as it is now, so a change shows up only in a new call. An unknown
  // name gives an empty line, with which the waits below simply go on until they time out.
  const auto lineOf = [&](const QString& name) {
    for (const GrnItemModel& l : d->values().items)
      if (l.productName == name) return l;
    return GrnItemModel{};
  };
  ASSERT_TRUE(testui::waitUntil(
      [&] { return cardOf(QStringLiteral("Smartphone X10")) && cardOf(QStringLiteral("Basmati Rice")); }));
  GrnItemCard* scale = cardOf(QStringLiteral("Basmati Rice"));

  // The weighed line steps by 0.5 and stops at 0.5.
  QTest::mouseClick(scale->plusButton(), Qt::LeftButton);
  EXPECT_EQ(lineOf(QStringLiteral("Basmati Rice")).quantityReceived, 1.5);
  QTest::mouseClick(scale->minusButton(), Qt::LeftButton);
  QTest::mouseClick(scale->minusButton(), Qt::LeftButton);
  EXPECT_EQ(lineOf(QStringLiteral("Basmati Rice")).quantityReceived, 0.5);
  EXPECT_FALSE(scale->minusButton()->isEnabled());
  // A typed cost is reported and kept as typed; the discount type follows the tag.
  retype(scale->costInput(), QStringLiteral("12.5"));
  EXPECT_EQ(lineOf(QStringLiteral("Basmati Rice")).originalCostPrice, 12.5);
  // Each key press reports a new cost to the page. The answer must not rewrite the field as 12.50
  // or take the focus, or typing would break off halfway.
  EXPECT_EQ(scale->costInput()->text(), QStringLiteral("12.5"));
  EXPECT_TRUE(scale->costInput()->hasFocus());
  retype(scale->discountInput(), QStringLiteral("10"));
  QTest::mouseClick(scale->discountTypeButton(), Qt::LeftButton);
  EXPECT_EQ(lineOf(QStringLiteral("Basmati Rice")).discountType, QStringLiteral("percentage"));
  // Half a unit at 12.5 is 6.25, and less 10 % it is 5.625.
  EXPECT_DOUBLE_EQ(lineOf(QStringLiteral("Basmati Rice")).totalCost, 0.5 * 12.5 * 0.9);

  // "Enter Quantity": a fraction of a serialised product is refused, the
  // dialog stays; 2 is taken (fewer than the serial entries is allowed).
  GrnItemCard* card = cardOf(QStringLiteral("Smartphone X10"));
  card->quantityButton()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(card->quantityButton(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return testui::overlayAs<GrnQuantityDialog>(d) != nullptr; }));
  GrnQuantityDialog* qty = testui::overlayAs<GrnQuantityDialog>(d);
  EXPECT_EQ(qty->field()->text(), QStringLiteral("3"));
  // The comma is read as a decimal sign: this is 2.5, a fraction, and not 25, which would be
  // accepted as a whole number.
  retype(qty->field(), QStringLiteral("2,5"));
  EXPECT_TRUE(toastAfter([&] { QTest::mouseClick(qty->okButton(), Qt::LeftButton); },
                         QStringLiteral("Serialized products require a whole integer quantity.")));
  EXPECT_EQ(testui::overlayAs<GrnQuantityDialog>(d), qty);
  retype(qty->field(), QStringLiteral("2"));
  QTest::keyClick(qty->field(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return lineOf(QStringLiteral("Smartphone X10")).quantityReceived == 2; }));

  // "Edit Pricing & Discounts": a percentage above 100 is refused with the
  // editor's own text; a sound one is saved and shows on the tags.
  card = cardOf(QStringLiteral("Smartphone X10"));
  EXPECT_EQ(card->priceTagButton()->accessibleName(), QStringLiteral("+ Add MRP"));
  QTest::mouseClick(card->priceTagButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return testui::overlayAs<GrnPricingDialog>(d) != nullptr; }));
  GrnPricingDialog* pricing = testui::overlayAs<GrnPricingDialog>(d);
  EXPECT_EQ(pricing->width(), 480);
  retype(pricing->priceInput(), QStringLiteral("1500"));
  retype(pricing->discounts()->input()->lineEdit(), QStringLiteral("150"));
  // The 150 is typed first and becomes 150 % with this click, so the save is refused. The price of
  // 1500 is valid but is not stored either: the dialog saves all its values or none.
  QTest::mouseClick(pricing->discounts()->typeChip(QStringLiteral("percentage")), Qt::LeftButton);
  QTest::mouseClick(pricing->saveButton(), Qt::LeftButton);
  EXPECT_EQ(testui::overlayAs<GrnPricingDialog>(d), pricing);
  EXPECT_EQ(lineOf(QStringLiteral("Smartphone X10")).sellingPrice, 0);
  // The same 150 is now an amount in rupees, below the price of 1500, and passes without being
  // typed again.
  QTest::mouseClick(pricing->discounts()->typeChip(QStringLiteral("fixed")), Qt::LeftButton);
  QTest::mouseClick(pricing->allBatchesSwitch(), Qt::LeftButton);
  QTest::mouseClick(pricing->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return lineOf(QStringLiteral("Smartphone X10")).sellingPrice > 0; }));
  const GrnItemModel priced = lineOf(QStringLiteral("Smartphone X10"));
  EXPECT_EQ(priced.sellingPrice, 1500);
  EXPECT_EQ(priced.cashDiscount, 150);
  EXPECT_EQ(priced.cashDiscountType, QStringLiteral("fixed"));
  EXPECT_TRUE(priced.applyPriceToExistingBatches);
  card = cardOf(QStringLiteral("Smartphone X10"));
  EXPECT_EQ(card->priceTagButton()->accessibleName(), QStringLiteral("MRP: Rs. 1500.00"));
  EXPECT_TRUE(card->maxDiscountButton()->isVisible());
  EXPECT_EQ(card->maxDiscountButton()->accessibleName(), QStringLiteral("Max Disc: Rs. 150"));

  // The chip's cross takes its entry off; the continuous scanner then fills
  // the two units and closes by itself.
  ASSERT_EQ(card->chipRemoveButtons().size(), 1);
  EXPECT_EQ(card->chipRemoveButtons().first()->accessibleName(), QStringLiteral("Remove serial IMEI-1"));
  QTest::mouseClick(card->chipRemoveButtons().first(), Qt::LeftButton);
  EXPECT_TRUE(lineOf(QStringLiteral("Smartphone X10")).serialNumbers.isEmpty());
  card = cardOf(QStringLiteral("Smartphone X10"));
  QTest::mouseClick(card->scanButton(), Qt::LeftButton);
  // Searches the topmost overlay and gives null when none is open, so it can be polled while the
  // sheet is still appearing.
  const auto scanner = [&]() -> MobileScannerSheet* {
    QWidget* top = testui::overlayTop(d);
    return top ? WidgetLookup::find<MobileScannerSheet>(top) : nullptr;
  };
  ASSERT_TRUE(testui::waitUntil([&] { return scanner() != nullptr; }));
  MobileScannerSheet* sheet = scanner();
  // The codes are typed at the sheet itself, each ended by Return. After the first, one of two
  // units is filled and the sheet must stay open; the second reaches the quantity and closes it.
  QTest::keyClicks(sheet, QStringLiteral("IMEI-C"));
  QTest::keyClick(sheet, Qt::Key_Return);
  EXPECT_EQ(scanner(), sheet);
  QTest::keyClicks(sheet, QStringLiteral("IMEI-D"));
  QTest::keyClick(sheet, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return testui::overlayTop(d) == nullptr; }));
  const QList<GrnSerialEntry> scanned = lineOf(QStringLiteral("Smartphone X10")).serialNumbers;
  // Each scan makes an entry of its own, so the two codes become two entries and not one with two
  // serials.
  ASSERT_EQ(scanned.size(), 2);
  EXPECT_EQ(scanned.at(1).serials, QStringList{QStringLiteral("IMEI-D")});
  // A third unit is refused once the quantity is reached.
  card = cardOf(QStringLiteral("Smartphone X10"));
  retype(card->serialInput(), QStringLiteral("IMEI-E"));
  QTest::mouseClick(card->addSerialButton(), Qt::LeftButton);
  EXPECT_EQ(card->serialMessage(), QStringLiteral("Quantity limit reached"));
  // The toast is cleared before the picture is taken, so it does not cover the cards.
  AppToast::dismiss();
  settle();
  shot(QStringLiteral("grn_wizard_line_cards_1440_light"));

  // The cross takes the line off at once.
  QTest::mouseClick(cardOf(QStringLiteral("Basmati Rice"))->removeButton(), Qt::LeftButton);
  EXPECT_EQ(d->values().items.size(), 1);
}

}  // namespace
