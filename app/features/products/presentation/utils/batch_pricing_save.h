#pragma once

// Saving a batch's new prices: the checks, the one request, then the batch
// list reloaded, the product reloaded when its master price changed, and the
// till's local catalogue patched so it sells at the new prices at once (every
// active batch when the prices went to all of them).

#include "features/products/data/models/product_batch_model.h"
#include "features/products/domain/batch_pricing/batch_price_option_row.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class BatchPricingSave {
 public:
  // Not an aggregate: it is passed to coroutines (see the note in DESIGN on
  // co_await operands).
  BatchPricingSave() = default;

  enum class Outcome { refused, failed, saved };
  struct Result {
    Outcome outcome = Outcome::refused;
    QString message{};  // the refusal or the failure; empty when saved
  };

  QString productId{};
  ProductBatchModel batch{};
  // The product's other "ACTIVE" batches, repriced on the till too with
  // applyToAllBatches.
  QList<ProductBatchModel> otherActiveBatches{};
  BatchPriceOptionRow standard{};
  QList<BatchPriceOptionRow> tiers{};
  bool warrantyMode = false;
  BatchPricingChoice choice{};

  // The first problem, or none.
  [[nodiscard]] std::optional<QString> problem() const;
  // The request's body.
  [[nodiscard]] OrderedJson body() const;
  // The checks, the request and what follows it. Never throws.
  QCoro::Task<Result> run(ProviderContainer& container) const;
  // The failure's text without its type prefixes, or the fallback.
  [[nodiscard]] static QString failureText(const QString& error);
};
