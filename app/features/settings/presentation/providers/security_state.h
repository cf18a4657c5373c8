#pragma once

// The app-lock state: one immutable value that SecurityNotifier replaces as a
// whole on every change.

#include <optional>

struct SecurityState {
  bool isLockEnabled = false;          // switched on (only ever with a stored PIN)
  bool isBiometricsEnabled = false;    // the user allowed unlocking with biometrics
  bool hasPinSet = false;              // a non-empty PIN is stored
  bool isAppLocked = false;            // the lock screen is due now
  bool isBiometricsAvailable = false;  // the device offers biometric verification (set by loading)
  bool hasPromptedSetup = false;       // the user was already offered the lock set-up

  // The fields to replace; an omitted field keeps its value, and
  // isBiometricsAvailable is always carried over.
  struct Changes {
    std::optional<bool> isLockEnabled{};
    std::optional<bool> isBiometricsEnabled{};
    std::optional<bool> hasPinSet{};
    std::optional<bool> isAppLocked{};
    std::optional<bool> hasPromptedSetup{};
  };
  [[nodiscard]] SecurityState copyWith(const Changes& changes) const {
    SecurityState next = *this;
    if (changes.isLockEnabled) next.isLockEnabled = *changes.isLockEnabled;
    if (changes.isBiometricsEnabled) next.isBiometricsEnabled = *changes.isBiometricsEnabled;
    if (changes.hasPinSet) next.hasPinSet = *changes.hasPinSet;
    if (changes.isAppLocked) next.isAppLocked = *changes.isAppLocked;
    if (changes.hasPromptedSetup) next.hasPromptedSetup = *changes.hasPromptedSetup;
    return next;
  }

  bool operator==(const SecurityState&) const = default;
};
