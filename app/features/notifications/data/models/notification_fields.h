#pragma once

// The field table of the notification record (notification_model.h), in the
// order it is read (core/utils/record_fields.h).

#include "features/notifications/data/models/notification_model.h"

#include "core/utils/record_fields.h"

const RecordFields<NotificationModel>& recordFields(const NotificationModel*);
