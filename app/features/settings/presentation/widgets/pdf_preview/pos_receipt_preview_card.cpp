/*
 * Shows a live imitation of a printed sales receipt. contents turns the inputs into one column of
 * blocks, layOut frames that column as a paper roll with a shadow at a given width, and relayout
 * keeps the result for paintEvent to draw. setInputs discards both the kept layout and the kept
 * height hint, so changed inputs must come in through it. The business's logo is not among the
 * painted items: the layout leaves a slot for it, and a child image view, made when first needed,
 * is laid over that slot.
 */
#include "features/settings/presentation/widgets/pdf_preview/pos_receipt_preview_card.h"

#include "features/settings/domain/pos_receipt_settings.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"
#include "shared/widgets/app_network_image.h"

#include <QPainter>

#include <cmath>

namespace pv = preview;

namespace preview::receipt_parts {

using ThemeColors::kBlack;
using ThemeColors::kPaper;
using ThemeColors::Palette::kGray200;
using ThemeColors::Palette::kGray400;
using ThemeColors::Palette::kGray500;
using ThemeColors::Palette::kRed600;

constexpr double kSidePad = 16;
constexpr double kEndPad = 20;
// The type size of the ordinary lines; kSmall is for the quantity line and the return policy. The
// grand total uses larger sizes of its own.
constexpr double kLine = 8.5;
constexpr double kSmall = 7.5;
const QString kPanel = QStringLiteral("receiptPanel");

// Carries the one font family of the receipt, so that its helpers differ just in size, weight,
// colour and alignment. The helpers return new blocks, except dashed, which appends to the list it
// is given.
struct Ink {
  QString family;
  TextStyle style(double size, QFont::Weight weight, QColor colour, Qt::Alignment align = Qt::AlignLeft,
                  double lineHeight = 1.0) const {
    return pv::style(family, size, weight, colour, align, 0, lineHeight);
  }
  BlockPtr centred(const QString& t, double size, QFont::Weight weight, QColor colour, const QString& tag = {}) const {
    // Centring needs a block as wide as the roll's inside, hence the expand.
    BlockPtr b = withExpand(text(t, style(size, weight, colour, Qt::AlignHCenter)));
    return tag.isEmpty() ? b : withTag(b, tag);
  }
  // The label at the left, the value at the right.
  BlockPtr pair(const QString& label, const QString& value, const TextStyle& labelStyle,
                const TextStyle& valueStyle) const {
    // The label takes all the width that the gap and the value leave, which pushes the value to
    // the right edge.
    return row({withFlex(text(label, labelStyle), 1), hspacer(6), text(value, valueStyle)}, Main::start, Cross::center);
  }
  BlockPtr pair(const QString& label, const QString& value, bool boldValue = true) const {
    return pair(label, value, style(kLine, QFont::Normal, kBlack),
                style(kLine, boldValue ? QFont::Bold : QFont::Normal, kBlack, Qt::AlignRight));
  }
  void dashed(Blocks& items) const {
    items.push_back(spacer(4));
    items.push_back(
        centred(QString(39, QLatin1Char('-')), kLine, QFont::Normal, kGray400, QStringLiteral("dashedRule")));
    items.push_back(spacer(4));
  }
};

// Builds the receipt from top to bottom; the order of the pushes is the order on paper. Each
// optional part brings its own spacers or rule inside its condition, so that switching it off
// leaves no double gap. The headings come from the label set, while sample values such as the
// cashier, the product and "CASH" stay the same in both sets.
BlockPtr contents(const PosReceiptPreviewInputs& in) {
  using namespace posreceipt;
  const PosPdfSettingsModel& o = in.options;
  // Stands in when there is no business, so the code below can read b without tests. It has to
  // live as long as the reference to it, that is, to the end of the function.
  const BusinessModel empty;
  const BusinessModel& b = in.business ? *in.business : empty;
  const ReceiptLabels& l = labelsOf(o.enableSinhalaText);
  const Ink ink{AppTextStyles::bodyMedium(false).family};
  const QString number = receiptNumberOf(in.prefixText, in.startNumberText);
  const SampleTotals t = sampleTotalsOf(o);
  Blocks items;

  if (o.showLogo) {
    // An absent address and an empty one count alike. Just the branch with an address makes a
    // slot, and relayout shows or hides the image view by whether it finds that slot.
    const QString address = b.logoUrl.value_or(QString());
    if (!address.isEmpty()) {
      items.push_back(
          withAlign(slot(QStringLiteral("logo"), logoBoxWidth(o.logoSize), logoBoxHeight(o.logoSize)), Cross::center));
    } else {
      items.push_back(withAlign(
          withTag(icon(LineIcon::printer, printerIconSize(o.logoSize), kBlack), QStringLiteral("printerIcon")),
          Cross::center));
    }
    items.push_back(spacer(6));
  }
  items.push_back(ink.centred(b.businessName.toUpper(), 11, QFont::Bold, kBlack, QStringLiteral("businessName")));
  // The setting alone is not enough: an empty address, phone or tax number adds no line, so a bare
  // "Tel: " is not printed.
  if (o.showCompanyAddress && !b.address.isEmpty())
    items.push_back(ink.centred(b.address, kLine, QFont::Normal, kBlack));
  if (o.showCompanyPhone && !b.phone.isEmpty()) {
    items.push_back(ink.centred(QStringLiteral("Tel: ") + b.phone, kLine, QFont::Normal, kBlack));
  }
  if (o.showTaxNumber && !b.taxNumber.isEmpty()) {
    items.push_back(ink.centred(QStringLiteral("TIN/VAT: ") + b.taxNumber, kLine, QFont::Normal, kBlack));
  }
  ink.dashed(items);
  items.push_back(ink.pair(l.receiptNo, number));
  items.push_back(ink.pair(l.dateTime, l.sampleDate));
  if (o.showCashierName) items.push_back(ink.pair(l.cashier, QStringLiteral("Sample Cashier")));
  if (o.showCustomerName) items.push_back(ink.pair(l.customer, QStringLiteral("Walk-in Customer")));
  ink.dashed(items);
  items.push_back(ink.pair(l.itemDescription, l.total, ink.style(kLine, QFont::Bold, kBlack),
                           ink.style(kLine, QFont::Bold, kBlack, Qt::AlignRight)));
  items.push_back(spacer(2));
  items.push_back(withTag(rule(0.8, kBlack), QStringLiteral("solidRule")));
  items.push_back(spacer(3));
  items.push_back(text(QStringLiteral("Sample Product 1"), ink.style(kLine, QFont::Bold, kBlack)));
  items.push_back(ink.pair(QStringLiteral("  2 x ") + amountText(500), amountText(1000),
                           ink.style(kSmall, QFont::Normal, kBlack),
                           ink.style(kSmall, QFont::Normal, kBlack, Qt::AlignRight)));
  ink.dashed(items);
  items.push_back(ink.pair(l.subtotal, amountText(t.subtotal), false));
  // Needs both the setting and an amount above zero. The amount itself is positive and gets its
  // minus sign here.
  if (o.showDiscount && t.discount > 0) {
    items.push_back(ink.pair(l.discount, QLatin1Char('-') + amountText(t.discount),
                             ink.style(kLine, QFont::Normal, kRed600),
                             ink.style(kLine, QFont::Bold, kRed600, Qt::AlignRight)));
  }
  if (o.showTax && t.tax > 0) items.push_back(ink.pair(l.tax, amountText(t.tax), false));
  items.push_back(spacer(2));
  items.push_back(ink.pair(l.grandTotal, amountText(t.grandTotal), ink.style(9.5, QFont::Bold, kBlack),
                           ink.style(11, QFont::Bold, kBlack, Qt::AlignRight)));
  ink.dashed(items);
  if (o.showAmountTendered) {
    items.push_back(ink.pair(l.paymentMethod, QStringLiteral("CASH")));
    items.push_back(ink.pair(l.amountTendered, amountText(t.tendered)));
    items.push_back(ink.pair(l.changeReturn, amountText(t.change)));
    // This rule belongs to the payment part. Without that part the rule after the grand total
    // already separates the totals from the footer.
    ink.dashed(items);
  }
  if (o.showFooterNote) {
    // A note of nothing but spaces is trimmed to empty and so gives way to the default note.
    const QString footer = in.footerText.trimmed();
    items.push_back(ink.centred(footer.isEmpty() ? PosPdfSettingsModel::kDefaultFooterNote : footer, kLine, QFont::Bold,
                                kBlack, QStringLiteral("footerNote")));
    items.push_back(spacer(4));
  }
  if (o.showReturnPolicy) {
    for (const QString& line : policyLinesOf(in.policyText)) {
      items.push_back(withTag(withExpand(text(line, ink.style(kSmall, QFont::Normal, kBlack, Qt::AlignHCenter, 1.2))),
                              QStringLiteral("policyLine")));
      items.push_back(spacer(2));
    }
  }
  if (o.showBarcode) {
    items.push_back(spacer(6));
    // The imitation barcode is text: strokes in the paper colour on a black box of 140 × 22. The
    // number under it is the one shown at the top of the receipt.
    items.push_back(withAlign(
        withTag(boxed(text(QStringLiteral("||||| |||| ||||| |||| ||||"), ink.style(kLine, QFont::Bold, kPaper)), 140,
                      22, kBlack),
                QStringLiteral("barcodeBar")),
        Cross::center));
    items.push_back(spacer(2));
    items.push_back(ink.centred(number, 6.5, QFont::Normal, kBlack, QStringLiteral("barcodeNumber")));
  }
  if (o.showPoweredBy) {
    items.push_back(spacer(6));
    items.push_back(
        ink.centred(QStringLiteral("Powered by Kavori"), 6, QFont::Normal, kGray500, QStringLiteral("poweredBy")));
  }
  return column(std::move(items), Cross::stretch);
}

}  // namespace preview::receipt_parts

namespace rp = preview::receipt_parts;

PosReceiptPreviewCard::PosReceiptPreviewCard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("posReceiptPreviewCard"));
  setAccessibleName(QStringLiteral("Live receipt preview"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Parent layouts ask heightForWidth only when the policy says so; without this they would keep
  // the height hinted for a width of 320 at other widths too.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

PosReceiptPreviewCard::~PosReceiptPreviewCard() = default;

AppNetworkImage* PosReceiptPreviewCard::logoView() const { return m_logo; }

pv::Laid PosReceiptPreviewCard::layOut(const PosReceiptPreviewInputs& in, double width) {
  // A soft shadow under the white roll (white in the dark theme too).
  const pv::BlockPtr card =
      pv::withTag(pv::frame(rp::contents(in), rp::kSidePad, rp::kEndPad, rp::kPaper, rp::kGray200, 1, 12), rp::kPanel);
  // The roll is 4 narrower than the widget to leave room for the shadow. At a width of 320 the
  // roll is 316 wide and the shadow runs from 2 to 318. The limit at zero covers widths below 4.
  pv::Laid laid = pv::layOut(card, std::max(0.0, width - 4));
  pv::DrawnItem shadow;
  shadow.kind = pv::DrawnItem::Kind::rect;
  shadow.rect = QRectF(2, 3, std::max(0.0, width - 4), laid.height);
  shadow.colour = pv::faded(rp::kBlack, 0.06);
  shadow.radius = 12;
  shadow.tag = QStringLiteral("receiptShadow");
  // Goes in front of the other items so that the roll covers it. Its rectangle uses the height of
  // the roll alone, so the 4 for the shadow is added after that.
  laid.items.insert(laid.items.begin(), shadow);
  laid.height += 4;
  return laid;
}

void PosReceiptPreviewCard::setInputs(PosReceiptPreviewInputs inputs) {
  m_inputs = std::move(inputs);
  const double before = m_laid.height;
  // A width of -1 marks a kept result as stale. Without these two resets, new inputs at an
  // unchanged width would go on showing the old layout and height.
  m_laidWidth = -1;
  m_hintWidth = -1;
  relayout();
  // The parent is asked to lay out again when the height changed, or when the card has no width
  // yet and nothing could be laid out to compare.
  if (m_laidWidth < 0 || m_laid.height != before) updateGeometry();
}

void PosReceiptPreviewCard::relayout() {
  const int w = width();
  if (w <= 0) return;
  // A change of height alone keeps the layout; the logo view is still placed again below.
  if (w != m_laidWidth) {
    m_laid = layOut(m_inputs, w);
    m_laidWidth = w;
  }
  // Points into m_laid.items, so it is valid only until m_laid is next replaced.
  const pv::DrawnItem* place = nullptr;
  for (const pv::DrawnItem& item : m_laid.items) {
    if (item.kind == pv::DrawnItem::Kind::slot && item.text == QLatin1String("logo")) place = &item;
  }
  if (!place) {
    // The view is hidden, not deleted, and serves again when a logo comes back.
    if (m_logo) m_logo->hide();
  } else {
    const QString address = m_inputs.business ? m_inputs.business->logoUrl.value_or(QString()) : QString();
    if (!m_logo) {
      AppNetworkImage::Options options;
      options.fit = ImageFit::contain;
      // The fallback may be called later, so it holds a guarded pointer: it reads the logo size
      // current at that moment, or uses 24 if the card is gone.
      QPointer<PosReceiptPreviewCard> card(this);
      options.fallback = [card](QWidget* parent) {
        auto* view = new IconView(
            LineIcon::printer, rp::kBlack,
            card ? static_cast<int>(posreceipt::printerIconSize(card->inputs().options.logoSize)) : 24, parent);
        return view;
      };
      options.address = address;
      m_logo = new AppNetworkImage(std::move(options), this);
      m_logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Runs on every pass, since a view made earlier would otherwise keep the previous business's
    // logo.
    m_logo->setAddress(address);
    // Widget geometry is in whole pixels; toAlignedRect rounds outwards, so the view covers the
    // whole slot.
    m_logo->setGeometry(place->rect.toAlignedRect());
    m_logo->show();
  }
  update();
}

QSize PosReceiptPreviewCard::sizeHint() const { return {320, heightForWidth(320)}; }

int PosReceiptPreviewCard::heightForWidth(int width) const {
  // The layout on screen answers for its own width. One other width is remembered besides, so that
  // repeated questions from a parent layout do not build the receipt again.
  if (width == m_laidWidth) return static_cast<int>(std::ceil(m_laid.height));
  if (width != m_hintWidth) {
    m_hintWidth = width;
    m_hintHeight = static_cast<int>(std::ceil(layOut(m_inputs, width).height));
  }
  return m_hintHeight;
}

void PosReceiptPreviewCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void PosReceiptPreviewCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  pv::paintItems(p, m_laid.items);
}
