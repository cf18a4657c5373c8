/*
 * Lets the user choose what comes back from an invoice, suggests a refund and sends the return. An
 * invoice handed in is shown at once, otherwise load reads it first. build makes the cards once,
 * and arrange moves those same cards between a one-column and a two-column frame. The choices are
 * kept by line index in m_quantities and m_serials; step and pickSerials change them, then refresh
 * the card and the suggested refund. submit checks and collects the choices, and sendReturn sends
 * them and closes the page with true.
 */
#include "features/invoices/presentation/screens/invoice_return_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/widgets/return_serial_bottom_sheet.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/document_colors.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"
#include "shared/utils/document_form_text.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Rounds down to a whole number for display. The small addition makes up for binary rounding:
// 2.9999999999 shows as 3, while 2.5 still shows as 2.
QString whole(double v) { return QString::number(qint64(std::floor(v + 1e-9))); }

QFrame* cardFrame(bool dark, QWidget* parent, const QString& name) {
  auto* card = new QFrame(parent);
  card->setObjectName(name);
  // The rule is bound to the object name, because labels are QFrames too and a plain QFrame rule
  // would draw a border around each label in the card. Renaming the card later would lose it this
  // style.
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                          .arg(name, PanelParts::surface(dark).name(), PanelParts::neutralBorder(dark).name()));
  return card;
}

// A tinted badge whose text keeps 4.5:1 on its tint.
QLabel* pill(const QString& text, const QColor& color, QWidget* parent) {
  Pill::Look look;
  look.radius = 6;
  look.padding = QStringLiteral("3px 8px");
  look.fontPixelSize = 11;
  look.fontWeight = 700;
  return new Pill(text, color, look, parent);
}

QPushButton* stepButton(const QString& glyph, const QString& name, bool dark, QWidget* parent) {
  // The rules added below come after those of the outlined button. For the same selector Qt takes
  // the later rule, so only the properties named there change.
  auto* b = PanelParts::outlinedButton(glyph, PanelParts::neutralBorder(dark), PanelParts::strongText(dark), parent);
  // A glyph such as "+" tells a screen reader little, so the name says what is returned.
  b->setAccessibleName(name);
  b->setFixedSize(36, 36);
  // A square button: no room for the outlined button's padding.
  b->setStyleSheet(b->styleSheet() + QStringLiteral("QPushButton, QPushButton:focus { padding: 0; border-radius: 8px;"
                                                    " font-size: 18px; font-weight: 700; }"
                                                    "QPushButton:disabled { color: %1; }")
                                         .arg(PanelParts::mutedText(dark).name()));
  return b;
}

// Takes the widget out of the layout that holds it, keeping the widget.
void detach(QWidget* w) {
  // The widget has no owner after this, so the caller must place it again or delete it.
  if (w) w->setParent(nullptr);
}

}  // namespace

InvoiceReturnScreen::InvoiceReturnScreen(ProviderContainer& container, AppRouter& router, QString invoiceId,
                                         std::optional<InvoiceModel> invoice, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_id(std::move(invoiceId)),
      m_invoice(std::move(invoice)) {
  setObjectName(QStringLiteral("invoiceReturnScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  const BusinessState& business = container.read(businessProvider).state();
  m_symbol = CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
  // The callback is empty, as a change in the invoice list alters nothing shown here; what is kept
  // is the subscription itself.
  m_list = container.listen(invoiceProvider, [] {});
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(0);
  CustomAppBarOptions bar;
  // Without an invoice the number is not known yet; load completes the title once it has read one.
  bar.title = QStringLiteral("Invoice #") + (m_invoice ? m_invoice->invoiceNumber : QString());
  m_appBarHost = new CustomAppBar(container, bar, this);
  m_layout->addWidget(m_appBarHost);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading the invoice");
  states.ringDiameter = 40;
  states.onRetry = [this] { runDetached(load(QPointer<InvoiceReturnScreen>(this)), "InvoiceReturnScreen.retry"); };
  m_body = new AsyncView(std::move(states), this);
  // These four are parts the AsyncView made. They are kept here because load switches between the
  // pages and shownBody compares them with the current one.
  m_loading = m_body->loadingPage();
  m_error = m_body->errorPage();
  m_errorText = m_body->errorLabel();
  m_retry = m_body->retryButton();
  m_layout->addWidget(m_body, 1);

  if (m_invoice) {
    build();
  } else {
    // A typed path hands over no invoice: it is read before anything can be chosen.
    m_body->setCurrentWidget(m_loading);
    runDetached(load(QPointer<InvoiceReturnScreen>(this)), "InvoiceReturnScreen.load");
  }
}

InvoiceReturnScreen::~InvoiceReturnScreen() = default;

// Reads the invoice and builds the form, or shows the error page, whose retry button runs this
// again. It is static and holds the page by QPointer, since a plain this would dangle if the page
// closed during the request.
QCoro::Task<> InvoiceReturnScreen::load(QPointer<InvoiceReturnScreen> self) {
  if (!self) co_return;
  // Matters on a retry, when the error page is still showing.
  self->m_body->setCurrentWidget(self->m_loading);
  // The repository and the id are held by the coroutine itself, so the running request does not
  // lean on members of a page that may be gone.
  const auto repository = self->m_container.readShared(invoiceRepositoryProvider);
  const QString id = self->m_id;
  try {
    QCoro::Task<InvoiceModel> request = repository->getInvoiceDetail(id);
    InvoiceModel invoice = co_await std::move(request);
    if (!self) co_return;
    self->m_invoice = std::move(invoice);
    // Starts from the bar's current options and changes the title alone, so its other settings
    // carry over.
    CustomAppBarOptions bar = static_cast<CustomAppBar*>(self->m_appBarHost)->options();
    bar.title = QStringLiteral("Invoice #") + self->m_invoice->invoiceNumber;
    static_cast<CustomAppBar*>(self->m_appBarHost)->setOptions(std::move(bar));
    self->build();
  } catch (const std::exception& e) {
    // The page may also have closed before the request failed, so this path needs its own test.
    if (!self) co_return;
    self->m_errorText->setText(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
    self->m_body->setCurrentWidget(self->m_error);
  }
}

// Spreads the line's total over its quantity: a total of 900 for 4 units gives 225 each. A
// quantity of zero gives 0 and avoids the division.
double InvoiceReturnScreen::netUnitPrice(const DocumentItemModel& line) {
  return line.quantity > 0 ? line.totalPrice() / line.quantity : 0.0;
}

// The whole units still open for return, never below zero. Sold 5 with 2 returned gives 3, and
// sold 2.5 with none returned gives 2. The 1e-9 keeps a difference of 2.9999999999 from dropping
// to 2.
double InvoiceReturnScreen::maxReturnable(const DocumentItemModel& line) {
  return std::max(0.0, std::floor(line.quantity - line.returnedQuantity + 1e-9));
}

// Bound by the money received, not by the invoice's total: with 1000 paid and 300 already
// refunded, 700 is left, whatever the goods are worth.
double InvoiceReturnScreen::refundLimit() const {
  if (!m_invoice) return 0;
  return std::max(0.0, m_invoice->paidAmount - m_invoice->totalRefunded);
}

// The value of the chosen units before any limit: two units at 225 and one at 100 give 550.
// updateSuggestedRefund applies the limit.
double InvoiceReturnScreen::suggestedRefund() const {
  if (!m_invoice) return 0;
  double sum = 0;
  for (int i = 0; i < m_invoice->items.size(); ++i) sum += m_quantities.value(i) * netUnitPrice(m_invoice->items.at(i));
  return sum;
}

// Read from the page on show, so there is no second state to keep in step with it.
QString InvoiceReturnScreen::shownBody() const {
  if (m_body->currentWidget() == m_loading) return QStringLiteral("loading");
  if (m_body->currentWidget() == m_error) return QStringLiteral("error");
  return QStringLiteral("form");
}

// buildLineCard gives a line either a quantity label or a count pill, never both. For a serialised
// line the text therefore has the form "Selected: 2".
QString InvoiceReturnScreen::quantityText(int line) const {
  const LineCard& c = m_lines.at(line);
  return c.quantity ? c.quantity->text() : c.selected->text();
}

QString InvoiceReturnScreen::maxReturnableText(int line) const { return m_lines.at(line).maxLabel->text(); }

QString InvoiceReturnScreen::netPriceText(int line) const { return m_lines.at(line).netPrice->text(); }

QString InvoiceReturnScreen::summaryBadge() const { return m_summaryBadge ? m_summaryBadge->text() : QString(); }

QComboBox* InvoiceReturnScreen::methodBox() const {
  // The field exists only after build(), so before that there is no box to give.
  return m_methodField ? static_cast<CustomDropdownFieldBase*>(m_methodField)->comboBox() : nullptr;
}

// Needs m_invoice to be set. The order counts: arrange places parts that must already exist, and
// refreshLine writes to the widgets held in m_lines.
void InvoiceReturnScreen::build() {
  for (int i = 0; i < m_invoice->items.size(); ++i) {
    m_quantities.insert(i, 0.0);
    m_serials.insert(i, {});
  }
  // The parts are made without a parent and wait in the members until arrange gives them a place.
  m_summary = buildSummaryCard();
  m_heading = PanelParts::label(QStringLiteral("Select Items to Return"), AppTextStyles::h3(m_dark), nullptr);
  // Moved between the two forms: its colour is its own, not the frame's.
  m_heading->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(PanelParts::strongText(m_dark).name()));
  // Cards are appended in the order of the items, so one index serves the item, its card, its
  // quantity and its serial numbers.
  for (int i = 0; i < m_invoice->items.size(); ++i) buildLineCard(i);
  m_refundCard = buildRefundCard();
  m_actionBar = buildActionBar();
  m_mobile = ResponsiveUtils::getDeviceType(this) == DeviceType::mobile;
  arrange();
  for (int i = 0; i < m_lines.size(); ++i) refreshLine(i);
  // Zero is a valid refund while an empty field is refused, so the field starts filled.
  m_refund->setText(QStringLiteral("0.0"));
  m_body->setCurrentWidget(m_form);
}

void InvoiceReturnScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Resize events also arrive while the invoice is still being read, when there are no parts to
  // place.
  if (!m_form) return;
  const bool mobile = ResponsiveUtils::getDeviceType(this) == DeviceType::mobile;
  // The frame is rebuilt only when the device type flips, so an ordinary resize keeps the scroll
  // positions.
  if (mobile == m_mobile) return;
  m_mobile = mobile;
  arrange();
}

void InvoiceReturnScreen::arrange() {
  // The parts stay; only the frame around them changes with the window's width.
  QList<QWidget*> parts{m_summary, m_heading, m_refundCard, m_actionBar};
  for (const LineCard& c : m_lines) parts << c.card;
  // Must come before the old frame is deleted: a QWidget deletes its children, and the cards would
  // go with it, along with the typed refund.
  for (QWidget* w : parts) detach(w);
  if (m_form) {
    // removeWidget takes the page out of the stack without deleting it, hence the delete that
    // follows.
    m_body->removeWidget(m_form);
    delete m_form;
  }
  m_form = new QWidget(m_body);
  m_form->setObjectName(QStringLiteral("returnForm"));
  auto scrolled = [](const QList<QWidget*>& widgets, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    for (QWidget* w : widgets) col->addWidget(w);
    // Takes up the spare height, so a few cards stay at the top and are not stretched apart.
    col->addStretch();
    scroll->setWidget(inner);
    PanelParts::seeThrough(scroll);
    return scroll;
  };
  QList<QWidget*> lineCards;
  for (const LineCard& c : m_lines) lineCards << c.card;
  if (m_mobile) {
    auto* col = new QVBoxLayout(m_form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QList<QWidget*> all{m_summary, m_heading};
    all += lineCards;
    all << m_refundCard;
    col->addWidget(scrolled(all, m_form), 1);
    // Placed outside the scroll area, so the confirm button stays in view however many lines there
    // are.
    col->addWidget(m_actionBar);
  } else {
    auto* row = new QHBoxLayout(m_form);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QList<QWidget*> left{m_heading};
    left += lineCards;
    // Stretch 5 here against 4 on the right: of 901 px, 1 goes to the divider, about 500 to the
    // lines and 400 to the refund side, as far as minimum widths allow.
    row->addWidget(scrolled(left, m_form), 5);
    auto* divider = new QFrame(m_form);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(PanelParts::neutralBorder(m_dark).name()));
    row->addWidget(divider);
    auto* right = new QWidget(m_form);
    auto* rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(0, 0, 0, 0);
    rightCol->setSpacing(0);
    rightCol->addWidget(scrolled({m_summary, m_refundCard}, right), 1);
    rightCol->addWidget(m_actionBar);
    row->addWidget(right, 4);
  }
  m_body->addWidget(m_form);
  m_body->setCurrentWidget(m_form);
  // Qt hides a widget when its parent changes, so the parts must be shown again once they sit in
  // the new frame.
  for (QWidget* w : parts) w->show();
  // The tab order is set anew because the parts have moved. Serialised lines have no step buttons
  // and other lines no serial picker, hence the tests; plus exists wherever minus does.
  QList<QWidget*> chain;
  for (const LineCard& c : m_lines) {
    if (c.minus) chain << c.minus << c.plus;
    if (c.serials) chain << c.serials;
  }
  chain << m_refund->lineEdit() << m_reset << m_methodField << m_confirm;
  PanelParts::setTabChain(chain);
}

QWidget* InvoiceReturnScreen::buildSummaryCard() {
  QFrame* card = cardFrame(m_dark, nullptr, QStringLiteral("returnSummaryCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(10);
  auto* top = new QHBoxLayout;
  top->addWidget(PanelParts::label(QStringLiteral("Original Invoice Summary"),
                                   AppTextStyles::bodyLarge(m_dark).withWeight(700), card));
  top->addStretch();
  const QString status = m_invoice->returnStatus.wire();
  const bool none = status == QLatin1String("none");
  const QString text = none ? QStringLiteral("No returns")
                            : (status == QLatin1String("partial") ? QStringLiteral("Partially returned")
                                                                  : QStringLiteral("Fully returned"));
  m_summaryBadge = pill(text, none ? ThemeColors::Palette::kBlue500 : Tokens::light().warning, card);
  m_summaryBadge->setObjectName(QStringLiteral("returnStatusBadge"));
  top->addWidget(m_summaryBadge);
  col->addLayout(top);
  const TextStyle bold = AppTextStyles::bodyMedium(m_dark).withWeight(700);
  // The rows differ only in label, amount and colour, so they are listed as data. The labels must
  // stay within Latin-1, as that is how the loop reads them.
  const struct {
    const char* label;
    double amount;
    bool red;
  } rows[] = {{"Grand Total", m_invoice->grandTotal, false},
              {"Amount Paid", m_invoice->paidAmount, false},
              {"Total Refunded", m_invoice->totalRefunded, true}};
  for (const auto& r : rows) {
    auto* line = new QHBoxLayout;
    line->addWidget(PanelParts::label(QString::fromLatin1(r.label), AppTextStyles::bodyMedium(m_dark, true), card));
    line->addStretch();
    line->addWidget(new CompactAmountText(r.amount, m_symbol, r.red ? bold.withColor(TextColors::error(m_dark)) : bold,
                                          Qt::AlignRight, card));
    col->addLayout(line);
  }
  return card;
}

// Makes the card of one line and appends it to m_lines. A serialised line gets a pill with the
// count, another line gets minus and plus. Pointers that do not apply stay null, and the other
// methods test them to tell the two sorts apart.
void InvoiceReturnScreen::buildLineCard(int index) {
  const DocumentItemModel& item = m_invoice->items.at(index);
  LineCard c;
  QFrame* card = cardFrame(m_dark, nullptr, QStringLiteral("returnLineCard"));
  card->setAccessibleName(item.title);
  c.card = card;
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(10);
  auto* top = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  QLabel* title =
      PanelParts::label(item.title, AppTextStyles::bodyLarge(m_dark).withWeight(700), card, Qt::AlignLeft, true);
  titles->addWidget(title);
  c.netPrice = PanelParts::label(
      QStringLiteral("Unit Price (Net): ") + CurrencyNumExt::toCurrencyDisplay(netUnitPrice(item), m_symbol),
      AppTextStyles::bodySmall(m_dark, true), card);
  titles->addWidget(c.netPrice);
  top->addLayout(titles, 1);
  if (item.isSerialized()) {
    c.selected = pill(QString(), Tokens::light().brand, card);
    c.selected->setObjectName(QStringLiteral("selectedCount"));
    top->addWidget(c.selected, 0, Qt::AlignTop);
  } else {
    c.minus = stepButton(QStringLiteral("\u2212"), QStringLiteral("Return one less of ") + item.title, m_dark, card);
    c.plus = stepButton(QStringLiteral("+"), QStringLiteral("Return one more of ") + item.title, m_dark, card);
    c.quantity =
        PanelParts::label(QStringLiteral("0"), AppTextStyles::bodyLarge(m_dark).withWeight(700), card, Qt::AlignCenter);
    c.quantity->setMinimumWidth(32);
    c.quantity->setObjectName(QStringLiteral("returnQuantity"));
    top->addWidget(c.minus, 0, Qt::AlignTop);
    top->addWidget(c.quantity, 0, Qt::AlignTop);
    top->addWidget(c.plus, 0, Qt::AlignTop);
    // The index is captured by value, as the handler runs long after this call has ended.
    connect(c.minus, &QPushButton::clicked, this, [this, index] { step(index, -1); });
    connect(c.plus, &QPushButton::clicked, this, [this, index] { step(index, +1); });
  }
  col->addLayout(top);
  col->addWidget(PanelParts::divider(m_dark, card));
  auto* counts = new QHBoxLayout;
  counts->addWidget(PanelParts::label(
      QStringLiteral("Sold: ") + whole(item.quantity) + QStringLiteral(" | Returned: ") + whole(item.returnedQuantity),
      AppTextStyles::bodySmall(m_dark, true), card));
  counts->addStretch();
  c.maxLabel = PanelParts::label(QStringLiteral("Max Returnable: ") + whole(maxReturnable(item)),
                                 AppTextStyles::bodySmall(m_dark).withWeight(600).withColor(
                                     TextColors::onSurface(Tokens::light().warning, m_dark)),
                                 card);
  c.maxLabel->setObjectName(QStringLiteral("maxReturnable"));
  counts->addWidget(c.maxLabel);
  col->addLayout(counts);
  if (item.isSerialized() && !item.serialNumbers.isEmpty()) {
    c.serials = PanelParts::outlinedButton(QStringLiteral("Select Return Serial Numbers"),
                                           PanelParts::neutralBorder(m_dark), Tokens::light().brand, card);
    c.serials->setObjectName(QStringLiteral("selectSerials"));
    c.serials->setMinimumHeight(40);
    col->addWidget(c.serials);
    // Starts without text; refreshLine fills it and shows it only while serial numbers are chosen.
    c.tags = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark).withColor(Tokens::light().brand), card,
                               Qt::AlignLeft, true);
    c.tags->setObjectName(QStringLiteral("chosenSerials"));
    col->addWidget(c.tags);
    // A click handler cannot wait for a coroutine, so the picker runs detached and holds the page
    // by QPointer.
    connect(c.serials, &QPushButton::clicked, this,
            [this, index] { runDetached(pickSerials(QPointer<InvoiceReturnScreen>(this), index), "Return.serials"); });
  }
  m_lines.append(c);
}

QWidget* InvoiceReturnScreen::buildRefundCard() {
  QFrame* card = cardFrame(m_dark, nullptr, QStringLiteral("refundCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(10);
  col->addWidget(
      PanelParts::label(QStringLiteral("Refund Details"), AppTextStyles::bodyLarge(m_dark).withWeight(700), card));
  // Made without a parent because the refund field takes it as its suffix below.
  m_reset =
      PanelParts::textButton(QStringLiteral("Reset"), TextColors::onSurface(Tokens::light().brand, m_dark), nullptr);
  m_reset->setObjectName(QStringLiteral("resetRefund"));
  m_reset->setAccessibleName(QStringLiteral("Reset the refund to the suggested amount"));
  CustomTextFieldOptions field;
  field.label = QStringLiteral("Actual Refund Amount (") + m_symbol + QLatin1Char(')');
  field.keyboardType = KeyboardKind::decimal;
  field.isDark = m_dark;
  field.suffixIcon = m_reset;
  // The limit is worked out on each check, not captured once. With 1000 paid and 300 refunded, 700
  // passes and 700.01 is refused. Zero passes too, so goods can come back without money being paid
  // out.
  field.validator = [this](const QString& text) -> std::optional<QString> {
    if (text.trimmed().isEmpty()) return QStringLiteral("Required");
    const std::optional<double> v = DocumentFormText::number(text);
    if (!v) return QStringLiteral("Invalid number");
    if (*v < 0) return QStringLiteral("Cannot be negative");
    if (*v > refundLimit()) {
      return QStringLiteral("Exceeds max refund of ") + CurrencyNumExt::toCurrencyDisplay(refundLimit(), m_symbol);
    }
    return std::nullopt;
  };
  m_refund = new CustomTextField(std::move(field), card);
  m_refund->setObjectName(QStringLiteral("refundAmount"));
  col->addWidget(m_refund);
  // Drops a typed amount in favour of the suggestion for the current choice.
  connect(m_reset, &QPushButton::clicked, this, [this] { updateSuggestedRefund(); });
  CustomDropdownField<QString>::Options method;
  method.label = QStringLiteral("Payment Method");
  method.value = m_method;
  // In each pair the first text is the value kept in m_method and sent with the return, the second
  // is what the user reads.
  method.items = {{QStringLiteral("CASH"), QStringLiteral("Cash")},
                  {QStringLiteral("CARD"), QStringLiteral("Card")},
                  {QStringLiteral("BANK_TRANSFER"), QStringLiteral("Bank Transfer")}};
  method.onChanged = [this](const QString& v) { m_method = v; };
  method.isDark = m_dark;
  m_methodField = new CustomDropdownField<QString>(std::move(method), card);
  col->addWidget(m_methodField);
  return card;
}

QWidget* InvoiceReturnScreen::buildActionBar() {
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("returnActionBar"));
  bar->setStyleSheet(QStringLiteral("QFrame#returnActionBar { background: %1; border-top: 1px solid %2; }")
                         .arg(PanelParts::surface(m_dark).name(), PanelParts::neutralBorder(m_dark).name()));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 12, 16, 12);
  m_confirm = PanelParts::filledButton(QStringLiteral("Confirm Return & Refund"), Tokens::light().brand, bar);
  m_confirm->setObjectName(QStringLiteral("confirmReturn"));
  m_confirm->setMinimumHeight(50);
  row->addWidget(m_confirm);
  connect(m_confirm, &QPushButton::clicked, this, &InvoiceReturnScreen::submit);
  return bar;
}

// Changes a line by one unit and then writes a new suggestion into the refund field, so an amount
// typed by hand lasts only until the next change. refreshLine switches the buttons off at both
// ends, and the tests here hold the same bounds for the method itself.
void InvoiceReturnScreen::step(int index, int delta) {
  const DocumentItemModel& item = m_invoice->items.at(index);
  const double q = m_quantities.value(index);
  // One more only while it still fits in what may come back: a line sold as
  // 2.5 returns at most 2, never 3.
  if (delta > 0 && q + 1 > maxReturnable(item)) return;
  if (delta < 0 && q <= 0) return;
  m_quantities[index] = q + delta;
  refreshLine(index);
  updateSuggestedRefund();
}

// Writes the state of one line to its card and changes no state, so it can be called again at
// will.
void InvoiceReturnScreen::refreshLine(int index) {
  const LineCard& c = m_lines.at(index);
  const double q = m_quantities.value(index);
  if (c.quantity) {
    c.quantity->setText(whole(q));
    c.minus->setEnabled(q > 0);
    // The same test as in step, so the button is on just when a click would count: with a maximum
    // of 2 it goes off at 2.
    c.plus->setEnabled(q + 1 <= maxReturnable(m_invoice->items.at(index)));
  }
  if (c.selected) c.selected->setText(QStringLiteral("Selected: ") + whole(q));
  if (c.serials) {
    const QStringList& chosen = m_serials.value(index);
    c.serials->setText(QStringLiteral("Select Return Serial Numbers  \u00B7  ") + QString::number(chosen.size()) +
                       QStringLiteral(" Selected  \u203A"));
    static_cast<QLabel*>(c.tags)->setText(chosen.join(QStringLiteral("   ")));
    PanelParts::showWhen(c.tags, !chosen.isEmpty());
  }
}

// Capped at what may still be refunded: goods worth 550 with 300 left to refund give "300.00".
void InvoiceReturnScreen::updateSuggestedRefund() {
  m_refund->setText(QString::number(std::min(suggestedRefund(), refundLimit()), 'f', 2));
}

QCoro::Task<> InvoiceReturnScreen::pickSerials(QPointer<InvoiceReturnScreen> self, int index) {
  if (!self) co_return;
  // This reference is used only before the wait. Afterwards the line is reached by index through
  // self, once self has been tested.
  const DocumentItemModel& item = self->m_invoice->items.at(index);
  auto* sheet = new ReturnSerialBottomSheet(item.title, item.serialNumbers, item.returnedSerials,
                                            self->m_serials.value(index), self->m_dark);
  OverlayOptions options;
  options.title = QStringLiteral("Select Return Serials");
  QCoro::Task<std::optional<QStringList>> shown =
      OverlayHost::showBottomSheet<QStringList>(self, sheet, std::move(options));
  const std::optional<QStringList> picked = co_await std::move(shown);
  // A sheet closed without a result leaves the earlier choice alone, while a result that is an
  // empty list clears the line.
  if (!self || !picked) co_return;
  self->m_serials[index] = *picked;
  // The quantity of a serialised line is taken from its list, so the two always agree: three
  // serial numbers mean a quantity of 3.
  self->m_quantities[index] = double(picked->size());
  self->refreshLine(index);
  self->updateSuggestedRefund();
}

void InvoiceReturnScreen::submit() {
  // m_submitting turns away a click while a request runs, and m_done one that comes after the
  // return went through.
  if (m_submitting || m_done || !m_invoice) return;
  if (!m_refund->validate()) return;
  OrderedJson items = OrderedJson::array();
  int count = 0;
  for (int i = 0; i < m_invoice->items.size(); ++i) {
    const double q = m_quantities.value(i);
    // Lines with nothing chosen are left out of the request, and count tells below whether any
    // line remained.
    if (q <= 0) continue;
    const DocumentItemModel& line = m_invoice->items.at(i);
    OrderedJson o = OrderedJson::object();
    // A line without a product id leaves the key out, so the title is what names it.
    if (line.productId) o.insert(QStringLiteral("productId"), *line.productId);
    o.insert(QStringLiteral("title"), line.title);
    // The cast loses nothing: step moves by whole units and pickSerials stores a count.
    o.insert(QStringLiteral("quantity"), qint64(q));
    if (line.isSerialized()) o.insert(QStringLiteral("serialNumbers"), OrderedJson::textArray(m_serials.value(i)));
    items.append(o);
    ++count;
  }
  if (count == 0) {
    AppToast::showWarning(QStringLiteral("Please select at least one item to return."));
    return;
  }
  // validate() has accepted the text by now, so the 0.0 is only a fallback for the optional.
  const double refund = DocumentFormText::number(m_refund->text()).value_or(0.0);
  runDetached(sendReturn(QPointer<InvoiceReturnScreen>(this), std::move(items), m_method, refund),
              "InvoiceReturnScreen.submit");
}

QCoro::Task<> InvoiceReturnScreen::sendReturn(QPointer<InvoiceReturnScreen> self, OrderedJson items, QString method,
                                              double refund) {
  if (!self) co_return;
  // Set before the first wait, so submit already turns away a click made while the request runs.
  self->m_submitting = true;
  self->m_confirm->setEnabled(false);
  self->m_confirm->setText(QStringLiteral("Processing\u2026"));
  InvoiceNotifier& notifier = self->m_container.read(invoiceProvider);
  // The outcome is noted in these two and dealt with after the try block, so a single test of self
  // covers success, warning and failure.
  std::optional<QString> warning;
  std::optional<QString> failure;
  try {
    QCoro::Task<InvoiceModel> request = notifier.processReturn(self->m_id, std::move(items), method, refund);
    co_await std::move(request);
  } catch (const InvoiceReplyUnread& e) {
    // The return was taken and only the answer could not be read. It is therefore kept apart from
    // a failure, which would switch the button on again and invite a second return.
    warning = QString::fromUtf8(e.what());
  } catch (const std::exception& e) {
    failure = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
  }
  // If the page closed meanwhile, the return has still been sent; only the messages and the
  // closing step fall away.
  if (!self) co_return;
  self->m_submitting = false;
  if (failure) {
    // Every choice stays, to be corrected and confirmed again.
    AppToast::showError(QStringLiteral("Failed to process return: ") + *failure);
    self->m_confirm->setEnabled(true);
    self->m_confirm->setText(QStringLiteral("Confirm Return & Refund"));
    co_return;
  }
  // Done: the button stays off so the return is never sent twice.
  self->m_done = true;
  if (warning) {
    // The list is read again; the invoice page below reloads its invoice on the
    // result.
    runDetached(self->m_container.read(invoiceProvider).fetchInvoices(), "InvoiceReturnScreen.reload");
    AppToast::showWarning(QStringLiteral("Return processed, but its reply could not be read; the invoice is read "
                                         "again: ") +
                          *warning);
  } else {
    AppToast::showSuccess(QStringLiteral("Return processed successfully!"));
  }
  // Reached after a plain success and after a warning alike. The detail page's openReturn waits
  // for this true and then reads the invoice and the list again.
  self->m_router.pop(true);
}
