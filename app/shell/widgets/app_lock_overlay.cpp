/*
 * Covers the child widget with a lock screen and decides when time spent away calls for one.
 * Application state changes go through handleLifecycle(), which notes the moment of leaving and
 * asks the security provider to lock on return. The display follows separately: listeners on the
 * security and sign-in state call updateDisplay(), which adds or removes the screen.
 */
#include "shell/widgets/app_lock_overlay.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/screens/app_lock_screen.h"
#include "features/settings/presentation/providers/security_provider.h"

#include "core/services/time_sync_service.h"

#include <QApplication>
#include <QGuiApplication>
#include <QResizeEvent>

namespace {

std::optional<AppLifecycleState> lifecycleOf(Qt::ApplicationState state) {
  // An unknown Qt state yields nullopt and is ignored. No Qt state maps to detached.
  switch (state) {
    case Qt::ApplicationActive:
      return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
      return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
      return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
      return AppLifecycleState::paused;
  }
  return std::nullopt;
}

}  // namespace

AppLockOverlay::AppLockOverlay(ProviderContainer& container, QWidget* child, Clock clock, QWidget* parent)
    : QWidget(parent), m_container(container), m_child(child) {
  setObjectName(QStringLiteral("appLockOverlay"));
  setClock(std::move(clock));
  if (m_child) m_child->setParent(this);

  m_securityWatch = container.listen(securityProvider, [this] { updateDisplay(); });
  m_authWatch = container.listen(authProvider, [this] { updateDisplay(); });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (auto notice = lifecycleOf(state)) handleLifecycle(*notice);
  });
  updateDisplay();
}

AppLockOverlay::~AppLockOverlay() = default;

// The cast holds because updateDisplay() stores nothing but an AppLockScreen in m_lockScreen.
AppLockScreen* AppLockOverlay::lockScreen() const { return static_cast<AppLockScreen*>(m_lockScreen.data()); }

bool AppLockOverlay::isSignedIn(const AuthState& auth) {
  if (!auth.user) return false;
  return auth.status == AuthStatus::authenticated || auth.status == AuthStatus::passwordChangeRequired ||
         auth.status == AuthStatus::suspended;
}

void AppLockOverlay::setClock(Clock clock) {
  m_clock = clock ? std::move(clock) : Clock([] { return TimeSyncService::instance().nowLocal(); });
}

void AppLockOverlay::handleLifecycle(AppLifecycleState state) {
  SecurityNotifier& security = m_container.read(securityProvider);
  const AuthState& auth = m_container.read(authProvider).state();
  if (!security.state().isLockEnabled || !isSignedIn(auth)) return;
  switch (state) {
    case AppLifecycleState::inactive:
    case AppLifecycleState::paused:
      // Only the first moment counts. With inactive at 0 s, paused at 3 s and resumed at 5 s, the
      // time away is 5 s and not 2 s.
      if (!m_awayMoment) m_awayMoment = m_clock();
      return;
    case AppLifecycleState::resumed: {
      if (!m_awayMoment) return;
      // 4,999 ms become 4 and do not lock; 5,000 ms become 5 and do. A clock that went backwards
      // gives a negative or zero value, which does not lock either.
      const qint64 awaySeconds = m_awayMoment->msecsTo(m_clock()) / 1000;  // cut towards zero
      m_awayMoment.reset();
      if (awaySeconds > 4) {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        security.lock();
      }
      return;
    }
    case AppLifecycleState::hidden:
    case AppLifecycleState::detached:
      return;
  }
}

void AppLockOverlay::updateDisplay() {
  const bool locked =
      m_container.read(securityProvider).state().isAppLocked && isSignedIn(m_container.read(authProvider).state());
  if (m_child) m_child->setEnabled(!locked);
  // Both listeners can call this repeatedly; the test for an existing screen keeps a second one
  // from being stacked on top.
  if (locked && !m_lockScreen) {
    // Focus is cleared only when it lies inside the child, so a focused widget elsewhere keeps it.
    if (QWidget* focused = QApplication::focusWidget(); focused && m_child && m_child->isAncestorOf(focused)) {
      focused->clearFocus();
    }
    auto* screen = new AppLockScreen(m_container, this);
    // Only the child is rendered, so the new screen, its sibling, cannot appear in its own
    // backdrop.
    if (m_child) screen->setBackdrop(m_child->grab());
    m_lockScreen = screen;
    m_lockScreen->setGeometry(rect());
    m_lockScreen->show();
    m_lockScreen->raise();
  } else if (!locked && m_lockScreen) {
    // The member is cleared first so that lockScreen() returns null at once. Deletion waits for
    // the event loop, because the unlock may have come from a handler of the screen itself.
    QWidget* screen = m_lockScreen;
    m_lockScreen = nullptr;
    screen->hide();
    screen->deleteLater();
  }
}

void AppLockOverlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_child) m_child->setGeometry(rect());
  if (m_lockScreen) m_lockScreen->setGeometry(rect());
}
