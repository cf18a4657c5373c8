#pragma once

// One code staged for a roll of barcode stickers, and the two roll layouts. An
// item is a value: every change makes a new one.

#include <QJsonObject>
#include <QString>

#include <optional>

class OrderedJson;

struct BarcodePrintItem {
  std::optional<QString> productId{};  // none for a typed code
  QString code{};                      // the queue's key, compared without letter case
  QString name{};
  QString category{};
  int stockQuantity = 0;
  int printCount = 1;

  // Reads an element of the import reply: "code" else "barcode" (any value, as
  // text), "printCount" else "suggestedQuantity" else 1, numbers cut toward zero.
  // Throws std::runtime_error when a count or the stock is present but no number.
  [[nodiscard]] static BarcodePrintItem fromJson(const QJsonObject& json);
  // The six keys in their order.
  [[nodiscard]] OrderedJson toJson() const;
  [[nodiscard]] BarcodePrintItem copyWith(int count) const;

  // Whether the code is this item's, whatever the letter case.
  [[nodiscard]] bool hasCode(const QString& other) const;

  friend bool operator==(const BarcodePrintItem&, const BarcodePrintItem&) = default;
};

// The layout of a roll: one 25 × 15 mm sticker a row, or three across 80 mm.
enum class BarcodeRollMode { single1Up, threeUp80mm };

// "single1Up" / "threeUp80mm", also the stored form.
[[nodiscard]] QString rollModeName(BarcodeRollMode mode);
[[nodiscard]] std::optional<BarcodeRollMode> rollModeFromName(const QString& name);
