/*
 * Shows the stock valuation of one location and exports that location's stock as a CSV file. The
 * constructor builds the widgets once; after that, provider changes only queue a pass of render(),
 * which reads the providers again and pushes the values into the widgets. The id from
 * reportLocationId() ties the parts together: it decides which valuation is watched, what the
 * location bar shows and what is exported. Search text and chip key live in the screen and are
 * handed to the table's model, whose row count then decides between the table and the "no match"
 * note. An export runs as a detached coroutine that raises m_exporting at its start and lowers it
 * at its end, rendering both times.
 */
#include "features/products/presentation/screens/stock_report_screen.h"

#include "features/analytics/data/services/multi_branch_analytics_api.h"
#include "features/analytics/presentation/providers/location_valuation_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/locations/presentation/providers/locations_provider.h"
#include "features/products/presentation/utils/stock_texts.h"
#include "features/products/presentation/widgets/stock_report/stock_report_table.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/after_frame.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/tint_panel.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"
#include "shared/utils/server_made_file.h"
#include "shared/widgets/share_calls.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr int kReportMaxWidth = 1100;

// The position in this array is shared: the accents in buildBody(), the texts in renderChips() and
// the lookup in chip() use the same index. Index 1, for example, is low stock, with the warning
// accent and the "Low Stock (n)" text, so a reordering has to be made in all of them.
const char* const kChipKeys[4] = {StockReport::kAll, StockReport::kLowStock, StockReport::kOutOfStock,
                                  StockReport::kInStock};

// The placeholder for a location id the list does not hold.
LocationModel selectedBranch(const QString& id) {
  // The real id is kept and just the name is generic, so a location whose list entry has not
  // arrived can still be watched and exported.
  LocationModel location;
  location.id = id;
  location.name = QStringLiteral("Selected Branch");
  return location;
}

// A default QColor is invalid, so leaving out the border keeps the one the outlined look brings.
TintPanel* reportCard(bool dark, QWidget* parent, const QColor& border = {}) {
  TintPanel::Look look = TintPanel::outlined(PanelParts::surface(dark), dark, 12);
  if (border.isValid()) look.border = border;
  return new TintPanel(look, parent);
}

}  // namespace

// The theme is read once and not listened to here, so the page keeps the colours it was built
// with.
StockReportScreen::StockReportScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("stockReportScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The bar starts with empty options; renderAppBar() gives it the title and the export action in
  // the first render.
  m_appBar = new CustomAppBar(container, {}, this);
  layout->addWidget(m_appBar);

  // The location bar.
  const ColorTokens& t = Tokens::of(m_dark);
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("stockReportLocationBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 8, 12, 8);
  row->setSpacing(10);
  m_building = new IconView(LineIcon::building, t.brand, 20, bar);
  row->addWidget(m_building);
  // This slot holds either the plain name label or the drop-down; renderLocationBar() swaps them.
  m_locationSlot = new QWidget(bar);
  auto* slot = new QHBoxLayout(m_locationSlot);
  slot->setContentsMargins(0, 0, 0, 0);
  m_locationLabel = PanelParts::label(QString(), AppTextStyles::bodyLarge(m_dark).withWeight(700), m_locationSlot);
  m_locationLabel->setObjectName(QStringLiteral("stockReportLocationName"));
  // An explicit minimum replaces the one QLabel derives from its text, so a long location name
  // cannot force the whole page wider.
  m_locationLabel->setMinimumWidth(1);
  slot->addWidget(m_locationLabel);
  row->addWidget(m_locationSlot, 1);
  // The kit's outlined button: it greys while it waits.
  AppButtonOptions exportOptions;
  exportOptions.label = QStringLiteral("Export CSV");
  exportOptions.icon = LineIcon::trayDown;
  exportOptions.variant = AppButtonVariant::outline;
  exportOptions.height = 40;
  exportOptions.isDark = m_dark;
  exportOptions.onPressed = [this] { startExport(); };
  m_export = new AppButton(std::move(exportOptions), bar);
  m_export->setObjectName(QStringLiteral("stockReportExportCsv"));
  row->addWidget(m_export);
  layout->addWidget(bar);
  layout->addWidget(PanelParts::divider(m_dark, this));

  AsyncView::Options o;
  o.isDark = m_dark;
  o.loadingName = QStringLiteral("Loading stock report");
  o.ringDiameter = ProgressRing::kPageDiameter;
  o.errorHeading = QStringLiteral("Unable to Load Stock Valuation");
  o.errorHeadingStyle = AppTextStyles::bodyLarge(m_dark).withWeight(700);
  o.errorStyle = AppTextStyles::bodyMedium(m_dark, true);
  o.onRetry = [this] { retry(); };
  o.errorObjectName = QStringLiteral("stockReportError");
  o.retryObjectName = QStringLiteral("stockReportRetry");
  m_states = new AsyncView(std::move(o), this);
  layout->addWidget(m_states, 1);
  // Must come before the first render(), which writes to the tiles, the chips and the model
  // created there.
  buildBody();

  const QPointer<StockReportScreen> self(this);
  // The listeners queue a render instead of running one, so several providers changing together
  // cost one pass and no widget is rebuilt in the middle of a notification.
  const auto schedule = [self] {
    if (self) self->scheduleRender();
  };
  m_business = container.listen(businessProvider, schedule);
  m_multiBranch = container.listen(isMultiBranchEnabledProvider, schedule);
  m_branch = container.listen(branchContextProvider, schedule);
  // This first pass runs before the location is pinned, so it reports whatever branch the context
  // holds now, or shows the loading view if there is none.
  render();
  // After the first frame the report stays on the branch active now (or, while
  // the branches are still being set up then, on the first one they settle on).
  AfterFrame::run(this, [self] {
    if (!self) return;
    self->m_pinPending = true;
    self->render();
  });
}

StockReportScreen::~StockReportScreen() = default;

// Creates the content page's widgets once, mostly without values. Tile figures, chip texts and
// rows are filled in by render() and its helpers, so nothing here reads the valuation.
void StockReportScreen::buildBody() {
  const bool dark = m_dark;
  const ColorTokens& t = Tokens::of(dark);
  m_scroll = new QScrollArea;
  m_scroll->setObjectName(QStringLiteral("stockReportBody"));
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);

  // The four tiles.
  auto* tiles = new QHBoxLayout;
  tiles->setSpacing(12);
  // The order is fixed by render(), which writes the valuation to tile 0, the units to 1, the low
  // stock count to 2 and the out of stock count to 3.
  const struct {
    const char* label;
    QColor colour;
  } tileRows[] = {
      {"Total Valuation", t.brand},
      {"Total Units", dark ? ThemeColors::Palette::kSlate300 : ThemeColors::Palette::kSlate600},
      {"Low Stock", t.warning},
      {"Out of Stock", t.danger},
  };
  for (int i = 0; i < 4; ++i) {
    TintPanel* tile = reportCard(dark, body, Tokens::withAlpha(tileRows[i].colour, 0.35));
    auto* tc = new QVBoxLayout(tile);
    tc->setContentsMargins(14, 12, 14, 12);
    tc->setSpacing(4);
    QLabel* label =
        PanelParts::label(QString::fromLatin1(tileRows[i].label), AppTextStyles::bodySmall(dark, true), tile);
    label->setMinimumWidth(1);
    tc->addWidget(label);
    m_tiles[i] =
        PanelParts::label(QString(), AppTextStyles::h3(dark).withWeight(800).withColor(tileRows[i].colour), tile);
    m_tiles[i]->setMinimumWidth(1);
    m_tiles[i]->setObjectName(QStringLiteral("stockReportTile%1").arg(i));
    tc->addWidget(m_tiles[i]);
    tiles->addWidget(tile, 1);
  }
  col->addLayout(tiles);

  // The search and the chips.
  TintPanel* filter = reportCard(dark, body);
  auto* fc = new QVBoxLayout(filter);
  fc->setContentsMargins(14, 14, 14, 14);
  fc->setSpacing(12);
  CustomTextFieldOptions f;
  f.hintText = QStringLiteral("Search products by name, SKU, or category...");
  f.prefixIcon = new IconView(LineIcon::search, PanelParts::mutedText(dark), 18);
  f.isDark = dark;
  f.onChanged = [this](const QString& text) {
    // Spaces at the ends are dropped, so " milk " filters as "milk". The chips are left alone
    // because their counts describe the whole report, not the search result.
    m_searchText = text.trimmed();
    m_model->setFilter(m_filterKey, m_searchText);
    renderReport();
  };
  m_search = new CustomTextField(std::move(f), filter);
  m_search->setObjectName(QStringLiteral("stockReportSearch"));
  fc->addWidget(m_search);
  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  const QColor accents[4] = {t.brand, t.warning, t.danger, t.success};
  for (int i = 0; i < 4; ++i) {
    // Each chip's callback keeps its own copy of the key. The text stays empty until renderChips()
    // fills in the counts.
    const QString k = QString::fromLatin1(kChipKeys[i]);
    auto* chip = new AppFilterChip(
        QString(), k == m_filterKey, dark, [this, k] { setFilterKey(k); }, filter);
    chip->setAccent(accents[i]);
    chip->setObjectName(QStringLiteral("stockReportChip_") + k);
    chips->addWidget(chip);
    m_chips.append(chip);
  }
  chips->addStretch(1);
  fc->addLayout(chips);
  col->addWidget(filter);

  // The table.
  TintPanel* table = reportCard(dark, body);
  auto* tc = new QVBoxLayout(table);
  tc->setContentsMargins(0, 4, 0, 4);
  tc->setSpacing(0);
  tc->addWidget(new StockReportHeader(dark, table));
  tc->addWidget(PanelParts::divider(dark, table));
  m_model = new StockReportModel(this);
  m_table = new FitListView(StockReport::kRowHeight, QStringLiteral("Stock report"), table);
  m_table->setObjectName(QStringLiteral("stockReportTable"));
  m_table->setModel(m_model);
  // The delegate and the view have to be given the same model, since the delegate holds its own
  // pointer to it.
  m_table->setItemDelegate(new StockReportDelegate(m_model, dark, m_table));
  tc->addWidget(m_table);
  // Takes the table's place when the filter leaves no rows; renderReport() shows one of the two.
  m_noMatch = PanelParts::label(QStringLiteral("No items match the selected filter."),
                                AppTextStyles::bodyMedium(dark, true), table, Qt::AlignCenter);
  m_noMatch->setObjectName(QStringLiteral("stockReportNoMatch"));
  m_noMatch->setContentsMargins(0, 24, 0, 24);
  m_noMatch->hide();
  tc->addWidget(m_noMatch);
  col->addWidget(table);
  col->addStretch(1);

  ResponsiveContentOptions width;
  width.maxWidth = kReportMaxWidth;
  width.padding = QMargins(16, 16, 16, 24);
  m_scroll->setWidget(new ResponsiveContentWrapper(body, width));
  PanelParts::seeThrough(m_scroll);
  m_states->setContentPage(m_scroll);
}

AppFilterChip* StockReportScreen::chip(const QString& key) const {
  for (int i = 0; i < 4; ++i) {
    // value() gives null for an index the list does not hold, so a lookup with too few chips does
    // not read past the end.
    if (key == QLatin1String(kChipKeys[i])) return m_chips.value(i);
  }
  return nullptr;
}

QList<LocationModel> StockReportScreen::locationList() const {
  // Without several branches the list is not read at all.
  if (!m_container.read(isMultiBranchEnabledProvider)) return {};
  return m_container.read(locationsProvider).state().locations;
}

// A pinned or picked location wins; without one the branch context's current id is used, and
// without that an empty string. So the report follows the active branch until m_selectedLocationId
// is set, and then stops following it.
QString StockReportScreen::reportLocationId() const {
  if (m_selectedLocationId) return *m_selectedLocationId;
  return m_container.read(branchContextProvider).state().currentLocationId.value_or(QString());
}

// Falls back to "Selected Branch" when the id is not in the list. That includes the case where
// multi-branch is off, as the list is then empty; the export builds its file name from this text
// too.
QString StockReportScreen::reportLocationName() const {
  const QString id = reportLocationId();
  for (const LocationModel& l : locationList()) {
    if (l.id == id) return l.name;
  }
  return selectedBranch(id).name;
}

void StockReportScreen::setFilterKey(const QString& key) {
  // Choosing the current key again changes nothing; it does not switch back to all items.
  if (key == m_filterKey) return;
  m_filterKey = key;
  // The model has to be filtered before renderReport(), which looks at the row count that results.
  m_model->setFilter(m_filterKey, m_searchText);
  renderChips();
  renderReport();
}

void StockReportScreen::scheduleRender() {
  if (m_renderQueued) return;
  // The flag folds all requests made before the timer fires into one render. It is lowered before
  // render() runs, so a change arriving during that pass queues another. With this as the timer's
  // context, a page destroyed in the meantime gets no call.
  m_renderQueued = true;
  QTimer::singleShot(0, this, [this] {
    m_renderQueued = false;
    render();
  });
}

// Moves the valuation subscription to the given location. Calling it again with the same id does
// nothing as long as the subscription is active, so render() can call it on every pass.
void StockReportScreen::watchReport(const QString& locationId) {
  if (locationId == m_watchedId && (locationId.isEmpty() || m_report.isActive())) return;
  m_watchedId = locationId;
  // This pointer is compared but never followed. Clearing it makes the next valuation count as new
  // even if it happens to sit at the address of the previous one.
  m_shownItems = nullptr;
  // Dropping the old watch lets that location's loader go with its report.
  m_report = Subscription();
  if (locationId.isEmpty()) return;
  const QPointer<StockReportScreen> self(this);
  m_report = m_container.listen(locationValuationProvider(locationId), [self] {
    if (self) self->scheduleRender();
  });
}

// One full pass: settle the location, adjust the subscriptions, draw both bars, then choose
// between loading, error and content. The bars come before the early returns so that they stay
// current while there is no valuation to show.
void StockReportScreen::render() {
  if (m_pinPending) {
    const BranchContextState& context = m_container.read(branchContextProvider).state();
    // While the context is loading and has no current id, the pin stays pending and a later render
    // tries again. Once it has settled, the pin is used up even if no active location was found;
    // the report then keeps following the context.
    if (!context.isLoading || context.currentLocationId) {
      m_pinPending = false;
      const std::optional<LocationModel> active = context.activeLocation();
      if (active && !active->id.isEmpty()) m_selectedLocationId = active->id;
    }
  }
  const bool multiBranch = m_container.read(isMultiBranchEnabledProvider);
  // The locations are listened to just while multi-branch is on. Turning it off drops the
  // subscription, and locationList() then returns an empty list.
  if (multiBranch && !m_locations.isActive()) {
    m_locations = m_container.listen(locationsProvider, [this] { scheduleRender(); });
  } else if (!multiBranch && m_locations.isActive()) {
    m_locations = Subscription();
  }
  const QList<LocationModel> locations = locationList();
  const QString id = reportLocationId();
  // Starts as the placeholder and is replaced when the list holds the id, so the bar gets a usable
  // id either way.
  LocationModel report = selectedBranch(id);
  for (const LocationModel& l : locations) {
    if (l.id == id) {
      report = l;
      break;
    }
  }
  const bool locked = m_container.read(branchContextProvider).state().isBranchLocked;
  // Watching comes before the valuation is read below, so that provider already has its listener
  // at that point.
  watchReport(id);
  renderAppBar();
  renderLocationBar(locations, report, multiBranch, locked);
  m_model->setCurrency(m_container.read(businessProvider).state().currencyCode());

  // No valuation is looked up for an empty id; the loading view stays until a location is known.
  if (id.isEmpty()) {
    m_states->showLoading();
    return;
  }
  const LocationValuationState& state = m_container.read(locationValuationProvider(id)).state();
  // Having neither a valuation nor an error counts as loading as well. Loading is tested first and
  // hides an older valuation or error; after that an error hides a valuation.
  if (state.isLoading || (!state.valuation && !state.errorMessage)) {
    m_states->showLoading();
    return;
  }
  if (state.errorMessage) {
    m_states->showError(*state.errorMessage);
    return;
  }
  const LocationValuationModel& v = *state.valuation;
  // A new report: the model takes its rows once.
  if (m_shownItems != &v) {
    m_shownItems = &v;
    m_model->setItems(v.items);
    // The new rows have to pass through the current chip and search text, so a change of location
    // keeps both.
    m_model->setFilter(m_filterKey, m_searchText);
  }
  const QString currency = m_container.read(businessProvider).state().currencyCode();
  m_tiles[0]->setText(CurrencyUtils::format(v.totalValuation, currency));
  m_tiles[1]->setText(StockTexts::plainNumber(v.totalUnits));
  m_tiles[2]->setText(QString::number(v.lowStockCount));
  m_tiles[3]->setText(QString::number(v.outOfStockCount));
  // The tiles may be squeezed below the width of their text, so the full figure is repeated as a
  // tooltip.
  for (QLabel* tile : m_tiles) tile->setToolTip(tile->text());
  renderChips();
  renderReport();
  m_states->showContent();
}

// Also called by setFilterKey() outside a render, so it reads the valuation itself through
// m_watchedId.
void StockReportScreen::renderChips() {
  const LocationValuationState* state = nullptr;
  if (!m_watchedId.isEmpty()) state = &m_container.read(locationValuationProvider(m_watchedId)).state();
  const LocationValuationModel empty;
  // Refers either to the provider's valuation or to the local empty one, which is why empty is
  // declared first and lives as long as the reference.
  const LocationValuationModel& v = state && state->valuation ? *state->valuation : empty;
  const QString texts[4] = {
      QStringLiteral("All (%1)").arg(v.items.size()),
      QStringLiteral("Low Stock (%1)").arg(v.lowStockCount),
      QStringLiteral("Out of Stock (%1)").arg(v.outOfStockCount),
      QStringLiteral("In Stock (%1)").arg(v.inStockCount),
  };
  for (int i = 0; i < 4; ++i) {
    m_chips[i]->setChipText(texts[i]);
    m_chips[i]->setSelected(m_filterKey == QLatin1String(kChipKeys[i]));
  }
}

// Reads the model's filtered row count, so it has to run after each change of rows or filter. A
// location with no products ends in the same note as a search without a match.
void StockReportScreen::renderReport() {
  const bool none = m_model->rowCount() == 0;
  PanelParts::showWhen(m_table, !none);
  PanelParts::showWhen(m_noMatch, none);
}

void StockReportScreen::renderAppBar() {
  const bool hasLocation = !reportLocationId().isEmpty();
  // Two digits, location known and export running: "10" is idle with a location, "11" is
  // exporting. The bar is rebuilt just when this pair changes.
  const QString key = QStringLiteral("%1%2").arg(hasLocation).arg(m_exporting);
  if (key == m_barKey) return;
  m_barKey = key;
  // The old button goes with the actions being replaced. It stays null when there is no location,
  // otherwise the builder below sets the new one.
  m_barExport = nullptr;
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Stock Report & Valuation");
  if (hasLocation) {
    const QPointer<StockReportScreen> self(this);
    const QColor ink = PanelParts::strongText(m_dark);
    // A copied value is enough here, because a change of m_exporting changes the key and builds a
    // new button.
    const bool exporting = m_exporting;
    bar.actions = makeAppBarActions({[self, ink, exporting]() -> QWidget* {
      auto* b = new BusyIconButton(QStringLiteral("Export CSV"), LineIcon::share, ink, 40, 22);
      b->setObjectName(QStringLiteral("stockReportBarExport"));
      b->setToolTip(QStringLiteral("Export CSV"));
      b->setBusy(exporting);
      b->setEnabled(!exporting);
      QObject::connect(b, &QPushButton::clicked, b, [self] {
        if (self) self->startExport();
      });
      if (self) self->m_barExport = b;
      return b;
    }});
  }
  m_appBar->setOptions(bar);
}

void StockReportScreen::renderLocationBar(const QList<LocationModel>& locations, const LocationModel& report,
                                          bool multiBranch, bool locked) {
  PanelParts::showWhen(m_building, multiBranch);
  // An export needs a location: the button waits, as the app bar's action does.
  m_export->setEnabled(!m_exporting && !report.id.isEmpty());
  // With three locations and no branch lock the drop-down appears; with a lock, a single location
  // or multi-branch off there is nothing to choose and the label is shown.
  const bool dropdown = multiBranch && locations.size() >= 2 && !locked;
  QString key = QStringLiteral("%1|%2|").arg(dropdown).arg(report.id);
  if (dropdown) {
    // Ids and names are part of the key, so an added or renamed location rebuilds the drop-down.
    // Two locations with the second selected give, for example, "1|b2|b1:Main,b2:Harbour,".
    for (const LocationModel& l : locations) key += l.id + QLatin1Char(':') + l.name + QLatin1Char(',');
  }
  if (key == m_locationKey) return;
  m_locationKey = key;
  if (!dropdown) {
    if (m_dropdown) {
      m_dropdown->deleteLater();
      m_dropdown = nullptr;
    }
    m_locationLabel->setText(multiBranch ? report.name : QStringLiteral("Inventory Valuation"));
    m_locationLabel->show();
    return;
  }
  m_locationLabel->hide();
  if (m_dropdown) m_dropdown->deleteLater();
  CustomDropdownField<QString>::Options o;
  o.label = QString();
  o.hintText = QStringLiteral("Choose a location");
  // With no id the value stays unset, so no entry is preselected.
  if (!report.id.isEmpty()) o.value = report.id;
  for (const LocationModel& l : locations) o.items.push_back({l.id, l.name});
  o.isDark = m_dark;
  const QPointer<StockReportScreen> self(this);
  o.onChanged = [self](const QString& id) {
    if (!self) return;
    // Setting the id moves the whole report to that location. The render is queued because it
    // replaces this drop-down (the id is part of the key), which must not happen inside its own
    // callback.
    self->m_selectedLocationId = id;
    self->scheduleRender();
  };
  m_dropdown = new CustomDropdownField<QString>(std::move(o), m_locationSlot);
  m_dropdown->setObjectName(QStringLiteral("stockReportLocationDropdown"));
  m_dropdown->comboBox()->setAccessibleName(QStringLiteral("Location"));
  QFont semi = m_dropdown->comboBox()->font();
  semi.setWeight(QFont::DemiBold);
  m_dropdown->comboBox()->setFont(semi);
  m_locationSlot->layout()->addWidget(m_dropdown);
}

// Starts the fetch again and touches no widget itself; the outcome comes back through the
// valuation subscription and a queued render.
void StockReportScreen::retry() {
  const QString id = reportLocationId();
  if (id.isEmpty()) return;
  runDetached(m_container.read(locationValuationProvider(id)).fetchValuation(), "StockReportScreen.retry");
}

void StockReportScreen::setExporting(bool exporting) {
  m_exporting = exporting;
  // Renders at once instead of queueing, so both export buttons are disabled before the request is
  // even sent.
  render();
}

void StockReportScreen::startExport() {
  // Both export buttons end up here, and this check keeps a second export from starting;
  // handleExport() has no check of its own. It raises the flag before its first wait.
  if (m_exporting) return;
  const QString id = reportLocationId();
  if (id.isEmpty()) return;
  runDetached(handleExport(id, reportLocationName()), "StockReportScreen.export");
}

// The id and name are taken by value because the coroutine outlives the call that started it, and
// a later change of location must not alter a running export.
QCoro::Task<> StockReportScreen::handleExport(QString locationId, QString locationName) {
  // The page may close (or be covered) on any wait: the file steps still run to
  // their end, the toasts speak only while it is shown.
  const QPointer<StockReportScreen> self(this);
  // Taken before the first wait: once the page is gone, m_container can no longer be reached
  // through this, while the container is still needed to deliver the file.
  ProviderContainer& container = m_container;
  setExporting(true);
  // Read while the page certainly exists; after a wait it may not.
  const SharingApi::Anchor anchor = ShareCalls::anchorOf(this);
  const std::shared_ptr<MultiBranchAnalyticsApi> api = container.readShared(multiBranchAnalyticsApiProvider);
  try {
    QCoro::Task<QByteArray> request = api->exportLocationStockCsv(locationId);
    QByteArray bytes = co_await std::move(request);
    // An empty answer is turned into an exception so that it ends in the same error toast as a
    // failed request, and no empty file is delivered.
    if (bytes.isEmpty()) throw std::runtime_error("Server returned empty stock report.");
    // The device's clock, as the shop reads it.
    const QDateTime stamp = TimeSyncService::toSriLanka(QDateTime::currentDateTimeUtc());
    // The stamp goes down to the minute, so two exports of one location within the same minute get
    // the same file name.
    const QString fileName = QStringLiteral("stock_report_") + StockTexts::fileNamePart(locationName) +
                             QLatin1Char('_') + stamp.toString(QStringLiteral("yyyy_MM_dd_HHmm")) +
                             QStringLiteral(".csv");
    ServerMadeFile::Delivery delivery;
    delivery.bytes = std::move(bytes);
    delivery.fileName = fileName;
    delivery.subject = QStringLiteral("Stock Report (") + fileName + QLatin1Char(')');
    delivery.anchor = anchor;
    QCoro::Task<ServerMadeFile::Outcome> handOn = ServerMadeFile::deliver(container, std::move(delivery));
    (void)co_await std::move(handOn);
    // The pointer test covers a page that was closed, isVisible() one that is covered by another.
    if (self && self->isVisible())
      AppToast::showSuccess(QStringLiteral("Stock report exported successfully: ") + fileName);
  } catch (...) {
    // Everything thrown above arrives here, from the request, the empty answer or the delivery,
    // and is reduced to one line of text for the toast.
    const QString text = ErrorText::withoutApiPrefix(ServerMadeFile::failureText(std::current_exception())).trimmed();
    if (self && self->isVisible()) AppToast::showError(QStringLiteral("Export failed: ") + text);
  }
  // Reached after success and failure alike, since the catch lets nothing through; otherwise the
  // buttons would stay disabled.
  if (self) self->setExporting(false);
}
