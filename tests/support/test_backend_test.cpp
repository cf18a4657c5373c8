// The scripted back end itself: stopping it ends the connections clients keep open
// at once, without cutting off a reply that is still being written; a gated reply
// waits for the test.

#include "support/test_backend.h"

#include "support/reply_gate.h"
#include "support/widget_fixture.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Status (0 when no reply came) and body of a GET.
std::pair<int, QByteArray> fetch(QNetworkAccessManager& network, const QString& url) {
  std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
  EXPECT_TRUE(testui::waitUntil([&] { return reply->isFinished(); }));
  return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

TEST(TestBackendTest, StopEndsTheConnectionsClientsKeepOpenAtOnce) {
  TestBackend backend;
  backend.onJson("GET", "/ping", 200, QJsonObject{{"pong", true}});
  QNetworkAccessManager network;  // keeps its connection for the next request
  ASSERT_EQ(fetch(network, backend.baseUrl() + "/ping").first, 200);

  QElapsedTimer clock;
  clock.start();
  backend.stop();
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_EQ(fetch(network, backend.baseUrl() + "/ping").first, 0);  // down

  backend.start();
  EXPECT_EQ(fetch(network, backend.baseUrl() + "/ping").first, 200);
}

TEST(TestBackendTest, StopLetsAReplyInFlightFinishWhole) {
  TestBackend backend;
  const QByteArray body(200000, 'x');
  backend.on("GET", "/slow", [&](const RecordedRequest&) {
    ScriptedResponse reply;
    reply.body = body.toStdString();
    reply.contentType = "text/plain";
    reply.delayMs = 300;
    return reply;
  });
  QNetworkAccessManager network;
  std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(backend.baseUrl() + "/slow"))));
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("GET", "/slow") == 1; }));

  backend.stop();
  ASSERT_TRUE(testui::waitUntil([&] { return reply->isFinished(); }));
  EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
  EXPECT_EQ(reply->readAll(), body);
}

TEST(TestBackendTest, AGatedReplyWaitsUntilTheTestOpensTheGateOrTheBackEndStops) {
  TestBackend backend;
  const std::shared_ptr<ReplyGate> gate = ReplyGate::make();
  backend.on("GET", "/held", [gate](const RecordedRequest&) {
    ScriptedResponse reply = ScriptedResponse::json(200, QJsonObject{{"late", true}});
    reply.gate = gate;
    return reply;
  });
  QNetworkAccessManager network;
  std::unique_ptr<QNetworkReply> first(network.get(QNetworkRequest(QUrl(backend.baseUrl() + "/held"))));
  std::unique_ptr<QNetworkReply> second(network.get(QNetworkRequest(QUrl(backend.baseUrl() + "/held"))));
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 2; }));
  testui::runFor(300);
  EXPECT_FALSE(first->isFinished());
  EXPECT_FALSE(second->isFinished());

  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return first->isFinished() && second->isFinished(); }));
  EXPECT_EQ(first->readAll(), QByteArray(R"({"late":true})"));
  EXPECT_EQ(gate->held(), 0);
  // Open, the gate holds nothing more.
  EXPECT_EQ(fetch(network, backend.baseUrl() + "/held").first, 200);

  // A reply held when the back end stops goes out at once: stopping does not hang.
  const std::shared_ptr<ReplyGate> closed = ReplyGate::make();
  backend.on("GET", "/never", [closed](const RecordedRequest&) {
    ScriptedResponse reply = ScriptedResponse::json(200, QJsonObject{});
    reply.gate = closed;
    return reply;
  });
  std::unique_ptr<QNetworkReply> stuck(network.get(QNetworkRequest(QUrl(backend.baseUrl() + "/never"))));
  ASSERT_TRUE(testui::waitUntil([&] { return closed->held() == 1; }));
  QElapsedTimer clock;
  clock.start();
  backend.stop();
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_TRUE(closed->isOpen());
}

}  // namespace
