// A 200-line A4 invoice with a logo, its barcode and a Sinhala customer through
// the document generator (the invoice kind), beside a plain QPdfWriter/QPainter
// drawing the same 200 texts in one column and one font; and the longest stall
// of the GUI thread meanwhile (the largest gap of a 1 ms timer), caches warm.
// Then a repair note of 10 devices and 40 parts (the repair kind).
// Run from the build folder: QT_QPA_PLATFORM=offscreen ./bench/document_pdf_bench [repetitions]

#include "features/repairs/data/models/repair_model.h"

#include "bench_size.h"
#include "bench_timing.h"
#include "plain_pdf.h"
#include "shared/utils/pdf/documents/document_pdf_view.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QVariantMap invoice() {
  QVariantList items;
  for (int i = 1; i <= 200; ++i) {
    items << QVariantMap{{QStringLiteral("title"), QStringLiteral("Line item %1").arg(i)},
                         {QStringLiteral("quantity"), 2.0},
                         {QStringLiteral("unitPrice"), 100.0},
                         {QStringLiteral("total"), 200.0}};
  }
  return {{QStringLiteral("invoiceNumber"), QStringLiteral("INV-0042")},
          {QStringLiteral("items"), items},
          {QStringLiteral("subtotal"), 40000.0},
          {QStringLiteral("grandTotal"), 40000.0},
          {QStringLiteral("customerId"),
           QVariantMap{{QStringLiteral("customerName"),
                        QString::fromUtf8("\u0DC1\u0DCA\u200D\u0DBB\u0DD3 \u0DBD\u0D82\u0D9A\u0DCF")}}}};
}

// Ten devices handed in, four parts each.
RepairModel repairNote() {
  RepairModel job;
  job.id = QStringLiteral("64b0000000000000000000aa");
  job.repairNumber = QStringLiteral("REP-0042");
  CustomerModel client;
  client.customerName = QStringLiteral("Nimal Perera");
  job.customer = client;
  for (int d = 1; d <= 10; ++d) {
    RepairItemModel device;
    device.id = QStringLiteral("64b0000000000000000001%1").arg(d, 2, 10, QLatin1Char('0'));
    device.itemName = QStringLiteral("Device %1").arg(d);
    device.serialNumber = QStringLiteral("SN%1").arg(d * 1111);
    device.issueDescription = QStringLiteral("Screen cracked\nBattery drains fast");
    device.cost = 4 * 750.0;
    job.items << device;
    for (int p = 1; p <= 4; ++p) {
      RepairUsedItemModel part;
      part.repairItemId = device.id;
      ProductModel item;
      item.id = QStringLiteral("prd%1").arg(d * 10 + p);
      item.name = QStringLiteral("Part %1-%2").arg(d).arg(p);
      part.productId = item.id;
      part.product = item;
      part.quantity = 1;
      part.unitPrice = 750;
      job.usedItems << part;
    }
  }
  job.subtotal = job.grandTotal = job.grossBillable = job.balanceAmount = 30000;
  return job;
}

QByteArray plainPdf() {
  BenchPlainPdf pdf(9);
  QPainter& p = pdf.painter();
  double y = 20;
  for (int i = 1; i <= 200; ++i) {
    if (y > 800) {
      pdf.newPage();
      y = 20;
    }
    p.drawText(QPointF(50, y), QStringLiteral("Line item %1").arg(i));
    y += 14;
  }
  return pdf.finish();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // The generator's timing lines would bury the figures.
  QLoggingCategory::setFilterRules(QStringLiteral("kavori.pdf.*.debug=false"));
  const int reps = argc > 1 ? std::max(15, atoi(argv[1])) : benchSize(15, 1);
  QImage logo(400, 200, QImage::Format_ARGB32);
  logo.fill(Qt::darkBlue);
  BusinessModel business;
  business.businessName = QStringLiteral("Acme Stores");
  OfflinePdfGenerator generator;
  const DocumentPdfView doc = DocumentPdfView::fromDetails(invoice(), QStringLiteral("invoiceNumber"));
  (void)QCoro::waitFor(generator.generate(PdfKinds::invoice, business, doc));  // warm the caches
  const BenchBeside runs = benchBeside(
      reps, [&] { (void)QCoro::waitFor(generator.generate(PdfKinds::invoice, business, doc)); },
      [] { (void)plainPdf(); });
  const BenchStats g = benchStats(runs.job), p = benchStats(runs.plain), s = benchStats(runs.stalls);
  std::printf("repetitions: %d\n", reps);
  std::printf("invoice kind, 200 lines:       median %.1f ms, min %.1f, max %.1f\n", g.median, g.min, g.max);
  std::printf("plain QPdfWriter, 200 texts:   median %.1f ms, min %.1f, max %.1f\n", p.median, p.min, p.max);
  std::printf("ratio (median): %.2fx (target within 4x)\n", g.median / p.median);
  const BenchStats gc = benchStats(runs.jobCpu), pc = benchStats(runs.plainCpu);
  std::printf("processor time (median): %.1f ms against %.1f ms, ratio %.2fx\n", gc.median, pc.median,
              gc.median / pc.median);
  std::printf("longest GUI-thread gap: median %.1f ms, max %.1f (target <= 16 ms)\n", s.median, s.max);

  const RepairModel job = repairNote();
  (void)QCoro::waitFor(generator.generate(PdfKinds::repair, business, job));
  std::vector<double> repairRuns;
  for (int i = 0; i < reps; ++i) {
    QElapsedTimer t;
    t.start();
    (void)QCoro::waitFor(generator.generate(PdfKinds::repair, business, job));
    repairRuns.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  const BenchStats r = benchStats(repairRuns);
  std::printf("repair kind, 10 devices, 40 parts: median %.1f ms, min %.1f, max %.1f\n", r.median, r.min, r.max);
  return 0;
}
