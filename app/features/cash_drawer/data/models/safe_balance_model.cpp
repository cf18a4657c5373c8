/*
 * Maps the safe's balance reply onto its record through a table of three keys, which fromJson
 * reads strictly; other keys in the reply are not kept.
 */
#include "features/cash_drawer/data/models/safe_balance_model.h"

#include "features/cash_drawer/data/models/cash_account_fields.h"

const RecordFields<SafeBalanceModel>& recordFields(const SafeBalanceModel*) {
  using M = SafeBalanceModel;
  static const RecordFields<M> table{
      field<&M::accountName>("accountName"),
      field<&M::currentBalance>("currentBalance"),
      field<&M::currency>("currency"),
  };
  return table;
}

SafeBalanceModel SafeBalanceModel::fromJson(const QJsonObject& json) {
  return fieldsOf<SafeBalanceModel>().strict(json);
}
