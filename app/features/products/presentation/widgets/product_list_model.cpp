/*
 * Feeds the product list and sizes and paints its rows. setProducts compares the new list with the
 * held one by id and reports just the rows that came or went, so the view need not be reset. The
 * delegate fetches products and row numbers straight from the model, so it must be used on a
 * ProductListModel itself and not on a proxy. An optional progress row follows the last product
 * and has to be told apart before a product is looked up.
 */
#include "features/products/presentation/widgets/product_list_model.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/loading_more_row.h"

#include <QAbstractItemView>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

// Old A B C and new A X C share one row at each end, so B is removed at row 1 and X inserted
// there.
void ProductListModel::setProducts(const QList<ProductModel>& products, int total, bool progressRow) {
  const int oldCount = int(m_products.size());
  const int newCount = int(products.size());
  // The rows both lists start and end with stay; the middle is replaced.
  int prefix = 0;
  while (prefix < oldCount && prefix < newCount && m_products.at(prefix).id == products.at(prefix).id) ++prefix;
  // Stopping short of the prefix keeps a row from counting twice: for old A and new A A the suffix
  // stays 0 and one row is added.
  int suffix = 0;
  while (suffix < oldCount - prefix && suffix < newCount - prefix &&
         m_products.at(oldCount - 1 - suffix).id == products.at(newCount - 1 - suffix).id) {
    ++suffix;
  }
  const int removed = oldCount - prefix - suffix;
  const int added = newCount - prefix - suffix;
  // The held list becomes the new one (shared, not copied) as the rows come and
  // go; rows kept may carry new values (an edit, a stock change) and repaint.
  if (removed > 0) {
    beginRemoveRows({}, prefix, prefix + removed - 1);
    // Between the two signals the row count must match what was announced. With insertions still
    // to come only the old middle is cut out; without them the new list already has the right
    // size.
    if (added > 0) {
      m_products.remove(prefix, removed);
    } else {
      m_products = products;
    }
    endRemoveRows();
  }
  if (added > 0) {
    beginInsertRows({}, prefix, prefix + added - 1);
    m_products = products;
    endInsertRows();
  }
  m_products = products;
  m_total = total;
  // Handled once the products are settled, since the row sits at newCount, right behind the last
  // of them.
  if (m_progress != progressRow) {
    if (progressRow) {
      beginInsertRows({}, newCount, newCount);
      m_progress = true;
      endInsertRows();
    } else {
      beginRemoveRows({}, newCount, newCount);
      m_progress = false;
      endRemoveRows();
    }
  }
  // Covers the kept rows too: a new total changes their row numbers even when the products are the
  // same.
  if (newCount > 0) emit dataChanged(index(0), index(newCount - 1));
}

// Numbers run downwards: with a total of 120, row 0 shows 120 and row 19 shows 101. Without a
// total the loaded rows are counted.
int ProductListModel::rowNumber(int row) const {
  const int count = m_total > 0 ? m_total : int(m_products.size());
  return count - row;
}

int ProductListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_products.size()) + (m_progress ? 1 : 0);
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int row = index.row();
  // Must come before the lookup below, as this row lies past the end of m_products.
  if (isProgressRow(row)) {
    if (role == ProgressRowRole) return true;
    return LoadingMoreRow::text(role, QStringLiteral("Loading more items"));
  }
  const ProductModel& p = m_products.at(row);
  switch (role) {
    case Qt::DisplayRole:
      return p.name;
    case ProductIdRole:
      return p.id;
    case RowNumberRole:
      return rowNumber(row);
    case ProgressRowRole:
      return false;
    case Qt::AccessibleTextRole: {
      ProductRowInput input;
      input.product = p;
      input.rowNumber = rowNumber(row);
      return ProductRows::accessibleText(input);
    }
    default:
      return {};
  }
}

namespace {

// Expects a product row; paint deals with the progress row before calling this.
ProductRowInput inputFor(const ProductRowLook& look, const QModelIndex& index) {
  const auto* model = static_cast<const ProductListModel*>(index.model());
  ProductRowInput input;
  input.product = model->productAt(index.row());
  input.isDark = look.isDark;
  input.currencySymbol = look.currencySymbol;
  input.canDelete = look.canDelete;
  input.rowNumber = model->rowNumber(index.row());
  return input;
}

}  // namespace

void ProductRowDelegate::setLook(ProductRowLook look) {
  // Compared before the look is replaced. The cached heights belong to cards, so a change of
  // layout drops them.
  if (look.wide != m_look.wide) m_heights.clear();
  m_look = std::move(look);
}

QSize ProductRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int width = std::max(1, option.rect.width());
  const auto* model = static_cast<const ProductListModel*>(index.model());
  if (model->isProgressRow(index.row())) return {width, LoadingMoreRow::kHeight};
  // A long list measures every row it holds whenever rows come or go: a row's
  // height comes from its fields, and only a card's wrapped description is
  // measured, once per width while the text stays the same.
  const ProductModel& product = model->productAt(index.row());
  if (m_look.wide) return {width, ProductTableRow::heightFor(product)};
  if (product.description.isEmpty()) return {width, ProductCard::heightFor(product, width)};
  // The cache holds heights for a single width, so a resize empties it.
  if (width != m_heightsWidth) {
    m_heights.clear();
    m_heightsWidth = width;
  }
  // An edit to one of these fields changes the key, and the new height then replaces the old one
  // under the same id.
  const size_t key = qHashMulti(0, product.description, product.category.has_value(), product.isWeighted,
                                product.sku.isEmpty(), product.barcode.isEmpty(), product.isTracked());
  const auto found = m_heights.constFind(product.id);
  if (found != m_heights.constEnd() && found->key == key) return {width, found->height};
  const int height = ProductCard::heightFor(product, width);
  m_heights.insert(product.id, MeasuredHeight{key, height});
  return {width, height};
}

void ProductRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (index.data(ProductListModel::ProgressRowRole).toBool()) {
    LoadingMoreRow::paint(*painter, option.rect, Tokens::light().brand);
    return;
  }
  const ProductRowInput input = inputFor(m_look, index);
  ProductRowPaintState state;
  state.hovered = option.state & QStyle::State_MouseOver;
  // The focus mark needs a row that is both focused and selected.
  state.focused = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected);
  // Only the row being dragged is shifted; the others are drawn in place.
  state.dragOffset = index.row() == dragRow() ? dragOffset() : 0;
  if (m_look.wide) {
    ProductTableRow::paint(*painter, option.rect, input, state);
  } else {
    ProductCard::paint(*painter, option.rect, input, state);
  }
}
