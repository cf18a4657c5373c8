// The demo back end's staff under /api/v1/employees: six seeded employees of
// the demo business (the two employee accounts of the sign-in routes among
// them), the list, one employee, create and update, each stored as sent. A
// taken username, e-mail or phone number is refused as the back end refuses it.
// The sign-in accounts follow the store (DemoStore::syncEmployeeAccount).

#include "demo_store.h"
#include "support/test_backend.h"

#include <QJsonArray>

#include <memory>

namespace {

// Serves staff records from one in-memory JSON array, built from the seed when the routes are
// installed and shared by the handlers through a shared_ptr. Reads lock the store's mutex, find
// the record and copy it into the reply. Writes check the body, then under one lock test for
// clashes, build the new record and put it into the array. Once the lock is released, the record
// and the plain password go to the account sync hook. The password itself is kept out of the
// array.
QJsonObject routesEmployeesSeedOne(const char* id, const char* name, const char* username, const char* status,
                                   const QString& home, QJsonObject more) {
  QJsonObject e{{"_id", id},        {"fullName", name},   {"username", username},
                {"status", status}, {"role", "employee"}, {"branchId", home}};
  // The extras go in last and replace a base field of the same name. Employee "e2" relies on this:
  // it passes an empty home, and its "branchId" object takes that place.
  for (auto it = more.constBegin(); it != more.constEnd(); ++it) e.insert(it.key(), it.value());
  return e;
}

// The records differ in shape: "branchId" is an id text in most but an object with a name in "e2",
// and phone, e-mail, allowed branches and permissions are each absent somewhere. Nothing runs the
// seed through routesEmployeesTaken, so usernames, e-mails and phone numbers must be kept distinct
// by hand.
QJsonArray routesEmployeesSeed() {
  return QJsonArray{
      routesEmployeesSeedOne(
          "e1", "Kasun Perera", "kasun", "active", kDemoMainBranch,
          {{"designation", "Cashier"},
           {"phone", "077 123 4567"},
           {"email", "kasun@demo.lk"},
           {"dateOfJoining", "2024-03-01T18:30:00.000Z"},
           {"allowedBranchIds", QJsonArray{kDemoMainBranch}},
           {"permissions",
            QJsonObject{
                {"invoices_view", true}, {"invoices_create", true}, {"customers_view", true}, {"customers", true}}}}),
      routesEmployeesSeedOne(
          "e2", "Dilani Fernando", "dilani", "active", QString(),
          {{"phone", "071 555 1234"},
           {"branchId", QJsonObject{{"_id", kDemoWarehouse}, {"name", "North Warehouse"}}},
           {"allowedBranchIds", QJsonArray{kDemoWarehouse, kDemoMainBranch}},
           {"permissions",
            QJsonObject{
                {"products_view", true}, {"products_update", true}, {"grns_view", true}, {"grns_create", true}}}}),
      // No phone, no e-mail, suspended; a record of the older scheme.
      routesEmployeesSeedOne(
          "e3", "Ruwan Jayasuriya", "ruwan", "suspended", kDemoMainBranch,
          {{"designation", "Technician"}, {"permissions", QJsonObject{{"repairs", true}, {"editRepairNotes", true}}}}),
      // The seeded cashier account (cashier@kavori.app), who takes cashier
      // handovers; its permissions still in the older keys.
      routesEmployeesSeedOne("64a000000000000000000006", "Kasun Silva", "cashier", "active", kDemoMainBranch,
                             {{"designation", "Cashier"},
                              {"email", "cashier@kavori.app"},
                              {"phone", "077 000 0006"},
                              {"allowedBranchIds", QJsonArray{kDemoMainBranch}},
                              {"permissions", QJsonObject{{"cash_drawer", true}, {"pos", true}}}}),
      // The seeded staff account (staff@kavori.app), who must choose a password first.
      routesEmployeesSeedOne("64a000000000000000000004", "New Cashier", "newcashier", "active", kDemoWorkshop,
                             {{"designation", "Cashier"},
                              {"email", "staff@kavori.app"},
                              {"phone", "075 111 2233"},
                              {"isPasswordChangeRequired", true}}),
      // Invited, not yet confirmed.
      routesEmployeesSeedOne("e4", "Sanduni Wijesinghe", "sanduni", "pending", kDemoWarehouse,
                             {{"designation", "Store Keeper"},
                              {"email", "sanduni@demo.lk"},
                              {"phone", "076 555 0101"},
                              {"permissions", QJsonObject{{"products_view", true}, {"stock_transfers_view", true}}}}),
  };
}

// Reduces a phone number to a form that can be compared: "077 123 4567" and "+94 77 123 4567" both
// become "0771234567".
QString routesEmployeesDigits(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c.isDigit()) out.append(c);
  }
  // Only an 11-digit number has its leading 94 swapped for 0, so "94771234567" becomes
  // "0771234567", while a 10-digit number that happens to start with 94 stays as it is.
  if (out.startsWith(QLatin1String("94")) && out.size() == 11) out = QLatin1Char('0') + out.mid(2);
  return out;
}

// The refusal of a body whose username, e-mail or phone another account holds
// (none: accepted). `self` is the id of the employee being updated.
std::optional<ScriptedResponse> routesEmployeesTaken(const QJsonArray& employees, const QJsonObject& body,
                                                     const QString& self, const DemoStore& store) {
  // A field that is absent or not a text reads as empty and is not compared. Two employees without
  // an e-mail therefore don't clash, and a partial update is tested only on what it sends.
  const QString username = body.value("username").toString().trimmed();
  const QString email = body.value("email").toString().trimmed();
  const QString phone = routesEmployeesDigits(body.value("phone").toString());
  for (const QJsonValue& v : employees) {
    const QJsonObject e = v.toObject();
    // Without this skip, an update that sends back the employee's own username would be refused.
    // On create `self` is empty, so records that have an id are all compared.
    if (e.value("_id").toString() == self) continue;
    if (!username.isEmpty() && e.value("username").toString().compare(username, Qt::CaseInsensitive) == 0) {
      return ScriptedResponse::message(409, QStringLiteral("A user is already registered with this username"));
    }
    if (!email.isEmpty() && e.value("email").toString().compare(email, Qt::CaseInsensitive) == 0) {
      return ScriptedResponse::message(409, QStringLiteral("A user is already registered with this email"));
    }
    // Both sides are normalised, so "+94 71 555 1234" clashes with a stored "071 555 1234".
    if (!phone.isEmpty() && routesEmployeesDigits(e.value("phone").toString()) == phone) {
      return ScriptedResponse::message(409, QStringLiteral("A user is already registered with this phone number"));
    }
  }
  // Asked only on create: on update the employee's own sign-in account may hold the address, and
  // the hook gets no id by which to except it. It runs while the caller holds the store's mutex.
  if (self.isEmpty() && !email.isEmpty() && store.emailTaken && store.emailTaken(email)) {
    return ScriptedResponse::message(409, QStringLiteral("A user is already registered with this email"));
  }
  return std::nullopt;
}

}  // namespace

// The handlers keep a plain pointer to `store`, so it must outlive them. The array needs no such
// care, as each lambda shares its ownership.
void installEmployeeRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto employees = std::make_shared<QJsonArray>(routesEmployeesSeed());
  // Returns a copy made under the lock, so the caller can read it while a request changes the
  // array.
  store.records["employees"] = [s, employees] {
    std::scoped_lock lock(s->mutex);
    return *employees;
  };

  backend.on("GET", "/api/v1/employees", [s, employees](const RecordedRequest&) {
    std::scoped_lock lock(s->mutex);
    return ScriptedResponse::data(QJsonObject{{"employees", *employees}});
  });

  backend.on("GET", "/api/v1/employees/:id", [s, employees](const RecordedRequest& request) {
    std::scoped_lock lock(s->mutex);
    const int at = documentIndex(*employees, QString::fromStdString(request.pathParams.at("id")));
    if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Employee not found"));
    return ScriptedResponse::data(employees->at(at).toObject());
  });

  backend.on("POST", "/api/v1/employees", [s, employees](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    // These checks touch only the body and need no lock. The password is measured untrimmed, and
    // one of seven characters is refused with the same message as a missing one.
    if (body.value("fullName").toString().trimmed().isEmpty() ||
        body.value("username").toString().trimmed().isEmpty() || body.value("password").toString().size() < 8) {
      return ScriptedResponse::message(400, QStringLiteral("Full name, username and a password are required"));
    }
    QJsonObject employee;
    {
      std::scoped_lock lock(s->mutex);
      // The clash test and the prepend share one lock. Otherwise two requests with the same
      // username could both pass the test.
      if (auto refused = routesEmployeesTaken(*employees, body, QString(), *s)) return *refused;
      // The body is copied first and the server's fields are written over it, so a body with
      // another "role", "status" or "_id" can't choose its own.
      employee = body;
      employee.remove(QStringLiteral("password"));
      employee.insert(QStringLiteral("_id"), demoNewId());
      employee.insert(QStringLiteral("role"), QStringLiteral("employee"));
      employee.insert(QStringLiteral("status"), QStringLiteral("active"));
      employee.insert(QStringLiteral("isPasswordChangeRequired"), true);
      employee.insert(QStringLiteral("createdAt"), demoNowText());
      employees->prepend(employee);
    }
    // Called after the lock's block has ended, so the hook doesn't run with the mutex held. The
    // password comes from the body because the record no longer has it.
    if (s->syncEmployeeAccount) s->syncEmployeeAccount(employee, body.value("password").toString());
    return ScriptedResponse::data(employee);
  });

  backend.on("PUT", "/api/v1/employees/:id", [s, employees](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    const QJsonObject body = request.json().toObject();
    QJsonObject employee;
    {
      std::scoped_lock lock(s->mutex);
      const int at = documentIndex(*employees, id);
      if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Employee not found"));
      if (auto refused = routesEmployeesTaken(*employees, body, id, *s)) return *refused;
      employee = employees->at(at).toObject();
      // Merges top-level keys only: fields not sent keep their value, but a sent "permissions"
      // object replaces the stored one whole.
      for (auto it = body.constBegin(); it != body.constEnd(); ++it) {
        if (it.key() != QLatin1String("password")) employee.insert(it.key(), it.value());
      }
      // Comes after the merge, so a new password demands another change even if the body sent the
      // flag as false.
      if (!body.value("password").toString().isEmpty()) {
        employee.insert(QStringLiteral("isPasswordChangeRequired"), true);
      }
      employee.insert(QStringLiteral("updatedAt"), demoNowText());
      // `at` is still valid because the lock has been held since the lookup.
      employees->replace(at, employee);
    }
    // With no password in the body the hook receives an empty text.
    if (s->syncEmployeeAccount) s->syncEmployeeAccount(employee, body.value("password").toString());
    return ScriptedResponse::data(employee);
  });
}
