/*
 * Decides what a signed-in user may use, working on plain user and business records without any
 * stored state of its own. Each access question passes through ordered checks, and the first check
 * with an answer ends it: no user means no, an admin means yes, and after that the user's
 * permission map and the business's settings are consulted. Two constant tables support the
 * feature check: one turns a short key into its view permission, the other finds the module that a
 * key belongs to. The hotel question stands apart and reads the business alone. The order of the
 * checks is the access policy, so moving one changes who gets in.
 */
#include "session/providers/feature_gates.h"

#include "features/auth/data/models/user_model.h"
#include "features/business/data/models/business_model.h"

#include <QHash>
#include <QJsonValue>

namespace gates {

namespace {

// Roles are compared as exact, case-sensitive strings. A role other than these three gets no
// default access: it passes a check only through an explicit entry in one of the maps.
const QString kAdmin = QStringLiteral("admin");
const QString kOwner = QStringLiteral("business_owner");
const QString kEmployee = QStringLiteral("employee");

// Only an exact JSON boolean counts; absent, null or any other kind is neither.
bool hasTrue(const std::optional<QJsonObject>& map, const QString& key) {
  // hasTrue() and hasFalse() are not opposites. For a missing key or a value such as the string
  // "true" both return false, which lets callers tell "explicitly off" from "not stated".
  if (!map) return false;
  const QJsonValue v = map->value(key);
  return v.isBool() && v.toBool();
}
bool hasFalse(const std::optional<QJsonObject>& map, const QString& key) {
  if (!map) return false;
  const QJsonValue v = map->value(key);
  return v.isBool() && !v.toBool();
}
// Presence alone, whatever the value's kind. Callers pair it with hasTrue(), so an entry that is
// present but not a boolean true counts as a refusal instead of falling through to the next
// source.
bool has(const std::optional<QJsonObject>& map, const QString& key) { return map && map->contains(key); }

// Built at the first call and shared afterwards. Several short keys may lead to one permission
// family, but each short key has a single target.
const QHash<QString, QString>& aliasTable() {
  static const QHash<QString, QString> table = {
      {"invoices", "invoices_view"},
      {"quotations", "quotations_view"},
      {"products", "products_view"},
      {"customers", "customers_view"},
      {"vendors", "vendors_view"},
      {"grns", "grns_view"},
      {"expenses", "expenses_view"},
      {"repairs", "repairs_view"},
      {"appointments", "appointments_view"},
      {"pos", "pos_view"},
      {"cash_drawer", "cash_drawer_view"},
      {"stockTransfers", "stock_transfers_view"},
      {"dispatchTransfer", "stock_transfers_dispatch"},
      {"receiveTransfer", "stock_transfers_receive"},
      {"reports", "reports_view"},
      {"product_discounts", "products_discount_manage"},
  };
  return table;
}

// Written as module to keys for reading, then turned round into key to module for lookup. Both the
// short and the suffixed spellings are listed, because isFeatureEnabled() looks up the module with
// the key as the caller gave it, before aliasing.
const QHash<QString, QString>& moduleTable() {
  static const QHash<QString, QString> table = [] {
    const QList<QPair<QString, QStringList>> modules = {
        {"module_invoices",
         {"invoices", "invoices_view", "invoices_create", "invoices_update", "invoices_payment", "invoices_void"}},
        {"module_cheques", {"cheques"}},
        {"module_quotations",
         {"quotations", "quotations_view", "quotations_create", "quotations_update", "quotations_convert",
          "quotations_delete"}},
        {"module_customers",
         {"customers", "customers_view", "customers_create", "customers_update", "customers_delete"}},
        {"module_vendors",
         {"vendors", "vendors_view", "vendors_create", "vendors_update", "vendors_delete", "grns", "grns_view",
          "grns_create", "grns_update_draft", "grns_approve", "grns_update_received", "grns_delete", "approveGrn",
          "editReceivedGrn", "deleteGrn"}},
        {"module_appointments",
         {"appointments", "appointments_view", "appointments_create", "appointments_update", "appointments_cancel"}},
        {"module_hotel",
         {"bookings", "hotel_view_rooms", "hotel_manage_rooms", "hotel_checkin", "hotel_checkout", "hotel_shift_room",
          "hotel_view_folio", "hotel_manage_bookings", "hotel_view_reports", "hotel_export_reports"}},
        {"module_products",
         {"products", "products_view", "products_create", "products_update", "products_delete", "products_price_update",
          "products_discount_manage", "products_stock_adjust", "products_serial_manage", "product_discounts"}},
        {"module_warranties", {"warranties", "bypassWarranty"}},
        {"module_repairs",
         {"repairs", "repairs_view", "repairs_create", "repairs_update", "repairs_close", "repairs_delete",
          "editRepairNotes"}},
        {"module_cash_drawer",
         {"cash_drawer", "cash_drawer_view", "cash_drawer_open_shift", "cash_drawer_close_shift",
          "cash_drawer_adjust"}},
        {"module_analytics", {"analytics"}},
        {"module_business_financials", {"business_financials"}},
        {"module_reports",
         {"reports", "reports_sales", "reports_inventory", "reports_purchases", "reports_financial",
          "reports_operations", "reports_export_pdf", "reports_export_excel"}},
        {"module_pdf_settings", {"pdfTemplates"}},
        {"module_employees", {"employees"}},
        {"module_pos", {"pos", "pos_view", "pos_view_sales_history", "pos_sell", "pos_void_sale"}},
        {"module_multi_branch",
         {"multiBranch", "locations", "stockTransfers", "stock_transfers_view", "stock_transfers_create",
          "stock_transfers_dispatch", "stock_transfers_receive", "dispatchTransfer", "receiveTransfer"}},
    };
    QHash<QString, QString> byPermission;
    for (const auto& [module, keys] : modules) {
      // A later insert replaces an earlier one, so a permission key must stay under one module;
      // listed twice, it would belong to the last module alone.
      for (const QString& key : keys) byPermission.insert(key, module);
    }
    return byPermission;
  }();
  return table;
}

}  // namespace

// A key without an alias comes back unchanged: "pos" gives "pos_view", while "pos_sell" stays
// "pos_sell".
QString viewAlias(const QString& key) { return aliasTable().value(key, key); }

std::optional<QString> moduleOfPermission(const QString& key) {
  auto it = moduleTable().constFind(key);
  if (it == moduleTable().constEnd()) return std::nullopt;
  return *it;
}

// Checks run from refusals to grants: the reports switch, then the module switches, then the
// user's own entry, then the business's feature settings, and last the role's default. For
// example, an owner with permissions {"pos_sell": true} is still refused "pos_sell" when the
// business has {"module_pos": false}, because the module is tested first.
bool isFeatureEnabled(const UserModel* user, const BusinessModel* business, const QString& key) {
  if (!user) return false;
  if (user->role == kAdmin) return true;
  const QString lookup = viewAlias(key);
  const std::optional<QJsonObject>& permissions = user->permissions;
  // With neither map nor business there is nothing to judge an employee by. An employee with a
  // business but no permission map goes on, and the business's feature settings decide.
  if (user->role == kEmployee && !permissions && !business) return false;

  // Stands in for both business maps when there is no business, so the lookups below need no null
  // check. It has to live as long as the references that may be bound to it.
  const std::optional<QJsonObject> noMap;
  const std::optional<QJsonObject>& featureConfig = business ? business->featureConfig : noMap;
  const std::optional<QJsonObject>& modules = business ? business->modules : noMap;

  // The "reports" entry acts as a master switch over each "reports_" key: {"reports": false,
  // "reports_sales": true} refuses "reports_sales". A missing entry blocks nothing. The short key
  // "reports" comes through here too, since its alias is "reports_view".
  if (lookup.startsWith(QLatin1String("reports_"))) {
    const QString reports = QStringLiteral("reports");
    if (permissions && permissions->contains(reports) && !hasTrue(permissions, reports)) return false;
    if (has(featureConfig, reports) && !hasTrue(featureConfig, reports)) return false;
  }
  // Only an explicit false closes a module here; a missing or non-boolean entry leaves the
  // decision to the checks below.
  if (auto module = moduleOfPermission(key)) {
    if (hasFalse(permissions, *module)) return false;
    if (hasFalse(modules, *module)) return false;
  }
  // The user's own entry is final in both directions, so the business's feature settings cannot
  // override it.
  if (permissions && permissions->contains(lookup)) return hasTrue(permissions, lookup);
  // One key ending in "_view" marks the map as a detailed list, and then whatever it does not
  // mention is refused. With {"pos_view": true}, an employee asking for "pos_sell" gets no here,
  // whatever the business's feature settings say.
  if (user->role == kEmployee && permissions) {
    for (auto it = permissions->constBegin(); it != permissions->constEnd(); ++it) {
      if (it.key().endsWith(QLatin1String("_view"))) return false;
    }
  }
  // The business's settings are read under the caller's key, not the alias: for "invoices" the
  // entry "invoices" counts, not "invoices_view".
  if (has(featureConfig, key)) return hasTrue(featureConfig, key);
  return user->role == kOwner;
}

// Here the user's entry outranks the business's: permissions {"module_pos": true} give yes even if
// the business has {"module_pos": false}. isFeatureEnabled() treats a false from either side as a
// refusal, so the two can answer differently for the same module.
bool isModuleEnabled(const UserModel* user, const BusinessModel* business, const QString& moduleKey) {
  if (!user) return false;
  if (user->role == kAdmin) return true;
  const std::optional<QJsonObject>& permissions = user->permissions;
  if (user->role == kEmployee && !permissions && !business) return false;
  if (permissions && permissions->contains(moduleKey)) return hasTrue(permissions, moduleKey);
  if (business && has(business->modules, moduleKey)) return hasTrue(business->modules, moduleKey);
  return user->role == kOwner;
}

// The hotel switch comes first; with it off, no phase is available.
bool isHotelFeatureEnabled(const BusinessModel* business, const QString& phaseKey) {
  if (!business || !business->hotelConfig.enabled) return false;
  const AllowedPhases& phases = business->hotelConfig.allowedPhases;
  if (phaseKey == QLatin1String("roomManagement")) return phases.roomManagement;
  if (phaseKey == QLatin1String("frontDesk")) return phases.frontDesk;
  if (phaseKey == QLatin1String("billingAutomation")) return phases.billingAutomation;
  if (phaseKey == QLatin1String("ganttCalendar")) return phases.ganttCalendar;
  if (phaseKey == QLatin1String("analytics")) return phases.analytics;
  // A key that names none of the phases above depends on the hotel switch alone.
  return true;
}

// Two keys may carry this choice, and within the permissions a false under either one beats a true
// under the other: {"module_multi_branch": true, "multiBranch": false} gives no. If the
// permissions state neither, the business's modules decide, and then its feature settings.
bool isMultiBranchEnabled(const UserModel* user, const BusinessModel* business) {
  if (!user) return false;
  if (user->role == kAdmin) return true;
  const QString module = QStringLiteral("module_multi_branch");
  const QString flag = QStringLiteral("multiBranch");
  const std::optional<QJsonObject>& permissions = user->permissions;
  if (permissions) {
    if (hasFalse(permissions, module)) return false;
    if (hasFalse(permissions, flag)) return false;
    if (hasTrue(permissions, module)) return true;
    if (hasTrue(permissions, flag)) return true;
  }
  if (business && business->modules) {
    if (hasFalse(business->modules, module)) return false;
    if (hasTrue(business->modules, module)) return true;
  }
  // There is no default by role at the end, unlike the other user gates: an owner with nothing
  // stated gets no.
  if (!business || !business->featureConfig) return false;
  return hasTrue(business->featureConfig, flag);
}

}  // namespace gates
