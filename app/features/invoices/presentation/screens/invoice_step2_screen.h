#pragma once

// The form page of the invoice create and edit flow: customer, dates, lines,
// tax and discount, service charge, billing currency, payment and notes, with
// the totals worked out live (DocumentTotals, the one function the record uses
// too). "Preview Invoice" checks the page and hands every value to the flow.

#include "features/customers/data/models/customer_model.h"
#include "features/invoices/presentation/utils/invoice_record_builder.h"

#include "core/providers/provider.h"
#include "shared/models/document_form_lines.h"
#include "shared/models/document_item_model.h"
#include "shared/models/document_totals.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AddItemCard;
class AppButton;
class CurrencySelectorCard;
class CustomTextField;
class CustomerDropdownSelector;
class DocumentFormColumns;
class DueDateCard;
class IssueDateCard;
class LineItemsList;
class LiveTotalsCard;
class PaymentInfoCard;
class PricingFields;
class QAbstractButton;
class QBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ServiceChargeCard;

// What the flow gives the page.
struct InvoiceFormInputs {
  std::optional<QString> invoiceId;
  std::optional<CustomerModel> customer;
  std::optional<QDateTime> issueDate;
  std::optional<QDateTime> dueDate;
  QList<DocumentItemModel> items;
  double taxRate = 0;
  double discount = 0;
  QString discountType = QStringLiteral("fixed");
  double discountPercentage = 0;
  QString notes;
  QString paymentStatus = QStringLiteral("unpaid");
  QString paymentMethod = QStringLiteral("Cash");
  std::optional<QString> cashSource;
  std::optional<QString> bankAccountId;
  std::optional<QString> chequeNumber;
  std::optional<QDateTime> chequeDate;
  std::optional<QString> chequeStatus;
  bool applyServiceCharge = true;
  std::optional<QString> foreignCurrency;
  std::optional<double> exchangeRate;
  std::optional<double> foreignGrandTotal;
  std::optional<QDateTime> paidDate;
  QString currencySymbol = QStringLiteral("LKR");
};

class InvoiceStep2Screen : public QWidget {
  Q_OBJECT

 public:
  using OnCustomerChanged = std::function<void(const std::optional<CustomerModel>&)>;
  using OnHandOver = std::function<void(const InvoiceHandOver&)>;
  InvoiceStep2Screen(ProviderContainer& container, InvoiceFormInputs inputs, OnCustomerChanged onCustomerChanged,
                     OnHandOver onHandOver, QWidget* parent = nullptr);
  ~InvoiceStep2Screen() override;

  // Inputs the flow changed after the start (a prefill, the business profile's
  // tax rate): only these are taken over, the rest stays as the user left it.
  void setCustomer(const std::optional<CustomerModel>& customer);
  void setTaxRate(double taxRate);
  void setItems(const QList<DocumentItemModel>& items);

  // The page's operations.
  void submit();
  void onItemAdded(const DocumentItemModel& item);
  void onItemUpdated(const DocumentItemModel& item);
  void onCancelEdit();
  void removeItem(int index);
  void updateItemQty(int index, double quantity);
  void editItem(int index);
  void setLineServiceCharge(int index, bool on);
  QCoro::Task<bool> openSerialSelection(int index);
  void setHasDueDate(bool on);

  // The totals, worked out from the state on every read.
  [[nodiscard]] DocumentTotals::Result totals() const;
  [[nodiscard]] double discountValue() const;
  [[nodiscard]] double taxRate() const;

  // What the flow compares to tell unsaved work: customer, lines, the entry
  // card's title, pricing, payment and notes.
  [[nodiscard]] QString changeSignature() const;

  [[nodiscard]] bool isEditMode() const { return m_inputs.invoiceId && !m_inputs.invoiceId->isEmpty(); }
  [[nodiscard]] bool isTwoColumns() const;
  [[nodiscard]] const QList<DocumentItemModel>& items() const { return m_lines.items(); }
  [[nodiscard]] std::optional<int> editedLine() const { return m_lines.edited(); }
  [[nodiscard]] const std::optional<CustomerModel>& selectedCustomer() const { return m_customer; }
  [[nodiscard]] const QString& paymentStatus() const { return m_paymentStatus; }
  [[nodiscard]] const QString& paymentMethod() const { return m_paymentMethod; }
  [[nodiscard]] const std::optional<QString>& bankAccountId() const { return m_bankAccountId; }
  [[nodiscard]] const std::optional<QDateTime>& issueDate() const { return m_issueDate; }
  [[nodiscard]] const QDateTime& dueDate() const { return m_dueDate; }
  [[nodiscard]] bool hasDueDate() const { return m_hasDueDate; }
  void setChequeDate(std::optional<QDateTime> date);

  [[nodiscard]] CustomerDropdownSelector* customerPicker() const { return m_picker; }
  [[nodiscard]] AddItemCard* addItemCard() const { return m_addCard; }
  [[nodiscard]] LineItemsList* lineItemsList() const { return m_list; }
  [[nodiscard]] PricingFields* pricingFields() const { return m_pricing; }
  [[nodiscard]] LiveTotalsCard* totalsCard() const { return m_totals; }
  [[nodiscard]] PaymentInfoCard* paymentCard() const { return m_payment; }
  [[nodiscard]] IssueDateCard* issueDateCard() const { return m_issueCard; }
  [[nodiscard]] DueDateCard* dueDateCard() const { return m_dueCard; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] AppButton* previewButton() const { return m_preview; }
  [[nodiscard]] QAbstractButton* serviceChargeSwitch() const;
  [[nodiscard]] QScrollArea* mainScroll() const;

  // Called after every change of the page's values.
  std::function<void()> onChanged;

 private:
  static QCoro::Task<> pickIssueDate(QPointer<InvoiceStep2Screen> self, bool paidDate);
  static QCoro::Task<> pickDate(QPointer<InvoiceStep2Screen> self);
  static QCoro::Task<> pickChequeDate(QPointer<InvoiceStep2Screen> self);
  static QCoro::Task<> submitTask(QPointer<InvoiceStep2Screen> self);
  static QCoro::Task<> qtyWithSerials(QPointer<InvoiceStep2Screen> self, int index, DocumentItemModel before);
  static QCoro::Task<> assignSerials(QPointer<InvoiceStep2Screen> self, int index);

  void build();
  void refreshLines();
  void refreshTotals();
  void refreshPayment();
  void refreshDates();
  void refreshModules();
  void refreshEntryCard();
  void changed();
  void scrollToAddItemForm();
  [[nodiscard]] std::optional<double> productChargeRate(const QString& productId) const;
  [[nodiscard]] bool moduleOn(const QString& key) const;
  [[nodiscard]] bool chequeRuleApplies() const;
  [[nodiscard]] InvoiceHandOver handOverValues() const;

  ProviderContainer& m_container;
  InvoiceFormInputs m_inputs;
  OnCustomerChanged m_onCustomerChanged;
  OnHandOver m_onHandOver;
  bool m_dark = false;
  bool m_built = false;  // every part exists: refreshes may run

  std::optional<CustomerModel> m_customer;
  std::optional<QDateTime> m_issueDate;
  bool m_hasDueDate = false;
  QDateTime m_dueDate;
  DocumentFormLines m_lines;
  QString m_discountType;
  QString m_paymentStatus;
  QString m_paymentMethod;
  QString m_cashSource;
  std::optional<QString> m_bankAccountId;
  QString m_chequeNumber;
  std::optional<QDateTime> m_chequeDate;
  QString m_chequeStatus;
  bool m_applyServiceCharge = true;
  std::optional<QString> m_foreignCurrency;
  std::optional<double> m_exchangeRate;
  std::optional<QDateTime> m_paidDate;
  bool m_submitting = false;

  Subscription m_products;
  Subscription m_chargeModule;
  Subscription m_currencyModule;

  DocumentFormColumns* m_columns = nullptr;
  QWidget* m_datesSection = nullptr;
  QBoxLayout* m_datesLayout = nullptr;
  QWidget* m_linesSection = nullptr;
  QVBoxLayout* m_linesLayout = nullptr;
  QLabel* m_linesHeading = nullptr;
  QWidget* m_pricingSection = nullptr;
  ServiceChargeCard* m_chargeCard = nullptr;
  QWidget* m_currencyHolder = nullptr;
  QWidget* m_paymentSection = nullptr;
  QWidget* m_notesSection = nullptr;

  CustomerDropdownSelector* m_picker = nullptr;
  IssueDateCard* m_issueCard = nullptr;
  DueDateCard* m_dueCard = nullptr;
  AddItemCard* m_addCard = nullptr;
  LineItemsList* m_list = nullptr;
  PricingFields* m_pricing = nullptr;
  CurrencySelectorCard* m_currency = nullptr;
  LiveTotalsCard* m_totals = nullptr;
  PaymentInfoCard* m_payment = nullptr;
  CustomTextField* m_notes = nullptr;
  AppButton* m_preview = nullptr;
};
