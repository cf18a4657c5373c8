/*
 * Builds the route table for settings, text messages, PDF templates, customers, products,
 * categories, suppliers, expenses and the trash. Each row holds a path and a builder, and the
 * builder makes the screen only when it is called with a PageContext. Input reaches a screen in
 * three ways: path parameters carry ids, query parameters carry short texts, and the navigation
 * extra carries one typed object or option. The helpers at the top turn that extra into an
 * optional model or a flag, and an extra of another type counts as none. Create and edit rows
 * often share one screen class, told apart by whether an id is passed.
 */
#include "wiring/routes/settings_routes.h"

#include "features/analytics/presentation/screens/branch_analytics_screen.h"
#include "features/bookings/presentation/screens/booking_settings_screen.h"
#include "features/business/presentation/screens/business_setup_screen.h"
#include "features/customers/data/models/customer_model.h"
#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/screens/customers_screen.h"
#include "features/expenses/data/models/expense_model.h"
#include "features/expenses/presentation/screens/expense_create_screen.h"
#include "features/expenses/presentation/screens/expenses_screen.h"
#include "features/products/presentation/screens/barcode_print_center_screen.h"
#include "features/products/presentation/screens/category_create_screen.h"
#include "features/products/presentation/screens/category_detail_screen.h"
#include "features/products/presentation/screens/category_list_screen.h"
#include "features/products/presentation/screens/product_commercial_settings_screen.h"
#include "features/products/presentation/screens/product_create_screen.h"
#include "features/products/presentation/screens/product_detail_screen.h"
#include "features/products/presentation/screens/product_export_screen.h"
#include "features/products/presentation/screens/products_screen.h"
#include "features/products/presentation/screens/stock_report_screen.h"
#include "features/products/presentation/screens/stock_valuation_screen.h"
#include "features/settings/presentation/screens/currency_settings_screen.h"
#include "features/settings/presentation/screens/custom_templates_screen.h"
#include "features/settings/presentation/screens/feature_pdf_settings_screen.h"
#include "features/settings/presentation/screens/pdf_settings_screen.h"
#include "features/settings/presentation/screens/pos_pdf_settings_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/screens/support_tickets_screen.h"
#include "features/settings/presentation/screens/template_designer_screen.h"
#include "features/sms/presentation/screens/sms_dashboard_screen.h"
#include "features/sms/presentation/screens/sms_logs_screen.h"
#include "features/sms/presentation/screens/sms_settings_screen.h"
#include "features/trash/presentation/screens/trash_screen.h"
#include "features/vendors/data/models/vendor_model.h"
#include "features/vendors/presentation/screens/vendor_create_screen.h"
#include "features/vendors/presentation/screens/vendor_detail_screen.h"
#include "features/vendors/presentation/screens/vendors_screen.h"

#include "core/routes/app_router.h"
#include "wiring/routes/unavailable_route.h"

#include <QJsonObject>
#include <QVariantMap>
#include <QWidget>

namespace {

// {"returnCreated": true} handed over as the navigation extra (a map).
bool returnCreatedOf(const RouteState& state) {
  // The extra may be either of two map types, since extraAs gives a pointer only for the type
  // asked for. The first match decides: a QVariantMap without the key yields an invalid QVariant,
  // whose toBool() is false, and the JSON form is not tried after it.
  if (const auto* map = state.extraAs<QVariantMap>()) return map->value(QStringLiteral("returnCreated")).toBool();
  // This form is stricter than the one above: QJsonValue::toBool() is true only for a JSON boolean
  // true, so the string "true" counts as false here, while a QVariant holding that string counts
  // as true.
  if (const auto* json = state.extraAs<QJsonObject>()) return json->value(QStringLiteral("returnCreated")).toBool();
  // With no extra, or one of another type, the create screens get false.
  return false;
}

// Gives the customer that the navigating page handed over, or nullopt when the extra is absent or
// of another type. The edit and detail rows pass the result on beside the id, so the id is there
// in both cases.
std::optional<CustomerModel> passedCustomer(const RouteState& state) {
  // The pointer refers to the object inside the route state. Returning a copy keeps the result
  // independent of how long that state lives.
  if (const CustomerModel* customer = state.extraAs<CustomerModel>()) return *customer;
  return std::nullopt;
}

// Works as passedCustomer does, for the expense edit row. The create row does not call it, so an
// expense left in the extra has no effect there.
std::optional<ExpenseModel> passedExpense(const RouteState& state) {
  if (const ExpenseModel* expense = state.extraAs<ExpenseModel>()) return *expense;
  return std::nullopt;
}

// Works as passedCustomer does, but only the supplier edit row uses it; the supplier detail row
// passes the id alone.
std::optional<VendorModel> passedVendor(const RouteState& state) {
  if (const VendorModel* vendor = state.extraAs<VendorModel>()) return *vendor;
  return std::nullopt;
}

}  // namespace

// The settings branch, in the table's order: the router takes the first match,
// so every literal segment ("/products/analytics", "/customers/create") stands
// before the ":id" row of its family. A row whose screen is not built yet shows
// the page that names it.
RouteList getSettingsBranchRoutes() {
  // Rows are appended in matching order, so the place of a push_back is part of its meaning. A new
  // literal path must go above the parameter row that would also fit it.
  RouteList routes;

  // The hub and the pages it links to.
  routes.push_back(AppRoute(QStringLiteral("/settings"), [](const PageContext& c) -> QWidget* {
    return new SettingsScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/settings/booking-config"), [](const PageContext& c) -> QWidget* {
    return new BookingSettingsScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/settings/currency"), [](const PageContext& c) -> QWidget* {
    return new CurrencySettingsScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/business-setup"), [](const PageContext& c) -> QWidget* {
    return new BusinessSetupScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/sms"), [](const PageContext& c) -> QWidget* {
    return new SmsDashboardScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/sms/logs"),
                            [](const PageContext& c) -> QWidget* { return new SmsLogsScreen(c.container, c.router); }));
  routes.push_back(AppRoute(QStringLiteral("/sms/settings"), [](const PageContext& c) -> QWidget* {
    return new SmsSettingsScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/pdf-settings"), [](const PageContext& c) -> QWidget* {
    return new PdfSettingsScreen(c.container, c.router);
  }));
  // The kind and the title travel in the query ("PDF Settings" without a title).
  routes.push_back(AppRoute(QStringLiteral("/pdf-settings/feature"), [](const PageContext& c) -> QWidget* {
    // The default applies only when the query has no title at all. A title that is present is
    // passed on as it stands.
    const QString title = c.state.queryParameter(QStringLiteral("title")).value_or(QStringLiteral("PDF Settings"));
    // The type stays optional and gets no default here, so the screen itself has to deal with a
    // missing one.
    return new FeaturePdfSettingsScreen(c.container, c.router, c.state.queryParameter(QStringLiteral("type")), title);
  }));
  routes.push_back(AppRoute(QStringLiteral("/pdf-settings/pos"), [](const PageContext& c) -> QWidget* {
    return new PosPdfSettingsScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/custom-templates"), [](const PageContext& c) -> QWidget* {
    return new CustomTemplatesScreen(c.container, c.router);
  }));
  // The extra: the template to edit (anything else: a new one).
  routes.push_back(AppRoute(QStringLiteral("/template-designer"), [](const PageContext& c) -> QWidget* {
    // An empty optional means a new template. The passed template is copied, so the designer is
    // not handed the object held in the route state.
    std::optional<PdfTemplateModel> editing;
    if (const PdfTemplateModel* passed = c.state.extraAs<PdfTemplateModel>()) editing = *passed;
    return new TemplateDesignerScreen(c.container, c.router, editing);
  }));
  routes.push_back(AppRoute(QStringLiteral("/support-tickets"), [](const PageContext& c) -> QWidget* {
    return new SupportTicketsScreen(c.container, c.router);
  }));

  // Customers.
  routes.push_back(AppRoute(QStringLiteral("/customers"), [](const PageContext& c) -> QWidget* {
    return new CustomersScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/customers/create"), [](const PageContext& c) -> QWidget* {
    // The two nullopts stand where the edit row passes the id and the customer, which makes this
    // the create form. Only here can the extra ask for returnCreated.
    return new CustomerCreateScreen(c.container, c.router, std::nullopt, std::nullopt, returnCreatedOf(c.state));
  }));
  routes.push_back(AppRoute(QStringLiteral("/customers/edit/:id"), [](const PageContext& c) -> QWidget* {
    // The extra is a single value and here it may hold the customer, so the returnCreated argument
    // is fixed to false instead of being read from it.
    return new CustomerCreateScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                    passedCustomer(c.state), false);
  }));
  // This row must stay below "/customers/create": placed above it, it would match that address
  // first and open a detail page for the id "create".
  routes.push_back(AppRoute(QStringLiteral("/customers/:id"), [](const PageContext& c) -> QWidget* {
    return new CustomerDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                    passedCustomer(c.state));
  }));

  // Products, their tools and the branch analytics.
  routes.push_back(AppRoute(QStringLiteral("/products"), [](const PageContext& c) -> QWidget* {
    return new ProductsScreen(c.container, c.router);
  }));
  // The extra of a create is the name to start with.
  routes.push_back(AppRoute(QStringLiteral("/products/create"), [](const PageContext& c) -> QWidget* {
    // The extra of this row is a plain QString, not a map, so returnCreatedOf is not used. Without
    // a text the name stays nullopt, which differs from an empty name.
    std::optional<QString> name;
    if (const QString* text = c.state.extraAs<QString>()) name = *text;
    // The nullopts fill the id and product places that the edit row uses, and the name comes after
    // them.
    return new ProductCreateScreen(c.container, c.router, std::nullopt, std::nullopt, name);
  }));
  routes.push_back(AppRoute(QStringLiteral("/products/export"), [](const PageContext& c) -> QWidget* {
    return new ProductExportScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/products/barcode-center"), [](const PageContext& c) -> QWidget* {
    return new BarcodePrintCenterScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/products/analytics"), [](const PageContext& c) -> QWidget* {
    return new StockValuationScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/products/stock-report"), [](const PageContext& c) -> QWidget* {
    return new StockReportScreen(c.container, c.router);
  }));
  // This path shares no stem with the "/products" rows around it, so its place among them does not
  // affect matching.
  routes.push_back(AppRoute(QStringLiteral("/analytics/branch/:id"), [](const PageContext& c) -> QWidget* {
    return new BranchAnalyticsScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")));
  }));
  routes.push_back(AppRoute(QStringLiteral("/products/edit/:id"), [](const PageContext& c) -> QWidget* {
    // The product is optional because the address alone can open this page. An extra of another
    // type, such as the text used by the create row, leaves it empty.
    std::optional<ProductModel> product;
    if (const ProductModel* passed = c.state.extraAs<ProductModel>()) product = *passed;
    // The name argument of the create row is left out here, so the constructor's default applies.
    return new ProductCreateScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")), product);
  }));
  // The product comes along from its page; reached by address, the page loads it.
  routes.push_back(AppRoute(QStringLiteral("/products/:id/commercial-settings"), [](const PageContext& c) -> QWidget* {
    // The edit row above also fits "/products/edit/commercial-settings" and comes first, so that
    // address opens the edit form with the id "commercial-settings".
    std::optional<ProductModel> product;
    if (const ProductModel* passed = c.state.extraAs<ProductModel>()) product = *passed;
    return new ProductCommercialSettingsScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                               product);
  }));
  // The extra counts only as the item itself.
  routes.push_back(AppRoute(QStringLiteral("/products/:id"), [](const PageContext& c) -> QWidget* {
    // This row stands last in the product family because its parameter fits any single segment,
    // among them "create", "export", "barcode-center", "analytics" and "stock-report".
    std::optional<ProductModel> product;
    if (const ProductModel* passed = c.state.extraAs<ProductModel>()) product = *passed;
    return new ProductDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")), product);
  }));

  // Categories.
  routes.push_back(AppRoute(QStringLiteral("/categories"), [](const PageContext& c) -> QWidget* {
    return new CategoryListScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/categories/create"), [](const PageContext& c) -> QWidget* {
    // Leaving out the id selects the create form; the edit row below uses the same class with an
    // id.
    return new CategoryCreateScreen(c.container, c.router);
  }));
  routes.push_back(AppRoute(QStringLiteral("/categories/edit/:id"), [](const PageContext& c) -> QWidget* {
    // Only the id is passed, and a category in the extra would be ignored. The same holds for the
    // detail row below.
    return new CategoryCreateScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")));
  }));
  routes.push_back(AppRoute(QStringLiteral("/categories/:id"), [](const PageContext& c) -> QWidget* {
    return new CategoryDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")));
  }));

  // Suppliers.
  routes.push_back(AppRoute(QStringLiteral("/vendors"),
                            [](const PageContext& c) -> QWidget* { return new VendorsScreen(c.container, c.router); }));
  routes.push_back(AppRoute(QStringLiteral("/vendors/create"), [](const PageContext& c) -> QWidget* {
    // Follows the customer create row: no id, no model, and the flag read from the extra.
    return new VendorCreateScreen(c.container, c.router, std::nullopt, std::nullopt, returnCreatedOf(c.state));
  }));
  routes.push_back(AppRoute(QStringLiteral("/vendors/edit/:id"), [](const PageContext& c) -> QWidget* {
    // The false is returnCreated again, since the extra is read as a supplier here.
    return new VendorCreateScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                  passedVendor(c.state), false);
  }));
  routes.push_back(AppRoute(QStringLiteral("/vendors/:id"), [](const PageContext& c) -> QWidget* {
    return new VendorDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")));
  }));

  // Expenses.
  routes.push_back(AppRoute(QStringLiteral("/expenses"), [](const PageContext& c) -> QWidget* {
    // The dates stay optional, unlike in the point-of-sale history, where a missing one becomes a
    // null string. The screen can therefore tell a date that was not given from one given empty.
    return new ExpensesScreen(c.container, c.router, c.state.queryParameter(QStringLiteral("dateFrom")),
                              c.state.queryParameter(QStringLiteral("dateTo")));
  }));
  routes.push_back(AppRoute(QStringLiteral("/expenses/create"), [](const PageContext& c) -> QWidget* {
    // Both the id and the expense are empty for a new expense. This screen is passed no
    // returnCreated flag, so such an extra has no effect on this route.
    return new ExpenseCreateScreen(c.container, c.router, std::nullopt, std::nullopt);
  }));
  routes.push_back(AppRoute(QStringLiteral("/expenses/edit/:id"), [](const PageContext& c) -> QWidget* {
    // The id always comes from the path, and the expense is added only when the extra holds one.
    // Opening "/expenses/edit/7" without an extra passes "7" and nullopt.
    return new ExpenseCreateScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                   passedExpense(c.state));
  }));

  routes.push_back(AppRoute(QStringLiteral("/trash"), [](const PageContext& c) -> QWidget* {
    return new TrashBinScreen(c.container, c.router);
  }));
  return routes;
}
