#pragma once

// The field table of a support ticket (support_ticket_model.h), in the order
// toJson writes it (core/utils/record_fields.h).

#include "features/settings/data/models/support_ticket_model.h"

#include "core/utils/record_fields.h"

const RecordFields<SupportTicketModel>& recordFields(const SupportTicketModel*);
