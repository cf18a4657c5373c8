// The note client, the list holder and the approval holder against the test
// back end: the queries and bodies sent, how replies are read, and how the
// holders follow their loads, changes, stale replies and the sign-out.

#include "features/grn/domain/repositories/grn_repository.h"
#include "features/grn/presentation/providers/grn_approval_provider.h"
#include "features/grn/presentation/providers/grn_provider.h"

#include "core/errors/app_exception.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/sign_out_notice.h"
#include "core/utils/json_reader.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <memory>

namespace {

using tasktest::awaitTask;

// The amount goes out as a JSON number, since the reader refuses one sent as text. Tests that look
// at totals or states pass their own, and the rest get a received note of 100.
QJsonObject grnJson(const QString& id, double total = 100, const QString& status = QStringLiteral("RECEIVED")) {
  return QJsonObject{{"_id", id}, {"grnNumber", "GRN-" + id}, {"status", status}, {"totalAmount", total}};
}

// The ids are the prefix and an index from 0, so grnList(2, "d") gives d0 and d1, the ids that
// later paths and checks rely on.
QJsonArray grnList(int count, const QString& prefix) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) out.append(grnJson(prefix + QString::number(i)));
  return out;
}

// The reply is taken by value, so the gate is set on a copy. Several replies can share one gate,
// and a test watches gate->held() to learn that a request has arrived.
ScriptedResponse held(ScriptedResponse r, const std::shared_ptr<ReplyGate>& gate) {
  r.gate = gate;
  return r;
}

class GrnHoldersTest : public ::testing::Test {
 protected:
  // Listening here is what gets the holder going: tests wait on settled() for a first load that
  // none of them asks for.
  void SetUp() override {
    m_watch = env.container->listen(grnProvider, [] {});
  }

  // Declared before m_watch because members are destroyed in reverse order: the subscription ends
  // while the container it belongs to still exists.
  testscope::BackendScope env{QStringLiteral("grn-store")};
  Subscription m_watch;
  GrnRepository& repo() { return env.container->read(grnRepositoryProvider); }
  GrnNotifier& list() { return env.container->read(grnProvider); }
  GrnApprovalNotifier& approvals() { return env.container->read(grnApprovalProvider); }
  // Needs at least one recorded list request, as back() on an empty result is undefined. Tests
  // settle or await a load first.
  std::string lastQuery() { return env.backend.requestsTo("GET", "/api/v1/grns").back().query; }
  // An error counts as settled too, so true only says that no load is running, not that the last
  // one succeeded.
  bool settled() {
    return testui::waitUntil([&] {
      const GrnStatus s = list().state().status;
      return s != GrnStatus::loading && s != GrnStatus::initial && !list().state().isLoadingMore;
    });
  }
};

TEST_F(GrnHoldersTest, TheListQueryKeepsTheBackEndsKeyOrder) {
  EXPECT_EQ(GrnListQuery().params(), (QueryParams{{"page", "1"}, {"limit", "20"}}));
  GrnListQuery q;
  // The fields are set in a different order from the expected keys, so the order checked below has
  // to come from params() and not from the assignments.
  q.page = 2;
  q.sortBy = QStringLiteral("oldest");
  q.dateTo = QStringLiteral("2026-03-31");
  q.search = QStringLiteral("GRN-0027");
  q.vendorId = QStringLiteral("vend-demo-1");
  q.paymentStatus = QStringLiteral("OVERDUE");
  q.status = QStringLiteral("RECEIVED");
  q.dateFrom = QStringLiteral("2026-03-01");
  QStringList keys;
  for (const auto& [key, value] : q.params()) keys << key;
  EXPECT_EQ(keys, QStringList({"page", "limit", "search", "status", "paymentStatus", "vendorId", "dateFrom", "dateTo",
                               "sortBy"}));
  // A null value leaves its key out altogether: the nine keys above become eight.
  q.sortBy = QString();
  EXPECT_EQ(q.params().size(), 8);
}

TEST_F(GrnHoldersTest, RepliesOfEveryShapeAndIdsInPaths) {
  // The fixture's own first load has to end before the replies are scripted, or its request could
  // mix with those of the cases. It also gives the plain first query checked next.
  ASSERT_TRUE(settled());
  EXPECT_EQ(lastQuery(), "page=1&limit=20");
  struct Case {
    QJsonValue data;
    qsizetype notes;
    int total;
    double cost;
  };
  // Each row is one shape of "data". "totalDocs" gives 57; a bare array gives 0 although it holds
  // three notes; 9.7 is cut to 9; a null "docs" is an empty page; and "docs" without a total falls
  // back to its own length, 4.
  const QList<Case> cases{
      {QJsonObject{{"docs", grnList(2, "a")}, {"totalDocs", 57}, {"totalCost", 1200.5}}, 2, 57, 1200.5},
      {grnList(3, "b"), 3, 0, 0},
      {QJsonObject{{"total", 9.7}, {"totalCost", 40}}, 0, 9, 40},
      {QJsonObject{{"docs", QJsonValue::Null}}, 0, 0, 0},
      {QJsonObject{{"docs", grnList(4, "c")}}, 4, 4, 0},
  };
  for (const Case& c : cases) {
    // The case is captured by value, so the handler keeps its own copy and does not depend on the
    // loop's reference.
    env.backend.on("GET", "/api/v1/grns", [c](const RecordedRequest&) { return ScriptedResponse::data(c.data); });
    const GrnPaginationResult page = awaitTask(repo().getGRNs(GrnListQuery()));
    EXPECT_EQ(page.grnList.size(), c.notes);
    EXPECT_EQ(page.total, c.total);
    EXPECT_EQ(page.totalCost, c.cost);
    EXPECT_EQ(page.totalPaid, 0);
    EXPECT_EQ(page.totalDue, 0);
  }
  // A malformed note fails the whole page.
  env.backend.on("GET", "/api/v1/grns", [](const RecordedRequest&) {
    // The first note is sound and only the second has its amount as text. Skipping the bad one
    // would give a page of one note, so the exception shows that nothing partial is returned.
    return ScriptedResponse::data(QJsonArray{grnJson("ok"), QJsonObject{{"_id", "bad"}, {"totalAmount", "100"}}});
  });
  EXPECT_THROW((void)awaitTask(repo().getGRNs(GrnListQuery())), JsonReadError);

  // Without a "pagination" block the pending total is the number of notes, 3, whereas the bare
  // array above left the list's total at 0.
  env.backend.onJson("GET", "/api/v1/grns/pending-approvals", 200, QJsonObject{{"data", grnList(3, "p")}});
  EXPECT_EQ(awaitTask(repo().getPendingApprovals()).total, 3);
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/grns/pending-approvals").back().query, "page=1&limit=20");
  // The id holds a slash. The route is matched in its decoded form, while rawPath shows that the
  // slash went out as %2F; sent plainly, it would split the id into two path segments. Null data
  // reads as no payments.
  env.backend.onJson("GET", "/api/v1/grns/a/b/payments", 200, QJsonObject{{"data", QJsonValue::Null}});
  EXPECT_TRUE(awaitTask(repo().getGRNPayments(QStringLiteral("a/b"))).isEmpty());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/grns/a/b/payments").back().rawPath, "/api/v1/grns/a%2Fb/payments");

  env.backend.onJson("PUT", "/api/v1/grns/g1/submit", 200, QJsonObject{{"data", grnJson("g1")}});
  (void)awaitTask(repo().submitGRN("g1", "CREDIT", "SAFE", std::nullopt, "", 0));
  (void)awaitTask(repo().submitGRN("g1", "CASH", "TILL", QStringLiteral("bank-1"), "Paid at door", 12.5));
  const auto submits = env.backend.requestsTo("PUT", "/api/v1/grns/g1/submit");
  // The bodies are compared as exact text, so key order counts. A missing bank account drops its
  // key, while a zero payout and empty notes are still sent.
  EXPECT_EQ(submits[0].body, R"({"paymentMethod":"CREDIT","cashSource":"SAFE","drawerPayoutAmount":0,"notes":""})");
  EXPECT_EQ(submits[1].body, R"({"paymentMethod":"CASH","cashSource":"TILL","bankAccountId":"bank-1",)"
                             R"("drawerPayoutAmount":12.5,"notes":"Paid at door"})");
  env.backend.onJson("POST", "/api/v1/grns/g1/payments", 201,
                     QJsonObject{{"data", QJsonObject{{"payment", QJsonObject{{"_id", "pay1"}, {"amount", 400}}},
                                                      {"grn", grnJson("g1", 1000)}}}});
  // One reply carries both the payment and the updated note. The amounts differ, 400 and 1000, so
  // mixing up the two objects would show.
  const GrnPaymentRecorded paid = awaitTask(repo().recordGRNPayment("g1", OrderedJson::object()));
  EXPECT_EQ(paid.payment.amount, 400);
  EXPECT_EQ(paid.grn.totalAmount, 1000);
}

TEST_F(GrnHoldersTest, PagingFiltersAndAFailedNextPageAskedAgain) {
  // The total of 39 is split into a full page of 20 and a rest of 19, and the second page fails
  // once before it is delivered.
  ASSERT_TRUE(settled());
  bool failNext = true;
  // The flag is captured by reference, so clearing it later lets page 2 through without
  // registering a new handler.
  env.backend.on("GET", "/api/v1/grns", [&failNext](const RecordedRequest& r) {
    if (r.param("page") == "1") return ScriptedResponse::data(QJsonObject{{"docs", grnList(20, "p1-")}, {"total", 39}});
    if (failNext) return ScriptedResponse::message(500, QStringLiteral("Try again"));
    return ScriptedResponse::data(QJsonObject{{"docs", grnList(19, "p2-")}, {"total", 39}, {"totalDue", 8}});
  });
  list().updateFilters([] {
    GrnFilters f;
    f.searchQuery = QStringLiteral("GRN");
    return f;
  }());
  // The filter change is not awaited, so the test polls until the twenty filtered notes are in the
  // state.
  ASSERT_TRUE(testui::waitUntil([&] { return list().state().grns.size() == 20; }));
  EXPECT_TRUE(list().state().hasMore);
  EXPECT_EQ(list().state().totalCount, 39);
  awaitTask(list().fetchNextGRNs());
  EXPECT_EQ(lastQuery(), "page=2&limit=20&search=GRN");
  // The failed page leaves its message but keeps the status loaded and the page at 1. That is why
  // the next call asks for page 2 again instead of skipping to 3.
  EXPECT_EQ(list().state().errorMessage, "Try again");
  EXPECT_EQ(list().state().status, GrnStatus::loaded);
  EXPECT_EQ(list().state().page, 1);
  failNext = false;
  awaitTask(list().fetchNextGRNs());
  EXPECT_EQ(lastQuery(), "page=2&limit=20&search=GRN");
  // 20 + 19 reaches the total of 39, so hasMore turns false and the totals of the last reply are
  // taken over.
  EXPECT_EQ(list().state().grns.size(), 39);
  EXPECT_FALSE(list().state().hasMore);
  EXPECT_EQ(list().state().totalDue, 8);
  // The request count is taken before a further call, to show that with hasMore false nothing is
  // sent at all.
  const int asked = env.backend.count("GET", "/api/v1/grns");
  awaitTask(list().fetchNextGRNs());
  EXPECT_EQ(env.backend.count("GET", "/api/v1/grns"), asked);

  // A sort alone keeps the search; clearing leaves no active filter.
  GrnFilters sort;
  // Only the sort is set. Filter fields left unset keep what the state already holds, so
  // "search=GRN" stays in the query.
  sort.sortBy = QStringLiteral("oldest");
  awaitTask(list().fetchGRNs(sort));
  EXPECT_EQ(lastQuery(), "page=1&limit=20&search=GRN&sortBy=oldest");
  list().clearFilters();
  ASSERT_TRUE(testui::waitUntil([&] { return lastQuery() == "page=1&limit=20"; }));
  EXPECT_FALSE(list().state().hasActiveFilters());
  GrnState sorted;
  // A sort order by itself counts as an active filter, even with no search or status.
  sorted.sortBy = QStringLiteral("oldest");
  EXPECT_TRUE(sorted.hasActiveFilters());
}

// Only the latest first page applies; a next page of older filters is dropped.
TEST_F(GrnHoldersTest, AnOlderReplyAnsweredLastIsDropped) {
  ASSERT_TRUE(settled());
  auto gate = ReplyGate::make();
  // Draft replies and second pages wait at the gate, while the received filter is answered at
  // once. This lets the test finish a newer request before an older one.
  env.backend.on("GET", "/api/v1/grns", [gate](const RecordedRequest& r) {
    if (r.param("status") == "DRAFT") return held(ScriptedResponse::data(grnList(2, "draft")), gate);
    if (r.param("page") == "2") return held(ScriptedResponse::data(grnList(20, "late")), gate);
    if (r.param("status") == "RECEIVED") return ScriptedResponse::data(grnList(1, "received"));
    return ScriptedResponse::data(grnList(20, "all"));
  });
  GrnFilters drafts;
  drafts.statusFilter = QStringLiteral("DRAFT");
  GrnFilters received;
  received.statusFilter = QStringLiteral("RECEIVED");
  {
    auto older = list().fetchGRNs(drafts);
    // The older request must have reached the back end before the newer one starts; otherwise the
    // order of the two would be left to chance.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
    awaitTask(list().fetchGRNs(received));
    gate->open();
    // The older task is awaited as well, so its late reply has been handled before the state is
    // checked. Checking sooner could pass merely because the reply had not come in.
    awaitTask(std::move(older));
  }
  ASSERT_EQ(list().state().grns.size(), 1);
  // The two drafts arrived last, yet the one received note and its filter stand.
  EXPECT_EQ(list().state().grns.at(0).id, "received0");
  EXPECT_EQ(list().state().statusFilter, "RECEIVED");

  // The first gate has already been opened, so this part takes a fresh one to hold its reply.
  auto second = ReplyGate::make();
  env.backend.on("GET", "/api/v1/grns", [second](const RecordedRequest& r) {
    if (r.param("page") == "2") return held(ScriptedResponse::data(grnList(20, "late")), second);
    return ScriptedResponse::data(r.param("status").isEmpty() ? grnList(20, "all") : grnList(1, "received"));
  });
  GrnFilters all;
  // A field set to a null string clears the status filter. Left unset, it would keep RECEIVED and
  // the list would stay at one note.
  all.statusFilter = QString();
  awaitTask(list().fetchGRNs(all));
  {
    auto next = list().fetchNextGRNs();
    // The reply just loaded has no total, but its twenty notes match the limit of 20 and the
    // holder still asks for page 2, which now waits at the gate.
    ASSERT_TRUE(testui::waitUntil([&] { return second->held() == 1; }));
    awaitTask(list().fetchGRNs(received));
    second->open();
    awaitTask(std::move(next));
  }
  // Had the late page been appended, the list would hold 21 notes and stand at page 2.
  EXPECT_EQ(list().state().grns.size(), 1);
  EXPECT_EQ(list().state().page, 1);
}

TEST_F(GrnHoldersTest, CreateEditDeleteAndTheirFailures) {
  env.backend.on("GET", "/api/v1/grns", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"docs", grnList(2, "d")}, {"totalCost", 200}, {"totalDue", 50}});
  });
  ASSERT_TRUE(settled());
  // A filter is put in force first, so that the check after the create can show it being cleared.
  GrnFilters drafts;
  drafts.statusFilter = QStringLiteral("DRAFT");
  awaitTask(list().fetchGRNs(drafts));
  env.backend.onJson("POST", "/api/v1/grns", 201, QJsonObject{{"data", grnJson("new", 4500, "DRAFT")}});
  const std::optional<GrnModel> created = awaitTask(list().submitGRN(OrderedJson::object()));
  ASSERT_TRUE(created);
  const GrnState& s = list().state();
  EXPECT_EQ(s.status, GrnStatus::success);
  EXPECT_FALSE(s.hasActiveFilters());
  // The created note is put on top of the two loaded ones, and the totals of 200 and 50 fall back
  // to 0 rather than being kept for a list they no longer describe.
  EXPECT_EQ(s.grns.size(), 3);
  EXPECT_EQ(s.grns.at(0).id, "new");
  EXPECT_EQ(s.totalCost, 0);
  EXPECT_EQ(s.totalDue, 0);

  // Editing a note that is not in the list succeeds but must not add it: the count stays at 3.
  env.backend.onJson("PUT", "/api/v1/grns/elsewhere", 200, QJsonObject{{"data", grnJson("elsewhere")}});
  EXPECT_TRUE(awaitTask(list().editGRN("elsewhere", OrderedJson::object())));
  EXPECT_EQ(list().state().status, GrnStatus::success);
  EXPECT_EQ(list().state().grns.size(), 3);
  // d0 stands at index 1, behind the created note. The edited copy replaces it in place, so its
  // position does not change.
  env.backend.onJson("PUT", "/api/v1/grns/d0", 200, QJsonObject{{"data", grnJson("d0", 1, "CANCELLED")}});
  (void)awaitTask(list().editGRN("d0", OrderedJson::object()));
  EXPECT_TRUE(list().state().grns.at(1).status == GrnNoteStatus::cancelled);

  // A refused create keeps the server's words and throws nothing.
  env.backend.on("POST", "/api/v1/grns",
                 [](const RecordedRequest&) { return ScriptedResponse::message(400, "Supplier is required"); });
  EXPECT_FALSE(awaitTask(list().submitGRN(OrderedJson::object())));
  EXPECT_EQ(list().state().status, GrnStatus::error);
  EXPECT_EQ(list().state().errorMessage, "Supplier is required");

  // A refused delete is recorded and still reaches the caller.
  env.backend.on("DELETE", "/api/v1/grns/d1",
                 [](const RecordedRequest&) { return ScriptedResponse::message(403, "Only drafts can be deleted"); });
  // Unlike submitGRN, which returns an empty result on a refusal, deleteGRN throws after recording
  // the message, so its callers have to catch.
  EXPECT_THROW((void)awaitTask(list().deleteGRN("d1")), ApiException);
  EXPECT_EQ(list().state().errorMessage, "Only drafts can be deleted");
  // The new script for the same path replaces the refusal. Only a delete that succeeds takes the
  // note out, from 3 to 2.
  env.backend.onJson("DELETE", "/api/v1/grns/d1", 200, QJsonObject{{"success", true}});
  EXPECT_TRUE(awaitTask(list().deleteGRN("d1")));
  EXPECT_EQ(list().state().grns.size(), 2);

  // A leading "Exception:" and the blanks around the text are cut off, while a typed exception's
  // message comes through as it is.
  EXPECT_EQ(GrnNotifier::failureText(std::runtime_error(" Exception: x ")), "x");
  EXPECT_EQ(GrnNotifier::failureText(NetworkException("No connection")), "No connection");
}

TEST_F(GrnHoldersTest, TheQueueItsCountDecisionsAndTheSignOut) {
  // Both handlers share this number by reference: approving lowers it, and the next queue load
  // reports it. A page shows at most 20 notes while the total gives all 35.
  int pending = 35;
  env.backend.on("GET", "/api/v1/grns/pending-approvals", [&pending](const RecordedRequest&) {
    return ScriptedResponse::json(200, QJsonObject{{"data", grnList(std::min(pending, 20), "w")},
                                                   {"pagination", QJsonObject{{"total", pending}}}});
  });
  env.backend.on("PUT", "/api/v1/grns/w0/approve", [&pending](const RecordedRequest&) {
    --pending;
    return ScriptedResponse::json(200, QJsonObject{{"success", true}});
  });
  // The count has a provider of its own and must follow the queue through the whole test: 35, then
  // 34 after the approval, then 0 after the sign-out.
  Subscription count = env.container->listen(pendingGrnCountProvider, [] {});
  int stockNotices = 0;
  Subscription notices = env.container->listen(dataChangedNoticeProvider, [&] {
    // Notices carry a topic, and only those about stock are counted. The approval has to raise
    // exactly one.
    if (env.container->read(dataChangedNoticeProvider).topic() == DataTopic::stock) ++stockNotices;
  });
  awaitTask(approvals().loadPendingApprovals());
  EXPECT_EQ(approvals().state().pendingGrns.size(), 20);
  EXPECT_EQ(approvals().state().totalCount, 35);
  EXPECT_EQ(env.container->read(pendingGrnCountProvider).state(), 35);

  // The queue is read again before the approval answers.
  EXPECT_TRUE(awaitTask(approvals().approveGRN("w0")));
  // Only the id was passed to approveGRN, so the holder itself supplies the notes text.
  EXPECT_EQ(env.backend.requestsTo("PUT", "/api/v1/grns/w0/approve").back().body, R"({"notes":"Approved by Owner"})");
  EXPECT_EQ(approvals().state().totalCount, 34);
  EXPECT_EQ(env.container->read(pendingGrnCountProvider).state(), 34);
  EXPECT_FALSE(approvals().state().isSubmitting);
  EXPECT_EQ(stockNotices, 1);

  // A refusal: false, its words kept, the queue not read again; the next load clears them.
  env.backend.on("PUT", "/api/v1/grns/w1/reject", [](const RecordedRequest&) {
    return ScriptedResponse::message(400, QStringLiteral("GRN is not pending approval"));
  });
  // Taken before the refusal, so that an unchanged number afterwards proves no reload was sent.
  const int loads = env.backend.count("GET", "/api/v1/grns/pending-approvals");
  EXPECT_FALSE(awaitTask(approvals().rejectGRN("w1", "Damaged cartons")));
  EXPECT_EQ(env.backend.requestsTo("PUT", "/api/v1/grns/w1/reject").back().body,
            R"({"rejectionNote":"Damaged cartons"})");
  // The message only has to contain the server's words, so text around them is allowed. The
  // dereference relies on a message being set.
  EXPECT_TRUE(approvals().state().errorMessage->contains("GRN is not pending approval"));
  EXPECT_EQ(env.backend.count("GET", "/api/v1/grns/pending-approvals"), loads);
  EXPECT_EQ(approvals().state().pendingGrns.size(), 20);

  // A failed load keeps the queue and count.
  env.backend.on("GET", "/api/v1/grns/pending-approvals",
                 [](const RecordedRequest&) { return ScriptedResponse::message(500, QStringLiteral("Down")); });
  awaitTask(approvals().loadPendingApprovals());
  EXPECT_EQ(approvals().state().totalCount, 34);
  // The loading flag has to drop on a failure as well, or the queue would look busy for good.
  EXPECT_FALSE(approvals().state().isLoading);

  env.backend.onJson("GET", "/api/v1/grns/w0/approval-log", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "l1"}, {"toStatus", "APPROVED"}}}}});
  awaitTask(approvals().loadApprovalLog("w0"));
  EXPECT_EQ(approvals().state().currentLogs.size(), 1);

  // The checks follow with no waiting in between, so the holders must clear themselves within this
  // call.
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(approvals().state().pendingGrns.isEmpty());
  EXPECT_TRUE(approvals().state().currentLogs.isEmpty());
  EXPECT_EQ(env.container->read(pendingGrnCountProvider).state(), 0);
  // The list goes back to initial, the state before a first load, rather than to an empty loaded
  // list.
  EXPECT_EQ(list().state().status, GrnStatus::initial);

  GrnApprovalState failed;
  failed.errorMessage = QStringLiteral("x");
  GrnApprovalState::Changes c;
  // Only the loading flag is changed, yet the old message is gone: copyWith carries an error over
  // only when the changes name one. This is how a new load clears the last failure.
  c.isLoading = true;
  EXPECT_FALSE(failed.copyWith(c).errorMessage);
}

}  // namespace
