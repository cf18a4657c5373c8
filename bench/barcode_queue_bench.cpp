// The barcode print queue over a spreadsheet import of 5 000 rows, beside a
// plain QListView behind a fixed-string QSortFilterProxyModel over the same
// names, in the same run (offscreen, release build).
//
// 1. Reply: the import reply's JSON read into queue entries, handed to the
//    queue's model and its rows painted in the page's scroll area.
// 2. Count: one entry's count raised, painted again. The model reports the one
//    row changed; the rows the delegate then paints are counted (what Qt
//    repaints for it is the view's affair).
// The median of 9 runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/barcode_queue_bench

#include "features/products/presentation/widgets/barcode_print_center/barcode_queue_view.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/widgets/fit_list_view.h"
#include "paint_probe.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <cstdio>
#include <vector>

namespace {

// Both counts are read once, at program start, so the reply, the two lists and the printed summary
// share the same figures. A smoke run uses 40 rows, still more than the roughly 15 that fit the
// window.
const int kRows = benchSize(5000, 40);
const int kRuns = benchRuns(9, 1);

// Builds the reply text once for the whole bench, outside any timed stretch. Values cycle with the
// row index, so runs are repeatable: row 9 gets code 4790000000009 (the index padded to ten
// digits), stock 9 and a suggested quantity of 1 + 9 % 7 = 3.
QByteArray barcodeQueueBenchReply() {
  QJsonArray rows;
  for (int i = 0; i < kRows; ++i) {
    rows.append(QJsonObject{{"productId", QStringLiteral("p%1").arg(i)},
                            {"code", QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0'))},
                            {"name", QStringLiteral("Imported item %1 of the spring catalogue").arg(i)},
                            {"category", "Imported"},
                            {"stockQuantity", i % 50},
                            {"suggestedQuantity", 1 + i % 7}});
  }
  return QJsonDocument(QJsonObject{{"data", QJsonObject{{"printQueue", rows}, {"importedRows", kRows}}}}).toJson();
}

// Adds a tally to the real delegate and leaves the drawing to it, so the timed paint is the one
// the page does. The tally counts paint calls, so a row painted twice counts twice.
class CountingQueueDelegate : public BarcodeQueueDelegate {
 public:
  using BarcodeQueueDelegate::BarcodeQueueDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++painted;
    BarcodeQueueDelegate::paint(painter, option, index);
  }
  // Mutable because paint() is const. The run zeroes it before the count change, which keeps the
  // rows painted while loading out of the figure.
  mutable int painted = 0;
};

// Times are in milliseconds. rowsRepainted stays 0 for the plain list, which has no counting
// delegate.
struct BarcodeQueueTimes {
  double reply = 0, count = 0;
  int rowsRepainted = 0;
};

// Puts the list in a scroll area as the page does. The scroll area takes ownership of the list
// and, being resizable, sizes it to the viewport's width.
QScrollArea* barcodeQueueBenchPage(bench::ColumnWindow& window, QWidget* list) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setWidget(list);
  window.add(scroll);
  return scroll;
}

// One run of the queue in a window of its own, so nothing is carried over from the run before. The
// list is shown empty first; the clock then covers parsing, filling the model and painting, and
// afterwards a single count change.
BarcodeQueueTimes barcodeQueueRun(const QByteArray& reply) {
  BarcodeQueueTimes t;
  bench::ColumnWindow window(QSize(900, 900));
  auto* model = new BarcodeQueueModel(window.window());
  auto* view = new FitListView(64, QStringLiteral("Print queue"));
  view->setModel(model);
  // The delegate is handed a pointer to the model's own queue, not a copy, so the model has to
  // stay alive as long as the delegate paints.
  auto* delegate = new CountingQueueDelegate(&model->queue(), BarcodeQueueActions{}, view);
  view->setItemDelegate(delegate);
  barcodeQueueBenchPage(window, view);
  bench::settle(20);
  // The condition asks for rows in the model, so a paint of the still empty list does not end the
  // first timing.
  bench::PaintProbe probe(view, [&] { return model->rowCount() > 0; });
  QElapsedTimer clock;
  // Started before the JSON is parsed, since reading the reply is part of what is measured.
  clock.start();
  QList<BarcodePrintItem> queue;
  const QJsonArray rows =
      QJsonDocument::fromJson(reply).object().value("data").toObject().value("printQueue").toArray();
  queue.reserve(rows.size());
  for (const QJsonValue& row : rows) queue.append(BarcodePrintItem::fromJson(row.toObject()));
  model->setQueue(queue);
  t.reply = bench::untilPainted(probe, clock);
  bench::settle(50);
  // Both marks are cleared after the settling, so late paints of the first load count neither as
  // the answer to the change nor as rows repainted.
  probe.painted = false;
  delegate->painted = 0;
  clock.restart();
  // Entry 2 exists at both sizes and lies near the top of the unscrolled list, so its change has
  // to be painted. The whole list is handed over again, so finding the one changed row is part of
  // the time.
  queue[2] = queue[2].copyWith(queue[2].printCount + 1);
  model->setQueue(queue);
  t.count = bench::untilPainted(probe, clock);
  t.rowsRepainted = delegate->painted;
  return t;
}

// The yardstick: the same reply text, window size and order of steps as the queue's run, with
// plain strings in place of the entries and the stock delegate drawing them.
BarcodeQueueTimes barcodeQueuePlainRun(const QByteArray& reply) {
  BarcodeQueueTimes t;
  bench::ColumnWindow window(QSize(900, 900));
  auto* source = new QStringListModel(window.window());
  auto* proxy = new QSortFilterProxyModel(window.window());
  proxy->setSourceModel(source);
  proxy->setFilterFixedString(QString());
  auto* view = new QListView;
  view->setModel(proxy);
  window.add(view);
  bench::settle(20);
  bench::PaintProbe probe(view, [&] { return proxy->rowCount() > 0; });
  QElapsedTimer clock;
  clock.start();
  QStringList names;
  const QJsonArray rows =
      QJsonDocument::fromJson(reply).object().value("data").toObject().value("printQueue").toArray();
  names.reserve(rows.size());
  for (const QJsonValue& row : rows) {
    const QJsonObject o = row.toObject();
    // Code and name are joined to one string, so that each row shows text from both fields.
    names << o.value("code").toString() + QLatin1Char(' ') + o.value("name").toString();
  }
  source->setStringList(names);
  t.reply = bench::untilPainted(probe, clock);
  bench::settle(50);
  probe.painted = false;
  clock.restart();
  // Changes one row in place through the source model; the proxy passes the change on to the view.
  // Unlike the queue's step, no full list is compared here.
  source->setData(source->index(2), names.at(2) + QStringLiteral(" x2"));
  t.count = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

// Each round runs the queue and then the plain list, so slow spells of the machine tend to touch
// both sides. The ratios are taken between the medians, not per round.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QByteArray reply = barcodeQueueBenchReply();
  std::vector<double> reply1, count1, reply2, count2;
  int repainted = 0;
  for (int run = 0; run < kRuns; ++run) {
    const BarcodeQueueTimes q = barcodeQueueRun(reply);
    const BarcodeQueueTimes p = barcodeQueuePlainRun(reply);
    reply1.push_back(q.reply);
    count1.push_back(q.count);
    reply2.push_back(p.reply);
    count2.push_back(p.count);
    // The worst round is kept rather than the median, so a single run that repaints too many rows
    // shows up.
    repainted = std::max(repainted, q.rowsRepainted);
  }
  const double r = bench::median(reply1), c = bench::median(count1);
  const double pr = bench::median(reply2), pc = bench::median(count2);
  std::printf("Barcode print queue over %d imported rows, median of %d runs:\n", kRows, kRuns);
  std::printf("  reply to painted rows: queue %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", r, pr, r / pr);
  std::printf("  one count change:      queue %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", c, pc, c / pc);
  // At 64 pixels a row, 900 / 64 gives 14 whole rows, and the added one stands for the row cut off
  // at the edge: 15.
  std::printf("  rows the delegate painted for one count change: %d (of %d in view)\n", repainted, 900 / 64 + 1);
  // Both steps must hold for "met". A miss is only printed; the exit code stays 0.
  std::printf("  target within 3x: %s\n", r <= 3 * pr && c <= 3 * pc ? "met" : "MISSED");
  return 0;
}
