/*
 * Builds the product page's two kitchen cards, one for an ingredient and one for a recipe. The
 * ingredient card lays out its unit and stock sections once and refills two slots, recipes and
 * stock movements, whenever either provider reports a change; the recipe card clears and rebuilds
 * itself as a whole. Both keep the last loaded value, so a reload goes on showing the old content
 * instead of a ring, while an error drops it. Section frames and stat boxes come from the
 * ingredient card's helpers, which the recipe card borrows. Taps leave through the `open` callback
 * with a product route.
 */
#include "features/products/presentation/widgets/product_detail_screen/kitchen_cards.h"

#include "features/pos/presentation/providers/pos_history_provider.h"
#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_cards.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_figures.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/tap_row.h"
#include "core/widgets/tint_panel.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kKitchenGap = 16;

QLabel* kitchenText(const QString& text, const TextStyle& style, QWidget* parent, Qt::Alignment align = Qt::AlignLeft) {
  return PanelParts::label(text, style, parent, align, true);
}

// The ring sits in a box of its own, with 40 px above and below, so a loading slot takes up one
// widget that the next clear can remove.
QWidget* kitchenRing(const QString& name, bool isDark, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 40, 0, 40);
  col->addWidget(new ProgressRing(name, 28, Tokens::of(isDark).brand, box), 0, Qt::AlignHCenter);
  return box;
}

// Two columns in the width ratio 5 : 6 from 600 px, else one.
void kitchenColumns(QWidget* owner, bool wide, QVBoxLayout** left, QVBoxLayout** right) {
  // Installs the outer layout on `owner`, so the owner must not have a layout yet. Both out
  // pointers are set in either mode.
  auto* outer = new QBoxLayout(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, owner);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(kKitchenGap);
  *left = new QVBoxLayout;
  (*left)->setSpacing(kKitchenGap);
  // The stretches share what the gap leaves: at 1116 px wide, 1100 px split into 500 and 600, as
  // long as the contents' minimum widths allow it.
  outer->addLayout(*left, wide ? 5 : 0);
  if (wide) {
    *right = new QVBoxLayout;
    (*right)->setSpacing(kKitchenGap);
    outer->addLayout(*right, 6);
  } else {
    *right = *left;
  }
}

// A horizontal bar filled to a share over a grey track.
class KitchenShareBar : public QWidget {
 public:
  KitchenShareBar(double share, bool isDark, QWidget* parent) : QWidget(parent), m_share(share), m_dark(isDark) {
    // The height of 8 matches the corner radius of 4 in the painting, which makes the ends half
    // circles; change them together.
    setFixedHeight(8);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tokens::withAlpha(Tokens::of(m_dark).mutedText, 0.2));
    p.drawRoundedRect(rect(), 4, 4);
    // A zero or negative share leaves the bare track, as there is no width to fill.
    if (m_share <= 0) return;
    p.setBrush(Tokens::of(m_dark).brand);
    // The share is a fraction, not a percentage: 0.25 on a 200 px bar fills 50 px. Capping it at
    // 1.0 keeps a larger share within the widget.
    p.drawRoundedRect(QRectF(0, 0, width() * std::min(m_share, 1.0), height()), 4, 4);
  }

 private:
  double m_share;
  bool m_dark;
};

struct KitchenMove {
  LineIcon icon;
  DetailTone tone;
};

// Picks the look by exact match on the raw type, so it has to be called before the underscores are
// replaced for display. Types not listed here get the grey box.
KitchenMove kitchenMoveOf(const QString& type) {
  if (type == QLatin1String("GRN_RECEIVED")) return {LineIcon::cloudUpload, DetailTone::green};
  if (type == QLatin1String("POS_SALE") || type == QLatin1String("INVOICE_SALE"))
    return {LineIcon::cart, DetailTone::red};
  if (type == QLatin1String("STOCK_ADJUSTMENT")) return {LineIcon::funnel, DetailTone::amber};
  if (type == QLatin1String("REPAIR_USED")) return {LineIcon::wrench, DetailTone::purple};
  return {LineIcon::box, DetailTone::grey};
}

}  // namespace

// Makes the framed card with its title row and divider, and hands back an empty layout through
// `body` for the caller to fill. The layout already belongs to the card, so widgets added to it
// are reparented to the card, whatever parent they were created with. `body` must not be null; the
// caller places the returned card in a layout.
QWidget* IngredientDetailCard::buildSectionCard(LineIcon icon, const QString& title, bool isDark, QWidget* parent,
                                                QVBoxLayout** body) {
  auto* card = new TintPanel(TintPanel::outlined(Tokens::of(isDark).raisedSurface, isDark, Radius::large), parent);
  card->setAccessibleName(title);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 16);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconView(icon, DetailUi::toneColor(DetailTone::brand, isDark), 18, card));
  QLabel* t = PanelParts::label(title, AppTextStyles::bodyLarge(isDark).withWeight(700), card);
  t->setObjectName(QStringLiteral("sectionTitle"));
  head->addWidget(t, 1);
  col->addLayout(head);
  col->addWidget(PanelParts::divider(isDark, card));
  *body = new QVBoxLayout;
  (*body)->setSpacing(8);
  col->addLayout(*body);
  return card;
}

QWidget* IngredientDetailCard::buildOverviewBox(const QString& caption, const QString& value, const QColor& color,
                                                bool isDark, QWidget* parent) {
  return new StatBox(caption, value, color, isDark, {}, parent);
}

// Words what one recipe needs of the ingredient, taken from the first line with that id; later
// lines for the same ingredient are not added up. Without a match the figures stay at zero and the
// unit at "g". Wastage is shown beside the quantity and not worked into it: 200 with 5 percent
// wastage still gives 200 as the quantity.
QString IngredientDetailCard::quantityRequired(const ProductModel& recipe, const QString& ingredientId) {
  double quantity = 0;
  QString unit = QStringLiteral("g");
  double wastage = 0;
  for (const RecipeIngredient& line : recipe.recipeIngredients) {
    if (line.ingredientId == ingredientId) {
      quantity = line.quantity;
      unit = line.unit;
      wastage = line.wastagePercent;
      break;
    }
  }
  QString text = QStringLiteral("Qty required: ") + NumberText::keepingPointZero(quantity) + QLatin1Char(' ') + unit +
                 QLatin1Char(' ');
  if (wastage > 0) text += QStringLiteral("(+") + NumberText::keepingPointZero(wastage) + QStringLiteral("% wastage)");
  return text;
}

IngredientDetailCard::IngredientDetailCard(ProviderContainer& container, const ProductModel& p, const QString& symbol,
                                           bool isDark, bool isWide, KitchenOpen open, QWidget* parent)
    : QWidget(parent), m_container(container), m_ingredient(p), m_dark(isDark), m_open(std::move(open)) {
  setObjectName(QStringLiteral("ingredientDetailCard"));
  // The storage unit labels the stock, the reorder point and the movements in this card; an
  // ingredient without unit settings falls back to its measurement unit.
  m_unit = p.ingredientUnit ? p.ingredientUnit->storageUnit : p.measurementUnit;
  QVBoxLayout* left = nullptr;
  QVBoxLayout* right = nullptr;
  kitchenColumns(this, isWide, &left, &right);

  QVBoxLayout* units = nullptr;
  left->addWidget(buildSectionCard(LineIcon::swapArrows, QStringLiteral("Unit Configuration"), isDark, this, &units));
  if (!p.ingredientUnit) {
    units->addWidget(
        kitchenText(QStringLiteral("No custom unit settings configured. Standard unit: ") + p.measurementUnit,
                    AppTextStyles::bodyMedium(isDark, true), this));
  } else {
    const IngredientUnit& u = *p.ingredientUnit;
    // Adds one caption and value line to the unit section. The caption takes the stretch, which
    // pushes the value to the right edge.
    const auto infoRow = [&](const QString& caption, const QString& value) {
      auto* row = new QHBoxLayout;
      row->addWidget(PanelParts::label(caption, AppTextStyles::bodyMedium(isDark, true), this), 1);
      row->addWidget(PanelParts::label(value, AppTextStyles::bodyMedium(isDark).withWeight(700), this));
      units->addLayout(row);
    };
    infoRow(QStringLiteral("Purchase Unit"), u.purchaseUnit);
    infoRow(QStringLiteral("Storage Unit"), u.storageUnit);
    infoRow(QStringLiteral("Conversion Factor"), QStringLiteral("1 ") + u.purchaseUnit + QStringLiteral(" = ") +
                                                     DetailFigures::whole(u.conversionFactor) + QLatin1Char(' ') +
                                                     u.storageUnit);
  }

  QVBoxLayout* stock = nullptr;
  left->addWidget(buildSectionCard(LineIcon::archive, QStringLiteral("Stock Overview"), isDark, this, &stock));
  // A reorder point of zero or less turns the alert off. Reaching the point already counts as low:
  // with a reorder point of 10, a stock of 10 warns and 11 does not.
  const bool low = p.reorderPoint > 0 && p.stockLevel <= p.reorderPoint;
  const QColor amber = DetailUi::toneColor(DetailTone::amber, isDark);
  if (low) {
    stock->addWidget(
        DetailUi::notice(LineIcon::warning, amber,
                         QStringLiteral("Low Stock Alert! Current levels are below the reorder point of ") +
                             DetailFigures::whole(p.reorderPoint) + QLatin1Char(' ') + m_unit + QStringLiteral("."),
                         isDark, this));
  }
  const QColor muted = DetailUi::toneColor(DetailTone::muted, isDark);
  stock->addLayout(DetailUi::pair(
      buildOverviewBox(QStringLiteral("In Stock"), DetailFigures::whole(p.stockLevel) + QLatin1Char(' ') + m_unit,
                       low ? amber : DetailUi::toneColor(DetailTone::teal, isDark), isDark, this),
      buildOverviewBox(QStringLiteral("Reorder Point"),
                       DetailFigures::whole(p.reorderPoint) + QLatin1Char(' ') + m_unit, muted, isDark, this)));
  // The asset value is worked out here from the stock and the average cost: 20 units at 150 give
  // 3000.
  stock->addLayout(DetailUi::pair(
      buildOverviewBox(QStringLiteral("Average Cost"), DetailFigures::money(symbol, p.averageCost), muted, isDark,
                       this),
      buildOverviewBox(QStringLiteral("Asset Value"), DetailFigures::money(symbol, p.stockLevel * p.averageCost),
                       DetailUi::toneColor(DetailTone::brand, isDark), isDark, this)));

  // The loaded parts get slot widgets of their own, so buildLoaded() can empty them without
  // touching the unit and stock cards above. In one column the movements follow the recipes,
  // because both slots then go into the same layout.
  auto* recipesSlot = new QWidget(this);
  m_recipes = new QVBoxLayout(recipesSlot);
  m_recipes->setContentsMargins(0, 0, 0, 0);
  left->addWidget(recipesSlot);
  auto* historySlot = new QWidget(this);
  m_history = new QVBoxLayout(historySlot);
  m_history->setContentsMargins(0, 0, 0, 0);
  right->addWidget(historySlot);
  // The stretch at the end keeps the cards at the top when the other column is taller.
  left->addStretch();
  if (right != left) right->addStretch();
  // The watches start only after both slots exist, because their callback clears and refills both.
  m_recipesWatch = container.listen(usedInRecipesProvider(p.id), [this] { buildLoaded(); });
  m_ledgerWatch = container.listen(productLedgerProvider(p.id), [this] { buildLoaded(); });
  // Fills the slots from whatever state the providers have now, without waiting for a change.
  buildLoaded();
}

// Refills both slots from the current provider states, whichever of the two changed. The recipes
// part has no early return, so an error there still lets the movements be drawn; the ledger part
// comes last and may return.
void IngredientDetailCard::buildLoaded() {
  LayoutClear::clear(m_recipes);
  LayoutClear::clear(m_history);
  const auto& recipes = m_container.read(usedInRecipesProvider(m_ingredient.id)).state();
  // Remembers the newest list and forgets it on an error. A reload that has no value of its own
  // then draws the remembered list, and the ring appears only when nothing is remembered.
  if (recipes.hasValue()) m_shownRecipes = recipes.value();
  if (recipes.hasError()) m_shownRecipes.reset();
  if (recipes.isLoading() && !m_shownRecipes) {
    m_recipes->addWidget(kitchenRing(QStringLiteral("Loading recipes"), m_dark, this));
  } else if (recipes.hasError()) {
    m_recipes->addWidget(kitchenText(QStringLiteral("Error loading recipes: ") + recipes.error(),
                                     AppTextStyles::bodyMedium(m_dark), this));
  } else {
    // This relies on the branches above: the state is neither failed nor loading without a
    // remembered list, so a list must be there. Keep those checks ahead of the dereference.
    const QList<ProductModel>& list = *m_shownRecipes;
    QVBoxLayout* body = nullptr;
    m_recipes->addWidget(buildSectionCard(
        LineIcon::listBullet, QStringLiteral("Used in Recipes (") + QString::number(list.size()) + QStringLiteral(")"),
        m_dark, this, &body));
    if (list.isEmpty()) {
      body->addWidget(kitchenText(QStringLiteral("This ingredient is not currently used in any active recipes."),
                                  AppTextStyles::bodyMedium(m_dark, true), this));
    }
    for (const ProductModel& recipe : list) {
      auto* tile = new TapRow(QStringLiteral("recipeTile"), this);
      tile->setAccessibleName(recipe.name);
      auto* row = new QHBoxLayout(tile);
      row->setContentsMargins(4, 6, 4, 6);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(2);
      texts->addWidget(PanelParts::label(recipe.name, AppTextStyles::bodyMedium(m_dark).withWeight(700), tile));
      QLabel* need =
          PanelParts::label(quantityRequired(recipe, m_ingredient.id), AppTextStyles::bodySmall(m_dark, true), tile);
      need->setObjectName(QStringLiteral("quantityRequired"));
      texts->addWidget(need);
      row->addLayout(texts, 1);
      row->addWidget(new IconView(LineIcon::chevronRight, PanelParts::mutedText(m_dark), 16, tile));
      tile->finishRow();
      // The recipe is captured by copy because the remembered list may be replaced while the tile
      // is on screen. It travels with the route as the extra value, and an empty callback makes
      // the tap do nothing.
      connect(tile, &QAbstractButton::clicked, this, [this, recipe] {
        if (m_open) m_open(QStringLiteral("/products/") + recipe.id, std::any(recipe));
      });
      body->addWidget(tile);
    }
  }

  const auto& ledger = m_container.read(productLedgerProvider(m_ingredient.id)).state();
  // Follows the same rule as the recipes: a value is remembered, an error clears it, and loading
  // shows the ring only when there is nothing to show.
  if (ledger.hasValue()) m_shownLedger = ledger.value();
  if (ledger.hasError()) m_shownLedger.reset();
  if (ledger.isLoading() && !m_shownLedger) {
    m_history->addWidget(kitchenRing(QStringLiteral("Loading stock history"), m_dark, this));
    return;
  }
  if (ledger.hasError()) {
    m_history->addWidget(kitchenText(QStringLiteral("Error loading stock history: ") + ledger.error(),
                                     AppTextStyles::bodyMedium(m_dark), this));
    return;
  }
  // Reached only when the state has not failed and a ledger is remembered, thanks to the two
  // returns above.
  const QList<InventoryLedgerModel>& moves = *m_shownLedger;
  QVBoxLayout* body = nullptr;
  m_history->addWidget(
      buildSectionCard(LineIcon::history,
                       QStringLiteral("Stock Movement History (") + QString::number(moves.size()) + QStringLiteral(")"),
                       m_dark, this, &body));
  if (moves.isEmpty()) {
    body->addWidget(kitchenText(QStringLiteral("No stock movements recorded for this item."),
                                AppTextStyles::bodyMedium(m_dark, true), this));
  }
  const QLocale english(QLocale::English);
  for (const InventoryLedgerModel& move : moves) {
    const KitchenMove look = kitchenMoveOf(move.transactionType);
    const QColor tone = DetailUi::toneColor(look.tone, m_dark);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new IconView(look.icon, tone, 20, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Works on a copy, so the raw type in the ledger keeps its underscores: "POS_SALE" reads "POS
    // SALE" in the title, followed by the reference number in brackets.
    QString title = move.transactionType;
    title.replace(QLatin1Char('_'), QLatin1Char(' '));
    QLabel* titleLabel = PanelParts::label(title + QStringLiteral(" (") + move.referenceNumber + QStringLiteral(")"),
                                           AppTextStyles::bodyMedium(m_dark).withWeight(700), this);
    titleLabel->setObjectName(QStringLiteral("movementTitle"));
    texts->addWidget(titleLabel);
    // The stored instant goes through the time service before it is formatted, so the text does
    // not depend on the device's time zone. "AP" gives a 12-hour clock: 13:05 reads "01:05 PM".
    texts->addWidget(PanelParts::label(
        english.toString(TimeSyncService::sriLankaOfInstant(move.createdAt), QStringLiteral("MMM dd, yyyy - hh:mm AP")),
        AppTextStyles::bodySmall(m_dark, true), this));
    row->addLayout(texts, 1);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(2);
    // Only a change above zero gets the plus sign and the green tone; a change of exactly zero is
    // drawn in red without a sign.
    const bool up = move.quantityChange > 0;
    QLabel* change = PanelParts::label(
        (up ? QStringLiteral("+") : QString()) + DetailFigures::whole(move.quantityChange) + QLatin1Char(' ') + m_unit,
        AppTextStyles::bodyMedium(m_dark).withWeight(800).withColor(
            DetailUi::toneColor(up ? DetailTone::green : DetailTone::red, m_dark)),
        this, Qt::AlignRight);
    change->setObjectName(QStringLiteral("movementChange"));
    figures->addWidget(change);
    // The balance is the one recorded with the movement, not a running sum made here, so the rows
    // do not depend on each other or on their order.
    figures->addWidget(
        PanelParts::label(QStringLiteral("Bal: ") + DetailFigures::whole(move.balanceAfter) + QLatin1Char(' ') + m_unit,
                          AppTextStyles::bodySmall(m_dark, true), this, Qt::AlignRight));
    row->addLayout(figures);
    body->addLayout(row);
  }
}

// Grades a margin given in percent, not as a fraction, with each limit belonging to the better
// grade: 65 is green, 64.9 orange, 40 orange and 39.9 red.
QColor RecipeDetailCard::marginColor(double percent, bool isDark) {
  if (percent >= 65) return DetailUi::toneColor(DetailTone::green, isDark);
  if (percent >= 40) return DetailUi::toneColor(DetailTone::orange, isDark);
  return DetailUi::toneColor(DetailTone::red, isDark);
}

RecipeDetailCard::RecipeDetailCard(ProviderContainer& container, const ProductModel& recipe, const QString& symbol,
                                   bool isDark, bool isWide, KitchenOpen open, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_recipe(recipe),
      m_symbol(symbol),
      m_dark(isDark),
      m_wide(isWide),
      m_open(std::move(open)) {
  setObjectName(QStringLiteral("recipeDetailCard"));
  m_root = new QVBoxLayout(this);
  m_root->setContentsMargins(0, 0, 0, 0);
  // Cost and feature gate both trigger a full rebuild. The sales watch is missing here because
  // build() adds it once the "pos" feature is on.
  m_costWatch = container.listen(recipeCostProvider(recipe.id), [this] { build(); });
  m_posGate = container.listen(featureProvider(QStringLiteral("pos")), [this] { build(); });
  build();
}

// Clears the card and draws it again from the current states. It runs for the first display and
// for each change of cost, gate or sales, so everything created below must hang under the root
// layout or it would pile up.
void RecipeDetailCard::build() {
  LayoutClear::clear(m_root);
  const bool pos = m_container.read(featureProvider(QStringLiteral("pos")));
  // Since build() is also the callback of this watch, the check keeps a rebuild from subscribing
  // again. Standing before the returns below, the subscription is made even while the cost is
  // still loading or has failed.
  if (pos && !m_salesWatch.isActive()) {
    m_salesWatch = m_container.listen(productPosSalesProvider(m_recipe.id), [this] { build(); });
  }
  const auto& cost = m_container.read(recipeCostProvider(m_recipe.id)).state();
  // The last cost survives a reload, so the card does not fall back to the ring each time; an
  // error forgets it and shows the message instead.
  if (cost.hasValue()) m_shownCost = cost.value();
  if (cost.hasError()) m_shownCost.reset();
  if (cost.isLoading() && !m_shownCost) {
    m_root->addWidget(kitchenRing(QStringLiteral("Loading recipe cost"), m_dark, this));
    return;
  }
  if (cost.hasError()) {
    m_root->addWidget(
        kitchenText(QStringLiteral("Error loading recipe cost details: ") + cost.error(),
                    AppTextStyles::bodyMedium(m_dark).withColor(DetailUi::toneColor(DetailTone::red, m_dark)), this,
                    Qt::AlignCenter));
    return;
  }
  // The returns above leave a remembered cost here, and the reference stays good for this build
  // because nothing below changes it.
  const RecipeCostModel& c = *m_shownCost;
  // One widget carries both columns, so the root layout holds a single item for the next clear to
  // remove.
  auto* holder = new QWidget(this);
  QVBoxLayout* left = nullptr;
  QVBoxLayout* right = nullptr;
  kitchenColumns(holder, m_wide, &left, &right);
  m_root->addWidget(holder);

  // The banner.
  TintPanel::Look look;
  look.fill = Tokens::of(m_dark).brand;
  look.radius = Radius::large;
  auto* banner = new TintPanel(look, holder);
  banner->setObjectName(QStringLiteral("recipeBanner"));
  auto* bcol = new QVBoxLayout(banner);
  bcol->setContentsMargins(18, 16, 18, 16);
  bcol->setSpacing(8);
  const TextStyle onBrand = AppTextStyles::bodySmall(m_dark).withColor(ThemeColors::kOnAccent);
  auto* top = new QHBoxLayout;
  top->addWidget(PanelParts::label(QStringLiteral("Menu Item Price"), onBrand, banner), 1);
  // A preparation time of zero or less counts as not given and shows no pill.
  if (m_recipe.preparationTimeMinutes > 0) {
    Pill::Look pillLook;
    pillLook.background = Tokens::withAlpha(ThemeColors::kOnAccent, 0.2);
    pillLook.ink = ThemeColors::kOnAccent;
    pillLook.fontWeight = 700;
    top->addWidget(new Pill(QString::number(m_recipe.preparationTimeMinutes) + QStringLiteral(" mins prep"),
                            ThemeColors::kOnAccent, pillLook, banner));
  }
  bcol->addLayout(top);
  bcol->addWidget(PanelParts::label(DetailFigures::money(m_symbol, m_recipe.price),
                                    AppTextStyles::h1(m_dark).withWeight(800).withColor(ThemeColors::kOnAccent),
                                    banner));
  auto* stats = new QHBoxLayout;
  // Adds one caption over value to the banner's bottom row. Equal stretches divide the row evenly
  // between the figures.
  const auto stat = [&](const QString& caption, const QString& value, const QColor& color) {
    auto* box = new QVBoxLayout;
    box->addWidget(PanelParts::label(caption, onBrand, banner));
    QLabel* v = PanelParts::label(value, AppTextStyles::bodyLarge(m_dark).withWeight(800).withColor(color), banner);
    v->setObjectName(QStringLiteral("bannerValue"));
    box->addWidget(v);
    stats->addLayout(box, 1);
  };
  stat(QStringLiteral("Ingredient Cost"), DetailFigures::money(m_symbol, c.totalCost), ThemeColors::kOnAccent);
  stat(QStringLiteral("Gross Margin"), DetailFigures::money(m_symbol, c.grossMargin), ThemeColors::kOnAccent);
  // The margin already comes as a percentage, so it is printed with one decimal and not
  // multiplied: 62.5 gives "62.5%" in orange. Passing true picks the dark theme's tones in both
  // themes, as the figure sits on the brand fill and not on the page surface.
  stat(QStringLiteral("Margin %"), QString::number(c.grossMarginPercent, 'f', 1) + QStringLiteral("%"),
       marginColor(c.grossMarginPercent, true));
  bcol->addLayout(stats);
  left->addWidget(banner);

  // The bill of materials.
  QVBoxLayout* bom = nullptr;
  left->addWidget(IngredientDetailCard::buildSectionCard(
      LineIcon::listNumber, QStringLiteral("Bill of Materials (BOM)"), m_dark, holder, &bom));
  // An empty recipe shows the hint but still gets the divider and the total below it.
  if (c.items.isEmpty()) {
    bom->addWidget(kitchenText(QStringLiteral("No recipe ingredients defined. Tap edit button to add ingredients."),
                               AppTextStyles::bodyMedium(m_dark, true), holder));
  }
  for (const RecipeCostItemModel& item : c.items) {
    auto* rowButton = new TapRow(QStringLiteral("bomRow"), holder);
    rowButton->setAccessibleName(item.name);
    auto* row = new QHBoxLayout(rowButton);
    row->setContentsMargins(2, 6, 2, 6);
    row->setSpacing(10);
    // The pill shows the first letter in upper case, "F" for "flour", and a question mark when the
    // name is empty.
    row->addWidget(new Pill(item.name.isEmpty() ? QStringLiteral("?") : item.name.left(1).toUpper(),
                            DetailUi::toneColor(DetailTone::brand, m_dark), rowButton));
    auto* texts = new QVBoxLayout;
    texts->addWidget(PanelParts::label(item.name, AppTextStyles::bodyMedium(m_dark).withWeight(700), rowButton));
    auto* sub = new QHBoxLayout;
    sub->setSpacing(6);
    sub->addWidget(PanelParts::label(DetailFigures::whole(item.quantity) + QLatin1Char(' ') + item.unit,
                                     AppTextStyles::bodySmall(m_dark, true), rowButton));
    if (item.wastagePercent > 0) {
      auto* waste =
          new Pill(QStringLiteral("+") + DetailFigures::whole(item.wastagePercent) + QStringLiteral("% waste"),
                   DetailUi::toneColor(DetailTone::amber, m_dark), rowButton);
      waste->setObjectName(QStringLiteral("wastage"));
      sub->addWidget(waste);
    }
    sub->addStretch();
    texts->addLayout(sub);
    row->addLayout(texts, 1);
    auto* amounts = new QVBoxLayout;
    amounts->addWidget(PanelParts::label(DetailFigures::money(m_symbol, item.itemCost),
                                         AppTextStyles::bodyMedium(m_dark).withWeight(700), rowButton, Qt::AlignRight));
    // The unit price is put together by hand with two decimals, symbol first: with the symbol "$",
    // 0.25 per g reads "@ $0.25/g".
    amounts->addWidget(PanelParts::label(
        QStringLiteral("@ ") + m_symbol + QString::number(item.costPerUnit, 'f', 2) + QStringLiteral("/") + item.unit,
        AppTextStyles::bodySmall(m_dark, true), rowButton, Qt::AlignRight));
    row->addLayout(amounts);
    rowButton->finishRow();
    // The tap needs an id of its own, since `item` refers into the remembered cost, which a later
    // load may replace. The cost line holds no full product, so the route goes out with an empty
    // extra value, unlike the recipe tiles of the ingredient card.
    const QString id = item.ingredientId;
    connect(rowButton, &QAbstractButton::clicked, this, [this, id] {
      if (m_open) m_open(QStringLiteral("/products/") + id, std::any());
    });
    bom->addWidget(rowButton);
  }
  bom->addWidget(PanelParts::divider(m_dark, holder));
  auto* foot = new QHBoxLayout;
  foot->addWidget(PanelParts::label(QStringLiteral("Total Ingredient Cost"),
                                    AppTextStyles::bodyMedium(m_dark).withWeight(700), holder),
                  1);
  // The total is the cost model's own figure, the same one as in the banner, and not a sum of the
  // rows above.
  foot->addWidget(PanelParts::label(
      DetailFigures::money(m_symbol, c.totalCost),
      AppTextStyles::bodyMedium(m_dark).withWeight(800).withColor(DetailUi::toneColor(DetailTone::brand, m_dark)),
      holder));
  bom->addLayout(foot);

  // Each ingredient's share, the costliest first.
  QVBoxLayout* shares = nullptr;
  right->addWidget(IngredientDetailCard::buildSectionCard(
      LineIcon::pieChart, QStringLiteral("Ingredient Cost Breakdown"), m_dark, holder, &shares));
  // Sorts a copy, so the bill of materials keeps the recipe's order. The stable sort leaves
  // ingredients of equal cost in that order too, which keeps the rows from changing places between
  // rebuilds.
  QList<RecipeCostItemModel> sorted = c.items;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const RecipeCostItemModel& a, const RecipeCostItemModel& b) { return a.itemCost > b.itemCost; });
  for (const RecipeCostItemModel& item : sorted) {
    // The check avoids dividing by zero: without a total cost each share is 0 and its bar stays
    // empty. Otherwise 300 out of 1200 gives 0.25, shown as "25.0%" over a bar filled to a
    // quarter.
    const double share = c.totalCost > 0 ? item.itemCost / c.totalCost : 0;
    auto* line = new QHBoxLayout;
    line->addWidget(PanelParts::label(item.name, AppTextStyles::bodyMedium(m_dark), holder), 1);
    QLabel* pct = PanelParts::label(QString::number(share * 100, 'f', 1) + QStringLiteral("% (") +
                                        DetailFigures::money(m_symbol, item.itemCost) + QStringLiteral(")"),
                                    AppTextStyles::bodySmall(m_dark).withWeight(700), holder);
    pct->setObjectName(QStringLiteral("shareText"));
    line->addWidget(pct);
    shares->addLayout(line);
    shares->addWidget(new KitchenShareBar(share, m_dark, holder));
  }

  // Uses the gate value read at the start of this build, the same one that decided on the
  // subscription. When the feature goes off, the gate's callback rebuilds the card without this
  // section.
  if (pos) {
    QVBoxLayout* sales = nullptr;
    right->addWidget(IngredientDetailCard::buildSectionCard(LineIcon::cart, QStringLiteral("Sales Performance (POS)"),
                                                            m_dark, holder, &sales));
    const auto& value = m_container.read(productPosSalesProvider(m_recipe.id)).state();
    // A state without a value becomes an empty list, so this section has no ring or error text of
    // its own; the sales watch rebuilds the card when the state changes.
    const QList<PosSaleModel> list = value.valueOrNone().value_or(QList<PosSaleModel>());
    if (list.isEmpty()) {
      sales->addWidget(kitchenText(QStringLiteral("No recorded POS sales for this recipe yet."),
                                   AppTextStyles::bodyMedium(m_dark, true), holder));
    } else {
      // The second argument is left empty, so the units and revenue are totalled from the POS
      // sales alone, for this recipe's id.
      const DetailFigures::DocumentTotals totals = DetailFigures::documentTotalsOf(m_recipe.id, {}, list);
      sales->addLayout(DetailUi::pair(
          IngredientDetailCard::buildOverviewBox(QStringLiteral("Units Sold"), DetailFigures::whole(totals.units),
                                                 DetailUi::toneColor(DetailTone::teal, m_dark), m_dark, holder),
          IngredientDetailCard::buildOverviewBox(QStringLiteral("Total Revenue"),
                                                 DetailFigures::money(m_symbol, totals.revenue),
                                                 DetailUi::toneColor(DetailTone::brand, m_dark), m_dark, holder)));
    }
  }
  // Only the ids are at hand in the recipe, so the section gives their number and no names; a
  // recipe without groups has no such section.
  if (!m_recipe.modifierGroupIds.isEmpty()) {
    QVBoxLayout* groups = nullptr;
    right->addWidget(IngredientDetailCard::buildSectionCard(LineIcon::layers, QStringLiteral("Modifier Groups"), m_dark,
                                                            holder, &groups));
    groups->addWidget(kitchenText(QStringLiteral("This recipe has ") +
                                      QString::number(m_recipe.modifierGroupIds.size()) +
                                      QStringLiteral(" customization modifier group(s) configured."),
                                  AppTextStyles::bodyMedium(m_dark), holder));
  }
  // In one column both pointers are the same layout, so a second stretch would only repeat the
  // first.
  left->addStretch();
  if (right != left) right->addStretch();
}
