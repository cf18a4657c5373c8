#pragma once

// A goods received note: the delivery record through which stock batches and
// serialised units enter the business. Other records carry it populated (a serial
// record's "grnId") or by its id.

#include <QJsonObject>
#include <QString>

struct GrnModel {
  QString id{};

  // The id from "_id", else "id", else "".
  [[nodiscard]] static GrnModel fromJson(const QJsonObject& json);
};
