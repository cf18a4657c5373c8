#include "features/pos/data/models/pos_sale_item.h"

#include "features/pos/data/models/pos_sale_json.h"

#include "core/utils/json_reader.h"

#include <QRegularExpression>

#include <cmath>

using pos_sale_json::idOf;
using pos_sale_json::textOf;

PosSaleItem PosSaleItem::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  PosSaleItem item;
  item.productId = idOf(json.value(QStringLiteral("productId")));
  item.title = r.text(QStringLiteral("title"));
  item.quantity = r.number(QStringLiteral("quantity"), 1);
  item.unitPrice = r.number(QStringLiteral("unitPrice"));
  item.lineDiscount = r.number(QStringLiteral("lineDiscount"));
  item.total = r.number(QStringLiteral("total"));
  item.isWeighted = json.value(QStringLiteral("isWeighted")) == QJsonValue(true);
  item.measurementUnit = textOf(json.value(QStringLiteral("measurementUnit")));
  item.pluCode = textOf(json.value(QStringLiteral("pluCode")));
  item.batchId = textOf(json.value(QStringLiteral("batchId")));
  item.batchNumber = textOf(json.value(QStringLiteral("batchNumber")));

  const QJsonValue option = json.value(QStringLiteral("saleOption"));
  if (option.isObject()) {
    const QJsonObject o = option.toObject();
    item.saleOptionCode = textOf(o.value(QStringLiteral("code")));
    item.saleOptionLabel = textOf(o.value(QStringLiteral("label")));
  } else {
    item.saleOptionCode = textOf(json.value(QStringLiteral("saleOptionCode")));
    item.saleOptionLabel = textOf(json.value(QStringLiteral("saleOptionLabel")));
  }

  const QJsonValue snapshot = json.value(QStringLiteral("warrantySnapshot"));
  if (snapshot.isObject()) {
    const JsonReader s = JsonReader::strict(snapshot.toObject());
    item.warrantyDurationDays = static_cast<int>(s.truncated(QStringLiteral("durationDays")));
    const QJsonValue expires = snapshot.toObject().value(QStringLiteral("expiresAt"));
    if (expires.isString()) item.warrantyExpiresAt = pos_sale_json::parseTime(expires.toString());
  } else {
    item.warrantyDurationDays = static_cast<int>(r.truncated(QStringLiteral("warrantyDurationDays")));
  }
  item.isWarrantyIncluded =
      (snapshot.isObject() && snapshot.toObject().value(QStringLiteral("eligible")) == QJsonValue(true)) ||
      (option.isObject() && option.toObject().value(QStringLiteral("isWarrantyIncluded")) == QJsonValue(true)) ||
      json.value(QStringLiteral("isWarrantyIncluded")) == QJsonValue(true) || item.warrantyDurationDays > 0;

  item.serviceChargePercent = r.number(QStringLiteral("serviceChargePercent"));
  const QJsonValue serials = json.value(QStringLiteral("serialNumbers"));
  if (!serials.isUndefined() && !serials.isNull()) {
    if (!serials.isArray()) throw JsonReadError(QStringLiteral("serialNumbers"), QStringLiteral("a list"));
    for (const QJsonValue& s : serials.toArray()) {
      if (!s.isNull()) item.serialNumbers.append(JsonReader::textOf(s));
    }
  }
  return item;
}

OrderedJson PosSaleItem::toJson() const {
  OrderedJson out = OrderedJson::object();
  out.insert(QStringLiteral("productId"), OrderedJson::textOrNull(productId));
  out.insert(QStringLiteral("title"), title);
  out.insert(QStringLiteral("quantity"), quantity);
  out.insert(QStringLiteral("unitPrice"), unitPrice);
  out.insert(QStringLiteral("lineDiscount"), lineDiscount);
  out.insert(QStringLiteral("total"), total);
  out.insert(QStringLiteral("isWeighted"), isWeighted);
  out.insert(QStringLiteral("measurementUnit"), OrderedJson::textOrNull(measurementUnit));
  out.insert(QStringLiteral("pluCode"), OrderedJson::textOrNull(pluCode));
  if (batchId) out.insert(QStringLiteral("batchId"), *batchId);
  if (batchNumber) out.insert(QStringLiteral("batchNumber"), *batchNumber);
  if (saleOptionCode) out.insert(QStringLiteral("saleOptionCode"), *saleOptionCode);
  if (warrantyDurationDays > 0) out.insert(QStringLiteral("warrantyDurationDays"), warrantyDurationDays);
  if (saleOptionLabel) {
    OrderedJson option = OrderedJson::object();
    option.insert(QStringLiteral("label"), *saleOptionLabel);
    option.insert(QStringLiteral("isWarrantyIncluded"), isWarrantyIncluded);
    out.insert(QStringLiteral("saleOption"), std::move(option));
  }
  // The cart's own keys, only when they carry something.
  if (serviceChargePercent != 0) out.insert(QStringLiteral("serviceChargePercent"), serviceChargePercent);
  if (!serialNumbers.isEmpty()) out.insert(QStringLiteral("serialNumbers"), OrderedJson::textArray(serialNumbers));
  return out;
}

QString PosSaleItem::unitLabel() const {
  if (isWeighted) return QStringLiteral("kg");
  if (measurementUnit && !measurementUnit->isEmpty()) return *measurementUnit;
  return {};
}

QString PosSaleItem::formattedQuantity() const {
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

bool isPlainLabel(const QString& lower) {
  return lower == QLatin1String("standard") || lower == QLatin1String("without warranty") ||
         lower == QLatin1String("no warranty");
}

}  // namespace

namespace pos_warranty {

QString periodText(int durationDays, bool isWarrantyIncluded, const std::optional<QString>& saleOptionLabel) {
  const QString label = saleOptionLabel.value_or(QString()).trimmed();
  const QString lower = label.toLower();
  if (durationDays <= 0) {
    if (!isWarrantyIncluded) return {};
    if (label.isEmpty() || isPlainLabel(lower)) return QStringLiteral("Warranty Included");
    return label;
  }
  if (!label.isEmpty() && !lower.startsWith(QLatin1String("with warranty (")) && !isPlainLabel(lower)) return label;
  if (durationDays % 365 != 0) return QStringLiteral("%1 Days Warranty").arg(durationDays);
  const int years = durationDays / 365;
  return QStringLiteral("%1 Year%2 Warranty").arg(years).arg(years >= 2 ? QStringLiteral("s") : QString());
}

QString nameWithWarranty(const QString& name, const QString& period) {
  static const QRegularExpression noWarranty(QStringLiteral(R"(\s*\((?:without|no)\s+warranty\))"),
                                             QRegularExpression::CaseInsensitiveOption);
  QString shown = name;
  shown.remove(noWarranty);
  if (period.isEmpty()) return shown;
  // "(W)" and "(W" hold "W": one test covers the three forms.
  if (shown.toLower().contains(period.toLower())) return shown;
  return shown + QStringLiteral(" (") + period + QLatin1Char(')');
}

}  // namespace pos_warranty

QString PosSaleItem::warrantyPeriodText() const {
  return pos_warranty::periodText(warrantyDurationDays, isWarrantyIncluded, saleOptionLabel);
}

QString PosSaleItem::displayNameWithWarranty() const {
  return pos_warranty::nameWithWarranty(title, warrantyPeriodText());
}
