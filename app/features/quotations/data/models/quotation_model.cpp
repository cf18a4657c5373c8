#include "features/quotations/data/models/quotation_model.h"

#include "features/quotations/data/models/quotation_fields.h"

#include "core/services/time_sync_service.h"

namespace {
using fieldkind::AnyText;
}  // namespace

QuotationModel::QuotationModel()
    : issueDate(TimeSyncService::instance().nowLocal()), expiryDate(TimeSyncService::instance().nowLocal()) {}

const RecordFields<QuotationModel>& recordFields(const QuotationModel*) {
  using M = QuotationModel;
  static const RecordFields<M> table{
      {
          field<&M::id>("_id", {.alternate = "id"}),
          field<&M::quotationNumber>("quotationNumber"),
          customerRefField<M>(),
          timeOrNowField<&M::issueDate, &CustomerModel::parseDateTime>("issueDate"),
          timeOrNowField<&M::expiryDate, &CustomerModel::parseDateTime>("expiryDate"),
      },
      documentPricingFields<M>(),
      {
          field<&M::terms, AnyText>("terms"),
          field<&M::subtotal>("subtotal"),
          // "tax" wins over "taxAmount", "grandTotal" over "total"; each is written once.
          field<&M::taxAmount>("taxAmount", {.alternate = "tax", .alternateFirst = true}),
          field<&M::grandTotal>("total", {.alternate = "grandTotal", .alternateFirst = true}),
          field<&M::status, fieldkind::Status<QuotationDocumentStatus, AnyText>>("status"),
          field<&M::isActive>("isActive"),
          // The creator's id, or a populated creator's "_id", else its "id" (texts only).
          customField<M>(
              "createdBy",
              [](M& m, const FieldInput& in) {
                const QJsonValue creator = in.value();
                if (creator.isString()) {
                  m.createdBy = creator.toString();
                } else if (creator.isObject()) {
                  const JsonReader c = JsonReader::lenient(creator.toObject());
                  m.createdBy = c.optText(QStringLiteral("_id"));
                  if (!m.createdBy) m.createdBy = c.optText(QStringLiteral("id"));
                }
              },
              [](const M& m, unsigned) -> std::optional<OrderedJson> { return OrderedJson::textOrNull(m.createdBy); }),
          field<&M::repairId, AnyText>("repairId", {}, omitNone),
      },
      documentBillingFields<M>()};
  return table;
}

QuotationModel QuotationModel::fromJson(const QJsonObject& json) { return fieldsOf<QuotationModel>().strict(json); }
OrderedJson QuotationModel::toJson() const { return fieldsOf<QuotationModel>().write(*this); }

const RecordFields<QuotationHistoryModel>& recordFields(const QuotationHistoryModel*) {
  using M = QuotationHistoryModel;
  static const RecordFields<M> table{
      field<&M::id, AnyText>("_id"),
      // An empty full name is not replaced by the name: only a missing one is.
      historyUserField<M>(),
      field<&M::action, AnyText>("action"),
      field<&M::details, AnyText>("details"),
      field<&M::status, fieldkind::Status<QuotationDocumentStatus, AnyText>>("status"),
      field<&M::grandTotal>("grandTotal"),
      timeOrNowField<&M::createdAt, &CustomerModel::parseDateTime, true>("createdAt"),
  };
  return table;
}

QuotationHistoryModel QuotationHistoryModel::fromJson(const QJsonObject& json) {
  return fieldsOf<QuotationHistoryModel>().strict(json);
}
