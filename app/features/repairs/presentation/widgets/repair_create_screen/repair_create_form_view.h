#pragma once

// The intake's first page: the branch that receives the devices, the client,
// the devices (each with its parts), pricing, the billing currency (with the
// multi-currency module), the running totals, the down payment and the
// remarks, then "Continue to Preview". Two columns (2 : 1) from 960 pixels,
// one below. The page keeps no value of its own: the intake screen hands it
// every value again after each change (setInputs) and learns every edit
// through the operations; a field being typed in keeps its text and cursor.

#include "features/customers/data/models/customer_model.h"
#include "features/repairs/data/models/repair_item_model.h"
#include "features/repairs/presentation/utils/repair_intake_totals.h"

#include "core/providers/provider.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class CurrencySelectorCard;
class CustomTextField;
class CustomerDropdownSelector;
class DocumentFormColumns;
class PricingCard;
class RepairIntakeBranchCard;
class RepairItemsCard;
struct CurrencyPick;

namespace repairs {
class LiveTotalsCard;
class PaymentInfoCard;
}  // namespace repairs

struct RepairCreateFormInputs {
  QString currencySymbol;
  QString currencyCode;
  std::optional<QString> intakeBranchName;  // an edited job's
  std::optional<CustomerModel> customer;
  QList<RepairItemModel> items;
  QList<RepairUsedItemModel> usedItems;
  bool showItemsError = false;
  QString taxRateText;
  QString discountText;
  QString inspectionChargeText;
  QString advancePaymentText;
  QString notesText;
  bool multiCurrency = false;
  std::optional<QString> foreignCurrency;
  std::optional<double> exchangeRate;
  RepairIntake::Totals totals;
  QString paymentMethod;
  bool inspectionChargePaid = true;
};

struct RepairCreateFormOperations {
  std::function<void(const std::optional<CustomerModel>&)> onCustomer;
  std::function<void()> onAddDevice;
  std::function<void(int)> onEditDevice;
  std::function<void(int)> onDeleteDevice;
  std::function<void(const RepairUsedItemModel&)> onPartChanged;
  std::function<void(const QString&)> onTaxRateText;
  std::function<void(const QString&)> onDiscountText;
  std::function<void(const QString&)> onInspectionChargeText;
  std::function<void(const QString&)> onAdvancePaymentText;
  std::function<void(const QString&)> onNotesText;
  std::function<void(const CurrencyPick&)> onCurrency;
  std::function<void(bool)> onInspectionChargePaid;
  std::function<void(const QString&)> onPaymentMethod;
  std::function<void()> onContinue;
};

class RepairCreateFormView : public QWidget {
 public:
  RepairCreateFormView(ProviderContainer& container, const RepairCreateFormInputs& inputs, bool isDark,
                       RepairCreateFormOperations operations, QWidget* parent = nullptr);

  void setInputs(const RepairCreateFormInputs& inputs);
  // Brings the device list into view: its top at a tenth of the visible
  // height, over 500 ms.
  void scrollToDevices();

  [[nodiscard]] DocumentFormColumns* columns() const { return m_columns; }
  [[nodiscard]] RepairIntakeBranchCard* branchCard() const { return m_branch; }
  [[nodiscard]] CustomerDropdownSelector* clientPicker() const { return m_client; }
  [[nodiscard]] RepairItemsCard* itemsCard() const { return m_items; }
  [[nodiscard]] PricingCard* pricingCard() const { return m_pricing; }
  [[nodiscard]] CurrencySelectorCard* currencyCard() const { return m_currency; }
  [[nodiscard]] repairs::LiveTotalsCard* totalsCard() const { return m_totals; }
  [[nodiscard]] repairs::PaymentInfoCard* paymentCard() const { return m_payment; }
  [[nodiscard]] CustomTextField* remarksField() const { return m_remarks; }
  [[nodiscard]] AppButton* continueButton() const { return m_continue; }

 private:
  void render();

  ProviderContainer& m_container;
  RepairCreateFormInputs m_in;
  bool m_dark;
  RepairCreateFormOperations m_ops;
  DocumentFormColumns* m_columns = nullptr;
  RepairIntakeBranchCard* m_branch = nullptr;
  CustomerDropdownSelector* m_client = nullptr;
  RepairItemsCard* m_items = nullptr;
  PricingCard* m_pricing = nullptr;
  CurrencySelectorCard* m_currency = nullptr;
  repairs::LiveTotalsCard* m_totals = nullptr;
  repairs::PaymentInfoCard* m_payment = nullptr;
  CustomTextField* m_remarks = nullptr;
  AppButton* m_continue = nullptr;
};
