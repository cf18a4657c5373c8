#pragma once

// Small parts the update views share: a busy spinner, the release notes cut to
// a number of lines, and the colours of the views' texts.

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>

struct TextStyle;
class QPaintEvent;
class QResizeEvent;

namespace update_widgets {

// Calls apply() when the palette or style of the widget or of its window
// changed (the theme switch sets them on the window, and a child whose palette
// a style sheet set is not told), and when the widget moves to another window.
// Changes that apply() makes itself do not call it again.
class ThemeFollower : public QObject {
 public:
  ThemeFollower(QWidget* widget, std::function<void()> apply);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void followWindow();

  QWidget* m_widget;
  QPointer<QWidget> m_window;
  std::function<void()> m_apply;
  bool m_applying = false;
};

// Gives the label the style's font and colour. The colour goes into the label's
// own style sheet: a palette colour would be reset whenever an ancestor's style
// sheet changes (the theme switch does that).
void applyTextStyle(QWidget* label, const TextStyle& style);

// Sets the widget's own style sheet unless it has that one already (setting it
// again would restyle the whole tree).
void setStyleSheetIfChanged(QWidget* widget, const QString& sheet);

// A word-wrapped text of at most maxLines lines at the label's width, cut with
// an ellipsis.
class LineLimitedLabel : public QLabel {
 public:
  LineLimitedLabel(int maxLines, QWidget* parent = nullptr);
  void setFullText(const QString& text);
  [[nodiscard]] const QString& fullText() const { return m_full; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();
  QString m_full;
  int m_maxLines;
  int m_laidOutWidth = -1;
};

}  // namespace update_widgets
