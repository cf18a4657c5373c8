/*
 * Builds a product's summary card in one pass through the constructor, from the marks and switch
 * down to the price, payment tiles and detail lines. Price texts and tile contents come ready-made
 * from DetailFigures, so this code chooses colours, order and what to leave out. After
 * construction two things still change: the service-charge line follows a watched module provider,
 * and the payment tiles are rearranged as the card is resized. Both rely on pointers the
 * constructor sets, and the tile pointers stay null for a product without payment discounts.
 */
#include "features/products/presentation/widgets/product_detail_screen/core_info_card.h"

#include "features/products/presentation/widgets/product_detail_screen/detail_cards.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_figures.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "session/providers/feature_gates.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Compared with the card's width less its 32 px of margins, so the card itself must be at least
// 552 px wide before the tiles share a row.
constexpr int kCoreTilesSideBySideFrom = 520;

// The font is changed on a copy and set back, since QLabel hands out its font read-only. The
// headline and both payment tiles can each use this, so one card may hold several labels named
// struckPrice.
QLabel* coreStruck(const QString& text, const TextStyle& style, QWidget* parent) {
  QLabel* l = PanelParts::label(text, style, parent);
  QFont f = l->font();
  f.setStrikeOut(true);
  l->setFont(f);
  l->setObjectName(QStringLiteral("struckPrice"));
  return l;
}

// An active discount is drawn in its accent colour; an inactive one uses the muted text colour for
// border, badge and price alike. The tile is returned with a parent but in no layout, because
// placeTiles decides its cell.
QWidget* corePaymentTile(const QString& name, const DetailFigures::PaymentTile& t, const QColor& accent, bool isDark,
                         QWidget* parent) {
  const QColor shown = t.active ? accent : PanelParts::mutedText(isDark);
  TintPanel::Look look;
  look.fill = t.active ? Tokens::withAlpha(accent, isDark ? 0.16 : 0.07) : Tokens::withAlpha(shown, 0.06);
  look.border = Tokens::withAlpha(shown, 0.35);
  look.radius = Radius::card;
  auto* tile = new TintPanel(look, parent);
  tile->setAccessibleName(name);
  auto* col = new QVBoxLayout(tile);
  col->setContentsMargins(12, 10, 12, 12);
  col->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->addWidget(PanelParts::label(name, AppTextStyles::bodyMedium(isDark).withWeight(700), tile), 1);
  top->addWidget(new Pill(t.badge, shown, tile));
  col->addLayout(top);
  auto* price = new QHBoxLayout;
  price->setSpacing(8);
  price->addWidget(PanelParts::label(t.price, AppTextStyles::h3(isDark).withWeight(800).withColor(shown), tile));
  if (!t.struck.isEmpty()) price->addWidget(coreStruck(t.struck, AppTextStyles::bodySmall(isDark, true), tile));
  price->addStretch();
  col->addLayout(price);
  col->addWidget(PanelParts::label(t.footer, AppTextStyles::bodySmall(isDark, true), tile, Qt::AlignLeft, true));
  return tile;
}

}  // namespace

// The product is copied into m_product because the switch handler and showServiceCharge read it
// long after the reference passed here may be gone. The callbacks are likewise captured by value.
CoreInfoCard::CoreInfoCard(ProviderContainer& container, const ProductModel& p, const QString& symbol, bool isDark,
                           std::function<void()> onEditPrices, std::function<void(bool)> onToggleActive,
                           QWidget* parent)
    : TintPanel(TintPanel::outlined(Tokens::of(isDark).raisedSurface, isDark, Radius::large), parent),
      m_container(container),
      m_product(p) {
  setObjectName(QStringLiteral("coreInfoCard"));
  setAccessibleName(p.name);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(10);

  // The marks and the switch.
  auto* head = new QHBoxLayout;
  head->setSpacing(6);
  // A type other than the three tested here, including an empty one, falls through to teal.
  const DetailTone kind = p.type == QLatin1String("service")      ? DetailTone::purple
                          : p.type == QLatin1String("ingredient") ? DetailTone::orange
                          : p.type == QLatin1String("recipe")     ? DetailTone::indigo
                                                                  : DetailTone::teal;
  head->addWidget(new Pill(p.type.toUpper(), DetailUi::toneColor(kind, isDark), this));
  if (p.category) {
    // An inactive category keeps its pill but loses its name. The pill is dropped when an active
    // category has an empty name.
    const QString name = p.category->isActive ? p.category->name : QStringLiteral("Unknown Category");
    if (!name.isEmpty()) head->addWidget(new Pill(name, DetailUi::toneColor(DetailTone::blue, isDark), this));
  }
  if (p.isWeighted) {
    head->addWidget(new Pill(p.pluCode.isEmpty() ? QStringLiteral("SCALE ITEM")
                                                 : QStringLiteral("SCALE (") + p.pluCode + QStringLiteral(")"),
                             DetailUi::toneColor(DetailTone::purple, isDark), this));
  }
  head->addStretch();
  const QColor state = DetailUi::toneColor(p.isActive ? DetailTone::green : DetailTone::red, isDark);
  head->addWidget(new IconView(LineIcon::checkCircle, state, 10, this));
  QLabel* stateText = PanelParts::label(p.isActive ? QStringLiteral("Active") : QStringLiteral("Inactive"),
                                        AppTextStyles::bodySmall(isDark).withWeight(700).withColor(state), this);
  stateText->setObjectName(QStringLiteral("activeText"));
  head->addWidget(stateText);
  m_switch = new AppSwitch(this);
  m_switch->setObjectName(QStringLiteral("activeSwitch"));
  m_switch->setAccessibleName(QStringLiteral("Active"));
  m_switch->setChecked(p.isActive);
  // Clicking the switch of an active product gives checked = false: the switch is put back to on,
  // then the host is called with false. The reset comes first, so the handler no longer touches
  // the card once the host has control.
  connect(m_switch, &AppSwitch::clicked, this, [this, onToggleActive](bool checked) {
    // The switch follows the product, not the click: the host passes the saved state.
    m_switch->setChecked(m_product.isActive);
    if (onToggleActive) onToggleActive(checked);
  });
  head->addWidget(m_switch);
  col->addLayout(head);

  QLabel* name = PanelParts::label(p.name, AppTextStyles::h2(isDark).withWeight(800), this, Qt::AlignLeft, true);
  name->setObjectName(QStringLiteral("productName"));
  col->addWidget(name);
  if (!p.description.isEmpty()) {
    col->addWidget(
        PanelParts::label(p.description, AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignLeft, true));
  }
  col->addWidget(PanelParts::divider(isDark, this));

  // The price.
  const DetailFigures::PriceTexts price = DetailFigures::priceTextsOf(p, symbol);
  QLabel* label = PanelParts::label(price.label, AppTextStyles::bodySmall(isDark, true).withWeight(700), this);
  label->setObjectName(QStringLiteral("priceLabel"));
  col->addWidget(label);
  auto* priceRow = new QHBoxLayout;
  priceRow->setSpacing(10);
  auto* priceCol = new QVBoxLayout;
  priceCol->setSpacing(4);
  auto* amounts = new QHBoxLayout;
  amounts->setSpacing(8);
  QLabel* headline = PanelParts::label(
      price.headline,
      AppTextStyles::h1(isDark).withWeight(800).withColor(DetailUi::toneColor(price.headlineTone, isDark)), this);
  headline->setObjectName(QStringLiteral("priceHeadline"));
  amounts->addWidget(headline);
  // The struck price and the tag are separate options: either text may be empty, and its widget is
  // then not created. The tag takes the headline's tone so that the two read as one statement.
  if (!price.struck.isEmpty())
    amounts->addWidget(coreStruck(price.struck, AppTextStyles::bodyMedium(isDark, true), this));
  amounts->addStretch();
  priceCol->addLayout(amounts);
  if (!price.tag.isEmpty()) {
    auto* tag = new Pill(price.tag, DetailUi::toneColor(price.headlineTone, isDark), this);
    tag->setObjectName(QStringLiteral("priceTag"));
    priceCol->addWidget(tag, 0, Qt::AlignLeft);
  }
  priceRow->addLayout(priceCol, 1);
  // An empty callback leaves m_edit null, so users of editPricesButton() must be ready for a null
  // pointer.
  if (onEditPrices) {
    m_edit = PanelParts::iconButton(LineIcon::pencil, QStringLiteral("Edit selling prices & warranties"),
                                    DetailUi::toneColor(DetailTone::brand, isDark), 36, 18, this);
    m_edit->setObjectName(QStringLiteral("editPrices"));
    connect(m_edit, &QPushButton::clicked, this, [onEditPrices] { onEditPrices(); });
    priceRow->addWidget(m_edit, 0, Qt::AlignTop);
  }
  if (!p.sku.isEmpty()) {
    auto* sku = new TintPanel(TintPanel::outlined(Tokens::of(isDark).surface, isDark, Radius::small), this);
    auto* skuCol = new QVBoxLayout(sku);
    skuCol->setContentsMargins(10, 6, 10, 6);
    skuCol->setSpacing(2);
    skuCol->addWidget(PanelParts::label(QStringLiteral("SKU Code"), AppTextStyles::bodySmall(isDark, true), sku));
    skuCol->addWidget(PanelParts::label(p.sku, AppTextStyles::bodyMedium(isDark).withWeight(700), sku));
    priceRow->addWidget(sku, 0, Qt::AlignTop);
  }
  col->addLayout(priceRow);

  // The payment-method discounts.
  if (DetailFigures::hasPaymentDiscounts(p)) {
    // Box, grid and both tiles are created together or not at all, which lets placeTiles test
    // m_tiles alone.
    m_tilesBox = new QWidget(this);
    m_tilesBox->setObjectName(QStringLiteral("paymentDiscounts"));
    auto* box = new QVBoxLayout(m_tilesBox);
    box->setContentsMargins(0, 4, 0, 0);
    box->setSpacing(8);
    box->addWidget(PanelParts::label(QStringLiteral("PAYMENT METHOD DISCOUNTS"),
                                     AppTextStyles::bodySmall(isDark, true).withWeight(800), m_tilesBox));
    m_tiles = new QGridLayout;
    m_tiles->setSpacing(10);
    box->addLayout(m_tiles);
    m_cashTile = corePaymentTile(QStringLiteral("Cash Payment"), DetailFigures::cashTileOf(p, symbol),
                                 DetailUi::toneColor(DetailTone::green, isDark), isDark, m_tilesBox);
    m_cardTile = corePaymentTile(QStringLiteral("Card Payment"), DetailFigures::cardTileOf(p, symbol),
                                 DetailUi::toneColor(DetailTone::indigo, isDark), isDark, m_tilesBox);
    col->addWidget(m_tilesBox);
    // Must follow the creation of both tiles, since placeTiles uses them as soon as m_tiles is
    // set. The card has not been laid out yet, so this placing is provisional and resizeEvent
    // corrects it.
    placeTiles();
  }

  // The detail lines.
  const auto line = [&](const QString& text) {
    QLabel* l = PanelParts::label(text, AppTextStyles::bodyMedium(isDark), this, Qt::AlignLeft, true);
    col->addWidget(l);
    return l;
  };
  if (!p.barcode.isEmpty()) line(QStringLiteral("Barcode: ") + p.barcode);
  if (p.isWeighted && !p.pluCode.isEmpty()) line(QStringLiteral("Scale PLU Code: ") + p.pluCode);
  if (!p.warrantyDuration.isEmpty()) line(QStringLiteral("Warranty: ") + p.warrantyDuration);
  // Created even for a product without a service charge, and then hidden, so that a later module
  // change has a label to show. A percentage of 10 reads "10.00%".
  m_serviceCharge = line(QStringLiteral("Service Charge: ") + QString::number(p.serviceChargePercentage, 'f', 2) +
                         QStringLiteral("%"));
  m_serviceCharge->setObjectName(QStringLiteral("serviceChargeLine"));
  if (p.isIngredient() && p.expiryTracked) line(QStringLiteral("Expiry Date Tracked"));
  if (p.isRecipe()) {
    // A preparation time of zero counts as not given and leaves no line.
    if (p.preparationTimeMinutes > 0) {
      line(QStringLiteral("Prep Time: ") + QString::number(p.preparationTimeMinutes) + QStringLiteral(" mins"));
    }
    if (!p.kitchenCategory.isEmpty()) line(QStringLiteral("Kitchen Category: ") + p.kitchenCategory);
  }
  // The callback uses m_serviceCharge, so listening starts after that label exists. The
  // subscription is kept as a member because the callback captures this card.
  m_moduleWatch = container.listen(businessModuleProvider(QStringLiteral("module_service_charge")),
                                   [this] { showServiceCharge(); });
  // Sets the first state directly instead of waiting for the module provider to change.
  showServiceCharge();
}

// The product's own flag is fixed for the life of the card, while the module state is read afresh
// on each call. Both must be true for the line to show.
void CoreInfoCard::showServiceCharge() {
  PanelParts::showWhen(
      m_serviceCharge,
      m_product.hasServiceCharge && m_container.read(businessModuleProvider(QStringLiteral("module_service_charge"))));
}

void CoreInfoCard::placeTiles() {
  if (!m_tiles) return;
  // The box spans the card inside its 16 px margins.
  const bool side = width() - 32 >= kCoreTilesSideBySideFrom;
  // The count test matters on the first call: m_sideBySide starts false, so a narrow card would
  // otherwise match it and return before the tiles were ever added to the grid.
  if (side == m_sideBySide && m_tiles->count() == 2) return;
  m_sideBySide = side;
  // Taking a widget out of a layout neither deletes nor reparents it, and does nothing for a tile
  // not yet placed, so the same steps serve the first placing and later moves.
  m_tiles->removeWidget(m_cashTile);
  m_tiles->removeWidget(m_cardTile);
  m_tiles->addWidget(m_cashTile, 0, 0);
  // The card tile goes to row 0, column 1 when side by side, and to row 1, column 0 when stacked.
  m_tiles->addWidget(m_cardTile, side ? 0 : 1, side ? 1 : 0);
  m_tiles->setColumnStretch(0, 1);
  // A grid keeps a column's stretch after its widget leaves, so it is set back to 0 when stacking;
  // otherwise the empty second column could still claim width.
  m_tiles->setColumnStretch(1, side ? 1 : 0);
}

// Runs for every size change, but placeTiles returns early unless the width has crossed the
// threshold.
void CoreInfoCard::resizeEvent(QResizeEvent* event) {
  TintPanel::resizeEvent(event);
  placeTiles();
}
