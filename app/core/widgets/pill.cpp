/*
 * Shows a short text in an accent colour on a tint, either as a label styled through a style sheet
 * or painted straight into a delegate's row. In the label, setLook, setAccent and a show in
 * another theme all lead to restyle, the one place that works out the fill, the ink and the sheet.
 * The painted form shares no state with the label: paintTag and tagWidth take the same font from
 * pillTagFont, so a row laid out with one fits what the other draws.
 */
#include "core/widgets/pill.h"

#include "core/theme/text_colors.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

Pill::Pill(const QString& text, const QColor& accent, QWidget* parent) : Pill(text, accent, Look(), parent) {}

Pill::Pill(const QString& text, const QColor& accent, const Look& look, QWidget* parent)
    : QLabel(text, parent), m_accent(accent), m_look(look) {
  restyle();
}

void Pill::setLook(const Look& look) {
  m_look = look;
  restyle();
}

void Pill::setAccent(const QColor& accent) {
  m_accent = accent;
  restyle();
}

void Pill::showEvent(QShowEvent* event) {
  // m_styledDark holds the brightness of the last restyle, so a show in the same theme builds no
  // new style sheet.
  if (m_styledDark != ThemeBrightness::isDark(this)) restyle();
  QLabel::showEvent(event);
}

void Pill::restyle() {
  const bool dark = ThemeBrightness::isDark(this);
  QColor fill = m_look.background;
  if (!fill.isValid()) {
    fill = m_accent;
    fill.setAlphaF(m_look.fill);
  }
  // A little above 4.5:1: the card under a pill is not always the plain surface.
  m_ink = m_look.ink.isValid() ? m_look.ink : TextColors::readable(m_accent, fill, PanelParts::surface(dark), 5.2);
  QString border;
  if (m_look.outline > 0) border = QStringLiteral(" border: 1px solid %1;").arg(Tokens::rgba(m_ink, m_look.outline));
  QString font;
  if (m_look.fontPixelSize > 0) font += QStringLiteral(" font-size: %1px;").arg(m_look.fontPixelSize);
  if (m_look.fontWeight > 0) font += QStringLiteral(" font-weight: %1;").arg(m_look.fontWeight);
  // The fill goes in with its alpha (#AARRGGBB); name() alone would drop it and give a solid
  // accent. An unset border or font is an empty string and leaves no declaration.
  setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2;%3 border-radius: %4px; padding: %5;%6 }")
                    .arg(m_ink.name(), fill.name(QColor::HexArgb), border)
                    .arg(m_look.radius)
                    .arg(m_look.padding, font));
  m_styledDark = dark;
}

namespace {

QFont pillTagFont(int fontSize) {
  QFont f;
  f.setPixelSize(fontSize);
  f.setBold(true);
  return f;
}

}  // namespace

int Pill::tagWidth(const QString& text, int fontSize) {
  // 6 px of room on each side; paintTag adds the same 12, so change both together.
  return QFontMetrics(pillTagFont(fontSize)).horizontalAdvance(text) + 12;
}

int Pill::paintTag(QPainter& painter, int left, int centreY, const QString& text, const QColor& color, int fontSize) {
  painter.save();
  const QFont font = pillTagFont(fontSize);
  const QFontMetrics fm(font);
  const int width = fm.horizontalAdvance(text) + 12;
  const int height = fm.height() + 4;
  const QRectF box(left, centreY - height / 2.0, width, height);
  QColor tint = color;
  tint.setAlpha(36);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tint);
  painter.drawRoundedRect(box, 5, 5);
  // The colour itself reads too faintly on its tint for several accents (amber,
  // teal, the brand blue on a dark card): the text takes the nearest colour of
  // the same hue that reads at 4.5:1 on the tint over the card beneath.
  const auto* widget = dynamic_cast<const QWidget*>(painter.device());
  const QColor card = Tokens::of(ThemeBrightness::isDark(widget)).raisedSurface;
  painter.setPen(TextColors::readable(color, tint, card));
  painter.setFont(font);
  painter.drawText(box, Qt::AlignCenter, text);
  painter.restore();
  return width;
}
