#pragma once

// The cashier's choice between the standard sale screen and the focused checkout
// layout, kept in the preferences under "pos_layout_mode" (its index).

#include "core/providers/listenable.h"
#include "core/providers/provider.h"

#include <memory>

class Preferences;

enum class PosLayoutMode { standard = 0, focusedCheckout = 1 };

class PosLayoutNotifier final : public StateNotifier<PosLayoutMode> {
 public:
  static constexpr const char* kPreferenceKey = "pos_layout_mode";

  // Starts with standard, then takes the stored index when it is 0 or 1.
  explicit PosLayoutNotifier(std::shared_ptr<Preferences> preferences);

  // Switches standard to focusedCheckout and anything else to standard,
  // publishes it and then stores its index.
  void toggleLayoutMode();

 private:
  void loadStored();

  std::shared_ptr<Preferences> m_preferences;
};

extern const Provider<PosLayoutNotifier> posLayoutProvider;
