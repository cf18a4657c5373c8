/*
 * Opens the point of sale's local store and gives access to its collections. open() starts the
 * opening in the background, whenOpen() waits for it and adoptCollections() then keeps a pointer
 * to each collection; init() runs them in that order. The providers at the end hand the opened
 * service to the rest of the app.
 */
#include "features/pos/data/local/pos_hive_service.h"

#include "core/storage/local_store.h"

#include <QStandardPaths>

#include <stdexcept>

PosHiveService::PosHiveService(std::unique_ptr<LocalStore> store) : m_store(std::move(store)) {}

PosHiveService::~PosHiveService() = default;

QString PosHiveService::defaultFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

QStringList PosHiveService::collectionNames() {
  // The order matters: adoptCollections() pairs these names with m_boxes by position, and the
  // products must stay first because index 0 is opened with a different flag.
  return {QString::fromLatin1(kProducts),       QString::fromLatin1(kCategories),       QString::fromLatin1(kCustomers),
          QString::fromLatin1(kHeldCarts),      QString::fromLatin1(kUnSyncedInvoices), QString::fromLatin1(kSyncMeta),
          QString::fromLatin1(kModifierGroups), QString::fromLatin1(kPinnedIds)};
}

QCoro::Task<std::shared_ptr<PosHiveService>> PosHiveService::init() { return init(defaultFolder()); }

QCoro::Task<std::shared_ptr<PosHiveService>> PosHiveService::init(QString folder) {
  // Opening and loading run on the store's worker: the event loop goes on meanwhile.
  std::shared_ptr<PosHiveService> service = open(folder);
  QCoro::Task<> opening = service->whenOpen();
  co_await std::move(opening);
  service->adoptCollections();
  co_return service;
}

std::shared_ptr<PosHiveService> PosHiveService::open(const QString& folder, std::function<void()> beforeOpen) {
  LocalStoreLayout layout;
  layout.collections = collectionNames();
  // The catalogue is the one large collection: memory keeps its keys only.
  layout.keptInFile = QStringList{QString::fromLatin1(kProducts)};
  layout.beforeOpen = std::move(beforeOpen);
  return std::shared_ptr<PosHiveService>(new PosHiveService(
      LocalStore::openInBackground(folder + QLatin1Char('/') + QString::fromLatin1(kFileName), std::move(layout))));
}

QCoro::Task<> PosHiveService::whenOpen() const { return m_store->opened(); }

void PosHiveService::adoptCollections() const {
  // Blocks the calling thread until the store is open. init() awaits whenOpen() first, so that the
  // wait is already over by then.
  m_store->waitUntilOpen();
  const QStringList names = collectionNames();
  for (std::size_t i = 0; i < m_boxes.size(); ++i) {
    m_boxes[i] = &m_store->collection(names.at(static_cast<qsizetype>(i)), i == 0);
  }
}

QList<LocalCollection*> PosHiveService::boxes() const {
  QList<LocalCollection*> out;
  for (std::size_t i = 0; i < m_boxes.size(); ++i) out.append(&box(i));
  return out;
}

LocalStore::Transaction PosHiveService::transaction() const { return m_store->transaction(); }

QCoro::Task<> PosHiveService::clearAllData() {
  // Empties the queue of unsent sales too, which clearForSignOut() keeps. Each clear is awaited
  // before the next, so an exception leaves the later collections untouched.
  for (LocalCollection* collection : boxes()) co_await collection->clear();
}

QCoro::Task<> PosHiveService::clearForSignOut() {
  for (LocalCollection* collection : boxes()) {
    // Compares addresses, not names, to leave out the queue, so sales still waiting for upload
    // outlive the sign-out.
    if (collection != &unSyncedInvoicesBox()) co_await collection->clear();
  }
}

const Provider<PosHiveService> posHiveProvider("posHiveProvider", [](Ref&) -> std::shared_ptr<PosHiveService> {
  // Opening the store is asynchronous and this factory cannot await it, so an already opened
  // service has to come from an override.
  throw std::logic_error("posHiveProvider must be overridden in main");
});

Override clearableStoreFromPosHive() {
  return clearableStoreProvider.overrideWith(
      [](Ref& ref) -> std::shared_ptr<ClearableStore> { return ref.readShared(posHiveProvider); });
}
