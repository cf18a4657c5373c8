/*
 * Lets the user fill in a quotation and passes the result on for preview. The constructor copies
 * the inputs into members, builds the widgets, then listens for product and module changes. Edits
 * update a member or m_lines, refresh what depends on it and report through changed(). totals()
 * reads the current fields each time and feeds both the live totals card and handOverValues(), so
 * the two share one calculation. The refresh methods and changed() do nothing until build() sets
 * m_built. submit() hands the values over once there is a customer and at least one line.
 */
#include "features/quotations/presentation/screens/quotation_step2_screen.h"

#include "features/customers/presentation/providers/customer_provider.h"
#include "features/invoices/presentation/providers/document_form_parts.h"
#include "features/products/presentation/providers/product_provider.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/smart_list_text_editing_controller.h"
#include "core/widgets/smart_terms_editor.h"
#include "session/providers/feature_gates.h"
#include "shared/models/document_form_totals.h"
#include "shared/utils/document_form_text.h"
#include "shared/widgets/currency_selector_card.h"
#include "shared/widgets/document_date_cards.h"
#include "shared/widgets/document_form_columns.h"
#include "shared/widgets/line_items_list.h"
#include "shared/widgets/live_totals_card.h"
#include "shared/widgets/pricing_fields.h"
#include "shared/widgets/service_charge_card.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Each key is used twice, for listening in the constructor and for reading through moduleOn(), so
// both uses must name the same module.
const QString kChargeModule = QStringLiteral("module_service_charge");
const QString kCurrencyModule = QStringLiteral("module_multi_currency");

QLabel* heading(const QString& text, bool dark, QWidget* parent) {
  return PanelParts::label(text, AppTextStyles::h3(dark), parent);
}

// The layout must stay a QVBoxLayout: build() casts the layout of the pricing and notes sections
// back to that type without a check.
QWidget* section(QWidget* parent = nullptr) {
  auto* w = new QWidget(parent);
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  return w;
}

}  // namespace

QuotationStep2Screen::QuotationStep2Screen(ProviderContainer& container, QuotationFormInputs inputs,
                                           OnCustomerChanged onCustomerChanged, OnHandOver onHandOver, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_inputs(std::move(inputs)),
      m_onCustomerChanged(std::move(onCustomerChanged)),
      m_onHandOver(std::move(onHandOver)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("quotationStep2Screen"));
  // These members are the working copies the user edits. m_inputs keeps the values as given, and
  // handOverValues() falls back on its billing values when the currency module is off.
  m_customer = m_inputs.customer;
  m_issueDate = m_inputs.issueDate;
  m_expiryDate = m_inputs.expiryDate;
  m_lines.replaceAll(m_inputs.items);
  m_discountType = m_inputs.discountType;
  m_applyServiceCharge = m_inputs.applyServiceCharge;
  m_foreignCurrency = m_inputs.foreignCurrency;
  m_exchangeRate = m_inputs.exchangeRate;
  // Must come before the listeners and refreshes below, which work on the widgets it creates.
  build();
  // The callbacks capture this, so what listen() returns is held in members of the page. Product
  // changes matter to the lines and to the totals, since charge rates are looked up in the
  // catalogue.
  m_products = container.listen(productProvider, [this] { refreshLines(); });
  m_chargeModule = container.listen(businessModuleProvider(kChargeModule), [this] { refreshModules(); });
  m_currencyModule = container.listen(businessModuleProvider(kCurrencyModule), [this] { refreshModules(); });
  refreshModules();
  refreshDates();
  refreshLines();
  // The customer load starts on the next turn of the event loop, after construction has finished.
  // With this as the context object, the call is dropped if the page is destroyed first.
  QTimer::singleShot(0, this, [this] {
    runDetached(m_container.read(customerProvider).fetchCustomers(), "QuotationStep2Screen.customers");
  });
}

QuotationStep2Screen::~QuotationStep2Screen() = default;

bool QuotationStep2Screen::moduleOn(const QString& key) const { return m_container.read(businessModuleProvider(key)); }

QWidget* QuotationStep2Screen::customerPicker() const { return m_picker->widget(); }

QWidget* QuotationStep2Screen::addItemCard() const { return m_addCard->widget(); }

QScrollArea* QuotationStep2Screen::mainScroll() const { return m_columns->mainScroll(); }

bool QuotationStep2Screen::isTwoColumns() const { return m_columns->isTwoColumns(); }

QAbstractButton* QuotationStep2Screen::serviceChargeSwitch() const { return m_chargeCard->switchButton(); }

void QuotationStep2Screen::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_columns = new DocumentFormColumns(this);
  outer->addWidget(m_columns);

  const DocumentFormParts& parts = m_container.read(documentFormPartsProvider);
  m_picker = parts.customerPicker(
      m_container, m_customer,
      [this](const std::optional<CustomerModel>& c) {
        // The member is set before the two notifications, so a listener that asks the page for its
        // values already sees the new customer.
        m_customer = c;
        if (m_onCustomerChanged) m_onCustomerChanged(c);
        changed();
      },
      m_columns);

  m_datesSection = new QWidget;
  m_datesLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_datesSection);
  m_datesLayout->setContentsMargins(0, 0, 0, 0);
  m_datesLayout->setSpacing(12);
  // The picker is a coroutine that outlasts this click, so it gets a QPointer and not a bare this.
  m_issueCard = new IssueDateCard(
      [this] { runDetached(pickIssueDate(QPointer<QuotationStep2Screen>(this)), "QuotationForm.issueDate"); },
      [this] {
        // Clearing leaves no issue date at all; the hand-over then carries none, and the next pick
        // starts from the current time.
        m_issueDate.reset();
        refreshDates();
        changed();
      },
      m_dark, m_datesSection);
  m_expiryCard = new ExpiryDateCard(
      [this] { runDetached(pickDate(QPointer<QuotationStep2Screen>(this)), "QuotationForm.expiry"); }, m_dark,
      m_datesSection);
  m_datesLayout->addWidget(m_issueCard, 1);
  m_datesLayout->addWidget(m_expiryCard, 1);

  m_linesSection = new QWidget;
  auto* linesLayout = new QVBoxLayout(m_linesSection);
  linesLayout->setContentsMargins(0, 0, 0, 0);
  linesLayout->setSpacing(12);
  DocumentLineEntryActions actions;
  actions.onAdd = [this](const DocumentItemModel& item) { onItemAdded(item); };
  actions.onUpdate = [this](const DocumentItemModel& item) { onItemUpdated(item); };
  actions.onCancelEdit = [this] { onCancelEdit(); };
  actions.onTitleEdited = [this] { changed(); };
  m_addCard = parts.lineEntry(m_container, DocumentKind::quotation, std::move(actions), m_inputs.currencySymbol,
                              m_linesSection);
  // The indexes these callbacks deliver are positions in m_lines, and each handler checks them
  // with has() before use.
  LineItemsCallbacks cb;
  cb.onEdit = [this](int i) { editItem(i); };
  cb.onRemove = [this](int i) { removeItem(i); };
  cb.onQuantity = [this](int i, double q) { updateItemQty(i, q); };
  cb.onServiceCharge = [this](int i, bool on) { setLineServiceCharge(i, on); };
  m_list = new LineItemsList(std::move(cb), m_inputs.currencySymbol, m_dark, m_linesSection);
  linesLayout->addWidget(m_addCard->widget());
  linesLayout->addWidget(heading(QStringLiteral("Line Items"), m_dark, m_linesSection));
  linesLayout->addWidget(m_list);

  m_pricingSection = section();
  auto* pricingCol = static_cast<QVBoxLayout*>(m_pricingSection->layout());
  pricingCol->addWidget(heading(QStringLiteral("Pricing"), m_dark, m_pricingSection));
  m_pricing = new PricingFields(
      m_inputs.currencySymbol, m_discountType,
      [this](const QString& type) {
        // The type is stored before refreshTotals(), because totals() reads it to decide whether
        // the field's number is a percentage or an amount: 10 can mean 10 percent or 10 in
        // currency.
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
  // Should filling the fields trigger the callbacks above, they have no effect: m_totals does not
  // exist yet and m_built is still false.
  m_pricing->taxField()->setText(NumberText::keepingPointZero(m_inputs.taxRate));
  // One field serves both discount types. With type "percentage", a stored percentage of 10 and an
  // amount of 25, it shows 10; with another type it shows 25.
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

  m_currencyHolder = section();
  // The total starts as 0 because the totals are not known yet; refreshTotals() supplies the real
  // one when the currency module is on.
  m_currency = new CurrencySelectorCard(
      m_container, m_foreignCurrency, m_exchangeRate, 0,
      [this](const CurrencyPick& pick) {
        m_foreignCurrency = pick.code;
        // A rate has no meaning without a currency, so removing the currency also removes the
        // rate.
        m_exchangeRate = pick.code ? pick.rate : std::nullopt;
        refreshTotals();
        changed();
      },
      m_currencyHolder);
  m_currencyHolder->layout()->addWidget(m_currency);

  m_totals = new LiveTotalsCard(m_dark);

  m_notesSection = section();
  auto* notesCol = static_cast<QVBoxLayout*>(m_notesSection->layout());
  notesCol->addWidget(heading(QStringLiteral("Notes & Terms"), m_dark, m_notesSection));
  CustomTextFieldOptions notes;
  notes.label = QStringLiteral("Client / Internal Notes");
  notes.keyboardType = KeyboardKind::multiline;
  notes.maxLines = 3;
  notes.minLines = 3;
  notes.initialText = m_inputs.notes;
  notes.isDark = m_dark;
  m_notes = new CustomTextField(std::move(notes), m_notesSection);
  notesCol->addWidget(m_notes);
  connect(m_notes, &CustomTextField::textChanged, this, [this] { changed(); });
  // The controller holds the terms text that changeSignature() and handOverValues() read; with the
  // page as its parent it is deleted along with it.
  m_terms = new SmartListTextEditingController(m_inputs.terms, this);
  SmartTermsEditor::Params terms;
  terms.label = QStringLiteral("Terms & Conditions");
  terms.hintText = QStringLiteral("e.g. Payment due within 30 days...");
  terms.controller = m_terms;
  terms.onChanged = [this](const QString&) { changed(); };
  terms.minLines = 3;
  terms.maxLines = 3;
  terms.isDark = m_dark;
  m_termsEditor = new SmartTermsEditor(std::move(terms), m_notesSection);
  notesCol->addWidget(m_termsEditor);

  AppButtonOptions preview;
  preview.label = QStringLiteral("Preview Quotation");
  preview.icon = LineIcon::search;
  preview.isDark = m_dark;
  preview.onPressed = [this] { submit(); };
  preview.fullWidth = true;
  m_preview = new AppButton(std::move(preview));
  // The first two lists split the sections over two columns, and the third gives the order for a
  // single column. The third must name the same widgets as the first two together, so a new
  // section has to be added in two places. The dates layout is passed along as a QBoxLayout, whose
  // direction can be changed later.
  m_columns->setSections(
      {m_picker->widget(), m_linesSection},
      {m_datesSection, m_pricingSection, m_chargeCard, m_currencyHolder, m_totals, m_notesSection, m_preview},
      {m_picker->widget(), m_linesSection, m_datesSection, m_pricingSection, m_chargeCard, m_currencyHolder, m_totals,
       m_notesSection, m_preview},
      m_datesLayout);
  // Has to stay last: from here on the refresh methods touch the widgets and changed() reports
  // edits.
  m_built = true;
}

std::optional<double> QuotationStep2Screen::productChargeRate(const QString& productId) const {
  // Looked up in the current product state at each call, so a catalogue that loads later changes
  // the result.
  return DocumentCatalogue::chargeRate(m_container.read(productProvider).state().products, productId);
}

double QuotationStep2Screen::discountValue() const {
  // Text that cannot be read as a number counts as 0, so a half-typed or empty field still gives
  // totals. taxRate() does the same.
  return DocumentFormText::number(m_pricing->discountField()->text()).value_or(0);
}

double QuotationStep2Screen::taxRate() const {
  return DocumentFormText::number(m_pricing->taxField()->text()).value_or(0);
}

// The service charge needs both the module and the switch, so a quotation stored with the charge
// on shows none while the module is off. Rates per product are fetched through the callback during
// the calculation.
DocumentTotals::Result QuotationStep2Screen::totals() const {
  DocumentTotals::Input in = DocumentTotals::formInput(
      m_lines.items(), discountValue(), m_discountType == QLatin1String("percentage"), taxRate(),
      moduleOn(kChargeModule) && m_applyServiceCharge, [this](const QString& id) { return productChargeRate(id); });
  // Currency and rate go in as a pair and only when a currency is chosen; the rate itself may
  // still be absent.
  if (m_foreignCurrency) {
    in.foreignCurrency = *m_foreignCurrency;
    in.exchangeRate = m_exchangeRate;
  }
  return DocumentTotals::compute(in);
}

void QuotationStep2Screen::refreshTotals() {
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
  shown.foreignCurrency = m_foreignCurrency;
  shown.foreignGrandTotal = t.foreignGrandTotal;
  // The card receives the finished figures and the tax rate from the same field totals() has just
  // read, so the rate and the tax amount agree.
  m_totals->setTotals(shown);
  // With the module off the currency card is hidden and is not updated; refreshModules() ends in a
  // totals refresh, which brings it up to date when the module comes on.
  if (m_currency && moduleOn(kCurrencyModule)) m_currency->setInputs(m_foreignCurrency, m_exchangeRate, t.total);
}

void QuotationStep2Screen::refreshModules() {
  if (!m_built) return;
  PanelParts::showWhen(m_chargeCard, moduleOn(kChargeModule));
  PanelParts::showWhen(m_currencyHolder, moduleOn(kCurrencyModule));
  // The service-charge module affects the line list as well as the totals, and refreshLines()
  // covers both.
  refreshLines();
}

void QuotationStep2Screen::refreshLines() {
  if (!m_built) return;
  const QList<ProductModel>& products = m_container.read(productProvider).state().products;
  // The lookup holds the product list by reference, so it is meant for use during this call.
  m_list->setItems(
      m_lines.items(), [&products](const QString& id) { return DocumentCatalogue::lineInfo(products, id); },
      moduleOn(kChargeModule));
  // Ends with the totals because they depend on the lines; callers that change m_lines need no
  // separate refreshTotals().
  refreshTotals();
}

void QuotationStep2Screen::refreshDates() {
  if (!m_built) return;
  m_issueCard->setIssueDate(m_issueDate, QDate::currentDate());
  m_expiryCard->setExpiryDate(m_expiryDate);
}

void QuotationStep2Screen::refreshEntryCard() {
  if (!m_built) return;
  // The edited line goes to the entry card together with the edit token, both taken from m_lines,
  // so the card follows the edit state kept there.
  m_addCard->setEditingItem(m_lines.editedLine(), m_lines.editToken());
}

void QuotationStep2Screen::changed() {
  // Filling in the start values is not an edit, so nothing is reported until the form is complete.
  // onChanged may be empty.
  if (!m_built) return;
  if (onChanged) onChanged();
}

// Joins the customer id, the lines and the texts into one string, so two moments of the form can
// be compared by equality. Numbers are taken as typed: "5" and "5.0" give different signatures.
// The entry card's title counts too, so an item that is typed but not yet added shows up.
QString QuotationStep2Screen::changeSignature() const {
  QByteArray lines;
  for (const DocumentItemModel& item : m_lines.items()) lines += item.toJson().toJson() + '\n';
  const QStringList parts{m_customer ? m_customer->id : QString(),
                          QString::fromUtf8(lines),
                          m_addCard->titleText(),
                          m_pricing->taxField()->text(),
                          m_pricing->discountField()->text(),
                          m_discountType,
                          m_notes->text(),
                          m_terms->text()};
  // The control character keeps neighbouring fields apart. Without it, tax "1" with discount "25"
  // and tax "12" with discount "5" would both read "125".
  return parts.join(QChar(0x1F));
}

// Sets the customer from outside: unlike the picker's callback, this neither calls
// m_onCustomerChanged nor changed() itself.
void QuotationStep2Screen::setCustomer(const std::optional<CustomerModel>& customer) {
  m_customer = customer;
  m_picker->setSelectedCustomer(customer);
}

void QuotationStep2Screen::setTaxRate(double rate) {
  // The text field is the only place the rate is kept, and taxRate() parses it from there, so no
  // member has to be kept in step.
  m_pricing->taxField()->setText(NumberText::keepingPointZero(rate));
}

void QuotationStep2Screen::setItems(const QList<DocumentItemModel>& items) {
  // Replacing the lines can affect a running edit, so the entry card is refreshed from m_lines as
  // well as the list.
  m_lines.replaceAll(items);
  refreshEntryCard();
  refreshLines();
}

void QuotationStep2Screen::onItemAdded(const DocumentItemModel& item) {
  m_lines.append(item);
  refreshLines();
  changed();
}

void QuotationStep2Screen::onItemUpdated(const DocumentItemModel& item) {
  // When updateEdited() refuses the item, the lines are taken as unchanged, and neither a refresh
  // nor a change report follows.
  if (!m_lines.updateEdited(item)) return;
  refreshLines();
  changed();
}

// Ending an edit leaves the lines as they are, so no totals refresh and no change report are
// needed.
void QuotationStep2Screen::onCancelEdit() { m_lines.cancelEdit(); }

void QuotationStep2Screen::removeItem(int index) {
  if (!m_lines.has(index)) return;
  // The entry card is refreshed only when remove() answers true; otherwise its content is left
  // alone.
  if (m_lines.remove(index)) refreshEntryCard();
  refreshLines();
  changed();
}

void QuotationStep2Screen::editItem(int index) {
  if (!m_lines.has(index)) return;
  m_lines.startEdit(index);
  refreshEntryCard();
  // Scrolling waits for the next turn of the event loop, after the card has received the line. If
  // the page is destroyed before that, the call is dropped.
  QTimer::singleShot(0, this, [this] { scrollToAddItemForm(); });
}

void QuotationStep2Screen::scrollToAddItemForm() { m_columns->scrollTo(m_addCard->widget()); }

void QuotationStep2Screen::updateItemQty(int index, double quantity) {
  // The smallest quantity accepted is 0.01: 0 and 0.005 are ignored without a message, and the
  // line keeps its old quantity.
  if (!m_lines.has(index) || quantity < 0.01) return;
  // A quotation carries no serial numbers: a new quantity empties them and
  // opens no picker.
  DocumentItemModel::Changes c;
  c.quantity = quantity;
  c.serialNumbers = QList<GrnSerialEntry>{};
  // copyWith() makes the new line from the old one and the two changes, so price, discount and the
  // rest carry over.
  m_lines.replace(index, m_lines.items().at(index).copyWith(c));
  refreshLines();
  // If this line is open in the entry card, the card is given the new version too; otherwise it
  // would go on showing the old quantity.
  if (m_lines.isEdited(index)) refreshEntryCard();
  changed();
}

// As with the quantity, the switch acts on the line in m_lines first, and the entry card follows
// if that line is being edited.
void QuotationStep2Screen::setLineServiceCharge(int index, bool on) {
  if (!m_lines.has(index)) return;
  m_lines.setServiceCharge(index, on);
  refreshLines();
  if (m_lines.isEdited(index)) refreshEntryCard();
  changed();
}

// Works through self instead of this, because the page can be closed while the dialog is open.
// Self is checked before the first use and again after the await.
QCoro::Task<> QuotationStep2Screen::pickIssueDate(QPointer<QuotationStep2Screen> self) {
  if (!self) co_return;
  const QDateTime start = self->m_issueDate ? self->m_issueDate->toLocalTime() : TimeSyncService::instance().nowLocal();
  QCoro::Task<std::optional<QDateTime>> pick = DocumentDates::pickDayAndTime(self.data(), start);
  const std::optional<QDateTime> chosen = co_await std::move(pick);
  // No chosen value means the dialog gave no date; the old issue date stays and no change is
  // reported.
  if (!self || !chosen) co_return;
  self->m_issueDate = chosen;
  self->refreshDates();
  self->changed();
}

QCoro::Task<> QuotationStep2Screen::pickDate(QPointer<QuotationStep2Screen> self) {
  if (!self) co_return;
  // Takes the current expiry date and today's date by the synchronized clock as its starting
  // points; the result replaces the expiry without being compared with the issue date.
  QCoro::Task<std::optional<QDateTime>> pick =
      DocumentDates::pickDayAround(self.data(), self->m_expiryDate, TimeSyncService::instance().nowLocal().date());
  const std::optional<QDateTime> chosen = co_await std::move(pick);
  if (!self || !chosen) co_return;
  self->m_expiryDate = *chosen;
  self->refreshDates();
  self->changed();
}

// Collects the form into one value object and changes nothing in the page, so it can be called
// repeatedly while the user goes back and forth to the preview.
QuotationHandOver QuotationStep2Screen::handOverValues() const {
  const DocumentTotals::Result t = totals();
  QuotationHandOver v;
  v.customer = m_customer;
  v.issueDate = m_issueDate;
  v.expiryDate = m_expiryDate;
  for (const DocumentItemModel& line : m_lines.items()) {
    DocumentItemModel::Changes c;
    // Serial numbers are emptied here as well, since lines from the inputs or from the entry card
    // have not passed through updateItemQty().
    c.serialNumbers = QList<GrnSerialEntry>{};
    v.items.append(line.copyWith(c));
  }
  v.taxRate = taxRate();
  // The discount is the amount from the calculation, not the field's number. With type
  // "percentage" and "10" in the field, discountPercentage is 10 and discount is the computed
  // amount; with another type the percentage is 0.
  v.discount = t.discount;
  v.discountType = m_discountType;
  v.discountPercentage = m_discountType == QLatin1String("percentage") ? discountValue() : 0;
  v.notes = m_notes->text().trimmed();
  v.terms = m_terms->text().trimmed();
  // The module is checked along with the switch, as in totals(), so the flag matches the charge in
  // the figures shown.
  v.applyServiceCharge = moduleOn(kChargeModule) && m_applyServiceCharge;
  if (moduleOn(kCurrencyModule)) {
    v.foreignCurrency = m_foreignCurrency;
    v.exchangeRate = m_exchangeRate;
    v.foreignGrandTotal = t.foreignGrandTotal;
  } else {
    // Without the module the card is absent: the quotation's stored billing
    // values stay as they were, never erased by an edit.
    v.foreignCurrency = m_inputs.foreignCurrency;
    v.exchangeRate = m_inputs.exchangeRate;
    v.foreignGrandTotal = m_inputs.foreignGrandTotal;
  }
  return v;
}

void QuotationStep2Screen::submit() {
  // The customer is checked first and each check returns, so an empty form shows one warning, not
  // two.
  if (!m_customer) {
    AppToast::showWarning(QStringLiteral("Please select a client before continuing"));
    return;
  }
  if (m_lines.items().isEmpty()) {
    AppToast::showWarning(QStringLiteral("Add at least one item"));
    return;
  }
  if (m_onHandOver) m_onHandOver(handOverValues());
}
