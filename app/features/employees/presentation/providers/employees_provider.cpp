/*
 * Holds the employee list as a loading, data or error state and sends updates of one employee.
 * Both coroutines take a guard first, copy the repository pointer into their own frame, and ask
 * the guard after the wait before they touch the state. loadEmployees() turns a failure into an
 * error state, whereas updateEmployee() lets it pass to its caller. The provider at the end builds
 * the notifier and starts the first load without waiting for it.
 */
#include "features/employees/presentation/providers/employees_provider.h"

#include "features/employees/domain/employee_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/utils/ordered_json.h"

#include <exception>
#include <type_traits>

static_assert(!std::is_aggregate_v<EmployeeUpdateOptions>, "passed to a coroutine: not an aggregate");

EmployeesNotifier::EmployeesNotifier(std::shared_ptr<EmployeeRepository> repository)
    : m_repository(std::move(repository)) {}

EmployeesNotifier::~EmployeesNotifier() = default;

QCoro::Task<> EmployeesNotifier::loadEmployees() {
  const OperationGuard latest = guard(m_loads);
  // The copy keeps the repository alive through the wait, even if the notifier and its member go
  // first.
  const auto repository = m_repository;
  setState(AsyncValue<QList<EmployeeModel>>::loading());
  try {
    QCoro::Task<QList<EmployeeModel>> request = repository->getEmployees();
    QList<EmployeeModel> employees = co_await std::move(request);
    if (latest.lost()) co_return;
    setState(AsyncValue<QList<EmployeeModel>>::data(std::move(employees)));
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    setState(AsyncValue<QList<EmployeeModel>>::error(ErrorText::withoutTypePrefixes(ErrorText::of(e))));
  }
}

OrderedJson EmployeesNotifier::updateBody(const QString& fullName, const PermissionMap& permissions,
                                          const QString& phone, const QString& status,
                                          const EmployeeUpdateOptions& named) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("fullName"), fullName);
  body.insert(QStringLiteral("phone"), phone);
  body.insert(QStringLiteral("status"), status);
  body.insert(QStringLiteral("permissions"), permissions.toJson());
  // Tells a value not given from one given as empty: no address leaves the key out, while an
  // address of "" is sent as an empty text.
  const auto text = [&body](const char* key, const std::optional<QString>& value) {
    if (value) body.insert(QString::fromLatin1(key), *value);
  };
  text("username", named.username);
  text("email", named.email);
  text("nic", named.nic);
  text("address", named.address);
  text("designation", named.designation);
  text("dateOfJoining", named.dateOfJoining);
  text("emergencyContactName", named.emergencyContactName);
  text("emergencyContactPhone", named.emergencyContactPhone);
  text("dob", named.dob);
  text("gender", named.gender);
  if (named.password && !named.password->isEmpty()) body.insert(QStringLiteral("password"), *named.password);
  text("branchId", named.branchId);
  // A given list with no ids still goes into the body; only a missing one is left out.
  if (named.allowedBranchIds)
    body.insert(QStringLiteral("allowedBranchIds"), OrderedJson::textArray(*named.allowedBranchIds));
  return body;
}

// The arguments are taken by value because the coroutine outlives the call: id is compared after
// the wait, when a caller's string could be gone.
QCoro::Task<EmployeeModel> EmployeesNotifier::updateEmployee(QString id, QString fullName, PermissionMap permissions,
                                                             QString phone, QString status,
                                                             EmployeeUpdateOptions named) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  OrderedJson body = updateBody(fullName, permissions, phone, status, named);
  QCoro::Task<EmployeeModel> request = repository->updateEmployee(id, std::move(body));
  EmployeeModel stored = co_await std::move(request);
  // lost() comes first, so state() is not read once the guard is lost.
  if (!alive.lost() && state().hasValue()) {
    QList<EmployeeModel> employees = state().value();
    for (EmployeeModel& e : employees) {
      if (e.id == id) e = stored;
    }
    setState(AsyncValue<QList<EmployeeModel>>::data(std::move(employees)));
  }
  co_return stored;
}

const Provider<EmployeesNotifier> employeesProvider(
    "employeesProvider",
    [](Ref& ref) -> std::shared_ptr<EmployeesNotifier> {
      ref.watch(employeeRepositoryProvider);
      auto notifier = std::make_shared<EmployeesNotifier>(ref.readShared(employeeRepositoryProvider));
      runDetached(notifier->loadEmployees(), "employeesProvider.loadEmployees");
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
