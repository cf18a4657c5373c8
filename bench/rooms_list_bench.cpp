// The hotel's rooms list over 2 000 rooms served in one reply by the test back
// end, beside a plain QListView over a QStringListModel of the room numbers
// behind a fixed-string QSortFilterProxyModel, fed by the same request through
// a plain QNetworkAccessManager, in the same run (offscreen, release build).
// The reply is encoded once and served as it is, so both sides pay only for
// the client.
//
// 1. First page, cards: the screen made and shown in a window 500 wide to its
//    first painted grid of cards, against the request parsed into the plain
//    list, painted.
// 2. First page, table: the same in a window 1440 wide (the table's rows).
// 3. Keystroke: with "10" typed in the table's search, the keystroke of "3" to
//    the painted rows of "103" (the pause before a typed search is left out:
//    the screen's clock lets it pass at once), against "3" typed into a plain
//    QLineEdit whose text filters the proxy, painted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/rooms_list_bench

#include "features/bookings/presentation/providers/room_provider.h"
#include "features/bookings/presentation/screens/rooms_list_screen.h"
#include "features/bookings/presentation/widgets/room_list_model.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/providers/clock_provider.h"
#include "core/routes/app_router.h"
#include "core/utils/clock.h"
#include "core/widgets/app_search_bar.h"
#include "paint_probe.h"
#include "served_as_is.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kRooms = benchSize(2000, 40);
const int kRuns = benchRuns(5, 1);
const QString kQuery = QStringLiteral("103");

// A clock whose pauses end at once: a typed search applies at the next turn of
// the event loop, so the keystroke's figure is the screen's own work.
class ImmediateClock final : public Clock {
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

 public:
  [[nodiscard]] qint64 nowMs() const override { return m_clock.elapsed(); }
  [[nodiscard]] std::unique_ptr<ClockTimer> timer(std::function<void()> action) override {
    return std::make_unique<Timer>(std::move(action));
  }
  ImmediateClock() { m_clock.start(); }

 private:
  QElapsedTimer m_clock;
};

const char* const kCategories[] = {"standard", "deluxe", "luxury_suite", "presidential_suite", "family", "villa"};
const char* const kStatuses[] = {"available", "dirty", "cleaning", "clean", "ready", "out_of_order"};

QString numberOf(int i) { return QString::number(1000 + i); }

QJsonArray makeRooms() {
  QJsonArray out;
  for (int i = 0; i < kRooms; ++i) {
    out.append(QJsonObject{{"_id", QStringLiteral("room-%1").arg(i)},
                           {"roomNumber", numberOf(i)},
                           {"roomName", QStringLiteral("Garden Wing %1").arg(i % 50)},
                           {"roomCategory", kCategories[i % 6]},
                           {"floorNumber", i / 100},
                           {"maxOccupancy", 2 + i % 3},
                           {"bedType", "King"},
                           {"ratePerNight", 8000 + 500 * (i % 20)},
                           {"amenities", QJsonArray{"WiFi", "Air Conditioning"}},
                           {"description", QString()},
                           {"housekeepingStatus", kStatuses[i % 6]},
                           {"isActive", true}});
  }
  return out;
}

int expectedMatches() {
  int n = 0;
  for (int i = 0; i < kRooms; ++i) {
    n += numberOf(i).contains(kQuery) || QStringLiteral("Garden Wing %1").arg(i % 50).contains(kQuery) ? 1 : 0;
  }
  return n;
}

using bench::median;
using bench::PaintProbe;
using bench::untilPainted;
using bench::waitFor;

struct Times {
  double cards = 0;
  double table = 0;
  double keystroke = 0;
};

// The screen in a window of `width` to its first painted page of all rooms.
double screenFirstPage(ProviderContainer& container, AppRouter& router, int width, bool typeAfter, double* keystroke) {
  container.read(roomProvider).reset();
  bench::ColumnWindow window(QSize(width, 900));
  QElapsedTimer clock;
  clock.start();
  auto* screen = new RoomsListScreen(container, router);
  window.add(screen);
  RoomListModel* model = screen->listModel();
  int want = kRooms;
  PaintProbe probe(screen->listView(), [&] { return model->roomCount() == want && screen->shownBody() == "list"; });
  const double first = untilPainted(probe, clock);
  if (typeAfter) {
    QLineEdit* search = screen->searchBar()->lineEdit();
    search->setFocus();
    QTest::keyClicks(search, kQuery.left(2));
    bench::settle(50);
    want = expectedMatches();
    probe.painted = false;
    clock.restart();
    QTest::keyClick(search, kQuery.at(2).toLatin1());
    *keystroke = untilPainted(probe, clock);
  }
  return first;
}

QStringList numbersOf(QNetworkAccessManager& network, const QUrl& url) {
  QNetworkReply* reply = network.get(QNetworkRequest(url));
  while (!reply->isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  QStringList numbers;
  for (const QJsonValue& r : QJsonDocument::fromJson(reply->readAll()).object().value("data").toArray()) {
    numbers << r.toObject().value("roomNumber").toString();
  }
  reply->deleteLater();
  return numbers;
}

double plainFirstPage(QNetworkAccessManager& network, const QString& base, int width, bool typeAfter,
                      double* keystroke) {
  bench::ColumnWindow window(QSize(width, 900));
  QElapsedTimer clock;
  clock.start();
  auto* search = new QLineEdit;
  window.add(search);
  auto* model = new QStringListModel(numbersOf(network, QUrl(base + QStringLiteral("/api/v1/rooms"))), window.window());
  auto* proxy = new QSortFilterProxyModel(window.window());
  proxy->setSourceModel(model);
  proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  QObject::connect(search, &QLineEdit::textChanged, proxy,
                   [proxy](const QString& text) { proxy->setFilterFixedString(text.size() >= 3 ? text : QString()); });
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(proxy);
  window.add(view);
  int want = kRooms;
  PaintProbe probe(view, [&] { return proxy->rowCount() == want; });
  const double first = untilPainted(probe, clock);
  if (typeAfter) {
    search->setFocus();
    QTest::keyClicks(search, kQuery.left(2));
    bench::settle(50);
    want = 0;
    for (int i = 0; i < model->rowCount(); ++i) want += model->index(i).data().toString().contains(kQuery) ? 1 : 0;
    probe.painted = false;
    clock.restart();
    QTest::keyClick(search, kQuery.at(2).toLatin1());
    *keystroke = untilPainted(probe, clock);
  }
  return first;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  const std::shared_ptr<const std::string> reply = bench::encodedData(makeRooms());
  backend.on("GET", "/api/v1/rooms", [reply](const RecordedRequest&) { return bench::servedAsIs(reply); });

  bench::OwnerScope owner({clockProvider.overrideWithValue(std::make_shared<ImmediateClock>())});
  ProviderContainer& container = owner.container();
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;

  std::vector<double> cards, table, keystroke, plainCards, plainTable, plainKeystroke;
  for (int run = 0; run < kRuns; ++run) {
    double key = 0;
    double plainKey = 0;
    cards.push_back(screenFirstPage(container, router, 500, false, nullptr));
    table.push_back(screenFirstPage(container, router, 1440, true, &key));
    keystroke.push_back(key);
    plainCards.push_back(plainFirstPage(network, backend.baseUrl(), 500, false, nullptr));
    plainTable.push_back(plainFirstPage(network, backend.baseUrl(), 1440, true, &plainKey));
    plainKeystroke.push_back(plainKey);
  }
  const double c = median(cards), t = median(table), k = median(keystroke);
  const double pc = median(plainCards), pt = median(plainTable), pk = median(plainKeystroke);
  std::printf("Rooms list over %d rooms in one reply, median of %d runs:\n", kRooms, kRuns);
  std::printf("  first page, cards at 500 (request to painted):   screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              c, pc, c / pc);
  std::printf("  first page, table at 1440 (request to painted):  screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              t, pt, t / pt);
  std::printf("  keystroke to \"%s\" (key to painted rows):       screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              qPrintable(kQuery), k, pk, k / pk);
  std::printf("  target within 3x: %s\n", c <= 3 * pc && t <= 3 * pt && k <= 3 * pk ? "met" : "MISSED");
  return 0;
}
