#pragma once

// The customer record as it travels through the client. Texts take the value's
// text form ("" when missing); dates that do not parse are absent.

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

class CustomerModel {
 public:
  QString id;  // "_id", else "id"
  QString customerName;
  QString email;
  QString phone;
  QString address;
  std::optional<QDateTime> createdAt;

  [[nodiscard]] static CustomerModel fromJson(const QJsonObject& json);
  // "_id", "customerName", "email", "phone", "address", "createdAt" (UTC, or null).
  [[nodiscard]] OrderedJson toJson() const;
};
