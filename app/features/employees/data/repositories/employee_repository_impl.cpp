#include "features/employees/data/repositories/employee_repository_impl.h"

#include "core/network/api_client.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>

#include <stdexcept>

EmployeeRepositoryImpl::EmployeeRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<EmployeeModel>> EmployeeRepositoryImpl::getEmployees() {
  const ApiResponse response = co_await m_client->get(QStringLiteral("/api/v1/employees"));
  QJsonValue data = response.body.isObject() ? response.body.toObject().value(QStringLiteral("data")) : QJsonValue();
  if (data.isObject()) data = data.toObject().value(QStringLiteral("employees"));
  QList<EmployeeModel> out;
  if (!data.isArray()) co_return out;
  for (const QJsonValue& item : data.toArray()) {
    if (!item.isObject()) throw std::runtime_error("Unexpected reply from the server: an employee is not an object");
    out.append(EmployeeModel::fromJson(item.toObject()));
  }
  co_return out;
}

const Provider<EmployeeRepository> employeeRepositoryProvider("employeeRepositoryProvider",
                                                              [](Ref& ref) -> std::shared_ptr<EmployeeRepository> {
                                                                ref.watch(apiClientProvider);
                                                                return std::make_shared<EmployeeRepositoryImpl>(
                                                                    ref.readShared(apiClientProvider));
                                                              });
