/*
 * Maps quotations and their history entries to and from JSON through one field table per type.
 * fromJson and toJson hold no key names of their own: they hand the work to the table that
 * recordFields returns, so a new field needs a member and a table row. The history type has a
 * reader only.
 */
#include "features/quotations/data/models/quotation_model.h"

#include "features/quotations/data/models/quotation_fields.h"

#include "core/services/time_sync_service.h"

namespace {

using fieldkind::AnyText;

// A populated creator's "_id", else its "id" (texts only).
std::optional<QString> quotationCreatorId(const QJsonObject& creator, const FieldInput&) {
  // The id is looked for only when "_id" gives no text; an empty "_id" that is present still wins.
  const JsonReader c = JsonReader::lenient(creator);
  std::optional<QString> id = c.optText(QStringLiteral("_id"));
  return id ? id : c.optText(QStringLiteral("id"));
}

}  // namespace

// Both dates start at the present moment, so a draft has no validity period until the caller moves
// expiryDate.
QuotationModel::QuotationModel()
    : issueDate(TimeSyncService::instance().nowLocal()), expiryDate(TimeSyncService::instance().nowLocal()) {}

const RecordFields<QuotationModel>& recordFields(const QuotationModel*) {
  using M = QuotationModel;
  // Built on the first call and shared from then on. The pointer argument is not read; its type
  // picks the table. The groups are joined in this order, so moving one changes the order of the
  // written keys: pricing stands between the dates and the terms, billing comes last.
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
          creatorField<M, &quotationCreatorId>(),
          field<&M::repairId, AnyText>("repairId", {}, omitNone),
      },
      documentBillingFields<M>()};
  return table;
}

QuotationModel QuotationModel::fromJson(const QJsonObject& json) { return fieldsOf<QuotationModel>().strict(json); }
OrderedJson QuotationModel::toJson() const { return fieldsOf<QuotationModel>().write(*this); }

const RecordFields<QuotationHistoryModel>& recordFields(const QuotationHistoryModel*) {
  using M = QuotationHistoryModel;
  // Here "_id" has no alternate key, unlike the quotation's own table.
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
