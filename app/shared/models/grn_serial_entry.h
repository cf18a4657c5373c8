#pragma once

// One physical unit of a serialised item as it is received and picked: the serial
// numbers it carries (one or more, e.g. a phone with two IMEI numbers). Kept
// below the features because every document line (invoices, quotations) holds
// one entry per unit sold.

#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QStringList>

struct GrnSerialEntry {
  QStringList serials{};

  // {"serials": [...]}: each element's text form; a missing or non-list
  // "serials" gives none.
  [[nodiscard]] static GrnSerialEntry fromJson(const QJsonObject& json) {
    return GrnSerialEntry{.serials = JsonReader::lenient(json).anyTextList(QStringLiteral("serials"))};
  }
  [[nodiscard]] OrderedJson toJson() const {
    OrderedJson o = OrderedJson::object();
    o.insert(QStringLiteral("serials"), OrderedJson::textArray(serials));
    return o;
  }

  friend bool operator==(const GrnSerialEntry&, const GrnSerialEntry&) = default;
};
