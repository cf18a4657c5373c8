/*
 * Draws a location's stock lines with a search field and filter chips, and leaves the searching
 * and filtering itself to its owner. Typed text and chip taps go out through the two callbacks;
 * the answer comes in through setData(), which brings the field and chips into line with the given
 * query and filter and then shows the spinner, the empty card or the table. The wide table and the
 * narrow cards take their texts and colours from the same helpers, so both layouts agree on badge
 * and available quantity.
 */
#include "features/locations/presentation/widgets/location_stock_table.h"

#include "features/locations/presentation/widgets/location_ui.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_data_table.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/card.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QColor& kLocationStockTableRed = ThemeColors::Palette::Vivid::kRed500;
const QColor& kOrange = ThemeColors::Palette::Vivid::kOrange500;
const QColor& kLocationStockTableTeal = ThemeColors::Palette::Vivid::kTeal500;

// The key is what the callback reports and what setData() compares with the current filter; the
// label is only shown.
struct FilterChip {
  const char* key;
  const char* label;
};
constexpr FilterChip kFilters[] = {
    {"ALL", "All Stock"}, {"LOW_STOCK", "Low Stock"}, {"OUT_OF_STOCK", "Out of Stock"}, {"IN_STOCK", "In Stock"}};

// The first code present wins: SKU, then barcode, then the plain word "Item", so the second line
// is never blank.
QString subtitleOf(const LocationStockItemModel& item) {
  if (!item.sku.isEmpty()) return QStringLiteral("SKU: ") + item.sku;
  if (!item.barcode.isEmpty()) return QStringLiteral("Barcode: ") + item.barcode;
  return QStringLiteral("Item");
}

QString availableOf(const LocationStockItemModel& item) {
  return LocationStockItemModel::quantityText(item.availableStock()) + QLatin1Char(' ') + item.measurementUnit;
}

}  // namespace

// The order of the tests matters: -3 would also pass the "<= 0" test, so negatives are taken
// first, and isLowStock() is asked only for levels above zero. The level here is stockLevel, while
// the "AVAILABLE" column shows availableStock(), so the two figures of a row can differ.
LocationStockTable::Badge LocationStockTable::badgeOf(const LocationStockItemModel& item) {
  const QString level = LocationStockItemModel::quantityText(item.stockLevel);
  if (item.stockLevel < 0) return {QStringLiteral("NEGATIVE: ") + level, kLocationStockTableRed};
  if (item.stockLevel <= 0) return {QStringLiteral("OUT OF STOCK"), kLocationStockTableRed};
  if (item.isLowStock()) return {QStringLiteral("LOW: ") + level, kOrange};
  return {level + QLatin1Char(' ') + item.measurementUnit, kLocationStockTableTeal};
}

// Builds every part once except the chips, which wait for the first setData() that brings a filter
// other than the empty m_filter.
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
  // The callback lives on in this lambda and not in a member. It gets the trimmed text, which is
  // why setData() also compares trimmed texts.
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

  m_spinner = ProgressRing::centredRow(QStringLiteral("Loading"), 36, 40, this);
  col->addWidget(m_spinner);
  QFrame* empty = Card::location(isDark, this);
  m_empty = empty;
  auto* emptyCol = new QVBoxLayout(empty);
  emptyCol->setContentsMargins(24, 28, 24, 28);
  emptyCol->addWidget(new IconView(LineIcon::cube, PanelParts::mutedText(isDark), 40, empty), 0, Qt::AlignHCenter);
  auto* title =
      LocationUi::text(QStringLiteral("No stock items found"), AppTextStyles::bodyLarge(isDark).withWeight(700), empty);
  title->setAlignment(Qt::AlignCenter);
  emptyCol->addWidget(title);
  m_emptyText = LocationUi::text(QString(), AppTextStyles::bodyMedium(isDark, true), empty, true);
  m_emptyText->setAlignment(Qt::AlignCenter);
  emptyCol->addWidget(m_emptyText);
  col->addWidget(m_empty);

  using Item = LocationStockItemModel;
  AppDataTable<Item>::Options table;
  // The column and card lambdas hold their own copies of the currency and colour, so they do not
  // depend on this widget.
  const QString currency = m_currency;
  const QColor strong = PanelParts::strongText(isDark);
  // Fixed widths for all but the last column, which takes the rest of the row.
  table.columns = {
      {.label = QStringLiteral("PRODUCT / ITEM"),
       .valueOf = [](const Item& i) { return i.productName; },
       .width = 300,
       .secondLineOf = subtitleOf,
       .accentOf = [strong](const Item&) { return strong; }},
      {.label = QStringLiteral("STOCK LEVEL"),
       .valueOf = [](const Item& i) { return badgeOf(i).text; },
       .width = 170,
       .badgeColorOf = [](const Item& i) { return badgeOf(i).color; },
       .centred = true},
      {.label = QStringLiteral("AVAILABLE"), .valueOf = availableOf, .width = 150, .centred = true},
      {.label = QStringLiteral("AVG COST"),
       .valueOf = [currency](const Item& i) { return CurrencyUtils::format(i.averageCost, currency); },
       .numeric = true,
       .width = 160},
      {.label = QStringLiteral("TOTAL VALUE"),
       .valueOf = [currency](const Item& i) { return CurrencyUtils::format(i.totalValuation(), currency); },
       .numeric = true,
       .accentOf = [](const Item&) { return kLocationStockTableTeal; }},
  };
  // The narrow layout's version of a row: "Reserved" appears only when something is reserved, and
  // the subtitle only when there is an SKU.
  table.mobileItemBuilder = [currency](const Item& i, int) {
    AppMobileCardContent card;
    card.title = i.productName;
    if (!i.sku.isEmpty()) card.subtitle = QStringLiteral("SKU: ") + i.sku;
    card.fields.append({QStringLiteral("Available"), availableOf(i)});
    if (i.reservedStock > 0) {
      card.fields.append({QStringLiteral("Reserved"), LocationStockItemModel::quantityText(i.reservedStock)});
    }
    card.fields.append({QStringLiteral("Total Value"), CurrencyUtils::format(i.totalValuation(), currency)});
    card.fields.append({QStringLiteral("Avg Cost"), CurrencyUtils::format(i.averageCost, currency)});
    const Badge badge = badgeOf(i);
    card.trailing = badge.text;
    card.trailingBadge = badge.color;
    return card;
  };
  m_table = new AppDataTable<Item>(std::move(table), this);
  col->addWidget(m_table);
  // Until the first setData() the spinner stands in, so the tab does not claim to be empty before
  // anything is known.
  showContent(m_spinner);
}

bool LocationStockTable::showsTable() const { return m_table->showsTable(); }

// isHidden() tells whether the part itself was hidden; isVisible() would also be false for the
// shown part whenever the whole tab is off screen.
QString LocationStockTable::shownContent() const {
  if (!m_spinner->isHidden()) return QStringLiteral("spinner");
  if (!m_empty->isHidden()) return QStringLiteral("empty");
  return QStringLiteral("rows");
}

QString LocationStockTable::emptyText() const { return m_emptyText->text(); }

// The cast gives the list one element type, as the table's pointer type differs from the other
// two. Passing one of these three keeps exactly one of them unhidden.
void LocationStockTable::showContent(QWidget* content) {
  for (QWidget* w : {m_spinner, m_empty, static_cast<QWidget*>(m_table)}) w->setVisible(w == content);
}

void LocationStockTable::setData(const QList<LocationStockItemModel>& items, bool isLoading, const QString& searchQuery,
                                 const QString& stockFilter) {
  // The given query replaces the field's text only when the user is not busy with it. If the owner
  // still holds "ric" while "rice" waits out the 400 ms, writing "ric" back would lose a letter.
  // Comparing trimmed texts lets a typed "rice " keep its space when "rice" comes back.
  if (m_search->text().trimmed() != searchQuery.trimmed() && !m_search->hasPendingReport() &&
      !m_search->lineEdit()->hasFocus()) {
    m_search->setText(searchQuery);
  }
  // Chips are built again only when the filter changes, so a data refresh leaves them alone. A
  // filter that matches none of the keys leaves all four unselected.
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
  // Lines already at hand stay on screen during a reload; the spinner is only for loading with
  // nothing to show.
  if (isLoading && items.isEmpty()) {
    showContent(m_spinner);
  } else if (items.isEmpty()) {
    // A search for "rice" without a hit reads: No inventory matching "rice".
    m_emptyText->setText(searchQuery.isEmpty()
                             ? QStringLiteral("No inventory items currently registered at this location.")
                             : QStringLiteral("No inventory matching \"") + searchQuery + QLatin1Char('"'));
    showContent(m_empty);
  } else {
    // The current options are copied and only the rows replaced, so the columns and card builder
    // set in the constructor carry over. The other two branches do not touch the table, which
    // keeps its last rows while hidden.
    AppDataTable<LocationStockItemModel>::Options options = m_table->options();
    options.rows = std::vector<LocationStockItemModel>(items.begin(), items.end());
    m_table->setOptions(std::move(options));
    showContent(m_table);
  }
}
