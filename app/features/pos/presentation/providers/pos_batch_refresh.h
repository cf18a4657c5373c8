#pragma once

// The one way the point of sale brings a product's batches up to date: the
// batches in stock from the back end, and the product kept in the POS store
// with them. A scan that finds several prices and the picker it then opens read
// one answer and write the record once.

#include "features/pos/data/local/models/pos_product.h"
#include "features/products/data/models/product_batch_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

class PosBatchRefresh {
 public:
  // An answer fetched this recently is fresh enough for the next caller.
  static constexpr qint64 kReuseMs = 5000;

  // cached: an answer the batch lookup already holds will do; fresh: an answer
  // older than kReuseMs is fetched again.
  enum class Age { cached, fresh };

  explicit PosBatchRefresh(Ref ref) : m_ref(std::move(ref)) {}

  // The product's batches with stock, waiting at most `limit` for the back
  // end; none when no answer came in time or the fetch failed.
  QCoro::Task<std::optional<QList<ProductBatchModel>>> inStock(QString productId, Age age,
                                                               std::chrono::milliseconds limit);

  // Writes the product's batches as they are now into its record in the POS
  // store (the whole product when none is stored), unless the stored record is
  // already the same. A failed write fails.
  QCoro::Task<> keep(PosProduct product);

  // Sign-out: no answer is fresh any more.
  void forget() { m_fetchedAt.clear(); }

 private:
  Ref m_ref;
  QHash<QString, qint64> m_fetchedAt;
};

extern const Provider<PosBatchRefresh> posBatchRefreshProvider;
