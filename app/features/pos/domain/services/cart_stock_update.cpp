#include "features/pos/domain/services/cart_stock_update.h"

#include "core/storage/local_store.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

double numberIn(const QJsonObject& map, const QString& key, double none) {
  const QJsonValue v = map.value(key);
  return v.isDouble() ? v.toDouble() : none;
}

// "_id", or "id" when "_id" is missing, as text.
QString batchIdOf(const QJsonObject& batch) {
  const QJsonValue id = batch.value(QStringLiteral("_id"));
  if (!id.isUndefined() && !id.isNull()) return JsonReader::textOf(id);
  const QJsonValue plain = batch.value(QStringLiteral("id"));
  return plain.isUndefined() || plain.isNull() ? QString() : JsonReader::textOf(plain);
}

bool near(double a, double b) { return std::abs(a - b) < 0.01; }

bool optionAtPrice(const QJsonObject& batch, double price) {
  for (const QJsonValue& o : batch.value(QStringLiteral("sellingOptions")).toArray()) {
    if (o.isObject() && near(numberIn(o.toObject(), QStringLiteral("price"), -1), price)) return true;
  }
  return false;
}

// The records being changed, each read once from the collection.
class Working {
 public:
  explicit Working(const LocalCollection& products) : m_products(products) {}

  // The record under the id, or none when the collection has none.
  QJsonObject* record(const QString& id) {
    if (const auto it = m_records.find(id); it != m_records.end()) return &it->second;
    const std::optional<QJsonValue> stored = m_products.get(id);
    if (!stored || !stored->isObject()) return nullptr;
    return &add(id, stored->toObject());
  }
  QJsonObject& add(const QString& id, QJsonObject record) {
    m_order.push_back(id);
    return m_records.emplace(id, std::move(record)).first->second;
  }

  std::vector<std::pair<QString, QJsonObject>> take() {
    std::vector<std::pair<QString, QJsonObject>> out;
    for (const QString& id : m_order) out.emplace_back(id, std::move(m_records[id]));
    return out;
  }

 private:
  const LocalCollection& m_products;
  std::map<QString, QJsonObject> m_records;
  std::vector<QString> m_order;
};

void addStock(QJsonObject& record, double quantity) {
  record.insert(QStringLiteral("currentStock"), numberIn(record, QStringLiteral("currentStock"), 0) + quantity);
}

void putBack(QJsonObject& record, const CartStockUpdate::SavedLine& line) {
  addStock(record, line.quantity);
  QJsonArray batches = record.value(QStringLiteral("batches")).toArray();
  if (batches.isEmpty()) return;
  qsizetype target = 0;
  for (qsizetype i = 0; i < batches.size(); ++i) {
    const QJsonObject b = batches[i].toObject();
    const bool match = line.batchId ? batchIdOf(b) == *line.batchId
                                    : near(numberIn(b, QStringLiteral("sellingPrice"), 0), line.unitPrice);
    if (match) {
      target = i;
      break;
    }
  }
  QJsonObject b = batches[target].toObject();
  b.insert(QStringLiteral("stockLevel"), numberIn(b, QStringLiteral("stockLevel"), 0) + line.quantity);
  batches[target] = b;
  record.insert(QStringLiteral("batches"), batches);
}

void takeOff(QJsonObject& record, const CartItem& line) {
  addStock(record, -line.quantity);
  QJsonArray batches = record.value(QStringLiteral("batches")).toArray();
  if (batches.isEmpty()) return;
  double remaining = line.quantity;
  const auto take = [&](qsizetype i) {
    QJsonObject b = batches[i].toObject();
    const double level = numberIn(b, QStringLiteral("stockLevel"), 0);
    // A batch below zero gives nothing (it would otherwise add to the rest).
    const double taken = std::min(remaining, std::max(0.0, level));
    b.insert(QStringLiteral("stockLevel"), level - taken);
    batches[i] = b;
    remaining -= taken;
  };
  for (qsizetype i = 0; i < batches.size() && remaining > 0; ++i) {
    const QJsonObject b = batches[i].toObject();
    const bool eligible = line.batchId ? batchIdOf(b) == *line.batchId
                                       : near(numberIn(b, QStringLiteral("sellingPrice"), 0), line.unitPrice) ||
                                             optionAtPrice(b, line.unitPrice);
    if (eligible) take(i);
  }
  for (qsizetype i = 0; i < batches.size() && remaining > 0; ++i) {
    if (numberIn(batches[i].toObject(), QStringLiteral("stockLevel"), 0) > 0) take(i);
  }
  record.insert(QStringLiteral("batches"), batches);
}

}  // namespace

std::vector<std::pair<QString, QJsonObject>> CartStockUpdate::changes(const LocalCollection& products,
                                                                      const QList<SavedLine>& putBackLines,
                                                                      const QList<CartItem>& sold,
                                                                      const QSet<QString>& notCached) {
  Working working(products);
  for (const SavedLine& line : putBackLines) {
    if (line.productId.isEmpty()) continue;
    if (QJsonObject* record = working.record(line.productId)) putBack(*record, line);
  }
  for (const CartItem& line : sold) {
    const QString& id = line.product.serverId;
    QJsonObject* record = working.record(id);
    if (!record) {
      if (id.isEmpty() || notCached.contains(id)) continue;
      // Not cached (any more): the line's own snapshot carries the change.
      record = &working.add(id, line.product.toJson().toQJson().toObject());
    }
    takeOff(*record, line);
  }
  return working.take();
}
