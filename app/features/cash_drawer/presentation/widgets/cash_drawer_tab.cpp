/*
 * Builds the cash drawer page from the providers' state and rebuilds it when that state, the
 * section or the width class changes. Provider notices go through scheduleRender to render, which
 * shows a status page, keeps the present page, or has renderContent build a new one. The cards
 * come from sectionLayout, a pure function of section, rules and width, and buildCard makes them.
 * Three cards outlive the page, so they are detached before the old page is destroyed. Loads run
 * as detached coroutines that write to the drawer provider, and their results come back through
 * its subscription.
 */
#include "features/cash_drawer/presentation/widgets/cash_drawer_tab.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/widgets/active_shift_banner.h"
#include "features/cash_drawer/presentation/widgets/branch_drawers_overview_card.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_section_switcher.h"
#include "features/cash_drawer/presentation/widgets/daily_receipt_summary_card.h"
#include "features/cash_drawer/presentation/widgets/deferred_transaction_list.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"
#include "features/cash_drawer/presentation/widgets/drawer_daily_history_card.h"
#include "features/cash_drawer/presentation/widgets/drawer_events_card.h"
#include "features/cash_drawer/presentation/widgets/drawer_pending_cheques_banner.h"
#include "features/cash_drawer/presentation/widgets/drawer_transactions_card.h"
#include "features/cash_drawer/presentation/widgets/drawer_weekly_history_chart.h"
#include "features/cash_drawer/presentation/widgets/eod_reconciliation_card.h"
#include "features/cash_drawer/presentation/widgets/payment_method_pie_chart.h"
#include "features/cash_drawer/presentation/widgets/shift_list_card.h"
#include "features/cash_drawer/presentation/widgets/x_report_dialog.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/branch_selector_bottom_sheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Used on both sides of the page and subtracted twice in bodyWidth, so the margins and the wide or
// narrow decision stay in step.
constexpr int kPageMargin = 16;
constexpr int kPullToRefresh = 64;  // logical pixels dragged past the top

// Takes its arguments by value, so they live in the coroutine's own frame while the load is
// suspended. It holds the container and no widget, so a tab closed during a load leaves nothing
// dangling here.
QCoro::Task<> fetch(ProviderContainer* container, std::optional<QDateTime> date, std::optional<QString> location) {
  co_await container->read(drawerProvider).fetchDrawer(std::move(date), std::move(location));
}

// The task is kept in a local and then awaited, so the coroutine lasts until the pushed page is
// done; the page's result is dropped.
QCoro::Task<> cashDrawerTabPushRoute(AppRouter* router, QString route) {
  QCoro::Task<std::any> page = router->push(std::move(route));
  (void)co_await std::move(page);
}

// The context is a QPointer because the sheet needs a living parent widget; if that widget is
// already gone, nothing opens.
QCoro::Task<> openBranchSheet(QPointer<QWidget> context, ProviderContainer* container) {
  if (!context) co_return;
  co_await BranchSelectorBottomSheet::show(context.data(), *container);
}

// Walks up the QObject parents starting with the object itself, so the ancestor counts as its own
// descendant. A null object gives false.
bool isDescendantOf(QObject* object, const QWidget* ancestor) {
  for (QObject* o = object; o; o = o->parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

}  // namespace

// The order matters: the scroll area must exist before the application event filter is installed,
// because eventFilter reads m_scroll, and all widgets must exist before the first render. That
// closing render shows whatever the drawer provider holds already, before any load has been
// started here.
CashDrawerTab::CashDrawerTab(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("cashDrawerTab"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Without a day record: the ring, the error with "Retry", or the empty text.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading drawer");
  states.errorStyle = AppTextStyles::bodyLarge(m_dark);
  states.onRetry = [this] { retry(); };
  m_states = new AsyncView(std::move(states), this);
  layout->addWidget(m_states);
  m_emptyText = PanelParts::label(QStringLiteral("No drawer data available."), AppTextStyles::bodyLarge(m_dark, true),
                                  nullptr, Qt::AlignCenter);
  m_states->setEmptyPage(CentredColumn::build(m_states, {m_emptyText}));

  auto* content = new QWidget(m_states);
  auto* contentColumn = new QVBoxLayout(content);
  contentColumn->setContentsMargins(0, 0, 0, 0);
  contentColumn->setSpacing(0);
  // The strip sits above the scroll area in the same column with a height of 0. Giving it height
  // pushes the whole scroll area down, which is what makes the pull visible.
  m_pullStrip = new QWidget(content);
  m_pullStrip->setObjectName(QStringLiteral("pullToRefresh"));
  auto* stripLine = new QHBoxLayout(m_pullStrip);
  stripLine->setContentsMargins(0, 4, 0, 4);
  m_pullRing = new ProgressRing(QStringLiteral("Refreshing drawer"), m_pullStrip);
  m_pullRing->setFixedSize(40, 40);
  stripLine->addWidget(m_pullRing, 0, Qt::AlignCenter);
  m_pullStrip->setFixedHeight(0);
  contentColumn->addWidget(m_pullStrip);
  m_scroll = new QScrollArea(content);
  m_scroll->setObjectName(QStringLiteral("cashDrawerScroll"));
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  // With no horizontal bar nothing can be scrolled sideways, so the page has to fit the viewport;
  // renderContent gives it an ignored horizontal size hint for that.
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The page's own background (the theme's) shows through.
  m_scroll->viewport()->setAutoFillBackground(false);
  contentColumn->addWidget(m_scroll, 1);
  m_states->setContentPage(content);

  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  // Window scope lets F5 work whichever widget of the window has the focus. Pressing it again
  // during a reload does nothing, since runPull returns while m_refreshing is set.
  f5->setContext(Qt::WindowShortcut);
  connect(f5, &QShortcut::activated, this,
          [this] { runDetached(runPull(QPointer<CashDrawerTab>(this)), "[CashDrawerTab] F5"); });
  // Mouse events go to the card under the pointer and not to this tab, so the drag is watched
  // through a filter on the application, which sees events before their receivers do.
  qApp->installEventFilter(this);

  const auto schedule = [this] { scheduleRender(); };
  // The day itself changed: the page is built again. The other sources only
  // rebuild it when what the page shows of them differs (see lookKey).
  m_drawer = container.listen(drawerProvider, [this] {
    // Set before the render is scheduled: lookKey holds nothing of the day's data, so without this
    // flag render would take the page for unchanged.
    m_dayChanged = true;
    scheduleRender();
  });
  m_branch = container.listen(branchContextProvider, schedule);
  m_auth = container.listen(authProvider, schedule);
  m_business = container.listen(businessProvider, schedule);
  m_theme = container.listen(themeProvider, schedule);
  render();
}

CashDrawerTab::~CashDrawerTab() {
  // Removed first, so that no event raised while the cards are being deleted is filtered by a tab
  // that is going away.
  qApp->removeEventFilter(this);
  // A kept card that the current section does not show has no parent, so nobody else would delete
  // it. One that is on the page takes itself out of its parent when deleted, so it is not
  // destroyed twice, and the QPointer is null if it has gone already.
  if (m_eod) delete m_eod.data();
  if (m_weekly) delete m_weekly.data();
  if (m_daily) delete m_daily.data();
}

// Reads nothing but its arguments, and the order of the push_back and when calls is the order on
// screen. For example, "live" with every rule false gives the shift banner, the drawer events and
// the transactions, while "history" with every rule false gives an empty list.
DrawerSectionLayout CashDrawerTab::sectionLayout(const QString& key, const DrawerSectionRules& r, bool wide) {
  DrawerSectionLayout out;
  const auto when = [](QList<DrawerCard>& list, bool condition, DrawerCard card) {
    if (condition) list.push_back(card);
  };
  using C = DrawerCard;
  if (key == QLatin1String("live")) {
    out.left = {C::activeShiftBanner};
    when(out.left, r.shifts, C::shiftList);
    out.left.push_back(C::drawerEvents);
    when(out.left, r.owner, C::paymentBreakdown);
    out.left.push_back(C::transactions);
    return out;
  }
  if (key == QLatin1String("settle")) {
    when(out.left, r.owner, C::eodReconciliation);
    out.left.push_back(C::activeShiftBanner);
    out.left.push_back(C::dailyReceiptSummary);
    when(out.left, r.cheques, C::pendingCheques);
    when(out.left, r.deferred, C::deferredTransactions);
    return out;
  }
  if (key == QLatin1String("history")) {
    when(out.left, r.weeklyChart, C::weeklyHistoryChart);
    when(out.left, r.dailyHistory, C::dailyHistoryCard);
    when(out.left, r.shifts, C::shiftList);
    return out;
  }
  // From here on the key is "overview" or unknown. The wide form splits the cards over two
  // columns, and the narrow form below holds the same cards in one column in an order of its own,
  // so a card added to one belongs in the other too.
  if (wide) {
    out.twoColumns = true;
    out.left = {C::activeShiftBanner};
    when(out.left, r.shifts, C::shiftList);
    when(out.left, r.owner, C::eodReconciliation);
    out.left.push_back(C::drawerEvents);
    when(out.right, r.owner, C::paymentBreakdown);
    when(out.right, r.cheques, C::pendingCheques);
    when(out.right, r.deferred, C::deferredTransactions);
    out.right.push_back(C::transactions);
    when(out.right, r.weeklyChart, C::weeklyHistoryChart);
    when(out.right, r.dailyHistory, C::dailyHistoryCard);
    return out;
  }
  out.left = {C::activeShiftBanner};
  when(out.left, r.shifts, C::shiftList);
  when(out.left, r.owner, C::paymentBreakdown);
  when(out.left, r.cheques, C::pendingCheques);
  when(out.left, r.owner, C::eodReconciliation);
  out.left.push_back(C::drawerEvents);
  when(out.left, r.deferred, C::deferredTransactions);
  out.left.push_back(C::transactions);
  when(out.left, r.weeklyChart, C::weeklyHistoryChart);
  when(out.left, r.dailyHistory, C::dailyHistoryCard);
  return out;
}

QString CashDrawerTab::dateText(const QDateTime& date) {
  // The C locale keeps the day and month names English whatever locale the system is set to.
  return QLocale::c().toString(date.date(), QStringLiteral("dddd, MMMM dd, yyyy"));
}

// Folds a missing id and an empty one into the same "none", so callers have a single case to test
// for no branch.
std::optional<QString> CashDrawerTab::locationOrNone() const {
  const std::optional<QString>& id = m_container.read(branchContextProvider).state().currentLocationId;
  if (!id || id->isEmpty()) return std::nullopt;
  return id;
}

QString CashDrawerTab::locationOrEmpty() const { return locationOrNone().value_or(QString()); }

// With no user signed in this is false, so the page falls back to the reduced set of cards.
bool CashDrawerTab::isOwner() const {
  const std::optional<UserModel>& user = m_container.read(authProvider).state().user;
  return user && (user->role == QLatin1String("business_owner") || user->role == QLatin1String("admin"));
}

// The width the page has whether or not its scroll bar shows: the bar coming when
// the content grows must not turn a wide page narrow (and the narrow page, shorter,
// wide again).
double CashDrawerTab::bodyWidth() const { return m_scroll->width() - 2 * m_scroll->frameWidth() - 2 * kPageMargin; }

// Renders at once instead of scheduling. The section is not part of lookKey, so m_dayChanged has
// to be set or render would keep the old section's page. A tap on the chip already selected
// rebuilds the page as well.
void CashDrawerTab::selectSection(const QString& key) {
  m_section = key;
  m_dayChanged = true;
  render();
}

// Joins the values into one string that render compares with that of the last build. Each value
// has a fixed place and an empty one still keeps its separator, for example
// "dark|u1/admin|LKR|b1|Main||branches|" for an unlocked branch without cheques. Anything new the
// page shows from these sources must be added here, or a change in it alone will not redraw the
// page.
QString CashDrawerTab::lookKey() const {
  const std::optional<UserModel>& user = m_container.read(authProvider).state().user;
  const BranchContextState& branch = m_container.read(branchContextProvider).state();
  const std::optional<LocationModel> active = branch.activeLocation();
  const QStringList parts{
      m_dark ? QStringLiteral("dark") : QStringLiteral("light"),
      user ? user->id + QLatin1Char('/') + user->role : QString(),
      m_container.read(businessProvider).state().currencyCode(),
      branch.currentLocationId.value_or(QStringLiteral("-")),
      active ? active->name : QString(),
      branch.isBranchLocked ? QStringLiteral("locked") : QString(),
      m_container.read(isMultiBranchEnabledProvider) ? QStringLiteral("branches") : QString(),
      m_container.read(featureProvider(QStringLiteral("cheques"))) ? QStringLiteral("cheques") : QString(),
  };
  return parts.join(QLatin1Char('|'));
}

QCoro::Task<> CashDrawerTab::pullToRefresh() { return runPull(QPointer<CashDrawerTab>(this)); }

// Static and given a QPointer, because the tab can be destroyed while the load is awaited. F5, the
// drag and pullToRefresh all come through here, and m_refreshing lets one reload run at a time.
QCoro::Task<> CashDrawerTab::runPull(QPointer<CashDrawerTab> self) {
  if (!self || self->m_refreshing) co_return;
  // Set before setPullDistance, which reads the flag to hold the strip at its refreshing height.
  self->m_refreshing = true;
  self->setPullDistance(48);
  ProviderContainer* container = &self->m_container;
  // Date and location are copied out before the await, so the reload asks for the day and branch
  // that were current when it began.
  const QDateTime date = container->read(drawerProvider).state().selectedDate;
  const QString location = self->locationOrEmpty();
  co_await fetch(container, date, location);
  // The tab may have been destroyed during the await, so the pointer is tested again before any
  // member is touched.
  if (!self) co_return;
  // Cleared before the call below; with the flag still set the strip would stay at 48 pixels
  // instead of closing.
  self->m_refreshing = false;
  self->setPullDistance(0);
}

void CashDrawerTab::retry() {
  runDetached(fetch(&m_container, std::nullopt, locationOrEmpty()), "[CashDrawerTab] retry");
}

// The day is passed as its midnight. Unlike retry, a missing branch is passed as none and not as
// an empty string.
void CashDrawerTab::loadDate(const QDate& date) {
  runDetached(fetch(&m_container, QDateTime(date, QTime(0, 0)), locationOrNone()), "[CashDrawerTab] date");
}

void CashDrawerTab::selectDrawerDate() { runDetached(pickDate(QPointer<CashDrawerTab>(this)), "[CashDrawerTab] pick"); }

QCoro::Task<> CashDrawerTab::pickDate(QPointer<CashDrawerTab> self) {
  if (!self) co_return;
  const QDateTime selected = self->m_container.read(drawerProvider).state().selectedDate;
  // The last day on offer is tomorrow by the Sri Lankan clock: at 23:00 on 7 May, adding 24 hours
  // gives 8 May.
  const QDate last = TimeSyncService::instance().nowSriLanka().addSecs(24 * 3600).date();
  std::optional<DateTimeRange> initial = DateTimeRange{selected, selected};
  const std::optional<DateTimeRange> picked =
      co_await AppCalendarDialog::pick(self.data(), initial, QDate(2020, 1, 1), last, false);
  // Two separate ends: the tab went away while the dialog was open, or no date was picked. In both
  // cases the day stays as it is.
  if (!self || !picked) co_return;
  // The dialog returns a range, of which the start day alone is used.
  self->loadDate(picked->start.date());
}

void CashDrawerTab::openRoute(const QString& route) {
  runDetached(cashDrawerTabPushRoute(&m_router, route), "[CashDrawerTab] open");
}

void CashDrawerTab::setPullDistance(int distance) {
  m_pullDistance = distance;
  // While refreshing, the strip stands at 48 pixels whatever the distance. Otherwise it follows
  // the drag up to 64: a drag of 30 gives 30, a drag of 100 gives 64.
  m_pullStrip->setFixedHeight(m_refreshing ? 48 : std::min(distance, 64));
}

QString CashDrawerTab::shownState() const {
  const std::optional<AsyncView::State> state = m_states->state();
  // The state is optional, and an empty optional compares unequal to any value, so without a state
  // the name comes from the view itself.
  return state == AsyncView::State::loading ? QStringLiteral("spinner") : m_states->stateName();
}

QLabel* CashDrawerTab::messageLabel() const {
  const std::optional<AsyncView::State> state = m_states->state();
  if (state == AsyncView::State::error) return m_states->errorLabel();
  return state == AsyncView::State::empty ? m_emptyText : nullptr;
}

QPushButton* CashDrawerTab::retryButton() const {
  return m_states->state() == AsyncView::State::error ? m_states->retryButton() : nullptr;
}

void CashDrawerTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Catches up on a rebuild that render put off while the tab was hidden. This stands before the
  // m_started test because it is needed on later shows, when the function returns early.
  if (m_contentStale) render();
  if (m_started) return;
  // Set once and never cleared, so the first load is not repeated each time the tab is shown. From
  // now on render also puts off its work while the tab is hidden.
  m_started = true;
  // The first frame loads the day of the holder's date for the active branch.
  QTimer::singleShot(0, this, [this] {
    runDetached(fetch(&m_container, std::nullopt, locationOrNone()), "[CashDrawerTab] first load");
  });
}

void CashDrawerTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  followBodyWidth();
}

// The scroll area gets its size from the layout after the tab itself (and while a
// page stays hidden it keeps an old one): the page follows the area's own resizes
// too, seen as its viewport's.
void CashDrawerTab::followBodyWidth() {
  // Acts only when the width crosses the limit: an area 1012 wide without a frame leaves 1012 - 32
  // = 980 and is wide, 1011 leaves 979 and is narrow. The rebuild is scheduled so that the page is
  // not replaced in the middle of a resize event.
  if (m_states->state() == AsyncView::State::content && isWideBody(bodyWidth()) != m_wide) scheduleRender();
}

void CashDrawerTab::keyPressEvent(QKeyEvent* event) { QWidget::keyPressEvent(event); }

// Called for the events of every object in the application's main thread, so the cheap type tests
// come first. It returns false on every path: it watches the drag but takes no event away, and
// cards and chips still get their clicks.
bool CashDrawerTab::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Resize && watched == m_scroll->viewport()) {
    followBodyWidth();
    return false;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
    return false;
  }
  // Drops mouse events of other pages, dialogs and the rest of the window. The viewport itself
  // passes the test, so a drag may begin on empty ground between the cards.
  if (!m_scroll->isVisible() || !isDescendantOf(watched, m_scroll->viewport())) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  // Global coordinates, because the strip moves the content down during the drag and the event may
  // reach different child widgets, which would make local positions jump.
  const int y = static_cast<int>(mouse->globalPosition().y());
  if (type == QEvent::MouseButtonPress) {
    // A pull can begin only with the left button and the page at its very top. -1 marks that no
    // pull is under way, which also keeps a normal drag further down the page from opening the
    // strip.
    m_pullStartY = mouse->button() == Qt::LeftButton && m_scroll->verticalScrollBar()->value() == 0 ? y : -1;
  } else if (type == QEvent::MouseMove) {
    // An upward drag is held at 0, and during a reload the strip is left to runPull.
    if (m_pullStartY >= 0 && !m_refreshing) setPullDistance(std::max(0, y - m_pullStartY));
  } else {
    // Worked out before the start is cleared. A press at 300 released at 364 gives 64 and reloads;
    // released at 363 it only closes the strip.
    const bool pulled = m_pullStartY >= 0 && y - m_pullStartY >= kPullToRefresh;
    // Qt can pass an unhandled release on to the parent widgets, and the filter then sees it
    // again. With the start cleared, the repeats do not count as another pull.
    m_pullStartY = -1;
    if (!m_refreshing) setPullDistance(0);
    if (pulled) runDetached(runPull(QPointer<CashDrawerTab>(this)), "[CashDrawerTab] pull");
  }
  return false;
}

// Gathers notices into one render: a change that reaches several providers in the same turn of the
// event loop builds the page once.
void CashDrawerTab::scheduleRender() {
  if (m_renderPending) return;
  m_renderPending = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before render, so a change that arrives during the rebuild can schedule the next
    // one.
    m_renderPending = false;
    render();
  });
}

// Chooses between the status page, putting the work off, leaving the page alone and building it
// anew. Both the scheduled calls and the direct ones from selectSection and showEvent end up here,
// so the checks live in this one place.
void CashDrawerTab::render() {
  // Read first, because lookKey and the cards take the theme from m_dark.
  m_dark = AppTheme::isDark(m_container.read(themeProvider).state());
  const DrawerState& state = m_container.read(drawerProvider).state();
  if (!state.data) {
    renderStatus();
    return;
  }
  // A tab the user has left keeps its last content until it shows again.
  if (m_started && !isVisible()) {
    // m_dayChanged is left as it is, and m_contentStale alone is enough to force the build when
    // showEvent calls render again.
    m_contentStale = true;
    return;
  }
  // Nothing the page shows has changed (a source told of a change elsewhere in
  // its state): the page stands as it is.
  const QString key = lookKey();
  const bool wide = isWideBody(bodyWidth());
  // The page is kept only if every condition holds. The view's state is tested because m_page can
  // be set while a status page is showing, and then the content has to be brought back.
  if (!m_dayChanged && !m_contentStale && m_page && m_states->state() == AsyncView::State::content &&
      key == m_renderedKey && wide == m_wide) {
    return;
  }
  m_contentStale = false;
  // Cleared before the build and not after it, so that a day change reported while the page is
  // being built stays marked for the next render.
  m_dayChanged = false;
  m_renderedKey = key;
  renderContent();
}

// Reached only while there is no day record, so a failed reload does not replace a day already on
// screen.
void CashDrawerTab::renderStatus() {
  const DrawerState& state = m_container.read(drawerProvider).state();
  if (state.status == DrawerStatus::loading) {
    m_states->showLoading();
  } else if (state.status == DrawerStatus::error) {
    const QString message = state.errorMessage.value_or(QString());
    // A missing message and an empty one both get the general text, so the error page is never
    // blank.
    m_states->showError(message.isEmpty() ? QStringLiteral("Failed to load drawer data.") : message);
  } else {
    m_states->showEmpty();
  }
}

QWidget* CashDrawerTab::buildBranchCard(QWidget* parent) {
  const BranchContextState& branch = m_container.read(branchContextProvider).state();
  auto* card = new drawerui::DrawerCardFrame("drawerBranchCard", m_dark, parent);
  auto* line = new QHBoxLayout;
  QColor tint = Tokens::light().brand;
  // The badge's background is the brand colour at 12 percent opacity, so the card's own colour
  // shows through behind the icon.
  tint.setAlphaF(0.12);
  line->addWidget(new IconBadge(LineIcon::building, Tokens::light().brand, tint, 40, 20, false, card));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(drawerui::caption(QStringLiteral("BRANCH CASH DRAWER"), m_dark, card));
  const std::optional<LocationModel> active = branch.activeLocation();
  texts->addWidget(PanelParts::label(active ? active->name : QStringLiteral("Main Branch"),
                                     AppTextStyles::bodyLarge(m_dark).withWeight(700), card));
  line->addLayout(texts, 1);
  // A user bound to one branch gets a plain tag in place of the button, so a locked branch offers
  // no way to open the branch sheet from here.
  if (branch.isBranchLocked) {
    auto* assigned = drawerui::tag(QStringLiteral("Assigned"), PanelParts::mutedText(m_dark), card);
    assigned->setObjectName(QStringLiteral("branchAssigned"));
    assigned->setAccessibleName(QStringLiteral("Assigned branch, locked"));
    line->addWidget(assigned, 0, Qt::AlignVCenter);
  } else {
    auto* change = PanelParts::outlinedButton(QStringLiteral("Switch Branch"), Tokens::light().brand,
                                              TextColors::onSurface(Tokens::light().brand, m_dark), card);
    change->setObjectName(QStringLiteral("switchBranch"));
    connect(change, &QPushButton::clicked, this,
            [this] { runDetached(openBranchSheet(QPointer<QWidget>(this), &m_container), "[CashDrawerTab] branch"); });
    line->addWidget(change, 0, Qt::AlignVCenter);
  }
  card->column()->addLayout(line);
  return card;
}

// Needs a day record, which render has checked, because state.data is dereferenced without a test.
// Most cards are created afresh for each page; the chart, the daily history and the end-of-day
// card are created once, then moved to the new parent and given the new data.
QWidget* CashDrawerTab::buildCard(DrawerCard card, QWidget* parent) {
  const DrawerState& state = m_container.read(drawerProvider).state();
  const TodayDrawerModel& data = *state.data;
  const QString symbol = CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
  const bool owner = isOwner();
  const auto open = [this](const QString& route) { openRoute(route); };
  switch (card) {
    case DrawerCard::activeShiftBanner:
      return new ActiveShiftBanner(m_container, symbol, locationOrEmpty(), m_dark, parent);
    case DrawerCard::shiftList: {
      auto* list = new ShiftListCard(
          data.shiftsToday, symbol, m_dark, parent,
          [this](QWidget* context, const QString& shiftId) { XReportDialog::show(context, m_container, shiftId); });
      // An open shift sheet outlives a redraw of the page (a reload, a resize).
      list->setSheetContext(this);
      return list;
    }
    case DrawerCard::weeklyHistoryChart:
      if (!m_weekly) {
        m_weekly = new DrawerWeeklyHistoryChart(
            state.weeklyChartData.value_or(QList<DrawerWeeklyChartItem>()), symbol, state.selectedDate, m_dark,
            [this](const QDate& day) {
              // Passes no location, unlike loadDate, so the branch is left to the drawer holder.
              runDetached(fetch(&m_container, QDateTime(day, QTime(0, 0)), std::nullopt), "[CashDrawerTab] day");
            },
            parent);
      } else {
        m_weekly->setParent(parent);
        m_weekly->setData(state.weeklyChartData.value_or(QList<DrawerWeeklyChartItem>()), symbol, state.selectedDate);
      }
      return m_weekly;
    case DrawerCard::dailyHistoryCard: {
      // Handed over only when the card is created; a kept card goes on with its first set. These
      // actions capture nothing but the tab, so they stay valid from one page to the next.
      DrawerDailyHistoryCard::Actions actions;
      actions.refresh = [this] {
        runDetached(m_container.read(drawerProvider).fetchHistory(), "[CashDrawerTab] history");
      };
      actions.openHistory = [this] { openRoute(QStringLiteral("/cash-drawer/history")); };
      if (!m_daily) {
        m_daily = new DrawerDailyHistoryCard(state.eodHistory.value_or(QList<DrawerEODHistoryItem>()), symbol, m_dark,
                                             std::move(actions), parent);
      } else {
        m_daily->setParent(parent);
        m_daily->setRecords(state.eodHistory.value_or(QList<DrawerEODHistoryItem>()), symbol);
      }
      return m_daily;
    }
    case DrawerCard::drawerEvents:
      return new DrawerEventsCard(m_container, data, symbol, owner, m_dark, parent);
    case DrawerCard::paymentBreakdown: {
      // Splits the per-method records into two maps with the same keys, one for the sums and one
      // for the numbers of payments.
      QMap<QString, double> amounts;
      QMap<QString, int> counts;
      for (auto it = data.byMethod.constBegin(); it != data.byMethod.constEnd(); ++it) {
        amounts.insert(it.key(), it->total);
        counts.insert(it.key(), it->count);
      }
      // In "live" the body is a single column, so a wide page gives this card the full width. In
      // the wide overview it has only the narrower right column and is therefore stacked.
      const bool sideBySide = m_section == QLatin1String("live") && m_wide;
      return new PaymentBreakdownSection(data, amounts, counts, symbol, m_dark, sideBySide, parent);
    }
    case DrawerCard::transactions:
      return new DrawerTransactionsCard(data, m_container.read(authProvider).state().user, owner, symbol, m_dark, open,
                                        parent);
    case DrawerCard::eodReconciliation:
      if (!m_eod) {
        m_eod = new EODReconciliationCard(m_container, symbol, m_dark, parent);
        // Connected before setData below, because giving the card its data can already report a
        // blind count.
        m_eod->onBlindCountingChanged = [this] { applyBlindCount(); };
      } else {
        m_eod->setParent(parent);
      }
      m_eod->setData(data, symbol);
      return m_eod;
    case DrawerCard::dailyReceiptSummary:
      return new DailyReceiptSummaryCard(data, symbol, m_dark, parent);
    case DrawerCard::pendingCheques:
      return new DrawerPendingChequesBanner(data, symbol, m_dark, open, parent);
    case DrawerCard::deferredTransactions:
      return new DeferredTransactionList(data.deferredTransactions, symbol, m_dark, open, parent);
  }
  // Reached only for a value outside the enum; renderContent skips a null card.
  return nullptr;
}

// Replaces the whole page instead of updating it. Widget pointers from the previous page are stale
// after this, so the members that point into it are all set again here.
void CashDrawerTab::renderContent() {
  const DrawerState& state = m_container.read(drawerProvider).state();
  const TodayDrawerModel& data = *state.data;
  const bool owner = isOwner();
  const bool multiBranch = m_container.read(isMultiBranchEnabledProvider);
  const QString symbol = CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
  m_states->showContent();
  // Settled before any card is built, since buildCard and sectionLayout both depend on it.
  m_wide = isWideBody(bodyWidth());

  const int scrollValue = m_scroll->verticalScrollBar()->value();
  // The end-of-day card survives the rebuild with what is being typed, the
  // history chart and card with their state.
  if (m_eod) m_eod->setParent(nullptr);
  if (m_weekly) m_weekly->setParent(nullptr);
  if (m_daily) m_daily->setParent(nullptr);
  // The kept cards must be detached by now, because the old page takes its remaining children with
  // it. takeWidget hands the page over to this code, and deleteLater is used because the rebuild
  // may be running inside a click of one of its own chips.
  QWidget* old = m_scroll->takeWidget();
  if (old) old->deleteLater();
  m_columns.clear();
  m_shownCards.clear();
  m_branchCard = nullptr;

  m_page = new QWidget;
  m_page->setObjectName(QStringLiteral("cashDrawerPage"));
  m_buildingPage = true;
  // The page takes the viewport's width; the cards fit themselves into it.
  m_page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(m_page);
  column->setContentsMargins(kPageMargin, 12, kPageMargin, 24);
  column->setSpacing(16);
  if (multiBranch) {
    m_branchCard = buildBranchCard(m_page);
    column->addWidget(m_branchCard);
    // The comparison of branches needs at least two of them; with one summary, or none loaded, it
    // is left out.
    if (owner && state.branchSummaries && state.branchSummaries->size() >= 2) {
      auto* overview = new BranchDrawersOverviewCard(m_container, *state.branchSummaries, symbol, m_dark, m_page);
      // This card is not a DrawerCard and has no card number, so it carries its own mark for
      // applyBlindCount to find.
      overview->setProperty(kRevealsCashProperty, true);
      column->addWidget(overview);
    }
  }
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(drawerui::caption(QStringLiteral("CASH DRAWER RECONCILIATION"), m_dark, m_page));
  m_date = PanelParts::label(dateText(state.selectedDate), AppTextStyles::h3(m_dark), m_page);
  m_date->setObjectName(QStringLiteral("drawerDateText"));
  titles->addWidget(m_date);
  header->addLayout(titles, 1);
  // Cleared first, because users who are not owners get no button and the pointer would otherwise
  // still name the old page's.
  m_calendar = nullptr;
  if (owner) {
    m_calendar = PanelParts::iconButton(LineIcon::calendar, QStringLiteral("Select Date"),
                                        PanelParts::strongText(m_dark), 40, 20, m_page);
    m_calendar->setObjectName(QStringLiteral("drawerCalendar"));
    connect(m_calendar, &QPushButton::clicked, this, [this] { selectDrawerDate(); });
    header->addWidget(m_calendar, 0, Qt::AlignVCenter);
  }
  column->addLayout(header);
  m_switcher = new CashDrawerSectionSwitcher(
      m_section, [this](const QString& key) { selectSection(key); }, m_dark, m_page);
  column->addWidget(m_switcher);

  // Each rule is tied to the owner role, so everyone else gets the cards sectionLayout adds
  // without a condition. The weekly chart needs at least one day, whereas the daily history shows
  // as soon as its list has arrived, even an empty one.
  DrawerSectionRules rules;
  rules.owner = owner;
  rules.shifts = owner && !data.shiftsToday.isEmpty();
  rules.cheques = owner && data.pendingChequesCount > 0 && m_container.read(featureProvider(QStringLiteral("cheques")));
  rules.deferred = owner && !data.deferredTransactions.isEmpty();
  rules.weeklyChart = owner && state.weeklyChartData && !state.weeklyChartData->isEmpty();
  rules.dailyHistory = owner && state.eodHistory.has_value();
  const DrawerSectionLayout layout = sectionLayout(m_section, rules, m_wide);

  m_body = new QWidget(m_page);
  m_body->setObjectName(QStringLiteral("drawerSectionBody"));
  auto* bodyLine = new QHBoxLayout(m_body);
  bodyLine->setContentsMargins(0, 0, 0, 0);
  bodyLine->setSpacing(16);
  const auto fill = [this](const QList<DrawerCard>& cards, QWidget* host) {
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    for (DrawerCard card : cards) {
      if (QWidget* w = buildCard(card, host)) {
        // The card's number is stored on the widget so that applyBlindCount can later tell what it
        // is looking at.
        w->setProperty(kCardProperty, static_cast<int>(card));
        col->addWidget(w);
        m_shownCards.push_back(card);
      }
    }
    // Takes up the spare height, so short columns keep their cards at the top instead of spreading
    // them.
    col->addStretch(1);
  };
  auto* left = new QWidget(m_body);
  left->setObjectName(QStringLiteral("drawerColumnLeft"));
  fill(layout.left, left);
  m_columns.push_back(left);
  if (layout.twoColumns) {
    auto* right = new QWidget(m_body);
    right->setObjectName(QStringLiteral("drawerColumnRight"));
    fill(layout.right, right);
    m_columns.push_back(right);
    // Widths exactly 6 : 5, whatever the cards would like.
    for (QWidget* c : m_columns) c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // With a body of 980 the gap of 16 leaves 964, shared as about 526 and 438. Top alignment lets
    // each column keep its own height.
    bodyLine->addWidget(left, 6, Qt::AlignTop);
    bodyLine->addWidget(right, 5, Qt::AlignTop);
  } else {
    bodyLine->addWidget(left, 1);
  }
  column->addWidget(m_body);
  column->addStretch(1);
  m_scroll->setWidget(m_page);
  PanelParts::seeThrough(m_scroll);
  // Puts the user back where they were reading; the scroll bar limits the value to its range if
  // the new page is shorter.
  m_scroll->verticalScrollBar()->setValue(scrollValue);
  // Lowered before the call below, which returns at once while the flag is set.
  m_buildingPage = false;
  applyBlindCount();
}

// Sorts every card into one of two groups. A new card must be placed deliberately, since one that
// falls through to the end stays visible during a blind count.
bool CashDrawerTab::revealsCash(DrawerCard card) {
  switch (card) {
    case DrawerCard::activeShiftBanner:
    case DrawerCard::shiftList:
    case DrawerCard::paymentBreakdown:
    case DrawerCard::transactions:
    case DrawerCard::dailyReceiptSummary:
    case DrawerCard::deferredTransactions:
    case DrawerCard::weeklyHistoryChart:
    case DrawerCard::dailyHistoryCard:
      return true;
    case DrawerCard::drawerEvents:
    case DrawerCard::eodReconciliation:
    case DrawerCard::pendingCheques:
      return false;
  }
  return false;
}

// Runs at the end of each build and whenever the end-of-day card reports a change, so a card built
// during a blind count is hidden as well.
void CashDrawerTab::applyBlindCount() {
  if (!m_page || m_buildingPage) return;
  // The parent test asks whether the end-of-day card is on the present page: while another section
  // is shown it is kept without a parent, and its counting mode then hides nothing.
  const bool blind = m_eod && m_eod->parent() && m_eod->isBlindCounting();
  // Skips the search when neither the mode nor the page has changed. The page is compared too
  // because a new page starts with its cards visible, even if the mode is the same as before.
  if (blind == m_blindShown && m_blindApplied == m_page) return;
  m_blindShown = blind;
  m_blindApplied = m_page;
  // While the cash is counted blind, the cards that show what was received or
  // is expected step aside; the count's own card stays.
  for (QWidget* w : m_page->findChildren<QWidget*>()) {
    // Validity has to be tested first: a widget without the property would read as 0, which is the
    // number of activeShiftBanner, and would be hidden as a card that reveals cash.
    const QVariant card = w->property(kCardProperty);
    const bool reveals = (card.isValid() && revealsCash(static_cast<DrawerCard>(card.toInt()))) ||
                         w->property(kRevealsCashProperty).toBool();
    if (reveals) w->setVisible(!blind);
  }
}
