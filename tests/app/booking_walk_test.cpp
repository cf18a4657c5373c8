// A booking's life walked as the demo owner lives it, through the real root
// view against the demo back end: signed in on the login screen, booked from
// "Bookings" for Nimal Perera on "Data Transfer" tomorrow at 10:00 for
// 1h 30min, opened from the list and confirmed, invoiced from its "Invoice"
// button (the invoice saved and linked back), reopened from the list to follow
// the invoice's tile, moved to 11:00 through the pencil, shared and deleted.

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/screens/booking_create_screen.h"
#include "features/bookings/presentation/screens/booking_detail_screen.h"
#include "features/bookings/presentation/screens/bookings_list_screen.h"
#include "features/bookings/presentation/widgets/booking_agenda_view.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_billing_card.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_header_card.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_history_section.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_status_actions_card.h"
#include "features/bookings/presentation/widgets/booking_form/booking_category_form_fields.h"
#include "features/bookings/presentation/widgets/booking_form/booking_category_selection_card.h"
#include "features/bookings/presentation/widgets/booking_form/booking_date_time_card.h"
#include "features/bookings/presentation/widgets/booking_form/booking_details_card.h"
#include "features/bookings/presentation/widgets/booking_list_model.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/services/time_sync_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/form_field.h"
#include "core/widgets/time_picker_dialog.h"
#include "core/widgets/touch_field.h"
#include "invoice_walk_steps.h"
#include "pickers/select_product_bottom_sheet.h"
#include "pos_flow_support.h"
#include "shared/widgets/booking_customer_card.h"
#include "support/fake_plugins.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;
using testui::overlayAs;

// Takes one booking through create, confirm, invoice, edit, share and delete, checking the
// requests the demo back end received as well as the pages. The helper sets a start time through
// the clock dialog and serves both the new booking and the later edit. Inside the test, small
// lambdas wait for the form and the detail page and open the first list row, refreshing shared
// page pointers as they go. The booking's id, read from the list, ties the steps together: it
// picks out the detail page, the request path, the share link and the final absence check. The
// search typed early on stays in force, so later row counts are about this booking.
void bookingWalkPickTime(QWidget* root, BookingCreateScreen* form, QTime time) {
  QTest::mouseClick(form->dateTimeCard()->startTimeField(), Qt::LeftButton);
  TimePickerDialog* clock = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (clock = overlayAs<TimePickerDialog>(root)) != nullptr; }));
  clock->setShownTime(time);
  QTest::mouseClick(clock->okButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form->input().startTime == time; }));
}

TEST(BookingWalkTest, BookedConfirmedInvoicedReopenedMovedSharedAndDeleted) {
  // Kept by the test as well as the registry, so the shared text can be read at the end.
  auto sharing = std::make_shared<FakeSharing>();
  auto registry = std::make_shared<PluginRegistry>();
  registry->add(SharingApi::kRegistrarName, sharing);
  std::vector<Override> extra;
  extra.push_back(pluginRegistryProvider.overrideWithValue(registry));
  DemoPosFlow flow(QStringLiteral("walk-booking-life"), {}, std::move(extra));
  // The routes are added before sign-in, so the pages opened afterwards find them in place.
  installLocationRoutes(flow.backend, flow.demo);
  installRoomRoutes(flow.backend, flow.demo);
  installInvoiceRoutes(flow.backend, flow.demo);
  installBookingRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // An ASSERT that fails in signIn leaves just that helper, so the test checks for it before going
  // on.
  if (::testing::Test::HasFatalFailure()) return;
  QWidget* root = flow.root;

  // "Bookings", then the book button.
  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Bookings"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  BookingsListScreen* list = nullptr;
  // Waiting for at least one record as well as the button means the list has loaded before the
  // form is opened over it.
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<BookingsListScreen>();
    return list && list->bookButton() != nullptr && list->agenda()->listModel()->recordCount() > 0;
  }));
  // The list hands out its book button as a more general type, so the cast is checked before the
  // click.
  auto* book = qobject_cast<QAbstractButton*>(list->bookButton());
  ASSERT_NE(book, nullptr);
  QTest::mouseClick(book, Qt::LeftButton);
  BookingCreateScreen* form = nullptr;
  // Used for the new booking and again for the edit. It looks up the current page on each poll,
  // leaving form pointing at the page now shown, and waits for the body that holds the fields.
  const auto formShown = [&] {
    return testui::waitUntil([&] {
      form = flow.currentPage<BookingCreateScreen>();
      return form && form->shownBody() == QLatin1String("form");
    });
  };
  ASSERT_TRUE(formShown());

  // A consultation on "Data Transfer" for Nimal Perera, tomorrow 10:00, 1h 30min;
  // the categories offered are the business's once its booking settings are in.
  ASSERT_TRUE(testui::waitUntil([&] {
    form = flow.currentPage<BookingCreateScreen>();
    return form && form->offeredCategories().contains(QLatin1String("consultation")) &&
           form->categoryCard()->choice()->input()->comboBox()->findText(QStringLiteral("Consultation")) >= 0;
  }));
  ASSERT_TRUE(testui::choose(form->categoryCard()->choice(), QStringLiteral("Consultation")));
  // Choosing a category changes which fields are shown, so the walk waits for the stored value and
  // for the product button to become visible before clicking it.
  ASSERT_TRUE(testui::waitUntil([&] {
    form = flow.currentPage<BookingCreateScreen>();
    return form && form->input().category == QLatin1String("consultation") &&
           form->resourceCard()->pickButton()->isVisible();
  }));
  QTest::mouseClick(form->resourceCard()->pickButton(), Qt::LeftButton);
  SelectProductBottomSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlayAs<SelectProductBottomSheet>(root)) != nullptr; }, 10000));
  // The click itself is the condition: it is tried again until the product's row is there to be
  // clicked.
  ASSERT_TRUE(testui::waitUntil([&] { return testui::clickProduct(sheet, QStringLiteral("Data Transfer")); }, 10000));
  // The form's own input is checked, not the closing of the sheet, so the next step starts with
  // the product already taken over.
  ASSERT_TRUE(testui::waitUntil([&] { return form->input().resourceName == std::optional<QString>("Data Transfer"); }));
  testui::type(form->detailsCard()->titleField()->input(), QStringLiteral("Data transfer consultation"));
  QAbstractButton* nimal = nullptr;
  // The customer rows may arrive late, so they are searched again on each poll. The accessible
  // name is matched in part, as it may hold more than the customer's name.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (QAbstractButton* row : form->customerCard()->rows()) {
      if (row->accessibleName().contains(QLatin1String("Nimal Perera"))) nimal = row;
    }
    return nimal != nullptr;
  }));
  QTest::mouseClick(nimal, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form->customerCard()->showsSelected(); }));
  // Taken from the Sri Lanka clock and not the machine's local date, which can be a day apart from
  // it near midnight.
  const QDate tomorrow = TimeSyncService::instance().nowSriLanka().date().addDays(1);
  QTest::mouseClick(form->dateTimeCard()->startDateField(), Qt::LeftButton);
  AppCalendarDialog* calendar = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (calendar = overlayAs<AppCalendarDialog>(root)) != nullptr; }));
  // The day is handed to the dialog directly, which spares the test from finding its cell or
  // turning the month when tomorrow falls in the next one. The form takes the date after the save
  // click.
  calendar->onDayTapped(tomorrow);
  QTest::mouseClick(calendar->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form->input().startDate == tomorrow; }));
  bookingWalkPickTime(root, form, QTime(10, 0));
  ASSERT_TRUE(testui::choose(form->dateTimeCard()->durationChoice(), QStringLiteral("1h 30min")));
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/bookings"));
  const auto posts = flow.backend.requestsTo("POST", "/api/v1/bookings");
  // One submit must make one booking. The ASSERT also guards the front() calls below.
  ASSERT_EQ(posts.size(), 1u);
  // 19800 seconds is an offset of 5 h 30 min, so 10:00 in Sri Lanka is sent as 04:30 UTC on the
  // same date, with milliseconds and a trailing Z.
  const QString at = QDateTime(tomorrow, QTime(10, 0), Qt::OffsetFromUTC, 19800).toUTC().toString(Qt::ISODateWithMs);
  // Compares the raw text and not parsed JSON, so the order of the first five keys is fixed too.
  // The untouched description must be sent as an empty string. What follows the start time is left
  // unchecked.
  EXPECT_TRUE(QByteArray::fromStdString(posts.front().body)
                  .startsWith((R"({"bookingCategory":"consultation","customerId":"cust-demo-1",)"
                               R"("title":"Data transfer consultation","description":"","startDateTime":")" +
                               at)
                                  .toUtf8()))
      << posts.front().body;

  // Found by its title in the list and opened by keyboard.
  list = flow.currentPage<BookingsListScreen>();
  ASSERT_NE(list, nullptr);
  list->searchBar()->lineEdit()->setFocus();
  QTest::keyClicks(list->searchBar()->lineEdit(), QStringLiteral("transfer consultation"));
  // This model is read again after the detail and invoice pages close and after the delete, so it
  // relies on the list page staying alive beneath the pages opened over it.
  BookingListModel* rows = list->agenda()->listModel();
  ASSERT_TRUE(testui::waitUntil([&] {
    return rows->recordCount() == 1 && rows->recordAt(0).title == QLatin1String("Data transfer consultation");
  }));
  const QString id = rows->recordAt(0).id;
  // Captures list by reference, so it works on whichever list page was looked up last. It opens
  // row 0, which is the right booking only while the search leaves a single record.
  const auto openFromList = [&] {
    QListView* view = list->agenda()->listView();
    view->setFocus(Qt::TabFocusReason);
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
  };
  openFromList();
  BookingDetailScreen* detail = nullptr;
  // Matching the id keeps a page for another booking from passing, and the "record" body means the
  // booking is shown and not some other state of the page.
  const auto detailShown = [&] {
    return testui::waitUntil([&] {
      detail = flow.currentPage<BookingDetailScreen>();
      return detail && detail->booking() && detail->booking()->id == id && detail->shownBody() == "record";
    });
  };
  ASSERT_TRUE(detailShown());
  EXPECT_TRUE(detail->headerCard()->startsValue()->text().endsWith(QStringLiteral("10:00 AM")));
  // 1h 30min chosen on the form must come back as the longer wording on the header card.
  EXPECT_EQ(detail->headerCard()->durationValue()->text(), "1 hour 30 minutes");

  // "Confirmed": the status moves and the history shows it.
  QTest::mouseClick(testui::namedButton(detail, QStringLiteral("Confirmed")), Qt::LeftButton);
  // The status change is expected at index 0, at the top of the history. The row count is tested
  // first because the list may still be empty.
  ASSERT_TRUE(testui::waitUntil([&] {
    BookingHistoryListModel* m = detail->historySection()->listModel();
    return m->rowCount() > 0 && m->index(0).data(BookingHistoryListModel::ActionRole) == "STATUS CHANGED";
  }));

  // "Invoice": filled with Nimal and the booking's line; saved, then linked back.
  ASSERT_TRUE(testui::waitUntil([&] { return detail->billingCard()->invoiceButton() != nullptr; }));
  QTest::mouseClick(detail->billingCard()->invoiceButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/invoices/create"));
  InvoiceCreateScreen* invoice = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (invoice = flow.currentPage<InvoiceCreateScreen>()) != nullptr; }));
  InvoiceStep2Screen* invoiceForm = invoice->formPage();
  // The customer and the line are awaited together, since saving before both are filled in would
  // make an incomplete invoice.
  ASSERT_TRUE(testui::waitUntil([&] {
    return invoiceForm->selectedCustomer() && invoiceForm->selectedCustomer()->customerName == "Nimal Perera" &&
           invoiceForm->items().size() == 1;
  }));
  EXPECT_EQ(invoiceForm->items().first().title, "Data Transfer");
  const std::optional<InvoiceModel> made = invoicewalk::previewAndSave(invoice);
  // Without a saved invoice there is no id or number for the steps below, so the optional is
  // checked before it is dereferenced.
  ASSERT_TRUE(made.has_value());
  const InvoiceModel saved = *made;
  // The booking's own address on the back end, used for the link-back check and for counting the
  // edit's requests.
  const std::string bookingPath = "/api/v1/bookings/" + id.toStdString();
  invoicewalk::expectLinkedBack(flow.backend, bookingPath, saved.id);
  if (::testing::Test::HasFatalFailure()) return;

  // Back to the list, reopened: the invoice's tile opens that invoice.
  ASSERT_TRUE(invoicewalk::popTo<BookingsListScreen>(flow));
  list = flow.currentPage<BookingsListScreen>();
  // Still one record: the search text has survived the trip through the detail and invoice pages.
  ASSERT_TRUE(testui::waitUntil([&] { return rows->recordCount() == 1; }));
  openFromList();
  ASSERT_TRUE(detailShown());
  QAbstractButton* tile = nullptr;
  // The tile is looked up by the number the invoice was saved with, so a tile for another invoice
  // would not match.
  ASSERT_TRUE(testui::waitUntil([&] {
    return (tile = testui::namedButton(detail, QStringLiteral("Invoice ") + saved.invoiceNumber)) != nullptr;
  }));
  EXPECT_EQ(detail->billingCard()->documentTiles().size(), 1);
  QTest::mouseClick(tile, Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return flow.root->router().location() == QStringLiteral("/invoices/") + saved.id; }));
  ASSERT_TRUE(flow.root->router().pop());
  // After the pop the detail page is awaited again, which also refreshes the detail pointer for
  // the checks below.
  ASSERT_TRUE(detailShown());

  // The pencil, 11:00, "Update Booking": the 15-key PUT, and the page shows it.
  QAbstractButton* pencil = nullptr;
  // Searched for on the router's current page as a whole, not within detail.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (pencil = testui::namedButton(flow.root->router().currentPage(), "Edit Booking")) != nullptr; }));
  QTest::mouseClick(pencil, Qt::LeftButton);
  ASSERT_TRUE(formShown());
  bookingWalkPickTime(root, form, QTime(11, 0));
  // Counted before the submit because earlier steps may have sent a PUT to the same path. The edit
  // must add exactly one, and back() is then the edit's request.
  const size_t putsBefore = flow.backend.requestsTo("PUT", bookingPath).size();
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(detailShown());
  ASSERT_TRUE(testui::waitUntil([&] { return flow.backend.requestsTo("PUT", bookingPath).size() == putsBefore + 1; }));
  const QJsonObject edit =
      QJsonDocument::fromJson(QByteArray::fromStdString(flow.backend.requestsTo("PUT", bookingPath).back().body))
          .object();
  // An exact count, so a key dropped from the update or added to it fails here.
  EXPECT_EQ(edit.size(), 15);
  EXPECT_EQ(edit.value("customerId").toString(), "cust-demo-1");
  // Moving the time must keep the status set earlier and not put it back to its first value.
  EXPECT_EQ(edit.value("status").toString(), "confirmed");
  // The header may still show 10:00 when the page comes back, so the new time is awaited.
  ASSERT_TRUE(testui::waitUntil([&] { return detail->headerCard()->startsValue()->text().endsWith("11:00 AM"); }));

  // Share, then delete: gone from the list.
  QAbstractButton* share = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    return (share = testui::namedButton(flow.root->router().currentPage(), "Share Booking link")) != nullptr;
  }));
  QTest::mouseClick(share, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }));
  EXPECT_TRUE(
      QString::fromStdString(sharing->shares.back().text).endsWith(QStringLiteral("https://share.kavori.app/b/") + id));
  // Sharing must leave the booking's page in place, as the delete button is looked for on it next.
  ASSERT_TRUE(detailShown());
  QAbstractButton* trash = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (trash = testui::namedButton(flow.root->router().currentPage(), "Delete Booking")) != nullptr; }));
  QTest::mouseClick(trash, Qt::LeftButton);
  QWidget* question = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (question = testui::overlayTop(root)) != nullptr; }));
  // Looked up inside the question, so that no other button of that name on the page can be clicked
  // in its place.
  QTest::mouseClick(testui::visibleButton(question, QStringLiteral("Delete")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return flow.currentPage<BookingsListScreen>() != nullptr; }));
  // The search is still on, so zero records means that nothing matches the title any more.
  EXPECT_TRUE(testui::waitUntil([&] { return rows->recordCount() == 0; }));
  // An empty filtered list does not prove the deletion, so the provider's own bookings are checked
  // for the id as well.
  for (const BookingModel& b : flow.container->read(bookingProvider).state().bookings) EXPECT_NE(b.id, id);
}

}  // namespace
