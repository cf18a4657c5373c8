#pragma once

// The page the notifications inbox opens when a notification names no record it
// can open, or opening the record failed: the app bar title "Error" and one
// centred line of text; it has no action of its own.

#include <QWidget>

class ProviderContainer;
class QLabel;

class NotificationErrorPage : public QWidget {
 public:
  explicit NotificationErrorPage(ProviderContainer& container, QWidget* parent = nullptr);

  [[nodiscard]] QLabel* message() const { return m_text; }

 protected:
  // Takes the theme's text colour once placed in the themed window.
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* m_text = nullptr;
};
