/*
 * Decides for one location whether the user may stay or must move, and where to. handleAppRedirect
 * lets everything through until language and session have settled, then holds unfinished sessions
 * on their one screen, and only for a signed-in user who is not an administrator goes on to
 * checkGates. That function tests the path against modules, permissions and hotel phases read
 * through GateInputs and returns the first Denial. The result passes through decide, which logs it
 * and hands the target back. Nothing is kept between calls, so a target must itself pass for the
 * same user, or the moves would not end.
 */
#include "wiring/route_guards.h"

#include "features/auth/presentation/providers/auth_state.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/services/localization_notifier.h"
#include "session/providers/feature_gates.h"

#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(lcRedirect, "kavori.router.redirect")

namespace {

const QString kAdmin = QStringLiteral("admin");
const QString kOwner = QStringLiteral("business_owner");
const QString kEmployee = QStringLiteral("employee");
// Matches none of the prefixes in checkGates, so a user refused elsewhere and sent here is not
// refused again.
const QString kHome = QStringLiteral("/");
const QString kBookings = QStringLiteral("/bookings");

// What the gates are asked about: the signed-in user and the business profile.
struct GateInputs {
  // Both pointers may be null: no user in the session, or no business profile present. They point
  // into the states given to handleAppRedirect, so a GateInputs must not outlive that call.
  const UserModel* user;
  const BusinessModel* business;
  QString role;

  bool permission(const char* key) const { return gates::isFeatureEnabled(user, business, QString::fromLatin1(key)); }
  bool module(const char* key) const { return gates::isModuleEnabled(user, business, QString::fromLatin1(key)); }
  bool hotel(const char* phase) const { return gates::isHotelFeatureEnabled(business, QString::fromLatin1(phase)); }
  bool multiBranch() const { return gates::isMultiBranchEnabled(user, business); }
  bool ownerOrAdmin() const { return role == kOwner || role == kAdmin; }
};

struct Denial {
  QString target;
  QString reason;
};

bool startsWithAny(const QString& location, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes) {
    if (location.startsWith(QLatin1String(p))) return true;
  }
  return false;
}

// The gates by path, in order; the first one that denies decides. "Starts with"
// is a plain text prefix test, "contains" a plain substring test.
std::optional<Denial> checkGates(const GateInputs& g, const QString& loc) {
  auto deny = [](QString target, QString reason) { return std::optional<Denial>(Denial{target, reason}); };
  const bool pos = loc.startsWith(QLatin1String("/pos"));

  // Point of sale: the module for everyone, then the employee's own permission.
  if (pos && !g.module("module_pos")) return deny(kHome, "module_pos off");
  // Other roles need just the module. An employee needs pos_view_sales_history on "/pos/history"
  // but pos_sell on "/pos" itself; having one does not open the other.
  if (pos && g.role == kEmployee) {
    const bool history = startsWithAny(loc, {"/pos/history", "/pos/held-orders"});
    const char* key = history ? "pos_view_sales_history" : "pos_sell";
    if (!g.permission(key)) return deny(kHome, QStringLiteral("employee without ") + QLatin1String(key));
  }
  if (loc.startsWith(QLatin1String("/cheques"))) {
    if (!g.module("module_cheques")) return deny(kHome, "module_cheques off");
    if (!g.permission("cheques")) return deny(kHome, "no permission cheques");
  }
  // Either permission is enough here; "/analytics/branch/" paths must also pass the multi-branch
  // test further down.
  if (loc.startsWith(QLatin1String("/analytics")) && !g.permission("business_financials") &&
      !g.permission("analytics")) {
    return deny(kHome, "no permission business_financials or analytics");
  }
  // Not a bare "/reports" prefix: "/reports/trial-balance" is left out here and has its own rule
  // below.
  if (loc == QLatin1String("/reports") || loc.startsWith(QLatin1String("/reports/view/"))) {
    if (!g.module("module_reports")) return deny(kHome, "module_reports off");
    if (!g.permission("reports")) return deny(kHome, "no permission reports");
  }
  if (loc.startsWith(QLatin1String("/cash-drawer"))) {
    if (!g.module("module_cash_drawer")) return deny(kHome, "module_cash_drawer off");
    if (!g.permission("cash_drawer")) return deny(kHome, "no permission cash_drawer");
  }
  if (startsWithAny(loc, {"/pdf-settings", "/custom-templates", "/template-designer"}) &&
      !g.permission("pdfTemplates")) {
    return deny(kHome, "no permission pdfTemplates");
  }

  // One permission per feature area.
  static const std::pair<const char*, const char*> areas[] = {
      {"/employees", "employees"},   {"/repairs", "repairs"},     {"/invoices", "invoices"},
      {"/quotations", "quotations"}, {"/customers", "customers"}, {"/products", "products"},
  };
  for (const auto& [prefix, key] : areas) {
    if (loc.startsWith(QLatin1String(prefix)) && !g.permission(key)) {
      return deny(kHome, QStringLiteral("no permission ") + QLatin1String(key));
    }
  }
  // Suppliers: without "vendors", only adding one while recording goods received.
  if (loc.startsWith(QLatin1String("/vendors")) && !g.permission("vendors")) {
    if (loc != QLatin1String("/vendors/create") || !g.permission("grns")) {
      return deny(kHome, "no permission vendors");
    }
  }
  static const std::pair<const char*, const char*> moreAreas[] = {
      {"/grns", "grns"}, {"/expenses", "expenses"}, {"/appointments", "appointments"}};
  // Runs before the approvals test, so "/grns/approvals" needs grns as well as the right to
  // approve.
  for (const auto& [prefix, key] : moreAreas) {
    if (loc.startsWith(QLatin1String(prefix)) && !g.permission(key)) {
      return deny(kHome, QStringLiteral("no permission ") + QLatin1String(key));
    }
  }
  // The approval queue: approvers only (the owner, an administrator or the right
  // to approve), as the list offers its button.
  if (loc.startsWith(QLatin1String("/grns/approvals")) && !g.ownerOrAdmin() && !g.permission("approveGrn")) {
    return deny(kHome, "grn approvals: not owner or admin, no permission approveGrn");
  }

  if (startsWithAny(loc, {"/locations", "/stock-transfers", "/repairs/workshop-inbox", "/analytics/branch/"}) &&
      !g.multiBranch()) {
    return deny(kHome, "multi-branch off");
  }
  // Stock transfers: the list's own rule on every page of them (a transfer or
  // its receipt opened by address included).
  if (loc.startsWith(QLatin1String("/stock-transfers")) && !g.ownerOrAdmin() && !g.permission("stockTransfers") &&
      !g.permission("dispatchTransfer") && !g.permission("receiveTransfer")) {
    return deny(kHome, "no permission stockTransfers, dispatchTransfer or receiveTransfer");
  }

  // Hotel: the capability itself, then the phase and permission of each area.
  const bool bookings = loc.startsWith(QLatin1String("/bookings"));
  const bool rooms = loc.startsWith(QLatin1String("/rooms"));
  if ((bookings || rooms) && !g.hotel("hotel")) return deny(kHome, "hotel off");
  if (rooms) {
    if (!g.hotel("roomManagement")) return deny(kHome, "hotel phase roomManagement off");
    if (!g.permission("hotel_view_rooms")) return deny(kHome, "no permission hotel_view_rooms");
  }
  // Front desk rights open "/bookings" by themselves: with frontDesk on and hotel_manage_bookings
  // granted, roomManagement and hotel_view_rooms are not asked for there.
  const bool manageBookings = g.hotel("frontDesk") && g.permission("hotel_manage_bookings");
  // Past this test, a user on a bookings path without booking management has roomManagement and
  // hotel_view_rooms. The later moves to "/bookings" rely on it: otherwise they would be refused
  // there in turn.
  if (bookings && !manageBookings) {
    if (!g.hotel("roomManagement")) return deny(kHome, "no front desk booking management, roomManagement off");
    if (!g.permission("hotel_view_rooms")) return deny(kHome, "no front desk booking management, no hotel_view_rooms");
  }
  static const std::pair<const char*, const char*> frontDeskSteps[] = {
      {"/checkin", "hotel_checkin"}, {"/checkout", "hotel_checkout"}, {"/shift-room", "hotel_shift_room"}};
  for (const auto& [part, key] : frontDeskSteps) {
    // For "/bookings/42/checkout" the second row matches, so hotel_checkout decides. With the
    // phase off the user falls back to the booking list; with the phase on but the permission
    // missing, to "/".
    if (bookings && loc.contains(QLatin1String(part))) {
      if (!g.hotel("frontDesk")) return deny(kBookings, "hotel phase frontDesk off");
      if (!g.permission(key)) return deny(kHome, QStringLiteral("no permission ") + QLatin1String(key));
    }
  }
  // Seeing the list does not include changing it: "/bookings/42/edit" without booking management
  // goes back to "/bookings".
  if (bookings && (loc == QLatin1String("/bookings/create") || loc.contains(QLatin1String("/edit"))) &&
      !manageBookings) {
    return deny(kBookings, "no front desk booking management");
  }

  // Paths the menus offer only to some users: a typed path opens no more than the
  // menu (or the settings hub) does.
  if (loc.startsWith(QLatin1String("/cash-accounts")) && !g.ownerOrAdmin()) {
    return deny(kHome, "cash safe and banks: owner only");
  }
  // The reports module and the reports permission are not asked for on this path.
  if (loc.startsWith(QLatin1String("/reports/trial-balance")) && !g.ownerOrAdmin()) {
    return deny(kHome, "trial balance of the cash accounts: owner only");
  }
  if (loc.startsWith(QLatin1String("/admin")) && g.role != kAdmin) {
    return deny(kHome, "platform administrator only");
  }
  // An employee is refused even with the delete permission.
  if (loc.startsWith(QLatin1String("/trash")) && (g.role == kEmployee || !g.permission("delete"))) {
    return deny(kHome, "trash: not for employees, needs permission delete");
  }
  if (startsWithAny(loc, {"/business-setup", "/sms"}) && g.role != kOwner) {
    return deny(kHome, "business profile and SMS: owner only");
  }
  if (loc.startsWith(QLatin1String("/warranties")) && !g.permission("warranties")) {
    return deny(kHome, "no permission warranties");
  }
  // Categories have no permission of their own here; they follow products.
  if (loc.startsWith(QLatin1String("/categories")) && !g.permission("products")) {
    return deny(kHome, "categories: no permission products");
  }
  // A path that no test names is open, so a new restricted route needs its own test above.
  return std::nullopt;
}

std::optional<QString> decide(const QString& loc, const QString& why, std::optional<QString> target) {
  if (target) {
    qCDebug(lcRedirect) << "[Redirect] decision:" << loc << "->" << *target << "(" << why << ")";
  } else {
    qCDebug(lcRedirect) << "[Redirect] decision:" << loc << "passes (" << why << ")";
  }
  return target;
}

// Being on the wanted screen already must count as staying, or the redirect would answer with its
// own location again. While a code is pending, "/login" gives "/otp" and "/otp" gives none.
std::optional<QString> stayOrGo(const QString& loc, const QString& screen, const QString& why) {
  return decide(loc, why, loc == screen ? std::nullopt : std::optional<QString>(screen));
}

}  // namespace

// Compares the whole path: "/login" is in the list, "/login/" is not.
bool isAuthPath(const QString& location) {
  static const QStringList paths = {
      QStringLiteral("/login"),
      QStringLiteral("/register"),
      QStringLiteral("/otp"),
      QStringLiteral("/forgot-password"),
      QStringLiteral("/review"),
      QStringLiteral("/suspended"),
      QStringLiteral("/welcome"),
      QStringLiteral("/select-language"),
      QStringLiteral("/first-login-change-password"),
  };
  return paths.contains(location);
}

std::optional<QString> handleAppRedirect(const AuthState& auth, const LocalizationState& language,
                                         const BusinessState& business, const QString& location) {
  const QString& loc = location;
  qCDebug(lcRedirect) << "[Redirect] check" << loc << toString(auth.status)
                      << "languageInitialized:" << language.isInitialized
                      << "languageSelected:" << language.isLanguageSelected;

  // 1-3: nothing is decided while start-up has not settled.
  if (loc == QLatin1String("/splash")) return std::nullopt;
  // Waiting gives none rather than a move; the router's refresh on a new language or session state
  // brings the location back here.
  if (!language.isInitialized) return decide(loc, "language not initialised", std::nullopt);
  if (auth.status == AuthStatus::initial || auth.status == AuthStatus::loading) {
    return decide(loc, "session not settled", std::nullopt);
  }

  // The first three states have a single screen, and leaving it leads straight back until the
  // state changes.
  switch (auth.status) {
    case AuthStatus::otpRequired:
      return stayOrGo(loc, QStringLiteral("/otp"), "code verification pending");
    case AuthStatus::passwordChangeRequired:
      return stayOrGo(loc, QStringLiteral("/first-login-change-password"), "password change required");
    case AuthStatus::suspended:
      return stayOrGo(loc, QStringLiteral("/suspended"), "session suspended");
    case AuthStatus::authenticated:
      break;
    default:
      // Signed out (or failed): only the authentication screens.
      if (isAuthPath(loc)) return decide(loc, "signed out, authentication path", std::nullopt);
      return decide(loc, "signed out", QStringLiteral("/welcome"));
  }

  // If the session carries no user, the role is empty, so the checks below run with a null user
  // and an empty status.
  const UserModel* user = auth.user ? &*auth.user : nullptr;
  const QString role = user ? user->role : QString();
  // Administrators skip the status checks and checkGates altogether, but not the move away from
  // the authentication screens at the end.
  if (role != kAdmin) {
    const QString status = user && user->status ? *user->status : QString();
    // An authenticated session can still hold a user record marked suspended; the switch above
    // looks at the session's own state only.
    if (status == QLatin1String("suspended")) {
      return stayOrGo(loc, QStringLiteral("/suspended"), "user suspended");
    }
    // A pending employee is not held on "/review" and goes on to the gates.
    if (status == QLatin1String("pending") && role != kEmployee) {
      return stayOrGo(loc, QStringLiteral("/review"), "registration pending review");
    }
    const GateInputs inputs{user, business.business ? &*business.business : nullptr, role};
    if (auto denial = checkGates(inputs, loc)) return decide(loc, denial->reason, denial->target);
  }

  // Must stay after the status checks: a pending owner on "/review" has already been told to stay,
  // while one no longer pending moves on to "/". Placed earlier, the two rules would send the
  // pending owner back and forth.
  if (isAuthPath(loc)) return decide(loc, "signed in on an authentication path", kHome);
  return decide(loc, "allowed", std::nullopt);
}
