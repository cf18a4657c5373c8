/*
 * Checks the locations repository against a scripted back end: which method, path, query and body
 * go out, and how replies or failures come back to the caller. The fixture lets the list's own
 * load finish and clears the recorded requests before a test body runs. A test then scripts
 * replies, waits for the repository's tasks with awaitTask, and reads the recorded requests in the
 * order they were sent. A reply must be scripted before the call it answers.
 */
#include "features/locations/domain/location_repository.h"

#include "features/locations/locations_test_support.h"
#include "features/locations/presentation/providers/locations_provider.h"

#include "core/errors/app_exception.h"
#include "support/widget_fixture.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using locations_test::awaitTask;
using locations_test::BackendContainer;
using locations_test::location;

class LocationRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list holder, once created, loads by itself; let that end first.
    auto& locations = env.container->read(locationsProvider);
    // A failed assertion here makes gtest skip the test body.
    ASSERT_TRUE(testui::waitUntil([&] { return !locations.state().isLoading; }));
    env.backend.clearRequests();
  }

  BackendContainer env;
  LocationRepository& repo() { return env.container->read(locationRepositoryProvider); }
};

TEST_F(LocationRepositoryTest, ListAsksForValuationAndReadsBothShapes) {
  env.backend.onJson("GET", "/api/v1/locations", 200,
                     QJsonObject{{"data", QJsonArray{location("a", "Main"), location("b", "Store", "WAREHOUSE")}}});
  QList<LocationModel> list = awaitTask(repo().getLocations());
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[1].id, "b");
  EXPECT_TRUE(list[1].isWarehouse());
  const auto requests = env.backend.requestsTo("GET", "/api/v1/locations");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].query, "includeValuation=true");

  // Scripting the same method and path again takes the place of the earlier reply, so the next
  // call sees the wrapped form.
  env.backend.onJson("GET", "/api/v1/locations", 200,
                     QJsonObject{{"data", QJsonObject{{"locations", QJsonArray{location("c", "Wrapped")}}}}});
  list = awaitTask(repo().getLocations());
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].name, "Wrapped");

  // None of these holds a list where one is looked for: a different key, null under the right key,
  // plain text and null data. They give an empty result, not a failure.
  for (const QJsonValue& data :
       {QJsonValue(QJsonObject{{"items", QJsonArray{location("d", "x")}}}),
        QJsonValue(QJsonObject{{"locations", QJsonValue::Null}}), QJsonValue("text"), QJsonValue(QJsonValue::Null)}) {
    env.backend.onJson("GET", "/api/v1/locations", 200, QJsonObject{{"data", data}});
    EXPECT_TRUE(awaitTask(repo().getLocations()).isEmpty());
  }

  // Once there is a list, its entries must have the right form: one that is not an object, or has
  // a field of the wrong kind, fails the whole call.
  env.backend.onJson("GET", "/api/v1/locations", 200, QJsonObject{{"data", QJsonArray{"not an object"}}});
  EXPECT_THROW(awaitTask(repo().getLocations()), std::runtime_error);
  env.backend.onJson("GET", "/api/v1/locations", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"canSell", "yes"}}}}});
  EXPECT_THROW(awaitTask(repo().getLocations()), std::runtime_error);
}

TEST_F(LocationRepositoryTest, RecordOperationsUseTheirMethodsPathsAndBodies) {
  // Answers GET, PUT and DELETE for one record and returns the id taken from the path, so an "L1"
  // in the result shows that the id went into the path.
  env.backend.on("*", "/api/v1/locations/:id", [](const RecordedRequest& r) {
    return ScriptedResponse::data(location(r.pathParams.at("id").c_str(), "Answered"));
  });
  env.backend.on("POST", "/api/v1/locations",
                 [](const RecordedRequest&) { return ScriptedResponse::data(location("new1", "Created")); });
  env.backend.on("PATCH", "/api/v1/locations/:id/default", [](const RecordedRequest& r) {
    QJsonObject l = location(r.pathParams.at("id").c_str(), "Default");
    l.insert("isDefault", true);
    return ScriptedResponse::data(l);
  });

  EXPECT_EQ(awaitTask(repo().getLocationById("L1")).id, "L1");

  OrderedJson body = OrderedJson::object();
  body.insert("name", "North");
  body.insert("type", "WAREHOUSE");
  body.insert("canSell", false);
  EXPECT_EQ(awaitTask(repo().createLocation(body)).id, "new1");
  EXPECT_EQ(awaitTask(repo().updateLocation("L2", body)).name, "Answered");
  EXPECT_TRUE(awaitTask(repo().setDefaultLocation("L3")).isDefault);
  awaitTask(repo().deleteLocation("L4"));

  // SetUp cleared the record and the five calls were awaited one by one, so index 0 is the GET and
  // index 4 the DELETE.
  const auto all = env.backend.requests();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].method, "GET");
  EXPECT_EQ(all[0].path, "/api/v1/locations/L1");
  EXPECT_EQ(all[1].method, "POST");
  EXPECT_EQ(all[1].path, "/api/v1/locations");
  EXPECT_EQ(all[1].body, R"({"name":"North","type":"WAREHOUSE","canSell":false})");  // sent unchanged, in order
  EXPECT_EQ(all[2].method, "PUT");
  EXPECT_EQ(all[2].path, "/api/v1/locations/L2");
  EXPECT_EQ(all[2].body, all[1].body);
  EXPECT_EQ(all[3].method, "PATCH");
  EXPECT_EQ(all[3].path, "/api/v1/locations/L3/default");
  EXPECT_TRUE(all[3].body.empty());
  EXPECT_EQ(all[4].method, "DELETE");
  EXPECT_EQ(all[4].path, "/api/v1/locations/L4");
}

TEST_F(LocationRepositoryTest, RecordReplyWithoutDataObjectFails) {
  // A record call needs an object under "data"; an array fails, while the stock call below turns
  // it into an empty object.
  env.backend.onJson("GET", "/api/v1/locations/:id", 200, QJsonObject{{"data", QJsonArray{}}});
  EXPECT_THROW(awaitTask(repo().getLocationById("x")), std::runtime_error);
}

TEST_F(LocationRepositoryTest, StockQuerySendsOnlySetFlagsAndTrimmedSearch) {
  env.backend.onJson("GET", "/api/v1/locations/:id/stock", 200,
                     QJsonObject{{"data", QJsonObject{{"stocks", QJsonArray{}}}}});
  // Two blanks trim to nothing, so no search parameter is sent; page and limit go out with both
  // queries.
  QJsonObject data = awaitTask(repo().getLocationStock("L1", LocationStockQuery{.outOfStock = true, .search = "  "}));
  EXPECT_TRUE(data.contains("stocks"));
  awaitTask(repo().getLocationStock("L1", LocationStockQuery{.lowStock = true, .inStockOnly = true, .search = " ab "}));

  const auto requests = env.backend.requestsTo("GET", "/api/v1/locations/L1/stock");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/api/v1/locations/L1/stock");
  EXPECT_EQ(requests[0].query, "page=1&limit=100&outOfStock=true");
  EXPECT_EQ(requests[1].query, "page=1&limit=100&lowStock=true&inStockOnly=true&search=ab");

  env.backend.onJson("GET", "/api/v1/locations/:id/stock", 200, QJsonObject{{"data", QJsonArray{}}});
  EXPECT_TRUE(awaitTask(repo().getLocationStock("L1", {})).isEmpty());
}

TEST_F(LocationRepositoryTest, BackEndFailurePassesThroughUnchanged) {
  env.backend.on("GET", "/api/v1/locations",
                 [](const RecordedRequest&) { return ScriptedResponse::message(500, "Database unavailable"); });
  try {
    awaitTask(repo().getLocations());
    // FAIL records the failure and returns from the test without throwing, so the catch below does
    // not hide it.
    FAIL() << "expected a failure";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.message(), "Database unavailable");
  }
}

}  // namespace
