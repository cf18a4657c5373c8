// The repair client and the shared repair list over the test back end: the
// query and the bodies as the back end sees them, the reply shapes, paging,
// overlapping loads, the failure texts, the changes of a job and the reset at
// sign-out.

#include "features/repairs/domain/repositories/repair_repository.h"
#include "features/repairs/presentation/providers/repair_provider.h"

#include "core/providers/data_changed_notice.h"
#include "core/providers/sign_out_notice.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using tasktest::awaitTask;

// The id and the number are both the prefix plus the index, so repairJobs(3, "r") gives r0, r1 and
// r2. Tests use the prefix to tell which reply a job came from.
QJsonArray repairJobs(int count, const QString& prefix) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) {
    out.append(QJsonObject{{"_id", prefix + QString::number(i)}, {"repairNumber", prefix + QString::number(i)}});
  }
  return out;
}

// Reads the recorded body through OrderedJson because a QJsonObject sorts its keys and would lose
// the order sent. A body that does not parse gives an empty list, which then fails the comparison
// with the expected keys.
QStringList keysOf(const RecordedRequest& r) {
  const std::optional<OrderedJson> body = OrderedJson::parse(QByteArray::fromStdString(r.body));
  return body ? body->keys() : QStringList();
}

// Gives each test its own back end and container. The two accessors read from the container at
// every call, so a test looks at the current state and holds no earlier copy.
class RepairClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback does nothing; holding the subscription keeps a listener on the list for the
    // whole test.
    m_watch = env.container->listen(repairProvider, [] {});
  }

  // Declared before m_watch because members are destroyed in reverse order: the subscription ends
  // while the container it belongs to still exists.
  testscope::BackendScope env{QStringLiteral("repairs-store")};
  Subscription m_watch;
  RepairNotifier& notifier() { return env.container->read(repairProvider); }
  RepairRepository& repo() { return env.container->read(repairRepositoryProvider); }
};

// A payment or refund on a job tells the repairs' readers; one in cash moves the
// drawer too and tells the cash's readers.
TEST_F(RepairClientTest, ACashPaymentOrRefundTellsTheCashReaders) {
  const QJsonObject reply{{"data", repairJobs(1, "r").first()}};
  env.backend.onJson("POST", "/api/v1/repairs/r0/pay", 200, reply);
  env.backend.onJson("POST", "/api/v1/repairs/r0/refund", 200, reply);
  // Topics are kept in the order they arrive, so the checks pin repairs before cash and also that
  // nothing is told twice. The vector is declared before the subscription whose callback writes
  // into it, and so outlives it.
  std::vector<DataTopic> heard;
  const Subscription notices = env.container->listen(
      dataChangedNoticeProvider, [&] { heard.push_back(env.container->read(dataChangedNoticeProvider).topic()); });
  RepairPayment pay;
  pay.amount = 1500;
  pay.paymentDate = QDateTime(QDate(2025, 3, 14), QTime(10, 0), QTimeZone(19800));
  // A card payment changes the job but not the drawer, so only the repairs topic may be heard.
  pay.paymentMethod = QStringLiteral("CARD");
  (void)awaitTask(notifier().recordPayment(QStringLiteral("r0"), pay));
  EXPECT_EQ(heard, (std::vector<DataTopic>{DataTopic::repairs}));
  heard.clear();
  // Lower case here and upper case in the refund below: both must count as cash.
  pay.paymentMethod = QStringLiteral("cash");
  (void)awaitTask(notifier().recordPayment(QStringLiteral("r0"), pay));
  EXPECT_EQ(heard, (std::vector<DataTopic>{DataTopic::repairs, DataTopic::cash}));
  heard.clear();
  pay.paymentMethod = QStringLiteral("CASH");
  (void)awaitTask(notifier().refundPayment(QStringLiteral("r0"), pay));
  EXPECT_EQ(heard, (std::vector<DataTopic>{DataTopic::repairs, DataTopic::cash}));
}

TEST_F(RepairClientTest, TheListQueryAndTheReplyShapes) {
  env.backend.on("GET", "/api/v1/repairs", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"docs", repairJobs(2, "a")}});
  });
  awaitTask(notifier().fetchRepairs());
  // Filters that are not set add no key to the query; only the page, the limit and the sort order
  // are sent.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/repairs").back().query, "page=1&limit=20&sortBy=newest");

  RepairFilters all;
  all.searchQuery = QStringLiteral("Ann");
  all.statusFilter = QStringLiteral("sent_to_workshop,workshop_received");
  all.paymentStatusFilter = QStringLiteral("partial");
  all.dateFrom = QStringLiteral("2025-03-01");
  all.dateTo = QStringLiteral("2025-03-31");
  all.sortBy = QStringLiteral("oldest");
  all.customerId = QStringLiteral("c1");
  all.productId = QStringLiteral("p1");
  // Changing the filters loads from page 1 again. The two statuses travel as one parameter, with
  // their comma encoded as %2C, and not as a repeated key.
  awaitTask(notifier().updateFilters(all));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/repairs").back().query,
            "page=1&limit=20&sortBy=oldest&search=Ann&status=sent_to_workshop%2Cworkshop_received&paymentStatus="
            "partial&dateFrom=2025-03-01&dateTo=2025-03-31&customerId=c1&productId=p1");

  // A bare array is read as the list itself. A null "docs", an unknown key and a plain number all
  // count as an empty list.
  const std::pair<QJsonValue, int> shapes[] = {{repairJobs(2, "a"), 2},
                                               {QJsonObject{{"docs", QJsonValue()}}, 0},
                                               {QJsonObject{{"items", repairJobs(1, "c")}}, 0},
                                               {QJsonValue(5), 0}};
  for (const auto& [data, count] : shapes) {
    // Registering the route again replaces its handler. The data is captured by value, as the
    // handler stays registered after this pass of the loop.
    env.backend.on("GET", "/api/v1/repairs", [data](const RecordedRequest&) { return ScriptedResponse::data(data); });
    EXPECT_EQ(awaitTask(repo().getRepairs(PagedListQuery{})).size(), count);
  }
  env.backend.on("GET", "/api/v1/repairs", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"docs", 5}});
  });
  // A "docs" that is present but not a list throws, while the null one above gave an empty list.
  EXPECT_ANY_THROW(awaitTask(repo().getRepairs(PagedListQuery{})));
}

TEST_F(RepairClientTest, BodiesCarryTheirKeysInOrderAndInstantsInUtc) {
  const QJsonObject job{{"_id", "r1"}, {"repairNumber", "REP-1"}};
  for (const char* route : {"/api/v1/repairs/:id/pay", "/api/v1/repairs/:id/refund"}) {
    env.backend.on("POST", route, [job](const RecordedRequest&) { return ScriptedResponse::data(job); });
  }
  // Outsourcing and receiving a transfer answer with the job under "repair", while payment and
  // refund answer with the job itself; the client has to read both forms.
  env.backend.on("POST", "/api/v1/repairs/:id/items/:item/outsource", [job](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"repair", job}});
  });
  env.backend.on("POST", "/api/v1/repairs/transfers/:id/receive", [job](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"repair", job}});
  });
  env.backend.on("POST", "/api/v1/repairs", [job](const RecordedRequest&) { return ScriptedResponse::data(job); });

  RepairPayment pay;
  pay.amount = 1500;
  pay.paymentMethod = QStringLiteral("CASH");
  // The offset of 19800 seconds is 5 hours 30 minutes, so 10:00 local time must be sent as 04:30
  // UTC.
  pay.paymentDate = QDateTime(QDate(2025, 3, 14), QTime(10, 0), QTimeZone(19800));
  awaitTask(repo().recordPayment(QStringLiteral("r1"), pay));
  const RecordedRequest paid = env.backend.requestsTo("POST", "/api/v1/repairs/r1/pay").back();
  // The cash source and the bank account are still unset and must be left out of the body, not
  // sent as null.
  EXPECT_EQ(keysOf(paid), (QStringList{"amount", "paymentMethod", "paymentDate"}));
  EXPECT_EQ(paid.json().toObject().value("paymentDate").toString(), "2025-03-14T04:30:00.000Z");
  // Once set, the two optional keys take their place between the method and the date.
  pay.cashSource = QStringLiteral("TILL");
  pay.bankAccountId = QStringLiteral("bank1");
  awaitTask(repo().recordPayment(QStringLiteral("r1"), pay));
  EXPECT_EQ(keysOf(env.backend.requestsTo("POST", "/api/v1/repairs/r1/pay").back()),
            (QStringList{"amount", "paymentMethod", "cashSource", "bankAccountId", "paymentDate"}));
  // The same payment, with its cash source and bank account still set, goes out as a refund
  // without either of them.
  awaitTask(repo().refundPayment(QStringLiteral("r1"), pay));
  EXPECT_EQ(keysOf(env.backend.requestsTo("POST", "/api/v1/repairs/r1/refund").back()),
            (QStringList{"amount", "paymentMethod", "paymentDate"}));

  // The partner's return date goes out in UTC like every other instant.
  RepairOutsourcing out;
  out.vendorId = QStringLiteral("v1");
  out.vendorQuotedCost = 2000;
  out.customerQuotedFee = 3000;
  // With the same offset, 09:00 becomes 03:30 UTC on the same day.
  out.expectedReturnDate = QDateTime(QDate(2025, 3, 20), QTime(9, 0), QTimeZone(19800));
  awaitTask(repo().outsourceItem(QStringLiteral("r1"), QStringLiteral("d1"), out));
  const RecordedRequest sent = env.backend.requestsTo("POST", "/api/v1/repairs/r1/items/d1/outsource").back();
  EXPECT_EQ(keysOf(sent), (QStringList{"vendorId", "expectedReturnDate", "vendorQuotedCost", "customerQuotedFee"}));
  EXPECT_EQ(sent.json().toObject().value("expectedReturnDate").toString(), "2025-03-20T03:30:00.000Z");

  // With nothing to say about the receipt, the body is an empty object and not an empty text.
  awaitTask(repo().receiveTransfer(QStringLiteral("t1"), std::nullopt));
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/repairs/transfers/t1/receive").back().body, "{}");

  // Without a warranty sale or a billing currency none of their six keys.
  RepairModel intake;
  intake.customerId = QStringLiteral("c1");
  RepairItemModel device;
  device.itemName = QStringLiteral("Phone");
  intake.items = {device};
  awaitTask(repo().createRepair(intake));
  const QStringList plain = keysOf(env.backend.requestsTo("POST", "/api/v1/repairs").back());
  // Most keys go out although the intake never set them, expectedReturnDate among them. The
  // internal notes are left out as well until they are given.
  EXPECT_EQ(plain, (QStringList{"customerId", "expectedReturnDate", "items", "usedItems", "taxRate", "discount",
                                "paidAmount", "inspectionCharge", "isInspectionChargePaid", "advancePayment",
                                "inspectionChargeRefunded", "paymentStatus", "paymentMethod", "notes"}));
  intake.warrantyEntitlementId = QStringLiteral("w1");
  intake.originalSaleType = QStringLiteral("invoice");
  intake.originalSaleId = QStringLiteral("s1");
  intake.foreignCurrency = QStringLiteral("USD");
  intake.exchangeRate = 300;
  intake.foreignGrandTotal = 10;
  intake.internalNotes = QStringLiteral("fragile");
  awaitTask(repo().createRepair(intake));
  const QStringList full = keysOf(env.backend.requestsTo("POST", "/api/v1/repairs").back());
  // The customer id is at index 0, so the slice from index 1 shows the three warranty keys
  // directly after it.
  EXPECT_EQ(full.mid(1, 3), (QStringList{"warrantyEntitlementId", "originalSaleType", "originalSaleId"}));
  // Counted from the end, so the check holds whatever the number of keys before these four.
  EXPECT_EQ(full.mid(full.size() - 4),
            (QStringList{"internalNotes", "foreignCurrency", "exchangeRate", "foreignGrandTotal"}));
}

TEST_F(RepairClientTest, IdsAreOneEncodedSegmentAndTheShareLinkIsRead) {
  // The back end routes the decoded path: the id's slash is no new segment on the wire.
  env.backend.on("GET", "/api/v1/repairs/a/b", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"_id", "a/b"}});
  });
  env.backend.on("POST", "/api/v1/repairs/:id/share", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"shareUrl", "https://share.kavori.app/r/r1"}});
  });
  // A deactivation's reply is not read: an empty body is fine.
  env.backend.on("DELETE", "/api/v1/repairs/:id", [](const RecordedRequest&) { return ScriptedResponse{}; });
  EXPECT_EQ(awaitTask(repo().getRepairDetail(QStringLiteral("a/b"))).id, "a/b");
  // The raw path keeps the encoded slash as %2F. The decoded path used to find the request could
  // not tell one id from two segments.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/repairs/a/b").back().rawPath, "/api/v1/repairs/a%2Fb");

  EXPECT_EQ(awaitTask(repo().shareRepair(QStringLiteral("r1"))), "https://share.kavori.app/r/r1");
  // The caller names no period, so the body carries the default of 30 days.
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/repairs/r1/share").back().body, R"({"expiresInDays":30})");
  env.backend.on("POST", "/api/v1/repairs/:id/share", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"link", "x"}});
  });
  // A reply without "shareUrl" throws, so a caller is never handed an empty link.
  EXPECT_ANY_THROW(awaitTask(repo().shareRepair(QStringLiteral("r1"))));
  awaitTask(repo().deactivateRepair(QStringLiteral("r1")));
  EXPECT_EQ(env.backend.requestsTo("DELETE", "/api/v1/repairs/r1").size(), 1u);
}

TEST_F(RepairClientTest, PagesOfTwentyAndAFailedNextPageKeepsTheJobs) {
  // Shared with the handler by pointer so that the test can switch the failure off later without
  // registering the route again; atomic because the handler may read it while the test runs.
  auto failing = std::make_shared<std::atomic<bool>>(true);
  env.backend.on("GET", "/api/v1/repairs", [failing](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    if (page == 2 && *failing) return ScriptedResponse::message(500, QStringLiteral("Server busy"));
    // Page 1 is full with 20 jobs and any later page is empty. With a limit of 20, the full page
    // leaves hasMore true and the empty one ends the paging.
    return ScriptedResponse::data(QJsonObject{{"docs", repairJobs(page == 1 ? 20 : 0, QString("p%1-").arg(page))}});
  });
  awaitTask(notifier().fetchRepairs());
  EXPECT_TRUE(notifier().state().hasMore);
  awaitTask(notifier().fetchNextRepairs());
  EXPECT_EQ(notifier().state().repairs.size(), 20);
  // The page stays at 1 after the failure, so the next try asks for page 2 again and skips
  // nothing.
  EXPECT_EQ(notifier().state().page, 1);
  // The jobs on hand are still good, so the status stays loaded and the failure shows only in the
  // message.
  EXPECT_EQ(notifier().state().status, RepairStatus::loaded);
  EXPECT_EQ(notifier().state().errorMessage, QStringLiteral("Server busy"));
  *failing = false;
  awaitTask(notifier().fetchNextRepairs());
  EXPECT_EQ(notifier().state().page, 2);
  EXPECT_FALSE(notifier().state().hasMore);
  EXPECT_EQ(notifier().state().repairs.size(), 20);
  awaitTask(notifier().fetchNextRepairs());
  // Three requests in all: page 1, the failed page 2 and its repeat. The last call sends nothing
  // because hasMore is already false.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/repairs").size(), 3u);

  // A failed first page keeps the jobs it had.
  env.backend.on("GET", "/api/v1/repairs",
                 [](const RecordedRequest&) { return ScriptedResponse::message(403, QStringLiteral("Not allowed")); });
  awaitTask(notifier().fetchRepairs());
  // A failed first page sets the error status, unlike the failed next page above, which left it at
  // loaded.
  EXPECT_EQ(notifier().state().status, RepairStatus::error);
  EXPECT_EQ(notifier().state().repairs.size(), 20);
  EXPECT_EQ(notifier().state().errorMessage, QStringLiteral("Not allowed"));
}

// "abc" answered after "abcd": the later search's list stays.
TEST_F(RepairClientTest, OfOverlappingLoadsTheLatestApplies) {
  auto gate = ReplyGate::make();
  env.backend.on("GET", "/api/v1/repairs", [gate](const RecordedRequest& r) {
    // The two searches answer with different counts, 3 and 1, and with their own text as the
    // prefix, so the final list shows whose reply was applied.
    ScriptedResponse reply = ScriptedResponse::data(repairJobs(r.param("search") == "abc" ? 3 : 1, r.param("search")));
    // Only the older search is held back; the newer one must be able to finish while the gate is
    // closed.
    if (r.param("search") == "abc") reply.gate = gate;
    return reply;
  });
  RepairFilters older;
  older.searchQuery = QStringLiteral("abc");
  auto first = notifier().updateFilters(older);
  // Waits until the older request has reached the gate. Otherwise the newer search could start
  // first and the replies would not overlap as intended.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  RepairFilters newer;
  newer.searchQuery = QStringLiteral("abcd");
  awaitTask(notifier().updateFilters(newer));
  gate->open();
  // The older load has to finish before the checks, since its late reply is the one that could
  // overwrite the list.
  awaitTask(std::move(first));
  ASSERT_EQ(notifier().state().repairs.size(), 1);
  EXPECT_EQ(notifier().state().repairs.at(0).id, "abcd0");
  EXPECT_EQ(notifier().state().status, RepairStatus::loaded);
}

TEST_F(RepairClientTest, ChangesReplaceTheJobAndFailuresAreKeptThenThrown) {
  env.backend.on("GET", "/api/v1/repairs",
                 [](const RecordedRequest&) { return ScriptedResponse::data(repairJobs(3, "r")); });
  awaitTask(notifier().fetchRepairs());
  env.backend.on("POST", "/api/v1/repairs", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"_id", "new"}, {"repairNumber", "REP-9"}});
  });
  RepairModel intake;
  // The created job is both returned and put at the front, so the list is now new, r0, r1, r2.
  EXPECT_EQ(awaitTask(notifier().createRepair(intake)).id, "new");
  EXPECT_EQ(notifier().state().repairs.at(0).id, "new");
  EXPECT_EQ(notifier().state().status, RepairStatus::success);

  env.backend.on("POST", "/api/v1/repairs/transfers/:id/receive", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"repair", QJsonObject{{"_id", "r1"}, {"status", "workshop_received"}}}});
  });
  awaitTask(notifier().receiveTransfer(QStringLiteral("t7")));
  // The job to replace is found by the id in the reply, r1, and not by the transfer id t7. It sits
  // at index 2 since the new job moved it down by one.
  EXPECT_EQ(notifier().state().repairs.at(2).status, "workshop_received");
  EXPECT_EQ(notifier().state().status, RepairStatus::success);  // the actions leave it

  env.backend.on("PATCH", "/api/v1/repairs/:id/status", [](const RecordedRequest&) {
    return ScriptedResponse::message(403, QStringLiteral("ApiException: Not allowed"));
  });
  EXPECT_ANY_THROW(awaitTask(notifier().updateStatus(QStringLiteral("r0"), QStringLiteral("repaired"))));
  // The "ApiException: " prefix is removed before the text is kept for display.
  EXPECT_EQ(notifier().state().errorMessage, QStringLiteral("Not allowed"));
  // A failed status change is kept in the message and thrown, but leaves the list's status alone;
  // the failed updateRepair below does set it to error.
  EXPECT_EQ(notifier().state().status, RepairStatus::success);
  env.backend.on("PUT", "/api/v1/repairs/:id",
                 [](const RecordedRequest&) { return ScriptedResponse::message(400, QStringLiteral("Bad items")); });
  EXPECT_ANY_THROW(awaitTask(notifier().updateRepair(QStringLiteral("r0"), OrderedJson::object())));
  EXPECT_EQ(notifier().state().status, RepairStatus::error);

  env.backend.on("DELETE", "/api/v1/repairs/:id",
                 [](const RecordedRequest&) { return ScriptedResponse::data(QJsonObject{}); });
  awaitTask(notifier().deactivateRepair(QStringLiteral("r0")));
  // Four jobs less r0 leave new, r1 and r2, which moves r1 from index 2 to index 1.
  EXPECT_EQ(notifier().state().repairs.size(), 3);
  EXPECT_EQ(notifier().state().repairs.at(1).id, "r1");
}

// A create or update the back end took whose reply does not read (or reads as
// a job without id) is no failure: it is thrown as RepairReplyUnread, the state
// reads as success and the list is read again. The eligible warranty sales.
TEST_F(RepairClientTest, AnAcceptedChangeWithAnUnreadReplyAndTheEligibleSales) {
  env.backend.on("GET", "/api/v1/repairs",
                 [](const RecordedRequest&) { return ScriptedResponse::data(repairJobs(2, "r")); });
  awaitTask(notifier().fetchRepairs());
  // Three replies that give no usable job: one lacks its id, one fails to read because of its
  // items, and one carries null.
  const struct {
    const char* what;
    QJsonValue data;
  } replies[] = {{"a job without id", QJsonObject{{"repairNumber", "REP-9"}}},
                 {"a job of the wrong kind", QJsonObject{{"_id", "x"}, {"items", 5}}},
                 {"no data", QJsonValue()}};
  for (const auto& r : replies) {
    // Copied into a local so that both handlers can capture it by value and do not refer to the
    // loop's variable.
    const QJsonValue data = r.data;
    env.backend.on("POST", "/api/v1/repairs", [data](const RecordedRequest&) {
      return ScriptedResponse::json(201, QJsonObject{{"data", data}});
    });
    env.backend.on("PUT", "/api/v1/repairs/:id", [data](const RecordedRequest&) {
      return ScriptedResponse::json(200, QJsonObject{{"data", data}});
    });
    // Counted before the two changes, as each of them must cause one more load of the list, hence
    // the wait for two more below.
    const size_t loads = env.backend.requestsTo("GET", "/api/v1/repairs").size();
    EXPECT_THROW(awaitTask(notifier().createRepair(RepairModel{})), RepairReplyUnread) << r.what;
    EXPECT_NE(notifier().state().status, RepairStatus::error) << r.what;  // success, then the reload
    EXPECT_THROW(awaitTask(notifier().updateRepair(QStringLiteral("r0"), OrderedJson::object())), RepairReplyUnread)
        << r.what;
    // The exception can arrive before the reload has been sent, so the count is waited for and not
    // read once.
    EXPECT_TRUE(testui::waitUntil([&] { return env.backend.requestsTo("GET", "/api/v1/repairs").size() >= loads + 2; }))
        << r.what;
  }

  env.backend.on("GET", "/api/v1/warranties/eligible-sales", [](const RecordedRequest& request) {
    // The id contains a space, so this matches only if the client encoded it properly in the
    // query. Any other customer gets a reply without "data", which must read as an empty list.
    if (request.param("customerId") != "c 1") return ScriptedResponse::json(200, QJsonObject{{"success", true}});
    return ScriptedResponse::data(QJsonArray{QJsonObject{{"_id", "w1"}, {"sourceType", "POS_SALE"}}});
  });
  // value(0) gives a default object when the list is empty, so a failure shows as a wrong id and
  // not as a read past the end.
  EXPECT_EQ(awaitTask(repo().getEligibleWarrantySales(QStringLiteral("c 1"))).value(0).value("_id"), "w1");
  EXPECT_TRUE(awaitTask(repo().getEligibleWarrantySales(QStringLiteral("other"))).isEmpty());
}

// The signed-out user's jobs and filters do not stay for the next one.
TEST_F(RepairClientTest, SignOutEmptiesTheList) {
  env.backend.on("GET", "/api/v1/repairs",
                 [](const RecordedRequest&) { return ScriptedResponse::data(repairJobs(3, "r")); });
  // A filter is set first, so that the check on active filters after the sign-out has something to
  // clear.
  RepairFilters mine;
  mine.customerId = QStringLiteral("c1");
  awaitTask(notifier().updateFilters(mine));
  ASSERT_EQ(notifier().state().repairs.size(), 3);
  // Nothing is awaited after the notice, so the list has to be emptied within this call. The
  // status goes back to initial, as if nothing had been loaded yet.
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(notifier().state().repairs.isEmpty());
  EXPECT_EQ(notifier().state().status, RepairStatus::initial);
  EXPECT_FALSE(notifier().state().hasActiveFilters());
}

}  // namespace
