// The catalogue export page against the demo back end with the launching and
// sharing fakes: the whole catalogue with no filter, the filters' query and the
// date range, the empty and failed replies, the share sheet when nothing opens
// the file, a page closed while its file is on the way, and the screenshots of
// its states.

#include "features/products/presentation/screens/product_export_screen.h"

#include "features/pos/data/local/pos_hive_service.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/services/time_sync_service.h"
#include "core/utils/app_temp_files.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "engine/plugin_registrar.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The constructor prepares the back end, the signed-in user and the plugin fakes, but no page
// exists until start() runs. A test that needs other shop settings or another export reply from
// the outset changes demo or backend before calling start().
class ProductExportScreenTest : public testscope::ShellScreenTest {
 protected:
  // The registry and the two fakes are declared at the end of the class, yet member initialisers
  // run before this body, so they can be registered here.
  ProductExportScreenTest() {
    serveDemo();
    installCatalogueRoutes(backend, demo);
    multiBranch = false;
    followBranches = false;
    session = testscope::signedIn(testscope::demoUser());
    registry->add(UrlLaunchingApi::kRegistrarName, launcher);
    registry->add(SharingApi::kRegistrarName, sharing);
    // Nothing of an earlier run counts.
    if (const std::optional<QString> folder = AppTempFiles::existingFolder()) {
      // The tests count files by this same name prefix, so one left in the shared temporary folder
      // would break the checks for exactly one file or for none.
      for (const QString& name : QDir(*folder).entryList({QStringLiteral("products_export_*")}, QDir::Files))
        QFile::remove(QDir(*folder).filePath(name));
    }
  }

  // A failed ASSERT in this helper, as in tap() and pickDay(), leaves only the helper and not the
  // calling test, which then goes on and may fail again further down.
  void start(int width = 1440, int height = 900, bool dark = false) {
    // The overrides are put in place before open(), so the page is built with the fakes' registry
    // and the test's own point of sale store.
    extraOverrides = {posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("export-pos"))),
                      pluginRegistryProvider.overrideWithValue(registry)};
    open(QStringLiteral("/products/export"), QSize(width, height), dark);
    ASSERT_TRUE(testui::waitUntil([this] { return screen() != nullptr; }));
  }

  // The page is looked up afresh on each call. After a push the answer changes to the new page, so
  // a test that needs a particular one keeps its own pointer.
  ProductExportScreen* screen() const { return page<ProductExportScreen>(); }
  // Null is a meaningful answer here: the button exists only while some filter is in force, and
  // the tests take its absence as the sign that none is.
  QAbstractButton* reset() const { return root->findChild<QAbstractButton*>(QStringLiteral("productExportReset")); }
  void tap(const char* group, const char* label) {
    AppFilterChip* c = screen()->chip(QString::fromUtf8(group), QString::fromUtf8(label));
    ASSERT_NE(c, nullptr) << label;
    QTest::mouseClick(c, Qt::LeftButton);
  }
  // Opens a tile's picker by keyboard and saves the day.
  void pickDay(bool from, QDate day) {
    // The key press needs the tile to hold the focus first, which also shows that the picker can
    // be reached without a mouse.
    screen()->dateTile(from)->setFocus();
    QTest::keyClick(screen()->dateTile(from), Qt::Key_Space);
    AppCalendarDialog* calendar = nullptr;
    // The predicate stores the dialog it finds, so calendar is set once the wait succeeds.
    ASSERT_TRUE(testui::waitUntil([&] { return (calendar = overlay<AppCalendarDialog>()) != nullptr; }));
    // Today is taken from the shop's synchronised clock and not from the machine's date; near
    // midnight or in another zone the two can differ by a day and the limit below would not match.
    const QDate today = TimeSyncService::instance().nowSriLanka().date();
    EXPECT_EQ(calendar->firstDate(), QDate(2020, 1, 1));
    EXPECT_EQ(calendar->lastDate(), today.addDays(365));
    // The day is handed straight to the dialog, with no paging through months, and is stored only
    // after the save button is pressed.
    calendar->onDayTapped(day);
    QTest::mouseClick(calendar->saveButton(), Qt::LeftButton);
    // This refers to the page's own field, so each turn of the wait below sees its current value.
    // The wait asks for some day to be present, not for a given one; callers check the tile's text
    // for that.
    const std::optional<QDate>& chosen = from ? screen()->choices().fromDay : screen()->choices().toDay;
    ASSERT_TRUE(testui::waitUntil([&] { return overlay<AppCalendarDialog>() == nullptr && chosen.has_value(); }));
  }
  void exportNow() { QTest::mouseClick(screen()->exportButton(), Qt::LeftButton); }
  // The list grows over the whole test, so its size tells how many export requests were sent since
  // the fixture was made.
  std::vector<RecordedRequest> exports() const { return gets("/api/v1/products/export"); }
  // A temporary folder that does not exist yet counts as no files, which lets a test check that
  // nothing was written.
  static QStringList exportedFiles() {
    const std::optional<QString> folder = AppTempFiles::existingFolder();
    return folder ? QDir(*folder).entryList({QStringLiteral("products_export_*")}, QDir::Files) : QStringList();
  }

  std::shared_ptr<PluginRegistry> registry = std::make_shared<PluginRegistry>();
  // The fixture and the registry share the same fake, so a test can change its answer after the
  // page is open and read afterwards what was launched.
  std::shared_ptr<FakeUrlLaunching> launcher = std::make_shared<FakeUrlLaunching>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
};

TEST_F(ProductExportScreenTest, NoFilterExportsTheWholeCatalogueAndOpensTheWorkbook) {
  start();
  EXPECT_NE(shownText(QStringLiteral("Export Products to Excel")), nullptr);
  EXPECT_EQ(screen()->exportButton()->text(), "Export All Products to Excel");
  // With no filter the reset button is missing altogether, not just hidden or disabled.
  EXPECT_EQ(reset(), nullptr);
  EXPECT_TRUE(screen()->chip(QStringLiteral("Stock Level"), QStringLiteral("All Stock Levels"))->isSelected());
  // The demo shop keeps no restaurant settings: no recipe types.
  EXPECT_TRUE(screen()->chip(QStringLiteral("Product Type"), QStringLiteral("Recipes"))->isHidden());
  // The category list arrives after the page: "All Categories" and the shop's.
  ASSERT_TRUE(testui::waitUntil([this] { return screen()->categoryField()->comboBox()->count() > 1; }));
  EXPECT_EQ(screen()->categoryField()->comboBox()->itemText(0), "All Categories");
  shot(QStringLiteral("product-export-idle-wide-light"));

  exportNow();
  // The toast is the signal to wait for: the request, the saving and the opening all lie behind
  // it, so the file and the launch can be checked at once.
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText().startsWith(QStringLiteral("Export complete!")); }));
  ASSERT_EQ(exports().size(), 1u);
  // The whole query is compared, so a filter that is not set must add no key at all, not even an
  // empty one.
  EXPECT_EQ(exports()[0].query, "format=xlsx");
  const QStringList files = exportedFiles();
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^products_export_\d{4}_\d{2}_\d{2}_\d{4}\.xlsx$)"))
                  .match(files[0])
                  .hasMatch())
      << files[0].toStdString();
  EXPECT_EQ(testui::toastText(), QStringLiteral("Export complete! Saved as ") + files[0]);
  QFile saved(AppTempFiles::filePath(files[0]));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The product's name in the saved bytes shows that the reply's body reached the disk, not merely
  // that a file was created.
  EXPECT_TRUE(saved.readAll().contains("Ceylon Black Tea 200g"));
  ASSERT_EQ(launcher->launched.size(), 1u);
  EXPECT_EQ(launcher->launched[0], ("file://" + AppTempFiles::filePath(files[0])).toStdString());
  // Sharing is the fallback for a file that nothing opens. The launcher fake accepted this one, so
  // the share sheet must stay unused.
  EXPECT_TRUE(sharing->shares.empty());
  EXPECT_FALSE(screen()->isExporting());
  EXPECT_TRUE(screen()->statusText().isEmpty());
  EXPECT_TRUE(screen()->exportButton()->isEnabled());
}

// Filters are set by mouse, keyboard and typing, then followed through to the button's label and
// the request. The days are picked in the wrong order on purpose, to show that the page keeps the
// range ordered as the rules do.
TEST_F(ProductExportScreenTest, FiltersMakeTheQueryTheRangeStaysOrderedAndResetClearsThem) {
  start(1440, 900, true);
  tap("Stock Level", "Low Stock Only");
  tap("Active Status", "Inactive Only");
  tap("Active Status", "Inactive Only");  // the chosen chip again changes nothing
  // By keyboard: a chip takes the focus and Space chooses it.
  AppFilterChip* discount = screen()->chip(QStringLiteral("Discount Status"), QStringLiteral("Has Discount"));
  discount->setFocus();
  QTest::keyClick(discount, Qt::Key_Space);
  EXPECT_EQ(screen()->choices().hasDiscount, true);
  QTest::keyClick(screen()->chip(QStringLiteral("Discount Status"), QStringLiteral("All Items")), Qt::Key_Space);
  // The "All Items" chip empties the choice instead of setting it to false; false would be a
  // filter of its own and would raise the count.
  EXPECT_FALSE(screen()->choices().hasDiscount.has_value());
  QTest::keyClicks(screen()->searchField()->lineEdit(), QStringLiteral(" tea "));
  // The three are the stock level, the active status and the search; the discount choice was taken
  // back above.
  EXPECT_EQ(screen()->exportButton()->text(), "Export Matching Products (3 filters)");
  ASSERT_NE(reset(), nullptr);

  pickDay(false, QDate(2025, 3, 10));
  EXPECT_EQ(screen()->exportButton()->text(), "Export Matching Products (4 filters)");
  // The from day falls after the stored 10th, so the to day moves up to the 15th as well. The
  // count stays at 4 because both days form one filter.
  pickDay(true, QDate(2025, 3, 15));
  EXPECT_EQ(screen()->exportButton()->text(), "Export Matching Products (4 filters)");
  EXPECT_EQ(screen()->dateTile(true)->text(), "From Date\n15 Mar 2025");
  EXPECT_EQ(screen()->dateTile(false)->text(), "To Date\n15 Mar 2025");
  EXPECT_FALSE(screen()->dateClear(false)->isHidden());
  shot(QStringLiteral("product-export-filters-wide-dark"));
  // The flags and the date tiles further down.
  auto* scroll = screen()->findChild<QScrollArea*>(QStringLiteral("productExportScroll"));
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  shot(QStringLiteral("product-export-dates-wide-dark"));
  // Narrowing the open window, rather than starting again, keeps the chosen filters for the
  // picture; settle() comes before the shot so that the new layout is in place.
  root->resize(500, 900);
  settle();
  shot(QStringLiteral("product-export-filters-narrow-dark"));

  // Nothing matches in the demo shop: its empty reply writes no file.
  exportNow();
  // This export is meant to fail: an empty body is treated as an error even though the request
  // itself went through.
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText().startsWith(QStringLiteral("Export failed")); }));
  EXPECT_EQ(testui::toastText(),
            "Export failed: Server returned an empty export file. No matching products found or export failed.");
  ASSERT_EQ(exports().size(), 1u);
  const RecordedRequest sent = exports().at(0);
  QStringList keys;
  for (const QString& pair : QString::fromStdString(sent.query).split(QLatin1Char('&')))
    keys << pair.section('=', 0, 0);
  // Four filters become seven keys, in this order: the format comes first, low stock adds its own
  // flag, and the date range takes two keys.
  EXPECT_EQ(keys, QStringList({"format", "stockStatus", "isActive", "lowStock", "search", "createdFrom", "createdTo"}));
  EXPECT_EQ(sent.param("stockStatus"), "low_stock");
  EXPECT_EQ(sent.param("isActive"), "false");
  EXPECT_EQ(sent.param("lowStock"), "true");
  // The search was typed with a space on either side and is sent trimmed.
  EXPECT_EQ(sent.param("search"), "tea");
  // The day's bounds go out as the shop's wall-clock time with no zone mark, so one chosen day
  // runs from 00:00:00 to 23:59:59.
  EXPECT_EQ(sent.param("createdFrom"), "2025-03-15T00:00:00.000");
  EXPECT_EQ(sent.param("createdTo"), "2025-03-15T23:59:59.000");
  EXPECT_TRUE(exportedFiles().isEmpty());
  EXPECT_TRUE(launcher->launched.empty());
  EXPECT_FALSE(screen()->isExporting());

  // One day's clear button empties that day only.
  QTest::mouseClick(screen()->dateClear(false), Qt::LeftButton);
  EXPECT_EQ(screen()->dateTile(false)->text(), "To Date\nAny Date");
  EXPECT_EQ(screen()->choices().fromDay, QDate(2025, 3, 15));

  QTest::mouseClick(reset(), Qt::LeftButton);
  EXPECT_EQ(screen()->exportButton()->text(), "Export All Products to Excel");
  EXPECT_TRUE(screen()->searchField()->text().isEmpty());
  EXPECT_TRUE(screen()->chip(QStringLiteral("Active Status"), QStringLiteral("All"))->isSelected());
  EXPECT_EQ(screen()->dateTile(true)->text(), "From Date\nAny Date");
  // The button is waited for because it need not vanish within the click itself, whereas the
  // choices and texts above are checked straight away.
  ASSERT_TRUE(testui::waitUntil([this] { return reset() == nullptr; }));
}

TEST_F(ProductExportScreenTest, ExportingStateSharesWhenNothingOpensAndAClosedPageStillGetsItsFile) {
  // The gate holds the reply back until open() is called, which keeps the page in its exporting
  // state for as long as the checks and the screenshot need.
  auto gate = ReplyGate::make();
  backend.on("GET", "/api/v1/products/export", [gate](const RecordedRequest&) {
    ScriptedResponse r;
    r.body = "name\tsku\nTea\tT-1\n";
    r.contentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    r.gate = gate;
    return r;
  });
  start(500, 900);
  // With the launcher refusing, the page has to take the other way and offer the saved file for
  // sharing.
  launcher->opens = false;
  exportNow();
  // One held reply means that the request has reached the back end, so the page is truly waiting
  // when its state is read.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_TRUE(screen()->isExporting());
  EXPECT_EQ(screen()->statusLabel()->text(), "Requesting export from backend API...");
  EXPECT_FALSE(screen()->exportButton()->isEnabled());
  exportNow();  // a second press while one runs sends nothing
  shot(QStringLiteral("product-export-exporting-narrow-light"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([this] { return !screen()->isExporting(); }));
  ASSERT_EQ(sharing->shares.size(), 1u);
  const QStringList files = exportedFiles();
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(sharing->shares[0].subject, ("Products Export (" + files[0] + ")").toStdString());
  EXPECT_EQ(sharing->shares[0].paths, std::vector<std::string>{AppTempFiles::filePath(files[0]).toStdString()});
  // The anchor is the page's own box on screen.
  EXPECT_EQ(sharing->shares[0].anchor.width, screen()->width());
  EXPECT_EQ(sharing->shares[0].anchor.height, screen()->height());
  // Checked only after the first export has ended, so a request from the second press would have
  // shown up by now.
  EXPECT_EQ(exports().size(), 1u);
  shot(QStringLiteral("product-export-done-narrow-light"));

  // Closed while the workbook is on the way: saved and opened all the same, no toast.
  QFile::remove(AppTempFiles::filePath(files[0]));
  auto second = ReplyGate::make();
  backend.on("GET", "/api/v1/products/export", [second](const RecordedRequest&) {
    ScriptedResponse r;
    r.body = "late";
    r.gate = second;
    return r;
  });
  launcher->opens = true;
  // The first export's toast has to be gone first, or the check at the end could not tell it from
  // one raised for the closed page.
  AppToast::dismiss();
  ASSERT_TRUE(testui::waitUntil([] { return testui::toastText().isEmpty(); }));
  // A second page is pushed over this one so that pop() has somewhere to return to. The old
  // pointer is kept because screen() may still give the first page for a moment.
  QPointer<ProductExportScreen> first = screen();
  push(QStringLiteral("/products/export"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr && screen() != first; }));
  // A QPointer turns null when its widget is destroyed, which is how the wait below knows that the
  // page is really gone and not just out of sight.
  QPointer<ProductExportScreen> closing = screen();
  exportNow();
  ASSERT_TRUE(testui::waitUntil([&] { return second->held() == 1; }));
  // The page is closed only once its request is held, and the gate opens only after its
  // destruction, so the reply is sure to arrive with no page left.
  ASSERT_TRUE(router->pop());
  // The popped page goes at the next turn of the event loop, as in the app.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(testui::waitUntil([&] { return closing == nullptr; }));
  second->open();
  // The count is 2 because the fake also recorded the first export's refused attempt.
  ASSERT_TRUE(testui::waitUntil([this] { return launcher->launched.size() == 2; }));
  // The first workbook was deleted above, so the one file found is the late one, whether or not
  // both exports fell in the same minute and share a name.
  EXPECT_EQ(exportedFiles().size(), 1);
  EXPECT_TRUE(testui::toastText().isEmpty());
}

TEST_F(ProductExportScreenTest, ABackEndFailureShowsItsMessageAndARestaurantOffersRecipes) {
  // The settings go into the demo shop before start(), since the page reads them while it opens.
  demo.business.insert(QStringLiteral("restaurantConfig"),
                       QJsonObject{{"enabled", true}, {"modules", QJsonObject{{"recipe", true}}}});
  backend.onJson("GET", "/api/v1/products/export", 500, QJsonObject{{"message", "Export service unavailable"}});
  start();
  // The chip is there from the start but hidden, and appears once the restaurant settings have
  // arrived.
  ASSERT_TRUE(testui::waitUntil(
      [this] { return !screen()->chip(QStringLiteral("Product Type"), QStringLiteral("Recipes"))->isHidden(); }));
  tap("Product Type", "Ingredients");
  // The chip's label and the stored value differ: "Ingredients" is kept and sent as "ingredient".
  EXPECT_EQ(screen()->choices().type, "ingredient");
  exportNow();
  ASSERT_TRUE(testui::waitUntil([] { return !testui::toastText().isEmpty(); }));
  EXPECT_EQ(testui::toastText(), "Export failed: Export service unavailable");
  // A failed reply must leave no file behind, and the button below is enabled again so that the
  // user can retry.
  EXPECT_TRUE(exportedFiles().isEmpty());
  EXPECT_EQ(exports().at(0).param("type"), "ingredient");
  EXPECT_TRUE(screen()->exportButton()->isEnabled());
  shot(QStringLiteral("product-export-error-wide-light"));
}

}  // namespace
