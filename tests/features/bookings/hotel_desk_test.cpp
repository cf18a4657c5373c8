// The front desk on a hotel stay's page, against the demo back end: the card's
// action for each status and right, and the reload after a desk page closes
// with true.

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/screens/booking_detail_screen.h"
#include "features/bookings/presentation/widgets/hotel_stay_actions_card.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/widgets/app_button.h"
#include "support/overlay_probe.h"
#include "support/shell_screen_test.h"

#include <QLabel>

namespace {

class HotelDeskTest : public testscope::ShellScreenTest {
 protected:
  HotelDeskTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installRoomRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installBookingRoutes(backend, demo);
    session = owner();
    beforeView = [](ProviderContainer& c) { QCoro::waitFor(c.read(businessProvider).loadCachedBusiness()); };
  }
  static AuthState owner(std::optional<QJsonObject> permissions = std::nullopt) {
    return testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner"), std::move(permissions)));
  }
  BookingDetailScreen* detail() const { return page<BookingDetailScreen>(); }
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
  const Case cases[] = {
      {"hotel_room", "CONFIRMED", {"Check-In Guest"}, nullptr},
      {"hotel_room", "checked_in", {"Check-Out", "Shift Room"}, nullptr},
      {"hotel_room", "checked_out", {}, "Guest Checked Out successfully. Room marked dirty."},
      {"hotel_room", "scheduled", {}, "Stay actions only available for Confirmed or Checked-In stays."},
      {"hotel_room", "", {}, "Stay actions only available for Confirmed or Checked-In stays."},
      {"service_appointment", "confirmed", {}, nullptr},
  };
  for (const Case& c : cases) {
    BookingModel b = *detail()->booking();
    b.bookingCategory = QString::fromLatin1(c.category);
    b.status = WireStatus<BookingStatusValue>::fromWire(QString::fromLatin1(c.status));
    auto* holder = new QWidget(detail());
    auto* card = new HotelStayActionsCard(*container, *router, b, false, {}, holder);
    const bool hotel = QLatin1String(c.category) == QLatin1String("hotel_room");
    EXPECT_EQ(card->shows(), hotel) << c.status;
    for (const QString& text : c.buttons) {
      ASSERT_NE(card->button(text), nullptr) << text.toStdString();
      EXPECT_TRUE(card->button(text)->isEnabled()) << text.toStdString();
    }
    if (c.notice) {
      ASSERT_NE(card->notice(), nullptr) << c.status;
      EXPECT_EQ(card->notice()->text(), c.notice);
    }
    delete holder;
  }
}

// "hotel_checkout" without "hotel_shift_room": both buttons, "Shift Room" disabled.
TEST_F(HotelDeskTest, AMissingRightDisablesItsButton) {
  session = owner(QJsonObject{{"hotel_shift_room", false}, {"hotel_checkout", true}, {"hotel_view_rooms", true}});
  HotelStayActionsCard* card = openCard(QStringLiteral("bk-demo-2"), 500, true);
  ASSERT_NE(card, nullptr);
  ASSERT_NE(card->button(QStringLiteral("Check-Out")), nullptr);
  EXPECT_TRUE(card->button(QStringLiteral("Check-Out"))->isEnabled());
  ASSERT_NE(card->button(QStringLiteral("Shift Room")), nullptr);
  EXPECT_FALSE(card->button(QStringLiteral("Shift Room"))->isEnabled());
  testui::saveRestingScreenshot(root.get(), QStringLiteral("hotel_stay_actions_checked_in_narrow_dark"));
}

// The desk page gets the booking; back without a result reloads nothing, true
// reads the booking again.
TEST_F(HotelDeskTest, ADeskPageClosingWithTrueReloadsTheBooking) {
  HotelStayActionsCard* card = openCard(QStringLiteral("bk-demo-1"));
  ASSERT_NE(card, nullptr);
  const auto reads = [&] { return gets("/api/v1/bookings/bk-demo-1").size(); };
  ASSERT_TRUE(testui::waitUntil([&] { return reads() >= 1; }));
  settle();
  const size_t before = reads();
  QTest::mouseClick(card->button(QStringLiteral("Check-In Guest")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/bookings/bk-demo-1/checkin"); }));
  ASSERT_NE(router->state().extraAs<BookingModel>(), nullptr);
  EXPECT_EQ(router->state().extraAs<BookingModel>()->id, "bk-demo-1");
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return detail() != nullptr; }));
  settle();
  EXPECT_EQ(reads(), before);

  QTest::mouseClick(detail()->stayActionsCard()->button(QStringLiteral("Check-In Guest")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/bookings/bk-demo-1/checkin"); }));
  router->pop(std::any(true));
  EXPECT_TRUE(testui::waitUntil([&] { return reads() > before; }));
}

}  // namespace
