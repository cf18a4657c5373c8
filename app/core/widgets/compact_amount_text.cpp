/*
 * Shows an amount in compact form and, from one million up in either sign, offers the full amount
 * in a bubble. A non-empty m_tip is the switch: the constructor fills it together with the hover
 * attribute and the long-press timer. Hovering shows the bubble at once and a press held for 500
 * ms shows it through the timer, while leaving or hiding the label takes it away.
 */
#include "core/widgets/compact_amount_text.h"

#include "core/theme/theme_colors.h"
#include "core/utils/currency_utils.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cmath>

CompactAmountText::CompactAmountText(double amount, const QString& symbol, std::optional<TextStyle> style,
                                     std::optional<Qt::Alignment> textAlign, QWidget* parent)
    : QLabel(CurrencyNumExt::toCompactCurrencyDisplay(amount, symbol), parent) {
  setObjectName(QStringLiteral("compactAmountText"));
  if (style) {
    style->applyTo(this);
    setStyleSheet(QStringLiteral("color: %1;").arg(style->color.name(QColor::HexArgb)));
  }
  if (textAlign) setAlignment(*textAlign);
  if (std::fabs(amount) >= 1000000.0) {
    m_tip = CurrencyNumExt::toCurrencyDisplay(amount, symbol);
    setAttribute(Qt::WA_Hover);
    setAccessibleDescription(m_tip);
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(500);
    connect(m_longPress, &QTimer::timeout, this, &CompactAmountText::showTip);
  }
}

bool CompactAmountText::isTipShown() const { return m_bubble && m_bubble->isVisible(); }

void CompactAmountText::showTip() {
  if (m_tip.isEmpty()) return;
  if (!m_bubble) {
    m_bubble = new QLabel(m_tip, nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    m_bubble->setObjectName(QStringLiteral("amountTip"));
    QFont f = font();
    f.setBold(true);
    m_bubble->setFont(f);
    m_bubble->setStyleSheet(QStringLiteral("QLabel#amountTip { background: %1; color: %2;"
                                           " border-radius: 6px; padding: 6px 10px; }")
                                .arg(ThemeColors::kPrintInk.name(), ThemeColors::kOnAccent.name()));
    // The bubble is a window without a parent, so this connection is what deletes it when the
    // label goes.
    connect(this, &QObject::destroyed, m_bubble, &QObject::deleteLater);
  }
  m_bubble->adjustSize();
  // Above the text where there is room, else below it.
  QPoint at = mapToGlobal(QPoint((width() - m_bubble->width()) / 2, -m_bubble->height() - 6));
  const QScreen* screen = this->screen();
  // The bubble normally ends 6 px above the label; if its top would leave the screen's usable
  // area, it starts 6 px below the label instead.
  if (screen && at.y() < screen->availableGeometry().top()) at.setY(mapToGlobal(QPoint(0, height() + 6)).y());
  m_bubble->move(at);
  m_bubble->show();
}

void CompactAmountText::hideTip() {
  if (m_bubble) m_bubble->hide();
}

bool CompactAmountText::event(QEvent* e) {
  if (!m_tip.isEmpty()) {
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::Enter) showTip();
    if (e->type() == QEvent::HoverLeave || e->type() == QEvent::Leave || e->type() == QEvent::Hide) hideTip();
  }
  return QLabel::event(e);
}

void CompactAmountText::mousePressEvent(QMouseEvent* event) {
  if (m_longPress) m_longPress->start();
  QLabel::mousePressEvent(event);
}

void CompactAmountText::mouseReleaseEvent(QMouseEvent* event) {
  // A release before 500 ms cancels the tip. A later one leaves the bubble up until the label is
  // left or hidden.
  if (m_longPress) m_longPress->stop();
  QLabel::mouseReleaseEvent(event);
}
