/*
 * Runs the create and edit flow of a document as a pager with the form at index 0 and the preview
 * at index 1. The kind's constructor hands its form page to finishBuild(), which adds a spinner as
 * the second page, records the form's change signature as the baseline and starts a prefill from a
 * booking or customer. The form's draft arrives in onStep2Done(), which gets the preview from the
 * kind and moves to it. Values the flow fills in by itself move the baseline along when the form
 * was untouched, so that only the user's own changes make leaving ask first.
 */
#include "features/document_kit/presentation/screens/document_form_flow.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/document_kit/presentation/screens/document_form_page.h"
#include "features/document_kit/presentation/screens/document_preview_screen.h"
#include "features/products/presentation/providers/product_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/flow_progress_bars.h"
#include "shared/widgets/pager_slide.h"

#include <QLoggingCategory>
#include <QParallelAnimationGroup>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcDocumentFlow, "kavori.documents.flow")

DocumentFormFlow::DocumentFormFlow(ProviderContainer& container, AppRouter& router, const DocumentKindSpec& spec,
                                   bool given, bool editing, std::optional<QString> customerId,
                                   std::optional<QString> appointmentId, std::optional<QString> bookingId,
                                   QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_spec(spec),
      m_given(given),
      m_editing(editing),
      m_customerId(std::move(customerId)),
      m_appointmentId(std::move(appointmentId)),
      m_bookingId(std::move(bookingId)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(spec.objectName("CreateScreen"));
  // Remembered so that onBusinessChanged() can tell a profile that has just arrived from one that
  // was already there when the form took its default rate.
  m_hadBusiness = container.read(businessProvider).state().business.has_value();

  const UnsavedChangesGuard::PageFrame frame = UnsavedChangesGuard::framePage(this);
  m_guard = frame.guard;
  QWidget* content = frame.content;
  QVBoxLayout* layout = frame.column;
  // On the preview a back request goes to the form rather than closing the flow.
  m_guard->setCloseInterceptor([this] {
    // On the form page false leaves the request to the guard; on the preview true reports it as
    // dealt with, so the flow stays open.
    if (m_step != 1) return false;
    goToStep(0);
    return true;
  });

  CustomAppBarOptions bar;
  bar.title = title();
  bar.leading = makeAppBarElement([this]() -> QWidget* {
    return AppBarLeading::build(this, std::nullopt, [this] {
      if (m_step == 1) {
        goToStep(0);
      } else {
        m_router.maybePop();
      }
    });
  });
  m_appBar = new CustomAppBar(container, bar, content);
  layout->addWidget(m_appBar);

  auto* body = new QWidget;
  auto* bodyCol = new QVBoxLayout(body);
  bodyCol->setContentsMargins(0, 12, 0, 0);
  bodyCol->setSpacing(8);
  m_bars = new FlowProgressBars(2, m_dark, body, spec.form.trackGreyProgress);
  bodyCol->addWidget(m_bars);
  m_pager = new QStackedWidget(body);
  bodyCol->addWidget(m_pager, 1);

  ResponsiveContentOptions wrap;
  wrap.maxWidth = 1500;
  wrap.padding = QMargins(0, 0, 0, 0);
  layout->addWidget(new ResponsiveContentWrapper(body, wrap, content), 1);
}

DocumentFormFlow::~DocumentFormFlow() = default;

DocumentFormStart DocumentFormFlow::formStart(std::optional<DocumentDraft> stored,
                                              std::optional<QString> documentId) const {
  const BusinessState& business = m_container.read(businessProvider).state();
  // Without a loaded profile the rate starts at 0; onBusinessChanged() sets it later for a flow
  // opened without a document.
  const double defaultRate = business.business ? business.business->defaultTaxRate : 0;
  DocumentFormStart start;
  if (stored) {
    start.draft = std::move(*stored);
    // A rate of 0 counts as none: with a default of 8, a draft at 0 starts at 8 while one at 5
    // keeps its 5.
    if (start.draft.taxRate == 0) start.draft.taxRate = defaultRate;
  } else {
    start.draft.taxRate = defaultRate;
  }
  start.documentId = std::move(documentId);
  start.currencySymbol = CurrencyUtils::getSymbol(business.currencyCode());
  return start;
}

std::function<void(const std::optional<CustomerModel>&)> DocumentFormFlow::customerSink() {
  return [this](const std::optional<CustomerModel>& c) { m_customer = c; };
}

std::function<void(const DocumentDraft&)> DocumentFormFlow::handOverSink() {
  return [this](const DocumentDraft& values) { onStep2Done(values); };
}

// Must run once the form page is complete, as it reads the customer, tax rate and signature from
// it. The order inside matters too: the business listener and the prefills compare against
// m_startSignature, so the baseline is taken before any of them can run.
void DocumentFormFlow::finishBuild(DocumentFormPage* form) {
  m_form = form;
  m_customer = form->selectedCustomer();
  m_taxRate = form->taxRate();
  m_form->onChanged = [this] { updateUnsaved(); };
  m_pager->addWidget(m_form);
  // Holds index 1 until the first hand-over, so the pager has a second page before a preview
  // exists.
  m_pending = new QWidget(m_pager);
  m_pending->setObjectName(m_spec.objectName("PreviewPending"));
  auto* previewCol = new QVBoxLayout(m_pending);
  previewCol->addWidget(new ProgressRing(QStringLiteral("Loading preview"), m_pending));
  m_pager->addWidget(m_pending);
  goToStep(0);

  m_startSignature = m_form->changeSignature();
  m_business = m_container.listen(businessProvider, [this] { onBusinessChanged(); });
  // The booking decides the customer when both are given.
  if (!m_given && m_bookingId && !m_bookingId->isEmpty()) {
    const QString id = *m_bookingId;
    // The zero timer puts the prefill off until the event loop runs, after the kind's constructor
    // has returned, so the virtual bookingSource() is called on a complete object. With this as
    // its context the timer does not fire once the flow is gone.
    QTimer::singleShot(0, this, [this, id] {
      runDetached(prefillBooking(QPointer<DocumentFormFlow>(this), id), "DocumentFormFlow.booking");
    });
  } else if (!m_given && m_customerId && !m_customerId->isEmpty()) {
    const QString id = *m_customerId;
    QTimer::singleShot(0, this, [this, id] {
      runDetached(prefillCustomer(QPointer<DocumentFormFlow>(this), id), "DocumentFormFlow.prefill");
    });
  }
}

QString DocumentFormFlow::title() const { return m_spec.words(m_editing ? "Edit " : "New "); }

QStringList DocumentFormFlow::progressColors() const { return m_bars->colors(); }

void DocumentFormFlow::goToStep(int step) {
  // Any value other than 1 means the form, so goToStep(2) shows index 0.
  m_step = step == 1 ? 1 : 0;
  if (m_spec.form.slideBetweenPages) {
    slideTo(m_step);
  } else {
    m_pager->setCurrentIndex(m_step);
  }
  m_bars->setCurrentStep(m_step);
}

// The next page slides in from its side while the current one slides out, 350 ms
// ease-in-out; the pager is not swiped, only goToStep moves it.
void DocumentFormFlow::slideTo(int index) { PagerSlide::to(m_pager, index, m_slide); }

// Compares signatures instead of keeping a "touched" flag, so an edit that is undone by hand
// brings the form back to the baseline and clears the warning.
void DocumentFormFlow::updateUnsaved() {
  // Once the document is stored nothing of the flow is lost by leaving.
  m_guard->setHasUnsavedChanges(!m_stored && m_form->changeSignature() != m_startSignature);
}

void DocumentFormFlow::onBusinessChanged() {
  const BusinessState& state = m_container.read(businessProvider).state();
  const bool has = state.business.has_value();
  // Acts only when a profile appears where there was none, and never for a flow opened with a
  // document, whose own rate must stay.
  if (!m_given && !m_hadBusiness && has) {
    // Sampled before setTaxRate(), since the new rate may itself alter the signature. If the user
    // had already edited something, the baseline stays put and those edits still count as unsaved.
    const bool untouched = m_form->changeSignature() == m_startSignature;
    m_taxRate = state.business->defaultTaxRate;
    m_form->setTaxRate(m_taxRate);
    // The profile's rate is a start value, not the user's change.
    if (untouched) m_startSignature = m_form->changeSignature();
    updateUnsaved();
  }
  m_hadBusiness = has;
}

bool DocumentFormFlow::serviceChargeModuleOn() const {
  return m_container.read(businessModuleProvider(QStringLiteral("module_service_charge")));
}

DocumentTotals::ProductChargeRate DocumentFormFlow::chargeRates() const {
  // The list is captured by value, so the returned function works on the catalogue as it was at
  // this call and may outlive the flow; QList shares its data, which keeps the copy cheap.
  const QList<ProductModel> products = m_container.read(productProvider).state().products;
  return [products](const QString& id) -> std::optional<double> {
    for (const ProductModel& p : products) {
      // No rate comes back both for a product without a service charge and for an id the catalogue
      // does not hold.
      if (p.id == id) return p.hasServiceCharge ? std::optional<double>(p.serviceChargePercentage) : std::nullopt;
    }
    return std::nullopt;
  };
}

void DocumentFormFlow::exit() {
  if (!m_router.pop()) m_router.go(QStringLiteral("/documents"));
}

// Static with a QPointer because the flow may be closed while the lookup is awaited; self has to
// be tested again after the await before any member is touched.
QCoro::Task<> DocumentFormFlow::prefillCustomer(QPointer<DocumentFormFlow> self, QString customerId) {
  if (!self) co_return;
  std::shared_ptr<CustomerNotifier> customers = self->m_container.readShared(customerProvider);
  QCoro::Task<std::optional<CustomerModel>> lookup = customers->findOrFetch(customerId);
  const std::optional<CustomerModel> found = co_await std::move(lookup);
  // A customer that isn't found leaves the form and the baseline as they were.
  if (!self || !found) co_return;
  const bool untouched = self->m_form->changeSignature() == self->m_startSignature;
  self->m_customer = found;
  self->m_form->setCustomer(found);
  if (untouched) self->m_startSignature = self->m_form->changeSignature();
  self->updateUnsaved();
}

// The one place where exceptions from the booking, customer and catalogue steps are caught, so a
// failed prefill leaves the user with a usable form.
QCoro::Task<> DocumentFormFlow::prefillBooking(QPointer<DocumentFormFlow> self, QString bookingId) {
  try {
    co_await prefillBookingSteps(self, bookingId);
  } catch (const std::exception& e) {
    qCWarning(lcDocumentFlow).noquote() << "Error prefilling from booking: " + ErrorText::of(e);
  }
}

QCoro::Task<std::optional<DocumentLineSource>> DocumentFormFlow::bookingSource(QString) { co_return std::nullopt; }

QCoro::Task<> DocumentFormFlow::prefillBookingSteps(QPointer<DocumentFormFlow> self, QString bookingId) {
  if (!self) co_return;
  QCoro::Task<std::optional<DocumentLineSource>> load = self->bookingSource(std::move(bookingId));
  const std::optional<DocumentLineSource> source = co_await std::move(load);
  if (!self || !source) co_return;
  co_await prefillLines(self, *source);
}

// Sets the customer first, then the lines. Each part moves the baseline only if the form still
// matches it, so something typed while the catalogue reloads keeps counting as an unsaved change.
QCoro::Task<> DocumentFormFlow::prefillLines(QPointer<DocumentFormFlow> self, DocumentLineSource source) {
  if (source.customerId && !source.customerId->isEmpty()) {
    co_await prefillCustomer(self, *source.customerId);
    if (!self) co_return;
  }
  if (source.productIds.isEmpty()) co_return;
  const std::shared_ptr<ProductNotifier> products = self->m_container.readShared(productProvider);
  const auto findIn = [](const QList<ProductModel>& list, const QString& id) -> std::optional<ProductModel> {
    for (const ProductModel& p : list) {
      if (p.id == id) return p;
    }
    return std::nullopt;
  };
  bool missing = false;
  // One unknown id is enough for a reload: with A and B asked for and only A in the catalogue, the
  // whole catalogue is fetched once, not per id.
  for (const QString& id : source.productIds) missing = missing || !findIn(products->state().products, id);
  if (missing) {
    QCoro::Task<> reload = products->fetchProducts();
    co_await std::move(reload);
    if (!self) co_return;
  }
  QList<DocumentItemModel> lines;
  for (const QString& id : source.productIds) {
    const std::optional<ProductModel> p = findIn(products->state().products, id);
    // An id still unknown after the reload is skipped and the others keep their lines, so A and B
    // with B unknown give one line for A.
    if (!p) continue;
    DocumentItemModel line;
    line.title = p->name;
    line.description = p->description;
    // The quantity applies to every line, not shared out: two rooms with a quantity of 3 give two
    // lines of 3.
    line.quantity = source.quantity;
    line.unitPrice = p->price;
    line.discount = 0;
    line.discountType = QStringLiteral("fixed");
    line.productId = p->id;
    line.trackingMethod = p->trackingMethod;
    line.applyServiceCharge = p->hasServiceCharge;
    line.serviceChargePercentage = p->serviceChargePercentage;
    lines.append(line);
  }
  // With no product found the form's items are left alone rather than set to an empty list.
  if (lines.isEmpty()) co_return;
  const bool untouched = self->m_form->changeSignature() == self->m_startSignature;
  self->m_form->setItems(lines);
  if (untouched) self->m_startSignature = self->m_form->changeSignature();
  self->updateUnsaved();
}

void DocumentFormFlow::onStep2Done(const DocumentDraft& values) {
  m_customer = values.customer;
  m_taxRate = values.taxRate;
  DocumentPreviewScreen* preview = showPreview(values);
  // A kind that shows a later draft on the same preview returns the same pointer; skipping the
  // block then avoids a second signal connection and a second insertion.
  if (preview != m_preview) {
    m_preview = preview;
    connect(m_preview, &DocumentPreviewScreen::documentSaved, this, [this] {
      m_stored = true;
      updateUnsaved();
    });
    // Inserting at 1 pushes the spinner to 2, from where it is removed, leaving the preview at the
    // index goToStep(1) shows.
    m_pager->insertWidget(1, m_preview);
    if (m_pending) {
      m_pager->removeWidget(m_pending);
      // removeWidget() only takes the page out of the pager and does not delete it, so the spinner
      // is deleted here.
      m_pending->deleteLater();
      m_pending = nullptr;
    }
  }
  goToStep(1);
}
