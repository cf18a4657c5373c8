/*
 * Turns the shared record repositories into sources for a search picker and builds the pickers
 * over them. A typed text reaches the source's query, which either asks the repository for one
 * page matching it or filters a list that an earlier query loaded. A maker reads its repository
 * from the container, wraps it in a source and adds the container's clock before the picker takes
 * the source over. The query functions hold the repository by shared pointer, so it lives at least
 * as long as they do.
 */
#include "pickers/record_pickers.h"

#include "features/cash_drawer/data/models/cash_account_model.h"
#include "features/cash_drawer/domain/cash_account_repository.h"
#include "features/customers/data/models/customer_model.h"
#include "features/customers/domain/customer_repository.h"
#include "features/employees/data/models/employee_model.h"
#include "features/employees/domain/employee_repository.h"
#include "features/locations/data/models/location_model.h"
#include "features/locations/domain/location_repository.h"
#include "features/vendors/data/models/vendor_model.h"
#include "features/vendors/domain/vendor_repository.h"

#include "core/providers/clock_provider.h"
#include "core/utils/clock.h"
#include "core/widgets/search_picker.h"
#include "session/widgets/location_type_badge.h"

#include <QStringList>

#include <initializer_list>

namespace {

constexpr int kRecordPickerPage = 20;

// The texts joined by " • ", the empty ones left out.
QString recordPickerJoined(std::initializer_list<QString> parts) {
  // A part made of blanks counts as empty, so it leaves no stray bullet: "Manager" and "555" give
  // "Manager • 555", while " " and "555" give "555".
  QStringList kept;
  for (const QString& part : parts) {
    if (!part.trimmed().isEmpty()) kept.append(part.trimmed());
  }
  return kept.join(QStringLiteral(" \u2022 "));
}

// True when one field contains the query, in either letter case: "ann" finds "Joanna". An empty
// query matches even a record with blank fields, which lets an untouched picker list its active
// rows.
bool recordPickerMatches(const QString& query, std::initializer_list<QString> fields) {
  if (query.isEmpty()) return true;
  for (const QString& field : fields) {
    if (field.contains(query, Qt::CaseInsensitive)) return true;
  }
  return false;
}

// A list loaded once for a picker (the first query that finds it missing) and
// searched in place by every query after.
template <class T>
struct RecordPickerList {
  std::function<QCoro::Task<QList<T>>()> load;
  std::function<bool(const T&, const QString& query)> keep;
  // Missing means not loaded yet. A loaded list without records is present but empty, and is not
  // fetched again.
  std::optional<QList<T>> rows;
};

// The list and the query come by value because a coroutine keeps its parameters across the wait:
// the shared pointer keeps the rows alive even if the source is destroyed meanwhile.
template <class T>
QCoro::Task<QList<T>> recordPickerListRows(std::shared_ptr<RecordPickerList<T>> list, QString query) {
  if (!list->rows) {
    QCoro::Task<QList<T>> loading = list->load();
    list->rows = co_await std::move(loading);
  }
  // Nothing is awaited from here on, so another query cannot replace the rows during the loop. The
  // order of the loaded list is kept.
  QList<T> out;
  for (const T& row : *list->rows) {
    if (list->keep(row, query)) out.append(row);
  }
  co_return out;
}

// Each call makes a list of its own, shared by the copies of the returned function. Two pickers
// therefore load separately, and a record added after the load shows up only in a picker whose
// list is loaded later.
template <class T>
std::function<QCoro::Task<QList<T>>(QString)> recordPickerListQuery(
    std::function<QCoro::Task<QList<T>>()> load, std::function<bool(const T&, const QString&)> keep) {
  auto list = std::make_shared<RecordPickerList<T>>();
  list->load = std::move(load);
  list->keep = std::move(keep);
  return [list](QString query) { return recordPickerListRows<T>(list, std::move(query)); };
}

QCoro::Task<QList<CustomerModel>> recordPickerClients(std::shared_ptr<CustomerRepository> repository, QString query) {
  co_return co_await repository->getCustomers(1, kRecordPickerPage, std::move(query));
}

// The repository searches, and the inactive vendors are dropped from its page afterwards: 20
// vendors with 3 inactive among them show as 17 rows, and the gap is not filled from the next
// page.
QCoro::Task<QList<VendorModel>> recordPickerSuppliers(std::shared_ptr<VendorRepository> repository, QString query) {
  QCoro::Task<VendorPaginationResult> request = repository->getVendors(1, std::move(query));
  VendorPaginationResult page = co_await std::move(request);
  page.vendors.removeIf([](const VendorModel& vendor) { return !vendor.isActive; });
  co_return page.vendors;
}

QCoro::Task<QList<LocationModel>> recordPickerLocations(std::shared_ptr<LocationRepository> repository) {
  co_return co_await repository->getLocations();
}

QCoro::Task<QList<EmployeeModel>> recordPickerEmployees(std::shared_ptr<EmployeeRepository> repository) {
  co_return co_await repository->getEmployees();
}

// The filter in bankAccounts() checks isActive on each row itself, whatever this request leaves
// in.
QCoro::Task<QList<BankAccountModel>> recordPickerBankAccounts(std::shared_ptr<CashAccountRepository> repository) {
  co_return co_await repository->listBankAccounts(false);
}

// The clock has to go in before the source is moved into the picker, since the local source is
// spent after that. With no parent given, the caller has to own the picker.
template <class T>
SearchPicker<T>* recordPicker(ProviderContainer& container, PickerSource<T> source, const QString& name,
                              const QString& placeholder, QWidget* parent) {
  source.clock = container.readShared(clockProvider);
  auto* picker = new SearchPicker<T>(std::move(source), name, parent);
  picker->setPlaceholderText(placeholder);
  return picker;
}

}  // namespace

namespace RecordPickers {

PickerSource<CustomerModel> clients(std::shared_ptr<CustomerRepository> repository) {
  PickerSource<CustomerModel> source;
  source.query = [repository](QString query) { return recordPickerClients(repository, std::move(query)); };
  source.text = [](const CustomerModel& c) { return c.customerName; };
  source.detail = [](const CustomerModel& c) { return recordPickerJoined({c.phone, c.email}); };
  source.addNewText = [](const QString&) { return QStringLiteral("Add New Client"); };
  source.emptyText = [](const QString&) { return QStringLiteral("No clients found"); };
  return source;
}

PickerSource<VendorModel> suppliers(std::shared_ptr<VendorRepository> repository) {
  PickerSource<VendorModel> source;
  source.query = [repository](QString query) { return recordPickerSuppliers(repository, std::move(query)); };
  source.text = [](const VendorModel& v) { return v.name; };
  source.detail = [](const VendorModel& v) { return recordPickerJoined({v.contactPerson, v.phone}); };
  source.emptyText = [](const QString&) { return QStringLiteral("No active vendors found"); };
  return source;
}

PickerSource<LocationModel> locations(std::shared_ptr<LocationRepository> repository) {
  PickerSource<LocationModel> source;
  // The loader is a plain lambda that passes the repository to a coroutine function as an
  // argument, so the coroutine owns its copy. Were the lambda itself a coroutine, it would reach
  // its capture through the closure, which would have to outlive the wait.
  source.query = recordPickerListQuery<LocationModel>(
      [repository] { return recordPickerLocations(repository); },
      [](const LocationModel& l, const QString& query) {
        // The type label is the one the detail line shows, so what the user reads there can also
        // be typed.
        return l.isActive &&
               recordPickerMatches(query, {l.name, LocationTypeBadge::lookOf(l.type, false).label, l.address});
      });
  source.text = [](const LocationModel& l) { return l.name; };
  source.detail = [](const LocationModel& l) {
    return recordPickerJoined({LocationTypeBadge::lookOf(l.type, false).label, l.address});
  };
  source.emptyText = [](const QString&) { return QStringLiteral("No locations found"); };
  return source;
}

PickerSource<EmployeeModel> employees(std::shared_ptr<EmployeeRepository> repository) {
  PickerSource<EmployeeModel> source;
  source.query =
      recordPickerListQuery<EmployeeModel>([repository] { return recordPickerEmployees(repository); },
                                           [](const EmployeeModel& e, const QString& query) {
                                             return e.status.valueIgnoringCase() == EmployeeStatus::active &&
                                                    recordPickerMatches(query, {e.fullName, e.designation, e.phone});
                                           });
  source.text = [](const EmployeeModel& e) { return e.fullName; };
  source.detail = [](const EmployeeModel& e) { return recordPickerJoined({e.designation, e.phone}); };
  source.emptyText = [](const QString&) { return QStringLiteral("No employees found"); };
  return source;
}

PickerSource<BankAccountModel> bankAccounts(std::shared_ptr<CashAccountRepository> repository) {
  PickerSource<BankAccountModel> source;
  source.query = recordPickerListQuery<BankAccountModel>(
      [repository] { return recordPickerBankAccounts(repository); },
      [](const BankAccountModel& a, const QString& query) {
        return a.isActive && recordPickerMatches(query, {a.bankName, a.accountName, a.accountNumber});
      });
  // No detail is set; displayLabel() is the row's one text. The filter tests bank name, account
  // name and number one by one, so a query has to lie within one of them.
  source.text = [](const BankAccountModel& a) { return a.displayLabel(); };
  source.emptyText = [](const QString&) { return QStringLiteral("No bank accounts found"); };
  return source;
}

SearchPicker<CustomerModel>* clientPicker(ProviderContainer& container, QWidget* parent) {
  return recordPicker(container, clients(container.readShared(customerRepositoryProvider)), QStringLiteral("Client"),
                      QStringLiteral("Search client by name, phone, email, ID, passport..."), parent);
}

SearchPicker<VendorModel>* supplierPicker(ProviderContainer& container, QWidget* parent) {
  return recordPicker(container, suppliers(container.readShared(vendorRepositoryProvider)), QStringLiteral("Vendor"),
                      QStringLiteral("Search vendors by name or contact..."), parent);
}

SearchPicker<LocationModel>* locationPicker(ProviderContainer& container, QWidget* parent) {
  return recordPicker(container, locations(container.readShared(locationRepositoryProvider)),
                      QStringLiteral("Location"), QStringLiteral("Search locations..."), parent);
}

SearchPicker<EmployeeModel>* employeePicker(ProviderContainer& container, QWidget* parent) {
  return recordPicker(container, employees(container.readShared(employeeRepositoryProvider)),
                      QStringLiteral("Employee"), QStringLiteral("Search employees..."), parent);
}

SearchPicker<BankAccountModel>* bankAccountPicker(ProviderContainer& container, QWidget* parent) {
  return recordPicker(container, bankAccounts(container.readShared(cashAccountRepositoryProvider)),
                      QStringLiteral("Bank account"), QStringLiteral("Search bank accounts..."), parent);
}

}  // namespace RecordPickers
