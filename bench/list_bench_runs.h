#pragma once

// What the document list benches share: the three figures of a run (open, a
// chip, the next page), the plain QListView over the same numbers that a list
// is set beside, and the lines that set the medians side by side.

#include "bench_owner.h"
#include "paint_probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QSize>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QStringListModel>

#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

struct ListTimes {
  double open = 0;
  double chip = 0;
  double next = 0;
};

// A plain QListView over `count` numbers behind a fixed-string
// QSortFilterProxyModel: made and shown, filtered by `filter` down to `matches`
// rows, then `page` numbers more appended, each step to its painted frame.
inline ListTimes plainNumberListRun(QSize size, int count, int page, const std::function<QString(int)>& numberOf,
                                    const QString& filter, int matches) {
  ListTimes t;
  QStringList numbers;
  for (int i = 0; i < count; ++i) numbers << numberOf(i);
  ColumnWindow window(size);
  QElapsedTimer clock;
  clock.start();
  auto* model = new QStringListModel(numbers, window.window());
  auto* proxy = new QSortFilterProxyModel(window.window());
  proxy->setSourceModel(model);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(proxy);
  window.add(view);
  int want = count;
  PaintProbe probe(view, [&] { return proxy->rowCount() == want; });
  t.open = untilPainted(probe, clock);

  settle(100);
  want = matches;
  probe.painted = false;
  clock.restart();
  proxy->setFilterFixedString(filter);
  t.chip = untilPainted(probe, clock);

  proxy->setFilterFixedString(QString());
  QApplication::processEvents();
  want = count + page;
  probe.painted = false;
  clock.restart();
  model->insertRows(model->rowCount(), page);
  for (int i = 0; i < page; ++i) model->setData(model->index(count + i), numberOf(count + i));
  view->scrollToBottom();
  t.next = untilPainted(probe, clock);
  return t;
}

// A plain QListView over `texts` behind a fixed-string QSortFilterProxyModel,
// added to `window`: `shown` the time on `clock` to its painted rows, then
// `filtered` from the filter set to its `matches` painted rows.
struct PlainFilteredList {
  QStringListModel* model = nullptr;
  QSortFilterProxyModel* proxy = nullptr;
  QListView* view = nullptr;
  double shown = 0;
  double filtered = 0;
};
inline PlainFilteredList plainFilteredList(ColumnWindow& window, const QStringList& texts, QElapsedTimer& clock,
                                           const QString& filter, int matches,
                                           Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) {
  PlainFilteredList out;
  out.model = new QStringListModel(texts, window.window());
  out.proxy = new QSortFilterProxyModel(window.window());
  out.proxy->setFilterCaseSensitivity(sensitivity);
  out.proxy->setSourceModel(out.model);
  out.view = new QListView;
  out.view->setUniformItemSizes(true);
  out.view->setModel(out.proxy);
  window.add(out.view);
  int want = int(texts.size());
  PaintProbe probe(out.view, [&] { return out.proxy->rowCount() == want; });
  out.shown = untilPainted(probe, clock);
  settle(50);
  want = matches;
  probe.painted = false;
  clock.restart();
  out.proxy->setFilterFixedString(filter);
  out.filtered = untilPainted(probe, clock);
  return out;
}

// Runs the screen and the plain list `runs` times each, in turn, and prints
// the medians under `heading`, the chip's step named by `chipStep`.
inline void compareListRuns(const QString& heading, const QString& chipStep, int runs,
                            const std::function<ListTimes()>& screen, const std::function<ListTimes()>& plain) {
  std::vector<double> open, chip, next, plainOpen, plainChip, plainNext;
  for (int run = 0; run < runs; ++run) {
    const ListTimes s = screen();
    const ListTimes p = plain();
    open.push_back(s.open);
    chip.push_back(s.chip);
    next.push_back(s.next);
    plainOpen.push_back(p.open);
    plainChip.push_back(p.chip);
    plainNext.push_back(p.next);
  }
  const double o = median(open), c = median(chip), n = median(next);
  const double po = median(plainOpen), pc = median(plainChip), pn = median(plainNext);
  const QString steps[] = {QStringLiteral("open to the first painted page:"), chipStep + QLatin1Char(':'),
                           QStringLiteral("next page appended, painted:")};
  int width = 0;
  for (const QString& step : steps) width = std::max(width, int(step.size()));
  const double figures[][2] = {{o, po}, {c, pc}, {n, pn}};
  std::printf("%s, median of %d runs:\n", qPrintable(heading), runs);
  for (int i = 0; i < 3; ++i) {
    std::printf("  %-*s screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", width, qPrintable(steps[i]),
                figures[i][0], figures[i][1], figures[i][0] / figures[i][1]);
  }
  std::printf("  target within 3x: %s\n", o <= 3 * po && c <= 3 * pc && n <= 3 * pn ? "met" : "MISSED");
}

}  // namespace bench
