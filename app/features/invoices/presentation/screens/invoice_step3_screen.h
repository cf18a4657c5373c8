#pragma once

// The preview of an invoice: the document kit's preview of the invoice kind,
// with the linked repair job above the side information and the payment state
// after the dates. In the create flow it saves the invoice, asking for the
// refund method when an edit lowers a paid total; in the detail screen it shows
// the stored invoice read-only with the screen's own footer below the actions.

#include "features/document_kit/presentation/screens/document_preview_screen.h"
#include "features/invoices/data/models/invoice_model.h"

class InvoiceShareHelper;
class PaymentDetailsCard;
struct InvoiceValues;

struct InvoicePreviewInputs {
  InvoiceModel invoice;  // the page's own from then on
  // The stored invoice as it was loaded for an edit (the refund check).
  std::optional<InvoiceModel> editing;
  // Given by the create flow: the page is an editor (save and "Done & Exit").
  std::function<void()> onExit;
  // Shown below the action buttons; the page takes it over.
  QWidget* footer = nullptr;
  std::optional<QString> appointmentId;
  std::optional<QString> bookingId;
};

using InvoicePreviewBase = DocumentPreviewOf<InvoiceModel, InvoiceShareHelper>;

class InvoiceStep3Screen : public InvoicePreviewBase {
  Q_OBJECT

 public:
  InvoiceStep3Screen(ProviderContainer& container, AppRouter& router, InvoicePreviewInputs inputs,
                     QWidget* parent = nullptr);
  ~InvoiceStep3Screen() override;

  // The page shown again for another input invoice (a new hand-over, a reload).
  void setInvoice(const InvoiceModel& invoice) { showRecord(invoice, false); }

  [[nodiscard]] static bool isRawMongoId(const std::optional<QString>& text);
  // The refund dialog: the chosen method ("Cash", "Card", "Bank Transfer",
  // "Cheque"), or none for "Cancel".
  static QCoro::Task<std::optional<QString>> showRefundMethodDialog(QWidget* context, double amount,
                                                                    QString currencySymbol);
  // The values a save sends, from a record.
  [[nodiscard]] static InvoiceValues valuesOf(const InvoiceModel& invoice);

  [[nodiscard]] const std::optional<InvoiceModel>& shownInvoice() const { return m_saved; }
  // The shown invoice when there is one, else the input invoice.
  [[nodiscard]] const InvoiceModel& displayedInvoice() const;
  // The paid-on date the payment card shows, or none.
  [[nodiscard]] std::optional<QDateTime> paidOnDate() const;

  [[nodiscard]] PaymentDetailsCard* paymentCard() const { return m_payment; }

 signals:
  // The invoice is stored on the back end (the flow's guard lets go).
  void invoiceSaved();

 protected:
  [[nodiscard]] DocumentView view() const override;
  [[nodiscard]] BillToDetails shownCustomer() const override;
  QCoro::Task<> saveDocument() override;
  [[nodiscard]] QWidget* leadingCard(QWidget* parent) override;
  void addSideCards(QBoxLayout* column, bool narrow) override;
  void rebuilding() override;

 private:
  static QCoro::Task<> saveTask(QPointer<InvoiceStep3Screen> self);
  void watchHistory();

  InvoicePreviewInputs m_inputs;
  Subscription m_history;
  QString m_historyId;
  PaymentDetailsCard* m_payment = nullptr;
};
