#pragma once

// The customer record as it travels through the client. Texts take the value's
// text form ("" when missing); dates that do not parse are absent.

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
  std::optional<QDateTime> createdAt;

  [[nodiscard]] static CustomerModel fromJson(const QJsonObject& json);
};
