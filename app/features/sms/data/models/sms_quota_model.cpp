/*
 * Ties the business's text-message set-up to its JSON form and gives the sender name's approval
 * states their spellings and looks. fromJson runs the field table in strict mode, and the stage
 * switches go through a reader and writer of their own because their keys are not fixed.
 */
#include "features/sms/data/models/sms_quota_model.h"

#include "features/sms/data/models/sms_fields.h"

std::span<const StatusSpelling<SenderIdStatus>> statusSpellings(SenderIdStatus) {
  // Any other text, such as a pending state, has no row and falls under other.
  static constexpr StatusSpelling<SenderIdStatus> table[] = {{SenderIdStatus::approved, "approved"},
                                                             {SenderIdStatus::rejected, "rejected"}};
  return table;
}

std::span<const StatusLookRow<SenderIdStatus>> statusLooks(SenderIdStatus) {
  using S = SenderIdStatus;
  static constexpr StatusLookRow<S> table[] = {
      {S::approved, {"Approved", StatusRole::success, LineIcon::checkCircle}},
      {S::rejected, {"Rejected", StatusRole::danger, LineIcon::close}},
      {S::other, {"", StatusRole::brand, LineIcon::hourglass}},
  };
  return table;
}

namespace {

// The stages' switches: an object whose values are flags or null (off).
void smsQuotaReadPreferences(SmsQuotaModel& q, const FieldInput& in) {
  // When no object comes, the map is left as it is, which for a new model means empty.
  const std::optional<QJsonObject> sent = in.json.optObject(in.key);
  if (!sent) return;
  // The inner reader takes over the outer one's dialect, so a strict read stays strict for the
  // switches too.
  const JsonReader values(*sent, in.json.dialect());
  for (auto it = sent->begin(); it != sent->end(); ++it) {
    // A null switch keeps its key: {"a": true, "b": null} gives a on and b off, and b is later
    // written back as false.
    q.smsEventPreferences.insert(it.key(), values.optFlag(it.key()).value_or(false));
  }
}

std::optional<OrderedJson> smsQuotaWritePreferences(const SmsQuotaModel& q, unsigned) {
  OrderedJson out = OrderedJson::object();
  for (auto it = q.smsEventPreferences.begin(); it != q.smsEventPreferences.end(); ++it) out.insert(it.key(), *it);
  return out;
}

}  // namespace

const RecordFields<SmsQuotaModel>& recordFields(const SmsQuotaModel*) {
  using M = SmsQuotaModel;
  // "businessId" is checked but not stored, and "senderIdStatus" stays plain text in the model, so
  // an unlisted state keeps its wording.
  static const RecordFields<M> table{
      checkedField<M, fieldkind::Text>("businessId"),
      field<&M::monthlyAllocation>("monthlyAllocation"),
      field<&M::usedCount>("usedCount"),
      field<&M::cycleStartDate, fieldkind::InstantAsSent>("cycleStartDate"),
      field<&M::senderId>("senderId"),
      field<&M::senderIdStatus>("senderIdStatus"),
      field<&M::smsEnabled>("smsEnabled"),
      field<&M::adminSmsEnabled>("adminSmsEnabled"),
      customField<M>("smsEventPreferences", &smsQuotaReadPreferences, &smsQuotaWritePreferences),
  };
  return table;
}

SmsQuotaModel SmsQuotaModel::fromJson(const QJsonObject& json) { return fieldsOf<SmsQuotaModel>().strict(json); }
