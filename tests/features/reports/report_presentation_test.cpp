// The reports screens' shared functions, from tables of cases: labels, icons,
// statuses, table columns, cell texts, row routes, the catalogue's sections
// and the saved file's name.

#include "features/reports/presentation/utils/report_presentation.h"

#include "support/widget_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using namespace reports;

TEST(ReportPresentationTest, LabelsIconsAndStatuses) {
  // Words split at underscores and at capitals inside a word, and each then gets one leading
  // capital, so "IN_TRANSIT" gives "In Transit". Separators are not merged: the two underscores of
  // "a__b" become two spaces.
  const QList<std::pair<const char*, const char*>> labels{
      {"cashSales", "Cash Sales"},   {"IN_TRANSIT", "In Transit"},          {"no_show", "No Show"}, {"", ""},
      {"totalSales", "Total Sales"}, {"marketingTools", "Marketing Tools"}, {"a__b", "A  B"},
  };
  for (const auto& [in, out] : labels) EXPECT_EQ(reportLabel(QString::fromLatin1(in)), out) << in;

  EXPECT_EQ(reportIcon("product_sales"), LineIcon::cart);
  EXPECT_EQ(reportIcon("stock_transfers"), LineIcon::swapArrows);
  EXPECT_EQ(reportIcon("purchases"), LineIcon::trayDown);
  EXPECT_EQ(reportIcon("employees"), LineIcon::people);
  EXPECT_EQ(reportIcon("sms_campaigns"), LineIcon::documentChart);

  EXPECT_EQ(reportStatuses("sales"), QStringList({"paid", "partial", "unpaid"}));
  EXPECT_EQ(reportStatuses("bookings").size(), 5);
  // These reports have no status to filter by, which shows as an empty list.
  for (const char* none : {"product_sales", "expenses", "repairs", "employees"}) {
    EXPECT_TRUE(reportStatuses(QString::fromLatin1(none)).isEmpty()) << none;
  }
}

TEST(ReportPresentationTest, TheTableTakesTheListedColumnsInTheirOrder) {
  // Makes columns whose label is the key in capitals, so a label shows which column it came from.
  const auto columns = [](QStringList keys) {
    QList<ReportColumn> out;
    for (const QString& k : keys) out.append({k, k.toUpper(), "text"});
    return out;
  };
  const auto keysOf = [](const QList<ReportColumn>& cs) {
    QStringList out;
    for (const ReportColumn& c : cs) out << c.key;
    return out;
  };
  EXPECT_EQ(keysOf(compactReportColumns("stock_transfers", columns({"number", "from", "to", "status", "notes"}))),
            QStringList({"number", "from", "to", "status"}));
  // The input order does not count: "status" comes first here and ends last, because the order is
  // the one kept for the "sales" report. "extra" is not on that list and drops out.
  EXPECT_EQ(keysOf(compactReportColumns("sales", columns({"status", "total", "customer", "extra"}))),
            QStringList({"customer", "total", "status"}));
  // A key without a list of its own takes the first five columns as they come, so "f" and "g" fall
  // away.
  EXPECT_EQ(keysOf(compactReportColumns("unknown", columns({"a", "b", "c", "d", "e", "f", "g"}))),
            QStringList({"a", "b", "c", "d", "e"}));
  // Of two columns of one key the later counts.
  QList<ReportColumn> twice = columns({"name", "status"});
  // This column shares its key with the first one, whose label is "NAME". The label "Second" in
  // the result proves that the later one replaced it.
  twice.append({"name", "Second", "text"});
  EXPECT_EQ(compactReportColumns("customers", twice).first().label, "Second");
}

TEST(ReportPresentationTest, CellTexts) {
  struct Case {
    QJsonValue value;
    const char* type;
    const char* currency;
    const char* shown;
  };
  // Money has the currency's own decimals (two for LKR, none for JPY), with a minus before the
  // code, and a text that reads as a number is formatted like one. Plain numbers round to at most
  // two decimals and drop trailing zeros: 1234.567 gives 1,234.57 and 1234.5 gives 1,234.5. Empty,
  // null and undefined values show a dash, but zero stays "0".
  const QList<Case> cases{
      {QJsonValue(1234.5), "currency", "LKR", "LKR 1,234.50"},
      {QJsonValue(-20.0), "currency", "LKR", "-LKR 20.00"},
      {QJsonValue(1500), "currency", "JPY", "JPY 1,500"},
      {QJsonValue("1234.5"), "currency", "USD", "USD 1,234.50"},
      {QJsonValue("abc"), "currency", "LKR", "abc"},
      {QJsonValue(1234.5), "number", "", "1,234.5"},
      {QJsonValue(1234.567), "number", "", "1,234.57"},
      {QJsonValue(0), "number", "", "0"},
      {QJsonValue(2000), "number", "", "2,000"},
      {QJsonValue(""), "text", "", "—"},
      {QJsonValue(QJsonValue::Null), "number", "", "—"},
      {QJsonValue::Undefined, "date", "", "—"},
      {QJsonValue("31/01/2025"), "date", "", "31/01/2025"},
      // An instant shows in Sri Lanka time; a time without a zone, and a date, as they stand.
      {QJsonValue("2025-01-31T18:45:00Z"), "date", "", "01 Feb 2025, 00:15"},
      {QJsonValue("2025-01-31T18:45:00+05:30"), "date", "", "31 Jan 2025, 18:45"},
      {QJsonValue("2025-01-31 18:45"), "date", "", "31 Jan 2025, 18:45"},
      {QJsonValue("2025-01-31"), "date", "", "31 Jan 2025, 00:00"},
      {QJsonValue(true), "text", "", "true"},
      {QJsonValue(12), "text", "", "12"},
  };
  // For the dates, 18:45 UTC plus 5:30 passes midnight and gives 00:15 on 1 February, while the
  // same clock time marked +05:30 does not move. "31/01/2025" is shown as it came.
  for (const Case& c : cases) {
    EXPECT_EQ(formatReportCell(c.value, QString::fromLatin1(c.type), QString::fromLatin1(c.currency)), c.shown)
        << JsonReader::textOf(c.value).toStdString() << " " << c.type;
  }
}

TEST(ReportPresentationTest, RowsOpenTheirRecordScreens) {
  // The id is percent-encoded, so its slash stays inside one path segment and does not start
  // another.
  EXPECT_EQ(reportRouteFor(ReportNavigation{"invoice", "a/b"}), "/invoices/a%2Fb");
  EXPECT_EQ(reportRouteFor(ReportNavigation{"booking", "b1"}), "/bookings/detail/b1");
  // An unencoded question mark would begin a query and cut the id short.
  EXPECT_EQ(reportRouteFor(ReportNavigation{"customer", "c 1?x"}), "/customers/c%201%3Fx");
  // An entity without a record screen, an empty id and a row without navigation all give no route,
  // so a caller has one case to check.
  EXPECT_EQ(reportRouteFor(ReportNavigation{"expense", "e1"}), std::nullopt);
  EXPECT_EQ(reportRouteFor(ReportNavigation{"invoice", ""}), std::nullopt);
  EXPECT_EQ(reportRouteFor(std::nullopt), std::nullopt);
}

TEST(ReportPresentationTest, TheCatalogueGroupsWhatTheUserMaySee) {
  // Expenses stand first here, yet the sections below begin with Sales: the order of sections is
  // fixed by the function, while the reports inside one keep the catalogue's order.
  const QList<ReportDefinition> catalog{
      {"expenses", "Expenses", "financial", "reports_financial", "Money out", {}},
      {"sms_campaigns", "Campaign Reach", "marketingTools", "reports_operations", "Messages by campaign", {}},
      {"sales", "Sales", "sales", "reports_sales", "Invoices and bills", {}},
      {"product_sales", "Product Sales", "sales", "reports_sales", "Items sold", {}},
      {"employees", "Employees", "operations", "reports_secret", "Staff", {}},
  };
  // Refuses one permission, the one of "employees". As that is the sole report in operations, its
  // whole section must disappear.
  const auto allowed = [](const QString& p) { return p != QLatin1String("reports_secret"); };
  // Flattens the sections to texts such as "Sales: sales,product_sales", so one comparison checks
  // labels, order and membership together.
  const auto shown = [&](const QString& search) {
    QStringList out;
    for (const ReportSection& s : reportSections(catalog, allowed, search)) {
      QStringList keys;
      for (const ReportDefinition& r : s.reports) keys << r.key;
      out << s.label + QStringLiteral(": ") + keys.join(QLatin1Char(','));
    }
    return out;
  };
  EXPECT_EQ(shown(QString()),
            QStringList({"Sales: sales,product_sales", "Finance: expenses", "Marketing Tools: sms_campaigns"}));
  // The search ignores case and the spaces around the text.
  EXPECT_EQ(shown(QStringLiteral(" SALES ")), shown(QStringLiteral("sales")));
  // Here the word shown in the heading finds the section, although the report's category reads
  // "financial".
  EXPECT_EQ(shown(QStringLiteral("finance")), QStringList({"Finance: expenses"}));
  // Marketing Tools is found by its category name in lower case, but not by the spaced label, as
  // the next line shows.
  EXPECT_EQ(shown(QStringLiteral("marketingtools")), QStringList({"Marketing Tools: sms_campaigns"}));
  EXPECT_TRUE(shown(QStringLiteral("marketing tools")).isEmpty());
  // "Staff" stands only in the description of the refused report, so a search does not bring that
  // report back.
  EXPECT_TRUE(shown(QStringLiteral("staff")).isEmpty());
  // With no permission granted the result is an empty list, not a row of empty sections.
  EXPECT_TRUE(reportSections(
                  catalog, [](const QString&) { return false; }, QString())
                  .isEmpty());
}

TEST(ReportPresentationTest, TheFileNameKeepsOnlySafeCharactersOfTheKey) {
  // A fixed local time makes the stamp predictable: 31 January 2025, 17:45:02 becomes
  // 20250131_174502.
  const QDateTime at(QDate(2025, 1, 31), QTime(17, 45, 2), Qt::LocalTime);
  EXPECT_EQ(reportFileName("sales", "excel", at), "sales_20250131_174502.xlsx");
  EXPECT_EQ(reportFileName("stock-transfers_2", "pdf", at), "stock-transfers_2_20250131_174502.pdf");
  // Each dot and slash turns into one underscore, so the six characters "../../" give six of them.
  // The result has no separator left and stays a plain file name.
  EXPECT_EQ(reportFileName("../../etc/passwd", "pdf", at), "______etc_passwd_20250131_174502.pdf");
  EXPECT_EQ(reportFileName("a\\b:c", "excel", at), "a_b_c_20250131_174502.xlsx");
}

}  // namespace
