/*
 * Draws a round gauge with its figures in the middle. setFigures stores the values and asks for a
 * repaint, and paintEvent draws the track, the arc and three lines of text from them. The progress
 * and the low flag are taken as given, not worked out from the counts, so the caller has to keep
 * all four in agreement.
 */
#include "features/sms/presentation/widgets/sms_usage_ring.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

#include <QPainter>

namespace {
constexpr double kSmsRingPen = 14;
}

SmsUsageRing::SmsUsageRing(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("smsUsageRing"));
  setMinimumSize(180, 180);
  setAccessibleName(QStringLiteral("Monthly SMS Usage"));
}

void SmsUsageRing::setFigures(int used, int allocation, double progress, bool low) {
  m_used = used;
  m_allocation = allocation;
  m_progress = progress;
  m_low = low;
  setAccessibleDescription(QString::number(used) + QStringLiteral(" of ") + QString::number(allocation) +
                           QStringLiteral(" messages sent"));
  update();
}

QColor SmsUsageRing::arcColor() const { return m_low ? Tokens::light().danger : Tokens::light().success; }

void SmsUsageRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int side = std::min(width(), height());
  // A pen is centred on the outline it draws, so the ring is inset by half its width: a side of
  // 200 gives a ring of 186, whose stroke just reaches the edge.
  const QRectF ring = QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side)
                          .adjusted(kSmsRingPen / 2, kSmsRingPen / 2, -kSmsRingPen / 2, -kSmsRingPen / 2);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ThemeColors::inactiveTrack(m_dark), kSmsRingPen, Qt::SolidLine, Qt::FlatCap));
  p.drawEllipse(ring);
  // Without this check the round caps could leave a dot at the top for no use at all.
  if (m_progress > 0) {
    p.setPen(QPen(arcColor(), kSmsRingPen, Qt::SolidLine, m_progress >= 1 ? Qt::FlatCap : Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The start at 90
    // degrees is the top and the minus sign runs clockwise: a progress of 0.25 spans -1440, a
    // quarter turn.
    p.drawArc(ring, 90 * 16, -int(m_progress * 360 * 16));
  }

  const ColorTokens& tokens = Tokens::of(m_dark);
  const TextStyle big = AppTextStyles::h1(m_dark).withSize(40).withWeight(800);
  const TextStyle small = AppTextStyles::bodyMedium(m_dark, true);
  const QFontMetrics bigMetrics(big.font());
  const QFontMetrics smallMetrics(small.font());
  const int block = bigMetrics.height() + 2 * smallMetrics.height();
  // Centres the three lines as one block: heights of 50, 18 and 18 make 86, so the first starts 43
  // above the middle.
  int y = int(ring.center().y()) - block / 2;
  p.setFont(big.font());
  p.setPen(tokens.text);
  p.drawText(QRect(0, y, width(), bigMetrics.height()), Qt::AlignCenter, QString::number(m_used));
  y += bigMetrics.height();
  p.setFont(small.font());
  p.setPen(small.color);
  p.drawText(QRect(0, y, width(), smallMetrics.height()), Qt::AlignCenter,
             QStringLiteral("/ ") + QString::number(m_allocation));
  y += smallMetrics.height();
  p.drawText(QRect(0, y, width(), smallMetrics.height()), Qt::AlignCenter, QStringLiteral("Sent"));
}
