// The quotation create flow at "/quotations/create" over the real holders and
// the demo back end: the form page's live totals and the draft it hands over,
// the entry card of the quotation kind, the expiry card, the module switches,
// an edit keeping its stored billing values, leaving with typed work, the
// client picker by keyboard alone, and screenshots across themes and widths.

#include "features/document_kit/presentation/widgets/add_item_card.h"
#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"
#include "features/documents/document_screens_fixture.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/quotations/presentation/screens/quotation_create_screen.h"
#include "features/quotations/presentation/screens/quotation_step2_screen.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "core/services/time_sync_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/search_picker.h"
#include "core/widgets/smart_terms_editor.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "shared/widgets/document_date_cards.h"
#include "shared/widgets/line_items_list.h"
#include "shared/widgets/live_totals_card.h"
#include "shared/widgets/pricing_fields.h"
#include "support/overlay_probe.h"
#include "support/test_scope.h"
#include "support/walk_steps.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

namespace {

using testui::type;

using namespace customerstest;
using documentstest::line;

// A serialised product with a warranty and its own 5 % service charge, so a test can tell which of
// these a quotation line takes over from a picked item and which it drops.
ProductModel phone() {
  ProductModel p;
  p.id = QStringLiteral("prd-phone");
  p.name = QStringLiteral("Smartphone X10");
  p.price = 85000;
  p.trackingMethod = QStringLiteral("SERIALIZED");
  p.warrantyDuration = QStringLiteral("1 Year");
  p.hasServiceCharge = true;
  p.serviceChargePercentage = 5;
  return p;
}

using testui::toastSays;

// Starts the app and opens the quotation flow on top of the customers page. A test calls open()
// first and stops if it fails: the helpers below it use form() without a null check.
class QuotationFormTest : public documentstest::QuotationScreensTest {
 protected:
  // Returns true once both the flow and its form page exist. A timeout is recorded as a failure
  // and returned as false, so that the caller's ASSERT_TRUE ends the test. Widths from 1000 up get
  // a window 900 high, narrower ones 812. The extra value travels with the route; a stored
  // quotation passed there opens the flow as an edit.
  bool open(const QString& location = QStringLiteral("/quotations/create"), int width = 1440, bool dark = false,
            std::any extra = {}) {
    start(QStringLiteral("/customers"), width, width >= 1000 ? 900 : 812, dark);
    // The business profile first: its default tax rate is a start value.
    if (!testui::waitUntil([&] { return container->read(businessProvider).state().business.has_value(); })) {
      ADD_FAILURE() << "no business profile";
      return false;
    }
    // The push is not awaited, since the test works with the page while it is open; the wait below
    // looks for the page itself instead.
    QCoro::Task<std::any> pushed = router->push(location, std::move(extra));
    Q_UNUSED(pushed);
    const bool ok = testui::waitUntil([&] { return flow() && form(); });
    if (!ok) ADD_FAILURE() << "at " << router->location().toStdString();
    return ok;
  }
  QuotationCreateScreen* flow() const { return page<QuotationCreateScreen>(); }
  QuotationStep2Screen* form() const { return flow() ? flow()->formPage() : nullptr; }
  AddItemCard* card() const { return dynamic_cast<AddItemCard*>(form()->addItemCard()); }
  CustomerDropdownSelector* picker() const { return dynamic_cast<CustomerDropdownSelector*>(form()->customerPicker()); }
  // Focuses the search field, waits until the name is among the rows shown and picks the row at
  // that position. The result is true only if the form now holds a client of that name, so it also
  // catches a pick that went to the wrong row.
  bool chooseCustomer(const QString& name) {
    picker()->searchField()->setFocus();
    if (!testui::waitUntil([&] { return picker()->shownNames().contains(name); })) return false;
    picker()->pickRow(static_cast<int>(picker()->shownNames().indexOf(name)));
    return form()->selectedCustomer() && form()->selectedCustomer()->customerName == name;
  }
  // Fills in the card and presses its main button without checking the outcome; the caller looks
  // at the form's items to see whether the line was accepted.
  void addTyped(const QString& title, const QString& qty, const QString& price) {
    type(card()->titleField(), title);
    type(card()->quantityField(), qty);
    type(card()->unitPriceField(), price);
    QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
  }
};

TEST_F(QuotationFormTest, TheFormsTotalsAreTheDraftsAndBackFromThePreviewKeepsEverything) {
  ASSERT_TRUE(open(QStringLiteral("/quotations/create?customerId=cust-demo-2")));
  EXPECT_EQ(flow()->title(), "New Quotation");
  EXPECT_EQ(flow()->progressColors(), (QStringList{"blue", "grey"}));
  // The client named in the address is filled in some time after the form appears, so its name can
  // only be read after this wait.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->selectedCustomer().has_value(); }));
  EXPECT_EQ(picker()->searchField()->text(), "Kumari Silva");
  ASSERT_TRUE(testui::waitUntil([&] { return form()->pricingFields()->taxField()->text() == "10.0"; }));
  // The client from the address and the default tax rate are start values, not typed work.
  // Checking after both have arrived shows that filling them in does not set off the
  // unsaved-changes guard.
  EXPECT_FALSE(flow()->guard()->hasUnsavedChanges());
  // The quotation kind: no warranty field; the expiry card in place of the due date.
  EXPECT_FALSE(card()->warrantyField()->isVisible());
  EXPECT_EQ(form()->expiryDateCard()->dateText()->text(),
            DocumentDates::day(TimeSyncService::instance().nowLocal().addDays(30)));
  EXPECT_TRUE(form()->issueDateCard()->dateText()->text().endsWith(" (Now)"));
  EXPECT_EQ(form()->termsEditor()->field()->toPlainText(), QString());

  // A quantity of 0 is refused; the typed texts stay.
  type(card()->titleField(), QStringLiteral("Site survey"));
  type(card()->quantityField(), QStringLiteral("0"));
  QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Quantity must be greater than zero.")));
  EXPECT_TRUE(form()->items().isEmpty());
  EXPECT_EQ(card()->titleText(), "Site survey");

  // 12.50 with its own 1 % service charge: 0.13; a fixed 12.345 stays as typed.
  addTyped(QStringLiteral("Site survey"), QStringLiteral("1"), QStringLiteral("12.50"));
  ASSERT_EQ(form()->items().size(), 1);
  form()->setLineServiceCharge(0, true);
  // Only the percentage is set here; copyWith leaves the rest of the line as it was, including the
  // charge switch turned on just above.
  DocumentItemModel::Changes one;
  one.serviceChargePercentage = 1.0;
  form()->setItems({form()->items().first().copyWith(one)});
  type(form()->pricingFields()->taxField(), QStringLiteral("0"));
  // 1 % of 12.50 is 0.125, which is rounded to two decimals as 0.13.
  EXPECT_EQ(form()->totals().serviceCharge, 0.13);
  EXPECT_TRUE(form()->totalsCard()->shownRows().contains("Service Charge=+Rs. 0.13"));
  type(form()->pricingFields()->discountField(), QStringLiteral("12.345"));
  // Unlike the service charge, a fixed discount is not rounded: the third decimal must reach the
  // totals, the hand-over values and, further down, the draft.
  EXPECT_EQ(form()->totals().discount, 12.345);
  EXPECT_EQ(form()->handOverValues().discount, 12.345);
  EXPECT_TRUE(flow()->guard()->hasUnsavedChanges());

  // The tax rate was 0 for the service charge check; with 8 the draft is compared while a tax rate
  // is in play.
  type(form()->pricingFields()->taxField(), QStringLiteral("8"));
  form()->termsEditor()->field()->setPlainText(QStringLiteral("  Valid for 14 days  "));
  // The totals are taken before the step changes, so the draft is held against what the form
  // showed when the button was pressed.
  const DocumentTotals::Result shown = form()->totals();
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return flow()->currentStep() == 1; }));
  EXPECT_EQ(flow()->progressColors(), (QStringList{"blue", "blue"}));
  ASSERT_NE(flow()->previewPage(), nullptr);
  EXPECT_TRUE(flow()->previewPage()->isVisible());
  const QuotationModel& draft = *flow()->draft();
  EXPECT_EQ(draft.customerId, QStringLiteral("cust-demo-2"));
  // A new quotation starts in the "draft" status and has no id at this point.
  EXPECT_EQ(draft.status, "draft");
  EXPECT_TRUE(draft.id.isEmpty());
  EXPECT_EQ(draft.serviceCharge, shown.serviceCharge);
  EXPECT_EQ(draft.taxAmount, shown.taxAmount);
  EXPECT_EQ(draft.grandTotal, shown.total);
  EXPECT_EQ(draft.discount, 12.345);
  // The spaces typed around the terms are trimmed on the way into the draft, while notes that were
  // never typed stay unset.
  EXPECT_EQ(draft.terms, QStringLiteral("Valid for 14 days"));
  EXPECT_FALSE(draft.notes);
  EXPECT_EQ(draft.expiryDate, form()->expiryDate());

  // Back from the preview: the form as it was handed over.
  router->maybePop();
  ASSERT_TRUE(testui::waitUntil([&] { return flow() && flow()->currentStep() == 0; }));
  EXPECT_EQ(form()->items().size(), 1);
  EXPECT_EQ(form()->pricingFields()->discountField()->text(), "12.345");
  EXPECT_EQ(top(), nullptr);
  shot(QStringLiteral("quotation_form_totals_wide_light"));

  // Back again with typed work asks first.
  router->maybePop();
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Keep Editing")) != nullptr; }));
  QTest::mouseClick(overlayButton(QStringLiteral("Keep Editing")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  EXPECT_EQ(form()->items().size(), 1);
}

// Each line is charged only while its own switch is on: the form's figure is
// the draft's.
TEST_F(QuotationFormTest, OnlyTheLinesWithTheirChargeSwitchOnAreCharged) {
  ASSERT_TRUE(open(QStringLiteral("/quotations/create?customerId=cust-demo-2")));
  ASSERT_TRUE(testui::waitUntil([&] { return form()->selectedCustomer().has_value(); }));
  // Both lines carry a 10 % charge: 100 on the 1000 line and 50 on the 500 line. With only the
  // first switch on the figure is 100; a result of 150 would mean that the second line's switch
  // was ignored.
  DocumentItemModel::Changes ownTen;
  ownTen.serviceChargePercentage = 10.0;
  form()->setItems({line(QStringLiteral("Catering"), 1, 1000).copyWith(ownTen),
                    line(QStringLiteral("Delivery"), 1, 500).copyWith(ownTen)});
  // The switches are set after setItems because they address lines by their position in the
  // current list.
  form()->setLineServiceCharge(0, true);
  form()->setLineServiceCharge(1, false);
  EXPECT_EQ(form()->totals().serviceCharge, 100);
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return flow()->currentStep() == 1 && flow()->draft(); }));
  EXPECT_EQ(flow()->draft()->serviceCharge, 100);
  EXPECT_EQ(flow()->draft()->grandTotal, form()->totals().total);
}

TEST_F(QuotationFormTest, ACatalogueLineCarriesItsItemUntilRenamedAndNeverSerials) {
  ASSERT_TRUE(open());
  ASSERT_EQ(card()->kind(), DocumentKind::quotation);
  // Picked and kept: the item's id, tracking and warranty; a serialised item
  // takes any quantity, since a quotation assigns no serial numbers.
  card()->pickProduct(phone());
  EXPECT_FALSE(card()->batchBox());
  type(card()->quantityField(), QStringLiteral("2.5"));
  QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
  ASSERT_EQ(form()->items().size(), 1);
  const DocumentItemModel kept = form()->items().at(0);
  EXPECT_EQ(kept.productId, QStringLiteral("prd-phone"));
  EXPECT_EQ(kept.trackingMethod, "SERIALIZED");
  EXPECT_EQ(kept.warrantyDuration, "1 Year");
  EXPECT_EQ(kept.quantity, 2.5);
  // The product's own charge setting becomes the line's switch, and its 5 % comes along.
  EXPECT_TRUE(kept.applyServiceCharge);
  EXPECT_EQ(kept.serviceChargePercentage, 5);
  EXPECT_TRUE(kept.serialNumbers.isEmpty());
  // No serial section on the line list.
  EXPECT_FALSE(form()->lineItemsList()->card(0)->serialButton()->isVisible());

  // Picked, then renamed: in unlinked, the locked charge switch still on.
  card()->pickProduct(phone());
  type(card()->titleField(), QStringLiteral("Smartphone X10 (refurbished)"));
  QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
  ASSERT_EQ(form()->items().size(), 2);
  const DocumentItemModel renamed = form()->items().at(1);
  // Changing the title cuts the link to the catalogue: the product id goes, tracking falls back to
  // "NONE" and the warranty is emptied, so the new name does not claim to be the stored item.
  EXPECT_FALSE(renamed.productId);
  EXPECT_EQ(renamed.trackingMethod, "NONE");
  EXPECT_EQ(renamed.warrantyDuration, QString());
  EXPECT_TRUE(renamed.applyServiceCharge);

  // Editing the first line keeps its item and warranty; the edit carries no
  // returned quantity, batch or sale option.
  QList<DocumentItemModel> lines = form()->items();
  // These values are planted on the line so that the edit has something to drop; without them the
  // checks below would pass even if an edit copied everything.
  lines[0].returnedQuantity = 1;
  lines[0].batchId = QStringLiteral("b-1");
  lines[0].saleOptionCode = QStringLiteral("opt");
  form()->setItems(lines);
  form()->editItem(0);
  EXPECT_EQ(card()->titleText(), "Smartphone X10");
  QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
  const DocumentItemModel edited = form()->items().at(0);
  EXPECT_EQ(edited.productId, QStringLiteral("prd-phone"));
  EXPECT_EQ(edited.warrantyDuration, "1 Year");
  EXPECT_EQ(edited.returnedQuantity, 0);
  // One check for both fields: it fails if either the batch or the sale option is still set.
  EXPECT_FALSE(edited.batchId || edited.saleOptionCode);

  // A quantity change through the list opens no picker and keeps no serials.
  form()->updateItemQty(0, 3);
  EXPECT_EQ(form()->items().at(0).quantity, 3);
  EXPECT_EQ(top(), nullptr);
}

TEST_F(QuotationFormTest, WithTheModulesOffTheChargeIsOffAndAnEditKeepsItsStoredBilling) {
  // The session with both modules off has to be in place before open(), which starts the app.
  session = owner(QJsonObject{{"module_service_charge", false}, {"module_multi_currency", false}});
  QuotationModel stored;
  stored.id = QStringLiteral("qt-demo-5");
  stored.quotationNumber = QStringLiteral("QT-0005");
  stored.status = QStringLiteral("sent");
  stored.customerId = QStringLiteral("cust-demo-5");
  stored.items = {line(QStringLiteral("Consulting hour"), 10, 30000)};
  stored.taxRate = 0;
  stored.terms = QStringLiteral("Valid for 30 days");
  stored.foreignCurrency = QStringLiteral("USD");
  stored.exchangeRate = 300;
  // 10 hours at 30000 make 300000; with the business's 10 % tax that is 330000, and at a rate of
  // 300 it comes to 1100.
  stored.foreignGrandTotal = 1100;
  // The route is the same as for a new quotation; the stored model handed along is what turns it
  // into an edit.
  ASSERT_TRUE(open(QStringLiteral("/quotations/create"), 1440, false, stored));
  EXPECT_EQ(flow()->title(), "Edit Quotation");
  // A stored tax rate of 0 opens with the business's default.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->pricingFields()->taxField()->text() == "10.0"; }));
  EXPECT_EQ(form()->termsEditor()->field()->toPlainText(), "Valid for 30 days");
  EXPECT_FALSE(form()->serviceChargeSwitch()->isVisible());
  EXPECT_FALSE(form()->currencyCard()->isVisible());
  // The hidden switch stays checked, yet the hand-over says no charge: with the module off the
  // switch position does not count. Reading the switch alone would bill a charge the user cannot
  // see.
  EXPECT_TRUE(form()->serviceChargeSwitch()->isChecked());
  const QuotationHandOver handed = form()->handOverValues();
  EXPECT_FALSE(handed.applyServiceCharge);
  // The currency card is hidden too, but its stored values still pass through. Otherwise saving an
  // edit with the module off would wipe the quotation's currency, rate and foreign total.
  EXPECT_EQ(handed.foreignCurrency, QStringLiteral("USD"));
  EXPECT_EQ(handed.exchangeRate, 300.0);
  EXPECT_EQ(handed.foreignGrandTotal, 1100.0);

  // The form refuses to go on without a client: this one came as a bare id.
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Please select a client before continuing")));
  ASSERT_TRUE(chooseCustomer(QStringLiteral("Nimal Perera")));
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return flow()->currentStep() == 1; }));
  // Id, number and status come from the stored quotation, so the draft still stands for the same
  // document and a sent one does not fall back to "draft".
  EXPECT_EQ(flow()->draft()->id, "qt-demo-5");
  EXPECT_EQ(flow()->draft()->quotationNumber, "QT-0005");
  EXPECT_EQ(flow()->draft()->status, "sent");
  EXPECT_EQ(flow()->draft()->foreignCurrency, QStringLiteral("USD"));
  EXPECT_EQ(flow()->draft()->serviceCharge, 0);
}

TEST_F(QuotationFormTest, TheClientPickerWorksByKeyboardAloneAndReadsAsAList) {
  ASSERT_TRUE(open());
  QLineEdit* field = picker()->searchField();
  field->setFocus();
  // Focus alone opens the list, before anything is typed.
  ASSERT_TRUE(testui::waitUntil([&] { return picker()->floatingList() != nullptr; }));
  QTest::keyClicks(field, QStringLiteral("Nimal"));
  // Keys arrive one by one, so a shorter text such as "Nim" may have been asked for on the way.
  // The wait ends only when the last query is the full word and nothing is pending or running. At
  // least two names are needed so that row 1, checked below, is a client and not the "add new"
  // row.
  ASSERT_TRUE(testui::waitUntil([&] {
    const SearchPickerBase* search = picker()->picker();
    return search->lastQuery() == QLatin1String("Nimal") && !search->isWaitingToSend() && !search->isAsking() &&
           picker()->shownNames().size() >= 2;
  }));
  const QStringList found = picker()->shownNames();
  for (const QString& name : found) EXPECT_TRUE(name.contains(QStringLiteral("Nimal"))) << name.toStdString();
  // No row is current when the results arrive, so the first Down lands on row 0 and not on row 1.
  EXPECT_EQ(picker()->picker()->currentRow(), -1);
  QTest::keyClick(field, Qt::Key_Down);
  EXPECT_EQ(picker()->picker()->currentRow(), 0);

  // What assistive technology reads: the field by its name, the list as a list
  // of the clients and the "add new" row, the current row selected.
  QAccessibleInterface* fieldNode = QAccessible::queryAccessibleInterface(field);
  ASSERT_NE(fieldNode, nullptr);
  EXPECT_EQ(fieldNode->role(), QAccessible::EditableText);
  EXPECT_EQ(fieldNode->text(QAccessible::Name), "Search client");
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker()->picker()->listView());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  // One row more than the names found: "Add New Client" comes last, at index found.size().
  ASSERT_EQ(list->childCount(), found.size() + 1);
  // Only the start is compared, which leaves room for further client details after the name in the
  // row's accessible text.
  EXPECT_TRUE(list->child(0)->text(QAccessible::Name).startsWith(found.front()));
  EXPECT_TRUE(list->child(0)->state().selected);
  EXPECT_FALSE(list->child(1)->state().selected);
  EXPECT_EQ(list->child(static_cast<int>(found.size()))->text(QAccessible::Name), "Add New Client");
  shot(QStringLiteral("quotation_form_client_picker"));

  // Return takes the current row: the client is set on the form, the field shows the name and the
  // list closes.
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(form()->selectedCustomer().has_value());
  EXPECT_EQ(form()->selectedCustomer()->customerName, found.front());
  EXPECT_EQ(field->text(), found.front());
  EXPECT_EQ(picker()->headerLabel()->text(), "Selected Client");
  EXPECT_EQ(picker()->floatingList(), nullptr);

  // Down opens the list again; Escape closes it and nothing else: no question
  // about leaving, the field keeps the focus. The next Escape is the page's.
  QTest::keyClick(field, Qt::Key_Down);
  ASSERT_TRUE(testui::waitUntil([&] { return picker()->floatingList() != nullptr; }));
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(picker()->floatingList(), nullptr);
  EXPECT_EQ(top(), nullptr);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(router->location(), "/quotations/create");
  EXPECT_EQ(form()->selectedCustomer()->customerName, found.front());
  // With the list already closed, Escape reaches the page. The client picked by hand counts as
  // unsaved work, unlike one filled in from the address, so the page asks before leaving.
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_TRUE(testui::waitUntil([&] { return top() != nullptr; })) << "the unsaved-work question";
}

TEST_F(QuotationFormTest, ScreenshotsAcrossThemesAndWidths) {
  // Four runs in one test, two themes by two widths; each calls open() again and so starts afresh
  // at its own size.
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      ASSERT_TRUE(open(QStringLiteral("/quotations/create?customerId=cust-demo-2"), width, dark));
      ASSERT_TRUE(testui::waitUntil([&] { return form()->selectedCustomer().has_value(); }));
      form()->setItems({line(QStringLiteral("Catering for 40 guests"), 40, 1500),
                        line(QStringLiteral("Delivery"), 1, 250, 10, QStringLiteral("percentage"))});
      // The form has two columns at 1440 and a single one at 500.
      EXPECT_EQ(form()->isTwoColumns(), width == 1440);
      const QString name = QStringLiteral("quotation_form_%1_%2").arg(width).arg(dark ? "dark" : "light");
      shot(name);
      if (width != 1440) {
        QScrollBar* bar = form()->mainScroll()->verticalScrollBar();
        // The list's top is measured within the scrolled content, not the window, as the scroll
        // bar counts from there. Taking off 40 keeps a strip above the list in the picture.
        bar->setValue(form()->lineItemsList()->mapTo(form()->mainScroll()->widget(), QPoint(0, 0)).y() - 40);
        shot(name + QStringLiteral("_lines"));
        // The last picture shows the end of the form, however long the content is.
        bar->setValue(bar->maximum());
        shot(name + QStringLiteral("_end"));
      }
    }
  }
}

}  // namespace
