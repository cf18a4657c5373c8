/*
 * Reads the register's totals through a single field table, built on first use; fromJson applies
 * it strictly.
 */
#include "features/cheques/data/models/cheque_summary_model.h"

#include "core/utils/record_fields.h"

const RecordFields<ChequeSummaryModel>& recordFields(const ChequeSummaryModel*);

const RecordFields<ChequeSummaryModel>& recordFields(const ChequeSummaryModel*) {
  using S = ChequeSummaryModel;
  // The count is given fieldkind::Integer explicitly, which is what refuses a fraction such as
  // 2.5; the three amounts take the kind of their double members.
  static const RecordFields<S> table{
      field<&S::totalPendingReceived>("totalPendingReceived"),
      field<&S::totalPendingIssued>("totalPendingIssued"),
      field<&S::maturingTodayAmount>("maturingTodayAmount"),
      field<&S::maturingTodayCount, fieldkind::Integer>("maturingTodayCount"),
  };
  return table;
}

ChequeSummaryModel ChequeSummaryModel::fromJson(const QJsonObject& json) {
  return fieldsOf<ChequeSummaryModel>().strict(json);
}
