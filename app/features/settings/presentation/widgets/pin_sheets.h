#pragma once

// The two PIN sheets of the settings: the setup sheet asks for a new PIN twice
// and stores it through the app-lock holder (which switches the lock on);
// PinVerifyBottomSheet asks for the current PIN and then runs its opener's
// follow-up. Both take digits from their own keypad (and the number keys).
//
// The check counts wrong PINs through the same back-off as the lock screen: a
// wait running (also one the lock screen began) turns the keys off and says how
// long, so the sheet is no way round the lock screen's limit.

#include "core/providers/provider.h"
#include "core/widgets/pin_sheet.h"

#include <QString>

#include <functional>
#include <memory>

class PinCheckKeys;
class PinDotsRow;
class PinPad;
class PinSheetIcon;
class QLabel;
class SecurityNotifier;

class PinVerifyBottomSheet : public SurfacePanel {
  Q_OBJECT

 public:
  PinVerifyBottomSheet(ProviderContainer& container, std::function<void()> onVerified, QWidget* parent = nullptr);
  ~PinVerifyBottomSheet() override;

  [[nodiscard]] const QString& enteredPin() const;
  [[nodiscard]] bool hasError() const;
  [[nodiscard]] int shakeCount() const;
  [[nodiscard]] int waitSeconds() const;
  [[nodiscard]] PinPad* pad() const { return m_pad; }
  [[nodiscard]] PinDotsRow* dots() const { return m_dots; }
  [[nodiscard]] QLabel* titleLabel() const { return m_title; }
  [[nodiscard]] QLabel* subtitleLabel() const { return m_subtitle; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void render();
  void verified();

  ProviderContainer& m_container;
  std::shared_ptr<SecurityNotifier> m_security;
  std::function<void()> m_onVerified;
  bool m_dark;
  PinCheckKeys* m_keys = nullptr;
  PinSheetIcon* m_icon = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_subtitle = nullptr;
  PinDotsRow* m_dots = nullptr;
  PinPad* m_pad = nullptr;
};

namespace PinSheets {
// Open the sheets over the context's page (the overlay host's bottom sheet:
// a click outside, a drag down or Escape dismisses it).
void showSetup(QWidget* context, ProviderContainer& container, bool isChangingPin);
void showVerify(QWidget* context, ProviderContainer& container, std::function<void()> onVerified);
}  // namespace PinSheets
