/*
 * Checks the clock offset taken from the server's time reply, and the conversions between instants
 * and Sri Lanka wall-clock time. The sync tests script the time route on a local back end, run
 * sync() and read the offset and the last log message. The offset and the time limit live in one
 * shared service, so they carry over from test to test. The conversion tests need no back end;
 * they carry a wall clock as a QDateTime with local time spec.
 */
#include "core/services/time_sync_service.h"

#include "core/config/api_config.h"
#include "support/log_capture.h"
#include "support/reply_gate.h"
#include "support/test_backend.h"
#include "support/time_zone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

// Runs the sync and lets its plain client go (closing its connection), as the
// event loop does in the application.
void sync() {
  QCoro::waitFor(TimeSyncService::instance().syncTime());
  // Objects given to deleteLater() go only when their deferred delete event is handled, and no
  // event loop is running between the tests' steps to do that.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds expected wall-clock values to the second; a case that needs milliseconds constructs its
// QDateTime directly.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

TEST(TimeSyncServiceTest, OffsetFollowsTheServerClockCorrectedByHalfTheRoundTrip) {
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  backend.on("GET", "/api/v1/auth/time", [](const RecordedRequest&) {
    // The time is taken when the request is handled, before the 200 ms delay, so it is already old
    // on arrival.
    auto reply = ScriptedResponse::data(
        QJsonObject{{"serverTime", QDateTime::currentDateTimeUtc().addSecs(120).toString(Qt::ISODateWithMs)}});
    reply.delayMs = 200;
    return reply;
  });
  LogCapture log;
  auto& clock = TimeSyncService::instance();
  sync();

  // The server stamped its time ~200 ms before the reply left: half the round trip
  // brings the estimate back near +2 minutes. The transport's own time beyond those
  // 200 ms (long on a loaded machine) moves the estimate by at most half of it.
  ASSERT_FALSE(log.messages().empty());
  const QRegularExpression rttPattern(QStringLiteral("RTT: (\\d+)ms"));
  const QRegularExpressionMatch rtt = rttPattern.match(log.messages().back());
  ASSERT_TRUE(rtt.hasMatch()) << log.messages().back().toStdString();
  // With a measured round trip of 260 ms this is (260 - 200) / 2 = 30, which widens the first
  // tolerance to 180 ms.
  const double transportSlack = std::max(0.0, rtt.captured(1).toDouble() - 200.0) / 2.0;
  // The stamp is 120000 ms ahead but about 200 ms old on arrival; adding half the round trip gives
  // 120000 - 200 + 100 = 119900.
  EXPECT_NEAR(double(clock.offsetMs()), 120000.0 - 100.0, 150.0 + transportSlack);
  EXPECT_NEAR(double(QDateTime::currentDateTimeUtc().addSecs(120).msecsTo(clock.now())), -100.0,
              200.0 + transportSlack);
  EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
  EXPECT_EQ(clock.nowLocal().timeSpec(), Qt::LocalTime);
  // The time request must go out without credentials.
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/auth/time").at(0).hasHeader("authorization"), false);
  ASSERT_FALSE(log.messages().empty());
  EXPECT_TRUE(
      log.messages().back().startsWith(QStringLiteral("⏱️ TimeSyncService: Clock sync successful. Drift: ")))
      << log.messages().back().toStdString();
  EXPECT_TRUE(log.messages().back().contains(QStringLiteral("ms (RTT: ")));
}

TEST(TimeSyncServiceTest, FailedSyncLeavesTheDeviceClockAndSaysWhy) {
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  auto& clock = TimeSyncService::instance();
  const QString failed =
      QStringLiteral("⚠️ TimeSyncService: Clock sync failed. Defaulting to local clock. Error: ");

  backend.on("GET", "/api/v1/auth/time", [](const RecordedRequest&) {
    return ScriptedResponse::data(
        QJsonObject{{"serverTime", QDateTime::currentDateTimeUtc().addSecs(90).toString(Qt::ISODate)}});
  });
  sync();
  // A clear offset is set up first, so that the zeros below show that a failed sync resets it
  // instead of keeping the old one.
  ASSERT_GT(clock.offsetMs(), 60000);

  // The field is missing, is not a date, or is not a string; all three end in the same message.
  for (const QJsonObject& data :
       {QJsonObject{{"timestamp", 1}}, QJsonObject{{"serverTime", "yesterday"}}, QJsonObject{{"serverTime", 42}}}) {
    backend.onJson("GET", "/api/v1/auth/time", 200, QJsonObject{{"data", data}});
    LogCapture log;
    sync();
    EXPECT_EQ(clock.offsetMs(), 0);
    ASSERT_FALSE(log.messages().empty());
    EXPECT_EQ(log.messages().back(), failed + QStringLiteral("Time sync response invalid."));
  }
  // With the offset at zero the service reads the device clock; 50 ms allows for the time between
  // the two readings.
  EXPECT_LE(std::abs(QDateTime::currentDateTime().msecsTo(clock.nowLocal())), 50);

  // A good reply padded past the clock's small limit, and one cut off before its end.
  const std::string good = R"({"data":{"serverTime":")" +
                           QDateTime::currentDateTimeUtc().addSecs(90).toString(Qt::ISODate).toStdString() + R"(")";
  backend.on("GET", "/api/v1/auth/time", [good](const RecordedRequest&) {
    ScriptedResponse r;
    const std::size_t pad = 2 * 1024 * 1024;
    // The length has to match the streamed bytes: 8 for the text that opens "pad", 3 for the
    // closing quote and two braces.
    r.streamLength = good.size() + 8 + pad + 3;
    r.stream = [head = good + R"(,"pad":")", pad](std::size_t offset) {
      if (offset == 0) return head;
      // The padding is 32 pieces of 64 KiB, so the filler ends exactly where the closing text
      // begins.
      return offset < head.size() + pad ? std::string(64 * 1024, 'x') : std::string(R"("}})");
    };
    return r;
  });
  // The first pass meets the padded reply; the end of the loop body then swaps the route, so the
  // second pass meets the one that is cut off.
  for (const char* why :
       {"The server's reply is too large (over 1 MB).", "The server's reply ended before it was complete."}) {
    LogCapture log;
    sync();
    EXPECT_EQ(clock.offsetMs(), 0) << why;
    ASSERT_FALSE(log.messages().empty());
    EXPECT_EQ(log.messages().back(), failed + QString::fromUtf8(why));
    // Sends only the first good.size() bytes of the body, so the two closing braces never arrive.
    backend.on("GET", "/api/v1/auth/time",
               [good](const RecordedRequest&) { return ScriptedResponse::cutOff(200, good + "}}", good.size()); });
  }

  backend.stop();
  LogCapture log;
  sync();
  EXPECT_EQ(clock.offsetMs(), 0);
  // Only the start is compared, because the rest is the connection error's own text.
  EXPECT_TRUE(log.messages().back().startsWith(failed));
}

TEST(TimeSyncServiceTest, ServerThatDoesNotAnswerWithinTheLimitIsGivenUp) {
  auto& clock = TimeSyncService::instance();
  EXPECT_EQ(clock.syncLimit(), std::chrono::seconds(5));
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  // No answer in time: held until the back end stops.
  const std::shared_ptr<ReplyGate> noAnswer = ReplyGate::make();
  backend.on("GET", "/api/v1/auth/time", [noAnswer](const RecordedRequest&) {
    auto reply =
        ScriptedResponse::data(QJsonObject{{"serverTime", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    reply.gate = noAnswer;
    return reply;
  });
  // A short limit keeps the test quick; the default of five seconds has been checked above.
  clock.setSyncLimit(std::chrono::milliseconds(300));
  QElapsedTimer elapsed;
  elapsed.start();
  sync();
  EXPECT_LT(elapsed.elapsed(), 1100);
  // The lower bound shows that the sync really waited for the limit and did not fail at once for
  // another reason.
  EXPECT_GE(elapsed.elapsed(), 250);
  EXPECT_EQ(clock.offsetMs(), 0);
  // The service is shared, so the limit is put back. The checks above are EXPECTs, so a failed one
  // still reaches this line.
  clock.setSyncLimit(std::chrono::seconds(5));
}

TEST(TimeSyncServiceTest, SriLankaConversions) {
  const QDateTime utc(QDate(2024, 3, 1), QTime(20, 0), Qt::UTC);
  // Sri Lanka is 5:30 ahead of UTC, so 20:00 becomes 01:30 on the next day.
  EXPECT_EQ(TimeSyncService::toSriLanka(utc), local(2024, 3, 2, 1, 30));
  EXPECT_EQ(TimeSyncService::toSriLanka(utc).timeSpec(), Qt::LocalTime);
  // A value with local time spec is taken to be Sri Lanka time already and comes back unchanged.
  EXPECT_EQ(TimeSyncService::toSriLanka(local(2024, 3, 1, 20, 0)), local(2024, 3, 1, 20, 0));
  // 18:29 UTC is the last minute of the Sri Lankan day; 18:30 below is midnight of the next.
  EXPECT_EQ(SriLankaDateTimeExtension::toSriLanka(QDateTime(QDate(2024, 3, 1), QTime(18, 29), Qt::UTC)),
            local(2024, 3, 1, 23, 59));
  EXPECT_EQ(TimeSyncService::toSriLanka(QDateTime(QDate(2024, 3, 1), QTime(18, 30), Qt::UTC)), local(2024, 3, 2, 0, 0));

  struct Case {
    const char* text;
    std::optional<QDateTime> expected;
  };
  // A bare date stays as it is, and a time without a zone is read as UTC. An offset is honoured:
  // 20:00-0100 is 21:00 UTC and so 02:30 the next day. Fractions are cut to milliseconds, and
  // impossible dates give nothing instead of rolling over.
  const Case cases[] = {
      {"2024-03-01", local(2024, 3, 1, 0, 0)},
      {"  2024-03-01  ", local(2024, 3, 1, 0, 0)},
      {"2024-03-01T20:00:00", local(2024, 3, 2, 1, 30)},
      {"2024-03-01T20:00:00Z", local(2024, 3, 2, 1, 30)},
      {"2024-03-01 20:00:00.123456Z", QDateTime(QDate(2024, 3, 2), QTime(1, 30, 0, 123), Qt::LocalTime)},
      {"2024-03-01T20:00:00+05:30", local(2024, 3, 1, 20, 0)},
      {"2024-03-01T20:00:00-0100", local(2024, 3, 2, 2, 30)},
      {"2024-03-01T18:30:00.000Z", local(2024, 3, 2, 0, 0)},
      {"null", std::nullopt},
      {"", std::nullopt},
      {"next tuesday", std::nullopt},
      {"2024-02-30", std::nullopt},
      {"2024-13-01T10:00:00Z", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeSyncService::parseSriLanka(c.text), c.expected) << c.text;

  EXPECT_EQ(TimeSyncService::parseSriLanka(QVariant()), std::nullopt);
  EXPECT_EQ(TimeSyncService::parseSriLanka(QVariant(utc)), local(2024, 3, 2, 1, 30));
  EXPECT_EQ(TimeSyncService::parseSriLanka(QJsonValue(QStringLiteral("2024-03-01T20:00:00Z"))),
            local(2024, 3, 2, 1, 30));
  EXPECT_EQ(TimeSyncService::parseSriLanka(QJsonValue(QJsonValue::Null)), std::nullopt);
  // A number is not read as seconds since 1970.
  EXPECT_EQ(TimeSyncService::parseSriLanka(QJsonValue(1709323200)), std::nullopt);
}

// An instant of any kind reads as the same Sri Lanka wall clock, and a Sri
// Lanka wall clock picked on screen goes back to that instant, in every zone.
TEST(TimeSyncServiceTest, InstantsAndSriLankaWallClockInEveryMachineZone) {
  // 19:20 UTC plus 5:30 is 00:50 on 5 January, the wall clock expected below.
  const QDateTime instant(QDate(2026, 1, 4), QTime(19, 20), Qt::UTC);
  for (const char* zone : {"UTC", "America/New_York", "Asia/Tokyo"}) {
    const testenv::ZoneScope machine(zone);
    // The same instant in three time specs. Here the local one is converted too, whereas
    // toSriLanka() would return it unchanged.
    for (const QDateTime& same : {instant, instant.toLocalTime(), instant.toOffsetFromUtc(-3600)}) {
      EXPECT_EQ(TimeSyncService::sriLankaOfInstant(same), local(2026, 1, 5, 0, 50)) << zone;
    }
    EXPECT_EQ(TimeSyncService::instantOfSriLanka(local(2026, 1, 5, 0, 50)), instant) << zone;
    // Comparing QDateTime values compares instants, so the UTC spec needs a check of its own.
    EXPECT_EQ(TimeSyncService::instantOfSriLanka(local(2026, 1, 5, 0, 50)).timeSpec(), Qt::UTC) << zone;
  }
  // An invalid date passes through as invalid in both directions.
  EXPECT_FALSE(TimeSyncService::sriLankaOfInstant(QDateTime()).isValid());
  EXPECT_FALSE(TimeSyncService::instantOfSriLanka(QDateTime()).isValid());
}

}  // namespace
