// A closed day's audit over a busy day: 3 000 cash-in and 500 cash-out lines,
// the session detail's cards laid out as the screen lays them (the lists as tall
// as their rows inside the page's scroll area), beside a plain QListView over a
// QStringListModel of the same lines' titles, in the same run (offscreen,
// release build).
//
// 1. First paint: the cards built to the cash-in list's first painted rows,
//    against the plain list built to its first painted rows.
// 2. A chip switch: "POS" chosen on the cash-in card, against the plain list
//    given the sales' titles.
// 3. A reload: a new record of the same size handed to the cards, against the
//    plain list given every title again.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/session_detail_bench

#include "features/cash_drawer/presentation/widgets/session_detail/session_cash_flow_waterfall_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_cash_in_transactions_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_cash_out_transactions_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_hero_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_line_list.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_short_reports_card.h"

#include "bench_size.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/fit_list_view.h"
#include "paint_probe.h"

#include <QApplication>
#include <QListView>
#include <QScrollArea>
#include <QStringListModel>
#include <QVBoxLayout>

#include <cstdio>

namespace {

const int kCashIn = benchSize(3000, 30);
const int kCashOut = benchSize(500, 5);
const int kRuns = benchRuns(7, 1);
const QSize kWindow(1366, 768);

CashDrawerSessionDetail busyDay(int seed) {
  static const char* kinds[] = {"invoice", "pos", "pos", "repair", "pos", "float_topup"};
  CashDrawerSessionDetail d;
  d.drawerDate = QStringLiteral("2026-01-31");
  for (int i = 0; i < kCashIn; ++i) {
    SessionCashTransaction t;
    t.type = QString::fromLatin1(kinds[(i + seed) % 6]);
    t.documentId = QStringLiteral("D%1").arg(i);
    t.documentNumber = QStringLiteral("DOC-%1").arg(i + seed, 5, 10, QLatin1Char('0'));
    t.customerName = QStringLiteral("Customer %1").arg(i);
    t.amount = 100 + i;
    t.time = QDateTime(QDate(2026, 1, 31), QTime(8, 0)).addSecs(i * 10);
    d.transactions.append(t);
  }
  for (int i = 0; i < kCashOut; ++i) {
    SessionCashOut o;
    o.type = i % 3 == 0 ? QStringLiteral("grn") : QStringLiteral("expense");
    o.documentId = QStringLiteral("G%1").arg(i);
    o.documentNumber = QStringLiteral("GRN-%1").arg(i, 4, 10, QLatin1Char('0'));
    o.amount = 50 + i;
    d.cashOuts.append(o);
  }
  return d;
}

QStringList titlesOf(const CashDrawerSessionDetail& d, const QString& kind = {}) {
  QStringList out;
  for (const SessionCashTransaction& t : d.transactions) {
    if (kind.isEmpty() || t.type == kind) out << sessionLines::cashIn(t, QStringLiteral("LKR")).title;
  }
  if (kind.isEmpty()) {
    for (const SessionCashOut& o : d.cashOuts) out << sessionLines::cashOut(o, QStringLiteral("LKR")).title;
  }
  return out;
}

struct Times {
  double show = 0;
  double chip = 0;
  double reload = 0;
};

Times cardsRun(const CashDrawerSessionDetail& first, const CashDrawerSessionDetail& second) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  layout->addWidget(scroll);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  const QString code = QStringLiteral("LKR");
  column->addWidget(new SessionHeroCard(first, code, false, page));
  column->addWidget(new SessionShortReportsCard(first, code, false, page));
  column->addWidget(new SessionCashFlowWaterfallCard(first, code, false, page));
  auto* in = new SessionCashInTransactionsCard(first, code, false, {}, page);
  column->addWidget(in);
  column->addWidget(new SessionCashOutTransactionsCard(first, code, false, {}, page));
  column->addStretch(1);
  scroll->setWidget(page);
  scroll->ensureWidgetVisible(in->list());
  bench::PaintProbe probe(in->list(), [&] { return in->model()->rowCount() == kCashIn; });
  t.show = bench::untilPainted(probe, clock);

  const int sales = static_cast<int>(SessionCashInTransactionsCard::filtered(first.transactions, "POS").size());
  bench::PaintProbe chipProbe(in->list(), [&] { return in->model()->rowCount() == sales; });
  clock.restart();
  in->chip(QStringLiteral("POS"))->click();
  t.chip = bench::untilPainted(chipProbe, clock);

  in->setFilter(QStringLiteral("ALL"));
  bench::settle(20);
  bench::PaintProbe reloadProbe(in->list(), [&] { return in->model()->rowCount() == kCashIn; });
  clock.restart();
  in->setDetail(second, code);
  t.reload = bench::untilPainted(reloadProbe, clock);
  return t;
}

Times plainRun(const QStringList& titles, const QStringList& sales, const QStringList& again) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* model = new QStringListModel(titles, &window);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  layout->addWidget(view);
  bench::PaintProbe probe(view, [&] { return model->rowCount() == titles.size(); });
  t.show = bench::untilPainted(probe, clock);
  bench::PaintProbe chipProbe(view, [&] { return model->rowCount() == sales.size(); });
  clock.restart();
  model->setStringList(sales);
  t.chip = bench::untilPainted(chipProbe, clock);
  bench::settle(20);
  bench::PaintProbe reloadProbe(view, [&] { return model->rowCount() == again.size(); });
  clock.restart();
  model->setStringList(again);
  t.reload = bench::untilPainted(reloadProbe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const CashDrawerSessionDetail first = busyDay(0);
  const CashDrawerSessionDetail second = busyDay(1);
  const QStringList titles = titlesOf(first);
  const QStringList sales = titlesOf(first, QStringLiteral("pos"));
  const QStringList again = titlesOf(second);
  std::vector<double> cs, cc, cr, ps, pc, pr;
  for (int run = 0; run < kRuns; ++run) {
    const Times c = cardsRun(first, second);
    const Times p = plainRun(titles, sales, again);
    cs.push_back(c.show);
    cc.push_back(c.chip);
    cr.push_back(c.reload);
    ps.push_back(p.show);
    pc.push_back(p.chip);
    pr.push_back(p.reload);
  }
  using bench::median;
  std::printf("Session detail over %d cash-in and %d cash-out lines, window %dx%d, median of %d runs:\n", kCashIn,
              kCashOut, kWindow.width(), kWindow.height(), kRuns);
  std::printf("  first paint:  cards %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", median(cs), median(ps),
              median(cs) / median(ps));
  std::printf("  chip switch:  cards %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", median(cc), median(pc),
              median(cc) / median(pc));
  std::printf("  reload:       cards %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", median(cr), median(pr),
              median(cr) / median(pr));
  return 0;
}
