/*
 * Builds the profit-and-loss statement and the status breakdowns as lists of plain values, each
 * with the link that a tap follows. Both builders first make the date part of the query once, then
 * append rows in display order, leaving out what the gates or amounts rule out. Statement rows
 * keep their amounts as signed numbers, while breakdown rows already hold finished texts. Nothing
 * is stored between calls, so the result depends on the arguments alone.
 */
#include "features/analytics/domain/pl_statement.h"

#include "features/analytics/domain/pl_figures.h"

#include "core/utils/currency_utils.h"

namespace PLStatement {

namespace {

// The text has no separator at either end, so whatever stands before it must end in "?" or "&".
QString plStatementDates(const QString& dateFrom, const QString& dateTo) {
  return QStringLiteral("dateFrom=") + dateFrom + QStringLiteral("&dateTo=") + dateTo;
}

// The dates come last here, so a caller can add a further filter that brings its own "&".
QString plInvoices(const QString& dates) { return QStringLiteral("/documents?tab=invoices&") + dates; }

// The amount is taken with the sign it is to show, so callers negate costs themselves. The hint is
// read as Latin-1, so a character outside that set would come out wrong.
Row plLine(const QString& label, double amount, Ink ink, QString link, const char* hint) {
  return {Row::Kind::line, label, amount, ink, std::move(link), QString::fromLatin1(hint)};
}

QString plCount(int n) { return QString::number(n); }

}  // namespace

// The sum stays positive although the cost lines are shown negative: costs of 500, 300 and 200
// stand as -500, -300 and -200 above a total of 1000.
double expenseTotal(const PLSummaryModel& s) { return s.totalExpenses + s.totalProductCost + s.totalOutsourcedCost; }

QList<Row> statementRows(const PLSummaryModel& s, const Gates& g, const QString& dateFrom, const QString& dateTo) {
  const QString dates = plStatementDates(dateFrom, dateTo);
  QList<Row> rows;
  rows << Row{Row::Kind::heading, QStringLiteral("INCOME"), 0, Ink::income, {}, {}};
  // An open gate shows the line even at 0, and revenue above 0 shows it even with the gate closed.
  // The point-of-sale and repair lines follow the same rule.
  if (g.invoices || s.generalRevenue > 0) {
    rows << plLine(QStringLiteral("Invoice Revenue"), s.generalRevenue, Ink::invoice, plInvoices(dates),
                   "Total revenue billed from general invoices.");
  }
  // The statement reads modulePos, while breakdownBlocks reads modulePosGranted, so the two can
  // differ on whether point of sale appears.
  if (g.modulePos || g.pos || s.posRevenue > 0) {
    rows << plLine(QStringLiteral("POS Revenue"), s.posRevenue, Ink::brand, QStringLiteral("/pos/history?") + dates,
                   "Total revenue billed from POS sales.");
  }
  if (g.repairs || s.repairRevenue > 0) {
    rows << plLine(QStringLiteral("Repair Revenue"), s.repairRevenue, Ink::invoice, QStringLiteral("/repairs?") + dates,
                   "Total revenue billed from repair jobs.");
  }
  // Refunds come in as a positive size and are turned round here: 250 is shown as -250. No gate is
  // asked.
  if (s.totalRefunded != 0) {
    rows << plLine(QStringLiteral("Customer Refunds"), -s.totalRefunded, Ink::refund,
                   plInvoices(dates) + QStringLiteral("&statusFilter=returned"),
                   "Total customer refunds issued for returns.");
  }
  // The total is the summary's own figure and not a sum of the lines above, so hiding a line
  // doesn't change it.
  rows << Row{Row::Kind::band, QStringLiteral("Total Revenue"), s.totalRevenue, Ink::brand, {}, {}};
  rows << Row{Row::Kind::heading, QStringLiteral("EXPENSES"), 0, Ink::expenses, {}, {}};
  // Receipts and outstanding amounts stand in this section with their sign unchanged and are not
  // part of expenseTotal. Both links include partially paid invoices, since such an invoice has a
  // collected part and a due part.
  rows << plLine(QStringLiteral("Amount Collected (Receipts)"), s.totalReceived, Ink::received,
                 plInvoices(dates) + QStringLiteral("&statusFilter=paid,partially_paid"),
                 "Actual cash received from paid/partially paid invoices.");
  rows << plLine(QStringLiteral("Outstanding Receivables"), s.totalOutstanding, Ink::outstanding,
                 plInvoices(dates) + QStringLiteral("&statusFilter=unpaid,partially_paid"),
                 "Payments due from customers on issued invoices.");
  rows << plLine(QStringLiteral("Expenses"), -s.totalExpenses, Ink::refund, QStringLiteral("/expenses?") + dates,
                 "Business operational and miscellaneous expenses.");
  // This link carries no dates, so the product list opens without the statement's period.
  rows << plLine(QStringLiteral("Total Product Cost"), -s.totalProductCost, Ink::productCost,
                 QStringLiteral("/products"), "Wholesale cost of products sold or used.");
  // The line has an empty link, so it can't be tapped. At 0 it is left out, which doesn't alter
  // the total below.
  if (s.totalOutsourcedCost > 0) {
    rows << plLine(QStringLiteral("Outsourced Repair Cost"), -s.totalOutsourcedCost, Ink::outsourced, {},
                   "Costs paid to third-party repair centers.");
  }
  rows << Row{Row::Kind::band, QStringLiteral("Total Expenses"), expenseTotal(s), Ink::expenses, {}, {}};
  // A divider only uses its kind; the other values are fillers for the remaining fields.
  rows << Row{Row::Kind::divider, {}, 0, Ink::text, {}, {}};
  rows << Row{Row::Kind::pair, QStringLiteral("Tax Billed (Accrual basis)"), s.totalTaxBilled, Ink::text, {}, {}};
  rows << Row{Row::Kind::pair, QStringLiteral("Tax Collected (Cash basis)"), s.totalTaxCollected, Ink::text, {}, {}};
  return rows;
}

// Breaking even counts as profit. verdict asks this function too, so its text can't disagree with
// the result at 0.
bool isProfit(double netProfit) { return netProfit >= 0; }

QString verdict(double netProfit) {
  return isProfit(netProfit)
             ? QStringLiteral("Your business is performing well! Keep up the good work.")
             : QStringLiteral("Your expenses currently exceed revenue. Review costs to improve margins.");
}

// Only the gates decide here: a block with a closed gate is left out whatever its counts, and an
// open one appears even when all of them are 0. With every gate closed the list is empty. In each
// block the first row opens the list without a status, and the status rows narrow it.
QList<Block> breakdownBlocks(const PLOverviewModel& o, const Gates& g, const QString& symbol, const QString& dateFrom,
                             const QString& dateTo) {
  const QString dates = plStatementDates(dateFrom, dateTo);
  QList<Block> blocks;
  if (g.pos || g.modulePosGranted) {
    const QString history = QStringLiteral("/pos/history?");
    // Each filter ends in "&" and goes before the dates, which have no separator of their own.
    // Voided sales are selected by statusFilter, the paid and unpaid ones by paymentStatusFilter.
    blocks << Block{QStringLiteral("POS BILLS STATUS"),
                    {{QStringLiteral("Total POS Bills"), plCount(o.pos.total), Ink::text, history + dates},
                     {QStringLiteral("Completed & Paid"), plCount(o.pos.paid), Ink::received,
                      history + QStringLiteral("paymentStatusFilter=paid&") + dates},
                     {QStringLiteral("Unpaid / Credit"), plCount(o.pos.unpaid), Ink::refund,
                      history + QStringLiteral("paymentStatusFilter=unpaid&") + dates},
                     {QStringLiteral("Voided Sales"), plCount(o.pos.voided), Ink::voided,
                      history + QStringLiteral("statusFilter=void&") + dates}}};
  }
  if (g.invoices) {
    const QString list = QStringLiteral("/documents?tab=invoices&");
    // Puts one status between the list's path and the dates. It captures by reference, which holds
    // because it is only called while this block is being built.
    const auto status = [&](const char* s) {
      return list + QStringLiteral("statusFilter=") + QLatin1String(s) + QStringLiteral("&") + dates;
    };
    // The invoice list's own word for voided invoices is "deactivated".
    blocks << Block{
        QStringLiteral("INVOICES STATUS"),
        {{QStringLiteral("Total count"), plCount(o.invoices.total), Ink::text, list + dates},
         {QStringLiteral("Paid Invoices"), plCount(o.invoices.paid), Ink::received, status("paid")},
         {QStringLiteral("Partially Paid"), plCount(o.invoices.partial), Ink::partial, status("partially_paid")},
         {QStringLiteral("Unpaid / Due"), plCount(o.invoices.unpaid), Ink::refund, status("unpaid")},
         {QStringLiteral("Voided"), plCount(o.invoices.voided), Ink::voided, status("deactivated")}}};
  }
  if (g.repairs) {
    // Repairs use paymentStatusFilter for every status, and the word for a part payment is
    // "partial", not the invoices' "partially_paid". The two helpers can't be swapped.
    const auto status = [&](const char* s) {
      return QStringLiteral("/repairs?paymentStatusFilter=") + QLatin1String(s) + QStringLiteral("&") + dates;
    };
    blocks << Block{
        QStringLiteral("REPAIRS STATUS"),
        {{QStringLiteral("Total repairs"), plCount(o.repairs.total), Ink::text, QStringLiteral("/repairs?") + dates},
         {QStringLiteral("Completed & Paid"), plCount(o.repairs.paid), Ink::received, status("paid")},
         {QStringLiteral("Partially Paid"), plCount(o.repairs.partial), Ink::partial, status("partial")},
         {QStringLiteral("Unpaid / Due"), plCount(o.repairs.unpaid), Ink::refund, status("unpaid")},
         {QStringLiteral("Voided"), plCount(o.repairs.voided), Ink::voided, status("deactivated")}}};
  }
  if (g.quotations) {
    // Quotation links carry no dates, so this base has no trailing "&" and each filter brings its
    // own.
    const QString list = QStringLiteral("/documents?tab=quotations");
    // The conversion rate is taken as a percentage already: 62.5 reads "62.5%", with no
    // multiplying by 100. It and the pipeline value are figures without a list behind them, so
    // their links stay empty.
    blocks << Block{
        QStringLiteral("QUOTATIONS PIPELINE"),
        {{QStringLiteral("Total estimates"), plCount(o.quotations.total), Ink::text, list},
         {QStringLiteral("Accepted"), plCount(o.quotations.accepted), Ink::received,
          list + QStringLiteral("&statusFilter=accepted")},
         {QStringLiteral("Drafts"), plCount(o.quotations.draft), Ink::brand,
          list + QStringLiteral("&statusFilter=draft")},
         {QStringLiteral("Conversion Rate"), PLFigures::percentText(o.quotations.conversionRate), Ink::partial, {}},
         {QStringLiteral("Pipeline Value"),
          CurrencyNumExt::toCurrencyDisplay(o.quotations.acceptedValue, symbol),
          Ink::received,
          {}}}};
  }
  return blocks;
}

}  // namespace PLStatement
