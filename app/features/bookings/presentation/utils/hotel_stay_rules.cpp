/*
 * Works out what the front desk shows about a stay from a booking and the loaded customers:
 * nights, guest, document line, rooms and day. The functions hold no state, and the ones that look
 * for a value go through a fixed order of sources and end in a placeholder, so a text is there
 * even for a sparse booking.
 */
#include "features/bookings/presentation/utils/hotel_stay_rules.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"

#include <QJsonObject>

namespace HotelStayRules {

int calculateNights(const QDateTime& start, const QDateTime& end) {
  // An invalid time gives 0 here and a reversed stay a negative number; both end as one night.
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
    // Without the empty check, a booking that has no customer id would match a listed customer
    // whose id is empty.
    if (!id.isEmpty() && c.id == id) return c;
  }
  if (booking.customer) return *booking.customer;
  CustomerModel guest;
  guest.id = id;
  guest.customerName = QStringLiteral("Guest");
  guest.idType = QStringLiteral("passport");
  return guest;
}

QString idLine(const CustomerModel& guest) {
  QString number = QStringLiteral("Not Specified");
  // Presence alone decides here, whereas checkoutIdLine also asks for a text that is not empty.
  if (guest.idNumber) {
    number = *guest.idNumber;
  } else if (guest.passportNumber) {
    number = *guest.passportNumber;
  }
  return guest.idType.toUpper() + QStringLiteral(": ") + number;
}

QString checkoutIdLine(const CustomerModel& guest) {
  if (guest.idNumber && !guest.idNumber->isEmpty())
    return guest.idType.toUpper() + QStringLiteral(": ") + *guest.idNumber;
  if (guest.passportNumber && !guest.passportNumber->isEmpty())
    return QStringLiteral("Passport: ") + *guest.passportNumber;
  return QStringLiteral("Not Specified");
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
