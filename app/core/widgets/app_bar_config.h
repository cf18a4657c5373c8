#pragma once

// The app-bar settings a page inside the navigation shell publishes for its route
// path, and the application-wide map of them that the shell draws its one bar
// from. The parts of a bar (actions, strip under it, leading element) are widget
// builders, so the shell can build them into its own bar; a part is compared by
// identity, as the same builder object.

#include "core/providers/provider.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

// Makes one widget of a bar, parented by the caller.
using AppBarWidgetBuilder = std::function<QWidget*()>;
using AppBarElement = std::shared_ptr<const AppBarWidgetBuilder>;
using AppBarActions = std::shared_ptr<const std::vector<AppBarWidgetBuilder>>;

// A strip under the bar (a tab bar, ...) and the height it asks for.
struct AppBarBottomSpec {
  AppBarWidgetBuilder build;
  int preferredHeight = 0;
};
using AppBarBottom = std::shared_ptr<const AppBarBottomSpec>;

// Helpers that wrap builders into shareable parts.
[[nodiscard]] AppBarElement makeAppBarElement(AppBarWidgetBuilder build);
[[nodiscard]] AppBarActions makeAppBarActions(std::vector<AppBarWidgetBuilder> actions);
[[nodiscard]] AppBarBottom makeAppBarBottom(AppBarWidgetBuilder build, int preferredHeight);

struct AppBarConfig {
  QString path;  // the route path, without query
  std::optional<QString> title;
  AppBarActions actions;
  AppBarBottom bottom;
  AppBarElement leading;
  std::optional<bool> centerTitle;

  // Equal when path, title and centerTitle are equal and actions, bottom and
  // leading are the very same objects: a page that makes a new action list on
  // every rebuild never gives an equal config.
  friend bool operator==(const AppBarConfig& a, const AppBarConfig& b) {
    return a.path == b.path && a.title == b.title && a.actions == b.actions && a.bottom == b.bottom &&
           a.leading == b.leading && a.centerTitle == b.centerTitle;
  }
  friend bool operator!=(const AppBarConfig& a, const AppBarConfig& b) { return !(a == b); }
};

[[nodiscard]] size_t qHash(const AppBarConfig& config, size_t seed = 0);

using AppBarConfigMap = QMap<QString, AppBarConfig>;

// The map from route path to settings. Never changed in place: every change
// replaces it, and each replacement is reported.
class GlobalAppBarNotifier : public StateNotifier<AppBarConfigMap> {
 public:
  void setMap(AppBarConfigMap map) { setState(std::move(map)); }
  [[nodiscard]] const AppBarConfig* entry(const QString& path) const;
};

// Created at its first read, kept for the whole run; written only by
// AppBarConfigurator, read by the shell.
extern const Provider<GlobalAppBarNotifier> globalAppBarProvider;
