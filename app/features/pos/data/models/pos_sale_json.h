#pragma once

// Small readers the sale records share.

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace pos_sale_json {

// The value's text form (JsonReader::textOf); none when missing or null.
std::optional<QString> textOf(const QJsonValue& value);

// An id: an object gives the text of its "_id", else of its "id"; any other
// value its own text form; none when missing or null.
std::optional<QString> idOf(const QJsonValue& value);

// An ISO 8601 date-time: with "Z" or an offset the instant, without a zone
// designator the device's local time; none when the text is not one.
std::optional<QDateTime> parseTime(const QString& text);

}  // namespace pos_sale_json
