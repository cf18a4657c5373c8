// The front desk on a hotel stay's page, against the demo back end: the card's
// action for each status and right, and the reload after a desk page closes
// with true.

#include "features/bookings/data/repositories/room_repository.h"
#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/screens/booking_detail_screen.h"
#include "features/bookings/presentation/screens/hotel_checkin_screen.h"
#include "features/bookings/presentation/screens/hotel_checkout_screen.h"
#include "features/bookings/presentation/screens/hotel_room_shift_screen.h"
#include "features/bookings/presentation/utils/hotel_stay_rules.h"
#include "features/bookings/presentation/widgets/hotel_guest_row.h"
#include "features/bookings/presentation/widgets/hotel_stay_actions_card.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/invoices/domain/repositories/invoice_repository.h"

#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/country_sheet.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/touch_field.h"
#include "support/overlay_probe.h"
#include "support/shell_screen_test.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace {

// Plain functions, checked without a page or a back end. The blocks share b, placeholder and
// listed and change them step by step, so moving a block changes what the later ones see.
TEST(HotelStayRules, NightsGuestsDocumentsAndRooms) {
  const QDateTime start(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC);
  // Only full 24-hour spans count, with one night as the minimum: 45 hours hold one full day and
  // give 1, 48 give 2, 71 still 2 and 72 give 3. A stay of no length, or one that ends before it
  // starts, also gives 1.
  const std::pair<qint64, const char*> nights[] = {{45, "1 Night"}, {48, "2 Nights"}, {0, "1 Night"},
                                                   {-5, "1 Night"}, {71, "2 Nights"}, {72, "3 Nights"}};
  for (const auto& [hours, text] : nights) {
    // The start is in UTC, so no daylight-saving change can shift the end. hours is a qint64,
    // which keeps the product in seconds 64 bits wide.
    EXPECT_EQ(HotelStayRules::nightsText(HotelStayRules::calculateNights(start, start.addSecs(hours * 3600))), text)
        << hours;
  }

  BookingModel b;
  b.customerId = QStringLiteral("cust-x");
  // With an empty customer list and no customer in the booking, only customerId is known. The
  // guest is then built around that id under the name "Guest", so callers still get something to
  // show.
  CustomerModel placeholder = HotelStayRules::resolvedGuest({}, b);
  EXPECT_EQ(placeholder.id, "cust-x");
  EXPECT_EQ(placeholder.customerName, "Guest");
  EXPECT_EQ(HotelStayRules::idLine(placeholder), "PASSPORT: Not Specified");
  CustomerModel listed;
  listed.id = QStringLiteral("cust-x");
  listed.customerName = QStringLiteral("Listed");
  listed.idType = QStringLiteral("nic");
  listed.passportNumber = QStringLiteral("N77");
  // Both records carry the booking's customer id and differ in name only, so the name tells which
  // source was used.
  CustomerModel held = listed;
  held.customerName = QStringLiteral("Held");
  b.customer = held;
  // The list wins over the copy held in the booking; the held copy is used only when the list has
  // no match.
  EXPECT_EQ(HotelStayRules::resolvedGuest({listed}, b).customerName, "Listed");
  EXPECT_EQ(HotelStayRules::resolvedGuest({}, b).customerName, "Held");
  // The type is put in capitals, and with idNumber never set the passport number stands in for it.
  EXPECT_EQ(HotelStayRules::idLine(listed), "NIC: N77");
  // At check-out an empty number counts as none and the passport reads "Passport: ".
  EXPECT_EQ(HotelStayRules::checkoutIdLine(placeholder), "Not Specified");
  // This sets idNumber to an empty string, which differs from leaving it unset. idLine takes the
  // empty value as it is and prints "NIC: ", while checkoutIdLine passes over it to the passport
  // number.
  listed.idNumber = QString();
  EXPECT_EQ(HotelStayRules::checkoutIdLine(listed), "Passport: N77");
  EXPECT_EQ(HotelStayRules::idLine(listed), "NIC: ");
  listed.idNumber = QStringLiteral("1990");
  EXPECT_EQ(HotelStayRules::checkoutIdLine(listed), "NIC: 1990");

  // b has had neither a list of rooms nor a single room name so far.
  EXPECT_EQ(HotelStayRules::roomsText(b), "Not Assigned");
  // A list that is present but empty must not hide the single name, so the text falls back to
  // resourceName.
  b.resourceNames = QStringList{};
  b.resourceName = QStringLiteral("Room 201");
  EXPECT_EQ(HotelStayRules::roomsText(b), "Room 201");
  // Once the list has entries it takes the place of resourceName: "Room 201" is still set but no
  // longer appears.
  b.resourceNames = QStringList{"Room 202", "Room 203"};
  EXPECT_EQ(HotelStayRules::roomsText(b), "Room 202, Room 203");

  // QJsonObject keeps its keys sorted, so the compact text is stable and can be compared whole. It
  // also fixes the defaults of a new guest: "national_id" as the type and empty strings, not
  // missing keys, for the rest.
  EXPECT_EQ(QJsonDocument(AccompanyingGuest{}.toMap()).toJson(QJsonDocument::Compact),
            R"({"fullName":"","idNumber":"","idType":"national_id","nationality":""})");
}

// The shift page's figures rest on these rules: the present rate taken from the booking's details,
// and the badge and text for a difference in price.
TEST(HotelShiftRules, RatesBadgesAndSignedAmounts) {
  // The rate may be stored as a number or as text, so 120.5 and "120.5" are equally good. Text
  // that is no number and a JSON null both give 0.
  const std::pair<QJsonValue, double> rates[] = {
      {QJsonValue(150), 150}, {QJsonValue("120.5"), 120.5}, {QJsonValue("abc"), 0}, {QJsonValue(), 0}};
  for (const auto& [value, rate] : rates) {
    BookingModel b;
    if (!value.isUndefined()) b.bookingDetails.insert("ratePerNight", value);
    // An exact comparison of doubles works here because 150, 120.5 and 0 all have exact binary
    // forms.
    EXPECT_EQ(HotelShiftRules::currentRate(b), rate);
  }
  // The sign alone picks the badge. Zero is neither an upgrade nor a downgrade but still carries a
  // plus, and a minus stands before the currency: -150 reads "-Rs. 150.00", not "Rs. -150.00".
  const std::tuple<double, const char*, const char*> diffs[] = {
      {50, "UPGRADE", "+Rs. 50.00"}, {0, "EVEN SHIFT", "+Rs. 0.00"}, {-150, "DOWNGRADE", "-Rs. 150.00"}};
  for (const auto& [diff, badge, text] : diffs) {
    EXPECT_EQ(HotelShiftRules::badge(diff), badge);
    EXPECT_EQ(HotelShiftRules::signedAmount(diff, "LKR"), text);
  }
}

// GoogleTest builds a new fixture for each test, so requests recorded and demo records changed by
// one test are not carried over in these members to the next.
class HotelDeskTest : public testscope::ShellScreenTest {
 protected:
  // The constructor runs before the test body, so a test can still replace session or a single
  // route before it opens a page. The tests for missing rights and failed reads depend on that.
  HotelDeskTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installRoomRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installBookingRoutes(backend, demo);
    session = owner();
    // waitFor blocks until the coroutine is done, so the cached business has been loaded by the
    // time this hook returns.
    beforeView = [](ProviderContainer& c) { QCoro::waitFor(c.read(businessProvider).loadCachedBusiness()); };
  }
  // A test about rights passes an object of permission names and booleans; without one, nullopt
  // goes on to demoUser.
  static AuthState owner(std::optional<QJsonObject> permissions = std::nullopt) {
    return testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner"), std::move(permissions)));
  }
  // Looked up afresh on each call, since the tests leave the page and come back. It is null while
  // no such page is found, and the waits after a pop rely on that.
  BookingDetailScreen* detail() const { return page<BookingDetailScreen>(); }
  // Returns null when the record does not appear in time. GoogleTest's ASSERT macros need a void
  // function, so the check is left to the caller, which must test the pointer before using it.
  HotelStayActionsCard* openCard(const QString& id, int width = 1440, bool dark = false) {
    open(QStringLiteral("/bookings/detail/") + id, QSize(width, 900), dark);
    if (!testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("record"); })) {
      return nullptr;
    }
    return detail()->stayActionsCard();
  }
};

// Each status's content on a card of its own, the status in any case; a
// booking of another category shows nothing.
TEST_F(HotelDeskTest, EachStatusShowsItsActionAndOtherCategoriesNothing) {
  // The page's own card comes first; the booking it shows is also the pattern for the cases below.
  HotelStayActionsCard* onPage = openCard(QStringLiteral("bk-demo-1"));
  ASSERT_NE(onPage, nullptr);
  EXPECT_TRUE(onPage->isVisible());
  ASSERT_NE(onPage->button(QStringLiteral("Check-In Guest")), nullptr);
  testui::saveRestingScreenshot(root.get(), QStringLiteral("hotel_stay_actions_confirmed_light"));

  struct Case {
    const char* category;
    const char* status;
    QStringList buttons;
    const char* notice;
  };
  // "CONFIRMED" covers the letter case. "scheduled" and the empty status share one notice, so a
  // status without an action of its own explains itself instead of leaving the card bare.
  const Case cases[] = {
      {"hotel_room", "CONFIRMED", {"Check-In Guest"}, nullptr},
      {"hotel_room", "checked_in", {"Check-Out", "Shift Room"}, nullptr},
      {"hotel_room", "checked_out", {}, "Guest Checked Out successfully. Room marked dirty."},
      {"hotel_room", "scheduled", {}, "Stay actions only available for Confirmed or Checked-In stays."},
      {"hotel_room", "", {}, "Stay actions only available for Confirmed or Checked-In stays."},
      {"service_appointment", "confirmed", {}, nullptr},
  };
  for (const Case& c : cases) {
    // A copy, so the page's record stays as it is. Only category and status differ between cases,
    // and any difference in the card comes from those two.
    BookingModel b = *detail()->booking();
    b.bookingCategory = QString::fromLatin1(c.category);
    b.status = WireStatus<BookingStatusValue>::fromWire(QString::fromLatin1(c.status));
    // The holder owns the card and is itself a child of the page. If an ASSERT leaves the loop
    // early, Qt's parent ownership still frees both along with the page.
    auto* holder = new QWidget(detail());
    auto* card = new HotelStayActionsCard(*container, *router, b, false, {}, holder);
    const bool hotel = QLatin1String(c.category) == QLatin1String("hotel_room");
    EXPECT_EQ(card->shows(), hotel) << c.status;
    for (const QString& text : c.buttons) {
      ASSERT_NE(card->button(text), nullptr) << text.toStdString();
      EXPECT_TRUE(card->button(text)->isEnabled()) << text.toStdString();
    }
    // The expected text is a null pointer in cases that name no notice, so it must be tested
    // before it is compared.
    if (c.notice) {
      ASSERT_NE(card->notice(), nullptr) << c.status;
      EXPECT_EQ(card->notice()->text(), c.notice);
    }
    // Takes the card with it, so the next case starts without the previous card under the page.
    delete holder;
  }
}

// "hotel_checkout" without "hotel_shift_room": both buttons, "Shift Room" disabled.
TEST_F(HotelDeskTest, AMissingRightDisablesItsButton) {
  // Set before openCard, because the page is built for the session in place when it opens.
  session = owner(QJsonObject{{"hotel_shift_room", false}, {"hotel_checkout", true}, {"hotel_view_rooms", true}});
  HotelStayActionsCard* card = openCard(QStringLiteral("bk-demo-2"), 500, true);
  ASSERT_NE(card, nullptr);
  ASSERT_NE(card->button(QStringLiteral("Check-Out")), nullptr);
  EXPECT_TRUE(card->button(QStringLiteral("Check-Out"))->isEnabled());
  // A missing right greys the button out but does not remove it, so the test first asks that it
  // exists and then that it is disabled.
  ASSERT_NE(card->button(QStringLiteral("Shift Room")), nullptr);
  EXPECT_FALSE(card->button(QStringLiteral("Shift Room"))->isEnabled());
  testui::saveRestingScreenshot(root.get(), QStringLiteral("hotel_stay_actions_checked_in_narrow_dark"));
}

// The desk page gets the booking; back without a result reloads nothing, true
// reads the booking again.
TEST_F(HotelDeskTest, ADeskPageClosingWithTrueReloadsTheBooking) {
  HotelStayActionsCard* card = openCard(QStringLiteral("bk-demo-1"));
  ASSERT_NE(card, nullptr);
  // Counts the recorded GETs anew at each call, so the same lambda serves as the baseline and as
  // the condition of a wait.
  const auto reads = [&] { return gets("/api/v1/bookings/bk-demo-1").size(); };
  // The first read must have happened and the page come to rest before the baseline is taken. A
  // read still under way would otherwise be counted later as a reload.
  ASSERT_TRUE(testui::waitUntil([&] { return reads() >= 1; }));
  settle();
  const size_t before = reads();
  QTest::mouseClick(card->button(QStringLiteral("Check-In Guest")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/bookings/bk-demo-1/checkin"); }));
  // The booking travels with the route as its extra, so the desk page can show it without reading
  // it again.
  ASSERT_NE(router->state().extraAs<BookingModel>(), nullptr);
  EXPECT_EQ(router->state().extraAs<BookingModel>()->id, "bk-demo-1");
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return detail() != nullptr; }));
  // Nothing is expected to happen, so there is no condition to wait for; settling gives an
  // unwanted reload the time to show up in the count.
  settle();
  EXPECT_EQ(reads(), before);

  // The card is fetched through detail() again instead of through the pointer from before the
  // visit.
  QTest::mouseClick(detail()->stayActionsCard()->button(QStringLiteral("Check-In Guest")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/bookings/bk-demo-1/checkin"); }));
  // The result travels as a std::any holding a bool. The check asks only for more reads than
  // before, as the exact number is of no interest here.
  router->pop(std::any(true));
  EXPECT_TRUE(testui::waitUntil([&] { return reads() > before; }));
}

// BK-0001 from its page: Johan's details and preferences, an accompanying
// guest from the country sheet, the POST, and the page back with the stay
// checked in and its bill linked.
TEST_F(HotelDeskTest, CheckingInJohanWithAnAccompanyingGuest) {
  HotelStayActionsCard* card = openCard(QStringLiteral("bk-demo-1"));
  ASSERT_NE(card, nullptr);
  QTest::mouseClick(card->button(QStringLiteral("Check-In Guest")), Qt::LeftButton);
  HotelCheckinScreen* in = nullptr;
  // The predicate assigns in as it polls, so the pointer is set as soon as the wait succeeds. The
  // same pattern is used for the other pages and sheets.
  ASSERT_TRUE(testui::waitUntil([&] { return (in = page<HotelCheckinScreen>()) != nullptr; }));
  EXPECT_EQ(in->shownBody(), "record");
  EXPECT_EQ(in->nightsPill()->text(), "2 Nights");  // 14:00 to 11:00 three days on: 69 hours
  // The name is waited for and not read at once; the identity line, the VIP card and the
  // preferences below are checked only after the customer has arrived.
  ASSERT_TRUE(testui::waitUntil([&] { return in->guestName()->text() == QLatin1String("Johan Lindqvist"); }));
  EXPECT_EQ(in->guestId()->text(), "PASSPORT: SE9087123");
  EXPECT_TRUE(in->vipCard()->isVisible());
  EXPECT_TRUE(testui::showsLabel(in, QStringLiteral("Memory foam")));
  shot(QStringLiteral("hotel_checkin_light"));

  // Two rows are added so that one can be removed later, to see whether the other keeps its
  // values.
  QTest::mouseClick(in->addGuestButton(), Qt::LeftButton);
  QTest::mouseClick(in->addGuestButton(), Qt::LeftButton);
  ASSERT_EQ(in->guestRows().size(), 2);
  HotelGuestRow* row = in->guestRows().first();
  QTest::keyClicks(row->nameField()->input(), QStringLiteral("Anna Lindqvist"));
  // QComboBox emits activated only when a user picks an entry, not when setCurrentIndex is called.
  // The test therefore sets the index and then emits the signal by hand.
  row->idTypeField()->comboBox()->setCurrentIndex(1);
  emit row->idTypeField()->comboBox()->activated(1);  // "Passport"
  QTest::mouseClick(row->nationalityField(), Qt::LeftButton);
  CountrySheet* sheet = nullptr;
  // The sheet is searched for from root, not from the check-in page, because it is shown as an
  // overlay.
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = root->findChild<CountrySheet*>()) != nullptr; }));
  settle();
  QTest::keyClicks(sheet->searchField(), QStringLiteral("Sweden"));
  QTest::keyClick(sheet->searchField(), Qt::Key_Return);
  // Reads the page's guest data and not the label, which shows that the choice reached what will
  // be sent.
  ASSERT_TRUE(testui::waitUntil([&] { return in->guests().first().nationality == QLatin1String("Sweden"); }));
  EXPECT_TRUE(row->clearNationality()->isVisible());
  // The second row removed: the first keeps what was typed.
  QTest::mouseClick(in->guestRows().at(1)->removeButton(), Qt::LeftButton);
  ASSERT_EQ(in->guestRows().size(), 1);
  EXPECT_EQ(in->guestRows().first()->nameField()->text(), "Anna Lindqvist");
  root->resize(500, 900);
  shot(QStringLiteral("hotel_checkin_guest_narrow_light"));

  QTest::mouseClick(in->confirmButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Guest checked in successfully!")));
  // The success toast has been seen by now, so the request is already recorded. Exactly one is
  // expected: a second would mean that one click sent the check-in twice.
  const auto posts = backend.requestsTo("POST", "/api/v1/bookings/bk-demo-1/checkin");
  ASSERT_EQ(posts.size(), 1u);
  const QJsonObject sent = QJsonDocument::fromJson(posts.front().body.c_str()).object();
  EXPECT_EQ(sent.value("customerId").toString(), "cust-demo-7");
  // JSON objects compare by key and value, so the order of keys does not matter. The untouched
  // number is sent as an empty string, and the type goes out as "passport", not as the label
  // "Passport".
  EXPECT_EQ(sent.value("additionalGuests").toArray(),
            (QJsonArray{QJsonObject{
                {"fullName", "Anna Lindqvist"}, {"idType", "passport"}, {"idNumber", ""}, {"nationality", "Sweden"}}}));
  // While the pages change there may be no detail page, or one without a booking yet, so each
  // pointer is tested before the status is read.
  ASSERT_TRUE(testui::waitUntil([&] {
    return detail() && detail()->booking() && detail()->booking()->status.wire() == QLatin1String("checked_in");
  }));
  EXPECT_TRUE(detail()->booking()->linkedInvoiceId.has_value());
  // The card is waited for separately from the booking, since its buttons follow the new status.
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->stayActionsCard()->button(QStringLiteral("Check-Out")); }));
}

// A stay without a customer is refused on the device; opened by its address
// alone the page reads the booking first, and a failed read offers "Retry".
TEST_F(HotelDeskTest, CheckInNeedsACustomerAndReadsAStayOpenedByItsAddress) {
  // Replaces the fixture's route for a single booking. Opened by its address alone, the page has
  // no booking handed over and must use this read.
  backend.onJson("GET", "/api/v1/bookings/:id", 500, QJsonObject{{"message", "Server busy"}});
  open(QStringLiteral("/bookings/bk-demo-1/checkin"), QSize(1440, 900), true);
  HotelCheckinScreen* in = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (in = page<HotelCheckinScreen>()) && in->shownBody() == "error"; }));
  ASSERT_NE(in->states()->retryButton(), nullptr);
  // The working route has to be back before "Retry" is clicked, or the second read would fail like
  // the first.
  installBookingRoutes(backend, demo);
  QTest::mouseClick(in->states()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return in->shownBody() == QLatin1String("record"); }));
  EXPECT_EQ(in->booking()->bookingNumber, "BK-0001");
  shot(QStringLiteral("hotel_checkin_dark"));

  // Both fields are cleared, since a guest can be found through either the id or the customer held
  // in the booking.
  BookingModel none = *in->booking();
  none.customerId.reset();
  none.customer.reset();
  // The pushed task ends only when the page closes, so awaiting it here would block the test. The
  // lambda captures nothing: its parameters are copied into the coroutine's frame, whereas
  // captures would die with the temporary lambda while the coroutine still runs.
  runDetached(
      [](AppRouter* r, BookingModel b) -> QCoro::Task<> {
        QCoro::Task<std::any> shown = r->push(QStringLiteral("/bookings/bk-demo-1/checkin"), std::any(b));
        co_await std::move(shown);
      }(router.get(), none),
      "test.checkin");
  // The new page has the same type and address as the one below it, so only a different pointer
  // tells that it has opened.
  ASSERT_TRUE(testui::waitUntil([&] { return page<HotelCheckinScreen>() != in; }));
  in = page<HotelCheckinScreen>();
  // Without a customer the page shows the customer card in place of the guest's name, and the VIP
  // card stays hidden.
  ASSERT_NE(in->customerCard(), nullptr);
  EXPECT_EQ(in->guestName(), nullptr);
  EXPECT_FALSE(in->vipCard()->isVisible());
  QTest::mouseClick(in->confirmButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Please select or create a customer before check-in.")));
  // The refusal comes before any request, so the back end must not have seen a check-in at all.
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/bookings/bk-demo-1/checkin").empty());
}

// BK-0002 owes 5,000: check-out waits; "Settle Invoice", a payment and back
// reads the bill again and lets it through; the dialog holds until "OK", and
// the stay's room is dirty.
TEST_F(HotelDeskTest, CheckingOutWaitsForTheBillAndMarksTheRoomDirty) {
  // The room is set to "clean" before check-out begins, so the "dirty" read at the end can only
  // stem from the check-out.
  const QString room102 = QStringLiteral("64d000000000000000000002");
  HotelStayActionsCard* card = openCard(QStringLiteral("bk-demo-2"));
  ASSERT_NE(card, nullptr);
  (void)QCoro::waitFor(container->read(roomRepositoryProvider).updateHousekeepingStatus(room102, "clean"));
  QTest::mouseClick(card->button(QStringLiteral("Check-Out")), Qt::LeftButton);
  HotelCheckoutScreen* out = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (out = page<HotelCheckoutScreen>()) != nullptr; }));
  // The bill has a state of its own apart from the page, so finding the page is not enough; the
  // figures are valid once it says "owing".
  ASSERT_TRUE(testui::waitUntil([&] { return out->shownBill() == QLatin1String("owing"); }));
  EXPECT_EQ(out->balanceLabel()->text(), "Rs. 5,000.00");
  EXPECT_EQ(out->billMessage()->text(),
            "Please settle the remaining payment of Rs. 5,000.00 before checking out the guest.");
  EXPECT_FALSE(out->confirmButton()->isEnabled());
  shot(QStringLiteral("hotel_checkout_owing_light"));

  // The id is copied out because the page reads its invoice again after the payment.
  const QString invoiceId = out->invoice()->id;
  QTest::mouseClick(out->settleButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/invoices/") + invoiceId; }));
  // The payment goes through the repository and not through the invoice page. Its 5,000 equals the
  // balance, which leaves nothing owing.
  InvoicePayment pay;
  pay.amount = 5000;
  pay.paymentMethod = QStringLiteral("Cash");
  (void)QCoro::waitFor(container->read(invoiceRepositoryProvider).recordPayment(invoiceId, pay));
  router->pop();
  // The same page object must come back, now settled: returning from the invoice is what makes it
  // read the bill again, with no click on this page.
  ASSERT_TRUE(testui::waitUntil([&] { return page<HotelCheckoutScreen>() == out && out->shownBill() == "settled"; }));
  EXPECT_TRUE(testui::waitUntil([&] { return testui::showsLabel(out, QStringLiteral("Bill Fully Settled")); }));
  EXPECT_TRUE(out->confirmButton()->isEnabled());

  // Blanks alone are trimmed away, yet the key is still sent, so the body is {"remarks":""}.
  QTest::keyClicks(out->remarksField()->input(), QStringLiteral("   "));
  QTest::mouseClick(out->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() != nullptr; }));
  QWidget* dialog = host->topContent();
  EXPECT_TRUE(testui::showsLabel(
      dialog, QStringLiteral("Guest has been checked out successfully.\nRooms [Room 102] status has been set to "
                             "\"Dirty\" for Housekeeping cleanup.")));
  const auto posts = backend.requestsTo("POST", "/api/v1/bookings/bk-demo-2/checkout");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts.front().body, R"({"remarks":""})");
  shot(QStringLiteral("hotel_checkout_done_light"));
  // Escape must not dismiss this dialog. After settling, the top overlay is compared with the
  // pointer kept before, so a dialog closed and replaced would fail too.
  QTest::keyClick(dialog, Qt::Key_Escape);
  settle();
  ASSERT_EQ(host->topContent(), dialog);
  // The button is found by its label; ok stays null if there is none, and the ASSERT stops the
  // test before the click.
  QPushButton* ok = nullptr;
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    if (b->text() == QLatin1String("OK")) ok = b;
  }
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] {
    return detail() && detail()->booking()->status.wire() == QLatin1String("checked_out") &&
           detail()->stayActionsCard()->notice();
  }));
  EXPECT_EQ(detail()->stayActionsCard()->notice()->text(), "Guest Checked Out successfully. Room marked dirty.");
  // Read back through the repository, so the check concerns the room's stored state and not only
  // the text of the notice.
  EXPECT_EQ(QCoro::waitFor(container->read(roomRepositoryProvider).getRoom(room102)).housekeepingStatus.wire(),
            "dirty");
}

// A bill that cannot be read keeps check-out disabled and offers "Retry"; the
// page opened by its address reads the stay first.
TEST_F(HotelDeskTest, AFailedBillReadKeepsCheckOutDisabled) {
  // Only the invoice read fails. The booking's route still works, so the page gets past the stay
  // and stops at the bill.
  backend.onJson("GET", "/api/v1/invoices/:id", 500, QJsonObject{{"message", "Billing offline"}});
  open(QStringLiteral("/bookings/bk-demo-2/checkout"), QSize(500, 900), true);
  HotelCheckoutScreen* out = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (out = page<HotelCheckoutScreen>()) && out->shownBill() == "error"; }));
  // The back end's own message is placed after a fixed opening, so the desk can see the cause.
  EXPECT_EQ(out->billMessage()->text(), "Error loading bill: Billing offline");
  EXPECT_FALSE(out->confirmButton()->isEnabled());
  ASSERT_NE(out->billRetry(), nullptr);
  shot(QStringLiteral("hotel_checkout_error_narrow_dark"));
  // Qt does not pass mouse clicks to a disabled widget. Settling before the check leaves time for
  // a request that should not have been sent.
  QTest::mouseClick(out->confirmButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/bookings/bk-demo-2/checkout").empty());
}

// BK-0002 to Room 202: the rooms read afresh on every visit (its own room
// never offered), the upgrade's figures, the POST, and the stay in its new room.
TEST_F(HotelDeskTest, ShiftingAStayToAnotherRoom) {
  const QString room202 = QStringLiteral("64d000000000000000000006");
  HotelStayActionsCard* card = openCard(QStringLiteral("bk-demo-2"));
  ASSERT_NE(card, nullptr);
  // Counts the availability requests so far; the loop compares it with the number of the visit.
  const auto asked = [&] { return gets("/api/v1/rooms/availability").size(); };
  HotelRoomShiftScreen* shift = nullptr;
  // Each visit must add exactly one request: one after the first, two after the second. A list
  // kept from the first visit would leave the count at one. The second visit stays open for the
  // rest of the test.
  for (int visit = 1; visit <= 2; ++visit) {
    QTest::mouseClick(detail()->stayActionsCard()->button(QStringLiteral("Shift Room")), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil(
        [&] { return (shift = page<HotelRoomShiftScreen>()) && shift->shownRooms() == QLatin1String("list"); }));
    EXPECT_EQ(asked(), size_t(visit));
    if (visit == 1) {
      router->pop();
      ASSERT_TRUE(testui::waitUntil([&] { return detail() != nullptr; }));
    }
  }
  // A copy: gets() hands back a list of its own.
  const RecordedRequest q = gets("/api/v1/rooms/availability").back();
  // Both ends of the period are sent in UTC with milliseconds; the whole query is printed if one
  // of them is not.
  EXPECT_TRUE(q.param("dateFrom").endsWith(".000Z")) << q.query;
  EXPECT_TRUE(q.param("dateTo").endsWith(".000Z")) << q.query;
  EXPECT_FALSE(shift->confirmButton()->isEnabled());
  EXPECT_FALSE(shift->impactCard()->isVisible());
  // -1 marks the room as not found. The loop has no early exit, so every candidate is compared
  // with the stay's own room even after Room 202 turns up.
  int at = -1;
  for (int i = 0; i < shift->candidates().size(); ++i) {
    EXPECT_NE(shift->candidates().at(i).id, "64d000000000000000000002");
    if (shift->candidates().at(i).id == room202) at = i;
  }
  ASSERT_GE(at, 0);
  // The tiles stand in the same order as the candidates, so an index found in one list serves for
  // the other.
  QTest::mouseClick(shift->roomTiles().at(at), Qt::LeftButton);
  ASSERT_TRUE(shift->selectedRoom().has_value());
  EXPECT_EQ(shift->impactBadge()->text(), "UPGRADE");  // 8,500 to 14,000 over 2 nights
  // 14,000 less 8,500 is 5,500 a night, and 5,500 times 2 nights is 11,000. Both are positive,
  // hence the plus signs and "UPGRADE".
  EXPECT_EQ(shift->rateDifference()->text(), "+Rs. 5,500.00");
  EXPECT_EQ(shift->totalDifference()->text(), "+Rs. 11,000.00");
  EXPECT_TRUE(shift->confirmButton()->isEnabled());
  shot(QStringLiteral("hotel_room_shift_light"));
  QTest::mouseClick(shift->confirmButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Room shifted successfully! Invoice stay charges updated.")));
  const auto posts = backend.requestsTo("POST", "/api/v1/bookings/bk-demo-2/shift-room");
  ASSERT_EQ(posts.size(), 1u);
  // A reason left blank is still sent, as an empty string. The whole body is compared, so an added
  // or missing key would fail as well.
  EXPECT_EQ(posts.front().body, QStringLiteral(R"({"newRoomId":"%1","reason":""})").arg(room202).toStdString());
  ASSERT_TRUE(testui::waitUntil([&] {
    // resourceName is optional; comparing it with an optional makes an absent name simply unequal,
    // and the wait goes on.
    return detail() && detail()->booking()->resourceName == std::optional<QString>(QStringLiteral("Room 202"));
  }));
}

}  // namespace
