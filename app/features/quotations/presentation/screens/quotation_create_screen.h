#pragma once

// The quotation create and edit flow at "/quotations/create": the document
// kit's form flow of the quotation kind. It starts from the quotation being
// edited or a draft made elsewhere (expiring 30 days on when new); a hand-over
// builds the draft the preview shows and saves.

#include "features/document_kit/presentation/screens/document_form_flow.h"
#include "features/quotations/data/models/quotation_model.h"
#include "features/quotations/presentation/screens/quotation_step2_screen.h"
#include "features/quotations/presentation/utils/quotation_draft_builder.h"

class QuotationStep3Screen;

class QuotationCreateScreen : public DocumentFormFlow {
  Q_OBJECT

 public:
  QuotationCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QuotationModel> quotation,
                        std::optional<QString> customerId, std::optional<QString> appointmentId,
                        std::optional<QString> bookingId, QWidget* parent = nullptr);
  ~QuotationCreateScreen() override;

  // The form's start values of a stored quotation (or a draft made elsewhere).
  [[nodiscard]] static DocumentDraft draftOf(const QuotationModel& quotation);

  [[nodiscard]] const std::optional<QuotationModel>& draft() const { return m_draft; }
  [[nodiscard]] QuotationStep2Screen* formPage() const;
  // The preview, once the form has handed its values over.
  [[nodiscard]] QuotationStep3Screen* previewPage() const { return m_preview; }

 protected:
  DocumentPreviewScreen* showPreview(const DocumentDraft& values) override;
  // The booking's customer and a line for its main room or item, by whole days for a hotel stay.
  QCoro::Task<std::optional<DocumentLineSource>> bookingSource(QString bookingId) override;

 private:
  std::optional<QuotationModel> m_quotation;
  std::optional<QuotationModel> m_draft;
  QuotationStep3Screen* m_preview = nullptr;
};
