#pragma once

// The field tables of the text-message records, in the order they are read
// (core/utils/record_fields.h).

#include "features/sms/data/models/sms_log_model.h"
#include "features/sms/data/models/sms_quota_model.h"
#include "features/sms/data/models/sms_template_model.h"

#include "core/utils/record_fields.h"

const RecordFields<SmsQuotaModel>& recordFields(const SmsQuotaModel*);
const RecordFields<SmsTemplateModel>& recordFields(const SmsTemplateModel*);
const RecordFields<SmsLogModel>& recordFields(const SmsLogModel*);
