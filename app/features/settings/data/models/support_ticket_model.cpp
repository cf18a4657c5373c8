/*
 * Holds the tables that describe a support ticket: the wire spelling of each status, its label,
 * colour role and icon, and the JSON fields. Reading and writing both go through the one field
 * table, so fromJson() and toJson() cannot drift apart when a field is added there.
 */
#include "features/settings/data/models/support_ticket_model.h"

#include "features/settings/data/models/support_ticket_fields.h"

std::span<const StatusSpelling<SupportTicketStatus>> statusSpellings(SupportTicketStatus) {
  static constexpr StatusSpelling<SupportTicketStatus> table[] = {
      {SupportTicketStatus::open, "open"},
      {SupportTicketStatus::pending, "pending"},
      {SupportTicketStatus::resolved, "resolved"},
  };
  // The table is static, so the returned span stays valid after the call. The argument is unused
  // and merely selects the overload by its type.
  return table;
}

// Any status support has not told the client about shows as an open one does.
std::span<const StatusLookRow<SupportTicketStatus>> statusLooks(SupportTicketStatus) {
  static constexpr StatusLookRow<SupportTicketStatus> table[] = {
      {SupportTicketStatus::open, {"Open", StatusRole::brand, LineIcon::chatBubble}},
      {SupportTicketStatus::pending, {"Pending", StatusRole::warning, LineIcon::clock}},
      {SupportTicketStatus::resolved, {"Resolved", StatusRole::success, LineIcon::check}},
      {SupportTicketStatus::other, {"", StatusRole::brand, LineIcon::chatBubble}},
  };
  return table;
}

const RecordFields<SupportTicketModel>& recordFields(const SupportTicketModel*) {
  using M = SupportTicketModel;
  // Built on the first call and shared afterwards. The order of the entries is the order of the
  // written keys, so moving one changes the output.
  static const RecordFields<M> table{
      // Read from "_id" first, written as "id".
      field<&M::id>("id", {.alternate = "_id", .alternateFirst = true}),
      field<&M::subject>("subject"),
      field<&M::message>("message"),
      field<&M::priority>("priority"),
      field<&M::status>("status"),
      field<&M::createdAt>("createdAt"),
      field<&M::updatedAt>("updatedAt"),
  };
  return table;
}

SupportTicketModel SupportTicketModel::fromJson(const QJsonObject& json) {
  return fieldsOf<SupportTicketModel>().strict(json);
}
OrderedJson SupportTicketModel::toJson() const { return fieldsOf<SupportTicketModel>().write(*this); }
