/*
 * Draws a payment method as a small rounded tag with an icon and a text. A stored method goes
 * through lookFor, which chooses text, icon and colour, and on to the constructor that also takes
 * a ready-made look. That look is kept in m_look, and sizeHint and paintEvent both lay it out from
 * left to right with the same constants, so a change of padding, icon or gap must keep the two in
 * step.
 */
#include "core/widgets/payment_method_chip.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/utils/payment_method_label.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kMethodChipIcon = 14;
constexpr int kPadH = 8;
constexpr int kMethodChipGap = 4;
constexpr int kMethodChipHeight = 24;
}  // namespace

// Cash, card and cheque are matched on the trimmed, lower-cased key, so " Cash " still gets the
// dollar icon. Bank transfer is matched on its label instead, so each stored spelling that the
// label table turns into that text looks the same.
PaymentMethodChip::Look PaymentMethodChip::lookFor(const QString& method) {
  const QString key = method.trimmed().toLower();
  const QString text = PaymentMethodLabel::of(method);
  if (key == QLatin1String("cash")) return {text, LineIcon::dollarCircle, ThemeColors::Palette::Vivid::kGreen500};
  if (key == QLatin1String("card")) return {text, LineIcon::creditCard, ThemeColors::Palette::Vivid::kBlue500};
  if (key == QLatin1String("cheque")) return {text, LineIcon::document, ThemeColors::Palette::Vivid::kOrange500};
  if (text == QLatin1String("Bank Transfer"))
    return {text, LineIcon::swapArrows, ThemeColors::Palette::Vivid::kTeal500};
  if (PaymentMethodLabel::isPayLater(method)) return {text, LineIcon::clock, ThemeColors::Palette::Vivid::kGrey500};
  return {text.isEmpty() ? QStringLiteral("Unknown") : text, LineIcon::questionCircle,
          ThemeColors::Palette::Vivid::kGrey500};
}

PaymentMethodChip::PaymentMethodChip(const QString& method, bool isDark, QWidget* parent)
    : PaymentMethodChip(lookFor(method), isDark, parent) {}

PaymentMethodChip::PaymentMethodChip(Look look, bool isDark, QWidget* parent)
    : QWidget(parent), m_look(std::move(look)), m_dark(isDark) {
  setObjectName(QStringLiteral("paymentMethodChip"));
  // Reads m_look, because the parameter has already been moved from.
  setAccessibleName(m_look.text);
  // sizeHint measures with this font and paintEvent draws with it, so changing it alters the width
  // as well.
  setFont(AppTextStyles::bodySmall(isDark).withSize(11).withWeight(700).font());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PaymentMethodChip::sizeHint() const {
  // A text 60 pixels wide gives 8 + 14 + 4 + 60 + 8 = 94 pixels by 24.
  return {2 * kPadH + kMethodChipIcon + kMethodChipGap + fontMetrics().horizontalAdvance(m_look.text),
          kMethodChipHeight};
}

void PaymentMethodChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = m_look.ground;
  if (!fill.isValid()) {
    fill = m_look.color;
    fill.setAlphaF(m_dark ? 0.18 : 0.10);
  }
  QColor outline = m_look.color;
  outline.setAlphaF(0.35);
  QPainterPath path;
  // The half-pixel inset keeps the one-pixel outline inside the widget, where it is not clipped.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  p.fillPath(path, fill);
  p.setPen(QPen(outline, 1));
  p.drawPath(path);
  LineIcons::paint(p, m_look.icon, QRectF(kPadH, (height() - kMethodChipIcon) / 2.0, kMethodChipIcon, kMethodChipIcon),
                   m_look.color);
  p.setFont(font());
  p.setPen(m_look.ink.isValid() ? m_look.ink : m_look.color);
  p.drawText(
      QRect(kPadH + kMethodChipIcon + kMethodChipGap, 0, width() - kPadH - kMethodChipIcon - kMethodChipGap, height()),
      Qt::AlignLeft | Qt::AlignVCenter, m_look.text);
}
