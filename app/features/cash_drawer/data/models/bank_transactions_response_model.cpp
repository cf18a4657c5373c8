/*
 * Reads one page of bank ledger entries: fromJson hands the reply to a table that is built on the
 * first call and then reused.
 */
#include "features/cash_drawer/data/models/bank_transactions_response_model.h"

#include "features/cash_drawer/data/models/cash_account_fields.h"

const RecordFields<BankTransactionsResponseModel>& recordFields(const BankTransactionsResponseModel*) {
  using M = BankTransactionsResponseModel;
  static const RecordFields<M> table{
      field<&M::bankAccount>("bankAccount"),
      field<&M::transactions>("transactions"),
      field<&M::totalCount, fieldkind::Truncated>("totalCount"),
      // Read for their kind only: the screen shows the first page.
      checkedField<M, fieldkind::Number>("currentPage"),
      checkedField<M, fieldkind::Number>("totalPages"),
  };
  return table;
}

// The account and the entries are read in the same strict call, so no separate step has to follow.
BankTransactionsResponseModel BankTransactionsResponseModel::fromJson(const QJsonObject& json) {
  return fieldsOf<BankTransactionsResponseModel>().strict(json);
}
