/*
 * Shows the recorded expenses as a list with an analytics tab beside it, narrowed by branch,
 * period, category and search. Period, dates, search and branch live in the expense notifier,
 * while the screen keeps the tab, the category and the wide or narrow form. A filter action starts
 * fetches without waiting for them; the notifier's change then schedules render, which copies the
 * new state into the widgets. The first fetch comes from the first show event, not the
 * constructor. Without the permission just a notice page is built, so most widget pointers stay
 * null and methods that can still run have to check first.
 */
#include "features/expenses/presentation/screens/expenses_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/expenses/presentation/providers/expense_provider.h"
#include "features/expenses/presentation/utils/expense_texts.h"
#include "features/expenses/presentation/widgets/expense_analytics_tab.h"
#include "features/expenses/presentation/widgets/expense_list_model.h"
#include "features/expenses/presentation/widgets/expense_sheets.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/app_tab_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pull_to_refresh.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/permission_gate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Waits until the pushed page is closed. Path and extra are taken by value so the coroutine owns
// them, and the screen is tested afterwards because it may have gone in the meantime.
QCoro::Task<> expensesOpenPage(QPointer<ExpensesScreen> screen, AppRouter* router, QString path, std::any extra) {
  QCoro::Task<std::any> page = router->push(std::move(path), std::move(extra));
  co_await std::move(page);
  // Whatever the page did, the list is read again.
  if (screen) screen->fetchData();
}

// Holds the notifier by shared_ptr so the removal can finish even if the screen closes. A failure
// is shown as a toast, and the list is read again after success and failure alike.
QCoro::Task<> expensesRemove(QPointer<ExpensesScreen> screen, std::shared_ptr<ExpenseNotifier> expenses, QString id) {
  QCoro::Task<ExpenseOutcome> removing = expenses->removeExpense(std::move(id));
  const ExpenseOutcome outcome = co_await std::move(removing);
  if (!screen) co_return;
  if (!outcome.done) AppToast::showError(outcome.error.trimmed());
  screen->fetchData();
}

// The calendar starts with no days chosen, whatever range is active. Dismissing it returns nothing
// and leaves the current period in force.
QCoro::Task<> expensesPickRange(QPointer<ExpensesScreen> screen) {
  QCoro::Task<std::optional<std::pair<QString, QString>>> picking =
      AppCalendarDialog::pickDays(screen, QString(), QString());
  const std::optional<std::pair<QString, QString>> days = co_await std::move(picking);
  if (screen && days) screen->setCustomRange(days->first, days->second);
}

// Puts a row of chips into a sideways scroller of fixed height. The scroll bar is hidden, so it
// takes none of that height from the chips.
QWidget* expensesChipRow(QWidget* content, int height) {
  auto* scroll = new MouseHorizontalScroll(content);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFixedHeight(height);
  return scroll;
}

// The first string of each pair is the key sent to the notifier and compared with the state's
// period in render; the second is the chip's text. The periods "custom" and "today" are also used
// on this screen but have no chip here, so neither lights one. The list is built once, which makes
// returning a reference valid.
const QList<QPair<QString, QString>>& expensePeriods() {
  static const QList<QPair<QString, QString>> periods{{QStringLiteral("7d"), QStringLiteral("7 Days")},
                                                      {QStringLiteral("30d"), QStringLiteral("30 Days")},
                                                      {QStringLiteral("thisMonth"), QStringLiteral("This Month")},
                                                      {QStringLiteral("lastMonth"), QStringLiteral("Last Month")},
                                                      {QStringLiteral("90d"), QStringLiteral("90 Days")},
                                                      {QStringLiteral("thisYear"), QStringLiteral("This Year")},
                                                      {QStringLiteral("all"), QStringLiteral("All Time")}};
  return periods;
}

}  // namespace

// The two dates are merely stored here; showEvent turns them into the first request.
ExpensesScreen::ExpensesScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> dateFrom,
                               std::optional<QString> dateTo, QWidget* parent)
    : RecordListScreen(parent),
      m_container(container),
      m_router(router),
      m_dateFrom(std::move(dateFrom)),
      m_dateTo(std::move(dateTo)) {
  setObjectName(QStringLiteral("expensesScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Read once, so the choice between the notice page and the full screen holds for the screen's
  // lifetime.
  m_allowed = container.read(featureProvider(QStringLiteral("expenses")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Returning here means no subscriptions, list, tabs or button exist, which is why render,
  // fetchData and the size events test m_allowed.
  if (!m_allowed) {
    buildDeniedPage(container, new IconView(LineIcon::padlock, TextColors::error(m_dark), 64),
                    QStringLiteral("You do not have permission to view business expenses."), m_dark);
    return;
  }
  // Rendering is moved to the next turn of the event loop, outside the provider's notification.
  // With this as context, a pending call is dropped when the screen is destroyed.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_expenses = container.listen(expenseProvider, schedule);
  // A change of branch context redraws the branch bar alone; it starts no fetch from here.
  m_branchContext =
      container.listen(branchContextProvider, [this] { QTimer::singleShot(0, this, [this] { rebuildBranchBar(); }); });

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Business Expenses");
  const bool dark = m_dark;
  bar.actions = makeAppBarActions({[this, dark]() -> QWidget* {
    QPushButton* refresh =
        PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh"),
                               dark ? ThemeColors::kOnAccent : ThemeColors::Palette::kSlate700, 40, 20, nullptr);
    connect(refresh, &QPushButton::clicked, this, [this] { fetchData(); });
    return refresh;
  }});
  layout->addWidget(new CustomAppBar(container, bar, this));

  auto* top = new QWidget(this);
  auto* topCol = new QVBoxLayout(top);
  topCol->setContentsMargins(16, 12, 16, 4);
  topCol->setSpacing(8);
  m_tabs = AppTabBar::create({QStringLiteral("Expenses List"), QStringLiteral("Analytics")},
                             QStringLiteral("Expense views"), m_dark, top);
  // Every tap counts, also on the tab already shown.
  connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int i) {
    // Qt reports -1 for a click on the bar outside its tabs. The signal comes from clicks and not
    // from setCurrentIndex, so render can move the tab without coming back here.
    if (i >= 0) selectTab(i);
  });
  auto* tabs = m_tabs;
  topCol->addWidget(tabs);
  m_branchBar = buildBranchBar();
  topCol->addWidget(m_branchBar);
  topCol->addWidget(buildPeriodBar());
  layout->addWidget(top);

  m_tabStack = new QStackedWidget(this);
  // The list must be page 0 and the analytics page 1, because render uses the tab number directly
  // as the stack index.
  m_tabStack->addWidget(buildListTab());
  // The analytics tab is made when it is first shown: the list comes first.
  layout->addWidget(m_tabStack, 1);

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("Add Expense");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] { openForm(QStringLiteral("/expenses/create"), std::any()); };
  // The gate wraps the button and belongs to no layout, so placeFab has to position it.
  m_fab =
      new PermissionGate(container, QStringLiteral("expenses"), new AppFloatingButton(std::move(fab)), nullptr, this);
  // The width is measured before applyForm uses it, and applyForm needs the header, delegate and
  // view that buildListTab has made by now.
  m_wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  applyForm();
  rebuildBranchBar();
  render();
}

ExpensesScreen::~ExpensesScreen() = default;

// All chips start unselected; render lights the one whose key matches the state, so the bar
// follows the notifier and not the last tap.
QWidget* ExpensesScreen::buildPeriodBar() {
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(8);
  for (const auto& [key, label] : expensePeriods()) {
    // A structured binding cannot be captured by a lambda in C++17, hence the named copy.
    const QString k = key;
    auto* chip = new AppFilterChip(
        label, false, m_dark, [this, k] { selectPeriod(k); }, content);
    m_periodChips.append({key, chip});
    row->addWidget(chip);
  }
  // The chip has two actions: one opens the calendar, the other drops the range.
  m_range = new AppDateRangeChip(
      QStringLiteral("Custom Date"), false, m_dark, [this] { runDetached(expensesPickRange(this), "Expenses.range"); },
      [this] { clearCustomRange(); }, content);
  row->addWidget(m_range);
  row->addStretch();
  return expensesChipRow(content, 48);
}

QWidget* ExpensesScreen::buildBranchBar() {
  auto* box = new QWidget(this);
  m_branchRow = new QHBoxLayout(box);
  m_branchRow->setContentsMargins(0, 0, 0, 0);
  m_branchRow->setSpacing(8);
  return box;
}

// Clears and refills the branch row as one of three forms: hidden without multi-branch or without
// branches, a plain line for a locked employee, or a row of chips. The old widgets are deleted
// later, not at once, because this can run from the tap handler of a chip that is being removed.
void ExpensesScreen::rebuildBranchBar() {
  if (!m_branchRow) return;
  LayoutClear::clear(m_branchRow, LayoutClear::Delete::later);
  const BranchContextState& context = m_container.read(branchContextProvider).state();
  const bool shown = m_container.read(isMultiBranchEnabledProvider) && !context.availableBranches.isEmpty();
  m_branchBar->setVisible(shown);
  if (!shown) return;
  const QColor blue = m_dark ? ThemeColors::kBrandOnDark : Tokens::light().brand;
  // A locked employee sees the branch between two icons and gets nothing to tap. If the context
  // has no active branch, a general text stands in for its name.
  if (context.isBranchLocked) {
    const std::optional<LocationModel> active = context.activeLocation();
    auto* line =
        PanelParts::label(QStringLiteral("Branch: ") + (active ? active->name : QStringLiteral("Assigned Branch")),
                          AppTextStyles::bodyMedium(m_dark).withColor(blue), m_branchBar);
    line->setObjectName(QStringLiteral("expenseBranchLine"));
    m_branchRow->addWidget(new IconView(LineIcon::building, blue, 18, m_branchBar));
    m_branchRow->addWidget(line, 1);
    m_branchRow->addWidget(new IconView(LineIcon::padlock, PanelParts::mutedText(m_dark), 16, m_branchBar));
    return;
  }
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(new IconView(LineIcon::building, blue, 18, content));
  row->addWidget(PanelParts::label(QStringLiteral("Branch:"), AppTextStyles::bodyMedium(m_dark, true), content));
  // The selection comes from the expense filter, not from the current branch of the context, so
  // the bar shows what the list is narrowed to. An unset and an empty filter both count as all
  // branches.
  const std::optional<QString> selected = m_container.read(expenseProvider).state().locationId;
  auto* all = new AppFilterChip(
      QStringLiteral("All Branches"), !selected || selected->isEmpty(), m_dark, [this] { selectBranch(std::nullopt); },
      content);
  row->addWidget(all);
  for (const LocationModel& l : context.availableBranches) {
    // Copied because the loop variable refers into the context's state, which may have changed by
    // the time the chip is tapped.
    const QString id = l.id;
    row->addWidget(new AppFilterChip(
        l.name, selected == id, m_dark, [this, id] { selectBranch(id); }, content));
  }
  row->addStretch();
  m_branchRow->addWidget(expensesChipRow(content, 44), 1);
}

// Lays out the summary card, search, category chips and list from top to bottom. Nothing here
// shows expenses yet; render fills in the texts, the rows and the state of the body.
QWidget* ExpensesScreen::buildListTab() {
  auto* tab = new QWidget;
  auto* col = new QVBoxLayout(tab);
  col->setContentsMargins(16, 4, 16, 0);
  col->setSpacing(8);

  auto* summary = new SurfacePanel(PanelParts::surface(m_dark), 14, false, tab);
  summary->setObjectName(QStringLiteral("expenseSummaryCard"));
  auto* summaryRow = new QHBoxLayout(summary);
  summaryRow->setContentsMargins(16, 12, 16, 12);
  auto* texts = new QVBoxLayout;
  m_summaryCaption = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true), summary);
  m_summaryAmount = PanelParts::label(
      QString(),
      AppTextStyles::h2(m_dark).withColor(TextColors::readable(Tokens::light().danger, PanelParts::surface(m_dark))),
      summary);
  m_summaryAmount->setObjectName(QStringLiteral("expenseSummaryTotal"));
  texts->addWidget(m_summaryCaption);
  texts->addWidget(m_summaryAmount);
  summaryRow->addLayout(texts, 1);
  QColor tint = Tokens::light().danger;
  tint.setAlphaF(0.12);
  summaryRow->addWidget(new IconBadge(LineIcon::dollarCircle, Tokens::light().danger, tint, 44, 22, true, summary));
  m_summary = summary;
  col->addWidget(m_summary);

  AppSearchBarOptions search;
  search.initialQuery = m_container.read(expenseProvider).state().search;
  search.hintText = QStringLiteral("Search expenses by title...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = m_dark;
  // Starts its own requests instead of calling fetchData, which would send the search text still
  // held in the state. The period and dates are carried over. The summary and analytics are handed
  // just the dates, so neither the text nor the category is passed to them.
  search.onSearch = [this](const QString& text) {
    const ExpenseState& s = m_container.read(expenseProvider).state();
    ExpenseListFilters f;
    f.search = text;
    f.category = categoryFilter();
    f.dateFrom = s.dateFrom;
    f.dateTo = s.dateTo;
    ExpenseWindow w;
    w.dateFrom = s.dateFrom;
    w.dateTo = s.dateTo;
    ExpenseNotifier& n = m_container.read(expenseProvider);
    runDetached(n.fetchExpenses(s.period, f), "Expenses.search");
    runDetached(n.fetchSummary(s.period, w), "Expenses.search.summary");
    if (m_tab == 1) runDetached(n.fetchAnalytics(s.period, w), "Expenses.search.analytics");
  };
  m_search = new AppSearchBar(std::move(search), tab);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search expenses"));
  col->addWidget(m_search);

  auto* chips = new QWidget;
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(8);
  // "All" is a chip and not a category: it stands first, and categoryFilter turns it into an empty
  // filter before a request is made.
  QStringList categories{QStringLiteral("All")};
  categories += ExpenseVocabulary::categories();
  for (const QString& c : categories) {
    auto* chip = new AppFilterChip(
        c, c == QLatin1String("All"), m_dark, [this, c] { selectCategory(c); }, chips);
    m_categoryChips.append({c, chip});
    chipRow->addWidget(chip);
  }
  chipRow->addStretch();
  col->addWidget(expensesChipRow(chips, 40));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading expenses");
  states.ringDiameter = 40;
  states.trackedRing = true;
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  states.onRetry = [this] { fetchData(); };
  states.errorObjectName = QStringLiteral("expensesError");
  states.retryObjectName = QStringLiteral("expensesRetry");
  m_body = new AsyncView(std::move(states), tab);
  // Shown by render when a fetch has ended without an error and without rows.
  m_body->setEmptyPage(CentredColumn::build(
      m_body,
      {new IconView(LineIcon::listBullet, PanelParts::mutedText(m_dark), 56),
       PanelParts::label(QStringLiteral("No Expenses Found"), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter),
       PanelParts::label(QStringLiteral("Add expenses to calculate your net profit and track cash outflows."),
                         AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)}));
  auto* list = new QWidget(m_body);
  auto* listCol = new QVBoxLayout(list);
  listCol->setContentsMargins(0, 0, 0, 0);
  listCol->setSpacing(6);
  m_header = new ExpenseTableHeader(m_dark, list);
  listCol->addWidget(m_header);
  m_model = new ExpenseListModel(this);
  m_delegate = new ExpenseRowDelegate(this);
  m_view = new QListView(list);
  // The last argument asks the notifier for the next page, so the list grows by pages and is not
  // loaded whole.
  setUpRecordList(m_view, QStringLiteral("expenseList"), QStringLiteral("Expenses"), m_model, m_delegate,
                  [this] { runDetached(m_container.read(expenseProvider).fetchNextExpenses(), "Expenses.next"); });
  connect(m_view, &QListView::clicked, this, [this](const QModelIndex& i) { showExpenseDetails(i.row()); });
  connect(m_view, &QListView::activated, this, [this](const QModelIndex& i) { showExpenseDetails(i.row()); });
  new PullToRefresh(
      m_view, [this] { fetchData(); }, m_view);
  listCol->addWidget(m_view, 1);
  m_body->setContentPage(list);
  col->addWidget(m_body, 1);
  return tab;
}

// Returns null for a key without a chip, such as "custom" or "today".
AppFilterChip* ExpensesScreen::periodChip(const QString& key) const {
  for (const auto& [k, chip] : m_periodChips) {
    if (k == key) return chip;
  }
  return nullptr;
}

AppFilterChip* ExpensesScreen::categoryChip(const QString& category) const {
  for (const auto& [c, chip] : m_categoryChips) {
    if (c == category) return chip;
  }
  return nullptr;
}

// Null when the screen is denied or the gate is not granted, so a caller can tell a withheld
// button from a present one.
QWidget* ExpensesScreen::addButton() const {
  if (!m_fab || !m_fab->isGranted()) return nullptr;
  return m_fab->findChild<AppFloatingButton*>();
}

QPushButton* ExpensesScreen::retryButton() const { return m_body ? m_body->retryButton() : nullptr; }

QString ExpensesScreen::errorText() const { return m_body ? m_body->errorLabel()->text() : QString(); }

// Looked up again at each call, so a changed business currency appears with the next render.
QString ExpensesScreen::currencySymbol() const {
  return CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
}

// Requests use an empty string for no category. "All" becomes empty, and any other name passes
// through unchanged.
QString ExpensesScreen::categoryFilter() const { return m_category == QLatin1String("All") ? QString() : m_category; }

// The order of the tests matters: a denied screen has no m_body to ask, and on the analytics tab
// the list's own state is not what the user sees.
QString ExpensesScreen::shownBody() const {
  if (!m_allowed) return QStringLiteral("denied");
  if (m_tab == 1) return QStringLiteral("analytics");
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

// Repeats the current view with the period, dates and search in the state plus the category held
// here. Refresh, retry, pull to refresh, a closed form and a removal all end up here.
void ExpensesScreen::fetchData() {
  if (!m_allowed) return;
  ExpenseNotifier& n = m_container.read(expenseProvider);
  const ExpenseState& s = n.state();
  ExpenseListFilters f;
  f.search = s.search;
  f.category = categoryFilter();
  f.dateFrom = s.dateFrom;
  f.dateTo = s.dateTo;
  ExpenseWindow w;
  w.dateFrom = s.dateFrom;
  w.dateTo = s.dateTo;
  // Copied because s refers to the notifier's live state. All requests below then use the same
  // period even if starting the first one changes that state.
  const QString period = s.period;
  runDetached(n.fetchExpenses(period, f), "Expenses.fetch");
  runDetached(n.fetchSummary(period, w), "Expenses.fetch.summary");
  // Analytics are fetched only while their tab is open; selectTab fetches them on the way in, so
  // skipping them here leaves nothing stale on view.
  if (m_tab == 1) runDetached(n.fetchAnalytics(period, w), "Expenses.fetch.analytics");
}

// A tap on Analytics fetches anew each time, even when it is already open. m_tab has to be set
// before render, which creates the analytics page on first use and switches the stack.
void ExpensesScreen::selectTab(int tab) {
  m_tab = tab;
  if (tab == 1) {
    ExpenseNotifier& n = m_container.read(expenseProvider);
    const ExpenseState& s = n.state();
    ExpenseWindow w;
    w.dateFrom = s.dateFrom;
    w.dateTo = s.dateTo;
    runDetached(n.fetchAnalytics(s.period, w), "Expenses.tab.analytics");
  } else {
    // The chart's selection goes with the tab.
    if (m_analytics) m_analytics->clearSelection();
  }
  render();
}

// Leaves the dates empty and calls the summary without a window, so the days of an earlier custom
// range are not sent along with the new period. The chip is not lit here but in render, once the
// state carries the new key.
void ExpensesScreen::selectPeriod(const QString& key) {
  ExpenseNotifier& n = m_container.read(expenseProvider);
  ExpenseListFilters f;
  f.search = n.state().search;
  f.category = categoryFilter();
  runDetached(n.fetchExpenses(key, f), "Expenses.period");
  runDetached(n.fetchSummary(key), "Expenses.period.summary");
  if (m_tab == 1) runDetached(n.fetchAnalytics(key), "Expenses.period.analytics");
}

// The same two days go to the list through the filters and to the totals through the window, so
// both cover one range. Search and category stay in force.
void ExpensesScreen::setCustomRange(const QString& from, const QString& to) {
  ExpenseNotifier& n = m_container.read(expenseProvider);
  ExpenseListFilters f;
  f.search = n.state().search;
  f.category = categoryFilter();
  f.dateFrom = from;
  f.dateTo = to;
  ExpenseWindow w;
  w.dateFrom = from;
  w.dateTo = to;
  const QString custom = QStringLiteral("custom");
  runDetached(n.fetchExpenses(custom, f), "Expenses.custom");
  runDetached(n.fetchSummary(custom, w), "Expenses.custom.summary");
  if (m_tab == 1) runDetached(n.fetchAnalytics(custom, w), "Expenses.custom.analytics");
}

// Falls back to "today", not to the period used before the range. No period chip has that key, so
// none is lit afterwards, and the range chip returns to its plain label.
void ExpensesScreen::clearCustomRange() {
  ExpenseNotifier& n = m_container.read(expenseProvider);
  ExpenseListFilters f;
  f.search = n.state().search;
  f.category = categoryFilter();
  const QString today = QStringLiteral("today");
  runDetached(n.fetchExpenses(today, f), "Expenses.clear");
  runDetached(n.fetchSummary(today), "Expenses.clear.summary");
  if (m_tab == 1) runDetached(n.fetchAnalytics(today), "Expenses.clear.analytics");
}

// The category is stored first because both calls read it. render lights the new chip at once,
// without waiting for the reply.
void ExpensesScreen::selectCategory(const QString& category) {
  m_category = category;
  render();
  fetchData();
}

// Passing no id means all branches. The bar is rebuilt here because render does not touch the
// branch chips.
void ExpensesScreen::selectBranch(std::optional<QString> id) {
  m_container.read(expenseProvider).setLocationFilter(std::move(id));
  rebuildBranchBar();
}

void ExpensesScreen::openForm(const QString& path, std::any extra) {
  runDetached(expensesOpenPage(this, &m_router, path, std::move(extra)), "Expenses.form");
}

// Rows at or past expenseCount hold no expense and are ignored. The expense is copied, since the
// model can be given new rows while the sheet is open.
void ExpensesScreen::showExpenseDetails(int row) {
  if (row < 0 || row >= m_model->expenseCount()) return;
  const ExpenseModel expense = m_model->expenseAt(row);
  QPointer<ExpensesScreen> self(this);
  runDetached(ExpenseDetailsBottomSheet::show(
                  this, currencySymbol(), expense, m_dark,
                  [self, expense] {
                    // The sheet can outlive the screen, so both callbacks test the pointer before
                    // they act.
                    if (self) self->confirmDelete(expense);
                  },
                  [self, expense] {
                    // The id goes into the path and the whole record travels along as the extra.
                    if (self) self->openForm(QStringLiteral("/expenses/edit/") + expense.id, std::any(expense));
                  }),
              "Expenses.details");
}

// Asks once more before anything is removed. The id and the notifier handle are taken now because
// the confirmation comes later, when the expense reference may no longer be valid.
void ExpensesScreen::confirmDelete(const ExpenseModel& expense) {
  QPointer<ExpensesScreen> self(this);
  const std::shared_ptr<ExpenseNotifier> expenses = m_container.readShared(expenseProvider);
  const QString id = expense.id;
  runDetached(DeleteExpenseBottomSheet::show(this, expense, m_dark,
                                             [self, expenses, id] {
                                               if (self)
                                                 runDetached(expensesRemove(self, expenses, id), "Expenses.remove");
                                             }),
              "Expenses.delete");
}

void ExpensesScreen::showEvent(QShowEvent* event) {
  RecordListScreen::showEvent(event);
  if (m_allowed && widthChangesForm(m_wide)) applyForm();
  placeFab();
  // The first request is made once per screen; hiding and showing it again only checks the form
  // and the button.
  if (m_started || !m_allowed) return;
  m_started = true;
  // The first page is asked for at once: its reply comes while the page
  // paints its first frame.
  {
    ExpenseNotifier& n = m_container.read(expenseProvider);
    const ExpenseState& s = n.state();
    const BranchContextState& context = m_container.read(branchContextProvider).state();
    // The stored filter applies unless the employee is locked to a branch. With a filter on B and
    // a lock on A, the request is for A.
    std::optional<QString> branch = s.locationId;
    if (m_container.read(isMultiBranchEnabledProvider) && context.isBranchLocked &&
        !context.currentLocationId.value_or(QString()).isEmpty()) {
      branch = context.currentLocationId;
    }
    const QString from = m_dateFrom.value_or(QString());
    const QString to = m_dateTo.value_or(QString());
    // Both dates are needed for a custom period; one of them alone, or none, gives "thisMonth".
    const QString period = !from.isEmpty() && !to.isEmpty() ? QStringLiteral("custom") : QStringLiteral("thisMonth");
    // If the notifier already holds this very view, no request is made and the rows are shown as
    // they are. The status test is needed because an untouched state could match on all the other
    // values without ever having been fetched.
    if (from == s.dateFrom && to == s.dateTo && period == s.period && branch == s.locationId &&
        s.status != ExpenseStatus::initial) {
      return;
    }
    ExpenseListFilters f;
    f.dateFrom = from;
    f.dateTo = to;
    f.locationId = branch;
    // With no branch the flag is set, which tells a request for all branches apart from one that
    // merely leaves the branch unset.
    f.clearLocationId = !branch;
    ExpenseWindow w;
    w.dateFrom = from;
    w.dateTo = to;
    w.locationId = branch;
    runDetached(n.fetchExpenses(period, f), "Expenses.open");
    runDetached(n.fetchSummary(period, w), "Expenses.open.summary");
  }
}

// Crossing the width limit switches between table and narrow rows, and the floating button has to
// follow the new size in any case. The m_allowed test comes first because applyForm uses widgets a
// denied screen lacks.
void ExpensesScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_allowed && widthChangesForm(m_wide)) applyForm();
  placeFab();
}

// The header belongs to the wide table alone. The view remembers its row layout, so after the
// delegate changes form it must be reset and laid out again, or rows would keep the size of the
// other form.
void ExpensesScreen::applyForm() {
  m_header->setVisible(m_wide);
  m_delegate->setWide(m_wide);
  m_view->reset();
  m_view->doItemsLayout();
}

void ExpensesScreen::placeFab() {
  if (m_fab) ResponsiveExtensions::placeFloatingButton(this, m_fab);
}

// Brings all widgets in line with the notifier's state and the local tab and category. It starts
// no request, so it can run after any change without causing a loop of fetches.
void ExpensesScreen::render() {
  if (!m_allowed) return;
  if (widthChangesForm(m_wide)) applyForm();
  const ExpenseState& s = m_container.read(expenseProvider).state();
  const QString symbol = currencySymbol();
  if (m_tabs->currentIndex() != m_tab) m_tabs->setCurrentIndex(m_tab);
  // The page must be added before the stack is switched, because a QStackedWidget ignores an index
  // it does not have. From then on the page is kept.
  if (m_tab == 1 && !m_analytics) {
    m_analytics = new ExpenseAnalyticsTab(m_dark, m_tabStack);
    m_tabStack->addWidget(m_analytics);
  }
  m_tabStack->setCurrentIndex(m_tab);
  for (const auto& [key, chip] : m_periodChips) chip->setSelected(s.period == key);
  const bool custom = s.period == QLatin1String("custom");
  m_range->setLabel(custom ? s.dateFrom + QStringLiteral(" - ") + s.dateTo : QStringLiteral("Custom Date"));
  m_range->setActive(custom);
  for (const auto& [c, chip] : m_categoryChips) {
    // An empty category counts as "All", so one chip is lit in that case too.
    chip->setSelected(c == m_category || (m_category.isEmpty() && c == QLatin1String("All")));
  }
  PanelParts::showWhen(m_summary, s.summary.has_value());
  if (s.summary) {
    m_summaryCaption->setText(QStringLiteral("Total Expenses (") + ExpenseTexts::periodLabel(s.period) +
                              QLatin1Char(')'));
    // The card shows the short form of the total to fit its space, and the tooltip gives the full
    // amount.
    m_summaryAmount->setText(CurrencyNumExt::toCompactCurrencyDisplay(s.summary->total, symbol));
    m_summaryAmount->setToolTip(CurrencyNumExt::toCurrencyDisplay(s.summary->total, symbol));
  }
  ExpensePaintStyle style;
  style.isDark = m_dark;
  style.symbol = symbol;
  m_delegate->setStyle(style);
  QScrollBar* bar = m_view->verticalScrollBar();
  // The rows lose the width of a visible scroll bar, so the header gives up the same on its right
  // side to keep the columns aligned. A bar 14 pixels wide gives a right margin of 14; a hidden
  // one gives 0.
  m_header->setContentsMargins(0, 0, bar->isVisible() ? bar->sizeHint().width() : 0, 0);
  // More rows are announced only below existing ones, so an empty list never claims that more will
  // follow.
  m_model->setExpenses(s.expenses, s.hasMore && !s.expenses.isEmpty());
  // A new currency symbol changes how rows are painted without changing the rows, so a repaint is
  // asked for explicitly.
  m_view->viewport()->update();
  // Loading and error pages appear only when there is nothing to show. With 20 rows on screen, a
  // refresh or a failed fetch leaves those rows in place; with none, the status decides between
  // loading, error and the empty page.
  const bool none = s.expenses.isEmpty();
  if (none && (s.status == ExpenseStatus::loading || s.status == ExpenseStatus::initial)) {
    m_body->showLoading();
  } else if (none && s.status == ExpenseStatus::error) {
    m_body->showError(s.errorMessage.value_or(QStringLiteral("Something went wrong.")));
  } else if (none) {
    m_body->showEmpty();
  } else {
    m_body->showContent();
  }
  // Before the first visit to the analytics tab there is no page to update; the visit itself
  // creates it above, so it gets its state in the same pass.
  if (m_analytics) m_analytics->setState(s, symbol);
  placeFab();
}
