/*
 * Builds the edit page of one warranty claim and sends the changes. The constructor checks the
 * feature right and listens to the claim; the first value that arrives is kept in m_loaded, copied
 * into the working values m_values, and starts the form. From then on the choices, selector boxes
 * and list rows write to m_values and call the render methods, which redraw their own part of the
 * page from it. The issue and notes texts stay in their fields until they are read on saving.
 * Saving validates, builds an edit from the loaded claim and the working values, and hands it to a
 * detached task that can outlive the page.
 */
#include "features/warranties/presentation/screens/warranty_edit_screen.h"

#include "features/customers/presentation/providers/customer_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/utils/warranty_claim_terms.h"
#include "features/warranties/presentation/utils/warranty_resolve_rules.h"
#include "features/warranties/presentation/utils/warranty_supplier_list.h"
#include "features/warranties/presentation/widgets/warranty_detail_screen/warranty_detail_cards.h"
#include "features/warranties/presentation/widgets/warranty_edit_screen/warranty_edit_selectors.h"

#include "core/errors/error_text.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/warranty_colors.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/shown_watch.h"
#include "core/widgets/tint_panel.h"
#include "session/providers/feature_gates.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <exception>

namespace {

// A panel tinted with the colour, outlined in it.
TintPanel* warrantyEditTint(const QColor& color, QWidget* parent) {
  // Fill and border are separate copies, so the caller's colour stays opaque and can still be used
  // for the text and icons inside the panel.
  QColor fill = color;
  fill.setAlphaF(0.10);
  QColor border = color;
  border.setAlphaF(0.35);
  return new TintPanel(TintPanel::Look{fill, border, 1, 10}, parent);
}

using Choices = QList<std::pair<QString, QString>>;

// In each pair the first string is the code kept in the working values and the second is the text
// for the user. The list is built once and handed out by reference, so it stays valid for as long
// as the program runs.
const Choices& warrantyEditStatuses() {
  static const Choices list{{QStringLiteral("PENDING"), QStringLiteral("PENDING")},
                            {QStringLiteral("APPROVED"), QStringLiteral("APPROVED")},
                            {QStringLiteral("REJECTED"), QStringLiteral("REJECTED")},
                            {QStringLiteral("RESOLVED"), QStringLiteral("RESOLVED")}};
  return list;
}

// Here the code and the text differ: "REFUND" is what the working values hold, "Refund / Credit
// Note" is what is read on the page. Rewording a text is harmless, but changing a code changes
// what is saved.
const Choices& warrantyEditTypes() {
  static const Choices list{{QStringLiteral("REPAIR"), QStringLiteral("Repair and Return")},
                            {QStringLiteral("REPLACEMENT_FROM_STOCK"), QStringLiteral("Replacement from Stock")},
                            {QStringLiteral("REFUND"), QStringLiteral("Refund / Credit Note")},
                            {QStringLiteral("VENDOR_REPLACEMENT"), QStringLiteral("Vendor Replacement / Outsourced")}};
  return list;
}

const Choices& warrantyEditDispositions() {
  static const Choices list{{QStringLiteral("STORED_DEFECTIVE"), QStringLiteral("Stored Defective at Shop")},
                            {QStringLiteral("SENT_TO_VENDOR"), QStringLiteral("Sent to Supplier / Vendor")},
                            {QStringLiteral("SCRAPPED"), QStringLiteral("Scrapped / Discarded")},
                            {QStringLiteral("REPAIRED_AND_RESTOCKED"), QStringLiteral("Repaired & Restocked")}};
  return list;
}

// One selectable row: a check box and the text, in the accent while chosen.
QPushButton* warrantyEditRow(const QString& text, bool chosen, const QColor& accent, bool dark, QWidget* parent) {
  // The look is fixed when the row is made: a later change of the choice shows properly only once
  // the list is rebuilt, which is why the click handlers of the lists end in a new render.
  QPushButton* row = PanelParts::outlinedButton(text, chosen ? accent : PanelParts::neutralBorder(dark),
                                                chosen ? accent : PanelParts::strongText(dark), parent);
  row->setObjectName(QStringLiteral("warrantyEditRow"));
  row->setCheckable(true);
  row->setChecked(chosen);
  row->setAccessibleName(text);
  // The choice is shown by icon and bold type as well as by colour, so it can be told without
  // seeing the accent.
  row->setIcon(LineIcons::icon(chosen ? LineIcon::checkCircle : LineIcon::square,
                               chosen ? accent : PanelParts::mutedText(dark), 18));
  row->setMinimumHeight(40);
  if (chosen) {
    QFont f = row->font();
    f.setBold(true);
    row->setFont(f);
  }
  return row;
}

QLabel* warrantyEditTitle(const QString& text, bool dark, QWidget* parent) {
  return PanelParts::label(text, AppTextStyles::bodyLarge(dark).withWeight(700), parent);
}

// The day is taken after the shift to Sri Lanka time, so close to midnight it can differ from the
// day in the value's own zone. No date gives an empty string.
QString warrantyEditDay(const std::optional<QDateTime>& at) {
  return at ? TimeSyncService::toSriLanka(*at).toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace

// The theme and both rights are read once here and kept for the life of the page. Without the
// "warranties" right the constructor ends early, so the form pointers and subscriptions stay
// unset; the null checks at the head of the render methods and applyColumns rely on that.
WarrantyEditScreen::WarrantyEditScreen(ProviderContainer& container, AppRouter& router, QString id, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)) {
  setObjectName(QStringLiteral("warrantyEditScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // This second right decides whether customer, invoice, product and claim date can be changed. It
  // picks selector boxes or plain values in renderHeader and is passed on when the edit is built
  // in save.
  m_mayMove = container.read(featureProvider(QStringLiteral("bypassWarranty")));
  const bool allowed = container.read(featureProvider(QStringLiteral("warranties")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  if (allowed) bar.title = QStringLiteral("Edit Warranty Claim");
  layout->addWidget(new CustomAppBar(container, bar, this));
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading claim");
  states.errorHeading = QStringLiteral("Error loading claim details.");
  states.errorStyle = AppTextStyles::bodyMedium(m_dark, true);
  states.errorObjectName = QStringLiteral("warrantyEditError");
  m_body = new AsyncView(std::move(states), this);
  m_body->retryButton()->hide();  // the user can only go back
  layout->addWidget(m_body, 1);
  if (!allowed) {
    // No right to edit: the claim is not read.
    auto* denied = new QWidget(m_body);
    denied->setObjectName(QStringLiteral("warrantyEditDenied"));
    auto* col = new QVBoxLayout(denied);
    col->addStretch(1);
    col->addWidget(new IconView(LineIcon::padlock, WarrantyColors::kRed, 48, denied), 0, Qt::AlignHCenter);
    col->addWidget(
        PanelParts::label(QStringLiteral("Access Denied"), AppTextStyles::h2(m_dark), denied, Qt::AlignCenter));
    col->addWidget(PanelParts::label(QStringLiteral("You do not have permission to edit Warranty Claims."),
                                     AppTextStyles::bodyMedium(m_dark, true), denied, Qt::AlignCenter, true));
    col->addStretch(1);
    // The denied page is put beside the view's own loading, error and content states and made
    // current. shownBody later recognises it by its object name.
    m_body->addWidget(denied);
    m_body->setCurrentWidget(denied);
    return;
  }
  // The listener handles later changes of the claim; the direct call to renderLoad at the end of
  // the constructor draws the state it has already.
  m_claim = container.listen(warrantyDetailProvider(m_id), [this] { renderLoad(); });
  // The list's state tells when an update is being submitted, and the save button shows it. The
  // notice can come before the form is built, hence the check on m_save.
  m_list = container.listen(warrantyStateProvider, [this] {
    if (m_save) {
      m_save->setLoading(m_container.read(warrantyStateProvider).state().status == WarrantyStatus::submitting);
    }
  });
  // Started without waiting: the form does not need the customers, and nothing here reads the
  // result. The customer selector is given the container.
  runDetached(container.read(customerProvider).fetchCustomers(), "WarrantyEdit.customers");
  renderLoad();
}

WarrantyEditScreen::~WarrantyEditScreen() = default;

// The denied page is not one of the view's named states, so it has to be tested first; otherwise
// the view's own state name is returned.
QString WarrantyEditScreen::shownBody() const {
  if (m_body->currentWidget() && m_body->currentWidget()->objectName() == QLatin1String("warrantyEditDenied")) {
    return QStringLiteral("denied");
  }
  return m_body->stateName();
}

// isHidden looks at the label's own flag and not at its ancestors, so the text is also returned
// while the page itself is not on screen.
QString WarrantyEditScreen::stockNotice() const {
  return m_stockNotice && !m_stockNotice->isHidden() ? m_stockNotice->text() : QString();
}

// Draws the state of the claim until the first value arrives, and does nothing after that. An
// error is tested before a value, so a state that has both shows the error. After an error a later
// value can still start the form, since m_loaded is unset until then.
void WarrantyEditScreen::renderLoad() {
  if (m_loaded) return;  // later reads leave the working values alone
  const auto& state = m_container.read(warrantyDetailProvider(m_id)).state();
  if (state.hasError()) {
    m_body->showError(ErrorText::withoutApiPrefix(state.error()).trimmed());
  } else if (state.hasValue()) {
    start(state.value());
  } else {
    m_body->showLoading();
  }
}

// Runs once, and the order matters. m_loaded and m_values are set first because buildForm and the
// render methods read them, and m_suppliers must exist before the supplier search is connected.
// The listeners may call in before the form is there; the render methods then return on their null
// checks.
void WarrantyEditScreen::start(const WarrantyClaimModel& claim) {
  m_loaded = claim;
  m_values = WarrantyEditValues::of(claim);
  m_suppliers = new WarrantySupplierList(m_container, claim.vendor, true, this);
  m_suppliers->setOnChange([this] { renderSuppliers(); });
  // New invoices can bring the claimed line into reach. That line supplies the billed serials and
  // the tracking method, and the tracking method decides which resolution blocks are asked for, so
  // both parts are redrawn.
  m_invoices = m_container.listen(invoiceProvider, [this] {
    renderSerials();
    renderResolution();
  });
  watchShown(this, m_container, invoiceProvider);
  // Asks for the invoices of the claim's customer. claimInvoice searches this list, and
  // selectCustomer repeats the request when another customer is chosen.
  runDetached(m_container.read(invoiceProvider).applyFilters(WarrantyClaimTerms::customerInvoices(claim.customerId)),
              "WarrantyEdit.invoices");
  buildForm();
  m_body->showContent();
}

// Looks for the working invoice id in the loaded list first. If no id is set or the list does not
// hold it, for instance because it is still loading, the invoice that came with the claim is used.
// The result is a copy and is empty when neither is found.
std::optional<InvoiceModel> WarrantyEditScreen::claimInvoice() const {
  for (const InvoiceModel& inv : m_container.read(invoiceProvider).state().invoices) {
    if (m_values.invoiceId && inv.id == *m_values.invoiceId) return inv;
  }
  return m_loaded ? m_loaded->invoice : std::nullopt;
}

// Finds the line of the working product on the invoice from claimInvoice; without a working
// product id the loaded claim's product is used. Lines without a product id are passed over. Empty
// when there is no invoice or no line matches.
std::optional<DocumentItemModel> WarrantyEditScreen::claimedLine() const {
  const std::optional<InvoiceModel> invoice = claimInvoice();
  if (!invoice) return std::nullopt;
  const QString product = m_values.productId.value_or(m_loaded ? m_loaded->productId : QString());
  for (const DocumentItemModel& line : invoice->items) {
    if (line.productId && *line.productId == product) return line;
  }
  return std::nullopt;
}

// True when the claimed line or the product loaded with the claim is tracked as "SERIALIZED". The
// second test gives an answer while no line can be found. The result controls the serial list, the
// vendor serial field, the in-stock list and the checks in save, so these all have to use this
// method.
bool WarrantyEditScreen::isSerialised() const {
  const std::optional<DocumentItemModel> line = claimedLine();
  if (line && line->trackingMethod == QLatin1String("SERIALIZED")) return true;
  return m_loaded && m_loaded->product && m_loaded->product->trackingMethod == QLatin1String("SERIALIZED");
}

// The product whose in-stock units are offered. It can be empty, and then renderStock draws
// nothing.
QString WarrantyEditScreen::replacementProduct() const {
  return m_values.productId.value_or(m_loaded ? m_loaded->productId : QString());
}

// Called once from start, with m_loaded set. It makes the widgets and connects them, while the
// render calls at its end fill them from m_values. Blocks that apply only to some choices are
// created here too and then shown or hidden, so typed text survives a change of choice.
void WarrantyEditScreen::buildForm() {
  const bool dark = m_dark;
  m_form = WarrantyDetailParts::scrollingPage(m_body, QMargins(24, 24, 24, 24));
  m_columns = new QBoxLayout(QBoxLayout::TopToBottom, m_form);
  m_columns->setContentsMargins(0, 0, 0, 0);
  m_columns->setSpacing(24);
  auto* left = new QVBoxLayout;
  left->setSpacing(24);
  auto* right = new QVBoxLayout;
  right->setSpacing(24);
  m_columns->addLayout(left, 1);
  m_columns->addLayout(right, 1);

  // The header.
  auto* header = new WarrantyDetailInfoCard(dark, QStringLiteral("warrantyEditHeader"), m_form);
  // The card's column is kept so that renderHeader can empty and refill it while the card stays in
  // its place.
  m_headerColumn = header->column();
  left->addWidget(header);
  renderHeader();

  // The claim's information.
  auto* info = new WarrantyDetailInfoCard(dark, QStringLiteral("warrantyEditInfo"), m_form);
  info->column()->setSpacing(12);
  info->column()->addWidget(warrantyEditTitle(QStringLiteral("Claim Information"), dark, info));
  CustomTextFieldOptions issue;
  issue.label = QStringLiteral("Issue Description");
  issue.hintText = QStringLiteral("Describe the defective issue in detail...");
  issue.keyboardType = KeyboardKind::multiline;
  issue.maxLines = 4;
  issue.minLines = 4;
  issue.isDark = dark;
  // The issue and notes texts have no copy in m_values. The fields start from the loaded claim and
  // are read again in save.
  issue.initialText = m_loaded->issueDescription;
  issue.validator = FormValidators::required(QStringLiteral("Please enter the issue description"));
  m_issue = new CustomTextField(issue, info);
  info->column()->addWidget(m_issue);
  CustomTextFieldOptions notes;
  notes.label = QStringLiteral("Internal Notes (Optional)");
  notes.hintText = QStringLiteral("Add notes for internal tracking...");
  notes.keyboardType = KeyboardKind::multiline;
  notes.maxLines = 2;
  notes.minLines = 2;
  notes.isDark = dark;
  notes.initialText = m_loaded->notes;
  m_notes = new CustomTextField(notes, info);
  info->column()->addWidget(m_notes);
  m_serialBlock = new QWidget(info);
  auto* serialCol = new QVBoxLayout(m_serialBlock);
  serialCol->setContentsMargins(0, 0, 0, 0);
  serialCol->addWidget(PanelParts::label(QStringLiteral("Select Defective Serial Number"),
                                         AppTextStyles::bodyMedium(dark).withWeight(700), m_serialBlock));
  CustomTextFieldOptions search;
  search.hintText = QStringLiteral("Search billed serial numbers...");
  search.isDark = dark;
  auto* serialSearch = new CustomTextField(search, m_serialBlock);
  serialSearch->lineEdit()->setAccessibleName(QStringLiteral("Search billed serial numbers"));
  // Only the list below is rebuilt while typing. The search field stands outside m_serialList, so
  // it keeps its text and focus.
  connect(serialSearch, &CustomTextField::textChanged, this, [this](const QString& t) {
    m_serialSearch = t;
    renderSerials();
  });
  serialCol->addWidget(serialSearch);
  m_serialList = new QVBoxLayout;
  m_serialList->setSpacing(6);
  serialCol->addLayout(m_serialList);
  info->column()->addWidget(m_serialBlock);
  left->addWidget(info);
  left->addStretch(1);

  // The status and resolution.
  auto* res = new WarrantyDetailInfoCard(dark, QStringLiteral("warrantyEditResolution"), m_form);
  res->column()->setSpacing(12);
  res->column()->addWidget(warrantyEditTitle(QStringLiteral("Status & Resolution"), dark, res));
  // The choice fields start with no value; renderResolution sets them from m_values. Each handler
  // writes through a setter and then redraws the whole section, so anything else the setter
  // changes shows up as well.
  m_status = WarrantyDetailParts::choiceField(
      QStringLiteral("Claim Status"), warrantyEditStatuses(), std::nullopt,
      [this](const QString& v) {
        m_values.setStatus(v);
        renderResolution();
      },
      dark, res);
  res->column()->addWidget(m_status);
  // Holds everything that concerns a resolution: type, custody, supplier, stock and the banner.
  // Hiding this one widget hides them all when the status is not a resolved one.
  m_resolvedBlock = new QWidget(res);
  auto* resolved = new QVBoxLayout(m_resolvedBlock);
  resolved->setContentsMargins(0, 0, 0, 0);
  resolved->setSpacing(12);
  m_type = WarrantyDetailParts::choiceField(
      QStringLiteral("Resolution Type"), warrantyEditTypes(), std::nullopt,
      [this](const QString& v) {
        m_values.setResolutionType(v);
        renderResolution();
      },
      dark, m_resolvedBlock);
  resolved->addWidget(m_type);
  m_disposition = WarrantyDetailParts::choiceField(
      QStringLiteral("Defective Custody / Disposition"), warrantyEditDispositions(), std::nullopt,
      [this](const QString& v) {
        m_values.setDisposition(v);
        renderResolution();
      },
      dark, m_resolvedBlock);
  resolved->addWidget(m_disposition);

  // The supplier.
  m_supplierBlock = new QWidget(m_resolvedBlock);
  auto* supplier = new QVBoxLayout(m_supplierBlock);
  supplier->setContentsMargins(0, 0, 0, 0);
  supplier->addWidget(PanelParts::label(QStringLiteral("Select Supplier / Vendor"),
                                        AppTextStyles::bodyMedium(dark).withWeight(700), m_supplierBlock));
  CustomTextFieldOptions supplierSearch;
  supplierSearch.hintText = QStringLiteral("Search suppliers/vendors...");
  supplierSearch.isDark = dark;
  auto* supplierField = new CustomTextField(supplierSearch, m_supplierBlock);
  supplierField->lineEdit()->setAccessibleName(QStringLiteral("Search suppliers"));
  // No render is called here. The list object does the search and the rows are redrawn through the
  // callback set in start.
  connect(supplierField, &CustomTextField::edited, this, [this](const QString& t) { m_suppliers->search(t); });
  supplier->addWidget(supplierField);
  auto* supplierBox = new QScrollArea(m_supplierBlock);
  supplierBox->setWidgetResizable(true);
  // The rows scroll inside a box of fixed height, so a long supplier list does not push the rest
  // of the form down.
  supplierBox->setFixedHeight(200);
  auto* supplierRows = new QWidget(supplierBox);
  m_supplierList = new QVBoxLayout(supplierRows);
  m_supplierList->setSpacing(4);
  // Keeps a few rows together at the top; without it the layout would spread them over the height
  // of the box.
  m_supplierList->setAlignment(Qt::AlignTop);
  supplierBox->setWidget(supplierRows);
  PanelParts::seeThrough(supplierBox);
  supplier->addWidget(supplierBox);
  m_vendorStatus = WarrantyDetailParts::choiceField(
      QStringLiteral("Supplier Response Status"), WarrantyResolveRules::supplierResponses(), std::nullopt,
      [this](const QString& v) {
        m_values.setVendorClaimStatus(v);
        renderResolution();
      },
      dark, m_supplierBlock);
  supplier->addWidget(m_vendorStatus);
  CustomTextFieldOptions vendorSerial;
  vendorSerial.label = QStringLiteral("Vendor Replacement Serial Number");
  vendorSerial.hintText = QStringLiteral("Enter the new serial number from the vendor...");
  vendorSerial.initialText = m_values.replacementSerial.value_or(QString());
  vendorSerial.isDark = dark;
  vendorSerial.validator = FormValidators::required(QStringLiteral("Please enter the new replacement serial number"));
  m_vendorSerial = new CustomTextField(vendorSerial, m_supplierBlock);
  // The typed serial and the in-stock choice share the same value, replacementSerial. The text is
  // trimmed and a blank one is stored as no value: " AB12 " becomes "AB12", and three spaces clear
  // it. The serial is an input of the inventory preview, so only the banner has to be redrawn.
  connect(m_vendorSerial, &CustomTextField::edited, this, [this](const QString& t) {
    const QString trimmed = t.trimmed();
    m_values.setReplacementSerial(trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed));
    renderBanner();
  });
  supplier->addWidget(m_vendorSerial);
  resolved->addWidget(m_supplierBlock);

  // The in-stock replacement.
  m_stockBlock = new QWidget(m_resolvedBlock);
  auto* stock = new QVBoxLayout(m_stockBlock);
  stock->setContentsMargins(0, 0, 0, 0);
  stock->addWidget(PanelParts::label(QStringLiteral("Select Replacement Serial Number"),
                                     AppTextStyles::bodyMedium(dark).withWeight(700), m_stockBlock));
  stock->addWidget(PanelParts::label(QStringLiteral("Choose an in-stock unit to issue as the replacement."),
                                     AppTextStyles::bodySmall(dark, true), m_stockBlock));
  CustomTextFieldOptions stockSearch;
  stockSearch.hintText = QStringLiteral("Search in-stock serial numbers...");
  stockSearch.isDark = dark;
  m_stockSearch = new CustomTextField(stockSearch, m_stockBlock);
  m_stockSearch->lineEdit()->setAccessibleName(QStringLiteral("Search in-stock serial numbers"));
  connect(m_stockSearch, &CustomTextField::textChanged, this, [this](const QString& t) {
    m_stockSearchText = t;
    renderStock();
  });
  stock->addWidget(m_stockSearch);
  m_stockList = new QVBoxLayout;
  m_stockList->setSpacing(4);
  stock->addLayout(m_stockList);
  // The notice stands beside m_stockList and not in it, so clearing the list leaves it alive.
  // renderStock hides it and shows it again as needed.
  m_stockNotice = PanelParts::label({}, AppTextStyles::bodyMedium(dark, true), m_stockBlock, Qt::AlignLeft, true);
  m_stockNotice->setObjectName(QStringLiteral("warrantyStockNotice"));
  stock->addWidget(m_stockNotice);
  resolved->addWidget(m_stockBlock);
  m_bannerSlot = new QVBoxLayout;
  resolved->addLayout(m_bannerSlot);
  res->column()->addWidget(m_resolvedBlock);
  right->addWidget(res);

  AppButtonOptions save;
  save.label = QStringLiteral("Save Changes");
  save.height = 52;
  save.fullWidth = true;
  // The class name is needed: inside buildForm the plain name "save" means the local options
  // object, which hides the method.
  save.onPressed = [this] { WarrantyEditScreen::save(); };
  m_save = new AppButton(save, m_form);
  m_save->setObjectName(QStringLiteral("warrantyEditSave"));
  right->addWidget(m_save);
  right->addStretch(1);

  // These come last because renderResolution checks only m_status for null and then uses the other
  // fields and blocks, which must all exist by now. applyColumns is called as well because the
  // page may have had its resize before the form was there.
  renderSerials();
  renderResolution();
  applyColumns();
}

// Empties the header card and builds it anew after each pick. The number and the status badge come
// from the loaded claim, so the badge keeps the saved status while another one is being chosen in
// the form. The selector boxes show the working values.
void WarrantyEditScreen::renderHeader() {
  LayoutClear::clear(m_headerColumn);
  m_selectors.clear();
  const bool dark = m_dark;
  QWidget* card = m_headerColumn->parentWidget();
  const WarrantyClaimModel& c = *m_loaded;
  auto* top = new QHBoxLayout;
  top->addWidget(PanelParts::label(c.claimNumber, AppTextStyles::h3(dark), card), 1);
  const QString status = c.status.toUpper();
  const QColor badge = StatusLooks::colorOfText<WarrantyClaimStatus>(c.status);
  Pill::Look look;
  look.fontWeight = 700;
  auto* pill = new Pill(status, badge, look, card);
  pill->setObjectName(QStringLiteral("warrantyEditBadge"));
  top->addWidget(pill);
  m_headerColumn->addLayout(top);
  m_headerColumn->addWidget(PanelParts::divider(dark, card));
  // Adds a label of fixed width and its value as one line. It tells a selector box by its object
  // name, so that name must be set before the box is passed in. AlignAbsolute keeps the other
  // values on the left even in a right-to-left layout.
  const auto row = [&](const QString& label, QWidget* value, int width) {
    auto* h = new QHBoxLayout;
    QLabel* l = PanelParts::label(label, AppTextStyles::bodyMedium(dark, true), card);
    l->setFixedWidth(width);
    h->addWidget(l);
    // A selector box takes the row; a value or link stands at its start.
    if (qobject_cast<QPushButton*>(value) && value->objectName() == QLatin1String("warrantyEditSelector")) {
      h->addWidget(value, 1);
    } else {
      h->addWidget(value, 1, Qt::AlignLeft | Qt::AlignAbsolute);
    }
    m_headerColumn->addLayout(h);
  };
  // Without the right to move the claim, the loaded values are shown as text and the method ends
  // here, so m_selectors stays empty. The customer is a link to its page; an empty customer id
  // gives an empty path.
  if (!m_mayMove) {
    const auto value = [&](const QString& text) {
      return PanelParts::label(text, AppTextStyles::bodyMedium(dark).withWeight(600), card, Qt::AlignLeft, true);
    };
    row(QStringLiteral("Customer"),
        WarrantyDetailParts::link(c.customer ? c.customer->customerName : QStringLiteral("N/A"),
                                  c.customerId.isEmpty() ? QString() : QStringLiteral("/customers/") + c.customerId,
                                  AppTextStyles::bodyMedium(dark).withWeight(600), m_router, card),
        80);
    row(QStringLiteral("Invoice"), value(c.invoice ? c.invoice->invoiceNumber : QStringLiteral("N/A")), 80);
    row(QStringLiteral("Product"), value(c.product ? c.product->name : QStringLiteral("N/A")), 80);
    row(QStringLiteral("Claim Date"), value(warrantyEditDay(c.claimDate)), 80);
    return;
  }
  // An absent or empty value shows the placeholder. The accent colour is chosen by the text
  // beginning with "Select", so a new placeholder has to begin with that word too. The accessible
  // name joins label and text, as in "Invoice: Select Invoice".
  const auto selector = [&](const QString& label, const std::optional<QString>& value, const QString& placeholder,
                            std::function<void()> tap) {
    const QString text = value && !value->isEmpty() ? *value : placeholder;
    QPushButton* box = PanelParts::outlinedButton(
        text, PanelParts::neutralBorder(dark),
        text.startsWith(QLatin1String("Select")) ? WarrantyColors::kBrand : PanelParts::strongText(dark), card);
    box->setObjectName(QStringLiteral("warrantyEditSelector"));
    box->setAccessibleName(label + QStringLiteral(": ") + text);
    box->setIcon(LineIcons::icon(LineIcon::pencil, PanelParts::mutedText(dark), 14));
    // Puts the pencil after the text instead of before it.
    box->setLayoutDirection(Qt::RightToLeft);
    box->setMinimumHeight(40);
    // The handlers open a selector and redraw the header only after it has closed, so the clicked
    // box is not removed while its click is being handled.
    connect(box, &QPushButton::clicked, this, std::move(tap));
    row(label, box, 90);
    m_selectors.append(box);
  };
  selector(QStringLiteral("Customer"), m_values.customerName, QStringLiteral("Select Customer"),
           [this] { pickCustomer(); });
  selector(QStringLiteral("Invoice"), m_values.invoiceNumber, QStringLiteral("Select Invoice"),
           [this] { pickInvoice(); });
  selector(QStringLiteral("Product"), m_values.productName, QStringLiteral("Select Product"),
           [this] { pickProduct(); });
  selector(QStringLiteral("Claim Date"),
           m_values.claimDate ? std::optional<QString>(warrantyEditDay(m_values.claimDate)) : std::nullopt,
           QStringLiteral("Select Date"),
           [this] { runDetached(selectDate(QPointer<WarrantyEditScreen>(this)), "WarrantyEdit.date"); });
}

// Rebuilds the list of billed serials from the claimed line and the search text. It returns at
// once before the form exists. When the product is not serialised it hides the block and leaves
// the list empty.
void WarrantyEditScreen::renderSerials() {
  if (!m_serialList) return;
  LayoutClear::clear(m_serialList);
  m_serialRows.clear();
  const bool serialised = isSerialised();
  PanelParts::showWhen(m_serialBlock, serialised);
  if (!serialised) return;
  const std::optional<DocumentItemModel> line = claimedLine();
  const QStringList billed = line ? WarrantyClaimTerms::billedSerials(*line) : QStringList();
  const QString search = m_serialSearch.toLower();
  for (const QString& s : billed) {
    // The match ignores case and may be anywhere in the serial: "n10" finds "SN100". An empty
    // search matches every serial.
    if (!s.toLower().contains(search)) continue;
    const bool chosen = m_values.serialNumber == s;
    QPushButton* row = warrantyEditRow(s, chosen, WarrantyColors::kBrand, m_dark, m_serialBlock);
    // A click on the chosen row clears the choice, a click on another row takes its serial. The
    // value of chosen is captured when the row is built, so the rows must be rebuilt after each
    // change. The rebuild is queued because it removes the very row whose click is still being
    // handled.
    connect(row, &QPushButton::clicked, this, [this, s, chosen] {
      m_values.serialNumber = chosen ? std::nullopt : std::optional<QString>(s);
      QMetaObject::invokeMethod(
          this, [this] { renderSerials(); }, Qt::QueuedConnection);
    });
    m_serialList->addWidget(row);
    m_serialRows.append(row);
  }
  // The same card stands for both cases, a line with no billed serials or no line at all, and a
  // search that leaves none.
  if (m_serialRows.isEmpty()) {
    auto* none = new WarrantyDetailInfoCard(m_dark, QStringLiteral("warrantyNoSerials"), m_serialBlock);
    none->column()->addWidget(PanelParts::label(QStringLiteral("No matching serial numbers found."),
                                                AppTextStyles::bodyMedium(m_dark, true), none));
    m_serialList->addWidget(none);
  }
}

// Brings the whole resolution section in line with m_values: first the choice fields, then which
// blocks are shown, then their contents. The visibility of the stock block must be set before
// renderStock runs, because that method returns while the block is hidden.
void WarrantyEditScreen::renderResolution() {
  if (!m_status) return;
  const bool serialised = isSerialised();
  m_status->setValue(m_values.status);
  m_type->setValue(m_values.resolutionType);
  m_disposition->setValue(m_values.disposition);
  // A missing supplier response is shown as "PENDING_RESPONSE". This default is only displayed
  // here; this line does not write it to m_values.
  m_vendorStatus->setValue(m_values.vendorClaimStatus.value_or(QStringLiteral("PENDING_RESPONSE")));
  PanelParts::showWhen(m_resolvedBlock, m_values.isResolved());
  PanelParts::showWhen(m_supplierBlock, m_values.asksSupplier());
  PanelParts::showWhen(m_vendorSerial, m_values.asksVendorSerial(serialised));
  const bool stock = m_values.asksStockSerial(serialised);
  PanelParts::showWhen(m_stockBlock, stock);
  // In-stock serials are listened to only once they are asked for, and again only when the product
  // differs from the one in m_stockProduct. With P1 already listened to, a change of status keeps
  // the subscription, while picking P2 puts a new one in its place. Without the comparison every
  // redraw would subscribe again.
  if (stock && m_stockProduct != replacementProduct()) {
    m_stockProduct = replacementProduct();
    m_stock = m_container.listen(productInStockSerialsProvider(m_stockProduct), [this] { renderStock(); });
  }
  renderSuppliers();
  renderStock();
  renderBanner();
}

// Rebuilds the supplier rows from what the list object offers for the current search. The list
// object may report a change before the form is built, so both pointers are checked.
void WarrantyEditScreen::renderSuppliers() {
  if (!m_supplierList || !m_suppliers) return;
  LayoutClear::clear(m_supplierList);
  m_supplierRows.clear();
  QWidget* owner = m_supplierList->parentWidget();
  if (m_suppliers->isLoading()) {
    m_supplierList->addWidget(new ProgressRing(QStringLiteral("Loading suppliers"), 24, WarrantyColors::kBrand, owner),
                              0, Qt::AlignHCenter);
    return;
  }
  for (const VendorModel& v : m_suppliers->offered()) {
    const bool chosen = m_values.vendorId == v.id;
    QPushButton* row = warrantyEditRow(v.name, chosen, WarrantyColors::kBrand, m_dark, owner);
    // The id is copied for the handler, since v is gone after the loop while the row can be
    // clicked much later.
    const QString id = v.id;
    connect(row, &QPushButton::clicked, this, [this, id, chosen] {
      m_values.setVendor(chosen ? std::nullopt : std::optional<QString>(id));
      // Queued for the same reason as in the serial list. The banner is left alone because the
      // supplier's id is not among the inputs of the inventory preview.
      QMetaObject::invokeMethod(
          this, [this] { renderSuppliers(); }, Qt::QueuedConnection);
    });
    m_supplierList->addWidget(row);
    m_supplierRows.append(row);
  }
  if (m_supplierRows.isEmpty()) {
    m_supplierList->addWidget(PanelParts::label(QStringLiteral("No matching vendors found."),
                                                AppTextStyles::bodyMedium(m_dark, true), owner));
  }
}

// Draws the in-stock units of m_stockProduct as an error box, a loading ring, rows or a notice. It
// does nothing while the block is hidden or no product is set. renderResolution calls it again
// once the block is shown, so changes that came in meanwhile are picked up.
void WarrantyEditScreen::renderStock() {
  if (!m_stockList || m_stockBlock->isHidden() || m_stockProduct.isEmpty()) return;
  LayoutClear::clear(m_stockList);
  m_stockRows.clear();
  // Hidden before the early returns, so that an old notice does not stay beside an error or the
  // loading ring.
  m_stockNotice->hide();
  const auto& state = m_container.read(productInStockSerialsProvider(m_stockProduct)).state();
  if (state.hasError()) {
    TintPanel* box = warrantyEditTint(WarrantyColors::kRed, m_stockBlock);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(12, 10, 12, 10);
    QLabel* text = PanelParts::label(
        QStringLiteral("Could not load in-stock serials: ") + ErrorText::withoutApiPrefix(state.error()).trimmed(),
        AppTextStyles::bodySmall(m_dark).withColor(WarrantyColors::kRed), box, Qt::AlignLeft, true);
    text->setObjectName(QStringLiteral("warrantyStockError"));
    col->addWidget(text);
    m_stockList->addWidget(box);
    return;
  }
  if (!state.hasValue()) {
    m_stockList->addWidget(
        new ProgressRing(QStringLiteral("Loading in-stock serials"), 24, WarrantyColors::kBrand, m_stockBlock), 0,
        Qt::AlignHCenter);
    return;
  }
  const QString search = m_stockSearchText.toLower();
  for (const QString& s : state.value()) {
    if (!s.toLower().contains(search)) continue;
    const bool chosen = m_values.replacementSerial == s;
    QPushButton* row = warrantyEditRow(s, chosen, WarrantyColors::kGreen, m_dark, m_stockBlock);
    connect(row, &QPushButton::clicked, this, [this, s, chosen] {
      m_values.setReplacementSerial(chosen ? std::nullopt : std::optional<QString>(s));
      // Queued because the clicked row is removed by the rebuild. Unlike a supplier, the
      // replacement serial affects the inventory preview, so the banner is redrawn too.
      QMetaObject::invokeMethod(
          this,
          [this] {
            renderStock();
            renderBanner();
          },
          Qt::QueuedConnection);
    });
    m_stockList->addWidget(row);
    m_stockRows.append(row);
  }
  if (m_stockRows.isEmpty()) {
    // Tells an empty stock from a search without a match: three units and the search "zz" give "No
    // matching serial numbers.", no units at all give the other text.
    m_stockNotice->setText(state.value().isEmpty() ? QStringLiteral("No in-stock units available for this product.")
                                                   : QStringLiteral("No matching serial numbers."));
    m_stockNotice->show();
  }
}

// Rebuilds the preview of what the resolution does to the stock. The old box and m_bannerLines are
// cleared first, so each early return leaves no banner and an empty line list that agrees with it.
void WarrantyEditScreen::renderBanner() {
  if (!m_bannerSlot) return;
  LayoutClear::clear(m_bannerSlot);
  m_bannerLines.clear();
  // A preview needs a resolved status and a resolution type. An empty type string counts as none.
  if (!m_values.isResolved() || !m_values.resolutionType || m_values.resolutionType->isEmpty()) return;
  const WarrantyInventoryImpact impact = WarrantyEditRules::inventoryImpact(
      m_values.resolutionType, m_values.disposition, m_values.vendorClaimStatus, m_values.replacementSerial);
  if (impact.lines.isEmpty()) return;
  m_bannerLines = impact.lines;
  using Tone = WarrantyInventoryImpact::Tone;
  // Blue is the fallback for any tone not named here, so a new tone appears in blue until it gets
  // its own branch.
  const QColor color = impact.tone == Tone::orange   ? ThemeColors::Palette::kOrange500
                       : impact.tone == Tone::purple ? WarrantyColors::kViolet
                       : impact.tone == Tone::teal   ? WarrantyColors::kTeal
                                                     : WarrantyColors::kBlue;
  TintPanel* box = warrantyEditTint(color, m_resolvedBlock);
  box->setObjectName(QStringLiteral("warrantyInventoryBanner"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(14, 12, 14, 12);
  col->setSpacing(4);
  auto* title = new QHBoxLayout;
  title->addWidget(new IconView(LineIcon::box, color, 18, box));
  title->addWidget(PanelParts::label(QStringLiteral("Inventory Impact Preview"),
                                     AppTextStyles::bodyMedium(m_dark).withColor(color).withWeight(700), box),
                   1);
  col->addLayout(title);
  for (const QString& line : impact.lines) {
    col->addWidget(
        PanelParts::label(line, AppTextStyles::bodySmall(m_dark).withColor(color), box, Qt::AlignLeft, true));
  }
  m_bannerSlot->addWidget(box);
}

// Lays the two halves side by side on landscape tablets and desktops, and one under the other
// otherwise. The form is limited to 1200 when wide and 800 on a portrait tablet, and has no limit
// on anything smaller. Resizes also arrive while the claim is loading or access is denied, when
// there are no columns yet.
void WarrantyEditScreen::applyColumns() {
  if (!m_columns) return;
  const bool wide = ResponsiveExtensions::isTabletLandscape(this) || ResponsiveExtensions::isDesktop(this);
  m_columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  m_form->setMaximumWidth(wide ? 1200 : ResponsiveExtensions::isTabletPortrait(this) ? 800 : QWIDGETSIZE_MAX);
}

void WarrantyEditScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyColumns();
}

// The three pick methods start static tasks that hold the page by a QPointer, so the page may be
// closed while a selector is still open.
void WarrantyEditScreen::pickCustomer() {
  runDetached(selectCustomer(QPointer<WarrantyEditScreen>(this)), "WarrantyEdit.customer");
}
void WarrantyEditScreen::pickInvoice() {
  runDetached(selectInvoice(QPointer<WarrantyEditScreen>(this)), "WarrantyEdit.invoice");
}
void WarrantyEditScreen::pickProduct() {
  runDetached(selectProduct(QPointer<WarrantyEditScreen>(this)), "WarrantyEdit.product");
}

// A QCoro task runs at once up to its first wait, so the page still exists when self is used to
// open the selector. After the wait it has to be checked again.
QCoro::Task<> WarrantyEditScreen::selectCustomer(QPointer<WarrantyEditScreen> self) {
  QCoro::Task<std::optional<CustomerModel>> sheet =
      WarrantyEditSelectors::showCustomerSelector(self, self->m_dark, self->m_container);
  const std::optional<CustomerModel> picked = co_await std::move(sheet);
  // Ends without a change when the page has gone or the selector was closed without a choice.
  if (!self || !picked) co_return;
  self->m_values.pickCustomer(picked->id, picked->customerName);
  // The new customer's invoices are requested without waiting. The renders below work with what is
  // known now, and the invoice listener from start redraws the serials and the resolution when the
  // list changes.
  runDetached(self->m_container.read(invoiceProvider).applyFilters(WarrantyClaimTerms::customerInvoices(picked->id)),
              "WarrantyEdit.customerInvoices");
  self->renderHeader();
  self->renderSerials();
  self->renderResolution();
}

QCoro::Task<> WarrantyEditScreen::selectInvoice(QPointer<WarrantyEditScreen> self) {
  QCoro::Task<std::optional<InvoiceModel>> sheet =
      WarrantyEditSelectors::showInvoiceSelector(self, self->m_values.customerId, self->m_dark, self->m_container);
  const std::optional<InvoiceModel> picked = co_await std::move(sheet);
  if (!self || !picked) co_return;
  // Another invoice can mean another claimed line, and so other billed serials and another
  // tracking method. That is why the serial and resolution parts are redrawn along with the
  // header.
  self->m_values.pickInvoice(picked->id, picked->invoiceNumber);
  self->renderHeader();
  self->renderSerials();
  self->renderResolution();
}

QCoro::Task<> WarrantyEditScreen::selectProduct(QPointer<WarrantyEditScreen> self) {
  QCoro::Task<std::optional<DocumentItemModel>> sheet =
      WarrantyEditSelectors::showProductSelector(self, self->m_values.invoiceId, self->m_dark, self->m_container);
  const std::optional<DocumentItemModel> picked = co_await std::move(sheet);
  if (!self || !picked) co_return;
  // The title of the invoice line serves as the product name in the header. The resolution part
  // must be redrawn as well, since the in-stock list belongs to the chosen product.
  self->m_values.pickProduct(picked->productId, picked->title);
  self->renderHeader();
  self->renderSerials();
  self->renderResolution();
}

QCoro::Task<> WarrantyEditScreen::selectDate(QPointer<WarrantyEditScreen> self) {
  // The dialog works with ranges, so a single day goes in as a range with equal ends and only the
  // start is read back. Without a claim date the dialog gets no initial range.
  std::optional<DateTimeRange> initial;
  if (self->m_values.claimDate) initial = DateTimeRange{*self->m_values.claimDate, *self->m_values.claimDate};
  QCoro::Task<std::optional<DateTimeRange>> picking =
      AppCalendarDialog::pick(self, initial, QDate(2000, 1, 1), QDate(2100, 1, 1), false);
  const std::optional<DateTimeRange> range = co_await std::move(picking);
  if (!self || !range) co_return;
  self->m_values.claimDate = range->start;
  // The claim date is shown only in the header, so the other parts need no redraw.
  self->renderHeader();
}

// Checks the form in two stages, first the text fields and then the rules of the working values,
// and starts the request only when both pass. While the button shows loading a further press is
// ignored, so one update is not sent twice.
void WarrantyEditScreen::save() {
  if (!m_loaded || m_save->isLoading()) return;
  const bool serialised = isSerialised();
  bool ok = m_issue->validate();
  // The vendor serial is checked only when it is asked for; a hidden required field would
  // otherwise block saving. validate stands before "&& ok" so that it runs even if the issue text
  // has already failed, and both fields can report their errors in one press.
  if (m_values.asksVendorSerial(serialised)) ok = m_vendorSerial->validate() && ok;
  if (!ok) return;
  if (const std::optional<QString> error = m_values.saveError(serialised)) {
    AppToast::showError(*error);
    return;
  }
  // The edit is made from the loaded claim, the working values and the two texts, and m_mayMove
  // tells it whether this user may move the claim.
  const WarrantyClaimEdit edit = m_values.edit(*m_loaded, m_issue->text(), m_notes->text(), m_mayMove);
  // True when the claim becomes resolved or a resolved one gets a different resolution. PENDING to
  // RESOLVED counts, a RESOLVED claim with only new notes does not, and neither does RESOLVED to
  // APPROVED. The loaded status is put in upper case so that its spelling does not matter.
  const bool resolves = m_values.isResolved() &&
                        (m_loaded->status.toUpper() != QLatin1String("RESOLVED") || m_values.changesResolution());
  // The id, claim and edit are passed by value and the container by address, so the task needs
  // nothing from the page once it has started. The container itself has to outlive the request.
  runDetached(send(QPointer<WarrantyEditScreen>(this), &m_container, m_id, *m_loaded, edit, resolves),
              "WarrantyEdit.save");
}

// Sends the update and reports the outcome. Closing the page does not stop it: the container is
// used directly, and self is tested before anything that belongs to the page.
QCoro::Task<> WarrantyEditScreen::send(QPointer<WarrantyEditScreen> self, ProviderContainer* container, QString id,
                                       WarrantyClaimModel loaded, WarrantyClaimEdit edit, bool resolves) {
  QString failure;
  try {
    QCoro::Task<WarrantyChange> request = container->read(warrantyStateProvider).updateClaim(id, loaded, edit);
    (void)co_await std::move(request);
  } catch (const std::exception& e) {
    failure = ErrorText::of(e);
  }
  // On failure the page stays open with its working values, so the user can try again. If the page
  // has been closed, no message is shown.
  if (!failure.isEmpty()) {
    if (self) AppToast::showError(ErrorText::withoutApiPrefix(failure).trimmed());
    co_return;
  }
  // A resolution saved here moves stock on the back end as a resolve does.
  if (resolves) container->read(dataChangedNoticeProvider).announce(DataTopic::stock);
  // This check comes after the stock announcement on purpose: other screens must hear of the stock
  // change even if this page was closed during the request. Only the success message and the step
  // back depend on the page.
  if (!self) co_return;
  AppToast::showSuccess(QStringLiteral("Warranty claim updated successfully!"));
  self->m_router.pop();
}
