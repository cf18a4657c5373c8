// The customer screens walked as the demo owner uses them, through the real
// root view against the demo back end: from the menu to the directory, a new
// client registered, found, opened, edited and deleted.

#include "features/customers/presentation/providers/customer_provider.h"
#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/screens/customers_screen.h"
#include "features/customers/presentation/widgets/customer_list_model.h"
#include "features/navigation/presentation/screens/main_navigation_shell.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/toast_card.h"
#include "pos_flow_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;

// Looks widgets up by object name and then casts, so one that bears the name but has another type
// is passed over, as is a shell that is hidden or has no sidebar or menu yet. A null result means
// "not there yet", which lets the test poll this while the page is built.
NavigationDrawerItem* customersWalkMenuEntry(const DemoPosFlow& flow, const QString& label) {
  for (QWidget* w : flow.root->findChildren<QWidget*>(QStringLiteral("mainNavigationShell"))) {
    auto* shell = dynamic_cast<MainNavigationShell*>(w);
    if (!shell || !shell->isVisible() || !shell->sidebar() || !shell->sidebar()->menu()) continue;
    for (NavigationDrawerItem* item : shell->sidebar()->menu()->entries()) {
      if (item->label() == label) return item;
    }
  }
  return nullptr;
}

// The text must match exactly. findChildren also returns hidden widgets, so the visibility check
// keeps a button on a page that is not showing from being clicked. With several matches the first
// one found wins.
QPushButton* shownButton(QWidget* root, const QString& text) {
  for (QPushButton* b : root->findChildren<QPushButton*>()) {
    if (b->isVisible() && b->text() == text) return b;
  }
  return nullptr;
}

// Polls for up to 10 seconds and tests for a current toast before reading its message. Each step
// of the walk waits for a different text, so a toast left from the step before cannot satisfy the
// next wait.
bool customersToastSays(const QString& text) {
  return testui::waitUntil([&] { return AppToast::current() && AppToast::current()->message() == text; }, 10000);
}

// Gives an empty string while there is no model or no customer, so it can be polled during loading
// without reading row 0 of an empty list.
QString firstName(CustomersScreen* screen) {
  CustomerListModel* model = screen->listModel();
  return model && model->customerCount() > 0 ? model->customerAt(0).customerName : QString();
}

// Nothing clears the field first, so this suits fields that start empty. The address in the edit
// step is one, as Ann is registered with only a name and a phone.
void typeInto(CustomTextField* field, const QString& text) {
  field->input()->setFocus();
  QTest::keyClicks(field->input(), text);
}

TEST(CustomersWalkTest, TheOwnerRegistersFindsEditsAndDeletesAClient) {
  DemoPosFlow flow(QStringLiteral("walk-customers"));
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // A fatal assertion inside a helper ends only that helper, so the test has to check for it and
  // stop here itself.
  if (::testing::Test::HasFatalFailure()) return;

  // "Customers" in the menu opens the directory.
  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (entry = customersWalkMenuEntry(flow, QStringLiteral("Customers"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/customers"));
  CustomersScreen* directory = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    directory = flow.currentPage<CustomersScreen>();
    return directory && directory->shownBody() == QLatin1String("list");
  }));
  testui::saveScreenshot(flow.root, QStringLiteral("customers_walk_directory"));

  // "New Client": the form registers Ann, who comes first in the directory.
  ASSERT_NE(directory->newClientButton(), nullptr);
  QTest::mouseClick(directory->newClientButton(), Qt::LeftButton);
  CustomerCreateScreen* form = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (form = flow.currentPage<CustomerCreateScreen>()) != nullptr; }));
  typeInto(form->nameField(), QStringLiteral("Ann Perera"));
  typeInto(form->phoneField(), QStringLiteral("0771234567"));
  QPushButton* save = shownButton(flow.root, QStringLiteral("Register Client"));
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton);
  ASSERT_TRUE(customersToastSays(QStringLiteral("Client registered successfully!")));
  ASSERT_TRUE(flow.at("/customers"));
  // The page is fetched again on each poll, since the pointer taken before the form opened may no
  // longer be the page on show.
  ASSERT_TRUE(testui::waitUntil([&] {
    directory = flow.currentPage<CustomersScreen>();
    return directory && firstName(directory) == QLatin1String("Ann Perera");
  }));
  ASSERT_EQ(flow.backend.requestsTo("POST", "/api/v1/customers").size(), 1u);
  // This id ties the later steps together: the detail route, the PUT and DELETE paths and the last
  // lookup are all built on it.
  const QString id = directory->listModel()->customerAt(0).id;
  ASSERT_FALSE(id.isEmpty());

  // A search finds her; her row opens her page.
  QLineEdit* search = directory->searchBar()->lineEdit();
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("Ann Per"));
  // Ann already headed the list before the search, so her name alone would pass at once. The
  // provider's search text and the count of one show that the filter has taken effect.
  ASSERT_TRUE(testui::waitUntil([&] {
    return flow.container->read(customerProvider).state().search == QLatin1String("Ann Per") &&
           directory->listModel()->customerCount() == 1 && firstName(directory) == QLatin1String("Ann Perera");
  }));
  QListView* list = directory->listView();
  // visualRect is in viewport coordinates, and a list view takes its mouse events there, so the
  // click goes to the viewport and not to the view.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
  ASSERT_TRUE(flow.at(qPrintable(QStringLiteral("/customers/") + id)));
  CustomerDetailScreen* detail = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<CustomerDetailScreen>();
    return detail && detail->shownBody() == QLatin1String("customer") && detail->editButton();
  }));
  // The number was typed as 0771234567 and is held in international form: the leading 0 gives way
  // to +94.
  EXPECT_EQ(detail->shownCustomer()->phone, QStringLiteral("+94771234567"));
  // A new client has no invoices or quotations yet: both tabs show, empty.
  EXPECT_EQ(detail->tabLabels(), (QStringList{"Invoices (0)", "Quotations (0)"}));
  testui::saveScreenshot(flow.root, QStringLiteral("customers_walk_detail"));

  // Edit: a new address is saved; the number stays as stored.
  QTest::mouseClick(detail->editButton(), Qt::LeftButton);
  // Registering and editing share one screen class, so the type alone does not prove that the edit
  // form is open; the fields are used only once its body is "form".
  ASSERT_TRUE(testui::waitUntil([&] {
    form = flow.currentPage<CustomerCreateScreen>();
    return form && form->isEditMode() && form->shownBody() == QLatin1String("form");
  }));
  typeInto(form->addressField(), QStringLiteral("12 Galle Road, Colombo 03"));
  QPushButton* saveChanges = shownButton(flow.root, QStringLiteral("Save Changes"));
  ASSERT_NE(saveChanges, nullptr);
  QTest::mouseClick(saveChanges, Qt::LeftButton);
  ASSERT_TRUE(customersToastSays(QStringLiteral("Client updated successfully!")));
  // Waits for the new address and not just for the page, which could still be showing the record
  // from before the save.
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<CustomerDetailScreen>();
    return detail && detail->shownCustomer() &&
           detail->shownCustomer()->address == QLatin1String("12 Galle Road, Colombo 03");
  }));
  const auto puts = flow.backend.requestsTo("PUT", ("/api/v1/customers/" + id).toStdString());
  ASSERT_EQ(puts.size(), 1u);
  // The phone was not touched in the edit, yet the request carries it. It must go out exactly as
  // stored, without a second country code or a return to the local form.
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(puts.back().body)).object().value("phone").toString(),
            QStringLiteral("+94771234567"));

  // Delete: asked, done, and back on the directory without her.
  ASSERT_TRUE(testui::waitUntil([&] { return detail->deleteButton() != nullptr; }));
  QTest::mouseClick(detail->deleteButton(), Qt::LeftButton);
  QPushButton* confirm = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (confirm = shownButton(flow.root, QStringLiteral("Delete"))) != nullptr; }));
  QTest::mouseClick(confirm, Qt::LeftButton);
  ASSERT_TRUE(customersToastSays(QStringLiteral("Customer deleted successfully")));
  ASSERT_TRUE(flow.at("/customers"));
  EXPECT_EQ(flow.backend.requestsTo("DELETE", ("/api/v1/customers/" + id).toStdString()).size(), 1u);
  // Looks for the id in the provider's state, so the result does not depend on row order or on
  // another client with the same name.
  ASSERT_TRUE(testui::waitUntil([&] {
    directory = flow.currentPage<CustomersScreen>();
    return directory && !flow.container->read(customerProvider).find(id);
  }));
}

}  // namespace
