#pragma once

// The one-time offer to switch the app lock on, shortly after a signed-in user
// reaches the dashboard: a sheet on the overlay host ("Enable App Lock" or
// "Skip for Now"), recorded as shown however it closes, and the two-step PIN
// sheet it leads to.

#include "core/providers/provider.h"
#include "core/utils/pin_setup_entry.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>

class PinDotsRow;
class PinPad;
class PinSetupKeys;
class QLabel;
class SecurityNotifier;

struct AppLockPromotionSheet {
  static constexpr int kDelayMs = 1500;
  // Waits 1500 ms on the scope's clock (clockProvider), then offers the lock unless the screen has gone, the lock is
  // set up (stored or in memory) or the offer was made before.
  static QCoro::Task<> checkAndPrompt(QPointer<QWidget> screen, ProviderContainer* container);
  // Opens the offer; completes when it has closed (and the PIN sheet, if chosen,
  // has been opened).
  static QCoro::Task<> show(QPointer<QWidget> screen, ProviderContainer* container);
};

class DashboardPinSetupBottomSheet : public SurfacePanel {
  Q_OBJECT

 public:
  DashboardPinSetupBottomSheet(ProviderContainer& container, bool isDark, QWidget* parent = nullptr);
  ~DashboardPinSetupBottomSheet() override;

  [[nodiscard]] const PinSetupEntry& entry() const;
  [[nodiscard]] PinPad* pad() const { return m_pad; }
  [[nodiscard]] QLabel* titleLabel() const { return m_title; }
  [[nodiscard]] QLabel* subtitleLabel() const { return m_subtitle; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void render();
  static QCoro::Task<> storePin(std::shared_ptr<SecurityNotifier> security, QString pin);

  std::shared_ptr<SecurityNotifier> m_security;
  bool m_dark;
  PinSetupKeys* m_keys = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_subtitle = nullptr;
  PinDotsRow* m_dots = nullptr;
  PinPad* m_pad = nullptr;
};
