// The owner's handovers: the record as the back end sends it, and the holder's
// loads and answers over the test back end (the drawer reloads after an answer).

#include "features/cash_drawer/data/models/owner_handover_model.h"
#include "features/cash_drawer/drawer_test_support.h"
#include "features/cash_drawer/presentation/providers/owner_handover_provider.h"

#include "core/providers/data_changed_notice.h"
#include "core/providers/sign_out_notice.h"
#include "support/reply_gate.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using drawer_test::DrawerEnv;
using tasktest::awaitTask;

const std::string kOwnerPending = "/api/v1/owner-handovers/pending";
const std::string kOwnerHistory = "/api/v1/owner-handovers/history";

// The location has both a name and a branchName, and the cashier both a fullName and a name, so a
// reader has to choose between them. There is no source and no status, which leaves those two to
// their defaults.
QJsonObject handover(const char* id, double amount = 25000) {
  return QJsonObject{{"_id", id},
                     {"handoverNumber", QStringLiteral("OH-") + id},
                     {"amount", amount},
                     {"locationId", QJsonObject{{"_id", "L1"}, {"name", "Main Branch"}, {"branchName", "Other"}}},
                     {"cashierId", QJsonObject{{"fullName", "Kasun Silva"}, {"name", "kasun"}}},
                     {"createdAt", "2026-03-07T20:15:00Z"}};
}

// A reference may come as an object or as a plain id. Both forms have to give an id for the
// location, but only the object can give a name.
TEST(OwnerHandoverRecordTest, PopulatedAndBareReferencesAndDefaults) {
  const OwnerHandoverModel full = OwnerHandoverModel::fromJson(handover("1"));
  EXPECT_EQ(full.id, "1");
  EXPECT_EQ(full.locationId, QStringLiteral("L1"));
  EXPECT_EQ(full.locationName, QStringLiteral("Main Branch"));
  EXPECT_EQ(full.cashierName, QStringLiteral("Kasun Silva"));
  // 20:15 UTC moves on by five and a half hours to 01:45 the next day. The text has no offset at
  // its end, so the value is held as a plain local time.
  EXPECT_EQ(full.createdAt->toString(Qt::ISODate), "2026-03-08T01:45:00");
  EXPECT_TRUE(full.isFromSafe());  // no "source"
  EXPECT_EQ(full.status.value(), OwnerHandoverStatus::pending);

  const OwnerHandoverModel bare = OwnerHandoverModel::fromJson(QJsonObject{{"id", "2"},
                                                                           {"locationId", "L3"},
                                                                           {"cashierId", "U9"},
                                                                           {"source", "TILL"},
                                                                           {"amount", "12,345.50"},
                                                                           {"status", "DISPUTED"},
                                                                           {"createdAt", "not a time"}});
  EXPECT_EQ(bare.id, "2");
  EXPECT_EQ(bare.locationId, QStringLiteral("L3"));
  EXPECT_FALSE(bare.locationName.has_value());
  EXPECT_FALSE(bare.cashierName.has_value());
  EXPECT_FALSE(bare.isFromSafe());
  // An amount sent as text is not parsed, not even in part: it reads as 0 and does not throw.
  EXPECT_DOUBLE_EQ(bare.amount, 0);  // an amount as text
  EXPECT_EQ(bare.status.value(), OwnerHandoverStatus::disputed);
  EXPECT_FALSE(bare.createdAt.has_value());
  // "name" stands in for a missing "fullName", "branchName" for a missing "name".
  const OwnerHandoverModel named = OwnerHandoverModel::fromJson(
      QJsonObject{{"locationId", QJsonObject{{"branchName", "Kandy"}}}, {"cashierId", QJsonObject{{"name", "nimal"}}}});
  EXPECT_EQ(named.locationName, QStringLiteral("Kandy"));
  EXPECT_EQ(named.cashierName, QStringLiteral("nimal"));
  // A number where text belongs is refused with an exception instead of a default. This strictness
  // differs from the leniency towards the amount and the time above.
  EXPECT_ANY_THROW((void)OwnerHandoverModel::fromJson(QJsonObject{{"handoverNumber", 7}}));
}

struct OwnerHandoverHolderTest : ::testing::Test {
  DrawerEnv env;
  OwnerHandoverNotifier& holder() { return env.container->read(ownerHandoverProvider); }
  const OwnerHandoverState& state() { return holder().state(); }
  // Sets the replies before a test first reads the holder: two waiting handovers of 25000 and
  // 12345.5, and one in the history. Tests replace single replies later as they need.
  OwnerHandoverHolderTest() {
    env.serveDay();
    env.backend.onJson("GET", kOwnerPending, 200,
                       QJsonObject{{"data", QJsonArray{handover("1"), handover("2", 12345.5)}}});
    env.backend.onJson("GET", kOwnerHistory, 200, QJsonObject{{"data", QJsonArray{handover("9")}}});
  }
};

TEST_F(OwnerHandoverHolderTest, ListsLoadKeepTheirContentOnFailureAndTellWhetherTheyWereEverLoaded) {
  // Read before any load, so a list that was never loaded can be told from one that was loaded and
  // is empty.
  EXPECT_FALSE(state().pendingLoaded);
  awaitTask(holder().fetchPendingHandovers());
  awaitTask(holder().fetchHistory());
  EXPECT_EQ(state().pendingHandovers.size(), 2);
  // 25000 and 12345.5 make 37345.5.
  EXPECT_DOUBLE_EQ(state().pendingTotal(), 37345.5);
  EXPECT_EQ(state().history.size(), 1);
  EXPECT_TRUE(state().pendingLoaded);
  EXPECT_FALSE(state().isLoading);

  const struct {
    const char* what;
    int status;
    QJsonObject body;
    // How many handovers should be left after the second load. 2 means the old list was kept, 0
    // that the reply was accepted as an empty list.
    int kept;
  } cases[] = {{"an error reply", 500, QJsonObject{{"message", "Server down"}}, 2},
               {"a malformed element", 200, QJsonObject{{"data", QJsonArray{QJsonObject{{"status", 1}}}}}, 2},
               {"data an object", 200, QJsonObject{{"data", QJsonObject{}}}, 0}};
  for (const auto& c : cases) {
    // Each round loads two handovers again, so a case does not depend on what the one before it
    // left behind.
    env.backend.onJson("GET", kOwnerPending, 200, QJsonObject{{"data", QJsonArray{handover("1"), handover("2")}}});
    awaitTask(holder().fetchPendingHandovers());
    env.backend.onJson("GET", kOwnerPending, c.status, c.body);
    awaitTask(holder().fetchPendingHandovers());
    EXPECT_EQ(state().pendingHandovers.size(), c.kept) << c.what;
    // An error is expected just where the old list was kept. A "data" that is an object is no
    // failure: it empties the list and sets no error.
    EXPECT_EQ(state().pendingError.has_value(), c.kept == 2) << c.what;
    EXPECT_FALSE(state().isLoading) << c.what;
  }
}

// Both lists share one loading mark. If the first answer simply switched it off, the page would
// look finished while the other list was still on its way.
TEST_F(OwnerHandoverHolderTest, TwoLoadsAtOnceStayLoadingUntilBothHaveAnswered) {
  auto gate = ReplyGate::make();
  env.backend.on("GET", kOwnerPending, [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonArray{handover("1")});
    r.gate = gate;
    return r;
  });
  // Started but not awaited. Its reply is held, so the history load on the next line begins and
  // ends while this one is open.
  QCoro::Task<> pending = holder().fetchPendingHandovers();
  awaitTask(holder().fetchHistory());
  EXPECT_TRUE(state().isLoading);
  EXPECT_FALSE(state().pendingLoaded);
  gate->open();
  awaitTask(std::move(pending));
  EXPECT_FALSE(state().isLoading);
  EXPECT_TRUE(state().pendingLoaded);
}

TEST_F(OwnerHandoverHolderTest, AnAnswerReloadsTheWaitingListAnnouncesCashAndReloadsTheDrawer) {
  awaitTask(holder().fetchPendingHandovers());
  awaitTask(holder().fetchHistory());
  env.backend.onJson("POST", "/api/v1/owner-handovers/:id/acknowledge", 200, QJsonObject{{"data", QJsonObject{}}});
  // Registered before the answer is sent, because the reload that follows the answer has to find
  // the shorter list.
  env.backend.onJson("GET", kOwnerPending, 200, QJsonObject{{"data", QJsonArray{handover("2")}}});
  int heard = 0;
  // Counts only the notices about cash, so news on other topics does not disturb the figure.
  const Subscription cash = env.container->listen(dataChangedNoticeProvider, [&] {
    if (env.container->read(dataChangedNoticeProvider).topic() == DataTopic::cash) ++heard;
  });
  // Taken as a starting point, so the check below asks for exactly one more load, however many
  // there were before.
  const int drawerLoads = env.backend.count("GET", "/api/v1/dashboard/drawer/today");

  EXPECT_TRUE(
      awaitTask(holder().acknowledgeOwnerHandover(QStringLiteral("1"), 25000, QStringLiteral("ACCEPTED"), QString())));
  ASSERT_EQ(state().pendingHandovers.size(), 1);
  EXPECT_EQ(state().pendingHandovers.at(0).id, "2");
  // The answered handover is not moved into the history here, and the history is not fetched
  // again.
  EXPECT_EQ(state().history.at(0).id, "9");  // not reloaded
  EXPECT_FALSE(state().isSubmitting);
  EXPECT_EQ(heard, 1);
  // Waited for, because the drawer's reload may still be under way when the answer itself has
  // finished.
  EXPECT_TRUE(
      testui::waitUntil([&] { return env.backend.count("GET", "/api/v1/dashboard/drawer/today") == drawerLoads + 1; }));
  const auto posts = env.backend.requestsTo("POST", "/api/v1/owner-handovers/1/acknowledge");
  ASSERT_EQ(posts.size(), 1u);
  // An empty note is left out of the body altogether. The second answer, which has one, carries it
  // as ownerNotes after the status.
  EXPECT_EQ(posts[0].body, R"({"actualCountedAmount":25000,"status":"ACCEPTED"})");

  (void)awaitTask(holder().acknowledgeOwnerHandover(QStringLiteral("2"), 12300, QStringLiteral("DISPUTED"),
                                                    QStringLiteral("Short by 45.50")));
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/owner-handovers/2/acknowledge").at(0).body,
            R"({"actualCountedAmount":12300,"status":"DISPUTED","ownerNotes":"Short by 45.50"})");

  // A refused answer reloads and announces nothing.
  env.backend.onJson("POST", "/api/v1/owner-handovers/:id/acknowledge", 400,
                     QJsonObject{{"message", "Handover already acknowledged"}});
  // Counted after the two accepted answers, so that the refused one can be shown to cause no
  // further load.
  const int pendingLoads = env.backend.count("GET", kOwnerPending);
  EXPECT_FALSE(
      awaitTask(holder().acknowledgeOwnerHandover(QStringLiteral("2"), 1, QStringLiteral("ACCEPTED"), std::nullopt)));
  EXPECT_EQ(env.backend.count("GET", kOwnerPending), pendingLoads);
  // One notice for each of the two accepted answers and none for the refused one.
  EXPECT_EQ(heard, 2);
  EXPECT_FALSE(state().isSubmitting);
}

TEST_F(OwnerHandoverHolderTest, SignOutEmptiesBothLists) {
  awaitTask(holder().fetchPendingHandovers());
  awaitTask(holder().fetchHistory());
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(state().pendingHandovers.isEmpty());
  EXPECT_TRUE(state().history.isEmpty());
  // The loaded mark goes back as well, so the next user's empty list is not taken for one that has
  // already been fetched.
  EXPECT_FALSE(state().pendingLoaded);
}

}  // namespace
