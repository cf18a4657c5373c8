#pragma once

// Terms: box = one collection of the SQLite store (a LocalCollection).
//
// The point of sale's local store: eight named collections of JSON-shaped
// records, opened once at start-up and handed out by posHiveProvider, which
// start-up overrides with the service. Start-up does not wait for the opening
// (PosHiveService::open): the first page is drawn while the store's worker reads
// the file. What needs the store waits for whenOpen() (or asks isOpen()); a
// collection reached before that waits for the opening on the spot.
//
// Reads are synchronous, keys in ascending order; the catalogue ("pos_products")
// keeps only its keys in memory and reads each product from the file, the other
// collections hold their values encoded. Every write is one durable transaction
// (see core/storage/local_store.h).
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

#include <array>
#include <functional>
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
  // Starts opening the store in the folder and returns at once; `beforeOpen`
  // runs on the store's worker first (tests: an opening held back).
  static std::shared_ptr<PosHiveService> open(const QString& folder, std::function<void()> beforeOpen = {});

  // The readiness of the store: true once the eight collections are loaded.
  [[nodiscard]] bool isOpen() const { return m_store->isOpen(); }
  // Completes once the store is open; throws LocalStoreException when it could
  // not be opened.
  [[nodiscard]] QCoro::Task<> whenOpen() const;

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

  // The collections; before the store is open these wait for the opening (and
  // throw its LocalStoreException when it failed).
  [[nodiscard]] LocalCollection& productsBox() const { return box(0); }
  [[nodiscard]] LocalCollection& categoriesBox() const { return box(1); }
  [[nodiscard]] LocalCollection& customersBox() const { return box(2); }
  [[nodiscard]] LocalCollection& heldCartsBox() const { return box(3); }
  [[nodiscard]] LocalCollection& unSyncedInvoicesBox() const { return box(4); }
  [[nodiscard]] LocalCollection& syncMetaBox() const { return box(5); }
  [[nodiscard]] LocalCollection& modifierGroupsBox() const { return box(6); }
  [[nodiscard]] LocalCollection& pinnedIdsBox() const { return box(7); }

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
  [[nodiscard]] LocalCollection& box(std::size_t index) const {
    if (!m_boxes[index]) adoptCollections();
    return *m_boxes[index];
  }
  void adoptCollections() const;

  std::unique_ptr<LocalStore> m_store;
  // In collectionNames() order; set once the store is open.
  mutable std::array<LocalCollection*, 8> m_boxes{};
};

// Its own factory throws std::logic_error("posHiveProvider must be overridden in
// main"): start-up always overrides it with the opened service.
extern const Provider<PosHiveService> posHiveProvider;

// Binds the sign-out wipe's store (clearableStoreProvider) to posHiveProvider's
// service; start-up passes it beside its posHiveProvider override.
[[nodiscard]] Override clearableStoreFromPosHive();
