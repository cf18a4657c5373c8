/*
 * Shows a status in one of two ways, chosen by whether the options hold a badge: by handing text,
 * accent and look to the base Pill, or by painting everything in paintEvent. apply brings the
 * widget in line with the status and the theme, so it runs on construction, on a new status and,
 * for the pill form, when the theme differs at show time. The static badge methods need no widget
 * and share one size calculation, so a caller can measure a badge and then paint it to the same
 * width.
 */
#include "core/widgets/status_pill.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/rounded_frame.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Used for both measuring and painting; a different font in either place would make the label miss
// its width.
QFont statusBadgeFont(const StatusPill::Badge& badge) {
  QFont f = AppTextStyles::bodySmall(false).font();
  f.setPixelSize(badge.fontSize);
  f.setWeight(QFont::Bold);
  return f;
}

}  // namespace

// The base starts with no text and the light theme's colour as placeholders; apply sets the real
// ones.
StatusPill::StatusPill(const ShownStatus& status, Options options, QWidget* parent)
    : Pill(QString(), StatusLooks::color(status.role, false), options.look, parent),
      m_status(status),
      m_options(std::move(options)) {
  if (m_options.badge) setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  apply();
}

QString StatusPill::textOf(const ShownStatus& status, bool upperCase) {
  return upperCase ? status.label.toUpper() : status.label;
}

void StatusPill::setStatus(const ShownStatus& status) {
  m_status = status;
  apply();
  // The badge's width follows its label, so the layout has to ask for the size hint again.
  if (m_options.badge) {
    updateGeometry();
    update();
  }
}

QSize StatusPill::badgeSize(const ShownStatus& status, const Badge& badge) {
  const int text = QFontMetrics(statusBadgeFont(badge)).horizontalAdvance(status.label);
  // For the compact badge and a label 40 px wide: 8 * 2 + 11 + 4 + 40 = 71 wide, 22 high. The
  // label is measured as given, since upperCase does not reach the painted badge.
  return {badge.padX * 2 + badge.icon + badge.gap + text, badge.height};
}

int StatusPill::paintBadge(QPainter& p, int left, int centreY, const ShownStatus& status, const Badge& badge,
                           bool isDark) {
  const StatusLooks::PaleColors colors = StatusLooks::pale(status.role, isDark);
  const QSize size = badgeSize(status, badge);
  const QRect bounds(left, centreY - size.height() / 2, size.width(), size.height());
  // Saved and restored so that the caller's painter keeps its own font, pen and render hints.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  RoundedFrame::Look frame;
  frame.fill = colors.fill;
  if (badge.outline) frame.border = Tokens::withAlpha(colors.text, 0.25);
  frame.borderWidth = 0.8;
  frame.radius = badge.radius;
  frame.inset = 0.5;
  RoundedFrame::paint(p, bounds, frame);
  const qreal middle = bounds.top() + size.height() / 2.0;
  LineIcons::paint(p, status.icon, QRectF(left + badge.padX, middle - badge.icon / 2.0, badge.icon, badge.icon),
                   colors.text);
  p.setFont(statusBadgeFont(badge));
  p.setPen(colors.text);
  const int textLeft = left + badge.padX + badge.icon + badge.gap;
  // In the same example the text starts 23 px in, and 71 - 23 - 8 + 2 leaves 42 px for a 40 px
  // label, two to spare against clipping.
  p.drawText(QRect(textLeft, bounds.top(), size.width() - (textLeft - left) - badge.padX + 2, size.height()),
             Qt::AlignLeft | Qt::AlignVCenter, status.label);
  p.restore();
  return size.width();
}

QSize StatusPill::sizeHint() const {
  return m_options.badge ? badgeSize(m_status, *m_options.badge) : Pill::sizeHint();
}

QSize StatusPill::minimumSizeHint() const {
  return m_options.badge ? badgeSize(m_status, *m_options.badge) : Pill::minimumSizeHint();
}

void StatusPill::paintEvent(QPaintEvent* event) {
  if (!m_options.badge) {
    Pill::paintEvent(event);
    return;
  }
  QPainter p(this);
  paintBadge(p, 0, height() / 2, m_status, *m_options.badge, ThemeBrightness::isDark(this));
}

void StatusPill::showEvent(QShowEvent* event) {
  if (m_options.badge) {
    // The badge reads the theme as it paints; the kit pill's restyle would put
    // its style sheet back.
    QLabel::showEvent(event);  // NOLINT(bugprone-parent-virtual-call)
    return;
  }
  // The theme may have changed since apply last ran; m_appliedDark spares a restyle when it has
  // not.
  if (m_appliedDark != ThemeBrightness::isDark(this)) apply();
  Pill::showEvent(event);
}

void StatusPill::apply() {
  const bool dark = ThemeBrightness::isDark(this);
  m_appliedDark = dark;
  const QString shown = textOf(m_status, m_options.upperCase);
  setText(shown);
  setAccessibleName(m_options.accessiblePrefix + shown);
  if (m_options.badge) {
    // Painted whole by paintEvent: no style sheet to paint a frame under it.
    setStyleSheet(QString());
    return;
  }
  // Works on a copy, so the role's colours never settle in m_options and the next status starts
  // from the caller's look.
  Pill::Look look = m_options.look;
  if (m_options.pale) {
    const StatusLooks::PaleColors pair = StatusLooks::pale(m_status.role, dark);
    look.background = pair.fill;
    look.ink = pair.text;
    setAccent(pair.text);
  } else {
    setAccent(StatusLooks::color(m_status.role, dark));
  }
  setLook(look);
}
