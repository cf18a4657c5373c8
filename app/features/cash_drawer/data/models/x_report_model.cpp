/*
 * Reads the X report through one field table per record and holds the badge and pill looks its
 * statuses are shown with. The report's table reads the formula through its own table and the
 * movement lists through the line item's table. Nested objects such as "cashier" and "flags" are
 * flattened into plain members by custom readers. Several keys are read for their kind alone: a
 * wrong kind fails the strict read although no member takes the value. The small helpers pass the
 * outer read's dialect and mode down, so nested data is judged by the same rules.
 */
#include "features/cash_drawer/data/models/x_report_model.h"

#include "features/cash_drawer/data/models/drawer_fields.h"
#include "features/cash_drawer/data/models/report_fields.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>

namespace {

using fieldkind::AnyText;
using fieldkind::Number;
using fieldkind::Text;

// A JSON integer held in 64 bits; a number with a fraction is of the wrong kind.
struct XReportWhole {
  using type = qint64;
  static std::optional<qint64> read(const FieldInput& in) { return in.json.optInteger(in.key); }
  static OrderedJson write(qint64 v) { return v; }
};

// The object under the key (of the read's dialect); an absent or null one reads
// as an empty object, another kind fails a strict read.
JsonReader xReportInner(const FieldInput& in) {
  // The outer dialect goes along with the object; without it the nested keys could be read by
  // other rules than the report itself.
  return JsonReader(in.json.optObject(in.key).value_or(QJsonObject()), in.json.dialect());
}

// A list of line items: a list whose entries must be objects; anything but a
// list reads as no items.
QList<XReportLineItem> xReportItems(const JsonReader& parent, const QString& key, JsonDialect mode) {
  // Two settings are at work here: the parent's dialect decides what a bad entry does, and the
  // mode is passed to the read of each item.
  QList<XReportLineItem> out;
  const QJsonValue value = parent.value(key);
  if (!value.isArray()) return out;
  for (const QJsonValue& item : value.toArray()) {
    if (!item.isObject()) {
      // The error names the list's key, not the position of the bad entry.
      if (parent.dialect() == JsonDialect::strict) throw JsonReadError(key, QStringLiteral("a list of objects"));
      // Outside the strict dialect a bad entry is dropped and the rest are kept: an object, a
      // number and an object give two items.
      continue;
    }
    // Appending keeps the items in the order of the reply.
    out.append(fieldsOf<XReportLineItem>().read(item.toObject(), mode));
  }
  return out;
}

// A person given as an object with a text "name" (checked, not kept).
void xReportCheckNamed(const JsonReader& parent, const QString& key) {
  // The name is read for the check alone, hence the cast to void. An absent person skips the
  // check.
  if (const auto person = parent.optObject(key)) (void)JsonReader(*person, parent.dialect()).optText("name");
}

}  // namespace

std::span<const StatusLookRow<ShiftStatus>> xReportStatusLooks() {
  using S = ShiftStatus;
  // Static storage matters, since the function returns a span, which only points at the rows and
  // does not own them.
  static constexpr StatusLookRow<S> table[] = {
      {S::open, {"OPEN", StatusRole::info, LineIcon::clock}},
      {S::closed, {"CLOSED", StatusRole::success, LineIcon::check}},
      {S::forceClosed, {"FORCE_CLOSED", StatusRole::danger, LineIcon::warning}},
      {S::suspended, {"SUSPENDED", StatusRole::warning, LineIcon::pause}},
      {S::other, {"", StatusRole::info, LineIcon::questionCircle}},
  };
  return table;
}

std::span<const StatusSpelling<XReportVarianceType>> statusSpellings(XReportVarianceType) {
  using V = XReportVarianceType;
  // The enumerator is shortage but the text on the wire is "SHORT". V::other has no row, as it
  // stands for texts outside these three rather than for one spelling.
  static constexpr StatusSpelling<V> kSpellings[] = {
      {V::balanced, "BALANCED"}, {V::shortage, "SHORT"}, {V::over, "OVER"}};
  return kSpellings;
}

std::span<const StatusLookRow<XReportVarianceType>> statusLooks(XReportVarianceType) {
  using V = XReportVarianceType;
  // A type outside the table reads "BALANCED" on its pill (the box around it is blue).
  static constexpr StatusLookRow<V> table[] = {
      {V::balanced, {"BALANCED", StatusRole::success, LineIcon::checkCircle}},
      {V::shortage, {"SHORT", StatusRole::danger, LineIcon::warning}},
      {V::over, {"OVER", StatusRole::info, LineIcon::plus}},
      {V::other, {"BALANCED", StatusRole::success, LineIcon::checkCircle}},
  };
  return table;
}

const RecordFields<FormulaBreakdownModel>& recordFields(const FormulaBreakdownModel*) {
  using M = FormulaBreakdownModel;
  // The first eleven keys fill members. The checkedField ones have no member to go to: they are
  // held to being numbers and then dropped, so to show one of them it needs a member and a field
  // entry.
  static const RecordFields<M> table{
      field<&M::openingBalance>("openingBalance"),     field<&M::cashSalesTotal>("cashSalesTotal"),
      field<&M::floatTopupTotal>("floatTopupTotal"),   field<&M::cashInTotal>("cashInTotal"),
      field<&M::safeDropTotal>("safeDropTotal"),       field<&M::grnDrawerPayoutTotal>("grnDrawerPayoutTotal"),
      field<&M::cashExpenseTotal>("cashExpenseTotal"), field<&M::expectedCashBalance>("expectedCashBalance"),
      field<&M::actualCashCount>("actualCashCount"),   field<&M::variance>("variance"),
      field<&M::varianceType>("varianceType"),         checkedField<M, Number>("cardSalesTotal"),
      checkedField<M, Number>("bankTransferTotal"),    checkedField<M, Number>("chequeTotal"),
      checkedField<M, Number>("totalSales"),           checkedField<M, Number>("totalCashAdditions"),
      checkedField<M, Number>("safeDropAtClose"),      checkedField<M, Number>("totalSafeDrops"),
      checkedField<M, Number>("totalCashDeductions"),
  };
  return table;
}

FormulaBreakdownModel FormulaBreakdownModel::fromJson(const QJsonObject& json) {
  return fieldsOf<FormulaBreakdownModel>().strict(json);
}

const RecordFields<XReportLineItem>& recordFields(const XReportLineItem*) {
  using M = XReportLineItem;
  // "_id" is taken as AnyText, so an id that is not a text does not fail the item. "createdAt" and
  // "recordedBy" are checked without being kept.
  static const RecordFields<M> table{
      field<&M::id, AnyText>("_id"),
      field<&M::type>("type"),
      field<&M::amount>("amount"),
      field<&M::reason>("reason"),
      field<&M::isReversed>("isReversed"),
      // The note with its number, never a bare id.
      customField<M>(
          "grnId",
          [](M& m, const FieldInput& in) {
            // An absent note leaves grnNumber unset, which differs from a note whose number is an
            // empty text.
            const std::optional<QJsonObject> grn = in.json.optObject(in.key);
            if (grn) m.grnNumber = JsonReader(*grn, in.json.dialect()).optText(QStringLiteral("grnNumber"));
          },
          [](const M& m, unsigned) -> std::optional<OrderedJson> {
            // An item without a number yields no value here, rather than an object with nothing in
            // it.
            if (!m.grnNumber) return std::nullopt;
            // Rebuilds the nested shape the reader above expects, so a number "G-12" is written as
            // an object holding "grnNumber": "G-12". Other keys of the note were not kept and are
            // not written.
            OrderedJson grn = OrderedJson::object();
            grn.insert(QStringLiteral("grnNumber"), *m.grnNumber);
            return grn;
          }),
      checkedField<M, SriLankaTime>("createdAt"),
      customField<M>("recordedBy",
                     [](M&, const FieldInput& in) {
                       // No member is set, so the model parameter is left unnamed; the read only
                       // checks the kind of "fullName".
                       if (const auto by = in.json.optObject(in.key))
                         (void)JsonReader(*by, in.json.dialect()).optText(QStringLiteral("fullName"));
                     }),
  };
  return table;
}

XReportLineItem XReportLineItem::fromJson(const QJsonObject& json) { return fieldsOf<XReportLineItem>().strict(json); }

const RecordFields<XReportModel>& recordFields(const XReportModel*) {
  using M = XReportModel;
  // Keys read by customField have no writer here, unlike "grnId" in the line item's table. Members
  // filled from nested objects are set only by these readers.
  static const RecordFields<M> table{
      field<&M::shiftNumber, XReportWhole>("shiftNumber"),
      field<&M::drawerDate>("drawerDate"),
      field<&M::status>("status"),
      field<&M::openedAt, SriLankaTime>("openedAt"),
      field<&M::closedAt, SriLankaTime>("closedAt"),
      customField<M>("cashier",
                     [](M& m, const FieldInput& in) {
                       // Every read in this block goes to the same inner object, which is empty
                       // when "cashier" is absent.
                       const JsonReader cashier = xReportInner(in);
                       // The member's present value is the fallback, so a reply without a name
                       // keeps "Unknown" instead of blanking it.
                       m.cashierName = cashier.text(QStringLiteral("name"), m.cashierName);
                       (void)cashier.optText(QStringLiteral("email"));
                     }),
      customField<M>("location",
                     [](M& m, const FieldInput& in) {
                       // Works as the cashier's name does: "Main Store" stands unless the reply
                       // names the location.
                       m.locationName = xReportInner(in).text(QStringLiteral("name"), m.locationName);
                     }),
      customField<M>("flags",
                     [](M& m, const FieldInput& in) {
                       // The two flags and their reasons are read independently: a reason is kept
                       // even when its flag is false.
                       const JsonReader flags = xReportInner(in);
                       m.isForceClosed = flags.flag(QStringLiteral("isForceClosed"));
                       m.forceCloseReason = flags.text(QStringLiteral("forceCloseReason"));
                       m.isAfterHours = flags.flag(QStringLiteral("isAfterHours"));
                       m.afterHoursReason = flags.text(QStringLiteral("afterHoursReason"));
                       // Who forced the close is checked for its kind, but the model has no place
                       // for the name.
                       xReportCheckNamed(flags, QStringLiteral("forceClosedBy"));
                     }),
      field<&M::formulaBreakdown>("formulaBreakdown"),
      customField<M>("lineItems",
                     [](M& m, const FieldInput& in) {
                       const JsonReader items = xReportInner(in);
                       // The order of these reads decides which key a strict failure names when
                       // more than one list is bad. "floatTopups" goes through the same reader and
                       // its result is dropped, so a bad top-up entry still fails the report, yet
                       // top-ups never count as disbursements.
                       m.safeDrops = xReportItems(items, QStringLiteral("safeDrops"), in.mode);
                       m.grnPayouts = xReportItems(items, QStringLiteral("grnPayouts"), in.mode);
                       m.expenses = xReportItems(items, QStringLiteral("expenses"), in.mode);
                       (void)xReportItems(items, QStringLiteral("floatTopups"), in.mode);
                     }),
      field<&M::closingNotes>("closingNotes"),
      checkedField<M, fieldkind::Object>("denominations"),
      customField<M>("approvedBy", [](M&, const FieldInput& in) { xReportCheckNamed(in.json, in.key); }),
      checkedField<M, SriLankaTime>("approvedAt"),
  };
  return table;
}

XReportModel XReportModel::fromJson(const QJsonObject& json) { return fieldsOf<XReportModel>().strict(json); }
