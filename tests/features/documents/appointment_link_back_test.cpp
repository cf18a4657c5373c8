// The link-back of a record made from an appointment: after a new invoice or
// quotation with an "appointmentId" is saved, its id is written into the
// appointment (a PUT after the POST and the success toast); a failed PUT is only
// logged and the save still counts as done; an edit writes no link. A repair
// job's link goes through the same call of the appointment list.

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/documents/document_screens_fixture.h"

#include "support/log_capture.h"

#include <algorithm>

namespace {

using namespace documentstest;

// The appointment PUTs so far, and whether each came after the record's POST.
std::vector<RecordedRequest> appointmentLinkPuts(const TestBackend& backend) {
  // Matches the path of the one demo appointment these tests use. Failed PUTs are listed too,
  // since the back end records the request whatever it answers. The list grows during a test, so
  // the save tests compare it with a count taken just before the click.
  return backend.requestsTo("PUT", "/api/v1/appointments/apt-demo-1");
}

bool appointmentLinkLogged(const LogCapture& log) {
  const std::vector<QString> lines = log.messages();
  // Only the fixed start of the line is compared, because what follows depends on the failure.
  return std::any_of(lines.begin(), lines.end(),
                     [](const QString& l) { return l.startsWith(QStringLiteral("Failed to link appointment: ")); });
}

// The PUT came after the POST of the record.
bool appointmentLinkAfter(const TestBackend& backend, const std::string& postPath) {
  // -1 stands for "not seen".
  int post = -1;
  int put = -1;
  const std::vector<RecordedRequest> all = backend.requests();
  for (int i = 0; i < int(all.size()); ++i) {
    // The first matching POST is kept, while the last matching PUT wins. With the POST at index 3
    // and the PUT at index 5 the result is true.
    if (all[i].method == "POST" && all[i].path == postPath && post < 0) post = i;
    if (all[i].method == "PUT" && all[i].path == "/api/v1/appointments/apt-demo-1") put = i;
  }
  // A missing PUT stays at -1 and so can't exceed a found POST; a missing POST is ruled out by the
  // first condition.
  return post >= 0 && put > post;
}

class InvoiceLinkBackTest : public InvoiceScreensTest {
 protected:
  InvoiceLinkBackTest() { installAppointmentRoutes(backend, demo); }
  InvoiceStep3Screen* preview() const { return page<InvoiceStep3Screen>(); }
};

TEST_F(InvoiceLinkBackTest, ANewInvoiceIsLinkedAndAFailedLinkOnlyLogs) {
  // The succeeding pass must come first: the 500 reply set up in the second pass replaces the
  // route and stays in force for the rest of the test.
  for (const bool linkFails : {false, true}) {
    SCOPED_TRACE(linkFails ? "the PUT fails" : "the PUT succeeds");
    if (linkFails) backend.onJson("PUT", "/api/v1/appointments/:id", 500, QJsonObject{{"message", "Server busy"}});
    // Created anew in each pass, so a line logged in one pass can't satisfy the check in another.
    const LogCapture log;
    start(QStringLiteral("/customers"));
    // Clears what the previous pass set, so that the invoice starts without an id and is saved as
    // a new one.
    previewInputs = {};
    previewInputs.invoice.customerId = QStringLiteral("cust-demo-1");
    previewInputs.invoice.items = {line(QStringLiteral("Screen repair"), 1, 4500)};
    previewInputs.onExit = [] {};
    previewInputs.appointmentId = QStringLiteral("apt-demo-1");
    ASSERT_TRUE(pushPreview());
    const size_t before = appointmentLinkPuts(backend).size();
    QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
    // Expected in both passes, since the invoice is already saved when the link is tried.
    EXPECT_TRUE(toastSays(QStringLiteral("Invoice saved successfully!")));
    // The PUT follows the toast, so it may not have been sent yet when the toast is seen.
    ASSERT_TRUE(testui::waitUntil([&] { return appointmentLinkPuts(backend).size() == before + 1; }));
    // The id exists only after the save; the link body below must carry this very id and no other
    // field.
    const QString id = preview()->displayedInvoice().id;
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(appointmentLinkPuts(backend).back().body, R"({"linkedInvoiceId":")" + id.toStdString() + R"("})");
    EXPECT_TRUE(appointmentLinkAfter(backend, "/api/v1/invoices"));
    EXPECT_TRUE(preview()->isSaved());
    if (linkFails) {
      EXPECT_TRUE(testui::waitUntil([&] { return appointmentLinkLogged(log); }));
      // The failed link must not put a toast of its own over the success message.
      EXPECT_EQ(AppToast::current()->message(), "Invoice saved successfully!");
    } else {
      // The demo back end gives the link back with the invoice's number.
      const AppointmentModel linked =
          QCoro::waitFor(container->read(appointmentProvider).getAppointmentDetail(QStringLiteral("apt-demo-1")));
      EXPECT_EQ(linked.linkedInvoiceId, std::optional<QString>(id));
      EXPECT_EQ(linked.linkedInvoiceNumber, std::optional<QString>("INV-0013"));
    }
  }

  // An edit writes no link.
  start(QStringLiteral("/customers"));
  // An invoice that is already stored has an id, so saving it takes the update path even though an
  // appointment id is given.
  const InvoiceModel paid = stored({line(QStringLiteral("Repair work"), 1, 1000)}, QStringLiteral("unpaid"));
  previewInputs = {};
  previewInputs.invoice = paid;
  previewInputs.invoice.notes = QStringLiteral("Edited");
  previewInputs.onExit = [] {};
  previewInputs.appointmentId = QStringLiteral("apt-demo-1");
  ASSERT_TRUE(pushPreview());
  const size_t before = appointmentLinkPuts(backend).size();
  QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Invoice updated successfully!")));
  // Leaves time for an unwanted PUT to show up. A failing one would be counted as well, so the 500
  // reply left from the loop doesn't hide it.
  settle(200);
  EXPECT_EQ(appointmentLinkPuts(backend).size(), before);
}

class QuotationLinkBackTest : public QuotationScreensTest {
 protected:
  QuotationLinkBackTest() { installAppointmentRoutes(backend, demo); }
  QuotationStep3Screen* preview() const { return page<QuotationStep3Screen>(); }
};

// Runs the same two passes as the invoice test, but the body must name the quotation's own key,
// "linkedQuotationId".
TEST_F(QuotationLinkBackTest, ANewQuotationIsLinkedAndAnEditIsNot) {
  for (const bool linkFails : {false, true}) {
    SCOPED_TRACE(linkFails ? "the PUT fails" : "the PUT succeeds");
    if (linkFails) backend.onJson("PUT", "/api/v1/appointments/:id", 500, QJsonObject{{"message", "Server busy"}});
    const LogCapture log;
    start(QStringLiteral("/customers"));
    previewInputs = {};
    previewInputs.quotation.customerId = QStringLiteral("cust-demo-1");
    previewInputs.quotation.items = {line(QStringLiteral("Screen repair"), 1, 4500)};
    previewInputs.onDone = [] {};
    previewInputs.appointmentId = QStringLiteral("apt-demo-1");
    ASSERT_TRUE(pushPreview());
    const size_t before = appointmentLinkPuts(backend).size();
    QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(toastSays(QStringLiteral("Quotation saved successfully!")));
    ASSERT_TRUE(testui::waitUntil([&] { return appointmentLinkPuts(backend).size() == before + 1; }));
    // Stops the test before the optional is dereferenced if the save left no quotation.
    ASSERT_TRUE(preview()->savedQuotation().has_value());
    EXPECT_EQ(appointmentLinkPuts(backend).back().body,
              R"({"linkedQuotationId":")" + preview()->savedQuotation()->id.toStdString() + R"("})");
    EXPECT_TRUE(appointmentLinkAfter(backend, "/api/v1/quotations"));
    if (linkFails) {
      EXPECT_TRUE(testui::waitUntil([&] { return appointmentLinkLogged(log); }));
    }
  }

  start(QStringLiteral("/customers"));
  previewInputs = {};
  // A seeded quotation already has its id, which makes this save an update.
  previewInputs.quotation = seeded(QStringLiteral("qt-demo-2"));
  previewInputs.onDone = [] {};
  previewInputs.appointmentId = QStringLiteral("apt-demo-1");
  ASSERT_TRUE(pushPreview());
  const size_t before = appointmentLinkPuts(backend).size();
  QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Quotation updated successfully!")));
  settle(200);
  EXPECT_EQ(appointmentLinkPuts(backend).size(), before);
}

// The repair intake's side of the link: the same call with "linkedRepairId",
// the failure only logged; the demo back end populates the job's number.
TEST_F(InvoiceLinkBackTest, ARepairJobIsLinkedThroughTheAppointmentList) {
  // The fixture installs only the appointment routes itself; the repair routes are added here,
  // before the start, so that the back end can look up the job's number.
  installRepairRoutes(backend, demo);
  start(QStringLiteral("/customers"));
  linkAppointment(*container, QStringLiteral("apt-demo-1"), AppointmentLink::repair, QStringLiteral("rep-demo-01"));
  // The call gives nothing to wait on, so the test polls the recorded requests. A plain count of 1
  // is enough here because each test gets a fresh fixture and nothing was linked before.
  ASSERT_TRUE(testui::waitUntil([&] { return appointmentLinkPuts(backend).size() == 1u; }));
  EXPECT_EQ(appointmentLinkPuts(backend).back().body, R"({"linkedRepairId":"rep-demo-01"})");
  const AppointmentModel linked =
      QCoro::waitFor(container->read(appointmentProvider).getAppointmentDetail(QStringLiteral("apt-demo-1")));
  // Only the id was sent; the number comes from the back end's own record of the job.
  EXPECT_EQ(linked.linkedRepairNumber, std::optional<QString>("REP-0001"));

  backend.onJson("PUT", "/api/v1/appointments/:id", 500, QJsonObject{{"message", "Server busy"}});
  // Starts capturing before the failing call, so its log line can't be missed.
  const LogCapture log;
  linkAppointment(*container, QStringLiteral("apt-demo-1"), AppointmentLink::repair, QStringLiteral("rep-demo-2"));
  EXPECT_TRUE(testui::waitUntil([&] { return appointmentLinkLogged(log); }));
  // Without an appointment nothing is sent.
  linkAppointment(*container, QString(), AppointmentLink::repair, QStringLiteral("rep-demo-3"));
  // One successful and one failed PUT make two; the call with the empty appointment id adds none.
  EXPECT_EQ(appointmentLinkPuts(backend).size(), 2u);
}

}  // namespace
