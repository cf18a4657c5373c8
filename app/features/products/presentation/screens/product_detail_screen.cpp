/*
 * Shows one catalogue item as a page of cards and rebuilds that page when data, rights, width or
 * period change. Those changes go through scheduleRender(), which folds a burst into one render();
 * that picks the item with shownProduct() and calls buildShortPage() or buildFullPage(). The first
 * show starts fetchShown() and refreshFilteredData(), whose results come back as provider changes.
 * readGrants() has to run before the first render, since m_grants decides which shared lists are
 * read, held, narrowed and finally widened. Coroutines that use the page after a wait hold it by
 * QPointer.
 */
#include "features/products/presentation/screens/product_detail_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/pos/presentation/providers/pos_history_provider.h"
#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/widgets/product_detail_screen/core_info_card.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_cards.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_filter_bar.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_period.h"
#include "features/products/presentation/widgets/product_detail_screen/kitchen_cards.h"
#include "features/products/presentation/widgets/product_detail_screen/location_stock_card.h"
#include "features/products/presentation/widgets/product_detail_screen/product_batches_card.h"
#include "features/products/presentation/widgets/product_detail_screen/related_transactions_section.h"
#include "features/products/presentation/widgets/product_detail_screen/serials_registry_card.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/warranties/presentation/providers/warranty_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/shown_watch.h"
#include "session/providers/feature_gates.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Used for the space between cards and for the page's left, top and right margins, so these stay
// equal; the bottom margin is a separate 24.
constexpr int kDetailGap = 16;

// Path and extra are taken by value because the coroutine frame must own them after the caller has
// returned. The router is a reference and has to outlive the wait. The pushed page's result is
// dropped.
QCoro::Task<> detailPush(AppRouter& router, QString path, std::any extra) {
  QCoro::Task<std::any> page = router.push(std::move(path), std::move(extra));
  co_await std::move(page);
}

// Narrowed to the product and the period, with the filters another screen left
// on the shared list (search, status, payment, customer, creator) emptied.
template <class Filters>
Filters detailNarrowing(const ResolvedDates& dates, const QString& productId) {
  // Compiles for a filter type that has these eight members. refreshFilteredData() uses it for
  // invoices, quotations and repairs, and fills WarrantyFilters by hand.
  Filters f;
  f.searchQuery = QString();
  f.statusFilter = QString();
  f.paymentStatusFilter = QString();
  f.customerId = QString();
  f.createdBy = QString();
  f.dateFrom = dates.dateFrom;
  f.dateTo = dates.dateTo;
  f.productId = productId;
  return f;
}

// The callback from fetchShown() captures a bare this, so the page test before done() is what
// keeps it from running on a destroyed page. An empty failure means the fetch succeeded.
QCoro::Task<> detailFetch(QPointer<ProductDetailScreen> page, ProviderContainer& container, QString id,
                          std::function<void(std::optional<QString>)> done) {
  QCoro::Task<std::optional<QString>> fetch = container.read(productProvider).fetchProductByIdReporting(std::move(id));
  std::optional<QString> failure = co_await std::move(fetch);
  if (page) done(std::move(failure));
}

// Drops the item's keyed lists first, then waits for the item and at last narrows the shared lists
// again. If the page closes during the wait, it ends without a toast. An exception from one of
// these steps ends in the error toast, provided the page is still there.
QCoro::Task<> detailRefresh(QPointer<ProductDetailScreen> page, ProviderContainer& container, QString id) {
  try {
    AppToast::show(QStringLiteral("Refreshing product details..."));
    container.invalidate(productBatchesProvider(id));
    // The item's other keyed lists are read afresh too: a unit sold since the
    // page opened must not read as in stock.
    container.invalidate(productSerialsDetailedProvider(id));
    container.invalidate(productLedgerProvider(id));
    container.invalidate(recipeCostProvider(id));
    container.invalidate(usedInRecipesProvider(id));
    container.invalidate(productPosSalesProvider(id));
    QCoro::Task<> fetch = container.read(productProvider).fetchProductById(id);
    co_await std::move(fetch);
    if (!page) co_return;
    // This returns at once while the page is hidden, so a refresh that finishes under another
    // screen leaves the shared lists as that screen has them.
    page->refreshFilteredData();
    AppToast::showSuccess(QStringLiteral("Product details refreshed successfully!"));
  } catch (const std::exception& e) {
    if (page) AppToast::showError(QStringLiteral("Failed to refresh data: ") + QString::fromUtf8(e.what()));
  }
}

// The product is copied into the coroutine because its name is needed for the toast after the
// wait, when the card that started the toggle may have been rebuilt.
QCoro::Task<> detailToggle(QPointer<ProductDetailScreen> page, ProviderContainer& container, ProductModel product,
                           bool isActive) {
  QCoro::Task<bool> toggle = container.read(productProvider).toggleProductActive(product.id, isActive);
  const bool done = co_await std::move(toggle);
  if (!page) co_return;
  if (!done) {
    AppToast::showError(QStringLiteral("Failed to update product status"));
    co_return;
  }
  AppToast::showSuccess(product.name + (isActive ? QStringLiteral(" activated") : QStringLiteral(" deactivated")));
  // Reads the item again so the catalogue's copy, and through its listener this page, takes up the
  // new status. The container may be used here because the page, which refers to it, was found
  // alive after the wait.
  runDetached(container.read(productProvider).fetchProductById(product.id), "[ProductDetailScreen] refetch");
}

// The column is made without a parent; it gets one when buildFullPage() adds it to the outer
// layout.
QVBoxLayout* detailColumn(QWidget* parent) {
  auto* col = new QVBoxLayout;
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(kDetailGap);
  Q_UNUSED(parent);
  return col;
}

}  // namespace

// Builds the fixed frame (app bar, state view, scroll area, filter bar), subscribes, and renders
// once so that the page has a body before it is shown. The two fetching steps wait for
// showEvent().
ProductDetailScreen::ProductDetailScreen(ProviderContainer& container, AppRouter& router, QString id,
                                         std::optional<ProductModel> product, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)), m_passed(std::move(product)) {
  // The page shows the product's invoices and quotations from their lists'
  // holders: a view of each.
  watchShown(this, container, invoiceProvider);
  watchShown(this, container, quotationProvider);
  setObjectName(QStringLiteral("productDetailScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Loading details...");
  m_appBar = new CustomAppBar(container, bar, this);
  col->addWidget(m_appBar);

  AsyncView::Options options;
  options.isDark = m_dark;
  options.loadingName = QStringLiteral("Loading product");
  options.errorHeading = QStringLiteral("Failed to load product");
  options.errorObjectName = QStringLiteral("productError");
  // The old failure must be cleared before render(), which would otherwise show it again instead
  // of the progress state when there is no item.
  options.onRetry = [this] {
    m_fetchError.reset();
    render();
    fetchShown();
  };
  m_view = new AsyncView(std::move(options), this);
  m_scroll = new QScrollArea(m_view);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_view->setContentPage(m_scroll);
  col->addWidget(m_view, 1);

  const auto schedule = [this] { scheduleRender(); };
  m_watches.push_back(container.listen(productProvider, schedule));
  m_watches.push_back(container.listen(businessProvider, schedule));
  m_watches.push_back(container.listen(authProvider, schedule));
  m_watches.push_back(container.listen(isMultiBranchEnabledProvider, schedule));
  // Three of these keys ("pos", "products_update", "products_price_update") are not kept in
  // m_grants but asked for through granted() when needed. They are listened to here so that a
  // change still leads to a new render, and for "pos" also to a change of the sales watch.
  for (const char* key :
       {"invoices", "quotations", "warranties", "repairs", "pos", "products_update", "products_price_update"}) {
    m_watches.push_back(container.listen(featureProvider(QString::fromLatin1(key)), [this] {
      readGrants();
      scheduleRender();
    }));
  }
  // Made before the first render() because that method hides and moves the bar without a null
  // check once there is an item.
  m_filterBar = new ProductDetailFilterBar(
      m_period, m_range, m_dark,
      [this](const QString& period, const std::optional<DateTimeRange>& range) { setPeriod(period, range); }, this);
  // The bar sits in no layout yet, so left visible it would be drawn over the page's top left
  // corner.
  m_filterBar->hide();
  readGrants();
  // A first answer from the size the widget has before it is laid out; resizeEvent() corrects it
  // when the real size falls in the other class.
  m_wide = ResponsiveExtensions::isTablet(this) || ResponsiveExtensions::isDesktop(this);
  render();
}

// Lets go of the listeners first, so that no provider change calls scheduleRender() on a page
// being destroyed, and then posts the widening. The posted step cannot use this, so it takes
// copies: the rights, a pointer to the container and a weak handle that tells whether the
// container still exists.
ProductDetailScreen::~ProductDetailScreen() {
  // The shared lists are widened once the page is gone, by a posted step: a
  // holder no screen keeps any more is discarded and needs nothing.
  m_watches.clear();
  m_salesWatch = {};
  // The holds go before the step is posted, which gives the container the chance to discard lists
  // that nothing else uses; exists() then leaves those out.
  m_listHolds.clear();
  const std::weak_ptr<const void> alive = m_container.lifetime();
  ProviderContainer* container = &m_container;
  const Grants grants = m_grants;
  // The application object is the timer's context on purpose. With the page as context, Qt would
  // drop the timer together with the page and the lists would stay narrowed.
  QTimer::singleShot(0, QCoreApplication::instance(), [alive, container, grants] {
    if (alive.expired()) return;
    try {
      // Asked before read(), so that a list already discarded is not read just to clear its
      // filters.
      if (grants.invoices && container->exists(invoiceProvider)) {
        runDetached(container->read(invoiceProvider).clearFilters(), "[ProductDetailScreen] invoices");
      }
      if (grants.quotations && container->exists(quotationProvider)) {
        runDetached(container->read(quotationProvider).clearFilters(), "[ProductDetailScreen] quotations");
      }
      if (grants.warranties && container->exists(warrantyStateProvider)) {
        runDetached(container->read(warrantyStateProvider).clearFilters(), "[ProductDetailScreen] warranties");
      }
      if (grants.repairs && container->exists(repairProvider)) {
        runDetached(container->read(repairProvider).clearFilters(), "[ProductDetailScreen] repairs");
      }
    } catch (...) {
      // A list that cannot be widened is left as it is.
    }
  });
}

bool ProductDetailScreen::granted(const char* key) const {
  return m_container.read(featureProvider(QString::fromLatin1(key)));
}

// May be called again on each change of rights. It refreshes the cached flags and then replaces
// the holds instead of adding to them, so a list has one listener here however often this runs.
void ProductDetailScreen::readGrants() {
  m_grants.invoices = granted("invoices");
  m_grants.quotations = granted("quotations");
  m_grants.warranties = granted("warranties");
  m_grants.repairs = granted("repairs");
  // The permitted lists are held (and heard) while the page is open.
  m_listHolds.clear();
  const auto schedule = [this] { scheduleRender(); };
  if (m_grants.invoices) m_listHolds.push_back(m_container.listen(invoiceProvider, schedule));
  if (m_grants.quotations) m_listHolds.push_back(m_container.listen(quotationProvider, schedule));
  if (m_grants.warranties) m_listHolds.push_back(m_container.listen(warrantyStateProvider, schedule));
  if (m_grants.repairs) m_listHolds.push_back(m_container.listen(repairProvider, schedule));
  // A watch that is already active is left alone, so a change in some other right does not drop
  // and retake the sales list. Losing this right assigns an empty Subscription, which ends the
  // watch.
  if (granted("pos")) {
    if (!m_salesWatch.isActive()) m_salesWatch = m_container.listen(productPosSalesProvider(m_id), schedule);
  } else {
    m_salesWatch = {};
  }
}

// Qt sends a show event each time the page comes back into view, and m_started limits the start to
// the first one. The work is posted so that it begins after the show has been handled; with the
// page as the timer's context it is dropped if the page goes first.
void ProductDetailScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_started) return;
  m_started = true;
  QTimer::singleShot(0, this, [this] {
    fetchShown();
    refreshFilteredData();
  });
}

void ProductDetailScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = ResponsiveExtensions::isTablet(this) || ResponsiveExtensions::isDesktop(this);
  // Dragging a window edge sends many resize events. A rebuild is needed just when the narrow or
  // wide class changes, because m_wide is what the cards and columns are built from.
  if (wide == m_wide) return;
  m_wide = wide;
  scheduleRender();
}

// The callback stores the outcome in both cases, so a success also clears an earlier failure. A
// failure becomes visible only when shownProduct() has nothing to offer, since render() prefers an
// existing copy over the error.
void ProductDetailScreen::fetchShown() {
  runDetached(detailFetch(QPointer<ProductDetailScreen>(this), m_container, m_id,
                          [this](std::optional<QString> failure) {
                            m_fetchError = std::move(failure);
                            render();
                          }),
              "[ProductDetailScreen] fetch");
}

// Looks in three places in order: the catalogue's current list, the copy last found there, and the
// one passed to the constructor. It is const but updates the mutable m_seen whenever the catalogue
// holds the item, so calling it has that side effect. The passed copy no longer counts once the
// catalogue has shown the item.
std::optional<ProductModel> ProductDetailScreen::shownProduct() const {
  for (const ProductModel& p : m_container.read(productProvider).state().products) {
    if (p.id == m_id) {
      m_seen = p;
      return p;
    }
  }
  // A later page of the catalogue under other filters (the list shows no
  // ingredients, say) may drop the item again: the copy seen last stays.
  if (m_seen) return m_seen;
  return m_passed;
}

// States other than "content" come straight from the view. For content, the item's present kind
// decides, by the same test that render() uses to choose the page.
QString ProductDetailScreen::shownState() const {
  const QString state = m_view->stateName();
  if (state != QLatin1String("content")) return state;
  const std::optional<ProductModel> p = shownProduct();
  return p && (p->isRecipe() || p->isIngredient()) ? QStringLiteral("short") : QStringLiteral("full");
}

// Falls back to the LKR symbol as long as no business is loaded.
QString ProductDetailScreen::symbol() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  return CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
}

// False while no user is loaded, so the cards and actions behind it stay away until the auth state
// arrives and causes a new render.
bool ProductDetailScreen::ownerOrAdmin() const {
  const auto& user = m_container.read(authProvider).state().user;
  return user && (user->role == QLatin1String("business_owner") || user->role == QLatin1String("admin"));
}

void ProductDetailScreen::refreshAllData() {
  runDetached(detailRefresh(QPointer<ProductDetailScreen>(this), m_container, m_id), "[ProductDetailScreen] refresh");
}

void ProductDetailScreen::refreshFilteredData() {
  // The lists are shared with other screens, so a hidden page must not narrow what another one may
  // be showing.
  if (!isVisible()) return;
  // Local time is read anew on each call, so a page left open resolves its period against the
  // present moment and not the one at which it was opened.
  const ResolvedDates dates = getResolvedDates(m_period, m_range, TimeSyncService::instance().nowLocal());
  if (m_grants.invoices) {
    runDetached(m_container.read(invoiceProvider).applyFilters(detailNarrowing<InvoiceFilters>(dates, m_id)),
                "[ProductDetailScreen] invoices");
  }
  if (m_grants.quotations) {
    runDetached(m_container.read(quotationProvider).applyFilters(detailNarrowing<QuotationFilters>(dates, m_id)),
                "[ProductDetailScreen] quotations");
  }
  // Filled field by field rather than through detailNarrowing(), which also writes payment,
  // customer and creator filters.
  if (m_grants.warranties) {
    WarrantyFilters f;
    f.searchQuery = QString();
    f.statusFilter = QString();
    f.dateFrom = dates.dateFrom;
    f.dateTo = dates.dateTo;
    f.productId = m_id;
    runDetached(m_container.read(warrantyStateProvider).updateFilters(f), "[ProductDetailScreen] warranties");
  }
  if (m_grants.repairs) {
    runDetached(m_container.read(repairProvider).updateFilters(detailNarrowing<RepairFilters>(dates, m_id)),
                "[ProductDetailScreen] repairs");
  }
}

// The range is kept for "custom" alone: a call with "all" and a range stores no range. The members
// must be set before refreshFilteredData(), which resolves its dates from them. Writing them back
// to the bar keeps it in step when the call did not come from the bar.
void ProductDetailScreen::setPeriod(const QString& period, const std::optional<DateTimeRange>& range) {
  m_period = period;
  m_range = period == QLatin1String("custom") ? range : std::nullopt;
  m_filterBar->setPeriod(m_period, m_range);
  scheduleRender();
  refreshFilteredData();
}

void ProductDetailScreen::handleToggleActive(const ProductModel& product, bool isActive) {
  runDetached(detailToggle(QPointer<ProductDetailScreen>(this), m_container, product, isActive),
              "[ProductDetailScreen] toggle");
}

// The item travels inside a std::any as a ProductModel, so the receiving side has to cast to
// exactly that type.
void ProductDetailScreen::openPath(const QString& path, const ProductModel& product) {
  runDetached(detailPush(m_router, path, std::any(product)), "[ProductDetailScreen] open");
}

// The cast holds because m_related is assigned in buildFullPage() alone, from a section of this
// type or null. As a QPointer it also turns null by itself when the old page is deleted, for
// example after a change to a short page.
RelatedTransactionsSection* ProductDetailScreen::related() const {
  return static_cast<RelatedTransactionsSection*>(m_related.data());
}

// Several changes within one turn of the event loop give a single rebuild: three provider
// callbacks in a row post one timer, and the second and third return at the flag.
void ProductDetailScreen::scheduleRender() {
  if (m_renderPosted) return;
  m_renderPosted = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before render(), so that a change reported during the rebuild can post the next one
    // instead of being lost.
    m_renderPosted = false;
    render();
  });
}

// Starts from the bar's present options, so settings other than the title and actions are carried
// over. Without an item the list of actions stays empty, and this also removes the actions of an
// earlier render.
void ProductDetailScreen::renderAppBar(const std::optional<ProductModel>& product) {
  CustomAppBarOptions bar = m_appBar->options();
  bar.title = product ? product->name : QStringLiteral("Loading details...");
  std::vector<AppBarWidgetBuilder> actions;
  if (product) {
    // The click handlers run long after this method has returned, so they capture a copy of the
    // item and not the reference passed in.
    const ProductModel item = *product;
    const bool full = !item.isRecipe() && !item.isIngredient();
    const QColor ink = PanelParts::strongText(m_dark);
    const auto action = [this, ink](LineIcon icon, const QString& name, const QString& tip, const char* objectName,
                                    std::function<void()> run) -> AppBarWidgetBuilder {
      // The builder runs later and captures by value. The object name is kept as a bare pointer,
      // which works because the callers pass string literals; a temporary buffer would be gone by
      // then.
      return [this, ink, icon, name, tip, objectName, run]() -> QWidget* {
        QPushButton* b = PanelParts::iconButton(icon, name, ink, 40, 20, nullptr);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, run);
        return b;
      };
    };
    if (full && ownerOrAdmin()) {
      actions.push_back(action(LineIcon::barChart, QStringLiteral("Business Stock Valuation & Profits"),
                               QStringLiteral("Business Stock Valuation & Profits"), "stockValuationAction", [this] {
                                 runDetached(detailPush(m_router, QStringLiteral("/products/analytics"), {}),
                                             "[ProductDetailScreen] analytics");
                               }));
    }
    // The same right that lets buildFullPage() give the core card its way to the same settings
    // path.
    if (full && granted("products_price_update")) {
      actions.push_back(
          action(LineIcon::tag, QStringLiteral("Selling & Warranty Settings"),
                 QStringLiteral("Selling & Warranty Settings"), "sellingSettingsAction", [this, item] {
                   openPath(QStringLiteral("/products/") + item.id + QStringLiteral("/commercial-settings"), item);
                 }));
    }
    actions.push_back(
        action(LineIcon::refresh, QStringLiteral("Refresh"), QString(), "refreshAction", [this] { refreshAllData(); }));
    if (granted("products_update")) {
      actions.push_back(action(LineIcon::pencil, QStringLiteral("Edit"), QString(), "editAction",
                               [this, item] { openPath(QStringLiteral("/products/edit/") + item.id, item); }));
    }
  }
  bar.actions = makeAppBarActions(std::move(actions));
  m_appBar->setOptions(bar);
}

// Replaces the whole page widget instead of updating cards in place. What must survive a rebuild
// is therefore saved or moved out first: the scroll position, the filter bar and the serials card.
void ProductDetailScreen::render() {
  const std::optional<ProductModel> product = shownProduct();
  renderAppBar(product);
  if (!product) {
    // Loading and failure are told apart by m_fetchError alone. Both leave here before the scroll
    // area is touched, so a page built earlier is not torn down.
    if (m_fetchError) {
      m_view->showError(*m_fetchError);
    } else {
      m_view->showLoading();
    }
    return;
  }
  // Must be read before takeWidget(), since the bar loses its range when the page is taken out.
  const int scrolled = m_scroll->verticalScrollBar()->value();
  // The bar became a child of the old page when its layout was attached. It has to be moved back
  // to the screen first, or deleting that page would delete it too and leave m_filterBar dangling.
  m_filterBar->hide();
  m_filterBar->setParent(this);
  // Null until a serialized item has been built; after that it needs the same rescue as the filter
  // bar.
  if (m_serials) {
    m_serials->hide();
    m_serials->setParent(this);
  }
  // takeWidget() hands ownership back, so the old page has to be deleted here. deleteLater() puts
  // that off to the event loop, so a handler of one of its widgets that is still running can
  // finish.
  if (QWidget* old = m_scroll->takeWidget()) old->deleteLater();
  m_page = new QWidget;
  if (product->isRecipe() || product->isIngredient()) {
    buildShortPage(*product);
  } else {
    buildFullPage(*product);
  }
  // Set after the builder has installed the page's layout, which QScrollArea needs in order to
  // size the widget.
  m_scroll->setWidget(m_page);
  PanelParts::seeThrough(m_scroll);
  m_view->showContent();
  // Posted because the scroll bar's range follows the new page's layout. Set right away, a
  // position of 600 against a maximum that is still 0 would be cut to 0.
  QTimer::singleShot(0, m_scroll, [scroll = QPointer<QScrollArea>(m_scroll), scrolled] {
    if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
  });
}

// The filter bar is not added here, so it stays hidden under the screen as render() left it. The
// empty callback gives the core card no way to the price settings.
void ProductDetailScreen::buildShortPage(const ProductModel& product) {
  auto* col = new QVBoxLayout(m_page);
  col->setContentsMargins(kDetailGap, kDetailGap, kDetailGap, 24);
  col->setSpacing(kDetailGap);
  col->addWidget(new CoreInfoCard(
      m_container, product, symbol(), m_dark, {}, [this, product](bool active) { handleToggleActive(product, active); },
      m_page));
  const KitchenOpen open = [this](const QString& path, const std::any& record) {
    runDetached(detailPush(m_router, path, record), "[ProductDetailScreen] kitchen");
  };
  if (product.isIngredient()) {
    col->addWidget(new IngredientDetailCard(m_container, product, symbol(), m_dark, m_wide, open, m_page));
  } else {
    col->addWidget(new RecipeDetailCard(m_container, product, symbol(), m_dark, m_wide, open, m_page));
  }
  col->addStretch();
}

// Expects m_page to be a fresh widget without a layout. The cards are parented to it and go with
// it, except for the filter bar and the serials card, which render() takes back before the next
// build.
void ProductDetailScreen::buildFullPage(const ProductModel& product) {
  const QString sym = symbol();
  const bool tracked = product.isTracked();
  auto* outer = new QBoxLayout(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, m_page);
  outer->setContentsMargins(kDetailGap, kDetailGap, kDetailGap, 24);
  outer->setSpacing(kDetailGap);
  QVBoxLayout* left = detailColumn(m_page);
  // On a narrow page both names mean the same column, so cards added to the right simply follow
  // those on the left and the code below needs no second path.
  QVBoxLayout* right = m_wide ? detailColumn(m_page) : left;

  std::function<void()> editPrices;
  // Repricing is for those who may change prices (as the app bar's way there).
  if (granted("products_price_update")) {
    editPrices = [this, product] {
      openPath(QStringLiteral("/products/") + product.id + QStringLiteral("/commercial-settings"), product);
    };
  }
  left->addWidget(new CoreInfoCard(
      m_container, product, sym, m_dark, editPrices,
      [this, product](bool active) { handleToggleActive(product, active); }, m_page));
  if (product.isWeighted) left->addWidget(new ScaleProductCard(product, sym, m_dark, m_page));
  if (tracked) {
    left->addWidget(new InventoryCard(product, sym, m_dark, m_page));
    if (m_container.read(isMultiBranchEnabledProvider)) {
      left->addWidget(new ProductLocationStockCard(
          m_container, product, m_dark,
          [this](const QString& path) {
            runDetached(detailPush(m_router, path, {}), "[ProductDetailScreen] transfer");
          },
          m_page));
    }
    // Serialized items get the registry of single units below instead of the batches card.
    if (!product.isSerialized())
      left->addWidget(new ProductBatchesCard(m_container, m_router, product, sym, m_dark, m_page));
  }
  if (product.isSerialized()) {
    // A list without its right is replaced by an empty one, so its provider is not read at all.
    const QList<InvoiceModel> invoiceList =
        m_grants.invoices ? m_container.read(invoiceProvider).state().invoices.toList() : QList<InvoiceModel>();
    const QList<RepairModel> repairList =
        m_grants.repairs ? m_container.read(repairProvider).state().repairs.toList() : QList<RepairModel>();
    // The first build makes the card with its product and callbacks; later builds reuse it and
    // hand over the current document lists.
    if (!m_serials) {
      m_serials = new SerialsRegistryCard(
          m_container, product, m_dark, granted("products_update"), m_grants.invoices, invoiceList, repairList,
          [this](const QString& path, const std::any& record) {
            runDetached(detailPush(m_router, path, record), "[ProductDetailScreen] serial");
          },
          this);
    } else {
      m_serials->setDocuments(invoiceList, repairList);
    }
    left->addWidget(m_serials);
    // render() hid the card explicitly, and Qt keeps such a child hidden when its parent appears,
    // so it needs its own show(). The same goes for the filter bar below.
    m_serials->show();
  }

  m_filterBar->setPeriod(m_period, m_range);
  right->addWidget(m_filterBar);
  m_filterBar->show();
  if (ownerOrAdmin()) right->addWidget(new ProductDetail::ProfitLossCard(product, sym, m_dark, true, m_page));
  const bool invoices = m_grants.invoices;
  const bool quotations = m_grants.quotations;
  const bool warranties = m_grants.warranties;
  if (invoices || quotations || warranties) {
    const QList<InvoiceModel> invoiceList =
        invoices ? m_container.read(invoiceProvider).state().invoices.toList() : QList<InvoiceModel>();
    const QList<QuotationModel> quotationList =
        quotations ? m_container.read(quotationProvider).state().quotations.toList() : QList<QuotationModel>();
    const QList<WarrantyClaimModel> claimList =
        warranties ? m_container.read(warrantyStateProvider).state().claims.toList() : QList<WarrantyClaimModel>();
    // Mind the order: the lists go as invoices, quotations, claims, but the flags as quotations,
    // invoices, warranties. The flags are plain bools, so swapping two of them would still
    // compile.
    right->addWidget(new InsightsCard(product, invoiceList, quotationList, claimList, m_dark, quotations, invoices,
                                      warranties, TimeSyncService::instance().nowLocal(), m_page));
  }
  const bool pos = granted("pos");
  // The warranty right does not count here: claims feed the insights card above, while this
  // section covers invoices, sales, quotations and repairs.
  if (invoices || quotations || m_grants.repairs || pos) {
    RelatedLists lists;
    if (invoices) lists.invoices = m_container.read(invoiceProvider).state().invoices.toList();
    if (quotations) lists.quotations = m_container.read(quotationProvider).state().quotations.toList();
    if (m_grants.repairs) lists.repairs = m_container.read(repairProvider).state().repairs.toList();
    if (pos) {
      // The last list loaded, also while a reload runs or after it failed.
      const auto& sales = m_container.read(productPosSalesProvider(m_id)).state().valueOrNone();
      // m_lastSales is overwritten only when the provider has a value; otherwise the rows of the
      // previous render are shown again.
      if (sales) m_lastSales = *sales;
      lists.sales = m_lastSales;
    }
    auto* related = new RelatedTransactionsSection(
        product, lists, {invoices, pos, quotations, m_grants.repairs}, m_dark, sym, m_wide,
        [this](const QString& path, const std::any& record) {
          runDetached(detailPush(m_router, path, record), "[ProductDetailScreen] document");
        },
        m_page);
    // The number of tabs may have changed since the last build, so the remembered index is
    // checked. With index 3 and three tabs left, 3 < 3 fails and the new section keeps its own
    // starting tab. Connecting afterwards keeps signals sent while the section was being set up
    // from overwriting the remembered index.
    if (m_relatedTab > 0 && m_relatedTab < related->tabs()->count()) related->tabs()->setCurrentIndex(m_relatedTab);
    connect(related->tabs(), &QTabBar::currentChanged, this, [this](int index) { m_relatedTab = index; });
    m_related = related;
    right->addWidget(related);
  } else {
    // The old section lives on until its deferred deletion, so the pointer is cleared by hand to
    // keep related() from returning it in the meantime.
    m_related = nullptr;
  }
  // Keeps the cards at the top of the column. On a narrow page this one stretch serves both names,
  // which is why the right one gets its own in the wide case only.
  left->addStretch();
  if (m_wide) {
    right->addStretch();
    // The widths are shared 2 to 3. A page 1000 wide loses 32 to the side margins and 16 to the
    // gap, and the remaining 952 splits into about 381 and 571 if the cards' minimum sizes allow
    // it. Adding the columns also makes m_page the parent of the filter bar and the serials card.
    outer->addLayout(left, 2);
    outer->addLayout(right, 3);
  } else {
    outer->addLayout(left);
  }
}
