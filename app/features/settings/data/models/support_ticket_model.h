#pragma once

// One support ticket of the signed-in user as the back end keeps it. Every
// field is text; the user chooses subject, message and priority, the back end
// sets the rest.

#include <QJsonObject>
#include <QString>

class OrderedJson;

struct SupportTicketModel {
  QString id;
  QString subject;
  QString message;
  QString priority = QStringLiteral("medium");  // "low", "medium" or "high"
  QString status = QStringLiteral("open");      // "open", "pending", "resolved", ...
  QString createdAt;                            // ISO 8601, as sent
  QString updatedAt;

  // Id from "_id", else "id". A missing value takes its default; a value that is
  // not text throws JsonReadError.
  [[nodiscard]] static SupportTicketModel fromJson(const QJsonObject& json);
  // The seven fields, the id under "id".
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const SupportTicketModel&, const SupportTicketModel&) = default;
};
