#include "features/documents/presentation/widgets/document_table_row.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/document_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/rounded_frame.h"

#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kFlex[] = {2, 3, 2, 2, 2, 2};
constexpr int kMargin = 16;  // the header's and the row's side margins
constexpr int kCellGap = 8;  // the space at the right of each cell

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

const RowFonts& rowFonts() {
  static const RowFonts fonts;
  return fonts;
}

QList<QRect> cellsIn(const QRect& content) {
  int total = 0;
  for (int f : kFlex) total += f;
  QList<QRect> out;
  int x = content.left();
  for (int f : kFlex) {
    const int w = content.width() * f / total;
    out.append(QRect(x, content.top(), w - kCellGap, content.height()));
    x += w;
  }
  return out;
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
  return QLocale(QLocale::English).toString(time->toLocalTime(), QStringLiteral("dd MMM yyyy"));
}

QString amountTip(double amount, const QString& symbol) {
  if (std::abs(amount) < kMillion) return {};
  return CurrencyNumExt::toCurrencyDisplay(amount, symbol);
}

void paint(QPainter& p, const QRect& rect, const Cells& c, const DocumentRowPaint& how) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = how.isDark;
  const QRect card = rect.adjusted(0, 0, -1, -kGap - 1);
  RoundedFrame::paint(p, card,
                      {.fill = how.hovered ? PanelParts::fieldFill(dark) : PanelParts::surface(dark),
                       .border = how.focused ? Tokens::light().brand : PanelParts::neutralBorder(dark),
                       .borderWidth = how.focused ? 2.0 : 1.0,
                       .radius = 12});

  const QRect numberSlot(card.left() + kMargin, card.top(), AppCardTable::kNumberSlotWidth, card.height());
  const TextStyle numberStyle = AppCardTable::rowNumberStyle(dark, 14);
  p.setFont(numberStyle.font());
  p.setPen(numberStyle.color);
  p.drawText(numberSlot, Qt::AlignLeft | Qt::AlignVCenter, QString::number(how.rowNumber) + QLatin1Char('.'));

  const QRect content(numberSlot.right() + 1, card.top(), card.right() - kMargin - numberSlot.right(), card.height());
  const QList<QRect> cells = cellsIn(content);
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
  const QRect pill(cells[4].left(), cells[4].center().y() - 11, pillWidth, 22);
  QColor tint = c.badgeColor;
  tint.setAlphaF(0.10);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(pill, 6, 6);
  p.setFont(badgeFont);
  p.setPen(c.badgeColor);
  p.drawText(pill, Qt::AlignCenter, c.badge);

  const QFont& amountFont = fonts.amount;
  if (c.underLine.isEmpty()) {
    text(cells[5], c.amount, amountFont, DocumentColors::amount(dark), Qt::AlignRight);
  } else {
    const int amountHeight = QFontMetrics(amountFont).height();
    const QFont& underFont = fonts.under;
    const int underHeight = QFontMetrics(underFont).height();
    const int top = cells[5].center().y() - (amountHeight + 2 + underHeight) / 2;
    text(QRect(cells[5].left(), top, cells[5].width(), amountHeight), c.amount, amountFont,
         DocumentColors::amount(dark), Qt::AlignRight);
    text(QRect(cells[5].left(), top + amountHeight + 2, cells[5].width(), underHeight), c.underLine, underFont,
         DocumentColors::faintText(dark), Qt::AlignRight);
  }
  p.restore();
}

}  // namespace DocumentTableRow
