// A repairs list report of 1 000 jobs (about 32 A4 pages, the header and footer
// on each) through the report generator, beside a plain QPdfWriter/QPainter
// drawing the same six cells of each row with a header and page numbers; and the
// longest stall of the GUI thread meanwhile (the largest gap of a 1 ms timer),
// fonts warm. Run from the build folder:
//   QT_QPA_PLATFORM=offscreen ./bench/repair_report_bench [repetitions]

#include "features/repairs/presentation/utils/repair_pdf_report_generator.h"

#include "bench_size.h"
#include "bench_timing.h"
#include "plain_pdf.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace {

// Sets the length of both documents, since the generator and the plain drawing are given the same
// list.
const int kReportJobs = benchSize(1000, 40);

// Dates count back from a fixed instant, so the job data is the same on every run. Each job gets a
// customer and both dates, which plainReportPdf dereferences without checking.
QList<RepairModel> reportJobs() {
  QList<RepairModel> out;
  const QDateTime day = QDateTime::fromSecsSinceEpoch(1770000000);
  for (int i = 0; i < kReportJobs; ++i) {
    RepairModel job;
    job.id = QStringLiteral("rep-%1").arg(i);
    job.repairNumber = QStringLiteral("REP-%1").arg(i, 5, 10, QLatin1Char('0'));
    CustomerModel c;
    c.customerName = QStringLiteral("Customer %1 Perera").arg(i % 700);
    job.customer = c;
    // A remainder of 0 picks "delivered": jobs 0, 3 and 6 are delivered, 1, 2, 4 and 5 received.
    job.status = i % 3 ? QStringLiteral("received") : QStringLiteral("delivered");
    job.createdAt = day.addSecs(-3600LL * i);
    job.expectedReturnDate = day.addDays(5).addSecs(-3600LL * i);
    out.append(job);
  }
  return out;
}

QByteArray plainReportPdf(const QList<RepairModel>& jobs) {
  BenchPlainPdf pdf(8);
  QPainter& p = pdf.painter();
  const QLocale en(QLocale::English);
  const int perPage = 30;
  // Rounds up so a part-filled last page counts: 1000 jobs give (1000 + 29) / 30 = 34 pages. An
  // empty list gives 0, and the loop draws nothing.
  const int pages = (int(jobs.size()) + perPage - 1) / perPage;
  for (int page = 0; page < pages; ++page) {
    if (page > 0) pdf.newPage();
    p.drawText(QPointF(32, 30), QStringLiteral("REPAIRS REPORT"));
    // The second condition ends the last page early: with 1000 jobs, page index 33 starts at row
    // 990 and stops after 10 rows.
    for (int r = 0; r < perPage && page * perPage + r < jobs.size(); ++r) {
      const RepairModel& j = jobs.at(page * perPage + r);
      // The thirtieth row lands at 80 + 29 * 22 = 718, clear of the page number at 820.
      const double y = 80 + r * 22;
      const QString day = en.toString(j.createdAt->toLocalTime(), QStringLiteral("dd MMM yyyy"));
      const QString cells[] = {day,
                               j.repairNumber,
                               j.customer->customerName,
                               day,
                               en.toString(j.expectedReturnDate->toLocalTime(), QStringLiteral("dd MMM yyyy")),
                               QStringLiteral("-")};
      for (int c = 0; c < 6; ++c) p.drawText(QPointF(32 + c * 88, y), cells[c]);
    }
    p.drawText(QPointF(480, 820), QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
  }
  return pdf.finish();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // A given count is raised to at least 5, and text that atoi reads as 0 also gives 5.
  const int reps = argc > 1 ? std::max(5, atoi(argv[1])) : benchSize(9, 1);
  const QList<RepairModel> jobs = reportJobs();
  BusinessModel business;
  business.businessName = QStringLiteral("Demo Shop");
  const std::optional<BusinessModel> profile = business;
  // Blocks until the coroutine finishes while an event loop keeps running, so timers can still
  // fire during the job.
  auto generate = [&] {
    (void)QCoro::waitFor(RepairPdfReportGenerator::generate(profile, {}, {}, {}, QStringLiteral("received"), {}, jobs));
  };
  generate();  // warm the fonts
  const BenchBeside runs = benchBeside(reps, generate, [&] { (void)plainReportPdf(jobs); });
  const BenchStats g = benchStats(runs.job), p = benchStats(runs.plain), s = benchStats(runs.stalls);
  std::printf("repetitions: %d, jobs: %d\n", reps, kReportJobs);
  std::printf("repairs report:          median %.1f ms, min %.1f, max %.1f\n", g.median, g.min, g.max);
  std::printf("plain QPdfWriter rows:   median %.1f ms, min %.1f, max %.1f\n", p.median, p.min, p.max);
  // Divides one median by the other rather than taking the median of per-run ratios; above 1 means
  // the generator is slower.
  std::printf("ratio (median): %.2fx\n", g.median / p.median);
  const BenchStats gc = benchStats(runs.jobCpu), pc = benchStats(runs.plainCpu);
  std::printf("processor time (median): %.1f ms against %.1f ms, ratio %.2fx\n", gc.median, pc.median,
              gc.median / pc.median);
  // The target is only printed: the exit code stays 0 when a gap exceeds it.
  std::printf("longest GUI-thread gap: median %.1f ms, max %.1f (target <= 16 ms)\n", s.median, s.max);
  return 0;
}
