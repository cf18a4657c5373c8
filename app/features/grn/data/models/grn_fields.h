#pragma once

// The field tables of the goods received note records (core/utils/record_fields.h),
// each in the order the record is written (read-only rows after them).

#include "features/grn/data/models/grn_approval_model.h"
#include "features/grn/data/models/grn_item_model.h"
#include "features/grn/data/models/grn_model.h"
#include "features/grn/data/models/vendor_payment_model.h"

#include "core/utils/record_fields.h"

const RecordFields<GrnModel>& recordFields(const GrnModel*);
const RecordFields<GrnItemModel>& recordFields(const GrnItemModel*);
const RecordFields<GrnSellingOption>& recordFields(const GrnSellingOption*);
const RecordFields<GrnApprovalWorkflowModel>& recordFields(const GrnApprovalWorkflowModel*);
const RecordFields<GrnApprovalLogModel>& recordFields(const GrnApprovalLogModel*);
const RecordFields<VendorPaymentModel>& recordFields(const VendorPaymentModel*);
