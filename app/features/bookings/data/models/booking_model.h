#pragma once

// The bookings' records as they travel between the back end and the screens:
// one booking, one entry of its change history and the business's booking
// configuration. Immutable values: a change is made on the back end and the
// record it returns replaces the held one.
//
// Reading (fromJson, strict): texts take any value's text form (absent when
// missing or null); the customer, the assignee and the linked repair, invoice
// and quotation come as an id text or a populated object (any other kind reads
// as absent); times are ISO 8601 (a text with a zone an instant, one without a
// Sri Lanka wall-clock time; now, or an hour on for the end, when missing); the
// length is any number cut to whole minutes (60 when missing). A time that is no
// ISO 8601 text, a length that is no number, an "isActive" that is no boolean
// and a resource or category list that is no list fail the read with
// JsonReadError.

#include "features/customers/data/models/customer_model.h"

#include "core/theme/status_look.h"
#include "core/utils/ordered_json.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// Where a booking stands; a value outside these is kept as sent.
enum class BookingStatusValue { scheduled, confirmed, completed, cancelled, noShow, checkedIn, checkedOut, other };
std::span<const StatusSpelling<BookingStatusValue>> statusSpellings(BookingStatusValue);
// How each shows on every booking view (list, calendars, room board, detail):
// indigo scheduled, teal confirmed, sky completed, red cancelled, orange a
// no-show, green checked in, slate checked out, grey any other.
std::span<const StatusLookRow<BookingStatusValue>> statusLooks(BookingStatusValue);

// A linked record of a booking, as the detail lists them.
struct BookingLinkedDocument {
  QString docType;  // "Invoice", "Quotation", "Repair"
  QString docId;
  QString docNumber;  // the record's number, else its type
  friend bool operator==(const BookingLinkedDocument&, const BookingLinkedDocument&) = default;
};

struct BookingModel {
  QString id{};
  QString bookingNumber{};
  QString bookingCategory = QStringLiteral("service_appointment");
  std::optional<QString> customerId{};
  std::optional<CustomerModel> customer{};
  QString title{};
  QString description{};
  QDateTime startDateTime{};
  QDateTime endDateTime{};
  int durationMinutes = 60;
  WireStatus<BookingStatusValue> status = BookingStatusValue::scheduled;
  std::optional<QString> resourceId{};
  std::optional<QString> resourceType{};  // "Room" for a hotel room
  std::optional<QString> resourceName{};
  std::optional<QString> assignedTo{};
  std::optional<QString> linkedRepairId{};
  std::optional<QString> linkedRepairNumber{};
  std::optional<QString> linkedInvoiceId{};
  std::optional<QString> linkedInvoiceNumber{};
  std::optional<QString> linkedQuotationId{};
  std::optional<QString> linkedQuotationNumber{};
  std::optional<QString> notes{};
  std::optional<QString> groupCode{};  // shared by the bookings of one group stay
  QJsonObject bookingDetails{};        // the category's own values ("adults", "children", ...)
  bool isActive = true;
  std::optional<QStringList> resourceIds{};  // every bound room or item
  std::optional<QStringList> resourceNames{};

  [[nodiscard]] static BookingModel fromJson(const QJsonObject& json);
  // The body of a new booking, 20 keys: "bookingCategory", "customerId",
  // "title", "description", "startDateTime", "endDateTime" (both UTC),
  // "durationMinutes", "status", "resourceId", "resourceIds", "resourceNames",
  // "resourceType", "resourceName", "assignedTo", "linkedRepairId",
  // "linkedInvoiceId", "linkedQuotationId", "notes", "groupCode",
  // "bookingDetails"; an absent one as null. The id, the number, "isActive" and
  // the linked numbers are the back end's.
  [[nodiscard]] OrderedJson toJson() const;

  // The linked invoice, quotation and repair whose ids are set and not empty,
  // in that order.
  [[nodiscard]] QList<BookingLinkedDocument> linkedDocuments() const;
};

// One entry of a booking's change history.
struct BookingHistoryModel {
  QString id{};
  QString user = QStringLiteral("Staff");  // the populated user's name
  QString action = QStringLiteral("UPDATED");
  QString details{};
  QDateTime createdAt{};

  // A "createdAt" that is no ISO 8601 text fails the read.
  [[nodiscard]] static BookingHistoryModel fromJson(const QJsonObject& json);
};

// The business's booking configuration: whether bookings are on, and the
// categories its workspace offers, in their order.
struct BookingConfigModel {
  bool enabled = false;  // only the JSON value true enables
  QStringList categories{};

  // A "categories" that is no list fails the read.
  [[nodiscard]] static BookingConfigModel fromJson(const QJsonObject& json);
  // {"enabled", "categories"}.
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const BookingConfigModel&, const BookingConfigModel&) = default;
};

// One booking category as the settings offer it.
struct BookingCategoryInfo {
  const char* key;
  const char* title;
  const char* subtitle;
};

namespace bookings {

// The five categories, in their order: "hotel_room", "service_appointment",
// "salon_booking", "rental_booking", "consultation".
[[nodiscard]] std::span<const BookingCategoryInfo> categoryCatalogue();
// The categories offered while no configuration is loaded.
[[nodiscard]] QStringList defaultCategories();

}  // namespace bookings
