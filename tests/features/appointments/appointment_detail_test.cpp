// An appointment's page as the running app shows it, against the demo back end
// or a scripted appointment: the status workflow (each status's buttons, the
// change and the history read again, an older answer arriving last), the
// linked records and the quick-create tiles, deletion, the times in Sri Lanka
// time, the missing appointment, and the screenshots of each status, wide and
// narrow, light and dark.

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/screens/appointment_detail_screen.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_customer_card.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_desc_notes_card.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_header_card.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_history_section.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_linked_records.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_status_actions.h"

#include "core/widgets/pill.h"
#include "core/widgets/question_dialog.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "support/overlay_probe.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"
#include "support/time_zone.h"
#include "support/walk_steps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QVariantMap>

#include <atomic>

namespace {

// Gives the status buttons' texts in the order buttons() holds them. A hidden row counts as no
// buttons, so a status without moves compares equal to {} whatever the row still holds.
QStringList appointmentDetailLabels(DetailStatusActions* actions) {
  QStringList out;
  if (!actions->isVisible()) return out;
  for (QPushButton* b : actions->buttons()) out << b->text();
  return out;
}

// Each test starts from the demo routes the constructor installs and then lays its own answers
// over them. This relies on a route registered later answering in place of an earlier one for the
// same method and path, so a test's backend.on() or serve() must come before the page that reads
// it is opened.
class AppointmentDetailTest : public testscope::ShellScreenTest {
 protected:
  // The session is only a starting value: a test that needs another user replaces it before its
  // first openDetail().
  AppointmentDetailTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installAppointmentRoutes(backend, demo);
    session = testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner")));
  }

  // Looks the page up anew on each call and gives null while another page is shown. Tests use that
  // to wait for the page to leave after a deletion or to be back after a pop.
  AppointmentDetailScreen* detail() const { return page<AppointmentDetailScreen>(); }
  // The page by its path, once it shows a record (or nothing to show).
  void openDetail(const QString& id, int width = 1440, bool dark = false) {
    open(QStringLiteral("/appointments/") + id, QSize(width, 900), dark);
    // detail() is tested first because the page may not be there on the first polls. Any body but
    // "loading" ends the wait, so a "missing" appointment counts as opened too.
    ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() != QLatin1String("loading"); }));
  }
  // The scripted appointment GET "/api/v1/appointments/:id" answers with.
  void serve(const QJsonObject& record) {
    // The record is captured by value because the handler runs later, when the temporary object
    // the caller passed is gone.
    backend.on("GET", "/api/v1/appointments/:id",
               [record](const RecordedRequest&) { return ScriptedResponse::data(record); });
  }
  // Returns the outcome instead of asserting, so that the caller's ASSERT_TRUE ends the test
  // itself and not just this helper.
  bool historyShows(const QString& body) {
    return testui::waitUntil([&] { return detail()->historySection()->shownBody() == body; });
  }
  // Counts the history reads sent so far. Tests note the count first and compare with before + 1,
  // so the reads made while opening the page don't matter.
  size_t historyGets(const std::string& id) const { return gets("/api/v1/appointments/" + id + "/history").size(); }
};

TEST_F(AppointmentDetailTest, ConfirmingAScheduledAppointmentChangesItsButtonsAndReadsTheHistoryAgain) {
  openDetail(QStringLiteral("apt-demo-2"));
  // The pointer is kept through the status change, which updates this page in place. It is last
  // used for the click on the customer card, which leaves the page.
  AppointmentDetailScreen* d = detail();
  EXPECT_EQ(d->title(), "APT-0002");
  EXPECT_EQ(d->headerCard()->titleLabel()->text(), "Laptop battery replacement");
  EXPECT_EQ(d->headerCard()->statusChip()->text(), "Scheduled");
  EXPECT_EQ(appointmentDetailLabels(d->statusActions()), (QStringList{"Confirm", "Cancel"}));
  EXPECT_EQ(d->actionNames(), (QStringList{"Share Appointment", "Edit Appointment", "Delete Appointment"}));
  EXPECT_TRUE(d->customerCard()->isVisible());
  EXPECT_EQ(d->customerCard()->name(), "Kumari Silva");
  // The history comes with a request of its own, after the page already shows the record. Waiting
  // for its list here keeps that first read out of the count that the later before + 1 is measured
  // against.
  ASSERT_TRUE(historyShows(QStringLiteral("list")));
  EXPECT_EQ(d->historySection()->rows().size(), 1);
  const size_t before = historyGets("apt-demo-2");

  QTest::mouseClick(d->statusActions()->button(QStringLiteral("Confirm")), Qt::LeftButton);
  // The new buttons appear only once the PATCH has been answered. The chip changes with the same
  // answer, so it is checked below without a wait of its own.
  ASSERT_TRUE(testui::waitUntil([&] {
    return appointmentDetailLabels(d->statusActions()) == QStringList{"Mark Complete", "No Show", "Cancel"};
  }));
  const auto patches = backend.requestsTo("PATCH", "/api/v1/appointments/apt-demo-2/status");
  ASSERT_EQ(patches.size(), 1u);
  // Compared as raw text: the body holds the status key alone, in its wire spelling and without
  // spaces.
  EXPECT_EQ(patches.front().body, R"({"status":"confirmed"})");
  EXPECT_EQ(d->headerCard()->statusChip()->text(), "Confirmed");
  // Two separate waits: the first shows that one more read was sent, the second that its answer
  // reached the screen, where the list grows from one row to two.
  ASSERT_TRUE(testui::waitUntil([&] { return historyGets("apt-demo-2") == before + 1; }));
  ASSERT_TRUE(testui::waitUntil([&] { return d->historySection()->rows().size() == 2; }));
  testui::saveRestingScreenshot(root.get(), QStringLiteral("appointment_detail_history_light"));

  // The customer card opens the customer's page.
  QTest::mouseClick(d->customerCard(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/customers/cust-demo-2"); }));
}

// Each status's buttons, and the page in each status, both themes.
TEST_F(AppointmentDetailTest, EachStatusOffersItsMovesOnly) {
  struct Case {
    const char* status;
    QStringList buttons;
  };
  // The order inside each list is the order on screen. "pending" stands for a status without known
  // moves: the page must still open and offer nothing, as it does for the three finished statuses.
  const Case cases[] = {{"scheduled", {"Confirm", "Cancel"}},
                        {"confirmed", {"Mark Complete", "No Show", "Cancel"}},
                        {"completed", {}},
                        {"cancelled", {}},
                        {"no_show", {}},
                        {"pending", {}}};
  // Its change log: one entry.
  backend.onJson("GET", "/api/v1/appointments/:id/history", 200,
                 QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "h1"},
                                                             {"action", "CREATED"},
                                                             {"details", "Appointment created"},
                                                             {"userId", QJsonObject{{"fullName", "Demo Owner"}}},
                                                             {"createdAt", "2025-03-10T04:45:00.000Z"}}}}});
  // The cases share one fixture and one path. Each turn replaces the answer for apt-x and opens
  // the page again, so detail() has to be looked up again in each turn.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    serve(QJsonObject{{"_id", "apt-x"},
                      {"appointmentNumber", "APT-0099"},
                      {"title", "Router setup"},
                      {"description", "Two access points upstairs"},
                      {"notes", "Gate code 4411"},
                      {"appointmentDate", "2025-03-14T04:00:00.000Z"},
                      {"durationMinutes", 90},
                      {"status", c.status},
                      {"type", "delivery"},
                      {"assignedTo", QJsonObject{{"_id", "u1"}, {"fullName", "Demo Owner"}}},
                      {"createdAt", "2025-03-10T04:45:00.000Z"}});
    // Spreads the looks over the cases: "completed" and "no_show" are dark and the others light,
    // while "confirmed", with its three buttons, is the narrow one at 500. The theme goes into the
    // file name, as in appointment_detail_no_show_dark.
    const bool dark = c.status == QLatin1String("completed") || c.status == QLatin1String("no_show");
    openDetail(QStringLiteral("apt-x"), c.status == QLatin1String("confirmed") ? 500 : 1440, dark);
    EXPECT_EQ(appointmentDetailLabels(detail()->statusActions()), c.buttons);
    // With no moves the row itself is hidden. The labels alone can't show this, since an empty
    // visible row would give the same empty list.
    EXPECT_EQ(detail()->statusActions()->isVisible(), !c.buttons.isEmpty());
    // The served record names no customer at all, so there is nothing for the card to show.
    EXPECT_FALSE(detail()->customerCard()->isVisible()) << "no customer record";
    testui::saveRestingScreenshot(root.get(), QStringLiteral("appointment_detail_") + c.status +
                                                  (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
  }
  EXPECT_FALSE(detail()->showsTwoColumns() && root->width() < AppointmentDetailScreen::kTwoColumnWidth);
}

// Two presses on their way: the older answer arrives last and is not shown, nor
// does it read the history again.
TEST_F(AppointmentDetailTest, OnlyTheLatestStatusAnswerIsShown) {
  auto gate = ReplyGate::make();
  // Echoes the requested status in a full record, so each answer would change the page if it were
  // applied. Only the answer to "cancelled" waits at the gate, which makes the first press the
  // last to be answered.
  backend.on("PATCH", "/api/v1/appointments/:id/status", [gate](const RecordedRequest& r) {
    const QString status = r.json().toObject().value("status").toString();
    ScriptedResponse reply = ScriptedResponse::data(QJsonObject{{"_id", "apt-demo-2"},
                                                                {"appointmentNumber", "APT-0002"},
                                                                {"title", "Laptop battery replacement"},
                                                                {"appointmentDate", "2025-03-14T04:00:00.000Z"},
                                                                {"status", status}});
    if (status == QLatin1String("cancelled")) reply.gate = gate;
    return reply;
  });
  openDetail(QStringLiteral("apt-demo-2"));
  ASSERT_TRUE(historyShows(QStringLiteral("list")));
  const size_t before = historyGets("apt-demo-2");
  QTest::mouseClick(detail()->statusActions()->button(QStringLiteral("Cancel")), Qt::LeftButton);
  // Waits until the back end holds the first answer before pressing again. Without this the order
  // of the two requests would not be certain.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  // The page still shows the buttons of "scheduled" while the first change is on its way, so
  // "Confirm" can be pressed as the newer request.
  QTest::mouseClick(detail()->statusActions()->button(QStringLiteral("Confirm")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->headerCard()->statusChip()->text() == "Confirmed"; }));
  // The one extra read belongs to the "confirmed" answer. It has to be counted before the gate
  // opens, so that a read caused by the late answer would show up as before + 2.
  ASSERT_TRUE(testui::waitUntil([&] { return historyGets("apt-demo-2") == before + 1; }));
  gate->open();
  // The older answer arrives last and is dropped.
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->statusRequestsInFlight() == 0; }));
  EXPECT_EQ(detail()->headerCard()->statusChip()->text(), "Confirmed");
  EXPECT_EQ(appointmentDetailLabels(detail()->statusActions()), (QStringList{"Mark Complete", "No Show", "Cancel"}));
  EXPECT_EQ(historyGets("apt-demo-2"), before + 1);
}

// A read of the appointment that was on its way when a status answer came
// answers with the status as it was: the newer answer stays on screen.
TEST_F(AppointmentDetailTest, AReadStartedBeforeAStatusAnswerDoesNotUndoIt) {
  const QJsonObject scheduled{{"_id", "apt-r"},
                              {"appointmentNumber", "APT-0200"},
                              {"title", "Screen fitting"},
                              {"appointmentDate", "2025-03-14T04:00:00.000Z"},
                              {"status", "scheduled"}};
  auto gate = ReplyGate::make();
  // Shared with the handler, which outlives this line, and atomic so that it may be read from
  // another thread than the one that sets it. It starts false so that the read that opens the page
  // is answered at once.
  auto holdReads = std::make_shared<std::atomic<bool>>(false);
  // Answers "scheduled" even after the PATCH. That is what makes the held read out of date: if it
  // were applied, the chip would go back from "Confirmed" to "Scheduled".
  backend.on("GET", "/api/v1/appointments/:id", [scheduled, gate, holdReads](const RecordedRequest&) {
    ScriptedResponse reply = ScriptedResponse::data(scheduled);
    if (*holdReads) reply.gate = gate;
    return reply;
  });
  // Returns the same record with only the status replaced by the requested one.
  backend.on("PATCH", "/api/v1/appointments/:id/status", [scheduled](const RecordedRequest& r) {
    QJsonObject changed = scheduled;
    changed.insert("status", r.json().toObject().value("status"));
    return ScriptedResponse::data(changed);
  });
  openDetail(QStringLiteral("apt-r"));
  // The button shows that the first read is in. Only then are reads held, so the gate catches the
  // one started next and not the one that opens the page.
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->statusActions()->button(QStringLiteral("Confirm")); }));
  *holdReads = true;
  detail()->fetchDetails();
  // The read must be on its way before "Confirm" is pressed, otherwise it would be the newer
  // request and the test would prove nothing about older reads.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  QTest::mouseClick(detail()->statusActions()->button(QStringLiteral("Confirm")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->headerCard()->statusChip()->text() == "Confirmed"; }));
  gate->open();
  // Loading ends when the held read has been handled, so the checks that follow see the page after
  // the out-of-date answer and not before it.
  ASSERT_TRUE(testui::waitUntil([&] { return !detail()->isLoading(); }));
  EXPECT_EQ(detail()->headerCard()->statusChip()->text(), "Confirmed");
  EXPECT_NE(detail()->statusActions()->button(QStringLiteral("Mark Complete")), nullptr);
}

TEST_F(AppointmentDetailTest, LinksTilesTimesAndDeletion) {
  // At London time too, the page reads Sri Lanka's day and time.
  const testenv::ZoneScope london("Europe/London");
  // 18:30 UTC plus 5 h 30 min is 00:00 on Saturday 15 March, while London's clock still reads
  // 18:30 on the 14th, so a page that used the machine's zone would show another day. The repair
  // comes as an object with its number and the invoice as a bare id, to cover both shapes.
  serve(QJsonObject{{"_id", "apt-y"},
                    {"appointmentNumber", "APT-0100"},
                    {"customerId", "cust-demo-1"},
                    {"title", "Late pickup"},
                    {"description", "Bring the charger"},
                    {"appointmentDate", "2025-03-14T18:30:00.000Z"},
                    {"status", "completed"},
                    {"linkedInvoiceId", "inv-demo-4"},
                    {"linkedRepairId", QJsonObject{{"_id", "rep-1"}, {"repairNumber", "REP-0001"}}}});
  openDetail(QStringLiteral("apt-y"));
  AppointmentDetailScreen* d = detail();
  EXPECT_EQ(d->headerCard()->fact(QStringLiteral("Date")), std::optional<QString>("Sat, 15 March 2025"));
  EXPECT_EQ(d->headerCard()->fact(QStringLiteral("Time")), std::optional<QString>("12:00 AM"));
  // The record has no assignedTo, so the fact is absent and not an empty text.
  EXPECT_EQ(d->headerCard()->fact(QStringLiteral("Assigned To")), std::nullopt);
  // The description alone: its heading, no notes heading.
  EXPECT_TRUE(d->descNotesCard()->isVisible());
  EXPECT_FALSE(d->descNotesCard()->notesHeading()->isVisible());
  QStringList links;
  for (MenuCard* row : d->linkedRecords()->links()) links << row->text();
  // The repair comes first although the invoice stands first in the record. A link whose number is
  // unknown is labelled by its id.
  EXPECT_EQ(links, (QStringList{"Repair: REP-0001", "Invoice: inv-demo-4"}));
  // Only the id of the customer came: the tiles pass none.
  EXPECT_FALSE(d->customerCard()->isVisible());
  QTest::mouseClick(d->linkedRecords()->tile(QStringLiteral("Quotation")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/quotations/create"); }));
  // extraAs gives null if the extra is not a QVariantMap, hence the ASSERT before it is read.
  const auto* extra = router->state().extraAs<QVariantMap>();
  ASSERT_NE(extra, nullptr);
  // Two checks, because value() gives an invalid, null QVariant for an absent key too: the key
  // must be there and its value must be null.
  EXPECT_TRUE(extra->contains(QStringLiteral("customerId")));
  EXPECT_TRUE(extra->value(QStringLiteral("customerId")).isNull());
  EXPECT_EQ(extra->value(QStringLiteral("appointmentId")).toString(), "apt-y");
  EXPECT_EQ(extra->value(QStringLiteral("appointmentNumber")).toString(), "APT-0100");
  ASSERT_TRUE(router->pop());
  ASSERT_TRUE(testui::waitUntil([&] { return detail() != nullptr; }));

  // "Cancel" in the delete dialog sends nothing; "Delete" deletes and leaves.
  backend.onJson("DELETE", "/api/v1/appointments/:id", 200, QJsonObject{{"data", QJsonObject{}}});
  // The app bar may be built again meanwhile: the icon is looked up for each tap.
  const auto tapTrash = [&] {
    QAbstractButton* trash = nullptr;
    // ASSERT_TRUE returns from this lambda only, so a button that isn't found ends the tap and not
    // the whole test.
    ASSERT_TRUE(testui::waitUntil([&] {
      trash = testui::namedButton(router->currentPage(), QStringLiteral("Delete Appointment"));
      return trash != nullptr && trash->isVisible();
    }));
    QTest::mouseClick(trash, Qt::LeftButton);
  };
  tapTrash();
  QWidget* dialog = nullptr;
  // The condition also stores the dialog: the last poll leaves in the variable the content that
  // the clicks below look into.
  ASSERT_TRUE(testui::waitUntil([&] { return (dialog = host->topContent()) != nullptr; }));
  EXPECT_EQ(host->topPanel()->accessibleName(), "Delete Appointment");
  EXPECT_TRUE(testui::showsLabel(dialog, QStringLiteral("Are you sure you want to delete this appointment?")));
  testui::saveRestingScreenshot(root.get(), QStringLiteral("appointment_detail_delete_dialog"));
  QTest::mouseClick(testui::visibleButton(dialog, QStringLiteral("Cancel")), Qt::LeftButton);
  // The closed dialog must be gone before the next tap, or the next wait for topContent() would be
  // met by the old one.
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() == nullptr; }));
  // Escape answers as "Cancel" does.
  tapTrash();
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() != nullptr; }));
  QTest::keyClick(host->topPanel(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() == nullptr; }));
  // One check covers both ways out, the "Cancel" click and Escape, and has to come before the tap
  // that really deletes.
  EXPECT_TRUE(backend.requestsTo("DELETE", "/api/v1/appointments/apt-y").empty());
  tapTrash();
  ASSERT_TRUE(testui::waitUntil([&] { return (dialog = host->topContent()) != nullptr; }));
  QTest::mouseClick(testui::visibleButton(dialog, QStringLiteral("Delete")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return detail() == nullptr; }));
  // One deletion in all: the cancelled dialog sent none before it.
  EXPECT_EQ(backend.requestsTo("DELETE", "/api/v1/appointments/apt-y").size(), 1u);
}

TEST_F(AppointmentDetailTest, WithoutDeleteNoTrashAndAMissingAppointment) {
  // This user's permissions name the modules but no right to delete, so the page offers sharing
  // and editing only. The session is replaced before the page opens.
  session = testscope::signedIn(
      testscope::demoUser(QStringLiteral("employee"),
                          QJsonObject{{"appointments", true}, {"module_appointments", true}, {"invoices", true}}));
  openDetail(QStringLiteral("apt-demo-2"), 1440, true);
  EXPECT_EQ(detail()->actionNames(), (QStringList{"Share Appointment", "Edit Appointment"}));

  // Registered after the first page was read, so it affects only the second opening.
  backend.onJson("GET", "/api/v1/appointments/:id", 404, QJsonObject{{"message", "Appointment not found"}});
  openDetail(QStringLiteral("apt-none"));
  EXPECT_EQ(detail()->shownBody(), "missing");
  // With no record there is no number to show, so the title falls back to the plain word.
  EXPECT_EQ(detail()->title(), "Appointment");
  EXPECT_TRUE(testui::waitUntil([&] { return testui::showsLabel(detail(), QStringLiteral("Appointment not found")); }));
}

}  // namespace
