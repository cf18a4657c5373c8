/*
 * A pill-shaped button that paints itself from m_current, the colours of the moment. setState()
 * fades m_current from where it stands to the new state's colours, while setDark() and setAccent()
 * stop the fade and jump. The width is the sum of padding, text and icon slots in sizeHint(), so
 * setters that alter these call updateGeometry(). paintEvent() and placeClear() lay the parts out
 * with the same constants and must stay in step with that sum.
 */
#include "core/widgets/filter_chip_base.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_icon_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int kChipPaddingH = 14;
constexpr int kChipIcon = 16;
constexpr int kChipGap = 6;
constexpr int kClear = 22;

QColor filterChipBaseMix(const QColor& a, const QColor& b, double t) { return Tokens::blend(a, b, t); }

}  // namespace

ChipColors ChipColors::of(bool isActive, bool isDark) {
  return FilterChipBase::colorsFor(isActive ? FilterChipState::active : FilterChipState::neither, isDark);
}

// The shared colours, without any accent; colorsOf() adds the accent for a single chip.
FilterChipBase::Colors FilterChipBase::colorsFor(FilterChipState state, bool dark) {
  switch (state) {
    case FilterChipState::selected:
      return {Tokens::light().brand, Tokens::light().brand, ThemeColors::kOnAccent};
    case FilterChipState::active: {
      QColor tint = Tokens::light().brand;
      tint.setAlphaF(0.12);
      return {tint, Tokens::light().brand, TextColors::onTint(Tokens::light().brand, tint, dark)};
    }
    case FilterChipState::neither:
      return {ThemeColors::chipFill(dark), ThemeColors::chipOutline(dark), Tokens::of(dark).text};
  }
  return {};
}

FilterChipBase::FilterChipBase(QString text, FilterChipState state, bool isDark, QWidget* parent)
    : QAbstractButton(parent), m_state(state), m_dark(isDark), m_fade(new QVariantAnimation(this)) {
  setText(text);
  setAccessibleName(text);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setFont(AppTextStyles::bodySmall(isDark).withSize(13).withWeight(600).font());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // All three start equal, so the first paint shows the final colours without a fade.
  m_current = m_from = m_to = colorsFor(state, isDark);
  m_fade->setDuration(kFadeMs);
  m_fade->setStartValue(0.0);
  m_fade->setEndValue(1.0);
  connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    const double t = v.toDouble();
    m_current = {filterChipBaseMix(m_from.fill, m_to.fill, t), filterChipBaseMix(m_from.outline, m_to.outline, t),
                 filterChipBaseMix(m_from.content, m_to.content, t)};
    // The clear button paints its own icon, so it is recoloured at each step to keep pace with the
    // text.
    if (m_clear) m_clear->setIconColor(m_current.content);
    update();
  });
}

void FilterChipBase::setChipText(const QString& text) {
  setText(text);
  setAccessibleName(text);
  updateGeometry();
  update();
}

void FilterChipBase::setState(FilterChipState state) {
  // Setting the same state again must not restart the fade.
  if (state == m_state) return;
  m_state = state;
  // Starts from the colours now on screen. If a fade is reversed at 0.4, the way back begins at
  // that 40% mix instead of jumping to the full colour.
  m_from = m_current;
  m_to = colorsOf(state);
  // start() does nothing on a running animation, so it is stopped first to begin again from 0.
  m_fade->stop();
  m_fade->start();
}

void FilterChipBase::setDark(bool isDark) {
  m_dark = isDark;
  // Stopped before the colours are set, or the next step of a running fade would overwrite them.
  m_fade->stop();
  m_current = m_from = m_to = colorsOf(m_state);
  if (m_clear && m_state != FilterChipState::selected) m_clear->setIconColor(m_current.content);
  update();
}

void FilterChipBase::setAccent(std::optional<QColor> accent) {
  m_accent = std::move(accent);
  m_fade->stop();
  m_current = m_from = m_to = colorsOf(m_state);
  // An accent makes textWidth() measure in bold, so the size can change along with the colours.
  updateGeometry();
  update();
}

FilterChipBase::Colors FilterChipBase::colorsOf(FilterChipState state) const {
  // The accent counts only while selected; the other states look like those of any other chip.
  if (!m_accent || state != FilterChipState::selected) return colorsFor(state, m_dark);
  const QColor fill = Tokens::withAlpha(*m_accent, 0.15);
  return {fill, *m_accent, TextColors::readable(*m_accent, fill, Tokens::of(m_dark).surface)};
}

void FilterChipBase::setLeadingIcon(std::optional<LineIcon> icon) {
  m_leading = icon;
  updateGeometry();
  update();
}

void FilterChipBase::setTrailingIcon(std::optional<LineIcon> icon) {
  m_trailing = icon;
  updateGeometry();
  update();
}

void FilterChipBase::setClearAction(std::function<void()> onClear) {
  m_onClear = std::move(onClear);
  // The button is made once. Its handler reads m_onClear at each click, so later calls only swap
  // the action, and an empty one hides the button.
  if (m_onClear && !m_clear) {
    m_clear =
        new AppIconButton(QStringLiteral("Clear ") + text(), LineIcon::close, Tokens::light().brand, kClear, 14, this);
    m_clear->setObjectName(QStringLiteral("chipClear"));
    connect(m_clear, &QToolButton::clicked, this, [this] {
      if (m_onClear) m_onClear();
    });
  }
  if (m_clear) {
    // Set before updateGeometry(), because sizeHint() reserves room only for a clear button that
    // is not hidden.
    m_clear->setVisible(static_cast<bool>(m_onClear));
    m_clear->setIconColor(Tokens::light().brand);
  }
  updateGeometry();
  // A resize would place the button too, but none comes if the chip keeps its size.
  placeClear();
  update();
}

int FilterChipBase::textWidth() const {
  const QString shown = text();
  // A chip of its own colour is measured in bold, the weight it takes selected.
  QFont face = font();
  // Measured in bold even while unselected, so the chip does not change width when it is chosen.
  if (m_accent) face.setWeight(QFont::Bold);
  // Measures again only when the text or font differs from the last call; a negative width means
  // nothing is measured yet.
  if (m_textWidth < 0 || shown != m_measuredText || face != m_measuredFont) {
    m_measuredText = shown;
    m_measuredFont = face;
    m_textWidth = QFontMetrics(face).horizontalAdvance(shown);
  }
  return m_textWidth;
}

QSize FilterChipBase::sizeHint() const {
  int w = 2 * kChipPaddingH + textWidth();
  if (m_leading) w += kChipIcon + kChipGap;
  // isVisibleTo() also holds before the chip itself is shown, when a layout may already ask for
  // its size. The clear button takes the place of the trailing icon: a text of 50 with a leading
  // icon gives 100, then 124 with the clear button or 122 with a trailing icon.
  if (m_clear && m_clear->isVisibleTo(this)) {
    w += kClear + 2;
  } else if (m_trailing) {
    w += kChipIcon + kChipGap;
  }
  return {w, kHeight};
}

void FilterChipBase::keyPressEvent(QKeyEvent* event) {
  // Return and keypad Enter click at once on the press; other keys, Space among them, are left to
  // the base class.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void FilterChipBase::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  placeClear();
}

void FilterChipBase::placeClear() {
  // The button ends 8 from the chip's right edge. In a chip 124 wide it starts at 94 and ends at
  // 116.
  if (m_clear) m_clear->move(width() - kChipPaddingH + 6 - kClear, (height() - kClear) / 2);
}

void FilterChipBase::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset keeps a 1-wide outline inside the widget, and a radius of half the height
  // makes the ends round.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double r = box.height() / 2;
  QPainterPath pill;
  pill.addRoundedRect(box, r, r);
  p.fillPath(pill, m_current.fill);
  if (underMouse() || isDown()) {
    // Hover and press lay a thin veil of the text colour over the fill, so it suits any state and
    // theme.
    QColor hover = m_current.content;
    hover.setAlphaF(isDown() ? 0.12 : 0.05);
    p.fillPath(pill, hover);
  }
  p.setPen(QPen(hasFocus() ? Tokens::light().brand : m_current.outline, hasFocus() || accentSelected() ? 1.5 : 1.0));
  p.drawPath(pill);

  int x = kChipPaddingH;
  if (m_leading) {
    LineIcons::paint(p, *m_leading, QRectF(x, (height() - kChipIcon) / 2.0, kChipIcon, kChipIcon), m_current.content);
    x += kChipIcon + kChipGap;
  }
  QFont face = font();
  if (accentSelected()) face.setWeight(QFont::Bold);
  p.setFont(face);
  p.setPen(m_current.content);
  const int textW = QFontMetrics(face).horizontalAdvance(text());
  p.drawText(QRect(x, 0, textW + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  x += textW + kChipGap;
  // Follows the rule of sizeHint(): the trailing icon is drawn only when no clear button holds
  // that place.
  if (!(m_clear && m_clear->isVisible()) && m_trailing) {
    LineIcons::paint(p, *m_trailing, QRectF(x, (height() - kChipIcon) / 2.0, kChipIcon, kChipIcon), m_current.content);
  }
}
