/*
 * Checks the notifier that holds the locations list, and the state it publishes, against a
 * scripted back end. Creating the notifier starts the first load; changes go to the back end and
 * are followed by a reload, and a sign-out or reset empties everything. The handlers count calls
 * or hold replies behind a gate, so a test can tell which request got which answer. They must be
 * in place before the notifier is first read. The last two tests need no back end and work on the
 * state type alone.
 */
#include "features/locations/locations_test_support.h"
#include "features/locations/presentation/providers/locations_provider.h"

#include "core/errors/app_exception.h"
#include "core/providers/sign_out_notice.h"
#include "support/reply_gate.h"
#include "support/widget_fixture.h"

#include <QCoroTask>
#include <QJsonArray>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

using locations_test::awaitTask;
using locations_test::BackendContainer;
using locations_test::location;

QJsonArray twoLocations() { return QJsonArray{location("a", "Main"), location("b", "Depot", "WAREHOUSE")}; }

class LocationsNotifierTest : public ::testing::Test {
 protected:
  BackendContainer env;
  // The first call creates the notifier and with it the first load, so tests script the list reply
  // before they call this or loaded().
  LocationsNotifier& notifier() { return env.container->read(locationsProvider); }
  // Stays false after a load that failed with nothing held or returned an empty list, so it suits
  // only tests whose first reply has entries.
  bool loaded() { return !notifier().state().isLoading && !notifier().state().locations.isEmpty(); }
};

TEST_F(LocationsNotifierTest, CreationStartsOneLoadAndASecondLoadReturnsAtOnce) {
  // Holding the reply keeps the first load running for as long as the test needs to look at it.
  auto firstLoad = ReplyGate::make();
  env.backend.on("GET", "/api/v1/locations", [firstLoad](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(twoLocations());
    r.gate = firstLoad;
    return r;
  });
  LocationsNotifier& n = notifier();
  EXPECT_TRUE(n.state().isLoading);
  EXPECT_TRUE(n.state().locations.isEmpty());

  // Forced or not, a load while one runs does not wait and sends nothing.
  awaitTask(n.loadLocations(true));
  EXPECT_TRUE(n.state().isLoading);
  firstLoad->open();

  ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));
  // One request in all: the forced call above returned without sending its own.
  EXPECT_EQ(env.backend.count("GET", "/api/v1/locations"), 1);
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/locations")[0].query, "includeValuation=true");
  EXPECT_EQ(n.state().locations.size(), 2);
  EXPECT_FALSE(n.state().errorMessage);
}

TEST_F(LocationsNotifierTest, FilledListLoadsAgainOnlyWhenForced) {
  env.backend.onJson("GET", "/api/v1/locations", 200, QJsonObject{{"data", twoLocations()}});
  ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));
  awaitTask(notifier().loadLocations());
  // Still the request from creation; an unforced load of a filled list sends nothing.
  EXPECT_EQ(env.backend.count("GET", "/api/v1/locations"), 1);
  awaitTask(notifier().loadLocations(true));
  EXPECT_EQ(env.backend.count("GET", "/api/v1/locations"), 2);
}

TEST_F(LocationsNotifierTest, FailedLoadKeepsTheListAndStripsExceptionWords) {
  // Atomic, so the count holds even if the handler runs on another thread than the test.
  std::atomic<int> calls{0};
  env.backend.on("GET", "/api/v1/locations", [&calls](const RecordedRequest&) {
    // The first request sees 0 and gets the list; the second and third see 1 and 2 and get the
    // failure.
    if (calls++ == 0) return ScriptedResponse::data(twoLocations());
    return ScriptedResponse::message(500, "  Server busy ");
  });
  ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));
  awaitTask(notifier().loadLocations(true));  // completes normally
  const LocationsState& s = notifier().state();
  EXPECT_FALSE(s.isLoading);
  EXPECT_EQ(s.locations.size(), 2);
  // "ApiException:   Server busy " with its whole type prefix removed, then trimmed.
  EXPECT_EQ(s.errorMessage, "Server busy");

  // A later load can start again (the running flag was cleared).
  awaitTask(notifier().loadLocations(true));
  // One load from creation and two forced ones. Had the second left the notifier marked as
  // running, the third would not have been sent.
  EXPECT_EQ(calls.load(), 3);
  // Filter and search changes clear the error.
  notifier().setSearchQuery("x");
  EXPECT_FALSE(notifier().state().errorMessage);
}

TEST_F(LocationsNotifierTest, ChangeReloadsTheListAndReturnsTheRecord) {
  std::atomic<int> listCalls{0};
  env.backend.on("GET", "/api/v1/locations", [&listCalls](const RecordedRequest&) {
    QJsonArray list = twoLocations();
    // The new shop appears from the second list reply on, so three entries below prove that the
    // reload ended before createLocation returned.
    if (listCalls++ > 0) list.append(location("c", "New shop"));
    return ScriptedResponse::data(list);
  });
  env.backend.on("POST", "/api/v1/locations",
                 [](const RecordedRequest&) { return ScriptedResponse::data(location("c", "New shop")); });
  ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));

  OrderedJson body = OrderedJson::object();
  body.insert("name", "New shop");
  const LocationModel created = awaitTask(notifier().createLocation(body));
  EXPECT_EQ(created.id, "c");
  EXPECT_EQ(notifier().state().locations.size(), 3);
  EXPECT_FALSE(notifier().state().isLoading);
  EXPECT_FALSE(notifier().state().warningMessage);
  // The body goes out just as the caller built it.
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/locations")[0].body, R"({"name":"New shop"})");
}

TEST_F(LocationsNotifierTest, RefusedChangeKeepsListStoresFullTextAndThrows) {
  env.backend.onJson("GET", "/api/v1/locations", 200, QJsonObject{{"data", twoLocations()}});
  env.backend.on("DELETE", "/api/v1/locations/:id",
                 [](const RecordedRequest&) { return ScriptedResponse::message(400, "Location holds inventory"); });
  ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));

  // The caller gets the exception and the state gets its text; both must happen, as the page may
  // use either.
  EXPECT_THROW(awaitTask(notifier().deactivateLocation("b")), ApiException);
  const LocationsState& s = notifier().state();
  EXPECT_FALSE(s.isLoading);
  EXPECT_EQ(s.locations.size(), 2);
  // The type prefix stays here, unlike after a failed load, which stores the bare "Server busy".
  EXPECT_EQ(s.errorMessage, "ApiException: Location holds inventory");
  EXPECT_EQ(env.backend.count("GET", "/api/v1/locations"), 1);  // no reload after a refusal
}

// The back end made the change; only the reload after it failed. The change is
// reported as done (no failure reaches the caller) and the reload as a warning.
TEST_F(LocationsNotifierTest, ChangeDoneButReloadFailedIsAWarningNotAFailure) {
  std::atomic<int> listCalls{0};
  env.backend.on("GET", "/api/v1/locations", [&listCalls](const RecordedRequest&) {
    // The load at creation succeeds and the reloads that follow a change do not.
    if (listCalls++ == 0) return ScriptedResponse::data(twoLocations());
    return ScriptedResponse::message(503, "Try later");
  });
  env.backend.on("PATCH", "/api/v1/locations/:id/default", [](const RecordedRequest& r) {
    return ScriptedResponse::data(location(r.pathParams.at("id").c_str(), "Depot", "WAREHOUSE"));
  });
  env.backend.on("PUT", "/api/v1/locations/:id",
                 [](const RecordedRequest&) { return ScriptedResponse::data(location("a", "Main renamed")); });
  ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));

  EXPECT_NO_THROW(awaitTask(notifier().setDefaultLocation("b")));
  EXPECT_EQ(env.backend.count("PATCH", "/api/v1/locations/b/default"), 1);
  // A copy, not a reference, so the checks below look at the state as it was after the first
  // change.
  LocationsState s = notifier().state();
  EXPECT_FALSE(s.isLoading);
  EXPECT_FALSE(s.errorMessage);
  // The text goes to warningMessage with its type prefix, while errorMessage stays empty because
  // the change itself went through.
  EXPECT_EQ(s.warningMessage, "ApiException: Try later");
  // The list from before the change is kept when the reload fails.
  EXPECT_EQ(s.locations.size(), 2);

  OrderedJson body = OrderedJson::object();
  body.insert("name", "Main renamed");
  // Declared outside the macro, which runs its statement in a block of its own.
  LocationModel updated;
  EXPECT_NO_THROW(updated = awaitTask(notifier().updateLocation("a", body)));
  EXPECT_EQ(updated.name, "Main renamed");
  // The list route still answers 503, so the update also ends with a warning, yet the caller
  // receives the record from the PUT reply.
  EXPECT_TRUE(notifier().state().warningMessage);
  EXPECT_FALSE(notifier().state().errorMessage);
}

// Sign-out empties the list, so the next user's first load asks the back end
// instead of showing the previous business's branches; a load still running
// then is dropped.
TEST_F(LocationsNotifierTest, ResetForgetsTheListAndDropsARunningLoad) {
  std::atomic<int> calls{0};
  auto dropped = ReplyGate::make();
  env.backend.on("GET", "/api/v1/locations", [&calls, dropped](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(twoLocations());
    // Holds the second list request, the one dropped by reset; the first and third are answered at
    // once.
    if (calls++ == 1) r.gate = dropped;
    return r;
  });
  ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));
  notifier().setFilterType("WAREHOUSE");

  // Kept without awaiting it, so that reset can run while the reply is still held.
  auto running = notifier().loadLocations(true);
  notifier().reset();
  // Reset takes effect at once, before the held reply is released.
  EXPECT_TRUE(notifier().state().locations.isEmpty());
  EXPECT_FALSE(notifier().state().isLoading);
  EXPECT_EQ(notifier().state().filterType, "ALL");
  dropped->open();
  // The dropped load still has to finish for its caller; its late reply must not fill the list
  // again. A QCoro task can be moved but not copied.
  awaitTask(std::move(running));
  EXPECT_TRUE(notifier().state().locations.isEmpty());

  awaitTask(notifier().loadLocations());  // an empty list loads again
  // Creation, the dropped load and this one: reset also cleared the running mark, or the third
  // request would be missing.
  EXPECT_EQ(calls.load(), 3);
  EXPECT_EQ(notifier().state().locations.size(), 2);
}

TEST_F(LocationsNotifierTest, SignOutNoticeEmptiesTheList) {
  env.backend.onJson("GET", "/api/v1/locations", 200, QJsonObject{{"data", twoLocations()}});
  ASSERT_TRUE(testui::waitUntil([&] { return loaded(); }));
  // Set first, so that the check below can see the query being cleared too.
  notifier().setSearchQuery("Main");
  env.container->read(signOutNoticeProvider).signedOut();
  // Read without waiting, so the notifier must act on the notice before signedOut() returns.
  EXPECT_TRUE(notifier().state().locations.isEmpty());
  EXPECT_EQ(notifier().state().searchQuery, "");
  EXPECT_FALSE(notifier().state().isLoading);
}

TEST(LocationsStateTest, FilteredLocationsByTypeAndSearch) {
  LocationsState s;
  auto make = [](const char* name, const char* type, const char* address = "", const char* phone = "") {
    LocationModel l;
    l.name = name;
    l.type = type;
    l.address = address;
    l.phone = phone;
    return l;
  };
  // The entries carry "main" in different places: name, address or phone. "Back room" has it
  // nowhere, so a search must drop it.
  s.locations = {make("Main Store", "RETAIL_BRANCH"), make("North depot", "WAREHOUSE", "1 MAIN road"),
                 make("South depot", "WAREHOUSE", "", "077 main"), make("Back room", "WAREHOUSE"),
                 make("Mainline hub", "CENTRAL_STORE")};
  // The type and the search must both match, and the search ignores case. With "WAREHOUSE" and
  // "main", "North depot" matches by its address and "South depot" by its phone, while "Main
  // Store" falls out by its type.
  struct Case {
    const char* type;
    const char* query;
    QStringList names;
  } cases[] = {
      {"ALL", "", {"Main Store", "North depot", "South depot", "Back room", "Mainline hub"}},
      {"WAREHOUSE", "main", {"North depot", "South depot"}},
      {"WAREHOUSE", "", {"North depot", "South depot", "Back room"}},
      {"ALL", "MAIN", {"Main Store", "North depot", "South depot", "Mainline hub"}},
      {"warehouse", "", {}},  // the type must match exactly
  };
  for (const Case& c : cases) {
    // Each case starts from the same full state, since copyWith returns a new one and leaves s as
    // it was.
    LocationsState t = s.copyWith({.filterType = QString(c.type), .searchQuery = QString(c.query)});
    QStringList names;
    for (const LocationModel& l : t.filteredLocations()) names << l.name;
    // The names are compared in order, so filtering must also keep the order of the list.
    EXPECT_EQ(names, c.names) << c.type << " / " << c.query;
  }
}

TEST(LocationsStateTest, CopyWithAlwaysReplacesTheErrorText) {
  LocationsState s;
  s = s.copyWith({.errorMessage = QString("boom"), .searchQuery = QString("q")});
  EXPECT_EQ(s.errorMessage, "boom");
  // The error is not passed on, so it is dropped, while the search text, also left out, is kept.
  // An error therefore has to be given again with each copy that should still show it.
  s = s.copyWith({.isLoading = true});
  EXPECT_FALSE(s.errorMessage);
  EXPECT_TRUE(s.isLoading);
  EXPECT_EQ(s.searchQuery, "q");
  // Never set in this test, so it still has its starting value.
  EXPECT_EQ(s.filterType, "ALL");
}

}  // namespace
