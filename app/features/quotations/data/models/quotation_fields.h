#pragma once

// The field tables of a quotation and its log entries (quotation_model.h), in
// the order toJson writes them (core/utils/record_fields.h).

#include "features/customers/data/models/customer_fields.h"
#include "features/quotations/data/models/quotation_model.h"

#include "shared/models/document_fields.h"

const RecordFields<QuotationModel>& recordFields(const QuotationModel*);
const RecordFields<QuotationHistoryModel>& recordFields(const QuotationHistoryModel*);
