#pragma once

// What the sale screen's widget tests share: a shown root page with the overlay
// host and the snack-bar host of the root view, a POS store of the test's own,
// and a container over it; catalogue items written into "pos_products".

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/config/api_config.h"
#include "core/providers/provider.h"
#include "core/storage/local_store.h"
#include "core/storage/secure_storage_service.h"
#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/toast_card.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace postest {

// The snack bars shown, with the time each was shown. Given a page, each is
// also put on it as a label for its duration, the way the root view shows them.
class RecordingSnackBars final : public SnackBarHost {
 public:
  struct Shown {
    SnackBar bar;
    qint64 atMs;
  };
  RecordingSnackBars() { m_clock.start(); }
  void showSnackBar(const SnackBar& bar) override {
    shown.push_back({bar, m_clock.elapsed()});
    if (!displayOn) return;
    delete shownLabel.data();
    auto* label = new QLabel(bar.text, displayOn);
    label->setObjectName(QStringLiteral("snackBar"));
    label->show();
    shownLabel = label;
    QTimer::singleShot(bar.durationMs, label, &QObject::deleteLater);
  }
  // The text on display, empty when none.
  [[nodiscard]] QString showing() const { return shownLabel ? shownLabel->text() : QString(); }
  QPointer<QWidget> displayOn;
  [[nodiscard]] QStringList texts() const {
    QStringList out;
    for (const Shown& s : shown) out << s.bar.text;
    return out;
  }
  std::vector<Shown> shown;

 private:
  QElapsedTimer m_clock;
  QPointer<QLabel> shownLabel;
};

inline QString toastText() { return AppToast::current() ? AppToast::current()->message() : QString(); }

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
    ApiConfig::setBaseUrl(backend.baseUrl());
    hive = tasktest::awaitTask(PosHiveService::init(testenv::makeDir(QStringLiteral("pos"))), "opening the POS store");
    storage = std::make_shared<SecureStorageService>(
        SecureStorageService::withKey(QByteArray(32, 'k'), testenv::makeDir(QStringLiteral("secure"))));
    extra.push_back(posHiveProvider.overrideWithValue(hive));
    extra.push_back(secureStorageProvider.overrideWithValue(storage));
    container = std::make_unique<ProviderContainer>(std::move(extra));
    root = std::make_unique<QWidget>();
    root->resize(size);
    page = new QWidget(root.get());
    auto* layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    overlays = new OverlayHost(root.get());
    appNavigatorKey.attach(overlays);
    scaffoldMessengerKey.attach(&snackBars);
  }
  ~PosScreenFixture() {
    scaffoldMessengerKey.detach(&snackBars);
    appNavigatorKey.attach(nullptr);
    root.reset();
    container.reset();
    QApplication::processEvents();
  }
  PosScreenFixture(const PosScreenFixture&) = delete;
  PosScreenFixture& operator=(const PosScreenFixture&) = delete;

  void put(const QList<PosProduct>& products) const {
    LocalStoreEntries entries;
    for (const PosProduct& p : products) entries.emplace_back(p.serverId, p.toJson().toQJson());
    hive->productsBox().putAllNow(entries);
  }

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
