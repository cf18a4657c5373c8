#pragma once

// The deciding part of the device dialog, free of widgets: the texts a device
// opens with, the working parts list and its changes, the estimated cost, the
// scan lookup, the preset menus' selection and choice, and the device and parts
// a save returns.

#include "features/products/data/models/product_model.h"
#include "features/repairs/data/models/repair_item_dialog_result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace RepairItemDialogRules {

// The value of the preset menus' "Clear selection" entry.
inline constexpr const char* kClearAll = "__CLEAR_ALL__";

// The dialog's eight texts.
struct DeviceTexts {
  QString itemName;
  QString serial;
  QString issue;
  QString condition;
  QString accessories;
  QString cost;
  QString diagnosticNotes;
  QString resolutionNotes;
};

// A new device: all empty, the cost "0.00"; an edited one: its values (the
// serial in capitals, the accessories joined with ", ", the cost with two
// decimals when above 0).
[[nodiscard]] DeviceTexts textsOf(const std::optional<RepairItemModel>& device);

// The accessories text split at every ",", each piece trimmed, empty ones dropped.
[[nodiscard]] QStringList splitAccessories(const QString& text);

// The sum of quantity × unit price (discounts not applied) and its text: two
// decimals without grouping when above 0, else "0.00".
[[nodiscard]] double estimatedCost(const QList<RepairUsedItemModel>& parts);
[[nodiscard]] QString costText(double sum);

// The catalogue item added: one more of the row with its id, else a new row of
// one at the item's price.
[[nodiscard]] QList<RepairUsedItemModel> withPartAdded(QList<RepairUsedItemModel> parts, const ProductModel& item);
// The row's quantity; its serial numbers cut to the first `quantity`.
[[nodiscard]] QList<RepairUsedItemModel> withQuantity(QList<RepairUsedItemModel> parts, int index, int quantity);
[[nodiscard]] QList<RepairUsedItemModel> withUnitPrice(QList<RepairUsedItemModel> parts, int index, double unitPrice);
[[nodiscard]] QList<RepairUsedItemModel> withSerials(QList<RepairUsedItemModel> parts, int index,
                                                     const QStringList& serials);
[[nodiscard]] QList<RepairUsedItemModel> withoutPart(QList<RepairUsedItemModel> parts, int index);

// The first item whose barcode or SKU equals the code (each trimmed and in capitals).
[[nodiscard]] std::optional<ProductModel> scanMatch(const QList<ProductModel>& catalogue, const QString& code);

// The device and its parts a save returns: the edited device (or a new one)
// with the fields the dialog shows taken from the texts, its id kept when it is
// a record id (else a new one), its status kept ("received" when none); every
// part tied to it.
[[nodiscard]] RepairItemDialogResult result(const std::optional<RepairItemModel>& initial, const DeviceTexts& texts,
                                            const QList<RepairUsedItemModel>& parts);

// Preset menus. The pieces a field's text selects: split at every line break
// and comma, trimmed and lower-cased, empty ones dropped.
[[nodiscard]] QStringList presetSelection(const QString& fieldText);
// Whether the menu marks the preset: one of the pieces (multiple choice), or
// the whole text (single choice).
[[nodiscard]] bool presetSelected(const QString& preset, const QString& fieldText, bool multiple);
// The field's text after choosing the entry (a preset, or kClearAll).
[[nodiscard]] QString choosePreset(const QString& fieldText, const QString& chosen, bool multiple, bool lineMode);

}  // namespace RepairItemDialogRules
