/*
 * Draws a toolbar row and an optional strip under it from a CustomAppBarOptions, putting in new
 * leading, action and bottom parts at each rebuild. A layout keeps the leading and action boxes at
 * the row's ends; the title sits outside that layout, and placeTitle fits it into the room they
 * leave. Showing the bar attaches it to its router and window, whose changes then lead to rebuild
 * or placeTitle. On a top-level page a subscription to the unread notifications calls updateBadge.
 */
#include "core/widgets/custom_app_bar.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/badge_colors.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/main_scaffold_key.h"
#include "core/widgets/network_indicator.h"
#include "core/widgets/unread_notifications_source.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kSidePadding = 8;
constexpr int kButtonSize = 40;

QToolButton* iconButton(const QString& name, LineIcon icon, const QColor& color, QWidget* parent) {
  return new AppIconButton(name, icon, color, kButtonSize, 24, parent);
}

// The location is a by-value parameter, so it lives in the coroutine's frame and not in the click
// handler that started it.
QCoro::Task<> pushLocation(AppRouter* router, QString location) { co_await router->push(std::move(location)); }

}  // namespace

// backgroundColor is left unset, so a bar made from a published entry takes the theme's page
// colour.
CustomAppBarOptions CustomAppBarOptions::fromConfig(const AppBarConfig& config) {
  CustomAppBarOptions o;
  o.title = config.title;
  o.actions = config.actions;
  o.bottom = config.bottom;
  o.leading = config.leading;
  o.centerTitle = config.centerTitle;
  o.automaticallyImplyLeading = false;
  o.showNetworkIndicator = false;
  return o;
}

CustomAppBar::CustomAppBar(ProviderContainer& container, CustomAppBarOptions options, QWidget* parent)
    : QWidget(parent), m_container(container), m_options(std::move(options)) {
  setObjectName(QStringLiteral("customAppBar"));
  setAccessibleName(QStringLiteral("App bar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_row = new QWidget(this);
  m_row->setFixedHeight(kToolbarHeight);
  m_rowLayout = new QHBoxLayout(m_row);
  m_rowLayout->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
  m_rowLayout->setSpacing(4);
  m_leadingBox = new QWidget(m_row);
  auto* leadingLayout = new QHBoxLayout(m_leadingBox);
  leadingLayout->setContentsMargins(0, 0, 0, 0);
  m_actionsBox = new QWidget(m_row);
  auto* actionsLayout = new QHBoxLayout(m_actionsBox);
  actionsLayout->setContentsMargins(0, 0, 0, 0);
  actionsLayout->setSpacing(4);
  // New parts show a turn after they are put in (a rebuild), and the row's
  // ends move only then: the title follows them.
  m_leadingBox->installEventFilter(this);
  m_actionsBox->installEventFilter(this);
  m_rowLayout->addWidget(m_leadingBox);
  m_rowLayout->addStretch(1);
  m_rowLayout->addWidget(m_actionsBox);
  column->addWidget(m_row);

  // The title is a child of the row but not part of its layout. In the layout it could only be
  // centred between the two boxes, which are seldom equally wide, and not on the bar itself.
  m_title = new QLabel(m_row);
  m_title->setObjectName(QStringLiteral("appBarTitle"));
  // Plain text shows a title with characters such as < or & as it was written.
  m_title->setTextFormat(Qt::PlainText);

  rebuild();
}

CustomAppBar::~CustomAppBar() {
  // m_router is a plain pointer and the router may be destroyed before the bar, so the weak token
  // is checked before the pointer is used.
  if (m_router && !m_routerAlive.expired()) m_router->removeListener(m_routerListener);
}

void CustomAppBar::setOptions(CustomAppBarOptions options) {
  m_options = std::move(options);
  rebuild();
}

QString CustomAppBar::badgeText(int unreadCount) {
  if (unreadCount <= 0) return {};
  return unreadCount > 9 ? QStringLiteral("9+") : QString::number(unreadCount);
}

QSize CustomAppBar::preferredSize() const {
  const int bottom = m_options.bottom ? m_options.bottom->preferredHeight : 0;
  return {QWIDGETSIZE_MAX, kToolbarHeight + bottom};
}

QSize CustomAppBar::sizeHint() const { return {QWidget::sizeHint().width(), preferredSize().height()}; }
// A minimum width of zero lets the surrounding layout narrow the bar freely; the title gives way
// by being elided.
QSize CustomAppBar::minimumSizeHint() const { return {0, preferredSize().height()}; }

QColor CustomAppBar::backgroundColor() const {
  if (m_options.backgroundColor) return *m_options.backgroundColor;
  return ThemeColors::plainPage(ThemeBrightness::isDark(this));
}

bool CustomAppBar::isTopLevelPage() const {
  AppRouter* router = AppRouter::of(this);
  // Without a router above it the bar counts as top level, so it gets the bell.
  return !router || !router->canPop();
}

void CustomAppBar::rebuild() {
  const bool dark = ThemeBrightness::isDark(this);
  m_builtDark = dark;
  const QColor iconColor = Tokens::of(dark).text;
  setFixedHeight(preferredSize().height());

  // What the bar showed leaves the window in one go once the new parts are in.
  LayoutClear::Departures leaving(this);

  // Leading: the page's own element, else the back button (which may be none).
  leaving.take(m_leadingBox->layout());
  QWidget* leading = nullptr;
  // An unset leading element and one that holds an empty callback both fall to the back button. A
  // callback that runs and returns null does not: the leading box is then hidden.
  if (m_options.leading && *m_options.leading) {
    leading = (*m_options.leading)();
  } else {
    leading = AppBarLeading::build(this);
  }
  if (leading) m_leadingBox->layout()->addWidget(leading);
  m_leadingBox->setVisible(leading != nullptr);

  // Title.
  TextStyle titleStyle = AppTextStyles::h2(dark).withWeight(700);
  titleStyle.applyTo(m_title);
  m_title->setText(m_options.title.value_or(QString()));
  m_title->setVisible(m_options.title.has_value());

  // Actions, in their fixed order.
  leaving.take(m_actionsBox->layout());
  const bool topLevel = isTopLevelPage();
  // Only a bell watches the notifications; without one they may be let go.
  if (!topLevel) {
    m_unread.reset();
  } else if (!m_unread.isActive()) {
    // The subscription outlives a rebuild, and the isActive test keeps a second one from being
    // made each time the bar is redrawn.
    m_unread = m_container.listen(unreadNotificationsProvider, [this] { updateBadge(); });
  }
  if (m_options.showNetworkIndicator) m_actionsBox->layout()->addWidget(new NetworkIndicator(m_actionsBox));
  if (topLevel) {
    auto* bell = iconButton(QStringLiteral("Notifications"), LineIcon::bell, iconColor, m_actionsBox);
    bell->setObjectName(QStringLiteral("notificationsBell"));
    auto* badge = new QLabel(bell);
    badge->setObjectName(QStringLiteral("notificationBadge"));
    badge->setAlignment(Qt::AlignCenter);
    QFont f = AppTextStyles::bodySmall(dark).withSize(10).withWeight(700).font();
    badge->setFont(f);
    badge->setStyleSheet(QStringLiteral("QLabel#notificationBadge { background: %1; color: %2;"
                                        " border-radius: 8px; padding: 0 4px; }")
                             .arg(BadgeColors::fill(dark).name(), BadgeColors::text(dark).name()));
    // The badge lies over a corner of the bell; clicks on it must pass through to the button.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Both are QPointers, so they turn null by themselves when a later rebuild has led to the old
    // bell's deletion.
    m_bell = bell;
    m_badge = badge;
    connect(bell, &QToolButton::clicked, this, [this] {
      // The router is looked up at the click, so the handler does not hold a pointer that could go
      // stale.
      if (AppRouter* router = AppRouter::of(this)) {
        runDetached(pushLocation(router, QStringLiteral("/notifications")), "[CustomAppBar]");
      }
    });
    m_actionsBox->layout()->addWidget(bell);
    updateBadge();
  }
  if (m_options.actions) {
    for (const auto& build : *m_options.actions) {
      // Empty callbacks and callbacks that return null are passed over, so a page can leave out an
      // action without changing its list.
      if (!build) continue;
      if (QWidget* w = build()) m_actionsBox->layout()->addWidget(w);
    }
  }
  // The menu button is added last and so stands at the right end, after the page's own actions.
  if (topLevel && ResponsiveExtensions::isMobile(this)) {
    auto* menu = iconButton(QStringLiteral("Menu"), LineIcon::menu, iconColor, m_actionsBox);
    menu->setObjectName(QStringLiteral("appBarMenu"));
    connect(menu, &QToolButton::clicked, this, [this] { m_container.read(mainScaffoldKeyProvider).openDrawer(); });
    m_actionsBox->layout()->addWidget(menu);
  }
  m_actionsBox->setVisible(m_actionsBox->layout()->count() > 0);

  // Bottom strip.
  if (m_bottom) {
    layout()->removeWidget(m_bottom);
    leaving.take(m_bottom);
  }
  m_bottom = nullptr;
  if (m_options.bottom && m_options.bottom->build) {
    if (QWidget* strip = m_options.bottom->build()) {
      strip->setParent(this);
      // This is the same height that preferredSize adds to the toolbar, so the row and the strip
      // together fill the bar's fixed height exactly.
      strip->setFixedHeight(m_options.bottom->preferredHeight);
      layout()->addWidget(strip);
      m_bottom = strip;
    }
  }
  // eventFilter compares later window sizes with this value, and rebuilds only when the mobile
  // width has been crossed.
  m_wasMobile = ResponsiveExtensions::isMobile(this);
  // These two steps come after all parts are in: the tab chain is read from the filled boxes, and
  // the title's room depends on them.
  chainFocus();
  placeTitle();
  update();
}

void CustomAppBar::chainFocus() {
  // Reading order: leading element, then the actions from left to right.
  QList<QWidget*> order;
  for (QWidget* box : {m_leadingBox, m_actionsBox}) {
    for (int i = 0; i < box->layout()->count(); ++i) {
      QWidget* w = box->layout()->itemAt(i)->widget();
      if (w && w->focusPolicy() != Qt::NoFocus) order << w;
    }
  }
  // Links neighbours in pairs: a back button, a bell and a menu give two links, back to bell and
  // bell to menu.
  for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void CustomAppBar::updateBadge() {
  if (!m_badge) return;
  const QString text = badgeText(m_container.read(unreadNotificationsProvider).unreadCount());
  m_badge->setText(text);
  m_badge->setVisible(!text.isEmpty());
  if (m_bell) {
    m_bell->setAccessibleDescription(text.isEmpty() ? QString() : text + QStringLiteral(" unread"));
  }
  if (!text.isEmpty()) {
    m_badge->adjustSize();
    const int w = std::max(16, m_badge->sizeHint().width());
    // The right edge stays 2 px inside the 40 px button while the badge grows to the left: a width
    // of 16 starts at x = 22, a width of 24 at x = 14.
    m_badge->setGeometry(kButtonSize - w - 2, 3, w, 16);
  }
}

void CustomAppBar::placeTitle() {
  // A label is not visible before its window is shown, so the call made during construction ends
  // here; the rebuild in showEvent places the title.
  if (!m_title->isVisible()) return;
  // An option that is set wins. Otherwise the title is centred from 600 px of window width, and
  // also while the window size is still empty.
  const bool centre = m_options.centerTitle.value_or(ResponsiveUtils::windowSize(this).width() >= 600 ||
                                                     ResponsiveUtils::windowSize(this).isEmpty());
  const int left = m_leadingBox->isVisible() ? m_leadingBox->geometry().right() + 8 : kSidePadding + 8;
  const int right = m_actionsBox->isVisible() ? m_actionsBox->geometry().left() - 8 : m_row->width() - kSidePadding;
  // The full title's width: the label may still hold an earlier, elided text.
  const QString full = m_options.title.value_or(QString());
  if (m_title->text() != full) m_title->setText(full);
  const int hint = m_title->sizeHint().width();
  QRect r;
  if (centre) {
    // Centred on the bar, kept clear of the leading element and the actions.
    const int side = std::max(left, m_row->width() - right);
    // The wider side is kept free on both sides. In a row 400 wide with left = 48 and right = 280,
    // side is 120 and avail 160: a title of 200 is cut to 160 at x = 120, and one of 100 sits at x
    // = 150.
    const int avail = std::max(0, m_row->width() - 2 * side);
    const int w = std::min(hint, avail);
    r = QRect((m_row->width() - w) / 2, 0, w, kToolbarHeight);
  } else {
    // In a narrow bar the actions can begin before left, which would make the room negative; it is
    // held at zero.
    r = QRect(left, 0, std::max(0, std::min(hint, right - left)), kToolbarHeight);
  }
  m_title->setGeometry(r);
  m_title->setText(m_title->fontMetrics().elidedText(full, Qt::ElideRight, r.width()));
}

void CustomAppBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), backgroundColor());
}

void CustomAppBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Makes the layout move the two boxes to the new width now; placeTitle reads their geometry and
  // would otherwise use the old positions.
  m_row->layout()->activate();
  placeTitle();
}

void CustomAppBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  watchRouterAndWindow();
  // A hidden bar skips router and window changes, so it is built again each time it is shown.
  rebuild();
}

void CustomAppBar::watchRouterAndWindow() {
  // The bar may have been moved to another window since it was last shown, so the filter moves
  // from the old window to the new one.
  if (window() != m_watchedWindow) {
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window();
    if (m_watchedWindow && m_watchedWindow != this) m_watchedWindow->installEventFilter(this);
  }
  AppRouter* router = AppRouter::of(this);
  // The same router keeps its listener; adding one at every show would run rebuild several times
  // for one navigation.
  if (router == m_router) return;
  if (m_router && !m_routerAlive.expired()) m_router->removeListener(m_routerListener);
  m_router = router;
  m_routerAlive = router ? router->aliveToken() : std::weak_ptr<bool>();
  if (router) {
    QPointer<CustomAppBar> self(this);
    // The callback holds a QPointer because the router may call it after the bar is gone. A bar
    // out of sight waits for its next showEvent.
    m_routerListener = router->addListener([self] {
      if (self && self->isVisible()) self->rebuild();
    });
  }
}

void CustomAppBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The theme was applied again above the bar: redraw its parts in it.
  if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) && !m_restylePending) {
    // One theme change can raise both events, several times over. The flag folds them into one
    // check on a later turn of the event loop.
    m_restylePending = true;
    QTimer::singleShot(0, this, [this] {
      m_restylePending = false;
      if (m_builtDark != ThemeBrightness::isDark(this)) rebuild();
    });
  }
}

bool CustomAppBar::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == m_leadingBox || watched == m_actionsBox) &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show ||
       event->type() == QEvent::Hide)) {
    // The boxes move after rebuild has returned, once the layout has run, so the title is placed
    // again from their final edges.
    placeTitle();
    return QWidget::eventFilter(watched, event);
  }
  if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
    // Crossing the mobile width changes which buttons the bar has; on the same side of it only the
    // title's place can change.
    if (ResponsiveExtensions::isMobile(this) != m_wasMobile) {
      // A bar out of sight (a page under the top one) is drawn anew when shown.
      if (isVisible()) rebuild();
    } else {
      placeTitle();
    }
  }
  return QWidget::eventFilter(watched, event);
}
