// The analytics pages' rules as tables: the rankings and the person map over
// the documents held, the financials and funnel figures and their links, the
// document rows' looks, the two donuts' taps; and the documents reader, which
// reads every page of the shared lists' query against the test back end.

#include "features/analytics/presentation/utils/analytics_rankings.h"

#include "features/analytics/presentation/providers/analytics_documents_provider.h"
#include "features/analytics/presentation/utils/analytics_figures.h"
#include "features/analytics/presentation/widgets/analytics_document_list.h"
#include "features/analytics/presentation/widgets/analytics_glass_card.h"
#include "features/analytics/presentation/widgets/pl/earning_sources_pie_chart.h"

#include "shared/widgets/charts/expenses_category_pie_chart.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using tasktest::awaitTask;

// A null argument leaves its field unset, while an empty string sets it, so the tables can tell a
// missing customer id from an empty one. A null name leaves the invoice with no customer record at
// all.
InvoiceModel rankingInvoice(const char* customerId, const char* name, double total, bool active = true,
                            const char* creator = nullptr) {
  InvoiceModel inv;
  // The id joins the customer id and the total, so c1 at 100 becomes "c1100". Two calls with the
  // same customer and total therefore give the same id, and a null customer id adds nothing to it.
  inv.id = QString::fromLatin1(customerId) + QString::number(total);
  if (customerId) inv.customerId = QString::fromLatin1(customerId);
  if (name) {
    CustomerModel c;
    c.customerName = QString::fromLatin1(name);
    inv.customer = c;
  }
  inv.grandTotal = total;
  inv.isActive = active;
  if (creator) inv.createdBy = QString::fromLatin1(creator);
  return inv;
}

// A null product id leaves the line without one, like a free-text charge that no product record
// stands behind. The line total is not stored here; the rankings have to work it out from quantity
// and unit price.
DocumentItemModel rankingLine(const char* title, const char* productId, double qty, double price) {
  DocumentItemModel line;
  line.title = QString::fromLatin1(title);
  if (productId) line.productId = QString::fromLatin1(productId);
  line.quantity = qty;
  line.unitPrice = price;
  return line;
}

TEST(AnalyticsRankingsTest, CustomersAndProductsFromWhatIsHeld) {
  // Two invoices share c1 under different names, two have no usable customer id, and the largest
  // is inactive. Counting the active ones gives c1 100 + 300 = 400, c3 200 and the unnamed entry
  // 50 + 70 = 120, which is the order expected below.
  QList<InvoiceModel> invoices{rankingInvoice("c1", "Nimal", 100),       rankingInvoice("c1", "Nimal P.", 300),
                               rankingInvoice(nullptr, nullptr, 50),     rankingInvoice("", nullptr, 70),
                               rankingInvoice("c2", "Ann", 5000, false), rankingInvoice("c3", "Sara", 200)};
  // Lines with a product id are grouped by that id, so "Tea" and "Tea leaves" join under p1. Lines
  // without one are grouped by title, which joins the two deliveries.
  invoices[0].items = {rankingLine("Tea", "p1", 2, 100), rankingLine("Delivery", nullptr, 1, 250)};
  invoices[1].items = {rankingLine("Tea leaves", "p1", 1, 100), rankingLine("Delivery", nullptr, 1, 50)};
  // Index 4 is the inactive invoice. At 5000 its line would lead the products if it were counted.
  invoices[4].items = {rankingLine("Scale", "p9", 1, 5000)};
  const QList<AnalyticsRankings::CustomerSalesEntry> top = AnalyticsRankings::topCustomers(invoices);
  ASSERT_EQ(top.size(), 3);
  EXPECT_EQ(top[0].name, "Nimal");  // one id, the first name met
  EXPECT_EQ(top[0].total, 400);
  EXPECT_EQ(top[1].name, "Sara");
  EXPECT_EQ(top[2].name, "Unnamed Client");  // no id and no customer: one entry, no link
  EXPECT_EQ(top[2].total, 120);
  EXPECT_FALSE(top[2].customerId);
  const QList<AnalyticsRankings::ProductSalesEntry> sold = AnalyticsRankings::topProducts(invoices);
  ASSERT_EQ(sold.size(), 2);  // the inactive invoice's scale counts nowhere
  // Tea makes 2 x 100 + 1 x 100 = 300 and Delivery 250 + 50 = 300. On this tie the expected order
  // is the one in which the two are first met.
  EXPECT_EQ(sold[0].name, "Tea");
  EXPECT_EQ(sold[0].total, 300);
  EXPECT_EQ(sold[1].name, "Delivery");
  EXPECT_FALSE(sold[1].productId);
  EXPECT_DOUBLE_EQ(AnalyticsRankings::barFraction(150, 300), 0.5);
  // With nothing sold the largest total is 0, and the fraction has to be 0 instead of the result
  // of dividing by it. A negative total, on the next line, is held at 0 so that a bar has no
  // negative length.
  EXPECT_DOUBLE_EQ(AnalyticsRankings::barFraction(0, 0), 0);
  EXPECT_DOUBLE_EQ(AnalyticsRankings::barFraction(-10, 300), 0);
}

// The map brings together the signed-in user, the employee list and the creators found on
// documents, so a person can appear from any one of these sources alone.
TEST(AnalyticsRankingsTest, PeopleWithWhatTheyCreated) {
  EmployeeModel dilani;
  dilani.id = QStringLiteral("e2");
  dilani.fullName = QStringLiteral("Dilani Fernando");
  dilani.email = QStringLiteral("dilani@demo.lk");
  dilani.role = QStringLiteral("manager");
  EmployeeModel ownerRecord;
  ownerRecord.id = QStringLiteral("u1");
  ownerRecord.fullName = QStringLiteral("Demo Owner");
  ownerRecord.role = QStringLiteral("business_owner");
  // This user has no employee record in the first half of the test, so the name and the role shown
  // have to come from the signed-in person.
  const AnalyticsRankings::SignedInPerson me{QStringLiteral("u1"), QStringLiteral("Demo Owner"),
                                             QStringLiteral("demo@kavori.app")};
  // The first three invoices have the same id, "c500", and still count as three. The creator
  // "gone" matches neither the user nor an employee, and the last invoice has no creator.
  QList<InvoiceModel> invoices{
      rankingInvoice("c", "C", 500, true, "u1"),   rankingInvoice("c", "C", 500, true, "u1"),
      rankingInvoice("c", "C", 500, true, "u1"),   rankingInvoice("c", "C", 4500, true, "gone"),
      rankingInvoice("c", "C", 9000, false, "e2"), rankingInvoice("c", "C", 10, true, nullptr)};
  QList<QuotationModel> quotes(1);
  quotes[0].createdBy = QStringLiteral("e2");
  quotes[0].grandTotal = 800;
  QList<AnalyticsRankings::PersonFigures> people = AnalyticsRankings::personMap(me, {dilani}, invoices, quotes);
  ASSERT_EQ(people.size(), 3);
  // The unknown creator still gets an entry, so the 4500 is not lost. It stands first because 4500
  // is more than the user's 3 x 500 = 1500.
  EXPECT_EQ(people[0].name, "Inactive Team Member");
  EXPECT_TRUE(people[0].email.isEmpty());
  EXPECT_EQ(people[0].role, "MEMBER");
  EXPECT_EQ(people[1].name, "Demo Owner (You)");
  EXPECT_EQ(people[1].role, "Owner");
  // The "Owner" label given to a user without an employee record does not pass as an owner role.
  // The record's own role, "BUSINESS_OWNER", does so further down.
  EXPECT_FALSE(AnalyticsRankings::isOwnerRole(people[1].role));
  EXPECT_EQ(AnalyticsRankings::countLine(people[1].invoiceCount, "invoice"), "3 invoices created");
  const double business = AnalyticsRankings::businessTotal(invoices);
  // The total is 3 x 500 + 4500 + 10 = 6010. The invoice without a creator adds to it although it
  // gives no person an entry, so the people's totals can add up to less than the business total.
  EXPECT_EQ(business, 6010);
  // The share is taken against the total passed in, here a round 6000 instead of the 6010 above:
  // 1500 / 6000 = 0.25. It is a fraction, and the caller multiplies it by 100.
  EXPECT_EQ(QString::number(AnalyticsRankings::salesShare(people[1], 6000) * 100, 'f', 1), "25.0");
  EXPECT_EQ(people[2].name, "Dilani Fernando");
  EXPECT_EQ(people[2].role, "MANAGER");
  EXPECT_EQ(people[2].invoiceCount, 0);  // the inactive invoice counts nowhere
  EXPECT_EQ(people[2].quotationTotal, 800);
  EXPECT_EQ(AnalyticsRankings::countLine(1, "quotation"), "1 quotation created");
  EXPECT_EQ(AnalyticsRankings::countLine(0, "quotation"), "0 quotations created");

  // The user's own employee record takes the user's place, without " (You)".
  people = AnalyticsRankings::personMap(me, {dilani, ownerRecord}, {}, {});
  // The user comes first even though Dilani is passed ahead in the employee list; with no
  // documents, there are no totals to sort the two by.
  ASSERT_EQ(people.size(), 2);
  EXPECT_EQ(people[0].name, "Demo Owner");
  EXPECT_EQ(people[0].role, "BUSINESS_OWNER");
  EXPECT_TRUE(AnalyticsRankings::isOwnerRole(people[0].role));
  // Without a signed-in person, employees or documents the map is empty; no placeholder entry is
  // made.
  EXPECT_TRUE(AnalyticsRankings::personMap(std::nullopt, {}, {}, {}).isEmpty());
}

TEST(AnalyticsFiguresTest, FinancialsFunnelAndTheirLinks) {
  DashboardDataModel d;
  d.metrics.totalRevenue = 200;
  d.metrics.totalReceived = 50;
  d.invoices.totalCount = 3;
  d.repairs.totalCount = 1;
  d.invoices.partialCount = 2;
  d.repairs.partialCount = 1;
  // Invoices and repairs are taken together: the average is 200 / (3 + 1) = 50, the partly paid
  // count 2 + 1 = 3, and the recovery 50 of 200, or 25 percent. This copy is used again for the
  // status rows, after the model has been changed.
  AnalyticsFigures::Financials f = AnalyticsFigures::financials(d);
  EXPECT_DOUBLE_EQ(f.recoveryRatio, 25);
  EXPECT_DOUBLE_EQ(f.averageInvoice, 50);
  EXPECT_EQ(f.partial, 3);
  d.metrics.totalRevenue = 400;
  d.metrics.totalReceived = 500;
  // Receipts above revenue are not capped at 100: 500 / 400 gives 125 percent.
  EXPECT_DOUBLE_EQ(AnalyticsFigures::financials(d).recoveryRatio, 125);
  d.metrics.totalRevenue = 0;
  // Zero revenue gives a ratio of 0 although 500 was received, so nothing is divided by zero.
  // Missing data, on the next line, gives zero figures as well.
  EXPECT_DOUBLE_EQ(AnalyticsFigures::financials(d).recoveryRatio, 0);
  EXPECT_DOUBLE_EQ(AnalyticsFigures::financials(std::nullopt).averageInvoice, 0);

  // Empty dates stay in the links as parameters without a value; they are not dropped.
  const QList<AnalyticsFigures::StatusRow> rows = AnalyticsFigures::statusRows(f, "", "");
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[2].label, "Partially Paid");
  // The same state has two filter names: the invoice list takes "partially_paid", the repair list
  // "partial". Swapping them would break the link while the row still looked right.
  EXPECT_EQ(rows[2].invoicePath, "/documents?tab=invoices&dateFrom=&dateTo=&statusFilter=partially_paid");
  EXPECT_EQ(rows[2].repairPath, "/repairs?paymentStatusFilter=partial&dateFrom=&dateTo=");
  EXPECT_EQ(rows[3].invoicePath, "/documents?tab=invoices&dateFrom=&dateTo=&statusFilter=deactivated");

  d.quotations.conversionRate = 37.24;
  d.quotations.draftCount = 4;
  const AnalyticsFigures::Funnel funnel = AnalyticsFigures::funnel(d);
  // The conversion rate passes through unrounded; rounding it is left to whatever shows it.
  EXPECT_DOUBLE_EQ(funnel.conversionRate, 37.24);
  const QList<AnalyticsFigures::FunnelRow> funnelRows = AnalyticsFigures::funnelRows(funnel, "", "");
  EXPECT_EQ(funnelRows[1].label, "Draft status");
  EXPECT_EQ(funnelRows[1].count, 4);
  EXPECT_EQ(funnelRows[1].path, "/documents?tab=quotations&dateFrom=&dateTo=&statusFilter=draft");
  EXPECT_EQ(AnalyticsProgressMetricRow::countText(3, 10), "3 (10)");
  // A count above its total gives more than 1, here 12 / 10 = 1.2, so a caller that draws a bar
  // has to limit it itself. A total of 0 gives 0.
  EXPECT_DOUBLE_EQ(AnalyticsProgressMetricRow::fraction(12, 10), 1.2);
  EXPECT_DOUBLE_EQ(AnalyticsProgressMetricRow::fraction(0, 0), 0);
}

TEST(AnalyticsDocumentRowTest, BadgesAndLooks) {
  // Inactive comes before the payment status: this invoice is paid, yet its badge must read VOID.
  InvoiceModel inv = rankingInvoice("c1", "Nimal", 100, false);
  inv.paymentStatus = WireStatus<InvoicePaymentStatus>::fromWire(QStringLiteral("paid"));
  AnalyticsDocumentRow row = AnalyticsDocumentRow::of(inv);
  EXPECT_EQ(row.badge, "VOID");
  EXPECT_EQ(row.role, StatusRole::voided);
  // The title does not follow the payment status: a paid invoice built from just the helper's
  // fields still reads DRAFT.
  EXPECT_EQ(row.title, "DRAFT");
  inv.isActive = true;
  // The wire value is in capitals here, and the badge must still read PAID once the invoice is
  // active.
  inv.paymentStatus = WireStatus<InvoicePaymentStatus>::fromWire(QStringLiteral("PAID"));
  EXPECT_EQ(AnalyticsDocumentRow::of(inv).badge, "PAID");
  // The customer id c1 is still set; without the customer record there is no name, so the fallback
  // text is used.
  inv.customer.reset();
  EXPECT_EQ(AnalyticsDocumentRow::of(inv).subtitle, "Unnamed Client");
  QuotationModel q;
  q.status = WireStatus<QuotationDocumentStatus>::fromWire(QStringLiteral("sent"));
  EXPECT_EQ(AnalyticsDocumentRow::of(q).badge, "SENT");
  EXPECT_EQ(AnalyticsDocumentRow::of(q).role, StatusRole::brand);
  q.status = WireStatus<QuotationDocumentStatus>::fromWire(QStringLiteral("expired"));
  EXPECT_EQ(AnalyticsDocumentRow::of(q).badge, "EXPIRED");
  EXPECT_EQ(AnalyticsDocumentRow::of(q).role, StatusRole::warning);
  // The quotation is still expired, but being inactive wins, as it does for invoices.
  q.isActive = false;
  EXPECT_EQ(AnalyticsDocumentRow::of(q).badge, "VOID");
}

// Gives a point on a circle of radius 80 around the centre of a 200-pixel chart, with degrees
// running clockwise from the top. The cosine is subtracted because y grows downwards: 90 degrees
// gives (180, 100) and 45 about (156.6, 43.4).
std::pair<double, double> rankingRingPoint(double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return {100 + 80 * std::sin(a), 100 - 80 * std::cos(a)};
}

// The earning ring: its segments are the sources above 0, its selection a
// source; the expense ring: the categories above 0 against the given total.
TEST(DonutChartsTest, TapsSelectionsAndShares) {
  PLSummaryModel s;
  s.inventoryRevenue = 600;
  s.serviceRevenue = 400;
  QList<EarningSourceItem> items = EarningSourcesPieChart::getAllItems(s, false);
  // The third source has no revenue but is still listed, with a share of 0.0%. Being listed and
  // having a segment on the ring are separate things.
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(EarningSourcesPieChart::shareText(items[2].amount, EarningSourcesPieChart::total(items)), "0.0%");
  const auto [x, y] = rankingRingPoint(45);
  // Inventory has 600 of 1000, so its segment runs from 0 to 216 degrees and contains the point at
  // 45. Tapping it again, on the next line, clears the selection.
  EXPECT_EQ(EarningSourcesPieChart::handleTap(x, y, 200, items, -1), 0);
  EXPECT_EQ(EarningSourcesPieChart::handleTap(x, y, 200, items, 0), -1);
  // The centre lies in the hole of the ring, so a tap there hits no segment and clears the
  // selection.
  EXPECT_EQ(EarningSourcesPieChart::handleTap(100, 100, 200, items, 1), -1);
  // Source 2 is listed with an amount of 0, so it has no segment and maps to -1.
  EXPECT_EQ(EarningSourcesPieChart::drawnIndex(2, items), -1);
  EXPECT_EQ(EarningSourcesPieChart::drawnIndex(1, items), 1);
  // A repair revenue as small as 1 brings in the fourth source even with the flag false.
  s.repairRevenue = 1;
  EXPECT_EQ(EarningSourcesPieChart::getAllItems(s, false).size(), 4);
  s = PLSummaryModel{};
  s.inventoryRevenue = 100;
  s.serviceRevenue = -300;
  items = EarningSourcesPieChart::getAllItems(s, true);
  // Negative amounts count in the total: 100 - 300 = -200. With a total below 0 the same tap hits
  // nothing, although inventory alone is above 0, and shares read 0.0% instead of a negative
  // percentage.
  EXPECT_EQ(EarningSourcesPieChart::total(items), -200);
  EXPECT_EQ(EarningSourcesPieChart::handleTap(x, y, 200, items, -1), -1);
  EXPECT_EQ(EarningSourcesPieChart::shareText(100, -200), "0.0%");

  const QList<PLExpenseCategoryModel> drawn = ExpensesCategoryPieChart::drawnCategories(
      {{QStringLiteral("Rent"), 500}, {QStringLiteral("Travel"), 0}, {QStringLiteral("Fuel"), 250}});
  // Travel has an amount of 0 and is dropped, so Fuel moves to index 1. Taps return positions in
  // this shortened list, not in the list passed in.
  ASSERT_EQ(drawn.size(), 2);
  EXPECT_EQ(ExpensesCategoryPieChart::shareText(500, 750), "66.7%");
  EXPECT_EQ(ExpensesCategoryPieChart::shareText(250, 750), "33.3%");
  const auto [fx, fy] = rankingRingPoint(300);
  // Rent covers 500 / 750 of the ring, or 240 degrees, so 300 degrees falls in Fuel. Unlike on the
  // earning ring, tapping the selected segment keeps it selected, as the next line shows.
  EXPECT_EQ(ExpensesCategoryPieChart::handleTap(fx, fy, 200, drawn, 750, -1), 1);
  EXPECT_EQ(ExpensesCategoryPieChart::handleTap(fx, fy, 200, drawn, 750, 1), 1);
  // The categories add up to 900 against a given total of 1000, so the segment ends at 324
  // degrees. The point at 340 lies in the gap behind it, which clears the selection.
  const QList<PLExpenseCategoryModel> nine{{QStringLiteral("A"), 900}};
  const auto [gx, gy] = rankingRingPoint(340);
  EXPECT_EQ(ExpensesCategoryPieChart::handleTap(gx, gy, 200, nine, 1000, 0), -1);
  // The palette repeats, so a list longer than the palette still gets a colour for index 10, the
  // same as for index 0.
  EXPECT_EQ(ExpensesCategoryPieChart::paletteColor(10), ExpensesCategoryPieChart::paletteColor(0));
  EXPECT_NE(ExpensesCategoryPieChart::paletteColor(1), ExpensesCategoryPieChart::paletteColor(0));
}

// 250 invoices take three reads of 100; a newer query replaces the records when
// its first page comes, and an older read's pages that come later change nothing.
TEST(AnalyticsDocumentsReaderTest, ReadsEveryPageOfTheLatestQuery) {
  testscope::BackendScope env{QStringLiteral("documents-reader")};
  auto slow = ReplyGate::make();
  env.backend.on("GET", "/api/v1/invoices", [slow](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    // Pages 1 and 2 are full at 100 and page 3 holds 50. Customer c9 has 3 records, a count that
    // cannot be confused with the 250 of the other queries.
    const int count = r.param("customerId") == "c9" ? 3 : (page < 3 ? 100 : 50);
    QJsonArray docs;
    for (int i = 0; i < count; ++i) {
      docs.append(QJsonObject{{"_id", QString("inv-%1-%2").arg(page).arg(i)}, {"grandTotal", 10}});
    }
    ScriptedResponse reply = ScriptedResponse::data(docs);
    // Replies to this one customer filter are held until the gate opens, which lets the test
    // choose when the older read goes on.
    if (r.param("customerId") == "slow") reply.gate = slow;
    return reply;
  });
  // The subscription lives to the end of the test, so the provider has a listener during all the
  // reads.
  Subscription watch = env.container->listen(analyticsDocumentsProvider, [] {});
  AnalyticsDocumentsNotifier& reader = env.container->read(analyticsDocumentsProvider);
  PagedListFields filters;
  filters.dateFrom = QStringLiteral("2025-03-01");
  awaitTask(reader.readInvoices(filters));
  EXPECT_EQ(reader.state().invoices.records.size(), 250);
  EXPECT_FALSE(reader.state().invoices.loading);
  const auto reads = env.backend.requestsTo("GET", "/api/v1/invoices");
  // The third page is shorter than the limit of 100, and no fourth request follows. This must be
  // an ASSERT because the next line indexes the third request.
  ASSERT_EQ(reads.size(), 3u);
  EXPECT_EQ(reads[2].query, "page=3&limit=100&sortBy=newest&dateFrom=2025-03-01");
  // Asking again with the same filters sends nothing: the request count stays at 3.
  awaitTask(reader.readInvoices(filters));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/invoices").size(), 3u);

  filters.customerId = QStringLiteral("slow");
  // The task is kept instead of awaited, so that a second read can overtake it; it is awaited
  // after the gate opens.
  auto older = std::make_unique<QCoro::Task<>>(reader.readInvoices(filters));
  // Waits until the back end holds the older reply. Starting the newer query sooner would not
  // prove that the two reads overlap.
  ASSERT_TRUE(testui::waitUntil([&] { return slow->held() == 1; }));
  EXPECT_EQ(reader.state().invoices.records.size(), 250);  // kept until the new query's first page
  filters.customerId = QStringLiteral("c9");
  awaitTask(reader.readInvoices(filters));
  EXPECT_EQ(reader.state().invoices.records.size(), 3);
  slow->open();
  // Awaiting the older read to its end makes sure its late reply has been handled before the count
  // is checked again. Without this the last check could pass too early.
  awaitTask(std::move(*older));
  EXPECT_EQ(reader.state().invoices.records.size(), 3);

  // Registers a failing answer for the same path, so the reads from here on get a 500 with a
  // message.
  env.backend.on("GET", "/api/v1/invoices",
                 [](const RecordedRequest&) { return ScriptedResponse::message(500, "List service down"); });
  // A reread goes to the back end although the query is unchanged, unlike the repeated read above.
  // When it fails, the server's message is kept as the error and the 3 records stay.
  awaitTask(reader.rereadInvoices());
  EXPECT_EQ(reader.state().invoices.error, "List service down");
  EXPECT_EQ(reader.state().invoices.records.size(), 3);
}

}  // namespace
