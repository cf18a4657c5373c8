/*
 * Ties a delivery-log entry to its JSON form and its delivery states to their spellings and looks.
 * fromJson runs the field table in strict mode, and the "repairId" row passes through its own
 * reader, which fills two members from one value. The tables are static, so the references and
 * spans handed out stay valid.
 */
#include "features/sms/data/models/sms_log_model.h"

#include "features/sms/data/models/sms_fields.h"

// The state other has no row, since it stands for any text not spelled here.
std::span<const StatusSpelling<SmsDeliveryStatus>> statusSpellings(SmsDeliveryStatus) {
  static constexpr StatusSpelling<SmsDeliveryStatus> table[] = {
      {SmsDeliveryStatus::queued, "queued"},
      {SmsDeliveryStatus::sent, "sent"},
      {SmsDeliveryStatus::delivered, "delivered"},
  };
  return table;
}

// The label of other is empty because no single wording fits every unlisted state.
std::span<const StatusLookRow<SmsDeliveryStatus>> statusLooks(SmsDeliveryStatus) {
  static constexpr StatusLookRow<SmsDeliveryStatus> table[] = {
      {SmsDeliveryStatus::queued, {"Queued", StatusRole::brand, LineIcon::clock}},
      {SmsDeliveryStatus::sent, {"Sent", StatusRole::brand, LineIcon::chatBubble}},
      {SmsDeliveryStatus::delivered, {"Delivered", StatusRole::success, LineIcon::checkCircle}},
      {SmsDeliveryStatus::other, {"", StatusRole::danger, LineIcon::warning}},
  };
  return table;
}

namespace {

// A populated job gives its "_id" and "repairNumber"; an id text is the id
// alone; any other value leaves both empty.
void smsLogReadRepair(SmsLogModel& log, const FieldInput& in) {
  const QJsonValue value = in.value();
  if (value.isString()) {
    log.repairId = value.toString();
  } else if (value.isObject()) {
    // The job is read leniently although the entry around it is read strictly.
    const JsonReader job = JsonReader::lenient(value.toObject());
    log.repairId = job.text(QStringLiteral("_id"));
    log.repairNumber = job.text(QStringLiteral("repairNumber"));
  }
}

// Only the id is written back: a job read with "_id" "a1" and "repairNumber" "R7" goes out as
// "a1", without its number.
std::optional<OrderedJson> smsLogWriteRepair(const SmsLogModel& log, unsigned) { return OrderedJson(log.repairId); }

}  // namespace

const RecordFields<SmsLogModel>& recordFields(const SmsLogModel*) {
  using M = SmsLogModel;
  // "businessId" is checked to be a text but not kept, as the model has no member for it.
  static const RecordFields<M> table{
      field<&M::id>("_id"),
      checkedField<M, fieldkind::Text>("businessId"),
      customField<M>("repairId", &smsLogReadRepair, &smsLogWriteRepair),
      field<&M::recipientNumber>("recipientNumber"),
      field<&M::messageBody>("messageBody"),
      field<&M::status>("status"),
      field<&M::gatewayMessageId>("gatewayMessageId"),
      field<&M::failureReason>("failureReason"),
      field<&M::createdAt, fieldkind::InstantAsSent>("createdAt"),
  };
  return table;
}

SmsLogModel SmsLogModel::fromJson(const QJsonObject& json) { return fieldsOf<SmsLogModel>().strict(json); }
