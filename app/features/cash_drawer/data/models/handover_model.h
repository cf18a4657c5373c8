#pragma once

// The records of a cashier handover: the handover that waits for the signed-in
// user, the answers to initiating and acknowledging one, and the request body of
// an initiation. Replies are read leniently: amounts from any JSON number, shift
// numbers cut to their whole part, a missing value takes its default.

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct PendingHandoverModel {
  QString id{};
  QString outgoingShiftId{};
  int shiftNumber = 1;
  QString outgoingCashierName = QStringLiteral("Cashier");
  double floatRetainedInDrawer = 0;
  double actualCashCounted = 0;
  double cashDropToSafe = 0;
  double variance = 0;
  QString varianceType = QStringLiteral("BALANCED");
  QString handoverNotes{};
  std::optional<QDateTime> createdAt{};

  // "outgoingShiftId" and "outgoingUserId" arrive as expanded objects; a missing
  // one (or another kind) counts as an empty object.
  static PendingHandoverModel fromJson(const QJsonObject& json);
};

struct HandoverInitiateResultModel {
  QString handoverId{};
  QString shiftId{};
  double expectedCash = 0;
  double actualCash = 0;
  double variance = 0;
  QString varianceType = QStringLiteral("BALANCED");
  double cashDropToSafe = 0;
  double floatForIncoming = 0;
  QString outgoingShiftStatus = QStringLiteral("SUSPENDED");

  static HandoverInitiateResultModel fromJson(const QJsonObject& json);
};

struct HandoverAcknowledgeResultModel {
  QString newShiftId{};
  int shiftNumber = 1;
  double openingBalance = 0;
  std::optional<QDateTime> openedAt{};
  QString message = QStringLiteral("Shift acknowledged");

  static HandoverAcknowledgeResultModel fromJson(const QJsonObject& json);
};

// What the outgoing cashier sends to suspend the shift and hand it over.
struct HandoverInitiateRequest {
  double actualCashCounted = 0;
  double cashDropToSafe = 0;
  double floatRetainedInDrawer = 0;
  QString incomingUserId{};
  QString handoverNotes{};

  // Every key always, in the back end's order; "denominationBreakdown" is an
  // empty object and the notes are trimmed.
  [[nodiscard]] OrderedJson toJson() const;
};
