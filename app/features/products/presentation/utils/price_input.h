#pragma once

// The check of a typed price, shared by every place a catalogue price is typed:
// a decimal number written with a point ("1250", "1250.5", ".5"), not below 0.
// "1,500" (a grouping or decimal comma) and "abc" are refused, never read as 0.

#include <QString>

#include <optional>

namespace PriceInput {

// The message for a text that is not a price; none when it is one. An empty text
// (after trimming) is refused only when `required`.
[[nodiscard]] std::optional<QString> error(const QString& text, bool required);
// The price of a text that passed the check; an empty text is 0.
[[nodiscard]] double value(const QString& text);

}  // namespace PriceInput
