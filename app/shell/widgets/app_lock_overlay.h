#pragma once

// The outermost layer around every page: while the app is locked and a user is
// signed in it lays AppLockScreen over its whole child (the page with its toasts
// and the rate-limit banner), which is then also closed to input. It locks the
// app when the application comes back more than 4 whole seconds after it first
// left the foreground, measured on the server-corrected clock, while the lock is
// on and a user is signed in.

#include "core/providers/provider.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppLockScreen;
struct AuthState;

// The application's life-cycle notices (Qt's application states map onto them).
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

class AppLockOverlay : public QWidget {
  Q_OBJECT

 public:
  // The current local time; the server-corrected clock by default.
  using Clock = std::function<QDateTime()>;

  AppLockOverlay(ProviderContainer& container, QWidget* child, Clock clock = {}, QWidget* parent = nullptr);
  ~AppLockOverlay() override;

  [[nodiscard]] QWidget* child() const { return m_child; }
  // The lock screen on top, or null.
  [[nodiscard]] AppLockScreen* lockScreen() const;
  // When the application was first seen leaving the foreground, if recorded.
  [[nodiscard]] std::optional<QDateTime> awayMoment() const { return m_awayMoment; }

  // One life-cycle notice (the platform's application-state changes arrive here).
  void handleLifecycle(AppLifecycleState state);
  // Measures the time away on `clock` from now on (the server-corrected clock
  // when empty): a whole-app run moves time on instead of waiting it out.
  void setClock(Clock clock);

  [[nodiscard]] static bool isSignedIn(const AuthState& auth);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void updateDisplay();

  ProviderContainer& m_container;
  QPointer<QWidget> m_child;
  Clock m_clock;
  std::optional<QDateTime> m_awayMoment;
  QPointer<QWidget> m_lockScreen;  // the AppLockScreen on top
  Subscription m_securityWatch;
  Subscription m_authWatch;
};
