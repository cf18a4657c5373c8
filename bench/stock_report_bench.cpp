// The stock report's table over one location of 10 000 products, beside a plain
// QListView behind a fixed-string QSortFilterProxyModel over the same rows as
// texts, in the same run (offscreen, release build).
//
// 1. First page: the valuation reply read into the report, handed to the
//    table's model and its first rows painted in the page's scroll area.
// 2. Chip switch: "Low Stock" chosen, the rows filtered and painted again (the
//    plain list filters on the status word in its texts).
// 3. Search keystroke: one character typed into the search, filtered and painted.
// The median of 9 runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/stock_report_bench

#include "features/products/presentation/widgets/stock_report/stock_report_table.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/widgets/fit_list_view.h"
#include "paint_probe.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <cstdio>
#include <vector>

namespace {

const int kItems = benchSize(10000, 60);
const int kRuns = benchRuns(9, 1);

QByteArray stockReportBenchReply() {
  QJsonArray items;
  for (int i = 0; i < kItems; ++i) {
    // Every 11th row has no stock, and so does every multiple of 40, since i % 40 is 0 there. Odd
    // rows get an extra half: row 13 holds 13.5. With the reorder points below, row 10 (stock 10,
    // point 10) counts as low in the plain run, while row 9 (stock 9.5, point 0) counts as in
    // stock.
    const double stock = i % 11 == 0 ? 0 : (i % 40) + 0.5 * (i % 2);
    items.append(QJsonObject{{"productId", QStringLiteral("p%1").arg(i)},
                             {"productName", QStringLiteral("Shelf item %1 of the main branch").arg(i)},
                             {"sku", QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'))},
                             {"category", QStringLiteral("Category %1").arg(i % 25)},
                             {"stockLevel", stock},
                             {"reorderPoint", i % 3 == 0 ? 0 : 10},
                             {"averageCost", 100 + i % 900},
                             {"totalValue", stock * (100 + i % 900)}});
  }
  // Rows sit under "data" and then "items", the path both runs unwrap; a change of shape here has
  // to be made in both.
  return QJsonDocument(QJsonObject{{"data", QJsonObject{{"totalValuation", 1}, {"items", items}}}}).toJson();
}

struct StockReportTimes {
  double firstPage = 0, chip = 0, keystroke = 0;
};

// Builds a new window, model and view for each call, so no filter or row carries over from an
// earlier run. One clock and one probe serve all three steps in turn.
StockReportTimes stockReportRun(const QByteArray& reply) {
  StockReportTimes t;
  bench::ColumnWindow window(QSize(1200, 900));
  auto* model = new StockReportModel(window.window());
  auto* view = new FitListView(StockReport::kRowHeight, QStringLiteral("Stock report"));
  view->setModel(model);
  view->setItemDelegate(new StockReportDelegate(model, false, view));
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setWidget(view);
  window.add(scroll);
  // The empty window settles before the clock starts, to keep its first showing out of the
  // first-page time.
  bench::settle(20);
  // Paints of the still empty table must not count, hence the row condition. It doesn't tell one
  // filter's rows from another's, so each later step has to clear the flag itself.
  bench::PaintProbe probe(view, [&] { return model->rowCount() > 0; });
  QElapsedTimer clock;
  clock.start();
  // Parsing happens with the clock running, as it does in the plain run, so both first-page times
  // include it.
  const LocationValuationModel report =
      LocationValuationModel::fromJson(QJsonDocument::fromJson(reply).object().value("data").toObject());
  model->setItems(report.items);
  t.firstPage = bench::untilPainted(probe, clock);
  bench::settle(50);
  // Cleared after settling and just before the restart; a flag left over from the first page would
  // end the chip timing at once.
  probe.painted = false;
  clock.restart();
  model->setFilter(QString::fromLatin1(StockReport::kLowStock), QString());
  t.chip = bench::untilPainted(probe, clock);
  bench::settle(50);
  // Back to all rows, untimed, so that the keystroke filters the full list and not the low-stock
  // rows.
  model->setFilter(QString::fromLatin1(StockReport::kAll), QString());
  bench::settle(50);
  probe.painted = false;
  clock.restart();
  model->setFilter(QString::fromLatin1(StockReport::kAll), QStringLiteral("7"));
  t.keystroke = bench::untilPainted(probe, clock);
  return t;
}

StockReportTimes stockReportPlainRun(const QByteArray& reply) {
  StockReportTimes t;
  bench::ColumnWindow window(QSize(1200, 900));
  auto* source = new QStringListModel(window.window());
  auto* proxy = new QSortFilterProxyModel(window.window());
  proxy->setSourceModel(source);
  proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  auto* view = new QListView;
  // Lets the view take one row's size for all of them instead of measuring thousands.
  view->setUniformItemSizes(true);
  view->setModel(proxy);
  window.add(view);
  bench::settle(20);
  bench::PaintProbe probe(view, [&] { return proxy->rowCount() > 0; });
  QElapsedTimer clock;
  clock.start();
  const QJsonArray items = QJsonDocument::fromJson(reply).object().value("data").toObject().value("items").toArray();
  QStringList rows;
  rows.reserve(items.size());
  for (const QJsonValue& v : items) {
    const QJsonObject o = v.toObject();
    const double stock = o.value("stockLevel").toDouble();
    const double reorder = o.value("reorderPoint").toDouble();
    // Zero stock is tested first, so an empty row reads "Out" even when it has a reorder point. A
    // point of 0 never gives "Low"; stock equal to the point does.
    const char* status = stock <= 0 ? "Out" : (reorder > 0 && stock <= reorder ? "Low" : "In");
    rows << o.value("productName").toString() + QLatin1Char(' ') + o.value("sku").toString() + QLatin1Char(' ') +
                o.value("category").toString() + QLatin1Char(' ') + QString::fromLatin1(status);
  }
  source->setStringList(rows);
  t.firstPage = bench::untilPainted(probe, clock);
  bench::settle(50);
  probe.painted = false;
  clock.restart();
  // The space is the separator put before the status; no generated name, SKU or category contains
  // this text, so only the status can match.
  proxy->setFilterFixedString(QStringLiteral(" Low"));
  t.chip = bench::untilPainted(probe, clock);
  bench::settle(50);
  proxy->setFilterFixedString(QString());
  bench::settle(50);
  probe.painted = false;
  clock.restart();
  // Matches anywhere in the joined text: row 32 stays because its category is "Category 7".
  proxy->setFilterFixedString(QStringLiteral("7"));
  t.keystroke = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Built once, outside the timers, and both sides read the same bytes.
  const QByteArray reply = stockReportBenchReply();
  std::vector<double> first1, chip1, key1, first2, chip2, key2;
  for (int run = 0; run < kRuns; ++run) {
    const StockReportTimes r = stockReportRun(reply);
    const StockReportTimes p = stockReportPlainRun(reply);
    first1.push_back(r.firstPage);
    chip1.push_back(r.chip);
    key1.push_back(r.keystroke);
    first2.push_back(p.firstPage);
    chip2.push_back(p.chip);
    key2.push_back(p.keystroke);
  }
  // Each step's median is taken separately, so the three figures may come from different runs.
  const double f = bench::median(first1), c = bench::median(chip1), k = bench::median(key1);
  const double pf = bench::median(first2), pc = bench::median(chip2), pk = bench::median(key2);
  std::printf("Stock report over %d items at one location, median of %d runs:\n", kItems, kRuns);
  std::printf("  first page:       report %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", f, pf, f / pf);
  std::printf("  chip switch:      report %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", c, pc, c / pc);
  std::printf("  search keystroke: report %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", k, pk, k / pk);
  // All three steps have to pass: 30 ms against 10 ms is met, 31 ms is not. The verdict is only
  // printed; the exit code is 0 either way.
  std::printf("  target within 3x: %s\n", f <= 3 * pf && c <= 3 * pc && k <= 3 * pk ? "met" : "MISSED");
  return 0;
}
