#include "features/invoices/presentation/screens/invoice_step3_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/utils/invoice_share_helper.h"
#include "features/invoices/presentation/widgets/invoice_step3_screen/linked_repair_card.h"
#include "features/invoices/presentation/widgets/invoice_step3_screen/payment_details_card.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_header_card.h"
#include "shared/widgets/document_preview_page.h"
#include "shared/widgets/notes_card.h"
#include "shared/widgets/preview_line_items_list.h"
#include "shared/widgets/right_pane_section_title.h"
#include "shared/widgets/totals_summary_card.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool paidLike(const QString& status) {
  const QString s = status.toLower();
  return s == QLatin1String("paid") || s == QLatin1String("partially_paid") || s == QLatin1String("partial");
}

// The refund question of an edit that lowers a paid invoice's total.
class RefundMethodDialog : public SurfacePanel {
 public:
  RefundMethodDialog(const QString& amountText, bool dark) : SurfacePanel(PanelParts::surface(dark), 18, false) {
    setObjectName(QStringLiteral("refundMethodDialog"));
    setMaximumWidth(440);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    col->addWidget(PanelParts::label(QStringLiteral("Confirm Refund Method"), AppTextStyles::h3(dark), this));
    col->addWidget(PanelParts::label(QStringLiteral("This update reduces the invoice amount. A refund of ") +
                                         amountText + QStringLiteral(" is due to the customer."),
                                     AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true));
    col->addWidget(PanelParts::label(QStringLiteral("Select Refund Payment Method:"),
                                     AppTextStyles::bodyMedium(dark).withWeight(700), this));
    auto* group = new QButtonGroup(this);
    QList<QWidget*> chain;
    for (const QString& method :
         {QStringLiteral("Cash"), QStringLiteral("Card"), QStringLiteral("Bank Transfer"), QStringLiteral("Cheque")}) {
      auto* radio = new QRadioButton(method, this);
      AppTextStyles::bodyMedium(dark).applyTo(radio);
      radio->setChecked(method == QLatin1String("Cash"));
      group->addButton(radio);
      col->addWidget(radio);
      chain << radio;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
    auto* confirm = PanelParts::filledButton(QStringLiteral("Confirm"), Tokens::light().brand, this);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    col->addLayout(buttons);
    chain << cancel << confirm;
    PanelParts::setTabChain(chain);
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
    connect(confirm, &QPushButton::clicked, this, [this, group] {
      QAbstractButton* chosen = group->checkedButton();
      OverlayHost::pop(this, chosen ? chosen->text() : QStringLiteral("Cash"));
    });
  }
};

// Shows the widget when the scope ends.
struct ShowWhenBuilt {
  QWidget* widget;
  ~ShowWhenBuilt() { widget->show(); }
};

}  // namespace

InvoiceStep3Screen::InvoiceStep3Screen(ProviderContainer& container, AppRouter& router, InvoicePreviewInputs inputs,
                                       QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_inputs(std::move(inputs)),
      m_startInvoice(m_inputs.invoice),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("invoiceStep3Screen"));
  m_saved = !isEditor();
  if (!m_inputs.invoice.id.isEmpty()) m_shown = m_inputs.invoice;
  m_footer = m_inputs.footer;
  if (m_footer) m_footer->setParent(this);
  QPointer<InvoiceStep3Screen> self(this);
  m_share = std::make_unique<InvoiceShareHelper>(
      container, m_startInvoice, [self] { return self && self->m_saved; },
      [self]() -> std::optional<InvoiceModel> { return self ? self->m_shown : std::nullopt; },
      [self](const InvoiceModel& invoice) { return self ? self->getCustomerDetails(invoice) : BillToDetails{}; },
      m_loadingDialog, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_business = container.listen(businessProvider, [this] { rebuild(); });
  // The list holder the save goes through lives while the page shows.
  m_list = container.listen(invoiceProvider, [] {});
  m_wide = wideNow();
  rebuild();
}

InvoiceStep3Screen::~InvoiceStep3Screen() {
  // The footer belongs to whoever gave it; it goes with the page.
  m_loadingDialog.dismiss();
}

void InvoiceStep3Screen::setInvoice(const InvoiceModel& invoice) {
  m_inputs.invoice = invoice;
  m_shown = invoice.id.isEmpty() ? std::nullopt : std::optional<InvoiceModel>(invoice);
  rebuild();
}

const InvoiceModel& InvoiceStep3Screen::displayedInvoice() const { return m_shown ? *m_shown : m_inputs.invoice; }

bool InvoiceStep3Screen::isRawMongoId(const std::optional<QString>& text) {
  return DocumentPreviewPage::isRawMongoId(text);
}

BillToDetails InvoiceStep3Screen::getCustomerDetails(const InvoiceModel& invoice) const {
  const auto of = [](const CustomerModel& c) {
    return BillToDetails{c.customerName, c.email, c.phone, c.whatsAppNumber, c.address};
  };
  if (invoice.customer) return of(*invoice.customer);
  const InvoiceModel& input = m_inputs.invoice;
  if (input.customer && input.customerId == invoice.customerId) return of(*input.customer);
  if (invoice.customerId && !invoice.customerId->isEmpty()) {
    for (const CustomerModel& c : m_container.read(customerProvider).state().customers) {
      if (c.id == *invoice.customerId) return of(c);
    }
  }
  BillToDetails d;
  d.customerName =
      !invoice.customerId || isRawMongoId(invoice.customerId) ? QStringLiteral("Valued Client") : *invoice.customerId;
  return d;
}

std::optional<QDateTime> InvoiceStep3Screen::paidOnDate() const {
  const InvoiceModel& inv = displayedInvoice();
  if (inv.paidAt) return inv.paidAt;
  if (!paidLike(inv.paymentStatus.wire())) return std::nullopt;
  if (!inv.id.isEmpty()) {
    const AsyncValue<QList<InvoiceHistoryModel>>& history = m_container.read(invoiceHistoryProvider(inv.id)).state();
    if (history.hasValue()) {
      for (const InvoiceHistoryModel& entry : history.value()) {
        if (entry.action == QLatin1String("PAYMENT_RECORDED") || entry.action == QLatin1String("CREATED")) {
          return entry.createdAt;
        }
      }
    }
  }
  return inv.createdAt ? *inv.createdAt : TimeSyncService::instance().nowLocal();
}

QString InvoiceStep3Screen::businessCurrency() const {
  const BusinessState& state = m_container.read(businessProvider).state();
  return state.business && !state.business->currency.isEmpty() ? state.business->currency : QStringLiteral("LKR");
}

bool InvoiceStep3Screen::wideNow() const {
  return ResponsiveExtensions::isTabletLandscape(this) || ResponsiveExtensions::isDesktop(this);
}

void InvoiceStep3Screen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (wideNow() != m_wide) {
    m_wide = wideNow();
    rebuild();
  }
}

void InvoiceStep3Screen::watchHistory() {
  const InvoiceModel& inv = displayedInvoice();
  const bool needed = !inv.id.isEmpty() && !inv.paidAt && paidLike(inv.paymentStatus.wire());
  const QString id = needed ? inv.id : QString();
  if (id == m_historyId) return;
  m_historyId = id;
  m_history = Subscription();
  if (!needed) return;
  m_history = m_container.listen(invoiceHistoryProvider(id), [this] {
    QTimer* later = new QTimer(this);
    later->setSingleShot(true);
    connect(later, &QTimer::timeout, this, [this, later] {
      later->deleteLater();
      rebuild();
    });
    later->start(0);
  });
}

QCoro::Task<> InvoiceStep3Screen::open(AppRouter* router, QString location, std::any extra) {
  co_await router->push(std::move(location), std::move(extra));
}

QWidget* InvoiceStep3Screen::buildDocumentSheet(QWidget* parent) {
  const InvoiceModel& inv = displayedInvoice();
  const DocumentPreviewPage::DisplayCurrency currency =
      DocumentPreviewPage::displayCurrency(inv.foreignCurrency, inv.exchangeRate, businessCurrency());
  const QString symbol = currency.symbol;
  const QList<DocumentItemModel> lines = DocumentPreviewPage::displayLines(inv.items, currency);
  auto* sheet = new QWidget(parent);
  auto* col = new QVBoxLayout(sheet);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);

  const std::optional<QString> customerId = inv.customerId;
  std::function<void()> onCustomer;
  if (customerId && !customerId->isEmpty()) {
    AppRouter* router = &m_router;
    const std::optional<CustomerModel> record = inv.customer;
    onCustomer = [router, id = *customerId, record] {
      runDetached(open(router, QStringLiteral("/customers/") + id, record ? std::any(*record) : std::any()),
                  "InvoiceStep3Screen.customer");
    };
  }
  m_billTo = new BillToCard(QStringLiteral("Bill To"), getCustomerDetails(inv), onCustomer, m_wide, m_dark, sheet);
  col->addWidget(m_billTo);
  AppRouter* router = &m_router;
  m_lines = new PreviewLineItemsList(
      QStringLiteral("Line Items"), lines, symbol,
      [router](const QString& productId) {
        runDetached(open(router, QStringLiteral("/products/") + productId, {}), "InvoiceStep3Screen.product");
      },
      m_wide, m_dark, sheet);
  col->addWidget(m_lines);
  DocumentPreviewPage::StoredTotals stored;
  stored.subtotal = inv.subtotal;
  stored.taxRate = inv.taxRate;
  stored.taxAmount = inv.taxAmount;
  stored.discount = inv.discount;
  stored.discountType = inv.discountType;
  stored.discountPercentage = inv.discountPercentage;
  stored.serviceCharge = inv.serviceCharge;
  stored.grandTotal = inv.grandTotal;
  const TotalsSummary t = DocumentPreviewPage::totalsSummary(lines, stored, currency);
  m_totals = new TotalsSummaryCard(t, m_wide, m_dark, sheet);
  col->addWidget(m_totals);
  if (inv.notes && !inv.notes->isEmpty() && m_wide) {
    col->addWidget(new NotesCard(QStringLiteral("Notes"), *inv.notes, m_dark, LineIcon::document, sheet));
  }
  return sheet;
}

void InvoiceStep3Screen::placeSidePanels(QBoxLayout* col, bool narrow) {
  const InvoiceModel& inv = displayedInvoice();
  const QString base = businessCurrency();
  const bool foreign = inv.isForeignBilled();
  const double rate = foreign ? *inv.exchangeRate : 1.0;
  QWidget* owner = col->parentWidget();
  const auto header = [&] {
    col->addWidget(new DocumentHeaderCard(
        DocumentHeaderCard::issued(inv.issueDate, inv.createdAt, TimeSyncService::instance().nowLocal()),
        DocumentHeaderCard::dateColumn(QStringLiteral("DUE DATE"), inv.dueDate, QStringLiteral("No due date")), m_dark,
        owner));
  };
  if (!narrow) {
    col->addWidget(new RightPaneSectionTitle(QStringLiteral("Document Info"), m_dark, owner));
  }
  header();
  if (narrow) {
    col->addWidget(PanelParts::label(QStringLiteral("Payment Information"), AppTextStyles::h3(m_dark), owner));
  } else {
    col->addWidget(new RightPaneSectionTitle(QStringLiteral("Payment Details"), m_dark, owner));
  }
  PaymentDetails p;
  p.isActive = inv.isActive;
  p.paymentStatus = inv.paymentStatus;
  p.returnStatus = inv.returnStatus;
  p.paymentMethod = inv.paymentMethod;
  p.paidOn = paidOnDate();
  p.grandTotal = inv.grandTotal / rate;
  p.paidAmount = inv.paidAmount / rate;
  p.totalRefunded = inv.totalRefunded / rate;
  p.balanceAmount = inv.balanceAmount / rate;
  p.currencySymbol = CurrencyUtils::getSymbol(foreign ? *inv.foreignCurrency : base);
  if (foreign) {
    p.baseCurrency = base;
    p.baseGrandTotal = inv.grandTotal;
    p.baseTotalLabel = QStringLiteral("Base Currency Total (") + base + QStringLiteral(")");
  }
  m_payment = new PaymentDetailsCard(p, m_dark, owner);
  col->addWidget(m_payment);
}

QWidget* InvoiceStep3Screen::buildActions(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  m_saveButton = nullptr;
  m_doneButton = nullptr;
  if (isEditor()) {
    AppButtonOptions s;
    s.fullWidth = true;
    s.label = QStringLiteral("Save Invoice");
    m_saveButton = new AppButton(s, box);
    m_saveButton->setObjectName(QStringLiteral("saveInvoiceButton"));
    col->addWidget(m_saveButton);
    AppButtonOptions d;
    d.fullWidth = true;
    d.variant = AppButtonVariant::secondary;
    d.label = QStringLiteral("Done & Exit");
    d.icon = LineIcon::check;
    std::function<void()> exit = m_inputs.onExit;
    d.onPressed = [exit] { exit(); };
    m_doneButton = new AppButton(d, box);
    m_doneButton->setObjectName(QStringLiteral("doneExitButton"));
    col->addWidget(m_doneButton);
  }
  AppButtonOptions e;
  e.fullWidth = true;
  e.variant = AppButtonVariant::outline;
  e.label = QStringLiteral("Export & Share");
  e.icon = LineIcon::share;
  e.onPressed = [this] {
    if (!m_saved) {
      AppToast::showWarning(QStringLiteral("Please save this invoice first to unlock Export & Share actions!"));
      return;
    }
    m_share->showActionsBottomSheet();
  };
  m_exportButton = new AppButton(e, box);
  m_exportButton->setObjectName(QStringLiteral("exportShareButton"));
  col->addWidget(m_exportButton);
  if (m_footer) {
    m_footer->setParent(box);
    col->addWidget(m_footer);
    m_footer->show();
  }
  refreshButtons();
  return box;
}

void InvoiceStep3Screen::refreshButtons() {
  const bool edit = !m_inputs.invoice.id.isEmpty();
  DocumentPreviewPage::applySaveState(m_saveButton, m_saving, m_saved, edit,
                                      {QStringLiteral("Save Invoice"), QStringLiteral("Update Invoice"),
                                       QStringLiteral("Invoice Saved"), QStringLiteral("Invoice Updated")},
                                      [this] { save(); });
  if (m_doneButton) m_doneButton->setVisible(m_saved);
  DocumentPreviewPage::applyExportLock(m_exportButton, m_saved, QStringLiteral("Save the invoice first"));
}

void InvoiceStep3Screen::rebuild() {
  watchHistory();
  if (m_footer) {
    m_footer->hide();
    m_footer->setParent(this);
  }
  if (m_body) {
    m_body->hide();
    m_body->deleteLater();
  }
  m_body = new QWidget(this);
  m_body->setObjectName(QStringLiteral("invoicePreviewBody"));
  layout()->addWidget(m_body);
  // Shown once built, so every part is on screen when the rebuild returns.
  const ShowWhenBuilt shown{m_body};
  const InvoiceModel& inv = displayedInvoice();
  const bool linked = inv.repairId && !inv.repairId->isEmpty();
  const auto repairCard = [&](QWidget* parent) {
    auto* card = new LinkedRepairCard(*inv.repairId, m_dark, parent);
    AppRouter* router = &m_router;
    const QString id = *inv.repairId;
    connect(card, &QAbstractButton::clicked, card, [router, id] {
      runDetached(open(router, QStringLiteral("/repairs/") + id, {}), "InvoiceStep3Screen.repair");
    });
    return card;
  };

  if (m_wide) {
    // The document: a bordered sheet with the business header.
    std::optional<DocumentPreviewPage::SheetBusiness> header;
    if (const std::optional<BusinessModel>& b = m_container.read(businessProvider).state().business) {
      header = DocumentPreviewPage::SheetBusiness{b->businessName, b->email, b->phone, b->address, b->city};
    }
    const DocumentPreviewPage::Sheet paper = DocumentPreviewPage::documentSheet(
        header, QStringLiteral("INVOICE"), inv.invoiceNumber, buildDocumentSheet(nullptr), m_dark, nullptr);
    m_headerNumber = paper.number;
    m_headerNumber->setObjectName(QStringLiteral("invoiceHeaderNumber"));

    auto* right = new QWidget;
    auto* rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(0, 0, 0, 0);
    rightCol->setSpacing(10);
    if (linked) rightCol->addWidget(repairCard(right));
    placeSidePanels(rightCol, false);
    rightCol->addWidget(new RightPaneSectionTitle(QStringLiteral("Actions"), m_dark, right));
    rightCol->addWidget(buildActions(right));
    DocumentPreviewPage::wideBody(m_body, paper.frame, right);
  } else {
    m_headerNumber = nullptr;
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(14);
    if (linked) col->addWidget(repairCard(column));
    col->addWidget(buildDocumentSheet(column));
    placeSidePanels(col, true);
    if (inv.notes && !inv.notes->isEmpty()) {
      col->addWidget(new NotesCard(QStringLiteral("Notes"), *inv.notes, m_dark, LineIcon::document, column));
    }
    col->addWidget(buildActions(column));
    col->addStretch();
    DocumentPreviewPage::narrowBody(m_body, column);
  }
}

InvoiceValues InvoiceStep3Screen::valuesOf(const InvoiceModel& inv) {
  InvoiceValues v;
  v.customerId = inv.customerId;
  v.issueDate = inv.issueDate;
  v.dueDate = inv.dueDate;
  v.items = inv.items;
  v.taxRate = inv.taxRate;
  v.discount = inv.discount;
  v.discountType = inv.discountType;
  v.discountPercentage = inv.discountPercentage;
  v.notes = inv.notes;
  v.paymentStatus = inv.paymentStatus.wire();
  v.paymentMethod = inv.paymentMethod;
  v.paidAmount = inv.paidAmount;
  v.balanceAmount = inv.balanceAmount;
  v.cashSource = inv.cashSource;
  v.bankAccountId = inv.bankAccountId;
  v.chequeNumber = inv.chequeNumber;
  v.chequeDate = inv.chequeDate;
  v.chequeStatus = inv.chequeStatus;
  v.applyServiceCharge = inv.applyServiceCharge;
  v.repairId = inv.repairId;
  v.paidAt = inv.paidAt;
  v.foreignCurrency = inv.foreignCurrency;
  v.exchangeRate = inv.exchangeRate;
  v.foreignGrandTotal = inv.foreignGrandTotal;
  return v;
}

void InvoiceStep3Screen::save() {
  if (m_saved || m_saving) return;
  runDetached(saveTask(QPointer<InvoiceStep3Screen>(this)), "InvoiceStep3Screen.save");
}

QCoro::Task<std::optional<QString>> InvoiceStep3Screen::showRefundMethodDialog(QWidget* context, double amount,
                                                                               QString symbol) {
  auto* dialog = new RefundMethodDialog(CurrencyNumExt::toCurrencyDisplay(amount, symbol), PanelParts::isDark(context));
  OverlayOptions options;
  options.title = QStringLiteral("Confirm Refund Method");
  options.barrierDismissible = false;
  const std::optional<QString> method = co_await OverlayHost::showDialog<QString>(context, dialog, options);
  co_return method;
}

QCoro::Task<> InvoiceStep3Screen::saveTask(QPointer<InvoiceStep3Screen> self) {
  if (!self || self->m_saved || self->m_saving) co_return;
  self->m_saving = true;
  self->refreshButtons();
  const InvoiceModel input = self->m_inputs.invoice;
  const bool edit = !input.id.isEmpty();
  std::optional<QString> refundMethod;
  if (edit && self->m_inputs.editing && self->m_inputs.editing->paidAmount > input.grandTotal) {
    const double refund = self->m_inputs.editing->paidAmount - input.grandTotal;
    refundMethod = co_await showRefundMethodDialog(self, refund, CurrencyUtils::getSymbol(self->businessCurrency()));
    if (!self) co_return;
    if (!refundMethod) {
      self->m_saving = false;
      self->refreshButtons();
      co_return;
    }
  }
  const std::shared_ptr<InvoiceNotifier> notifier = self->m_container.readShared(invoiceProvider);
  try {
    InvoiceModel stored;
    if (edit) {
      QCoro::Task<InvoiceModel> request = notifier->updateInvoice(input.id, valuesOf(input), refundMethod);
      stored = co_await std::move(request);
    } else {
      QCoro::Task<InvoiceModel> request = notifier->addInvoice(valuesOf(input));
      stored = co_await std::move(request);
    }
    if (!self) co_return;
    if (notifier->state().status == InvoiceStatus::error) {
      const QString message = notifier->state().errorMessage.value_or(QString());
      AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to save") : message);
    } else {
      self->m_saved = true;
      self->m_shown = stored;
      emit self->invoiceSaved();
      AppToast::showSuccess(edit ? QStringLiteral("Invoice updated successfully!")
                                 : QStringLiteral("Invoice saved successfully!"));
    }
  } catch (const InvoiceReplyUnread&) {
    // The back end took the invoice; only its reply could not be read. The
    // list was reloaded, and the invoice is not sent a second time.
    if (!self) co_return;
    self->m_saved = true;
    emit self->invoiceSaved();
    AppToast::showWarning(edit ? QStringLiteral("Invoice updated, but the server's reply could not be read. "
                                                "Reopen it from the invoice list to see it.")
                               : QStringLiteral("Invoice saved, but the server's reply could not be read. "
                                                "Find it at the top of the invoice list."));
  } catch (const std::exception& e) {
    if (self) AppToast::showError(ErrorText::userMessage(e));
  }
  if (!self) co_return;
  self->m_saving = false;
  self->rebuild();
}
