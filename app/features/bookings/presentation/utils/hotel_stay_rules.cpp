#include "features/bookings/presentation/utils/hotel_stay_rules.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"

#include <QJsonObject>

namespace HotelStayRules {

int calculateNights(const QDateTime& start, const QDateTime& end) {
  const qint64 ms = start.msecsTo(end);
  const qint64 nights = ms / (qint64(86400) * 1000);
  return nights <= 0 ? 1 : int(nights);
}

QString nightsText(int nights) {
  return QString::number(nights) + (nights == 1 ? QStringLiteral(" Night") : QStringLiteral(" Nights"));
}

CustomerModel resolvedGuest(const QList<CustomerModel>& customers, const BookingModel& booking) {
  const QString id = booking.customerId.value_or(QString());
  for (const CustomerModel& c : customers) {
    if (!id.isEmpty() && c.id == id) return c;
  }
  if (booking.customer) return *booking.customer;
  CustomerModel guest;
  guest.id = id;
  guest.customerName = QStringLiteral("Guest");
  guest.idType = QStringLiteral("passport");
  return guest;
}

QString idLine(const CustomerModel& guest, bool upperCase) {
  QString type = guest.idType;
  if (upperCase) {
    type = type.toUpper();
  } else if (!type.isEmpty()) {
    type = type.left(1).toUpper() + type.mid(1).toLower();
  }
  QString number = QStringLiteral("Not Specified");
  if (guest.idNumber && !guest.idNumber->isEmpty()) {
    number = *guest.idNumber;
  } else if (guest.passportNumber && !guest.passportNumber->isEmpty()) {
    number = *guest.passportNumber;
  }
  return type + QStringLiteral(": ") + number;
}

QString roomsText(const BookingModel& booking) {
  if (booking.resourceNames && !booking.resourceNames->isEmpty())
    return booking.resourceNames->join(QStringLiteral(", "));
  if (booking.resourceName && !booking.resourceName->isEmpty()) return *booking.resourceName;
  return QStringLiteral("Not Assigned");
}

QString stayDay(const QDateTime& at) { return bookings::sriLankaText(at, QStringLiteral("ddd, MMM d, yyyy")); }

}  // namespace HotelStayRules

QJsonObject AccompanyingGuest::toMap() const {
  return QJsonObject{{"fullName", fullName}, {"idType", idType}, {"idNumber", idNumber}, {"nationality", nationality}};
}
