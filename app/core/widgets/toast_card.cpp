#include "core/widgets/toast_card.h"

#include "core/errors/error_text.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/utils/clock.h"
#include "core/widgets/accessible_adoption.h"
#include "core/widgets/text_wrap.h"

#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMargin = 16;        // from the overlay's top and right edges
constexpr int kStripe = 4;         // accent stripe along the left edge
constexpr int kToastPadding = 12;  // inside the card
constexpr int kIconCircle = 32;
constexpr int kCloseSize = 24;
constexpr int kToastRadius = 12;
const QColor& kMessageColor = ThemeColors::Palette::kGray800;
const QColor& kBorderColor = ThemeColors::Palette::kGray200;

QFont messageFont() {
  TextStyle s = AppTextStyles::bodyMedium(false).withWeight(600);
  return s.font();
}

QStringList wrappedLines(const QString& text, const QFont& font, int width, int maxLines) {
  return TextWrap::lines(text, font, width, maxLines);
}

void drawIcon(QPainter& p, ToastType type, const QRectF& r, const QColor& color) {
  QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QPointF c = r.center();
  const double s = r.width() / 2.0;
  switch (type) {
    case ToastType::info:
      p.drawEllipse(c, s * 0.8, s * 0.8);
      p.drawLine(QPointF(c.x(), c.y() - s * 0.05), QPointF(c.x(), c.y() + s * 0.4));
      p.drawPoint(QPointF(c.x(), c.y() - s * 0.35));
      break;
    case ToastType::success:
      p.drawEllipse(c, s * 0.8, s * 0.8);
      p.drawPolyline(QPolygonF({QPointF(c.x() - s * 0.38, c.y()), QPointF(c.x() - s * 0.1, c.y() + s * 0.3),
                                QPointF(c.x() + s * 0.4, c.y() - s * 0.28)}));
      break;
    case ToastType::error:
      p.drawEllipse(c, s * 0.8, s * 0.8);
      p.drawLine(QPointF(c.x() - s * 0.3, c.y() - s * 0.3), QPointF(c.x() + s * 0.3, c.y() + s * 0.3));
      p.drawLine(QPointF(c.x() + s * 0.3, c.y() - s * 0.3), QPointF(c.x() - s * 0.3, c.y() + s * 0.3));
      break;
    case ToastType::warning: {
      QPainterPath tri;
      tri.moveTo(c.x(), c.y() - s * 0.8);
      tri.lineTo(c.x() + s * 0.85, c.y() + s * 0.7);
      tri.lineTo(c.x() - s * 0.85, c.y() + s * 0.7);
      tri.closeSubpath();
      p.drawPath(tri);
      p.drawLine(QPointF(c.x(), c.y() - s * 0.25), QPointF(c.x(), c.y() + s * 0.2));
      p.drawPoint(QPointF(c.x(), c.y() + s * 0.45));
      break;
    }
  }
}

// The close button: a rounded cross.
class CloseButton : public QToolButton {
 public:
  explicit CloseButton(QWidget* parent) : QToolButton(parent) {
    setFixedSize(kCloseSize, kCloseSize);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Close"));
    setAutoRaise(true);
    // A toast never takes the keyboard focus: typing (and a wedge scanner's
    // keys) must stay where the user left them, also when the focused widget
    // goes away while a toast is up.
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) {
      p.setPen(Qt::NoPen);
      p.setBrush(ThemeColors::Palette::kGray100);
      p.drawEllipse(rect());
    }
    p.setPen(QPen(ThemeColors::Palette::kGray500, 1.8, Qt::SolidLine, Qt::RoundCap));
    const QRectF r = QRectF(rect()).adjusted(8, 8, -8, -8);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
  }
};

// A toast to assistive technology: an alert whose name is its message.
class ToastAccessible : public QAccessibleWidget {
 public:
  explicit ToastAccessible(ToastCard* card) : QAccessibleWidget(card, QAccessible::AlertMessage) {}
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<const ToastCard*>(widget())->message();
    return QAccessibleWidget::text(t);
  }
};

}  // namespace

ToastStyle ToastStyle::of(ToastType type) {
  switch (type) {
    case ToastType::info:
      return {ThemeColors::Palette::kBlue600, ThemeColors::kToastInfoFill};
    case ToastType::success:
      return {ThemeColors::Palette::kGreen600, ThemeColors::kToastSuccessFill};
    case ToastType::error:
      return {ThemeColors::Palette::kRed600, ThemeColors::kToastErrorFill};
    case ToastType::warning:
      return {ThemeColors::Palette::kAmber600, ThemeColors::kToastWarningFill};
  }
  return {};
}

int ToastCard::cardWidthFor(int hostWidth) { return hostWidth >= 400 ? 340 : hostWidth - 32; }

namespace {
std::shared_ptr<Clock>& toastShowClock() {
  static std::shared_ptr<Clock> clock;
  return clock;
}
}  // namespace

void ToastCard::setShowClock(std::shared_ptr<Clock> clock) { toastShowClock() = std::move(clock); }

ToastCard::ToastCard(QWidget* host, QString message, ToastType type)
    : QWidget(host),
      m_host(host),
      // A person reads it: "Failed to share: ApiException: Link down" reads
      // "Failed to share: Link down".
      m_message(ErrorText::withoutTypePrefixes(message)),
      m_type(type),
      m_clock(toastShowClock() ? toastShowClock() : Clock::steady()),
      m_timer(m_clock->timer([this] { dismiss(); })),
      m_animation(new QVariantAnimation(this)),
      m_opacity(new QGraphicsOpacityEffect(this)),
      m_close(new CloseButton(this)) {
  setObjectName(QStringLiteral("appToast"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFont(messageFont());
  setGraphicsEffect(m_opacity);
  m_opacity->setOpacity(0.0);
  setAccessibleName(m_message);
  AccessibleAdoption::adopt(new ToastAccessible(this));

  connect(m_close, &QToolButton::clicked, this, &ToastCard::dismiss);

  m_animation->setStartValue(0.0);
  m_animation->setEndValue(1.0);
  connect(m_animation, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { applyProgress(v.toDouble(), m_leaving); });
  connect(m_animation, &QVariantAnimation::finished, this, [this] {
    if (!m_leaving) return;
    // Off screen now: run the dismissal action once.
    auto action = std::move(m_onDismissed);
    m_onDismissed = nullptr;
    if (action) action();
  });

  host->installEventFilter(this);
  place();
  raise();
  show();
  // Read out at once, as a notice that needs no focus.
  AccessibleAdoption::notify(this, QAccessible::Alert);

  m_animation->setDuration(kEnterMs);
  m_animation->setDirection(QAbstractAnimation::Forward);
  applyProgress(0.0, false);
  m_animation->start();
  m_timer->start(std::chrono::milliseconds(kShowMs));
}

ToastCard::~ToastCard() {
  if (m_host) m_host->removeEventFilter(this);
}

void ToastCard::dismiss() {
  if (m_leaving) return;
  m_leaving = true;
  m_timer->stop();
  m_animation->stop();
  m_animation->setDuration(kExitMs);
  m_animation->setDirection(QAbstractAnimation::Backward);
  m_animation->setCurrentTime(kExitMs);
  m_animation->start();
}

void ToastCard::applyProgress(double t, bool reverse) {
  // Forward: slide with ease-out cubic, fade in over the first 60 % (ease-out).
  // Reverse: both with ease-in curves.
  double slide;
  double opacity;
  if (!reverse) {
    slide = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    opacity = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(std::min(1.0, t / 0.6));
  } else {
    slide = QEasingCurve(QEasingCurve::InCubic).valueForProgress(t);
    opacity = QEasingCurve(QEasingCurve::InQuad).valueForProgress(t);
  }
  m_slide = 1.15 * (1.0 - slide);
  m_opacity->setOpacity(opacity);
  place();
}

QString ToastCard::shownText() const {
  const int textWidth = width() - kStripe - kToastPadding * 3 - kIconCircle - kCloseSize - kToastPadding;
  return wrappedLines(m_message, font(), std::max(textWidth, 10), 2).join(QLatin1Char('\n'));
}

int ToastCard::cardHeight() const {
  const QFontMetrics fm(font());
  const int textWidth = width() - kStripe - kToastPadding * 3 - kIconCircle - kCloseSize - kToastPadding;
  const int lines = static_cast<int>(wrappedLines(m_message, font(), std::max(textWidth, 10), 2).size());
  const int textHeight = std::max(1, lines) * fm.lineSpacing();
  return std::max(kIconCircle, textHeight) + kToastPadding * 2;
}

void ToastCard::place() {
  if (!m_host) return;
  const int w = cardWidthFor(m_host->width());
  if (width() != w) resize(w, height());
  const int h = cardHeight();
  const int x = m_host->width() - kMargin - w + static_cast<int>(std::lround(m_slide * w));
  setGeometry(x, kMargin, w, h);
  m_close->move(w - kToastPadding - kCloseSize, (h - kCloseSize) / 2);
}

bool ToastCard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_host) {
    if (event->type() == QEvent::Resize) place();
    // Dialogs and other overlays added later stay below the toast.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished ||
        event->type() == QEvent::ZOrderChange) {
      QTimer::singleShot(0, this, [this] { raise(); });
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ToastCard::paintEvent(QPaintEvent*) {
  const ToastStyle style = ToastStyle::of(m_type);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, kToastRadius, kToastRadius);
  p.fillPath(shape, ThemeColors::kOnAccent);

  p.save();
  p.setClipPath(shape);
  p.fillRect(QRectF(0, 0, kStripe, height()), style.accent);
  p.restore();
  p.setPen(QPen(kBorderColor, 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);

  const QRectF circle(kStripe + kToastPadding, (height() - kIconCircle) / 2.0, kIconCircle, kIconCircle);
  p.setPen(Qt::NoPen);
  p.setBrush(style.tint);
  p.drawEllipse(circle);
  drawIcon(p, m_type, circle.adjusted(7, 7, -7, -7), style.accent);

  const QFontMetrics fm(font());
  const int textX = static_cast<int>(circle.right()) + kToastPadding;
  const int textWidth = width() - textX - kCloseSize - kToastPadding * 2;
  const QStringList lines = wrappedLines(m_message, font(), std::max(textWidth, 10), 2);
  const int textHeight = static_cast<int>(lines.size()) * fm.lineSpacing();
  int y = (height() - textHeight) / 2;
  p.setPen(kMessageColor);
  p.setFont(font());
  for (const QString& line : lines) {
    p.drawText(QRect(textX, y, textWidth, fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += fm.lineSpacing();
  }
}
