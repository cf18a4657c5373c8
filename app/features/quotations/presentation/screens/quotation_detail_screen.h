#pragma once

// The page of "/quotations/:id": the document kit's detail page of the
// quotation kind, with the kit's status card, conversion into the kind a
// quotation becomes, and deletion; this page does their back end's part.
//
// Rights: "Edit Quotation", "Change Status" and "Convert to Invoice" need
// "quotations_update"; "Delete Draft" needs "quotations_delete"; "Reactivate
// Quotation" needs both.

#include "features/document_kit/presentation/screens/document_detail_screen.h"
#include "features/quotations/data/models/quotation_model.h"

class QuotationStep3Screen;

using QuotationDetailBase = DocumentDetailOf<QuotationModel, &QuotationModel::quotationNumber>;

class QuotationDetailScreen : public QuotationDetailBase {
  Q_OBJECT

 public:
  QuotationDetailScreen(ProviderContainer& container, AppRouter& router, QString quotationId,
                        std::optional<QuotationModel> quotation, QWidget* parent = nullptr);
  ~QuotationDetailScreen() override;

  [[nodiscard]] const std::optional<QuotationModel>& quotation() const { return record(); }
  [[nodiscard]] QuotationStep3Screen* preview() const { return m_preview; }

 protected:
  DocumentPreviewScreen* buildPreview() override;
  [[nodiscard]] bool mayRestore() const override;
  QCoro::Task<std::optional<QString>> activateDocument() override;
  [[nodiscard]] ShownStatus documentStatus() const override { return m_record->shownStatus(); }
  [[nodiscard]] QString documentStatusWire() const override { return m_record->status.wire(); }
  QCoro::Task<ActionOutcome> changeDocumentStatus(QString status) override;
  QCoro::Task<ActionOutcome> followDocument(DocumentKind into) override;
  QCoro::Task<ActionOutcome> deleteDocument() override;

 private:
  QuotationStep3Screen* m_preview = nullptr;
};
