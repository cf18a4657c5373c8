#pragma once

// Back-end access of the staff records ("/api/v1/employees"). Failures of the
// back-end client and of reading the records pass to the caller unchanged.

#include "features/employees/data/models/employee_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>

class EmployeeRepository {
 public:
  virtual ~EmployeeRepository() = default;

  // GET /api/v1/employees: "data" as the list, or an object holding "employees";
  // any other shape gives an empty list.
  virtual QCoro::Task<QList<EmployeeModel>> getEmployees() = 0;
};

// One EmployeeRepositoryImpl over the API client of apiClientProvider.
extern const Provider<EmployeeRepository> employeeRepositoryProvider;
