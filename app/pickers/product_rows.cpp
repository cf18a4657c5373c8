/*
 * Turns a product into the texts and colours of its list row and paints that row, either as a card
 * or as a line of a table with a header. Heights are worked out apart from painting: heightFor()
 * adds up fixed line heights from the product's fields, and paint() walks the same steps, so a
 * step changed in one must be changed in the other. Both painters share one card shape and shift
 * their content with it when a deletable row is dragged left. The header and the table rows take
 * their columns from the same function, which keeps them aligned.
 */
#include "pickers/product_rows.h"

#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace ProductRows {

// Whole amounts lose their decimals and others get exactly two, rounded: 3.0 gives "3", 2.5 gives
// "2.50" and 2.999 gives "3.00".
QString quantityText(double quantity) {
  if (quantity == std::trunc(quantity)) return QString::number(static_cast<qint64>(quantity));
  return QString::number(quantity, 'f', 2);
}

// An empty result means no category line at all, and the height code depends on that: no category,
// or an active one with an empty name, takes no room, while an inactive one takes a line under a
// neutral name.
QString categoryLine(const ProductModel& product) {
  if (!product.category) return {};
  if (!product.category->isActive) return QStringLiteral("Unknown Category");
  return product.category->name;
}

// Non-empty exactly for weighted products, with or without a PLU code. The height functions test
// isWeighted instead of building this text, so the two must keep agreeing.
QString scaleBadge(const ProductModel& product) {
  if (!product.isWeighted) return {};
  if (product.pluCode.isEmpty()) return QStringLiteral("SCALE ITEM");
  return QStringLiteral("SCALE (PLU: ") + product.pluCode + QLatin1Char(')');
}

QString typeText(const ProductModel& product) { return product.type.toUpper(); }

// Compares the stored type, which must be lower-case to match; the upper-cased typeText() would
// fall through to teal. Any other type is teal as well.
QColor typeColor(const QString& type) {
  if (type == QLatin1String("service")) return ThemeColors::Palette::kViolet500;
  if (type == QLatin1String("recipe")) return ThemeColors::Palette::kPink600;
  if (type == QLatin1String("ingredient")) return ThemeColors::Palette::kOrange500;
  return ThemeColors::Palette::kTeal600;
}

QString amount(double value, const QString& symbol) { return symbol + CurrencyNumExt::toCurrencyFormat(value); }

// The ingredient test comes first, so an ingredient shows "Raw Stock" even when it carries a price
// or a discount. The struck text is filled only for a discounted product, and paintPrice() drops
// the upper line when it is empty.
PriceText price(const ProductModel& product, const QString& symbol, bool isDark) {
  PriceText out;
  if (product.type == QLatin1String("ingredient")) {
    out.rawStock = true;
    out.main = QStringLiteral("Raw Stock");
    out.color = PanelParts::mutedText(isDark);
    return out;
  }
  if (product.discount > 0 || product.cashDiscount > 0 || product.cardDiscount > 0) {
    out.struck = amount(product.price, symbol);
    out.main = amount(product.effectiveCashPrice(), symbol);
    out.color = ThemeColors::Palette::kOrange500;
    return out;
  }
  out.main = amount(product.price, symbol);
  out.color = ThemeColors::Palette::kBrand;
  return out;
}

namespace {

// Red at 0 or below, amber when low, teal otherwise.
IconLine stockLook(const ProductModel& product) {
  IconLine look;
  // Tested before isLowStock(), so a product at zero gets the red minus even if it also counts as
  // low.
  if (product.stockLevel <= 0) {
    look.color = ThemeColors::Palette::kRed500;
    look.minusCircle = true;
  } else if (product.isLowStock()) {
    look.color = ThemeColors::Palette::kAmber500;
    look.icon = LineIcon::warning;
  } else {
    look.color = ThemeColors::Palette::kTeal600;
    look.icon = LineIcon::cube;
  }
  return look;
}

// Cuts towards zero rather than rounding: 3.7 reads "3 units".
QString wholeUnits(const ProductModel& product) {
  return QString::number(static_cast<qint64>(std::trunc(product.stockLevel))) + QStringLiteral(" units");
}

}  // namespace

// No value for an untracked product, which removes the line from the card and from the accessible
// text. The serialized case is tested before the zero and negative ones, so a serialized product
// at 0 reads "Serialized · 0 units" with the red look, while a plain one at -2 kg reads "-2 kg
// (Negative)".
std::optional<IconLine> cardStockLine(const ProductModel& product) {
  if (!product.isTracked()) return std::nullopt;
  IconLine line = stockLook(product);
  const QString quantity = quantityText(product.stockLevel) + QLatin1Char(' ') + product.measurementUnit;
  if (product.isSerialized()) {
    line.text = QStringLiteral("Serialized · ") + wholeUnits(product);
  } else if (product.stockLevel == 0) {
    line.text = QStringLiteral("Out of stock (0 ") + product.measurementUnit + QLatin1Char(')');
  } else if (product.stockLevel < 0) {
    line.text = quantity + QStringLiteral(" (Negative)");
  } else {
    line.text = quantity + QStringLiteral(" in stock");
  }
  return line;
}

// An untracked product returns early with `tracked` left unset by this function; the painter then
// draws the bare text in place of the icon line and its caption.
StockCell tableStockCell(const ProductModel& product, bool isDark) {
  StockCell cell;
  if (!product.isTracked()) {
    cell.text = QStringLiteral("Not Tracked");
    cell.color = PanelParts::mutedText(isDark);
    return cell;
  }
  cell.tracked = true;
  const bool low = product.isLowStock();
  cell.color = low ? ThemeColors::Palette::kAmber500 : ThemeColors::Palette::kTeal600;
  cell.icon = low ? LineIcon::warning : LineIcon::cube;
  if (product.isSerialized()) {
    cell.text = wholeUnits(product);
    cell.caption = QStringLiteral("Serialized");
  } else {
    cell.text = quantityText(product.stockLevel) + QLatin1Char(' ') + product.measurementUnit;
    cell.caption = QStringLiteral("Quantity Tracked");
  }
  return cell;
}

// The result has at least one entry, as a dash stands in when there is no code. codeCellHeight()
// counts these entries, so a product without codes still gets one 20-pixel line.
QStringList codeLines(const ProductModel& product) {
  QStringList lines;
  if (const QString scale = scaleBadge(product); !scale.isEmpty()) lines << scale;
  if (!product.sku.isEmpty()) lines << QStringLiteral("SKU: ") + product.sku;
  if (!product.barcode.isEmpty()) lines << product.barcode;
  if (lines.isEmpty()) lines << QStringLiteral("—");
  return lines;
}

// Joins what the card shows into one sentence for assistive technology, skipping absent parts. The
// dash from codeLines() is left out because it carries no information, and a discounted price is
// spoken as the old amount, then "now" and the new one.
QString accessibleText(const ProductRowInput& input) {
  const ProductModel& p = input.product;
  QStringList parts{QString::number(input.rowNumber) + QLatin1Char('.'), p.name};
  if (!p.isActive) parts << QStringLiteral("INACTIVE");
  if (const QString c = categoryLine(p); !c.isEmpty()) parts << c;
  const QStringList codes = codeLines(p);
  if (codes != QStringList{QStringLiteral("—")}) parts << codes;
  if (const std::optional<IconLine> stock = cardStockLine(p)) parts << stock->text;
  parts << typeText(p);
  const PriceText pr = price(p, input.currencySymbol, input.isDark);
  parts << (pr.struck.isEmpty() ? pr.main : pr.struck + QStringLiteral(", now ") + pr.main);
  return parts.join(QStringLiteral(", "));
}

}  // namespace ProductRows

namespace {

using namespace ProductRows;

constexpr int kRadius = 12;

// Sizes are in pixels, like the fixed line heights of the rows, so the text keeps its proportion
// to the boxes it is drawn in.
QFont font(int pixelSize, int weight = 400) {
  QFont f;
  f.setPixelSize(pixelSize);
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

QColor rowNumberColor(bool isDark) { return ThemeColors::rowNumber(isDark); }

// The card shape of the kit's rows: the delete mark behind a dragged card, the
// surface, the hover and press tint and the border (brand blue when focused).
void paintCardShape(QPainter& p, const QRect& rect, const ProductRowInput& input, const ProductRowPaintState& state) {
  // The half-pixel inset puts the 1-pixel border on pixel centres, which keeps its straight edges
  // sharp.
  const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
  // Only a leftward drag of a deletable row moves the card: a dragOffset of -40 gives -40, while
  // +15, or any offset without canDelete, gives 0. The painters repeat this clamp for their
  // content.
  const int offset = input.canDelete ? std::min(0, state.dragOffset) : 0;
  if (offset < 0) {
    // The red shape fills the full resting place of the card and is painted first; the shifted
    // surface then covers it except for the strip uncovered at the right, where the trash icon
    // sits.
    QPainterPath behind;
    behind.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(behind, Tokens::light().danger);
    LineIcons::paint(p, LineIcon::trash, QRectF(box.right() - 44, box.center().y() - 12, 24, 24),
                     ThemeColors::kOnAccent);
  }
  QPainterPath card;
  card.addRoundedRect(box.translated(offset, 0), kRadius, kRadius);
  p.fillPath(card, PanelParts::surface(input.isDark));
  if (state.hovered || state.pressed) {
    QColor tint = Tokens::light().brand;
    // Pressed wins over hovered when both are set.
    tint.setAlphaF(state.pressed ? 0.12 : 0.05);
    p.fillPath(card, tint);
  }
  QPen border(Tokens::of(input.isDark).border, 1.0);
  if (state.focused) border = QPen(Tokens::light().brand, 1.5);
  p.setPen(border);
  p.setBrush(Qt::NoBrush);
  p.drawPath(card);
}

void paintMinusCircle(QPainter& p, const QRectF& box, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.6));
  p.setBrush(Qt::NoBrush);
  const QRectF c = box.adjusted(1, 1, -1, -1);
  p.drawEllipse(c);
  p.drawLine(QPointF(c.left() + c.width() * 0.28, c.center().y()),
             QPointF(c.right() - c.width() * 0.28, c.center().y()));
  p.restore();
}

// An icon and a text in one colour; returns the width used.
int paintIconLine(QPainter& p, int left, int top, int height, const IconLine& line, const QFont& f, int maxWidth) {
  const int icon = 14;
  const QRectF iconBox(left, top + (height - icon) / 2.0, icon, icon);
  if (line.minusCircle) paintMinusCircle(p, iconBox, line.color);
  else LineIcons::paint(p, line.icon, iconBox, line.color);
  p.setFont(f);
  p.setPen(TextColors::onSurface(line.color, p));
  const QFontMetrics fm(f);
  const QString text = fm.elidedText(line.text, Qt::ElideRight, std::max(0, maxWidth - icon - 6));
  p.drawText(QRect(left + icon + 6, top, maxWidth - icon - 6, height), Qt::AlignLeft | Qt::AlignVCenter, text);
  return icon + 6 + fm.horizontalAdvance(text);
}

// The name in one line, greyed when inactive, with the red badge after it.
void paintName(QPainter& p, const QRect& box, const ProductModel& product, bool isDark, const QFont& f) {
  const QString badge = QStringLiteral("INACTIVE");
  // Room for the badge and its 8-pixel gap is taken off before the name is cut, so a long name is
  // shortened and the badge still follows it inside the box.
  const int badgeRoom = product.isActive ? 0 : Pill::tagWidth(badge, 9) + 8;
  const QFontMetrics fm(f);
  const QString name = fm.elidedText(product.name, Qt::ElideRight, std::max(0, box.width() - badgeRoom));
  p.setFont(f);
  p.setPen(product.isActive ? PanelParts::strongText(isDark) : PanelParts::mutedText(isDark));
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, name);
  if (!product.isActive)
    Pill::paintTag(p, box.left() + fm.horizontalAdvance(name) + 8, box.center().y(), badge,
                   ThemeColors::Palette::kRed500, 9);
}

void paintBarcode(QPainter& p, int left, int top, int height, const QString& code, bool isDark, int maxWidth) {
  const QFont f = font(12);
  LineIcons::paint(p, LineIcon::qrScanner, QRectF(left, top + (height - 13) / 2.0, 13, 13),
                   PanelParts::mutedText(isDark));
  p.setFont(f);
  p.setPen(PanelParts::mutedText(isDark));
  // The 18 pixels are the 13-pixel icon and a gap of 5.
  p.drawText(QRect(left + 18, top, maxWidth - 18, height), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(f).elidedText(code, Qt::ElideRight, std::max(0, maxWidth - 18)));
}

// The price, right-aligned in the box: the struck line above the main one.
void paintPrice(QPainter& p, const QRect& box, const PriceText& price, bool isDark, Qt::Alignment vertical) {
  const QFont mainFont = font(price.rawStock ? 13 : 15, 700);
  QFont struckFont = font(12);
  struckFont.setStrikeOut(true);
  const int mainH = QFontMetrics(mainFont).height();
  const int struckH = price.struck.isEmpty() ? 0 : QFontMetrics(struckFont).height();
  const int total = mainH + struckH;
  int top = box.top();
  // Centres the two lines as one block: lines of 15 and 20 in a 60-pixel box start (60 - 35) / 2 =
  // 12 pixels down. Otherwise the block starts at the top of the box. Without a struck price its
  // height counts as 0 and the main line stands alone.
  if (vertical & Qt::AlignVCenter) top = box.top() + (box.height() - total) / 2;
  if (!price.struck.isEmpty()) {
    p.setFont(struckFont);
    p.setPen(PanelParts::mutedText(isDark));
    p.drawText(QRect(box.left(), top, box.width(), struckH), Qt::AlignRight | Qt::AlignVCenter, price.struck);
    top += struckH;
  }
  p.setFont(mainFont);
  p.setPen(TextColors::onSurface(price.color, isDark));
  p.drawText(QRect(box.left(), top, box.width(), mainH), Qt::AlignRight | Qt::AlignVCenter, price.main);
}

// The card's left column, line by line: returns the height, painting when a
// painter is given.
// The description's height on a card: one line, or two at most.
int descriptionHeight(const QString& description, int width) {
  // Kept between calls because measuring a long list would otherwise build the metrics again for
  // each row. It is created on the first call, by which time the Qt application object must exist.
  // The size has to match the 12-pixel font the description is painted with.
  static const QFontMetrics fm(font(12));
  // The cheap test first: a text without a line break that fits the width needs no wrapping, so
  // the costlier boundingRect() is skipped.
  const bool oneLine = !description.contains(QLatin1Char('\n')) && fm.horizontalAdvance(description) <= width;
  if (oneLine) return fm.height();
  const QRect needed = fm.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, description);
  return std::min(needed.height(), fm.lineSpacing() * 2);
}

// Lays the card's left column out (and paints it with a painter; without one
// it only measures, cheaply: a long list measures every row it holds).
int layCardLeft(QPainter* p, const QRect& box, const ProductModel& product, bool dark, int rowNumber) {
  int y = box.top();
  // Row number and name.
  if (p) {
    const QFont numberFont = font(13, 700);
    const QString number = QString::number(rowNumber) + QLatin1Char('.');
    const int numberWidth = QFontMetrics(numberFont).horizontalAdvance(number) + 6;
    p->setFont(numberFont);
    p->setPen(rowNumberColor(dark));
    p->drawText(QRect(box.left(), y, numberWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, number);
    paintName(*p, QRect(box.left() + numberWidth, y, box.width() - numberWidth, 22), product, dark, font(15, 700));
  }
  y += 22;
  // Measuring ends in this block and returns, without building strings or fonts for the other
  // lines. For example, an active named category, a SKU, a barcode and tracked stock give 22 + 18
  // + 4 + 22 + 20 + 4 + 18 = 108 pixels. The conditions mirror when categoryLine(), scaleBadge()
  // and cardStockLine() return something; if they drift apart, the painted lines no longer fit the
  // card.
  if (!p) {
    // The same steps as below, from the fields alone.
    if (product.category && (!product.category->isActive || !product.category->name.isEmpty())) y += 18;
    if (product.isWeighted || !product.sku.isEmpty() || !product.barcode.isEmpty()) {
      y += 4 + (product.isWeighted ? 22 : 0) + (product.sku.isEmpty() ? 0 : 22) + (product.barcode.isEmpty() ? 0 : 20);
    }
    if (product.isTracked()) y += 4 + 18;
    if (!product.description.isEmpty()) y += 4 + descriptionHeight(product.description, box.width());
    return y - box.top();
  }
  if (const QString category = categoryLine(product); !category.isEmpty()) {
    const QFont f = font(12);
    p->setFont(f);
    p->setPen(PanelParts::mutedText(dark));
    p->drawText(QRect(box.left(), y, box.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(f).elidedText(category, Qt::ElideRight, box.width()));
    y += 18;
  }
  const QString scale = scaleBadge(product);
  if (!scale.isEmpty() || !product.sku.isEmpty() || !product.barcode.isEmpty()) {
    // One gap before the whole group of codes, added only when at least one is present; the
    // measuring branch counts it the same way.
    y += 4;
    if (!scale.isEmpty()) {
      if (p) Pill::paintTag(*p, box.left(), y + 10, scale, ThemeColors::Palette::kViolet500);
      y += 22;
    }
    if (!product.sku.isEmpty()) {
      if (p) Pill::paintTag(*p, box.left(), y + 10, QStringLiteral("SKU: ") + product.sku, PanelParts::mutedText(dark));
      y += 22;
    }
    if (!product.barcode.isEmpty()) {
      if (p) paintBarcode(*p, box.left(), y, 20, product.barcode, dark, box.width());
      y += 20;
    }
  }
  if (const std::optional<IconLine> stock = cardStockLine(product)) {
    y += 4;
    if (p) paintIconLine(*p, box.left(), y, 18, *stock, font(12, 600), box.width());
    y += 18;
  }
  if (!product.description.isEmpty()) {
    y += 4;
    const QFont f = font(12);
    const QFontMetrics fm(f);
    const QRect needed = fm.boundingRect(QRect(0, 0, box.width(), 1000), Qt::TextWordWrap, product.description);
    // The same two-line cap as in descriptionHeight(), so the painted text stays within the height
    // that was measured.
    const int height = std::min(needed.height(), fm.lineSpacing() * 2);
    if (p) {
      p->setFont(f);
      p->setPen(PanelParts::mutedText(dark));
      // Two lines at most; the second ends in an ellipsis when cut.
      QString shown = product.description;
      if (needed.height() > height) {
        // Lays out a single line just to learn how many characters fit on it. What follows is cut
        // to one line with an ellipsis, and the inserted line break keeps the two parts on
        // separate lines.
        QTextLayout layout(shown, f);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(box.width());
        layout.endLayout();
        const int cut = first.textLength();
        shown = shown.left(cut).trimmed() + QLatin1Char('\n') +
                fm.elidedText(shown.mid(cut).trimmed(), Qt::ElideRight, box.width());
      }
      p->drawText(QRect(box.left(), y, box.width(), height), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    }
    y += height;
  }
  return y - box.top();
}

constexpr int kCardPadding = 14;
constexpr int kCardRight = 128;  // the type badge, the price and the chevron

}  // namespace

int ProductCard::heightFor(const ProductRowInput& input, int width) { return heightFor(input.product, width); }

int ProductCard::heightFor(const ProductModel& product, int width) {
  // Must give the same column width as paint(), or descriptions would wrap differently from how
  // they were measured. A 400-pixel row leaves 400 - 28 - 128 - 8 = 236; very narrow rows stop at
  // 60.
  const QRect left(0, 0, std::max(60, width - 2 * kCardPadding - kCardRight - 8), 0);
  // The floor of 56 keeps room for the right column even for a product with a name alone: the
  // chevron there ends 26 + 8 + 16 = 50 pixels down. The theme and the row number passed here do
  // not affect the measurement.
  const int content = std::max(layCardLeft(nullptr, left, product, false, 0), 56);
  return content + 2 * kCardPadding + kGap;
}

void ProductCard::paint(QPainter& p, const QRect& rect, const ProductRowInput& input,
                        const ProductRowPaintState& state) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The gap between rows is part of the height from heightFor(), so it is taken off the bottom
  // again before the card is drawn.
  const QRect card = rect.adjusted(0, 0, 0, -kGap);
  paintCardShape(p, card, input, state);
  const int offset = input.canDelete ? std::min(0, state.dragOffset) : 0;
  // Both sides move by the offset, so the content follows the dragged surface without changing its
  // width.
  const QRect inner = card.adjusted(kCardPadding + offset, kCardPadding, -kCardPadding + offset, -kCardPadding);
  const QRect left(inner.left(), inner.top(), std::max(60, inner.width() - kCardRight - 8), inner.height());
  layCardLeft(&p, left, input.product, input.isDark, input.rowNumber);

  // QRect::right() is the last pixel inside the rectangle, one less than left plus width; the + 1
  // makes this column end flush with the inner edge. The badge position below adds 1 for the same
  // reason.
  const QRect right(inner.right() - kCardRight + 1, inner.top(), kCardRight, inner.height());
  const QString type = typeText(input.product);
  const int badgeWidth = Pill::tagWidth(type);
  Pill::paintTag(p, right.right() - badgeWidth + 1, right.top() + 10, type, typeColor(input.product.type));
  const QRect chevron(right.right() - 15, right.top() + 26 + 8, 16, 16);
  LineIcons::paint(p, LineIcon::chevronRight, chevron, PanelParts::mutedText(input.isDark));
  // The 22 pixels kept free at the right hold the 16-pixel chevron and a gap of 6.
  const QRect priceBox(right.left(), right.top() + 26, right.width() - 22, 40);
  paintPrice(p, priceBox, price(input.product, input.currencySymbol, input.isDark), input.isDark, Qt::AlignTop);
  p.restore();
}

// Shares the width left after the padding, the number slot and the trailing space by the flex
// factors. Integer division drops fractions, so the fifth cell takes whatever remains and the
// cells fill the width exactly: with five equal flexes and 103 pixels, four cells get 20 and the
// last 23. A row too narrow for its fixed parts gives cells of width 0.
QList<QRect> ProductTableRow::cellRects(const QRect& rect) {
  const int left = rect.left() + kPadding + kNumberWidth;
  const int width = std::max(0, rect.width() - 2 * kPadding - kNumberWidth - kTrailingWidth);
  int flexSum = 0;
  for (int f : kFlexes) flexSum += f;
  QList<QRect> cells;
  int x = left;
  for (int i = 0; i < 5; ++i) {
    const int w = i == 4 ? left + width - x : width * kFlexes[i] / flexSum;
    cells << QRect(x, rect.top(), w, rect.height());
    x += w;
  }
  return cells;
}

namespace {

constexpr int kRowPadding = 12;
constexpr int kCellGap = 8;

// Must match the lines drawn in the name cell: 20 for the name and 17 for each of category and
// description when present, at most 54.
int nameCellHeight(const ProductModel& product) {
  int h = 20;
  if (!categoryLine(product).isEmpty()) h += 17;
  if (!product.description.isEmpty()) h += 17;
  return h;
}

int codeCellHeight(const ProductModel& product) { return int(codeLines(product).size()) * 20; }

}  // namespace

// The width is ignored because table texts are cut to one line and never wrap.
int ProductTableRow::heightFor(const ProductRowInput& input, int) { return heightFor(input.product); }

int ProductTableRow::heightFor(const ProductModel& product) {
  // Counts the codes from the fields instead of building the codeLines() strings, and the max()
  // below stands for the dash. The tallest cell decides: a scale badge, SKU and barcode give 60
  // against at most 54 for the name cell, so the row is 60 + 24 pixels plus the gap. The 36 is the
  // stock cell's text line and caption.
  const int codeLines =
      (product.isWeighted ? 1 : 0) + (product.sku.isEmpty() ? 0 : 1) + (product.barcode.isEmpty() ? 0 : 1);
  const int content = std::max({nameCellHeight(product), std::max(codeLines, 1) * 20, 36});
  return content + 2 * kRowPadding + kGap;
}

void ProductTableRow::paint(QPainter& p, const QRect& rect, const ProductRowInput& input,
                            const ProductRowPaintState& state) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRect card = rect.adjusted(0, 0, 0, -kGap);
  paintCardShape(p, card, input, state);
  const int offset = input.canDelete ? std::min(0, state.dragOffset) : 0;
  // Shifting both sides keeps the width, so cellRects() gives the same column widths as for the
  // header and the cells merely slide with the card.
  const QRect inner = card.adjusted(offset, kRowPadding, offset, -kRowPadding);
  const ProductModel& product = input.product;
  const bool dark = input.isDark;

  // The number slot.
  p.setFont(font(13, 700));
  p.setPen(rowNumberColor(dark));
  p.drawText(QRect(inner.left() + kPadding, inner.top(), kNumberWidth, inner.height()),
             Qt::AlignLeft | Qt::AlignVCenter, QString::number(input.rowNumber) + QLatin1Char('.'));

  const QList<QRect> cells = cellRects(inner);
  // Item Name.
  {
    const QRect c = cells[0].adjusted(0, 0, -kCellGap, 0);
    // Centres the block of lines: a name and a category take 37 pixels, so in a 60-pixel cell they
    // start (60 - 37) / 2 = 11 pixels down.
    int y = c.top() + (c.height() - nameCellHeight(product)) / 2;
    paintName(p, QRect(c.left(), y, c.width(), 20), product, dark, font(14, 700));
    y += 20;
    const QFont small = font(12);
    const QFontMetrics fm(small);
    p.setFont(small);
    p.setPen(PanelParts::mutedText(dark));
    if (const QString category = categoryLine(product); !category.isEmpty()) {
      p.drawText(QRect(c.left(), y, c.width(), 17), Qt::AlignLeft | Qt::AlignVCenter,
                 fm.elidedText(category, Qt::ElideRight, c.width()));
      y += 17;
    }
    if (!product.description.isEmpty()) {
      p.drawText(QRect(c.left(), y, c.width(), 17), Qt::AlignLeft | Qt::AlignVCenter,
                 fm.elidedText(product.description, Qt::ElideRight, c.width()));
    }
  }
  // SKU / Barcode.
  {
    const QRect c = cells[1].adjusted(0, 0, -kCellGap, 0);
    int y = c.top() + (c.height() - codeCellHeight(product)) / 2;
    const QFont small = font(12);
    const QString scale = scaleBadge(product);
    if (!scale.isEmpty()) {
      Pill::paintTag(p, c.left(), y + 10, scale, ThemeColors::Palette::kViolet500);
      y += 20;
    }
    p.setFont(small);
    p.setPen(PanelParts::strongText(dark));
    if (!product.sku.isEmpty()) {
      p.drawText(QRect(c.left(), y, c.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                 QFontMetrics(small).elidedText(QStringLiteral("SKU: ") + product.sku, Qt::ElideRight, c.width()));
      y += 20;
    }
    if (!product.barcode.isEmpty()) {
      paintBarcode(p, c.left(), y, 20, product.barcode, dark, c.width());
      y += 20;
    }
    // Matches the single line codeCellHeight() reserves for the dash, so the dash ends up centred
    // like a real code.
    if (scale.isEmpty() && product.sku.isEmpty() && product.barcode.isEmpty()) {
      p.setPen(PanelParts::mutedText(dark));
      p.drawText(QRect(c.left(), y, c.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("—"));
    }
  }
  // Stock Status.
  {
    const QRect c = cells[2].adjusted(0, 0, -kCellGap, 0);
    const StockCell stock = tableStockCell(product, dark);
    if (stock.tracked) {
      // 36 is the 20-pixel icon line plus the 16-pixel caption. The caption starts 20 pixels in,
      // which is the icon and its gap, so it lines up under the text.
      const int top = c.top() + (c.height() - 36) / 2;
      IconLine line;
      line.text = stock.text;
      line.color = stock.color;
      line.icon = stock.icon;
      paintIconLine(p, c.left(), top, 20, line, font(13, 700), c.width());
      p.setFont(font(11));
      p.setPen(PanelParts::mutedText(dark));
      p.drawText(QRect(c.left() + 20, top + 20, c.width() - 20, 16), Qt::AlignLeft | Qt::AlignVCenter, stock.caption);
    } else {
      p.setFont(font(12));
      p.setPen(TextColors::onSurface(stock.color, dark));
      p.drawText(c, Qt::AlignLeft | Qt::AlignVCenter, stock.text);
    }
  }
  // Type.
  Pill::paintTag(p, cells[3].left(), cells[3].center().y(), typeText(product), typeColor(product.type));
  // Standard Price.
  paintPrice(p, cells[4], price(product, input.currencySymbol, dark), dark, Qt::AlignVCenter);
  p.restore();
}

// The order must follow the cells of cellRects(), since paint() pairs titles and cells by index.
QStringList TableHeader::titles() {
  return {QStringLiteral("Item Name"), QStringLiteral("SKU / Barcode"), QStringLiteral("Stock Status"),
          QStringLiteral("Type"), QStringLiteral("Standard Price")};
}

void TableHeader::paint(QPainter& p, const QRect& rect, bool isDark) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QColor tint = Tokens::light().brand;
  tint.setAlphaF(isDark ? 0.18 : 0.08);
  QPainterPath band;
  band.addRoundedRect(QRectF(rect), kRadius, kRadius);
  p.fillPath(band, tint);
  const QFont f = font(12, 700);
  p.setFont(f);
  p.setPen(ThemeColors::bodyText(isDark));
  p.drawText(QRect(rect.left() + ProductTableRow::kPadding, rect.top(), ProductTableRow::kNumberWidth, rect.height()),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("No."));
  // The columns meet those of the rows only if the header is given the same left edge and width as
  // they are.
  const QList<QRect> cells = ProductTableRow::cellRects(rect);
  const QStringList names = titles();
  for (int i = 0; i < cells.size(); ++i) {
    // The last title is right-aligned and gets no gap, like the prices under it; the others give
    // up 8 pixels on the right, as the row cells do.
    const Qt::Alignment a = i == 4 ? Qt::AlignRight : Qt::AlignLeft;
    p.drawText(cells[i].adjusted(0, 0, i == 4 ? 0 : -8, 0), a | Qt::AlignVCenter, names[i]);
  }
  p.restore();
}
