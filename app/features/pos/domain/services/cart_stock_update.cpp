/*
 * Works out which cached product records change when a sale is recorded, and returns them without
 * writing to the collection. Quantities of earlier saved lines are put back first, then the cart's
 * lines are taken off, both on the same working copies. Each product therefore appears once in the
 * result with the net effect, in the order it was first touched.
 */
#include "features/pos/domain/services/cart_stock_update.h"

#include "core/storage/local_store.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Prices are doubles, so they are matched within a tolerance: 10.004 counts as 10, 10.02 does not.
bool near(double a, double b) { return std::abs(a - b) < 0.01; }

bool optionAtPrice(const ProductBatchModel& batch, double price) {
  for (const QJsonObject& o : batch.sellingOptions) {
    const QJsonValue v = o.value(QStringLiteral("price"));
    // A price that is not a number becomes -1, which cannot match a price of zero or more.
    if (near(v.isDouble() ? v.toDouble() : -1, price)) return true;
  }
  return false;
}

// The records being changed, each read once from the collection.
class Working {
 public:
  explicit Working(const LocalCollection& products) : m_products(products) {}

  // The record under the id, or none when the collection has none.
  PosProduct* record(const QString& id) {
    if (const auto it = m_records.find(id); it != m_records.end()) return &it->second;
    const std::optional<QJsonValue> stored = m_products.get(id);
    if (!stored || !stored->isObject()) return nullptr;
    // References into a std::map stay valid when more records are added, so the returned pointer
    // can be changed in place.
    return &add(id, PosProduct::fromJson(stored->toObject()));
  }
  PosProduct& add(const QString& id, PosProduct record) {
    m_order.push_back(id);
    return m_records.emplace(id, std::move(record)).first->second;
  }

  std::vector<std::pair<QString, QJsonObject>> take() {
    std::vector<std::pair<QString, QJsonObject>> out;
    for (const QString& id : m_order) out.emplace_back(id, m_records[id].toJson().toQJson().toObject());
    return out;
  }

 private:
  const LocalCollection& m_products;
  std::map<QString, PosProduct> m_records;
  std::vector<QString> m_order;
};

void putBack(PosProduct& record, const CartStockUpdate::SavedLine& line) {
  record.currentStock += line.quantity;
  QList<ProductBatchModel>& batches = record.batches;
  if (batches.isEmpty()) return;
  // When no batch matches, the quantity goes to the first one, so that the batches still receive
  // what currentStock received.
  qsizetype target = 0;
  for (qsizetype i = 0; i < batches.size(); ++i) {
    const ProductBatchModel& b = batches[i];
    if (line.batchId ? b.id == *line.batchId : near(b.sellingPrice, line.unitPrice)) {
      target = i;
      break;
    }
  }
  batches[target].stockLevel += line.quantity;
}

void takeOff(PosProduct& record, const CartItem& line) {
  record.currentStock -= line.quantity;
  QList<ProductBatchModel>& batches = record.batches;
  double remaining = line.quantity;
  const auto take = [&](ProductBatchModel& b) {
    // A batch below zero gives nothing (it would otherwise add to the rest).
    const double taken = std::min(remaining, std::max(0.0, b.stockLevel));
    b.stockLevel -= taken;
    remaining -= taken;
  };
  // The first pass drains the batches that match the line, the second takes the rest from any
  // batch with stock. Selling 5 with 3 in the matching batch and 10 in another takes 3 and then 2.
  // What no batch can cover comes off currentStock alone, which may go below zero.
  for (ProductBatchModel& b : batches) {
    if (remaining <= 0) break;
    const bool eligible =
        line.batchId ? b.id == *line.batchId : near(b.sellingPrice, line.unitPrice) || optionAtPrice(b, line.unitPrice);
    if (eligible) take(b);
  }
  for (ProductBatchModel& b : batches) {
    if (remaining <= 0) break;
    if (b.stockLevel > 0) take(b);
  }
}

}  // namespace

std::vector<std::pair<QString, QJsonObject>> CartStockUpdate::changes(const LocalCollection& products,
                                                                      const QList<SavedLine>& putBackLines,
                                                                      const QList<CartItem>& sold,
                                                                      const QSet<QString>& notCached) {
  Working working(products);
  // Putting back has to come first, since takeOff skips empty batches and would miss the returned
  // stock. Changing a sale from 3 to 5 with 10 left gives 13, then 8.
  for (const SavedLine& line : putBackLines) {
    if (line.productId.isEmpty()) continue;
    if (PosProduct* record = working.record(line.productId)) putBack(*record, line);
  }
  for (const CartItem& line : sold) {
    const QString& id = line.product.serverId;
    PosProduct* record = working.record(id);
    if (!record) {
      if (id.isEmpty() || notCached.contains(id)) continue;
      // Not cached (any more): the line's own snapshot carries the change.
      record = &working.add(id, line.product);
    }
    takeOff(*record, line);
  }
  return working.take();
}
