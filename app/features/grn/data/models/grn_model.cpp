/*
 * Reads and writes a whole goods received note through one table of rows, and holds the JSON
 * spellings of its status types with the labels, colours and icons for two of them. After the
 * strict table pass, fromJson settles the payment side in a fixed order: missing amounts come from
 * the paid flag, a missing status from the amounts, and the flag is then brought in line with the
 * status. The overdue and paid tests work on these settled fields and share one tolerance.
 */
#include "features/grn/data/models/grn_model.h"

#include "features/grn/data/models/grn_fields.h"

namespace {

using M = GrnModel;

// A populated supplier gives its id from "_id" only, beside its display texts;
// anything else is the id itself, a text.
void readGrnVendor(M& g, const FieldInput& in) {
  const QJsonValue v = in.value();
  // A bare id fills nothing but vendorId; the supplier's name and contact texts keep their
  // defaults.
  if (!v.isObject()) {
    g.vendorId = in.json.optText(in.key).value_or(QString());
    return;
  }
  // The nested supplier is read in the mode of the note around it, so a strict read stays strict
  // here. The location below is read leniently in either mode.
  const JsonReader vendor(v.toObject(), in.mode);
  g.vendorId = vendor.optIdText(QStringLiteral("_id")).value_or(QString());
  g.vendorName = vendor.text(QStringLiteral("name"));
  g.vendorContactPerson = vendor.text(QStringLiteral("contactPerson"));
  g.vendorPhone = vendor.text(QStringLiteral("phone"));
  g.vendorAddress = vendor.text(QStringLiteral("address"));
  g.vendorEmail = vendor.text(QStringLiteral("email"));
}

// A populated location gives its id from "_id", else "id", with its name and
// type; anything else is the id itself; every value in text form.
void readGrnLocation(M& g, const FieldInput& in) {
  const QJsonValue v = in.value();
  if (!v.isObject()) {
    g.locationId = in.json.optAnyText(in.key).value_or(QString());
    return;
  }
  const JsonReader location(v.toObject(), JsonDialect::lenient);
  // "id" counts only when "_id" gives no text; with neither, the location id is empty.
  g.locationId = location.optAnyText(QStringLiteral("_id"))
                     .value_or(location.optAnyText(QStringLiteral("id")).value_or(QString()));
  g.locationName = location.optAnyText(QStringLiteral("name")).value_or(QString());
  g.locationType = location.optAnyText(QStringLiteral("type")).value_or(QString());
}

}  // namespace

// The argument only selects the overload. The span points into a static array, so it stays valid
// after the return. The value other has no spelling here, yet it does have a row in the looks
// table.
std::span<const StatusSpelling<GrnNoteStatus>> statusSpellings(GrnNoteStatus) {
  using S = GrnNoteStatus;
  static constexpr StatusSpelling<S> kSpellings[] = {
      {S::draft, "DRAFT"},       {S::pendingApproval, "PENDING_APPROVAL"},
      {S::approved, "APPROVED"}, {S::rejected, "REJECTED"},
      {S::received, "RECEIVED"}, {S::cancelled, "CANCELLED"}};
  return kSpellings;
}

// The labels of this table are the raw status codes, while the approval step table further down
// has readable words. The row for other has an empty label.
std::span<const StatusLookRow<GrnNoteStatus>> statusLooks(GrnNoteStatus) {
  using S = GrnNoteStatus;
  static constexpr StatusLookRow<S> kLooks[] = {
      {S::draft, {"DRAFT", StatusRole::warning, LineIcon::pencil}},
      {S::pendingApproval, {"PENDING_APPROVAL", StatusRole::success, LineIcon::hourglass}},
      {S::approved, {"APPROVED", StatusRole::success, LineIcon::checkCircle}},
      {S::rejected, {"REJECTED", StatusRole::success, LineIcon::close}},
      {S::received, {"RECEIVED", StatusRole::success, LineIcon::check}},
      {S::cancelled, {"CANCELLED", StatusRole::success, LineIcon::close}},
      {S::other, {"", StatusRole::success, LineIcon::document}},
  };
  return kLooks;
}

// An approval step knows four of the note's six statuses; received and cancelled are not among its
// spellings.
std::span<const StatusSpelling<GrnApprovalStep>> statusSpellings(GrnApprovalStep) {
  using S = GrnApprovalStep;
  static constexpr StatusSpelling<S> kSpellings[] = {{S::draft, "DRAFT"},
                                                     {S::pendingApproval, "PENDING_APPROVAL"},
                                                     {S::approved, "APPROVED"},
                                                     {S::rejected, "REJECTED"}};
  return kSpellings;
}

std::span<const StatusLookRow<GrnApprovalStep>> statusLooks(GrnApprovalStep) {
  using S = GrnApprovalStep;
  static constexpr StatusLookRow<S> kLooks[] = {
      {S::draft, {"Draft", StatusRole::slate, LineIcon::pencil}},
      {S::pendingApproval, {"Pending Approval", StatusRole::warning, LineIcon::hourglass}},
      {S::approved, {"Approved", StatusRole::success, LineIcon::checkCircle}},
      {S::rejected, {"Rejected", StatusRole::danger, LineIcon::clearCircle}},
      {S::other, {"", StatusRole::neutral, LineIcon::stopCircle}},
  };
  return kLooks;
}

// These three are also the values fromJson chooses from when it has to work out the status itself.
std::span<const StatusSpelling<GrnPaymentStatus>> statusSpellings(GrnPaymentStatus) {
  using S = GrnPaymentStatus;
  static constexpr StatusSpelling<S> kSpellings[] = {
      {S::unpaid, "UNPAID"}, {S::partiallyPaid, "PARTIALLY_PAID"}, {S::paid, "PAID"}};
  return kSpellings;
}

const RecordFields<GrnModel>& recordFields(const GrnModel*) {
  using fieldkind::AnyText;
  using fieldkind::InstantText;
  // The supplier and the location are written as bare ids, although they may arrive as objects.
  // Reading back what toJson wrote therefore gives the ids but not the names and contact texts.
  static const RecordFields<M> table{
      // A present "_id" decides, even when it is of another kind (then no id).
      field<&M::id, fieldkind::IdText>("_id", {.alternate = "id"}),
      field<&M::grnNumber>("grnNumber"),
      customField<M>("vendorId", &readGrnVendor,
                     [](const M& g, unsigned) -> std::optional<OrderedJson> { return OrderedJson(g.vendorId); }),
      field<&M::status>("status"),
      field<&M::items>("items"),
      field<&M::totalAmount>("totalAmount"),
      field<&M::paidAmount>("paidAmount"),
      field<&M::balanceAmount>("balanceAmount"),
      field<&M::paymentStatus>("paymentStatus"),
      field<&M::paymentDate, InstantText>("paymentDate", {}, omitNone),
      field<&M::dueDate, InstantText>("dueDate", {}, omitNone),
      field<&M::creditDays>("creditDays"),
      field<&M::notes>("notes", {}, omitEmpty),
      field<&M::supplierInvoiceNumber>("supplierInvoiceNumber", {}, omitEmpty),
      field<&M::supplierInvoiceDate, InstantText>("supplierInvoiceDate", {}, omitNone),
      field<&M::grnDate, InstantText>("grnDate", {}, omitNone),
      field<&M::isPaid>("isPaid"),
      field<&M::paymentMethod>("paymentMethod"),
      field<&M::cashSource>("cashSource", {}, omitEmpty),
      field<&M::bankAccountId, AnyText>("bankAccountId", {}, omitNone | omitEmpty),
      field<&M::chequeNumber>("chequeNumber"),
      field<&M::chequeDate, InstantText>("chequeDate", {}, omitNone),
      field<&M::chequeStatus>("chequeStatus"),
      customField<M>("locationId", &readGrnLocation,
                     [](const M& g, unsigned) -> std::optional<OrderedJson> {
                       // An empty location leaves its key out, whereas the supplier id is written
                       // even when empty.
                       if (g.locationId.isEmpty()) return std::nullopt;
                       return OrderedJson(g.locationId);
                     }),
      customField<M>(
          "billDiscount", [](M& g, const FieldInput& in) { g.billDiscount = fieldkind::Number::read(in).value_or(0); },
          [](const M& g, unsigned) -> std::optional<OrderedJson> {
            // A discount of 0 or less is not sent, and a missing one is read as 0.
            if (g.billDiscount <= 0) return std::nullopt;
            return OrderedJson(g.billDiscount);
          }),
      // Read only: the summary of the approval and the payout at submission.
      field<&M::approvalWorkflow>("approvalWorkflow", {}, notWritten),
      field<&M::drawerPayoutAmount>("drawerPayoutAmount", {}, notWritten),
  };
  return table;
}

GrnModel GrnModel::fromJson(const QJsonObject& json) {
  GrnModel g = fieldsOf<GrnModel>().strict(json);
  // After the table pass a default can no longer be told from a value that was sent, so the
  // original JSON is asked which keys it had. An amount sent as 0 is thus kept and not filled in.
  const JsonReader given(json, JsonDialect::lenient);
  // With a total of 500 and neither amount given, a paid note gets 500 paid and a balance of 0, an
  // unpaid one 0 paid and a balance of 500.
  if (!given.has(QStringLiteral("paidAmount"))) g.paidAmount = g.isPaid ? g.totalAmount : 0;
  if (!given.has(QStringLiteral("balanceAmount"))) g.balanceAmount = g.isPaid ? 0 : g.totalAmount;
  // This has to follow the two fills above, because the status is worked out from the amounts they
  // may have set. A status that was sent and is not empty is left alone.
  if (!given.has(QStringLiteral("paymentStatus")) || g.paymentStatus.isEmpty()) {
    // The test on the total keeps a note worth 0 from counting as paid merely because its balance
    // is 0. With nothing paid, such a note ends up unpaid.
    if (g.balanceAmount <= 0 && g.totalAmount > 0) {
      g.paymentStatus = GrnPaymentStatus::paid;
    } else if (g.paidAmount > 0) {
      g.paymentStatus = GrnPaymentStatus::partiallyPaid;
    } else {
      g.paymentStatus = GrnPaymentStatus::unpaid;
    }
  }
  // The flag is only ever raised here: a paid status sets it, but no other status clears a flag
  // that was sent as true.
  g.isPaid = g.isPaid || g.paymentStatus == GrnPaymentStatus::paid;
  return g;
}

OrderedJson GrnModel::toJson() const { return fieldsOf<GrnModel>().write(*this); }

bool GrnModel::isOverdue() const { return isOverdue(QDateTime::currentDateTime()); }

// Taking the time as an argument lets a caller test many notes against one moment. The due date is
// checked for presence before it is dereferenced, and a note due exactly now is not yet overdue.
bool GrnModel::isOverdue(const QDateTime& now) const {
  return balanceAmount > kPaidTolerance && dueDate && dueDate->isValid() && *dueDate < now;
}

bool GrnModel::isPartiallyPaid() const {
  // Either the status or the amounts are enough, so a note marked unpaid with 200 paid and 300
  // open still counts as partially paid, given a tolerance below 300.
  return paymentStatus == GrnPaymentStatus::partiallyPaid || (paidAmount > 0 && balanceAmount > kPaidTolerance);
}

bool GrnModel::isFullyPaid() const {
  // A balance exactly at the tolerance counts as paid here and as nothing owed in the tests above.
  // A paid status is enough by itself, whatever the balance says, so callers should not treat this
  // as the opposite of isPartiallyPaid.
  return paymentStatus == GrnPaymentStatus::paid || balanceAmount <= kPaidTolerance;
}
