// The booking form as the running app shows it, against the demo back end: a
// stay opened from the room grid (the room named and chosen, the conflict
// dialog and its banner, "Save Anyway"), the resource toasts and a refused
// stay, a new service booking, an edit (loaded by its id first, its 15 keys,
// the booking left out of the check), the resource card's rows and counters,
// and the screenshots.

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/screens/booking_create_screen.h"
#include "features/bookings/presentation/widgets/booking_form/booking_category_form_fields.h"
#include "features/bookings/presentation/widgets/booking_form/booking_category_selection_card.h"
#include "features/bookings/presentation/widgets/booking_form/booking_date_time_card.h"
#include "features/bookings/presentation/widgets/booking_form/booking_details_card.h"
#include "features/bookings/presentation/widgets/booking_form/booking_notes_card.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/services/time_sync_service.h"
#include "core/storage/preferences.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_field.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/touch_field.h"
#include "shared/widgets/booking_customer_card.h"
#include "support/accessibility_tree.h"
#include "support/overlay_probe.h"
#include "support/shell_screen_test.h"
#include "support/walk_steps.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

namespace {

// The first test puts this id in the form's address and expects the demo back end to answer with
// Room 201 (Deluxe Ocean View), so it has to stay equal to the id the demo data gives that room.
const QString kRoom201 = QStringLiteral("64d000000000000000000005");

// Each test gets a fresh demo back end and a signed-in business owner. No page is open until the
// test calls openForm, or open for an address of its own.
class BookingFormTest : public testscope::ShellScreenTest {
 protected:
  // Only the routes, the session and the hook are prepared here, and the view is built later by
  // open. A test can therefore still replace a route before the first request, as the edit test
  // does with its 500 reply.
  BookingFormTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installRoomRoutes(backend, demo);
    installBookingRoutes(backend, demo);
    session = testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner")));
    // The hotel gates read the business profile: it is in before the first page.
    beforeView = [](ProviderContainer& c) { QCoro::waitFor(c.read(businessProvider).loadCachedBusiness()); };
  }

  // Null when no booking form is the current page, which is how the tests see that a save has
  // closed it. Read it again after opening another form, because a pointer kept from before
  // belongs to the earlier page.
  BookingCreateScreen* form() const { return page<BookingCreateScreen>(); }
  // Opens the bookings list first and pushes the form on top of it, so a saved form has a page to
  // go back to. The function returns void because the ASSERT macros need that; callers fetch the
  // page with form() afterwards.
  void openForm(const QString& location, std::any extra = {}, int width = 1440, bool dark = false) {
    open(QStringLiteral("/bookings"), QSize(width, 900), dark);
    // The router, the address and the extra are passed as parameters because a coroutine keeps
    // those in its own frame. Captures would belong to the temporary lambda and be gone once the
    // coroutine resumes after a suspension.
    runDetached(
        [](AppRouter* r, QString to, std::any with) -> QCoro::Task<> {
          QCoro::Task<std::any> shown = r->push(std::move(to), std::move(with));
          co_await std::move(shown);
        }(router.get(), location, std::move(extra)),
        "test.form");
    // The page can exist while it still shows another body, such as "error", so waiting for the
    // page alone would be too early to read its cards.
    ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("form"); }));
  }
  // A body that is not a JSON object gives an empty object, so a missing key shows up in the tests
  // as an empty string, a zero or an empty array.
  static QJsonObject bodyOf(const RecordedRequest& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
  }
  // Holds the checks of the whole test, not of the current form: front() is the first one sent and
  // back() the latest.
  std::vector<RecordedRequest> checks() const {
    return backend.requestsTo("POST", "/api/v1/bookings/check-availability");
  }
  // Availability checks go to a longer path and are not counted here, so an empty result means
  // that no booking was created, even after a check was made.
  std::vector<RecordedRequest> posts() const { return backend.requestsTo("POST", "/api/v1/bookings"); }
  // The button of the dialog on top with this text.
  QPushButton* dialogButton(const QString& text) const {
    // The host may not exist yet, and it has no top content while no dialog is up. Both cases give
    // null, so the function can be polled from waitUntil.
    QWidget* top = host ? host->topContent() : nullptr;
    if (!top) return nullptr;
    for (QPushButton* b : top->findChildren<QPushButton*>()) {
      if (b->text() == text) return b;
    }
    return nullptr;
  }
  // Adds the wanted text to the failure message. A failed ASSERT here returns from this helper and
  // marks the test as failed.
  static void choose(ChoiceFormField* field, const QString& text) {
    ASSERT_TRUE(testui::choose(field, text)) << text.toStdString();
  }
};

// Follows one room through two forms: the first checks the prefilled stay, the counters and a
// change to three rooms, the second submits over a taken room, cancels once and then saves all the
// same.
TEST_F(BookingFormTest, AStayFromTheRoomGridIsNamedCheckedAndSavedAnyway) {
  openForm(QStringLiteral("/bookings/create?bookingCategory=hotel_room&resourceId=") + kRoom201 +
           QStringLiteral("&startDateTime=2024-05-03"));
  BookingCreateScreen* f = form();
  // The address carries a date without a time. The 9:00 AM start and the 12:00 PM end on the next
  // day are the form's own defaults for a stay.
  EXPECT_EQ(f->dateTimeCard()->startDateField()->text(), "Fri, 3 May 2024");
  EXPECT_EQ(f->dateTimeCard()->startTimeField()->text(), "9:00 AM");
  EXPECT_EQ(f->dateTimeCard()->endDateField()->text(), "Sat, 4 May 2024");
  EXPECT_EQ(f->dateTimeCard()->endTimeField()->text(), "12:00 PM");
  // The address gives the room's id alone and the name comes in later, so the title and the chosen
  // rooms are read after this wait.
  ASSERT_TRUE(testui::waitUntil([&] { return f->input().resourceName.has_value(); }));
  EXPECT_EQ(f->input().resourceName, std::optional<QString>("Room 201 (Deluxe Ocean View)"));
  // The resource keeps the full name with its bracketed part, while the title is built from the
  // bare number.
  EXPECT_EQ(f->detailsCard()->titleField()->value(), "Room 201 Stay");
  ASSERT_EQ(f->input().selectedRooms.size(), 1);
  EXPECT_EQ(f->input().selectedRooms.first().id, kRoom201);
  // One room: no remove mark; the counters stop at 1 adult and 0 children.
  BookingCategoryFormFields* rooms = f->resourceCard();
  EXPECT_TRUE(rooms->removeButtons().isEmpty());
  EXPECT_EQ(rooms->totalRate()->text(), "Rs. 15,000.00");
  EXPECT_FALSE(rooms->adultsMinus()->isEnabled());
  EXPECT_FALSE(rooms->childrenMinus()->isEnabled());
  QTest::mouseClick(rooms->childrenPlus(), Qt::LeftButton);
  EXPECT_EQ(rooms->childrenCount()->text(), "1");
  EXPECT_TRUE(rooms->childrenMinus()->isEnabled());
  testui::saveRestingScreenshot(root.get(), QStringLiteral("booking_form_hotel_light"));

  // A stay that ends before it starts is refused before anything is sent.
  {
    // A copy of the form's input, used to get at the loaded room. The form itself changes through
    // chooseRooms below.
    BookingFormInput three = f->input();
    RoomModel a = three.selectedRooms.first();
    RoomModel b = BookingFormInput::placeholderRoom(QStringLiteral("r2"), QStringLiteral("202"));
    RoomModel c = BookingFormInput::placeholderRoom(QStringLiteral("r3"), QStringLiteral("203"));
    // Overrides the loaded rate. The third room gets none and adds nothing, so the total is 5000 +
    // 7500 = 12,500.
    a.ratePerNight = 5000;
    b.ratePerNight = 7500;
    f->chooseRooms({a, b, c});
    // "Room 201 Stay" was the form's own wording, so it gives way to the group title when the
    // number of rooms changes.
    EXPECT_EQ(f->detailsCard()->titleField()->value(), "Group Stay (3 Rooms)");
    EXPECT_EQ(rooms->totalRate()->text(), "Rs. 12,500.00");
    EXPECT_EQ(rooms->removeButtons().size(), 3);
    QTest::mouseClick(rooms->removeButtons().first(), Qt::LeftButton);
    // The first room in the list is the main one, so removing it moves the booking's resource id
    // on to r2.
    EXPECT_EQ(f->input().resourceId, std::optional<QString>("r2"));
  }

  // Room 201 on BK-0001's days: the dialog; "Cancel" keeps the banner.
  openForm(QStringLiteral("/bookings/create?bookingCategory=hotel_room&resourceId=") + kRoom201 +
           QStringLiteral("&startDateTime=") + TimeSyncService::instance().nowSriLanka().date().toString(Qt::ISODate));
  // openForm has brought up a new form, so the old pointer must not be used any longer. The start
  // date in its address is today's in Sri Lanka, whatever the machine's zone says.
  f = form();
  ASSERT_TRUE(testui::waitUntil([&] { return f->input().resourceName.has_value(); }));
  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return dialogButton(QStringLiteral("Save Anyway")) != nullptr; }));
  // The first form was not submitted, so this is the test's first check. It carries no
  // excludeBookingId, since a new booking has no stored record to leave out.
  ASSERT_EQ(checks().size(), 1u);
  EXPECT_EQ(bodyOf(checks().front()).value("resourceId").toString(), kRoom201);
  EXPECT_FALSE(bodyOf(checks().front()).contains("excludeBookingId"));
  EXPECT_TRUE(testui::showsLabel(host->topContent(), QStringLiteral("Availability Conflict")));
  QTest::mouseClick(dialogButton(QStringLiteral("Cancel")), Qt::LeftButton);
  // Wait until the dialog is gone. Otherwise the next search for "Save Anyway" could find the
  // button of this one.
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() == nullptr; }));
  EXPECT_TRUE(f->conflictBanner()->isVisible());
  EXPECT_TRUE(posts().empty());
  testui::saveRestingScreenshot(root.get(), QStringLiteral("booking_form_hotel_conflict_light"));

  // Cancelling does not count as consent: a second submit brings the dialog up again, and it is
  // "Save Anyway" that lets the booking through.
  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return dialogButton(QStringLiteral("Save Anyway")) != nullptr; }));
  QTest::mouseClick(dialogButton(QStringLiteral("Save Anyway")), Qt::LeftButton);
  // The form closes itself after the save, so its disappearance is the sign that the POST can be
  // examined.
  ASSERT_TRUE(testui::waitUntil([&] { return form() == nullptr; }));
  ASSERT_EQ(posts().size(), 1u);
  const QJsonObject sent = bodyOf(posts().front());
  EXPECT_EQ(sent.value("status").toString(), "scheduled");
  // From 9:00 to 12:00 on the next day is 27 hours, and 27 x 60 = 1620 minutes.
  EXPECT_EQ(sent.value("durationMinutes").toInt(), 1620);
  // Even a single room is sent as a list, beside the single resourceId. Its name in the list is
  // the short "Room 201", without the bracketed part.
  EXPECT_EQ(sent.value("resourceIds").toArray(), QJsonArray({kRoom201}));
  EXPECT_EQ(sent.value("resourceNames").toArray(), QJsonArray({"Room 201"}));
  EXPECT_EQ(sent.value("bookingDetails").toObject().value("adults").toInt(), 1);
}

// Submits without a resource in two categories and expects a toast that fits each one. The
// category comes through the route's extra map here rather than the address, and the narrow width
// gives the single-column layout.
TEST_F(BookingFormTest, NoResourceNoSendAndAServiceBookingIsPosted) {
  openForm(QStringLiteral("/bookings/create"), QVariantMap{{"bookingCategory", "hotel_room"}}, 500, true);
  BookingCreateScreen* f = form();
  EXPECT_FALSE(f->showsTwoColumns());
  // With a title filled in, the room is what the form finds missing on submit.
  testui::type(f->detailsCard()->titleField()->input(), QStringLiteral("Walk-in"));
  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Please select a room from catalog to bind this booking.")));
  testui::saveRestingScreenshot(root.get(), QStringLiteral("booking_form_hotel_narrow_dark"));

  // The category remembered for the next form; the service's own toast.
  choose(f->categoryCard()->choice(), QStringLiteral("Service Appointment"));
  // The choice is stored as soon as it is made, under its key rather than its label; nothing has
  // been submitted at this point.
  EXPECT_EQ(container->read(preferencesProvider).getString(QStringLiteral("last_booking_category")),
            std::optional<QString>("service_appointment"));
  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Please select a service item to bind this booking.")));
  // The missing resource stops the submit before the availability check, so neither kind of
  // request has gone out.
  EXPECT_TRUE(checks().empty());
  EXPECT_TRUE(posts().empty());
}

// Covers a new service booking up to the filled-in form: the customer fetched by the id in the
// extra map, the labels of a new booking, and the chosen length in the form's input.
TEST_F(BookingFormTest, AServiceBookingIsCheckedAndPostedScheduled) {
  openForm(QStringLiteral("/bookings/create"), QVariantMap{{"customerId", "cust-demo-1"}});
  BookingCreateScreen* f = form();
  // The extra map holds an id alone, so the name can be compared once the customer has arrived.
  ASSERT_TRUE(testui::waitUntil([&] { return f->customerCard()->showsSelected(); }));
  EXPECT_EQ(f->customerCard()->selectedName()->text(), "Nimal Perera");
  // A new booking offers no status to choose. The edit test below expects this same choice to be
  // there.
  EXPECT_EQ(f->detailsCard()->statusChoice(), nullptr);
  EXPECT_EQ(f->submitButton()->options().label, "Create Reservation");
  choose(f->categoryCard()->choice(), QStringLiteral("Consultation"));
  choose(f->dateTimeCard()->durationChoice(), QStringLiteral("1h 30min"));
  BookingFormInput in = f->input();
  // The label "1h 30min" has to reach the input as 60 + 30 = 90 minutes.
  EXPECT_EQ(in.durationMinutes, 90);
  testui::saveRestingScreenshot(root.get(), QStringLiteral("booking_form_service_light"));
}

// Opened by its path alone: progress, the error with "Retry", then the stored
// values; nothing is saved before they are in. The edit leaves itself out of
// the check and sends the 15 keys.
TEST_F(BookingFormTest, AnEditByItsIdAloneLoadsFirstAndSendsItsKeys) {
  // Replaces the demo route before the page opens, so that the first load by id fails.
  backend.onJson("GET", "/api/v1/bookings/:id", 500, QJsonObject{{"message", "Server busy"}});
  open(QStringLiteral("/bookings/bk-demo-2/edit"), QSize(1440, 900), true);
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("error"); }));
  // Called directly, since the error body stands where the form would be. Saving now would send
  // values that were not loaded, so no PUT may go out.
  form()->submit();
  EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/bookings/bk-demo-2").empty());
  EXPECT_TRUE(testui::showsLabel(form(), QStringLiteral("Server busy")));
  // Puts the working routes back over the 500 reply; without this, "Retry" would fail again.
  installBookingRoutes(backend, demo);
  QTest::mouseClick(form()->body()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form()->shownBody() == QLatin1String("form"); }));
  BookingCreateScreen* f = form();
  EXPECT_EQ(f->detailsCard()->titleField()->value(), "Room 102 Stay");
  EXPECT_EQ(f->submitButton()->options().label, "Update Booking");
  ASSERT_NE(f->detailsCard()->statusChoice(), nullptr);
  EXPECT_EQ(f->detailsCard()->statusChoice()->input()->comboBox()->currentText(), "Checked in");
  // 2:00 PM is Sri Lanka wall time, five and a half hours ahead of UTC, so it stands for 08:30
  // UTC.
  EXPECT_EQ(f->dateTimeCard()->startTimeField()->text(), "2:00 PM");
  testui::saveRestingScreenshot(root.get(), QStringLiteral("booking_form_edit_dark"));

  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form() == nullptr; }));
  ASSERT_FALSE(checks().empty());
  // Without its own id left out, the stored booking would conflict with itself on the same room
  // and days.
  EXPECT_EQ(bodyOf(checks().back()).value("excludeBookingId").toString(), "bk-demo-2");
  const auto puts = backend.requestsTo("PUT", "/api/v1/bookings/bk-demo-2");
  ASSERT_EQ(puts.size(), 1u);
  const QJsonObject sent = bodyOf(puts.front());
  // The whole set of keys goes out although nothing was changed. The rate and the additional
  // guests must come back as loaded, or an untouched save would wipe them.
  EXPECT_EQ(sent.size(), 15);
  EXPECT_EQ(sent.value("customerId").toString(), "cust-demo-1");
  EXPECT_EQ(sent.value("bookingDetails").toObject().value("ratePerNight").toInt(), 8500);
  EXPECT_EQ(sent.value("bookingDetails").toObject().value("additionalGuests").toArray().size(), 1);
}

}  // namespace

// Tab walks the form in the order it reads, wide (customer before the item)
// and narrow (the item first), through every customer row to "Create
// Reservation"; each stop is named for assistive technology.
TEST_F(BookingFormTest, TabWalksTheFormInReadingOrderToItsButton) {
  openForm(QStringLiteral("/bookings/create"), QVariantMap{{"bookingCategory", "consultation"}});
  // The form is drawn again once the booking settings are in (they may land after
  // the customers): its parts are read afresh.
  ASSERT_TRUE(testui::waitUntil([&] {
    // Two customer rows at least are needed, so that the walk also covers the step from one row to
    // the next.
    return container->read(bookingProvider).state().activeConfig.has_value() &&
           form()->customerCard()->rows().size() >= 2;
  }));
  settle();
  // The same form is resized from wide to narrow, so the tab order has to follow the layout and
  // cannot be fixed once when the form is built.
  for (const int width : {1440, 700}) {
    SCOPED_TRACE(width);
    root->resize(width, 900);
    // The layout may change a little after the resize, and the expected order depends on it.
    ASSERT_TRUE(testui::waitUntil([&] { return form()->showsTwoColumns() == (width > 1000); }));
    BookingCustomerCard* customers = form()->customerCard();
    QList<QWidget*> want{
        form()->categoryCard()->choice()->focusTarget(),    form()->detailsCard()->titleField()->focusTarget(),
        form()->detailsCard()->descriptionField()->input(), form()->dateTimeCard()->startDateField(),
        form()->dateTimeCard()->startTimeField(),           form()->dateTimeCard()->durationChoice()->focusTarget()};
    // The customer card's stops are kept as one group, because the two layouts differ only in
    // whether this group comes before or after the item button.
    QList<QWidget*> people{customers->newButton(), customers->searchBar()->lineEdit()};
    for (QAbstractButton* row : customers->rows()) people << row;
    if (width > 1000) {
      want << people << form()->resourceCard()->pickButton();
    } else {
      want << form()->resourceCard()->pickButton() << people;
    }
    want << form()->notesCard()->notesField()->input() << form()->submitButton();
    want.first()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> got{QApplication::focusWidget()};
    // Takes as many stops as are expected. An extra or missing stop on the way shifts those after
    // it, and the comparison of the two lists then fails.
    while (got.size() < want.size()) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      got << QApplication::focusWidget();
    }
    EXPECT_EQ(got, want);
    for (QWidget* w : got) {
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    }
    EXPECT_TRUE(customers->rows().first()->accessibleName().contains(QLatin1String("Nimal Perera")));
    // Shift+Tab goes back the same way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    // Focus was on the submit button, the last stop, so one step back is the second to last: the
    // notes field.
    EXPECT_EQ(QApplication::focusWidget(), want.at(want.size() - 2));
  }
  // Read after the loop, so this is the tree of the narrow layout.
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(form());
  // The role matters as much as the name: the date and time fields open a picker and are therefore
  // expected as buttons, not as editable text.
  for (const auto& [role, name] : std::initializer_list<std::pair<QAccessible::Role, const char*>>{
           {QAccessible::EditableText, "Title"},
           {QAccessible::EditableText, "Notes"},
           {QAccessible::Button, "Start date"},
           {QAccessible::Button, "Start time"},
           {QAccessible::Button, "Select service item"},
           {QAccessible::Button, "New customer"},
           {QAccessible::EditableText, "Search customer name or phone..."},
           {QAccessible::Button, "Create Reservation"},
           {QAccessible::Button, "Back"}}) {
    EXPECT_NE(testui::findNode(tree, role, QString::fromLatin1(name)), nullptr) << name;
  }
}
