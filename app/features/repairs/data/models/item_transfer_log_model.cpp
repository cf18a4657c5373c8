/*
 * Reads the log of an item's transfer between two locations from JSON. fromJson goes through a
 * lenient reader and gives most absent fields an empty value or their default. Dates are the
 * stricter part: a date text that is present but cannot be parsed makes the whole read throw. The
 * courier getters turn the empty strings stored for a missing courier back into no value.
 */
#include "features/repairs/data/models/item_transfer_log_model.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>

namespace {

// Throws a JsonReadError naming the key when the text is no valid instant, so callers must check
// for an absent date first.
QDateTime transferInstant(const QString& key, const QString& text) {
  const std::optional<QDateTime> parsed = JsonReader::parseInstant(text);
  if (!parsed) throw JsonReadError(key, QStringLiteral("an ISO 8601 date and time"));
  return *parsed;
}

// The name of a populated location; none for a bare id.
std::optional<QString> transferLocationName(const JsonReader& r, const QString& key) {
  const auto location = r.optObject(key);
  if (!location) return std::nullopt;
  return JsonReader::lenient(*location).optAnyText(QStringLiteral("name"));
}

// The name of a populated user: "fullName", else "email".
std::optional<QString> transferUserName(const JsonReader& r, const QString& key) {
  const auto user = r.optObject(key);
  if (!user) return std::nullopt;
  const JsonReader u = JsonReader::lenient(*user);
  if (auto name = u.optAnyText(QStringLiteral("fullName"))) return name;
  return u.optAnyText(QStringLiteral("email"));
}

}  // namespace

std::optional<QString> ItemTransferLogModel::courierName() const {
  return courierProvider.isEmpty() ? std::nullopt : std::optional<QString>(courierProvider);
}

std::optional<QString> ItemTransferLogModel::trackingNumber() const {
  return courierTrackingNumber.isEmpty() ? std::nullopt : std::optional<QString>(courierTrackingNumber);
}

ItemTransferLogModel ItemTransferLogModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::lenient(json);
  ItemTransferLogModel t;
  // "_id" is preferred, then "id"; with neither the id is empty.
  t.id = r.optAnyText(QStringLiteral("_id")).value_or(r.optAnyText(QStringLiteral("id")).value_or(QString()));
  t.fromLocationName = transferLocationName(r, QStringLiteral("fromLocationId"));
  t.toLocationName = transferLocationName(r, QStringLiteral("toLocationId"));
  if (const auto list = r.optArray(QStringLiteral("accompanyingAccessories"))) {
    for (const QJsonValue& v : *list) {
      if (v.isObject()) {
        t.accompanyingAccessories.append(RepairItemAccessoryModel::fromJson(v.toObject()));
      } else {
        // An entry that is not an object becomes an accessory with only its name set, so a list
        // may mix plain texts and full objects.
        RepairItemAccessoryModel a;
        a.name = JsonReader::textOf(v);
        t.accompanyingAccessories.append(a);
      }
    }
  }
  // Without a status in the JSON the model's default stays.
  if (const auto status = r.optAnyText(QStringLiteral("transferStatus"))) t.transferStatus = *status;
  if (const auto courier = r.optObject(QStringLiteral("courierDetails"))) {
    const JsonReader c = JsonReader::lenient(*courier);
    t.courierProvider = c.optAnyText(QStringLiteral("provider")).value_or(QString());
    t.courierTrackingNumber = c.optAnyText(QStringLiteral("trackingNumber")).value_or(QString());
  }
  t.dispatchedByName = transferUserName(r, QStringLiteral("dispatchedBy"));
  t.receivedByName = transferUserName(r, QStringLiteral("receivedBy"));
  const QString dispatched = QStringLiteral("dispatchedAt");
  if (const auto at = r.optAnyText(dispatched)) {
    t.dispatchedAt = transferInstant(dispatched, *at);
  } else {
    // A missing dispatch date becomes the local time of reading, so reading the same JSON twice
    // can give two different times.
    t.dispatchedAt = QDateTime::currentDateTime();
  }
  const QString received = QStringLiteral("receivedAt");
  // A missing receipt date is left unset, unlike the dispatch date.
  if (const auto at = r.optAnyText(received)) t.receivedAt = transferInstant(received, *at);
  return t;
}
