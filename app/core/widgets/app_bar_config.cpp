/*
 * Wraps widget builders into shared, read-only parts and looks up the settings published for a
 * route path. The hash takes the parts by address, to agree with operator==, which compares them
 * by identity too.
 */
#include "core/widgets/app_bar_config.h"

#include <QHashFunctions>

AppBarElement makeAppBarElement(AppBarWidgetBuilder build) {
  return std::make_shared<const AppBarWidgetBuilder>(std::move(build));
}

AppBarActions makeAppBarActions(std::vector<AppBarWidgetBuilder> actions) {
  return std::make_shared<const std::vector<AppBarWidgetBuilder>>(std::move(actions));
}

AppBarBottom makeAppBarBottom(AppBarWidgetBuilder build, int preferredHeight) {
  return std::make_shared<const AppBarBottomSpec>(AppBarBottomSpec{std::move(build), preferredHeight});
}

size_t qHash(const AppBarConfig& c, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, c.path);
  seed = combine(seed, c.title.value_or(QString()));
  // Separates no title from an empty one, which the line above hashes alike.
  seed = combine(seed, c.title.has_value());
  seed = combine(seed, reinterpret_cast<quintptr>(c.actions.get()));
  seed = combine(seed, reinterpret_cast<quintptr>(c.bottom.get()));
  seed = combine(seed, reinterpret_cast<quintptr>(c.leading.get()));
  // Unset, false and true give 0, 1 and 2.
  seed = combine(seed, c.centerTitle ? (*c.centerTitle ? 2 : 1) : 0);
  return seed;
}

const AppBarConfig* GlobalAppBarNotifier::entry(const QString& path) const {
  auto it = state().constFind(path);
  // Points into the current map, so it must not be kept across a setMap.
  return it == state().constEnd() ? nullptr : &it.value();
}

const Provider<GlobalAppBarNotifier> globalAppBarProvider("globalAppBarProvider", [](Ref&) {
  return std::make_shared<GlobalAppBarNotifier>();
});
