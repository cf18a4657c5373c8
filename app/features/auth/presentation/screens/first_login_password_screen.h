/*
 * Declares the page that makes a user replace a temporary password; submit() drives the change and
 * the accessors expose its widgets.
 */
#pragma once

// "/first-login-change-password": a user with a temporary password chooses a
// personal one before the application opens, or signs out.

#include "core/providers/provider.h"

#include <QWidget>

class AppButton;
class AppRouter;
class CustomTextField;
class Form;
class PasswordValidator;
class QPushButton;

class FirstLoginPasswordScreen : public QWidget {
 public:
  FirstLoginPasswordScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);

  [[nodiscard]] CustomTextField* newPassword() const { return m_new; }
  [[nodiscard]] CustomTextField* confirmPassword() const { return m_confirm; }
  [[nodiscard]] AppButton* activateButton() const { return m_activate; }
  [[nodiscard]] QPushButton* signOutButton() const { return m_signOut; }
  [[nodiscard]] bool isSubmitting() const { return m_submitting; }

  // Does nothing while a change is running or when a field fails its check.
  void submit();

 private:
  // Held by reference: the container and the router must outlive the page.
  ProviderContainer& m_container;
  AppRouter& m_router;
  CustomTextField* m_new = nullptr;
  CustomTextField* m_confirm = nullptr;
  Form* m_form = nullptr;
  PasswordValidator* m_checklist = nullptr;
  AppButton* m_activate = nullptr;
  QPushButton* m_signOut = nullptr;
  // True from a validated submit until its request ends, whether it succeeded or failed.
  bool m_submitting = false;
};
