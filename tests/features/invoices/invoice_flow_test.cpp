// What the create and edit flow keeps on the way to the save: an edit keeps the
// invoice's billing currency when the currency card is not shown (with the
// module off too), the due-date
// calendar always reaches the invoice's own due date, and "Add New Client"
// comes back with the client it made.

#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"
#include "features/documents/document_screens_fixture.h"
#include "features/invoices/presentation/screens/invoice_create_screen.h"
#include "features/invoices/presentation/screens/invoice_detail_screen.h"
#include "features/invoices/presentation/screens/invoice_step2_screen.h"

#include "core/services/time_sync_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/custom_text_field.h"
#include "shared/widgets/document_date_cards.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

using namespace documentstest;

// Reaches the steps of the create and edit flow through the screen that holds them.
class InvoiceFlowTest : public InvoiceScreensTest {
 protected:
  InvoiceCreateScreen* flow() const { return page<InvoiceCreateScreen>(); }
  // Null until the flow is the current page and has its form, so tests can wait on this alone.
  InvoiceStep2Screen* form() const { return flow() ? flow()->formPage() : nullptr; }
};

// Opens an invoice billed in USD, goes from Edit through the preview to the save without changing
// anything, and looks for the currency, rate and foreign total in the request.
TEST_F(InvoiceFlowTest, AnEditKeepsTheStoredBillingCurrencyWhenTheCardIsNotShown) {
  start(QStringLiteral("/invoices/inv-demo-7"));
  ASSERT_TRUE(testui::waitUntil([&] {
    auto* d = page<InvoiceDetailScreen>();
    return d && d->invoice() && !d->isLoading();
  }));
  ASSERT_EQ(page<InvoiceDetailScreen>()->invoice()->foreignCurrency, "USD");
  for (QAbstractButton* b : router->currentPage()->findChildren<QAbstractButton*>()) {
    if (b->accessibleName() == QLatin1String("Edit Invoice")) QTest::mouseClick(b, Qt::LeftButton);
  }
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  EXPECT_EQ(flow()->title(), "Edit Invoice");
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  // Waits for the slide between the pages to end as well, so that the click on save meets a page
  // at rest.
  ASSERT_TRUE(testui::waitUntil([&] { return flow()->previewPage() != nullptr && !flow()->pageSlide(); }));
  InvoiceStep3Screen* step3 = flow()->previewPage();
  // The label shows that the flow knows it is editing; the single PUT below confirms that the save
  // updates the invoice.
  ASSERT_EQ(step3->saveButton()->options().label, "Update Invoice");
  QTest::mouseClick(step3->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("Invoice updated successfully!")));
  const auto puts = backend.requestsTo("PUT", "/api/v1/invoices/inv-demo-7");
  ASSERT_EQ(puts.size(), 1u);
  const QJsonObject body = bodyOf(puts.front());
  EXPECT_EQ(body.value("foreignCurrency").toString(), "USD");
  EXPECT_EQ(body.value("exchangeRate").toDouble(), 300);
  EXPECT_TRUE(body.value("foreignGrandTotal").isDouble());
}

// Without the billing-currency module the card is absent: an edit sends the
// invoice's stored currency, rate and foreign total as they were.
TEST_F(InvoiceFlowTest, WithTheCurrencyModuleOffAnEditKeepsItsStoredBilling) {
  // Has to be set before the app starts on the invoice, so that the screens open with the module
  // off.
  session = owner(QJsonObject{{"module_multi_currency", false}});
  start(QStringLiteral("/invoices/inv-demo-7"));
  ASSERT_TRUE(testui::waitUntil([&] {
    auto* d = page<InvoiceDetailScreen>();
    return d && d->invoice() && !d->isLoading();
  }));
  // A copy, because the detail screen's invoice may be replaced or gone by the time the request is
  // compared with it.
  const InvoiceModel stored = *page<InvoiceDetailScreen>()->invoice();
  ASSERT_EQ(stored.foreignCurrency, "USD");
  // Both values are dereferenced at the end, so an invoice without them has to stop the test here.
  ASSERT_TRUE(stored.exchangeRate && stored.foreignGrandTotal);
  for (QAbstractButton* b : router->currentPage()->findChildren<QAbstractButton*>()) {
    if (b->accessibleName() == QLatin1String("Edit Invoice")) QTest::mouseClick(b, Qt::LeftButton);
  }
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  EXPECT_FALSE(form()->currencyCard()->isVisible());
  // A changed line: the total moves, the stored foreign total does not.
  form()->updateItemQty(0, form()->items().at(0).quantity + 1);
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return flow()->previewPage() != nullptr && !flow()->pageSlide(); }));
  QTest::mouseClick(flow()->previewPage()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("Invoice updated successfully!")));
  const auto puts = backend.requestsTo("PUT", "/api/v1/invoices/inv-demo-7");
  ASSERT_EQ(puts.size(), 1u);
  const QJsonObject body = bodyOf(puts.front());
  EXPECT_EQ(body.value("foreignCurrency").toString(), "USD");
  EXPECT_EQ(body.value("exchangeRate").toDouble(), *stored.exchangeRate);
  EXPECT_EQ(body.value("foreignGrandTotal").toDouble(), *stored.foreignGrandTotal);
}

// The calendar's range always holds the current due date, far ahead or long past.
TEST_F(InvoiceFlowTest, TheDueDateCalendarReachesTheInvoicesOwnDueDate) {
  // The date in Sri Lanka, which can differ from the machine's own date around midnight.
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  // 1200 days lies past the usual end of 730 and -400 before the usual start of -30, so each must
  // stretch the range on one side; 14 falls inside it.
  for (const int days : {1200, -400, 14}) {
    start(QStringLiteral("/customers"));
    InvoiceModel prepared;
    prepared.customerId = QStringLiteral("cust-demo-1");
    prepared.items = {line(QStringLiteral("Delivery"), 1, 250)};
    prepared.dueDate = QDateTime(today.addDays(days), QTime(12, 0));
    // The prepared invoice is handed to the create screen with the route, so the form opens with
    // its due date already set.
    QCoro::Task<std::any> pushed = router->push(QStringLiteral("/invoices/create"), prepared);
    Q_UNUSED(pushed);
    ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
    ASSERT_TRUE(form()->hasDueDate());
    QTest::mouseClick(form()->dueDateCard()->pickButton(), Qt::LeftButton);
    AppCalendarDialog* calendar = nullptr;
    ASSERT_TRUE(testui::waitUntil([&] { return (calendar = topAs<AppCalendarDialog>()) != nullptr; }));
    // The first two checks take in the due date itself. The next two make sure the range is only
    // widened for it and still covers 30 days back to 730 days ahead.
    EXPECT_LE(calendar->firstDate(), today.addDays(days)) << days;
    EXPECT_GE(calendar->lastDate(), today.addDays(days)) << days;
    EXPECT_LE(calendar->firstDate(), today.addDays(-30)) << days;
    EXPECT_GE(calendar->lastDate(), today.addDays(730)) << days;
    // The calendar must be gone before the next pass starts the app again, or it could be taken
    // for the new one.
    OverlayHost::dismiss(calendar);
    ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  }
}

// Leaves the invoice form for the client screen, saves a client there, and expects the form to
// return with that client chosen.
TEST_F(InvoiceFlowTest, AddNewClientComesBackWithTheClientItMade) {
  start(QStringLiteral("/invoices/create"));
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  // Used again after the return, so the form and its picker have to stay alive while the client
  // screen is in front.
  CustomerDropdownSelector* picker = form()->customerPicker();
  picker->searchField()->setFocus();
  // Focusing the search field brings up the rows, and the index is negative until the wanted one
  // is there.
  ASSERT_TRUE(testui::waitUntil([&] { return picker->rowWithText(QStringLiteral("Add New Client")) >= 0; }));
  picker->pickRow(picker->rowWithText(QStringLiteral("Add New Client")));
  CustomerCreateScreen* create = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (create = page<CustomerCreateScreen>()) != nullptr; }));
  create->nameField()->setText(QStringLiteral("Kamala Silva"));
  create->phoneField()->setText(QStringLiteral("0712345678"));
  QTest::mouseClick(create->saveButton(), Qt::LeftButton);
  // The return to the form and the choice of the client are waited for separately, as the
  // selection may arrive after the page.
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr && page<CustomerCreateScreen>() == nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return form()->selectedCustomer().has_value(); }));
  EXPECT_EQ(form()->selectedCustomer()->customerName, "Kamala Silva");
  // The chosen client must carry an id, since a name alone would not tie the invoice to the saved
  // client.
  EXPECT_FALSE(form()->selectedCustomer()->id.isEmpty());
  EXPECT_EQ(picker->searchField()->text(), "Kamala Silva");
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/customers").size(), 1u);
}

}  // namespace
