#pragma once

// The cached stock a recorded sale changes in "pos_products": the lines of a
// saved sale being edited are put back first, then the cart's lines are taken
// off, each from its own batch (or the batches at its price) first and then
// from any batch with stock. Worked out from the records as they are when
// called; nothing is written here, so the caller can write the records in one
// transaction with the rest of the sale.

#include "features/pos/domain/models/cart_state.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class LocalCollection;

struct CartStockUpdate {
  // A line of the saved sale, as it was loaded, whose quantity goes back.
  struct SavedLine {
    QString productId{};
    double quantity = 0.0;
    double unitPrice = 0.0;
    std::optional<QString> batchId{};
  };

  // The changed records, keyed by server id, in the order they were first
  // changed. Lines whose product is in `notCached` (placeholders of a saved
  // sale whose product left the catalogue) and is not in the collection are
  // left out: such a product is never written into the catalogue.
  [[nodiscard]] static std::vector<std::pair<QString, QJsonObject>> changes(const LocalCollection& products,
                                                                            const QList<SavedLine>& putBack,
                                                                            const QList<CartItem>& sold,
                                                                            const QSet<QString>& notCached);
};
