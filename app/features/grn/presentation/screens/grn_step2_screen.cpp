/*
 * Builds the entry form for one GRN and hands the finished draft on through onDone. The supplier
 * and location are held on their own, the other page fields write into m_details, and refresh()
 * redraws totals, lines and payment sections from it. A chosen product lives apart in m_selected
 * and the line editor until addLine() turns it into an item of m_details. Pickers and pushed pages
 * run as detached coroutines that hold a QPointer to the screen and test it again after each wait.
 * The line editor and payment block are made on demand, so buildLineEditor() or
 * buildPaymentBlock() must run before their widgets are used.
 */
#include "features/grn/presentation/screens/grn_step2_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/grn/domain/wizard/grn_add_line.h"
#include "features/grn/domain/wizard/grn_item_card_rules.h"
#include "features/grn/domain/wizard/grn_line_math.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_bank_account_field.h"
#include "features/grn/presentation/widgets/grn_item_card.h"
#include "features/grn/presentation/widgets/grn_product_search_dropdown.h"
#include "features/locations/presentation/providers/locations_provider.h"
#include "features/products/data/models/product_model.h"
#include "features/products/domain/repositories/product_repository.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/vendors/domain/vendor_repository.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_pill_button.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mobile_scanner_sheet.h"
#include "core/widgets/on_screen_editor_list.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/search_picker.h"
#include "core/widgets/segmented_control.h"
#include "core/widgets/time_picker_dialog.h"
#include "core/widgets/tint_panel.h"
#include "pickers/record_pickers.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/discount_section.h"
#include "shared/widgets/grn_item_input_field.h"

#include <QAbstractListModel>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <any>

namespace {

// The entry of a compact input; the field itself is its parent, which the
// layouts hold and show or hide.
QLineEdit* grnStep2Input(bool dark, QWidget* parent, const QString& name, const QString& hint) {
  GrnItemInputFieldOptions options;
  options.isDark = dark;
  options.hintText = hint;
  options.accessibleName = name;
  auto* field = new GrnItemInputField(std::move(options), parent);
  return field->lineEdit();
}

// Layouts and setVisible() need the whole field: hiding only the line edit would leave its
// surrounding field on the page. Pass only inputs made by grnStep2Input(), since the parent of
// another line edit may be a whole card.
QWidget* grnStep2Field(QLineEdit* input) { return input->parentWidget(); }

QLabel* grnStep2Title(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

// Returns the card and hands its layout back through column. The constructor reuses one variable
// for this, so each addWidget() there goes into the card made last; a widget added after the next
// call lands in the wrong card.
QWidget* grnStep2Card(bool dark, QWidget* parent, QVBoxLayout** column) {
  auto* card = new Card(dark, QStringLiteral("grnStepCard"), parent);
  *column = new QVBoxLayout(card);
  (*column)->setContentsMargins(14, 12, 14, 12);
  (*column)->setSpacing(8);
  return card;
}

// A Sri Lanka wall time as the instant it is (the receipt is sent in UTC).
QDateTime grnStep2Colombo(QDate day, QTime time) {
  // Seconds are dropped, so 14:35:48 becomes 14:35:00. Pure dates are passed in with 00:00, which
  // at Sri Lanka's offset of five and a half hours is 18:30 of the day before in UTC, so they have
  // to be converted back before the day is shown.
  return QDateTime(day, QTime(time.hour(), time.minute()), QTimeZone(TimeSyncService::kSriLankaOffsetSeconds));
}

// The values are matched by position, so their order here must follow the order of the fields in
// ProductCodes. findCode() uses the result to compare a typed or scanned code.
GrnAddLine::ProductCodes grnStep2Codes(const ProductModel& p) {
  return {p.name, p.sku, p.barcode, p.pluCode, p.isWeighted};
}

}  // namespace

// The product being entered, before it becomes a line. selectProduct() fills it and addLine()
// empties it after a successful add.
struct GrnStep2Screen::Selected {
  // Empty means that no product is chosen: the line editor stays hidden, and stepQuantity(),
  // showFooter() and addLine() return without doing anything.
  std::optional<ProductModel> product;
  QList<GrnAddLine::WarrantyDraft> warranties;  // made when the product is chosen
};

// Stored texts are put into the fields before their change signals are connected. Otherwise
// restoring a draft would call refresh() while widgets it needs, such as m_dueDate, are still
// unset. For the same reason setVendor() and refresh() come at the very end. Both run before an
// owner can normally assign the callbacks, which is why each callback is tested before it is
// called.
GrnStep2Screen::GrnStep2Screen(ProviderContainer& container, AppRouter& router, const GrnDraft& draft,
                               std::optional<VendorModel> vendor, std::optional<LocationModel> location, QString symbol,
                               QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_draft(draft),
      m_vendor(std::move(vendor)),
      m_location(std::move(location)),
      m_symbol(std::move(symbol)),
      m_selected(std::make_unique<Selected>()) {
  setObjectName(QStringLiteral("GrnStep2Screen"));
  // Without a loaded business m_currencyCode keeps the value it was initialised with, and the
  // selling price prefix and its summary show that.
  if (const BusinessState& business = container.read(businessProvider).state(); business.business)
    m_currencyCode = business.currencyCode();
  const bool dark = AppTheme::isDark(container.read(themeProvider).state());
  m_dark = dark;
  // Read once for the layout: m_locationBox and m_noLocation exist only when this is true, so
  // buildLocations() may be called only in that case. preview() reads the setting afresh for the
  // data it hands over.
  const bool multiBranch = container.read(isMultiBranchEnabledProvider);
  // Must come before the cards are built, because they take their starting texts, payment mode and
  // dates from m_details.
  m_details = GrnWizard::detailsOf(
      draft, multiBranch, TimeSyncService::instance().now().toOffsetFromUtc(TimeSyncService::kSriLankaOffsetSeconds));

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(16, 8, 16, 16);
  col->setSpacing(12);
  scroll->setWidget(body);
  // The page's own background shows through, in either theme.
  scroll->viewport()->setAutoFillBackground(false);
  body->setAutoFillBackground(false);
  outer->addWidget(scroll, 3);
  // The right column of the wide form: the invoice and dates, the bill
  // discount, the payment terms, the notes and "Preview GRN".
  m_rightScroll = new QScrollArea(this);
  m_rightScroll->setWidgetResizable(true);
  m_rightScroll->setFrameShape(QFrame::NoFrame);
  m_rightScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* rightBody = new QWidget(m_rightScroll);
  m_rightColumn = new QVBoxLayout(rightBody);
  m_rightColumn->setContentsMargins(0, 8, 16, 16);
  m_rightColumn->setSpacing(12);
  m_rightScroll->setWidget(rightBody);
  m_rightScroll->viewport()->setAutoFillBackground(false);
  rightBody->setAutoFillBackground(false);
  m_rightScroll->hide();
  outer->addWidget(m_rightScroll, 2);
  // Every part goes into the left column at first. placeColumns() later moves those marked in
  // m_parts to the right one when the window is wide enough.
  m_leftColumn = col;

  // Supplier and receiving location.
  QVBoxLayout* c = nullptr;
  QWidget* supplierCard = grnStep2Card(dark, body, &c);
  col->addWidget(supplierCard);
  c->addWidget(grnStep2Title(body, QStringLiteral("Select Supplier")));
  PickerSource<VendorModel> suppliers = RecordPickers::suppliers(container.readShared(vendorRepositoryProvider));
  suppliers.addNewText = [](const QString&) { return QStringLiteral("Add New Supplier"); };
  suppliers.emptyText = [](const QString&) { return QStringLiteral("No suppliers found"); };
  m_supplier = new SearchPicker<VendorModel>(std::move(suppliers), QStringLiteral("Supplier"), body);
  m_supplier->setPlaceholderText(QStringLiteral("Search supplier by name, contact, phone..."));
  m_supplier->setOnPicked([this](const VendorModel& v) { setVendor(v); });
  connect(m_supplier, &SearchPickerBase::addNewRequested, this,
          [this] { runDetached(addSupplier(QPointer<GrnStep2Screen>(this)), "GrnStep2Screen.addSupplier"); });
  c->addWidget(m_supplier);
  auto* supplierRow = new QHBoxLayout;
  m_supplierLine = new QLabel(body);
  m_supplierLine->setObjectName(QStringLiteral("GrnSupplierLine"));
  m_clear = new QPushButton(QStringLiteral("Clear"), body);
  m_clear->setFlat(true);
  connect(m_clear, &QPushButton::clicked, this, [this] { setVendor(std::nullopt); });
  supplierRow->addWidget(m_supplierLine, 1);
  supplierRow->addWidget(m_clear);
  c->addLayout(supplierRow);
  if (multiBranch) {
    c->addWidget(grnStep2Title(body, QStringLiteral("Receiving Destination")));
    // No location may receive goods: the amber notice in place of the field.
    const ColorTokens& tk = Tokens::of(dark);
    TintPanel::Look amber;
    amber.fill = Tokens::withAlpha(tk.warning, dark ? 0.18 : 0.1);
    amber.border = Tokens::withAlpha(tk.warning, 0.5);
    amber.radius = Radius::field;
    m_noLocation = new TintPanel(amber, body);
    auto* noticeRow = new QHBoxLayout(m_noLocation);
    noticeRow->setContentsMargins(12, 10, 12, 10);
    const QColor amberInk = TextColors::onSurface(tk.warning, dark);
    noticeRow->addWidget(new IconView(LineIcon::warning, amberInk, 18, m_noLocation));
    auto* noticeText = PanelParts::label(
        QStringLiteral("No receiving warehouse or central store found. Please create one in Locations & Warehouses."),
        AppTextStyles::bodySmall(dark).withColor(amberInk), m_noLocation, Qt::AlignLeft, true);
    noticeText->setObjectName(QStringLiteral("GrnNoLocationText"));
    noticeRow->addWidget(noticeText, 1);
    m_noLocation->hide();
    c->addWidget(m_noLocation);
    m_locationBox = new QComboBox(body);
    m_locationBox->setAccessibleName(QStringLiteral("Receiving Destination"));
    m_locationBox->setPlaceholderText(QStringLiteral("Select warehouse or store receiving stock..."));
    c->addWidget(m_locationBox);
    // activated fires only for a choice by the user, so buildLocations() can refill the box and
    // set its index without overwriting m_location. The index points into m_offered, which must
    // keep the same order as the entries of the box.
    connect(m_locationBox, &QComboBox::activated, this, [this](int i) {
      if (i < 0 || i >= m_offered.size()) return;
      m_location = m_offered.at(i);
      if (onLocationChanged) onLocationChanged(m_location);
    });
    // The listener is in place before the load starts, so its result cannot be missed. The direct
    // buildLocations() call shows locations the provider already holds, without waiting for that
    // load.
    m_locationsWatch = container.listen(locationsProvider, [this] { buildLocations(); });
    buildLocations();
    runDetached(container.read(locationsProvider).loadLocations(), "GrnStep2Screen.locations");
  }
  QWidget* datesCard = grnStep2Card(dark, body, &c);
  col->addWidget(datesCard);
  auto* invoiceRow = new QHBoxLayout;
  m_invoice = grnStep2Input(dark, body, QStringLiteral("Supplier Invoice # (Optional)"),
                            QStringLiteral("Supplier Invoice # (Optional)"));
  m_invoice->setText(m_details.supplierInvoiceNumber);
  connect(m_invoice, &QLineEdit::textChanged, this, [this](const QString& t) { m_details.supplierInvoiceNumber = t; });
  invoiceRow->addWidget(grnStep2Field(m_invoice));
  // The supplier's bill date: picked from the calendar, cleared by its cross.
  m_billDateClear = PanelParts::iconButton(LineIcon::close, QStringLiteral("Clear the supplier bill date"),
                                           Tokens::of(dark).mutedText, 28, 14, body);
  // The field is read-only, so no date can be typed. eventFilter() opens the calendar on a click,
  // Space or Enter, and the cross passed as the suffix is the way to empty it. The cross has to
  // exist before this point, and showBillDate() uses it too.
  GrnItemInputFieldOptions billDate;
  billDate.isDark = dark;
  billDate.readOnly = true;
  billDate.hintText = QStringLiteral("Supplier Bill Date (Optional)");
  billDate.prefixIcon = LineIcon::calendar;
  billDate.suffix = m_billDateClear;
  auto* billDateField = new GrnItemInputField(std::move(billDate), body);
  m_billDate = billDateField->lineEdit();
  m_billDate->installEventFilter(this);
  connect(m_billDateClear, &QPushButton::clicked, this, [this] {
    m_details.supplierInvoiceDate.reset();
    showBillDate();
  });
  invoiceRow->addWidget(billDateField);
  showBillDate();
  c->addLayout(invoiceRow);
  // The receipt's date and time, each changed on its own.
  auto* receiptRow = new QHBoxLayout;
  auto* receiptCaption = new QLabel(QStringLiteral("RECEIVED DATE & TIME"), body);
  m_receipt = new QLabel(body);
  m_receipt->setObjectName(QStringLiteral("GrnReceiptText"));
  auto* pickDay = new QPushButton(QStringLiteral("Date"), body);
  auto* pickHour = new QPushButton(QStringLiteral("Time"), body);
  pickDay->setFlat(true);
  pickHour->setFlat(true);
  pickDay->setAccessibleName(QStringLiteral("Change the received date"));
  pickHour->setAccessibleName(QStringLiteral("Change the received time"));
  connect(pickDay, &QPushButton::clicked, this,
          [this] { runDetached(pickDate(QPointer<GrnStep2Screen>(this)), "GrnStep2Screen.pickDate"); });
  connect(pickHour, &QPushButton::clicked, this,
          [this] { runDetached(pickTime(QPointer<GrnStep2Screen>(this)), "GrnStep2Screen.pickTime"); });
  c->addWidget(receiptCaption);
  m_receipt->setWordWrap(true);
  receiptRow->addWidget(m_receipt, 1);
  receiptRow->addWidget(pickDay);
  receiptRow->addWidget(pickHour);
  c->addLayout(receiptRow);
  showReceipt();

  // The add-line card.
  QWidget* addCard = grnStep2Card(dark, body, &c);
  col->addWidget(addCard);
  c->addWidget(grnStep2Title(body, QStringLiteral("Add Product to GRN")));
  m_search = grnStep2Input(dark, body, QStringLiteral("Search product"),
                           QStringLiteral("Search product by name, SKU, barcode..."));
  auto* searchRow = new QHBoxLayout;
  searchRow->setSpacing(6);
  searchRow->addWidget(grnStep2Field(m_search), 1);
  m_searchClear =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Clear"), Tokens::of(dark).mutedText, 36, 16, body);
  m_searchClear->hide();
  connect(m_searchClear, &QPushButton::clicked, this, [this] {
    // The chosen product stays chosen.
    m_search->clear();
    // clear() does not emit textEdited, so the handler that normally updates this button and
    // starts the search timer stays silent. Hiding the button and fetching the unfiltered list are
    // therefore done by hand.
    m_searchClear->hide();
    fetchProducts(QString());
  });
  searchRow->addWidget(m_searchClear);
  auto* scan = new BarcodeScannerButton(
      [this](const QString& code) {
        const QString c = code.trimmed();
        if (c.isEmpty()) return;
        // Left running, the timer could fire shortly after the scan, fetch once more and, if the
        // field has the focus, open the list over the matched product.
        m_searchTimer->stop();
        m_search->setText(c);
        // The last argument lets a scan settle for the first result when no code matches exactly.
        // The Enter key passes false and shows the list instead.
        runDetached(findCode(QPointer<GrnStep2Screen>(this), c, true), "GrnStep2Screen.scan");
      },
      Tokens::of(dark).brand, 22, body);
  scan->setToolTip(QStringLiteral("Scan Barcode"));
  searchRow->addWidget(scan);
  c->addLayout(searchRow);
  m_searchTimer = new QTimer(this);
  m_searchTimer->setSingleShot(true);
  // Each edit restarts the wait. Four letters typed 100 ms apart thus cause one fetch, 300 ms
  // after the last letter, instead of four.
  m_searchTimer->setInterval(300);
  connect(m_searchTimer, &QTimer::timeout, this, [this] {
    fetchProducts(m_search->text());
    // The user may have left the field during the wait; the list must not pop up then.
    if (m_search->hasFocus()) m_dropdown->open();
  });
  // textEdited reacts to the user's typing but not to setText(), so writing a product's name or a
  // scanned code into the field does not start another search.
  connect(m_search, &QLineEdit::textEdited, this, [this] {
    m_searchClear->setVisible(!m_search->text().isEmpty());
    m_searchTimer->start();
    m_dropdown->refresh();
  });
  connect(m_search, &QLineEdit::returnPressed, this, [this] {
    m_searchTimer->stop();
    runDetached(findCode(QPointer<GrnStep2Screen>(this), m_search->text(), false), "GrnStep2Screen.findCode");
  });
  m_dropdown = new GrnProductSearchDropdown(m_search, grnStep2Field(m_search), dark, this);
  // The same condition as in catalogueType(), so the list admits ingredients when the fetches ask
  // for them. The two must be changed together.
  if (const BusinessState& business = container.read(businessProvider).state(); business.business)
    m_dropdown->setIncludeIngredients(business.business->restaurantConfig.enabled &&
                                      business.business->restaurantConfig.modules.recipe);
  m_dropdown->onSelect = [this](const ProductModel& p) { selectProduct(p); };
  m_dropdown->onCreate = [this] {
    runDetached(createFromSearch(QPointer<GrnStep2Screen>(this)), "GrnStep2Screen.createProduct");
  };
  m_productsWatch = container.listen(productProvider, [this] {
    const ProductState& state = m_container.read(productProvider).state();
    m_dropdown->setProducts(state.products, state.status == ProductStatus::loading);
  });
  {
    // Hands over the products already loaded, so the list does not stay empty until the provider
    // next changes.
    const ProductState& state = container.read(productProvider).state();
    m_dropdown->setProducts(state.products, state.status == ProductStatus::loading);
  }
  m_search->installEventFilter(this);
  // The line editor is made when a product is first chosen.
  m_addColumn = c;

  // The received lines, painted.
  m_linesTitle = grnStep2Title(body, QString());
  col->addWidget(m_linesTitle);
  GrnItemHandlers handlers;
  // Edits made on a line card all end in removeLine() or updateLine(), which check the row, work
  // out the bill discount again and redraw. A new handler that changed m_details.items directly
  // would leave the totals behind.
  handlers.remove = [this](int row) { removeLine(row); };
  handlers.quantity = [this](int row, double q) {
    updateLine(row, [q](const GrnItemModel& l) { return GrnLineMath::withQuantity(l, q); });
  };
  handlers.cost = [this](int row, double c) {
    updateLine(row, [c](const GrnItemModel& l) { return GrnLineMath::withCost(l, c); });
  };
  handlers.discount = [this](int row, double v, const QString& type) {
    updateLine(row, [v, type](const GrnItemModel& l) { return GrnLineMath::withDiscount(l, type, v); });
  };
  handlers.serials = [this](int row, const QList<GrnSerialEntry>& entries) {
    updateLine(row, [entries](const GrnItemModel& l) {
      GrnItemModel next = l;
      // The entries replace the line's whole serial list; they are not appended to it. refresh()
      // then compares the new count with the received quantity.
      next.serialNumbers = entries;
      return next;
    });
  };
  handlers.pricing = [this](int row, const GrnCardRules::Pricing& pricing) {
    updateLine(row, [pricing](const GrnItemModel& l) { return GrnCardRules::withPricing(l, pricing); });
  };
  m_lines = new OnScreenEditorList(QStringLiteral("Received Products"), body);
  m_lines->setObjectName(QStringLiteral("GrnLineList"));
  m_lineModel = new GrnItemListModel(m_lines);
  m_lines->setItemDelegate(new GrnItemDelegate(dark, std::move(handlers), m_lines));
  m_lines->setModel(m_lineModel);
  col->addWidget(m_lines);

  // Bill discount.
  QWidget* billCard = grnStep2Card(dark, body, &c);
  col->addWidget(billCard);
  c->addWidget(grnStep2Title(body, QStringLiteral("SUPPLIER BILL DISCOUNT (Optional)")));
  m_billDiscount = grnStep2Input(dark, body, QStringLiteral("Discount Amount"), QStringLiteral("e.g. 1116.76"));
  m_billDiscount->setText(m_details.billDiscountText);
  connect(m_billDiscount, &QLineEdit::textChanged, this, [this](const QString& t) {
    m_details.billDiscountText = t;
    // The typed text is kept beside the amount because addLine(), removeLine() and updateLine()
    // work the amount out again from that text once the lines have changed.
    m_details.billDiscount = GrnWizard::typedBillDiscount(t, m_details.items);
    refresh();
  });
  c->addWidget(grnStep2Field(m_billDiscount));
  m_billSummary = new QLabel(body);
  m_billSummary->setObjectName(QStringLiteral("GrnBillSummary"));
  c->addWidget(m_billSummary);

  // Payment terms.
  QWidget* payCard = grnStep2Card(dark, body, &c);
  col->addWidget(payCard);
  c->addWidget(grnStep2Title(body, QStringLiteral("PAYMENT TERMS & ACCOUNTS PAYABLE")));
  QWidget* modes = SegmentedControl::track(dark, body);
  m_modes = new QButtonGroup(this);
  for (const auto& [label, value] :
       {std::pair{"Full (100%)", "FULL"}, std::pair{"Buy on Credit", "CREDIT"}, std::pair{"Partial Pay", "PARTIAL"}}) {
    QPushButton* b = SegmentedControl::addSegment(modes, QString::fromUtf8(label));
    // The value used in the data travels with the button as a property. The labels can therefore
    // be reworded without touching the click handler, modeButton() or the stored mode.
    b->setProperty("grnValue", QString::fromLatin1(value));
    b->setChecked(m_details.paymentMode == QLatin1String(value));
    m_modes->addButton(b);
  }
  connect(m_modes, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
    GrnWizard::choosePaymentMode(m_details, b->property("grnValue").toString());
    // Choosing a mode may change the paid amount in m_details, so the field is brought into line.
    // A changed text already triggers refresh() through textChanged; the call below is still
    // needed for when the text stays the same.
    m_paid->setText(m_details.paidAmountText);
    refresh();
  });
  c->addWidget(modes);
  m_paySummary = new QLabel(body);
  m_paySummary->setObjectName(QStringLiteral("GrnPaySummary"));
  c->addWidget(m_paySummary);
  m_paid = grnStep2Input(dark, body, QStringLiteral("Paid Amount Upfront"), QStringLiteral("e.g. 500.00"));
  m_paid->setText(m_details.paidAmountText);
  connect(m_paid, &QLineEdit::textChanged, this, [this](const QString& t) {
    m_details.paidAmountText = t;
    refresh();
  });
  c->addWidget(grnStep2Field(m_paid));
  // The credit period: a chip per period, or a due date from the calendar.
  m_creditBlock = new QWidget(body);
  auto* credit = new QVBoxLayout(m_creditBlock);
  credit->setContentsMargins(0, 0, 0, 0);
  credit->addWidget(grnStep2Title(m_creditBlock, QStringLiteral("Credit Period & Due Date")));
  auto* chips = new QHBoxLayout;
  m_creditDays = new QButtonGroup(this);
  for (int days : {15, 30, 45, 60}) {
    auto* chip = new QPushButton(QStringLiteral("%1d").arg(days), m_creditBlock);
    chip->setCheckable(true);
    chip->setAccessibleName(QStringLiteral("%1 days").arg(days));
    m_creditDays->addButton(chip, days);
    chips->addWidget(chip);
  }
  // An exclusive group could not show all chips unchecked, which is needed when the credit period
  // is none of the four, for example 20 days. In this mode a click on the checked 30-day chip
  // would uncheck it, but refresh() in the handler checks it again from creditDays.
  m_creditDays->setExclusive(false);
  connect(m_creditDays, &QButtonGroup::idClicked, this, [this](int days) {
    m_details.creditDays = days;
    // Counted from the current moment in Sri Lanka time: on 10 March the 30-day chip gives 9
    // April, at the same time of day. A date picked from the calendar is set to midnight instead.
    m_details.dueDate =
        TimeSyncService::instance().now().toOffsetFromUtc(TimeSyncService::kSriLankaOffsetSeconds).addDays(days);
    refresh();
  });
  chips->addStretch(1);
  credit->addLayout(chips);
  m_dueDate = new QPushButton(m_creditBlock);
  m_dueDate->setAccessibleName(QStringLiteral("Due date"));
  connect(m_dueDate, &QPushButton::clicked, this,
          [this] { runDetached(pickDueDate(QPointer<GrnStep2Screen>(this)), "GrnStep2Screen.pickDueDate"); });
  credit->addWidget(m_dueDate, 0, Qt::AlignLeft);
  c->addWidget(m_creditBlock);
  // The upfront payment's method, cash source, bank account and cheque are made
  // when a mode that pays now is first chosen (a new note buys on credit).
  m_payColumn = c;

  QLabel* notesTitle = grnStep2Title(body, QStringLiteral("Notes"));
  col->addWidget(notesTitle);
  m_notes =
      grnStep2Input(dark, body, QStringLiteral("Notes"), QStringLiteral("e.g. Partial delivery, batch reference..."));
  m_notes->setText(m_details.notes);
  connect(m_notes, &QLineEdit::textChanged, this, [this](const QString& t) { m_details.notes = t; });
  col->addWidget(grnStep2Field(m_notes));

  AppButtonOptions previewLook;
  previewLook.label = QStringLiteral("Preview GRN");
  previewLook.icon = LineIcon::eye;
  previewLook.isDark = dark;
  previewLook.onPressed = [this] { preview(); };
  m_preview = new AppButton(previewLook, body);
  col->addWidget(m_preview);
  col->addStretch(1);
  // The order here is the order on the page, and true marks what goes to the right column of a
  // wide window. placeColumns() empties both layouts and puts back only what is listed, so a new
  // section missing from this list would lose its place in the layout after the first change of
  // width.
  m_parts = {
      {supplierCard, false}, {datesCard, true}, {addCard, false},   {m_linesTitle, false},          {m_lines, false},
      {billCard, true},      {payCard, true},   {notesTitle, true}, {grnStep2Field(m_notes), true}, {m_preview, true}};
  setVendor(m_vendor);
  refresh();
}

// Defaulted here, where Selected is a complete type, because the unique_ptr that owns it needs the
// full definition to delete it.
GrnStep2Screen::~GrnStep2Screen() = default;

// Switches between one and two columns. It returns at once while the mode stays the same, so the
// many resize events of a window being dragged do no layout work until the limit is crossed.
void GrnStep2Screen::placeColumns(bool wide) {
  if (wide == m_wide) return;
  m_wide = wide;
  // Deleting a layout item does not delete the widget it held, so the parts survive and can be
  // added again. The trailing stretches are removed as well, which is why both columns get a new
  // one at the end.
  const auto emptied = [](QVBoxLayout* l) {
    while (QLayoutItem* item = l->takeAt(0)) delete item;
  };
  emptied(m_leftColumn);
  emptied(m_rightColumn);
  for (const auto& [part, right] : m_parts) (wide && right ? m_rightColumn : m_leftColumn)->addWidget(part);
  // The parts keep their parent widget's look; the right column's body takes those that move.
  for (const auto& [part, right] : m_parts) {
    QWidget* owner = wide && right ? m_rightScroll->widget() : m_leftColumn->parentWidget();
    if (part->parentWidget() != owner) {
      // setParent() hides a widget, so a part moved this way has to be shown again afterwards.
      part->setParent(owner);
      part->show();
    }
  }
  m_leftColumn->addStretch(1);
  m_rightColumn->addStretch(1);
  m_rightScroll->setVisible(wide);
  m_lines->refit();
}

bool GrnStep2Screen::event(QEvent* event) {
  // The columns are placed before the parts are first polished and shown:
  // moving them to the other column afterwards costs far more.
  if (event->type() == QEvent::Polish) placeColumns(window()->width() >= 960);
  return QWidget::event(event);
}

// The width of the window decides, not that of this widget, with the same limit as in event(): 959
// pixels give one column and 960 give two.
void GrnStep2Screen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeColumns(window()->width() >= 960);
}

// This getter and those that follow, down to footerSubtotal(), first make the line editor, so they
// return a real widget even before a product is chosen. The editor stays hidden in that case.
QLineEdit* GrnStep2Screen::quantityInput() {
  buildLineEditor();
  return m_qty;
}
QLineEdit* GrnStep2Screen::costInput() {
  buildLineEditor();
  return m_cost;
}
QLineEdit* GrnStep2Screen::discountInput() {
  buildLineEditor();
  return m_discount;
}
QPushButton* GrnStep2Screen::addButton() {
  buildLineEditor();
  return m_add;
}
QLineEdit* GrnStep2Screen::sellingPriceInput() {
  buildLineEditor();
  return m_sellingPrice;
}
DiscountSection* GrnStep2Screen::saleDiscounts() {
  buildLineEditor();
  return m_sellDiscounts;
}
QPushButton* GrnStep2Screen::pricingToggle() {
  buildLineEditor();
  return m_priceToggle;
}
QLabel* GrnStep2Screen::footerNet() {
  buildLineEditor();
  return m_footerNet;
}
QLabel* GrnStep2Screen::footerSubtotal() {
  buildLineEditor();
  return m_footerSubtotal;
}

const std::optional<ProductModel>& GrnStep2Screen::selectedProduct() const { return m_selected->product; }

// Looks for the stored value, such as "CREDIT", not the label, and returns null for an unknown
// mode. The cast holds because the group contains only the QPushButtons that addSegment()
// returned.
QPushButton* GrnStep2Screen::modeButton(const QString& mode) const {
  for (QAbstractButton* b : m_modes->buttons())
    if (b->property("grnValue").toString() == mode) return static_cast<QPushButton*>(b);
  return nullptr;
}

// The day count is the button's id in the group, so a period without a chip, such as 20, gives
// null.
QPushButton* GrnStep2Screen::creditDaysButton(int days) const {
  return static_cast<QPushButton*>(m_creditDays->button(days));
}

// This getter and the payment getters after it make the block even while the note buys on credit.
// It is then present but hidden, and preview() starts reading the bank account from it, because
// m_bank is set from that point on.
QComboBox* GrnStep2Screen::methodBox() {
  buildPaymentBlock();
  return m_method;
}
GrnBankAccountField* GrnStep2Screen::bankAccount() {
  buildPaymentBlock();
  return m_bank;
}
QLineEdit* GrnStep2Screen::chequeNumberInput() {
  buildPaymentBlock();
  return m_chequeNumber;
}
QWidget* GrnStep2Screen::chequeBlock() {
  buildPaymentBlock();
  return m_chequeBlock;
}

// Searches by the stored value, "TILL" or "SAFE", and returns null for any other.
QPushButton* GrnStep2Screen::cashSourceButton(const QString& source) {
  buildPaymentBlock();
  for (QAbstractButton* b : m_cashSource->buttons())
    if (b->property("grnValue").toString() == source) return static_cast<QPushButton*>(b);
  return nullptr;
}

// A picked supplier, a newly created one, the Clear button and the constructor all come through
// here, so the line under the field, the Clear button and the owner's callback agree with
// m_vendor. An empty value means no supplier.
void GrnStep2Screen::setVendor(const std::optional<VendorModel>& vendor) {
  m_vendor = vendor;
  // The choice shows under the field; the field is for the next search.
  m_supplier->close();
  m_supplier->clear();
  // Both values go into a single arg() call on purpose. With chained calls a supplier name that
  // itself contains "%2" would have the phone number written into it.
  m_supplierLine->setText(vendor
                              ? QStringLiteral("%1 · Phone: %2")
                                    .arg(vendor->name, vendor->phone.isEmpty() ? QStringLiteral("N/A") : vendor->phone)
                              : QString());
  m_clear->setVisible(vendor.has_value());
  if (onVendorChanged) onVendorChanged(vendor);
}

// Runs on every change of the locations provider and rebuilds the box from scratch, with only
// active locations that may receive goods. The default is chosen before the index is looked up, so
// a location picked automatically also shows as selected.
void GrnStep2Screen::buildLocations() {
  m_offered.clear();
  for (const LocationModel& l : m_container.read(locationsProvider).state().locations)
    if (l.canReceiveGRN && l.isActive) m_offered.append(l);
  // While the locations are still loading an empty list proves nothing, so neither the notice nor
  // the box is shown until the load has ended.
  const bool none = m_offered.isEmpty() && !m_container.read(locationsProvider).state().isLoading;
  m_noLocation->setVisible(none);
  m_locationBox->setVisible(!m_offered.isEmpty());
  m_locationBox->clear();
  for (const LocationModel& l : m_offered) m_locationBox->addItem(l.name, l.id);
  chooseDefaultLocation();
  // Locations are found by id, as the list may have been reloaded with new copies. With no
  // location, or one not among those offered, the index is -1 and the box shows its placeholder
  // text.
  const int at = m_location ? m_locationBox->findData(m_location->id) : -1;
  m_locationBox->setCurrentIndex(at);
}

// An existing choice is never replaced, so a reload of the locations keeps what the user or the
// draft had set. Otherwise the first location marked as default wins, and without one the first
// offered: of A, B (default) and C (default) it takes B.
void GrnStep2Screen::chooseDefaultLocation() {
  if (m_location || m_offered.isEmpty()) return;
  LocationModel chosen = m_offered.first();
  for (const LocationModel& l : m_offered)
    if (l.isDefault) {
      chosen = l;
      break;
    }
  m_location = chosen;
  if (onLocationChanged) onLocationChanged(m_location);
}

// Does its work once; later calls stop at the guard, so callers may call it freely before touching
// a field of the editor. It is put at the end of the add-product card, whose layout the
// constructor saved in m_addColumn.
void GrnStep2Screen::buildLineEditor() {
  if (m_lineEditor) return;
  const bool dark = m_dark;
  // What shows once a product is chosen: its codes, the quantity, cost and
  // discount, the selling price with the payment discounts, and the subtotal.
  m_lineEditor = new QWidget(m_addColumn->parentWidget());
  auto* editor = new QVBoxLayout(m_lineEditor);
  editor->setContentsMargins(0, 0, 0, 0);
  editor->setSpacing(8);
  m_addColumn->addWidget(m_lineEditor);
  m_productLine = new QLabel(m_lineEditor);
  editor->addWidget(m_productLine);
  auto* figures = new QHBoxLayout;
  figures->setSpacing(10);
  // Builds one captioned column of the figures row and returns its caption label. Only the cost
  // column keeps that label, since selectProduct() rewrites it with the product's unit.
  const auto column = [this, figures](const QString& caption, QWidget* top, QLayout* below) {
    auto* v = new QVBoxLayout;
    v->setSpacing(4);
    auto* head = new QHBoxLayout;
    auto* label = new QLabel(caption, m_lineEditor);
    head->addWidget(label, 1);
    if (top) head->addWidget(top);
    v->addLayout(head);
    v->addLayout(below);
    figures->addLayout(v, 1);
    return label;
  };
  m_qty = grnStep2Input(dark, m_lineEditor, QStringLiteral("Qty Received"), QStringLiteral("1"));
  m_qty->setText(QStringLiteral("1"));
  m_qty->setAlignment(Qt::AlignCenter);
  auto* qtyRow = new QHBoxLayout;
  qtyRow->setSpacing(4);
  const ColorTokens& ink = Tokens::of(dark);
  auto* less = new AppPillButton(QStringLiteral("\u2212"), ink.brand, dark, std::nullopt, m_lineEditor);
  auto* more = new AppPillButton(QStringLiteral("+"), ink.brand, dark, std::nullopt, m_lineEditor);
  less->setAccessibleName(QStringLiteral("Less"));
  more->setAccessibleName(QStringLiteral("More"));
  for (AppPillButton* b : {less, more}) b->setFixedWidth(40);
  connect(less, &QAbstractButton::clicked, this, [this] { stepQuantity(false); });
  connect(more, &QAbstractButton::clicked, this, [this] { stepQuantity(true); });
  qtyRow->addWidget(less);
  qtyRow->addWidget(grnStep2Field(m_qty), 1);
  qtyRow->addWidget(more);
  column(QStringLiteral("Qty Received"), nullptr, qtyRow);
  m_cost = grnStep2Input(dark, m_lineEditor, QStringLiteral("Unit Cost"), QStringLiteral("0.00"));
  auto* costRow = new QHBoxLayout;
  costRow->addWidget(grnStep2Field(m_cost));
  m_costCaption = column(QStringLiteral("Unit Cost (unit)"), nullptr, costRow);
  m_discount = grnStep2Input(dark, m_lineEditor, QStringLiteral("Discount"), QStringLiteral("0.00"));
  // The tag shows the business's own currency symbol.
  m_discountTag = new AppPillButton(m_symbol, ink.brand, dark, std::nullopt, m_lineEditor);
  m_discountTag->setAccessibleName(QStringLiteral("Discount type"));
  // Switching the type keeps the typed number and changes its meaning: 10 as an amount becomes 10
  // percent. The footer is redrawn by hand because no text changed.
  connect(m_discountTag, &QAbstractButton::clicked, this, [this] {
    m_discountType = m_discountType == QLatin1String("fixed") ? QStringLiteral("percentage") : QStringLiteral("fixed");
    m_discountTag->setText(m_discountType == QLatin1String("percentage") ? QStringLiteral("%") : m_symbol);
    showFooter();
  });
  auto* discRow = new QHBoxLayout;
  discRow->addWidget(grnStep2Field(m_discount));
  column(QStringLiteral("Discount"), m_discountTag, discRow);
  editor->addLayout(figures);
  // textChanged also fires for setText(), so stepQuantity() and selectProduct() update the footer
  // through these connections. showFooter() ignores the call while no product is chosen.
  for (QLineEdit* e : {m_qty, m_cost, m_discount}) connect(e, &QLineEdit::textChanged, this, [this] { showFooter(); });

  // The selling price and the discounts a sale may give, folded away at first.
  auto* priceHead = new QHBoxLayout;
  m_priceToggle = PanelParts::textButton(QStringLiteral("Selling Price (MRP) & Discounts"),
                                         TextColors::onSurface(ink.brand, dark), m_lineEditor);
  m_priceToggle->setAccessibleName(QStringLiteral("Selling Price (MRP) & Discounts"));
  m_priceToggle->setCheckable(true);
  m_priceToggle->setIcon(LineIcons::icon(LineIcon::tag, Tokens::of(dark).brand, 16));
  m_priceHeadValue = new QLabel(m_lineEditor);
  m_priceHeadValue->setObjectName(QStringLiteral("GrnPriceHeadValue"));
  priceHead->addWidget(m_priceToggle);
  priceHead->addStretch(1);
  priceHead->addWidget(m_priceHeadValue);
  editor->addLayout(priceHead);
  m_priceBody = new QWidget(m_lineEditor);
  auto* priceCol = new QVBoxLayout(m_priceBody);
  priceCol->setContentsMargins(0, 0, 0, 0);
  priceCol->setSpacing(6);
  m_catalogPrice = new QLabel(m_priceBody);
  priceCol->addWidget(m_catalogPrice);
  auto* priceRow = new QHBoxLayout;
  GrnItemInputFieldOptions priceLook;
  priceLook.isDark = dark;
  priceLook.prefixText = m_currencyCode + QLatin1Char(' ');
  priceLook.accessibleName = QStringLiteral("Selling Price / MRP");
  auto* priceField = new GrnItemInputField(std::move(priceLook), m_priceBody);
  m_sellingPrice = priceField->lineEdit();
  // The handler uses m_sellDiscounts, which is created further down, so no text may be put into
  // this field before then.
  connect(m_sellingPrice, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_sellDiscounts->setPriceText(text);
    showFooter();
  });
  priceRow->addWidget(priceField, 1);
  priceRow->addWidget(new QLabel(QStringLiteral("Apply to all batches"), m_priceBody));
  m_allBatches = new AppSwitch(m_priceBody);
  m_allBatches->setAccessibleName(QStringLiteral("Apply to all batches"));
  priceRow->addWidget(m_allBatches);
  priceCol->addLayout(priceRow);
  DiscountSectionOptions sell;
  sell.currencyCode = m_currencyCode;
  sell.isDark = dark;
  m_sellDiscounts = new DiscountSection(std::move(sell), m_priceBody);
  priceCol->addWidget(m_sellDiscounts);
  editor->addWidget(m_priceBody);
  m_priceBody->hide();
  // From here on the fold follows the checked state of the toggle. selectProduct() and addLine()
  // close or open it with setChecked() and never show the body directly.
  connect(m_priceToggle, &QPushButton::toggled, m_priceBody, &QWidget::setVisible);

  // The live summary and "Add to GRN".
  auto* footer = new QHBoxLayout;
  auto* sums = new QVBoxLayout;
  sums->setSpacing(2);
  m_footerGross = new QLabel(m_lineEditor);
  m_footerGross->setObjectName(QStringLiteral("GrnAddFooterGross"));
  m_footerSubtotal = new QLabel(m_lineEditor);
  m_footerNet = new QLabel(m_lineEditor);
  m_footerNet->setObjectName(QStringLiteral("GrnAddFooterNet"));
  QFont big = m_footerNet->font();
  big.setPixelSize(20);
  big.setBold(true);
  m_footerNet->setFont(big);
  QPalette netInk = m_footerNet->palette();
  netInk.setColor(QPalette::WindowText, TextColors::onSurface(Tokens::of(dark).brand, dark));
  m_footerNet->setPalette(netInk);
  sums->addWidget(m_footerGross);
  sums->addWidget(m_footerSubtotal);
  sums->addWidget(m_footerNet);
  footer->addLayout(sums, 1);
  AppButtonOptions add;
  add.label = QStringLiteral("Add to GRN");
  add.icon = LineIcon::plus;
  add.height = 44;
  add.isDark = dark;
  add.onPressed = [this] { addLine(); };
  m_add = new AppButton(add, m_lineEditor);
  footer->addWidget(m_add, 0, Qt::AlignBottom);
  editor->addLayout(footer);
  // Made on demand (a test's or a reader's look at a field makes it too): it
  // shows only once a product is chosen, never by the layout on its own.
  m_lineEditor->setVisible(m_selected->product.has_value());
}

// Made once, when refresh() first meets a mode that pays now or when a getter asks for it. The
// saved values are filled in before the signals are connected, and showPaymentBlock() decides at
// the end which parts are visible.
void GrnStep2Screen::buildPaymentBlock() {
  if (m_paymentBlock) return;
  m_paymentBlock = new QWidget(m_payColumn->parentWidget());
  auto* pay = new QVBoxLayout(m_paymentBlock);
  pay->setContentsMargins(0, 0, 0, 0);
  pay->addWidget(new QLabel(QStringLiteral("Upfront Payment Method"), m_paymentBlock));
  m_method = new QComboBox(m_paymentBlock);
  m_method->setAccessibleName(QStringLiteral("Upfront Payment Method"));
  for (const auto& [label, value] :
       {std::pair{"Cash", "CASH"}, std::pair{"Card", "CARD"}, std::pair{"Bank Transfer", "BANK_TRANSFER"},
        std::pair{"Cheque", "CHEQUE"}, std::pair{"Other", "OTHER"}})
    m_method->addItem(QString::fromLatin1(label), QString::fromLatin1(value));
  // findData() gives -1 for a method that is not in the list, and the first entry is shown then.
  // The index is set before the signal is connected: the handler calls refresh(), and
  // showPaymentBlock() would use m_cashRow while it is still null.
  m_method->setCurrentIndex(std::max(0, m_method->findData(m_details.paymentMethod)));
  connect(m_method, &QComboBox::currentIndexChanged, this, [this] {
    m_details.paymentMethod = m_method->currentData().toString();
    refresh();
  });
  pay->addWidget(m_method);
  m_cashRow = SegmentedControl::track(m_dark, m_paymentBlock);
  m_cashSource = new QButtonGroup(this);
  for (const auto& [label, value] : {std::pair{"Drawer", "TILL"}, std::pair{"Cash Safe", "SAFE"}}) {
    QPushButton* b = SegmentedControl::addSegment(m_cashRow, QString::fromLatin1(label));
    b->setProperty("grnValue", QString::fromLatin1(value));
    b->setChecked(m_details.cashSource == QLatin1String(value));
    m_cashSource->addButton(b);
  }
  connect(m_cashSource, &QButtonGroup::buttonClicked, this,
          [this](QAbstractButton* b) { m_details.cashSource = b->property("grnValue").toString(); });
  pay->addWidget(m_cashRow);
  // The account shown is the one handed over.
  m_bank = new GrnBankAccountField(m_container, m_details.bankAccountId, m_dark, m_paymentBlock);
  pay->addWidget(m_bank);
  m_chequeBlock = new QWidget(m_paymentBlock);
  auto* cheque = new QVBoxLayout(m_chequeBlock);
  cheque->setContentsMargins(0, 0, 0, 0);
  m_chequeNumber = grnStep2Input(m_dark, m_chequeBlock, QStringLiteral("Cheque Number"), QStringLiteral("e.g. 123456"));
  m_chequeNumber->setText(m_details.chequeNumberText);
  connect(m_chequeNumber, &QLineEdit::textChanged, this, [this](const QString& t) { m_details.chequeNumberText = t; });
  cheque->addWidget(grnStep2Field(m_chequeNumber));
  auto* chequeDateRow = new QHBoxLayout;
  chequeDateRow->addWidget(new QLabel(QStringLiteral("Cheque Date"), m_chequeBlock));
  m_chequeDate = new QLabel(m_chequeBlock);
  m_chequeDate->setObjectName(QStringLiteral("GrnChequeDate"));
  chequeDateRow->addWidget(m_chequeDate, 1);
  auto* pickCheque = new QPushButton(QStringLiteral("Pick Date"), m_chequeBlock);
  pickCheque->setFlat(true);
  connect(pickCheque, &QPushButton::clicked, this,
          [this] { runDetached(pickChequeDate(QPointer<GrnStep2Screen>(this)), "GrnStep2Screen.pickChequeDate"); });
  chequeDateRow->addWidget(pickCheque);
  cheque->addLayout(chequeDateRow);
  m_chequeStatus = new QComboBox(m_chequeBlock);
  m_chequeStatus->setAccessibleName(QStringLiteral("Cheque Status"));
  for (const auto& [label, value] :
       {std::pair{"Pending", "PENDING"}, std::pair{"Cleared", "CLEARED"}, std::pair{"Bounced", "BOUNCED"}})
    m_chequeStatus->addItem(QString::fromLatin1(label), QString::fromLatin1(value));
  // As with the method, a status not in the list falls back to the first entry in the box.
  m_chequeStatus->setCurrentIndex(std::max(0, m_chequeStatus->findData(m_details.chequeStatus)));
  connect(m_chequeStatus, &QComboBox::currentIndexChanged, this,
          [this] { m_details.chequeStatus = m_chequeStatus->currentData().toString(); });
  cheque->addWidget(m_chequeStatus);
  pay->addWidget(m_chequeBlock);
  m_payColumn->addWidget(m_paymentBlock);
  // Made after the rest of the page, its controls would come last by Tab: they
  // follow the due date, as they stand.
  QList<QWidget*> inBlock;
  // The widgets are collected first and reordered afterwards, because setTabOrder() rewires the
  // very chain this loop walks. The walk ends at the first widget outside the block.
  for (QWidget* w = m_paymentBlock->nextInFocusChain(); w != m_paymentBlock && m_paymentBlock->isAncestorOf(w);
       w = w->nextInFocusChain())
    inBlock.append(w);
  QWidget* before = m_dueDate;
  for (QWidget* w : std::as_const(inBlock)) {
    // Labels and plain containers do not take the focus by Tab. Leaving them out makes each
    // control follow the previous control that does.
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    QWidget::setTabOrder(before, w);
    before = w;
  }
  m_paymentBlock->setVisible(false);
  showPaymentBlock();
}

// Shows what fits the current mode and method: cash has the drawer or safe choice, a cheque has
// its own fields, and a card payment has neither. It does nothing while the block has not been
// made, so refresh() can call it in every mode.
void GrnStep2Screen::showPaymentBlock() {
  if (!m_paymentBlock) return;
  m_paymentBlock->setVisible(m_details.paymentMode != QLatin1String("CREDIT"));
  m_cashRow->setVisible(m_details.paymentMethod == QLatin1String("CASH"));
  m_bank->setWanted(GrnWizard::usesBankAccount(m_details.paymentMethod));
  m_chequeBlock->setVisible(m_details.paymentMethod == QLatin1String("CHEQUE"));
  m_chequeDate->setText(m_details.chequeDate
                            ? TimeSyncService::toSriLanka(*m_details.chequeDate).toString(QStringLiteral("yyyy-MM-dd"))
                            : QStringLiteral("Select Date"));
}

// The common end of each way to choose a product: the dropdown, a matched code and a newly created
// product. It resets every figure of the line editor, so nothing typed for the previous product
// carries over.
void GrnStep2Screen::selectProduct(const ProductModel& product) {
  buildLineEditor();
  // Stored before the fields are filled, because the setText() calls below run showFooter(), which
  // reads the product from here. The footers shown in between are replaced by the final call at
  // the end.
  m_selected->product = product;
  // A search still waiting would otherwise run after the choice and could open the list again over
  // the line editor.
  m_searchTimer->stop();
  m_dropdown->close();
  m_search->setText(product.name);
  m_searchClear->show();
  m_qty->setText(QStringLiteral("1"));
  // The average cost is only a starting value: 1234.5 is shown as "1234.50", and a product without
  // a cost above zero starts at "0.00".
  m_cost->setText(product.averageCost > 0 ? QString::number(product.averageCost, 'f', 2) : QStringLiteral("0.00"));
  m_discount->clear();
  m_discountType = QStringLiteral("fixed");
  m_discountTag->setText(m_symbol);
  QStringList codes;
  if (!product.sku.isEmpty()) codes << QStringLiteral("SKU: ") + product.sku;
  if (!product.barcode.isEmpty()) codes << QStringLiteral("Barcode: ") + product.barcode;
  m_productLine->setText(codes.join(QStringLiteral("   ")));
  m_productLine->setVisible(!codes.isEmpty());
  // The product's own unit comes first, then kg for weighed goods, then the plain word. A weighed
  // product with no unit set therefore reads "Unit Cost (kg)".
  m_costCaption->setText(QStringLiteral("Unit Cost (%1)")
                             .arg(!product.measurementUnit.isEmpty() ? product.measurementUnit
                                  : product.isWeighted               ? QStringLiteral("kg")
                                                                     : QStringLiteral("unit")));
  GrnAddLine::Catalogue catalogue;
  catalogue.price = product.price;
  catalogue.warrantyDuration = product.warrantyDuration;
  catalogue.discount = product.discount;
  catalogue.discountType = product.discountType;
  catalogue.cashDiscount = product.cashDiscount;
  catalogue.cashDiscountType = product.cashDiscountType;
  catalogue.cardDiscount = product.cardDiscount;
  catalogue.cardDiscountType = product.cardDiscountType;
  const GrnAddLine::Prefill fill =
      GrnAddLine::prefillOf(catalogue, m_container.read(featureProvider(QStringLiteral("warranties"))));
  // The line editor has no field for these. They wait here until addLine() passes them on with the
  // typed values.
  m_selected->warranties = fill.warranties;
  const QString catalogText = QString::number(product.price, 'f', 2);
  // The catalogue price is only a hint in the empty field. showFooter() falls back to the same
  // price, so the heading and the hint agree.
  m_sellingPrice->setPlaceholderText(catalogText);
  m_sellingPrice->setText(fill.sellingPriceText);
  m_catalogPrice->setText(QStringLiteral("Selling Price / MRP    Catalog: ") +
                          CurrencyNumExt::toCurrencyFormat(product.price));
  m_sellDiscounts->setValues({fill.cashText, fill.cashType, fill.cardText, fill.cardType});
  // Needed although the price field's own handler does the same: setText() emits no signal when
  // the new text equals the old one, for example when both products leave the field empty.
  m_sellDiscounts->setPriceText(fill.sellingPriceText);
  m_allBatches->setChecked(false);
  m_priceToggle->setChecked(false);
  m_lineEditor->show();
  showFooter();
  m_qty->setFocus();
  // With the 1 selected, the first digit typed replaces it instead of being added to it.
  m_qty->selectAll();
}

// A quantity that cannot be read counts as 0 when going up and as 1 when going down. The size of
// the step depends on whether the product is weighed, and if the rule returns no value the field
// keeps its text. The footer follows through the field's textChanged signal.
void GrnStep2Screen::stepQuantity(bool up) {
  if (!m_selected->product) return;
  const bool weighed = m_selected->product->isWeighted;
  const std::optional<double> typed = GrnNumbers::parse(m_qty->text());
  std::optional<double> next;
  if (up) next = GrnCardRules::plus(typed.value_or(0), weighed);
  else next = GrnCardRules::minus(typed.value_or(1), weighed);
  if (next) m_qty->setText(GrnNumbers::quantityText(*next));
}

// Works from the raw texts each time, so it can run in the middle of typing. It stores nothing;
// addLine() reads the same fields again for the real line.
void GrnStep2Screen::showFooter() {
  if (!m_selected->product) return;
  const ProductModel& p = *m_selected->product;
  const QString unit = GrnAddLine::unitOf(p.measurementUnit, p.isWeighted);
  const GrnAddLine::Footer f =
      GrnAddLine::footerOf(m_qty->text(), m_cost->text(), m_discount->text(), m_discountType, unit);
  m_footerGross->setText(f.grossText + QStringLiteral("    ") + f.discountText);
  m_footerGross->setVisible(!f.grossText.isEmpty());
  m_footerSubtotal->setText(f.subtotalLabel);
  m_footerNet->setText(f.netText);
  // An empty selling price shows the catalogue price: with nothing typed and a price of 250 the
  // heading reads 250.00 after the currency code.
  const QString price = m_sellingPrice->text().isEmpty() ? QString::number(p.price, 'f', 2) : m_sellingPrice->text();
  m_priceHeadValue->setText(m_currencyCode + QLatin1Char(' ') + price);
}

// Gathers the editor's texts, has them checked and built into a line, and resets the editor. After
// a refusal it returns false with the typed values still in place, so the user can correct them;
// m_details.items changes only once the line has been built.
bool GrnStep2Screen::addLine() {
  if (!m_selected->product) return false;
  const ProductModel& p = *m_selected->product;
  GrnAddLine::Inputs in;
  in.productId = p.id;
  in.productName = p.name;
  in.trackingMethod = p.trackingMethod;
  in.measurementUnit = p.measurementUnit;
  in.isWeighted = p.isWeighted;
  in.pluCode = p.pluCode;
  in.costText = m_cost->text();
  in.quantityText = m_qty->text();
  in.discountText = m_discount->text();
  in.discountType = m_discountType;
  in.sellingPriceText = m_sellingPrice->text();
  const DiscountValues sale = m_sellDiscounts->values();
  in.cashText = sale.cashText;
  in.cashType = sale.cashType;
  in.cardText = sale.cardText;
  in.cardType = sale.cardType;
  in.applyToAllBatches = m_allBatches->isChecked();
  in.warranties = m_selected->warranties;
  in.warrantiesEnabled = m_container.read(featureProvider(QStringLiteral("warranties")));
  // A discount no sale could honour is refused with the editor's own text, its
  // tab in front.
  std::optional<QString> refused = DiscountMath::error(sale.cashText, sale.cashType);
  if (!refused) refused = DiscountMath::error(sale.cardText, sale.cardType);
  if (refused) {
    // The discount fields may be folded away, so the section is opened before it is asked to show
    // what is wrong.
    m_priceToggle->setChecked(true);
    m_sellDiscounts->validate();
    AppToast::showError(*refused);
    return false;
  }
  // The result holds either an error text or the finished line. The text is tested first, so
  // std::get below cannot meet the wrong type.
  const auto built = GrnAddLine::buildLine(in);
  if (const auto* error = std::get_if<QString>(&built)) {
    AppToast::showError(*error);
    return false;
  }
  const GrnItemModel line = std::get<GrnItemModel>(built);
  m_details.items.prepend(line);
  // Tells the next refresh() that this is a new row at the top, not a change to the existing rows.
  // refresh() sets it back to -1 after use.
  m_insertedRow = 0;
  // The lines have changed, so the discount is worked out again from the typed text before
  // refresh() shows the totals.
  m_details.billDiscount = GrnWizard::typedBillDiscount(m_details.billDiscountText, m_details.items);
  // p refers to this product, so it must not be read from here on. Emptying the product first also
  // makes showFooter() return at once when the fields below are cleared.
  m_selected->product.reset();
  m_selected->warranties.clear();
  m_search->clear();
  m_searchClear->hide();
  m_sellingPrice->clear();
  m_sellDiscounts->setValues({});
  m_allBatches->setChecked(false);
  m_lineEditor->hide();
  m_search->setFocus();
  refresh();
  return true;
}

// A row outside the list is ignored. The bill discount depends on the lines, so it is worked out
// again from its text before the totals are redrawn.
void GrnStep2Screen::removeLine(int row) {
  if (row < 0 || row >= m_details.items.size()) return;
  m_details.items.removeAt(row);
  m_details.billDiscount = GrnWizard::typedBillDiscount(m_details.billDiscountText, m_details.items);
  refresh();
}

// Checks the form and passes the draft to onDone. It returns false after showing the first problem
// reported by handOver(), and the form stays as it was, so it can be corrected and tried again.
bool GrnStep2Screen::preview() {
  if (!m_submitted) {
    // Missing serial numbers are marked only after the first attempt, so a fresh line is not shown
    // as wrong while it is being filled in. The flag stays set, and later refreshes add or remove
    // the marks as the lines change.
    m_submitted = true;
    refresh();
  }
  m_details.multiBranch = m_container.read(isMultiBranchEnabledProvider);
  // Works on a copy. A refused attempt, or several previews in a row, leave m_draft as it was when
  // the screen opened. Supplier and location are added here because they are not part of
  // m_details.
  GrnDraft current = m_draft;
  current.vendorId = m_vendor ? m_vendor->id : QString();
  current.locationId = m_location ? m_location->id : QString();
  // Without the payment block nothing is paid now, and no account is sent.
  if (m_bank) m_details.bankAccountId = m_bank->chosen();
  const auto result = GrnWizard::handOver(m_details, m_vendor.has_value(), m_location.has_value(), current);
  if (const auto* error = std::get_if<QString>(&result)) {
    AppToast::showError(*error);
    return false;
  }
  if (onDone) onDone(std::get<GrnDraft>(result));
  return true;
}

// The one way to change an existing line. The function receives the old line and returns its
// replacement, so the edit, the new bill discount and the redraw stay together. A row outside the
// list is ignored and the function is not called.
void GrnStep2Screen::updateLine(int row, const std::function<GrnItemModel(const GrnItemModel&)>& change) {
  if (row < 0 || row >= m_details.items.size()) return;
  m_details.items[row] = change(m_details.items.at(row));
  m_details.billDiscount = GrnWizard::typedBillDiscount(m_details.billDiscountText, m_details.items);
  refresh();
}

// Gives null when the row has no open editor or when that editor is another kind of widget, so
// callers have to test the result.
GrnItemCard* GrnStep2Screen::lineCard(int row) const { return qobject_cast<GrnItemCard*>(m_lines->editorOf(row)); }

// Redraws all that depends on m_details, and has to be called after each change that affects
// lines, totals or payment. It must not set the text of the bill discount or paid amount field:
// their change handlers call this method, so it would run inside itself. It ends by telling the
// owner through onChanged.
void GrnStep2Screen::refresh() {
  const double linesTotal = GrnLineMath::linesTotal(m_details.items);
  GrnItemCardContext context;
  context.symbol = m_symbol;
  context.currencyCode = m_currencyCode;
  context.billDiscount = GrnLineMath::billDiscountInForce(m_details.billDiscount, linesTotal);
  context.linesTotal = linesTotal;
  QList<bool> serialErrors;
  // One flag per line, in the same order as the lines. A serialised line with quantity 3 and two
  // serial numbers is flagged once a preview was tried; with three it is not. The quantity is cut
  // to a whole number for the comparison.
  for (const GrnItemModel& l : m_details.items)
    serialErrors.append(m_submitted && l.trackingMethod == QLatin1String("SERIALIZED") &&
                        l.serialNumbers.size() != static_cast<qint64>(l.quantityReceived));
  m_lineModel->setLines(m_details.items, serialErrors, context, m_insertedRow);
  // Used up by the call above. Left at 0, the next plain refresh would again report a new row at
  // the top.
  m_insertedRow = -1;
  m_lines->refit();
  m_linesTitle->setText(QStringLiteral("Received Products (%1)").arg(m_details.items.size()));
  const double total = GrnLineMath::linesTotal(m_details.items);
  const double inForce = GrnLineMath::billDiscountInForce(m_details.billDiscount, total);
  const double payable = GrnWizard::netPayable(m_details);
  if (inForce > 0) {
    // With lines of 2000.00 and a discount of 100.00 in force the second row reads 5.00%, since
    // 100 / 2000 * 100 is 5. The whole block is skipped, and the label hidden, when no discount is
    // in force.
    QString text = QStringLiteral("Gross Total: %1 %2\nDiscount (%3%): - %1 %4\n")
                       .arg(m_symbol, QString::number(total, 'f', 2), QString::number(inForce / total * 100, 'f', 2),
                            QString::number(inForce, 'f', 2));
    bool free = false;
    // A single line whose cost is not above zero is enough to add the note about free items.
    for (const GrnItemModel& l : m_details.items) free = free || !(l.costPrice > 0);
    if (free) text += QStringLiteral("Free items remain separate at %1 0.00 cost\n").arg(m_symbol);
    text += QStringLiteral("Net Payable: %1 %2").arg(m_symbol, QString::number(payable, 'f', 2));
    m_billSummary->setText(text);
  }
  m_billSummary->setVisible(inForce > 0);
  const GrnWizard::PaymentSummary s =
      GrnWizard::paymentSummary(m_details.paymentMode, payable, m_details.paidAmountText);
  m_paySummary->setText(QStringLiteral("Paying Now %1    Remaining Debt %2")
                            .arg(QString::number(s.payingNow, 'f', 2), QString::number(s.remaining, 'f', 2)));
  // The three modes differ in what they show: FULL has the payment method alone, CREDIT the credit
  // period alone, and PARTIAL both, together with this amount field.
  grnStep2Field(m_paid)->setVisible(m_details.paymentMode == QLatin1String("PARTIAL"));
  // Has to come before showPaymentBlock(), which does nothing while there is no block. Once made,
  // the block is kept and only hidden when the mode goes back to credit, so its entries are not
  // lost.
  if (m_details.paymentMode != QLatin1String("CREDIT")) buildPaymentBlock();
  showPaymentBlock();
  m_creditBlock->setVisible(m_details.paymentMode != QLatin1String("FULL"));
  for (QAbstractButton* chip : m_creditDays->buttons())
    chip->setChecked(m_creditDays->id(chip) == m_details.creditDays);
  m_dueDate->setText(m_details.dueDate
                         ? TimeSyncService::toSriLanka(*m_details.dueDate).toString(QStringLiteral("dd MMM yyyy"))
                         : QStringLiteral("Pick Due Date"));
  if (onChanged) onChanged();
}

// Turns a typed or scanned code into a chosen product. Loaded products are tried first, without a
// request; only then is the repository asked. An exact match wins there. Failing that, a single
// result is taken, or the first of several when pickFirst is set. So three near matches after a
// scan give the first one, while after Enter they open the list. The code is taken by value
// because the caller's string may be gone while this waits.
QCoro::Task<> GrnStep2Screen::findCode(QPointer<GrnStep2Screen> self, QString code, bool pickFirst) {
  if (!self) co_return;
  const QString c = code.trimmed();
  if (c.isEmpty()) co_return;
  const auto matchIn = [](const QList<ProductModel>& list, const QString& text) -> std::optional<ProductModel> {
    QList<GrnAddLine::ProductCodes> codes;
    for (const ProductModel& p : list) codes.append(grnStep2Codes(p));
    // The codes are collected in the order of the products, so the index found is also the
    // product's place in the list. A negative index means no match. The product is returned as a
    // copy, which a later change of the provider's list cannot affect.
    const int at = GrnAddLine::exactMatch(codes, text);
    return at < 0 ? std::nullopt : std::optional<ProductModel>(list.at(at));
  };
  if (auto held = matchIn(self->m_container.read(productProvider).state().products, c)) {
    self->selectProduct(*held);
    AppToast::showSuccess(QStringLiteral("Product matched: ") + held->name);
    co_return;
  }
  // This shared pointer keeps the repository alive during the wait, even if the screen is closed
  // and nothing else holds it.
  std::shared_ptr<ProductRepository> repository = self->m_container.readShared(productRepositoryProvider);
  QList<ProductModel> found;
  try {
    QCoro::Task<QList<ProductModel>> ask = repository->getProducts(10, c, self->catalogueType(), true);
    found = co_await std::move(ask);
  } catch (const std::exception& e) {
    // The screen may have been closed before the request failed; there is no point in an error
    // message then.
    if (self) AppToast::showError(QStringLiteral("Search failed: ") + QString::fromUtf8(e.what()));
    co_return;
  }
  if (!self) co_return;
  if (found.isEmpty()) {
    AppToast::showError(QStringLiteral("No product found for \"%1\"").arg(c));
    co_return;
  }
  std::optional<ProductModel> pick = matchIn(found, c);
  if (!pick && (pickFirst || found.size() == 1)) pick = found.first();
  if (!pick) {
    // Several near matches: the list shows them for a pick.
    self->fetchProducts(c);
    self->m_dropdown->open();
    co_return;
  }
  self->selectProduct(*pick);
  AppToast::showSuccess(QStringLiteral("Product matched: ") + pick->name);
}

// Read at each search, so a changed business setting takes effect with the next fetch. Ingredients
// are included only if both the restaurant setting and its recipe module are on; with no business
// loaded the answer is products alone.
QString GrnStep2Screen::catalogueType() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  const bool recipes = business.business && business.business->restaurantConfig.enabled &&
                       business.business->restaurantConfig.modules.recipe;
  return recipes ? QStringLiteral("product,ingredient") : QStringLiteral("product");
}

// Returns before the products arrive. They reach the dropdown through the productProvider listener
// set up in the constructor. Blank text gives an empty search filter, which is how the cleared
// field and the first focus ask for the general list.
void GrnStep2Screen::fetchProducts(const QString& text) {
  ProductFilters filters;
  filters.search = text.trimmed();
  filters.type = catalogueType();
  runDetached(m_container.read(productProvider).fetchProducts(filters), "GrnStep2Screen.products");
}

// Opens the page for a new product with the searched text as its name and waits until that page
// returns. The name is read before the wait, while the field still holds what the user typed.
QCoro::Task<> GrnStep2Screen::createFromSearch(QPointer<GrnStep2Screen> self) {
  if (!self) co_return;
  const QString name = self->m_search->text().trimmed();
  self->m_dropdown->close();
  self->m_search->clearFocus();
  QCoro::Task<std::any> page = self->m_router.push(QStringLiteral("/products/create"), std::any(name));
  const std::any result = co_await std::move(page);
  if (!self) co_return;
  // The pointer form of any_cast gives null instead of throwing when the page was left without a
  // product. The search field and any earlier choice then stay as they are.
  if (const auto* created = std::any_cast<ProductModel>(&result)) {
    self->selectProduct(*created);
    AppToast::showSuccess(QStringLiteral("Product created and selected: ") + created->name);
  }
}

// Handles the two fields whose keys and clicks mean more than text entry: the bill date and the
// product search. Returning true keeps an event from the line edit; cases that break pass it on,
// so normal cursor and typing behaviour remains.
bool GrnStep2Screen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_billDate) {
    const bool press = event->type() == QEvent::MouseButtonRelease;
    // The date field cannot be typed into, so these keys make the calendar reachable without a
    // mouse. Other keys, Tab among them, pass through.
    const bool key = event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space ||
                                                           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (press || key) {
      runDetached(pickBillDate(QPointer<GrnStep2Screen>(this)), "GrnStep2Screen.pickBillDate");
      return true;
    }
  }
  if (watched == m_search) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        m_dropdown->open();
        break;
      case QEvent::FocusIn:
        // Fetches only when nothing is typed and no products are held, so going back to the field
        // with a filled list costs no request.
        if (m_search->text().trimmed().isEmpty() && m_container.read(productProvider).state().products.isEmpty())
          fetchProducts(QString());
        // The focus handed back after "Add to GRN" leaves the list closed
        // until the user types or clicks.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::OtherFocusReason) m_dropdown->open();
        break;
      case QEvent::FocusOut:
        // Closing at once could take the list away before a click on it has been handled. After
        // 250 ms the focus is tested again, so a quick return to the field keeps the list open.
        // With this as the context, the timer does nothing once the screen is destroyed.
        QTimer::singleShot(250, this, [this] {
          if (!m_search->hasFocus()) m_dropdown->close();
        });
        break;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
          if (!m_dropdown->isOpen()) m_dropdown->refresh();
          m_dropdown->open();
          m_dropdown->moveCurrent(key == Qt::Key_Down ? 1 : -1);
          return true;
        }
        // If an entry was picked, the key is consumed and returnPressed is not emitted. Without a
        // pick the key goes on to the line edit, whose returnPressed starts findCode() with the
        // typed text.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_dropdown->pickCurrent()) return true;
        // Escape is taken only to close an open list. With the list closed it passes on and keeps
        // its usual effect for the surrounding page.
        if (key == Qt::Key_Escape && m_dropdown->isOpen()) {
          m_dropdown->close();
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Opens the page for a new supplier and asks for the created record to be returned. If the page is
// left without one, the cast gives null and the current supplier stays.
QCoro::Task<> GrnStep2Screen::addSupplier(QPointer<GrnStep2Screen> self) {
  if (!self) co_return;
  QVariantMap extra{{QStringLiteral("returnCreated"), true}};
  QCoro::Task<std::any> page = self->m_router.push(QStringLiteral("/vendors/create"), std::any(extra));
  const std::any result = co_await std::move(page);
  if (!self) co_return;
  if (const auto* created = std::any_cast<VendorModel>(&result)) self->setVendor(*created);
}

// Converts to Sri Lanka time before formatting, so a receipt at 14:07 there reads "02:07 PM"
// whatever offset the stored value carries.
void GrnStep2Screen::showReceipt() {
  const QDateTime at = TimeSyncService::toSriLanka(m_details.grnDate);
  m_receipt->setText(at.toString(QStringLiteral("MMM dd, yyyy")) + QStringLiteral(" • ") +
                     at.toString(QStringLiteral("hh:mm AP")));
}

// Changes the day of the receipt and keeps its time. Closing the calendar without a choice leaves
// the receipt untouched.
QCoro::Task<> GrnStep2Screen::pickDate(QPointer<GrnStep2Screen> self) {
  if (!self) co_return;
  const QDateTime old = self->m_details.grnDate;
  DateTimeRange initial;
  initial.start = old;
  initial.end = old;
  // A receipt lies in the past: nothing after today.
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self, initial, QDate(2020, 1, 1), today, false);
  const std::optional<DateTimeRange> chosen = co_await std::move(dialog);
  if (!self || !chosen) co_return;
  // The time must be read in Sri Lanka time. 01:30 on 6 March there is 20:00 on 5 March in UTC, so
  // taking the hour from a UTC value would shift the receipt.
  const QDateTime local = TimeSyncService::toSriLanka(old);
  self->m_details.grnDate = grnStep2Colombo(chosen->start.date(), local.time());
  self->showReceipt();
}

// An empty text lets the field's hint show again, and the cross is offered only while there is a
// date to remove.
void GrnStep2Screen::showBillDate() {
  const auto& day = m_details.supplierInvoiceDate;
  m_billDate->setText(day ? TimeSyncService::toSriLanka(*day).toString(QStringLiteral("MMM dd, yyyy")) : QString());
  m_billDateClear->setVisible(day.has_value());
}

// Stores the chosen day as midnight in Sri Lanka. The calendar opens on the present bill date, or
// on today if none is set, and allows up to 365 days ahead. A cancelled dialog keeps the old date.
QCoro::Task<> GrnStep2Screen::pickBillDate(QPointer<GrnStep2Screen> self) {
  if (!self) co_return;
  const QDateTime now = TimeSyncService::instance().now().toOffsetFromUtc(TimeSyncService::kSriLankaOffsetSeconds);
  DateTimeRange initial;
  initial.start = self->m_details.supplierInvoiceDate.value_or(now);
  initial.end = initial.start;
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self, initial, QDate(2020, 1, 1), now.date().addDays(365), false);
  const std::optional<DateTimeRange> chosen = co_await std::move(dialog);
  if (!self || !chosen) co_return;
  self->m_details.supplierInvoiceDate = grnStep2Colombo(chosen->start.date(), QTime(0, 0));
  self->showBillDate();
}

// The counterpart of pickDate(): the day stays and the time changes. The receipt is converted
// first, so the day kept is the one the user sees, not the UTC day.
QCoro::Task<> GrnStep2Screen::pickTime(QPointer<GrnStep2Screen> self) {
  if (!self) co_return;
  const QDateTime local = TimeSyncService::toSriLanka(self->m_details.grnDate);
  QCoro::Task<std::optional<QTime>> dialog = TimePickerDialog::pick(self, local.time());
  const std::optional<QTime> chosen = co_await std::move(dialog);
  if (!self || !chosen) co_return;
  self->m_details.grnDate = grnStep2Colombo(local.date(), *chosen);
  self->showReceipt();
}

QCoro::Task<> GrnStep2Screen::pickChequeDate(QPointer<GrnStep2Screen> self) {
  if (!self) co_return;
  const QDateTime now = TimeSyncService::instance().now().toOffsetFromUtc(TimeSyncService::kSriLankaOffsetSeconds);
  DateTimeRange initial;
  initial.start = self->m_details.chequeDate.value_or(now);
  initial.end = initial.start;
  // Post-dated cheques: a year ahead at least.
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self, initial, QDate(2020, 1, 1), GrnWizard::latestChequeDate(now), false);
  const std::optional<DateTimeRange> chosen = co_await std::move(dialog);
  if (!self || !chosen) co_return;
  self->m_details.chequeDate = grnStep2Colombo(chosen->start.date(), QTime(0, 0));
  // A full refresh() is used because the cheque date's label is written by showPaymentBlock(),
  // which it calls.
  self->refresh();
}

QCoro::Task<> GrnStep2Screen::pickDueDate(QPointer<GrnStep2Screen> self) {
  if (!self) co_return;
  const QDateTime now = TimeSyncService::instance().now().toOffsetFromUtc(TimeSyncService::kSriLankaOffsetSeconds);
  DateTimeRange initial;
  // Without a due date the calendar opens on the day the current credit period would give: with 30
  // days on 10 March that is 9 April.
  initial.start = self->m_details.dueDate.value_or(now.addDays(self->m_details.creditDays));
  initial.end = initial.start;
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self, initial, QDate(2020, 1, 1), GrnWizard::latestDueDate(now), false);
  const std::optional<DateTimeRange> chosen = co_await std::move(dialog);
  if (!self || !chosen) co_return;
  // The date goes through GrnWizard together with the present time instead of being stored
  // directly here. refresh() then sets the chips again from creditDays, so they match whatever
  // period m_details holds afterwards.
  GrnWizard::pickDueDate(self->m_details, grnStep2Colombo(chosen->start.date(), QTime(0, 0)), now);
  self->refresh();
}
