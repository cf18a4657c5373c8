/*
 * Builds three parts of a product's batch screen: a card with the product and its key figures, a
 * search field with filter chips, and a card for an empty batch list. Each builds its widgets once
 * in the constructor, and later calls only change texts, selection and visibility. The parts hold
 * no batch list: counts and figures are handed in through setters, and what the user does goes out
 * through callbacks. The owner therefore has to feed the results back, for example by calling
 * setSelected after a filter key is reported.
 */
#include "features/products/presentation/widgets/product_commercial_settings_screen/commercial_parts.h"

#include "features/products/domain/batch_pricing/batch_price_figures.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "shared/widgets/grn_item_input_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

namespace P = ThemeColors::Palette;

// The order here is the order of the chips. setCounts writes to them by position, while
// setSelected and chip look them up by key, so moving an entry means changing setCounts too. The
// loops over the chips count to 3 and need exactly these three entries.
const char* const kCommercialFilterKeys[] = {"all", "in_stock", "depleted"};

TintPanel::Look commercialCardLook(bool isDark) {
  const ColorTokens& t = Tokens::of(isDark);
  return TintPanel::Look{t.raisedSurface, t.border, 1, Radius::card};
}

}  // namespace

// The number of months wins over the free text: 12 gives "12 Months" even when warrantyDuration is
// filled. At 0 or below the text is used as it stands, and "No Default" appears only when that is
// empty as well.
QString commercialBaseWarranty(const ProductModel& product) {
  if (product.warrantyDurationMonths >= 1)
    return QString::number(product.warrantyDurationMonths) + QStringLiteral(" Months");
  return product.warrantyDuration.isEmpty() ? QStringLiteral("No Default") : product.warrantyDuration;
}

// Lays out the parts that stay fixed for the product. The badge, the info line and the three
// figures start empty and get their texts from setFigures, so that has to be called before the
// card is of use. The body reads m_product because the parameter has already been moved from.
CommercialHeroCard::CommercialHeroCard(ProductModel product, QString symbol, bool isDark, QWidget* parent)
    : TintPanel(commercialCardLook(isDark), parent),
      m_product(std::move(product)),
      m_symbol(std::move(symbol)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("commercialHero"));
  const ColorTokens& t = Tokens::of(isDark);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(14, 14, 14, 14);
  col->setSpacing(12);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  auto* tile = new TintPanel(TintPanel::Look{Tokens::withAlpha(t.brand, 0.12), {}, 1, Radius::control}, this);
  tile->setFixedSize(44, 44);
  auto* tileRow = new QHBoxLayout(tile);
  tileRow->setContentsMargins(11, 11, 11, 11);
  tileRow->addWidget(new IconView(LineIcon::tag, t.brand, 22, tile));
  top->addWidget(tile, 0, Qt::AlignTop);
  auto* title = new QVBoxLayout;
  title->setSpacing(6);
  QLabel* name = PanelParts::label(m_product.name, AppTextStyles::h2(isDark), this, Qt::AlignLeft, true);
  name->setObjectName(QStringLiteral("heroName"));
  title->addWidget(name);
  auto* badgeBox = new QWidget(this);
  auto* badges = new FlowLayout(badgeBox, 6, 6);
  badges->setContentsMargins(0, 0, 0, 0);
  const auto mini = [&](const QString& text) { badges->addWidget(new Pill(text, t.mutedText, badgeBox)); };
  // The SKU and the category get a pill only when they have text, while the unit pill is added
  // regardless, in capitals: "kg" shows as "KG".
  if (!m_product.sku.isEmpty()) mini(QStringLiteral("SKU: ") + m_product.sku);
  if (m_product.category && !m_product.category->name.isEmpty()) mini(m_product.category->name);
  mini(m_product.measurementUnit.toUpper());
  title->addWidget(badgeBox);
  top->addLayout(title, 1);
  m_badge = new Pill({}, t.brand, this);
  m_badge->setObjectName(QStringLiteral("heroActiveBadge"));
  top->addWidget(m_badge, 0, Qt::AlignTop);
  col->addLayout(top);

  auto* strip = new TintPanel(TintPanel::Look{Tokens::withAlpha(t.brand, 0.07), {}, 1, Radius::field}, this);
  auto* stripRow = new QHBoxLayout(strip);
  stripRow->setContentsMargins(12, 8, 12, 8);
  stripRow->setSpacing(8);
  stripRow->addWidget(new IconView(LineIcon::infoCircle, t.brand, 16, strip), 0, Qt::AlignTop);
  m_info = PanelParts::label({}, AppTextStyles::bodySmall(isDark), strip, Qt::AlignLeft, true);
  stripRow->addWidget(m_info, 1);
  col->addWidget(strip);

  auto* figures = new QHBoxLayout;
  figures->setSpacing(12);
  // Three columns of equal stretch, with a vertical rule before the second and the third only, so
  // none stands at the outer edges.
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      auto* rule = new QFrame(this);
      rule->setFrameShape(QFrame::VLine);
      rule->setForegroundRole(QPalette::Mid);
      figures->addWidget(rule);
    }
    auto* f = new QVBoxLayout;
    f->setSpacing(2);
    // Each on one line, cut with an ellipsis when the card is narrow.
    m_captions[i] = new ElidedLabel({}, this);
    AppTextStyles::bodySmall(isDark, true).withSize(10).withWeight(700).applyTo(m_captions[i]);
    m_values[i] = new ElidedLabel({}, this);
    AppTextStyles::bodyLarge(isDark).withWeight(700).applyTo(m_values[i]);
    m_values[i]->setObjectName(QStringLiteral("heroFigure%1").arg(i));
    m_values[i]->setMinimumWidth(40);
    f->addWidget(m_captions[i]);
    f->addWidget(m_values[i]);
    figures->addLayout(f, 1);
  }
  col->addLayout(figures);
}

// May be called again whenever the batches change, since it overwrites every text that depends on
// them. warrantyMode picks both the info line and the third figure: the base warranty when set,
// otherwise the batch counts, where 2 active of 5 reads "2 / 5 Batches".
void CommercialHeroCard::setFigures(const CommercialFigures& f) {
  const ColorTokens& t = Tokens::of(m_dark);
  m_badge->setText(activeBatchesText(f.activeBatches));
  // With no active batch the badge stays in place with its text but is disabled.
  m_badge->setEnabled(f.activeBatches > 0);
  m_info->setText(f.warrantyMode ? QStringLiteral("Prices, warranty options and allowable discounts are stored per "
                                                  "stock batch. POS & Invoices sell via FIFO or matched box price.")
                                 : QStringLiteral("Stock batch selling prices and allowable discounts are stored per "
                                                  "batch. POS & Invoices sell via FIFO or matched box price."));
  m_captions[0]->setText(QStringLiteral("TOTAL AVAILABLE"));
  m_values[0]->setText(CurrencyNumExt::toCurrencyFormat(f.totalAvailable) + QLatin1Char(' ') +
                       m_product.measurementUnit);
  m_captions[1]->setText(QStringLiteral("CATALOGUE MRP"));
  m_values[1]->setText(m_symbol + CurrencyNumExt::toCurrencyFormat(m_product.price));
  // The constructor gives all three values the same style; the price alone is restyled in blue,
  // with the shade chosen by theme.
  AppTextStyles::bodyLarge(m_dark).withWeight(700).withColor(m_dark ? P::kBlue400 : P::kBlue600).applyTo(m_values[1]);
  if (f.warrantyMode) {
    m_captions[2]->setText(QStringLiteral("BASE WARRANTY"));
    m_values[2]->setText(commercialBaseWarranty(m_product));
  } else {
    m_captions[2]->setText(QStringLiteral("ACTIVE BATCHES"));
    m_values[2]->setText(QStringLiteral("%1 / %2 Batches").arg(f.activeBatches).arg(f.allBatches));
  }
  Q_UNUSED(t);
}

// Valid indexes are 0 to 2, left to right, for this and for figureCaption.
QString CommercialHeroCard::figureText(int index) const { return m_values[index]->text(); }
QString CommercialHeroCard::figureCaption(int index) const { return m_captions[index]->text(); }
QString CommercialHeroCard::badgeText() const { return m_badge->text(); }
QString CommercialHeroCard::infoText() const { return m_info->text(); }

// Either callback may be empty, in which case the input changes the bar alone. onSearch is kept as
// a member because two handlers use it, while each chip holds its own copy of onFilter.
CommercialFilterBar::CommercialFilterBar(bool isDark, std::function<void(const QString&)> onSearch,
                                         std::function<void(const QString&)> onFilter, QWidget* parent)
    : QWidget(parent), m_onSearch(std::move(onSearch)) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  // Made before the field because it is passed in as the field's suffix, and onChanged shows or
  // hides it.
  m_clear = PanelParts::iconButton(LineIcon::clearCircle, QStringLiteral("Clear search"), Tokens::of(isDark).mutedText,
                                   28, 18, nullptr);
  GrnItemInputFieldOptions o;
  o.hintText = QStringLiteral("Search batch number, GRN, or supplier...");
  o.accessibleName = QStringLiteral("Search batches");
  o.prefixIcon = LineIcon::search;
  o.height = 44;
  o.radius = Radius::control;
  o.suffix = m_clear;
  o.onChanged = [this](const QString& text) {
    PanelParts::showWhen(m_clear, !text.isEmpty());
    if (m_onSearch) m_onSearch(text);
  };
  m_search = new GrnItemInputField(std::move(o), this);
  m_search->setObjectName(QStringLiteral("batchSearch"));
  PanelParts::showWhen(m_clear, false);
  // The empty search is reported here directly, so the owner hears of it without relying on
  // setText to trigger onChanged. Focus then returns to the field for the next search.
  connect(m_clear, &QPushButton::clicked, this, [this] {
    clearSearch();
    if (m_onSearch) m_onSearch(QString());
    m_search->lineEdit()->setFocus();
  });
  col->addWidget(m_search);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Made without a parent because setWidget below hands it to the scroll area, which then owns it.
  auto* strip = new QWidget;
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (int i = 0; i < 3; ++i) {
    const QString key = QString::fromLatin1(kCommercialFilterKeys[i]);
    // The key is captured by value, as it lives for one turn of the loop. The handler only passes
    // it on; the chosen chip is marked through setSelected. The first chip, "all", starts
    // selected.
    m_chips[i] = new AppFilterChip({}, i == 0, isDark, [onFilter, key] {
      if (onFilter) onFilter(key);
    });
    m_chips[i]->setObjectName(QStringLiteral("filter_") + key);
    row->addWidget(m_chips[i]);
  }
  row->addStretch();
  scroll->setWidget(strip);
  PanelParts::seeThrough(scroll);
  // Has to follow the adding of the chips, since the strip's height hint comes from them: a hint
  // of 36 gives a fixed height of 40.
  scroll->setFixedHeight(strip->sizeHint().height() + 4);
  col->addWidget(scroll);
}

// The numbers are shown as given and not checked against each other: 7, 5 and 2 give "All Batches
// (7)", "In Stock (5)" and "Depleted (2)". Until the first call the chips have no text.
void CommercialFilterBar::setCounts(int all, int active, int depleted) {
  m_chips[0]->setChipText(QStringLiteral("All Batches (%1)").arg(all));
  m_chips[1]->setChipText(QStringLiteral("In Stock (%1)").arg(active));
  m_chips[2]->setChipText(QStringLiteral("Depleted (%1)").arg(depleted));
}

// Each chip is set on or off, so the previous choice is dropped in the same pass. A key that
// matches none leaves all three unselected.
void CommercialFilterBar::setSelected(const QString& key) {
  for (int i = 0; i < 3; ++i) m_chips[i]->setSelected(key == QLatin1String(kCommercialFilterKeys[i]));
}

void CommercialFilterBar::clearSearch() {
  m_search->setText(QString());
  PanelParts::showWhen(m_clear, false);
}

// An unknown key gives nullptr, so check the result before using it.
AppFilterChip* CommercialFilterBar::chip(const QString& key) const {
  for (int i = 0; i < 3; ++i) {
    if (key == QLatin1String(kCommercialFilterKeys[i])) return m_chips[i];
  }
  return nullptr;
}

// Creates the widgets for both cases side by side, two icons and two buttons, and leaves it to
// setFiltered to show one of each.
CommercialEmptyState::CommercialEmptyState(bool isDark, std::function<void()> onReset, std::function<void()> onReceive,
                                           QWidget* parent)
    : TintPanel(commercialCardLook(isDark), parent) {
  setObjectName(QStringLiteral("commercialEmpty"));
  const ColorTokens& t = Tokens::of(isDark);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 32, 24, 32);
  col->setSpacing(10);
  m_heading = PanelParts::label({}, AppTextStyles::h3(isDark), this, Qt::AlignHCenter);
  m_heading->setObjectName(QStringLiteral("emptyHeading"));
  m_text = PanelParts::label({}, AppTextStyles::bodySmall(isDark, true), this, Qt::AlignHCenter, true);
  m_text->setMaximumWidth(420);
  m_text->setMinimumWidth(180);
  auto* icons = new QHBoxLayout;
  m_searchIcon = new IconView(LineIcon::search, t.mutedText, 36, this);
  m_boxIcon = new IconView(LineIcon::box, t.mutedText, 36, this);
  icons->addStretch();
  icons->addWidget(m_searchIcon);
  icons->addWidget(m_boxIcon);
  icons->addStretch();
  col->addLayout(icons);
  col->addWidget(m_heading);
  // Stretches of 1, 4 and 1 keep the text in the middle: a row of 600 px offers it about 400,
  // within its limits of 180 and 420.
  auto* textRow = new QHBoxLayout;
  textRow->addStretch(1);
  textRow->addWidget(m_text, 4);
  textRow->addStretch(1);
  col->addLayout(textRow);
  m_reset = PanelParts::outlinedButton(QStringLiteral("Reset Filters"), t.border, t.text, this);
  m_reset->setMinimumHeight(40);
  connect(m_reset, &QPushButton::clicked, this, [onReset] {
    if (onReset) onReset();
  });
  m_receive = PanelParts::filledButton(QStringLiteral("+  Receive Stock via GRN"), P::kBlue600, this);
  m_receive->setMinimumHeight(40);
  connect(m_receive, &QPushButton::clicked, this, [onReceive] {
    if (onReceive) onReceive();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_reset);
  buttons->addWidget(m_receive);
  buttons->addStretch();
  col->addLayout(buttons);
  // Has to come last, since it writes to the labels, icons and buttons created above.
  setFiltered(false);
}

// Filtered means that batches may exist but the search or filter hides them, so the way out is a
// reset; otherwise it is receiving stock. The flag is stored because button reads it.
void CommercialEmptyState::setFiltered(bool filtered) {
  m_filtered = filtered;
  m_heading->setText(filtered ? QStringLiteral("No Matching Batches Found")
                              : QStringLiteral("No Stock Batches Available"));
  m_text->setText(filtered ? QStringLiteral("Try adjusting your search query or switching filters above.")
                           : QStringLiteral("Batch commercial terms and printed MRPs are recorded when you receive "
                                            "stock via Goods Received Notes (GRN). Complete a GRN to record stock "
                                            "batches."));
  PanelParts::showWhen(m_searchIcon, filtered);
  PanelParts::showWhen(m_boxIcon, !filtered);
  PanelParts::showWhen(m_reset, filtered);
  PanelParts::showWhen(m_receive, !filtered);
}

QString CommercialEmptyState::heading() const { return m_heading->text(); }
// Goes by the stored flag rather than by widget visibility, so the answer is right even while the
// card itself is hidden.
QPushButton* CommercialEmptyState::button() const { return m_filtered ? m_reset : m_receive; }
