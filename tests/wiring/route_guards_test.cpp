/*
 * Checks which redirect handleAppRedirect gives for a session, a language state, a business
 * profile and a typed location, all built in memory with no router or back end. Small builders
 * make the users and states, the tests combine them into tables of RedirectCase rows, and runCases
 * asks about each row once and compares the answer. The first test covers the session rules, the
 * second the module, permission and hotel gates, the third the pages that menus offer only to some
 * users. Rows share just constant inputs, so their order carries no state from one to the next.
 */
#include "wiring/route_guards.h"

#include "features/auth/presentation/providers/auth_state.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/services/localization_notifier.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The status defaults to active because a pending or suspended one is answered by the session
// rules before a path gate is reached: a pending business owner asking for "/settings" gets
// "/review". Leaving out the permissions gives a record with no permission set at all, which is a
// different input from an empty object.
UserModel user(const QString& role, const QString& status = QStringLiteral("active"),
               std::optional<QJsonObject> permissions = std::nullopt) {
  UserModel u;
  u.id = QStringLiteral("u1");
  u.role = role;
  u.status = status;
  // The same id as the profile made by business(), so the user and the profile in a row belong
  // together.
  u.businessId = QStringLiteral("b1");
  u.permissions = std::move(permissions);
  return u;
}

// Fills the user and the authenticated status together, as a normal signed-in session has them.
AuthState signedIn(const UserModel& u) { return AuthState{.user = u, .status = AuthStatus::authenticated}; }
// Sets the status alone and leaves the user at its default. With authenticated this gives the
// session without a user record, which is turned away from "/invoices" but may stay on "/".
AuthState withStatus(AuthStatus status) { return AuthState{.status = status}; }

// A profile with the given module switches and hotel phases.
BusinessState business(QJsonObject modules = {}, bool hotel = false, bool roomManagement = false,
                       bool frontDesk = false) {
  BusinessModel b;
  b.id = QStringLiteral("b1");
  // With no switches given, the modules stay unset instead of becoming an empty object. A missing
  // switch does not mean the same for every module: on such a profile the owner may open
  // "/cheques/c1", while a manager asking for "/pos" is sent to "/".
  if (!modules.isEmpty()) b.modules = modules;
  // The hotel switch and its two phases are set independently, so a row can have the hotel on with
  // one phase closed. They are three neighbouring bool arguments, and swapping two of them still
  // compiles.
  b.hotelConfig.enabled = hotel;
  b.hotelConfig.allowedPhases.roomManagement = roomManagement;
  b.hotelConfig.allowedPhases.frontDesk = frontDesk;
  return BusinessState{.business = b, .status = BusinessStatus::loaded};
}

// Starts from the initial state and changes one flag, so kReady and kNotReady differ in nothing
// else and a different answer can come only from that flag.
LocalizationState initialised() {
  LocalizationState state = LocalizationState::initial();
  state.isInitialized = true;
  return state;
}

// Has to be declared before RedirectCase, whose default language pointer takes its address. Static
// lifetime keeps that pointer valid in every row.
const LocalizationState kReady = initialised();
const LocalizationState kNotReady = LocalizationState::initial();

// The rows are filled by position, so a field added or moved in the middle would shift the values
// after it. The language comes last and has a default, which lets nearly all rows leave it out.
struct RedirectCase {
  // Used only in the failure trace. It may repeat between rows, since the location is printed
  // beside it.
  const char* what;
  AuthState auth;
  BusinessState business;
  const char* location;
  // Must not be null, because runCases reads its first character.
  const char* expected;  // empty: let through
  const LocalizationState* language = &kReady;
};

// Uses EXPECT checks, so one wrong row is reported and the remaining rows still run.
void runCases(const std::vector<RedirectCase>& cases) {
  for (const auto& c : cases) {
    // Names the row in a failure, for instance "signed out at /invoices", and is dropped at the
    // end of each pass.
    SCOPED_TRACE(std::string(c.what) + " at " + c.location);
    // Asks for a single step and does not follow the answer. A target such as "/" is tested as a
    // location only where a row of its own asks for it.
    const auto target = handleAppRedirect(c.auth, *c.language, c.business, QString::fromUtf8(c.location));
    // Tests for an empty string by its first character. It needs its own branch because an empty
    // QString is still a value and would not equal the nullopt that means no redirect.
    if (*c.expected) {
      // An answer of nullopt is unequal to any string, so a missing redirect fails here too.
      EXPECT_EQ(target, QString::fromUtf8(c.expected));
    } else {
      // A redirect to the location already asked for would also fail. "/otp" with a code required
      // must give no target, not "/otp" again.
      EXPECT_EQ(target, std::nullopt);
    }
  }
}

// The switch has to be on explicitly, as a profile without it keeps the point of sale closed.
const QJsonObject kPosOn{{"module_pos", true}};

// The groups show which rule wins when several could apply. A signed-out user at "/invoices" is
// let through while the language is not initialised, and goes to "/welcome" once it is. "/login"
// is open to a session in error, yet a session waiting for its code is sent from there to "/otp".
TEST(HandleAppRedirect, SessionRulesInOrder) {
  const AuthState out = withStatus(AuthStatus::unauthenticated);
  const AuthState owner = signedIn(user("business_owner"));
  // A default state with no profile, so these answers are reached without any business data.
  const BusinessState none;
  runCases({
      // Nothing is decided while start-up has not settled.
      {"signed out, splash", out, none, "/splash", ""},
      {"language not initialised", out, none, "/invoices", "", &kNotReady},
      {"session initial", withStatus(AuthStatus::initial), none, "/invoices", ""},
      {"session loading", withStatus(AuthStatus::loading), none, "/cash-drawer", ""},
      // Signed out: only the authentication paths.
      {"signed out", out, none, "/invoices", "/welcome"},
      {"signed out", out, none, "/", "/welcome"},
      {"signed out", out, none, "/forgot-password", ""},
      {"signed out", out, none, "/select-language", ""},
      {"signed out", out, none, "/review", ""},
      {"session error", withStatus(AuthStatus::error), none, "/login", ""},
      {"session error", withStatus(AuthStatus::error), none, "/settings", "/welcome"},
      // The code, the forced password and the suspension hold from every location.
      {"otp required", withStatus(AuthStatus::otpRequired), none, "/login", "/otp"},
      {"otp required", withStatus(AuthStatus::otpRequired), none, "/", "/otp"},
      {"otp required", withStatus(AuthStatus::otpRequired), none, "/otp", ""},
      {"password change", withStatus(AuthStatus::passwordChangeRequired), none, "/login",
       "/first-login-change-password"},
      {"password change", withStatus(AuthStatus::passwordChangeRequired), none, "/first-login-change-password", ""},
      {"session suspended", withStatus(AuthStatus::suspended), none, "/", "/suspended"},
      // The user record's own status.
      {"suspended user", signedIn(user("manager", "suspended")), none, "/invoices", "/suspended"},
      {"suspended user stays", signedIn(user("manager", "suspended")), none, "/suspended", ""},
      {"pending owner", signedIn(user("business_owner", "pending")), none, "/settings", "/review"},
      {"pending owner", signedIn(user("business_owner", "pending")), none, "/", "/review"},
      {"pending owner stays", signedIn(user("business_owner", "pending")), none, "/review", ""},
      {"pending employee goes on", signedIn(user("employee", "pending", QJsonObject{{"invoices_view", true}})), none,
       "/", ""},
      {"admin with pending status", signedIn(user("admin", "pending")), none, "/settings", ""},
      // Signed in on an authentication path.
      {"signed in", owner, none, "/login", "/"},
      {"signed in", owner, none, "/welcome", "/"},
      {"admin", signedIn(user("admin")), none, "/login", "/"},
      {"signed in", owner, none, "/", ""},
  });
}

// A refused path normally leads to "/", and a booking step may lead to "/bookings" instead. Where
// a page needs two gates, paired rows hold one fixed: the analyst opens "/analytics" without
// multi-branch but not "/analytics/branch/b2".
TEST(HandleAppRedirect, GatesByPath) {
  const BusinessState plain = business();
  // One permission opens "/pos" and "/pos/main" only; the history and the held orders are refused,
  // so each needs more than the right to sell.
  const UserModel seller = user("employee", "active", QJsonObject{{"pos_sell", true}});
  // Has no permission set, yet opens the history and held orders when the module is on, which
  // shows that those permissions bind employees and not managers.
  const UserModel manager = user("manager");
  const UserModel admin = user("admin");
  const UserModel owner = user("business_owner");
  // Also serves as the user without transfer or invoice rights, so those refusals come from the
  // missing permission.
  const UserModel grnsClerk = user("employee", "active", QJsonObject{{"grns_view", true}});
  // Holds the permission for both the analytics and the repairs pages, so a refusal on their
  // branch pages can only come from the multi-branch gate.
  const UserModel analyst = user("employee", "active", QJsonObject{{"analytics", true}, {"repairs_view", true}});
  // May view bookings through room management; front desk is off.
  const UserModel roomsClerk =
      user("employee", "active", QJsonObject{{"hotel_view_rooms", true}, {"hotel_checkin", true}});
  // The clerk holds hotel_checkin, but the closed front desk wins: "/bookings/k1/checkin" leads to
  // "/bookings". With room management closed as well, the same request leads to "/", because the
  // bookings list is no longer open to this user.
  const BusinessState roomsOnly = business({}, true, true, false);
  runCases({
      // Point of sale: the module first, then (employees only) the permission.
      {"employee with pos_sell", signedIn(seller), business(kPosOn), "/pos/main", ""},
      {"employee with pos_sell", signedIn(seller), business(kPosOn), "/pos", ""},
      {"employee with pos_sell", signedIn(seller), business(kPosOn), "/pos/history", "/"},
      {"employee with pos_sell", signedIn(seller), business(kPosOn), "/pos/held-orders", "/"},
      {"manager without pos permissions", signedIn(manager), business(kPosOn), "/pos/history", ""},
      {"manager without pos permissions", signedIn(manager), business(kPosOn), "/pos/held-orders", ""},
      {"manager, pos module not on", signedIn(manager), plain, "/pos", "/"},
      {"owner, pos module off", signedIn(owner), business({{"module_pos", false}}), "/pos/main", "/"},
      {"admin, no module", signedIn(admin), business({{"module_pos", false}}), "/pos", ""},
      // Module switched off closes the path whatever the permissions say.
      {"owner, cheques module off", signedIn(owner), business({{"module_cheques", false}}), "/cheques", "/"},
      {"owner", signedIn(owner), plain, "/cheques/c1", ""},
      // Reports: only "/reports" itself and the report pages.
      {"owner, reports module off", signedIn(owner), business({{"module_reports", false}}), "/reports", "/"},
      {"owner, reports module off", signedIn(owner), business({{"module_reports", false}}), "/reports/view/sales", "/"},
      {"owner, reports module off", signedIn(owner), business({{"module_reports", false}}), "/reports/trial-balance",
       ""},
      // Multi-branch paths need the multi-branch gate besides their own permission.
      {"analytics, no multi-branch", signedIn(analyst), plain, "/analytics", ""},
      {"analytics, no multi-branch", signedIn(analyst), plain, "/analytics/branch/b2", "/"},
      {"repairs, no multi-branch", signedIn(analyst), plain, "/repairs/r1", ""},
      {"repairs, no multi-branch", signedIn(analyst), plain, "/repairs/workshop-inbox", "/"},
      {"owner, multi-branch on", signedIn(owner), business({{"module_multi_branch", true}}), "/repairs/workshop-inbox",
       ""},
      {"owner, no multi-branch", signedIn(owner), plain, "/locations/create", "/"},
      // Stock transfers: multi-branch, then the list's rule on all four pages.
      {"owner, transfers", signedIn(owner), business({{"module_multi_branch", true}}), "/stock-transfers/t1/receive",
       ""},
      {"receiver only, transfers", signedIn(user("employee", "active", QJsonObject{{"stock_transfers_receive", true}})),
       business({{"module_multi_branch", true}}), "/stock-transfers", ""},
      {"no transfer rights", signedIn(grnsClerk), business({{"module_multi_branch", true}}), "/stock-transfers", "/"},
      {"no transfer rights", signedIn(grnsClerk), business({{"module_multi_branch", true}}), "/stock-transfers/create",
       "/"},
      {"no transfer rights", signedIn(grnsClerk), business({{"module_multi_branch", true}}), "/stock-transfers/t1",
       "/"},
      {"no transfer rights", signedIn(grnsClerk), business({{"module_multi_branch", true}}),
       "/stock-transfers/t1/receive", "/"},
      {"owner, no multi-branch", signedIn(owner), plain, "/stock-transfers", "/"},
      // Suppliers without "vendors": only adding one while receiving goods.
      {"grns without vendors", signedIn(grnsClerk), plain, "/vendors/create", ""},
      {"grns without vendors", signedIn(grnsClerk), plain, "/vendors", "/"},
      {"grns without vendors", signedIn(grnsClerk), plain, "/vendors/v1", "/"},
      {"grns without vendors", signedIn(grnsClerk), plain, "/grns", ""},
      // The approval queue: approvers only.
      {"grns clerk", signedIn(grnsClerk), plain, "/grns/approvals", "/"},
      {"grns manager without approveGrn", signedIn(user("manager", "active", QJsonObject{{"grns_view", true}})), plain,
       "/grns", ""},
      {"grns manager without approveGrn", signedIn(user("manager", "active", QJsonObject{{"grns_view", true}})), plain,
       "/grns/approvals", "/"},
      {"grns approver", signedIn(user("employee", "active", QJsonObject{{"grns_view", true}, {"approveGrn", true}})),
       plain, "/grns/approvals", ""},
      {"owner", signedIn(owner), plain, "/grns/approvals", ""},
      {"admin", signedIn(admin), plain, "/grns/approvals", ""},
      {"employee without invoices", signedIn(grnsClerk), plain, "/invoices/i1", "/"},
      // Hotel: front desk off sends booking steps back to the bookings list when
      // the user may see bookings through room management.
      {"rooms clerk", signedIn(roomsClerk), roomsOnly, "/bookings", ""},
      {"rooms clerk", signedIn(roomsClerk), roomsOnly, "/bookings/k1/checkin", "/bookings"},
      {"rooms clerk", signedIn(roomsClerk), roomsOnly, "/bookings/k1/checkout", "/bookings"},
      {"rooms clerk", signedIn(roomsClerk), roomsOnly, "/bookings/k1/shift-room", "/bookings"},
      {"rooms clerk", signedIn(roomsClerk), roomsOnly, "/bookings/create", "/bookings"},
      {"rooms clerk", signedIn(roomsClerk), roomsOnly, "/rooms", ""},
      {"rooms clerk, no room management", signedIn(roomsClerk), business({}, true, false, false),
       "/bookings/k1/checkin", "/"},
      {"front desk on, no checkin permission",
       signedIn(user("employee", "active", QJsonObject{{"hotel_manage_bookings", true}})),
       business({}, true, false, true), "/bookings/k1/checkin", "/"},
      {"owner, front desk on", signedIn(owner), business({}, true, false, true), "/bookings/k1/checkin", ""},
      {"owner, hotel off", signedIn(owner), plain, "/bookings", "/"},
      {"owner, hotel off", signedIn(owner), plain, "/rooms", "/"},
      {"admin, hotel off", signedIn(admin), plain, "/bookings", ""},
      {"admin, hotel off", signedIn(admin), plain, "/rooms", ""},
      // Signed in without a user record: not an administrator, every gate closed.
      {"no user record", withStatus(AuthStatus::authenticated), plain, "/invoices", "/"},
      {"no user record", withStatus(AuthStatus::authenticated), plain, "/", ""},
  });
}

// Paths the menus and the settings hub offer only to some users: a typed path
// gives no more than the menu does.
TEST(HandleAppRedirect, GatesMirrorWhatTheMenuOffers) {
  // One profile serves the whole table, so the answers differ by role and permission alone.
  const BusinessState plain = business();
  const UserModel owner = user("business_owner");
  // The two permissions open "/trash" and "/categories/c1"; the pages kept for owners, such as
  // "/sms" and "/business-setup", stay closed.
  const UserModel manager = user("manager", "active", QJsonObject{{"delete", true}, {"products_view", true}});
  // Holds the same delete permission as the manager and is still refused "/trash". Together with
  // the manager who lacks it, this shows that an employee's permission is not enough and neither
  // is the manager role alone.
  const UserModel clerk = user("employee", "active", QJsonObject{{"invoices", true}, {"delete", true}});
  // Needed for "/admin/pending", which is refused even to the business owner.
  const UserModel admin = user("admin");
  runCases({
      {"owner", signedIn(owner), plain, "/cash-accounts/safe", ""},
      {"owner", signedIn(owner), plain, "/cash-accounts/banks/a1/transactions", ""},
      {"manager", signedIn(manager), plain, "/cash-accounts/banks", "/"},
      {"owner", signedIn(owner), plain, "/reports/trial-balance", ""},
      {"manager", signedIn(manager), plain, "/reports/trial-balance", "/"},
      {"owner", signedIn(owner), plain, "/admin/pending", "/"},
      {"admin", signedIn(admin), plain, "/admin/pending", ""},
      {"owner", signedIn(owner), plain, "/trash", ""},
      {"manager with delete", signedIn(manager), plain, "/trash", ""},
      {"employee with delete", signedIn(clerk), plain, "/trash", "/"},
      {"manager without delete", signedIn(user("manager", "active", QJsonObject{{"products_view", true}})), plain,
       "/trash", "/"},
      {"owner", signedIn(owner), plain, "/business-setup", ""},
      {"manager", signedIn(manager), plain, "/business-setup", "/"},
      {"owner", signedIn(owner), plain, "/sms/logs", ""},
      {"manager", signedIn(manager), plain, "/sms", "/"},
      {"owner", signedIn(owner), plain, "/warranties/w1/resolve", ""},
      {"employee without warranties", signedIn(clerk), plain, "/warranties", "/"},
      {"manager with products", signedIn(manager), plain, "/categories/c1", ""},
      {"employee without products", signedIn(clerk), plain, "/categories/create", "/"},
      {"admin", signedIn(admin), plain, "/cash-accounts/safe", ""},
  });
}

}  // namespace
