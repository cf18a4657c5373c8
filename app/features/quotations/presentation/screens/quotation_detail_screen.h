#pragma once

// The page of "/quotations/:id": the document kit's detail page of the
// quotation kind, with the status card (a new document status from the status
// sheet), conversion into the kind a quotation becomes, and deletion.
//
// Rights: "Edit Quotation", "Change Status" and "Convert to Invoice" need
// "quotations_update"; "Delete Draft" needs "quotations_delete"; "Reactivate
// Quotation" needs both. While a conversion or deletion runs the screen is busy
// and both of those buttons are off, so one press makes one invoice.

#include "features/document_kit/presentation/screens/document_detail_screen.h"
#include "features/quotations/data/models/quotation_model.h"

class QPushButton;
class QuotationStep3Screen;

class QuotationDetailScreen : public DocumentDetailScreen {
  Q_OBJECT

 public:
  QuotationDetailScreen(ProviderContainer& container, AppRouter& router, QString quotationId,
                        std::optional<QuotationModel> quotation, QWidget* parent = nullptr);
  ~QuotationDetailScreen() override;

  // The statuses of the kind's status sheet; a row other than the current one
  // sets its status.
  static QCoro::Task<> showStatusSelectorSheet(QPointer<QuotationDetailScreen> self);
  static QCoro::Task<> updateStatus(QPointer<QuotationDetailScreen> self, QString status);
  static QCoro::Task<> confirmConvert(QPointer<QuotationDetailScreen> self);
  static QCoro::Task<> confirmDelete(QPointer<QuotationDetailScreen> self);

  [[nodiscard]] const std::optional<QuotationModel>& quotation() const { return m_quotation; }
  // A conversion or deletion is running.
  [[nodiscard]] bool isActing() const { return m_acting; }
  [[nodiscard]] QuotationStep3Screen* preview() const { return m_preview; }
  [[nodiscard]] QPushButton* changeStatusButton() const { return m_changeStatus; }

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
  void rendered() override;

 private:
  static QCoro::Task<> runDocumentAction(QPointer<QuotationDetailScreen> self, bool convert);
  QWidget* buildStatusPicker();

  std::optional<QuotationModel> m_quotation;
  bool m_acting = false;
  Subscription m_list;
  QuotationStep3Screen* m_preview = nullptr;
  QPushButton* m_changeStatus = nullptr;
};
