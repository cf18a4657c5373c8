// The warranty claim record, its client over the test back end (the queries
// and bodies as the back end sees them, the reply shapes) and the shared claim
// list (paging, filters, overlapping loads, the changes and their failures,
// sign-out).

#include "features/warranties/domain/warranty_repository.h"
#include "features/warranties/presentation/providers/warranty_provider.h"

#include "core/providers/sign_out_notice.h"
#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using tasktest::awaitTask;

// Checks three layers from the bottom up: the claim model read from and written to JSON, the
// repository that turns calls into requests and replies into models, and the notifier that keeps
// the shared list on top of it. No page is involved; a test scripts a route on the test back end,
// awaits the call and looks at the recorded request, the returned value or the notifier's state.
// Scripting a route again replaces its earlier reply, and several tests use this to change the
// answer midway.
QJsonArray warrantyClaims(int count, const QString& prefix, int from = 0) {
  QJsonArray out;
  // Ids run on from `from`: a count of 3 from 20 with prefix p gives p20, p21 and p22, so the
  // claims of two pages do not share an id.
  for (int i = from; i < from + count; ++i) {
    out.append(QJsonObject{{"_id", prefix + QString::number(i)}, {"claimNumber", prefix + QString::number(i)}});
  }
  return out;
}

// Lists a body's keys in the order they were sent. QJsonObject would sort them, which is why
// OrderedJson reads the text. A body that does not parse gives an empty list, which then fails the
// comparison.
QStringList bodyKeys(const RecordedRequest& r) {
  const std::optional<OrderedJson> body = OrderedJson::parse(QByteArray::fromStdString(r.body));
  return body ? body->keys() : QStringList();
}

TEST(WarrantyClaimModelTest, DefaultsEmbeddedRecordsAndStrictReading) {
  // A claim without a date takes the app's clock at the moment of reading, so the result is held
  // between two readings of that clock with a second to spare on either side.
  const QDateTime before = TimeSyncService::instance().nowLocal();
  const WarrantyClaimModel bare = WarrantyClaimModel::fromJson(QJsonObject{{"_id", "c1"}});
  EXPECT_EQ(bare.id, "c1");
  EXPECT_TRUE(bare.claimNumber.isEmpty() && bare.customerId.isEmpty() && bare.productId.isEmpty());
  EXPECT_EQ(bare.status, "PENDING");
  EXPECT_EQ(bare.saleSourceType, "INVOICE");
  EXPECT_EQ(bare.defectiveItemDisposition, "STORED_DEFECTIVE");
  EXPECT_TRUE(bare.isActive);
  EXPECT_FALSE(bare.customer || bare.invoice || bare.product || bare.vendor || bare.repair || bare.posSaleId);
  EXPECT_GE(bare.claimDate, before.addSecs(-1));
  EXPECT_LE(bare.claimDate, TimeSyncService::instance().nowLocal().addSecs(1));

  // Mixes the shapes a reference can come in: "id" as well as "_id", an embedded record as well as
  // a bare id.
  const WarrantyClaimModel full = WarrantyClaimModel::fromJson(QJsonObject{
      {"id", "c2"},
      {"customerId", QJsonObject{{"_id", "cu1"}, {"customerName", "Nimal"}}},
      {"invoiceId", "inv1"},
      {"posSaleId", QJsonObject{{"id", "p1"}}},
      {"productId", QJsonObject{{"_id", "prd1"}, {"name", "Phone"}}},
      {"vendorId", QJsonObject{{"_id", "v1"}, {"name", "Acme"}}},
      {"repairId", "r1"},
      {"claimDate", "2025-01-30T21:30:00Z"},
      {"history", QJsonArray{QJsonObject{{"action", "CREATED"},
                                         {"performedBy", QJsonObject{{"_id", "u1"}, {"fullName", "Ann"}}}}}}});
  EXPECT_EQ(full.id, "c2");
  ASSERT_TRUE(full.customer);
  EXPECT_EQ(full.customerId, "cu1");
  EXPECT_EQ(full.customer->customerName, "Nimal");
  EXPECT_EQ(full.invoiceId, "inv1");
  EXPECT_FALSE(full.invoice);
  EXPECT_EQ(full.posSaleId, "p1");
  EXPECT_EQ(full.productId, "prd1");
  EXPECT_EQ(full.vendorId, "v1");
  EXPECT_EQ(full.vendor->name, "Acme");
  EXPECT_EQ(full.repairId, "r1");
  EXPECT_FALSE(full.repair);
  // Compared in UTC, as the reader may hold the date in local time: at +05:30 this instant is
  // already 03:00 on 31 January.
  EXPECT_EQ(full.claimDate.toUTC(), QDateTime(QDate(2025, 1, 30), QTime(21, 30), QTimeZone::utc()));
  ASSERT_EQ(full.history.size(), 1);
  EXPECT_EQ(full.history[0].performedBy, "u1");
  EXPECT_EQ(full.history[0].performedByName, "Ann");

  // toJson: the ids, never the records, in the back end's order.
  const OrderedJson written = full.toJson();
  // Fields without a value, such as resolutionType here, are still written, while the claim's own
  // id, its number and its date are not.
  EXPECT_EQ(written.keys(),
            (QStringList{"customerId", "invoiceId", "posSaleId", "saleSourceType", "productId", "serialNumber",
                         "issueDescription", "status", "resolutionType", "resolutionDate", "defectiveItemDisposition",
                         "replacementSerialNumber", "vendorId", "vendorClaimStatus", "repairId", "notes", "history"}));
  EXPECT_EQ(written.value(QStringLiteral("customerId")).toString(), "cu1");

  // A missing field gets its default, but one of the wrong kind is refused: a number as notes, a
  // date that does not parse, a history entry that is no object, an array as status.
  const QJsonObject bad[] = {{{"_id", "x"}, {"notes", 5}},
                             {{"_id", "x"}, {"claimDate", "yesterday"}},
                             {{"_id", "x"}, {"history", QJsonArray{5}}},
                             {{"_id", "x"}, {"status", QJsonArray{}}}};
  for (const QJsonObject& json : bad) {
    EXPECT_THROW((void)WarrantyClaimModel::fromJson(json), JsonReadError) << QJsonDocument(json).toJson().constData();
  }
}

TEST(WarrantyRepositoryBodyTest, UpdateSendsOnlyWhatChanged) {
  WarrantyClaimModel loaded;
  loaded.id = QStringLiteral("c1");
  loaded.notes = QStringLiteral("old");
  loaded.vendorId = QStringLiteral("v1");
  loaded.claimDate = QDateTime(QDate(2025, 3, 1), QTime(10, 0), QTimeZone::utc());
  struct Case {
    const char* what;
    void (*edit)(WarrantyClaimEdit&);
    QByteArray body;
  };
  // Clearing a field that had a value sends null, clearing one that had none sends nothing, and a
  // missing claim date is left out rather than sent as null. Dates count as equal by instant:
  // 15:30 at an offset of 19800 seconds, or 5 h 30 min, is 10:00 UTC, the loaded time.
  const Case cases[] = {
      {"all equal", [](WarrantyClaimEdit&) {}, "{}"},
      {"notes", [](WarrantyClaimEdit& e) { e.notes = QStringLiteral("new"); }, R"({"notes":"new"})"},
      {"supplier cleared", [](WarrantyClaimEdit& e) { e.vendorId.reset(); }, R"({"vendorId":null})"},
      {"no serial on a claim without one", [](WarrantyClaimEdit& e) { e.serialNumber.reset(); }, "{}"},
      {"no claim date", [](WarrantyClaimEdit& e) { e.claimDate.reset(); }, "{}"},
      {"the same instant elsewhere",
       [](WarrantyClaimEdit& e) { e.claimDate = QDateTime(QDate(2025, 3, 1), QTime(15, 30), QTimeZone(19800)); }, "{}"},
      {"a later date and a status",
       [](WarrantyClaimEdit& e) {
         e.status = QStringLiteral("APPROVED");
         e.claimDate = QDateTime(QDate(2025, 3, 2), QTime(10, 0), QTimeZone::utc());
       },
       R"({"status":"APPROVED","claimDate":"2025-03-02T10:00:00.000Z"})"},
  };
  for (const Case& c : cases) {
    WarrantyClaimEdit edit = WarrantyClaimEdit::of(loaded);
    c.edit(edit);
    EXPECT_EQ(WarrantyRepository::updateBody(loaded, edit).toJson(), c.body) << c.what;
  }
}

class WarrantyClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_watch = env.container->listen(warrantyStateProvider, [] {});
  }

  testscope::BackendScope env{QStringLiteral("warranties-store")};
  // Keeps the state provider listened to for the whole test. Members go in reverse order of
  // declaration, so the subscription ends before the container in `env` does.
  Subscription m_watch;
  WarrantyNotifier& notifier() { return env.container->read(warrantyStateProvider); }
  WarrantyRepository& repo() { return env.container->read(warrantyRepositoryProvider); }
};

TEST_F(WarrantyClientTest, TheListQueryAndTheReplyShapes) {
  env.backend.on("GET", "/api/v1/warranties", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"docs", warrantyClaims(2, "a")}});
  });
  awaitTask(notifier().fetchClaims());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/warranties").back().query, "page=1&limit=20&sortBy=newest");
  WarrantyFilters f;
  f.statusFilter = QStringLiteral("PENDING");
  f.productId = QStringLiteral("p1");
  awaitTask(notifier().updateFilters(f));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/warranties").back().query,
            "page=1&limit=20&sortBy=newest&status=PENDING&productId=p1");

  // The claims may come as a bare list or under docs. A null docs or a text in place of the list
  // reads as no claims, not as a failure.
  const std::pair<QJsonValue, int> shapes[] = {
      {warrantyClaims(3, "b"), 3}, {QJsonObject{{"docs", QJsonValue()}}, 0}, {QJsonValue("text"), 0}};
  for (const auto& [data, count] : shapes) {
    env.backend.on("GET", "/api/v1/warranties",
                   [data](const RecordedRequest&) { return ScriptedResponse::data(data); });
    EXPECT_EQ(awaitTask(repo().getClaims(WarrantyClaimQuery{})).size(), count);
  }
  // One claim that does not read fails the page.
  env.backend.on("GET", "/api/v1/warranties", [](const RecordedRequest&) {
    QJsonArray list = warrantyClaims(2, "c");
    list.append(QJsonObject{{"_id", "bad"}, {"notes", 5}});
    return ScriptedResponse::data(list);
  });
  EXPECT_THROW(awaitTask(repo().getClaims(WarrantyClaimQuery{})), JsonReadError);
}

TEST_F(WarrantyClientTest, BodiesAndTheirGuards) {
  const QJsonObject claim{{"_id", "c1"}, {"claimNumber", "WC-1"}};
  for (const char* route : {"/api/v1/warranties", "/api/v1/warranties/:id/reject", "/api/v1/warranties/:id/resolve"}) {
    env.backend.on("POST", route, [claim](const RecordedRequest&) { return ScriptedResponse::data(claim); });
  }
  env.backend.on("PATCH", "/api/v1/warranties/:id/vendor-status",
                 [claim](const RecordedRequest&) { return ScriptedResponse::data(claim); });
  env.backend.on("PUT", "/api/v1/warranties/:id",
                 [](const RecordedRequest&) { return ScriptedResponse::data(QJsonValue()); });

  WarrantyClaimDraft draft;
  draft.customerId = QStringLiteral("cu1");
  draft.productId = QStringLiteral("prd1");
  draft.issueDescription = QStringLiteral("Flickers");
  try {
    awaitTask(repo().createClaim(draft));
    ADD_FAILURE() << "created without an invoice";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "An invoice or POS sale is required for a warranty claim.");
  }
  EXPECT_TRUE(env.backend.requestsTo("POST", "/api/v1/warranties").empty());
  draft.invoiceId = QStringLiteral("inv1");
  draft.serialNumber = QString();
  awaitTask(repo().createClaim(draft));
  // Fields left unset and the null serial are missing from the body, while bypassExpiry goes out
  // although nothing set it.
  EXPECT_EQ(bodyKeys(env.backend.requestsTo("POST", "/api/v1/warranties").back()),
            (QStringList{"customerId", "invoiceId", "productId", "issueDescription", "bypassExpiry"}));

  awaitTask(repo().rejectClaim(QStringLiteral("c1"), QString()));
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/warranties/c1/reject").back().body, "{}");

  WarrantyResolution r;
  r.resolutionType = QStringLiteral("REPAIR");
  r.defectiveItemDisposition = QStringLiteral("STORED_DEFECTIVE");
  r.repairOption = QStringLiteral("OUTSOURCED");
  // A cost of zero is a value and is sent; it must not be taken for an unset one. The other repair
  // fields stay unset and so stay out.
  r.outsourceCost = 0;
  awaitTask(repo().resolveClaim(QStringLiteral("c1"), r));
  EXPECT_EQ(bodyKeys(env.backend.requestsTo("POST", "/api/v1/warranties/c1/resolve").back()),
            (QStringList{"resolutionType", "defectiveItemDisposition", "repairOption", "outsourceCost"}));

  WarrantyVendorUpdate v;
  v.vendorClaimStatus = QStringLiteral("REPLACED");
  v.replacementSerialNumber = QStringLiteral("SN2");
  awaitTask(repo().updateVendorStatus(QStringLiteral("c1"), v));
  EXPECT_EQ(env.backend.requestsTo("PATCH", "/api/v1/warranties/c1/vendor-status").back().body,
            R"({"vendorClaimStatus":"REPLACED","replacementSerialNumber":"SN2"})");

  // An accepted change whose reply holds no claim that reads is done, not failed.
  WarrantyClaimModel loaded = WarrantyClaimModel::fromJson(claim);
  // The PUT above answers with null data, so there is no claim to return: the result is empty, and
  // nothing is thrown.
  EXPECT_FALSE(awaitTask(repo().updateClaim(QStringLiteral("c1"), loaded, WarrantyClaimEdit::of(loaded))));
  EXPECT_EQ(env.backend.requestsTo("PUT", "/api/v1/warranties/c1").back().body, "{}");
  // An object this time, but its claimDate is a number. A direct read of it would throw; after an
  // accepted change the repository gives an empty result instead.
  env.backend.on("POST", "/api/v1/warranties/:id/resolve", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"claimDate", 5}});
  });
  EXPECT_FALSE(awaitTask(repo().resolveClaim(QStringLiteral("c1"), r)));
}

TEST_F(WarrantyClientTest, InStockSerialsLeaveSoldUnitsOut) {
  // The third record has no status and counts as in stock, so C1 stays. B1 is dropped because its
  // serials are a text and not a list, S1 because it is sold, and the bare 5 because it is no
  // record.
  env.backend.on("GET", "/api/v1/products/:id/serials", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{
        QJsonObject{{"serialNumbers", QJsonArray{"A1", "A2"}}, {"status", "IN_STOCK"}},
        QJsonObject{{"serialNumbers", "B1"}},
        QJsonObject{{"serialNumbers", QJsonArray{"C1"}}},
        QJsonObject{{"serialNumbers", QJsonArray{"S1"}}, {"status", "SOLD"}},
        5,
    });
  });
  EXPECT_EQ(awaitTask(repo().getInStockSerials(QStringLiteral("prd12"))), (QStringList{"A1", "A2", "C1"}));
  env.backend.on("GET", "/api/v1/products/:id/serials",
                 [](const RecordedRequest&) { return ScriptedResponse::data(QJsonObject{}); });
  EXPECT_TRUE(awaitTask(repo().getInStockSerials(QStringLiteral("prd12"))).isEmpty());
}

TEST_F(WarrantyClientTest, PagingEndsOnAShortOrEmptyPage) {
  // Captured by reference, so that a later change of `size` alters the next reply without
  // scripting the route anew. Page 1 holds `size` claims and later pages hold none.
  int size = 19;
  env.backend.on("GET", "/api/v1/warranties", [&size](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    return ScriptedResponse::data(warrantyClaims(page == 1 ? size : 0, "p", (page - 1) * 20));
  });
  awaitTask(notifier().fetchClaims());
  // 19 is below the limit of 20, so this was the last page, and the call for the next one sends no
  // request: the count stays at 1.
  EXPECT_FALSE(notifier().state().hasMore);
  awaitTask(notifier().fetchNextClaims());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/warranties").size(), 1U);

  size = 20;
  awaitTask(notifier().fetchClaims());
  // A full page of 20 cannot tell whether more follow, so hasMore stays true until page 2 comes
  // back empty; the 20 claims are kept.
  EXPECT_TRUE(notifier().state().hasMore);
  awaitTask(notifier().fetchNextClaims());
  EXPECT_FALSE(notifier().state().hasMore);
  EXPECT_EQ(notifier().state().claims.size(), 20);

  // A status filter keeps the search; clearing drops every filter key.
  WarrantyFilters search;
  search.searchQuery = QStringLiteral("Nimal");
  awaitTask(notifier().updateFilters(search));
  WarrantyFilters approved;
  approved.statusFilter = QStringLiteral("APPROVED");
  awaitTask(notifier().updateFilters(approved));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/warranties").back().query,
            "page=1&limit=20&sortBy=newest&search=Nimal&status=APPROVED");
  EXPECT_TRUE(notifier().state().hasActiveFilters());
  awaitTask(notifier().clearFilters());
  EXPECT_FALSE(notifier().state().hasActiveFilters());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/warranties").back().query, "page=1&limit=20&sortBy=newest");
}

// "abc" answered after "abcd": the later search's list stays.
TEST_F(WarrantyClientTest, OfOverlappingLoadsTheLatestApplies) {
  auto gate = ReplyGate::make();
  env.backend.on("GET", "/api/v1/warranties", [gate](const RecordedRequest& r) {
    // The two searches differ in count and in id prefix, so the list left at the end tells which
    // reply made it.
    ScriptedResponse reply =
        ScriptedResponse::data(warrantyClaims(r.param("search") == "abc" ? 3 : 1, r.param("search")));
    if (r.param("search") == "abc") reply.gate = gate;
    return reply;
  });
  WarrantyFilters older;
  older.searchQuery = QStringLiteral("abc");
  auto first = notifier().updateFilters(older);
  // The first request must have reached the gate before the second search starts, or the loads
  // would not overlap in a known order.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  WarrantyFilters newer;
  newer.searchQuery = QStringLiteral("abcd");
  awaitTask(notifier().updateFilters(newer));
  gate->open();
  awaitTask(std::move(first));
  ASSERT_EQ(notifier().state().claims.size(), 1);
  EXPECT_EQ(notifier().state().claims.at(0).id, "abcd0");
}

TEST_F(WarrantyClientTest, ChangesPutTheClaimInPlaceAndPassFailuresOn) {
  env.backend.on("GET", "/api/v1/warranties",
                 [](const RecordedRequest&) { return ScriptedResponse::data(warrantyClaims(3, "w")); });
  int detailLoads = 0;
  env.backend.on("GET", "/api/v1/warranties/:id", [&detailLoads](const RecordedRequest&) {
    ++detailLoads;
    return ScriptedResponse::data(QJsonObject{{"_id", "w1"}});
  });
  awaitTask(notifier().fetchClaims());
  env.backend.on("POST", "/api/v1/warranties", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"_id", "new"}, {"claimNumber", "WC-9"}});
  });
  WarrantyClaimDraft draft;
  draft.invoiceId = QStringLiteral("inv1");
  awaitTask(notifier().createClaim(draft));
  // The new claim goes to the front: the list is now new, w0, w1, w2, which puts w1 at index 2
  // below. It comes from the reply to the POST, with no second read of the list.
  EXPECT_EQ(notifier().state().claims.at(0).id, "new");
  EXPECT_EQ(notifier().state().claims.size(), 4);
  EXPECT_EQ(notifier().state().status, WarrantyStatus::success);
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/warranties").size(), 1U);

  // Listening to the detail of w1 loads it once; rejecting the claim then has to make that open
  // detail load again, which the second count proves.
  Subscription detail = env.container->listen(warrantyDetailProvider(QStringLiteral("w1")), [] {});
  ASSERT_TRUE(testui::waitUntil([&] { return detailLoads == 1; }));
  env.backend.on("POST", "/api/v1/warranties/:id/reject", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"_id", "w1"}, {"status", "REJECTED"}});
  });
  awaitTask(notifier().rejectClaim(QStringLiteral("w1"), QStringLiteral("no")));
  EXPECT_EQ(notifier().state().claims.at(2).status, "REJECTED");
  EXPECT_TRUE(testui::waitUntil([&] { return detailLoads == 2; }));

  env.backend.on("POST", "/api/v1/warranties/:id/reject",
                 [](const RecordedRequest&) { return ScriptedResponse::message(400, "Already resolved"); });
  // The failure reaches the caller as an exception and the shared state as an error with the back
  // end's own words; the loaded list stays.
  EXPECT_ANY_THROW(awaitTask(notifier().rejectClaim(QStringLiteral("w2"), QString())));
  EXPECT_EQ(notifier().state().status, WarrantyStatus::error);
  EXPECT_EQ(notifier().state().errorMessage, "Already resolved");
  EXPECT_EQ(notifier().state().claims.size(), 4);

  // Signing out empties the list and puts the status back to its start, so the next user finds
  // none of these claims.
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(notifier().state().claims.isEmpty());
  EXPECT_EQ(notifier().state().status, WarrantyStatus::initial);
}

}  // namespace
