#pragma once

// The code page ("/otp"): the six digits sent to the pending e-mail or phone,
// verified by the session holder; a new code after the 60 s countdown; home
// once the session is signed in.

#include "core/providers/provider.h"

#include <QWidget>

class AppButton;
class AppRouter;
class AuthPageFrame;
class CustomAppBar;
class OtpCodeInput;
class QLabel;
class ResendCountdown;

class OtpScreen : public QWidget {
 public:
  OtpScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~OtpScreen() override;

  [[nodiscard]] OtpCodeInput* codeInput() const { return m_code; }
  [[nodiscard]] AppButton* verifyButton() const { return m_verify; }
  [[nodiscard]] ResendCountdown* resendLine() const { return m_resend; }
  [[nodiscard]] QLabel* sentence() const { return m_sentence; }
  [[nodiscard]] CustomAppBar* appBar() const { return m_appBar; }

  void submit();
  void resend();

 private:
  void onAuthChanged(bool react);
  void placeAppBar();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ProviderContainer& m_container;
  AppRouter& m_router;
  Subscription m_authWatch;
  AuthPageFrame* m_frame = nullptr;
  CustomAppBar* m_appBar = nullptr;
  QLabel* m_sentence = nullptr;
  OtpCodeInput* m_code = nullptr;
  AppButton* m_verify = nullptr;
  ResendCountdown* m_resend = nullptr;
};

// The sentence above the code cells for the session's pending identifiers.
QString codeSentFor(const struct AuthState& state, const QString& fallback);
