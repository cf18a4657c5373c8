/*
 * Lays a goods-received draft out for a last check before it is saved. The constructor builds the
 * cards, labels and buttons once; show() then turns the draft, its supplier and its location into
 * HTML for four labels, so a changed draft appears after another call. Nothing is saved here: the
 * two buttons hand a status to onSave, and progress and failure come back through setBusy() and
 * setError(). The row and tag helpers escape their text, because the labels read it as HTML.
 */
#include "features/grn/presentation/screens/grn_step3_screen.h"

#include "features/grn/domain/wizard/grn_line_math.h"

#include "core/services/time_sync_service.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/card.h"
#include "session/widgets/location_type_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString grnStep3Amount(const QString& symbol, double value) { return symbol + CurrencyNumExt::toCurrencyFormat(value); }

// The move to Sri Lanka time comes before formatting, so the printed day follows that zone and not
// the machine's. A missing date gives an empty string.
QString grnStep3Day(const std::optional<QDateTime>& value, const char* pattern) {
  return value ? TimeSyncService::toSriLanka(*value).toString(QLatin1String(pattern)) : QString();
}

// Both texts go through one arg() call, which replaces in a single pass: a value that itself holds
// "%2" stays as typed. Two chained calls would fill it in.
QString grnStep3Row(const QString& label, const QString& value) {
  return QStringLiteral("<tr><td>%1</td><td align=\"right\"><b>%2</b></td></tr>")
      .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
}

// A small tag of the products table: the colour's text on its tint.
QString grnStep3Tag(const QString& text, const QColor& color, bool isDark) {
  // The tint needs HexArgb, since the plain name() drops the alpha. The non-breaking spaces widen
  // the coloured area around the text.
  return QStringLiteral(
             " <span style=\"background-color:%1; color:%2; font-size:small; font-weight:600\">&nbsp;%3&nbsp;</span>")
      .arg(Tokens::withAlpha(color, isDark ? 0.25 : 0.14).name(QColor::HexArgb),
           TextColors::onSurface(color, isDark).name(), text.toHtmlEscaped());
}

// The format is fixed to rich text so that Qt does not guess it from the content.
QLabel* grnStep3Label(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setWordWrap(true);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return label;
}

}  // namespace

// The scroll area and the "No vendor selected" label both sit in the column with stretch 1; show()
// makes one of them visible at a time. The error and the buttons stay outside the scroll area, so
// they keep their place while the review scrolls.
GrnStep3Screen::GrnStep3Screen(bool isDark, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("GrnStep3Screen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 8, 16, 16);
  auto* scroll = new QScrollArea(this);
  // Lets the body follow the viewport's width, which the word-wrapped labels and the full-width
  // tables need.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* bodyCol = new QVBoxLayout(body);
  bodyCol->setSpacing(12);
  m_summary = grnStep3Label(body, "GrnReviewSummary");
  m_notes = grnStep3Label(body, "GrnReviewNotes");
  m_totals = grnStep3Label(body, "GrnReviewTotals");
  m_products = grnStep3Label(body, "GrnReviewProducts");
  // Adding the label to the card's layout also moves it from the body to the card, so hiding a
  // card hides its text.
  const auto cardOf = [isDark, body](QLabel* part) {
    auto* card = new Card(isDark, QStringLiteral("grnReviewCard"), body);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(16, 12, 16, 12);
    inner->addWidget(part);
    return card;
  };
  // Wide: the supplier and notes on the left, the payment terms on the right.
  m_columns = new QBoxLayout(QBoxLayout::LeftToRight);
  m_columns->setSpacing(12);
  auto* left = new QVBoxLayout;
  left->setSpacing(12);
  left->addWidget(cardOf(m_summary));
  // Kept as a member because show() hides the whole card when there are no notes; hiding the label
  // alone would leave an empty frame.
  m_notesCard = cardOf(m_notes);
  left->addWidget(m_notesCard);
  // Takes up the spare height, so the cards stay at the top when the other column is taller.
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(cardOf(m_totals));
  right->addStretch(1);
  m_columns->addLayout(left, 1);
  m_columns->addLayout(right, 1);
  bodyCol->addLayout(m_columns);
  bodyCol->addWidget(cardOf(m_products));
  bodyCol->addStretch(1);
  scroll->setWidget(body);
  scroll->viewport()->setAutoFillBackground(false);
  // Must come after setWidget(), which turns this property on for the widget it is given.
  body->setAutoFillBackground(false);
  column->addWidget(scroll, 1);
  m_scroll = scroll;
  m_noVendor = new QLabel(QStringLiteral("No vendor selected"), this);
  m_noVendor->setObjectName(QStringLiteral("GrnReviewNoVendor"));
  m_noVendor->setAlignment(Qt::AlignCenter);
  m_noVendor->hide();
  column->addWidget(m_noVendor, 1);

  m_error = new QLabel(this);
  m_error->setObjectName(QStringLiteral("GrnReviewError"));
  m_error->setWordWrap(true);
  m_error->setAccessibleName(QStringLiteral("Save error"));
  m_error->hide();
  column->addWidget(m_error);

  auto* buttons = new QHBoxLayout;
  AppButtonOptions draft;
  draft.label = QStringLiteral("Save as Draft");
  draft.variant = AppButtonVariant::outline;
  draft.isDark = isDark;
  draft.fullWidth = true;
  // onSave is looked up at the press, so it may be set after construction; while it is unset a
  // press does nothing.
  draft.onPressed = [this] {
    if (onSave) onSave(QStringLiteral("DRAFT"));
  };
  AppButtonOptions submit;
  submit.label = QStringLiteral("Submit Received");
  submit.isDark = isDark;
  submit.fullWidth = true;
  submit.onPressed = [this] {
    if (onSave) onSave(QStringLiteral("RECEIVED"));
  };
  m_draft = new AppButton(draft, this);
  m_submit = new AppButton(submit, this);
  buttons->addWidget(m_draft, 1);
  buttons->addWidget(m_submit, 1);
  // A widget around the row lets show() hide both buttons together; setLayout() also makes it
  // their parent.
  m_buttons = new QWidget(this);
  m_buttons->setLayout(buttons);
  buttons->setContentsMargins(0, 0, 0, 0);
  column->addWidget(m_buttons);
  m_dark = isDark;
}

// At 700 pixels the two halves stand side by side, at 699 they stack. Stacked, the order is
// supplier, notes, then payment terms.
void GrnStep3Screen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_columns->setDirection(width() >= 700 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Fills the page but does not make it visible. It also hides QWidget::show() for callers that hold
// this type, so they need setVisible(true) for that. Each call rewrites the four labels in full,
// even when no vendor is given and they are out of sight.
void GrnStep3Screen::show(const GrnDraft& draft, const std::optional<VendorModel>& vendor,
                          const std::optional<LocationModel>& location, const QString& symbol, bool editing) {
  // The wording is the sole difference: under either label the button still reports RECEIVED.
  m_submit->setLabel(editing ? QStringLiteral("Update GRN") : QStringLiteral("Submit Received"));
  // Without a supplier there is nothing to review or save.
  m_noVendor->setVisible(!vendor);
  m_scroll->setVisible(vendor.has_value());
  m_buttons->setVisible(vendor.has_value());
  const GrnLineMath::ReviewTotals t = GrnLineMath::reviewTotals(draft.items, draft.billDiscount);

  QString s = QStringLiteral("<h3>Supplier / Vendor</h3><p><b>%1</b></p>")
                  .arg(vendor ? vendor->name.toHtmlEscaped() : QStringLiteral("No vendor selected"));
  // One known part is enough for the line; the other is then left blank.
  if (vendor && (!vendor->contactPerson.isEmpty() || !vendor->phone.isEmpty()))
    s += QStringLiteral("<p>Contact: %1 %2</p>")
             .arg(vendor->contactPerson.toHtmlEscaped(), vendor->phone.toHtmlEscaped());
  s += QStringLiteral("<table width=\"100%\">");
  // Optional facts drop their whole row instead of showing an empty value.
  if (!draft.supplierInvoiceNumber.isEmpty())
    s += grnStep3Row(QStringLiteral("SUPPLIER INVOICE #"), draft.supplierInvoiceNumber);
  if (draft.supplierInvoiceDate)
    s += grnStep3Row(QStringLiteral("SUPPLIER BILL DATE"), grnStep3Day(draft.supplierInvoiceDate, "MMM dd, yyyy"));
  // With AP in the pattern the hour runs on a 12-hour clock, so 14:05 reads "02:05 PM".
  s += grnStep3Row(QStringLiteral("RECEIPT DATE & TIME"), grnStep3Day(draft.grnDate, "MMM dd, yyyy, hh:mm AP"));
  s += grnStep3Row(QStringLiteral("TOTAL ITEMS"), GrnNumbers::quantityText(t.quantity) + QStringLiteral(" items"));
  // The tick marks that a bill discount has been entered.
  s += grnStep3Row(QStringLiteral("TOTAL COST"),
                   grnStep3Amount(symbol, t.totalCost) + (draft.billDiscount > 0 ? QStringLiteral(" ✓") : QString()));
  if (location) {
    // The name and the location type's chip, in the chip's own colours.
    const LocationTypeBadge::Look chip = LocationTypeBadge::lookOf(location->type, m_dark);
    s += QStringLiteral(
             "<tr><td>RECEIVING DESTINATION</td><td align=\"right\"><b>%1</b> <span "
             "style=\"background-color:%2; color:%3; font-size:small; font-weight:600\">&nbsp;%4&nbsp;</span>"
             "</td></tr>")
             .arg(location->name.toHtmlEscaped(), chip.background.name(QColor::HexArgb), chip.foreground.name(),
                  chip.label.toHtmlEscaped());
  }
  s += QStringLiteral("</table>");
  m_summary->setText(s);
  m_notes->setText(QStringLiteral("<h4>Notes</h4><p>%1</p>").arg(draft.notes.toHtmlEscaped()));
  m_notesCard->setVisible(!draft.notes.isEmpty());

  // The paid flag wins over the amount. Unflagged, 500 paid reads PARTIAL PAYMENT and 0 paid reads
  // CREDIT PURCHASE.
  const QString mode = draft.isPaid           ? QStringLiteral("PAID IN FULL")
                       : draft.paidAmount > 0 ? QStringLiteral("PARTIAL PAYMENT")
                                              : QStringLiteral("CREDIT PURCHASE");
  QString p = QStringLiteral("<h3>Payment Terms &amp; Accounts Payable</h3><table width=\"100%\">");
  p += grnStep3Row(QStringLiteral("Payment Mode:"), mode);
  // Either kind of discount brings the longer gross-to-net breakdown; without one a single total
  // is enough.
  const bool discounted = draft.billDiscount > 0 || t.itemsDiscount > 0;
  if (discounted) {
    // The lines' gross before any discount: the bill discount is already in
    // the lines' totals, so it is not added again.
    p += grnStep3Row(QStringLiteral("Gross Total:"), CurrencyNumExt::toCurrencyFormat(t.gross));
    if (t.itemsDiscount > 0)
      p += grnStep3Row(QStringLiteral("Items Discount:"),
                       QStringLiteral("- ") + CurrencyNumExt::toCurrencyFormat(t.itemsDiscount));
    // The rate has two decimals, so 7.5 reads "(7.50%)", while the value beside it is the amount
    // taken off.
    if (draft.billDiscount > 0)
      p += grnStep3Row(QStringLiteral("Supplier Discount (%1%):").arg(QString::number(t.billDiscountPercent, 'f', 2)),
                       QStringLiteral("- ") + CurrencyNumExt::toCurrencyFormat(draft.billDiscount));
    p += grnStep3Row(QStringLiteral("Net Payable:"), CurrencyNumExt::toCurrencyFormat(t.totalCost));
  } else {
    p += grnStep3Row(QStringLiteral("Total Value:"), CurrencyNumExt::toCurrencyFormat(t.totalCost));
  }
  p += grnStep3Row(QStringLiteral("Paid Upfront:"), CurrencyNumExt::toCurrencyFormat(draft.paidAmount));
  // Without a payment date of its own, the payment is shown on the receipt date.
  if (draft.paidAmount > 0 || draft.isPaid)
    p += grnStep3Row(
        QStringLiteral("Payment Date:"),
        grnStep3Day(draft.paymentDate ? draft.paymentDate : std::optional<QDateTime>(draft.grnDate), "dd MMM yyyy"));
  // Negative when more was paid than is due: a cost of 1000 with 1200 paid gives -200, which the
  // row below shows as 0.
  const double left = t.totalCost - draft.paidAmount;
  p += grnStep3Row(QStringLiteral("Remaining Credit Debt:"), CurrencyNumExt::toCurrencyFormat(std::max(0.0, left)));
  // The small margin absorbs rounding in doubles: 0.1 + 0.2 less 0.3 leaves about 5.6e-17, which
  // must not count as a debt with a due date.
  if (left > 0.001 && draft.dueDate)
    p += grnStep3Row(QStringLiteral("Credit Due Date:"), grnStep3Day(draft.dueDate, "dd MMM yyyy"));
  // A cheque is listed even with nothing paid upfront, so its number, date and status can still be
  // checked.
  if (draft.paidAmount > 0 || draft.paymentMethod == QLatin1String("CHEQUE")) {
    p += grnStep3Row(QStringLiteral("Payment Method:"), draft.paymentMethod == QLatin1String("BANK_TRANSFER")
                                                            ? QStringLiteral("Bank Transfer")
                                                            : draft.paymentMethod);
    // Any source other than SAFE reads as the drawer; an empty one drops the row.
    if (draft.paymentMethod == QLatin1String("CASH") && !draft.cashSource.isEmpty())
      p += grnStep3Row(QStringLiteral("Cash Source:"), draft.cashSource == QLatin1String("SAFE")
                                                           ? QStringLiteral("Cash Safe (Vault)")
                                                           : QStringLiteral("Cash Drawer"));
    if (draft.paymentMethod == QLatin1String("CHEQUE")) {
      p += grnStep3Row(QStringLiteral("Cheque Number:"), draft.chequeNumber);
      p += grnStep3Row(QStringLiteral("Cheque Date:"),
                       draft.chequeDate ? grnStep3Day(draft.chequeDate, "yyyy-MM-dd") : QStringLiteral("-"));
      p += grnStep3Row(QStringLiteral("Cheque Status:"), draft.chequeStatus);
    }
  }
  p += QStringLiteral("</table>");
  m_totals->setText(p);

  QString rows = QStringLiteral(
      "<h3>Received Products</h3><table width=\"100%\"><tr><th align=\"left\">PRODUCT</th><th>QTY</th>"
      "<th align=\"right\">UNIT COST</th><th align=\"right\">TOTAL</th></tr>");
  // Walks the items from last to first: a draft holding A, B, C lists C, B, A.
  for (auto it = draft.items.crbegin(); it != draft.items.crend(); ++it) {
    // A weighed line without a unit falls back to kg; other lines keep their own unit, even an
    // empty one.
    const QString unit = it->measurementUnit.isEmpty() && it->isWeighted ? QStringLiteral("kg") : it->measurementUnit;
    // The tags after the name, and those of the discounts that apply.
    QString tags;
    // The same test as the unit cost cell below, so the tag and the word FREE there appear
    // together.
    if (!(it->costPrice > 0)) tags += grnStep3Tag(QStringLiteral("FREE"), ThemeColors::Palette::kGreen600, m_dark);
    if (it->isWeighted)
      tags += grnStep3Tag(it->pluCode.isEmpty() ? QStringLiteral("SCALE") : QStringLiteral("PLU: ") + it->pluCode,
                          ThemeColors::Palette::kViolet500, m_dark);
    QString discounts;
    // A percentage discount shows its rate, such as "-10.0%"; any other type shows the money taken
    // off.
    if (it->discountAmount() > 0)
      discounts += grnStep3Tag(
          QStringLiteral("Item Disc: -") + (it->discountType == QLatin1String("percentage")
                                                ? QString::number(it->discount, 'f', 1) + QLatin1Char('%')
                                                : CurrencyNumExt::toCurrencyDisplay(it->discountAmount(), symbol)),
          ThemeColors::Palette::kGreen600, m_dark);
    // This discount belongs to the whole note, so each row carries the tag.
    if (draft.billDiscount > 0)
      discounts += grnStep3Tag(QStringLiteral("Bill Disc Applied"), ThemeColors::Palette::kOrange800, m_dark);
    // The tags come last in the arguments but land in the first cell through %5 and %6. They are
    // finished HTML and must not be escaped again, unlike the name and the quantity.
    rows += QStringLiteral(
                "<tr><td><b>%1</b>%5%6</td><td align=\"center\">%2</td><td align=\"right\">%3</td>"
                "<td align=\"right\"><b>%4</b></td></tr>")
                .arg(it->productName.toHtmlEscaped(),
                     (GrnNumbers::quantityText(it->quantityReceived) + QLatin1Char(' ') + unit).toHtmlEscaped(),
                     it->costPrice > 0 ? grnStep3Amount(symbol, it->costPrice) : QStringLiteral("FREE"),
                     grnStep3Amount(symbol, it->totalCost), tags,
                     discounts.isEmpty() ? QString() : QStringLiteral("<br>") + discounts);
  }
  rows += QStringLiteral("</table>");
  m_products->setText(rows);
}

// Both buttons change together, because either one starts a save through the same onSave.
void GrnStep3Screen::setBusy(bool busy) {
  m_draft->setLoading(busy);
  m_submit->setLoading(busy);
}

// The presence of a value decides, not its text: an empty string still shows the box.
void GrnStep3Screen::setError(const std::optional<QString>& error) {
  m_error->setText(error.value_or(QString()));
  m_error->setVisible(error.has_value());
}

// Read from the layout itself, so it tells what the last resize chose.
bool GrnStep3Screen::isTwoColumns() const { return m_columns->direction() == QBoxLayout::LeftToRight; }
