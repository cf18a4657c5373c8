#pragma once

// The two forms of one catalogue item in the catalogue list, painted into a rect
// by the list's delegate (no widget per row): ProductCard for narrow windows and
// ProductTableRow under a TableHeader for wide ones. Both show the same facts:
// running number, name and active state, category, codes, stock, type and price.
// The look follows the kit's mobile card and card table (54 px number column,
// flexes 3/2/2/1/2, an empty 28 px trailing column).
//
// The texts and colours each form shows are worked out by the functions of
// ProductRows, so the delegate, the accessible texts and the painters agree.

#include "features/products/data/models/product_model.h"

#include "core/widgets/line_icons.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

class QPainter;
class QRect;

// The six inputs of a row, in the order of both forms.
struct ProductRowInput {
  ProductRowInput() = default;

  ProductModel product{};
  bool isDark = false;
  QString currencySymbol{};
  bool canDelete = false;
  std::function<void()> onDelete{};  // asks to delete the item (the list opens its confirmation)
  int rowNumber = 1;
};
static_assert(!std::is_aggregate_v<ProductRowInput>);

// How the delegate sees the row now.
struct ProductRowPaintState {
  bool hovered = false;
  bool pressed = false;
  bool focused = false;
  // A drag to the left (negative) shows the delete mark behind the card; only
  // when the row may be deleted.
  int dragOffset = 0;
};

namespace ProductRows {

// A line of text in one colour with an icon before it.
struct IconLine {
  QString text;
  QColor color;
  LineIcon icon = LineIcon::cube;
  bool minusCircle = false;  // the icon is a minus in a circle (out of stock, negative)
};

// The price column: the struck-through price above the price paid, or one amount.
struct PriceText {
  QString struck;  // empty: no struck-through line
  QString main;
  QColor color;
  bool rawStock = false;  // "Raw Stock" in muted bold letters, no amount
};

// The stock cell of the table.
struct StockCell {
  bool tracked = false;
  QString text;     // "Not Tracked" for an untracked item
  QString caption;  // "Serialized" / "Quantity Tracked"; empty for an untracked item
  QColor color;
  LineIcon icon = LineIcon::cube;
};

// 12 stays "12"; any other value gets 2 decimals (2.5 -> "2.50").
[[nodiscard]] QString quantityText(double quantity);
// Nothing without a category, its name when it is active, "Unknown Category" when not.
[[nodiscard]] QString categoryLine(const ProductModel& product);
// "SCALE (PLU: 0101)" or "SCALE ITEM" for a weighted item; empty otherwise.
[[nodiscard]] QString scaleBadge(const ProductModel& product);
[[nodiscard]] QString typeText(const ProductModel& product);
[[nodiscard]] QColor typeColor(const QString& type);
// The symbol immediately followed by the grouped amount: "Rs.1,250.00".
[[nodiscard]] QString amount(double value, const QString& symbol);
[[nodiscard]] PriceText price(const ProductModel& product, const QString& symbol, bool isDark);
// The card's stock line; none for an untracked item.
[[nodiscard]] std::optional<IconLine> cardStockLine(const ProductModel& product);
[[nodiscard]] StockCell tableStockCell(const ProductModel& product, bool isDark);
// The "SKU / Barcode" cell's lines (scale badge, "SKU: …", barcode); "—" alone
// when there is none of them.
[[nodiscard]] QStringList codeLines(const ProductModel& product);
// What assistive technology reads for the row.
[[nodiscard]] QString accessibleText(const ProductRowInput& input);

}  // namespace ProductRows

// The narrow form: a card of the kit's mobile card look.
class ProductCard {
 public:
  static constexpr int kGap = 10;  // below each card
  [[nodiscard]] static int heightFor(const ProductRowInput& input, int width);
  // The same from the item alone (what a long list measures every row with).
  [[nodiscard]] static int heightFor(const ProductModel& product, int width);
  static void paint(QPainter& painter, const QRect& rect, const ProductRowInput& input,
                    const ProductRowPaintState& state = {});
};

// The wide form: a row card with five cells lined up with TableHeader.
class ProductTableRow {
 public:
  static constexpr int kGap = 8;
  static constexpr int kNumberWidth = 54;
  static constexpr int kTrailingWidth = 28;
  static constexpr int kPadding = 16;
  // The flexes of "Item Name", "SKU / Barcode", "Stock Status", "Type", "Standard Price".
  static constexpr int kFlexes[5] = {3, 2, 2, 1, 2};
  [[nodiscard]] static int heightFor(const ProductRowInput& input, int width);
  [[nodiscard]] static int heightFor(const ProductModel& product);
  // The five cells' rects inside a row (or the header) of this rect.
  [[nodiscard]] static QList<QRect> cellRects(const QRect& rect);
  static void paint(QPainter& painter, const QRect& rect, const ProductRowInput& input,
                    const ProductRowPaintState& state = {});
};

// The band above the table rows: "No." and the five column titles.
class TableHeader {
 public:
  static constexpr int kHeight = 44;
  [[nodiscard]] static QStringList titles();
  static void paint(QPainter& painter, const QRect& rect, bool isDark);
};
