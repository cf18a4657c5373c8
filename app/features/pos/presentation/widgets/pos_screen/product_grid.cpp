/*
 * Runs the product side of the sale screen: category chips, search field, refresh button and the
 * card grid. Typed text and the chosen category go into providers, and the cards come back through
 * the product stream the grid listens to. Clicks, Enter on a card and a name that fits one card
 * meet in one method, which picks between weight dialog, price picker and plain add; codes go
 * through an asynchronous lookup instead. The focus is led back to the search field unless an
 * overlay, another editor or the cards hold it. After a wait, coroutines check a QPointer before
 * touching the grid.
 */
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"
#include "features/pos/presentation/providers/product_grid_providers.h"
#include "features/pos/presentation/widgets/pos_screen/barcode_scanner_wrapper.h"
#include "features/pos/presentation/widgets/pos_screen/cross_branch_stock_panel.h"
#include "features/pos/presentation/widgets/pos_screen/pos_screen_parts.h"

#include "core/providers/detached_task.h"
#include "core/storage/local_store.h"
#include "core/theme/theme_colors.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/chip_flow.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDoubleValidator>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

// How long the left button must be held on a card, in milliseconds, before it counts as a long
// press.
constexpr int kHoldMs = 500;

// Digits only, 11 to 13 of them, the first a 2: a scale code typed or scanned.
bool isTypedScaleCode(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^2\\d{10,12}$"));
  return pattern.match(text).hasMatch();
}

// The stock as the warning writes it: whole, else one decimal.
QString warningStock(double stock) {
  // Stock within the tolerance of a whole number loses its decimals: -2.0 is written "-2", 2.46 is
  // written "2.5".
  return std::abs(stock - std::round(stock)) < 1e-9 ? QString::number(static_cast<qint64>(std::llround(stock)))
                                                    : QString::number(stock, 'f', 1);
}

// A grid whose cards fill the width: as many columns as fit cards of at most
// the maximum width, the spacing between them, a fixed width-to-height ratio.
class ProductGridView final : public QListView {
 public:
  explicit ProductGridView(QWidget* parent) : QListView(parent) {
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    // Lets the view measure one card and use that size for the rest, which matters with a large
    // catalogue.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setWrapping(true);
    // A large catalogue is laid out a batch at a time: the first page is painted
    // before the rest is placed.
    setLayoutMode(QListView::Batched);
    setBatchSize(240);
    // Tab does not stop at the cards. They get the focus from a click or from code, as the Down
    // key in the search field does.
    setFocusPolicy(Qt::ClickFocus);
  }

  // Return or Enter on the current card picks it (as a click does); Escape goes
  // back to the search field.
  std::function<void(int row)> onPick;
  std::function<void()> onLeave;

  // Cards in compact mode are narrower, closer together and, with a width-to-height ratio nearer
  // 1, flatter.
  void setCompact(bool compact) {
    m_maxWidth = compact ? 155 : 180;
    m_spacing = compact ? 8 : 12;
    m_ratio = compact ? 0.95 : 0.85;
    fitGrid();
  }

  // Rounding the column count up keeps a card below the maximum width. For a viewport of 802 in
  // normal mode: the width is 800, 812 / 192 rounds up to 5 columns, the cell is 160, the card
  // 148, and the height 174 + 12 = 186.
  void fitGrid() {
    const int width = viewport()->width() - 2;
    // Before the view has been laid out there may be no width to divide, and the grid size is then
    // left as it was.
    if (width <= 0) return;
    // The cell holds the card and the spacing (the card paints inside).
    const int columns = std::max(1, static_cast<int>(std::ceil(double(width + m_spacing) / (m_maxWidth + m_spacing))));
    const int cell = width / columns;
    const int card = cell - m_spacing;
    const int height = static_cast<int>(std::round(card / m_ratio)) + m_spacing;
    const QSize grid(cell, height);
    // Setting the grid size lays the cards out again, which can bring a scroll bar and with it
    // another resize. Skipping an unchanged size lets that chain come to rest.
    if (grid != gridSize()) setGridSize(grid);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QListView::resizeEvent(event);
    fitGrid();
  }
  // Characters typed while a card has the focus are a scanner's, not a jump to a
  // product by name (which would read every product of a large catalogue).
  void keyboardSearch(const QString&) override {}

  // Keys handled here are accepted and kept from the base class. Enter without a current card, or
  // either key without its callback, falls through to the normal list behaviour.
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (currentIndex().isValid() && onPick) {
          onPick(currentIndex().row());
          event->accept();
          return;
        }
        break;
      case Qt::Key_Escape:
        if (onLeave) {
          onLeave();
          event->accept();
          return;
        }
        break;
      default:
        break;
    }
    QListView::keyPressEvent(event);
  }

 private:
  int m_maxWidth = 180;
  int m_spacing = 12;
  double m_ratio = 0.85;
};

}  // namespace

// The widgets, model and timers are made before the provider subscriptions, because the callbacks
// use them. The calls at the end fill the grid from the state the providers already hold.
ProductGrid::ProductGrid(ProviderContainer& container, PosSaleActions actions, QWidget* parent)
    : QWidget(parent), m_container(container), m_actions(std::move(actions)) {
  setObjectName(QStringLiteral("productGrid"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 0);
  column->setSpacing(10);

  // The header row: categories, search, refresh.
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  // The categories on one line while there is room, wrapped on a line of their
  // own below when there is not: no chip is cut at the edge.
  m_categoryRow = new QWidget;
  m_categoryLayout = new ChipFlow(8);
  m_categoryLayout->setPrefersOneLine(true);
  m_categoryRow->setLayout(m_categoryLayout);
  auto* categories = new QWidget;
  categories->setMinimumHeight(40);
  auto* categoriesColumn = new QVBoxLayout(categories);
  categoriesColumn->setContentsMargins(0, 0, 0, 0);
  categoriesColumn->addWidget(m_categoryRow, 0, Qt::AlignVCenter);
  categories->setObjectName(QStringLiteral("categoryBar"));
  // The stretch of 3 here against the 4 of the search field is the 3 of 7 that placeCategories
  // reckons with; change them together.
  header->addWidget(categories, 3);
  m_header = header;
  m_categoryBar = categories;

  AppSearchBarOptions options;
  options.hintText = QStringLiteral("Search product, barcode, or PLU...");
  // The search callback runs only after this pause, so code that needs the current text reads the
  // field or the submitted text instead of the query provider.
  options.debounce = std::chrono::milliseconds(kSearchDebounceMs);
  options.minLength = 1;
  options.onSearch = [this](const QString& text) { onSearch(text); };
  options.onSubmitted = [this](const QString& text) { onSubmitted(text); };
  m_search = new AppSearchBar(std::move(options));
  m_search->setObjectName(QStringLiteral("productSearch"));
  // The filter watches two things on the field: losing the focus, which starts the refocus timer,
  // and the Down key, which moves to the cards.
  m_search->lineEdit()->installEventFilter(this);
  header->addWidget(m_search, 4);

  m_refresh = new AppIconButton(QStringLiteral("Refresh Products"), LineIcon::swapArrows, palette().text().color());
  // A click on the button leaves the focus where it was, normally in the search field.
  m_refresh->setFocusPolicy(Qt::NoFocus);
  connect(m_refresh, &QToolButton::clicked, this,
          [this] { runDetached(refresh(QPointer<ProductGrid>(this), m_actions), "pos.grid.refresh"); });
  header->addWidget(m_refresh);
  // Without a catalogue refill to run the button is left out, not left inert.
  m_refresh->setVisible(static_cast<bool>(m_actions.refreshCatalogue));
  column->addLayout(header);
  m_categoryLine = new QHBoxLayout;
  m_categoryLine->setContentsMargins(0, 0, 0, 0);
  column->addLayout(m_categoryLine);

  // The product area.
  m_area = new QStackedWidget;
  m_placeholder = new QLabel;
  m_placeholder->setAlignment(Qt::AlignCenter);
  m_placeholder->setWordWrap(true);
  m_area->addWidget(m_placeholder);
  auto* view = new ProductGridView(m_area);
  m_view = view;
  m_view->setObjectName(QStringLiteral("productGridView"));
  m_model = new ProductGridModel(m_container.read(posHiveProvider).productsBox(), this);
  m_tile = new ProductTile(this);
  m_view->setModel(m_model);
  m_view->setItemDelegate(m_tile);
  // Mouse events of an item view arrive at its viewport, so the filter is set there and not on the
  // view.
  m_view->viewport()->installEventFilter(this);
  view->onPick = [this](int row) { tapProduct(row); };
  view->onLeave = [this] { m_search->lineEdit()->setFocus(Qt::ShortcutFocusReason); };
  connect(m_view, &QListView::clicked, this, [this](const QModelIndex& index) {
    // Letting go after a long press can still end in a click. The picker is already open by then,
    // and the product must not be added as well.
    if (m_holdFired) return;
    tapProduct(index.row());
  });
  m_area->addWidget(m_view);
  column->addWidget(m_area, 1);

  // The conditions are tested when the timer fires and not when the focus is lost, because by then
  // the focus has settled on its new owner.
  m_refocus = new QTimer(this);
  m_refocus->setSingleShot(true);
  m_refocus->setInterval(kRefocusMs);
  connect(m_refocus, &QTimer::timeout, this, [this] {
    if (!isVisible() || m_search->lineEdit()->hasFocus() || !isCurrentRoute()) return;
    // The cashier walks the cards by keys: the focus stays with them.
    if (m_view->hasFocus()) return;
    if (BarcodeScannerWrapper::editableTextHasFocus()) return;
    m_search->lineEdit()->setFocus(Qt::OtherFocusReason);
  });
  // Spaces out the queued notices: each one starts the timer for its own duration, and the timeout
  // brings up the next.
  m_snackTimer = new QTimer(this);
  m_snackTimer->setSingleShot(true);
  connect(m_snackTimer, &QTimer::timeout, this, &ProductGrid::showNextSnack);
  m_hold = new QTimer(this);
  m_hold->setSingleShot(true);
  m_hold->setInterval(kHoldMs);
  // The flag is set before the picker opens, so that the click handler can tell this press from a
  // short one. The row is the one remembered at the press.
  connect(m_hold, &QTimer::timeout, this, [this] {
    m_holdFired = true;
    longPressProduct(m_holdRow);
  });

  m_productsSub = m_container.listen(posProductsStreamProvider, [this] { showProducts(); });
  m_categoriesSub = m_container.listen(posCategoriesStreamProvider, [this] { buildCategories(); });
  m_categorySub = m_container.listen(selectedCategoryProvider, [this] { buildCategories(); });
  m_businessSub =
      m_container.listen(businessProvider, [this] { m_model->setCurrency(pos_parts::currencyCode(m_container)); });
  m_model->setCurrency(pos_parts::currencyCode(m_container));
  applyTheme();
  buildCategories();
  showProducts();
}

ProductGrid::~ProductGrid() = default;

void ProductGrid::applyTheme() {
  const bool dark = Tokens::of(this).isDark;
  m_tile->setDark(dark);
  m_refresh->setIconColor(PanelParts::strongText(dark));
  m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  // The cards are painted by a delegate, so a change of its colours needs a repaint of the
  // viewport.
  m_view->viewport()->update();
}

// A palette change may arrive while the constructor is still at work, hence the test for the tile.
void ProductGrid::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && m_tile) applyTheme();
}

QString ProductGrid::placeholderText() const {
  return m_area->currentWidget() == m_placeholder ? m_placeholder->text() : QString();
}

void ProductGrid::buildCategories() {
  while (QLayoutItem* item = m_categoryLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const QString selected = m_container.read(selectedCategoryProvider).state();
  const bool dark = Tokens::of(this).isDark;
  // "All Items" is put in front of the stored categories and carries the index's own id for all
  // categories, so it is selected and highlighted like the others.
  QList<PosCategory> entries{{QString::fromLatin1(PosProductIndex::kAllCategories), QStringLiteral("All Items")}};
  entries.append(m_container.read(posCategoriesStreamProvider).state());
  for (const PosCategory& category : entries) {
    const QString id = category.serverId;
    auto* chip = new AppFilterChip(category.name, id == selected, dark,
                                   [this, id] { m_container.read(selectedCategoryProvider).set(id); });
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setProperty("categoryId", id);
    m_categoryLayout->addWidget(chip);
  }
  // New chips have a new total width, which may move the bar to the other line.
  placeCategories();
}

// Decides whether the chips fit beside the search field. With a width of 1000, side margins of 12,
// two gaps of 10 and a refresh button of 36, the room is 920 and the chips' share 394: a row of
// 400 goes below, one of 390 stays.
void ProductGrid::placeCategories() {
  // The chips' share beside the search field is 3 of 7 of what the refresh
  // button and the spacing leave.
  const QMargins margins = layout()->contentsMargins();
  int room = width() - margins.left() - margins.right() - 2 * m_header->spacing();
  if (!m_refresh->isHidden()) room -= m_refresh->sizeHint().width();
  const bool below = m_categoryRow->sizeHint().width() > room * 3 / 7;
  // Called on every resize and rebuild, so the layouts are touched only when the answer changes.
  if (below == m_categoriesBelow) return;
  m_categoriesBelow = below;
  if (below) {
    // Removing a widget from a layout neither deletes nor hides it, so the same bar, chips
    // included, moves between the two lines.
    m_header->removeWidget(m_categoryBar);
    m_categoryLine->addWidget(m_categoryBar);
  } else {
    m_categoryLine->removeWidget(m_categoryBar);
    // Position 0 and stretch 3 restore the place the constructor gave it.
    m_header->insertWidget(0, m_categoryBar, 3);
  }
}

// The keys are set first, as the row count that chooses between cards and placeholder depends on
// them. A search that finds nothing therefore shows the same text as an empty catalogue.
void ProductGrid::showProducts() {
  const PosProductsStream& stream = m_container.read(posProductsStreamProvider);
  m_model->setKeys(stream.state(), stream.pinnedIds());
  if (m_model->rowCount() == 0) {
    m_placeholder->setText(QStringLiteral("No products found in local database."));
    m_area->setCurrentWidget(m_placeholder);
  } else {
    m_area->setCurrentWidget(m_view);
  }
}

void ProductGrid::setCartView(ProductTileCartView view) { m_model->setCartView(std::move(view)); }

void ProductGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutGrid();
}

void ProductGrid::layoutGrid() {
  placeCategories();
  const bool compact = ResponsiveUtils::isCompactHeight(this);
  m_tile->setCompactHeight(compact);
  // The cast holds because the constructor makes m_view as a ProductGridView; replacing the view
  // means changing this line too.
  static_cast<ProductGridView*>(m_view)->setCompact(compact);
}

void ProductGrid::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Built before it was placed: the theme it is shown in decides the cards' look.
  applyTheme();
  layoutGrid();
  // After the first frame the search field takes the focus; while a dialog
  // still closes above the screen (the shift start's), as soon as it has gone.
  m_firstFocusTries = kFirstFocusTries;
  QTimer::singleShot(0, this, [this] { takeFirstFocus(); });
}

// Tries again at the refocus interval while an overlay or another editor is in the way. It gives
// up when the tries are used up, when the screen is hidden, or when the field or the cards already
// have the focus.
void ProductGrid::takeFirstFocus() {
  if (!isVisible() || m_firstFocusTries <= 0) return;
  if (m_search->lineEdit()->hasFocus() || m_view->hasFocus()) return;
  if (isCurrentRoute() && !BarcodeScannerWrapper::editableTextHasFocus()) {
    m_search->lineEdit()->setFocus(Qt::OtherFocusReason);
    return;
  }
  --m_firstFocusTries;
  QTimer::singleShot(kRefocusMs, this, [this] { takeFirstFocus(); });
}

bool ProductGrid::isCurrentRoute() const {
  // No dialog or sheet above the screen.
  const OverlayHost* host = OverlayHost::of(this);
  // Without an overlay host nothing can lie above the screen, so that counts as current.
  return !host || host->count() == 0;
}

// While the print dialog is open no timer is started at all. Otherwise a further loss of focus
// restarts the wait.
void ProductGrid::refocusLater() {
  if (m_actions.printDialogOpen && m_actions.printDialogOpen()) return;
  m_refocus->start();
}

// Returning true keeps an event from the watched widget; whatever is only observed falls through
// to the base class and is still delivered.
bool ProductGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_search->lineEdit() && event->type() == QEvent::FocusOut) {
    refocusLater();
  } else if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
             !(static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier)) {
    // Ctrl+Down does not come here, as the shortcuts sheet gives it to the quantity. When there
    // are no cards to enter, the result is false and the field gets the key.
    return enterCards();
  } else if (watched == m_view->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
        // Cleared at each press, even on empty space, so that an earlier long press does not block
        // the next click.
        m_holdFired = false;
        if (!index.isValid()) break;
        if (mouse->button() == Qt::RightButton) {
          // The right button does at once what holding the left one does after the delay, and the
          // view does not see the press.
          longPressProduct(index.row());
          return true;
        }
        if (mouse->button() == Qt::LeftButton) {
          // The stock label leads to the other branches' stock, not to the cart.
          const auto data = index.data(ProductTile::kTileRole).value<ProductTileData>();
          const std::optional<QRect> chip = ProductTile::stockChipRect(m_view->visualRect(index), data);
          if (chip && chip->contains(mouse->position().toPoint())) {
            runDetached(CrossBranchStockPanel::show(this, m_container, data.product.serverId, data.product.name),
                        "pos.grid.stock");
            // Taken before the hold timer is started, so a press kept on the stock label does not
            // open the picker.
            return true;
          }
          m_holdRow = index.row();
          m_hold->start();
        }
        break;
      }
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        if (event->type() == QEvent::MouseButtonRelease ||
            !m_view->viewport()->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
          // Letting go or dragging out of the viewport cancels the long press; moving about inside
          // it does not.
          m_hold->stop();
        }
        break;
      case QEvent::ContextMenu:
        // The right button already has a meaning at the press, so no context menu is opened as
        // well.
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Text that looks like a scale code is added without Enter. The field and the query are emptied
// first, so the code does not stay behind as a search that matches no card.
void ProductGrid::onSearch(const QString& text) {
  m_container.read(searchQueryProvider).set(text);
  if (isTypedScaleCode(text)) {
    m_search->setText(QString());
    m_container.read(searchQueryProvider).set(QString());
    runDetached(handleBarcodeScan(text), "pos.grid.scan");
  }
}

bool ProductGrid::enterCards() {
  // What the field holds is what the cards show, pending debounce or not.
  const QString typed = m_search->lineEdit()->text().trimmed();
  if (typed != m_container.read(searchQueryProvider).state()) m_container.read(searchQueryProvider).set(typed);
  if (m_area->currentWidget() != m_view || m_model->rowCount() == 0) return false;
  // A card that is already current is kept, so coming back from the search field continues there;
  // otherwise the first card is taken.
  if (!m_view->currentIndex().isValid()) m_view->setCurrentIndex(m_model->index(0, 0));
  m_view->setFocus(Qt::TabFocusReason);
  return true;
}

// Gives a product only when the text is no scale code, has no exact match in the index, leaves one
// card in the chosen category and is part of that card's name. In the remaining cases the caller
// falls back to the code lookup.
std::optional<PosProduct> ProductGrid::soleNameMatch(const QString& text) const {
  // A code the scanner would match is a code, whatever the names hold.
  if (isTypedScaleCode(text)) return std::nullopt;
  const PosProductIndex& index = m_container.read(posProductIndexProvider);
  if (!index.exactMatches(text).isEmpty()) return std::nullopt;
  // The cards the grid shows for this text, pending debounce or not.
  const QStringList keys = index.gridMatches(m_container.read(selectedCategoryProvider).state(), text);
  if (keys.size() != 1) return std::nullopt;
  const auto stored = m_container.read(posHiveProvider).productsBox().get(keys.first());
  PosProduct product = PosProduct::fromJson(stored ? stored->toObject() : QJsonObject());
  // The box key stands in when the stored record carries no id of its own.
  if (product.serverId.isEmpty()) product.serverId = keys.first();
  // A card may have been found by something other than its name, and such a text belongs to the
  // code lookup. The comparison ignores case: "milk" fits "Fresh Milk 1L".
  if (!product.name.toLower().contains(text.trimmed().toLower())) return std::nullopt;
  return product;
}

void ProductGrid::onSubmitted(const QString& text) {
  const QString code = text.trimmed();
  if (code.isEmpty()) return;
  // A name that leaves one card on the grid adds that card's product, as a
  // click on it would; everything else is a code lookup.
  if (const std::optional<PosProduct> product = soleNameMatch(code)) {
    // This path does not go through handleBarcodeScan, which empties the field itself, so it is
    // done here.
    m_search->setText(QString());
    m_container.read(searchQueryProvider).set(QString());
    pickProduct(*product);
    return;
  }
  runDetached(handleBarcodeScan(code), "pos.grid.scan");
}

// Records that a picker was opened before anything else, so the scan that led here knows to leave
// the focus alone. The parameters are taken by value because the coroutine outlives the call.
QCoro::Task<> ProductGrid::openPickerFor(QPointer<ProductGrid> self, std::shared_ptr<bool> opened,
                                         PosSaleActions::Picker open, PosProduct product) {
  *opened = true;
  if (!self || !open) co_return;
  QCoro::Task<> picking = open(std::move(product));
  co_await std::move(picking);
}

// Looks the code up and then decides about the warning and the focus. The code is taken by value,
// as it is still needed for the warning after the wait.
QCoro::Task<> ProductGrid::handleBarcodeScan(QString code) {
  code = code.trimmed();
  if (code.isEmpty()) co_return;
  // Emptied before the lookup starts, so that a following scan does not get appended to this code.
  m_search->setText(QString());
  m_container.read(searchQueryProvider).set(QString());
  if (!m_actions.addByBarcode) co_return;
  QPointer<ProductGrid> self(this);
  // Shared with the picker callback, which may be copied and called later; a local bool would be
  // reached through a dangling reference.
  auto opened = std::make_shared<bool>(false);
  PosSaleActions::Picker picker = [self, opened, open = m_actions.openPicker](PosProduct product) {
    return openPickerFor(self, opened, open, std::move(product));
  };
  // A copy kept in the coroutine's frame: the callbacks stay alive during the wait even if the
  // grid, with its own set, is destroyed.
  PosSaleActions actions = m_actions;
  QCoro::Task<bool> lookup = actions.addByBarcode(code, picker);
  const bool found = co_await std::move(lookup);
  // The grid may have been destroyed during the wait, and the lines below use its members.
  if (!self) co_return;
  if (!found) AppToast::showWarning(QStringLiteral("Product or barcode not found: ") + code);
  const bool printing = actions.printDialogOpen && actions.printDialogOpen();
  // The focus goes back to the field for the next scan, unless a picker was opened or the
  // receipt's print dialog has the window.
  if (!*opened && !printing && !m_search->lineEdit()->hasFocus()) m_search->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void ProductGrid::tapProduct(int row) {
  if (row < 0 || row >= m_model->rowCount()) return;
  pickProduct(m_model->productAt(row));
}

// The order of the cases matters: a weighed product goes to the weight dialog even when it has
// several prices, and only a product with neither trait is added directly, with a quantity of 1.
void ProductGrid::pickProduct(const PosProduct& product) {
  if (product.isWeighted) {
    showScaleWeightDialog(product);
  } else if (product.hasMultiplePrices()) {
    if (m_actions.openPicker) runDetached(m_actions.openPicker(product), "pos.grid.picker");
  } else if (m_actions.addProduct) {
    m_actions.addProduct(product, PosAddChoice{});
  }
  if (pos_tile::isOutOfStock(product)) {
    // The grid's warning first, then the card's own notice.
    m_snacks.clear();
    // An active timer would make queueSnack wait for the notice on show. Stopped and with the
    // queue emptied, the warning appears at once and the second notice follows it.
    m_snackTimer->stop();
    SnackBar warning;
    warning.text = QStringLiteral("Warning: \"") + product.name + QStringLiteral("\" has no stock remaining (") +
                   warningStock(product.currentStock) + QStringLiteral(")");
    warning.background = ThemeColors::Palette::kAmber700;
    warning.durationMs = kStockWarningMs;
    queueSnack(warning);
    SnackBar notice;
    notice.text = QStringLiteral("\"") + product.name + QStringLiteral("\" added (negative stock)");
    notice.durationMs = kNegativeStockNoticeMs;
    queueSnack(notice);
  }
}

// Opens the picker for weighed and single-price products too, where a plain click would not.
void ProductGrid::longPressProduct(int row) {
  if (row < 0 || row >= m_model->rowCount() || !m_actions.openPicker) return;
  runDetached(m_actions.openPicker(m_model->productAt(row)), "pos.grid.picker");
}

void ProductGrid::queueSnack(const SnackBar& bar) {
  m_snacks.push_back(bar);
  if (!m_snackTimer->isActive()) showNextSnack();
}

// The timer is started even when there is no host to show the notice. After the last one it fires
// once more, finds the queue empty and is not started again.
void ProductGrid::showNextSnack() {
  if (m_snacks.empty()) return;
  const SnackBar bar = m_snacks.front();
  m_snacks.pop_front();
  if (SnackBarHost* host = scaffoldMessengerKey.currentState()) host->showSnackBar(bar);
  m_snackTimer->start(bar.durationMs);
}

// Works on copies and a QPointer, so a refill that outlasts the grid still reports its outcome;
// only the button is skipped.
QCoro::Task<> ProductGrid::refresh(QPointer<ProductGrid> self, PosSaleActions actions) {
  if (!actions.refreshCatalogue) co_return;
  // Covers a refill that was started elsewhere, which the disabled button alone would not hold
  // back.
  if (actions.isRefreshing && actions.isRefreshing()) co_return;
  AppToast::show(QStringLiteral("Refreshing products..."));
  if (self) self->m_refresh->setEnabled(false);
  QCoro::Task<PosRefreshOutcome> refill = actions.refreshCatalogue();
  const PosRefreshOutcome outcome = co_await std::move(refill);
  if (self) self->m_refresh->setEnabled(true);
  pos_parts::showRefreshOutcome(outcome, QStringLiteral("Product catalog updated!"));
}

// The callback holds copies of the add action and the product, not the grid, since it runs when
// the dialog is confirmed. The weight becomes the quantity: 0.75 adds 0.75 units and leaves price,
// batch and sale option unset.
void ProductGrid::showScaleWeightDialog(const PosProduct& product) {
  auto addProduct = m_actions.addProduct;
  pos_parts::showWeightDialog(this, product, CurrencyUtils::getSymbol(pos_parts::currencyCode(m_container)),
                              [addProduct, product](double weight) {
                                if (addProduct) addProduct(product, PosAddChoice{.quantity = weight});
                              });
}
