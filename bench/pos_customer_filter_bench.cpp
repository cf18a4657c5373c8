// The point of sale's customer candidates filtered per keystroke over 10 000
// cached customers, beside a plain QListView over a QStringListModel of the
// names behind a fixed-string QSortFilterProxyModel, in the same run
// (offscreen, release build). Each keystroke of a typed name and of a typed
// phone is timed from the new search text to the painted list; the figure is
// the median keystroke of several runs. Target: within 3x of the proxy.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/pos_customer_filter_bench

#include "features/pos/data/local/models/pos_customer.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/widgets/customer/pos_customer_candidate_model.h"

#include "bench_size.h"
#include "core/storage/local_store.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const int kCustomers = benchSize(10000, 300);
const int kRuns = benchRuns(5, 1);
// Lower case on purpose, as the names hold "Perera": both sides have to match without regard to
// case. The last entry clears the search, so the return to the full list is timed too.
const QStringList kTyped{QStringLiteral("p"),       QStringLiteral("pe"),       QStringLiteral("per"),
                         QStringLiteral("pere"),    QStringLiteral("perer"),    QStringLiteral("perera 4"),
                         QStringLiteral("077"),     QStringLiteral("077 1"),    QStringLiteral("077 12"),
                         QStringLiteral("077 123"), QStringLiteral("077 1234"), QStringLiteral("")};

QString nameOf(int i) { return QStringLiteral("Customer %1 Perera").arg(i); }

// Notes that a paint event reached the view's viewport, whatever rows it shows. The viewport is
// watched because a scroll area's items are painted there, not on the view itself.
class PaintProbe final : public QObject {
 public:
  explicit PaintProbe(QListView* view) { view->viewport()->installEventFilter(this); }
  bool painted = false;

 protected:
  // Runs before the viewport handles the event; returning false passes it on, so the list still
  // draws.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// The flag is set just before the drawing, but the clock is read after processEvents returns, so
// the drawing is in the figure. The view must be on show: only a paint ends the loop.
double untilPainted(PaintProbe& probe, const QElapsedTimer& clock) {
  while (!probe.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
  return double(clock.nsecsElapsed()) / 1e6;
}

// Takes a copy, so the caller's order stays. Needs at least one value; an even count gives the
// upper middle one, so 12 keystrokes give the 7th smallest.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Each keystroke: the search set, then the list painted again.
double perKeystroke(QListView* view, const std::function<void(const QString&)>& setSearch) {
  PaintProbe probe(view);
  std::vector<double> times;
  for (const QString& text : kTyped) {
    // Cleared before the search is set, or the last keystroke's paint would end this wait at once.
    probe.painted = false;
    QElapsedTimer clock;
    clock.start();
    setSearch(text);
    // Asks for a paint even when the new text leaves the same rows, which might otherwise repaint
    // nothing and keep the wait going.
    view->viewport()->update();
    times.push_back(untilPainted(probe, clock));
  }
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  std::shared_ptr<PosHiveService> hive = QCoro::waitFor(PosHiveService::init(dir.path()));
  LocalStoreEntries entries;
  QStringList names;
  for (int i = 0; i < kCustomers; ++i) {
    PosCustomer c;
    // Ten fixed characters and 14 padded digits make a 24-character id: 42 gives
    // 65f0c0ffee00000000000042.
    c.serverId = QStringLiteral("65f0c0ffee%1").arg(i, 14, 10, QLatin1Char('0'));
    c.name = nameOf(i);
    c.phone = QStringLiteral("077 %1").arg(1000000 + i * 7, 7, 10, QLatin1Char('0'));
    c.cachedAt = QDateTime::fromSecsSinceEpoch(1700000000 + i);
    entries.emplace_back(c.serverId, c.toJson().toQJson());
    // Name and phone share one row, so the proxy's single string can match either: 42 gives
    // "Customer 42 Perera 077 1000294".
    names << c.name + QStringLiteral(" ") + *c.phone;
  }
  hive->customersBox().putAllNow(entries);

  std::vector<double> ours;
  std::vector<double> plain;
  for (int run = 0; run < kRuns; ++run) {
    {
      // Declared before the window, so the view and the model using this container are gone before
      // it is.
      ProviderContainer container({posHiveProvider.overrideWithValue(hive)});
      QWidget window;
      window.resize(540, 700);
      auto* layout = new QVBoxLayout(&window);
      auto* view = new QListView;
      auto* model = new PosCustomerCandidateModel(container, view);
      view->setUniformItemSizes(true);
      view->setModel(model);
      layout->addWidget(view);
      window.show();
      QApplication::processEvents();
      // With no search set every customer must be listed; otherwise the timings would cover a
      // smaller list.
      if (model->rowCount() != kCustomers) {
        std::fprintf(stderr, "the candidate model holds %d customers\n", model->rowCount());
        return 1;
      }
      ours.push_back(perKeystroke(view, [model](const QString& t) { model->setSearch(t); }));
    }
    {
      QWidget window;
      window.resize(540, 700);
      auto* layout = new QVBoxLayout(&window);
      auto* view = new QListView;
      auto* source = new QStringListModel(names, view);
      auto* proxy = new QSortFilterProxyModel(view);
      proxy->setSourceModel(source);
      proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
      view->setUniformItemSizes(true);
      view->setModel(proxy);
      layout->addWidget(view);
      window.show();
      QApplication::processEvents();
      plain.push_back(perKeystroke(view, [proxy](const QString& t) { proxy->setFilterFixedString(t); }));
    }
  }
  // A median of each run's median keystroke.
  const double a = median(ours);
  const double b = median(plain);
  std::printf("customers: %d, keystrokes per run: %lld, runs: %d\n", kCustomers, static_cast<long long>(kTyped.size()),
              kRuns);
  std::printf("POS candidate filter, per keystroke to paint: %.3f ms\n", a);
  std::printf("QSortFilterProxyModel fixed string, per keystroke to paint: %.3f ms\n", b);
  std::printf("ratio: %.2fx (target within 3x)\n", b > 0 ? a / b : 0.0);
  return 0;
}
