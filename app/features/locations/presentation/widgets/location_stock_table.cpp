#include "features/locations/presentation/widgets/location_stock_table.h"

#include "features/locations/presentation/widgets/location_ui.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/card.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QColor kRed(0xF4, 0x43, 0x36);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kTeal(0x00, 0x96, 0x88);
constexpr int kTableFlex[] = {4, 2, 2, 2, 2};
constexpr int kTableRowHeight = 58;
constexpr int kCardHeight = 112;
constexpr int kCardGap = 10;
constexpr int kWideFrom = 701;

struct FilterChip {
  const char* key;
  const char* label;
};
constexpr FilterChip kFilters[] = {
    {"ALL", "All Stock"}, {"LOW_STOCK", "Low Stock"}, {"OUT_OF_STOCK", "Out of Stock"}, {"IN_STOCK", "In Stock"}};

QList<QRect> columnsOf(const QRect& row) {
  int total = 0;
  for (int f : kTableFlex) total += f;
  QList<QRect> out;
  int x = row.left();
  for (int f : kTableFlex) {
    const int w = row.width() * f / total;
    out.append(QRect(x, row.top(), w, row.height()));
    x += w;
  }
  return out;
}

void paintBadge(QPainter& p, const QString& text, const QColor& color, const QRect& cell, Qt::Alignment align,
                const QFont& font) {
  QFont f = font;
  f.setPixelSize(11);
  f.setWeight(QFont::Bold);
  const QFontMetrics fm(f);
  const int w = fm.horizontalAdvance(text) + 16;
  const int h = 22;
  int x = cell.left();
  if (align & Qt::AlignHCenter) x = cell.center().x() - w / 2;
  if (align & Qt::AlignRight) x = cell.right() - w;
  const QRect box(x, cell.center().y() - h / 2, w, h);
  QColor tint = color;
  tint.setAlphaF(0.15);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(box, 6, 6);
  p.setPen(color);
  p.setFont(f);
  p.drawText(box, Qt::AlignCenter, text);
}

// Paints a line as a table row or as a card, by the width of the view.
class StockDelegate : public QStyledItemDelegate {
 public:
  StockDelegate(bool isDark, QObject* parent) : QStyledItemDelegate(parent), m_dark(isDark) {}

  static bool wide(const QStyleOptionViewItem& option) { return option.rect.width() >= kWideFrom; }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    const auto* view = qobject_cast<const QListView*>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    return {width, width >= kWideFrom ? kTableRowHeight : kCardHeight + kCardGap};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QColor strong = PanelParts::strongText(m_dark);
    const QColor muted = LocationUi::muted(m_dark);
    const QFont base = AppTextStyles::bodyMedium(m_dark).font();
    QFont bold = base;
    bold.setWeight(QFont::Bold);
    QFont small = base;
    small.setPixelSize(12);
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString badge = index.data(LocationStockListModel::BadgeTextRole).toString();
    const QColor badgeColor = index.data(LocationStockListModel::BadgeColorRole).value<QColor>();
    if (wide(option)) {
      const QRect row = option.rect.adjusted(16, 0, -16, 0);
      const QList<QRect> cells = columnsOf(row);
      p->setPen(PanelParts::neutralBorder(m_dark));
      p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
      const QRect product = cells[0].adjusted(0, 9, -8, -9);
      p->setFont(bold);
      p->setPen(strong);
      p->drawText(product.adjusted(0, 0, 0, -product.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
                  QFontMetrics(bold).elidedText(name, Qt::ElideRight, product.width()));
      p->setFont(small);
      p->setPen(muted);
      p->drawText(product.adjusted(0, product.height() / 2 + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                  index.data(LocationStockListModel::SubtitleRole).toString());
      paintBadge(*p, badge, badgeColor, cells[1], Qt::AlignHCenter, base);
      p->setFont(base);
      p->setPen(strong);
      p->drawText(cells[2], Qt::AlignCenter, index.data(LocationStockListModel::AvailableRole).toString());
      p->drawText(cells[3], Qt::AlignRight | Qt::AlignVCenter,
                  index.data(LocationStockListModel::AverageCostRole).toString());
      p->setFont(bold);
      p->setPen(kTeal);
      p->drawText(cells[4], Qt::AlignRight | Qt::AlignVCenter,
                  index.data(LocationStockListModel::TotalValueRole).toString());
    } else {
      const QRect card = option.rect.adjusted(0, 0, -1, -kCardGap - 1);
      p->setPen(QPen(PanelParts::neutralBorder(m_dark), 1));
      p->setBrush(PanelParts::surface(m_dark));
      p->drawRoundedRect(card, 12, 12);
      const QRect inner = card.adjusted(14, 10, -14, -10);
      const QRect top(inner.left(), inner.top(), inner.width(), 44);
      p->setFont(bold);
      p->setPen(strong);
      const QString sku = index.data(LocationStockListModel::CardSkuRole).toString();
      const int textWidth = top.width() - 130;
      p->drawText(QRect(top.left(), top.top(), textWidth, sku.isEmpty() ? 44 : 22), Qt::AlignLeft | Qt::AlignVCenter,
                  QFontMetrics(bold).elidedText(name, Qt::ElideRight, textWidth));
      if (!sku.isEmpty()) {
        p->setFont(small);
        p->setPen(muted);
        p->drawText(QRect(top.left(), top.top() + 22, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, sku);
      }
      paintBadge(*p, badge, badgeColor, QRect(top.right() - 130, top.top(), 130, 44), Qt::AlignRight, base);
      p->setPen(PanelParts::neutralBorder(m_dark));
      p->drawLine(inner.left(), top.bottom() + 4, inner.right(), top.bottom() + 4);
      const QRect bottom(inner.left(), top.bottom() + 10, inner.width(), inner.bottom() - top.bottom() - 10);
      const QString reserved = index.data(LocationStockListModel::ReservedRole).toString();
      p->setFont(small);
      p->setPen(strong);
      p->drawText(QRect(bottom.left(), bottom.top(), bottom.width() / 2, 20), Qt::AlignLeft | Qt::AlignVCenter,
                  QStringLiteral("Available: ") + index.data(LocationStockListModel::AvailableRole).toString());
      if (!reserved.isEmpty()) {
        p->setPen(kOrange);
        p->drawText(QRect(bottom.left(), bottom.top() + 20, bottom.width() / 2, 20), Qt::AlignLeft | Qt::AlignVCenter,
                    reserved);
      }
      p->setFont(bold);
      p->setPen(kTeal);
      p->drawText(QRect(bottom.center().x(), bottom.top(), bottom.width() / 2, 20), Qt::AlignRight | Qt::AlignVCenter,
                  index.data(LocationStockListModel::TotalValueRole).toString());
      p->setFont(small);
      p->setPen(muted);
      p->drawText(QRect(bottom.center().x(), bottom.top() + 20, bottom.width() / 2, 20),
                  Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral("@ ") + index.data(LocationStockListModel::AverageCostRole).toString());
    }
    p->restore();
  }

 private:
  bool m_dark;
};

}  // namespace

void LocationStockListModel::setItems(QList<LocationStockItemModel> items, QString currencyCode) {
  beginResetModel();
  m_items = std::move(items);
  m_currency = std::move(currencyCode);
  endResetModel();
}

int LocationStockListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_items.size());
}

QVariant LocationStockListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_items.size()) return {};
  const LocationStockItemModel& item = m_items.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return item.productName;
    case BadgeTextRole:
      return LocationStockTable::badgeOf(item).text;
    case BadgeColorRole:
      return LocationStockTable::badgeOf(item).color;
    case SubtitleRole:
      if (!item.sku.isEmpty()) return QStringLiteral("SKU: ") + item.sku;
      if (!item.barcode.isEmpty()) return QStringLiteral("Barcode: ") + item.barcode;
      return QStringLiteral("Item");
    case AvailableRole:
      return LocationStockItemModel::quantityText(item.availableStock()) + QLatin1Char(' ') + item.measurementUnit;
    case AverageCostRole:
      return CurrencyUtils::format(item.averageCost, m_currency);
    case TotalValueRole:
      return CurrencyUtils::format(item.totalValuation(), m_currency);
    case ReservedRole:
      return item.reservedStock > 0
                 ? QStringLiteral("Reserved: ") + LocationStockItemModel::quantityText(item.reservedStock)
                 : QString();
    case CardSkuRole:
      return item.sku.isEmpty() ? QString() : QStringLiteral("SKU: ") + item.sku;
    default:
      return {};
  }
}

LocationStockTable::Badge LocationStockTable::badgeOf(const LocationStockItemModel& item) {
  const QString level = LocationStockItemModel::quantityText(item.stockLevel);
  if (item.stockLevel < 0) return {QStringLiteral("NEGATIVE: ") + level, kRed};
  if (item.stockLevel <= 0) return {QStringLiteral("OUT OF STOCK"), kRed};
  if (item.isLowStock()) return {QStringLiteral("LOW: ") + level, kOrange};
  return {level + QLatin1Char(' ') + item.measurementUnit, kTeal};
}

LocationStockTable::LocationStockTable(bool isDark, QString currencyCode,
                                       std::function<void(const QString&)> onSearchChanged,
                                       std::function<void(const QString&)> onFilterChanged, QWidget* parent)
    : QWidget(parent),
      m_dark(isDark),
      m_currency(std::move(currencyCode)),
      m_onFilterChanged(std::move(onFilterChanged)) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search stock by product name, item code, barcode...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 1;
  search.isDark = isDark;
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [onSearchChanged](const QString& text) {
    if (onSearchChanged) onSearchChanged(text.trimmed());
  };
  m_search = new AppSearchBar(std::move(search), this);
  col->addWidget(m_search);
  m_chipRow = new QWidget(this);
  auto* chips = new QHBoxLayout(m_chipRow);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);
  col->addWidget(m_chipRow);

  m_content = new QStackedWidget(this);
  m_spinner = LocationUi::centredSpinner(40, m_content);
  m_content->addWidget(m_spinner);
  QFrame* empty = Card::location(isDark, m_content);
  m_empty = empty;
  auto* emptyCol = new QVBoxLayout(empty);
  emptyCol->setContentsMargins(24, 28, 24, 28);
  emptyCol->addWidget(new IconView(LineIcon::cube, LocationUi::muted(isDark), 40, empty), 0, Qt::AlignHCenter);
  auto* title =
      LocationUi::text(QStringLiteral("No stock items found"), AppTextStyles::bodyLarge(isDark).withWeight(700), empty);
  title->setAlignment(Qt::AlignCenter);
  emptyCol->addWidget(title);
  m_emptyText = LocationUi::text(QString(), AppTextStyles::bodyMedium(isDark, true), empty, true);
  m_emptyText->setAlignment(Qt::AlignCenter);
  emptyCol->addWidget(m_emptyText);
  m_content->addWidget(m_empty);

  m_rows = new QWidget(m_content);
  auto* rowsCol = new QVBoxLayout(m_rows);
  rowsCol->setContentsMargins(0, 0, 0, 0);
  rowsCol->setSpacing(0);
  m_header = new QWidget(m_rows);
  m_header->setObjectName(QStringLiteral("stockHeader"));
  m_header->setAttribute(Qt::WA_StyledBackground);
  m_header->setStyleSheet(QStringLiteral("#stockHeader { background: %1; border-top-left-radius: 12px; "
                                         "border-top-right-radius: 12px; }")
                              .arg(Tokens::rgba(QColor(0x10, 0x70, 0xC5), isDark ? 0.18 : 0.06)));
  auto* header = new QHBoxLayout(m_header);
  header->setContentsMargins(16, 10, 16, 10);
  const std::pair<const char*, Qt::Alignment> heads[] = {{"PRODUCT / ITEM", Qt::AlignLeft},
                                                         {"STOCK LEVEL", Qt::AlignHCenter},
                                                         {"AVAILABLE", Qt::AlignHCenter},
                                                         {"AVG COST", Qt::AlignRight},
                                                         {"TOTAL VALUE", Qt::AlignRight}};
  for (int i = 0; i < 5; ++i) {
    auto* label = LocationUi::text(QString::fromLatin1(heads[i].first),
                                   AppTextStyles::bodySmall(isDark, true).withWeight(700), m_header);
    label->setAlignment(heads[i].second | Qt::AlignVCenter);
    header->addWidget(label, kTableFlex[i]);
  }
  rowsCol->addWidget(m_header);
  m_model = new LocationStockListModel(this);
  m_view = new QListView(m_rows);
  m_view->setModel(m_model);
  m_view->setItemDelegate(new StockDelegate(isDark, m_view));
  m_view->setFrameShape(QFrame::NoFrame);
  m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_view->setSelectionMode(QAbstractItemView::NoSelection);
  m_view->setFocusPolicy(Qt::NoFocus);
  m_view->setUniformItemSizes(true);
  m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  rowsCol->addWidget(m_view);
  m_content->addWidget(m_rows);
  col->addWidget(m_content);
}

bool LocationStockTable::showsTable() const { return m_view->viewport()->width() >= kWideFrom || width() >= kWideFrom; }

QString LocationStockTable::shownContent() const {
  if (m_content->currentWidget() == m_spinner) return QStringLiteral("spinner");
  if (m_content->currentWidget() == m_empty) return QStringLiteral("empty");
  return QStringLiteral("rows");
}

QString LocationStockTable::emptyText() const { return m_emptyText->text(); }

void LocationStockTable::setData(const QList<LocationStockItemModel>& items, bool isLoading, const QString& searchQuery,
                                 const QString& stockFilter) {
  if (m_search->text().trimmed() != searchQuery.trimmed() && !m_search->hasPendingReport() &&
      !m_search->lineEdit()->hasFocus()) {
    m_search->setText(searchQuery);
  }
  if (stockFilter != m_filter) {
    m_filter = stockFilter;
    auto* chips = static_cast<QHBoxLayout*>(m_chipRow->layout());
    LayoutClear::clear(chips);
    for (const FilterChip& chip : kFilters) {
      const QString key = QString::fromLatin1(chip.key);
      chips->addWidget(new AppFilterChip(QString::fromLatin1(chip.label), stockFilter == key, m_dark, [this, key] {
        if (m_onFilterChanged) m_onFilterChanged(key);
      }));
    }
    chips->addStretch();
  }
  if (isLoading && items.isEmpty()) {
    m_content->setCurrentWidget(m_spinner);
  } else if (items.isEmpty()) {
    m_emptyText->setText(searchQuery.isEmpty()
                             ? QStringLiteral("No inventory items currently registered at this location.")
                             : QStringLiteral("No inventory matching \"") + searchQuery + QLatin1Char('"'));
    m_content->setCurrentWidget(m_empty);
  } else {
    m_model->setItems(items, m_currency);
    m_content->setCurrentWidget(m_rows);
  }
  fitHeight();
}

void LocationStockTable::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitHeight();
}

void LocationStockTable::fitHeight() {
  const bool table = width() >= kWideFrom;
  m_header->setVisible(table);
  const int perRow = table ? kTableRowHeight : kCardHeight + kCardGap;
  m_view->setFixedHeight(std::max(1, m_model->rowCount() * perRow + 2));
  m_view->doItemsLayout();
  m_content->setFixedHeight(m_content->currentWidget() == m_rows
                                ? m_view->height() + (table ? m_header->sizeHint().height() : 0)
                                : m_content->currentWidget()->sizeHint().height());
}
