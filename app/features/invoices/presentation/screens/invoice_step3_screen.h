#pragma once

// The preview of an invoice: the document (business header, customer, lines,
// totals, notes) beside its side information (linked repair job, dates,
// payment state) and the actions. In the create flow it is the editor's second
// page and saves the invoice (asking for the refund method when an edit lowers
// a paid total), then offers "Done & Exit" and unlocks export and sharing; in
// the detail screen it shows the stored invoice read-only, with sharing open at
// once and the screen's own footer below the actions.

#include "features/invoices/data/models/invoice_model.h"

#include "core/providers/provider.h"
#include "shared/widgets/bill_to_card.h"
#include "shared/widgets/loading_dialog.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>

class AppButton;
class AppRouter;
class InvoiceShareHelper;
class PaymentDetailsCard;
class PreviewLineItemsList;
class QBoxLayout;
class QLabel;
class TotalsSummaryCard;
struct InvoiceValues;

struct InvoicePreviewInputs {
  InvoiceModel invoice;
  // The stored invoice as it was loaded for an edit (the refund check).
  std::optional<InvoiceModel> editing;
  // Given by the create flow: the page is an editor (save and "Done & Exit").
  std::function<void()> onExit;
  // Shown below the action buttons; the page takes it over.
  QWidget* footer = nullptr;
  std::optional<QString> appointmentId;
  std::optional<QString> bookingId;
};

class InvoiceStep3Screen : public QWidget {
  Q_OBJECT

 public:
  InvoiceStep3Screen(ProviderContainer& container, AppRouter& router, InvoicePreviewInputs inputs,
                     QWidget* parent = nullptr);
  ~InvoiceStep3Screen() override;

  // The page shown again for another input invoice (a new hand-over, a reload).
  void setInvoice(const InvoiceModel& invoice);
  // The save sequence (nothing once saved or while saving).
  void save();

  // The customer block of the document (and of the share actions).
  [[nodiscard]] BillToDetails getCustomerDetails(const InvoiceModel& invoice) const;
  [[nodiscard]] static bool isRawMongoId(const std::optional<QString>& text);
  // The refund dialog: the chosen method ("Cash", "Card", "Bank Transfer",
  // "Cheque"), or none for "Cancel".
  static QCoro::Task<std::optional<QString>> showRefundMethodDialog(QWidget* context, double amount,
                                                                    QString currencySymbol);
  // The values a save sends, from a record.
  [[nodiscard]] static InvoiceValues valuesOf(const InvoiceModel& invoice);

  [[nodiscard]] bool isSaved() const { return m_saved; }
  [[nodiscard]] bool isSaving() const { return m_saving; }
  [[nodiscard]] bool isEditor() const { return static_cast<bool>(m_inputs.onExit); }
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] const std::optional<InvoiceModel>& shownInvoice() const { return m_shown; }
  // The shown invoice when there is one, else the input invoice.
  [[nodiscard]] const InvoiceModel& displayedInvoice() const;
  // The paid-on date the payment card shows, or none.
  [[nodiscard]] std::optional<QDateTime> paidOnDate() const;

  [[nodiscard]] AppButton* saveButton() const { return m_saveButton; }
  [[nodiscard]] AppButton* doneButton() const { return m_doneButton; }
  [[nodiscard]] AppButton* exportButton() const { return m_exportButton; }
  [[nodiscard]] QLabel* headerNumber() const { return m_headerNumber; }
  [[nodiscard]] BillToCard* billToCard() const { return m_billTo; }
  [[nodiscard]] PreviewLineItemsList* lineItems() const { return m_lines; }
  [[nodiscard]] TotalsSummaryCard* totalsCard() const { return m_totals; }
  [[nodiscard]] PaymentDetailsCard* paymentCard() const { return m_payment; }
  [[nodiscard]] InvoiceShareHelper* shareHelper() const { return m_share.get(); }

 signals:
  // The invoice is stored on the back end (the flow's guard lets go).
  void invoiceSaved();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> saveTask(QPointer<InvoiceStep3Screen> self);
  static QCoro::Task<> open(AppRouter* router, QString location, std::any extra);

  void rebuild();
  void refreshButtons();
  void watchHistory();
  [[nodiscard]] bool wideNow() const;
  [[nodiscard]] QString businessCurrency() const;
  QWidget* buildDocumentSheet(QWidget* parent);
  QWidget* buildActions(QWidget* parent);
  void placeSidePanels(QBoxLayout* column, bool narrow);

  ProviderContainer& m_container;
  AppRouter& m_router;
  InvoicePreviewInputs m_inputs;
  InvoiceModel m_startInvoice;
  bool m_saving = false;
  bool m_saved = false;
  bool m_wide = false;
  bool m_dark = false;
  std::optional<InvoiceModel> m_shown;
  LoadingDialog m_loadingDialog;
  std::unique_ptr<InvoiceShareHelper> m_share;
  QPointer<QWidget> m_footer;

  Subscription m_business;
  Subscription m_list;
  Subscription m_history;
  QString m_historyId;

  QWidget* m_body = nullptr;
  AppButton* m_saveButton = nullptr;
  AppButton* m_doneButton = nullptr;
  AppButton* m_exportButton = nullptr;
  QLabel* m_headerNumber = nullptr;
  BillToCard* m_billTo = nullptr;
  PreviewLineItemsList* m_lines = nullptr;
  TotalsSummaryCard* m_totals = nullptr;
  PaymentDetailsCard* m_payment = nullptr;
};
