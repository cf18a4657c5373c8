/*
 * Reads a staged sticker item from JSON, writes it back, and turns roll modes into their stored
 * names and back. Both key helpers return an empty optional for an absent or null key, so the
 * fallbacks in fromJson are plain value_or chains. toJson writes the keys that fromJson tries
 * first, so a written item can be read again by the same function.
 */
#include "features/products/data/models/barcode_print_item.h"

#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"

#include <QJsonValue>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// A present count or stock must be a number; it is cut toward zero.
std::optional<int> wholeNumberAt(const QJsonObject& json, const char* key) {
  const QJsonValue value = json.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isDouble()) {
    throw std::runtime_error(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)).toStdString());
  }
  // The range is checked before the cast because casting a double outside int's range is
  // undefined. So -2.7 gives -2 and 3000000000 gives 2147483647; the lower bound is -2147483647,
  // so a result can be negated without overflow.
  const double cut = std::trunc(value.toDouble());
  constexpr double kMax = std::numeric_limits<int>::max();
  if (cut > kMax) return std::numeric_limits<int>::max();
  if (cut < -kMax) return -std::numeric_limits<int>::max();
  return static_cast<int>(cut);
}

std::optional<QString> textAt(const QJsonObject& json, const char* key) {
  const QJsonValue value = json.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  return JsonReader::textOf(value);
}

}  // namespace

BarcodePrintItem BarcodePrintItem::fromJson(const QJsonObject& json) {
  BarcodePrintItem item;
  item.productId = textAt(json, "productId");
  // A present "code" wins even when its text is empty; only an absent or null one falls through to
  // "barcode".
  item.code = textAt(json, "code").value_or(textAt(json, "barcode").value_or(QString()));
  item.name = textAt(json, "name").value_or(QString());
  item.category = textAt(json, "category").value_or(QString());
  item.stockQuantity = wholeNumberAt(json, "stockQuantity").value_or(0);
  const std::optional<int> count = wholeNumberAt(json, "printCount");
  // Read before the choice below, so a "suggestedQuantity" that is no number throws even beside a
  // valid "printCount". A "printCount" of 0 stays 0.
  const std::optional<int> suggested = wholeNumberAt(json, "suggestedQuantity");
  item.printCount = count ? *count : suggested.value_or(1);
  return item;
}

OrderedJson BarcodePrintItem::toJson() const {
  OrderedJson json = OrderedJson::object();
  json.reserve(6);
  json.insert(QStringLiteral("productId"), OrderedJson::textOrNull(productId));
  json.insert(QStringLiteral("code"), code);
  json.insert(QStringLiteral("name"), name);
  json.insert(QStringLiteral("category"), category);
  json.insert(QStringLiteral("stockQuantity"), stockQuantity);
  json.insert(QStringLiteral("printCount"), printCount);
  return json;
}

BarcodePrintItem BarcodePrintItem::copyWith(int count) const {
  BarcodePrintItem copy = *this;
  copy.printCount = count;
  return copy;
}

bool BarcodePrintItem::hasCode(const QString& other) const { return code.toUpper() == other.toUpper(); }

QString rollModeName(BarcodeRollMode mode) {
  return mode == BarcodeRollMode::threeUp80mm ? QStringLiteral("threeUp80mm") : QStringLiteral("single1Up");
}

// The match is exact, letter case included, and must follow the spellings in rollModeName or
// stored modes stop reading back. An unknown name gives no mode, leaving the default to the
// caller.
std::optional<BarcodeRollMode> rollModeFromName(const QString& name) {
  if (name == QLatin1String("threeUp80mm")) return BarcodeRollMode::threeUp80mm;
  if (name == QLatin1String("single1Up")) return BarcodeRollMode::single1Up;
  return std::nullopt;
}
