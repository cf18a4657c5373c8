/*
 * Loads the detail data of a single product, such as batches, serials or ledger, with one cached
 * entry per product id, plus one stock valuation that has no key. Each loader first registers what
 * should make its value stale and then makes one repository call. Keyed entries are dropped at
 * sign-out; batches and the branch split also react to sales and stock changes. No loader catches
 * errors, so a failed call leaves the coroutine as its exception.
 */
#include "features/products/presentation/providers/product_lookup_providers.h"

#include "features/products/domain/repositories/product_repository.h"

#include "core/providers/data_changed_notice.h"
#include "core/providers/sign_out_notice.h"
#include "session/providers/active_branch_id.h"

namespace {

// Each keyed entry forgets its value at sign-out (built afresh when watched).
void forgetAtSignOut(const Ref& ref) {
  // Copied because the listener outlives this call and can't hold the caller's reference.
  const Ref self = ref;
  ref.listen(signOutNoticeProvider, [self] { self.invalidateSelf(); });
}

// All three triggers are set up before the wait, so a branch switch or stock change during the
// request isn't missed.
QCoro::Task<QList<ProductBatchModel>> loadBatches(Ref ref, QString id) {
  forgetAtSignOut(ref);
  // A sale at the till or another stock change of the product loads its
  // batches afresh when next read.
  reloadOnDataChanged(ref, {DataTopic::sales, DataTopic::stock}, id);
  // Watched: a switch of the active branch loads the batches of the new branch.
  const std::optional<QString> branch = ref.watch(activeBranchIdProvider).currentLocationId();
  const auto repository = ref.readShared(productRepositoryProvider);
  // The branch is passed on as it is, including none when no location is active.
  co_return co_await repository->getProductBatches(id, branch);
}

QCoro::Task<QList<ProductSerialModel>> loadSerials(Ref ref, QString id) {
  forgetAtSignOut(ref);
  const auto repository = ref.readShared(productRepositoryProvider);
  co_return co_await repository->getProductSerialsDetailed(id);
}

// Takes the product id alone: the split runs across locations, so a switch of the active branch
// doesn't reload it, unlike the batches.
QCoro::Task<ProductBranchDistributionModel> loadDistribution(Ref ref, QString id) {
  forgetAtSignOut(ref);
  // A stock transfer (or another stock change) moves the product between
  // locations: the next reader sees the new split.
  reloadOnDataChanged(ref, {DataTopic::sales, DataTopic::stock}, id);
  // The local share keeps the repository alive until the reply is in.
  const auto repository = ref.readShared(productRepositoryProvider);
  co_return co_await repository->getBranchDistribution(id);
}

QCoro::Task<QList<ProductModel>> loadUsedIn(Ref ref, QString id) {
  forgetAtSignOut(ref);
  const auto repository = ref.readShared(productRepositoryProvider);
  co_return co_await repository->getUsedInRecipes(id);
}

QCoro::Task<QList<InventoryLedgerModel>> loadLedger(Ref ref, QString id) {
  forgetAtSignOut(ref);
  const auto repository = ref.readShared(productRepositoryProvider);
  co_return co_await repository->getProductLedger(id);
}

QCoro::Task<RecipeCostModel> loadRecipeCost(Ref ref, QString id) {
  forgetAtSignOut(ref);
  const auto repository = ref.readShared(productRepositoryProvider);
  co_return co_await repository->getRecipeCost(id);
}

// Has no product id and registers no listener; its provider is declared with autoDispose, so the
// value goes once nothing watches it and is computed afresh for the next reader.
QCoro::Task<StockValuationModel> loadValuation(Ref ref) {
  const auto repository = ref.readShared(productRepositoryProvider);
  co_return co_await repository->getStockValuationAnalytics();
}

}  // namespace

// The keyed providers are declared without autoDispose, unlike the valuation below, so they depend
// on the triggers set in their loaders to drop old values.
const FutureProviderFamily<QList<ProductBatchModel>, QString> productBatchesProvider("productBatchesProvider",
                                                                                     loadBatches);
const FutureProviderFamily<QList<ProductSerialModel>, QString> productSerialsDetailedProvider(
    "productSerialsDetailedProvider", loadSerials);
const FutureProviderFamily<ProductBranchDistributionModel, QString> productBranchDistributionProvider(
    "productBranchDistributionProvider", loadDistribution);
const FutureProviderFamily<QList<ProductModel>, QString> usedInRecipesProvider("usedInRecipesProvider", loadUsedIn);
const FutureProviderFamily<QList<InventoryLedgerModel>, QString> productLedgerProvider("productLedgerProvider",
                                                                                       loadLedger);
const FutureProviderFamily<RecipeCostModel, QString> recipeCostProvider("recipeCostProvider", loadRecipeCost);
const FutureProvider<StockValuationModel> stockValuationProvider("stockValuationProvider", loadValuation,
                                                                 ProviderOptions{.autoDispose = true});
