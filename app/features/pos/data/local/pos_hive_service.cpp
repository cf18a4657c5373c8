#include "features/pos/data/local/pos_hive_service.h"

#include "core/storage/local_store.h"

#include <QStandardPaths>

#include <stdexcept>

PosHiveService::PosHiveService(std::unique_ptr<LocalStore> store) : m_store(std::move(store)) {}

PosHiveService::~PosHiveService() = default;

QString PosHiveService::defaultFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

QStringList PosHiveService::collectionNames() {
  return {QString::fromLatin1(kProducts),       QString::fromLatin1(kCategories),       QString::fromLatin1(kCustomers),
          QString::fromLatin1(kHeldCarts),      QString::fromLatin1(kUnSyncedInvoices), QString::fromLatin1(kSyncMeta),
          QString::fromLatin1(kModifierGroups), QString::fromLatin1(kPinnedIds)};
}

QCoro::Task<std::shared_ptr<PosHiveService>> PosHiveService::init() { return init(defaultFolder()); }

QCoro::Task<std::shared_ptr<PosHiveService>> PosHiveService::init(QString folder) {
  // Opening and loading run on the store's worker: the event loop goes on meanwhile.
  std::unique_ptr<LocalStore> store =
      co_await LocalStore::openAsync(folder + QLatin1Char('/') + QString::fromLatin1(kFileName), collectionNames());
  std::shared_ptr<PosHiveService> service(new PosHiveService(std::move(store)));
  QList<LocalCollection*> opened;
  for (const QString& name : collectionNames()) opened.append(&service->m_store->collection(name));
  service->m_productsBox = opened[0];
  service->m_categoriesBox = opened[1];
  service->m_customersBox = opened[2];
  service->m_heldCartsBox = opened[3];
  service->m_unSyncedInvoicesBox = opened[4];
  service->m_syncMetaBox = opened[5];
  service->m_modifierGroupsBox = opened[6];
  service->m_pinnedIdsBox = opened[7];
  co_return service;
}

QList<LocalCollection*> PosHiveService::boxes() const {
  return {m_productsBox,         m_categoriesBox, m_customersBox,      m_heldCartsBox,
          m_unSyncedInvoicesBox, m_syncMetaBox,   m_modifierGroupsBox, m_pinnedIdsBox};
}

LocalStore::Transaction PosHiveService::transaction() const { return m_store->transaction(); }

QCoro::Task<> PosHiveService::clearAllData() {
  for (LocalCollection* box : boxes()) co_await box->clear();
}

QCoro::Task<> PosHiveService::clearForSignOut() {
  for (LocalCollection* box : boxes()) {
    if (box != m_unSyncedInvoicesBox) co_await box->clear();
  }
}

const Provider<PosHiveService> posHiveProvider("posHiveProvider", [](Ref&) -> std::shared_ptr<PosHiveService> {
  throw std::logic_error("posHiveProvider must be overridden in main");
});

Override clearableStoreFromPosHive() {
  return clearableStoreProvider.overrideWith(
      [](Ref& ref) -> std::shared_ptr<ClearableStore> { return ref.readShared(posHiveProvider); });
}
