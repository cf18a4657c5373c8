#include "features/invoices/presentation/screens/invoice_create_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/invoices/presentation/screens/invoice_step2_screen.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"
#include "features/products/presentation/providers/product_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "session/providers/feature_gates.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QColor barColor(bool on, bool dark) {
  if (on) return Tokens::light().brand;
  return ThemeColors::inactiveTrack(dark);
}

}  // namespace

InvoiceCreateScreen::InvoiceCreateScreen(ProviderContainer& container, AppRouter& router,
                                         std::optional<InvoiceModel> invoice, std::optional<QString> customerId,
                                         std::optional<QString> appointmentId, std::optional<QString> bookingId,
                                         QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_invoice(std::move(invoice)),
      m_appointmentId(std::move(appointmentId)),
      m_bookingId(std::move(bookingId)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("invoiceCreateScreen"));
  const BusinessState& business = container.read(businessProvider).state();
  m_hadBusiness = business.business.has_value();
  if (business.business) m_taxRate = business.business->defaultTaxRate;

  InvoiceFormInputs in;
  if (m_invoice) {
    const InvoiceModel& inv = *m_invoice;
    m_customer = inv.customer;
    in.invoiceId = inv.id;
    in.customer = inv.customer;
    in.issueDate = inv.issueDate;
    in.dueDate = inv.dueDate;
    in.items = inv.items;
    m_taxRate = inv.taxRate == 0 && business.business ? business.business->defaultTaxRate : inv.taxRate;
    in.discount = inv.discount;
    in.discountType = inv.discountType;
    in.discountPercentage = inv.discountPercentage;
    in.notes = inv.notes.value_or(QString());
    in.applyServiceCharge = inv.applyServiceCharge;
    in.foreignCurrency = inv.foreignCurrency;
    in.exchangeRate = inv.exchangeRate;
    in.foreignGrandTotal = inv.foreignGrandTotal;
    in.paidDate = inv.paidAt;
    in.paymentStatus = inv.paymentStatus.isEmpty() ? QStringLiteral("unpaid") : inv.paymentStatus.wire();
    in.paymentMethod = inv.paymentMethod.value_or(QString()).isEmpty() ? QStringLiteral("Cash") : *inv.paymentMethod;
    in.cashSource = inv.cashSource;
    in.bankAccountId = inv.bankAccountId;
    in.chequeNumber = inv.chequeNumber;
    in.chequeDate = inv.chequeDate;
    in.chequeStatus = inv.chequeStatus;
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
  buildProgressBars();
  auto* bars = new QHBoxLayout;
  bars->setContentsMargins(16, 0, 16, 0);
  bars->setSpacing(8);
  for (QWidget* b : m_bars) bars->addWidget(b, 1);
  bodyCol->addLayout(bars);

  m_pager = new QStackedWidget(body);
  m_form = new InvoiceStep2Screen(
      container, in, [this](const std::optional<CustomerModel>& c) { m_customer = c; },
      [this](const InvoiceHandOver& values) { onStep2Done(values); }, m_pager);
  m_form->onChanged = [this] { updateUnsaved(); };
  m_pager->addWidget(m_form);
  m_previewPage = new QWidget(m_pager);
  m_previewPage->setObjectName(QStringLiteral("invoicePreviewPending"));
  auto* previewCol = new QVBoxLayout(m_previewPage);
  previewCol->addWidget(new ProgressRing(QStringLiteral("Loading preview"), m_previewPage));
  m_pager->addWidget(m_previewPage);
  bodyCol->addWidget(m_pager, 1);

  ResponsiveContentOptions wrap;
  wrap.maxWidth = 1500;
  wrap.padding = QMargins(0, 0, 0, 0);
  layout->addWidget(new ResponsiveContentWrapper(body, wrap, content), 1);
  refreshProgress();

  m_startSignature = m_form->changeSignature();
  m_business = container.listen(businessProvider, [this] { onBusinessChanged(); });
  if (!m_invoice && !m_bookingId && customerId && !customerId->isEmpty()) {
    const QString id = *customerId;
    QTimer::singleShot(0, this, [this, id] {
      runDetached(prefillCustomer(QPointer<InvoiceCreateScreen>(this), id), "InvoiceCreateScreen.prefill");
    });
  }
}

InvoiceCreateScreen::~InvoiceCreateScreen() = default;

QString InvoiceCreateScreen::title() const {
  return m_invoice ? QStringLiteral("Edit Invoice") : QStringLiteral("New Invoice");
}

void InvoiceCreateScreen::buildProgressBars() {
  for (QWidget*& b : m_bars) {
    b = new QWidget(this);
    b->setFixedHeight(6);
    b->setAttribute(Qt::WA_StyledBackground, true);
  }
}

void InvoiceCreateScreen::refreshProgress() {
  for (int i = 0; i < 2; ++i) {
    m_bars[i]->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 3px;").arg(barColor(i <= m_step, m_dark).name()));
  }
}

QStringList InvoiceCreateScreen::progressColors() const {
  QStringList out;
  for (int i = 0; i < 2; ++i) out << (i <= m_step ? QStringLiteral("blue") : QStringLiteral("grey"));
  return out;
}

void InvoiceCreateScreen::goToStep(int step) {
  m_step = step == 1 ? 1 : 0;
  slideTo(m_step);
  refreshProgress();
}

// The next page slides in from its side while the current one slides out, 350 ms
// ease-in-out; the pager is not swiped, only goToStep moves it.
void InvoiceCreateScreen::slideTo(int index) {
  if (m_slide) {
    m_slide->stop();
    delete m_slide;
    m_slide = nullptr;
  }
  QWidget* from = m_pager->currentWidget();
  QWidget* to = m_pager->widget(index);
  if (!to || from == to) return;
  if (!isVisible() || m_pager->width() <= 0) {
    m_pager->setCurrentWidget(to);
    return;
  }
  const int w = m_pager->width();
  const int dir = m_pager->indexOf(to) > m_pager->indexOf(from) ? 1 : -1;
  const QRect frame(0, 0, w, m_pager->height());
  to->setGeometry(frame.translated(dir * w, 0));
  to->show();
  to->raise();
  m_slide = new QParallelAnimationGroup(this);
  const auto move = [this](QWidget* page, QPoint a, QPoint b) {
    auto* anim = new QPropertyAnimation(page, "pos", m_slide);
    anim->setDuration(350);
    anim->setEasingCurve(QEasingCurve::InOutQuad);
    anim->setStartValue(a);
    anim->setEndValue(b);
    m_slide->addAnimation(anim);
  };
  move(from, QPoint(0, 0), QPoint(-dir * w, 0));
  move(to, QPoint(dir * w, 0), QPoint(0, 0));
  QPointer<QWidget> fromPage(from);
  connect(m_slide, &QAbstractAnimation::finished, this, [this, to, fromPage] {
    m_pager->setCurrentWidget(to);
    if (fromPage) fromPage->move(0, 0);
    m_slide->deleteLater();
    m_slide = nullptr;
  });
  m_slide->start();
}

void InvoiceCreateScreen::updateUnsaved() {
  // Once the invoice is stored nothing of the flow is lost by leaving.
  m_guard->setHasUnsavedChanges(!m_stored && m_form->changeSignature() != m_startSignature);
}

void InvoiceCreateScreen::onBusinessChanged() {
  const BusinessState& state = m_container.read(businessProvider).state();
  const bool has = state.business.has_value();
  if (!m_invoice && !m_hadBusiness && has) {
    const bool untouched = m_form->changeSignature() == m_startSignature;
    m_taxRate = state.business->defaultTaxRate;
    m_form->setTaxRate(m_taxRate);
    // The profile's rate is a start value, not the user's change.
    if (untouched) m_startSignature = m_form->changeSignature();
    updateUnsaved();
  }
  m_hadBusiness = has;
}

bool InvoiceCreateScreen::serviceChargeModuleOn() const {
  return m_container.read(businessModuleProvider(QStringLiteral("module_service_charge")));
}

QCoro::Task<> InvoiceCreateScreen::prefillCustomer(QPointer<InvoiceCreateScreen> self, QString customerId) {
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

void InvoiceCreateScreen::onStep2Done(const InvoiceHandOver& values) {
  const QList<ProductModel> products = m_container.read(productProvider).state().products;
  InvoiceRecordBuilder::ProductChargeRate rate = [products](const QString& id) -> std::optional<double> {
    for (const ProductModel& p : products) {
      if (p.id == id) return p.hasServiceCharge ? std::optional<double>(p.serviceChargePercentage) : std::nullopt;
    }
    return std::nullopt;
  };
  m_customer = values.customer;
  m_taxRate = values.taxRate;
  m_preview = InvoiceRecordBuilder::build(values, m_invoice, serviceChargeModuleOn(), rate);
  if (!m_step3) {
    InvoicePreviewInputs in;
    in.invoice = *m_preview;
    in.editing = m_invoice;
    in.appointmentId = m_appointmentId;
    in.bookingId = m_bookingId;
    // Back to where the flow was opened; opened by its address alone, to the
    // documents.
    in.onExit = [this] {
      if (!m_router.pop()) m_router.go(QStringLiteral("/documents"));
    };
    m_step3 = new InvoiceStep3Screen(m_container, m_router, std::move(in), m_pager);
    connect(m_step3, &InvoiceStep3Screen::invoiceSaved, this, [this] {
      m_stored = true;
      updateUnsaved();
    });
    m_pager->insertWidget(1, m_step3);
    m_pager->removeWidget(m_previewPage);
    m_previewPage->deleteLater();
    m_previewPage = nullptr;
  } else {
    m_step3->setInvoice(*m_preview);
  }
  goToStep(1);
}
