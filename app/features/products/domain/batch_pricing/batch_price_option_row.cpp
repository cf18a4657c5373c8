/*
 * Turns a batch's stored selling options into editable text rows and turns the edited rows back
 * into the JSON of a batch update. standardPriceRow and warrantyTierRows split the stored options
 * between them by the same warranty test, so each option is a candidate for one side only. Edits
 * then change the rows' texts, and batchPricingProblem checks them before sellingOptionRecords and
 * batchPricingBody read them as numbers. That order matters, because the readers turn unreadable
 * text into 0 without complaint. No state is shared between calls; everything travels in the rows.
 */
#include "features/products/domain/batch_pricing/batch_price_option_row.h"

#include <QJsonValue>
#include <QSet>
#include <QUuid>

#include <cmath>

namespace {

// Zero and negative amounts become an empty text, which readAmount later reads as 0. Rounding
// happens here, when the row is made, so digits past the second decimal are gone even if nobody
// edits the field.
QString batchPriceAmountText(double value) { return value > 0 ? QString::number(value, 'f', 2) : QString(); }

QString batchPriceTypeOr(const QString& type) { return type.isEmpty() ? QStringLiteral("fixed") : type; }

// A stored number, cut to a whole number; none when absent or not a number.
std::optional<int> batchPriceWholeNumber(const QJsonValue& value) {
  // A number stored as a string, such as "90", is not a JSON number and gives none here.
  if (!value.isDouble()) return std::nullopt;
  // The cut goes toward zero: 90.7 gives 90, and 0.9 gives 0, which is too short to count as a
  // warranty.
  return static_cast<int>(std::trunc(value.toDouble()));
}

// Reads a field as text whatever scalar type it was stored with, so a numeric code or label still
// shows. Null, absent, array and object values give an empty text, which callers take as the cue
// for their fallback. Numbers keep six significant digits, Qt's default.
QString batchPriceStoredText(const QJsonObject& option, const char* key) {
  const QJsonValue v = option.value(QLatin1String(key));
  if (v.isString()) return v.toString();
  if (v.isDouble()) return QString::number(v.toDouble());
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return {};
}

QString batchPriceGeneratedLabel(int days) { return QStringLiteral("With Warranty (%1 Days)").arg(days); }

}  // namespace

BatchPriceOptionRow BatchPriceOptionRow::create(const QString& code, int days, bool isStandard, const QString& label,
                                                double price, double cashDiscount, double cardDiscount,
                                                const QString& cashType, const QString& cardType) {
  BatchPriceOptionRow row;
  // The key is new on each call and takes part in operator==, so two rows made from the same
  // option never compare equal.
  row.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
  row.code = code;
  row.isStandard = isStandard;
  row.label = label;
  // A tier without a usable duration gets an empty field; daysValue reads that as 0, and
  // batchPricingProblem then asks for at least 1 day.
  row.days = isStandard ? QStringLiteral("0") : (days < 1 ? QString() : QString::number(days));
  row.price = batchPriceAmountText(price);
  row.cashDiscount = batchPriceAmountText(cashDiscount);
  row.cardDiscount = batchPriceAmountText(cardDiscount);
  row.cashDiscountType = batchPriceTypeOr(cashType);
  row.cardDiscountType = batchPriceTypeOr(cardType);
  return row;
}

double BatchPriceOptionRow::readAmount(const QString& text) {
  bool ok = false;
  // replace changes its string in place, hence the copy. "12,50" reads as 12.5, but "1,250.00"
  // becomes "1.250.00", which fails to parse and gives 0.
  const double v = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

// Tells a real 0 from text that readAmount would turn into 0. Both must prepare the text in the
// same way, or a value could pass here and be read differently when saved. Negative numbers pass;
// batchPricingProblem refuses them separately.
bool BatchPriceOptionRow::isAmountText(const QString& text) {
  const QString t = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.'));
  if (t.isEmpty()) return true;
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok && std::isfinite(v);
}

// Only whole numbers parse: "30.5", an empty text and letters all give 0.
int BatchPriceOptionRow::daysValue() const {
  bool ok = false;
  const int v = days.trimmed().toInt(&ok);
  return ok ? v : 0;
}

bool isWarrantySellingOption(const QJsonObject& option) {
  // Only the JSON boolean true matches. With the flag false or stored as another type, the
  // duration decides, so false with 30 days still counts as a warranty.
  if (option.value(QLatin1String("isWarrantyIncluded")) == QJsonValue(true)) return true;
  return batchPriceWholeNumber(option.value(QLatin1String("warrantyDurationDays"))).value_or(0) >= 1;
}

bool hasWarrantySellingOption(const ProductBatchModel& batch) {
  return std::any_of(batch.sellingOptions.cbegin(), batch.sellingOptions.cend(), isWarrantySellingOption);
}

BatchPriceOptionRow standardPriceRow(const ProductBatchModel& batch, bool warrantyMode) {
  const QJsonObject* stored = nullptr;
  for (const QJsonObject& o : batch.sellingOptions) {
    if (!isWarrantySellingOption(o)) {
      stored = &o;
      break;
    }
  }
  // Without a stored standard option this is an empty object, so each lookup below falls through
  // to the batch's own values.
  const QJsonObject q = stored ? *stored : QJsonObject();
  // The fallback works field by field: an option with a price but no cashDiscount takes that
  // discount from the batch. A stored 0 is a number, so it wins over the batch's value.
  const auto number = [&q](const char* key, double fallback) {
    const QJsonValue v = q.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : fallback;
  };
  const auto type = [&q](const char* key, const QString& fallback) {
    // Presence decides here, not content. A type stored as null gives an empty text, which create
    // turns into "fixed" rather than the batch's type.
    return q.contains(QLatin1String(key)) ? batchPriceStoredText(q, key) : batchPriceTypeOr(fallback);
  };
  QString label = batchPriceStoredText(q, "label");
  if (label.isEmpty()) label = batchPriceStoredText(q, "title");
  if (label.isEmpty()) label = warrantyMode ? QStringLiteral("Without Warranty") : QStringLiteral("Standard");
  return BatchPriceOptionRow::create(
      QStringLiteral("STANDARD"), 0, true, label, number("price", batch.sellingPrice),
      number("cashDiscount", batch.cashDiscount), number("cardDiscount", batch.cardDiscount),
      type("cashDiscountType", batch.cashDiscountType), type("cardDiscountType", batch.cardDiscountType));
}

QList<BatchPriceOptionRow> warrantyTierRows(const ProductBatchModel& batch) {
  QList<BatchPriceOptionRow> rows;
  for (const QJsonObject& o : batch.sellingOptions) {
    if (!isWarrantySellingOption(o)) continue;
    // The 90 applies only when the duration is absent or not a number, as with an option marked by
    // its flag alone. A stored 0 stays 0, so create leaves the days field empty.
    const int days = batchPriceWholeNumber(o.value(QLatin1String("warrantyDurationDays"))).value_or(90);
    QString label = batchPriceStoredText(o, "label");
    if (label.isEmpty()) label = batchPriceStoredText(o, "title");
    if (label.isEmpty()) label = batchPriceGeneratedLabel(days);
    QString code = batchPriceStoredText(o, "code");
    if (code.isEmpty()) code = QStringLiteral("WARRANTY_%1D").arg(days);
    const auto number = [&o](const char* key) { return o.value(QLatin1String(key)).toDouble(0.0); };
    // Anything but the exact text "percentage" becomes "fixed", whereas the standard row keeps the
    // type text as stored.
    const auto type = [&o](const char* key) {
      return o.value(QLatin1String(key)).toString() == QLatin1String("percentage") ? QStringLiteral("percentage")
                                                                                   : QStringLiteral("fixed");
    };
    rows.append(BatchPriceOptionRow::create(code, days, false, label, number("price"), number("cashDiscount"),
                                            number("cardDiscount"), type("cashDiscountType"),
                                            type("cardDiscountType")));
  }
  return rows;
}

BatchPriceOptionRow presetWarrantyTier(int days, const QString& label, const BatchPriceOptionRow& standard) {
  // Only the price carries over from the standard row; the discounts start empty and of type
  // "fixed". An unreadable price reads as 0 and leaves the tier's price empty.
  const double price = standard.priceValue();
  return BatchPriceOptionRow::create(QStringLiteral("WARRANTY_%1D").arg(days), days, false, label,
                                     price > 0 ? price : 0.0, 0.0, 0.0);
}

BatchPriceOptionRow copiedStandardRow(const BatchPriceOptionRow& standard, const ProductBatchModel& from) {
  // Copying the whole row keeps its key, so it remains the same row to whoever tracks it by key.
  BatchPriceOptionRow row = standard;
  row.price = batchPriceAmountText(from.sellingPrice);
  row.cashDiscount = batchPriceAmountText(from.cashDiscount);
  row.cashDiscountType = batchPriceTypeOr(from.cashDiscountType);
  row.cardDiscount = batchPriceAmountText(from.cardDiscount);
  row.cardDiscountType = batchPriceTypeOr(from.cardDiscountType);
  return row;
}

void applyTierDays(BatchPriceOptionRow& tier, const QString& daysText) {
  // The typed text is kept even when it is not a valid duration, so a field can be emptied on the
  // way from "90" to "180". Label and code meanwhile stay at the last valid duration.
  tier.days = daysText;
  bool ok = false;
  const int n = daysText.trimmed().toInt(&ok);
  if (!ok || n < 1) return;
  const QString label = tier.label.trimmed();
  // With 180 typed, "90 Days Warranty" and "With Warranty (90 Days)" both become "With Warranty
  // (180 Days)", while a label such as "1 Year" stays.
  if (label.isEmpty() || label.endsWith(QLatin1String("Days Warranty")) ||
      label.startsWith(QLatin1String("With Warranty ("))) {
    tier.label = batchPriceGeneratedLabel(n);
  }
  // The code follows the days even when the label is kept, and replaces any code that was stored.
  tier.code = QStringLiteral("WARRANTY_%1D").arg(n);
}

namespace {

// Code, label and days are passed in because the caller may have replaced the row's own; amounts
// and discount types come straight from the row.
OrderedJson batchPriceRecord(const BatchPriceOptionRow& row, const QString& code, const QString& label, bool warranty,
                             int days) {
  OrderedJson o = OrderedJson::object();
  o.reserve(10);
  o.insert(QStringLiteral("code"), code);
  o.insert(QStringLiteral("label"), label);
  o.insert(QStringLiteral("price"), row.priceValue());
  o.insert(QStringLiteral("isWarrantyIncluded"), warranty);
  o.insert(QStringLiteral("warrantyDurationDays"), days);
  o.insert(QStringLiteral("cashDiscount"), row.cashDiscountValue());
  o.insert(QStringLiteral("cashDiscountType"), row.cashDiscountType);
  o.insert(QStringLiteral("cardDiscount"), row.cardDiscountValue());
  o.insert(QStringLiteral("cardDiscountType"), row.cardDiscountType);
  o.insert(QStringLiteral("isActive"), true);
  return o;
}

}  // namespace

OrderedJson sellingOptionRecords(const BatchPriceOptionRow& standard, const QList<BatchPriceOptionRow>& tiers,
                                 bool warrantyMode) {
  OrderedJson list = OrderedJson::array();
  // The standard record takes a fixed code and a label chosen by the mode; the row's own label is
  // not written.
  list.append(batchPriceRecord(standard, QStringLiteral("STANDARD"),
                               warrantyMode ? QStringLiteral("Without Warranty") : QStringLiteral("Standard"), false,
                               0));
  if (!warrantyMode) return list;
  // Seeded with the standard code so that no tier can take it.
  QSet<QString> used{QStringLiteral("STANDARD")};
  for (const BatchPriceOptionRow& tier : tiers) {
    const int days = tier.daysValue();
    const QString trimmed = tier.code.trimmed();
    // Upper case comes before the comparison, so codes differing only in case count as duplicates.
    const QString base = trimmed.isEmpty() ? QStringLiteral("WARRANTY_%1D").arg(days) : trimmed.toUpper();
    QString code = base;
    // Three tiers coded WARRANTY_90D come out as WARRANTY_90D, WARRANTY_90D_2 and WARRANTY_90D_3.
    // Suffixed codes join the set too, so a later tier that already carries one moves on to a free
    // code.
    for (int n = 2; used.contains(code); ++n) code = base + QLatin1Char('_') + QString::number(n);
    used.insert(code);
    const QString label = tier.trimmedLabel().isEmpty() ? batchPriceGeneratedLabel(days) : tier.trimmedLabel();
    list.append(batchPriceRecord(tier, code, label, true, days));
  }
  return list;
}

std::optional<QString> batchPricingProblem(const QString& reason, const BatchPriceOptionRow& standard,
                                           const QList<BatchPriceOptionRow>& tiers, bool warrantyMode) {
  if (reason.trimmed().isEmpty()) return QStringLiteral("Please enter the reason for this price change.");
  // A grouped or mistyped amount must not be saved as 0.
  if (!BatchPriceOptionRow::isAmountText(standard.price)) return QStringLiteral("Please enter a valid selling price.");
  if (!BatchPriceOptionRow::isAmountText(standard.cashDiscount) ||
      !BatchPriceOptionRow::isAmountText(standard.cardDiscount)) {
    return QStringLiteral("Please enter a valid discount.");
  }
  const double p = standard.priceValue();
  const double c = standard.cashDiscountValue();
  const double k = standard.cardDiscountValue();
  const QString fixed = QStringLiteral("fixed");
  const QString percentage = QStringLiteral("percentage");
  // The sign needs its own test because "-5" is a readable amount.
  if (p < 0) return QStringLiteral("Please enter a valid selling price.");
  if (c < 0 || k < 0) return QStringLiteral("Discounts cannot be negative.");
  if (standard.cashDiscountType == percentage && c > 100)
    return QStringLiteral("Cash discount percentage cannot exceed 100%.");
  if (standard.cardDiscountType == percentage && k > 100)
    return QStringLiteral("Card discount percentage cannot exceed 100%.");
  // An empty price counts as 0, so any fixed discount above 0 is refused with it, while a
  // percentage up to 100 passes.
  if (standard.cashDiscountType == fixed && c > p) return QStringLiteral("Cash discount cannot exceed selling price.");
  if (standard.cardDiscountType == fixed && k > p) return QStringLiteral("Card discount cannot exceed selling price.");
  // Tiers are left unchecked outside warranty mode because sellingOptionRecords does not write
  // them then.
  if (!warrantyMode) return std::nullopt;
  for (int i = 0; i < tiers.size(); ++i) {
    const BatchPriceOptionRow& t = tiers.at(i);
    const QString label = t.trimmedLabel();
    // A tier without a label is named by its position from 1, so the second one is "tier 2".
    const QString named = label.isEmpty() ? QStringLiteral("tier %1").arg(i + 1) : label;
    const QString quoted = QLatin1Char('"') + label + QLatin1Char('"');
    if (!BatchPriceOptionRow::isAmountText(t.price))
      return QStringLiteral("Please enter a valid price for ") + named + QLatin1Char('.');
    if (!BatchPriceOptionRow::isAmountText(t.cashDiscount) || !BatchPriceOptionRow::isAmountText(t.cardDiscount))
      return QStringLiteral("Please enter a valid discount.");
    const double tp = t.priceValue();
    const double tc = t.cashDiscountValue();
    const double tk = t.cardDiscountValue();
    if (tp < 0) return QStringLiteral("Please enter a valid price for ") + named + QLatin1Char('.');
    // This also catches empty and unreadable days, which daysValue gives as 0.
    if (t.daysValue() < 1)
      return QStringLiteral("Warranty duration for ") + quoted + QStringLiteral(" must be at least 1 day.");
    if (tc < 0 || tk < 0) return QStringLiteral("Discounts cannot be negative.");
    if (t.cashDiscountType == percentage && tc > 100)
      return QStringLiteral("Cash discount for ") + quoted + QStringLiteral(" cannot exceed 100%.");
    if (t.cardDiscountType == percentage && tk > 100)
      return QStringLiteral("Card discount for ") + quoted + QStringLiteral(" cannot exceed 100%.");
    if (t.cashDiscountType == fixed && tc > tp)
      return QStringLiteral("Cash discount for ") + quoted + QStringLiteral(" cannot exceed its price.");
    if (t.cardDiscountType == fixed && tk > tp)
      return QStringLiteral("Card discount for ") + quoted + QStringLiteral(" cannot exceed its price.");
  }
  return std::nullopt;
}

// The standard amounts go in at the top level and also sit in the first selling option, so
// sellingOptions must be built from this same standard row for the two to agree.
OrderedJson batchPricingBody(const BatchPriceOptionRow& standard, const OrderedJson& sellingOptions,
                             const BatchPricingChoice& choice) {
  OrderedJson body = OrderedJson::object();
  body.reserve(9);
  body.insert(QStringLiteral("sellingPrice"), standard.priceValue());
  body.insert(QStringLiteral("sellingOptions"), sellingOptions);
  body.insert(QStringLiteral("priceChangeReason"), choice.reason.trimmed());
  body.insert(QStringLiteral("cashDiscount"), standard.cashDiscountValue());
  body.insert(QStringLiteral("cashDiscountType"), standard.cashDiscountType);
  body.insert(QStringLiteral("cardDiscount"), standard.cardDiscountValue());
  body.insert(QStringLiteral("cardDiscountType"), standard.cardDiscountType);
  body.insert(QStringLiteral("updateMasterPrice"), choice.updateMasterPrice);
  body.insert(QStringLiteral("applyToAllBatches"), choice.applyToAllBatches);
  return body;
}

bool isWarrantyMode(const WarrantyModeInputs& in) {
  // Only an explicit false gets past this line to the other signs of a warranty.
  if (in.showWarrantyDuration.value_or(true)) return true;
  if (in.warrantyDurationMonths >= 1) return true;
  const QString d = in.warrantyDuration.trimmed();
  // The comparison is exact: "None" is no warranty, while any other text, such as "6 Months",
  // turns the mode on.
  if (!d.isEmpty() && d != QLatin1String("None") && d != QLatin1String("No Default")) return true;
  return in.batchHasWarrantyOption || in.warrantiesFeature;
}
