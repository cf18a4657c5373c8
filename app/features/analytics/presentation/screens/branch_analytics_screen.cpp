/*
 * Builds the frame of a branch's revenue page once, then redraws its lower part whenever the
 * revenue state, the business state or the width class changes. A chip, a pull or the retry button
 * leads to reloadSelected(), which turns the preset into dates and starts a fetch. The result
 * comes back through the provider: its listener queues render(), which reads the state afresh and
 * shows either the state card or newly built content. The chips are drawn apart from the data,
 * from m_preset alone, so they follow a choice before its figures arrive.
 */
#include "features/analytics/presentation/screens/branch_analytics_screen.h"

#include "features/analytics/domain/analytics_periods.h"
#include "features/analytics/domain/branch_figures.h"
#include "features/analytics/presentation/providers/location_revenue_provider.h"
#include "features/analytics/presentation/widgets/analytics_glass_card.h"
#include "features/analytics/presentation/widgets/analytics_palette.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/color_dot.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/scrolled_page.h"
#include "shared/widgets/charts/split_bar.h"
#include "shared/widgets/day_record_delegate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kBranchMaxWidth = 1040;
// The comparison with this width is strict: a body of exactly 720 pixels gets the two by two grid,
// one of 721 the single row.
constexpr int kBranchOneRowFrom = 720;

// Waits for the pushed page and drops the std::any it returns, which leaves a plain Task<>. The
// task is taken by value so that the coroutine's own frame keeps it alive until the page ends.
QCoro::Task<> branchAnalyticsAwaitPage(QCoro::Task<std::any> page) { (void)co_await std::move(page); }

// The explicit minimum width overrides the label's own minimum size hint. Without it a long branch
// name or title that does not wrap would force its card, and with it the page, to be at least as
// wide as the text.
QLabel* branchText(const QString& text, const TextStyle& style, QWidget* parent, bool wrap = false) {
  QLabel* label = PanelParts::label(text, style, parent, Qt::AlignLeft, wrap);
  label->setMinimumWidth(1);
  return label;
}

}  // namespace

// The order matters: the chip row, the state view and the content column must exist before
// renderChips() and render() run at the end. The theme is read once here and not listened to, so
// m_dark stays as it was when the screen was built.
BranchAnalyticsScreen::BranchAnalyticsScreen(ProviderContainer& container, AppRouter& router, QString locationId,
                                             QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_locationId(std::move(locationId)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("branchAnalyticsScreen"));
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Branch Analytics");
  bar.showNetworkIndicator = false;
  // Back: down the page stack, else to the location the report is about.
  const QPointer<BranchAnalyticsScreen> self(this);
  // The callbacks given to other objects hold a QPointer rather than a bare this. It turns null
  // when the screen is destroyed, so a late call returns without touching freed memory.
  bar.leading = makeAppBarElement([self]() -> QWidget* {
    if (!self) return nullptr;
    return AppBarLeading::build(self.data(), std::nullopt, [self] {
      if (!self) return;
      // The stack can be empty below this screen, as when its route was opened directly. Then the
      // location id builds the target: id 7 leads to /locations/7.
      if (self->m_router.canPop()) {
        (void)self->m_router.maybePop();
      } else {
        self->m_router.go(QStringLiteral("/locations/") + self->m_locationId);
      }
    });
  });
  ScrolledPage::Options frame;
  frame.scrollName = QStringLiteral("branchAnalyticsPage");
  frame.limits = ResponsiveContentOptions{};
  frame.limits->maxWidth = kBranchMaxWidth;
  frame.limits->padding = QMargins(16, 16, 16, 16);
  frame.spacing = 16;
  const ScrolledPage::Parts parts = ScrolledPage::build(this, new CustomAppBar(container, bar, this), frame);
  QScrollArea* scroll = parts.scroll;
  QWidget* body = parts.body;
  QVBoxLayout* col = parts.column;

  // The presets: a calendar icon and a row of chips that scrolls sideways.
  auto* filter = new QHBoxLayout;
  filter->setSpacing(8);
  filter->addWidget(new IconView(LineIcon::calendar, PanelParts::mutedText(m_dark), 18, body));
  auto* chipRow = new QWidget;
  m_chips = new QHBoxLayout(chipRow);
  m_chips->setContentsMargins(0, 0, 0, 0);
  m_chips->setSpacing(8);
  filter->addWidget(new MouseHorizontalScroll(chipRow, {}, body), 1);
  col->addLayout(filter);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading branch analytics");
  states.ringDiameter = ProgressRing::kPageDiameter;
  states.loadingText = QStringLiteral("Loading branch financial performance...");
  states.errorHeading = QStringLiteral("Failed to Load Branch Analytics");
  states.errorHeadingStyle = AppTextStyles::bodyLarge(m_dark).withWeight(700);
  states.errorStyle = AppTextStyles::bodyMedium(m_dark, true);
  states.retryLabel = QStringLiteral("Try Again");
  // Retrying fetches the preset selected at the moment of the click, since reloadSelected() reads
  // m_preset then and nothing is captured here but the screen.
  states.onRetry = [self] {
    if (self) self->reloadSelected();
  };
  states.errorObjectName = QStringLiteral("branchAnalyticsError");
  states.retryObjectName = QStringLiteral("branchAnalyticsRetry");
  m_states = new AsyncView(std::move(states), body);
  // Keeps the card from shrinking to the height of a short error text.
  m_states->setMinimumHeight(280);
  m_stateCard = Card::location(m_dark, body);
  auto* stateCol = new QVBoxLayout(m_stateCard);
  stateCol->setContentsMargins(0, 0, 0, 0);
  stateCol->addWidget(m_states);
  m_content = new QWidget(body);
  m_content->setObjectName(QStringLiteral("branchAnalyticsContent"));
  m_contentColumn = new QVBoxLayout(m_content);
  m_contentColumn->setContentsMargins(0, 0, 0, 0);
  m_contentColumn->setSpacing(16);
  // Starts hidden because the state card holds its place; from here on render() alone switches the
  // two.
  m_content->hide();
  // The stack's own content page stays empty: the content stands under the card.
  m_states->setContentPage(new QWidget);
  col->addWidget(m_stateCard);
  col->addWidget(m_content);
  // Takes up the spare height, so short content stays at the top instead of being spread over the
  // page.
  col->addStretch(1);
  m_body = body;
  ScrolledPage::finish(parts);
  // A pull loads the selected preset again; the indicator ends at once.
  new PullToRefresh(
      scroll,
      [self] {
        if (self) self->reloadSelected();
      },
      scroll);

  // The first load is the holder's own (all time), which is the first preset.
  const bool held = container.exists(locationRevenueProvider(m_locationId));
  // The question whether the holder exists has to come before this call, since listening can
  // create it. Asked afterwards, a fresh holder could not be told from one that was there already.
  m_revenue = container.listen(locationRevenueProvider(m_locationId), [self] {
    if (self) self->scheduleRender();
  });
  // A holder that was there before may carry the figures of another window, while this screen
  // starts on "all", so it is loaded again. A new one is already loading by itself and needs no
  // second fetch.
  if (held) reloadSelected();
  // The currency code in the money texts comes from the business state, which can change after the
  // report has arrived; the figures must then be formatted again.
  m_business = container.listen(businessProvider, [self] {
    if (self) self->scheduleRender();
  });
  renderChips();
  // Draws the present state at once, so the first view does not depend on a later notification.
  render();
}

BranchAnalyticsScreen::~BranchAnalyticsScreen() = default;

void BranchAnalyticsScreen::onSelectPreset(const QString& key) {
  if (key == m_preset) return;
  // Must be set before the two calls below: renderChips() compares each key with it to mark the
  // selected chip, and reloadSelected() derives the dates from it.
  m_preset = key;
  renderChips();
  reloadSelected();
}

void BranchAnalyticsScreen::reloadSelected() {
  // "Today" is the day in Sri Lanka by the synchronised clock, not the device's local date, so
  // near midnight a device in another time zone still asks for the same window.
  const auto window = AnalyticsPeriods::branchWindow(m_preset, TimeSyncService::instance().nowSriLanka().date());
  std::optional<QString> from;
  std::optional<QString> to;
  // A preset without a window leaves both dates unset, and the fetch is then made without bounds.
  // The two are set together or not at all.
  if (window) {
    from = window->first;
    to = window->second;
  }
  // Nothing waits for the result here. Loading, data and failure all reach the screen through the
  // provider's state and the listener made in the constructor.
  runDetached(m_container.read(locationRevenueProvider(m_locationId)).fetchRevenue(from, to),
              "[BranchAnalyticsScreen] revenue");
}

// Rebuilds the whole row, since a chip gets its selected flag only when it is constructed. The
// trailing stretch is cleared along with the chips and has to be added again each time; it keeps
// them to the left.
void BranchAnalyticsScreen::renderChips() {
  LayoutClear::clear(m_chips);
  const QPointer<BranchAnalyticsScreen> self(this);
  for (const AnalyticsPeriods::PeriodKey& preset : AnalyticsPeriods::branchPresets()) {
    // An owned copy of the key, because the chip's callback uses it long after this loop has
    // ended.
    const QString key = QString::fromLatin1(preset.key);
    auto* chip = new AppFilterChip(QString::fromLatin1(preset.barLabel), key == m_preset, m_dark, [self, key] {
      if (self) self->onSelectPreset(key);
    });
    chip->setObjectName(QStringLiteral("preset_") + key);
    m_chips->addWidget(chip);
  }
  m_chips->addStretch(1);
}

// Puts the redraw off to the next turn of the event loop and folds repeated requests into one: a
// revenue and a business change in the same turn cost a single render(). The timer has the screen
// as its context, so it does not fire once the screen is destroyed.
void BranchAnalyticsScreen::scheduleRender() {
  if (m_renderQueued) return;
  m_renderQueued = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before render(), not after, so that a request raised while drawing queues another
    // pass instead of being lost.
    m_renderQueued = false;
    render();
  });
}

QStringList BranchAnalyticsScreen::figureTitles() const { return m_titles; }

void BranchAnalyticsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only crossing the limit matters: going from 900 to 800 pixels with one row shown queues
  // nothing, going on to 700 does. The rebuild is queued because replacing the cards inside a
  // resize would alter the layout while it is being resized.
  if ((m_body->width() > kBranchOneRowFrom) != m_oneRow) scheduleRender();
}

void BranchAnalyticsScreen::render() {
  const LocationRevenueState& state = m_container.read(locationRevenueProvider(m_locationId)).state();
  // Loading takes precedence over an error, so the text of an earlier failure is not shown during
  // a retry. The card and the content get opposite visibility, so exactly one of them is in place.
  const bool shown = !state.isLoading && !state.errorMessage;
  m_stateCard->setVisible(!shown);
  m_content->setVisible(shown);
  if (state.isLoading) {
    m_states->showLoading();
    // Leaving here, or after an error, keeps the previous cards built but hidden. The titles,
    // m_timeline, m_marginBar and m_oneRow then still describe that last drawing.
    return;
  }
  if (state.errorMessage) {
    m_states->showError(*state.errorMessage);
    return;
  }
  LayoutClear::clear(m_contentColumn, LayoutClear::Delete::detached);
  // These two point into the cards just cleared, so they are reset at once; otherwise timeline()
  // and marginBar() would hand out widgets that are going away.
  m_timeline = nullptr;
  m_marginBar = nullptr;
  m_titles.clear();
  m_states->showContent();
  // A finished load can still have no report. The content then stays empty and both pointers stay
  // null, which users of timeline() and marginBar() must allow for.
  if (!state.data) return;
  const LocationRevenueModel& d = *state.data;
  const bool dark = m_dark;
  const ColorTokens& t = Tokens::of(dark);
  const QString currency = m_container.read(businessProvider).state().currencyCode();
  const auto money = [&currency](double v) { return CurrencyUtils::format(v, currency); };

  // The header: the name, the type line and "Stock Report".
  auto* header = Card::location(dark, m_content);
  auto* hc = new QHBoxLayout(header);
  hc->setContentsMargins(18, 16, 18, 16);
  auto* names = new QVBoxLayout;
  names->setSpacing(4);
  QLabel* name = branchText(d.locationName, AppTextStyles::h2(dark).withWeight(800), header);
  name->setObjectName(QStringLiteral("branchName"));
  names->addWidget(name);
  QLabel* type = branchText(BranchFigures::typeLine(d.locationType),
                            AppTextStyles::bodySmall(dark, true).withWeight(600), header, true);
  type->setObjectName(QStringLiteral("branchType"));
  names->addWidget(type);
  hc->addLayout(names, 1);
  QPushButton* stock = PanelParts::outlinedButton(QStringLiteral("Stock Report"), t.brand, t.brand, header);
  stock->setObjectName(QStringLiteral("branchStockReport"));
  stock->setIcon(LineIcons::icon(LineIcon::cube, t.brand, 16));
  // The click handler needs only the router, so it captures that pointer and not the screen. The
  // connection has the screen as its context and ends with it.
  AppRouter* router = &m_router;
  connect(stock, &QPushButton::clicked, this, [router] {
    runDetached(branchAnalyticsAwaitPage(router->push(QStringLiteral("/products/stock-report"))),
                "[BranchAnalyticsScreen] stock report");
  });
  hc->addWidget(stock, 0, Qt::AlignVCenter);
  m_contentColumn->addWidget(header);

  // The key figures: one row above 720 pixels with the wide texts, else two by two.
  m_oneRow = m_body->width() > kBranchOneRowFrom;
  // Break-even counts as profit: 0 gets the good colour and "Net profit", while -1 gets the bad
  // colour and "Loss".
  const bool profit = d.grossProfit >= 0;
  // Each row carries both wordings, and the loop below picks one by m_oneRow. For 42 transactions
  // the subtitle is "42 total customer sales" in one row and "42 sales" in the grid.
  const struct {
    QString value;
    const char* wideTitle;
    QString wideSub;
    const char* narrowTitle;
    QString narrowSub;
    LineIcon icon;
    QColor accent;
  } cards[] = {
      {money(d.totalRevenue), "TOTAL SALES (REVENUE)",
       QString::number(d.transactionCount) + QStringLiteral(" total customer sales"), "TOTAL SALES",
       QString::number(d.transactionCount) + QStringLiteral(" sales"), LineIcon::barChart,
       ThemeColors::Palette::kBlue500},
      {money(d.totalCOGS), "PRODUCT COST (COGS)", QStringLiteral("Cost to purchase items sold"), "PRODUCT COST",
       QStringLiteral("Purchase cost"), LineIcon::cube, ThemeColors::Palette::kSlate500},
      {money(d.grossProfit), "GROSS PROFIT",
       profit ? QStringLiteral("Net profit after item costs") : QStringLiteral("Negative gross profit"), "GROSS PROFIT",
       profit ? QStringLiteral("Net profit") : QStringLiteral("Loss"), LineIcon::arrowRight,
       profit ? analyticspalette::kGood : analyticspalette::kBad},
      {BranchFigures::marginText(d.grossMarginPct), "PROFIT MARGIN", QStringLiteral("Profit retained on sales"),
       "PROFIT MARGIN", QStringLiteral("Margin rate"), LineIcon::listNumber, ThemeColors::Palette::kViolet500},
  };
  auto* grid = new QGridLayout;
  grid->setSpacing(m_oneRow ? 12 : 10);
  // The bound repeats the number of rows in cards, so adding or removing a figure means changing
  // it here too.
  for (int i = 0; i < 4; ++i) {
    AnalyticsGlassCardOptions o;
    o.isDark = dark;
    o.title = QString::fromLatin1(m_oneRow ? cards[i].wideTitle : cards[i].narrowTitle);
    o.value = cards[i].value;
    o.subtitle = m_oneRow ? cards[i].wideSub : cards[i].narrowSub;
    o.icon = cards[i].icon;
    o.accent = cards[i].accent;
    m_titles << o.title;
    auto* card = new AnalyticsGlassCard(std::move(o));
    if (m_oneRow) {
      grid->addWidget(card, 0, i);
    } else {
      // Fills the grid row by row: card 1 goes to row 0, column 1, and card 2 to row 1, column 0.
      grid->addWidget(card, i / 2, i % 2);
    }
  }
  m_contentColumn->addLayout(grid);

  // Profit against product cost in every 100 of sales.
  auto* margin = Card::location(dark, m_content);
  auto* mc = new QVBoxLayout(margin);
  mc->setContentsMargins(18, 16, 18, 16);
  mc->setSpacing(10);
  auto* mhead = new QHBoxLayout;
  mhead->addWidget(branchText(QStringLiteral("Profit vs. Product Cost Share"),
                              AppTextStyles::bodyMedium(dark).withWeight(700), margin),
                   1);
  mhead->addWidget(PanelParts::label(QStringLiteral("Distribution"), AppTextStyles::bodySmall(dark, true), margin));
  mc->addLayout(mhead);
  const QColor green = analyticspalette::kGood;
  const QColor slate = ThemeColors::Palette::kSlate500;
  m_marginBar = new SplitBar({QStringLiteral("Gross Profit"), green}, {QStringLiteral("Product Cost"), slate}, 14, 7,
                             dark, margin);
  m_marginBar->setObjectName(QStringLiteral("branchMarginBar"));
  m_marginBar->setAccessibleName(QStringLiteral("Profit vs. Product Cost Share"));
  // The bar's weights, the legend and the sentence below all derive from grossMarginPct, not from
  // the money amounts. Change the source for one and the others must follow, or the card
  // contradicts itself.
  const auto [profitWeight, costWeight] = BranchFigures::marginSplit(d.grossMarginPct);
  m_marginBar->setWeights(profitWeight, costWeight);
  mc->addWidget(m_marginBar);
  auto* legend = new QHBoxLayout;
  legend->setSpacing(6);
  const QString marginText = BranchFigures::marginText(d.grossMarginPct);
  const QString costText = BranchFigures::productCostText(d.grossMarginPct);
  legend->addWidget(new ColorDot(green, 10, margin));
  QLabel* profitLegend =
      branchText(QStringLiteral("Gross Profit: ") + marginText, AppTextStyles::bodySmall(dark).withWeight(600), margin);
  profitLegend->setObjectName(QStringLiteral("branchProfitLegend"));
  legend->addWidget(profitLegend);
  legend->addSpacing(16);
  legend->addWidget(new ColorDot(slate, 10, margin));
  QLabel* costLegend =
      branchText(QStringLiteral("Product Cost: ") + costText, AppTextStyles::bodySmall(dark).withWeight(600), margin);
  costLegend->setObjectName(QStringLiteral("branchCostLegend"));
  legend->addWidget(costLegend);
  legend->addStretch(1);
  mc->addLayout(legend);
  // Reuses the legend's two texts instead of formatting the percentage again, so both places show
  // the same rounding.
  mc->addWidget(branchText(QStringLiteral("Out of every 100 in sales, ") + marginText +
                               QStringLiteral(" is kept as gross profit, while ") + costText +
                               QStringLiteral(" pays for purchased stock."),
                           AppTextStyles::bodySmall(dark, true), margin, true));
  m_contentColumn->addWidget(margin);

  // The days.
  auto* days = Card::location(dark, m_content);
  auto* dc = new QVBoxLayout(days);
  dc->setContentsMargins(18, 16, 18, 16);
  dc->setSpacing(12);
  auto* dhead = new QHBoxLayout;
  dhead->setSpacing(10);
  dhead->addWidget(new IconView(LineIcon::calendar, t.brand, 20, days), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(branchText(QStringLiteral("Daily Sales & Profit History"),
                               AppTextStyles::bodyMedium(dark).withWeight(700), days));
  titles->addWidget(branchText(QStringLiteral("Clear breakdown of revenue, product cost, and profit per day"),
                               AppTextStyles::bodySmall(dark, true), days, true));
  dhead->addLayout(titles, 1);
  Pill::Look chip;
  chip.fontPixelSize = 11;
  chip.fontWeight = 700;
  // Counts the entries in the timeline, not the calendar days of the chosen window, so a day the
  // report leaves out is not included.
  auto* count = new Pill(BranchFigures::daysRecorded(int(d.timeline.size())), t.brand, chip, days);
  count->setObjectName(QStringLiteral("branchDaysRecorded"));
  dhead->addWidget(count, 0, Qt::AlignTop);
  dc->addLayout(dhead);
  // With no entries a message takes the list's place and m_timeline stays null. The figures and
  // the margin card above are drawn all the same.
  if (d.timeline.isEmpty()) {
    auto* none = new QWidget(days);
    none->setObjectName(QStringLiteral("branchNoSales"));
    auto* nc = new QVBoxLayout(none);
    nc->setContentsMargins(0, 24, 0, 24);
    nc->setSpacing(8);
    nc->addWidget(new IconView(LineIcon::search, PanelParts::mutedText(dark), 36, none), 0, Qt::AlignHCenter);
    nc->addWidget(PanelParts::label(QStringLiteral("No Sales in this Period"),
                                    AppTextStyles::bodyMedium(dark).withWeight(700), none, Qt::AlignCenter));
    nc->addWidget(PanelParts::label(QStringLiteral("No transactions were recorded for this branch in the selected "
                                                   "timeframe."),
                                    AppTextStyles::bodySmall(dark, true), none, Qt::AlignCenter, true));
    dc->addWidget(none);
  } else {
    QList<DayRecord> records;
    records.reserve(d.timeline.size());
    for (const LocationRevenueTimelineEntry& e : d.timeline) {
      // The values are matched to DayRecord by position, so their order has to follow its fields.
      // Swapping two amounts would still compile and show the wrong figures. The days keep the
      // order of the report.
      records.append({e.date, e.revenue, e.cogs, e.profit, e.transactions});
    }
    // The day card is the model's parent because a view does not take ownership of its model. Both
    // therefore go when the next render() clears the card.
    auto* model = new DayRecordModel(currency, days);
    model->setDays(std::move(records));
    m_timeline = new FitListView(DayRecords::kRowHeight, QStringLiteral("Daily sales and profit"), days);
    m_timeline->setObjectName(QStringLiteral("branchTimeline"));
    m_timeline->setModel(model);
    // setItemDelegate() does not take ownership either, so the list is given as the parent to have
    // the delegate deleted with it.
    m_timeline->setItemDelegate(new DayRecordDelegate(dark, m_timeline));
    dc->addWidget(m_timeline);
  }
  m_contentColumn->addWidget(days);
}
