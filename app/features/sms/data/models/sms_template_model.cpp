/*
 * Reads a message template from JSON through one static field table, in strict mode; unlike the
 * log and quota tables, this one also stores "businessId" in the model.
 */
#include "features/sms/data/models/sms_template_model.h"

#include "features/sms/data/models/sms_fields.h"

const RecordFields<SmsTemplateModel>& recordFields(const SmsTemplateModel*) {
  using M = SmsTemplateModel;
  static const RecordFields<M> table{
      field<&M::businessId>("businessId"),
      field<&M::eventType>("eventType"),
      field<&M::body>("body"),
      field<&M::isSystemDefault>("isSystemDefault"),
  };
  return table;
}

SmsTemplateModel SmsTemplateModel::fromJson(const QJsonObject& json) {
  return fieldsOf<SmsTemplateModel>().strict(json);
}
