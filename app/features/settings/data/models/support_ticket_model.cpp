#include "features/settings/data/models/support_ticket_model.h"

#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"

SupportTicketModel SupportTicketModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  SupportTicketModel m;
  m.id = r.textId();
  m.subject = r.text(QStringLiteral("subject"));
  m.message = r.text(QStringLiteral("message"));
  m.priority = r.text(QStringLiteral("priority"), QStringLiteral("medium"));
  m.status = r.text(QStringLiteral("status"), QStringLiteral("open"));
  m.createdAt = r.text(QStringLiteral("createdAt"));
  m.updatedAt = r.text(QStringLiteral("updatedAt"));
  return m;
}

OrderedJson SupportTicketModel::toJson() const {
  OrderedJson out = OrderedJson::object();
  out.insert(QStringLiteral("id"), id);
  out.insert(QStringLiteral("subject"), subject);
  out.insert(QStringLiteral("message"), message);
  out.insert(QStringLiteral("priority"), priority);
  out.insert(QStringLiteral("status"), status);
  out.insert(QStringLiteral("createdAt"), createdAt);
  out.insert(QStringLiteral("updatedAt"), updatedAt);
  return out;
}
