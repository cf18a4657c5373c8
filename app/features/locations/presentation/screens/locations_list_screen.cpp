/*
 * Shows the locations as cards on a narrow screen and as table rows on a wide one, with a search
 * field, type chips and a menu of actions for each location. The list, the search and the filter
 * live in the locations provider; input handlers change them there, and each change schedules a
 * render that reads them back into the widgets. The first show starts the load. Actions run as
 * detached coroutines that may outlast the screen, so they hold it through a QPointer.
 */
#include "features/locations/presentation/screens/locations_list_screen.h"

#include "features/locations/data/models/location_model.h"
#include "features/locations/presentation/providers/locations_provider.h"
#include "features/locations/presentation/widgets/location_ui.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_card_table.h"
#include "core/widgets/app_card_table_row.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/keyed_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/tap_frame.h"
#include "session/providers/active_branch_id.h"
#include "session/widgets/location_type_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

// The active branch is marked in the brand colour (the same in both themes).
const QColor& kActiveBlue = Tokens::light().brand;
// In the table, teal marks the POS tag, indigo the GRN tag and purple the workshop tag. The cards
// use teal for each enabled capability and purple for the workshop pill.
const QColor& kLocationsListScreenTeal = ThemeColors::Palette::Vivid::kTeal500;
const QColor& kPurple = ThemeColors::Palette::Vivid::kPurple500;
const QColor& kIndigo = ThemeColors::Palette::Vivid::kIndigo500;

// One filter chip: its label and the filter value it sets.
struct TypeChip {
  const char* label;
  const char* value;
};
// "ALL" is not a location type but the filter value that lets every type through. renderChips
// pairs these entries with m_typeChips by index.
constexpr TypeChip kTypeChips[] = {
    {"All", "ALL"}, {"Retail", "RETAIL_BRANCH"}, {"Warehouses", "WAREHOUSE"}, {"Central Stores", "CENTRAL_STORE"}};

// Gives the chip label of a type, so "WAREHOUSE" becomes "Warehouses". A type without a chip comes
// back as it is, and "ALL" is skipped because it is no type.
QString typeLabel(const QString& type) {
  for (const TypeChip& chip : kTypeChips) {
    if (type == QLatin1String(chip.value) && type != QLatin1String("ALL")) return QString::fromLatin1(chip.label);
  }
  return type;
}

// A location without a stock summary is shown with the values of a default-made one. With a units
// text of 12 and three products the result is "12 units (3 items)".
QString unitsText(const LocationModel& location) {
  const StockSummaryModel summary = location.stockSummary.value_or(StockSummaryModel{});
  return summary.totalUnitsText() + QStringLiteral(" units (") + QString::number(summary.productCount) +
         QStringLiteral(" items)");
}

// Does nothing when the screen or the snack bar host is missing. A QPointer to a deleted screen
// arrives here as null, so the coroutines below can call this after a wait without a test of their
// own.
void showSnack(QWidget* screen, const QString& text, bool error) {
  if (!screen) return;
  SnackBarHost* host = scaffoldMessengerKey.currentState();
  if (!host) return;
  SnackBar bar;
  bar.text = text;
  if (error) bar.background = ThemeColors::Palette::Vivid::kRed500;
  host->showSnackBar(bar);
}

// A change was made but the list could not be fetched again afterwards.
void showReloadWarning(const LocationsNotifier& notifier) {
  // The notifier keeps this warning in its state and does not throw it, so it has to be looked for
  // after a change that succeeded.
  if (const std::optional<QString>& warning = notifier.state().warningMessage) {
    AppToast::showWarning(QStringLiteral("The list could not be refreshed: ") +
                          ErrorText::withoutTypePrefixes(*warning));
  }
}

// The confirmation of a deactivation, answered true by "Deactivate".
class DeactivateDialog : public QWidget {
 public:
  // Both buttons close the dialog through OverlayHost::pop, and the bool given there is what
  // deactivate() receives from its co_await.
  DeactivateDialog(const QString& name, bool isDark) {
    setObjectName(QStringLiteral("deactivateDialog"));
    // A plain QWidget subclass paints the background of its style sheet only with this attribute.
    // The object name in the selector keeps the rule from reaching the labels and buttons inside.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#deactivateDialog { background: %1; border-radius: 16px; }")
                      .arg(PanelParts::surface(isDark).name()));
    setMaximumWidth(460);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    col->addWidget(LocationUi::text(QStringLiteral("Deactivate \"") + name + QStringLiteral("\"?"),
                                    AppTextStyles::h3(isDark), this, true));
    col->addWidget(LocationUi::text(
        QStringLiteral("Are you sure you want to deactivate this location? It will no longer appear in POS, GRN, or "
                       "transfer operations.\n\nNote: Locations holding existing inventory cannot be deactivated."),
        AppTextStyles::bodyMedium(isDark, true), this, true));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(isDark), this);
    m_confirm = PanelParts::filledButton(QStringLiteral("Deactivate"), ThemeColors::Palette::Vivid::kRed500, this);
    connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    col->addLayout(buttons);
  }

 private:
  QPushButton* m_cancel;
  QPushButton* m_confirm;
};

// Opens a page, waits for the task of push to finish and then loads the list again, whatever
// result the page gave, so that changes made there show up here. If the screen is gone by then,
// the load is left out.
QCoro::Task<> openAndReload(QPointer<LocationsListScreen> self, AppRouter* router, QString path, std::any extra,
                            std::shared_ptr<LocationsNotifier> locations) {
  QCoro::Task<std::any> page = router->push(std::move(path), std::move(extra));
  co_await std::move(page);
  if (!self) co_return;
  co_await locations->loadLocations(true);
}

// Takes the location by value: the list may be replaced while the request runs, and the name is
// still needed for the message.
QCoro::Task<> setDefault(QPointer<LocationsListScreen> self, std::shared_ptr<LocationsNotifier> locations,
                         LocationModel location) {
  try {
    QCoro::Task<> change = locations->setDefaultLocation(location.id);
    co_await std::move(change);
  } catch (const std::exception& e) {
    showSnack(self, QStringLiteral("Failed: ") + ErrorText::userMessage(e), true);
    co_return;
  }
  showSnack(self, location.name + QStringLiteral(" is now the default location."), false);
  // AppToast does not take the screen, so unlike showSnack it needs the test here.
  if (self) showReloadWarning(*locations);
}

// The request answers false when the branch was not switched. That is reported as a warning,
// without a reason, since the bool carries none.
QCoro::Task<> switchTo(QPointer<LocationsListScreen> self, std::shared_ptr<ActiveLocationIdSource> branch,
                       LocationModel location) {
  QCoro::Task<bool> request = branch->switchTo(location.id);
  const bool switched = co_await std::move(request);
  if (!self) co_return;
  if (switched) {
    showSnack(self, QStringLiteral("Switched active branch to ") + location.name, false);
  } else {
    AppToast::showWarning(QStringLiteral("The active branch was not switched to ") + location.name +
                          QStringLiteral("."));
  }
}

// Asks first and sends the request only after a clear yes. The theme is passed in because this
// free function cannot read the screen's private members.
QCoro::Task<> deactivate(QPointer<LocationsListScreen> self, std::shared_ptr<LocationsNotifier> locations,
                         LocationModel location, bool isDark) {
  OverlayOptions options;
  options.title = QStringLiteral("Deactivate");
  QCoro::Task<std::optional<bool>> dialog =
      OverlayHost::showDialog<bool>(self, new DeactivateDialog(location.name, isDark), options);
  const std::optional<bool> confirmed = co_await std::move(dialog);
  // An empty answer counts as a no. The screen is tested as well, since it may have closed while
  // the dialog was open.
  if (!self || !confirmed.value_or(false)) co_return;
  try {
    QCoro::Task<> change = locations->deactivateLocation(location.id);
    co_await std::move(change);
  } catch (const std::exception& e) {
    showSnack(self, ErrorText::userMessage(e), true);
    co_return;
  }
  showSnack(self, location.name + QStringLiteral(" deactivated."), false);
  if (self) showReloadWarning(*locations);
}

}  // namespace

// Builds the fixed frame of the screen once, from the app bar down to the floating button, and
// then renders into it. The data is not requested here but in the first showEvent.
LocationsListScreen::LocationsListScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("locationsListScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Locations & Branches");
  bar.showNetworkIndicator = false;
  m_appBar = new CustomAppBar(container, bar, this);
  layout->addWidget(m_appBar);

  m_filterBar = new QWidget(this);
  auto* filters = new QBoxLayout(QBoxLayout::LeftToRight, m_filterBar);
  filters->setContentsMargins(16, 12, 16, 4);
  filters->setSpacing(12);
  AppSearchBarOptions search;
  // The query lives in the provider, so the field starts with the one held there and agrees with
  // the list from the start.
  search.initialQuery = container.read(locationsProvider).state().searchQuery;
  search.hintText = QStringLiteral("Search by branch name, address, phone...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 1;
  search.isDark = m_dark;
  // A widget of no size fills the trailing slot, so nothing is seen there.
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [this](const QString& query) {
    m_container.read(locationsProvider).setSearchQuery(query.trimmed());
  };
  m_search = new AppSearchBar(std::move(search), m_filterBar);
  // Lets the chips scroll sideways where they do not fit, in a strip of fixed height.
  auto* chipScroll = new QScrollArea(m_filterBar);
  chipScroll->setFrameShape(QFrame::NoFrame);
  chipScroll->setWidgetResizable(true);
  chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll->setFixedHeight(48);
  m_chipRow = new QWidget;
  auto* chips = new QHBoxLayout(m_chipRow);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);
  chipScroll->setWidget(m_chipRow);
  // The page's own background shows through both scrolled parts (a scroll area
  // fills them with the application's light window colour otherwise).
  chipScroll->viewport()->setAutoFillBackground(false);
  m_chipRow->setAutoFillBackground(false);
  // Side by side, the search field and the chips share the width 4 to 5: of 900 px, 400 and 500.
  filters->addWidget(m_search, 4);
  filters->addWidget(chipScroll, 5);
  layout->addWidget(m_filterBar);

  // Tells which filters are on. renderBanner hides the whole strip when there are none.
  m_banner = new QWidget(this);
  auto* bannerRow = new QHBoxLayout(m_banner);
  bannerRow->setContentsMargins(16, 4, 16, 4);
  m_bannerText = LocationUi::text(QString(), AppTextStyles::bodySmall(m_dark, true).withWeight(600), m_banner);
  auto* clearAll = PanelParts::textButton(QStringLiteral("Clear all"), kActiveBlue, m_banner);
  connect(clearAll, &QPushButton::clicked, this, [this] { clearFilters(); });
  bannerRow->addWidget(m_bannerText, 1);
  bannerRow->addWidget(clearAll);
  layout->addWidget(m_banner);

  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->viewport()->setAutoFillBackground(false);
  layout->addWidget(m_scroll, 1);
  // One page for the screen's life: loading, the load error and the empty page
  // are the states' pages, the location rows their content, kept per key and
  // changed only where the state changed.
  auto* page = new QWidget;
  auto* pageColumn = new QVBoxLayout(page);
  // The 80 px at the bottom let the last row scroll clear of the floating button, which lies over
  // the corner of the list.
  pageColumn->setContentsMargins(16, 8, 16, 80);
  pageColumn->setSpacing(0);
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading");
  states.ringDiameter = ProgressRing::kPageDiameter;
  states.retryLabel = QStringLiteral("Try Again");
  states.onRetry = [this] {
    runDetached(m_container.read(locationsProvider).loadLocations(true), "LocationsListScreen.retry");
  };
  // Sits inside the scrolled page, so the loading, error and empty pages appear in the same place
  // as the rows.
  m_states = new AsyncView(std::move(states), page);
  pageColumn->addWidget(m_states, 1);
  auto* content = new QWidget(m_states);
  auto* contentColumn = new QVBoxLayout(content);
  contentColumn->setContentsMargins(0, 0, 0, 0);
  contentColumn->setSpacing(8);
  // The shares 3, 2, 2, 2, 2 and the 48 px at the end appear again in buildTableRow as flexes and
  // trailingWidth. Change both together, or the headings no longer stand over their columns.
  m_tableHeader = new AppCardTableHeader({{QStringLiteral("Location / Branch"), 3},
                                          {QStringLiteral("Type"), 2},
                                          {QStringLiteral("Capabilities"), 2},
                                          {QStringLiteral("Stock Value"), 2},
                                          {QStringLiteral("Stock Units"), 2}},
                                         m_dark, 48, content);
  contentColumn->addWidget(m_tableHeader);
  m_rows = new KeyedColumn(8, content);
  contentColumn->addWidget(m_rows);
  contentColumn->addStretch();
  m_states->setContentPage(content);
  m_scroll->setWidget(page);
  page->setAutoFillBackground(false);

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("New Location");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] { openCreate(); };
  // A child of the screen but in no layout, so it floats above the list; placeFab has to position
  // it.
  m_fab = new AppFloatingButton(std::move(fab), this);

  // Changes re-render on the next turn of the loop: a tap whose handler changes
  // the state must not delete its own widget while it runs.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  // The timer in schedule has the screen as its context object, so a render still waiting is
  // dropped when the screen is deleted. Each render reads the state afresh, so several changes in
  // one turn end in the latest one.
  m_locations = container.listen(locationsProvider, schedule);
  m_branch = container.listen(activeBranchIdProvider, schedule);
  // Must be known before the first render, which chooses between cards and table by it.
  // resizeEvent later compares against it.
  m_wide = !ResponsiveExtensions::isMobile(this);
  render();
}

LocationsListScreen::~LocationsListScreen() = default;

// Loads on the first show only; m_started keeps later shows, such as coming back to the screen,
// from loading again here.
void LocationsListScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  placeFab();
  if (m_started) return;
  m_started = true;
  runDetached(m_container.read(locationsProvider).loadLocations(true), "LocationsListScreen.load");
}

void LocationsListScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeFab();
  const bool wide = !ResponsiveExtensions::isMobile(this);
  // The button has to follow each new size, but the content is rendered again only when the screen
  // crosses between narrow and wide.
  if (wide == m_wide) return;
  m_wide = wide;
  render();
}

// Puts the button 20 px from the right and bottom edges. A button of 150 by 56 on a screen of 400
// by 800 lands at 230, 724. Its size is adjusted first because the position is worked out from it,
// and it is raised so that it stays above the list.
void LocationsListScreen::placeFab() {
  m_fab->adjustSize();
  m_fab->move(width() - m_fab->width() - 20, height() - m_fab->height() - 20);
  m_fab->raise();
}

// Brings the whole screen in line with the providers. It starts no load and changes no provider
// state, so it can be called whenever something may have changed.
void LocationsListScreen::render() {
  const LocationsState& state = m_container.read(locationsProvider).state();
  CustomAppBarOptions bar = m_appBar->options();
  // The small ring in the app bar is for a reload with rows on screen. With no rows held, the page
  // below shows the loading state itself.
  const bool spinning = state.isLoading && !state.locations.isEmpty();
  // spinning is captured by value, so the widget matches this render whenever the factory is
  // called. The ring takes the place of the refresh button, which keeps a second refresh from
  // being started there during a load.
  bar.actions = makeAppBarActions({[this, spinning]() -> QWidget* {
    if (spinning) return new ProgressRing(QStringLiteral("Loading"), 20, kActiveBlue);
    return new LocationUi::GlyphButton(LocationUi::GlyphButton::Glyph::refresh, QStringLiteral("Refresh"),
                                       m_dark ? ThemeColors::kOnAccent : ThemeColors::Palette::kSlate700, [this] {
                                         runDetached(m_container.read(locationsProvider).loadLocations(true),
                                                     "LocationsListScreen.refresh");
                                       });
  }});
  m_appBar->setOptions(bar);
  auto* filters = static_cast<QBoxLayout*>(m_filterBar->layout());
  // One layout serves both widths: on a narrow screen it is turned, and the chips go below the
  // search field.
  filters->setDirection(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  renderChips();
  renderBanner();
  renderContent();
  placeFab();
}

// Makes the chips on the first call and afterwards changes only their text and selection.
void LocationsListScreen::renderChips() {
  const LocationsState& state = m_container.read(locationsProvider).state();
  auto* row = static_cast<QHBoxLayout*>(m_chipRow->layout());
  // The chips are made once and follow the state in place, so a tapped chip
  // keeps the focus and fades to its new colours.
  if (m_typeChips.isEmpty()) {
    for (const TypeChip& chip : kTypeChips) {
      const QString value = QString::fromLatin1(chip.value);
      // The label is left empty because the loop below sets it on every call, the first included.
      auto* typeChip = new AppFilterChip(QString(), false, m_dark,
                                         [this, value] { m_container.read(locationsProvider).setFilterType(value); });
      m_typeChips.append(typeChip);
      row->addWidget(typeChip);
    }
    row->addStretch();
  }
  for (qsizetype i = 0; i < m_typeChips.size(); ++i) {
    const TypeChip& chip = kTypeChips[i];
    const QString value = QString::fromLatin1(chip.value);
    int count = 0;
    // Counts over all held locations, not the filtered ones, so the numbers stay put while the
    // user filters. Three retail branches and two warehouses give "All (5)", "Retail (3)",
    // "Warehouses (2)" and "Central Stores (0)". A location of an unlisted type counts under "All"
    // alone.
    for (const LocationModel& l : state.locations) count += value == QLatin1String("ALL") || l.type == value;
    m_typeChips[i]->setChipText(QString::fromLatin1(chip.label) + QStringLiteral(" (") + QString::number(count) +
                                QStringLiteral(")"));
    m_typeChips[i]->setSelected(state.filterType == value);
  }
}

void LocationsListScreen::renderBanner() {
  const LocationsState& state = m_container.read(locationsProvider).state();
  const QString query = state.searchQuery.trimmed();
  // renderContent uses the same condition to choose its empty page, so the banner and that page
  // agree on whether a filter is on.
  const bool active = !query.isEmpty() || state.filterType != QLatin1String("ALL");
  m_banner->setVisible(active);
  if (!active) return;
  QStringList parts;
  if (!query.isEmpty()) parts << QLatin1Char('"') + query + QLatin1Char('"');
  if (state.filterType != QLatin1String("ALL")) parts << typeLabel(state.filterType);
  // A query of gal with the warehouse filter reads: Filtered: "gal" · Warehouses.
  m_bannerText->setText(QStringLiteral("Filtered: ") + parts.join(QStringLiteral(" · ")));
}

// Resets the provider and the search field. The field needs its own reset because it takes the
// query from the provider only when it is made; no render writes to it.
void LocationsListScreen::clearFilters() {
  LocationsNotifier& notifier = m_container.read(locationsProvider);
  notifier.setSearchQuery(QString());
  notifier.setFilterType(QStringLiteral("ALL"));
  m_search->setText(QString());
}

// Passes no record along; the list is loaded again once the form is done.
void LocationsListScreen::openCreate() {
  runDetached(openAndReload(this, &m_router, QStringLiteral("/locations/create"), {},
                            m_container.readShared(locationsProvider)),
              "LocationsListScreen.create");
}

// Pairs the text of each entry with an action name, which must be one that runAction knows.
// Entries that make no sense are left out: the default location cannot be made default or
// deactivated, and the active one cannot be switched to. For a location that is both, the table
// menu holds just "Edit Location". "View Details" is for cards only, as a tap on the row does the
// same.
std::vector<std::pair<QString, QString>> LocationsListScreen::menuEntries(const LocationModel& location,
                                                                          bool inTable) const {
  const bool isActive = m_container.read(activeBranchIdProvider).currentLocationId() == location.id;
  std::vector<std::pair<QString, QString>> entries;
  if (!inTable) entries.emplace_back(QStringLiteral("View Details"), QStringLiteral("view"));
  entries.emplace_back(QStringLiteral("Edit Location"), QStringLiteral("edit"));
  if (!location.isDefault) entries.emplace_back(QStringLiteral("Set as Default"), QStringLiteral("set_default"));
  if (!isActive) entries.emplace_back(QStringLiteral("Switch Active Branch"), QStringLiteral("switch_to"));
  if (!location.isDefault) entries.emplace_back(QStringLiteral("Deactivate"), QStringLiteral("deactivate"));
  return entries;
}

// Starts the task for an action name from menuEntries; an unknown name does nothing.
void LocationsListScreen::runAction(const QString& action, const LocationModel& location) {
  const auto locations = m_container.readShared(locationsProvider);
  if (action == QLatin1String("view") || action == QLatin1String("edit")) {
    const QString path = action == QLatin1String("view") ? QStringLiteral("/locations/") + location.id
                                                         : QStringLiteral("/locations/edit/") + location.id;
    // The record goes along as the extra argument, while the path carries the id alone.
    runDetached(openAndReload(this, &m_router, path, std::any(location), locations), "LocationsListScreen.open");
  } else if (action == QLatin1String("set_default")) {
    runDetached(setDefault(this, locations, location), "LocationsListScreen.setDefault");
  } else if (action == QLatin1String("switch_to")) {
    runDetached(switchTo(this, m_container.readShared(activeBranchIdProvider), location), "LocationsListScreen.switch");
  } else if (action == QLatin1String("deactivate")) {
    // The confirmation is asked inside the task, so nothing has been changed yet when this
    // returns.
    runDetached(deactivate(this, locations, location, m_dark), "LocationsListScreen.deactivate");
  }
}

// Searches all held locations, filtered out or not. It returns a copy, because a reload may
// replace the list while the caller still uses the record.
std::optional<LocationModel> LocationsListScreen::locationById(const QString& id) const {
  for (const LocationModel& l : m_container.read(locationsProvider).state().locations) {
    if (l.id == id) return l;
  }
  return std::nullopt;
}

void LocationsListScreen::viewLocation(const QString& id) {
  // A row tapped just after its location left the list does nothing.
  if (const std::optional<LocationModel> location = locationById(id)) runAction(QStringLiteral("view"), *location);
}

// Makes the button that opens the action menu. It keeps the id and not the record, so a kept row
// still offers entries that fit the latest state.
QWidget* LocationsListScreen::menuButton(const QString& id, bool inTable) {
  auto* button = new LocationUi::GlyphButton(LocationUi::GlyphButton::Glyph::dots, QStringLiteral("Actions"),
                                             PanelParts::mutedText(m_dark), {}, nullptr, 36);
  QPointer<QWidget> anchor(button);
  // The menu and its actions read the location as the holder has it when tapped:
  // the row is kept while what it shows is the same, not the whole record.
  button->setOnTap([this, anchor, id, inTable] {
    // Stops if the location has left the list, or if the button itself has been deleted.
    const std::optional<LocationModel> found = locationById(id);
    if (!anchor || !found) return;
    const LocationModel& location = *found;
    auto* menu = new QMenu(anchor);
    menu->setObjectName(QStringLiteral("locationActionsMenu"));
    // Each tap makes a new menu; without this attribute, closed ones would pile up as children of
    // the button.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& [text, value] : menuEntries(location, inTable)) {
      QAction* action = menu->addAction(text);
      action->setData(value);
      // Its own copy, as the list of entries is gone by the time the action is triggered.
      const QString chosen = value;
      // Looks the location up a second time, because the list may have been reloaded while the
      // menu stood open.
      connect(action, &QAction::triggered, this, [this, chosen, id] {
        if (const std::optional<LocationModel> now = locationById(id)) runAction(chosen, *now);
      });
    }
    // Opens below the button at its left edge. popup returns at once, unlike exec, so no nested
    // event loop runs inside this tap handler.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
  });
  return button;
}

// Builds the narrow form of a location. The card is a snapshot: when something it shows changes,
// lookOf gives another text and a new card is built. A value added here must therefore be added to
// lookOf.
QWidget* LocationsListScreen::buildCard(const LocationModel& location, bool isActive) {
  const QString id = location.id;
  auto* card = new TapFrame([this, id] { viewLocation(id); }, nullptr);
  card->setObjectName(QStringLiteral("locationCard"));
  card->setAttribute(Qt::WA_StyledBackground);
  // The active branch stands out by a 2 px brand border in place of the neutral 1 px one. The
  // object name keeps the border off the widgets inside the card.
  card->setStyleSheet(QStringLiteral("#locationCard { background: %1; border: %2px solid %3; border-radius: 14px; }")
                          .arg(PanelParts::surface(m_dark).name())
                          .arg(isActive ? 2 : 1)
                          .arg((isActive ? kActiveBlue : PanelParts::neutralBorder(m_dark)).name()));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 10, 14);
  col->setSpacing(10);

  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(6);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  nameRow->addWidget(LocationUi::text(location.name, AppTextStyles::bodyLarge(m_dark).withWeight(700), card));
  if (location.isDefault)
    nameRow->addWidget(LocationUi::pill(QStringLiteral("★ DEFAULT"), ThemeColors::kDefaultGold, card));
  nameRow->addStretch();
  titles->addLayout(nameRow);
  auto* badges = new QHBoxLayout;
  badges->setSpacing(6);
  badges->addWidget(new LocationTypeBadge(location.type, true, m_dark, card));
  if (location.isWorkshop) badges->addWidget(LocationUi::pill(QStringLiteral("Workshop"), kPurple, card));
  if (isActive) badges->addWidget(LocationUi::pill(QStringLiteral("✓ ACTIVE SESSION"), kActiveBlue, card));
  badges->addStretch();
  titles->addLayout(badges);
  header->addLayout(titles, 1);
  header->addWidget(menuButton(location.id, false), 0, Qt::AlignTop);
  col->addLayout(header);

  auto* capabilities = new QHBoxLayout;
  capabilities->setSpacing(14);
  // All three capabilities are listed, with those that are off in a muted tone, so cards can be
  // compared at a glance.
  const std::pair<const char*, bool> caps[] = {
      {"POS Sales", location.canSell}, {"Direct GRN", location.canReceiveGRN}, {"Repairs", location.isWorkshop}};
  for (const auto& [name, on] : caps) {
    const QString text = (on ? QStringLiteral("✓ ") : QStringLiteral("⊘ ")) + QString::fromLatin1(name);
    TextStyle style = AppTextStyles::bodySmall(m_dark).withWeight(on ? 700 : 400);
    const QColor tone = on ? kLocationsListScreenTeal : PanelParts::mutedText(m_dark);
    capabilities->addWidget(LocationUi::text(text, style.withColor(TextColors::onSurface(tone, m_dark)), card));
  }
  capabilities->addStretch();
  col->addLayout(capabilities);

  auto* stock = new QFrame(card);
  stock->setObjectName(QStringLiteral("stockBox"));
  stock->setAttribute(Qt::WA_StyledBackground);
  stock->setStyleSheet(QStringLiteral("#stockBox { background: %1; border-radius: 10px; }")
                           .arg(Tokens::rgba(kActiveBlue, m_dark ? 0.14 : 0.05)));
  auto* stockRow = new QHBoxLayout(stock);
  stockRow->setContentsMargins(12, 8, 12, 8);
  // A missing summary is replaced by a default-made one, so the box is present on each card.
  const StockSummaryModel summary = location.stockSummary.value_or(StockSummaryModel{});
  const std::pair<QString, QString> figures[] = {
      {QStringLiteral("Stock Value"), LocationUi::money(m_container, summary.totalStockValue)},
      {QStringLiteral("Stock Units"), unitsText(location)}};
  for (const auto& [label, value] : figures) {
    auto* box = new QVBoxLayout;
    box->setSpacing(2);
    box->addWidget(LocationUi::text(label, AppTextStyles::bodySmall(m_dark, true), stock));
    box->addWidget(LocationUi::text(value, AppTextStyles::bodyMedium(m_dark).withWeight(700), stock));
    stockRow->addLayout(box, 1);
  }
  col->addWidget(stock);
  const std::pair<LocationUi::GlyphButton::Glyph, QString> contact[] = {
      {LocationUi::GlyphButton::Glyph::pin, location.address}, {LocationUi::GlyphButton::Glyph::phone, location.phone}};
  for (const auto& [glyph, value] : contact) {
    // An address or phone that is not set gets no line at all, not even its icon.
    if (value.isEmpty()) continue;
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(new LocationUi::GlyphView(glyph, PanelParts::mutedText(m_dark), 14, card));
    auto* label = LocationUi::text(value, AppTextStyles::bodySmall(m_dark, true), card);
    label->setMinimumWidth(0);
    // With the width hint ignored, a long address cannot push the card wider than the page. The
    // list has no horizontal scroll bar, so the overflow could not be reached.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(label, 1);
    col->addLayout(line);
  }
  return card;
}

// Has two forms: with a filter on, the button clears it; without one, it opens the form for a
// first location.
QWidget* LocationsListScreen::buildEmptyView(bool filtered) {
  auto* disc = new QLabel;
  disc->setFixedSize(88, 88);
  // A radius of 44 px is half the fixed size of 88, which makes the label a circle.
  disc->setStyleSheet(QStringLiteral("background: %1; border-radius: 44px;").arg(Tokens::rgba(kActiveBlue, 0.12)));
  auto* discLayout = new QVBoxLayout(disc);
  discLayout->addWidget(new IconView(LineIcon::building, kActiveBlue, 40, disc), 0, Qt::AlignCenter);
  const QString title = filtered ? QStringLiteral("No matching locations") : QStringLiteral("No locations found");
  const QString body = filtered ? QStringLiteral("Try clearing your filters or changing your search term.")
                                : QStringLiteral(
                                      "Create branch shops, warehouses, and storage hubs to distribute "
                                      "your inventory.");
  auto* titleLabel = LocationUi::text(title, AppTextStyles::h3(m_dark), nullptr);
  titleLabel->setAlignment(Qt::AlignCenter);
  auto* bodyLabel = LocationUi::text(body, AppTextStyles::bodyMedium(m_dark, true), nullptr, true);
  bodyLabel->setAlignment(Qt::AlignCenter);
  AppButtonOptions button;
  button.label = filtered ? QStringLiteral("Clear Filters") : QStringLiteral("Add First Location");
  button.icon = filtered ? LineIcon::close : LineIcon::plus;
  button.isDark = m_dark;
  // The two lambdas have different types, so each is wrapped in std::function to give the
  // conditional one common type.
  button.onPressed =
      filtered ? std::function<void()>([this] { clearFilters(); }) : std::function<void()>([this] { openCreate(); });
  auto* action = new AppButton(std::move(button));
  action->setMinimumWidth(220);
  return CentredColumn::build(m_states, {disc, titleLabel, bodyLabel, action});
}

namespace {

// What a location's card or table row shows, as one text: the row is built again
// only when this changes.
QString lookOf(const LocationModel& l, bool isActive, const QString& money, bool wide) {
  // Six flags, each at a fixed place: a wide row of a default location that is not active, is a
  // workshop, sells and does not receive gives "wd-rs-". The width is among them so that crossing
  // between narrow and wide rebuilds every row in its other form.
  const QChar flags[] = {QChar(wide ? u'w' : u'n'),      QChar(l.isDefault ? u'd' : u'-'),
                         QChar(isActive ? u'a' : u'-'),  QChar(l.isWorkshop ? u'r' : u'-'),
                         QChar(l.canSell ? u's' : u'-'), QChar(l.canReceiveGRN ? u'g' : u'-')};
  // The control character between the parts keeps different contents from joining to the same
  // text, as name "A" with type "BC" and name "AB" with type "C" would. The row number is left out
  // on purpose; renderContent updates it in place.
  return QStringList{QString(flags, 6), l.name, l.type, l.address, l.phone, money, unitsText(l)}.join(QChar(0x1F));
}

}  // namespace

// Builds the wide form of a location, with the same data as a card spread over five cells. The
// cells start without a parent and are handed to the row at the end.
QWidget* LocationsListScreen::buildTableRow(const LocationModel& l, bool isActive, int number) {
  auto* name = new QWidget;
  auto* nameCol = new QVBoxLayout(name);
  nameCol->setContentsMargins(0, 0, 8, 0);
  nameCol->setSpacing(4);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(6);
  auto* nameLabel = LocationUi::text(l.name, AppTextStyles::bodyMedium(m_dark).withWeight(700), name);
  nameRow->addWidget(nameLabel);
  if (l.isDefault) nameRow->addWidget(LocationUi::pill(QStringLiteral("DEFAULT"), ThemeColors::kDefaultGold, name));
  if (isActive) nameRow->addWidget(LocationUi::pill(QStringLiteral("ACTIVE"), kActiveBlue, name));
  nameRow->addStretch();
  nameCol->addLayout(nameRow);
  QStringList contact;
  if (!l.address.isEmpty()) contact << l.address;
  if (!l.phone.isEmpty()) contact << l.phone;
  // With neither an address nor a phone, the cell holds the name line alone.
  if (!contact.isEmpty()) {
    // A long address wraps inside its column rather than being cut.
    nameCol->addWidget(
        LocationUi::text(contact.join(QStringLiteral(" • ")), AppTextStyles::bodySmall(m_dark, true), name, true));
  }
  auto* typeCell = new QWidget;
  auto* typeRow = new QHBoxLayout(typeCell);
  typeRow->setContentsMargins(0, 0, 0, 0);
  typeRow->addWidget(new LocationTypeBadge(l.type, true, m_dark, typeCell));
  typeRow->addStretch();
  auto* capsCell = new QWidget;
  auto* capsRow = new QHBoxLayout(capsCell);
  capsRow->setContentsMargins(0, 0, 0, 0);
  capsRow->setSpacing(4);
  // Each tag is shown whether its capability is on or off. An off one turns grey, and the tooltip
  // says so in words, for instance "GRN: Disabled".
  const std::tuple<const char*, bool, QColor> caps[] = {{"POS", l.canSell, kLocationsListScreenTeal},
                                                        {"GRN", l.canReceiveGRN, kIndigo},
                                                        {"Workshop", l.isWorkshop, kPurple}};
  for (const auto& [capName, on, color] : caps) {
    Pill::Look look;
    look.fill = on ? 0.14 : 0.2;
    look.radius = 6;
    look.padding = QStringLiteral("1px 4px");
    look.fontPixelSize = 10;
    look.fontWeight = 700;
    auto* tag = new Pill(QString::fromLatin1(capName), on ? color : PanelParts::mutedText(m_dark), look, capsCell);
    // Keeps a tag at its own size, so the free width goes to the stretch after the tags.
    tag->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tag->setToolTip(QString::fromLatin1(capName) + QStringLiteral(": ") +
                    (on ? QStringLiteral("Enabled") : QStringLiteral("Disabled")));
    capsRow->addWidget(tag);
  }
  capsRow->addStretch();
  const StockSummaryModel summary = l.stockSummary.value_or(StockSummaryModel{});
  AppCardTableRowOptions row;
  // The cells follow the order of the headings given to m_tableHeader in the constructor.
  row.cells = {name, typeCell, capsCell,
               LocationUi::text(LocationUi::money(m_container, summary.totalStockValue),
                                AppTextStyles::bodyMedium(m_dark).withWeight(600), nullptr),
               LocationUi::text(unitsText(l), AppTextStyles::bodyMedium(m_dark), nullptr)};
  row.flexes = {3, 2, 2, 2, 2};
  row.isDark = m_dark;
  // The number at the time of building; a row that is kept gets later numbers through
  // setRowNumber.
  row.rowNumber = number;
  const QString id = l.id;
  // Holds the id and not the record, so the tap opens the location with the data held at that
  // moment.
  row.onTap = [this, id] { viewLocation(id); };
  row.trailingWidth = 48;
  row.trailing = menuButton(id, true);
  if (isActive) row.border = QPen(kActiveBlue, 1.5);
  return new AppCardTableRow(std::move(row));
}

// Chooses which page the state view shows and syncs the rows by key, so that unchanged ones keep
// their widgets.
void LocationsListScreen::renderContent() {
  const LocationsState& state = m_container.read(locationsProvider).state();
  const QList<LocationModel> shown = state.filteredLocations();
  // Empty when no branch is active; the comparison with an id below is then false for each row.
  const std::optional<QString> activeId = m_container.read(activeBranchIdProvider).currentLocationId();
  const QString query = state.searchQuery.trimmed();
  const bool filtered = !query.isEmpty() || state.filterType != QLatin1String("ALL");

  // A load error shows while nothing is held; with a list held, the list stays.
  const bool held = !state.locations.isEmpty();
  // The last argument looks at the filtered list, so locations that are held but all filtered out
  // still lead to the empty page.
  const AsyncView::State shownState =
      AsyncView::decide(state.isLoading, held, state.errorMessage && !held, shown.isEmpty());
  // Stays empty in the loading, error and empty states, and sync then receives a list without
  // rows.
  QList<KeyedColumn::Row> rows;
  if (shownState == AsyncView::State::content) {
    for (int i = 0; i < shown.size(); ++i) {
      const LocationModel& l = shown.at(i);
      const bool isActive = activeId == l.id;
      const QString money =
          LocationUi::money(m_container, l.stockSummary.value_or(StockSummaryModel{}).totalStockValue);
      // Numbers run downwards: of five rows the first is 5 and the last is 1.
      const int number = int(shown.size()) - i;
      // The id is the key and lookOf the text that decides about rebuilding. The builder captures
      // its own copy of the location and does not depend on the local list.
      rows.append({l.id, lookOf(l, isActive, money, m_wide), [this, l, isActive, number]() -> QWidget* {
                     return m_wide ? buildTableRow(l, isActive, number) : buildCard(l, isActive);
                   }});
    }
  }
  // The empty page is built again only when its form changes.
  const QString emptyForm = filtered ? QStringLiteral("no match") : QStringLiteral("none");
  // m_emptyForm remembers which of the two empty pages was built last. Rendering the same form
  // again leaves its button in place.
  if (shownState == AsyncView::State::empty && emptyForm != m_emptyForm) {
    m_emptyForm = emptyForm;
    m_states->setEmptyPage(buildEmptyView(filtered));
  }
  // Cards stand further apart than table rows, so the spacing follows the form on each render.
  m_rows->setSpacing(m_wide ? 8 : 14);
  m_rows->sync(rows);
  // A kept table row takes its new number when rows above or below it changed.
  if (m_wide) {
    for (int i = 0; i < rows.size(); ++i) {
      // Runs after sync, when the widgets match the keys. Of rows 3, 2, 1 the last may have gone:
      // the other two are kept and must now read 2 and 1.
      if (auto* row = qobject_cast<AppCardTableRow*>(m_rows->widgetOf(rows[i].key))) {
        row->setRowNumber(int(rows.size()) - i);
      }
    }
  }
  // The headings belong to the table alone and would stand over nothing when no row is shown.
  m_tableHeader->setVisible(m_wide && !rows.isEmpty());
  // Comes last, after the rows and the empty page are ready, so the page that appears is already
  // up to date. Without an error the message is empty.
  m_states->showState(shownState, ErrorText::withoutTypePrefixes(state.errorMessage.value_or(QString())));
}
