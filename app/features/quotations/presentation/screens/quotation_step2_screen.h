#pragma once

// The form page of the quotation create and edit flow: client, document and
// expiry dates, lines, tax and discount, service charge, billing currency,
// notes and terms, with the totals worked out live (DocumentTotals, the one
// function the draft uses too). "Preview Quotation" checks the page and hands
// every value to the flow. The cards are the ones the invoice form shows, told
// the quotation kind: no serial numbers, batches or warranty field.

#include "features/customers/data/models/customer_model.h"
#include "features/quotations/presentation/utils/quotation_draft_builder.h"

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

class AppButton;
class CurrencySelectorCard;
class CustomTextField;
class DocumentCustomerPicker;
class DocumentFormColumns;
class DocumentLineEntry;
class ExpiryDateCard;
class IssueDateCard;
class LineItemsList;
class LiveTotalsCard;
class PricingFields;
class QAbstractButton;
class QBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ServiceChargeCard;
class SmartListTextEditingController;
class SmartTermsEditor;

// What the flow gives the page.
struct QuotationFormInputs {
  std::optional<CustomerModel> customer;
  std::optional<QDateTime> issueDate;
  QDateTime expiryDate;
  QList<DocumentItemModel> items;
  double taxRate = 0;
  double discount = 0;
  QString discountType = QStringLiteral("fixed");
  double discountPercentage = 0;
  QString notes;
  QString terms;
  bool applyServiceCharge = true;
  std::optional<QString> foreignCurrency;
  std::optional<double> exchangeRate;
  // The stored billing total of the quotation being edited: kept as it is
  // while the multi-currency module is off.
  std::optional<double> foreignGrandTotal;
  QString currencySymbol = QStringLiteral("LKR");
};

class QuotationStep2Screen : public QWidget {
  Q_OBJECT

 public:
  using OnCustomerChanged = std::function<void(const std::optional<CustomerModel>&)>;
  using OnHandOver = std::function<void(const QuotationHandOver&)>;
  QuotationStep2Screen(ProviderContainer& container, QuotationFormInputs inputs, OnCustomerChanged onCustomerChanged,
                       OnHandOver onHandOver, QWidget* parent = nullptr);
  ~QuotationStep2Screen() override;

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

  // The totals, worked out from the state on every read.
  [[nodiscard]] DocumentTotals::Result totals() const;
  [[nodiscard]] double discountValue() const;
  [[nodiscard]] double taxRate() const;
  // The values "Preview Quotation" hands over.
  [[nodiscard]] QuotationHandOver handOverValues() const;

  // What the flow compares to tell unsaved work: client, lines, the entry
  // card's title, pricing, notes and terms.
  [[nodiscard]] QString changeSignature() const;

  [[nodiscard]] bool isTwoColumns() const;
  [[nodiscard]] const QList<DocumentItemModel>& items() const { return m_lines.items(); }
  [[nodiscard]] std::optional<int> editedLine() const { return m_lines.edited(); }
  [[nodiscard]] const std::optional<CustomerModel>& selectedCustomer() const { return m_customer; }
  [[nodiscard]] const std::optional<QDateTime>& issueDate() const { return m_issueDate; }
  [[nodiscard]] const QDateTime& expiryDate() const { return m_expiryDate; }

  [[nodiscard]] QWidget* customerPicker() const;
  [[nodiscard]] QWidget* addItemCard() const;
  [[nodiscard]] LineItemsList* lineItemsList() const { return m_list; }
  [[nodiscard]] PricingFields* pricingFields() const { return m_pricing; }
  [[nodiscard]] LiveTotalsCard* totalsCard() const { return m_totals; }
  [[nodiscard]] IssueDateCard* issueDateCard() const { return m_issueCard; }
  [[nodiscard]] ExpiryDateCard* expiryDateCard() const { return m_expiryCard; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] SmartTermsEditor* termsEditor() const { return m_termsEditor; }
  [[nodiscard]] AppButton* previewButton() const { return m_preview; }
  [[nodiscard]] QAbstractButton* serviceChargeSwitch() const;
  [[nodiscard]] QWidget* currencyCard() const { return m_currencyHolder; }
  [[nodiscard]] QScrollArea* mainScroll() const;

  // Called after every change of the page's values.
  std::function<void()> onChanged;

 private:
  static QCoro::Task<> pickIssueDate(QPointer<QuotationStep2Screen> self);
  static QCoro::Task<> pickDate(QPointer<QuotationStep2Screen> self);

  void build();
  void refreshLines();
  void refreshTotals();
  void refreshDates();
  void refreshModules();
  void refreshEntryCard();
  void changed();
  void scrollToAddItemForm();
  [[nodiscard]] std::optional<double> productChargeRate(const QString& productId) const;
  [[nodiscard]] bool moduleOn(const QString& key) const;

  ProviderContainer& m_container;
  QuotationFormInputs m_inputs;
  OnCustomerChanged m_onCustomerChanged;
  OnHandOver m_onHandOver;
  bool m_dark = false;
  bool m_built = false;  // every part exists: refreshes may run

  std::optional<CustomerModel> m_customer;
  std::optional<QDateTime> m_issueDate;
  QDateTime m_expiryDate;
  DocumentFormLines m_lines;
  QString m_discountType;
  bool m_applyServiceCharge = true;
  std::optional<QString> m_foreignCurrency;
  std::optional<double> m_exchangeRate;

  Subscription m_products;
  Subscription m_chargeModule;
  Subscription m_currencyModule;

  DocumentFormColumns* m_columns = nullptr;
  QWidget* m_datesSection = nullptr;
  QBoxLayout* m_datesLayout = nullptr;
  QWidget* m_linesSection = nullptr;
  QWidget* m_pricingSection = nullptr;
  ServiceChargeCard* m_chargeCard = nullptr;
  QWidget* m_currencyHolder = nullptr;
  QWidget* m_notesSection = nullptr;

  DocumentCustomerPicker* m_picker = nullptr;
  IssueDateCard* m_issueCard = nullptr;
  ExpiryDateCard* m_expiryCard = nullptr;
  DocumentLineEntry* m_addCard = nullptr;
  LineItemsList* m_list = nullptr;
  PricingFields* m_pricing = nullptr;
  CurrencySelectorCard* m_currency = nullptr;
  LiveTotalsCard* m_totals = nullptr;
  CustomTextField* m_notes = nullptr;
  SmartListTextEditingController* m_terms = nullptr;
  SmartTermsEditor* m_termsEditor = nullptr;
  AppButton* m_preview = nullptr;
};
