// The repair presets holder over the test back end and a real secure store: the
// cache bridging the start, the business profile winning over it, every new
// profile followed, saves (refused, stored, and stored with a reply that does
// not read) and the reset at sign-out.

#include "features/business/presentation/providers/business_provider.h"
#include "features/repairs/presentation/providers/repair_config_provider.h"

#include "core/providers/sign_out_notice.h"
#include "core/storage/secure_storage_service.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

QJsonObject presetsJson(const QStringList& brands) {
  return QJsonObject{{"brands", QJsonArray::fromStringList(brands)},
                     {"issues", QJsonArray{"Boot Loop"}},
                     {"conditions", QJsonArray{}},
                     {"accessories", QJsonArray{"Charger"}}};
}

BusinessModel businessWith(const QStringList& brands) {
  return BusinessModel::fromJson(
      QJsonObject{{"_id", "b1"}, {"businessName", "Demo Shop"}, {"repairConfig", presetsJson(brands)}});
}

class RepairConfigTest : public ::testing::Test {
 protected:
  RepairConfigNotifier& holder() { return env.container->read(repairConfigProvider); }
  const RepairConfigState& state() { return holder().state(); }
  std::optional<QString> cached() { return awaitTask(env.storage->getRepairConfig()); }
  void cache(const QString& text) { awaitTask(env.storage->saveRepairConfig(text)); }
  void holdBusiness(const BusinessModel& b) { env.container->read(businessProvider).updateBusinessState(b); }

  testscope::BackendScope env{QStringLiteral("repair-config-store")};
};

TEST_F(RepairConfigTest, TheCacheBridgesTheStartAndTheProfileWinsOverIt) {
  cache(QStringLiteral(R"({"brands":["Nokia"],"issues":[],"conditions":[],"accessories":[]})"));
  // No profile yet: the cached presets are held.
  awaitTask(holder().load());
  EXPECT_EQ(state().config.brands, QStringList{"Nokia"});
  EXPECT_FALSE(state().isLoading);
  EXPECT_FALSE(state().error);

  // A profile arrives: its presets replace the cache's and are cached.
  holdBusiness(businessWith({"Apple", "Samsung", "Dell"}));
  EXPECT_EQ(state().config.brands, (QStringList{"Apple", "Samsung", "Dell"}));
  ASSERT_TRUE(testui::waitUntil([&] { return cached().value_or(QString()).contains("Samsung"); }));
  // The profile wins at a load too, empty presets included.
  cache(QStringLiteral(R"({"brands":["Nokia"]})"));
  holdBusiness(BusinessModel::fromJson(QJsonObject{{"_id", "b1"}}));
  awaitTask(holder().load());
  EXPECT_TRUE(state().config.brands.isEmpty());
  ASSERT_TRUE(testui::waitUntil([&] { return !cached().value_or(QString()).contains("Nokia"); }));
  EXPECT_EQ(*cached(), R"({"brands":[],"issues":[],"conditions":[],"accessories":[]})");
}

TEST_F(RepairConfigTest, ACacheThatDoesNotReadIsPassedOverSilently) {
  for (const char* text : {"not json", R"({"brands":"Acme"})", R"([1,2])"}) {
    SCOPED_TRACE(text);
    cache(QString::fromLatin1(text));
    awaitTask(holder().load());
    EXPECT_TRUE(state().config.brands.isEmpty());
    EXPECT_FALSE(state().error);
    EXPECT_FALSE(state().isLoading);
  }
}

TEST_F(RepairConfigTest, SavesSendTheFourListsAndHoldWhatTheBackEndKept) {
  RepairConfigModel presets;
  presets.brands = {QStringLiteral("Apple"), QStringLiteral("Huawei")};
  // Without a profile nothing is sent.
  EXPECT_FALSE(awaitTask(holder().save(presets)));
  EXPECT_EQ(state().error, QStringLiteral("No active business profile loaded."));
  EXPECT_TRUE(env.backend.requests().empty());

  holdBusiness(businessWith({"Apple"}));
  env.backend.on("PUT", "/api/v1/business/:id/repair-config", [](const RecordedRequest& r) {
    // The back end keeps the brands in its own order.
    QJsonObject kept = r.json().toObject();
    kept.insert("brands", QJsonArray{"Huawei", "Apple"});
    return ScriptedResponse::data(QJsonObject{{"_id", "b1"}, {"businessName", "Demo Shop"}, {"repairConfig", kept}});
  });
  EXPECT_TRUE(awaitTask(holder().save(presets)));
  const RecordedRequest put = env.backend.requestsTo("PUT", "/api/v1/business/b1/repair-config").back();
  EXPECT_EQ(QString::fromStdString(put.body),
            R"({"brands":["Apple","Huawei"],"issues":[],"conditions":[],"accessories":[]})");
  EXPECT_EQ(state().config.brands, (QStringList{"Huawei", "Apple"}));
  EXPECT_EQ(env.container->read(businessProvider).state().business->repairConfig.brands,
            (QStringList{"Huawei", "Apple"}));
  EXPECT_FALSE(state().isSaving);
  EXPECT_TRUE(cached()->contains("Huawei"));

  env.backend.on("PUT", "/api/v1/business/:id/repair-config",
                 [](const RecordedRequest&) { return ScriptedResponse::message(400, QStringLiteral("Too many")); });
  EXPECT_FALSE(awaitTask(holder().save(presets)));
  EXPECT_EQ(state().error, QStringLiteral("Too many"));
  EXPECT_EQ(state().config.brands, (QStringList{"Huawei", "Apple"}));
}

// A save the back end accepted but whose reply does not read is a save: the
// presets sent are held and cached, and the profile is read again.
TEST_F(RepairConfigTest, AnAcceptedSaveWithAnUnreadableReplyIsStillASave) {
  holdBusiness(businessWith({"Apple"}));
  env.backend.on("PUT", "/api/v1/business/:id/repair-config", [](const RecordedRequest&) {
    return ScriptedResponse::json(200, QJsonObject{{"success", true}});
  });
  env.backend.on("GET", "/api/v1/business/:id", [](const RecordedRequest&) {
    return ScriptedResponse::data(
        QJsonObject{{"_id", "b1"}, {"businessName", "Demo Shop"}, {"repairConfig", presetsJson({"Apple", "Huawei"})}});
  });
  RepairConfigModel presets = businessWith({"Apple", "Huawei"}).repairConfig;
  EXPECT_TRUE(awaitTask(holder().save(presets)));
  EXPECT_EQ(state().config, presets);
  EXPECT_FALSE(state().error);
  EXPECT_TRUE(cached()->contains("Huawei"));
  ASSERT_TRUE(testui::waitUntil(
      [&] { return env.container->read(businessProvider).state().business->repairConfig.brands.size() == 2; }));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/business/b1").size(), 1u);
}

TEST_F(RepairConfigTest, SignOutEmptiesThePresets) {
  holdBusiness(businessWith({"Apple"}));
  awaitTask(holder().load());
  ASSERT_FALSE(state().config.brands.isEmpty());
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_EQ(state().config, RepairConfigModel{});
  EXPECT_FALSE(state().isLoading || state().isSaving || state().error);
}

}  // namespace
