#pragma once

// The sale screen's key map: one key press, tried against the rows in order
// (focus jumps, payment keys, the held carts, the cheat sheet, the drawer, the
// checkout, the quantity keys, Escape, Tab); the first that matches acts. True
// when the press was consumed. The sale screen decides first whether the map is
// active at all (see PosScreen::handleGlobalKeyEvent).

#include "core/providers/provider.h"

#include <functional>

class QKeyEvent;

struct PosKeyMapActions {
  // F9: the held carts sheet; F10: the cheat sheet; F11 and Ctrl+O: the drawer.
  std::function<void()> openHeldCarts{};
  std::function<void()> openShortcuts{};
  std::function<void()> kickDrawer{};
};

namespace pos_keys {

[[nodiscard]] bool handle(const QKeyEvent& event, ProviderContainer& container, const PosKeyMapActions& actions);

}  // namespace pos_keys
