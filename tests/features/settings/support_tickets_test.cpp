// The support tickets: the ticket record, the holder over the test back end
// (the demo back end's twelve tickets, or scripted replies) and the screen in
// its narrow and wide forms with the new-ticket form.

#include "features/settings/data/models/support_ticket_model.h"
#include "features/settings/presentation/providers/support_provider.h"
#include "features/settings/presentation/screens/support_tickets_screen.h"
#include "features/settings/settings_screen_fixture.h"

#include "core/config/api_config.h"
#include "core/providers/sign_out_notice.h"
#include "core/routes/app_router.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/accent_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/toast_card.h"
#include "support/dev_backend/demo_store.h"
#include "support/notice_recorder.h"
#include "support/reply_gate.h"
#include "support/router_window.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <mutex>

namespace {

using tasktest::awaitTask;

// Builds a ticket as the server sends it, with the id under "_id". The message is derived from the
// subject, so "Printer" gives "About Printer", and both dates are the same. The default date is
// late enough in the UTC day to fall on Feb 1 in Sri Lanka, which the detail pane test relies on.
QJsonObject ticket(const char* id, const char* subject, const char* createdAt = "2025-01-31T20:00:00Z") {
  return QJsonObject{{"_id", id},
                     {"subject", subject},
                     {"message", QString("About ") + subject},
                     {"priority", "high"},
                     {"status", "pending"},
                     {"createdAt", createdAt},
                     {"updatedAt", createdAt}};
}

TEST(SupportTicketModel, ReadsItsFieldsWithTheirDefaults) {
  const SupportTicketModel full = SupportTicketModel::fromJson(ticket("t1", "Printer"));
  EXPECT_EQ(full.id, QStringLiteral("t1"));
  EXPECT_EQ(full.priority, QStringLiteral("high"));
  EXPECT_EQ(full.status, QStringLiteral("pending"));
  EXPECT_EQ(full.createdAt, QStringLiteral("2025-01-31T20:00:00Z"));

  // Only "id" and "subject" are given here, so the id comes from the second key and the other
  // values are the defaults: "medium", "open" and an empty message.
  const SupportTicketModel plain = SupportTicketModel::fromJson(QJsonObject{{"id", "t2"}, {"subject", "S"}});
  EXPECT_EQ(plain.id, QStringLiteral("t2"));
  EXPECT_EQ(plain.priority, QStringLiteral("medium"));
  EXPECT_EQ(plain.status, QStringLiteral("open"));
  EXPECT_EQ(plain.message, QString());
  // Missing keys are no error: even an empty object reads into a ticket, with an empty id. Only a
  // value of the wrong kind throws, as below.
  EXPECT_EQ(SupportTicketModel::fromJson(QJsonObject{}).id, QString());

  // A value that is not text fails the reading.
  EXPECT_THROW((void)SupportTicketModel::fromJson(QJsonObject{{"subject", 5}}), JsonReadError);
  EXPECT_THROW((void)SupportTicketModel::fromJson(QJsonObject{{"status", QJsonArray{}}}), JsonReadError);

  // Written back with the id under "id", in the field order.
  EXPECT_EQ(full.toJson().toJson(),
            QByteArray(R"({"id":"t1","subject":"Printer","message":"About Printer","priority":"high",)"
                       R"("status":"pending","createdAt":"2025-01-31T20:00:00Z","updatedAt":"2025-01-31T20:00:00Z"})"));
}

TEST(SupportTicketsTexts, DatesInSriLankaTimeAndTheColoursOfTheValues) {
  // 20:00 UTC is 01:30 the next day in Sri Lanka.
  EXPECT_EQ(SupportTicketsScreen::formatDateString(QStringLiteral("2025-01-31T20:00:00Z")),
            QStringLiteral("Feb 1, 2025"));
  // 04:00 UTC is 09:30 in Sri Lanka, so the day does not move. The text also has fractions of a
  // second, which must be read as well, and the day is shown without a leading zero.
  EXPECT_EQ(SupportTicketsScreen::formatDateString(QStringLiteral("2025-03-05T04:00:00.000Z")),
            QStringLiteral("Mar 5, 2025"));
  // Text that is no date is shown as it came, and an empty text stays empty, so a bad date from
  // the server never blanks or breaks a card.
  EXPECT_EQ(SupportTicketsScreen::formatDateString(QStringLiteral("yesterday")), QStringLiteral("yesterday"));
  EXPECT_EQ(SupportTicketsScreen::formatDateString(QString()), QString());

  // Goes the whole way from the server's text to the status, its role and then the colour. The
  // false asks for the light theme, which is what the expected tokens come from.
  const auto ticketColour = [](const char* status) {
    return StatusLooks::color(StatusLooks::ofText<SupportTicketStatus>(QString::fromLatin1(status)).role, false);
  };
  // The odd capitals are deliberate: the text of a status is matched without regard to case.
  EXPECT_EQ(ticketColour("ReSoLvEd"), Tokens::light().success);
  EXPECT_EQ(ticketColour("PENDING"), Tokens::light().warning);
  EXPECT_EQ(ticketColour("escalated"), Tokens::light().brand);
  EXPECT_EQ(SupportTicketsScreen::priorityColor(QStringLiteral("High")), Tokens::light().danger);
  EXPECT_EQ(SupportTicketsScreen::priorityColor(QStringLiteral("medium")), AccentColors::kAmber);
  EXPECT_EQ(SupportTicketsScreen::priorityColor(QStringLiteral("low")), AccentColors::kBlueGrey);
  // The form has its own priority colours: "medium" is a lighter amber than on the cards, and
  // "low" is the brand colour where the cards use blue grey. The two functions are therefore not
  // interchangeable.
  EXPECT_EQ(SupportTicketsScreen::formPriorityColor(QStringLiteral("medium")), AccentColors::kAmberLight);
  EXPECT_EQ(SupportTicketsScreen::formPriorityColor(QStringLiteral("low")), Tokens::light().brand);
}

// Tests of the holder call support() directly and need no window. Tests of the screen first choose
// a route for the tickets, then call open() and waitLoaded(), because the screen sends its first
// GET by itself when it opens.
class SupportTicketsTest : public settingstest::SettingsScreenFixture {
 protected:
  SupportTicketsTest() : SettingsScreenFixture(QStringLiteral("support_tickets_")) {
    container = testscope::Bindings().secureStore(store).container();
  }

  // The demo back end's tickets: twelve, newest first.
  void demoTickets() { installSupportRoutes(backend, demo); }
  // A scripted list of tickets (under "data" "docs"), changeable by the test.
  void scriptedTickets(QJsonArray list) {
    {
      // The lock covers only the change of the list and is released before the route is
      // registered, as the handler takes the same mutex for each request.
      std::scoped_lock lock(mutex);
      listed = std::move(list);
    }
    // The handler reads the list when a request arrives, not when the route is set, so the reply
    // holds whatever the last call stored. Registering the route again also puts it back in force
    // after a test has used another reply for this path.
    backend.on("GET", "/api/v1/support-tickets", [this](const RecordedRequest&) {
      std::scoped_lock lock(mutex);
      return ScriptedResponse::data(QJsonObject{{"docs", listed}});
    });
  }
  SupportNotifier& support() { return container->read(supportProvider); }

  // Shows the screen as the only route of a router window and returns once it is the current page.
  // The reply route must be set before this call, or the first load has nothing to answer it. A
  // failed ASSERT here leaves only this helper, not the test that called it.
  void open(QSize size, bool dark = false) {
    RouteTable routes;
    routes.push_back(AppRoute(QStringLiteral("/support-tickets"), [](const PageContext& c) -> QWidget* {
      return new SupportTicketsScreen(c.container, c.router);
    }));
    openOn(QStringLiteral("/support-tickets"), std::move(routes), size, dark);
    ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  }
  // Null while any other page, or none, is the current one, which is why open() waits on it.
  SupportTicketsScreen* screen() const { return dynamic_cast<SupportTicketsScreen*>(router->currentPage()); }
  // The argument is the total number of GETs since the test began, not the number of new ones: the
  // first F5 after opening needs 2. Both conditions are needed. The count alone is reached while
  // the reply is still on its way, and the status alone still holds the result of the previous
  // load.
  void waitLoaded(int gets) {
    ASSERT_TRUE(testui::waitUntil([&] {
      return backend.count("GET", "/api/v1/support-tickets") >= gets &&
             support().state().status != SupportStatus::loading;
    }));
    // The state is ready before the widgets are, so the event loop gets a moment to bring the
    // screen in line with it.
    QTest::qWait(50);
  }
  // Looks only at the topmost overlay, so it is null both when nothing is open and when something
  // else lies above the form.
  SupportTicketForm* form() const { return dynamic_cast<SupportTicketForm*>(host->topContent()); }
  void openNewTicket() {
    QTest::mouseClick(screen()->newTicketButton(), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  }
  // Adds to the text already in the field and does not clear it. The form test depends on this
  // when it types after the blanks.
  void type(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
  }
  // The body of the latest POST, or an empty object when there was none, so that a comparison
  // fails cleanly where back() on an empty list would be undefined.
  QJsonObject lastPost() const {
    const auto posts = backend.requestsTo("POST", "/api/v1/support-tickets");
    return posts.empty() ? QJsonObject() : posts.back().json().toObject();
  }

  DemoStore demo;
  // Guards listed, which the test replaces and the route's handler reads.
  std::mutex mutex;
  QJsonArray listed;
};

TEST_F(SupportTicketsTest, TheFirstPageOfTheServersTicketsIsLoaded) {
  demoTickets();
  awaitTask(support().fetchTickets());
  const SupportState& state = support().state();
  EXPECT_EQ(state.status, SupportStatus::loaded);
  // The holder asks for one page of ten and does not go on to the second, so the two oldest
  // tickets are left out. The newest, number twelve, comes first.
  ASSERT_EQ(state.tickets.size(), 10);  // twelve on the server
  EXPECT_EQ(state.tickets.front().id, QStringLiteral("ticket-demo-12"));
  const auto gets = backend.requestsTo("GET", "/api/v1/support-tickets");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0].params.at("page"), "1");
  EXPECT_EQ(gets[0].params.at("limit"), "10");
}

TEST_F(SupportTicketsTest, EveryShapeOfDataLoadsWithoutAnError) {
  struct Case {
    const char* name;
    QJsonValue data;
    int tickets;
  };
  // The list may come under "docs" or as the bare "data" value. Anything else counts as no tickets
  // and not as an error, even an object with a list under another key.
  const Case cases[] = {
      {"docs", QJsonObject{{"docs", QJsonArray{ticket("a", "A"), ticket("b", "B")}}}, 2},
      {"null docs", QJsonObject{{"docs", QJsonValue::Null}, {"total", 0}}, 0},
      {"bare list", QJsonArray{ticket("a", "A")}, 1},
      {"object without docs", QJsonObject{{"items", QJsonArray{ticket("a", "A")}}}, 0},
      {"text", QStringLiteral("none"), 0},
      {"null", QJsonValue::Null, 0},
  };
  // All cases run on the same holder, so each load must replace the list of the one before: the
  // two tickets of the first case have to be gone when "null docs" expects 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.onJson("GET", "/api/v1/support-tickets", 200, QJsonObject{{"data", c.data}});
    awaitTask(support().fetchTickets());
    EXPECT_EQ(support().state().status, SupportStatus::loaded);
    EXPECT_EQ(support().state().tickets.size(), c.tickets);
    EXPECT_FALSE(support().state().errorMessage.has_value());
  }
}

TEST_F(SupportTicketsTest, AFailedLoadKeepsTheListAndASubmissionGoesFirst) {
  scriptedTickets({ticket("a", "A"), ticket("b", "B")});
  awaitTask(support().fetchTickets());
  ASSERT_EQ(support().state().tickets.size(), 2);

  // Registering the same method and path again replaces the reply, so the next load fails while
  // the holder still has "a" and "b".
  backend.on("GET", "/api/v1/support-tickets",
             [](const RecordedRequest&) { return ScriptedResponse::message(500, "Database unavailable"); });
  awaitTask(support().fetchTickets());
  EXPECT_EQ(support().state().status, SupportStatus::error);
  EXPECT_EQ(support().state().tickets.size(), 2);
  ASSERT_TRUE(support().state().errorMessage.has_value());
  EXPECT_TRUE(support().state().errorMessage->contains(QStringLiteral("Database unavailable")));
  // The server's own words reach the user, but the name of the exception type in front of them
  // must have been cut off.
  EXPECT_FALSE(support().state().errorMessage->contains(QStringLiteral("ApiException:")));

  // A ticket with a value of the wrong kind fails the whole load the same way.
  backend.onJson("GET", "/api/v1/support-tickets", 200,
                 QJsonObject{{"data", QJsonArray{ticket("c", "C"), QJsonObject{{"subject", 7}}}}});
  // The first ticket in this reply is valid and the second has a number as its subject. The valid
  // one must not slip in: the holder takes over a list whole or not at all, so the old two remain.
  awaitTask(support().fetchTickets());
  EXPECT_EQ(support().state().status, SupportStatus::error);
  EXPECT_EQ(support().state().tickets.size(), 2);

  backend.onJson("POST", "/api/v1/support-tickets", 201, QJsonObject{{"data", ticket("n", "New one")}});
  // The ticket added is the one in the server's reply, as its id "n" shows, not one made from the
  // arguments. It goes in front of the two kept tickets, which gives three, and the error of the
  // failed load is cleared.
  EXPECT_TRUE(awaitTask(support().submitTicket("New one", "Body", "low")));
  EXPECT_EQ(support().state().status, SupportStatus::success);
  ASSERT_EQ(support().state().tickets.size(), 3);
  EXPECT_EQ(support().state().tickets.front().id, QStringLiteral("n"));
  EXPECT_FALSE(support().state().errorMessage.has_value());
  // Only these three values are sent. The id, the status and the dates are left to the server.
  EXPECT_EQ(lastPost(), (QJsonObject{{"subject", "New one"}, {"message", "Body"}, {"priority", "low"}}));
  // The three are the first load and the two that failed.
  EXPECT_EQ(backend.count("GET", "/api/v1/support-tickets"), 3);  // no reload after the submission

  backend.on("POST", "/api/v1/support-tickets",
             [](const RecordedRequest&) { return ScriptedResponse::message(422, "Subject too long"); });
  // A refused submission answers false and reports the error through the state, with the list,
  // including "n", left as it was.
  EXPECT_FALSE(awaitTask(support().submitTicket("S", "M", "high")));
  EXPECT_EQ(support().state().status, SupportStatus::error);
  EXPECT_TRUE(support().state().errorMessage->contains(QStringLiteral("Subject too long")));
  EXPECT_EQ(support().state().tickets.size(), 3);
}

TEST_F(SupportTicketsTest, TheSignOutEmptiesTheHolder) {
  demoTickets();
  awaitTask(support().fetchTickets());
  ASSERT_EQ(support().state().tickets.size(), 10);
  // The state is checked right after the call with no wait between, so the holder has to empty
  // itself while the notice is being given. Otherwise the next user could see the tickets of the
  // last one.
  container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(support().state().tickets.isEmpty());
  EXPECT_EQ(support().state().status, SupportStatus::initial);
}

TEST_F(SupportTicketsTest, NarrowCardsExpandAndF5LoadsAgain) {
  scriptedTickets({});
  open(QSize(375, 812));
  waitLoaded(1);
  EXPECT_EQ(screen()->shownBody(), QStringLiteral("empty"));
  EXPECT_TRUE(testui::shownText(root.get(), QStringLiteral("No Support Tickets")));
  shot(QStringLiteral("empty_narrow_light"));

  // Swaps the empty reply for the demo tickets behind the same path. The screen learns of it only
  // through the next load, so the ten subjects below prove that F5 sent one.
  demoTickets();
  QTest::keyClick(screen(), Qt::Key_F5);
  waitLoaded(2);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownSubjects().size() == 10; }));
  EXPECT_EQ(screen()->shownBody(), QStringLiteral("list"));
  EXPECT_EQ(screen()->shownSubjects().front(), QStringLiteral("Receipt printer prints blank slips"));
  QWidget* first = screen()->ticketWidget(QStringLiteral("ticket-demo-12"));
  ASSERT_NE(first, nullptr);
  // Cards start closed. A click opens the card and Space on the focused card closes it again, so
  // both ways act as a toggle on the same state.
  EXPECT_FALSE(screen()->isExpanded(QStringLiteral("ticket-demo-12")));
  QTest::mouseClick(first, Qt::LeftButton);
  EXPECT_TRUE(screen()->isExpanded(QStringLiteral("ticket-demo-12")));
  shot(QStringLiteral("list_narrow_light"));
  first->setFocus();
  QTest::keyClick(first, Qt::Key_Space);
  EXPECT_FALSE(screen()->isExpanded(QStringLiteral("ticket-demo-12")));

  // The refresh button loads again as well.
  QTest::mouseClick(screen()->refreshButton(), Qt::LeftButton);
  // The third GET in total: one on opening, one for F5 and one for the button.
  waitLoaded(3);
}

TEST_F(SupportTicketsTest, NarrowDarkCardsAndTheirSheet) {
  demoTickets();
  open(QSize(375, 812), true);
  waitLoaded(1);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownSubjects().size() == 10; }));
  QTest::mouseClick(screen()->ticketWidget(QStringLiteral("ticket-demo-11")), Qt::LeftButton);
  shot(QStringLiteral("list_narrow_dark"));
  openNewTicket();
  // The narrow form has no cancel button at all, so cancelButton() is null here, while the wide
  // dialog has one. Code that uses it must check first.
  EXPECT_EQ(form()->cancelButton(), nullptr);
  EXPECT_EQ(form()->submitButton()->text(), QStringLiteral("Submit Support Request"));
  shot(QStringLiteral("form_narrow_dark"));
}

TEST_F(SupportTicketsTest, WideTheFirstTicketIsSelectedAgainAfterAReloadWithoutIt) {
  scriptedTickets({});
  open(QSize(1440, 900));
  waitLoaded(1);
  EXPECT_EQ(screen()->shownBody(), QStringLiteral("wide"));
  EXPECT_TRUE(screen()->showsDetailPlaceholder());
  // With no tickets the wide form still shows its two-part layout, and the detail side asks for a
  // selection in place of the "empty" body of the narrow form.
  EXPECT_TRUE(testui::shownText(root.get(), QStringLiteral("Select a support ticket")));
  shot(QStringLiteral("empty_wide_light"));

  scriptedTickets({ticket("a", "Printer"), ticket("b", "Scanner"), ticket("c", "Drawer")});
  QTest::keyClick(screen(), Qt::Key_F5);
  waitLoaded(2);
  // Nothing has been clicked: the screen itself selects the first ticket when a list arrives and
  // nothing is selected.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->selectedId() == QStringLiteral("a"); }));
  EXPECT_FALSE(screen()->showsDetailPlaceholder());
  QTest::mouseClick(screen()->ticketWidget(QStringLiteral("b")), Qt::LeftButton);
  EXPECT_EQ(screen()->selectedId(), QStringLiteral("b"));
  // Looked up after the click, so that it is the field of the pane that shows "b".
  auto* message = screen()->detailPane()->findChild<QPlainTextEdit*>(QStringLiteral("detailMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->toPlainText(), QStringLiteral("About Scanner"));
  EXPECT_TRUE(message->isReadOnly());
  // The default date of ticket(), 20:00 UTC on January 31, shown in Sri Lanka time.
  EXPECT_TRUE(testui::shownText(screen()->detailPane(), QStringLiteral("Feb 1, 2025")));
  shot(QStringLiteral("list_wide_light"));

  // A reload that still holds it keeps the selection; one without it selects the first.
  QTest::keyClick(screen(), Qt::Key_F5);
  waitLoaded(3);
  EXPECT_EQ(screen()->selectedId(), QStringLiteral("b"));
  // "b" is gone and the order has changed. "a" was first before but now stands second, so
  // selecting "c" shows that the choice follows the new list and not the old one.
  scriptedTickets({ticket("c", "Drawer"), ticket("a", "Printer")});
  QTest::keyClick(screen(), Qt::Key_F5);
  waitLoaded(4);
  // Waits for the two rows of the new list, because the old selection would still be read before
  // they are shown.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownSubjects().size() == 2; }));
  EXPECT_EQ(screen()->selectedId(), QStringLiteral("c"));
}

TEST_F(SupportTicketsTest, WideDarkListAndDialog) {
  demoTickets();
  open(QSize(1440, 900), true);
  waitLoaded(1);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->selectedId() == QStringLiteral("ticket-demo-12"); }));
  shot(QStringLiteral("list_wide_dark"));
  openNewTicket();
  ASSERT_NE(form()->cancelButton(), nullptr);
  shot(QStringLiteral("form_wide_dark"));
  QTest::mouseClick(form()->cancelButton(), Qt::LeftButton);
  // The dialog leaves the overlay host altogether, and cancelling sends nothing.
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  EXPECT_EQ(backend.count("POST", "/api/v1/support-tickets"), 0);
}

TEST_F(SupportTicketsTest, TheFormChecksItsFieldsAndKeepsATicketThatFailed) {
  scriptedTickets({ticket("a", "Printer")});
  open(QSize(1440, 900));
  waitLoaded(1);
  openNewTicket();
  EXPECT_EQ(form()->priority(), QStringLiteral("medium"));

  // Blanks only: both messages, nothing sent.
  type(form()->subjectField(), QStringLiteral("   "));
  QTest::mouseClick(form()->submitButton(), Qt::LeftButton);
  // Gives a POST that should not have been sent the time to reach the back end. Without the wait
  // the count of 0 could pass too early.
  QTest::qWait(50);
  EXPECT_EQ(form()->subjectError(), QStringLiteral("Please enter a ticket subject"));
  EXPECT_EQ(form()->messageError(), QStringLiteral("Please enter a ticket description"));
  EXPECT_EQ(backend.count("POST", "/api/v1/support-tickets"), 0);
  shot(QStringLiteral("form_errors_wide_light"));

  // The three blanks are still in the field, so it now holds "   Drawer stuck  ". The blanks on
  // both sides are there to show that the text is trimmed for sending but not in the field.
  type(form()->subjectField(), QStringLiteral("Drawer stuck  "));
  type(form()->messageField(), QStringLiteral("  It does not open after a sale. "));
  QTest::mouseClick(form()->priorityButton(QStringLiteral("high")), Qt::LeftButton);
  EXPECT_EQ(form()->priority(), QStringLiteral("high"));
  shot(QStringLiteral("form_wide_light"));

  // A refused ticket: the form stays with what was typed, "Submit" back on.
  auto sending = ReplyGate::make();
  backend.on("POST", "/api/v1/support-tickets", [sending](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::message(500, "Ticket service down");
    r.gate = sending;
    return r;
  });
  QTest::mouseClick(form()->submitButton(), Qt::LeftButton);
  // Waits until exactly one reply is held. From then on the form is surely in its sending state.
  ASSERT_TRUE(testui::waitForValue(
      "the ticket held", [&] { return sending->held(); }, 1));
  ASSERT_NE(form(), nullptr);
  EXPECT_FALSE(form()->submitButton()->isEnabled());  // while sending
  // The checks of the sending state must come before this, as the reply goes out now and the
  // button is enabled again soon after.
  sending->open();
  ASSERT_TRUE(testui::waitUntil([&] { return toast().startsWith(QStringLiteral("Error: ")); }));
  EXPECT_TRUE(toast().contains(QStringLiteral("Ticket service down")));
  ASSERT_NE(form(), nullptr);
  EXPECT_TRUE(form()->submitButton()->isEnabled());
  // The field keeps the typed blanks while the body below has them trimmed, so a user who tries
  // again finds the text untouched.
  EXPECT_EQ(form()->subjectText(), QStringLiteral("   Drawer stuck  "));
  EXPECT_EQ(form()->priority(), QStringLiteral("high"));
  EXPECT_EQ(
      lastPost(),
      (QJsonObject{{"subject", "Drawer stuck"}, {"message", "It does not open after a sale."}, {"priority", "high"}}));

  // Accepted: closed, told, and first in the list at once.
  backend.on("POST", "/api/v1/support-tickets", [](const RecordedRequest& request) {
    // Answers with the posted values plus those a server adds, so the subject seen in the list
    // afterwards has made the whole trip from the form and back.
    QJsonObject created = request.json().toObject();
    created.insert("_id", "new1");
    created.insert("status", "open");
    created.insert("createdAt", "2025-02-10T06:00:00Z");
    return ScriptedResponse::json(201, QJsonObject{{"data", created}});
  });
  // Clears the error toast of the refused attempt, so that the next toast belongs to this one. The
  // form still holds its text, which lets the same click send the ticket again.
  AppToast::dismiss();
  QTest::mouseClick(form()->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("Support ticket submitted successfully!"); }));
  EXPECT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  // "a" and the new ticket, with no reload in between.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownSubjects().size() == 2; }));
  EXPECT_EQ(screen()->shownSubjects().front(), QStringLiteral("Drawer stuck"));
  EXPECT_EQ(screen()->selectedId(), QStringLiteral("a"));  // the selection stays
  // The refused attempt and the accepted one. The blank one was stopped by the form.
  EXPECT_EQ(backend.count("POST", "/api/v1/support-tickets"), 2);

  // The form opens empty again, at "medium".
  openNewTicket();
  EXPECT_EQ(form()->subjectText(), QString());
  EXPECT_EQ(form()->priority(), QStringLiteral("medium"));
}

}  // namespace
