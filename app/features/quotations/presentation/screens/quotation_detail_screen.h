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

class QuotationDetailScreen : public DocumentDetailScreen {
  Q_OBJECT

 public:
  QuotationDetailScreen(ProviderContainer& container, AppRouter& router, QString quotationId,
                        std::optional<QuotationModel> quotation, QWidget* parent = nullptr);
  ~QuotationDetailScreen() override;

  [[nodiscard]] const std::optional<QuotationModel>& quotation() const { return m_quotation; }
  [[nodiscard]] QuotationStep3Screen* preview() const { return m_preview; }

 protected:
  [[nodiscard]] bool hasDocument() const override { return m_quotation.has_value(); }
  [[nodiscard]] QString documentNumber() const override { return m_quotation->quotationNumber; }
  [[nodiscard]] bool documentActive() const override { return m_quotation->isActive; }
  [[nodiscard]] std::any documentForEdit() const override { return *m_quotation; }
  QCoro::Task<> loadDocument(QString id) override;
  DocumentPreviewScreen* buildPreview() override;
  [[nodiscard]] bool mayRestore() const override;
  [[nodiscard]] RestoreWords restoreWords() const override;
  QCoro::Task<std::optional<QString>> activateDocument() override;
  [[nodiscard]] ShownStatus documentStatus() const override { return m_quotation->shownStatus(); }
  [[nodiscard]] QString documentStatusWire() const override { return m_quotation->status.wire(); }
  QCoro::Task<ActionOutcome> changeDocumentStatus(QString status) override;
  QCoro::Task<ActionOutcome> followDocument(DocumentKind into) override;
  QCoro::Task<ActionOutcome> deleteDocument() override;

 private:
  std::optional<QuotationModel> m_quotation;
  Subscription m_list;
  QuotationStep3Screen* m_preview = nullptr;
};
