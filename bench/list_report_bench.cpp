// A list report of 1,000 rows in five columns (a date, two texts, a status and
// an amount, with a totals row) through the document generator (the list
// report kind: business and title on every page, repeated column titles, "Page
// N of M"), beside a plain QPdfWriter/QPainter drawing the same rows with a
// header line, the column titles and the page number on each page; and the
// longest stall of the GUI thread meanwhile (the largest gap of a 1 ms timer),
// caches warm. The CSV of the same report is timed too.
// Run from the build folder: QT_QPA_PLATFORM=offscreen ./bench/list_report_bench [repetitions]

#include "bench_size.h"
#include "bench_timing.h"
#include "plain_pdf.h"
#include "shared/utils/pdf/documents/list_report.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kRows = benchSize(1000, 60);
const char* const kStatuses[] = {"Paid", "Partially Paid", "Unpaid", "Overdue"};

struct BenchRow {
  QDate date;
  QString number;
  QString customer;
  QString status;
  double amount;
};

QList<BenchRow> rows() {
  QList<BenchRow> out;
  for (int i = 0; i < kRows; ++i) {
    out.append({QDate(2025, 1, 1).addDays(i % 365), QStringLiteral("INV-%1").arg(10000 + i),
                QStringLiteral("Customer %1 (Colombo)").arg(i % 97), QString::fromLatin1(kStatuses[i % 4]),
                1250.5 + (i % 37) * 310.25});
  }
  return out;
}

ListReport report(const QList<BenchRow>& data) {
  ListReport r;
  r.title = QStringLiteral("Invoices");
  r.businessName = QStringLiteral("Acme Stores");
  r.branchName = QStringLiteral("Colombo Branch");
  r.filters = {{QStringLiteral("Period"), QStringLiteral("01 Jan 2025 - 31 Dec 2025")}};
  ListSection& s = r.sections.emplace_back();
  s.columns = {ListColumn(QStringLiteral("Date"), ListColumnKind::date),
               ListColumn(QStringLiteral("Number"), ListColumnKind::text, 0.8),
               ListColumn(QStringLiteral("Customer"), ListColumnKind::text, 1.6),
               ListColumn(QStringLiteral("Status"), ListColumnKind::status),
               ListColumn(QStringLiteral("Amount"), ListColumnKind::money)};
  double total = 0;
  for (const BenchRow& row : data) {
    s.rows.append({row.date, row.number, row.customer, row.status, row.amount});
    total += row.amount;
  }
  s.totals = {QStringLiteral("Total"), ListValue(), ListValue(), ListValue(), total};
  return r;
}

// The same rows drawn straight onto the pages: the business and title, the
// column titles, the rows, the page number; one font, fixed columns.
QByteArray plainPdf(const QList<BenchRow>& data) {
  BenchPlainPdf pdf(8.5);
  QPainter& p = pdf.painter();
  constexpr double kTop = 90;
  constexpr double kStep = 17;
  const int perPage = int((800 - kTop) / kStep);
  const int pages = (int(data.size()) + perPage - 1) / perPage;
  const double columns[] = {36, 120, 200, 380, 470};
  const QString titles[] = {QStringLiteral("Date"), QStringLiteral("Number"), QStringLiteral("Customer"),
                            QStringLiteral("Status"), QStringLiteral("Amount")};
  for (int page = 0; page < pages; ++page) {
    if (page > 0) pdf.newPage();
    p.drawText(QPointF(36, 40), QStringLiteral("Acme Stores"));
    p.drawText(QPointF(420, 40), QStringLiteral("Invoices"));
    p.drawLine(QPointF(36, 50), QPointF(559, 50));
    for (int c = 0; c < 5; ++c) p.drawText(QPointF(columns[c], 75), titles[c]);
    double y = kTop;
    for (int i = page * perPage; i < std::min(int(data.size()), (page + 1) * perPage); ++i) {
      const BenchRow& row = data.at(i);
      p.drawText(QPointF(columns[0], y), row.date.toString(QStringLiteral("dd MMM yyyy")));
      p.drawText(QPointF(columns[1], y), row.number);
      p.drawText(QPointF(columns[2], y), row.customer);
      p.drawText(QPointF(columns[3], y), row.status);
      p.drawText(QPointF(columns[4], y), QString::number(row.amount, 'f', 2));
      y += kStep;
    }
    p.drawText(QPointF(480, 820), QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
  }
  return pdf.finish();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QLoggingCategory::setFilterRules(QStringLiteral("kavori.pdf.*.debug=false"));
  const int reps = argc > 1 ? std::max(5, atoi(argv[1])) : benchSize(9, 1);
  const QList<BenchRow> data = rows();
  const ListReport list = report(data);
  BusinessModel business;
  business.businessName = list.businessName;
  OfflinePdfGenerator generator;
  const QByteArray first = QCoro::waitFor(generator.generate(PdfKinds::listReport, business, list));  // warm
  if (!first.startsWith("%PDF")) {
    std::fprintf(stderr, "the generator made no PDF\n");
    return 1;
  }
  const BenchBeside runs = benchBeside(
      reps, [&] { (void)QCoro::waitFor(generator.generate(PdfKinds::listReport, business, list)); },
      [&] { (void)plainPdf(data); });
  std::vector<double> csv;
  for (int r = 0; r < reps; ++r) {
    QElapsedTimer clock;
    clock.start();
    (void)list.csvBytes();
    csv.push_back(clock.nsecsElapsed() / 1e6);
  }
  const BenchStats g = benchStats(runs.job), p = benchStats(runs.plain), s = benchStats(runs.stalls),
                   c = benchStats(csv);
  std::printf("repetitions: %d\n", reps);
  std::printf("list report, %d rows:        median %.1f ms, min %.1f, max %.1f\n", kRows, g.median, g.min, g.max);
  std::printf("plain QPdfWriter, same rows: median %.1f ms, min %.1f, max %.1f\n", p.median, p.min, p.max);
  std::printf("ratio (median): %.2fx (target within 2x)\n", g.median / p.median);
  const BenchStats gc = benchStats(runs.jobCpu), pc = benchStats(runs.plainCpu);
  std::printf("processor time (median): %.1f ms against %.1f ms, ratio %.2fx\n", gc.median, pc.median,
              gc.median / pc.median);
  std::printf("longest GUI-thread gap: median %.1f ms, max %.1f (target <= 16 ms)\n", s.median, s.max);
  std::printf("CSV of the same rows: median %.1f ms\n", c.median);
  return 0;
}
