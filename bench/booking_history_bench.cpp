// A booking's change log of 1 000 entries in its history section (painted
// rows, the section inside a scrolling page as the detail screen holds it),
// beside a plain QListView over a QStringListModel of the same entries' texts,
// in the same run (offscreen, release build): from making the view to its
// first painted rows. The median of several runs; target: within 3x of the
// plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/booking_history_bench

#include "features/bookings/presentation/widgets/booking_detail_screen/booking_history_section.h"

#include "bench_size.h"
#include "core/widgets/fit_list_view.h"
#include "paint_probe.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollArea>
#include <QStringListModel>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

namespace {

const int kEntries = benchSize(1000, 20);
const int kRuns = benchRuns(7, 1);
const QSize kWindow(1440, 900);

QList<BookingHistoryModel> bookingHistoryBenchEntries() {
  QList<BookingHistoryModel> out;
  for (int i = 0; i < kEntries; ++i) {
    BookingHistoryModel e;
    e.id = QStringLiteral("h%1").arg(i);
    e.action = i % 3 == 0 ? QStringLiteral("STATUS_CHANGED") : QStringLiteral("UPDATED");
    e.details = QStringLiteral("Booking change number %1 of the stay").arg(i);
    e.user = QStringLiteral("Staff %1").arg(i % 7);
    e.createdAt = QDateTime::fromSecsSinceEpoch(1770000000 - qint64(i) * 3600, Qt::UTC);
    out.append(e);
  }
  return out;
}

double bookingHistorySectionRun(const QList<BookingHistoryModel>& entries) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  layout->addWidget(scroll);
  window.show();
  QApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  auto* section = new BookingHistorySection(false);
  section->setHistory(AsyncValue<QList<BookingHistoryModel>>::data(entries));
  scroll->setWidget(section);
  bench::PaintProbe probe(section->listView(), [&] { return section->listModel()->rowCount() == kEntries; });
  return bench::untilPainted(probe, clock);
}

double bookingHistoryPlainRun(const QList<BookingHistoryModel>& entries) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  window.show();
  QApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  QStringList texts;
  for (const BookingHistoryModel& e : entries) texts << e.action + QStringLiteral(" ") + e.details;
  auto* model = new QStringListModel(texts, &window);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  layout->addWidget(view);
  bench::PaintProbe probe(view, [&] { return model->rowCount() == kEntries; });
  return bench::untilPainted(probe, clock);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QList<BookingHistoryModel> entries = bookingHistoryBenchEntries();
  std::vector<double> section;
  std::vector<double> plain;
  for (int run = 0; run < kRuns; ++run) {
    section.push_back(bookingHistorySectionRun(entries));
    plain.push_back(bookingHistoryPlainRun(entries));
  }
  const double s = bench::median(section);
  const double p = bench::median(plain);
  std::printf("Booking history of %d entries, window %dx%d, median of %d runs:\n", kEntries, kWindow.width(),
              kWindow.height(), kRuns);
  std::printf("  first paint: history section %.1f ms, plain list %.1f ms (%.2fx; target within 3x)\n", s, p,
              p > 0 ? s / p : 0.0);
  return 0;
}
