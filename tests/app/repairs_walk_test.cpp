// The repair jobs walked as the demo owner uses them, through the real root
// view against the demo back end: from the menu to the numbered list and its
// last page, the jobs at the workshop, the list report shared as a file, a brand
// added to the repair presets and saved, and a customer's repairs tab narrowed
// on the back end and widened again on leaving.

#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/screens/customers_screen.h"
#include "features/customers/presentation/widgets/customer_list_model.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/repairs/presentation/screens/repair_config_settings_screen.h"
#include "features/repairs/presentation/screens/repairs_screen.h"
#include "features/repairs/presentation/widgets/repairs_screen/repair_export_sheet.h"
#include "features/repairs/presentation/widgets/repairs_screen/repair_list_model.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/routes/back_navigation.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/custom_text_field.h"
#include "pos_flow_support.h"
#include "shared/utils/pdf/pdf_test_tools.h"
#include "support/fake_plugins.h"
#include "support/overlay_probe.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>

namespace {

using posflow::DemoPosFlow;

// Carries one signed-in session through a single long test, so a stage starts on the page and with
// the data the stage before it left. A stage clicks a real control, polls until the page or
// overlay shows the expected state, then reads the widgets, the file given to the sharing fake or
// the requests the demo back end recorded. The row-number helper reads the list's model, not
// painted text, and leaves out the progress row, which stands for no job.
QList<int> repairsWalkRowNumbers(QListView* view) {
  QList<int> out;
  for (int r = 0; r < view->model()->rowCount(); ++r) {
    const QModelIndex i = view->model()->index(r, 0);
    if (!i.data(DocumentListModel::ProgressRowRole).toBool()) out << i.data(DocumentListModel::RowNumberRole).toInt();
  }
  return out;
}

// Fatal assertions guard what later lines dereference or index; the EXPECT checks let the walk go
// on after a mismatch.
TEST(RepairsWalkTest, TheListTheWorkshopTheReportThePresetsAndACustomersRepairs) {
  auto sharing = std::make_shared<FakeSharing>();
  auto registry = std::make_shared<PluginRegistry>();
  registry->add(SharingApi::kRegistrarName, sharing);
  // The override must be ready before the flow is built, because the flow takes it in its
  // constructor. The test keeps its own shared pointer to the fake, to read later what the app
  // shared.
  std::vector<Override> extra{pluginRegistryProvider.overrideWithValue(registry)};
  DemoPosFlow flow(QStringLiteral("walk-repairs"), {}, extra);
  installInvoiceRoutes(flow.backend, flow.demo);
  installQuotationRoutes(flow.backend, flow.demo);
  installRepairRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // A fatal assertion inside a helper ends just that helper, so the test has to look for the
  // failure itself and stop.
  if (::testing::Test::HasFatalFailure()) return;

  // "Repairs" in the menu: the newest twenty, numbered from 20.
  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Repairs"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/repairs"));
  RepairsScreen* screen = nullptr;
  // The tests run left to right: the page must exist before its list is asked for, and the list
  // before its body. The pointer is fetched again on each poll because the page appears some time
  // after the address changes.
  ASSERT_TRUE(testui::waitUntil([&] {
    screen = flow.currentPage<RepairsScreen>();
    return screen && screen->list() && screen->list()->shownBody() == QLatin1String("list");
  }));
  RepairJobList* list = screen->list();
  QListView* view = list->listView();
  // value(0) gives an empty string for an empty list, so a missing row fails the comparison
  // instead of reading out of range.
  ASSERT_EQ(list->shownNumbers().value(0), QStringLiteral("REP-0030"));
  EXPECT_EQ(repairsWalkRowNumbers(view).value(0), 20);
  testui::saveScreenshot(flow.root, QStringLiteral("repairs_walk_list"));
  // Scrolled to the end: all thirty, the first now 30.
  ASSERT_TRUE(testui::waitUntil([&] { return view->verticalScrollBar()->maximum() > 0; }));
  // The scroll bar needs a range first: with a maximum of 0 this would set the value it already
  // has and nothing would move. Reaching the end brings the next page, here ten more jobs: 20 + 10
  // = 30.
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return list->shownNumbers().size() == 30; }));
  // Numbers count down to the oldest loaded job, so the top row is renumbered from 20 to 30
  // although it still shows the same job.
  EXPECT_EQ(repairsWalkRowNumbers(view).value(0), 30);

  // "At Workshop": the four jobs at Kandy Workshop.
  AppFilterChip* workshop = nullptr;
  for (AppFilterChip* c : list->statusChips()) {
    if (c->text() == QLatin1String("At Workshop")) workshop = c;
  }
  ASSERT_NE(workshop, nullptr);
  QTest::mouseClick(workshop, Qt::LeftButton);
  // The drop from 30 rows to 4 is the sign that the filtered answer has arrived; the records are
  // read after it.
  ASSERT_TRUE(testui::waitUntil([&] { return list->shownNumbers().size() == 4; }));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(list->rows()->recordAt(i).currentLocationName, QStringLiteral("Kandy Workshop"));

  // The report, shared as a file.
  QTest::mouseClick(screen->exportButton(), Qt::LeftButton);
  RepairExportSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = testui::overlayAs<RepairExportSheet>(flow.root)) != nullptr; }));
  // One chip stands for two statuses, shown here as their codes joined by a comma; the report
  // further down prints the same filter in words.
  EXPECT_EQ(sheet->chipTexts(), QStringList{"Status: SENT_TO_WORKSHOP,WORKSHOP_RECEIVED"});
  QTest::mouseClick(sheet->shareButton(), Qt::LeftButton);
  // The fake's record fills when the app calls the share function, which comes after the report is
  // produced, hence the long limit of 20 seconds.
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }, 20000));
  ASSERT_EQ(sharing->shares.front().paths.size(), 1u);
  // The fake holds a path, not the contents, so the text is extracted from the file on disk.
  const QString report = pdftest::pdftext(QString::fromStdString(sharing->shares.front().paths.front()));
  EXPECT_TRUE(report.contains(QStringLiteral("REPAIRS REPORT")));
  EXPECT_TRUE(report.contains(QStringLiteral("Status: Sent To Workshop,workshop Received")));
  // The share is recorded while the sheet may still be finishing, so closing waits until it is no
  // longer busy.
  ASSERT_TRUE(testui::waitUntil([&] { return !sheet->isBusy(); }));
  QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return testui::overlayAs<RepairExportSheet>(flow.root) == nullptr; }));

  // The presets: "Huawei" added to the brands and saved with the other lists.
  QTest::mouseClick(screen->settingsButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/repairs/config"));
  RepairConfigSettingsScreen* presets = nullptr;
  // Three entries in the first list show that the stored presets have loaded before a fourth is
  // typed.
  ASSERT_TRUE(testui::waitUntil([&] {
    presets = flow.currentPage<RepairConfigSettingsScreen>();
    return presets && presets->getListForIndex(0).size() == 3;
  }));
  QLineEdit* add = presets->addField()->lineEdit();
  add->setFocus();
  QTest::keyClicks(add, QStringLiteral("Huawei"));
  // Return moves the typed text into the list; saving is a separate step.
  QTest::keyClick(add, Qt::Key_Return);
  QTest::mouseClick(presets->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Repair configurations saved successfully!"), 10000));
  ASSERT_TRUE(flow.at("/repairs"));
  const auto puts = flow.backend.requestsTo("PUT", "/api/v1/business/64b000000000000000000001/repair-config");
  // One request carries the whole change: the lists are not saved one by one.
  ASSERT_EQ(puts.size(), 1u);
  const QJsonObject saved = puts.back().json().toObject();
  // QJsonObject returns its keys sorted, so the expected names stand in alphabetical order,
  // whatever order the app wrote them in.
  EXPECT_EQ(saved.keys(), (QStringList{"accessories", "brands", "conditions", "issues"}));
  // A new preset goes to the end of its list, after the three loaded ones.
  EXPECT_EQ(saved.value("brands").toArray().last().toString(), QStringLiteral("Huawei"));

  // A customer's repairs: narrowed on the back end, widened again on leaving.
  ASSERT_TRUE(
      testui::waitUntil([&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Customers"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/customers"));
  CustomersScreen* directory = nullptr;
  // Stays -1 until the name is found, which lets the wait below tell "not loaded yet" from row 0.
  int nimal = -1;
  ASSERT_TRUE(testui::waitUntil([&] {
    directory = flow.currentPage<CustomersScreen>();
    if (!directory || directory->shownBody() != QLatin1String("list")) return false;
    for (int i = 0; i < directory->listModel()->customerCount(); ++i) {
      if (directory->listModel()->customerAt(i).customerName == QLatin1String("Nimal Perera")) nimal = i;
    }
    return nimal >= 0;
  }));
  QListView* customers = directory->listView();
  // A row outside the viewport has a rectangle outside it too, so the row is scrolled into sight
  // before its centre is clicked. The click goes to the viewport, where item views receive the
  // mouse.
  customers->scrollTo(customers->model()->index(nimal, 0));
  QTest::mouseClick(customers->viewport(), Qt::LeftButton, {},
                    customers->visualRect(customers->model()->index(nimal, 0)).center());
  ASSERT_TRUE(flow.at("/customers/cust-demo-1"));
  CustomerDetailScreen* detail = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<CustomerDetailScreen>();
    return detail && detail->tabLabels().contains(QStringLiteral("Repairs (3)"));
  }));
  // The repairs page asked the same address earlier without a customer, so the recorded requests
  // are searched for one that names this customer.
  bool narrowed = false;
  for (const RecordedRequest& r : flow.backend.requestsTo("GET", "/api/v1/repairs")) {
    narrowed = narrowed || r.param("customerId") == "cust-demo-1";
  }
  EXPECT_TRUE(narrowed);
  testui::saveScreenshot(flow.root, QStringLiteral("repairs_walk_customer"));
  // Taken before leaving, so that a later, larger count proves a new request.
  const size_t before = flow.backend.requestsTo("GET", "/api/v1/repairs").size();
  // Back, as the app bar's back control goes.
  ASSERT_TRUE(BackNavigation::goBack(flow.root->router()));
  // Objects handed to deleteLater can outlive a polling loop, so each pass delivers the pending
  // deletions itself and the page just left is really destroyed. The size test comes first: it
  // keeps back() off an empty list and makes sure the request examined was sent after leaving.
  ASSERT_TRUE(testui::waitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto gets = flow.backend.requestsTo("GET", "/api/v1/repairs");
    return gets.size() > before && gets.back().param("customerId").isEmpty();
  }));
}

}  // namespace
