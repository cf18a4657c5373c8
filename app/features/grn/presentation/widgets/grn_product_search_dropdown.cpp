/*
 * Filters the loaded products by the text of a search field and floats the result under an anchor
 * widget. New products, and each call after the text changes, go through refresh(), which refills
 * the row model and, while a list is open, chooses between the rows, the progress label and the
 * empty box. The row model belongs to the dropdown and outlives the floating list, so filtering
 * also works while closed and open() only builds widgets around it. The delegate reads the
 * products straight from the model's list. Clicks and the keyboard pick end in the same onSelect
 * callback, and closing afterwards is left to the caller.
 */
#include "features/grn/presentation/widgets/grn_product_search_dropdown.h"

#include "features/grn/domain/wizard/grn_add_line.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/grn_product_chips.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// The rows shown: the retained products in their order.
class GrnProductRows : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  QList<ProductModel> shown;
  QString query;

  // Rows and query change inside one model reset because the delegate derives tags and heights
  // from both; a view must not measure new rows against the old query. The reset also drops the
  // view's current index, so refresh() puts m_current back to -1 with it.
  void reset(QList<ProductModel> rows, QString q) {
    beginResetModel();
    shown = std::move(rows);
    query = std::move(q);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(shown.size()); }
  // Serves the name alone, for display and screen readers; the delegate takes stock and codes from
  // shown directly.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= shown.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return shown.at(index.row()).name;
    return {};
  }
};

namespace {

QString grnDropdownStock(const ProductModel& p) {
  const double s = p.stockLevel;
  const QString n = s == std::floor(s) ? QString::number(static_cast<qint64>(s)) : QString::number(s, 'f', 2);
  return QStringLiteral("Stock: ") + n + QLatin1Char(' ') + GrnAddLine::unitOf(p.measurementUnit, p.isWeighted);
}

class GrnDropdownDelegate : public QStyledItemDelegate {
 public:
  GrnDropdownDelegate(GrnProductRows* rows, bool isDark, QObject* parent)
      : QStyledItemDelegate(parent), m_rows(rows), m_dark(isDark) {}

  // A row is 40 high for the name and its padding, plus the chips and a gap of 4 when there are
  // tags: chips 18 high make it 62. The width offered to the chips is the row less 140 but at
  // least 200, so a row of 400 offers 260 and one of 320 offers 200.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const ProductModel& p = m_rows->shown.at(index.row());
    const auto tags = GrnProductChips::tagsOf(p.sku, p.barcode, p.pluCode, p.isWeighted, m_rows->query);
    const int width = std::max(200, option.rect.width() - 140);
    const int chips = GrnProductChips::height(tags, width);
    return {option.rect.width(), 20 + 20 + (chips > 0 ? chips + 4 : 0)};
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const ColorTokens& t = Tokens::of(m_dark);
    const ProductModel& item = m_rows->shown.at(index.row());
    const QRect r = option.rect;
    p->save();
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) p->fillRect(r, t.raisedSurface);
    QFont name = AppTextStyles::bodyMedium(m_dark).font();
    name.setWeight(QFont::Bold);
    QFont small = name;
    small.setWeight(QFont::Normal);
    small.setPixelSize(12);
    const QString stock = grnDropdownStock(item);
    // Measured before the name is drawn, because the name and the chips only get the width the
    // stock leaves over.
    const int stockWidth = QFontMetrics(small).horizontalAdvance(stock) + 8;
    p->setFont(name);
    p->setPen(t.text);
    // In a row 400 wide with a stock text of 80, stockWidth is 88 and the name is cut to 400 - 24
    // - 88 = 288.
    const QRect nameRect(r.left() + 12, r.top() + 8, r.width() - 24 - stockWidth, 20);
    p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(name).elidedText(item.name, Qt::ElideRight, nameRect.width()));
    p->setFont(small);
    p->setPen(t.mutedText);
    p->drawText(QRect(r.right() - 12 - stockWidth, r.top(), stockWidth, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                stock);
    // Built from the same fields and query as in sizeHint(), which reserved the height for them;
    // change both calls together.
    const auto tags = GrnProductChips::tagsOf(item.sku, item.barcode, item.pluCode, item.isWeighted, m_rows->query);
    GrnProductChips::paint(*p, QRect(r.left() + 12, r.top() + 32, r.width() - 24 - stockWidth, r.height() - 34), tags,
                           m_dark);
    p->setPen(t.border);
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p->restore();
  }

 private:
  GrnProductRows* m_rows;
  bool m_dark;
};

}  // namespace

GrnProductSearchDropdown::GrnProductSearchDropdown(QLineEdit* field, QWidget* anchor, bool isDark, QObject* parent)
    : QObject(parent), m_field(field), m_anchor(anchor), m_dark(isDark), m_rows(new GrnProductRows(this)) {}

// The floating list is not a child of this object, so it has to be taken down here.
GrnProductSearchDropdown::~GrnProductSearchDropdown() { close(); }

// Only stores the flag; the rows follow at the next refresh(), which setProducts() also runs.
void GrnProductSearchDropdown::setIncludeIngredients(bool on) { m_ingredients = on; }

void GrnProductSearchDropdown::setProducts(const QList<ProductModel>& products, bool loading) {
  m_products = products;
  m_loading = loading;
  refresh();
}

void GrnProductSearchDropdown::open() {
  // A second call while the list is open does nothing, so the widgets are built once per opening.
  if (m_list || !m_anchor->isVisible()) return;
  const int width = m_anchor->width() > 0 ? m_anchor->width() : 320;
  auto* list = new AnchoredFloatingList(m_anchor, 50, kMaxHeight, width);
  list->setAccessibleName(QStringLiteral("Products"));
  QListView* view = list->listView();
  view->setObjectName(QStringLiteral("grnProductList"));
  view->setAccessibleName(QStringLiteral("Products"));
  // Neither the view nor the create button accepts focus, so a click leaves the caret in the
  // search field.
  view->setFocusPolicy(Qt::NoFocus);
  view->setUniformItemSizes(false);
  view->setMouseTracking(true);
  view->setModel(m_rows);
  // A view does not take ownership of its delegate, so the view is passed as parent to have it
  // deleted along with it.
  view->setItemDelegate(new GrnDropdownDelegate(m_rows, m_dark, view));
  QObject::connect(view, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.row() < m_rows->shown.size() && onSelect) onSelect(m_rows->shown.at(index.row()));
  });
  const ColorTokens& t = Tokens::of(m_dark);
  m_progress = PanelParts::label(QStringLiteral("Loading products..."), AppTextStyles::bodySmall(m_dark, true), list,
                                 Qt::AlignCenter);
  m_progress->setMinimumHeight(48);
  list->addBelowList(m_progress);
  m_emptyBox = new QWidget(list);
  auto* col = new QVBoxLayout(m_emptyBox);
  col->setContentsMargins(12, 14, 12, 14);
  col->setSpacing(8);
  m_empty = PanelParts::label(QStringLiteral("No products found"), AppTextStyles::bodyMedium(m_dark, true), m_emptyBox,
                              Qt::AlignCenter);
  col->addWidget(m_empty);
  m_create = PanelParts::textButton(QString(), TextColors::onSurface(t.brand, m_dark), m_emptyBox);
  m_create->setIcon(LineIcons::icon(LineIcon::plus, TextColors::onSurface(t.brand, m_dark), 16));
  m_create->setFocusPolicy(Qt::NoFocus);
  QObject::connect(m_create, &QPushButton::clicked, this, [this] {
    if (onCreate) onCreate();
  });
  col->addWidget(m_create, 0, Qt::AlignHCenter);
  list->addBelowList(m_emptyBox);
  // Set only after all the parts exist, since refresh() touches each of them as soon as m_list is
  // set. Refreshing before show() makes the list appear already filled and laid out.
  m_list = list;
  m_current = -1;
  refresh();
  list->show();
  list->raise();
}

void GrnProductSearchDropdown::close() {
  m_current = -1;
  if (!m_list) return;
  // The members are cleared before hide(), so anything that runs during hiding already finds the
  // dropdown closed; the part pointers must go too, as they point into the list.
  AnchoredFloatingList* list = m_list.data();
  m_list = nullptr;
  m_empty = nullptr;
  m_progress = nullptr;
  m_create = nullptr;
  m_emptyBox = nullptr;
  list->hide();
  // Gone on the next turn of the loop (a click on the list may be closing it):
  // a hidden list left waiting would show again with its anchor.
  const QPointer<AnchoredFloatingList> gone(list);
  // The timer hangs on qApp, not on this object, so it still fires when close() was called from
  // the destructor. If the window deletes the list first, the QPointer is null and the delete does
  // nothing.
  QTimer::singleShot(0, qApp, [gone] { delete gone.data(); });
}

void GrnProductSearchDropdown::refresh() {
  const QString q = m_field->text().trimmed().toLower();
  QList<ProductModel> retained;
  for (const ProductModel& p : m_products)
    if (p.type == QLatin1String("product") || (m_ingredients && p.type == QLatin1String("ingredient")))
      retained.append(p);
  // Runs parallel to retained: an index returned by searchOrder() picks the product at the same
  // place there.
  QList<GrnAddLine::ProductCodes> codes;
  codes.reserve(retained.size());
  for (const ProductModel& p : retained) codes.append({p.name, p.sku, p.barcode, p.pluCode, p.isWeighted});
  QList<ProductModel> shown;
  for (int i : GrnAddLine::searchOrder(codes, q)) {
    if (shown.size() >= kMaxRows) break;
    shown.append(retained.at(i));
  }
  // Done even while closed, so shownNames() follows the latest filter without an open list.
  m_rows->reset(shown, q);
  m_current = -1;
  if (!m_list) return;
  // One of three faces shows: the rows whenever there are any, even during loading; the progress
  // label when loading has brought none; the empty box otherwise.
  const bool progress = m_loading && shown.isEmpty();
  m_progress->setVisible(progress);
  m_emptyBox->setVisible(!progress && shown.isEmpty());
  m_list->listView()->setVisible(!shown.isEmpty());
  m_create->setText(q.isEmpty() ? QStringLiteral("Create product") : QStringLiteral("Create \"%1\"").arg(q));
  m_create->setAccessibleName(m_create->text());
  m_list->relayout();
}

void GrnProductSearchDropdown::moveCurrent(int step) {
  const int rows = int(m_rows->shown.size());
  if (!m_list || rows == 0) return;
  // Without a current row, down starts at the first and up at the last. After that the ends hold
  // instead of wrapping: with 5 rows, a step of +1 from row 4 stays on 4.
  m_current = m_current < 0 ? (step > 0 ? 0 : rows - 1) : std::clamp(m_current + step, 0, rows - 1);
  m_list->listView()->setCurrentIndex(m_rows->index(m_current));
  m_list->listView()->scrollTo(m_rows->index(m_current));
}

// False tells the caller that no row was current, so Enter may be used for something else; a
// refresh() clears the current row and so leads here.
bool GrnProductSearchDropdown::pickCurrent() {
  if (!m_list || m_current < 0 || m_current >= m_rows->shown.size()) return false;
  if (onSelect) onSelect(m_rows->shown.at(m_current));
  return true;
}

QStringList GrnProductSearchDropdown::shownNames() const {
  QStringList out;
  for (const ProductModel& p : m_rows->shown) out << p.name;
  return out;
}

// Asks for visibility relative to the list, so the answer does not depend on the window being on
// screen. close() nulls the parts, which makes a closed dropdown answer false.
bool GrnProductSearchDropdown::showsEmpty() const { return m_emptyBox && m_emptyBox->isVisibleTo(m_list); }
bool GrnProductSearchDropdown::showsProgress() const { return m_progress && m_progress->isVisibleTo(m_list); }

bool GrnProductSearchDropdown::isOpen() const { return !m_list.isNull(); }
AnchoredFloatingList* GrnProductSearchDropdown::floatingList() const { return m_list.data(); }
