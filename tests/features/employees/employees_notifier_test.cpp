// The employee repository and the shared list against the test back end: the
// list's reply shapes, the create's verification answer, the update's body and
// how the list takes the stored record.

#include "features/employees/domain/employee_repository.h"
#include "features/employees/presentation/providers/employees_provider.h"

#include "core/errors/app_exception.h"
#include "core/providers/detached_task.h"
#include "core/utils/json_reader.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// Builds a small record without permissions. Tests that expect a full permission map therefore
// rely on the parser to fill it in.
QJsonObject employee(const char* id, const char* name, const char* status = "active") {
  return QJsonObject{{"_id", id}, {"fullName", name}, {"status", status}, {"phone", "077"}};
}

// Tests the repository by itself, with no notifier and no shared list, so replies and exceptions
// are seen just as its callers receive them.
TEST(EmployeeRepositoryTest, ListShapesCreateAnswersAndTheUpdatePath) {
  testscope::BackendScope scope(QStringLiteral("employee-repository"));
  const std::shared_ptr<EmployeeRepository> repository = scope.container->readShared(employeeRepositoryProvider);
  struct Shape {
    const char* name;
    QJsonValue data;
    int count;
  };
  // A missing or null list, or data of another type, counts as no employees and raises no error.
  // The row "an object without the list" shows that other keys, such as a total of 3, do not
  // affect the count.
  const QList<Shape> shapes{
      {"wrapped", QJsonObject{{"employees", QJsonArray{employee("e1", "A"), employee("e2", "B")}}}, 2},
      {"wrapped null", QJsonObject{{"employees", QJsonValue::Null}}, 0},
      {"an object without the list", QJsonObject{{"total", 3}}, 0},
      {"bare", QJsonArray{employee("e1", "A")}, 1},
      {"anything else", QJsonValue(5), 0},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    // Registering the route again replaces the previous row's reply. The data is copied into the
    // handler, so it does not depend on the loop variable.
    scope.backend.on("GET", "/api/v1/employees",
                     [data = s.data](const RecordedRequest&) { return ScriptedResponse::data(data); });
    EXPECT_EQ(awaitTask(repository->getEmployees(), "list").size(), s.count);
  }
  // One bad record fails the whole list.
  scope.backend.on("GET", "/api/v1/employees", [](const RecordedRequest&) {
    // The first record is valid and the second has a number as its name. The call must throw
    // rather than return the one good record, which would make an employee vanish unnoticed.
    return ScriptedResponse::data(QJsonArray{employee("e1", "A"), QJsonObject{{"fullName", 5}}});
  });
  EXPECT_THROW(awaitTask(repository->getEmployees(), "bad list"), JsonReadError);

  // A create answered with a verification requirement makes no record.
  scope.backend.on("POST", "/api/v1/employees", [](const RecordedRequest& r) {
    if (r.json().toObject().value("fullName") == "Otp")
      return ScriptedResponse::data(QJsonObject{{"otpRequired", true}});
    return ScriptedResponse::data(employee("e7", "Nimali"));
  });
  OrderedJson otp = OrderedJson::object();
  otp.insert(QStringLiteral("fullName"), "Otp");
  // A try block instead of EXPECT_THROW, because the message is checked too: the form shows this
  // text in its toast. Reaching ADD_FAILURE means that no exception came.
  try {
    (void)awaitTask(repository->createEmployee(otp), "create with otp");
    ADD_FAILURE() << "no OTP failure";
  } catch (const EmployeeOtpRequiredException& e) {
    EXPECT_STREQ(e.what(), "OTP_REQUIRED");
  }
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("fullName"), "Nimali");
  EXPECT_EQ(awaitTask(repository->createEmployee(body), "create").id, "e7");

  scope.backend.on("PUT", "/api/v1/employees/:id", [](const RecordedRequest& r) {
    return ScriptedResponse::data(employee(r.pathParams.at("id").c_str(), "Stored"));
  });
  // The reply takes its id from the request path, so getting "e9" back shows that the id was put
  // into the address correctly.
  EXPECT_EQ(awaitTask(repository->updateEmployee(QStringLiteral("e9"), OrderedJson::object()), "update").id, "e9");
  EXPECT_EQ(scope.backend.requestsTo("PUT", "/api/v1/employees/e9").size(), 1u);
}

// Calls the static updateBody() directly with no back end. The expected value is the compact JSON
// text, so it fixes which keys are present and also their order, including the order in which the
// permissions were set.
TEST(EmployeesNotifierTest, TheUpdateBodyInItsOrder) {
  PermissionMap permissions;
  permissions.set(QStringLiteral("pos"), true);
  permissions.set(QStringLiteral("invoices_view"), false);
  struct Case {
    const char* name;
    EmployeeUpdateOptions named;
    const char* body;
  };
  EmployeeUpdateOptions none;
  EmployeeUpdateOptions all;
  all.username = QStringLiteral("kasun");
  all.email = QStringLiteral("k@x.lk");
  // An empty value is not the same as one that was not named: "nic" set to an empty string is sent
  // as "", which lets a field be cleared, while an unset option leaves its key out.
  all.nic = QString();
  all.address = QStringLiteral("Galle");
  all.designation = QString();
  all.dateOfJoining = QString();
  all.emergencyContactName = QString();
  all.emergencyContactPhone = QString();
  all.dob = QString();
  all.gender = QStringLiteral("male");
  all.password = QStringLiteral("Temp@5678");
  all.branchId = QStringLiteral("B1");
  all.allowedBranchIds = QStringList{"B1", "B2"};
  EmployeeUpdateOptions emptyPassword;
  // The password is the exception to that rule: set but empty, it is left out, so the body equals
  // the one with no named values.
  emptyPassword.password = QString();
  const QList<Case> cases{
      {"no named values", none,
       R"({"fullName":"Kasun","phone":"077","status":"suspended","permissions":{"pos":true,"invoices_view":false}})"},
      {"every named value", all,
       R"({"fullName":"Kasun","phone":"077","status":"suspended","permissions":{"pos":true,"invoices_view":false},)"
       R"("username":"kasun","email":"k@x.lk","nic":"","address":"Galle","designation":"","dateOfJoining":"",)"
       R"("emergencyContactName":"","emergencyContactPhone":"","dob":"","gender":"male","password":"Temp@5678",)"
       R"("branchId":"B1","allowedBranchIds":["B1","B2"]})"},
      {"an empty password is not sent", emptyPassword,
       R"({"fullName":"Kasun","phone":"077","status":"suspended","permissions":{"pos":true,"invoices_view":false}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EmployeesNotifier::updateBody(QStringLiteral("Kasun"), permissions, QStringLiteral("077"),
                                            QStringLiteral("suspended"), c.named)
                  .toJson(),
              QByteArray(c.body));
  }
}

// Follows the shared list through a successful update, a failed one and one made during a reload.
// The list's reply is fixed and does not reflect updates, which is how the last step can tell
// whose data ended up in the state.
TEST(EmployeesNotifierTest, AnUpdateReplacesTheOneRecordOnlyInALoadedList) {
  testscope::BackendScope scope(QStringLiteral("employees-notifier"));
  auto gate = ReplyGate::make();
  // Off at first so the initial load goes through; it is switched on later to hold back the
  // reload.
  std::atomic<bool> holdList{false};
  scope.backend.on("GET", "/api/v1/employees", [gate, &holdList](const RecordedRequest&) {
    ScriptedResponse r =
        ScriptedResponse::data(QJsonArray{employee("e1", "A"), employee("e2", "B"), employee("e3", "C")});
    if (holdList) r.gate = gate;
    return r;
  });
  std::atomic<int> fail{0};
  scope.backend.on("PUT", "/api/v1/employees/:id", [&fail](const RecordedRequest& r) {
    if (fail) return ScriptedResponse::message(500, QStringLiteral("Server busy"));
    const QJsonObject body = r.json().toObject();
    // The answer is the record e2 whatever id was asked for, with the permissions taken from the
    // request, so what was sent can be checked again in the stored record.
    QJsonObject stored = employee("e2", "B", "suspended");
    stored.insert("permissions", body.value("permissions"));
    return ScriptedResponse::data(stored);
  });
  // Kept in a local for the whole test so that the provider has a listener throughout.
  Subscription keep = scope.container->listen(employeesProvider, [] {});
  EmployeesNotifier& employees = scope.container->read(employeesProvider);
  ASSERT_TRUE(testui::waitUntil([&] { return employees.state().hasValue(); }));

  // A copy, not a reference, because the update replaces the record in the state while its values
  // are being used as arguments.
  const EmployeeModel b = employees.state().value().at(1);
  (void)awaitTask(employees.updateEmployee(b.id, b.fullName, b.permissions, b.phone, QStringLiteral("suspended")),
                  "update");
  const QList<EmployeeModel>& after = employees.state().value();
  ASSERT_EQ(after.size(), 3);
  EXPECT_EQ(after.at(0).status, QStringLiteral("active"));
  EXPECT_EQ(after.at(1).status, QStringLiteral("suspended"));
  // The loaded record had no permissions at all, yet 45 keys come back: parsing filled the map,
  // the update sent it and the reply returned it.
  EXPECT_EQ(after.at(1).permissions.size(), 45);
  EXPECT_EQ(after.at(2).id, "e3");
  // The whole parsed map went back, older keys included.
  const QJsonObject sent = scope.backend.requestsTo("PUT", "/api/v1/employees/e2").back().json().toObject();
  EXPECT_EQ(sent.value("permissions").toObject().size(), 45);

  // A failure reaches the caller and leaves the list.
  fail = 1;
  EXPECT_THROW(awaitTask(employees.updateEmployee(QStringLiteral("e1"), QStringLiteral("A"), PermissionMap(),
                                                  QStringLiteral("077"), QStringLiteral("suspended")),
                         "failing update"),
               ApiException);
  // The record keeps its old status because the list is changed from the server's reply, and a
  // failed request has none.
  EXPECT_EQ(employees.state().value().at(0).status, QStringLiteral("active"));

  // While a load runs, an update leaves the state loading; the load then lands.
  fail = 0;
  holdList = true;
  // Started without waiting for it, since its reply is held and the update has to run in the
  // meantime. The wait below makes sure the reload has reached the back end first.
  runDetached(employees.loadEmployees(), "reload");
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  (void)awaitTask(employees.updateEmployee(QStringLiteral("e2"), QStringLiteral("B"), PermissionMap(),
                                           QStringLiteral("077"), QStringLiteral("suspended")),
                  "update while loading");
  // With no loaded list there is no record to replace, so the finished update must not turn the
  // loading state into a value.
  EXPECT_TRUE(employees.state().isLoading());
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return employees.state().hasValue(); }));
  // The reload's own data stands: e2 is active as in the fixed reply, and the suspension from the
  // update is not merged into it.
  EXPECT_EQ(employees.state().value().at(1).status, QStringLiteral("active"));
}

}  // namespace
