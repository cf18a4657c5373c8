/*
 * Paints the rounded frame behind an input and supplies the colours, caption and error line that
 * fields share. The box does not take part in editing: it watches the input's focus events through
 * an event filter, and the field tells it about errors and brightness. Each change is stored and
 * followed by a repaint, where paintEvent() works out the outline from the stored flags.
 */
#include "core/widgets/field_box.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kFieldBoxRadius = 12;
}

FieldBox::FieldBox(bool isDark, QWidget* parent) : QFrame(parent), m_isDark(isDark) {
  setObjectName(QStringLiteral("fieldBox"));
  setMinimumHeight(48);
}

QColor FieldBox::fillColor(bool isDark) { return Tokens::of(isDark).raisedSurface; }
QColor FieldBox::textColor(bool isDark) { return Tokens::of(isDark).text; }
QColor FieldBox::hintColor(bool isDark) {
  return isDark ? ThemeColors::Palette::kSlate500 : ThemeColors::Palette::kSlate400;
}

QLabel* FieldBox::makeCaption(const QString& text, bool isDark, QWidget* parent) {
  auto* caption = new QLabel(text, parent);
  caption->setObjectName(QStringLiteral("fieldCaption"));
  styleCaption(caption, isDark);
  return caption;
}

// Kept apart from makeCaption() so that a field can restyle its caption when the theme changes.
void FieldBox::styleCaption(QLabel* caption, bool isDark) {
  const TextStyle style = AppTextStyles::bodyMedium(isDark).withWeight(500);
  style.applyTo(caption);
  caption->setStyleSheet(QStringLiteral("color: %1;").arg(style.color.name()));
}

QLabel* FieldBox::makeErrorLine(bool isDark, QWidget* parent) {
  auto* line = new QLabel(parent);
  line->setObjectName(QStringLiteral("fieldError"));
  const QColor red = TextColors::error(isDark);
  AppTextStyles::bodySmall(isDark).withColor(red).applyTo(line);
  line->setStyleSheet(QStringLiteral("color: %1;").arg(red.name()));
  line->setWordWrap(true);
  // Starts hidden, so a field without an error gives the line no room.
  line->hide();
  return line;
}

void FieldBox::watchFocusOf(QWidget* input) { input->installEventFilter(this); }

void FieldBox::setDark(bool isDark) {
  m_isDark = isDark;
  update();
}

void FieldBox::setError(bool error) {
  m_error = error;
  update();
}

bool FieldBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    m_focused = event->type() == QEvent::FocusIn;
    update();
  }
  // The event is passed on, so the input still handles its own focus change.
  return QFrame::eventFilter(watched, event);
}

void FieldBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double width = m_focused ? 2.0 : 1.0;
  // A pen is centred on its path, so the box is inset by half the width: 0.5 for the thin outline,
  // 1 for the focused one. Without this the outer half would be clipped.
  const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
  QPainterPath path;
  path.addRoundedRect(box, kFieldBoxRadius, kFieldBoxRadius);
  p.fillPath(path, fillColor(m_isDark));
  QColor outline = ThemeColors::controlOutline(m_isDark);
  // Later lines override earlier ones. A focused field with an error keeps the error colour and
  // shows its focus by the thicker line alone, while a disabled one without focus has no outline,
  // even with an error.
  if (m_error) outline = Tokens::light().danger;
  if (m_focused) outline = m_error ? Tokens::light().danger : Tokens::light().brand;
  if (!isEnabled() && !m_focused) outline = Qt::transparent;
  p.setPen(QPen(outline, width));
  p.drawPath(path);
}
