/*
 * Holds a shared ApiClient and sends the staff requests through it, each as a coroutine that
 * resolves to parsed models.
 */
#pragma once

// EmployeeRepository over the one back-end client.

#include "features/employees/domain/employee_repository.h"

#include <memory>

// A forward declaration is enough, since shared_ptr may hold an incomplete type.
class ApiClient;

class EmployeeRepositoryImpl : public EmployeeRepository {
 public:
  explicit EmployeeRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<EmployeeModel>> getEmployees() override;
  QCoro::Task<EmployeeModel> createEmployee(OrderedJson body) override;
  QCoro::Task<EmployeeModel> updateEmployee(QString id, OrderedJson body) override;

 private:
  std::shared_ptr<ApiClient> m_client;
};
