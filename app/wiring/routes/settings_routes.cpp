#include "wiring/routes/settings_routes.h"

#include "features/business/presentation/screens/business_setup_screen.h"
#include "features/customers/data/models/customer_model.h"
#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/screens/customers_screen.h"
#include "features/products/presentation/screens/category_create_screen.h"
#include "features/products/presentation/screens/category_detail_screen.h"
#include "features/products/presentation/screens/category_list_screen.h"

#include "core/routes/app_router.h"
#include "wiring/routes/unavailable_route.h"

#include <QJsonObject>
#include <QVariantMap>
#include <QWidget>

namespace {

// {"returnCreated": true} handed over as the navigation extra (a map).
bool returnCreatedOf(const RouteState& state) {
  if (const auto* map = state.extraAs<QVariantMap>()) return map->value(QStringLiteral("returnCreated")).toBool();
  if (const auto* json = state.extraAs<QJsonObject>()) return json->value(QStringLiteral("returnCreated")).toBool();
  return false;
}

std::optional<CustomerModel> passedCustomer(const RouteState& state) {
  if (const CustomerModel* customer = state.extraAs<CustomerModel>()) return *customer;
  return std::nullopt;
}

}  // namespace

// A row is added here with its screen, in the branch's order.
RouteList getSettingsBranchRoutes() {
  RouteList routes;
  routes.push_back(unavailableRoute("/settings", "Manage"));
  routes.push_back(AppRoute(QStringLiteral("/business-setup"), [](const PageContext& context) -> QWidget* {
    return new BusinessSetupScreen(context.container, context.router);
  }));
  routes.push_back(unavailableRoute("/products", "Products & Services"));
  routes.push_back(unavailableRoute("/products/:id", "Product Details"));
  routes.push_back(AppRoute(QStringLiteral("/categories"), [](const PageContext& c) -> QWidget* {
    return new CategoryListScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/categories/create"), [](const PageContext& c) -> QWidget* {
    return new CategoryCreateScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/categories/edit/:id"), [](const PageContext& c) -> QWidget* {
    return new CategoryCreateScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")));
  }));
  routes.push_back(AppRoute(QStringLiteral("/categories/:id"), [](const PageContext& c) -> QWidget* {
    return new CategoryDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")));
  }));
  routes.push_back(AppRoute(QStringLiteral("/customers"), [](const PageContext& c) -> QWidget* {
    return new CustomersScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/customers/create"), [](const PageContext& c) -> QWidget* {
    return new CustomerCreateScreen(c.container, c.router, std::nullopt, std::nullopt, returnCreatedOf(c.state));
  }));
  routes.push_back(AppRoute(QStringLiteral("/customers/edit/:id"), [](const PageContext& c) -> QWidget* {
    return new CustomerCreateScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                    passedCustomer(c.state), false);
  }));
  routes.push_back(AppRoute(QStringLiteral("/customers/:id"), [](const PageContext& c) -> QWidget* {
    return new CustomerDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                    passedCustomer(c.state));
  }));
  routes.push_back(unavailableRoute("/vendors", "Suppliers"));
  routes.push_back(unavailableRoute("/expenses", "Expenses"));
  routes.push_back(unavailableRoute("/trash", "Trash Bin"));
  routes.push_back(unavailableRoute("/analytics/branch/:id", "Branch Analytics"));
  return routes;
}
