#pragma once

// The business's text-message set-up and its use in the current monthly cycle:
// the allocation, the messages sent, when the cycle began, the sender name and
// its approval, the business's own switch, the operator's switch and which
// repair stages send a message.

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <span>

// Where the sender name's approval stands: approved in green, rejected in red;
// any other state is still waiting and shows in the brand blue with its text.
enum class SenderIdStatus { approved, rejected, other };
std::span<const StatusSpelling<SenderIdStatus>> statusSpellings(SenderIdStatus);
std::span<const StatusLookRow<SenderIdStatus>> statusLooks(SenderIdStatus);

struct SmsQuotaModel {
  int monthlyAllocation = 100;
  int usedCount = 0;
  // As sent: an instant when the text has a zone, the wall clock otherwise.
  QDateTime cycleStartDate = QDateTime::currentDateTime();
  QString senderId{};
  // "approved", "rejected" or another state (a pending one).
  QString senderIdStatus{};
  bool smsEnabled = true;
  bool adminSmsEnabled = true;
  // Event key to switch; a null switch reads as off.
  QMap<QString, bool> smsEventPreferences{};

  // Strict: a value of another kind (a fraction for a count, a text that is no
  // ISO 8601 time, a "businessId" that is no text) throws JsonReadError.
  [[nodiscard]] static SmsQuotaModel fromJson(const QJsonObject& json);
};
