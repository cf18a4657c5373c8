#pragma once

// The app bar's back button. A page that can go back on its page stack goes back;
// a page reached by replacing the location (a link, a notification, a restart on
// a detail page) goes to its parent from a fixed table of path prefixes.
//
// Going back asks the page first, as the system back action does
// (AppRouter::maybePop): a page with unsaved changes can hold the request.

#include <QColor>

#include <functional>
#include <optional>

class QAbstractButton;
class QString;
class QWidget;

struct AppBarLeading {
  // The parent location of a path (a query is allowed), or none.
  [[nodiscard]] static std::optional<QString> getParentPath(const QString& path);

  // The back button for the page that holds the context, or null when there is
  // nothing to go back to (no page below and no parent). The icon is in the
  // colour when given, else the theme's strong text colour. onPressed, when
  // given, replaces the whole tap behaviour.
  [[nodiscard]] static QAbstractButton* build(QWidget* context, std::optional<QColor> color = std::nullopt,
                                              std::function<void()> onPressed = {});
};
