#include "features/customers/data/models/customer_model.h"

#include "core/utils/json_reader.h"

#include <QHashFunctions>
#include <QRegularExpression>

namespace {

// Any value's text form; a missing key or null gives none.
std::optional<QString> optTextOf(const QJsonObject& json, const QString& key) {
  const QJsonValue v = json.value(key);
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  return JsonReader::textOf(v);
}

QString textOf(const QJsonObject& json, const QString& key) { return optTextOf(json, key).value_or(QString()); }

std::optional<QDateTime> dateOf(const QJsonObject& json, const QString& key) {
  const std::optional<QString> text = optTextOf(json, key);
  if (!text) return std::nullopt;
  return CustomerModel::parseDateTime(*text);
}

}  // namespace

VipPreferencesModel VipPreferencesModel::fromJson(const QJsonObject& json) {
  VipPreferencesModel p;
  p.pillowType = textOf(json, QStringLiteral("pillowType"));
  p.roomTemperature = textOf(json, QStringLiteral("roomTemperature"));
  p.bedType = textOf(json, QStringLiteral("bedType"));
  p.floorPreference = textOf(json, QStringLiteral("floorPreference"));
  p.smokingPreference = textOf(json, QStringLiteral("smokingPreference"));
  p.dietaryRestrictions = textOf(json, QStringLiteral("dietaryRestrictions"));
  p.otherNotes = textOf(json, QStringLiteral("otherNotes"));
  return p;
}

OrderedJson VipPreferencesModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("pillowType"), pillowType);
  o.insert(QStringLiteral("roomTemperature"), roomTemperature);
  o.insert(QStringLiteral("bedType"), bedType);
  o.insert(QStringLiteral("floorPreference"), floorPreference);
  o.insert(QStringLiteral("smokingPreference"), smokingPreference);
  o.insert(QStringLiteral("dietaryRestrictions"), dietaryRestrictions);
  o.insert(QStringLiteral("otherNotes"), otherNotes);
  return o;
}

std::optional<QDateTime> CustomerModel::parseDateTime(const QString& raw) {
  const QString text = raw.trimmed();
  if (text.isEmpty()) return std::nullopt;
  static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d{2}(:?\\d{2})?)$"));
  const bool hasZone = text.contains(QLatin1Char('T')) && zoned.match(text).hasMatch();
  if (hasZone) {
    std::optional<QDateTime> instant = JsonReader::parseInstant(text);
    if (instant) return instant->toUTC();
    return std::nullopt;
  }
  // No zone: the wall-clock time of the device ("yyyy-MM-dd" is its midnight).
  const QDate date = QDate::fromString(text, Qt::ISODate);
  if (date.isValid()) return QDateTime(date, QTime(0, 0), Qt::LocalTime);
  QString local = text;
  local.replace(QLatin1Char(' '), QLatin1Char('T'));
  QDateTime parsed = QDateTime::fromString(local, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(local, Qt::ISODate);
  if (!parsed.isValid()) return std::nullopt;
  parsed.setTimeSpec(Qt::LocalTime);
  return parsed;
}

QString CustomerModel::dateTimeText(const QDateTime& value) {
  const QString wall = value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  return value.timeSpec() == Qt::UTC ? wall + QLatin1Char('Z') : wall;
}

CustomerModel CustomerModel::fromJson(const QJsonObject& json) {
  const JsonReader strict = JsonReader::strict(json);
  CustomerModel c;
  c.id = optTextOf(json, QStringLiteral("_id")).value_or(textOf(json, QStringLiteral("id")));
  c.customerName = textOf(json, QStringLiteral("customerName"));
  c.email = textOf(json, QStringLiteral("email"));
  c.phone = textOf(json, QStringLiteral("phone"));
  c.whatsAppNumber = textOf(json, QStringLiteral("whatsAppNumber"));
  c.address = textOf(json, QStringLiteral("address"));
  c.notes = optTextOf(json, QStringLiteral("notes"));
  c.outstandingBalance = strict.number(QStringLiteral("outstandingBalance"));
  c.totalInvoiced = strict.number(QStringLiteral("totalInvoiced"));
  c.totalPaid = strict.number(QStringLiteral("totalPaid"));
  c.invoiceCount = static_cast<int>(strict.truncated(QStringLiteral("invoiceCount")));
  c.idNumber = optTextOf(json, QStringLiteral("idNumber"));
  c.passportNumber = optTextOf(json, QStringLiteral("passportNumber"));
  c.dob = dateOf(json, QStringLiteral("dob"));
  c.nationality = textOf(json, QStringLiteral("nationality"));
  c.idType = optTextOf(json, QStringLiteral("idType")).value_or(QStringLiteral("passport"));
  if (const std::optional<QJsonObject> prefs = strict.optObject(QStringLiteral("vipPreferences"))) {
    c.vipPreferences = VipPreferencesModel::fromJson(*prefs);
  }
  c.bouncedChequeCount = strict.integer(QStringLiteral("bouncedChequeCount"));
  c.createdAt = dateOf(json, QStringLiteral("createdAt"));
  return c;
}

OrderedJson CustomerModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), id);
  o.insert(QStringLiteral("customerName"), customerName);
  o.insert(QStringLiteral("email"), email);
  o.insert(QStringLiteral("phone"), phone);
  o.insert(QStringLiteral("whatsAppNumber"), whatsAppNumber);
  o.insert(QStringLiteral("address"), address);
  o.insert(QStringLiteral("notes"), OrderedJson::textOrNull(notes));
  o.insert(QStringLiteral("outstandingBalance"), outstandingBalance);
  o.insert(QStringLiteral("totalInvoiced"), totalInvoiced);
  o.insert(QStringLiteral("totalPaid"), totalPaid);
  o.insert(QStringLiteral("invoiceCount"), invoiceCount);
  o.insert(QStringLiteral("idNumber"), OrderedJson::textOrNull(idNumber));
  o.insert(QStringLiteral("passportNumber"), OrderedJson::textOrNull(passportNumber));
  o.insert(QStringLiteral("dob"), dob ? OrderedJson(dateTimeText(*dob)) : OrderedJson());
  o.insert(QStringLiteral("nationality"), nationality);
  o.insert(QStringLiteral("idType"), idType);
  o.insert(QStringLiteral("bouncedChequeCount"), bouncedChequeCount);
  if (vipPreferences) o.insert(QStringLiteral("vipPreferences"), vipPreferences->toJson());
  return o;
}

CustomerModel CustomerModel::copyWith(const Figures& figures) const {
  CustomerModel c = *this;
  if (figures.invoiceCount) c.invoiceCount = *figures.invoiceCount;
  if (figures.outstandingBalance) c.outstandingBalance = *figures.outstandingBalance;
  if (figures.totalInvoiced) c.totalInvoiced = *figures.totalInvoiced;
  if (figures.totalPaid) c.totalPaid = *figures.totalPaid;
  return c;
}

size_t qHash(const CustomerModel& customer, size_t seed) noexcept { return qHash(customer.id, seed); }
