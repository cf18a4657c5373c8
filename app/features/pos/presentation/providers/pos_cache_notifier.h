#pragma once

// The point of sale's catalogue warm-up: fills the local store with the
// categories, customers and the whole catalogue of the active branch (pages of
// 1000, with progress), the pinned product ids and the newest sale number. It
// keeps the stored catalogue when the device is offline, or when the catalogue is
// complete, younger than 24 hours and of the same branch. Each collection is
// replaced in one write, so a failed refill keeps its old content. Every run
// ends with isSuccess: the point of sale then opens on what is stored.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <type_traits>

class PosHiveService;

struct PosCacheState {
  bool isWarming = false;
  QString message = QStringLiteral("Ready");
  double progress = 0;
  bool isSuccess = false;
  std::optional<QString> error{};

  // A new message and progress; the other fields when given. `clearError` gives
  // no error.
  [[nodiscard]] PosCacheState copyWith(QString message, double progress, std::optional<bool> isWarming = {},
                                       std::optional<bool> isSuccess = {}, std::optional<QString> error = {},
                                       bool clearError = false) const;
};

// The product's own prices to patch, each when given.
struct PosProductPrices {
  // Not an aggregate: it is passed to coroutines, and GCC 12 destroys an aggregate
  // temporary or default argument of a co_await operand twice.
  PosProductPrices() = default;

  std::optional<double> sellingPrice{};
  std::optional<double> cashDiscount{};
  std::optional<QString> cashDiscountType{};
  std::optional<double> cardDiscount{};
  std::optional<QString> cardDiscountType{};
};
static_assert(!std::is_aggregate_v<PosProductPrices>);

class PosCacheNotifier : public StateNotifier<PosCacheState> {
 public:
  explicit PosCacheNotifier(Ref ref);
  ~PosCacheNotifier() override;

  // The stored meta of the last full download ("pos_sync_meta", "products").
  static constexpr const char* kMetaKey = "products";

  QCoro::Task<> warmCache(bool forceRefresh = false);

  // Patches one cached product after its batch prices were edited elsewhere.
  // Never throws; a product not in the store is left alone.
  QCoro::Task<> updateSingleProductLocally(QString productId, QJsonObject batch, bool updateProductPrice,
                                           PosProductPrices prices = {});

  // The "Loading products (...)..." state after a page: loaded so far, total when known.
  [[nodiscard]] static PosCacheState afterPage(const PosCacheState& state, int loaded, std::optional<int> total);
  // The failure's text as the state keeps it.
  [[nodiscard]] static QString failureText(const std::exception_ptr& failure);

 private:
  QCoro::Task<> download(OperationGuard alive);
  QCoro::Task<> indexStoredCatalogue(std::shared_ptr<PosHiveService> hive);
  [[nodiscard]] bool isOffline() const;

  Ref m_ref;
};

extern const Provider<PosCacheNotifier> posCacheNotifierProvider;
