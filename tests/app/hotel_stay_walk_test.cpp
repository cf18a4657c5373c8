// A hotel stay walked at the front desk as the demo owner lives it, through
// the real root view against the demo back end: "Bookings", its "Room Grid",
// Johan Lindqvist's bar (BK-0001), checked in with Anna Lindqvist beside him,
// shifted from Room 201 to Room 202, checked out once the bill is paid from
// "Settle Invoice", and Room 202 dirty on the rooms list.

#include "features/bookings/presentation/screens/booking_detail_screen.h"
#include "features/bookings/presentation/screens/bookings_list_screen.h"
#include "features/bookings/presentation/screens/hotel_checkin_screen.h"
#include "features/bookings/presentation/screens/hotel_checkout_screen.h"
#include "features/bookings/presentation/screens/hotel_room_shift_screen.h"
#include "features/bookings/presentation/screens/rooms_list_screen.h"
#include "features/bookings/presentation/widgets/booking_room_grid_view.h"
#include "features/bookings/presentation/widgets/bookings_view_toggle.h"
#include "features/bookings/presentation/widgets/hotel_guest_row.h"
#include "features/bookings/presentation/widgets/hotel_stay_actions_card.h"
#include "features/bookings/presentation/widgets/room_grid_board.h"
#include "features/bookings/presentation/widgets/room_list_model.h"
#include "features/invoices/presentation/screens/invoice_detail_screen.h"
#include "features/invoices/presentation/widgets/invoice_detail_screen/record_payment_dialog.h"

#include "core/widgets/app_button.h"
#include "core/widgets/country_sheet.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/touch_field.h"
#include "pos_flow_support.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;
using testui::overlayAs;

// Takes one booking through its whole stay by clicking the widgets a clerk would use and polling
// until the next page reports the state it should show. The booking's detail page is the hub:
// check-in, room shift and check-out each start from its actions card and come back to it.
// Requests are compared with the back end's log after the check-in and the shift, while the bill
// is followed through the balance the pages show. This room id ties the later steps together, as
// it picks the shift's target, appears in the expected request and finds the room in the final
// list.
const QString kHotelWalkRoom202 = QStringLiteral("64d000000000000000000006");

TEST(HotelStayWalkTest, FromTheGridThroughCheckInShiftAndCheckOutToADirtyRoom) {
  DemoPosFlow flow(QStringLiteral("walk-hotel-stay"));
  installLocationRoutes(flow.backend, flow.demo);
  installInvoiceRoutes(flow.backend, flow.demo);
  // As the demo back end does: the grid's route over the bookings' ":id".
  installBookingRoutes(flow.backend, flow.demo);
  installRoomRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  QWidget* root = flow.root;

  // "Bookings", "Room Grid", Johan's bar.
  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Bookings"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  BookingsListScreen* list = nullptr;
  QPushButton* gridSegment = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<BookingsListScreen>();
    gridSegment = list ? list->viewToggle()->segment(BookingViewMode::roomGrid) : nullptr;
    return gridSegment && gridSegment->isVisible();
  }));
  QTest::mouseClick(gridSegment, Qt::LeftButton);
  BookingRoomGridView* gridView = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    gridView = list->roomGridView();
    return gridView && gridView->shownBody() == QLatin1String("content");
  }));
  RoomGridBoard* board = gridView->board();
  QPointF johan;
  // The bar is looked up in the board's layout, not among child widgets: each bar holds an index
  // into the bookings, and the guest's name with the booking number identifies the right one. The
  // point stays null until a match sets it, which keeps the wait going while the layout has no
  // such bar.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (const auto& bars : board->gridLayout().bars) {
      for (const auto& bar : bars) {
        const RoomGridBooking& b = board->data().bookings.at(bar.booking);
        if (b.guestName + " (" + b.bookingNumber + ")" == QLatin1String("Johan Lindqvist (BK-0001)")) {
          johan = bar.rect.center();
        }
      }
    }
    return !johan.isNull();
  }));
  // The bar's centre is in the layout's coordinates, so it is converted to the viewport's before
  // the click, and the viewport is the widget that takes the mouse.
  QTest::mouseClick(board->viewport(), Qt::LeftButton, {}, board->viewportPointOf(johan));
  // Looks the card up afresh on every call and gives null unless a booking detail page is on top
  // with its record shown. Callers therefore need not keep a card across a page change.
  const auto card = [&]() -> HotelStayActionsCard* {
    auto* detail = flow.currentPage<BookingDetailScreen>();
    return detail && detail->shownBody() == QLatin1String("record") ? detail->stayActionsCard() : nullptr;
  };
  // Returns null when the button does not come in time. A fatal assertion needs a function without
  // a return value, so the check for null is left to the callers, who must make it before
  // clicking.
  const auto cardButton = [&](const QString& text) -> QPushButton* {
    HotelStayActionsCard* c = nullptr;
    if (!testui::waitUntil([&] { return (c = card()) && c->button(text); })) return nullptr;
    return c->button(text);
  };
  QPushButton* checkIn = cardButton(QStringLiteral("Check-In Guest"));
  ASSERT_NE(checkIn, nullptr);
  EXPECT_EQ(flow.root->router().location(), "/bookings/detail/bk-demo-1");

  // "Add Guest": Anna Lindqvist, a passport, Sweden; confirmed.
  QTest::mouseClick(checkIn, Qt::LeftButton);
  HotelCheckinScreen* in = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    in = flow.currentPage<HotelCheckinScreen>();
    return in && in->shownBody() == QLatin1String("record") && in->guestName() &&
           in->guestName()->text() == QLatin1String("Johan Lindqvist");
  }));
  QTest::mouseClick(in->addGuestButton(), Qt::LeftButton);
  // The new row is expected as soon as the click returns, without a wait.
  ASSERT_EQ(in->guestRows().size(), 1);
  HotelGuestRow* row = in->guestRows().first();
  testui::type(row->nameField(), QStringLiteral("Anna Lindqvist"));
  QComboBox* idType = row->idTypeField()->comboBox();
  const int passport = idType->findText(QStringLiteral("Passport"));
  ASSERT_GE(passport, 0);
  idType->setCurrentIndex(passport);
  // Setting the index in code does not emit activated, which Qt keeps for a choice made by the
  // user, so the signal is sent by hand to complete the selection.
  emit idType->activated(passport);
  QTest::mouseClick(row->nationalityField(), Qt::LeftButton);
  CountrySheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlayAs<CountrySheet>(root)) != nullptr; }));
  QTest::keyClicks(sheet->searchField(), QStringLiteral("Sweden"));
  QTest::keyClick(sheet->searchField(), Qt::Key_Return);
  // The choice is read from the guest data and not from the field, since that data is what the
  // confirmation is expected to send.
  ASSERT_TRUE(testui::waitUntil([&] { return in->guests().first().nationality == QLatin1String("Sweden"); }));
  QTest::mouseClick(in->confirmButton(), Qt::LeftButton);
  // The lookup succeeds only with the booking's detail page on top again, so this wait also covers
  // leaving the check-in page.
  QPushButton* shift = cardButton(QStringLiteral("Shift Room"));
  ASSERT_NE(shift, nullptr);
  const auto checkins = flow.backend.requestsTo("POST", "/api/v1/bookings/bk-demo-1/checkin");
  ASSERT_EQ(checkins.size(), 1u);
  // The ID type travels as "passport", not as the label "Passport", and the ID number, which was
  // never typed, is sent as an empty string.
  EXPECT_EQ(checkins.front().json().toObject().value("additionalGuests").toArray(),
            (QJsonArray{QJsonObject{
                {"fullName", "Anna Lindqvist"}, {"idType", "passport"}, {"idNumber", ""}, {"nationality", "Sweden"}}}));

  // "Shift Room" to Room 202.
  QTest::mouseClick(shift, Qt::LeftButton);
  HotelRoomShiftScreen* move = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    move = flow.currentPage<HotelRoomShiftScreen>();
    return move && move->shownRooms() == QLatin1String("list");
  }));
  int at = -1;
  // The index found among the candidates is used for the tiles below, so both lists must keep the
  // same order.
  for (int i = 0; i < move->candidates().size(); ++i) {
    if (move->candidates().at(i).id == kHotelWalkRoom202) at = i;
  }
  ASSERT_GE(at, 0);
  QTest::mouseClick(move->roomTiles().at(at), Qt::LeftButton);
  ASSERT_TRUE(move->confirmButton()->isEnabled());
  QTest::mouseClick(move->confirmButton(), Qt::LeftButton);
  QPushButton* checkOut = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    auto* detail = flow.currentPage<BookingDetailScreen>();
    checkOut = card() ? card()->button(QStringLiteral("Check-Out")) : nullptr;
    // The button alone could belong to a record loaded before the shift, so the new room name is
    // awaited too. The detail pointer is safe to follow here because a button implies that a
    // detail page is on top.
    return checkOut && detail->booking() &&
           detail->booking()->resourceName == std::optional<QString>(QStringLiteral("Room 202"));
  }));
  const auto shifts = flow.backend.requestsTo("POST", "/api/v1/bookings/bk-demo-1/shift-room");
  ASSERT_EQ(shifts.size(), 1u);
  // Comparing the raw text also fixes the order of the keys, and the reason left blank must still
  // be sent.
  EXPECT_EQ(shifts.front().body,
            QStringLiteral(R"({"newRoomId":"%1","reason":""})").arg(kHotelWalkRoom202).toStdString());

  // "Check-Out" shows the balance; "Settle Invoice", paid, back: settled.
  QTest::mouseClick(checkOut, Qt::LeftButton);
  HotelCheckoutScreen* out = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    out = flow.currentPage<HotelCheckoutScreen>();
    return out && out->shownBill() == QLatin1String("owing");
  }));
  ASSERT_TRUE(out->invoice().has_value());
  // The amount is taken from the page, so the payment below covers whatever the demo bill comes
  // to.
  const double owed = out->invoice()->balanceAmount;
  EXPECT_GT(owed, 0);
  // Check-out has to stay blocked while anything is owed; the same button is expected to be
  // enabled after the payment.
  EXPECT_FALSE(out->confirmButton()->isEnabled());
  QTest::mouseClick(out->settleButton(), Qt::LeftButton);
  InvoiceDetailScreen* bill = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    bill = flow.currentPage<InvoiceDetailScreen>();
    return bill && bill->invoice() && !bill->isLoading() && bill->recordPaymentButton();
  }));
  QTest::mouseClick(bill->recordPaymentButton(), Qt::LeftButton);
  RecordPaymentDialog* pay = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (pay = overlayAs<RecordPaymentDialog>(root)) != nullptr; }));
  // Fixed notation with two decimals keeps large amounts typeable: by default 1234567.5 would be
  // written as 1.23457e+06.
  testui::retype(pay->amountField(), QString::number(owed, 'f', 2));
  QTest::mouseClick(pay->recordButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] {
    bill = flow.currentPage<InvoiceDetailScreen>();
    // The payment was rounded to two decimals, so a remainder below half a cent counts as paid.
    return bill && bill->invoice() && !bill->isLoading() && bill->invoice()->balanceAmount < 0.005;
  }));
  flow.root->router().pop();
  // Nothing but the pop happens here, so the checkout page has to pick up the paid bill by itself.
  ASSERT_TRUE(testui::waitUntil([&] {
    out = flow.currentPage<HotelCheckoutScreen>();
    return out && out->shownBill() == QLatin1String("settled") && out->confirmButton()->isEnabled();
  }));
  EXPECT_TRUE(testui::waitUntil([&] { return testui::showsLabel(out, QStringLiteral("Bill Fully Settled")); }));

  // Confirmed: the room goes to housekeeping; "OK" and the card says so.
  QTest::mouseClick(out->confirmButton(), Qt::LeftButton);
  OverlayHost* host = OverlayHost::of(root);
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] {
    return host->topContent() &&
           testui::showsLabel(host->topContent(),
                              QStringLiteral("Guest has been checked out successfully.\nRooms [Room 202] status has "
                                             "been set to \"Dirty\" for Housekeeping cleanup."));
  }));
  QAbstractButton* ok = testui::namedButton(host->topContent(), QStringLiteral("OK"));
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return card() && card()->notice(); }));
  EXPECT_EQ(card()->notice()->text(), "Guest Checked Out successfully. Room marked dirty.");

  // Back on the bookings screen, "Rooms": Room 202 is dirty.
  flow.root->router().pop();
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<BookingsListScreen>();
    return list && list->roomsButton();
  }));
  QTest::mouseClick(qobject_cast<QAbstractButton*>(list->roomsButton()), Qt::LeftButton);
  RoomsListScreen* rooms = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        rooms = flow.currentPage<RoomsListScreen>();
        return rooms && rooms->shownBody() == QLatin1String("list") && rooms->listModel()->roomCount() > 0;
      },
      15000));
  EXPECT_EQ(flow.root->router().location(), "/rooms");
  // Without this flag a list lacking Room 202 would pass, because the status check inside the loop
  // would never run.
  bool found = false;
  for (int i = 0; i < rooms->listModel()->roomCount(); ++i) {
    const RoomModel& room = rooms->listModel()->roomAt(i);
    if (room.id != kHotelWalkRoom202) continue;
    found = true;
    EXPECT_EQ(room.housekeepingStatus.wire(), "dirty");
  }
  EXPECT_TRUE(found);
}

}  // namespace
