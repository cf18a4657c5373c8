/*
 * Paints a goods received note as one row of a card table and builds the header band above it.
 * Header and rows share one array of column weights, which keeps their cells lined up; a change of
 * columns has to touch the weights, grnColumns() and the cell indexes in GrnTableRow::paint()
 * together. GrnTableLook is the adapter through which a document list gets the header, the row
 * height and the painting, and it supplies the current time for the overdue colours.
 */
#include "features/grn/presentation/widgets/grn_table_row.h"

#include "features/grn/presentation/utils/grn_list_texts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/document_colors.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_brightness.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_list_model.h"

#include <QPainter>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kGrnFlex[] = {2, 3, 2, 2, 2, 2, 2};
constexpr int kGrnRowIcon = 14;

// An icon and a text, the text cut to the cell.
void grnRowIconText(QPainter& p, const QRect& cell, LineIcon icon, const QString& text, const QFont& font,
                    const QColor& iconColor, const QColor& color) {
  // The icon is centred on the cell's middle line, half its size above and half below.
  LineIcons::paint(p, icon, QRectF(cell.left(), cell.center().y() - kGrnRowIcon / 2.0, kGrnRowIcon, kGrnRowIcon),
                   iconColor);
  // The text starts 20 in, after the icon's 14 and a gap of 6.
  DocumentCardPaint::line(p, cell.adjusted(kGrnRowIcon + 6, 0, 0, 0), text, font, color);
}

// A pill in the colour on a 10 % tint of it, at the cell's left.
void grnRowPill(QPainter& p, const QRect& cell, const GrnListText::Badge& badge) {
  const QFont f = DocumentCardPaint::font(10, 700);
  // The pill is the text plus 16, but no wider than its cell. A text of 80 asks for 96; in a cell
  // of 70 the pill stays at 70 and the text is elided to 62.
  const int w = std::min(cell.width(), QFontMetrics(f).horizontalAdvance(badge.text) + 16);
  const QRect pill(cell.left(), cell.center().y() - 11, w, 22);
  QColor tint = badge.color;
  tint.setAlphaF(0.10);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(pill, 6, 6);
  p.setFont(f);
  // The text colour is chosen against the tint and the theme of the widget painted on. The cast is
  // dynamic because a painter's device need not be a widget; for a pixmap it gives null.
  p.setPen(TextColors::onTint(badge.color, tint, ThemeBrightness::isDark(dynamic_cast<const QWidget*>(p.device()))));
  p.drawText(pill, Qt::AlignCenter, QFontMetrics(f).elidedText(badge.text, Qt::ElideRight, pill.width() - 8));
}

class GrnTableLook final : public DocumentTableLook<GrnModel> {
 public:
  QWidget* buildHeader(bool isDark, QWidget* parent) const override { return new GrnTableHeader(isDark, parent); }
  // The gap counts as part of the row, 64 + 8 = 72, and paint() leaves it empty, so cards stay
  // apart without spacing in the view.
  int rowHeight() const override { return GrnTableRow::kHeight + GrnTableRow::kGap; }
  void paintRow(QPainter& p, const QRect& rect, const GrnModel& note, const DocumentRowPaint& how) const override {
    // The clock is read at each paint, so a balance that has since fallen due is judged afresh on
    // the next repaint.
    GrnTableRow::paint(p, rect, note, how, QDateTime::currentDateTime());
  }
  QString amountTip(const GrnModel&, const QString&) const override { return {}; }
};

}  // namespace

// grnColumns() is static because it is called for the base class, before this object is
// constructed.
GrnTableHeader::GrnTableHeader(bool isDark, QWidget* parent)
    : AppCardTableHeader(grnColumns(), isDark, kTrailingWidth, parent) {
  setObjectName(QStringLiteral("grnTableHeader"));
}

// The order here is the order of the cells in GrnTableRow::paint(), and the last column is
// right-aligned like the amounts below it.
QList<AppCardTableColumn> GrnTableHeader::grnColumns() {
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  return {{QStringLiteral("GRN Number"), kGrnFlex[0], left},
          {QStringLiteral("Supplier / Vendor"), kGrnFlex[1], left},
          {QStringLiteral("Date"), kGrnFlex[2], left},
          {QStringLiteral("Items Count"), kGrnFlex[3], left},
          {QStringLiteral("Status"), kGrnFlex[4], left},
          {QStringLiteral("Payment"), kGrnFlex[5], left},
          {QStringLiteral("Total / Balance"), kGrnFlex[6], Qt::AlignRight | Qt::AlignVCenter}};
}

namespace GrnTableRow {

void paint(QPainter& p, const QRect& rect, const GrnModel& note, const DocumentRowPaint& how, const QDateTime& now) {
  using DocumentCardPaint::font;
  using DocumentCardPaint::line;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = how.isDark;
  const QList<QRect> rowSlots = DocumentCardPaint::tableRow(
      p, rect, how, kGap, QList<int>(std::begin(kGrnFlex), std::end(kGrnFlex)), GrnTableHeader::kTrailingWidth);
  // The first slot is passed over, so cells[0] is the note's number and cells[6] the total; the
  // length is taken from the weights.
  const QList<QRect> cells = rowSlots.mid(1, std::size(kGrnFlex));
  const QColor strong = PanelParts::strongText(dark);
  const QColor muted = PanelParts::mutedText(dark);
  const QFont body = font(14, 400);
  const QFont small = font(11, 500);

  // The number, and under it the supplier's invoice number.
  if (note.supplierInvoiceNumber.isEmpty()) {
    line(p, cells[0], GrnListText::number(note), font(14, 700), strong);
  } else {
    const QRect top(cells[0].left(), cells[0].center().y() - 19, cells[0].width(), 20);
    line(p, top, GrnListText::number(note), font(14, 700), strong);
    grnRowIconText(p, QRect(top.left(), top.bottom() + 2, top.width(), 16), LineIcon::document,
                   note.supplierInvoiceNumber, small, muted, muted);
  }
  grnRowIconText(p, cells[1], LineIcon::house, GrnListText::supplier(note), body, muted, strong);
  grnRowIconText(p, cells[2], LineIcon::calendar, GrnListText::day(note.grnDate), font(13, 400), muted, muted);
  line(p, cells[3], GrnListText::items(note.items.size()), body, strong);
  grnRowPill(p, cells[4], GrnListText::statusChip(note, dark));
  grnRowPill(p, cells[5], GrnListText::paymentBadge(note, dark, now));

  const QFont amount = font(14, 700);
  const QString total = GrnListText::tableAmount(note.totalAmount, how.symbol);
  if (!GrnListText::showsBalance(note)) {
    // With no balance to show, the total stands alone in the full cell instead of moving up for a
    // second line.
    line(p, cells[6], total, amount, DocumentColors::amount(dark), Qt::AlignRight);
  } else {
    const int amountHeight = QFontMetrics(amount).height();
    const int underHeight = QFontMetrics(small).height();
    // Total and balance are centred as one block: heights of 17 and 13 with the gap of 2 make 32,
    // so the block starts 16 above the middle. Real font heights are used, so it stays centred if
    // the fonts change.
    const int top = cells[6].center().y() - (amountHeight + 2 + underHeight) / 2;
    line(p, QRect(cells[6].left(), top, cells[6].width(), amountHeight), total, amount, DocumentColors::amount(dark),
         Qt::AlignRight);
    line(p, QRect(cells[6].left(), top + amountHeight + 2, cells[6].width(), underHeight),
         QStringLiteral("Bal: ") + GrnListText::tableAmount(note.balanceAmount, how.symbol), small,
         TextColors::onSurface(GrnListText::balanceColor(note, dark, now), dark), Qt::AlignRight);
  }
  p.restore();
}

}  // namespace GrnTableRow

// Built on the first call and shared from then on. The look is const and holds no state of its
// own, so several lists can use the same one.
std::shared_ptr<const DocumentTableLook<GrnModel>> grnTableLook() {
  static const auto look = std::make_shared<const GrnTableLook>();
  return look;
}
