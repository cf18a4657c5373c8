/*
 * Turns the dashboard report into plain figures and those into labelled rows that link to filtered
 * lists. financials() and funnel() do the first step, and their results go to statusRows() and
 * funnelRows() together with the date range. No state is kept between calls. Without a report the
 * figures stay at their defaults, and the rows are still produced.
 */
#include "features/analytics/presentation/utils/analytics_figures.h"

namespace AnalyticsFigures {

namespace {

// Has no "&" at either end, so callers add their own. The dates go in as they are, without
// escaping, and must already fit a query.
QString analyticsFiguresDates(const QString& dateFrom, const QString& dateTo) {
  return QStringLiteral("dateFrom=") + dateFrom + QStringLiteral("&dateTo=") + dateTo;
}

}  // namespace

Financials financials(const std::optional<DashboardDataModel>& data) {
  Financials f;
  if (!data) return f;
  f.revenue = data->metrics.totalRevenue;
  f.received = data->metrics.totalReceived;
  f.outstanding = data->metrics.totalOutstanding;
  f.documents = data->invoices.totalCount + data->repairs.totalCount;
  // A percentage: 750 received of 1000 gives 75. Zero revenue gives 0 instead of a division by
  // zero, and nothing caps the result at 100.
  f.recoveryRatio = f.revenue == 0 ? 0 : f.received / f.revenue * 100;
  // Repairs count in the divisor too: revenue of 1000 over 3 invoices and 1 repair gives 250.
  f.averageInvoice = f.documents == 0 ? 0 : f.revenue / f.documents;
  f.paid = data->invoices.paidCount + data->repairs.paidCount;
  f.unpaid = data->invoices.unpaidCount + data->repairs.unpaidCount;
  f.partial = data->invoices.partialCount + data->repairs.partialCount;
  f.voided = data->invoices.voidCount + data->repairs.voidCount;
  return f;
}

QList<StatusRow> statusRows(const Financials& f, const QString& dateFrom, const QString& dateTo) {
  const QString dates = analyticsFiguresDates(dateFrom, dateTo);
  const QString invoices = QStringLiteral("/documents?tab=invoices&") + dates + QStringLiteral("&statusFilter=");
  // Repairs use another parameter name and partly other values than invoices: "partial" here,
  // "partially_paid" there. The two links of a row therefore cannot share one status text.
  const auto repairs = [&](const char* status) {
    return QStringLiteral("/repairs?paymentStatusFilter=") + QLatin1String(status) + QStringLiteral("&") + dates;
  };
  return {
      {QStringLiteral("Paid"), f.paid, StatusRow::Tone::paid, invoices + QStringLiteral("paid"), repairs("paid")},
      {QStringLiteral("Unpaid"), f.unpaid, StatusRow::Tone::unpaid, invoices + QStringLiteral("unpaid"),
       repairs("unpaid")},
      {QStringLiteral("Partially Paid"), f.partial, StatusRow::Tone::partial,
       invoices + QStringLiteral("partially_paid"), repairs("partial")},
      {QStringLiteral("Void / Draft"), f.voided, StatusRow::Tone::voided, invoices + QStringLiteral("deactivated"),
       repairs("deactivated")},
  };
}

Funnel funnel(const std::optional<DashboardDataModel>& data) {
  Funnel f;
  if (!data) return f;
  f.draftValue = data->metrics.totalDraftValue;
  f.total = data->quotations.totalCount;
  f.draft = data->quotations.draftCount;
  f.sent = data->quotations.sentCount;
  f.accepted = data->quotations.acceptedCount;
  f.rejected = data->quotations.rejectedCount;
  // Taken from the report as it is, not worked out from the accepted and total counts above.
  f.conversionRate = data->quotations.conversionRate;
  return f;
}

QList<FunnelRow> funnelRows(const Funnel& f, const QString& dateFrom, const QString& dateTo) {
  const QString list = QStringLiteral("/documents?tab=quotations&") + analyticsFiguresDates(dateFrom, dateTo) +
                       QStringLiteral("&statusFilter=");
  // The total gets no row of its own. Each link is the shared prefix, which ends in
  // "statusFilter=", plus the row's status.
  return {
      {QStringLiteral("Accepted Proposals"), f.accepted, FunnelRow::Tone::accepted, list + QStringLiteral("accepted")},
      {QStringLiteral("Draft status"), f.draft, FunnelRow::Tone::draft, list + QStringLiteral("draft")},
      {QStringLiteral("Sent & Active"), f.sent, FunnelRow::Tone::sent, list + QStringLiteral("sent")},
      {QStringLiteral("Rejected proposals"), f.rejected, FunnelRow::Tone::rejected, list + QStringLiteral("rejected")},
  };
}

}  // namespace AnalyticsFigures
