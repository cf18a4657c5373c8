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

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class PinDotsRow;
class PinPad;
class PinSheetIcon;
class QLabel;
class PinRetryWait;
class SecurityNotifier;

class PinVerifyBottomSheet : public SurfacePanel {
  Q_OBJECT

 public:
  PinVerifyBottomSheet(ProviderContainer& container, std::function<void()> onVerified, QWidget* parent = nullptr);
  ~PinVerifyBottomSheet() override;

  [[nodiscard]] const QString& enteredPin() const { return m_pin; }
  [[nodiscard]] bool hasError() const { return m_error; }
  [[nodiscard]] int shakeCount() const { return m_shakeCount; }
  [[nodiscard]] int waitSeconds() const;
  [[nodiscard]] PinPad* pad() const { return m_pad; }
  [[nodiscard]] PinDotsRow* dots() const { return m_dots; }
  [[nodiscard]] QLabel* titleLabel() const { return m_title; }
  [[nodiscard]] QLabel* subtitleLabel() const { return m_subtitle; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void onDigit(int digit);
  void onBackspace();
  void render();
  static QCoro::Task<> verify(QPointer<PinVerifyBottomSheet> self, std::shared_ptr<SecurityNotifier> security,
                              QString pin);

  ProviderContainer& m_container;
  std::shared_ptr<SecurityNotifier> m_security;
  std::function<void()> m_onVerified;
  bool m_dark;
  QString m_pin;
  bool m_error = false;
  bool m_checking = false;
  int m_shakeCount = 0;
  PinSheetIcon* m_icon = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_subtitle = nullptr;
  PinDotsRow* m_dots = nullptr;
  PinPad* m_pad = nullptr;
  PinRetryWait* m_wait = nullptr;
};

namespace PinSheets {
// Open the sheets over the context's page (the overlay host's bottom sheet:
// a click outside, a drag down or Escape dismisses it).
void showSetup(QWidget* context, ProviderContainer& container, bool isChangingPin);
void showVerify(QWidget* context, ProviderContainer& container, std::function<void()> onVerified);
}  // namespace PinSheets
