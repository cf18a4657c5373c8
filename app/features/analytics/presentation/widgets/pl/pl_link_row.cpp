/*
 * Paints a label and an amount by hand on a flat push button, so clicks, keys and focus come from
 * the button while the look comes from the stored PLLinkRowLook. The constructor turns that look
 * into cursor, focus policy, tooltip and fixed height once; afterwards setAmount changes only the
 * amount. Painting works from both ends inward: the amount claims its width first and the label is
 * cut to what is left.
 */
#include "features/analytics/presentation/widgets/pl/pl_link_row.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"

#include <QFontMetricsF>
#include <QPainter>

PLLinkRow::PLLinkRow(PLLinkRowLook look, QWidget* parent) : QPushButton(parent), m_look(std::move(look)) {
  setFlat(true);
  setCursor(m_look.linked ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setFocusPolicy(m_look.linked ? Qt::StrongFocus : Qt::NoFocus);
  setAccessibleName(m_look.label + QStringLiteral(": ") + m_look.amount);
  if (!m_look.hint.isEmpty()) {
    setToolTip(m_look.hint);
    setAccessibleDescription(m_look.hint);
  }
  setFixedHeight(m_look.height);
  // Lets a layout shrink the row below the width of its text; paintEvent then elides the label.
  setMinimumWidth(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PLLinkRow::setAmount(const QString& amount) {
  // An equal amount costs no repaint; a new one also renews the accessible name, which holds the
  // amount's text.
  if (amount == m_look.amount) return;
  m_look.amount = amount;
  setAccessibleName(m_look.label + QStringLiteral(": ") + m_look.amount);
  update();
}

void PLLinkRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ColorTokens& t = Tokens::of(m_look.dark);
  if (m_look.linked && (underMouse() || hasFocus() || isDown())) {
    p.setPen(Qt::NoPen);
    p.setBrush(Tokens::withAlpha(t.brand, isDown() ? 0.14 : 0.08));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
  }
  const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -2);
  double left = box.left();
  if (m_look.dot) {
    p.setPen(Qt::NoPen);
    p.setBrush(*m_look.dot);
    p.drawEllipse(QPointF(left + 4, box.center().y()), 4, 4);
    left += 16;
  }
  const bool chevronAtLabel = m_look.linked && !m_look.chevronAfterAmount;
  const bool chevronAtAmount = m_look.linked && m_look.chevronAfterAmount;
  const QFont amountFont = AppTextStyles::bodySmall(m_look.dark).withSize(m_look.size).withWeight(700).font();
  const double amountWidth = QFontMetricsF(amountFont).horizontalAdvance(m_look.amount) + 2;
  const double right = box.right() - (chevronAtAmount ? 14 : 0);
  TextStyle labelStyle = AppTextStyles::bodySmall(m_look.dark).withSize(m_look.size);
  if (m_look.boldLabel) labelStyle = labelStyle.withWeight(700);
  const QFont labelFont = labelStyle.font();
  const QFontMetricsF lm(labelFont);
  // In a row 200 wide the box runs from 4 to 196. With an amount 50 wide (the 2 spare pixels
  // counted), no dot and the chevron at the label, the label gets 196 - 50 - 8 - 4 - 14 = 120. The
  // floor of 0 keeps a narrow row from a negative width.
  const double room = std::max(0.0, right - amountWidth - 8 - left - (chevronAtLabel ? 14 : 0));
  const QString label = lm.elidedText(m_look.label, Qt::ElideRight, room);
  const double labelWidth = lm.horizontalAdvance(label);
  p.setFont(labelFont);
  p.setPen(m_look.labelColor.value_or(t.text));
  p.drawText(QRectF(left, box.top(), labelWidth + 2, box.height()), Qt::AlignVCenter, label);
  if (chevronAtLabel) {
    LineIcons::paint(p, LineIcon::chevronRight, QRectF(left + labelWidth + 4, box.center().y() - 5, 10, 10),
                     t.mutedText);
  }
  p.setFont(amountFont);
  p.setPen(m_look.amountColor.value_or(t.text));
  p.drawText(QRectF(box.left(), box.top(), right - box.left(), box.height()), Qt::AlignVCenter | Qt::AlignRight,
             m_look.amount);
  if (chevronAtAmount) {
    LineIcons::paint(p, LineIcon::chevronRight, QRectF(box.right() - 10, box.center().y() - 5, 10, 10), t.mutedText);
  }
}
