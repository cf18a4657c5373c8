/*
 * Carries one pricing edit from the entered rows to the repository and then into the local state.
 * The body is built once and serves both as the request and as the source of the till's patches,
 * so the two agree. Order matters: a refusal or a failed request returns before anything local is
 * touched.
 */
#include "features/products/presentation/utils/batch_pricing_save.h"

#include "features/pos/presentation/providers/pos_cache_notifier.h"
#include "features/products/domain/repositories/product_repository.h"
#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/providers/product_provider.h"

#include "core/errors/error_text.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The batch as the till keeps it after the save: its own id, number, stock
// and cost with the saved prices.
QJsonObject batchPricingPatch(const ProductBatchModel& batch, const OrderedJson& body) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), batch.id);
  o.insert(QStringLiteral("batchNumber"), batch.batchNumber);
  // Only these keys are copied from the request, so a price field added to the body reaches the
  // till only if it is listed here too.
  for (const char* key :
       {"sellingPrice", "sellingOptions", "cashDiscount", "cashDiscountType", "cardDiscount", "cardDiscountType"}) {
    o.insert(QLatin1String(key), body.value(QLatin1String(key)));
  }
  o.insert(QStringLiteral("stockLevel"), batch.stockLevel);
  o.insert(QStringLiteral("costPrice"), batch.costPrice);
  return o.toQJson().toObject();
}

}  // namespace

std::optional<QString> BatchPricingSave::problem() const {
  return batchPricingProblem(choice.reason, standard, tiers, warrantyMode);
}

OrderedJson BatchPricingSave::body() const {
  return batchPricingBody(standard, sellingOptionRecords(standard, tiers, warrantyMode), choice);
}

QString BatchPricingSave::failureText(const QString& error) {
  const QString text = ErrorText::withoutTypePrefixes(error);
  // An error with nothing left once its prefixes are removed gets the fallback, so a failure
  // always has text to show.
  return text.isEmpty() ? QStringLiteral("Failed to update pricing.") : text;
}

QCoro::Task<BatchPricingSave::Result> BatchPricingSave::run(ProviderContainer& container) const {
  if (const std::optional<QString> refused = problem()) co_return Result{Outcome::refused, *refused};
  const OrderedJson sent = body();
  try {
    const auto repository = container.readShared(productRepositoryProvider);
    QCoro::Task<ProductBatchModel> update = repository->updateProductBatch(productId, batch.id, sent);
    // The returned batch is dropped; the till is patched from what was sent.
    co_await std::move(update);
  } catch (...) {
    co_return Result{Outcome::failed, failureText(ErrorText::of(std::current_exception()))};
  }
  container.invalidate(productBatchesProvider(productId));
  if (choice.updateMasterPrice) {
    QCoro::Task<> reload = container.read(productProvider).fetchProductById(productId);
    co_await std::move(reload);
  }
  // Stays at its defaults unless the master price changes; the same flag goes to the till along
  // with it.
  PosProductPrices prices;
  if (choice.updateMasterPrice) {
    prices.sellingPrice = standard.priceValue();
    prices.cashDiscount = standard.cashDiscountValue();
    prices.cashDiscountType = standard.cashDiscountType;
    prices.cardDiscount = standard.cardDiscountValue();
    prices.cardDiscountType = standard.cardDiscountType;
  }
  PosCacheNotifier& till = container.read(posCacheNotifierProvider);
  const QJsonObject edited = batchPricingPatch(batch, sent);
  QCoro::Task<> patch = till.updateSingleProductLocally(productId, edited, choice.updateMasterPrice, prices);
  co_await std::move(patch);
  if (choice.applyToAllBatches) {
    // The single request named only this batch, so its siblings are patched here one after
    // another, each keeping its own stock and cost. With two other active batches the till gets
    // three patches in all.
    for (const ProductBatchModel& other : otherActiveBatches) {
      const QJsonObject same = batchPricingPatch(other, sent);
      const PosProductPrices none;
      // The first patch already dealt with the master price, hence false and default prices here.
      QCoro::Task<> each = till.updateSingleProductLocally(productId, same, false, none);
      co_await std::move(each);
    }
  }
  co_return Result{Outcome::saved, {}};
}
