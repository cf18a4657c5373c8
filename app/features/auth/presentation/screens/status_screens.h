#pragma once

// The two dead ends of a signed-in user: "/review" while the registration
// waits for approval, "/suspended" when the account or its workspace is
// suspended. One layout; the button signs out and goes to "/login".

#include "core/providers/provider.h"

#include <QWidget>

class AppButton;
class AppRouter;
class EntranceTimeline;
class QLabel;
class QPushButton;

class AccountStatusScreen : public QWidget {
 public:
  enum class Kind { review, suspended };
  AccountStatusScreen(Kind kind, ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);

  [[nodiscard]] AppButton* button() const { return m_button; }
  [[nodiscard]] QPushButton* footerLink() const { return m_link; }
  [[nodiscard]] QLabel* pill() const { return m_pill; }
  [[nodiscard]] EntranceTimeline* entrance() const { return m_entrance; }

  // What the support link says: no ticket can be opened from here yet.
  static QString supportUnavailableText();

 private:
  ProviderContainer& m_container;
  AppButton* m_button = nullptr;
  QPushButton* m_link = nullptr;
  QLabel* m_pill = nullptr;
  EntranceTimeline* m_entrance = nullptr;
};

class ReviewScreen : public AccountStatusScreen {
 public:
  ReviewScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr)
      : AccountStatusScreen(Kind::review, container, router, parent) {}
};

class SuspendedScreen : public AccountStatusScreen {
 public:
  SuspendedScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr)
      : AccountStatusScreen(Kind::suspended, container, router, parent) {}
};
