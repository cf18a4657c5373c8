// Invoices and quotations made from a booking: the create flow fills the
// booking's customer and a line for its item; after a new one is saved its id
// is written into the booking (after the appointment's when both are given); a
// failed link is only logged and the save still counts as done; an edit writes
// no link.

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/document_kit/presentation/screens/document_form_page.h"
#include "features/documents/document_screens_fixture.h"
#include "features/invoices/presentation/screens/invoice_create_screen.h"
#include "features/invoices/presentation/screens/invoice_step2_screen.h"
#include "features/quotations/presentation/screens/quotation_create_screen.h"
#include "features/quotations/presentation/screens/quotation_step2_screen.h"

#include "support/log_capture.h"

#include <QVariantMap>

#include <algorithm>

namespace {

using namespace documentstest;

// Drives the two create flows and the previews' save buttons against a recording test back end,
// and judges each save by the requests it left behind. The shared fixture adds the appointment and
// booking routes, opens a flow with the booking's map and lists the booking's PUTs. Each screen
// test first checks what the flow filled in, then saves from a preview built from previewInputs,
// which must be set before pushPreview(). The log spans a whole test, so saves are measured
// against a count taken just before the click. The last test calls the billing rule directly,
// without screens.
const std::string kBookingPath = "/api/v1/bookings/bk-demo-7";

// Matches by prefix, so the error text after the colon may vary.
bool bookingLinkLogged(const LogCapture& log) {
  const std::vector<QString> lines = log.messages();
  return std::any_of(lines.begin(), lines.end(),
                     [](const QString& l) { return l.startsWith(QStringLiteral("Failed to link booking: ")); });
}

// The request indexes of the record's POST, the appointment's PUT and the
// booking's PUT (-1 where none came).
struct BookingLinkOrder {
  // With -1 for a missing request, the less-than checks in the invoice test also fail when the
  // appointment's or the booking's PUT never came: 4 < -1 is false.
  int post = -1;
  int appointment = -1;
  int booking = -1;
};
// Keeps the first matching POST but the last matching PUTs. With POSTs at 4 and 9 and booking PUTs
// at 6 and 11, it gives post 4 and booking 11.
BookingLinkOrder bookingLinkOrder(const TestBackend& backend, const std::string& postPath) {
  BookingLinkOrder o;
  const std::vector<RecordedRequest> all = backend.requests();
  for (int i = 0; i < int(all.size()); ++i) {
    if (all[i].method == "POST" && all[i].path == postPath && o.post < 0) o.post = i;
    if (all[i].method == "PUT" && all[i].path == "/api/v1/appointments/apt-demo-1") o.appointment = i;
    if (all[i].method == "PUT" && all[i].path == kBookingPath) o.booking = i;
  }
  return o;
}

// The base class depends on Kind, so its members are found only through this-> in here; the tests
// derive from a concrete type and can name them directly.
template <class Kind>
class BookingLinkBackTest : public DocumentScreensTest<Kind> {
 protected:
  BookingLinkBackTest() {
    installAppointmentRoutes(this->backend, this->demo);
    installBookingRoutes(this->backend, this->demo);
  }
  std::vector<RecordedRequest> bookingPuts() const { return this->backend.requestsTo("PUT", kBookingPath); }
  // The create flow on the route, opened with the booking's map.
  template <class Flow>
  Flow* openFlow(const QString& route) {
    // The customer given here differs on purpose from the booking's own, cust-demo-3, so the tests
    // can tell which of the two the flow took.
    QVariantMap extra{{"customerId", "cust-demo-1"}, {"bookingId", "bk-demo-7"}, {"bookingNumber", "BK-0007"}};
    // The push is not awaited, since the page has to stay open for the test; the wait below tells
    // when it is there.
    QCoro::Task<std::any> pushed = this->router->push(route, std::any(extra));
    Q_UNUSED(pushed);
    Flow* flow = nullptr;
    // The condition stores the page as it tests for it. On a timeout flow stays null, which the
    // callers assert against before using it.
    testui::waitUntil([&] { return (flow = this->template page<Flow>()) != nullptr; });
    return flow;
  }
};

using InvoiceBookingTest = BookingLinkBackTest<InvoiceScreens>;
using QuotationBookingTest = BookingLinkBackTest<QuotationScreens>;

TEST_F(InvoiceBookingTest, ANewInvoiceIsFilledFromTheBookingAndLinkedBack) {
  start(QStringLiteral("/customers"));
  // The booking decides the customer: Kumari's booking, though Nimal was given.
  auto* flow = openFlow<InvoiceCreateScreen>(QStringLiteral("/invoices/create"));
  ASSERT_NE(flow, nullptr);
  // The line arrives after the page does, so its count is awaited before first() is read.
  ASSERT_TRUE(testui::waitUntil([&] { return flow->formPage()->items().size() == 1; }));
  // A copy, because it serves as the invoice's line in both rounds below, after the app has been
  // started again.
  const DocumentItemModel made = flow->formPage()->items().first();
  EXPECT_EQ(made.title, "Data Transfer");
  EXPECT_EQ(made.unitPrice, 1000);
  EXPECT_EQ(made.quantity, 1);
  EXPECT_EQ(made.productId, std::optional<QString>("prd18"));
  ASSERT_TRUE(flow->customer().has_value());
  EXPECT_EQ(flow->customer()->id, "cust-demo-3");

  // The succeeding round has to come first: the 500 answer set for the failing one is not taken
  // back within this test.
  for (const bool linkFails : {false, true}) {
    SCOPED_TRACE(linkFails ? "the PUT fails" : "the PUT succeeds");
    if (linkFails) backend.onJson("PUT", "/api/v1/bookings/:id", 500, QJsonObject{{"message", "Server busy"}});
    const LogCapture log;
    start(QStringLiteral("/customers"));
    // The inputs belong to the fixture and outlive a start(), so they are cleared to keep one
    // round's values out of the next.
    previewInputs = {};
    previewInputs.invoice.customerId = QStringLiteral("cust-demo-3");
    previewInputs.invoice.items = {made};
    previewInputs.onExit = [] {};
    // Both ids are given so that the order of the two PUTs can be checked.
    previewInputs.appointmentId = QStringLiteral("apt-demo-1");
    previewInputs.bookingId = QStringLiteral("bk-demo-7");
    ASSERT_TRUE(pushPreview());
    const size_t before = bookingPuts().size();
    QTest::mouseClick(page<InvoiceStep3Screen>()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(toastSays(QStringLiteral("Invoice saved successfully!")));
    // If one PUT was logged before the click, this waits for two. It must hold before back() is
    // read below, as back() on an empty list is undefined.
    ASSERT_TRUE(testui::waitUntil([&] { return bookingPuts().size() == before + 1; }));
    const QString id = page<InvoiceStep3Screen>()->displayedInvoice().id;
    // Compared as exact text, so a further field in the body would fail too. For the id inv-9 the
    // body is {"linkedInvoiceId":"inv-9"}.
    EXPECT_EQ(bookingPuts().back().body, R"({"linkedInvoiceId":")" + id.toStdString() + R"("})");
    const BookingLinkOrder order = bookingLinkOrder(backend, "/api/v1/invoices");
    EXPECT_LT(order.post, order.appointment);
    EXPECT_LT(order.appointment, order.booking);
    EXPECT_TRUE(page<InvoiceStep3Screen>()->isSaved());
    if (linkFails) {
      // The PUT is recorded before its failure is handled, so the log line needs a wait of its
      // own. The toast is read after it, to show that the failure did not replace the success
      // message.
      EXPECT_TRUE(testui::waitUntil([&] { return bookingLinkLogged(log); }));
      EXPECT_EQ(AppToast::current()->message(), "Invoice saved successfully!");
    } else {
      // The demo back end gives the link back with the invoice's number.
      const BookingModel linked =
          QCoro::waitFor(container->read(bookingProvider).getBookingDetail(QStringLiteral("bk-demo-7")));
      EXPECT_EQ(linked.linkedInvoiceId, std::optional<QString>(id));
      EXPECT_EQ(linked.linkedInvoiceNumber,
                std::optional<QString>(page<InvoiceStep3Screen>()->displayedInvoice().invoiceNumber));
    }
  }

  // An edit writes no link.
  start(QStringLiteral("/customers"));
  previewInputs = {};
  // stored() creates the invoice on the back end first, so the preview gets a record that already
  // has an id and the save is an update. It reads through the container, hence after start().
  previewInputs.invoice = stored({line(QStringLiteral("Repair work"), 1, 1000)}, QStringLiteral("unpaid"));
  previewInputs.invoice.notes = QStringLiteral("Edited");
  previewInputs.onExit = [] {};
  previewInputs.bookingId = QStringLiteral("bk-demo-7");
  ASSERT_TRUE(pushPreview());
  const size_t before = bookingPuts().size();
  QTest::mouseClick(page<InvoiceStep3Screen>()->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Invoice updated successfully!")));
  // A request that should not come gives nothing to wait for, so a late PUT is allowed some time
  // before the count is compared.
  settle(200);
  EXPECT_EQ(bookingPuts().size(), before);
}

TEST_F(QuotationBookingTest, ANewQuotationIsFilledFromTheBookingAndLinkedBack) {
  start(QStringLiteral("/customers"));
  auto* flow = openFlow<QuotationCreateScreen>(QStringLiteral("/quotations/create"));
  ASSERT_NE(flow, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return flow->formPage()->items().size() == 1; }));
  EXPECT_EQ(flow->formPage()->items().first().title, "Data Transfer");
  ASSERT_TRUE(flow->customer().has_value());
  EXPECT_EQ(flow->customer()->id, "cust-demo-3");

  for (const bool linkFails : {false, true}) {
    SCOPED_TRACE(linkFails ? "the PUT fails" : "the PUT succeeds");
    if (linkFails) backend.onJson("PUT", "/api/v1/bookings/:id", 500, QJsonObject{{"message", "Server busy"}});
    const LogCapture log;
    start(QStringLiteral("/customers"));
    previewInputs = {};
    previewInputs.quotation.customerId = QStringLiteral("cust-demo-3");
    // This line is built by hand with the values the booking gives, rather than taken from the
    // flow as in the invoice test.
    previewInputs.quotation.items = {line(QStringLiteral("Data Transfer"), 1, 1000)};
    previewInputs.onDone = [] {};
    // No appointment is given here, so the link is checked without one and no order is compared.
    previewInputs.bookingId = QStringLiteral("bk-demo-7");
    ASSERT_TRUE(pushPreview());
    const size_t before = bookingPuts().size();
    QTest::mouseClick(page<QuotationStep3Screen>()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(toastSays(QStringLiteral("Quotation saved successfully!")));
    ASSERT_TRUE(testui::waitUntil([&] { return bookingPuts().size() == before + 1; }));
    // The saved quotation is optional and is dereferenced for its id just below, so the test stops
    // here if it is empty.
    ASSERT_TRUE(page<QuotationStep3Screen>()->savedQuotation().has_value());
    EXPECT_EQ(bookingPuts().back().body,
              R"({"linkedQuotationId":")" + page<QuotationStep3Screen>()->savedQuotation()->id.toStdString() + R"("})");
    if (linkFails) {
      EXPECT_TRUE(testui::waitUntil([&] { return bookingLinkLogged(log); }));
    }
  }

  start(QStringLiteral("/customers"));
  previewInputs = {};
  // Read from the demo back end through the running container, so it carries an id and the save
  // takes the update path.
  previewInputs.quotation = seeded(QStringLiteral("qt-demo-2"));
  previewInputs.onDone = [] {};
  previewInputs.bookingId = QStringLiteral("bk-demo-7");
  ASSERT_TRUE(pushPreview());
  const size_t before = bookingPuts().size();
  QTest::mouseClick(page<QuotationStep3Screen>()->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Quotation updated successfully!")));
  settle(200);
  EXPECT_EQ(bookingPuts().size(), before);
}

// A hotel stay's lines: whole days, at least one; the invoice takes every room.
TEST(BookingBilling, AStayIsBilledByWholeDays) {
  BookingModel stay;
  stay.bookingCategory = QStringLiteral("hotel_room");
  stay.customerId = QStringLiteral("c1");
  stay.resourceId = QStringLiteral("r1");
  stay.resourceIds = QStringList{QStringLiteral("r1"), QStringLiteral("r2")};
  // UTC keeps every day at 24 hours, so no clock change can shift the counts.
  const QDateTime start(QDate(2024, 5, 1), QTime(14, 0), Qt::UTC);
  // 45 hours are 1.875 days and count as 1, so a begun day is not rounded up; three full days give
  // 3; six hours would be 0 and are raised to 1.
  const std::pair<QDateTime, double> ends[] = {
      {start.addSecs(45 * 3600), 1}, {start.addDays(3), 3}, {start.addSecs(6 * 3600), 1}};
  for (const auto& [end, quantity] : ends) {
    stay.startDateTime = start;
    stay.endDateTime = end;
    EXPECT_EQ(bookingBillingOf(stay, true).quantity, quantity);
  }
  // The flag is true for an invoice, which takes both rooms; with false only r1 is left.
  EXPECT_EQ(bookingBillingOf(stay, true).resourceIds, QStringList({"r1", "r2"}));
  EXPECT_EQ(bookingBillingOf(stay, false).resourceIds, QStringList({"r1"}));
  stay.bookingCategory = QStringLiteral("consultation");
  EXPECT_EQ(bookingBillingOf(stay, true).quantity, 1);
}

}  // namespace
