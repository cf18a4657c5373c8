// The expense records, their repository and the expense holder against the
// test back end: how replies are read, the queries and bodies sent, and how the
// holder follows its loads, saves and deletes.

#include "features/expenses/domain/expense_repository.h"
#include "features/expenses/presentation/providers/expense_provider.h"

#include "core/utils/json_reader.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// Builds one expense as a reply carries it, with the id, title, amount and day alone; category and
// payment method are left out, so the read has to fill them in. The instant 18:30 UTC on 4 March
// is 00:00 on 5 March at UTC+5:30.
QJsonObject expense(const QString& id, const QString& title = QStringLiteral("Rent"), double amount = 100) {
  return QJsonObject{{"_id", id}, {"title", title}, {"amount", amount}, {"expenseDate", "2025-03-04T18:30:00.000Z"}};
}

// The ids are the prefix and an index from 0, so expenses(3, "a") gives a0, a1 and a2. A test can
// then tell from an id which reply a record came from and at which place it stood.
QJsonArray expenses(int count, const QString& prefix) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) out.append(expense(prefix + QString::number(i)));
  return out;
}

// Hands back the raw bytes, because QJsonObject sorts its keys and a parsed body could no longer
// show the order in which the fields were written.
QByteArray bodyOf(const RecordedRequest& r) { return QByteArray::fromStdString(r.body); }

TEST(ExpenseModel, ReadsPopulatedAccountsAndBranchesAndDefaults) {
  // Keys that are absent fall back instead of failing: both names become "Other" and the date is
  // still a valid one. The account id stays unset, which is not the same as an empty id.
  const ExpenseModel bare = ExpenseModel::fromJson(QJsonObject{{"_id", "e1"}, {"transactionCount", 1}});
  EXPECT_EQ(bare.category, "Other");
  EXPECT_EQ(bare.paymentMethod, "Other");
  EXPECT_TRUE(bare.expenseDate.isValid());
  EXPECT_FALSE(bare.bankAccountId);

  // Here the account, branch and author come as nested objects. The empty bankName is passed over
  // for accountName, so the label is "Ops", and the numeric 7 under "id" is read as the text "7".
  const ExpenseModel ops = ExpenseModel::fromJson(
      QJsonObject{{"bankAccountId", QJsonObject{{"_id", "b1"}, {"bankName", ""}, {"accountName", "Ops"}}},
                  {"locationId", QJsonObject{{"id", 7}, {"name", "North"}}},
                  {"createdBy", QJsonObject{{"_id", "u1"}}}});
  EXPECT_EQ(ops.bankAccountId, "b1");
  EXPECT_EQ(ops.bankAccountLabel, "Ops");
  EXPECT_EQ(ops.locationId, "7");
  EXPECT_EQ(ops.locationName, "North");
  EXPECT_EQ(ops.createdBy, "u1");

  // An account object with no names gives a label that is present but empty, while a plain id
  // string gives no label at all. Code that reads the label has to allow for both.
  const ExpenseModel idOnly = ExpenseModel::fromJson(QJsonObject{{"bankAccountId", QJsonObject{{"_id", "b1"}}}});
  EXPECT_EQ(idOnly.bankAccountLabel, "");
  const ExpenseModel bareId = ExpenseModel::fromJson(QJsonObject{{"bankAccountId", "b9"}, {"locationId", "L1"}});
  EXPECT_EQ(bareId.bankAccountId, "b9");
  EXPECT_FALSE(bareId.bankAccountLabel);
  EXPECT_FALSE(bareId.locationName);
  EXPECT_EQ(ExpenseModel::bankLabelOf(QJsonObject{{"bankName", "BOC"}, {"accountNumber", "12"}}), "BOC (12)");
  // An empty account number drops the brackets too, so the label is "BOC" and not "BOC ()".
  EXPECT_EQ(ExpenseModel::bankLabelOf(QJsonObject{{"bankName", "BOC"}, {"accountNumber", ""}}), "BOC");

  // Wrong kinds fail the read.
  for (const QJsonObject& wrong : {QJsonObject{{"title", 5}}, QJsonObject{{"amount", "12"}},
                                   QJsonObject{{"createdAt", 1}}, QJsonObject{{"expenseDate", 3}}}) {
    // Each object has one key of the wrong kind, so a throw can be put down to that key. The cast
    // to void discards the result on purpose, and the failing object is printed to tell the passes
    // of the loop apart.
    EXPECT_THROW((void)ExpenseModel::fromJson(wrong), JsonReadError) << QJsonDocument(wrong).toJson().constData();
  }
}

TEST(ExpenseModel, ANewRecordWritesItsBodyInOrder) {
  ExpenseModel e;
  e.title = "Tea";
  e.category = "Other";
  e.amount = 850;
  // 19800 seconds is 5 h 30 min, so midnight on 5 March is written as 18:30 UTC on 4 March. Giving
  // the offset here keeps the expected body the same whatever zone the machine is in.
  e.expenseDate = QDateTime(QDate(2025, 3, 5), QTime(0, 0), QTimeZone(19800));
  e.paymentMethod = "Cash";
  e.cashSource = "TILL";
  // An empty branch is left out of a new record's body, and the account label is not written even
  // when set: neither is in the text expected below. An edit treats the empty branch differently,
  // as the save test further down shows.
  e.locationId = "";
  e.bankAccountLabel = "never";
  EXPECT_EQ(e.toJson().toJson(),
            R"({"title":"Tea","category":"Other","amount":850,"expenseDate":"2025-03-04T18:30:00.000Z","notes":"",)"
            R"("paymentMethod":"Cash","cashSource":"TILL"})");
  // Once set, the id goes in front of the title, while the account and the branch follow the cash
  // source at the end. The two checks pin both ends of the text, as the middle is covered above.
  e.id = "e1";
  e.bankAccountId = "b1";
  e.locationId = "L1";
  EXPECT_TRUE(e.toJson().toJson().startsWith(R"({"_id":"e1","title")"));
  EXPECT_TRUE(e.toJson().toJson().endsWith(R"("cashSource":"TILL","bankAccountId":"b1","locationId":"L1"})"));
}

TEST(ExpenseAnalyticsModel, ReadsCountsTitlesAndCategories) {
  // A fractional count is cut and not rounded, so 12.9 reads as 12. The first category entry has
  // no name and becomes "Other", and the extra year in the trend entry does no harm.
  const ExpenseAnalyticsModel a = ExpenseAnalyticsModel::fromJson(QJsonObject{
      {"transactionCount", 12.9},
      {"byCategory", QJsonArray{QJsonObject{{"amount", 5}}, QJsonObject{{"category", "Rent"}, {"amount", 2}}}},
      {"trend", QJsonArray{QJsonObject{{"label", "Jan"}, {"amount", 4}, {"year", 2026}}}}});
  EXPECT_EQ(a.transactionCount, 12);
  EXPECT_EQ(a.trendTitle, "EXPENSE TREND");
  ASSERT_EQ(a.byCategory.size(), 2);
  EXPECT_EQ(a.byCategory[0].category, "Other");
  EXPECT_EQ(a.trend[0].label, "Jan");
  EXPECT_THROW((void)ExpenseAnalyticsModel::fromJson(QJsonObject{{"period", 1}}), JsonReadError);
  EXPECT_EQ(ExpenseSummaryModel::fromJson(QJsonObject{}).total, 0);
  // The kind check reaches into the category map: a text where an amount belongs fails the whole
  // summary, whereas the empty object above reads as a total of 0.
  EXPECT_THROW((void)ExpenseSummaryModel::fromJson(QJsonObject{{"byCategory", QJsonObject{{"Rent", "x"}}}}),
               JsonReadError);
}

// Keeps one subscription on the holder for the length of a test. Its callback is empty because the
// tests read the state directly through notifier() once a task has finished.
class ExpenseNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_watch = env.container->listen(expenseProvider, [] {});
  }

  // Declared before m_watch: members are destroyed in reverse order, so the subscription goes
  // while the container it came from still exists.
  testscope::BackendScope env{QStringLiteral("expenses-store")};
  Subscription m_watch;
  ExpenseNotifier& notifier() { return env.container->read(expenseProvider); }
  ExpenseRepository& repo() { return env.container->read(expenseRepositoryProvider); }
  // Call this after at least one GET to the path, since back() needs a list that is not empty.
  std::string lastQuery(const std::string& path) { return env.backend.requestsTo("GET", path).back().query; }
};

TEST_F(ExpenseNotifierTest, BothListShapesAndTheQueriesInOrder) {
  const QJsonArray three = expenses(3, "a");
  // The records may be the data itself or sit under "docs" beside a total. Both shapes must give
  // the same three expenses in reply order, so the last one is a2.
  for (const QJsonValue& data : {QJsonValue(three), QJsonValue(QJsonObject{{"docs", three}, {"total", 3}})}) {
    env.backend.onJson("GET", "/api/v1/expenses", 200, QJsonObject{{"data", data}});
    ExpenseListQuery q;
    q.page = 2;
    q.search = "tea";
    q.category = "Rent";
    q.dateFrom = "2025-01-01";
    q.dateTo = "2025-01-31";
    q.period = "custom";
    q.locationId = "L1";
    const QList<ExpenseModel> list = awaitTask(repo().getExpenses(q));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[2].id, "a2");
  }
  // The query is compared as one string, so the order of the parameters counts as well as their
  // values. The limit of 20 is there although the test never sets it.
  EXPECT_EQ(
      lastQuery("/api/v1/expenses"),
      "page=2&limit=20&search=tea&category=Rent&dateFrom=2025-01-01&dateTo=2025-01-31&period=custom&locationId=L1");
  // Data that is null or an object without "docs" reads as an empty list. A list with one entry of
  // the wrong kind, such as the 5 below, fails as a whole instead of losing that entry.
  for (const QJsonValue& data : {QJsonValue(QJsonObject{}), QJsonValue(QJsonValue::Null)}) {
    env.backend.onJson("GET", "/api/v1/expenses", 200, QJsonObject{{"data", data}});
    EXPECT_TRUE(awaitTask(repo().getExpenses(ExpenseListQuery())).isEmpty());
  }
  env.backend.onJson("GET", "/api/v1/expenses", 200, QJsonObject{{"data", QJsonArray{expense("a"), 5}}});
  EXPECT_THROW(awaitTask(repo().getExpenses(ExpenseListQuery())), std::exception);

  env.backend.onJson("GET", "/api/v1/expenses/summary", 200, QJsonObject{{"data", QJsonObject{{"total", 9}}}});
  env.backend.onJson("GET", "/api/v1/expenses/analytics", 200, QJsonObject{{"data", QJsonObject{}}});
  // One query object serves both calls, yet the two requests order it differently: the summary
  // writes the period after the days, the analytics before them.
  ExpensePeriodQuery w;
  w.period = "custom";
  w.dateFrom = "2025-01-01";
  w.dateTo = "2025-01-31";
  w.locationId = "L1";
  EXPECT_EQ(awaitTask(repo().getExpenseSummary(w)).total, 9);
  (void)awaitTask(repo().getExpenseAnalytics(w));
  EXPECT_EQ(lastQuery("/api/v1/expenses/summary"), "dateFrom=2025-01-01&dateTo=2025-01-31&period=custom&locationId=L1");
  EXPECT_EQ(lastQuery("/api/v1/expenses/analytics"),
            "period=custom&dateFrom=2025-01-01&dateTo=2025-01-31&locationId=L1");
}

TEST_F(ExpenseNotifierTest, PagesOf20AndFiltersKeptOrCleared) {
  // Page 1 is full with 20 records and page 2 is one short with 19. That difference is what turns
  // hasMore from true to false, with 20 + 19 = 39 expenses held.
  env.backend.on("GET", "/api/v1/expenses", [](const RecordedRequest& r) {
    return ScriptedResponse::data(r.param("page") == "1" ? expenses(20, "p1-") : expenses(19, "p2-"));
  });
  ExpenseListFilters filters;
  filters.search = "tea";
  filters.category = "Rent";
  filters.dateFrom = "2025-01-01";
  filters.locationId = "L1";
  awaitTask(notifier().fetchExpenses("custom", filters));
  EXPECT_TRUE(notifier().state().hasMore);
  // The call takes no arguments, so the period, search, category, day and branch in the next query
  // must come from what the holder kept of the first load.
  awaitTask(notifier().fetchNextExpenses());
  EXPECT_EQ(lastQuery("/api/v1/expenses"),
            "page=2&limit=20&search=tea&category=Rent&dateFrom=2025-01-01&period=custom&locationId=L1");
  EXPECT_EQ(notifier().state().expenses.size(), 39);
  EXPECT_FALSE(notifier().state().hasMore);
  // With hasMore false this call finishes without a request, and the count stays at 2.
  awaitTask(notifier().fetchNextExpenses());
  EXPECT_EQ(env.backend.count("GET", "/api/v1/expenses"), 2);

  // A period alone clears search, category and days; the branch stays.
  awaitTask(notifier().fetchExpenses("7d"));
  EXPECT_EQ(lastQuery("/api/v1/expenses"), "page=1&limit=20&period=7d&locationId=L1");
  EXPECT_EQ(notifier().state().expenses.size(), 20);

  // All branches: none of the three requests names one.
  env.backend.onJson("GET", "/api/v1/expenses/summary", 200, QJsonObject{{"data", QJsonObject{{"total", 5}}}});
  env.backend.onJson("GET", "/api/v1/expenses/analytics", 200, QJsonObject{{"data", QJsonObject{}}});
  notifier().setLocationFilter(QString());
  // The filter call returns nothing to await, so the test polls. A loaded status could still be
  // that of the load before; the count of 4 proves the new list request went out, after two pages
  // and the "7d" load.
  ASSERT_TRUE(testui::waitUntil([&] {
    return notifier().state().summary && notifier().state().analytics &&
           notifier().state().status == ExpenseStatus::loaded && env.backend.count("GET", "/api/v1/expenses") == 4;
  }));
  EXPECT_EQ(lastQuery("/api/v1/expenses"), "page=1&limit=20&period=7d");
  EXPECT_EQ(lastQuery("/api/v1/expenses/summary"), "period=7d");
  EXPECT_EQ(lastQuery("/api/v1/expenses/analytics"), "period=7d");
  EXPECT_FALSE(notifier().state().locationId);

  // A failed summary keeps the total on show and sets no error.
  env.backend.onJson("GET", "/api/v1/expenses/summary", 500, QJsonObject{{"message", "down"}});
  awaitTask(notifier().fetchSummary("7d"));
  EXPECT_EQ(notifier().state().summary->total, 5);
  EXPECT_FALSE(notifier().state().errorMessage);
}

TEST_F(ExpenseNotifierTest, AnOlderReplyLandingLastIsDroppedForEachKind) {
  auto gate = ReplyGate::make();
  // The "30d" replies wait at the gate and the "7d" ones return at once. Lists and summaries share
  // this gate, and the ids and totals (old and 30, new and 7) show which reply the state took.
  env.backend.on("GET", "/api/v1/expenses", [gate](const RecordedRequest& r) {
    if (r.param("period") == "30d") {
      ScriptedResponse late = ScriptedResponse::data(expenses(3, "old"));
      late.gate = gate;
      return late;
    }
    return ScriptedResponse::data(expenses(1, "new"));
  });
  env.backend.on("GET", "/api/v1/expenses/summary", [gate](const RecordedRequest& r) {
    ScriptedResponse reply = ScriptedResponse::data(QJsonObject{{"total", r.param("period") == "30d" ? 30 : 7}});
    if (r.param("period") == "30d") reply.gate = gate;
    return reply;
  });
  {
    auto olderList = notifier().fetchExpenses("30d");
    auto olderSummary = notifier().fetchSummary("30d");
    // Both older requests must have reached the back end before the newer ones start; otherwise
    // the replies would not be sure to land in the wrong order.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 2; }));
    awaitTask(notifier().fetchExpenses("7d"));
    awaitTask(notifier().fetchSummary("7d"));
    // The newer loads are finished by now, so the older replies land last. Awaiting the older
    // tasks makes sure they were handled before the state is checked.
    gate->open();
    awaitTask(std::move(olderList));
    awaitTask(std::move(olderSummary));
  }
  ASSERT_EQ(notifier().state().expenses.size(), 1);
  EXPECT_EQ(notifier().state().expenses.at(0).id, "new0");
  EXPECT_EQ(notifier().state().summary->total, 7);
  EXPECT_EQ(notifier().state().period, "7d");
}

TEST_F(ExpenseNotifierTest, SavesAndDeletesReturnTheirOwnOutcome) {
  env.backend.onJson("GET", "/api/v1/expenses", 200, QJsonObject{{"data", QJsonArray{expense("a"), expense("b")}}});
  awaitTask(notifier().fetchExpenses("thisMonth"));

  env.backend.onJson("POST", "/api/v1/expenses", 201, QJsonObject{{"data", expense("n", "Fuel")}});
  ExpenseDraft draft;
  draft.title = "Fuel";
  draft.amount = 4500;
  draft.expenseDate = QDateTime(QDate(2025, 3, 4), QTime(18, 30), Qt::UTC);
  draft.paymentMethod = "Card";
  draft.bankAccountId = "bank-1";
  const ExpenseOutcome added = awaitTask(notifier().addExpense(draft));
  EXPECT_TRUE(added.done);
  EXPECT_TRUE(added.warning.isEmpty());
  // The saved record goes to the front, so the list is now n, a, b. That is why the edit of "a"
  // below is looked up at index 1.
  EXPECT_EQ(notifier().state().expenses.at(0).id, "n");
  EXPECT_EQ(notifier().state().status, ExpenseStatus::success);

  // An edit keeps an empty branch in its body; the held copy is replaced.
  env.backend.onJson("PATCH", "/api/v1/expenses/a", 200, QJsonObject{{"data", expense("a", "Rent 2")}});
  draft.locationId = "";
  EXPECT_TRUE(awaitTask(notifier().editExpense("a", draft)).done);
  // The category "Other" was not set on the draft, and the branch stands in the body as an empty
  // text. Comparing bytes checks the field order too.
  EXPECT_EQ(bodyOf(env.backend.requestsTo("PATCH", "/api/v1/expenses/a").back()),
            R"({"title":"Fuel","category":"Other","amount":4500,"expenseDate":"2025-03-04T18:30:00.000Z","notes":"",)"
            R"("paymentMethod":"Card","bankAccountId":"bank-1","locationId":""})");
  EXPECT_EQ(notifier().state().expenses.at(1).title, "Rent 2");

  // A 2xx without the saved record is done, with a warning.
  env.backend.onJson("PATCH", "/api/v1/expenses/b", 200, QJsonObject{{"success", true}});
  const ExpenseOutcome bare = awaitTask(notifier().editExpense("b", draft));
  EXPECT_TRUE(bare.done);
  EXPECT_FALSE(bare.warning.isEmpty());
  EXPECT_EQ(notifier().state().status, ExpenseStatus::success);

  // A refused save reports its own text, whatever a load writes meanwhile.
  env.backend.onJson("POST", "/api/v1/expenses", 400, QJsonObject{{"message", "Title is required"}});
  const ExpenseOutcome refused = awaitTask(notifier().addExpense(draft));
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.error.trimmed(), "Title is required");
  EXPECT_EQ(notifier().state().status, ExpenseStatus::error);

  env.backend.onJson("DELETE", "/api/v1/expenses/a", 404, QJsonObject{{"message", "Expense not found"}});
  // A refused delete leaves the three expenses in place; the record goes once the back end has
  // accepted, which brings the list to two. The text is trimmed so that space around the message
  // does not matter.
  EXPECT_EQ(awaitTask(notifier().removeExpense("a")).error.trimmed(), "Expense not found");
  EXPECT_EQ(notifier().state().expenses.size(), 3);
  env.backend.onJson("DELETE", "/api/v1/expenses/a", 200, QJsonObject{{"success", true}});
  EXPECT_TRUE(awaitTask(notifier().removeExpense("a")).done);
  EXPECT_EQ(notifier().state().expenses.size(), 2);
  EXPECT_FALSE(notifier().state().errorMessage);
}

}  // namespace
