#pragma once

// The card of one cached product in the sale screen's grid, painted by a
// delegate (the grid never makes a widget per product): category, scale and stock
// labels, the discount for the cart's payment method, the name, the price line,
// the pinned mark and the product's quantity in the cart. The texts and rules
// are plain functions so that the list row and tests share them.

#include "features/pos/data/local/models/pos_product.h"

#include <QColor>
#include <QRect>
#include <QStyledItemDelegate>

#include <optional>

class QPainter;

namespace pos_tile {

// The discount the card shows for the payment method; `shown` only while the
// cart's discounts are on and the amount is above 0.
struct TileDiscount {
  double amount = 0.0;
  QString kind = QStringLiteral("percentage");
  bool shown = false;
  double effectivePrice = 0.0;
};
// "card": the card discount; "cash": the cash discount, else the general one;
// other methods none. A "fixed" kind is subtracted, any other is a percentage;
// never below 0.
[[nodiscard]] TileDiscount tileDiscount(const PosProduct& product, const QString& paymentMethod, bool discountsEnabled);
// "-10%" for a percentage, "-Rs. 25.00" for an amount.
[[nodiscard]] QString discountLabel(double amount, const QString& kind, const QString& currency);

// Counted goods only: out of stock at 0 or below; low at 5 or below.
[[nodiscard]] bool isOutOfStock(const PosProduct& product);
[[nodiscard]] bool isLowStock(const PosProduct& product);
// A whole number without decimals, else 1 decimal.
[[nodiscard]] QString stockText(double stock);
// The stock label: "Out of stock", "-2 pcs", "5 pcs left", "5.5 pcs in stock".
[[nodiscard]] QString stockChipText(double stock, const std::optional<QString>& unit, bool outOfStock, bool low);
// The unit the card writes after the stock: "kg" for weighed goods, else the
// measurement unit.
[[nodiscard]] std::optional<QString> stockUnit(const PosProduct& product);
// The cart badge: whole numbers plain, else 2 decimals (weighed) or 1.
[[nodiscard]] QString cartQuantityText(double quantity, bool weighed);
// "BOM RECIPE", the category name, or "ITEM", upper-cased.
[[nodiscard]] QString categoryLabel(const PosProduct& product);
// "PLU: 0101", or "SCALE" without a PLU code.
[[nodiscard]] QString scaleLabel(const PosProduct& product);
// The price line without the discount: a range with its count for several
// prices, else the price (with " / kg" for weighed goods).
[[nodiscard]] QString priceRangeText(const PosProduct& product, const QString& currency);
[[nodiscard]] QString priceText(double price, const PosProduct& product, const QString& currency);

// The discount a suggestion row shows: the amount as on the card; its kind the
// card's type for "card", else the cash type (or the general one); never for a
// product with several prices. A "percentage" is taken off as one, any other
// kind subtracted; never below 0.
[[nodiscard]] TileDiscount listDiscount(const PosProduct& product, const QString& paymentMethod, bool discountsEnabled);
// The row's first subtitle: "Rs. 200.00 → " under a discount, the price (a
// range with its count for several prices, " / kg" for weighed goods), then
// " • Stock: " with the stock and its unit.
[[nodiscard]] QString listPriceLine(const PosProduct& product, const TileDiscount& discount, const QString& currency);
// "Barcode: … • SKU: … • PLU: …", each only when present; empty without any.
[[nodiscard]] QString listCodesLine(const PosProduct& product);

// The colours the card and the suggestion row are painted in.
struct TilePalette {
  // The accents as texts keep 4.5:1 on the card and on their chips' tints;
  // `brand` is the theme's own colour, for fills and borders.
  QColor card, border, text, muted, primary, red, amber, green, purple, orange, blue, brand;
};
[[nodiscard]] TilePalette tilePalette(bool dark);
// A small rounded label at (x, y), cut to the area's right edge; its width.
int drawLabel(QPainter* painter, const QRect& area, int x, int y, const QString& text, const QColor& color);

}  // namespace pos_tile

// What the delegate paints beside the product: set by the grid's model.
struct ProductTileData {
  PosProduct product;
  bool pinned = false;
  double cartQuantity = 0.0;
  QString paymentMethod = QStringLiteral("cash");
  bool discountsEnabled = true;
  QString currency = QStringLiteral("LKR");
};
Q_DECLARE_METATYPE(ProductTileData)

class ProductTile final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // The model's role that carries a ProductTileData.
  static constexpr int kTileRole = Qt::UserRole + 1;

  explicit ProductTile(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The name's line limit: 6, or 4 in a window less than 800 high.
  void setCompactHeight(bool compact) { m_compact = compact; }
  // Where the stock label of the card in `itemRect` is drawn (none for goods
  // without stock); a click there opens the stock of the other branches.
  [[nodiscard]] static std::optional<QRect> stockChipRect(const QRect& itemRect, const ProductTileData& data);
  void setDark(bool dark) { m_dark = dark; }

 private:
  bool m_compact = false;
  bool m_dark = false;
};
