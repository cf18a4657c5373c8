// The owner's handover inbox over a history of 2 000 answered handovers served
// by the test back end, beside a plain QListView over a QStringListModel of the
// same handovers' numbers, fed by the same request through a plain
// QNetworkAccessManager, in the same run (offscreen, release build).
//
// 1. First paint: the screen made and shown on its "History" tab to its first
//    painted cards of the 2 000, against the request's numbers parsed with
//    QJsonDocument into the plain list, painted.
// 2. Reload: both lists loaded again (a pull) to their painted cards, against
//    the same request into the plain list again, painted.
// 3. Rows alone: the history's model handed the 2 000 handovers again (no
//    request) to its painted cards, against the plain list given the numbers
//    again: the painted cards against plain text rows.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/owner_handover_history_bench

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/cash_drawer/presentation/providers/owner_handover_provider.h"
#include "features/cash_drawer/presentation/screens/owner_handover_list_screen.h"
#include "features/cash_drawer/presentation/widgets/owner_handover_card.h"

#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "paint_probe.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Both sides count as ready only when their model holds exactly this many rows, so the history
// that is served must have the same length.
const int kHandovers = benchSize(2000, 20);
// bench::median reads the element at size / 2, so at least one run is needed; with seven runs it
// takes the fourth smallest time.
const int kRuns = benchRuns(7, 1);
const QSize kWindow(1440, 900);

// Puts the given state in place during construction, so the screen finds a signed-in owner without
// any login step.
class HistoryBenchAuth : public AuthNotifier {
 public:
  HistoryBenchAuth(Ref ref, AuthState state) : AuthNotifier(nullptr, ref) { setState(std::move(state)); }
};

// Every field follows from the index, so each start serves the same data. Index 5 gives number
// OH-00006, amount 1062.5, counted 1012.5, variance -50 and status DISPUTED; every fifth handover
// is short by 50 in this way. Creation times step back one hour per index, which puts the newest
// first.
QJsonArray makeHistory() {
  QJsonArray out;
  for (int i = 0; i < kHandovers; ++i) {
    out.append(
        QJsonObject{{"_id", QStringLiteral("oh-%1").arg(i)},
                    {"handoverNumber", QStringLiteral("OH-%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                    {"source", i % 3 == 0 ? "TILL" : "SAFE"},
                    {"amount", 1000.0 + i * 12.5},
                    {"actualCountedAmount", 1000.0 + i * 12.5 - (i % 5 == 0 ? 50 : 0)},
                    {"variance", i % 5 == 0 ? -50 : 0},
                    {"status", i % 5 == 0 ? "DISPUTED" : "ACCEPTED"},
                    {"locationId", QJsonObject{{"_id", "L1"}, {"name", QStringLiteral("Branch %1").arg(i % 4)}}},
                    {"cashierId", QJsonObject{{"_id", "U1"}, {"fullName", QStringLiteral("Cashier %1").arg(i % 9)}}},
                    {"createdAt", QDateTime::fromSecsSinceEpoch(1770000000 - i * 3600).toUTC().toString(Qt::ISODate)}});
  }
  return out;
}

// All three are in milliseconds.
struct Times {
  double first = 0;
  double reload = 0;
  double rows = 0;
};

// Times the three steps on one screen in a fresh window. The window is shown and its events are
// handled before the clock starts, so creating it is not part of the first paint.
Times screenRun(ProviderContainer& container) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  window.show();
  QApplication::processEvents();
  // The container outlives the run, so the provider is reset here, outside the timing, to keep the
  // previous run's state out of the first paint.
  container.read(ownerHandoverProvider).reset();
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new OwnerHandoverListScreen(container);
  screen->showTab(1);
  // The layout hands the screen to the window as its child, so it is deleted with the window when
  // the run returns.
  layout->addWidget(screen);
  // Installed before untilPainted runs the event loop. Paints made while the rows are still
  // missing do not count, as the row count is checked at each paint.
  bench::PaintProbe probe(screen->historyList(), [&] { return screen->historyModel()->rowCount() == kHandovers; });
  t.first = bench::untilPainted(probe, clock);
  bench::settle(20);
  probe.painted = false;
  clock.restart();
  screen->refresh();
  // The row count is the same before and after a reload, so it cannot tell old rows from new. The
  // load has to be seen starting first; otherwise a paint of the old rows could end the timing at
  // once.
  bench::waitFor([&] { return container.read(ownerHandoverProvider).state().isLoading; }, "the reload's start");
  // Also asks that loading is over, because the old rows may still be painted while the request
  // runs.
  bench::PaintProbe reloaded(screen->historyList(), [&] {
    return !container.read(ownerHandoverProvider).state().isLoading && screen->historyModel()->rowCount() == kHandovers;
  });
  t.reload = bench::untilPainted(reloaded, clock);
  bench::settle(20);
  // A copy of the list, so the same handovers can be given back after the model is emptied.
  const QList<OwnerHandoverModel> held = container.read(ownerHandoverProvider).state().history;
  OwnerHandoverListModel* model = screen->historyModel();
  bench::PaintProbe again(screen->historyList(), [&] { return model->rowCount() == kHandovers; });
  // Emptying the model and handling the events first makes the timed call go from no rows to all
  // of them, with the empty repaint left outside the clock.
  model->setHandovers({}, screen->currencySymbol());
  QApplication::processEvents();
  again.painted = false;
  clock.restart();
  model->setHandovers(held, screen->currencySymbol());
  t.rows = bench::untilPainted(again, clock);
  return t;
}

// Blocks by running the event loop until the reply is finished. A body without the expected "data"
// array gives an empty list, which never satisfies the caller's row count, so the bench ends
// through waitFor's time limit.
QStringList numbersOf(QNetworkAccessManager& network, const QUrl& url) {
  QNetworkReply* reply = network.get(QNetworkRequest(url));
  while (!reply->isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  QStringList numbers;
  for (const QJsonValue& h : QJsonDocument::fromJson(reply->readAll()).object().value("data").toArray()) {
    numbers << h.toObject().value("handoverNumber").toString();
  }
  reply->deleteLater();
  return numbers;
}

// Mirrors screenRun step by step with the same window size, so each time has its counterpart. The
// request and the parsing happen inside the clock for the first two times and not for the third.
Times plainRun(QNetworkAccessManager& network, const QUrl& url) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* model = new QStringListModel(numbersOf(network, url), &window);
  auto* view = new QListView;
  // Lets the view take one row's size for all rows instead of measuring each, which keeps the
  // baseline cheap.
  view->setUniformItemSizes(true);
  view->setModel(model);
  layout->addWidget(view);
  bench::PaintProbe probe(view, [&] { return model->rowCount() == kHandovers; });
  t.first = bench::untilPainted(probe, clock);
  bench::settle(20);
  // The same probe serves all three steps, so its flag is cleared before each new timing; a paint
  // during the settling may have set it again.
  probe.painted = false;
  clock.restart();
  const QStringList numbers = numbersOf(network, url);
  model->setStringList(numbers);
  t.reload = bench::untilPainted(probe, clock);
  bench::settle(20);
  // With no rows the probe's condition fails, so the empty repaint cannot be taken for the
  // finished one.
  model->setStringList({});
  QApplication::processEvents();
  probe.painted = false;
  clock.restart();
  model->setStringList(numbers);
  t.rows = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QJsonArray history = makeHistory();
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  // The screen and the plain list are answered from this same array.
  backend.onJson("GET", "/api/v1/owner-handovers/history", 200, QJsonObject{{"data", history}});
  backend.onJson("GET", "/api/v1/owner-handovers/pending", 200, QJsonObject{{"data", QJsonArray{}}});

  QTemporaryDir dir;
  // The storage and the preferences live in the temporary directory, which is declared before them
  // and the container and so is removed only after they are gone.
  auto storage = std::make_shared<SecureStorageService>(SecureStorageService::withKey(QByteArray(32, 'k'), dir.path()));
  auto prefs = std::make_shared<Preferences>(dir.path() + QStringLiteral("/p.ini"));
  UserModel user;
  user.id = QStringLiteral("u1");
  user.role = QStringLiteral("business_owner");
  const AuthState auth{.user = user, .status = AuthStatus::authenticated};
  ProviderContainer container(
      {secureStorageProvider.overrideWithValue(storage), preferencesProvider.overrideWithValue(prefs),
       authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<HistoryBenchAuth>(ref, auth); })});
  QNetworkAccessManager network;
  const QUrl url(backend.baseUrl() + QStringLiteral("/api/v1/owner-handovers/history"));

  std::vector<double> first, reload, rows, plainFirst, plainReload, plainRows;
  // The two sides alternate within each run, so a slow spell of the machine is likely to touch
  // both.
  for (int run = 0; run < kRuns; ++run) {
    const Times s = screenRun(container);
    const Times p = plainRun(network, url);
    first.push_back(s.first);
    reload.push_back(s.reload);
    plainFirst.push_back(p.first);
    plainReload.push_back(p.reload);
    rows.push_back(s.rows);
    plainRows.push_back(p.rows);
  }
  using bench::median;
  std::printf("Owner handover history of %d, window %dx%d, median of %d runs:\n", kHandovers, kWindow.width(),
              kWindow.height(), kRuns);
  // The ratio divides the two medians and is not a median of per-run ratios: 30 ms against 10 ms
  // prints 3.00x.
  std::printf("  first paint: screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", median(first), median(plainFirst),
              median(first) / median(plainFirst));
  std::printf("  reload:      screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", median(reload),
              median(plainReload), median(reload) / median(plainReload));
  std::printf("  rows alone:  screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", median(rows), median(plainRows),
              median(rows) / median(plainRows));
  // The ratios are printed but not compared with the target, so a slow result still ends with 0.
  return 0;
}
