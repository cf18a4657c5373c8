#pragma once

// The field tables of the safe and bank ledger records and of the owner's
// handovers (core/utils/record_fields.h), beside the drawer's own tables.

#include "features/cash_drawer/data/models/bank_transactions_response_model.h"
#include "features/cash_drawer/data/models/drawer_fields.h"
#include "features/cash_drawer/data/models/owner_handover_model.h"
#include "features/cash_drawer/data/models/safe_balance_model.h"
#include "features/cash_drawer/data/models/safe_transaction_model.h"
#include "features/cash_drawer/data/models/safe_transactions_response_model.h"
#include "features/cash_drawer/data/models/transfer_result_model.h"

const RecordFields<SafeBalanceModel>& recordFields(const SafeBalanceModel*);
const RecordFields<SafeTransactionModel>& recordFields(const SafeTransactionModel*);
const RecordFields<SafeTransactionsResponseModel>& recordFields(const SafeTransactionsResponseModel*);
const RecordFields<BankTransactionsResponseModel>& recordFields(const BankTransactionsResponseModel*);
const RecordFields<TransferResultModel>& recordFields(const TransferResultModel*);
const RecordFields<OwnerHandoverModel>& recordFields(const OwnerHandoverModel*);
