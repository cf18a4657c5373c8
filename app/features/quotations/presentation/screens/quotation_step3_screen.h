#pragma once

// The preview of a quotation: the document (business header, customer, lines,
// totals, notes, terms) beside its side information (the status panel given by
// the host, the dates) and the actions. In the create flow it is the second
// page and saves the quotation (new or edited), then offers "Done & Exit" and
// unlocks export and sharing; it goes on showing the draft it was given, while
// sharing works on the copy the back end returned. In the detail screen it
// shows the stored quotation read-only, with sharing open at once and "Delete
// Draft" / "Convert to Invoice" for an active quotation.

#include "features/quotations/data/models/quotation_model.h"

#include "core/providers/provider.h"
#include "shared/widgets/bill_to_card.h"
#include "shared/widgets/loading_dialog.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>

class AppButton;
class AppRouter;
class DocumentHeaderCard;
class NotesCard;
class PreviewLineItemsList;
class QLabel;
class QuotationShareHelper;
class TotalsSummaryCard;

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

class QuotationStep3Screen : public QWidget {
  Q_OBJECT

 public:
  QuotationStep3Screen(ProviderContainer& container, AppRouter& router, QuotationPreviewInputs inputs,
                       QWidget* parent = nullptr);
  ~QuotationStep3Screen() override;

  // The page shown again for another hand-over of the form.
  void setQuotation(const QuotationModel& quotation);
  // The save sequence (nothing once saved or while saving).
  void save();
  // The document actions' buttons on or off (a conversion or deletion runs).
  void setDocumentActionsEnabled(bool enabled);

  // The customer block of the document (and of the share actions).
  [[nodiscard]] BillToDetails getCustomerDetails(const QuotationModel& quotation) const;

  [[nodiscard]] bool isSaved() const { return m_saved; }
  [[nodiscard]] bool isSaving() const { return m_saving; }
  [[nodiscard]] bool isEditor() const { return static_cast<bool>(m_inputs.onDone); }
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] const QuotationModel& quotation() const { return m_inputs.quotation; }
  [[nodiscard]] const std::optional<QuotationModel>& savedQuotation() const { return m_savedQuotation; }

  [[nodiscard]] AppButton* saveButton() const { return m_saveButton; }
  [[nodiscard]] AppButton* doneButton() const { return m_doneButton; }
  [[nodiscard]] AppButton* exportButton() const { return m_exportButton; }
  [[nodiscard]] AppButton* deleteButton() const { return m_deleteButton; }
  [[nodiscard]] AppButton* convertButton() const { return m_convertButton; }
  [[nodiscard]] QLabel* headerNumber() const { return m_headerNumber; }
  [[nodiscard]] BillToCard* billToCard() const { return m_billTo; }
  [[nodiscard]] PreviewLineItemsList* lineItems() const { return m_lines; }
  [[nodiscard]] TotalsSummaryCard* totalsCard() const { return m_totals; }
  [[nodiscard]] DocumentHeaderCard* headerCard() const { return m_header; }
  [[nodiscard]] NotesCard* notesCard() const { return m_notes; }
  [[nodiscard]] NotesCard* termsCard() const { return m_terms; }
  [[nodiscard]] QuotationShareHelper* shareHelper() const { return m_share.get(); }
  [[nodiscard]] LoadingDialog& loadingDialog() { return m_loadingDialog; }

 signals:
  // The quotation is stored on the back end (the flow's guard lets go).
  void quotationSaved();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> saveTask(QPointer<QuotationStep3Screen> self);
  static QCoro::Task<> open(AppRouter* router, QString location, std::any extra);

  void rebuild();
  void refreshButtons();
  [[nodiscard]] bool wideNow() const;
  [[nodiscard]] QString businessCurrency() const;
  QWidget* buildDocumentCards(QWidget* parent, bool withTexts);
  QWidget* buildActions(QWidget* parent);
  QWidget* buildHeaderCard(QWidget* parent);
  void addTextCards(QWidget* parent, class QBoxLayout* column);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QuotationPreviewInputs m_inputs;
  bool m_saving = false;
  bool m_saved = false;
  bool m_wide = false;
  bool m_dark = false;
  bool m_documentActionsEnabled = true;
  std::optional<QuotationModel> m_savedQuotation;
  LoadingDialog m_loadingDialog;
  std::unique_ptr<QuotationShareHelper> m_share;
  QPointer<QWidget> m_statusPanel;

  Subscription m_business;
  Subscription m_list;

  QWidget* m_body = nullptr;
  AppButton* m_saveButton = nullptr;
  AppButton* m_doneButton = nullptr;
  AppButton* m_exportButton = nullptr;
  AppButton* m_deleteButton = nullptr;
  AppButton* m_convertButton = nullptr;
  QLabel* m_headerNumber = nullptr;
  BillToCard* m_billTo = nullptr;
  PreviewLineItemsList* m_lines = nullptr;
  TotalsSummaryCard* m_totals = nullptr;
  DocumentHeaderCard* m_header = nullptr;
  NotesCard* m_notes = nullptr;
  NotesCard* m_terms = nullptr;
};
