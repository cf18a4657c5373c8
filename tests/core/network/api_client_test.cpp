/*
 * Runs the API client against a scripted HTTP back end and checks what it sends, how it refreshes
 * tokens and how it turns replies into results or exceptions. A typical test stores a token pair,
 * scripts replies per method and path, runs a call to its end, and then compares the outcome with
 * the recorded requests and the stored tokens. Calls start as soon as their task is made, which
 * the tests of shared refreshes rely on. The base URL and the reply limit are settings outside the
 * client, so changing them affects later calls too.
 */
#include "core/errors/error_text.h"
#include "core/network/api_fixture.h"
#include "core/services/network_service.h"
#include "core/utils/global_keys.h"
#include "support/held_reply.h"
#include "support/log_capture.h"
#include "support/raw_http_capture.h"
#include "support/reply_gate.h"
#include "support/scripted_reachability.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>
#include <mutex>

using apitest::jwt;
using tasktest::errorAs;

namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class ApiClientTest : public apitest::ApiFixture {};

using testenv::ScriptedChecker;

TEST_F(ApiClientTest, SendsTheCommonHeadersTheTokenAndBodiesInTheirOrder) {
  // An hour of life left keeps the client from refreshing first, so the header checked below
  // carries this very token.
  const QString token = jwt(3600);
  storeTokens(token, QStringLiteral("r1"));
  backend.onJson("POST", "/api/v1/pos-sales", 201, QJsonObject{{"data", QJsonObject{{"id", "s1"}}}});
  backend.onJson("GET", "/api/v1/products", 200, QJsonObject{{"data", QJsonArray{}}});

  OrderedJson body = OrderedJson::object();
  // The keys go in against alphabetical order on purpose. A QJsonObject would sort them and send
  // alpha first, so the exact body comparison below proves that insertion order is kept.
  body.insert(QStringLiteral("zeta"), 1).insert(QStringLiteral("alpha"), QStringLiteral("two"));
  ApiRequestOptions options;
  options.headers.insert(QStringLiteral("Idempotency-Key"), QStringLiteral("key-1"));
  const auto posted = tasktest::run(api().post(QStringLiteral("/api/v1/pos-sales"), body, {}, options));
  ASSERT_FALSE(posted.error);
  EXPECT_EQ(posted.value->statusCode, 201);
  EXPECT_EQ(posted.value->body.toObject().value("data").toObject().value("id").toString(), QStringLiteral("s1"));

  const auto got = tasktest::run(api().get(
      QStringLiteral("/api/v1/products"),
      {{QStringLiteral("search"), QStringLiteral("a+b & c=d")}, {QStringLiteral("page"), QStringLiteral("2")}}));
  ASSERT_FALSE(got.error);

  const auto post = backend.requestsTo("POST", "/api/v1/pos-sales").at(0);
  EXPECT_EQ(post.body, R"({"zeta":1,"alpha":"two"})");
  EXPECT_EQ(post.header("content-type"), QStringLiteral("application/json"));
  EXPECT_EQ(post.header("accept"), QStringLiteral("application/json"));
  EXPECT_EQ(post.header("cache-control"), QStringLiteral("no-cache"));
  EXPECT_EQ(post.header("pragma"), QStringLiteral("no-cache"));
  EXPECT_EQ(post.header("idempotency-key"), QStringLiteral("key-1"));
  EXPECT_EQ(post.header("authorization"), QStringLiteral("Bearer ") + token);

  const auto get = backend.requestsTo("GET", "/api/v1/products").at(0);
  // Unencoded, the '&' would split this value into two parameters and the '+' could be read as a
  // blank, so getting it back whole shows that the query is encoded.
  EXPECT_EQ(get.param("search"), QStringLiteral("a+b & c=d"));
  EXPECT_EQ(get.param("page"), QStringLiteral("2"));
}

TEST_F(ApiClientTest, OfflineRequestsFailAtOnceAndReachNoServer) {
  auto checker = std::make_shared<ScriptedChecker>();
  NetworkService::instance().initialize(scaffoldMessengerKey, checker);
  backend.onJson("GET", "/api/v1/products", 200, QJsonObject{});
  // The state must be reported before the call is made, because the client decides at the start of
  // a call whether to send it.
  checker->report(false);

  const auto result = tasktest::run(api().get(QStringLiteral("/api/v1/products")));
  const auto offline = errorAs<NetworkException>(result.error);
  ASSERT_TRUE(offline.has_value());
  EXPECT_EQ(offline->message(), QStringLiteral("No Internet connection. Please check your network and try again."));
  const auto posted = tasktest::run(api().post(QStringLiteral("/api/v1/products"), OrderedJson::object()));
  EXPECT_TRUE(errorAs<NetworkException>(posted.error).has_value());
  // Covers the GET and the POST together: neither left the client.
  EXPECT_TRUE(backend.requests().empty());

  checker->report(true);
  EXPECT_FALSE(tasktest::run(api().get(QStringLiteral("/api/v1/products"))).error);
  // Exactly one request shows that the call refused while offline was not queued and sent once the
  // connection came back.
  EXPECT_EQ(backend.count("GET", "/api/v1/products"), 1);
}

// A call counts as under way, a failing one too, until its caller has the
// answer and has gone on to its next wait: what a test that lets an older
// reply go waits on.
TEST_F(ApiClientTest, ACallIsUnderWayUntilItsCallerHasTheAnswer) {
  auto gate = ReplyGate::make();
  backend.on("GET", "/api/v1/items", [gate](const RecordedRequest& r) {
    ScriptedResponse reply = r.param("fail") == QStringLiteral("1")
                                 ? ScriptedResponse::message(500, QStringLiteral("down"))
                                 : ScriptedResponse::data(QJsonObject{});
    // Both kinds of reply wait at the same gate, so the test decides when the answers go out.
    reply.gate = gate;
    return reply;
  });
  // The counter is not tied to this test's client, so the check below compares with the value from
  // before rather than with zero.
  const int before = ApiCalls::underWay();
  bool handled[2] = {false, false};
  // The captured this lives in the lambda object, not in the coroutine's frame. The lambda
  // therefore has a name and outlives both tasks; calling a temporary one would leave the
  // coroutine with a dangling capture after its first suspension.
  const auto ask = [this](QueryParams query, bool* done) -> QCoro::Task<> {
    try {
      (void)co_await api().get(QStringLiteral("/api/v1/items"), std::move(query));
    } catch (const std::exception&) {
    }
    *done = true;
  };
  QCoro::Task<> answered = ask({}, &handled[0]);
  QCoro::Task<> refused = ask({{QStringLiteral("fail"), QStringLiteral("1")}}, &handled[1]);
  // Waits until the gate holds two replies. Before that a request might still be on its way, and
  // the checks below would not show that the calls are waiting for an answer.
  ASSERT_TRUE(testui::waitForValue(
      "the replies held", [&] { return gate->held(); }, 2));
  EXPECT_EQ(ApiCalls::underWay(), before + 2);
  EXPECT_FALSE(handled[0] || handled[1]);
  // Returning from here must mean that both callers have run past their co_await, including the
  // one that got an exception. The flags are read right after it without another wait.
  ASSERT_TRUE(testui::letGoAndWaitUntilHandled(*gate));
  EXPECT_TRUE(handled[0]);
  EXPECT_TRUE(handled[1]);
}

// Three calls meet a 401 with the same outdated token. The first starts a refresh, the others wait
// for its result, and then each repeats its own request with the new token.
TEST_F(ApiClientTest, ConcurrentUnauthorizedRequestsShareOneRefresh) {
  const QString fresh = jwt(3600, QStringLiteral("fresh"));
  storeTokens(jwt(3600, QStringLiteral("stale")), QStringLiteral("refresh-1"));
  std::atomic<int> refreshes{0};
  backend.on("POST", "/api/v1/auth/refresh-token", [&](const RecordedRequest& r) {
    ++refreshes;
    // A second refresh sent after the first had succeeded would carry refresh-2 and fail here.
    EXPECT_EQ(r.json().toObject().value("refreshToken").toString(), QStringLiteral("refresh-1"));
    auto reply = ScriptedResponse::data(QJsonObject{{"accessToken", fresh}, {"refreshToken", "refresh-2"}});
    // Keeps the refresh under way long enough for the other two 401 replies to arrive during it.
    // Without the delay it could be over before they came in, and sharing would not be tested.
    reply.delayMs = 300;
    return reply;
  });
  backend.on("GET", "/api/v1/items/:id", [&](const RecordedRequest& r) {
    if (r.header("authorization") == QStringLiteral("Bearer ") + fresh) {
      return ScriptedResponse::data(QJsonObject{{"id", QString::fromStdString(r.pathParams.at("id"))}});
    }
    return ScriptedResponse::message(401, QStringLiteral("jwt expired"));
  });

  // All three tasks are made before the first is waited for, so their requests overlap. Running
  // them one by one would let the first call refresh and the other two start with the new token.
  auto a = api().get(QStringLiteral("/api/v1/items/1"));
  auto b = api().get(QStringLiteral("/api/v1/items/2"));
  auto c = api().get(QStringLiteral("/api/v1/items/3"));
  const auto ra = tasktest::run(std::move(a));
  const auto rb = tasktest::run(std::move(b));
  const auto rc = tasktest::run(std::move(c));
  ASSERT_FALSE(ra.error || rb.error || rc.error);
  EXPECT_EQ(rc.value->body.toObject().value("data").toObject().value("id").toString(), QStringLiteral("3"));

  EXPECT_EQ(refreshes.load(), 1);
  int repeats = 0;
  for (const auto& r : backend.requests()) {
    if (r.method == "GET" && r.header("authorization") == QStringLiteral("Bearer ") + fresh) ++repeats;
  }
  // One repeat per call, counted by the new token in the header; the first attempts carried the
  // old one.
  EXPECT_EQ(repeats, 3);
  EXPECT_EQ(storedAccess(), fresh);
  // The refresh reply brought a new refresh token too, and it replaces the old one in the store.
  EXPECT_EQ(storedRefresh(), QStringLiteral("refresh-2"));
}

// The waiting calls share a failed refresh just as they share a good one: each of the three ends
// with the same error and none starts a second refresh.
TEST_F(ApiClientTest, RefusedRefreshEndsInSessionExpiredAndLeavesTheTokens) {
  const QString stale = jwt(3600, QStringLiteral("stale"));
  storeTokens(stale, QStringLiteral("refresh-1"));
  std::atomic<int> refreshes{0};
  backend.on("POST", "/api/v1/auth/refresh-token", [&](const RecordedRequest&) {
    ++refreshes;
    auto reply = ScriptedResponse::message(401, QStringLiteral("Refresh token revoked"));
    reply.delayMs = 200;
    return reply;
  });
  backend.on("GET", "/api/v1/items",
             [](const RecordedRequest&) { return ScriptedResponse::message(401, QStringLiteral("jwt expired")); });

  auto a = api().get(QStringLiteral("/api/v1/items"));
  auto b = api().get(QStringLiteral("/api/v1/items"));
  auto c = api().get(QStringLiteral("/api/v1/items"));
  for (auto* task : {&a, &b, &c}) {
    const auto result = tasktest::run(std::move(*task));
    const auto error = errorAs<UnauthorizedException>(result.error);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), QStringLiteral("Session expired. Please log in again."));
  }
  EXPECT_EQ(refreshes.load(), 1);
  // The client does not clear the store when the server refuses a refresh; both tokens stay as
  // they were.
  EXPECT_EQ(storedAccess(), stale);
  EXPECT_EQ(storedRefresh(), QStringLiteral("refresh-1"));

  // The slot is free again: the next 401 starts a refresh of its own.
  tasktest::run(api().get(QStringLiteral("/api/v1/items")));
  EXPECT_EQ(refreshes.load(), 2);
}

// A refresh counts as done only with status 200 and a non-empty accessToken inside "data". The
// table breaks one of these at a time: a token outside "data", an empty one, a 201, then plain
// refusals. None of them may touch the stored pair.
TEST_F(ApiClientTest, RefreshWithoutANewAccessTokenIsRefused) {
  const QString stale = jwt(3600, QStringLiteral("stale"));
  backend.on("GET", "/api/v1/items",
             [](const RecordedRequest&) { return ScriptedResponse::message(401, QStringLiteral("jwt expired")); });
  struct Case {
    int status;
    QJsonObject body;
    QString expected;
  };
  const Case cases[] = {
      {200, QJsonObject{{"accessToken", jwt(3600)}}, QStringLiteral("Refresh token expired or invalid")},
      {200, QJsonObject{{"data", QJsonObject{{"accessToken", ""}}}},
       QStringLiteral("Refresh token expired or invalid")},
      {201, QJsonObject{{"data", QJsonObject{{"accessToken", jwt(3600)}}}},
       QStringLiteral("Refresh token expired or invalid")},
      {400, QJsonObject{{"message", "bad"}}, QStringLiteral("Session expired. Please log in again.")},
      // A refresh the server could not serve leaves the call with its own 401.
      {500, QJsonObject{{"message", "Server error"}}, QStringLiteral("jwt expired")},
  };
  for (const Case& c : cases) {
    // Stored anew for each row, so that a row starts from the same pair whatever the one before it
    // did.
    storeTokens(stale, QStringLiteral("refresh-1"));
    backend.onJson("POST", "/api/v1/auth/refresh-token", c.status, c.body);
    const auto result = tasktest::run(api().get(QStringLiteral("/api/v1/items")));
    const auto error = errorAs<UnauthorizedException>(result.error);
    ASSERT_TRUE(error.has_value()) << c.status;
    EXPECT_EQ(error->message(), c.expected) << c.status;
    EXPECT_EQ(storedAccess(), stale);
    EXPECT_EQ(storedRefresh(), QStringLiteral("refresh-1"));
  }
}

// A refresh that never answers must not block the call that started it, nor the calls after it.
TEST_F(ApiClientTest, HungRefreshIsBoundedByTheTimeoutAndFreesTheSlot) {
  storeTokens(jwt(3600), QStringLiteral("refresh-1"));
  // Without a limit of its own, a client (and its refresh) gives up after 15 s.
  EXPECT_EQ(api().timeout(), std::chrono::seconds(15));
  // The refresh is held to the same limit as other requests, so shortening it here keeps the test
  // quick.
  api().setTimeout(std::chrono::milliseconds(400));
  std::atomic<int> refreshes{0};
  // The refresh hangs: held until the back end stops.
  const std::shared_ptr<ReplyGate> hung = ReplyGate::make();
  backend.on("POST", "/api/v1/auth/refresh-token", [&](const RecordedRequest&) {
    ++refreshes;
    auto reply = ScriptedResponse::data(QJsonObject{{"accessToken", jwt(3600)}});
    reply.gate = hung;
    return reply;
  });
  backend.on("GET", "/api/v1/items",
             [](const RecordedRequest&) { return ScriptedResponse::message(401, QStringLiteral("jwt expired")); });

  QElapsedTimer clock;
  clock.start();
  const auto first = tasktest::run(api().get(QStringLiteral("/api/v1/items")));
  // The 401 comes at once and the refresh gives up after 400 ms, which leaves a full second of
  // slack for a busy machine.
  EXPECT_LT(clock.elapsed(), 1400);
  const auto error = errorAs<UnauthorizedException>(first.error);
  ASSERT_TRUE(error.has_value());
  // A timeout says nothing about whether the refresh token is still good, so the caller gets the
  // message of its own 401 and not the one for an expired session.
  EXPECT_EQ(error->message(), QStringLiteral("jwt expired"));

  tasktest::run(api().get(QStringLiteral("/api/v1/items")));
  // Had the first refresh kept its slot, this call would have joined it instead of sending a
  // second one.
  EXPECT_EQ(refreshes.load(), 2);
  EXPECT_EQ(storedRefresh(), QStringLiteral("refresh-1"));
}

// After a refresh the request is sent once more, and whatever that attempt gives is final, whether
// it is a different error or another 401.
TEST_F(ApiClientTest, RepeatAfterRefreshGivesTheRepeatsOwnOutcome) {
  const QString fresh = jwt(3600, QStringLiteral("fresh"));
  storeTokens(jwt(3600, QStringLiteral("stale")), QStringLiteral("refresh-1"));
  std::atomic<int> refreshes{0};
  backend.on("POST", "/api/v1/auth/refresh-token", [&](const RecordedRequest&) {
    ++refreshes;
    // No refresh token comes back here. The second refresh further down still goes out, which
    // shows that the client keeps using the old one.
    return ScriptedResponse::data(QJsonObject{{"accessToken", fresh}});
  });
  backend.on("GET", "/api/v1/stock", [&](const RecordedRequest& r) {
    if (r.header("authorization").endsWith(fresh)) {
      return ScriptedResponse::message(500, QStringLiteral("Inventory service down"));
    }
    return ScriptedResponse::message(401, QStringLiteral("jwt expired"));
  });
  backend.on("GET", "/api/v1/admin", [](const RecordedRequest&) {
    return ScriptedResponse::message(401, QStringLiteral("Account suspended"));
  });

  const auto stock = tasktest::run(api().get(QStringLiteral("/api/v1/stock")));
  const auto apiError = errorAs<ApiException>(stock.error);
  ASSERT_TRUE(apiError.has_value());
  EXPECT_EQ(apiError->message(), QStringLiteral("Inventory service down"));
  // The caller sees the 500 of the repeat; the 401 that led to the refresh is not reported.
  EXPECT_EQ(apiError->statusCode(), 500);
  EXPECT_EQ(refreshes.load(), 1);

  const auto admin = tasktest::run(api().get(QStringLiteral("/api/v1/admin")));
  const auto unauthorized = errorAs<UnauthorizedException>(admin.error);
  ASSERT_TRUE(unauthorized.has_value());
  EXPECT_EQ(unauthorized->message(), QStringLiteral("Account suspended"));
  // The new token is refused here as well, so this call refreshes once, repeats once and stops.
  // Without that stop, a 401 that no token can cure would loop.
  EXPECT_EQ(refreshes.load(), 2);
  EXPECT_EQ(backend.count("GET", "/api/v1/admin"), 2);  // the call and its single repeat
}

// On these paths a 401 means wrong credentials, not an outdated token. A refresh would be
// pointless and would hide the server's message from the user.
TEST_F(ApiClientTest, OpenAuthenticationPathsShowTheServersMessageWithoutRefresh) {
  // A refresh token is stored on purpose. Without one no refresh could be sent anyway, and the
  // zero count at the end would prove nothing.
  storeTokens(jwt(3600), QStringLiteral("refresh-1"));
  backend.on("*", "/api/v1/auth/refresh-token", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"accessToken", "x"}});
  });
  for (const char* path : {"/api/v1/auth/login", "/api/v1/auth/register", "/api/v1/auth/send-otp",
                           "/api/v1/auth/verify-otp", "/api/v1/auth/forgot-password", "/api/v1/auth/reset-password"}) {
    backend.on("POST", path, [](const RecordedRequest&) {
      return ScriptedResponse::message(401, QStringLiteral("Invalid code or password"));
    });
    const auto result = tasktest::run(api().post(QString::fromLatin1(path), OrderedJson::object()));
    const auto error = errorAs<UnauthorizedException>(result.error);
    ASSERT_TRUE(error.has_value()) << path;
    EXPECT_EQ(error->message(), QStringLiteral("Invalid code or password")) << path;
  }
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/refresh-token"), 0);
}

// No tokens are stored, so there is nothing to send for a refresh and the error names that reason
// instead of the server's "jwt expired".
TEST_F(ApiClientTest, UnauthorizedWithoutRefreshTokenSaysSo) {
  backend.on("GET", "/api/v1/items",
             [](const RecordedRequest&) { return ScriptedResponse::message(401, QStringLiteral("jwt expired")); });
  const auto result = tasktest::run(api().get(QStringLiteral("/api/v1/items")));
  const auto error = errorAs<UnauthorizedException>(result.error);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message(), QStringLiteral("No refresh token available"));
}

// Walks through the shapes an error body can take. "message" comes before "error", and null counts
// as absent. Inside an object, "msg" wins over "detail". A value that is not text is printed, as
// in {"code":42} giving "{code: 42}". JSON labelled text/plain is still parsed, and a body without
// a usable message gives the general wording.
TEST_F(ApiClientTest, HandleErrorTakesTheMessageFromTheReply) {
  struct Case {
    int status;
    std::string body;
    std::string contentType;
    QString expected;
  };
  const Case cases[] = {
      {400, R"({"message":"Phone number is invalid"})", "application/json", "Phone number is invalid"},
      {400, R"({"error":{"detail":"Detail text"}})", "application/json", "Detail text"},
      {400, R"({"message":{"code":42}})", "application/json", "{code: 42}"},
      {400, R"({"message":{"msg":"Inner text","detail":"ignored"}})", "application/json", "Inner text"},
      {400, R"({"message":{"error":["a","b"]}})", "application/json", "[a, b]"},
      {400, R"({"error":"Wrong branch"})", "application/json", "Wrong branch"},
      {400, R"({"message":null,"error":"From error"})", "application/json", "From error"},
      {400, R"({"message":7})", "application/json", "7"},
      {422, R"({"message":"from text"})", "text/plain", "from text"},
      {400, "Plain failure", "text/plain", "Plain failure"},
      {400, "", "application/json", "Something went wrong"},
      {400, R"([1,2])", "application/json", "Something went wrong"},
      {404, R"({"status":"missing"})", "application/json", "Something went wrong"},
      {304, "", "application/json", "Not Modified"},
  };
  for (const Case& c : cases) {
    // The row is captured by value, so the handler owns its copy and does not depend on the loop
    // variable. Scripting the same route again replaces the reply of the row before.
    backend.on("GET", "/api/v1/case", [c](const RecordedRequest&) {
      ScriptedResponse reply;
      reply.status = c.status;
      reply.body = c.body;
      reply.contentType = c.contentType;
      return reply;
    });
    const auto result = tasktest::run(api().get(QStringLiteral("/api/v1/case")));
    const auto error = errorAs<ApiException>(result.error);
    ASSERT_TRUE(error.has_value()) << c.body;
    EXPECT_EQ(error->message(), c.expected) << c.body;
    EXPECT_EQ(error->statusCode(), c.status);
  }

  backend.onJson("POST", "/api/v1/case", 409,
                 QJsonObject{{"message", "Duplicate SKU"}, {"errors", QJsonObject{{"sku", "taken"}}}});
  const auto conflict = errorAs<ApiException>(tasktest::run(api().post(QStringLiteral("/api/v1/case"))).error);
  ASSERT_TRUE(conflict.has_value());
  EXPECT_EQ(conflict->toString(), QStringLiteral("ApiException: Duplicate SKU"));
  // The "errors" part is handed on as it came, so a form can show which field was refused.
  EXPECT_EQ(conflict->errors().toObject().value("sku").toString(), QStringLiteral("taken"));
}

// A timeout and a refused connection are both network errors but carry different messages. The
// first suggests checking the connection, the second checking the server.
TEST_F(ApiClientTest, TransportFailuresBecomeNetworkExceptions) {
  api().setTimeout(std::chrono::milliseconds(300));
  // Past the client's limit: held until the back end stops.
  const std::shared_ptr<ReplyGate> slowReply = ReplyGate::make();
  backend.on("GET", "/api/v1/slow", [slowReply](const RecordedRequest&) {
    auto reply = ScriptedResponse::data(QJsonObject{});
    reply.gate = slowReply;
    return reply;
  });
  const auto slow = errorAs<NetworkException>(tasktest::run(api().get(QStringLiteral("/api/v1/slow"))).error);
  ASSERT_TRUE(slow.has_value());
  EXPECT_EQ(slow->message(), QStringLiteral("No Internet connection. Please check your network and try again."));

  // With nothing listening on the port any more, the connection is refused instead of timing out.
  backend.stop();
  const auto down = errorAs<NetworkException>(tasktest::run(api().get(QStringLiteral("/api/v1/slow"))).error);
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->message(), QStringLiteral("Unable to connect to the server. Please check if the server is "
                                            "running and your device is connected."));
}

TEST_F(ApiClientTest, RepliesAreDecodedUnlessBytesWereAsked) {
  const std::string nested = R"({"data":{"1":{"2":[{"3":true}]},"list":[{"k":"v"}]}})";
  backend.on("GET", "/api/v1/nested", [nested](const RecordedRequest&) {
    ScriptedResponse reply;
    reply.body = nested;
    return reply;
  });
  const auto decoded = tasktest::run(api().get(QStringLiteral("/api/v1/nested")));
  ASSERT_FALSE(decoded.error);
  const QJsonObject data = decoded.value->body.toObject().value("data").toObject();
  // Keys that look like numbers stay object keys; "1" and "2" must not turn into list positions.
  EXPECT_TRUE(data.value("1").toObject().value("2").toArray().at(0).toObject().value("3").toBool());
  EXPECT_EQ(data.value("list").toArray().at(0).toObject().value("k").toString(), QStringLiteral("v"));

  ApiRequestOptions bytes;
  bytes.responseAsBytes = true;
  const auto raw = tasktest::run(api().get(QStringLiteral("/api/v1/nested"), {}, bytes));
  ASSERT_FALSE(raw.error);
  EXPECT_EQ(raw.value->rawBody, QByteArray::fromStdString(nested));
  // With bytes asked for, only rawBody is filled. The body stays null even though these bytes
  // happen to be valid JSON.
  EXPECT_TRUE(raw.value->body.isNull());

  // A refusal of a bytes request still reads as the server's message.
  backend.on("GET", "/api/v1/busy",
             [](const RecordedRequest&) { return ScriptedResponse::message(503, QStringLiteral("Server busy")); });
  const auto refused = tasktest::run(api().get(QStringLiteral("/api/v1/busy"), {}, bytes));
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(ErrorText::userMessage(refused.error), QStringLiteral("Server busy"));
}

using testenv::RawHttpCapture;

// Looks at the request as raw bytes, because the boundary, the part headers and the file name are
// what matter here and a parsed request would hide them.
TEST_F(ApiClientTest, UploadSendsOneMultipartFileNamedByThePlatform) {
  RawHttpCapture raw;
  ApiConfig::setBaseUrl(raw.baseUrl());
  const QString folder = testenv::makeDir("upload");
  // The length is given explicitly: 1 + 3 + 2 + 1 + 1 + 5 = 13 bytes. The first byte is not valid
  // UTF-8 on its own, so sending the file through a text conversion would change it and fail the
  // check below.
  const QByteArray png("\x89PNG\r\n\x1a\nbytes", 13);
  const auto write = [&](const QString& name) {
    QFile f(QDir(folder).filePath(name));
    // EXPECT rather than ASSERT, since an ASSERT returns without a value and this lambda returns
    // the file name.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
    // The file object is destroyed on return, which flushes and closes it before the upload opens
    // the same path.
    return f.fileName();
  };

  const auto sent = tasktest::run(api().uploadFile(QStringLiteral("/api/v1/business/b1/logo"),
                                                   write(QStringLiteral("logo.png")), QStringLiteral("logo")));
  ASSERT_FALSE(sent.error);
  // On this platform a backslash is part of the name, not a folder separator.
  tasktest::run(api().uploadFile(QStringLiteral("/api/v1/business/b1/signature"),
                                 write(QStringLiteral("C:\\Users\\a\\sig.png")), QStringLiteral("signature")));

  ASSERT_EQ(raw.requests.size(), 2u);
  const QByteArray& first = raw.requests[0];
  EXPECT_TRUE(first.startsWith("POST /api/v1/business/b1/logo HTTP/1.1"));
  // Header names are matched in lower case because HTTP does not fix their case. File names and
  // contents are checked on the unchanged bytes.
  const QByteArray lower = first.toLower();
  const int typeAt = lower.indexOf("\r\ncontent-type: multipart/form-data; boundary=");
  ASSERT_GE(typeAt, 0) << first.left(400).toStdString();
  EXPECT_EQ(lower.count("\r\ncontent-type:"), 2);  // the request's own and the file part's
  EXPECT_TRUE(first.contains(R"(name="logo"; filename="logo.png")"));
  EXPECT_TRUE(first.contains(png));
  EXPECT_TRUE(raw.requests[1].contains(R"(name="signature"; filename="C:\Users\a\sig.png")"));

  const auto missing =
      tasktest::run(api().uploadFile(QStringLiteral("/api/v1/business/b1/logo"), QDir(folder).filePath("absent.png")));
  ASSERT_TRUE(missing.error);
  // A missing local file is no API or network failure, so its error lies outside the AppException
  // family.
  EXPECT_FALSE(errorAs<AppException>(missing.error).has_value());
  // Still the two earlier requests: the file is opened before anything is sent.
  EXPECT_EQ(raw.requests.size(), 2u);
}

TEST_F(ApiClientTest, APickedFileIsReadOnceAndTheUploadSendsThoseBytes) {
  RawHttpCapture raw;
  ApiConfig::setBaseUrl(raw.baseUrl());
  const QString path = QDir(testenv::makeDir("picked")).filePath(QStringLiteral("logo.png"));
  const auto write = [&](const QByteArray& bytes) {
    QFile f(path);
    // ASSERT is allowed here because the lambda returns nothing, but a failure leaves only the
    // lambda and not the test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  write("first picture");
  const PickedFile picked(path);
  const PickedFile copy = picked;  // as handed on to the repository
  // This first read happens after the copy was made, and through the original. The copy must share
  // the result: if it read the file by itself later, the upload below would send "second picture".
  EXPECT_EQ(picked.bytes(), "first picture");

  // The file changes on disk after the caller read it: the upload still sends
  // the bytes the caller holds.
  write("second picture");
  const auto sent =
      tasktest::run(api().uploadFile(QStringLiteral("/api/v1/business/upload-logo"), copy, QStringLiteral("logo")));
  ASSERT_FALSE(sent.error);
  ASSERT_EQ(raw.requests.size(), 1u);
  EXPECT_TRUE(raw.requests[0].contains("first picture"));
  EXPECT_FALSE(raw.requests[0].contains("second picture"));

  // Making a PickedFile for a path that does not exist does not throw. The failure comes with the
  // first bytes() call, which is why only that call is inside the try.
  const PickedFile absent(path + QStringLiteral(".gone"));
  try {
    (void)absent.bytes();
    ADD_FAILURE() << "an unreadable file gave bytes";
  } catch (const std::runtime_error& e) {
    // The error has to name the file, so that the user can tell which one could not be read.
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("logo.png.gone"))) << e.what();
  }
}

TEST_F(ApiClientTest, RecordIdsStayOneSegment) {
  backend.on("GET", "/api/v1/locations/:id", [](const RecordedRequest& r) {
    return ScriptedResponse::data(QJsonObject{{"id", QString::fromStdString(r.pathParams.at("id"))}});
  });
  const auto result = tasktest::run(api().get(ApiConfig::locationDetail(QStringLiteral("a b?x=1&y"))));
  ASSERT_FALSE(result.error);
  const auto request = backend.requests().at(0);
  // The '?' inside the id must not open a query. The server sees none and gets the whole id back
  // after decoding its single segment.
  EXPECT_EQ(request.query, "");
  EXPECT_EQ(result.value->body.toObject().value("data").toObject().value("id").toString(), QStringLiteral("a b?x=1&y"));
}

// Sends tokens through an early refresh, a normal call and a refused call, then searches both the
// log and the store's file for them.
TEST_F(ApiClientTest, NoTokenReachesTheLogOrTheStoreFileInClear) {
  LogCapture log(true);
  // With only 20 seconds left the token is close enough to its end that the client refreshes
  // before sending, so the back end first sees /api/v1/me with the new token.
  const QString expiring = jwt(20, QStringLiteral("expiring"));
  const QString fresh = jwt(3600, QStringLiteral("fresh"));
  const QString freshRefresh = QStringLiteral("refresh-secret-2");
  storeTokens(expiring, QStringLiteral("refresh-secret-1"));
  backend.on("POST", "/api/v1/auth/refresh-token", [&](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"accessToken", fresh}, {"refreshToken", freshRefresh}});
  });
  backend.onJson("GET", "/api/v1/me", 200, QJsonObject{{"data", QJsonObject{}}});
  backend.on("GET", "/api/v1/denied",
             [](const RecordedRequest&) { return ScriptedResponse::message(401, QStringLiteral("jwt expired")); });

  EXPECT_FALSE(tasktest::run(api().get(QStringLiteral("/api/v1/me"))).error);
  // Adds the 401 path, with its refresh and repeat, to what is logged. The outcome of the call
  // does not matter here.
  tasktest::run(api().get(QStringLiteral("/api/v1/denied")));
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/me").at(0).header("authorization"), QStringLiteral("Bearer ") + fresh);

  const auto lines = log.withCategories();
  // An empty log would pass the loop below without checking anything.
  EXPECT_FALSE(lines.empty());
  for (const QString& line : lines) {
    for (const QString& secret : {expiring, fresh, QStringLiteral("refresh-secret-1"), freshRefresh}) {
      EXPECT_FALSE(line.contains(secret)) << line.toStdString();
      // Two dots mark a JWT, whose middle part holds the claims. That part is searched for
      // separately because a log line could carry it without the rest of the token.
      if (secret.count(QLatin1Char('.')) == 2) {
        EXPECT_FALSE(line.contains(secret.section(QLatin1Char('.'), 1, 1))) << line.toStdString();
      }
    }
  }
  QFile file(storage->filePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray onDisk = file.readAll();
  // The file must exist and be readable for this to mean something, hence the ASSERT on opening it
  // above.
  EXPECT_FALSE(onDisk.contains(fresh.toUtf8()));
  EXPECT_FALSE(onDisk.contains(freshRefresh.toUtf8()));
}

}  // namespace

namespace {

// A JSON body of about `bytes` bytes: {"data":{"pad":"xxxx…"}}, as a stream.
ScriptedResponse paddedReply(std::size_t bytes, bool announceLength) {
  const std::string head = R"({"data":{"pad":")";
  const std::string tail = R"("}})";
  // The head is 16 bytes and the tail 3, so a reply of 65536 bytes gets 65517 letters of padding.
  // The size asked for must be at least 19, or this unsigned subtraction wraps round to a huge
  // number.
  const std::size_t pad = bytes - head.size() - tail.size();
  ScriptedResponse r;
  // Zero means that no length is announced, and the client finds out the size only as the chunks
  // arrive.
  r.streamLength = announceLength ? bytes : 0;
  // Called with the number of bytes sent so far, it gives the next piece, and an empty string ends
  // the body. The pieces are cut so that offsets fall on the borders between head, padding and
  // tail, which means a caller has to advance by whole pieces.
  r.stream = [head, tail, pad](std::size_t offset) {
    if (offset < head.size()) return head;
    const std::size_t inPad = offset - head.size();
    // At most 64 KB at a time, so a 40 MB reply is never held in memory whole.
    if (inPad < pad) return std::string(std::min<std::size_t>(64 * 1024, pad - inPad), 'x');
    return inPad == pad ? tail : std::string();
  };
  return r;
}

// A deflate-packed JSON body that unpacks to about `bytes` bytes and is
// small on the wire: it only goes over a limit once unpacked.
ScriptedResponse packedReply(std::size_t bytes) {
  // The parameter counts only the padding; the JSON around it adds 19 bytes. Repeated letters pack
  // very well, which keeps the reply tiny on the wire.
  const QByteArray json = QByteArray(R"({"data":{"pad":")") + QByteArray(qsizetype(bytes), 'x') + QByteArray(R"("}})");
  ScriptedResponse r;
  r.status = 200;
  r.body = qCompress(json, 9).mid(4).toStdString();  // the zlib stream, without qCompress's length
  r.contentType = "application/json";
  // Tells the receiving side to unpack the body, so that the limit can be tested against the
  // unpacked size.
  r.headers.emplace_back("Content-Encoding", "deflate");
  return r;
}

}  // namespace

// The limit of a request wins over the setting, and the setting over the default of 32 MB. It
// applies to the unpacked size and to error replies as well. A reply that breaks off is reported
// as incomplete even with status 500, instead of showing a message from half a body.
TEST_F(ApiClientTest, RepliesOverTheirLimitAreRefusedUnreadAndCutOffRepliesFail) {
  constexpr qint64 kMb = 1024 * 1024;
  EXPECT_EQ(ApiConfig::replyLimit(), 32 * kMb);
  struct Case {
    const char* name;
    ScriptedResponse reply;
    qint64 requestLimit;  // 0: the setting
    qint64 setting;
    std::optional<QString> error;  // none: the reply is taken
  };
  const QString cutOff = QStringLiteral("The server's reply ended before it was complete.");
  // The limit itself is still allowed: 65536 bytes pass a 64 KB setting, while 100 KB do not. The
  // packed pair shows the same encoding accepted at 512 KB and refused at 40 MB under a limit of 1
  // MB.
  const Case cases[] = {
      {"announced length over the request's limit", paddedReply(40 * kMb, true), ApiConfig::kSmallReplyLimit, 0,
       QStringLiteral("The server's reply is too large (over 1 MB).")},
      {"chunks without a length over the limit", paddedReply(40 * kMb, false), ApiConfig::kSmallReplyLimit, 0,
       QStringLiteral("The server's reply is too large (over 1 MB).")},
      {"packed small, over the limit unpacked", packedReply(40 * kMb), ApiConfig::kSmallReplyLimit, 0,
       QStringLiteral("The server's reply is too large (over 1 MB).")},
      {"packed, under the limit unpacked", packedReply(512 * 1024), ApiConfig::kSmallReplyLimit, 0, std::nullopt},
      {"an error reply over the limit", ScriptedResponse::hugeMessage(400, 3 * kMb), 2 * kMb, 0,
       QStringLiteral("The server's reply is too large (over 2 MB).")},
      {"over the setting", paddedReply(100 * 1024, true), 0, 64 * 1024,
       QStringLiteral("The server's reply is too large (over 64 KB).")},
      {"exactly the setting", paddedReply(64 * 1024, true), 0, 64 * 1024, std::nullopt},
      {"under the default", paddedReply(5 * kMb, true), 0, 0, std::nullopt},
      {"cut off before its length", ScriptedResponse::cutOff(200, R"({"data":{"id":"p1","name":"Tea"}})", 12), 0, 0,
       cutOff},
      {"an error reply cut off", ScriptedResponse::cutOff(500, R"({"message":"Server busy, try later"})", 8), 0, 0,
       cutOff},
  };
  for (const Case& c : cases) {
    // Zero stands for the default, so rows without a setting of their own also undo the one left
    // by the row before.
    ApiConfig::setReplyLimit(c.setting);
    backend.on("GET", "/api/v1/big", [reply = c.reply](const RecordedRequest&) { return reply; });
    QElapsedTimer clock;
    clock.start();
    ApiRequestOptions options;
    options.replyLimit = c.requestLimit;
    const auto result = tasktest::run(api().get(QStringLiteral("/api/v1/big"), {}, options));
    if (!c.error) {
      ASSERT_FALSE(result.error) << c.name << ": " << ErrorText::of(result.error).toStdString();
      // The smallest accepted reply carries 65517 letters, so more than 60000 shows that the body
      // was read to its end and decoded.
      EXPECT_GT(result.value->body.toObject().value("data").toObject().value("pad").toString().size(), 60000) << c.name;
      continue;
    }
    const auto error = errorAs<ApiException>(result.error);
    ASSERT_TRUE(error.has_value()) << c.name << ": " << ErrorText::of(result.error).toStdString();
    EXPECT_EQ(error->message(), *c.error) << c.name;
    // Refused at its announced length, not after reading the 40 MB (chunks come
    // as fast as the machine sends them).
    if (c.reply.streamLength > 0) {
      EXPECT_LT(clock.elapsed(), 2000) << c.name;
    }
  }
  // The setting outlives this test, so it goes back to the default for whatever runs next.
  ApiConfig::setReplyLimit(0);
  EXPECT_EQ(ApiConfig::replyLimit(), 32 * kMb);
}

// The small reply limit covers the refresh as well. A reply that goes over it must be dropped
// whole, however usable its beginning looks.
TEST_F(ApiClientTest, AnOversizedRefreshReplyStoresNothing) {
  const QString stale = jwt(3600, QStringLiteral("stale"));
  storeTokens(stale, QStringLiteral("refresh-1"));
  backend.on("GET", "/api/v1/items",
             [](const RecordedRequest&) { return ScriptedResponse::message(401, QStringLiteral("jwt expired")); });
  // A reply that starts like a good one, then goes on past the small limit.
  backend.on("POST", "/api/v1/auth/refresh-token", [](const RecordedRequest&) {
    ScriptedResponse r;
    // Both tokens come first, ahead of the padding, so a client that picked them out while reading
    // would store them and fail the checks below.
    const std::string head = R"({"data":{"accessToken":"h.eyJzdWIiOiJ1MiJ9.new","refreshToken":"refresh-2","pad":")";
    // About 2 MB are announced against a limit of 1 MB, so the reply can be refused by its length
    // alone.
    r.streamLength = head.size() + 2 * 1024 * 1024 + 3;
    // After the head it gives only letters and never closes the JSON, so the body would not parse
    // even if it were read in full.
    r.stream = [head](std::size_t offset) { return offset == 0 ? head : std::string(64 * 1024, 'x'); };
    return r;
  });
  // The refresh could not be served: the call ends with its own 401.
  const auto result = tasktest::run(api().get(QStringLiteral("/api/v1/items")));
  const auto error = errorAs<UnauthorizedException>(result.error);
  ASSERT_TRUE(error.has_value()) << ErrorText::of(result.error).toStdString();
  EXPECT_EQ(error->message(), QStringLiteral("jwt expired"));
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/refresh-token"), 1);
  EXPECT_EQ(storedAccess(), stale);
  EXPECT_EQ(storedRefresh(), QStringLiteral("refresh-1"));
  // Without a new token there is nothing to repeat the call with, so the back end sees it just
  // once.
  EXPECT_EQ(backend.count("GET", "/api/v1/items"), 1);
}

// The same 5028-character message arrives as a 400, a 429 and a login 401. These end in three
// different exception types, and the cut has to be made for each.
TEST_F(ApiClientTest, LongServerMessagesAreCutWhereverTheyLeaveTheClient) {
  const QString longText = QStringLiteral("Stock check failed for item ") + QString(5000, QLatin1Char('y'));
  LogCapture log(true);
  backend.onJson("GET", "/api/v1/long", 400, QJsonObject{{"message", longText}});
  backend.onJson("POST", "/api/v1/auth/login", 401, QJsonObject{{"message", longText}});
  const auto api400 = errorAs<ApiException>(tasktest::run(api().get(QStringLiteral("/api/v1/long"))).error);
  // A 429 on a POST is not repeated, so it fails at once.
  backend.onJson("POST", "/api/v1/limited", 429, QJsonObject{{"message", longText}});
  const auto limited =
      errorAs<RateLimitedException>(tasktest::run(api().post(QStringLiteral("/api/v1/limited"))).error);
  const auto login =
      errorAs<UnauthorizedException>(tasktest::run(api().post(QStringLiteral("/api/v1/auth/login"))).error);
  ASSERT_TRUE(api400 && limited && login);
  for (const QString& message : {api400->message(), limited->message(), login->message()}) {
    // Exactly the limit, unlike the one-short case of a split surrogate pair, because this text
    // has only plain letters where the cut falls.
    EXPECT_EQ(message.size(), ErrorText::kMaxShownLength);
    EXPECT_TRUE(message.endsWith(QChar(0x2026))) << message.right(5).toStdString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Stock check failed for item yyy")));
  }
  // The text form puts "ApiException: " in front, 14 characters, so the allowance of 20 covers the
  // prefix but not an uncut message.
  EXPECT_LE(QString::fromUtf8(api400->what()).size(), ErrorText::kMaxShownLength + 20);
  // A log line may quote the message only in its cut form; the full text alone would be over five
  // times this bound.
  for (const QString& line : log.withCategories()) EXPECT_LT(line.size(), 1000) << line.left(80).toStdString();
}
