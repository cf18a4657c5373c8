#include "features/invoices/presentation/screens/invoice_step2_screen.h"

#include "features/customers/presentation/providers/customer_provider.h"
#include "features/invoices/presentation/providers/document_form_parts.h"
#include "features/invoices/presentation/widgets/customer_dropdown_selector.h"
#include "features/invoices/presentation/widgets/invoice_step2_screen/add_item_card.h"
#include "features/invoices/presentation/widgets/invoice_step2_screen/payment_info_card.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/providers/serial_picker.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/time_picker_dialog.h"
#include "session/providers/feature_gates.h"
#include "shared/utils/document_form_text.h"
#include "shared/widgets/currency_selector_card.h"
#include "shared/widgets/document_date_cards.h"
#include "shared/widgets/document_form_columns.h"
#include "shared/widgets/line_items_list.h"
#include "shared/widgets/live_totals_card.h"
#include "shared/widgets/pricing_fields.h"
#include "shared/widgets/service_charge_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kChargeModule = QStringLiteral("module_service_charge");
const QString kCurrencyModule = QStringLiteral("module_multi_currency");

bool paidOrPartial(const QString& status) {
  return status == QLatin1String("paid") || status == QLatin1String("partial") ||
         status == QLatin1String("partially_paid");
}

int requiredSerials(const DocumentItemModel& line) { return static_cast<int>(std::trunc(line.quantity)); }

// The list of serialised lines short of serials, with "Cancel" and "Assign Now".
class SerialShortfallDialog : public SurfacePanel {
 public:
  SerialShortfallDialog(const QStringList& rows, bool dark) : SurfacePanel(PanelParts::surface(dark), 18, false) {
    setObjectName(QStringLiteral("assignSerialsDialog"));
    setMaximumWidth(440);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(22, 20, 22, 16);
    col->setSpacing(12);
    col->addWidget(PanelParts::label(QStringLiteral("Assign Serial Numbers"), AppTextStyles::h3(dark), this));
    col->addWidget(
        PanelParts::label(QStringLiteral("The following items require serial numbers to match their quantity:"),
                          AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true));
    for (const QString& r : rows) {
      auto* row = new QHBoxLayout;
      row->setSpacing(8);
      row->addWidget(new IconView(LineIcon::warning, Tokens::light().warning, 18, this));
      row->addWidget(PanelParts::label(r, AppTextStyles::bodyMedium(dark), this, Qt::AlignLeft, true), 1);
      col->addLayout(row);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
    auto* assign = PanelParts::filledButton(QStringLiteral("Assign Now"), Tokens::light().brand, this);
    buttons->addWidget(cancel);
    buttons->addWidget(assign);
    col->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(assign, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
    PanelParts::setTabChain({cancel, assign});
  }
};

QLabel* heading(const QString& text, bool dark, QWidget* parent) {
  return PanelParts::label(text, AppTextStyles::h3(dark), parent);
}

}  // namespace

InvoiceStep2Screen::InvoiceStep2Screen(ProviderContainer& container, InvoiceFormInputs inputs,
                                       OnCustomerChanged onCustomerChanged, OnHandOver onHandOver, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_inputs(std::move(inputs)),
      m_onCustomerChanged(std::move(onCustomerChanged)),
      m_onHandOver(std::move(onHandOver)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("invoiceStep2Screen"));
  const InvoiceFormInputs& in = m_inputs;
  m_customer = in.customer;
  m_issueDate = in.issueDate;
  m_hasDueDate = in.dueDate.has_value();
  m_dueDate = in.dueDate ? *in.dueDate : TimeSyncService::instance().nowLocal().addDays(30);
  m_lines.replaceAll(in.items);
  m_discountType = in.discountType;
  m_paymentStatus = in.paymentStatus;
  m_paymentMethod = in.paymentMethod.isEmpty() ? QStringLiteral("Cash") : in.paymentMethod;
  m_cashSource = in.cashSource && !in.cashSource->isEmpty() ? *in.cashSource : QStringLiteral("TILL");
  m_bankAccountId = in.bankAccountId;
  m_chequeNumber = in.chequeNumber.value_or(QString());
  m_chequeDate = in.chequeDate;
  m_chequeStatus = in.chequeStatus.value_or(QStringLiteral("PENDING"));
  m_applyServiceCharge = in.applyServiceCharge;
  m_foreignCurrency = in.foreignCurrency;
  m_exchangeRate = in.exchangeRate;
  m_paidDate = in.paidDate;
  build();
  m_products = container.listen(productProvider, [this] { refreshLines(); });
  m_chargeModule = container.listen(businessModuleProvider(kChargeModule), [this] { refreshModules(); });
  m_currencyModule = container.listen(businessModuleProvider(kCurrencyModule), [this] { refreshModules(); });
  refreshModules();
  refreshDates();
  refreshPayment();
  refreshLines();
  QTimer::singleShot(0, this, [this] {
    runDetached(m_container.read(customerProvider).fetchCustomers(), "InvoiceStep2Screen.customers");
  });
}

InvoiceStep2Screen::~InvoiceStep2Screen() = default;

bool InvoiceStep2Screen::moduleOn(const QString& key) const { return m_container.read(businessModuleProvider(key)); }

QScrollArea* InvoiceStep2Screen::mainScroll() const { return m_columns->mainScroll(); }

bool InvoiceStep2Screen::isTwoColumns() const { return m_columns->isTwoColumns(); }

QAbstractButton* InvoiceStep2Screen::serviceChargeSwitch() const { return m_chargeCard->switchButton(); }

void InvoiceStep2Screen::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_columns = new DocumentFormColumns(this);
  outer->addWidget(m_columns);

  m_picker = new CustomerDropdownSelector(
      m_container, m_customer,
      [this](const std::optional<CustomerModel>& c) {
        m_customer = c;
        refreshPayment();
        if (m_onCustomerChanged) m_onCustomerChanged(c);
        changed();
      },
      nullptr);

  m_datesSection = new QWidget;
  m_datesLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_datesSection);
  m_datesLayout->setContentsMargins(0, 0, 0, 0);
  m_datesLayout->setSpacing(12);
  m_issueCard = new IssueDateCard(
      [this] { runDetached(pickIssueDate(QPointer<InvoiceStep2Screen>(this), false), "InvoiceForm.issueDate"); },
      [this] {
        m_issueDate.reset();
        refreshDates();
        changed();
      },
      m_dark, m_datesSection);
  m_dueCard = new DueDateCard([this](bool on) { setHasDueDate(on); },
                              [this] { runDetached(pickDate(QPointer<InvoiceStep2Screen>(this)), "InvoiceForm.due"); },
                              m_dark, m_datesSection);
  m_datesLayout->addWidget(m_issueCard, 1);
  m_datesLayout->addWidget(m_dueCard, 1);

  m_linesSection = new QWidget;
  m_linesLayout = new QVBoxLayout(m_linesSection);
  m_linesLayout->setContentsMargins(0, 0, 0, 0);
  m_linesLayout->setSpacing(12);
  m_addCard = new AddItemCard(
      m_container, [this](const DocumentItemModel& item) { onItemAdded(item); },
      [this](const DocumentItemModel& item) { onItemUpdated(item); }, [this] { onCancelEdit(); },
      m_inputs.currencySymbol, m_linesSection);
  connect(m_addCard->titleField(), &CustomTextField::textChanged, this, [this] { changed(); });
  m_linesHeading = heading(QStringLiteral("Line Items"), m_dark, m_linesSection);
  LineItemsCallbacks cb;
  cb.onEdit = [this](int i) { editItem(i); };
  cb.onRemove = [this](int i) { removeItem(i); };
  cb.onQuantity = [this](int i, double q) { updateItemQty(i, q); };
  cb.onAssignSerials = [this](int i) {
    runDetached(assignSerials(QPointer<InvoiceStep2Screen>(this), i), "InvoiceForm.serials");
  };
  cb.onServiceCharge = [this](int i, bool on) { setLineServiceCharge(i, on); };
  m_list = new LineItemsList(std::move(cb), m_inputs.currencySymbol, m_dark, m_linesSection);
  if (isEditMode()) {
    m_linesLayout->addWidget(m_linesHeading);
    m_linesLayout->addWidget(m_list);
    m_linesLayout->addWidget(m_addCard);
  } else {
    m_linesLayout->addWidget(m_addCard);
    m_linesLayout->addWidget(m_linesHeading);
    m_linesLayout->addWidget(m_list);
  }

  m_pricingSection = new QWidget;
  auto* pricingCol = new QVBoxLayout(m_pricingSection);
  pricingCol->setContentsMargins(0, 0, 0, 0);
  pricingCol->setSpacing(10);
  pricingCol->addWidget(heading(QStringLiteral("Pricing"), m_dark, m_pricingSection));
  m_pricing = new PricingFields(
      m_inputs.currencySymbol, m_discountType,
      [this](const QString& type) {
        m_discountType = type;
        m_pricing->setDiscountType(type);
        refreshTotals();
        changed();
      },
      [this] {
        refreshTotals();
        changed();
      },
      m_dark, m_pricingSection);
  pricingCol->addWidget(m_pricing);
  m_pricing->taxField()->setText(NumberText::keepingPointZero(m_inputs.taxRate));
  m_pricing->discountField()->setText(NumberText::keepingPointZero(
      m_discountType == QLatin1String("percentage") ? m_inputs.discountPercentage : m_inputs.discount));

  m_chargeCard = new ServiceChargeCard(
      m_applyServiceCharge,
      [this](bool on) {
        m_applyServiceCharge = on;
        refreshTotals();
        changed();
      },
      m_dark);

  m_currencyHolder = new QWidget;
  auto* currencyCol = new QVBoxLayout(m_currencyHolder);
  currencyCol->setContentsMargins(0, 0, 0, 0);
  m_currency = new CurrencySelectorCard(
      m_container, m_foreignCurrency, m_exchangeRate, 0,
      [this](const CurrencyPick& pick) {
        m_foreignCurrency = pick.code;
        m_exchangeRate = pick.code ? pick.rate : std::nullopt;
        refreshTotals();
        changed();
      },
      m_currencyHolder);
  currencyCol->addWidget(m_currency);

  m_totals = new LiveTotalsCard(m_dark);

  m_paymentSection = new QWidget;
  auto* paymentCol = new QVBoxLayout(m_paymentSection);
  paymentCol->setContentsMargins(0, 0, 0, 0);
  paymentCol->setSpacing(10);
  paymentCol->addWidget(heading(QStringLiteral("Payment Information"), m_dark, m_paymentSection));
  PaymentInfoActions actions;
  actions.onStatus = [this](const QString& s) {
    m_paymentStatus = s;
    refreshPayment();
    changed();
  };
  actions.onMethod = [this](const QString& m) {
    m_paymentMethod = m;
    refreshPayment();
    changed();
  };
  actions.onCashSource = [this](const QString& s) {
    m_cashSource = s;
    refreshPayment();
    changed();
  };
  actions.onBankAccount = [this](const QString& id) {
    m_bankAccountId = id;
    refreshPayment();
  };
  actions.onChequeNumber = [this](const QString& text) {
    m_chequeNumber = text;
    changed();
  };
  actions.onPickChequeDate = [this] {
    runDetached(pickChequeDate(QPointer<InvoiceStep2Screen>(this)), "InvoiceForm.chequeDate");
  };
  actions.onChequeStatus = [this](const QString& s) {
    m_chequeStatus = s;
    refreshPayment();
  };
  actions.onPickPaidDate = [this] {
    runDetached(pickIssueDate(QPointer<InvoiceStep2Screen>(this), true), "InvoiceForm.paidDate");
  };
  actions.onResetPaidDate = [this] {
    m_paidDate.reset();
    refreshPayment();
  };
  m_payment = new PaymentInfoCard(m_container, std::move(actions), m_paymentSection);
  paymentCol->addWidget(m_payment);

  m_notesSection = new QWidget;
  auto* notesCol = new QVBoxLayout(m_notesSection);
  notesCol->setContentsMargins(0, 0, 0, 0);
  notesCol->setSpacing(10);
  notesCol->addWidget(heading(QStringLiteral("Notes & Terms"), m_dark, m_notesSection));
  CustomTextFieldOptions notes;
  notes.label = QStringLiteral("Client / Payment Notes");
  notes.hintText = QStringLiteral("e.g. Please send payment to bank account...");
  notes.keyboardType = KeyboardKind::multiline;
  notes.maxLines = 3;
  notes.minLines = 3;
  notes.initialText = m_inputs.notes;
  notes.isDark = m_dark;
  m_notes = new CustomTextField(std::move(notes), m_notesSection);
  notesCol->addWidget(m_notes);
  connect(m_notes, &CustomTextField::textChanged, this, [this] { changed(); });

  AppButtonOptions preview;
  preview.label = QStringLiteral("Preview Invoice");
  preview.icon = LineIcon::search;
  preview.isDark = m_dark;
  preview.onPressed = [this] { submit(); };
  preview.fullWidth = true;
  m_preview = new AppButton(std::move(preview));
  m_columns->setSections({m_picker, m_linesSection},
                         {m_datesSection, m_pricingSection, m_chargeCard, m_currencyHolder, m_totals, m_paymentSection,
                          m_notesSection, m_preview},
                         {m_picker, m_datesSection, m_linesSection, m_pricingSection, m_chargeCard, m_currencyHolder,
                          m_totals, m_paymentSection, m_notesSection, m_preview},
                         m_datesLayout);
  m_built = true;
}

std::optional<double> InvoiceStep2Screen::productChargeRate(const QString& productId) const {
  return DocumentCatalogue::chargeRate(m_container.read(productProvider).state().products, productId);
}

double InvoiceStep2Screen::discountValue() const {
  return DocumentFormText::number(m_pricing->discountField()->text()).value_or(0);
}

double InvoiceStep2Screen::taxRate() const {
  return DocumentFormText::number(m_pricing->taxField()->text()).value_or(0);
}

DocumentTotals::Result InvoiceStep2Screen::totals() const {
  DocumentTotals::Input in = InvoiceRecordBuilder::totalsInput(
      m_lines.items(), discountValue(), m_discountType == QLatin1String("percentage"), taxRate(),
      moduleOn(kChargeModule) && m_applyServiceCharge, [this](const QString& id) { return productChargeRate(id); });
  if (moduleOn(kCurrencyModule) && m_foreignCurrency) {
    in.foreignCurrency = *m_foreignCurrency;
    in.exchangeRate = m_exchangeRate;
  }
  return DocumentTotals::compute(in);
}

void InvoiceStep2Screen::refreshTotals() {
  if (!m_built) return;
  const DocumentTotals::Result t = totals();
  LiveTotals shown;
  shown.rawSubtotal = t.rawSubtotal;
  shown.itemDiscounts = t.itemDiscounts;
  shown.subtotal = t.subtotal;
  shown.taxRate = taxRate();
  shown.taxAmount = t.taxAmount;
  shown.discount = t.discount;
  shown.serviceCharge = t.serviceCharge;
  shown.total = t.total;
  shown.currencySymbol = m_inputs.currencySymbol;
  if (moduleOn(kCurrencyModule)) {
    shown.foreignCurrency = m_foreignCurrency;
    shown.foreignGrandTotal = t.foreignGrandTotal;
  }
  m_totals->setTotals(shown);
  if (m_currency && moduleOn(kCurrencyModule)) m_currency->setInputs(m_foreignCurrency, m_exchangeRate, t.total);
}

void InvoiceStep2Screen::refreshModules() {
  if (!m_built) return;
  const bool charge = moduleOn(kChargeModule);
  PanelParts::showWhen(m_chargeCard, charge);
  PanelParts::showWhen(m_currencyHolder, moduleOn(kCurrencyModule));
  refreshLines();
}

void InvoiceStep2Screen::refreshLines() {
  if (!m_built) return;
  // A line that came without its tracking method takes its product's.
  const QList<ProductModel>& products = m_container.read(productProvider).state().products;
  for (int i = 0; i < m_lines.items().size(); ++i) {
    const DocumentItemModel& line = m_lines.items().at(i);
    if (!line.productId || line.trackingMethod != QLatin1String("NONE")) continue;
    for (const ProductModel& p : products) {
      if (p.id != *line.productId) continue;
      if (p.trackingMethod != line.trackingMethod) {
        DocumentItemModel::Changes c;
        c.trackingMethod = p.trackingMethod;
        m_lines.replace(i, line.copyWith(c));
      }
      break;
    }
  }
  m_list->setItems(
      m_lines.items(), [&products](const QString& id) { return DocumentCatalogue::lineInfo(products, id); },
      moduleOn(kChargeModule));
  refreshTotals();
}

void InvoiceStep2Screen::refreshDates() {
  if (!m_built) return;
  m_issueCard->setIssueDate(m_issueDate, QDate::currentDate());
  m_dueCard->setDueDate(m_hasDueDate, m_dueDate);
}

void InvoiceStep2Screen::refreshPayment() {
  if (!m_built) return;
  PaymentInfoValues v;
  v.paymentStatus = m_paymentStatus;
  v.paymentMethod = m_paymentMethod;
  v.cashSource = m_cashSource;
  v.bankAccountId = m_bankAccountId;
  v.chequeNumber = m_chequeNumber;
  v.chequeDate = m_chequeDate;
  v.chequeStatus = m_chequeStatus;
  v.paidDate = m_paidDate;
  v.invoiceId = m_inputs.invoiceId;
  v.bouncedCheques = m_customer ? m_customer->bouncedChequeCount : 0;
  v.customerName = m_customer ? m_customer->customerName : QString();
  m_payment->setValues(v);
}

void InvoiceStep2Screen::refreshEntryCard() {
  if (!m_built) return;
  m_addCard->setEditingItem(m_lines.editedLine(), m_lines.editToken());
}

void InvoiceStep2Screen::changed() {
  if (!m_built) return;
  if (onChanged) onChanged();
}

QString InvoiceStep2Screen::changeSignature() const {
  QByteArray lines;
  for (const DocumentItemModel& item : m_lines.items()) lines += item.toJson().toJson() + '\n';
  QStringList parts{m_customer ? m_customer->id : QString(),
                    QString::fromUtf8(lines),
                    m_addCard->titleText(),
                    m_pricing->taxField()->text(),
                    m_pricing->discountField()->text(),
                    m_discountType,
                    m_paymentStatus,
                    m_paymentMethod,
                    m_chequeNumber,
                    m_notes->text()};
  return parts.join(QChar(0x1F));
}

void InvoiceStep2Screen::setCustomer(const std::optional<CustomerModel>& customer) {
  m_customer = customer;
  m_picker->setSelectedCustomer(customer);
  refreshPayment();
}

void InvoiceStep2Screen::setTaxRate(double rate) { m_pricing->taxField()->setText(NumberText::keepingPointZero(rate)); }

void InvoiceStep2Screen::setItems(const QList<DocumentItemModel>& items) {
  m_lines.replaceAll(items);
  refreshEntryCard();
  refreshLines();
}

void InvoiceStep2Screen::setChequeDate(std::optional<QDateTime> date) {
  m_chequeDate = std::move(date);
  refreshPayment();
}

void InvoiceStep2Screen::onItemAdded(const DocumentItemModel& item) {
  m_lines.append(item);
  refreshLines();
  changed();
}

void InvoiceStep2Screen::onItemUpdated(const DocumentItemModel& item) {
  if (!m_lines.updateEdited(item)) return;
  refreshLines();
  changed();
}

void InvoiceStep2Screen::onCancelEdit() { m_lines.cancelEdit(); }

void InvoiceStep2Screen::removeItem(int index) {
  if (!m_lines.has(index)) return;
  if (m_lines.remove(index)) refreshEntryCard();
  refreshLines();
  changed();
}

void InvoiceStep2Screen::editItem(int index) {
  if (!m_lines.has(index)) return;
  m_lines.startEdit(index);
  refreshEntryCard();
  QTimer::singleShot(0, this, [this] { scrollToAddItemForm(); });
}

void InvoiceStep2Screen::scrollToAddItemForm() { m_columns->scrollTo(m_addCard); }

void InvoiceStep2Screen::updateItemQty(int index, double quantity) {
  if (!m_lines.has(index) || quantity < 0.01) return;
  const DocumentItemModel before = m_lines.items().at(index);
  if (before.isSerialized()) {
    if (quantity != std::floor(quantity) || quantity <= 0) return;
    DocumentItemModel::Changes c;
    c.quantity = quantity;
    m_lines.replace(index, before.copyWith(c));
    refreshLines();
    if (m_lines.isEdited(index)) refreshEntryCard();
    runDetached(qtyWithSerials(QPointer<InvoiceStep2Screen>(this), index, before), "InvoiceForm.qtySerials");
    return;
  }
  DocumentItemModel::Changes c;
  c.quantity = quantity;
  m_lines.replace(index, before.copyWith(c));
  refreshLines();
  if (m_lines.isEdited(index)) refreshEntryCard();
  changed();
}

QCoro::Task<> InvoiceStep2Screen::qtyWithSerials(QPointer<InvoiceStep2Screen> self, int index,
                                                 DocumentItemModel before) {
  if (!self) co_return;
  QCoro::Task<bool> pick = self->openSerialSelection(index);
  const bool complete = co_await std::move(pick);
  if (!self || index >= self->m_lines.items().size()) co_return;
  if (!complete) self->m_lines.replace(index, before);  // back exactly as it was
  self->refreshLines();
  if (self->m_lines.isEdited(index)) self->refreshEntryCard();
  self->changed();
}

QCoro::Task<> InvoiceStep2Screen::assignSerials(QPointer<InvoiceStep2Screen> self, int index) {
  if (!self) co_return;
  QCoro::Task<bool> pick = self->openSerialSelection(index);
  co_await std::move(pick);
}

QCoro::Task<bool> InvoiceStep2Screen::openSerialSelection(int index) {
  QPointer<InvoiceStep2Screen> self(this);
  if (!m_lines.has(index)) co_return false;
  const DocumentItemModel line = m_lines.items().at(index);
  if (!line.productId) {
    AppToast::showError(QStringLiteral("Cannot assign serial numbers to a manually created custom item."));
    co_return false;
  }
  SerialUnitsRequest request;
  request.productId = *line.productId;
  request.productName = line.title;
  request.requiredQuantity = requiredSerials(line);
  request.initialSelection = line.serialNumbers;
  if (isEditMode()) request.invoiceId = m_inputs.invoiceId;
  const SerialPicker& picker = m_container.read(serialPickerProvider);
  QCoro::Task<std::optional<QList<GrnSerialEntry>>> sheet = picker.show(this, m_container, request);
  const std::optional<QList<GrnSerialEntry>> chosen = co_await std::move(sheet);
  if (!self || !chosen) co_return false;
  if (index >= self->m_lines.items().size()) co_return false;
  DocumentItemModel::Changes c;
  c.serialNumbers = *chosen;
  self->m_lines.replace(index, self->m_lines.items().at(index).copyWith(c));
  self->refreshLines();
  if (self->m_lines.isEdited(index)) self->refreshEntryCard();
  self->changed();
  co_return chosen->size() == requiredSerials(line);
}

void InvoiceStep2Screen::setLineServiceCharge(int index, bool on) {
  if (!m_lines.has(index)) return;
  m_lines.setServiceCharge(index, on);
  refreshLines();
  if (m_lines.isEdited(index)) refreshEntryCard();
  changed();
}

void InvoiceStep2Screen::setHasDueDate(bool on) {
  m_hasDueDate = on;
  refreshDates();
  changed();
}

QCoro::Task<> InvoiceStep2Screen::pickIssueDate(QPointer<InvoiceStep2Screen> self, bool paidDate) {
  if (!self) co_return;
  const std::optional<QDateTime> current = paidDate ? self->m_paidDate : self->m_issueDate;
  const QDateTime start = current ? current->toLocalTime() : TimeSyncService::instance().nowLocal();
  QCoro::Task<std::optional<QDateTime>> pick = DocumentDates::pickDayAndTime(self.data(), start);
  const std::optional<QDateTime> chosen = co_await std::move(pick);
  if (!self || !chosen) co_return;
  if (paidDate) {
    self->m_paidDate = chosen;
    self->refreshPayment();
  } else {
    self->m_issueDate = chosen;
    self->refreshDates();
  }
  self->changed();
}

QCoro::Task<> InvoiceStep2Screen::pickDate(QPointer<InvoiceStep2Screen> self) {
  if (!self) co_return;
  // The range always holds the current due date, also one further out.
  QCoro::Task<std::optional<QDateTime>> pick =
      DocumentDates::pickDayAround(self.data(), self->m_dueDate, TimeSyncService::instance().nowLocal().date());
  const std::optional<QDateTime> chosen = co_await std::move(pick);
  if (!self || !chosen) co_return;
  self->m_dueDate = *chosen;
  self->refreshDates();
  self->changed();
}

QCoro::Task<> InvoiceStep2Screen::pickChequeDate(QPointer<InvoiceStep2Screen> self) {
  if (!self) co_return;
  const QDateTime start = self->m_chequeDate ? *self->m_chequeDate : TimeSyncService::instance().nowLocal();
  std::optional<DateTimeRange> initial = DateTimeRange{start, start};
  QCoro::Task<std::optional<DateTimeRange>> calendar =
      AppCalendarDialog::pick(self, initial, QDate(2000, 1, 1), QDate(2100, 1, 1), false);
  const std::optional<DateTimeRange> day = co_await std::move(calendar);
  if (!self || !day) co_return;
  self->setChequeDate(QDateTime(day->start.date(), QTime(0, 0)));
  self->changed();
}

bool InvoiceStep2Screen::chequeRuleApplies() const {
  return paidOrPartial(m_paymentStatus) && m_paymentMethod.trimmed().toLower() == QLatin1String("cheque");
}

InvoiceHandOver InvoiceStep2Screen::handOverValues() const {
  const DocumentTotals::Result t = totals();
  InvoiceHandOver v;
  v.customer = m_customer;
  v.issueDate = m_issueDate;
  if (m_hasDueDate) v.dueDate = m_dueDate;
  v.items = m_lines.items();
  v.taxRate = taxRate();
  v.discount = t.discount;
  v.discountType = m_discountType;
  v.discountPercentage = m_discountType == QLatin1String("percentage") ? discountValue() : 0;
  v.notes = m_notes->text().trimmed();
  v.paymentStatus = m_paymentStatus;
  v.paymentMethod = paidOrPartial(m_paymentStatus) ? m_paymentMethod : QString();
  v.cashSource = m_cashSource;
  v.bankAccountId = m_bankAccountId;
  if (chequeRuleApplies()) {
    v.chequeNumber = m_chequeNumber.trimmed();
    v.chequeDate = m_chequeDate;
    v.chequeStatus = m_chequeStatus;
  }
  if (moduleOn(kCurrencyModule)) {
    v.foreignCurrency = m_foreignCurrency;
    v.exchangeRate = m_exchangeRate;
    v.foreignGrandTotal = t.foreignGrandTotal;
  } else {
    // Without the module the card is absent: the invoice's stored billing
    // values stay as they were, never erased by an edit.
    v.foreignCurrency = m_inputs.foreignCurrency;
    v.exchangeRate = m_inputs.exchangeRate;
    v.foreignGrandTotal = m_inputs.foreignGrandTotal;
  }
  v.applyServiceCharge = moduleOn(kChargeModule) && m_applyServiceCharge;
  v.paidAt = m_paidDate;
  return v;
}

void InvoiceStep2Screen::submit() {
  if (m_submitting) return;
  runDetached(submitTask(QPointer<InvoiceStep2Screen>(this)), "InvoiceForm.submit");
}

QCoro::Task<> InvoiceStep2Screen::submitTask(QPointer<InvoiceStep2Screen> self) {
  while (self) {
    if (!self->m_customer) {
      AppToast::showWarning(QStringLiteral("Please select a client before continuing"));
      co_return;
    }
    if (self->m_lines.items().isEmpty()) {
      AppToast::showWarning(QStringLiteral("Add at least one item"));
      co_return;
    }
    QList<int> shortLines;
    QStringList rows;
    for (int i = 0; i < self->m_lines.items().size(); ++i) {
      const DocumentItemModel& line = self->m_lines.items().at(i);
      if (!line.isSerialized() || line.serialNumbers.size() == requiredSerials(line)) continue;
      shortLines << i;
      rows << line.title + QStringLiteral(" (") + QString::number(line.serialNumbers.size()) + QLatin1Char('/') +
                  QString::number(requiredSerials(line)) + QLatin1Char(')');
    }
    if (!shortLines.isEmpty()) {
      OverlayOptions options;
      options.title = QStringLiteral("Assign Serial Numbers");
      self->m_submitting = true;
      QCoro::Task<std::optional<bool>> dialog =
          OverlayHost::showDialog<bool>(self, new SerialShortfallDialog(rows, self->m_dark), options);
      const std::optional<bool> assign = co_await std::move(dialog);
      if (!self) co_return;
      self->m_submitting = false;
      if (!assign.value_or(false)) co_return;
      self->m_submitting = true;
      QCoro::Task<bool> pick = self->openSerialSelection(shortLines.first());
      const bool complete = co_await std::move(pick);
      if (!self) co_return;
      self->m_submitting = false;
      if (!complete) co_return;
      continue;  // checks again from the start: another short line asks again
    }
    if (self->chequeRuleApplies()) {
      if (self->m_chequeNumber.trimmed().isEmpty()) {
        AppToast::showWarning(QStringLiteral("Please enter a cheque number"));
        co_return;
      }
      if (!self->m_chequeDate) {
        AppToast::showWarning(QStringLiteral("Please select a cheque date"));
        co_return;
      }
    }
    if (self->m_onHandOver) self->m_onHandOver(self->handOverValues());
    co_return;
  }
}
