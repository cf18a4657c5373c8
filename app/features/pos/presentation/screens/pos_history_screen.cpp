/*
 * Builds the sales history page and turns what the user does into calls on providers. The sales,
 * filters and upload queue live in those providers; the page itself keeps little more than the
 * chosen preset and its widgets. A chip or the search bar sends a filter to posHistoryProvider,
 * whose change notice schedules render(), which copies the state into the chips, the list model
 * and the body page. Uploads go through syncNotifierProvider in the same way, with renderSync()
 * drawing the button. Work that waits runs as detached static coroutines, which look at a QPointer
 * to the page again after waiting before they touch it. The constructor builds the widgets and
 * renders once, and the first show then applies a range given by the route.
 */
#include "features/pos/presentation/screens/pos_history_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/pos_history_provider.h"
#include "features/pos/presentation/providers/sync_provider.h"
#include "features/pos/presentation/widgets/pos_history_screen/day_sales_group.h"
#include "features/pos/presentation/widgets/pos_history_screen/pos_history_list.h"
#include "features/pos/presentation/widgets/pos_history_screen/pos_history_sale_card.h"
#include "features/pos/presentation/widgets/pos_history_screen/pos_page_parts.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/shown_watch.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/branch_filter_chip.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Pixels before the end of the list at which the next page is asked for.
constexpr int kPagingReach = 200;

// The location is taken by value so that the coroutine has its own copy for as long as the push is
// awaited.
QCoro::Task<> pushLocation(AppRouter* router, QString location) {
  auto pushed = router->push(std::move(location));
  co_await std::move(pushed);
}

// Reads just the first ten characters, so "2024-03-05T23:59:59" and "2024-03-05" both give 5 March
// 2024. Text that does not start with an ISO date gives an invalid QDate, which rangeLabel()
// checks for.
QDate dateOf(const QString& text) { return QDate::fromString(text.left(10), Qt::ISODate); }

}  // namespace

// Subscribes first, then builds the app bar, search, filter row and list from top to bottom, and
// calls render() last because that touches nearly all of these widgets.
PosHistoryScreen::PosHistoryScreen(ProviderContainer& container, AppRouter& router, QString dateFrom, QString dateTo,
                                   QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_routeFrom(std::move(dateFrom)),
      m_routeTo(std::move(dateTo)) {
  setObjectName(QStringLiteral("posHistoryScreen"));
  // Read once: the children below take their colours from this value, and the page does not listen
  // to the theme afterwards.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // A QWidget subclass needs this attribute to paint a style sheet background. The
  // "#posHistoryScreen" selector keeps the colour off the child widgets.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#posHistoryScreen { background: %1; }")
          .arg((m_dark ? AppTheme::darkTheme(nullptr) : AppTheme::lightTheme(nullptr)).scaffoldBackground.name()));
  // Must be settled before buildAppBar(), which reads it to decide whether to add the analytics
  // button.
  m_offersAnalytics = mayOpenAnalytics(container);
  // The callbacks and detached tasks below can run after the page is gone, so they hold this
  // guarded pointer and test it first.
  const QPointer<PosHistoryScreen> self(this);
  // Watching the history keeps it alive while the page shows.
  m_history = container.listen(posHistoryProvider, [self] {
    // Rendering waits for the next turn of the event loop, so it does not run inside the
    // provider's own notification. With the page as the timer's context, the call is dropped if
    // the page is destroyed in between.
    if (self) QTimer::singleShot(0, self, [self] { self->render(); });
  });
  // A sale made while the page lies under others is read when it shows again.
  watchShown(this, container, posHistoryProvider);
  // Redraws the sync button directly. This may come before the app bar has built the button, in
  // which case renderSync() returns at once.
  m_sync = container.listen(syncNotifierProvider, [self] {
    if (self) self->renderSync();
  });
  // The business supplies the currency shown on the cards, which render() passes to the delegate
  // through relayoutList().
  m_business = container.listen(businessProvider, [self] {
    if (self) QTimer::singleShot(0, self, [self] { self->render(); });
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  buildAppBar();
  layout->addWidget(m_appBar);

  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 12, 16, 0);
  column->setSpacing(10);
  // Seeds the search text and the branch chip, so a page opened while filters are in force shows
  // them. render() later updates the chips but not the search text.
  const PosHistoryState& state = container.read(posHistoryProvider).state();

  AppSearchBarOptions search;
  search.initialQuery = state.searchQuery;
  search.hintText = QStringLiteral("Search by bill number, customer, product or note...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 1;
  search.isDark = m_dark;
  // An empty widget of zero size fills the trailing slot, so nothing is visible there.
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [self](const QString& text) {
    if (!self) return;
    // Only the query is set here; the other handlers likewise fill in just the fields they change
    // and leave the rest at their defaults.
    PosHistoryFilters f;
    f.searchQuery = text.trimmed();
    runDetached(self->m_container.read(posHistoryProvider).applyFilters(f), "PosHistoryScreen.search");
  };
  m_search = new AppSearchBar(std::move(search), content);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search POS sales"));
  column->addWidget(m_search);

  // The filter row.
  auto* chipRow = new QWidget;
  chipRow->setObjectName(QStringLiteral("posHistoryFilterBar"));
  auto* chips = new QHBoxLayout(chipRow);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);
  m_branchChip = new BranchFilterChip(
      container, state.locationId,
      [self](std::optional<QString> id) {
        if (!self) return;
        // The branch has its own setter on the provider instead of going through applyFilters().
        // An id without a value is passed on as it is.
        runDetached(self->m_container.read(posHistoryProvider).setLocationFilter(std::move(id)),
                    "PosHistoryScreen.branch");
      },
      m_dark, chipRow);
  chips->addWidget(m_branchChip);
  const QList<std::pair<QString, QString>> periods{{QStringLiteral("All"), QStringLiteral("all")},
                                                   {QStringLiteral("Today"), QStringLiteral("today")},
                                                   {QStringLiteral("This Week"), QStringLiteral("week")},
                                                   {QStringLiteral("This Month"), QStringLiteral("month")}};
  // Chips and keys are appended in step, so index i means the same period in both lists. render()
  // relies on this to find the selected chip.
  for (const auto& [label, key] : periods) {
    // The key refers into a list that ends with the constructor, so the click handler captures a
    // copy.
    const QString value = key;
    auto* chip = new AppFilterChip(label, key == m_activePreset, m_dark, {}, chipRow);
    chip->setAccessibleName(label);
    connect(chip, &QAbstractButton::clicked, this, [this, value] { setPresetFilter(value); });
    m_periodChips << chip;
    m_periodKeys << key;
    chips->addWidget(chip);
  }
  m_rangeChip = new AppDateRangeChip(
      QStringLiteral("Custom Range"), false, m_dark,
      [self] {
        if (self) runDetached(pickRange(self), "PosHistoryScreen.range");
      },
      {}, chipRow);
  m_rangeChip->setAccessibleName(QStringLiteral("Custom Range"));
  chips->addWidget(m_rangeChip);
  AppDropdownFilterChip<QString>::Options payment;
  payment.label = QStringLiteral("Payment");
  payment.isDark = m_dark;
  payment.icon = LineIcon::creditCard;
  // The entry with an empty value stands for no payment filter; render() shows the chip as
  // inactive for it.
  payment.items = {{QString(), QStringLiteral("All Payment Methods")},
                   {QStringLiteral("cash"), PosHistorySaleText::paymentLabel(QStringLiteral("cash"))},
                   {QStringLiteral("card"), PosHistorySaleText::paymentLabel(QStringLiteral("card"))},
                   {QStringLiteral("credit"), PosHistorySaleText::paymentLabel(QStringLiteral("credit"))}};
  payment.selectedValue = QString();
  payment.onSelected = [self](const QString& value) {
    if (!self) return;
    PosHistoryFilters f;
    f.paymentMethod = value;
    runDetached(self->m_container.read(posHistoryProvider).applyFilters(f), "PosHistoryScreen.payment");
  };
  m_paymentChip = new AppDropdownFilterChip<QString>(std::move(payment), chipRow);
  m_paymentChip->setAccessibleName(QStringLiteral("Payment"));
  chips->addWidget(m_paymentChip);
  AppDropdownFilterChip<QString>::Options sort;
  sort.label = QStringLiteral("Sort");
  sort.isDark = m_dark;
  sort.icon = LineIcon::swapArrows;
  sort.items = {{QStringLiteral("newest"), QStringLiteral("Newest First")},
                {QStringLiteral("oldest"), QStringLiteral("Oldest First")},
                {QStringLiteral("highest"), QStringLiteral("Highest Amount")},
                {QStringLiteral("lowest"), QStringLiteral("Lowest Amount")}};
  sort.selectedValue = QStringLiteral("newest");
  sort.onSelected = [self](const QString& value) {
    if (!self) return;
    PosHistoryFilters f;
    f.sortBy = value;
    runDetached(self->m_container.read(posHistoryProvider).applyFilters(f), "PosHistoryScreen.sort");
  };
  m_sortChip = new AppDropdownFilterChip<QString>(std::move(sort), chipRow);
  m_sortChip->setAccessibleName(QStringLiteral("Sort"));
  chips->addWidget(m_sortChip);
  chips->addStretch();
  // The row can be wider than the page, so it scrolls sideways with its scroll bar hidden.
  auto* chipScroll = new MouseHorizontalScroll(chipRow, {}, content);
  chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(chipScroll);

  // The list area.
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading sales");
  states.ringDiameter = 40;
  states.errorObjectName = QStringLiteral("posHistoryError");
  states.retryObjectName = QStringLiteral("posHistoryRetry");
  states.onRetry = [self] {
    if (self) runDetached(self->m_container.read(posHistoryProvider).fetchSales(), "pos.history.retry");
  };
  m_body = new AsyncView(std::move(states), content);
  TextStyle heading = AppTextStyles::h3(m_dark);
  m_empty = CentredColumn::build(
      m_body, {new IconView(LineIcon::document, PanelParts::mutedText(m_dark), 56),
               PanelParts::label(QStringLiteral("No POS Sales Found"), heading, nullptr, Qt::AlignCenter),
               PanelParts::label(QStringLiteral("Create sales or clear active filters."),
                                 AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)});
  m_body->setEmptyPage(m_empty);
  m_list = new QWidget(m_body);
  auto* listColumn = new QVBoxLayout(m_list);
  listColumn->setContentsMargins(0, 0, 0, 0);
  listColumn->setSpacing(0);
  // The ring sits above the list in the same column and takes up room only while pullToRefresh()
  // has it shown.
  m_pullRing = new ProgressRing(QStringLiteral("Refreshing"), 24, Tokens::light().brand, m_list);
  m_pullRing->hide();
  listColumn->addWidget(m_pullRing, 0, Qt::AlignHCenter);
  m_model = new PosHistoryListModel(this);
  // The delegate paints the cards instead of using a widget per card, so it reports which part of
  // which sale was hit, and the action is chosen here.
  m_delegate = new PosHistoryListDelegate(
      m_model,
      [self](const PosSaleModel& sale, PosHistoryListDelegate::Part part) {
        if (!self) return;
        switch (part) {
          case PosHistoryListDelegate::Part::card:
          case PosHistoryListDelegate::Part::viewDetails:
            self->openSale(sale);
            break;
          case PosHistoryListDelegate::Part::resolve:
            runDetached(
                PosHistorySaleCard::showResolveConflictDialog(QPointer<QWidget>(self.data()), &self->m_container, sale),
                "PosHistoryScreen.resolve");
            break;
          case PosHistoryListDelegate::Part::sendAgain:
            // The queue is keyed by the local id; a sale without one falls back to its plain id.
            runDetached(userSync(self, &self->m_container, sale.localId.value_or(sale.id)), "PosHistoryScreen.again");
            break;
        }
      },
      this);
  m_view = new QListView(m_list);
  m_view->setObjectName(QStringLiteral("posHistoryList"));
  m_view->setAccessibleName(QStringLiteral("POS sales"));
  m_view->setModel(m_model);
  m_view->setItemDelegate(m_delegate);
  setUpCardList(m_view);
  // Nothing is ever selected in the list. The keyboard position is the view's current row together
  // with the delegate's focus slot, which names the card within that row.
  m_view->setSelectionMode(QAbstractItemView::NoSelection);
  // Two filters are needed: resizes are watched on the viewport, key presses on the view itself.
  m_view->viewport()->installEventFilter(this);
  m_view->installEventFilter(this);
  auto* pull = new PullToRefresh(
      m_view, [this] { pullToRefresh(); }, this);
  pull->watch(m_empty);
  connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &PosHistoryScreen::onScrolled);
  listColumn->addWidget(m_view, 1);
  m_body->setContentPage(m_list);
  column->addWidget(m_body, 1);
  layout->addWidget(content, 1);

  // Tab moves in the order seen on the page: search, branch, periods, custom range, payment, sort,
  // then the list.
  QList<QWidget*> chain{m_search->lineEdit(), m_branchChip};
  for (AppFilterChip* c : m_periodChips) chain << c;
  chain << m_rangeChip << m_paymentChip << m_sortChip << m_view;
  PanelParts::setTabChain(chain);
  render();
}

PosHistoryScreen::~PosHistoryScreen() = default;

// The three named roles pass outright. For anyone else one of the two features is enough; without
// a signed-in user the role is empty and the features alone decide.
bool PosHistoryScreen::mayOpenAnalytics(ProviderContainer& container) {
  const std::optional<UserModel>& user = container.read(authProvider).state().user;
  const QString role = user ? user->role : QString();
  if (role == QLatin1String("business_owner") || role == QLatin1String("admin") || role == QLatin1String("manager")) {
    return true;
  }
  return container.read(featureProvider(QStringLiteral("analytics"))) ||
         container.read(featureProvider(QStringLiteral("business_financials")));
}

void PosHistoryScreen::buildAppBar() {
  const QPointer<PosHistoryScreen> self(this);
  const QColor iconColor = PanelParts::strongText(m_dark);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("POS Sales History");
  bar.leading = PosPageParts::backButton(&m_router, QStringLiteral("/analytics?tab=pl"), iconColor);
  std::vector<AppBarWidgetBuilder> actions;
  actions.emplace_back([self, iconColor]() -> QWidget* {
    auto* button = new BusyIconButton(QStringLiteral("Sync offline bills"), LineIcon::refresh, iconColor, 40, 22);
    // The button is the connection's context, so the connection ends with the button and not with
    // the page.
    QObject::connect(button, &QAbstractButton::clicked, button, [self] {
      if (self) self->startSync();
    });
    if (self) {
      // renderSync() casts this pointer back to BusyIconButton, so a button of another type must
      // not be stored here.
      self->m_syncButton = button;
      // Sync changes that arrived before the button existed were skipped, so the current count and
      // busy state are drawn once it is in place.
      QTimer::singleShot(0, button, [self] {
        if (self) self->renderSync();
      });
    }
    return button;
  });
  if (m_offersAnalytics) {
    actions.emplace_back([self, iconColor]() -> QWidget* {
      auto* button = new AppIconButton(QStringLiteral("POS Analytics"), LineIcon::barChart, iconColor, 40, 22);
      QObject::connect(button, &QAbstractButton::clicked, button, [self] {
        if (self) runDetached(pushLocation(&self->m_router, QStringLiteral("/pos/analytics")), "PosHistory.analytics");
      });
      if (self) self->m_analyticsButton = button;
      return button;
    });
  }
  bar.actions = makeAppBarActions(std::move(actions));
  m_appBar = new CustomAppBar(m_container, bar, this);
}

// Only the three known labels pass through. Whatever else paymentLabel() returns, such as for an
// empty value, becomes "All".
QString PosHistoryScreen::getPaymentMethodLabel(const QString& value) {
  const QString label = PosHistorySaleText::paymentLabel(value);
  return label == QLatin1String("Cash") || label == QLatin1String("Card") || label == QLatin1String("Pay Later")
             ? label
             : QStringLiteral("All");
}

// Gives the short chip texts, which differ from the longer menu entries. An unknown key reads as
// "Newest", the order the chip starts with.
QString PosHistoryScreen::sortLabel(const QString& value) {
  if (value == QLatin1String("oldest")) return QStringLiteral("Oldest");
  if (value == QLatin1String("highest")) return QStringLiteral("Highest");
  if (value == QLatin1String("lowest")) return QStringLiteral("Lowest");
  return QStringLiteral("Newest");
}

// A missing or unreadable end gives the neutral label. Month names are English whatever the
// device's language, and the year is left out: 28 December 2024 to 3 January 2025 reads "28 Dec –
// 03 Jan".
QString PosHistoryScreen::rangeLabel(const QString& dateFrom, const QString& dateTo) {
  const QDate from = dateOf(dateFrom);
  const QDate to = dateOf(dateTo);
  if (dateFrom.isEmpty() || dateTo.isEmpty() || !from.isValid() || !to.isValid()) {
    return QStringLiteral("Custom Range");
  }
  const QLocale en(QLocale::English);
  return en.toString(from, QStringLiteral("dd MMM")) + QStringLiteral(" \u2013 ") +
         en.toString(to, QStringLiteral("dd MMM"));
}

// The ranges end today, not at the end of the week or month. A key that is not a named period,
// "all" included, gives two empty bounds.
std::pair<QString, QString> PosHistoryScreen::presetRange(const QString& key, QDate today) {
  if (key == QLatin1String("today"))
    return {PosHistoryNotifier::startOfDay(today), PosHistoryNotifier::endOfDay(today)};
  if (key == QLatin1String("week")) {
    // dayOfWeek() counts from 1 for Monday to 7 for Sunday. On Thursday 14 March 2024 it is 4, so
    // 3 days are taken off and the range starts on Monday 11 March; on a Monday nothing is taken
    // off.
    return {PosHistoryNotifier::startOfDay(today.addDays(-(today.dayOfWeek() - 1))),
            PosHistoryNotifier::endOfDay(today)};
  }
  if (key == QLatin1String("month")) {
    return {PosHistoryNotifier::startOfDay(QDate(today.year(), today.month(), 1)), PosHistoryNotifier::endOfDay(today)};
  }
  return {QString(), QString()};
}

// The preset is stored before render() so that the chip answers the click at once. The filtered
// sales follow later, through the history subscription.
void PosHistoryScreen::setPresetFilter(const QString& key) {
  m_activePreset = key;
  // "Today" is the date in Sri Lanka as the time service gives it, not the device's local date,
  // which can differ around midnight.
  const auto [from, to] = presetRange(key, TimeSyncService::instance().nowSriLanka().date());
  PosHistoryFilters f;
  f.dateFrom = from;
  f.dateTo = to;
  render();
  runDetached(m_container.read(posHistoryProvider).applyFilters(f), "PosHistoryScreen.preset");
}

QCoro::Task<> PosHistoryScreen::pickRange(QPointer<PosHistoryScreen> self) {
  if (!self) co_return;
  // This reference into the provider's state is used only before the wait; the state may change
  // while the dialog is open.
  const PosHistoryState& s = self->m_container.read(posHistoryProvider).state();
  QCoro::Task<std::optional<std::pair<QDate, QDate>>> dialog = PosPageParts::pickDays(self, s.dateFrom, s.dateTo);
  const std::optional<std::pair<QDate, QDate>> picked = co_await std::move(dialog);
  // The page may have been closed while the dialog was open. Without a picked range the preset and
  // the filters stay as they were.
  if (!self || !picked) co_return;
  self->m_activePreset = QStringLiteral("custom");
  PosHistoryFilters f;
  f.dateFrom = PosHistoryNotifier::startOfDay(picked->first);
  f.dateTo = PosHistoryNotifier::endOfDay(picked->second);
  // The chip's label comes from the provider's dates, not from the picked ones, so the new range
  // shows once the filter has reached the state.
  self->render();
  runDetached(self->m_container.read(posHistoryProvider).applyFilters(f), "PosHistoryScreen.custom");
}

void PosHistoryScreen::applyRouteRange() {
  // Both ends are required; with only one given, the filters already in force stay.
  if (m_routeFrom.isEmpty() || m_routeTo.isEmpty()) return;
  m_activePreset = QStringLiteral("custom");
  PosHistoryFilters f;
  // A bare date stands for its whole day: the last day is not lost.
  f.dateFrom = PosHistoryNotifier::widenedBound(m_routeFrom, false);
  f.dateTo = PosHistoryNotifier::widenedBound(m_routeTo, true);
  render();
  runDetached(m_container.read(posHistoryProvider).applyFilters(f), "PosHistoryScreen.route");
}

void PosHistoryScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  relayoutList();
  // The layout is refreshed on every show, but the route range is applied only on the first.
  // Otherwise, coming back to the page would overwrite a filter the user has chosen since.
  if (m_started) return;
  m_started = true;
  // Deferred so that the filter change and its render run after this show event has been handled.
  QTimer::singleShot(0, this, [this] { applyRouteRange(); });
}

void PosHistoryScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayoutList();
}

// Passes the viewport's width to both delegate and model, which must agree on it: the delegate
// sizes the cards and the model decides how many go in a row. Called on show, on resize and from
// render().
void PosHistoryScreen::relayoutList() {
  const int width = m_view->viewport()->width();
  const BusinessState& business = m_container.read(businessProvider).state();
  // Until a business is loaded, amounts are shown in LKR.
  const QString currency = business.business ? business.currencyCode() : QStringLiteral("LKR");
  m_delegate->setLook(width, m_dark, currency);
  m_model->setColumns(PosHistoryListModel::columnsFor(width));
  // The card sizes depend on the width just set, which the view cannot know from the model, so the
  // layout is forced.
  m_view->doItemsLayout();
  m_view->viewport()->update();
}

QString PosHistoryScreen::shownBody() const {
  // The body has no state until showState() has been called; that case falls through to "list".
  const std::optional<AsyncView::State> state = m_body->state();
  if (state == AsyncView::State::loading) return QStringLiteral("loading");
  if (state == AsyncView::State::empty) return QStringLiteral("empty");
  if (state == AsyncView::State::error) return QStringLiteral("error");
  return QStringLiteral("list");
}

bool PosHistoryScreen::isPullRefreshing() const { return m_refreshing; }

AppIconButton* PosHistoryScreen::syncButton() const { return m_syncButton.data(); }

AppIconButton* PosHistoryScreen::analyticsButton() const { return m_analyticsButton.data(); }

// Copies the whole history state into the widgets. It changes no filter itself, so it can be
// called again at any time after construction.
void PosHistoryScreen::render() {
  const PosHistoryState& s = m_container.read(posHistoryProvider).state();
  for (int i = 0; i < m_periodChips.size(); ++i) m_periodChips[i]->setSelected(m_periodKeys[i] == m_activePreset);
  // The custom chip lights up only when the provider really holds both dates, so it stays neutral
  // while a chosen range has not arrived there.
  const bool custom = m_activePreset == QLatin1String("custom") && !s.dateFrom.isEmpty() && !s.dateTo.isEmpty();
  m_rangeChip->setLabel(custom ? rangeLabel(s.dateFrom, s.dateTo) : QStringLiteral("Custom Range"));
  m_rangeChip->setActive(custom);
  if (custom) {
    // Clearing a custom range goes back to today, not to all sales.
    m_rangeChip->setOnClear([this] { setPresetFilter(QStringLiteral("today")); });
  } else {
    m_rangeChip->setOnClear({});
  }
  m_paymentChip->setSelection(s.paymentMethod, getPaymentMethodLabel(s.paymentMethod), !s.paymentMethod.isEmpty());
  // "newest" is the default order, so the chip counts as active only for another one.
  m_sortChip->setSelection(s.sortBy, sortLabel(s.sortBy), s.sortBy != QLatin1String("newest"));
  m_branchChip->setSelectedLocationId(s.locationId);

  // The new rows can move the list, so the position is kept and put back after the layout, when
  // the scroll range is right again. A shorter list clamps it: from 900 with a new maximum of 400
  // it lands on 400.
  const int scrolled = m_view->verticalScrollBar()->value();
  relayoutList();
  m_model->setSales(s.sales, s.isLoadingMore);
  m_view->doItemsLayout();
  m_view->verticalScrollBar()->setValue(scrolled);
  // Without a current row the arrow keys and Enter would have no card to act on, so the keyboard
  // position starts at row 1, first card. A row the user has already reached is left alone.
  if (m_view->currentIndex().isValid() == false && m_model->rowCount() > 1) {
    m_view->setCurrentIndex(m_model->index(1, 0));
    m_delegate->setFocusSlot(0);
  }
  // Loading while nothing is held, then the sales, the failure of a first load
  // that left nothing to list (with "Retry"), or the empty page.
  const bool failed = s.status == PosHistoryStatus::error && s.sales.isEmpty();
  QString failure = s.errorMessage.value_or(QString());
  // An error without a message still needs a text on the error page.
  if (failed && failure.isEmpty()) failure = QStringLiteral("Could not load sales");
  // Since a failure counts only when there are no sales, a failed refresh with 30 sales on the
  // page keeps the list instead of replacing it with the error page.
  m_body->showState(
      AsyncView::decide(s.status == PosHistoryStatus::loading, !s.sales.isEmpty(), failed, s.sales.isEmpty()), failure);
  renderSync();
}

void PosHistoryScreen::renderSync() {
  // The app bar creates the button through a builder, so it may not exist yet; the builder
  // schedules a call of its own.
  if (!m_syncButton) return;
  const SyncState& sync = m_container.read(syncNotifierProvider).state();
  // The arrows give way to the ring while an upload runs; the amber count of the
  // bills waiting otherwise.
  auto* button = static_cast<BusyIconButton*>(m_syncButton.data());
  // Disabled while an upload runs, so a click cannot start a second one.
  button->setEnabled(!sync.isSyncing);
  button->setBusy(sync.isSyncing);
  button->setBadge(sync.pendingCount);
  const QString tip = sync.pendingCount == 0 ? QStringLiteral("Sync offline bills")
                                             : QStringLiteral("Sync %1 offline bill(s) now").arg(sync.pendingCount);
  button->setToolTip(tip);
  // The tip doubles as the accessible name, so a screen reader gets the waiting count too.
  button->setAccessibleName(tip);
}

// With a maximum of 1000, a value of 799 does nothing and 800 asks for the next page. A list that
// fits without scrolling has a maximum of 0 and asks for nothing. Further scrolling inside the
// last 200 pixels calls loadMore() again.
void PosHistoryScreen::onScrolled(int value) {
  QScrollBar* bar = m_view->verticalScrollBar();
  if (bar->maximum() <= 0 || value < bar->maximum() - kPagingReach) return;
  runDetached(m_container.read(posHistoryProvider).loadMore(), "PosHistoryScreen.more");
}

void PosHistoryScreen::openSale(const PosSaleModel& sale) {
  // A sale without an id is opened by its local id; with neither there is no page to open.
  const QString id = sale.id.isEmpty() ? sale.localId.value_or(QString()) : sale.id;
  if (id.isEmpty()) return;
  runDetached(pushLocation(&m_router, QStringLiteral("/pos/history/") + id), "PosHistoryScreen.open");
}

void PosHistoryScreen::activateFocused() {
  const QModelIndex index = m_view->currentIndex();
  if (!index.isValid()) return;
  const PosHistoryListModel::Row& row = m_model->rowAt(index.row());
  if (row.kind != PosHistoryListModel::RowKind::cards) return;
  // The slot is kept when the current row changes, so it can lie past the end of a shorter row.
  // Slot 2 carried into a row of two cards opens slot 1, the last one.
  const int slot = std::clamp(m_delegate->focusSlot(), 0, static_cast<int>(row.sales.size()) - 1);
  openSale(m_model->saleAt(row, slot));
}

void PosHistoryScreen::pullToRefresh() {
  // Further pulls are ignored until refreshFlow() clears the flag.
  if (m_refreshing) return;
  m_refreshing = true;
  m_pullRing->show();
  runDetached(refreshFlow(QPointer<PosHistoryScreen>(this), &m_container), "PosHistoryScreen.pull");
}

// The container is passed separately because the page may be gone after the wait. It must itself
// outlive the task.
QCoro::Task<> PosHistoryScreen::refreshFlow(QPointer<PosHistoryScreen> self, ProviderContainer* container) {
  co_await container->read(posHistoryProvider).refresh();
  if (!self) co_return;
  self->m_refreshing = false;
  self->m_pullRing->hide();
}

bool PosHistoryScreen::eventFilter(QObject* watched, QEvent* event) {
  if (!m_view) return QWidget::eventFilter(watched, event);
  // The cards follow the list's own width (known only once its layout ran).
  if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
    // Deferred because laying out the items can show or hide the scroll bar, which resizes the
    // viewport again.
    QTimer::singleShot(0, this, [this] { relayoutList(); });
  }
  if (watched == m_view && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex index = m_view->currentIndex();
    // A row that does not hold cards counts as zero, which keeps the focus slot at 0 below.
    const int cards = index.isValid() && m_model->rowAt(index.row()).kind == PosHistoryListModel::RowKind::cards
                          ? static_cast<int>(m_model->rowAt(index.row()).sales.size())
                          : 0;
    switch (key->key()) {
      case Qt::Key_Left:
        m_delegate->setFocusSlot(std::max(0, m_delegate->focusSlot() - 1));
        m_view->viewport()->update();
        return true;
      case Qt::Key_Right:
        // Stops at the last card: with three cards, slot 2 stays 2. The key is consumed even when
        // nothing moves, so the list does not act on it as well.
        m_delegate->setFocusSlot(std::min(std::max(0, cards - 1), m_delegate->focusSlot() + 1));
        m_view->viewport()->update();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        activateFocused();
        return true;
      // Other keys, such as Up and Down, go on to the list, which changes the current row.
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PosHistoryScreen::startSync() {
  runDetached(syncFlow(QPointer<PosHistoryScreen>(this), &m_container), "PosHistoryScreen.sync");
}

QCoro::Task<> PosHistoryScreen::syncFlow(QPointer<PosHistoryScreen> self, ProviderContainer* container) {
  const int pending = container->read(syncNotifierProvider).state().pendingCount;
  // With nothing waiting there is no upload to run, but the sales are still fetched again, so the
  // button also serves as a reload.
  if (pending == 0) {
    AppToast::show(QStringLiteral("All offline bills are already synced"));
    co_await container->read(posHistoryProvider).fetchSales();
    co_return;
  }
  AppToast::show(QStringLiteral("Syncing %1 offline bill(s)...").arg(pending));
  try {
    // A user's sync: refused sales are sent again.
    co_await container->read(syncNotifierProvider).drainQueue(true);
  } catch (const std::exception& e) {
    // The failure is only logged here; what the user is told depends on what is left in the queue
    // afterwards.
    qWarning().noquote() << "[PosHistoryScreen] sync failed:" << e.what();
  }
  if (!self) co_return;
  co_await container->read(posHistoryProvider).fetchSales();
  // Checked again after the second wait, so no result is announced for a page that has been left.
  if (!self) co_return;
  const SyncState& after = container->read(syncNotifierProvider).state();
  // Refused sales stay in the queue with the server's answer on their cards;
  // only the others are counted as not reaching the server.
  const int refused = static_cast<int>(after.rejectedSales.size());
  // With 5 bills pending and 2 of them refused, 3 did not get through. The lower bound keeps the
  // count from going negative should the two figures disagree.
  const int unsent = std::max(0, after.pendingCount - refused);
  if (unsent > 0) {
    AppToast::showError(QStringLiteral("%1 bill(s) could not be synced. Check connection.").arg(unsent));
  } else if (refused > 0) {
    // Reached only when refusals are all that is left. The count covers them all, but the message
    // quoted is the first one's.
    AppToast::showError(QStringLiteral("The server refused %1 bill(s): ").arg(refused) +
                        after.rejectedSales.first().message);
  } else {
    AppToast::showSuccess(QStringLiteral("All offline bills synced successfully!"));
  }
}

// Sends the whole queue, not just the one bill, but reports only on the bill whose card was used.
// The id is taken by value so that it stays valid across the wait.
QCoro::Task<> PosHistoryScreen::userSync(QPointer<PosHistoryScreen> self, ProviderContainer* container,
                                         QString localId) {
  // An upload already running is left to finish, and this request ends without a message.
  if (container->read(syncNotifierProvider).state().isSyncing) co_return;
  AppToast::show(QStringLiteral("Syncing offline bills with server..."));
  try {
    co_await container->read(syncNotifierProvider).drainQueue(true);
  } catch (const std::exception& e) {
    qWarning().noquote() << "[PosHistoryScreen] sync failed:" << e.what();
  }
  if (!self) co_return;
  const SyncState& after = container->read(syncNotifierProvider).state();
  // Refusals are looked up before the queue, because a refused bill stays queued and would
  // otherwise be reported as a connection problem.
  for (const RejectedSale& r : after.rejectedSales) {
    if (r.localId == localId) {
      AppToast::showError(QStringLiteral("The server refused this bill: ") + r.message);
      co_return;
    }
  }
  // A bill still in the box without a refusal did not get through; one that has left it counts as
  // uploaded.
  const bool stillQueued = container->read(posHiveProvider).unSyncedInvoicesBox().containsKey(localId);
  if (stillQueued) {
    AppToast::showError(QStringLiteral("Could not reach server. Check your connection."));
  } else {
    AppToast::showSuccess(QStringLiteral("Bill synced to server successfully!"));
  }
}
