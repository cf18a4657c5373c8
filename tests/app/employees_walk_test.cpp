// The staff screens walked through the real root view against the demo back
// end: the owner opens the directory from the menu, registers an employee with
// a second branch and two permissions, finds the cashier's older permissions
// upgraded and suspends him on a phone-width window; the new employee then
// signs in (first choosing a password) to a menu with the point of sale and
// without invoices, and the suspended cashier is turned away.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/screens/first_login_password_screen.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "features/employees/presentation/screens/employee_create_screen.h"
#include "features/employees/presentation/screens/employee_list_screen.h"
#include "features/employees/presentation/widgets/branch_assignment_card.h"
#include "features/employees/presentation/widgets/employee_list_model.h"
#include "features/employees/presentation/widgets/employee_permissions_matrix.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/toast_card.h"
#include "pos_flow_support.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QListView>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;

// Takes one account from registration to its first sign-in and another from active to suspended,
// on a single flow whose store keeps the changes between sign-ins. The owner's part has to come
// first: the new employee signs in with the email and password typed into the form, and the
// cashier is refused because of the status saved by the suspend step. The helpers type, sign in
// and out, and wait for toasts. The cashier is found by this id and not by a fixed row, because a
// new employee is listed above the others.
const QString kWalkCashier = QStringLiteral("64a000000000000000000006");

// Focuses the inner input, then sends real key events. Nothing is cleared, so the text is added to
// what the field holds; the callers use it on freshly opened forms.
void employeesWalkType(CustomTextField* field, const QString& text) {
  field->input()->setFocus();
  QTest::keyClicks(field->input(), text);
}

// The whole message must match, so an earlier toast with other wording does not end the wait.
// Gives false after ten seconds, and a moment without any toast is simply polled again.
bool employeesWalkToast(const QString& text) {
  return testui::waitUntil([&] { return AppToast::current() && AppToast::current()->message() == text; }, 10000);
}

// Gives the row in the list's present order, or -1 when the id is not loaded. A row number holds
// only until the list changes, so it is asked for again after the window is resized.
int employeesWalkRow(EmployeeListScreen* list, const QString& id) {
  for (int r = 0; r < list->listModel()->employeeCount(); ++r) {
    if (list->listModel()->employeeAt(r).id == id) return r;
  }
  return -1;
}

// Signs in on the sign-in page and waits for the landing page.
void employeesWalkSignIn(DemoPosFlow& flow, const QString& email, const QString& password, const char* landing) {
  flow.root->router().go(QStringLiteral("/login"));
  LoginScreen* login = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (login = flow.currentPage<LoginScreen>()) != nullptr; }));
  employeesWalkType(login->identifierField(), email);
  employeesWalkType(login->passwordField(), password);
  QTest::mouseClick(login->signInButton(), Qt::LeftButton);
  // The landing is the caller's expectation and differs by account: the password page for a first
  // sign-in, the suspended page for a blocked one. On failure the address actually reached is
  // printed.
  ASSERT_TRUE(flow.at(landing)) << flow.root->router().location().toStdString();
}

// Signs out through the provider instead of the menu. waitFor runs the event loop until the
// coroutine has finished, so the address is checked only after the logout is done.
void employeesWalkSignOut(DemoPosFlow& flow) {
  QCoro::waitFor(flow.container->read(authProvider).logout());
  ASSERT_TRUE(flow.at("/welcome"));
}

TEST(EmployeesWalkTest, TheOwnerRegistersAndSuspendsStaffWhoSignInAsTheStoreSays) {
  DemoPosFlow flow(QStringLiteral("walk-employees"));
  installLocationRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // 1. "Employees" in the menu: the table.
  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Employees"))); }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/employees"));
  EmployeeListScreen* list = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<EmployeeListScreen>();
    return list && list->shownBody() == QLatin1String("list");
  }));
  EXPECT_TRUE(list->isWide());

  // 2. "Add Employee": the account, "Main Branch" preselected, "Kandy Workshop" ticked, two permissions.
  QTest::mouseClick(list->addButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/employees/create"));
  EmployeeCreateScreen* form = nullptr;
  // Waiting for the preselected home branch matters: the allowed branches checked below are that
  // branch followed by the one ticked here.
  ASSERT_TRUE(testui::waitUntil([&] {
    form = flow.currentPage<EmployeeCreateScreen>();
    return form && form->shownBody() == QLatin1String("form") && form->homeBranch() == kDemoMainBranch;
  }));
  employeesWalkType(form->fullNameField(), QStringLiteral("Nimali Perera"));
  employeesWalkType(form->usernameField(), QStringLiteral("nimali_p"));
  employeesWalkType(form->passwordField(), QStringLiteral("Temp@5678"));
  // The email field and the branch tick boxes belong to sections of their own, so each section's
  // header is clicked before its fields are used.
  QTest::mouseClick(form->section(EmployeeCreateScreen::Section::contact)->header(), Qt::LeftButton);
  employeesWalkType(form->emailField(), QStringLiteral("nimali@demo.lk"));
  QTest::mouseClick(form->section(EmployeeCreateScreen::Section::branches)->header(), Qt::LeftButton);
  QCheckBox* workshop = form->branchCard()->tickBox(kDemoWorkshop);
  ASSERT_NE(workshop, nullptr);
  QTest::mouseClick(workshop, Qt::LeftButton);
  EXPECT_EQ(form->allowedBranches(), QStringList({kDemoMainBranch, kDemoWorkshop}));
  QTest::mouseClick(form->matrix()->switchFor(QStringLiteral("pos_view")), Qt::LeftButton);
  QTest::mouseClick(form->matrix()->switchFor(QStringLiteral("pos_sell")), Qt::LeftButton);

  // 3. "Register Employee": the POST, the toast, her row.
  QTest::mouseClick(form->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(employeesWalkToast(QStringLiteral("Employee account created successfully.")));
  const auto posts = flow.backend.requestsTo("POST", "/api/v1/employees");
  // One click on the save button must send one registration, not two.
  ASSERT_EQ(posts.size(), 1u);
  // OrderedJson lets the order of the keys be checked, which QJsonObject would lose by sorting
  // them.
  const OrderedJson body = *OrderedJson::parse(QByteArray::fromStdString(posts.back().body));
  EXPECT_EQ(body.keys().mid(0, 5), QStringList({"fullName", "email", "phone", "password", "permissions"}));
  EXPECT_EQ(body.value("branchId").toString(), kDemoMainBranch);
  EXPECT_EQ(body.value("permissions").value("pos_sell").toBool(), true);
  EXPECT_EQ(body.value("permissions").value("invoices_view").toBool(), false);
  ASSERT_TRUE(flow.at("/employees"));
  // The count and the top row are checked together, so the list as it was before the registration
  // cannot satisfy the wait.
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<EmployeeListScreen>();
    return list && list->listModel()->employeeCount() == 7 &&
           list->listModel()->employeeAt(0).fullName == QLatin1String("Nimali Perera");
  }));
  testui::saveScreenshot(flow.root, QStringLiteral("employees_walk_directory"));

  // 4. Kasun Silva's older keys open as three point-of-sale and three drawer actions.
  const int kasun = employeesWalkRow(list, kWalkCashier);
  ASSERT_GE(kasun, 0);
  QListView* view = list->listView();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(kasun, 0)).center());
  // The same page type serves creating and editing; isEditMode makes sure this is the cashier's
  // record and not an empty form.
  ASSERT_TRUE(testui::waitUntil([&] {
    form = flow.currentPage<EmployeeCreateScreen>();
    return form && form->isEditMode() && form->shownBody() == QLatin1String("form");
  }));
  for (const char* key : {"pos_view", "pos_view_sales_history", "pos_sell", "cash_drawer_view",
                          "cash_drawer_open_shift", "cash_drawer_close_shift"}) {
    EXPECT_TRUE(form->matrix()->switchFor(QString::fromLatin1(key))->isChecked()) << key;
  }
  // Leaves the form without saving, so this visit must send no PUT; the count after the suspension
  // relies on that.
  ASSERT_TRUE(flow.root->router().pop());
  ASSERT_TRUE(flow.at("/employees"));

  // On a phone-width window: "Suspend" on his card, confirmed.
  flow.root->resize(375, 812);
  QApplication::processEvents();
  // The events run in between let the layout react to the narrow size; the second call asks for
  // that size again in case the window was given another one meanwhile.
  flow.root->resize(375, 812);
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<EmployeeListScreen>();
    return list && !list->isWide() && list->shownBody() == QLatin1String("list");
  }));
  view = list->listView();
  const QModelIndex card = view->model()->index(employeesWalkRow(list, kWalkCashier), 0);
  // Scrolled before visualRect is read, because that rectangle depends on the scroll position.
  view->scrollTo(card);
  // The button is an area inside the card, not a widget to look up: toggleButton works out its
  // rectangle from the card's rectangle and the employee.
  QTest::mouseClick(
      view->viewport(), Qt::LeftButton, {},
      EmployeeCard::toggleButton(view->visualRect(card), list->listModel()->employeeAt(card.row())).center());
  QPushButton* confirm = nullptr;
  // Only the topmost overlay is searched, so a "Suspend" elsewhere on the page cannot be taken for
  // the confirming button.
  ASSERT_TRUE(testui::waitUntil([&] {
    QWidget* top = OverlayHost::of(flow.root) ? OverlayHost::of(flow.root)->topContent() : nullptr;
    for (QPushButton* b : top ? top->findChildren<QPushButton*>() : QList<QPushButton*>()) {
      if (b->text() == QLatin1String("Suspend")) confirm = b;
    }
    return confirm != nullptr;
  }));
  QTest::mouseClick(confirm, Qt::LeftButton);
  ASSERT_TRUE(employeesWalkToast(QStringLiteral("Employee suspended successfully.")));
  // Exactly one PUT for this record: the suspension itself, with nothing sent by the earlier look
  // at his form.
  EXPECT_EQ(flow.backend.requestsTo("PUT", ("/api/v1/employees/" + kWalkCashier).toStdString()).size(), 1u);
  // Reads the row number taken before the click, so this also expects the suspended cashier to
  // keep his place in the list.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return list->listModel()->employeeAt(card.row()).status.wire() == QLatin1String("suspended"); }));
  testui::saveScreenshot(flow.root, QStringLiteral("employees_walk_suspended"));
  flow.root->resize(1440, 900);
  // Clears the suspension message before signing out, so it does not linger over the pages that
  // follow.
  AppToast::dismiss();
  employeesWalkSignOut(flow);
  if (::testing::Test::HasFatalFailure()) return;

  // 5. Nimali signs in, chooses her password, and finds the point of sale but no invoices.
  employeesWalkSignIn(flow, QStringLiteral("nimali@demo.lk"), QStringLiteral("Temp@5678"),
                      "/first-login-change-password");
  if (::testing::Test::HasFatalFailure()) return;
  FirstLoginPasswordScreen* first = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (first = flow.currentPage<FirstLoginPasswordScreen>()) != nullptr; }));
  employeesWalkType(first->newPassword(), QStringLiteral("Fresh@5678"));
  employeesWalkType(first->confirmPassword(), QStringLiteral("Fresh@5678"));
  QTest::mouseClick(first->activateButton(), Qt::LeftButton);
  // Choosing the password leads straight home; no second sign-in is asked for.
  ASSERT_TRUE(flow.at("/"));
  NavigationMenuSections* menu = nullptr;
  // The point of sale section is awaited before "Invoices" is looked for. A missing entry proves
  // something only once the menu is built; checked earlier, it would pass on an empty menu.
  ASSERT_TRUE(testui::waitUntil([&] { return (menu = posflow::visibleMenu(flow)) && menu->posItems(); }));
  EXPECT_EQ(posflow::entryNamed(flow, QStringLiteral("Invoices")), nullptr);
  testui::saveScreenshot(flow.root, QStringLiteral("employees_walk_new_employee_home"));
  employeesWalkSignOut(flow);
  if (::testing::Test::HasFatalFailure()) return;

  // The suspended cashier is turned away.
  employeesWalkSignIn(flow, QStringLiteral("cashier@kavori.app"), QStringLiteral("Demo@1234"), "/suspended");
}

}  // namespace
