// The customer directory over 10 000 customers served as 20 pages of 500 by the
// test back end, beside a plain QListView over a QStringListModel of the names
// behind a fixed-string QSortFilterProxyModel, fed by the same requests through
// a plain QNetworkAccessManager, in the same run (offscreen, release build).
//
// 1. First page: the screen made and shown to its first painted page of 500,
//    against the first page's request, its names parsed with QJsonDocument into
//    the plain list, painted.
// 2. Appended page: with 19 pages held, the list scrolled to its end to the
//    painted 20th page (the screen asks for it itself), against the 20th page's
//    request appended to the plain list's rows, painted.
// 3. Search: a search to its painted reply, against the same search request
//    into the plain list, filtered by the proxy with the same text, painted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/customer_directory_bench

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/customers/presentation/screens/customers_screen.h"
#include "features/customers/presentation/widgets/customer_list_model.h"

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
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Taken from the notifier, so the plain list's requests carry the same limit as the screen's
// holder and both sides are compared over equal pages.
constexpr int kPage = CustomerNotifier::kPageSize;
// Has to be a whole multiple of kPage and at least two pages, because both runs treat the last
// page as full: with 10000 customers in pages of 500, 9500 are held before page 20 brings the
// rest. At two pages nothing lies between the first page and the last, so the fill loops do no
// work.
const int kCustomers = benchSize(10000, 2 * kPage);
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);
// The matches must fit in one page, as both runs compare the row count after a single search
// request with the full number of matches.
const QString kQuery = QStringLiteral("Customer 424");  // 424 and 4240 to 4249 at full size

// Sets its state while it is being built, so the first reader of authProvider already finds the
// signed-in user and no sign-in has to run.
class BenchAuth : public AuthNotifier {
 public:
  BenchAuth(Ref ref, AuthState state) : AuthNotifier(nullptr, ref) { setState(std::move(state)); }
};

// Used for the served data and for expectedMatches(), which keeps the awaited search count in step
// with what the route finds.
QString nameOf(int i) { return QStringLiteral("Customer %1 Perera").arg(i); }

// The amounts agree with each other: paid is invoiced less outstanding. Customer 3 owes 4500 of
// 10000 and has paid 5500. The creation time drops by one second per index, so index order is also
// newest first.
QJsonArray makeCustomers() {
  QJsonArray out;
  for (int i = 0; i < kCustomers; ++i) {
    out.append(QJsonObject{{"_id", QStringLiteral("cust-%1").arg(i)},
                           {"customerName", nameOf(i)},
                           {"phone", QStringLiteral("+9477%1").arg(1000000 + i * 7, 7, 10, QLatin1Char('0'))},
                           {"whatsAppNumber", QString()},
                           {"email", QStringLiteral("customer%1@mail.lk").arg(i)},
                           {"address", QStringLiteral("%1 Main Street, Colombo").arg(i)},
                           {"nationality", "Sri Lanka"},
                           {"idType", "nic"},
                           {"outstandingBalance", i % 3 == 0 ? 1500.0 * (i % 40) : 0.0},
                           {"totalInvoiced", 2500.0 * (i % 40 + 1)},
                           {"totalPaid", 2500.0 * (i % 40 + 1) - (i % 3 == 0 ? 1500.0 * (i % 40) : 0.0)},
                           {"invoiceCount", i % 7},
                           {"bouncedChequeCount", 0},
                           {"createdAt", QDateTime::fromSecsSinceEpoch(1770000000 - i).toUTC().toString(Qt::ISODate)}});
  }
  return out;
}

using bench::median;
using bench::PaintProbe;
using bench::untilPainted;
using bench::waitFor;

// Repeats the case-insensitive match used by the route and the proxy. At full size it gives 11:
// customer 424 and the ten from 4240 to 4249. If the three tests drift apart, the search phase
// waits for a row count that does not come.
int expectedMatches() {
  int n = 0;
  for (int i = 0; i < kCustomers; ++i) n += nameOf(i).contains(kQuery, Qt::CaseInsensitive) ? 1 : 0;
  return n;
}

struct Times {
  double first = 0;
  double append = 0;
  double search = 0;
};

// Takes the three timings on one screen, in an order that matters: the append needs the earlier
// pages held, and the search then replaces the full list. The empty window is shown before the
// clock starts, so its creation is not counted. The layout hands the screen to the window, which
// deletes it on return.
Times screenRun(ProviderContainer& container, AppRouter& router) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new CustomersScreen(container, router);
  layout->addWidget(screen);
  CustomerListModel* model = screen->listModel();
  // The probe's condition reads this variable by reference, so one probe serves the three phases.
  // Each phase sets the new count and clears the painted flag before the clock restarts.
  int want = kPage;
  PaintProbe probe(screen->listView(), [&] { return model->customerCount() == want; });
  t.first = untilPainted(probe, clock);

  // Pages 2 to 19 through the holder, as scrolling would have asked for them.
  CustomerNotifier& notifier = container.read(customerProvider);
  while (notifier.state().customers.size() < kCustomers - kPage) {
    QCoro::waitFor(notifier.fetchNextCustomers());
  }
  // Lets the model catch up with the holder and pending paints run, so work left from the earlier
  // pages does not fall into the append time.
  want = kCustomers - kPage;
  waitFor([&] { return model->customerCount() == want; });
  QApplication::processEvents();
  want = kCustomers;
  probe.painted = false;
  clock.restart();
  QScrollBar* bar = screen->listView()->verticalScrollBar();
  bar->setValue(bar->maximum());  // the screen asks for the next page itself
  t.append = untilPainted(probe, clock);

  // The search goes straight to the notifier, so no typing pause is counted, but the request
  // itself is, since the clock starts before it.
  want = expectedMatches();
  probe.painted = false;
  clock.restart();
  QCoro::waitFor(notifier.fetchCustomers(kQuery));
  t.search = untilPainted(probe, clock);
  return t;
}

// Blocks until the reply is finished, passing events meanwhile because the network manager needs
// the event loop to make progress. A body without data.docs gives an empty list.
QStringList namesOf(QNetworkAccessManager& network, const QUrl& url) {
  QNetworkReply* reply = network.get(QNetworkRequest(url));
  while (!reply->isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  QStringList names;
  const QJsonArray docs =
      QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject().value("docs").toArray();
  for (const QJsonValue& c : docs) names << c.toObject().value("customerName").toString();
  reply->deleteLater();
  return names;
}

// Pages count from 1. An empty search is still sent as a parameter, and the route takes it as no
// filter.
QUrl pageUrl(const QString& base, int page, const QString& search) {
  QUrl url(base + QStringLiteral("/api/v1/customers"));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("page"), QString::number(page));
  q.addQueryItem(QStringLiteral("limit"), QString::number(kPage));
  q.addQueryItem(QStringLiteral("search"), search);
  url.setQuery(q);
  return url;
}

// Mirrors the phases of screenRun() with stock Qt classes. The model and proxy are children of the
// window and the view joins it through the layout, so they go with it on return.
Times plainRun(QNetworkAccessManager& network, const QString& base) {
  QWidget window;
  window.resize(kWindow);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  window.show();
  QApplication::processEvents();
  Times t;
  QElapsedTimer clock;
  clock.start();
  // The request runs inside this expression, after the clock has started, so the first timing
  // covers fetching and parsing as well as painting.
  auto* model = new QStringListModel(namesOf(network, pageUrl(base, 1, QString())), &window);
  auto* proxy = new QSortFilterProxyModel(&window);
  proxy->setSourceModel(model);
  proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(proxy);
  layout->addWidget(view);
  int want = kPage;
  PaintProbe probe(view, [&] { return proxy->rowCount() == want; });
  t.first = untilPainted(probe, clock);

  QStringList held = model->stringList();
  // Stops one page short, leaving the last page for the timed step. The names are gathered first
  // and set in a single model reset.
  for (int page = 2; page < kCustomers / kPage; ++page) held << namesOf(network, pageUrl(base, page, QString()));
  model->setStringList(held);
  want = kCustomers - kPage;
  QApplication::processEvents();
  view->scrollToBottom();
  QApplication::processEvents();
  want = kCustomers;
  probe.painted = false;
  clock.restart();
  const QStringList next = namesOf(network, pageUrl(base, kCustomers / kPage, QString()));
  const int at = model->rowCount();
  // Inserting keeps the existing rows, where setStringList would reset the model. The new rows are
  // blank at first and already satisfy the awaited count, but no events run before the names are
  // filled in, so blank rows are not painted.
  model->insertRows(at, int(next.size()));
  for (int i = 0; i < next.size(); ++i) model->setData(model->index(at + i), next.at(i));
  view->scrollToBottom();
  t.append = untilPainted(probe, clock);

  want = expectedMatches();
  probe.painted = false;
  clock.restart();
  // The server has already narrowed the names, so the proxy filter drops none of them; it adds the
  // cost of filtering to the plain side.
  model->setStringList(namesOf(network, pageUrl(base, 1, kQuery)));
  proxy->setFilterFixedString(kQuery);
  t.search = untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QJsonArray customers = makeCustomers();
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  // The route holds the customers by reference, so they are declared before the backend and
  // outlive it.
  backend.on("GET", "/api/v1/customers", [&customers](const RecordedRequest& request) {
    const int page = std::max(1, request.param("page").toInt());
    const int limit = request.param("limit").toInt() > 0 ? request.param("limit").toInt() : 20;
    const QString search = request.param("search").trimmed();
    QJsonArray found;
    for (const QJsonValue& v : customers) {
      if (search.isEmpty() || v.toObject().value("customerName").toString().contains(search, Qt::CaseInsensitive)) {
        found.append(v);
      }
    }
    QJsonArray docs;
    // Page 20 with a limit of 500 covers indexes 9500 to 9999. A page past the end gives an empty
    // list.
    for (int i = (page - 1) * limit; i < found.size() && i < page * limit; ++i) docs.append(found.at(i));
    // Rounds up: 11 matches at 500 a page make one page, and 10000 customers make 20. No matches
    // still report one page.
    const int pages = std::max(1, (static_cast<int>(found.size()) + limit - 1) / limit);
    return ScriptedResponse::data(
        QJsonObject{{"docs", docs}, {"total", found.size()}, {"page", page}, {"pages", pages}});
  });

  // Declared before the storage, preferences and container that use it, so the folder is removed
  // after they are gone.
  QTemporaryDir dir;
  auto storage = std::make_shared<SecureStorageService>(SecureStorageService::withKey(QByteArray(32, 'k'), dir.path()));
  auto prefs = std::make_shared<Preferences>(dir.path() + QStringLiteral("/p.ini"));
  UserModel user;
  user.id = QStringLiteral("u1");
  user.role = QStringLiteral("business_owner");
  const AuthState auth{.user = user, .status = AuthStatus::authenticated};
  ProviderContainer container(
      {secureStorageProvider.overrideWithValue(storage), preferencesProvider.overrideWithValue(prefs),
       authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<BenchAuth>(ref, auth); })});
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;

  std::vector<double> first, append, search, plainFirst, plainAppend, plainSearch;
  // The two sides take turns within each run, so a slow spell of the machine tends to touch both
  // and not just one.
  for (int run = 0; run < kRuns; ++run) {
    const Times s = screenRun(container, router);
    const Times p = plainRun(network, backend.baseUrl());
    first.push_back(s.first);
    append.push_back(s.append);
    search.push_back(s.search);
    plainFirst.push_back(p.first);
    plainAppend.push_back(p.append);
    plainSearch.push_back(p.search);
  }
  const double f = median(first), a = median(append), q = median(search);
  const double pf = median(plainFirst), pa = median(plainAppend), pq = median(plainSearch);
  std::printf("Customer directory over %d customers (pages of %d), window %dx%d, median of %d runs:\n", kCustomers,
              kPage, kWindow.width(), kWindow.height(), kRuns);
  std::printf("  first page (request to painted page):   screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", f, pf,
              f / pf);
  std::printf("  page appended at %5d (to painted):     screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              kCustomers - kPage, a, pa, a / pa);
  std::printf("  search \"%s\" (reply to painted):  screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              qPrintable(kQuery), q, pq, q / pq);
  // Each of the three medians has to be within the target. A miss changes the printed word but not
  // the exit code, which stays 0.
  std::printf("  target within 3x: %s\n", f <= 3 * pf && a <= 3 * pa && q <= 3 * pq ? "met" : "MISSED");
  return 0;
}
