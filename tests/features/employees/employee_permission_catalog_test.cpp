// The permission vocabulary: the catalogue and its layout, the upgrade of older
// records, which features a business offers, the matrix's change rule and the
// staff list's chip rule, each from a table of cases.

#include "features/employees/domain/employee_permission_catalog.h"

#include "core/utils/ordered_json.h"

#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using Catalog = EmployeePermissionCatalog;

// Entries are set one by one in the order written, so the order in a test case is the insertion
// order of the map.
PermissionMap mapOf(std::initializer_list<std::pair<const char*, bool>> entries) {
  PermissionMap out;
  for (const auto& [key, granted] : entries) out.set(QString::fromLatin1(key), granted);
  return out;
}

// Setting an existing key changes its value but not its place, whereas removing and setting it
// again moves it to the end. Here zeta stays first and alpha goes from second to last.
TEST(PermissionMapTest, KeepsInsertionOrderAndEachKeyOnceWhereAJsonObjectSorts) {
  PermissionMap map = mapOf({{"zeta", true}, {"alpha", false}, {"mid", true}});
  map.set(QStringLiteral("zeta"), false);  // in place
  map.remove(QStringLiteral("alpha"));
  map.set(QStringLiteral("alpha"), true);  // back, at the end
  EXPECT_EQ(map.keys(), QStringList({"zeta", "mid", "alpha"}));
  EXPECT_EQ(map.grantedKeys(), QStringList({"mid", "alpha"}));
  EXPECT_FALSE(map.value(QStringLiteral("absent")));
  // The map has to write its own JSON text to keep this order, since passing through a QJsonObject
  // would sort the keys.
  EXPECT_EQ(map.toJson().toJson(), R"({"zeta":false,"mid":true,"alpha":true})");
  // What a QJsonObject would have sent.
  const QJsonObject sorted{{"zeta", false}, {"mid", true}, {"alpha", true}};
  EXPECT_EQ(sorted.keys(), QStringList({"alpha", "mid", "zeta"}));
  // Read: only the boolean true grants.
  const PermissionMap read =
      PermissionMap::fromJson(QJsonDocument::fromJson(R"({"b":true,"a":"true","c":1,"d":null,"e":false})").object());
  // A refused value still leaves its key in the map, switched off: "true" as text, 1 and null are
  // all kept as false. The keys come out sorted because the input is already a QJsonObject.
  EXPECT_EQ(read.grantedKeys(), QStringList{"b"});
  EXPECT_EQ(read.keys(), QStringList({"a", "b", "c", "d", "e"}));
}

TEST(EmployeePermissionCatalogTest, EightySixKeysAllOffAndEachOnceInTheLayout) {
  // The size is asserted first, so the calls to first() and last() below cannot run on an empty
  // list.
  const PermissionMap first = Catalog::defaults();
  ASSERT_EQ(first.size(), 86);
  EXPECT_EQ(first.keys(), Catalog::keys());
  EXPECT_EQ(first.keys().first(), "dashboard");
  EXPECT_EQ(first.keys().last(), "hotel_export_reports");
  EXPECT_TRUE(first.grantedKeys().isEmpty());
  // Each call must hand out an independent map. If the defaults were shared, ticking a box for one
  // employee would change the starting point of the next.
  PermissionMap second = Catalog::defaults();
  second.set(QStringLiteral("dashboard"), true);
  EXPECT_FALSE(Catalog::defaults().value(QStringLiteral("dashboard")));
  EXPECT_FALSE(first.value(QStringLiteral("dashboard")));

  QStringList inLayout;
  int features = 0;
  int actions = 0;
  int sensitive = 0;
  for (const Catalog::Group& g : Catalog::layout()) {
    for (const Catalog::Feature& f : g.features) {
      ++features;
      inLayout << f.key;
      for (const Catalog::Action& a : f.parsedActions()) {
        ++actions;
        sensitive += a.sensitive ? 1 : 0;
        inLayout << a.key;
      }
    }
  }
  EXPECT_EQ(Catalog::layout().size(), 5);
  EXPECT_EQ(features, 26);
  EXPECT_EQ(actions, 60);
  EXPECT_EQ(sensitive, 24);
  // 26 features and 60 actions make 86 entries in the list. The set made from it also has 86, so
  // no key appears twice, and comparing it with the catalogue shows that none is missing or extra.
  // A new permission therefore has to be added in both places and the counts here raised.
  EXPECT_EQ(QSet<QString>(inLayout.begin(), inLayout.end()).size(), 86);
  EXPECT_EQ(QSet<QString>(inLayout.begin(), inLayout.end()),
            QSet<QString>(Catalog::keys().begin(), Catalog::keys().end()));

  // The thirteen "_view" features with actions; "Dashboard" is not among them.
  ASSERT_EQ(Catalog::featureActions().size(), 13);
  EXPECT_EQ(Catalog::featureActions().first().first, "invoices_view");
  EXPECT_EQ(Catalog::featureActions().first().second.size(), 6);
  for (const auto& row : Catalog::featureActions()) EXPECT_NE(row.first, "dashboard");

  // An action is written as label, key and an optional third part, separated by bars. The x in
  // third place marks it as sensitive; without it the action is an ordinary one.
  const Catalog::Action marked = Catalog::Action::parse(QStringLiteral("Void invoices|invoices_void|x"));
  EXPECT_TRUE(marked.sensitive);
  EXPECT_EQ(marked.key, "invoices_void");
  EXPECT_FALSE(Catalog::Action::parse(QStringLiteral("Open shift|cash_drawer_open_shift")).sensitive);
}

TEST(EmployeePermissionCatalogTest, HelpTextsAndTheOlderKeys) {
  EXPECT_EQ(Catalog::helpFor(QStringLiteral("hotel_checkin"), QStringLiteral("Check in guests")),
            "Lets this employee access Check in guests.");
  EXPECT_EQ(Catalog::helpFor(QStringLiteral("pos_sell"), QStringLiteral("Complete sales")),
            "Lets this employee complete POS sales.");
  int own = 0;
  for (const QString& key : Catalog::keys()) {
    // With X as the label, the general sentence can be recognised exactly, so this counts the keys
    // that have a text of their own. 77 of 86 do, and the other 9 fall back to the general
    // sentence.
    own += Catalog::helpFor(key, QStringLiteral("X")) != QLatin1String("Lets this employee access X.") ? 1 : 0;
  }
  EXPECT_EQ(own, 77);
  EXPECT_EQ(Catalog::legacyKeys().size(), 45);
  int alsoCatalogue = 0;
  // 23 of the 45 older names are still catalogue keys, which leaves 22 that exist just in older
  // records.
  for (const QString& key : Catalog::legacyKeys()) alsoCatalogue += Catalog::keys().contains(key) ? 1 : 0;
  EXPECT_EQ(alsoCatalogue, 23);
}

TEST(EmployeePermissionCatalogTest, OlderRecordsUpgradeByGrantingOnly) {
  struct Case {
    const char* name;
    PermissionMap stored;
    QStringList granted;  // in the form's map, in its order
    QStringList absent;
    QStringList kept;  // present, whatever their value
  };
  // An older key switches on a group of newer ones, and a false one takes nothing away. In the
  // second case products_delete is granted through "delete" although "products" is false. Plain
  // "invoices" does not bring the void and discount rights; they are present but off. Granted keys
  // are listed in catalogue order, with unknown ones such as "bypassWarranty" after them.
  const QList<Case> cases{
      {"invoices alone",
       mapOf({{"invoices", true}}),
       {"invoices_view", "invoices_create", "invoices_update", "invoices_payment", "invoices_export"},
       {"invoices"},
       {"invoices_void", "invoices_discount_override"}},
      {"delete without products",
       mapOf({{"delete", true}, {"products", false}}),
       {"invoices_void", "quotations_delete", "products_delete", "customers_delete", "vendors_delete",
        "expenses_delete", "repairs_delete", "appointments_cancel", "pos_void_sale"},
       {"delete", "products"},
       {"products_view"}},
      {"older catalogue keys and an unknown older key stay",
       mapOf({{"reports", false}, {"reports_sales", true}, {"bypassWarranty", true}}),
       {"reports_sales", "bypassWarranty"},
       {"reports"},
       {"reports_view"}},
      {"a granted catalogue key is not revoked by a false older key",
       mapOf({{"pos", false}, {"pos_sell", true}, {"x_backend", true}}),
       {"pos_sell", "x_backend"},
       {"pos"},
       {"pos_view"}},
      {"pos and cash drawer",
       mapOf({{"pos", true}, {"cash_drawer", true}}),
       {"pos_view", "pos_view_sales_history", "pos_sell", "cash_drawer_view", "cash_drawer_open_shift",
        "cash_drawer_close_shift"},
       {"pos", "cash_drawer"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PermissionMap form = Catalog::formPermissions(c.stored);
    // Whatever the stored record held, the form's map starts with the full catalogue in its own
    // order; keys kept from the record come after these 86.
    EXPECT_EQ(form.keys().mid(0, 86), Catalog::keys());
    EXPECT_EQ(form.grantedKeys(), c.granted);
    // Asks contains and not value, because value is also false for a key that is missing and would
    // not show that the older key was removed.
    for (const QString& key : c.absent) EXPECT_FALSE(form.contains(key)) << key.toStdString();
    for (const QString& key : c.kept) EXPECT_TRUE(form.contains(key)) << key.toStdString();
  }
}

TEST(EmployeePermissionCatalogTest, WhichFeaturesABusinessOffers) {
  const auto switches = [](const char* modules, const char* config, bool hotel) {
    // A null text leaves that part of the switches at its default, which stands for a profile
    // without any such settings.
    BusinessSwitches s;
    if (modules) s.modules = QJsonDocument::fromJson(modules).object();
    if (config) s.featureConfig = QJsonDocument::fromJson(config).object();
    s.hotelEnabled = hotel;
    return s;
  };
  struct Case {
    const char* name;
    std::optional<BusinessSwitches> business;
    const char* feature;
    bool shown;
  };
  // Switches hide by being false: an absent one, or one holding the text "false", leaves the
  // feature shown. The hotel works the other way round. It must be enabled explicitly, and its
  // module must not be false either, so the module alone being true is not enough.
  const QList<Case> cases{
      {"no profile: nothing, not even the dashboard", std::nullopt, "dashboard", false},
      {"dashboard with any profile", switches(nullptr, nullptr, false), "dashboard", true},
      {"expenses have no switch", switches(R"({"module_expenses":false})", nullptr, false), "expenses_view", true},
      {"module absent: shown", switches(R"({"module_invoices":true})", nullptr, false), "pos_view", true},
      {"module false: hidden", switches(R"({"module_pos":false})", nullptr, false), "pos_view", false},
      {"module not a boolean: shown", switches(R"({"module_pos":"false"})", nullptr, false), "pos_view", true},
      {"feature switch false: hidden", switches(nullptr, R"({"stockTransfers":false})", false), "stock_transfers_view",
       false},
      {"goods received notes by the vendors module", switches(R"({"module_vendors":false})", nullptr, false),
       "grns_view", false},
      {"hotel module on, hotel not enabled", switches(R"({"module_hotel":true})", nullptr, false), "hotel_checkin",
       false},
      {"hotel enabled", switches(nullptr, nullptr, true), "hotel_checkin", true},
      {"hotel enabled, module off", switches(R"({"module_hotel":false})", nullptr, true), "hotel_checkin", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A missing profile is passed as a null pointer, which hides even the dashboard, unlike a
    // profile with no settings.
    EXPECT_EQ(Catalog::isBusinessEnabled(c.business ? &*c.business : nullptr, QString::fromLatin1(c.feature)), c.shown);
  }
}

TEST(EmployeePermissionCatalogTest, TheMatrixChangeRule) {
  const QStringList invoiceActions = Catalog::featureActions().first().second;
  struct Step {
    const char* key;
    bool value;
  };
  struct Case {
    const char* name;
    QList<Step> steps;
    QStringList on;
  };
  const QStringList allInvoices = QStringList{"invoices_view"} + invoiceActions;
  // The steps of a case build on each other. In the third, all six invoice actions are on before
  // the feature goes off, and switching it on again brings back the feature alone, so the actions
  // were really cleared and not just hidden. The dashboard is not in the feature and action table,
  // and its actions move independently of it in both directions.
  const QList<Case> cases{
      {"an action switches its feature on", {{"invoices_void", true}}, {"invoices_view", "invoices_void"}},
      {"an action off leaves the feature on", {{"invoices_void", true}, {"invoices_void", false}}, {"invoices_view"}},
      {"a feature off clears its actions, on again leaves them off",
       {{"invoices_create", true},
        {"invoices_update", true},
        {"invoices_payment", true},
        {"invoices_void", true},
        {"invoices_export", true},
        {"invoices_discount_override", true},
        {"invoices_view", false},
        {"invoices_view", true}},
       {"invoices_view"}},
      {"the dashboard keeps its actions when off",
       {{"dashboard", true},
        {"dashboard_financials", true},
        {"dashboard_sales_chart", true},
        {"dashboard_recent_lists", true},
        {"dashboard", false}},
       {"dashboard_financials", "dashboard_sales_chart", "dashboard_recent_lists"}},
      {"a dashboard action does not switch the dashboard on",
       {{"dashboard_sales_chart", true}},
       {"dashboard_sales_chart"}},
      {"a feature without actions", {{"analytics", true}}, {"analytics"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from its own map with everything off, so what is on at the end comes from
    // its steps alone.
    PermissionMap map = Catalog::defaults();
    for (const Step& s : c.steps) Catalog::applyPermissionChange(map, QString::fromLatin1(s.key), s.value);
    EXPECT_EQ(map.grantedKeys(), c.on);
    // A change may touch values only. If it added, removed or moved a key, the order of the
    // permissions sent on a save would change with it.
    EXPECT_EQ(map.keys(), Catalog::keys());
  }
}

// Gates answered from plain sets: a key that is not listed counts as off. That is the reverse of
// the business switches above, where a missing module leaves the feature shown, so each case must
// list every gate it needs open.
class TableGates : public PermissionGates {
 public:
  QSet<QString> modules;
  QSet<QString> features;
  bool hotelOn = false;
  bool module(const QString& key) const override { return modules.contains(key); }
  bool feature(const QString& key) const override { return features.contains(key); }
  // The key is ignored, so one flag answers for all hotel permissions in a case.
  bool hotel(const QString&) const override { return hotelOn; }
};

TEST(EmployeePermissionCatalogTest, WhichGrantedKeysTheListShowsAsChips) {
  struct Case {
    const char* key;
    QSet<QString> modules;
    QSet<QString> features;
    bool hotel;
    bool shown;
  };
  // A key with no gate is shown even when everything is off, as "customers" and "invoices_create"
  // are, although "invoices" itself needs its module. "reports_sales" needs both its module and
  // its feature, and the hotel keys need both the module and the hotel gate: hotel_minibar with
  // the hotel on but no module stays hidden. "delete" is hidden with no module on, and the hotel
  // module alone is enough to show it.
  const QList<Case> cases{
      {"customers", {}, {}, false, true},
      {"invoices_create", {}, {}, false, true},
      {"invoices", {}, {}, false, false},
      {"invoices", {"module_invoices"}, {}, false, true},
      {"dashboard", {"module_analytics"}, {}, false, true},
      {"dashboard", {"module_pos"}, {}, false, false},
      {"expenses", {}, {"expenses"}, false, true},
      {"reports_sales", {"module_reports"}, {}, false, false},
      {"reports_sales", {"module_reports"}, {"reports"}, false, true},
      {"delete", {}, {}, false, false},
      {"delete", {"module_hotel"}, {}, false, true},
      {"grns", {"module_vendors"}, {}, false, true},
      {"hotel_checkin", {"module_hotel"}, {}, false, false},
      {"hotel_checkin", {"module_hotel"}, {}, true, true},
      {"hotel_minibar", {"module_hotel"}, {}, true, true},
      {"hotel_minibar", {}, {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // New gates for each case, so nothing opened for one row carries over to the next.
    TableGates gates;
    gates.modules = c.modules;
    gates.features = c.features;
    gates.hotelOn = c.hotel;
    EXPECT_EQ(Catalog::isPermissionVisible(QString::fromLatin1(c.key), gates), c.shown);
  }
}

}  // namespace
