/*
 * Ties the two kept keys of a transfer's reply to their members in a static table, through which
 * fromJson makes its strict read.
 */
#include "features/cash_drawer/data/models/transfer_result_model.h"

#include "features/cash_drawer/data/models/cash_account_fields.h"

const RecordFields<TransferResultModel>& recordFields(const TransferResultModel*) {
  using M = TransferResultModel;
  static const RecordFields<M> table{
      field<&M::toAccount>("toAccount"),
      field<&M::amount>("amount"),
  };
  return table;
}

TransferResultModel TransferResultModel::fromJson(const QJsonObject& json) {
  return fieldsOf<TransferResultModel>().strict(json);
}
