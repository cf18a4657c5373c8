// The bookings screen over 2 000 bookings served as 100 pages of 20 by the test
// back end, beside a plain QListView over a QStringListModel of the titles, fed
// by the same requests through a plain QNetworkAccessManager, in the same run
// (offscreen, release build).
//
// 1. First page: the screen made and shown to its first painted page of 20
//    cards, against the first page's request, its titles parsed with
//    QJsonDocument into the plain list, painted.
// 2. Appended page: with 99 pages held, the agenda scrolled to its end to the
//    painted 100th page (the screen asks for it itself), against the 100th
//    page's request appended to the plain list's rows, painted.
// 3. Month: "Month" chosen, to the month of 200 bookings painted (the grid with
//    its dots and the day panel's cards), against a request of 200 titles
//    painted in the plain list.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/booking_agenda_bench

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/screens/bookings_list_screen.h"
#include "features/bookings/presentation/widgets/booking_agenda_view.h"
#include "features/bookings/presentation/widgets/booking_list_model.h"
#include "features/bookings/presentation/widgets/booking_month_grid_view.h"

#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/calendar/month_grid.h"
#include "paint_probe.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The screen's own page sizes are used, so the plain list's requests stay the same size as the
// screen's if those constants change.
constexpr int kPage = BookingNotifier::kPageSize;
constexpr int kMonthBookings = BookingNotifier::kWindowPageSize;
// Has to be a whole number of pages, because both runs treat page kBookings / kPage as a full last
// one. The smoke size of three pages is the least that covers a first, a held and an appended
// page.
const int kBookings = benchSize(2000, 3 * kPage);
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);

// Signed in from construction, with no auth repository behind it, so the screen finds an
// authenticated owner without a login request.
class BookingBenchAuth : public AuthNotifier {
 public:
  BookingBenchAuth(Ref ref, AuthState state) : AuthNotifier(nullptr, ref) { setState(std::move(state)); }
};

// The fields cycle with the index at different lengths, which mixes the cards yet keeps runs
// repeatable. Booking 7 is number BK-00008, a consultation (7 % 4 = 3), confirmed (7 % 6 = 1), for
// customer 7 on Chair 0.
QJsonObject benchBooking(int i, const QDateTime& start) {
  const char* statuses[] = {"scheduled", "confirmed", "completed", "cancelled", "no_show", "checked_in"};
  const char* categories[] = {"service_appointment", "hotel_room", "salon_booking", "consultation"};
  return QJsonObject{{"_id", QStringLiteral("bk-%1").arg(i)},
                     {"bookingNumber", QStringLiteral("BK-%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                     {"bookingCategory", categories[i % 4]},
                     {"customerId", QJsonObject{{"_id", QStringLiteral("cust-%1").arg(i % 40)},
                                                {"customerName", QStringLiteral("Customer %1 Perera").arg(i % 40)}}},
                     {"title", QStringLiteral("Booking %1").arg(i)},
                     {"startDateTime", start.toString(Qt::ISODateWithMs)},
                     {"endDateTime", start.addSecs(3600).toString(Qt::ISODateWithMs)},
                     {"durationMinutes", 30 + (i % 4) * 15},
                     {"status", statuses[i % 6]},
                     {"resourceType", "Item"},
                     {"resourceName", QStringLiteral("Chair %1").arg(i % 7)},
                     {"isActive", true}};
}

// Bookings start half an hour apart, 48 to a day, so 2 000 of them spread over about 42 days. They
// are made oldest first, the order the plain list's requests ask for, so the back end can page
// them without sorting.
QJsonArray makeBookings() {
  const QDateTime first(QDate(2026, 1, 1), QTime(2, 30), Qt::UTC);
  QJsonArray out;
  for (int i = 0; i < kBookings; ++i) out.append(benchBooking(i, first.addSecs(qint64(i) * 1800)));
  return out;
}

// 200 bookings over the month holding `day`, a few on every day.
QJsonArray makeMonth(QDate day) {
  const QDate first(day.year(), day.month(), 1);
  QJsonArray out;
  for (int i = 0; i < kMonthBookings; ++i) {
    // Goes round the days of the month, so no day stays empty: with 31 days, 200 bookings give the
    // first 14 days 7 each and the others 6. Booking 31 is back on the 1st, at 3 + 31 % 12 = 10
    // o'clock UTC.
    const QDateTime start(first.addDays(i % first.daysInMonth()), QTime(3 + i % 12, 0), Qt::UTC);
    out.append(benchBooking(i, start));
  }
  return out;
}

using bench::median;
using bench::PaintProbe;
using bench::untilPainted;
using bench::waitFor;

// Set once the widget painted, visible, while `ready` held.
class BookingWidgetProbe final : public QObject {
 public:
  // The filter sees the paint event before the widget handles it. `ready` is asked at each such
  // event while the widget is visible, so whatever it captures by reference must outlive the
  // probe.
  BookingWidgetProbe(QWidget* widget, std::function<bool()> ready) : m_widget(widget), m_ready(std::move(ready)) {
    widget->installEventFilter(this);
  }
  // Stays true once set.
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && m_widget->isVisible() && m_ready()) painted = true;
    // Returning false lets the event through; otherwise the widget would not be painted.
    return false;
  }

 private:
  QWidget* m_widget;
  std::function<bool()> m_ready;
};

// Milliseconds for the three steps, filled alike by the screen's run and the plain one so that
// they can be compared field by field.
struct AgendaTimes {
  double first = 0;
  double append = 0;
  double month = 0;
};

// Shows the empty window and runs its pending events before the caller starts a clock, so opening
// a window is charged to neither side. The window owns the returned layout.
QVBoxLayout* shownWindow(QWidget& window) {
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  window.show();
  QApplication::processEvents();
  return layout;
}

// Runs the three steps on one screen, each building on the state the last one left: the append
// needs the held pages, and the month replaces the full list.
AgendaTimes screenRun(ProviderContainer& container, AppRouter& router) {
  // The container is shared by the runs, so the holder still has the bookings of the previous one.
  // Without the reset the first page would not start from nothing.
  container.read(bookingProvider).reset();
  QWidget window;
  QVBoxLayout* layout = shownWindow(window);
  AgendaTimes t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new BookingsListScreen(container, router, std::nullopt, std::nullopt);
  layout->addWidget(screen);
  BookingListModel* model = screen->agenda()->listModel();
  // Captured by reference in the probe's condition: changing it later moves the goal of the same
  // probe, from 20 to 1 980 and then 2 000 records at full size.
  int want = kPage;
  PaintProbe probe(screen->agenda()->listView(), [&] { return model->recordCount() == want; });
  t.first = untilPainted(probe, clock);

  // Pages 2 to 99 through the holder, as scrolling would have asked for them.
  BookingNotifier& notifier = container.read(bookingProvider);
  while (notifier.state().bookings.size() < kBookings - kPage) QCoro::waitFor(notifier.fetchNextBookings());
  // Waits for the list model to show what the holder has, so that the untimed filling is over
  // before the append is measured.
  want = kBookings - kPage;
  waitFor([&] { return model->recordCount() == want; }, "the held pages");
  QApplication::processEvents();
  // The goal is raised before the flag is cleared. With 1 980 records held, paints caused by the
  // scrolling itself no longer meet the condition; only one with the last page in the model does.
  want = kBookings;
  probe.painted = false;
  clock.restart();
  QScrollBar* bar = screen->agenda()->listView()->verticalScrollBar();
  bar->setValue(bar->maximum());  // the screen asks for the next page itself
  t.append = untilPainted(probe, clock);

  // The month: its window asked, its 200 bookings painted in the grid and the day panel.
  clock.restart();
  screen->viewToggle()->segment(BookingViewMode::month)->click();
  // The size is compared exactly because the holder has the full agenda until the month's reply
  // replaces it. The status check keeps a list still being loaded from passing.
  const auto monthHeld = [&] {
    return notifier.state().status == BookingStatus::loaded && notifier.state().bookings.size() == kMonthBookings;
  };
  BookingWidgetProbe grid(screen->monthView()->grid(), monthHeld);
  PaintProbe panel(screen->monthView()->dayList(), monthHeld);
  // The grid and the day panel paint separately, so the step ends with the later of the two. That
  // is why the clock is read by hand here.
  waitFor([&] { return grid.painted && panel.painted; }, "the painted month");
  t.month = double(clock.nsecsElapsed()) / 1e6;
  return t;
}

// Fetches one page as a blocking call and returns its titles. With `dateFrom` given, the back end
// answers from the month's bookings instead. A failed or malformed reply gives an empty list, as
// the missing JSON members read as empty values.
QStringList titlesOf(QNetworkAccessManager& network, const QString& base, int page, int limit,
                     const QString& dateFrom = QString()) {
  QUrl url(base + QStringLiteral("/api/v1/bookings"));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("page"), QString::number(page));
  q.addQueryItem(QStringLiteral("limit"), QString::number(limit));
  q.addQueryItem(QStringLiteral("sortBy"), QStringLiteral("oldest"));
  if (!dateFrom.isEmpty()) q.addQueryItem(QStringLiteral("dateFrom"), dateFrom);
  url.setQuery(q);
  // The event loop has to keep turning while waiting, since the reply is completed by events. Each
  // pass handles events for at most about 5 ms.
  QNetworkReply* reply = network.get(QNetworkRequest(url));
  while (!reply->isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  QStringList titles;
  const QJsonArray docs =
      QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject().value("docs").toArray();
  for (const QJsonValue& b : docs) titles << b.toObject().value("title").toString();
  // Deferred, so that events still pending for the reply are not left with a deleted object.
  reply->deleteLater();
  return titles;
}

// The yardstick takes the same three steps with the same requests, but keeps only the titles. Its
// windows and models are made anew in each run.
AgendaTimes plainRun(QNetworkAccessManager& network, const QString& base) {
  QWidget window;
  QVBoxLayout* layout = shownWindow(window);
  AgendaTimes t;
  QElapsedTimer clock;
  clock.start();
  // The request and its parsing happen inside this line, after the clock has started, so the first
  // figure covers them as it does for the screen.
  auto* model = new QStringListModel(titlesOf(network, base, 1, kPage), &window);
  auto* view = new QListView;
  // Lets the view measure one row and reuse the size for the others, which keeps the yardstick
  // fast with 2 000 rows.
  view->setUniformItemSizes(true);
  view->setModel(model);
  layout->addWidget(view);
  int want = kPage;
  PaintProbe probe(view, [&] { return model->rowCount() == want; });
  t.first = untilPainted(probe, clock);

  QStringList held = model->stringList();
  // Stops before the last page, which is left for the timed append: pages 2 to 99 at full size,
  // just page 2 in a smoke run.
  for (int page = 2; page < kBookings / kPage; ++page) held << titlesOf(network, base, page, kPage);
  model->setStringList(held);
  QApplication::processEvents();
  // Already at the end before the clock starts, so the timed step holds the request, the insertion
  // and the paint, not the long scroll.
  view->scrollToBottom();
  QApplication::processEvents();
  want = kBookings;
  probe.painted = false;
  clock.restart();
  const QStringList next = titlesOf(network, base, kBookings / kPage, kPage);
  const int at = model->rowCount();
  // Appends behind the held rows instead of setting the whole list again, which would reset the
  // view. Inserted rows are blank until the loop below gives them their titles.
  model->insertRows(at, int(next.size()));
  for (int i = 0; i < next.size(); ++i) model->setData(model->index(at + i), next.at(i));
  // The new rows lie below the visible part until this scroll brings them in.
  view->scrollToBottom();
  t.append = untilPainted(probe, clock);

  want = kMonthBookings;
  probe.painted = false;
  clock.restart();
  // Replaces the 2 000 rows by the month's 200. The back end reads just the date part and serves
  // the bookings of March 2026.
  model->setStringList(titlesOf(network, base, 1, kMonthBookings, QStringLiteral("2026-03-01T00:00:00.000")));
  view->scrollToTop();
  t.month = untilPainted(probe, clock);
  return t;
}

}  // namespace

// Sets up the back end and its address first, then the signed-in container, and only then runs
// screen and plain list in turn against the same server. The container and the network manager
// live across all runs.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QJsonArray bookings = makeBookings();
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  backend.on("GET", "/api/v1/bookings/settings/booking-config", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"enabled", true}, {"categories", QJsonArray{"service_appointment"}}});
  });
  // Holds `bookings` by reference; the array is declared before the back end and so outlives it.
  backend.on("GET", "/api/v1/bookings", [&bookings](const RecordedRequest& request) {
    // A missing or unreadable number reads as 0, which becomes page 1 here and a limit of 20
    // below.
    const int page = std::max(1, request.param("page").toInt());
    const int limit = request.param("limit").toInt() > 0 ? request.param("limit").toInt() : 20;
    const QString from = request.param("dateFrom");
    // One arm is a new array, so the expression yields a temporary, which the const reference
    // keeps alive to the end of the handler. For the agenda that costs only a shared copy, not 2
    // 000 bookings. The first ten characters of the parameter are its date.
    const QJsonArray& all = from.isEmpty() ? bookings : makeMonth(QDate::fromString(from.left(10), Qt::ISODate));
    QJsonArray docs;
    // Page 100 with a limit of 20 covers indexes 1 980 to 1 999. A page past the end comes back
    // empty.
    for (int i = (page - 1) * limit; i < all.size() && i < page * limit; ++i) docs.append(all.at(i));
    return ScriptedResponse::data(QJsonObject{{"docs", docs}, {"totalDocs", all.size()}, {"page", page}});
  });

  // Declared before the storage and the container, so the folder is removed after they are gone.
  QTemporaryDir dir;
  auto storage = std::make_shared<SecureStorageService>(SecureStorageService::withKey(QByteArray(32, 'k'), dir.path()));
  auto prefs = std::make_shared<Preferences>(dir.path() + QStringLiteral("/p.ini"));
  UserModel user;
  user.id = QStringLiteral("u1");
  user.role = QStringLiteral("business_owner");
  const AuthState auth{.user = user, .status = AuthStatus::authenticated};
  ProviderContainer container(
      {secureStorageProvider.overrideWithValue(storage), preferencesProvider.overrideWithValue(prefs),
       authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<BookingBenchAuth>(ref, auth); })});
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;

  std::vector<double> first, append, month, plainFirst, plainAppend, plainMonth;
  // Screen and plain list alternate, so a change in the machine's load over time falls on both.
  for (int run = 0; run < kRuns; ++run) {
    const AgendaTimes s = screenRun(container, router);
    const AgendaTimes p = plainRun(network, backend.baseUrl());
    first.push_back(s.first);
    append.push_back(s.append);
    month.push_back(s.month);
    plainFirst.push_back(p.first);
    plainAppend.push_back(p.append);
    plainMonth.push_back(p.month);
  }
  const double f = median(first), a = median(append), m = median(month);
  const double pf = median(plainFirst), pa = median(plainAppend), pm = median(plainMonth);
  std::printf("Booking agenda over %d bookings (pages of %d), window %dx%d, median of %d runs:\n", kBookings, kPage,
              kWindow.width(), kWindow.height(), kRuns);
  std::printf("  first page (request to painted page):   screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", f, pf,
              f / pf);
  std::printf("  page appended at %5d (to painted):     screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              kBookings - kPage, a, pa, a / pa);
  std::printf("  month of %d (request to painted):      screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              kMonthBookings, m, pm, m / pm);
  // All three steps must stay within the limit. The verdict is only printed, and the program
  // returns 0 either way.
  std::printf("  target within 3x: %s\n", f <= 3 * pf && a <= 3 * pa && m <= 3 * pm ? "met" : "MISSED");
  return 0;
}
