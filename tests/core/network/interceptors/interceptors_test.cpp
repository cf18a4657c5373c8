/*
 * Runs the API client against a scripted test back end and checks what its interceptors add to a
 * request, hold back or repeat. A test first stores tokens and scripts the routes, then runs a
 * call to its end and looks at the requests the back end recorded, the error that came out and the
 * state of the rate limit service. The cases cover the refresh of a token close to its expiry, the
 * branch header, the answer to a 429 and the warning headers. Client and rate limit service come
 * from the fixture's container, so a test that needs another clock must replace that container
 * before it reads either of them.
 */
#include "core/network/api_fixture.h"
#include "core/network/interceptors/auth_interceptor.h"
#include "core/providers/clock_provider.h"
#include "support/manual_clock.h"
#include "support/widget_fixture.h"

#include <QElapsedTimer>

#include <atomic>

using apitest::jwt;
using tasktest::errorAs;

namespace {

class InterceptorsTest : public apitest::ApiFixture {
 protected:
  // A refresh route that hands out `fresh` and counts its calls.
  void serveRefresh(const QString& fresh) {
    // The token is captured by value because the handler is called long after this function has
    // returned. The reply carries an access token and no refresh token.
    backend.on("POST", "/api/v1/auth/refresh-token", [this, fresh](const RecordedRequest&) {
      ++refreshes;
      return ScriptedResponse::data(QJsonObject{{"accessToken", fresh}});
    });
  }
  // The placeholder keeps "no such request came" apart from any header value, so a failed
  // comparison shows which of the two happened.
  QString authorizationOfLastGet(const std::string& path) {
    const auto requests = backend.requestsTo("GET", path);
    return requests.empty() ? QStringLiteral("<none>") : requests.back().header("authorization");
  }

  // Atomic because the back end's handler adds to it while the test reads it, whichever thread the
  // handler runs on.
  std::atomic<int> refreshes{0};
};

TEST(AuthInterceptorTest, TokenExpiryIsReadFromThePayload) {
  // The same encoding that jwt() uses, base64url without padding, for payloads that jwt() cannot
  // produce.
  const auto enc = [](const char* json) {
    return QString::fromLatin1(
        QByteArray(json).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
  };
  struct Case {
    QString token;
    bool expired;
  };
  // A token counts as expired some time before its "exp": with 59 seconds left it already is, with
  // 120 it is not. A payload that parses but holds no numeric "exp" never expires, be it an array
  // or an "exp" of "soon". A token without exactly three parts, or whose payload cannot be decoded
  // or parsed, counts as expired. The header and the signature play no part, as "h" and "s" show.
  const Case cases[] = {
      {jwt(30), true},
      {jwt(59), true},
      {jwt(120), false},
      {jwt(-10), true},
      {jwt(std::nullopt), false},
      {QStringLiteral("not-a-token"), true},
      {QStringLiteral("a.b"), true},
      {QStringLiteral("a.b.c.d"), true},
      {QStringLiteral("h.%%%.s"), true},
      {QStringLiteral("h.") + enc("[1,2]") + QStringLiteral(".s"), false},
      {QStringLiteral("h.") + enc(R"({"exp":"soon"})") + QStringLiteral(".s"), false},
      {QStringLiteral("h.") + enc("{broken") + QStringLiteral(".s"), true},
      {QStringLiteral("h.") + QString::fromLatin1(QByteArray("\xff\xfe{}").toBase64(QByteArray::Base64UrlEncoding)) +
           QStringLiteral(".s"),
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(AuthInterceptor::isTokenExpired(c.token), c.expired) << c.token.toStdString();
}

TEST_F(InterceptorsTest, TokenAboutToExpireIsRefreshedBeforeTheRequest) {
  // Another subject makes this token differ from each stored one, so the authorization header
  // tells which of them was sent.
  const QString fresh = jwt(3600, QStringLiteral("fresh"));
  serveRefresh(fresh);
  backend.onJson("GET", "/api/v1/me", 200, QJsonObject{});

  struct Case {
    std::optional<QString> stored;
    bool refreshed;
  };
  const QString longLived = jwt(120);
  const QString noExp = jwt(std::nullopt);
  const Case cases[] = {
      {jwt(30), true},
      {QStringLiteral("opaque-token"), true},
      {longLived, false},
      {noExp, false},
  };
  // Both tokens are stored again on each pass, so a token refreshed for one case does not carry
  // over into the next.
  for (const Case& c : cases) {
    storeTokens(c.stored, QStringLiteral("refresh-1"));
    // The counter runs on through all cases, so each one is judged by the difference it makes.
    const int before = refreshes.load();
    ASSERT_FALSE(tasktest::run(api().get(QStringLiteral("/api/v1/me"))).error);
    EXPECT_EQ(refreshes.load() - before, c.refreshed ? 1 : 0) << c.stored->toStdString();
    // The request that set off the refresh already carries the new token; without a refresh the
    // stored token goes out unchanged, even one with no "exp".
    EXPECT_EQ(authorizationOfLastGet("/api/v1/me"), QStringLiteral("Bearer ") + (c.refreshed ? fresh : *c.stored));
  }
  // The refresh ran before the request that needed it.
  const auto all = backend.requests();
  // The first case has only 30 seconds left and so needs a refresh, which makes these two the
  // first requests recorded.
  EXPECT_EQ(all.at(0).path, "/api/v1/auth/refresh-token");
  EXPECT_EQ(all.at(1).path, "/api/v1/me");
}

TEST_F(InterceptorsTest, WithoutATokenRequestsGoOutBare) {
  // The route is there and would answer, so a count of zero means that no refresh was tried, not
  // that one failed.
  serveRefresh(jwt(3600));
  backend.onJson("GET", "/api/v1/me", 200, QJsonObject{});
  ASSERT_FALSE(tasktest::run(api().get(QStringLiteral("/api/v1/me"))).error);
  EXPECT_FALSE(backend.requestsTo("GET", "/api/v1/me").at(0).hasHeader("authorization"));
  EXPECT_EQ(refreshes.load(), 0);
}

TEST_F(InterceptorsTest, RefusedEarlyRefreshFailsTheCallBeforeSending) {
  // Ten seconds are left, so the token still holds, but it is inside the margin in which a refresh
  // comes first.
  storeTokens(jwt(10), QStringLiteral("refresh-1"));
  backend.on("POST", "/api/v1/auth/refresh-token",
             [](const RecordedRequest&) { return ScriptedResponse::message(403, QStringLiteral("Forbidden")); });
  backend.onJson("GET", "/api/v1/me", 200, QJsonObject{});
  const auto result = tasktest::run(api().get(QStringLiteral("/api/v1/me")));
  const auto error = errorAs<UnauthorizedException>(result.error);
  ASSERT_TRUE(error.has_value());
  // The caller gets the client's own text, not the "Forbidden" that the refresh route sent.
  EXPECT_EQ(error->message(), QStringLiteral("Session expired. Please log in again."));
  EXPECT_EQ(backend.count("GET", "/api/v1/me"), 0);
}

TEST_F(InterceptorsTest, BranchHeaderFollowsTheActiveLocation) {
  storeTokens(jwt(3600), QStringLiteral("refresh-1"));
  backend.onJson("*", "/api/v1/products", 200, QJsonObject{});
  backend.onJson("POST", "/api/v1/auth/login", 200, QJsonObject{});
  // The fixture binds the active location to a function that reads this member, so setting it here
  // is enough and the container need not be built again.
  activeLocationId = QStringLiteral("loc-1");

  ASSERT_FALSE(tasktest::run(api().get(QStringLiteral("/api/v1/products"))).error);
  // A branch header set by the caller wins over the active location: loc-9 is sent, not loc-1.
  ApiRequestOptions own;
  own.headers.insert(QStringLiteral("x-location-id"), QStringLiteral("loc-9"));
  ASSERT_FALSE(tasktest::run(api().get(QStringLiteral("/api/v1/products"), {}, own)).error);
  // Asking for all locations in the query removes the branch header, even the one the caller set
  // in `own`. The query parameter itself still goes out.
  ASSERT_FALSE(tasktest::run(api().get(QStringLiteral("/api/v1/products"),
                                       {{QStringLiteral("locationId"), QStringLiteral("all")}}, own))
                   .error);
  // A token and an active location are both at hand here, yet the login request must carry
  // neither.
  ASSERT_FALSE(tasktest::run(api().post(QStringLiteral("/api/v1/auth/login"), OrderedJson::object())).error);
  activeLocationId.reset();  // the all-branches view
  ASSERT_FALSE(tasktest::run(api().get(QStringLiteral("/api/v1/products"))).error);

  const auto gets = backend.requestsTo("GET", "/api/v1/products");
  // Each call was run to its end before the next, so the index follows the order of the calls
  // above. The size is asserted first because the lines below index into the list.
  ASSERT_EQ(gets.size(), 4u);
  EXPECT_EQ(gets[0].header("x-location-id"), QStringLiteral("loc-1"));
  EXPECT_EQ(gets[1].header("x-location-id"), QStringLiteral("loc-9"));
  EXPECT_FALSE(gets[2].hasHeader("x-location-id"));
  EXPECT_EQ(gets[2].param("locationId"), QStringLiteral("all"));
  EXPECT_FALSE(gets[3].hasHeader("x-location-id"));
  const auto login = backend.requestsTo("POST", "/api/v1/auth/login").at(0);
  EXPECT_FALSE(login.hasHeader("authorization"));
  EXPECT_FALSE(login.hasHeader("x-location-id"));
}

// The core alone binds no branch: a request carries no header and nothing loads
// the location list behind the caller's back.
TEST_F(InterceptorsTest, UnboundActiveLocationSendsNoBranchHeaderAndLoadsNothing) {
  // Shares only the secure store with the fixture; the fixture's override of the active location
  // is left out on purpose.
  ProviderContainer plain({secureStorageProvider.overrideWithValue(storage)});
  backend.onJson("GET", "/api/v1/products", 200, QJsonObject{});
  ASSERT_FALSE(tasktest::run(plain.read(apiClientProvider).get(QStringLiteral("/api/v1/products"))).error);
  // Gives work queued during the call a chance to run, so that a load of the locations started on
  // the side would show in the count below.
  QCoreApplication::processEvents();
  const auto gets = backend.requestsTo("GET", "/api/v1/products");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_FALSE(gets[0].hasHeader("x-location-id"));
  EXPECT_EQ(plain.read(activeLocationIdProvider).currentLocationId(), std::nullopt);
  EXPECT_EQ(backend.count("GET", "/api/v1/locations"), 0);
}

TEST_F(InterceptorsTest, RateLimitedReadIsRepeatedOnceAfterTheWait) {
  const auto time = std::make_shared<ManualClock>();
  // Must come before the first api() or rateLimit() of the test, as both are read from the
  // container in place at that moment.
  container = containerWith({clockProvider.overrideWithValue(time)});
  std::atomic<int> calls{0};
  backend.on("GET", "/api/v1/reports", [&](const RecordedRequest&) {
    if (++calls == 1) {
      return ScriptedResponse::json(
          429, QJsonObject{{"message", "Slow down"}, {"errors", QJsonObject{{"retryAfterMs", 2500}}}});
    }
    return ScriptedResponse::data(QJsonObject{{"rows", 3}});
  });
  std::vector<RateLimitState> seen;
  // The reference belongs to the container just built, and stays good because the container is not
  // replaced again in this test.
  auto& service = rateLimit();
  const int id = service.addListener([&] { seen.push_back(service.state()); });

  // The repeat waits 2.5 s (the 2 whole seconds and half a second) on the clock.
  QCoro::Task<ApiResponse> read = api().get(QStringLiteral("/api/v1/reports"));
  // The clock is moved only once the refusal has been heard, so the whole wait still lies ahead.
  ASSERT_TRUE(testui::waitUntil([&] { return !seen.empty(); })) << "the refusal has not come";
  // One millisecond short of the 2500 asked for, so the read must not have been repeated yet. The
  // single millisecond that follows completes the wait.
  time->advance(std::chrono::milliseconds(2499));
  EXPECT_EQ(calls.load(), 1);
  time->advance(std::chrono::milliseconds(1));
  const auto result = tasktest::run(std::move(read));
  // The listener writes to locals of this test while the service lives on in the fixture's
  // container, so it has to go before they do.
  service.removeListener(id);

  ASSERT_FALSE(result.error);
  EXPECT_EQ(result.value->body.toObject().value("data").toObject().value("rows").toInt(), 3);
  EXPECT_EQ(calls.load(), 2);
  ASSERT_FALSE(seen.empty());
  // The state counts whole seconds, so 2500 ms shows as 2, although the wait itself keeps the half
  // second. Only the first state is checked, since others may follow it.
  EXPECT_EQ(seen.front(), (RateLimitState{RateLimitStatus::limited, 0, 2}));
}

// A write is not repeated by the client, because sending it twice could create two invoices; the
// refusal goes straight to the caller.
TEST_F(InterceptorsTest, RateLimitedWriteFailsAtOnce) {
  struct Case {
    QJsonObject body;
    QString message;
    int seconds;
  };
  // The seconds win over the milliseconds when both are sent: 7, not 900 ms. Milliseconds alone
  // are cut to whole seconds, 2500 to 2. With neither the wait is taken as 60, and a missing
  // message is replaced by the default text.
  const Case cases[] = {
      {QJsonObject{{"message", "Slow down"}, {"errors", QJsonObject{{"retryAfterSeconds", 7}, {"retryAfterMs", 900}}}},
       QStringLiteral("Slow down"), 7},
      {QJsonObject{{"errors", QJsonObject{{"retryAfterMs", 2500}}}},
       QStringLiteral("Too many requests. Please try again later."), 2},
      {QJsonObject{}, QStringLiteral("Too many requests. Please try again later."), 60},
  };
  for (const Case& c : cases) {
    backend.onJson("POST", "/api/v1/invoices", 429, c.body);
    // Empties the record, so the count of one at the end of the pass belongs to this case alone.
    backend.clearRequests();
    QElapsedTimer clock;
    clock.start();
    const auto result = tasktest::run(api().post(QStringLiteral("/api/v1/invoices"), OrderedJson::object()));
    // Waiting out the 7, 2 or 60 seconds would overrun this bound, so passing it shows that the
    // call did not wait.
    EXPECT_LT(clock.elapsed(), 1000);
    const auto error = errorAs<RateLimitedException>(result.error);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), c.message);
    EXPECT_EQ(error->retryAfterSeconds(), c.seconds);
    EXPECT_EQ(backend.count("POST", "/api/v1/invoices"), 1);
    EXPECT_EQ(rateLimit().state(), (RateLimitState{RateLimitStatus::limited, 0, c.seconds}));
  }
}

TEST_F(InterceptorsTest, ReadRefusedTwiceFailsWithTheFirstRefusal) {
  std::atomic<int> calls{0};
  backend.on("GET", "/api/v1/reports", [&](const RecordedRequest&) {
    // Taken once, so the message matches this very call. The retry time of zero lets the repeat go
    // out without a wait, and the test needs no manual clock.
    const int n = ++calls;
    return ScriptedResponse::json(
        429, QJsonObject{{"message", n == 1 ? "first" : "second"}, {"errors", QJsonObject{{"retryAfterSeconds", 0}}}});
  });
  const auto result = tasktest::run(api().get(QStringLiteral("/api/v1/reports")));
  const auto error = errorAs<RateLimitedException>(result.error);
  ASSERT_TRUE(error.has_value());
  // The second refusal ends the attempt: there is no third call, and the caller sees the error of
  // the first.
  EXPECT_EQ(error->message(), QStringLiteral("first"));
  EXPECT_EQ(calls.load(), 2);
}

TEST_F(InterceptorsTest, WarningHeadersDriveTheWarningState) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    RateLimitState expected;
  };
  // The order matters, as all cases share one service: the reply without headers follows a warning
  // and must clear it. A remaining count that is missing or not a number reads as 0, and without a
  // warning of "true" the count is ignored, so the 3 in the last row becomes 0.
  const Case cases[] = {
      {{{"x-rate-limit-warning", "true"}, {"x-rate-limit-remaining", "7"}}, {RateLimitStatus::warning, 7, 0}},
      {{{"x-rate-limit-warning", "true"}}, {RateLimitStatus::warning, 0, 0}},
      {{{"x-rate-limit-warning", "true"}, {"x-rate-limit-remaining", "many"}}, {RateLimitStatus::warning, 0, 0}},
      {{}, {RateLimitStatus::none, 0, 0}},
      {{{"x-rate-limit-warning", "false"}, {"x-rate-limit-remaining", "3"}}, {RateLimitStatus::none, 0, 0}},
  };
  for (const Case& c : cases) {
    // The case is captured by value, so the handler does not depend on the loop variable after the
    // pass ends.
    backend.on("GET", "/api/v1/products", [c](const RecordedRequest&) {
      auto reply = ScriptedResponse::data(QJsonObject{});
      reply.headers = c.headers;
      return reply;
    });
    ASSERT_FALSE(tasktest::run(api().get(QStringLiteral("/api/v1/products"))).error);
    EXPECT_EQ(rateLimit().state(), c.expected);
  }
}

}  // namespace
