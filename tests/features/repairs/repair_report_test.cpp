// The repairs list report: its texts and figures, the PDF read back with the
// command-line tools (the header on every page, "Page N of M", Inter embedded,
// the filters in force), and the sheet on the job list page over the demo back
// end, with the printing and sharing plug-ins faked.

#include "features/customers/customers_screen_fixture.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/screens/repairs_screen.h"
#include "features/repairs/presentation/utils/repair_pdf_report_generator.h"
#include "features/repairs/presentation/widgets/repairs_screen/repair_export_sheet.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/utils/app_temp_files.h"
#include "shared/utils/pdf/pdf_test_tools.h"
#include "support/accessibility_tree.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"
#include "support/overlay_probe.h"
#include "support/task_result.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QRegularExpression>

namespace {

using namespace customerstest;
using tasktest::awaitTask;

// Builds a job through the JSON reader, as if it came from the server. The number is padded to
// four digits, so 7 gives "REP-0007". Both times are 08:30 UTC, 14:00 in Sri Lanka, so the day is
// the same in either zone.
RepairModel reportJob(const char* status, int n) {
  return RepairModel::fromJson(QJsonObject{{"_id", QString("r%1").arg(n)},
                                           {"repairNumber", QString("REP-%1").arg(n, 4, 10, QLatin1Char('0'))},
                                           {"status", status},
                                           {"customerId", QJsonObject{{"_id", "c1"}, {"customerName", "Nimal Perera"}}},
                                           {"createdAt", "2025-03-05T08:30:00.000Z"},
                                           {"expectedReturnDate", "2025-03-10T08:30:00.000Z"}});
}

// Checks the plain helpers of the report and the sheet without making a PDF, so a wrong text or
// figure shows up here before the slower page tests.
TEST(RepairReportTest, FiguresStatusTextsColoursAndCollectedDates) {
  QList<RepairModel> jobs;
  int n = 0;
  // The mix shows how statuses are grouped: diagnosing counts as in progress beside in_progress,
  // which gives 2. The last three spellings give 2 and not 3, so the groups add up to 1 + 2 + 2 =
  // 5 of the 6 jobs.
  for (const char* s : {"received", "in_progress", "diagnosing", "delivered", "Delivered", "completed"}) {
    jobs << reportJob(s, ++n);
  }
  const RepairReportSummary sum = RepairPdfReportGenerator::summaryOf(jobs);
  EXPECT_EQ(sum.total, 6);
  EXPECT_EQ(sum.received, 1);
  EXPECT_EQ(sum.inProgress, 2);
  EXPECT_EQ(sum.deliveredOrCompleted, 2);
  // The collected date is the expected return date of a delivered job, and the capital letter in
  // the status makes no difference here.
  EXPECT_EQ(RepairPdfReportGenerator::resolveCollectedDate(jobs.at(4)), "10 Mar 2025");  // "Delivered"
  // Without a return date the job still has to read as handed over, so a word takes the place of
  // the day.
  RepairModel noDate = reportJob("delivered", 9);
  noDate.expectedReturnDate.reset();
  EXPECT_EQ(RepairPdfReportGenerator::resolveCollectedDate(noDate), "Collected");
  // This job has an expected return date as well, but it is still in the shop, so a dash is shown
  // and not a day that might be taken for the pick-up.
  EXPECT_EQ(RepairPdfReportGenerator::resolveCollectedDate(jobs.at(0)), QStringLiteral("\u2014"));

  // Underscores become blanks and start a new capital, but a comma does not: the second status in
  // a joined filter keeps its small first letter, as in "Workshop,workshop".
  const std::pair<const char*, const char*> statuses[] = {
      {"", ""},
      {"in_progress", "In Progress"},
      {"sent_to_workshop,workshop_received", "Sent To Workshop,workshop Received"}};
  for (const auto& [in, out] : statuses) EXPECT_EQ(RepairPdfReportGenerator::formatStatus(in), out) << in;
  // Eight digits are read with the alpha first: 80 is the opacity and FF0000 the red. The second
  // argument is the colour used when the first can't be read.
  EXPECT_EQ(RepairPdfReportGenerator::parseHex(QStringLiteral("80FF0000"), QStringLiteral("#1070C5")),
            QColor::fromRgba(0x80FF0000u));
  // A colour name, a wrong number of digits and an empty text all fall back to the given colour.
  for (const char* bad : {"red", "12345", ""}) {
    EXPECT_EQ(RepairPdfReportGenerator::parseHex(QString::fromLatin1(bad), QStringLiteral("#1070C5")),
              QColor::fromRgb(0x1070C5))
        << bad;
  }
  EXPECT_EQ(RepairPdfReportGenerator::filterTexts({}, {}, {}, QStringLiteral("in_progress"), {}),
            QStringList{"Status: In Progress"});
  // One date with nothing else set is not a filter text, so the list stays empty and no filter
  // line is caused by it.
  EXPECT_TRUE(RepairPdfReportGenerator::filterTexts(QStringLiteral("2025-03-01"), {}, {}, {}, {}).isEmpty());
  // The sheet's chip keeps the underscore and uses capitals, while the PDF writes the same filter
  // as "In Progress". The lone date gives no chip either.
  EXPECT_EQ(RepairExportSheet::chipTextsOf({}, QStringLiteral("in_progress"), {}, QStringLiteral("2025-03-01"), {}),
            QStringList{"Status: IN_PROGRESS"});
  // Month and day are padded to two digits, so the names sort by date.
  EXPECT_EQ(RepairExportSheet::fileNameFor(QDate(2025, 3, 14)), "Repairs_Report_2025_03_14.pdf");
}

// Reads the finished file back with outside tools, so it checks what a PDF reader would find and
// not what the generator meant to draw.
TEST(RepairReportTest, TwoPagesWithTheHeaderOnEachInterEmbeddedAndThePageCount) {
  QList<RepairModel> jobs;
  // Sixty rows are too many for one page, which is what brings out the repeated header and the
  // page count. Odd numbers are received, even ones delivered.
  for (int i = 1; i <= 60; ++i) jobs << reportJob(i % 2 ? "received" : "delivered", i);
  std::optional<BusinessModel> business =
      BusinessModel::fromJson(QJsonObject{{"_id", "b1"}, {"businessName", "Demo Shop"}});
  // The status passed here is just named in the header. None of the jobs has it and the report
  // still fills two pages, so the caller must hand in jobs that are already filtered.
  const QByteArray bytes =
      awaitTask(RepairPdfReportGenerator::generate(business, {}, {}, {}, QStringLiteral("in_progress"), {}, jobs));
  const QString path = pdftest::save(bytes, QStringLiteral("repairs_report.pdf"));
  pdftest::keepArtifact(path, QStringLiteral("repairs_report.pdf"));
  // The line break in the pattern matters: without it, a count such as 20 would match as well.
  ASSERT_TRUE(pdftest::pdfinfo(path).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
      << pdftest::pdfinfo(path).toStdString();
  const QString first = pdftest::pdftext(path, 1, 1);
  const QString second = pdftest::pdftext(path, 2, 2);
  for (const QString& page : {first, second}) {
    EXPECT_TRUE(page.contains(QStringLiteral("REPAIRS REPORT")));
    EXPECT_TRUE(page.contains(QStringLiteral("Demo Shop")));
    EXPECT_TRUE(page.contains(QStringLiteral("Status: In Progress")));
  }
  EXPECT_TRUE(first.contains(QStringLiteral("Page 1 of 2")));
  EXPECT_TRUE(second.contains(QStringLiteral("Page 2 of 2")));
  EXPECT_TRUE(first.contains(QStringLiteral("Repair No.")));
  EXPECT_FALSE(second.contains(QStringLiteral("Repair No.")));  // the column titles once
  EXPECT_TRUE(first.contains(QStringLiteral("Total Records")));
  // In the tool's table the word after the encoding tells whether the font is embedded, so the
  // pattern has to end in "yes". The name may have a prefix in front and a style after it.
  const QString fonts = pdftest::pdffonts(path);
  EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("Inter\\S*\\s+CID TrueType\\s+Identity-H\\s+yes"))))
      << fonts.toStdString();
  // The page pictures are kept for a look by eye; nothing is asserted on them.
  for (int page : {1, 2}) {
    QString png;
    pdftest::raster(path, page, 80, &png);
    pdftest::keepArtifact(png, QStringLiteral("repairs_report_page%1.png").arg(page));
  }

  // No jobs and no filters: the summary at 0, the line, no filter line.
  const QByteArray empty = awaitTask(RepairPdfReportGenerator::generate(std::nullopt, {}, {}, {}, {}, {}, {}));
  const QString emptyText = pdftest::pdftext(pdftest::save(empty, QStringLiteral("repairs_report_empty.pdf")));
  EXPECT_TRUE(emptyText.contains(QStringLiteral("No repair records found for the selected filters.")));
  EXPECT_TRUE(emptyText.contains(QStringLiteral("My Business")));
  EXPECT_FALSE(emptyText.contains(QStringLiteral("Filters applied:")));
}

// Runs the sheet over the job list with fakes in place of printing and sharing. The fakes record
// each call, so the tests can look at what the platform would have been given.
class RepairExportSheetTest : public CustomersScreenTest {
 protected:
  RepairExportSheetTest() {
    installRepairRoutes(backend, demo);
    // Set in the constructor so that it is in place before a test calls start. The fakes are
    // declared further down but already exist here, since members are initialised before the
    // constructor body runs.
    beforeView = [this](ProviderContainer& c) {
      PluginRegistry& registry = c.read(pluginRegistryProvider);
      registry.add(PrintingApi::kRegistrarName, printing);
      registry.add(SharingApi::kRegistrarName, sharing);
    };
  }
  RepairsScreen* screen() const { return page<RepairsScreen>(); }
  // Gives null when a step doesn't come about in time. Google Test's ASSERT macros can't be used
  // in a function that returns a value, so the caller has to check the result.
  RepairExportSheet* openSheet(int width = 1440, bool dark = false) {
    start(QStringLiteral("/repairs"), width, 900, dark);
    if (!testui::waitUntil([&] { return screen() && screen()->list() && screen()->list()->shownBody() == "list"; })) {
      return nullptr;
    }
    // The report is headed with the business, which loads apart from the list; the sheet is opened
    // once both are there.
    if (!testui::waitUntil([&] { return container->read(businessProvider).state().business.has_value(); })) {
      return nullptr;
    }
    QTest::mouseClick(screen()->exportButton(), Qt::LeftButton);
    RepairExportSheet* sheet = nullptr;
    // The result of the wait can be ignored, because the pointer stays null when no sheet appears.
    testui::waitUntil([&] { return (sheet = overlay<RepairExportSheet>()) != nullptr; });
    return sheet;
  }

  // Shared with the plug-in registry, so the test can still read the recorded calls through its
  // own pointer.
  std::shared_ptr<FakePrinting> printing = std::make_shared<FakePrinting>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
};

TEST_F(RepairExportSheetTest, ShareWritesTheReportOfTheFirstThousandAndPrintNamesItsJob) {
  RepairExportSheet* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->infoText(), QStringLiteral("No filters active. All repair jobs will be exported."));
  EXPECT_TRUE(sheet->chipTexts().isEmpty());
  shot(QStringLiteral("repair_export_sheet_light"));

  QTest::mouseClick(sheet->shareButton(), Qt::LeftButton);
  // The fetch, the making of the PDF and the hand-over all lie in this wait, hence the explicit
  // long limit.
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }, 20000));
  // The export makes its own request with up to 1000 jobs on one page, and doesn't reuse the rows
  // that the list has loaded.
  EXPECT_EQ(gets("/api/v1/repairs").back().query, "page=1&limit=1000&sortBy=newest");
  const FakeSharing::Share& share = sharing->shares.front();
  EXPECT_EQ(share.subject, "Repairs Filtered Report");
  // Asserted, not just expected, since the next line takes the first path.
  ASSERT_EQ(share.paths.size(), 1u);
  const QString file = QString::fromStdString(share.paths.front());
  EXPECT_TRUE(file.startsWith(AppTempFiles::folder()));
  // Just the start of the name is compared, as the rest is the date of the day the test runs.
  EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Repairs_Report_")));
  const QString text = pdftest::pdftext(file);
  EXPECT_TRUE(text.contains(QStringLiteral("REPAIRS REPORT")));
  EXPECT_TRUE(text.contains(QStringLiteral("REP-0030")));
  EXPECT_TRUE(text.contains(QStringLiteral("Total Records")));
  // Printing waits until the sheet is done with the share, so the two runs don't overlap.
  ASSERT_TRUE(testui::waitUntil([&] { return !sheet->isBusy(); }));

  QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !printing->jobs.empty(); }, 20000));
  EXPECT_EQ(printing->jobs.front().jobName, "Repairs Report");
  // Printing is given the bytes themselves, not a path; a PDF file begins with these four
  // characters.
  EXPECT_TRUE(QByteArray::fromStdString(printing->jobs.front().bytes).startsWith("%PDF"));
}

TEST_F(RepairExportSheetTest, TheFiltersInForceAFailedFetchAndTheKeyboard) {
  // Two filters come from the address and the search is added below, so the test also shows that
  // they are joined.
  start(QStringLiteral("/repairs?statusFilter=in_progress&paymentStatusFilter=partial"), 500, 900, true);
  ASSERT_TRUE(
      testui::waitUntil([&] { return screen() && screen()->list() && screen()->list()->shownBody() == "list"; }));
  RepairFilters search;
  search.searchQuery = QStringLiteral("Kasun");
  // The filters passed hold just a search text; status and payment from the address stay in force,
  // as the three chips below show.
  awaitTask(container->read(repairProvider).updateFilters(search));
  QTest::mouseClick(screen()->exportButton(), Qt::LeftButton);
  RepairExportSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<RepairExportSheet>()) != nullptr; }));
  // The brackets around the list are needed: the macro would otherwise split it at its commas.
  // With filters on, the chips replace the info text.
  EXPECT_EQ(sheet->chipTexts(), (QStringList{"Search query: \"Kasun\"", "Status: IN_PROGRESS", "Payment: PARTIAL"}));
  EXPECT_EQ(sheet->infoText(), QString());
  shot(QStringLiteral("repair_export_sheet_narrow_dark"));

  // A dialog to assistive technology with its named controls; Tab runs close,
  // print, share.
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
  const testui::AccessibleNode* dialog =
      testui::findNode(tree, QAccessible::Dialog, QStringLiteral("Export Repairs Report"));
  ASSERT_NE(dialog, nullptr);
  for (const char* name : {"Close", "Print / Preview", "Share PDF"}) {
    const testui::AccessibleNode* node = testui::findNode(tree, QAccessible::Button, QString::fromLatin1(name));
    ASSERT_NE(node, nullptr) << name;
    // A greater depth than the dialog's places the button below it in the tree, not beside it.
    EXPECT_GT(node->depth, dialog->depth) << name;
  }
  EXPECT_EQ(sheet->closeButton()->accessibleName(), QStringLiteral("Close"));
  EXPECT_EQ(sheet->printButton()->accessibleName(), QStringLiteral("Print / Preview"));
  EXPECT_EQ(sheet->shareButton()->accessibleName(), QStringLiteral("Share PDF"));
  sheet->closeButton()->setFocus();
  QTest::keyClick(sheet->closeButton(), Qt::Key_Tab);
  EXPECT_TRUE(sheet->printButton()->hasFocus());
  QTest::keyClick(sheet->printButton(), Qt::Key_Tab);
  EXPECT_TRUE(sheet->shareButton()->hasFocus());

  // Changed after the list has loaded, so the failure hits the export's own request and not the
  // page behind the sheet.
  backend.on("GET", "/api/v1/repairs",
             [](const RecordedRequest&) { return ScriptedResponse::message(500, QStringLiteral("Server busy")); });
  sheet->printButton()->setFocus();
  QTest::keyClick(sheet->printButton(), Qt::Key_Return);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Error generating report: Server busy")));
  EXPECT_TRUE(printing->jobs.empty());
  // After a failure the button has to come back, so that the user can try again without reopening
  // the sheet.
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->printButton()->isEnabled(); }));

  // Escape closes the sheet.
  QTest::keyClick(sheet, Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<RepairExportSheet>() == nullptr; }));
}

}  // namespace
