#pragma once

// What the back end says about a branch's cash drawer: its business days.
// Records are read-only, built by fromJson from decoded JSON objects: texts take
// the value's text form, numbers must be JSON numbers (null or missing gives 0),
// flags are true only for the JSON true, times are read as Sri Lanka time.
// A number of the wrong kind fails the read with JsonReadError.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One logical business day of a branch.
class BusinessDayModel {
 public:
  QString id;  // "_id", then "id"
  QString logicalDate;
  int sequenceNumber = 1;
  QString status = QStringLiteral("ACTIVE");  // ACTIVE, CLOSING, CLOSED, FORCED_CLOSED
  QDateTime openedAt;                         // the device clock when the back end sent none
  std::optional<QDateTime> closedAt;
  double totalOpeningFloat = 0;
  double actualCountedTotal = 0;
  bool isOverdue = false;
  double durationHours = 0;
  QString notes;

  [[nodiscard]] static BusinessDayModel fromJson(const QJsonObject& json);

  // ACTIVE or CLOSING.
  [[nodiscard]] bool isActive() const;
  // CLOSED or FORCED_CLOSED.
  [[nodiscard]] bool isClosed() const;
};
