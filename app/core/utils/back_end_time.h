#pragma once

// Times as the appointment and booking records carry them: ISO 8601 text where a
// zone ("Z", "+05:30") names the instant and a text without one is a Sri Lanka
// wall-clock time (the list windows are sent so too), whatever the machine's
// zone.

#include "core/utils/record_fields.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace BackEndTime {

// The time of the text; none for a text that is no ISO 8601 time.
[[nodiscard]] std::optional<QDateTime> parse(const QString& text);
// The back end's clock (the device's, corrected by the time sync).
[[nodiscard]] QDateTime now();

}  // namespace BackEndTime

namespace fieldkind {

// A time by BackEndTime::parse of any value's text. With `readAlways`, a missing
// or null one reads as now plus `LaterSeconds`; a value that is no ISO 8601 time
// fails a strict read (leniently, it reads as that same time).
template <int LaterSeconds = 0>
struct BackEndTimeOrNow {
  using type = QDateTime;
  static std::optional<QDateTime> read(const FieldInput& in) {
    const QJsonValue v = in.value();
    const QDateTime fallback = BackEndTime::now().addSecs(LaterSeconds);
    if (v.isUndefined() || v.isNull()) return fallback;
    if (auto at = BackEndTime::parse(JsonReader::textOf(v).trimmed())) return at;
    in.fail("an ISO 8601 time");
    return fallback;
  }
  static OrderedJson write(const QDateTime& v) { return OrderedJson::instant(v); }
};

}  // namespace fieldkind
