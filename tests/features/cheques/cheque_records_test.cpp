// The cheque records read from recorded replies, the bodies the repository
// sends, and the register's holder and lookups against the test back end.

#include "features/cheques/domain/repositories/cheque_repository.h"
#include "features/cheques/presentation/providers/cheque_provider.h"

#include "core/providers/sign_out_notice.h"
#include "core/utils/json_reader.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using tasktest::awaitTask;

// The smallest record the tests build on; they insert further keys into it. Its two dates differ
// on purpose: one ends in Z and the other names no zone, so both ways of reading a time are
// covered.
QJsonObject chequeJson(const QString& id, const QString& number = QStringLiteral("100")) {
  return QJsonObject{{"_id", id},
                     {"chequeNumber", number},
                     {"amount", 1000},
                     {"chequeDate", "2025-03-04T18:30:00.000Z"},
                     {"receivedIssuedDate", "2025-03-01T10:00:00.000"}};
}

// Adds the question mark only when there is a query, so an unfiltered request compares equal to
// its bare path.
std::string pathOf(const RecordedRequest& r) { return r.query.empty() ? r.path : r.path + "?" + r.query; }

// A linked record may arrive as a plain id or as an object with its details. Both forms must give
// the id, but a name or document number can come only from the object.
TEST(ChequeModelTest, ReadsPartiesLinksAndTimesAsTheBackEndSendsThem) {
  QJsonObject json = chequeJson("c1");
  json.insert("partyId", "cust-1");
  json.insert("linkedEntityId", QJsonObject{{"_id", "grn-1"}, {"grnNumber", "GRN-0001"}});
  // Text that is no date leaves clearedAt unset, whereas a number in the same key is an error, as
  // the list of unreadable records below shows.
  json.insert("clearedAt", "not a date");
  // This object has its id under "id" instead of "_id", and both keys are accepted.
  json.insert("depositedBankAccountId", QJsonObject{{"id", "bank-1"}});
  json.insert("history", QJsonArray{QJsonObject{{"toStatus", "DEPOSITED"},
                                                {"changedBy", QJsonObject{{"fullName", "Demo Owner"}}},
                                                {"changedAt", "2025-03-05T04:00:00.000Z"}},
                                    QJsonObject{{"toStatus", "CLEARED"}, {"changedBy", "user-1"}}});
  const ChequeModel c = ChequeModel::fromJson(json);
  EXPECT_EQ(c.partyId, "cust-1");
  EXPECT_EQ(c.partyName, "Unknown");
  EXPECT_EQ(c.linkedEntityId, "grn-1");
  EXPECT_EQ(c.linkedDocumentNumber, "GRN-0001");
  EXPECT_FALSE(c.clearedAt);
  EXPECT_EQ(c.depositedBankAccountId, "bank-1");
  EXPECT_EQ(c.chequeDate.timeSpec(), Qt::UTC);
  EXPECT_EQ(c.receivedIssuedDate.timeSpec(), Qt::LocalTime);  // a text without a zone as written
  // The hour stays 10 whatever the time zone of the machine, because a text without a zone is not
  // shifted.
  EXPECT_EQ(c.receivedIssuedDate.time().hour(), 10);
  ASSERT_EQ(c.history.size(), 2);
  EXPECT_EQ(c.history.at(0).changedByName, "Demo Owner");
  // The second entry names its user by id only, so there is no full name to show and "System"
  // stands in. It also has no changedAt, which is allowed.
  EXPECT_EQ(c.history.at(1).changedByName, "System");

  QJsonObject populated = chequeJson("c2");
  populated.insert("partyId", QJsonObject{{"_id", "v1"}, {"name", "Demo Supplies"}});
  // An object without an id gives an empty id and no document number instead of failing the whole
  // cheque.
  populated.insert("linkedEntityId", QJsonObject{{"note", "no id"}});
  const ChequeModel p = ChequeModel::fromJson(populated);
  EXPECT_EQ(p.partyName, "Demo Supplies");
  EXPECT_EQ(p.linkedEntityId, "");
  EXPECT_FALSE(p.linkedDocumentNumber);

  // Missing keys fall back to defaults, and even the cheque date is valid. Only a value that is
  // present and of the wrong kind is refused.
  const ChequeModel bare = ChequeModel::fromJson(QJsonObject{});
  EXPECT_EQ(bare.status, "PENDING");
  EXPECT_EQ(bare.linkedEntityType, "DIRECT_PAYMENT");
  EXPECT_TRUE(bare.chequeDate.isValid());

  // Each record breaks one rule on its own. The amount "1000" is text and is not converted to a
  // number, and one bad date inside the history fails the whole cheque.
  const QList<QJsonObject> unreadable{QJsonObject{{"chequeDate", "next Tuesday"}},
                                      QJsonObject{{"amount", "1000"}},
                                      QJsonObject{{"isGrandfathered", "yes"}},
                                      QJsonObject{{"history", QJsonObject{}}},
                                      QJsonObject{{"clearedAt", 5}},
                                      QJsonObject{{"createdAt", 5}},
                                      QJsonObject{{"history", QJsonArray{QJsonObject{{"changedAt", "soon"}}}}}};
  for (const QJsonObject& j : unreadable) {
    SCOPED_TRACE(QJsonDocument(j).toJson(QJsonDocument::Compact).toStdString());
    EXPECT_THROW((void)ChequeModel::fromJson(j), JsonReadError);
  }
}

// JSON has a single number type, so 2.0 counts as the whole number 2. A missing count is 0, and
// 2.5 is refused rather than rounded.
TEST(ChequeModelTest, SummaryCountMustBeWhole) {
  EXPECT_EQ(ChequeSummaryModel::fromJson(QJsonObject{{"maturingTodayCount", 2.0}}).maturingTodayCount, 2);
  EXPECT_EQ(ChequeSummaryModel::fromJson(QJsonObject{}).maturingTodayCount, 0);
  EXPECT_THROW((void)ChequeSummaryModel::fromJson(QJsonObject{{"maturingTodayCount", 2.5}}), JsonReadError);
}

// The bodies are compared as text, so moving a key breaks the test even when the values stay the
// same.
TEST(ChequeRepositoryTest, BodiesKeepTheirKeysInOrder) {
  NewCheque c;
  c.partyId = "cust-1";
  c.chequeNumber = " 100452 ";
  c.bankName = "Bank of Ceylon";
  c.amount = 1500.5;
  c.chequeDate = QDateTime(QDate(2025, 3, 14), QTime(0, 0));
  // Twelve milliseconds must be written as .012, padded to three digits, and neither date gets a
  // zone suffix.
  c.receivedIssuedDate = QDateTime(QDate(2025, 3, 1), QTime(9, 5, 7, 12));
  EXPECT_EQ(ChequeRepository::createBody(c).toJson(),
            R"({"chequeType":"RECEIVED","partyType":"CUSTOMER","partyId":"cust-1","chequeNumber":"100452",)"
            R"("bankName":"Bank of Ceylon","branchName":"","amount":1500.5,"chequeDate":"2025-03-14T00:00:00.000",)"
            R"("receivedIssuedDate":"2025-03-01T09:05:07.012","linkedEntityType":"DIRECT_PAYMENT","notes":"",)"
            R"("status":"PENDING"})");
  // The party type follows from the cheque type: RECEIVED gave CUSTOMER above and ISSUED gives
  // SUPPLIER, without the caller setting it.
  c.chequeType = "ISSUED";
  EXPECT_TRUE(ChequeRepository::createBody(c).toJson().contains(R"("partyType":"SUPPLIER")"));

  ChequeStatusChange cancel;
  cancel.status = "CANCELLED";
  // A bank account holding a null string is left out of the body, not sent as null or as empty
  // text.
  cancel.bankAccountId = QString();
  EXPECT_EQ(ChequeRepository::statusBody(cancel).toJson(), R"({"status":"CANCELLED"})");
  ChequeStatusChange bounce;
  bounce.status = "BOUNCED";
  bounce.bankAccountId = "bank-1";
  // The reason is set before the notes, yet the body lists the notes first: the order belongs to
  // the repository, not to the caller.
  bounce.bounceReason = "Insufficient funds";
  bounce.notes = "Called the customer";
  EXPECT_EQ(ChequeRepository::statusBody(bounce).toJson(),
            R"({"status":"BOUNCED","notes":"Called the customer","bankAccountId":"bank-1",)"
            R"("bounceReason":"Insufficient funds"})");
}

TEST(ChequeRepositoryTest, ListsFailWholeOnOneBadChequeAndIdsAreEncoded) {
  testscope::BackendScope env{QStringLiteral("cheque-repo")};
  env.backend.on("GET", "/api/v1/cheques", [](const RecordedRequest&) {
    // The first cheque is good and the second has an unreadable date. The call must throw and not
    // hand back a shortened list, which would look complete.
    return ScriptedResponse::data(QJsonArray{chequeJson("c1"), QJsonObject{{"chequeDate", "??"}}});
  });
  env.backend.on("GET", "/api/v1/cheques/:id",
                 [](const RecordedRequest&) { return ScriptedResponse::message(404, "Cheque not found"); });
  // A successful reply without a data key, which the upcoming list reads as empty and not as an
  // error.
  env.backend.on("GET", "/api/v1/cheques/upcoming", [](const RecordedRequest&) {
    return ScriptedResponse::json(200, QJsonObject{{"success", true}});
  });
  const auto repository = env.container->readShared(chequeRepositoryProvider);
  ChequeListQuery query;
  // Only the two filters set here may show up in the query; the unset ones leave no empty
  // parameters behind.
  query.chequeType = "ISSUED";
  query.dateTo = "2025-03-11";
  EXPECT_THROW((void)awaitTask(repository->getCheques(query)), JsonReadError);
  EXPECT_EQ(pathOf(env.backend.requests().back()), "/api/v1/cheques?chequeType=ISSUED&dateTo=2025-03-11");
  EXPECT_TRUE(awaitTask(repository->getUpcomingMaturities()).isEmpty());
  // The test passes no number of days, so 7 is the default.
  EXPECT_EQ(pathOf(env.backend.requests().back()), "/api/v1/cheques/upcoming?days=7");
  // The slash in the id must be sent as %2F, or the id would split into two path segments. The raw
  // path is compared because a decoded one would not show the difference.
  EXPECT_ANY_THROW((void)awaitTask(repository->getChequeById("a/b")));
  EXPECT_EQ(env.backend.requests().back().rawPath, "/api/v1/cheques/a%2Fb");
}

// A holder made fresh loads everything once, unfiltered.
TEST(ChequeNotifierTest, FirstReadLoadsListSummaryAndUpcomingOnce) {
  testscope::BackendScope env{QStringLiteral("cheque-holder")};
  env.backend.on("GET", "/api/v1/cheques",
                 [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{chequeJson("c1")}); });
  env.backend.on("GET", "/api/v1/cheques/summary", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"totalPendingReceived", 15000}, {"maturingTodayCount", 1}});
  });
  env.backend.on("GET", "/api/v1/cheques/upcoming",
                 [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{chequeJson("u1")}); });
  // Reading the provider creates the holder, and that alone starts the three loads; the test calls
  // no fetch.
  ChequeNotifier& holder = env.container->read(chequeProvider);
  // The three replies land separately, so the wait covers the list, the summary and the upcoming
  // cheques before anything is counted.
  ASSERT_TRUE(testui::waitUntil([&] {
    return holder.state().status == ChequeHolderStatus::loaded && holder.state().summary &&
           !holder.state().upcoming.isEmpty();
  }));
  EXPECT_EQ(env.backend.count("GET", "/api/v1/cheques"), 1);
  EXPECT_EQ(env.backend.count("GET", "/api/v1/cheques/summary"), 1);
  EXPECT_EQ(env.backend.count("GET", "/api/v1/cheques/upcoming"), 1);
  for (const RecordedRequest& r : env.backend.requests()) {
    if (r.path == "/api/v1/cheques") {
      EXPECT_EQ(r.query, "");
    }
  }
  holder.ensureSummary();  // already started: nothing more
  EXPECT_EQ(env.backend.count("GET", "/api/v1/cheques/summary"), 1);
}

// Filters keep what is not given and clear what is given empty; of two
// overlapping list loads only the later one's reply lands; a failed summary
// keeps the totals; sign-out empties the holder.
TEST(ChequeNotifierTest, FiltersStaleRepliesFailuresAndSignOut) {
  testscope::BackendScope env{QStringLiteral("cheque-filters")};
  auto gate = ReplyGate::make();
  // Read by the summary handler on each request, so setting it later makes the next summary fail
  // without scripting the route again.
  std::atomic<bool> summaryDown{false};
  env.backend.on("GET", "/api/v1/cheques", [gate](const RecordedRequest& r) {
    // The id repeats the requested type, so the id found in the holder tells which request's reply
    // was taken: "for-ISSUED" for an issued list, plain "for-" for the unfiltered one.
    ScriptedResponse reply = ScriptedResponse::data(QJsonArray{chequeJson("for-" + r.param("chequeType"))});
    if (r.param("chequeType").isEmpty()) reply.gate = gate;  // the holder's first, unfiltered load lands last
    return reply;
  });
  env.backend.on("GET", "/api/v1/cheques/summary", [&summaryDown](const RecordedRequest&) {
    if (summaryDown) return ScriptedResponse::message(500, "Summary offline");
    return ScriptedResponse::data(QJsonObject{{"totalPendingReceived", 15000}});
  });
  env.backend.on("GET", "/api/v1/cheques/upcoming",
                 [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });
  ChequeNotifier& holder = env.container->read(chequeProvider);
  // Goes on only once the first list request is held at the gate; otherwise the loads below might
  // not overlap with it.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1 && holder.state().summary; }));

  // This load finishes while the first one is still held, so the holder counts as loaded although
  // an older reply is outstanding.
  holder.updateFilters("RECEIVED", QString("PENDING"), QString("2025-03-01"), QString("2025-03-08"));
  ASSERT_TRUE(testui::waitUntil([&] { return holder.state().status == ChequeHolderStatus::loaded; }));
  holder.updateFilters("ISSUED");
  EXPECT_EQ(holder.state().statusFilter, "PENDING");
  EXPECT_EQ(holder.state().dateFrom, "2025-03-01");
  // The holder may still be loaded from the RECEIVED list, so the status alone would prove
  // nothing; the id shows that the new list has arrived.
  ASSERT_TRUE(testui::waitUntil([&] {
    return holder.state().status == ChequeHolderStatus::loaded && !holder.state().cheques.isEmpty() &&
           holder.state().cheques.first().id == "for-ISSUED";
  }));
  EXPECT_EQ(pathOf(env.backend.requests().back()),
            "/api/v1/cheques?chequeType=ISSUED&status=PENDING&dateFrom=2025-03-01&dateTo=2025-03-08");
  // Releases the unfiltered reply, which now arrives after two newer loads and must not replace
  // their cheques.
  gate->open();
  const int lists = env.backend.count("GET", "/api/v1/cheques");
  holder.updateFilters("ISSUED", QString(), QString(), QString());
  // The request is awaited before the status, since the status could still be the one left by the
  // previous load.
  ASSERT_TRUE(testui::waitUntil([&] { return env.backend.count("GET", "/api/v1/cheques") == lists + 1; }));
  ASSERT_TRUE(testui::waitUntil([&] { return holder.state().status == ChequeHolderStatus::loaded; }));
  EXPECT_EQ(pathOf(env.backend.requests().back()), "/api/v1/cheques?chequeType=ISSUED");
  EXPECT_EQ(holder.state().cheques.first().id, "for-ISSUED");  // the unfiltered reply was dropped

  summaryDown = true;
  // The task ends normally although the back end answers 500, and the earlier total of 15000 stays
  // in place.
  awaitTask(holder.fetchSummary());
  ASSERT_TRUE(holder.state().summary);
  EXPECT_EQ(holder.state().summary->totalPendingReceived, 15000);

  // The checks follow without any wait, so the holder has to be emptied during the call itself.
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(holder.state().cheques.isEmpty());
  EXPECT_FALSE(holder.state().summary);
  // The filters go too, not only the cheques: the type was ISSUED until this point.
  EXPECT_EQ(holder.state().chequeType, "");
}

// A change the back end applied counts as done even when its reply cannot be
// read; a refused one keeps its text, also after a later success.
TEST(ChequeNotifierTest, AppliedChangeWithUnreadableReplyIsDone) {
  testscope::BackendScope env{QStringLiteral("cheque-changes")};
  env.backend.on("GET", "/api/v1/cheques", [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });
  env.backend.on("GET", "/api/v1/cheques/summary",
                 [](const RecordedRequest&) { return ScriptedResponse::data(QJsonObject{}); });
  env.backend.on("GET", "/api/v1/cheques/upcoming",
                 [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });
  // Reports success but carries no cheque, which makes it the applied change with an unreadable
  // reply.
  env.backend.on("POST", "/api/v1/cheques", [](const RecordedRequest&) {
    return ScriptedResponse::json(201, QJsonObject{{"success", true}});
  });
  env.backend.on("PUT", "/api/v1/cheques/:id/status", [](const RecordedRequest& r) {
    if (r.pathParams.at("id") == "bad") return ScriptedResponse::message(400, "Invalid status transition");
    return ScriptedResponse::data(chequeJson("c1"));
  });
  ChequeNotifier& holder = env.container->read(chequeProvider);
  ASSERT_TRUE(testui::waitUntil([&] { return holder.state().status == ChequeHolderStatus::loaded; }));
  // Taken before the change, so that one more list request shows that creating a cheque reloads
  // the list.
  const int lists = env.backend.count("GET", "/api/v1/cheques");

  NewCheque cheque;
  cheque.partyId = "cust-1";
  const ChequeChangeResult created = awaitTask(holder.createCheque(cheque));
  EXPECT_TRUE(created.done);
  // The warning is what tells this case from a plain success; the readable status reply further
  // down leaves it unset.
  ASSERT_TRUE(created.warning);
  EXPECT_TRUE(testui::waitUntil([&] { return env.backend.count("GET", "/api/v1/cheques") == lists + 1; }));

  ChequeStatusChange change;
  change.status = "CLEARED";
  // The id "bad" is the one the status handler refuses with 400, and the back end's own text ends
  // up in the holder's state.
  const ChequeChangeResult refused = awaitTask(holder.updateStatus("bad", change));
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(holder.state().errorMessage, "Invalid status transition");
  const ChequeChangeResult done = awaitTask(holder.updateStatus("c1", change));
  EXPECT_TRUE(done.done);
  EXPECT_FALSE(done.warning);
  // The text is still that of the refused change: the successful one in between did not clear it.
  EXPECT_EQ(holder.state().errorMessage, "Invalid status transition");
}

TEST(ChequeLookupTest, ByDocumentGivesTheFirstAndSignOutForgets) {
  testscope::BackendScope env{QStringLiteral("cheque-lookups")};
  env.backend.on("GET", "/api/v1/cheques", [](const RecordedRequest& r) {
    if (r.param("linkedEntityId") == "inv-2")
      return ScriptedResponse::data(QJsonArray{chequeJson("a"), chequeJson("b")});
    return ScriptedResponse::data(QJsonArray{});
  });
  auto& two = env.container->read(chequeByInvoiceProvider("inv-2"));
  auto& none = env.container->read(chequeByInvoiceProvider("inv-none"));
  // There are two levels here: the outer check says that the lookup has finished, the inner one
  // whether a cheque was found. No cheque for an invoice is therefore a finished lookup with an
  // empty value.
  ASSERT_TRUE(testui::waitUntil([&] { return two.state().hasValue() && none.state().hasValue(); }));
  ASSERT_TRUE(two.state().value().has_value());
  EXPECT_EQ(two.state().value()->id, "a");
  EXPECT_FALSE(none.state().value().has_value());
  // Searching backwards from position 0 tests for a prefix. The rest is left open because either
  // of the two lookups may have reached the back end last.
  EXPECT_EQ(pathOf(env.backend.requests().back()).rfind("/api/v1/cheques?linkedEntityId=", 0), 0U);
}

}  // namespace
