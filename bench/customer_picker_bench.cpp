// The finance hub's customer picker over 5 000 customers beside a plain
// QListView over a QStringListModel of the names behind a fixed-string
// QSortFilterProxyModel, in the same run (offscreen, release build).
//
// 1. Open: the dialog made and shown over its window to its first painted rows,
//    against the plain list made over the same names and painted.
// 2. A keystroke: the third letter typed into the search field to the painted
//    rows it keeps (the pause before the search is on a clock that lets it go at
//    once), against the same letters in a line edit whose every change sets the
//    proxy's filter, painted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/customer_picker_bench

#include "features/analytics/presentation/widgets/customer_picker_dialog.h"

#include "bench_size.h"
#include "core/utils/clock.h"
#include "core/widgets/app_search_bar.h"
#include "paint_probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kCustomers = benchSize(5000, 50);
const int kRuns = benchRuns(7, 1);
const QString kTyped = QStringLiteral("per");  // "Perera" and "Peris": every other customer

QString pickerBenchName(int i) {
  return QStringLiteral("Customer %1 %2").arg(i).arg(i % 2 ? QStringLiteral("Perera") : QStringLiteral("Silva"));
}

// A clock whose pauses end on the next pass of the event loop: the bench times
// the work after the pause, not the pause.
class PickerBenchClock final : public Clock {
 public:
  class Timer final : public ClockTimer {
   public:
    explicit Timer(std::function<void()> action) : m_action(std::move(action)) {
      m_timer.setSingleShot(true);
      QObject::connect(&m_timer, &QTimer::timeout, [this] { m_action(); });
    }
    void start(std::chrono::milliseconds) override { m_timer.start(0); }
    void stop() override { m_timer.stop(); }
    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

   private:
    std::function<void()> m_action;
    QTimer m_timer;
  };
  [[nodiscard]] qint64 nowMs() const override { return 0; }
  [[nodiscard]] std::unique_ptr<ClockTimer> timer(std::function<void()> action) override {
    return std::make_unique<Timer>(std::move(action));
  }
};

using bench::median;
using bench::PaintProbe;
using bench::untilPainted;

struct Times {
  double open = 0;
  double keystroke = 0;
};

int expectedMatches() {
  int n = 0;
  for (int i = 0; i < kCustomers; ++i) n += pickerBenchName(i).contains(kTyped, Qt::CaseInsensitive) ? 1 : 0;
  return n;
}

Times pickerRun(const QList<CustomerModel>& customers, const std::shared_ptr<Clock>& clock) {
  QWidget window;
  window.resize(480, 800);
  auto* layout = new QVBoxLayout(&window);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer timer;
  timer.start();
  CustomerPickerOptions options;
  options.customers = customers;
  options.clock = clock;
  auto* dialog = new CustomerPickerDialog(std::move(options));
  layout->addWidget(dialog);
  int want = kCustomers + 1;
  PaintProbe probe(dialog->list(), [&] { return dialog->model()->rowCount() == want; });
  t.open = untilPainted(probe, timer);
  QLineEdit* edit = dialog->searchBar()->lineEdit();
  edit->setFocus();
  QTest::keyClicks(edit, kTyped.left(2));
  QApplication::processEvents();
  want = expectedMatches() + 1;
  probe.painted = false;
  timer.restart();
  QTest::keyClick(edit, kTyped.at(2).toLatin1());
  t.keystroke = untilPainted(probe, timer);
  return t;
}

Times plainRun(const QStringList& names) {
  QWidget window;
  window.resize(480, 800);
  auto* layout = new QVBoxLayout(&window);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer timer;
  timer.start();
  auto* model = new QStringListModel(names, &window);
  auto* proxy = new QSortFilterProxyModel(&window);
  proxy->setSourceModel(model);
  proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  auto* edit = new QLineEdit;
  layout->addWidget(edit);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(proxy);
  layout->addWidget(view);
  QObject::connect(edit, &QLineEdit::textChanged, proxy,
                   [proxy](const QString& text) { proxy->setFilterFixedString(text); });
  int want = kCustomers;
  PaintProbe probe(view, [&] { return proxy->rowCount() == want; });
  t.open = untilPainted(probe, timer);
  edit->setFocus();
  QTest::keyClicks(edit, kTyped.left(2));
  QApplication::processEvents();
  want = expectedMatches();
  probe.painted = false;
  timer.restart();
  QTest::keyClick(edit, kTyped.at(2).toLatin1());
  t.keystroke = untilPainted(probe, timer);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QList<CustomerModel> customers;
  QStringList names;
  for (int i = 0; i < kCustomers; ++i) {
    CustomerModel c;
    c.id = QStringLiteral("cust-%1").arg(i);
    c.customerName = pickerBenchName(i);
    c.email = QStringLiteral("customer%1@mail.lk").arg(i);
    customers << c;
    names << c.customerName;
  }
  const auto clock = std::make_shared<PickerBenchClock>();
  std::vector<double> open, key, plainOpen, plainKey;
  for (int run = 0; run < kRuns; ++run) {
    const Times s = pickerRun(customers, clock);
    const Times p = plainRun(names);
    open.push_back(s.open);
    key.push_back(s.keystroke);
    plainOpen.push_back(p.open);
    plainKey.push_back(p.keystroke);
  }
  const double o = median(open), k = median(key), po = median(plainOpen), pk = median(plainKey);
  std::printf("Customer picker over %d customers, median of %d runs:\n", kCustomers, kRuns);
  std::printf("  open (made to painted rows):          picker %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", o, po,
              o / po);
  std::printf("  third letter (keystroke to painted):  picker %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", k, pk,
              k / pk);
  std::printf("  target within 3x: %s\n", o <= 3 * po && k <= 3 * pk ? "met" : "MISSED");
  return 0;
}
