/*
 * Paints a push button by itself from m_options, which holds what it shows. Setters that change
 * whether it can be pressed or whether a ring turns end in refreshState, which derives the enabled
 * state, the accessible description and the animation from the options; the others ask for a
 * repaint, some also for a new layout. The animation moves m_angle and triggers paintEvent.
 * sizeHint, labelWidth and paintEvent count the same icon width and gap, so a change to one must
 * reach all three.
 */
#include "core/widgets/app_button.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/text_wrap.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
constexpr int kPaddingH = 20;
constexpr int kIconSize = 20;
constexpr int kIconGap = 8;
constexpr int kSpinner = 20;
}  // namespace

AppButton::Colors AppButton::colorsFor(AppButtonVariant variant, bool dark, bool enabled) {
  const QColor& white = ThemeColors::kOnAccent;
  Colors c;
  switch (variant) {
    case AppButtonVariant::primary:
      c = {Tokens::light().brand, white, {}};
      break;
    case AppButtonVariant::secondary:
      c = {dark ? ThemeColors::Palette::kSlate800 : ThemeColors::Palette::Vivid::kGrey100,
           dark ? white : Tokens::light().text,
           {}};
      break;
    case AppButtonVariant::outline:
      c = {Qt::transparent, dark ? white : Tokens::light().brand,
           dark ? ThemeColors::Palette::kSlate700 : ThemeColors::Palette::Vivid::kGrey300};
      break;
    case AppButtonVariant::danger:
      c = {Tokens::light().danger, white, {}};
      break;
  }
  if (!enabled) {
    // The grey replaces the background of every variant, even the transparent outline one, while
    // the text turns grey for primary alone.
    c.background = dark ? ThemeColors::Palette::Vivid::kGrey800 : ThemeColors::Palette::Vivid::kGrey300;
    if (variant == AppButtonVariant::primary)
      c.text = dark ? ThemeColors::Palette::Vivid::kGrey500 : ThemeColors::Palette::Vivid::kGrey600;
  }
  return c;
}

AppButton::AppButton(AppButtonOptions options, QWidget* parent)
    : QPushButton(parent), m_options(std::move(options)), m_spin(new QVariantAnimation(this)) {
  m_dark = ThemeBrightness::resolve(m_options.isDark, parent);
  setObjectName(QStringLiteral("appButton"));
  setText(m_options.label);
  setAccessibleName(m_options.label);
  setCursor(Qt::PointingHandCursor);
  setFont(AppTextStyles::bodyLarge(m_dark).withWeight(700).font());
  setFixedHeight(m_options.height);
  // As wide as its content unless it takes the full width.
  setSizePolicy(m_options.fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The theme's button rule would paint over this look.
  setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 0; }"));
  m_spin->setStartValue(0.0);
  m_spin->setEndValue(360.0);
  m_spin->setDuration(900);
  // Turns until refreshState stops it, one round in 900 ms.
  m_spin->setLoopCount(-1);
  connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    m_angle = v.toDouble();
    update();
  });
  connect(this, &QPushButton::clicked, this, [this] {
    // The options are read at the click, so setOnPressed needs no new connection, and a button
    // enabled from outside still runs nothing while loading.
    if (m_options.onPressed && !m_options.isLoading) m_options.onPressed();
  });
  refreshState();
}

void AppButton::setLoading(bool loading) {
  m_options.isLoading = loading;
  refreshState();
}

void AppButton::setIconBusy(bool busy) {
  if (m_options.iconBusy == busy) return;
  m_options.iconBusy = busy;
  // A busy ring counts as an icon even when none was given, so the wanted width can grow by 28 px.
  updateGeometry();
  refreshState();
}

void AppButton::setOnPressed(std::function<void()> onPressed) {
  m_options.onPressed = std::move(onPressed);
  refreshState();
}

void AppButton::refreshState() {
  // Overwrites an enabled state set from outside. A busy icon alone leaves the button enabled.
  setEnabled(m_options.onPressed && !m_options.isLoading);
  setAccessibleDescription(m_options.isLoading ? QStringLiteral("Loading") : QString());
  if (m_options.isLoading || m_options.iconBusy) {
    // Does nothing when already running, so a repeated refresh does not make the ring jump back.
    m_spin->start();
  } else {
    m_spin->stop();
  }
  update();
}

AppButton::Colors AppButton::currentColors() const {
  if (m_options.fill && isEnabled()) return {*m_options.fill, ThemeColors::kOnAccent, {}};
  return colorsFor(m_options.variant, m_dark, isEnabled());
}

void AppButton::setFill(std::optional<QColor> fill) {
  m_options.fill = std::move(fill);
  update();
}

int AppButton::labelWidth() const {
  // A 200 px button leaves 160 px for the label, or 132 px beside an icon; the floor of 10 keeps
  // the width positive on a very narrow button.
  int w = width() - 2 * kPaddingH;
  if (hasIcon()) w -= kIconSize + kIconGap;
  return std::max(10, w);
}

void AppButton::setLabel(const QString& label) {
  m_options.label = label;
  setText(label);
  setAccessibleName(label);
  updateGeometry();
  update();
}

void AppButton::setPaintIcon(std::function<void(QPainter&, const QRectF&, const QColor&)> paintIcon) {
  m_options.paintIcon = std::move(paintIcon);
  updateGeometry();
  update();
}

QStringList AppButton::shownLabelLines() const { return TextWrap::lines(m_options.label, font(), labelWidth(), 2); }

QSize AppButton::sizeHint() const {
  // Measures the label on one line: 80 px of text asks for 122 px, or 150 px with an icon. The 2
  // extra pixels leave labelWidth a little more than the text needs.
  int w = fontMetrics().horizontalAdvance(m_options.label) + 2 * kPaddingH + 2;
  if (hasIcon()) w += kIconSize + kIconGap;
  return {w, m_options.height};
}

// Room for the padding and the spinner, 60 px. Only a full-width button can shrink this far, since
// the Fixed policy holds the others at sizeHint.
QSize AppButton::minimumSizeHint() const { return {2 * kPaddingH + kSpinner, m_options.height}; }

void AppButton::showEvent(QShowEvent* event) {
  QPushButton::showEvent(event);
  // Built before it was placed on its page: follow the page's theme now.
  m_dark = ThemeBrightness::resolve(m_options.isDark, this);
}

void AppButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Colors c = currentColors();
  // The half-pixel inset puts the 1 px outline on whole pixels, inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, m_options.borderRadius, m_options.borderRadius);
  p.fillPath(shape, c.background);
  if (isEnabled() && (isDown() || underMouse())) {
    // Tinting with the text colour makes the hover and pressed states show on light and dark fills
    // alike.
    QColor overlay = c.text;
    overlay.setAlphaF(isDown() ? 0.14 : 0.06);
    p.fillPath(shape, overlay);
  }
  if (c.outline.isValid()) {
    p.setPen(QPen(c.outline, 1));
    p.drawPath(shape);
  }
  if (hasFocus()) {
    p.setPen(QPen(m_options.variant == AppButtonVariant::outline ? Tokens::light().brand : c.text, 1.5, Qt::DotLine));
    p.drawPath([&] {
      QPainterPath ring;
      // The radius shrinks with the 3 px inset, so the ring runs parallel to the edge: 12 becomes
      // 9.
      ring.addRoundedRect(box.adjusted(3, 3, -3, -3), m_options.borderRadius - 3, m_options.borderRadius - 3);
      return ring;
    }());
  }

  if (m_options.isLoading) {
    // A 2.2 px pen round a ring of about kSpinner.
    ProgressRing::Look look;
    look.strokeDivisor = 10;
    ProgressRing::paint(p, QRectF(rect()), kSpinner + 2, c.text, look, m_angle);
    // While loading, the spinner stands alone in the middle, without label or icon.
    return;
  }

  const QStringList lines = shownLabelLines();
  const QFontMetrics fm(font());
  int textW = 0;
  for (const QString& l : lines) textW = std::max(textW, fm.horizontalAdvance(l));
  const int contentW = textW + (hasIcon() ? kIconSize + kIconGap : 0);
  // Icon and text are centred as one block, by the widest line. In a 200 px button, 80 px of text
  // with an icon takes 108 px, so the icon starts at 46 and the text at 74.
  int x = (width() - contentW) / 2;
  const QColor iconColor =
      isEnabled() ? c.text : (m_dark ? ThemeColors::Palette::Vivid::kGrey500 : ThemeColors::Palette::Vivid::kGrey600);
  if (hasIcon()) {
    const QRectF iconBox(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    // The order matters: the ring goes before a painted icon, and that before a line icon. The
    // last branch may read m_options.icon because hasIcon() holds and the other two sources are
    // ruled out.
    if (m_options.iconBusy) {
      ProgressRing::Look look;
      look.strokeDivisor = 8;
      ProgressRing::paint(p, iconBox, kIconSize, iconColor, look, m_angle);
    } else if (m_options.paintIcon) {
      m_options.paintIcon(p, iconBox, iconColor);
    } else {
      LineIcons::paint(p, *m_options.icon, iconBox, iconColor);
    }
    x += kIconSize + kIconGap;
  }
  p.setFont(font());
  p.setPen(c.text);
  const int textH = static_cast<int>(lines.size()) * fm.lineSpacing();
  // Centres the lines as a block: two lines of 20 px in a height of 52 start at 6.
  int y = (height() - textH) / 2;
  for (const QString& l : lines) {
    p.drawText(QRect(x, y, textW, fm.lineSpacing()), Qt::AlignCenter, l);
    y += fm.lineSpacing();
  }
}
