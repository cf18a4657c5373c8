#pragma once

// The business's employee list, held while something watches it. Creation starts
// a load; of overlapping loads only the one started last sets the list.

#include "features/employees/data/models/employee_model.h"

#include "core/providers/async_value.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>

#include <memory>

class EmployeeRepository;

class EmployeesNotifier : public StateNotifier<AsyncValue<QList<EmployeeModel>>> {
 public:
  explicit EmployeesNotifier(std::shared_ptr<EmployeeRepository> repository);
  ~EmployeesNotifier() override;

  // Loading (the previous list is not kept), then the list or the failure's text.
  // Never fails.
  QCoro::Task<> loadEmployees();

 private:
  std::shared_ptr<EmployeeRepository> m_repository;
  LatestRequest m_loads;
};

extern const Provider<EmployeesNotifier> employeesProvider;
