// The catalogue list ("/products") over 100 000 catalogue items held in the
// shared product list, beside a plain QListView over a QStringListModel of the
// same names, in the same run (offscreen, release build), as cards in a window
// 500 wide and as the table in one 1440 wide:
//
// 1. First page: the screen made and shown over the held list to its painted
//    rows, against the plain list's model and view made and painted.
// 2. A page appended: from the list state taking the next 20 items (the back
//    end's reply is left out: the clock starts at the state change) to the
//    painted rows, against 20 rows inserted into the plain model, painted.
// 3. A delete: from the list state dropping the first item to the painted
//    rows, against the plain model's first row removed, painted.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/products_screen_bench

#include "features/pos/data/local/pos_hive_service.h"
#include "features/products/domain/repositories/product_repository.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/screens/products_screen.h"
#include "features/products/presentation/widgets/product_list_model.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/providers/active_location_id.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "paint_probe.h"
#include "served_as_is.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QStringListModel>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kHeld = benchSize(100000, 200);
const int kRuns = benchRuns(5, 1);

QString nameOf(int i) { return QStringLiteral("Catalogue item %1").arg(i, 6, 10, QLatin1Char('0')); }

QJsonObject itemJson(int i) {
  QJsonObject p{{"_id", QStringLiteral("p%1").arg(i)},
                {"name", nameOf(i)},
                {"sku", QStringLiteral("SKU-%1").arg(i)},
                {"price", 100 + i % 900},
                {"type", i % 4 == 0 ? "service" : "product"},
                {"isActive", i % 50 != 0},
                {"trackingMethod", i % 4 == 0 ? "NONE" : "QUANTITY"},
                {"stockLevel", i % 50},
                {"reorderPoint", 5},
                {"measurementUnit", "pcs"}};
  if (i % 7 == 0) p.insert(QStringLiteral("cashDiscount"), 10);
  if (i % 3 == 0) p.insert(QStringLiteral("barcode"), QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0')));
  return p;
}

// The shared list as a first opening and many pages would leave it: the held
// items, more to come.
class HeldProducts : public ProductNotifier {
 public:
  using ProductNotifier::ProductNotifier;
  void hold(QList<ProductModel> items) {
    const int held = int(items.size());
    setState(state().copyWith({.products = std::move(items),
                               .status = ProductStatus::loaded,
                               .activeStatus = QStringLiteral("all"),
                               .page = held / kPageSize,
                               .hasMore = true,
                               .total = held + kPageSize}));
  }
};

struct Times {
  double first = 0;
  double append = 0;
  double remove = 0;
};

// Restarts `clock` whenever the held list changes its length.
class StateClock {
 public:
  explicit StateClock(ProviderContainer& container) : m_notifier(container.read(productProvider)) {
    m_count = int(m_notifier.state().products.size());
    m_sub = container.listen(productProvider, [this] {
      const int now = int(m_notifier.state().products.size());
      if (now == m_count) return;
      m_count = now;
      clock.restart();
      changed = true;
    });
  }
  QElapsedTimer clock;
  bool changed = false;

 private:
  ProductNotifier& m_notifier;
  int m_count;
  Subscription m_sub;
};

Times screenRun(ProviderContainer& container, AppRouter& router, const QList<ProductModel>& items, QSize size) {
  auto& notifier = static_cast<HeldProducts&>(container.read(productProvider));
  notifier.hold(items);
  bench::ColumnWindow window(size);
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new ProductsScreen(container, router);
  window.add(screen);
  int want = kHeld;
  bench::PaintProbe probe(screen->listView(), [&] {
    return screen->shownBody() == QLatin1String("list") && screen->listModel()->productCount() == want;
  });
  t.first = bench::untilPainted(probe, clock);

  StateClock state(container);
  want = kHeld + ProductNotifier::kPageSize;
  probe.painted = false;
  runDetached(notifier.fetchNextProducts(), "bench.nextPage");
  bench::waitFor([&] { return state.changed; }, "the next page");
  t.append = bench::untilPainted(probe, state.clock);

  want -= 1;
  probe.painted = false;
  state.changed = false;
  runDetached(notifier.removeProduct(items.first().id), "bench.delete");
  bench::waitFor([&] { return state.changed; }, "the delete");
  t.remove = bench::untilPainted(probe, state.clock);
  return t;
}

Times plainRun(const QStringList& names, QSize size) {
  bench::ColumnWindow window(size);
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* model = new QStringListModel(names, window.window());
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  window.add(view);
  int want = kHeld;
  bench::PaintProbe probe(view, [&] { return model->rowCount() == want; });
  t.first = bench::untilPainted(probe, clock);

  want = kHeld + ProductNotifier::kPageSize;
  probe.painted = false;
  clock.restart();
  model->insertRows(kHeld, ProductNotifier::kPageSize);
  for (int i = 0; i < ProductNotifier::kPageSize; ++i) model->setData(model->index(kHeld + i), nameOf(kHeld + i));
  t.append = bench::untilPainted(probe, clock);

  want -= 1;
  probe.painted = false;
  clock.restart();
  model->removeRows(0, 1);
  t.remove = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  QJsonArray next;
  for (int i = kHeld; i < kHeld + ProductNotifier::kPageSize; ++i) next.append(itemJson(i));
  const auto nextPage = bench::encodedData(
      QJsonObject{{"docs", next}, {"total", kHeld + ProductNotifier::kPageSize}, {"page", kHeld / 20 + 1}});
  backend.on("GET", "/api/v1/products", [nextPage](const RecordedRequest&) { return bench::servedAsIs(nextPage); });
  backend.on("DELETE", "/api/v1/products/:id", [](const RecordedRequest&) {
    return ScriptedResponse::json(200, QJsonObject{{"success", true}});
  });
  backend.on("GET", "/api/v1/categories", [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray()); });

  QTemporaryDir dir;
  auto hive = QCoro::waitFor(PosHiveService::init(dir.path() + QStringLiteral("/pos")));
  bench::OwnerScope owner(std::vector<Override>{
      posHiveProvider.overrideWithValue(hive),
      activeLocationIdProvider.overrideWithValue(
          std::make_shared<ActiveLocationIdSource>([] { return std::optional<QString>(); })),
      productProvider.overrideWith([](Ref& ref) -> std::shared_ptr<ProductNotifier> {
        return std::make_shared<HeldProducts>(ref.readShared(productRepositoryProvider));
      }),
  });
  ProviderContainer& container = owner.container();
  AppRouter router(RouterConfig{});

  QList<ProductModel> items;
  QStringList names;
  items.reserve(kHeld);
  names.reserve(kHeld);
  for (int i = 0; i < kHeld; ++i) {
    items << ProductModel::fromJson(itemJson(i));
    names << nameOf(i);
  }

  struct Form {
    const char* name;
    QSize size;
  };
  std::printf("Catalogue list over %d held items, median of %d runs (ms):\n", kHeld, kRuns);
  bool met = true;
  for (const Form& form : {Form{"cards, 500 wide", QSize(500, 900)}, Form{"table, 1440 wide", QSize(1440, 900)}}) {
    std::vector<double> first, append, remove, plainFirst, plainAppend, plainRemove;
    for (int run = 0; run < kRuns; ++run) {
      const Times s = screenRun(container, router, items, form.size);
      const Times p = plainRun(names, form.size);
      first.push_back(s.first);
      append.push_back(s.append);
      remove.push_back(s.remove);
      plainFirst.push_back(p.first);
      plainAppend.push_back(p.append);
      plainRemove.push_back(p.remove);
    }
    std::printf(" %s:\n", form.name);
    const auto line = [&met](const char* what, const std::vector<double>& screen, const std::vector<double>& plain) {
      const double s = bench::median(screen), p = bench::median(plain);
      met = met && s <= 3 * p;
      std::printf("  %-36s screen %8.2f, plain list %8.2f, ratio %6.2fx\n", what, s, p, s / p);
    };
    line("first painted page", first, plainFirst);
    line("a page of 20 appended (to painted)", append, plainAppend);
    line("a delete (to painted)", remove, plainRemove);
  }
  std::printf("  target within 3x: %s\n", met ? "met" : "MISSED");
  return 0;
}
