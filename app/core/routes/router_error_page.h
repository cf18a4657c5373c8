#pragma once

// The page of a location that could not be shown: a plain page without an app bar
// that names the location, centred, with "Go to Home" under the text and, when
// there is somewhere to go back to, the back button at the top left.

#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
struct RouteState;

class RouterErrorPage : public QWidget {
 public:
  explicit RouterErrorPage(const RouteState& state, QWidget* parent = nullptr);

  // "Error: Matched Location " + location + " not found" for an unmatched
  // location; "Error: " + the reason for any other failure.
  static QString messageFor(const RouteState& state);

  [[nodiscard]] QAbstractButton* homeButton() const { return m_home; }
  // The back button, or null while there is nothing to go back to.
  [[nodiscard]] QAbstractButton* backButton() const { return m_back; }

 protected:
  // The back button is chosen again each time the page comes on screen.
  void showEvent(QShowEvent* event) override;

 private:
  void placeBackButton();

  QHBoxLayout* m_topRow = nullptr;
  QAbstractButton* m_home = nullptr;
  QPointer<QAbstractButton> m_back;
};
