#include "features/settings/data/models/support_ticket_model.h"

#include "features/settings/data/models/support_ticket_fields.h"

const RecordFields<SupportTicketModel>& recordFields(const SupportTicketModel*) {
  using M = SupportTicketModel;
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
