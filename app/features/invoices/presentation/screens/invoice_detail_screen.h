#pragma once

// The page of "/invoices/:id": the document kit's detail page of the invoice
// kind, with "Record Payment" below the preview's actions for an active invoice
// that is not paid, and "More Actions" (returns and warranty claims).
//
// Which actions show: "Edit Invoice", "More Actions" and "Record Payment" need
// "invoices_update" and an active invoice; "Restore Invoice" needs
// "invoices_void" and an invoice in the trash.

#include "features/document_kit/presentation/screens/document_detail_screen.h"
#include "features/invoices/data/models/invoice_model.h"

class AppButton;
class InvoiceStep3Screen;

using InvoiceDetailBase = DocumentDetailOf<InvoiceModel, &InvoiceModel::invoiceNumber>;

class InvoiceDetailScreen : public InvoiceDetailBase {
  Q_OBJECT

 public:
  InvoiceDetailScreen(ProviderContainer& container, AppRouter& router, QString invoiceId,
                      std::optional<InvoiceModel> invoice, QWidget* parent = nullptr);
  ~InvoiceDetailScreen() override;

  static QCoro::Task<> showMoreActionsSheet(QPointer<InvoiceDetailScreen> self);
  static QCoro::Task<> showRecordPaymentDialog(QPointer<InvoiceDetailScreen> self);

  // Every serial number of the invoice, lines in order.
  [[nodiscard]] static QStringList serialNumbersOf(const InvoiceModel& invoice);

  [[nodiscard]] const std::optional<InvoiceModel>& invoice() const { return record(); }
  [[nodiscard]] InvoiceStep3Screen* preview() const { return m_preview; }
  [[nodiscard]] AppButton* recordPaymentButton() const { return m_recordPayment; }

 protected:
  DocumentPreviewScreen* buildPreview() override;
  void addKindActions(QList<Action>& actions) override;
  [[nodiscard]] bool mayRestore() const override { return may("invoices_void"); }
  QCoro::Task<std::optional<QString>> activateDocument() override;

 private:
  static QCoro::Task<> openReturn(QPointer<InvoiceDetailScreen> self);
  [[nodiscard]] QString currencySymbol() const;

  InvoiceStep3Screen* m_preview = nullptr;
  AppButton* m_recordPayment = nullptr;
};
