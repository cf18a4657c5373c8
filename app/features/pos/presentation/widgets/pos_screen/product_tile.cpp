/*
 * Turns a product and the cart's state into the texts, colours and painting of a product card, and
 * into text lines for list entries. The pos_tile functions hold the rules for discounts, stock and
 * labels and do no painting, apart from drawLabel. For a card, paint reads ProductTileData from
 * the model, has tileLabels place the top labels, and fills the space between them and the price
 * line with the name. stockChipRect runs the same placement without a painter, so its answer
 * follows the painted layout only while both use the same insets.
 */
#include "features/pos/presentation/widgets/pos_screen/product_tile.h"

#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace pos_tile {

namespace {

// The tolerance absorbs the rounding noise of doubles: 2.9999999999 is 1e-10 away from 3 and
// counts as whole.
bool isWhole(double v) { return std::abs(v - std::round(v)) < 1e-9; }

// Whole values lose their decimals: 3.0 gives "3", while 2.5 with one decimal gives "2.5".
QString fixedOrWhole(double v, int decimals) {
  return isWhole(v) ? QString::number(static_cast<qint64>(std::llround(v))) : QString::number(v, 'f', decimals);
}

}  // namespace

// Works out the discount a card shows for the payment method; a method other than card or cash
// sets no amount. At a selling price of 200, a percentage discount of 10 gives 200 * (1 - 0.1) =
// 180, and a fixed one of 30 gives 170.
TileDiscount tileDiscount(const PosProduct& p, const QString& paymentMethod, bool discountsEnabled) {
  TileDiscount d;
  if (paymentMethod == QLatin1String("card")) {
    d.amount = p.cardDiscount;
    d.kind = p.cardDiscountType;
  } else if (paymentMethod == QLatin1String("cash")) {
    // Amount and kind are switched together, so that the general discount's amount is not read
    // with the cash discount's kind.
    const bool own = p.cashDiscount > 0;
    d.amount = own ? p.cashDiscount : p.discount;
    d.kind = own ? p.cashDiscountType : p.discountType;
  }
  d.shown = discountsEnabled && d.amount > 0;
  d.effectivePrice = p.sellingPrice;
  if (d.shown) {
    d.effectivePrice =
        d.kind == QLatin1String("fixed") ? p.sellingPrice - d.amount : p.sellingPrice * (1.0 - d.amount / 100.0);
    // A fixed discount larger than the price, say 250 off 200, ends at 0 rather than at -50.
    if (d.effectivePrice < 0) d.effectivePrice = 0;
  }
  return d;
}

QString discountLabel(double amount, const QString& kind, const QString& currency) {
  if (kind == QLatin1String("percentage"))
    return QStringLiteral("-") + QString::number(amount, 'f', 0) + QStringLiteral("%");
  return QStringLiteral("-") + CurrencyUtils::format(amount, currency);
}

bool isOutOfStock(const PosProduct& p) { return p.productType == QLatin1String("product") && p.currentStock <= 0; }

// Low means above 0 and up to 5 inclusive, so 5 is low and 5.5 is not; products at or below 0
// belong to isOutOfStock. Types other than "product" are neither.
bool isLowStock(const PosProduct& p) {
  return p.productType == QLatin1String("product") && !isOutOfStock(p) && p.currentStock <= 5;
}

QString stockText(double stock) { return fixedOrWhole(stock, 1); }

// Exactly 0 reads "Out of stock", but a negative stock keeps its number so that the shortfall can
// be seen: -2 with unit kg gives "-2 kg". A low stock of 3 with unit pcs gives "3 pcs left".
QString stockChipText(double stock, const std::optional<QString>& unit, bool outOfStock, bool low) {
  const QString suffix = unit && !unit->isEmpty() ? QStringLiteral(" ") + *unit : QString();
  if (outOfStock) return stock == 0 ? QStringLiteral("Out of stock") : stockText(stock) + suffix;
  if (low) return stockText(stock) + suffix + QStringLiteral(" left");
  return stockText(stock) + suffix + QStringLiteral(" in stock");
}

// A weighed product is counted in kg whatever measurement unit it carries.
std::optional<QString> stockUnit(const PosProduct& p) {
  if (p.isWeighted) return QStringLiteral("kg");
  return p.measurementUnit;
}

// Weighed quantities keep two decimals, so 1.25 stays "1.25"; others get one, and whole values get
// none in either case.
QString cartQuantityText(double quantity, bool weighed) { return fixedOrWhole(quantity, weighed ? 2 : 1); }

// The recipe type wins over the category name; a missing or empty name becomes "ITEM".
QString categoryLabel(const PosProduct& p) {
  if (p.productType == QLatin1String("recipe")) return QStringLiteral("BOM RECIPE");
  const QString name = p.categoryName.value_or(QString());
  return (name.isEmpty() ? QStringLiteral("Item") : name).toUpper();
}

QString scaleLabel(const PosProduct& p) {
  const QString plu = p.pluCode.value_or(QString());
  return plu.isEmpty() ? QStringLiteral("SCALE") : QStringLiteral("PLU: ") + plu;
}

QString priceText(double price, const PosProduct& p, const QString& currency) {
  QString text = CurrencyUtils::format(price, currency);
  if (p.isWeighted) text += QStringLiteral(" / kg");
  return text;
}

// Shows the first and last entries of activePrices as they come, without sorting, so the text
// reads as a range only if that list is ordered. When the product is flagged as having several
// prices but none is active, the selling price stands in.
QString priceRangeText(const PosProduct& p, const QString& currency) {
  const QList<double> prices = p.activePrices();
  if (!p.hasMultiplePrices() || prices.isEmpty()) return priceText(p.sellingPrice, p, currency);
  return CurrencyUtils::format(prices.first(), currency) + QStringLiteral(" - ") +
         CurrencyUtils::format(prices.last(), currency);
}

// Unlike tileDiscount, this shows no discount for a product with several prices, since
// effectivePrice is worked out from the selling price alone.
TileDiscount listDiscount(const PosProduct& p, const QString& paymentMethod, bool discountsEnabled) {
  TileDiscount d;
  const bool card = paymentMethod == QLatin1String("card");
  const bool ownCash = p.cashDiscount > 0;
  if (card) {
    d.amount = p.cardDiscount;
  } else if (paymentMethod == QLatin1String("cash")) {
    d.amount = ownCash ? p.cashDiscount : p.discount;
  }
  d.kind = card ? p.cardDiscountType : (ownCash ? p.cashDiscountType : p.discountType);
  d.shown = discountsEnabled && d.amount > 0 && !p.hasMultiplePrices();
  d.effectivePrice = p.sellingPrice;
  if (d.shown) {
    d.effectivePrice =
        d.kind == QLatin1String("percentage") ? p.sellingPrice * (1.0 - d.amount / 100.0) : p.sellingPrice - d.amount;
    if (d.effectivePrice < 0) d.effectivePrice = 0;
  }
  return d;
}

// Expects a discount made by listDiscount: the old price and arrow are added whenever it is shown,
// and would otherwise stand before a price range. With 200 discounted to 180 and a stock of 12
// pcs, the line holds 200, the arrow, 180 and then "Stock: 12 pcs".
QString listPriceLine(const PosProduct& p, const TileDiscount& discount, const QString& currency) {
  QString line;
  if (discount.shown) line += CurrencyUtils::format(p.sellingPrice, currency) + QStringLiteral(" → ");
  const QList<double> prices = p.activePrices();
  if (p.hasMultiplePrices() && !prices.isEmpty()) {
    line += CurrencyUtils::format(prices.first(), currency) + QStringLiteral(" - ") +
            CurrencyUtils::format(prices.last(), currency) + QStringLiteral(" (") + QString::number(prices.size()) +
            QStringLiteral(" Prices)");
  } else {
    line += priceText(discount.shown ? discount.effectivePrice : p.sellingPrice, p, currency);
  }
  line += QStringLiteral(" • Stock: ") + stockText(p.currentStock);
  const QString unit = p.isWeighted ? QStringLiteral("kg") : p.measurementUnit.value_or(QString());
  if (!unit.isEmpty()) line += QStringLiteral(" ") + unit;
  return line;
}

// Absent and empty codes are skipped together with their separator, so a product without codes
// yields an empty string.
QString listCodesLine(const PosProduct& p) {
  QStringList parts;
  if (!p.barcode.value_or(QString()).isEmpty()) parts << QStringLiteral("Barcode: ") + *p.barcode;
  if (!p.sku.value_or(QString()).isEmpty()) parts << QStringLiteral("SKU: ") + *p.sku;
  if (!p.pluCode.value_or(QString()).isEmpty()) parts << QStringLiteral("PLU: ") + *p.pluCode;
  return parts.join(QStringLiteral(" • "));
}

}  // namespace pos_tile

namespace {

using pos_tile::TilePalette;

// The chips' tint: their accent at this alpha over the card.
constexpr int kChipTint = 30;
// A little over 4.5:1, so that the tint's rounding and the glyphs' edges keep it.
constexpr double kTextContrast = 5.0;

// Only colours are taken from the theme here. The accents used as text are adjusted for contrast
// once per call, so chips and price lines can use them as they are.
TilePalette paletteFor(bool dark) {
  const ThemeData& theme = dark ? AppTheme::darkThemeForWidth(1280) : AppTheme::lightThemeForWidth(1280);
  TilePalette p;
  p.card = theme.card.color;
  p.border = theme.card.borderColor;
  p.text = theme.colorScheme.onSurface;
  p.muted = dark ? ThemeColors::Palette::kGray400 : ThemeColors::Palette::kGray500;
  // The accents as texts: each keeps 4.5:1 on its own chip's tint over the card
  // (and so on the card), a deeper shade in the light theme, a lighter in the dark.
  const auto text = [&p](const QColor& accent) {
    QColor tint = accent;
    tint.setAlpha(kChipTint);
    return TextColors::readable(accent, tint, p.card, kTextContrast);
  };
  // The muted text is drawn straight on the card, without a chip behind it, so it is measured
  // against the card colour alone.
  p.muted = TextColors::readable(p.muted, p.card, kTextContrast);
  // Left unadjusted because it serves as a border and as the cart badge's fill, not as text.
  p.brand = theme.primaryColor;
  p.primary = text(theme.primaryColor);
  p.red = text(ThemeColors::Palette::kRed600);
  p.amber = text(ThemeColors::Palette::kAmber600);
  p.green = text(ThemeColors::Palette::kGreen600);
  p.purple = text(ThemeColors::Palette::kViolet600);
  p.orange = text(ThemeColors::Palette::kOrange600);
  p.blue = text(ThemeColors::Palette::kBlue600);
  return p;
}

// A small rounded label; returns its width.
int drawChip(QPainter* painter, const QRect& area, int x, int y, const QString& text, const QColor& color,
             bool dot = false) {
  QFont font = painter->font();
  font.setPixelSize(10);
  font.setBold(true);
  const QFontMetrics fm(font);
  // A chip may reach from x to the area's right edge; longer text is elided instead of running off
  // the card.
  const int maxWidth = area.right() - x;
  const int dotWidth = dot ? 10 : 0;
  // The letters' ink may run a pixel or two past their advance (bold): room for it.
  constexpr int kInk = 2;
  const QString shown = fm.elidedText(text, Qt::ElideRight, std::max(0, maxWidth - 12 - dotWidth - kInk));
  // With no room for a letter, no chip: an empty one reads as nothing at all.
  if (shown.isEmpty() || shown == QStringLiteral("\u2026")) return 0;
  // The 12 is the 6 pixel padding on both sides. A text 40 wide with a dot takes 40 + 12 + 10 + 2
  // = 64.
  const int w = std::min(maxWidth, fm.horizontalAdvance(shown) + 12 + dotWidth + kInk);
  const QRect r(x, y, w, 18);
  QColor fill = color;
  fill.setAlpha(kChipTint);
  painter->setPen(Qt::NoPen);
  painter->setBrush(fill);
  painter->drawRoundedRect(r, 5, 5);
  if (dot) {
    painter->setBrush(color);
    // Centred 8 pixels in with radius 3, the dot ends before the text, which starts at 6 + 10 =
    // 16.
    painter->drawEllipse(QPoint(r.left() + 8, r.center().y() + 1), 3, 3);
  }
  painter->setFont(font);
  painter->setPen(color);
  painter->drawText(r.adjusted(6 + dotWidth, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, shown);
  return w;
}

// Draws up to `maxLines` lines of the text, the last cut with an ellipsis;
// returns the height used.
int drawWrapped(QPainter* painter, const QRect& box, const QString& text, const QFont& font, int maxLines) {
  const QFontMetrics fm(font);
  // The layout serves only to find the line breaks; each line is then drawn by the painter at a
  // fixed step of the font's height, which also makes up the returned height.
  QTextLayout layout(text, font);
  layout.beginLayout();
  int y = 0;
  int lines = 0;
  QString out;
  painter->setFont(font);
  while (lines < maxLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(box.width());
    QString part = text.mid(line.textStart(), line.textLength());
    ++lines;
    const bool more = line.textStart() + line.textLength() < text.size();
    // The last allowed line is given all the remaining text, not just its own part; that part
    // alone would fit the box and get no ellipsis.
    if (lines == maxLines && more) part = fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width());
    painter->drawText(QRect(box.left(), box.top() + y, box.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      part.trimmed());
    y += fm.height();
  }
  layout.endLayout();
  return y;
}

// One small label of the card's top row and where it goes.
struct TileLabel {
  QString text;
  QColor color;
  bool dot = false;
  // Marks the label that stockChipRect looks for.
  bool stock = false;
  // Filled in by the second pass of tileLabels, once the texts are known.
  QRect rect;
};

// The labels of the card's top row, placed left to right and wrapping; `bottom`
// receives the top of what follows them.
std::vector<TileLabel> tileLabels(const QRect& inner, const ProductTileData& data, const TilePalette& pal,
                                  int* bottom) {
  const PosProduct& p = data.product;
  const bool out = pos_tile::isOutOfStock(p);
  const bool low = pos_tile::isLowStock(p);
  const pos_tile::TileDiscount discount = pos_tile::tileDiscount(p, data.paymentMethod, data.discountsEnabled);
  std::vector<TileLabel> labels;
  const auto add = [&labels](const QString& text, const QColor& color, bool stock = false) {
    TileLabel label;
    label.text = text;
    label.color = color;
    label.dot = stock;
    label.stock = stock;
    labels.push_back(label);
  };
  add(pos_tile::categoryLabel(p), p.productType == QLatin1String("recipe") ? pal.orange : pal.primary);
  if (p.isWeighted) add(pos_tile::scaleLabel(p), pal.purple);
  if (p.productType == QLatin1String("product")) {
    add(pos_tile::stockChipText(p.currentStock, pos_tile::stockUnit(p), out, low),
        out ? pal.red : (low ? pal.amber : pal.green), true);
  }
  if (discount.shown) {
    add(pos_tile::discountLabel(discount.amount, discount.kind, data.currency),
        data.paymentMethod == QLatin1String("card") ? pal.blue : pal.orange);
  }
  // Must stay the same size and weight as the font drawChip sets, because the widths measured here
  // decide where its chips go.
  QFont f;
  f.setPixelSize(10);
  f.setBold(true);
  const QFontMetrics fm(f);
  int x = inner.left();
  int y = inner.top();
  for (TileLabel& label : labels) {
    const int need = fm.horizontalAdvance(label.text) + 12 + (label.dot ? 10 : 0);
    // The first label of a row never wraps, so one that is too long is cut to the row instead of
    // leaving an empty row above it. With 140 pixels of room, labels of 80 and 70 do not share a
    // row: 80 + 4 + 70 = 154.
    if (x > inner.left() && x + need > inner.right()) {
      x = inner.left();
      // A row is 18 high with a gap of 4 below it.
      y += 22;
    }
    const int w = std::min(inner.right() - x, need);
    label.rect = QRect(x, y, w, 18);
    x += w + 4;
  }
  // The last row's 18 plus a gap of 8: what follows starts 26 below the top after one row and 48
  // after two.
  if (bottom) *bottom = y + 26;
  return labels;
}

}  // namespace

pos_tile::TilePalette pos_tile::tilePalette(bool dark) { return paletteFor(dark); }

int pos_tile::drawLabel(QPainter* painter, const QRect& area, int x, int y, const QString& text, const QColor& color) {
  return drawChip(painter, area, x, y, text, color);
}

ProductTile::ProductTile(QObject* parent) : QStyledItemDelegate(parent) {}

std::optional<QRect> ProductTile::stockChipRect(const QRect& itemRect, const ProductTileData& data) {
  // The 16 is the 6 of spacing around the card plus the 10 of padding inside it that paint uses;
  // change them together, or this rectangle drifts away from the drawn chip.
  const QRect inner = itemRect.adjusted(16, 16, -16, -16);
  // The light palette will do for both themes, as colours have no effect on the placement. A
  // product type without a stock label falls through to nullopt.
  for (const TileLabel& label : tileLabels(inner, data, paletteFor(false), nullptr)) {
    if (label.stock) return label.rect;
  }
  return std::nullopt;
}

QSize ProductTile::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // A size set by the caller in option.rect wins; 180 by 212 is only the fallback.
  return option.rect.size().isValid() ? option.rect.size() : QSize(180, 212);
}

// Draws from the back to the front: card, labels, name, price line, then the two badges that
// overlap the card's edge. All painter changes lie between save and restore, so that font, opacity
// and pen do not leak into the next card.
void ProductTile::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto data = index.data(kTileRole).value<ProductTileData>();
  const PosProduct& p = data.product;
  const TilePalette pal = paletteFor(m_dark);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);

  // The card; the grid's spacing lies outside it.
  const QRect card = option.rect.adjusted(6, 6, -6, -6);
  const bool hovered = option.state & QStyle::State_MouseOver;
  const bool focused = option.state & QStyle::State_HasFocus;
  QColor fill = pal.card;
  QColor border = pal.border;
  if (data.pinned) {
    border = pal.amber;
    fill = Tokens::blend(fill, pal.amber, 0.08);
  }
  // Hover and focus override the pinned border's colour, but the pinned tint of the fill stays.
  if (hovered || focused) border = pal.brand;
  painter->setPen(QPen(border, data.pinned || focused ? 1.5 : 1.0));
  painter->setBrush(fill);
  // The half-pixel inset centres a one pixel line on whole pixels, which keeps it sharp under
  // antialiasing.
  painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

  const QRect inner = card.adjusted(10, 10, -10, -10);
  const bool out = pos_tile::isOutOfStock(p);
  const pos_tile::TileDiscount discount = pos_tile::tileDiscount(p, data.paymentMethod, data.discountsEnabled);
  const QColor discountColor = data.paymentMethod == QLatin1String("card") ? pal.blue : pal.orange;

  // The labels row, wrapping.
  int y = inner.top();
  // tileLabels runs once before the first pass and moves y below the labels, where the name
  // starts.
  for (const TileLabel& label : tileLabels(inner, data, pal, &y)) {
    drawChip(painter, inner, label.rect.x(), label.rect.y(), label.text, label.color, label.dot);
  }

  // Set after the labels so that the red stock chip keeps its full strength while name and price
  // fade; it is reset before the badges.
  if (out) painter->setOpacity(0.55);
  // The name.
  QFont nameFont = painter->font();
  nameFont.setPixelSize(13);
  nameFont.setWeight(QFont::DemiBold);
  painter->setPen(pal.text);
  const int priceHeight = 22;
  const int nameLines = m_compact ? 4 : 6;
  // In an item of 180 by 212 the inner area is 148 by 180. One row of labels leaves 179 - 22 - 26
  // = 131 for the name's height.
  const QRect nameBox(inner.left(), y, inner.width(), std::max(0, inner.bottom() - priceHeight - y));
  // At least one line is drawn even when the labels have used up the room.
  const int fitLines = std::max(1, std::min(nameLines, nameBox.height() / QFontMetrics(nameFont).height()));
  drawWrapped(painter, nameBox, p.name, nameFont, fitLines);

  // The price line, at the bottom of the card.
  QFont priceFont = painter->font();
  priceFont.setPixelSize(14);
  priceFont.setBold(true);
  const QRect priceBox(inner.left(), inner.bottom() - priceHeight + 1, inner.width(), priceHeight);
  painter->setFont(priceFont);
  // Tested before the discount, so a product with several prices shows its range here even when a
  // discount label stands above.
  if (p.hasMultiplePrices()) {
    const QString count = QString::number(p.activePrices().size()) + QStringLiteral(" Prices");
    QFont badgeFont = priceFont;
    badgeFont.setPixelSize(9);
    const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(count) + 10;
    QString range = pos_tile::priceRangeText(p, data.currency);
    QFont fitted = priceFont;
    // Shrinks a pixel at a time until range and badge fit side by side, stopping at 8 pixels even
    // if they still do not.
    while (QFontMetrics(fitted).horizontalAdvance(range) > priceBox.width() - badgeWidth - 4 &&
           fitted.pixelSize() > 8) {
      fitted.setPixelSize(fitted.pixelSize() - 1);
    }
    painter->setFont(fitted);
    painter->setPen(pal.primary);
    const int rangeWidth = QFontMetrics(fitted).horizontalAdvance(range);
    painter->drawText(priceBox, Qt::AlignLeft | Qt::AlignVCenter, range);
    drawChip(painter, inner, priceBox.left() + rangeWidth + 4, priceBox.top() + 2, count, pal.primary);
  } else if (discount.shown) {
    QFont struck = priceFont;
    struck.setPixelSize(11);
    struck.setBold(false);
    struck.setStrikeOut(true);
    const QString was = pos_tile::priceText(p.sellingPrice, p, data.currency);
    const QString now = pos_tile::priceText(discount.effectivePrice, p, data.currency);
    QFont fitted = priceFont;
    // Measured once at 11 pixels, although the loop below also shrinks the old price; the test
    // therefore allows for at least the width that is finally drawn.
    const int wasWidth = QFontMetrics(struck).horizontalAdvance(was) + 6;
    while (QFontMetrics(fitted).horizontalAdvance(now) + wasWidth > priceBox.width() && fitted.pixelSize() > 8) {
      fitted.setPixelSize(fitted.pixelSize() - 1);
      struck.setPixelSize(std::max(8, struck.pixelSize() - 1));
    }
    painter->setFont(struck);
    painter->setPen(pal.muted);
    painter->drawText(priceBox, Qt::AlignLeft | Qt::AlignVCenter, was);
    painter->setFont(fitted);
    painter->setPen(discountColor);
    // Measured again because the old price may have shrunk, so that the new one follows it with
    // the same gap of 6.
    painter->drawText(priceBox.adjusted(QFontMetrics(struck).horizontalAdvance(was) + 6, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter, now);
  } else {
    const QString text = pos_tile::priceText(p.sellingPrice, p, data.currency);
    QFont fitted = priceFont;
    while (QFontMetrics(fitted).horizontalAdvance(text) > priceBox.width() && fitted.pixelSize() > 8) {
      fitted.setPixelSize(fitted.pixelSize() - 1);
    }
    painter->setFont(fitted);
    painter->setPen(pal.primary);
    painter->drawText(priceBox, Qt::AlignLeft | Qt::AlignVCenter, text);
  }
  painter->setOpacity(1.0);

  // The pinned badge over the top-left corner, the cart quantity over the top-right.
  if (data.pinned) {
    // Sticks out 4 pixels, which stays within the 6 of spacing around the card and so inside the
    // item's own rectangle.
    const QRect pin(card.left() - 4, card.top() - 4, 20, 20);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pal.amber);
    painter->drawEllipse(pin);
    painter->setPen(QPen(ThemeColors::kOnAccent, 1.6));
    painter->drawLine(pin.center() + QPoint(0, -4), pin.center() + QPoint(0, 5));
    painter->setBrush(ThemeColors::kOnAccent);
    painter->drawEllipse(pin.center() + QPoint(0, -3), 3, 3);
  }
  if (data.cartQuantity > 0) {
    QFont badgeFont = painter->font();
    badgeFont.setPixelSize(11);
    badgeFont.setBold(true);
    const QString qty = pos_tile::cartQuantityText(data.cartQuantity, p.isWeighted);
    // The minimum width equals the height of 22, so with corner radius 11 a short quantity sits in
    // a full circle and a longer one in a pill.
    const int w = std::max(22, QFontMetrics(badgeFont).horizontalAdvance(qty) + 12);
    const QRect badge(card.right() - w + 6, card.top() - 6, w, 22);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pal.brand);
    painter->drawRoundedRect(badge, 11, 11);
    painter->setFont(badgeFont);
    painter->setPen(ThemeColors::kOnAccent);
    painter->drawText(badge, Qt::AlignCenter, qty);
  }
  painter->restore();
}
