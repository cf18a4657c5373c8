/*
 * Keeps label colours in step with the theme and cuts long text to a fixed number of lines. A
 * ThemeFollower filters the events of its widget and of the window around it, and calls back when
 * their look changes. LineLimitedLabel breaks the text itself and gives QLabel the finished lines,
 * repeating this when its width changes.
 */
#include "shared/widgets/update_widgets_p.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTextLayout>

#include <utility>

namespace update_widgets {

void applyTextStyle(QWidget* label, const TextStyle& style) {
  label->setFont(style.font());
  setStyleSheetIfChanged(label, QStringLiteral("color: %1;").arg(style.color.name()));
}

void setStyleSheetIfChanged(QWidget* widget, const QString& sheet) {
  if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
}

ThemeFollower::ThemeFollower(QWidget* widget, std::function<void()> apply)
    : QObject(widget), m_widget(widget), m_apply(std::move(apply)) {
  widget->installEventFilter(this);
  followWindow();
}

void ThemeFollower::followWindow() {
  QWidget* window = m_widget->window();
  if (window == m_window) return;
  // When the widget is itself the window, its filter from the constructor must stay: removing it
  // would also end the ParentChange notices.
  if (m_window && m_window != m_widget) m_window->removeEventFilter(this);
  m_window = window;
  if (window != m_widget) window->installEventFilter(this);
}

bool ThemeFollower::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == m_widget && type == QEvent::ParentChange) followWindow();
  // A style sheet set inside m_apply() sends StyleChange back here before the call returns; the
  // flag stops that recursion.
  if ((type == QEvent::PaletteChange || type == QEvent::StyleChange || type == QEvent::ParentChange) && !m_applying) {
    m_applying = true;
    m_apply();
    m_applying = false;
  }
  return QObject::eventFilter(watched, event);
}

LineLimitedLabel::LineLimitedLabel(int maxLines, QWidget* parent) : QLabel(parent), m_maxLines(maxLines) {
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void LineLimitedLabel::setFullText(const QString& text) {
  if (text == m_full) return;
  m_full = text;
  m_laidOutWidth = -1;
  relayout();
}

void LineLimitedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // New text can change the label's height; comparing widths only keeps that resize from starting
  // another layout.
  if (event->size().width() != m_laidOutWidth) relayout();
}

void LineLimitedLabel::relayout() {
  const int width = qMax(40, contentsRect().width());
  m_laidOutWidth = this->width();
  QStringList lines;
  bool cut = false;
  const QStringList paragraphs = m_full.split(QLatin1Char('\n'));
  for (qsizetype p = 0; p < paragraphs.size() && !cut; ++p) {
    QTextLayout layout(paragraphs[p], font());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      // The limit is tested after one more line was created, so text that fills exactly m_maxLines
      // lines is not marked as cut.
      if (lines.size() == m_maxLines) {
        cut = true;
        break;
      }
      lines << paragraphs[p].mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
  }
  if (cut && !lines.isEmpty()) {
    // The last line keeps what fits before the ellipsis.
    const QFontMetrics metrics(font());
    QString kept = lines.last();
    QString shown = kept + QStringLiteral("…");
    // Characters go one at a time until the text and its ellipsis fit; trimming avoids a blank
    // before the ellipsis.
    while (!kept.isEmpty() && metrics.horizontalAdvance(shown) > width) {
      kept.chop(1);
      shown = kept.trimmed() + QStringLiteral("…");
    }
    lines.last() = shown;
  }
  QLabel::setText(lines.join(QLatin1Char('\n')));
}

}  // namespace update_widgets
