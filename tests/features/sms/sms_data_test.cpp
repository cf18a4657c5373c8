// The text-message records read strictly from the back end's shapes, the
// repository's six calls against the test back end, the delivery log's paging
// and the segment counter.

#include "features/sms/data/models/sms_log_model.h"
#include "features/sms/data/models/sms_quota_model.h"
#include "features/sms/domain/sms_repository.h"
#include "features/sms/domain/sms_segments.h"
#include "features/sms/presentation/providers/sms_provider.h"

#include "core/providers/detached_task.h"
#include "core/utils/json_reader.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// Checks the SMS data layer at three levels: parsers and the segment counter called directly, the
// repository against scripted replies, and the log notifier that pages through it. The JSON
// builders put n into the id, so a test can tell which page reached the list. A test registers a
// route before the call that needs it, and registering the same route again replaces the reply for
// later calls. Sent requests are read back from the same test back end. Two paging tests hold
// replies behind a gate, so that a second call can be made while the first is still running.
QJsonObject smsDataLog(int n, const QJsonValue& repair = QJsonValue::Undefined) {
  QJsonObject log{{"_id", QStringLiteral("log-%1").arg(n)},
                  {"recipientNumber", "0771234567"},
                  {"messageBody", "Your repair is ready"},
                  {"status", "sent"},
                  {"createdAt", "2025-01-31T04:30:00.000Z"}};
  // Undefined leaves the key out altogether, which is how the "absent" case differs from a repair
  // of the wrong type.
  if (!repair.isUndefined()) log.insert("repairId", repair);
  return log;
}

// The total stays at 45 whatever count is asked for. The paging test still expects the end after
// 39 entries, so a short page ends the list, not this total.
QJsonObject smsDataPage(int from, int count) {
  QJsonArray docs;
  for (int i = 0; i < count; ++i) docs.append(smsDataLog(from + i));
  return QJsonObject{{"docs", docs}, {"totalDocs", 45}};
}

// Covers two rules that must stay apart: a missing key takes its default, while a key that is
// present with the wrong type throws.
TEST(SmsRecordsTest, TheQuotaIsReadStrictlyWithItsDefaults) {
  const SmsQuotaModel empty = SmsQuotaModel::fromJson({});
  EXPECT_EQ(empty.monthlyAllocation, 100);
  EXPECT_EQ(empty.usedCount, 0);
  EXPECT_TRUE(empty.smsEnabled);
  EXPECT_TRUE(empty.adminSmsEnabled);
  // Even with no date in the reply the cycle start is a valid date, so callers can format it
  // without a check.
  EXPECT_TRUE(empty.cycleStartDate.isValid());

  const SmsQuotaModel q = SmsQuotaModel::fromJson(
      QJsonObject{{"businessId", "b1"},
                  {"usedCount", 85},
                  {"cycleStartDate", "2025-01-31T20:00:00Z"},
                  {"smsEventPreferences", QJsonObject{{"received", true}, {"repaired", QJsonValue::Null}}}});
  EXPECT_EQ(q.monthlyAllocation, 100);
  EXPECT_EQ(q.usedCount, 85);
  EXPECT_EQ(q.cycleStartDate, QDateTime(QDate(2025, 1, 31), QTime(20, 0), Qt::UTC));
  // A Null preference keeps its key and reads as false. Only Null is lenient here: the number 1 is
  // among the values refused below.
  EXPECT_EQ(q.smsEventPreferences, (QMap<QString, bool>{{"received", true}, {"repaired", false}}));

  // A time without a zone is kept as the wall clock it names.
  const SmsQuotaModel local = SmsQuotaModel::fromJson(QJsonObject{{"cycleStartDate", "2025-02-01T09:15:00"}});
  // Reading 09:15 as UTC would move the hour on a machine in another zone, so both the time spec
  // and the clock time are checked.
  EXPECT_EQ(local.cycleStartDate.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(local.cycleStartDate.time(), QTime(9, 15));

  // Each object holds a single wrong value, so one failure points at one field: a fraction for a
  // count, digits or "true" as text, a numeric id, a day-first date, a number for a flag and a
  // list where a map belongs. The message prints the JSON that failed to throw.
  for (const QJsonObject& bad :
       {QJsonObject{{"monthlyAllocation", 12.5}}, QJsonObject{{"usedCount", "85"}}, QJsonObject{{"smsEnabled", "true"}},
        QJsonObject{{"businessId", 7}}, QJsonObject{{"cycleStartDate", "31/01/2025"}},
        QJsonObject{{"smsEventPreferences", QJsonObject{{"received", 1}}}},
        QJsonObject{{"smsEventPreferences", QJsonArray{}}}}) {
    EXPECT_THROW((void)SmsQuotaModel::fromJson(bad), JsonReadError) << QJsonDocument(bad).toJson().toStdString();
  }
}

// The back end may send the repair as an object or as a bare id. The object fills both fields,
// while text fills only the id and leaves the number empty.
TEST(SmsRecordsTest, ALogEntryTakesItsRepairFromEitherShape) {
  struct Case {
    const char* name;
    QJsonValue repair;
    const char* id;
    const char* number;
  };
  // A repair that is neither object nor text, such as 12, gives two empty fields and does not
  // throw. That is looser than the recipient number at the end of this test, where a number is an
  // error.
  const QList<Case> cases{
      {"populated", QJsonObject{{"_id", "r1"}, {"repairNumber", "REP-0007"}}, "r1", "REP-0007"},
      {"populated without a number", QJsonObject{{"_id", "r1"}}, "r1", ""},
      {"an id", QJsonValue("r2"), "r2", ""},
      {"a number", QJsonValue(12), "", ""},
      {"absent", QJsonValue::Undefined, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SmsLogModel log = SmsLogModel::fromJson(smsDataLog(1, c.repair));
    EXPECT_EQ(log.repairId, c.id);
    EXPECT_EQ(log.repairNumber, c.number);
  }
  const SmsLogModel bare = SmsLogModel::fromJson(QJsonObject{{"_id", "x"}});
  // A record without a status counts as queued, both as text and as a value.
  EXPECT_EQ(bare.status, "queued");
  EXPECT_EQ(bare.status.value(), SmsDeliveryStatus::queued);
  EXPECT_FALSE(bare.gatewayMessageId.has_value());
  EXPECT_FALSE(bare.failureReason.has_value());
  const SmsLogModel failed =
      SmsLogModel::fromJson(QJsonObject{{"status", "failed"}, {"failureReason", "DND"}, {"gatewayMessageId", "g1"}});
  // The value falls back to other, but the text received is kept beside it. Code that needs to
  // tell a failed message from another unlisted status must therefore use wire().
  EXPECT_EQ(failed.status.value(), SmsDeliveryStatus::other);
  EXPECT_EQ(failed.status.wire(), "failed");
  EXPECT_EQ(failed.failureReason, "DND");
  // A number is refused and not turned into text, since the leading zero of 0771234567 would
  // already be lost.
  EXPECT_THROW((void)SmsLogModel::fromJson(QJsonObject{{"recipientNumber", 771234567}}), JsonReadError);
}

TEST(SmsSegmentsTest, CountsMessagesByTheCharacterSet) {
  const QString gsm = SmsSegments::gsmCharacters();
  // The basic table has 127 characters besides the escape code, and the extension table adds nine
  // printable ones: 127 + 9 = 136. The set of the same size shows that none is listed twice.
  EXPECT_EQ(gsm.size(), 136);
  EXPECT_EQ(QSet<QChar>(gsm.begin(), gsm.end()).size(), 136);
  EXPECT_FALSE(SmsSegments::isUnicodeText(gsm));
  // Escape only switches to the extension table and form feed is a control code, so neither
  // belongs among the characters of a text.
  EXPECT_FALSE(gsm.contains(QChar(0x1B)));
  EXPECT_FALSE(gsm.contains(QChar(0x0C)));

  const QString sinhala = QString::fromUtf8("ක");
  const QString emoji = QString::fromUtf8("\U0001F600");
  struct Case {
    QString text;
    const char* shown;
    bool unicode;
  };
  // A single GSM message holds 160 characters, but joined parts hold 153: 306 = 2 x 153 still
  // makes two and 307 makes three. In Unicode the limits are 70 and 67, so 134 makes two and 135
  // three. The figure after the slash stays at the single-message limit. An emoji takes two UTF-16
  // units, so 2 + 68 = 70 fits in one. The backtick is outside the GSM set and turns the whole
  // text to Unicode.
  const QList<Case> cases{
      {QString(), "0 / 160 (0 Messages)", false},
      {QString(160, 'a'), "160 / 160 (1 Message)", false},
      {QString(161, 'a'), "161 / 160 (2 Messages)", false},
      {QString(306, 'a'), "306 / 160 (2 Messages)", false},
      {QString(307, 'a'), "307 / 160 (3 Messages)", false},
      {QString::fromUtf8("€[^") + QString(157, 'a'), "160 / 160 (1 Message)", false},
      {sinhala + QString(69, 'a'), "70 / 70 (1 Message)", true},
      {sinhala + QString(70, 'a'), "71 / 70 (2 Messages)", true},
      {sinhala + QString(133, 'a'), "134 / 70 (2 Messages)", true},
      {sinhala + QString(134, 'a'), "135 / 70 (3 Messages)", true},
      {emoji + QString(68, 'a'), "70 / 70 (1 Message)", true},
      {emoji + QString(69, 'a'), "71 / 70 (2 Messages)", true},
      {QStringLiteral("Hi `there`"), "10 / 70 (1 Message)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const SmsSegments::Count count = SmsSegments::count(c.text);
    EXPECT_EQ(SmsSegments::counterText(count), c.shown);
    EXPECT_EQ(count.unicode, c.unicode);
  }
}

// The repository is read from the scope's container, so scope has to be declared first: members
// are built in the order of declaration and destroyed in reverse.
class SmsRepositoryTest : public ::testing::Test {
 protected:
  testscope::BackendScope scope{QStringLiteral("sms-repository")};
  std::shared_ptr<SmsRepository> repository = scope.container->readShared(smsRepositoryProvider);
};

TEST_F(SmsRepositoryTest, SendsTheSixCallsAndReadsTheirReplies) {
  scope.backend.on("GET", "/api/v1/sms/quota", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"monthlyAllocation", 100}, {"usedCount", 85}});
  });
  EXPECT_EQ(awaitTask(repository->getQuota(), "quota").usedCount, 85);
  // A successful status without data is still an error for the quota, since there is nothing to
  // read the figures from.
  scope.backend.onJson("GET", "/api/v1/sms/quota", 200, QJsonObject{{"success", true}});
  EXPECT_THROW(awaitTask(repository->getQuota(), "no data"), std::runtime_error);

  // These two calls need no data in the reply, unlike the quota call above.
  scope.backend.onJson("PATCH", "/api/v1/sms/toggle", 200, QJsonObject{{"success", true}});
  scope.backend.onJson("PATCH", "/api/v1/sms/event-preferences", 200, QJsonObject{{"success", true}});
  awaitTask(repository->toggleSmsFeature(false), "toggle");
  awaitTask(repository->updateEventPreferences({{QStringLiteral("repaired"), true}}), "event");
  // Bodies are compared as exact text. The preference call sends just the stage that changed, not
  // the whole map.
  EXPECT_EQ(scope.backend.requestsTo("PATCH", "/api/v1/sms/toggle").back().body, R"({"enabled":false})");
  EXPECT_EQ(scope.backend.requestsTo("PATCH", "/api/v1/sms/event-preferences").back().body, R"({"repaired":true})");

  scope.backend.on("GET", "/api/v1/sms/templates", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"received", "Hi {client_name}"}, {"repaired", QJsonValue::Null}});
  });
  const QMap<QString, QString> bodies = awaitTask(repository->getAllTemplates(), "templates");
  EXPECT_EQ(bodies.value("received"), "Hi {client_name}");
  // A Null template keeps its key with an empty body, so a stage without text can be told from a
  // stage the reply did not name.
  EXPECT_TRUE(bodies.contains("repaired"));
  EXPECT_EQ(bodies.value("repaired"), "");
  scope.backend.onJson("GET", "/api/v1/sms/templates", 200, QJsonObject{{"data", QJsonValue::Null}});
  // Null data gives an empty map here and does not throw.
  EXPECT_TRUE(awaitTask(repository->getAllTemplates(), "null templates").isEmpty());

  // The reply echoes the event from the path and the body from the request, so the record returned
  // shows what was really sent.
  scope.backend.on("PUT", "/api/v1/sms/templates/:event", [](const RecordedRequest& r) {
    return ScriptedResponse::data(QJsonObject{{"eventType", QString::fromStdString(r.pathParams.at("event"))},
                                              {"body", r.json().toObject().value("body")}});
  });
  EXPECT_EQ(awaitTask(repository->updateTemplate("waiting_for_parts", "Parts due"), "save").eventType,
            "waiting_for_parts");
  EXPECT_EQ(scope.backend.requestsTo("PUT", "/api/v1/sms/templates/waiting_for_parts").back().body,
            R"({"body":"Parts due"})");

  // Page 3 has data but Null docs and reads as an empty list. Page 4 has no data at all and
  // throws.
  scope.backend.on("GET", "/api/v1/sms/logs", [](const RecordedRequest& r) {
    if (r.param("page") == "3") return ScriptedResponse::data(QJsonObject{{"docs", QJsonValue::Null}});
    if (r.param("page") == "4") return ScriptedResponse::json(200, QJsonObject{{"success", true}});
    return ScriptedResponse::data(smsDataPage(1, 2));
  });
  EXPECT_EQ(awaitTask(repository->getLogs(1, QString()), "logs").size(), 2);
  // An empty search leaves the parameter out of the query instead of sending it blank.
  EXPECT_EQ(scope.backend.requestsTo("GET", "/api/v1/sms/logs").back().query, "page=1&limit=20");
  (void)awaitTask(repository->getLogs(2, QStringLiteral("0771")), "search");
  EXPECT_EQ(scope.backend.requestsTo("GET", "/api/v1/sms/logs").back().query, "page=2&limit=20&search=0771");
  EXPECT_TRUE(awaitTask(repository->getLogs(3, QString()), "no docs").isEmpty());
  EXPECT_THROW(awaitTask(repository->getLogs(4, QString()), "no data"), std::runtime_error);
}

TEST_F(SmsRepositoryTest, TheLogPagesByTwentyOneRequestAtATime) {
  auto gate = ReplyGate::make();
  scope.backend.on("GET", "/api/v1/sms/logs", [gate](const RecordedRequest& r) {
    // Page 1 is full at 20 and any other page is one short at 19, which is what ends the paging.
    ScriptedResponse reply = ScriptedResponse::data(smsDataPage(1, r.param("page") == "1" ? 20 : 19));
    reply.gate = gate;
    return reply;
  });
  // Reading the provider is enough to start the first page: the request is held at the gate before
  // the test has called loadLogs.
  const std::shared_ptr<SmsLogsNotifier> logs = scope.container->readShared(smsLogsStateProvider);
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_TRUE(logs->state().isLoading);
  // A second call while the first page runs is dropped.
  awaitTask(logs->loadLogs(), "dropped");
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return !logs->state().isLoading; }));
  EXPECT_EQ(logs->state().logs.size(), 20);
  EXPECT_TRUE(logs->state().hasMore);
  // The page in the state is the next one to ask for, not the last one read.
  EXPECT_EQ(logs->state().page, 2);
  awaitTask(logs->loadLogs(), "page 2");
  // Two requests in all, for pages 1 and 2, show that the dropped call sent nothing.
  EXPECT_EQ(scope.backend.requestsTo("GET", "/api/v1/sms/logs").size(), 2u);
  EXPECT_EQ(scope.backend.requestsTo("GET", "/api/v1/sms/logs").back().param("page"), "2");
  EXPECT_EQ(logs->state().logs.size(), 39);
  EXPECT_FALSE(logs->state().hasMore);
  // No further page is asked for; a refresh starts again at page 1.
  awaitTask(logs->loadLogs(), "none");
  EXPECT_EQ(scope.backend.requestsTo("GET", "/api/v1/sms/logs").size(), 2u);
  awaitTask(logs->loadLogs(true), "refresh");
  // A refresh replaces the list: 20 entries, not 39 + 20.
  EXPECT_EQ(logs->state().logs.size(), 20);
  EXPECT_EQ(logs->state().page, 2);
}

TEST_F(SmsRepositoryTest, AFailureKeepsTheListAndItsTextUntilTheNextLoad) {
  std::atomic<bool> failing{false};
  scope.backend.on("GET", "/api/v1/sms/logs", [&failing](const RecordedRequest&) {
    if (failing) return ScriptedResponse::message(500, QStringLiteral("Gateway down"));
    return ScriptedResponse::data(smsDataPage(1, 20));
  });
  const std::shared_ptr<SmsLogsNotifier> logs = scope.container->readShared(smsLogsStateProvider);
  ASSERT_TRUE(testui::waitUntil([&] { return logs->state().logs.size() == 20; }));
  failing = true;
  awaitTask(logs->loadLogs(), "failing page 2");
  EXPECT_EQ(logs->state().logs.size(), 20);
  EXPECT_TRUE(logs->state().hasMore);
  // A failed load leaves the page number where it was, so the next call asks for page 2 again and
  // no page is skipped.
  EXPECT_EQ(logs->state().page, 2);
  EXPECT_EQ(logs->state().errorMessage, "Gateway down");
  failing = false;
  awaitTask(logs->loadLogs(), "page 2 again");
  EXPECT_EQ(logs->state().errorMessage, std::nullopt);
  // The handler returns the same 20 ids again and the list still grows to 40: pages are appended
  // without looking for duplicates.
  EXPECT_EQ(logs->state().logs.size(), 40);
}

TEST_F(SmsRepositoryTest, ANewSearchDropsThePageStillUnderWay) {
  auto gate = ReplyGate::make();
  // Only a later page without a search is held. The first page and the search reply come at once,
  // so the search can overtake the older page.
  scope.backend.on("GET", "/api/v1/sms/logs", [gate](const RecordedRequest& r) {
    if (!r.param("search").isEmpty()) return ScriptedResponse::data(smsDataPage(100, 3));
    if (r.param("page") == "1") return ScriptedResponse::data(smsDataPage(1, 20));
    ScriptedResponse held = ScriptedResponse::data(smsDataPage(21, 20));
    held.gate = gate;
    return held;
  });
  const std::shared_ptr<SmsLogsNotifier> logs = scope.container->readShared(smsLogsStateProvider);
  ASSERT_TRUE(testui::waitUntil([&] { return logs->state().logs.size() == 20; }));
  {
    // The task is kept and not awaited, because it cannot finish before the gate opens.
    auto older = logs->loadLogs();
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
    logs->updateSearch(QStringLiteral("0771"));
    ASSERT_TRUE(testui::waitUntil([&] { return logs->state().logs.size() == 3; }));
    gate->open();
    // Waiting for the older page matters: without it the checks below could pass simply because
    // its reply had not arrived yet.
    awaitTask(std::move(older), "the older page");
  }
  EXPECT_EQ(logs->state().logs.size(), 3);
  // The ids tell the pages apart. The search page starts at 100, the held one at 21, so neither a
  // mix nor a late replacement would pass.
  EXPECT_EQ(logs->state().logs.first().id, "log-100");
  EXPECT_FALSE(logs->state().hasMore);
  EXPECT_EQ(scope.backend.requestsTo("GET", "/api/v1/sms/logs").back().query, "page=1&limit=20&search=0771");
  // An emptied search asks without one.
  logs->updateSearch(QString());
  // The size alone is not enough, so the test also waits until loading has ended before it reads
  // the last request.
  ASSERT_TRUE(testui::waitUntil([&] { return logs->state().logs.size() == 20 && !logs->state().isLoading; }));
  EXPECT_EQ(scope.backend.requestsTo("GET", "/api/v1/sms/logs").back().query, "page=1&limit=20");
}

}  // namespace
