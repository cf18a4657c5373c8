// The reports centre as the router shows it, against the demo back end's
// reports over its invoices, customers, catalogue and staff (or a scripted
// reply where a test says so): the catalogue, the workspace's filters, pager,
// forms by width and exports through the file dialog's fake.

#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/screens/report_detail_screen.h"
#include "features/reports/presentation/screens/reports_screen.h"
#include "features/reports/presentation/widgets/report_card.h"
#include "features/reports/presentation/widgets/report_data_view.h"
#include "features/reports/presentation/widgets/report_export_actions.h"
#include "features/reports/presentation/widgets/report_filters.h"
#include "features/reports/presentation/widgets/report_message.h"
#include "features/reports/presentation/widgets/report_summary.h"
#include "features/reports/presentation/widgets/report_workspace.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/toast_card.h"
#include "support/fake_plugins.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTableView>

namespace {

// Parses a recorded body and dereferences the result at once, so the request must carry valid
// JSON.
OrderedJson reportsScreensBody(const RecordedRequest& r) {
  return *OrderedJson::parse(QByteArray::fromStdString(r.body));
}

// Sets up the demo back end for each test. A test that needs another reply scripts that one route
// again after this, and calling installReportRoutes once more brings the demo's answers back.
class ReportsScreensTest : public testscope::ShellScreenTest {
 protected:
  ReportsScreensTest() {
    serveDemo();
    installCatalogueRoutes(backend, demo);
    installLocationRoutes(backend, demo);
    installStockTransferRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installReportRoutes(backend, demo);
    // The test keeps a share in the fake, so it can set cancelSave and read the recorded saves
    // while the screens use the same object.
    dialog = std::make_shared<FakeFileOpenDialog>();
    // The registry lives in the container, which is handed to this hook, so the fake is put in
    // place there and not in the constructor itself.
    beforeView = [this](ProviderContainer& c) {
      c.read(pluginRegistryProvider).add(FileOpenDialogApi::kRegistrarName, dialog);
    };
  }
  // Opens a route and brings the root to the same size before settling, because the forms and
  // grids the tests check depend on the width.
  void start(const QString& location, int width = 1440, int height = 900, bool dark = false) {
    open(location, QSize(width, height), dark);
    root->resize(width, height);
    settle();
  }
  ReportsScreen* catalogue() const { return page<ReportsScreen>(); }
  ReportDetailScreen* detail() const { return page<ReportDetailScreen>(); }
  // Null until the detail page and its workspace exist, which lets the waiting conditions ask for
  // it from the start.
  ReportWorkspace* workspace() const { return detail() ? detail()->workspace() : nullptr; }
  // Needs the catalogue to be on screen, since it is used here without a null check.
  QStringList headings() const {
    QStringList out;
    for (ReportCategorySection* s : catalogue()->sections()) out << s->heading();
    return out;
  }
  // Polls, since a toast appears some time after the action that causes it, and there may be none
  // yet.
  bool toastSays(const QString& text) {
    return testui::waitUntil([&] { return AppToast::current() && AppToast::current()->message() == text; });
  }
  // Holds the requests of the whole test so far, so the sizes the tests compare keep growing from
  // one action to the next.
  std::vector<RecordedRequest> previews() const { return backend.requestsTo("POST", "/api/v1/reports/preview"); }
  // Gives false when no page of results appears in time, so callers wrap it in an assertion before
  // they touch the data view.
  bool pageShown() {
    return testui::waitUntil([&] { return workspace() && workspace()->shownResult() == QLatin1String("page"); }, 10000);
  }
  // An employee holding the permissions; the sign-in record carries the
  // business's reports module beside them.
  void employeeWith(QJsonObject permissions) {
    // The module flag is added to the caller's permissions here, so the tests name just the rights
    // they are about. The session counts from the next start(), so this has to be called before
    // it.
    permissions.insert(QStringLiteral("module_reports"), true);
    session = testscope::signedIn(testscope::demoUser(QStringLiteral("employee"), permissions));
  }
  std::shared_ptr<FakeFileOpenDialog> dialog;
};

TEST_F(ReportsScreensTest, TheCatalogueGroupsSearchesAndOpensReports) {
  start(QStringLiteral("/reports"));
  ASSERT_TRUE(testui::waitUntil([&] { return catalogue() && catalogue()->shownBody() == QLatin1String("sections"); }));
  // The number in brackets is the count of reports in the section that the user may see.
  EXPECT_EQ(headings(), QStringList({"Sales (2)", "Products & Inventory (3)", "Purchases & Vendors (2)", "Finance (4)",
                                     "Operations (6)", "Marketing Tools (1)"}));
  // 1,180 pixels of page less the margins: four cards a row.
  // (the grid takes its width once the page is laid out)
  const auto operationsColumns = [&] { return catalogue()->sections().at(4)->grid()->columnCount(); };
  EXPECT_TRUE(testui::waitUntil([&] { return operationsColumns() == 3; })) << operationsColumns();
  shot(QStringLiteral("reports_catalogue_wide"));

  catalogue()->setSearchText(QStringLiteral(" SALES "));
  // Kept from the search in capitals with spaces around it, to compare with the plain one below.
  const QStringList upper = headings();
  catalogue()->setSearchText(QStringLiteral("sales"));
  EXPECT_EQ(headings(), upper);
  catalogue()->setSearchText(QStringLiteral("finance"));
  // The whole section stays with its four reports, because the search matched the section and not
  // single titles.
  EXPECT_EQ(headings(), QStringList({"Finance (4)"}));
  catalogue()->setSearchText(QStringLiteral("no such report"));
  // When nothing matches, a message takes the place of the sections.
  ASSERT_NE(catalogue()->message(), nullptr);
  EXPECT_EQ(catalogue()->message()->title(), "No matching reports");
  // The search must be cleared before the click below, or there would be no card for "sales" to
  // click.
  catalogue()->setSearchText(QString());

  QTest::mouseClick(catalogue()->cardFor(QStringLiteral("sales")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/reports/view/sales"); }));
  ASSERT_TRUE(pageShown());
  // Opening a report loads its first page without further action, with no filters set.
  EXPECT_EQ(previews().front().body, R"({"reportKey":"sales","filters":{},"page":1,"limit":50})");
}

TEST_F(ReportsScreensTest, TheCatalogueSaysWhyNothingShows) {
  // This employee has the module but not the "reports" right, so the screen refuses before it asks
  // the back end: the catalogue's request count stays at 0.
  employeeWith(QJsonObject{{"pos", true}});
  start(QStringLiteral("/reports"), 375, 812, true);
  ASSERT_TRUE(testui::waitUntil([&] { return catalogue() && catalogue()->shownBody() == QLatin1String("denied"); }));
  EXPECT_EQ(catalogue()->message()->title(), "Reports unavailable");
  EXPECT_EQ(backend.count("GET", "/api/v1/reports/catalog"), 0);

  // Now the screen itself is allowed, but no right for a group of reports, such as reports_sales,
  // is held. Nothing is left to list, which is told apart from a refusal.
  employeeWith(QJsonObject{{"reports", true}, {"reports_view", true}});
  start(QStringLiteral("/reports"), 375, 812, true);
  ASSERT_TRUE(testui::waitUntil([&] { return catalogue() && catalogue()->shownBody() == QLatin1String("message"); }));
  EXPECT_EQ(catalogue()->message()->title(), "No reports available");
  EXPECT_EQ(catalogue()->message()->message(), "Ask your owner or administrator to enable report access.");
  shot(QStringLiteral("reports_catalogue_none_narrow_dark"));

  std::atomic<bool> failing{true};
  // Takes over from the demo's catalogue route, so the same screen can first fail and then succeed
  // on its retry.
  backend.on("GET", "/api/v1/reports/catalog", [&failing](const RecordedRequest&) {
    if (failing) return ScriptedResponse::message(503, QStringLiteral("Reports offline"));
    return ScriptedResponse::data(QJsonArray{
        QJsonObject{{"key", "sales"}, {"title", "Sales"}, {"category", "sales"}, {"permission", "reports_sales"}}});
  });
  // Back to the demo user without the employee's limits, so what shows next depends on the reply
  // alone.
  session = testscope::signedIn(testscope::demoUser());
  start(QStringLiteral("/reports"), 375, 812);
  ASSERT_TRUE(testui::waitUntil([&] { return catalogue() && catalogue()->shownBody() == QLatin1String("message"); }));
  EXPECT_EQ(catalogue()->message()->title(), "Could not load reports");
  shot(QStringLiteral("reports_catalogue_error_narrow"));
  // Must be switched before the click, as the retry sends its request straight away.
  failing = false;
  QTest::mouseClick(catalogue()->message()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return catalogue()->shownBody() == QLatin1String("sections"); }));
  // The scripted catalogue has one report, so the count comes from the new reply and not from the
  // demo's.
  EXPECT_EQ(headings(), QStringList({"Sales (1)"}));
}

TEST_F(ReportsScreensTest, FiltersWaitForApplyAndPagesKeepThem) {
  start(QStringLiteral("/reports/view/sales"));
  ASSERT_TRUE(pageShown());
  // The same workspace stays through applying, paging and resetting, so this pointer serves until
  // the last click of the test leaves the page.
  ReportWorkspace* w = workspace();
  EXPECT_FALSE(w->isPhoneForm());
  EXPECT_TRUE(w->filters()->actionsBeside());
  ASSERT_NE(w->barActions(), nullptr);
  EXPECT_NE(w->barActions()->pdfButton(), nullptr);
  EXPECT_NE(w->barActions()->excelButton(), nullptr);
  EXPECT_TRUE(w->dataView()->table()->showsTable());
  EXPECT_EQ(w->summary()->shownTiles().first().first, "Total Sales");
  EXPECT_EQ(w->dataView()->table()->options().columns.size(), 6u);  // "No." and five
  shot(QStringLiteral("report_workspace_wide"));

  // A status and dates wait for Apply.
  w->filters()->setStatus(QStringLiteral("paid"));
  const QDate today = QDate::currentDate();
  // Picks the latest January that is already over, so the range does not reach into the future. On
  // 10 January 2026 that is January 2025, and on 5 March 2026 it is January 2026.
  const int year = today.month() > 1 ? today.year() : today.year() - 1;
  const DateTimeRange january{QDateTime(QDate(year, 1, 1), QTime(0, 0)), QDateTime(QDate(year, 1, 31), QTime(0, 0))};
  w->filters()->setRange(january);
  // The chip shows years with two digits, padded with a zero: 2025 % 100 gives "25".
  EXPECT_EQ(w->filters()->dateChip()->text(), QString("01 Jan %1 – 31 Jan %1").arg(year % 100, 2, 10, QChar('0')));
  EXPECT_EQ(w->filters()->statusChip()->text(), "Status: Paid");
  // Still the one request from opening the page: changing the status and the range has sent
  // nothing.
  EXPECT_EQ(previews().size(), 1u);
  QTest::mouseClick(w->filters()->applyChip(), Qt::LeftButton);
  // Waits for the request first and for the page second, so the checks that follow look at the
  // filtered result.
  ASSERT_TRUE(testui::waitUntil([&] { return previews().size() == 2u; }));
  ASSERT_TRUE(pageShown());
  // Dates go out as plain days, and dateTo is the last day of the range itself. The comparison is
  // on text, so the order of the fields counts too.
  const QString filters = QString(R"({"status":"paid","dateFrom":"%1-01-01","dateTo":"%1-01-31"})").arg(year);
  EXPECT_EQ(QString::fromStdString(previews().back().body),
            R"({"reportKey":"sales","filters":)" + filters + R"(,"page":1,"limit":50})");
  EXPECT_TRUE(w->dataView()->nextButton()->isEnabled());
  EXPECT_FALSE(w->dataView()->previousButton()->isEnabled());

  QTest::mouseClick(w->dataView()->nextButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return previews().size() == 3u; }));
  ASSERT_TRUE(pageShown());
  // Only the page differs from the request before; the applied filters travel along.
  EXPECT_EQ(QString::fromStdString(previews().back().body),
            R"({"reportKey":"sales","filters":)" + filters + R"(,"page":2,"limit":50})");
  // On the last page of two, next is switched off and previous on, the reverse of page 1.
  EXPECT_TRUE(w->dataView()->pagerLabel()->text().endsWith("· Page 2 of 2"));
  EXPECT_TRUE(w->dataView()->previousButton()->isEnabled());
  EXPECT_FALSE(w->dataView()->nextButton()->isEnabled());

  // Enter in the search applies too, Reset sends no filter.
  QLineEdit* search = w->filters()->searchBar()->lineEdit();
  // The typed keys go to the line edit inside the search bar, and Return stands in for a click on
  // Apply.
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("Nimal"));
  QTest::keyClick(search, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return previews().size() == 4u; }));
  EXPECT_EQ(reportsScreensBody(previews().back()).value("filters").value("search").toString(), "Nimal");
  ASSERT_TRUE(pageShown());
  // Reset needs no Apply: it sends its own request at once, back on page 1, and clears the dates
  // and the search text.
  QTest::mouseClick(w->filters()->resetChip(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return previews().size() == 5u; }));
  EXPECT_EQ(previews().back().body, R"({"reportKey":"sales","filters":{},"page":1,"limit":50})");
  ASSERT_TRUE(pageShown());
  EXPECT_EQ(w->filters()->dateChip()->text(), "All dates");
  EXPECT_TRUE(search->text().isEmpty());

  // A row of an invoice opens its record.
  QTableView* table = w->dataView()->table()->tableView();
  const auto& rows = w->dataView()->table()->options().rows;
  // Looks for the first row with a route, because a row may have none. It stays -1 when there is
  // no such row, which the assertion below catches before the index is used.
  int invoiceRow = -1;
  for (size_t i = 0; i < rows.size() && invoiceRow < 0; ++i) {
    if (rows[i].route) invoiceRow = int(i);
  }
  ASSERT_GE(invoiceRow, 0);
  // Copied before the click, because rows refers to data of the page that the click leaves.
  const QString route = *rows[size_t(invoiceRow)].route;
  EXPECT_TRUE(route.startsWith("/invoices/"));
  // Column 0 is the "No." column, so 1 is the first one with data from the report.
  const QModelIndex cell = table->model()->index(invoiceRow, 1);
  // A table view takes its mouse events on the viewport, and visualRect gives the cell's place in
  // those same coordinates.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == route; }));
}

TEST_F(ReportsScreensTest, TheFormsFollowTheWorkspaceWidth) {
  start(QStringLiteral("/reports/view/stock_transfers"));
  ASSERT_TRUE(pageShown());
  // The workspace alone in a window of its own width.
  const ReportDefinition report = workspace()->report();
  QWidget frame;
  // Lets the frame count as shown and lay out its children without a window appearing on the
  // desktop.
  frame.setAttribute(Qt::WA_DontShowOnScreen);
  testui::applyTheme(&frame, false);
  // The frame is the parent and deletes the workspace when it goes out of scope.
  auto* w = new ReportWorkspace(*container, *router, report, false, &frame);
  frame.resize(1000, 800);
  // The frame has no layout, so the workspace does not follow its size and is resized by hand with
  // it, here and in the loop.
  w->resize(1000, 800);
  frame.show();
  // Its own first load (the holder is the route's workspace's too).
  ASSERT_TRUE(testui::waitUntil([&] { return previews().size() == 2u && w->shownResult() == QLatin1String("page"); }));
  struct Case {
    int width;
    bool phone;
    bool beside;
    bool table;
  };
  // The widths come in pairs one pixel apart, around three limits: the phone form ends at 700, the
  // table starts at 748 and the actions move beside the filters at 948. From 700 to 747 the
  // workspace is no longer a phone form but still shows cards.
  for (const Case& c : {Case{699, true, false, false}, Case{700, false, false, false}, Case{747, false, false, false},
                        Case{748, false, false, true}, Case{947, false, false, true}, Case{948, false, true, true}}) {
    SCOPED_TRACE(c.width);
    frame.resize(c.width, 800);
    w->resize(c.width, 800);
    // The table is waited for because it follows once the new width is laid out; the other forms
    // are read after that.
    ASSERT_TRUE(testui::waitUntil([&] { return w->dataView()->table()->showsTable() == c.table; }));
    EXPECT_EQ(w->isPhoneForm(), c.phone);
    EXPECT_EQ(w->filters()->actionsBeside(), c.beside);
    // isVisibleTo asks whether the bar would show inside the workspace, whatever the state of the
    // windows around it. Exactly one of the two bars shows at each width.
    EXPECT_EQ(w->bottomBar()->isVisibleTo(w), c.phone);
    EXPECT_EQ(w->barActions()->isVisibleTo(w), !c.phone);
  }
  // The transfers' cards: "from → to" under the number, the status as a badge.
  frame.resize(500, 800);
  // 500 is well below the table's limit of 748, so the rows turn into cards.
  w->resize(500, 800);
  ASSERT_TRUE(testui::waitUntil([&] { return !w->dataView()->table()->showsTable(); }));
  const auto& rows = w->dataView()->table()->options().rows;
  // Guards the use of rows[0] below.
  ASSERT_FALSE(rows.empty());
  if (auto* scroll = w->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(w->dataView(), 0, 0);
  testui::saveRestingScreenshot(&frame, QStringLiteral("report_workspace_cards"));
  // The card's content is built straight from a row and the columns, so its texts can be checked
  // without finding the widget.
  const AppMobileCardContent card = ReportMobileRecordCard::content(rows[0].row, report.columns, "LKR", 0, false);
  EXPECT_TRUE(card.subtitle.contains(" → "));
  EXPECT_FALSE(card.chevron);
  // A raw status such as "in_transit" has an underscore and its label does not, so none may be
  // left in the badge.
  EXPECT_FALSE(card.trailing.contains('_'));
}

TEST_F(ReportsScreensTest, ASummaryOfFiveLaysFourTilesARow) {
  ReportSummary summary(false);
  // Five entries, one more than fit in a row. The last one shows the key turned into a label and
  // the number grouped without a currency.
  summary.setSummary({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"totalSales", 1234.5}});
  EXPECT_EQ(summary.shownTiles().last(), (QPair<QString, QString>{"Total Sales", "1,234.5"}));
  EXPECT_EQ(summary.grid()->columnCountFor(1000), 4);
  EXPECT_EQ(summary.grid()->columnCountFor(300), 1);
  // Twice the width still gives four columns, so four is the upper limit, while 300 pixels leave
  // room for one.
  EXPECT_EQ(summary.grid()->columnCountFor(2000), 4);
  ReportPreview none;
  // A reply for no records may give 0 pages; the pager still reads "of 1", so page 1 is not shown
  // as lying beyond the end.
  none.pages = 0;
  none.total = 0;
  EXPECT_EQ(ReportDataView::pagerText(none), "0 records · Page 1 of 1");
  none.total = 134;
  none.page = 2;
  none.pages = 3;
  EXPECT_EQ(ReportDataView::pagerText(none), "134 records · Page 2 of 3");
}

TEST_F(ReportsScreensTest, ExportsFollowTheRightsAndSaveWhatTheBackEndSent) {
  // The employee may see sales reports and export to Excel, but does not have the PDF right.
  employeeWith(
      QJsonObject{{"reports", true}, {"reports_view", true}, {"reports_sales", true}, {"reports_export_excel", true}});
  start(QStringLiteral("/reports/view/sales"), 375, 812);
  ASSERT_TRUE(pageShown());
  ReportWorkspace* w = workspace();
  EXPECT_TRUE(w->isPhoneForm());
  EXPECT_TRUE(w->bottomBar()->isVisible());
  ASSERT_NE(w->bottomActions(), nullptr);
  // A button without its right is not created at all, so its pointer is null and not just
  // disabled.
  EXPECT_EQ(w->bottomActions()->pdfButton(), nullptr);
  ASSERT_NE(w->bottomActions()->excelButton(), nullptr);
  EXPECT_FALSE(w->dataView()->table()->showsTable());
  shot(QStringLiteral("report_workspace_phone"));

  // An empty file is a failure; a cancelled dialog says nothing.
  backend.on("POST", "/api/v1/reports/export", [](const RecordedRequest&) {
    ScriptedResponse r;
    r.contentType = "application/octet-stream";
    return r;
  });
  QTest::mouseClick(w->bottomActions()->excelButton(), Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("Could not export this report. Please try again.")));
  // The button must be enabled again before the next click, as a disabled button ignores the
  // mouse.
  ASSERT_TRUE(testui::waitUntil([&] { return w->bottomActions()->excelButton()->isEnabled(); }));
  // The dialog was not opened: the empty file is noticed before the user is asked where to save
  // it.
  EXPECT_TRUE(dialog->saves.empty());
  // The failure's toast has to be gone first, or the check after the cancelled dialog would find
  // the old one.
  AppToast::dismiss();
  ASSERT_TRUE(testui::waitUntil([] { return AppToast::current() == nullptr; }));
  // Puts the demo's export reply back, so from here on there is a real file to save.
  installReportRoutes(backend, demo);
  dialog->cancelSave = true;
  QTest::mouseClick(w->bottomActions()->excelButton(), Qt::LeftButton);
  // Waits for the dialog's answer and for the end of the export. Checking for a toast earlier
  // could pass just because the work was not finished.
  ASSERT_TRUE(testui::waitUntil([&] { return dialog->saves.size() == 1u && !w->exporting(); }));
  EXPECT_EQ(AppToast::current(), nullptr);
  EXPECT_TRUE(w->bottomActions()->excelButton()->isEnabled());

  // Saved: the name from the key and the time, the file equal to the reply.
  dialog->cancelSave = false;
  QTest::mouseClick(w->bottomActions()->excelButton(), Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("Report saved successfully.")));
  // The cancelled attempt was recorded too, so the successful one is the second.
  ASSERT_EQ(dialog->saves.size(), 2u);
  const auto& save = dialog->saves.back();
  EXPECT_EQ(save.title, "Save report");
  EXPECT_EQ(save.extension, "xlsx");
  // The stamp depends on the clock, so the name is matched by its form: the key, eight digits for
  // the date, six for the time.
  EXPECT_TRUE(QString::fromStdString(save.suggestedName)
                  .contains(QRegularExpression(QStringLiteral("^sales_\\d{8}_\\d{6}\\.xlsx$"))))
      << save.suggestedName;
  const RecordedRequest sent = backend.requestsTo("POST", "/api/v1/reports/export").back();
  EXPECT_EQ(sent.body, R"({"reportKey":"sales","format":"excel","filters":{}})");
  // The file is read back from the temporary folder under the suggested name, which is where the
  // fake dialog lets it be saved.
  QFile saved(QDir::tempPath() + QLatin1Char('/') + QString::fromStdString(save.suggestedName));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  // An xlsx file is a ZIP archive, and those begin with the letters PK.
  EXPECT_TRUE(bytes.startsWith("PK"));

  // Neither right: no buttons and no bottom bar; the note stays.
  employeeWith(QJsonObject{{"reports", true}, {"reports_view", true}, {"reports_sales", true}});
  start(QStringLiteral("/reports/view/sales"), 375, 812);
  ASSERT_TRUE(pageShown());
  // The page was opened anew, so the workspace is asked for again; w belonged to the earlier one.
  EXPECT_EQ(workspace()->barActions(), nullptr);
  EXPECT_EQ(workspace()->bottomActions(), nullptr);
  // At phone width the bottom bar would normally show, but without an action to hold it stays
  // hidden.
  EXPECT_FALSE(workspace()->bottomBar()->isVisible());
  EXPECT_NE(shownText(QStringLiteral("Exports include all matching records for the applied filters.")), nullptr);
  // A report whose permission is lacking: unavailable.
  start(QStringLiteral("/reports/view/customers"), 375, 812);
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("unavailable"); }));
  // The employee still has just the sales reports, so this one is refused by its own permission
  // although the reports centre is open to them.
  EXPECT_EQ(detail()->message()->title(), "Report unavailable");
}

TEST_F(ReportsScreensTest, AFailedPageSaysSoAndTheTruncatedOneWarns) {
  std::atomic<bool> failing{true};
  backend.on("POST", "/api/v1/reports/preview", [&failing](const RecordedRequest&) {
    if (failing) return ScriptedResponse::message(500, QStringLiteral("Report engine down"));
    // One row together with 0 pages and a total of 0 checks that the pager copes with such counts,
    // and "truncated" switches the warning on.
    return ScriptedResponse::data(QJsonObject{
        {"report", QJsonObject{{"key", "product_sales"},
                               {"columns", QJsonArray{QJsonObject{{"key", "number"}, {"label", "Number"}}}}}},
        {"rows", QJsonArray{QJsonObject{{"number", "PS-1"}}}},
        {"pagination", QJsonObject{{"page", 1}, {"pages", 0}, {"total", 0}}},
        {"truncated", true}});
  });
  start(QStringLiteral("/reports/view/product_sales"), 1440, 900, true);
  // The first load fails, and the error takes the place of the results inside the workspace, while
  // the page itself stays open.
  ASSERT_TRUE(testui::waitUntil([&] { return workspace() && workspace()->shownResult() == QLatin1String("error"); }));
  EXPECT_EQ(workspace()->errorMessage()->title(), "Could not load data");
  shot(QStringLiteral("report_workspace_error_dark"));
  failing = false;
  // The retry sits in the message and loads the same report again, this time with the scripted
  // success.
  QTest::mouseClick(workspace()->errorMessage()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(pageShown());
  EXPECT_TRUE(workspace()->dataView()->truncatedNote()->isVisible());
  EXPECT_EQ(workspace()->dataView()->pagerLabel()->text(), "0 records · Page 1 of 1");
  // With 0 pages reported, page 1 counts as both first and last, so neither button leads anywhere.
  EXPECT_FALSE(workspace()->dataView()->nextButton()->isEnabled());
  EXPECT_FALSE(workspace()->dataView()->previousButton()->isEnabled());
  shot(QStringLiteral("report_workspace_truncated_dark"));

  // The demo user may see the reports, so it is the unknown key that leads here, to the same body
  // as a lacking permission.
  start(QStringLiteral("/reports/view/no_such_report"));
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("unavailable"); }));
}

}  // namespace
