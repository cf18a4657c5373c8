#pragma once

// The page of a location that could not be shown: a plain page without an app bar
// that names the location, centred.

#include <QString>
#include <QWidget>

struct RouteState;

class RouterErrorPage : public QWidget {
 public:
  explicit RouterErrorPage(const RouteState& state, QWidget* parent = nullptr);

  // "Error: Matched Location " + location + " not found" for an unmatched
  // location; "Error: " + the reason for any other failure.
  static QString messageFor(const RouteState& state);
};
