/*
 * Shows the supplier directory with search, balance filters, sorting, removal and a button for new
 * suppliers. A search goes to the shared vendor provider, while filter and sort order belong to
 * the screen and are applied in render() to the suppliers already loaded. Provider changes queue
 * render(), which fills the chips, the delegate and the list model and then picks the body page.
 * The first showing starts the load, and a change of width switches between table and cards.
 * Without permission the constructor stops early, so other methods test m_allowed or a pointer
 * before using the widgets.
 */
#include "features/vendors/presentation/screens/vendors_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/vendors/presentation/providers/vendor_provider.h"
#include "features/vendors/presentation/widgets/vendor_list_model.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/permission_gate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using VendorDirectory::BalanceFilter;
using VendorDirectory::SortOption;

namespace {

// The path is taken by value so that it lives in the coroutine for as long as the page is open.
// Whatever the page returns is dropped.
QCoro::Task<> openPage(AppRouter* router, QString path) {
  QCoro::Task<std::any> page = router->push(std::move(path));
  co_await std::move(page);
}

// The removal's question: the delete symbol, "Remove Supplier", the line
// naming the supplier, and "Cancel" beside "Yes, Remove".
class RemoveVendorSheet : public SurfacePanel {
 public:
  RemoveVendorSheet(const QString& name, bool isDark) : SurfacePanel(PanelParts::surface(isDark), 24, true) {
    setObjectName(QStringLiteral("removeVendorSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 12, 24, 24);
    col->setSpacing(14);
    col->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
    col->addWidget(new IconView(LineIcon::trash, TextColors::error(isDark), 44, this), 0, Qt::AlignHCenter);
    col->addWidget(
        PanelParts::label(QStringLiteral("Remove Supplier"), AppTextStyles::h3(isDark), this, Qt::AlignCenter));
    auto* line = PanelParts::label(QStringLiteral("Remove \"") + name + QStringLiteral("\" from your supplier list?"),
                                   AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignCenter, true);
    line->setObjectName(QStringLiteral("removeMessage"));
    col->addWidget(line);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    QPushButton* cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(isDark),
                                                     PanelParts::strongText(isDark), this);
    QPushButton* confirm = PanelParts::filledButton(QStringLiteral("Yes, Remove"), TextColors::error(isDark), this);
    for (QPushButton* b : {cancel, confirm}) {
      b->setMinimumHeight(46);
      row->addWidget(b, 1);
    }
    col->addLayout(row);
    // The value popped here is what confirmAndRemove() receives from showBottomSheet(): false for
    // "Cancel", true for "Yes, Remove".
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(confirm, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
    PanelParts::setTabChain({cancel, confirm});
    // The focus starts on "Cancel", so pressing Space right after the sheet opens removes nothing.
    cancel->setFocus();
  }
};

// Takes the supplier by value, because the list model can be refilled while the question is open
// and its row may then hold another supplier. The screen is held by QPointer for the same wait.
QCoro::Task<> confirmAndRemove(QPointer<VendorsScreen> screen, ProviderContainer* container, VendorModel vendor,
                               bool isDark) {
  OverlayOptions options;
  options.title = QStringLiteral("Remove Supplier");
  options.maxWidth = 560;
  const std::optional<bool> yes =
      co_await OverlayHost::showBottomSheet<bool>(screen, new RemoveVendorSheet(vendor.name, isDark), options);
  // A sheet closed without an answer gives no value and counts as "Cancel". Nothing is removed
  // either if the screen has gone in the meantime.
  if (!screen || !yes.value_or(false)) co_return;
  // Not awaited for a message of its own: a failure shows in the list area.
  runDetached(container->read(vendorProvider).removeVendor(vendor.id), "VendorsScreen.remove");
}

}  // namespace

VendorsScreen::VendorsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : RecordListScreen(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("vendorsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Read once, not listened to. It decides the early return below, and with it which widgets exist
  // at all.
  m_allowed = container.read(featureProvider(QStringLiteral("vendors")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Watching the list keeps it alive for as long as the screen shows.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_vendors = container.listen(vendorProvider, schedule);
  // The search bar, body, list and floating button are not created on this path. The subscription
  // above still queues render(), which returns at once when m_allowed is false.
  if (!m_allowed) {
    buildDeniedPage(container, new IconView(LineIcon::padlock, TextColors::error(m_dark), 64),
                    QStringLiteral("You do not have permission to view suppliers directory."), m_dark);
    return;
  }

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Suppliers");
  layout->addWidget(new CustomAppBar(container, bar, this));

  auto* searchRow = new QWidget(this);
  auto* searchLayout = new QVBoxLayout(searchRow);
  searchLayout->setContentsMargins(16, 12, 16, 4);
  searchLayout->setSpacing(8);
  AppSearchBarOptions search;
  // The provider is shared and may still hold a search from an earlier visit, so the box starts
  // with that text.
  search.initialQuery = container.read(vendorProvider).state().search;
  search.hintText = QStringLiteral("Search suppliers by name, phone...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = m_dark;
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [this](const QString& text) { fetch(text); };
  m_search = new AppSearchBar(std::move(search), searchRow);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search suppliers"));
  searchLayout->addWidget(m_search);
  searchLayout->addWidget(buildFilterBar());
  layout->addWidget(searchRow);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading suppliers");
  states.ringDiameter = 40;
  states.trackedRing = true;
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  // Repeats the search that failed instead of falling back to the full list.
  states.onRetry = [this] { fetch(m_container.read(vendorProvider).state().search); };
  states.errorObjectName = QStringLiteral("vendorsError");
  states.retryObjectName = QStringLiteral("vendorsRetry");
  m_body = new AsyncView(std::move(states), this);

  m_body->setEmptyPage(CentredColumn::build(
      m_body,
      {new IconView(LineIcon::building, PanelParts::mutedText(m_dark), 56),
       PanelParts::label(QStringLiteral("No Suppliers Yet"), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter),
       PanelParts::label(QStringLiteral("Add your suppliers here so you can quickly select them when creating "
                                        "a Goods Received Note."),
                         AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)}));

  AppButtonOptions reset;
  reset.label = QStringLiteral("Reset Filters");
  reset.isDark = m_dark;
  // Resets only what the screen itself holds. The search text stays and nothing is fetched, since
  // the loaded suppliers are just filtered again.
  reset.onPressed = [this] {
    m_filter = BalanceFilter::all;
    m_sortOption = SortOption::newest;
    render();
  };
  auto* resetButton = new AppButton(std::move(reset));
  m_reset = resetButton;
  // Kept apart from the empty page: suppliers are loaded, but the filter leaves none. It is an
  // extra page beside the ones AsyncView switches by itself, so render() and shownBody() handle it
  // by its pointer.
  m_filtered = CentredColumn::build(
      m_body, {new IconView(LineIcon::search, PanelParts::mutedText(m_dark), 56),
               PanelParts::label(QStringLiteral("No Suppliers Match the Selected Filter"), AppTextStyles::h3(m_dark),
                                 nullptr, Qt::AlignCenter, true),
               PanelParts::label(QStringLiteral("Try switching your balance filter or reset all filters."),
                                 AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true),
               resetButton});
  m_body->addWidget(m_filtered);

  m_list = new QWidget(m_body);
  auto* listCol = new QVBoxLayout(m_list);
  listCol->setContentsMargins(16, 4, 16, 0);
  listCol->setSpacing(6);
  m_header = new VendorTableHeader(m_dark, m_list);
  m_header->setFixedHeight(44);
  listCol->addWidget(m_header);
  m_model = new VendorListModel(this);
  m_delegate = new VendorRowDelegate(this);
  m_view = new QListView(m_list);
  setUpRecordList(m_view, QStringLiteral("vendorList"), QStringLiteral("Suppliers"), m_model, m_delegate,
                  [this] { runDetached(m_container.read(vendorProvider).fetchNextVendors(), "VendorsScreen.next"); });
  // Makes the view ask for the height of each row instead of using the first row's for all. It
  // comes after setUpRecordList() so that this setting is the one that holds.
  m_view->setUniformItemSizes(false);
  connect(m_view, &QListView::clicked, this, &VendorsScreen::openVendor);
  // Covers opening the current row from the keyboard, which a click signal does not report.
  connect(m_view, &QListView::activated, this, &VendorsScreen::openVendor);
  // Only the cards swipe, and only with the right to delete.
  new ListRowSwipe(
      m_view, m_delegate,
      [this](int row) { return !m_wide && m_delegate->style().canDelete && row >= 0 && !m_model->isLoadingRow(row); },
      [this](int row) { confirmRemoval(row); });
  listCol->addWidget(m_view, 1);
  m_body->setContentPage(m_list);
  layout->addWidget(m_body, 1);

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("New Supplier");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] { runDetached(openPage(&m_router, QStringLiteral("/vendors/create")), "VendorsScreen.new"); };
  m_fabGate = new PermissionGate(container, QStringLiteral("vendors_create"), new AppFloatingButton(std::move(fab)),
                                 nullptr, this);
  // When the right to delete changes, the queued render() hands the new value to the delegate,
  // which both the swipe and confirmRemoval() consult.
  m_deleteGate = container.listen(featureProvider(QStringLiteral("delete")), schedule);
  // The starting form is set and applied by hand, because later calls run applyForm() only when
  // widthChangesForm() reports a change.
  m_wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  applyForm();
  render();
}

VendorsScreen::~VendorsScreen() = default;

QWidget* VendorsScreen::buildFilterBar() {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(8);
  // The order must match the numeric values of BalanceFilter: filterChip() and render() use the
  // enum value as the index into m_chips.
  const BalanceFilter filters[3] = {BalanceFilter::all, BalanceFilter::outstanding, BalanceFilter::settled};
  for (int i = 0; i < 3; ++i) {
    const BalanceFilter filter = filters[i];
    // Chips start without text, as their labels carry counts that render() fills in. The first one
    // starts selected.
    m_chips[i] = new AppFilterChip(
        QString(), i == 0, m_dark, [this, filter] { setFilter(filter); }, bar);
    row->addWidget(m_chips[i]);
  }
  AppDropdownFilterChip<SortOption>::Options sort;
  sort.label = QStringLiteral("Sort");
  sort.isDark = m_dark;
  sort.items = VendorDirectory::sortOptions();
  sort.selectedValue = SortOption::newest;
  sort.onSelected = [this](const SortOption& option) { setSort(option); };
  m_sort = new AppDropdownFilterChip<SortOption>(std::move(sort), bar);
  row->addWidget(m_sort);
  // The icon and the pill belong together; render() shows or hides both, depending on whether
  // anything is owed.
  m_payableIcon = new IconView(LineIcon::dollarCircle, Tokens::light().warning, 18, bar);
  row->addSpacing(4);
  row->addWidget(m_payableIcon);
  Pill::Look look;
  look.padding = QStringLiteral("6px 12px");
  look.radius = 14;
  look.fontWeight = 700;
  m_payable = new Pill(QString(), Tokens::light().warning, look, bar);
  m_payable->setObjectName(QStringLiteral("totalPayable"));
  row->addWidget(m_payable);
  row->addStretch();
  // The wheel and a drag move the row sideways; no bar of its own under the chips.
  auto* scroll = new MouseHorizontalScroll(bar);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroller is returned, not the bar inside it, so it is the scroller that goes into the
  // search row's layout.
  return scroll;
}

AppFilterChip* VendorsScreen::filterChip(BalanceFilter filter) const { return m_chips[int(filter)]; }

// Null on the denied page, where no gate was made, and also when the "vendors_create" permission
// is missing.
QWidget* VendorsScreen::newSupplierButton() const {
  if (!m_fabGate || !m_fabGate->isGranted()) return nullptr;
  return m_fabGate->findChild<AppFloatingButton*>();
}

// The body does not exist on the denied page, hence the test here and in errorText().
QPushButton* VendorsScreen::retryButton() const { return m_body ? m_body->retryButton() : nullptr; }

QString VendorsScreen::errorText() const { return m_body ? m_body->errorLabel()->text() : QString(); }

QString VendorsScreen::currencySymbol() const {
  // The business currency's symbol; "Rs." of the default "LKR" without a profile.
  return CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
}

QString VendorsScreen::shownBody() const {
  if (!m_allowed) return QStringLiteral("denied");
  // Tested first, because AsyncView's own state name knows nothing of this added page.
  if (m_body->currentWidget() == m_filtered) return QStringLiteral("filtered");
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

// Changes the view only; no request is sent. The same goes for setSort().
void VendorsScreen::setFilter(BalanceFilter filter) {
  m_filter = filter;
  render();
}

void VendorsScreen::setSort(SortOption sort) {
  m_sortOption = sort;
  render();
}

// Rows outside the suppliers are refused, and the right to delete is tested again here, since it
// can change between the swipe and this call.
void VendorsScreen::confirmRemoval(int row) {
  if (row < 0 || row >= m_model->vendorCount() || !m_delegate->style().canDelete) return;
  runDetached(confirmAndRemove(QPointer<VendorsScreen>(this), &m_container, m_model->vendorAt(row), m_dark),
              "VendorsScreen.confirmRemoval");
}

void VendorsScreen::showEvent(QShowEvent* event) {
  RecordListScreen::showEvent(event);
  if (m_allowed && widthChangesForm(m_wide)) applyForm();
  placeFab();
  // A widget can be shown many times, for instance after being hidden behind another page, but the
  // opening load must run once per screen.
  if (m_started || !m_allowed) return;
  m_started = true;
  // Every opening loads page 1 without a search, once the screen is on screen.
  QTimer::singleShot(0, this, [this] { fetch(QString()); });
}

void VendorsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_allowed && widthChangesForm(m_wide)) applyForm();
  placeFab();
}

// The view learns nothing from the model when only the delegate's form changes. reset() makes it
// drop its old layout and doItemsLayout() lays the rows out at once, so rows do not keep the other
// form's heights.
void VendorsScreen::applyForm() {
  m_header->setVisible(m_wide);
  m_delegate->setWide(m_wide);
  m_view->reset();
  m_view->doItemsLayout();
}

void VendorsScreen::placeFab() {
  // Show and resize events reach the denied page too, where there is no button to place.
  if (!m_fabGate) return;
  ResponsiveExtensions::placeFloatingButton(this, m_fabGate);
}

// The outcome, good or bad, comes back through the provider's state and the render() it queues.
void VendorsScreen::fetch(const QString& search) {
  runDetached(m_container.read(vendorProvider).fetchVendors(search), "VendorsScreen.fetch");
}

void VendorsScreen::openVendor(const QModelIndex& index) {
  // The loading row stands for no supplier, so it must be turned away before vendorAt() is asked.
  if (!index.isValid() || m_model->isLoadingRow(index.row())) return;
  const VendorModel vendor = m_model->vendorAt(index.row());
  m_router.go(QStringLiteral("/vendors/") + vendor.id, std::any(vendor));
}

void VendorsScreen::render() {
  if (!m_allowed) return;
  // The form follows the window (it may have been sized before the page was in it).
  if (widthChangesForm(m_wide)) applyForm();
  const VendorState& state = m_container.read(vendorProvider).state();
  // The box takes over the shared search text only when nobody is using it: not while it has the
  // focus and not while a typed text is still waiting to be reported, or typing would be
  // overwritten. Trimming makes "abc " and "abc" count as equal.
  if (m_search->text().trimmed() != state.search.trimmed() && !m_search->hasPendingReport() &&
      !m_search->lineEdit()->hasFocus()) {
    m_search->setText(state.search);
  }
  // Still initial after a frame (the first load not begun): load.
  if (state.status == VendorStatus::initial && m_started) {
    // Both conditions are tested again when the timer fires, since by then the screen may be
    // hidden or another call may have started the load.
    QTimer::singleShot(0, this, [this] {
      if (isVisible() && m_container.read(vendorProvider).state().status == VendorStatus::initial) fetch(QString());
    });
  }

  const QString symbol = currencySymbol();
  // Counted from the whole state, not from the filtered rows, so the numbers on the chips stay the
  // same whichever chip is selected.
  const VendorDirectory::Figures figures = VendorDirectory::figuresOf(state);
  const QString labels[3] = {QStringLiteral("All (%1)").arg(figures.all),
                             QStringLiteral("With Outstanding (%1)").arg(figures.outstanding),
                             QStringLiteral("Fully Settled (%1)").arg(figures.settled)};
  for (int i = 0; i < 3; ++i) {
    m_chips[i]->setChipText(labels[i]);
    m_chips[i]->setSelected(int(m_filter) == i);
  }
  const bool sorted = m_sortOption != SortOption::newest;
  m_sort->setSelection(m_sortOption, VendorDirectory::sortText(m_sortOption), sorted);
  // The small margin keeps rounding remainders from counting as debt: 0.0004 hides the pill, 0.01
  // shows it.
  const bool owes = figures.payable > 0.001;
  m_payable->setText(QStringLiteral("Total Payable: ") + CurrencyNumExt::toCurrencyDisplay(figures.payable, symbol));
  PanelParts::showWhen(m_payable, owes);
  PanelParts::showWhen(m_payableIcon, owes);

  VendorPaintStyle style;
  style.isDark = m_dark;
  style.symbol = symbol;
  style.canDelete = m_container.read(featureProvider(QStringLiteral("delete")));
  // Replaced as a whole on every render, so a changed currency or right to delete reaches the
  // rows.
  m_delegate->setStyle(style);
  QScrollBar* bar = m_view->verticalScrollBar();
  // The header lies outside the list's viewport. Leaving the scroll bar's width free on the right
  // keeps its columns in line with the rows; without a visible bar the margin is 0.
  m_header->setContentsMargins(0, 0, bar->isVisible() ? bar->sizeHint().width() : 0, 0);
  // Filter and sort see only the pages fetched so far, so a supplier on a later page appears once
  // that page has been loaded.
  const QList<VendorModel> shown = VendorDirectory::shown(state.vendors, m_filter, m_sortOption);
  m_model->setVendors(shown, state.hasMore);
  // A new style does not pass through the model, so the repaint is asked for explicitly; otherwise
  // unchanged rows could keep their old look.
  m_view->viewport()->update();

  // The order of the tests matters. Loading and error win over rows still held in the state. Then,
  // with no suppliers at all, the empty page shows, while 12 suppliers of which none passes the
  // filter lead to the filtered page with its reset button.
  if (state.status == VendorStatus::loading || state.status == VendorStatus::initial) {
    m_body->showLoading();
  } else if (state.status == VendorStatus::error) {
    m_body->showError(state.errorMessage.value_or(QStringLiteral("Something went wrong.")));
  } else if (state.vendors.isEmpty()) {
    m_body->showEmpty();
  } else if (shown.isEmpty()) {
    m_body->setCurrentWidget(m_filtered);
  } else {
    m_body->showContent();
  }
  placeFab();
}
