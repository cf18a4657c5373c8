#pragma once

// One physical unit of a serialised item as it is received and picked: the serial
// numbers it carries (one or more, e.g. a phone with two IMEI numbers).

#include <QStringList>

struct GrnSerialEntry {
  QStringList serials{};

  friend bool operator==(const GrnSerialEntry&, const GrnSerialEntry&) = default;
};
