/*
 * Shows one tile per branch and positions the tiles by hand instead of through a layout. The
 * constructor builds the tiles once from the summaries, and placeTiles then sets their geometry in
 * one or two columns, again whenever the card or the tile area changes width. Which tile is
 * highlighted is read from the branch context during construction, so a later change of branch
 * needs a new card. A click on a tile's button goes to selectBranch, which hands a coroutine to
 * runDetached with a raw pointer to the container, so the container has to outlive both the card
 * and those tasks.
 */
#include "features/cash_drawer/presentation/widgets/branch_drawers_overview_card.h"

#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"
#include "features/locations/presentation/providers/locations_provider.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/branch_context_provider.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// Pixels between the two columns and also between rows.
constexpr int kGap = 12;

// The tiles' area: lays them out again whenever its own width changes.
class TileFlow : public QWidget {
 public:
  // The callback is called without a check, so it must not be empty.
  TileFlow(std::function<void()> onResize, QWidget* parent) : QWidget(parent), m_onResize(std::move(onResize)) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // Height changes are ignored because placeTiles itself ends by fixing this widget's height.
    // Reacting to that resize would run the placement again for its own result.
    if (event->oldSize().width() != width()) m_onResize();
  }

 private:
  std::function<void()> m_onResize;
};

// The location is taken by value so that it lives in the coroutine's frame. A reference into the
// provider's list could dangle once the coroutine has suspended.
QCoro::Task<> switchTo(ProviderContainer* container, LocationModel location) {
  co_await container->read(branchContextProvider).switchLocation(std::move(location));
}

// The id is held by value for the same reason: the tile it came from may be gone before the fetch
// ends.
QCoro::Task<> loadBranch(ProviderContainer* container, QString locationId) {
  co_await container->read(drawerProvider).fetchDrawer(std::nullopt, std::move(locationId));
}

}  // namespace

BranchDrawersOverviewCard::BranchDrawersOverviewCard(ProviderContainer& container,
                                                     QList<BranchDrawerSummaryItem> branchSummaries,
                                                     QString currencySymbol, bool isDark, QWidget* parent)
    : QWidget(parent), m_container(container), m_symbol(std::move(currencySymbol)), m_dark(isDark) {
  setObjectName(QStringLiteral("branchDrawersOverviewCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // With no branches the card shrinks to nothing and returns before m_tileArea exists, which is
  // why placeTiles tests that pointer.
  if (branchSummaries.isEmpty()) {
    setFixedSize(0, 0);
    return;
  }
  auto* card = new drawerui::DrawerCardFrame("branchOverviewFrame", isDark, this);
  outer->addWidget(card);
  card->column()->addWidget(drawerui::caption(QStringLiteral("BRANCH CASH DRAWERS OVERVIEW"), isDark, card));
  card->column()->addWidget(PanelParts::label(QStringLiteral("Live drawer balances across all locations"),
                                              AppTextStyles::bodySmall(isDark, true), card));
  m_tileArea = new TileFlow([this] { placeTiles(); }, card);
  card->column()->addWidget(m_tileArea);
  // Without a current location this is an empty string, which matches no branch that has an id, so
  // no tile is highlighted.
  const QString active = container.read(branchContextProvider).state().currentLocationId.value_or(QString());
  for (const BranchDrawerSummaryItem& summary : branchSummaries) {
    QWidget* tile = buildBranchDrawerTile(summary, summary.locationId == active);
    tile->setParent(m_tileArea);
    m_tiles.push_back(tile);
  }
  // The area still has its width from before the layout ran. The resize events that follow place
  // the tiles again at the real width.
  placeTiles();
}

// The order of the tests decides: approval wins over the count, so an approved day shows
// "Approved" even if it has a variance.
BranchDrawersOverviewCard::Badge BranchDrawersOverviewCard::buildStatusBadge(const BranchDrawerSummaryItem& s) {
  if (s.isApproved) return {QStringLiteral("Approved"), Tokens::light().success};
  if (s.isReconciled) {
    // A missing variance counts as 0. Anything up to 0.01 either way is taken as rounding, so
    // 0.005 reads "Reconciled" while 5.5 gets the orange badge with its plus sign.
    const double v = s.variance.value_or(0);
    if (std::abs(v) > 0.01) {
      return {QStringLiteral("Counted (Variance ") + (v > 0 ? QStringLiteral("+") : QString()) +
                  NumberText::keepingPointZero(v) + QStringLiteral(")"),
              ThemeColors::Palette::kOrange500};
    }
    return {QStringLiteral("Reconciled"), ThemeColors::Palette::kBlue500};
  }
  return {QStringLiteral("Open"), PanelParts::mutedText(false)};
}

QWidget* BranchDrawersOverviewCard::buildMiniStat(const QString& label, const QString& value, QWidget* parent,
                                                  const QColor& valueColor) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(PanelParts::label(label, AppTextStyles::bodySmall(m_dark, true), box));
  TextStyle style = AppTextStyles::bodyMedium(m_dark).withWeight(700);
  // The default argument is an invalid QColor, which means the text style keeps its own colour.
  if (valueColor.isValid()) style = style.withColor(TextColors::onSurface(valueColor, m_dark));
  column->addWidget(PanelParts::label(value, style, box));
  return box;
}

// Returns a tile without a parent, so the caller has to give it one. The labels and buttons inside
// already belong to the tile.
QWidget* BranchDrawersOverviewCard::buildBranchDrawerTile(const BranchDrawerSummaryItem& summary, bool active) {
  auto* tile = new QFrame;
  tile->setObjectName(QStringLiteral("branchTile"));
  tile->setProperty("locationId", summary.locationId);
  tile->setProperty("active", active);
  QColor fill = Tokens::light().brand;
  // Both states share one style sheet, and an alpha of 0 makes the inactive fill invisible. The
  // colour must be written as HexArgb below, since a plain name() drops the alpha and would paint
  // the tile in solid brand colour.
  fill.setAlphaF(active ? 0.08 : 0.0);
  const QColor edge = active ? Tokens::light().brand : PanelParts::neutralBorder(m_dark);
  // The object name in the selector keeps the border on the tile itself. QLabel is a QFrame too,
  // so a bare QFrame rule would draw a border around each label inside.
  tile->setStyleSheet(
      QStringLiteral("QFrame#branchTile { background: %1; border: %2px solid %3; border-radius: 14px; }")
          .arg(fill.name(QColor::HexArgb), active ? QStringLiteral("2") : QStringLiteral("1"), edge.name()));
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->addWidget(PanelParts::label(summary.locationName, AppTextStyles::bodyLarge(m_dark).withWeight(700), tile));
  if (summary.isDefault) top->addWidget(drawerui::tag(QStringLiteral("MAIN"), Tokens::light().brand, tile));
  top->addStretch(1);
  const Badge badge = buildStatusBadge(summary);
  auto* status = drawerui::tag(badge.text, badge.color, tile);
  status->setObjectName(QStringLiteral("branchStatus"));
  top->addWidget(status);
  column->addLayout(top);
  auto* stats = new QHBoxLayout;
  stats->addWidget(buildMiniStat(QStringLiteral("Opening Float"),
                                 CurrencyUtils::formatCurrency(summary.openingBalance, m_symbol), tile),
                   1);
  stats->addWidget(
      buildMiniStat(QStringLiteral("Cash In"), CurrencyUtils::formatCurrency(summary.totalCashReceived, m_symbol), tile,
                    Tokens::light().success),
      1);
  stats->addWidget(
      buildMiniStat(QStringLiteral("Cash Out"), CurrencyUtils::formatCurrency(summary.totalCashOut, m_symbol), tile,
                    summary.totalCashOut > 0 ? ThemeColors::Palette::kOrange500 : QColor()),
      1);
  column->addLayout(stats);
  column->addWidget(PanelParts::divider(m_dark, tile));
  auto* bottom = new QHBoxLayout;
  auto* net = new QVBoxLayout;
  net->setSpacing(2);
  net->addWidget(PanelParts::label(QStringLiteral("Net Cash in Drawer"), AppTextStyles::bodySmall(m_dark, true), tile));
  net->addWidget(PanelParts::label(CurrencyUtils::formatCurrency(summary.expectedCash, m_symbol),
                                   AppTextStyles::h3(m_dark), tile));
  bottom->addLayout(net, 1);
  if (active) {
    bottom->addWidget(drawerui::tag(QStringLiteral("Active Drawer"), Tokens::light().brand, tile), 0, Qt::AlignVCenter);
  } else {
    auto* view = PanelParts::textButton(QStringLiteral("View Drawer →"),
                                        TextColors::onSurface(Tokens::light().brand, m_dark), tile);
    view->setObjectName(QStringLiteral("viewDrawer"));
    view->setAccessibleName(QStringLiteral("View Drawer ") + summary.locationName);
    // The click handler needs its own copy of the id, because the summary belongs to the
    // constructor's list and is gone by the time of a click.
    const QString id = summary.locationId;
    connect(view, &QPushButton::clicked, this, [this, id] { selectBranch(id); });
    bottom->addWidget(view, 0, Qt::AlignVCenter);
  }
  column->addLayout(bottom);
  tile->setAccessibleName(summary.locationName + QStringLiteral(", ") + badge.text);
  return tile;
}

// Searches by the object name given in buildBranchDrawerTile, so the two strings must stay equal.
// The active tile has no such button and is not represented, so positions here can differ from
// those in tiles().
QList<QPushButton*> BranchDrawersOverviewCard::viewButtons() const {
  return findChildren<QPushButton*>(QStringLiteral("viewDrawer"));
}

void BranchDrawersOverviewCard::selectBranch(const QString& locationId) {
  for (const LocationModel& location : m_container.read(locationsProvider).state().locations) {
    if (location.id == locationId) {
      // The task receives a copy of the location, so it does not depend on the list being walked
      // here.
      runDetached(switchTo(&m_container, location), "[BranchDrawersOverviewCard] switch");
      return;
    }
  }
  // Also reached while the location list is still empty, not just for a branch that is absent from
  // a loaded list.
  runDetached(loadBranch(&m_container, locationId), "[BranchDrawersOverviewCard] load");
}

// Works through the tiles row by row, with y as the top of the current row. At width 812 the tiles
// pair up, each 400 wide, at x 0 and 412. Three tiles of heights 150, 170 and 160 put the second
// row at y 182 (170 + 12) and make the area 342 high.
void BranchDrawersOverviewCard::placeTiles() {
  if (!m_tileArea) return;
  const int width = m_tileArea->width() > 0 ? m_tileArea->width() : 0;
  const bool pair = pairsUp(width);
  // Whole-number division: at an odd width such as 701 each tile is 344 wide and one pixel stays
  // free at the right.
  const int tileWidth = pair ? (width - kGap) / 2 : width;
  int y = 0;
  int rowHeight = 0;
  for (int i = 0; i < m_tiles.size(); ++i) {
    QWidget* tile = m_tiles.at(i);
    const int columnIndex = pair ? i % 2 : 0;
    // A new row begins below the tallest tile of the row just finished. In a single column that
    // happens for each tile after the first.
    if (columnIndex == 0 && i > 0) {
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    // heightForWidth returns -1 when nothing in the tile's layout depends on the width, and the
    // size hint is used then.
    const int h = tile->heightForWidth(tileWidth) > 0 ? tile->heightForWidth(tileWidth) : tile->sizeHint().height();
    tile->setGeometry(columnIndex * (tileWidth + kGap), y, std::max(0, tileWidth), h);
    // setParent leaves a widget hidden, so the tiles have to be shown explicitly.
    tile->show();
    rowHeight = std::max(rowHeight, h);
  }
  // The area has no layout to report a size, so the card's column learns the needed height from
  // this fixed value.
  m_tileArea->setFixedHeight(m_tiles.isEmpty() ? 0 : y + rowHeight);
}

void BranchDrawersOverviewCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeTiles();
}
