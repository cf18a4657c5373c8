// The staff directory, the employee form and its permissions matrix as the
// router shows them, against the demo back end's six employees and three
// locations (or a scripted reply where a test says so).

#include "features/employees/domain/employee_permission_catalog.h"
#include "features/employees/presentation/providers/employees_provider.h"
#include "features/employees/presentation/screens/employee_create_screen.h"
#include "features/employees/presentation/screens/employee_list_screen.h"
#include "features/employees/presentation/widgets/branch_assignment_card.h"
#include "features/employees/presentation/widgets/employee_list_model.h"
#include "features/employees/presentation/widgets/employee_permissions_matrix.h"
#include "features/employees/presentation/widgets/help_tip.h"

#include "core/services/time_sync_service.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_card_table.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/password_validator.h"
#include "core/widgets/toast_card.h"
#include "support/accessibility_tree.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"
#include "support/walk_steps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>

namespace {

const QString kKasunSilva = QStringLiteral("64a000000000000000000006");

// Parses the sent body into an OrderedJson so a test can compare key order, which a QJsonObject
// would lose by sorting its keys. The parse result is dereferenced unchecked, so pass a request
// whose body is valid JSON.
OrderedJson employeeScreensBody(const RecordedRequest& request) {
  return *OrderedJson::parse(QByteArray::fromStdString(request.body));
}

// Drives the real pages through the router and checks both sides: what the widgets show and what
// the back end recorded. A test usually calls start(), waits with formShown() or listShown(), acts
// through click(), flip() or clickCardButton(), waits for a toast, and then reads
// backend.requestsTo(). A route registered inside a test with backend.on() takes over from the
// demo route for the same method and path.
class EmployeeScreensTest : public testscope::ShellScreenTest {
 protected:
  // GoogleTest builds a new fixture for each test, so the demo routes are installed afresh here
  // and a test's own replies do not carry over to the next one.
  EmployeeScreensTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
  }

  // Opens an address at a given window size. The size decides the layout under test: 1440 wide
  // gives the table and the scrolling matrix, 375 gives cards and the narrow form. It may be
  // called again within one test to open another address or theme.
  void start(const QString& location, int width = 1440, int height = 900, bool dark = false) {
    open(location, QSize(width, height), dark);
    // The first page laid out before the window knew its width may have widened it.
    root->resize(width, height);
    settle();
  }
  // Looks the page up at each call and gives null while no such page is shown, so the waits below
  // test the pointer before they use it. Prefer calling it again to keeping the pointer across a
  // navigation.
  EmployeeCreateScreen* form() const { return page<EmployeeCreateScreen>(); }
  EmployeeListScreen* list() const { return page<EmployeeListScreen>(); }
  // Waits for the body named "form", so a page that is still loading, has failed or found no
  // employee does not count as shown.
  bool formShown() {
    return testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("form"); });
  }
  bool listShown() {
    return testui::waitUntil([&] { return list() && list()->shownBody() == QLatin1String("list"); });
  }
  // Finds the first visible button under the root with exactly this text, which includes the
  // buttons of open dialogs. Hidden ones are skipped because a folded or covered page may hold the
  // same text. Null means no match, and click() reports that as a failure.
  QPushButton* button(const QString& text) const {
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
      if (b->isVisible() && b->text() == text) return b;
    }
    return nullptr;
  }
  // Polls the current toast and nothing else, so a toast left over from an earlier step with the
  // same text would satisfy it at once.
  bool toastSays(const QString& text) {
    return testui::waitUntil([&] { return AppToast::current() && AppToast::current()->message() == text; });
  }
  void click(QWidget* w) {
    // A fatal assertion returns from this helper alone, not from the test that called it. The test
    // is marked as failed but its next lines still run.
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
  }
  // Goes through a real mouse click rather than setting the permission, so the switch's own
  // handling and the matrix's change rule both run. An action's switch needs its feature switched
  // on first, since its grid is hidden until then.
  void flip(const QString& key) { click(form()->matrix()->switchFor(key)); }
  // The required fields of a new account.
  void fillAccount(const QString& name, const QString& username) {
    testui::type(form()->fullNameField(), name);
    testui::type(form()->usernameField(), username);
    // This password meets all five criteria of the strength checklist, as the registration test
    // confirms, so validation does not stop the save.
    testui::type(form()->passwordField(), QStringLiteral("Temp@5678"));
  }
  // Finds the row by id because the order of the list is not the order of the ids. Gives -1 when
  // the id is absent; check for that before using the row where it could happen.
  int rowOf(const QString& id) const {
    for (int r = 0; r < list()->listModel()->employeeCount(); ++r) {
      if (list()->listModel()->employeeAt(r).id == id) return r;
    }
    return -1;
  }
  // Presses a button inside a card by position: the card's rectangle goes to EmployeeCard, which
  // returns the button's rectangle, and the click lands on the centre of that in the viewport. The
  // toggle button's rectangle is worked out from the employee's record as well.
  void clickCardButton(int row, EmployeeRowAction action) {
    QListView* view = list()->listView();
    const QModelIndex index = list()->listModel()->index(row);
    // Scroll before asking for the rectangle: visualRect() is in viewport coordinates and changes
    // with the scroll position, and a row outside the viewport could not be clicked.
    view->scrollTo(index);
    const QRect r = view->visualRect(index);
    const QRect target = action == EmployeeRowAction::edit
                             ? EmployeeCard::editButton(r)
                             : EmployeeCard::toggleButton(r, list()->listModel()->employeeAt(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, target.center());
  }
};

TEST_F(EmployeeScreensTest, RegistersANewAccountWithTheBodyInOrderAndTheDefaultBranch) {
  start(QStringLiteral("/employees"));
  ASSERT_TRUE(listShown());
  // Pushed on top of the directory rather than opened with start(), so that the form has a page to
  // return to when it closes after the save.
  push(QStringLiteral("/employees/create"));
  ASSERT_TRUE(formShown());
  EXPECT_TRUE(form()->isWide());
  EXPECT_TRUE(form()->matrix()->scrolls());
  EXPECT_FALSE(form()->section(EmployeeCreateScreen::Section::contact)->isExpanded());

  // Nothing typed: the three required fields say so at once and nothing is sent.
  click(form()->saveButton());
  // The errors are read straight after the click with no wait, so this also requires the
  // validation to run synchronously.
  EXPECT_EQ(form()->fullNameField()->errorText(), "Full name is required.");
  EXPECT_EQ(form()->usernameField()->errorText(), "Username is required.");
  EXPECT_EQ(form()->passwordField()->errorText(), "Temporary password is required.");
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/employees").empty());

  // The default location becomes the home branch once the locations are in.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->homeBranch() == kDemoMainBranch; }));
  EXPECT_EQ(form()->allowedBranches(), QStringList{kDemoMainBranch});
  fillAccount(QStringLiteral("Nimali Perera"), QStringLiteral("nimali_p"));
  EXPECT_EQ(form()->strengthChecklist()->shownCriteria(), QList<bool>({true, true, true, true, true}));
  // The branches section is unfolded first so its card can be worked with on screen.
  click(form()->section(EmployeeCreateScreen::Section::branches)->header());
  BranchAssignmentCard* branches = form()->branchCard();
  EXPECT_EQ(branches->homeField()->comboBox()->currentText(), "Main Branch");
  // The home branch is among the allowed branches, and its tick box is disabled so that it cannot
  // be unticked there.
  EXPECT_FALSE(branches->tickBox(kDemoMainBranch)->isEnabled());
  // "All Branches (Unrestricted Access)": still sent as the default location.
  branches->chooseHome(std::nullopt);
  EXPECT_EQ(branches->shownState(), "unrestricted");
  // The order matters: pos_view is the feature's own switch, and turning it on shows the grid that
  // holds pos_sell.
  flip(QStringLiteral("pos_view"));
  flip(QStringLiteral("pos_sell"));
  shot(QStringLiteral("employee_form_wide"));

  click(form()->saveButton());
  ASSERT_TRUE(toastSays(QStringLiteral("Employee account created successfully.")));
  const auto posts = backend.requestsTo("POST", "/api/v1/employees");
  // One click must make exactly one request. Being fatal, the check also protects the call to
  // back() below from an empty list.
  ASSERT_EQ(posts.size(), 1u);
  const OrderedJson body = employeeScreensBody(posts.back());
  // Fifteen keys are sent although three text fields were typed: untouched ones such as "email"
  // and "nic" go along too. Comparing the list as a whole pins down presence and order together.
  EXPECT_EQ(body.keys(), QStringList({"fullName", "email", "phone", "password", "permissions", "username", "nic",
                                      "address", "designation", "emergencyContactName", "emergencyContactPhone", "dob",
                                      "gender", "branchId", "allowedBranchIds"}));
  // The permissions carry the whole catalog in its own order, with the ungranted keys included,
  // not just the two that were switched on.
  EXPECT_EQ(body.value("permissions").keys(), EmployeePermissionCatalog::keys());
  EXPECT_TRUE(body.value("permissions").value("pos_sell").toBool());
  // Nobody chose a gender here, so this is the form's starting value, sent in lower case.
  EXPECT_EQ(body.value("gender").toString(), "male");
  EXPECT_EQ(body.value("password").toString(), "Temp@5678");
  EXPECT_EQ(body.value("branchId").toString(), kDemoMainBranch);
  EXPECT_EQ(body.value("allowedBranchIds").toJson(), QByteArray("[\"" + kDemoMainBranch.toUtf8() + "\"]"));
  // The list was loaded again and the page closed.
  ASSERT_TRUE(listShown());
  // Reads the shared provider rather than the page, to show that the reloaded state itself holds
  // the new account, at the head of the list.
  const auto& listed = container->read(employeesProvider).state();
  ASSERT_TRUE(listed.hasValue());
  EXPECT_EQ(listed.value().first().fullName, "Nimali Perera");
}

// Covers an edit form opened directly by address, when no list has been loaded that could supply
// the record. The gate holds the list's reply so the loading state can be examined, and the stored
// record uses older permission keys and mixed formats to exercise the conversion in both
// directions.
TEST_F(EmployeeScreensTest, AnEditOpenedByAddressWaitsForTheListThenSendsItsValues) {
  auto gate = ReplyGate::make();
  backend.on("GET", "/api/v1/employees", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{
        {"employees", QJsonArray{QJsonObject{{"_id", "64a000000000000000000006"},
                                             {"fullName", "Kasun Silva"},
                                             {"username", "cashier"},
                                             {"email", "cashier@kavori.app"},
                                             {"gender", "FEMALE"},
                                             {"dob", "1990-05-04"},
                                             {"dateOfJoining", "2024-03-01T18:30:00.000Z"},
                                             {"branchId", "64c000000000000000000001"},
                                             {"permissions", QJsonObject{{"pos", true}, {"cash_drawer", true}}}}}}});
    r.gate = gate;
    return r;
  });
  // Echoes the sent body as the stored record and adds the id from the path, since the body
  // carries no "_id" of its own.
  backend.on("PUT", "/api/v1/employees/:id", [](const RecordedRequest& r) {
    QJsonObject stored = r.json().toObject();
    stored.insert("_id", QString::fromStdString(r.pathParams.at("id")));
    return ScriptedResponse::data(stored);
  });
  start(QStringLiteral("/employees/edit/") + kKasunSilva);
  // Waiting until the gate holds a request proves that the load has really started, so the
  // "loading" check below does not depend on timing.
  ASSERT_TRUE(testui::waitUntil([&] { return form() && gate->held() >= 1; }));
  EXPECT_EQ(form()->shownBody(), "loading");
  // Calls submit() on the page itself while the record is still on its way. The check for PUT
  // requests comes after the form has appeared, which gives a wrongly sent one time to be
  // recorded.
  form()->submit();  // nothing to save yet
  gate->open();
  ASSERT_TRUE(formShown());
  EXPECT_TRUE(backend.requestsTo("PUT", ("/api/v1/employees/" + kKasunSilva).toStdString()).empty());

  // The stored values, the older keys upgraded.
  EXPECT_EQ(form()->fullNameField()->text(), "Kasun Silva");
  EXPECT_TRUE(form()->emailField()->lineEdit()->isReadOnly());
  // The stored "FEMALE" is shown as "Female" and goes back as "female" at the end of this test, so
  // the three spellings must map onto one another.
  EXPECT_EQ(form()->genderField()->value(), "Female");
  // The timestamp is turned into a Sri Lankan calendar day: 18:30 UTC on 1 March plus 5:30 is
  // 00:00 on 2 March. The birth date below has no time part and keeps its day.
  EXPECT_EQ(form()->joiningField()->text(), "2024-03-02");
  EXPECT_EQ(form()->dobField()->text(), "1990-05-04");
  // "pos" opens into the first three keys and "cash_drawer" into the last three, so someone with
  // the older grants keeps these rights under the newer names.
  for (const char* key : {"pos_view", "pos_view_sales_history", "pos_sell", "cash_drawer_view",
                          "cash_drawer_open_shift", "cash_drawer_close_shift"}) {
    EXPECT_TRUE(form()->matrix()->switchFor(QString::fromLatin1(key))->isChecked()) << key;
  }
  // The upgraded "pos" is dropped from the form's map. "bypassWarranty" is present although the
  // record did not have it, so contains() says nothing about whether it is granted.
  EXPECT_FALSE(form()->permissions().contains(QStringLiteral("pos")));
  EXPECT_TRUE(form()->permissions().contains(QStringLiteral("bypassWarranty")));
  // The upgrade does not hand out the whole feature: voiding a sale stays off until someone
  // switches it on.
  EXPECT_FALSE(form()->matrix()->switchFor(QStringLiteral("pos_void_sale"))->isChecked());
  EXPECT_TRUE(form()->matrix()->gridOf(QStringLiteral("pos_view"))->isVisible());

  click(button(QStringLiteral("Save Configurations")));
  ASSERT_TRUE(toastSays(QStringLiteral("Employee updated successfully.")));
  const auto puts = backend.requestsTo("PUT", ("/api/v1/employees/" + kKasunSilva).toStdString());
  ASSERT_EQ(puts.size(), 1u);
  const OrderedJson body = employeeScreensBody(puts.back());
  EXPECT_EQ(body.keys().mid(0, 4), QStringList({"fullName", "phone", "status", "permissions"}));
  EXPECT_TRUE(body.contains("dateOfJoining"));
  // The day that was shown is sent as a plain date, not the original timestamp.
  EXPECT_EQ(body.value("dateOfJoining").toString(), "2024-03-02");
  // The password was left alone, so its key is left out altogether. The read-only e-mail is still
  // sent with its stored value.
  EXPECT_FALSE(body.contains("password"));
  EXPECT_EQ(body.value("email").toString(), "cashier@kavori.app");
  EXPECT_EQ(body.value("gender").toString(), "female");
}

TEST_F(EmployeeScreensTest, AnUnknownIdSaysSoAndAFailedLoadOffersRetry) {
  // Here the list loads normally but holds no such id, which must lead to "notFound" and not to
  // "error".
  start(QStringLiteral("/employees/edit/nobody"));
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("notFound"); }));
  EXPECT_NE(shownText(QStringLiteral("Employee not found.")), nullptr);
  EXPECT_TRUE(form()->notFoundBackButton()->isVisible());

  // The route reads this flag at each request, so changing it alters the next reply without
  // registering the route again. It is atomic so that the handler may run on a thread other than
  // the test's.
  std::atomic<bool> down{true};
  backend.on("GET", "/api/v1/employees", [&down](const RecordedRequest&) {
    if (down) return ScriptedResponse::message(500, QStringLiteral("Server busy"));
    // An id and a name are enough for the form to open; the other fields of the record are absent
    // here.
    return ScriptedResponse::data(QJsonArray{QJsonObject{{"_id", "e9"}, {"fullName", "Found Later"}}});
  });
  start(QStringLiteral("/employees/edit/e9"));
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("error"); }));
  ASSERT_NE(form()->retryButton(), nullptr);
  // The back end must be up again before the click, because the retry sends its request straight
  // away.
  down = false;
  click(form()->retryButton());
  ASSERT_TRUE(formShown());
  EXPECT_EQ(form()->fullNameField()->text(), "Found Later");
}

TEST_F(EmployeeScreensTest, FailedSavesKeepTheFormAndFoldedFieldsAreStillChecked) {
  start(QStringLiteral("/employees/create"), 375, 812);
  ASSERT_TRUE(formShown());
  EXPECT_FALSE(form()->isWide());
  EXPECT_FALSE(form()->matrix()->scrolls());
  fillAccount(QStringLiteral("Ann Silva"), QStringLiteral("ann_s"));

  // An e-mail with a trailing space, folded away: the save stops and shows it.
  click(form()->section(EmployeeCreateScreen::Section::contact)->header());
  testui::type(form()->emailField(), QStringLiteral("ann@shop.lk "));
  // Folding the section hides the bad field but must not take it out of validation. The save has
  // to unfold the section again, or the user would see no reason for the refusal.
  form()->section(EmployeeCreateScreen::Section::contact)->setExpanded(false);
  click(form()->saveButton());
  EXPECT_EQ(form()->emailField()->errorText(), "Enter a valid email address.");
  EXPECT_TRUE(form()->section(EmployeeCreateScreen::Section::contact)->isExpanded());
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/employees").empty());

  // A taken e-mail: the server's sentence becomes the form's.
  testui::type(form()->emailField(), QStringLiteral("cashier@kavori.app"));
  click(form()->saveButton());
  ASSERT_TRUE(toastSays(QStringLiteral("This email address is already in use. Please choose another.")));
  // After a refused save the form must still be there with what was typed, so the user can correct
  // one field and try again.
  ASSERT_TRUE(formShown());
  EXPECT_EQ(form()->fullNameField()->text(), "Ann Silva");
  shot(QStringLiteral("employee_form_narrow"));

  // A verification requirement: "OTP_REQUIRED", and the form stays.
  backend.on("POST", "/api/v1/employees", [](const RecordedRequest&) {
    // The reply is a success at the HTTP level but holds no employee, so it must be treated as a
    // failed create and not as a new record.
    return ScriptedResponse::data(QJsonObject{{"otpRequired", true}});
  });
  // Clears the previous toast so that what the next wait sees comes from this save.
  AppToast::dismiss();
  click(form()->saveButton());
  ASSERT_TRUE(toastSays(QStringLiteral("OTP_REQUIRED")));
  ASSERT_TRUE(formShown());
  EXPECT_EQ(form()->usernameField()->text(), "ann_s");

  // The birth-date picker opens 22 years back.
  click(form()->section(EmployeeCreateScreen::Section::personal)->header());
  // The argument true selects the birth date; the chosen day ends up in dobField() below.
  form()->selectDate(true);
  AppCalendarDialog* calendar = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (calendar = overlay<AppCalendarDialog>()) != nullptr; }));
  // Taken from the same clock in Sri Lankan time, since the test machine's own date may differ
  // from it around midnight.
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  ASSERT_TRUE(calendar->rangeStart().has_value());
  // 8030 is 22 times 365. Leap days are not counted, so the opening day falls a few days after the
  // date exactly 22 calendar years ago.
  EXPECT_EQ(calendar->rangeStart()->date(), today.addDays(-8030));
  EXPECT_EQ(calendar->firstDate(), QDate(1940, 1, 1));
  EXPECT_EQ(calendar->lastDate(), today);
  calendar->onDayTapped(QDate(1995, 7, 9));
  // Tapping a day only marks it; the field takes it after "Save", and the wait allows for the
  // dialog closing first.
  click(button(QStringLiteral("Save")));
  ASSERT_TRUE(testui::waitUntil([&] { return form()->dobField()->text() == QLatin1String("1995-07-09"); }));
}

TEST_F(EmployeeScreensTest, WithoutLocationsNoBranchIsSent) {
  backend.on("GET", "/api/v1/locations", [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });
  start(QStringLiteral("/employees/create"));
  ASSERT_TRUE(formShown());
  // Before the reply arrives there are no locations either. Waiting for the request and then
  // settling makes sure that "none" below is the answer to an empty list and not just the starting
  // state.
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("GET", "/api/v1/locations").empty(); }));
  settle();
  EXPECT_EQ(form()->branchCard()->shownState(), "none");
  fillAccount(QStringLiteral("Solo"), QStringLiteral("solo"));
  click(form()->saveButton());
  ASSERT_TRUE(toastSays(QStringLiteral("Employee account created successfully.")));
  const OrderedJson body = employeeScreensBody(backend.requestsTo("POST", "/api/v1/employees").back());
  // With no location to fall back on, the branch reads as null and the allowed list is an empty
  // array, and the account is still created.
  EXPECT_TRUE(body.value("branchId").isNull());
  EXPECT_EQ(body.value("allowedBranchIds").toJson(), QByteArray("[]"));
}

// Walks one feature through the rule that ties its switch to its actions, then checks keyboard
// order, help texts and the column count. The switch pointers taken at the start are compared
// again later, because a rebuilt matrix would lose focus and running animations.
TEST_F(EmployeeScreensTest, TheMatrixFollowsTheChangeRuleInPlace) {
  start(QStringLiteral("/employees/create"));
  ASSERT_TRUE(formShown());
  EmployeePermissionsMatrix* matrix = form()->matrix();
  // The demo business has no hotel: four groups, once its profile is in.
  ASSERT_TRUE(testui::waitUntil([&] { return !matrix->shownGroups().isEmpty(); }));
  EXPECT_EQ(matrix->shownGroups(), QStringList({"Sales & customer service", "Products & purchasing",
                                                "Operations & money", "Insights & reports"}));
  EXPECT_EQ(matrix->shownFeatures().size(), 17);
  // In this feature invoices_view is the feature's own switch and invoices_void one of its
  // actions. Both pointers must stay valid through the clicks that follow.
  AppSwitch* invoices = matrix->switchFor(QStringLiteral("invoices_view"));
  AppSwitch* voiding = matrix->switchFor(QStringLiteral("invoices_void"));
  EXPECT_FALSE(matrix->gridOf(QStringLiteral("invoices_view"))->isVisible());
  click(invoices);
  EXPECT_TRUE(matrix->gridOf(QStringLiteral("invoices_view"))->isVisible());
  click(voiding);
  click(matrix->switchFor(QStringLiteral("invoices_create")));
  click(voiding);  // off again: the feature stays on
  EXPECT_TRUE(form()->permissions().value(QStringLiteral("invoices_view")));
  // Voiding is switched on again so that, together with creating, two actions are on when the
  // feature goes off. Turning the feature back on must then bring neither of them back.
  click(voiding);
  click(invoices);  // off: every action off, the grid gone
  EXPECT_FALSE(matrix->gridOf(QStringLiteral("invoices_view"))->isVisible());
  click(invoices);
  for (const QString& key : EmployeePermissionCatalog::featureActions().first().second) {
    EXPECT_FALSE(form()->permissions().value(key)) << key.toStdString();
    EXPECT_FALSE(matrix->switchFor(key)->isChecked()) << key.toStdString();
  }
  // Tab goes from one action's switch to the next in reading order.
  const QStringList& actions = EmployeePermissionCatalog::featureActions().first().second;
  for (qsizetype i = 1; i < actions.size(); ++i) {
    // Focus is set afresh before each Tab, so one wrong step fails for its own pair and does not
    // shift the pairs after it.
    matrix->switchFor(actions[i - 1])->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), matrix->switchFor(actions[i])) << actions[i].toStdString();
  }
  // The same switches, updated in place.
  EXPECT_EQ(matrix->switchFor(QStringLiteral("invoices_view")), invoices);
  EXPECT_EQ(matrix->switchFor(QStringLiteral("invoices_void")), voiding);

  // Each switch is named by its label and described by its help text, which
  // also shows as a tooltip once the pointer has rested 450 ms.
  EXPECT_EQ(voiding->accessibleName(), "Void invoices");
  EXPECT_EQ(voiding->accessibleDescription(), "Lets this employee void an invoice.");
  EXPECT_TRUE(matrix->showsShield(QStringLiteral("invoices_void")));
  EXPECT_FALSE(matrix->showsShield(QStringLiteral("invoices_create")));
  // The delay is checked through its timer: an enter event starts it and a leave event must leave
  // it stopped. Calling show() directly checks the text without waiting out the 450 ms.
  HelpTip* help = matrix->helpOf(QStringLiteral("invoices_view"));
  EXPECT_EQ(help->delay()->interval(), HelpTip::kDelayMs);
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(invoices, &enter);
  EXPECT_TRUE(help->delay()->isActive());
  help->show();
  EXPECT_EQ(QToolTip::text(), "Lets this employee open and view invoices.");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(invoices, &leave);
  EXPECT_FALSE(help->delay()->isActive());
  const auto tree = testui::accessibleTree(matrix);
  // Looks the switch up by role and name, the way a screen reader would: it must be exposed as a
  // check box carrying its label.
  EXPECT_NE(testui::findNode(tree, QAccessible::CheckBox, QStringLiteral("Complete sales")), nullptr);

  // One action column below 520 pixels of grid width, two from 520 (a matrix of
  // its own, its window sized to give the grid each width).
  QWidget window;
  testui::applyTheme(&window, false);
  auto* column = new QVBoxLayout(&window);
  auto* alone = new EmployeePermissionsMatrix(*container, false, false, {}, &window);
  column->addWidget(alone);
  PermissionMap granted = EmployeePermissionCatalog::defaults();
  // The feature must be granted, or its grid would stay hidden and have no width to measure.
  granted.set(QStringLiteral("invoices_view"), true);
  granted.set(QStringLiteral("invoices_void"), true);
  alone->setPermissions(granted);
  window.resize(800, 1400);
  window.show();
  PermissionActionGrid* grid = alone->gridOf(QStringLiteral("invoices_view"));
  ASSERT_TRUE(testui::waitUntil([&] { return grid->isVisible() && grid->width() > 0; }));
  // The width taken up by everything around the grid, which stays the same as the window is
  // resized. If the grid were 740 wide in the 800 window, this would be 60, and a window of 579
  // would give a grid of 519.
  const int around = window.width() - grid->width();
  for (int width : {519, 520}) {
    window.resize(around + width, 1400);
    ASSERT_TRUE(testui::waitUntil([&] { return grid->width() == width; })) << grid->width();
    testui::waitForRest(&window);
    EXPECT_EQ(grid->columns(), width == 519 ? 1 : 2);
    // Six actions make six rows in one column and three rows in two, so the height must halve
    // exactly where the second column appears.
    EXPECT_EQ(grid->height(), (width == 519 ? 6 : 3) * PermissionActionGrid::kRowHeight);
    testui::saveScreenshot(grid->parentWidget()->parentWidget(), QStringLiteral("employee_matrix_%1").arg(width));
  }
}

// Starts in the first field and moves on with Tab alone, so the order of the required fields and
// the eye button is what is tested. Each step sends the key to whichever widget has focus at that
// moment.
TEST_F(EmployeeScreensTest, TheFormByKeyboardAndInTheDarkTheme) {
  start(QStringLiteral("/employees/create"), 1440, 900, true);
  ASSERT_TRUE(formShown());
  form()->fullNameField()->input()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form()->usernameField()->input());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form()->passwordField()->input());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form()->passwordEye());
  // Space presses the eye button, which shows the password as plain text. Its accessible name must
  // change with it, as it describes what the next press will do.
  QTest::keyClick(form()->passwordEye(), Qt::Key_Space);
  EXPECT_EQ(form()->passwordField()->lineEdit()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(form()->passwordEye()->accessibleName(), "Hide password");
  // A section header opens by keyboard.
  QWidget* header = form()->section(EmployeeCreateScreen::Section::contact)->header();
  header->setFocus();
  QTest::keyClick(header, Qt::Key_Return);
  EXPECT_TRUE(form()->section(EmployeeCreateScreen::Section::contact)->isExpanded());
  flip(QStringLiteral("pos_view"));
  shot(QStringLiteral("employee_form_wide_dark"));
  start(QStringLiteral("/employees/create"), 375, 812, true);
  ASSERT_TRUE(formShown());
  shot(QStringLiteral("employee_form_narrow_dark"));
}

TEST_F(EmployeeScreensTest, TheDirectoryInTableAndCards) {
  start(QStringLiteral("/employees"));
  ASSERT_TRUE(listShown());
  EmployeeListModel* model = list()->listModel();
  // Fatal, because the loop below reads six rows by number.
  ASSERT_EQ(model->employeeCount(), 6);
  EXPECT_TRUE(list()->isWide());
  EXPECT_TRUE(list()->tableHeader()->isVisible());
  QList<int> numbers;
  // Numbers run downwards: the first of six rows shows 6 and the last shows 1, so a row's number
  // is the count minus its index.
  for (int r = 0; r < 6; ++r) numbers << model->index(r).data(EmployeeListModel::RowNumberRole).toInt();
  EXPECT_EQ(numbers, QList<int>({6, 5, 4, 3, 2, 1}));
  QStringList heads;
  for (const AppCardTableColumn& c : list()->tableHeader()->columns()) heads << c.label;
  EXPECT_EQ(heads, QStringList({"Employee Name", "Contact Info", "Status"}));
  shot(QStringLiteral("employee_list_wide"));

  // The chips the owner sees: granted keys in the map's order; "invoices_create"
  // by its key.
  const int kasunPerera = rowOf(QStringLiteral("e1"));
  EXPECT_EQ(model->chipsAt(kasunPerera),
            QStringList({"customers", "customers_view", "invoices_create", "invoices_view"}));
  // A key without a label of its own is shown as the bare key, while "grns" does have one.
  EXPECT_EQ(EmployeeChips::of(QStringLiteral("invoices_create"), false).label, "invoices_create");
  EXPECT_EQ(EmployeeChips::of(QStringLiteral("grns"), false).label, "GRN");

  // A table row opens the edit form with its record.
  QListView* view = list()->listView();
  // The click goes to the middle of the row, so the whole row must act as the link to the edit
  // form and not just a button in it.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(kasunPerera)).center());
  ASSERT_TRUE(formShown());
  EXPECT_EQ(form()->fullNameField()->text(), "Kasun Perera");
  // The edit form was pushed over the directory, so popping it must succeed and bring the list
  // back.
  EXPECT_TRUE(router->pop());
  ASSERT_TRUE(listShown());
  settle();

  // Narrow: cards, numbered the same; a pending account shows green and "Suspend".
  // (The wide shell's sidebar holds the first resize above 375; the second lands.)
  root->resize(375, 812);
  settle();
  root->resize(375, 812);
  ASSERT_TRUE(testui::waitUntil([&] { return !list()->isWide(); }));
  EXPECT_FALSE(list()->tableHeader()->isVisible());
  const int pending = rowOf(QStringLiteral("e4"));
  // The same rule as in the table: with six employees, a card at index 2 would show 4.
  EXPECT_EQ(model->index(pending).data(EmployeeListModel::RowNumberRole).toInt(), 6 - pending);
  // A pending account counts as not suspended, so the action it offers, also in its accessible
  // description, is to suspend.
  EXPECT_FALSE(model->index(pending).data(EmployeeListModel::SuspendedRole).toBool());
  EXPECT_TRUE(model->index(pending).data(Qt::AccessibleDescriptionRole).toString().contains("suspends"));
  settle();
  shot(QStringLiteral("employee_list_cards"));

  // Both forms in the dark theme.
  start(QStringLiteral("/employees"), 1440, 900, true);
  ASSERT_TRUE(listShown());
  shot(QStringLiteral("employee_list_wide_dark"));
  start(QStringLiteral("/employees"), 375, 812, true);
  ASSERT_TRUE(listShown());
  shot(QStringLiteral("employee_list_cards_dark"));
}

// Takes one suspension through cancel, Escape, a server error and success. The first three must
// leave the record alone; the last must send the right body and touch a single row of the model.
TEST_F(EmployeeScreensTest, SuspendingAsksThenSendsTheWholeMapAndRepaintsOneRow) {
  start(QStringLiteral("/employees"), 375, 812);
  ASSERT_TRUE(listShown());
  const int row = rowOf(kKasunSilva);
  ASSERT_GE(row, 0);
  const std::string path = ("/api/v1/employees/" + kKasunSilva).toStdString();

  // "Cancel" sends nothing.
  clickCardButton(row, EmployeeRowAction::toggleStatus);
  QWidget* dialog = nullptr;
  // The overlay host may not exist before the first dialog, hence the null check here. The later
  // waits use it directly because this one has already proved it is there.
  ASSERT_TRUE(testui::waitUntil([&] { return (dialog = host ? host->topContent() : nullptr) != nullptr; }));
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("employeeStatusMessage"))->text(),
            "Are you sure you want to suspend Kasun Silva? This will immediately revoke their access to the system.");
  EXPECT_NE(testui::shownText(dialog, QStringLiteral("Suspend Employee")), nullptr);
  EXPECT_EQ(dialog->parentWidget()->accessibleName(), "Suspend Employee");
  shot(QStringLiteral("employee_status_dialog"));
  click(button(QStringLiteral("Cancel")));
  // Wait for the dialog to be gone before checking that nothing was sent, so that a request made
  // on closing would be caught.
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() == nullptr; }));
  EXPECT_TRUE(backend.requestsTo("PUT", path).empty());

  // By keyboard: Alt+S on the focused card; Escape closes the question.
  QListView* view = list()->listView();
  view->setFocus();
  // The shortcut acts on the current card, so the row has to be made current as well as the view
  // focused.
  view->setCurrentIndex(list()->listModel()->index(row));
  QTest::keyClick(view, Qt::Key_S, Qt::AltModifier);
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() != nullptr; }));
  // Sent to the focused widget and not to the view, because the open dialog must have taken the
  // focus.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() == nullptr; }));
  EXPECT_TRUE(backend.requestsTo("PUT", path).empty());

  // A failure: the error toast, the row as it was.
  backend.on("PUT", "/api/v1/employees/:id",
             [](const RecordedRequest&) { return ScriptedResponse::message(500, QStringLiteral("Server busy")); });
  clickCardButton(row, EmployeeRowAction::toggleStatus);
  ASSERT_TRUE(testui::waitUntil([&] { return button(QStringLiteral("Suspend")) != nullptr; }));
  click(button(QStringLiteral("Suspend")));
  ASSERT_TRUE(toastSays(QStringLiteral("Server busy")));
  // The model still says active after the error, so a suspension the server refused must not
  // remain on screen.
  EXPECT_EQ(list()->listModel()->employeeAt(row).status, QStringLiteral("active"));

  // Confirmed: the name, phone, new status and the whole parsed map go back.
  installEmployeeRoutes(backend, demo);
  // The spies are created after the failed attempt, so their counts cover the successful update
  // alone.
  QSignalSpy changed(list()->listModel(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(list()->listModel(), &QAbstractItemModel::modelReset);
  clickCardButton(row, EmployeeRowAction::toggleStatus);
  ASSERT_TRUE(testui::waitUntil([&] { return button(QStringLiteral("Suspend")) != nullptr; }));
  click(button(QStringLiteral("Suspend")));
  ASSERT_TRUE(toastSays(QStringLiteral("Employee suspended successfully.")));
  // The refused attempt was recorded under the same path, so the last request is the one that
  // counts.
  const OrderedJson body = employeeScreensBody(backend.requestsTo("PUT", path).back());
  EXPECT_EQ(body.keys(), QStringList({"fullName", "phone", "status", "permissions"}));
  EXPECT_EQ(body.value("status").toString(), "suspended");
  // Unlike the edit form, which drops "pos" after upgrading it, this path returns the parsed map
  // as it is, with 45 keys and the older ones among them. A shorter map could lose rights that
  // nobody meant to change.
  EXPECT_EQ(body.value("permissions").size(), 45);
  EXPECT_TRUE(body.value("permissions").value("pos").toBool());
  ASSERT_TRUE(
      testui::waitUntil([&] { return list()->listModel()->employeeAt(row).status == QStringLiteral("suspended"); }));
  // A model reset would clear the view's selection and current row. The update must arrive as one
  // dataChanged for this row instead.
  EXPECT_EQ(reset.count(), 0);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), row);
  EXPECT_TRUE(list()->listModel()->index(row).data(Qt::AccessibleDescriptionRole).toString().contains("activates"));
  settle();
  shot(QStringLiteral("employee_list_cards_suspended"));
}

TEST_F(EmployeeScreensTest, LoadingFailedAndEmptyStates) {
  auto gate = ReplyGate::make();
  std::atomic<bool> empty{false};
  backend.on("GET", "/api/v1/employees", [gate, &empty](const RecordedRequest&) {
    // A null list is a valid answer meaning no employees, so it must lead to the "empty" body and
    // not to an error.
    if (empty) return ScriptedResponse::data(QJsonObject{{"employees", QJsonValue::Null}});
    ScriptedResponse r = ScriptedResponse::message(500, QStringLiteral("Server busy"));
    // The failing reply is the one held back, so one gate serves both the loading check and, once
    // opened, the error check.
    r.gate = gate;
    return r;
  });
  start(QStringLiteral("/employees"));
  ASSERT_TRUE(testui::waitUntil([&] { return list() && gate->held() >= 1; }));
  EXPECT_EQ(list()->shownBody(), "loading");
  // Adding is not offered during the first load; the button is back once the list is known to be
  // empty.
  EXPECT_FALSE(list()->addButton()->isVisible());
  shot(QStringLiteral("employee_list_loading"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return list()->shownBody() == QLatin1String("error"); }));
  EXPECT_EQ(list()->errorText(), "Server busy");
  shot(QStringLiteral("employee_list_error"));
  // Set before the retry is clicked, so the new request already gets the empty answer.
  empty = true;
  click(list()->retryButton());
  ASSERT_TRUE(testui::waitUntil([&] { return list()->shownBody() == QLatin1String("empty"); }));
  EXPECT_NE(shownText(QStringLiteral("No Employees Added Yet")), nullptr);
  EXPECT_TRUE(list()->addButton()->isVisible());
  shot(QStringLiteral("employee_list_empty"));
  // The empty state has its own add button, separate from addButton(), and it must open a blank
  // form rather than an edit.
  click(list()->emptyAddButton());
  ASSERT_TRUE(formShown());
  EXPECT_FALSE(form()->isEditMode());
}

}  // namespace
