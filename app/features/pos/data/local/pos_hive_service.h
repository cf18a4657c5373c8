#pragma once

// Terms: box = one collection of the SQLite store (a LocalCollection).
//
// The point of sale's local store: eight named collections of JSON-shaped
// records, opened once at start-up (PosHiveService::init) and handed out by
// posHiveProvider, which start-up overrides with the opened service.
//
// Reads are synchronous from memory, keys in ascending order; every write is one
// durable transaction (see core/storage/local_store.h).
//
// Tests: PosHiveService::init(<a folder of their own>) and
//   posHiveProvider.overrideWithValue(service), with clearableStoreFromPosHive()
//   when the sign-out wipe should empty it.

#include "core/providers/provider.h"
#include "core/storage/clearable_store.h"
#include "core/storage/local_store.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

class PosHiveService final : public ClearableStore {
 public:
  ~PosHiveService() override;
  PosHiveService(const PosHiveService&) = delete;
  PosHiveService& operator=(const PosHiveService&) = delete;

  // Opens the store in the application's folder and the eight collections.
  // Throws LocalStoreException when the store cannot be opened or is damaged.
  static QCoro::Task<std::shared_ptr<PosHiveService>> init();
  // The same in the given folder.
  static QCoro::Task<std::shared_ptr<PosHiveService>> init(QString folder);

  // The folder and file of the store.
  [[nodiscard]] static QString defaultFolder();
  static constexpr const char* kFileName = "pos_local_store.sqlite";

  // The collection names, in opening (and clearing) order.
  static constexpr const char* kProducts = "pos_products";
  static constexpr const char* kCategories = "pos_categories";
  static constexpr const char* kCustomers = "pos_customers";
  static constexpr const char* kHeldCarts = "pos_held_carts";
  static constexpr const char* kUnSyncedInvoices = "pos_un_synced_invoices";
  static constexpr const char* kSyncMeta = "pos_sync_meta";
  static constexpr const char* kModifierGroups = "pos_modifier_groups";
  static constexpr const char* kPinnedIds = "pos_pinned_ids";
  [[nodiscard]] static QStringList collectionNames();

  [[nodiscard]] LocalCollection& productsBox() const { return *m_productsBox; }
  [[nodiscard]] LocalCollection& categoriesBox() const { return *m_categoriesBox; }
  [[nodiscard]] LocalCollection& customersBox() const { return *m_customersBox; }
  [[nodiscard]] LocalCollection& heldCartsBox() const { return *m_heldCartsBox; }
  [[nodiscard]] LocalCollection& unSyncedInvoicesBox() const { return *m_unSyncedInvoicesBox; }
  [[nodiscard]] LocalCollection& syncMetaBox() const { return *m_syncMetaBox; }
  [[nodiscard]] LocalCollection& modifierGroupsBox() const { return *m_modifierGroupsBox; }
  [[nodiscard]] LocalCollection& pinnedIdsBox() const { return *m_pinnedIdsBox; }

  // Empties the eight collections one after the other; a failing clear ends
  // the operation with its error and the collections after it keep their content.
  QCoro::Task<> clearAllData() override;
  // The sign-out wipe: the same, but the queue of sales not uploaded yet
  // ("pos_un_synced_invoices") stays.
  QCoro::Task<> clearForSignOut() override;

  [[nodiscard]] LocalStore& store() const { return *m_store; }

  // One unit of work over the collections above (a sale and its stock change):
  // one commit, memory and change notices after it.
  [[nodiscard]] LocalStore::Transaction transaction() const;

 private:
  explicit PosHiveService(std::unique_ptr<LocalStore> store);
  [[nodiscard]] QList<LocalCollection*> boxes() const;

  std::unique_ptr<LocalStore> m_store;
  LocalCollection* m_productsBox = nullptr;
  LocalCollection* m_categoriesBox = nullptr;
  LocalCollection* m_customersBox = nullptr;
  LocalCollection* m_heldCartsBox = nullptr;
  LocalCollection* m_unSyncedInvoicesBox = nullptr;
  LocalCollection* m_syncMetaBox = nullptr;
  LocalCollection* m_modifierGroupsBox = nullptr;
  LocalCollection* m_pinnedIdsBox = nullptr;
};

// Its own factory throws std::logic_error("posHiveProvider must be overridden in
// main"): start-up always overrides it with the opened service.
extern const Provider<PosHiveService> posHiveProvider;

// Binds the sign-out wipe's store (clearableStoreProvider) to posHiveProvider's
// service; start-up passes it beside its posHiveProvider override.
[[nodiscard]] Override clearableStoreFromPosHive();
