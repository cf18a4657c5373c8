#pragma once

// The building blocks of a flowing PDF page: columns, rows with flex weights,
// wrapping runs, texts made of styled spans, images fitted in a box, boxes with
// fill, border and padding, rules, dashed lines, Code 128 barcodes, spacers and
// page breaks. A node is an immutable value shared by pointer; all lengths are
// PDF points (1/72 inch).

#include "core/theme/theme_colors.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

namespace pdf {

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// Placement across a column or a row (top, centre, bottom in a row).
enum class Cross { start, center, end, stretch };
// Placement along a row (or of a wrap's runs).
enum class Main { start, center, end, spaceBetween };
enum class TextAlign { left, center, right };
// The edges of a box's border (Node::borderSides).
enum BorderSide : unsigned { borderLeft = 1U, borderTop = 2U, borderRight = 4U, borderBottom = 8U };

struct TextStyle {
  // The family first, then the fallbacks asked for characters it lacks.
  QStringList families;
  double size = 10.0;
  QFont::Weight weight = QFont::Normal;
  QColor color = ThemeColors::kBlack;
  double opacity = 1.0;
  double letterSpacing = 0.0;     // points added after every character
  double lineSpacing = 1.0;       // factor on the line height
  double extraLineSpacing = 0.0;  // points added between lines
};

struct Span {
  QString text;
  TextStyle style;
  QString link;  // a web address the span links to, or empty
};

struct Node {
  enum class Kind { column, row, wrap, text, image, box, dashedLine, barcode, pageBreak };
  Kind kind = Kind::box;

  // column, row, wrap, box (one child)
  std::vector<NodePtr> children;
  Cross cross = Cross::start;
  Main main = Main::start;
  double spacing = 0.0;     // wrap: between items
  double runSpacing = 0.0;  // wrap: between lines
  // A column whose children may fall on different pages (a table): a page break
  // comes only between them. Any other node moves whole to the next page, or is
  // cut between its lines when it is taller than a page.
  bool breakable = false;
  // A breakable column whose first child (a table's column titles) stands again
  // at the top of every further page the column reaches.
  bool repeatsFirst = false;

  // the share of a row's free width (0: as wide as its content)
  double flex = 0.0;
  // fixed size (box, image, dashed line, barcode); none: from the content, or
  // the width given by the parent when stretched
  std::optional<double> width;
  std::optional<double> height;
  double opacity = 1.0;

  // text
  std::vector<Span> spans;
  TextAlign textAlign = TextAlign::left;

  // box
  QMarginsF padding;
  QColor fill;         // invalid: none
  QColor borderColor;  // invalid: none
  double borderWidth = 0.0;
  bool borderBottomOnly = false;
  // The edges the border is drawn on (BorderSide flags); 0: all four, round
  // with the corners.
  unsigned borderSides = 0;
  double radius = 0.0;
  // The radius rounds the two top corners only (a table's head).
  bool topCornersOnly = false;

  // image: drawn scaled to fit the box, aspect kept
  QImage image;
  Qt::Alignment imageAlign = Qt::AlignCenter;
  // image: cut to the circle inside its box (a round logo)
  bool clipToCircle = false;

  // dashed line (along the bottom edge) and barcode
  QColor stroke = ThemeColors::kBlack;
  double lineWidth = 0.6;
  QVector<qreal> dashes;  // drawn, left out, ... in points
  QString data;           // Code 128 data
};

// Builders. Each returns a new node; `with*` return a changed copy.
NodePtr column(std::vector<NodePtr> children, Cross cross = Cross::start);
// A column whose children may be placed on different pages.
NodePtr flowColumn(std::vector<NodePtr> children, Cross cross = Cross::stretch);
// A table: the header row, then the rows, which may be placed on different
// pages; every page the rows reach after the first starts with the header again.
NodePtr table(NodePtr header, std::vector<NodePtr> rows);
NodePtr row(std::vector<NodePtr> children, Main main = Main::start, Cross cross = Cross::start);
NodePtr wrap(std::vector<NodePtr> children, double spacing, double runSpacing, Main main = Main::start);
NodePtr text(std::vector<Span> spans, TextAlign align = TextAlign::left);
NodePtr text(const QString& text, const TextStyle& style, TextAlign align = TextAlign::left);
NodePtr image(const QImage& image, double width, double height, Qt::Alignment align = Qt::AlignCenter);
// A box around one child (or none), with padding, fill, border and corners.
NodePtr box(NodePtr child, QMarginsF padding = {}, QColor fill = {}, QColor border = {}, double borderWidth = 0,
            double radius = 0);
// A filled area; a width of none takes the full width given by the parent.
NodePtr bar(std::optional<double> width, double height, QColor fill);
// A rule across the full width.
NodePtr rule(double height, QColor color);
NodePtr dashedLine(double width, double height, QColor color, double lineWidth, QVector<qreal> dashes);
// A Code 128 symbol of the data, bars filling the box, no human-readable line.
NodePtr barcode(const QString& data, double width, double height);
// A filled circle.
NodePtr disc(double diameter, QColor fill);
NodePtr spacer(double height);
NodePtr hspacer(double width);
// An empty box of a fixed size.
NodePtr sized(std::optional<double> width, std::optional<double> height);
NodePtr pageBreak();

NodePtr withFlex(const NodePtr& node, double flex);
NodePtr withWidth(const NodePtr& node, double width);
NodePtr withOpacity(const NodePtr& node, double opacity);
NodePtr withBottomBorder(const NodePtr& node, QColor color, double width);
// A box whose border is drawn on the given edges only (BorderSide flags).
NodePtr withBorderSides(const NodePtr& node, unsigned sides);
// A box whose radius rounds its two top corners only.
NodePtr withTopCornersOnly(const NodePtr& node);
// An image fitted into a circle of the diameter and cut to it.
NodePtr circleImage(const QImage& image, double diameter);

}  // namespace pdf
