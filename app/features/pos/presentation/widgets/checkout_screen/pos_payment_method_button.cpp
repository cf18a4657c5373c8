/*
 * Paints a payment method button by hand and ties its selected look to the cart. A click writes
 * the method key to the cart notifier and changes nothing in the button itself. The cart listener
 * then runs followCart, which compares the cart's method with this key and repaints when the
 * answer flips. sizeHint and paintEvent measure with the same fonts and gaps, so a change to one
 * belongs in the other.
 */
#include "features/pos/presentation/widgets/checkout_screen/pos_payment_method_button.h"

#include "features/pos/presentation/providers/cart_notifier.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPosPaymentMethodButtonHeight = 52;
constexpr int kIconSize = 20;
constexpr int kGap = 8;
constexpr int kPosPaymentMethodButtonRadius = 12;

QFont posPaymentMethodButtonLabelFont() { return AppTextStyles::bodyMedium(false).withWeight(700).font(); }

QFont posPaymentMethodButtonBadgeFont() { return AppTextStyles::bodySmall(false).withSize(11).withWeight(700).font(); }

}  // namespace

// The container is kept by reference and used on clicks and cart changes, so it must outlive the
// button.
PosPaymentMethodButton::PosPaymentMethodButton(ProviderContainer& container, QString methodKey, QString methodLabel,
                                               QIcon methodIcon, std::optional<QString> shortcutLabel, QWidget* parent)
    : QAbstractButton(parent),
      m_container(container),
      m_methodKey(std::move(methodKey)),
      m_methodLabel(std::move(methodLabel)),
      m_methodIcon(std::move(methodIcon)),
      m_shortcutLabel(std::move(shortcutLabel)) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setText(m_methodLabel);
  setAccessibleName(m_methodLabel);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this,
          [this] { m_container.read(cartNotifierProvider).setPaymentMethod(m_methodKey); });
  m_cartSub = m_container.listen(cartNotifierProvider, [this] { followCart(); });
  // Read once here, so a button built while its method is already chosen starts out selected
  // without waiting for a cart change.
  m_selected = m_container.read(cartNotifierProvider).state().paymentMethod == m_methodKey;
}

void PosPaymentMethodButton::followCart() {
  const bool selected = m_container.read(cartNotifierProvider).state().paymentMethod == m_methodKey;
  if (selected == m_selected) return;  // another cart change: nothing to redraw here
  m_selected = selected;
  update();
}

QSize PosPaymentMethodButton::sizeHint() const {
  const QFontMetrics label(posPaymentMethodButtonLabelFont());
  // A label 40 wide without a badge gives 28 + 20 + 8 + 40 = 96, and the check mark's room below
  // brings it to 124. That room is counted even when unselected, so selecting does not change the
  // hint.
  int width = 2 * 14 + kIconSize + kGap + label.horizontalAdvance(m_methodLabel);
  if (m_shortcutLabel)
    width += kGap + QFontMetrics(posPaymentMethodButtonBadgeFont()).horizontalAdvance(*m_shortcutLabel) + 10;
  width += kIconSize + kGap;  // room for the check mark
  return {width, kPosPaymentMethodButtonHeight};
}

// Narrower than the hint on purpose of layout: paintEvent shortens the label when the room runs
// out.
QSize PosPaymentMethodButton::minimumSizeHint() const { return {60, kPosPaymentMethodButtonHeight}; }

void PosPaymentMethodButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = Tokens::of(this).isDark;
  const QColor primary = Tokens::light().brand;
  const QColor& white = ThemeColors::kOnAccent;
  const QColor content = m_selected ? white : PanelParts::strongText(dark);

  // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps its straight
  // edges sharp.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, kPosPaymentMethodButtonRadius, kPosPaymentMethodButtonRadius);
  if (m_selected) {
    p.fillPath(shape, isDown() ? primary.darker(115) : primary);
  } else {
    p.fillPath(shape, isDown() ? PanelParts::surface(dark).darker(105) : PanelParts::surface(dark));
    p.setPen(QPen(ThemeColors::controlOutline(dark), 1));
    p.drawPath(shape);
  }

  // Measure the row, then centre it.
  const QFont label = posPaymentMethodButtonLabelFont();
  const QFont badge = posPaymentMethodButtonBadgeFont();
  const QFontMetrics labelMetrics(label);
  const QFontMetrics badgeMetrics(badge);
  const int badgeWidth = m_shortcutLabel ? badgeMetrics.horizontalAdvance(*m_shortcutLabel) + 10 : 0;
  const int checkWidth = m_selected ? kIconSize + kGap - 2 : 0;
  // Everything but the label. Selected and without a badge it is 26 + 20 + 8 = 54; at a width of
  // 160 the label may take 160 - 16 - 54 = 90. A label of 40 then makes a row of 94 that starts at
  // x = 33.
  const int fixed = checkWidth + kIconSize + kGap + (m_shortcutLabel ? kGap + badgeWidth : 0);
  // The 16 leaves at least 8 free at either side; the lower bound of 0 covers a button narrower
  // than its fixed parts.
  const int labelRoom = qMax(0, width() - 16 - fixed);
  const QString shownLabel = labelMetrics.elidedText(m_methodLabel, Qt::ElideRight, labelRoom);
  const int total = fixed + labelMetrics.horizontalAdvance(shownLabel);
  int x = (width() - total) / 2;
  const int midY = height() / 2;

  if (m_selected) {
    // The mark is 2 smaller than the icon, so it is moved down by 1 to stay centred on midY.
    LineIcons::paint(p, LineIcon::check, QRectF(x, midY - kIconSize / 2.0 + 1, kIconSize - 2, kIconSize - 2), white);
    x += checkWidth;
  }
  const QColor iconColor = m_selected ? white : primary;
  const QPixmap icon = m_methodIcon.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF());
  if (!icon.isNull()) {
    // Tinted: the icon's shape in the button's icon colour.
    QPixmap tinted(icon.size());
    // The copy takes over the icon's pixel ratio, so the icon fills it exactly on a high-density
    // screen and it is drawn at its logical size.
    tinted.setDevicePixelRatio(icon.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter tint(&tinted);
    tint.drawPixmap(0, 0, icon);
    // SourceIn keeps the fill just where the icon is opaque, in proportion to its alpha, so smooth
    // edges survive the tinting.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), iconColor);
    // The painter must be finished before the pixmap is drawn elsewhere.
    tint.end();
    p.drawPixmap(QPoint(x, midY - kIconSize / 2), tinted);
  }
  // Advanced even when there was no icon to draw, because the row was measured with its room
  // included.
  x += kIconSize + kGap;

  p.setFont(label);
  p.setPen(content);
  const int labelWidth = labelMetrics.horizontalAdvance(shownLabel);
  p.drawText(QRect(x, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, shownLabel);
  x += labelWidth + kGap;

  if (m_shortcutLabel) {
    const QRectF pill(x, midY - 10, badgeWidth, 20);
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, 6, 6);
    // On the selected (filled) button the key's pill is a shade deeper than the
    // fill: a lighter one left the white key under 4.5:1.
    p.fillPath(pillPath, m_selected ? ThemeColors::scrim(60) : ThemeColors::quietFill(dark));
    p.setFont(badge);
    p.setPen(m_selected ? white : ThemeColors::bodyText(dark));
    p.drawText(pill, Qt::AlignCenter, *m_shortcutLabel);
  }
}
