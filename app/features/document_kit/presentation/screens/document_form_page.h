#pragma once

// The form page of a document's create and edit flow, for every kind: the
// customer, the dates the kind's description names (issue date with a due date or an
// expiry date), the lines (entry card and list; serial numbers where the kind
// carries them), tax and discount, service charge, billing currency, the notes
// (and terms) and the "Preview" button, with the totals worked out live
// (DocumentTotals, the function the record uses too). "Preview" checks the page
// and hands the draft over to the flow.
//
// A kind with a card of its own (the invoice's payment card) makes the section
// in its constructor, hands it to finishBuild() and adds its checks, values and
// part of the change signature through the hooks.

#include "features/document_kit/data/models/document_draft.h"

#include "core/providers/provider.h"
#include "shared/models/document_form_lines.h"
#include "shared/models/document_kind_spec.h"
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

class DocumentFormPage : public QWidget {
  Q_OBJECT

 public:
  using OnCustomerChanged = std::function<void(const std::optional<CustomerModel>&)>;
  using OnHandOver = std::function<void(const DocumentDraft&)>;
  ~DocumentFormPage() override;

  // The page of a kind without a form card of its own (a quotation's).
  [[nodiscard]] static DocumentFormPage* plain(ProviderContainer& container, const DocumentKindSpec& spec,
                                               DocumentFormStart start, OnCustomerChanged onCustomerChanged,
                                               OnHandOver onHandOver, QWidget* parent);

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
  // The serial picker for a line; true when the line then has all its serials.
  QCoro::Task<bool> openSerialSelection(int index);
  void setHasDueDate(bool on);

  // The totals, worked out from the state on every read.
  [[nodiscard]] DocumentTotals::Result totals() const;
  [[nodiscard]] double discountValue() const;
  [[nodiscard]] double taxRate() const;
  // The draft "Preview" hands over.
  [[nodiscard]] DocumentDraft handOverValues() const;

  // What the flow compares to tell unsaved work: customer, lines, the entry
  // card's title, pricing, notes, terms and the kind's own values.
  [[nodiscard]] QString changeSignature() const;

  [[nodiscard]] const DocumentKindSpec& spec() const { return m_spec; }
  [[nodiscard]] bool isEditMode() const { return m_start.documentId && !m_start.documentId->isEmpty(); }
  [[nodiscard]] bool isTwoColumns() const;
  [[nodiscard]] const QList<DocumentItemModel>& items() const { return m_lines.items(); }
  [[nodiscard]] std::optional<int> editedLine() const { return m_lines.edited(); }
  [[nodiscard]] const std::optional<CustomerModel>& selectedCustomer() const { return m_customer; }
  [[nodiscard]] const std::optional<QDateTime>& issueDate() const { return m_issueDate; }
  [[nodiscard]] const QDateTime& dueDate() const { return m_dueDate; }
  [[nodiscard]] bool hasDueDate() const { return m_hasDueDate; }
  [[nodiscard]] const QDateTime& expiryDate() const { return m_expiryDate; }

  [[nodiscard]] CustomerDropdownSelector* customerPicker() const { return m_picker; }
  [[nodiscard]] AddItemCard* addItemCard() const { return m_addCard; }
  [[nodiscard]] LineItemsList* lineItemsList() const { return m_list; }
  [[nodiscard]] PricingFields* pricingFields() const { return m_pricing; }
  [[nodiscard]] LiveTotalsCard* totalsCard() const { return m_totals; }
  [[nodiscard]] IssueDateCard* issueDateCard() const { return m_issueCard; }
  [[nodiscard]] DueDateCard* dueDateCard() const { return m_dueCard; }
  [[nodiscard]] ExpiryDateCard* expiryDateCard() const { return m_expiryCard; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] SmartTermsEditor* termsEditor() const { return m_termsEditor; }
  [[nodiscard]] AppButton* previewButton() const { return m_preview; }
  [[nodiscard]] QWidget* currencyCard() const { return m_currencyHolder; }
  [[nodiscard]] QAbstractButton* serviceChargeSwitch() const;
  [[nodiscard]] QScrollArea* mainScroll() const;

  // Called after every change of the page's values.
  std::function<void()> onChanged;

 protected:
  DocumentFormPage(ProviderContainer& container, const DocumentKindSpec& spec, DocumentFormStart start,
                   OnCustomerChanged onCustomerChanged, OnHandOver onHandOver, QWidget* parent);

  // Places the sections, the kind's own after the totals (none: no section of
  // its own), and shows the start values. The kind's constructor calls it last.
  void finishBuild(QWidget* kindSection);
  // A section of the form: its heading over its content.
  [[nodiscard]] QWidget* section(const QString& heading, QVBoxLayout** column);
  // The page's values changed: the flow is told.
  void changed();
  [[nodiscard]] bool moduleOn(const QString& key) const;
  [[nodiscard]] const DocumentFormStart& start() const { return m_start; }
  [[nodiscard]] bool isDark() const { return m_dark; }
  [[nodiscard]] bool isBuilt() const { return m_built; }

  // The kind's hooks.
  virtual void customerChanged() {}
  // The kind's values in the change signature.
  [[nodiscard]] virtual QStringList kindSignature() const { return {}; }
  // The kind's values in the hand-over.
  virtual void fillHandOver(DocumentDraft& draft) const { Q_UNUSED(draft); }
  // The kind's checks before the hand-over (each warns by itself); true: go on.
  [[nodiscard]] virtual bool kindReady() const { return true; }

  ProviderContainer& m_container;

 private:
  static QCoro::Task<> pickIssueDate(QPointer<DocumentFormPage> self);
  static QCoro::Task<> pickSecondDate(QPointer<DocumentFormPage> self);
  static QCoro::Task<> submitTask(QPointer<DocumentFormPage> self);
  static QCoro::Task<> qtyWithSerials(QPointer<DocumentFormPage> self, int index, DocumentItemModel before);

  void build();
  void buildDates();
  void buildLines();
  void buildPricing();
  void buildNotes();
  void refreshLines();
  void refreshTotals();
  void refreshDates();
  void refreshModules();
  void refreshEntryCard();
  void scrollToAddItemForm();
  [[nodiscard]] std::optional<double> productChargeRate(const QString& productId) const;

  const DocumentKindSpec& m_spec;
  DocumentFormStart m_start;
  OnCustomerChanged m_onCustomerChanged;
  OnHandOver m_onHandOver;
  bool m_dark = false;
  bool m_built = false;  // every part exists: refreshes may run

  std::optional<CustomerModel> m_customer;
  std::optional<QDateTime> m_issueDate;
  bool m_hasDueDate = false;
  QDateTime m_dueDate;
  QDateTime m_expiryDate;
  DocumentFormLines m_lines;
  QString m_discountType;
  bool m_applyServiceCharge = true;
  std::optional<QString> m_foreignCurrency;
  std::optional<double> m_exchangeRate;
  bool m_submitting = false;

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

  CustomerDropdownSelector* m_picker = nullptr;
  IssueDateCard* m_issueCard = nullptr;
  DueDateCard* m_dueCard = nullptr;
  ExpiryDateCard* m_expiryCard = nullptr;
  AddItemCard* m_addCard = nullptr;
  LineItemsList* m_list = nullptr;
  PricingFields* m_pricing = nullptr;
  CurrencySelectorCard* m_currency = nullptr;
  LiveTotalsCard* m_totals = nullptr;
  CustomTextField* m_notes = nullptr;
  SmartListTextEditingController* m_terms = nullptr;
  SmartTermsEditor* m_termsEditor = nullptr;
  AppButton* m_preview = nullptr;
};
