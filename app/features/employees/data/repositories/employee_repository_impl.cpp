/*
 * Turns staff requests into back-end calls and their replies into employee models. Each method is
 * a coroutine: it sends through the shared client, suspends until the response arrives, then reads
 * it through ApiReply. Exceptions are not caught here, so they reach whoever awaits the task. The
 * provider at the end wires the client in.
 */
#include "features/employees/data/repositories/employee_repository_impl.h"

#include "core/config/api_config.h"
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

// The body is taken by value so that the coroutine frame owns it; a reference could dangle once
// the caller has moved on.
QCoro::Task<EmployeeModel> EmployeeRepositoryImpl::createEmployee(OrderedJson body) {
  QCoro::Task<ApiResponse> request = m_client->post(QStringLiteral("/api/v1/employees"), std::move(body));
  const ApiResponse response = co_await std::move(request);
  const ApiReply reply(response);
  const QJsonValue data = reply.data();
  if (data.isObject()) {
    const QJsonValue otp = data.toObject().value(QStringLiteral("otpRequired"));
    // Tested before dataObject() is parsed as a record. Only a JSON boolean true throws; a missing
    // key, the string "true" or 1 goes on to parsing.
    if (otp.isBool() && otp.toBool()) throw EmployeeOtpRequiredException();
  }
  co_return EmployeeModel::fromJson(reply.dataObject());
}

QCoro::Task<EmployeeModel> EmployeeRepositoryImpl::updateEmployee(QString id, OrderedJson body) {
  QCoro::Task<ApiResponse> request = m_client->put(ApiConfig::employeeDetail(id), std::move(body));
  const ApiResponse response = co_await std::move(request);
  co_return EmployeeModel::fromJson(ApiReply(response).dataObject());
}

const Provider<EmployeeRepository> employeeRepositoryProvider("employeeRepositoryProvider",
                                                              [](Ref& ref) -> std::shared_ptr<EmployeeRepository> {
                                                                // The result of watch is dropped; the owning pointer
                                                                // comes from readShared below.
                                                                ref.watch(apiClientProvider);
                                                                return std::make_shared<EmployeeRepositoryImpl>(
                                                                    ref.readShared(apiClientProvider));
                                                              });
