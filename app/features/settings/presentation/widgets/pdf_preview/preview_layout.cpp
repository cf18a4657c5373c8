/*
 * Turns a tree of blocks into a flat list of positioned items and paints that list. The builders
 * make the blocks, and the with functions return changed copies, so a block can be shared between
 * trees. layOut runs a Layouter over the tree: it first measures heights without output, then
 * places the same blocks with output, and paintItems draws the result in list order. Font metrics,
 * line breaks and shaped glyphs live in one process-wide font book, which has no locking and is
 * trimmed only between passes, since a running pass holds references into it.
 */
#include "features/settings/presentation/widgets/pdf_preview/preview_layout.h"

#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QScreen>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <deque>

namespace preview {

namespace layout_parts {

// Absorbs rounding when widths are added up and divided again. Without it a text placed in exactly
// its own natural width could break onto a second line.
constexpr double kEps = 0.01;

// Logical pixels to points on the screen the previews are drawn on.
double pointsPerPixel() {
  // Worked out once, at the first call, so it needs the application object by then and does not
  // follow a later change of screen. At 96 dpi the factor is 0.75, and a size of 10 becomes 7.5
  // points. A missing screen or a dpi of 0 counts as 96.
  static const double factor = [] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return 72.0 / (dpi > 0 ? dpi : 96.0);
  }();
  return factor;
}

// What the texts of a run measure, kept for the run: the previews lay the same
// texts out again on every change. Each font is kept once and named by its
// index in the book (a style carries it), so a look-up hashes the text alone.
struct TextMetrics {
  double ascent = 0;
  double height = 0;
};
// The lines and their widths run in parallel, one width per line, so that alignment needs no
// second measuring.
struct WrappedText {
  QStringList lines;
  std::vector<double> widths;
};

// Sizes are held as whole numbers so that rounding noise from scaling still finds the same font:
// 6.5 is kept as 650, and so is 6.5001.
struct FontKey {
  QString family;
  qint64 size;  // hundredths of a logical pixel
  int weight;
  qint64 spacing;  // hundredths
  friend bool operator==(const FontKey&, const FontKey&) = default;
};
// Must cover the same fields as the comparison above, or equal keys could land in different places
// and fonts would be entered twice.
size_t qHash(const FontKey& k, size_t seed = 0) { return qHashMulti(seed, k.family, k.size, k.weight, k.spacing); }

// An id is an index into the entries. Entries are never removed, so an id stays valid for the
// whole run; only the cached measurements are thrown away.
class FontBook {
 public:
  int idOf(const QString& family, double size, QFont::Weight weight, double spacing) {
    const FontKey key{family, std::llround(size * 100), int(weight), std::llround(spacing * 100)};
    if (const auto it = m_ids.constFind(key); it != m_ids.constEnd()) return *it;
    QFont font(family);
    // QFont accepts only sizes above zero, hence the lower bound for very small or zero sizes.
    font.setPointSizeF(std::max(0.1, size * pointsPerPixel()));
    font.setWeight(weight);
    if (spacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    const int id = add(font);
    m_ids.insert(key, id);
    return id;
  }
  // A font not made by idOf (a style put together by hand).
  int idOf(const QFont& font) {
    // This map and the one by FontKey do not know each other, so a font that comes in both ways
    // has two entries with separate caches. The measurements are the same, only the work is done
    // twice.
    const QString key = font.key();
    if (const auto it = m_byKey.constFind(key); it != m_byKey.constEnd()) return *it;
    const int id = add(font);
    m_byKey.insert(key, id);
    return id;
  }
  [[nodiscard]] const QFont& font(int id) const { return m_entries[static_cast<size_t>(id)].font; }
  [[nodiscard]] const TextMetrics& metrics(int id) const { return m_entries[static_cast<size_t>(id)].metrics; }

  double advance(int id, const QString& line) {
    Entry& e = m_entries[static_cast<size_t>(id)];
    auto it = e.advances.find(line);
    if (it == e.advances.end()) it = e.advances.insert(line, e.fm.horizontalAdvance(line));
    return *it;
  }
  // The width without any wrapping: that of the widest paragraph. Text without a line break skips
  // the split.
  double natural(int id, const QString& text) {
    if (!text.contains(QLatin1Char('\n'))) return advance(id, text);
    double w = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) w = std::max(w, advance(id, paragraph));
    return w;
  }
  // Breaks are kept per text and per tenth of a pixel, so 100.01 and 100.04 share the lines made
  // for whichever came first. The result refers into the cache: use it before the next call for
  // the same font, which may move it.
  const WrappedText& wrapped(int id, const QString& text, double width) {
    Entry& e = m_entries[static_cast<size_t>(id)];
    QHash<qint64, WrappedText>& byWidth = e.wrapped[text];
    const qint64 key = std::llround(width * 10);
    auto it = byWidth.find(key);
    // The inner hash is held by reference while wrap runs. That works because wrap touches the
    // advances and not this cache; it must not call wrapped itself.
    if (it == byWidth.end()) it = byWidth.insert(key, wrap(id, text, width));
    return *it;
  }
  // The line shaped once for drawing (copies share the shaped glyphs).
  QStaticText shaped(int id, const QString& line) {
    Entry& e = m_entries[static_cast<size_t>(id)];
    auto it = e.shaped.find(line);
    if (it == e.shaped.end()) {
      QStaticText text(line);
      // Without this, typed text that looks like markup would be taken for rich text.
      text.setTextFormat(Qt::PlainText);
      text.setPerformanceHint(QStaticText::AggressiveCaching);
      it = e.shaped.insert(line, text);
    }
    return *it;
  }
  // Called before a pass, never during one, as clearing would leave the references of a running
  // layout dangling. Items already laid out keep their own copies of the shaped lines. The bound
  // on wrapped counts texts, not the widths kept under each.
  void trim() {
    // A safety bound for a long run of typing into previewed fields.
    for (Entry& e : m_entries) {
      if (e.advances.size() > 5000) e.advances.clear();
      if (e.wrapped.size() > 2000) e.wrapped.clear();
      if (e.shaped.size() > 2000) e.shaped.clear();
    }
  }

 private:
  // The metrics object is built once with the font, as measuring goes through it for every new
  // line.
  struct Entry {
    explicit Entry(const QFont& f) : font(f), fm(f) { metrics = TextMetrics{fm.ascent(), fm.height()}; }
    QFont font;
    QFontMetricsF fm;
    TextMetrics metrics;
    QHash<QString, double> advances;
    QHash<QString, QHash<qint64, WrappedText>> wrapped;
    QHash<QString, QStaticText> shaped;
  };

  int add(const QFont& font) {
    m_entries.emplace_back(font);
    return static_cast<int>(m_entries.size() - 1);
  }

  // Handles each paragraph by itself. One that fits is kept as it is, and an empty one stays as an
  // empty line, so blank lines keep their height.
  WrappedText wrap(int id, const QString& text, double width) {
    WrappedText out;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
      const double whole = advance(id, paragraph);
      if (whole <= width + kEps || paragraph.isEmpty()) {
        out.lines << paragraph;
        out.widths.push_back(whole);
        continue;
      }
      QTextLayout layout(paragraph, font(id));
      QTextOption option;
      // Breaks between words where possible and inside a word that is wider than the line by
      // itself, such as a long serial number.
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      option.setUseDesignMetrics(true);
      layout.setTextOption(option);
      layout.beginLayout();
      while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // A width of zero or less would give the text layout nothing to work with; at least 1
        // keeps it moving forward.
        line.setLineWidth(std::max(1.0, width));
        // The space at a break is cut off and the rest measured again, so that right-aligned and
        // centred lines are placed by their visible text.
        const QString part = paragraph.mid(line.textStart(), line.textLength()).trimmed();
        out.lines << part;
        out.widths.push_back(advance(id, part));
      }
      layout.endLayout();
    }
    return out;
  }

  // A deque, because adding an entry at the end leaves references to the earlier ones valid; with
  // a vector, the fonts and metrics handed out would dangle.
  std::deque<Entry> m_entries;
  QHash<FontKey, int> m_ids;
  QHash<QString, int> m_byKey;
};

FontBook& fontBook() {
  // Created at first use and not at program start, when there is no application object for fonts
  // yet.
  static FontBook book;
  return book;
}

// The book's index of a style's font.
int fontOf(const TextStyle& style) { return style.fontId >= 0 ? style.fontId : fontBook().idOf(style.font); }

bool expands(const Block& b) { return b.expand; }

// Serves a single pass: its height cache is keyed by block addresses, which hold only while the
// tree is alive and unchanged.
class Layouter {
 public:
  // The width the block would take with no limit from outside. Flex and expansion play no part
  // here: a rule without a width counts as 0, and flexible children of a row count with their own
  // content.
  double natural(const Block& b) {
    double w = 0;
    switch (b.kind) {
      case Block::Kind::text:
        // The small addition lets the text fit when it is later placed in this very width.
        w = fontBook().natural(fontOf(b.style), b.text) + kEps;
        break;
      case Block::Kind::column:
        for (const BlockPtr& c : b.children) w = std::max(w, natural(*c));
        break;
      case Block::Kind::row:
        for (const BlockPtr& c : b.children) w += natural(*c);
        break;
      case Block::Kind::wrap:
        for (const BlockPtr& c : b.children) w += natural(*c);
        // Counts all children as standing in a single run, with gaps between them but not after
        // the last.
        if (b.children.size() > 1) w += b.spacing * static_cast<double>(b.children.size() - 1);
        break;
      case Block::Kind::box:
        if (b.width) w = *b.width;
        else if (!b.children.empty()) w = natural(*b.children.front()) + b.padLeft + b.padRight;
        break;
      case Block::Kind::spacer:
        break;
      case Block::Kind::hspacer:
      case Block::Kind::icon:
      case Block::Kind::image:
      case Block::Kind::slot:
      case Block::Kind::ellipse:
      case Block::Kind::custom:
        w = b.width.value_or(0);
        break;
    }
    if (b.maxWidth) w = std::min(w, *b.maxWidth);
    return w;
  }

  // The width the block takes when it may take at most `avail`.
  double widthIn(const Block& b, double avail, bool stretch) {
    // A block that stretches or expands takes everything offered, the others no more than they
    // need. The cap comes last and limits both: an expanding block with a cap of 140 offered 300
    // takes 140, while a text of 90 offered 60 takes 60 and wraps.
    double w = (stretch || expands(b)) ? avail : std::min(natural(b), avail);
    if (b.maxWidth) w = std::min(w, *b.maxWidth);
    return std::max(0.0, w);
  }

  // Lays the block out at (x, y) in the width; adds its items to `out` (none:
  // measures only) and gives its height.
  double place(const Block& b, double x, double y, double w, DrawnItems* out) {
    // Measuring is cached because nested rows and boxes ask for the same heights again at every
    // level, which would multiply with the depth. The position does not enter the key, as it has
    // no effect on the height.
    if (!out) {
      const auto key = std::make_pair(&b, static_cast<qint64>(std::llround(w * 100)));
      if (const auto it = m_heights.constFind(key); it != m_heights.constEnd()) return *it;
      const double h = placeNow(b, x, y, w, nullptr);
      m_heights.insert(key, h);
      return h;
    }
    // A tagged block that draws nothing of its own leaves an invisible mark of
    // its place, so its readers find it.
    const bool marked = !b.tag.isEmpty() && b.kind != Block::Kind::text && b.kind != Block::Kind::box &&
                        b.kind != Block::Kind::icon && b.kind != Block::Kind::image && b.kind != Block::Kind::slot &&
                        b.kind != Block::Kind::ellipse;
    // The height of the mark is known only after placing, but it belongs before the block's own
    // items. An index is kept, not an iterator, since the list may grow and move meanwhile.
    const size_t at = out->size();
    const double h = placeNow(b, x, y, w, out);
    if (marked) {
      DrawnItem mark;
      mark.kind = DrawnItem::Kind::rect;
      mark.rect = QRectF(x, y, b.width.value_or(w), h);
      mark.tag = b.tag;
      out->insert(out->begin() + static_cast<std::ptrdiff_t>(at), std::move(mark));
    }
    return h;
  }

 private:
  double placeNow(const Block& b, double x, double y, double w, DrawnItems* out) {
    switch (b.kind) {
      case Block::Kind::text:
        return placeText(b, x, y, w, out);
      case Block::Kind::column:
        return placeColumn(b, x, y, w, out);
      case Block::Kind::row:
        return placeRow(b, x, y, w, out);
      case Block::Kind::wrap:
        return placeWrap(b, x, y, w, out);
      case Block::Kind::box:
        return placeBox(b, x, y, w, out);
      case Block::Kind::spacer:
        return b.height.value_or(0);
      case Block::Kind::hspacer:
        return 0;
      case Block::Kind::icon:
      case Block::Kind::image:
      case Block::Kind::slot:
      case Block::Kind::ellipse:
        return placeLeaf(b, x, y, out);
      // The ready-made items are relative to the block's corner and are moved to its place.
      case Block::Kind::custom: {
        if (out && b.items) appendMoved(*out, *b.items, QPointF(x, y));
        return b.height.value_or(0);
      }
    }
    return 0;
  }

  double placeText(const Block& b, double x, double y, double w, DrawnItems* out) {
    const int font = fontOf(b.style);
    const TextMetrics& m = fontBook().metrics(font);
    const WrappedText& wrapped = fontBook().wrapped(font, b.text, w);
    // The extra height of a line is split evenly above and below it. With a font height of 10, a
    // line height of 1.3 and an ascent of 8, the step is 13, the lead 1.5, and the baselines lie
    // at 9.5 and 22.5 below the top.
    const double step = m.height * b.style.lineHeight;
    const double height = step * static_cast<double>(wrapped.lines.size());
    if (!out) return height;
    DrawnItem item;
    item.kind = DrawnItem::Kind::text;
    item.rect = QRectF(x, y, w, height);
    // The item keeps the unwrapped text next to its lines, so a search by text works however it
    // was broken.
    item.text = b.text;
    item.lines = wrapped.lines;
    item.font = b.style.font;
    item.colour = b.style.colour;
    item.tag = b.tag;
    const double lead = (step - m.height) / 2;
    for (int i = 0; i < wrapped.lines.size(); ++i) {
      const double lineWidth = wrapped.widths[static_cast<size_t>(i)];
      double lx = x;
      if (b.style.align & Qt::AlignRight) lx = x + w - lineWidth;
      else if (b.style.align & Qt::AlignHCenter) lx = x + (w - lineWidth) / 2;
      item.baselines.emplace_back(lx, y + lead + m.ascent + step * i);
      item.shaped.push_back(fontBook().shaped(font, wrapped.lines[i]));
    }
    item.ascent = m.ascent;
    out->push_back(std::move(item));
    return height;
  }

  double placeColumn(const Block& b, double x, double y, double w, DrawnItems* out) {
    double cy = y;
    for (const BlockPtr& c : b.children) {
      // A child's own alignment goes before that of the column.
      const Cross cross = c->align.value_or(b.cross);
      const double cw = widthIn(*c, w, cross == Cross::stretch);
      double cx = x;
      if (cross == Cross::end) cx = x + w - cw;
      else if (cross == Cross::center) cx = x + (w - cw) / 2;
      cy += place(*c, cx, cy, cw, out);
    }
    return cy - y;
  }

  // Children without flex take their widths first, each from what the earlier ones left; a
  // horizontal spacer keeps its full width even when the row is too narrow. The flexible ones then
  // divide the rest: in 300, with a gap of 12 and a box of 140, a single flexible child gets 148.
  std::vector<double> rowWidths(const Block& b, double w) {
    std::vector<double> widths(b.children.size(), 0.0);
    double fixed = 0, shares = 0;
    for (size_t i = 0; i < b.children.size(); ++i) {
      const Block& c = *b.children[i];
      if (c.flex > 0) {
        shares += c.flex;
        continue;
      }
      widths[i] = c.kind == Block::Kind::hspacer ? c.width.value_or(0) : widthIn(c, std::max(0.0, w - fixed), false);
      fixed += widths[i];
    }
    const double rest = std::max(0.0, w - fixed);
    for (size_t i = 0; i < b.children.size(); ++i) {
      const Block& c = *b.children[i];
      if (c.flex > 0) {
        widths[i] = rest * c.flex / shares;
        // Width cut off by a cap is not given to the other flexible children; it counts as
        // leftover in placeRow.
        if (c.maxWidth) widths[i] = std::min(widths[i], *c.maxWidth);
      }
    }
    return widths;
  }

  double placeRow(const Block& b, double x, double y, double w, DrawnItems* out) {
    const std::vector<double> widths = rowWidths(b, w);
    std::vector<double> heights(widths.size(), 0.0);
    double height = 0, used = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
      // All heights are needed before the first child is placed, because centring depends on the
      // tallest one.
      heights[i] = place(*b.children[i], 0, 0, widths[i], nullptr);
      height = std::max(height, heights[i]);
      used += widths[i];
    }
    if (!out) return height;
    const double leftover = std::max(0.0, w - used);
    const auto n = static_cast<double>(widths.size());
    double cx = x, gap = 0;
    switch (b.main) {
      case Main::start:
        break;
      case Main::end:
        cx += leftover;
        break;
      case Main::center:
        cx += leftover / 2;
        break;
      case Main::spaceBetween:
        // With 60 left over and three children the two gaps are 30 each. A single child has no gap
        // and stays at the start.
        gap = n > 1 ? leftover / (n - 1) : 0;
        break;
      case Main::spaceEvenly:
        // The ends get a gap as well: 40 left over with three children makes four gaps of 10.
        gap = leftover / (n + 1);
        cx += gap;
        break;
    }
    for (size_t i = 0; i < widths.size(); ++i) {
      double cy = y;
      // Stretch is treated like start here; a row does not change the height of its children.
      if (b.cross == Cross::center) cy += (height - heights[i]) / 2;
      else if (b.cross == Cross::end) cy += height - heights[i];
      place(*b.children[i], cx, cy, widths[i], out);
      cx += widths[i] + gap;
    }
    return height;
  }

  double placeWrap(const Block& b, double x, double y, double w, DrawnItems* out) {
    struct Run {
      std::vector<size_t> items;
      double width = 0, height = 0;
    };
    std::vector<Run> runs;
    std::vector<double> widths(b.children.size()), heights(b.children.size());
    for (size_t i = 0; i < b.children.size(); ++i) {
      widths[i] = widthIn(*b.children[i], w, false);
      heights[i] = place(*b.children[i], 0, 0, widths[i], nullptr);
      const double extra = (runs.empty() || runs.back().items.empty()) ? widths[i] : b.spacing + widths[i];
      // Fills each run as far as it goes, and a run takes at least one child. With a width of 100,
      // a spacing of 8 and children of 40, 40 and 30, the first two make 88; the third would make
      // 126 and opens a new run.
      if (runs.empty() || (runs.back().width + extra > w + kEps && !runs.back().items.empty())) runs.emplace_back();
      Run& run = runs.back();
      run.width += run.items.empty() ? widths[i] : b.spacing + widths[i];
      run.height = std::max(run.height, heights[i]);
      run.items.push_back(i);
    }
    double cy = y;
    for (size_t r = 0; r < runs.size(); ++r) {
      const Run& run = runs[r];
      if (r > 0) cy += b.runSpacing;
      if (out) {
        double cx = x;
        if (b.main == Main::end) cx += w - run.width;
        else if (b.main == Main::center) cx += (w - run.width) / 2;
        for (size_t i : run.items) {
          // Within a run the children are centred vertically, whatever the block's cross setting.
          place(*b.children[i], cx, cy + (run.height - heights[i]) / 2, widths[i], out);
          cx += widths[i] + b.spacing;
        }
      }
      cy += run.height;
    }
    return cy - y;
  }

  double placeBox(const Block& b, double x, double y, double w, DrawnItems* out) {
    // A width set on the box is used as it stands, even beyond the width offered. Likewise a set
    // height wins over that of the child.
    const double bw = b.width.value_or(w);
    double height = b.height.value_or(0);
    const Block* child = b.children.empty() ? nullptr : b.children.front().get();
    const double inner = std::max(0.0, bw - b.padLeft - b.padRight);
    if (child && !b.height) height = place(*child, 0, 0, inner, nullptr) + b.padTop + b.padBottom;
    if (!out) return height;
    // The rectangle goes in before the child so that it is painted beneath it. The tag travels
    // with it, so a box with neither a valid fill nor a border adds no tagged item. A transparent
    // colour is still valid and does add one.
    if (b.fill.isValid() || b.border.isValid()) {
      DrawnItem item;
      item.kind = DrawnItem::Kind::rect;
      item.rect = QRectF(x, y, bw, height);
      item.colour = b.fill;
      item.border = b.border;
      item.borderWidth = b.borderWidth;
      item.radius = b.radius;
      item.tag = b.tag;
      out->push_back(std::move(item));
    }
    if (child) {
      const double childHeight = place(*child, 0, 0, inner, nullptr);
      // Only a box with a set height has room to spare: a child of 10 in an unpadded box of 24
      // starts 7 down. A child that is too tall starts at the top padding and runs over the
      // bottom.
      const double cy = y + b.padTop + std::max(0.0, (height - b.padTop - b.padBottom - childHeight) / 2);
      const double cw = widthIn(*child, inner, b.cross == Cross::stretch);
      double cx = x + b.padLeft;
      if (b.cross == Cross::center) cx += (inner - cw) / 2;
      else if (b.cross == Cross::end) cx += inner - cw;
      place(*child, cx, cy, cw, out);
    }
    return height;
  }

  double placeLeaf(const Block& b, double x, double y, DrawnItems* out) {
    // Without a height the leaf is taken as square.
    const double h = b.height.value_or(b.width.value_or(0));
    if (!out) return h;
    DrawnItem item;
    item.rect = QRectF(x, y, b.width.value_or(0), h);
    item.tag = b.tag;
    switch (b.kind) {
      case Block::Kind::icon:
        item.kind = DrawnItem::Kind::icon;
        item.icon = b.icon;
        item.colour = b.ink;
        break;
      case Block::Kind::image:
        item.kind = DrawnItem::Kind::image;
        item.image = b.image;
        item.colour = b.ink;
        break;
      case Block::Kind::slot:
        item.kind = DrawnItem::Kind::slot;
        // The key travels in the text field, so a widget can tell which view belongs there. The
        // kind keeps it out of textsOf.
        item.text = b.key;
        break;
      default:
        item.kind = DrawnItem::Kind::ellipse;
        item.colour = b.fill;
        item.border = b.border;
        item.borderWidth = b.borderWidth;
        break;
    }
    out->push_back(std::move(item));
    return h;
  }

  QHash<std::pair<const Block*, qint64>, double> m_heights;
};

std::shared_ptr<Block> make(Block::Kind kind) {
  auto b = std::make_shared<Block>();
  b->kind = kind;
  return b;
}

// Copies the block but shares its children, so changing one attribute is cheap however large the
// subtree. The block must not be null.
std::shared_ptr<Block> copyOf(const BlockPtr& block) { return std::make_shared<Block>(*block); }

// A box block in its fill and border.
std::shared_ptr<Block> paintedBox(QColor fill, QColor border, double borderWidth, double radius) {
  auto b = make(Block::Kind::box);
  b->fill = fill;
  b->border = border;
  b->borderWidth = borderWidth;
  b->radius = radius;
  return b;
}

}  // namespace layout_parts

using layout_parts::copyOf;
using layout_parts::make;
using layout_parts::paintedBox;

BlockPtr column(Blocks children, Cross cross) {
  auto b = make(Block::Kind::column);
  b->children = std::move(children);
  b->cross = cross;
  return b;
}

BlockPtr row(Blocks children, Main main, Cross cross) {
  auto b = make(Block::Kind::row);
  b->main = main;
  b->cross = cross;
  // These rows need spare width to have any effect, so they ask for all that is offered. The flex
  // check has to come before the children are moved away below.
  b->expand = main == Main::spaceBetween || main == Main::spaceEvenly ||
              std::any_of(children.begin(), children.end(), [](const BlockPtr& c) { return c->flex > 0; });
  b->children = std::move(children);
  return b;
}

BlockPtr wrap(Blocks children, double spacing, double runSpacing, Main main) {
  auto b = make(Block::Kind::wrap);
  b->children = std::move(children);
  b->spacing = spacing;
  b->runSpacing = runSpacing;
  b->main = main;
  return b;
}

BlockPtr text(const QString& text, const TextStyle& style) {
  auto b = make(Block::Kind::text);
  b->text = text;
  b->style = style;
  return b;
}

BlockPtr box(std::optional<double> width, std::optional<double> height, QColor fill, QColor border, double borderWidth,
             double radius) {
  auto b = paintedBox(fill, border, borderWidth, radius);
  b->width = width;
  b->height = height;
  // A box without a width has no natural one either, so it would vanish if it did not expand; rule
  // depends on this.
  b->expand = !width.has_value();
  return b;
}

BlockPtr frame(BlockPtr child, double padH, double padV, QColor fill, QColor border, double borderWidth,
               double radius) {
  auto b = paintedBox(fill, border, borderWidth, radius);
  b->children = {std::move(child)};
  // The child gets the full inner width, but the frame itself does not expand: it fits its content
  // unless its parent stretches it.
  b->cross = Cross::stretch;
  b->padLeft = b->padRight = padH;
  b->padTop = b->padBottom = padV;
  return b;
}

BlockPtr boxed(BlockPtr child, double width, double height, QColor fill, QColor border, double borderWidth,
               double radius) {
  auto b = paintedBox(fill, border, borderWidth, radius);
  b->children = {std::move(child)};
  b->width = width;
  b->height = height;
  b->cross = Cross::center;
  return b;
}

BlockPtr rule(double height, QColor colour) { return box(std::nullopt, height, colour); }

BlockPtr spacer(double height) {
  auto b = make(Block::Kind::spacer);
  b->height = height;
  return b;
}

BlockPtr hspacer(double width) {
  auto b = make(Block::Kind::hspacer);
  b->width = width;
  return b;
}

BlockPtr icon(LineIcon icon, double size, QColor ink) {
  auto b = make(Block::Kind::icon);
  b->icon = icon;
  b->width = b->height = size;
  b->ink = ink;
  return b;
}

BlockPtr image(const QImage& image, double width, double height, double opacity) {
  auto b = make(Block::Kind::image);
  b->image = image;
  b->width = width;
  b->height = height;
  b->ink = faded(ThemeColors::kBlack, opacity);  // only its alpha is read
  return b;
}

BlockPtr slot(const QString& key, double width, double height) {
  auto b = make(Block::Kind::slot);
  b->key = key;
  b->width = width;
  b->height = height;
  return b;
}

BlockPtr ellipse(double diameter, QColor fill, QColor border, double borderWidth) {
  auto b = make(Block::Kind::ellipse);
  b->width = b->height = diameter;
  b->fill = fill;
  b->border = border;
  b->borderWidth = borderWidth;
  return b;
}

BlockPtr custom(double width, double height, DrawnItems items) {
  auto b = make(Block::Kind::custom);
  b->width = width;
  b->height = height;
  // Held by a shared pointer, so copies made by the with functions do not duplicate the list.
  b->items = std::make_shared<const DrawnItems>(std::move(items));
  return b;
}

BlockPtr withFlex(BlockPtr block, double flex) {
  auto b = copyOf(block);
  b->flex = flex;
  return b;
}
BlockPtr withAlign(BlockPtr block, Cross align) {
  auto b = copyOf(block);
  b->align = align;
  return b;
}
BlockPtr withExpand(BlockPtr block) {
  auto b = copyOf(block);
  b->expand = true;
  return b;
}
BlockPtr withMaxWidth(BlockPtr block, double maxWidth) {
  auto b = copyOf(block);
  b->maxWidth = maxWidth;
  return b;
}
BlockPtr withTag(BlockPtr block, const QString& tag) {
  auto b = copyOf(block);
  b->tag = tag;
  return b;
}

// The id and the font belong together: measuring uses the id, while the item carries the font.
// Code that changes the font afterwards must also reset the id to a negative value.
TextStyle style(const QString& family, double size, QFont::Weight weight, QColor colour, Qt::Alignment align,
                double letterSpacing, double lineHeight) {
  TextStyle s;
  s.fontId = layout_parts::fontBook().idOf(family, size, weight, letterSpacing);
  s.font = layout_parts::fontBook().font(s.fontId);
  s.colour = colour;
  s.align = align;
  s.lineHeight = lineHeight;
  return s;
}

QColor faded(QColor colour, double opacity) {
  // Scales the alpha the colour already has, so 0.8 of a half-transparent colour gives 0.4 and a
  // transparent one stays transparent.
  colour.setAlphaF(std::clamp(colour.alphaF() * opacity, 0.0, 1.0));
  return colour;
}

double naturalWidth(const BlockPtr& block) {
  if (!block) return 0;
  layout_parts::Layouter layouter;
  return layouter.natural(*block);
}

Laid layOut(const BlockPtr& root, double width) {
  Laid laid;
  if (!root) return laid;
  // The one place where the caches are trimmed, before any reference into them is taken.
  layout_parts::fontBook().trim();
  layout_parts::Layouter layouter;
  laid.height = layouter.place(*root, 0, 0, width, &laid.items);
  return laid;
}

void appendMoved(DrawnItems& out, const DrawnItems& items, QPointF offset) {
  // Each item is copied before it is moved, so the source stays reusable. The two lists must be
  // different ones, since appending can move the list being read.
  for (DrawnItem item : items) {
    item.rect.translate(offset);
    for (QPointF& p : item.baselines) p += offset;
    out.push_back(std::move(item));
  }
}

void paintItems(QPainter& painter, const DrawnItems& items) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const DrawnItem& item : items) {
    switch (item.kind) {
      case DrawnItem::Kind::text: {
        // Hidden texts are skipped here but remain in the list, so they keep their room and can
        // still be found.
        if (item.colour.alpha() == 0) break;
        painter.setFont(item.font);
        painter.setPen(item.colour);
        for (size_t i = 0; i < item.baselines.size(); ++i) {
          // A static text is positioned by its top left corner and drawText by its baseline, hence
          // the ascent taken off in the first case only.
          if (i < item.shaped.size())
            painter.drawStaticText(item.baselines[i] - QPointF(0, item.ascent), item.shaped[i]);
          else painter.drawText(item.baselines[i], item.lines[static_cast<int>(i)]);
        }
        break;
      }
      case DrawnItem::Kind::rect:
      case DrawnItem::Kind::ellipse: {
        const bool filled = item.colour.isValid() && item.colour.alpha() > 0;
        const bool bordered = item.border.isValid() && item.border.alpha() > 0 && item.borderWidth > 0;
        if (!filled && !bordered) break;
        painter.setBrush(filled ? QBrush(item.colour) : QBrush(Qt::NoBrush));
        painter.setPen(bordered ? QPen(item.border, item.borderWidth) : QPen(Qt::NoPen));
        // A pen draws half its width on either side of the outline. Moving the outline in by that
        // half keeps the border inside the item's rectangle.
        const double inset = bordered ? item.borderWidth / 2 : 0;
        const QRectF r = item.rect.adjusted(inset, inset, -inset, -inset);
        if (item.kind == DrawnItem::Kind::ellipse) painter.drawEllipse(r);
        else if (item.radius > 0) painter.drawRoundedRect(r, item.radius, item.radius);
        else painter.drawRect(r);
        break;
      }
      case DrawnItem::Kind::icon:
        if (item.colour.alpha() > 0) LineIcons::paint(painter, item.icon, item.rect, item.colour);
        break;
      case DrawnItem::Kind::image: {
        const double opacity = item.colour.isValid() ? item.colour.alphaF() : 1.0;
        if (opacity <= 0 || item.image.isNull()) break;
        // Opacity would otherwise carry over to the items that follow. Font, pen and brush need no
        // saving, as each kind sets what it uses.
        painter.save();
        painter.setOpacity(opacity);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(item.rect, item.image);
        painter.restore();
        break;
      }
      case DrawnItem::Kind::slot:
        break;
    }
  }
}

// Gives the whole texts, not the wrapped lines, and includes those painted in a transparent
// colour.
QStringList textsOf(const DrawnItems& items) {
  QStringList texts;
  for (const DrawnItem& item : items) {
    if (item.kind == DrawnItem::Kind::text) texts << item.text;
  }
  return texts;
}

// The pointers refer into the given list and hold only until it is changed or destroyed.
std::vector<const DrawnItem*> itemsTagged(const DrawnItems& items, const QString& tag) {
  std::vector<const DrawnItem*> out;
  for (const DrawnItem& item : items) {
    if (item.tag == tag) out.push_back(&item);
  }
  return out;
}

// Wants the exact whole text and gives the first match in painting order, or null when there is
// none.
const DrawnItem* textItem(const DrawnItems& items, const QString& text) {
  for (const DrawnItem& item : items) {
    if (item.kind == DrawnItem::Kind::text && item.text == text) return &item;
  }
  return nullptr;
}

}  // namespace preview
