#pragma once

// The business's employee list, held while something watches it. Creation starts
// a load; of overlapping loads only the one started last sets the list. An
// update replaces the one record in a loaded list.

#include "features/employees/data/models/employee_model.h"

#include "core/providers/async_value.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class EmployeeRepository;
class OrderedJson;

// The named values of an update; each one given is sent, in the order below.
struct EmployeeUpdateOptions {
  // Not an aggregate: it is passed to a coroutine (DESIGN.md 4).
  EmployeeUpdateOptions() {}

  std::optional<QString> username;
  std::optional<QString> email;
  std::optional<QString> nic;
  std::optional<QString> address;
  std::optional<QString> designation;
  std::optional<QString> dateOfJoining;
  std::optional<QString> emergencyContactName;
  std::optional<QString> emergencyContactPhone;
  std::optional<QString> dob;
  std::optional<QString> gender;
  // Sent only when not empty.
  std::optional<QString> password;
  std::optional<QString> branchId;
  std::optional<QStringList> allowedBranchIds;
};

class EmployeesNotifier : public StateNotifier<AsyncValue<QList<EmployeeModel>>> {
 public:
  explicit EmployeesNotifier(std::shared_ptr<EmployeeRepository> repository);
  ~EmployeesNotifier() override;

  // Loading (the previous list is not kept), then the list or the failure's text.
  // Never fails.
  QCoro::Task<> loadEmployees();

  // PUT of the body below; on success, while the state holds a list, the record
  // of the same id is replaced in place by the stored one (a loading or failed
  // state is left alone). Failures reach the caller and change nothing.
  QCoro::Task<EmployeeModel> updateEmployee(QString id, QString fullName, PermissionMap permissions, QString phone,
                                            QString status, EmployeeUpdateOptions named = EmployeeUpdateOptions());

  // "fullName", "phone", "status", "permissions", then each named value given,
  // in the options' order ("password" only when not empty).
  [[nodiscard]] static OrderedJson updateBody(const QString& fullName, const PermissionMap& permissions,
                                              const QString& phone, const QString& status,
                                              const EmployeeUpdateOptions& named);

 private:
  std::shared_ptr<EmployeeRepository> m_repository;
  LatestRequest m_loads;
};

extern const Provider<EmployeesNotifier> employeesProvider;
