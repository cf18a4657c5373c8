#pragma once

// The one editing rule of a used part's quantity and unit price, shared by the
// device dialog's part rows, the device card's parts table and the used parts
// list: what the two fields show, which typed texts count, and what a field
// shows again when it is left with a text that does not.

#include <QString>

#include <optional>

namespace PartRowEditing {

// The quantity as a whole number.
[[nodiscard]] QString quantityText(int quantity);
// The unit price without decimals when whole, else with two (1500, 1499.50).
[[nodiscard]] QString priceText(double unitPrice);
// Always two decimals (12.00): what a left field shows after an unusable text.
[[nodiscard]] QString restoredPriceText(double unitPrice);

// A typed quantity that counts: the trimmed text a whole number above 0.
[[nodiscard]] std::optional<int> readQuantity(const QString& text);
// A typed price that counts: the trimmed text a number of 0 or more.
[[nodiscard]] std::optional<double> readPrice(const QString& text);

}  // namespace PartRowEditing
