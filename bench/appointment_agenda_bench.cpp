// The appointments screen's agenda over 10 000 appointments served as 500 pages
// of 20 by the test back end, beside a plain QListView over a QStringListModel of
// the titles, fed by the same requests through a plain QNetworkAccessManager, in
// the same run (offscreen, release build).
//
// 1. First page: the screen made and shown to its first painted page of 20
//    cards, against the first page's request, its titles parsed with
//    QJsonDocument into the plain list, painted.
// 2. Appended page: with 499 pages held, the agenda scrolled to its end to the
//    painted 500th page (the screen asks for it itself), against the 500th
//    page's request appended to the plain list's rows, painted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/appointment_agenda_bench

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/screens/appointments_screen.h"
#include "features/appointments/presentation/widgets/agenda_list_view.h"
#include "features/appointments/presentation/widgets/appointment_list_model.h"
#include "features/auth/presentation/providers/auth_provider.h"

#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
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

constexpr int kPage = AppointmentNotifier::kPageSize;
// Both sizes are whole multiples of the page, because kAppointments / kPage serves below as the
// number of the last page: 10 000 at 20 a page gives page 500. Three pages are the least that
// still leave a first page, a held one and an appended one.
const int kAppointments = benchSize(10000, 3 * kPage);
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);

// Puts the notifier into the given state at construction, so the container starts with the
// signed-in user that main describes and the bench needs no login step.
class AgendaBenchAuth : public AuthNotifier {
 public:
  AgendaBenchAuth(Ref ref, AuthState state) : AuthNotifier(nullptr, ref) { setState(std::move(state)); }
};

// Builds the same list on every call. The cycles of 5 statuses and 6 types repeat together every
// 30 records, and durations run 30, 45, 60, 75 minutes. The array is in date order, oldest first,
// and the back end's handler slices it without sorting, so this order is what both lists receive.
QJsonArray makeAppointments() {
  const char* statuses[] = {"scheduled", "confirmed", "completed", "cancelled", "no_show"};
  const char* types[] = {"service", "consultation", "pickup", "delivery", "follow_up", "other"};
  const QDateTime first(QDate(2026, 1, 1), QTime(2, 30), Qt::UTC);
  QJsonArray out;
  // Starts lie 1800 seconds apart, which makes 48 appointments a day: number 48 falls on 2 January
  // at 02:30 UTC. Ten thousand of them spread over a little more than 208 days.
  for (int i = 0; i < kAppointments; ++i) {
    out.append(
        QJsonObject{{"_id", QStringLiteral("apt-%1").arg(i)},
                    {"appointmentNumber", QStringLiteral("APT-%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                    {"customerId", QJsonObject{{"_id", QStringLiteral("cust-%1").arg(i % 40)},
                                               {"customerName", QStringLiteral("Customer %1 Perera").arg(i % 40)}}},
                    {"title", QStringLiteral("Appointment %1").arg(i)},
                    {"appointmentDate", first.addSecs(qint64(i) * 1800).toString(Qt::ISODateWithMs)},
                    {"durationMinutes", 30 + (i % 4) * 15},
                    {"status", statuses[i % 5]},
                    {"type", types[i % 6]},
                    {"isActive", true}});
  }
  return out;
}

using bench::median;
using bench::PaintProbe;
using bench::untilPainted;
using bench::waitFor;

// Milliseconds for one run: first covers the empty window to the painted first page, append covers
// the last page's request to its painted rows.
struct AgendaTimes {
  double first = 0;
  double append = 0;
};

// A shown window of the bench's size with an empty column to put the list in.
QVBoxLayout* shownWindow(QWidget& window) {
  // The window is shown and its events are handled before the caller starts its clock, so neither
  // side's time includes opening the window.
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  window.show();
  QApplication::processEvents();
  return layout;
}

// Times the real screen in two stages within one window: the first page, then the last page after
// the ones between have been loaded untimed. The screen belongs to the window's layout and goes
// with the window when the run ends.
AgendaTimes screenRun(ProviderContainer& container, AppRouter& router) {
  // The container is shared by all runs, so the holder is reset before the new screen is made, and
  // outside the timed part.
  container.read(appointmentProvider).reset();
  QWidget window;
  QVBoxLayout* layout = shownWindow(window);
  AgendaTimes t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new AppointmentsScreen(container, router, std::nullopt, std::nullopt);
  layout->addWidget(screen);
  AppointmentListModel* model = screen->agenda()->listModel();
  // The probe's condition reads want by reference, so changing want later retargets the same probe
  // from the first page to the full count.
  int want = kPage;
  PaintProbe probe(screen->agenda()->listView(), [&] { return model->recordCount() == want; });
  t.first = untilPainted(probe, clock);

  // Pages 2 to 499 through the holder, as scrolling would have asked for them.
  AppointmentNotifier& notifier = container.read(appointmentProvider);
  // Each pass waits for one page, so the requests go out one after another. From 20 held records
  // the loop runs to 9 980 and leaves exactly one page for the timed step; it ends only if the
  // fetches keep adding records.
  while (notifier.state().appointments.size() < kAppointments - kPage) {
    QCoro::waitFor(notifier.fetchNextAppointments());
  }
  // The notifier can hold the records before the list model shows them, so the run waits for the
  // model to catch up; otherwise that work would fall into the append time.
  want = kAppointments - kPage;
  waitFor([&] { return model->recordCount() == want; }, "the held pages");
  QApplication::processEvents();
  // The target is raised before the probe is cleared and the clock restarted. A repaint of the 9
  // 980 rows already there then fails the condition and can't end the measurement early.
  want = kAppointments;
  probe.painted = false;
  clock.restart();
  QScrollBar* bar = screen->agenda()->listView()->verticalScrollBar();
  bar->setValue(bar->maximum());  // the screen asks for the next page itself
  t.append = untilPainted(probe, clock);
  return t;
}

// Fetches one page of titles and blocks until the reply is in. The request carries page, limit and
// sort order only, and the parsing is part of the caller's measured time.
QStringList titlesOf(QNetworkAccessManager& network, const QString& base, int page) {
  QUrl url(base + QStringLiteral("/api/v1/appointments"));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("page"), QString::number(page));
  q.addQueryItem(QStringLiteral("limit"), QString::number(kPage));
  q.addQueryItem(QStringLiteral("sortBy"), QStringLiteral("oldest"));
  url.setQuery(q);
  // The reply arrives through the event loop, so the wait has to process events; a bare loop on
  // isFinished would never see it finish.
  QNetworkReply* reply = network.get(QNetworkRequest(url));
  while (!reply->isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  QStringList titles;
  // Every step of this chain falls back to an empty value, so a failed request or JSON of another
  // shape gives an empty list, not an error.
  const QJsonArray docs =
      QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject().value("docs").toArray();
  for (const QJsonValue& a : docs) titles << a.toObject().value("title").toString();
  // The manager owns its replies and lives as long as main, so without this the replies of some
  // 500 requests a run would pile up.
  reply->deleteLater();
  return titles;
}

// Mirrors screenRun step by step with a string list model: same window, same page sizes, same
// moments for starting the clock.
AgendaTimes plainRun(QNetworkAccessManager& network, const QString& base) {
  QWidget window;
  QVBoxLayout* layout = shownWindow(window);
  AgendaTimes t;
  QElapsedTimer clock;
  clock.start();
  // The first request runs inside this constructor call, after the clock has started, so its time
  // counts here as it does for the screen.
  auto* model = new QStringListModel(titlesOf(network, base, 1), &window);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  layout->addWidget(view);
  int want = kPage;
  PaintProbe probe(view, [&] { return model->rowCount() == want; });
  t.first = untilPainted(probe, clock);

  QStringList held = model->stringList();
  // The bound is exclusive: pages 2 to 499 are fetched here and page 500 is left for the timed
  // append.
  for (int page = 2; page < kAppointments / kPage; ++page) held << titlesOf(network, base, page);
  model->setStringList(held);
  QApplication::processEvents();
  // The view is already at its end and painted before the clock restarts, so the append time
  // doesn't include the jump through the held rows.
  view->scrollToBottom();
  QApplication::processEvents();
  want = kAppointments;
  probe.painted = false;
  clock.restart();
  const QStringList next = titlesOf(network, base, kAppointments / kPage);
  const int at = model->rowCount();
  // Inserting rows keeps the existing ones, where setStringList would reset the whole model. The
  // new rows are empty until the loop fills them, but no events run in between, so they aren't
  // painted blank.
  model->insertRows(at, int(next.size()));
  for (int i = 0; i < next.size(); ++i) model->setData(model->index(at + i), next.at(i));
  view->scrollToBottom();
  t.append = untilPainted(probe, clock);
  return t;
}

}  // namespace

// The handler refers to the appointments by reference, so they are declared before the back end
// and outlive it. The base URL is set before the container and the router exist.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QJsonArray appointments = makeAppointments();
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  backend.on("GET", "/api/v1/appointments", [&appointments](const RecordedRequest& request) {
    // A missing or unreadable page number reads as 0 and is raised to 1; a missing limit becomes
    // 20. Page 2 at 20 a page serves indexes 20 to 39, and a page past the end serves an empty
    // list with the same total.
    const int page = std::max(1, request.param("page").toInt());
    const int limit = request.param("limit").toInt() > 0 ? request.param("limit").toInt() : 20;
    QJsonArray docs;
    for (int i = (page - 1) * limit; i < appointments.size() && i < page * limit; ++i) docs.append(appointments.at(i));
    return ScriptedResponse::data(QJsonObject{{"docs", docs}, {"totalDocs", appointments.size()}, {"page", page}});
  });

  // Storage and preferences live in a temporary folder, declared first so that it is removed only
  // after their holders are gone.
  QTemporaryDir dir;
  auto storage = std::make_shared<SecureStorageService>(SecureStorageService::withKey(QByteArray(32, 'k'), dir.path()));
  auto prefs = std::make_shared<Preferences>(dir.path() + QStringLiteral("/p.ini"));
  UserModel user;
  user.id = QStringLiteral("u1");
  user.role = QStringLiteral("business_owner");
  const AuthState auth{.user = user, .status = AuthStatus::authenticated};
  ProviderContainer container(
      {secureStorageProvider.overrideWithValue(storage), preferencesProvider.overrideWithValue(prefs),
       authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<AgendaBenchAuth>(ref, auth); })});
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;

  std::vector<double> first, append, plainFirst, plainAppend;
  // Screen and plain list take turns within each run, so a slow spell of the machine tends to
  // touch both sides of the ratio.
  for (int run = 0; run < kRuns; ++run) {
    const AgendaTimes s = screenRun(container, router);
    const AgendaTimes p = plainRun(network, backend.baseUrl());
    first.push_back(s.first);
    append.push_back(s.append);
    plainFirst.push_back(p.first);
    plainAppend.push_back(p.append);
  }
  const double f = median(first), a = median(append);
  const double pf = median(plainFirst), pa = median(plainAppend);
  std::printf("Appointment agenda over %d appointments (pages of %d), window %dx%d, median of %d runs:\n",
              kAppointments, kPage, kWindow.width(), kWindow.height(), kRuns);
  std::printf("  first page (request to painted page):   screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", f, pf,
              f / pf);
  std::printf("  page appended at %5d (to painted):     screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              kAppointments - kPage, a, pa, a / pa);
  // Both ratios must hold. A miss shows only in this text, since the exit code stays 0.
  std::printf("  target within 3x: %s\n", f <= 3 * pf && a <= 3 * pa ? "met" : "MISSED");
  return 0;
}
