#include "app_startup.h"

#include "features/cash_drawer/presentation/widgets/shift_logout_guard.h"
#include "features/notifications/presentation/providers/notification_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/sync_provider.h"

#include "app.h"
#include "core/providers/detached_task.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/providers/provider.h"
#include "core/services/business_logo_storage_service.h"
#include "core/services/network_service.h"
#include "core/services/update_service.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "core/utils/global_keys.h"
#include "engine/engine.h"
#include "engine/engine_view.h"
#include "session/providers/branch_context_provider.h"
#include "window_management/window_management_plugin.h"
#include "wiring/root_bindings.h"

#include <QApplication>
#include <QCoroTimer>
#include <QDebug>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

std::unique_ptr<ProviderContainer> g_root;

// The engine owns the registry; the provider only points at it.
std::shared_ptr<PluginRegistry> registryOf(Engine* engine) {
  return std::shared_ptr<PluginRegistry>(std::shared_ptr<void>(), &engine->plugins());
}

QCoro::Task<> firstRunReset(ProviderContainer& container) {
  try {
    Preferences& preferences = container.read(preferencesProvider);
    const std::optional<bool> firstRun = preferences.isAppInstalledFirstRun();
    if (!firstRun.has_value() || *firstRun) {
      co_await container.read(secureStorageServiceProvider).clearAll();
      preferences.setIsAppInstalledFirstRun(false);
    }
  } catch (const std::exception& e) {
    qWarning().noquote() << "⚠️ First run KeyStore reset check error: " << e.what();
  }
}

// An installer left for this launch whose file still matches its digest starts
// the update helper.
QCoro::Task<bool> installPendingUpdate(ProviderContainer& container) {
  co_return co_await UpdateService::installPendingUpdateBeforeLaunch(container.read(preferencesProvider));
}

QWidget* storeFailurePage(const QString& reason) {
  auto* page = new QWidget();
  auto* layout = new QVBoxLayout(page);
  const QString path =
      PosHiveService::defaultFolder() + QLatin1Char('/') + QString::fromLatin1(PosHiveService::kFileName);
  auto* text = new QLabel(storeFailureText(reason, path), page);
  text->setObjectName(QStringLiteral("startupError"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  layout->addWidget(text);
  return page;
}

// At quit, before the host tears down the view, the engine and QApplication: the
// pages first (they read from the root scope), then the root scope itself, so
// every holder (the POS store, the network clients) closes while Qt is whole.
void closeRootScopeAtQuit(QPointer<EngineView> view) {
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [view] {
    if (view) delete view->content();
    g_root.reset();
  });
}

}  // namespace

ProviderContainer* rootProviderContainer() { return g_root.get(); }

QString storeFailureText(const QString& reason, const QString& filePath) {
  return QStringLiteral(
             "Kavori could not open its local sales store.\n%1\n\nThe store is the file %2. It has been left "
             "in place, so nothing saved in it is lost.\nClose every other copy of Kavori that may be running, "
             "then start Kavori again.")
      .arg(reason, filePath);
}

QCoro::Task<> startApplication(Engine* engine, QPointer<EngineView> view, StartupOptions options) {
  QElapsedTimer stopwatch;
  stopwatch.start();

  // The POS store starts opening below; the root scope hands it out from then on
  // (its collections wait for the opening, PosHiveService::whenOpen tells when).
  auto openedStore = std::make_shared<std::shared_ptr<PosHiveService>>();
  std::vector<Override> overrides{
      pluginRegistryProvider.overrideWithValue(registryOf(engine)),
      posHiveProvider.overrideWith([openedStore](Ref&) -> std::shared_ptr<PosHiveService> {
        if (!*openedStore) throw std::logic_error("posHiveProvider read before the store was opened");
        return *openedStore;
      }),
  };
  for (Override& binding : rootBindings()) overrides.push_back(std::move(binding));
  for (Override& extra : options.overrides) overrides.push_back(std::move(extra));
  g_root = std::make_unique<ProviderContainer>(std::move(overrides));
  ProviderContainer& container = *g_root;
  closeRootScopeAtQuit(view);

  // An update left for this launch is installed first; nothing else starts then.
  auto pendingUpdate =
      options.installPendingUpdateBeforeLaunch ? options.installPendingUpdateBeforeLaunch : installPendingUpdate;
  bool handedOver = false;
  try {
    handedOver = co_await pendingUpdate(container);
  } catch (const std::exception& e) {
    qWarning().noquote() << "[Startup] Pending update check failed:" << e.what();
  }
  if (handedOver) {
    co_await UpdateService::exitAfterHandOver();  // 350 ms, then exit code 0
    co_return;
  }

  co_await firstRunReset(container);

  // Window: maximized, shown and focused once it is ready (not awaited).
  if (auto* window = engine->plugins().get<WindowManagementApi>()) {
    window->waitUntilReadyToShow([window] {
      window->maximize();
      window->show();
      window->focus();
    });
  }

  // Reachability watch, with the root snack-bar host for its offline notice.
  PluginRegistry* registry = &engine->plugins();
  QTimer::singleShot(0, [registry] {
    NetworkService::instance().initialize(scaffoldMessengerKey, NetworkService::checkerFor(*registry));
  });

  QCoro::Task<> logo = BusinessLogoStorageService::init();
  qDebug().noquote() << "[Startup] Cloud services are skipped on the desktop platform";
  // The store's worker reads the file while the first page is built and drawn.
  std::shared_ptr<PosHiveService> hive =
      options.openPosStore ? options.openPosStore() : PosHiveService::open(PosHiveService::defaultFolder());
  *openedStore = hive;
  co_await std::move(logo);
  if (!g_root) co_return;  // the application quit while starting

  qDebug().noquote() << QStringLiteral("⚡ Pre-UI bootstrap ready in %1ms").arg(stopwatch.elapsed());

  if (view) view->setContent(new TessaroApp(container, view->window()));
  // The update client starts with the root view: its initialisation reports the
  // previous install's result (and deletes the helper's result file), restores a
  // ready installer and sends the heartbeat.
  container.read(updateServiceProvider);

  // A store that cannot be opened replaces the root view with a page naming its file.
  // The wait holds no share of the store: a quit meanwhile closes it with the root
  // scope (and this wait then never ends).
  try {
    QCoro::Task<> opening = hive->whenOpen();
    hive.reset();
    openedStore.reset();
    co_await std::move(opening);
  } catch (const std::exception& e) {
    qWarning().noquote() << "[Startup] The POS local store could not be opened:" << e.what();
    if (view) view->setContent(storeFailurePage(QString::fromUtf8(e.what())));
  }
}
