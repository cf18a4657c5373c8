#pragma once

// The analytics tabs' figures as plain rules over the dashboard record the hub
// loads: the financials tab's ratios, counts and the lists its breakdown leads
// to, and the quotations tab's funnel. Every link carries the tab's dates as
// they stand (empty for a period without bounds).

#include "features/dashboard/data/models/dashboard_data_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace AnalyticsFigures {

struct Financials {
  double revenue = 0;
  double received = 0;
  double outstanding = 0;
  int documents = 0;          // invoices and repair jobs
  double recoveryRatio = 0;   // received over revenue, in percent; 0 without revenue
  double averageInvoice = 0;  // revenue over the documents; 0 without any
  int paid = 0;
  int unpaid = 0;
  int partial = 0;
  int voided = 0;
};

// The figures of a dashboard record; every value 0 before one has loaded.
[[nodiscard]] Financials financials(const std::optional<DashboardDataModel>& data);

// One row of the agreement status breakdown and the two lists it offers.
struct StatusRow {
  QString label;
  int count = 0;
  enum class Tone { paid, unpaid, partial, voided } tone = Tone::paid;
  QString invoicePath;
  QString repairPath;
};
[[nodiscard]] QList<StatusRow> statusRows(const Financials& figures, const QString& dateFrom, const QString& dateTo);

struct Funnel {
  double draftValue = 0;
  int total = 0;
  int draft = 0;
  int sent = 0;
  int accepted = 0;
  int rejected = 0;
  double conversionRate = 0;  // the back end's percentage, as sent
};
[[nodiscard]] Funnel funnel(const std::optional<DashboardDataModel>& data);

// One row of the funnel card: its count and the quotation list it opens.
struct FunnelRow {
  QString label;
  int count = 0;
  enum class Tone { accepted, draft, sent, rejected } tone = Tone::accepted;
  QString path;
};
[[nodiscard]] QList<FunnelRow> funnelRows(const Funnel& funnel, const QString& dateFrom, const QString& dateTo);

}  // namespace AnalyticsFigures
