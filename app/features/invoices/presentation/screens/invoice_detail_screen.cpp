#include "features/invoices/presentation/screens/invoice_detail_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"
#include "features/invoices/presentation/widgets/invoice_detail_screen/record_payment_dialog.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

// An entry of the invoice's actions sheet: icon on a tinted circle, title,
// description and a chevron.
class ActionCard : public QAbstractButton {
 public:
  ActionCard(LineIcon icon, const QString& title, const QString& description, bool dark, QWidget* parent)
      : QAbstractButton(parent), m_icon(icon), m_description(description), m_dark(dark) {
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(description);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(72);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {360, 72}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? Tokens::light().brand : PanelParts::neutralBorder(m_dark), hasFocus() ? 2 : 1));
    p.setBrush(underMouse() ? PanelParts::fieldFill(m_dark) : PanelParts::surface(m_dark));
    p.drawRoundedRect(box, 12, 12);
    const QRectF badge(14, (height() - 40) / 2.0, 40, 40);
    QColor tint = Tokens::light().brand;
    tint.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(badge);
    LineIcons::paint(p, m_icon, badge.adjusted(10, 10, -10, -10), Tokens::light().brand);
    const double x = badge.right() + 14;
    const double w = width() - x - 40;
    const TextStyle title = AppTextStyles::bodyLarge(m_dark).withWeight(700);
    p.setFont(title.font());
    p.setPen(title.color);
    p.drawText(QRectF(x, 14, w, 22), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(w)));
    const TextStyle muted = AppTextStyles::bodySmall(m_dark, true);
    p.setFont(muted.font());
    p.setPen(muted.color);
    p.drawText(QRectF(x, 38, w, 20), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_description, Qt::ElideRight, static_cast<int>(w)));
    LineIcons::paint(p, LineIcon::chevronRight, QRectF(width() - 32, (height() - 18) / 2.0, 18, 18),
                     PanelParts::mutedText(m_dark));
  }

 private:
  LineIcon m_icon;
  QString m_description;
  bool m_dark;
};

enum class InvoiceAction { returnItems, claimWarranty };

class InvoiceActionsSheet : public SurfacePanel {
 public:
  InvoiceActionsSheet(const InvoiceModel& invoice, bool dark) : SurfacePanel(PanelParts::surface(dark), 24, true) {
    setObjectName(QStringLiteral("invoiceActionsSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 10, 20, 22);
    col->setSpacing(10);
    auto* handle = new QHBoxLayout;
    handle->addStretch();
    handle->addWidget(new DragHandle(dark, this));
    handle->addStretch();
    col->addLayout(handle);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(
        new IconBadge(LineIcon::document, Tokens::light().brand, PanelParts::fieldFill(dark), 40, 20, false, this));
    auto* titles = new QVBoxLayout;
    titles->addWidget(PanelParts::label(QStringLiteral("Invoice Actions"), AppTextStyles::h3(dark), this));
    titles->addWidget(PanelParts::label(QStringLiteral("Invoice #") + invoice.invoiceNumber,
                                        AppTextStyles::bodyMedium(dark, true), this));
    head->addLayout(titles, 1);
    col->addLayout(head);
    QList<QWidget*> chain;
    const auto add = [&](InvoiceAction action, LineIcon icon, const QString& title, const QString& description) {
      auto* card = new ActionCard(icon, title, description, dark, this);
      connect(card, &QAbstractButton::clicked, this, [this, action] { OverlayHost::pop(this, action); });
      col->addWidget(card);
      chain << card;
      cards << card;
    };
    if (invoice.returnStatus != QLatin1String("fully_returned")) {
      add(InvoiceAction::returnItems, LineIcon::refresh, QStringLiteral("Return Items & Refund"),
          QStringLiteral("Manage returns and process partial or full refunds"));
    }
    add(InvoiceAction::claimWarranty, LineIcon::wrench, QStringLiteral("Claim Warranty"),
        QStringLiteral("Register or claim product warranty under this customer"));
    PanelParts::setTabChain(chain);
  }
  QList<QAbstractButton*> cards;
};

class RestoreDialog : public SurfacePanel {
 public:
  RestoreDialog(const QString& number, bool dark) : SurfacePanel(PanelParts::surface(dark), 18, false) {
    setObjectName(QStringLiteral("restoreInvoiceDialog"));
    setMaximumWidth(440);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    col->addWidget(PanelParts::label(QStringLiteral("Restore Invoice"),
                                     AppTextStyles::h3(dark).withColor(Tokens::light().success), this));
    col->addWidget(PanelParts::label(QStringLiteral("Are you sure you want to restore invoice ") + number +
                                         QStringLiteral(" from Trash? This will return it to active status and "
                                                        "recalculate inventory."),
                                     AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
    auto* restore = PanelParts::filledButton(QStringLiteral("Restore"), Tokens::light().success, this);
    buttons->addWidget(cancel);
    buttons->addWidget(restore);
    col->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(restore, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
  }
};

}  // namespace

InvoiceDetailScreen::InvoiceDetailScreen(ProviderContainer& container, AppRouter& router, QString invoiceId,
                                         std::optional<InvoiceModel> invoice, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_id(std::move(invoiceId)),
      m_invoice(std::move(invoice)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("invoiceDetailScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_appBar = new CustomAppBar(container, {}, this);
  layout->addWidget(m_appBar);
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading invoice");
  states.onRetry = [this] { fetchDetails(); };
  m_states = new AsyncView(std::move(states), this);
  m_states->setEmptyPage(CentredColumn::build(
      m_states, {PanelParts::label(QStringLiteral("No invoice data found"), AppTextStyles::bodyMedium(m_dark, true),
                                   nullptr, Qt::AlignCenter)}));
  ResponsiveContentOptions wrap;
  wrap.padding = QMargins(0, 0, 0, 0);
  layout->addWidget(new ResponsiveContentWrapper(m_states, wrap, this), 1);
  m_list = container.listen(invoiceProvider, [] {});
  m_rights = container.listen(featureProvider(QStringLiteral("invoices_update")), [this] { showRecord(); });
  // Opened by its path alone: the spinner until the invoice is loaded by id.
  m_loading = !m_invoice;
  showRecord();
  if (!m_invoice) fetchDetails();
}

InvoiceDetailScreen::~InvoiceDetailScreen() = default;

QString InvoiceDetailScreen::title() const {
  return m_invoice && !m_invoice->invoiceNumber.isEmpty() ? m_invoice->invoiceNumber
                                                          : QStringLiteral("Invoice Details");
}

bool InvoiceDetailScreen::may(const char* permission) const {
  return m_container.read(featureProvider(QString::fromLatin1(permission)));
}

QString InvoiceDetailScreen::currencySymbol() const {
  const BusinessState& state = m_container.read(businessProvider).state();
  return CurrencyUtils::getSymbol(state.business && !state.business->currency.isEmpty() ? state.business->currency
                                                                                        : QStringLiteral("LKR"));
}

QStringList InvoiceDetailScreen::serialNumbersOf(const InvoiceModel& invoice) {
  QStringList out;
  for (const DocumentItemModel& line : invoice.items) {
    for (const GrnSerialEntry& unit : line.serialNumbers) out += unit.serials;
  }
  return out;
}

QStringList InvoiceDetailScreen::actionNames() const { return m_actionNames; }

void InvoiceDetailScreen::fetchDetails() {
  // Started from the event loop: the button that asked is redrawn by the load.
  QTimer::singleShot(
      0, this, [this] { runDetached(fetchTask(QPointer<InvoiceDetailScreen>(this)), "InvoiceDetailScreen.fetch"); });
}

QCoro::Task<> InvoiceDetailScreen::fetchTask(QPointer<InvoiceDetailScreen> self) {
  if (!self) co_return;
  self->m_loading = true;
  self->m_error.reset();
  self->render();
  const QString id = self->m_id;
  InvoiceRepository& repository = self->m_container.read(invoiceRepositoryProvider);
  try {
    QCoro::Task<InvoiceModel> request = repository.getInvoiceDetail(id);
    InvoiceModel loaded = co_await std::move(request);
    if (!self) co_return;
    self->m_invoice = std::move(loaded);
    self->m_loading = false;
    self->buildContent();
  } catch (const std::exception& e) {
    if (!self) co_return;
    self->m_error = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
    self->m_loading = false;
  }
  self->render();
}

QCoro::Task<> InvoiceDetailScreen::open(QPointer<InvoiceDetailScreen> self, QString location, std::any extra,
                                        bool reload) {
  if (!self) co_return;
  AppRouter* router = &self->m_router;
  co_await router->push(std::move(location), std::move(extra));
  if (self && reload) self->fetchDetails();
}

QCoro::Task<> InvoiceDetailScreen::openReturn(QPointer<InvoiceDetailScreen> self) {
  if (!self || !self->m_invoice) co_return;
  AppRouter* router = &self->m_router;
  const std::any result =
      co_await router->push(QStringLiteral("/invoices/") + self->m_id + QStringLiteral("/return"), *self->m_invoice);
  if (!self) co_return;
  const bool* returned = std::any_cast<bool>(&result);
  if (!returned || !*returned) co_return;
  self->fetchDetails();
  runDetached(self->m_container.read(invoiceProvider).fetchInvoices(), "InvoiceDetailScreen.reloadList");
}

void InvoiceDetailScreen::render() {
  const bool loaded = m_invoice.has_value();
  const bool active = loaded && m_invoice->isActive;
  const QColor iconColor = PanelParts::strongText(m_dark);
  m_actionNames.clear();
  std::vector<AppBarWidgetBuilder> actions;
  const auto add = [&](const QString& name, LineIcon icon, QColor color, std::function<void()> run) {
    m_actionNames << name;
    actions.push_back([name, icon, color, run]() -> QWidget* {
      auto* button = new AppIconButton(name, icon, color, 40, 22);
      QObject::connect(button, &QToolButton::clicked, button, run);
      return button;
    });
  };
  QPointer<InvoiceDetailScreen> self(this);
  if (loaded && !active && may("invoices_void")) {
    add(QStringLiteral("Restore Invoice"), LineIcon::refresh, Tokens::light().success,
        [self] { runDetached(showRestoreConfirmDialog(self), "InvoiceDetailScreen.restore"); });
  }
  if (active && may("invoices_update")) {
    add(QStringLiteral("Edit Invoice"), LineIcon::pencil, iconColor, [self] {
      if (self && self->m_invoice) {
        runDetached(open(self, QStringLiteral("/invoices/create"), *self->m_invoice, true), "InvoiceDetailScreen.edit");
      }
    });
    add(QStringLiteral("More Actions"), LineIcon::ellipsisVertical, iconColor,
        [self] { runDetached(showMoreActionsSheet(self), "InvoiceDetailScreen.more"); });
  }
  add(QStringLiteral("View History"), LineIcon::history, iconColor, [self] {
    if (self && self->m_invoice) {
      runDetached(open(self, QStringLiteral("/invoices/") + self->m_id + QStringLiteral("/history"), {}, false),
                  "InvoiceDetailScreen.history");
    }
  });
  add(QStringLiteral("Refresh"), LineIcon::refresh, iconColor, [self] {
    if (self) self->fetchDetails();
  });
  CustomAppBarOptions bar;
  bar.title = title();
  bar.actions = makeAppBarActions(std::move(actions));
  m_appBar->setOptions(bar);

  // A reload with the invoice held keeps it on screen.
  m_states->showState(AsyncView::decide(m_loading, loaded, m_error.has_value(), false), m_error.value_or(QString()));
}

void InvoiceDetailScreen::showRecord() {
  buildContent();
  render();
}

void InvoiceDetailScreen::buildContent() {
  if (!m_invoice) return;
  QPointer<InvoiceDetailScreen> self(this);
  InvoicePreviewInputs in;
  in.invoice = *m_invoice;
  m_recordPayment = nullptr;
  if (m_invoice->isActive && m_invoice->paymentStatus.valueIgnoringCase() != InvoicePaymentStatus::paid &&
      may("invoices_update")) {
    AppButtonOptions pay;
    pay.label = QStringLiteral("Record Payment");
    pay.icon = LineIcon::creditCard;
    pay.fullWidth = true;
    pay.onPressed = [self] { runDetached(showRecordPaymentDialog(self), "InvoiceDetailScreen.pay"); };
    m_recordPayment = new AppButton(pay);
    m_recordPayment->setObjectName(QStringLiteral("recordPaymentButton"));
    in.footer = m_recordPayment;
  }
  m_preview = new InvoiceStep3Screen(m_container, m_router, std::move(in), m_states);
  m_states->setContentPage(m_preview);
}

QCoro::Task<> InvoiceDetailScreen::showMoreActionsSheet(QPointer<InvoiceDetailScreen> self) {
  if (!self || !self->m_invoice) co_return;
  const InvoiceModel invoice = *self->m_invoice;
  const QStringList serials = serialNumbersOf(invoice);
  OverlayOptions options;
  options.title = QStringLiteral("Invoice Actions");
  const std::optional<InvoiceAction> chosen = co_await OverlayHost::showBottomSheet<InvoiceAction>(
      self, new InvoiceActionsSheet(invoice, self->m_dark), options);
  if (!self || !chosen) co_return;
  if (*chosen == InvoiceAction::returnItems) {
    co_await openReturn(self);
    co_return;
  }
  QVariantMap claim;
  claim.insert(QStringLiteral("customer"), invoice.customer ? QVariant::fromValue(*invoice.customer) : QVariant());
  claim.insert(QStringLiteral("invoice"), QVariant::fromValue(invoice));
  claim.insert(QStringLiteral("serialNumber"), serials.isEmpty() ? QVariant() : QVariant(serials.first()));
  co_await open(self, QStringLiteral("/warranties/create"), claim, false);
}

QCoro::Task<> InvoiceDetailScreen::showRestoreConfirmDialog(QPointer<InvoiceDetailScreen> self) {
  // While a load or a change is on its way the invoice on screen may be stale.
  if (!self || !self->m_invoice || self->m_loading) co_return;
  const QString number = self->m_invoice->invoiceNumber;
  OverlayOptions options;
  options.title = QStringLiteral("Restore Invoice");
  const std::optional<bool> yes =
      co_await OverlayHost::showDialog<bool>(self, new RestoreDialog(number, self->m_dark), options);
  if (!self || !yes || !*yes || self->m_loading) co_return;
  self->m_loading = true;
  self->render();
  const std::shared_ptr<InvoiceNotifier> notifier = self->m_container.readShared(invoiceProvider);
  bool reloading = false;
  try {
    QCoro::Task<> request = notifier->activateInvoice(self->m_id);
    co_await std::move(request);
    if (!self) co_return;
    if (notifier->state().status == InvoiceStatus::error) {
      const QString message = notifier->state().errorMessage.value_or(QString());
      AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to restore invoice") : message);
    } else {
      AppToast::showSuccess(QStringLiteral("Invoice ") + number + QStringLiteral(" restored successfully!"));
      self->fetchDetails();
      reloading = true;
    }
  } catch (const std::exception& e) {
    if (self) AppToast::showError(ErrorText::userMessage(e));
  }
  // The reload keeps its own loading state; otherwise the invoice shows as before.
  if (!self || reloading) co_return;
  self->m_loading = false;
  self->render();
}

QCoro::Task<> InvoiceDetailScreen::showRecordPaymentDialog(QPointer<InvoiceDetailScreen> self) {
  if (!self || !self->m_invoice || self->m_loading) co_return;
  const InvoiceModel invoice = *self->m_invoice;
  const QString symbol = self->currencySymbol();
  QCoro::Task<std::optional<InvoicePayment>> dialog =
      ::showRecordPaymentDialog(self, self->m_container, invoice, symbol);
  const std::optional<InvoicePayment> payment = co_await std::move(dialog);
  if (!self || !payment) co_return;
  const std::shared_ptr<InvoiceNotifier> notifier = self->m_container.readShared(invoiceProvider);
  QCoro::Task<InvoicePaymentResult> request = notifier->payInvoice(invoice.id, *payment);
  const InvoicePaymentResult result = co_await std::move(request);
  if (!self) co_return;
  const QString amount = symbol + CurrencyNumExt::toCurrencyFormat(payment->amount);
  switch (result) {
    case InvoicePaymentResult::recorded:
      AppToast::showSuccess(QStringLiteral("Payment of ") + amount + QStringLiteral(" recorded successfully!"));
      self->fetchDetails();
      break;
    case InvoicePaymentResult::recordedUnread:
      // Taken by the back end: reloaded, never offered to be paid again.
      AppToast::showWarning(QStringLiteral("Payment of ") + amount +
                            QStringLiteral(" recorded, but the server's reply could not be read. The invoice was "
                                           "reloaded."));
      self->fetchDetails();
      break;
    case InvoicePaymentResult::failed: {
      const QString message = notifier->state().errorMessage.value_or(QString());
      AppToast::showError(message.isEmpty() ? QStringLiteral("Payment failed") : message);
      break;
    }
  }
}
