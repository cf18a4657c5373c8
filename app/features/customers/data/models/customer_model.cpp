/*
 * Reads and writes customers and their stay preferences through one field table per type, so
 * fromJson and toJson share the same keys. A member missing from its table is neither read nor
 * written. Date-times go through parseDateTime() when read and dateTimeText() when written, which
 * tell UTC instants from local times by the trailing zone.
 */
#include "features/customers/data/models/customer_model.h"

#include "features/customers/data/models/customer_fields.h"

#include "core/utils/json_reader.h"
#include "core/utils/record_fields.h"

#include <QHashFunctions>
#include <QRegularExpression>

namespace {

using fieldkind::AnyText;

// A date-time in any value's text (CustomerModel::parseDateTime), held as read:
// text that is no date gives none and never fails.
struct HeldDateTime {
  using type = QDateTime;
  // No text and text that is no date both come out as none, so a caller can't tell them apart.
  static std::optional<QDateTime> read(const FieldInput& in) {
    const std::optional<QString> text = in.json.optAnyText(in.key);
    return text ? CustomerModel::parseDateTime(*text) : std::nullopt;
  }
  static OrderedJson write(const QDateTime& v) { return CustomerModel::dateTimeText(v); }
};

}  // namespace

// The unnamed pointer only selects the overload by its type and is never read, so a null one will
// do. The table is built at the first call and shared from then on.
const RecordFields<VipPreferencesModel>& recordFields(const VipPreferencesModel*) {
  using M = VipPreferencesModel;
  static const RecordFields<M> table{
      field<&M::pillowType, AnyText>("pillowType"),
      field<&M::roomTemperature, AnyText>("roomTemperature"),
      field<&M::bedType, AnyText>("bedType"),
      field<&M::floorPreference, AnyText>("floorPreference"),
      field<&M::smokingPreference, AnyText>("smokingPreference"),
      field<&M::dietaryRestrictions, AnyText>("dietaryRestrictions"),
      field<&M::otherNotes, AnyText>("otherNotes"),
  };
  return table;
}

VipPreferencesModel VipPreferencesModel::fromJson(const QJsonObject& json) {
  return fieldsOf<VipPreferencesModel>().strict(json);
}
OrderedJson VipPreferencesModel::toJson() const { return fieldsOf<VipPreferencesModel>().write(*this); }

std::optional<QDateTime> CustomerModel::parseDateTime(const QString& raw) {
  const QString text = raw.trimmed();
  if (text.isEmpty()) return std::nullopt;
  static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d{2}(:?\\d{2})?)$"));
  // The "T" is required because a plain yyyy-MM-dd also ends in a sign and two digits: its "-05"
  // would match the pattern as an offset of five hours.
  const bool hasZone = text.contains(QLatin1Char('T')) && zoned.match(text).hasMatch();
  if (hasZone) {
    std::optional<QDateTime> instant = JsonReader::parseInstant(text);
    if (instant) return instant->toUTC();
    // Text with a zone that can't be read ends here; it is not tried again as local time, which
    // would shift the instant.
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
  // Only UTC gets a "Z": 08:00 UTC ends in "T08:00:00.000Z", 08:00 local time in "T08:00:00.000".
  // A value with another offset would be written without it, so convert such a value to UTC first.
  return value.timeSpec() == Qt::UTC ? wall + QLatin1Char('Z') : wall;
}

const RecordFields<CustomerModel>& recordFields(const CustomerModel*) {
  using M = CustomerModel;
  // The entries' order is the order of the written keys. The id is looked up under "_id" with "id"
  // as its alternate, and createdAt is the one entry marked notWritten.
  static const RecordFields<M> table{
      field<&M::id, AnyText>("_id", {.alternate = "id"}),
      field<&M::customerName, AnyText>("customerName"),
      field<&M::email, AnyText>("email"),
      field<&M::phone, AnyText>("phone"),
      field<&M::whatsAppNumber, AnyText>("whatsAppNumber"),
      field<&M::address, AnyText>("address"),
      field<&M::notes, AnyText>("notes"),
      field<&M::outstandingBalance>("outstandingBalance"),
      field<&M::totalInvoiced>("totalInvoiced"),
      field<&M::totalPaid>("totalPaid"),
      field<&M::invoiceCount, fieldkind::Truncated>("invoiceCount"),
      field<&M::idNumber, AnyText>("idNumber"),
      field<&M::passportNumber, AnyText>("passportNumber"),
      field<&M::dob, HeldDateTime>("dob"),
      field<&M::nationality, AnyText>("nationality"),
      field<&M::idType, AnyText>("idType"),
      field<&M::bouncedChequeCount>("bouncedChequeCount"),
      field<&M::vipPreferences>("vipPreferences", {}, omitNone),
      field<&M::createdAt, HeldDateTime>("createdAt", {}, notWritten),
  };
  return table;
}

CustomerModel CustomerModel::fromJson(const QJsonObject& json) { return fieldsOf<CustomerModel>().strict(json); }
OrderedJson CustomerModel::toJson() const { return fieldsOf<CustomerModel>().write(*this); }

// Works on a copy and leaves this customer as it is. Each test asks whether a figure was given,
// not whether it is non-zero, so a balance of 0 does replace the old one, while an absent figure
// keeps it.
CustomerModel CustomerModel::copyWith(const Figures& figures) const {
  CustomerModel c = *this;
  if (figures.invoiceCount) c.invoiceCount = *figures.invoiceCount;
  if (figures.outstandingBalance) c.outstandingBalance = *figures.outstandingBalance;
  if (figures.totalInvoiced) c.totalInvoiced = *figures.totalInvoiced;
  if (figures.totalPaid) c.totalPaid = *figures.totalPaid;
  return c;
}

// Hashes the id alone, so customers that compare equal must have equal ids, or hashed containers
// would miss them. Customers with empty ids all share one hash value.
size_t qHash(const CustomerModel& customer, size_t seed) noexcept { return qHash(customer.id, seed); }
