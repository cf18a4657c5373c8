#pragma once

// Back-end access of the staff records ("/api/v1/employees"). Failures of the
// back-end client and of reading the records pass to the caller unchanged.

#include "features/employees/data/models/employee_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QList>

#include <exception>

// A create the back end answered with a verification requirement ("data"
// "otpRequired" true): no account was made yet.
class EmployeeOtpRequiredException : public std::exception {
 public:
  [[nodiscard]] const char* what() const noexcept override { return "OTP_REQUIRED"; }
};

class EmployeeRepository {
 public:
  virtual ~EmployeeRepository() = default;

  // GET /api/v1/employees: "data" as the list, or an object holding "employees";
  // any other shape gives an empty list.
  virtual QCoro::Task<QList<EmployeeModel>> getEmployees() = 0;
  // POST /api/v1/employees with the body as given; the created record. Throws
  // EmployeeOtpRequiredException when "data"."otpRequired" is true.
  virtual QCoro::Task<EmployeeModel> createEmployee(OrderedJson body) = 0;
  // PUT /api/v1/employees/<id> with the body as given; the stored record.
  virtual QCoro::Task<EmployeeModel> updateEmployee(QString id, OrderedJson body) = 0;
};

// One EmployeeRepositoryImpl over the API client of apiClientProvider.
extern const Provider<EmployeeRepository> employeeRepositoryProvider;
