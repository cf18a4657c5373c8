// The appointment form as the running app shows it, against the demo back end:
// a new appointment (its defaults, the preselected customer, the title check,
// the pickers, one POST for two taps), the edit (the eight keys, the customer
// kept while known only by its id, held values outside the lists, the load by
// id with its error and "Retry"), the widths and the screenshots.

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/screens/appointment_create_screen.h"
#include "features/customers/presentation/providers/customer_provider.h"

#include "core/services/time_sync_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_field.h"
#include "core/widgets/time_picker_dialog.h"
#include "shared/widgets/booking_customer_card.h"
#include "support/overlay_probe.h"
#include "support/shell_screen_test.h"
#include "support/walk_steps.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVariantMap>

namespace {

using testui::type;

// The form is pushed over the appointments page and not opened alone, because a successful save
// closes it and the tests then look at what lies beneath. Tests lay their own answers over the
// demo routes, and installing those routes again brings the demo answers back.
class AppointmentFormTest : public testscope::ShellScreenTest {
 protected:
  AppointmentFormTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installAppointmentRoutes(backend, demo);
    session = testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner")));
  }

  // Null while another page is on top. Waiting for that is how the tests notice that a save has
  // closed the form.
  AppointmentCreateScreen* form() const { return page<AppointmentCreateScreen>(); }
  // The desk, then the form pushed over it with the extra.
  void openForm(const QString& location, std::any extra = {}, int width = 1440, bool dark = false) {
    open(QStringLiteral("/appointments"), QSize(width, 900), dark);
    // The pushed page's task is run detached because it ends only with the page, and awaiting it
    // here would block the test. The lambda takes its values as parameters and captures nothing:
    // parameters are kept in the coroutine's frame, while captures would vanish with the temporary
    // lambda at the first suspension.
    runDetached(
        [](AppRouter* r, QString to, std::any with) -> QCoro::Task<> {
          QCoro::Task<std::any> shown = r->push(std::move(to), std::move(with));
          co_await std::move(shown);
        }(router.get(), location, std::move(extra)),
        "test.form");
    // Waits for the fields themselves, so this helper doesn't suit an edit whose load fails. Such
    // a test opens its path directly.
    ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("form"); }));
  }
  // Gives an empty text if the page has no such bar or the bar no title, so a comparison fails
  // instead of reading through null.
  QString appBarTitle() const {
    auto* bar = testui::findOnPage<CustomAppBar>(router->currentPage());
    return bar ? bar->options().title.value_or(QString()) : QString();
  }
  // The customers' first page came.
  bool customersLoaded() {
    // Asks for a request sent as well as the loaded state, so that an answer has come from the
    // back end before a test judges what the customer card shows or leaves out.
    return testui::waitUntil([&] {
      return !gets("/api/v1/customers").empty() &&
             container->read(customerProvider).state().status == CustomerStatus::loaded;
    });
  }
  // A body that is not a JSON object gives an empty object here, so a look-up in it finds no
  // value.
  static QJsonObject bodyOf(const RecordedRequest& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
  }
  // Picks an entry as a user would. QComboBox sends activated only for a choice made by the user
  // and not for setCurrentIndex(), so the signal is sent by hand; otherwise a form listening for
  // it would not notice the change.
  static void choose(ChoiceFormField* field, const QString& text) {
    QComboBox* combo = field->input()->comboBox();
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setFocus();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  std::vector<RecordedRequest> posts() const { return backend.requestsTo("POST", "/api/v1/appointments"); }
  std::vector<RecordedRequest> puts(const std::string& id) const {
    return backend.requestsTo("PUT", "/api/v1/appointments/" + id);
  }
};

TEST_F(AppointmentFormTest, ANewAppointmentWithItsDefaultsChecksAndPickers) {
  // Only the customer's id is handed over. The name has to come from the customer list, which is
  // why the test waits for the card below.
  openForm(QStringLiteral("/appointments/create"), QVariantMap{{"customerId", "cust-demo-1"}});
  AppointmentCreateScreen* f = form();
  EXPECT_EQ(appBarTitle(), "Book Appointment");
  EXPECT_EQ(f->durationChoice()->input()->comboBox()->currentText(), "30 min");
  EXPECT_EQ(f->typeChoice()->input()->comboBox()->currentText(), "Service");
  // A new appointment has no status field, though the body sent further down still carries
  // "scheduled" from the defaults. The edit does have the field.
  EXPECT_EQ(f->statusChoice(), nullptr);
  EXPECT_EQ(f->submitButton()->options().label, "Book Appointment");
  // Nimal Perera preselected once the customer list came.
  ASSERT_TRUE(testui::waitUntil([&] { return f->customerCard()->showsSelected(); }));
  EXPECT_EQ(f->customerCard()->selectedName()->text(), "Nimal Perera");
  EXPECT_TRUE(f->showsTwoColumns());
  testui::saveRestingScreenshot(root.get(), QStringLiteral("appointment_form_create_customer_light"));

  // A blank title: the message, and nothing sent.
  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  EXPECT_EQ(f->titleField()->errorText(), std::optional<QString>("Title is required"));
  EXPECT_TRUE(posts().empty());

  // The day from the calendar, the time from the time picker; both close by Escape too.
  f->pickDate();
  AppCalendarDialog* calendar = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (calendar = overlay<AppCalendarDialog>()) != nullptr; }));
  QTest::keyClick(host->topPanel(), Qt::Key_Escape);
  // The first calendar must be gone before the second is asked for, or the next wait would find
  // the old one.
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<AppCalendarDialog>() == nullptr; }));
  // Tomorrow by Sri Lanka's clock, not the machine's, since the form counts its days there. Near
  // midnight the two can differ by a day.
  const QDate day = TimeSyncService::instance().nowSriLanka().date().addDays(1);
  QTest::keyClick(f->dateField(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return (calendar = overlay<AppCalendarDialog>()) != nullptr; }));
  EXPECT_EQ(calendar->firstDate(), TimeSyncService::instance().nowSriLanka().date().addDays(-365));
  EXPECT_EQ(calendar->lastDate(), TimeSyncService::instance().nowSriLanka().date().addDays(730));
  // Tapping a day only marks it in the dialog; the save button hands it to the form.
  calendar->onDayTapped(day);
  QTest::mouseClick(calendar->saveButton(), Qt::LeftButton);
  // The expected text is built with the English locale, so it doesn't depend on the machine's
  // language. 6 March 2025 would read "Thu, 6 Mar 2025".
  EXPECT_TRUE(testui::waitForValue(
      "the date field", [&] { return f->dateField()->text(); },
      QLocale(QLocale::English).toString(day, "ddd, d MMM yyyy")));
  QTest::mouseClick(f->timeField(), Qt::LeftButton);
  TimePickerDialog* clock = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (clock = overlay<TimePickerDialog>()) != nullptr; }));
  clock->setShownTime(QTime(9, 15));
  QTest::mouseClick(clock->okButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::waitForValue(
      "the time field", [&] { return f->timeField()->text(); }, QString("9:15 AM")));
  choose(f->durationChoice(), QStringLiteral("45 min"));
  choose(f->typeChoice(), QStringLiteral("Follow up"));

  // Two taps while the save runs: one POST, then the form closes with true.
  type(f->titleField(), QStringLiteral("Screen repair consultation"));
  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  // Checked with no wait in between: the click itself must set the loading state, as that is what
  // stops the second tap.
  EXPECT_TRUE(f->submitButton()->isLoading());
  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  // Goes past the button, so the form itself must refuse a second save while the first is running,
  // and not rely on the button's state.
  f->submit();
  ASSERT_TRUE(testui::waitUntil([&] { return form() == nullptr; }));
  ASSERT_EQ(posts().size(), 1u);
  const QByteArray sent = QByteArray::fromStdString(posts().front().body);
  // The same 09:15 as an instant: 03:45 UTC on the chosen day, written with milliseconds as the
  // form sends it.
  const QString at = QDateTime(day, QTime(9, 15), Qt::OffsetFromUTC, 19800).toUTC().toString(Qt::ISODateWithMs);
  // Only the start of the body is compared, which fixes the order of these keys and their values
  // and leaves open what follows the customer's id.
  EXPECT_TRUE(
      sent.startsWith((R"({"title":"Screen repair consultation","appointmentDate":")" + at +
                       R"(","durationMinutes":45,"status":"scheduled","type":"follow_up","customerId":"cust-demo-1")")
                          .toUtf8()))
      << sent.toStdString();
  EXPECT_EQ(router->location(), "/appointments");
  // The saved appointment stands first in the list the provider holds, so the page beneath can
  // show it.
  EXPECT_EQ(container->read(appointmentProvider).state().appointments.first().title, "Screen repair consultation");
}

TEST_F(AppointmentFormTest, ACustomerOutsideTheFirstPageIsNotPreselectedAndTheWidthsSplit) {
  // 799 is the last width with one column: the same form, resized to 800 below, must split without
  // being opened again.
  openForm(QStringLiteral("/appointments/create"), QVariantMap{{"customerId", "cust-not-listed"}}, 799);
  ASSERT_TRUE(customersLoaded());
  EXPECT_FALSE(form()->customerCard()->showsSelected());
  // The card lists at most kShownRows customers at a time, and the unknown id must not disturb
  // that list.
  EXPECT_EQ(form()->customerCard()->rows().size(), BookingCustomerCard::kShownRows);
  EXPECT_FALSE(form()->showsTwoColumns());
  root->resize(800, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return form()->showsTwoColumns(); }));

  // Tab follows the reading order over both columns: the details, the day and
  // time, the choices, the customer card, the notes, the button.
  {
    AppointmentCreateScreen* f = form();
    BookingCustomerCard* card = f->customerCard();
    // The drop-downs are entered by focusTarget(), the widget inside that takes the keyboard,
    // since focusWidget() reports that one and not the field around it.
    QList<QWidget*> expected{
        f->titleField()->input(), f->descriptionField()->input(),     f->dateField(),
        f->timeField(),           f->durationChoice()->focusTarget(), f->typeChoice()->focusTarget(),
        card->newButton(),        card->searchBar()->lineEdit()};
    // The rows depend on the customers loaded, so they are put in at run time, between the search
    // field and the notes.
    for (QAbstractButton* row : card->rows()) expected << row;
    expected << f->notesField()->input() << f->submitButton();
    f->titleField()->input()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> reached{QApplication::focusWidget()};
    // Starts at 1 because the title field is already in the list. Each Tab goes to whatever has
    // the focus now, so one wrong step shows in the rest of the order, and the single comparison
    // at the end prints both lists.
    for (qsizetype i = 1; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached << QApplication::focusWidget();
    }
    EXPECT_EQ(reached, expected);
  }

  // A search that finds nobody says so; a pick, then "Clear", come back to the search.
  BookingCustomerCard* card = form()->customerCard();
  QTest::keyClicks(card->searchBar()->lineEdit(), QStringLiteral("zzzq"));
  ASSERT_TRUE(testui::waitUntil([&] { return card->noResults()->isVisible(); }));
  // The search is sent to the back end as a parameter. The latest request is the one looked at,
  // because the first page was read without it.
  EXPECT_EQ(gets("/api/v1/customers").back().param("search"), "zzzq");
  card->searchBar()->lineEdit()->clear();
  ASSERT_TRUE(testui::waitUntil([&] { return card->rows().size() == BookingCustomerCard::kShownRows; }));
  // Index 1 is the second customer, and Return on a focusable row must pick it just as a click
  // does.
  QTest::keyClick(card->rows().at(1), Qt::Key_Return);
  ASSERT_TRUE(card->showsSelected());
  EXPECT_EQ(form()->input().customerId, std::optional<QString>("cust-demo-2"));
  QTest::mouseClick(card->clearButton(), Qt::LeftButton);
  // The card and the form's input are checked separately: clearing only what is shown would still
  // send the old id.
  EXPECT_FALSE(card->showsSelected());
  EXPECT_FALSE(form()->input().customerId.has_value());
  // Opens a second form without an extra, so with no id to preselect, at a narrow width in the
  // dark theme.
  openForm(QStringLiteral("/appointments/create"), {}, 500, true);
  ASSERT_TRUE(customersLoaded());
  testui::saveRestingScreenshot(root.get(), QStringLiteral("appointment_form_create_narrow_dark"));
}

// An edit of a record that carries only its customer's id: the customer is
// found (in the list, else by its id) and sent back; only "Clear" sends null.
TEST_F(AppointmentFormTest, AnEditKeepsItsCustomerAndSendsItsEightKeys) {
  // The customer list answers nobody, so the customer is read by its id.
  backend.onJson("GET", "/api/v1/customers", 200, QJsonObject{{"data", QJsonArray()}});
  // Carries the customer's id without a name, and a duration, type and status that the form's own
  // lists lack. It goes along as the extra, so the form starts from it and has no need to load the
  // record first.
  const AppointmentModel stored =
      AppointmentModel::fromJson(QJsonObject{{"_id", "apt-demo-2"},
                                             {"appointmentNumber", "APT-0002"},
                                             {"customerId", "cust-demo-1"},
                                             {"title", "Laptop battery replacement"},
                                             {"appointmentDate", "2025-03-14T04:00:00.000Z"},
                                             {"durationMinutes", 50},
                                             {"status", "pending"},
                                             {"type", "repair_visit"}});
  openForm(QStringLiteral("/appointments/apt-demo-2/edit"), stored);
  AppointmentCreateScreen* f = form();
  EXPECT_EQ(appBarTitle(), "Edit Appointment");
  EXPECT_EQ(f->submitButton()->options().label, "Update Appointment");
  // Held values outside the lists stay chosen.
  EXPECT_EQ(f->durationChoice()->input()->comboBox()->currentText(), "50 min");
  EXPECT_EQ(f->typeChoice()->input()->comboBox()->currentText(), "repair_visit");
  ASSERT_NE(f->statusChoice(), nullptr);
  EXPECT_EQ(f->statusChoice()->input()->comboBox()->currentText(), "pending");
  // The status the record holds is one of the six: it is added to the form's own choices so that
  // saving doesn't replace it by another.
  EXPECT_EQ(f->statusChoice()->input()->comboBox()->count(), 6);
  // The name comes later than the form, because the customer is read by id only after the empty
  // list gave no match. The request checked next shows that this was the way taken.
  ASSERT_TRUE(testui::waitUntil([&] { return f->customerCard()->selectedName()->text() == "Nimal Perera"; }));
  EXPECT_FALSE(backend.requestsTo("GET", "/api/v1/customers/cust-demo-1").empty());
  testui::saveRestingScreenshot(root.get(), QStringLiteral("appointment_form_edit_light"));

  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form() == nullptr; }));
  ASSERT_EQ(puts("apt-demo-2").size(), 1u);
  // Nothing was touched, so this is the record handed back: the same instant and the values
  // outside the lists, with "" for the texts it lacked. The appointment number is not among the
  // eight keys.
  EXPECT_EQ(puts("apt-demo-2").front().body,
            R"({"title":"Laptop battery replacement","description":"","appointmentDate":"2025-03-14T04:00:00.000Z",)"
            R"("durationMinutes":50,"status":"pending","type":"repair_visit","customerId":"cust-demo-1","notes":""})");

  // "Clear" sends null.
  openForm(QStringLiteral("/appointments/apt-demo-2/edit"), stored);
  // "Clear" belongs to a chosen customer, so the card must show one before the click.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->customerCard()->showsSelected(); }));
  QTest::mouseClick(form()->customerCard()->clearButton(), Qt::LeftButton);
  QTest::mouseClick(form()->submitButton(), Qt::LeftButton);
  // Waits for the second PUT by count, as the first save of this test is still in the back end's
  // log.
  ASSERT_TRUE(testui::waitUntil([&] { return puts("apt-demo-2").size() == 2u; }));
  // A missing key would fail here: QJsonObject gives an undefined value for it, and isNull() is
  // true only for a null that was really sent.
  EXPECT_TRUE(bodyOf(puts("apt-demo-2").back()).value("customerId").isNull());
}

// Opened by its path alone: progress, the error with "Retry", then the stored
// values; nothing is saved before they are in.
TEST_F(AppointmentFormTest, AnEditByItsIdAloneLoadsFirst) {
  // Stands in front of the demo route until the routes are installed again below.
  backend.onJson("GET", "/api/v1/appointments/:id", 500, QJsonObject{{"message", "Server busy"}});
  // Opened directly because openForm() would wait for the fields, which can't appear while the
  // load fails.
  open(QStringLiteral("/appointments/apt-demo-3/edit"), QSize(1440, 900), true);
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("error"); }));
  // Called on the form itself because the error view stands where the fields would be. A save now
  // would overwrite the stored appointment with values that were never loaded.
  form()->submit();
  EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/appointments/apt-demo-3").empty());
  EXPECT_EQ(appBarTitle(), "Edit Appointment");
  EXPECT_TRUE(testui::showsLabel(form(), QStringLiteral("Server busy")));
  // Puts the working answer back before "Retry" is pressed, so the second read succeeds and brings
  // the stored title.
  installAppointmentRoutes(backend, demo);
  QTest::mouseClick(form()->body()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form()->shownBody() == QLatin1String("form"); }));
  EXPECT_EQ(form()->titleField()->text(), "Printer pickup");
  testui::saveRestingScreenshot(root.get(), QStringLiteral("appointment_form_edit_dark"));
}

TEST_F(AppointmentFormTest, AFailedSaveKeepsTheEntries) {
  // Replaces the demo answer for creation, so the save runs as usual and fails only at the back
  // end.
  backend.onJson("POST", "/api/v1/appointments", 400, QJsonObject{{"message", "Slot taken"}});
  openForm(QStringLiteral("/appointments/create"));
  type(form()->titleField(), QStringLiteral("Router setup"));
  QTest::mouseClick(form()->submitButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Slot taken")));
  // The message can show before the save has quite ended, so the end is awaited too. After it the
  // form must still be there with its entries, ready for another try, where a successful save
  // would have closed it.
  ASSERT_TRUE(testui::waitUntil([&] { return !form()->isSubmitting(); }));
  EXPECT_EQ(form()->titleField()->text(), "Router setup");
  EXPECT_EQ(router->location(), "/appointments/create");
}

}  // namespace
