// The demo back end's bookings: 40 seeded ("BK-0001" to "BK-0040") over this
// month and the next (Sri Lanka time), every status and category among them.
// The hotel stays: BK-0001, Johan Lindqvist's (his only booking), confirmed in
// Room 201 from today 14:00 to three days on at 11:00; BK-0002, Nimal Perera
// checked in to Room 102 with an invoice owing 5,000 (its details hold a second
// guest and the night's rate); one checked out and one
// cancelled; and the group "GRP-0001" of Rooms 202 and 203. Today holds three
// that overlap on "Data Transfer" (09:00–10:00, 09:30–10:30, 10:00–11:00) and
// one from 23:30 for two hours; one has no customer and one is linked to
// INV-0001. The paged list with its search (title, number, resource, customer),
// status, category, customer, group, resource and date window (a time without
// a zone is Sri Lanka time), one booking, create (from "BK-0041"; several rooms
// make one booking a room under a new group code), update (only the keys given;
// a linked invoice or quotation id comes back with its number),
// status, delete (deactivation), the history, share links, the availability of
// a room or item and the booking configuration; replies carry the customer as
// the customer store's record. The dashboard's next ten scheduled or confirmed
// bookings come from here too.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <memory>

namespace {

// The state behind the bookings routes. One instance lives in a shared pointer that the handlers
// and the store's two booking hooks capture. It has no lock of its own: once the routes are
// installed, reads and writes go under the DemoStore's mutex, while the seeding runs before that
// and takes none.
struct BookingData {
  QJsonArray bookings;  // in the order made
  // Keyed by the booking's "_id", newest entry first: writers prepend, and the history route hands
  // the list out as it stands.
  QMap<QString, QJsonArray> history;
  // Only the two booking-config routes read or replace this; creating a booking does not consult
  // it.
  QJsonObject config{{"enabled", true},
                     {"categories", QJsonArray{"hotel_room", "service_appointment", "consultation"}}};
  // The first number after the seeds, so it has to follow the 40 that routesBookingsSeed fills up
  // to.
  int nextNumber = 41;
  // GRP-0001 is taken by the seeded group of two rooms.
  int nextGroup = 2;
};

// Bookings store this bare id in "createdBy", and the populated lambda turns it into an object
// with a name for replies. History entries carry the object from the start.
const char* const kBookingsOwner = "64a000000000000000000001";

// Four digits are a minimum, not a limit: 7 gives "BK-0007" and 10000 gives "BK-10000".
QString bookingsNumberText(int n) { return QString("BK-%1").arg(n, 4, 10, QLatin1Char('0')); }

// The number is the room's position in the room seed, not the one on its door: Room 201 is 5, so
// its id ends in "05".
QString bookingsRoomId(int n) { return QStringLiteral("64d0000000000000000000%1").arg(n, 2, 10, QLatin1Char('0')); }

// The status is the one the booking has after the action, and each call draws a new entry id. The
// user is the demo owner whoever sent the request.
QJsonObject bookingsHistoryEntry(const QString& action, const QString& details, const QString& status,
                                 const QString& at) {
  return QJsonObject{{"_id", demoNewId()}, {"userId", QJsonObject{{"_id", kBookingsOwner}, {"fullName", "Demo Owner"}}},
                     {"action", action},   {"details", details},
                     {"status", status},   {"createdAt", at}};
}

// One seeded booking: a start in Sri Lanka time and its minutes.
struct BookingSeed {
  QDate day;
  QTime time;
  // Added to the start to get the end, so a booking may run past midnight: 23:30 with 120 minutes
  // ends at 01:30 the next day.
  int minutes;
  const char* status;
  const char* category;
  // The default values from here down let a seed row stop early, as the consultation and haircut
  // rows do.
  QString title{};
  QString customer{};  // empty: none
  // A room above 0 wins: the item fields are looked at only when this is 0.
  int room = 0;        // a room's number in the room seed (hotel stays)
  QString roomName{};
  QString item{};  // a catalogue item's id and name (other categories)
  QString itemName{};
};

// Fills the bookings in three steps: hand-written rows, generated rows up to 40, then the bill and
// guest details of BK-0002. A row's position decides its number and id, and later steps pick rows
// by position. The store's createInvoice must already be set, or BK-0002 stays without a linked
// invoice.
void routesBookingsSeed(BookingData& d, DemoStore& store) {
  const QDate today = demoSriLankaToday();
  const QDate first(today.year(), today.month(), 1);
  // The days of this month and the next together, such as 31 + 28 = 59 from January in a common
  // year. The generated rows wrap round inside this span.
  const int span = first.daysInMonth() + first.addMonths(1).daysInMonth();
  // Whole days less three hours: three days give 3 * 1440 - 180 = 4140 minutes, which is 69 hours.
  const auto stay = [](QDate from, QDate to) { return int(from.daysTo(to)) * 1440 - 180; };  // 14:00 to 11:00
  // The order matters: row 2 gets the bill and the second guest, rows 5 and 6 the group code, and
  // row 12 the link to INV-0001. A new row belongs after these twelve, where it takes the place of
  // one generated row.
  QList<BookingSeed> seeds{
      {today, QTime(14, 0), stay(today, today.addDays(3)), "confirmed", "hotel_room", "Room 201 Stay", "cust-demo-7", 5,
       "Room 201"},
      {today.addDays(-1), QTime(14, 0), stay(today.addDays(-1), today.addDays(2)), "checked_in", "hotel_room",
       "Room 102 Stay", "cust-demo-1", 2, "Room 102"},
      {today.addDays(-4), QTime(14, 0), stay(today.addDays(-4), today.addDays(-2)), "checked_out", "hotel_room",
       "Room 104 Stay", "cust-demo-3", 4, "Room 104"},
      {today.addDays(5), QTime(14, 0), stay(today.addDays(5), today.addDays(7)), "cancelled", "hotel_room",
       "Room 301 Stay", "cust-demo-4", 8, "Room 301"},
      {today.addDays(8), QTime(14, 0), stay(today.addDays(8), today.addDays(11)), "confirmed", "hotel_room",
       "Group Stay (2 Rooms)", "cust-demo-2", 6, "Room 202"},
      {today.addDays(8), QTime(14, 0), stay(today.addDays(8), today.addDays(11)), "confirmed", "hotel_room",
       "Group Stay (2 Rooms)", "cust-demo-2", 7, "Room 203"},
      {today,
       QTime(9, 0),
       60,
       "confirmed",
       "service_appointment",
       "Phone data transfer",
       "cust-demo-3",
       0,
       {},
       "prd18",
       "Data Transfer"},
      {today,
       QTime(9, 30),
       60,
       "scheduled",
       "service_appointment",
       "Laptop data transfer",
       "cust-demo-4",
       0,
       {},
       "prd18",
       "Data Transfer"},
      {today,
       QTime(10, 0),
       60,
       "completed",
       "service_appointment",
       "Tablet data transfer",
       "cust-demo-5",
       0,
       {},
       "prd18",
       "Data Transfer"},
      {today, QTime(23, 30), 120, "scheduled", "consultation", "Late business consultation", "cust-demo-6"},
      {today.addDays(1), QTime(11, 0), 45, "scheduled", "salon_booking", "Walk-in haircut", QString()},
      {today.addDays(2),
       QTime(15, 0),
       240,
       "no_show",
       "rental_booking",
       "Earbuds rental",
       "cust-demo-1",
       0,
       {},
       "prd14",
       "Bluetooth Earbuds"},
  };
  // Five statuses against four categories share no factor, so 20 generated rows in a run meet
  // every pairing. The 28 rows made below cover them all. Checked-in and checked-out appear only
  // among the hand-written stays.
  const char* statuses[] = {"scheduled", "confirmed", "completed", "cancelled", "no_show"};
  // Runs in step with the items below, since both are indexed by the same kind. Hotel rooms are
  // left out, so generated rows never occupy a room.
  const char* categories[] = {"service_appointment", "salon_booking", "rental_booking", "consultation"};
  // Twelve titles, a multiple of the four categories, so each title stays with one category:
  // positions 0, 4 and 8 are service visits, 1, 5 and 9 salon work, 2, 6 and 10 rentals, and 3, 7
  // and 11 consultations. Adding or moving a title must keep that pattern.
  const char* titles[] = {
      "Screen repair visit", "Hair and beard trim", "Earbuds weekend hire", "Tax consultation",     "Phone setup",
      "Spa treatment",       "Event audio hire",    "Legal advice",         "Charging port repair", "Manicure",
      "Earbuds rental",      "Business planning"};
  // An empty id means the category books no item, and the booking then gets no resource keys at
  // all.
  const std::pair<const char*, const char*> items[] = {
      {"prd17", "Phone Repair Labour"}, {"", ""}, {"prd14", "Bluetooth Earbuds"}, {"", ""}};
  // The index starts at 0 after the twelve rows above, so it runs to 27 and makes BK-0013 to
  // BK-0040.
  for (int i = 0; seeds.size() < 40; ++i) {
    // Gives 1 to 11. Below, 7 to 11 move up by one to 8 to 12, which skips customer 7.
    const int customer = i % 11 + 1;  // Johan (cust-demo-7) holds BK-0001 alone
    const int kind = i % 4;
    // The values follow from the index alone, so they are the same on each run within a month. For
    // index 13 (BK-0026): 67 days wrapped by the span, 11:30, 60 minutes, "cancelled",
    // "salon_booking", "Hair and beard trim". Start hours come out as 8, 11 or 14.
    seeds.append({first.addDays((i * 5 + 2) % span),
                  QTime(8 + (i * 3) % 9, (i % 2) * 30),
                  30 + (i % 4) * 30,
                  statuses[i % 5],
                  categories[kind],
                  QString::fromLatin1(titles[i % 12]),
                  QString("cust-demo-%1").arg(customer >= 7 ? customer + 1 : customer),
                  0,
                  {},
                  QString::fromLatin1(items[kind].first),
                  QString::fromLatin1(items[kind].second)});
  }
  // One creation time shared by the seeds and their first history entries.
  const QString created = demoSriLankaInstant(first.addDays(-3), QTime(9, 0));
  for (qsizetype i = 0; i < seeds.size(); ++i) {
    const BookingSeed& s = seeds.at(i);
    const int n = int(i) + 1;
    const QDateTime start = demoParseTime(demoSriLankaInstant(s.day, s.time));
    // Seeds have predictable ids, "bk-demo-1" onwards, while bookings made through the API draw
    // theirs from demoNewId.
    QJsonObject b{{"_id", QString("bk-demo-%1").arg(n)},
                  {"bookingNumber", bookingsNumberText(n)},
                  {"bookingCategory", s.category},
                  {"title", s.title},
                  {"description", QString()},
                  {"startDateTime", start.toString(Qt::ISODateWithMs)},
                  {"endDateTime", start.addSecs(qint64(s.minutes) * 60).toString(Qt::ISODateWithMs)},
                  {"durationMinutes", s.minutes},
                  {"status", s.status},
                  {"bookingDetails", QJsonObject{}},
                  {"isActive", true},
                  {"createdBy", kBookingsOwner},
                  {"createdAt", created}};
    // No customer means no key at all, not an empty one; the lookups test for a string before they
    // ask the store.
    if (!s.customer.isEmpty()) b.insert("customerId", s.customer);
    // A room is written both as the main resource and as a list of one, an item only as the main
    // resource. Readers therefore have to cope with a missing "resourceIds".
    if (s.room > 0) {
      const QString room = bookingsRoomId(s.room);
      b.insert("resourceId", room);
      b.insert("resourceType", "Room");
      b.insert("resourceName", s.roomName);
      b.insert("resourceIds", QJsonArray{room});
      b.insert("resourceNames", QJsonArray{s.roomName});
      // Replaces the empty details object set above.
      b.insert("bookingDetails", QJsonObject{{"adults", 2}, {"children", 0}});
    } else if (!s.item.isEmpty()) {
      b.insert("resourceId", s.item);
      b.insert("resourceType", "Item");
      b.insert("resourceName", s.itemName);
    }
    if (n == 5 || n == 6) b.insert("groupCode", "GRP-0001");
    // Stored as an object with its number already in it, so the populated lambda, which resolves
    // only plain string ids, leaves it alone.
    if (n == 12) b.insert("linkedInvoiceId", QJsonObject{{"_id", "inv-demo-1"}, {"invoiceNumber", "INV-0001"}});
    if (n % 6 == 0) b.insert("notes", QStringLiteral("Confirm by phone the day before"));
    d.bookings.append(b);
    QJsonArray log{bookingsHistoryEntry("CREATED", "Booking created", "scheduled", created)};
    // The status is a C string, so comparing it bare would compare pointers; wrapping both sides
    // compares the text.
    if (QLatin1String(s.status) != QLatin1String("scheduled")) {
      // Prepended to keep the newest entry first. Both entries carry the same time, so only their
      // order in the list tells which came later.
      log.prepend(bookingsHistoryEntry("STATUS_CHANGED", QString("Status changed from scheduled to %1").arg(s.status),
                                       s.status, created));
    }
    d.history.insert(b.value("_id").toString(), log);
  }
  // The checked-in stay's invoice: three nights, 20,500 paid, 5,000 owing.
  if (store.createInvoice) {
    // 3 nights at 8,500 make 25,500, and less the 20,500 paid that leaves 5,000. The check-out
    // route refuses BK-0002 while this balance is open.
    const QJsonObject invoice =
        store.createInvoice(QJsonObject{{"customerId", "cust-demo-1"},
                                        {"items", QJsonArray{demoDocumentLine("Room 102 - 3 Nights", 3, 8500)}},
                                        {"taxRate", 0},
                                        {"discount", 0},
                                        {"discountType", "fixed"},
                                        {"discountPercentage", 0},
                                        {"applyServiceCharge", false},
                                        {"paymentStatus", "partial"},
                                        {"paidAmount", 20500},
                                        {"paymentMethod", "Cash"},
                                        {"notes", "Room 102 stay (BK-0002)"}});
    // Index 1 is BK-0002. The array hands out a copy, so the changed object has to be put back
    // with replace.
    QJsonObject b = d.bookings.at(1).toObject();
    b.insert("linkedInvoiceId",
             QJsonObject{{"_id", invoice.value("_id")}, {"invoiceNumber", invoice.value("invoiceNumber")}});
    d.bookings.replace(1, b);
  }
  // The checked-in stay's second guest and the night's rate.
  QJsonObject second = d.bookings.at(1).toObject();
  // This replaces the details as a whole, which is why the adults and children are given again.
  // The booking was read afresh after the invoice step, so the link added there is kept.
  second.insert("bookingDetails",
                QJsonObject{{"adults", 2},
                            {"children", 0},
                            {"ratePerNight", 8500},
                            {"additionalGuests", QJsonArray{QJsonObject{{"fullName", "Kamala Perera"},
                                                                        {"idType", "national_id"},
                                                                        {"idNumber", "199012345678"},
                                                                        {"nationality", "Sri Lankan"}}}}});
  d.bookings.replace(1, second);
}

// Bookings made through the API keep their time text as it was sent, so times are parsed and
// compared as instants rather than as strings.
QDateTime bookingsStart(const QJsonObject& b) { return demoParseTime(b.value("startDateTime").toString()); }
QDateTime bookingsEnd(const QJsonObject& b) { return demoParseTime(b.value("endDateTime").toString()); }

// Whether the booking holds its resource: active and not cancelled, missed or left.
bool bookingsHolds(const QJsonObject& b) {
  // A completed booking still holds its resource for its hours, and a booking without "isActive"
  // counts as active.
  const QString status = b.value("status").toString();
  return b.value("isActive").toBool(true) && status != QLatin1String("cancelled") &&
         status != QLatin1String("no_show") && status != QLatin1String("checked_out");
}

// Takes a snapshot under the lock. Callers can then filter and sort at leisure and call the
// store's hooks with the lock released; later changes do not show in the copy.
QList<QJsonObject> bookingsHeld(DemoStore* s, const BookingData& d) {
  QList<QJsonObject> out;
  std::scoped_lock lock(s->mutex);
  for (const QJsonValue& v : d.bookings) out.append(v.toObject());
  return out;
}

// Whether the booking names the resource, as its main one or among its list.
bool bookingsUses(const QJsonObject& b, const QString& resource) {
  // Both places are checked because item bookings carry no "resourceIds" list.
  return b.value("resourceId").toString() == resource || b.value("resourceIds").toArray().contains(resource);
}

// Gives an empty text when the customer hook is not set or the booking has no customer id. The
// list search only runs with a non-empty term, so such a name cannot match.
QString bookingsCustomerName(const DemoStore& s, const QJsonObject& b) {
  if (!s.customerById || !b.value("customerId").isString()) return {};
  return s.customerById(b.value("customerId").toString()).value("customerName").toString();
}

}  // namespace

// Seeds first, then sets the store's two booking hooks and the routes. Only createInvoice is
// needed at the time of this call; the handlers look up the other hooks when a request comes, so
// those may be set later. The handlers keep a plain pointer to the store, which must outlive them,
// while the shared pointer keeps the bookings alive.
void installBookingRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<BookingData>();
  routesBookingsSeed(*data, store);

  // The customer and the people populated, looked up without the store's lock held.
  auto populated = [s](QJsonObject b) {
    // The booking came in by value, so the stored one keeps the bare id. A customer that is not
    // found leaves the id in the reply.
    if (s->customerById && b.value("customerId").isString()) {
      const QJsonObject customer = s->customerById(b.value("customerId").toString());
      if (!customer.isEmpty()) b.insert("customerId", customer);
    }
    // A linked invoice or quotation kept by its id comes back with its number.
    const std::pair<const char*, const char*> links[] = {{"linkedInvoiceId", "invoiceNumber"},
                                                         {"linkedQuotationId", "quotationNumber"}};
    // Only a link held as a string is resolved. One that is already an object is passed over, and
    // an id that matches no record stays as it is.
    for (const auto& [key, number] : links) {
      if (!b.value(QLatin1String(key)).isString()) continue;
      const QString id = b.value(QLatin1String(key)).toString();
      // A hook that is not set counts as an empty list, so the reply still goes out with the plain
      // id.
      const QJsonArray records = QLatin1String(key) == QLatin1String("linkedInvoiceId")
                                     ? (s->invoices ? s->invoices() : QJsonArray())
                                     : (s->quotations ? s->quotations() : QJsonArray());
      for (const QJsonValue& r : records) {
        if (r.toObject().value("_id").toString() != id) continue;
        b.insert(QLatin1String(key), QJsonObject{{"_id", id}, {QLatin1String(number), r.toObject().value(number)}});
      }
    }
    if (b.value("createdBy").toString() == QLatin1String(kBookingsOwner)) {
      b.insert("createdBy", QJsonObject{{"_id", kBookingsOwner}, {"fullName", "Demo Owner"}});
    }
    return b;
  };
  auto notFound = [] { return ScriptedResponse::message(404, QStringLiteral("Booking not found")); };
  // Only for routes whose pattern has ":id", since at() requires the key to be there.
  auto idOf = [](const RecordedRequest& r) { return QString::fromStdString(r.pathParams.at("id")); };

  // Gives one entry for each room of a stay, so a booking that lists two rooms appears twice with
  // the same id. Cancelled and checked-out stays are included with their status; only deactivated
  // ones are left out.
  store.hotelStays = [s, data] {
    QList<QJsonObject> out;
    for (const QJsonObject& b : bookingsHeld(s, *data)) {
      if (b.value("bookingCategory").toString() != QLatin1String("hotel_room")) continue;
      if (!b.value("isActive").toBool(true)) continue;
      QStringList rooms;
      for (const QJsonValue& room : b.value("resourceIds").toArray()) rooms << room.toString();
      // A booking created with only a main room has no list, so that room stands in for it.
      if (rooms.isEmpty() && b.value("resourceId").isString()) rooms << b.value("resourceId").toString();
      // Without a customer hook, a customer id or a stored name, the guest name below falls back
      // to "Guest".
      const QJsonObject customer = s->customerById && b.value("customerId").isString()
                                       ? s->customerById(b.value("customerId").toString())
                                       : QJsonObject();
      for (const QString& room : rooms) {
        out.append(QJsonObject{{"_id", b.value("_id")},
                               {"bookingNumber", b.value("bookingNumber")},
                               {"resourceId", room},
                               {"status", b.value("status")},
                               {"startDateTime", b.value("startDateTime")},
                               {"endDateTime", b.value("endDateTime")},
                               {"guestName", customer.value("customerName").toString("Guest")}});
      }
    }
    return out;
  };

  // Filters and sorts the whole snapshot first and populates only the ten that are returned, which
  // spares the lookups for the rest.
  store.upcomingBookings = [s, data, populated] {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QJsonObject> next;
    for (const QJsonObject& b : bookingsHeld(s, *data)) {
      const QString status = b.value("status").toString();
      if (!b.value("isActive").toBool(true)) continue;
      if (status != QLatin1String("scheduled") && status != QLatin1String("confirmed")) continue;
      // Goes by the start alone, so a booking already under way is no longer upcoming.
      if (bookingsStart(b) < now) continue;
      next.append(b);
    }
    // Equal starts keep the order in which the bookings were made, so BK-0005 comes before
    // BK-0006, which begins at the same moment.
    std::stable_sort(next.begin(), next.end(),
                     [](const QJsonObject& a, const QJsonObject& b) { return bookingsStart(a) < bookingsStart(b); });
    QJsonArray out;
    for (qsizetype i = 0; i < next.size() && i < 10; ++i) out.append(populated(next.at(i)));
    return out;
  };

  // Filters the snapshot, sorts it, then cuts out the page. The total is counted before the cut,
  // and only the rows of the page are populated.
  backend.on("GET", "/api/v1/bookings", [s, data, populated](const RecordedRequest& r) {
    // A missing or unreadable page converts to 0 and becomes page 1; a missing, zero or negative
    // limit becomes 20.
    const int page = std::max(1, r.param("page").toInt());
    const int limit = r.param("limit").toInt() > 0 ? r.param("limit").toInt() : 20;
    const QString search = r.param("search").trimmed();
    const QDateTime from = demoParseTime(r.param("dateFrom"));
    QDateTime to = demoParseTime(r.param("dateTo"));
    // Extends a bound given in whole seconds to the end of that second: with 23:59:59, a start at
    // 23:59:59.500 is still inside.
    if (to.isValid()) to = to.addMSecs(999);
    // Query parameter on the left, booking key on the right; only the category differs. The
    // comparison is exact, and an empty parameter does not filter.
    const std::pair<const char*, const char*> exact[] = {{"status", "status"},
                                                         {"category", "bookingCategory"},
                                                         {"customerId", "customerId"},
                                                         {"groupCode", "groupCode"}};
    QList<QJsonObject> found;
    for (const QJsonObject& b : bookingsHeld(s, *data)) {
      if (!b.value("isActive").toBool(true)) continue;
      bool passes = true;
      for (const auto& [param, key] : exact) {
        const QString wanted = r.param(param);
        if (!wanted.isEmpty() && b.value(QLatin1String(key)).toString() != wanted) passes = false;
      }
      // Kept out of the table above because a room may be named only in the booking's list.
      if (!r.param("resourceId").isEmpty() && !bookingsUses(b, r.param("resourceId"))) passes = false;
      const QDateTime at = bookingsStart(b);
      // Only the start is tested, with both ends included. A stay that began before the window and
      // runs into it is not listed.
      if ((from.isValid() && at < from) || (to.isValid() && at > to)) passes = false;
      // Done last, so the customer lookup is spared for bookings the other filters have already
      // dropped. One matching text is enough, in upper or lower case.
      if (passes && !search.isEmpty()) {
        passes = false;
        for (const QString& text : {b.value("title").toString(), b.value("bookingNumber").toString(),
                                    b.value("resourceName").toString(), bookingsCustomerName(*s, b)}) {
          passes = passes || text.contains(search, Qt::CaseInsensitive);
        }
      }
      if (passes) found.append(b);
    }
    // "newest" puts the latest start first, not the latest creation; other values give the
    // earliest start first.
    const bool newest = r.param("sortBy") == QLatin1String("newest");
    std::stable_sort(found.begin(), found.end(), [newest](const QJsonObject& a, const QJsonObject& b) {
      return newest ? bookingsStart(b) < bookingsStart(a) : bookingsStart(a) < bookingsStart(b);
    });
    QJsonArray docs;
    // Page 2 with a limit of 20 takes positions 20 to 39. A page past the end gives an empty list.
    // The products are worked out in qsizetype, so a large page number does not overflow an int.
    for (qsizetype i = qsizetype(page - 1) * limit; i < found.size() && i < qsizetype(page) * limit; ++i) {
      docs.append(populated(found.at(i)));
    }
    const int total = int(found.size());
    // The pages are rounded up: 41 bookings at 20 a page give (41 + 19) / 20 = 3, and 40 give 2.
    // An empty result still reports one page.
    return ScriptedResponse::data(QJsonObject{
        {"docs", docs}, {"total", total}, {"page", page}, {"totalPages", std::max(1, (total + limit - 1) / limit)}});
  });
  backend.on("GET", "/api/v1/bookings/:id", [s, data, populated, notFound, idOf](const RecordedRequest& r) {
    QJsonObject b;
    {
      // The lock covers only the copy. It is released at the end of the block, before populated
      // calls the store's hooks.
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->bookings, idOf(r));
      if (i < 0) return notFound();
      b = data->bookings.at(i).toObject();
    }
    return ScriptedResponse::data(populated(b));
  });
  backend.on("GET", "/api/v1/bookings/:id/history", [s, data, notFound, idOf](const RecordedRequest& r) {
    const QString id = idOf(r);
    // The lock can be held to the end here because no store hook is called.
    std::scoped_lock lock(s->mutex);
    if (documentIndex(data->bookings, id) < 0) return notFound();
    return ScriptedResponse::data(data->history.value(id));
  });
  backend.on("POST", "/api/v1/bookings", [s, data, populated](const RecordedRequest& r) {
    const QJsonObject body = r.json().toObject();
    // The title is trimmed for this test only and is stored as it was sent.
    if (body.value("title").toString().trimmed().isEmpty()) {
      return ScriptedResponse::message(400, QStringLiteral("Title is required"));
    }
    const QDateTime start = demoParseTime(body.value("startDateTime").toString());
    const QDateTime end = demoParseTime(body.value("endDateTime").toString());
    if (!start.isValid() || !end.isValid()) {
      return ScriptedResponse::message(400, QStringLiteral("Valid start and end times are required"));
    }
    if (end <= start) return ScriptedResponse::message(400, QStringLiteral("End time must be after start time"));
    // A stay in several rooms is one booking a room, under one group code.
    const QJsonArray rooms = body.value("resourceIds").toArray();
    // Read by the same index as the rooms, so the two lists have to run in step.
    const QJsonArray names = body.value("resourceNames").toArray();
    // Only a hotel booking with at least two rooms is split. With one room, or in another
    // category, the body makes a single booking and its lists are kept as sent.
    const bool group = body.value("bookingCategory").toString() == QLatin1String("hotel_room") && rooms.size() > 1;
    QJsonArray made;
    {
      std::scoped_lock lock(s->mutex);
      // The counter moves under the lock, so two requests cannot draw the same code; the first new
      // one is GRP-0002. A single booking may join a group by sending its code.
      const QString groupCode = group ? QString("GRP-%1").arg(data->nextGroup++, 4, 10, QLatin1Char('0'))
                                      : body.value("groupCode").toString();
      for (qsizetype k = 0; k < (group ? rooms.size() : 1); ++k) {
        // Numbers only go up and a deleted booking keeps its row, so a number is not given out
        // twice.
        const int n = data->nextNumber++;
        QJsonObject b{{"_id", demoNewId()},
                      {"bookingNumber", bookingsNumberText(n)},
                      {"isActive", true},
                      {"createdBy", kBookingsOwner},
                      {"createdAt", demoNowText()}};
        // The body is laid over the defaults above and may replace them, except for the id and the
        // number. Null values are dropped, so a key sent as null is absent from the booking.
        for (auto it = body.begin(); it != body.end(); ++it) {
          if (!it.value().isNull() && it.key() != QLatin1String("_id") && it.key() != QLatin1String("bookingNumber")) {
            b.insert(it.key(), it.value());
          }
        }
        // Comes after the copy, so that a status in the body wins over the default.
        if (!b.contains("status")) b.insert("status", "scheduled");
        // Must follow the copy of the body, whose lists name all the rooms. Two rooms A and B make
        // one booking with only A and one with only B.
        if (group) {
          b.insert("resourceId", rooms.at(k));
          b.insert("resourceName", names.at(k));
          b.insert("resourceIds", QJsonArray{rooms.at(k)});
          b.insert("resourceNames", QJsonArray{names.at(k)});
        }
        if (!groupCode.isEmpty()) b.insert("groupCode", groupCode);
        data->bookings.append(b);
        data->history[b.value("_id").toString()].prepend(
            bookingsHistoryEntry("CREATED", "Booking created", b.value("status").toString(), demoNowText()));
        // Collected here and populated below, once the lock has been released.
        made.append(b);
      }
    }
    QJsonArray out;
    for (const QJsonValue& b : made) out.append(populated(b.toObject()));
    // A group answers with an array of bookings, a single booking with one object. The loop above
    // ran at least once, so there is a first element.
    return ScriptedResponse::json(
        201, QJsonObject{{"success", true}, {"data", group ? QJsonValue(out) : QJsonValue(out.first())}});
  });
  backend.on("PUT", "/api/v1/bookings/:id", [s, data, populated, notFound, idOf](const RecordedRequest& r) {
    const QString id = idOf(r);
    const QJsonObject body = r.json().toObject();
    QJsonObject b;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->bookings, id);
      if (i < 0) return notFound();
      b = data->bookings.at(i).toObject();
      // Merges at the top level only: "bookingDetails" in the body replaces the stored details as
      // a whole, while keys that are not sent stay untouched.
      for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() == QLatin1String("_id") || it.key() == QLatin1String("bookingNumber")) continue;
        // Null means remove, so {"notes": null} takes the notes off the booking.
        if (it.value().isNull()) {
          b.remove(it.key());
        } else {
          b.insert(it.key(), it.value());
        }
      }
      data->bookings.replace(i, b);
      // Written after the merge, so the entry shows the status the booking has now.
      data->history[id].prepend(
          bookingsHistoryEntry("UPDATED", "Booking updated", b.value("status").toString(), demoNowText()));
    }
    return ScriptedResponse::data(populated(b));
  });
  backend.on("PATCH", "/api/v1/bookings/:id/status", [s, data, populated, notFound, idOf](const RecordedRequest& r) {
    const QString id = idOf(r);
    const QString status = r.json().toObject().value("status").toString();
    // The status must be one of these seven, but it may follow any other. Setting "checked_in"
    // here makes no bill and "checked_out" checks no balance; the check-in and check-out routes do
    // that.
    if (!QStringList{"scheduled", "confirmed", "completed", "cancelled", "no_show", "checked_in", "checked_out"}
             .contains(status)) {
      return ScriptedResponse::message(400, QStringLiteral("Invalid status"));
    }
    QJsonObject b;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->bookings, id);
      if (i < 0) return notFound();
      b = data->bookings.at(i).toObject();
      // Read before it is overwritten, because the history entry names both the old and the new
      // status.
      const QString before = b.value("status").toString();
      b.insert("status", status);
      data->bookings.replace(i, b);
      data->history[id].prepend(bookingsHistoryEntry(
          "STATUS_CHANGED", QString("Status changed from %1 to %2").arg(before, status), status, demoNowText()));
    }
    return ScriptedResponse::data(populated(b));
  });
  backend.on("DELETE", "/api/v1/bookings/:id", [s, data, notFound, idOf](const RecordedRequest& r) {
    const QString id = idOf(r);
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(data->bookings, id);
    if (i < 0) return notFound();
    QJsonObject b = data->bookings.at(i).toObject();
    // The row and its history stay. The list, the hotel stays, the upcoming bookings and the
    // availability check each skip a booking with this flag off.
    b.insert("isActive", false);
    data->bookings.replace(i, b);
    return ScriptedResponse::data(QJsonObject{{"_id", id}});
  });
  // The check-in: the guest, the notes and the accompanying guests kept, and the
  // stay's bill made (whole 24-hour periods, at least one, at the room's rate).
  backend.on("POST", "/api/v1/bookings/:id/checkin", [s, data, populated, notFound, idOf](const RecordedRequest& r) {
    // Works in three steps: copy the booking under the lock, prepare it and make the bill with the
    // lock released because the store's hooks are called, then write it back under the lock.
    const QString id = idOf(r);
    const QJsonObject body = r.json().toObject();
    QJsonObject b;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->bookings, id);
      if (i < 0) return notFound();
      b = data->bookings.at(i).toObject();
    }
    // A scheduled booking has to be confirmed first, and a second check-in of the same stay is
    // refused, so no second bill is made for it.
    if (b.value("status").toString() != QLatin1String("confirmed")) {
      return ScriptedResponse::message(400, QStringLiteral("Only confirmed bookings can be checked in"));
    }
    const QString customer = body.value("customerId").toString();
    // A customer in the request replaces the booking's own; without one, the booking's own is
    // kept. Only the copy has changed so far, so the refusal below leaves the stored booking as it
    // was.
    if (!customer.isEmpty()) b.insert("customerId", customer);
    if (b.value("customerId").toString().isEmpty()) {
      return ScriptedResponse::message(400, QStringLiteral("A customer is required to check in"));
    }
    QJsonObject details = b.value("bookingDetails").toObject();
    // The guests, like the notes below, are taken from the request each time: leaving them out
    // stores an empty list and an empty text.
    details.insert("additionalGuests", body.value("additionalGuests").toArray());
    const QString room = b.value("resourceId").toString();
    // A rate already in the booking's details comes before the room's current one. With neither,
    // the rate is 0 and the bill's line comes to nothing.
    double rate = details.value("ratePerNight").toDouble();
    if (rate <= 0 && s->roomById) rate = s->roomById(room).value("ratePerNight").toDouble();
    details.insert("ratePerNight", rate);
    b.insert("bookingDetails", details);
    b.insert("notes", body.value("notes").toString());
    const qint64 ms = bookingsStart(b).msecsTo(demoParseTime(b.value("endDateTime").toString()));
    // The division drops the part day: 14:00 to 11:00 three days later is 69 hours and counts as
    // 2, while a one-night stay of 21 hours gives 0 and is raised to 1.
    const qint64 nights = std::max<qint64>(1, ms / (qint64(86400) * 1000));
    if (s->createInvoice) {
      const QString roomName = b.value("resourceName").toString();
      const QString line = QStringLiteral("%1 - %2 Night%3").arg(roomName).arg(nights).arg(nights == 1 ? "" : "s");
      const QJsonObject invoice = s->createInvoice(
          QJsonObject{{"customerId", b.value("customerId")},
                      {"items", QJsonArray{demoDocumentLine(line, double(nights), rate)}},
                      {"taxRate", 0},
                      {"discount", 0},
                      {"discountType", "fixed"},
                      {"discountPercentage", 0},
                      {"applyServiceCharge", false},
                      {"paymentStatus", "unpaid"},
                      {"paidAmount", 0},
                      {"notes", QStringLiteral("%1 stay (%2)").arg(roomName, b.value("bookingNumber").toString())}});
      // Only the id is kept; populated adds the number for the reply.
      b.insert("linkedInvoiceId", invoice.value("_id"));
    }
    b.insert("status", "checked_in");
    {
      std::scoped_lock lock(s->mutex);
      // Looked up again, since the lock was released in between and the earlier index belongs to
      // that first look.
      const int i = documentIndex(data->bookings, id);
      if (i < 0) return notFound();
      data->bookings.replace(i, b);
      data->history[id].prepend(bookingsHistoryEntry("CHECKED_IN", "Guest checked in", "checked_in", demoNowText()));
    }
    // The booking sits under a "booking" key here, while the other routes that return one booking
    // give it directly.
    return ScriptedResponse::data(QJsonObject{{"booking", populated(b)}});
  });
  // The check-out: refused while the stay's bill owes anything; its rooms
  // become dirty.
  backend.on("POST", "/api/v1/bookings/:id/checkout", [s, data, populated, notFound, idOf](const RecordedRequest& r) {
    const QString id = idOf(r);
    QJsonObject b;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->bookings, id);
      if (i < 0) return notFound();
      b = data->bookings.at(i).toObject();
    }
    if (b.value("status").toString() != QLatin1String("checked_in")) {
      return ScriptedResponse::message(400, QStringLiteral("Only checked-in stays can be checked out"));
    }
    const QJsonValue link = b.value("linkedInvoiceId");
    // The link is an object on seeded bookings and a plain id after a check-in or a room shift, so
    // both forms are read.
    const QString invoiceId = link.isObject() ? link.toObject().value("_id").toString() : link.toString();
    if (!invoiceId.isEmpty() && s->invoices) {
      for (const QJsonValue& v : s->invoices()) {
        const QJsonObject inv = v.toObject();
        // The small margin lets through what rounding of doubles may leave behind: a balance of
        // 0.01 still refuses the check-out, one of 0.004 does not.
        if (inv.value("_id").toString() == invoiceId && inv.value("balanceAmount").toDouble() > 0.004) {
          return ScriptedResponse::message(400, QStringLiteral("Please settle the outstanding balance first."));
        }
      }
    }
    b.insert("status", "checked_out");
    b.insert("checkoutRemarks", r.json().toObject().value("remarks").toString());
    QStringList rooms;
    for (const QJsonValue& room : b.value("resourceIds").toArray()) rooms << room.toString();
    // As in the hotel stays, the main room is used when the booking has no list.
    if (rooms.isEmpty() && b.value("resourceId").isString()) rooms << b.value("resourceId").toString();
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->bookings, id);
      if (i < 0) return notFound();
      data->bookings.replace(i, b);
      data->history[id].prepend(bookingsHistoryEntry("CHECKED_OUT", "Guest checked out", "checked_out", demoNowText()));
    }
    // Runs only after the check-out is stored, so a refused one leaves the rooms as they were, and
    // with the lock released because it calls back into the store.
    if (s->setRoomHousekeeping) {
      for (const QString& room : rooms) s->setRoomHousekeeping(room, QStringLiteral("dirty"));
    }
    return ScriptedResponse::data(populated(b));
  });
  // The room shift: only to a room free for the stay; the room, its name and
  // its rate move, and the stay's bill is priced at the new rate.
  backend.on("POST", "/api/v1/bookings/:id/shift-room", [s, data, populated, notFound, idOf](const RecordedRequest& r) {
    const QString id = idOf(r);
    const QString target = r.json().toObject().value("newRoomId").toString();
    QJsonObject b;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->bookings, id);
      if (i < 0) return notFound();
      b = data->bookings.at(i).toObject();
    }
    // An unknown room and a missing room hook both give an empty object and end in the 404 below.
    const QJsonObject room = s->roomById ? s->roomById(target) : QJsonObject();
    if (room.isEmpty()) return ScriptedResponse::message(404, QStringLiteral("Room not found"));
    // The stay's present room is refused as a target. Without a roomFree hook, any other known
    // room counts as free.
    if (target == b.value("resourceId").toString() ||
        (s->roomFree && !s->roomFree(target, bookingsStart(b), bookingsEnd(b)))) {
      return ScriptedResponse::message(400, QStringLiteral("The selected room is not available for these dates"));
    }
    // Built in the form the seeds use, "Room 203", as the name also goes into the bill's line and
    // notes.
    const QString name = QStringLiteral("Room ") + room.value("roomNumber").toString();
    const double rate = room.value("ratePerNight").toDouble();
    b.insert("resourceId", target);
    // The list shrinks to the new room alone, so bookingsUses no longer finds the booking under
    // the old one and that room becomes free.
    b.insert("resourceIds", QJsonArray{target});
    b.insert("resourceName", name);
    b.insert("resourceNames", QJsonArray{name});
    QJsonObject details = b.value("bookingDetails").toObject();
    // Overwrites a rate kept with the booking, so a later check-in bills the new room's rate.
    details.insert("ratePerNight", rate);
    b.insert("bookingDetails", details);
    // The bill: a fresh one at the new rate, keeping what was paid.
    const QJsonValue link = b.value("linkedInvoiceId");
    const QString invoiceId = link.isObject() ? link.toObject().value("_id").toString() : link.toString();
    // A stay without a bill, such as one not yet checked in, only has its room and rate changed.
    if (!invoiceId.isEmpty() && s->invoices && s->createInvoice) {
      double paid = 0;
      for (const QJsonValue& v : s->invoices()) {
        if (v.toObject().value("_id").toString() == invoiceId) paid = v.toObject().value("paidAmount").toDouble();
      }
      // Counted as at check-in. At a rate of 12,000, BK-0002 (69 hours) would get a line of 2 *
      // 12,000 = 24,000, with its 20,500 carried over as paid.
      const qint64 nights = std::max<qint64>(1, bookingsStart(b).msecsTo(bookingsEnd(b)) / (qint64(86400) * 1000));
      const QString line = QStringLiteral("%1 - %2 Night%3").arg(name).arg(nights).arg(nights == 1 ? "" : "s");
      const QJsonObject invoice = s->createInvoice(
          QJsonObject{{"customerId", b.value("customerId").isObject() ? b.value("customerId").toObject().value("_id")
                                                                      : b.value("customerId")},
                      {"items", QJsonArray{demoDocumentLine(line, double(nights), rate)}},
                      {"taxRate", 0},
                      {"discount", 0},
                      {"discountType", "fixed"},
                      {"discountPercentage", 0},
                      {"applyServiceCharge", false},
                      {"paymentStatus", paid > 0 ? "partial" : "unpaid"},
                      {"paidAmount", paid},
                      {"paymentMethod", "Cash"},
                      {"notes", QStringLiteral("%1 stay (%2)").arg(name, b.value("bookingNumber").toString())}});
      // The booking points to the new bill from here on, so the check-out looks at that one's
      // balance.
      b.insert("linkedInvoiceId", invoice.value("_id"));
    }
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->bookings, id);
      if (i < 0) return notFound();
      data->bookings.replace(i, b);
      data->history[id].prepend(bookingsHistoryEntry("ROOM_SHIFTED", QStringLiteral("Room shifted to %1").arg(name),
                                                     "checked_in", demoNowText()));
    }
    return ScriptedResponse::data(populated(b));
  });
  backend.on("POST", "/api/v1/bookings/:id/share", [s, data, notFound, idOf](const RecordedRequest& r) {
    const QString id = idOf(r);
    std::scoped_lock lock(s->mutex);
    // The link is made from the id alone and nothing is stored, so asking again gives the same
    // link.
    if (documentIndex(data->bookings, id) < 0) return notFound();
    return ScriptedResponse::data(QJsonObject{{"shareUrl", QString("https://share.kavori.app/b/%1").arg(id)}});
  });
  backend.on("POST", "/api/v1/bookings/check-availability", [s, data](const RecordedRequest& r) {
    const QJsonObject body = r.json().toObject();
    const QString resource = body.value("resourceId").toString();
    const QDateTime from = demoParseTime(body.value("startDateTime").toString());
    const QDateTime to = demoParseTime(body.value("endDateTime").toString());
    if (resource.isEmpty() || !from.isValid() || !to.isValid()) {
      return ScriptedResponse::message(400, QStringLiteral("resourceId, startDateTime and endDateTime are required"));
    }
    // Lets a booking being edited be checked against the others without clashing with itself. When
    // it is not sent, the empty text matches no booking.
    const QString exclude = body.value("excludeBookingId").toString();
    QJsonArray conflicts;
    for (const QJsonObject& b : bookingsHeld(s, *data)) {
      if (b.value("_id").toString() == exclude || !bookingsHolds(b) || !bookingsUses(b, resource)) continue;
      // Times that only touch do not clash: 09:00 to 10:00 leaves 10:00 to 11:00 free. Asking for
      // today's "Data Transfer" from 09:30 to 10:30 while excluding BK-0008 reports BK-0007 and
      // BK-0009, the latter because a completed booking still holds its time.
      if (bookingsStart(b) < to && bookingsEnd(b) > from) conflicts.append(b.value("bookingNumber"));
    }
    return ScriptedResponse::data(QJsonObject{{"available", conflicts.isEmpty()}, {"conflicts", conflicts}});
  });
  backend.on("GET", "/api/v1/bookings/settings/booking-config", [s, data](const RecordedRequest&) {
    std::scoped_lock lock(s->mutex);
    return ScriptedResponse::data(data->config);
  });
  backend.on("PUT", "/api/v1/bookings/settings/booking-config", [s, data](const RecordedRequest& r) {
    const QJsonObject body = r.json().toObject();
    if (!body.value("enabled").isBool() || !body.value("categories").isArray()) {
      return ScriptedResponse::message(400, QStringLiteral("enabled and categories are required"));
    }
    std::scoped_lock lock(s->mutex);
    // Built anew from the two checked keys, so anything else in the body is dropped and both have
    // to be sent each time.
    data->config = QJsonObject{{"enabled", body.value("enabled")}, {"categories", body.value("categories")}};
    return ScriptedResponse::data(data->config);
  });
}
