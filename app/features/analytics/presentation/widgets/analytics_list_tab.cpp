/*
 * Arranges a tab's figures and its paged document list for narrow or wide windows and keeps both
 * in step with the filters and the shared list state. A subclass supplies the data through virtual
 * hooks and calls start() once it is built. List changes are gathered into renderList(), which
 * fills one model shared by two list views; filter changes go through loadingRule() to
 * applyFilters(), and scrolling goes through onScroll() to fetchNext(). relayout() moves the same
 * figures and heading widgets between the two arrangements instead of building them twice.
 */
#include "features/analytics/presentation/widgets/analytics_list_tab.h"

#include "features/analytics/presentation/widgets/analytics_document_list.h"
#include "features/dashboard/presentation/providers/dashboard_provider.h"

#include "core/providers/clock_provider.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/after_frame.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/shown_watch.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kPagingReach = 200;

QScrollArea* analyticsListScroll(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  return scroll;
}

QWidget* analyticsListHolder() {
  auto* holder = new QWidget;
  holder->setAutoFillBackground(false);
  return holder;
}

}  // namespace

// Builds the widgets of both arrangements but leaves the figures, heading and list states unplaced
// until relayout() first runs. No subclass hook is called here, because the subclass does not
// exist yet at this point.
AnalyticsListTab::AnalyticsListTab(ProviderContainer& container, AppRouter& router, Texts texts, QWidget* parent)
    : AnalyticsTabPage(parent),
      m_container(container),
      m_router(router),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())),
      m_texts(std::move(texts)) {
  setObjectName(m_texts.objectName);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(16);
  m_model = new AnalyticsDocumentModel(m_inputs.currencySymbol, m_texts.amountTip, this);

  // The figures, then the list's heading and search.
  m_figures = new QWidget;
  m_figures->setObjectName(QStringLiteral("analyticsFigures"));
  m_figureColumn = new QVBoxLayout(m_figures);
  m_figureColumn->setContentsMargins(0, 0, 0, 0);
  m_figureColumn->setSpacing(16);
  m_listHead = new QWidget;
  auto* head = new QVBoxLayout(m_listHead);
  head->setContentsMargins(0, 0, 0, 0);
  head->setSpacing(10);
  m_heading = PanelParts::label(QString(), AppTextStyles::bodyLarge(m_dark).withWeight(700), m_listHead);
  m_heading->setObjectName(QStringLiteral("analyticsListHeading"));
  head->addWidget(m_heading);
  AppSearchBarOptions search;
  search.hintText = m_texts.hint;
  search.debounce = std::chrono::milliseconds(500);
  search.minLength = 1;
  search.trailing = new QWidget;
  search.clock = container.readShared(clockProvider);
  search.isDark = m_dark;
  // The callbacks below are held by other objects, so each checks this pointer and does nothing
  // once the tab is gone.
  const QPointer<AnalyticsListTab> self(this);
  search.onSearch = [self](const QString& text) {
    if (self) self->applySearch(text);
  };
  m_search = new AppSearchBar(std::move(search), m_listHead);
  m_search->setObjectName(QStringLiteral("analyticsListSearch"));
  m_search->setFixedHeight(48);
  head->addWidget(m_search);

  // One list view for each layout over the same model, each in a view of the
  // list's states.
  const auto states = [&](const char* name) {
    AsyncView::Options o;
    o.isDark = m_dark;
    o.loadingName = QStringLiteral("Loading ") + m_texts.listName;
    o.ringDiameter = 24;
    o.onRetry = [self] {
      if (self) self->reloadList();
    };
    o.errorObjectName = QString::fromLatin1(name) + QStringLiteral("Error");
    o.retryObjectName = QString::fromLatin1(name) + QStringLiteral("Retry");
    return new AsyncView(std::move(o));
  };
  // Called once for each states view, since a widget can have only one parent and the two views
  // cannot share a label.
  const auto emptyPage = [this] {
    auto* empty = PanelParts::label(m_texts.empty, AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter);
    empty->setObjectName(QStringLiteral("analyticsListEmpty"));
    empty->setMinimumHeight(80);
    return empty;
  };
  auto* delegate = new AnalyticsDocumentDelegate(m_dark, this);
  m_fitList = new FitListView(AnalyticsDocumentModel::kRowHeight, m_texts.listName);
  m_fitList->setObjectName(QStringLiteral("analyticsList"));
  m_fitList->setModel(m_model);
  m_fitList->setItemDelegate(delegate);
  m_fitList->setOnActivated([self](int row) {
    // A loading row has no document behind it, so activating it must not reach openRow().
    if (self && !self->m_model->isLoadingRow(row)) self->openRow(row);
  });
  m_narrowStates = states("analyticsListNarrow");
  m_narrowStates->setEmptyPage(emptyPage());
  m_narrowStates->setContentPage(m_fitList);
  m_plainList = new QListView;
  m_plainList->setObjectName(QStringLiteral("analyticsList"));
  m_plainList->setAccessibleName(m_texts.listName);
  m_plainList->setModel(m_model);
  m_plainList->setItemDelegate(delegate);
  m_plainList->setUniformItemSizes(true);
  m_plainList->setFrameShape(QFrame::NoFrame);
  m_plainList->setMouseTracking(true);
  m_plainList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_plainList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_plainList->setAutoFillBackground(false);
  m_plainList->viewport()->setAutoFillBackground(false);
  // The page's own background shows behind the rows.
  QPalette clear = m_plainList->palette();
  clear.setColor(QPalette::Base, ThemeColors::scrim(0));
  m_plainList->setPalette(clear);
  connect(m_plainList, &QListView::activated, this, [this](const QModelIndex& index) {
    if (index.isValid() && !m_model->isLoadingRow(index.row())) openRow(index.row());
  });
  connect(m_plainList, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && !m_model->isLoadingRow(index.row())) openRow(index.row());
  });
  m_wideStates = states("analyticsListWide");
  m_wideStates->setEmptyPage(emptyPage());
  m_wideStates->setContentPage(m_plainList);

  // Narrow: one page. Wide: the figures' own scroll beside the list's column.
  m_page = analyticsListScroll(this);
  m_page->setObjectName(QStringLiteral("analyticsListPage"));
  m_pageHolder = analyticsListHolder();
  auto* pageColumn = new QVBoxLayout(m_pageHolder);
  pageColumn->setContentsMargins(16, 16, 16, 24);
  pageColumn->setSpacing(16);
  m_page->setWidget(m_pageHolder);
  // QScrollArea::setWidget() switches background filling on for the widget it takes, so it has to
  // be switched off again after that call. The same holds for the figure holder below.
  m_pageHolder->setAutoFillBackground(false);
  m_figureScroll = analyticsListScroll(this);
  auto* figureHolder = analyticsListHolder();
  auto* figureColumn = new QVBoxLayout(figureHolder);
  figureColumn->setContentsMargins(16, 16, 8, 24);
  m_figureScroll->setWidget(figureHolder);
  figureHolder->setAutoFillBackground(false);
  m_wideList = new QWidget(this);
  auto* wideColumn = new QVBoxLayout(m_wideList);
  wideColumn->setContentsMargins(8, 16, 16, 16);
  wideColumn->setSpacing(12);
  outer->addWidget(m_page);
  outer->addWidget(m_figureScroll, 6);
  outer->addWidget(m_wideList, 6);
  // Both bars are watched for the tab's whole life; onScroll() ignores the one that does not page
  // the list in the current arrangement.
  for (QScrollBar* bar : {m_page->verticalScrollBar(), m_plainList->verticalScrollBar()}) {
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] { onScroll(bar); });
    // A smaller range clamps the value before the user moves it.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
      // Qt emits rangeChanged before it pulls the value back into the range, so an excess is still
      // visible here. With the range going from 1000 to 400 and the bar at 700, the bar is marked,
      // and the valueChanged that follows, to 400, is then not taken for a scroll. A bar's first
      // range is compared with itself and never marks it.
      if (max < m_ranges.value(bar, max) && bar->value() > max) m_clamped.insert(bar);
      m_ranges.insert(bar, max);
    });
  }
}

AnalyticsListTab::~AnalyticsListTab() = default;

// Kept apart from the constructor because it calls pure virtual hooks, which need the subclass and
// its members in place. The figures are drawn at once, from default inputs if setInputs() has not
// been called yet.
void AnalyticsListTab::start() {
  const QPointer<AnalyticsListTab> self(this);
  m_watches.push_back(listenList([self] {
    if (self) self->scheduleList();
  }));
  // The list section follows the permission that shows it.
  m_watches.push_back(m_container.listen(featureProvider(QStringLiteral("invoices")), [self] {
    if (self) self->scheduleList();
  }));
  m_watches.push_back(m_container.listen(dashboardProvider, [self] {
    if (self) self->renderFigures();
  }));
  watchShown(this, m_container, dashboardProvider);
  relayout();
  renderFigures();
  renderList();
}

// Splits a change by what it affects. A new currency symbol or period key redraws the figures
// without touching the list, while new dates, customer or employee do both. The comparisons must
// come before m_inputs is overwritten, and the first call counts as a change even if it equals the
// defaults.
void AnalyticsListTab::setInputs(const AnalyticsTabInputs& inputs) {
  const bool first = !m_hasInputs;
  const bool filters = first || !inputs.sameListFilters(m_inputs);
  const bool look = first || inputs != m_inputs;
  m_inputs = inputs;
  m_hasInputs = true;
  if (filters) {
    // After the current frame, and only while the tab is still there.
    AfterFrame::run(this, [this] { loadingRule(); });
  }
  if (look) {
    m_model->setCurrencySymbol(inputs.currencySymbol);
    renderFigures();
  }
}

// Compares the wanted filters with those the shared list holds, so repeated calls do not load
// again. A hidden tab does nothing here; showEvent() runs the check again when it comes in sight.
void AnalyticsListTab::loadingRule() {
  if (!listShown() || !isVisible()) return;
  const AnalyticsListSnapshot s = snapshot();
  const bool same = s.dateFrom == m_inputs.dateFrom && s.dateTo == m_inputs.dateTo &&
                    s.customerId == m_inputs.customerId && s.createdBy == m_inputs.employeeId;
  // Matching filters are not enough if the list has never loaded: with no rows held and the status
  // still initial, the load goes ahead.
  if (same && !(s.held == 0 && s.status == PagedListStatus::initial)) return;
  applyFilters(m_inputs);
}

void AnalyticsListTab::onScroll(QScrollBar* bar) {
  // A list that shrank (a reload of its first page) moved the bar itself: the
  // next page waits for the user's own scroll.
  if (m_clamped.remove(bar) || !listShown() || bar != pagingBar()) return;
  // With a maximum of 1000, the next page is asked for from 800 on.
  if (bar->value() < bar->maximum() - kPagingReach) return;
  const AnalyticsListSnapshot s = snapshot();
  // The loading test keeps one stretch of scrolling from asking repeatedly. An error status does
  // not stop it, so scrolling again near the end tries once more.
  if (!s.hasMore || s.status == PagedListStatus::loading) return;
  fetchNext();
}

// Several notices in one turn of the event loop lead to a single renderList(). The flag is cleared
// before rendering, so a change that arrives during it queues another pass.
void AnalyticsListTab::scheduleList() {
  if (m_listQueued) return;
  m_listQueued = true;
  QTimer::singleShot(0, this, [this] {
    m_listQueued = false;
    renderList();
  });
}

// Brings rows, heading count, state pages and placement in line with the shared list. When the
// list may not be shown, only the placement is updated and the rows are left as they were.
void AnalyticsListTab::renderList() {
  const bool shown = listShown();
  if (!shown) {
    relayout();
    return;
  }
  syncRows(*m_model);
  const AnalyticsListSnapshot s = snapshot();
  m_heading->setText(m_texts.heading + QStringLiteral(" (") + QString::number(m_model->recordCount()) +
                     QStringLiteral(")"));
  // Both views get the same state, so a change of width needs no new rendering. Held rows come
  // first: with 20 rows held and a failed next page, the rows stay and the error page is not
  // shown. A list that has not started loading shows the empty page.
  for (AsyncView* states : {m_narrowStates, m_wideStates}) {
    if (s.held > 0) {
      states->showContent();
    } else if (s.status == PagedListStatus::loading) {
      states->showLoading();
    } else if (s.status == PagedListStatus::error) {
      states->showError(s.error.value_or(QStringLiteral("Something went wrong")));
    } else {
      states->showEmpty();
    }
  }
  relayout();
}

// The figure widgets are replaced on every call, so pointers to them must not be kept across it.
void AnalyticsListTab::renderFigures() {
  LayoutClear::clear(m_figureColumn, LayoutClear::Delete::detached);
  buildFigures(m_figureColumn);
}

QListView* AnalyticsListTab::listView() const {
  if (!listShown()) return nullptr;
  return m_wide ? m_plainList : static_cast<QListView*>(m_fitList);
}

AsyncView* AnalyticsListTab::listStates() const {
  if (!listShown()) return nullptr;
  return m_wide ? m_wideStates : m_narrowStates;
}

QString AnalyticsListTab::listState() const {
  const AsyncView* states = listStates();
  return states ? states->stateName() : QString();
}

// Narrow, the list view sits at full length inside the page, so the page's bar tells how near the
// end is.
QScrollBar* AnalyticsListTab::pagingBar() const {
  return m_wide ? m_plainList->verticalScrollBar() : m_page->verticalScrollBar();
}

// Runs on each resize and each list rendering, so it returns early unless the width class or the
// list's presence has changed, or nothing has been placed yet.
void AnalyticsListTab::relayout() {
  const bool wide = ResponsiveUtils::getDeviceType(this) == DeviceType::tabletLandscape ||
                    ResponsiveUtils::getDeviceType(this) == DeviceType::desktop;
  const bool list = listShown();
  const bool changed = !m_placed || wide != m_wide || list != m_listPlaced;
  m_wide = wide;
  if (!changed) return;
  m_placed = true;
  m_listPlaced = list;
  auto* pageColumn = static_cast<QVBoxLayout*>(m_pageHolder->layout());
  auto* figureColumn = static_cast<QVBoxLayout*>(m_figureScroll->widget()->layout());
  auto* wideColumn = static_cast<QVBoxLayout*>(m_wideList->layout());
  // Deleting a taken item removes only the layout's entry or stretch; the widgets live on and are
  // added again below.
  for (QVBoxLayout* col : {pageColumn, figureColumn, wideColumn}) {
    while (col->count() > 0) delete col->takeAt(0);
  }
  if (wide) {
    figureColumn->addWidget(m_figures);
    figureColumn->addStretch(1);
    wideColumn->addWidget(m_listHead);
    wideColumn->addWidget(m_wideStates, 1);
    // The states view that is not in use is parked under its own holder, so it still has an owner
    // and does not stay in the other arrangement.
    m_narrowStates->setParent(m_pageHolder);
  } else {
    pageColumn->addWidget(m_figures);
    pageColumn->addWidget(m_listHead);
    pageColumn->addWidget(m_narrowStates);
    pageColumn->addStretch(1);
    m_wideStates->setParent(m_wideList);
  }
  // Visibility is set after the placing, because Qt hides a widget when its parent changes.
  PanelParts::showWhen(m_listHead, list);
  PanelParts::showWhen(m_narrowStates, list && !wide);
  PanelParts::showWhen(m_wideStates, list && wide);
  PanelParts::showWhen(m_page, !wide);
  PanelParts::showWhen(m_figureScroll, wide);
  // A wide tab without a list hides this column too, which leaves the full width to the figures.
  PanelParts::showWhen(m_wideList, wide && list);
  auto* outer = static_cast<QHBoxLayout*>(layout());
  outer->setStretchFactor(m_figureScroll, 6);
}

void AnalyticsListTab::showEvent(QShowEvent* event) {
  AnalyticsTabPage::showEvent(event);
  // Catches up on filters that changed while the tab was hidden. Before the first setInputs()
  // there is nothing to apply.
  if (m_hasInputs) AfterFrame::run(this, [this] { loadingRule(); });
}

void AnalyticsListTab::resizeEvent(QResizeEvent* event) {
  AnalyticsTabPage::resizeEvent(event);
  relayout();
}
