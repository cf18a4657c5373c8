// The list report as PDF (through the document generator, read back with the
// PDF tools) and as CSV (read back with python's csv module).

#include "shared/utils/pdf/documents/list_report.h"

#include "shared/utils/pdf/documents/offline_pdf_generator.h"
#include "shared/utils/pdf/pdf_test_tools.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Builds list reports out of computed repair jobs and checks what they become as PDF and as CSV.
// listReportJobs derives every row from its index, so the expected dates, amounts and totals can
// be worked out by hand. For the PDF tests listReportPdf generates and saves the file, and its
// path then goes to the PDF tools. The CSV test changes and extends the same report, writes its
// bytes to a temporary file and compares the cells that Python parses from it.
const QString kListReportSinhala = QString::fromUtf8("\u0DC1\u0DCA\u200D\u0DBB\u0DD3 \u0DBD\u0D82\u0D9A\u0DCF");

// Row i gets day 1 + i % 28, i % 4 parts and an amount of 1000 + 12.5 * i, so row 1 reads 02 May
// 2025, 1 and 1012.50. The modulo keeps the day between 1 and 28, which is valid for any row
// count. Changing these formulas changes the literals the tests expect.
ListReport listReportJobs(int rows, int extraColumns = 0) {
  ListReport report;
  report.title = QStringLiteral("Repair Jobs");
  report.businessName = QStringLiteral("Acme Stores");
  report.branchName = QStringLiteral("Colombo Branch");
  report.filters = {{QStringLiteral("Status"), QStringLiteral("All")},
                    {QStringLiteral("Period"), QStringLiteral("01 May 2025 – 31 May 2025")}};
  ListSection section;
  section.columns = {ListColumn(QStringLiteral("Job"), ListColumnKind::text),
                     ListColumn(QStringLiteral("Customer"), ListColumnKind::text, 2),
                     ListColumn(QStringLiteral("Received"), ListColumnKind::date),
                     ListColumn(QStringLiteral("Status"), ListColumnKind::status),
                     ListColumn(QStringLiteral("Parts"), ListColumnKind::number),
                     ListColumn(QStringLiteral("Total"), ListColumnKind::money)};
  for (int e = 0; e < extraColumns; ++e)
    section.columns.append(ListColumn(QStringLiteral("Note %1").arg(e + 1), ListColumnKind::text));
  double total = 0;
  for (int i = 1; i <= rows; ++i) {
    const double amount = 1000 + i * 12.5;
    total += amount;
    QList<ListValue> row{QStringLiteral("JOB-%1").arg(i, 4, 10, QLatin1Char('0')),
                         i == 2 ? kListReportSinhala : QStringLiteral("Customer %1").arg(i),
                         QDate(2025, 5, 1 + i % 28),
                         QStringLiteral("Received"),
                         double(i % 4),
                         amount};
    for (int e = 0; e < extraColumns; ++e) row.append(QStringLiteral("n"));
    section.rows.append(row);
  }
  // The empty values hold the places between the label and the sum, which has to land under the
  // sixth column, Total. Extra columns get no value here.
  section.totals = {QStringLiteral("Total"), ListValue(), ListValue(), ListValue(), ListValue(), total};
  report.sections.append(section);
  return report;
}

// Blocks until the generator's task is done, then returns the path of the saved file rather than
// its bytes, because the PDF tools work on files.
QString listReportPdf(const ListReport& report, const QString& name) {
  OfflinePdfGenerator generator;
  BusinessModel business;
  business.businessName = report.businessName;
  return pdftest::save(QCoro::waitFor(generator.generate(PdfKinds::listReport, business, report)), name);
}

// Gives 0 when pdfinfo prints no page count, since an empty capture converts to 0.
int listReportPages(const QString& pdf) {
  return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdftest::pdfinfo(pdf)).captured(1).toInt();
}

TEST(ListReportPdf, AThousandRowsKeepTheHeadersAndTheirPageNumbersOnEveryPage) {
  const QString pdf = listReportPdf(listReportJobs(1000), QStringLiteral("list-report-1000.pdf"));
  const int pages = listReportPages(pdf);
  // Also guards the loop below: with a page count of 0 it would run no check at all.
  ASSERT_GT(pages, 10);
  EXPECT_TRUE(pdftest::pdfinfo(pdf).contains(QStringLiteral("595 x 842 pts")));
  // Collects the job numbers across pages. The duplicate check in the loop and the final size of
  // 1000 together prove that each row is printed exactly once, with none lost at a page break.
  QSet<QString> seen;
  const QRegularExpression job(QStringLiteral("JOB-(\\d{4})"));
  for (int p = 1; p <= pages; ++p) {
    SCOPED_TRACE(p);
    const QString text = pdftest::pdftext(pdf, p, p);
    EXPECT_TRUE(text.contains(QStringLiteral("Acme Stores")));
    EXPECT_TRUE(text.contains(QStringLiteral("Colombo Branch")));
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("Job\\s+Customer\\s+Received\\s+Status\\s+Parts\\s+Total"))))
        << "the column titles";
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(p).arg(pages)));
    EXPECT_EQ(text.contains(QStringLiteral("Status: All")), p == 1) << "the filters once, under the title";
    for (auto it = job.globalMatch(text); it.hasNext();) {
      const QString number = it.next().captured(1);
      EXPECT_FALSE(seen.contains(number)) << "a row on two pages: " << number.toStdString();
      seen.insert(number);
    }
  }
  EXPECT_EQ(seen.size(), 1000);
  const QString last = pdftest::pdftext(pdf, pages, pages);
  // The amounts add up to 1000 * 1000 + 12.5 * (1000 * 1001 / 2) = 7,256,250, and the sum must
  // stand on the last page.
  EXPECT_TRUE(last.contains(QRegularExpression(QStringLiteral("Total\\s+Rs\\. 7,256,250\\.00"))));
  EXPECT_TRUE(pdftest::pdftext(pdf, 1, 1).contains(QRegularExpression(
      QStringLiteral("JOB-0001\\s+Customer 1\\s+02 May 2025\\s+Received\\s+1\\s+Rs\\. 1,012\\.50"))));
  // The Sinhala customer brings its font.
  EXPECT_TRUE(pdftest::pdffonts(pdf).contains(QStringLiteral("NotoSansSinhala")));
  QString png;
  pdftest::raster(pdf, 2, 80, &png);
  pdftest::keepArtifact(png, QStringLiteral("list-report-page-2.png"));
}

// Two extra text columns are enough to swap the A4 sides from 595 x 842 to 842 x 595.
// needsLandscape is checked as well as the finished page, so a wrong decision can be told from a
// decision that was not applied.
TEST(ListReportPdf, ColumnsThatNeedTheWidthTurnThePageSideways) {
  struct Case {
    int extraColumns;
    const char* size;
  };
  for (const Case& c : {Case{0, "595 x 842 pts"}, Case{2, "842 x 595 pts"}}) {
    const ListReport report = listReportJobs(40, c.extraColumns);
    EXPECT_EQ(report.needsLandscape(), c.extraColumns > 0);
    const QString pdf = listReportPdf(report, QStringLiteral("list-report-%1.pdf").arg(c.extraColumns));
    EXPECT_TRUE(pdftest::pdfinfo(pdf).contains(QLatin1String(c.size))) << c.extraColumns;
    if (c.extraColumns > 0) {
      QString png;
      pdftest::raster(pdf, 1, 60, &png);
      pdftest::keepArtifact(png, QStringLiteral("list-report-landscape.png"));
    }
  }
}

TEST(ListReportCsv, TheTablesReadBackAsTheirCellsWithLocaleFreeNumbers) {
  // German writes a decimal comma, so a number formatted through the default locale would show up
  // as 1012,50 in the cells.
  QLocale::setDefault(QLocale(QLocale::German));
  ListReport report = listReportJobs(3);
  // The comma, the quotes and the line break each force the writer to quote this cell, and the
  // reader must get it back unchanged.
  report.sections[0].rows[0][1] = QStringLiteral("Perera, \"Nimo\"\nColombo");
  ListSection second;
  second.heading = QStringLiteral("Payments");
  second.columns = {ListColumn(QStringLiteral("Method"), ListColumnKind::text),
                    ListColumn(QStringLiteral("Amount"), ListColumnKind::money)};
  second.rows = {{QStringLiteral("Cash"), 1234.5}};
  report.sections.append(second);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("jobs.csv"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(report.csvBytes());
  file.close();
  QLocale::setDefault(QLocale::c());
  // With newline='' the csv module itself handles the line break inside a quoted cell, and
  // utf-8-sig drops a leading byte order mark that would otherwise stick to the first title.
  // json.dumps escapes non-ASCII text, so the Sinhala name does not depend on the console's
  // encoding.
  const QString rows = pdftest::run(QStringLiteral("python3"),
                                    {QStringLiteral("-c"),
                                     QStringLiteral("import csv, json, sys\n"
                                                    "print(json.dumps(list(csv.reader(open(sys.argv[1], newline='', "
                                                    "encoding='utf-8-sig')))))"),
                                     path});
  const QJsonArray read = QJsonDocument::fromJson(rows.toUtf8()).array();
  const auto row = [&](int i) {
    QStringList cells;
    for (const QJsonValue& v : read.at(i).toArray()) cells << v.toString();
    return cells;
  };
  // Nine rows: titles, three jobs and totals for the first table, a blank one, then heading,
  // titles and one payment for the second, which has no totals.
  ASSERT_EQ(read.size(), 9) << rows.toStdString();
  EXPECT_EQ(row(0), (QStringList{"Job", "Customer", "Received", "Status", "Parts", "Total"}));
  EXPECT_EQ(row(1), (QStringList{"JOB-0001", "Perera, \"Nimo\"\nColombo", "2025-05-02", "Received", "1", "1012.50"}));
  EXPECT_EQ(row(2).at(1), kListReportSinhala);
  // 3 * 1000 + 12.5 * (1 + 2 + 3) = 3075.
  EXPECT_EQ(row(4), (QStringList{"Total", "", "", "", "", "3075.00"}));
  EXPECT_TRUE(row(5).isEmpty()) << "a blank line between tables";
  EXPECT_EQ(row(6), QStringList{"Payments"});
  EXPECT_EQ(row(8), (QStringList{"Cash", "1234.50"}));
}

}  // namespace
