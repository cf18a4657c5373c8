// The receipt of a transfer of 300 lines carrying 1 000 serials, beside a plain
// QListView over a QStringListModel of the 300 line names, in the same run
// (offscreen, release build).
//
// 1. Opening: the receiving screen made with the transfer handed over and shown
//    to its first painted line cards (their controls open on the cards on
//    screen), against the plain list made and painted.
// 2. One tick: a serial of the first line unticked to its painted card and
//    totals, against one row of the plain list changed and painted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/transfer_receive_bench

#include "features/stock_transfers/presentation/screens/transfer_receive_screen.h"
#include "features/stock_transfers/presentation/widgets/transfer_receive_cards.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/widgets/on_screen_editor_list.h"
#include "paint_probe.h"
#include "served_as_is.h"
#include "support/test_backend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QStringListModel>

#include <cstdio>
#include <vector>

namespace {

const int kLines = benchSize(300, 6);
const int kSerialLines = benchSize(100, 2);
// The suffix " (9 of 10)" in plainRun is written for this value.
const int kSerialsPerLine = 10;
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);

QJsonObject makeTransfer() {
  QJsonArray items;
  for (int i = 0; i < kLines; ++i) {
    QJsonObject line{{"productId", QJsonObject{{"_id", QStringLiteral("p%1").arg(i)},
                                               {"name", QStringLiteral("Product %1").arg(i)},
                                               {"sku", QStringLiteral("SKU-%1").arg(i)}}},
                     {"costPriceSnapshot", 120.5}};
    if (i < kSerialLines) {
      QJsonArray serials;
      for (int s = 0; s < kSerialsPerLine; ++s)
        serials.append(QStringLiteral("35%1%2").arg(i, 6, 10, QLatin1Char('0')).arg(s, 4, 10, QLatin1Char('0')));
      line.insert("serialsDispatched", serials);
      line.insert("quantityDispatched", kSerialsPerLine);
      line.insert("trackingMethod", "SERIALIZED");
    } else {
      line.insert("quantityDispatched", 3 + i % 7);
    }
    items.append(line);
  }
  return QJsonObject{{"_id", "r1"},
                     {"transferNumber", "TRF-00300"},
                     {"status", "DISPATCHED"},
                     {"fromLocationId", QJsonObject{{"_id", "L1"}, {"name", "Main Branch"}}},
                     {"toLocationId", QJsonObject{{"_id", "L2"}, {"name", "North Warehouse"}}},
                     {"items", items}};
}

// Both figures are in milliseconds, one pair for each run of either side.
struct Times {
  double open = 0;
  double tick = 0;
};

Times screenRun(ProviderContainer& container, AppRouter& router, const StockTransferModel& transfer) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new TransferReceiveScreen(container, router, transfer.id, transfer);
  window.add(screen);
  // The probe needs the list widget itself, which may not exist yet when the screen is added. The
  // clock is already running, so this wait counts towards the opening.
  bench::waitFor([&] { return screen->lineList() != nullptr; }, "the line list");
  OnScreenEditorList* lines = screen->lineList();
  int verified = kSerialsPerLine;
  bench::PaintProbe probe(
      lines, [&] { return !lines->openRows().isEmpty() && screen->states()[0].verifiedSerials.size() == verified; });
  t.open = bench::untilPainted(probe, clock);
  // Falls between the two timings, so it adds to neither figure.
  bench::settle(50);

  auto* card = qobject_cast<TransferReceiveItemCard*>(lines->editorOf(0));
  QWidget* chip = nullptr;
  // A missing card gives an empty list and ends in the same error as a missing chip. With no
  // break, the last matching control is the one clicked.
  for (QWidget* control : card ? card->controls() : QList<QWidget*>()) {
    if (control->property("role").toString() == QLatin1String("chip")) chip = control;
  }
  if (!chip) {
    std::fprintf(stderr, "the first line's serial chip is not on screen\n");
    std::exit(1);
  }
  // The goal drops to 9 and the painted flag is cleared before the click, so a paint still showing
  // 10 verified serials cannot end the timing.
  verified = kSerialsPerLine - 1;
  probe.painted = false;
  clock.restart();
  static_cast<QAbstractButton*>(chip)->click();
  t.tick = bench::untilPainted(probe, clock);
  return t;
}

Times plainRun(const QStringList& names) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  // A view does not own its model, so the window's widget is made the parent.
  auto* model = new QStringListModel(names, window.window());
  auto* view = new QListView;
  view->setModel(model);
  window.add(view);
  QString first = names.value(0);
  bench::PaintProbe probe(view, [&] { return model->index(0).data().toString() == first; });
  t.open = bench::untilPainted(probe, clock);
  bench::settle(50);
  // The probe compares row 0 with this string by reference. Once it reads, say, "Product 0 (9 of
  // 10)", the condition is false until setData writes the same text.
  first += QStringLiteral(" (9 of 10)");
  probe.painted = false;
  clock.restart();
  model->setData(model->index(0), first);
  t.tick = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  const QJsonObject json = makeTransfer();
  // The reply and the transfer handed to the screen come from the same JSON, so a fetch by the
  // screen brings back the same data.
  const std::shared_ptr<const std::string> reply = bench::encodedData(json);
  backend.on("GET", "/api/v1/stock-transfers/:id",
             [reply](const RecordedRequest&) { return bench::servedAsIs(reply); });
  const StockTransferModel transfer = StockTransferModel::fromJson(json);
  QStringList names;
  for (const StockTransferItemModel& item : transfer.items) names << item.productName;

  bench::OwnerScope owner;
  ProviderContainer& container = owner.container();
  AppRouter router(RouterConfig{});

  std::vector<double> open, tick, plainOpen, plainTick;
  // The two sides take turns within each run, so a slow spell of the machine tends to touch both.
  for (int run = 0; run < kRuns; ++run) {
    const Times s = screenRun(container, router, transfer);
    const Times p = plainRun(names);
    open.push_back(s.open);
    tick.push_back(s.tick);
    plainOpen.push_back(p.open);
    plainTick.push_back(p.tick);
  }
  const double o = bench::median(open), k = bench::median(tick);
  const double po = bench::median(plainOpen), pk = bench::median(plainTick);
  std::printf("Transfer receipt of %d lines with %d serials, window %dx%d, median of %d runs:\n", kLines,
              kSerialLines * kSerialsPerLine, kWindow.width(), kWindow.height(), kRuns);
  std::printf("  opening (to painted cards):  screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", o, po, o / po);
  std::printf("  one tick (to painted):       screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", k, pk, k / pk);
  // Both figures must be within the target; a plain tick of 4 ms allows 12 ms. A miss is only
  // printed and the exit code stays 0, whereas a missing chip exits with 1.
  std::printf("  target within 3x: %s\n", o <= 3 * po && k <= 3 * pk ? "met" : "MISSED");
  return 0;
}
