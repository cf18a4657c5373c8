#pragma once

// The claim wizard ("/warranties/create"), in two steps under a bar of two
// segments. The form: the customer, one of the customer's invoices (the
// shared invoice list narrowed to the customer, further pages as its list
// nears the end), the defective line and, for serial-tracked goods, the unit's
// serial (a billed serial's chip or a typed one); the warranty box (the item's
// period from the purchase day in Sri Lanka time, ended from 00:00 of the
// expiry date; a switch for those who may bypass an ended period) and the
// description. The review: what will be filed, "Edit Details" and "Submit
// Claim". A filed claim shows the toast and the screen closes with it (a 2xx
// reply that does not read counts as filed too); a refusal keeps everything.
// Escape or the back arrow on the review goes back to the form.

#include "features/customers/data/models/customer_model.h"
#include "features/invoices/data/models/invoice_model.h"
#include "features/products/data/models/product_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class AppButton;
class AppFilterChip;
class AppRouter;
class AppSwitch;
class CustomTextField;
class CustomerDropdownSelector;
class FlowProgressBars;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

struct WarrantyCreateInputs {
  WarrantyCreateInputs() {}
  std::optional<CustomerModel> customer;
  std::optional<InvoiceModel> invoice;
  std::optional<QString> serialNumber;
};

class WarrantyCreateScreen : public QWidget {
  Q_OBJECT

 public:
  WarrantyCreateScreen(ProviderContainer& container, AppRouter& router, WarrantyCreateInputs inputs,
                       QWidget* parent = nullptr);
  ~WarrantyCreateScreen() override;

  [[nodiscard]] int currentStep() const { return m_step; }
  [[nodiscard]] int selectedLine() const { return m_line; }
  [[nodiscard]] std::optional<QString> chosenSerial() const { return m_serial; }
  [[nodiscard]] bool bypassExpiry() const { return m_bypass; }
  [[nodiscard]] CustomerDropdownSelector* customerField() const { return m_customerField; }
  [[nodiscard]] QComboBox* invoiceBox() const { return m_invoiceBox; }
  [[nodiscard]] QList<QWidget*> lineTiles() const { return m_tiles; }
  [[nodiscard]] QList<AppFilterChip*> serialChips() const { return m_chips; }
  [[nodiscard]] QLineEdit* serialSearchField() const;
  [[nodiscard]] QLineEdit* customSerialField() const;
  [[nodiscard]] QPlainTextEdit* issueField() const { return m_issue; }
  [[nodiscard]] AppSwitch* bypassSwitch() const { return m_bypassSwitch; }
  [[nodiscard]] AppButton* continueButton() const { return m_continue; }
  [[nodiscard]] AppButton* submitButton() const { return m_submit; }
  [[nodiscard]] AppButton* editButton() const { return m_edit; }
  // The warranty box's lines ("Warranty Expired", "The 1-month ..."), empty while hidden.
  [[nodiscard]] QStringList warrantyTexts() const;
  // The texts of the invoice part ("No invoices found for ...", a spinner's "Loading invoices").
  [[nodiscard]] QString invoiceNotice() const;
  // The review's rows as "label: value" (the issue as its text).
  [[nodiscard]] QStringList reviewRows() const;
  [[nodiscard]] QString issueError() const;

  void goToStep(int step);
  void onCustomerChanged(const std::optional<CustomerModel>& customer);
  void onInvoiceChanged(const std::optional<InvoiceModel>& invoice);
  void selectLine(int line);
  void validateAndContinue();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Warranty {
    std::optional<ProductModel> product;  // the line's product, when the catalogue holds it
    bool loadingProduct = false;
    std::optional<QDate> expiry;
    bool expired = false;
    int months = 0;
  };
  [[nodiscard]] Warranty warranty() const;
  [[nodiscard]] bool isSerialTracked(const Warranty& w) const;
  [[nodiscard]] std::optional<QString> serialForReview() const;
  [[nodiscard]] QString symbol() const;
  void buildForm(QWidget* page);
  void buildReview(QWidget* page);
  void narrowInvoices(const QString& customerId);
  void renderInvoices();
  void renderItem();
  void renderReview();
  void applyColumns();
  void back();
  static QCoro::Task<> submitClaim(QPointer<WarrantyCreateScreen> self);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  int m_step = 0;
  std::optional<CustomerModel> m_customer;
  std::optional<InvoiceModel> m_invoice;
  int m_line = -1;
  std::optional<QString> m_serial;
  QString m_serialSearch;
  bool m_bypass = false;
  bool m_submitting = false;
  bool m_narrowed = false;
  QSet<QString> m_askedProducts;

  FlowProgressBars* m_bars = nullptr;
  QStackedWidget* m_pages = nullptr;
  QBoxLayout* m_columns = nullptr;
  CustomerDropdownSelector* m_customerField = nullptr;
  QVBoxLayout* m_invoicePart = nullptr;
  QComboBox* m_invoiceBox = nullptr;
  QLabel* m_invoiceNotice = nullptr;
  QWidget* m_itemPart = nullptr;
  QVBoxLayout* m_lines = nullptr;
  QList<QWidget*> m_tiles;
  QWidget* m_serialPart = nullptr;
  CustomTextField* m_serialSearchField = nullptr;
  QWidget* m_chipRow = nullptr;
  QList<AppFilterChip*> m_chips;
  QLabel* m_noSerials = nullptr;
  CustomTextField* m_customSerial = nullptr;
  QWidget* m_warrantyBox = nullptr;
  QVBoxLayout* m_warrantyLines = nullptr;
  AppSwitch* m_bypassSwitch = nullptr;
  QStringList m_warrantyTexts;
  QPlainTextEdit* m_issue = nullptr;
  QLabel* m_issueError = nullptr;
  AppButton* m_continue = nullptr;
  QVBoxLayout* m_reviewRows = nullptr;
  QStringList m_reviewTexts;
  AppButton* m_submit = nullptr;
  AppButton* m_edit = nullptr;
  Subscription m_invoices;
  Subscription m_products;
  Subscription m_customers;
  Subscription m_list;
};
