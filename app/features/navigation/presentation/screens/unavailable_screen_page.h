#pragma once

// The page of a route whose screen is not part of this version: it names the
// screen and says so, and offers nothing else. Its app bar carries the screen's
// name (and, on narrow windows, the menu button).

#include <QWidget>

class ProviderContainer;

class UnavailableScreenPage : public QWidget {
 public:
  UnavailableScreenPage(ProviderContainer& container, QString screenName, QWidget* parent = nullptr);
  [[nodiscard]] const QString& screenName() const { return m_name; }

 protected:
  // Takes the theme's text colours once placed in the themed window.
  void showEvent(QShowEvent* event) override;

 private:
  void restyle();
  QString m_name;
  class QLabel* m_title = nullptr;
  class QLabel* m_text = nullptr;
};
