#pragma once

// The sign-in page ("/login"): e-mail or phone and password, handed to the
// session holder; the page then follows the session: home, the code step (here
// in the wide layout, "/otp" otherwise), the suspended page, or an error toast.
// Return in the password field signs in, as the button does.

#include "core/providers/provider.h"

#include <QWidget>

class AppButton;
class AppRouter;
class AuthPageFrame;
class CustomTextField;
class Form;
class OtpCodeInput;
class PasswordEye;
class QLabel;
class QPushButton;
class ResendCountdown;

class LoginScreen : public QWidget {
 public:
  LoginScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~LoginScreen() override;

  [[nodiscard]] CustomTextField* identifierField() const { return m_identifier; }
  [[nodiscard]] CustomTextField* passwordField() const { return m_password; }
  [[nodiscard]] AppButton* signInButton() const { return m_signIn; }
  [[nodiscard]] QPushButton* forgotButton() const { return m_forgot; }
  [[nodiscard]] QPushButton* registerButton() const { return m_register; }
  [[nodiscard]] bool isCodeStep() const { return m_codeStep; }
  [[nodiscard]] OtpCodeInput* codeInput() const { return m_code; }
  [[nodiscard]] AppButton* verifyButton() const { return m_verify; }
  [[nodiscard]] ResendCountdown* resendLine() const { return m_resend; }
  [[nodiscard]] QPushButton* backToCredentialsButton() const { return m_back; }
  [[nodiscard]] AuthPageFrame* frame() const { return m_frame; }
  // The credentials: checked together; Return in the password signs in.
  [[nodiscard]] Form* form() const { return m_form; }

  void submit();
  void submitOtp();
  void resendOtp();

 private:
  // Redraws for the session; reacts (navigation, toasts) to a change only.
  void onAuthChanged(bool react);
  void showStep();
  QWidget* buildCredentials();
  QWidget* buildCodeStep();

  ProviderContainer& m_container;
  AppRouter& m_router;
  Subscription m_authWatch;
  AuthPageFrame* m_frame = nullptr;
  QWidget* m_credentials = nullptr;
  QWidget* m_codeContent = nullptr;
  CustomTextField* m_identifier = nullptr;
  CustomTextField* m_password = nullptr;
  Form* m_form = nullptr;
  PasswordEye* m_eye = nullptr;
  AppButton* m_signIn = nullptr;
  QPushButton* m_forgot = nullptr;
  QPushButton* m_register = nullptr;
  bool m_codeStep = false;
  QLabel* m_codeSentence = nullptr;
  OtpCodeInput* m_code = nullptr;
  AppButton* m_verify = nullptr;
  ResendCountdown* m_resend = nullptr;
  QPushButton* m_back = nullptr;
};
