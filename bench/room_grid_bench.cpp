// The room grid's board over 1 000 rooms, 30 days and 5 000 stays, beside a
// plain QListView over a QStringListModel of the 1 000 room numbers, in the
// same run (offscreen, release build). Both read the same encoded reply.
//
// 1. First paint: the reply read (RoomGridData::fromJson, against the numbers
//    taken from the same JSON), the widget made and shown in a 1440 × 900
//    window, to its first painted viewport.
// 2. Scroll step: one wheel notch down (three single steps) to the repainted
//    viewport.
// 3. Window change: the next 30 days' reply read and laid out again (the
//    board), against the list's numbers read and set again, repainted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/room_grid_bench

#include "features/bookings/data/models/room_grid_data.h"
#include "features/bookings/presentation/utils/room_grid_layout.h"
#include "features/bookings/presentation/widgets/room_grid_board.h"

#include "bench_size.h"
#include "core/utils/clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const int kRooms = benchSize(1000, 20);
const int kStays = benchSize(5000, 100);
const int kRuns = benchRuns(7, 1);
constexpr int kDays = 30;
const QDate kFirstDay(2025, 3, 1);

const char* const kCategories[] = {"standard", "deluxe", "luxury_suite", "presidential_suite", "family", "villa"};
const char* const kStatuses[] = {"scheduled", "confirmed", "checked_in", "checked_out", "cancelled", "completed"};

// A reply of the window starting `first`: the rooms, and stays of 1 to 4
// nights spread over the rooms and the window.
QByteArray makeReply(QDate first) {
  QJsonArray rooms;
  for (int i = 0; i < kRooms; ++i) {
    QJsonObject room{{"_id", QStringLiteral("room-%1").arg(i)},
                     {"roomNumber", QString::number(1000 + i)},
                     {"roomName", QStringLiteral("Wing %1").arg(i % 40)},
                     {"roomCategory", kCategories[i % 6]},
                     {"ratePerNight", 9000},
                     {"housekeepingStatus", i % 97 == 0 ? "out_of_order" : "available"}};
    if (i % 53 == 0) {
      room.insert("oooFrom", room_grid_layout::windowStart(first.addDays(i % 20)).toUTC().toString(Qt::ISODateWithMs));
      room.insert("oooTo",
                  room_grid_layout::windowStart(first.addDays(i % 20 + 2)).toUTC().toString(Qt::ISODateWithMs));
    }
    rooms.append(room);
  }
  QJsonArray stays;
  for (int i = 0; i < kStays; ++i) {
    const QDateTime start = room_grid_layout::windowStart(first.addDays((i * 7) % kDays)).addSecs(14 * 3600);
    stays.append(
        QJsonObject{{"_id", QStringLiteral("bk-%1").arg(i)},
                    {"bookingNumber", QStringLiteral("BK-%1").arg(i, 5, 10, QLatin1Char('0'))},
                    {"resourceId", QStringLiteral("room-%1").arg(i % kRooms)},
                    {"status", kStatuses[i % 6]},
                    {"startDateTime", start.toUTC().toString(Qt::ISODateWithMs)},
                    {"endDateTime", start.addDays(1 + i % 4).addSecs(-3 * 3600).toUTC().toString(Qt::ISODateWithMs)},
                    {"guestName", QStringLiteral("Guest %1").arg(i)}});
  }
  return QJsonDocument(QJsonObject{{"rooms", rooms}, {"bookings", stays}}).toJson(QJsonDocument::Compact);
}

RoomGridData readGrid(const QByteArray& reply) {
  return RoomGridData::fromJson(QJsonDocument::fromJson(reply).object());
}

QStringList readNumbers(const QByteArray& reply) {
  QStringList out;
  for (const QJsonValue& v : QJsonDocument::fromJson(reply).object().value("rooms").toArray()) {
    out << v.toObject().value("roomNumber").toString();
  }
  return out;
}

// Notes when a viewport paints.
class RoomGridBenchProbe final : public QObject {
 public:
  explicit RoomGridBenchProbe(QWidget* viewport) { viewport->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

double msSince(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

void waitPainted(RoomGridBenchProbe& probe) {
  QElapsedTimer limit;
  limit.start();
  while (!probe.painted) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (limit.elapsed() > 60000) {
      std::fprintf(stderr, "gave up waiting for a paint\n");
      std::exit(1);
    }
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Times {
  double first = 0;
  double scroll = 0;
  double window = 0;
};

Times boardRun(const QByteArray& reply, const QByteArray& next, Clock& steady) {
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto board = std::make_unique<RoomGridBoard>(false, steady);
  board->resize(1440, 900);
  RoomGridBenchProbe probe(board->viewport());
  board->setData(readGrid(reply), kFirstDay, kDays, kFirstDay.addDays(2));
  board->show();
  waitPainted(probe);
  t.first = msSince(clock);
  if (board->gridLayout().bars.isEmpty()) std::exit(1);

  clock.restart();
  QScrollBar* bar = board->verticalScrollBar();
  bar->setValue(bar->value() + 3 * bar->singleStep());
  board->viewport()->repaint();
  t.scroll = msSince(clock);

  clock.restart();
  board->setData(readGrid(next), kFirstDay.addDays(kDays), kDays, kFirstDay.addDays(2));
  board->viewport()->repaint();
  t.window = msSince(clock);
  return t;
}

Times plainRun(const QByteArray& reply, const QByteArray& next) {
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto model = std::make_unique<QStringListModel>();
  auto view = std::make_unique<QListView>();
  view->setUniformItemSizes(true);
  view->setModel(model.get());
  view->resize(1440, 900);
  RoomGridBenchProbe probe(view->viewport());
  model->setStringList(readNumbers(reply));
  view->show();
  waitPainted(probe);
  t.first = msSince(clock);

  clock.restart();
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(bar->value() + 3 * bar->singleStep());
  view->viewport()->repaint();
  t.scroll = msSince(clock);

  clock.restart();
  model->setStringList(readNumbers(next));
  view->viewport()->repaint();
  t.window = msSince(clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QByteArray reply = makeReply(kFirstDay);
  const QByteArray next = makeReply(kFirstDay.addDays(kDays));
  std::shared_ptr<Clock> steady = Clock::steady();
  std::vector<double> bf, bs, bw, pf, ps, pw;
  // One warm-up of each, not counted.
  (void)boardRun(reply, next, *steady);
  (void)plainRun(reply, next);
  for (int run = 0; run < kRuns; ++run) {
    const Times b = boardRun(reply, next, *steady);
    const Times p = plainRun(reply, next);
    bf.push_back(b.first);
    bs.push_back(b.scroll);
    bw.push_back(b.window);
    pf.push_back(p.first);
    ps.push_back(p.scroll);
    pw.push_back(p.window);
  }
  const auto line = [](const char* step, double board, double plain) {
    std::printf("%-14s board %8.2f ms   plain list %8.2f ms   ratio %5.2fx\n", step, board, plain,
                plain > 0 ? board / plain : 0.0);
  };
  std::printf("room grid: %d rooms, %d days, %d stays; median of %d runs\n", kRooms, kDays, kStays, kRuns);
  line("first paint", median(bf), median(pf));
  line("scroll step", median(bs), median(ps));
  line("window change", median(bw), median(pw));
  return 0;
}
