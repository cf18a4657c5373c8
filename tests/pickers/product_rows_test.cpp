// The catalogue rows from one table of items: what the card and the table row
// say and in which colour, and what they paint.

#include "pickers/product_rows.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"
#include "support/widget_fixture.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// An item priced 1250 without stock tracking, codes or category. The id is made from the name:
// "Old Stock Candles" becomes "old-stock-candles".
ProductModel item(const QString& name) {
  ProductModel p;
  p.id = name.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
  p.name = name;
  p.price = 1250;
  return p;
}

// The same item with its quantity tracked. A reorder point of 0 counts as having none, as the
// negative-stock cases show.
ProductModel tracked(const QString& name, double stock, double reorder, const QString& unit = QStringLiteral("pcs")) {
  ProductModel p = item(name);
  p.trackingMethod = QStringLiteral("QUANTITY");
  p.stockLevel = stock;
  p.reorderPoint = reorder;
  p.measurementUnit = unit;
  return p;
}

// One item with what its card and its table row should say. The two are held apart because they
// word and colour the same stock differently.
struct StockCase {
  const char* what;
  ProductModel product;
  QString card;  // empty: no stock line
  QColor cardColor;
  QString table;
  QString caption;
  QColor tableColor;
};

TEST(ProductRows, StockReadsAsTheCardAndTheTableShowIt) {
  ProductModel serial = tracked(QStringLiteral("Phone"), 4, 0);
  serial.trackingMethod = QStringLiteral("SERIALIZED");
  // The card is red from zero downwards, amber at 3 of 5 and teal otherwise. The table row has no
  // red: it is amber at or below a reorder point and teal without one, so -3 is amber with a point
  // of 5 and teal with none. Whole amounts are written without decimals, 2.5 as 2.50.
  const QColor red = ThemeColors::Palette::kRed500, amber = ThemeColors::Palette::kAmber500,
               teal = ThemeColors::Palette::kTeal600;
  const StockCase cases[] = {
      {"out of stock with a reorder point", tracked("Tea", 0, 5), "Out of stock (0 pcs)", red, "0 pcs",
       "Quantity Tracked", amber},
      {"negative, reorder point", tracked("Tea", -3, 5), "-3 pcs (Negative)", red, "-3 pcs", "Quantity Tracked", amber},
      {"negative, no reorder point", tracked("Tea", -3, 0), "-3 pcs (Negative)", red, "-3 pcs", "Quantity Tracked",
       teal},
      {"fractional kilograms", tracked("Rice", 2.5, 0, "kg"), "2.50 kg in stock", teal, "2.50 kg", "Quantity Tracked",
       teal},
      {"low", tracked("Tea", 3, 5), "3 pcs in stock", amber, "3 pcs", "Quantity Tracked", amber},
      {"whole number", tracked("Tea", 12, 5), "12 pcs in stock", teal, "12 pcs", "Quantity Tracked", teal},
      {"serialised", serial, "Serialized · 4 units", teal, "4 units", "Serialized", teal},
      {"untracked", item("Labour"), "", QColor(), "Not Tracked", "", PanelParts::mutedText(false)},
  };
  for (const StockCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<ProductRows::IconLine> line = ProductRows::cardStockLine(c.product);
    if (c.card.isEmpty()) {
      // An untracked item has no stock line at all, as opposed to a line with empty text.
      EXPECT_FALSE(line);
    } else {
      ASSERT_TRUE(line);
      EXPECT_EQ(line->text, c.card);
      EXPECT_EQ(line->color, c.cardColor);
    }
    // The light theme, to match the muted colour the untracked case takes from mutedText(false).
    const ProductRows::StockCell cell = ProductRows::tableStockCell(c.product, false);
    EXPECT_EQ(cell.text, c.table);
    EXPECT_EQ(cell.caption, c.caption);
    EXPECT_EQ(cell.color, c.tableColor);
  }
}

TEST(ProductRows, CodesCategoryTypeAndPrice) {
  ProductModel scale = item(QStringLiteral("Dhal"));
  scale.isWeighted = true;
  ProductModel plu = scale;
  plu.pluCode = QStringLiteral("0101");
  plu.sku = QStringLiteral("DH-1");
  plu.barcode = QStringLiteral("4790001000011");
  // A weighed item is marked as such even without a PLU code. With all codes the order is scale,
  // SKU, barcode, the barcode without a label; an item with none gets a dash, so the list is not
  // empty.
  EXPECT_EQ(ProductRows::codeLines(scale), QStringList{"SCALE ITEM"});
  EXPECT_EQ(ProductRows::codeLines(plu), (QStringList{"SCALE (PLU: 0101)", "SKU: DH-1", "4790001000011"}));
  EXPECT_EQ(ProductRows::codeLines(item(QStringLiteral("Plain"))), QStringList{"—"});

  ProductModel hidden = item(QStringLiteral("Old"));
  // An inactive category must not show its name and reads as unknown, whereas an item without a
  // category gives an empty line.
  hidden.category = CategoryModel{.id = "c1", .name = "Archive", .isActive = false};
  ProductModel shown = item(QStringLiteral("New"));
  shown.category = CategoryModel{.id = "c2", .name = "Groceries"};
  EXPECT_EQ(ProductRows::categoryLine(hidden), QStringLiteral("Unknown Category"));
  EXPECT_EQ(ProductRows::categoryLine(shown), QStringLiteral("Groceries"));
  EXPECT_EQ(ProductRows::categoryLine(item(QStringLiteral("None"))), QString());

  ProductModel service = item(QStringLiteral("Fix"));
  service.type = QStringLiteral("service");
  EXPECT_EQ(ProductRows::typeText(service), QStringLiteral("SERVICE"));
  // The colour goes by the type's lower-case key, not by the upper-case text that is shown.
  EXPECT_EQ(ProductRows::typeColor("service"), ThemeColors::Palette::kViolet500);
  EXPECT_EQ(ProductRows::typeColor("recipe"), ThemeColors::Palette::kPink600);
  EXPECT_EQ(ProductRows::typeColor("ingredient"), ThemeColors::Palette::kOrange500);
  EXPECT_EQ(ProductRows::typeColor("product"), ThemeColors::Palette::kTeal600);

  const ProductRows::PriceText plain = ProductRows::price(item(QStringLiteral("Tea")), QStringLiteral("Rs."), false);
  EXPECT_EQ(plain.main, QStringLiteral("Rs.1,250.00"));
  EXPECT_TRUE(plain.struck.isEmpty());
  EXPECT_EQ(plain.color, ThemeColors::Palette::kBrand);
  // A card discount alone leaves the cash price as it is: the same amount twice.
  ProductModel card = item(QStringLiteral("Tea"));
  card.cardDiscount = 5;
  card.cardDiscountType = QStringLiteral("percentage");
  const ProductRows::PriceText struck = ProductRows::price(card, QStringLiteral("Rs."), false);
  EXPECT_EQ(struck.struck, QStringLiteral("Rs.1,250.00"));
  EXPECT_EQ(struck.main, QStringLiteral("Rs.1,250.00"));
  EXPECT_EQ(struck.color, ThemeColors::Palette::kOrange500);
  ProductModel cash = item(QStringLiteral("Tea"));
  // No discount type is set, and 250 is taken off as an amount: 1250 - 250 = 1000.
  cash.cashDiscount = 250;
  EXPECT_EQ(ProductRows::price(cash, QStringLiteral("Rs."), false).main, QStringLiteral("Rs.1,000.00"));
  // Copied from the discounted item, so the card discount is still there. The type wins: the text
  // replaces the price and nothing is struck through.
  ProductModel ingredient = card;
  ingredient.type = QStringLiteral("ingredient");
  const ProductRows::PriceText raw = ProductRows::price(ingredient, QStringLiteral("Rs."), false);
  EXPECT_TRUE(raw.rawStock);
  EXPECT_EQ(raw.main, QStringLiteral("Raw Stock"));
  EXPECT_TRUE(raw.struck.isEmpty());

  ProductRowInput inactive;
  inactive.product = item(QStringLiteral("Candles"));
  inactive.product.isActive = false;
  inactive.currencySymbol = QStringLiteral("Rs.");
  inactive.rowNumber = 24;
  // The parts are joined with commas and those without content are left out, here the stock, codes
  // and category. The row number comes first and the inactive mark stands before the type.
  EXPECT_EQ(ProductRows::accessibleText(inactive), QStringLiteral("24., Candles, INACTIVE, PRODUCT, Rs.1,250.00"));
}

// Counts the pixels of the image inside the rect near the colour.
int pixelsNear(const QImage& image, const QRect& rect, const QColor& color) {
  // The rectangle's right and bottom are its last pixels, hence <= in both loops. The rectangle
  // must lie inside the image.
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Allows a difference of up to 23 in each channel, so slightly blended edge pixels of text
      // and icons still count.
      if (std::abs(c.red() - color.red()) < 24 && std::abs(c.green() - color.green()) < 24 &&
          std::abs(c.blue() - color.blue()) < 24)
        ++n;
    }
  }
  return n;
}

// A page of rows as the list's delegate paints them: the header and table rows on
// a wide page, cards on a narrow one.
class RowsPage : public QWidget {
 public:
  RowsPage(QList<ProductRowInput> rows, bool wide, bool dark) : m_rows(std::move(rows)), m_wide(wide), m_dark(dark) {}
  // Where each row was painted, in row order. It is filled by painting, so it is empty until the
  // page has been grabbed once.
  QList<QRect> rects;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), PanelParts::fieldFill(m_dark));
    // A page may be painted several times, as by the grab and then the screenshot; without this
    // the rectangles would pile up.
    rects.clear();
    int y = 16;
    // A margin of 16 on both sides.
    const int w = width() - 32;
    if (m_wide) {
      TableHeader::paint(p, QRect(16, y, w, TableHeader::kHeight), m_dark);
      y += TableHeader::kHeight + 8;
    }
    for (const ProductRowInput& row : m_rows) {
      // The height depends on the row's content and the width, so it is asked for each row with
      // the same width that is then painted.
      const int h = m_wide ? ProductTableRow::heightFor(row, w) : ProductCard::heightFor(row, w);
      const QRect r(16, y, w, h);
      if (m_wide) ProductTableRow::paint(p, r, row);
      else ProductCard::paint(p, r, row);
      rects << r;
      y += h;
    }
  }

 private:
  QList<ProductRowInput> m_rows;
  bool m_wide;
  bool m_dark;
};

// Seven rows that cover the stock, type and category cases. The order matters: the page test picks
// the coffee by index 2 and the service by index 5.
QList<ProductRowInput> pageOfRows(bool dark) {
  ProductModel serial = tracked(QStringLiteral("Smartphone X1"), 4, 0);
  serial.trackingMethod = QStringLiteral("SERIALIZED");
  serial.sku = QStringLiteral("PH-X1");
  serial.category = CategoryModel{.id = "c", .name = "Electronics"};
  ProductModel scale = tracked(QStringLiteral("Red Dhal (loose)"), 2.5, 0, QStringLiteral("kg"));
  scale.isWeighted = true;
  scale.pluCode = QStringLiteral("0101");
  scale.category = CategoryModel{.id = "g", .name = "Groceries"};
  // Sold out with a reorder point, the case in which card and table differ in colour: red on the
  // card, amber in the table.
  ProductModel out = tracked(QStringLiteral("Instant Coffee 50g"), 0, 5);
  out.barcode = QStringLiteral("4790001000035");
  out.description = QStringLiteral(
      "Freeze-dried coffee in a resealable jar, a long description that runs over two "
      "lines on a narrow card and is cut there with an ellipsis at its end");
  ProductModel card = tracked(QStringLiteral("Green Tea 100g"), 3, 5);
  card.cardDiscount = 5;
  ProductModel ingredient = tracked(QStringLiteral("Flour (bulk)"), -3, 0, QStringLiteral("kg"));
  ingredient.type = QStringLiteral("ingredient");
  // An inactive category, so this row takes the "Unknown Category" path.
  ingredient.category = CategoryModel{.id = "x", .name = "Old", .isActive = false};
  ProductModel service = item(QStringLiteral("Phone Repair Labour"));
  service.type = QStringLiteral("service");
  ProductModel inactive = tracked(QStringLiteral("Old Stock Candles"), 7, 0);
  inactive.isActive = false;
  QList<ProductRowInput> rows;
  int n = 1;
  for (const ProductModel& p : {serial, scale, out, card, ingredient, service, inactive}) {
    ProductRowInput in;
    in.product = p;
    in.isDark = dark;
    in.currencySymbol = QStringLiteral("Rs.");
    // Numbered from 1 in list order.
    in.rowNumber = n++;
    rows << in;
  }
  return rows;
}

TEST(ProductRows, APageOfRowsPaintsStockColoursWhereTheyBelong) {
  for (const bool dark : {false, true}) {
    RowsPage wide(pageOfRows(dark), true, dark);
    wide.resize(1100, 720);
    // Grabbing paints the widget without showing it, and that painting fills the rectangles used
    // below.
    const QImage wideImage = wide.grab().toImage();
    testui::saveScreenshot(&wide,
                           dark ? QStringLiteral("product_rows_table_dark") : QStringLiteral("product_rows_table"));
    RowsPage narrow(pageOfRows(dark), false, dark);
    narrow.resize(420, 1100);
    const QImage narrowImage = narrow.grab().toImage();
    testui::saveScreenshot(&narrow,
                           dark ? QStringLiteral("product_rows_cards_dark") : QStringLiteral("product_rows_cards"));

    // The out-of-stock coffee (third row): red on its card, amber and no red in
    // its table row.
    ASSERT_EQ(wide.rects.size(), 7);
    ASSERT_EQ(narrow.rects.size(), 7);
    // More than 10 matching pixels are asked for, so a few that resemble the colour by chance are
    // not enough.
    EXPECT_GT(pixelsNear(narrowImage, narrow.rects[2], ThemeColors::Palette::kRed500), 10);
    EXPECT_GT(pixelsNear(wideImage, wide.rects[2], ThemeColors::Palette::kAmber500), 10);
    // No near-red pixel is allowed anywhere in the row, so neither its text nor an icon may use
    // the card's red.
    EXPECT_EQ(pixelsNear(wideImage, wide.rects[2], ThemeColors::Palette::kRed500), 0);
    // The description and the codes make the coffee's card taller than the plain service's.
    EXPECT_GT(narrow.rects[2].height(), narrow.rects[5].height());
  }
}

TEST(ProductRows, ADraggedRowShowsTheDeleteMarkOnlyWhenItMayBeDeleted) {
  for (const bool canDelete : {false, true}) {
    SCOPED_TRACE(canDelete ? "may delete" : "may not delete");
    ProductRowInput row;
    row.product = item(QStringLiteral("Tea"));
    row.currencySymbol = QStringLiteral("Rs.");
    row.canDelete = canDelete;
    QImage image(600, 90, QImage::Format_ARGB32);
    // A new QImage has undefined pixels. White gives a known ground, so red found later was
    // painted by the row.
    image.fill(Qt::white);
    QPainter p(&image);
    ProductRowPaintState dragged;
    // Drags the row 90 pixels to the left, which uncovers the strip from x = 510 to the right edge
    // at 600.
    dragged.dragOffset = -90;
    ProductTableRow::paint(p, QRect(0, 0, 600, 90), row, dragged);
    p.end();
    // Counts within that strip, over 80 x 80 = 6400 pixels. The mark must fill more than 500 of
    // them when deleting is allowed, and leave no trace when it is not.
    const int red = pixelsNear(image, QRect(520, 0, 80, 80), Tokens::light().danger);
    if (canDelete) EXPECT_GT(red, 500);
    else EXPECT_EQ(red, 0);
  }
}

}  // namespace
