/*
 * Lists the shell's home, search, notification, employee, branch, stock transfer and cash pages as
 * one flat list of full paths. A builder runs with the page context and takes what its screen
 * needs from there: an id from the path, values from the query, or a record handed over by the
 * page that navigated. Such a record can be absent, for instance when the address was typed, so it
 * travels as an optional beside the id. Access is not checked here: the global redirect does that
 * by path prefix, which makes the spelling of these paths part of the access rules.
 */
#include "wiring/routes/dashboard_routes.h"

#include "features/auth/presentation/screens/admin_pending_screen.h"
#include "features/cash_drawer/presentation/screens/bank_accounts_screen.h"
#include "features/cash_drawer/presentation/screens/bank_transactions_screen.h"
#include "features/cash_drawer/presentation/screens/cash_drawer_history_screen.h"
#include "features/cash_drawer/presentation/screens/cash_drawer_screen.h"
#include "features/cash_drawer/presentation/screens/cash_drawer_session_detail_screen.h"
#include "features/cash_drawer/presentation/screens/handover_acknowledge_screen.h"
#include "features/cash_drawer/presentation/screens/handover_screen.h"
#include "features/cash_drawer/presentation/screens/owner_handover_list_screen.h"
#include "features/cash_drawer/presentation/screens/safe_account_screen.h"
#include "features/cash_drawer/presentation/screens/trial_balance_screen.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"
#include "features/dashboard/presentation/screens/global_search_screen.h"
#include "features/employees/presentation/screens/employee_create_screen.h"
#include "features/employees/presentation/screens/employee_list_screen.h"
#include "features/locations/data/models/location_model.h"
#include "features/locations/presentation/screens/location_detail_screen.h"
#include "features/locations/presentation/screens/location_form_screen.h"
#include "features/locations/presentation/screens/locations_list_screen.h"
#include "features/notifications/presentation/screens/notification_error_page.h"
#include "features/notifications/presentation/screens/notifications_screen.h"
#include "features/stock_transfers/data/models/stock_transfer_model.h"
#include "features/stock_transfers/presentation/screens/transfer_create_screen.h"
#include "features/stock_transfers/presentation/screens/transfer_detail_screen.h"
#include "features/stock_transfers/presentation/screens/transfer_list_screen.h"
#include "features/stock_transfers/presentation/screens/transfer_receive_screen.h"

#include "core/routes/app_router.h"
#include "wiring/routes/unavailable_route.h"

namespace {

// The employee passed along with the navigation, when there is one.
std::optional<EmployeeModel> passedEmployee(const RouteState& state) {
  // The extra value can be absent or of another type; both give none. The record is copied, so the
  // screen does not depend on the navigation state staying alive.
  if (const EmployeeModel* employee = state.extraAs<EmployeeModel>()) return *employee;
  return std::nullopt;
}

// The transfer passed along with the navigation, when there is one.
std::optional<StockTransferModel> passedTransfer(const RouteState& state) {
  // None leaves the detail and receive screens with the path's id alone.
  if (const StockTransferModel* transfer = state.extraAs<StockTransferModel>()) return *transfer;
  return std::nullopt;
}

// The location passed along with the navigation, when there is one.
std::optional<LocationModel> passedLocation(const RouteState& state) {
  // Serves both the edit form and the detail page of a location.
  if (const LocationModel* location = state.extraAs<LocationModel>()) return *location;
  return std::nullopt;
}

}  // namespace

// The branch's rows in matching order; a row whose screen is not built yet shows
// the page naming it.
RouteList getDashboardBranchRoutes() {
  RouteList routes;
  // The gates send refused users to this path, so it has to stay open to whoever is signed in.
  routes.push_back(AppRoute(QStringLiteral("/"), [](const PageContext& c) -> QWidget* {
    return new DashboardScreen(c.container, c.router);
  }));
  // No gate names "/search" or "/notifications", so they need no permission beyond a session that
  // may enter the application.
  routes.push_back(AppRoute(QStringLiteral("/search"), [](const PageContext& c) -> QWidget* {
    return new GlobalSearchScreen(c.container, c.router);
  }));
  // Platform administrators only: the global redirect turns everyone else away.
  routes.push_back(AppRoute(QStringLiteral("/admin/pending"), [](const PageContext& context) -> QWidget* {
    return new AdminPendingScreen(context.container, context.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/notifications"), [](const PageContext& c) -> QWidget* {
    return new NotificationsScreen(c.container, c.router);
  }));

  // No page of its own: always on to the finance hub, which passes the global
  // redirect (and its analytics gate) again.
  AppRoute businessOverview;
  // Filled in by hand because the row has a path and a redirect but no page builder.
  businessOverview.path = QStringLiteral("/business-overview");
  businessOverview.redirect = [](const RouteState&) -> std::optional<QString> { return QStringLiteral("/analytics"); };
  routes.push_back(std::move(businessOverview));

  // The gate on the "/employees" prefix covers the create and edit pages too.
  routes.push_back(AppRoute(QStringLiteral("/employees"), [](const PageContext& c) -> QWidget* {
    return new EmployeeListScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/employees/create"), [](const PageContext& c) -> QWidget* {
    // No id and no record: the same screen as the edit row below, opened for a new employee.
    return new EmployeeCreateScreen(c.container, c.router, std::nullopt, std::nullopt);
  }));
  // For "/employees/edit/7" the id is "7"; the record is there only if the calling page handed one
  // over.
  routes.push_back(AppRoute(QStringLiteral("/employees/edit/:id"), [](const PageContext& c) -> QWidget* {
    return new EmployeeCreateScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                    passedEmployee(c.state));
  }));
  // The whole "/locations" family is closed while multi-branch is off.
  routes.push_back(AppRoute(QStringLiteral("/locations"), [](const PageContext& c) -> QWidget* {
    return new LocationsListScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/locations/create"), [](const PageContext& c) -> QWidget* {
    return new LocationFormScreen(c.container, c.router);
  }));
  // The id has a segment of its own after "edit", so "/locations/edit/7" gives the form the id
  // "7".
  routes.push_back(AppRoute(QStringLiteral("/locations/edit/:id"), [](const PageContext& c) -> QWidget* {
    return new LocationFormScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                  passedLocation(c.state));
  }));
  // Has to follow "/locations/create": placed before it, this row would take that address and read
  // "create" as an id.
  routes.push_back(AppRoute(QStringLiteral("/locations/:id"), [](const PageContext& c) -> QWidget* {
    return new LocationDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                    passedLocation(c.state));
  }));
  routes.push_back(AppRoute(QStringLiteral("/stock-transfers"), [](const PageContext& c) -> QWidget* {
    return new TransferListScreen(c.container, c.router);
  }));
  // The source and the product come from the query only (an extra is not read).
  routes.push_back(AppRoute(QStringLiteral("/stock-transfers/create"), [](const PageContext& c) -> QWidget* {
    // "/stock-transfers/create?productId=7" gives the product "7" and no source location; either
    // value may be missing.
    return new TransferCreateScreen(c.container, c.router, c.state.queryParameter(QStringLiteral("fromLocationId")),
                                    c.state.queryParameter(QStringLiteral("productId")));
  }));
  // Stands after "/stock-transfers/create" so that "create" is not read as a transfer's id.
  routes.push_back(AppRoute(QStringLiteral("/stock-transfers/:id"), [](const PageContext& c) -> QWidget* {
    return new TransferDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                    passedTransfer(c.state));
  }));
  // Takes the same id and optional record as the detail page; "/stock-transfers/7/receive" opens
  // the receipt of transfer "7".
  routes.push_back(AppRoute(QStringLiteral("/stock-transfers/:id/receive"), [](const PageContext& c) -> QWidget* {
    return new TransferReceiveScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                     passedTransfer(c.state));
  }));
  // Also the landing place of "/analytics?tab=drawer". The gate on this prefix asks for the cash
  // drawer module and permission, and covers the history, handover and session pages as well.
  routes.push_back(AppRoute(QStringLiteral("/cash-drawer"), [](const PageContext& c) -> QWidget* {
    return new CashDrawerScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/cash-drawer/history"), [](const PageContext& c) -> QWidget* {
    return new CashDrawerHistoryScreen(c.container, c.router);
  }));
  // This screen gets the provider scope but no router.
  routes.push_back(AppRoute(QStringLiteral("/cash-drawer/owner-handovers"),
                            [](const PageContext& c) -> QWidget* { return new OwnerHandoverListScreen(c.container); }));
  routes.push_back(AppRoute(QStringLiteral("/cash-drawer/session-detail"), [](const PageContext& c) -> QWidget* {
    // The path carries no id, so the screen's own paramsOf reads what it needs from the route
    // state; a page that links here must supply it in the form paramsOf reads.
    return new CashDrawerSessionDetailScreen(c.container, c.router, CashDrawerSessionDetailScreen::paramsOf(c.state));
  }));
  // "/cash-accounts" lies outside the "/cash-drawer" prefix: the drawer's module and permission do
  // not apply, and the owner rule does instead.
  routes.push_back(AppRoute(QStringLiteral("/cash-accounts/safe"), [](const PageContext& c) -> QWidget* {
    return new SafeAccountScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/cash-accounts/banks"), [](const PageContext& c) -> QWidget* {
    return new BankAccountsScreen(c.container, c.router);
  }));
  routes.push_back(
      AppRoute(QStringLiteral("/cash-accounts/banks/:id/transactions"), [](const PageContext& c) -> QWidget* {
        // The account is worked out by the screen's accountOf from the whole route state, not just
        // from the path's id.
        return new BankTransactionsScreen(c.container, c.router, BankTransactionsScreen::accountOf(c.state));
      }));
  routes.push_back(AppRoute(QStringLiteral("/cash-drawer/handover"), [](const PageContext& c) -> QWidget* {
    return new HandoverScreen(c.container, c.router);
  }));
  // Being under "/cash-drawer", this step needs the same module and permission as the handover
  // itself.
  routes.push_back(AppRoute(QStringLiteral("/cash-drawer/handover/acknowledge"), [](const PageContext& c) -> QWidget* {
    return new HandoverAcknowledgeScreen(c.container, c.router);
  }));
  // Starts with "/reports" but is a row of this branch, not a child of the reports centre. The
  // redirect has an owner rule for exactly this prefix, so moving the page to another path would
  // leave that rule behind.
  routes.push_back(AppRoute(QStringLiteral("/reports/trial-balance"),
                            [](const PageContext& c) -> QWidget* { return new TrialBalanceScreen(c.container); }));
  // No gate names this path, so a refused permission cannot keep a signed-in user from seeing the
  // error page.
  routes.push_back(AppRoute(QStringLiteral("/error"),
                            [](const PageContext& c) -> QWidget* { return new NotificationErrorPage(c.container); }));

  // Point-of-sale screens that are not built yet: shown here, inside the shell,
  // until they take their full-window places among the point-of-sale routes.
  return routes;
}
