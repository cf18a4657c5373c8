#pragma once

// The approval side of a goods received note: the summary a note carries
// (who submitted it and when, who approved it, why it was rejected) and the
// entries of its approval log. Times are Sri Lanka wall-clock values.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// A user reference as a name: an object's "fullName", else its "name", else
// its "email" (each in text form); none for a bare id or nothing.
namespace GrnUsers {
[[nodiscard]] std::optional<QString> parseUser(const QJsonValue& value);
}

struct GrnApprovalWorkflowModel {
  std::optional<QString> submittedByName{};
  std::optional<QDateTime> submittedAt{};  // Sri Lanka time
  std::optional<QString> approvedByName{};
  QString rejectionNote{};

  // Never fails: the users by GrnUsers::parseUser, the note in text form.
  [[nodiscard]] static GrnApprovalWorkflowModel fromJson(const QJsonObject& json);

  friend bool operator==(const GrnApprovalWorkflowModel&, const GrnApprovalWorkflowModel&) = default;
};

struct GrnApprovalLogModel {
  QString id{};        // "_id", else "id"
  QString toStatus{};  // the note status the action led to
  QString actorName = QStringLiteral("User");
  QString actorRole = QStringLiteral("employee");
  QDateTime performedAt{};  // Sri Lanka time; the corrected now when the entry has none
  QString note{};

  // Never fails: every value in text form; the actor's "fullName", else its
  // "email", else "User"; the role from "actorRole", else the actor's "role".
  [[nodiscard]] static GrnApprovalLogModel fromJson(const QJsonObject& json);

  friend bool operator==(const GrnApprovalLogModel&, const GrnApprovalLogModel&) = default;
};
