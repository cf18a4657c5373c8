#include "features/employees/presentation/providers/employees_provider.h"

#include "features/employees/domain/employee_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"

#include <exception>

EmployeesNotifier::EmployeesNotifier(std::shared_ptr<EmployeeRepository> repository)
    : m_repository(std::move(repository)) {}

EmployeesNotifier::~EmployeesNotifier() = default;

QCoro::Task<> EmployeesNotifier::loadEmployees() {
  const OperationGuard latest = guard(m_loads);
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

const Provider<EmployeesNotifier> employeesProvider(
    "employeesProvider",
    [](Ref& ref) -> std::shared_ptr<EmployeesNotifier> {
      ref.watch(employeeRepositoryProvider);
      auto notifier = std::make_shared<EmployeesNotifier>(ref.readShared(employeeRepositoryProvider));
      runDetached(notifier->loadEmployees(), "employeesProvider.loadEmployees");
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
