/*
 * Builds the surroundings of a sale screen in dependency order: back end, stores, a container
 * bound to those same stores, then a root whose page fills it. The overlay host and the snack-bar
 * recorder are published through global keys, so code that looks them up by key lands in the
 * fixture. The root is sized but left hidden; a test fills the page and then shows it.
 */
#pragma once

// What the sale screen's widget tests share: a shown root page with the overlay
// host and the snack-bar host of the root view, a POS store of the test's own,
// and a container over it; catalogue items written into "pos_products".

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/providers/provider.h"
#include "core/utils/global_keys.h"
#include "core/widgets/overlay_host.h"
#include "support/notice_recorder.h"
#include "support/test_backend.h"
#include "support/test_scope.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace postest {

using RecordingSnackBars = testui::SnackBarRecorder;
using testui::toastText;

// createdAt stays unset, so a test that relies on newest-first order sets it itself.
inline PosProduct product(const QString& id, const QString& name, double price, double stock = 20) {
  PosProduct p;
  p.serverId = id;
  p.name = name;
  p.sellingPrice = price;
  p.currentStock = stock;
  p.categoryId = QStringLiteral("c1");
  p.categoryName = QStringLiteral("Drinks");
  p.measurementUnit = QStringLiteral("pcs");
  p.serverUpdatedAt = QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate);
  return p;
}

class PosScreenFixture {
 public:
  explicit PosScreenFixture(QSize size = QSize(1366, 768), std::vector<Override> extra = {}) {
    testscope::useBackend(backend);
    hive = testscope::posStore();
    storage = testscope::secureStore();
    container = testscope::Bindings().add(std::move(extra)).posStore(hive).secureStore(storage).container();
    root = std::make_unique<QWidget>();
    root->resize(size);
    page = new QWidget(root.get());
    auto* layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    overlays = new OverlayHost(root.get());
    appNavigatorKey.attach(overlays);
    snackBars.attachTo(scaffoldMessengerKey);
  }
  // The keys are cleared while their targets still exist, and the widgets go before the container,
  // since a widget such as the grid is built on a reference to it. Events already queued then run
  // while the stores and the back end, destroyed after this body, are still alive.
  ~PosScreenFixture() {
    snackBars.detach();
    appNavigatorKey.attach(nullptr);
    root.reset();
    container.reset();
    QApplication::processEvents();
  }
  PosScreenFixture(const PosScreenFixture&) = delete;
  PosScreenFixture& operator=(const PosScreenFixture&) = delete;

  void put(const QList<PosProduct>& products) const { testscope::cacheProducts(*hive, products); }

  TestBackend backend;
  std::shared_ptr<PosHiveService> hive;
  std::shared_ptr<SecureStorageService> storage;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QWidget> root;
  QWidget* page = nullptr;
  OverlayHost* overlays = nullptr;
  RecordingSnackBars snackBars;
};

}  // namespace postest
