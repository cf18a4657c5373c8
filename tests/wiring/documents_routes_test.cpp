// The documents branch's route table: its 41 rows in order, and where a sample
// location of each lands (the first match in list order), down to the page that
// names the screen not built yet.

#include "wiring/routes/documents_routes.h"

#include "features/navigation/presentation/screens/unavailable_screen_page.h"

#include "core/routes/app_router.h"
#include "core/routes/route_matcher.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct Row {
  const char* location;  // a location the row must answer
  const char* pattern;   // the row's path
  const char* page;      // the name on the not-available page; null: a built screen
};

const Row kRows[] = {
    {"/documents?tab=quotations&dateFrom=2026-12-01", "/documents", nullptr},  // the documents hub
    {"/invoices?statusFilter=paid", "/invoices", nullptr},                     // the invoice list alone
    {"/invoices/create?customerId=c1", "/invoices/create", nullptr},           // the create flow
    {"/invoices/i1", "/invoices/:id", nullptr},                                // the invoice page
    {"/invoices/i1/history", "/invoices/:id/history", nullptr},
    {"/invoices/i1/return", "/invoices/:id/return", nullptr},
    {"/quotations/create?customerId=c1", "/quotations/create", nullptr},  // the create flow
    {"/quotations/q1", "/quotations/:id", nullptr},                       // the quotation page
    {"/quotations/q1/history", "/quotations/:id/history", nullptr},
    {"/grns", "/grns", nullptr},                                                     // the note list
    {"/grns/create", "/grns/create", nullptr},                                       // the goods received wizard
    {"/grns/approvals", "/grns/approvals", nullptr},                                 // the approval queue
    {"/grns/g1", "/grns/:id", nullptr},                                              // the note's detail
    {"/cheques", "/cheques", nullptr},                                               // the register
    {"/cheques/create", "/cheques/create", nullptr},                                 // the direct-cheque form
    {"/cheques/ch1", "/cheques/:id", nullptr},                                       // the cheque's detail
    {"/repairs?statusFilter=received", "/repairs", nullptr},                         // the repair jobs
    {"/repairs/create", "/repairs/create", nullptr},                                 // the repair intake
    {"/repairs/config", "/repairs/config", nullptr},                                 // the repair presets
    {"/repairs/workshop-inbox", "/repairs/workshop-inbox", nullptr},                 // the workshop queue
    {"/repairs/r1", "/repairs/:id", nullptr},                                        // the repair job
    {"/repairs/r1/outsource-settings", "/repairs/:id/outsource-settings", nullptr},  // the job's outsourcing
    {"/appointments?status=booked", "/appointments", nullptr},                       // the appointment desk
    {"/appointments/create", "/appointments/create", nullptr},                       // the appointment form
    {"/appointments/a1", "/appointments/:id", nullptr},                              // the appointment's page
    {"/appointments/a1/edit", "/appointments/:id/edit", nullptr},
    {"/bookings", "/bookings", nullptr},                                  // the bookings
    {"/bookings/create?resourceId=room-1", "/bookings/create", nullptr},  // the booking form
    {"/bookings/detail/b1", "/bookings/detail/:id", nullptr},             // the booking's page
    {"/bookings/b1/edit", "/bookings/:id/edit", nullptr},
    {"/bookings/b1/checkin", "/bookings/:id/checkin", nullptr},
    {"/bookings/b1/checkout", "/bookings/:id/checkout", nullptr},
    {"/bookings/b1/shift-room", "/bookings/:id/shift-room", nullptr},
    {"/rooms", "/rooms", nullptr},                        // the rooms list
    {"/rooms/create", "/rooms/create", nullptr},          // the room form
    {"/rooms/detail/rm1", "/rooms/detail/:id", nullptr},  // the room page
    {"/rooms/rm1/edit", "/rooms/:id/edit", nullptr},
    {"/warranties", "/warranties", nullptr},                         // the hub
    {"/warranties/create", "/warranties/create", nullptr},           // the claim wizard
    {"/warranties/w1", "/warranties/:id", nullptr},                  // the claim's detail
    {"/warranties/w1/resolve", "/warranties/:id/resolve", nullptr},  // the resolution form
    {"/warranties/w1/edit", "/warranties/:id/edit", nullptr},        // the claim's edit page
};

TEST(DocumentsRoutes, TheTableHoldsTheFortyOneRowsAndTheInvoiceListInOrder) {
  const RouteList routes = getDocumentsBranchRoutes();
  ASSERT_EQ(routes.size(), std::size(kRows));
  for (std::size_t i = 0; i < routes.size(); ++i) {
    EXPECT_EQ(routes[i].path, QString::fromLatin1(kRows[i].pattern)) << i;
    EXPECT_TRUE(routes[i].builder) << i;
    EXPECT_TRUE(routes[i].routes.empty()) << i;
    EXPECT_FALSE(routes[i].redirect) << i;
    // Only the hub and the repair jobs take a new query in place.
    EXPECT_EQ(routes[i].keepsPageOnNewQuery,
              routes[i].path == QLatin1String("/documents") || routes[i].path == QLatin1String("/repairs"))
        << i;
  }
}

TEST(DocumentsRoutes, EveryLocationReachesItsRowAndItsPage) {
  const RouteTable table = {ShellRoute{{ShellBranch{getDocumentsBranchRoutes(), QStringLiteral("/documents")}}, {}}};
  ProviderContainer container;
  RouterConfig config;
  config.initialLocation = QStringLiteral("/");
  config.routes.push_back(AppRoute(QStringLiteral("/"), [](const PageContext&) -> QWidget* { return new QLabel(); }));
  AppRouter router(std::move(config));
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.location);
    const RouteMatch m = routing::match(table, QString::fromLatin1(row.location));
    ASSERT_TRUE(m.found());
    EXPECT_EQ(m.leaf().route->path, QString::fromLatin1(row.pattern));
    if (!row.page) continue;
    std::unique_ptr<QWidget> page(m.leaf().route->builder(PageContext{m.leaf().state, container, router}));
    auto* unavailable = dynamic_cast<UnavailableScreenPage*>(page.get());
    ASSERT_NE(unavailable, nullptr);
    EXPECT_EQ(unavailable->screenName(), QString::fromUtf8(row.page));
  }
  // An id in a path is one segment: "a/b" encoded never reaches another row.
  const RouteMatch encoded = routing::match(table, QStringLiteral("/invoices/a%2Fhistory"));
  ASSERT_TRUE(encoded.found());
  EXPECT_EQ(encoded.leaf().route->path, "/invoices/:id");
  EXPECT_EQ(encoded.leaf().state.pathParameter(QStringLiteral("id")), "a/history");
  const RouteMatch quotation = routing::match(table, QStringLiteral("/quotations/q%2Fhistory"));
  ASSERT_TRUE(quotation.found());
  EXPECT_EQ(quotation.leaf().route->path, "/quotations/:id");
  EXPECT_EQ(quotation.leaf().state.pathParameter(QStringLiteral("id")), "q/history");
}

}  // namespace
