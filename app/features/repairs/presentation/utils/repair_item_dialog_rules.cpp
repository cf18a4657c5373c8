/*
 * Holds the decisions behind the device dialog as plain functions without shared state. textsOf()
 * fills the fields when the dialog opens, the with... functions each take the parts list by value
 * and return the changed copy, and result() turns texts and parts back into a device on save. The
 * preset functions treat a field's text itself as the selection, so there is no separate list of
 * chosen presets to keep in step.
 */
#include "features/repairs/presentation/utils/repair_item_dialog_rules.h"

#include "core/utils/object_id_helper.h"

#include <QRegularExpression>

#include <cmath>

namespace RepairItemDialogRules {

DeviceTexts textsOf(const std::optional<RepairItemModel>& device) {
  DeviceTexts t;
  t.cost = QStringLiteral("0.00");
  if (!device) return t;
  t.itemName = device->itemName;
  t.serial = device->serialNumber.toUpper();
  t.issue = device->issueDescription;
  t.condition = device->condition;
  t.accessories = device->accessories.join(QStringLiteral(", "));
  t.cost = costText(device->cost);
  t.diagnosticNotes = device->diagnosticNotes;
  t.resolutionNotes = device->resolutionNotes;
  return t;
}

// Reverses the ", " join made in textsOf(): "Case, , Charger " gives "Case" and "Charger". An
// accessory whose own name holds a comma comes back as two.
QStringList splitAccessories(const QString& text) {
  QStringList out;
  for (const QString& piece : text.split(QLatin1Char(','))) {
    const QString t = piece.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

double estimatedCost(const QList<RepairUsedItemModel>& parts) {
  double sum = 0;
  for (const RepairUsedItemModel& p : parts) sum += p.quantity * p.unitPrice;
  return sum;
}

QString costText(double sum) { return sum > 0 ? QString::number(sum, 'f', 2) : QStringLiteral("0.00"); }

QList<RepairUsedItemModel> withPartAdded(QList<RepairUsedItemModel> parts, const ProductModel& item) {
  for (RepairUsedItemModel& p : parts) {
    // Adding the same product again raises the count of its first row and leaves that row's unit
    // price as it is, even if it was changed by hand or the catalogue price differs.
    if (p.productId == item.id) {
      ++p.quantity;
      return parts;
    }
  }
  RepairUsedItemModel row;
  row.productId = item.id;
  row.product = item;
  row.quantity = 1;
  row.unitPrice = item.price;
  row.discount = 0;
  row.discountType = QStringLiteral("percentage");
  parts.append(row);
  return parts;
}

QList<RepairUsedItemModel> withQuantity(QList<RepairUsedItemModel> parts, int index, int quantity) {
  if (index < 0 || index >= parts.size()) return parts;
  RepairUsedItemModel& p = parts[index];
  p.quantity = quantity;
  // Lowering the quantity from 5 to 3 drops the last two of five serial numbers; raising it adds
  // none. The clamp to 0 matters because mid() takes a length of -1 as "everything that is left".
  if (p.serialNumbers.size() > quantity) p.serialNumbers = p.serialNumbers.mid(0, qMax(0, quantity));
  return parts;
}

QList<RepairUsedItemModel> withUnitPrice(QList<RepairUsedItemModel> parts, int index, double unitPrice) {
  if (index >= 0 && index < parts.size()) parts[index].unitPrice = unitPrice;
  return parts;
}

QList<RepairUsedItemModel> withSerials(QList<RepairUsedItemModel> parts, int index, const QStringList& serials) {
  if (index >= 0 && index < parts.size()) parts[index].serialNumbers = serials;
  return parts;
}

QList<RepairUsedItemModel> withoutPart(QList<RepairUsedItemModel> parts, int index) {
  if (index >= 0 && index < parts.size()) parts.removeAt(index);
  return parts;
}

std::optional<ProductModel> scanMatch(const QList<ProductModel>& catalogue, const QString& code) {
  const QString wanted = code.trimmed().toUpper();
  // A blank code must stop here, or it would match the first item that has an empty barcode or
  // SKU.
  if (wanted.isEmpty()) return std::nullopt;
  for (const ProductModel& item : catalogue) {
    if (item.barcode.trimmed().toUpper() == wanted || item.sku.trimmed().toUpper() == wanted) return item;
  }
  return std::nullopt;
}

RepairItemDialogResult result(const std::optional<RepairItemModel>& initial, const DeviceTexts& texts,
                              const QList<RepairUsedItemModel>& parts) {
  // Starting from the initial device keeps the fields the dialog does not show.
  RepairItemModel device = initial.value_or(RepairItemModel{});
  // The id is settled before the parts are copied below, because each part stores it as its link
  // to the device. A device whose id is not a valid record id gets a fresh one, and its parts
  // follow.
  device.id = initial && ObjectIdHelper::isValid(initial->id) ? initial->id : ObjectIdHelper::generate();
  device.itemName = texts.itemName.trimmed();
  device.serialNumber = texts.serial.trimmed().toUpper();
  device.issueDescription = texts.issue.trimmed();
  device.condition = texts.condition.trimmed();
  device.accessories = splitAccessories(texts.accessories);
  bool ok = false;
  const double cost = texts.cost.trimmed().toDouble(&ok);
  // Text that is not a number, or reads as infinite or NaN, is saved as cost 0.
  device.cost = ok && std::isfinite(cost) ? cost : 0.0;
  device.diagnosticNotes = texts.diagnosticNotes.trimmed();
  device.resolutionNotes = texts.resolutionNotes.trimmed();
  if (device.status.isEmpty()) device.status = QStringLiteral("received");
  RepairItemDialogResult out;
  out.item = device;
  for (RepairUsedItemModel p : parts) {
    p.repairItemId = device.id;
    out.usedParts.append(p);
  }
  return out;
}

QStringList presetSelection(const QString& fieldText) {
  QStringList out;
  static const QRegularExpression separators(QStringLiteral("[\\n,]"));
  for (const QString& piece : fieldText.split(separators)) {
    const QString t = piece.trimmed().toLower();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

// Both sides are compared in lower case. In single choice a comma has no special meaning, so a
// preset that contains one can still match the whole text.
bool presetSelected(const QString& preset, const QString& fieldText, bool multiple) {
  if (multiple) return presetSelection(fieldText).contains(preset.toLower());
  return fieldText.trimmed().toLower() == preset.toLower();
}

QString choosePreset(const QString& fieldText, const QString& chosen, bool multiple, bool lineMode) {
  // Checked before the choice mode, so the clear entry empties the field in single and multiple
  // choice alike.
  if (chosen == QLatin1String(kClearAll)) return QString();
  if (!multiple) return chosen;
  // A line break already in the text switches to line mode, so commas inside a line stay part of
  // that piece.
  const bool lines = lineMode || fieldText.contains(QLatin1Char('\n'));
  const QChar separator = lines ? QLatin1Char('\n') : QLatin1Char(',');
  QStringList pieces;
  for (const QString& piece : fieldText.split(separator)) {
    const QString t = piece.trimmed();
    if (!t.isEmpty()) pieces << t;
  }
  // Choosing works as a toggle: with "Power, Screen", choosing "screen" leaves "Power", while
  // choosing "Battery" gives "Power, Screen, Battery". Case is ignored, and one match at most is
  // removed.
  bool removed = false;
  for (int i = 0; i < pieces.size(); ++i) {
    if (pieces.at(i).compare(chosen, Qt::CaseInsensitive) == 0) {
      pieces.removeAt(i);
      removed = true;
      break;
    }
  }
  if (!removed) pieces << chosen;
  return pieces.join(lines ? QStringLiteral("\n") : QStringLiteral(", "));
}

}  // namespace RepairItemDialogRules
