/*
 * Files a warranty claim in two steps: a form that gathers the claim and a review page that
 * submits it. The choices hang on one another in the order customer, invoice, line, serial;
 * changing one clears those after it, and the render methods rebuild the affected widgets from
 * these fields and the providers' state. The invoices come from the shared invoice list, which is
 * narrowed to the customer while this screen shows and widened again when it hides.
 * validateAndContinue() guards the way to the review, and submitClaim() sends the draft and closes
 * the screen with the filed claim.
 */
#include "features/warranties/presentation/screens/warranty_create_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/utils/warranty_claim_terms.h"

#include "core/errors/app_exception.h"
#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/localization_notifier.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/warranty_colors.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/rounded_frame.h"
#include "core/widgets/shown_watch.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/flow_progress_bars.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

namespace Terms = WarrantyClaimTerms;

// A rounded panel in a fill and border of its own behind its children.
class WarrantyPanel : public QWidget {
 public:
  WarrantyPanel(QColor fill, QColor border, QWidget* parent) : QWidget(parent), m_fill(fill), m_border(border) {}
  // The colours are read only while painting, so a change needs the repaint asked for here.
  // renderItem() uses this to turn the same box neutral, red or green.
  void setColours(QColor fill, QColor border) {
    m_fill = fill;
    m_border = border;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    RoundedFrame::paint(p, rect().adjusted(0, 0, -1, -1),
                        {.fill = m_fill, .border = m_border, .borderWidth = 1.0, .radius = 12});
  }

 private:
  QColor m_fill;
  QColor m_border;
};

// One invoice line to pick: the check mark, the title, the quantity and price,
// the "SERIALIZED" badge; outlined in the brand blue while selected. Tab reaches
// it, Space or Return picks it.
class WarrantyLineTile : public QAbstractButton {
 public:
  WarrantyLineTile(QString title, QString detail, bool serialized, bool selected, bool dark, QWidget* parent)
      : QAbstractButton(parent),
        m_title(std::move(title)),
        m_detail(std::move(detail)),
        m_serialized(serialized),
        m_dark(dark) {
    // A click toggles the tile by itself, but the choice lives in the screen's m_line. Clicking
    // the selected tile unchecks it for a moment, then the rebuild after selectLine() makes a new
    // tile that is checked again.
    setCheckable(true);
    setChecked(selected);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(64);
    // The texts are painted by hand and not set as the button's text, so assistive tools learn
    // them only from this name.
    setAccessibleName(m_title + QStringLiteral(", ") + m_detail + (m_serialized ? QStringLiteral(", serialized") : ""));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor brand = WarrantyColors::kBrand;
    const bool on = isChecked();
    // Focus and selection share the brand colour and differ in width: 1 for a tile that only has
    // the focus, 2 for the selected one.
    RoundedFrame::paint(p, rect().adjusted(1, 1, -2, -2),
                        {.fill = PanelParts::surface(m_dark),
                         .border = on || hasFocus() ? brand : PanelParts::neutralBorder(m_dark),
                         .borderWidth = on ? 2.0 : 1.0,
                         .radius = 10});
    if (on) {
      p.setPen(Qt::NoPen);
      QColor wash = brand;
      wash.setAlphaF(m_dark ? 0.18 : 0.07);
      p.setBrush(wash);
      p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 9, 9);
    }
    LineIcons::paint(p, on ? LineIcon::checkCircle : LineIcon::square, QRectF(14, 22, 20, 20),
                     on ? brand : PanelParts::mutedText(m_dark));
    QFont title = AppTextStyles::bodyMedium(m_dark).withWeight(600).font();
    QFont detail = AppTextStyles::bodySmall(m_dark).font();
    const int textLeft = 46;
    // The right limit of the texts, moved left when a badge is drawn. At width 400 it starts at
    // 388; a badge 80 wide begins at 308, the limit becomes 300, and the title has 300 - 46 = 254
    // pixels before it is cut.
    int right = width() - 12;
    if (m_serialized) {
      QFont badge = AppTextStyles::bodySmall(m_dark).withSize(10).withWeight(700).font();
      const QString text = QStringLiteral("SERIALIZED");
      const int w = QFontMetrics(badge).horizontalAdvance(text) + 12;
      const QRect pill(right - w, height() / 2 - 10, w, 20);
      QColor tint = WarrantyColors::kViolet;
      tint.setAlphaF(0.14);
      p.setPen(Qt::NoPen);
      p.setBrush(tint);
      p.drawRoundedRect(pill, 6, 6);
      p.setFont(badge);
      p.setPen(WarrantyColors::kViolet);
      p.drawText(pill, Qt::AlignCenter, text);
      right = pill.left() - 8;
    }
    p.setFont(title);
    p.setPen(PanelParts::strongText(m_dark));
    p.drawText(QRect(textLeft, 10, right - textLeft, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(title).elidedText(m_title, Qt::ElideRight, right - textLeft));
    p.setFont(detail);
    p.setPen(PanelParts::mutedText(m_dark));
    p.drawText(QRect(textLeft, 34, right - textLeft, 20), Qt::AlignLeft | Qt::AlignVCenter, m_detail);
  }

 private:
  QString m_title;
  QString m_detail;
  bool m_serialized;
  bool m_dark;
};

// The invoice drop-down, which tells when its list opens.
class WarrantyInvoiceCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> onOpened;
  // The base call comes first so that the list is laid out when onOpened reads its scroll bar's
  // range.
  void showPopup() override {
    QComboBox::showPopup();
    if (onOpened) onOpened();
  }
};

QLabel* warrantyHeading(const QString& text, bool dark, QWidget* parent) {
  return PanelParts::label(text, AppTextStyles::h3(dark).withSize(16), parent, Qt::AlignLeft, true);
}

// Uses the same day conversion as the expiry calculation in warranty(), so the purchase date shown
// and the expiry date start from the same day. A missing date gives an empty text.
QString warrantyDayText(const std::optional<QDateTime>& at) {
  return at ? Terms::purchaseDay(*at).toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace

// The screen may start empty or with a customer, an invoice and a serial handed in. The choices
// are stored first, then the pages are built, and only then do the subscriptions and the first
// rendering follow, as those write into the pages' widgets.
WarrantyCreateScreen::WarrantyCreateScreen(ProviderContainer& container, AppRouter& router, WarrantyCreateInputs inputs,
                                           QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("warrantyCreateScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_customer = std::move(inputs.customer);
  m_invoice = std::move(inputs.invoice);
  m_serial = inputs.serialNumber;
  // An empty serial counts as none. serialForReview() prefers m_serial whenever it is set, so an
  // empty value kept here would hide a serial typed by the user.
  if (m_serial && m_serial->isEmpty()) m_serial.reset();
  if (m_invoice) m_line = Terms::lineForSerial(*m_invoice, m_serial);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = LocalizationRefExtension::tr(container, QStringLiteral("new_warranty_claim"));
  bar.leading = std::make_shared<const AppBarWidgetBuilder>([this]() -> QWidget* {
    auto* backButton = PanelParts::iconButton(LineIcon::arrowLeft, QStringLiteral("Back"),
                                              PanelParts::strongText(m_dark), 40, 22, nullptr);
    // The back requests of the keys and the mouse press this button too.
    backButton->setObjectName(QStringLiteral("appBarBack"));
    connect(backButton, &QPushButton::clicked, this, [this] { back(); });
    return backButton;
  });
  layout->addWidget(new CustomAppBar(container, bar, this));

  auto* frame = new QWidget(this);
  frame->setMaximumWidth(1000);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(16, 12, 16, 0);
  column->setSpacing(12);
  m_bars = new FlowProgressBars(2, m_dark, frame);
  column->addWidget(m_bars);
  m_pages = new QStackedWidget(frame);
  auto* form = new QWidget;
  auto* review = new QWidget;
  // Both pages have to exist before the subscriptions below, whose callbacks clear and refill
  // layouts made in these two calls.
  buildForm(form);
  buildReview(review);
  auto* formScroll = new QScrollArea(m_pages);
  formScroll->setWidgetResizable(true);
  formScroll->setFrameShape(QFrame::NoFrame);
  formScroll->setWidget(form);
  formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The page's own background shows through, in either theme.
  formScroll->viewport()->setAutoFillBackground(false);
  form->setAutoFillBackground(false);
  auto* reviewScroll = new QScrollArea(m_pages);
  reviewScroll->setWidgetResizable(true);
  reviewScroll->setFrameShape(QFrame::NoFrame);
  reviewScroll->setWidget(review);
  reviewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  reviewScroll->viewport()->setAutoFillBackground(false);
  review->setAutoFillBackground(false);
  // The order fixes the step numbers: goToStep() uses 0 for the form and 1 for the review, both as
  // page index and as progress step.
  m_pages->addWidget(formScroll);
  m_pages->addWidget(reviewScroll);
  column->addWidget(m_pages, 1);
  auto* centre = new QHBoxLayout;
  centre->addStretch(0);
  centre->addWidget(frame, 1);
  centre->addStretch(0);
  layout->addLayout(centre, 1);

  m_invoices = container.listen(invoiceProvider, [this] { renderInvoices(); });
  watchShown(this, container, invoiceProvider);
  m_products = container.listen(productProvider, [this] { renderItem(); });
  m_list = container.listen(warrantyStateProvider, [this] { renderReview(); });
  // Customer changes need no redraw here; the subscription only holds the provider for as long as
  // the screen lives.
  m_customers = container.listen(customerProvider, [] {});
  runDetached(container.read(customerProvider).fetchCustomers(), "WarrantyCreateScreen.customers");
  // A customer handed in gets the same narrowing as one picked in the form. Until the shared list
  // carries that customer's id, renderInvoices() shows the loading ring.
  if (m_customer) narrowInvoices(m_customer->id);
  renderInvoices();
  renderItem();
  goToStep(0);
}

WarrantyCreateScreen::~WarrantyCreateScreen() = default;

// Undoes what hideEvent() did when the screen comes back, for example from under another page. On
// the first show the constructor has already subscribed and narrowed, so neither test normally
// applies. Listening is restored before narrowing so that the resulting list changes are seen.
void WarrantyCreateScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!m_invoices.isActive()) m_invoices = m_container.listen(invoiceProvider, [this] { renderInvoices(); });
  if (m_customer && !m_narrowed) narrowInvoices(m_customer->id);
}

// Gives the shared invoice list back. Without a narrowing by this screen there is nothing to undo,
// and the subscription stays as it is.
void WarrantyCreateScreen::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!m_narrowed) return;
  // Cleared so that the next showEvent() narrows the list again for the customer still chosen.
  m_narrowed = false;
  // Widened again for the screens still showing the shared invoice list (none
  // left: it goes with this screen's hold).
  m_invoices = Subscription();
  // Tested after letting go of the subscription: reading a provider that no longer exists would
  // create it again just to widen it.
  if (m_container.exists(invoiceProvider)) {
    InvoiceFilters f;
    // The empty customer id is what takes the customer filter off.
    f.customerId = QString();
    runDetached(m_container.read(invoiceProvider).applyFilters(f), "WarrantyCreateScreen.widen");
  }
}

// Makes the fixed parts of the form once. The invoice area, the line list, the chip row and the
// warranty box start empty and are refilled by renderInvoices() and renderItem(). The text fields
// are deliberately outside those areas: a rebuild on each keystroke of the serial search would
// otherwise cost them their text and focus.
void WarrantyCreateScreen::buildForm(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 24);
  outer->setSpacing(16);
  m_columns = new QBoxLayout(QBoxLayout::TopToBottom);
  m_columns->setSpacing(24);
  outer->addLayout(m_columns);

  auto* customerPart = new QWidget(page);
  auto* customerColumn = new QVBoxLayout(customerPart);
  customerColumn->setContentsMargins(0, 0, 0, 0);
  customerColumn->setSpacing(12);
  m_customerField = new CustomerDropdownSelector(
      m_container, m_customer, [this](const std::optional<CustomerModel>& c) { onCustomerChanged(c); }, customerPart);
  customerColumn->addWidget(m_customerField);
  auto* invoiceArea = new QWidget(customerPart);
  m_invoicePart = new QVBoxLayout(invoiceArea);
  m_invoicePart->setContentsMargins(0, 0, 0, 0);
  m_invoicePart->setSpacing(8);
  customerColumn->addWidget(invoiceArea);
  customerColumn->addStretch();
  m_columns->addWidget(customerPart, 1);

  // The item part's column; its content only once an invoice is chosen.
  auto* itemColumn = new QWidget(page);
  auto* itemColumnLayout = new QVBoxLayout(itemColumn);
  itemColumnLayout->setContentsMargins(0, 0, 0, 0);
  m_itemPart = new QWidget(itemColumn);
  itemColumnLayout->addWidget(m_itemPart);
  itemColumnLayout->addStretch();
  auto* item = new QVBoxLayout(m_itemPart);
  item->setContentsMargins(0, 0, 0, 0);
  item->setSpacing(10);
  item->addWidget(warrantyHeading(QStringLiteral("Choose Defective Product from Invoice"), m_dark, m_itemPart));
  auto* lines = new QWidget(m_itemPart);
  m_lines = new QVBoxLayout(lines);
  m_lines->setContentsMargins(0, 0, 0, 0);
  m_lines->setSpacing(8);
  item->addWidget(lines);

  m_serialPart = new QWidget(m_itemPart);
  auto* serials = new QVBoxLayout(m_serialPart);
  serials->setContentsMargins(0, 4, 0, 0);
  serials->setSpacing(8);
  serials->addWidget(warrantyHeading(QStringLiteral("Select Defective Serial Number"), m_dark, m_serialPart));
  CustomTextFieldOptions search;
  search.hintText = QStringLiteral("Search billed serials on invoice...");
  // The search text is kept in a field because renderItem() builds the chips anew and filters them
  // by it.
  search.onChanged = [this](const QString& text) {
    m_serialSearch = text;
    renderItem();
  };
  m_serialSearchField = new CustomTextField(search, m_serialPart);
  m_serialSearchField->lineEdit()->setAccessibleName(QStringLiteral("Search billed serials"));
  serials->addWidget(m_serialSearchField);
  m_chipRow = new QWidget(m_serialPart);
  // The layout installs itself on the row it is given, which then owns it; renderItem() gets it
  // back through m_chipRow->layout().
  new FlowLayout(m_chipRow, 8, 8);
  serials->addWidget(m_chipRow);
  m_noSerials = PanelParts::label(QStringLiteral("No billed serials found. You can enter a custom serial below."),
                                  AppTextStyles::bodySmall(m_dark, true), m_serialPart, Qt::AlignLeft, true);
  serials->addWidget(m_noSerials);
  CustomTextFieldOptions custom;
  custom.label = QStringLiteral("Or Enter Custom Serial Number");
  custom.onChanged = [this](const QString& text) {
    // Typing a serial of one's own lets go of the chosen chip.
    if (!text.isEmpty() && m_serial) {
      // A chosen chip wins over the typed text in serialForReview(), so if it stayed set the typed
      // serial would be ignored. Emptying the field does not come here and leaves a chip chosen.
      m_serial.reset();
      renderItem();
    }
  };
  m_customSerial = new CustomTextField(custom, m_serialPart);
  m_customSerial->lineEdit()->setAccessibleName(QStringLiteral("Or Enter Custom Serial Number"));
  serials->addWidget(m_customSerial);
  item->addWidget(m_serialPart);

  m_warrantyBox = new WarrantyPanel(PanelParts::surface(m_dark), PanelParts::neutralBorder(m_dark), m_itemPart);
  m_warrantyBox->setObjectName(QStringLiteral("warrantyBox"));
  m_warrantyLines = new QVBoxLayout(m_warrantyBox);
  m_warrantyLines->setContentsMargins(16, 12, 16, 12);
  m_warrantyLines->setSpacing(4);
  item->addWidget(m_warrantyBox);

  item->addWidget(warrantyHeading(QStringLiteral("Defect / Issue Description"), m_dark, m_itemPart));
  m_issue = new QPlainTextEdit(m_itemPart);
  m_issue->setPlaceholderText(QStringLiteral("Describe the issue or defect in detail..."));
  m_issue->setAccessibleName(QStringLiteral("Defect / Issue Description"));
  // Tab moves on to the next control and does not enter a tab character, so the form can be walked
  // through by keyboard.
  m_issue->setTabChangesFocus(true);
  // Room for four lines plus 20 pixels for the frame and margins: a line spacing of 16 gives a
  // height of 84.
  m_issue->setFixedHeight(QFontMetrics(m_issue->font()).lineSpacing() * 4 + 20);
  item->addWidget(m_issue);
  m_issueError = PanelParts::label(QStringLiteral("Please enter the issue description"),
                                   AppTextStyles::bodySmall(m_dark).withColor(WarrantyColors::kRed), m_itemPart);
  m_issueError->hide();
  item->addWidget(m_issueError);
  // The error is shown only by validateAndContinue() and goes as soon as the text holds more than
  // white space.
  connect(m_issue, &QPlainTextEdit::textChanged, this, [this] {
    if (!m_issue->toPlainText().trimmed().isEmpty()) m_issueError->hide();
  });

  AppButtonOptions next;
  next.label = QStringLiteral("Review Claim Details");
  next.icon = LineIcon::arrowRight;
  next.fullWidth = true;
  next.isDark = m_dark;
  next.onPressed = [this] { validateAndContinue(); };
  m_continue = new AppButton(next, m_itemPart);
  item->addWidget(m_continue);
  m_columns->addWidget(itemColumn, 1);
  // Called once both parts are in the layout, to pick their direction before the first resize.
  applyColumns();
}

// Makes the frame of the review page with its two buttons. The card stays empty until
// renderReview() fills it from the current choices.
void WarrantyCreateScreen::buildReview(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 24);
  outer->setSpacing(12);
  auto* body = new QWidget(page);
  body->setMaximumWidth(800);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(
      PanelParts::label(QStringLiteral("Review Claim Details"), AppTextStyles::h2(m_dark), body, Qt::AlignLeft, true));
  column->addWidget(PanelParts::label(QStringLiteral("Please verify the claim information before submitting."),
                                      AppTextStyles::bodyMedium(m_dark, true), body, Qt::AlignLeft, true));
  auto* card = new WarrantyPanel(PanelParts::surface(m_dark), PanelParts::neutralBorder(m_dark), body);
  m_reviewRows = new QVBoxLayout(card);
  m_reviewRows->setContentsMargins(20, 16, 20, 16);
  m_reviewRows->setSpacing(8);
  column->addWidget(card);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  AppButtonOptions edit;
  edit.label = QStringLiteral("Edit Details");
  edit.variant = AppButtonVariant::outline;
  edit.fullWidth = true;
  edit.isDark = m_dark;
  edit.onPressed = [this] { goToStep(0); };
  m_edit = new AppButton(edit, body);
  AppButtonOptions submit;
  submit.label = QStringLiteral("Submit Claim");
  submit.icon = LineIcon::checkCircle;
  submit.fullWidth = true;
  submit.isDark = m_dark;
  // The task may outlast the screen, so it gets a guarded pointer and not a plain one.
  submit.onPressed = [this] {
    runDetached(submitClaim(QPointer<WarrantyCreateScreen>(this)), "WarrantyCreate.submit");
  };
  m_submit = new AppButton(submit, body);
  // The buttons share the width 4 to 6: of 500 pixels left after the spacing, the edit button gets
  // 200 and the submit button 300.
  buttons->addWidget(m_edit, 4);
  buttons->addWidget(m_submit, 6);
  column->addLayout(buttons);
  auto* centre = new QHBoxLayout;
  centre->addStretch(0);
  centre->addWidget(body, 1);
  centre->addStretch(0);
  outer->addLayout(centre);
  outer->addStretch();
}

QLineEdit* WarrantyCreateScreen::serialSearchField() const { return m_serialSearchField->lineEdit(); }
QLineEdit* WarrantyCreateScreen::customSerialField() const { return m_customSerial->lineEdit(); }
// Visibility is asked relative to the item part, so the answer tells whether the box itself was
// hidden, even while the review page is in front or the window is not shown. issueError() does the
// same.
QStringList WarrantyCreateScreen::warrantyTexts() const {
  return m_warrantyBox->isVisibleTo(m_itemPart) ? m_warrantyTexts : QStringList();
}
QString WarrantyCreateScreen::invoiceNotice() const { return m_invoiceNotice ? m_invoiceNotice->text() : QString(); }
QStringList WarrantyCreateScreen::reviewRows() const { return m_reviewTexts; }
QString WarrantyCreateScreen::issueError() const {
  return m_issueError->isVisibleTo(m_itemPart) ? m_issueError->text() : QString();
}

// Falls back to LKR until a business profile is there to name its currency.
QString WarrantyCreateScreen::symbol() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  return CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
}

// Sets the filter on the list other screens share, so m_narrowed notes that it has to be taken off
// again; hideEvent() does that. The load is not awaited, and its progress reaches renderInvoices()
// through the subscription.
void WarrantyCreateScreen::narrowInvoices(const QString& customerId) {
  m_narrowed = true;
  runDetached(m_container.read(invoiceProvider).applyFilters(Terms::customerInvoices(customerId)),
              "WarrantyCreateScreen.invoices");
}

// The invoice, line and serial belong to the former customer and are dropped before anything is
// drawn. With no customer chosen the list is not narrowed anew, and renderInvoices() shows the
// hint in place of the drop-down.
void WarrantyCreateScreen::onCustomerChanged(const std::optional<CustomerModel>& customer) {
  m_customer = customer;
  m_invoice.reset();
  m_line = -1;
  m_serial.reset();
  if (m_customer) narrowInvoices(m_customer->id);
  m_customerField->setSelectedCustomer(m_customer);
  renderInvoices();
  renderItem();
}

void WarrantyCreateScreen::onInvoiceChanged(const std::optional<InvoiceModel>& invoice) {
  m_invoice = invoice;
  m_serial.reset();
  m_line = m_invoice && m_invoice->items.size() == 1 ? 0 : -1;
  renderItem();
}

// A serial belongs to one line, so picking a line lets go of the chosen one, even when the same
// line is picked again.
void WarrantyCreateScreen::selectLine(int line) {
  m_line = line;
  m_serial.reset();
  renderItem();
}

// Rebuilds the invoice area and ends in one of four forms: the hint to choose a customer, the
// loading ring, the note that there are no invoices, or the drop-down. It runs on each change of
// the shared list, so it must keep the chosen invoice selected and must not touch the choices
// themselves.
void WarrantyCreateScreen::renderInvoices() {
  LayoutClear::clear(m_invoicePart);
  m_invoiceBox = nullptr;
  m_invoiceNotice = nullptr;
  if (!m_customer) {
    auto* box = new WarrantyPanel(PanelParts::fieldFill(m_dark), PanelParts::neutralBorder(m_dark), nullptr);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->addWidget(new IconView(LineIcon::exclamationCircle, WarrantyColors::kBrand, 18, box));
    m_invoiceNotice =
        PanelParts::label(QStringLiteral("Select a customer above to view their billed purchase invoices."),
                          AppTextStyles::bodySmall(m_dark), box, Qt::AlignLeft, true);
    row->addWidget(m_invoiceNotice, 1);
    m_invoicePart->addWidget(box);
    return;
  }
  m_invoicePart->addWidget(warrantyHeading(QStringLiteral("Select Purchase Invoice"), m_dark, nullptr));
  const InvoiceState& s = m_container.read(invoiceProvider).state();
  // The shared list can still hold another customer's invoices. After a switch from customer A to
  // B its id stays A until the new filter is in place, and showing it then would offer A's
  // invoices for B's claim.
  const bool forCustomer = s.customerId == m_customer->id;
  if (s.status == PagedListStatus::loading || !forCustomer) {
    auto* ring = new ProgressRing(QStringLiteral("Loading invoices"), nullptr);
    ring->setFixedSize(28, 28);
    m_invoicePart->addWidget(ring, 0, Qt::AlignLeft);
    m_invoiceNotice =
        PanelParts::label(QStringLiteral("Loading invoices"), AppTextStyles::bodySmall(m_dark, true), nullptr);
    m_invoicePart->addWidget(m_invoiceNotice);
    return;
  }
  if (s.invoices.isEmpty()) {
    m_invoiceNotice = PanelParts::label(QStringLiteral("No invoices found for ") + m_customer->customerName,
                                        AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignLeft, true);
    m_invoicePart->addWidget(m_invoiceNotice);
    return;
  }
  auto* combo = new WarrantyInvoiceCombo;
  combo->setAccessibleName(QStringLiteral("Invoice Number"));
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(12);
  combo->setMinimumHeight(44);
  // The first row is a prompt with an empty id, which the handler below ignores.
  combo->addItem(QStringLiteral("Invoice Number"), QString());
  int current = 0;
  for (const InvoiceModel& inv : s.invoices) {
    const QString day = warrantyDayText(inv.createdAt);
    combo->addItem(QStringLiteral("%1 (%2) • %3 items").arg(inv.invoiceNumber, day).arg(inv.items.size()), inv.id);
    // The drop-down is new after each list change, so the chosen invoice is found again by id. The
    // prompt is row 0, so the third invoice sits at row 3, which is count() - 1 right after it is
    // added. An invoice not among the loaded ones leaves the prompt selected.
    if (m_invoice && inv.id == m_invoice->id) current = combo->count() - 1;
  }
  combo->setCurrentIndex(current);
  // Older purchases: the next page as the list nears its end (or at once when
  // it all fits).
  auto more = [this] {
    // Read at the time of the call, because the list may have changed since the drop-down was
    // built. The tests keep several scroll steps near the end from asking for the same page more
    // than once.
    const InvoiceState& now = m_container.read(invoiceProvider).state();
    if (now.hasMore && !now.isLoadingMore && now.status != PagedListStatus::loading) {
      runDetached(m_container.read(invoiceProvider).fetchNextInvoices(), "WarrantyCreateScreen.moreInvoices");
    }
  };
  combo->onOpened = [combo, more] {
    QScrollBar* bar = combo->view()->verticalScrollBar();
    if (bar->maximum() == 0) more();
    QObject::connect(bar, &QScrollBar::valueChanged, combo, [bar, more](int value) {
      // Asks a little before the end is reached: with a maximum of 40, from 37 on.
      if (value >= bar->maximum() - 3) more();
    });
  };
  // This signal comes only from a choice by the user. The setCurrentIndex() above does not raise
  // it, so rebuilding the drop-down does not clear the line and serial through onInvoiceChanged().
  connect(combo, &QComboBox::activated, this, [this, combo](int index) {
    const QString id = combo->itemData(index).toString();
    if (id.isEmpty()) return;
    const InvoiceState& now = m_container.read(invoiceProvider).state();
    for (const InvoiceModel& inv : now.invoices) {
      if (inv.id == id) {
        onInvoiceChanged(inv);
        return;
      }
    }
    if (!now.invoices.isEmpty()) onInvoiceChanged(now.invoices.first());
  });
  m_invoiceBox = combo;
  m_invoicePart->addWidget(combo);
}

// Works out the warranty of the chosen line from the current choices at each call, so there is no
// stored result to go stale. Without an invoice, a valid line or a product id the result is blank:
// no product, not loading, not expired.
WarrantyCreateScreen::Warranty WarrantyCreateScreen::warranty() const {
  Warranty w;
  if (!m_invoice || m_line < 0 || m_line >= m_invoice->items.size()) return w;
  const DocumentItemModel& line = m_invoice->items[m_line];
  if (!line.productId) return w;
  for (const ProductModel& p : m_container.read(productProvider).state().products) {
    if (p.id == *line.productId) {
      w.product = p;
      break;
    }
  }
  // The shared product list does not hold the product yet. This method only reports that;
  // renderItem() starts the request, and the product subscription brings it back here.
  if (!w.product) {
    w.loadingProduct = true;
    return w;
  }
  w.months = w.product->warrantyDurationMonths;
  // An expiry date needs both a term of at least one month and a purchase date. If either is
  // missing, expiry stays unset and the warranty does not count as expired.
  if (w.months >= 1 && m_invoice->createdAt) {
    w.expiry = Terms::expiryDate(Terms::purchaseDay(*m_invoice->createdAt), w.months);
    // Today is taken from the time service as the date in Sri Lanka, not from the device's own
    // clock and time zone.
    w.expired = Terms::isExpired(*w.expiry, TimeSyncService::instance().nowSriLanka().date());
  }
  return w;
}

// The mark on the invoice line is enough by itself, so the serial part can appear while the
// product is still being read. The product's mark covers a line that does not carry one.
bool WarrantyCreateScreen::isSerialTracked(const Warranty& w) const {
  if (!m_invoice || m_line < 0) return false;
  return m_invoice->items[m_line].trackingMethod == QLatin1String("SERIALIZED") ||
         (w.product && w.product->trackingMethod == QLatin1String("SERIALIZED"));
}

// Redraws everything that depends on the invoice: the line tiles, the serial chips and the
// warranty box. It runs after each change of invoice, line, serial, search text or product list,
// always from the fields, so callers set those first. Without an invoice the whole part is hidden
// and the rest is skipped.
void WarrantyCreateScreen::renderItem() {
  m_itemPart->setVisible(m_invoice.has_value());
  LayoutClear::clear(m_lines);
  m_tiles.clear();
  if (!m_invoice) return;
  for (int i = 0; i < m_invoice->items.size(); ++i) {
    const DocumentItemModel& line = m_invoice->items[i];
    const QString detail = QStringLiteral("Qty: %1 • %2 %3")
                               .arg(qint64(line.quantity))
                               .arg(symbol(), QString::number(line.unitPrice, 'f', 2));
    auto* tile = new WarrantyLineTile(line.title, detail, line.isSerialized(), i == m_line, m_dark, nullptr);
    // Deferred because selectLine() rebuilds the list and removes the very tile whose click is
    // being handled.
    connect(tile, &QAbstractButton::clicked, this,
            [this, i] { QTimer::singleShot(0, this, [this, i] { selectLine(i); }); });
    m_lines->addWidget(tile);
    m_tiles << tile;
  }

  const Warranty w = warranty();
  // A line product the shared list does not hold yet is read once.
  if (w.loadingProduct) {
    const QString id = *m_invoice->items[m_line].productId;
    // The set is what stops repeated requests: this method runs on each keystroke of the serial
    // search, and each run would otherwise ask again while the product is on its way.
    if (!m_askedProducts.contains(id)) {
      m_askedProducts.insert(id);
      runDetached(m_container.read(productProvider).fetchProductById(id), "WarrantyCreateScreen.product");
    }
  }
  const bool tracked = isSerialTracked(w);
  m_serialPart->setVisible(tracked);
  auto* chips = m_chipRow->layout();
  LayoutClear::clear(chips);
  m_chips.clear();
  if (tracked) {
    // The search ignores case and matches anywhere: "ab1" finds "SN-AB12". An empty search keeps
    // all the serials.
    const QString needle = m_serialSearch.toLower();
    for (const QString& serial : Terms::billedSerials(m_invoice->items[m_line])) {
      if (!serial.toLower().contains(needle)) continue;
      const bool chosen = m_serial == serial;
      auto onTap = [this, serial, chosen] {
        // A second tap on the chosen chip lets go of it, so a serial can be taken back without
        // choosing another.
        if (chosen) {
          m_serial.reset();
        } else {
          m_serial = serial;
        }
        // After the tap's own handling: the chip goes with the rebuild.
        QTimer::singleShot(0, this, [this] { renderItem(); });
      };
      auto* chip = new AppFilterChip(serial, chosen, m_dark, onTap, m_chipRow);
      chip->setAccessibleName(QStringLiteral("Serial ") + serial);
      chips->addWidget(chip);
      m_chips << chip;
    }
    // Shown when the line has no billed serials and also when the search matches none of them.
    m_noSerials->setVisible(m_chips.isEmpty());
  }

  LayoutClear::clear(m_warrantyLines);
  // The former switch stood in the rows just cleared, so the pointer is dropped here; only an
  // expired warranty with the bypass right makes a new one.
  m_bypassSwitch = nullptr;
  m_warrantyTexts.clear();
  auto* box = static_cast<WarrantyPanel*>(m_warrantyBox);
  // A line without a product id has no warranty to show, and the box is hidden.
  m_warrantyBox->setVisible(w.product.has_value() || w.loadingProduct);
  // Adds each text to the box and to m_warrantyTexts, so that warrantyTexts() reports the same
  // lines as are shown.
  auto line = [this](const QString& text, const TextStyle& style) {
    m_warrantyLines->addWidget(PanelParts::label(text, style, nullptr, Qt::AlignLeft, true));
    m_warrantyTexts << text;
  };
  if (w.loadingProduct) {
    box->setColours(PanelParts::fieldFill(m_dark), PanelParts::neutralBorder(m_dark));
    auto* ring = new ProgressRing(QStringLiteral("Checking the warranty"), nullptr);
    ring->setFixedSize(22, 22);
    m_warrantyLines->addWidget(ring);
    line(QStringLiteral("Checking the warranty..."), AppTextStyles::bodySmall(m_dark, true));
  } else if (w.product && w.expired) {
    QColor fill = WarrantyColors::kRed;
    fill.setAlphaF(0.1);
    box->setColours(fill, WarrantyColors::kRed);
    line(QStringLiteral("Warranty Expired"),
         AppTextStyles::bodyMedium(m_dark).withWeight(700).withColor(WarrantyColors::kRed));
    line(QStringLiteral("The %1-month warranty expired on %2.")
             .arg(w.months)
             .arg(w.expiry->toString(QStringLiteral("yyyy-MM-dd"))),
         AppTextStyles::bodySmall(m_dark));
    // The switch is offered only to users with this right. Without it the expired notice stands
    // alone, and validateAndContinue() stops the claim unless m_bypass is already set.
    if (m_container.read(featureProvider(QStringLiteral("bypassWarranty")))) {
      auto* row = new QHBoxLayout;
      auto* label =
          PanelParts::label(QStringLiteral("Bypass Expiry (Admin)"), AppTextStyles::bodyMedium(m_dark), nullptr);
      m_bypassSwitch = new AppSwitch(nullptr);
      m_bypassSwitch->setAccessibleName(QStringLiteral("Bypass Expiry (Admin)"));
      // The switch is new after each rebuild, so its position is restored from m_bypass. This
      // comes before the connection, so restoring it does not count as a change by the user.
      m_bypassSwitch->setChecked(m_bypass);
      connect(m_bypassSwitch, &QAbstractButton::toggled, this, [this](bool on) { m_bypass = on; });
      row->addWidget(label, 1);
      row->addWidget(m_bypassSwitch);
      m_warrantyLines->addLayout(row);
    }
  } else if (w.product) {
    QColor fill = WarrantyColors::kGreen;
    fill.setAlphaF(0.1);
    box->setColours(fill, WarrantyColors::kGreen);
    // A term of 0 months gives the general text without a date. A 12-month term on an invoice
    // without a purchase date has no expiry to name and shows "N/A".
    const QString text =
        w.months <= 0 ? QStringLiteral("Product Covered under Warranty Terms")
                      : QStringLiteral("Active Warranty (Valid until %1)")
                            .arg(w.expiry ? w.expiry->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("N/A"));
    line(text, AppTextStyles::bodyMedium(m_dark).withWeight(600).withColor(WarrantyColors::kDarkGreen));
  }
}

// The chosen chip comes first, then the typed text without surrounding spaces; a field of spaces
// only counts as no serial. The review and the draft both take the serial from here, so what is
// shown is what is sent.
std::optional<QString> WarrantyCreateScreen::serialForReview() const {
  if (m_serial) return m_serial;
  const QString typed = m_customSerial->text().trimmed();
  return typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
}

// Stops at the first problem, so the user sees one message at a time. The expiry test can stand
// first because warranty() is blank when nothing is chosen, and an empty form then falls through
// to the messages about the missing choices.
void WarrantyCreateScreen::validateAndContinue() {
  const Warranty w = warranty();
  if (w.expired && !m_bypass) {
    AppToast::showError(QStringLiteral("Warranty has expired. Cannot proceed without admin bypass."));
    return;
  }
  if (!m_customer) {
    AppToast::showError(QStringLiteral("Please select a customer."));
    return;
  }
  // A line may lack a product id, as free text on an invoice would; the claim is filed against a
  // product, so such a line is refused like no choice at all.
  if (!m_invoice || m_line < 0 || !m_invoice->items[m_line].productId) {
    AppToast::showError(QStringLiteral("Please select a defective product from the invoice."));
    return;
  }
  if (m_issue->toPlainText().trimmed().isEmpty()) {
    // The message stands beside the field and not in a toast, and the focus moves there so that
    // the user can type at once.
    m_issueError->show();
    m_issue->setFocus();
    return;
  }
  goToStep(1);
}

// Runs on entering the review, around a submission and on each change of the shared claim list,
// even while the form is in front. The buttons are therefore set before the test for complete
// choices, and the rows are built only when there is something to show.
void WarrantyCreateScreen::renderReview() {
  LayoutClear::clear(m_reviewRows);
  m_reviewTexts.clear();
  // Two sources are joined: m_submitting covers this screen's own request from the tap to its end,
  // and the shared status also covers a claim being changed elsewhere.
  const bool busy =
      m_submitting || m_container.read(warrantyStateProvider).state().status == WarrantyStatus::submitting;
  m_submit->setLoading(busy);
  m_submit->setEnabled(!busy);
  m_edit->setEnabled(!busy);
  if (!m_customer || !m_invoice || m_line < 0) return;
  // Each section but the first is set off by a thin rule, drawn as a one pixel high widget filled
  // with the border colour.
  auto section = [this](const QString& title, bool first) {
    if (!first) {
      auto* rule = new QWidget;
      rule->setFixedHeight(1);
      QPalette colours = rule->palette();
      colours.setColor(QPalette::Window, PanelParts::neutralBorder(m_dark));
      rule->setPalette(colours);
      rule->setAutoFillBackground(true);
      m_reviewRows->addWidget(rule);
    }
    m_reviewRows->addWidget(warrantyHeading(title, m_dark, nullptr));
  };
  // Adds the row to the card and its text to m_reviewTexts in the same order, for reviewRows(). A
  // customer without a phone number gives "Phone: N/A".
  auto row = [this](const QString& label, const QString& value, std::optional<QColor> colour = std::nullopt) {
    auto* line = new QHBoxLayout;
    line->addWidget(PanelParts::label(label, AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignLeft, true));
    TextStyle style = AppTextStyles::bodyMedium(m_dark).withWeight(600);
    if (colour) style = style.withColor(*colour);
    auto* shown = PanelParts::label(value, style, nullptr, Qt::AlignRight, true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(shown, 1);
    m_reviewRows->addLayout(line);
    m_reviewTexts << label + QStringLiteral(": ") + value;
  };
  section(QStringLiteral("Customer Information"), true);
  row(QStringLiteral("Customer Name"), m_customer->customerName);
  row(QStringLiteral("Phone"), m_customer->phone.isEmpty() ? QStringLiteral("N/A") : m_customer->phone);
  if (!m_customer->email.isEmpty()) row(QStringLiteral("Email"), m_customer->email);
  section(QStringLiteral("Invoice Details"), false);
  row(QStringLiteral("Invoice Number"), m_invoice->invoiceNumber);
  if (m_invoice->createdAt) row(QStringLiteral("Purchase Date"), warrantyDayText(m_invoice->createdAt));
  section(QStringLiteral("Defective Item"), false);
  row(QStringLiteral("Product Name"), m_invoice->items[m_line].title);
  if (const auto serial = serialForReview()) row(QStringLiteral("Serial Number"), *serial);
  if (m_bypass) row(QStringLiteral("Expiry Status"), QStringLiteral("Admin Bypassed"), WarrantyColors::kAmber);
  section(QStringLiteral("Reported Issue"), false);
  const QString issue = m_issue->toPlainText().trimmed();
  m_reviewRows->addWidget(PanelParts::label(issue, AppTextStyles::bodyMedium(m_dark), nullptr, Qt::AlignLeft, true));
  m_reviewTexts << issue;
}

// The one place that changes the step, so that m_step, the progress bars and the visible page
// agree.
void WarrantyCreateScreen::goToStep(int step) {
  m_step = step;
  m_bars->setCurrentStep(step);
  m_pages->setCurrentIndex(step);
  if (step == 1) {
    // The issue text and a typed serial can change without any redraw of the review, so the rows
    // are built afresh on each arrival.
    renderReview();
    m_submit->setFocus();
  }
}

// Goes back one step at a time: from the review to the form, and from the form out of the screen.
// If the router has nothing to return to, the hub is opened in its place.
void WarrantyCreateScreen::back() {
  if (m_step == 1) {
    goToStep(0);
    return;
  }
  if (!m_router.pop()) m_router.go(QStringLiteral("/warranties"));
}

// Static and given a guarded pointer because the screen can be closed while the request runs. The
// first line refuses a second submission and incomplete choices, and the whole draft is gathered
// before the wait, so later edits cannot reach a running request.
QCoro::Task<> WarrantyCreateScreen::submitClaim(QPointer<WarrantyCreateScreen> self) {
  if (!self || self->m_submitting || !self->m_customer || !self->m_invoice || self->m_line < 0) co_return;
  const DocumentItemModel line = self->m_invoice->items[self->m_line];
  if (!line.productId) co_return;
  WarrantyClaimDraft draft;
  draft.bypassExpiry = self->m_bypass;
  draft.customerId = self->m_customer->id;
  draft.invoiceId = self->m_invoice->id;
  draft.issueDescription = self->m_issue->toPlainText().trimmed();
  draft.productId = *line.productId;
  draft.serialNumber = self->serialForReview();
  // Taken out before the wait, since the last handler below needs the container even if the screen
  // is gone by then.
  ProviderContainer& container = self->m_container;
  // Set before the request starts, so that a second tap ends at the test above; the redraw then
  // disables the buttons.
  self->m_submitting = true;
  self->renderReview();
  std::optional<WarrantyClaimModel> filed;
  bool accepted = false;
  QString failure;
  // The order of the handlers carries meaning. The first two stand for a claim that was not filed
  // and keep the text for the user; the last, general one counts the claim as filed. A failure
  // listed after the general handler would be reported as a success.
  try {
    QCoro::Task<WarrantyClaimModel> request = container.read(warrantyStateProvider).createClaim(draft);
    filed = co_await std::move(request);
    accepted = true;
  } catch (const AppException& e) {
    failure = ErrorText::of(e);
  } catch (const std::invalid_argument& e) {
    failure = ErrorText::of(e);
  } catch (const std::exception&) {
    // The back end took the claim (a 2xx reply) but its record did not read:
    // the claim is filed, and page 1 shows it.
    accepted = true;
    runDetached(container.read(warrantyStateProvider).fetchClaims(), "WarrantyCreateScreen.reread");
  }
  // With the screen gone there is nothing left to update, and a pop here would close whichever
  // page is now on top.
  if (!self) co_return;
  self->m_submitting = false;
  if (!accepted) {
    // With m_submitting cleared, this gives the buttons back, and the user can try again with all
    // entries kept.
    self->renderReview();
    AppToast::showError(QStringLiteral("Error: ") + failure);
    co_return;
  }
  AppToast::showSuccess(QStringLiteral("Warranty claim filed successfully"));
  // Hands the filed claim to whoever opened the screen, or an empty value when the claim was
  // accepted but its record could not be read.
  self->m_router.pop(filed ? std::any(*filed) : std::any());
}

// Puts the customer part and the item part side by side on a landscape tablet or a desktop and one
// above the other on smaller devices. The same widgets stay in the layout and only its direction
// changes, so nothing typed is lost on a resize.
void WarrantyCreateScreen::applyColumns() {
  const DeviceType type = ResponsiveUtils::getDeviceType(this);
  const bool wide = type == DeviceType::tabletLandscape || type == DeviceType::desktop;
  m_columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void WarrantyCreateScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyColumns();
}

// Escape leaves the review for the form. On the form it goes to the base class like the other
// keys, so it does not discard the entries here.
void WarrantyCreateScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && m_step == 1) {
    goToStep(0);
    return;
  }
  QWidget::keyPressEvent(event);
}
