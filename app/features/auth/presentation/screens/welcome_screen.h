#pragma once

// The landing page of a signed-out user ("/welcome"): the two ways in, creating
// an account and signing in, each opened on top of this page.

#include "core/providers/provider.h"

#include <QWidget>

class AppButton;
class AppRouter;
class BrandLogo;
class EntranceTimeline;

class WelcomeScreen : public QWidget {
 public:
  WelcomeScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~WelcomeScreen() override;

  [[nodiscard]] AppButton* createAccountButton() const { return m_create; }
  [[nodiscard]] AppButton* loginButton() const { return m_login; }
  [[nodiscard]] BrandLogo* logo() const { return m_logo; }
  [[nodiscard]] EntranceTimeline* entrance() const { return m_entrance; }

 private:
  ProviderContainer& m_container;
  BrandLogo* m_logo = nullptr;
  AppButton* m_create = nullptr;
  AppButton* m_login = nullptr;
  EntranceTimeline* m_entrance = nullptr;
};
