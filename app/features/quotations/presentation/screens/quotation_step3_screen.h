#pragma once

// The preview of a quotation: the document kit's preview of the quotation kind
// (terms under the notes, the status panel given by the host). In the create
// flow it saves the quotation and goes on showing the draft it was given, while
// sharing works on the copy the back end returned; in the detail screen it
// shows the stored quotation read-only with "Delete Draft" and "Convert to
// Invoice" for an active quotation.

#include "features/document_kit/presentation/screens/document_preview_screen.h"
#include "features/quotations/data/models/quotation_model.h"

#include <memory>

class QuotationShareHelper;

struct QuotationPreviewInputs {
  QuotationModel quotation;
  // Given by the create flow: the page saves, and "Done & Exit" runs this.
  std::function<void()> onDone;
  // The detail screen: "Delete Draft" and "Convert to Invoice" for an active
  // quotation.
  bool showDocumentActions = false;
  std::function<void()> onConvertToInvoice;
  std::function<void()> onDelete;
  // Shown under "Status"; the page takes it over.
  QWidget* statusPanel = nullptr;
  std::optional<QString> appointmentId;
  std::optional<QString> bookingId;
};

class QuotationStep3Screen : public DocumentPreviewScreen {
  Q_OBJECT

 public:
  QuotationStep3Screen(ProviderContainer& container, AppRouter& router, QuotationPreviewInputs inputs,
                       QWidget* parent = nullptr);
  ~QuotationStep3Screen() override;

  // The page shown again for another hand-over of the form.
  void setQuotation(const QuotationModel& quotation);

  // The customer block of the document (and of the share actions).
  [[nodiscard]] BillToDetails getCustomerDetails(const QuotationModel& quotation) const;

  [[nodiscard]] const QuotationModel& quotation() const { return m_inputs.quotation; }
  [[nodiscard]] const std::optional<QuotationModel>& savedQuotation() const { return m_savedQuotation; }
  [[nodiscard]] QuotationShareHelper* shareHelper() const { return m_share.get(); }

 signals:
  // The quotation is stored on the back end (the flow's guard lets go).
  void quotationSaved();

 protected:
  [[nodiscard]] DocumentView view() const override;
  [[nodiscard]] BillToDetails shownCustomer() const override;
  [[nodiscard]] bool editsStoredDocument() const override { return !m_inputs.quotation.id.isEmpty(); }
  QCoro::Task<> saveDocument() override;
  void showShareActions() override;

 private:
  static QCoro::Task<> saveTask(QPointer<QuotationStep3Screen> self);

  QuotationPreviewInputs m_inputs;
  std::optional<QuotationModel> m_savedQuotation;
  std::unique_ptr<QuotationShareHelper> m_share;
  Subscription m_list;
};
