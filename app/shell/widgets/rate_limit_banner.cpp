/*
 * Draws a banner over the top of its parent that follows the rate limit state. Changes of that
 * state or of the theme lead to render(), which sets the text, icon, close control and animations
 * and then calls place(). The animations only request repaints; paintEvent() reads the state again
 * and takes their current values for the tint and the moving bar. The banner is not in a parent's
 * layout, so it watches the parent's resize events to keep its width.
 */
#include "shell/widgets/rate_limit_banner.h"

#include "core/services/rate_limit_service.h"
#include "core/theme/accent_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

// The insets lie outside the painted card and the pads inside it, so the layout margins add both.
constexpr int kSideInset = 16;
constexpr int kTopInset = 12;
constexpr int kPadH = 16;
constexpr int kPadV = 12;
constexpr int kBarHeight = 3;

// The limited state paints in the danger colour; the warning in amber.
const QColor& kAmberInk = AccentColors::kAmber;
const QColor& kAmber = AccentColors::kAmberLight;

// The 20-px icon: a shield with an exclamation mark, or a lightning bolt.
class BannerIcon : public QWidget {
 public:
  explicit BannerIcon(QWidget* parent) : QWidget(parent) { setFixedSize(20, 20); }
  void set(bool limited) {
    m_limited = limited;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (m_limited) {
      QPainterPath shield;
      shield.moveTo(10, 1);
      shield.lineTo(18, 4);
      shield.lineTo(18, 9);
      shield.quadTo(17, 16, 10, 19);
      shield.quadTo(3, 16, 2, 9);
      shield.lineTo(2, 4);
      shield.closeSubpath();
      p.setBrush(Tokens::of(this).danger);
      p.drawPath(shield);
      p.setBrush(ThemeColors::kOnAccent);
      // The bar and the dot beneath it go on after the shield, in the colour for content on an
      // accent, and form the exclamation mark.
      p.drawRoundedRect(QRectF(9, 5, 2, 7), 1, 1);
      p.drawEllipse(QPointF(10, 14.5), 1.2, 1.2);
    } else {
      p.setBrush(kAmberInk);
      p.drawPolygon(QPolygonF({QPointF(11.5, 1), QPointF(3.5, 11.5), QPointF(9.5, 11.5), QPointF(8, 19),
                               QPointF(16.5, 8), QPointF(10.5, 8)}));
    }
  }

 private:
  bool m_limited = false;
};

// The small filled circle with a cross (18).
class CloseDot : public QToolButton {
 public:
  explicit CloseDot(QWidget* parent) : QToolButton(parent) {
    setFixedSize(18, 18);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Dismiss"));
    // Clicking the dot leaves the keyboard focus where it was on the page.
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(underMouse() ? kAmberInk.darker(115) : kAmberInk);
    p.drawEllipse(QRectF(rect()));
    p.setPen(QPen(ThemeColors::kOnAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The cross spans 6 to 12 in a circle 18 wide, which leaves 6 px free on every side.
    p.drawLine(QPointF(6, 6), QPointF(12, 12));
    p.drawLine(QPointF(12, 6), QPointF(6, 12));
  }
};

}  // namespace

RateLimitBanner::RateLimitBanner(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container) {
  setObjectName(QStringLiteral("rateLimitBanner"));
  AppFonts::install();
  auto* row = new QHBoxLayout(this);
  // The left and right margins are 16 + 16 = 32 and the top is 12 + 12 = 24. The bottom has only
  // the pad of 12, because the card reaches down to the widget's lower edge. sizeHint() repeats
  // these sums by hand and must change with them.
  row->setContentsMargins(kSideInset + kPadH, kTopInset + kPadV, kSideInset + kPadH, kPadV);
  row->setSpacing(12);
  m_icon = new BannerIcon(this);
  m_text = new QLabel(this);
  m_text->setObjectName(QStringLiteral("rateLimitText"));
  m_text->setWordWrap(true);
  QFont font(QString::fromLatin1(AppFonts::kBannerFamily));
  font.setPixelSize(13);
  font.setBold(true);
  m_text->setFont(font);
  m_close = new CloseDot(this);
  m_close->setObjectName(QStringLiteral("rateLimitClose"));
  row->addWidget(m_icon, 0, Qt::AlignVCenter);
  row->addWidget(m_text, 1, Qt::AlignVCenter);
  row->addWidget(m_close, 0, Qt::AlignVCenter);
  // The click only clears the service's state; hiding is left to render() when it finds the status
  // none.
  connect(m_close, &QToolButton::clicked, this, [this] { m_container.read(rateLimitServiceProvider).clear(); });

  m_colour = new QVariantAnimation(this);
  m_colour->setDuration(300);
  m_colour->setStartValue(0.0);
  m_colour->setEndValue(1.0);
  connect(m_colour, &QVariantAnimation::valueChanged, this, [this] { update(); });
  m_running = new QVariantAnimation(this);
  m_running->setDuration(1400);
  m_running->setStartValue(0.0);
  m_running->setEndValue(1.0);
  // -1 repeats without end, so render() has to stop this animation whenever the bar is not shown.
  m_running->setLoopCount(-1);
  connect(m_running, &QVariantAnimation::valueChanged, this, [this] { update(); });

  // A child gets no event when its parent is resized, so eventFilter() listens on the parent.
  if (parent) parent->installEventFilter(this);
  m_watch = container.listen(rateLimitServiceProvider, [this] { render(); });
  m_themeWatch = container.listen(themeProvider, [this] { render(); });
  render();
}

RateLimitBanner::~RateLimitBanner() = default;

bool RateLimitBanner::isDark() const { return AppTheme::isDark(m_container.read(themeProvider).state()); }

QString RateLimitBanner::textFor(const RateLimitState& state) {
  switch (state.status) {
    case RateLimitStatus::limited:
      return QStringLiteral("Server busy. Safe auto-retrying in ") + QString::number(state.retryAfterSeconds) +
             QStringLiteral("s...");
    case RateLimitStatus::warning:
      return QString::fromUtf8("⚡ High network activity. Approaching limit (") + QString::number(state.remaining) +
             QStringLiteral(" requests left)");
    case RateLimitStatus::none:
      break;
  }
  return {};
}

// isHidden() reports the banner's own hide() and not whether the window is on screen, so the text
// can be read before the window is shown.
QString RateLimitBanner::text() const { return isHidden() ? QString() : m_text->text(); }

bool RateLimitBanner::showsProgress() const { return !isHidden() && m_running->state() == QAbstractAnimation::Running; }

// Brings all parts in line with the state and may be called at any time, also without a change.
// Text and close control are set before place(), because sizeHint() measures them.
void RateLimitBanner::render() {
  const RateLimitState& state = m_container.read(rateLimitServiceProvider).state();
  const int status = static_cast<int>(state.status);
  if (state.status == RateLimitStatus::none) {
    m_running->stop();
    // Storing the none status makes the next notice count as a change, so it fades in again.
    m_status = status;
    hide();
    return;
  }
  const bool dark = isDark();
  m_text->setText(textFor(state));
  // As the label's own style sheet: a palette colour would not survive the
  // frame's style sheet polishing the label.
  m_text->setStyleSheet(
      QStringLiteral("color: %1;").arg(Tokens::css(dark ? ThemeColors::kOnAccent : ThemeColors::kNoticeText)));
  static_cast<BannerIcon*>(m_icon)->set(state.status == RateLimitStatus::limited);
  m_close->setVisible(state.status == RateLimitStatus::warning);
  if (state.status == RateLimitStatus::limited) {
    // Another notice in the limited state, such as a new number of seconds, leaves the running bar
    // undisturbed.
    if (m_running->state() != QAbstractAnimation::Running) m_running->start();
  } else {
    m_running->stop();
  }
  // The fade plays for a new status only; a new count or a theme change keeps the full tint.
  if (status != m_status) {
    // start() does nothing on a running animation, so a fade still under way is stopped first to
    // begin again from 0.
    m_colour->stop();
    m_colour->start();
    m_status = status;
  }
  // show() comes before place() because sizeHint() asks whether the close control is visible, and
  // a child of a hidden banner never is.
  show();
  place();
  raise();
  update();
}

QSize RateLimitBanner::sizeHint() const {
  const int w = parentWidget() ? parentWidget()->width() : 600;
  // For a parent 800 wide the text gets 800 - 64 - 20 - 12 = 704, taking off the margins, the icon
  // and one gap. A visible close control takes another 30, its 18 and a second gap of 12, leaving
  // 674. The floor of 50 keeps a very narrow parent from giving a negative width.
  const int textWidth = std::max(50, w - 2 * (kSideInset + kPadH) - 20 - 12 - (m_close->isVisible() ? 30 : 0));
  const int textHeight =
      m_text->heightForWidth(textWidth) > 0 ? m_text->heightForWidth(textWidth) : m_text->sizeHint().height();
  return {w, kTopInset + kPadV * 2 + std::max(20, textHeight)};
}

void RateLimitBanner::place() {
  if (!parentWidget()) return;
  setGeometry(0, 0, parentWidget()->width(), sizeHint().height());
}

bool RateLimitBanner::eventFilter(QObject* watched, QEvent* event) {
  // A hidden banner needs no placing, since render() does it on the next show.
  if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden()) place();
  return QWidget::eventFilter(watched, event);
}

void RateLimitBanner::paintEvent(QPaintEvent*) {
  const RateLimitState& state = m_container.read(rateLimitServiceProvider).state();
  if (state.status == RateLimitStatus::none) return;
  const bool dark = isDark();
  const bool limited = state.status == RateLimitStatus::limited;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // 0.75 is half the border's pen width of 1.5, so the stroke stays within the inset edges and is
  // not clipped at the bottom.
  const QRectF card = QRectF(rect()).adjusted(kSideInset + 0.75, kTopInset + 0.75, -kSideInset - 0.75, -0.75);
  QPainterPath path;
  path.addRoundedRect(card, 14, 14);
  // Frosted: the page colour almost opaque beneath the tint keeps the text
  // readable over whatever page lies below.
  const double t = m_colour->state() == QAbstractAnimation::Running ? m_colour->currentValue().toDouble() : 1.0;
  const QColor page = (dark ? AppTheme::darkTheme(this) : AppTheme::lightTheme(this)).scaffoldBackground;
  const QColor danger = Tokens::of(dark).danger;
  // The page colour is not scaled by the fade, so the text has its backing from the first frame.
  p.fillPath(path, Tokens::withAlpha(page, 0.92));
  const QColor tint = limited ? danger : kAmber;
  // Halfway through the fade in the dark theme the tint's alpha is 0.20 * 0.5 = 0.10.
  p.fillPath(path, Tokens::withAlpha(tint, (dark ? 0.20 : 0.10) * t));
  p.setPen(QPen(Tokens::withAlpha(limited ? danger : kAmberInk, 0.40 * t), 1.5));
  p.drawPath(path);
  if (limited) {
    // A bar that runs without an end along the bottom edge, on a faint track.
    p.save();
    // The clip cuts the track and bar to the card's rounded lower corners.
    p.setClipPath(path);
    const QRectF track(card.left(), card.bottom() - kBarHeight, card.width(), kBarHeight);
    p.fillRect(track, Tokens::withAlpha(danger, 0.15));
    const double phase = m_running->currentValue().toDouble();
    const double span = track.width() * 0.35;
    // On a track 1000 wide the bar is 350 wide and starts at -350 from the left edge, is at 325 at
    // half phase and ends at 1000. It is outside the track at both ends, so the jump back at each
    // loop does not show.
    const double x = track.left() - span + (track.width() + span) * phase;
    p.fillRect(QRectF(x, track.top(), span, kBarHeight), danger);
    p.restore();
  }
}
