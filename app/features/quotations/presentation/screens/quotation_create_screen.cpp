#include "features/quotations/presentation/screens/quotation_create_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/quotations/presentation/screens/quotation_step2_screen.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/flow_progress_bars.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

QuotationCreateScreen::QuotationCreateScreen(ProviderContainer& container, AppRouter& router,
                                             std::optional<QuotationModel> quotation, std::optional<QString> customerId,
                                             std::optional<QString> appointmentId, std::optional<QString> bookingId,
                                             QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_quotation(std::move(quotation)),
      m_appointmentId(std::move(appointmentId)),
      m_bookingId(std::move(bookingId)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("quotationCreateScreen"));
  const BusinessState& business = container.read(businessProvider).state();
  m_hadBusiness = business.business.has_value();
  if (business.business) m_taxRate = business.business->defaultTaxRate;

  QuotationFormInputs in;
  in.expiryDate = TimeSyncService::instance().nowLocal().addDays(30);
  if (m_quotation) {
    const QuotationModel& q = *m_quotation;
    m_customer = q.customer;
    in.customer = q.customer;
    in.issueDate = q.issueDate;
    in.expiryDate = q.expiryDate;
    in.items = q.items;
    m_taxRate = q.taxRate == 0 && business.business ? business.business->defaultTaxRate : q.taxRate;
    in.discount = q.discount;
    in.discountType = q.discountType;
    in.discountPercentage = q.discountPercentage;
    in.notes = q.notes.value_or(QString());
    in.terms = q.terms.value_or(QString());
    in.applyServiceCharge = q.applyServiceCharge;
    in.foreignCurrency = q.foreignCurrency;
    in.exchangeRate = q.exchangeRate;
    in.foreignGrandTotal = q.foreignGrandTotal;
  }
  in.taxRate = m_taxRate;
  in.currencySymbol = CurrencyUtils::getSymbol(business.currencyCode());

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_guard = new UnsavedChangesGuard(content, this);
  // On the preview a back request goes to the form rather than closing the flow.
  m_guard->setCloseInterceptor([this] {
    if (m_step != 1) return false;
    goToStep(0);
    return true;
  });
  outer->addWidget(m_guard);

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
  m_bars = new FlowProgressBars(2, m_dark, body);
  bodyCol->addWidget(m_bars);

  m_pager = new QStackedWidget(body);
  m_form = new QuotationStep2Screen(
      container, in, [this](const std::optional<CustomerModel>& c) { m_customer = c; },
      [this](const QuotationHandOver& values) { onStep2Done(values); }, m_pager);
  m_form->onChanged = [this] { updateUnsaved(); };
  m_pager->addWidget(m_form);
  bodyCol->addWidget(m_pager, 1);

  ResponsiveContentOptions wrap;
  wrap.maxWidth = 1500;
  wrap.padding = QMargins(0, 0, 0, 0);
  layout->addWidget(new ResponsiveContentWrapper(body, wrap, content), 1);

  m_startSignature = m_form->changeSignature();
  m_business = container.listen(businessProvider, [this] { onBusinessChanged(); });
  // The booking decides the client when both are given; its prefill arrives
  // with the bookings.
  if (!m_quotation && !m_bookingId && customerId && !customerId->isEmpty()) {
    const QString id = *customerId;
    QTimer::singleShot(0, this, [this, id] {
      runDetached(prefillCustomer(QPointer<QuotationCreateScreen>(this), id), "QuotationCreateScreen.prefill");
    });
  }
}

QuotationCreateScreen::~QuotationCreateScreen() = default;

QString QuotationCreateScreen::title() const {
  // A draft made elsewhere (no id yet) is still a new quotation.
  return m_quotation && !m_quotation->id.isEmpty() ? QStringLiteral("Edit Quotation") : QStringLiteral("New Quotation");
}

QStringList QuotationCreateScreen::progressColors() const { return m_bars->colors(); }

void QuotationCreateScreen::goToStep(int step) {
  m_step = step == 1 ? 1 : 0;
  m_pager->setCurrentIndex(m_step);
  m_bars->setCurrentStep(m_step);
}

void QuotationCreateScreen::updateUnsaved() {
  // Once stored, leaving loses nothing.
  m_guard->setHasUnsavedChanges(!m_stored && m_form->changeSignature() != m_startSignature);
}

void QuotationCreateScreen::onBusinessChanged() {
  const BusinessState& state = m_container.read(businessProvider).state();
  const bool has = state.business.has_value();
  if (!m_quotation && !m_hadBusiness && has) {
    const bool untouched = m_form->changeSignature() == m_startSignature;
    m_taxRate = state.business->defaultTaxRate;
    m_form->setTaxRate(m_taxRate);
    // The profile's rate is a start value, not the user's change.
    if (untouched) m_startSignature = m_form->changeSignature();
    updateUnsaved();
  }
  m_hadBusiness = has;
}

bool QuotationCreateScreen::serviceChargeModuleOn() const {
  return m_container.read(businessModuleProvider(QStringLiteral("module_service_charge")));
}

QCoro::Task<> QuotationCreateScreen::prefillCustomer(QPointer<QuotationCreateScreen> self, QString customerId) {
  if (!self) co_return;
  std::shared_ptr<CustomerNotifier> customers = self->m_container.readShared(customerProvider);
  std::optional<CustomerModel> found = customers->find(customerId);
  if (!found) {
    QCoro::Task<> load = customers->fetchCustomers();
    co_await std::move(load);
    if (!self) co_return;
    found = customers->find(customerId);
  }
  if (!found) co_return;
  const bool untouched = self->m_form->changeSignature() == self->m_startSignature;
  self->m_customer = found;
  self->m_form->setCustomer(found);
  if (untouched) self->m_startSignature = self->m_form->changeSignature();
  self->updateUnsaved();
}

void QuotationCreateScreen::onStep2Done(const QuotationHandOver& values) {
  const QList<ProductModel> products = m_container.read(productProvider).state().products;
  DocumentTotals::ProductChargeRate rate = [products](const QString& id) -> std::optional<double> {
    for (const ProductModel& p : products) {
      if (p.id == id) return p.hasServiceCharge ? std::optional<double>(p.serviceChargePercentage) : std::nullopt;
    }
    return std::nullopt;
  };
  m_customer = values.customer;
  m_taxRate = values.taxRate;
  m_draft = QuotationDraftBuilder::build(values, m_quotation, serviceChargeModuleOn(), rate);
  if (!m_preview) {
    QuotationPreviewInputs in;
    in.quotation = *m_draft;
    in.appointmentId = m_appointmentId;
    in.bookingId = m_bookingId;
    // Back to where the flow was opened; opened by its address alone, to the
    // documents.
    in.onDone = [this] {
      if (!m_router.pop()) m_router.go(QStringLiteral("/documents"));
    };
    m_preview = new QuotationStep3Screen(m_container, m_router, std::move(in), m_pager);
    connect(m_preview, &QuotationStep3Screen::quotationSaved, this, [this] {
      m_stored = true;
      updateUnsaved();
    });
    m_pager->addWidget(m_preview);
  } else {
    m_preview->setQuotation(*m_draft);
  }
  goToStep(1);
}
