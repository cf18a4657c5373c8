/*
 * Checks the access rules in gates against small user and business models, each paired with the
 * answer expected for it. user(), flags() and business() build the inputs, a GateCase holds them
 * by value as optionals, and ptr() turns an empty optional into the null pointer that stands for
 * no user or no business. Three tests run such tables through isFeatureEnabled, isModuleEnabled
 * and isMultiBranchEnabled; the others call the hotel check and the two name lookups directly. The
 * tests share no state, so a row can be added or moved without affecting its neighbours.
 */
#include "session/providers/feature_gates.h"

#include "features/auth/data/models/user_model.h"
#include "features/business/data/models/business_model.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// With permissions left null, u.permissions keeps its default, which is how the rows without a map
// of their own are made. Passing "{}" instead would assign an empty map.
std::optional<UserModel> user(const char* role, const char* permissions = nullptr) {
  UserModel u;
  u.role = QString::fromUtf8(role);
  // Text that does not parse gives a null document, and object() on that is an empty map. A typo
  // in a row's JSON therefore shows up as missing grants, not as a parse error.
  if (permissions) u.permissions = QJsonDocument::fromJson(QByteArray(permissions)).object();
  return u;
}

// Takes booleans only, so the row that needs the string "on" builds its QJsonObject directly. A
// repeated key keeps its last value, because insert replaces.
QJsonObject flags(std::initializer_list<std::pair<const char*, bool>> entries) {
  QJsonObject m;
  for (const auto& [k, v] : entries) m.insert(QString::fromUtf8(k), v);
  return m;
}

// Both maps stay optional, so a row can tell an absent map from an empty one: flags({}) passes a
// map with no switches, std::nullopt passes no map at all.
BusinessModel business(std::optional<QJsonObject> modules = std::nullopt,
                       std::optional<QJsonObject> featureConfig = std::nullopt) {
  BusinessModel b;
  b.modules = std::move(modules);
  b.featureConfig = std::move(featureConfig);
  return b;
}

// One table row, filled by position, so the field order here must match the braces in the tables.
// The name has no effect on the result; it is printed when the row fails.
struct GateCase {
  const char* name;
  std::optional<UserModel> user;
  std::optional<BusinessModel> business;
  const char* key;
  bool expected;
};

// The pointer refers to the value inside the optional and is good only while that optional lives.
// The loops below pass members of the cases vector, which outlives each call.
const UserModel* ptr(const std::optional<UserModel>& u) { return u ? &*u : nullptr; }
const BusinessModel* ptr(const std::optional<BusinessModel>& b) { return b ? &*b : nullptr; }

// Neighbouring rows differ in one switch. An owner with nothing set gets pos_sell, and module_pos
// false in the business takes it away, while an admin keeps it with the same switch. For an
// employee the kind of key in the own map matters: with quotations_view granted, invoices stays
// refused although featureConfig says true, but a map holding the old key invoices lets
// featureConfig grant expenses.
TEST(AuthGateTest, FeatureTable) {
  const std::vector<GateCase> cases = {
      {"no user", std::nullopt, business(), "invoices", false},
      {"admin without business", user("admin"), std::nullopt, "anything_at_all", true},
      {"admin with modules off", user("admin"), business(flags({{"module_pos", false}})), "pos_sell", true},
      {"employee view alias granted", user("employee", R"({"invoices_view":true})"), business(), "invoices", true},
      {"employee module refused in own map", user("employee", R"({"invoices_view":true,"module_invoices":false})"),
       business(), "invoices", false},
      {"employee module off for the business", user("employee", R"({"invoices_view":true})"),
       business(flags({{"module_invoices", false}})), "invoices", false},
      {"employee with other view key gets nothing ungranted", user("employee", R"({"quotations_view":true})"),
       business(std::nullopt, flags({{"invoices", true}})), "invoices", false},
      {"employee on old keys falls through to featureConfig (on)", user("employee", R"({"invoices":true})"),
       business(std::nullopt, flags({{"expenses", true}})), "expenses", true},
      {"employee on old keys falls through to featureConfig (absent)", user("employee", R"({"invoices":true})"),
       business(), "expenses", false},
      {"employee without map or business", user("employee"), std::nullopt, "invoices", false},
      {"non-boolean grant is not a grant", user("employee", R"({"invoices_view":"yes"})"), business(), "invoices",
       false},
      {"manager without grants", user("manager"), business(), "invoices", false},
      {"manager without anything", user("manager"), std::nullopt, "repairs", false},
      {"manager granted by featureConfig", user("manager"), business(std::nullopt, flags({{"repairs", true}})),
       "repairs", true},
      {"owner with module_pos off", user("business_owner"), business(flags({{"module_pos", false}})), "pos_sell",
       false},
      {"owner without switches", user("business_owner"), business(), "pos_sell", true},
      {"non-boolean featureConfig value is no grant", user("manager"),
       business(std::nullopt, QJsonObject{{"repairs", "on"}}), "repairs", false},
      {"owner without a business", user("business_owner"), std::nullopt, "pos_sell", true},
      {"reports_ key refused by reports false", user("business_owner", R"({"reports":false,"reports_sales":true})"),
       business(), "reports_sales", false},
      {"reports_ key granted without reports", user("business_owner", R"({"reports_sales":true})"), business(),
       "reports_sales", true},
      {"reports_ key refused by featureConfig", user("business_owner"),
       business(std::nullopt, flags({{"reports", false}})), "reports_sales", false},
      {"key outside the tables: map decides", user("business_owner", R"({"delete":false})"), business(), "delete",
       false},
      {"key outside the tables: featureConfig decides", user("business_owner"),
       business(std::nullopt, flags({{"delete", false}})), "delete", false},
      {"key outside the tables: owner default", user("business_owner"), business(), "delete", true},
      {"other role text matches no role", user("cashier"), business(), "delete", false},
  };
  // EXPECT_EQ lets the loop go on after a failure, so one run reports each wrong row by its name.
  for (const GateCase& c : cases) {
    EXPECT_EQ(gates::isFeatureEnabled(ptr(c.user), ptr(c.business), QString::fromUtf8(c.key)), c.expected) << c.name;
  }
}

// Pins the order of the sources: the user's own map wins over the business modules (true against
// false gives true), and the modules win over the role. With neither set, the role decides: true
// for an owner, false for a manager.
TEST(AuthGateTest, ModuleTable) {
  const std::vector<GateCase> cases = {
      {"no user", std::nullopt, business(), "module_pos", false},
      {"admin", user("admin"), std::nullopt, "module_pos", true},
      {"employee without map or business", user("employee"), std::nullopt, "module_pos", false},
      {"own map decides", user("employee", R"({"module_pos":true})"), business(flags({{"module_pos", false}})),
       "module_pos", true},
      {"business modules decide", user("manager"), business(flags({{"module_pos", true}})), "module_pos", true},
      {"owner default", user("business_owner"), business(), "module_cash_drawer", true},
      {"owner switched off", user("business_owner"), business(flags({{"module_cash_drawer", false}})),
       "module_cash_drawer", false},
      {"manager default", user("manager"), business(), "module_cash_drawer", false},
  };
  for (const GateCase& c : cases) {
    EXPECT_EQ(gates::isModuleEnabled(ptr(c.user), ptr(c.business), QString::fromUtf8(c.key)), c.expected) << c.name;
  }
}

// Unlike the tables above, an owner with no switches is refused here. A false module_multi_branch
// wins over a true multiBranch, both inside the user's own map and between the business modules
// and featureConfig.
TEST(AuthGateTest, MultiBranchTable) {
  const std::vector<GateCase> cases = {
      {"no user", std::nullopt, business(), "", false},
      {"admin", user("admin"), std::nullopt, "", true},
      {"module false wins over multiBranch true",
       user("business_owner", R"({"multiBranch":true,"module_multi_branch":false})"), business(), "", false},
      {"multiBranch true in own map", user("employee", R"({"multiBranch":true})"), business(), "", true},
      {"business module on", user("business_owner"), business(flags({{"module_multi_branch", true}})), "", true},
      {"business module off beats featureConfig", user("business_owner"),
       business(flags({{"module_multi_branch", false}}), flags({{"multiBranch", true}})), "", false},
      {"featureConfig on", user("business_owner"), business(flags({}), flags({{"multiBranch", true}})), "", true},
      {"no switches: no role default", user("business_owner"), business(), "", false},
      {"no business", user("business_owner"), std::nullopt, "", false},
  };
  for (const GateCase& c : cases) {
    // The key column is not passed on, since this gate answers a single fixed question.
    EXPECT_EQ(gates::isMultiBranchEnabled(ptr(c.user), ptr(c.business)), c.expected) << c.name;
  }
}

TEST(AuthGateTest, HotelPhases) {
  BusinessModel hotel;
  hotel.hotelConfig.enabled = true;
  hotel.hotelConfig.allowedPhases.roomManagement = true;
  EXPECT_TRUE(gates::isHotelFeatureEnabled(&hotel, "roomManagement"));
  EXPECT_FALSE(gates::isHotelFeatureEnabled(&hotel, "frontDesk"));
  EXPECT_FALSE(gates::isHotelFeatureEnabled(&hotel, "analytics"));
  EXPECT_TRUE(gates::isHotelFeatureEnabled(&hotel, "hotel"));
  // allowedPhases.roomManagement is still true at this point, so the refusal two lines down comes
  // from the enabled switch alone.
  hotel.hotelConfig.enabled = false;
  EXPECT_FALSE(gates::isHotelFeatureEnabled(&hotel, "hotel"));
  EXPECT_FALSE(gates::isHotelFeatureEnabled(&hotel, "roomManagement"));
  EXPECT_FALSE(gates::isHotelFeatureEnabled(nullptr, "hotel"));
}

// viewAlias hands back a key it has no other name for, as pos_sell shows, so its result can be
// used without a check. moduleOfPermission returns an empty optional for a key that belongs to no
// module, as delete does.
TEST(AuthGateTest, AliasAndModuleTables) {
  EXPECT_EQ(gates::viewAlias("stockTransfers"), "stock_transfers_view");
  EXPECT_EQ(gates::viewAlias("product_discounts"), "products_discount_manage");
  EXPECT_EQ(gates::viewAlias("pos_sell"), "pos_sell");
  EXPECT_EQ(gates::moduleOfPermission("editReceivedGrn"), QString("module_vendors"));
  EXPECT_EQ(gates::moduleOfPermission("hotel_export_reports"), QString("module_hotel"));
  EXPECT_EQ(gates::moduleOfPermission("receiveTransfer"), QString("module_multi_branch"));
  EXPECT_FALSE(gates::moduleOfPermission("delete").has_value());
}

}  // namespace
