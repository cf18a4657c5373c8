#pragma once

// One entry of a device's chain of custody: one transfer of the device between
// branches or to a workshop, with its courier, the accessories that went with
// it and who dispatched and received it. Read only.

#include "features/repairs/data/models/repair_item_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct ItemTransferLogModel {
  QString id{};                               // the transfer a receipt names; may be empty
  std::optional<QString> fromLocationName{};  // only from a populated location
  std::optional<QString> toLocationName{};
  QList<RepairItemAccessoryModel> accompanyingAccessories{};
  QString transferStatus = QStringLiteral("dispatched");
  QString courierProvider{};
  QString courierTrackingNumber{};
  std::optional<QString> dispatchedByName{};  // the user's "fullName", else "email"
  QDateTime dispatchedAt{};                   // missing: now, by the device clock
  std::optional<QString> receivedByName{};
  std::optional<QDateTime> receivedAt{};  // none while the device is on its way

  // The courier and the tracking number; none when empty.
  [[nodiscard]] std::optional<QString> courierName() const;
  [[nodiscard]] std::optional<QString> trackingNumber() const;

  // Throws JsonReadError when "dispatchedAt" or "receivedAt" is not an ISO 8601
  // date and time; nothing else fails.
  [[nodiscard]] static ItemTransferLogModel fromJson(const QJsonObject& json);
};
