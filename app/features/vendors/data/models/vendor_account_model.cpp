/*
 * Turns the back end's JSON for a supplier's account into typed models: the detail reply with its
 * nested records, and the single lines of the statement. The helpers at the top do the key
 * lookups, treat a missing key and a null alike, and throw JsonReadError for a value of a kind
 * they do not take. Nested objects and lists go on to the fromJson of their own model, and nothing
 * here catches, so one bad nested record fails the whole read. The amount of a statement line is
 * picked later, from the stored fields alone.
 */
#include "features/vendors/data/models/vendor_account_model.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>

#include <initializer_list>

namespace {

// The first key whose value is not null, or none.
std::optional<QJsonValue> vendorAccountFirstPresent(const QJsonObject& json, std::initializer_list<const char*> keys) {
  // The order of the keys is their priority. An empty text still counts as present: {"_id": "",
  // "id": "7"} yields "" and "id" is not looked at.
  for (const char* key : keys) {
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isUndefined() && !v.isNull()) return v;
  }
  return std::nullopt;
}

QString vendorAccountText(const QJsonObject& json, std::initializer_list<const char*> keys) {
  const auto v = vendorAccountFirstPresent(json, keys);
  return v ? JsonReader::textOf(*v) : QString();
}

// Walks the keys itself so that the error can name the key at fault. {"debit": null,
// "debitAmount": 50} gives 50, but {"debit": "5", "debitAmount": 50} throws for "debit" and does
// not fall through to the second key.
double vendorAccountNumber(const QJsonObject& json, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) continue;
    if (!v.isDouble()) throw JsonReadError(QLatin1String(key), QStringLiteral("a number"));
    return v.toDouble();
  }
  return 0;
}

// T needs a static fromJson taking a QJsonObject. A missing or null list comes back empty, while a
// single element that is not an object rejects the whole list instead of being skipped.
template <class T>
QList<T> vendorAccountList(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  QList<T> out;
  if (v.isUndefined() || v.isNull()) return out;
  if (!v.isArray()) throw JsonReadError(QLatin1String(key), QStringLiteral("a list"));
  const QJsonArray list = v.toArray();
  out.reserve(list.size());
  for (const QJsonValue& item : list) {
    if (!item.isObject()) throw JsonReadError(QLatin1String(key), QStringLiteral("a list of objects"));
    out.append(T::fromJson(item.toObject()));
  }
  return out;
}

// An absent object becomes an empty one, so the model's fromJson still runs on it and leaves its
// defaults in place.
QJsonObject vendorAccountObject(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (v.isUndefined() || v.isNull()) return {};
  if (!v.isObject()) throw JsonReadError(QLatin1String(key), QStringLiteral("an object"));
  return v.toObject();
}

}  // namespace

VendorMetricsModel VendorMetricsModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  VendorMetricsModel m;
  m.totalGrnAmount = r.number(QStringLiteral("totalGrnAmount"));
  m.totalGrnPaid = r.number(QStringLiteral("totalGrnPaid"));
  m.currentBalance = r.number(QStringLiteral("currentBalance"));
  m.overdueBalance = r.number(QStringLiteral("overdueBalance"));
  m.totalOutsourceCost = r.number(QStringLiteral("totalOutsourceCost"));
  m.totalOutsourcePaid = r.number(QStringLiteral("totalOutsourcePaid"));
  m.totalOutsourceUnpaid = r.number(QStringLiteral("totalOutsourceUnpaid"));
  // Counts are cut and not rounded: 3.9 is stored as 3.
  m.totalGrnCount = r.truncated(QStringLiteral("totalGrnCount"));
  m.paidGrnCount = r.truncated(QStringLiteral("paidGrnCount"));
  m.unpaidGrnCount = r.truncated(QStringLiteral("unpaidGrnCount"));
  m.partialGrnCount = r.truncated(QStringLiteral("partialGrnCount"));
  m.totalOutsourceCount = r.truncated(QStringLiteral("totalOutsourceCount"));
  return m;
}

VendorDetailModel VendorDetailModel::fromJson(const QJsonObject& json) {
  VendorDetailModel d;
  d.vendor = VendorModel::fromJson(vendorAccountObject(json, "vendor"));
  d.metrics = VendorMetricsModel::fromJson(vendorAccountObject(json, "metrics"));
  d.grns = vendorAccountList<GrnModel>(json, "grns");
  d.repairs = vendorAccountList<RepairModel>(json, "repairs");
  return d;
}

VendorLedgerEntryModel VendorLedgerEntryModel::fromJson(const QJsonObject& json) {
  VendorLedgerEntryModel e;
  e.id = vendorAccountText(json, {"_id", "id"});
  // Assigned only when a key is present, so that the member's default "GRN_BILL" survives. Going
  // through vendorAccountText would overwrite it with an empty text, and isBill() would turn false
  // for such a line.
  if (const auto type = vendorAccountFirstPresent(json, {"transactionType", "entryType"})) {
    e.transactionType = JsonReader::textOf(*type);
  }
  e.referenceNumber = vendorAccountText(json, {"referenceNumber"});
  e.notes = vendorAccountText(json, {"notes", "description"});
  e.debit = vendorAccountNumber(json, {"debit", "debitAmount"});
  e.credit = vendorAccountNumber(json, {"credit", "creditAmount"});
  e.runningBalance = vendorAccountNumber(json, {"runningBalance"});
  // The key is chosen before its text is parsed. With an unreadable "date" and a good "createdAt",
  // date stays empty and shownTime() falls back to createdAt; with "createdAt" alone, both members
  // hold the same instant.
  if (const auto when = vendorAccountFirstPresent(json, {"date", "transactionDate", "createdAt"})) {
    e.date = JsonReader::parseInstant(JsonReader::textOf(*when));
  }
  if (const auto created = vendorAccountFirstPresent(json, {"createdAt"})) {
    e.createdAt = JsonReader::parseInstant(JsonReader::textOf(*created));
  }
  const QJsonValue payment = json.value(QStringLiteral("paymentId"));
  // A "paymentId" that is not an object, such as a bare id, is no error and leaves paymentMethod
  // empty. Inside an object the rule is stricter: a method that is present must be text.
  if (payment.isObject()) {
    const QJsonValue method = payment.toObject().value(QStringLiteral("paymentMethod"));
    if (method.isString()) {
      e.paymentMethod = method.toString();
    } else if (!method.isUndefined() && !method.isNull()) {
      throw JsonReadError(QStringLiteral("paymentMethod"), QStringLiteral("text"));
    }
  }
  return e;
}

// A payment with debit 0 and credit 500 gives 500; with debit 200 and credit 500 it gives 200,
// where a bill with the same figures gives 500. The last resort is returned unchecked, so the
// result can be 0 or negative.
double VendorLedgerEntryModel::transactionAmount() const {
  if (isPayment()) return debit > 0 ? debit : credit;
  return credit > 0 ? credit : debit;
}
