#include "features/employees/data/repositories/employee_repository_impl.h"

#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>

#include <stdexcept>

EmployeeRepositoryImpl::EmployeeRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<EmployeeModel>> EmployeeRepositoryImpl::getEmployees() {
  const ApiResponse response = co_await m_client->get(QStringLiteral("/api/v1/employees"));
  // The list comes bare or wrapped as {"employees": [...]}; any other shape holds none.
  QList<EmployeeModel> out;
  for (const QJsonObject& item : ApiReply(response).dataListOrNone(QStringLiteral("employees"), "an employee")) {
    out.append(EmployeeModel::fromJson(item));
  }
  co_return out;
}

const Provider<EmployeeRepository> employeeRepositoryProvider("employeeRepositoryProvider",
                                                              [](Ref& ref) -> std::shared_ptr<EmployeeRepository> {
                                                                ref.watch(apiClientProvider);
                                                                return std::make_shared<EmployeeRepositoryImpl>(
                                                                    ref.readShared(apiClientProvider));
                                                              });
