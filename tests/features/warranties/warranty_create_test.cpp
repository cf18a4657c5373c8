// The claim wizard over the real shell and the demo back end: the expiry rule,
// the line and serial chosen on opening, the warranty box (loading the line's
// product when the catalogue does not hold it), the checks of "Review Claim
// Details" in their order, the review, what "Submit Claim" sends, a filed claim
// whose reply does not read, and the customer's invoices whatever filters
// other screens left on the shared list.

#include "features/customers/customers_screen_fixture.h"
#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/screens/warranty_create_screen.h"
#include "features/warranties/presentation/utils/warranty_claim_terms.h"

#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_switch.h"
#include "support/overlay_probe.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimeZone>

namespace {

using namespace customerstest;
namespace Terms = WarrantyClaimTerms;

// A day past the month's end runs on into the next month. 31 January 2025 plus one month is 31
// February; that month has 28 days, so 3 are left over and the result is 3 March. In 2024, with 29
// days, it is 2 March. QDate::addMonths() would stop at the month's last day instead.
TEST(WarrantyClaimTermsTest, ExpiryCarriesPastTheMonthsEndAndDaysAreSriLankan) {
  const std::tuple<QDate, int, QDate> cases[] = {
      {QDate(2025, 1, 31), 1, QDate(2025, 3, 3)},   {QDate(2024, 1, 31), 1, QDate(2024, 3, 2)},
      {QDate(2024, 8, 31), 6, QDate(2025, 3, 3)},   {QDate(2025, 11, 15), 14, QDate(2027, 1, 15)},
      {QDate(2025, 3, 10), 12, QDate(2026, 3, 10)},
  };
  for (const auto& [from, months, expiry] : cases) {
    EXPECT_EQ(Terms::expiryDate(from, months), expiry) << from.toString(Qt::ISODate).toStdString() << " + " << months;
  }
  // Sri Lanka is 5:30 ahead of UTC, so 21:30 on the 30th is 03:00 on the 31st there. Taking the
  // UTC date would start the warranty a day early.
  EXPECT_EQ(Terms::purchaseDay(QDateTime(QDate(2025, 1, 30), QTime(21, 30), QTimeZone::utc())), QDate(2025, 1, 31));
  // The expiry day itself counts as expired: with an expiry of 3 March, the last covered day is 2
  // March.
  EXPECT_TRUE(Terms::isExpired(QDate(2025, 3, 3), QDate(2025, 3, 3)));
  EXPECT_FALSE(Terms::isExpired(QDate(2025, 3, 3), QDate(2025, 3, 2)));
}

// Builds an invoice line of quantity 1, however many serials it gets. Serials mark it
// "SERIALIZED"; without them the tracking method keeps its default. The product id is set even
// when it is an empty string, so a line that should have none needs a reset() afterwards.
DocumentItemModel createTestLine(const QString& title, const QString& productId, const QStringList& serials,
                                 double price = 1000) {
  DocumentItemModel line;
  line.title = title;
  line.quantity = 1;
  line.unitPrice = price;
  line.productId = productId;
  if (!serials.isEmpty()) line.trackingMethod = QStringLiteral("SERIALIZED");
  for (const QString& s : serials) line.serialNumbers.append(GrnSerialEntry{{s}});
  return line;
}

// Routes and overrides are set in the constructor, ahead of the start in openWizard(). The tests
// then drive the wizard through its own fields and buttons and read the outcome from the recorded
// requests, the toasts and `result`.
class WarrantyCreateTest : public CustomersScreenTest {
 protected:
  WarrantyCreateTest() {
    installCatalogueRoutes(backend, demo);
    installVendorRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installWarrantyRoutes(backend, demo);
    // The catalogue's list reads the point of sale's store.
    extraOverrides = {posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("warranty-pos")))};
  }
  WarrantyCreateScreen* wizard() const { return page<WarrantyCreateScreen>(); }
  // The wizard pushed over the hub with the extra map; its result lands in `result`.
  bool openWizard(QVariantMap extra = {}, int width = 1440, bool dark = false) {
    // The hub is started first, so the wizard has a page beneath it to close onto.
    start(QStringLiteral("/warranties"), width, 900, dark);
    // The lambda is a coroutine that outlives this statement, so it captures nothing: captures
    // would go with the temporary closure, while parameters are kept in the coroutine's frame. The
    // router and `result` are passed as pointers and must outlive the task.
    runDetached(
        [](AppRouter* r, QVariantMap map, std::any* out) -> QCoro::Task<> {
          // An empty map is pushed as no extra at all, the way a plain link opens the wizard.
          QCoro::Task<std::any> done = map.isEmpty() ? r->push(QStringLiteral("/warranties/create"))
                                                     : r->push(QStringLiteral("/warranties/create"), map);
          *out = co_await std::move(done);
        }(router.get(), std::move(extra), &result),
        "test.wizard");
    // Returns once the wizard is there, not when it closes; the push is still pending in the
    // detached task.
    return testui::waitUntil([&] { return wizard() != nullptr; });
  }
  // Focus brings up the names, which may arrive later, hence the wait. The row is picked by its
  // place among the names shown at that moment. False means that the name did not turn up.
  bool chooseCustomer(const QString& name) {
    CustomerDropdownSelector* field = wizard()->customerField();
    field->searchField()->setFocus();
    if (!testui::waitUntil([&] { return field->shownNames().contains(name); })) return false;
    field->pickRow(static_cast<int>(field->shownNames().indexOf(name)));
    return true;
  }
  bool chooseInvoice(const QString& number) {
    if (!testui::waitUntil([&] { return wizard()->invoiceBox() != nullptr; })) return false;
    QComboBox* box = wizard()->invoiceBox();
    for (int i = 0; i < box->count(); ++i) {
      // The space after the number keeps "INV-1" from matching an entry for "INV-10".
      if (box->itemText(i).startsWith(number + QStringLiteral(" "))) {
        box->setCurrentIndex(i);
        // Qt sends activated() for a user's choice and not for setCurrentIndex(), so it is emitted
        // by hand to make this count as one.
        emit box->activated(i);
        return true;
      }
    }
    return false;
  }
  void clickContinue() { QTest::mouseClick(wizard()->continueButton(), Qt::LeftButton); }
  // Filled by the detached task once the wizard's route is popped, so it is empty until then. As a
  // member it outlives openWizard(), which returns long before.
  std::any result;
};

TEST_F(WarrantyCreateTest, OpeningWithAnInvoiceSelectsTheSerialsLineAndChecksItsWarranty) {
  InvoiceModel invoice;
  invoice.id = QStringLiteral("inv-x");
  invoice.invoiceNumber = QStringLiteral("INV-X");
  // 04:00 UTC is 09:30 in Sri Lanka, still 31 August. Six months on is 31 February 2025, which
  // runs on to 3 March: the date in the message below.
  invoice.createdAt = QDateTime(QDate(2024, 8, 31), QTime(4, 0), QTimeZone::utc());
  invoice.items = {createTestLine("Phone Case", "prd15", {}),
                   createTestLine("USB-C Charger 20W", "prd13", {"CH-1", "CH-2"}), createTestLine("Delivery", {}, {})};
  // The empty braces above gave this line an empty product id, which is still a value. The reset
  // makes it a line with no product at all.
  invoice.items[2].productId.reset();
  ASSERT_TRUE(openWizard({{"invoice", QVariant::fromValue(invoice)}, {"serialNumber", "CH-2"}}));
  EXPECT_EQ(wizard()->selectedLine(), 1);
  EXPECT_EQ(wizard()->chosenSerial(), "CH-2");
  ASSERT_EQ(wizard()->serialChips().size(), 2);
  EXPECT_TRUE(wizard()->serialChips().at(1)->isSelected());
  EXPECT_FALSE(wizard()->serialChips().at(0)->isSelected());
  EXPECT_EQ(wizard()->lineTiles().at(1)->accessibleName(), "USB-C Charger 20W, Qty: 1 • Rs. 1000.00, serialized");
  // A tile by the keyboard picks its line and lets go of the serial; back to the charger.
  wizard()->lineTiles().at(0)->setFocus();
  QTest::keyClick(wizard()->lineTiles().at(0), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return wizard()->selectedLine() == 0; }));
  // The serial belongs to the charger. Kept after the change of line, it would be filed against
  // the phone case.
  EXPECT_FALSE(wizard()->chosenSerial().has_value());
  wizard()->selectLine(1);
  QTest::mouseClick(wizard()->serialChips().at(1), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return wizard()->chosenSerial() == "CH-2"; }));

  // The catalogue did not hold the charger: it is read once, and then checked.
  ASSERT_TRUE(testui::waitUntil([&] { return wizard()->warrantyTexts().value(0) == "Warranty Expired"; }));
  // One read, although the line was left and picked again in between.
  EXPECT_EQ(gets("/api/v1/products/prd13").size(), 1u);
  EXPECT_EQ(wizard()->warrantyTexts().value(1), "The 6-month warranty expired on 2025-03-03.");
  ASSERT_NE(wizard()->bypassSwitch(), nullptr);
  shot(QStringLiteral("warranty_create_expired_wide_light"));

  // Expired and not bypassed: only that message; the customer comes next.
  clickContinue();
  // No customer is chosen either, yet the toast speaks of the warranty: the expiry is checked
  // first. Once the bypass is on, the same button gets as far as the customer.
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Warranty has expired. Cannot proceed without admin bypass.")));
  wizard()->bypassSwitch()->setFocus();
  QTest::keyClick(wizard()->bypassSwitch(), Qt::Key_Space);
  EXPECT_TRUE(wizard()->bypassExpiry());
  clickContinue();
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Please select a customer.")));
  EXPECT_EQ(wizard()->currentStep(), 0);
}

TEST_F(WarrantyCreateTest, ChecksInOrderThenTheReviewAndWhatIsSent) {
  ASSERT_TRUE(openWizard({}, 500));
  EXPECT_EQ(wizard()->invoiceNotice(), "Select a customer above to view their billed purchase invoices.");
  shot(QStringLiteral("warranty_create_empty_narrow_light"));
  clickContinue();
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Please select a customer.")));

  // The shared invoice list was left on "Unpaid" elsewhere: the customer's
  // invoices come without that filter.
  InvoiceFilters unpaid;
  unpaid.statusFilter = QStringLiteral("unpaid");
  // Applied before the customer is chosen, so that the wizard finds a filter left over on the
  // shared list.
  awaitTask(container->read(invoiceProvider).applyFilters(unpaid));
  ASSERT_TRUE(chooseCustomer(QStringLiteral("Nimal Perera")));
  // The last request is the one that counts. It must name the customer, and the next line checks
  // that it no longer carries a status.
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/invoices").back().param("customerId") == "cust-demo-1"; }));
  EXPECT_TRUE(gets("/api/v1/invoices").back().param("status").isEmpty());
  clickContinue();
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Please select a defective product from the invoice.")));

  // The phone: one line, selected at once, within its year; its chip.
  QString number;
  // chooseInvoice() goes by the invoice number, but the test knows just the id, so it reads the
  // number from the shared list once the customer's invoices are in.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (const InvoiceModel& inv : container->read(invoiceProvider).state().invoices) {
      if (inv.id == "inv-warranty-phone") number = inv.invoiceNumber;
    }
    return !number.isEmpty();
  }));
  ASSERT_TRUE(chooseInvoice(number));
  EXPECT_EQ(wizard()->selectedLine(), 0);
  // The date depends on the demo data, so only the start of the text is compared.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return wizard()->warrantyTexts().value(0).startsWith("Active Warranty (Valid until "); }));
  ASSERT_EQ(wizard()->serialChips().size(), 1);
  wizard()->serialChips().at(0)->setFocus();
  QTest::keyClick(wizard()->serialChips().at(0), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return wizard()->chosenSerial() == "356000000009901"; }));
  clickContinue();
  // This check comes last, and its message stands at the field instead of in a toast.
  EXPECT_EQ(wizard()->issueError(), "Please enter the issue description");
  EXPECT_EQ(wizard()->currentStep(), 0);
  // The blanks around the text are there to be trimmed: the review and the sent body are both
  // expected without them.
  QTest::keyClicks(wizard()->issueField(), QStringLiteral("  Screen flickers "));
  shot(QStringLiteral("warranty_create_form_narrow_light"));
  clickContinue();
  ASSERT_EQ(wizard()->currentStep(), 1);
  EXPECT_TRUE(wizard()->reviewRows().contains("Customer Name: Nimal Perera"));
  EXPECT_TRUE(wizard()->reviewRows().contains("Serial Number: 356000000009901"));
  EXPECT_TRUE(wizard()->reviewRows().contains("Screen flickers"));
  shot(QStringLiteral("warranty_create_review_narrow_light"));
  // On the review, Escape goes back one step and does not close the wizard. The form keeps its
  // values, so Continue leads straight to the review again.
  QTest::keyClick(wizard(), Qt::Key_Escape);
  EXPECT_EQ(wizard()->currentStep(), 0);
  clickContinue();
  ASSERT_EQ(wizard()->currentStep(), 1);

  QTest::mouseClick(wizard()->submitButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Warranty claim filed successfully")));
  ASSERT_TRUE(testui::waitUntil([&] { return wizard() == nullptr; }));
  const auto posts = backend.requestsTo("POST", "/api/v1/warranties");
  ASSERT_EQ(posts.size(), 1u);
  const QJsonObject body = posts.back().json().toObject();
  EXPECT_EQ(body.value("productId").toString(), "prd12");
  EXPECT_EQ(body.value("serialNumber").toString(), "356000000009901");
  EXPECT_EQ(body.value("issueDescription").toString(), "Screen flickers");
  // Compared as a JSON value on purpose: toBool() would also give false for a missing key, while
  // this demands that false was sent.
  EXPECT_EQ(body.value("bypassExpiry"), QJsonValue(false));
  // The wizard can be gone before the pushing task has resumed, so the result gets a wait of its
  // own.
  ASSERT_TRUE(testui::waitUntil([&] { return result.has_value(); }));
  // Given a pointer, any_cast returns null for another type instead of throwing, which the next
  // line turns into a plain failure.
  const auto* claim = std::any_cast<WarrantyClaimModel>(&result);
  ASSERT_NE(claim, nullptr);
  EXPECT_EQ(claim->status, "PENDING");
}

TEST_F(WarrantyCreateTest, AFiledClaimWhoseReplyDoesNotReadStillCloses) {
  InvoiceModel invoice;
  invoice.id = QStringLiteral("inv-warranty-phone");
  invoice.invoiceNumber = QStringLiteral("INV-P");
  invoice.items = {createTestLine("Service visit", "prd17", {}), createTestLine("Case", "prd15", {})};
  CustomerModel nimal;
  nimal.id = QStringLiteral("cust-demo-1");
  nimal.customerName = QStringLiteral("Nimal Perera");
  ASSERT_TRUE(
      openWizard({{"customer", QVariant::fromValue(nimal)}, {"invoice", QVariant::fromValue(invoice)}}, 1440, true));
  // Replaced after the wizard is open and before it submits. The reply is a success whose "notes"
  // is a number, so the claim is filed but cannot be read back. Reported as a failure, it would
  // invite the user to file it twice.
  backend.on("POST", "/api/v1/warranties", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"_id", "c9"}, {"notes", 5}});
  });
  // With no serial to go by and two lines on the invoice, the first line is selected.
  EXPECT_EQ(wizard()->selectedLine(), 0);
  // A blank typed serial is none.
  wizard()->selectLine(1);
  QTest::keyClicks(wizard()->issueField(), QStringLiteral("Cracked"));
  shot(QStringLiteral("warranty_create_form_wide_dark"));
  clickContinue();
  ASSERT_EQ(wizard()->currentStep(), 1);
  shot(QStringLiteral("warranty_create_review_wide_dark"));
  // Counted before the submit, so that the wait below sees a read of the claims made after the
  // filing.
  const size_t reads = gets("/api/v1/warranties").size();
  QTest::mouseClick(wizard()->submitButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Warranty claim filed successfully")));
  ASSERT_TRUE(testui::waitUntil([&] { return wizard() == nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/warranties").size() > reads; }));
  const auto posts = backend.requestsTo("POST", "/api/v1/warranties");
  ASSERT_EQ(posts.size(), 1u);
  // The key is left out altogether, not sent as an empty string.
  EXPECT_FALSE(posts.back().json().toObject().contains("serialNumber"));
  EXPECT_EQ(posts.back().json().toObject().value("productId").toString(), "prd15");
}

// Older purchases: the drop-down reads the next page of the customer's
// invoices; closing the wizard widens the shared list again for its other reader.
TEST_F(WarrantyCreateTest, OlderInvoicesLoadAndTheListIsWidenedOnClose) {
  // Page 1 gives 20 invoices, a later page 3. The reply holds "docs" and no total. Each id joins
  // page and index, as in "old-1-0" and "old-2-0", so the pages share no invoice.
  backend.on("GET", "/api/v1/invoices", [](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    QJsonArray docs;
    for (int i = 0; i < (page == 1 ? 20 : 3); ++i) {
      const QString id = QStringLiteral("old-%1-%2").arg(page).arg(i);
      docs.append(QJsonObject{{"_id", id}, {"invoiceNumber", id}, {"customerId", r.param("customerId")}});
    }
    return ScriptedResponse::data(QJsonObject{{"docs", docs}});
  });
  CustomerModel nimal;
  nimal.id = QStringLiteral("cust-demo-1");
  nimal.customerName = QStringLiteral("Nimal Perera");
  ASSERT_TRUE(openWizard({{"customer", QVariant::fromValue(nimal)}}));
  // Stands for another screen reading the shared list. The subscription must be held to the end of
  // the test, so that the list still has a listener once the wizard is gone.
  Subscription otherReader = container->listen(invoiceProvider, [] {});
  // 20 invoices and one further entry make 21. After the second page it is 20 + 3 + 1 = 24.
  ASSERT_TRUE(testui::waitUntil([&] { return wizard()->invoiceBox() && wizard()->invoiceBox()->count() == 21; }));
  // The popup is opened first, as its list must be laid out before the scroll bar has an end to
  // move to.
  wizard()->invoiceBox()->showPopup();
  QScrollBar* bar = wizard()->invoiceBox()->view()->verticalScrollBar();
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/invoices").back().param("page") == "2"; }));
  EXPECT_EQ(gets("/api/v1/invoices").back().param("customerId"), "cust-demo-1");
  wizard()->invoiceBox()->hidePopup();
  // The box is asked for again, and checked for null, because it may have been built anew when the
  // page came in.
  ASSERT_TRUE(testui::waitUntil([&] { return wizard()->invoiceBox() && wizard()->invoiceBox()->count() == 24; }));

  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return wizard() == nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] {
    // Copied, because gets() returns a temporary list and a reference into it would dangle. The
    // closing wizard must have asked for page 1 with no customer.
    const RecordedRequest last = gets("/api/v1/invoices").back();
    return last.param("page") == "1" && last.param("customerId").isEmpty();
  }));
}

}  // namespace
