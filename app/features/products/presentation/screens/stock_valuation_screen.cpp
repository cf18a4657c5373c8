/*
 * Shows what the stock of the whole business costs, sells for and may earn, to the owner and admin
 * roles; other users get a notice instead. The constructor picks one of the two pages from the
 * signed-in user's role, and just the owner page listens to the valuation provider. That page has
 * a fixed shell (app bar, state view, scroll area, pull ring), while render() throws away and
 * rebuilds the body inside it for each finished result. A refresh counts itself, invalidates the
 * provider and leaves its closing toast to the render that sees the load end. The category search
 * text is kept outside the rebuilt widgets, so it outlasts a refresh, and typing redraws the
 * category cards alone.
 */
#include "features/products/presentation/screens/stock_valuation_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/products/data/models/stock_valuation_model.h"
#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/utils/stock_texts.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_cards.h"

#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/tint_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kValuationMaxWidth = 1200;

QLabel* valuationText(const QString& text, const TextStyle& style, QWidget* parent,
                      Qt::Alignment alignment = Qt::AlignLeft, bool wrap = false) {
  QLabel* label = PanelParts::label(text, style, parent, alignment, wrap);
  // Lets a layout squeeze the label below the width of its text, so long amounts do not widen the
  // page.
  label->setMinimumWidth(1);
  return label;
}

// A card on the page: the theme's outline, or one in the colour given.
TintPanel* valuationCard(bool dark, QWidget* parent, const QColor& border = {}, const QColor& fill = {}) {
  // Fill and border are replaced independently; an invalid colour, which is the default, keeps the
  // theme's own. The hero card passes both, the header card neither.
  TintPanel::Look look = TintPanel::outlined(fill.isValid() ? fill : PanelParts::surface(dark), dark, 14);
  if (border.isValid()) look.border = border;
  return new TintPanel(look, parent);
}

// One line cut with an ellipsis.
QLabel* valuationLine(const QString& text, const TextStyle& style, QWidget* parent,
                      Qt::Alignment alignment = Qt::AlignLeft) {
  auto* label = new ElidedLabel(text, parent);
  style.applyTo(label);
  // A horizontal flag on its own would drop the vertical centring, so it is added back here.
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setMinimumWidth(1);
  return label;
}

// In the figures, teal goes with the discounted results and indigo with the undiscounted ones,
// while red replaces either when the value is below zero. Orange marks what concerns discounts.
QColor teal(bool dark) { return dark ? ThemeColors::Palette::kTeal400 : ThemeColors::Palette::kTeal600; }
QColor indigo(bool dark) { return dark ? ThemeColors::Palette::kIndigo300 : ThemeColors::Palette::kIndigo500; }
QColor red(bool dark) { return dark ? ThemeColors::Palette::kRed400 : ThemeColors::Palette::kRed600; }
QColor orange(bool dark) { return dark ? ThemeColors::Palette::kOrange400 : ThemeColors::Palette::kOrange600; }
// "0 or more" is false for a value that is not a number.
bool atLeastZero(double v) { return v >= 0; }

}  // namespace

// Role and theme are read once, so the page does not switch between its two forms while it is
// open.
StockValuationScreen::StockValuationScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("stockValuationScreen"));
  const auto& user = container.read(authProvider).state().user;
  // Without a signed-in user the role is empty, which leads to the notice.
  const QString role = user ? user->role : QString();
  // The comparison is exact and case-sensitive: "admin" opens the analytics, "Admin" gets the
  // notice. On the notice path this screen never reads the valuation provider.
  if (role == QLatin1String("business_owner") || role == QLatin1String("admin")) {
    buildOwnerPage();
  } else {
    buildNotice();
  }
}

StockValuationScreen::~StockValuationScreen() = default;

// A page of its own with no state view and no subscription; it does not change after it is built.
void StockValuationScreen::buildNotice() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Access Restricted");
  layout->addWidget(new CustomAppBar(m_container, bar, this));
  auto* notice = new QWidget(this);
  notice->setObjectName(QStringLiteral("stockValuationAccessNotice"));
  auto* col = new QVBoxLayout(notice);
  col->setContentsMargins(32, 32, 32, 32);
  col->setSpacing(16);
  col->addStretch(1);
  const QColor danger = red(m_dark);
  auto* disc = new TintPanel(TintPanel::Look{Tokens::withAlpha(danger, 0.12), QColor(), 0, 48}, notice);
  // The 48 given to the look is half of this fixed size, which turns the square panel into a disc.
  disc->setFixedSize(96, 96);
  auto* discCol = new QVBoxLayout(disc);
  discCol->setContentsMargins(0, 0, 0, 0);
  discCol->addWidget(new IconView(LineIcon::padlock, danger, 44, disc), 0, Qt::AlignCenter);
  col->addWidget(disc, 0, Qt::AlignHCenter);
  QLabel* heading = valuationText(QStringLiteral("Business Owner Access Only"),
                                  AppTextStyles::h2(m_dark).withWeight(800), notice, Qt::AlignCenter);
  heading->setObjectName(QStringLiteral("stockValuationAccessHeading"));
  col->addWidget(heading);
  QLabel* text = valuationText(QStringLiteral("Confidential business-wide inventory investment, catalog cost basis, "
                                              "profit margins, and projected revenue analytics are strictly "
                                              "restricted to Business Owners."),
                               AppTextStyles::bodyMedium(m_dark, true), notice, Qt::AlignCenter, true);
  text->setMaximumWidth(520);
  auto* textRow = new QHBoxLayout;
  textRow->addStretch(1);
  // The large stretch lets the text take nearly all the width until it reaches its maximum of 520;
  // the two side stretches then share the rest. With 1000 available, about 240 stay free on either
  // side and the text block is centred.
  textRow->addWidget(text, 100);
  textRow->addStretch(1);
  col->addLayout(textRow);
  AppButtonOptions back;
  back.label = QStringLiteral("Return to Previous Page");
  back.icon = LineIcon::arrowLeft;
  back.height = 44;
  // The callback holds the router and not the page, because a successful pop may take this page
  // away while the call is still running. If there is nothing to pop, the result is ignored and
  // the notice stays.
  AppRouter* router = &m_router;
  back.onPressed = [router] { (void)router->maybePop(); };
  auto* button = new AppButton(std::move(back), notice);
  button->setObjectName(QStringLiteral("stockValuationReturn"));
  col->addWidget(button, 0, Qt::AlignHCenter);
  // One part of the free height is above the content and two parts are below, so the notice sits
  // higher than the middle.
  col->addStretch(2);
  layout->addWidget(notice, 1);
}

// Builds the parts that survive a refresh. Later renders replace just the contents of m_bodyColumn
// and switch the view in m_states.
void StockValuationScreen::buildOwnerPage() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const QPointer<StockValuationScreen> self(this);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Stock & Margin Analytics");
  const QColor ink = PanelParts::strongText(m_dark);
  bar.actions = makeAppBarActions({[self, ink]() -> QWidget* {
    QPushButton* b =
        PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh Analytics"), ink, 40, 22, nullptr);
    b->setObjectName(QStringLiteral("stockValuationRefresh"));
    // The button is the connection's context, so the connection ends with it, and the guarded
    // pointer covers a button that outlives the page.
    QObject::connect(b, &QPushButton::clicked, b, [self] {
      if (self) self->refresh();
    });
    return b;
  }});
  layout->addWidget(new CustomAppBar(m_container, bar, this));

  AsyncView::Options o;
  o.isDark = m_dark;
  o.loadingName = QStringLiteral("Loading stock valuation");
  o.ringDiameter = ProgressRing::kPageDiameter;
  o.loadingText = QStringLiteral("Aggregating business inventory & profit metrics...");
  o.errorHeading = QStringLiteral("Failed to compute stock analytics");
  o.errorHeadingStyle = AppTextStyles::bodyLarge(m_dark).withWeight(700);
  o.errorStyle = AppTextStyles::bodyMedium(m_dark, true);
  o.retryLabel = QStringLiteral("Try Again");
  // A retry is an ordinary refresh, so it shows the same opening toast and is counted for a
  // closing one.
  o.onRetry = [self] {
    if (self) self->refresh();
  };
  o.errorObjectName = QStringLiteral("stockValuationError");
  o.retryObjectName = QStringLiteral("stockValuationRetry");
  m_states = new AsyncView(std::move(o), this);

  m_scroll = new QScrollArea;
  m_scroll->setObjectName(QStringLiteral("stockValuationBody"));
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* inner = new QWidget;
  auto* innerCol = new QVBoxLayout(inner);
  innerCol->setContentsMargins(0, 0, 0, 0);
  innerCol->setSpacing(0);
  // The pull's indicator, shown until the refresh it started ends.
  m_pullRing = new ProgressRing(QStringLiteral("Refreshing stock valuation"), 28, Tokens::of(m_dark).brand, inner);
  m_pullRing->setObjectName(QStringLiteral("stockValuationPullRing"));
  m_pullRing->hide();
  innerCol->addWidget(m_pullRing, 0, Qt::AlignHCenter);
  // The body has a widget and column of its own beside the pull ring, so clearing the column for a
  // new result leaves the ring in place.
  m_bodyContent = new QWidget(inner);
  m_bodyColumn = new QVBoxLayout(m_bodyContent);
  m_bodyColumn->setContentsMargins(0, 0, 0, 0);
  m_bodyColumn->setSpacing(16);
  innerCol->addWidget(m_bodyContent);
  innerCol->addStretch(1);
  ResponsiveContentOptions width;
  width.maxWidth = kValuationMaxWidth;
  width.padding = QMargins(16, 16, 16, 24);
  auto* wrapper = new ResponsiveContentWrapper(inner, width);
  m_scroll->setWidget(wrapper);
  PanelParts::seeThrough(m_scroll);
  m_states->setContentPage(m_scroll);
  layout->addWidget(m_states, 1);
  auto* pull = new PullToRefresh(
      m_scroll,
      [self] {
        if (!self) return;
        // Shown before refresh(), because the render inside it hides the ring again when a result
        // is already there. The app bar button and the retry start the same refresh without the
        // ring.
        self->m_pullRing->show();
        self->refresh();
      },
      m_scroll);
  pull->enableTouch();

  // Listening starts before the first render, so a load that ends in between is not missed. The
  // callback renders directly, without a queue.
  m_watch = m_container.listen(stockValuationProvider, [self] {
    if (self) self->render();
  });
  render();
}

// All three ways to refresh, the app bar button, the retry and the pull, come through here.
void StockValuationScreen::refresh() {
  AppToast::show(QStringLiteral("Recalculating stock valuation..."));
  // Counted before the invalidation, since that may already notify the listener, and a render that
  // finds the load finished has to see this refresh. It is a counter and not a flag: two presses
  // during one load are answered by two closing toasts.
  ++m_pendingRefreshes;
  m_container.invalidate(stockValuationProvider);
  render();
}

// Either leaves the page waiting or settles it. Settling hides the ring, takes the pending
// refreshes and shows the error or the new body.
void StockValuationScreen::render() {
  // Comes first because the amounts in renderBody() and renderCategories() are formatted with this
  // symbol.
  m_symbol = CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
  const AsyncValue<StockValuationModel>& value = m_container.read(stockValuationProvider).state();
  if (value.isLoading()) {
    // Only the first load shows the loading view; later ones keep what is shown.
    if (!m_firstLoadDone) m_states->showLoading();
    // The pending count and the pull ring are deliberately left untouched, so they wait for the
    // result that ends this load.
    return;
  }
  // Set for a failed load as well. After a first failure, a retry therefore keeps the error on
  // screen while it runs and does not go back to the loading view.
  m_firstLoadDone = true;
  m_pullRing->hide();
  // Reads and clears the count in one step, so a toast is not repeated by the next render. Two
  // refreshes give 2 here and leave 0 behind; the first load of the page gives 0 and ends without
  // a toast.
  const int pending = std::exchange(m_pendingRefreshes, 0);
  if (value.hasError()) {
    QString text = value.error();
    // Takes the marker out wherever it occurs, for the error view; the toast below uses the error
    // as it came.
    text.remove(QStringLiteral("Exception:"));
    m_states->showError(text);
    for (int i = 0; i < pending; ++i) AppToast::showError(QStringLiteral("Failed to refresh: ") + value.error());
    return;
  }
  // The body is filled before it is shown, so a switch from the loading or error view does not
  // reveal the previous figures.
  renderBody(value.value());
  m_states->showContent();
  for (int i = 0; i < pending; ++i) AppToast::showSuccess(QStringLiteral("Stock valuation updated successfully!"));
}

// Reads the names back from the cards in the layout and not from the data, so the result is what
// the search has left on screen, in display order. Without a category section the list is empty.
QStringList StockValuationScreen::shownCategories() const {
  QStringList out;
  if (!m_categoryColumn) return out;
  for (int i = 0; i < m_categoryColumn->count(); ++i) {
    // An item without a widget, such as a spacer, is passed over. The property is written by
    // renderCategories().
    if (QWidget* w = m_categoryColumn->itemAt(i)->widget()) out << w->property("categoryName").toString();
  }
  return out;
}

// Rebuilds the whole body from one valuation. The figures are shown as the model delivers them;
// apart from formatting, nothing is calculated here.
void StockValuationScreen::renderBody(const StockValuationModel& v) {
  LayoutClear::clear(m_bodyColumn, LayoutClear::Delete::detached);
  // The column it pointed to belonged to the body just cleared. Null tells renderCategories() and
  // shownCategories() that there is no category section, which remains so when the breakdown is
  // empty.
  m_categoryColumn = nullptr;
  const bool dark = m_dark;
  const ColorTokens& t = Tokens::of(dark);
  QWidget* host = m_bodyContent;
  // Captures the screen by pointer, which is enough because the helper is used just within this
  // call.
  const auto money = [this](double x) { return StockTexts::valuationAmount(m_symbol, x); };
  const QColor muted = PanelParts::mutedText(dark);

  // The header card.
  TintPanel* header = valuationCard(dark, host);
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(18, 16, 18, 16);
  hl->setSpacing(14);
  hl->addWidget(new IconView(LineIcon::pieChart, t.brand, 32, header), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(8);
  // The title as wide as its text (cut on a narrow page), the label right beside it.
  QLabel* title =
      valuationLine(QStringLiteral("Business Stock Valuation"), AppTextStyles::h3(dark).withWeight(800), header);
  // Has to follow the styling, since the metrics come from the label's final font. The 4 extra
  // pixels give the text a little room, and the stretch at the end of the row takes whatever lies
  // beyond this maximum.
  title->setMaximumWidth(title->fontMetrics().horizontalAdvance(title->text()) + 4);
  titleRow->addWidget(title, 1);
  QLabel* confidential = PanelParts::label(QStringLiteral("OWNER CONFIDENTIAL"),
                                           AppTextStyles::bodySmall(dark).withWeight(800), header, Qt::AlignCenter);
  PanelParts::tintLabel(confidential, t.success, Tokens::withAlpha(t.success, 0.14), 6);
  titleRow->addWidget(confidential);
  titleRow->addStretch(1);
  titles->addLayout(titleRow);
  titles->addWidget(valuationText(QStringLiteral("Aggregated across all products, ingredients, and recipes in this "
                                                 "business"),
                                  AppTextStyles::bodySmall(dark, true), header, Qt::AlignLeft, true));
  hl->addLayout(titles, 1);
  m_bodyColumn->addWidget(header);

  // Three badges.
  auto* badges = new QHBoxLayout;
  badges->setSpacing(12);
  // One row per badge; the last field becomes the object name of the text label, not something the
  // user sees.
  const struct {
    QString text;
    LineIcon icon;
    QColor colour;
    const char* name;
  } badgeRows[] = {
      {CurrencyNumExt::toCurrencyFormat(v.totalStockUnits) + QStringLiteral(" units in stock"), LineIcon::box, t.text,
       "stockValuationUnits"},
      {QString::number(v.discountedProductsCount) + QStringLiteral(" items discounted"), LineIcon::tag, orange(dark),
       "stockValuationDiscounted"},
      {QString::number(v.totalProductsCount) + QStringLiteral(" total items"), LineIcon::sealCheck, indigo(dark),
       "stockValuationTotalItems"},
  };
  for (const auto& b : badgeRows) {
    TintPanel* badge = valuationCard(dark, host);
    auto* bl = new QHBoxLayout(badge);
    bl->setContentsMargins(12, 10, 12, 10);
    bl->setSpacing(8);
    bl->addWidget(new IconView(b.icon, b.colour, 18, badge));
    QLabel* text = valuationLine(QString(), AppTextStyles::bodyMedium(dark).withWeight(700).withColor(b.colour), badge);
    text->setObjectName(QString::fromLatin1(b.name));
    text->setText(b.text);
    // The line is cut with an ellipsis on a narrow page, so the tooltip carries the whole text.
    text->setToolTip(b.text);
    bl->addWidget(text, 1);
    badges->addWidget(badge, 1);
  }
  m_bodyColumn->addLayout(badges);

  // The hero card: the whole stock's cost.
  const QColor blue = t.brand;
  // Outline and fill are the same blue at different strengths, 0.35 and 0.08, so the card stands
  // out without hiding the text.
  TintPanel* hero = valuationCard(dark, host, Tokens::withAlpha(blue, 0.35), Tokens::withAlpha(blue, 0.08));
  auto* heroCol = new QVBoxLayout(hero);
  heroCol->setContentsMargins(20, 18, 20, 18);
  heroCol->setSpacing(6);
  auto* heroHead = new QHBoxLayout;
  heroHead->setSpacing(8);
  heroHead->addWidget(new IconView(LineIcon::archive, blue, 20, hero));
  heroHead->addWidget(valuationText(QStringLiteral("CURRENT WHOLE STOCK COST"),
                                    AppTextStyles::bodySmall(dark).withWeight(800).withColor(blue), hero));
  heroHead->addWidget(DetailUi::infoTip(QStringLiteral("Current capital invested in inventory: Sum of (Product Average "
                                                       "Cost \u00D7 Current Stock Level) for all items."),
                                        dark, hero));
  heroHead->addStretch(1);
  heroCol->addLayout(heroHead);
  QLabel* cost = valuationLine(money(v.totalCostValue), AppTextStyles::h1(dark).withWeight(800), hero);
  cost->setObjectName(QStringLiteral("stockValuationTotalCost"));
  heroCol->addWidget(cost);
  heroCol->addWidget(valuationText(QStringLiteral("Total procurement cost of current on-hand stock"),
                                   AppTextStyles::bodySmall(dark, true), hero));
  m_bodyColumn->addWidget(hero);

  // Shelf value with and without the discounts.
  m_bodyColumn->addWidget(valuationText(QStringLiteral("Retail Inventory Valuation on Shop"),
                                        AppTextStyles::bodyLarge(dark).withWeight(800), host));
  // Captures by reference, so it must not be kept beyond this call. The accent counts just when
  // bordered is true: the second card below also passes blue, yet gets the theme's outline, a
  // muted icon and plain strong text.
  const auto valueCard = [&](LineIcon icon, const QString& title, double value, const QString& caption,
                             const QColor& accent, bool bordered, const char* name) {
    TintPanel* card = valuationCard(dark, host, bordered ? accent : QColor());
    auto* c = new QVBoxLayout(card);
    c->setContentsMargins(18, 16, 18, 16);
    c->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new IconView(icon, bordered ? accent : muted, 18, card));
    head->addWidget(valuationText(title,
                                  AppTextStyles::bodyMedium(dark).withWeight(700).withColor(
                                      bordered ? accent : PanelParts::strongText(dark)),
                                  card, Qt::AlignLeft, true),
                    1);
    c->addLayout(head);
    QLabel* amount = valuationText(
        money(value),
        AppTextStyles::h2(dark).withWeight(800).withColor(bordered ? accent : PanelParts::strongText(dark)), card);
    amount->setObjectName(QString::fromLatin1(name));
    c->addWidget(amount);
    c->addWidget(valuationText(caption, AppTextStyles::bodySmall(dark, true), card, Qt::AlignLeft, true));
    return card;
  };
  m_bodyColumn->addLayout(DetailUi::pair(
      valueCard(LineIcon::tag, QStringLiteral("Actual Value on Shop"), v.totalSellingValueWithDiscount,
                QStringLiteral("Realizable value after applying all discounts"), blue, true,
                "stockValuationWithDiscount"),
      valueCard(LineIcon::cart, QStringLiteral("Without Discount Total"), v.totalSellingValueWithoutDiscount,
                QStringLiteral("Standard catalog price total without discount"), blue, false,
                "stockValuationWithoutDiscount")));

  // Projected profit: two rows of two figure tiles.
  m_bodyColumn->addWidget(valuationText(QStringLiteral("Projected Business Profit Analysis"),
                                        AppTextStyles::bodyLarge(dark).withWeight(800), host));
  // Formatted once because both the profit tooltips and the margin tiles use them. The text holds
  // the number alone, and the percent sign is added where it is shown: "12.5" becomes "12.5%".
  const QString withMargin = StockTexts::percent(v.marginWithDiscount, 1);
  const QString withoutMargin = StockTexts::percent(v.marginWithoutDiscount, 1);
  // Captures by reference like the card helper above and is likewise used up within this call.
  const auto tile = [&](const QString& label, const QString& value, const QColor& colour, const QString& tip,
                        const char* name) {
    auto* box = new StatBox(label, value, colour, dark, tip, host);
    box->setObjectName(QString::fromLatin1(name));
    return box;
  };
  // The colour follows the sign of the figure: a profit of 0 is still teal or indigo, -150 is red,
  // and so is a value that is not a number.
  m_bodyColumn->addLayout(DetailUi::pair(
      tile(QStringLiteral("Profit (With Discount)"), money(v.profitWithDiscount),
           atLeastZero(v.profitWithDiscount) ? teal(dark) : red(dark),
           QStringLiteral("Net projected profit when inventory is sold at discounted prices (") + withMargin +
               QStringLiteral("% margin)."),
           "stockValuationProfitWith"),
      tile(QStringLiteral("Profit (Without Discount)"), money(v.profitWithoutDiscount),
           atLeastZero(v.profitWithoutDiscount) ? indigo(dark) : red(dark),
           QStringLiteral("Potential projected profit if all stock is sold at full retail price without discounts (") +
               withoutMargin + QStringLiteral("% margin)."),
           "stockValuationProfitWithout")));
  // Each margin is coloured by its own value and not by the profit tile above it, with the same
  // rule for zero and below.
  m_bodyColumn->addLayout(DetailUi::pair(
      tile(QStringLiteral("Margin % (With Discount)"), withMargin + QStringLiteral("%"),
           atLeastZero(v.marginWithDiscount) ? teal(dark) : red(dark),
           QStringLiteral("Gross profit margin after discounts: (Profit With Discount / Actual Shop Value) * 100."),
           "stockValuationMarginWith"),
      tile(QStringLiteral("Margin % (Without Discount)"), withoutMargin + QStringLiteral("%"),
           atLeastZero(v.marginWithoutDiscount) ? indigo(dark) : red(dark),
           QStringLiteral("Full-price gross profit margin: (Profit Without Discount / Standard Catalog Value) * 100."),
           "stockValuationMarginWithout")));

  // The value the discounts give away.
  if (v.totalDiscountImpact > 0) {
    // Reached for an impact above zero. With an impact of zero or less the banner is left out
    // altogether, so its object name cannot be found then.
    const QColor o = orange(dark);
    TintPanel* banner = valuationCard(dark, host, Tokens::withAlpha(o, 0.45), Tokens::withAlpha(o, 0.10));
    banner->setObjectName(QStringLiteral("stockValuationDiscountBanner"));
    auto* bl = new QHBoxLayout(banner);
    bl->setContentsMargins(16, 14, 16, 14);
    bl->setSpacing(12);
    bl->addWidget(new IconView(LineIcon::tag, o, 22, banner), 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    QLabel* headline =
        valuationText(QStringLiteral("Active Discount Give-Away: ") + money(v.totalDiscountImpact),
                      AppTextStyles::bodyMedium(dark).withWeight(800).withColor(o), banner, Qt::AlignLeft, true);
    headline->setObjectName(QStringLiteral("stockValuationDiscountHeadline"));
    lines->addWidget(headline);
    // The product count is the same field as in the "items discounted" badge, so the two agree.
    lines->addWidget(valuationText(
        QStringLiteral("Current discounts represent a ") + StockTexts::percent(v.discountImpactPercentage, 1) +
            QStringLiteral("% reduction from standard catalog retail value across ") +
            QString::number(v.discountedProductsCount) + QStringLiteral(" discounted products."),
        AppTextStyles::bodySmall(dark), banner, Qt::AlignLeft, true));
    bl->addLayout(lines, 1);
    m_bodyColumn->addWidget(banner);
  }

  // The categories.
  if (!v.categoryBreakdown.isEmpty()) {
    auto* head = new QHBoxLayout;
    head->addWidget(valuationText(QStringLiteral("Category Stock & Profit Breakdown"),
                                  AppTextStyles::bodyLarge(dark).withWeight(800), host),
                    1);
    QLabel* count = valuationText(QString::number(v.categoryBreakdown.size()) + QStringLiteral(" Categories"),
                                  AppTextStyles::bodySmall(dark, true), host, Qt::AlignRight);
    count->setObjectName(QStringLiteral("stockValuationCategoryCount"));
    head->addWidget(count);
    m_bodyColumn->addLayout(head);
    // Up to four categories are shown without a search field; the fifth brings it in.
    if (v.categoryBreakdown.size() > 4) {
      CustomTextFieldOptions f;
      f.hintText = QStringLiteral("Search categories...");
      // The field is built anew with each result, so the text typed earlier is put back from
      // m_state.
      f.initialText = m_state.categorySearch;
      f.prefixIcon = new IconView(LineIcon::search, muted, 18);
      f.isDark = dark;
      const QPointer<StockValuationScreen> self(this);
      f.onChanged = [self](const QString& text) {
        if (!self) return;
        // The text is stored before the cards are redrawn, as renderCategories() reads it from
        // there. A full renderBody() at this point would delete the field the user is typing in.
        self->m_state.categorySearch = text;
        self->renderCategories();
      };
      auto* search = new CustomTextField(std::move(f), host);
      search->setObjectName(QStringLiteral("stockValuationCategorySearch"));
      m_bodyColumn->addWidget(search);
    }
    auto* list = new QWidget(host);
    // Has to be set before renderCategories() is called below, which returns at once when it is
    // null.
    m_categoryColumn = new QVBoxLayout(list);
    m_categoryColumn->setContentsMargins(0, 0, 0, 0);
    m_categoryColumn->setSpacing(8);
    m_bodyColumn->addWidget(list);
    // The screen keeps its own list because a search redraws the cards later, when the valuation
    // passed to this method is no longer at hand.
    m_categories = v.categoryBreakdown;
    renderCategories();
  }
}

// Redraws the cards for the current search text. It is called once per new body and again on each
// change in the search field, and touches nothing outside the category column.
void StockValuationScreen::renderCategories() {
  if (!m_categoryColumn) return;
  LayoutClear::clear(m_categoryColumn, LayoutClear::Delete::detached);
  const bool dark = m_dark;
  const ColorTokens& t = Tokens::of(dark);
  // Both sides are compared in lower case and a match anywhere in the name counts: "AIR" finds
  // "Dairy". The text is not trimmed, so a space typed after it is part of what has to match.
  const QString needle = m_state.categorySearch.toLower();
  QWidget* host = m_categoryColumn->parentWidget();
  // The const view keeps the loop from detaching the list, which would copy it if it is shared.
  for (const CategoryStockValuationModel& c : std::as_const(m_categories)) {
    // An empty search lets all categories through. If none match, the column simply stays empty.
    if (!needle.isEmpty() && !c.categoryName.toLower().contains(needle)) continue;
    TintPanel* card = valuationCard(dark, host);
    // Gives shownCategories() the full name, whatever the elided label inside the card displays.
    card->setProperty("categoryName", c.categoryName);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* square = new TintPanel(TintPanel::Look{Tokens::withAlpha(t.brand, 0.12), QColor(), 0, 10}, card);
    square->setFixedSize(40, 40);
    auto* sq = new QVBoxLayout(square);
    sq->setContentsMargins(0, 0, 0, 0);
    sq->addWidget(new IconView(LineIcon::layers, t.brand, 20, square), 0, Qt::AlignCenter);
    row->addWidget(square);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(valuationLine(c.categoryName, AppTextStyles::bodyMedium(dark).withWeight(800), card));
    left->addWidget(valuationLine(QStringLiteral("Cost: ") + StockTexts::valuationAmount(m_symbol, c.costValue) +
                                      QStringLiteral(" \u2022 ") + CurrencyNumExt::toCurrencyFormat(c.units) +
                                      QStringLiteral(" units in stock"),
                                  AppTextStyles::bodySmall(dark, true), card));
    // The name and cost side takes the spare width, which keeps the amounts at the right edge of
    // the card.
    row->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(valuationText(StockTexts::valuationAmount(m_symbol, c.valueWithDiscount),
                                   AppTextStyles::bodyMedium(dark).withWeight(800), card, Qt::AlignRight));
    // Follows the discounted profit, the same figure as in the text below, with the zero rule of
    // the tiles above.
    const QColor profit = atLeastZero(c.profitWithDiscount) ? teal(dark) : red(dark);
    // The margin is asked for without decimals here, where the tiles above use one, so a card
    // reads "(25%)" and not "(25.0%)".
    right->addWidget(
        valuationText(QStringLiteral("Profit: ") + StockTexts::valuationAmount(m_symbol, c.profitWithDiscount) +
                          QStringLiteral(" (") + StockTexts::percent(c.marginWithDiscount, 0) + QStringLiteral("%)"),
                      AppTextStyles::bodySmall(dark).withWeight(700).withColor(profit), card, Qt::AlignRight));
    row->addLayout(right);
    // Cards are added in the order of the breakdown; neither the search nor this method sorts
    // them.
    m_categoryColumn->addWidget(card);
  }
}
