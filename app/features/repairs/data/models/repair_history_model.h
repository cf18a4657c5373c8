#pragma once

// One entry of a repair job's audit log: who changed what and when. Read only.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

struct RepairHistoryModel {
  QString id{};                                // "_id" only; empty when the back end sent none
  QString userName = QStringLiteral("Staff");  // the user's "fullName", else "name"; "Staff" when empty
  QString action = QStringLiteral("UPDATED");
  QString details{};
  QDateTime createdAt{};  // missing: now, by the server-corrected clock

  // Throws JsonReadError when "createdAt" is not an ISO 8601 date and time
  // (which fails the whole list the entry was read from); nothing else fails.
  [[nodiscard]] static RepairHistoryModel fromJson(const QJsonObject& json);
};
