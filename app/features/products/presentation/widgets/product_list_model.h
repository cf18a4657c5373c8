#pragma once

// The catalogue list's rows: one list model over the held products (followed by
// a progress row while more pages may come) and the delegate that paints each as
// a ProductCard (narrow) or a ProductTableRow (wide). A new list is matched
// against the held one by id: the rows in common stay, the ones that came are
// inserted and the ones that went are removed, so a page appends rows and a
// delete takes one out without resetting the view.
//
// Row numbers are not stored: the row at i shows count - i, where count is the
// catalogue total when above 0, else the number of held items.

#include "features/products/data/models/product_model.h"

#include "core/widgets/list_row_swipe.h"
#include "pickers/product_rows.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;
class QVariantAnimation;

class ProductListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { ProductIdRole = Qt::UserRole + 1, RowNumberRole, ProgressRowRole };

  explicit ProductListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Takes the list; `total` numbers the rows, `progressRow` adds the last row.
  void setProducts(const QList<ProductModel>& products, int total, bool progressRow);
  [[nodiscard]] int productCount() const { return int(m_products.size()); }
  [[nodiscard]] const ProductModel& productAt(int row) const { return m_products.at(row); }
  [[nodiscard]] bool isProgressRow(int row) const { return row >= m_products.size(); }
  [[nodiscard]] int rowNumber(int row) const;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<ProductModel> m_products;
  int m_total = 0;
  bool m_progress = false;
};

// How every row is painted now.
struct ProductRowLook {
  bool wide = true;
  bool isDark = false;
  QString currencySymbol = QStringLiteral("Rs.");
  bool canDelete = false;
};

class ProductRowDelegate : public QStyledItemDelegate, public RowDrag {
 public:
  explicit ProductRowDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  void setLook(ProductRowLook look);
  [[nodiscard]] const ProductRowLook& look() const { return m_look; }
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  struct MeasuredHeight {
    size_t key = 0;
    int height = 0;
  };
  ProductRowLook m_look;
  // Row heights by product id, for m_heightsWidth.
  mutable QHash<QString, MeasuredHeight> m_heights;
  mutable int m_heightsWidth = -1;
};
