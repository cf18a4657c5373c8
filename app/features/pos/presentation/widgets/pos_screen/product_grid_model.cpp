/*
 * Serves the product cards' rows from a plain list of keys, reading and decoding each product from
 * the collection on first request and keeping it in a bounded cache. data joins that product with
 * the pinned set, the cart view and the currency into the ProductTileData that the delegate
 * paints. The setters swap one of these inputs and then signal the rows to repaint. Since setKeys
 * is what empties the cache, a changed stored product is sure to show only after that call.
 */
#include "features/pos/presentation/widgets/pos_screen/product_grid_model.h"

#include "core/storage/local_store.h"

#include <QJsonObject>

ProductGridModel::ProductGridModel(LocalCollection& products, QObject* parent)
    : QAbstractListModel(parent), m_products(products) {}

void ProductGridModel::setKeys(const QStringList& keys, const QSet<QString>& pinned) {
  // Cleared even when the keys are the same, or cards already decoded would repaint with their old
  // content.
  m_decoded.clear();
  m_pinned = pinned;
  if (keys == m_keys) {
    // An empty list has no last row to name, hence the guard.
    if (!m_keys.isEmpty()) emit dataChanged(index(0), index(static_cast<int>(m_keys.size()) - 1));
    return;
  }
  beginResetModel();
  m_keys = keys;
  // Rows by key are found when a cart change needs them.
  m_rowOf.clear();
  m_rowsKnown = false;
  endResetModel();
}

void ProductGridModel::setCartView(ProductTileCartView view) {
  const bool everyCard = view.paymentMethod != m_cart.paymentMethod || view.discountsEnabled != m_cart.discountsEnabled;
  // The products whose quantity differs between the old and the new view.
  QSet<QString> changed;
  // A missing product counts as 0 in both loops: going from {A:1, B:2} to {A:1, C:3} marks C here
  // and B in the next loop.
  for (auto it = view.quantities.constBegin(); it != view.quantities.constEnd(); ++it) {
    if (m_cart.quantities.value(it.key(), 0.0) != it.value()) changed.insert(it.key());
  }
  for (auto it = m_cart.quantities.constBegin(); it != m_cart.quantities.constEnd(); ++it) {
    if (!view.quantities.contains(it.key()) && it.value() != 0.0) changed.insert(it.key());
  }
  m_cart = std::move(view);
  if (everyCard) {
    if (!m_keys.isEmpty()) emit dataChanged(index(0), index(static_cast<int>(m_keys.size()) - 1));
    emit cartRowsChanged(static_cast<int>(m_keys.size()));
    return;
  }
  // The index is built once per key list, so later cart changes look rows up without scanning.
  if (!m_rowsKnown && !changed.isEmpty()) {
    m_rowOf.reserve(m_keys.size());
    for (int i = 0; i < m_keys.size(); ++i) m_rowOf.insert(m_keys.at(i), i);
    m_rowsKnown = true;
  }
  int rows = 0;
  for (const QString& key : changed) {
    const auto row = m_rowOf.constFind(key);
    // The cart may hold products that the current filter leaves out; they have no card to repaint.
    if (row == m_rowOf.constEnd()) continue;
    emit dataChanged(index(*row), index(*row), {ProductTile::kTileRole});
    ++rows;
  }
  emit cartRowsChanged(rows);
}

void ProductGridModel::setCurrency(const QString& currency) {
  if (currency == m_currency) return;
  m_currency = currency;
  if (!m_keys.isEmpty()) emit dataChanged(index(0), index(static_cast<int>(m_keys.size()) - 1));
}

PosProduct ProductGridModel::productAt(int row) const {
  if (row < 0 || row >= m_keys.size()) return {};
  const QString& key = m_keys.at(row);
  if (const PosProduct* cached = m_decoded.object(key)) return *cached;
  const auto stored = m_products.get(key);
  auto* product = new PosProduct(PosProduct::fromJson(stored ? stored->toObject() : QJsonObject()));
  if (product->serverId.isEmpty()) product->serverId = key;
  // Copied before the insert, because the cache then owns the object and may delete it.
  const PosProduct copy = *product;
  m_decoded.insert(key, product);
  return copy;
}

int ProductGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_keys.size());
}

QVariant ProductGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_keys.size()) return {};
  if (role == Qt::DisplayRole) return productAt(index.row()).name;
  if (role == Qt::AccessibleTextRole) {
    // What the card shows a person: the name, the price line and the stock.
    const PosProduct product = productAt(index.row());
    QStringList parts{product.name, pos_tile::priceRangeText(product, m_currency)};
    if (product.productType == QLatin1String("product")) {
      parts << pos_tile::stockChipText(product.currentStock, pos_tile::stockUnit(product),
                                       pos_tile::isOutOfStock(product), pos_tile::isLowStock(product));
    }
    return parts.join(QStringLiteral(", "));
  }
  if (role != ProductTile::kTileRole) return {};
  ProductTileData tile;
  tile.product = productAt(index.row());
  tile.pinned = m_pinned.contains(m_keys.at(index.row()));
  tile.cartQuantity = m_cart.quantities.value(tile.product.serverId, 0.0);
  tile.paymentMethod = m_cart.paymentMethod;
  tile.discountsEnabled = m_cart.discountsEnabled;
  tile.currency = m_currency;
  return QVariant::fromValue(tile);
}
