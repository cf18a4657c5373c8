#include "features/navigation/presentation/screens/main_navigation_shell.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/navigation/presentation/utils/navigation_menu_model.h"
#include "features/navigation/presentation/widgets/navigation_bottom_bar.h"
#include "features/navigation/presentation/widgets/navigation_mobile_drawer.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"
#include "features/repairs/presentation/providers/repair_config_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_colors.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_bar_config.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/main_scaffold_key.h"
#include "core/widgets/panel_parts.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kDrawerWidth = 304;

// The dimmed area behind the open drawer; a click on it closes the drawer.
class DrawerLayer : public QWidget {
 public:
  DrawerLayer(QWidget* parent, std::function<void()> onDismiss) : QWidget(parent), m_dismiss(std::move(onDismiss)) {
    setObjectName(QStringLiteral("navigationDrawerLayer"));
  }
  QWidget* panel = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ThemeColors::scrim(138));
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (panel && panel->geometry().contains(event->pos())) return;
    if (m_dismiss) m_dismiss();
  }
  void resizeEvent(QResizeEvent*) override {
    if (panel) panel->setGeometry(0, 0, qMin(kDrawerWidth, width() * 85 / 100), height());
  }

 private:
  std::function<void()> m_dismiss;
};

}  // namespace

MainNavigationShell::MainNavigationShell(ProviderContainer& container, BranchShell& navigationShell, ParentOf parentOf,
                                         QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_shell(&navigationShell),
      m_parentOf(parentOf ? std::move(parentOf) : ParentOf(&AppBarLeading::getParentPath)) {
  setObjectName(QStringLiteral("mainNavigationShell"));
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(0);
  m_branchView = navigationShell.branchView();
  m_branchView->setParent(this);
  m_shellAlive = navigationShell.aliveToken();
  m_shellListener = navigationShell.addListener([this] {
    updateBottomBar();
    updateAppBar();
  });
  m_subscriptions.push_back(container.listen(globalAppBarProvider, [this] { updateAppBar(); }));
  // App bars anywhere inside open the drawer through this key.
  QPointer<MainNavigationShell> keyed(this);
  m_scaffoldKey = container.readShared(mainScaffoldKeyProvider);
  m_scaffoldKey->attach(this, [keyed] {
    if (keyed) keyed->openDrawer();
  });
  QPointer<MainNavigationShell> self(this);
  navigationShell.setPopGuard([self] { return self ? self->allowPop() : true; });

  // A sign-in while the shell is up: a move to authenticated from any other status.
  m_subscriptions.push_back(
      container.listenState(authProvider, [this](const AuthState& previous, const AuthState& next) {
        if (next.status == AuthStatus::authenticated && previous.status != AuthStatus::authenticated) {
          loadBusinessIfNeeded();
        }
      }));
  relayout(true);
  // After the first frame, without waiting.
  QTimer::singleShot(0, this, [this] { start(); });
}

MainNavigationShell::~MainNavigationShell() {
  if (!m_shellAlive.expired()) {
    m_shell->removeListener(m_shellListener);
    m_shell->setPopGuard({});
  }
  if (m_window) m_window->removeEventFilter(this);
  m_scaffoldKey->detach(this);
}

void MainNavigationShell::start() {
  loadBusinessIfNeeded();
  // The repair presets the device dialog offers (their holder follows the
  // business profile from then on).
  runDetached(m_container.read(repairConfigProvider).load(), "MainNavigationShell.repairConfig");
}

void MainNavigationShell::loadBusinessIfNeeded() {
  const AuthState& auth = m_container.read(authProvider).state();
  if (auth.status != AuthStatus::authenticated) return;
  BusinessNotifier& business = m_container.read(businessProvider);
  if (business.state().business || business.state().status != BusinessStatus::initial) return;
  std::optional<QString> businessId = auth.user ? auth.user->businessId : std::nullopt;
  if (businessId && businessId->isEmpty()) businessId.reset();
  runDetached(business.loadCachedBusiness(businessId), "MainNavigationShell.loadCachedBusiness");
}

QString MainNavigationShell::currentPath() const {
  if (m_shellAlive.expired()) return QStringLiteral("/");
  const QString location = m_shell->location();
  return routing::pathOf(location.isEmpty() ? QStringLiteral("/") : location);
}

void MainNavigationShell::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Placed in the themed window now: its brightness decides the colours.
  relayout();
}

void MainNavigationShell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
  if (m_drawerLayer) m_drawerLayer->setGeometry(rect());
}

bool MainNavigationShell::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window && event->type() == QEvent::Resize) relayout();
  return QWidget::eventFilter(watched, event);
}

void MainNavigationShell::relayout(bool force) {
  if (QWidget* w = window(); w != m_window) {
    if (m_window) m_window->removeEventFilter(this);
    m_window = w;
    if (w && w != this) w->installEventFilter(this);
  }
  const bool wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  const bool dark = Tokens::of(this).isDark;
  if (!force && m_laidOut && wide == m_wide && dark == m_dark) return;
  m_wide = wide;
  m_dark = dark;
  m_laidOut = true;

  // The old frame goes once the new one holds the branch view: the view moves
  // from one frame into the other in one step (each move of the page's widgets
  // to another parent costs a pass over all of them).
  QPointer<QWidget> oldFrame = m_frame;
  QPointer<QWidget> oldLayer = m_drawerLayer;
  const auto dropOldFrame = [&] {
    if (oldFrame) {
      oldFrame->hide();
      oldFrame->deleteLater();
    }
    if (oldLayer) {
      oldLayer->hide();
      oldLayer->deleteLater();
    }
  };
  if (oldFrame) oldFrame->hide();
  if (oldLayer) oldLayer->hide();
  m_frame = nullptr;
  m_drawerLayer = nullptr;
  m_sidebar = nullptr;
  m_bottomBar = nullptr;
  m_drawer = nullptr;
  m_topBarBox = nullptr;
  m_appBar = nullptr;
  m_appBarConfig.reset();
  if (m_shellAlive.expired() || !m_branchView) {
    // Take the branch view out of the old frame before that goes.
    if (m_branchView) {
      m_branchView->setParent(this);
      m_branchView->hide();
    }
    dropOldFrame();
    return;
  }

  if (wide) {
    m_sidebar = new NavigationSidebar(m_container, *m_shell, nullptr, dark, this);
    m_frame = m_sidebar;
    dropOldFrame();
    m_layout->addWidget(m_sidebar);
    m_sidebar->show();
    m_branchView->show();
    updateAppBar();
    return;
  }
  auto* frame = new QWidget(this);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_topBarBox = new QVBoxLayout();
  m_topBarBox->setContentsMargins(0, 0, 0, 0);
  column->addLayout(m_topBarBox);
  m_branchView->setParent(frame);
  column->addWidget(m_branchView, 1);
  m_bottomBar = new NavigationBottomBar(m_container, *m_shell, dark, frame);
  column->addWidget(m_bottomBar);
  m_frame = frame;
  dropOldFrame();
  m_layout->addWidget(frame);
  frame->show();
  m_branchView->show();

  QPointer<MainNavigationShell> self(this);
  const auto close = [self] {
    if (self) self->closeDrawer();
  };
  auto* layer = new DrawerLayer(this, close);
  m_drawer = new NavigationMobileDrawer(m_container, *m_shell, dark, close, layer);
  layer->panel = m_drawer;
  layer->setGeometry(rect());
  layer->hide();
  m_drawerLayer = layer;
  updateBottomBar();
  updateAppBar();
}

void MainNavigationShell::updateAppBar() {
  // The bar registered for exactly this path, else none.
  const AppBarConfig* entry = m_container.read(globalAppBarProvider).entry(currentPath());
  std::optional<AppBarConfig> config = entry ? std::optional<AppBarConfig>(*entry) : std::nullopt;
  if (config == m_appBarConfig && (m_appBar || !config)) return;
  m_appBarConfig = config;
  if (m_appBar) {
    m_appBar->hide();
    m_appBar->deleteLater();
    m_appBar = nullptr;
  }
  CustomAppBar* bar = config ? new CustomAppBar(m_container, CustomAppBarOptions::fromConfig(*config)) : nullptr;
  m_appBar = bar;
  if (m_sidebar) {
    m_sidebar->setAppBar(bar);
  } else if (m_topBarBox && bar) {
    bar->setParent(m_frame);
    bar->setFixedHeight(bar->preferredSize().height());
    m_topBarBox->addWidget(bar);
    bar->show();
  } else if (bar) {
    bar->deleteLater();
    m_appBar = nullptr;
  }
}

void MainNavigationShell::updateBottomBar() {
  if (!m_bottomBar) return;
  m_bottomBar->setVisible(navigation_menu::isTopLevelPath(currentPath()));
}

void MainNavigationShell::openDrawer() {
  if (!m_drawerLayer) return;
  m_drawerLayer->setGeometry(rect());
  m_drawerLayer->show();
  m_drawerLayer->raise();
}

void MainNavigationShell::closeDrawer() {
  if (m_drawerLayer && m_drawerLayer->isVisible()) m_drawerLayer->hide();
}

bool MainNavigationShell::isDrawerOpen() const { return m_drawerLayer && m_drawerLayer->isVisible(); }

bool MainNavigationShell::allowPop() {
  if (m_shellAlive.expired()) return true;
  AppRouter& router = m_shell->router();
  const std::optional<QString> parent = m_parentOf ? m_parentOf(currentPath()) : std::nullopt;
  if (router.rootLocations().size() > 1 || (!parent && m_shell->currentIndex() == NavBranch::dashboard)) {
    return true;
  }
  if (parent) {
    router.go(*parent);
  } else {
    m_shell->goBranch(NavBranch::dashboard);
  }
  return false;
}
