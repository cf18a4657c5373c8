/*
 * Shows the finance hub's profit-and-loss report and keeps it in step with the filters, the basis
 * and the user's gates. Inputs and basis clicks lead to fetchPLData, which asks the shared
 * provider for a report; the provider's change then comes back through a listener and queues one
 * render. render picks the loading, error, empty or content page, builds the cards when there are
 * none or the theme has changed, and hands them a shared m_card. A report already held is drawn
 * whatever the provider's status, so the status pages appear only while there is none.
 */
#include "features/analytics/presentation/widgets/pl/pl_tab.h"

#include "features/analytics/domain/analytics_periods.h"
#include "features/analytics/domain/pl_figures.h"
#include "features/analytics/presentation/providers/pl_overview_provider.h"
#include "features/analytics/presentation/widgets/financial_report_sheet.h"
#include "features/analytics/presentation/widgets/pl/pl_breakdowns_grid.h"
#include "features/analytics/presentation/widgets/pl/pl_cheques_card.h"
#include "features/analytics/presentation/widgets/pl/pl_kpis_grid.h"
#include "features/analytics/presentation/widgets/pl/pl_net_profit_card.h"
#include "features/analytics/presentation/widgets/pl/pl_pie_charts_grid.h"
#include "features/analytics/presentation/widgets/pl/pl_table_card.h"
#include "features/analytics/presentation/widgets/pl/pl_trend_chart.h"
#include "features/auth/presentation/providers/auth_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/after_frame.h"
#include "core/widgets/async_view.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pl_date_badge.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/segmented_control.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Drops the page's std::any result, so that runDetached gets a plain Task<>. The task is taken by
// value: the coroutine frame then owns it for as long as it is awaited.
QCoro::Task<> plTabAwaitPage(QCoro::Task<std::any> page) { (void)co_await std::move(page); }

// The export action: the document icon on a square tinted in the brand colour.
class PLExportButton : public QPushButton {
 public:
  // The icon has no text, so the accessible name carries the meaning for screen readers.
  // paintEvent counts on the fixed 36 by 36 size.
  explicit PLExportButton(QWidget* parent) : QPushButton(parent) {
    setFixedSize(36, 36);
    setToolTip(QStringLiteral("Export Financial Report"));
    setAccessibleName(QStringLiteral("Export Financial Report"));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Replaces the style's own button drawing, so focus, hover and press must all be shown here:
  // focus by a thicker, stronger outline, hover and press by a deeper fill.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor brand = Tokens::light().brand;
    p.setPen(QPen(Tokens::withAlpha(brand, hasFocus() ? 0.8 : 0.2), hasFocus() ? 2 : 1));
    p.setBrush(Tokens::withAlpha(brand, underMouse() || isDown() ? 0.18 : 0.1));
    // The outline is centred on the rectangle's edge. With the inset of 1, the 2 pixel focus
    // outline ends exactly at the widget's border instead of being cut.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    // Centred: (36 - 18) / 2 gives the offset of 9.
    LineIcons::paint(p, LineIcon::document, QRectF(9, 9, 18, 18), brand);
  }
};

}  // namespace

// Builds the bar and the empty body, subscribes to the providers and draws once. The cards wait
// for buildCards, as they need a report. Container and router are kept as references, so both must
// outlive the tab.
PLTab::PLTab(ProviderContainer& container, AppRouter& router, std::function<void()> reload, QWidget* parent)
    : AnalyticsTabPage(parent), m_container(container), m_router(router), m_reload(std::move(reload)) {
  setObjectName(QStringLiteral("plTab"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  m_basisBar = new QWidget(this);
  m_basisBar->setObjectName(QStringLiteral("plBasisBar"));
  // The bar sets no minimum width of its own: narrow, its groups stack instead.
  m_basisBar->setMinimumWidth(1);
  auto* bar = new QHBoxLayout(m_basisBar);
  bar->setContentsMargins(16, 8, 16, 8);
  bar->setSpacing(8);
  m_basisLeft = new QHBoxLayout;
  m_basisLeft->setSpacing(8);
  // This stretch stays last: renderBasisBar inserts the caption at 0 and the range badge at 1,
  // ahead of it, which holds them to the left.
  m_basisLeft->addStretch(1);
  bar->addLayout(m_basisLeft, 1);
  m_basisRight = new QHBoxLayout;
  m_basisRight->setSpacing(8);
  // Here the stretch comes first, at index 0, and pushes the switch and the export button to the
  // right.
  m_basisRight->addStretch(1);
  bar->addLayout(m_basisRight);
  // The header gives this pointer no initial value, and renderBasisBar tests it to decide whether
  // to make the switch.
  m_basisTrack = nullptr;
  col->addWidget(m_basisBar);

  AsyncView::Options states;
  states.loadingName = QStringLiteral("Loading profit and loss");
  states.ringDiameter = 24;
  // Retry runs the hub's reload, as pulling the list does, and not fetchPLData, which would skip
  // filters the provider already shows.
  states.onRetry = [this] {
    if (m_reload) m_reload();
  };
  states.retryObjectName = QStringLiteral("plRetry");
  states.errorObjectName = QStringLiteral("plError");
  m_body = new AsyncView(std::move(states), this);
  col->addWidget(m_body, 1);

  // The tab starts on the basis of the report held (accrual in a new holder).
  m_basis = container.read(plOverviewProvider).state().basis;
  // The provider callbacks hold a guarded pointer, so one that runs after the tab is gone does
  // nothing.
  const QPointer<PLTab> self(this);
  m_watch = container.listen(plOverviewProvider, [self] {
    if (self) self->scheduleRender();
  });
  // The cards follow the user's gates.
  for (const char* key : {"invoices", "pos", "module_pos", "repairs", "quotations", "cheques"}) {
    // The handles are kept in m_gates because each subscription has to last as long as the tab.
    m_gates.push_back(container.listen(featureProvider(QString::fromLatin1(key)), [self] {
      if (self) self->scheduleRender();
    }));
  }
  // "module_pos" is watched twice on purpose: as a feature of the user above and as a module of
  // the business here. gates() reads both providers.
  m_gates.push_back(container.listen(businessModuleProvider(QStringLiteral("module_pos")), [self] {
    if (self) self->scheduleRender();
  }));
  // A direct call would fetch nothing, since a widget is not visible while it is being
  // constructed. Deferred, the fetch also sees inputs set in the meantime; setInputs relies on
  // this and does not fetch on its first call.
  AfterFrame::run(this, [this] { fetchPLData(); });
  render();
}

// Read afresh at each render, so a gate change needs only a scheduleRender to reach the cards. The
// cheques gate is not part of this set; render passes it straight to its card.
PLStatement::Gates PLTab::gates() const {
  const auto granted = [this](const char* key) { return m_container.read(featureProvider(QString::fromLatin1(key))); };
  PLStatement::Gates g;
  g.invoices = granted("invoices");
  g.pos = granted("pos");
  g.modulePos = m_container.read(businessModuleProvider(QStringLiteral("module_pos")));
  g.modulePosGranted = granted("module_pos");
  g.repairs = granted("repairs");
  g.quotations = granted("quotations");
  return g;
}

// Members are destroyed in reverse order of declaration, so the subscriptions go first. The child
// widgets go later, with the QWidget base.
PLTab::~PLTab() = default;

// Splits a change into what needs a new report and what needs only a redraw. For example, a new
// currency symbol under the same filters redraws the cards without a fetch. Both tests compare
// with the old m_inputs, so they must come before it is overwritten.
void PLTab::setInputs(const AnalyticsTabInputs& inputs) {
  const bool first = !m_hasInputs;
  const bool refetch = !first && !inputs.sameFilters(m_inputs);
  const bool look = first || inputs.isDark != m_inputs.isDark || inputs.currencySymbol != m_inputs.currencySymbol;
  m_inputs = inputs;
  m_hasInputs = true;
  // fetchPLData reads m_inputs, so it has to follow the assignment. The redraw is queued as well
  // because the range badge shows the chosen dates before the new report arrives.
  if (refetch) fetchPLData();
  if (look || refetch) scheduleRender();
}

// The bar's direction is changed at once, while the cards are redrawn only if the device class
// differs from the one in m_card.mobile, which render last drew. Dragging the window within one
// class therefore costs no render.
void PLTab::resizeEvent(QResizeEvent* event) {
  AnalyticsTabPage::resizeEvent(event);
  // Narrow, the basis switch goes under the caption and the range.
  auto* bar = static_cast<QBoxLayout*>(m_basisBar->layout());
  // At 559 pixels the groups stack; at 560 they stand side by side.
  bar->setDirection(width() < 560 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  // The chart pair stacks on a window of the mobile class.
  if ((ResponsiveUtils::getDeviceType(this) == DeviceType::mobile) != m_card.mobile) scheduleRender();
}

// Collects the filters from m_inputs and m_basis, so callers must update those first. Nothing is
// returned: the outcome reaches the tab through the provider's listener.
void PLTab::fetchPLData() {
  // Out of sight (the hub shows its other tab) the hub loads it when it comes.
  if (!isVisible()) return;
  PLOverviewFetch filters;
  filters.period = AnalyticsPeriods::serverPeriod(m_inputs.periodKey);
  filters.dateFrom = m_inputs.dateFrom;
  filters.dateTo = m_inputs.dateTo;
  filters.basis = m_basis;
  filters.employeeId = m_inputs.employeeId;
  filters.customerId = m_inputs.customerId;
  PLOverviewNotifier& notifier = m_container.read(plOverviewProvider);
  // Prevents a second request when the provider already answers for these filters, for example
  // after a click on the basis in force.
  if (notifier.shows(filters)) return;
  runDetached(notifier.fetch(filters), "[PLTab] fetch");
}

// Finds a segment by its object name, such as "basis_cash" for "cash". The result is null before
// the switch exists and for an unknown key.
QPushButton* PLTab::basisButton(const QString& basis) const {
  return m_basisTrack ? m_basisTrack->findChild<QPushButton*>(QStringLiteral("basis_") + basis) : nullptr;
}

QString PLTab::bodyState() const { return m_body->stateName(); }

// m_basis is set first because both calls read it. The switch moves at once, while the cards keep
// the old report's figures until the provider notifies.
void PLTab::chooseBasis(const QString& basis) {
  m_basis = basis;
  renderBasisBar();
  fetchPLData();
}

// Merges all requests made in one turn of the event loop into a single render. If setInputs, a
// gate and the provider each ask, the first sets the flag and the others return.
void PLTab::scheduleRender() {
  if (m_renderQueued) return;
  m_renderQueued = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before rendering, so that a request made during render queues another pass instead
    // of being lost. With the tab as its context, the timer does not fire after the tab's
    // destruction.
    m_renderQueued = false;
    render();
  });
}

// Called on every render and basis click, so each part is compared with what it was made from and
// replaced only on a difference. Recreating everything would needlessly drop the switch's keyboard
// focus.
void PLTab::renderBasisBar() {
  const bool dark = m_inputs.isDark;
  const PLOverviewState& s = m_container.read(plOverviewProvider).state();
  // The left group: the caption and the report's range (made again only when
  // what it shows changes).
  if (!m_caption || m_captionDark != dark) {
    delete m_caption;
    TextStyle caption = AppTextStyles::bodySmall(dark, true).withSize(10).withWeight(700);
    caption.letterSpacing = 1.1;
    m_caption = PanelParts::label(QStringLiteral("ACCOUNTING BASIS"), caption, m_basisBar);
    m_captionDark = dark;
    // Deleting a widget takes it out of its layout, so the fixed index puts the new caption back
    // in its old place.
    m_basisLeft->insertWidget(0, m_caption);
  }
  PLDateBadgeOptions range;
  // Without a report the start and end dates stay unset, and the badge has only the tab's own
  // dates and period to go by.
  if (s.data) {
    range.startDate = s.data->startDate;
    range.endDate = s.data->endDate;
  }
  range.dateFrom = m_inputs.dateFrom;
  range.dateTo = m_inputs.dateTo;
  range.periodKey = m_inputs.periodKey;
  range.isDark = dark;
  range.fontSize = 9.5;
  range.iconSize = 10.5;
  range.label = QStringLiteral("Range:");
  if (!m_rangeBadge || m_rangeShown != range) {
    delete m_rangeBadge;
    m_rangeBadge = new PLDateBadge(range, m_basisBar);
    m_rangeBadge->setObjectName(QStringLiteral("plRangeBadge"));
    m_rangeShown = range;
    m_basisLeft->insertWidget(1, m_rangeBadge);
  }

  // The right group: the switch and, for owners and administrators, the export.
  QHBoxLayout* row = m_basisRight;
  // The theme the switch was made for is read from a property on the track itself, not from a
  // member of the tab.
  if (!m_basisTrack || m_basisTrack->property("segmentsDark").toBool() != dark) {
    delete m_basisTrack;
    m_basisTrack = SegmentedControl::track(dark, m_basisBar);
    m_basisTrack->setFixedWidth(160);
    m_basisTrack->setAccessibleName(QStringLiteral("Accounting basis"));
    for (const auto& [key, label] : {std::pair{"accrual", "Accrual"}, std::pair{"cash", "Cash"}}) {
      QPushButton* segment = SegmentedControl::addSegment(m_basisTrack, QString::fromLatin1(label));
      segment->setObjectName(QStringLiteral("basis_") + QLatin1String(key));
      const QString value = QString::fromLatin1(key);
      // The key is captured by value, since the click comes long after the loop has ended.
      connect(segment, &QPushButton::clicked, this, [this, value] { chooseBasis(value); });
    }
    // Index 1 lies after the stretch and before the export button, also when a theme change
    // rebuilds the switch while that button exists.
    row->insertWidget(1, m_basisTrack, 0, Qt::AlignVCenter);
  }
  // Set on every call, because m_basis can change while the switch stays the same.
  for (const char* key : {"accrual", "cash"}) {
    if (QPushButton* b = basisButton(QString::fromLatin1(key))) b->setChecked(m_basis == QLatin1String(key));
  }
  const std::optional<UserModel>& user = m_container.read(authProvider).state().user;
  // With no signed-in user this is false, which also removes an export button made earlier.
  const bool ownerOrAdmin =
      user && (user->role == QLatin1String("business_owner") || user->role == QLatin1String("admin"));
  if (ownerOrAdmin && !m_export) {
    m_export = new PLExportButton(m_basisBar);
    m_export->setObjectName(QStringLiteral("plExport"));
    connect(m_export, &QPushButton::clicked, this, [this] { showFinancialReportSheet(); });
    row->addWidget(m_export, 0, Qt::AlignVCenter);
  } else if (!ownerOrAdmin && m_export) {
    delete m_export;
    // Nulled because the next call and exportButton() both go by this pointer.
    m_export = nullptr;
  }
}

// The options are a copy of the current choices. The period is passed as the tab's own key,
// whereas fetchPLData sends it through serverPeriod first.
void PLTab::showFinancialReportSheet() {
  FinancialReportSheetOptions options;
  options.isDark = m_inputs.isDark;
  options.basis = m_basis;
  options.period = m_inputs.periodKey;
  options.dateFrom = m_inputs.dateFrom;
  options.dateTo = m_inputs.dateTo;
  runDetached(FinancialReportSheet::open(this, m_container, std::move(options)), "[PLTab] report sheet");
}

// Makes the whole list anew, since the cards take their theme at construction. Deleting the old
// scroll area also deletes its cards, so every card pointer must be assigned again here. The new
// cards are blank until render gives them data.
void PLTab::buildCards() {
  delete m_scroll;
  const bool dark = m_inputs.isDark;
  m_cardsDark = dark;
  m_scroll = new QScrollArea;
  m_scroll->setObjectName(QStringLiteral("plCards"));
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The page's own background shows behind the cards.
  m_scroll->setAutoFillBackground(false);
  m_scroll->viewport()->setAutoFillBackground(false);
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("plCardHolder"));
  holder->setAutoFillBackground(false);
  m_cardColumn = new QVBoxLayout(holder);
  m_cardColumn->setContentsMargins(16, 16, 16, 16 + 24);
  m_cardColumn->setSpacing(16);
  const QPointer<PLTab> self(this);
  m_netProfit = new PLNetProfitCard(
      dark,
      [self](std::optional<int> month) {
        // A repeated report of the same month is ignored. A change redraws only the two cards that
        // show the month, not the whole tab.
        if (!self || self->m_highlighted == month) return;
        self->m_highlighted = month;
        self->renderHighlight();
      },
      holder);
  m_cardColumn->addWidget(m_netProfit);
  m_kpis = new PLKPIsGrid(dark, holder);
  m_cardColumn->addWidget(m_kpis);
  PLTrendChartActions actions;
  // The index is stored as given, and the full render then passes it through trendMonth before the
  // chart shows it.
  actions.onSelect = [self](int index) {
    if (!self) return;
    self->m_selectedTrendMonth = index;
    self->render();
  };
  // The card callbacks copy these plain pointers, so they work without the tab but need the router
  // and the container to outlive the cards.
  AppRouter* router = &m_router;
  actions.onLink = [router](const QString& path) { router->go(path); };
  ProviderContainer* container = &m_container;
  actions.allowed = [container](const QString& key) { return container->read(featureProvider(key)); };
  m_pies = new PLPieChartsGrid(dark, holder);
  m_cardColumn->addWidget(m_pies);
  m_trend = new PLTrendChart(dark, std::move(actions), holder);
  m_cardColumn->addWidget(m_trend);
  const auto go = [router](const QString& path) { router->go(path); };
  m_breakdowns = new PLBreakdownsGrid(dark, go, holder);
  m_cardColumn->addWidget(m_breakdowns);
  // The register opens over the tab: going back returns here.
  m_cheques = new PLChequesCard(
      m_container, dark,
      [router] { runDetached(plTabAwaitPage(router->push(QStringLiteral("/cheques"))), "[PLTab] cheques"); }, holder);
  m_cardColumn->addWidget(m_cheques);
  m_table = new PLTableCard(dark, go, holder);
  m_cardColumn->addWidget(m_table);
  m_cardColumn->addStretch(1);
  m_scroll->setWidget(holder);
  // Repeated because QScrollArea::setWidget turns the widget's autoFillBackground on; without this
  // the holder would cover the page's background.
  holder->setAutoFillBackground(false);
  new PullToRefresh(
      m_scroll,
      [self] {
        if (self && self->m_reload) self->m_reload();
      },
      m_scroll);
  m_body->setContentPage(m_scroll);
}

// Draws the whole tab from the provider's state. The bar comes first because it is shown in every
// state; the body's page depends on whether a report is held, then on the status.
void PLTab::render() {
  renderBasisBar();
  const PLOverviewState& s = m_container.read(plOverviewProvider).state();
  if (!s.data) {
    if (s.status == PLStatus::loading) {
      m_body->showLoading();
    } else if (s.status == PLStatus::error) {
      // The holder keeps the text as the failure gave it; the page shows it trimmed.
      const QString text = s.errorMessage.value_or(QString()).trimmed();
      // A missing or blank message falls back to the general text, so "  " also shows "An error
      // occurred".
      m_body->showError(text.isEmpty() ? QStringLiteral("An error occurred") : text);
    } else {
      // The label is made once and marked with a property; an empty page without the mark is
      // replaced.
      if (!m_body->emptyPage() || !m_body->emptyPage()->property("plEmpty").toBool()) {
        auto* empty = PanelParts::label(QStringLiteral("No data available."),
                                        AppTextStyles::bodyMedium(m_inputs.isDark, true), nullptr, Qt::AlignCenter);
        empty->setProperty("plEmpty", true);
        m_body->setEmptyPage(empty);
      }
      m_body->showEmpty();
    }
    return;
  }
  if (!m_scroll || m_cardsDark != m_inputs.isDark) buildCards();
  const PLOverviewModel& report = *s.data;
  // Must run before the trend card gets its data. The index starts at -1, and each new report may
  // have other months than the one it was chosen for.
  m_selectedTrendMonth = PLFigures::trendMonth(m_selectedTrendMonth, report.monthlyTrend);
  // Filled in place because m_card is used between renders: renderHighlight redraws from it and
  // resizeEvent compares its mobile flag.
  PLCardData& card = m_card;
  card.summary = report.summary;
  card.trend = report.monthlyTrend;
  card.symbol = m_inputs.currencySymbol;
  card.dark = m_inputs.isDark;
  card.startDate = report.startDate;
  card.endDate = report.endDate;
  card.dateFrom = m_inputs.dateFrom;
  card.dateTo = m_inputs.dateTo;
  card.periodKey = m_inputs.periodKey;
  card.report = report;
  card.gates = gates();
  card.mobile = ResponsiveUtils::getDeviceType(this) == DeviceType::mobile;
  renderHighlight();
  m_pies->setData(card);
  m_trend->setData(card, PLFigures::trendTitle(report.trendTitle, s.period), m_selectedTrendMonth);
  m_breakdowns->setData(card);
  m_cheques->setData(card.symbol, m_container.read(featureProvider(QStringLiteral("cheques"))));
  m_table->setData(card);
  // The page is switched last, when every card already has its data.
  m_body->showContent();
}

// Can run without a full render, using the m_card of the last one. buildCards sets both cards
// together, so one null check covers them.
void PLTab::renderHighlight() {
  if (!m_netProfit) return;
  m_netProfit->setData(m_card, m_highlighted);
  m_kpis->setData(m_card, m_highlighted);
}
