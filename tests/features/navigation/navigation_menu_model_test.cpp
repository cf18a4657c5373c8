// The menu's rules without widgets: which sections and entries a user sees,
// which entry a location selects, the POS block, the bottom bar and the
// quick-create cards.

#include "features/navigation/presentation/utils/navigation_menu_model.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace navigation_menu;

// Each gate is a lambda holding its own copy of the set, so the Access stays usable after the
// arguments are gone. A key that isn't listed answers no; with the defaults the user is an
// employee of a single branch with no module and no hotel right.
Access accessWith(QSet<QString> features, QString role = QStringLiteral("employee"), QSet<QString> modules = {},
                  QSet<QString> hotel = {}, bool multiBranch = false, bool workshop = false) {
  Access a;
  a.feature = [features](const QString& k) { return features.contains(k); };
  a.module = [modules](const QString& k) { return modules.contains(k); };
  a.hotel = [hotel](const QString& k) { return hotel.contains(k); };
  a.role = std::move(role);
  a.multiBranch = multiBranch;
  a.activeLocationIsWorkshop = workshop;
  return a;
}

// The feature and module gates say yes to whatever key they are asked. The hotel gate has its own
// switch, because the bookings entry and card depend on it, and the workshop flag stays at its
// default.
Access everything(bool hotel = false) {
  Access a;
  a.feature = [](const QString&) { return true; };
  a.module = [](const QString&) { return true; };
  a.hotel = [hotel](const QString&) { return hotel; };
  a.role = QStringLiteral("admin");
  a.multiBranch = true;
  return a;
}

// Stands in for the translation, so the expectations compare raw keys such as "home" and
// "settings_title" and don't depend on a language. Labels like "Workshop Inbox" come out as they
// are.
QString identity(const QString& key) { return key; }

QStringList titles(const QList<MenuSection>& sections) {
  QStringList out;
  for (const auto& s : sections) out << s.title;
  return out;
}
// Flattens the sections in menu order. A POS block becomes the single mark "[POS]", so it counts
// once however many entries it holds.
QStringList labels(const QList<MenuSection>& sections) {
  QStringList out;
  for (const auto& s : sections)
    for (const auto& e : s.entries) out << (e.isPosBlock ? QStringLiteral("[POS]") : e.label);
  return out;
}
// Returns a list, not one label, so that two entries lit at the same time show up as a failure.
QStringList selected(const QList<MenuSection>& sections) {
  QStringList out;
  for (const auto& s : sections)
    for (const auto& e : s.entries)
      if (e.selected) out << e.label;
  return out;
}

TEST(NavigationMenuModel, WhoSeesWhichSections) {
  const auto employee = menuSections(accessWith({"invoices", "customers"}), "/", "invoices", identity);
  // Two granted features give three sections and four entries: "home" and "settings_title" come
  // without a grant, and a section with no entry left, such as Finance, drops out with its title.
  EXPECT_EQ(titles(employee), (QStringList{"Overview", "Contacts", "Admin"}));
  EXPECT_EQ(labels(employee), (QStringList{"home", "invoices", "customers", "settings_title"}));

  // The admin sees every entry; bookings only with the hotel configuration.
  const auto admin = menuSections(everything(), "/", "invoices", identity);
  EXPECT_EQ(titles(admin), (QStringList{"Overview", "Finance", "Operations", "Inventory", "Contacts", "Admin"}));
  EXPECT_EQ(labels(admin).size(), 23);
  EXPECT_FALSE(labels(admin).contains("Bookings"));
  EXPECT_TRUE(labels(menuSections(everything(true), "/", "invoices", identity)).contains("Bookings"));

  // An owner without multi-branch sees no locations or transfers; a cash drawer
  // right without its module shows nothing.
  const auto owner = menuSections(accessWith({"cash_drawer"}, "business_owner"), "/", "invoices", identity);
  EXPECT_EQ(titles(owner), (QStringList{"Overview", "Finance", "Admin"}));
  EXPECT_EQ(labels(owner), (QStringList{"home", "Cash Vault & Safe", "employees", "settings_title"}));
}

TEST(NavigationMenuModel, TheLocationSelectsOneEntry) {
  // The tab counts on "/documents": "quotations" lights that entry and "repairs" lights none. In
  // the rows below it stays "invoices" and must not light the invoices entry, so "/repairs/r1"
  // selects "repairs" alone.
  struct Case {
    const char* path;
    const char* tab;
    QStringList selected;
  };
  const Access all = everything();
  for (const Case& c : {
           Case{"/", "invoices", {"home"}},
           Case{"/documents", "invoices", {"invoices"}},
           Case{"/documents", "quotations", {"quotations"}},
           Case{"/documents", "repairs", {}},
           Case{"/invoices/i1", "invoices", {"invoices"}},
           Case{"/repairs/workshop-inbox", "invoices", {"Workshop Inbox"}},
           Case{"/repairs/r1", "invoices", {"repairs"}},
           Case{"/cash-drawer", "invoices", {"Cash Drawer"}},
           Case{"/cash-drawer/history", "invoices", {}},
           Case{"/reports/trial-balance", "invoices", {}},
           Case{"/reports/view/sales", "invoices", {"Reports"}},
           Case{"/categories/c1", "invoices", {"products"}},
           Case{"/analytics/branch/l1", "invoices", {"Finance"}},
           Case{"/rooms", "invoices", {}},
           Case{"/pdf-settings/pos", "invoices", {"settings_title"}},
       }) {
    // The rows share one EXPECT line, so the path in the trace tells which of them failed.
    SCOPED_TRACE(c.path);
    EXPECT_EQ(selected(menuSections(all, c.path, c.tab, identity)), c.selected);
  }
}

TEST(NavigationMenuModel, TheWorkshopInboxNeedsAWorkshopOrAnOwner) {
  const auto has = [](const Access& a) {
    return labels(menuSections(a, "/", "invoices", identity)).contains("Workshop Inbox");
  };
  // The last two arguments are the multi-branch capability and the workshop flag. A manager needs
  // both, an owner needs only the first, and a workshop without multi-branch shows the entry not
  // even to an owner.
  EXPECT_TRUE(has(accessWith({"repairs"}, "manager", {}, {}, true, true)));
  EXPECT_FALSE(has(accessWith({"repairs"}, "manager", {}, {}, true, false)));
  EXPECT_TRUE(has(accessWith({"repairs"}, "business_owner", {}, {}, true, false)));
  EXPECT_FALSE(has(accessWith({"repairs"}, "business_owner", {}, {}, false, true)));
}

TEST(NavigationMenuModel, ThePosBlockAndItsEntries) {
  const auto posLabels = [](const QList<PosEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.label;
    return out;
  };
  const Access cashier = accessWith({"pos_sell"}, "employee", {"module_pos"});
  // The block needs the feature and the module together: the same "pos_sell" without "module_pos"
  // hides it.
  EXPECT_TRUE(posBlockShown(cashier));
  EXPECT_FALSE(posBlockShown(accessWith({"pos_sell"}, "employee")));
  EXPECT_EQ(posLabels(posEntries(cashier, "/")), (QStringList{"POS Terminal"}));
  // No module is granted here and posEntries still lists two entries. It goes by the features
  // alone, so a caller has to ask posBlockShown for the block itself.
  EXPECT_EQ(posLabels(posEntries(accessWith({"pos_view_sales_history"}), "/")),
            (QStringList{"Sale History", "Held / Parked Bills"}));

  const Access all = everything();
  const auto selectedOn = [&](const char* path) {
    QStringList out;
    for (const auto& e : posEntries(all, path))
      if (e.selected) out << e.label;
    return out;
  };
  // A sale's own page keeps "Sale History" lit, while a path below the held orders lights nothing.
  EXPECT_EQ(selectedOn("/pos/history/s1"), (QStringList{"Sale History"}));
  EXPECT_EQ(selectedOn("/cash-drawer/history"), (QStringList{"Shift Summary"}));
  EXPECT_EQ(selectedOn("/pos/held-orders/x"), QStringList{});
  // A true first argument keeps the group unlit even on a POS path. With false the path decides:
  // "/cash-drawer/history" belongs to the group and "/customers" doesn't.
  EXPECT_TRUE(posGroupSelected(false, "/cash-drawer/history"));
  EXPECT_FALSE(posGroupSelected(true, "/cash-drawer/history"));
  EXPECT_FALSE(posGroupSelected(false, "/customers"));
}

TEST(NavigationMenuModel, BottomBarTabs) {
  const auto tabLabels = [](const Access& a) {
    QStringList out;
    for (const auto& t : bottomTabs(a, identity)) out << t.label;
    return out;
  };
  // Home, the add button and Settings remain when nothing is granted; the documents and finance
  // tabs come and go with the features.
  EXPECT_EQ(tabLabels(accessWith({})), (QStringList{"home", "add_btn", "Settings"}));
  EXPECT_EQ(tabLabels(accessWith({"reports", "quotations"})),
            (QStringList{"home", "documents", "add_btn", "Reports", "Settings"}));
  EXPECT_TRUE(financeTabIsReports(accessWith({"reports"})));
  EXPECT_EQ(tabLabels(accessWith({"expenses"})), (QStringList{"home", "add_btn", "Finance", "Settings"}));
  // Reports alone turns the finance tab into "Reports"; once analytics is granted as well it is no
  // longer the reports tab.
  EXPECT_FALSE(financeTabIsReports(accessWith({"reports", "analytics"})));
  for (const char* path : {"/", "/documents", "/analytics", "/reports", "/settings"}) EXPECT_TRUE(isTopLevelPath(path));
  // The match is on the whole path: "/settings" is top level, "/settings/currency" is not.
  for (const char* path : {"/invoices/create", "/settings/currency", "/reports/view/x"})
    EXPECT_FALSE(isTopLevelPath(path));
}

TEST(NavigationMenuModel, QuickCreateCardsFollowTheirGates) {
  const auto paths = [](const Access& a) {
    QStringList out;
    for (const auto& q : quickActions(a, identity)) out << q.path;
    return out;
  };
  EXPECT_TRUE(paths(accessWith({})).isEmpty());
  EXPECT_EQ(paths(everything(true)).size(), 11);
  // Bookings need the hotel configuration; transfers the multi-branch capability.
  EXPECT_FALSE(paths(accessWith({"hotel_manage_bookings"})).contains("/bookings/create"));
  EXPECT_TRUE(paths(accessWith({"hotel_manage_bookings"}, "employee", {}, {"hotel"})).contains("/bookings/create"));
  EXPECT_FALSE(paths(accessWith({"stockTransfers"})).contains("/stock-transfers/create"));
  EXPECT_TRUE(paths(accessWith({"stockTransfers"}, "employee", {}, {}, true)).contains("/stock-transfers/create"));
  // Only the first five reload a list after their create screen closes.
  const auto cards = quickActions(everything(true), identity);
  // This ties the reload to the order of the cards: of the eleven, indexes 0 to 4 reload a list
  // and 5 to 10 don't. A card inserted among the first five shifts the rest and fails here.
  for (int i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i].reload != ListReload::none, i < 5) << i;
}

}  // namespace
