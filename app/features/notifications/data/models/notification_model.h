#pragma once

// One notification of the signed-in user as the back end keeps it.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct NotificationModel {
  QString id;
  QString title;
  QString message;
  std::optional<QString> type;
  bool isRead = false;
  QDateTime createdAt;
  std::optional<QJsonObject> metadata;

  // Id from "_id", else "id". Texts must be JSON strings and "isRead" a boolean,
  // "createdAt" an ISO 8601 text (held in local time; missing: the corrected
  // clock's now); a value of another kind throws JsonReadError. "metadata" is
  // kept only when it is an object.
  [[nodiscard]] static NotificationModel fromJson(const QJsonObject& json);

  friend bool operator==(const NotificationModel&, const NotificationModel&) = default;
};
