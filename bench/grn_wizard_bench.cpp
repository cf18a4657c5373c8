// The goods-received wizard's details step holding a note of 500 lines, beside
// a plain QListView over a QStringListModel of the same names, in the same run
// (offscreen, release build).
//
// 1. Open: the step made with the note's lines (each reopened from before the
//    bill discount) to its first painted lines, against the plain list made
//    and shown.
// 2. A keystroke: one character typed into the unit cost of line 250 (brought
//    on screen first), which works the line and the note's figures again, to
//    the lines painted again; against one row's text changed in the plain list.
// 3. A line added at the top: "Add to GRN" for a selected product, to the lines
//    painted again; against a name inserted at the top of the plain list.
// Each the median of 15 runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/grn_wizard_bench

#include "features/grn/data/models/grn_item_model.h"
#include "features/grn/presentation/screens/grn_step2_screen.h"
#include "features/grn/presentation/widgets/grn_item_card.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/products/data/models/product_model.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/routes/app_router.h"
#include "core/widgets/on_screen_editor_list.h"
#include "paint_probe.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QStringListModel>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

const int kLines = benchSize(500, 20);
const int kRuns = benchRuns(15, 1);
const int kKeyRow = kLines / 2;

QString grnWizardBenchName(int i) { return QStringLiteral("Received Product %1 (Carton of 24)").arg(i); }

GrnDraft grnWizardBenchDraft() {
  GrnDraft draft = GrnDraft::fresh(QDateTime::currentDateTime());
  draft.vendorId = QStringLiteral("v1");
  draft.billDiscount = 100;
  for (int i = 0; i < kLines; ++i) {
    GrnItemModel line;
    line.productId = QStringLiteral("64d0000000000000000%1").arg(i, 5, 10, QLatin1Char('0'));
    line.productName = grnWizardBenchName(i);
    line.quantityReceived = double(1 + i % 12);
    line.costPrice = 100.0 + i;
    line.totalCost = line.quantityReceived * line.costPrice;
    if (i % 7 == 0) line.discount = 10;
    draft.items.append(line);
  }
  return draft;
}

struct GrnWizardBenchTimes {
  double open = 0;
  double key = 0;
  double add = 0;
};

GrnWizardBenchTimes grnWizardRun(bench::OwnerScope& scope, AppRouter& router, const GrnDraft& draft) {
  GrnWizardBenchTimes t;
  bench::ColumnWindow window(QSize(1440, 900));
  QElapsedTimer clock;
  clock.start();
  auto* step = new GrnStep2Screen(scope.container(), router, draft, std::nullopt, std::nullopt, QStringLiteral("Rs."));
  window.add(step);
  QListView* list = step->lineList();
  int want = kLines;
  bench::PaintProbe probe(list, [&] { return list->model()->rowCount() == want; });
  t.open = bench::untilPainted(probe, clock);

  // Line 250 brought on screen, then one character into its unit cost.
  list->scrollTo(list->model()->index(kKeyRow, 0));
  if (auto* area = qobject_cast<QScrollArea*>(list->parentWidget()->parentWidget()->parentWidget()))
    area->ensureWidgetVisible(list, 0, 0);
  bench::waitFor([&] { return step->lineCard(kKeyRow) != nullptr; }, "the card of line 250");
  bench::settle(100);
  QLineEdit* input = step->lineCard(kKeyRow)->costInput();
  input->setFocus();
  input->end(false);
  probe.painted = false;
  clock.restart();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  QApplication::sendEvent(input, &press);
  t.key = bench::untilPainted(probe, clock);

  bench::settle(100);
  ProductModel product;
  product.id = QStringLiteral("p-new");
  product.name = QStringLiteral("New Product");
  product.averageCost = 10;
  step->selectProduct(product);
  want = kLines + 1;
  probe.painted = false;
  clock.restart();
  step->addLine();
  t.add = bench::untilPainted(probe, clock);
  return t;
}

GrnWizardBenchTimes grnWizardPlainRun() {
  GrnWizardBenchTimes t;
  QStringList names;
  for (int i = 0; i < kLines; ++i) names << grnWizardBenchName(i);
  bench::ColumnWindow window(QSize(1440, 900));
  QElapsedTimer clock;
  clock.start();
  auto* model = new QStringListModel(names, window.window());
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  window.add(view);
  int want = kLines;
  bench::PaintProbe probe(view, [&] { return model->rowCount() == want; });
  t.open = bench::untilPainted(probe, clock);

  bench::settle(100);
  probe.painted = false;
  clock.restart();
  model->setData(model->index(0), grnWizardBenchName(0) + QLatin1Char('5'));
  t.key = bench::untilPainted(probe, clock);

  bench::settle(100);
  want = kLines + 1;
  probe.painted = false;
  clock.restart();
  model->insertRows(0, 1);
  model->setData(model->index(0), QStringLiteral("New Product"));
  t.add = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The catalogue's product list keeps its local copy in the point of sale's store.
  QTemporaryDir storeDir;
  std::shared_ptr<PosHiveService> hive = QCoro::waitFor(PosHiveService::init(storeDir.path()));
  std::vector<Override> extra;
  extra.push_back(posHiveProvider.overrideWithValue(hive));
  bench::OwnerScope scope(std::move(extra));
  AppRouter router(RouterConfig{});
  const GrnDraft draft = grnWizardBenchDraft();
  std::vector<double> open, key, add, plainOpen, plainKey, plainAdd;
  for (int run = 0; run < kRuns; ++run) {
    const GrnWizardBenchTimes w = grnWizardRun(scope, router, draft);
    const GrnWizardBenchTimes p = grnWizardPlainRun();
    open.push_back(w.open);
    key.push_back(w.key);
    add.push_back(w.add);
    plainOpen.push_back(p.open);
    plainKey.push_back(p.key);
    plainAdd.push_back(p.add);
  }
  const double o = bench::median(open), k = bench::median(key), a = bench::median(add);
  const double po = bench::median(plainOpen), pk = bench::median(plainKey), pa = bench::median(plainAdd);
  std::printf("Goods received details step over %d lines, median of %d runs:\n", kLines, kRuns);
  std::printf("  open to the first painted lines: step %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", o, po, o / po);
  std::printf("  a cost keystroke on line 250:    step %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", k, pk, k / pk);
  std::printf("  a line added at the top:         step %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", a, pa, a / pa);
  std::printf("  target within 3x: %s\n", o <= 3 * po && k <= 3 * pk && a <= 3 * pa ? "met" : "MISSED");
  return 0;
}
