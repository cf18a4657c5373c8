#pragma once

// The pieces a test builds its scope from, each taken only where the test needs
// it:
//   - the test back end, with the API client pointed at it (useBackend);
//   - the stores: a secure store over a fixed key and the point of sale's store
//     (a real SQLite file), each in a fresh folder of the test's own;
//   - a signed-in role: the owner's record as the back end sends it (ownerJson,
//     kept in a secure store by storeSession), or a session holder that starts
//     signed in as a user of the role the test picks (signedInAs);
//   - the bindings of a provider container, from nothing or from the root
//     bindings start-up makes (Bindings::root()), later ones winning;
//   - StoreScope: the back end, both stores and a container over them, which the
//     holders' tests share.
// The core-only pieces (fresh folders, the back end's address, the secure
// store, preferences) are in test_scope_core.h, which the core's tests include.
// Header-only: a test program links the floors whose pieces it uses (the root
// bindings need kavori_app_wiring).

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/auth_state.h"
#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/providers/provider.h"
#include "core/storage/local_store.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "session/providers/feature_gates.h"
#include "support/task_result.h"
#include "support/test_auth.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope_core.h"
#include "wiring/root_bindings.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace testscope {

// --- The stores (beside the secure store of test_scope_core.h) ------------

// The point of sale's store in `folder`, opened as the app opens it (an existing
// folder keeps what an earlier store wrote there).
inline std::shared_ptr<PosHiveService> openPosStore(const QString& folder) {
  return tasktest::awaitTask(PosHiveService::init(folder), "opening the POS store");
}

// The point of sale's store in a fresh folder.
inline std::shared_ptr<PosHiveService> posStore(const QString& name = QStringLiteral("pos")) {
  return openPosStore(testenv::freshDir(name));
}

// Caches the products under their ids in "pos_products", as the warm-up does.
inline void cacheProducts(PosHiveService& store, const QList<PosProduct>& products) {
  LocalStoreEntries entries;
  for (const PosProduct& p : products) entries.emplace_back(p.serverId, p.toJson().toQJson());
  store.productsBox().putAllNow(entries);
}

// --- A signed-in role -------------------------------------------------------

inline const QString kAccessToken = QStringLiteral("h.eyJzdWIiOiJ1MSJ9.access");
inline const QString kRefreshToken = QStringLiteral("h.eyJzdWIiOiJ1MSJ9.refresh");

// The shop's owner ("u1", business "b1") as the back end sends the record; with
// `updatedAt`, the record carries that stamp.
inline QJsonObject ownerJson(const QString& updatedAt = {}) {
  QJsonObject owner{{"_id", "u1"},
                    {"fullName", "Nimal Perera"},
                    {"email", "owner@shop.lk"},
                    {"phone", "94771234567"},
                    {"role", "business_owner"},
                    {"status", "active"},
                    {"businessId", "b1"}};
  if (!updatedAt.isEmpty()) owner.insert("updatedAt", updatedAt);
  return owner;
}

// A stored session of the user (the owner unless given) in the secure store, so
// that the session holder's start-up check ends signed in.
inline void storeSession(SecureStorageService& store, const QJsonObject& user = ownerJson()) {
  tasktest::awaitTask(store.saveAccessToken(kAccessToken), "storing the access token");
  tasktest::awaitTask(store.saveRefreshToken(kRefreshToken), "storing the refresh token");
  tasktest::awaitTask(store.saveUser(QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact))),
                      "storing the user's record");
  tasktest::awaitTask(store.saveRole(user.value("role").toString()), "storing the role");
}

// The app lock switched on with the PIN.
inline void storeAppLock(SecureStorageService& store, const QString& pin) {
  tasktest::awaitTask(store.saveAppLockPin(pin), "storing the app lock PIN");
  tasktest::awaitTask(store.saveAppLockEnabled(true), "switching the app lock on");
}

// The shop's owner, Nimal Perera ("u1"), signed in with the role; no business
// in the session.
inline UserModel shopUser(const QString& role = QStringLiteral("business_owner"),
                          std::optional<QJsonObject> permissions = std::nullopt) {
  UserModel user;
  user.id = QStringLiteral("u1");
  user.fullName = QStringLiteral("Nimal Perera");
  user.role = role;
  user.permissions = std::move(permissions);
  return user;
}

inline const QString kDemoMainBranch = QStringLiteral("64c000000000000000000001");

// An account of the demo back end's business: the owner, or for "employee" the
// cashier of the main branch, who may use the cash drawer.
inline UserModel demoUser(const QString& role = QStringLiteral("business_owner"),
                          std::optional<QJsonObject> permissions = std::nullopt) {
  UserModel user;
  user.id = QStringLiteral("64a000000000000000000001");
  user.fullName = QStringLiteral("Demo Owner");
  user.email = QStringLiteral("demo@kavori.app");
  user.role = role;
  user.businessId = QStringLiteral("64b000000000000000000001");
  user.permissions = std::move(permissions);
  if (role == QLatin1String("employee")) {
    user.id = QStringLiteral("64a000000000000000000006");
    user.fullName = QStringLiteral("Kasun Silva");
    user.email = QStringLiteral("cashier@kavori.app");
    user.branchId = kDemoMainBranch;
    user.allowedBranchIds = {kDemoMainBranch};
    if (!user.permissions) user.permissions = QJsonObject{{"cash_drawer", true}, {"module_cash_drawer", true}};
  }
  return user;
}

inline AuthState signedIn(UserModel user) {
  return AuthState{.user = std::move(user), .status = AuthStatus::authenticated};
}

// A session holder that starts in this state, without a back end or a stored session.
inline Override signedInAs(AuthState state) {
  return authProvider.overrideWith([state](Ref& ref) { return std::make_shared<TestAuth>(ref, state); });
}

// --- The bindings -----------------------------------------------------------

// The bindings of a container, in order: a later binding of the same provider
// wins over an earlier one.
class Bindings {
 public:
  Bindings() = default;
  // Starts from the bindings start-up makes.
  static Bindings root() {
    Bindings b;
    b.m_list = rootBindings();
    return b;
  }

  Bindings& add(Override o) {
    m_list.push_back(std::move(o));
    return *this;
  }
  Bindings& add(std::vector<Override> list) {
    for (Override& o : list) m_list.push_back(std::move(o));
    return *this;
  }
  Bindings& secureStore(std::shared_ptr<SecureStorageService> store) {
    return add(secureStorageProvider.overrideWithValue(std::move(store)));
  }
  Bindings& posStore(std::shared_ptr<PosHiveService> store) {
    return add(posHiveProvider.overrideWithValue(std::move(store)));
  }
  Bindings& preferences(std::shared_ptr<Preferences> prefs) {
    return add(preferencesProvider.overrideWithValue(std::move(prefs)));
  }
  Bindings& plugins(std::shared_ptr<PluginRegistry> registry) {
    return add(pluginRegistryProvider.overrideWithValue(std::move(registry)));
  }
  Bindings& signedIn(AuthState state) { return add(signedInAs(std::move(state))); }
  Bindings& multiBranch(bool on) {
    return add(isMultiBranchEnabledProvider.overrideWithValue(std::make_shared<bool>(on)));
  }

  [[nodiscard]] std::unique_ptr<ProviderContainer> container() {
    return std::make_unique<ProviderContainer>(std::move(m_list));
  }

 private:
  std::vector<Override> m_list;
};

// The root scope of a run of the whole application: the bindings start-up makes,
// with the test's own stores, then the test's own bindings.
inline std::unique_ptr<ProviderContainer> rootContainer(std::shared_ptr<SecureStorageService> store,
                                                        std::shared_ptr<PosHiveService> posHive,
                                                        std::vector<Override> extra = {}) {
  return Bindings::root().secureStore(std::move(store)).posStore(std::move(posHive)).add(std::move(extra)).container();
}

// --- Ready-made compositions ------------------------------------------------

// The test back end and a container whose API client talks to it, over a secure
// store of the test's own.
struct BackendScope {
  TestBackend backend;
  std::shared_ptr<SecureStorageService> storage;
  std::unique_ptr<ProviderContainer> container;

  explicit BackendScope(const QString& storeName = QStringLiteral("secure-store"), std::vector<Override> extra = {}) {
    useBackend(backend);
    storage = secureStore(storeName);
    container = Bindings().add(std::move(extra)).secureStore(storage).container();
  }
};

// The same with the point of sale's store too (in a fresh folder, or in the one given).
struct StoreScope {
  TestBackend backend;
  std::shared_ptr<SecureStorageService> storage;
  std::shared_ptr<PosHiveService> hive;
  std::unique_ptr<ProviderContainer> container;

  explicit StoreScope(const QString& name, std::vector<Override> extra = {}, const QString& hiveFolder = {}) {
    useBackend(backend);
    storage = secureStore(name + QStringLiteral("-secure"));
    hive = hiveFolder.isEmpty() ? posStore(name + QStringLiteral("-store")) : openPosStore(hiveFolder);
    container = Bindings().add(std::move(extra)).secureStore(storage).posStore(hive).container();
  }
};

}  // namespace testscope
