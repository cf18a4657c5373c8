/*
 * Turns the state of cashDrawerHistoryProvider into a page and the user's actions into calls on
 * its notifier. The constructor builds the widgets that stay, then subscribes and draws once; from
 * then on a provider change schedules render(), which reads the current state again. render()
 * marks the chips, refreshes the branch chip and picks the loading, error or content page, and
 * renderContent() derives figures, trend and rows from one filtered list. Nothing is written back
 * to widgets by the filters themselves: a chip shows as chosen only once the state says so.
 * Coroutines hold the screen through a QPointer, as it may be closed while they wait.
 */
#include "features/cash_drawer/presentation/screens/cash_drawer_history_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/cash_drawer_history_provider.h"
#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/audit_figure_tiles.h"
#include "features/cash_drawer/presentation/widgets/history_record_list.h"
#include "features/cash_drawer/presentation/widgets/history_trend_chart.h"
#include "features/locations/presentation/providers/locations_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/pull_to_refresh.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/charts/chart_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Shown when the state reports an error with no message or an empty one.
const QString kFailedToLoad = QStringLiteral("Failed to load cash drawer history.");

// Location and map are taken by value, so they live in the coroutine's frame after the caller has
// returned. The pushed page's result is awaited and dropped.
QCoro::Task<> historyScreenPush(AppRouter* router, QString location, QVariantMap extra) {
  QCoro::Task<std::any> page = router->push(std::move(location), std::any(std::move(extra)));
  (void)co_await std::move(page);
}

// A missing text becomes an invalid QVariant, which the receiver can tell from an empty string.
QVariant historyTextOrNone(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }

}  // namespace

// The order matters: the widgets come first, the subscriptions next and render() last, because
// render() uses the chips, the state view and the labels without checking them for null.
CashDrawerHistoryScreen::CashDrawerHistoryScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("cashDrawerHistoryScreen"));
  // The theme is read once here, and widgets that render() builds later use the same value, so old
  // and new parts of the page match.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  const QPointer<CashDrawerHistoryScreen> self(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Cash Drawer History & Analytics");
  // This button calls fetchHistory() directly, so unlike a pull or F5 it neither shows the ring
  // nor sets m_refreshing.
  bar.actions = auditui::refreshAction(this, QStringLiteral("Refresh"), "historyRefresh", m_dark, [this] {
    runDetached(m_container.read(cashDrawerHistoryProvider).fetchHistory(), "[History] refresh");
  });
  layout->addWidget(new CustomAppBar(container, bar, this));

  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName(QStringLiteral("historyScroll"));
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // An unfilled viewport lets the background behind the scroll area show through; the page widget
  // gets the same treatment after setWidget().
  m_scroll->viewport()->setAutoFillBackground(false);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 12, 16, 24);
  column->setSpacing(12);

  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search by date, staff name, branch, or notes...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 1;
  search.isDark = m_dark;
  // A widget of 0 by 0 takes the trailing slot without drawing anything in it.
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [self](const QString& text) {
    if (self) self->m_container.read(cashDrawerHistoryProvider).setSearchQuery(text);
  };
  // The ring sits above the search bar in the same column. While hidden it takes no room, so the
  // page moves down only during a reload.
  m_pullRing = new ProgressRing(QStringLiteral("Refreshing history"), 28, Tokens::light().brand, page);
  m_pullRing->setObjectName(QStringLiteral("historyPullRing"));
  m_pullRing->hide();
  column->addWidget(m_pullRing, 0, Qt::AlignHCenter);
  m_search = new AppSearchBar(std::move(search), page);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search reconciliation history"));
  column->addWidget(m_search);
  buildFilters(column);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading cash drawer history");
  states.ringDiameter = 40;
  states.errorObjectName = QStringLiteral("historyError");
  states.retryObjectName = QStringLiteral("historyRetry");
  states.onRetry = [self] {
    if (self) runDetached(self->m_container.read(cashDrawerHistoryProvider).fetchHistory(), "[History] retry");
  };
  m_states = new AsyncView(std::move(states), page);
  m_states->setMinimumHeight(220);
  auto* content = new QWidget(m_states);
  m_content = new QVBoxLayout(content);
  m_content->setContentsMargins(0, 0, 0, 0);
  m_content->setSpacing(14);
  m_stale = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark).withColor(TextColors::error(m_dark)), content,
                              Qt::AlignLeft, true);
  m_stale->setObjectName(QStringLiteral("historyStaleNotice"));
  m_stale->hide();
  // The notice must stay the first item of this column: renderContent() inserts the figure tiles
  // at index 1, counting on it being at 0 even while hidden.
  m_content->addWidget(m_stale);
  // The figures and the trend are built per render, at the top of the column.
  auto* header = new QHBoxLayout;
  m_listTitle = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true).withWeight(800), content);
  m_listTitle->setObjectName(QStringLiteral("historyListTitle"));
  header->addWidget(m_listTitle, 1);
  m_listHint = PanelParts::label(QStringLiteral("Tap to inspect breakdown"), AppTextStyles::bodySmall(m_dark, true),
                                 content, Qt::AlignRight);
  header->addWidget(m_listHint);
  m_content->addLayout(header);
  // The model belongs to the screen, and the list and its delegate both work on it, so one
  // setRows() call changes what is painted and what openRecord() looks up.
  m_model = new HistoryRecordModel(this);
  m_list = new FitListView(HistoryRecordDelegate::kRowHeight, QStringLiteral("Audited sessions"), content);
  m_list->setObjectName(QStringLiteral("historyRecords"));
  m_list->setModel(m_model);
  m_list->setItemDelegate(new HistoryRecordDelegate(m_model, m_dark, m_list));
  m_list->setOnActivated([self](int row) {
    if (self) self->openRecord(row);
  });
  m_content->addWidget(m_list);
  const QColor muted = PanelParts::mutedText(m_dark);
  m_empty = CentredColumn::build(
      content, {new IconView(LineIcon::clock, muted, 48),
                PanelParts::label(QStringLiteral("No reconciliation records found"),
                                  AppTextStyles::bodyLarge(m_dark).withWeight(700), nullptr, Qt::AlignCenter),
                PanelParts::label(QStringLiteral("Try adjusting your date range, search query, or status filters."),
                                  AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)});
  m_empty->setObjectName(QStringLiteral("historyEmpty"));
  m_content->addWidget(m_empty);
  // The stretch takes the spare height, which keeps the tiles and the list at the top when there
  // are few records.
  m_content->addStretch(1);
  m_states->setContentPage(content);
  column->addWidget(m_states, 1);
  m_scroll->setWidget(page);
  page->setAutoFillBackground(false);  // setWidget turns it on
  layout->addWidget(new ResponsiveContentWrapper(m_scroll, {}, this), 1);

  // A pull runs the same coroutine as F5, so whichever comes second while a reload is running ends
  // at once.
  auto* pull = new PullToRefresh(
      m_scroll, [self] { runDetached(runRefresh(self), "[History] pull"); }, this);
  pull->watch(m_states);
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  // The key works only while the focus is in this screen or one of its children, which leaves F5
  // on other pages to them.
  f5->setContext(Qt::WidgetWithChildrenShortcut);
  connect(f5, &QShortcut::activated, this, [this] { refresh(); });

  // The subscriptions share this callback. It carries no value, as render() reads the providers
  // afresh, so it does not matter which of them changed.
  const auto schedule = [self] {
    if (self) self->m_renderSoon();
  };
  // Listening keeps the history alive while the screen shows; it loads at once.
  m_history = container.listen(cashDrawerHistoryProvider, schedule);
  // Switching multi-branch on or off must redraw the page, since that flag decides whether the
  // branch chip exists.
  m_multiBranch = container.listen(isMultiBranchEnabledProvider, schedule);
  m_business = container.listen(businessProvider, schedule);
  // Draws the state as it stands now instead of leaving the page blank until the first change
  // arrives.
  render();
}

CashDrawerHistoryScreen::~CashDrawerHistoryScreen() = default;

// Builds one scrolling row of chips from a table whose order carries meaning: indexes 0 to 3 are
// status filters and 4 to 6 are periods. render() relies on the same split, so a new status chip
// means changing the limit in both places.
void CashDrawerHistoryScreen::buildFilters(QVBoxLayout* column) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("historyFilterBar"));
  m_chipLine = new QHBoxLayout(row);
  m_chipLine->setContentsMargins(0, 0, 0, 0);
  m_chipLine->setSpacing(8);
  const QPointer<CashDrawerHistoryScreen> self(this);
  const QList<std::pair<QString, QString>> chips{
      {QStringLiteral("All"), QStringLiteral("all")},
      {QStringLiteral("Discrepancies"), QStringLiteral("discrepancies")},
      {QStringLiteral("Balanced"), QStringLiteral("balanced")},
      {QStringLiteral("Pending Approval"), QStringLiteral("pending")},
      {QStringLiteral("Today"), QStringLiteral("today")},
      {QStringLiteral("This Month"), QStringLiteral("this_month")},
      {QStringLiteral("Custom Range"), QStringLiteral("custom")},
  };
  for (int i = 0; i < chips.size(); ++i) {
    const auto& [label, key] = chips.at(i);
    // For example "pending" at index 3 goes to setStatusFilter(), while "today" at index 4 goes to
    // setPeriod().
    const bool status = i < 4;
    auto* chip = new AppFilterChip(
        label, false, m_dark,
        [self, key, status] {
          if (!self) return;
          CashDrawerHistoryNotifier& history = self->m_container.read(cashDrawerHistoryProvider);
          if (status) {
            history.setStatusFilter(key);
          } else if (key == QLatin1String("custom")) {
            // The custom chip sets no period by itself. It opens the calendar, and only a
            // confirmed range reaches the notifier, so cancelling leaves the current filter alone.
            runDetached(pickRange(self), "[History] range");
          } else {
            history.setPeriod(key);
          }
        },
        row);
    chip->setObjectName(QStringLiteral("historyChip_") + key);
    chip->setAccessibleName(label);
    // The chips and their keys are parallel lists: chip() and render() match them by index, so
    // both must be appended together.
    m_chips << chip;
    m_chipKeys << key;
    m_chipLine->addWidget(chip);
    // The wider gap after the fourth chip parts the status group from the periods.
    if (i == 3) m_chipLine->addSpacing(8);
  }
  // The stretch must remain the last item, because rebuildBranchChip() finds its insertion place
  // by counting back from it.
  m_chipLine->addStretch(1);
  auto* scroller = new MouseHorizontalScroll(row, {}, nullptr);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroller);
}

// Brings the branch chip in line with the state in one of three ways: it is removed when
// multi-branch is off, updated in place when the branches are unchanged, and otherwise built anew.
// It runs on each render, so the middle way is the usual one.
void CashDrawerHistoryScreen::rebuildBranchChip() {
  const bool multiBranch = m_container.read(isMultiBranchEnabledProvider);
  if (!multiBranch) {
    if (m_branchChip) {
      m_branchChip->deleteLater();
      m_branchChip = nullptr;
      // The remembered entries go with the chip.
      m_branchIds.clear();
    }
    return;
  }
  const CashDrawerHistoryState& state = m_container.read(cashDrawerHistoryProvider).state();
  const QList<LocationModel>& locations = m_container.read(locationsProvider).state().locations;
  QStringList ids;
  // This name also stands when the selected id is not in the loaded list, for instance before the
  // locations have arrived.
  QString chosenName = QStringLiteral("All Branches");
  for (const LocationModel& l : locations) {
    // Id and name are joined into one entry, so a renamed branch counts as a change just like an
    // added, removed or reordered one.
    ids << l.id + QLatin1Char('\n') + l.name;
    if (state.selectedLocationId && l.id == *state.selectedLocationId) chosenName = l.name;
  }
  // With the same entries only the selection can differ, so the existing chip is kept and told the
  // new choice.
  if (m_branchChip && ids == m_branchIds) {
    m_branchChip->setSelection(state.selectedLocationId.value_or(QString()), chosenName, true);
    return;
  }
  const QPointer<CashDrawerHistoryScreen> self(this);
  AppDropdownFilterChip<QString>::Options options;
  options.label = QStringLiteral("Branch");
  options.valueLabel = chosenName;
  options.isActive = true;
  options.isDark = m_dark;
  options.icon = LineIcon::building;
  // The empty id stands for all branches inside the chip. onSelected turns it back into nullopt,
  // the form the notifier takes for no branch filter.
  options.items.emplace_back(QString(), QStringLiteral("All Branches"));
  for (const LocationModel& l : locations) options.items.emplace_back(l.id, l.name);
  options.selectedValue = state.selectedLocationId.value_or(QString());
  options.onSelected = [self](const QString& id) {
    if (!self) return;
    self->m_container.read(cashDrawerHistoryProvider)
        .setLocationId(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
  };
  auto* chip = new AppDropdownFilterChip<QString>(std::move(options));
  chip->setObjectName(QStringLiteral("historyBranchChip"));
  chip->setAccessibleName(QStringLiteral("Branch"));
  // On the first insertion the line holds seven chips, one gap and the stretch, nine items, so
  // this is 8. The new gap goes to 8, the chip to 9, and the stretch ends up last at 10.
  const int at = m_chipLine->count() - 1;  // before the stretch
  if (m_branchChip) {
    // Replacing keeps the chip's place and the gap before it. The old chip then has no place in
    // the layout and is deleted once control is back in the event loop.
    m_chipLine->replaceWidget(m_branchChip, chip);
    m_branchChip->deleteLater();
  } else {
    m_chipLine->insertSpacing(at, 8);
    m_chipLine->insertWidget(at + 1, chip);
  }
  m_branchChip = chip;
  m_branchIds = ids;
}

// Both id keys are present in the map, but only one holds a value. A shift with id "S1" gives
// shiftId "S1" and an invalid eodId; a day record gives the reverse.
QVariantMap CashDrawerHistoryScreen::detailExtra(const DrawerEODHistoryItem& r) {
  return {{QStringLiteral("drawerDate"), r.drawerDate},
          {QStringLiteral("locationId"), historyTextOrNone(r.locationId)},
          {QStringLiteral("shiftId"), r.isShift ? QVariant(r.id) : QVariant()},
          {QStringLiteral("eodId"), r.isShift ? QVariant() : QVariant(r.id)}};
}

// The row counts within the filtered rows last given to the model, not within all loaded records.
// A row outside them is ignored.
void CashDrawerHistoryScreen::openRecord(int row) {
  if (row < 0 || row >= m_model->rowCount()) return;
  runDetached(
      historyScreenPush(&m_router, QStringLiteral("/cash-drawer/session-detail"), detailExtra(m_model->at(row))),
      "[History] open");
}

void CashDrawerHistoryScreen::refresh() {
  runDetached(runRefresh(QPointer<CashDrawerHistoryScreen>(this)), "[History]");
}

// Static and given a QPointer, because the screen may be destroyed during the fetch. m_refreshing
// lets one run through at a time, so the ring is not hidden by an earlier reload while a later one
// still runs.
QCoro::Task<> CashDrawerHistoryScreen::runRefresh(QPointer<CashDrawerHistoryScreen> self) {
  if (!self || self->m_refreshing) co_return;
  self->m_refreshing = true;
  self->m_pullRing->show();
  ProviderContainer* container = &self->m_container;
  co_await container->read(cashDrawerHistoryProvider).fetchHistory();
  // If the screen has gone, so have the flag and the ring, and there is nothing to reset.
  if (!self) co_return;
  self->m_refreshing = false;
  self->m_pullRing->hide();
}

QCoro::Task<> CashDrawerHistoryScreen::pickRange(QPointer<CashDrawerHistoryScreen> self) {
  if (!self) co_return;
  // This reference serves only up to the await. The notifier can change its state while the
  // calendar is open, so nothing below the await may use it.
  const CashDrawerHistoryState& state = self->m_container.read(cashDrawerHistoryProvider).state();
  const QDateTime now = TimeSyncService::instance().nowSriLanka();
  // Without an earlier choice the calendar opens on the last seven days: on 10 June it proposes 3
  // June to 10 June.
  DateTimeRange initial{now.addDays(-7), now};
  if (state.customDateRange) {
    // The state keeps bare dates, so midnight is added to fit the calendar's type; the times are
    // dropped again when the picked range is stored.
    initial = {QDateTime(state.customDateRange->start, QTime(0, 0)),
               QDateTime(state.customDateRange->end, QTime(0, 0))};
  }
  const std::optional<DateTimeRange> opening = initial;
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self.data(), opening, QDate(2020, 1, 1), now.addDays(1).date(), true);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  // A calendar closed without a choice gives no range, and the filters stay as they were.
  if (!self || !picked) co_return;
  self->m_container.read(cashDrawerHistoryProvider).setCustomDateRange({picked->start.date(), picked->end.date()});
}

void CashDrawerHistoryScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget gets a show event each time it reappears, but the locations need to be subscribed to
  // and requested just once.
  if (m_started) return;
  m_started = true;
  // After the first frame: the branch menu's list, with multi-branch on.
  QTimer::singleShot(0, this, [this] {
    if (!m_container.read(isMultiBranchEnabledProvider)) return;
    const QPointer<CashDrawerHistoryScreen> self(this);
    // The subscription comes before the load, so the changes the load makes already reach render()
    // and fill the branch menu.
    m_locations = m_container.listen(locationsProvider, [self] {
      if (self) self->m_renderSoon();
    });
    runDetached(m_container.read(locationsProvider).loadLocations(), "[History] locations");
  });
}

QString CashDrawerHistoryScreen::shownState() const { return m_states->stateName(); }

// Gives null for a key that no chip has.
AppFilterChip* CashDrawerHistoryScreen::chip(const QString& key) const {
  const qsizetype i = m_chipKeys.indexOf(key);
  return i < 0 ? nullptr : m_chips.at(i);
}

void CashDrawerHistoryScreen::render() {
  const CashDrawerHistoryState& state = m_container.read(cashDrawerHistoryProvider).state();
  for (int i = 0; i < m_chips.size(); ++i) {
    const QString& key = m_chipKeys.at(i);
    // One chip is marked in each group. With status "balanced" and period "this_month", the chips
    // at 2 and 5 are selected and the other five are cleared.
    m_chips.at(i)->setSelected(i < 4 ? key == state.statusFilter : key == state.selectedPeriod);
  }
  rebuildBranchChip();

  const int status = static_cast<int>(state.status);
  // True only on the render where the status turns into error. Later renders in the same failed
  // state, such as one caused by typing a search, raise no second toast. The status is recorded
  // before the early returns below, so a failure shown as a full page counts as shown too.
  const bool justFailed = state.status == HistoryStatus::error && m_lastStatus != status;
  m_lastStatus = status;
  const QString message = state.errorMessage.value_or(QString()).isEmpty() ? kFailedToLoad : *state.errorMessage;
  // The loading page appears only when there is nothing to show. With records present, a reload
  // leaves them in view and falls through to the content.
  if (state.records.isEmpty() && state.status == HistoryStatus::loading) {
    m_states->showLoading();
    return;
  }
  if (state.records.isEmpty() && state.status == HistoryStatus::error) {
    m_states->showError(message);
    return;
  }
  // A failed load with records on screen: the records are the last good load's,
  // not the period now chosen; said by a toast and a line above them.
  if (justFailed) AppToast::showError(message);
  // The text is set on every pass through here, but the line is visible only while the status is
  // error, so the next good load hides it.
  m_stale->setText(QStringLiteral("Showing the last records loaded: ") + message);
  PanelParts::showWhen(m_stale, state.status == HistoryStatus::error);
  renderContent(state);
  m_states->showContent();
}

// Figures, trend, title count and rows come from the same filtered list, so the cards always
// describe the records listed below them. The tiles and the chart are built again on each call;
// the list and the labels are kept and updated.
void CashDrawerHistoryScreen::renderContent(const CashDrawerHistoryState& state) {
  const QString code = auditui::currencyCode(m_container);
  const QList<DrawerEODHistoryItem> filtered = state.filteredRecords();
  const HistoryFigures f = cashDrawerHistory::figures(filtered);
  const QList<DrawerTrendPoint> points = cashDrawerHistory::trend(filtered);
  QWidget* content = m_states->contentPage();

  const auditText::VarianceState net = auditText::varianceState(f.netVariance);
  const QColor netColor = auditText::varianceColor(net);
  const LineIcon netIcon = auditText::varianceIcon(net);
  // The last card counts over plus short, while the match rate card subtracts the balanced from
  // the audited. The two agree as long as each audited record is over, short or balanced.
  const int discrepancies = f.overCount + f.shortCount;
  const QColor blue = ThemeColors::Palette::kBlue600;
  const QColor amber = ThemeColors::Palette::kAmber600;
  const QColor green = ThemeColors::Palette::kGreen600;
  // The net variance is shown without its sign, so the badge, colour and icon have to tell over
  // from short. With 2 over, 1 short and 7 balanced of 10 audited, the cards read "2 Over • 1
  // Short • 7 Balanced", "7 / 10 MATCHED", "3 discrepancies flagged" and a discrepancy count of 3.
  const QList<AuditFigure> figures{
      {QStringLiteral("NET VARIANCE"), auditText::money(std::abs(f.netVariance), code),
       auditText::netBadge(f.netVariance), netColor, netIcon, netColor,
       QString::number(f.overCount) + QStringLiteral(" Over • ") + QString::number(f.shortCount) +
           QStringLiteral(" Short • ") + QString::number(f.balancedCount) + QStringLiteral(" Balanced")},
      {QStringLiteral("PHYSICAL CASH AUDITED"), auditText::money(f.totalPhysicalCash, code),
       QString::number(f.totalAudited) + QStringLiteral(" SESSIONS"), blue, LineIcon::dollarCircle, blue,
       QStringLiteral("Expected: ") + auditText::money(f.totalExpectedCash, code)},
      {QStringLiteral("BALANCE MATCH RATE"), auditText::percent(f.matchRate),
       QString::number(f.balancedCount) + QStringLiteral(" / ") + QString::number(f.totalAudited) +
           QStringLiteral(" MATCHED"),
       auditText::matchRateColor(f.matchRate), LineIcon::pieChart, green,
       QString::number(f.totalAudited - f.balancedCount) + QStringLiteral(" discrepancies flagged")},
      {QStringLiteral("AUDIT DISCREPANCIES"), QString::number(discrepancies),
       QString::number(f.overCount) + QStringLiteral(" OVER / ") + QString::number(f.shortCount) +
           QStringLiteral(" SHORT"),
       discrepancies != 0 ? amber : green, LineIcon::exclamationCircle, amber,
       QStringLiteral("Across ") + QString::number(f.totalAudited) + QStringLiteral(" reconciliation periods")},
  };
  auto* tiles = new AuditFigureTiles(figures, m_dark, content);
  // Later renders put the new tiles in the old ones' place before deleting those; the first render
  // inserts them just below the stale notice.
  if (m_figures) {
    m_content->replaceWidget(m_figures, tiles);
    delete m_figures;
  } else {
    m_content->insertWidget(1, tiles);
  }
  m_figures = tiles;

  // Deleting the chart also takes it out of the layout. The pointer is cleared because no new
  // chart may follow, and trend() then has to return null.
  if (m_trend) {
    delete m_trend;
    m_trend = nullptr;
  }
  // A trend needs at least two points; with one or none the chart is left out.
  if (points.size() >= 2) {
    m_trend = new HistoryTrendChart(points, code, m_dark, content);
    // The earlier selection is restored before the signal is connected, so restoring it cannot
    // overwrite m_trendSelected. After that, each choice by the user is stored for the next
    // rebuild.
    m_trend->frame()->select(m_trendSelected);
    connect(m_trend->frame(), &ChartFrame::selectionChanged, this, [this](int index) { m_trendSelected = index; });
    m_content->insertWidget(m_content->indexOf(m_figures) + 1, m_trend);
  }

  m_listTitle->setText(QStringLiteral("AUDITED SESSIONS (") + QString::number(filtered.size()) + QLatin1Char(')'));
  PanelParts::showWhen(m_listHint, !filtered.isEmpty());
  m_model->setRows(filtered, code);
  // The list and the empty notice are shown by opposite conditions, so exactly one of them is
  // visible.
  PanelParts::showWhen(m_list, !filtered.isEmpty());
  PanelParts::showWhen(m_empty, filtered.isEmpty());
}
