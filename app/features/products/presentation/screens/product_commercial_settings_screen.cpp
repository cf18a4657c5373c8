/*
 * Shows one product's stock batches with their selling terms, loading the product first when the
 * page was opened without it. startWith is the gate: an empty record starts the load, a filled one
 * builds the cards and begins watching the batch provider. From then on a provider change runs
 * render, which picks the loading, error or content state and lets renderBatches fill the cards;
 * search and filter changes go to renderBatches directly. m_batches holds the last list received,
 * so the cards can stay up while a newer list is on its way.
 */
#include "features/products/presentation/screens/product_commercial_settings_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/products/domain/batch_pricing/batch_price_figures.h"
#include "features/products/domain/batch_pricing/batch_price_option_row.h"
#include "features/products/domain/repositories/product_repository.h"
#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/utils/batch_grn_opening.h"
#include "features/products/presentation/widgets/product_commercial_settings_screen/commercial_parts.h"
#include "features/products/presentation/widgets/product_detail_screen/batch_panel_view.h"
#include "features/products/presentation/widgets/product_detail_screen/batch_pricing_dialog.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Hands the loaded product to done, or the error's text to failed. The page pointer, id and
// callbacks are taken by value, so they live in the coroutine until it ends. The callbacks use the
// page, so each is called only while page is still set.
QCoro::Task<> commercialLoadProduct(QPointer<QWidget> page, ProviderContainer& container, QString id,
                                    std::function<void(ProductModel)> done, std::function<void(QString)> failed) {
  try {
    // The shared pointer keeps the repository alive across the wait, even if the provider lets go
    // of it meanwhile.
    const auto repository = container.readShared(productRepositoryProvider);
    QCoro::Task<ProductModel> load = repository->getProductById(id);
    ProductModel product = co_await std::move(load);
    if (page) done(std::move(product));
  } catch (...) {
    // The try covers done as well, so an exception thrown while the page is being built ends up
    // here too.
    if (page) failed(ErrorText::of(std::current_exception()));
  }
}

// Waits for the pushed page's task and drops its result.
QCoro::Task<> commercialPush(AppRouter& router, QString path) {
  QCoro::Task<std::any> page = router.push(std::move(path));
  co_await std::move(page);
}

}  // namespace

// Builds only the frame: the app bar and two nested state views. The cards need a product and are
// added by startWith, so their pointers stay null until then.
ProductCommercialSettingsScreen::ProductCommercialSettingsScreen(ProviderContainer& container, AppRouter& router,
                                                                 QString productId, std::optional<ProductModel> product,
                                                                 QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_productId(std::move(productId)) {
  setObjectName(QStringLiteral("productCommercialSettings"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_appBar = new CustomAppBar(container, {}, this);
  col->addWidget(m_appBar);
  AsyncView::Options productOptions;
  productOptions.isDark = m_dark;
  productOptions.loadingName = QStringLiteral("Loading product");
  productOptions.errorHeading = QStringLiteral("Failed to load product");
  productOptions.errorObjectName = QStringLiteral("productError");
  // An empty ProductModel stands for "not loaded", so passing one to startWith runs the load
  // again.
  productOptions.onRetry = [this] {
    m_productView->showLoading();
    startWith(ProductModel{});
  };
  m_productView = new AsyncView(std::move(productOptions), this);
  col->addWidget(m_productView, 1);

  AsyncView::Options batchOptions;
  batchOptions.isDark = m_dark;
  batchOptions.loadingName = QStringLiteral("Loading batches");
  batchOptions.loadingText = QStringLiteral("Loading batch pricing & commercial terms...");
  batchOptions.errorHeading = QStringLiteral("Failed to load batches");
  batchOptions.retryLabel = QStringLiteral("Try Again");
  batchOptions.errorObjectName = QStringLiteral("batchesError");
  batchOptions.retryObjectName = QStringLiteral("batchesRetry");
  batchOptions.onRetry = [this] { refreshBatches(); };
  // The batch view is the product view's content page, and the scroll area is the batch view's. A
  // batch error therefore replaces the cards but leaves the product view on its content, and its
  // retry reloads the batches alone.
  m_batchesView = new AsyncView(std::move(batchOptions), m_productView);
  m_productView->setContentPage(m_batchesView);

  m_scroll = new QScrollArea(m_batchesView);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  m_column = new QVBoxLayout(body);
  m_column->setContentsMargins(16, 16, 16, 24);
  m_column->setSpacing(14);
  m_scroll->setWidget(body);
  PanelParts::seeThrough(m_scroll);
  m_batchesView->setContentPage(m_scroll);

  // Warranty mode depends on this feature, so a change redraws the title, figures and cards.
  // Without a product, render stops after the title.
  m_warrantyWatch = container.listen(featureProvider(QStringLiteral("warranties")), [this] { render(); });
  if (product) {
    startWith(std::move(*product));
  } else {
    // Reached by address: the product comes from the back end first.
    m_productView->showLoading();
    startWith(ProductModel{});
  }
}

ProductCommercialSettingsScreen::~ProductCommercialSettingsScreen() = default;

// Either starts the load or builds the page. A record with no id and no name counts as not loaded;
// one of the two is enough to go on. The building part appends to m_column, so it must run once
// per page, or a second set of cards would be added.
void ProductCommercialSettingsScreen::startWith(ProductModel product) {
  if (product.id.isEmpty() && product.name.isEmpty()) {
    runDetached(commercialLoadProduct(
                    QPointer<QWidget>(this), m_container, m_productId,
                    [this](ProductModel loaded) { startWith(std::move(loaded)); },
                    [this](QString error) { m_productView->showError(error); }),
                "[ProductCommercialSettingsScreen] product");
    render();
    return;
  }
  m_product = std::move(product);
  m_productView->showContent();
  QWidget* body = m_scroll->widget();
  m_hero = new CommercialHeroCard(*m_product, symbol(), m_dark, body);
  m_column->addWidget(m_hero);
  m_filters = new CommercialFilterBar(
      m_dark, [this](const QString& text) { setSearch(text); }, [this](const QString& key) { setFilter(key); }, body);
  m_column->addWidget(m_filters);
  auto* section = new QHBoxLayout;
  section->setSpacing(8);
  section->addWidget(new IconView(LineIcon::layers, Tokens::of(m_dark).brand, 18, body));
  section->addWidget(
      PanelParts::label(QStringLiteral("Stock Batches"), AppTextStyles::bodyLarge(m_dark).withWeight(700), body));
  m_sectionCount = new Pill({}, Tokens::of(m_dark).brand, body);
  m_sectionCount->setObjectName(QStringLiteral("sectionCount"));
  section->addWidget(m_sectionCount);
  section->addStretch();
  m_fifoNote = PanelParts::label(QStringLiteral("Sold via FIFO (First In, First Out)"),
                                 AppTextStyles::bodySmall(m_dark, true), body, Qt::AlignRight | Qt::AlignVCenter, true);
  section->addWidget(m_fifoNote, 1);
  m_column->addLayout(section);
  m_model = new BatchPanelModel(this);
  m_view = new BatchPanelView(m_model, body);
  m_view->setTwoColumnsFrom(600);
  m_view->setOnEdit([this](const ProductBatchModel& batch) { openEditDialog(batch); });
  m_view->setOnOpenGrn([this](const ProductBatchModel& batch) {
    runDetached(openBatchGrn(m_container, m_router, QPointer<QWidget>(this), batch,
                             QStringLiteral("[ProductCommercialSettingsScreen] ")),
                "[ProductCommercialSettingsScreen] grn");
  });
  m_column->addWidget(m_view);
  m_empty = new CommercialEmptyState(
      m_dark, [this] { resetFilters(); },
      [this] { runDetached(commercialPush(m_router, QStringLiteral("/grns/create")), "[ProductCommercial] receive"); },
      body);
  m_column->addWidget(m_empty);
  m_column->addStretch();
  // Listening starts after the widgets exist, because render writes to them without a check once
  // m_product is set.
  m_batchWatch = m_container.listen(productBatchesProvider(m_productId), [this] { render(); });
  render();
}

// Falls back to the symbol of LKR while no business is loaded.
QString ProductCommercialSettingsScreen::symbol() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  return CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
}

// Collects what is known so far for isWarrantyMode. A missing business, product or batch list
// leaves its inputs at their defaults, so the answer can change as each one arrives.
bool ProductCommercialSettingsScreen::warrantyMode() const {
  WarrantyModeInputs in;
  const auto& business = m_container.read(businessProvider).state().business;
  if (business) in.showWarrantyDuration = business->productConfig.showWarrantyDuration;
  if (m_product) {
    in.warrantyDurationMonths = m_product->warrantyDurationMonths;
    in.warrantyDuration = m_product->warrantyDuration;
  }
  if (m_batches) {
    in.batchHasWarrantyOption = std::any_of(m_batches->cbegin(), m_batches->cend(), hasWarrantySellingOption);
  }
  in.warrantiesFeature = m_container.read(featureProvider(QStringLiteral("warranties")));
  return isWarrantyMode(in);
}

QString ProductCommercialSettingsScreen::title() const {
  return warrantyMode() ? QStringLiteral("Selling & Warranty Settings")
                        : QStringLiteral("Batch Commercial & Pricing Settings");
}

// Goes by m_product alone, so it also reads "product" after the product's load has failed.
QString ProductCommercialSettingsScreen::shownState() const {
  if (!m_product) return QStringLiteral("product");
  return m_batchesView->stateName();
}

void ProductCommercialSettingsScreen::renderAppBar() {
  const QString shown = title();
  // The bar is rebuilt only when the title changes. m_shownTitle starts empty, so the first call
  // gets through.
  if (shown == m_shownTitle) return;
  m_shownTitle = shown;
  CustomAppBarOptions bar;
  bar.title = shown;
  QPointer<ProductCommercialSettingsScreen> self(this);
  const QColor ink = PanelParts::strongText(m_dark);
  bar.actions = makeAppBarActions({[self, ink]() -> QWidget* {
    auto* refresh = new AppIconButton(QStringLiteral("Refresh Batches"), LineIcon::refresh, ink, 40, 22);
    refresh->setObjectName(QStringLiteral("refreshBatches"));
    // The button is the connection's context, so the connection ends with it; self covers a click
    // that comes after the page has gone.
    QObject::connect(refresh, &QToolButton::clicked, refresh, [self] {
      if (self) self->refreshBatches();
    });
    return refresh;
  }});
  m_appBar->setOptions(bar);
}

// Chooses the batch view's state. An error wins over a list held from before. With neither a value
// nor an error the held list stays up, and the loading state appears only when no list has come
// yet.
void ProductCommercialSettingsScreen::render() {
  const bool warranty = warrantyMode();
  // Set before the product check, so the page has its title and refresh button while the product
  // is still loading.
  renderAppBar();
  if (!m_product) return;
  if (QLabel* loading = m_batchesView->loadingLabel()) {
    loading->setText(warranty ? QStringLiteral("Loading batch pricing & warranty terms...")
                              : QStringLiteral("Loading batch pricing & commercial terms..."));
  }
  const auto& value = m_container.read(productBatchesProvider(m_productId)).state();
  if (value.hasValue()) m_batches = value.value();
  if (value.hasError()) {
    m_batchesView->showError(value.error());
    return;
  }
  if (!m_batches) {
    m_batchesView->showLoading();
    return;
  }
  // Again now that the list is in: a batch's option may turn warranty mode on.
  renderAppBar();
  m_batchesView->showContent();
  renderBatches();
}

// Reads m_batches unchecked, so callers test it first. The hero figures and filter counts come
// from the full list; the cards, section count and empty state come from the filtered one.
void ProductCommercialSettingsScreen::renderBatches() {
  const QList<ProductBatchModel>& all = *m_batches;
  const bool warranty = warrantyMode();
  const int active = activeBatchCount(all);
  double total = 0;
  QString fifoId;
  for (const ProductBatchModel& b : all) {
    // Zero and negative stock add nothing: levels of 5, 0 and -2 give 5, not 3.
    if (b.stockLevel > 0) total += b.stockLevel;
    // The first batch in list order that is not depleted gets the mark. It is sought in the full
    // list, so a search or filter cannot pass the mark on to a later batch.
    if (fifoId.isEmpty() && !b.isDepleted()) fifoId = b.id;
  }
  m_hero->setFigures(CommercialFigures{total, active, static_cast<int>(all.size()), warranty});
  PanelParts::showWhen(m_filters, !all.isEmpty());
  // The third count is whatever is not active: 5 batches with 3 active give 5, 3 and 2.
  m_filters->setCounts(static_cast<int>(all.size()), active, static_cast<int>(all.size()) - active);
  m_filters->setSelected(m_filter);
  const QList<ProductBatchModel> shown = filteredBatches(all, m_search, m_filter);
  m_sectionCount->setText(QString::number(shown.size()));
  PanelParts::showWhen(m_fifoNote, active > 0);
  BatchPanelStyle style;
  style.commercial = true;
  style.warrantyMode = warranty;
  // Repricing is for those who may change prices.
  style.canEdit = m_container.read(featureProvider(QStringLiteral("products_price_update")));
  style.symbol = symbol();
  style.isDark = m_dark;
  m_model->setStyle(style);
  m_model->setBatches(shown, fifoId);
  PanelParts::showWhen(m_view, !shown.isEmpty());
  PanelParts::showWhen(m_empty, shown.isEmpty());
  // A search text or a filter other than "all" marks the empty state as filtered, even when the
  // product has no batches at all.
  m_empty->setFiltered(!m_search.isEmpty() || m_filter != QLatin1String("all"));
}

void ProductCommercialSettingsScreen::refreshBatches() {
  m_container.invalidate(productBatchesProvider(m_productId));
  AppToast::show(QStringLiteral("Refreshing batch pricing & terms..."));
  render();
}

// Trimmed, so a text of blanks counts as no search. Before the first list arrives the text is only
// stored, and renderBatches picks it up later.
void ProductCommercialSettingsScreen::setSearch(const QString& text) {
  m_search = text.trimmed();
  if (m_batches) renderBatches();
}

void ProductCommercialSettingsScreen::setFilter(const QString& key) {
  m_filter = key;
  if (m_batches) renderBatches();
}

// Sets both values itself after clearing the bar's text, so the cards are drawn from the reset
// state whatever the bar reports. The filter bar is used unchecked, so the product must be in.
void ProductCommercialSettingsScreen::resetFilters() {
  m_filters->clearSearch();
  m_search.clear();
  m_filter = QStringLiteral("all");
  if (m_batches) renderBatches();
}

void ProductCommercialSettingsScreen::openEditDialog(const ProductBatchModel& batch) {
  if (!m_product) return;
  BatchPricingDialogInputs in;
  in.batch = batch;
  in.product = *m_product;
  in.productId = m_productId;
  in.symbol = symbol();
  in.isDark = m_dark;
  ProviderContainer* container = &m_container;
  const QString id = m_productId;
  // Captures the container and the id instead of the page, so it does not depend on the page still
  // being there; the container must outlive the dialog. The page redraws through m_batchWatch.
  in.onUpdated = [container, id] { container->invalidate(productBatchesProvider(id)); };
  runDetached(showEditBatchPricingDialog(this, m_container, std::move(in)), "[ProductCommercialSettingsScreen] edit");
}
