#pragma once

// One support ticket of the signed-in user as the back end keeps it. Every
// field is text; the user chooses subject, message and priority, the back end
// sets the rest.

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <QJsonObject>
#include <QString>

#include <span>

class OrderedJson;

// Where a ticket stands with support; any case is read as the same status.
enum class SupportTicketStatus { open, pending, resolved, other };
std::span<const StatusSpelling<SupportTicketStatus>> statusSpellings(SupportTicketStatus);
std::span<const StatusLookRow<SupportTicketStatus>> statusLooks(SupportTicketStatus);

struct SupportTicketModel {
  QString id;
  QString subject;
  QString message;
  QString priority = QStringLiteral("medium");  // "low", "medium" or "high"
  WireStatus<SupportTicketStatus> status = SupportTicketStatus::open;
  QString createdAt;  // ISO 8601, as sent
  QString updatedAt;

  // Id from "_id", else "id". A missing value takes its default; a value that is
  // not text throws JsonReadError.
  [[nodiscard]] static SupportTicketModel fromJson(const QJsonObject& json);
  // The seven fields, the id under "id".
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const SupportTicketModel&, const SupportTicketModel&) = default;
};
