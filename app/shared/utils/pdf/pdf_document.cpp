#include "shared/utils/pdf/pdf_document.h"

#include "core/theme/theme_colors.h"
#include "shared/utils/pdf/pdf_code128.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace pdf {

namespace {

constexpr double kEps = 0.01;
constexpr double kUnbounded = 1e6;
// Texts are shaped at ten times their size and drawn scaled back: the writer's
// font engines work in whole pixels, so a 7.2-point text laid out at 72 dpi
// would come out at 7 points.
constexpr double kTextScale = 10.0;

// A node laid out: its rectangle relative to its parent's origin.
struct Laid {
  const Node* node = nullptr;
  QRectF rect;
  std::vector<Laid> children;
  std::shared_ptr<QTextLayout> textLayout;
};

QFont fontFor(const TextStyle& style) {
  QFont font;
  if (!style.families.isEmpty()) font.setFamilies(style.families);
  font.setPointSizeF(std::max(0.1, style.size) * kTextScale);
  font.setWeight(style.weight);
  font.setKerning(true);
  font.setHintingPreference(QFont::PreferNoHinting);
  // Latin texts skip the fonts' contextual alternates (their glyphs have no
  // character map entry, so the PDF's text would lose hyphens and brackets);
  // scripts that need shaping (Sinhala, Tamil) are shaped all the same.
  font.setStyleStrategy(QFont::PreferNoShaping);
  if (style.letterSpacing != 0.0) font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing * kTextScale);
  return font;
}

QColor colourFor(const TextStyle& style) {
  QColor c = style.color.isValid() ? style.color : ThemeColors::kBlack;
  c.setAlphaF(std::clamp(c.alphaF() * style.opacity, 0.0, 1.0));
  return c;
}

// A text of one span and no link: laid out without format ranges, which cost
// a format collection per text and a pen change per line when drawn.
bool isPlain(const Node& n) { return n.spans.size() == 1 && n.spans.front().link.isEmpty(); }

class Layouter {
 public:
  explicit Layouter(QPaintDevice* device) : m_device(device) {}

  double intrinsicWidth(const Node& n) {
    switch (n.kind) {
      case Node::Kind::text: {
        auto tl = shape(n, kUnbounded);
        double w = 0;
        for (int i = 0; i < tl->lineCount(); ++i) w = std::max(w, tl->lineAt(i).naturalTextWidth());
        return std::ceil(w / kTextScale * 100.0) / 100.0 + kEps;
      }
      case Node::Kind::column: {
        double w = 0;
        for (const auto& c : n.children) w = std::max(w, intrinsicWidth(*c));
        return w;
      }
      case Node::Kind::row:
      case Node::Kind::wrap: {
        double w = 0;
        for (const auto& c : n.children) w += intrinsicWidth(*c);
        if (n.kind == Node::Kind::wrap && n.children.size() > 1) w += n.spacing * (n.children.size() - 1);
        return w;
      }
      case Node::Kind::box: {
        if (n.width) return *n.width;
        if (n.children.empty()) return 0;
        return intrinsicWidth(*n.children.front()) + n.padding.left() + n.padding.right();
      }
      case Node::Kind::image:
      case Node::Kind::dashedLine:
      case Node::Kind::barcode:
        return n.width.value_or(0);
      case Node::Kind::pageBreak:
        return 0;
    }
    return 0;
  }

  Laid layout(const Node& n, double avail, bool tight) {
    Laid out;
    out.node = &n;
    avail = std::max(0.0, avail);
    switch (n.kind) {
      case Node::Kind::text:
        layoutText(n, avail, tight, out);
        break;
      case Node::Kind::column:
        layoutColumn(n, avail, tight, out);
        break;
      case Node::Kind::row:
        layoutRow(n, avail, tight, out);
        break;
      case Node::Kind::wrap:
        layoutWrap(n, avail, tight, out);
        break;
      case Node::Kind::box:
        layoutBox(n, avail, tight, out);
        break;
      case Node::Kind::image:
      case Node::Kind::dashedLine:
      case Node::Kind::barcode:
        out.rect = QRectF(0, 0, n.width.value_or(avail), n.height.value_or(0));
        break;
      case Node::Kind::pageBreak:
        out.rect = QRectF();
        break;
    }
    return out;
  }

  // The text laid out in lines of the width; its positions and sizes are in
  // points × kTextScale.
  std::shared_ptr<QTextLayout> shape(const Node& n, double width) {
    const TextStyle base = n.spans.empty() ? TextStyle{} : n.spans.front().style;
    QString all;
    QList<QTextLayout::FormatRange> ranges;
    if (isPlain(n)) {
      // One span without a link: the layout's own font, drawn with the pen.
      all = n.spans.front().text;
      all.replace(QLatin1Char('\n'), QChar::LineSeparator);
    } else {
      for (const Span& span : n.spans) {
        QTextLayout::FormatRange r;
        r.start = static_cast<int>(all.size());
        QString piece = span.text;
        piece.replace(QLatin1Char('\n'), QChar::LineSeparator);
        r.length = static_cast<int>(piece.size());
        r.format.setFont(font(span.style));
        r.format.setForeground(colourFor(span.style));
        if (!span.link.isEmpty()) {
          r.format.setAnchor(true);
          r.format.setAnchorHref(span.link);
        }
        all += piece;
        ranges.append(r);
      }
    }
    auto tl = std::make_shared<QTextLayout>(all, font(base), m_device);
    if (!ranges.isEmpty()) tl->setFormats(ranges);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    tl->setTextOption(option);
    tl->setCacheEnabled(true);
    tl->beginLayout();
    double y = 0;
    bool first = true;
    while (true) {
      QTextLine line = tl->createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width >= kUnbounded ? width : width * kTextScale);
      if (!first) y += base.extraLineSpacing * kTextScale;
      line.setPosition(QPointF(0, y));
      y += line.height() * base.lineSpacing;
      first = false;
    }
    tl->endLayout();
    return tl;
  }

 private:
  // One font object per style for the whole document: copies share the font's
  // resolved engines, where a new font looks them up again for every text.
  const QFont& font(const TextStyle& style) {
    QString key = style.families.join(QLatin1Char(','));
    key += QLatin1Char('|') + QString::number(style.size, 'g', 10) + QLatin1Char('|') +
           QString::number(int(style.weight)) + QLatin1Char('|') + QString::number(style.letterSpacing, 'g', 10);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) it = m_fonts.insert(key, fontFor(style));
    return *it;
  }

  void layoutText(const Node& n, double avail, bool tight, Laid& out) {
    auto tl = shape(n, avail);
    double natural = 0, height = 0;
    for (int i = 0; i < tl->lineCount(); ++i) {
      const QTextLine line = tl->lineAt(i);
      natural = std::max(natural, line.naturalTextWidth() / kTextScale);
      height = std::max(height, (line.position().y() + line.height()) / kTextScale);
    }
    const double w = tight ? avail : std::min(avail, natural + kEps);
    for (int i = 0; i < tl->lineCount(); ++i) {
      QTextLine line = tl->lineAt(i);
      const double lineWidth = line.naturalTextWidth() / kTextScale;
      double x = 0;
      if (n.textAlign == TextAlign::right) x = w - lineWidth;
      if (n.textAlign == TextAlign::center) x = (w - lineWidth) / 2;
      line.setPosition(QPointF(std::max(0.0, x) * kTextScale, line.position().y()));
    }
    out.rect = QRectF(0, 0, w, height);
    out.textLayout = std::move(tl);
  }

  void layoutColumn(const Node& n, double avail, bool tight, Laid& out) {
    const bool stretch = n.cross == Cross::stretch;
    double w = 0, y = 0;
    for (const auto& c : n.children) {
      Laid child = layout(*c, avail, stretch);
      child.rect.moveTop(y);
      y += child.rect.height();
      w = std::max(w, child.rect.width());
      out.children.push_back(std::move(child));
    }
    if (tight || stretch) w = avail;
    for (auto& child : out.children) {
      double x = 0;
      if (n.cross == Cross::center) x = (w - child.rect.width()) / 2;
      if (n.cross == Cross::end) x = w - child.rect.width();
      child.rect.moveLeft(x);
    }
    out.rect = QRectF(0, 0, w, y);
  }

  void layoutRow(const Node& n, double avail, bool tight, Laid& out) {
    double flexTotal = 0, used = 0;
    std::vector<std::optional<Laid>> laid(n.children.size());
    for (size_t i = 0; i < n.children.size(); ++i) {
      const Node& c = *n.children[i];
      if (c.flex > 0) {
        flexTotal += c.flex;
        continue;
      }
      Laid child = layout(c, std::max(0.0, avail - used), false);
      used += child.rect.width();
      laid[i] = std::move(child);
    }
    const double free = std::max(0.0, avail - used);
    double sum = used;
    for (size_t i = 0; i < n.children.size(); ++i) {
      const Node& c = *n.children[i];
      if (c.flex <= 0) continue;
      Laid child = layout(c, free * c.flex / flexTotal, true);
      sum += child.rect.width();
      laid[i] = std::move(child);
    }
    const double w = (tight || flexTotal > 0 || n.main != Main::start) ? avail : sum;
    double x = 0, gap = 0;
    const double rest = std::max(0.0, w - sum);
    if (n.main == Main::end) x = rest;
    if (n.main == Main::center) x = rest / 2;
    if (n.main == Main::spaceBetween && n.children.size() > 1) gap = rest / (n.children.size() - 1);
    double h = 0;
    for (auto& child : laid) h = std::max(h, child->rect.height());
    for (auto& child : laid) {
      double y = 0;
      if (n.cross == Cross::center) y = (h - child->rect.height()) / 2;
      if (n.cross == Cross::end) y = h - child->rect.height();
      child->rect.moveTo(x, y);
      x += child->rect.width() + gap;
      out.children.push_back(std::move(*child));
    }
    out.rect = QRectF(0, 0, w, h);
  }

  void layoutWrap(const Node& n, double avail, bool tight, Laid& out) {
    struct Run {
      std::vector<Laid> items;
      double width = 0, height = 0;
    };
    std::vector<Run> runs;
    for (const auto& c : n.children) {
      Laid child = layout(*c, avail, false);
      const double cw = child.rect.width();
      if (runs.empty() || (!runs.back().items.empty() && runs.back().width + n.spacing + cw > avail + kEps)) {
        runs.emplace_back();
      }
      Run& run = runs.back();
      if (!run.items.empty()) run.width += n.spacing;
      run.width += cw;
      run.height = std::max(run.height, child.rect.height());
      run.items.push_back(std::move(child));
    }
    double maxRun = 0;
    for (const auto& r : runs) maxRun = std::max(maxRun, r.width);
    const double w = (tight || n.main != Main::start) ? avail : maxRun;
    double y = 0;
    for (size_t ri = 0; ri < runs.size(); ++ri) {
      Run& r = runs[ri];
      if (ri > 0) y += n.runSpacing;
      double x = 0;
      if (n.main == Main::end) x = w - r.width;
      if (n.main == Main::center) x = (w - r.width) / 2;
      for (auto& item : r.items) {
        item.rect.moveTo(x, y + (r.height - item.rect.height()) / 2);
        x += item.rect.width() + n.spacing;
        out.children.push_back(std::move(item));
      }
      y += r.height;
    }
    out.rect = QRectF(0, 0, w, y);
  }

  void layoutBox(const Node& n, double avail, bool tight, Laid& out) {
    const double padH = n.padding.left() + n.padding.right();
    const double padV = n.padding.top() + n.padding.bottom();
    double w = n.width.value_or(avail);
    double h = n.height.value_or(0);
    if (!n.children.empty()) {
      const bool fixedW = n.width.has_value();
      Laid child = layout(*n.children.front(), w - padH, fixedW || tight);
      if (!fixedW && !tight) w = child.rect.width() + padH;
      if (!n.height) h = child.rect.height() + padV;
      child.rect.moveTo(n.padding.left(), n.padding.top());
      out.children.push_back(std::move(child));
    } else if (!n.width && !n.fill.isValid() && !n.borderColor.isValid()) {
      w = 0;  // a spacer takes no width
    }
    out.rect = QRectF(0, 0, std::max(0.0, w), std::max(0.0, h));
  }

  QPaintDevice* m_device;
  QHash<QString, QFont> m_fonts;
};

// Points to the painter's space: a page is painted scaled by 1 / kTextScale
// once, so texts draw at the size they were shaped at without a transform of
// their own (each transform change costs the writer its whole state again).
QRectF up(const QRectF& r) {
  return QRectF(r.x() * kTextScale, r.y() * kTextScale, r.width() * kTextScale, r.height() * kTextScale);
}
QPointF up(QPointF pt) { return pt * kTextScale; }

// A rectangle with its two top corners rounded.
QPainterPath topRoundedPath(const QRectF& r, double radius) {
  const double rr = std::min({radius, r.width() / 2, r.height()});
  QPainterPath path;
  path.moveTo(r.left(), r.bottom());
  path.lineTo(r.left(), r.top() + rr);
  path.arcTo(QRectF(r.left(), r.top(), 2 * rr, 2 * rr), 180, -90);
  path.lineTo(r.right() - rr, r.top());
  path.arcTo(QRectF(r.right() - 2 * rr, r.top(), 2 * rr, 2 * rr), 90, -90);
  path.lineTo(r.right(), r.bottom());
  path.closeSubpath();
  return path;
}

// Sinhala and Tamil are drawn as shaped clusters: a consonant with its vowel
// sign, a conjunct, a consonant with its virama are often one glyph that no
// character of the font maps to, and a vowel sign may be drawn before its
// consonant. The writer takes each embedded glyph's text from the font's
// character map, so such glyphs would carry no text at all (a name could lose
// a whole word) and the rest would read out of order. In a PDF these runs are
// therefore drawn as outlines, with their characters in logical order laid
// over them as invisible text: the page looks the same, and its text can be
// searched and copied.
bool needsLogicalText(QChar c) {
  const QChar::Script script = c.script();
  return script == QChar::Script_Sinhala || script == QChar::Script_Tamil || c.unicode() == 0x200C ||
         c.unicode() == 0x200D;
}

QColor penAt(const QTextLayout& tl, int pos, const QColor& fallback) {
  for (const QTextLayout::FormatRange& r : tl.formats()) {
    if (pos >= r.start && pos < r.start + r.length && r.format.hasProperty(QTextFormat::ForegroundBrush)) {
      return r.format.foreground().color();
    }
  }
  return fallback;
}

void drawLogicalRun(QPainter& p, const QTextLayout& tl, const QTextLine& line, int from, int to, QPointF origin,
                    const QColor& pen) {
  const QList<QGlyphRun> runs = line.glyphRuns(from, to - from);
  if (runs.isEmpty()) return;
  QPainterPath outlines;
  for (const QGlyphRun& run : runs) {
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      QPainterPath glyph = font.pathForGlyph(glyphs[i]);
      glyph.translate(origin + positions[i]);
      outlines.addPath(glyph);
    }
  }
  p.fillPath(outlines, pen);

  // The characters with the font's own glyphs, spread over the run's width.
  const QRawFont font = runs.front().rawFont();
  const QString text = tl.text().mid(from, to - from);
  QList<quint32> glyphs = font.glyphIndexesForString(text);
  glyphs.removeAll(0u);
  if (glyphs.isEmpty()) return;
  const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
  QList<QPointF> positions;
  positions.reserve(glyphs.size());
  double natural = 0;
  for (const QPointF& a : advances) {
    positions.append(QPointF(natural, 0));
    natural += a.x();
  }
  const double left = line.cursorToX(from), right = line.cursorToX(to);
  const double width = std::abs(right - left);
  if (natural <= 0 || width <= 0) return;
  QGlyphRun logical;
  logical.setRawFont(font);
  logical.setGlyphIndexes(glyphs);
  logical.setPositions(positions);
  p.save();
  p.translate(origin.x() + std::min(left, right), origin.y() + runs.front().positions().front().y());
  p.scale(width / natural, 1.0);
  p.setPen(QColor(Qt::transparent));
  p.drawGlyphRun(QPointF(0, 0), logical);
  p.restore();
}

// One line of a laid-out text. Only PDF output takes the logical text path;
// screens and pictures draw the line as it is. A line drawn in pieces keeps its
// texts and colours but no link areas (the documents' links are English).
void drawLine(QPainter& p, const QTextLayout& tl, const QTextLine& line, QPointF origin, bool toPdf) {
  const QString& text = tl.text();
  const int start = line.textStart(), end = start + line.textLength();
  const bool mixed = toPdf && std::any_of(text.begin() + start, text.begin() + end, needsLogicalText);
  if (!mixed) {
    line.draw(&p, origin);
    return;
  }
  const QColor base = p.pen().color();
  for (int i = start; i < end;) {
    const bool logical = needsLogicalText(text[i]);
    int j = i + 1;
    while (j < end && needsLogicalText(text[j]) == logical) ++j;
    const QColor pen = penAt(tl, i, base);
    if (logical) {
      drawLogicalRun(p, tl, line, i, j, origin, pen);
    } else {
      p.setPen(pen);
      for (const QGlyphRun& run : line.glyphRuns(i, j - i)) p.drawGlyphRun(origin, run);
    }
    i = j;
  }
  p.setPen(base);
}

// Paints a laid-out node whose parent's origin is at `origin` (points), on a
// painter scaled by 1 / kTextScale. `band`, when given, is the part of the block
// shown on this page (points): texts draw only the lines inside it, pictures
// only when in it.
void paintLaid(QPainter& p, const Laid& laid, QPointF origin, const std::optional<QRectF>& band = std::nullopt) {
  const Node& n = *laid.node;
  const QRectF r = laid.rect.translated(origin);
  const QRectF box = up(r);
  // Every primitive below sets the pen and brush it uses, so the painter's
  // state is saved only around an opacity: a save and restore per node costs
  // the writer a state change each.
  const bool faded = n.opacity < 1.0;
  if (faded) {
    if (p.opacity() * n.opacity <= 0.0) return;
    p.save();
    p.setOpacity(p.opacity() * n.opacity);
  } else if (p.opacity() <= 0.0) {
    return;
  }
  switch (n.kind) {
    case Node::Kind::box: {
      if (n.fill.isValid() && n.fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(n.fill);
        if (n.radius > 0 && n.topCornersOnly) {
          p.drawPath(topRoundedPath(box, n.radius * kTextScale));
        } else if (n.radius > 0) {
          p.drawRoundedRect(box, n.radius * kTextScale, n.radius * kTextScale);
        } else {
          p.drawRect(box);
        }
      }
      if (n.borderColor.isValid() && n.borderColor.alpha() > 0 && n.borderWidth > 0) {
        if (n.borderSides != 0) {
          // Each edge as a filled band inside the box.
          p.setPen(Qt::NoPen);
          p.setBrush(n.borderColor);
          const double w = n.borderWidth;
          if (n.borderSides & borderLeft) p.drawRect(up(QRectF(r.left(), r.top(), w, r.height())));
          if (n.borderSides & borderRight) p.drawRect(up(QRectF(r.right() - w, r.top(), w, r.height())));
          if (n.borderSides & borderTop) p.drawRect(up(QRectF(r.left(), r.top(), r.width(), w)));
          if (n.borderSides & borderBottom) p.drawRect(up(QRectF(r.left(), r.bottom() - w, r.width(), w)));
        } else if (n.radius > 0 && n.topCornersOnly) {
          p.setPen(QPen(n.borderColor, n.borderWidth * kTextScale));
          p.setBrush(Qt::NoBrush);
          const double half = n.borderWidth / 2;
          p.drawPath(topRoundedPath(up(r.adjusted(half, half, -half, -half)), n.radius * kTextScale));
        } else if (n.borderBottomOnly) {
          p.setPen(Qt::NoPen);
          p.setBrush(n.borderColor);
          p.drawRect(up(QRectF(r.left(), r.bottom() - n.borderWidth, r.width(), n.borderWidth)));
        } else {
          QPen pen(n.borderColor, n.borderWidth * kTextScale);
          p.setPen(pen);
          p.setBrush(Qt::NoBrush);
          const double half = n.borderWidth / 2;
          const QRectF inner = up(r.adjusted(half, half, -half, -half));
          if (n.radius > 0) {
            p.drawRoundedRect(inner, n.radius * kTextScale, n.radius * kTextScale);
          } else {
            p.drawRect(inner);
          }
        }
      }
      break;
    }
    case Node::Kind::text:
      if (laid.textLayout) {
        if (isPlain(n)) p.setPen(colourFor(n.spans.front().style));
        const bool toPdf = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf;
        for (int i = 0; i < laid.textLayout->lineCount(); ++i) {
          const QTextLine line = laid.textLayout->lineAt(i);
          const double middle = r.top() + (line.position().y() + line.height() / 2) / kTextScale;
          if (!band || (middle >= band->top() && middle < band->bottom())) {
            drawLine(p, *laid.textLayout, line, box.topLeft(), toPdf);
          }
        }
      }
      break;
    case Node::Kind::image:
      if (band && !band->contains(QPointF(band->left(), r.center().y()))) break;
      if (!n.image.isNull() && r.width() > 0 && r.height() > 0) {
        QSizeF size = QSizeF(n.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        double x = r.left() + (r.width() - size.width()) / 2;
        double y = r.top() + (r.height() - size.height()) / 2;
        if (n.imageAlign & Qt::AlignLeft) x = r.left();
        if (n.imageAlign & Qt::AlignRight) x = r.right() - size.width();
        if (n.imageAlign & Qt::AlignTop) y = r.top();
        if (n.imageAlign & Qt::AlignBottom) y = r.bottom() - size.height();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (n.clipToCircle) {
          // The picture fitted into the box and cut to its circle.
          p.save();
          QPainterPath circle;
          circle.addEllipse(box);
          p.setClipPath(circle);
          p.drawImage(up(QRectF(QPointF(x, y), size)), n.image);
          p.restore();
        } else {
          p.drawImage(up(QRectF(QPointF(x, y), size)), n.image);
        }
      }
      break;
    case Node::Kind::dashedLine: {
      if (!n.stroke.isValid() || n.stroke.alpha() == 0) break;
      QPen pen(n.stroke, n.lineWidth * kTextScale);
      pen.setCapStyle(Qt::FlatCap);
      if (!n.dashes.isEmpty() && n.lineWidth > 0) {
        QVector<qreal> pattern;
        for (qreal d : n.dashes) pattern.append(d / n.lineWidth);  // Qt counts dashes in pen widths
        pen.setDashPattern(pattern);
      }
      p.setPen(pen);
      p.drawLine(up(QPointF(r.left(), r.bottom())), up(QPointF(r.right(), r.bottom())));
      break;
    }
    case Node::Kind::barcode: {
      if (band && !band->contains(QPointF(band->left(), r.center().y()))) break;
      p.setPen(Qt::NoPen);
      p.setBrush(ThemeColors::kBlack);
      for (const QRectF& bar : code128Bars(n.data, r.width(), r.height())) p.drawRect(up(bar.translated(r.topLeft())));
      break;
    }
    default:
      break;
  }
  for (const Laid& c : laid.children) paintLaid(p, c, r.topLeft(), band);
  if (faded) p.restore();
}

// The vertical extents that a cut must not pass through: lines, pictures, bars.
void collectSolid(const Laid& laid, double top, std::vector<std::pair<double, double>>& out) {
  const double y = top + laid.rect.top();
  const Node& n = *laid.node;
  if (n.kind == Node::Kind::text && laid.textLayout) {
    for (int i = 0; i < laid.textLayout->lineCount(); ++i) {
      const QTextLine line = laid.textLayout->lineAt(i);
      out.emplace_back(y + line.position().y() / kTextScale, y + (line.position().y() + line.height()) / kTextScale);
    }
  } else if (n.kind == Node::Kind::image || n.kind == Node::Kind::barcode) {
    out.emplace_back(y, y + laid.rect.height());
  }
  for (const Laid& c : laid.children) collectSolid(c, y, out);
}

// The lowest place in (from, limit] where a cut passes through nothing solid;
// `from` when there is none.
double safeCut(const std::vector<std::pair<double, double>>& solid, double from, double limit) {
  auto clear = [&](double y) {
    return std::none_of(solid.begin(), solid.end(),
                        [&](const auto& s) { return s.first < y - kEps && s.second > y + kEps; });
  };
  if (clear(limit)) return limit;
  double best = from;
  for (const auto& s : solid) {
    for (double y : {s.first, s.second}) {
      if (y > best + kEps && y <= limit + kEps && clear(y)) best = y;
    }
  }
  return best;
}

bool isBlank(const Node& n) {
  return n.kind == Node::Kind::box && n.children.empty() && !n.fill.isValid() && !n.borderColor.isValid();
}

struct Block {
  Laid laid;
  bool pageBreak = false;
  bool blank = false;
  int topIndex = 0;  // the body block it belongs to
  // The block (a table's header row) that stands again above this one when it
  // opens a page; -1: none.
  int repeat = -1;
  std::vector<std::pair<double, double>> solid;
};

struct Slice {
  const Block* block;
  double y, from, to;
};

void flatten(Layouter& l, const NodePtr& node, double width, int topIndex, int repeat, std::vector<Block>& out) {
  if (node->kind == Node::Kind::pageBreak) {
    Block b;
    b.pageBreak = true;
    b.topIndex = topIndex;
    out.push_back(std::move(b));
    return;
  }
  if (node->kind == Node::Kind::column && node->breakable) {
    for (size_t i = 0; i < node->children.size(); ++i) {
      flatten(l, node->children[i], width, topIndex, repeat, out);
      // The header row: the blocks after it repeat it.
      if (i == 0 && node->repeatsFirst && !out.empty()) repeat = static_cast<int>(out.size()) - 1;
    }
    return;
  }
  Block b;
  b.laid = l.layout(*node, width, true);
  b.blank = isBlank(*node);
  b.topIndex = topIndex;
  b.repeat = repeat;
  collectSolid(b.laid, -b.laid.rect.top(), b.solid);
  out.push_back(std::move(b));
}

struct Plan {
  std::vector<Block> blocks;
  std::vector<std::vector<Slice>> pages;
  double headerHeight = 0, footerHeight = 0;
  double contentWidth = 0, contentHeight = 0;
};

Plan plan(const Document& doc, QPaintDevice* device, Layouter& l) {
  Plan out;
  const QSizeF page = pageSizePoints(doc.pageSize);
  out.contentWidth = page.width() - doc.margins.left() - doc.margins.right();
  out.contentHeight = page.height() - doc.margins.top() - doc.margins.bottom();
  // The header's and the footer's heights do not depend on the numbers they show.
  if (doc.header) {
    if (NodePtr h = doc.header(1, 1)) out.headerHeight = l.layout(*h, out.contentWidth, true).rect.height();
  }
  if (doc.footer) {
    if (NodePtr f = doc.footer(1, 1)) out.footerHeight = l.layout(*f, out.contentWidth, true).rect.height();
  }
  for (size_t i = 0; i < doc.body.size(); ++i)
    flatten(l, doc.body[i], out.contentWidth, static_cast<int>(i), -1, out.blocks);
  const double room = std::max(1.0, out.contentHeight - out.headerHeight - out.footerHeight);
  out.pages.emplace_back();
  double y = 0;
  auto newPage = [&] {
    out.pages.emplace_back();
    y = 0;
  };
  // A table's row opening a page below the first: its header row first.
  auto repeatHeader = [&](const Block& b) {
    if (b.repeat < 0 || out.pages.size() < 2 || !out.pages.back().empty()) return;
    const Block& header = out.blocks[static_cast<size_t>(b.repeat)];
    const double hh = header.laid.rect.height();
    if (hh >= room - kEps) return;
    out.pages.back().push_back({&header, 0, 0, hh});
    y = hh;
  };
  for (const Block& b : out.blocks) {
    if (b.pageBreak) {
      if (!out.pages.back().empty()) newPage();
      continue;
    }
    const double h = b.laid.rect.height();
    if (b.blank && y <= kEps && out.pages.size() > 1) continue;  // no gap at the top of a page
    repeatHeader(b);
    if (y + h <= room + kEps) {
      out.pages.back().push_back({&b, y, 0, h});
      y += h;
      continue;
    }
    if (b.blank) {
      newPage();
      continue;
    }
    if (h <= room + kEps) {
      newPage();
      repeatHeader(b);
      if (y > kEps && y + h > room + kEps) {
        // The header and the row do not fit together: the row alone.
        out.pages.back().clear();
        y = 0;
      }
      out.pages.back().push_back({&b, y, 0, h});
      y += h;
      continue;
    }
    // Taller than a page: cut between its lines.
    double from = 0;
    while (from < h - kEps) {
      repeatHeader(b);
      const double limit = std::min(h, from + room - y);
      double cut = safeCut(b.solid, from, limit);
      if (cut <= from + kEps) {
        const bool onlyHeader = b.repeat >= 0 && out.pages.back().size() == 1 &&
                                out.pages.back().front().block == &out.blocks[static_cast<size_t>(b.repeat)];
        if (y > kEps && !onlyHeader) {
          newPage();
          continue;
        }
        cut = limit;  // a single line taller than a page
      }
      out.pages.back().push_back({&b, y, from, cut});
      y += cut - from;
      from = cut;
      if (from < h - kEps) newPage();
    }
  }
  return out;
}

class Layouts {
 public:
  // A 72 dpi device for measuring outside a writer.
  static QImage& measuringImage() {
    thread_local QImage img = [] {
      QImage i(1, 1, QImage::Format_ARGB32);
      i.setDotsPerMeterX(2835);  // 72 dpi
      i.setDotsPerMeterY(2835);
      return i;
    }();
    return img;
  }
};

void writeXmp(QPdfWriter& writer, const Document& doc) {
  if (doc.title.isEmpty() && doc.author.isEmpty() && doc.creator.isEmpty()) return;
  auto esc = [](const QString& s) { return s.toHtmlEscaped().toUtf8(); };
  QByteArray xmp =
      "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
      "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>";
  if (!doc.title.isEmpty()) {
    xmp += "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + esc(doc.title) + "</rdf:li></rdf:Alt></dc:title>";
  }
  if (!doc.author.isEmpty())
    xmp += "<dc:creator><rdf:Seq><rdf:li>" + esc(doc.author) + "</rdf:li></rdf:Seq></dc:creator>";
  if (!doc.creator.isEmpty()) xmp += "<xmp:CreatorTool>" + esc(doc.creator) + "</xmp:CreatorTool>";
  xmp += "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";
  writer.setDocumentXmpMetadata(xmp);
}

}  // namespace

QSizeF pageSizePoints(const QPageSize& size) { return QSizeF(size.sizePoints()); }

Pagination paginate(const Document& document) {
  Layouter l(&Layouts::measuringImage());
  Plan p = plan(document, &Layouts::measuringImage(), l);
  Pagination out;
  out.pageCount = static_cast<int>(p.pages.size());
  out.blocks.resize(document.body.size());
  for (size_t pi = 0; pi < p.pages.size(); ++pi) {
    for (const Slice& s : p.pages[pi]) {
      out.blocks[s.block->topIndex].push_back({static_cast<int>(pi) + 1, s.y, s.to - s.from});
    }
  }
  return out;
}

QByteArray render(const Document& doc) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(doc.pageSize);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setTitle(doc.title);
    writer.setCreator(doc.creator);
    writeXmp(writer, doc);
    Layouter l(&writer);
    const Plan p = plan(doc, &writer, l);
    QPainter painter;
    if (!painter.begin(&writer)) throw RenderError("The PDF writer could not start a page");
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF page = pageSizePoints(doc.pageSize);
    const int count = static_cast<int>(p.pages.size());
    for (int pi = 0; pi < count; ++pi) {
      if (pi > 0 && !writer.newPage()) throw RenderError("The PDF writer could not add a page");
      if (doc.background) {
        painter.save();
        doc.background(painter, QRectF(QPointF(0, 0), page), pi + 1, count);
        painter.restore();
      }
      painter.save();
      painter.scale(1 / kTextScale, 1 / kTextScale);
      const double bodyTop = doc.margins.top() + p.headerHeight;
      for (const Slice& s : p.pages[pi]) {
        // The block's top at its place on the page, the part above the slice
        // lying above the body.
        const QPointF origin(doc.margins.left(), bodyTop + s.y - s.from - s.block->laid.rect.top());
        const double h = s.block->laid.rect.height();
        if (s.from > kEps || s.to < h - kEps) {
          const QRectF band(0, bodyTop + s.y, page.width(), s.to - s.from);
          painter.save();
          painter.setClipRect(up(band));
          paintLaid(painter, s.block->laid, origin, band);
          painter.restore();
        } else {
          paintLaid(painter, s.block->laid, origin);
        }
      }
      if (doc.header) {
        if (NodePtr h = doc.header(pi + 1, count)) {
          paintLaid(painter, l.layout(*h, p.contentWidth, true), QPointF(doc.margins.left(), doc.margins.top()));
        }
      }
      if (doc.footer) {
        if (NodePtr f = doc.footer(pi + 1, count)) {
          Laid footer = l.layout(*f, p.contentWidth, true);
          paintLaid(painter, footer,
                    QPointF(doc.margins.left(), doc.margins.top() + p.contentHeight - footer.rect.height()));
        }
      }
      painter.restore();
    }
    if (!painter.end()) throw RenderError("The PDF writer could not finish the document");
  }
  if (bytes.isEmpty()) throw RenderError("The PDF writer produced no bytes");
  return bytes;
}

QThreadPool* renderPool() {
  // Never torn down: the parked thread ends with the process, so its font
  // caches are not destroyed after the application's font database.
  static QThreadPool* const pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(1);
    p->setExpiryTimeout(-1);
    return p;
  }();
  return pool;
}

QFuture<QByteArray> renderAsync(Document document) {
  return QtConcurrent::run(renderPool(), [doc = std::move(document)] { return render(doc); });
}

std::vector<GlyphRunInfo> shapedGlyphs(const NodePtr& textNode, double width) {
  Layouter l(&Layouts::measuringImage());
  auto tl = l.shape(*textNode, width);
  std::vector<GlyphRunInfo> out;
  for (const QGlyphRun& run : tl->glyphRuns()) {
    out.push_back({run.rawFont().familyName(), run.glyphIndexes()});
  }
  return out;
}

double paintNode(QPainter& painter, const NodePtr& node, double width) {
  Layouter l(painter.device());
  Laid laid = l.layout(*node, width, true);
  painter.save();
  painter.scale(1 / kTextScale, 1 / kTextScale);
  paintLaid(painter, laid, QPointF(0, 0));
  painter.restore();
  return laid.rect.height();
}

}  // namespace pdf
