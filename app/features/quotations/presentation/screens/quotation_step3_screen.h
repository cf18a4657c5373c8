#pragma once

// The preview of a quotation: the document kit's preview of the quotation kind
// (terms under the notes, the status panel given by the host). In the create
// flow it saves the quotation and goes on showing the draft it was given, while
// sharing works on the copy the back end returned; in the detail screen it
// shows the stored quotation read-only with "Delete Draft" and "Convert to
// Invoice" for an active quotation.

#include "features/document_kit/presentation/screens/document_preview_screen.h"
#include "features/quotations/data/models/quotation_model.h"

class QuotationShareHelper;

// What the host gives the preview: the options (the create flow's "Done &
// Exit"; the detail's status panel, "Delete Draft" and "Convert to Invoice"),
// the quotation and what a new one was made from.
struct QuotationPreviewInputs : DocumentPreviewOptions {
  QuotationModel quotation;  // the page's own from then on
  std::optional<QString> appointmentId;
  std::optional<QString> bookingId;
};

using QuotationPreviewBase = DocumentPreviewOf<QuotationModel, QuotationShareHelper>;

class QuotationStep3Screen : public QuotationPreviewBase {
  Q_OBJECT

 public:
  QuotationStep3Screen(ProviderContainer& container, AppRouter& router, QuotationPreviewInputs inputs,
                       QWidget* parent = nullptr);
  ~QuotationStep3Screen() override;

  // The page shown again for another hand-over of the form.
  void setQuotation(const QuotationModel& quotation) { showRecord(quotation, true); }

  [[nodiscard]] const QuotationModel& quotation() const { return m_record; }
  [[nodiscard]] const std::optional<QuotationModel>& savedQuotation() const { return m_saved; }

 signals:
  // The quotation is stored on the back end (the flow's guard lets go).
  void quotationSaved();

 protected:
  [[nodiscard]] DocumentView view() const override;
  [[nodiscard]] BillToDetails shownCustomer() const override;
  QCoro::Task<> saveDocument() override;

 private:
  static QCoro::Task<> saveTask(QPointer<QuotationStep3Screen> self);

  QuotationPreviewInputs m_inputs;
};
