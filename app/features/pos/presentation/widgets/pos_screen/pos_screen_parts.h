#pragma once

// Small pieces the sale screen's parts share: the business currency code, the
// quick weight chips of the weight dialogs, the Cancel / Apply row of its small
// dialogs and the closing toast of a catalogue refresh.

#include "core/providers/provider.h"

#include <QString>

#include <functional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;
class QPushButton;
struct PosProduct;
struct PosRefreshOutcome;

namespace pos_parts {

// The business profile's currency code; "LKR" without a profile or a code.
[[nodiscard]] QString currencyCode(ProviderContainer& container);
// Chips 0.25, 0.5, 0.75, 1, 1.5, 2 and 5 followed by the unit ("0.50 kg", "1 kg");
// each writes its value into the field (0.25, 0.5, 1.0), nothing else.
void addWeightChips(QBoxLayout* into, QLineEdit* field, const QString& unit);
// A row of "Cancel" and the confirming button, right-aligned; returns both.
struct DialogButtons {
  QPushButton* cancel;
  QPushButton* confirm;
};
DialogButtons addDialogButtons(QBoxLayout* into, const QString& confirmText, bool stretchFirst = true);
// How a catalogue refresh ended: "Failed to refresh: " and the error, the
// warning that nothing was refreshed while offline, else `doneText` as success.
void showRefreshOutcome(const PosRefreshOutcome& outcome, const QString& doneText);
// The weighed-item dialog: the name, "PLU: … • Rate: " with the currency
// symbol, the quick weight chips, the weight field (starting at "1.0") and the
// line subtotal; "Add to Cart" hands a weight above 0 to `onAdd` and closes.
void showWeightDialog(QWidget* context, const PosProduct& product, const QString& currencySymbol,
                      std::function<void(double weight)> onAdd);
// A key cap: the key's text in a monospace font inside a small framed box
// ("F10", "Tab"); its accessible name is the key.
QLabel* keyBadge(const QString& key, bool isDark, QWidget* parent = nullptr);
// The key cap's colours for the theme (a cap made before its page was placed).
void styleKeyBadge(QLabel* badge, bool isDark);

}  // namespace pos_parts
