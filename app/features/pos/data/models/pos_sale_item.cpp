/*
 * Reads, writes and words one line of a sale. A single field table drives both fromJson and
 * toJson; most rows map one member to one key, while the option and warranty rows also look into
 * the nested "saleOption" and "warrantySnapshot" objects. The rest builds display text: the
 * quantity with its unit, and the title with a warranty period worked out from the days, the flag
 * and the option's label.
 */
#include "features/pos/data/models/pos_sale_item.h"

#include "features/pos/data/models/pos_sale_fields.h"
#include "features/pos/data/models/pos_sale_json.h"

#include <QRegularExpression>

#include <cmath>

using pos_sale_json::idOf;
using pos_sale_json::textOf;

namespace {

using fieldkind::AnyText;

// The selling option's code: a populated "saleOption" gives its "code", else
// the line's own "saleOptionCode" (a line this record wrote has its code there,
// beside an option holding only the label and the warranty flag).
void readOptionCode(PosSaleItem& item, const FieldInput& in) {
  const QJsonValue option = in.json.value(QStringLiteral("saleOption"));
  if (option.isObject()) item.saleOptionCode = textOf(option.toObject().value(QStringLiteral("code")));
  // The line's own code is the fallback also when the option object is there but gives no code.
  if (!item.saleOptionCode) item.saleOptionCode = textOf(in.value());
}

// The warranty: a "warrantySnapshot" gives its days and expiry, else the line's
// own "warrantyDurationDays". Written only when there are days.
void readWarrantyDays(PosSaleItem& item, const FieldInput& in) {
  const QJsonValue snapshot = in.json.value(QStringLiteral("warrantySnapshot"));
  if (snapshot.isObject()) {
    const JsonReader s(snapshot.toObject(), in.mode);
    item.warrantyDurationDays = static_cast<int>(s.truncated(QStringLiteral("durationDays")));
    const QJsonValue expires = snapshot.toObject().value(QStringLiteral("expiresAt"));
    // The expiry comes from the snapshot alone; anything but a text leaves it as it was.
    if (expires.isString()) item.warrantyExpiresAt = pos_sale_json::parseTime(expires.toString());
  } else {
    item.warrantyDurationDays = static_cast<int>(in.json.truncated(in.key));
  }
}

// The option's label (from a populated "saleOption", else the line's own
// "saleOptionLabel"), and whether a warranty comes with the line: the snapshot says it
// is eligible, the option or the line says so, or there are warranty days.
void readOption(PosSaleItem& item, const FieldInput& in) {
  const QJsonValue option = in.value();
  const QJsonValue snapshot = in.json.value(QStringLiteral("warrantySnapshot"));
  item.saleOptionLabel = option.isObject() ? textOf(option.toObject().value(QStringLiteral("label")))
                                           : textOf(in.json.value(QStringLiteral("saleOptionLabel")));
  // Only a JSON true counts: a missing key, 1 or "true" does not equal QJsonValue(true). The days
  // test relies on readWarrantyDays having filled the item first.
  item.isWarrantyIncluded =
      (snapshot.isObject() && snapshot.toObject().value(QStringLiteral("eligible")) == QJsonValue(true)) ||
      (option.isObject() && option.toObject().value(QStringLiteral("isWarrantyIncluded")) == QJsonValue(true)) ||
      in.json.value(QStringLiteral("isWarrantyIncluded")) == QJsonValue(true) || item.warrantyDurationDays > 0;
}

std::optional<OrderedJson> writeOption(const PosSaleItem& item, unsigned) {
  // The option object exists for its label; the code goes out under "saleOptionCode", where
  // readOptionCode falls back to it.
  if (!item.saleOptionLabel) return std::nullopt;
  OrderedJson option = OrderedJson::object();
  option.insert(QStringLiteral("label"), *item.saleOptionLabel);
  option.insert(QStringLiteral("isWarrantyIncluded"), item.isWarrantyIncluded);
  return option;
}

// Serial numbers: every entry but null by its text; a value that is no list
// fails a strict read.
struct Serials {
  using type = QStringList;
  static std::optional<QStringList> read(const FieldInput& in) {
    const QJsonValue serials = in.value();
    if (!serials.isArray()) {
      in.fail("a list");
      return std::nullopt;
    }
    QStringList out;
    for (const QJsonValue& s : serials.toArray()) {
      // Null entries are dropped, so ["A1", null, "B2"] becomes two serials.
      if (!s.isNull()) out.append(JsonReader::textOf(s));
    }
    return out;
  }
  static OrderedJson write(const QStringList& v) { return OrderedJson::textArray(v); }
};

}  // namespace

const RecordFields<PosSaleItem>& recordFields(const PosSaleItem*) {
  using M = PosSaleItem;
  // Built once, on the first call, and shared by reference afterwards. Row order is the order of
  // the written keys, and "warrantyDurationDays" has to stay before "saleOption" because
  // readOption tests the days that row sets.
  static const RecordFields<M> table{
      customField<M>(
          "productId", [](M& item, const FieldInput& in) { item.productId = idOf(in.value()); },
          [](const M& item, unsigned) -> std::optional<OrderedJson> {
            return OrderedJson::textOrNull(item.productId);
          }),
      field<&M::title>("title"),
      field<&M::quantity>("quantity"),
      field<&M::unitPrice>("unitPrice"),
      field<&M::lineDiscount>("lineDiscount"),
      field<&M::total>("total"),
      field<&M::isWeighted>("isWeighted", {.forgiving = true}),
      field<&M::measurementUnit, AnyText>("measurementUnit"),
      field<&M::pluCode, AnyText>("pluCode"),
      field<&M::batchId, AnyText>("batchId", {}, omitNone),
      field<&M::batchNumber, AnyText>("batchNumber", {}, omitNone),
      customField<M>(
          "saleOptionCode", &readOptionCode,
          [](const M& item, unsigned) {
            return item.saleOptionCode ? std::optional<OrderedJson>(*item.saleOptionCode) : std::nullopt;
          },
          {}, readAlways),
      customField<M>(
          "warrantyDurationDays", &readWarrantyDays,
          [](const M& item, unsigned) {
            return item.warrantyDurationDays > 0 ? std::optional<OrderedJson>(item.warrantyDurationDays) : std::nullopt;
          },
          {}, readAlways),
      customField<M>("saleOption", &readOption, &writeOption, {}, readAlways),
      // The cart's own keys, only when they carry something.
      customField<M>(
          "serviceChargePercent",
          [](M& item, const FieldInput& in) {
            if (const auto v = fieldkind::Number::read(in)) item.serviceChargePercent = *v;
          },
          [](const M& item, unsigned) {
            return item.serviceChargePercent != 0 ? std::optional<OrderedJson>(item.serviceChargePercent)
                                                  : std::nullopt;
          }),
      field<&M::serialNumbers, Serials>("serialNumbers", {}, omitEmpty),
  };
  return table;
}

PosSaleItem PosSaleItem::fromJson(const QJsonObject& json) { return fieldsOf<PosSaleItem>().strict(json); }
OrderedJson PosSaleItem::toJson() const { return fieldsOf<PosSaleItem>().write(*this); }

QString PosSaleItem::unitLabel() const {
  // A weighed line is shown in kg whatever its measurementUnit says.
  if (isWeighted) return QStringLiteral("kg");
  if (measurementUnit && !measurementUnit->isEmpty()) return *measurementUnit;
  return {};
}

QString PosSaleItem::formattedQuantity() const {
  // Whole quantities lose their decimals: 3.0 gives "3", while 1.25 gives "1.250". The 9.0e15
  // limit stays under 2^53, below which doubles hold each whole number exactly, and keeps the cast
  // to qint64 in range; infinities and NaN go to the last line.
  if (std::isfinite(quantity) && quantity == std::floor(quantity) && std::fabs(quantity) < 9.0e15) {
    return QString::number(static_cast<qint64>(quantity));
  }
  return QString::number(quantity, 'f', 3);
}

QString PosSaleItem::quantityWithUnit() const {
  const QString unit = unitLabel();
  return unit.isEmpty() ? formattedQuantity() : formattedQuantity() + QLatin1Char(' ') + unit;
}

namespace {

// Expects lower-case text. These labels say nothing about a warranty's length, so periodText
// replaces them with its own wording.
bool isPlainLabel(const QString& lower) {
  return lower == QLatin1String("standard") || lower == QLatin1String("without warranty") ||
         lower == QLatin1String("no warranty");
}

}  // namespace

namespace pos_warranty {

QString periodText(int durationDays, bool isWarrantyIncluded, const std::optional<QString>& saleOptionLabel) {
  const QString label = saleOptionLabel.value_or(QString()).trimmed();
  const QString lower = label.toLower();
  // Without days only the flag can speak for a warranty: a telling label is shown as it stands, a
  // plain or empty one becomes "Warranty Included".
  if (durationDays <= 0) {
    if (!isWarrantyIncluded) return {};
    if (label.isEmpty() || isPlainLabel(lower)) return QStringLiteral("Warranty Included");
    return label;
  }
  // With days, a label with its own wording wins over the count; plain ones and those starting
  // "with warranty (" give way to a text made from the days.
  if (!label.isEmpty() && !lower.startsWith(QLatin1String("with warranty (")) && !isPlainLabel(lower)) return label;
  // Only whole multiples of 365 become years: 730 gives "2 Years Warranty", 365 "1 Year Warranty",
  // 400 "400 Days Warranty".
  if (durationDays % 365 != 0) return QStringLiteral("%1 Days Warranty").arg(durationDays);
  const int years = durationDays / 365;
  return QStringLiteral("%1 Year%2 Warranty").arg(years).arg(years >= 2 ? QStringLiteral("s") : QString());
}

QString nameWithWarranty(const QString& name, const QString& period) {
  // The leading \s* takes the space before the bracket too, so "Phone (No Warranty)" becomes
  // "Phone" and a period can follow after one space.
  static const QRegularExpression noWarranty(QStringLiteral(R"(\s*\((?:without|no)\s+warranty\))"),
                                             QRegularExpression::CaseInsensitiveOption);
  QString shown = name;
  shown.remove(noWarranty);
  if (period.isEmpty()) return shown;
  // "(W)" and "(W" hold "W": one test covers the three forms.
  if (shown.toLower().contains(period.toLower())) return shown;
  // Reached only when the title does not name the period yet: "Phone" with "1 Year Warranty" gives
  // "Phone (1 Year Warranty)".
  return shown + QStringLiteral(" (") + period + QLatin1Char(')');
}

}  // namespace pos_warranty

QString PosSaleItem::warrantyPeriodText() const {
  return pos_warranty::periodText(warrantyDurationDays, isWarrantyIncluded, saleOptionLabel);
}

QString PosSaleItem::displayNameWithWarranty() const {
  return pos_warranty::nameWithWarranty(title, warrantyPeriodText());
}
