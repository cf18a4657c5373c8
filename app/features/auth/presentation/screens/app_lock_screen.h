#pragma once

// The full-window PIN pad shown by AppLockOverlay while the app is locked. It
// veils the page beneath, collects four digits from its on-screen keys, asks
// the app-lock holder to check them (or to run a biometric check) and offers
// sign-out through "Reset App / Log Out". After kFreeAttempts wrong PINs in a
// row the keys wait out the holder's back-off, showing the seconds left;
// sign-out stays available while waiting. Physical keys reach nothing: the
// screen holds the focus and drops them.

#include "core/providers/provider.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QPixmap;
class QLabel;
class PinCheckKeys;
class SecurityNotifier;
struct SecurityState;

class PinDotsRow;
class PinPad;

namespace applock {
class LockBadge;
}  // namespace applock

class AppLockScreen : public QWidget {
  Q_OBJECT

 public:
  explicit AppLockScreen(ProviderContainer& container, QWidget* parent = nullptr);
  ~AppLockScreen() override;

  // What the screen shows, for its owner and tests.
  [[nodiscard]] QString enteredPin() const;
  [[nodiscard]] bool isWrongPin() const;
  [[nodiscard]] int shakeCount() const;
  // Seconds left before the next PIN may be tried (0: keys usable).
  [[nodiscard]] int waitSeconds() const;
  [[nodiscard]] QAbstractButton* keyButton(int digit) const;
  [[nodiscard]] QAbstractButton* backspaceButton() const;
  [[nodiscard]] QAbstractButton* biometricsButton() const;
  [[nodiscard]] QAbstractButton* logoutButton() const { return m_logout; }
  [[nodiscard]] QLabel* promptLabel() const { return m_prompt; }
  [[nodiscard]] QLabel* hintLabel() const { return m_hint; }
  // The open "Forgot PIN?" dialog, or null.
  [[nodiscard]] QWidget* logoutDialog() const { return m_dialog && !m_dialog->isHidden() ? m_dialog : nullptr; }

  static QString waitText(int seconds);

  // What lies beneath, drawn blurred under the veil (none: the veil alone).
  void setBackdrop(const QPixmap& beneath);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void triggerBiometrics();
  void showLogoutDialog();

  void render();
  [[nodiscard]] bool isDark() const;
  [[nodiscard]] bool biometricsOffered() const;

  ProviderContainer& m_container;
  std::shared_ptr<SecurityNotifier> m_security;
  Subscription m_securityWatch;
  Subscription m_languageWatch;
  Subscription m_themeWatch;

  bool m_firstShow = true;

  QWidget* m_content = nullptr;
  applock::LockBadge* m_badge = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_prompt = nullptr;
  QLabel* m_hint = nullptr;
  PinDotsRow* m_dots = nullptr;
  PinPad* m_pad = nullptr;
  QAbstractButton* m_logout = nullptr;
  PinCheckKeys* m_keys = nullptr;
  QPointer<QWidget> m_dialog;
  QImage m_backdrop;
};
