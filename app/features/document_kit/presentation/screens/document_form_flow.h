#pragma once

// The create and edit flow of a document, for every kind: the form page, then
// the preview. The flow starts the form from the document being edited (or a
// draft made elsewhere) or a preselected customer, with the business's default
// tax rate (or a booking's customer and lines), and when the form hands its draft over the kind builds its record
// and shows it on its preview. The form page stays as the user left it while
// the preview shows; back from the preview returns to it (the pages slide in
// 350 ms where the kind's description says so). While anything differs from the values
// the flow started with, leaving asks first, until the document is saved.
//
// A kind makes its form page in its constructor (a child of pager()), hands it
// to finishBuild() and shows its record through showPreview().

#include "features/customers/data/models/customer_model.h"
#include "features/document_kit/data/models/document_draft.h"

#include "core/providers/provider.h"
#include "shared/models/document_kind_spec.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppRouter;
class CustomAppBar;
class DocumentFormPage;
class DocumentPreviewScreen;
class FlowProgressBars;
class QParallelAnimationGroup;
class QStackedWidget;
class UnsavedChangesGuard;

// What a document made from another record (a booking) starts with: the
// customer, and one line per catalogue item, each of the quantity.
struct DocumentLineSource {
  std::optional<QString> customerId;
  QStringList productIds;
  double quantity = 1;
};

// The line source of a booking's billing: its customer, its rooms or items and
// their quantity.
template <class Billing>
DocumentLineSource lineSourceOf(const Billing& billing) {
  return DocumentLineSource{billing.customerId, billing.resourceIds, billing.quantity};
}

class DocumentFormFlow : public QWidget {
  Q_OBJECT

 public:
  ~DocumentFormFlow() override;

  void goToStep(int step);
  void onStep2Done(const DocumentDraft& values);

  [[nodiscard]] int currentStep() const { return m_step; }
  [[nodiscard]] const std::optional<CustomerModel>& customer() const { return m_customer; }
  [[nodiscard]] double taxRate() const { return m_taxRate; }
  // The slide between the pages while it runs, else none.
  [[nodiscard]] QParallelAnimationGroup* pageSlide() const { return m_slide; }
  [[nodiscard]] UnsavedChangesGuard* guard() const { return m_guard; }
  // "New Invoice", or "Edit Invoice" for a stored document.
  [[nodiscard]] QString title() const;
  [[nodiscard]] const std::optional<QString>& appointmentId() const { return m_appointmentId; }
  [[nodiscard]] const std::optional<QString>& bookingId() const { return m_bookingId; }
  // "blue" or "grey" per progress bar.
  [[nodiscard]] QStringList progressColors() const;

 protected:
  // `given`: the flow was opened with a document (stored, or a draft made
  // elsewhere); `editing`: that document is stored.
  DocumentFormFlow(ProviderContainer& container, AppRouter& router, const DocumentKindSpec& spec, bool given,
                   bool editing, std::optional<QString> customerId, std::optional<QString> appointmentId,
                   std::optional<QString> bookingId, QWidget* parent);

  // The form's start: the stored document's values (none for a new one) with
  // the business's default tax rate where it has none, and the currency symbol.
  [[nodiscard]] DocumentFormStart formStart(std::optional<DocumentDraft> stored,
                                            std::optional<QString> documentId) const;
  // The callbacks the kind's form page is made with.
  [[nodiscard]] std::function<void(const std::optional<CustomerModel>&)> customerSink();
  [[nodiscard]] std::function<void(const DocumentDraft&)> handOverSink();
  // Adds the kind's form page; the kind's constructor calls it last.
  void finishBuild(DocumentFormPage* form);
  // The kind's record from the draft, shown on its preview: the preview made
  // (a child of pager()) on the first hand-over, shown again on a later one.
  virtual DocumentPreviewScreen* showPreview(const DocumentDraft& values) = 0;
  // The start of a document made from a booking (the kind that can be made
  // from one reads it); none by default.
  virtual QCoro::Task<std::optional<DocumentLineSource>> bookingSource(QString bookingId);
  // Back to where the flow was opened; opened by its address alone, to the documents.
  void exit();
  // What a record built from a draft needs: the business module and the
  // catalogue's service-charge rates.
  [[nodiscard]] bool serviceChargeModuleOn() const;
  [[nodiscard]] DocumentTotals::ProductChargeRate chargeRates() const;
  [[nodiscard]] QStackedWidget* pager() const { return m_pager; }
  [[nodiscard]] DocumentFormPage* form() const { return m_form; }

  ProviderContainer& m_container;
  AppRouter& m_router;

 private:
  static QCoro::Task<> prefillCustomer(QPointer<DocumentFormFlow> self, QString customerId);
  // The booking's customer and a line for its room(s) or item, from the
  // catalogue (read again when a resource is not in it); a failure ends it
  // with a log line, what was set staying.
  static QCoro::Task<> prefillBooking(QPointer<DocumentFormFlow> self, QString bookingId);
  static QCoro::Task<> prefillBookingSteps(QPointer<DocumentFormFlow> self, QString bookingId);
  static QCoro::Task<> prefillLines(QPointer<DocumentFormFlow> self, DocumentLineSource source);
  void updateUnsaved();
  void slideTo(int index);
  void onBusinessChanged();

  const DocumentKindSpec& m_spec;
  bool m_given = false;
  bool m_editing = false;
  std::optional<QString> m_customerId;
  std::optional<QString> m_appointmentId;
  std::optional<QString> m_bookingId;
  int m_step = 0;
  std::optional<CustomerModel> m_customer;
  double m_taxRate = 0;
  QString m_startSignature;
  bool m_hadBusiness = false;
  bool m_dark = false;
  bool m_stored = false;  // the preview saved the document

  Subscription m_business;
  UnsavedChangesGuard* m_guard = nullptr;
  CustomAppBar* m_appBar = nullptr;
  FlowProgressBars* m_bars = nullptr;
  QStackedWidget* m_pager = nullptr;
  DocumentFormPage* m_form = nullptr;
  QWidget* m_pending = nullptr;  // a spinner until the first hand-over
  DocumentPreviewScreen* m_preview = nullptr;
  QParallelAnimationGroup* m_slide = nullptr;
};
