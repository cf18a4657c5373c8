/*
 * Holds the built-in texts of the user interface for three language codes and hands them out as
 * shared, read-only maps. Each builder fills a fresh map from literals, and the two functions at
 * the end keep the results in function-local statics, so a table is built on first use and lives
 * until the program exits. LocalizationNotifier takes a table from tableFor when it has no usable
 * cached translations for a code, and goes to english() for a key its current map lacks. Adding a
 * language takes a builder, a static and a branch in tableFor.
 */
#include "core/services/fallback_translations.h"

// The translation tables compiled into the program. Sinhala and Tamil hold only
// the rows whose texts are settled; every other key shows its English text
// through the lookup order (current map, then English, then the key).

namespace {

// English stands behind the other tables, so a key used by a view needs a row here: a key found
// neither in the current map nor in this one is shown as the raw key. Keys are matched by exact,
// case-sensitive text against the other tables and the cached server maps, so renaming one here
// cuts it off from the rows they hold under the old name.
TranslationMap buildEnglish() {
  // The rows go into a hash, so their order here has no meaning. A key must stand only once: on a
  // repeated key the hash keeps one row, and the later text replaces the earlier one without a
  // warning. The literals are laid out at compile time, so filling the table copies no characters.
  return {
      {QStringLiteral("login_title"), QStringLiteral("Workspace Login")},
      {QStringLiteral("login_subtitle"), QStringLiteral("Enter credentials to access workspace")},
      {QStringLiteral("welcome_back"), QStringLiteral("Welcome back")},
      {QStringLiteral("email_label"), QStringLiteral("Email Address")},
      {QStringLiteral("password_label"), QStringLiteral("Password")},
      {QStringLiteral("login_btn"), QStringLiteral("Log In")},
      {QStringLiteral("settings_title"), QStringLiteral("Manage")},
      {QStringLiteral("lang_tile_title"), QStringLiteral("Language / Translation")},
      {QStringLiteral("logout_btn"), QStringLiteral("Log Out of Workspace")},
      {QStringLiteral("cancel"), QStringLiteral("Cancel")},
      {QStringLiteral("yes_logout"), QStringLiteral("Yes, Log Out")},
      {QStringLiteral("welcome_title"), QStringLiteral("Crafted Invoicing.")},
      {QStringLiteral("create_account"), QStringLiteral("Create Account")},
      {QStringLiteral("forgot_password"), QStringLiteral("Forgot password?")},
      {QStringLiteral("email_required"), QStringLiteral("Email or mobile number is required")},
      {QStringLiteral("password_required"), QStringLiteral("Password is required")},
      {QStringLiteral("password_too_short"), QStringLiteral("Password must be at least 6 characters")},
      {QStringLiteral("recent_invoices"), QStringLiteral("Recent Invoices")},
      {QStringLiteral("recent_quotations"), QStringLiteral("Recent Quotations")},
      {QStringLiteral("invoices"), QStringLiteral("Invoices")},
      {QStringLiteral("quotations"), QStringLiteral("Quotations")},
      {QStringLiteral("quick_workspaces"), QStringLiteral("Quick Workspaces")},
      {QStringLiteral("quick_metrics"), QStringLiteral("Quick Metrics")},
      {QStringLiteral("outstanding_balance"), QStringLiteral("Outstanding Balance")},
      {QStringLiteral("total_sales"), QStringLiteral("Total Sales")},
      {QStringLiteral("total_collected"), QStringLiteral("Total Collected")},
      {QStringLiteral("timeline_revenue"), QStringLiteral("Timeline Revenue Logs")},
      {QStringLiteral("analytics_hub"), QStringLiteral("Analytics Hub")},
      {QStringLiteral("insights_leaderboards"), QStringLiteral("Insights & leaderboards")},
      {QStringLiteral("saved_items"), QStringLiteral("Saved Items")},
      {QStringLiteral("manage_products_services"), QStringLiteral("Manage products and services")},
      {QStringLiteral("manage_clients"), QStringLiteral("Manage Clients")},
      {QStringLiteral("manage_customer_lists"), QStringLiteral("Manage customer lists")},
      {QStringLiteral("quotation"), QStringLiteral("Quotation")},
      {QStringLiteral("send_drafts"), QStringLiteral("Send drafts to clients")},
      {QStringLiteral("issue_invoice"), QStringLiteral("Issue Invoice")},
      {QStringLiteral("record_receipts"), QStringLiteral("Record receipts billing")},
      {QStringLiteral("edit_business_profile"), QStringLiteral("Edit Business Profile")},
      {QStringLiteral("manage_products"), QStringLiteral("Manage Products & Services")},
      {QStringLiteral("predefine_catalog"), QStringLiteral("Pre-define standard catalog items")},
      {QStringLiteral("dark_interface_theme"), QStringLiteral("Dark Interface Theme")},
      {QStringLiteral("cloud_sync_status"), QStringLiteral("Cloud Sync Status")},
      {QStringLiteral("online"), QStringLiteral("Online")},
      {QStringLiteral("support_tickets"), QStringLiteral("Workspace Support Tickets")},
      {QStringLiteral("submit_monitor_requests"), QStringLiteral("Submit & monitor help requests")},
      {QStringLiteral("app_preferences"), QStringLiteral("App Preferences")},
      {QStringLiteral("help_support"), QStringLiteral("Help & Support")},
      {QStringLiteral("partner_console"), QStringLiteral("Partner Console")},
      {QStringLiteral("unable_load_dashboard"), QStringLiteral("Unable to Load Dashboard Data")},
      {QStringLiteral("server_error_retry"), QStringLiteral("A server error occurred. Please try again.")},
      {QStringLiteral("retry_connection"), QStringLiteral("Retry Connection")},
      {QStringLiteral("admin_tasks"), QStringLiteral("Administrative Tasks")},
      {QStringLiteral("admin_privileges_desc"),
       QStringLiteral("You have administrative privileges. Approve registered profiles or review applications.")},
      {QStringLiteral("open_approval_console"), QStringLiteral("Open Approval Console")},
      {QStringLiteral("active_invoices_value"), QStringLiteral("Active invoices value")},
      {QStringLiteral("cash_receipts_received"), QStringLiteral("Cash receipts received")},
      {QStringLiteral("sales_label"), QStringLiteral("Sales")},
      {QStringLiteral("receipts_label"), QStringLiteral("Receipts")},
      {QStringLiteral("unpaid"), QStringLiteral("unpaid")},
      {QStringLiteral("home"), QStringLiteral("Home")},
      {QStringLiteral("create_quotation_title"), QStringLiteral("Create Quotation")},
      {QStringLiteral("create_invoice_title"), QStringLiteral("Create Invoice")},
      {QStringLiteral("create_quotation_desc"), QStringLiteral("Estimate project costs and send draft")},
      {QStringLiteral("create_invoice_desc"), QStringLiteral("Issue bill to client and record receipt")},
      {QStringLiteral("add_btn"), QStringLiteral("Add")},
      {QStringLiteral("quick_actions"), QStringLiteral("Quick Actions")},
      {QStringLiteral("documents"), QStringLiteral("Documents")},
      {QStringLiteral("add_item_title"), QStringLiteral("Add Saved Item")},
      {QStringLiteral("add_item_desc"), QStringLiteral("Save a new product or service for later")},
      {QStringLiteral("add_customer_title"), QStringLiteral("Add Customer")},
      {QStringLiteral("add_customer_desc"), QStringLiteral("Save customer details for quick billing")},
      {QStringLiteral("security_settings"), QStringLiteral("Security & Privacy")},
      {QStringLiteral("app_lock_label"), QStringLiteral("App Lock Access")},
      {QStringLiteral("app_lock_desc"), QStringLiteral("Secure app with 4-digit PIN code")},
      {QStringLiteral("biometric_lock_label"), QStringLiteral("Biometric Unlock")},
      {QStringLiteral("biometric_lock_desc"), QStringLiteral("Unlock using Face ID or Touch ID")},
      {QStringLiteral("change_pin_label"), QStringLiteral("Change PIN Code")},
      {QStringLiteral("enter_pin_title"), QStringLiteral("Enter PIN Code")},
      {QStringLiteral("enter_pin_subtitle"), QStringLiteral("Enter your 4-digit security code")},
      {QStringLiteral("setup_pin_title"), QStringLiteral("Set a PIN Code")},
      {QStringLiteral("setup_pin_confirm"), QStringLiteral("Confirm your PIN")},
      {QStringLiteral("invalid_pin"), QStringLiteral("Invalid PIN, please try again")},
      {QStringLiteral("customers"), QStringLiteral("Customers")},
      {QStringLiteral("products"), QStringLiteral("Products & Services")},
      {QStringLiteral("vendors"), QStringLiteral("Suppliers")},
      {QStringLiteral("grns"), QStringLiteral("Goods Received (GRN)")},
      {QStringLiteral("employees"), QStringLiteral("Employees")},
      {QStringLiteral("trash"), QStringLiteral("Trash Bin")},
      {QStringLiteral("repairs"), QStringLiteral("Repairs")},
      {QStringLiteral("repair"), QStringLiteral("Repair")},
      {QStringLiteral("new_repair"), QStringLiteral("New Repair")},
      {QStringLiteral("create_repair_title"), QStringLiteral("Receive Item for Repair")},
      {QStringLiteral("create_repair_desc"), QStringLiteral("Record items received for repair and client details")},
      {QStringLiteral("add_repair_title"), QStringLiteral("Add Repair")},
      {QStringLiteral("add_repair_desc"), QStringLiteral("Record client items for repair")},
      {QStringLiteral("warranties"), QStringLiteral("Warranty Claims")},
      {QStringLiteral("warranty_claim"), QStringLiteral("Warranty Claim")},
      {QStringLiteral("new_warranty_claim"), QStringLiteral("New Warranty Claim")},
      {QStringLiteral("create_warranty_claim"), QStringLiteral("Create Warranty Claim")},
      {QStringLiteral("create_warranty_claim_desc"),
       QStringLiteral("Log customer returned items for warranty service")},
      {QStringLiteral("manage_warranties"), QStringLiteral("Manage Warranty Claims")},
      {QStringLiteral("resolve_claim"), QStringLiteral("Resolve Warranty Claim")},
      {QStringLiteral("business_financial"), QStringLiteral("Business Financials")},
  };
}

// With "si" in use, "cancel" is found here, while "login_btn" has no row and shows "Log In" from
// the English table. A new row needs no other change as long as its key is spelled as in
// buildEnglish. A cached server map for "si" replaces this table as a whole, not row by row: if
// that map lacks "cancel", the English "Cancel" is shown and not the row below.
TranslationMap buildSinhala() {
  // fromUtf8 decodes the bytes of each text when the table is built, so this file must stay saved
  // as UTF-8; in another encoding the texts would come out garbled without any error. The keys are
  // plain ASCII and stay compile-time literals.
  return {
      {QStringLiteral("login_title"), QString::fromUtf8("වැඩබිම් පිවිසුම")},
      {QStringLiteral("settings_title"), QString::fromUtf8("කළමනාකරණය")},
      {QStringLiteral("lang_tile_title"), QString::fromUtf8("භාෂාව / පරිවර්තනය")},
      {QStringLiteral("cancel"), QString::fromUtf8("අවලංගු කරන්න")},
      {QStringLiteral("welcome_title"), QString::fromUtf8("ප්රණීත ඉන්වොයිස්කරණය.")},
      {QStringLiteral("invalid_pin"), QString::fromUtf8("වලංගු නොවන PIN අංකයකි, නැවත උත්සාහ කරන්න")},
  };
}

// The partial tables need not hold the same keys. "welcome_title" has a row in Sinhala but none
// here, so with "ta" in use the title reads "Crafted Invoicing." from the English table.
TranslationMap buildTamil() {
  return {
      {QStringLiteral("login_title"), QString::fromUtf8("பணியிட உள்நுழைவு")},
      {QStringLiteral("settings_title"), QString::fromUtf8("நிர்வகி")},
      {QStringLiteral("lang_tile_title"), QString::fromUtf8("மொழி / மொழிபெயர்ப்பு")},
      {QStringLiteral("cancel"), QString::fromUtf8("ரத்து செய்")},
      {QStringLiteral("invalid_pin"), QString::fromUtf8("தவறான PIN குறியீடு, மீண்டும் முயற்சிக்கவும்")},
  };
}

}  // namespace

namespace FallbackTranslations {

// The reference stays valid until static destruction at exit, so a caller may keep it instead of
// copying. A caller that wants to change rows takes a copy, which QHash shares with this table
// until the first write.
const TranslationMap& english() {
  // The language guarantees that concurrent first calls build the table once. Because it sits
  // inside the function and not at namespace scope, it is also ready for a static initialiser in
  // another file, whatever order those run in.
  static const TranslationMap table = buildEnglish();
  return table;
}

// The comparison is exact: "si" finds its table, while "SI" and "si-LK" give null. Null is an
// expected result, and languageMapFor answers it with the English table, so a language known only
// to the server has readable texts before its own map arrives. The pointer refers to a static;
// callers must not delete it.
const TranslationMap* tableFor(const QString& code) {
  // Both tables are built on the first call whatever the code is, even for "en"; later calls only
  // compare strings.
  static const TranslationMap sinhala = buildSinhala();
  static const TranslationMap tamil = buildTamil();
  // Going through english() gives both functions the same object, so no second English table
  // exists.
  if (code == QLatin1String("en")) return &english();
  if (code == QLatin1String("si")) return &sinhala;
  if (code == QLatin1String("ta")) return &tamil;
  return nullptr;
}

}  // namespace FallbackTranslations
