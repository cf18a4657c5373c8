// The branch context over the real session, location list and back-end client,
// against the test back end.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/locations/presentation/providers/locations_provider.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/network_service.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "core/utils/global_keys.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"
#include "support/reply_gate.h"
#include "support/scripted_reachability.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// One token serves every user here, whether put in the store by signIn() or returned by the
// scripted login. The users differ only in the user record that goes with it.
const QString kAccess = QStringLiteral("h.eyJzdWIiOiJ1MSJ9.access");

// Every location is an active retail branch; a test chooses the id, the name, whether it is the
// default, and the address.
QJsonObject location(const char* id, const char* name, bool isDefault = false, const char* address = "") {
  return QJsonObject{{"_id", id},        {"name", name},      {"type", "RETAIL_BRANCH"}, {"isDefault", isDefault},
                     {"isActive", true}, {"address", address}};
}

// The list most tests start from. Colombo (l1) is the default, so it is the branch an owner
// without multi-branch lands on.
QJsonArray threeLocations() {
  return QJsonArray{location("l1", "Colombo", true), location("l2", "Kandy"), location("l3", "Galle")};
}

// Leaves the "permissions" key out altogether when none are given. That is the owner of a business
// without multi-branch; tests switch it on with "module_multi_branch" or "multiBranch".
QJsonObject owner(QJsonObject permissions = {}) {
  QJsonObject user{{"_id", "u1"}, {"role", "business_owner"}, {"businessId", "b1"}, {"status", "active"}};
  if (!permissions.isEmpty()) user.insert("permissions", permissions);
  return user;
}

// The home branch and the allowed list are separate fields, and the home branch need not be in the
// list. One test relies on that.
QJsonObject employee(const char* home, QJsonArray allowed) {
  return QJsonObject{{"_id", "e1"},      {"role", "employee"},          {"businessId", "b1"},
                     {"branchId", home}, {"allowedBranchIds", allowed}, {"status", "active"}};
}

// Keeps the order of the list, so comparing the ids also checks the order in which branches are
// offered.
QStringList idsOf(const QList<LocationModel>& locations) {
  QStringList ids;
  for (const auto& l : locations) ids.append(l.id);
  return ids;
}

// Runs the real providers against a local back end. A test sets the list with setLocations(),
// writes a session into the store with signIn() and calls start(), which builds a container that
// restores the session and picks the branch. Calling start() again stands for a restart, because
// the stores and the preferences stay.
class BranchContextTest : public ::testing::Test {
 protected:
  // The address of the test back end is set before any container exists, so the first request
  // already goes there. The routes are set here as well, since start() loads the list straight
  // away; a test that needs other answers registers them again before it starts.
  BranchContextTest() {
    ApiConfig::setBaseUrl(backend.baseUrl());
    Preferences().clearAll();  // nothing remembered from an earlier test of this process
    store = testscope::secureStore();
    setLocations(threeLocations());
    backend.on("GET", "/api/v1/locations", [this](const RecordedRequest&) {
      // The handler reads the list afresh for each request, so setLocations() changes the next
      // load without a new route. The lock is the one setLocations() takes, which keeps the list
      // and its gate a matching pair.
      std::lock_guard lock(mutex);
      ScriptedResponse response = ScriptedResponse::data(locations);
      // The gate goes with this one answer. A later setLocations() does not release a reply that
      // is already waiting.
      response.gate = listGate;
      return response;
    });
    backend.onJson("GET", "/api/v1/ping", 200, QJsonObject{{"data", "pong"}});
    // Says that the permissions have not changed, so the refresh at start-up leaves the signed-in
    // user alone. The test of the multi-branch switch replaces this answer.
    backend.onJson("GET", "/api/v1/auth/permissions", 200, QJsonObject{{"data", QJsonObject{{"updated", false}}}});
  }

  // The list, and the gate its answers wait behind (none: at once).
  void setLocations(QJsonArray list, std::shared_ptr<ReplyGate> gate = nullptr) {
    std::lock_guard lock(mutex);
    locations = std::move(list);
    listGate = std::move(gate);
  }

  // Writes the session to the store and nowhere else. A running container does not hear of it; the
  // user takes effect at the next start(). The role is saved apart from the user record, so both
  // are written from the same object.
  void signIn(const QJsonObject& user) {
    QCoro::waitFor(store->saveAccessToken(kAccess));
    QCoro::waitFor(store->saveUser(QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact))));
    QCoro::waitFor(store->saveRole(user.value("role").toString()));
  }

  // A new run of the application: a fresh container over the same stores.
  void start() {
    // The old container goes before the new one is built, so two runs never work on the same
    // stores at once.
    container.reset();
    // Made once and then kept, so the local point-of-sale data lasts through a restart as it would
    // on a device.
    if (!posHive) posHive = testscope::posStore();
    container = testscope::rootContainer(store, posHive);
    // Settled: the session restored, the list loaded and the branch chosen from it.
    ASSERT_TRUE(testui::waitUntil([this] {
      // The last condition closes a gap: the list can be in while the branch has not yet been
      // chosen from it. It applies only to a signed-in user with a list that is not empty; after a
      // failed load or an empty list there are no branches to wait for.
      const AuthStatus status = container->read(authProvider).state().status;
      const LocationsState& list = container->read(locationsProvider).state();
      return status != AuthStatus::initial && status != AuthStatus::loading && !list.isLoading &&
             !branch().state().isLoading &&
             (status != AuthStatus::authenticated || list.locations.isEmpty() ||
              !branch().state().availableBranches.isEmpty());
    }));
  }

  BranchContextNotifier& branch() { return container->read(branchContextProvider); }
  // A reference to the notifier's state, so a test that wants to compare before and after has to
  // take a copy.
  const BranchContextState& state() { return branch().state(); }

  // The "x-location-id" a request of the application carries now.
  std::optional<QString> sentLocationHeader() {
    // Sends one ping through the application's own client and reads what reached the back end.
    // Earlier requests are cleared so that exactly one ping is expected; nullopt means that it
    // carried no branch header, or that the number of pings was not one.
    backend.clearRequests();
    QCoro::waitFor(container->read(apiClientProvider).get(QStringLiteral("/api/v1/ping")));
    const auto sent = backend.requestsTo("GET", "/api/v1/ping");
    if (sent.size() != 1 || !sent[0].hasHeader("x-location-id")) return std::nullopt;
    return sent[0].header("x-location-id");
  }

  TestBackend backend;
  std::mutex mutex;
  QJsonArray locations;
  std::shared_ptr<ReplyGate> listGate;
  std::shared_ptr<SecureStorageService> store;
  std::shared_ptr<PosHiveService> posHive;
  // Declared last and so destroyed first, while the stores and the back end it uses still exist.
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(BranchContextTest, EmployeeWithOneAllowedBranchIsLockedToIt) {
  // The home branch and the one allowed branch are both l2, which leaves a single choice. The
  // context is then locked and offers nothing else, although the back end returns three locations.
  signIn(employee("l2", QJsonArray{"l2"}));
  start();
  EXPECT_EQ(state().currentLocationId, QString("l2"));
  EXPECT_EQ(state().activeLocationName, QString("Kandy"));
  EXPECT_TRUE(state().isBranchLocked);
  EXPECT_FALSE(state().isMultiBranchView);
  EXPECT_EQ(idsOf(state().availableBranches), QStringList({"l2"}));
  EXPECT_EQ(sentLocationHeader(), QString("l2"));

  // A copy on purpose. Both switches are expected to do nothing, and the whole state is compared,
  // not just the branch id.
  const BranchContextState before = state();
  QCoro::waitFor(branch().switchBranch(QStringLiteral("l3")));
  QCoro::waitFor(branch().switchToAllBranches());
  EXPECT_EQ(state(), before);
  // A refused switch must not be remembered either, or it could come back at the next start.
  EXPECT_FALSE(container->read(preferencesProvider).lastSelectedBranchId().has_value());
}

TEST_F(BranchContextTest, EmployeeSwitchesOnlyAmongHomeAndAllowedBranches) {
  // The home branch is offered even though the allowed list leaves it out.
  QJsonArray four = threeLocations();
  four.append(location("l4", "Jaffna"));
  setLocations(four);
  // Home is l2, while only l3 and l4 are allowed. The offered branches are the three together, in
  // the order of the location list, and the employee starts at home.
  signIn(employee("l2", QJsonArray{"l3", "l4"}));
  start();

  EXPECT_EQ(state().currentLocationId, QString("l2"));
  EXPECT_EQ(state().activeLocationName, QString("Kandy"));
  EXPECT_FALSE(state().isBranchLocked);
  EXPECT_EQ(idsOf(state().availableBranches), QStringList({"l2", "l3", "l4"}));

  QCoro::waitFor(branch().switchBranch(QStringLiteral("l3")));
  EXPECT_EQ(state().currentLocationId, QString("l3"));
  EXPECT_EQ(state().activeLocationName, QString("Galle"));
  // Another branch of the business, and the all-branches view, are not the employee's.
  QCoro::waitFor(branch().switchBranch(QStringLiteral("l1")));
  QCoro::waitFor(branch().switchToAllBranches());
  // Both calls were ignored: the employee stays on l3, the last branch that was allowed, and
  // requests go on carrying it.
  EXPECT_EQ(state().currentLocationId, QString("l3"));
  EXPECT_EQ(sentLocationHeader(), QString("l3"));
}

TEST_F(BranchContextTest, OwnerOfAMultiBranchBusinessStartsInAllBranchesAndKeepsAChosenBranch) {
  signIn(owner(QJsonObject{{"module_multi_branch", true}}));
  start();

  EXPECT_TRUE(state().isMultiBranchEnabled);
  EXPECT_TRUE(state().isMultiBranchView);
  // The all-branches view has no branch id. That is why there is no active location to ask for and
  // why requests go out without the header.
  EXPECT_FALSE(state().currentLocationId.has_value());
  EXPECT_EQ(state().activeLocationName, QString("All Branches"));
  EXPECT_FALSE(state().activeLocation().has_value());
  EXPECT_EQ(idsOf(state().availableBranches), QStringList({"l1", "l2", "l3"}));
  EXPECT_EQ(sentLocationHeader(), std::nullopt);

  QCoro::waitFor(branch().switchBranch(QStringLiteral("l3")));
  EXPECT_EQ(state().activeLocation()->name, "Galle");
  // Choosing a branch writes two preferences, the last selected branch and the active location.
  // Going back to all branches clears both.
  EXPECT_EQ(container->read(preferencesProvider).lastSelectedBranchId(), QString("l3"));
  EXPECT_EQ(container->read(preferencesProvider).activeLocationId(), QString("l3"));

  // The new container has nothing but the stored values to go by, so being on l3 again shows that
  // the choice was really saved.
  start();  // restart
  EXPECT_EQ(state().currentLocationId, QString("l3"));
  EXPECT_FALSE(state().isMultiBranchView);
  EXPECT_EQ(sentLocationHeader(), QString("l3"));

  QCoro::waitFor(branch().switchToAllBranches());
  EXPECT_EQ(state().activeLocationName, QString("All Branches"));
  EXPECT_FALSE(container->read(preferencesProvider).lastSelectedBranchId().has_value());
  EXPECT_FALSE(container->read(preferencesProvider).activeLocationId().has_value());
  EXPECT_EQ(sentLocationHeader(), std::nullopt);

  // A remembered id that no longer exists leads back to the all-branches view.
  container->read(preferencesProvider).setLastSelectedBranchId(QStringLiteral("gone"));
  // The remembered id is matched against the loaded list at start. "gone" is not in it, so the
  // owner gets the all-branches view and not a branch that does not exist.
  start();
  EXPECT_TRUE(state().isMultiBranchView);
}

TEST_F(BranchContextTest, WithoutMultiBranchTheDefaultLocationIsActive) {
  signIn(owner());
  // This first start only provides a container through which the preference can be written; the
  // second one is the start being tested.
  start();
  container->read(preferencesProvider).setLastSelectedBranchId(QStringLiteral("l3"));
  start();
  EXPECT_FALSE(state().isMultiBranchEnabled);
  // The remembered l3 is a real location, yet without multi-branch it is ignored and the default
  // l1 is used.
  EXPECT_EQ(state().currentLocationId, QString("l1"));
  EXPECT_FALSE(state().isMultiBranchView);

  // A business with one location: that location, never the all-branches view.
  setLocations(QJsonArray{location("only", "")});
  // Multi-branch is on, but with a single location there is nothing to choose between. That
  // location becomes active although it is not marked as the default, and its empty name is shown
  // as "Main Branch".
  signIn(owner(QJsonObject{{"multiBranch", true}}));
  start();
  EXPECT_EQ(state().currentLocationId, QString("only"));
  EXPECT_EQ(state().activeLocationName, QString("Main Branch"));
  EXPECT_FALSE(state().isMultiBranchView);
}

TEST_F(BranchContextTest, RenameReinitialisesButOtherFieldsDoNot) {
  signIn(owner());
  start();
  EXPECT_EQ(state().activeLocationName, QString("Colombo"));

  setLocations(QJsonArray{location("l1", "Colombo 03", true), location("l2", "Kandy"), location("l3", "Galle")});
  // Loads the list again in the running container. The branch context has to notice the new name
  // by itself, as nothing in the test tells it.
  QCoro::waitFor(container->read(locationsProvider).loadLocations(true));
  ASSERT_TRUE(testui::waitUntil([this] { return state().activeLocationName == QString("Colombo 03"); }));

  setLocations(
      QJsonArray{location("l1", "Colombo 03", true, "New Road 1"), location("l2", "Kandy"), location("l3", "Galle")});
  QCoro::waitFor(container->read(locationsProvider).loadLocations(true));
  // That something does not happen cannot be waited for, so the context gets a tenth of a second
  // in which it could have reacted.
  QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(100)));
  EXPECT_EQ(container->read(locationsProvider).state().locations.first().address, "New Road 1");
  // The location list has the new address while the context still holds the old, empty one. Its
  // branches are a copy from the last initialisation and follow a rename but not a change of
  // address; code that needs other fields up to date has to read the location list.
  EXPECT_EQ(state().availableBranches.first().address, "");
}

TEST_F(BranchContextTest, AnInitialisationOvertakenByANewerOneIsDropped) {
  // Starts with no locations, so the provider holds no list and the older initialisation below has
  // to load one.
  setLocations(QJsonArray{});
  signIn(owner());
  start();
  ASSERT_TRUE(testui::waitUntil([this] { return !container->read(locationsProvider).state().isLoading; }));
  // The name shown when there is no location to take one from.
  EXPECT_EQ(state().activeLocationName, QString("Main Branch"));

  // The older one waits for a slow list load; the newer one has its list at hand.
  auto slowList = ReplyGate::make();
  setLocations(threeLocations(), slowList);
  // Not awaited, so it is still under way when the next call is made. It is given an empty list
  // and must load one, which the closed gate holds back.
  auto older = branch().initialize(QStringList{"l2"}, false, {}, QStringLiteral("employee"), QStringLiteral("l2"));
  LocationModel shop;
  shop.id = "l9";
  shop.name = "Matara";
  // This call brings its own list, needs no request and finishes while the older one is still
  // held. The context is then on l9.
  QCoro::waitFor(branch().initialize({}, false, {shop}, QStringLiteral("business_owner"), std::nullopt));
  EXPECT_EQ(state().currentLocationId, QString("l9"));
  // Now the older call gets its list and runs to its end. Had its result been applied, the context
  // would be locked to l2.
  slowList->open();
  QCoro::waitFor(std::move(older));
  // The older result (locked to l2) never lands; the list load's own
  // re-initialisation for the signed-in owner does.
  EXPECT_FALSE(state().isBranchLocked);
  // l1 is the default of the list that was just let through, which is what the signed-in owner
  // gets without multi-branch.
  EXPECT_EQ(state().currentLocationId, QString("l1"));
}

TEST_F(BranchContextTest, MultiBranchSwitchAndSignOutReinitialise) {
  QJsonObject upgraded = owner(QJsonObject{{"module_multi_branch", true}});
  upgraded.insert("updatedAt", "t2");
  // Replaces the fixture's "not updated" answer. The stored user has no permissions, so
  // multi-branch can only come from the user record in this reply.
  backend.onJson("GET", "/api/v1/auth/permissions", 200,
                 QJsonObject{{"data", QJsonObject{{"updated", true}, {"user", upgraded}}}});
  signIn(owner());
  start();
  // The permission refresh at start-up switches multi-branch on.
  ASSERT_TRUE(testui::waitUntil([this] { return state().isMultiBranchView; }));
  EXPECT_TRUE(container->read(isMultiBranchEnabledProvider));

  backend.onJson("POST", "/api/v1/auth/logout", 200, QJsonObject{{"message", "bye"}});
  QCoro::waitFor(container->read(authProvider).logout());
  ASSERT_TRUE(testui::waitUntil([this] { return !state().isLoading; }));
  EXPECT_FALSE(state().currentLocationId.has_value());
  // Signing out also empties the offered branches, so the next user never sees those of the
  // business before.
  EXPECT_TRUE(state().availableBranches.isEmpty());
  EXPECT_FALSE(state().isMultiBranchView);

  // The next user of another business gets that business's locations, not the
  // list held from before.
  setLocations(QJsonArray{location("m1", "Jaffna", true)});
  QJsonObject other{{"_id", "u2"}, {"role", "business_owner"}, {"businessId", "b2"}};
  backend.onJson("POST", "/api/v1/auth/login", 200,
                 QJsonObject{{"data", QJsonObject{{"accessToken", kAccess}, {"user", other}}}});
  backend.onJson("GET", "/api/v1/business/:id", 200, QJsonObject{{"data", QJsonObject{{"_id", "b2"}}}});
  QCoro::waitFor(container->read(authProvider).login(QStringLiteral("two@shop.lk"), QStringLiteral("x")));
  // m1 is served only from here on. Reaching it shows that the sign-in fetched the list anew,
  // within the same container and without a restart.
  ASSERT_TRUE(testui::waitUntil([this] { return state().currentLocationId == QString("m1"); }));
  EXPECT_EQ(idsOf(state().availableBranches), QStringList({"m1"}));
}

// An offline start: the first location load fails. The report that the network
// is back loads the list again, and the branch travels from then on.
TEST_F(BranchContextTest, AListThatCouldNotLoadAtAnOfflineStartLoadsWhenTheNetworkReturns) {
  auto checker = std::make_shared<testenv::ScriptedChecker>();
  NetworkService::instance().initialize(scaffoldMessengerKey, checker);
  // Reported before start(), so the application is offline from its first request.
  checker->report(false);
  signIn(owner());
  start();
  // The session comes from the store and needs no network, so the user is signed in even though
  // the locations failed to load.
  EXPECT_EQ(container->read(authProvider).state().status, AuthStatus::authenticated);
  EXPECT_TRUE(container->read(locationsProvider).state().errorMessage.has_value());
  EXPECT_FALSE(state().currentLocationId.has_value());
  EXPECT_EQ(state().activeLocationName, QString("Main Branch"));
  // The load ended in an error without a request reaching the back end, so the count stays at 0
  // until the network is reported as back.
  EXPECT_EQ(backend.count("GET", "/api/v1/locations"), 0);

  // Still offline: nothing to try.
  checker->report(false);
  EXPECT_EQ(backend.count("GET", "/api/v1/locations"), 0);

  checker->report(true);
  // Only the report has changed. The reload and the choice of l1 that follows it come from the
  // application itself.
  ASSERT_TRUE(testui::waitUntil([this] { return state().currentLocationId == QString("l1"); }));
  EXPECT_EQ(state().activeLocationName, QString("Colombo"));
  EXPECT_EQ(idsOf(state().availableBranches), QStringList({"l1", "l2", "l3"}));
  EXPECT_EQ(sentLocationHeader(), QString("l1"));

  // A list that loaded is not fetched again on the next report.
  const int loads = backend.count("GET", "/api/v1/locations");
  checker->report(true);
  QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(100)));
  EXPECT_EQ(backend.count("GET", "/api/v1/locations"), loads);
}

// A failed load (here the back end refusing) is also tried again at the next
// sign-in, and the new user's branch travels.
TEST_F(BranchContextTest, AListThatCouldNotLoadIsLoadedAgainAtTheNextSignIn) {
  // Atomic because the handler reads it while the test changes it, and the two need not be on the
  // same thread.
  std::atomic<bool> refuse{true};
  // Takes the place of the fixture's handler. This time the requests do reach the back end and are
  // refused, so no report about the network will set off another load.
  backend.on("GET", "/api/v1/locations", [this, &refuse](const RecordedRequest&) {
    if (refuse) return ScriptedResponse::message(503, QStringLiteral("Service unavailable"));
    std::lock_guard lock(mutex);
    return ScriptedResponse::data(locations);
  });
  backend.onJson("POST", "/api/v1/auth/logout", 200, QJsonObject{{"message", "bye"}});
  backend.onJson("POST", "/api/v1/auth/login", 200,
                 QJsonObject{{"data", QJsonObject{{"accessToken", kAccess}, {"user", owner()}}}});
  backend.onJson("GET", "/api/v1/business/:id", 200, QJsonObject{{"data", QJsonObject{{"_id", "b1"}}}});
  signIn(owner());
  start();
  EXPECT_TRUE(container->read(locationsProvider).state().errorMessage.has_value());
  EXPECT_FALSE(state().currentLocationId.has_value());
  // With no branch known, requests still go out, only without the header.
  EXPECT_EQ(sentLocationHeader(), std::nullopt);

  QCoro::waitFor(container->read(authProvider).logout());
  // Lifted only after the sign-out, so a good list can come no earlier than the sign-in below.
  refuse = false;
  QCoro::waitFor(container->read(authProvider).login(QStringLiteral("owner@shop.lk"), QStringLiteral("x")));
  // start() is not called again: the sign-in itself has to repeat the failed load and choose the
  // branch from it.
  ASSERT_TRUE(testui::waitUntil([this] { return state().currentLocationId == QString("l1"); }));
  EXPECT_EQ(sentLocationHeader(), QString("l1"));
}

// Signed out: no branch, no list, and no branch header on what is still sent.
TEST_F(BranchContextTest, SignOutNoticeEmptiesTheBranchContext) {
  signIn(owner());
  start();
  ASSERT_EQ(state().currentLocationId, QString("l1"));
  // Gives just the notice, without going through logout(). The checks follow with no wait in
  // between, so the context has to be empty by the time this call returns.
  container->read(signOutNoticeProvider).signedOut();
  EXPECT_FALSE(state().currentLocationId.has_value());
  EXPECT_TRUE(state().availableBranches.isEmpty());
  EXPECT_FALSE(state().isLoading);
  // The client still sends the ping after the sign-out, and the branch that was active before must
  // not travel with it.
  EXPECT_EQ(sentLocationHeader(), std::nullopt);
}

}  // namespace
