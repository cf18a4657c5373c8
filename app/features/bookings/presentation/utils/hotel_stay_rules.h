#pragma once

// The front desk's shared reading of a stay: its nights (whole 24-hour
// periods, at least one), the guest it belongs to, its rooms and dates, and an
// accompanying guest as the check-in sends it.

#include "features/bookings/data/models/booking_model.h"
#include "features/customers/data/models/customer_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

namespace HotelStayRules {

// Whole 24-hour periods from start to end, cut towards zero; 1 when that is 0
// or less (45 hours count 1, 48 hours 2).
[[nodiscard]] int calculateNights(const QDateTime& start, const QDateTime& end);
// "1 Night", "2 Nights".
[[nodiscard]] QString nightsText(int nights);
// The customer of the list whose id is the booking's customer id; else the
// customer the booking came with; else a placeholder "Guest" with the
// booking's customer id (empty without one) and "passport" as its document.
[[nodiscard]] CustomerModel resolvedGuest(const QList<CustomerModel>& customers, const BookingModel& booking);
// The check-in's document line: the type upper-cased, ": " and the number,
// else the passport number, else "Not Specified" ("PASSPORT: SE9087123").
[[nodiscard]] QString idLine(const CustomerModel& guest);
// The check-out's: with a number "NIC: 1990...", else "Passport: " and the
// passport number, else "Not Specified".
[[nodiscard]] QString checkoutIdLine(const CustomerModel& guest);
// The room names joined by ", ", else the resource's name, else "Not Assigned".
[[nodiscard]] QString roomsText(const BookingModel& booking);
// A stay's instant as a person at the desk reads it: Sri Lanka time.
[[nodiscard]] QString stayDay(const QDateTime& at);

}  // namespace HotelStayRules

// One person staying with the guest, keyed for its row while the page is open.
struct AccompanyingGuest {
  QUuid key = QUuid::createUuid();
  QString fullName;
  QString idType = QStringLiteral("national_id");
  QString idNumber;
  QString nationality;

  // "fullName", "idType", "idNumber", "nationality" exactly as held.
  [[nodiscard]] QJsonObject toMap() const;
};
