/*
 * Lists the reply keys of one page of safe entries in a table and reads the page through it, so a
 * key's name and kind are set in one place.
 */
#include "features/cash_drawer/data/models/safe_transactions_response_model.h"

#include "features/cash_drawer/data/models/cash_account_fields.h"

const RecordFields<SafeTransactionsResponseModel>& recordFields(const SafeTransactionsResponseModel*) {
  using M = SafeTransactionsResponseModel;
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const RecordFields<M> table{
      field<&M::transactions>("transactions"),
      field<&M::currentPage, fieldkind::Truncated>("currentPage"),
      field<&M::totalPages, fieldkind::Truncated>("totalPages"),
      field<&M::totalCount, fieldkind::Truncated>("totalCount"),
      checkedField<M, fieldkind::Record<SafeBalanceModel>>("safeAccount"),
  };
  return table;
}

SafeTransactionsResponseModel SafeTransactionsResponseModel::fromJson(const QJsonObject& json) {
  return fieldsOf<SafeTransactionsResponseModel>().strict(json);
}
