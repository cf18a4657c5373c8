// The SMS dashboard, settings and delivery log as the router shows them, against
// the demo back end's text messages (or a scripted reply where a test says so).

#include "features/sms/presentation/screens/sms_dashboard_screen.h"
#include "features/sms/presentation/screens/sms_logs_screen.h"
#include "features/sms/presentation/screens/sms_settings_screen.h"
#include "features/sms/presentation/widgets/sms_dispatch_detail_sheet.h"
#include "features/sms/presentation/widgets/sms_log_list.h"
#include "features/sms/presentation/widgets/sms_template_editor.h"
#include "features/sms/presentation/widgets/sms_usage_ring.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/toast_card.h"
#include "support/accessibility_tree.h"
#include "support/manual_clock.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

using namespace std::chrono_literals;

// Drives the SMS screens through the router and checks what they show against what they sent. The
// fixture serves the demo replies, and a test replaces single routes before it opens a screen or
// before the action that needs another answer. Replies arrive later, so a test waits for a visible
// state first and then reads widgets and recorded requests. Gates hold a reply to look at the
// state in between, and a manual clock drives the search delay. The JSON builders below feed those
// replaced routes.
QJsonObject smsScreensQuota(int allocation, int used, bool enabled = true, bool admin = true) {
  return QJsonObject{{"monthlyAllocation", allocation},
                     {"usedCount", used},
                     {"cycleStartDate", "2026-11-30T18:30:00.000Z"},
                     {"senderId", "DEMOSHOP"},
                     {"senderIdStatus", "approved"},
                     {"smsEnabled", enabled},
                     {"adminSmsEnabled", admin},
                     {"smsEventPreferences", QJsonObject{{"received", true}, {"repaired", false}}}};
}

QJsonObject smsScreensLog(int n, const QString& status = QStringLiteral("delivered")) {
  // The last two digits of the number come from n, padded with a zero: 1 gives 0771234501 and 27
  // gives 0771234527, so the length stays at ten digits.
  return QJsonObject{{"_id", QStringLiteral("log-%1").arg(n)},
                     {"recipientNumber", QStringLiteral("07712345%1").arg(n % 100, 2, 10, QChar('0'))},
                     {"messageBody",
                      "Hi Nimal, your Samsung Galaxy A54 is ready for collection. Job REP-1045, total "
                      "LKR 4,500.00. - Demo Shop"},
                     {"status", status},
                     {"repairId", QJsonObject{{"_id", "r1"}, {"repairNumber", "REP-1045"}}},
                     {"gatewayMessageId", "GW-1"},
                     {"createdAt", "2026-12-19T04:30:00.000Z"}};
}

QJsonObject smsScreensPage(int from, int count) {
  QJsonArray docs;
  for (int i = 0; i < count; ++i) docs.append(smsScreensLog(from + i));
  return QJsonObject{{"docs", docs}};
}

// Shared steps for the screen tests. The page accessors look the screen up on each call, so they
// follow a navigation. They may give null until the page is up, which is why the first wait after
// start tests the pointer before using it.
class SmsScreensTest : public testscope::ShellScreenTest {
 protected:
  SmsScreensTest() {
    serveDemo();
    installSmsRoutes(backend, demo);
  }
  // Opens a location and lays it out at the given size. It can be called again within a test to
  // load the same screen with other replies. The width decides between the wide and the narrow
  // layout: 1440 is wide and 375 is narrow.
  void start(const QString& location, int width = 1440, int height = 900, bool dark = false) {
    open(location, QSize(width, height), dark);
    root->resize(width, height);
    settle();
  }
  // The quota is captured by value because the handler runs long after this call has returned.
  void serveQuota(const QJsonObject& quota) {
    backend.on("GET", "/api/v1/sms/quota", [quota](const RecordedRequest&) { return ScriptedResponse::data(quota); });
  }
  // Waits for the exact text of the current toast. A message with a part that varies has to be
  // matched by its start, as the refused preference is.
  bool toastSays(const QString& text) {
    return testui::waitUntil([&] { return AppToast::current() && AppToast::current()->message() == text; });
  }
  // The assertion leaves only this helper, not the test that called it, so a null widget is
  // reported and the caller goes on.
  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
  }
  SmsDashboardScreen* dashboard() const { return page<SmsDashboardScreen>(); }
  SmsSettingsScreen* settings() const { return page<SmsSettingsScreen>(); }
  SmsLogsScreen* logs() const { return page<SmsLogsScreen>(); }
  // Gives empty text when there is no banner, which lets the table below use "" for "none shown".
  // The dashboard itself must already be up.
  QString bannerTitle() const {
    QWidget* banner = dashboard()->banner();
    return banner ? banner->findChild<QLabel*>(QStringLiteral("smsBannerTitle"))->text() : QString();
  }
  QString bannerText() const {
    QWidget* banner = dashboard()->banner();
    return banner ? banner->findChild<QLabel*>(QStringLiteral("smsBannerText"))->text() : QString();
  }
};

TEST_F(SmsScreensTest, TheDashboardChoosesOneBannerAndColoursTheRing) {
  start(QStringLiteral("/sms"));
  ASSERT_TRUE(testui::waitUntil([&] { return dashboard() && dashboard()->shownBody() == QLatin1String("content"); }));
  EXPECT_TRUE(dashboard()->isWide());
  // The demo quota has 15 messages left, which is where the warning begins.
  EXPECT_EQ(bannerTitle(), "Low SMS Quota Alert");
  EXPECT_EQ(bannerText(), "Only 15 messages remaining. Please contact admin to top-up.");
  // The demo's cycle began at midnight of the month's first day in Sri Lanka.
  const QDate firstDay = QDateTime::currentDateTimeUtc().addSecs(19800).date();
  // Only the month of that date is used; the day is written out as 01. The 19800 seconds are five
  // and a half hours, so at 20:00 UTC on 31 January the label must already read "Feb 01".
  EXPECT_EQ(dashboard()->cycleLabel()->text(), QLocale(QLocale::English).toString(firstDay, "MMM") + " 01");
  shot(QStringLiteral("sms_dashboard_wide"));

  // The screen was opened in the light theme, so the ring is compared with the light tokens.
  const QColor red = Tokens::light().danger;
  const QColor green = Tokens::light().success;
  struct Case {
    const char* name;
    QJsonObject quota;
    const char* banner;
    double progress;
    QColor ring;
    const char* remaining;
    bool remainingRed;
  };
  // The warning starts at 85 percent: 85 of 100 is red with a banner, 84 is green without one.
  // Past the allocation the ring stops at 1.0 while the remainder goes on to 100 - 120 = -20. With
  // no allocation the ring is full, so there is no division by zero. When several states apply,
  // the operator's block comes before the pause, and the pause before an exhausted quota. The ring
  // keeps the colour of the usage whatever the banner says.
  const QList<Case> cases{
      {"85 of 100", smsScreensQuota(100, 85), "Low SMS Quota Alert", 0.85, red, "15", true},
      {"84 of 100", smsScreensQuota(100, 84), "", 0.84, green, "16", false},
      {"120 of 100", smsScreensQuota(100, 120), "Quota Exhausted", 1.0, red, "-20", true},
      {"no allocation", smsScreensQuota(0, 0), "Quota Exhausted", 1.0, red, "0", true},
      {"paused and exhausted", smsScreensQuota(100, 120, false), "Automated SMS Paused", 1.0, red, "-20", true},
      {"operator off", smsScreensQuota(100, 10, false, false), "SMS Disabled by Admin", 0.1, green, "90", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serveQuota(c.quota);
    // The count is taken before the refresh, so the wait cannot end on a request made for an
    // earlier case.
    const int before = backend.count("GET", "/api/v1/sms/quota");
    dashboard()->refresh();
    ASSERT_TRUE(testui::waitUntil([&] {
      return backend.count("GET", "/api/v1/sms/quota") > before &&
             dashboard()->remainingLabel()->text() == QLatin1String(c.remaining) &&
             std::abs(dashboard()->ring()->progress() - c.progress) < 1e-9;
    }));
    EXPECT_EQ(bannerTitle(), c.banner);
    EXPECT_EQ(dashboard()->ring()->arcColor(), c.ring);
    const QColor shown = dashboard()->remainingLabel()->palette().color(QPalette::WindowText);
    // Compares red with blue instead of naming one colour, so the check is whether the figure
    // looks red, not which shade it has.
    EXPECT_EQ(shown.red() > shown.blue(), c.remainingRed) << shown.name().toStdString();
  }
  // Relies on "operator off" being the last case, since its banner is the one still shown.
  EXPECT_EQ(bannerText(), "SMS feature is disabled by platform administrators. Please contact admin.");
  // 18:30 UTC on 30 November is the 1st of December in Sri Lanka.
  EXPECT_EQ(dashboard()->cycleLabel()->text(), "Dec 01");
}

TEST_F(SmsScreensTest, TheDashboardKeepsItsFiguresWhileReloadingAndShowsAFailure) {
  start(QStringLiteral("/sms"), 375, 812, true);
  ASSERT_TRUE(testui::waitUntil([&] { return dashboard() && dashboard()->shownBody() == QLatin1String("content"); }));
  EXPECT_FALSE(dashboard()->isWide());
  shot(QStringLiteral("sms_dashboard_narrow_dark"));

  // With the reply held, the screen can be examined in the middle of a reload, a state that would
  // otherwise pass too quickly to catch.
  auto gate = ReplyGate::make();
  backend.on("GET", "/api/v1/sms/quota", [gate](const RecordedRequest&) {
    ScriptedResponse held = ScriptedResponse::data(smsScreensQuota(200, 20));
    held.gate = gate;
    return held;
  });
  QWidget* refresh = dashboard()->findChild<QPushButton*>(QStringLiteral("smsDashboardRefresh"));
  refresh->setFocus();
  // F5 on the focused button must reload as well. The request held at the gate is the proof, as
  // nothing has been clicked.
  QTest::keyClick(refresh, Qt::Key_F5);
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  // A reload does not blank the screen: the old figure of 15 stays until the new reply gives 200 -
  // 20 = 180.
  EXPECT_EQ(dashboard()->shownBody(), "content");
  EXPECT_EQ(dashboard()->remainingLabel()->text(), "15");
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return dashboard()->remainingLabel()->text() == QLatin1String("180"); }));

  backend.on("GET", "/api/v1/sms/quota", [](const RecordedRequest&) {
    return ScriptedResponse::message(500, QStringLiteral("Quota service down"));
  });
  click(refresh);
  // A failure does take the figures away, even though there were good ones before it.
  ASSERT_TRUE(testui::waitUntil([&] { return dashboard()->shownBody() == QLatin1String("error"); }));
  EXPECT_TRUE(dashboard()->body()->errorLabel()->text().startsWith("Failed to load SMS quota: "));
  EXPECT_TRUE(dashboard()->body()->errorLabel()->text().contains("Quota service down"));
  shot(QStringLiteral("sms_dashboard_error_dark"));
  // The good reply must be in place before the click, because retry asks again at once.
  serveQuota(smsScreensQuota(100, 85));
  click(dashboard()->body()->retryButton());
  ASSERT_TRUE(testui::waitUntil([&] { return dashboard()->shownBody() == QLatin1String("content"); }));
}

TEST_F(SmsScreensTest, NothingCanBeChangedBeforeTheSettingsHaveLoaded) {
  // Only the templates fail here while the quota still comes from the demo, so one failed part is
  // enough to fail the whole load.
  std::atomic<bool> failing{true};
  backend.on("GET", "/api/v1/sms/templates", [&failing](const RecordedRequest&) {
    if (failing) return ScriptedResponse::message(503, QStringLiteral("Templates unavailable"));
    return ScriptedResponse::data(QJsonObject{{"received", "Hi {client_name}"}});
  });
  start(QStringLiteral("/sms/settings"));
  ASSERT_TRUE(toastSays(QStringLiteral("Failed to load SMS configurations.")));
  ASSERT_EQ(settings()->loadState(), "failed");
  EXPECT_TRUE(settings()->loadErrorPanel()->isVisible());
  // The switch shows on, but it is disabled: before a load its position is a default and not what
  // the back end holds.
  EXPECT_TRUE(settings()->masterSwitch()->isChecked());
  EXPECT_FALSE(settings()->masterSwitch()->isEnabled());
  EXPECT_FALSE(settings()->eventSwitch("received")->isEnabled());
  // A change asked for directly sends nothing.
  settings()->toggleSms(false);
  settings()->toggleEvent(QStringLiteral("received"), true);
  EXPECT_EQ(backend.count("PATCH", "/api/v1/sms/toggle"), 0);
  EXPECT_EQ(backend.count("PATCH", "/api/v1/sms/event-preferences"), 0);
  // The refused change must leave no trace in the screen's own state either.
  EXPECT_FALSE(settings()->eventOn("received"));
  shot(QStringLiteral("sms_settings_load_failed"));

  failing = false;
  // One retry loads everything: the switches become usable and the template text appears in its
  // editor.
  click(settings()->retryButton());
  ASSERT_TRUE(testui::waitUntil([&] { return settings()->loadState() == QLatin1String("loaded"); }));
  EXPECT_FALSE(settings()->loadErrorPanel()->isVisible());
  EXPECT_TRUE(settings()->eventSwitch("received")->isEnabled());
  EXPECT_TRUE(settings()->eventOn("received"));
  EXPECT_EQ(settings()->editor("received")->text(), "Hi {client_name}");
}

TEST_F(SmsScreensTest, TheSwitchesFollowTheOperatorTheMasterAndTheBackEnd) {
  // The shop's own setting is on and the operator's is off. The operator wins, and the master
  // switch is hidden, not just disabled, with a notice in its place.
  serveQuota(smsScreensQuota(100, 10, true, false));
  start(QStringLiteral("/sms/settings"), 375, 812);
  ASSERT_TRUE(testui::waitUntil([&] { return settings() && settings()->loadState() == QLatin1String("loaded"); }));
  EXPECT_FALSE(settings()->isWide());
  EXPECT_FALSE(settings()->masterSwitch()->isVisible());
  EXPECT_TRUE(settings()->operatorNotice()->isVisible());
  EXPECT_TRUE(settings()->eventsDimmed());
  EXPECT_FALSE(settings()->eventSwitch("repaired")->isEnabled());
  shot(QStringLiteral("sms_settings_operator_off_narrow"));

  // The master switch off: dimmed, and a direct change is refused.
  serveQuota(smsScreensQuota(100, 10, false, true));
  // Opens the screen afresh, since the quota set just above is read when the settings load.
  start(QStringLiteral("/sms/settings"));
  ASSERT_TRUE(testui::waitUntil([&] { return settings() && settings()->loadState() == QLatin1String("loaded"); }));
  EXPECT_TRUE(settings()->masterSwitch()->isVisible());
  EXPECT_FALSE(settings()->masterSwitch()->isChecked());
  EXPECT_TRUE(settings()->eventsDimmed());
  // The event switches are dimmed at this point, so the call goes straight to the method. It
  // answers with a toast and sends nothing.
  settings()->toggleEvent(QStringLiteral("repaired"), true);
  EXPECT_TRUE(toastSays(QStringLiteral("Enable the master SMS switch first before configuring individual events.")));
  EXPECT_EQ(backend.count("PATCH", "/api/v1/sms/event-preferences"), 0);

  // The master switch moves once the back end agrees.
  auto gate = ReplyGate::make();
  backend.on("PATCH", "/api/v1/sms/toggle", [gate](const RecordedRequest&) {
    ScriptedResponse held = ScriptedResponse::data(QJsonObject{});
    held.gate = gate;
    return held;
  });
  click(settings()->masterSwitch());
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  // The click alone does not move the switch, and it is disabled meanwhile so a second click
  // cannot send another change.
  EXPECT_FALSE(settings()->masterSwitch()->isChecked());
  EXPECT_FALSE(settings()->masterSwitch()->isEnabled());
  gate->open();
  // The toast is the signal that the reply has been handled, so the checks after it need no wait
  // of their own.
  ASSERT_TRUE(toastSays(QStringLiteral("SMS alerts enabled!")));
  EXPECT_TRUE(settings()->masterSwitch()->isChecked());
  EXPECT_FALSE(settings()->eventsDimmed());
  EXPECT_EQ(backend.requestsTo("PATCH", "/api/v1/sms/toggle").back().body, R"({"enabled":true})");

  // A refused stage switch flips on, then back.
  auto refusal = ReplyGate::make();
  backend.on("PATCH", "/api/v1/sms/event-preferences", [refusal](const RecordedRequest&) {
    ScriptedResponse held = ScriptedResponse::message(500, QStringLiteral("Preferences locked"));
    held.gate = refusal;
    return held;
  });
  click(settings()->eventSwitch("repaired"));
  ASSERT_TRUE(testui::waitUntil([&] { return refusal->held() == 1; }));
  // Unlike the master switch, a stage switch moves at once and is put back if the back end
  // refuses. The other stages are locked until then, so only one change is under way.
  EXPECT_TRUE(settings()->eventSwitch("repaired")->isChecked());
  EXPECT_TRUE(settings()->eventsSaving());
  EXPECT_FALSE(settings()->eventSwitch("received")->isEnabled());
  refusal->open();
  ASSERT_TRUE(testui::waitUntil([&] {
    // Only the start of the message is fixed, as the back end's reason follows it.
    return AppToast::current() && AppToast::current()->message().startsWith("Failed to update event preference: ");
  }));
  EXPECT_TRUE(AppToast::current()->message().contains("Preferences locked"));
  EXPECT_FALSE(settings()->eventSwitch("repaired")->isChecked());
  EXPECT_FALSE(settings()->eventsSaving());
  // The request asked for on, so the switch standing at off again is the rollback and not a click
  // that was missed.
  EXPECT_EQ(backend.requestsTo("PATCH", "/api/v1/sms/event-preferences").back().body, R"({"repaired":true})");
}

TEST_F(SmsScreensTest, TheTemplateEditorInsertsCountsAndSaves) {
  start(QStringLiteral("/sms/settings"));
  ASSERT_TRUE(testui::waitUntil([&] { return settings() && settings()->loadState() == QLatin1String("loaded"); }));
  EXPECT_TRUE(settings()->isWide());
  // An editor is unfolded only for a stage that is switched on; in the demo "diagnosing" is off.
  ASSERT_TRUE(settings()->editorOpen("received"));
  ASSERT_TRUE(settings()->editorOpen("repaired"));
  EXPECT_FALSE(settings()->editorOpen("diagnosing"));
  SmsTemplateEditor* editor = settings()->editor("repaired");
  // The page grows with the unfolded editors: nothing is squeezed.
  ASSERT_TRUE(testui::waitUntil([&] {
    // Compares the height with what the layout asks for at the present width, because wrapped rows
    // need more height on a narrow page.
    return editor->isVisible() && editor->height() >= editor->minimumSizeHint().height() &&
           editor->height() >= editor->heightForWidth(editor->width());
  }));
  EXPECT_EQ(editor->chips().size(), 5);
  const QString loaded = editor->text();
  ASSERT_FALSE(loaded.isEmpty());
  EXPECT_EQ(editor->modeLabel()->text(), "Mode: GSM-7 (English)");

  // No cursor placed since loading: at the end.
  click(editor->chips().at(4));
  EXPECT_EQ(editor->text(), loaded + "{grand_total}");
  EXPECT_FALSE(editor->editor()->textCursor().hasSelection());
  // At the cursor, which ends up after it.
  editor->field()->setText(QStringLiteral("Hi , done"));
  QPlainTextEdit* edit = editor->editor();
  edit->setFocus();
  // A real click places the cursor first, because an editor without a placed cursor inserts at the
  // end. The position is then set exactly: 3 is just after "Hi " and before the comma.
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
  QTextCursor cursor = edit->textCursor();
  cursor.setPosition(3);
  edit->setTextCursor(cursor);
  click(editor->chips().at(0));
  EXPECT_EQ(editor->text(), "Hi {client_name}, done");
  // {client_name} with its braces is 13 characters, so the cursor moves from 3 to 16.
  EXPECT_EQ(edit->textCursor().position(), 3 + 13);
  // Over a selection.
  cursor = edit->textCursor();
  // Selects "done": after the insertion the comma is at 16, the space at 17 and the word runs from
  // 18 to 22.
  cursor.setPosition(18);
  cursor.setPosition(22, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
  click(editor->chips().at(3));
  EXPECT_EQ(editor->text(), "Hi {client_name}, {business_name}");
  // {business_name} is 15 characters and replaces the four selected ones, so the cursor ends at 18
  // + 15 = 33.
  EXPECT_EQ(edit->textCursor().position(), 18 + 15);
  EXPECT_FALSE(edit->textCursor().hasSelection());

  // The counter follows the text as typed.
  editor->field()->setText(QString(161, 'a'));
  // One character over the limit of a single message already makes two.
  EXPECT_EQ(editor->counterLabel()->text(), "161 / 160 (2 Messages)");
  editor->field()->setText(QString::fromUtf8("ආයුබෝවන්"));
  EXPECT_EQ(editor->modeLabel()->text(), "Mode: Unicode (Sinhala/Emoji)");
  // The vowel signs and the final mark are code units of their own, so this word counts as 8, more
  // than the letters a reader sees.
  EXPECT_EQ(editor->counterLabel()->text(), "8 / 70 (1 Message)");

  // Blanks are refused before anything is sent.
  editor->field()->setText(QStringLiteral("   \n "));
  click(editor->saveButton());
  EXPECT_TRUE(toastSays(QStringLiteral("Template body cannot be empty.")));
  EXPECT_EQ(backend.count("PUT", "/api/v1/sms/templates/repaired"), 0);

  editor->field()->setText(QStringLiteral("  Ready: {grand_total}  "));
  click(editor->saveButton());
  ASSERT_TRUE(toastSays(QStringLiteral("Template saved successfully!")));
  EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/sms/templates/repaired").back().body,
            R"({"body":"Ready: {grand_total}"})");
  // The spaces are trimmed from what is sent but stay in the editor, so saving does not change the
  // text under the user's cursor.
  EXPECT_EQ(editor->text(), "  Ready: {grand_total}  ");
  shot(QStringLiteral("sms_settings_wide"));

  // The stage off folds its editor away and keeps its text.
  click(settings()->eventSwitch("repaired"));
  ASSERT_TRUE(testui::waitUntil([&] { return !settings()->eventsSaving(); }));
  EXPECT_FALSE(settings()->editorOpen("repaired"));
  // Folding only hides the editor. Its text is still there if the stage is switched on again.
  EXPECT_EQ(editor->text(), "  Ready: {grand_total}  ");
  EXPECT_EQ(backend.requestsTo("PATCH", "/api/v1/sms/event-preferences").back().body, R"({"repaired":false})");
}

TEST_F(SmsScreensTest, TheLogPagesShowsItsStatesAndOpensADispatch) {
  // Page 1 is full, so another page is expected. The next has 7 entries and ends the list, and any
  // search finds nothing.
  backend.on("GET", "/api/v1/sms/logs", [](const RecordedRequest& r) {
    if (!r.param("search").isEmpty()) return ScriptedResponse::data(QJsonObject{{"docs", QJsonArray{}}});
    if (r.param("page") == "1") return ScriptedResponse::data(smsScreensPage(1, 20));
    return ScriptedResponse::data(smsScreensPage(21, 7));
  });
  auto manual = std::make_shared<ManualClock>();
  // The clock has to be replaced before the screen is opened, so that the search delay runs on the
  // manual one.
  clock = manual;
  start(QStringLiteral("/sms/logs"));
  ASSERT_TRUE(testui::waitUntil([&] { return logs() && logs()->listModel()->logCount() == 20; }));
  // One row more than there are entries: the last row is the tail, which stands for the page still
  // to come.
  EXPECT_EQ(logs()->listModel()->rowCount(), 21);
  EXPECT_EQ(logs()->listModel()->tail(), SmsLogListModel::Tail::loading);
  shot(QStringLiteral("sms_logs_wide"));
  QScrollBar* bar = logs()->listView()->verticalScrollBar();
  // Until the list is laid out the maximum is 0, and setting a position would do nothing.
  ASSERT_TRUE(testui::waitUntil([&] { return bar->maximum() > 0; }));
  // Stops 150 short of the end: the next page is fetched as the end comes near, not only once it
  // is reached.
  bar->setValue(bar->maximum() - 150);
  ASSERT_TRUE(testui::waitUntil([&] { return logs()->listModel()->logCount() == 27; }));
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/sms/logs").back().query, "page=2&limit=20");
  // 20 + 7 = 27 entries and no more to come, so the tail row is gone and rows and entries are
  // equal again.
  EXPECT_EQ(logs()->listModel()->tail(), SmsLogListModel::Tail::none);
  EXPECT_EQ(logs()->listModel()->rowCount(), 27);

  // A search goes out 400 ms after the last key.
  QLineEdit* field = logs()->searchBar()->lineEdit();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("0779"));
  // One millisecond before the delay ends the last request is still the one without a search; the
  // next millisecond makes 400 and sends it.
  manual->advance(399ms);
  EXPECT_TRUE(backend.requestsTo("GET", "/api/v1/sms/logs").back().param("search").isEmpty());
  manual->advance(1ms);
  ASSERT_TRUE(testui::waitUntil([&] { return logs()->shownBody() == QLatin1String("empty"); }));
  // The search starts again at page 1, although the list had already reached the end of page 2.
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/sms/logs").back().query, "page=1&limit=20&search=0779");
  EXPECT_NE(shownText(QStringLiteral("No dispatches found.")), nullptr);
  shot(QStringLiteral("sms_logs_empty"));
}

TEST_F(SmsScreensTest, AFailedPageSaysSoWithRetry) {
  // Names the page that fails, so the test moves the failure from page 1 to page 2 and then, with
  // 0, to none.
  std::atomic<int> failingPage{1};
  backend.on("GET", "/api/v1/sms/logs", [&failingPage](const RecordedRequest& r) {
    if (r.param("page").toInt() == failingPage) return ScriptedResponse::message(502, QStringLiteral("Gateway away"));
    // The first id is the page number times 100, so entries from different pages do not share an
    // id.
    return ScriptedResponse::data(smsScreensPage(r.param("page").toInt() * 100, 20));
  });
  start(QStringLiteral("/sms/logs"), 375, 812);
  // With nothing loaded yet, a failure fills the whole body with an error.
  ASSERT_TRUE(testui::waitUntil([&] { return logs() && logs()->shownBody() == QLatin1String("error"); }));
  EXPECT_TRUE(logs()->body()->errorLabel()->text().contains("Gateway away"));
  shot(QStringLiteral("sms_logs_error_narrow"));
  failingPage = 2;
  click(logs()->body()->retryButton());
  ASSERT_TRUE(testui::waitUntil([&] { return logs()->listModel()->logCount() == 20; }));
  QScrollBar* bar = logs()->listView()->verticalScrollBar();
  ASSERT_TRUE(testui::waitUntil([&] { return bar->maximum() > 0; }));
  bar->setValue(bar->maximum());
  // With entries on show, a failure only turns the tail row into a retry row and the 20 entries
  // stay.
  ASSERT_TRUE(testui::waitUntil([&] { return logs()->listModel()->tail() == SmsLogListModel::Tail::retry; }));
  EXPECT_EQ(logs()->listModel()->logCount(), 20);
  failingPage = 0;
  QListView* view = logs()->listView();
  // Entries take rows 0 to 19, so row 20 is the tail.
  const QModelIndex retryRow = logs()->listModel()->index(20);
  // The row must be in view before its rectangle is used, otherwise the click would land outside
  // the viewport.
  view->scrollTo(retryRow);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(retryRow).center());
  ASSERT_TRUE(testui::waitUntil([&] { return logs()->listModel()->logCount() == 40; }));
  // The second page was full as well, so the tail waits for a third.
  EXPECT_EQ(logs()->listModel()->tail(), SmsLogListModel::Tail::loading);
}

TEST_F(SmsScreensTest, ADispatchShowsWhatTheMessageHas) {
  // The first entry lacks a gateway reference, has a reason for its failure and names its repair
  // by a bare id. The second is the opposite on all three, so the two cover both forms of each
  // row.
  backend.on("GET", "/api/v1/sms/logs", [](const RecordedRequest&) {
    QJsonObject failed = smsScreensLog(1, QStringLiteral("failed"));
    failed.remove("gatewayMessageId");
    failed.insert("failureReason", "Number is on the do-not-disturb register");
    failed.insert("repairId", "64e000000000000000001044");
    return ScriptedResponse::data(QJsonObject{{"docs", QJsonArray{failed, smsScreensLog(2)}}});
  });
  start(QStringLiteral("/sms/logs"), 1440, 900, true);
  ASSERT_TRUE(testui::waitUntil([&] { return logs() && logs()->listModel()->logCount() == 2; }));
  const SmsLogModel& failed = logs()->listModel()->logAt(0);
  // Without a repair number the line falls back to the id, under a different label so that the two
  // are not confused.
  EXPECT_EQ(SmsLogTexts::repairLine(failed), "ID: 64e000000000000000001044");
  EXPECT_EQ(SmsLogTexts::repairLine(logs()->listModel()->logAt(1)), "Repair: REP-1045");
  // The record keeps "failed" as text and reads as the value other, so it is other that takes the
  // danger look here.
  EXPECT_EQ(StatusLooks::of(failed.status.value()).role, StatusRole::danger);
  EXPECT_EQ(StatusLooks::of(logs()->listModel()->logAt(1).status.value()).role, StatusRole::success);
  // The instant shows in Sri Lanka time.
  EXPECT_EQ(SmsLogTexts::time(failed, "yyyy-MM-dd HH:mm"), "2026-12-19 10:00");
  shot(QStringLiteral("sms_logs_dark"));

  QListView* view = logs()->listView();
  view->setFocus();
  // Opens the entry by keyboard: Return acts on the current row, so the row has to be set first.
  view->setCurrentIndex(logs()->listModel()->index(0));
  QTest::keyClick(view, Qt::Key_Return);
  SmsDispatchDetailSheet* sheet = nullptr;
  // The condition also stores the sheet it finds, so the pointer is ready for the checks that
  // follow.
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<SmsDispatchDetailSheet>()) != nullptr; }));
  EXPECT_EQ(sheet->valueOf("Recipient")->text(), failed.recipientNumber);
  EXPECT_EQ(sheet->valueOf("Status")->text(), "FAILED");
  // A row the message has no value for is left out, not shown empty, and valueOf then gives null.
  EXPECT_EQ(sheet->valueOf("Reference ID"), nullptr);
  ASSERT_NE(sheet->valueOf("Failure Reason"), nullptr);
  const QColor reason = sheet->valueOf("Failure Reason")->palette().color(QPalette::WindowText);
  EXPECT_GT(reason.red(), reason.blue());
  EXPECT_EQ(sheet->valueOf("Timestamp")->text(), "2026-12-19 10:00:00");
  EXPECT_EQ(sheet->bodyLabel()->text(), failed.messageBody);
  // A named dialog to assistive technology, its close button first in focus.
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
  EXPECT_NE(testui::findNode(tree, QAccessible::Dialog, QStringLiteral("Dispatch Detail")), nullptr);
  EXPECT_TRUE(sheet->closeButton()->hasFocus());
  shot(QStringLiteral("sms_dispatch_detail_dark"));
  QTest::keyClick(sheet->closeButton(), Qt::Key_Escape);
  // The first sheet must be gone before the next one opens, or the lookup below could find the old
  // one.
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));

  // The second message has a reference.
  view->setCurrentIndex(logs()->listModel()->index(1));
  QTest::keyClick(view, Qt::Key_Return);
  // The pointer is fetched anew, as the earlier sheet has been closed.
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<SmsDispatchDetailSheet>()) != nullptr; }));
  ASSERT_NE(sheet->valueOf("Reference ID"), nullptr);
  EXPECT_EQ(sheet->valueOf("Reference ID")->text(), "GW-1");
  EXPECT_EQ(sheet->valueOf("Failure Reason"), nullptr);
  // Closes by the button this time, where the first sheet was closed with Escape; both must leave
  // no overlay behind.
  QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
}

}  // namespace
