/*
 * Draws one row of the wide document tables and supplies the columns for the header above it. Both
 * take their widths from the same flexes, which keeps cells under their titles. A caller turns its
 * record into Cells, using day for the dates, and hands them to paint, which draws the card, the
 * texts, the status pill and the amount in one pass. The tip text is worked out apart from
 * painting, from the raw amount. The fonts are the only state kept between calls.
 */
#include "features/documents/presentation/widgets/document_table_row.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/document_colors.h"
#include "core/theme/text_colors.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_list_model.h"

#include <QLocale>
#include <QPainter>

#include <cmath>
#include <iterator>

namespace {

// The order must match both the columns list and the cell indexes in paint. The weights add up to
// 13, of which the customer has 3.
constexpr int kFlex[] = {2, 3, 2, 2, 2, 2};

QFont fontOf(int px, int weight) { return AppTextStyles::bodyMedium(false).withSize(px).withWeight(weight).font(); }

// The row's fonts, made once: rows are painted often.
struct RowFonts {
  QFont number = fontOf(14, 700);
  QFont body = fontOf(14, 400);
  QFont date = fontOf(13, 400);
  QFont badge = fontOf(10, 700);
  QFont amount = fontOf(14, 700);
  QFont under = fontOf(10, 500);
};

// Built on the first call rather than at program start, because QFont needs the application object
// to exist. The fonts then stay as they are until the program ends.
const RowFonts& rowFonts() {
  static const RowFonts fonts;
  return fonts;
}

}  // namespace

namespace DocumentTableRow {

QList<AppCardTableColumn> columns(const QString& numberTitle, const QString& secondDateTitle) {
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  return {{numberTitle, kFlex[0], left},
          {QStringLiteral("Customer"), kFlex[1], left},
          {QStringLiteral("Issue Date"), kFlex[2], left},
          {secondDateTitle, kFlex[3], left},
          {QStringLiteral("Status"), kFlex[4], left},
          {QStringLiteral("Amount"), kFlex[5], Qt::AlignRight | Qt::AlignVCenter}};
}

QString day(const std::optional<QDateTime>& time) {
  if (!time || !time->isValid()) return QStringLiteral("-");
  // Converted before formatting, so the day can shift: 20:00 UTC on 31 January reads "01 Feb" at
  // UTC+5:30. The fixed locale keeps month names in English on every device.
  return QLocale(QLocale::English).toString(time->toLocalTime(), QStringLiteral("dd MMM yyyy"));
}

QString amountTip(double amount, const QString& symbol) {
  // The sign is ignored: -2,500,000 gets a tip, as does exactly 1,000,000, while 999,999.99 gets
  // none.
  if (std::abs(amount) < kMillion) return {};
  return CurrencyNumExt::toCurrencyDisplay(amount, symbol);
}

void paint(QPainter& p, const QRect& rect, const Cells& c, const DocumentRowPaint& how) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = how.isDark;
  const QList<QRect> rowSlots =
      DocumentCardPaint::tableRow(p, rect, how, kGap, QList<int>(std::begin(kFlex), std::end(kFlex)));
  // The first slot lies outside the flex columns, so it is skipped; cells[0] then belongs to
  // kFlex[0].
  const QList<QRect> cells = rowSlots.mid(1, std::size(kFlex));
  const QColor strong = PanelParts::strongText(dark);
  const QColor muted = PanelParts::mutedText(dark);
  auto text = [&p](const QRect& cell, const QString& t, const QFont& font, const QColor& color, Qt::Alignment a) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(cell, a | Qt::AlignVCenter, QFontMetrics(font).elidedText(t, Qt::ElideRight, cell.width()));
  };
  const RowFonts& fonts = rowFonts();
  text(cells[0], c.number, fonts.number, strong, Qt::AlignLeft);
  text(cells[1], c.customer, fonts.body, strong, Qt::AlignLeft);
  text(cells[2], c.firstDate, fonts.date, muted, Qt::AlignLeft);
  text(cells[3], c.secondDate, fonts.date, muted, Qt::AlignLeft);

  // The status pill: bold 10-pixel text in the colour on a 10 % tint of it.
  const QFont& badgeFont = fonts.badge;
  const int pillWidth = QFontMetrics(badgeFont).horizontalAdvance(c.badge) + 16;
  // The pill is 22 high and starts 11 above the centre: in a cell spanning 0 to 63 the centre is
  // 31 and the pill starts at 20.
  const QRect pill(cells[4].left(), cells[4].center().y() - 11, pillWidth, 22);
  QColor tint = c.badgeColor;
  tint.setAlphaF(0.10);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(pill, 6, 6);
  p.setFont(badgeFont);
  // The status colour as a text: deepened (or lightened) until it reads on its tint.
  p.setPen(TextColors::readable(c.badgeColor, tint, PanelParts::surface(dark), 5.0));
  p.drawText(pill, Qt::AlignCenter, c.badge);

  const QFont& amountFont = fonts.amount;
  if (c.underLine.isEmpty()) {
    text(cells[5], c.amount, amountFont, DocumentColors::amount(dark), Qt::AlignRight);
  } else {
    const int amountHeight = QFontMetrics(amountFont).height();
    const QFont& underFont = fonts.under;
    const int underHeight = QFontMetrics(underFont).height();
    // Centres both lines as one block with 2 pixels between them. With heights 17 and 12 the block
    // is 31, so a centre of 31 puts the amount at 16 and the under line at 35.
    const int top = cells[5].center().y() - (amountHeight + 2 + underHeight) / 2;
    text(QRect(cells[5].left(), top, cells[5].width(), amountHeight), c.amount, amountFont,
         DocumentColors::amount(dark), Qt::AlignRight);
    text(QRect(cells[5].left(), top + amountHeight + 2, cells[5].width(), underHeight), c.underLine, underFont,
         DocumentColors::faintText(dark), Qt::AlignRight);
  }
  p.restore();
}

}  // namespace DocumentTableRow
