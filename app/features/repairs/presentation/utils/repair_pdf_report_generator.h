#pragma once

// The filtered list of repair jobs as an A4 report: on every page a header (the
// accent bar, the logo in a circle, the business, "REPAIRS REPORT" with the run
// date, the filters in force as chips) and a footer (the credit line, "Page N of
// M"); once, four summary figures and the six-column table of the jobs (its
// column titles only at its top). Fonts: Inter, else the standard faces
// Helvetica and Helvetica-Bold. The document is laid out and written on the
// render worker: the window stays responsive over a thousand jobs.

#include "features/business/data/models/business_model.h"
#include "features/repairs/data/models/repair_model.h"

#include "shared/utils/pdf/pdf_document.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What one report shows, gathered on the window's side.
struct RepairReportData {
  RepairReportData() {}
  QString businessName = QStringLiteral("My Business");
  QImage logo;  // none: no logo
  QColor accent;
  QColor mainText;
  QColor headerFill;
  QColor headerText;
  QString regularFamily;
  QString boldFamily;
  QDateTime runAt;          // the device clock's local time
  QStringList filterTexts;  // "Status: In Progress", ...
  QList<RepairModel> repairs;
};

// The four summary figures.
struct RepairReportSummary {
  int total = 0;
  int received = 0;
  int inProgress = 0;  // "in_progress" or "diagnosing"
  int deliveredOrCompleted = 0;
};

namespace RepairPdfReportGenerator {

// The report of the jobs under the filters, for the profile (may be none) ->
// PDF bytes. The logo comes through the logo cache; a logo that cannot be had
// leaves the header without one.
QCoro::Task<QByteArray> generate(std::optional<BusinessModel> business, QString dateFrom, QString dateTo,
                                 QString paymentStatusFilter, QString statusFilter, QString searchQuery,
                                 QList<RepairModel> repairs);

// The parts of the work, for the tests and the worker.
[[nodiscard]] RepairReportData dataOf(const std::optional<BusinessModel>& business, const QString& dateFrom,
                                      const QString& dateTo, const QString& paymentStatusFilter,
                                      const QString& statusFilter, const QString& searchQuery,
                                      QList<RepairModel> repairs);
// The header's filter texts, in order, each only when set.
[[nodiscard]] QStringList filterTexts(const QString& dateFrom, const QString& dateTo,
                                      const QString& paymentStatusFilter, const QString& statusFilter,
                                      const QString& searchQuery);
[[nodiscard]] pdf::Document buildDocument(const RepairReportData& data);
[[nodiscard]] RepairReportSummary summaryOf(const QList<RepairModel>& repairs);
// "Delivered" or "completed" in any case: the expected return date, or
// "Collected" without one; any other status "—".
[[nodiscard]] QString resolveCollectedDate(const RepairModel& job);
// Underscores as blanks, each word's first letter in upper case: "in_progress"
// reads "In Progress".
[[nodiscard]] QString formatStatus(const QString& status);
// Six or eight hexadecimal digits (with or without "#"); anything else: the fallback.
[[nodiscard]] QColor parseHex(const QString& text, const QString& fallback);
// The regular and bold families: Inter, else Helvetica and Helvetica-Bold.
[[nodiscard]] std::pair<QString, QString> fontFamilies();

}  // namespace RepairPdfReportGenerator
