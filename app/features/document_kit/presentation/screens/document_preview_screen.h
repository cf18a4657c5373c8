#pragma once

// The preview of a document, for every kind: the document (the business
// header, the customer, the lines, the totals, the notes and, where the kind
// has them, the terms) beside its side information (a status panel given by
// the host, the dates, the kind's own cards) and the actions. In the create
// flow it is the second page and saves the document (new or edited), then
// offers "Done & Exit" and unlocks export and sharing; it goes on showing the
// record it was given, while sharing works on the copy the back end returned.
// In the detail screen it shows the stored document read-only, with sharing
// open at once, the host's footer below the actions and, where the host asks,
// "Delete Draft" and the conversion into the kind the document may become.
//
// The kind gives the document to show (view()), saves it (saveDocument()),
// opens its share actions and may add cards (leadingCard(), addSideCards()).

#include "features/customers/data/models/customer_model.h"
#include "features/document_kit/presentation/utils/document_share_helper.h"

#include "core/providers/provider.h"
#include "shared/models/document_item_model.h"
#include "shared/models/document_kind_spec.h"
#include "shared/widgets/bill_to_card.h"
#include "shared/widgets/loading_dialog.h"

#include <QCoroTask>
#include <QDateTime>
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
class QBoxLayout;
class QLabel;
class TotalsSummaryCard;

// A document as the preview shows it.
struct DocumentView {
  QString id;
  QString number;
  std::optional<QString> customerId;
  std::optional<CustomerModel> customer;
  std::optional<QDateTime> issueDate;
  std::optional<QDateTime> createdAt;
  std::optional<QDateTime> secondDate;  // the due date or the expiry date
  QList<DocumentItemModel> items;
  double subtotal = 0;
  double taxRate = 0;
  double taxAmount = 0;
  double discount = 0;
  QString discountType;
  double discountPercentage = 0;
  double serviceCharge = 0;
  double grandTotal = 0;
  std::optional<QString> notes;
  std::optional<QString> terms;
  std::optional<QString> foreignCurrency;
  std::optional<double> exchangeRate;
  bool isActive = true;
};

namespace DocumentViews {

// The view of a stored priced record with the members every kind has; the kind
// adds its number, its dates and its terms.
template <class D>
DocumentView priced(const D& d) {
  DocumentView v;
  v.id = d.id;
  v.customerId = d.customerId;
  v.customer = d.customer;
  v.items = d.items;
  v.subtotal = d.subtotal;
  v.taxRate = d.taxRate;
  v.taxAmount = d.taxAmount;
  v.discount = d.discount;
  v.discountType = d.discountType;
  v.discountPercentage = d.discountPercentage;
  v.serviceCharge = d.serviceCharge;
  v.grandTotal = d.grandTotal;
  v.notes = d.notes;
  v.foreignCurrency = d.foreignCurrency;
  v.exchangeRate = d.exchangeRate;
  v.isActive = d.isActive;
  return v;
}

}  // namespace DocumentViews

// What the host gives the preview.
struct DocumentPreviewOptions {
  // Given by the create flow: the page saves, and "Done & Exit" runs this.
  std::function<void()> onDone;
  // Shown under "Status" (the detail's status card); the page takes it over.
  QWidget* statusPanel = nullptr;
  // Shown below the action buttons (the detail's "Record Payment"); the page takes it over.
  QWidget* footer = nullptr;
  // "Delete Draft" and the conversion for an active document.
  bool showDocumentActions = false;
  std::function<void()> onConvert;
  std::function<void()> onDelete;
};

class DocumentPreviewScreen : public QWidget {
  Q_OBJECT

 public:
  ~DocumentPreviewScreen() override;

  // The save sequence (nothing once saved or while saving).
  void save();
  // The document actions' buttons on or off (a conversion or deletion runs).
  void setDocumentActionsEnabled(bool enabled);

  [[nodiscard]] const DocumentKindSpec& spec() const { return m_spec; }
  [[nodiscard]] bool isSaved() const { return m_saved; }
  [[nodiscard]] bool isSaving() const { return m_saving; }
  [[nodiscard]] bool isEditor() const { return static_cast<bool>(m_options.onDone); }
  [[nodiscard]] bool isWide() const { return m_wide; }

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
  [[nodiscard]] LoadingDialog& loadingDialog() { return m_loadingDialog; }

 signals:
  // The document is stored on the back end (the flow's guard lets go).
  void documentSaved();

 protected:
  DocumentPreviewScreen(ProviderContainer& container, AppRouter& router, const DocumentKindSpec& spec,
                        DocumentPreviewOptions options, bool saved, QWidget* parent);

  // The kind's hooks.
  [[nodiscard]] virtual DocumentView view() const = 0;
  // The customer block of the shown document (getCustomerDetails of the kind).
  [[nodiscard]] virtual BillToDetails shownCustomer() const = 0;
  // The document the page was given is stored: saving updates it.
  [[nodiscard]] virtual bool editsStoredDocument() const = 0;
  // The save of the kind's record; it calls setSaving(), documentStored() and
  // rebuild() as it goes.
  virtual QCoro::Task<> saveDocument() = 0;
  virtual void showShareActions() = 0;
  // A card above everything else of the side (the invoice's linked repair).
  [[nodiscard]] virtual QWidget* leadingCard(QWidget* parent) {
    Q_UNUSED(parent);
    return nullptr;
  }
  // The kind's cards after the dates (the invoice's payment details).
  virtual void addSideCards(QBoxLayout* column, bool narrow) {
    Q_UNUSED(column);
    Q_UNUSED(narrow);
  }
  // Called before every rebuild.
  virtual void rebuilding() {}

  // The customer block of a document: its customer, else the input document's
  // (a saved copy that came back without it), else the held customer list's,
  // else the id (a bare record id: "Valued Client").
  [[nodiscard]] BillToDetails customerDetails(const std::optional<CustomerModel>& customer,
                                              const std::optional<QString>& customerId,
                                              const std::optional<CustomerModel>& inputCustomer,
                                              const std::optional<QString>& inputCustomerId) const;
  [[nodiscard]] QString businessCurrency() const;
  void setSaving(bool saving);
  // The document is stored: the page says so and the flow's guard lets go.
  void documentStored();
  // How a save ended, told to the user: "<Kind> updated successfully!" (an
  // edit) or "<Kind> saved successfully!", else the failure ("Failed to save"
  // for an empty one).
  void saveSucceeded(bool edit) const;
  // The record's customer is chosen (a kind that needs one sends no draft
  // without it).
  [[nodiscard]] virtual bool hasCustomer() const { return true; }
  static void saveFailed(const QString& failure);
  void rebuild();
  void finishBuild();
  [[nodiscard]] bool isDark() const { return m_dark; }
  static QCoro::Task<> open(AppRouter* router, QString location, std::any extra);

  ProviderContainer& m_container;
  AppRouter& m_router;

 private:
  void refreshButtons();
  [[nodiscard]] bool wideNow() const;
  QWidget* buildDocumentCards(const DocumentView& doc, QWidget* parent, bool withTexts);
  QWidget* buildActions(const DocumentView& doc, QWidget* parent);
  void addTextCards(const DocumentView& doc, QWidget* parent, QBoxLayout* column);

  const DocumentKindSpec& m_spec;
  DocumentPreviewOptions m_options;
  bool m_saving = false;
  bool m_saved = false;
  bool m_wide = false;
  bool m_dark = false;
  bool m_documentActionsEnabled = true;
  LoadingDialog m_loadingDialog;
  QPointer<QWidget> m_statusPanel;
  QPointer<QWidget> m_footer;
  Subscription m_business;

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

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// The preview over a kind's record and its share actions (`Share`, built with
// the container, whether the page saved, the record the actions work on with
// its customer block, the loading dialog and the page): the record given, the
// copy the back end returned once saved, the customer block and the hooks
// every kind answers alike. The actions work on the saved copy, else on the
// record the page was built with.
template <class Record, class Share>
class DocumentPreviewOf : public DocumentPreviewScreen {
 public:
  // The customer block of a record of the page: its own customer, else the
  // given record's.
  [[nodiscard]] bool hasCustomer() const override { return m_record.customerId && !m_record.customerId->isEmpty(); }
  [[nodiscard]] BillToDetails getCustomerDetails(const Record& r) const {
    return customerDetails(r.customer, r.customerId, m_record.customer, m_record.customerId);
  }
  [[nodiscard]] Share* shareHelper() const { return static_cast<Share*>(m_share.get()); }

 protected:
  DocumentPreviewOf(ProviderContainer& container, AppRouter& router, const DocumentKindSpec& spec,
                    const DocumentPreviewOptions& options, Record record, QWidget* parent)
      : DocumentPreviewScreen(container, router, spec, options, !options.onDone, parent), m_record(std::move(record)) {
    if (!m_record.id.isEmpty()) m_saved = m_record;
    QPointer<DocumentPreviewOf> self(this);
    const Record given = m_record;
    m_share = std::make_unique<Share>(
        container, [self] { return self && self->isSaved(); },
        [self, given]() -> std::pair<Record, BillToDetails> {
          const Record working = self && self->m_saved ? *self->m_saved : given;
          return {working, self ? self->getCustomerDetails(working) : BillToDetails{}};
        },
        loadingDialog(), this);
  }

  // From the kind's constructor: the list holder the save goes through held
  // while the page shows, then the page built.
  template <class List>
  void start(const Provider<List>& list) {
    m_list = m_container.listen(list, [] {});
    finishBuild();
  }

  [[nodiscard]] bool editsStoredDocument() const override { return !m_record.id.isEmpty(); }
  void showShareActions() override { m_share->showActionsBottomSheet(); }

  // The end of a save the kind sent: the back end's copy kept and the page
  // stored, or (`failed`, or no copy) the failure shown. True when stored.
  // The page shown again for another record: a stored one (with an id) is the
  // copy sharing works on, unless `keepSaved` and this page saved its own.
  void showRecord(const Record& record, bool keepSaved) {
    m_record = record;
    if (!keepSaved || !isSaved()) m_saved = record.id.isEmpty() ? std::nullopt : std::optional<Record>(record);
    rebuild();
  }

  bool storeEnded(bool edit, bool failed, const QString& failure, const std::optional<Record>& copy) {
    if (failed || !copy) {
      saveFailed(failure);
      return false;
    }
    m_saved = copy;
    documentStored();
    saveSucceeded(edit);
    return true;
  }

  Record m_record;
  std::optional<Record> m_saved;

 private:
  std::unique_ptr<DocumentShareHelper> m_share;
  Subscription m_list;
};
