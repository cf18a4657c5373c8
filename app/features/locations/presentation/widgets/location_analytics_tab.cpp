/*
 * Shows one location's revenue, cost and margin for a chosen period. A period chip sets the
 * preset, which becomes a pair of dates for a fetch on the location's revenue provider; the fetch
 * is not awaited, and its outcome comes back through the listener, which queues a render. Each
 * render rebuilds the chips and then shows either the state card (loading or error) or a new body
 * of metric cards, margin bar and daily list. The provider is keyed by location id alone, so its
 * report does not tell which preset it was loaded for.
 */
#include "features/locations/presentation/widgets/location_analytics_tab.h"

#include "features/analytics/domain/analytics_periods.h"
#include "features/analytics/presentation/providers/location_revenue_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/locations/presentation/widgets/location_ui.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "shared/widgets/charts/split_bar.h"
#include "shared/widgets/day_record_delegate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The success, danger and brand tokens are the same in both themes.
const QColor& kGreen = Tokens::light().success;
const QColor& kSlate = ThemeColors::Palette::kSlate500;
const QColor& kLocationAnalyticsTabBlue = Tokens::light().brand;

// The key is what the period lookup and the selected-chip comparison use; the label is just the
// chip's text, so it can be reworded freely.
struct Preset {
  const char* key;
  const char* label;
};
// The chips appear in this order. A key added here must also be one that
// AnalyticsPeriods::windowOf understands.
constexpr Preset kPresets[] = {{"all", "All Time"},          {"today", "Today"},     {"this_week", "This Week"},
                               {"this_month", "This Month"}, {"last_30", "30 Days"}, {"this_year", "This Year"}};

// Fixed notation with one rounded decimal, so 37.46 gives "37.5" and 40 gives "40.0".
QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

// The margin share in green beside the cost share in grey, in one rounded bar
// 12 high.
SplitBar* retentionBar(int marginWeight, int costWeight, bool isDark, QWidget* parent) {
  auto* bar = new SplitBar({QStringLiteral("Gross Profit"), kGreen}, {QStringLiteral("Cost of Goods"), kSlate}, 12, 6,
                           isDark, parent);
  QColor track = PanelParts::mutedText(isDark);
  track.setAlphaF(0.12);
  bar->setTrack(track);
  bar->setAccessibleName(QStringLiteral("Revenue retention"));
  bar->setWeights(marginWeight, costWeight);
  return bar;
}

}  // namespace

// Turns a preset into the two dates of the fetch. A window with either end empty counts as having
// no dates at all, so a half-open period never reaches the provider.
LocationAnalyticsTab::Period LocationAnalyticsTab::datesFor(const QString& preset, const QDate& today) {
  const AnalyticsPeriods::DateWindow window = AnalyticsPeriods::windowOf(preset, today);
  if (window.dateFrom.isEmpty() || window.dateTo.isEmpty()) return {std::nullopt, std::nullopt};
  return {window.dateFrom, window.dateTo};
}

// Takes the current day from the time service's Sri Lanka clock, not from the computer's own zone,
// so "Today" changes over at midnight there.
LocationAnalyticsTab::Period LocationAnalyticsTab::datesFor(const QString& preset) {
  return datesFor(preset, TimeSyncService::instance().nowSriLanka().date());
}

LocationAnalyticsTab::LocationAnalyticsTab(ProviderContainer& container, AppRouter& router, LocationModel location,
                                           bool isDark, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_location(std::move(location)), m_dark(isDark) {
  setObjectName(QStringLiteral("locationAnalyticsTab"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  m_chipRow = new QWidget(this);
  auto* chips = new QHBoxLayout(m_chipRow);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);
  col->addWidget(m_chipRow);
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading");
  states.ringDiameter = ProgressRing::kPageDiameter;
  states.loadingText = QStringLiteral("Calculating branch financials & margins...");
  states.errorHeading = QStringLiteral("Unable to Load Branch Analytics");
  states.errorHeadingStyle = AppTextStyles::bodyLarge(m_dark).withWeight(700);
  states.errorStyle = AppTextStyles::bodyMedium(m_dark, true);
  states.retryLabel = QStringLiteral("Try Again");
  // Retry repeats the period selected at the moment of the click, because the preset is read then
  // and not when the options are built.
  states.onRetry = [this] { reloadSelected(); };
  // Loading and a failed load show the kit's pages in a card of the tab.
  m_stateCard = Card::location(m_dark, this);
  // As tall as its page: the tab's spare room stays below it.
  m_stateCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* stateCol = new QVBoxLayout(m_stateCard);
  stateCol->setContentsMargins(0, 0, 0, 0);
  m_states = new AsyncView(std::move(states), m_stateCard);
  stateCol->addWidget(m_states);
  // The column holds the chips and then this card; render() appends the body after them. While the
  // card is hidden it takes no room, so the body sits directly under the chips.
  col->addWidget(m_stateCard);
  // Waits for the next turn of the event loop, so widgets are not torn down inside the provider's
  // notification. Having the tab as the timer's context drops a pending render if the tab is
  // destroyed first.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  // A report held from an earlier showing may be of another period: the tab starts
  // on "All Time" with a fresh load (a new holder loads it by itself).
  const bool held = container.exists(locationRevenueProvider(m_location.id));
  // Must follow the exists() check above: listening creates the holder, so a later check would
  // find one each time and a new holder would be loaded twice.
  m_revenue = container.listen(locationRevenueProvider(m_location.id), schedule);
  if (held) reloadSelected();
  // The currency code is written into the amounts as plain text, so they need a new render to show
  // a different one.
  m_business = container.listen(businessProvider, schedule);
  // Before a layout places the tab, this is just Qt's default size; resizeEvent corrects the
  // choice once the real width is known.
  m_wide = width() > 700;
  render();
}

LocationAnalyticsTab::~LocationAnalyticsTab() = default;

// A click on the chip already selected does nothing, so it does not refetch. For a new key, the
// first render moves the highlight at once, before the provider has reported anything about the
// new period.
void LocationAnalyticsTab::onSelectPreset(const QString& key) {
  if (key == m_state.selectedPreset) return;
  m_state.selectedPreset = key;
  render();
  reloadSelected();
}

void LocationAnalyticsTab::reloadSelected() {
  const Period period = datesFor(m_state.selectedPreset);
  // Returns without waiting for the report. The m_revenue listener brings the result to the
  // screen, so callers must not expect new figures right after this call.
  runDetached(m_container.read(locationRevenueProvider(m_location.id)).fetchRevenue(period.first, period.second),
              "LocationAnalyticsTab.fetchRevenue");
}

void LocationAnalyticsTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = width() > 700;
  // Only crossing the limit rebuilds the tab: 700 is still narrow and 701 is wide. Other width
  // changes are left to the layouts.
  if (wide == m_wide) return;
  m_wide = wide;
  // Deferred so that the children are not replaced while Qt is still handling the resize.
  QTimer::singleShot(0, this, [this] { render(); });
}

// Rebuilds the view from the provider's current state and the selected preset, keeping nothing
// from the last pass but the chip row and the state card. It needs both of them, so the
// constructor calls it last.
void LocationAnalyticsTab::render() {
  auto* chips = static_cast<QHBoxLayout*>(m_chipRow->layout());
  LayoutClear::clear(chips);
  chips->addWidget(new IconView(LineIcon::calendar, PanelParts::mutedText(m_dark), 18, m_chipRow));
  for (const Preset& preset : kPresets) {
    const QString key = QString::fromLatin1(preset.key);
    chips->addWidget(new AppFilterChip(
        QString::fromLatin1(preset.label), key == m_state.selectedPreset, m_dark, [this, key] { onSelectPreset(key); },
        m_chipRow));
  }
  chips->addStretch();

  const LocationRevenueState& state = m_container.read(locationRevenueProvider(m_location.id)).state();
  const QString currency = LocationUi::currencyCode(m_container);
  // Deletion waits for the event loop, so a body widget still handling an event outlives this
  // call. The pointer is cleared at once because the loading and error path returns without
  // setting a new body, and the next render would otherwise touch a deleted one.
  if (m_body) m_body->deleteLater();
  m_body = nullptr;
  // Loading wins when an error is set as well, so a retry shows the ring and not the old message.
  // Figures from an earlier load are not shown in either state.
  if (state.isLoading || state.errorMessage) {
    m_states->showState(state.isLoading ? AsyncView::State::loading : AsyncView::State::error,
                        state.errorMessage.value_or(QString()));
    m_stateCard->show();
    return;
  }
  m_stateCard->hide();
  m_body = new QWidget(this);
  layout()->addWidget(m_body);
  auto* col = new QVBoxLayout(m_body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  // Neither loading, failed nor loaded: an empty body stays under the chips until the next
  // notification.
  if (!state.data) return;
  const LocationRevenueModel& d = *state.data;
  const bool wide = m_wide;

  // Metric cards.
  const QString pct = NumberText::keepingPointZero(d.grossMarginPct);
  // Each row carries both wordings, and the loop below picks one by width. The margin here is the
  // reported figure, not limited to 0–100 as it is for the bar further down.
  const struct {
    QColor color;
    LineIcon icon;
    QString label, narrowLabel, value, sub, narrowSub;
  } metrics[] = {
      {ThemeColors::Palette::kBlue500, LineIcon::dollarCircle, QStringLiteral("Total Revenue"),
       QStringLiteral("Total Revenue"), CurrencyUtils::format(d.totalRevenue, currency),
       QString::number(d.transactionCount) + QStringLiteral(" transactions"),
       QString::number(d.transactionCount) + QStringLiteral(" transactions")},
      {kSlate, LineIcon::cube, QStringLiteral("Cost of Goods (COGS)"), QStringLiteral("Cost of Goods"),
       CurrencyUtils::format(d.totalCOGS, currency), QStringLiteral("Direct product cost"),
       QStringLiteral("Direct unit cost")},
      {kGreen, LineIcon::layers, QStringLiteral("Gross Profit"), QStringLiteral("Gross Profit"),
       CurrencyUtils::format(d.grossProfit, currency), pct + QStringLiteral("% gross margin"),
       pct + QStringLiteral("% margin")},
      {ThemeColors::Palette::kTeal600, LineIcon::listNumber, QStringLiteral("Gross Margin"),
       QStringLiteral("Gross Margin"), pct + QLatin1Char('%'), QStringLiteral("Profit / Revenue ratio"),
       QStringLiteral("Margin ratio")},
  };
  auto* grid = new QGridLayout;
  grid->setSpacing(wide ? 12 : 10);
  // The bound must match the number of rows in metrics.
  for (int i = 0; i < 4; ++i) {
    const auto& m = metrics[i];
    QFrame* card = Card::location(m_dark, m_body);
    card->setAccessibleName(wide ? m.label : m.narrowLabel);
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(14, 12, 14, 12);
    cardCol->setSpacing(4);
    auto* top = new QHBoxLayout;
    auto* label =
        LocationUi::text(wide ? m.label : m.narrowLabel, AppTextStyles::bodySmall(m_dark, true).withWeight(700), card);
    // With no minimum and an ignored size hint, a long text cannot force its column, and with it
    // the tab, to grow wider. The value and the sub line get the same treatment.
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(label, 1);
    top->addWidget(new IconView(m.icon, m.color, 18, card));
    cardCol->addLayout(top);
    auto* value = LocationUi::text(m.value, AppTextStyles::h3(m_dark).withWeight(800).withColor(m.color), card);
    value->setObjectName(QStringLiteral("metricValue"));
    value->setMinimumWidth(0);
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cardCol->addWidget(value);
    auto* sub = LocationUi::text(wide ? m.sub : m.narrowSub, AppTextStyles::bodySmall(m_dark, true), card);
    sub->setMinimumWidth(0);
    sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cardCol->addWidget(sub);
    if (wide) {
      grid->addWidget(card, 0, i);
    } else {
      // Two by two when narrow: card 2 goes to row 1, column 0 and card 3 to row 1, column 1.
      grid->addWidget(card, i / 2, i % 2);
    }
  }
  col->addLayout(grid);

  // Margin card.
  const double marginShare = std::clamp(d.grossMarginPct, 0.0, 100.0);
  // Sales of 2000 with costs of 1500 give 75; costs of 2500 would give 125 and are cut to 100.
  // Zero revenue gives 0 instead of a division by zero. The two shares are limited separately, so
  // they need not add up to 100.
  const double costShare = d.totalRevenue > 0 ? std::clamp(d.totalCOGS / d.totalRevenue * 100, 0.0, 100.0) : 0.0;
  QFrame* marginCard = Card::location(m_dark, m_body);
  marginCard->setAccessibleName(QStringLiteral("Revenue Retention & Margin Ratio"));
  auto* marginCol = new QVBoxLayout(marginCard);
  marginCol->setContentsMargins(16, 14, 16, 14);
  marginCol->setSpacing(10);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(LocationUi::text(QStringLiteral("Revenue Retention & Margin Ratio"),
                                       AppTextStyles::bodyMedium(m_dark).withWeight(700), marginCard),
                      1);
  auto* retained = LocationUi::text(oneDecimal(marginShare) + QStringLiteral("% Retained"),
                                    AppTextStyles::bodyMedium(m_dark).withWeight(700).withColor(kGreen), marginCard);
  retained->setObjectName(QStringLiteral("retainedText"));
  titleRow->addWidget(retained);
  marginCol->addLayout(titleRow);
  // The bar takes whole numbers, so the shares are passed in tenths of a percent to keep one
  // decimal. The cast cuts off the rest: 37.46 becomes 374, while the text beside it rounds to
  // 37.5%.
  marginCol->addWidget(retentionBar(marginShare > 0 ? int(marginShare * 10) : 0,
                                    costShare > 0 ? int(costShare * 10) : 0, m_dark, marginCard));
  auto* legend = new QHBoxLayout;
  legend->addWidget(
      LocationUi::text(QStringLiteral("■ Gross Profit (") + oneDecimal(marginShare) + QStringLiteral("%)"),
                       AppTextStyles::bodySmall(m_dark).withColor(kGreen), marginCard));
  legend->addStretch();
  legend->addWidget(LocationUi::text(QStringLiteral("■ Cost of Goods (") + oneDecimal(costShare) + QStringLiteral("%)"),
                                     AppTextStyles::bodySmall(m_dark).withColor(kSlate), marginCard));
  marginCol->addLayout(legend);
  col->addWidget(marginCard);

  // Daily card.
  QFrame* daily = Card::location(m_dark, m_body);
  auto* dailyCol = new QVBoxLayout(daily);
  dailyCol->setContentsMargins(16, 14, 16, 14);
  dailyCol->setSpacing(10);
  auto* dailyHead = new QHBoxLayout;
  dailyHead->addWidget(new IconView(LineIcon::calendar, kLocationAnalyticsTabBlue, 18, daily));
  dailyHead->addWidget(LocationUi::text(QStringLiteral("Daily Sales & Cost Breakdown"),
                                        AppTextStyles::bodyMedium(m_dark).withWeight(700), daily),
                       1);
  auto* full = PanelParts::textButton(QStringLiteral("Full Report →"), kLocationAnalyticsTabBlue, daily);
  const QString reportPath = QStringLiteral("/analytics/branch/") + m_location.id;
  // The path is captured by value, so the click does not depend on the report or on this render's
  // locals.
  connect(full, &QPushButton::clicked, this, [this, reportPath] { m_router.go(reportPath); });
  dailyHead->addWidget(full);
  dailyCol->addLayout(dailyHead);
  dailyCol->addWidget(PanelParts::divider(m_dark, daily));
  if (d.timeline.isEmpty()) {
    auto* none = LocationUi::text(QStringLiteral("No completed sales recorded for this timeframe."),
                                  AppTextStyles::bodyMedium(m_dark, true), daily);
    none->setAlignment(Qt::AlignCenter);
    dailyCol->addWidget(none);
  } else {
    QList<DayRecord> days;
    days.reserve(d.timeline.size());
    for (const LocationRevenueTimelineEntry& e : d.timeline) {
      // Filled by position, so the order must stay that of DayRecord's fields. The days keep the
      // order of the timeline.
      days.append({e.date, e.revenue, e.cogs, e.profit, e.transactions});
    }
    // Qt views do not take ownership of their model or delegate, so both get a parent here: the
    // model goes with the card and the delegate with the view when the body is replaced.
    auto* model = new DayRecordModel(currency, daily);
    model->setDays(std::move(days));
    auto* view = new FitListView(DayRecords::kRowHeight, QStringLiteral("Daily sales"), daily);
    view->setObjectName(QStringLiteral("dailyRecords"));
    view->setModel(model);
    view->setItemDelegate(new DayRecordDelegate(m_dark, view));
    view->setSelectionMode(QAbstractItemView::NoSelection);
    dailyCol->addWidget(view);
  }
  col->addWidget(daily);
}
