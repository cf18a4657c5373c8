// The barcode label roll: 5 000 labels in each roll layout through the label
// builder (on the PDF worker), beside a plain QPdfWriter/QPainter drawing the
// same header, code and Code 128 bars on pages of the same size; and the
// longest stall of the GUI thread meanwhile (the largest gap of a 1 ms timer).
// Run from the build folder: QT_QPA_PLATFORM=offscreen ./bench/barcode_label_pdf_bench [repetitions]

#include "features/products/domain/services/barcode_label_pdf_builder.h"

#include "bench_size.h"
#include "bench_timing.h"
#include "shared/utils/pdf/pdf_code128.h"

#include <QBuffer>
#include <QCoroTask>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>

namespace {

// Both sizes divide by 5, the copies printed of each item, so the item list yields exactly this
// many labels.
const int kLabels = benchSize(5000, 30);

// At full size this gives 1 000 codes, R000000 to R000999, each printed 5 times.
QList<BarcodePrintItem> barcodeLabelBenchItems() {
  QList<BarcodePrintItem> items;
  for (int i = 0; i < kLabels / 5; ++i) {
    BarcodePrintItem item;
    item.code = QStringLiteral("R%1").arg(i, 6, 10, QLatin1Char('0'));
    item.printCount = 5;
    items.append(item);
  }
  return items;
}

// Draws the labels directly, in the calling thread, and returns the finished PDF. The label texts
// come ready made, one entry per sticker.
QByteArray barcodeLabelPlain(const QStringList& labels, BarcodeRollMode mode) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  // At 72 dots per inch one painter unit is one point, so the literal offsets are points and mm,
  // about 2.83, converts millimetres.
  writer.setResolution(72);
  writer.setPageSize(BarcodeLabelPdfBuilder::pageSize(mode));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&writer);
  QFont header(QStringLiteral("Liberation Sans"));
  header.setBold(true);
  header.setPointSizeF(4.8);
  QFont code = header;
  code.setPointSizeF(5.2);
  const double mm = 72 / 25.4;
  const int across = BarcodeLabelPdfBuilder::stickersPerPage(mode);
  p.setPen(Qt::NoPen);
  for (qsizetype i = 0; i < labels.size(); ++i) {
    const int slot = static_cast<int>(i % across);
    // The writer starts with a page open, so the first label must not ask for one. With three
    // across, labels 0 to 2 share page one and label 3 opens page two.
    if (i > 0 && slot == 0) writer.newPage();
    // Three across puts the slots at 1.5, 27.5 and 53.5 mm, a 26 mm step for 25 mm stickers, which
    // leaves a 1 mm gap.
    const double x = (across == 3 ? 1.5 + slot * 26.0 : 0.8) * mm;
    const double w = (across == 3 ? 25.0 : 23.4) * mm;
    p.setFont(header);
    p.setPen(Qt::black);
    p.drawText(QRectF(x, 2, w, 7), Qt::AlignCenter, QStringLiteral("SUNRISE MART"));
    // Bars are filled without a pen, as an outline would widen them and narrow the gaps between.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF& bar : pdf::code128Bars(labels.at(i), w, 22)) p.drawRect(bar.translated(x, 9.5));
    p.setFont(code);
    p.setPen(Qt::black);
    p.drawText(QRectF(x, 32, w, 8), Qt::AlignCenter, labels.at(i));
  }
  // Ending the painter completes the document, so it has to come before the bytes are returned.
  p.end();
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // An argument below 3, or one that isn't a number and so reads as 0, is raised to 3 repetitions.
  const int reps = argc > 1 ? std::max(3, atoi(argv[1])) : benchSize(5, 1);
  const QList<BarcodePrintItem> items = barcodeLabelBenchItems();
  // The plain drawing gets its texts from the same items, so both sides print the same labels.
  const QStringList labels = BarcodeLabelPdfBuilder::labelTexts(items);
  const QString header = QStringLiteral("sunrise mart");
  std::printf("repetitions: %d, labels: %lld\n", reps, static_cast<long long>(labels.size()));
  for (const BarcodeRollMode mode : {BarcodeRollMode::single1Up, BarcodeRollMode::threeUp80mm}) {
    (void)QCoro::waitFor(BarcodeLabelPdfBuilder::buildLabels(items.mid(0, 2), mode, header));  // warm the fonts
    // Both jobs discard their PDF; only the timings and the stalls are kept.
    const BenchBeside runs = benchBeside(
        reps, [&] { (void)QCoro::waitFor(BarcodeLabelPdfBuilder::buildLabels(items, mode, header)); },
        [&] { (void)barcodeLabelPlain(labels, mode); });
    const BenchStats g = benchStats(runs.job), p = benchStats(runs.plain), s = benchStats(runs.stalls);
    const char* name = mode == BarcodeRollMode::threeUp80mm ? "threeUp80mm" : "single1Up";
    std::printf("%s, label builder:   median %.1f ms, min %.1f, max %.1f\n", name, g.median, g.min, g.max);
    std::printf("%s, plain QPdfWriter: median %.1f ms, min %.1f, max %.1f\n", name, p.median, p.min, p.max);
    std::printf("%s, ratio (median): %.2fx\n", name, g.median / p.median);
    std::printf("%s, longest GUI-thread gap: median %.1f ms, max %.1f (target <= 16 ms)\n", name, s.median, s.max);
  }
  return 0;
}
