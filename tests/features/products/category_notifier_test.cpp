/*
 * Drives the category notifier against a scripted back end and checks the state it publishes after
 * list fetches, writes and a sign-out. Each test scripts a route, starts a task on the notifier,
 * awaits it and then reads the state again. Scripting a route a second time replaces its earlier
 * answer, so one test can walk through several replies. Where the order of replies matters, a gate
 * holds one reply back until the test has let a newer fetch or an edit overtake it.
 */
#include "features/products/presentation/providers/category_provider.h"
#include "features/products/products_test_support.h"

#include "core/providers/sign_out_notice.h"
#include "support/held_reply.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

#include <mutex>

namespace {

using products_test::awaitTask;
using products_test::bodyKeys;
using products_test::CatalogueEnv;

// The smallest category record the tests use; it has no code or description key.
QJsonObject category(const char* id, const char* name) { return QJsonObject{{"_id", id}, {"name", name}}; }

// GoogleTest builds a new fixture object for each test, so scripted routes, request counts and
// notifier state do not carry over.
class CategoryNotifierTest : public ::testing::Test {
 protected:
  CatalogueEnv env;
  CategoryNotifier& notifier() { return env.container->read(categoryProvider); }
  const CategoryState& state() { return notifier().state(); }
};

TEST_F(CategoryNotifierTest, ListRepliesAndTheWholeErrorText) {
  // A successful reply without a "data" key counts as an empty list, not as an error.
  env.backend.onJson("GET", "/api/v1/categories", 200, QJsonObject{{"success", true}});
  awaitTask(notifier().fetchCategories());
  EXPECT_EQ(state().status, CategoryStatus::loaded);
  EXPECT_TRUE(state().categories.isEmpty());

  env.backend.onJson("GET", "/api/v1/categories", 200, QJsonObject{{"data", QJsonArray{category("c1", "Phones")}}});
  awaitTask(notifier().fetchCategories());
  ASSERT_EQ(state().categories.size(), 1);

  // "data" holding an object instead of an array is an error even with status 200, and the one
  // category loaded before survives it.
  env.backend.onJson("GET", "/api/v1/categories", 200, QJsonObject{{"data", category("c2", "Not a list")}});
  awaitTask(notifier().fetchCategories());
  EXPECT_EQ(state().status, CategoryStatus::error);
  EXPECT_EQ(state().categories.size(), 1);  // the list stays

  env.backend.onJson("GET", "/api/v1/categories", 500, QJsonObject{{"message", "Server busy"}});
  awaitTask(notifier().fetchCategories());
  ASSERT_TRUE(state().errorMessage);
  EXPECT_TRUE(state().errorMessage->startsWith("ApiException:")) << state().errorMessage->toStdString();
  EXPECT_TRUE(state().errorMessage->contains("Server busy"));

  // A later success keeps the old error text.
  env.backend.onJson("GET", "/api/v1/categories", 200, QJsonObject{{"data", QJsonArray{}}});
  awaitTask(notifier().fetchCategories());
  EXPECT_EQ(state().status, CategoryStatus::loaded);
  EXPECT_TRUE(state().errorMessage);
}

// A list fetch answered before an edit must not land over it: the edit drops it
// and the list is fetched again.
TEST_F(CategoryNotifierTest, AnEditLandingWhileTheListLoadsIsNotUndoneByTheOlderList) {
  std::mutex lock;
  QString code = QStringLiteral("SPC");
  int gets = 0;
  auto slowRefresh = ReplyGate::make();
  env.backend.on("GET", "/api/v1/categories", [&](const RecordedRequest&) {
    std::lock_guard guard(lock);
    // The reply is built when the request arrives, so the held second reply still carries "SPC"
    // although it is released after the edit has emptied the code. That makes it the stale list
    // this test needs.
    ScriptedResponse reply =
        ScriptedResponse::data(QJsonArray{QJsonObject{{"_id", "c1"}, {"name", "Spices"}, {"code", code}}});
    if (++gets == 2) reply.gate = slowRefresh;  // the refresh is slow to arrive
    return reply;
  });
  env.backend.on("PUT", "/api/v1/categories/:id", [&](const RecordedRequest& r) {
    std::lock_guard guard(lock);
    // Keeps what the edit sent, so a GET answered after it returns the edited category.
    code = r.json().toObject().value("code").toString();
    return ScriptedResponse::data(QJsonObject{{"_id", "c1"}, {"name", "Spices"}, {"code", code}});
  });
  awaitTask(notifier().fetchCategories());
  ASSERT_EQ(state().categories.size(), 1);
  // Left running on purpose: the edit must start while this reply is held, hence the wait for the
  // gate before updating.
  auto fetch = notifier().fetchCategories();
  ASSERT_TRUE(testui::waitForValue(
      "the refresh held", [&] { return slowRefresh->held(); }, 1));
  EXPECT_TRUE(awaitTask(notifier().updateCategory(QStringLiteral("c1"), QStringLiteral("Spices"), QString(), {})));
  ASSERT_EQ(state().categories.size(), 1);
  EXPECT_EQ(state().categories.at(0).code.value_or(QString()), QString());
  slowRefresh->open();
  awaitTask(std::move(fetch));
  ASSERT_TRUE(QTest::qWaitFor([&] { return state().status == CategoryStatus::loaded; }, 5000));
  ASSERT_TRUE(testui::letGoAndWaitUntilHandled(*slowRefresh));  // and the list fetched again
  ASSERT_EQ(state().categories.size(), 1);
  EXPECT_EQ(state().categories.at(0).code.value_or(QString()), QString());
  // The first load, the held refresh and the fetch that follows the edit.
  EXPECT_EQ(env.backend.count("GET", "/api/v1/categories"), 3);
}

TEST_F(CategoryNotifierTest, WritesSendTheirBodiesAndLeaveTheStatus) {
  // Starts from a failed fetch so that the status is error, which shows below that a successful
  // write does not turn it to loaded.
  env.backend.onJson("GET", "/api/v1/categories", 500, QJsonObject{{"message", "down"}});
  awaitTask(notifier().fetchCategories());
  ASSERT_EQ(state().status, CategoryStatus::error);

  env.backend.on("POST", "/api/v1/categories", [](const RecordedRequest& r) {
    QJsonObject c = r.json().toObject();
    c.insert("_id", "c9");
    return ScriptedResponse::data(c);
  });
  env.backend.on("PUT", "/api/v1/categories/:id", [](const RecordedRequest& r) {
    QJsonObject c = r.json().toObject();
    c.insert("_id", QString::fromStdString(r.pathParams.at("id")));
    return ScriptedResponse::data(c);
  });
  env.backend.onJson("DELETE", "/api/v1/categories/:id", 200, QJsonObject{{"success", true}});

  const auto created = awaitTask(notifier().createCategory(QStringLiteral("Phones"), QString(), QStringLiteral("All")));
  ASSERT_TRUE(created);
  // Creating leaves an empty code out of the body, while the update below sends its missing code
  // and description as empty strings.
  EXPECT_EQ(bodyKeys(env.backend.requestsTo("POST", "/api/v1/categories").at(0)), QStringList({"name", "description"}));
  EXPECT_EQ(state().categories.back().id, "c9");
  EXPECT_EQ(state().status, CategoryStatus::error);  // a write leaves the status alone

  EXPECT_TRUE(awaitTask(
      notifier().updateCategory(QStringLiteral("c9"), QStringLiteral("Mobiles"), std::nullopt, std::nullopt)));
  EXPECT_EQ(env.backend.requestsTo("PUT", "/api/v1/categories/c9").at(0).body,
            R"({"name":"Mobiles","code":"","description":""})");
  EXPECT_EQ(state().categories.back().name, "Mobiles");

  // The back end accepts this delete, but the id is not in the list, so the one category there
  // stays.
  EXPECT_TRUE(awaitTask(notifier().deleteCategory(QStringLiteral("absent"))));
  EXPECT_EQ(state().categories.size(), 1);
  EXPECT_TRUE(awaitTask(notifier().deleteCategory(QStringLiteral("c9"))));
  EXPECT_TRUE(state().categories.isEmpty());

  env.backend.onJson("DELETE", "/api/v1/categories/:id", 404, QJsonObject{{"message", "Gone"}});
  EXPECT_FALSE(awaitTask(notifier().deleteCategory(QStringLiteral("c1"))));
  EXPECT_TRUE(state().errorMessage->contains("Gone"));
}

TEST_F(CategoryNotifierTest, LaterFetchWinsAndSignOutEmpties) {
  int calls = 0;
  std::mutex m;
  auto older = ReplyGate::make();
  env.backend.on("GET", "/api/v1/categories", [&](const RecordedRequest&) {
    std::lock_guard lock(m);
    ++calls;
    ScriptedResponse r = ScriptedResponse::data(QJsonArray{category(calls == 1 ? "old" : "new", "x")});
    if (calls == 1) r.gate = older;
    return r;
  });
  auto slow = notifier().fetchCategories();
  // The first request must have reached the back end before the second starts, because the handler
  // tells "old" from "new" by arrival order.
  ASSERT_TRUE(testui::waitForValue(
      "the first fetch held", [&] { return older->held(); }, 1));
  awaitTask(notifier().fetchCategories());
  older->open();
  awaitTask(std::move(slow));
  ASSERT_EQ(state().categories.size(), 1);
  EXPECT_EQ(state().categories[0].id, "new");

  // Signing out is announced through the shared notice, not by a call on the notifier, which must
  // react by itself.
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(state().categories.isEmpty());
  EXPECT_EQ(state().status, CategoryStatus::initial);
}

}  // namespace
