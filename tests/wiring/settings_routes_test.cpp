// The settings branch's route table: its 39 rows in order, and where a sample
// location of each lands (the first match in list order), down to the screen
// or the page that names the screen not built yet.

#include "wiring/routes/settings_routes.h"

#include "features/navigation/presentation/screens/unavailable_screen_page.h"
#include "features/settings/presentation/screens/feature_pdf_settings_screen.h"
#include "features/settings/presentation/screens/support_tickets_screen.h"

#include "core/routes/app_router.h"
#include "core/routes/route_matcher.h"
#include "core/storage/secure_storage_service.h"
#include "support/test_env.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// Pins the settings branch's routes from two sides. One shared list pairs a sample location with
// the path expected to answer it: the first test compares those paths with the branch's own list,
// index by index, and the second sends each location through the matcher and checks which path
// wins. The last two tests go on from the match to the leaf's builder and inspect the widget it
// returns. A builder needs a container and a router in its page context, so both are set up before
// it is called.
struct SettingsRoutesRow {
  const char* location;  // a location the row must answer
  const char* pattern;   // the row's path
  const char* page;      // the name on the not-available page; null: a built screen
};

// Fixed paths stand ahead of the parameter paths that would also fit them: "/products/create" fits
// "/products/:id" with the id "create", so moving the :id row up would let it answer first. A new
// route takes the same position here as in the branch's list, since rows are compared by index.
const SettingsRoutesRow kSettingsRoutesRows[] = {
    {"/settings", "/settings", nullptr},
    {"/settings/booking-config", "/settings/booking-config", nullptr},
    {"/settings/currency", "/settings/currency", nullptr},
    {"/business-setup", "/business-setup", nullptr},
    {"/sms", "/sms", nullptr},
    {"/sms/logs", "/sms/logs", nullptr},
    {"/sms/settings", "/sms/settings", nullptr},
    {"/pdf-settings", "/pdf-settings", nullptr},
    {"/pdf-settings/feature", "/pdf-settings/feature", nullptr},
    {"/pdf-settings/pos", "/pdf-settings/pos", nullptr},
    {"/custom-templates", "/custom-templates", nullptr},
    {"/template-designer", "/template-designer", nullptr},
    {"/support-tickets", "/support-tickets", nullptr},
    {"/customers", "/customers", nullptr},
    {"/customers/create", "/customers/create", nullptr},
    {"/customers/edit/c1", "/customers/edit/:id", nullptr},
    {"/customers/c1", "/customers/:id", nullptr},
    {"/products", "/products", nullptr},
    {"/products/create", "/products/create", nullptr},
    {"/products/export", "/products/export", nullptr},
    {"/products/barcode-center", "/products/barcode-center", nullptr},
    {"/products/analytics", "/products/analytics", nullptr},
    {"/products/stock-report", "/products/stock-report", nullptr},
    {"/analytics/branch/l1", "/analytics/branch/:id", nullptr},
    {"/products/edit/p1", "/products/edit/:id", nullptr},
    {"/products/p1/commercial-settings", "/products/:id/commercial-settings", nullptr},
    {"/products/p1", "/products/:id", nullptr},
    {"/categories", "/categories", nullptr},
    {"/categories/create", "/categories/create", nullptr},
    {"/categories/edit/k1", "/categories/edit/:id", nullptr},
    {"/categories/k1", "/categories/:id", nullptr},
    {"/vendors", "/vendors", nullptr},
    {"/vendors/create", "/vendors/create", nullptr},
    {"/vendors/edit/v1", "/vendors/edit/:id", nullptr},
    {"/vendors/v1", "/vendors/:id", nullptr},
    {"/expenses", "/expenses", nullptr},
    {"/expenses/create", "/expenses/create", nullptr},
    {"/expenses/edit/e1", "/expenses/edit/:id", nullptr},
    {"/trash", "/trash", nullptr},
};

TEST(SettingsRoutes, TheTableHoldsTheThirtyNineRowsInOrder) {
  const RouteList routes = getSettingsBranchRoutes();
  // One counter indexes both lists, so a length mismatch has to end the test before a read past
  // the shorter one.
  ASSERT_EQ(routes.size(), std::size(kSettingsRoutesRows));
  for (std::size_t i = 0; i < routes.size(); ++i) {
    EXPECT_EQ(routes[i].path, QString::fromLatin1(kSettingsRoutesRows[i].pattern)) << i;
    // Each row is a plain leaf: a callable builder, no child routes and no redirect.
    EXPECT_TRUE(routes[i].builder) << i;
    EXPECT_TRUE(routes[i].routes.empty()) << i;
    EXPECT_FALSE(routes[i].redirect) << i;
  }
}

TEST(SettingsRoutes, EveryLocationReachesItsRowAndItsPage) {
  // The matcher works on a whole table, so the branch is wrapped in a shell; the leaf of a match
  // is still the branch's own row.
  const RouteTable table = {ShellRoute{{ShellBranch{getSettingsBranchRoutes(), QStringLiteral("/settings")}}, {}}};
  ProviderContainer container;
  RouterConfig config;
  config.initialLocation = QStringLiteral("/");
  // Matching runs against the table above, not this router, which is there for the page context;
  // its single route covers its initial location.
  config.routes.push_back(AppRoute(QStringLiteral("/"), [](const PageContext&) -> QWidget* { return new QLabel(); }));
  AppRouter router(std::move(config));
  for (const SettingsRoutesRow& row : kSettingsRoutesRows) {
    SCOPED_TRACE(row.location);
    const RouteMatch m = routing::match(table, QString::fromLatin1(row.location));
    // The leaf is read only once a match is known to exist.
    ASSERT_TRUE(m.found());
    EXPECT_EQ(m.leaf().route->path, QString::fromLatin1(row.pattern));
    if (!row.page) continue;
    std::unique_ptr<QWidget> page(m.leaf().route->builder(PageContext{m.leaf().state, container, router}));
    auto* unavailable = dynamic_cast<UnavailableScreenPage*>(page.get());
    ASSERT_NE(unavailable, nullptr);
    EXPECT_EQ(unavailable->screenName(), QString::fromUtf8(row.page));
  }
}

TEST(SettingsRoutes, TheSupportTicketsRowBuildsItsScreen) {
  const RouteTable table = {ShellRoute{{ShellBranch{getSettingsBranchRoutes(), QStringLiteral("/settings")}}, {}}};
  ProviderContainer container;
  RouterConfig config;
  config.initialLocation = QStringLiteral("/");
  config.routes.push_back(AppRoute(QStringLiteral("/"), [](const PageContext&) -> QWidget* { return new QLabel(); }));
  AppRouter router(std::move(config));
  const RouteMatch m = routing::match(table, QStringLiteral("/support-tickets"));
  ASSERT_TRUE(m.found());
  // The builder returns a raw widget pointer, which the unique_ptr deletes. Declared last, the
  // page is destroyed first, while the container and router it was given are still alive.
  std::unique_ptr<QWidget> page(m.leaf().route->builder(PageContext{m.leaf().state, container, router}));
  EXPECT_NE(dynamic_cast<SupportTicketsScreen*>(page.get()), nullptr);
}

TEST(SettingsRoutes, TheFeaturePdfPageTakesItsKindAndTitleFromTheQuery) {
  const RouteTable table = {ShellRoute{{ShellBranch{getSettingsBranchRoutes(), QStringLiteral("/settings")}}, {}}};
  ProviderContainer container;
  RouterConfig config;
  config.initialLocation = QStringLiteral("/");
  config.routes.push_back(AppRoute(QStringLiteral("/"), [](const PageContext&) -> QWidget* { return new QLabel(); }));
  AppRouter router(std::move(config));
  // "Invoice%20PDF" must arrive decoded as "Invoice PDF", and a location with no query must fall
  // back to the title "PDF Settings".
  for (const auto& [location, title, type] :
       {std::tuple{"/pdf-settings/feature?title=Invoice%20PDF&type=invoice", "Invoice PDF", "invoice"},
        std::tuple{"/pdf-settings/feature", "PDF Settings", ""}}) {
    // The query plays no part in choosing the row; it reaches the builder through the leaf's
    // state.
    const RouteMatch m = routing::match(table, QString::fromLatin1(location));
    ASSERT_TRUE(m.found());
    std::unique_ptr<QWidget> page(m.leaf().route->builder(PageContext{m.leaf().state, container, router}));
    auto* screen = dynamic_cast<FeaturePdfSettingsScreen*>(page.get());
    ASSERT_NE(screen, nullptr) << location;
    EXPECT_EQ(screen->title(), QString::fromLatin1(title));
    // The type is optional, and value_or lets a missing one be compared without reading an empty
    // optional.
    EXPECT_EQ(screen->kind().type.value_or(QString()), QString::fromLatin1(type));
  }
}

}  // namespace
