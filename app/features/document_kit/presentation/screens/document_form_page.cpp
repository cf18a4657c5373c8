/*
 * Builds the form where a document's customer, dates, lines, pricing and notes are entered, and
 * hands the result on as one draft. The constructor copies the start draft into members and
 * creates the widgets; finishBuild() then arranges them, opens the refreshes by setting m_built
 * and subscribes to products and module switches. An edit changes a member or a text field,
 * redraws through refreshLines() or refreshTotals(), and ends in changed(). Totals are computed
 * anew from that state. Submitting loops over the checks, asking for absent serial numbers, before
 * handOverValues() goes to the callback.
 */
#include "features/document_kit/presentation/screens/document_form_page.h"

#include "features/customers/presentation/providers/customer_provider.h"
#include "features/document_kit/presentation/utils/document_catalogue.h"
#include "features/document_kit/presentation/widgets/add_item_card.h"
#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"
#include "features/products/presentation/providers/product_provider.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/smart_list_text_editing_controller.h"
#include "core/widgets/smart_terms_editor.h"
#include "pickers/select_serial_bottom_sheet.h"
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
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kFormChargeModule = QStringLiteral("module_service_charge");
const QString kFormCurrencyModule = QStringLiteral("module_multi_currency");

// Cuts the quantity toward zero, so 2.75 needs 2 serial numbers. The shortfall check, the picker
// request and the completeness test use this one count and so agree with each other.
int formRequiredSerials(const DocumentItemModel& line) { return static_cast<int>(std::trunc(line.quantity)); }

// The line with no serial numbers: a kind whose lines carry none.
DocumentItemModel formWithoutSerials(const DocumentItemModel& line) {
  DocumentItemModel::Changes c;
  // The empty list is set explicitly so that copyWith() replaces the serial numbers; the fields
  // not named in the change keep the line's values.
  c.serialNumbers = QList<GrnSerialEntry>{};
  return line.copyWith(c);
}

// The list of serialised lines short of serials, with "Cancel" and "Assign Now".
class SerialShortfallDialog : public SurfacePanel {
 public:
  // The rows arrive ready for display, one for each short line, built by submitTask(). The dialog
  // assigns nothing: it only answers true or false, and the picker is opened by the task that
  // awaits it.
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
    // The value popped here is what the awaiting submitTask() receives. Closing without a value
    // counts there as false, the same as this button.
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(assign, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
    PanelParts::setTabChain({cancel, assign});
  }
};

}  // namespace

// The container and the spec are held by reference, so both must outlive the page. Finishing the
// build is left to the caller because finishBuild() calls the virtual customerChanged(), which
// would reach only the base version from this constructor.
DocumentFormPage::DocumentFormPage(ProviderContainer& container, const DocumentKindSpec& spec, DocumentFormStart start,
                                   OnCustomerChanged onCustomerChanged, OnHandOver onHandOver, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_spec(spec),
      m_start(std::move(start)),
      m_onCustomerChanged(std::move(onCustomerChanged)),
      m_onHandOver(std::move(onHandOver)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(spec.objectName("Step2Screen"));
  // Reads from m_start because the start parameter has already been moved from in the initialiser
  // list.
  const DocumentDraft& in = m_start.draft;
  m_customer = in.customer;
  m_issueDate = in.issueDate;
  m_hasDueDate = in.dueDate.has_value();
  // A draft without a due date still gets one 30 days ahead, so the card has a date ready when the
  // switch goes on. It is handed over only while m_hasDueDate is true.
  m_dueDate = in.dueDate ? *in.dueDate : TimeSyncService::instance().nowLocal().addDays(30);
  m_expiryDate = in.expiryDate;
  m_lines.replaceAll(in.items);
  m_discountType = in.discountType;
  m_applyServiceCharge = in.applyServiceCharge;
  m_foreignCurrency = in.foreignCurrency;
  m_exchangeRate = in.exchangeRate;
  // Must come after the members are filled: the picker, discount, service charge and currency
  // widgets take their starting values from them.
  build();
}

DocumentFormPage::~DocumentFormPage() = default;

DocumentFormPage* DocumentFormPage::plain(ProviderContainer& container, const DocumentKindSpec& spec,
                                          DocumentFormStart start, OnCustomerChanged onCustomerChanged,
                                          OnHandOver onHandOver, QWidget* parent) {
  // Construction and finishing are two steps here, since a kind without its own card has no
  // derived constructor to make the second call.
  auto* page = new DocumentFormPage(container, spec, std::move(start), std::move(onCustomerChanged),
                                    std::move(onHandOver), parent);
  page->finishBuild(nullptr);
  return page;
}

// Prepares two arrangements of the same widgets: customer and lines beside everything else, or all
// in one column. A section added to one list has to be added to the other too, or it is absent
// from that arrangement. A null kindSection is simply left out.
void DocumentFormPage::finishBuild(QWidget* kindSection) {
  QList<QWidget*> right{m_datesSection, m_pricingSection, m_chargeCard, m_currencyHolder, m_totals};
  if (kindSection) right << kindSection;
  right << m_notesSection << m_preview;
  QList<QWidget*> one{m_picker};
  // This choice affects only the single column. With two columns the dates head the right-hand one
  // whatever the spec says.
  if (m_spec.form.datesBeforeLines) {
    one << m_datesSection << m_linesSection;
  } else {
    one << m_linesSection << m_datesSection;
  }
  one << m_pricingSection << m_chargeCard << m_currencyHolder << m_totals;
  if (kindSection) one << kindSection;
  one << m_notesSection << m_preview;
  m_columns->setSections({m_picker, m_linesSection}, right, one, m_datesLayout);
  // Must be set before the calls below, because the refresh methods return at once while it is
  // false. It comes after the last widget exists, so they can use the widgets without checking
  // each one.
  m_built = true;
  // A newly loaded product can supply a line's tracking method and its service charge rate, so a
  // product change redraws the lines and, through them, the totals.
  m_products = m_container.listen(productProvider, [this] { refreshLines(); });
  m_chargeModule = m_container.listen(businessModuleProvider(kFormChargeModule), [this] { refreshModules(); });
  m_currencyModule = m_container.listen(businessModuleProvider(kFormCurrencyModule), [this] { refreshModules(); });
  refreshModules();
  refreshDates();
  // Lets the kind's section take up the starting customer. m_onCustomerChanged is not called, as
  // the customer came from the flow itself.
  customerChanged();
  refreshLines();
  // The zero timer puts the fetch off until control is back in the event loop, after a derived
  // constructor has finished too. With the page as context, the call is dropped if the page is
  // destroyed first.
  QTimer::singleShot(0, this, [this] {
    runDetached(m_container.read(customerProvider).fetchCustomers(), "DocumentFormPage.customers");
  });
}

// Reads the switch afresh on every call, so the totals and the hand-over follow a module turned on
// or off while the form is open.
bool DocumentFormPage::moduleOn(const QString& key) const { return m_container.read(businessModuleProvider(key)); }

QScrollArea* DocumentFormPage::mainScroll() const { return m_columns->mainScroll(); }

bool DocumentFormPage::isTwoColumns() const { return m_columns->isTwoColumns(); }

QAbstractButton* DocumentFormPage::serviceChargeSwitch() const { return m_chargeCard->switchButton(); }

// The widget is made without a parent, and the caller must place it in a layout. The column
// pointer may be null when the caller does not need to add content.
QWidget* DocumentFormPage::section(const QString& heading, QVBoxLayout** column) {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  col->addWidget(PanelParts::label(heading, AppTextStyles::h3(m_dark), w));
  if (column) *column = col;
  return w;
}

// Creates the parts but leaves their arrangement to finishBuild(). While it runs, m_built is
// false, so a widget that reports a change during setup gets no further than refreshTotals() or
// changed().
void DocumentFormPage::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_columns = new DocumentFormColumns(this);
  outer->addWidget(m_columns);

  m_picker = new CustomerDropdownSelector(
      m_container, m_customer,
      [this](const std::optional<CustomerModel>& c) {
        // The member is set first because the customerChanged() hook takes no argument and has to
        // read the customer from the page. The kind's section is updated next, then the flow is
        // told.
        m_customer = c;
        customerChanged();
        if (m_onCustomerChanged) m_onCustomerChanged(c);
        changed();
      },
      nullptr);
  buildDates();
  buildLines();
  buildPricing();
  buildNotes();

  AppButtonOptions preview;
  preview.label = m_spec.words("Preview ");
  preview.icon = LineIcon::search;
  preview.isDark = m_dark;
  preview.onPressed = [this] { submit(); };
  preview.fullWidth = true;
  m_preview = new AppButton(std::move(preview));
}

void DocumentFormPage::buildDates() {
  m_datesSection = new QWidget;
  // The layout is kept in a member because finishBuild() hands it to the columns widget along with
  // the sections.
  m_datesLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_datesSection);
  m_datesLayout->setContentsMargins(0, 0, 0, 0);
  m_datesLayout->setSpacing(12);
  m_issueCard = new IssueDateCard(
      [this] { runDetached(pickIssueDate(QPointer<DocumentFormPage>(this)), "DocumentForm.issueDate"); },
      [this] {
        m_issueDate.reset();
        refreshDates();
        changed();
      },
      m_dark, m_datesSection);
  m_datesLayout->addWidget(m_issueCard, 1);
  // Shared by the due date and expiry date cards. pickSecondDate() finds out which one is meant by
  // checking whether m_dueCard exists.
  const auto pickSecond = [this] {
    runDetached(pickSecondDate(QPointer<DocumentFormPage>(this)), "DocumentForm.secondDate");
  };
  // At most one of the two cards is made, and the due date wins if a spec names both. The pointer
  // of the other stays null, which the rest of the page checks before use.
  if (m_spec.form.dueDate) {
    m_dueCard = new DueDateCard([this](bool on) { setHasDueDate(on); }, pickSecond, m_dark, m_datesSection);
    m_datesLayout->addWidget(m_dueCard, 1);
  } else if (m_spec.form.expiryDate) {
    m_expiryCard = new ExpiryDateCard(pickSecond, m_dark, m_datesSection);
    m_datesLayout->addWidget(m_expiryCard, 1);
  }
}

void DocumentFormPage::buildLines() {
  m_linesSection = new QWidget;
  auto* linesLayout = new QVBoxLayout(m_linesSection);
  linesLayout->setContentsMargins(0, 0, 0, 0);
  linesLayout->setSpacing(12);
  m_addCard = new AddItemCard(
      m_container, [this](const DocumentItemModel& item) { onItemAdded(item); },
      [this](const DocumentItemModel& item) { onItemUpdated(item); }, [this] { onCancelEdit(); },
      m_start.currencySymbol, m_linesSection, m_spec.kind);
  // A title being typed belongs to no line yet, but it is part of changeSignature(), so typing it
  // has to be reported as a change.
  connect(m_addCard->titleField(), &CustomTextField::textChanged, this, [this] { changed(); });
  QLabel* heading = PanelParts::label(QStringLiteral("Line Items"), AppTextStyles::h3(m_dark), m_linesSection);
  LineItemsCallbacks cb;
  cb.onEdit = [this](int i) { editItem(i); };
  cb.onRemove = [this](int i) { removeItem(i); };
  cb.onQuantity = [this](int i, double q) { updateItemQty(i, q); };
  // For a kind without serial numbers the callback stays unset, and the list gets no way to open
  // the picker.
  if (m_spec.form.serials) {
    cb.onAssignSerials = [this](int i) {
      QPointer<DocumentFormPage> self(this);
      // The page pointer and the index are passed as parameters rather than captured. Parameters
      // are copied into the coroutine's frame, while captures would be gone with the temporary
      // lambda once the coroutine is suspended.
      runDetached(
          [](QPointer<DocumentFormPage> page, int index) -> QCoro::Task<> {
            if (!page) co_return;
            QCoro::Task<bool> pick = page->openSerialSelection(index);
            co_await std::move(pick);
          }(self, i),
          "DocumentForm.serials");
    };
  }
  cb.onServiceCharge = [this](int i, bool on) { setLineServiceCharge(i, on); };
  m_list = new LineItemsList(std::move(cb), m_start.currencySymbol, m_dark, m_linesSection);
  // When an existing document is edited, some kinds show its lines above the entry card; otherwise
  // the entry card comes first.
  if (isEditMode() && m_spec.form.linesFirstWhenEditing) {
    linesLayout->addWidget(heading);
    linesLayout->addWidget(m_list);
    linesLayout->addWidget(m_addCard);
  } else {
    linesLayout->addWidget(m_addCard);
    linesLayout->addWidget(heading);
    linesLayout->addWidget(m_list);
  }
}

void DocumentFormPage::buildPricing() {
  const DocumentDraft& in = m_start.draft;
  QVBoxLayout* pricingCol = nullptr;
  m_pricingSection = section(QStringLiteral("Pricing"), &pricingCol);
  m_pricing = new PricingFields(
      m_start.currencySymbol, m_discountType,
      [this](const QString& type) {
        // The member changes before the totals are refreshed, since totals() uses it to decide
        // whether the number in the discount field is a percentage or an amount.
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
  // The two fields hold the tax rate and discount themselves: taxRate() and discountValue() parse
  // this text again on each read. m_totals does not exist yet at this point, and the m_built check
  // keeps a change reported by these calls from reaching it.
  m_pricing->taxField()->setText(NumberText::keepingPointZero(in.taxRate));
  m_pricing->discountField()->setText(NumberText::keepingPointZero(
      m_discountType == QLatin1String("percentage") ? in.discountPercentage : in.discount));

  m_chargeCard = new ServiceChargeCard(
      m_applyServiceCharge,
      [this](bool on) {
        m_applyServiceCharge = on;
        refreshTotals();
        changed();
      },
      m_dark);

  // The card sits in a holder so that refreshModules() can show or hide the whole block without
  // touching the card's own state.
  m_currencyHolder = new QWidget;
  auto* currencyCol = new QVBoxLayout(m_currencyHolder);
  currencyCol->setContentsMargins(0, 0, 0, 0);
  // The total starts at 0 because no lines have been added up yet. refreshTotals() passes the real
  // one once the page is built and the module is on.
  m_currency = new CurrencySelectorCard(
      m_container, m_foreignCurrency, m_exchangeRate, 0,
      [this](const CurrencyPick& pick) {
        m_foreignCurrency = pick.code;
        // Choosing no currency also clears the rate, so a rate from an earlier choice cannot stay
        // behind without its currency.
        m_exchangeRate = pick.code ? pick.rate : std::nullopt;
        refreshTotals();
        changed();
      },
      m_currencyHolder);
  currencyCol->addWidget(m_currency);

  m_totals = new LiveTotalsCard(m_dark);
}

void DocumentFormPage::buildNotes() {
  QVBoxLayout* notesCol = nullptr;
  m_notesSection = section(QStringLiteral("Notes & Terms"), &notesCol);
  CustomTextFieldOptions notes;
  notes.label = QString::fromLatin1(m_spec.notesLabel);
  if (m_spec.notesHint) notes.hintText = QString::fromLatin1(m_spec.notesHint);
  notes.keyboardType = KeyboardKind::multiline;
  notes.maxLines = 3;
  notes.minLines = 3;
  notes.initialText = m_start.draft.notes;
  notes.isDark = m_dark;
  m_notes = new CustomTextField(std::move(notes), m_notesSection);
  notesCol->addWidget(m_notes);
  connect(m_notes, &CustomTextField::textChanged, this, [this] { changed(); });
  // Without terms both m_terms and m_termsEditor stay null, so changeSignature() and
  // handOverValues() test the controller before reading it.
  if (!m_spec.form.terms) return;
  m_terms = new SmartListTextEditingController(m_start.draft.terms, this);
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
}

std::optional<double> DocumentFormPage::productChargeRate(const QString& productId) const {
  return DocumentCatalogue::chargeRate(m_container.read(productProvider).state().products, productId);
}

double DocumentFormPage::discountValue() const {
  // Text that gives no number, such as an empty field, counts as 0, so the totals can be computed
  // while the user is still typing.
  return DocumentFormText::number(m_pricing->discountField()->text()).value_or(0);
}

double DocumentFormPage::taxRate() const { return DocumentFormText::number(m_pricing->taxField()->text()).value_or(0); }

// Works only from the current members and fields and stores nothing. The service charge needs both
// the module and the page's own switch, so hiding the card also takes the charge out of the total.
DocumentTotals::Result DocumentFormPage::totals() const {
  DocumentTotals::Input in = DocumentTotals::formInput(
      m_lines.items(), discountValue(), m_discountType == QLatin1String("percentage"), taxRate(),
      moduleOn(kFormChargeModule) && m_applyServiceCharge, [this](const QString& id) { return productChargeRate(id); });
  // The currency and rate are passed only with the module on and a currency chosen. Otherwise the
  // input keeps its defaults for both.
  if (moduleOn(kFormCurrencyModule) && m_foreignCurrency) {
    in.foreignCurrency = *m_foreignCurrency;
    in.exchangeRate = m_exchangeRate;
  }
  return DocumentTotals::compute(in);
}

// Computes once and passes that result to the totals card and the currency card, so both work from
// the same total.
void DocumentFormPage::refreshTotals() {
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
  shown.currencySymbol = m_start.currencySymbol;
  if (moduleOn(kFormCurrencyModule)) {
    shown.foreignCurrency = m_foreignCurrency;
    shown.foreignGrandTotal = t.foreignGrandTotal;
  }
  m_totals->setTotals(shown);
  if (m_currency && moduleOn(kFormCurrencyModule)) m_currency->setInputs(m_foreignCurrency, m_exchangeRate, t.total);
}

// Hides or shows the cards but leaves m_applyServiceCharge and the currency members alone, so an
// earlier choice is back when a module is turned on again. The lines are redrawn because the list
// is also told whether service charge applies.
void DocumentFormPage::refreshModules() {
  if (!m_built) return;
  PanelParts::showWhen(m_chargeCard, moduleOn(kFormChargeModule));
  PanelParts::showWhen(m_currencyHolder, moduleOn(kFormCurrencyModule));
  refreshLines();
}

// Redraws the list and then the totals, so callers need no separate refreshTotals(). It does not
// call changed(), because it also runs on product and module updates; methods handling a user's
// edit report the change themselves.
void DocumentFormPage::refreshLines() {
  if (!m_built) return;
  const QList<ProductModel>& products = m_container.read(productProvider).state().products;
  // A line that came without its tracking method takes its product's (the
  // serial numbers it needs follow from it).
  for (int i = 0; m_spec.form.serials && i < m_lines.items().size(); ++i) {
    const DocumentItemModel& line = m_lines.items().at(i);
    // Custom lines have no product to ask, and a line that already has a tracking method keeps it
    // even if the product's now differs.
    if (!line.productId || line.trackingMethod != QLatin1String("NONE")) continue;
    for (const ProductModel& p : products) {
      if (p.id != *line.productId) continue;
      if (p.trackingMethod != line.trackingMethod) {
        DocumentItemModel::Changes c;
        c.trackingMethod = p.trackingMethod;
        m_lines.replace(i, line.copyWith(c));
      }
      // Leaves the product loop after the first match. The line reference points into the list
      // that replace() has just changed, so it must not be read for another comparison.
      break;
    }
  }
  m_list->setItems(
      m_lines.items(), [&products](const QString& id) { return DocumentCatalogue::lineInfo(products, id); },
      moduleOn(kFormChargeModule));
  refreshTotals();
}

void DocumentFormPage::refreshDates() {
  if (!m_built) return;
  // The card also gets today's date by Sri Lankan time, whatever time zone the device is set to.
  m_issueCard->setIssueDate(m_issueDate, TimeSyncService::instance().nowSriLanka().date());
  if (m_dueCard) m_dueCard->setDueDate(m_hasDueDate, m_dueDate);
  if (m_expiryCard) m_expiryCard->setExpiryDate(m_expiryDate);
}

// Loads the edited line into the entry card again. It is needed whenever that line changes
// elsewhere, for example its quantity in the list; otherwise the card would go on showing the old
// values and could write them back on update.
void DocumentFormPage::refreshEntryCard() {
  if (!m_built) return;
  m_addCard->setEditingItem(m_lines.editedLine(), m_lines.editToken());
}

void DocumentFormPage::changed() {
  if (!m_built) return;
  if (onChanged) onChanged();
}

// Compares as plain text, so it notices differences in typing too: a tax field changed from 5 to
// 5.0 gives another signature. The order of the lines counts as well.
QString DocumentFormPage::changeSignature() const {
  QByteArray lines;
  for (const DocumentItemModel& item : m_lines.items()) lines += item.toJson().toJson() + '\n';
  QStringList parts{m_customer ? m_customer->id : QString(),
                    QString::fromUtf8(lines),
                    m_addCard->titleText(),
                    m_pricing->taxField()->text(),
                    m_pricing->discountField()->text(),
                    m_discountType,
                    m_notes->text(),
                    m_terms ? m_terms->text() : QString()};
  parts << kindSignature();
  // A control character separates the parts, so text moving from one field to the next still
  // shows: "ab" and "c" do not join to the same string as "a" and "bc".
  return parts.join(QChar(0x1F));
}

// Used when the flow supplies the customer, so it updates the picker and the kind's section
// without calling m_onCustomerChanged or changed() itself.
void DocumentFormPage::setCustomer(const std::optional<CustomerModel>& customer) {
  m_customer = customer;
  m_picker->setSelectedCustomer(customer);
  customerChanged();
}

void DocumentFormPage::setTaxRate(double rate) { m_pricing->taxField()->setText(NumberText::keepingPointZero(rate)); }

void DocumentFormPage::setItems(const QList<DocumentItemModel>& items) {
  m_lines.replaceAll(items);
  refreshEntryCard();
  refreshLines();
}

void DocumentFormPage::onItemAdded(const DocumentItemModel& item) {
  m_lines.append(item);
  refreshLines();
  changed();
}

void DocumentFormPage::onItemUpdated(const DocumentItemModel& item) {
  // When the lines accept no update, nothing has changed, so there is neither a redraw nor a
  // report.
  if (!m_lines.updateEdited(item)) return;
  refreshLines();
  changed();
}

void DocumentFormPage::onCancelEdit() { m_lines.cancelEdit(); }

void DocumentFormPage::removeItem(int index) {
  if (!m_lines.has(index)) return;
  // The entry card is loaded again only when remove() says so, which leaves a half-typed entry
  // alone when an unrelated line goes.
  if (m_lines.remove(index)) refreshEntryCard();
  refreshLines();
  changed();
}

void DocumentFormPage::editItem(int index) {
  if (!m_lines.has(index)) return;
  m_lines.startEdit(index);
  refreshEntryCard();
  // Scrolling waits for the next turn of the event loop, so the entry card has been filled and can
  // be laid out before its position is used.
  QTimer::singleShot(0, this, [this] { scrollToAddItemForm(); });
}

void DocumentFormPage::scrollToAddItemForm() { m_columns->scrollTo(m_addCard); }

// Quantities below 0.01 and unknown indexes are ignored. Serialised lines take a separate path
// that ends in qtyWithSerials(), while other lines are changed and reported at once.
void DocumentFormPage::updateItemQty(int index, double quantity) {
  if (!m_lines.has(index) || quantity < 0.01) return;
  // A copy, not a reference, because the line is replaced below and this earlier state may have to
  // be put back.
  const DocumentItemModel before = m_lines.items().at(index);
  DocumentItemModel::Changes c;
  c.quantity = quantity;
  if (m_spec.form.serials && before.isSerialized()) {
    // A whole number of units; the picker asks for the serials of the new
    // quantity, and the line goes back as it was when they are not all given.
    if (quantity != std::floor(quantity) || quantity <= 0) return;
    // The new quantity is stored before the picker opens, since openSerialSelection() takes the
    // number of serials to ask for from the line. Going from 2 to 3 thus asks for 3.
    m_lines.replace(index, before.copyWith(c));
    refreshLines();
    if (m_lines.isEdited(index)) refreshEntryCard();
    runDetached(qtyWithSerials(QPointer<DocumentFormPage>(this), index, before), "DocumentForm.qtySerials");
    return;
  }
  // A kind without serial numbers empties them and opens no picker.
  if (!m_spec.form.serials) c.serialNumbers = QList<GrnSerialEntry>{};
  m_lines.replace(index, before.copyWith(c));
  refreshLines();
  if (m_lines.isEdited(index)) refreshEntryCard();
  changed();
}

// Static, with a guarded pointer, because the page can be destroyed while the picker is open. The
// earlier line is taken by value so that it lives in the coroutine's frame through the wait.
QCoro::Task<> DocumentFormPage::qtyWithSerials(QPointer<DocumentFormPage> self, int index, DocumentItemModel before) {
  if (!self) co_return;
  QCoro::Task<bool> pick = self->openSerialSelection(index);
  const bool complete = co_await std::move(pick);
  // Lines may have been removed during the wait, so the index is checked again before it is used.
  if (!self || index >= self->m_lines.items().size()) co_return;
  // openSerialSelection() stores even a short selection, so restoring the whole line undoes both
  // the quantity and those serials. Raising 2 to 3 and picking only 2 brings back quantity 2 with
  // its earlier serials.
  if (!complete) self->m_lines.replace(index, before);  // back exactly as it was
  self->refreshLines();
  if (self->m_lines.isEdited(index)) self->refreshEntryCard();
  self->changed();
}

QCoro::Task<bool> DocumentFormPage::openSerialSelection(int index) {
  QPointer<DocumentFormPage> self(this);
  if (!m_lines.has(index)) co_return false;
  // Copied because a reference into the list might not survive the wait below.
  const DocumentItemModel line = m_lines.items().at(index);
  if (!line.productId) {
    AppToast::showError(QStringLiteral("Cannot assign serial numbers to a manually created custom item."));
    co_return false;
  }
  SerialUnitsRequest request;
  request.productId = *line.productId;
  request.productName = line.title;
  request.requiredQuantity = formRequiredSerials(line);
  request.initialSelection = line.serialNumbers;
  if (isEditMode()) request.invoiceId = m_start.documentId;
  QCoro::Task<std::optional<QList<GrnSerialEntry>>> sheet = SelectSerialBottomSheet::show(this, m_container, request);
  const std::optional<QList<GrnSerialEntry>> chosen = co_await std::move(sheet);
  // Closing the picker without a choice leaves the line untouched and counts as incomplete.
  if (!self || !chosen) co_return false;
  if (index >= self->m_lines.items().size()) co_return false;
  DocumentItemModel::Changes c;
  c.serialNumbers = *chosen;
  // The serials go onto the line as it stands now, not onto the copy taken before the wait, so
  // other changes made meanwhile are kept.
  self->m_lines.replace(index, self->m_lines.items().at(index).copyWith(c));
  self->refreshLines();
  if (self->m_lines.isEdited(index)) self->refreshEntryCard();
  self->changed();
  // Measured against the quantity the picker was opened with. With quantity 3 and 2 serials
  // chosen, the 2 are stored but the answer is false.
  co_return chosen->size() == formRequiredSerials(line);
}

void DocumentFormPage::setLineServiceCharge(int index, bool on) {
  if (!m_lines.has(index)) return;
  m_lines.setServiceCharge(index, on);
  refreshLines();
  if (m_lines.isEdited(index)) refreshEntryCard();
  changed();
}

void DocumentFormPage::setHasDueDate(bool on) {
  // Only the switch changes; m_dueDate is kept, so turning it off and on again brings back the
  // same date.
  m_hasDueDate = on;
  refreshDates();
  changed();
}

QCoro::Task<> DocumentFormPage::pickIssueDate(QPointer<DocumentFormPage> self) {
  if (!self) co_return;
  // Without an issue date the picker starts at the present moment. Cancelling leaves the date
  // unset.
  const QDateTime start = self->m_issueDate ? *self->m_issueDate : TimeSyncService::instance().now();
  QCoro::Task<std::optional<QDateTime>> pick = DocumentDates::pickDayAndTime(self.data(), start);
  const std::optional<QDateTime> chosen = co_await std::move(pick);
  if (!self || !chosen) co_return;
  self->m_issueDate = chosen;
  self->refreshDates();
  self->changed();
}

QCoro::Task<> DocumentFormPage::pickSecondDate(QPointer<DocumentFormPage> self) {
  if (!self) co_return;
  // Decided once before the wait, so the date offered in the picker and the date written
  // afterwards are the same member.
  const bool due = self->m_dueCard != nullptr;
  // The range always holds the current date, also one further out.
  QCoro::Task<std::optional<QDateTime>> pick = DocumentDates::pickDayAround(
      self.data(), due ? self->m_dueDate : self->m_expiryDate, TimeSyncService::instance().nowSriLanka().date());
  const std::optional<QDateTime> chosen = co_await std::move(pick);
  if (!self || !chosen) co_return;
  (due ? self->m_dueDate : self->m_expiryDate) = *chosen;
  self->refreshDates();
  self->changed();
}

DocumentDraft DocumentFormPage::handOverValues() const {
  const DocumentTotals::Result t = totals();
  DocumentDraft v;
  v.customer = m_customer;
  v.issueDate = m_issueDate;
  // The draft's due date stays empty when the kind has no due date card or the switch is off, even
  // though m_dueDate holds a date.
  if (m_dueCard && m_hasDueDate) v.dueDate = m_dueDate;
  v.expiryDate = m_expiryDate;
  for (const DocumentItemModel& line : m_lines.items()) {
    v.items.append(m_spec.form.serials ? line : formWithoutSerials(line));
  }
  v.taxRate = taxRate();
  // The discount is the amount worked out by totals(), not the typed number. With 10 typed as a
  // percentage, discountPercentage is 10 and discount is the resulting amount; for a fixed amount
  // the percentage is 0.
  v.discount = t.discount;
  v.discountType = m_discountType;
  v.discountPercentage = m_discountType == QLatin1String("percentage") ? discountValue() : 0;
  v.notes = m_notes->text().trimmed();
  if (m_terms) v.terms = m_terms->text().trimmed();
  v.applyServiceCharge = moduleOn(kFormChargeModule) && m_applyServiceCharge;
  if (moduleOn(kFormCurrencyModule)) {
    v.foreignCurrency = m_foreignCurrency;
    v.exchangeRate = m_exchangeRate;
    v.foreignGrandTotal = t.foreignGrandTotal;
  } else {
    // Without the module the card is absent: the document's stored billing
    // values stay as they were, never erased by an edit.
    v.foreignCurrency = m_start.draft.foreignCurrency;
    v.exchangeRate = m_start.draft.exchangeRate;
    v.foreignGrandTotal = m_start.draft.foreignGrandTotal;
  }
  // The hook runs last so that the kind sees the filled draft and can add to it or replace values.
  fillHandOver(v);
  return v;
}

void DocumentFormPage::submit() {
  // Ignores further presses while submitTask() has its dialog or the serial picker open, so that
  // two runs cannot overlap there.
  if (m_submitting) return;
  runDetached(submitTask(QPointer<DocumentFormPage>(this)), "DocumentForm.submit");
}

// Each pass checks everything from the start, since the lines may have changed while a dialog was
// open. With two short lines, the first is assigned, the next pass lists only the second, and the
// hand-over follows once none is left.
QCoro::Task<> DocumentFormPage::submitTask(QPointer<DocumentFormPage> self) {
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
    for (int i = 0; self->m_spec.form.serials && i < self->m_lines.items().size(); ++i) {
      const DocumentItemModel& line = self->m_lines.items().at(i);
      // The count must match exactly, so a surplus is listed as well: 3 serials on a line of
      // quantity 2 appear as "(3/2)".
      if (!line.isSerialized() || line.serialNumbers.size() == formRequiredSerials(line)) continue;
      shortLines << i;
      rows << line.title + QStringLiteral(" (") + QString::number(line.serialNumbers.size()) + QLatin1Char('/') +
                  QString::number(formRequiredSerials(line)) + QLatin1Char(')');
    }
    if (!shortLines.isEmpty()) {
      OverlayOptions options;
      options.title = QStringLiteral("Assign Serial Numbers");
      self->m_submitting = true;
      QCoro::Task<std::optional<bool>> dialog =
          OverlayHost::showDialog<bool>(self, new SerialShortfallDialog(rows, self->m_dark), options);
      const std::optional<bool> assign = co_await std::move(dialog);
      if (!self) co_return;
      // The flag has to be cleared on every path that leaves the page alive, or submit() would
      // ignore all later presses. The pointer is checked first because the page may be gone by
      // now.
      self->m_submitting = false;
      if (!assign.value_or(false)) co_return;
      self->m_submitting = true;
      // Only the first short line is handled in a pass. If its serials are still incomplete
      // afterwards the submit ends quietly, and the user can press the button again.
      QCoro::Task<bool> pick = self->openSerialSelection(shortLines.first());
      const bool complete = co_await std::move(pick);
      if (!self) co_return;
      self->m_submitting = false;
      if (!complete) co_return;
      continue;  // checks again from the start: another short line asks again
    }
    if (!self->kindReady()) co_return;
    // The draft is complete before the callback starts, and the page is not touched after it, so
    // the callback may close the page.
    if (self->m_onHandOver) self->m_onHandOver(self->handOverValues());
    co_return;
  }
}
