/*
 * Measures and paints one note of the list directly with a painter, without creating widgets. The
 * height is computed from the note alone, and painting then walks a y position down through the
 * same blocks: number and badges, supplier and day, optional invoice and location, a rule, then
 * the totals. Both sides repeat the same distances and the same conditions for the optional lines,
 * so a change to one must be made in the other, or content is cut off or leaves a hole.
 */
#include "features/grn/presentation/widgets/grn_card.h"

#include "features/grn/presentation/utils/grn_list_texts.h"

#include "core/theme/document_colors.h"
#include "core/theme/text_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_list_model.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kGrnCardPad = 14;
constexpr int kGrnCardLine = 20;  // a line of the middle part
constexpr int kGrnCardIcon = 15;

// Shared by height and paint so that both decide alike; a note without a location name takes no
// line even when locations are shown.
bool grnCardShowsLocation(const GrnModel& note, bool showsLocation) {
  return showsLocation && !note.locationName.isEmpty();
}

// An icon and its text on one line; returns where the text ends.
int grnCardIconLine(QPainter& p, int x, int y, int width, LineIcon icon, const QString& text, const QFont& font,
                    const QColor& iconColor, const QColor& textColor) {
  // Centres the icon in the line: (20 - 15) / 2 puts it 2.5 below y.
  LineIcons::paint(p, icon, QRectF(x, y + (kGrnCardLine - kGrnCardIcon) / 2.0, kGrnCardIcon, kGrnCardIcon), iconColor);
  const int textX = x + kGrnCardIcon + 6;
  // The icon and its gap take 21 of the width. On a very narrow card the rest would go negative,
  // so it stops at 0.
  const int textWidth = std::max(0, width - kGrnCardIcon - 6);
  const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, textWidth);
  DocumentCardPaint::line(p, QRect(textX, y, textWidth, kGrnCardLine), shown, font, textColor);
  return textX + QFontMetrics(font).horizontalAdvance(shown);
}

}  // namespace

namespace GrnCard {

// The showsLocation passed here must equal the one in the Look given to paint, or the row is one
// line too tall or too short.
int height(const GrnModel& note, bool showsLocation) {
  // A note without optional lines comes to 66 here, 109 after the rule and the total, and 123 with
  // the bottom padding, plus kGap. Invoice and location add 24 each and the balance 18, so a full
  // card is 189 plus kGap.
  int h = kGrnCardPad + 24 + 8 + kGrnCardLine;
  if (!note.supplierInvoiceNumber.isEmpty()) h += 4 + kGrnCardLine;
  if (grnCardShowsLocation(note, showsLocation)) h += 4 + kGrnCardLine;
  h += 10 + 1 + 10 + 22;
  if (GrnListText::showsBalance(note)) h += 18;
  return h + kGrnCardPad + DocumentCardPaint::kGap;
}

void paint(QPainter& p, const QRect& rect, const GrnModel& note, const Look& look) {
  using namespace DocumentCardPaint;
  const DocumentRowPaint& how = look.row;
  const bool dark = how.isDark;
  const QColor strong = PanelParts::strongText(dark);
  const QColor muted = PanelParts::mutedText(dark);
  // Everything below is laid out from the rectangle that frame returns, not from rect itself.
  const QRect card = frame(p, rect, how);
  const int left = card.left() + kGrnCardPad;
  const int width = card.width() - 2 * kGrnCardPad;
  int y = card.top() + kGrnCardPad;

  // The number, then at the right the status chip and before it the payment badge.
  const GrnListText::Badge status = GrnListText::statusChip(note, dark);
  const GrnListText::Badge payment = GrnListText::paymentBadge(note, dark, look.now);
  const QFont badgeFont = font(11, 700);
  // The widths are measured up front because the payment badge and the number are placed from what
  // the status chip leaves free.
  const int statusWidth = QFontMetrics(badgeFont).horizontalAdvance(status.text) + 16;
  const int paymentWidth = QFontMetrics(badgeFont).horizontalAdvance(payment.text) + 16;
  const QRect badges(left, y, width, 24);
  badge(p, status.text, status.color, badges, Qt::AlignRight, dark);
  // Moves the right edge in by the chip's width and a gap of 6. With a chip of 56 and a payment
  // badge of 50, this edge moves in by 62 and the number below loses 56 + 50 + 18 = 124.
  badge(p, payment.text, payment.color, badges.adjusted(0, 0, -statusWidth - 6, 0), Qt::AlignRight, dark);
  line(p, QRect(left, y, std::max(0, width - statusWidth - paymentWidth - 18), 24), GrnListText::number(note),
       font(15, 700), strong);
  y += 24 + 8;

  // The supplier at the left, the day at the right.
  const QFont body = font(13, 400);
  const QString dayText = GrnListText::day(note.grnDate);
  // A little room beyond the measured text: the day is never cut.
  const int dayWidth = QFontMetrics(body).horizontalAdvance(dayText) + kGrnCardIcon + 12;
  // The supplier gives way to the day: it gets what is left after the day and a gap of 12, and is
  // elided there.
  grnCardIconLine(p, left, y, width - dayWidth - 12, LineIcon::house, GrnListText::supplier(note), body, muted, strong);
  grnCardIconLine(p, left + width - dayWidth, y, dayWidth, LineIcon::calendar, dayText, body, muted, muted);
  y += kGrnCardLine;
  if (!note.supplierInvoiceNumber.isEmpty()) {
    y += 4;
    grnCardIconLine(p, left, y, width, LineIcon::document, QStringLiteral("Inv: ") + note.supplierInvoiceNumber, body,
                    muted, muted);
    y += kGrnCardLine;
  }
  if (grnCardShowsLocation(note, look.showsLocation)) {
    y += 4;
    grnCardIconLine(p, left, y, width, LineIcon::mapPin, note.locationName, body, muted, muted);
    y += kGrnCardLine;
  }
  y += 10;
  p.fillRect(QRect(left, y, width, 1), PanelParts::neutralBorder(dark));
  // One for the rule and 10 below it, matching the 10 + 1 + 10 in height.
  y += 11;

  // The line count, and the total with the balance left under it.
  line(p, QRect(left, y, width / 2, 22), GrnListText::items(note.items.size()), body, muted);
  // The total may use the right two thirds, so its box overlaps that of the line count. Aligning
  // them to opposite ends keeps the texts apart unless both are long.
  line(p, QRect(left + width / 3, y, width - width / 3, 22), GrnListText::cardAmount(note.totalAmount, how.symbol),
       font(15, 700), DocumentColors::amount(dark), Qt::AlignRight);
  if (GrnListText::showsBalance(note)) {
    // Starts where the 22 high total line ends and uses the 18 that height adds under the same
    // condition.
    line(p, QRect(left + width / 3, y + 22, width - width / 3, 18),
         QStringLiteral("Bal: ") + GrnListText::cardAmount(note.balanceAmount, how.symbol), font(12, 600),
         TextColors::onSurface(GrnListText::balanceColor(note, dark, look.now), dark), Qt::AlignRight);
  }
}

}  // namespace GrnCard
