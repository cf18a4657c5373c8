/*
 * A button that paints its whole face itself. setCustomer() stores the two strings and asks for a
 * repaint; paintEvent() then reads them together with the hover, press and focus state of that
 * moment. Mouse and keyboard both end in the inherited clicked() signal, which is where an owner
 * attaches the action.
 */
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_customer_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/booking_customer_card.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

DetailCustomerCard::DetailCustomerCard(bool dark, QWidget* parent) : QAbstractButton(parent), m_dark(dark) {
  setObjectName(QStringLiteral("detailCustomerCard"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // Makes Qt repaint when the pointer enters or leaves, which the underMouse() test in
  // paintEvent() relies on.
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(sizeHint().height());
}

QSize DetailCustomerCard::sizeHint() const { return {320, 80}; }

void DetailCustomerCard::setCustomer(const QString& name, const QString& phone) {
  m_name = name;
  m_phone = phone;
  // The button's text is set as well, though the painting works from m_name.
  setText(name);
  setAccessibleName(QStringLiteral("Customer: ") + name);
  setAccessibleDescription(phone);
  update();
}

void DetailCustomerCard::keyPressEvent(QKeyEvent* event) {
  // QAbstractButton handles Space by itself, so only Return and the keypad's Enter are added here.
  // Returning early keeps the base class from handling the same key again.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void DetailCustomerCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ColorTokens& tokens = Tokens::of(m_dark);
  QColor border = PanelParts::neutralBorder(m_dark);
  if (hasFocus()) border = tokens.brand;
  p.setPen(QPen(border, hasFocus() ? 2 : 1));
  p.setBrush(underMouse() || isDown() ? PanelParts::fieldFill(m_dark) : PanelParts::surface(m_dark));
  // The 1 px inset keeps the 2 px focus border, which is centred on the outline, from being cut
  // off at the widget's edge.
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);

  const QRectF circle(18, (height() - 44) / 2.0, 44, 44);
  p.setPen(Qt::NoPen);
  p.setBrush(Tokens::withAlpha(tokens.brand, m_dark ? 0.25 : 0.12));
  p.drawEllipse(circle);
  const TextStyle bold = AppTextStyles::bodyLarge(m_dark).withWeight(700);
  p.setFont(bold.font());
  p.setPen(tokens.brand);
  p.drawText(circle, Qt::AlignCenter, InitialAvatar::initialOf(m_name));

  const int left = int(circle.right()) + 14;
  // The circle ends at 18 + 44 = 62, so the text starts at 76. The 48 px kept at the right hold
  // the chevron, which begins 36 px from the edge, and a 12 px gap. A card 320 wide leaves 320 -
  // 76 - 48 = 196 for the text.
  const int room = std::max(0, width() - left - 48);
  const QFontMetrics nameMetrics(bold.font());
  const TextStyle muted = AppTextStyles::bodySmall(m_dark, true);
  const QFontMetrics phoneMetrics(muted.font());
  const bool two = !m_phone.isEmpty();
  // Name and phone are centred as one block. With lines of 20 and 16 px the block is 20 + 2 + 16 =
  // 38, so in a height of 80 it starts at 21; without a phone the name alone is centred.
  const int block = nameMetrics.height() + (two ? 2 + phoneMetrics.height() : 0);
  const int top = (height() - block) / 2;
  p.setPen(bold.color);
  p.drawText(QRect(left, top, room, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
             nameMetrics.elidedText(m_name, Qt::ElideRight, room));
  if (two) {
    p.setFont(muted.font());
    p.setPen(muted.color);
    p.drawText(QRect(left, top + nameMetrics.height() + 2, room, phoneMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, phoneMetrics.elidedText(m_phone, Qt::ElideRight, room));
  }
  LineIcons::paint(p, LineIcon::chevronRight, QRectF(width() - 36, (height() - 20) / 2.0, 20, 20),
                   PanelParts::mutedText(m_dark));
}
