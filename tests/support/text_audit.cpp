#include "support/text_audit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cmath>

namespace textaudit {

namespace {

// Ink may reach this far past its room before it counts as cut (anti-aliasing).
constexpr double kSlack = 1.0;

QString nameOf(const QWidget* w, const QString& text) {
  QString name = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
  return name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// The text a button shows: "&x" marks a shortcut, "&&" is one "&".
QString shownButtonText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Shown, even when squeezed to nothing (a text with no room is cut).
bool isShown(const QWidget* w) { return w->isVisible(); }

// Whether lines of text set in `room` with the vertical alignment lose ink at
// the top or bottom; describes the cut when they do.
QString verticalCut(const QFontMetricsF& fm, const QStringList& lines, const QRectF& room, Qt::Alignment align) {
  const double block = fm.height() + (lines.size() - 1) * fm.lineSpacing();
  double top = room.top();
  if (align & Qt::AlignBottom) {
    top = room.bottom() - block;
  } else if (!(align & Qt::AlignTop)) {
    top = room.top() + (room.height() - block) / 2.0;
  }
  const QRectF firstInk = fm.tightBoundingRect(lines.first());
  const QRectF lastInk = fm.tightBoundingRect(lines.last());
  if (firstInk.isEmpty() && lastInk.isEmpty()) return {};
  const double inkTop = top + fm.ascent() + firstInk.top();
  const double inkBottom = top + (lines.size() - 1) * fm.lineSpacing() + fm.ascent() + lastInk.bottom();
  if (inkTop < room.top() - kSlack || inkBottom > room.bottom() + 1 + kSlack) {
    return QStringLiteral("needs %1 px of height, has %2").arg(std::ceil(inkBottom - inkTop)).arg(room.height());
  }
  return {};
}

QString labelProblem(const QLabel* label) {
  if (label->property("elidesText").toBool()) return {};
  const QString text = label->text();
  if (text.trimmed().isEmpty()) return {};
  QRectF room = label->contentsRect();
  const int margin = label->margin();
  room.adjust(margin, margin, -margin, -margin);
  if (label->indent() > 0) room.adjust(label->indent(), 0, 0, 0);
  if (room.width() <= 0 || room.height() <= 0) return QStringLiteral("has no room");
  const bool rich =
      label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  if (rich) {
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(label->font());
    doc.setHtml(text);
    if (label->wordWrap()) doc.setTextWidth(room.width());
    const double width = doc.idealWidth();
    const double height = doc.size().height();
    if (width > room.width() + kSlack) {
      return QStringLiteral("needs %1 px of width, has %2").arg(std::ceil(width)).arg(room.width());
    }
    if (height > room.height() + 2 * kSlack) {
      return QStringLiteral("needs %1 px of height, has %2").arg(std::ceil(height)).arg(room.height());
    }
    return {};
  }
  const QFontMetricsF fm(label->font());
  if (label->wordWrap()) {
    const QRectF need = fm.boundingRect(QRectF(0, 0, room.width(), 1e6), Qt::TextWordWrap | label->alignment(), text);
    if (need.width() > room.width() + kSlack) {
      return QStringLiteral("a word needs %1 px of width, has %2").arg(std::ceil(need.width())).arg(room.width());
    }
    if (need.height() > room.height() + 2 * kSlack) {
      return QStringLiteral("wrapped, needs %1 px of height, has %2").arg(std::ceil(need.height())).arg(room.height());
    }
    return {};
  }
  const QStringList lines = text.split(QLatin1Char('\n'));
  double widest = 0;
  for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
  if (widest > room.width() + kSlack) {
    return QStringLiteral("needs %1 px of width, has %2").arg(std::ceil(widest)).arg(room.width());
  }
  return verticalCut(fm, lines, room, label->alignment());
}

QString buttonProblem(QAbstractButton* button) {
  const QString text = shownButtonText(button->text());
  if (text.trimmed().isEmpty()) return {};
  const QFontMetricsF fm(button->font());
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  QStyle::SubElement element = QStyle::SE_PushButtonContents;
  double iconRoom = 0;
  if (auto* push = qobject_cast<QPushButton*>(button)) {
    if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
    if (!option.icon.isNull()) iconRoom = option.iconSize.width() + 4;
  } else if (qobject_cast<QCheckBox*>(button)) {
    element = QStyle::SE_CheckBoxContents;
    iconRoom = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
  } else if (qobject_cast<QRadioButton*>(button)) {
    element = QStyle::SE_RadioButtonContents;
    iconRoom = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
  } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
    // A tool button's text sits inside its frame; beside an icon only when it
    // shows both side by side.
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()) return {};
    const double room = button->width() - 4 -
                        (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? tool->iconSize().width() + 4 : 0);
    const double width = fm.horizontalAdvance(text);
    if (width > room + kSlack) return QStringLiteral("needs %1 px of width, has %2").arg(std::ceil(width)).arg(room);
    return {};
  }
  const QRect contents = button->style()->subElementRect(element, &option, button);
  const double room = contents.width() - iconRoom;
  const double width = fm.horizontalAdvance(text);
  if (width > room + kSlack) {
    return QStringLiteral("needs %1 px of width, has %2").arg(std::ceil(width)).arg(room);
  }
  // The style clips the label to the button, not to its padding.
  return verticalCut(fm, {text}, QRectF(button->rect()), Qt::AlignVCenter);
}

// Stock buttons only: a button class of the app's own draws its text itself.
bool isStockButton(const QAbstractButton* button) {
  const QMetaObject* meta = button->metaObject();
  return meta == &QPushButton::staticMetaObject || meta == &QToolButton::staticMetaObject ||
         meta == &QCheckBox::staticMetaObject || meta == &QRadioButton::staticMetaObject;
}

// Whether an open sheet's or dialog's barrier (a layer of an overlay host)
// lies over the point of the window: it dims everything beneath it, also where
// the window's stacking names the widget first.
bool underAnOverlay(const QWidget* widget, const QPoint& inWindow) {
  QWidget* window = widget->window();
  for (QWidget* host : window->findChildren<QWidget*>()) {
    if (!host->inherits("OverlayHost") || !host->isVisible()) continue;
    for (QWidget* layer : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!layer->isVisible() || layer == widget || layer->isAncestorOf(widget)) continue;
      if (QRect(layer->mapTo(window, QPoint()), layer->size()).contains(inWindow)) return true;
    }
  }
  return false;
}

template <class Visit>
void forEachText(QWidget* root, Visit visit) {
  QList<QWidget*> all{root};
  all += root->findChildren<QWidget*>();
  for (QWidget* w : all) {
    if (!isShown(w)) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->text().isEmpty()) visit(w, label->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (isStockButton(button) && !button->text().isEmpty()) visit(w, shownButtonText(button->text()));
    }
  }
}

double channel(double c) {
  c /= 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

QColor over(const QColor& top, const QColor& below) {
  const double a = top.alphaF();
  return QColor::fromRgbF(static_cast<float>(top.redF() * a + below.redF() * (1 - a)),
                          static_cast<float>(top.greenF() * a + below.greenF() * (1 - a)),
                          static_cast<float>(top.blueF() * a + below.blueF() * (1 - a)));
}

QColor mostFrequent(const QImage& picture, const QRect& area) {
  QHash<QRgb, int> counts;
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    // A run of one colour is counted at once: most of an area is its background.
    for (int x = inside.left(); x <= inside.right();) {
      const QRgb px = line[x] | 0xFF000000u;
      int end = x + 1;
      while (end <= inside.right() && (line[end] | 0xFF000000u) == px) ++end;
      counts[px] += end - x;
      x = end;
    }
  }
  QRgb best = 0xFFFFFFFFu;
  int bestCount = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > bestCount) {
      best = it.key();
      bestCount = it.value();
    }
  }
  return QColor::fromRgb(best);
}

int distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The colour the text was painted in: style sheets and rich text colour a label
// without its palette knowing, so the palette's colour counts only where it was
// painted; otherwise the solid core of the glyphs: of the colours painted on at
// least a few pixels and standing apart from the background, the one of the
// highest contrast (a glyph's edges are blends between the two).
QColor paintedText(const QImage& picture, const QRect& area, const QColor& background, const QColor& palette) {
  const QRgb bg = background.rgb() | 0xFF000000u;
  const QRgb wanted = palette.rgb() | 0xFF000000u;
  QHash<QRgb, int> counts;
  int nearPalette = 0;
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb px = line[x] | 0xFF000000u;
      if (distance(px, bg) <= 24) continue;
      ++counts[px];
      if (distance(px, wanted) <= 6) ++nearPalette;
    }
  }
  if (nearPalette >= 3) return palette;
  QColor best;
  double bestContrast = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() < 3) continue;
    const double c = contrastRatio(QColor::fromRgb(it.key()), background);
    if (c > bestContrast) {
      bestContrast = c;
      best = QColor::fromRgb(it.key());
    }
  }
  if (!best.isValid()) return palette;
  // Thin or small glyphs never reach their full colour: a painted colour that is a
  // blend of the background and the palette's colour is the palette's text.
  const double dr = palette.red() - background.red(), dg = palette.green() - background.green(),
               db = palette.blue() - background.blue();
  const double length = dr * dr + dg * dg + db * db;
  if (length > 0) {
    const double er = best.red() - background.red(), eg = best.green() - background.green(),
                 eb = best.blue() - background.blue();
    const double t = (er * dr + eg * dg + eb * db) / length;
    const double off = std::abs(er - t * dr) + std::abs(eg - t * dg) + std::abs(eb - t * db);
    if (t > 0 && t <= 1.05 && off <= 18) return palette;
  }
  return best;
}

QImage windowPicture(QWidget* widget) {
  QWidget* window = widget->window();
  QImage picture = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  picture.setDevicePixelRatio(1.0);
  return picture;
}

// The widget's visible part in the window's picture (device pixels).
QRect areaIn(const QImage& picture, const QWidget* widget, qreal ratio) {
  const QRect visible = widget->visibleRegion().boundingRect();
  if (visible.isEmpty()) return {};
  const QPoint origin = widget->mapTo(widget->window(), visible.topLeft());
  const QRect logical(origin, visible.size());
  const QRect device(qRound(logical.x() * ratio), qRound(logical.y() * ratio), qRound(logical.width() * ratio),
                     qRound(logical.height() * ratio));
  return device.intersected(picture.rect());
}

// The notices shown over the window's pages (toasts: alerts to assistive
// technology), which lie above every text of the page beneath.
QList<QWidget*> shownAlerts(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    if (face && face->role() == QAccessible::AlertMessage) out.append(w);
  }
  return out;
}

// Whether a notice lies over part of a text. Such a text is not judged there: its
// colours are the notice's for as long as it passes over it (a notice's own
// texts are judged on the notice).
bool underANotice(const QRect& area, const QWidget* text, const QList<QWidget*>& alerts, const QImage& picture,
                  qreal ratio) {
  for (QWidget* alert : alerts) {
    if (alert == text || alert->isAncestorOf(text)) continue;
    if (areaIn(picture, alert, ratio).intersects(area)) return true;
  }
  return false;
}

// A paint engine that draws nothing and keeps every run of text: where it lies
// and its clip in the window's pixels, its colour, and the widget being painted
// (told by the paint events, which pass through the application's filter).
class TextRecorder final : public QPaintEngine, public QObject {
 public:
  explicit TextRecorder(QWidget* window) : QPaintEngine(QPaintEngine::AllFeatures), m_window(window) {}

  QList<PaintedText> texts;

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  void drawRects(const QRect*, int) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    QPainter* p = painter();
    const QString text = item.text();
    if (!p || text.trimmed().isEmpty()) return;
    const QTransform toWindow = p->deviceTransform();
    const QFontMetricsF fm(item.font());
    const QRectF ink = fm.tightBoundingRect(text).translated(at);
    const QRectF line(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    QRegion clip = systemClip().isEmpty() ? QRegion(m_window->rect()) : systemClip();
    if (p->hasClipping()) clip &= toWindow.map(p->clipRegion());
    QColor colour = p->pen().color();
    colour.setAlphaF(static_cast<float>(colour.alphaF() * p->opacity()));
    texts.append({m_painting, text, toWindow.mapRect(ink), toWindow.mapRect(line), clip, colour});
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType()) m_painting = static_cast<QWidget*>(watched);
    return false;
  }

 private:
  QWidget* m_window;
  QPointer<QWidget> m_painting;
};

class RecordingDevice final : public QPaintDevice {
 public:
  RecordingDevice(TextRecorder* engine, QSize size) : m_engine(engine), m_size(size) {}
  ~RecordingDevice() override = default;
  QPaintEngine* paintEngine() const override { return m_engine; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return m_size.width();
      case PdmHeight:
        return m_size.height();
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return INT_MAX;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      case PdmDpiX:
      case PdmPhysicalDpiX:
        return 96;
      case PdmDpiY:
      case PdmPhysicalDpiY:
        return 96;
      case PdmWidthMM:
        return m_size.width() * 254 / 960;
      case PdmHeightMM:
        return m_size.height() * 254 / 960;
      default:
        return 0;
    }
  }

 private:
  TextRecorder* m_engine;
  QSize m_size;
};

// Stock buttons and labels are measured by clippedTexts and judged by
// lowContrastTexts.
bool measuredElsewhere(const QWidget* w) {
  if (qobject_cast<const QLabel*>(w)) return true;
  const auto* button = qobject_cast<const QAbstractButton*>(w);
  return button && isStockButton(button);
}

// The window rectangle of a widget.
QRect windowRect(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// The ink that is meant to show: past a scroll area's viewport, along the way the
// area scrolls, a text is only out of view.
QRectF inView(const PaintedText& t) {
  QRectF ink = t.ink;
  for (const QWidget* w = t.widget; w; w = w->parentWidget()) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    if (!area || area->viewport() != w) continue;
    const QRect port = windowRect(w);
    if (area->verticalScrollBar()->maximum() > 0) {
      ink.setTop(std::max(ink.top(), double(port.top())));
      ink.setBottom(std::min(ink.bottom(), double(port.bottom() + 1)));
    }
    // Across, only where the area shows that it scrolls: a row whose bar is kept
    // off (chips scrolled by wheel or drag) shows a cut chip as cut.
    if (area->horizontalScrollBar()->maximum() > 0 && area->horizontalScrollBar()->isVisible()) {
      ink.setLeft(std::max(ink.left(), double(port.left())));
      ink.setRight(std::min(ink.right(), double(port.right() + 1)));
    }
  }
  return ink;
}

bool beyond(const QRectF& ink, const QRegion& clip) {
  const QRect core = ink.adjusted(kSlack, kSlack, -kSlack, -kSlack).toRect();
  if (core.isEmpty()) return false;
  return !(QRegion(core) - clip).isEmpty();
}

// The painted texts of widgets below (and including) root; with `measured`,
// labels' and stock buttons' too.
QList<PaintedText> textsUnder(QWidget* root, const QList<PaintedText>& painted, bool measured) {
  QList<PaintedText> out;
  for (const PaintedText& t : painted) {
    if (!t.widget || (t.widget != root && !root->isAncestorOf(t.widget))) continue;
    if (!measured && measuredElsewhere(t.widget)) continue;
    out.append(t);
  }
  return out;
}

// Whether another widget (a sheet, its scrim, a dialog) lies over the middle of
// the text: what shows there is that widget's.
bool covered(const PaintedText& t) {
  // The middle of what shows of it: a text cut short shows only part of itself.
  const QRectF shown = t.ink.intersected(QRectF(t.clip.boundingRect()));
  if (shown.isEmpty()) return false;
  QWidget* window = t.widget->window();
  QWidget* top = window->childAt(shown.center().toPoint());
  if (!top) top = window;
  if (top != t.widget && !t.widget->isAncestorOf(top)) return true;
  return underAnOverlay(t.widget, shown.center().toPoint());
}

// The colour most painted in the area that is not the text's own (a large glyph
// may cover more of its line than its background does; a gradient has no one
// colour), with the pixels near the text's colour left out.
QColor mostFrequentBesides(const QImage& picture, const QRect& area, const QColor& text) {
  QHash<QRgb, int> counts;
  const QRgb ink = text.rgb() | 0xFF000000u;
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb px = line[x] | 0xFF000000u;
      if (text.alpha() == 255 && distance(px, ink) <= 24) continue;
      ++counts[px];
    }
  }
  if (counts.isEmpty()) return mostFrequent(picture, area);
  auto best = counts.cbegin();
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > best.value()) best = it;
  }
  return QColor::fromRgb(best.key());
}

bool symbolsOnly(const QString& text) {
  return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

}  // namespace

QList<PaintedText> paintedTexts(QWidget* window) {
  TextRecorder engine(window);
  RecordingDevice device(&engine, window->size());
  qApp->installEventFilter(&engine);
  {
    QPainter painter(&device);
    window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  qApp->removeEventFilter(&engine);
  return engine.texts;
}

const QImage& WindowView::picture() const {
  if (!m_picture) m_picture = windowPicture(m_window);
  return *m_picture;
}

const QList<PaintedText>& WindowView::texts() const {
  if (!m_texts) m_texts = paintedTexts(m_window);
  return *m_texts;
}

QList<Finding> clippedPaintedTexts(QWidget* root) { return clippedPaintedTexts(root, WindowView(root->window())); }

QList<Finding> clippedPaintedTexts(QWidget* root, const WindowView& view) {
  QList<Finding> out;
  for (const PaintedText& t : textsUnder(root, view.texts(), true)) {
    if (!t.widget->isVisible() || covered(t)) continue;
    if (auto* edit = qobject_cast<QLineEdit*>(t.widget.data())) {
      // A line edit shortens its hint by itself when the field is too narrow.
      if (edit->text().isEmpty() && !edit->placeholderText().isEmpty() && t.text != edit->placeholderText() &&
          edit->placeholderText().startsWith(t.text.left(1))) {
        out.append({nameOf(t.widget, edit->placeholderText()), QStringLiteral("hint shortened to \"%1\"").arg(t.text)});
      }
      continue;
    }
    if (t.text.contains(QChar(0x2026))) continue;
    const QRectF ink = inView(t);
    if (ink.isEmpty() || !beyond(ink, t.clip)) continue;
    const QRect shown = t.clip.boundingRect().intersected(ink.toAlignedRect());
    out.append({nameOf(t.widget, t.text), QStringLiteral("painted %1x%2 at (%3, %4), %5x%6 of it shows")
                                              .arg(std::ceil(ink.width()))
                                              .arg(std::ceil(ink.height()))
                                              .arg(qRound(ink.left()))
                                              .arg(qRound(ink.top()))
                                              .arg(shown.width())
                                              .arg(shown.height())});
  }
  return out;
}

QList<Finding> lowContrastPaintedTexts(QWidget* root, double minimum) {
  return lowContrastPaintedTexts(root, WindowView(root->window()), minimum);
}

QList<Finding> lowContrastPaintedTexts(QWidget* root, const WindowView& view, double minimum) {
  QList<Finding> out;
  const QList<PaintedText> texts = textsUnder(root, view.texts(), false);
  if (texts.isEmpty()) return out;
  const QImage& picture = view.picture();
  const qreal ratio = root->window()->devicePixelRatioF();
  const QList<QWidget*> alerts = shownAlerts(root->window());
  for (const PaintedText& t : texts) {
    if (!t.widget->isVisible() || !t.widget->isEnabled() || symbolsOnly(t.text)) continue;
    // Judged where the text shows whole: not under another widget, not scrolled away.
    const QRegion visible = t.widget->visibleRegion().translated(t.widget->mapTo(t.widget->window(), QPoint(0, 0)));
    const QRect box = t.line.toAlignedRect().intersected(t.clip.boundingRect());
    if (box.isEmpty() || beyond(t.ink, visible) || beyond(t.ink, t.clip) || covered(t)) continue;
    const QRect device(qRound(box.x() * ratio), qRound(box.y() * ratio), qRound(box.width() * ratio),
                       qRound(box.height() * ratio));
    if (underANotice(device, t.widget, alerts, picture, ratio)) continue;
    const QColor background = mostFrequentBesides(picture, device, t.colour);
    const QColor foreground = over(t.colour, background);
    const double found = contrastRatio(foreground, background);
    if (found + 1e-6 < minimum) {
      out.append({nameOf(t.widget, t.text), QStringLiteral("painted text's contrast %1:1 (%2 on %3)")
                                                .arg(found, 0, 'f', 2)
                                                .arg(foreground.name(), background.name())});
    }
  }
  return out;
}

QList<Finding> clippedTexts(QWidget* root) {
  QList<Finding> out;
  forEachText(root, [&out](QWidget* w, const QString& text) {
    QString problem;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      problem = labelProblem(label);
    } else {
      problem = buttonProblem(static_cast<QAbstractButton*>(w));
    }
    if (!problem.isEmpty()) out.append({nameOf(w, text), problem});
  });
  return out;
}

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor backgroundBehind(QWidget* widget) {
  const QImage picture = windowPicture(widget);
  const qreal ratio = widget->window()->devicePixelRatioF();
  return mostFrequent(picture, areaIn(picture, widget, ratio));
}

QList<Finding> lowContrastTexts(QWidget* root, double minimum) {
  return lowContrastTexts(root, WindowView(root->window()), minimum);
}

QList<Finding> lowContrastTexts(QWidget* root, const WindowView& view, double minimum) {
  QList<Finding> out;
  const QImage& picture = view.picture();
  const qreal ratio = root->window()->devicePixelRatioF();
  const QList<QWidget*> alerts = shownAlerts(root->window());
  forEachText(root, [&](QWidget* w, const QString& text) {
    if (!w->isEnabled()) return;  // a disabled control's text is exempt
    // A text under an open sheet's barrier is the sheet's to judge, not its own.
    if (underAnOverlay(w, w->mapTo(w->window(), w->rect().center()))) return;
    const QRect area = areaIn(picture, w, ratio);
    if (area.isEmpty() || underANotice(area, w, alerts, picture, ratio)) return;
    const QColor background = mostFrequent(picture, area);
    const QColor foreground =
        paintedText(picture, area, background, over(w->palette().color(w->foregroundRole()), background));
    const double ratioFound = contrastRatio(foreground, background);
    if (ratioFound + 1e-6 < minimum) {
      out.append({nameOf(w, text), QStringLiteral("contrast %1:1 (%2 on %3)")
                                       .arg(ratioFound, 0, 'f', 2)
                                       .arg(foreground.name(), background.name())});
    }
  });
  return out;
}

QList<Finding> doubledAmpersands(QWidget* root) {
  QList<Finding> out;
  if (!root) return out;
  QList<QWidget*> widgets{root};
  widgets += root->findChildren<QWidget*>();
  const QLatin1String twice("&&");
  for (QWidget* w : widgets) {
    if (!w->isVisible()) continue;
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // A label with a buddy reads "&" marks as a button does.
      shown = label->buddy() ? shownButtonText(label->text()) : label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      shown = shownButtonText(button->text());
    }
    QString name;
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w)) name = face->text(QAccessible::Name);
    if (shown.contains(twice)) out.append({nameOf(w, shown), QStringLiteral("shows \"&&\"")});
    if (name.contains(twice)) out.append({nameOf(w, name), QStringLiteral("is named \"&&\" to assistive technology")});
  }
  return out;
}

QString describe(const QList<Finding>& findings) {
  QStringList lines;
  for (const Finding& f : findings) lines << f.widget + QStringLiteral(": ") + f.problem;
  return lines.join(QLatin1Char('\n'));
}

}  // namespace textaudit
