/*
 * Shows a product's stock batches in a stack of four pages: loading, error, empty and list. The
 * pages are made once in the constructor, and build() then only picks one and feeds the batch
 * model, each time the batches provider notifies. Editing a price and opening a goods received
 * note start from the list view's callbacks and run as detached tasks. For products tracked as
 * NONE or SERIALIZED the constructor stops early, so the card has no pages, no model and no
 * listener, and stays hidden.
 */
#include "features/products/presentation/widgets/product_detail_screen/product_batches_card.h"

#include "features/products/domain/batch_pricing/batch_price_figures.h"
#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/utils/batch_grn_opening.h"
#include "features/products/presentation/widgets/product_detail_screen/batch_panel_view.h"
#include "features/products/presentation/widgets/product_detail_screen/batch_pricing_dialog.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

ProductBatchesCard::ProductBatchesCard(ProviderContainer& container, AppRouter& router, ProductModel product,
                                       QString symbol, bool isDark, QWidget* parent)
    : TintPanel(TintPanel::Look{Tokens::of(isDark).raisedSurface, Tokens::of(isDark).border, 1, Radius::card}, parent),
      m_container(container),
      m_router(router),
      m_product(std::move(product)),
      m_symbol(std::move(symbol)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("productBatchesCard"));
  // Returning here leaves m_body, m_badge, m_error, m_model and m_view null and never asks the
  // provider for batches. Code that uses the accessors has to allow for null on such a product.
  if (m_product.trackingMethod == QLatin1String("NONE") || m_product.trackingMethod == QLatin1String("SERIALIZED")) {
    m_tracked = false;
    PanelParts::showWhen(this, false);
    return;
  }
  const ColorTokens& t = Tokens::of(isDark);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconView(LineIcon::layers, t.brand, 18, this));
  auto* title = new ElidedLabel(QStringLiteral("Stock Batches & Printed MRP"), this);
  AppTextStyles::bodyLarge(isDark).withWeight(700).applyTo(title);
  head->addWidget(title, 1);
  // Starts without text; build() fills it and shows it once a list is in.
  m_badge = new Pill({}, t.brand, this);
  m_badge->setObjectName(QStringLiteral("activeBatchesBadge"));
  head->addWidget(m_badge);
  col->addLayout(head);
  col->addWidget(PanelParts::label(
      QStringLiteral("Each incoming GRN records its own printed box MRP and allowable customer discounts. POS & "
                     "Invoices sell via FIFO or matched box price."),
      AppTextStyles::bodySmall(isDark, true), this, Qt::AlignLeft, true));

  // The pages live as long as the card and are switched, not rebuilt, so pointers to them stay
  // good. The first page added, the loading one, is what a QStackedWidget shows at the start.
  m_body = new QStackedWidget(this);
  m_loading = new QWidget(m_body);
  auto* loadingRow = new QHBoxLayout(m_loading);
  loadingRow->addStretch();
  loadingRow->addWidget(new ProgressRing(QStringLiteral("Loading batches"), 24, t.brand, m_loading));
  loadingRow->addStretch();
  m_body->addWidget(m_loading);

  m_errorPanel = new TintPanel(
      TintPanel::Look{Tokens::withAlpha(t.danger, 0.08), Tokens::withAlpha(t.danger, 0.4), 1, Radius::control}, m_body);
  auto* errorRow = new QHBoxLayout(m_errorPanel);
  errorRow->setContentsMargins(12, 10, 12, 10);
  errorRow->addWidget(new IconView(LineIcon::exclamationCircle, t.danger, 18, m_errorPanel), 0, Qt::AlignTop);
  // Wraps, since the provider's error text is added to it and may be long.
  m_error =
      PanelParts::label({}, AppTextStyles::bodySmall(isDark).withColor(t.danger), m_errorPanel, Qt::AlignLeft, true);
  m_error->setObjectName(QStringLiteral("batchesError"));
  errorRow->addWidget(m_error, 1);
  m_body->addWidget(m_errorPanel);

  m_empty = new QWidget(m_body);
  auto* emptyCol = new QVBoxLayout(m_empty);
  emptyCol->setContentsMargins(12, 18, 12, 18);
  emptyCol->setSpacing(6);
  auto* iconRow = new QHBoxLayout;
  iconRow->addStretch();
  iconRow->addWidget(new IconView(LineIcon::box, t.mutedText, 32, m_empty));
  iconRow->addStretch();
  emptyCol->addLayout(iconRow);
  emptyCol->addWidget(PanelParts::label(QStringLiteral("No Stock Batches Found"),
                                        AppTextStyles::bodyMedium(isDark).withWeight(700), m_empty, Qt::AlignHCenter));
  emptyCol->addWidget(PanelParts::label(QStringLiteral("When you receive stock via GRN, automatic batch numbers, MRPs, "
                                                       "and discount caps will be displayed here."),
                                        AppTextStyles::bodySmall(isDark, true), m_empty, Qt::AlignHCenter, true));
  m_body->addWidget(m_empty);

  // The model belongs to the card and the view only reads it. build() changes the list through the
  // model and never touches the view's rows.
  m_model = new BatchPanelModel(this);
  m_view = new BatchPanelView(m_model, m_body);
  // Gathers all the dialog needs into one struct and moves it in, so the task does not lean on
  // `batch`, which is only a reference handed to this callback.
  m_view->setOnEdit([this](const ProductBatchModel& batch) {
    BatchPricingDialogInputs in;
    in.batch = batch;
    in.product = m_product;
    in.productId = m_product.id;
    in.symbol = m_symbol;
    in.isDark = m_dark;
    runDetached(showEditBatchPricingDialog(this, m_container, std::move(in)), "[ProductBatchesCard] edit");
  });
  // The QPointer turns null if the card is destroyed while the note is being opened, so the task
  // can tell that its widget is gone.
  m_view->setOnOpenGrn([this](const ProductBatchModel& batch) {
    runDetached(
        openBatchGrn(m_container, m_router, QPointer<QWidget>(this), batch, QStringLiteral("[ProductBatchesCard] ")),
        "[ProductBatchesCard] grn");
  });
  m_body->addWidget(m_view);
  col->addWidget(m_body);
  // Listens only after every page, the model and the view exist, because build() uses them all
  // without null checks.
  m_watch = m_container.listen(productBatchesProvider(m_product.id), [this] { build(); });
  build();
}

ProductBatchesCard::~ProductBatchesCard() = default;

// Qt's show() and layouts come through here too, so the test on m_tracked holds whoever asks:
// setVisible(true) on an untracked product ends as setVisible(false).
void ProductBatchesCard::setVisible(bool visible) { TintPanel::setVisible(visible && m_tracked); }

// Reads the state off the page on top instead of keeping a separate field, so the two cannot drift
// apart. A null m_body means the product is not tracked in batches.
QString ProductBatchesCard::shownState() const {
  if (!m_body) return {};
  QWidget* on = m_body->currentWidget();
  if (on == m_loading) return QStringLiteral("loading");
  if (on == m_errorPanel) return QStringLiteral("error");
  if (on == m_empty) return QStringLiteral("empty");
  return QStringLiteral("list");
}

// Picks the page in a fixed order: error, then loading, then empty, then list. The badge shows
// only when a list is held, even an empty one.
void ProductBatchesCard::build() {
  const auto& value = m_container.read(productBatchesProvider(m_product.id)).state();
  // A reload keeps the last list on screen until the new one is in.
  if (value.hasValue()) m_shown = value.value();
  // An error wins over a value and drops the held list, so the load after a failure shows the ring
  // and not the old batches.
  if (value.hasError()) {
    m_shown.reset();
    m_error->setText(QStringLiteral("Failed to load batches: ") + value.error());
    m_body->setCurrentWidget(m_errorPanel);
    PanelParts::showWhen(m_badge, false);
    return;
  }
  if (!m_shown) {
    m_body->setCurrentWidget(m_loading);
    PanelParts::showWhen(m_badge, false);
    return;
  }
  // Counted before the test for an empty list, so the badge also has its text on the empty page.
  const int active = activeBatchCount(*m_shown);
  m_badge->setText(activeBatchesText(active));
  PanelParts::showWhen(m_badge, true);
  if (m_shown->isEmpty()) {
    m_body->setCurrentWidget(m_empty);
    return;
  }
  // Made anew on each pass, so the right to change prices is read again whenever the batches
  // change.
  BatchPanelStyle style;
  style.symbol = m_symbol;
  style.isDark = m_dark;
  // Repricing is for those who may change prices.
  style.canEdit = m_container.read(featureProvider(QStringLiteral("products_price_update")));
  m_model->setStyle(style);
  // first() needs a list with something in it, which the return above ensures. Only the first
  // batch can be marked as next to sell, so the mark rests on the order the provider gives; a
  // depleted first batch passes no id.
  const ProductBatchModel& first = m_shown->first();
  m_model->setBatches(*m_shown, first.isDepleted() ? QString() : first.id);
  m_body->setCurrentWidget(m_view);
}
