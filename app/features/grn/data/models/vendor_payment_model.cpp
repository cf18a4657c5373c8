/*
 * Maps a supplier payment to and from JSON through one table of fields. Reading goes through the
 * table in strict mode and writing goes through the same table, so a changed entry can affect both
 * directions.
 */
#include "features/grn/data/models/vendor_payment_model.h"

#include "features/grn/data/models/grn_fields.h"

// The pointer is unnamed and never read; its type alone selects this overload. The table is built
// on the first call and shared by later ones.
const RecordFields<VendorPaymentModel>& recordFields(const VendorPaymentModel*) {
  using P = VendorPaymentModel;
  using fieldkind::InstantText;
  static const RecordFields<P> table{
      field<&P::id, fieldkind::IdText>("_id", {.alternate = "id"}),
      field<&P::paymentNumber>("paymentNumber"),
      field<&P::amount>("amount"),
      field<&P::paymentMethod>("paymentMethod"),
      field<&P::paymentDate, InstantText>("paymentDate", {}, omitNone),
      // A populated note gives its "_id"; otherwise the value is the id.
      customField<P>(
          "grnId",
          [](P& p, const FieldInput& in) {
            const QJsonValue v = in.value();
            // Both branches keep the mode of the surrounding read. A populated note without "_id"
            // leaves an empty id, as an absent text does.
            p.grnId = v.isObject()
                          ? JsonReader(v.toObject(), in.mode).optIdText(QStringLiteral("_id")).value_or(QString())
                          : in.json.optText(in.key).value_or(QString());
          },
          [](const P& p, unsigned) -> std::optional<OrderedJson> { return OrderedJson(p.grnId); }),
      field<&P::chequeNumber>("chequeNumber"),
      field<&P::chequeDate, InstantText>("chequeDate", {}, omitNone),
      field<&P::transactionReference>("transactionReference"),
      field<&P::notes>("notes"),
      // Read only: the creator's name from a populated user.
      customField<P>("createdBy",
                     [](P& p, const FieldInput& in) {
                       const QJsonValue v = in.value();
                       // A bare user id carries no name, so the field keeps its default; a
                       // populated user is read leniently even while the payment itself is read
                       // strictly.
                       if (!v.isObject()) return;
                       p.createdByName =
                           JsonReader::lenient(v.toObject()).optAnyText(QStringLiteral("fullName")).value_or(QString());
                     }),
      field<&P::cashSource>("cashSource"),
      field<&P::bankAccountId, fieldkind::AnyText>("bankAccountId", {}, omitNone),
  };
  return table;
}

VendorPaymentModel VendorPaymentModel::fromJson(const QJsonObject& json) {
  return fieldsOf<VendorPaymentModel>().strict(json);
}

OrderedJson VendorPaymentModel::toJson() const { return fieldsOf<VendorPaymentModel>().write(*this); }
