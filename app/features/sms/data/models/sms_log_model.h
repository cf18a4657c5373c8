#pragma once

// One message of the delivery log: the repair job it was sent for, the number,
// the text as sent, the delivery state, the gateway's reference, why it failed
// and when it was made.

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <span>

// How far a message got. A failure state comes as some other text.
enum class SmsDeliveryStatus { queued, sent, delivered, other };
std::span<const StatusSpelling<SmsDeliveryStatus>> statusSpellings(SmsDeliveryStatus);
// Delivered in green, queued and sent in the brand blue, any other state red.
std::span<const StatusLookRow<SmsDeliveryStatus>> statusLooks(SmsDeliveryStatus);

struct SmsLogModel {
  QString id{};
  QString repairId{};
  QString repairNumber{};
  QString recipientNumber{};
  QString messageBody{};
  WireStatus<SmsDeliveryStatus> status = SmsDeliveryStatus::queued;
  std::optional<QString> gatewayMessageId{};
  std::optional<QString> failureReason{};
  // As sent: an instant when the text has a zone, the wall clock otherwise.
  QDateTime createdAt = QDateTime::currentDateTime();

  // Strict as the quota. "repairId" is a populated job (its "_id" and
  // "repairNumber"), an id text, or anything else (both empty).
  [[nodiscard]] static SmsLogModel fromJson(const QJsonObject& json);
};
