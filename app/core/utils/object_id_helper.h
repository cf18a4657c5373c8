#pragma once

// Record ids made on the device in the back end's form: 24 lower-case hex
// digits of the seconds since 1970 (8), five random bytes (10) and a
// process-wide counter (6).

#include <QString>

#include <optional>

struct ObjectIdHelper {
  static QString generate();
  static bool isValid(const std::optional<QString>& text);

  // The counter's modulus: the counter runs 0 .. kCounterModulus - 1.
  static constexpr quint32 kCounterModulus = 16777215;
  // Sets the counter (tests of the wrap-around).
  static void setCounterForTesting(quint32 value);
};
