/*
 * Renders one location from provider state. The constructor builds the fixed frame and subscribes;
 * a provider change or a change of width class then queues a render, and render picks the loading,
 * error or main view. The main page is built once: later renders replace its hero and figures,
 * while the tab content is rebuilt when another tab is chosen. User actions start coroutines that
 * hold the screen weakly, since it may be closed before they finish. Those that open the editor or
 * change the default end in handleRefresh, whose new state comes back through the same
 * subscriptions.
 */
#include "features/locations/presentation/screens/location_detail_screen.h"

#include "features/analytics/presentation/providers/location_revenue_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/employees/presentation/providers/employees_provider.h"
#include "features/locations/presentation/providers/location_detail_provider.h"
#include "features/locations/presentation/providers/locations_provider.h"
#include "features/locations/presentation/widgets/location_analytics_tab.h"
#include "features/locations/presentation/widgets/location_staff_list.h"
#include "features/locations/presentation/widgets/location_stock_table.h"
#include "features/locations/presentation/widgets/location_transfers_tab.h"
#include "features/locations/presentation/widgets/location_ui.h"
#include "features/stock_transfers/presentation/providers/stock_transfer_providers.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/url_launcher.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tap_frame.h"
#include "session/providers/active_branch_id.h"
#include "session/widgets/location_type_badge.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace {

// Taken from the light tokens whatever the theme, so the accent on this page is the same in dark
// mode.
const QColor& kBlue = Tokens::light().brand;
const QColor& kTeal = ThemeColors::Palette::Vivid::kTeal500;

// totalUnits holds either a qint64 or a double, and both are rounded to a whole number, halves
// away from zero. The English locale puts commas between the thousands whatever the system's
// language: 1234.5 becomes 1235 and is shown as "1,235".
QString unitsGrouped(const StockSummaryModel& summary) {
  double units = 0;
  if (const auto* whole = std::get_if<qint64>(&summary.totalUnits)) {
    units = double(*whole);
  } else {
    units = std::get<double>(summary.totalUnits);
  }
  return QLocale(QLocale::English).toString(qint64(std::llround(units)));
}

}  // namespace

// Coroutines behind the page's buttons. They are static and take their arguments by value, so the
// coroutine frame owns what it needs while suspended. The screen comes in as a QPointer, which
// turns null when the widget is destroyed; each one tests it again after a wait before using the
// screen.
struct LocationDetailTasks {
  // Waits for the push to complete, drops the page's result and refreshes whatever that result
  // was, so an edit shows up here without the editor having to report it. Nothing is refreshed
  // when the screen has gone in the meantime.
  static QCoro::Task<> afterPage(QPointer<LocationDetailScreen> self, AppRouter* router, QString path, std::any extra) {
    QCoro::Task<std::any> page = router->push(std::move(path), std::move(extra));
    co_await std::move(page);
    if (!self) co_return;
    QCoro::Task<> refresh = self->handleRefresh();
    co_await std::move(refresh);
  }

  // Asks the branch source to switch and tells the user which way it went; false gives a warning,
  // not an error. No refresh is needed for the hero's active mark, because the screen listens to
  // the active branch. An exception is not caught here and leaves through the task.
  static QCoro::Task<> switchTo(QPointer<LocationDetailScreen> self, std::shared_ptr<ActiveLocationIdSource> branch,
                                LocationModel location) {
    QCoro::Task<bool> request = branch->switchTo(location.id);
    const bool switched = co_await std::move(request);
    if (!self) co_return;
    if (switched) {
      AppToast::showSuccess(QStringLiteral("Switched workspace to ") + location.name);
    } else {
      AppToast::showWarning(QStringLiteral("The workspace was not switched to ") + location.name + QLatin1Char('.'));
    }
  }

  // A failure ends here: its text is shown if the screen still exists, and no refresh follows.
  // Success means that the back end made the change, even if the reload of the list afterwards
  // failed. The refresh is still needed, because this page draws from its own detail provider and
  // not from the list.
  static QCoro::Task<> setDefault(QPointer<LocationDetailScreen> self, std::shared_ptr<LocationsNotifier> locations,
                                  LocationModel location) {
    try {
      QCoro::Task<> change = locations->setDefaultLocation(location.id);
      co_await std::move(change);
    } catch (const std::exception& e) {
      if (self) AppToast::showError(ErrorText::userMessage(e));
      co_return;
    }
    if (!self) co_return;
    AppToast::showSuccess(location.name + QStringLiteral(" is now the default branch"));
    QCoro::Task<> refresh = self->handleRefresh();
    co_await std::move(refresh);
  }
};

// The order matters: the app bar, the state view and the scroll area must exist before the render
// at the end uses them. The theme is read once here, and everything built later takes its colours
// from m_dark.
LocationDetailScreen::LocationDetailScreen(ProviderContainer& container, AppRouter& router, QString locationId,
                                           std::optional<LocationModel> location, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_locationId(std::move(locationId)),
      m_passed(std::move(location)) {
  setObjectName(QStringLiteral("locationDetailScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_appBar = new CustomAppBar(container, {}, this);
  layout->addWidget(m_appBar);
  AsyncView::Options states;
  // The retry of the error view runs the same full refresh as the app bar's button.
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading");
  states.onRetry = [this] { refreshDetached(); };
  m_states = new AsyncView(std::move(states), this);
  m_scroll = new QScrollArea(m_states);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_states->setContentPage(m_scroll);
  layout->addWidget(m_states, 1);

  // Listeners only queue a render, so several providers changing together cost one rebuild. The
  // employees subscription has an empty callback: a change there does not redraw the hero and the
  // figures.
  const auto schedule = [this] { scheduleRender(); };
  m_detail = container.listen(locationDetailProvider(m_locationId), schedule);
  m_employees = container.listen(employeesProvider, [] {});
  m_branch = container.listen(activeBranchIdProvider, schedule);
  m_business = container.listen(businessProvider, schedule);
  // Called directly and not queued, so a location passed by the caller is on the page before the
  // widget is first shown.
  render();
}

LocationDetailScreen::~LocationDetailScreen() = default;

// Qt sends a show event each time the widget becomes visible again, for example after being
// hidden; m_started keeps the employees from being loaded on every return.
void LocationDetailScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_started) return;
  m_started = true;
  runDetached(m_container.read(employeesProvider).loadEmployees(), "LocationDetailScreen.employees");
}

void LocationDetailScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // 32 is the page layout's left and right margin, 16 each. The limit is exclusive: a width of 752
  // leaves 720 and gives the narrow grid, 753 gives the wide one. buildKpis uses the same test and
  // the two must stay equal, or the comparison with m_kpisWide would ask for renders that change
  // nothing.
  const bool wide = width() - 32 > 720;
  if (wide != m_kpisWide) scheduleRender();
}

// Merges all requests made before the event loop runs again into one render. The flag is cleared
// before render is called, so a change raised during the render queues another one instead of
// being lost. With this as the timer's context, the call is dropped if the screen is destroyed
// first.
void LocationDetailScreen::scheduleRender() {
  if (m_renderPending) return;
  m_renderPending = true;
  QTimer::singleShot(0, this, [this] {
    m_renderPending = false;
    render();
  });
}

// The provider's location wins as soon as there is one; the one passed to the constructor only
// bridges the time until then, or a load that brought none. Empty means that there is nothing to
// show yet. The result is a copy, so it stays valid when the state changes.
std::optional<LocationModel> LocationDetailScreen::shownLocation() const {
  const LocationDetailState& state = m_container.read(locationDetailProvider(m_locationId)).state();
  if (state.location) return state.location;
  return m_passed;
}

int LocationDetailScreen::currentTab() const { return m_tabIndex; }

// Goes through the tab bar, whose currentChanged signal stores the index and rebuilds the content.
// Before the page is built nothing happens, and choosing the tab already open sends no signal, so
// its widgets stay.
void LocationDetailScreen::selectTab(int index) {
  if (m_tabs) m_tabs->setCurrentIndex(index);
}

// Everything that needs the screen is read before the first wait, and the notifiers are held as
// shared pointers, so the screen may be destroyed while the loads run. Keep members out of the
// part after the first co_await.
QCoro::Task<> LocationDetailScreen::handleRefresh() {
  auto detail = m_container.readShared(locationDetailProvider(m_locationId));
  auto employees = m_container.readShared(employeesProvider);
  auto locations = m_container.readShared(locationsProvider);
  auto revenue = m_container.readShared(locationRevenueProvider(m_locationId));
  const LocationAnalyticsTab::Period period =
      LocationAnalyticsTab::datesFor(m_analyticsTab ? m_analyticsTab->selectedPreset() : QStringLiteral("all"));
  // A failed transfer list is fetched again; a loaded one stays as it is.
  if (m_container.read(locationTransfersProvider(m_locationId)).state().hasError()) {
    m_container.invalidate(locationTransfersProvider(m_locationId));
  }
  // A QCoro task starts when it is called, so all four loads are under way before the first wait
  // and the total time is about that of the slowest. Awaiting each call where it is made would run
  // them one after the other. The list load is forced, as an unforced one returns at once when the
  // list is filled.
  QCoro::Task<> a = detail->loadAll();
  QCoro::Task<> b = employees->loadEmployees();
  QCoro::Task<> c = locations->loadLocations(true);
  QCoro::Task<> d = revenue->fetchRevenue(period.first, period.second);
  co_await std::move(a);
  co_await std::move(b);
  co_await std::move(c);
  co_await std::move(d);
}

void LocationDetailScreen::refreshDetached() { runDetached(handleRefresh(), "LocationDetailScreen.refresh"); }

// The location travels in a std::any, so the receiver has to take it out as exactly LocationModel.
// Without a location to show there is nothing to edit and the call does nothing.
void LocationDetailScreen::editLocation() {
  const std::optional<LocationModel> location = shownLocation();
  if (!location) return;
  runDetached(LocationDetailTasks::afterPage(this, &m_router, QStringLiteral("/locations/edit/") + m_locationId,
                                             std::any(*location)),
              "LocationDetailScreen.edit");
}

// A known location beats both other views: during a reload, or after one that failed, the page
// stays up instead of falling back to the loading or error view. Only without a location does the
// loading flag decide between the two.
void LocationDetailScreen::render() {
  const LocationDetailState& state = m_container.read(locationDetailProvider(m_locationId)).state();
  const std::optional<LocationModel> location = shownLocation();
  const View view = location ? View::main : state.isLoadingLocation ? View::loading : View::error;
  CustomAppBarOptions bar;
  if (view == View::loading) bar.title = QStringLiteral("Branch Details");
  if (view == View::error) bar.title = QStringLiteral("Location Details");
  if (view == View::main) {
    bar.title = location->name;
    const QColor iconColor = m_dark ? ThemeColors::kOnAccent : ThemeColors::Palette::kSlate700;
    bar.actions = makeAppBarActions(
        {[this, iconColor]() -> QWidget* {
           return new LocationUi::GlyphButton(LocationUi::GlyphButton::Glyph::refresh, QStringLiteral("Refresh"),
                                              iconColor, [this] { refreshDetached(); });
         },
         [this, iconColor]() -> QWidget* {
           return new LocationUi::GlyphButton(LocationUi::GlyphButton::Glyph::pencil, QStringLiteral("Edit Location"),
                                              iconColor, [this] { editLocation(); });
         }});
  }
  // Options are set only when the title or the view changed, or before the page is first built, so
  // ordinary state changes leave the bar's buttons alone. Each view above sets a title, which
  // makes reading *bar.title valid; a new view has to do so too. The test must come before m_view
  // is overwritten.
  if (!m_appBar->options().title || *m_appBar->options().title != *bar.title || view != m_view ||
      (view == View::main && !m_page)) {
    m_appBar->setOptions(bar);
  }

  m_view = view;
  if (view == View::loading) {
    m_states->showLoading();
    return;
  }
  if (view == View::error) {
    m_states->showError(state.errorMessage.value_or(QStringLiteral("Location not found")));
    return;
  }

  // The page is built once; its hero, figures and tab follow the state.
  const bool fresh = !m_page;
  m_states->showContent();
  // The page outlives a change to another view, so coming back to it finds the same tab bar and
  // the same tab content.
  if (fresh) {
    m_page = new QWidget;
    m_pageLayout = new QVBoxLayout(m_page);
    m_pageLayout->setContentsMargins(16, 16, 16, 24);
    m_pageLayout->setSpacing(16);
    m_tabs = new QTabBar(m_page);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 10px 16px; font-weight: 600; color: %1; "
                                         "border-bottom: 2px solid transparent; }"
                                         "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %2; }")
                              .arg(PanelParts::mutedText(m_dark).name(), kBlue.name()));
    // The order is tied to the numbers used elsewhere: the switch in renderTab, the selectTab
    // calls of the buttons and figures, and the stock count set on index 2. The zero is replaced
    // further down in this same render. fromLatin1 limits the labels to Latin-1 characters.
    for (const char* text : {"Overview", "Analytics", "Stock (0)", "Transfers", "Staff"}) {
      m_tabs->addTab(QString::fromLatin1(text));
    }
    // Done before the signal is connected: adding the first tab and restoring the index both can
    // emit currentChanged, and the content widget does not exist yet. The first content comes from
    // the explicit renderTab call at the end of render.
    m_tabs->setCurrentIndex(m_tabIndex);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
      m_tabIndex = index;
      renderTab();
    });
    m_tabContent = new QWidget(m_page);
    auto* tabLayout = new QVBoxLayout(m_tabContent);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    m_hero = new QWidget(m_page);
    m_kpis = new QWidget(m_page);
    // Each slot keeps its place in the page layout while the widget inside it is exchanged, so a
    // rebuild need not work out where to insert.
    for (QWidget* slot : {m_hero, m_kpis}) {
      auto* slotLayout = new QVBoxLayout(slot);
      slotLayout->setContentsMargins(0, 0, 0, 0);
      m_pageLayout->addWidget(slot);
    }
    m_pageLayout->addWidget(m_tabs);
    m_pageLayout->addWidget(m_tabContent);
    m_pageLayout->addStretch();
    // The scroll area takes ownership of the page here.
    m_scroll->setWidget(m_page);
  }
  // Hero and figures are rebuilt from the state each time; the tab keeps its widgets.
  const std::pair<QWidget*, QWidget*> filled[] = {{m_hero, buildHero(*location)}, {m_kpis, buildKpis(*location)}};
  // The new widgets have no parent until the slot's layout takes them in. As provider changes only
  // queue a render, a button of the hero is not replaced from within its own click handler.
  for (const auto& [slot, built] : filled) {
    LayoutClear::clear(slot->layout());
    slot->layout()->addWidget(built);
  }
  m_tabs->setTabText(2, QStringLiteral("Stock (") + QString::number(state.totalStockCount) + QLatin1Char(')'));
  if (fresh) {
    renderTab();
  } else if (m_stockTable) {
    // The table is given new data instead of being rebuilt. Typing in its search bar changes the
    // provider's state and so leads back here; a rebuild would take the bar away from under the
    // user.
    m_stockTable->setData(state.stockItems, state.isLoadingStock, state.searchQuery, state.stockFilter);
  }
}

// Runs for the first page build and on each change of tab. The old content is cleared, so the raw
// pointers into it must be set to null at once: render and handleRefresh take a non-null pointer
// to mean that the tab is open.
void LocationDetailScreen::renderTab() {
  const std::optional<LocationModel> location = shownLocation();
  if (!location || !m_tabContent) return;
  QLayout* layout = m_tabContent->layout();
  LayoutClear::clear(layout);
  m_stockTable = nullptr;
  m_analyticsTab = nullptr;
  m_revenue.reset();
  const LocationDetailState& state = m_container.read(locationDetailProvider(m_locationId)).state();
  QWidget* content = nullptr;
  switch (m_tabIndex) {
    case 0:
      content = buildOverview(*location);
      break;
    case 1:
      m_analyticsTab = new LocationAnalyticsTab(m_container, m_router, *location, m_dark, m_tabContent);
      content = m_analyticsTab;
      break;
    case 2: {
      auto detail = m_container.readShared(locationDetailProvider(m_locationId));
      // The table's callbacks hold the notifier weakly, so the widget does not prolong its life;
      // input that arrives after it has gone is ignored.
      std::weak_ptr<LocationDetailNotifier> weak = detail;
      m_stockTable = new LocationStockTable(
          m_dark, LocationUi::currencyCode(m_container),
          [weak](const QString& query) {
            if (auto d = weak.lock()) d->setSearchQuery(query);
          },
          [weak](const QString& filter) {
            if (auto d = weak.lock()) d->setStockFilter(filter);
          },
          m_tabContent);
      // Query and filter live in the provider while the table is new on each visit, so a search is
      // still in place after a look at another tab.
      m_stockTable->searchBar()->setInitialQuery(state.searchQuery);
      m_stockTable->setData(state.stockItems, state.isLoadingStock, state.searchQuery, state.stockFilter);
      content = m_stockTable;
      break;
    }
    case 3:
      content = new LocationTransfersTab(m_container, m_router, *location, m_dark, m_tabContent);
      break;
    // Index 4, the staff tab.
    default:
      content = new LocationStaffList(m_container, m_router, location->id, m_dark, m_tabContent);
      break;
  }
  layout->addWidget(content);
}

// Returns a card without a parent; the caller's layout adopts it. Being the active branch has
// three effects here: a blue border 2 wide instead of 1, the workspace mark, and a plain label in
// place of the switch button.
QWidget* LocationDetailScreen::buildHero(const LocationModel& location) {
  const bool active = m_container.read(activeBranchIdProvider).currentLocationId() == location.id;
  QFrame* card = Card::location(m_dark, nullptr, active ? kBlue : QColor(), active ? 2 : 1, 18);
  card->setAccessibleName(QStringLiteral("LocationHeroCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 18, 20, 18);
  col->setSpacing(12);
  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  // The central store test comes first, so it decides the icon if a location should answer yes to
  // both.
  const LineIcon typeIcon = location.isCentralStore() ? LineIcon::building
                            : location.isWarehouse()  ? LineIcon::cube
                                                      : LineIcon::creditCard;
  top->addWidget(new IconView(typeIcon, active ? kBlue : kTeal, 40, card), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(8);
  titles->addWidget(LocationUi::text(location.name, AppTextStyles::h2(m_dark).withWeight(800), card));
  auto* marks = new QHBoxLayout;
  marks->setSpacing(6);
  marks->addWidget(new LocationTypeBadge(location.type, false, m_dark, card));
  // The marks are independent of each other: a default branch that is active and deactivated would
  // show all three beside its type.
  if (location.isDefault)
    marks->addWidget(LocationUi::pill(QStringLiteral("★ DEFAULT"), ThemeColors::kDefaultGold, card));
  if (active) marks->addWidget(LocationUi::pill(QStringLiteral("✓ ACTIVE WORKSPACE"), kBlue, card));
  if (!location.isActive)
    marks->addWidget(LocationUi::pill(QStringLiteral("DEACTIVATED"), ThemeColors::Palette::Vivid::kRed500, card));
  marks->addStretch();
  titles->addLayout(marks);
  top->addLayout(titles, 1);
  col->addLayout(top);

  // The divider belongs to the contact row and is left out with it when both address and phone are
  // empty; with one of them, only that part appears.
  if (!location.address.isEmpty() || !location.phone.isEmpty()) {
    col->addWidget(PanelParts::divider(m_dark, card));
    auto* contact = new QHBoxLayout;
    contact->setSpacing(16);
    if (!location.address.isEmpty()) {
      contact->addWidget(
          new LocationUi::GlyphView(LocationUi::GlyphButton::Glyph::pin, PanelParts::mutedText(m_dark), 16, card));
      contact->addWidget(LocationUi::text(location.address, AppTextStyles::bodySmall(m_dark, true), card));
    }
    if (!location.phone.isEmpty()) {
      contact->addWidget(new LocationUi::GlyphView(LocationUi::GlyphButton::Glyph::phone, kBlue, 16, card));
      auto* phone = PanelParts::textButton(location.phone, kBlue, card);
      phone->setObjectName(QStringLiteral("heroPhone"));
      // Worked out now and captured by value, because the location is a reference to a local copy
      // in render and is gone when the click comes.
      const QString url = UrlLauncher::telUrl(location.phone);
      connect(phone, &QPushButton::clicked, this, [this, url] { UrlLauncher::launch(m_container, url); });
      contact->addWidget(phone);
    }
    contact->addStretch();
    col->addLayout(contact);
  }

  auto* actions = new QHBoxLayout;
  actions->setSpacing(10);
  // Adds the button to the row as it creates it, so the order of the calls below is the order on
  // screen.
  const auto button = [&](const QString& label, LineIcon icon, AppButtonVariant variant,
                          std::function<void()> onPressed) {
    AppButtonOptions o;
    o.label = label;
    o.icon = icon;
    o.variant = variant;
    o.height = 40;
    o.isDark = m_dark;
    o.onPressed = std::move(onPressed);
    auto* b = new AppButton(std::move(o), card);
    actions->addWidget(b);
    return b;
  };
  if (active) {
    actions->addWidget(LocationUi::pill(QStringLiteral("✓ Currently Active"), kBlue, card));
  } else {
    // The lambda copies the location for use after this render. The notifier is looked up at the
    // click and then kept alive by the task; the same holds for the default button below.
    button(QStringLiteral("Switch to this Branch"), LineIcon::swapArrows, AppButtonVariant::primary, [this, location] {
      runDetached(LocationDetailTasks::switchTo(this, m_container.readShared(activeBranchIdProvider), location),
                  "LocationDetailScreen.switch");
    });
  }
  button(QStringLiteral("Edit Details"), LineIcon::document, AppButtonVariant::outline, [this] { editLocation(); });
  button(QStringLiteral("Analytics"), LineIcon::layers, AppButtonVariant::outline, [this] { selectTab(1); });
  if (!location.isDefault) {
    button(QStringLiteral("Set as Default"), LineIcon::star, AppButtonVariant::outline, [this, location] {
      runDetached(LocationDetailTasks::setDefault(this, m_container.readShared(locationsProvider), location),
                  "LocationDetailScreen.setDefault");
    });
  }
  actions->addStretch();
  col->addLayout(actions);
  return card;
}

// The figures have two sources: value, units and product count come from the location's stock
// summary, the low stock count from the detail state. A location without a summary is shown with
// the values of a default StockSummaryModel. The layout chosen is kept in m_kpisWide for
// resizeEvent to compare with.
QWidget* LocationDetailScreen::buildKpis(const LocationModel& location) {
  const LocationDetailState& state = m_container.read(locationDetailProvider(m_locationId)).state();
  const StockSummaryModel summary = location.stockSummary.value_or(StockSummaryModel{});
  const int low = state.lowStockCount;
  m_kpisWide = width() - 32 > 720;
  const bool wide = m_kpisWide;
  // One entry per card, in display order, with long texts for the wide row and short ones for the
  // narrow grid. The last card depends on the count: 3 gives amber and "Requires restocking", 0
  // gives grey and "Optimal levels".
  const struct {
    QColor color;
    QString title, narrowTitle, value, sub, narrowSub;
    std::function<void()> onTap;
  } cards[] = {
      {ThemeColors::Palette::kEmerald500, QStringLiteral("Total Stock Valuation"), QStringLiteral("Total Valuation"),
       LocationUi::money(m_container, summary.totalStockValue), QStringLiteral("Aggregate branch value"),
       QStringLiteral("Branch value"), [this] { selectTab(1); }},
      {ThemeColors::Palette::kBlue500, QStringLiteral("Units in Stock"), QStringLiteral("Total Units"),
       unitsGrouped(summary), QStringLiteral("Physical items on shelf"), QStringLiteral("Physical items"),
       [this] { selectTab(2); }},
      {ThemeColors::Palette::kIndigo500, QStringLiteral("Product SKUs"), QStringLiteral("Product SKUs"),
       QString::number(summary.productCount), QStringLiteral("Catalog items stocked"), QStringLiteral("Stocked items"),
       [this] { selectTab(2); }},
      {low > 0 ? ThemeColors::Palette::kAmber500 : ThemeColors::Palette::Vivid::kGrey500,
       QStringLiteral("Low Stock Alerts"), QStringLiteral("Low Stock"), QString::number(low),
       low > 0 ? QStringLiteral("Requires restocking") : QStringLiteral("Optimal levels"),
       low > 0 ? QStringLiteral("Restock needed") : QStringLiteral("All good"),
       [this] {
         // If the stock tab is already open, selectTab does nothing and the filter alone takes
         // effect. Otherwise the table is first built with the old filter and gets the new one
         // through the render that the state change queues.
         selectTab(2);
         m_container.read(locationDetailProvider(m_locationId)).setStockFilter(QStringLiteral("LOW_STOCK"));
       }},
  };
  auto* holder = new QWidget;
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(12);
  for (int i = 0; i < 4; ++i) {
    const auto& c = cards[i];
    auto* card = TapFrame::card(QStringLiteral("kpiCard"), m_dark, c.onTap, holder);
    card->setAccessibleName(wide ? c.title : c.narrowTitle);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(
        LocationUi::text(wide ? c.title : c.narrowTitle, AppTextStyles::bodySmall(m_dark, true).withWeight(700), card),
        1);
    auto* dot = new QLabel(card);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(c.color.name()));
    top->addWidget(dot);
    col->addLayout(top);
    auto* value = LocationUi::text(c.value, AppTextStyles::h2(m_dark).withWeight(800), card);
    value->setObjectName(QStringLiteral("kpiValue"));
    // The ignored size hint lets the value shrink below its text width. A long amount would
    // otherwise widen the whole page, and the scroll area has its horizontal bar switched off.
    value->setMinimumWidth(0);
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(value);
    col->addWidget(
        LocationUi::text(wide ? c.sub : c.narrowSub, AppTextStyles::bodySmall(m_dark).withColor(c.color), card));
    if (wide) {
      grid->addWidget(card, 0, i);
    } else {
      // Two per row: card 2 goes to row 1, column 0, and card 3 to row 1, column 1.
      grid->addWidget(card, i / 2, i % 2);
    }
  }
  return holder;
}

QWidget* LocationDetailScreen::buildOverview(const LocationModel& location) {
  auto* holder = new QWidget;
  auto* col = new QVBoxLayout(holder);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  // Adds a titled card to the column and returns it with its body layout: the card serves as
  // parent for the section's widgets, the layout places them.
  const auto section = [&](const QString& title) {
    QFrame* card = Card::location(m_dark, holder);
    auto* body = new QVBoxLayout(card);
    body->setContentsMargins(18, 16, 18, 16);
    body->setSpacing(12);
    body->addWidget(LocationUi::text(title, AppTextStyles::bodyLarge(m_dark).withWeight(700), card));
    col->addWidget(card);
    return std::make_pair(card, body);
  };

  auto [capsCard, caps] = section(QStringLiteral("Operational Capabilities"));
  // A row's own colour tints only its check icon, and only while the capability is on; the mark at
  // the end is teal for every enabled row and grey otherwise. Titles and descriptions are read as
  // Latin-1, so other characters would come out garbled.
  const struct {
    const char* title;
    const char* description;
    bool on;
    QColor color;
  } rows[] = {
      {"Point of Sale (POS) & Invoicing",
       "Permits cashier checkout, invoicing, and sales transactions at this location.", location.canSell, kTeal},
      {"Direct GRN Inward Receiving", "Authorizes receiving shipments and recording purchase receipts from suppliers.",
       location.canReceiveGRN, ThemeColors::Palette::Vivid::kBlue500},
      {"Technician Workshop & Service Hub",
       "Designated repair facility where technicians execute device repairs and intake jobs.", location.isWorkshop,
       ThemeColors::Palette::Vivid::kPurple500},
  };
  for (const auto& r : rows) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new IconView(LineIcon::check, r.on ? r.color : ThemeColors::Palette::Vivid::kGrey500, 22, capsCard),
                   0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        LocationUi::text(QString::fromLatin1(r.title), AppTextStyles::bodyMedium(m_dark).withWeight(600), capsCard));
    texts->addWidget(
        LocationUi::text(QString::fromLatin1(r.description), AppTextStyles::bodySmall(m_dark, true), capsCard, true));
    row->addLayout(texts, 1);
    row->addWidget(LocationUi::pill(r.on ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"),
                                    r.on ? kTeal : ThemeColors::Palette::Vivid::kGrey500, capsCard),
                   0, Qt::AlignVCenter);
    caps->addLayout(row);
  }

  auto [prefixCard, prefixes] = section(QStringLiteral("Document Sequence Prefixes"));
  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  const std::pair<QString, QString> codes[] = {{QStringLiteral("POS Sales"), location.posPrefix},
                                               {QStringLiteral("GRN Receiving"), location.grnPrefix},
                                               {QStringLiteral("Repairs / Jobs"), location.repairPrefix},
                                               {QStringLiteral("Stock Transfers"), location.transferPrefix}};
  for (const auto& [label, code] : codes) {
    auto* chip = new QLabel(prefixCard);
    // The code is set in bold through markup, so label and code must be escaped: a prefix such as
    // "A<B" would otherwise be read as the start of a tag.
    chip->setTextFormat(Qt::RichText);
    chip->setText(label.toHtmlEscaped() + QStringLiteral(": <b style=\"color:%1\">").arg(kBlue.name()) +
                  code.toHtmlEscaped() + QStringLiteral("</b>"));
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 6px 10px; }")
                            .arg(PanelParts::strongText(m_dark).name(), Tokens::rgba(kBlue, 0.08)));
    chips->addWidget(chip);
  }
  chips->addStretch();
  prefixes->addLayout(chips);

  auto [tilesCard, tiles] = section(QStringLiteral("Branch Modules & Quick Actions"));
  auto* grid = new QGridLayout;
  grid->setSpacing(10);
  const std::tuple<QString, QString, LineIcon> links[] = {
      {QStringLiteral("POS Sales Register"), QStringLiteral("/pos"), LineIcon::creditCard},
      {QStringLiteral("Goods Received Notes"), QStringLiteral("/grns"), LineIcon::document},
      {QStringLiteral("Repairs & Services"), QStringLiteral("/repairs"), LineIcon::gear},
      {QStringLiteral("Products Catalog"), QStringLiteral("/products"), LineIcon::cube}};
  int i = 0;
  for (const auto& [label, path, icon] : links) {
    // An ordinary copy for the lambda to hold: the links array ends with this function, and
    // structured bindings cannot be captured before C++20.
    const QString to = path;
    auto* tile = new TapFrame([this, to] { LocationUi::openPage(m_router, to); });
    tile->setParent(tilesCard);
    tile->setObjectName(QStringLiteral("quickTile"));
    tile->setAccessibleName(label);
    // Lets the style sheet paint the border on a custom widget. The selector by object name keeps
    // that border off the icons and the label inside the tile, so the name and the selector must
    // match.
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setStyleSheet(QStringLiteral("#quickTile { border: 1px solid %1; border-radius: 12px; }")
                            .arg(PanelParts::neutralBorder(m_dark).name()));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(new IconView(icon, kBlue, 20, tile));
    row->addWidget(LocationUi::text(label, AppTextStyles::bodyMedium(m_dark).withWeight(600), tile), 1);
    row->addWidget(new IconView(LineIcon::chevronRight, PanelParts::mutedText(m_dark), 16, tile));
    grid->addWidget(tile, i / 2, i % 2);
    ++i;
  }
  tiles->addLayout(grid);
  return holder;
}
