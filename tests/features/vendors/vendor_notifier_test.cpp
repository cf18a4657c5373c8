// The supplier record, its repository and the shared supplier list against the
// test back end: how records and pages are read, the bodies sent, and how the
// list follows its loads and changes.

#include "features/vendors/domain/vendor_repository.h"
#include "features/vendors/presentation/providers/vendor_provider.h"

#include "core/utils/json_reader.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// Keys left out here fall back to the model's defaults. The balance decides how a change counts
// the supplier: 0 is settled, 100 outstanding.
QJsonObject vendor(const QString& id, const QString& name, double balance = 0) {
  return QJsonObject{{"_id", id}, {"name", name}, {"currentBalance", balance}};
}

// Id and name are the same prefix and index, such as "p1-0", so a row tells which reply it came
// from.
QJsonArray vendors(int count, const QString& prefix) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) out.append(vendor(prefix + QString::number(i), prefix + QString::number(i)));
  return out;
}

QByteArray compact(const OrderedJson& json) { return json.toJson(); }

// Missing keys give the default supplier, who is active, and "id" serves where "_id" is absent.
// Fractions are cut towards zero: 30.7 gives 30 and -30.7 gives -30, where rounding down would
// give -31.
TEST(VendorModel, ReadsLenientlyAboutMissingKeysAndStrictlyAboutKinds) {
  const VendorModel byId = VendorModel::fromJson(QJsonObject{{"id", "v9"}});
  EXPECT_EQ(byId.id, "v9");
  const VendorModel empty = VendorModel::fromJson(QJsonObject{});
  EXPECT_EQ(empty, VendorModel{});
  EXPECT_TRUE(empty.isActive);
  EXPECT_EQ(VendorModel::fromJson(QJsonObject{{"creditPeriodDays", 30.7}}).creditPeriodDays, 30);
  EXPECT_EQ(VendorModel::fromJson(QJsonObject{{"creditPeriodDays", -30.7}}).creditPeriodDays, -30);
  EXPECT_EQ(VendorModel::fromJson(QJsonObject{{"creditLimit", 5}}).creditLimit, 5.0);

  // Each object has one value of the wrong kind: a number as name, text as amount or flag, and a
  // number no integer can hold. Reading must throw instead of falling back to a default.
  const QList<QJsonObject> wrong{QJsonObject{{"name", 5}}, QJsonObject{{"currentBalance", "10"}},
                                 QJsonObject{{"isActive", "true"}}, QJsonObject{{"creditPeriodDays", 1e300}}};
  for (const QJsonObject& json : wrong) {
    SCOPED_TRACE(QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString());
    EXPECT_THROW((void)VendorModel::fromJson(json), JsonReadError);
  }
}

TEST(VendorModel, WritesTheTwelveKeysInOrder) {
  VendorModel v;
  v.id = "v1";
  v.name = "Demo Supplies";
  v.creditPeriodDays = 30;
  v.currentBalance = 12500;
  // The text is compared as a whole, so the order of the keys counts too, which a QJsonObject
  // would not keep. Amounts without a fraction are written without decimals. Reading the text back
  // must give an equal supplier.
  EXPECT_EQ(compact(v.toJson()),
            R"({"_id":"v1","name":"Demo Supplies","contactPerson":"","email":"","phone":"","address":"",)"
            R"("isActive":true,"creditPeriodDays":30,"creditLimit":0,"currentBalance":12500,)"
            R"("totalPurchases":0,"totalPaid":0})");
  EXPECT_EQ(VendorModel::fromJson(QJsonDocument::fromJson(v.toJson().toJson()).object()), v);
}

TEST(VendorPaginationResult, ReadsBothShapesAndTheirTotals) {
  // A bare array carries no totals, so the total stays 0 even with 20 suppliers read.
  const VendorPaginationResult bare = VendorPaginationResult::fromData(vendors(20, "v"));
  EXPECT_EQ(bare.vendors.size(), 20);
  EXPECT_EQ(bare.total, 0);
  EXPECT_EQ(bare.totalPayable, 0);

  // An object without any total counts its own rows, here 3; a totalDocs of 41 takes the place of
  // that count.
  const VendorPaginationResult noTotals = VendorPaginationResult::fromData(QJsonObject{{"docs", vendors(3, "v")}});
  EXPECT_EQ(noTotals.total, 3);
  EXPECT_EQ(VendorPaginationResult::fromData(QJsonObject{{"docs", vendors(3, "v")}, {"totalDocs", 41}}).total, 41);
  // With several totals present, totalVendorsCount wins over total, and 45.9 is cut to 45.
  const VendorPaginationResult full = VendorPaginationResult::fromData(QJsonObject{{"docs", vendors(1, "v")},
                                                                                   {"totalVendorsCount", 45.9},
                                                                                   {"total", 2},
                                                                                   {"totalPayable", 12250.5},
                                                                                   {"outstandingVendorsCount", 7},
                                                                                   {"settledVendorsCount", 38}});
  EXPECT_EQ(full.total, 45);
  EXPECT_EQ(full.totalPayable, 12250.5);
  EXPECT_EQ(full.outstandingVendorsCount, 7);
  EXPECT_EQ(full.settledVendorsCount, 38);
  // A null list or data of another kind reads as an empty page and does not throw, unlike a
  // wrongly typed supplier inside a list.
  EXPECT_TRUE(VendorPaginationResult::fromData(QJsonObject{{"docs", QJsonValue::Null}}).vendors.isEmpty());
  EXPECT_TRUE(VendorPaginationResult::fromData(QJsonValue("text")).vendors.isEmpty());
}

class VendorNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The empty listener keeps the shared notifier alive between calls; without a listener it can
    // be discarded, as the last test shows. The subscription is declared after the scope and is
    // therefore destroyed before it.
    m_watch = env.container->listen(vendorProvider, [] {});
  }

  testscope::BackendScope env{QStringLiteral("vendors-store")};
  Subscription m_watch;
  VendorNotifier& notifier() { return env.container->read(vendorProvider); }
  VendorRepository& repo() { return env.container->read(vendorRepositoryProvider); }
};

TEST_F(VendorNotifierTest, PagesOf20AreAppendedUntilAnEmptyPageAndABadSupplierFailsThePage) {
  env.backend.on("GET", "/api/v1/vendors", [](const RecordedRequest& r) {
    // The first page is a bare array without totals and the second an empty object with one, so
    // the two replies show where each part of the state comes from.
    if (r.param("page") == "1") return ScriptedResponse::data(vendors(20, "p1-"));
    return ScriptedResponse::data(QJsonObject{{"docs", QJsonArray{}}, {"totalVendorsCount", 20}});
  });
  awaitTask(notifier().fetchVendors());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/vendors").back().query, "page=1&limit=20");
  // A full page of 20 means there may be more, although no total is known yet.
  EXPECT_TRUE(notifier().state().hasMore);
  EXPECT_EQ(notifier().state().totalVendorsCount, 0);
  awaitTask(notifier().fetchNextVendors());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/vendors").back().query, "page=2&limit=20");
  EXPECT_EQ(notifier().state().vendors.size(), 20);
  // The page number moves on even though the page was empty; the empty page is what ends the list
  // and brings the total.
  EXPECT_EQ(notifier().state().page, 2);
  EXPECT_FALSE(notifier().state().hasMore);
  EXPECT_EQ(notifier().state().totalVendorsCount, 20);
  // With nothing more to load the call sends no request, so the count stays at 2.
  awaitTask(notifier().fetchNextVendors());
  EXPECT_EQ(env.backend.count("GET", "/api/v1/vendors"), 2);

  // A wrongly typed supplier fails the whole page: the list held stays.
  env.backend.onJson("GET", "/api/v1/vendors", 200,
                     QJsonObject{{"data", QJsonArray{vendor("a", "A"), QJsonObject{{"_id", "b"}, {"name", 5}}}}});
  awaitTask(notifier().fetchVendors(QStringLiteral("abc")));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/vendors").back().query, "page=1&limit=20&search=abc");
  EXPECT_EQ(notifier().state().status, VendorStatus::error);
  EXPECT_EQ(notifier().state().vendors.size(), 20);

  // The next first page starts without the old error text.
  auto gate = ReplyGate::make();
  env.backend.on("GET", "/api/v1/vendors", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(vendors(2, "q"));
    r.gate = gate;
    return r;
  });
  // The task is kept and not awaited, because the loading state is to be seen while the reply is
  // held. The call changes the state before it returns, so no wait is needed.
  auto again = notifier().fetchVendors();
  EXPECT_EQ(notifier().state().status, VendorStatus::loading);
  EXPECT_FALSE(notifier().state().errorMessage.has_value());
  gate->open();
  awaitTask(std::move(again));
  EXPECT_EQ(notifier().state().status, VendorStatus::loaded);
}

// Both halves hold an older reply back until a newer search has been applied, then let it arrive
// last. The state must still be that of the newer search.
TEST_F(VendorNotifierTest, AnOlderSearchAnsweredLastIsDropped) {
  auto gate = ReplyGate::make();
  env.backend.on("GET", "/api/v1/vendors", [gate](const RecordedRequest& r) {
    const QString search = r.param("search");
    if (search == "abc") {
      ScriptedResponse late = ScriptedResponse::data(QJsonArray{vendor("1", "abc one"), vendor("2", "abcd two")});
      late.gate = gate;
      return late;
    }
    if (search == "abcd") return ScriptedResponse::data(QJsonArray{vendor("2", "abcd two")});
    if (r.param("page") == "2") {
      ScriptedResponse late = ScriptedResponse::data(vendors(20, "late"));
      late.gate = gate;
      return late;
    }
    return ScriptedResponse::data(vendors(20, "all"));
  });
  {
    auto older = notifier().fetchVendors(QStringLiteral("abc"));
    // The older request has to be at the back end before the newer one is sent; otherwise the
    // order under test would be left to chance.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
    auto newer = notifier().fetchVendors(QStringLiteral("abcd"));
    awaitTask(std::move(newer));
    gate->open();
    awaitTask(std::move(older));
  }
  // The late reply holds two suppliers, so two rows here would mean that it had replaced the newer
  // list.
  ASSERT_EQ(notifier().state().vendors.size(), 1);
  EXPECT_EQ(notifier().state().vendors[0].name, "abcd two");
  EXPECT_EQ(notifier().state().search, "abcd");

  // A next page of the unfiltered list still under way never lands on a search's list.
  auto second = ReplyGate::make();
  // The first gate is already open and would hold nothing, so this half needs one of its own.
  env.backend.on("GET", "/api/v1/vendors", [second](const RecordedRequest& r) {
    if (r.param("page") == "2") {
      ScriptedResponse late = ScriptedResponse::data(vendors(20, "late"));
      late.gate = second;
      return late;
    }
    return ScriptedResponse::data(r.param("search").isEmpty() ? vendors(20, "all") : QJsonArray{vendor("2", "abcd")});
  });
  awaitTask(notifier().fetchVendors());
  {
    auto next = notifier().fetchNextVendors();
    ASSERT_TRUE(testui::waitUntil([&] { return second->held() == 1; }));
    auto search = notifier().fetchVendors(QStringLiteral("abcd"));
    awaitTask(std::move(search));
    second->open();
    awaitTask(std::move(next));
  }
  // Had the late page been appended, there would be 21 rows and the page would be 2.
  EXPECT_EQ(notifier().state().vendors.size(), 1);
  EXPECT_EQ(notifier().state().page, 1);
}

TEST_F(VendorNotifierTest, ChangesSendTheirBodiesAndAdjustTheHeldList) {
  // The starting counts fit the two records: Apex owes 100 and is the outstanding one, B owes
  // nothing and is settled.
  env.backend.onJson("GET", "/api/v1/vendors", 200,
                     QJsonObject{{"data", QJsonObject{{"docs", QJsonArray{vendor("a", "Apex", 100), vendor("b", "B")}},
                                                      {"totalVendorsCount", 2},
                                                      {"outstandingVendorsCount", 1},
                                                      {"settledVendorsCount", 1},
                                                      {"totalPayable", 100}}}});
  awaitTask(notifier().fetchVendors());
  env.backend.onJson("POST", "/api/v1/vendors", 201, QJsonObject{{"data", vendor("new1", "X")}});
  const std::optional<VendorModel> created = awaitTask(notifier().addVendor("X", "", "", "", ""));
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(created->id, "new1");
  // When a supplier is created, empty fields are left out of the body, unlike the edit below.
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/vendors").back().body, R"({"name":"X"})");
  const VendorState& added = notifier().state();
  EXPECT_EQ(added.status, VendorStatus::success);
  // The new supplier goes to the end of the list. The total rises from 2 to 3, and because its
  // balance is 0 the settled count rises from 1 to 2 while the outstanding one stays at 1.
  EXPECT_EQ(added.vendors.last().id, "new1");
  EXPECT_EQ(added.totalVendorsCount, 3);
  EXPECT_EQ(added.settledVendorsCount, 2);
  EXPECT_EQ(added.outstandingVendorsCount, 1);

  // Every key always, an empty one as "" (it clears the field).
  env.backend.onJson("PUT", "/api/v1/vendors/:id", 200, QJsonObject{{"data", vendor("a", "Apex Ltd", 100)}});
  // The held row is replaced in place by the supplier from the reply, which is where the balance
  // of 100 comes from, as the body sends none.
  EXPECT_TRUE(awaitTask(notifier().editVendor("a", "Apex Ltd", "Nimal", "", "", "Colombo")));
  const auto puts = env.backend.requestsTo("PUT", "/api/v1/vendors/a");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].body, R"({"name":"Apex Ltd","contactPerson":"Nimal","email":"","phone":"","address":"Colombo"})");
  EXPECT_EQ(notifier().state().vendors.first().name, "Apex Ltd");
  EXPECT_EQ(notifier().state().vendors.first().currentBalance, 100);

  // Removing counts down, an unknown id too, never below 0.
  env.backend.onJson("DELETE", "/api/v1/vendors/:id", 200, QJsonObject{{"success", true}});
  // The list held Apex, B and the new supplier, so two rows remain and the total goes from 3 to 2.
  awaitTask(notifier().removeVendor("a"));
  EXPECT_EQ(env.backend.count("DELETE", "/api/v1/vendors/a"), 1);
  EXPECT_EQ(notifier().state().vendors.size(), 2);
  EXPECT_EQ(notifier().state().totalVendorsCount, 2);
  // The three calls take the total from 2 to 1, to 0, and leave it at 0, while the rows stay
  // because none has that id.
  for (int i = 0; i < 3; ++i) awaitTask(notifier().removeVendor("unknown"));
  // An id is one path segment whatever it holds.
  awaitTask(notifier().removeVendor("a?x"));
  EXPECT_EQ(env.backend.count("DELETE", "/api/v1/vendors/a?x"), 1);
  EXPECT_EQ(notifier().state().vendors.size(), 2);
  EXPECT_EQ(notifier().state().totalVendorsCount, 0);

  // A refusal: the list stays, the text without the exception's name, and
  // resetStatus clears it.
  env.backend.on("POST", "/api/v1/vendors",
                 [](const RecordedRequest&) { return ScriptedResponse::message(409, "Name taken"); });
  EXPECT_FALSE(awaitTask(notifier().addVendor("X", "", "", "", "")).has_value());
  EXPECT_EQ(notifier().state().status, VendorStatus::error);
  EXPECT_EQ(notifier().state().errorMessage.value_or(QString()), "Name taken");
  EXPECT_EQ(notifier().state().vendors.size(), 2);
  env.backend.on("PUT", "/api/v1/vendors/:id",
                 [](const RecordedRequest&) { return ScriptedResponse::message(404, "Vendor not found"); });
  // A refused edit reports false, and an added supplier that was refused gives no value; neither
  // throws to the caller. The error stays in the state until the reset returns it to loaded.
  EXPECT_FALSE(awaitTask(notifier().editVendor("zz", "Z", "", "", "", "")));
  notifier().resetStatus();
  EXPECT_EQ(notifier().state().status, VendorStatus::loaded);
  EXPECT_FALSE(notifier().state().errorMessage.has_value());
}

TEST_F(VendorNotifierTest, GetVendorReadsTheDetailsSupplier) {
  env.backend.onJson("GET", "/api/v1/vendors/:id/detail", 200,
                     QJsonObject{{"data", QJsonObject{{"vendor", vendor("trash-vend-1", "Lanka Wholesale Traders")}}}});
  EXPECT_EQ(awaitTask(repo().getVendor("trash-vend-1")).name, "Lanka Wholesale Traders");
  // A reply without the supplier is an error and not an empty supplier, although the model itself
  // would read an empty object.
  env.backend.onJson("GET", "/api/v1/vendors/:id/detail", 200, QJsonObject{{"data", QJsonObject{}}});
  EXPECT_THROW((void)awaitTask(repo().getVendor("x")), std::runtime_error);
}

// The fixture is not used here because its listener would keep the notifier alive; this test needs
// to end the last subscription itself.
TEST(VendorNotifierLife, ADiscardedNotifierAppliesNothingYetReportsTheChange) {
  testscope::BackendScope env{QStringLiteral("vendors-discarded")};
  // One gate holds both replies, so a single opening lets the two changes finish after the
  // notifier is gone.
  auto gate = ReplyGate::make();
  env.backend.on("POST", "/api/v1/vendors", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(vendor("new1", "X"));
    r.gate = gate;
    return r;
  });
  env.backend.on("PUT", "/api/v1/vendors/:id", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(vendor("a", "X"));
    r.gate = gate;
    return r;
  });
  // The tasks are stored outside the block so that they outlive the subscription made inside it.
  std::optional<QCoro::Task<std::optional<VendorModel>>> add;
  std::optional<QCoro::Task<bool>> edit;
  {
    Subscription watch = env.container->listen(vendorProvider, [] {});
    add.emplace(env.container->read(vendorProvider).addVendor("X", "", "", "", ""));
    edit.emplace(env.container->read(vendorProvider).editVendor("a", "X", "", "", "", ""));
    // Both requests must be waiting before the block ends, because leaving it drops the
    // subscription while the changes are still under way.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 2; }));
  }
  gate->open();
  // The results still reach the caller: the created supplier with its id from the server, and true
  // for the edit.
  const std::optional<VendorModel> created = awaitTask(std::move(*add));
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(created->id, "new1");
  EXPECT_TRUE(awaitTask(std::move(*edit)));
}

}  // namespace
