#pragma once

// The invoice create and edit flow at "/invoices/create": the document kit's
// form flow of the invoice kind. The form page is the invoice's (with its
// payment card); a hand-over builds the invoice record (totals and payment
// split) the preview shows and saves.

#include "features/document_kit/presentation/screens/document_form_flow.h"
#include "features/invoices/data/models/invoice_model.h"
#include "features/invoices/presentation/utils/invoice_record_builder.h"

class InvoiceStep2Screen;
class InvoiceStep3Screen;

class InvoiceCreateScreen : public DocumentFormFlow {
  Q_OBJECT

 public:
  InvoiceCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<InvoiceModel> invoice,
                      std::optional<QString> customerId, std::optional<QString> appointmentId,
                      std::optional<QString> bookingId, QWidget* parent = nullptr);
  ~InvoiceCreateScreen() override;

  // The form's start values of a stored invoice.
  [[nodiscard]] static DocumentDraft draftOf(const InvoiceModel& invoice);

  [[nodiscard]] const std::optional<InvoiceModel>& previewRecord() const { return m_preview; }
  [[nodiscard]] InvoiceStep2Screen* formPage() const;
  // The preview once a record was handed over, else none.
  [[nodiscard]] InvoiceStep3Screen* previewPage() const { return m_step3; }

 protected:
  DocumentPreviewScreen* showPreview(const DocumentDraft& values) override;
  // The booking's customer and a line for each bound room or item, by whole days for a hotel stay.
  QCoro::Task<std::optional<DocumentLineSource>> bookingSource(QString bookingId) override;

 private:
  std::optional<InvoiceModel> m_invoice;
  std::optional<InvoiceModel> m_preview;
  InvoiceStep3Screen* m_step3 = nullptr;
};
