#pragma once

// The searchable pickers of the shared records: a client, a supplier, a
// location, an employee, a bank account. Each kind has its source (the rows for
// a typed text and how they read) and a maker of its picker over the app's
// repositories. A screen places the picker, sets what a pick does and includes
// core/widgets/search_picker.h for that.
//
// Clients and suppliers are searched by the back end (a page of 20 for the
// text); locations, employees and bank accounts are loaded once per picker and
// searched in place.

#include "core/providers/provider.h"
#include "core/widgets/picker_source.h"

#include <memory>

template <class T>
class SearchPicker;
class CashAccountRepository;
class CustomerModel;
class CustomerRepository;
class EmployeeRepository;
class LocationRepository;
class QWidget;
class VendorRepository;
struct BankAccountModel;
struct EmployeeModel;
struct LocationModel;
struct VendorModel;

namespace RecordPickers {

// By name, phone, e-mail or identity number; "Add New Client" under the results.
PickerSource<CustomerModel> clients(std::shared_ptr<CustomerRepository> repository);
// The active suppliers, by name, contact person or phone.
PickerSource<VendorModel> suppliers(std::shared_ptr<VendorRepository> repository);
// The active locations, by name, type or address.
PickerSource<LocationModel> locations(std::shared_ptr<LocationRepository> repository);
// The active employees, by name, designation or phone.
PickerSource<EmployeeModel> employees(std::shared_ptr<EmployeeRepository> repository);
// The active bank accounts, by bank, account name or number.
PickerSource<BankAccountModel> bankAccounts(std::shared_ptr<CashAccountRepository> repository);

SearchPicker<CustomerModel>* clientPicker(ProviderContainer& container, QWidget* parent = nullptr);
SearchPicker<VendorModel>* supplierPicker(ProviderContainer& container, QWidget* parent = nullptr);
SearchPicker<LocationModel>* locationPicker(ProviderContainer& container, QWidget* parent = nullptr);
SearchPicker<EmployeeModel>* employeePicker(ProviderContainer& container, QWidget* parent = nullptr);
SearchPicker<BankAccountModel>* bankAccountPicker(ProviderContainer& container, QWidget* parent = nullptr);

}  // namespace RecordPickers
