// An appointment's life walked as the demo owner lives it, through the real
// root view against the demo back end: booked from the desk's "Book" for Nimal
// Perera tomorrow at 10:00, opened and confirmed, an invoice written from its
// "Invoice" tile and linked back into it, the link followed from the reopened
// page, its confirmation link sent over the chat app, its time changed through
// the pencil, and deleted.

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/screens/appointment_create_screen.h"
#include "features/appointments/presentation/screens/appointment_detail_screen.h"
#include "features/appointments/presentation/screens/appointments_screen.h"
#include "features/appointments/presentation/utils/appointment_share_helper.h"
#include "features/appointments/presentation/widgets/agenda_list_view.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_header_card.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_history_section.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_linked_records.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_status_actions.h"
#include "features/appointments/presentation/widgets/appointment_list_model.h"
#include "features/document_kit/presentation/widgets/add_item_card.h"
#include "features/invoices/presentation/screens/invoice_create_screen.h"
#include "features/invoices/presentation/screens/invoice_detail_screen.h"
#include "features/invoices/presentation/screens/invoice_step2_screen.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/services/time_sync_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_field.h"
#include "core/widgets/pill.h"
#include "core/widgets/time_picker_dialog.h"
#include "invoice_walk_steps.h"
#include "pickers/select_product_bottom_sheet.h"
#include "pos_flow_support.h"
#include "shared/widgets/booking_customer_card.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "shared/widgets/phone_input_dialog.h"
#include "support/fake_plugins.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;
using testui::overlayAs;

// The time picker's answer for the form's time field.
void appointmentLifePickTime(QWidget* root, AppointmentCreateScreen* form, QTime time) {
  // The click opens the picker as an overlay over the root view, not as a child of the form, so it
  // is looked up there by type. It may not exist yet when the click returns, hence the wait that
  // both finds it and fills `clock`.
  QTest::mouseClick(form->timeField(), Qt::LeftButton);
  TimePickerDialog* clock = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (clock = overlayAs<TimePickerDialog>(root)) != nullptr; }));
  clock->setShownTime(time);
  QTest::mouseClick(clock->okButton(), Qt::LeftButton);
  // The expected text is built with a fixed English locale, so the machine's own language does not
  // matter: QTime(10, 0) becomes "10:00 AM" and QTime(11, 30) becomes "11:30 AM". Waiting for it
  // also makes sure the answer has reached the form before the caller goes on.
  const QString shown = QLocale(QLocale::English).toString(time, "h:mm AP");
  ASSERT_TRUE(testui::waitForValue(
      "the time field", [&] { return form->timeField()->text(); }, shown));
}

// One unbroken run in which each part rests on what the last one left: the id read from the desk
// builds the request paths, the search typed there stays in force to the end, and the saved
// invoice supplies the link text. Parts cannot be reordered or dropped on their own.
TEST(AppointmentLifeWalkTest, BookedConfirmedInvoicedSharedMovedAndDeleted) {
  // The test keeps its own share of the fake launcher besides the one given to the registry,
  // because the chat link is read back from `launched` later. The registry has to be filled and
  // wrapped as an override before the flow is built, since the overrides are moved into its
  // constructor.
  auto launcher = std::make_shared<FakeUrlLaunching>();
  auto registry = std::make_shared<PluginRegistry>();
  registry->add(UrlLaunchingApi::kRegistrarName, launcher);
  std::vector<Override> extra;
  extra.push_back(pluginRegistryProvider.overrideWithValue(registry));
  DemoPosFlow flow(QStringLiteral("walk-appointment-life"), {}, std::move(extra));
  installInvoiceRoutes(flow.backend, flow.demo);
  installAppointmentRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // A failed ASSERT inside a called function leaves that function alone, not the test, so the test
  // asks for a fatal failure itself and stops before it uses pages that were never reached.
  if (::testing::Test::HasFatalFailure()) return;
  QWidget* root = flow.root;

  // "Appointments", then "Book".
  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Appointments"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  AppointmentsScreen* desk = nullptr;
  // The page pointer is read anew on each try, as the route may not have changed yet. Waiting for
  // at least one record also means the desk has finished a load before "Book" is pressed.
  ASSERT_TRUE(testui::waitUntil([&] {
    desk = flow.currentPage<AppointmentsScreen>();
    return desk && desk->agenda()->listModel()->recordCount() > 0;
  }));
  auto* book = qobject_cast<QAbstractButton*>(desk->bookButton());
  ASSERT_NE(book, nullptr);
  QTest::mouseClick(book, Qt::LeftButton);
  AppointmentCreateScreen* form = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    form = flow.currentPage<AppointmentCreateScreen>();
    return form && form->shownBody() == QLatin1String("form");
  }));

  // "Screen repair consultation" for Nimal Perera, tomorrow at 10:00, 45 min, a consultation.
  testui::type(form->titleField(), QStringLiteral("Screen repair consultation"));
  BookingCustomerCard* card = form->customerCard();
  QAbstractButton* nimal = nullptr;
  // The rows are asked for again on each try because the customers may arrive after the form is
  // shown. The match is on the accessible name containing the customer's name, so further text in
  // it does no harm.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (QAbstractButton* row : card->rows()) {
      if (row->accessibleName().contains(QLatin1String("Nimal Perera"))) nimal = row;
    }
    return nimal != nullptr;
  }));
  QTest::mouseClick(nimal, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return card->showsSelected(); }));
  // The day comes from the app's Sri Lanka clock and not the machine's, which can be on another
  // date: at 20:00 UTC it is already 01:30 the next day there. A local date could therefore pick
  // the wrong "tomorrow".
  const QDate tomorrow = TimeSyncService::instance().nowSriLanka().date().addDays(1);
  QTest::mouseClick(form->dateField(), Qt::LeftButton);
  AppCalendarDialog* calendar = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (calendar = overlayAs<AppCalendarDialog>(root)) != nullptr; }));
  calendar->onDayTapped(tomorrow);
  QTest::mouseClick(calendar->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::waitForValue(
      "the date field", [&] { return form->dateField()->text(); },
      QLocale(QLocale::English).toString(tomorrow, "ddd, d MMM yyyy")));
  appointmentLifePickTime(root, form, QTime(10, 0));
  ASSERT_TRUE(testui::choose(form->durationChoice(), QStringLiteral("45 min")));
  ASSERT_TRUE(testui::choose(form->typeChoice(), QStringLiteral("Consultation")));
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/appointments"));
  const std::vector<RecordedRequest> posts = flow.backend.requestsTo("POST", "/api/v1/appointments");
  ASSERT_EQ(posts.size(), 1u);
  // 19800 seconds is the +5:30 offset, so 10:00 in Sri Lanka must travel as 04:30 UTC on the same
  // date, written with milliseconds, for instance "2030-03-02T04:30:00.000Z".
  const QString at = QDateTime(tomorrow, QTime(10, 0), Qt::OffsetFromUTC, 19800).toUTC().toString(Qt::ISODateWithMs);
  // The raw text is compared from its start, so the order of the keys counts as well as their
  // values. Whatever follows customerId is left open.
  EXPECT_TRUE(QByteArray::fromStdString(posts.front().body)
                  .startsWith((R"({"title":"Screen repair consultation","appointmentDate":")" + at +
                               R"(","durationMinutes":45,"status":"scheduled","type":"consultation",)"
                               R"("customerId":"cust-demo-1")")
                                  .toUtf8()))
      << posts.front().body;
  // Open it, found by its title on the desk.
  desk = flow.currentPage<AppointmentsScreen>();
  ASSERT_NE(desk, nullptr);
  desk->searchBar()->lineEdit()->setFocus();
  QTest::keyClicks(desk->searchBar()->lineEdit(), QStringLiteral("Screen repair"));
  // This model pointer is used again after the invoice and after the deletion, so it depends on
  // the same desk page staying alive beneath the pages opened over it.
  AppointmentListModel* rows = desk->agenda()->listModel();
  ASSERT_TRUE(testui::waitUntil([&] {
    // The count is tested first so that recordAt(0) is not asked of an empty list. The title is
    // tested too, as a count of one alone would not show which appointment was found.
    return rows->recordCount() == 1 && rows->recordAt(0).title == QLatin1String("Screen repair consultation");
  }));
  // The id is held as a copy, so it stays good when the list is loaded again.
  const QString id = rows->recordAt(0).id;
  // A list view draws its rows instead of giving each a widget, so the click goes to the viewport
  // at the centre of the first row's rectangle. `desk` is captured by reference, so the later call
  // uses whichever desk was fetched last.
  const auto openFromDesk = [&] {
    QListView* view = desk->agenda()->listView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
  };
  openFromDesk();
  AppointmentDetailScreen* detail = nullptr;
  // Besides waiting, this refreshes `detail` each time it is called. It is called after every
  // return to the page, so the checks that follow do not lean on an older pointer.
  const auto detailShown = [&] {
    return testui::waitUntil([&] {
      detail = flow.currentPage<AppointmentDetailScreen>();
      return detail && detail->shownBody() == QLatin1String("record");
    });
  };
  ASSERT_TRUE(detailShown());

  // "Confirm": the status moves and the history is read again.
  const auto historyGets = [&] {
    return flow.backend.requestsTo("GET", "/api/v1/appointments/" + id.toStdString() + "/history").size();
  };
  ASSERT_TRUE(testui::waitUntil([&] { return detail->historySection()->shownBody() == QLatin1String("list"); }));
  // The count is taken once the history list is showing, so the page's first read is already in
  // it. Confirming must then add exactly one: if 1 was read before, 2 is expected, and a second
  // extra read seen at that point would not match.
  const size_t readBefore = historyGets();
  QTest::mouseClick(detail->statusActions()->button(QStringLiteral("Confirm")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return detail->headerCard()->statusChip()->text() == "Confirmed"; }));
  // The row of actions has to follow the new status: a confirmed appointment offers completion as
  // its next step.
  EXPECT_NE(detail->statusActions()->button(QStringLiteral("Mark Complete")), nullptr);
  EXPECT_TRUE(testui::waitUntil([&] { return historyGets() == readBefore + 1; }));

  // "Invoice": the form holds Nimal; the saved invoice is linked back by a PUT.
  QTest::mouseClick(detail->linkedRecords()->tile(QStringLiteral("Invoice")), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/invoices/create"));
  InvoiceCreateScreen* invoice = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (invoice = flow.currentPage<InvoiceCreateScreen>()) != nullptr; }));
  InvoiceStep2Screen* invoiceForm = invoice->formPage();
  // The customer is filled in from the appointment and may come after the page itself, so both its
  // presence and its name are waited for. The null test has to come first.
  ASSERT_TRUE(testui::waitUntil([&] {
    return invoiceForm->selectedCustomer() && invoiceForm->selectedCustomer()->customerName == "Nimal Perera";
  }));
  AddItemCard* item = invoiceForm->addItemCard();
  QTest::mouseClick(item->savedItemsButton(), Qt::LeftButton);
  SelectProductBottomSheet* products = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (products = overlayAs<SelectProductBottomSheet>(root)) != nullptr; }, 10000));
  products->search(QStringLiteral("Red Lentils"));
  // The click is itself the condition: it is tried again until the searched product is there to be
  // clicked.
  ASSERT_TRUE(
      testui::waitUntil([&] { return testui::clickProduct(products, QStringLiteral("Red Lentils 1kg")); }, 10000));
  // Choosing a product fills the card but does not yet add a line. The main button does that, and
  // the count of one below confirms it.
  ASSERT_TRUE(testui::waitUntil([&] { return item->titleText() == "Red Lentils 1kg"; }));
  QTest::mouseClick(item->mainButton(), Qt::LeftButton);
  ASSERT_EQ(invoiceForm->items().size(), 1);
  const std::optional<InvoiceModel> made = invoicewalk::previewAndSave(invoice);
  ASSERT_TRUE(made.has_value());
  const InvoiceModel saved = *made;
  const std::string appointmentPath = "/api/v1/appointments/" + id.toStdString();
  invoicewalk::expectLinkedBack(flow.backend, appointmentPath, saved.id);
  // The link check is a helper with its own assertions, so a fatal failure in it has to be picked
  // up here before the walk goes on.
  if (::testing::Test::HasFatalFailure()) return;

  // Back to the desk, then reopened from its list: the link opens that invoice.
  ASSERT_TRUE(invoicewalk::popTo<AppointmentsScreen>(flow));
  desk = flow.currentPage<AppointmentsScreen>();
  // The search text was not cleared, so the list is still narrowed to this appointment, and the
  // first row can be clicked again without another search.
  ASSERT_TRUE(testui::waitUntil([&] { return rows->recordCount() == 1; }));
  openFromDesk();
  ASSERT_TRUE(detailShown());
  MenuCard* invoiceLink = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    // The pointer is cleared on every try because the links may be rebuilt while waiting. A link
    // found in an earlier pass must not outlive that pass.
    invoiceLink = nullptr;
    for (MenuCard* link : detail->linkedRecords()->links()) {
      if (link->text().startsWith(QLatin1String("Invoice: "))) invoiceLink = link;
    }
    return invoiceLink != nullptr;
  }));
  EXPECT_EQ(invoiceLink->text(), QStringLiteral("Invoice: ") + saved.invoiceNumber);
  // The line above compares two values that both come from the app. This one pins the number
  // itself, so it depends on which invoices the demo store starts with.
  EXPECT_EQ(saved.invoiceNumber, "INV-0013");
  QTest::mouseClick(invoiceLink, Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return flow.root->router().location() == QStringLiteral("/invoices/") + saved.id; }));
  ASSERT_TRUE(flow.root->router().pop());
  ASSERT_TRUE(detailShown());

  // Share, then "Share Link via WhatsApp": the chat number, then the chat link.
  QAbstractButton* share = nullptr;
  // The button is sought on the router's current page and not under the whole root, so a button of
  // the same name on a page further down is not picked up.
  ASSERT_TRUE(testui::waitUntil([&] {
    return (share = testui::namedButton(flow.root->router().currentPage(), "Share Appointment")) != nullptr;
  }));
  QTest::mouseClick(share, Qt::LeftButton);
  AppointmentShareSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlayAs<AppointmentShareSheet>(root)) != nullptr; }));
  QTest::mouseClick(sheet->card(QStringLiteral("Share Link via WhatsApp")), Qt::LeftButton);
  PhoneInputDialog* phone = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (phone = overlayAs<PhoneInputDialog>(root)) != nullptr; }));
  // The dialog starts with the customer's number in international form. The chat link below
  // carries the same digits without the plus sign, and its greeting is percent-encoded:
  // "Hi%20Nimal%20Perera%2C" reads "Hi Nimal Perera,".
  EXPECT_EQ(phone->field()->text(), "+94771234567");
  QTest::mouseClick(phone->sendButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !launcher->launched.empty(); }));
  EXPECT_TRUE(QString::fromStdString(launcher->launched.back())
                  .startsWith(QLatin1String("https://wa.me/94771234567?text=Hi%20Nimal%20Perera%2C")))
      << launcher->launched.back();
  ASSERT_TRUE(detailShown());

  // The pencil: 11:30 in place of 10:00, sent with the eight keys.
  QAbstractButton* pencil = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    return (pencil = testui::namedButton(flow.root->router().currentPage(), "Edit Appointment")) != nullptr;
  }));
  QTest::mouseClick(pencil, Qt::LeftButton);
  // `form` still points at the page used for the booking, so it has to be fetched again before the
  // time is changed.
  ASSERT_TRUE(testui::waitUntil([&] {
    form = flow.currentPage<AppointmentCreateScreen>();
    return form && form->shownBody() == QLatin1String("form");
  }));
  appointmentLifePickTime(root, form, QTime(11, 30));
  // Linking the invoice already sent a PUT to this same path, so the edit is recognised by the
  // count growing by one and its body is taken from the back of the record.
  const size_t putsBefore = flow.backend.requestsTo("PUT", appointmentPath).size();
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(detailShown());
  ASSERT_TRUE(
      testui::waitUntil([&] { return flow.backend.requestsTo("PUT", appointmentPath).size() == putsBefore + 1; }));
  const QJsonObject edit =
      QJsonDocument::fromJson(QByteArray::fromStdString(flow.backend.requestsTo("PUT", appointmentPath).back().body))
          .object();
  // QJsonObject gives its keys in sorted order, so this list is alphabetical whatever order was
  // sent. As the whole list is compared, an extra key fails the check just as a lacking one does.
  EXPECT_EQ(edit.keys(), (QStringList{"appointmentDate", "customerId", "description", "durationMinutes", "notes",
                                      "status", "title", "type"}));
  EXPECT_EQ(edit.value("customerId").toString(), "cust-demo-1");
  // The fact is optional text, so a missing "Time" is just unequal and the wait goes on.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return detail->headerCard()->fact(QStringLiteral("Time")) == std::optional<QString>("11:30 AM"); }));
  ASSERT_TRUE(testui::waitUntil([&] {
    // The newest entry is expected at the top, so the edit has to be the first row. The empty test
    // guards first().
    const QList<QWidget*>& entries = detail->historySection()->rows();
    return !entries.isEmpty() && testui::showsLabel(entries.first(), QStringLiteral("Appointment updated"));
  }));

  // Delete: the desk no longer shows it.
  QAbstractButton* trash = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    return (trash = testui::namedButton(flow.root->router().currentPage(), "Delete Appointment")) != nullptr;
  }));
  QTest::mouseClick(trash, Qt::LeftButton);
  QWidget* question = nullptr;
  // The question is taken as whatever overlay lies on top. Its "Delete" is then sought inside it,
  // apart from the page's own delete button.
  ASSERT_TRUE(testui::waitUntil([&] { return (question = testui::overlayTop(root)) != nullptr; }));
  QTest::mouseClick(testui::visibleButton(question, QStringLiteral("Delete")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return flow.currentPage<AppointmentsScreen>() != nullptr; }));
  // Zero is expected, not one fewer than the whole list, because the search still in force matched
  // this appointment alone.
  EXPECT_TRUE(testui::waitUntil([&] { return rows->recordCount() == 0; }));
}

}  // namespace
