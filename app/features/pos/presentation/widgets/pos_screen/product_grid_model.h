#pragma once

// The product grid's list model: one row per key of the filtered product list,
// the product decoded from "pos_products" only when a card is painted (a few
// hundred kept). What the cards show of the cart comes through setCartView: a
// change repaints only the cards whose cart quantity changed, or every card when
// the payment method or the discounts switch changed.

#include "features/pos/presentation/widgets/pos_screen/product_tile.h"

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QSet>
#include <QStringList>

class LocalCollection;

// The cart as the cards see it: payment method, discounts switch and the
// quantity in the cart per product server id.
struct ProductTileCartView {
  QString paymentMethod = QStringLiteral("cash");
  bool discountsEnabled = true;
  QHash<QString, double> quantities{};
};

class ProductGridModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit ProductGridModel(LocalCollection& products, QObject* parent = nullptr);

  // A new filtered list; unchanged keys keep the view where it is (their cards
  // are repainted, their content may have changed).
  void setKeys(const QStringList& keys, const QSet<QString>& pinned);
  void setCartView(ProductTileCartView view);
  void setCurrency(const QString& currency);

  [[nodiscard]] const QStringList& keys() const { return m_keys; }
  // The product of a row, decoded.
  [[nodiscard]] PosProduct productAt(int row) const;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 signals:
  // Rows repainted by the last cart change (for tests and the bench).
  void cartRowsChanged(int rows);

 private:
  LocalCollection& m_products;
  QStringList m_keys;
  QHash<QString, int> m_rowOf;
  bool m_rowsKnown = false;
  QSet<QString> m_pinned;
  ProductTileCartView m_cart;
  QString m_currency = QStringLiteral("LKR");
  mutable QCache<QString, PosProduct> m_decoded{512};
};
