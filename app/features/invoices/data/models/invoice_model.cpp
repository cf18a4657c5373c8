/*
 * Maps invoices and their log entries to and from JSON through two static field tables, and
 * derives the status an invoice shows. The conversion methods hold no field logic themselves: they
 * find the table for their type and run it. Where a value has two spellings, the main entry names
 * the second as its alternate and a write-only entry repeats the value under it. A cancelled state
 * is not a payment status but isActive being false, and it outranks the payment status wherever a
 * status is shown.
 */
#include "features/invoices/data/models/invoice_model.h"

#include "features/document_kit/data/models/document_draft.h"
#include "features/invoices/data/models/invoice_fields.h"

namespace {

using fieldkind::AnyText;

// A populated record's id: "_id", else "id", in text form.
std::optional<QString> idOfObject(const QJsonObject& object) {
  // Read leniently whatever the dialect of the surrounding record. "_id" wins when both are there,
  // and with neither the result is empty.
  const JsonReader r = JsonReader::lenient(object);
  if (std::optional<QString> id = r.optAnyText(QStringLiteral("_id"))) return id;
  return r.optAnyText(QStringLiteral("id"));
}

// The payment status as sent; "partial" is the back end's older spelling.
struct InvoicePaymentStatusKind {
  using type = WireStatus<InvoicePaymentStatus>;
  static std::optional<type> read(const FieldInput& in) {
    std::optional<QString> status = AnyText::read(in);
    if (!status) return std::nullopt;
    // The comparison is exact, so only the lower-case "partial" is translated; every other text
    // goes to fromWire(). A translated status is written by wire() like any partiallyPaid one.
    if (*status == QLatin1String("partial")) return type(InvoicePaymentStatus::partiallyPaid);
    return type::fromWire(*status);
  }
  static OrderedJson write(const type& v) { return v.wire(); }
};

// A key written again under a second spelling, for readers of either.
template <class T, T InvoiceModel::*Member>
std::optional<OrderedJson> copyOf(const InvoiceModel& m, unsigned) {
  // The member is a template argument, so each instance is a plain function the table can point
  // to, with nothing captured.
  return m.*Member;
}

std::optional<OrderedJson> invoicePaymentStatusCopy(const InvoiceModel& m, unsigned) { return m.paymentStatus.wire(); }

// A populated creator's id, read in the record's dialect (none when it has none).
std::optional<QString> invoiceCreatorId(const QJsonObject& creator, const FieldInput& in) {
  // An empty id becomes none, so an empty text is not kept as if it named a creator.
  const QString id = JsonReader(creator, in.json.dialect()).textId();
  return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

}  // namespace

// The unnamed pointer only selects the overload for the record type and is not read. The table is
// built on the first call and shared by all later ones.
const RecordFields<InvoiceModel>& recordFields(const InvoiceModel*) {
  using M = InvoiceModel;
  using Time = DocumentTime<AnyText>;
  // The order of the entries is the order of the written keys. The copies for "tax", "total" and
  // "status" pass nullptr as reader, so they take no part in reading: a taxAmount of 5 is written
  // as both "taxAmount" and "tax", but read through the one taxAmount entry.
  static const RecordFields<M> table{
      {
          field<&M::id>("_id", {.alternate = "id"}),
          field<&M::invoiceNumber>("invoiceNumber"),
          customerRefField<M>(),
          field<&M::dueDate, DocumentTime<>>("dueDate"),
      },
      documentPricingFields<M>(),
      {
          field<&M::subtotal>("subtotal"),
          field<&M::taxAmount>("taxAmount", {.alternate = "tax"}),
          customField<M>("tax", nullptr, &copyOf<double, &M::taxAmount>),
          field<&M::grandTotal>("grandTotal", {.alternate = "total"}),
          customField<M>("total", nullptr, &copyOf<double, &M::grandTotal>),
          field<&M::paymentStatus, InvoicePaymentStatusKind>("paymentStatus", {.alternate = "status"}),
          customField<M>("status", nullptr, &invoicePaymentStatusCopy),
          field<&M::paymentMethod, AnyText>("paymentMethod"),
          field<&M::paidAmount>("paidAmount"),
          field<&M::balanceAmount>("balanceAmount"),
          field<&M::totalRefunded>("totalRefunded"),
          field<&M::returnStatus, fieldkind::Status<InvoiceReturnStatus, AnyText>>("returnStatus"),
          field<&M::isActive>("isActive"),
          creatorField<M, &invoiceCreatorId>(),
          field<&M::repairId, AnyText>("repairId", {}, omitNone),
          field<&M::createdAt, Time>("createdAt"),
          field<&M::issueDate, Time>("issueDate"),
          field<&M::paidAt, Time>("paidAt"),
          field<&M::chequeNumber, AnyText>("chequeNumber"),
          field<&M::chequeDate, Time>("chequeDate"),
          field<&M::chequeStatus, AnyText>("chequeStatus"),
          field<&M::cashSource, AnyText>("cashSource", {}, omitNone),
          customField<M>(
              "bankAccountId",
              [](M& m, const FieldInput& in) {
                const QJsonValue bank = in.value();
                // The account may come populated or as a bare id: an object with "_id" of "b1" and
                // the plain text "b1" both leave "b1".
                m.bankAccountId = bank.isObject() ? idOfObject(bank.toObject()) : in.json.optAnyText(in.key);
              },
              [](const M& m, unsigned) -> std::optional<OrderedJson> {
                // Only the id is written back, so the other details of a populated account do not
                // survive a round trip.
                if (!m.bankAccountId) return std::nullopt;
                return *m.bankAccountId;
              }),
      },
      documentBillingFields<M>()};
  return table;
}

// Both directions run the same table, so a new field is added there and needs no change here.
InvoiceModel InvoiceModel::fromJson(const QJsonObject& json) { return fieldsOf<InvoiceModel>().strict(json); }
OrderedJson InvoiceModel::toJson() const { return fieldsOf<InvoiceModel>().write(*this); }

QString InvoiceModel::customerDisplayName() const { return DocumentDrafts::clientName(customer); }

QString InvoiceModel::statusBadge() const {
  // Checked first, so a paid invoice that is no longer active reads "VOID", not "PAID". The status
  // is then matched without regard to case, and anything but the two named values reads "UNPAID".
  if (!isActive) return QStringLiteral("VOID");
  switch (paymentStatus.valueIgnoringCase()) {
    case InvoicePaymentStatus::paid:
      return QStringLiteral("PAID");
    case InvoicePaymentStatus::partiallyPaid:
      return QStringLiteral("PARTIAL");
    default:
      return QStringLiteral("UNPAID");
  }
}

// Gives isActive the same precedence as statusBadge(), so badge and look agree on a void invoice;
// keep the two in step.
ShownStatus InvoiceModel::shownStatus() const {
  return isActive ? StatusLooks::of(paymentStatus) : StatusLooks::voided();
}

const RecordFields<InvoiceHistoryModel>& recordFields(const InvoiceHistoryModel*) {
  using M = InvoiceHistoryModel;
  // The payment status uses the general Status kind here, so the "partial" translation made for
  // invoices does not apply to log entries.
  static const RecordFields<M> table{
      field<&M::id, AnyText>("_id"),
      historyUserField<M>(),
      field<&M::action, AnyText>("action"),
      field<&M::details, AnyText>("details"),
      field<&M::paymentStatus, fieldkind::Status<InvoicePaymentStatus, AnyText>>("paymentStatus"),
      field<&M::paidAmount>("paidAmount"),
      field<&M::balanceAmount>("balanceAmount"),
      field<&M::grandTotal>("grandTotal"),
      timeOrNowField<&M::createdAt, &JsonReader::parseInstant, true>("createdAt"),
      field<&M::paymentMethod, AnyText>("paymentMethod"),
      field<&M::cashSource, AnyText>("cashSource"),
  };
  return table;
}

InvoiceHistoryModel InvoiceHistoryModel::fromJson(const QJsonObject& json) {
  // Uses the same strict reading as an invoice; the type argument alone leads to the entry's own
  // table.
  return fieldsOf<InvoiceHistoryModel>().strict(json);
}
