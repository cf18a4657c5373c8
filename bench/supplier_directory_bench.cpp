// The supplier directory over 2 000 suppliers served in pages of 20 by the test
// back end, beside a plain QListView over a QStringListModel of the names behind
// a QSortFilterProxyModel, fed by the same requests through a plain
// QNetworkAccessManager, in the same run (offscreen, release build). Every reply
// is encoded once and served as it is, so both sides pay only for the client.
//
// 1. First page: the screen made and shown to its first painted page of 20,
//    against the first page's request, its names parsed with QJsonDocument into
//    the plain list, painted.
// 2. Appended page: with 99 pages (1 980 suppliers) held, the list scrolled to
//    its end to the painted 100th page (the screen asks for it itself), against
//    the 100th page's request appended to the plain list's rows, painted.
// 3. Sort: "Name (A - Z)" over the 2 000 held suppliers to the painted sorted
//    list, against the proxy sorted case-insensitively, painted.
// 4. Search: a search to its painted reply, against the same search request
//    into the plain list, filtered by the proxy with the same text, painted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/supplier_directory_bench

#include "features/vendors/domain/vendor_repository.h"
#include "features/vendors/presentation/providers/vendor_provider.h"
#include "features/vendors/presentation/screens/vendors_screen.h"
#include "features/vendors/presentation/utils/vendor_directory.h"
#include "features/vendors/presentation/widgets/vendor_list_model.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "paint_probe.h"
#include "plain_requests.h"
#include "served_as_is.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPage = VendorRepository::kPageSize;
const int kVendors = benchSize(2000, 3 * kPage);
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);
const QString kQuery = QStringLiteral("Traders 42");  // 42, 420 to 429 and 1420 to 1429 at full size

// Mixed case, so that the name sort has to fold it ("apex" before "Bravo").
const char* const kWords[] = {"Bravo",   "apex",  "Ceylon", "delta", "Eastern", "fusion", "Galle", "harbour", "Island",
                              "jaya",    "Kandy", "lotus",  "Metro", "nova",    "Ocean",  "prime", "Quality", "ruby",
                              "Sunrise", "tech",  "Union",  "vista", "Western", "xenon",  "Yala",  "zenith"};
constexpr int kWordCount = int(sizeof(kWords) / sizeof(kWords[0]));

// Delivered newest first, the names in no order of their own.
QString nameOf(int i) {
  return QString::fromLatin1(kWords[(i * 7) % kWordCount]) + QStringLiteral(" Traders %1").arg(i);
}

QJsonArray makeVendors() {
  QJsonArray out;
  for (int i = 0; i < kVendors; ++i) {
    const bool owes = i % 3 == 0;
    out.append(QJsonObject{{"_id", QStringLiteral("vend-%1").arg(i)},
                           {"name", nameOf(i)},
                           {"contactPerson", i % 5 == 0 ? QString() : QStringLiteral("Contact %1").arg(i)},
                           {"email", i % 4 == 0 ? QString() : QStringLiteral("supplier%1@mail.lk").arg(i)},
                           {"phone", QStringLiteral("011%1").arg(2000000 + i * 7, 7, 10, QLatin1Char('0'))},
                           {"address", i % 6 == 0 ? QString() : QStringLiteral("%1 Main Street, Colombo").arg(i)},
                           {"isActive", i % 50 != 0},
                           {"creditPeriodDays", 30},
                           {"creditLimit", 100000.0},
                           {"currentBalance", owes ? 1250.0 * (i % 40 + 1) : 0.0},
                           {"totalPurchases", 5000.0 * (i % 40 + 1)},
                           {"totalPaid", 5000.0 * (i % 40 + 1) - (owes ? 1250.0 * (i % 40 + 1) : 0.0)},
                           {"createdAt", QDateTime::fromSecsSinceEpoch(1770000000 - i).toUTC().toString(Qt::ISODate)}});
  }
  return out;
}

// The page's reply with the directory's totals over what the search found.
QJsonObject pageOf(const QJsonArray& vendors, int page, const QString& search) {
  QJsonArray found;
  for (const QJsonValue& v : vendors) {
    const QJsonObject o = v.toObject();
    if (search.isEmpty() || o.value("name").toString().contains(search, Qt::CaseInsensitive) ||
        o.value("contactPerson").toString().contains(search, Qt::CaseInsensitive) ||
        o.value("phone").toString().contains(search, Qt::CaseInsensitive)) {
      found.append(v);
    }
  }
  QJsonArray docs;
  for (int i = (page - 1) * kPage; i < found.size() && i < page * kPage; ++i) docs.append(found.at(i));
  int outstanding = 0;
  double payable = 0;
  for (const QJsonValue& v : found) {
    const double balance = v.toObject().value("currentBalance").toDouble();
    if (balance > 0.001) {
      ++outstanding;
      payable += balance;
    }
  }
  const int count = int(found.size());
  return QJsonObject{{"docs", docs},
                     {"totalVendorsCount", count},
                     {"totalPayable", payable},
                     {"outstandingVendorsCount", outstanding},
                     {"settledVendorsCount", count - outstanding},
                     {"page", page},
                     {"pages", std::max(1, (count + kPage - 1) / kPage)}};
}

int expectedMatches() {
  int n = 0;
  for (int i = 0; i < kVendors; ++i) n += nameOf(i).contains(kQuery, Qt::CaseInsensitive) ? 1 : 0;
  return std::min(n, kPage);
}

QString firstByName() {
  QString first = nameOf(0);
  for (int i = 1; i < kVendors; ++i) {
    if (QString::compare(nameOf(i), first, Qt::CaseInsensitive) < 0) first = nameOf(i);
  }
  return first;
}

struct Times {
  double first = 0;
  double append = 0;
  double sort = 0;
  double search = 0;
};

Times screenRun(ProviderContainer& container, AppRouter& router) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new VendorsScreen(container, router);
  window.add(screen);
  VendorListModel* model = screen->listModel();
  int want = kPage;
  bool sorted = false;
  const QString first = firstByName();
  bench::PaintProbe probe(screen->listView(), [&] {
    return model->vendorCount() == want && (!sorted || model->vendorAt(0).name == first);
  });
  t.first = bench::untilPainted(probe, clock);

  // Pages 2 to 99 through the shared list, as scrolling would have asked for them.
  VendorNotifier& notifier = container.read(vendorProvider);
  while (notifier.state().vendors.size() < kVendors - kPage) QCoro::waitFor(notifier.fetchNextVendors());
  want = kVendors - kPage;
  bench::waitFor([&] { return model->vendorCount() == want; }, "the held pages");
  QApplication::processEvents();
  want = kVendors;
  probe.painted = false;
  clock.restart();
  QScrollBar* bar = screen->listView()->verticalScrollBar();
  bar->setValue(bar->maximum());  // the screen asks for the next page itself
  t.append = bench::untilPainted(probe, clock);
  // A full last page leaves one more to ask for; its empty reply ends the paging.
  bench::waitFor([&] { return !notifier.state().isLoadingMore; }, "the paging");
  QCoro::waitFor(notifier.fetchNextVendors());
  QApplication::processEvents();

  sorted = true;
  probe.painted = false;
  clock.restart();
  screen->setSort(VendorDirectory::SortOption::nameAsc);
  t.sort = bench::untilPainted(probe, clock);

  want = expectedMatches();
  sorted = false;
  probe.painted = false;
  clock.restart();
  QCoro::waitFor(notifier.fetchVendors(kQuery));
  t.search = bench::untilPainted(probe, clock);
  return t;
}

QStringList namesOf(QNetworkAccessManager& network, const QUrl& url) {
  return bench::plainTexts(network, url, QStringLiteral("docs"), QStringLiteral("name"));
}

QUrl pageUrl(const QString& base, int page, const QString& search) {
  return bench::plainPageUrl(base, QStringLiteral("/api/v1/vendors"), page, kPage, QStringLiteral("search"), search);
}

Times plainRun(QNetworkAccessManager& network, const QString& base) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* model = new QStringListModel(namesOf(network, pageUrl(base, 1, QString())), window.window());
  auto* proxy = new QSortFilterProxyModel(window.window());
  proxy->setSourceModel(model);
  proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(proxy);
  window.add(view);
  int want = kPage;
  bool sorted = false;
  const QString first = firstByName();
  bench::PaintProbe probe(
      view, [&] { return proxy->rowCount() == want && (!sorted || proxy->index(0, 0).data().toString() == first); });
  t.first = bench::untilPainted(probe, clock);

  QStringList held = model->stringList();
  for (int page = 2; page < kVendors / kPage; ++page) held << namesOf(network, pageUrl(base, page, QString()));
  model->setStringList(held);
  want = kVendors - kPage;
  QApplication::processEvents();
  view->scrollToBottom();
  QApplication::processEvents();
  want = kVendors;
  probe.painted = false;
  clock.restart();
  const QStringList next = namesOf(network, pageUrl(base, kVendors / kPage, QString()));
  const int at = model->rowCount();
  model->insertRows(at, int(next.size()));
  for (int i = 0; i < next.size(); ++i) model->setData(model->index(at + i), next.at(i));
  view->scrollToBottom();
  t.append = bench::untilPainted(probe, clock);
  QApplication::processEvents();

  sorted = true;
  probe.painted = false;
  clock.restart();
  proxy->sort(0, Qt::AscendingOrder);
  t.sort = bench::untilPainted(probe, clock);

  want = expectedMatches();
  sorted = false;
  probe.painted = false;
  clock.restart();
  model->setStringList(namesOf(network, pageUrl(base, 1, kQuery)));
  proxy->setFilterFixedString(kQuery);
  t.search = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QJsonArray vendors = makeVendors();
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  // Every page either side asks for, encoded before the timers.
  QHash<QString, std::shared_ptr<const std::string>> replies;
  const auto key = [](const QString& search, int page) { return search + QLatin1Char('#') + QString::number(page); };
  for (int page = 1; page <= kVendors / kPage + 1; ++page) {
    replies.insert(key(QString(), page), bench::encodedData(pageOf(vendors, page, QString())));
  }
  for (int page = 1; page <= 2; ++page)
    replies.insert(key(kQuery, page), bench::encodedData(pageOf(vendors, page, kQuery)));
  backend.on("GET", "/api/v1/vendors", [&](const RecordedRequest& request) {
    const int page = std::max(1, request.param("page").toInt());
    const QString search = request.param("search").trimmed();
    const auto it = replies.constFind(key(search, page));
    if (it != replies.constEnd()) return bench::servedAsIs(*it);
    return ScriptedResponse::data(pageOf(vendors, page, search));
  });

  bench::OwnerScope owner;
  ProviderContainer& container = owner.container();
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;

  std::vector<double> first, append, sort, search, plainFirst, plainAppend, plainSort, plainSearch;
  for (int run = 0; run < kRuns; ++run) {
    const Times s = screenRun(container, router);
    // The next run opens on an empty shared list, as a newly opened directory does.
    container.invalidate(vendorProvider);
    const Times p = plainRun(network, backend.baseUrl());
    first.push_back(s.first);
    append.push_back(s.append);
    sort.push_back(s.sort);
    search.push_back(s.search);
    plainFirst.push_back(p.first);
    plainAppend.push_back(p.append);
    plainSort.push_back(p.sort);
    plainSearch.push_back(p.search);
  }
  const double f = bench::median(first), a = bench::median(append), o = bench::median(sort), q = bench::median(search);
  const double pf = bench::median(plainFirst), pa = bench::median(plainAppend), po = bench::median(plainSort),
               pq = bench::median(plainSearch);
  std::printf("Supplier directory over %d suppliers (pages of %d), window %dx%d, median of %d runs:\n", kVendors, kPage,
              kWindow.width(), kWindow.height(), kRuns);
  std::printf("  first page (request to painted page):  screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", f, pf,
              f / pf);
  std::printf("  page appended at %5d (to painted):    screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              kVendors - kPage, a, pa, a / pa);
  std::printf("  \"Name (A - Z)\" over %5d (to painted): screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              kVendors, o, po, o / po);
  std::printf("  search \"%s\" (to painted):     screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n",
              qPrintable(kQuery), q, pq, q / pq);
  std::printf("  target within 3x: %s\n", f <= 3 * pf && a <= 3 * pa && o <= 3 * po && q <= 3 * pq ? "met" : "MISSED");
  return 0;
}
