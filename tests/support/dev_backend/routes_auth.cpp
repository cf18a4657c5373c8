// The demo back end's session routes under /api/v1/auth: the demo owner
// (demo@kavori.app, the owner of the seeded business) and a few seeded accounts
// that show the other states (a pending owner, a suspended owner, an employee
// who must change the first password, a cashier of "Main Branch" with the
// point-of-sale and cash-drawer rights, a stores clerk who records goods received
// notes, a storekeeper of "North Warehouse" with the stock transfer rights, a
// platform administrator); accounts created by registration are pending, those
// of employees the owner creates follow the employee records
// (routes_employees.cpp). Tokens are kept in memory; codes are
// accepted when they are "123456".

#include "demo_store.h"
#include "support/test_backend.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <map>
#include <memory>
#include <set>

namespace {

// An account other than the demo owner.
struct DemoAccount {
  QJsonObject user;
  QString password;
  bool suspended = false;
};

struct AuthDemoState {
  std::mutex mutex;
  QString password = QStringLiteral("Demo@1234");
  QString phone = QStringLiteral("94771234567");
  std::set<QString> accessTokens;
  std::set<QString> refreshTokens;
  std::map<QString, QString> tokenOwner;    // access token -> e-mail of its account
  std::map<QString, DemoAccount> accounts;  // by lower-case e-mail
};

QJsonObject seededUser(const char* id, const char* name, const char* email, const char* role, const char* status) {
  return QJsonObject{{"_id", id},
                     {"fullName", name},
                     {"email", email},
                     {"role", role},
                     {"status", status},
                     {"phone", "94770000000"},
                     {"isEmailVerified", true},
                     {"updatedAt", "2024-01-01T00:00:00.000Z"}};
}

void seedAccounts(AuthDemoState& auth) {
  auth.accounts[QStringLiteral("pending@kavori.app")] = {
      seededUser("64a000000000000000000002", "Pending Owner", "pending@kavori.app", "business_owner", "pending"),
      QStringLiteral("Demo@1234")};
  DemoAccount suspended{
      seededUser("64a000000000000000000003", "Suspended Owner", "suspended@kavori.app", "business_owner", "suspended"),
      QStringLiteral("Demo@1234"), true};
  auth.accounts[QStringLiteral("suspended@kavori.app")] = suspended;
  QJsonObject staff = seededUser("64a000000000000000000004", "New Cashier", "staff@kavori.app", "employee", "active");
  staff.insert(QStringLiteral("businessId"), QStringLiteral("64b000000000000000000001"));
  staff.insert(QStringLiteral("isPasswordChangeRequired"), true);
  auth.accounts[QStringLiteral("staff@kavori.app")] = {staff, QStringLiteral("Temp@1234")};
  // A cashier who can sell at once: "Main Branch" only, with the point-of-sale
  // and cash-drawer permissions and nothing else.
  const QString mainBranch = QStringLiteral("64c000000000000000000001");
  QJsonObject cashier =
      seededUser("64a000000000000000000006", "Kasun Silva", "cashier@kavori.app", "employee", "active");
  cashier.insert(QStringLiteral("businessId"), QStringLiteral("64b000000000000000000001"));
  cashier.insert(QStringLiteral("branchId"), mainBranch);
  cashier.insert(QStringLiteral("allowedBranchIds"), QJsonArray{mainBranch});
  cashier.insert(QStringLiteral("permissions"), QJsonObject{{"module_pos", true},
                                                            {"pos", true},
                                                            {"pos_view", true},
                                                            {"pos_sell", true},
                                                            {"pos_view_sales_history", true},
                                                            {"module_cash_drawer", true},
                                                            {"cash_drawer", true},
                                                            {"cash_drawer_view", true},
                                                            {"cash_drawer_open_shift", true},
                                                            {"cash_drawer_close_shift", true}});
  auth.accounts[QStringLiteral("cashier@kavori.app")] = {cashier, QStringLiteral("Demo@1234")};
  // A stores clerk of "Main Branch" who records goods received (and adds
  // suppliers while doing it) but does not approve them.
  QJsonObject clerk = seededUser("64a000000000000000000007", "Saman Kumara", "stores@kavori.app", "employee", "active");
  clerk.insert(QStringLiteral("businessId"), QStringLiteral("64b000000000000000000001"));
  clerk.insert(QStringLiteral("branchId"), mainBranch);
  clerk.insert(QStringLiteral("allowedBranchIds"), QJsonArray{mainBranch});
  clerk.insert(QStringLiteral("permissions"),
               QJsonObject{{"module_vendors", true}, {"grns", true}, {"grns_view", true}, {"grns_create", true}});
  auth.accounts[QStringLiteral("stores@kavori.app")] = {clerk, QStringLiteral("Demo@1234")};
  // A storekeeper of "North Warehouse" who moves stock between the branches.
  const QString warehouse = QStringLiteral("64c000000000000000000002");
  QJsonObject storekeeper =
      seededUser("64a000000000000000000008", "Sunil Bandara", "storekeeper@kavori.app", "employee", "active");
  storekeeper.insert(QStringLiteral("businessId"), QStringLiteral("64b000000000000000000001"));
  storekeeper.insert(QStringLiteral("branchId"), warehouse);
  storekeeper.insert(QStringLiteral("allowedBranchIds"), QJsonArray{warehouse});
  storekeeper.insert(QStringLiteral("permissions"), QJsonObject{{"stock_transfers_view", true},
                                                                {"stock_transfers_dispatch", true},
                                                                {"stock_transfers_receive", true},
                                                                {"products_view", true}});
  auth.accounts[QStringLiteral("storekeeper@kavori.app")] = {storekeeper, QStringLiteral("Demo@1234")};
  // A technician of "Kandy Workshop" who works on repair jobs and nothing else.
  const QString workshop = QStringLiteral("64c000000000000000000003");
  QJsonObject tech =
      seededUser("64a000000000000000000009", "Tharindu Jayasena", "tech@kavori.app", "employee", "active");
  tech.insert(QStringLiteral("businessId"), QStringLiteral("64b000000000000000000001"));
  tech.insert(QStringLiteral("branchId"), workshop);
  tech.insert(QStringLiteral("allowedBranchIds"), QJsonArray{workshop});
  tech.insert(QStringLiteral("permissions"),
              QJsonObject{{"module_repairs", true}, {"repairs", true}, {"repairs_view", true}});
  auth.accounts[QStringLiteral("tech@kavori.app")] = {tech, QStringLiteral("Demo@1234")};
  auth.accounts[QStringLiteral("admin@kavori.app")] = {
      seededUser("64a000000000000000000005", "Platform Admin", "admin@kavori.app", "admin", "active"),
      QStringLiteral("Demo@1234")};
}

DemoAccount* accountFor(AuthDemoState& auth, const QString& email) {
  auto it = auth.accounts.find(email.trimmed().toLower());
  return it == auth.accounts.end() ? nullptr : &it->second;
}

const QString kDemoCode = QStringLiteral("123456");

QString digitsOf(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  }
  if (digits.startsWith(QLatin1Char('0')) && digits.size() == 10) digits = QStringLiteral("94") + digits.mid(1);
  return digits;
}

// An unsigned token in the three-part form the client reads its expiry from.
QString makeToken(int lifetimeSeconds) {
  const QByteArray header = QByteArray(R"({"alg":"none","typ":"JWT"})")
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  const QJsonObject claims{{"sub", "64a000000000000000000001"},
                           {"jti", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"exp", QDateTime::currentSecsSinceEpoch() + lifetimeSeconds}};
  const QByteArray payload = QJsonDocument(claims)
                                 .toJson(QJsonDocument::Compact)
                                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  return QString::fromLatin1(header + "." + payload + ".demo");
}

// The account as the client reads it.
QJsonObject userJson(const DemoStore& store, const AuthDemoState& auth) {
  QJsonObject user = store.owner;
  if (!user.contains(QStringLiteral("fullName"))) user.insert(QStringLiteral("fullName"), user.value("name"));
  user.insert(QStringLiteral("phone"), auth.phone);
  user.insert(QStringLiteral("isEmailVerified"), true);
  user.insert(QStringLiteral("isPhoneVerified"), true);
  if (!user.contains(QStringLiteral("updatedAt"))) {
    user.insert(QStringLiteral("updatedAt"), QStringLiteral("2024-01-01T00:00:00.000Z"));
  }
  return user;
}

QJsonObject issueSession(AuthDemoState& auth, const QString& email = {}) {
  const QString access = makeToken(60 * 60);
  const QString refresh = makeToken(30 * 24 * 60 * 60);
  auth.accessTokens.insert(access);
  auth.refreshTokens.insert(refresh);
  auth.tokenOwner[access] = email.toLower();
  auth.tokenOwner[refresh] = email.toLower();
  return QJsonObject{{"accessToken", access}, {"refreshToken", refresh}};
}

bool authorised(const RecordedRequest& request, const AuthDemoState& auth) {
  const QString header = request.header("authorization");
  if (!header.startsWith(QLatin1String("Bearer "))) return false;
  return auth.accessTokens.count(header.mid(7)) > 0;
}

bool isDemoAccount(const QString& identifier, const DemoStore& store, const AuthDemoState& auth) {
  const QString email = store.owner.value(QStringLiteral("email")).toString();
  if (identifier.trimmed().compare(email, Qt::CaseInsensitive) == 0) return true;
  return !identifier.contains(QLatin1Char('@')) && digitsOf(identifier) == auth.phone;
}

// The account named by "email" or "phone" of a body.
bool namesDemoAccount(const QJsonObject& body, const DemoStore& store, const AuthDemoState& auth) {
  if (body.contains(QStringLiteral("email"))) return isDemoAccount(body.value("email").toString(), store, auth);
  return isDemoAccount(body.value(QStringLiteral("phone")).toString(), store, auth);
}

// The seeded account a request's token belongs to (none: the demo owner).
DemoAccount* tokenAccount(const RecordedRequest& request, AuthDemoState& auth) {
  const QString header = request.header("authorization");
  auto it = auth.tokenOwner.find(header.mid(7));
  if (it == auth.tokenOwner.end() || it->second.isEmpty()) return nullptr;
  return accountFor(auth, it->second);
}

// The business modules the demo business gives its staff: a staff account's
// sign-in record carries them beside the permissions the owner granted.
const char* const kStaffModules[] = {"module_pos",      "module_invoices",  "module_quotations",  "module_customers",
                                     "module_products", "module_vendors",   "module_repairs",     "module_cash_drawer",
                                     "module_reports",  "module_analytics", "module_appointments"};

QJsonObject staffPermissions(const QJsonObject& granted) {
  QJsonObject out = granted;
  for (const char* module : kStaffModules) {
    if (!out.contains(QLatin1String(module))) out.insert(QLatin1String(module), true);
  }
  return out;
}

DemoAccount* accountOfEmployee(AuthDemoState& auth, const QJsonObject& employee) {
  const QString id = employee.value(QStringLiteral("_id")).toString();
  for (auto& [email, account] : auth.accounts) {
    if (!id.isEmpty() && account.user.value(QStringLiteral("_id")).toString() == id) return &account;
  }
  return accountFor(auth, employee.value(QStringLiteral("email")).toString());
}

// The sign-in side of a stored employee (see DemoStore::syncEmployeeAccount).
void syncStaffAccount(AuthDemoState& auth, const DemoStore& store, const QJsonObject& employee,
                      const QString& password) {
  DemoAccount* account = accountOfEmployee(auth, employee);
  const QString email = employee.value(QStringLiteral("email")).toString().trimmed();
  if (!account) {
    if (email.isEmpty() || password.isEmpty()) return;
    QJsonObject user = seededUser("", "", "", "employee", "active");
    user.insert(QStringLiteral("_id"), employee.value(QStringLiteral("_id")));
    user.insert(QStringLiteral("email"), email);
    user.insert(QStringLiteral("businessId"), store.business.value(QStringLiteral("_id")));
    user.insert(QStringLiteral("isPasswordChangeRequired"), true);
    auth.accounts[email.toLower()] = {user, password};
    account = &auth.accounts[email.toLower()];
  }
  QJsonObject& user = account->user;
  for (const char* key : {"fullName", "phone", "status", "branchId", "allowedBranchIds"}) {
    if (employee.contains(QLatin1String(key))) user.insert(QLatin1String(key), employee.value(QLatin1String(key)));
  }
  if (employee.contains(QStringLiteral("permissions"))) {
    user.insert(QStringLiteral("permissions"),
                staffPermissions(employee.value(QStringLiteral("permissions")).toObject()));
  }
  account->suspended = user.value(QStringLiteral("status")).toString() == QLatin1String("suspended");
  if (!password.isEmpty()) {
    account->password = password;
    user.insert(QStringLiteral("isPasswordChangeRequired"), true);
  }
  // A changed record: the next permission refresh answers it.
  user.insert(QStringLiteral("updatedAt"), demoNowText());
}

}  // namespace

void installAuthRoutes(TestBackend& backend, DemoStore& store) {
  auto auth = std::make_shared<AuthDemoState>();
  seedAccounts(*auth);
  DemoStore* s = &store;
  store.syncEmployeeAccount = [s, auth](const QJsonObject& employee, const QString& password) {
    std::scoped_lock lock(s->mutex, auth->mutex);
    syncStaffAccount(*auth, *s, employee, password);
  };
  store.emailTaken = [s, auth](const QString& email) {
    std::scoped_lock lock(auth->mutex);
    return accountFor(*auth, email) != nullptr ||
           email.compare(s->owner.value(QStringLiteral("email")).toString(), Qt::CaseInsensitive) == 0;
  };
  store.caller = [auth](const RecordedRequest& request) {
    std::scoped_lock lock(auth->mutex);
    const DemoAccount* account = tokenAccount(request, *auth);
    return account ? account->user : QJsonObject{};
  };

  // A new owner: pending review, e-mail not verified until the code.
  backend.on("POST", "/api/v1/auth/register", [s, auth](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    const QString email = body.value(QStringLiteral("email")).toString().trimmed();
    std::scoped_lock lock(s->mutex, auth->mutex);
    if (email.isEmpty() || accountFor(*auth, email) ||
        email.compare(s->owner.value(QStringLiteral("email")).toString(), Qt::CaseInsensitive) == 0) {
      return ScriptedResponse::message(409, QStringLiteral("An account with this email already exists"));
    }
    QJsonObject user{{"_id", QStringLiteral("64a1%1").arg(auth->accounts.size(), 20, 10, QLatin1Char('0'))},
                     {"fullName", body.value(QStringLiteral("fullName"))},
                     {"email", email},
                     {"phone", digitsOf(body.value(QStringLiteral("phone")).toString())},
                     {"role", "business_owner"},
                     {"status", "pending"},
                     {"isEmailVerified", false},
                     {"updatedAt", "2024-01-01T00:00:00.000Z"}};
    auth->accounts[email.toLower()] = {user, body.value(QStringLiteral("password")).toString()};
    QJsonObject data = issueSession(*auth, email);
    data.insert(QStringLiteral("user"), user);
    return ScriptedResponse::data(data);
  });

  backend.on("POST", "/api/v1/auth/login", [s, auth](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    std::scoped_lock lock(s->mutex, auth->mutex);
    const QString identifier = body.value(QStringLiteral("email")).toString();
    if (DemoAccount* account = accountFor(*auth, identifier)) {
      if (body.value(QStringLiteral("password")).toString() != account->password) {
        return ScriptedResponse::message(401, QStringLiteral("Invalid email or password"));
      }
      if (account->suspended) return ScriptedResponse::message(403, QStringLiteral("Your account has been suspended"));
      if (!account->user.value(QStringLiteral("isEmailVerified")).toBool()) {
        return ScriptedResponse::message(403, QStringLiteral("EMAIL_NOT_VERIFIED"));
      }
      QJsonObject data = issueSession(*auth, identifier.trimmed());
      data.insert(QStringLiteral("user"), account->user);
      return ScriptedResponse::data(data);
    }
    if (!isDemoAccount(identifier, *s, *auth) || body.value(QStringLiteral("password")).toString() != auth->password) {
      return ScriptedResponse::message(401, QStringLiteral("Invalid email or password"));
    }
    QJsonObject data = issueSession(*auth);
    data.insert(QStringLiteral("user"), userJson(*s, *auth));
    return ScriptedResponse::data(data);
  });

  backend.on("POST", "/api/v1/auth/refresh-token", [auth](const RecordedRequest& request) {
    const QString token = request.json().toObject().value(QStringLiteral("refreshToken")).toString();
    std::scoped_lock lock(auth->mutex);
    if (auth->refreshTokens.erase(token) == 0) {
      return ScriptedResponse::message(401, QStringLiteral("Refresh token expired or invalid"));
    }
    return ScriptedResponse::data(issueSession(*auth, auth->tokenOwner[token]));
  });

  const auto codeSent = [s, auth](const RecordedRequest& request) {
    std::scoped_lock lock(s->mutex, auth->mutex);
    if (accountFor(*auth, request.json().toObject().value(QStringLiteral("email")).toString())) {
      return ScriptedResponse::message(200, QStringLiteral("A 6-digit code has been sent"));
    }
    if (!namesDemoAccount(request.json().toObject(), *s, *auth)) {
      return ScriptedResponse::message(404, QStringLiteral("Account not found"));
    }
    return ScriptedResponse::message(200, QStringLiteral("A 6-digit code has been sent"));
  };
  backend.on("POST", "/api/v1/auth/send-otp", codeSent);
  backend.on("POST", "/api/v1/auth/forgot-password", codeSent);

  backend.on("POST", "/api/v1/auth/verify-otp", [s, auth](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    std::scoped_lock lock(s->mutex, auth->mutex);
    const QString email = body.value(QStringLiteral("email")).toString();
    if (DemoAccount* account = accountFor(*auth, email)) {
      if (body.value(QStringLiteral("code")).toString() != kDemoCode) {
        return ScriptedResponse::message(400, QStringLiteral("Invalid or expired code"));
      }
      account->user.insert(QStringLiteral("isEmailVerified"), true);
      QJsonObject data = issueSession(*auth, email.trimmed());
      data.insert(QStringLiteral("user"), account->user);
      return ScriptedResponse::data(data);
    }
    if (!namesDemoAccount(body, *s, *auth) || body.value(QStringLiteral("code")).toString() != kDemoCode) {
      return ScriptedResponse::message(400, QStringLiteral("Invalid or expired code"));
    }
    QJsonObject data = issueSession(*auth);
    data.insert(QStringLiteral("user"), userJson(*s, *auth));
    return ScriptedResponse::data(data);
  });

  backend.on("POST", "/api/v1/auth/reset-password", [s, auth](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    std::scoped_lock lock(s->mutex, auth->mutex);
    DemoAccount* account = accountFor(*auth, body.value(QStringLiteral("email")).toString());
    if ((!account && !namesDemoAccount(body, *s, *auth)) ||
        body.value(QStringLiteral("code")).toString() != kDemoCode) {
      return ScriptedResponse::message(400, QStringLiteral("Invalid or expired code"));
    }
    const QString password = body.value(QStringLiteral("password")).toString();
    if (password.size() < 8) return ScriptedResponse::message(400, QStringLiteral("Password is too short"));
    (account ? account->password : auth->password) = password;
    return ScriptedResponse::message(200, QStringLiteral("Password has been reset"));
  });

  backend.on("POST", "/api/v1/auth/first-login-change-password", [s, auth](const RecordedRequest& request) {
    const QString password = request.json().toObject().value(QStringLiteral("password")).toString();
    std::scoped_lock lock(s->mutex, auth->mutex);
    if (!authorised(request, *auth)) return ScriptedResponse::message(401, QStringLiteral("Unauthorized"));
    if (password.size() < 8) return ScriptedResponse::message(400, QStringLiteral("Password is too short"));
    if (DemoAccount* account = tokenAccount(request, *auth)) {
      account->password = password;
      account->user.insert(QStringLiteral("isPasswordChangeRequired"), false);
      QJsonObject data = issueSession(*auth, account->user.value(QStringLiteral("email")).toString());
      data.insert(QStringLiteral("user"), account->user);
      return ScriptedResponse::data(data);
    }
    auth->password = password;
    QJsonObject data = issueSession(*auth);
    data.insert(QStringLiteral("user"), userJson(*s, *auth));
    return ScriptedResponse::data(data);
  });

  const auto currentUser = [s, auth](const RecordedRequest& request) {
    std::scoped_lock lock(s->mutex, auth->mutex);
    if (!authorised(request, *auth)) return ScriptedResponse::message(401, QStringLiteral("Unauthorized"));
    DemoAccount* account = tokenAccount(request, *auth);
    const QJsonObject user = account ? account->user : userJson(*s, *auth);
    const bool updated = request.param("updatedAt") != user.value(QStringLiteral("updatedAt")).toString();
    return ScriptedResponse::data(QJsonObject{{"updated", updated}, {"user", user}});
  };
  backend.on("GET", "/api/v1/auth/me", currentUser);
  backend.on("GET", "/api/v1/auth/permissions", currentUser);

  backend.on("POST", "/api/v1/auth/logout", [auth](const RecordedRequest& request) {
    std::scoped_lock lock(auth->mutex);
    const QString header = request.header("authorization");
    if (header.startsWith(QLatin1String("Bearer "))) auth->accessTokens.erase(header.mid(7));
    return ScriptedResponse::message(200, QStringLiteral("Logged out"));
  });
}
