/*
 * Holds the fixed permission tables and the rules that read them. The matrix written in
 * buildLayout is the base: layout() keeps it, featureOf and featureActions look things up in it,
 * and isBusinessEnabled and applyPermissionChange rely on those two. A stored record enters
 * through formPermissions, which starts from the defaults, copies the stored entries over them and
 * rewrites older keys by upgradeTable. The tables are built at first call and stay constant
 * afterwards. Key strings are repeated across the key list, the layout, the help rows and the
 * upgrade table, so adding or renaming a key means touching each place that names it.
 */
#include "features/employees/domain/employee_permission_catalog.h"

#include <QHash>
#include <QSet>

namespace {

using Catalog = EmployeePermissionCatalog;

// Must stay equal to the module string that the hotel helper in buildLayout writes, because
// isBusinessEnabled compares the two to decide whether the hotel switch applies.
const QString kHotelModule = QStringLiteral("module_hotel");

// The order written here is the order that layout() and featureActions() hand out. Key, module and
// switch are spelled separately because none follows from another: "Stock transfers" has the key
// stock_transfers_view, the module module_multi_branch and the switch stockTransfers, and "Goods
// received notes" shares module_vendors with "Suppliers".
QList<Catalog::Group> buildLayout() {
  // Fills Feature by position, so the argument order has to follow the field order of the struct;
  // four of the fields are strings, and a swapped pair would still compile. Leaving out the
  // actions gives a plain switch with an empty list, as for "cheques".
  const auto f = [](const char* title, const char* key, const char* module, const char* featureSwitch,
                    QStringList actions = {}) {
    return Catalog::Feature{QString::fromUtf8(title), QString::fromLatin1(key), QString::fromLatin1(module),
                            QString::fromLatin1(featureSwitch), std::move(actions)};
  };
  // Hotel rows share one module and have no feature switch. The empty switch is never looked up,
  // because heldFalse answers false for an empty key.
  const auto hotel = [&](const char* title, const char* key) { return f(title, key, "module_hotel", ""); };
  return {
      {QStringLiteral("Sales & customer service"),
       {
           f("Invoices", "invoices_view", "module_invoices", "invoices",
             {"Create invoices|invoices_create", "Edit drafts|invoices_update", "Record payments|invoices_payment",
              "Void invoices|invoices_void|s", "Export / share|invoices_export",
              "Override discounts|invoices_discount_override|s"}),
           f("Quotations", "quotations_view", "module_quotations", "quotations",
             {"Create quotations|quotations_create", "Edit quotations|quotations_update",
              "Convert to invoice|quotations_convert", "Delete quotations|quotations_delete|s"}),
           f("POS", "pos_view", "module_pos", "pos",
             {"View sales history|pos_view_sales_history", "Complete sales|pos_sell", "Void sales|pos_void_sale|s",
              "Override discounts|pos_discount_override|s"}),
           f("Customers", "customers_view", "module_customers", "customers",
             {"Create customers|customers_create", "Edit customers|customers_update",
              "Delete customers|customers_delete|s"}),
       }},
      {QStringLiteral("Products & purchasing"),
       {
           f("Products & catalog", "products_view", "module_products", "products",
             {"Create products|products_create", "Edit product details|products_update",
              "Delete products|products_delete|s", "Change prices / cost|products_price_update|s",
              "Manage discounts|products_discount_manage|s", "Adjust stock|products_stock_adjust|s",
              "Manage serial numbers|products_serial_manage"}),
           f("Suppliers", "vendors_view", "module_vendors", "vendors",
             {"Create suppliers|vendors_create", "Edit suppliers|vendors_update", "Delete suppliers|vendors_delete|s"}),
           f("Goods received notes", "grns_view", "module_vendors", "grns",
             {"Create GRNs|grns_create", "Edit draft GRNs|grns_update_draft", "Approve GRNs|grns_approve|s",
              "Edit finalized GRNs|grns_update_received|s", "Delete GRNs|grns_delete|s"}),
           f("Stock transfers", "stock_transfers_view", "module_multi_branch", "stockTransfers",
             {"Create transfers|stock_transfers_create", "Dispatch stock|stock_transfers_dispatch|s",
              "Receive stock|stock_transfers_receive"}),
       }},
      {QStringLiteral("Operations & money"),
       {
           f("Repairs", "repairs_view", "module_repairs", "repairs",
             {"Create repairs|repairs_create", "Update repairs|repairs_update",
              "Internal notes|repairs_internal_notes|s", "Close repairs|repairs_close",
              "Delete repairs|repairs_delete|s"}),
           f("Appointments", "appointments_view", "module_appointments", "appointments",
             {"Create appointments|appointments_create", "Edit appointments|appointments_update",
              "Cancel appointments|appointments_cancel|s"}),
           f("Expenses", "expenses_view", "", "",
             {"Create expenses|expenses_create", "Edit expenses|expenses_update", "Approve expenses|expenses_approve|s",
              "Delete expenses|expenses_delete|s"}),
           f("Cash drawer", "cash_drawer_view", "module_cash_drawer", "cash_drawer",
             {"Open shift|cash_drawer_open_shift", "Close shift|cash_drawer_close_shift",
              "Cash adjustments|cash_drawer_adjust|s"}),
       }},
      {QStringLiteral("Insights & reports"),
       {
           f("Reports center", "reports_view", "module_reports", "reports",
             {"Sales reports|reports_sales", "Inventory reports|reports_inventory",
              "Purchase reports|reports_purchases", "Financial reports|reports_financial|s",
              "Operations reports|reports_operations", "Export PDF|reports_export_pdf",
              "Export Excel|reports_export_excel|s"}),
           f("Dashboard", "dashboard", "", "",
             {"Financial KPIs|dashboard_financials|s", "Sales chart|dashboard_sales_chart",
              "Recent transactions|dashboard_recent_lists"}),
           f("Analytics & P&L", "analytics", "module_analytics", ""),
           f("Business financials", "business_financials", "module_business_financials", ""),
           f("Cheque management", "cheques", "module_cheques", ""),
       }},
      {QStringLiteral("Hotel PMS"),
       {
           hotel("View rooms", "hotel_view_rooms"),
           hotel("Manage rooms", "hotel_manage_rooms"),
           hotel("Manage bookings", "hotel_manage_bookings"),
           hotel("Check in guests", "hotel_checkin"),
           hotel("Check out guests", "hotel_checkout"),
           hotel("Shift or upgrade room", "hotel_shift_room"),
           hotel("View guest folio", "hotel_view_folio"),
           hotel("View hotel reports", "hotel_view_reports"),
           hotel("Export hotel reports", "hotel_export_reports"),
       }},
  };
}

// Built once by the lambda on the first call and then shared by reference. The nine hotel keys
// have no row here, so helpFor composes their sentence from the label.
const QHash<QString, QString>& helpTexts() {
  static const QHash<QString, QString> table = [] {
    const char* rows[][2] = {
        {"dashboard", "Lets this employee open the dashboard."},
        {"dashboard_financials", "Lets this employee view financial dashboard figures."},
        {"dashboard_sales_chart", "Lets this employee view the sales chart."},
        {"dashboard_recent_lists", "Lets this employee view recent transactions."},
        {"invoices_view", "Lets this employee open and view invoices."},
        {"invoices_create", "Lets this employee create new invoices."},
        {"invoices_update", "Lets this employee edit invoice drafts."},
        {"invoices_payment", "Lets this employee record invoice payments."},
        {"invoices_void", "Lets this employee void an invoice."},
        {"invoices_export", "Lets this employee print, export, or share invoices."},
        {"invoices_discount_override", "Lets this employee apply discounts outside normal limits."},
        {"quotations_view", "Lets this employee open and view quotations."},
        {"quotations_create", "Lets this employee create new quotations."},
        {"quotations_update", "Lets this employee edit quotations."},
        {"quotations_convert", "Lets this employee convert a quotation to an invoice."},
        {"quotations_delete", "Lets this employee delete quotations."},
        {"products_view", "Lets this employee view products and the catalog."},
        {"products_create", "Lets this employee add new products."},
        {"products_update", "Lets this employee edit product details."},
        {"products_delete", "Lets this employee delete products."},
        {"products_price_update", "Lets this employee change product prices or cost."},
        {"products_discount_manage", "Lets this employee manage product discounts."},
        {"products_stock_adjust", "Lets this employee manually adjust stock quantities."},
        {"products_serial_manage", "Lets this employee manage product serial numbers."},
        {"customers_view", "Lets this employee view customer records."},
        {"customers_create", "Lets this employee add customer records."},
        {"customers_update", "Lets this employee edit customer records."},
        {"customers_delete", "Lets this employee delete customer records."},
        {"vendors_view", "Lets this employee view supplier records."},
        {"vendors_create", "Lets this employee add suppliers."},
        {"vendors_update", "Lets this employee edit supplier records."},
        {"vendors_delete", "Lets this employee delete supplier records."},
        {"grns_view", "Lets this employee view goods received notes."},
        {"grns_create", "Lets this employee create goods received notes."},
        {"grns_update_draft", "Lets this employee edit draft goods received notes."},
        {"grns_approve", "Lets this employee approve a goods received note."},
        {"grns_update_received", "Lets this employee edit a finalized goods received note."},
        {"grns_delete", "Lets this employee delete goods received notes."},
        {"expenses_view", "Lets this employee view expenses."},
        {"expenses_create", "Lets this employee create expense records."},
        {"expenses_update", "Lets this employee edit expense records."},
        {"expenses_approve", "Lets this employee approve expenses."},
        {"expenses_delete", "Lets this employee delete expenses."},
        {"repairs_view", "Lets this employee view repair jobs."},
        {"repairs_create", "Lets this employee create repair jobs."},
        {"repairs_update", "Lets this employee update repair jobs."},
        {"repairs_internal_notes", "Lets this employee view and add internal repair notes."},
        {"repairs_close", "Lets this employee close completed repair jobs."},
        {"repairs_delete", "Lets this employee delete repair jobs."},
        {"appointments_view", "Lets this employee view appointments."},
        {"appointments_create", "Lets this employee create appointments."},
        {"appointments_update", "Lets this employee edit appointments."},
        {"appointments_cancel", "Lets this employee cancel appointments."},
        {"pos_view", "Lets this employee open the POS screen."},
        {"pos_view_sales_history", "Lets this employee view POS sale history without starting a shift."},
        {"pos_sell", "Lets this employee complete POS sales."},
        {"pos_void_sale", "Lets this employee void a completed POS sale."},
        {"pos_discount_override", "Lets this employee apply POS discounts outside normal limits."},
        {"cash_drawer_view", "Lets this employee access the cash drawer."},
        {"cash_drawer_open_shift", "Lets this employee open a cash drawer shift."},
        {"cash_drawer_close_shift", "Lets this employee close a cash drawer shift."},
        {"cash_drawer_adjust", "Lets this employee record a cash adjustment."},
        {"stock_transfers_view", "Lets this employee view stock transfers."},
        {"stock_transfers_create", "Lets this employee create stock transfers."},
        {"stock_transfers_dispatch", "Lets this employee dispatch stock to another location."},
        {"stock_transfers_receive", "Lets this employee receive transferred stock."},
        {"reports_view", "Lets this employee open the reports center."},
        {"reports_sales", "Lets this employee view sales reports."},
        {"reports_inventory", "Lets this employee view inventory reports."},
        {"reports_purchases", "Lets this employee view purchase reports."},
        {"reports_financial", "Lets this employee view financial reports."},
        {"reports_operations", "Lets this employee view operations reports."},
        {"reports_export_pdf", "Lets this employee export reports as PDF."},
        {"reports_export_excel", "Lets this employee export reports as Excel files."},
        {"analytics", "Lets this employee access analytics."},
        {"business_financials", "Lets this employee access business financial data."},
        {"cheques", "Lets this employee access cheque management."},
    };
    QHash<QString, QString> out;
    // insert replaces an existing value, so if a key were listed twice the later row would win.
    for (const auto& row : rows) out.insert(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
    return out;
  }();
  return table;
}

// Stops at the first module whose gate answers true; an empty list gives false.
bool onAny(const PermissionGates& gates, std::initializer_list<const char*> modules) {
  for (const char* m : modules) {
    if (gates.module(QString::fromLatin1(m))) return true;
  }
  return false;
}

// Tells an explicit false apart from no answer. A missing map, an empty key, an absent entry and a
// value that is not a boolean (null, 0, "false") all return false here, so the caller hides
// nothing on their account.
bool heldFalse(const std::optional<QJsonObject>& map, const QString& key) {
  if (!map || key.isEmpty()) return false;
  const QJsonValue v = map->value(key);
  return v.isBool() && !v.toBool();
}

}  // namespace

// value(n) gives an empty string past the end, so text without a bar becomes a label with an empty
// key. "Void invoices|invoices_void|s" splits into three parts and is sensitive; "Create
// invoices|invoices_create" splits into two and is not. Empty parts are kept by the split, so even
// a trailing bar alone would mark the action.
Catalog::Action Catalog::Action::parse(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('|'));
  Action a;
  a.label = parts.value(0);
  a.key = parts.value(1);
  a.sensitive = parts.size() > 2;
  return a;
}

// Parses the texts anew on each call and returns a fresh list in the order of the layout; nothing
// is cached in the feature.
QList<Catalog::Action> Catalog::Feature::parsedActions() const {
  QList<Action> out;
  out.reserve(actions.size());
  for (const QString& text : actions) out.append(Action::parse(text));
  return out;
}

// This order carries over to defaults(), and from there to the start of each map that
// formPermissions builds. The list is written out by hand rather than derived from layout(), whose
// groups run in a different order: "dashboard" is first here but sits in the fourth group there.
const QStringList& Catalog::keys() {
  static const QStringList table = [] {
    QStringList out;
    const char* all[] = {
        "dashboard",
        "dashboard_financials",
        "dashboard_sales_chart",
        "dashboard_recent_lists",
        "invoices_view",
        "invoices_create",
        "invoices_update",
        "invoices_payment",
        "invoices_void",
        "invoices_export",
        "invoices_discount_override",
        "quotations_view",
        "quotations_create",
        "quotations_update",
        "quotations_convert",
        "quotations_delete",
        "products_view",
        "products_create",
        "products_update",
        "products_delete",
        "products_price_update",
        "products_discount_manage",
        "products_stock_adjust",
        "products_serial_manage",
        "customers_view",
        "customers_create",
        "customers_update",
        "customers_delete",
        "vendors_view",
        "vendors_create",
        "vendors_update",
        "vendors_delete",
        "grns_view",
        "grns_create",
        "grns_update_draft",
        "grns_approve",
        "grns_update_received",
        "grns_delete",
        "expenses_view",
        "expenses_create",
        "expenses_update",
        "expenses_approve",
        "expenses_delete",
        "repairs_view",
        "repairs_create",
        "repairs_update",
        "repairs_internal_notes",
        "repairs_close",
        "repairs_delete",
        "appointments_view",
        "appointments_create",
        "appointments_update",
        "appointments_cancel",
        "pos_view",
        "pos_view_sales_history",
        "pos_sell",
        "pos_void_sale",
        "pos_discount_override",
        "cash_drawer_view",
        "cash_drawer_open_shift",
        "cash_drawer_close_shift",
        "cash_drawer_adjust",
        "stock_transfers_view",
        "stock_transfers_create",
        "stock_transfers_dispatch",
        "stock_transfers_receive",
        "reports_view",
        "reports_sales",
        "reports_inventory",
        "reports_purchases",
        "reports_financial",
        "reports_operations",
        "reports_export_pdf",
        "reports_export_excel",
        "analytics",
        "business_financials",
        "cheques",
        "hotel_view_rooms",
        "hotel_manage_rooms",
        "hotel_manage_bookings",
        "hotel_checkin",
        "hotel_checkout",
        "hotel_shift_room",
        "hotel_view_folio",
        "hotel_view_reports",
        "hotel_export_reports",
    };
    for (const char* k : all) out.append(QString::fromLatin1(k));
    return out;
  }();
  return table;
}

PermissionMap Catalog::defaults() {
  PermissionMap out;
  out.reserve(keys().size());
  // Each key gets an entry even though it is false, so a form lists the whole catalogue and not
  // just what a record happened to store.
  for (const QString& key : keys()) out.append(key, false);
  return out;
}

// The table lives until the program ends and is never changed, which is what lets featureOf hand
// out pointers into it.
const QList<Catalog::Group>& Catalog::layout() {
  static const QList<Group> table = buildLayout();
  return table;
}

// Scans the groups in order and compares feature keys only. An action key such as invoices_create
// therefore gives null, just like an unknown key.
const Catalog::Feature* Catalog::featureOf(const QString& featureKey) {
  for (const Group& g : layout()) {
    for (const Feature& f : g.features) {
      // Both loop variables are references, so this address points into the static table and not
      // at a copy that would die with the loop.
      if (f.key == featureKey) return &f;
    }
  }
  return nullptr;
}

// Derived from layout() on the first call, so a change to the matrix reaches applyPermissionChange
// without a second table to maintain.
const QList<QPair<QString, QStringList>>& Catalog::featureActions() {
  static const QList<QPair<QString, QStringList>> table = [] {
    QList<QPair<QString, QStringList>> out;
    for (const Group& g : layout()) {
      for (const Feature& f : g.features) {
        // Two kinds of feature drop out: those without actions, such as "analytics" and the hotel
        // rows, and those whose key lacks the "_view" ending. "dashboard" has three actions but
        // fails the second test, so switching it leaves dashboard_financials and its other actions
        // as they were.
        if (f.actions.isEmpty() || !f.key.endsWith(QLatin1String("_view"))) continue;
        QStringList actionKeys;
        for (const Action& a : f.parsedActions()) actionKeys.append(a.key);
        out.append({f.key, actionKeys});
      }
    }
    return out;
  }();
  return table;
}

// The label matters only for keys without a row: hotel_checkin with "Check in guests" gives "Lets
// this employee access Check in guests.", while invoices_void returns its own sentence whatever
// label is passed.
QString Catalog::helpFor(const QString& key, const QString& label) {
  const auto it = helpTexts().constFind(key);
  // Comparing iterators from two calls is valid because helpTexts() returns the same static table
  // each time.
  if (it != helpTexts().constEnd()) return *it;
  return QStringLiteral("Lets this employee access ") + label + QLatin1Char('.');
}

// These keys fall into three sets. 21 have a row in upgradeTable and are replaced by it; 23, such
// as "dashboard", "cheques" and the hotel keys, are spelled the same in keys() and need no
// rewriting; "bypassWarranty" is in neither.
const QStringList& Catalog::legacyKeys() {
  static const QStringList table{
      "dashboard",
      "invoices",
      "quotations",
      "repairs",
      "editRepairNotes",
      "products",
      "product_discounts",
      "customers",
      "vendors",
      "grns",
      "approveGrn",
      "editReceivedGrn",
      "deleteGrn",
      "bypassWarranty",
      "delete",
      "expenses",
      "analytics",
      "appointments",
      "cash_drawer",
      "business_financials",
      "reports",
      "reports_sales",
      "reports_inventory",
      "reports_purchases",
      "reports_financial",
      "reports_operations",
      "reports_export_pdf",
      "reports_export_excel",
      "pos",
      "dashboard_financials",
      "dashboard_sales_chart",
      "dashboard_recent_lists",
      "cheques",
      "stockTransfers",
      "dispatchTransfer",
      "receiveTransfer",
      "hotel_view_rooms",
      "hotel_manage_rooms",
      "hotel_checkin",
      "hotel_checkout",
      "hotel_shift_room",
      "hotel_view_folio",
      "hotel_manage_bookings",
      "hotel_view_reports",
      "hotel_export_reports",
  };
  return table;
}

// A row grants what the older key stands for here, not the whole feature: "invoices" leaves out
// invoices_void, which comes from "delete", and invoices_discount_override, which no row grants.
// Others that no row grants include products_price_update, expenses_approve and
// cash_drawer_adjust; they become true only if the stored record itself holds them. No granted key
// is also an older key of this table, so the removal that follows the upgrade cannot take a grant
// away.
const QList<QPair<QString, QStringList>>& Catalog::upgradeTable() {
  static const QList<QPair<QString, QStringList>> table{
      {"invoices", {"invoices_view", "invoices_create", "invoices_update", "invoices_payment", "invoices_export"}},
      {"quotations", {"quotations_view", "quotations_create", "quotations_update", "quotations_convert"}},
      {"products", {"products_view", "products_create", "products_update"}},
      {"customers", {"customers_view", "customers_create", "customers_update"}},
      {"vendors", {"vendors_view", "vendors_create", "vendors_update"}},
      {"grns", {"grns_view", "grns_create", "grns_update_draft"}},
      {"approveGrn", {"grns_approve"}},
      {"editReceivedGrn", {"grns_update_received"}},
      {"deleteGrn", {"grns_delete"}},
      {"expenses", {"expenses_view", "expenses_create", "expenses_update"}},
      {"repairs", {"repairs_view", "repairs_create", "repairs_update"}},
      {"editRepairNotes", {"repairs_internal_notes"}},
      {"appointments", {"appointments_view", "appointments_create", "appointments_update"}},
      {"pos", {"pos_view", "pos_view_sales_history", "pos_sell"}},
      {"cash_drawer", {"cash_drawer_view", "cash_drawer_open_shift", "cash_drawer_close_shift"}},
      {"stockTransfers", {"stock_transfers_view", "stock_transfers_create"}},
      {"dispatchTransfer", {"stock_transfers_dispatch"}},
      {"receiveTransfer", {"stock_transfers_receive"}},
      {"reports", {"reports_view"}},
      {"product_discounts", {"products_discount_manage"}},
      {"delete",
       {"products_delete", "customers_delete", "vendors_delete", "quotations_delete", "repairs_delete",
        "expenses_delete", "appointments_cancel", "invoices_void", "pos_void_sale"}},
  };
  return table;
}

// Decides from `stored` and writes to `form`, so the outcome does not depend on what the form
// already held for the older keys. Grants are set one by one without applyPermissionChange:
// "delete" alone sets products_delete and leaves products_view as it was.
void Catalog::upgradeLegacyPermissions(const PermissionMap& stored, PermissionMap& form) {
  // The rows in order, "delete" (the last row) included; grants only add.
  for (const auto& [older, grants] : upgradeTable()) {
    // An older key stored as false is skipped rather than copied as a refusal, so it cannot clear
    // a catalogue key that the record grants directly or through another row.
    if (!stored.value(older)) continue;
    for (const QString& key : grants) form.set(key, true);
  }
  // Removes each older key whether it was true, false or absent; otherwise the ones that
  // formPermissions copied in would stay in the form beside their replacements.
  for (const auto& row : upgradeTable()) form.remove(row.first);
}

// For a record holding just "grns" as true, the defaults give 86 false keys, the copy adds "grns",
// and the upgrade sets grns_view, grns_create and grns_update_draft and removes "grns": 86 keys
// remain, three of them true.
PermissionMap Catalog::formPermissions(const PermissionMap& stored) {
  PermissionMap form = defaults();
  // Stored false values are copied as well as true ones. Keys outside the catalogue come in here
  // too, which is how "bypassWarranty" survives into the form.
  for (const PermissionMap::Entry& e : stored.entries()) form.set(e.key, e.granted);
  // Has to follow the copy. Run earlier, its grants could be overwritten by a stored false, and
  // the older keys it removes would be copied back in.
  upgradeLegacyPermissions(stored, form);
  return form;
}

// The checks run from general to specific, and the first that decides returns. With a profile
// whose modules hold module_vendors as false, both vendors_view and grns_view are hidden; with
// grns held as false in featureConfig, only grns_view is.
bool Catalog::isBusinessEnabled(const BusinessSwitches* business, const QString& featureKey) {
  if (!business) return false;
  const Feature* feature = featureOf(featureKey);
  // A key that is no feature of the layout, action keys included, has no module or switch to hide
  // it, so it counts as enabled once there is a profile.
  if (!feature) return true;
  if (heldFalse(business->modules, feature->module)) return false;
  if (heldFalse(business->featureConfig, feature->featureSwitch)) return false;
  // Reached only when module_hotel is not held as false, so a hotel feature needs both: no
  // explicit false for the module and hotelEnabled set. Unlike an absent module entry, the default
  // hotelEnabled of false does hide.
  if (feature->module == kHotelModule) return business->hotelEnabled;
  return true;
}

// One pass is enough because no feature key is itself an action of another feature, so a change
// never has to travel further than one level. Switching a feature on leaves its actions as they
// were, and switching an action off leaves its feature on.
void Catalog::applyPermissionChange(PermissionMap& map, const QString& key, bool value) {
  map.set(key, value);
  for (const auto& [feature, actions] : featureActions()) {
    // With invoices_view set to false, invoices_create, invoices_void and the other invoice
    // actions are cleared, so no action stays granted under a closed feature.
    if (!value && feature == key) {
      for (const QString& action : actions) map.set(action, false);
    }
    // With pos_sell set to true, pos_view is switched on too. Keys outside the featureActions
    // table, such as "cheques" or the hotel keys, match neither branch and change alone.
    if (value && actions.contains(key)) map.set(feature, true);
  }
}

// Rules are tried from top to bottom and the first match returns. Names are compared whole, and
// many belong to the older scheme: "invoices" has a rule, while invoices_view matches none and
// takes the final return. Only the viewer's gates are asked here; whether the key is granted is
// left to the caller.
bool Catalog::isPermissionVisible(const QString& key, const PermissionGates& gates) {
  const auto is = [&](const char* k) { return key == QLatin1String(k); };
  const auto module = [&](const char* m) { return gates.module(QString::fromLatin1(m)); };
  if (is("dashboard")) return onAny(gates, {"module_invoices", "module_analytics"});
  if (is("invoices")) return module("module_invoices");
  if (is("quotations")) return module("module_quotations");
  // Asks the viewer's permission gate instead of a module, in line with the layout, where
  // "Expenses" has no module.
  if (is("expenses")) return gates.feature(QStringLiteral("expenses"));
  if (is("cash_drawer")) return module("module_cash_drawer");
  if (is("analytics")) return module("module_analytics");
  if (is("business_financials")) return module("module_business_financials");
  // Built once, as this function may run for many keys. It holds the older "reports" beside the
  // seven report keys that both schemes share, but not reports_view.
  static const QSet<QString> reports{
      "reports",           "reports_sales",      "reports_inventory",  "reports_purchases",
      "reports_financial", "reports_operations", "reports_export_pdf", "reports_export_excel"};
  // Both gates must agree: a viewer without the "reports" permission sees none of these chips even
  // while the module is on.
  if (reports.contains(key)) return module("module_reports") && gates.feature(QStringLiteral("reports"));
  if (is("repairs") || is("editRepairNotes")) return module("module_repairs");
  if (is("customers")) return true;
  if (is("appointments")) return module("module_appointments");
  if (is("products") || is("product_discounts")) return module("module_products");
  if (is("grns") || is("vendors")) return module("module_vendors");
  // The older "delete" spans many features, so one active module out of the ten is enough to show
  // it.
  if (is("delete")) {
    return onAny(gates, {"module_invoices", "module_quotations", "module_repairs", "module_products", "module_vendors",
                         "module_appointments", "module_cash_drawer", "module_analytics", "module_business_financials",
                         "module_hotel"});
  }
  // The prefix covers all nine hotel keys, so a new key starting with "hotel_" falls under this
  // rule without an entry of its own.
  if (key.startsWith(QLatin1String("hotel_"))) return module("module_hotel") && gates.hotel(QStringLiteral("hotel"));
  // Keys without a rule are shown by default, for example "cheques", "pos" and "bypassWarranty"; a
  // key that should depend on a gate needs its own line above.
  return true;
}
