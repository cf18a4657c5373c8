// A 200-line A4 invoice with a logo, its barcode and a Sinhala customer through
// the document generator (the invoice kind), beside a plain QPdfWriter/QPainter
// drawing the same page: its seven pages with the same 1,000-odd texts in the
// same fonts and places, the logo, the bars and the rules; and the longest stall
// of the GUI thread meanwhile (the largest gap of a 1 ms timer), caches warm.
// With KAVORI_BENCH_PDF_OUT=<file> the client's PDF is written there and the
// plain one beside it (<file>.plain.pdf), to compare them.
// Then a repair note of 10 devices and 40 parts (the repair kind).
// Run from the build folder: QT_QPA_PLATFORM=offscreen ./bench/document_pdf_bench [repetitions]

#include "features/repairs/data/models/repair_model.h"

#include "bench_size.h"
#include "bench_timing.h"
#include "core/services/business_logo_storage_service.h"
#include "plain_pdf.h"
#include "shared/utils/pdf/documents/document_pdf_view.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"
#include "shared/utils/pdf/pdf_code128.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QStandardPaths>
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

// The client's invoice drawn plainly: the same texts in the same fonts, sizes
// and places (each the one drawText call of a cell), the same logo, barcode bars,
// fills and rules, on as many pages: 22 lines on the first page, 31 on the next
// five, 23 on the last with the totals and the company details, the signature
// captions and "Page n of 7" on each.
QByteArray plainPdf(const QImage& logo, const std::vector<QRectF>& bars) {
  BenchPlainPdf pdf(9);
  QPainter& p = pdf.painter();
  const auto font = [](double size, bool bold, const char* family = "Inter") {
    QFont f{QString::fromLatin1(family)};
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
  };
  const QFont title = font(18, true), heading = font(20, true), caption = font(6, false), label = font(8.5, true),
              value = font(8.5, false), cellBold = font(9, true), cell = font(9, false), small = font(7, false),
              smallBold = font(8, true), smallText = font(8, false), section = font(7.5, true), total = font(12, true),
              sinhala = font(10, true, "Noto Sans Sinhala");
  const QColor ink(0x1f, 0x29, 0x37), primary(0x1e, 0x40, 0xaf), grey(0xe5, 0xe7, 0xeb);
  // Left-aligned from x, or right-aligned to x, with the line's top at `top`.
  const auto text = [&p](const QFont& f, double x, double top, const QString& t, bool right = false) {
    p.setFont(f);
    const QRectF box = right ? QRectF(x - 300, top, 300, 40) : QRectF(x, top, 300, 40);
    p.drawText(box, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, t);
  };
  const QString number = QStringLiteral("INV-0042");
  const QString issued = QDateTime::currentDateTime().toString(QStringLiteral("MMM dd, yyyy hh:mm AP"));
  constexpr int kPages = 7;
  constexpr int kLines = 200;
  int line = 1;
  for (int page = 1; page <= kPages; ++page) {
    if (page > 1) pdf.newPage();
    p.setPen(ink);
    double y = 55;
    if (page == 1) {
      p.fillRect(QRectF(50, 40, 495, 3), primary);
      p.drawImage(QRectF(50, 62, 50, 25), logo);
      p.setPen(primary);
      text(title, 115, 70, QStringLiteral("Acme Stores"));
      text(heading, 545, 70, QStringLiteral("INVOICE"), true);
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      for (const QRectF& bar : bars) p.drawRect(bar.translated(445, 100));
      p.setPen(ink);
      text(caption, 545, 134.3, number, true);
      p.fillRect(QRectF(50, 150, 495, 0.5), primary);
      p.setPen(primary);
      text(cellBold, 50, 172.6, QStringLiteral("BILLED TO:"));
      p.setPen(ink);
      text(sinhala, 50, 186.5, QString::fromUtf8("\u0DC1\u0DCA\u200D\u0DBB\u0DD3 \u0DBD\u0D82\u0D9A\u0DCF"));
      text(label, 388.2, 172.6, QStringLiteral("Invoice No:"));
      text(value, 449.5, 172.6, number);
      text(label, 388.2, 186.9, QStringLiteral("Issue Date:"));
      text(value, 449.5, 186.9, issued);
      p.fillRect(QRectF(50, 226, 495, 23), grey);
      p.setPen(ink);
      text(cellBold, 58, 232.2, QStringLiteral("#"));
      text(cellBold, 92.2, 232.2, QStringLiteral("Item Description"));
      text(cellBold, 331.7, 232.2, QStringLiteral("Qty"), true);
      text(cellBold, 434.4, 232.2, QStringLiteral("Unit Price"), true);
      text(cellBold, 537, 232.2, QStringLiteral("Total Price"), true);
      p.fillRect(QRectF(50, 249, 495, 1), primary);
      y = 255.1;
    }
    const int last = page == 1 ? 22 : page < kPages ? line + 30 : kLines;
    for (; line <= last; ++line, y += 21.4) {
      p.setPen(ink);
      text(cell, 58, y, QString::number(line));
      text(cellBold, 92.2, y, QStringLiteral("Line item %1").arg(line));
      text(cell, 331.7, y, QStringLiteral("2.0"), true);
      text(cell, 434.4, y, QStringLiteral("Rs. 100.00"), true);
      text(cell, 537, y, QStringLiteral("Rs. 200.00"), true);
      p.fillRect(QRectF(50, y + 16.2, 495, 0.5), grey);
    }
    if (page == kPages) {
      p.setPen(primary);
      text(smallBold, 50, 562.2, QStringLiteral("PAYMENT DETAILS"));
      p.setPen(ink);
      text(small, 50, 574.9, QStringLiteral("Method: "));
      text(small, 79.4, 574.9, QStringLiteral("N/A"));
      text(small, 50, 585.4, QStringLiteral("Amount Paid: "));
      text(small, 96, 585.4, QStringLiteral("Rs. 0.00"));
      text(cell, 462.5, 562.2, QStringLiteral("Subtotal: "), true);
      text(cell, 545, 562.2, QStringLiteral("Rs. 40,000.00"), true);
      p.fillRect(QRectF(395, 578, 150, 1), grey);
      p.setPen(primary);
      text(total, 446.3, 584.1, QStringLiteral("Grand Total: "), true);
      text(total, 545, 584.1, QStringLiteral("Rs. 40,000.00"), true);
      text(section, 50, 624.9, QStringLiteral("COMPANY IDENTIFICATION DETAILS"));
      p.setPen(ink);
      text(smallBold, 50, 640, QStringLiteral("Business entity name:"));
      text(smallText, 141.3, 640, QStringLiteral("Acme Stores"));
      text(smallBold, 50, 651.7, QStringLiteral("Registration credentials ref:"));
      text(smallBold, 50, 663.4, QStringLiteral("Tax Number:"));
      text(smallBold, 50, 675.1, QStringLiteral("Email:"));
    }
    p.setPen(ink);
    p.drawLine(QLineF(50, 760, 180, 760));
    p.drawLine(QLineF(415, 760, 545, 760));
    text(small, 82, 764.5, QStringLiteral("Customer Signature"));
    text(small, 445.1, 764.5, QStringLiteral("Authorized Signature"));
    p.fillRect(QRectF(50, 778, 495, 0.5), grey);
    text(small, 50, 783.5, QStringLiteral("Powered by Kavori | kavori.app"));
    text(small, 545, 783.5, QStringLiteral("Page %1 of %2").arg(page).arg(kPages), true);
  }
  return pdf.finish();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // The generator's timing lines would bury the figures.
  QLoggingCategory::setFilterRules(QStringLiteral("kavori.pdf.*.debug=false"));
  const int reps = argc > 1 ? std::max(15, atoi(argv[1])) : benchSize(15, 1);
  // The logo as a signed-in business has it: downloaded once, kept by the logo
  // store (in the test folders here), handed to every document.
  QStandardPaths::setTestModeEnabled(true);
  QImage logo(400, 200, QImage::Format_ARGB32);
  logo.fill(Qt::darkBlue);
  QByteArray logoPng;
  {
    QBuffer buffer(&logoPng);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
  }
  BusinessModel business;
  business.businessName = QStringLiteral("Acme Stores");
  business.logoUrl = QStringLiteral("bench-logo.png");
  QCoro::waitFor(BusinessLogoStorageService::saveLogo(logoPng, *business.logoUrl));
  // The invoice number's bars, as the document's barcode block lays them out.
  const std::vector<QRectF> bars = pdf::code128Bars(QStringLiteral("INV-0042"), 100, 32);
  OfflinePdfGenerator generator;
  const DocumentPdfView doc = DocumentPdfView::fromDetails(invoice(), QStringLiteral("invoiceNumber"));
  const QByteArray first = QCoro::waitFor(generator.generate(PdfKinds::invoice, business, doc));  // warm the caches
  if (const QString out = qEnvironmentVariable("KAVORI_BENCH_PDF_OUT"); !out.isEmpty()) {
    QFile file(out);
    if (file.open(QIODevice::WriteOnly)) file.write(first);
    QFile plain(out + QStringLiteral(".plain.pdf"));
    if (plain.open(QIODevice::WriteOnly)) plain.write(plainPdf(logo, bars));
  }
  const BenchBeside runs = benchBeside(
      reps, [&] { (void)QCoro::waitFor(generator.generate(PdfKinds::invoice, business, doc)); },
      [&] { (void)plainPdf(logo, bars); });
  const BenchStats g = benchStats(runs.job), p = benchStats(runs.plain), s = benchStats(runs.stalls);
  std::printf("repetitions: %d\n", reps);
  std::printf("invoice kind, 200 lines:       median %.1f ms, min %.1f, max %.1f\n", g.median, g.min, g.max);
  std::printf("plain QPdfWriter, same texts:  median %.1f ms, min %.1f, max %.1f\n", p.median, p.min, p.max);
  std::printf("ratio (median): %.2fx (target within 1.25x)\n", g.median / p.median);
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
