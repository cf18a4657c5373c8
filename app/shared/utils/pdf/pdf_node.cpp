/*
 * Builds the node tree of a PDF page out of one general Node struct: a builder sets the kind and
 * the fields that kind uses, and leaves the rest at their defaults. Bars, rules, discs and spacers
 * are plain boxes told apart by size, fill and radius. The with* functions copy a node and change
 * the copy, so a node already placed in one tree can be reused in another without side effects.
 */
#include "shared/utils/pdf/pdf_node.h"

namespace pdf {

namespace {

std::shared_ptr<Node> make(Node::Kind kind) {
  auto n = std::make_shared<Node>();
  n->kind = kind;
  return n;
}

// Copies the node itself but shares its children, since the vector holds pointers to const nodes.
// The result stays writable until it is returned as a NodePtr. The node must not be null, as it is
// dereferenced here.
std::shared_ptr<Node> copyOf(const NodePtr& node) { return std::make_shared<Node>(*node); }

}  // namespace

NodePtr column(std::vector<NodePtr> children, Cross cross) {
  auto n = make(Node::Kind::column);
  n->children = std::move(children);
  n->cross = cross;
  return n;
}

NodePtr flowColumn(std::vector<NodePtr> children, Cross cross) {
  auto n = make(Node::Kind::column);
  n->children = std::move(children);
  n->cross = cross;
  n->breakable = true;
  return n;
}

NodePtr table(NodePtr header, std::vector<NodePtr> rows) {
  // The header has to be the first child, because repeatsFirst marks whichever child stands first
  // as the one to repeat. With two rows the column ends up with three children.
  rows.insert(rows.begin(), std::move(header));
  auto n = make(Node::Kind::column);
  n->children = std::move(rows);
  n->cross = Cross::stretch;
  n->breakable = true;
  n->repeatsFirst = true;
  return n;
}

NodePtr row(std::vector<NodePtr> children, Main main, Cross cross) {
  auto n = make(Node::Kind::row);
  n->children = std::move(children);
  n->main = main;
  n->cross = cross;
  return n;
}

NodePtr wrap(std::vector<NodePtr> children, double spacing, double runSpacing, Main main) {
  auto n = make(Node::Kind::wrap);
  n->children = std::move(children);
  n->spacing = spacing;
  n->runSpacing = runSpacing;
  n->main = main;
  return n;
}

NodePtr text(std::vector<Span> spans, TextAlign align) {
  auto n = make(Node::Kind::text);
  n->spans = std::move(spans);
  n->textAlign = align;
  return n;
}

NodePtr text(const QString& value, const TextStyle& style, TextAlign align) {
  return text(std::vector<Span>{Span{value, style, {}}}, align);
}

NodePtr image(const QImage& img, double width, double height, Qt::Alignment align) {
  auto n = make(Node::Kind::image);
  n->image = img;
  n->width = width;
  n->height = height;
  n->imageAlign = align;
  return n;
}

NodePtr box(NodePtr child, QMarginsF padding, QColor fill, QColor border, double borderWidth, double radius) {
  auto n = make(Node::Kind::box);
  // Without a child the list stays empty rather than holding a null pointer.
  if (child) n->children.push_back(std::move(child));
  n->padding = padding;
  n->fill = fill;
  n->borderColor = border;
  n->borderWidth = borderWidth;
  n->radius = radius;
  return n;
}

NodePtr bar(std::optional<double> width, double height, QColor fill) {
  auto n = make(Node::Kind::box);
  n->width = width;
  n->height = height;
  n->fill = fill;
  // Stretch goes with a width of none, where the parent's width is taken; a bar given a width
  // carries both.
  n->cross = Cross::stretch;
  return n;
}

NodePtr rule(double height, QColor color) { return bar(std::nullopt, height, color); }

NodePtr dashedLine(double width, double height, QColor color, double lineWidth, QVector<qreal> dashes) {
  auto n = make(Node::Kind::dashedLine);
  n->width = width;
  n->height = height;
  n->stroke = color;
  n->lineWidth = lineWidth;
  n->dashes = std::move(dashes);
  return n;
}

NodePtr barcode(const QString& data, double width, double height) {
  auto n = make(Node::Kind::barcode);
  n->data = data;
  n->width = width;
  n->height = height;
  return n;
}

NodePtr disc(double diameter, QColor fill) {
  auto n = make(Node::Kind::box);
  n->width = diameter;
  n->height = diameter;
  n->fill = fill;
  // Half the side turns the square into a circle: a diameter of 8 gives an 8 by 8 box with radius
  // 4.
  n->radius = diameter / 2;
  return n;
}

// The other dimension is an explicit 0, not none, so a spacer takes up room in one direction only.
NodePtr spacer(double height) { return sized(0.0, height); }
NodePtr hspacer(double width) { return sized(width, 0.0); }

NodePtr sized(std::optional<double> width, std::optional<double> height) {
  auto n = make(Node::Kind::box);
  n->width = width;
  n->height = height;
  return n;
}

NodePtr pageBreak() { return make(Node::Kind::pageBreak); }

NodePtr withFlex(const NodePtr& node, double flex) {
  auto n = copyOf(node);
  n->flex = flex;
  return n;
}

NodePtr withWidth(const NodePtr& node, double width) {
  auto n = copyOf(node);
  n->width = width;
  return n;
}

NodePtr withOpacity(const NodePtr& node, double opacity) {
  auto n = copyOf(node);
  n->opacity = opacity;
  return n;
}

// Replaces any border colour and width the node already had.
NodePtr withBottomBorder(const NodePtr& node, QColor color, double width) {
  auto n = copyOf(node);
  n->borderColor = color;
  n->borderWidth = width;
  n->borderBottomOnly = true;
  return n;
}

// Sets the edges only; colour and width must come from the node itself. Flags are combined with
// or: left and bottom are 1 | 8 = 9.
NodePtr withBorderSides(const NodePtr& node, unsigned sides) {
  auto n = copyOf(node);
  n->borderSides = sides;
  return n;
}

NodePtr withTopCornersOnly(const NodePtr& node) {
  auto n = copyOf(node);
  n->topCornersOnly = true;
  return n;
}

NodePtr circleImage(const QImage& img, double diameter) {
  auto n = make(Node::Kind::image);
  n->image = img;
  n->width = diameter;
  n->height = diameter;
  n->clipToCircle = true;
  return n;
}

}  // namespace pdf
