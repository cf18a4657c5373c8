// The stock pages end to end, through the real root view against the demo back
// end: the owner opens the business valuation from the catalogue list, then
// the stock report of "Main Branch", and exports its CSV to the app's
// temporary folder, where the launcher opens it.

#include "features/products/presentation/screens/products_screen.h"
#include "features/products/presentation/screens/stock_report_screen.h"
#include "features/products/presentation/screens/stock_valuation_screen.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/utils/app_temp_files.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_dropdown_field.h"
#include "engine/plugin_registrar.h"
#include "pos_flow_support.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

using posflow::DemoPosFlow;

// Walks one signed-in flow through three pages and ends at the file the export wrote. The fake
// launcher and sharing plugins go into the registry before the flow is built, and the location
// routes before the sign-in, so the app meets them from its start. Each page is fetched again
// inside a poll that also waits for its "content" state or the widget needed next. The launcher's
// record then gives the file name that ties the last checks together: file, CSV header and toast.
TEST(StockPagesWalk, ValuationThenTheMainBranchReportAndItsCsv) {
  auto launcher = std::make_shared<FakeUrlLaunching>();
  auto registry = std::make_shared<PluginRegistry>();
  registry->add(UrlLaunchingApi::kRegistrarName, launcher);
  registry->add(SharingApi::kRegistrarName, std::make_shared<FakeSharing>());
  std::vector<Override> extra;
  extra.push_back(pluginRegistryProvider.overrideWithValue(registry));
  DemoPosFlow flow(QStringLiteral("stock-pages-walk"), {}, std::move(extra));
  installLocationRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Products & Services"))) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/products"));
  ProductsScreen* list = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow.currentPage<ProductsScreen>();
    // The list page can stand before its action does, so both are waited for; the click below
    // needs the action to exist.
    return list && list->action(QStringLiteral("Business Stock Valuation & Profits"));
  }));
  QTest::mouseClick(list->action(QStringLiteral("Business Stock Valuation & Profits")), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/products/analytics"));
  StockValuationScreen* valuation = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    valuation = flow.currentPage<StockValuationScreen>();
    return valuation && valuation->states()->stateName() == QLatin1String("content");
  }));
  const QLabel* count = valuation->findChild<QLabel*>(QStringLiteral("stockValuationCategoryCount"));
  ASSERT_TRUE(count);
  // The count comes from the demo store's products, so a change to their categories changes this
  // text.
  EXPECT_EQ(count->text(), "6 Categories");
  EXPECT_TRUE(valuation->findChild<QWidget*>(QStringLiteral("stockValuationDiscountBanner")));
  testui::saveRestingScreenshot(flow.root, QStringLiteral("stock_pages_walk_valuation"));

  // The stock report of "Main Branch", chosen on the page when it opens on all branches.
  flow.root->router().go(QStringLiteral("/products/stock-report"));
  ASSERT_TRUE(flow.at("/products/stock-report"));
  StockReportScreen* report = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (report = flow.currentPage<StockReportScreen>()) != nullptr; }));
  // If the page already opens on this branch there is nothing to choose, and the dropdown is not
  // touched.
  if (report->reportLocationName() != QLatin1String("Main Branch")) {
    ASSERT_TRUE(testui::waitUntil([&] { return report->locationDropdown() != nullptr; }));
    QComboBox* combo = report->locationDropdown()->comboBox();
    // findText gives -1 for a missing entry. The assert catches that, as the loop below would
    // otherwise send no key and leave the wrong branch chosen.
    const int main = combo->findText(QStringLiteral("Main Branch"));
    ASSERT_GE(main, 0);
    // The arrow key moves the box one entry at a time, from index 0 to 2 in two presses, and makes
    // it report a choice by the user, which setting the index in code would not do.
    combo->setFocus();
    while (combo->currentIndex() < main) QTest::keyClick(combo, Qt::Key_Down);
  }
  // Waited for after the choice, so that the name and the rows are read from a loaded report.
  ASSERT_TRUE(testui::waitUntil([&] { return report->states()->stateName() == QLatin1String("content"); }));
  EXPECT_EQ(report->reportLocationName(), "Main Branch");
  EXPECT_GT(report->table()->model()->rowCount(), 0);
  testui::saveRestingScreenshot(flow.root, QStringLiteral("stock_pages_walk_report"));

  QTest::mouseClick(report->exportButton(), Qt::LeftButton);
  // The launch follows the writing of the file, so one recorded launch means the CSV can be looked
  // for.
  ASSERT_TRUE(testui::waitUntil([&] { return launcher->launched.size() == 1; }, 15000));
  // The space in "Main Branch" appears as an underscore, followed by year, month, day and four
  // more digits. The group leaves out the slash, so captured(1) is the bare file name.
  static const QRegularExpression name(
      QStringLiteral("/(stock_report_Main_Branch_\\d{4}_\\d\\d_\\d\\d_\\d{4}\\.csv)$"));
  const QRegularExpressionMatch m = name.match(QString::fromStdString(launcher->launched[0]));
  ASSERT_TRUE(m.hasMatch()) << launcher->launched[0];
  // The path is built again from the name through AppTempFiles, which shows that the launched file
  // lies in the app's own temporary folder.
  QFile file(AppTempFiles::filePath(m.captured(1)));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("Product,SKU,"));
  // Removes the export so that runs do not pile up files; QFile closes the file before deleting
  // it.
  file.remove();
  // The toast must name the same file that was launched.
  ASSERT_TRUE(
      testui::waitUntil([&] { return testui::toastText() == "Stock report exported successfully: " + m.captured(1); }));
}

}  // namespace
