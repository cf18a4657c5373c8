/*
 * Maps a ledger entry of a safe or bank account onto its record, with a strict fromJson driven by
 * one static field table.
 */
#include "features/cash_drawer/data/models/safe_transaction_model.h"

#include "features/cash_drawer/data/models/cash_account_fields.h"

const RecordFields<SafeTransactionModel>& recordFields(const SafeTransactionModel*) {
  using M = SafeTransactionModel;
  // "id" comes before "_id" here, the reverse of the owner handover table. AnyText spares
  // "referenceId" the strict text check, so 42 is kept as "42".
  static const RecordFields<M> table{
      field<&M::id>("id", {.alternate = "_id"}),
      field<&M::entryDate, SriLankaTime>("entryDate"),
      field<&M::referenceType>("referenceType"),
      field<&M::referenceId, fieldkind::AnyText>("referenceId"),
      field<&M::journalRef>("journalRef"),
      field<&M::description>("description"),
      field<&M::amount>("amount"),
      field<&M::direction>("direction"),
      field<&M::postedBy>("postedBy"),
  };
  return table;
}

SafeTransactionModel SafeTransactionModel::fromJson(const QJsonObject& json) {
  return fieldsOf<SafeTransactionModel>().strict(json);
}
