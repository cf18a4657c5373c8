/*
 * Filters, describes and paints the stock of one location. StockReportModel holds the report in
 * m_items, a lower-case search text for each item in m_haystacks, and in m_rows the indexes of the
 * items now shown. setItems and setFilter both end in refilter, which rebuilds m_rows, so a row
 * number of the view goes through m_rows before it reaches an item. The delegate asks the model
 * for the item and the currency, then paints the row itself. Rows and header both take their cells
 * from columns(), which keeps the titles over the figures.
 */
#include "features/products/presentation/widgets/stock_report/stock_report_table.h"

#include "features/products/presentation/utils/stock_texts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"

#include <QPainter>
#include <QPainterPath>

namespace StockReport {

// The result is one of three values; Status::other does not come from here. The badge and the
// spoken text both call this, so they name the same status.
Status statusOf(const LocationValuationItemModel& item) {
  if (item.isOutOfStock()) return Status::outOfStock;
  if (item.isLowStock()) return Status::lowStock;
  return Status::inStock;
}

// The argument's value is not read: its type picks the overload. The table is static, so the span
// stays valid after the return. Status::other has no spelling here.
std::span<const StatusSpelling<Status>> statusSpellings(Status) {
  static constexpr StatusSpelling<Status> table[] = {
      {Status::inStock, kInStock}, {Status::lowStock, kLowStock}, {Status::outOfStock, kOutOfStock}};
  return table;
}

// Unlike the spellings, this table has a row for Status::other too, with an empty label and the
// neutral role.
std::span<const StatusLookRow<Status>> statusLooks(Status) {
  static constexpr StatusLookRow<Status> table[] = {
      {Status::inStock, {"In Stock", StatusRole::success, LineIcon::checkCircle}},
      {Status::lowStock, {"Low Stock", StatusRole::warning, LineIcon::warning}},
      {Status::outOfStock, {"Out of Stock", StatusRole::danger, LineIcon::close}},
      {Status::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}

QString statusText(Status status) { return QString::fromUtf8(StatusLooks::rowOf(status).label); }

namespace {

// A key that is none of these three, kAll included, lets the item through. In stock means above 0
// and not low, so an item at 3 that counts as low is left out of that chip.
bool passesStatus(const LocationValuationItemModel& item, const QString& key) {
  if (key == QLatin1String(kLowStock)) return item.isLowStock();
  if (key == QLatin1String(kOutOfStock)) return item.stockLevel <= 0;
  if (key == QLatin1String(kInStock)) return item.stockLevel > 0 && !item.isLowStock();
  return true;
}

// The separator keeps a match inside one field. Name "Tea" and SKU "A1" joined directly would give
// "teaa1", and a search for "aa1" would wrongly find it; the separate look-ups in passes() would
// not.
QString haystackOf(const LocationValuationItemModel& item) {
  return item.productName.toLower() + QChar(0x1F) + item.sku.toLower() + QChar(0x1F) + item.category.toLower();
}

}  // namespace

// The test for a single item, without a prepared haystack. refilter applies the same rule to
// m_haystacks, so a field added to the search belongs in both places. A search of blanks alone
// leaves only the chip to decide.
bool passes(const LocationValuationItemModel& item, const QString& filterKey, const QString& search) {
  if (!passesStatus(item, filterKey)) return false;
  const QString needle = search.trimmed().toLower();
  if (needle.isEmpty()) return true;
  return item.productName.toLower().contains(needle) || item.sku.toLower().contains(needle) ||
         item.category.toLower().contains(needle);
}

// Both edges of a column come from the running sum of weights, so rounding leaves no gap or
// overlap and the last column ends at the inner edge. For a row at 0 that is 640 wide, the inner
// width is 608 and the weights add up to 12: the edges fall at 16, 218, 320, 421, 522 and 624,
// which makes the widths 202, 102, 101, 101 and 102.
std::vector<QRect> columns(const QRect& row) {
  const QRect inner = row.adjusted(kSidePadding, 0, -kSidePadding, 0);
  int total = 0;
  for (int w : kColumnWeights) total += w;
  std::vector<QRect> out;
  out.reserve(5);
  int used = 0;
  for (int i = 0; i < 5; ++i) {
    // Multiplied before it is divided: in whole numbers used / total would be 0 for every left
    // edge.
    const int left = inner.left() + inner.width() * used / total;
    used += kColumnWeights[i];
    const int right = inner.left() + inner.width() * used / total;
    out.emplace_back(left, row.top(), right - left, row.height());
  }
  return out;
}

}  // namespace StockReport

StockReportModel::StockReportModel(QObject* parent) : QAbstractListModel(parent) {}

// The haystacks are made once per report, so a change of search does not lower the case of each
// field again. They follow the order of m_items, because refilter reads both lists with the same
// index.
void StockReportModel::setItems(QList<LocationValuationItemModel> items) {
  m_items = std::move(items);
  m_haystacks.clear();
  m_haystacks.reserve(m_items.size());
  for (const LocationValuationItemModel& item : std::as_const(m_items))
    m_haystacks.append(StockReport::haystackOf(item));
  refilter();
}

void StockReportModel::setCurrency(const QString& currencyCode) {
  if (currencyCode == m_currency) return;
  m_currency = currencyCode;
  // The same rows stay, as only the text of the amounts changes. With no rows the last index would
  // be row -1, which is invalid, so nothing is sent.
  if (!m_rows.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

void StockReportModel::setFilter(const QString& filterKey, const QString& search) {
  // Trimmed before the comparison, so typing a blank after "tea" changes nothing and the view is
  // spared a reset.
  const QString trimmed = search.trimmed();
  if (filterKey == m_filterKey && trimmed == m_search) return;
  m_filterKey = filterKey;
  m_search = trimmed;
  refilter();
}

// The whole list is reset rather than changed row by row, so views drop their selection and
// current row. m_rows may change only between the begin and end calls.
void StockReportModel::refilter() {
  beginResetModel();
  m_rows.clear();
  const QString needle = m_search.toLower();
  for (int i = 0; i < m_items.size(); ++i) {
    const LocationValuationItemModel& item = m_items.at(i);
    if (!StockReport::passesStatus(item, m_filterKey)) continue;
    // The three fields joined by a separator no search can hold: one look-up.
    if (!needle.isEmpty() && !m_haystacks.at(i).contains(needle)) continue;
    m_rows.push_back(i);
  }
  endResetModel();
}

int StockReportModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

// Takes a row as shown, not a position in the report: with m_rows holding 2 and 5, row 1 is item
// 5. The row must be below rowCount(), and the reference is good only until the next setItems.
const LocationValuationItemModel& StockReportModel::itemAt(int row) const {
  return m_items.at(m_rows.at(static_cast<size_t>(row)));
}

QVariant StockReportModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const LocationValuationItemModel& item = itemAt(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return item.productName;
    // The delegate paints the columns straight from the item, so this text is what carries the
    // row's figures to a screen reader. A reorder point of 0 is left out, as it is in the painted
    // row.
    case Qt::AccessibleTextRole: {
      QString text = item.productName + QStringLiteral(", SKU: ") + item.sku + QStringLiteral(" | ") + item.category +
                     QStringLiteral(", stock ") + StockTexts::plainNumber(item.stockLevel);
      if (item.reorderPoint > 0) text += QStringLiteral(", reorder ") + StockTexts::plainNumber(item.reorderPoint);
      return text + QStringLiteral(", average cost ") + CurrencyUtils::format(item.averageCost, m_currency) +
             QStringLiteral(", total value ") + CurrencyUtils::format(item.totalValue, m_currency) +
             QStringLiteral(", ") + StockReport::statusText(StockReport::statusOf(item));
    }
    default:
      return {};
  }
}

// The model is kept as a plain pointer and not owned, so it must outlive the painting. Row numbers
// go straight to it, so the view has to show this model itself, without a sorting or filtering
// proxy between.
StockReportDelegate::StockReportDelegate(const StockReportModel* model, bool isDark, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_dark(isDark) {}

QSize StockReportDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), StockReport::kRowHeight};
}

void StockReportDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= m_model->rowCount()) return;
  const LocationValuationItemModel& item = m_model->itemAt(index.row());
  const ColorTokens t = Tokens::of(m_dark);
  const QRect r = option.rect;
  // The view's painter is shared between rows; the restore at the end keeps this row's fonts, pens
  // and brush from reaching the next one.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (option.state & (QStyle::State_HasFocus | QStyle::State_Selected)) {
    painter->fillRect(r, Tokens::withAlpha(t.brand, 0.08));
  }
  // Drawn after the tint so the line stays visible on a selected row. The first row has none.
  if (index.row() > 0) painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), t.border);
  const std::vector<QRect> cols = StockReport::columns(r);
  const int gap = r.width() < 640 ? 3 : 6;
  const QString& currency = m_model->currency();

  // A narrow table writes its figures in the small type, so amounts still fit.
  const bool narrow = r.width() < 640;
  const QFont body = (narrow ? AppTextStyles::bodySmall(m_dark) : AppTextStyles::bodyMedium(m_dark)).font();
  QFont semi = body;
  semi.setWeight(QFont::DemiBold);
  QFont bold = body;
  bold.setBold(true);
  const QFont small = AppTextStyles::bodySmall(m_dark, true).font();
  const QFontMetrics semiM(semi);
  const QFontMetrics bodyM(body);
  const QFontMetrics smallM(small);
  const int twoLines = semiM.height() + 2 + smallM.height();
  // Centres the pair of lines in the row. With line heights of 20 and 16 the pair takes 38 of the
  // 60 pixels, so it starts 11 below the top. The stock column uses the same start, which puts its
  // two lines level with the name and the SKU.
  const int top = r.top() + (r.height() - twoLines) / 2;

  // The product lines.
  const QRect name = cols[0].adjusted(0, 0, -gap, 0);
  painter->setFont(semi);
  painter->setPen(t.text);
  painter->drawText(QRect(name.left(), top, name.width(), semiM.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    semiM.elidedText(item.productName, Qt::ElideRight, name.width()));
  painter->setFont(small);
  painter->setPen(t.mutedText);
  painter->drawText(QRect(name.left(), top + semiM.height() + 2, name.width(), smallM.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    smallM.elidedText(QStringLiteral("SKU: ") + item.sku + QStringLiteral(" | ") + item.category,
                                      Qt::ElideRight, name.width()));

  // The stock level, with the reorder point under it when there is one.
  const QRect stock = cols[1].adjusted(gap / 2, 0, -gap / 2, 0);
  painter->setFont(bold);
  painter->setPen(t.text);
  const bool reorder = item.reorderPoint > 0;
  // With no reorder line below it, the level gets the whole cell and sits in the middle of the
  // row.
  const QRect level = reorder ? QRect(stock.left(), top, stock.width(), semiM.height()) : stock;
  painter->drawText(
      level, Qt::AlignCenter,
      QFontMetrics(bold).elidedText(StockTexts::plainNumber(item.stockLevel), Qt::ElideRight, stock.width()));
  if (reorder) {
    painter->setFont(small);
    painter->setPen(t.mutedText);
    painter->drawText(QRect(stock.left(), top + semiM.height() + 2, stock.width(), smallM.height()), Qt::AlignCenter,
                      smallM.elidedText(QStringLiteral("Reorder: ") + StockTexts::plainNumber(item.reorderPoint),
                                        Qt::ElideRight, stock.width()));
  }

  // The amounts.
  const QRect avg = cols[2].adjusted(gap, 0, 0, 0);
  painter->setFont(body);
  painter->setPen(t.text);
  painter->drawText(avg, Qt::AlignRight | Qt::AlignVCenter,
                    bodyM.elidedText(CurrencyUtils::format(item.averageCost, currency), Qt::ElideRight, avg.width()));
  const QRect total = cols[3].adjusted(gap, 0, 0, 0);
  painter->setFont(bold);
  painter->drawText(
      total, Qt::AlignRight | Qt::AlignVCenter,
      QFontMetrics(bold).elidedText(CurrencyUtils::format(item.totalValue, currency), Qt::ElideRight, total.width()));

  // The status badge.
  const StockReport::Status status = StockReport::statusOf(item);
  const QColor colour = StatusLooks::colorOf(status, t.isDark);
  QFont badgeFont = small;
  badgeFont.setBold(true);
  const QFontMetrics badgeM(badgeFont);
  const QRect cell = cols[4].adjusted(gap, 0, 0, 0);
  const QString text = StockReport::statusText(status);
  // The text gets 8 pixels on each side, but the badge stays within its cell. A text 70 wide makes
  // a badge of 86; in a cell of 60 the badge is 60 and the text is cut to 52.
  const int badgeWidth = std::min(cell.width(), badgeM.horizontalAdvance(text) + 16);
  const QRect badge(cell.left() + (cell.width() - badgeWidth) / 2, r.top() + (r.height() - badgeM.height() - 8) / 2,
                    badgeWidth, badgeM.height() + 8);
  painter->setPen(Qt::NoPen);
  painter->setBrush(Tokens::withAlpha(colour, 0.12));
  painter->drawRoundedRect(badge, 6, 6);
  painter->setFont(badgeFont);
  painter->setPen(colour);
  painter->drawText(badge, Qt::AlignCenter, badgeM.elidedText(text, Qt::ElideRight, badge.width() - 8));
  painter->restore();
}

StockReportHeader::StockReportHeader(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("stockReportHeader"));
  // The titles are painted rather than held in labels, so assistive tools get them from this name.
  // Keep it in step with the titles in paintEvent.
  setAccessibleName(QStringLiteral("Product / SKU, Stock Level, Avg Cost, Total Value, Status"));
}

QSize StockReportHeader::sizeHint() const {
  return {400, QFontMetrics(AppTextStyles::bodySmall(m_dark).font()).height() + 20};
}

void StockReportHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const ColorTokens t = Tokens::of(m_dark);
  QFont font = AppTextStyles::bodySmall(m_dark).font();
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(t.mutedText);
  const QFontMetrics m(font);
  // Uses the full widget rectangle, so the titles line up with the cells only while the header has
  // the same left edge and width as the rows.
  const std::vector<QRect> cols = StockReport::columns(rect());
  const struct {
    const char* text;
    Qt::Alignment alignment;
    int leftGap;
  } heads[] = {
      {"Product / SKU", Qt::AlignLeft, 0}, {"Stock Level", Qt::AlignHCenter, 0}, {"Avg Cost", Qt::AlignRight, 6},
      {"Total Value", Qt::AlignRight, 6},  {"Status", Qt::AlignHCenter, 6},
  };
  for (int i = 0; i < 5; ++i) {
    const QRect c = cols[static_cast<size_t>(i)].adjusted(heads[i].leftGap, 0, 0, 0);
    painter.drawText(c, heads[i].alignment | Qt::AlignVCenter,
                     m.elidedText(QString::fromLatin1(heads[i].text), Qt::ElideRight, c.width()));
  }
}
