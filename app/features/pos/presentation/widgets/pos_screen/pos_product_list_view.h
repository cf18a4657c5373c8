#pragma once

// The list of matching products inside the focused panel's suggestion box: a
// header bar ("Search Results (n products)" while there is a query, else
// "Offline Catalog (…)", "Scroll to view all" beyond four), then one dense row
// per product (name with its discount and scale labels; price and stock; its
// codes; an add mark), painted by a delegate over the keys of the cached
// products (every match is listed, decoded only when painted). A click on a row
// closes the suggestions and hands the product on. No row takes the keyboard
// focus: the entry line keeps it.

#include "features/pos/presentation/widgets/pos_screen/product_grid_model.h"

#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class LocalCollection;
class QLabel;
class QListView;

class PosProductRowDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 64;

  explicit PosProductRowDelegate(bool isDark, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  bool m_dark;
};

class PosProductListView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeaderHeight = 32;

  PosProductListView(LocalCollection& products, bool isDark, QWidget* parent = nullptr);

  // The products to list (keys of "pos_products", already filtered and ordered)
  // and the query they answer.
  void setProducts(const QStringList& keys, const QString& query);
  void setCartView(ProductTileCartView view);
  void setCurrency(const QString& currency);

  // Closes the suggestions, then hands the product on.
  void selectProduct(const PosProduct& product);
  std::function<void()> onClose{};
  std::function<void(const PosProduct&)> onProductSelected{};

  [[nodiscard]] QListView* list() const { return m_list; }
  [[nodiscard]] ProductGridModel* model() const { return m_model; }
  [[nodiscard]] QString headerText() const;
  [[nodiscard]] bool showsScrollHint() const;
  // The header and every row, for the box to fit.
  [[nodiscard]] int contentHeight() const;

 private:
  ProductGridModel* m_model;
  QListView* m_list;
  QLabel* m_headerIcon;
  QLabel* m_header;
  QWidget* m_scrollHint;
  bool m_dark;
};
