/*
 * Drives the dashboard's state holder against a scripted back end: a test sets the reply, starts a
 * load or switches the branch, then reads the state and the recorded requests. Loads started by
 * the test are awaited as tasks, while those the holder starts after a branch change have to be
 * waited for through the request count and the status. Gated replies hold a load open so that a
 * branch change or a sign-out can overtake it. The shortcuts holder at the end is tested directly
 * on a storage of its own.
 */
#include "features/dashboard/domain/dashboard_repository.h"
#include "features/dashboard/presentation/providers/dashboard_provider.h"

#include "core/providers/sign_out_notice.h"
#include "core/storage/secure_storage_service.h"
#include "session/providers/branch_context_provider.h"
#include "support/held_reply.h"
#include "support/task_result.h"
#include "support/test_scope.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using tasktest::awaitTask;

LocationModel branch(const QString& id) {
  LocationModel l;
  l.id = id;
  l.name = QStringLiteral("Branch ") + id;
  return l;
}

QJsonObject sale(const QString& id) {
  return QJsonObject{{"_id", id}, {"saleNumber", "P-" + id}, {"grandTotal", 1300}};
}

// A holder over the test back end, in a branch context with branches A, B and C
// and A active.
class DashboardNotifierTest : public ::testing::Test {
 protected:
  // The branch context is copied into the override's lambda, because the provider is created
  // later, when this local variable may be gone.
  DashboardNotifierTest() {
    BranchContextState context{.currentLocationId = QStringLiteral("A"),
                               .isMultiBranchEnabled = true,
                               .availableBranches = {branch("A"), branch("B"), branch("C")},
                               .isLoading = false};
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageProvider.overrideWithValue(env.storage), branchContextProvider.overrideWith([context](Ref& ref) {
          return std::make_shared<BranchContextNotifier>(ref, context);
        })});
    // The callback does nothing; listening is what brings the holder to life. The fast-switching
    // test changes branches before it reads the holder, and still expects its loads.
    m_watch = container->listen(dashboardProvider, [] {});
  }

  DashboardNotifier& notifier() { return container->read(dashboardProvider); }
  BranchContextNotifier& branches() { return container->read(branchContextProvider); }
  // Counts from the start of the test, so the expected sizes below are running totals and not
  // loads since the last step.
  std::vector<RecordedRequest> loads() const { return env.backend.requestsTo("GET", "/api/v1/dashboard"); }

  // Every load answers with `data` (the "data" member of the reply).
  void answer(const QJsonValue& data) {
    // The data is captured by value because the handler runs after this function has returned.
    // Calling this again replaces the reply for the loads that follow.
    env.backend.on("GET", "/api/v1/dashboard", [data](const RecordedRequest&) {
      return ScriptedResponse::json(200, QJsonObject{{"data", data}});
    });
  }

  // The members are destroyed in reverse order: the subscription first, then the container, and
  // last the storage and back end that the container's providers use.
  testscope::BackendScope env{QStringLiteral("dashboard-store")};
  std::unique_ptr<ProviderContainer> container;
  Subscription m_watch;
};

TEST_F(DashboardNotifierTest, RepliesAreReadByTheReadingRules) {
  struct Case {
    const char* name;
    QJsonObject data;
    std::function<void(const DashboardDataModel&)> check;
  };
  // Net profit should be 100 - 20 - 30 - 10 = 40. Receipts of 999 are far from the sales, so a
  // formula using them would give 939.
  const QJsonObject week{{"week", "W1"},   {"sales", 100},      {"receipts", 999},
                         {"expenses", 20}, {"productCost", 30}, {"outsourceCost", 10}};
  const std::vector<Case> cases = {
      {"metrics as a text reads as zero metrics", QJsonObject{{"metrics", "oops"}},
       [](const DashboardDataModel& d) { EXPECT_EQ(d.metrics.thisMonthRevenue, 0); }},
      {"non-object entries of a list are skipped", QJsonObject{{"recentPosSales", QJsonArray{7, sale("s1")}}},
       [](const DashboardDataModel& d) {
         ASSERT_EQ(d.recentPosSales.size(), 1);
         EXPECT_EQ(d.recentPosSales[0].saleNumber, "P-s1");
         EXPECT_EQ(d.recentPosSales[0].grandTotal, 1300);
       }},
      {"counts are cut toward zero, absent counts are 0",
       QJsonObject{{"invoices", QJsonObject{{"paidCount", 3.9}}}, {"metrics", QJsonObject{{"todayPosRevenue", 5}}}},
       [](const DashboardDataModel& d) {
         EXPECT_EQ(d.invoices.paidCount, 3);
         EXPECT_EQ(d.metrics.todayPosCount, 0);
         EXPECT_EQ(d.metrics.todayPosRevenue, 5);
       }},
      {"net profit without netProfit ignores receipts", QJsonObject{{"weeklySales", QJsonArray{week}}},
       [](const DashboardDataModel& d) {
         ASSERT_EQ(d.weeklySales.size(), 1);
         EXPECT_DOUBLE_EQ(d.weeklySales[0].netProfit, 40);
       }},
      {"a sent net profit is taken, also monthly",
       QJsonObject{{"monthlySales", QJsonArray{QJsonObject{{"month", "Feb"}, {"sales", 100}, {"netProfit", -5}}}}},
       [](const DashboardDataModel& d) {
         ASSERT_EQ(d.monthlySales.size(), 1);
         EXPECT_EQ(d.monthlySales[0].month, "Feb");
         EXPECT_DOUBLE_EQ(d.monthlySales[0].netProfit, -5);
       }},
      {"asOfTime of any kind becomes its text", QJsonObject{{"cashFlow", QJsonObject{{"asOfTime", 1741160000}}}},
       [](const DashboardDataModel& d) {
         EXPECT_EQ(d.cashFlow.asOfTime, std::optional<QString>("1741160000"));
         EXPECT_FALSE(d.cashFlow.startDate.has_value());
       }},
  };
  // All cases run on the same holder, so every load has to replace the record of the case before
  // it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer(c.data);
    awaitTask(notifier().fetchDashboardData());
    // The status and the record are asserted first, since the check dereferences the optional.
    ASSERT_EQ(notifier().state().status, DashboardStatus::loaded);
    ASSERT_TRUE(notifier().state().dashboardData.has_value());
    c.check(*notifier().state().dashboardData);
  }
}

TEST_F(DashboardNotifierTest, NullDataIsADayOfZerosAndAWrongKindFailsTheLoadKeepingTheRecord) {
  // A null is a successful load with an empty record: the status is loaded and there is no error
  // message.
  answer(QJsonValue::Null);
  awaitTask(notifier().fetchDashboardData());
  ASSERT_EQ(notifier().state().status, DashboardStatus::loaded);
  const DashboardDataModel& zero = *notifier().state().dashboardData;
  EXPECT_EQ(zero.metrics.thisMonthRevenue, 0);
  EXPECT_TRUE(zero.dailySales.isEmpty());
  EXPECT_TRUE(zero.recentPosSales.isEmpty());
  EXPECT_FALSE(zero.metrics.thisMonthStartDate.has_value());
  EXPECT_FALSE(notifier().state().errorMessage.has_value());

  // The 1500 marks the last good record; finding it after a failed load shows that the record was
  // kept.
  answer(QJsonObject{{"metrics", QJsonObject{{"thisMonthRevenue", 1500}}}});
  awaitTask(notifier().fetchDashboardData());
  // The line between loose and strict runs here: a whole section of the wrong kind reads as empty,
  // but a list sent as text, a number sent as text, or data that is no object at all fails the
  // load.
  for (const QJsonValue& bad :
       {QJsonValue(QJsonObject{{"recentPosSales", "text"}}),
        QJsonValue(QJsonObject{{"metrics", QJsonObject{{"thisMonthRevenue", "12"}}}}), QJsonValue("no object")}) {
    answer(bad);
    awaitTask(notifier().fetchDashboardData());
    EXPECT_EQ(notifier().state().status, DashboardStatus::error);
    ASSERT_TRUE(notifier().state().dashboardData.has_value());
    EXPECT_EQ(notifier().state().dashboardData->metrics.thisMonthRevenue, 1500);
  }

  // A refusal by the server keeps the record in the same way as an unreadable reply. The message
  // is meant for the user, so the exception's type name must not be in it.
  env.backend.onJson("GET", "/api/v1/dashboard", 500, QJsonObject{{"message", "Database unavailable"}});
  awaitTask(notifier().fetchDashboardData());
  EXPECT_EQ(notifier().state().status, DashboardStatus::error);
  ASSERT_TRUE(notifier().state().errorMessage.has_value());
  EXPECT_FALSE(notifier().state().errorMessage->contains("ApiException:"));
  EXPECT_EQ(notifier().state().dashboardData->metrics.thisMonthRevenue, 1500);
}

TEST_F(DashboardNotifierTest, TheDrawerFigureRecordsWhetherItHoldsTheVault) {
  struct Case {
    QJsonObject cashFlow;
    double drawer;
    bool holdsVault;
  };
  // Cash in hand replaces a drawer of 0 but not one of 50. With no cash in hand, the vault is
  // added to the drawer, not put in its place: -10 + 100 = 90.
  const std::vector<Case> cases = {
      {QJsonObject{{"cashDrawer", 0}, {"cashVault", 500}}, 500, true},
      {QJsonObject{{"cashDrawer", 0}, {"cashInHand", 120}}, 120, false},
      {QJsonObject{{"cashDrawer", 50}, {"cashInHand", 120}}, 50, false},
      {QJsonObject{{"cashDrawer", -10}, {"cashVault", 100}}, 90, true},
  };
  for (const Case& c : cases) {
    const DashboardCashFlowModel flow = DashboardCashFlowModel::fromJson(c.cashFlow);
    EXPECT_DOUBLE_EQ(flow.cashDrawer, c.drawer);
    EXPECT_EQ(flow.cashDrawerHoldsVault, c.holdsVault);
  }
}

TEST_F(DashboardNotifierTest, LoadsCarryTheActiveBranchAndOnlyGivenFilters) {
  answer(QJsonObject{});
  // Empty texts count as not given and stay out of the query, so of the three filters set here
  // only the date is sent, next to the branch.
  DashboardQuery filters;
  filters.customerId = QString();
  filters.dateFrom = QStringLiteral("2025-03-01");
  filters.employeeId = QString();
  awaitTask(notifier().fetchDashboardData(filters));
  ASSERT_EQ(loads().size(), 1u);
  EXPECT_EQ(loads()[0].query, "dateFrom=2025-03-01&locationId=A");

  awaitTask(notifier().fetchDashboardData());
  EXPECT_EQ(loads().back().query, "locationId=A");

  // Into the all-branches view: the holder loads by itself, for "all".
  awaitTask(branches().switchToAllBranches());
  // No task of this load is at hand to await. The count alone would be reached when the request
  // goes out, so the status is waited for as well.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return loads().size() == 3u && notifier().state().status == DashboardStatus::loaded; }));
  ASSERT_EQ(loads().size(), 3u);
  EXPECT_EQ(loads().back().param("locationId"), "all");

  // Back to a branch: B's id.
  awaitTask(branches().switchBranch(QStringLiteral("B")));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return loads().size() == 4u && notifier().state().status == DashboardStatus::loaded; }));
  ASSERT_EQ(loads().size(), 4u);
  EXPECT_EQ(loads().back().param("locationId"), "B");

  // A change that keeps the branch and the view loads nothing.
  awaitTask(branches().switchBranch(QStringLiteral("B")));
  // A load that must not come gives nothing to wait for, so the test allows it 100 ms to show up
  // before counting again.
  QTest::qWait(100);
  EXPECT_EQ(loads().size(), 4u);
}

TEST_F(DashboardNotifierTest, SwitchingBranchesFastLeavesTheLastBranchsFigures) {
  // B's reply comes last; C was asked for last.
  auto bReply = ReplyGate::make();
  // Both branches get their reply from one handler: B's carries 2000 and is held at the gate, the
  // other's carries 3000 and comes at once.
  env.backend.on("GET", "/api/v1/dashboard", [bReply](const RecordedRequest& r) {
    const QString location = r.param("locationId");
    ScriptedResponse out = ScriptedResponse::data(
        QJsonObject{{"metrics", QJsonObject{{"thisMonthRevenue", location == "B" ? 2000 : 3000}}}});
    if (location == "B") out.gate = bReply;
    return out;
  });
  awaitTask(branches().switchBranch(QStringLiteral("B")));
  awaitTask(branches().switchBranch(QStringLiteral("C")));
  // Both requests have to be out before the gate opens, otherwise B's reply would not be
  // overtaken.
  ASSERT_TRUE(QTest::qWaitFor([&] { return loads().size() == 2u; }));
  ASSERT_TRUE(testui::waitUntil([&] { return notifier().state().status == DashboardStatus::loaded; }));
  // Waits until the late reply has been dealt with. Checking earlier would pass even if B's 2000
  // were about to replace C's 3000.
  ASSERT_TRUE(testui::letGoAndWaitUntilHandled(*bReply));
  ASSERT_EQ(notifier().state().status, DashboardStatus::loaded);
  EXPECT_EQ(notifier().state().dashboardData->metrics.thisMonthRevenue, 3000);
}

TEST_F(DashboardNotifierTest, SignOutEmptiesTheHolderAndDropsALoadUnderWay) {
  answer(QJsonObject{{"metrics", QJsonObject{{"thisMonthRevenue", 1500}}}});
  // Fills the holder first, so that the sign-out has a record to remove.
  awaitTask(notifier().fetchDashboardData());
  ASSERT_TRUE(notifier().state().dashboardData.has_value());

  auto underWay = ReplyGate::make();
  env.backend.on("GET", "/api/v1/dashboard", [underWay](const RecordedRequest&) {
    ScriptedResponse out = ScriptedResponse::data(QJsonObject{});
    out.gate = underWay;
    return out;
  });
  // Started but not awaited: its reply hangs at the gate, and awaiting it here would never end.
  auto running = notifier().fetchDashboardData();
  container->read(signOutNoticeProvider).signedOut();
  // The state is empty as soon as the notice is given, before the held reply arrives.
  EXPECT_EQ(notifier().state().status, DashboardStatus::initial);
  underWay->open();
  // Awaiting the task lets the late reply run its course, so the checks after it prove that
  // neither a record nor an error is written after signing out.
  awaitTask(std::move(running));
  EXPECT_EQ(notifier().state().status, DashboardStatus::initial);
  EXPECT_FALSE(notifier().state().dashboardData.has_value());
  EXPECT_FALSE(notifier().state().errorMessage.has_value());
}

}  // namespace

#include "features/dashboard/presentation/providers/dashboard_shortcuts_provider.h"

namespace {

TEST(DashboardShortcutsTest, DefaultsStoredOrderAndTheLastKeyStays) {
  testscope::BackendScope env{QStringLiteral("shortcuts-store")};
  // Nothing is stored yet, so loading falls back to the nine default keys.
  DashboardShortcutsNotifier fresh(env.storage);
  awaitTask(fresh.loadShortcuts());
  EXPECT_EQ(fresh.state(), DashboardShortcutsNotifier::defaultShortcuts());
  EXPECT_EQ(fresh.state().size(), 9);

  // Switching "pos" on appends it and stores the keys in that order.
  awaitTask(fresh.toggleShortcut(QStringLiteral("pos")));
  EXPECT_EQ(fresh.state().last(), "pos");
  // Reads the storage itself and not the holder, which shows that the switch was saved. The joined
  // text compares the order too.
  EXPECT_EQ(awaitTask(env.storage->getDashboardShortcuts()).value_or(QStringList()).join(","),
            DashboardShortcutsNotifier::defaultShortcuts().join(",") + ",pos");

  // A new holder reads the stored list, unknown keys and blanks as they are.
  awaitTask(env.storage->saveDashboardShortcuts({QStringLiteral("invoices"), QStringLiteral(" quotations")}));
  // A second holder on the same storage has no state from the first, so its list can only come
  // from what was saved.
  DashboardShortcutsNotifier stored(env.storage);
  awaitTask(stored.loadShortcuts());
  EXPECT_EQ(stored.state(), (QStringList{"invoices", " quotations"}));
  // Switching off a key that is present removes it and leaves the others in place.
  awaitTask(stored.toggleShortcut(QStringLiteral("invoices")));
  EXPECT_EQ(stored.state(), (QStringList{" quotations"}));
  // The last key cannot be switched off.
  awaitTask(stored.toggleShortcut(QStringLiteral(" quotations")));
  // The switch is ignored without an error, and the list keeps at least one key.
  EXPECT_EQ(stored.state(), (QStringList{" quotations"}));
}

}  // namespace
