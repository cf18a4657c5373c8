/*
 * Shows a pill-shaped notice over its parent whenever the cart publishes a notification, and fades
 * it out again. The provider subscription leads to showNotification, which calls present directly
 * or, while a notice is up, starts hiding it and parks the new one until m_gap runs out. m_visible
 * tells whether a notice counts as shown, and it turns false when the fade-out starts, not when it
 * ends. announce keeps the window's snack bar host informed, and place recomputes the geometry
 * whenever the parent, the offset or the text changes.
 */
#include "features/pos/presentation/widgets/pos_screen/cart_added_notification.h"

#include "features/pos/presentation/providers/cart_notifier.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/global_keys.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>

#include <cmath>

CartAddedNotification::CartAddedNotification(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_label(new QLabel),
      m_close(new QToolButton),
      m_hide(new QTimer(this)),
      m_gap(new QTimer(this)),
      m_opacity(new QGraphicsOpacityEffect(this)),
      m_fade(new QPropertyAnimation(m_opacity, "opacity", this)),
      m_pending(new std::optional<CartNotificationState>()) {
  setObjectName(QStringLiteral("cartAddedNotification"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 8, 8, 8);
  row->setSpacing(10);
  row->addWidget(new IconView(LineIcon::archive, ThemeColors::Palette::kBlue200, 22));
  m_label->setTextFormat(Qt::RichText);
  m_label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(Tokens::css(ThemeColors::kOnAccent)));
  row->addWidget(m_label, 1);
  m_close->setText(QStringLiteral("✕"));
  m_close->setAccessibleName(QStringLiteral("Close"));
  m_close->setFocusPolicy(Qt::NoFocus);
  m_close->setAutoRaise(true);
  m_close->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 4px; }")
                             .arg(Tokens::css(ThemeColors::kOnAccent)));
  row->addWidget(m_close);
  connect(m_close, &QToolButton::clicked, this, [this] {
    m_hide->stop();
    hideNotice();
  });
  m_opacity->setOpacity(0.0);
  setGraphicsEffect(m_opacity);
  m_fade->setDuration(250);
  // Gone once faded out, unless the next notice is about to take its place.
  connect(m_fade, &QPropertyAnimation::finished, this, [this] {
    if (!m_visible && !m_gap->isActive()) announce(false);
  });
  m_hide->setSingleShot(true);
  connect(m_hide, &QTimer::timeout, this, &CartAddedNotification::hideNotice);
  m_gap->setSingleShot(true);
  m_gap->setInterval(kReplaceGapMs);
  connect(m_gap, &QTimer::timeout, this, [this] {
    if (*m_pending) present(**m_pending);
  });
  // After its first show the widget is not hidden again, merely faded to opacity 0. This attribute
  // is what lets clicks through to the screen below, so it has to follow m_visible.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  hide();
  // The notice is in no layout, so it must watch the parent's resizes to stay centred at the
  // bottom.
  if (parent) parent->installEventFilter(this);
  m_subscription = m_container.listen(cartNotificationProvider, [this] {
    const auto& notice = m_container.read(cartNotificationProvider).state();
    if (notice) showNotification(*notice);
  });
}

CartAddedNotification::~CartAddedNotification() {
  // The timers stop before m_pending is deleted, because the callback of m_gap reads it.
  m_hide->stop();
  m_gap->stop();
  delete m_pending;
}

QString CartAddedNotification::quantityText(const CartNotificationState& notice) {
  const double q = notice.quantity;
  // The tolerance keeps rounding noise from counting as a fraction: 2.9999999999 is treated as 3,
  // while 0.25 is fractional.
  const bool fractional = std::abs(q - std::round(q)) > 1e-9;
  // A weighed 2 gives " (2 kg)", a weighed 0.25 gives " (0.250 kg)", and an unweighed 3 falls
  // through to " (x3)".
  if (notice.isWeighted || fractional) {
    return QStringLiteral(" (") +
           (fractional ? QString::number(q, 'f', 3) : QString::number(static_cast<qint64>(std::llround(q)))) +
           QStringLiteral(" kg)");
  }
  return QStringLiteral(" (x") + QString::number(static_cast<qint64>(std::llround(q))) + QStringLiteral(")");
}

QString CartAddedNotification::text() const { return m_plain; }

void CartAddedNotification::showNotification(const CartNotificationState& notice) {
  // The running countdown belongs to the previous notice and would otherwise cut the new one
  // short.
  m_hide->stop();
  if (m_visible) {
    hideNotice();
    *m_pending = notice;
    m_gap->start();
    return;
  }
  present(notice);
}

void CartAddedNotification::present(const CartNotificationState& notice) {
  m_pending->reset();
  const QString quantity = quantityText(notice);
  m_plain = QStringLiteral("Added ") + notice.productName + quantity + QStringLiteral(" to cart");
  const QColor primary = AppTheme::lightThemeForWidth(1280).primaryColor.lighter(170);
  // The label is rich text, so the name is escaped, and it is shortened first so that the cut
  // can't fall inside an entity such as "&amp;". m_plain keeps the full, unescaped name.
  const QString name = fontMetrics().elidedText(notice.productName, Qt::ElideRight, 260).toHtmlEscaped();
  m_label->setText(QStringLiteral("Added <b>%1</b><span style=\"color:%2\">%3</span> to cart")
                       .arg(name, primary.name(), quantity.toHtmlEscaped()));
  m_visible = true;
  announce(true);
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  place();
  show();
  raise();
  m_fade->stop();
  // Starting from the present opacity lets a notice that interrupts a fade-out brighten from where
  // it is instead of jumping.
  m_fade->setStartValue(m_opacity->opacity());
  m_fade->setEndValue(1.0);
  m_fade->start();
  m_hide->start(kShownMs);
}

void CartAddedNotification::hideNotice() {
  // A second call, for instance from a late timeout, must not restart a fade already under way.
  if (!m_visible) return;
  m_visible = false;
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  m_fade->stop();
  m_fade->setStartValue(m_opacity->opacity());
  m_fade->setEndValue(0.0);
  m_fade->start();
}

void CartAddedNotification::announce(bool shown) {
  // The window's snack bars wait while the notice is up, so neither covers the other.
  if (SnackBarHost* host = scaffoldMessengerKey.currentState()) host->bottomNoticeShown(this, shown);
}

void CartAddedNotification::setBottomOffset(int offset) {
  m_bottom = offset;
  place();
}

void CartAddedNotification::place() {
  QWidget* host = parentWidget();
  if (!host) return;
  // At least 320 wide, but with 16 free on either side: a parent of 1280 and a hint of 280 give
  // 320 at x 480, while a parent of 300 gives 268.
  const int width = std::min(host->width() - 32, std::max(320, sizeHint().width()));
  const int height = std::max(48, sizeHint().height());
  setGeometry((host->width() - width) / 2, host->height() - m_bottom - height, width, height);
}

bool CartAddedNotification::eventFilter(QObject* watched, QEvent* event) {
  // The event goes on to the base class, so watching the parent doesn't swallow its resize.
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void CartAddedNotification::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QColor fill = ThemeColors::Palette::kGray800;
  fill.setAlpha(240);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
}
