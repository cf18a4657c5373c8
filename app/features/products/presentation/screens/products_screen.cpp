/*
 * Shows the catalogue as a searchable, filterable list that loads page by page, with app bar
 * actions, filter chips and floating buttons. The rows, the search text and the load status live
 * in the shared productProvider, while m_filters holds what the chips show. A chip changes a copy
 * of the filters and starts a fetch; the provider's change then schedules render(), which updates
 * the bar, chips, delegate and model and picks the page for the body. Without the products
 * permission only a denial page is built, so the list widgets do not exist and methods test
 * m_allowed or the pointer first.
 */
#include "features/products/presentation/screens/products_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/presentation/providers/pos_cache_notifier.h"
#include "features/products/presentation/providers/category_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/widgets/catalogue_exports/scale_plu_export_sheet.h"
#include "features/products/presentation/widgets/product_list_model.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_bar_config.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/permission_gate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Pixels before the end of the list at which the next page is asked for.
constexpr int kMaxContentWidth = 1920;

// These tooltips are also what action() finds the app bar buttons by, so a changed wording changes
// the lookup as well.
const QString kBarcodeTip = QStringLiteral("25\u00D715mm Barcode Print Center & Ingestion");
const QString kScalePluTip = QStringLiteral("Export Scale PLUs (Rongta Scale)");
const QString kExportTip = QStringLiteral("Export Products to Excel");
const QString kValuationTip = QStringLiteral("Business Stock Valuation & Profits");
const QString kRefreshTip = QStringLiteral("Refresh Products Catalog");

// The path and the extra value are taken by value, so they live in the coroutine until the pushed
// page is done. Whatever that page returns is dropped.
QCoro::Task<> openPage(AppRouter* router, QString path, std::any extra = {}) {
  QCoro::Task<std::any> page = router->push(std::move(path), std::move(extra));
  co_await std::move(page);
}

// The list leaves room below its last row for the floating buttons.
class ProductListView : public QListView {
 public:
  // Needs a class of its own because setViewportMargins() is protected in Qt's scroll area.
  explicit ProductListView(QWidget* parent) : QListView(parent) { setViewportMargins(0, 0, 0, 84); }
};

// The band above the table: "No." and the column titles, lined up with the rows.
class HeaderBand : public QWidget {
 public:
  // The titles are painted and not widgets, so the accessible name lists them for a screen reader.
  HeaderBand(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
    setFixedHeight(TableHeader::kHeight);
    setAccessibleName(TableHeader::titles().join(QStringLiteral(", ")));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Paints within contentsRect(), not the full width, so render() can keep the columns clear of
    // the scroll bar by setting a right margin.
    TableHeader::paint(p, contentsRect(), m_dark);
  }

 private:
  bool m_dark;
};

// The confirmation sheet of a delete: true for "Yes, Delete".
class DeleteProductSheet : public SurfacePanel {
 public:
  // Created without a parent, as it is handed to OverlayHost::showBottomSheet(). Both buttons end
  // the sheet through OverlayHost::pop() with a bool, which becomes the awaited answer.
  DeleteProductSheet(const QString& name, bool isDark) : SurfacePanel(PanelParts::surface(isDark), 24, true) {
    setObjectName(QStringLiteral("deleteProductSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 12, 24, 24);
    col->setSpacing(14);
    col->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
    col->addWidget(new IconView(LineIcon::trash, TextColors::error(isDark), 44, this), 0, Qt::AlignHCenter);
    col->addWidget(
        PanelParts::label(QStringLiteral("Delete Catalog Item"), AppTextStyles::h3(isDark), this, Qt::AlignCenter));
    const QString message =
        QStringLiteral("Are you sure you want to delete \"") + name +
        QStringLiteral("\"? Historical invoices and quotations using this item will NOT be affected.");
    auto* line = PanelParts::label(message, AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignCenter, true);
    line->setObjectName(QStringLiteral("deleteMessage"));
    col->addWidget(line);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    QPushButton* cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(isDark),
                                                     PanelParts::strongText(isDark), this);
    QPushButton* confirm = PanelParts::filledButton(QStringLiteral("Yes, Delete"), TextColors::error(isDark), this);
    // Both buttons get the same height and stretch, so they share the row equally.
    for (QPushButton* b : {cancel, confirm}) {
      b->setMinimumHeight(46);
      row->addWidget(b, 1);
    }
    col->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(confirm, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
    PanelParts::setTabChain({cancel, confirm});
    // The focus starts on Cancel, so a stray Enter or Space does not delete anything.
    cancel->setFocus();
  }
};

// The product is taken by value and the screen as a guarded pointer, because a reload may replace
// the rows, or the screen may close, while the sheet is open.
QCoro::Task<> confirmAndDelete(QPointer<ProductsScreen> screen, ProviderContainer* container, ProductModel product,
                               bool isDark) {
  OverlayOptions options;
  options.title = QStringLiteral("Delete Catalog Item");
  options.maxWidth = 560;
  const std::optional<bool> yes =
      co_await OverlayHost::showBottomSheet<bool>(screen, new DeleteProductSheet(product.name, isDark), options);
  // No answer counts as "no": a sheet closed without a button gives an empty optional, which
  // value_or() turns into false.
  if (!screen || !yes.value_or(false)) co_return;
  ProductNotifier& notifier = container->read(productProvider);
  QCoro::Task<> removal = notifier.removeProduct(product.id);
  co_await std::move(removal);
  if (!screen) co_return;
  // removeProduct() gives no result here, so the notifier's status tells how it went. On an error
  // the success toast is left out and render() shows the message in the body.
  if (notifier.state().status != ProductStatus::error) {
    AppToast::showSuccess(product.name + QStringLiteral(" deleted successfully."));
  }
}

// The status filter is a string with three values; anything other than "true" or "false" reads as
// all statuses.
QString activeStatusText(const QString& value) {
  if (value == QLatin1String("true")) return QStringLiteral("Active Only");
  if (value == QLatin1String("false")) return QStringLiteral("Inactive Only");
  return QStringLiteral("All Statuses (Active & Inactive)");
}

}  // namespace

// Counts the status choice as well, unlike narrowing(). It decides whether "All Items" looks
// selected and whether the Reset chip is there.
bool ProductsScreenFilters::active() const { return narrowing() || activeStatus != QLatin1String("all"); }

// Leaves the status out on purpose of the empty page, where render() uses it to tell "nothing
// matches" from "nothing saved". A flag counts as soon as it has a value, even false.
bool ProductsScreenFilters::narrowing() const {
  return !type.isEmpty() || !stockStatus.isEmpty() || !categoryId.isEmpty() || isWeighted.has_value() ||
         hasDiscount.has_value();
}

// Resets the status too, so clearForEmpty() has to save it beforehand and put it back.
void ProductsScreenFilters::clear() { *this = ProductsScreenFilters{}; }

// Tapping the active type switches it off: "product" on "product" gives an empty type. Choosing
// "service" also drops the stock level and the weighted flag, which do not combine with services
// here.
void ProductsScreenFilters::toggleType(const QString& value) {
  type = type == value ? QString() : value;
  if (type == QLatin1String("service")) {
    stockStatus.clear();
    isWeighted.reset();
  }
}

// The other half of the rule in toggleType(): with type "service", choosing "low_stock" clears the
// type. Switching a stock level off leaves the type alone.
void ProductsScreenFilters::toggleStock(const QString& value) {
  stockStatus = stockStatus == value ? QString() : value;
  if (!stockStatus.isEmpty() && type == QLatin1String("service")) type.clear();
}

// The chip moves between "not set" and true only. Any held value, including a false taken over
// from the shared list, is removed by the first tap.
void ProductsScreenFilters::toggleWeighted() {
  if (isWeighted) {
    isWeighted.reset();
    return;
  }
  isWeighted = true;
  if (type == QLatin1String("service")) type.clear();
}

// Takes over the filters of the shared list, subscribes, plans the first loads and then builds the
// widgets. The subscriptions and loads come before the permission test, so they also run for the
// denial page; render() returns at once there.
ProductsScreen::ProductsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : RecordListScreen(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("productsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Read once for the life of the screen; the widgets that exist later depend on it, so it must
  // not change after construction.
  m_allowed = container.read(featureProvider(QStringLiteral("products")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The filters the shared list was loaded with; its status choice only when the
  // list was loaded before (a first opening shows every status).
  ProductNotifier& notifier = container.read(productProvider);
  const ProductState& held = notifier.state();
  // Must be read before any fetch starts, since a fetch changes the status. It decides both the
  // status filter and whether the list needs loading.
  const bool first = held.status == ProductStatus::initial;
  m_filters.type = held.type;
  m_filters.stockStatus = held.stockStatus;
  m_filters.categoryId = held.categoryId;
  m_filters.isWeighted = held.isWeighted;
  m_filters.hasDiscount = held.hasDiscount;
  if (!first) m_filters.activeStatus = held.activeStatus;

  // Watching the list keeps it alive for as long as the screen shows.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_products = container.listen(productProvider, schedule);
  m_categories = container.listen(categoryProvider, schedule);
  m_business = container.listen(businessProvider, schedule);
  m_auth = container.listen(authProvider, schedule);
  // The gates are watched too, because the delete swipe and the scale export action depend on them
  // and must follow a change while the screen is open.
  m_gates = container.listen(featureProvider(QStringLiteral("delete")), schedule);
  m_posGate = container.listen(featureProvider(QStringLiteral("pos")), schedule);
  m_posModule = container.listen(businessModuleProvider(QStringLiteral("module_pos")), schedule);

  // The loads wait for the next event-loop turn, when the widgets below have been built. A list
  // that was loaded earlier is shown as it is and not fetched again here.
  QTimer::singleShot(0, this, [this, first] {
    if (first) {
      ProductFilters f;
      f.activeStatus = QStringLiteral("all");
      runDetached(m_container.read(productProvider).fetchProducts(f), "ProductsScreen.first");
    }
    runDetached(m_container.read(categoryProvider).fetchCategories(), "ProductsScreen.categories");
  });

  // Ends construction early: from here on m_appBar, m_search, m_view and the others are never
  // created for a denied user.
  if (!m_allowed) {
    buildDenied();
    return;
  }

  m_appBar = new CustomAppBar(container, {}, this);
  layout->addWidget(m_appBar);

  // The content stays within its widest, centred at the top.
  auto* content = new QWidget(this);
  content->setMaximumWidth(kMaxContentWidth);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(16, 12, 16, 0);
  col->setSpacing(10);
  // The page never widens the window: its parts shrink or scroll sideways.
  content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  layout->addWidget(content, 1);

  AppSearchBarOptions search;
  // A reopened screen shows the search its rows were loaded with, not an empty field above
  // filtered rows.
  search.initialQuery = held.search;
  search.hintText = QStringLiteral("Search by name, SKU, barcode, or PLU...");
  // Typing is reported after a pause of 400 ms, so a quickly typed word causes one request and not
  // one for each letter.
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 1;
  search.isDark = m_dark;
  search.onSearch = [this](const QString& text) { this->search(text); };
  search.onSubmitted = [this](const QString& text) { this->search(text); };
  m_search = new AppSearchBar(std::move(search), content);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search products"));
  col->addWidget(m_search);

  m_chipRow = new QWidget;
  m_chipRow->setObjectName(QStringLiteral("productChipRow"));
  m_chipLayout = new QHBoxLayout(m_chipRow);
  m_chipLayout->setContentsMargins(0, 2, 0, 4);
  m_chipLayout->setSpacing(8);
  auto* chipScroll = new MouseHorizontalScroll(m_chipRow, {}, content);
  chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Ignored keeps the width of the chips out of the layout's calculation, so a long row scrolls
  // and does not widen the page.
  chipScroll->setSizePolicy(QSizePolicy::Ignored, chipScroll->sizePolicy().verticalPolicy());
  col->addWidget(chipScroll);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading catalog");
  states.ringDiameter = 40;
  states.errorObjectName = QStringLiteral("productsError");
  // Retry repeats the request with the filters and search now in force, not with a plain first
  // load.
  states.onRetry = [this] { applyFilters(); };
  m_body = new AsyncView(std::move(states), content);

  m_emptyIcon = new IconView(LineIcon::archive, PanelParts::mutedText(m_dark), 56);
  // The heading and the line below it start empty; render() writes them when it knows why the list
  // is empty.
  m_emptyHeading = PanelParts::label(QString(), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter);
  m_emptyLine = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true);
  m_clearAll = PanelParts::outlinedButton(QStringLiteral("Clear All Filters"), Tokens::light().brand,
                                          Tokens::light().brand, nullptr);
  m_clearAll->setMinimumHeight(40);
  connect(m_clearAll, &QPushButton::clicked, this, [this] { clearForEmpty(); });
  m_empty = CentredColumn::build(m_body, {m_emptyIcon, m_emptyHeading, m_emptyLine, m_clearAll});
  // The body switches between loading, error, empty and content. This page and the list are handed
  // over once, and render() only chooses among them.
  m_body->setEmptyPage(m_empty);

  m_list = new QWidget(m_body);
  auto* listCol = new QVBoxLayout(m_list);
  listCol->setContentsMargins(0, 0, 0, 0);
  listCol->setSpacing(6);
  // Stands outside the scrolling view, so the titles stay in place; applyForm() shows it in the
  // wide form only.
  m_header = new HeaderBand(m_dark, m_list);
  listCol->addWidget(m_header);
  m_model = new ProductListModel(this);
  m_delegate = new ProductRowDelegate(this);
  m_view = new ProductListView(m_list);
  // The callback passed last asks the notifier for the next page of rows.
  setUpRecordList(m_view, QStringLiteral("productList"), QStringLiteral("Catalog items"), m_model, m_delegate, [this] {
    runDetached(m_container.read(productProvider).fetchNextProducts(), "ProductsScreen.next");
  });
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view measures every row and does not take the first one's height for all.
  m_view->setUniformItemSizes(false);
  connect(m_view, &QListView::clicked, this, &ProductsScreen::openProduct);
  connect(m_view, &QListView::activated, this, &ProductsScreen::openProduct);
  // The first function says whether a row may be swiped, the second acts on it. The permission is
  // read from the delegate's look, which render() renews, so a withdrawn right takes effect
  // without rebuilding this.
  new ListRowSwipe(
      m_view, m_delegate,
      [this](int row) { return m_delegate->look().canDelete && row >= 0 && !m_model->isProgressRow(row); },
      [this](int row) {
        // The row is checked again, because the list may have become shorter since the swipe
        // began.
        if (row >= 0 && row < m_model->productCount()) showDeleteConfirmation(m_model->productAt(row));
      });
  listCol->addWidget(m_view, 1);
  m_body->setContentPage(m_list);
  col->addWidget(m_body, 1);

  // The two floating buttons side by side.
  m_fabs = new QWidget(this);
  auto* fabRow = new QHBoxLayout(m_fabs);
  fabRow->setContentsMargins(0, 0, 0, 0);
  fabRow->setSpacing(12);
  AppFloatingButtonOptions categories;
  categories.tag = QStringLiteral("categories");
  categories.label = QStringLiteral("Categories");
  categories.icon = LineIcon::layers;
  categories.isSecondary = true;
  categories.isDark = m_dark;
  categories.onPressed = [this] {
    runDetached(openPage(&m_router, QStringLiteral("/categories")), "ProductsScreen.categories");
  };
  m_categoriesFab = new AppFloatingButton(std::move(categories), m_fabs);
  fabRow->addWidget(m_categoriesFab);
  AppFloatingButtonOptions create;
  create.tag = QStringLiteral("newItem");
  create.label = QStringLiteral("New Item");
  create.icon = LineIcon::plus;
  create.isDark = m_dark;
  create.onPressed = [this] {
    runDetached(openPage(&m_router, QStringLiteral("/products/create")), "ProductsScreen.create");
  };
  // The gate wraps the button and grants or withholds it by permission; newItemButton() asks the
  // same gate.
  m_newGate = new PermissionGate(container, QStringLiteral("products_create"), new AppFloatingButton(std::move(create)),
                                 nullptr, m_fabs);
  fabRow->addWidget(m_newGate);

  // Has to be set before applyForm(), which reads it. render() comes last, when every widget it
  // fills exists.
  m_wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  applyForm();
  rebuildAppBar();
  render();
}

ProductsScreen::~ProductsScreen() = default;

void ProductsScreen::buildDenied() {
  buildDeniedPage(m_container, new IconView(LineIcon::warning, TextColors::error(m_dark), 64),
                  QStringLiteral("You do not have permission to view products catalog."), m_dark);
}

// The permission is tested first because m_body does not exist on a denied screen. The body's own
// state names pass through unchanged, except that "content" is reported as "list".
QString ProductsScreen::shownBody() const {
  if (!m_allowed) return QStringLiteral("denied");
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

QPushButton* ProductsScreen::action(const QString& tooltip) const {
  if (!m_appBar) return nullptr;
  for (QPushButton* b : m_appBar->findChildren<QPushButton*>()) {
    // isVisibleTo() asks whether the button would show if the app bar did, so the lookup also
    // works before the window is on screen.
    if (b->toolTip() == tooltip && b->isVisibleTo(m_appBar)) return b;
  }
  return nullptr;
}

QAbstractButton* ProductsScreen::chip(const QString& label) const {
  if (!m_chipRow) return nullptr;
  for (QAbstractButton* b : m_chipRow->findChildren<QAbstractButton*>()) {
    // Hidden chips are passed over: after a rebuild the old ones stay among the children until the
    // event loop deletes them, with the same labels as the new ones.
    if (!b->isHidden() && b->property("chipLabel").toString() == label) return b;
  }
  return nullptr;
}

// Returns null when the gate is closed, so a caller cannot reach a button the user is not offered.
QWidget* ProductsScreen::newItemButton() const {
  if (!m_newGate || !m_newGate->isGranted()) return nullptr;
  return m_newGate->findChild<AppFloatingButton*>();
}

// A business that is not loaded yet counts as having no recipe module, so the recipe chips stay
// away until it arrives.
bool ProductsScreen::recipeModuleOn() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  return business.business && business.business->restaurantConfig.enabled &&
         business.business->restaurantConfig.modules.recipe;
}

bool ProductsScreen::canDelete() const { return m_container.read(featureProvider(QStringLiteral("delete"))); }

QString ProductsScreen::currencySymbol() const {
  return CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
}

// Works out which actions this user and business get and sets the bar up again only if that set
// changed. render() calls it at each change, so without the key the buttons would be replaced
// constantly.
void ProductsScreen::rebuildAppBar() {
  if (!m_appBar || !m_allowed) return;
  const BusinessState& business = m_container.read(businessProvider).state();
  // Empty until a business is loaded. The tests below read an empty configuration as "show", so
  // only a loaded one can hide an action.
  const std::optional<ProductConfig> config =
      business.business ? std::optional<ProductConfig>(business.business->productConfig) : std::nullopt;
  const auto& user = m_container.read(authProvider).state().user;
  const QString role = user ? user->role : QString();
  const bool ownerOrAdmin = role == QLatin1String("business_owner") || role == QLatin1String("admin");
  const bool barcode = !config || config->showBarcodePrint;
  // Needs the role as well as the setting: without a known user the role is empty and the action
  // stays hidden.
  const bool valuation = ownerOrAdmin && (!config || config->showStockValuation);
  // Three conditions must hold together: the business has the module, the user has the permission
  // and the configuration does not hide the export.
  const bool scalePlu = m_container.read(businessModuleProvider(QStringLiteral("module_pos"))) &&
                        m_container.read(featureProvider(QStringLiteral("pos"))) &&
                        (!config || config->showExportScalePlu);
  // One digit for each optional action: barcode and scale export without valuation gives "101".
  const QString key = QStringLiteral("%1%2%3").arg(barcode).arg(valuation).arg(scalePlu);
  if (key == m_actionsKey) return;
  m_actionsKey = key;

  std::vector<AppBarWidgetBuilder> actions;
  const QColor color = PanelParts::strongText(m_dark);
  if (barcode) {
    // The builders may run after this method has returned, so they capture the colour by value and
    // reach everything else through the screen.
    actions.push_back([this, color]() -> QWidget* {
      QPushButton* b = PanelParts::iconButton(LineIcon::qrScanner, kBarcodeTip, color, 40, 20, nullptr);
      connect(b, &QPushButton::clicked, this, [this] {
        runDetached(openPage(&m_router, QStringLiteral("/products/barcode-center")), "ProductsScreen.barcode");
      });
      return b;
    });
  }
  if (scalePlu) {
    actions.push_back([this, color]() -> QWidget* {
      QPushButton* b = PanelParts::iconButton(LineIcon::tag, kScalePluTip, color, 40, 20, nullptr);
      b->setObjectName(QStringLiteral("productsScalePluAction"));
      connect(b, &QPushButton::clicked, this,
              [this] { runDetached(ScalePluExportSheet::open(m_container, this, m_dark), "ProductsScreen.scalePlu"); });
      return b;
    });
  }
  // The catalogue export page has no other way in.
  actions.push_back([this, color]() -> QWidget* {
    QPushButton* b = PanelParts::iconButton(LineIcon::trayDown, kExportTip, color, 40, 20, nullptr);
    b->setObjectName(QStringLiteral("productsExportAction"));
    connect(b, &QPushButton::clicked, this,
            [this] { runDetached(openPage(&m_router, QStringLiteral("/products/export")), "ProductsScreen.export"); });
    return b;
  });
  if (valuation) {
    actions.push_back([this, color]() -> QWidget* {
      QPushButton* b = PanelParts::iconButton(LineIcon::barChart, kValuationTip, color, 40, 20, nullptr);
      connect(b, &QPushButton::clicked, this, [this] {
        runDetached(openPage(&m_router, QStringLiteral("/products/analytics")), "ProductsScreen.valuation");
      });
      return b;
    });
  }
  actions.push_back([this, color]() -> QWidget* {
    QPushButton* b = PanelParts::iconButton(LineIcon::refresh, kRefreshTip, color, 40, 20, nullptr);
    connect(b, &QPushButton::clicked, this, [this] { refresh(); });
    // A button made during a load starts disabled; later changes are applied by render() through
    // m_refresh.
    b->setEnabled(m_container.read(productProvider).state().status != ProductStatus::loading);
    // The builder can run more than once. Entries whose button has been deleted have turned null
    // and are removed before the new one is added.
    m_refresh.removeAll(nullptr);
    m_refresh << b;
    return b;
  });
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Products & Services");
  bar.actions = makeAppBarActions(std::move(actions));
  m_appBar->setOptions(bar);
}

void ProductsScreen::rebuildChips() {
  // The old chips go after the current event: one of them may be the one tapped.
  for (QWidget* old : m_chipRow->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Hiding takes effect at once, while the deletion waits, so old and new chips are not seen
    // side by side.
    old->hide();
    old->deleteLater();
  }
  while (QLayoutItem* item = m_chipLayout->takeAt(0)) delete item;

  // Stores the label as a property, which is how chip() finds one of these widgets whatever its
  // class.
  const auto tag = [](QAbstractButton* b, const QString& label) {
    b->setProperty("chipLabel", label);
    b->setAccessibleName(label);
  };
  // Used only inside this function, so it may capture by reference; the click handler outlives the
  // call and therefore holds its own copy of the change.
  const auto toggle = [&](const QString& label, bool selected, std::function<void(ProductsScreenFilters&)> change) {
    auto* chip = new AppFilterChip(label, selected, m_dark, {}, m_chipRow);
    tag(chip, label);
    connect(chip, &QAbstractButton::clicked, this, [this, change] {
      // The copy is made at the tap, so the change applies to the filters of that moment.
      // changeFilters() is the one that stores it.
      ProductsScreenFilters next = m_filters;
      change(next);
      changeFilters(next);
    });
    m_chipLayout->addWidget(chip);
  };

  const ProductsScreenFilters& f = m_filters;
  toggle(QStringLiteral("All Items"), !f.active(), [](ProductsScreenFilters& n) { n.clear(); });

  // A chip that opens its list; the choice changes one filter.
  const auto dropdown = [&](const QString& label, bool active, const QString& valueLabel,
                            std::vector<std::pair<QString, QString>> items, const QString& selected,
                            std::function<void(ProductsScreenFilters&, const QString&)> change) {
    AppDropdownFilterChip<QString>::Options o;
    o.label = label;
    o.isActive = active;
    o.valueLabel = valueLabel;
    o.isDark = m_dark;
    o.items = std::move(items);
    o.selectedValue = selected;
    o.onSelected = [this, change = std::move(change)](const QString& value) {
      ProductsScreenFilters next = m_filters;
      change(next, value);
      changeFilters(next);
    };
    auto* chip = new AppDropdownFilterChip<QString>(std::move(o), m_chipRow);
    tag(chip, label);
    m_chipLayout->addWidget(chip);
  };

  std::vector<std::pair<QString, QString>> statuses;
  for (const QString& v : {QStringLiteral("all"), QStringLiteral("true"), QStringLiteral("false")})
    statuses.emplace_back(v, activeStatusText(v));
  // The chip is active for anything but "all", and its list uses the same texts as the chip, both
  // from activeStatusText().
  dropdown(QStringLiteral("Status"), f.activeStatus != QLatin1String("all"), activeStatusText(f.activeStatus),
           std::move(statuses), f.activeStatus,
           [](ProductsScreenFilters& n, const QString& value) { n.activeStatus = value; });

  const QList<CategoryModel>& categories = m_container.read(categoryProvider).state().categories;
  // While no categories are known there is nothing to choose from, so the chip is left out;
  // render() rebuilds the row when they arrive.
  if (!categories.isEmpty()) {
    QString shown = QStringLiteral("All");
    // The empty id comes first and takes the category filter away, just as an empty categoryId
    // does in narrowing().
    std::vector<std::pair<QString, QString>> items{{QString(), QStringLiteral("All Categories")}};
    for (const CategoryModel& c : categories) {
      if (c.id == f.categoryId) shown = c.name;
      items.emplace_back(c.id, c.name);
    }
    dropdown(QStringLiteral("Category"), !f.categoryId.isEmpty(), shown, std::move(items), f.categoryId,
             [](ProductsScreenFilters& n, const QString& value) { n.categoryId = value; });
  }

  toggle(QStringLiteral("Products"), f.type == QLatin1String("product"),
         [](ProductsScreenFilters& n) { n.toggleType(QStringLiteral("product")); });
  toggle(QStringLiteral("Services"), f.type == QLatin1String("service"),
         [](ProductsScreenFilters& n) { n.toggleType(QStringLiteral("service")); });
  toggle(QStringLiteral("Low Stock"), f.stockStatus == QLatin1String("low_stock"),
         [](ProductsScreenFilters& n) { n.toggleStock(QStringLiteral("low_stock")); });
  toggle(QStringLiteral("Out of Stock"), f.stockStatus == QLatin1String("out_of_stock"),
         [](ProductsScreenFilters& n) { n.toggleStock(QStringLiteral("out_of_stock")); });
  toggle(QStringLiteral("In Stock"), f.stockStatus == QLatin1String("in_stock"),
         [](ProductsScreenFilters& n) { n.toggleStock(QStringLiteral("in_stock")); });
  // No value and false both look unselected; the chip is lit only for true.
  toggle(QStringLiteral("Scale Items"), f.isWeighted.value_or(false),
         [](ProductsScreenFilters& n) { n.toggleWeighted(); });
  // Like the weighted chip, this moves between "not set" and true, so a tap never asks for items
  // without a discount.
  toggle(QStringLiteral("On Sale"), f.hasDiscount.value_or(false), [](ProductsScreenFilters& n) {
    if (n.hasDiscount) {
      n.hasDiscount.reset();
    } else {
      n.hasDiscount = true;
    }
  });
  if (recipeModuleOn()) {
    toggle(QStringLiteral("Recipes"), f.type == QLatin1String("recipe"),
           [](ProductsScreenFilters& n) { n.toggleType(QStringLiteral("recipe")); });
    toggle(QStringLiteral("Ingredients"), f.type == QLatin1String("ingredient"),
           [](ProductsScreenFilters& n) { n.toggleType(QStringLiteral("ingredient")); });
  }
  // Only offered when there is something to undo, and does the same as "All Items".
  if (f.active()) {
    QPushButton* reset = PanelParts::textButton(QStringLiteral("Reset"), TextColors::error(m_dark), m_chipRow);
    reset->setIcon(LineIcons::icon(LineIcon::close, TextColors::error(m_dark), 14));
    tag(reset, QStringLiteral("Reset"));
    reset->setAccessibleName(QStringLiteral("Reset filters"));
    connect(reset, &QPushButton::clicked, this, [this] {
      ProductsScreenFilters next = m_filters;
      next.clear();
      changeFilters(next);
    });
    m_chipLayout->addWidget(reset);
  }
  // The stretch after the last chip keeps them together on the left.
  m_chipLayout->addStretch();
  // Fits the row to its new chips, since their number and widths have changed.
  m_chipRow->adjustSize();
}

// Stores the filters first, because the chips and the request are both built from m_filters. The
// chips answer the tap at once and do not wait for the server.
void ProductsScreen::changeFilters(const ProductsScreenFilters& next) {
  m_filters = next;
  rebuildChips();
  applyFilters();
}

// Joins the two sources: the search from the shared state and everything else from the chips. Text
// still being typed is not included until the search bar reports it.
ProductFilters ProductsScreen::shownFilters() const {
  ProductFilters f;
  f.search = m_container.read(productProvider).state().search;
  f.type = m_filters.type;
  f.categoryId = m_filters.categoryId;
  f.stockStatus = m_filters.stockStatus;
  f.isWeighted = m_filters.isWeighted;
  f.hasDiscount = m_filters.hasDiscount;
  f.activeStatus = m_filters.activeStatus;
  return f;
}

void ProductsScreen::applyFilters() {
  runDetached(m_container.read(productProvider).fetchProducts(shownFilters()), "ProductsScreen.filters");
}

// Cannot use shownFilters(), because the shared state still holds the previous search at this
// point; the new text is put in directly.
void ProductsScreen::search(const QString& text) {
  ProductFilters f;
  f.search = text;
  f.type = m_filters.type;
  f.categoryId = m_filters.categoryId;
  f.stockStatus = m_filters.stockStatus;
  f.isWeighted = m_filters.isWeighted;
  f.hasDiscount = m_filters.hasDiscount;
  f.activeStatus = m_filters.activeStatus;
  runDetached(m_container.read(productProvider).fetchProducts(f), "ProductsScreen.search");
}

// Drops the search and every filter except the status. With type "service" and status "true", the
// next request carries only the status "true".
void ProductsScreen::clearForEmpty() {
  const QString status = m_filters.activeStatus;
  m_filters.clear();
  m_filters.activeStatus = status;
  rebuildChips();
  // The field empties with the search, set as the field's own text (not reported
  // as a typed query): the current text becomes the start text, then the empty one.
  m_search->setInitialQuery(m_search->text());
  m_search->setInitialQuery(QString());
  ProductFilters f;
  f.activeStatus = status;
  runDetached(m_container.read(productProvider).fetchProducts(f), "ProductsScreen.clearAll");
}

namespace {

// Reloads the list, then warms the cache of the point of sale, and reports one result at the end.
// The screen may close at either await; the work in progress is finished, but nothing is shown or
// started after it.
QCoro::Task<> runRefresh(QPointer<ProductsScreen> screen, ProviderContainer* container, ProductFilters filters,
                         std::function<void(bool)> busy) {
  AppToast::show(QStringLiteral("Fetching latest products..."));
  // Set before the first await, so refresh() turns away a second press from the start.
  busy(true);
  ProductNotifier& products = container->read(productProvider);
  QCoro::Task<> load = products.fetchProducts(filters);
  co_await std::move(load);
  if (!screen) co_return;
  if (products.state().status == ProductStatus::error) {
    // A failed list load ends here: the cache is left as it was and the busy flag is released for
    // another try.
    busy(false);
    const QString error = products.state().errorMessage.value_or(QString()).trimmed();
    AppToast::showError(error.isEmpty() ? QStringLiteral("Something went wrong while loading catalog.") : error);
    co_return;
  }
  PosCacheNotifier& cache = container->read(posCacheNotifierProvider);
  QCoro::Task<> warm = cache.warmCache(true);
  co_await std::move(warm);
  if (!screen) co_return;
  busy(false);
  const PosCacheState& warmed = cache.state();
  // Being offline is recognised by the exact message text, so this string must match the one the
  // cache notifier sets. It is tested before the general error, to give the plainer message.
  if (warmed.message == QLatin1String("Offline Mode Active")) {
    AppToast::showWarning(QStringLiteral("Offline: products were not refreshed."));
  } else if (warmed.error) {
    AppToast::showWarning(QStringLiteral("Products could not be refreshed: ") + warmed.error->trimmed());
  } else {
    AppToast::showSuccess(QStringLiteral("Products updated successfully!"));
  }
}

}  // namespace

// The busy flag covers the cache step too, while the button's enabled state follows the list load
// only. The callback goes through a guarded pointer because the coroutine can outlive the screen.
void ProductsScreen::refresh() {
  if (m_refreshing) return;
  const ProductFilters f = shownFilters();
  QPointer<ProductsScreen> self(this);
  runDetached(runRefresh(self, &m_container, f,
                         [self](bool on) {
                           if (self) self->m_refreshing = on;
                         }),
              "ProductsScreen.refresh");
}

void ProductsScreen::showDeleteConfirmation(const ProductModel& product) {
  runDetached(confirmAndDelete(QPointer<ProductsScreen>(this), &m_container, product, m_dark), "ProductsScreen.delete");
}

// The progress row at the end of the list is not a product and has no page. The product is copied
// and travels with the path, so a later change of the model does not matter.
void ProductsScreen::openProduct(const QModelIndex& index) {
  if (!index.isValid() || m_model->isProgressRow(index.row())) return;
  const ProductModel product = m_model->productAt(index.row());
  runDetached(openPage(&m_router, QStringLiteral("/products/") + product.id, std::any(product)), "ProductsScreen.open");
}

// The form is applied again only when the new width crosses between narrow and wide, but the
// floating buttons are placed at every resize.
void ProductsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_allowed && widthChangesForm(m_wide)) applyForm();
  placeFabs();
}

void ProductsScreen::applyForm() {
  m_header->setVisible(m_wide);
  // Starts from the current look and changes only the form, so the currency and the delete right
  // set by render() are kept.
  ProductRowLook look = m_delegate->look();
  look.wide = m_wide;
  m_delegate->setLook(look);
  // Rows change height with the form: the view lays them out again.
  m_view->doItemsLayout();
  m_view->viewport()->update();
}

void ProductsScreen::placeFabs() {
  // A resize can arrive on a denied screen, which has no floating buttons.
  if (!m_fabs) return;
  ResponsiveExtensions::placeFloatingButton(this, m_fabs);
}

// Brings the whole screen in line with the providers and m_filters. It runs after each provider
// change, so the costly parts, the app bar and the chips, are guarded by keys and rebuilt only
// when their content differs.
void ProductsScreen::render() {
  if (!m_allowed) return;
  const ProductState& state = m_container.read(productProvider).state();
  // A recipe or ingredient filter held from earlier goes with the module.
  if (!recipeModuleOn() &&
      (m_filters.type == QLatin1String("recipe") || m_filters.type == QLatin1String("ingredient"))) {
    // Only the type is dropped. The new request waits for the next event-loop turn, so the shared
    // state does not change while this method is still reading it.
    m_filters.type.clear();
    QTimer::singleShot(0, this, [this] { applyFilters(); });
  }
  if (const bool wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile; wide != m_wide) {
    m_wide = wide;
    applyForm();
  }
  rebuildAppBar();
  for (const QPointer<QPushButton>& b : m_refresh) {
    if (b) b->setEnabled(state.status != ProductStatus::loading);
  }
  // The field takes over the shared search only when the user is not working in it: no focus and
  // no typed text waiting to be reported. Otherwise an older answer could overwrite what is being
  // typed.
  if (m_search->text() != state.search && !m_search->hasPendingReport() && !m_search->lineEdit()->hasFocus()) {
    m_search->setText(state.search);
  }
  // The chips follow the filters, the categories and the module.
  const QList<CategoryModel>& categories = m_container.read(categoryProvider).state().categories;
  // Everything the chips show goes into one key. With type "service", status "all" and the module
  // off it begins "service|||all|0|0|0".
  QStringList chipKey{m_filters.type,
                      m_filters.stockStatus,
                      m_filters.categoryId,
                      m_filters.activeStatus,
                      QString::number(m_filters.isWeighted.value_or(false)),
                      QString::number(m_filters.hasDiscount.value_or(false)),
                      QString::number(recipeModuleOn())};
  // The names are included, so a renamed category also rebuilds the list in its chip.
  for (const CategoryModel& c : categories) chipKey << c.id + c.name;
  const QString key = chipKey.join(QLatin1Char('|'));
  if (key != m_chipRow->property("chipKey").toString()) {
    // The key is kept on the row itself and stored before the rebuild, so the next render() with
    // the same content skips it.
    m_chipRow->setProperty("chipKey", key);
    rebuildChips();
  }

  // A fresh look is filled in completely, so all its inputs have to be set here, including the
  // form that applyForm() also sets.
  ProductRowLook look;
  look.wide = m_wide;
  look.isDark = m_dark;
  look.currencySymbol = currencySymbol();
  look.canDelete = canDelete();
  m_delegate->setLook(look);
  // The header's columns line up with the rows beside the list's scroll bar.
  QScrollBar* bar = m_view->verticalScrollBar();
  // A visible scroll bar takes width from the rows but not from the header, so the header gives up
  // the same width on its right.
  m_header->setContentsMargins(0, 0, bar->isVisible() ? bar->sizeHint().width() : 0, 0);
  // Further pages are announced only when there are rows already, so an empty list does not show a
  // progress row.
  m_model->setProducts(state.products, state.total, state.hasMore && !state.products.isEmpty());
  m_view->viewport()->update();

  // A reload keeps the rows on screen until its page lands.
  if (state.status == ProductStatus::loading && state.products.isEmpty()) {
    m_body->showLoading();
  } else if (state.status == ProductStatus::error) {
    // An error replaces the list even when earlier rows are still held. A message that is missing
    // or blank gives way to a general one.
    const QString error = state.errorMessage.value_or(QString()).trimmed();
    m_body->showError(error.isEmpty() ? QStringLiteral("Something went wrong while loading catalog.") : error);
  } else if (state.products.isEmpty()) {
    // A search counts as narrowing, but the status choice does not: with only "Active Only" set,
    // an empty result reads as nothing saved and offers no clear button.
    const bool matching = m_filters.narrowing() || !state.search.isEmpty();
    // The cast holds because the constructor stores an IconView in this member.
    static_cast<IconView*>(m_emptyIcon)->setIcon(matching ? LineIcon::search : LineIcon::archive);
    m_emptyHeading->setText(matching ? QStringLiteral("No Matching Items Found")
                                     : QStringLiteral("No Products or Services Saved"));
    m_emptyLine->setText(
        matching
            ? QStringLiteral("Try adjusting or clearing your filters to see more catalog items.")
            : QStringLiteral("Pre-define items so you can quickly pull them when creating invoices and quotations."));
    PanelParts::showWhen(m_clearAll, matching);
    m_body->showEmpty();
  } else {
    m_body->showContent();
  }
  // Done at the end, when the form and the body are settled.
  placeFabs();
}
