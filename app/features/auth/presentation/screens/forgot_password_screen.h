#pragma once

// "/forgot-password": a new password with a code sent to the account's e-mail
// address, in three steps on one page: ask for the code, enter the code with the
// new password, then a confirmation that leads back to sign-in. The back-end
// work goes through the session holder; the page owns its fields, its step and
// the resend countdown.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class Form;
class AppButton;
class AppRouter;
class AuthPageFrame;
class CustomTextField;
class OtpCodeInput;
class PasswordValidator;
class QAbstractButton;
class QLabel;
class QPushButton;
class ResendCountdown;
class WizardFrame;

class ForgotPasswordScreen : public QWidget {
 public:
  ForgotPasswordScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~ForgotPasswordScreen() override;

  [[nodiscard]] int step() const { return m_step; }
  [[nodiscard]] bool isBusy() const { return m_busy; }
  [[nodiscard]] AuthPageFrame* frame() const { return m_frame; }
  [[nodiscard]] QAbstractButton* backButton() const;
  [[nodiscard]] QLabel* appBarTitle() const { return m_barTitle; }
  [[nodiscard]] CustomTextField* emailField() const { return m_email; }
  [[nodiscard]] AppButton* sendButton() const { return m_send; }
  [[nodiscard]] QLabel* codeSentence() const { return m_sentence; }
  [[nodiscard]] OtpCodeInput* codeInput() const { return m_code; }
  [[nodiscard]] CustomTextField* newPasswordField() const { return m_newPassword; }
  [[nodiscard]] CustomTextField* confirmField() const { return m_confirm; }
  [[nodiscard]] PasswordValidator* checklist() const { return m_checklist; }
  [[nodiscard]] ResendCountdown* resendLine() const { return m_resend; }
  [[nodiscard]] AppButton* resetButton() const { return m_reset; }
  [[nodiscard]] QPushButton* loginButton() const { return m_login; }

  void requestOtp();
  void resendOtp();
  void resetPassword();
  // Step 2 back to step 1; from step 1 the page closes.
  void goBack();

  // The text of step 2 for the address as typed.
  static QString codeSentText(const QString& typedEmail);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildRequestStep();
  QWidget* buildResetStep();
  QWidget* buildDoneStep();
  void showStep();
  void setBusy(bool busy);
  void placeAppBar();

  static QCoro::Task<> runRequest(QPointer<ForgotPasswordScreen> self, QString email, bool resend);
  static QCoro::Task<> runReset(QPointer<ForgotPasswordScreen> self, QString email, QString code, QString password);

  ProviderContainer& m_container;
  AppRouter& m_router;
  int m_step = 1;
  Form* m_requestForm = nullptr;
  Form* m_resetForm = nullptr;
  bool m_busy = false;
  AuthPageFrame* m_frame = nullptr;
  QWidget* m_bar = nullptr;
  QPushButton* m_back = nullptr;
  QLabel* m_barTitle = nullptr;
  QWidget* m_requestStep = nullptr;
  QWidget* m_resetStep = nullptr;
  QWidget* m_doneStep = nullptr;
  WizardFrame* m_wizard = nullptr;
  CustomTextField* m_email = nullptr;
  AppButton* m_send = nullptr;
  QLabel* m_sentence = nullptr;
  OtpCodeInput* m_code = nullptr;
  CustomTextField* m_newPassword = nullptr;
  CustomTextField* m_confirm = nullptr;
  PasswordValidator* m_checklist = nullptr;
  ResendCountdown* m_resend = nullptr;
  AppButton* m_reset = nullptr;
  QPushButton* m_login = nullptr;
};
