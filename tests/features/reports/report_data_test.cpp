// The reports client against the test back end: the catalogue's and the
// preview's reply shapes, the request bodies, the export's bytes, and the
// opened report's holder (the last load started wins; a failed load keeps its
// filters), and the catalogue read again for another user record.

#include "features/reports/data/datasources/report_api.h"
#include "features/reports/domain/reports_repository.h"
#include "features/reports/presentation/providers/report_providers.h"

#include "core/providers/detached_task.h"
#include "core/utils/json_reader.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_auth.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// Builds the data part of a preview reply with one column and one row. The tag becomes that row's
// "number" cell, so a test can tell from the shown page which request it answers.
QJsonObject reportDataPreview(int page, int pages, const QString& tag) {
  return QJsonObject{
      {"report", QJsonObject{{"key", "sales"},
                             {"title", "Sales"},
                             {"columns", QJsonArray{QJsonObject{{"key", "number"}, {"label", "Number"}}}}}},
      {"rows", QJsonArray{QJsonObject{{"number", tag}}}},
      {"pagination", QJsonObject{{"page", page}, {"pages", pages}, {"total", 120}}}};
}

// Googletest builds a new fixture for each test, so replies scripted and requests counted in one
// test do not reach the next. The scope starts signed in as the demo user.
class ReportDataTest : public ::testing::Test {
 protected:
  ReportDataTest()
      : scope(QStringLiteral("reports"), {testscope::signedInAs(testscope::signedIn(testscope::demoUser()))}) {}
  testscope::BackendScope scope;
  // Reads the repository from the scope's container, so its calls end at the replies scripted on
  // scope.backend.
  std::shared_ptr<ReportsRepository> repository() { return scope.container->readShared(reportsRepositoryProvider); }
  OrderedJson body(const RecordedRequest& r) { return *OrderedJson::parse(QByteArray::fromStdString(r.body)); }
};

TEST_F(ReportDataTest, TheCatalogueAndThePreviewAreReadAsTheyCome) {
  // A successful reply without a "data" field counts as an empty catalogue, not as an error.
  scope.backend.onJson("GET", "/api/v1/reports/catalog", 200, QJsonObject{{"success", true}});
  EXPECT_TRUE(awaitTask(repository()->getCatalog(), "no data").isEmpty());
  // Scripting the same method and path again replaces the earlier reply, which is how this test
  // changes the answer between two calls.
  scope.backend.on("GET", "/api/v1/reports/catalog", [](const RecordedRequest&) {
    // Two entries here have the wrong shape: the number 7 among the columns and the bare text
    // "skip" among the reports. Both are dropped without failing the read, which leaves one report
    // with one column, and the numeric key 12 becomes the text "12".
    return ScriptedResponse::data(QJsonArray{
        QJsonObject{{"key", 12}, {"title", "Twelve"}, {"columns", QJsonArray{QJsonObject{{"key", "a"}}, 7}}}, "skip"});
  });
  const QList<ReportDefinition> catalog = awaitTask(repository()->getCatalog(), "catalogue");
  ASSERT_EQ(catalog.size(), 1);
  EXPECT_EQ(catalog[0].key, "12");
  ASSERT_EQ(catalog[0].columns.size(), 1);
  // The column names no type in the reply, so it falls back to "text".
  EXPECT_EQ(catalog[0].columns[0].type, "text");
  scope.backend.on("GET", "/api/v1/reports/catalog", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"a", 1}});
  });
  // Data that is present but is an object instead of a list is an error, unlike the absent data
  // above.
  EXPECT_THROW(awaitTask(repository()->getCatalog(), "an object"), std::runtime_error);

  struct Case {
    const char* name;
    QJsonObject data;
    int page, pages, total;
    bool truncated;
  };
  // Absent or non-object pagination gives page 1 of 1 with a total of 0. A fractional page loses
  // its fraction, so 2.7 reads as 2, and "truncated" must be a real boolean: the text "true"
  // counts as false.
  const QList<Case> cases{
      {"no pagination", QJsonObject{}, 1, 1, 0, false},
      {"a text pagination", QJsonObject{{"pagination", "2"}, {"truncated", "true"}}, 1, 1, 0, false},
      {"whole parts", QJsonObject{{"pagination", QJsonObject{{"page", 2.7}, {"pages", 3}}}, {"truncated", true}}, 2, 3,
       0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler holds its own copy of the data, because the back end belongs to the fixture and
    // outlives the locals of this test.
    scope.backend.on("POST", "/api/v1/reports/preview",
                     [data = c.data](const RecordedRequest&) { return ScriptedResponse::data(data); });
    const ReportPreview p = awaitTask(repository()->preview("sales", OrderedJson::object(), 1), c.name);
    EXPECT_EQ(p.page, c.page);
    EXPECT_EQ(p.pages, c.pages);
    EXPECT_EQ(p.total, c.total);
    EXPECT_EQ(p.truncated, c.truncated);
  }
  // These parts are present with the wrong type, and each of them fails the whole preview. The
  // first shows how far the tolerance goes: pagination given as text is ignored, but a text page
  // inside a pagination object throws.
  for (const QJsonObject& bad : {QJsonObject{{"pagination", QJsonObject{{"page", "2"}}}}, QJsonObject{{"rows", 3}},
                                 QJsonObject{{"summary", QJsonArray{}}}, QJsonObject{{"report", "sales"}}}) {
    scope.backend.on("POST", "/api/v1/reports/preview",
                     [bad](const RecordedRequest&) { return ScriptedResponse::data(bad); });
    EXPECT_THROW(awaitTask(repository()->preview("sales", OrderedJson::object(), 1), "bad"), std::exception)
        << QJsonDocument(bad).toJson().toStdString();
  }

  // Rows keep their values but "navigation"; the summary keeps the reply's order.
  scope.backend.on("POST", "/api/v1/reports/preview", [](const RecordedRequest&) {
    ScriptedResponse r;
    // The body is written as raw text because QJsonObject sorts its keys: built that way, the
    // summary would arrive as alpha, mid, zeta and the order could not be tested.
    r.body = R"({"data":{"summary":{"zeta":1,"alpha":2,"mid":3},"rows":[)"
             R"({"number":"A","navigation":{"entity":"invoice","id":"i1"}},)"
             R"({"number":"B","navigation":{"entity":"invoice","id":""}},"skip",)"
             R"({"number":"C","navigation":"invoice"}]}})";
    return r;
  });
  const ReportPreview p = awaitTask(repository()->preview("sales", OrderedJson::object(), 1), "rows");
  ASSERT_EQ(p.summary.size(), 3);
  EXPECT_EQ(p.summary[0].first, "zeta");
  EXPECT_EQ(p.summary[2].first, "mid");
  // Four entries came in and three rows come out, since "skip" is not an object.
  ASSERT_EQ(p.rows.size(), 3);
  // The link is taken out of the row's values and kept in its own field, so it cannot turn up as a
  // cell.
  EXPECT_EQ(p.rows[0].navigation, (ReportNavigation{"invoice", "i1"}));
  EXPECT_FALSE(p.rows[0].values.contains("navigation"));
  // An empty id (row B) or a link that is plain text (row C) leaves the row without navigation,
  // but the row itself stays.
  EXPECT_FALSE(p.rows[1].navigation.has_value());
  EXPECT_FALSE(p.rows[2].navigation.has_value());
}

TEST_F(ReportDataTest, TheLastLoadStartedWinsWhicheverAnswersLast) {
  // The test changes these fields between loads while the reply handler reads them, so both sides
  // take the mutex.
  struct Hold {
    std::mutex mutex;
    int page = 0;  // the page whose reply waits behind the gate
    std::shared_ptr<ReplyGate> gate;
  };
  auto hold = std::make_shared<Hold>();
  scope.backend.on("POST", "/api/v1/reports/preview", [hold](const RecordedRequest& r) {
    const QJsonObject body = r.json().toObject();
    const int page = body.value("page").toInt();
    // The row's tag is the status filter the request carried, or "none" without one. The rows on
    // screen therefore tell which load they belong to.
    ScriptedResponse reply = ScriptedResponse::data(
        reportDataPreview(page, 3, body.value("filters").toObject().value("status").toString("none")));
    std::scoped_lock lock(hold->mutex);
    if (page == hold->page) reply.gate = hold->gate;
    return reply;
  });
  // Both orders of arrival are played, and both must end in the same state.
  for (const bool olderLast : {true, false}) {
    SCOPED_TRACE(olderLast ? "page 2 answers last" : "Apply answers last");
    ReportDetailNotifier notifier(repository(), QStringLiteral("sales"));
    {
      std::scoped_lock lock(hold->mutex);
      // Requests start at page 1, so 0 matches none of them and the first load passes without
      // waiting, whatever the round before had held.
      hold->page = 0;
    }
    awaitTask(notifier.load(), "first");
    // A load without arguments on a new notifier sends empty filters and the first page.
    EXPECT_EQ(scope.backend.requestsTo("POST", "/api/v1/reports/preview").back().body,
              R"({"reportKey":"sales","filters":{},"page":1,"limit":50})");
    const auto gate = ReplyGate::make();
    {
      std::scoped_lock lock(hold->mutex);
      // The older load asks for page 2 and the newer one for page 1, so the page number picks
      // which of the two replies is held back.
      hold->page = olderLast ? 2 : 1;
      hold->gate = gate;
    }
    OrderedJson paid = OrderedJson::object();
    paid.insert("status", "paid");
    // Neither task is awaited yet, so the two loads overlap. The first passes no filters and asks
    // for another page, the second brings new filters from page 1.
    auto older = notifier.load(std::nullopt, 2);
    auto newer = notifier.load(paid, 1);
    // Loading holds no page: the rows on screen are dropped at once.
    EXPECT_TRUE(notifier.state().isLoading);
    EXPECT_FALSE(notifier.state().preview.has_value());
    // Waits until the chosen reply really sits behind the gate. Without this the gate could open
    // before the request arrived, and the intended order would not be tested.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
    if (olderLast) {
      // The newer load finishes first here; the older reply comes in afterwards and must not
      // overwrite it.
      awaitTask(std::move(newer), "apply");
      gate->open();
      awaitTask(std::move(older), "page 2");
    } else {
      // Now the older reply arrives while the newer one is still held, and it must not count as
      // the result.
      awaitTask(std::move(older), "page 2");
      gate->open();
      awaitTask(std::move(newer), "apply");
    }
    ASSERT_TRUE(notifier.state().preview.has_value());
    EXPECT_EQ(notifier.state().preview->page, 1);
    EXPECT_EQ(notifier.state().preview->rows[0].values.value("number").toString(), "paid");
    EXPECT_EQ(notifier.state().filters.toJson(), R"({"status":"paid"})");
    EXPECT_FALSE(notifier.state().isLoading);
  }
}

TEST_F(ReportDataTest, AFailedLoadKeepsItsFiltersForTheRetry) {
  // Atomic because the test flips it while the reply handler reads it.
  std::atomic<bool> failing{true};
  scope.backend.on("POST", "/api/v1/reports/preview", [&failing](const RecordedRequest&) {
    if (failing) return ScriptedResponse::message(500, QStringLiteral("Report engine down"));
    return ScriptedResponse::data(reportDataPreview(1, 1, "ok"));
  });
  ReportDetailNotifier notifier(repository(), QStringLiteral("sales"));
  OrderedJson filters = OrderedJson::object();
  filters.insert("search", "Nimal");
  // The awaited load does not throw on the 500 reply; the failure ends up in the notifier's state,
  // where the next lines look for it.
  awaitTask(notifier.load(filters, 1), "failing");
  ASSERT_TRUE(notifier.state().error.has_value());
  EXPECT_TRUE(notifier.state().error->contains("Report engine down"));
  EXPECT_FALSE(notifier.state().preview.has_value());
  failing = false;
  // The retry names no filters, so the search "Nimal" in the request below can come only from what
  // the failed load left behind.
  awaitTask(notifier.load(), "retry");
  EXPECT_FALSE(notifier.state().error.has_value());
  EXPECT_EQ(scope.backend.requestsTo("POST", "/api/v1/reports/preview").back().body,
            R"({"reportKey":"sales","filters":{"search":"Nimal"},"page":1,"limit":50})");
}

TEST_F(ReportDataTest, TheExportSendsTheFiltersWithoutAPageAndGivesTheBytes) {
  const QByteArray file("%PDF-1.4 demo", 13);
  scope.backend.on("POST", "/api/v1/reports/export", [file](const RecordedRequest&) {
    ScriptedResponse r;
    // The body is the bare file, not JSON wrapped in "data" as in the other replies, and the
    // repository must hand it back byte for byte.
    r.body = file.toStdString();
    r.contentType = "application/pdf";
    return r;
  });
  OrderedJson filters = OrderedJson::object();
  filters.insert("status", "paid");
  EXPECT_EQ(awaitTask(repository()->exportReport("sales", "pdf", filters), "export"), file);
  // Unlike a preview, the request has a format but neither page nor limit.
  EXPECT_EQ(scope.backend.requestsTo("POST", "/api/v1/reports/export").back().body,
            R"({"reportKey":"sales","format":"pdf","filters":{"status":"paid"}})");
}

TEST_F(ReportDataTest, TheCatalogueIsReadAgainForAnotherUserRecord) {
  scope.backend.on("GET", "/api/v1/reports/catalog", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{QJsonObject{{"key", "sales"}}});
  });
  // The test does not call the repository itself: watching the provider is what starts the first
  // read.
  Subscription watching = scope.container->listen(reportCatalogProvider, [] {});
  ASSERT_TRUE(testui::waitUntil([&] { return scope.container->read(reportCatalogProvider).state().hasValue(); }));
  // The cast is not checked at run time; it relies on the scope having been set up with a TestAuth
  // behind authProvider.
  auto& auth = static_cast<TestAuth&>(scope.container->read(authProvider));
  // The same record again (a new state of the session): the catalogue stays.
  auth.set(testscope::signedIn(testscope::demoUser()));
  EXPECT_TRUE(scope.container->read(reportCatalogProvider).state().hasValue());
  // Another record: read again at once.
  UserModel other = testscope::demoUser();
  // The permissions alone differ from the first record, and that is enough to make it another one.
  other.permissions = QJsonObject{{"reports", true}};
  auth.set(testscope::signedIn(other));
  // Checked directly after the change, without waiting, so the old catalogue must give way as soon
  // as the record changes.
  EXPECT_TRUE(scope.container->read(reportCatalogProvider).state().isLoading());
  ASSERT_TRUE(testui::waitUntil([&] { return scope.container->read(reportCatalogProvider).state().hasValue(); }));
  // One request for the first record and one for the changed one; setting the equal record added
  // none.
  EXPECT_EQ(scope.backend.count("GET", "/api/v1/reports/catalog"), 2);
}

}  // namespace
