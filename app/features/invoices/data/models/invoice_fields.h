#pragma once

// The field tables of an invoice and its log entries (invoice_model.h), in the
// order toJson writes them (core/utils/record_fields.h).

#include "features/customers/data/models/customer_fields.h"
#include "features/invoices/data/models/invoice_model.h"

#include "shared/models/document_fields.h"

const RecordFields<InvoiceModel>& recordFields(const InvoiceModel*);
const RecordFields<InvoiceHistoryModel>& recordFields(const InvoiceHistoryModel*);
