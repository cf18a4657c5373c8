/*
 * Ties the JSON keys of the payment-method records to their struct members in one table per type,
 * which the two fromJson functions read strictly; a wrong key string here would silently leave the
 * member at its default.
 */
#include "features/analytics/data/models/payment_method_breakdown_model.h"

#include "features/analytics/data/models/analytics_fields.h"

const RecordFields<PaymentMethodItemModel>& recordFields(const PaymentMethodItemModel*) {
  using M = PaymentMethodItemModel;
  // JSON numbers are doubles, so the int count is cut toward zero: 3.7 reads as 3.
  static const RecordFields<M> table{
      field<&M::method>("method"),
      field<&M::totalReceived>("totalReceived"),
      field<&M::transactionCount, fieldkind::Truncated>("transactionCount"),
  };
  return table;
}

const RecordFields<PaymentMethodBreakdownModel>& recordFields(const PaymentMethodBreakdownModel*) {
  using B = PaymentMethodBreakdownModel;
  static const RecordFields<B> table{field<&B::byMethod>("byMethod")};
  return table;
}

PaymentMethodItemModel PaymentMethodItemModel::fromJson(const QJsonObject& json) {
  return fieldsOf<PaymentMethodItemModel>().strict(json);
}

PaymentMethodBreakdownModel PaymentMethodBreakdownModel::fromJson(const QJsonObject& json) {
  return fieldsOf<PaymentMethodBreakdownModel>().strict(json);
}
