#pragma once

// The one wait of the pickers that ask the back end.

namespace PickerWait {

// The pause after the last key before a picker that asks the back end sends its
// query. A picker filtering rows it already holds answers at every key.
inline constexpr int kDebounceMs = 350;

}  // namespace PickerWait
