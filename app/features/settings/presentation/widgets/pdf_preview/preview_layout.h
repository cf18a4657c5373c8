#pragma once

// The layout of the live previews (the document page and the receipt): a tree of
// blocks (columns, rows with flex shares, wrapping runs, texts, boxes, rules,
// icons, image slots) laid out once for a width into a flat list of drawn items,
// each with its rectangle in logical pixels. A preview widget paints the items and
// places its image views at the slots; tests read the same list. Sizes are
// logical pixels and may be fractional (fonts are sized through point sizes).
//
// A block drawn in a transparent colour still takes its room, so a view that
// hides what pre-printed stationery already carries keeps every other item where
// it was.

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QStaticText>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace preview {

// Placement across a column (left, centre, right, full width) or a row (top,
// centre, bottom).
enum class Cross { start, center, end, stretch };
// Placement along a row or of a wrap's runs.
enum class Main { start, center, end, spaceBetween, spaceEvenly };

struct TextStyle {
  QFont font;       // sized in logical pixels through its point size
  int fontId = -1;  // the layout's own index of the font (style() sets it)
  QColor colour;    // its alpha is the text's opacity
  double lineHeight = 1.0;
  Qt::Alignment align = Qt::AlignLeft;  // of the lines inside the text's box
};

struct DrawnItem {
  enum class Kind { text, rect, ellipse, icon, image, slot };
  Kind kind = Kind::rect;
  QRectF rect;
  // text: the whole text; slot: its key ("logo", "watermark", "signature").
  QString text;
  // text: the lines as wrapped, each drawn on its baseline (shaped once per run).
  QStringList lines;
  std::vector<QPointF> baselines;
  std::vector<QStaticText> shaped;
  double ascent = 0;
  QFont font;
  // text, icon: the ink; rect, ellipse: the fill (invalid: none).
  QColor colour;
  QColor border;  // invalid: none
  double borderWidth = 0;
  double radius = 0;
  LineIcon icon = LineIcon::house;
  QImage image;
  // Names an item for its readers ("barcodeBar", "signatureDash", "colourDot").
  QString tag;
};
using DrawnItems = std::vector<DrawnItem>;

struct Block;
using BlockPtr = std::shared_ptr<const Block>;
using Blocks = std::vector<BlockPtr>;

struct Block {
  enum class Kind { column, row, wrap, text, box, spacer, hspacer, icon, image, slot, ellipse, custom };
  Kind kind = Kind::box;

  Blocks children;
  Cross cross = Cross::start;
  Main main = Main::start;
  double spacing = 0;     // wrap: between items
  double runSpacing = 0;  // wrap: between runs

  // In a row: the share of the width the other children leave (0: its own width).
  double flex = 0;
  // In a column: its own placement across instead of the column's.
  std::optional<Cross> align;
  // Takes the whole width it is given (rules, bars, a text that wraps to the width).
  bool expand = false;
  // At most this wide.
  std::optional<double> maxWidth;
  // Fixed sizes (boxes, icons, images, slots, spacers).
  std::optional<double> width;
  std::optional<double> height;

  // text
  QString text;
  TextStyle style;

  // box and ellipse
  double padLeft = 0, padTop = 0, padRight = 0, padBottom = 0;
  QColor fill;
  QColor border;
  double borderWidth = 0;
  double radius = 0;

  // icon and image
  QColor ink;
  LineIcon icon = LineIcon::house;
  QImage image;

  // slot: the key; every block: the tag of its items
  QString key;
  QString tag;

  // custom: the items of a fixed-size area, relative to its top-left corner
  std::shared_ptr<const DrawnItems> items;
};

// Builders; each returns a new block.
BlockPtr column(Blocks children, Cross cross = Cross::start);
BlockPtr row(Blocks children, Main main = Main::start, Cross cross = Cross::start);
BlockPtr wrap(Blocks children, double spacing, double runSpacing, Main main = Main::start);
BlockPtr text(const QString& text, const TextStyle& style);
// A box of a fixed size (or the width it is given) with fill, border and corners.
BlockPtr box(std::optional<double> width, std::optional<double> height, QColor fill, QColor border = {},
             double borderWidth = 0, double radius = 0);
// A box around one child, with padding.
BlockPtr frame(BlockPtr child, double padH, double padV, QColor fill, QColor border = {}, double borderWidth = 0,
               double radius = 0);
// A box of a fixed size holding one child in its centre.
BlockPtr boxed(BlockPtr child, double width, double height, QColor fill, QColor border = {}, double borderWidth = 0,
               double radius = 0);
// A filled line across the whole width.
BlockPtr rule(double height, QColor colour);
BlockPtr spacer(double height);
BlockPtr hspacer(double width);
BlockPtr icon(LineIcon icon, double size, QColor ink);
BlockPtr image(const QImage& image, double width, double height, double opacity = 1.0);
// Where a preview puts one of its image views.
BlockPtr slot(const QString& key, double width, double height);
BlockPtr ellipse(double diameter, QColor fill, QColor border = {}, double borderWidth = 0);
// A fixed-size area drawn by items of its own.
BlockPtr custom(double width, double height, DrawnItems items);

// Changed copies.
BlockPtr withFlex(BlockPtr block, double flex);
BlockPtr withAlign(BlockPtr block, Cross align);
BlockPtr withExpand(BlockPtr block);
BlockPtr withMaxWidth(BlockPtr block, double maxWidth);
BlockPtr withTag(BlockPtr block, const QString& tag);

// A text's style: the family at a size in logical pixels.
TextStyle style(const QString& family, double size, QFont::Weight weight, QColor colour,
                Qt::Alignment align = Qt::AlignLeft, double letterSpacing = 0, double lineHeight = 1.0);
// The colour at an opacity (its own alpha kept in proportion).
QColor faded(QColor colour, double opacity);

// The width the block takes when nothing limits it.
double naturalWidth(const BlockPtr& block);

struct Laid {
  DrawnItems items;
  double height = 0;
};
// The block laid out in the width at (0, 0).
Laid layOut(const BlockPtr& root, double width);
// The items moved by the offset, appended to `out`.
void appendMoved(DrawnItems& out, const DrawnItems& items, QPointF offset);

// Paints the items (slots are the caller's); items drawn in a transparent colour
// are skipped.
void paintItems(QPainter& painter, const DrawnItems& items);

// Readers of a layout: the texts in drawing order, the items with a tag.
QStringList textsOf(const DrawnItems& items);
std::vector<const DrawnItem*> itemsTagged(const DrawnItems& items, const QString& tag);
const DrawnItem* textItem(const DrawnItems& items, const QString& text);

}  // namespace preview
