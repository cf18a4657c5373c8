// What the appointment form holds and sends, without a screen: the defaults of
// a new appointment, the day and time going out as UTC whatever the machine's
// zone (an unchanged edit sending back the instant it loaded), the edit's eight
// keys, the drop-downs' labels and held values, and the status moves.

#include "features/appointments/presentation/utils/appointment_form_input.h"

#include "features/appointments/domain/appointment_repository.h"

#include "support/time_zone.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// A moment on Sri Lanka's clock, built from the fixed offset of 19800 seconds (5 h 30 min), so it
// means the same instant whatever zone the machine is in.
QDateTime appointmentFormSl(QDate day, QTime time) { return QDateTime(day, time, Qt::OffsetFromUTC, 19800); }

TEST(AppointmentFormInput, ANewAppointmentStartsAnHourFromNow) {
  struct Case {
    QTime now;
    QDate day;
    QTime shown;
  };
  const QDate march5(2025, 3, 5);
  // The first case shows that seconds are dropped: 14:37:52 gives 15:37. The second crosses
  // midnight: 23:10 on 5 March gives 00:10 on the 6th, so the day has to move along with the time.
  for (const Case& c :
       {Case{QTime(14, 37, 52), march5, QTime(15, 37)}, Case{QTime(23, 10), march5.addDays(1), QTime(0, 10)}}) {
    const AppointmentFormInput in = AppointmentFormInput::defaultsAt(appointmentFormSl(march5, c.now));
    EXPECT_EQ(in.date, c.day) << c.now.toString().toStdString();
    EXPECT_EQ(in.time, c.shown);
    EXPECT_EQ(in.durationMinutes, 30);
    EXPECT_EQ(in.type, "service");
    EXPECT_EQ(in.status, "scheduled");
    EXPECT_FALSE(in.customerId.has_value());
  }
}

TEST(AppointmentFormInput, TheDayAndTimeGoOutAsUtcInAnyZone) {
  // The expected UTC texts are the same in each turn. A conversion that went through the machine's
  // zone could agree with them in Colombo but not in the other two.
  for (const char* zone : {"Asia/Colombo", "Europe/London", "America/New_York"}) {
    SCOPED_TRACE(zone);
    const testenv::ZoneScope scope(zone);
    AppointmentFormInput in = AppointmentFormInput::defaultsAt(appointmentFormSl(QDate(2025, 1, 1), QTime(8, 0)));
    in.title = QStringLiteral("  Screen repair consultation ");
    // 09:15 at 5 h 30 min ahead of UTC is 03:45 UTC on the same day. The edit and the creation
    // build their bodies separately, so both are checked.
    in.date = QDate(2025, 3, 5);
    in.time = QTime(9, 15);
    EXPECT_EQ(in.editChanges().value(QStringLiteral("appointmentDate")).toString(), "2025-03-05T03:45:00.000Z");
    const OrderedJson created = AppointmentRepository::createBody(in.newAppointment());
    EXPECT_EQ(created.value(QStringLiteral("appointmentDate")).toString(), "2025-03-05T03:45:00.000Z");
    // The spaces typed around the title are gone by the time the body is built.
    EXPECT_EQ(created.value(QStringLiteral("title")).toString(), "Screen repair consultation");
    EXPECT_EQ(created.value(QStringLiteral("status")).toString(), "scheduled");

    // An edit left as it was sends back the stored instant, seconds and all.
    AppointmentModel stored = AppointmentModel::fromJson(QJsonObject{{"appointmentDate", "2025-03-14T18:30:45.500Z"}});
    // 18:30:45.500 UTC is 00:00:45.500 on 15 March in Sri Lanka. The form holds only 00:00, so the
    // seconds can't be rebuilt from its fields: the loaded instant has to be kept and sent while
    // day and time stay unchanged.
    AppointmentFormInput edit = AppointmentFormInput::of(stored);
    EXPECT_EQ(edit.date, QDate(2025, 3, 15)) << "Sri Lanka's day";
    EXPECT_EQ(edit.time, QTime(0, 0));
    EXPECT_EQ(edit.editChanges().value(QStringLiteral("appointmentDate")).toString(), "2025-03-14T18:30:45.500Z");
    // Once the time changes, the instant is built from the fields: 00:30 in Sri Lanka is 19:00 UTC
    // on the 14th, with the stored seconds dropped.
    edit.time = QTime(0, 30);
    EXPECT_EQ(edit.editChanges().value(QStringLiteral("appointmentDate")).toString(), "2025-03-14T19:00:00.000Z");
  }
}

TEST(AppointmentFormInput, AnEditSendsExactlyItsEightKeys) {
  AppointmentModel stored = AppointmentModel::fromJson(QJsonObject{{"_id", "apt-9"},
                                                                   {"title", "Battery check"},
                                                                   {"description", "Old"},
                                                                   {"notes", "Gate code"},
                                                                   {"customerId", "cust-77"},
                                                                   {"appointmentDate", "2025-03-14T03:30:00.000Z"},
                                                                   {"durationMinutes", 50},
                                                                   {"status", "pending"},
                                                                   {"type", "follow_up"},
                                                                   {"linkedInvoiceId", "inv-1"}});
  AppointmentFormInput in = AppointmentFormInput::of(stored);
  // Only the customer's id came: it is kept and sent.
  EXPECT_EQ(in.customerId, std::optional<QString>("cust-77"));
  // Comparing the text fixes the order of the keys as well as their values. The record's _id and
  // linkedInvoiceId are not among them, so saving an edit does not send the link.
  EXPECT_EQ(
      in.editChanges().toJson(),
      R"({"title":"Battery check","description":"Old","appointmentDate":"2025-03-14T03:30:00.000Z",)"
      R"("durationMinutes":50,"status":"pending","type":"follow_up","customerId":"cust-77","notes":"Gate code"})");
  // Emptied fields stay in the body: blank or cleared texts go out as "" and a removed customer as
  // null. Leaving the keys out would send fewer than eight. The id and the customer object are
  // separate fields, so both are reset.
  in.description = QStringLiteral("  ");
  in.notes.clear();
  in.customerId.reset();
  in.customer.reset();
  EXPECT_EQ(in.editChanges().toJson(),
            R"({"title":"Battery check","description":"","appointmentDate":"2025-03-14T03:30:00.000Z",)"
            R"("durationMinutes":50,"status":"pending","type":"follow_up","customerId":null,"notes":""})");

  // A held value outside the lists is one more choice, labelled by its value.
  EXPECT_EQ(AppointmentFormInput::durationChoices(50), (QList<int>{15, 30, 45, 60, 90, 120, 50}));
  // A value already in the list adds nothing, whereas 50 above is put at the end and not sorted in
  // between 45 and 60.
  EXPECT_EQ(AppointmentFormInput::durationChoices(45), AppointmentFormInput::durations());
  EXPECT_EQ(AppointmentFormInput::statusChoices(QStringLiteral("pending")).last(), "pending");
  EXPECT_EQ(AppointmentFormInput::typeChoices(QStringLiteral("other")), AppointmentFormInput::types());
  // Known values get a capital letter and spaces for underscores. "pending" is not a known status,
  // so it keeps its raw spelling.
  const char* const labels[][2] = {
      {"follow_up", "Follow up"}, {"no_show", "No show"}, {"service", "Service"}, {"pending", "pending"}};
  for (const auto& [value, label] : labels) EXPECT_EQ(AppointmentFormInput::choiceLabel(value), label);
}

TEST(AppointmentStatusMoves, ScheduledAndConfirmedMoveTheOthersDoNot) {
  using S = AppointmentStatusValue;
  struct Case {
    const char* from;
    QList<S> to;
  };
  // The order counts, since the lists are compared whole. "pending" is no AppointmentStatusValue
  // used here: the wire value still carries it and simply has no moves.
  const Case cases[] = {{"scheduled", {S::confirmed, S::cancelled}},
                        {"confirmed", {S::completed, S::noShow, S::cancelled}},
                        {"completed", {}},
                        {"cancelled", {}},
                        {"no_show", {}},
                        {"pending", {}}};
  for (const Case& c : cases) {
    EXPECT_EQ(nextAppointmentStatuses(WireStatus<S>(c.from).value()), c.to) << c.from;
  }
}

}  // namespace
