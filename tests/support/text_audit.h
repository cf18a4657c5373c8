#pragma once

// Checks over a shown widget tree that look at texts as a user sees them:
//
// - clippedTexts: every visible QLabel and stock button (QPushButton, QToolButton,
//   QCheckBox, QRadioButton) whose text needs more room than it has: wider than
//   its contents rectangle (what the style leaves inside border, padding and
//   icon), or, for a label, taller (a wrapped text with more lines than fit, a
//   line whose letters are cut at the top or bottom). A wrapped label is measured
//   wrapped at its width; a text shortened with an ellipsis counts as it is
//   shown. Widgets that lay out and shorten their own text (buttons painted by
//   hand, labels with the "elidesText" property) are left out.
// - lowContrastTexts: every visible, enabled label or stock button whose text
//   colour (as painted: its palette's, or its style sheet's or rich text's) has a contrast
//   ratio below the minimum against the colour behind it, read from the window's
//   rendering (the most frequent colour in the widget's area). A text a notice
//   (a toast) lies over is left out while it does: what shows there is the
//   notice's colours; the notice's own texts are judged.
//
// - paintedTexts and its checks read every text as it is painted: the window is
//   drawn once more onto a device that keeps each run of text (its letters, where
//   its ink lies, the clip it was drawn under, its colour and the widget whose
//   paint event drew it), so a tile, a delegate or any control that paints its own
//   label is judged as a label is. A text whose ink runs past its clip is cut,
//   unless it only runs past a scroll area's viewport along the way that area
//   scrolls; a text shortened with an ellipsis is shortened on purpose, but for a
//   line edit's hint, which the field shortens itself when it has no room.
//
// A finding names the widget by its class, object name and text, so a failure
// message says which text to look at.

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace textaudit {

struct Finding {
  QString widget;  // class#objectName "text"
  QString problem;
};

// Findings over the visible widgets below (and including) root.
[[nodiscard]] QList<Finding> clippedTexts(QWidget* root);

// The contrast ratio of two opaque colours (1 to 21).
[[nodiscard]] double contrastRatio(const QColor& a, const QColor& b);
// The colour behind the widget as rendered: the most frequent colour of its
// area in the window's picture.
[[nodiscard]] QColor backgroundBehind(QWidget* widget);
[[nodiscard]] QList<Finding> lowContrastTexts(QWidget* root, double minimum = 4.5);

// Every visible widget below root whose shown text (a label's as it stands, a
// button's with its shortcut marks read) or whose name to assistive technology
// holds "&&": an ampersand escaped twice, which a person or a screen reader
// then meets as two.
[[nodiscard]] QList<Finding> doubledAmpersands(QWidget* root);

// One run of text as the window paints it, in the window's logical pixels.
struct PaintedText {
  QPointer<QWidget> widget;  // whose paint event drew it
  QString text;
  QRectF ink;     // where its letters' ink lies
  QRectF line;    // its line box: its advance across, its ascent and descent down
  QRegion clip;   // what the painter let through (the whole window when nothing clipped)
  QColor colour;  // the pen's, with the painter's opacity as its alpha
};

// Every run of text the window paints.
[[nodiscard]] QList<PaintedText> paintedTexts(QWidget* window);

// What the window shows at one moment: its picture and the texts it paints, each
// taken once, when first asked for. Checks handed the same view judge the same
// frame without drawing the window again; a view is stale once anything changed.
class WindowView {
 public:
  explicit WindowView(QWidget* window) : m_window(window) {}
  [[nodiscard]] QWidget* window() const { return m_window; }
  // Device pixels, ARGB32.
  [[nodiscard]] const QImage& picture() const;
  [[nodiscard]] const QList<PaintedText>& texts() const;

 private:
  QWidget* m_window;
  mutable std::optional<QImage> m_picture;
  mutable std::optional<QList<PaintedText>> m_texts;
};

// The checks below, judged on a view taken once for several of them.
[[nodiscard]] QList<Finding> lowContrastTexts(QWidget* root, const WindowView& view, double minimum = 4.5);
[[nodiscard]] QList<Finding> clippedPaintedTexts(QWidget* root, const WindowView& view);
[[nodiscard]] QList<Finding> lowContrastPaintedTexts(QWidget* root, const WindowView& view, double minimum = 4.5);

// The painted texts below root that are cut (see above): labels and buttons
// too, which clippedTexts measures against their own room, where what is
// around them (a parent too narrow, a page wider than the window) cuts them.
[[nodiscard]] QList<Finding> clippedPaintedTexts(QWidget* root);
// The painted texts below root, shown and enabled, whose colour keeps less than
// the minimum against the colour most painted on their line; texts of symbols
// only (an icon set in a font) are left out, labels and stock buttons too.
[[nodiscard]] QList<Finding> lowContrastPaintedTexts(QWidget* root, double minimum = 4.5);

// One line per finding, for a failure message.
[[nodiscard]] QString describe(const QList<Finding>& findings);

}  // namespace textaudit
