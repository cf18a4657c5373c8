#pragma once

// The registration page ("/register"): personal details, the business
// workspace, then the code. "Create Account" creates the user account, then the
// pending business record; only with both the session waits for the code. An
// account created by an attempt whose business call failed is kept: the next
// attempt creates the business only.

#include "features/auth/data/models/user_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppButton;
class Form;
class AppRouter;
class AuthPageFrame;
class CustomTextField;
class OtpCodeInput;
class PasswordValidator;
class QLabel;
class QPushButton;
class QStackedWidget;
class ResendCountdown;
template <class T>
class CustomDropdownField;

class RegisterScreen : public QWidget {
 public:
  RegisterScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~RegisterScreen() override;

  [[nodiscard]] int step() const { return m_step; }
  [[nodiscard]] bool isSubmitting() const { return m_submitting; }

  // Step 1.
  CustomTextField* fullName = nullptr;
  CustomTextField* personalEmail = nullptr;
  CustomTextField* personalPhone = nullptr;
  CustomTextField* dateOfBirth = nullptr;
  CustomDropdownField<QString>* gender = nullptr;
  CustomTextField* password = nullptr;
  PasswordValidator* checklist = nullptr;
  CustomTextField* confirmPassword = nullptr;
  QLabel* matchLine = nullptr;
  AppButton* getStartedButton = nullptr;
  QPushButton* loginLink = nullptr;
  // Step 2.
  CustomTextField* businessName = nullptr;
  CustomDropdownField<QString>* category = nullptr;
  CustomTextField* businessEmail = nullptr;
  CustomTextField* registrationNumber = nullptr;
  CustomTextField* address = nullptr;
  CustomTextField* city = nullptr;
  CustomDropdownField<QString>* provinceChoice = nullptr;
  CustomTextField* provinceText = nullptr;
  CustomTextField* country = nullptr;
  QPushButton* backButton = nullptr;
  AppButton* createButton = nullptr;
  // Step 3.
  OtpCodeInput* codeInput = nullptr;
  AppButton* verifyButton = nullptr;
  ResendCountdown* resend = nullptr;
  QPushButton* backToBusinessButton = nullptr;

  [[nodiscard]] QString provinceValue() const { return m_province; }
  // Writes the country as the sheet does: the province is cleared.
  void chooseCountry(const QString& name);
  void selectCountry();
  void chooseDateOfBirth(QDate day);
  void goToStep(int step);
  void submitRegister();
  void submitOtp();
  void resendOtp();

  static const QStringList& sriLankaProvinces();

 private:
  QWidget* buildStep1();
  QWidget* buildStep2();
  QWidget* buildStep3();
  void rebuildProvince();
  void updatePasswordLines();
  void onAuthChanged(bool react);
  static QCoro::Task<> runSubmit(QPointer<RegisterScreen> self);

  ProviderContainer& m_container;
  AppRouter& m_router;
  Subscription m_authWatch;
  AuthPageFrame* m_frame = nullptr;
  QStackedWidget* m_steps = nullptr;
  QWidget* m_provinceHolder = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_subtitle = nullptr;
  QWidget* m_stepBar = nullptr;
  QWidget* m_header = nullptr;
  Form* m_accountForm = nullptr;
  Form* m_businessForm = nullptr;
  int m_step = 1;
  bool m_submitting = false;
  QString m_province;
  std::optional<UserModel> m_createdAccount;
};
