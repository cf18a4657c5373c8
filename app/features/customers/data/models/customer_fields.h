#pragma once

// The field tables of the customer record and its stay preferences
// (customer_model.h), in the order toJson writes them (core/utils/record_fields.h).

#include "features/customers/data/models/customer_model.h"

#include "core/utils/record_fields.h"

const RecordFields<VipPreferencesModel>& recordFields(const VipPreferencesModel*);
const RecordFields<CustomerModel>& recordFields(const CustomerModel*);
