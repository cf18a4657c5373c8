// The SMS and reports screens walked through the real root view against the
// demo back end: the owner opens the SMS dashboard from the settings hub (the
// low-quota banner), switches "Repaired" off and on, puts "{grand_total}" into
// its template and saves it, reads the delivery log (a failed message's
// detail, the second page, a search by number); then opens the sales report
// from the menu, filters it to paid January bills, pages on, exports it as an
// Excel file through the save dialog and opens an invoice from its rows.

#include "features/reports/presentation/screens/report_detail_screen.h"
#include "features/reports/presentation/screens/reports_screen.h"
#include "features/reports/presentation/widgets/report_data_view.h"
#include "features/reports/presentation/widgets/report_export_actions.h"
#include "features/reports/presentation/widgets/report_filters.h"
#include "features/reports/presentation/widgets/report_workspace.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/sms/presentation/screens/sms_dashboard_screen.h"
#include "features/sms/presentation/screens/sms_logs_screen.h"
#include "features/sms/presentation/screens/sms_settings_screen.h"
#include "features/sms/presentation/widgets/sms_dispatch_detail_sheet.h"
#include "features/sms/presentation/widgets/sms_log_list.h"
#include "features/sms/presentation/widgets/sms_template_editor.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/tap_frame.h"
#include "core/widgets/toast_card.h"
#include "pos_flow_support.h"
#include "support/fake_plugins.h"

#include <QFile>
#include <QListView>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>

// One long test shares a single signed-in flow across five steps, each starting on the page where
// the last one ended. The back end keeps every request, so back() gives the newest one and the
// list sizes tell which click sent what; a new request to the same path shifts the counts that
// follow. Page pointers are fetched again after navigation, inside the polls that wait for the
// page's data. The two small helpers wait for a toast by its exact text and find a visible widget
// by its accessible name.
extern const unsigned char kDemoReportXlsx[];
// Both are declared outside the unnamed namespace: inside it they would name separate internal
// objects and not link to the array defined elsewhere.
extern const unsigned long kDemoReportXlsxSize;

namespace {

using posflow::DemoPosFlow;

// There may be no toast at the moment of a poll, hence the null check before the message is read.
// The text must match in full, and the result is false after ten seconds.
bool smsReportsWalkToast(const QString& text) {
  return testui::waitUntil([&] { return AppToast::current() && AppToast::current()->message() == text; }, 10000);
}

// Returns the first visible match among all descendants, or null. Hidden widgets are passed over,
// so one of the same name that is not shown cannot be picked.
QWidget* smsReportsWalkNamed(QWidget* in, const QString& name) {
  for (QWidget* w : in->findChildren<QWidget*>()) {
    if (w->isVisible() && w->accessibleName() == name) return w;
  }
  return nullptr;
}

TEST(SmsReportsWalkTest, TheOwnerTendsTheTextMessagesAndExportsPaidJanuarySales) {
  auto registry = std::make_shared<PluginRegistry>();
  // The fake dialog is kept in a variable as well as in the registry, since step 5 reads from it
  // which file name was suggested.
  auto dialog = std::make_shared<FakeFileOpenDialog>();
  registry->add(FileOpenDialogApi::kRegistrarName, dialog);
  DemoPosFlow flow(QStringLiteral("walk-sms-reports"), {}, {pluginRegistryProvider.overrideWithValue(registry)});
  // The routes are in place before the sign-in, so that the pages find their answers from their
  // first request on.
  installLocationRoutes(flow.backend, flow.demo);
  installInvoiceRoutes(flow.backend, flow.demo);
  installSmsRoutes(flow.backend, flow.demo);
  installReportRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // 1. Settings, "SMS Notification Engine": the low-quota banner.
  flow.root->router().go(QStringLiteral("/settings"));
  SettingsScreen* hub = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (hub = flow.currentPage<SettingsScreen>()) != nullptr; }));
  QWidget* smsCard = hub->card(QStringLiteral("SMS Notification Engine"));
  ASSERT_NE(smsCard, nullptr);
  // Pressed 40 pixels from the left edge at half height; without a point mouseClick would aim at
  // the centre of the card.
  QTest::mouseClick(smsCard, Qt::LeftButton, {}, QPoint(40, smsCard->height() / 2));
  ASSERT_TRUE(flow.at("/sms"));
  SmsDashboardScreen* dashboard = nullptr;
  // The location changes before the data is there, so the poll asks for the page and its banner
  // together.
  ASSERT_TRUE(testui::waitUntil([&] {
    dashboard = flow.currentPage<SmsDashboardScreen>();
    return dashboard && dashboard->banner();
  }));
  EXPECT_EQ(dashboard->banner()->accessibleName(), "Low SMS Quota Alert");
  testui::saveRestingScreenshot(flow.root, QStringLiteral("sms_walk_dashboard"));

  // 2. "Notification Templates": "Repaired" off and on, "{grand_total}", "Save Template".
  QTest::mouseClick(smsReportsWalkNamed(dashboard, QStringLiteral("Notification Templates")), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/sms/settings"));
  SmsSettingsScreen* settings = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    settings = flow.currentPage<SmsSettingsScreen>();
    return settings && settings->loadState() == QLatin1String("loaded");
  }));
  ASSERT_TRUE(settings->eventOn(QStringLiteral("repaired")));
  QTest::mouseClick(settings->eventSwitch(QStringLiteral("repaired")), Qt::LeftButton);
  // Waits for the save to end as well as for the new state, so the next click does not fall into a
  // save still running.
  ASSERT_TRUE(testui::waitUntil([&] { return !settings->eventsSaving() && !settings->eventOn("repaired"); }));
  QTest::mouseClick(settings->eventSwitch(QStringLiteral("repaired")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !settings->eventsSaving() && settings->eventOn("repaired"); }));
  // The body is compared as raw text: it holds the one event that was switched and none of the
  // others. back() is the second of the two saves, the one that switched it on again.
  EXPECT_EQ(flow.backend.requestsTo("PATCH", "/api/v1/sms/event-preferences").back().body, R"({"repaired":true})");
  SmsTemplateEditor* editor = settings->editor(QStringLiteral("repaired"));
  ASSERT_TRUE(testui::waitUntil([&] { return editor->isVisible(); }));
  QPlainTextEdit* edit = editor->editor();
  // The click gives the editor focus but puts the cursor near the start of the text, so it is
  // moved to the end before typing.
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(4, 6));
  QTextCursor cursor = edit->textCursor();
  cursor.movePosition(QTextCursor::End);
  // textCursor() returned a copy; the move takes effect in the editor only once it is set back.
  edit->setTextCursor(cursor);
  QTest::keyClicks(edit, QStringLiteral(" Total: "));
  // The last chip inserts its placeholder at the cursor, right behind the typed " Total: ", which
  // gives the ending checked next.
  QTest::mouseClick(editor->chips().last(), Qt::LeftButton);
  EXPECT_TRUE(editor->text().endsWith(" Total: {grand_total}"));
  // Read before the save is pressed, and trimmed because the request is expected to carry the text
  // without blanks at either end.
  const QString body = editor->text().trimmed();
  QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(smsReportsWalkToast(QStringLiteral("Template saved successfully!")));
  const auto saves = flow.backend.requestsTo("PUT", "/api/v1/sms/templates/repaired");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves.back().json().toObject().value("body").toString(), body);
  testui::saveRestingScreenshot(flow.root, QStringLiteral("sms_walk_settings"));

  // 3. "SMS Transmission Logs": a failed message's detail, the second page, a search.
  flow.root->router().pop();
  ASSERT_TRUE(flow.at("/sms"));
  ASSERT_TRUE(testui::waitUntil([&] { return (dashboard = flow.currentPage<SmsDashboardScreen>()) != nullptr; }));
  QTest::mouseClick(smsReportsWalkNamed(dashboard, QStringLiteral("SMS Transmission Logs")), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/sms/logs"));
  SmsLogsScreen* logs = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    logs = flow.currentPage<SmsLogsScreen>();
    // Twenty entries are one full page, matching the limit=20 in the query checked further down.
    return logs && logs->listModel()->logCount() == 20;
  }));
  int failed = -1;
  // The loop ends at the first failed message. If the page holds none, failed stays -1 and the
  // assert after it stops the test.
  for (int r = 0; r < logs->listModel()->logCount() && failed < 0; ++r) {
    if (logs->listModel()->logAt(r).status == "failed") failed = r;
  }
  ASSERT_GE(failed, 0);
  QListView* view = logs->listView();
  // visualRect gives a place in the viewport's coordinates, and for a row out of view that place
  // lies outside it. Scrolling first brings the row under the click.
  view->scrollTo(logs->listModel()->index(failed));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(logs->listModel()->index(failed)).center());
  SmsDispatchDetailSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = OverlayHost::of(flow.root);
    return (sheet = host ? dynamic_cast<SmsDispatchDetailSheet*>(host->topContent()) : nullptr) != nullptr;
  }));
  // The row with the failure reason must be there for a failed message; its text is left open.
  ASSERT_NE(sheet->valueOf(QStringLiteral("Failure Reason")), nullptr);
  testui::saveRestingScreenshot(flow.root, QStringLiteral("sms_walk_dispatch"));
  // The sheet is closed by the Escape key, sent to its close button, and not by a click on it.
  QTest::keyClick(sheet->closeButton(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return OverlayHost::of(flow.root)->count() == 0; }));
  QScrollBar* bar = view->verticalScrollBar();
  // Until the list is laid out the maximum is 0, and setting the bar to it would move nothing and
  // load nothing.
  ASSERT_TRUE(testui::waitUntil([&] { return bar->maximum() > 0; }));
  bar->setValue(bar->maximum());
  // Reaching the end appends the second page to the first: 20 + 20 = 40 entries.
  ASSERT_TRUE(testui::waitUntil([&] { return logs->listModel()->logCount() == 40; }));
  EXPECT_EQ(flow.backend.requestsTo("GET", "/api/v1/sms/logs").back().query, "page=2&limit=20");
  QLineEdit* search = logs->searchBar()->lineEdit();
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("0771"));
  // Only the newest request counts, so shorter searches sent during typing do no harm. The page
  // falls back to 1, although page 2 was loaded before.
  ASSERT_TRUE(testui::waitUntil([&] {
    return flow.backend.requestsTo("GET", "/api/v1/sms/logs").back().query == "page=1&limit=20&search=0771";
  }));
  // The request is seen before its answer has filled the list, so the rows are polled too. An
  // empty list is refused, as it would pass the loop without one number having been compared.
  ASSERT_TRUE(testui::waitUntil([&] {
    const int n = logs->listModel()->logCount();
    if (n == 0) return false;
    for (int r = 0; r < n; ++r) {
      if (!logs->listModel()->logAt(r).recipientNumber.contains("0771")) return false;
    }
    return true;
  }));

  // 4. "Reports" in the menu: the sales report, paid bills of January, the next page.
  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Reports"))); }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/reports"));
  ReportsScreen* catalogue = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    catalogue = flow.currentPage<ReportsScreen>();
    return catalogue && catalogue->cardFor(QStringLiteral("sales"));
  }));
  EXPECT_NE(testui::shownText(flow.root->router().currentPage(), QStringLiteral("Reports Center")), nullptr);
  QTest::mouseClick(catalogue->cardFor(QStringLiteral("sales")), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/reports/view/sales"));
  ReportWorkspace* workspace = nullptr;
  // Looks the workspace up again on each poll and leaves it in the outer variable, so the steps
  // after a successful call work on the page now shown.
  const auto pageShown = [&] {
    return testui::waitUntil(
        [&] {
          ReportDetailScreen* detail = flow.currentPage<ReportDetailScreen>();
          workspace = detail ? detail->workspace() : nullptr;
          return workspace && workspace->shownResult() == QLatin1String("page");
        },
        15000);
  };
  ASSERT_TRUE(pageShown());
  workspace->filters()->setStatus(QStringLiteral("paid"));
  // 19800 seconds are 5 hours 30 minutes, so this is the date at UTC+05:30: 18:30 UTC on 31
  // December already counts as 1 January.
  const QDate today = QDateTime::currentDateTimeUtc().addSecs(19800).date();
  // During January the month is not over yet, so the year before is taken. On 15 January the range
  // is last January; from 1 February on it is this year's.
  const int year = today.month() > 1 ? today.year() : today.year() - 1;
  workspace->filters()->setRange(
      DateTimeRange{QDateTime(QDate(year, 1, 1), QTime(0, 0)), QDateTime(QDate(year, 1, 31), QTime(0, 0))});
  QTest::mouseClick(workspace->filters()->applyChip(), Qt::LeftButton);
  const auto previews = [&] { return flow.backend.requestsTo("POST", "/api/v1/reports/preview"); };
  // One preview came from opening the report and one from the apply chip. The exact count also
  // shows that setting the status and the range sent nothing by themselves.
  ASSERT_TRUE(testui::waitUntil([&] { return previews().size() == 2u; }));
  ASSERT_TRUE(pageShown());
  QTest::mouseClick(workspace->dataView()->nextButton(), Qt::LeftButton);
  // The count tells that the request has gone out, and pageShown then waits for a page to be on
  // show.
  ASSERT_TRUE(testui::waitUntil([&] { return previews().size() == 3u; }));
  ASSERT_TRUE(pageShown());
  const QJsonObject second = previews().back().json().toObject();
  // The next page must repeat the applied filters along with its number, or it would page through
  // other rows.
  EXPECT_EQ(second.value("page").toInt(), 2);
  const QJsonObject filters = second.value("filters").toObject();
  EXPECT_EQ(filters.value("status").toString(), "paid");
  EXPECT_EQ(filters.value("dateFrom").toString(), QString("%1-01-01").arg(year));
  EXPECT_EQ(filters.value("dateTo").toString(), QString("%1-01-31").arg(year));
  testui::saveRestingScreenshot(flow.root, QStringLiteral("reports_walk_page_two"));

  // 5. "Export Excel": the applied filters and no page; saved where the dialog said.
  QTest::mouseClick(workspace->barActions()->excelButton(), Qt::LeftButton);
  ASSERT_TRUE(smsReportsWalkToast(QStringLiteral("Report saved successfully.")));
  const QJsonObject exported = flow.backend.requestsTo("POST", "/api/v1/reports/export").back().json().toObject();
  // keys() comes sorted, so the list compares reliably, and a "page" entry would make it fail: the
  // export covers the whole filtered report.
  EXPECT_EQ(exported.keys(), QStringList({"filters", "format", "reportKey"}));
  EXPECT_EQ(exported.value("format").toString(), "excel");
  EXPECT_EQ(exported.value("filters").toObject(), filters);
  ASSERT_EQ(dialog->saves.size(), 1u);
  const QString name = QString::fromStdString(dialog->saves.back().suggestedName);
  // The suggested name is the report key, eight digits, six digits and the ending, with nothing
  // before or after.
  EXPECT_TRUE(name.contains(QRegularExpression(QStringLiteral("^sales_\\d{8}_\\d{6}\\.xlsx$")))) << name.toStdString();
  QFile saved(QDir::tempPath() + QLatin1Char('/') + name);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Compared byte for byte with an explicit length, because an xlsx file is a zip archive and can
  // hold zero bytes that would cut a plain C string short.
  EXPECT_EQ(saved.readAll(), QByteArray(reinterpret_cast<const char*>(kDemoReportXlsx), int(kDemoReportXlsxSize)));

  // A row of an invoice opens it.
  QTest::mouseClick(workspace->filters()->resetChip(), Qt::LeftButton);
  // Resetting asks for a fourth preview at once, without the apply chip.
  ASSERT_TRUE(testui::waitUntil([&] { return previews().size() == 4u; }));
  ASSERT_TRUE(pageShown());
  const auto& rows = workspace->dataView()->table()->options().rows;
  int invoice = -1;
  for (size_t i = 0; i < rows.size() && invoice < 0; ++i) {
    // Only rows that carry a route can open something; the first of them is taken.
    if (rows[i].route) invoice = int(i);
  }
  ASSERT_GE(invoice, 0);
  // Copied before the click, since the navigation may take the table and its rows away.
  const QString route = *rows[size_t(invoice)].route;
  QTableView* table = workspace->dataView()->table()->tableView();
  const QModelIndex cell = table->model()->index(invoice, 2);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
  // The route held by the row is compared with the router's location, so the click must have
  // opened this row and no neighbour.
  ASSERT_TRUE(testui::waitUntil([&] { return flow.root->router().location() == route; }, 10000));
}

}  // namespace
