// A person's walk through a booking, in the real root view against the demo
// back end: book a consultation on "Data Transfer" for Nimal Perera tomorrow
// at 10:00 for 1h 30min, open it, confirm it, start its invoice (filled from
// the booking), move it to 11:00, share it and delete it.

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/screens/booking_create_screen.h"
#include "features/bookings/presentation/screens/booking_detail_screen.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_billing_card.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_header_card.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_history_section.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_status_actions_card.h"
#include "features/bookings/presentation/widgets/booking_form/booking_category_form_fields.h"
#include "features/bookings/presentation/widgets/booking_form/booking_category_selection_card.h"
#include "features/bookings/presentation/widgets/booking_form/booking_date_time_card.h"
#include "features/bookings/presentation/widgets/booking_form/booking_details_card.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/document_kit/presentation/screens/document_form_flow.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/services/time_sync_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/form_field.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/time_picker_dialog.h"
#include "core/widgets/touch_field.h"
#include "pickers/select_product_bottom_sheet.h"
#include "shared/widgets/booking_customer_card.h"
#include "support/fake_plugins.h"
#include "support/overlay_probe.h"
#include "support/shell_screen_test.h"
#include "support/walk_steps.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

namespace {

// Drives one booking from creation to deletion through real widgets, with the demo back end
// answering. The constructor registers the routes, the session and the overrides before the test
// opens the view. Each step in the walk acts on a widget and then waits for the visible result or
// the provider's state, because replies arrive asynchronously. Later steps use what earlier ones
// left behind: the id found after saving serves the detail page, the update, the shared link and
// the deletion, so the order cannot be changed.
class BookingWalkTest : public testscope::ShellScreenTest {
 protected:
  BookingWalkTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installRoomRoutes(backend, demo);
    installCatalogueRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installBookingRoutes(backend, demo);
    session = testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner")));
    // The invoice form reads the point of sale's store.
    hive = testscope::posStore(QStringLiteral("booking-walk-pos"));
    extraOverrides.push_back(posHiveProvider.overrideWithValue(hive));
    // Takes the container and prepares it: the cached business is loaded to its end before the
    // function goes on, and the fake sharing object is registered under the real registrar's name.
    // What the page shares then lands in sharing->shares.
    beforeView = [this](ProviderContainer& c) {
      QCoro::waitFor(c.read(businessProvider).loadCachedBusiness());
      c.read(pluginRegistryProvider).add(SharingApi::kRegistrarName, sharing);
    };
  }
  // Picks a choice by its visible text. A missing text fails the test at the assertion, but ASSERT
  // leaves just this helper, so the caller runs on.
  static void choose(ChoiceFormField* field, const QString& text) {
    QComboBox* combo = field->input()->comboBox();
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // Qt emits activated when a user picks an entry and not when setCurrentIndex changes it, so
    // the signal is sent by hand for listeners that wait for a user's choice.
    emit combo->activated(index);
  }
  // Waits up to ten seconds for an overlay of type T and returns it, or null when the time runs
  // out. Callers therefore assert on the pointer before they use it.
  template <class T>
  T* waitOverlay() {
    T* found = nullptr;
    testui::waitUntil([&] { return (found = testui::overlayAs<T>(root.get())) != nullptr; }, 10000);
    return found;
  }
  // Shared with the plugin registry, and kept here so the test can read what was shared.
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
  std::shared_ptr<PosHiveService> hive;
};

// The form is filled from the top down, saved, and then found again as a stored booking. From
// there the walk stays on one detail page and returns to it after the invoice and after the edit.
TEST_F(BookingWalkTest, BookOpenConfirmInvoiceMoveShareAndDelete) {
  open(QStringLiteral("/bookings"), QSize(1440, 900));
  push(QStringLiteral("/bookings/create"));
  BookingCreateScreen* f = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (f = page<BookingCreateScreen>()) != nullptr; }));
  choose(f->categoryCard()->choice(), QStringLiteral("Consultation"));
  // The resource card is used after the category has been chosen, so its button has to be visible
  // before the click.
  ASSERT_TRUE(testui::waitUntil([&] { return f->resourceCard()->pickButton()->isVisible(); }));
  QTest::mouseClick(f->resourceCard()->pickButton(), Qt::LeftButton);
  SelectProductBottomSheet* sheet = waitOverlay<SelectProductBottomSheet>();
  ASSERT_NE(sheet, nullptr);
  // The click is the condition itself: it is tried again until the product is there to be clicked.
  ASSERT_TRUE(testui::waitUntil([&] { return testui::clickProduct(sheet, QStringLiteral("Data Transfer")); }));
  ASSERT_TRUE(testui::waitUntil([&] { return f->input().resourceName == std::optional<QString>("Data Transfer"); }));
  testui::type(f->detailsCard()->titleField()->input(), QStringLiteral("Consultation"));
  ASSERT_TRUE(testui::waitUntil([&] { return !f->customerCard()->rows().isEmpty(); }));
  QTest::mouseClick(f->customerCard()->rows().first(), Qt::LeftButton);
  ASSERT_EQ(f->input().customer->customerName, "Nimal Perera");
  // Tomorrow is counted from Sri Lanka's clock. Between midnight there and midnight on the
  // machine, the machine's own date could be a day off.
  const QDate tomorrow = TimeSyncService::instance().nowSriLanka().date().addDays(1);
  QTest::mouseClick(f->dateTimeCard()->startDateField(), Qt::LeftButton);
  AppCalendarDialog* calendar = waitOverlay<AppCalendarDialog>();
  ASSERT_NE(calendar, nullptr);
  // Tapping a day is followed by the dialog's save button, and the form's startDate is then
  // awaited before the next field is opened.
  calendar->onDayTapped(tomorrow);
  QTest::mouseClick(calendar->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return f->input().startDate == tomorrow; }));
  QTest::mouseClick(f->dateTimeCard()->startTimeField(), Qt::LeftButton);
  TimePickerDialog* clock = waitOverlay<TimePickerDialog>();
  ASSERT_NE(clock, nullptr);
  clock->setShownTime(QTime(10, 0));
  QTest::mouseClick(clock->okButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return f->input().startTime == QTime(10, 0); }));
  choose(f->dateTimeCard()->durationChoice(), QStringLiteral("1h 30min"));
  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  // The form closing is the sign that the save went through, so the request is read after this
  // wait.
  ASSERT_TRUE(testui::waitUntil([&] { return page<BookingCreateScreen>() == nullptr; }));
  const auto posts = backend.requestsTo("POST", "/api/v1/bookings");
  ASSERT_EQ(posts.size(), 1u);
  // 19800 seconds are the 5 hours 30 minutes of Sri Lanka. Tomorrow at 10:00 there becomes
  // 04:30:00.000Z on the same date.
  const QString at = QDateTime(tomorrow, QTime(10, 0), Qt::OffsetFromUTC, 19800).toUTC().toString(Qt::ISODateWithMs);
  // Compares the body up to and including the start time, which fixes the order of the first keys.
  EXPECT_TRUE(QByteArray::fromStdString(posts.front().body)
                  .startsWith(QByteArrayLiteral(R"({"bookingCategory":"consultation","customerId":"cust-demo-1",)"
                                                R"("title":"Consultation","description":"","startDateTime":")") +
                              at.toUtf8()))
      << posts.front().body;

  // Open it from the list the form's save read again.
  std::optional<BookingModel> made;
  // The id is given by the back end, so the booking is recognised by its title in the list. The
  // lookup repeats until the reloaded list holds it; if several had the title, the last would be
  // taken.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (const BookingModel& b : container->read(bookingProvider).state().bookings) {
      if (b.title == QLatin1String("Consultation")) made = b;
    }
    return made.has_value();
  }));
  push(QStringLiteral("/bookings/detail/") + made->id);
  BookingDetailScreen* d = nullptr;
  // The page exists before its booking has been loaded. Its cards are read once the body says
  // "record".
  ASSERT_TRUE(testui::waitUntil([&] { return (d = page<BookingDetailScreen>()) && d->shownBody() == "record"; }));
  EXPECT_TRUE(d->headerCard()->startsValue()->text().endsWith(QStringLiteral("10:00 AM")));
  // The 90 minutes chosen as "1h 30min" in the form are spelt out on the page.
  EXPECT_EQ(d->headerCard()->durationValue()->text(), "1 hour 30 minutes");
  QTest::mouseClick(d->statusCard()->chips().at(1), Qt::LeftButton);
  // The first history row is read after the row count has been checked, as the list may still be
  // empty while it reloads.
  ASSERT_TRUE(testui::waitUntil([&] {
    BookingHistoryListModel* m = d->historySection()->listModel();
    return m->rowCount() > 0 && m->index(0).data(BookingHistoryListModel::ActionRole) == "STATUS CHANGED";
  }));

  // "Invoice": the flow is filled with Nimal and the line.
  ASSERT_TRUE(testui::waitUntil([&] { return d->billingCard()->invoiceButton() != nullptr; }));
  QTest::mouseClick(d->billingCard()->invoiceButton(), Qt::LeftButton);
  DocumentFormFlow* flow = nullptr;
  // The form appears first and gets its customer afterwards, so both are part of one wait.
  ASSERT_TRUE(testui::waitUntil([&] { return (flow = page<DocumentFormFlow>()) && flow->customer().has_value(); }));
  EXPECT_EQ(flow->customer()->customerName, "Nimal Perera");
  ASSERT_TRUE(router->pop());

  // The pencil, 11:00, "Update Booking": the 15-key PUT, and the page shows it.
  ASSERT_TRUE(testui::waitUntil([&] { return page<BookingDetailScreen>() == d; }));
  d->edit();
  // The first form was closed after saving, so f has to be pointed at the new one before it is
  // used again.
  ASSERT_TRUE(testui::waitUntil([&] { return (f = page<BookingCreateScreen>()) != nullptr; }));
  QTest::mouseClick(f->dateTimeCard()->startTimeField(), Qt::LeftButton);
  clock = waitOverlay<TimePickerDialog>();
  ASSERT_NE(clock, nullptr);
  clock->setShownTime(QTime(11, 0));
  QTest::mouseClick(clock->okButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return f->input().startTime == QTime(11, 0); }));
  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return page<BookingDetailScreen>() == d; }));
  const auto puts = backend.requestsTo("PUT", "/api/v1/bookings/" + made->id.toStdString());
  ASSERT_EQ(puts.size(), 1u);
  // The update sends 15 keys, fewer than the 20 that the record's own toJson writes.
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(puts.front().body)).object().size(), 15);
  // Shows that the page under the form took up the new time without being opened again.
  ASSERT_TRUE(testui::waitUntil([&] { return d->headerCard()->startsValue()->text().endsWith("11:00 AM"); }));

  // Share, then delete: gone from the list.
  d->share();
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }));
  // Just the end of the shared text is fixed: the link with this booking's id.
  EXPECT_TRUE(QString::fromStdString(sharing->shares.back().text)
                  .endsWith(QStringLiteral("https://share.kavori.app/b/") + made->id));
  // The deletion starts from the page with its record shown.
  ASSERT_TRUE(testui::waitUntil([&] { return d->shownBody() == "record"; }));
  d->confirmDelete();
  QPushButton* yes = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    QWidget* top = host->topContent();
    // The dialog's button is found by its text. With nothing on top, the loop runs over an empty
    // list and the wait tries again.
    for (QPushButton* b : top ? top->findChildren<QPushButton*>() : QList<QPushButton*>()) {
      if (b->text() == QLatin1String("Delete")) yes = b;
    }
    return yes != nullptr;
  }));
  QTest::mouseClick(yes, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return page<BookingDetailScreen>() == nullptr; }));
  // The list held by the provider is checked and not the screen, as the detail page has just
  // closed.
  for (const BookingModel& b : container->read(bookingProvider).state().bookings) EXPECT_NE(b.id, made->id);
}

}  // namespace
