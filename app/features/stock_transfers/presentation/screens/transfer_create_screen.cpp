/*
 * Builds the form for a new stock transfer and keeps what the user enters until it is saved. The
 * setters change the members (source, destination, date, priority, lines) and then call render(),
 * which works out the rest again and pushes it into the cards, the line model and the buttons.
 * Listeners on locations, products, the signed-in user and the stock of the listed products end in
 * render() too, one event-loop turn later. Pickers, dialogs and the save run as detached
 * coroutines that hold the screen through a QPointer and check it after each wait, since the
 * screen may be gone by then.
 */
#include "features/stock_transfers/presentation/screens/transfer_create_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/locations/presentation/providers/locations_provider.h"
#include "features/products/domain/repositories/product_repository.h"
#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/stock_transfers/domain/transfer_rights.h"
#include "features/stock_transfers/presentation/providers/stock_transfer_providers.h"
#include "features/stock_transfers/presentation/utils/transfer_ui.h"
#include "features/stock_transfers/presentation/widgets/transfer_add_product_card.h"
#include "features/stock_transfers/presentation/widgets/transfer_create_cards.h"
#include "features/stock_transfers/presentation/widgets/transfer_item_cards.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/on_screen_editor_list.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/time_picker_dialog.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "pickers/select_serial_bottom_sheet.h"
#include "shared/widgets/flow_progress_bars.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* createHeading(const QString& text, bool isDark, QWidget* parent) {
  return PanelParts::label(text, AppTextStyles::bodySmall(isDark, true).withWeight(700), parent);
}

// Wraps a column page so that it follows the viewport's width and scrolls vertically. The scroll
// area takes ownership of the page; it has no parent itself until a layout takes it.
QScrollArea* createScroll(QWidget* page) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(page);
  return scroll;
}

}  // namespace

// Creates the widgets once, lets arrange() place them, then subscribes and renders. Texts left
// empty here, such as the line title and the summary values, are filled by render(), so the
// closing render() call is part of the setup.
TransferCreateScreen::TransferCreateScreen(ProviderContainer& container, AppRouter& router,
                                           std::optional<QString> fromLocationId, std::optional<QString> productId,
                                           QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_productId(std::move(productId)),
      m_source(std::move(fromLocationId)),
      m_date(TimeSyncService::instance().nowSriLanka()) {
  setObjectName(QStringLiteral("transferCreateScreen"));
  // The theme is read once: the colours and text styles below are fixed from this value, and
  // render() uses the same m_dark for the serial summary's colour.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  const ColorTokens& t = Tokens::of(m_dark);
  // Seconds and milliseconds are dropped so the date matches the pickers, which work in hours and
  // minutes: 14:37:52 becomes 14:37:00.
  m_date.setTime(QTime(m_date.time().hour(), m_date.time().minute()));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The guard wraps the whole content, app bar included, and learns from render() and save()
  // whether leaving would lose something.
  m_guard = new UnsavedChangesGuard(content, this);
  outer->addWidget(m_guard);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("New Stock Transfer");
  layout->addWidget(new CustomAppBar(container, bar, content));
  m_progress = new FlowProgressBars(2, m_dark, content);
  layout->addWidget(m_progress);

  m_locations = new TransferLocationsCard(
      m_dark, [this](std::optional<QString> id) { setSource(std::move(id)); },
      [this](std::optional<QString> id) { setDestination(std::move(id)); });

  CustomTextFieldOptions reference;
  reference.hintText = QStringLiteral("Reference / Transfer Slip # (Optional)");
  reference.prefixIcon = new IconView(LineIcon::document, t.mutedText, 18);
  reference.isDark = m_dark;
  m_reference = new CustomTextField(std::move(reference));

  m_dateCard = new TransferDateCard(
      m_dark, [this] { pickDate(); }, [this] { pickTime(); });

  m_addHeading = createHeading(QStringLiteral("Add Products"), m_dark, nullptr);
  // Products picked in the card are announced with a toast, unlike the one the screen is opened
  // with, which opening() adds silently.
  m_add = new TransferAddProductCard(container, m_dark, [this](const ProductModel& product, double quantity) {
    addProductToTransfer(product, quantity, true);
  });

  m_linesHeader = new QWidget;
  auto* linesRow = new QHBoxLayout(m_linesHeader);
  linesRow->setContentsMargins(0, 0, 0, 0);
  m_linesTitle = PanelParts::label(QString(), AppTextStyles::bodyLarge(m_dark).withWeight(700), m_linesHeader);
  linesRow->addWidget(m_linesTitle, 1);
  m_clearAll = PanelParts::textButton(QStringLiteral("Clear All"), TextColors::error(m_dark), m_linesHeader);
  connect(m_clearAll, &QPushButton::clicked, this, [this] { clearLines(); });
  linesRow->addWidget(m_clearAll);

  auto* placeholder = new TransferUi::Panel(Tokens::withAlpha(t.mutedText, 0.06), t.border, Radius::card);
  auto* placeholderCol = new QVBoxLayout(placeholder);
  placeholderCol->setContentsMargins(20, 24, 20, 24);
  placeholderCol->setSpacing(6);
  placeholderCol->addWidget(new IconView(LineIcon::cube, t.mutedText, 36, placeholder), 0, Qt::AlignHCenter);
  placeholderCol->addWidget(PanelParts::label(QStringLiteral("No products added yet"),
                                              AppTextStyles::bodyLarge(m_dark).withWeight(700), placeholder,
                                              Qt::AlignCenter));
  placeholderCol->addWidget(
      PanelParts::label(QStringLiteral("Search or scan barcode above to add items to this transfer manifest."),
                        AppTextStyles::bodySmall(m_dark, true), placeholder, Qt::AlignCenter, true));
  m_placeholder = placeholder;

  // The model shows copies of the lines and is not edited itself. The delegate's handlers report a
  // row, the screen changes m_lines at that row, and render() hands the model new views, so model
  // rows and m_lines indexes must stay in the same order.
  m_lineModel = new TransferLineModel(this);
  TransferLineHandlers handlers;
  handlers.quantity = [this](int row, double q) { setLineQuantity(row, q); };
  handlers.remove = [this](int row) { removeLine(row); };
  handlers.pickSerials = [this](int row) { openSerialPicker(row); };
  handlers.editQuantity = [this](int row) { editQuantity(row); };
  m_lineDelegate = new TransferItemDelegate(m_dark, std::move(handlers), this);
  m_lineList = new OnScreenEditorList(QStringLiteral("Transfer products"));
  m_lineList->setObjectName(QStringLiteral("transferLines"));
  m_lineList->setItemDelegate(m_lineDelegate);
  m_lineList->setModel(m_lineModel);

  // "TRANSFER DETAILS": the priority.
  auto* details = new TransferUi::Panel(t.raisedSurface, t.border, Radius::card);
  auto* detailsCol = new QVBoxLayout(details);
  detailsCol->setContentsMargins(16, 14, 16, 14);
  detailsCol->setSpacing(8);
  detailsCol->addWidget(createHeading(QStringLiteral("TRANSFER DETAILS"), m_dark, details));
  detailsCol->addWidget(PanelParts::label(QStringLiteral("Transfer Priority"),
                                          AppTextStyles::bodyMedium(m_dark).withWeight(600), details));
  auto* chips = new QHBoxLayout;
  // The selected chip here matches the initial value of m_priority; afterwards render() sets both
  // chips from that member.
  m_standard = new AppFilterChip(
      QStringLiteral("Standard"), true, m_dark, [this] { setPriority(QStringLiteral("STANDARD")); }, details);
  m_urgent = new AppFilterChip(
      QStringLiteral("Urgent"), false, m_dark, [this] { setPriority(QStringLiteral("URGENT")); }, details);
  chips->addWidget(m_standard, 1);
  chips->addWidget(m_urgent, 1);
  detailsCol->addLayout(chips);
  m_details = details;

  // "MANIFEST SUMMARY".
  auto* summary = new TransferUi::Panel(t.raisedSurface, t.border, Radius::card);
  auto* summaryCol = new QVBoxLayout(summary);
  summaryCol->setContentsMargins(16, 14, 16, 14);
  summaryCol->setSpacing(8);
  auto* summaryHead = new QHBoxLayout;
  summaryHead->addWidget(createHeading(QStringLiteral("MANIFEST SUMMARY"), m_dark, summary), 1);
  m_summaryProducts = PanelParts::label(
      QString(), AppTextStyles::bodySmall(m_dark).withWeight(700).withColor(TextColors::onSurface(t.brand, m_dark)),
      summary);
  summaryHead->addWidget(m_summaryProducts);
  summaryCol->addLayout(summaryHead);
  auto* unitsRow = new QHBoxLayout;
  unitsRow->addWidget(
      PanelParts::label(QStringLiteral("Total Units to Transfer"), AppTextStyles::bodyMedium(m_dark, true), summary),
      1);
  m_summaryUnits = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark).withWeight(700), summary);
  unitsRow->addWidget(m_summaryUnits);
  summaryCol->addLayout(unitsRow);
  m_summarySerialRow = new QWidget(summary);
  auto* serialRow = new QHBoxLayout(m_summarySerialRow);
  serialRow->setContentsMargins(0, 0, 0, 0);
  serialRow->addWidget(PanelParts::label(QStringLiteral("Serialized Products"), AppTextStyles::bodyMedium(m_dark, true),
                                         m_summarySerialRow),
                       1);
  m_summarySerials =
      PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark).withWeight(700), m_summarySerialRow);
  serialRow->addWidget(m_summarySerials);
  summaryCol->addWidget(m_summarySerialRow);
  m_summary = summary;

  m_notesSection = new QWidget;
  auto* notesCol = new QVBoxLayout(m_notesSection);
  notesCol->setContentsMargins(0, 0, 0, 0);
  notesCol->setSpacing(6);
  notesCol->addWidget(
      PanelParts::label(QStringLiteral("Notes"), AppTextStyles::bodyMedium(m_dark).withWeight(700), m_notesSection));
  CustomTextFieldOptions notes;
  notes.hintText = QStringLiteral("e.g. Inter-branch stock replenishment, urgent transfer...");
  notes.keyboardType = KeyboardKind::multiline;
  notes.minLines = 2;
  notes.maxLines = 4;
  notes.isDark = m_dark;
  m_notes = new CustomTextField(std::move(notes), m_notesSection);
  notesCol->addWidget(m_notes);

  m_buttons = new QWidget;
  auto* buttonsCol = new QVBoxLayout(m_buttons);
  buttonsCol->setContentsMargins(0, 0, 0, 0);
  buttonsCol->setSpacing(10);
  AppButtonOptions dispatch;
  dispatch.label = QStringLiteral("Transfer / Dispatch");
  dispatch.icon = LineIcon::arrowRight;
  dispatch.fullWidth = true;
  dispatch.isDark = m_dark;
  dispatch.onPressed = [this] { submitTransfer(true); };
  m_dispatch = new AppButton(std::move(dispatch), m_buttons);
  buttonsCol->addWidget(m_dispatch);
  m_draft = PanelParts::outlinedButton(QStringLiteral("Save as Draft"), t.brand, TextColors::onSurface(t.brand, m_dark),
                                       m_buttons);
  m_draft->setMinimumHeight(48);
  connect(m_draft, &QPushButton::clicked, this, [this] { submitTransfer(false); });
  buttonsCol->addWidget(m_draft);

  // The sections that arrange() moves between the columns. They are created without a parent and
  // get one from the column layouts, so arrange() has to run before the constructor ends.
  m_sections = {m_locations,   m_reference, m_dateCard, m_addHeading, m_add,          m_linesHeader,
                m_placeholder, m_lineList,  m_details,  m_summary,    m_notesSection, m_buttons};

  auto* columns = new QHBoxLayout;
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  auto* leftPage = new QWidget;
  m_leftCol = new QVBoxLayout(leftPage);
  m_leftCol->setContentsMargins(16, 14, 16, 24);
  m_leftCol->setSpacing(12);
  auto* rightPage = new QWidget;
  m_rightCol = new QVBoxLayout(rightPage);
  m_rightCol->setContentsMargins(8, 14, 16, 24);
  m_rightCol->setSpacing(12);
  m_leftScroll = createScroll(leftPage);
  m_leftScroll->setObjectName(QStringLiteral("transferCreateLeft"));
  m_rightScroll = createScroll(rightPage);
  m_rightScroll->setObjectName(QStringLiteral("transferCreateRight"));
  columns->addWidget(m_leftScroll, 3);
  columns->addWidget(m_rightScroll, 2);
  layout->addLayout(columns, 1);
  // The width may not be final yet at this point; resizeEvent() arranges again once it crosses the
  // limit.
  m_wide = width() >= kWideWidth;
  arrange();

  // Rendering waits for the next event-loop turn, so it does not run inside the provider's own
  // notification. With the screen as the timer's context object, a pending call is dropped when
  // the screen is destroyed.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_locationsSub = container.listen(locationsProvider, schedule);
  m_productsSub = container.listen(productProvider, schedule);
  m_authSub = container.listen(authProvider, schedule);
  // The first loads start after the constructor has returned, so the form is complete before
  // providers change state and products are added to it.
  QTimer::singleShot(0, this, [this] { opening(); });
  render();
}

TransferCreateScreen::~TransferCreateScreen() = default;

// Deals the sections out to one or two columns. It can run any number of times: both columns are
// emptied first, then filled in the order for the current m_wide.
void TransferCreateScreen::arrange() {
  // After this loop the columns hold just the stretches of an earlier run, which the two loops
  // below delete. Without that, each switch of the layout would leave another stretch behind.
  for (QWidget* w : m_sections) {
    m_leftCol->removeWidget(w);
    m_rightCol->removeWidget(w);
  }
  while (QLayoutItem* item = m_leftCol->takeAt(0)) delete item;
  while (QLayoutItem* item = m_rightCol->takeAt(0)) delete item;
  if (m_wide) {
    for (QWidget* w : {static_cast<QWidget*>(m_locations), m_addHeading, static_cast<QWidget*>(m_add), m_linesHeader,
                       m_placeholder, static_cast<QWidget*>(m_lineList)}) {
      m_leftCol->addWidget(w);
    }
    for (QWidget* w : {static_cast<QWidget*>(m_reference), static_cast<QWidget*>(m_dateCard), m_details, m_summary,
                       m_notesSection, m_buttons}) {
      m_rightCol->addWidget(w);
    }
    m_rightCol->addStretch();
  } else {
    for (QWidget* w :
         {static_cast<QWidget*>(m_locations), static_cast<QWidget*>(m_reference), static_cast<QWidget*>(m_dateCard),
          m_addHeading, static_cast<QWidget*>(m_add), m_linesHeader, m_placeholder, static_cast<QWidget*>(m_lineList),
          m_details, m_summary, m_notesSection, m_buttons}) {
      m_leftCol->addWidget(w);
    }
  }
  m_leftCol->addStretch();
  // In the narrow layout the right column is empty, so its scroll area is hidden and the left one
  // gets the full width.
  m_rightScroll->setVisible(m_wide);
  // Moving widgets between parents disturbs the focus order, so it is set again each time. The
  // same chain serves both layouts.
  PanelParts::setTabChain(
      {m_locations, m_reference, m_dateCard, m_add, m_lineList, m_details, m_notes, m_dispatch, m_draft});
}

void TransferCreateScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = width() >= kWideWidth;
  // Only crossing the limit rebuilds the columns: going from 1200 to 1000 changes nothing, while
  // going from 960 to 959 switches to one column.
  if (wide == m_wide) return;
  m_wide = wide;
  arrange();
  render();
}

QList<LocationModel> TransferCreateScreen::allLocations() const {
  return m_container.read(locationsProvider).state().locations;
}

// Gives no name when no source is chosen, and also when its id is not among the held locations, as
// can happen before they have loaded.
std::optional<QString> TransferCreateScreen::sourceName() const {
  if (!m_source) return std::nullopt;
  for (const LocationModel& l : allLocations()) {
    if (l.id == *m_source) return l.name;
  }
  return std::nullopt;
}

// Starts the loads the form depends on. Nothing is awaited here: the results reach the form
// through the subscriptions, which call render().
void TransferCreateScreen::opening() {
  runDetached(m_container.read(locationsProvider).loadLocations(), "TransferCreateScreen.locations");
  fetchProductsAtSource();
  if (!m_productId) return;
  // The product asked for: the held list's, else read by its id.
  for (const ProductModel& p : m_container.read(productProvider).state().products) {
    if (p.id == *m_productId) {
      addProductToTransfer(p, 1, false);
      return;
    }
  }
  runDetached(initialProduct(QPointer<TransferCreateScreen>(this), &m_container, *m_productId),
              "TransferCreateScreen.initialProduct");
}

// Reads the requested product by id when the held list lacks it. The parameters are taken by value
// so they live in the coroutine frame, and the container has to outlive the read.
QCoro::Task<> TransferCreateScreen::initialProduct(QPointer<TransferCreateScreen> self, ProviderContainer* container,
                                                   QString id) {
  // This shared pointer keeps the repository alive across the wait, even if its provider lets go
  // of it meanwhile.
  const std::shared_ptr<ProductRepository> repository = container->readShared(productRepositoryProvider);
  try {
    QCoro::Task<ProductModel> read = repository->getProductById(id);
    ProductModel product = co_await std::move(read);
    // Services have no place on a transfer, which is also why render() leaves them out of the
    // offered products.
    if (self && product.type != QLatin1String("service")) self->addProductToTransfer(product, 1, false);
  } catch (...) {
    // A product that cannot be read adds nothing and says nothing.
  }
}

// Asks for the products of the current source; without a source the filter carries no location.
// The answer arrives through productProvider, whose listener renders the form.
void TransferCreateScreen::fetchProductsAtSource() {
  ProductFilters filters;
  filters.locationId = m_source;
  runDetached(m_container.read(productProvider).fetchProducts(std::move(filters)), "TransferCreateScreen.products");
}

// TransferDraft decides whether the product joins an existing line or gets a new one and changes
// m_lines in place. The outcome carries the message: a merge is shown as a plain toast, a new line
// as a success.
void TransferCreateScreen::addProductToTransfer(const ProductModel& product, double quantity, bool showToast) {
  const TransferDraft::AddOutcome outcome = TransferDraft::addProduct(m_lines, product, quantity);
  if (showToast) {
    if (outcome.merged) {
      AppToast::show(outcome.toast);
    } else {
      AppToast::showSuccess(outcome.toast);
    }
  }
  render();
}

// Changes the source and whatever depends on it. The order matters: destination and serials are
// put right before render() shows them, and the fetch comes last because render() may itself
// replace the source with one the user is allowed to use.
void TransferCreateScreen::setSource(std::optional<QString> id) {
  m_source = std::move(id);
  // A transfer cannot end where it starts, so a destination equal to the new source is emptied and
  // has to be chosen again.
  if (m_destination && m_source && *m_destination == *m_source) m_destination.reset();
  // The chosen serials were in stock at the previous source, so they say nothing about the new
  // one. The lines themselves stay.
  TransferDraft::clearSerials(m_lines);
  render();
  if (m_source) fetchProductsAtSource();
}

void TransferCreateScreen::setDestination(std::optional<QString> id) {
  m_destination = std::move(id);
  render();
}

void TransferCreateScreen::setPriority(const QString& priority) {
  m_priority = priority;
  render();
}

void TransferCreateScreen::setLineQuantity(int row, double quantity) {
  // Rows come from the view or a caller and may be stale after a removal; one outside the list is
  // ignored here and in the other row setters.
  if (row < 0 || row >= m_lines.size()) return;
  TransferDraft::setQuantity(m_lines[row], quantity);
  render();
}

void TransferCreateScreen::setLineSerials(int row, QStringList serials) {
  if (row < 0 || row >= m_lines.size()) return;
  m_lines[row].serialsDispatched = std::move(serials);
  render();
}

void TransferCreateScreen::removeLine(int row) {
  if (row < 0 || row >= m_lines.size()) return;
  m_lines.removeAt(row);
  render();
}

void TransferCreateScreen::clearLines() {
  m_lines.clear();
  render();
}

// The stock of a line's product at the source, as far as it is known now. It starts no load: an
// entry that does not exist, is loading or has failed leaves held empty, and
// TransferDraft::sourceStock then has to answer from the product alone.
double TransferCreateScreen::stockOf(const TransferLineItem& line) const {
  std::optional<ProductBranchDistributionModel> held;
  if (m_source && m_container.exists(productBranchDistributionProvider(line.product.id))) {
    const AsyncValue<ProductBranchDistributionModel>& value =
        m_container.read(productBranchDistributionProvider(line.product.id)).state();
    if (value.hasValue() && !value.isLoading()) held = value.value();
  }
  return TransferDraft::sourceStock(line.product, m_source, held);
}

void TransferCreateScreen::watchStock() {
  // The cards follow the stock of their products at the source.
  std::map<QString, Subscription> kept;
  // Builds the new set of subscriptions next to the old one. With A and C watched and lines for A
  // and B, A's subscription is moved over, B's is new, and C's goes away with the old map at the
  // final assignment. Without a source the new set is empty, so nothing stays watched.
  if (m_source) {
    for (const TransferLineItem& line : m_lines) {
      const QString id = line.product.id;
      // Lines with the same product share one subscription.
      if (kept.count(id)) continue;
      if (auto held = m_stockSubs.find(id); held != m_stockSubs.end()) {
        kept.emplace(id, std::move(held->second));
      } else {
        // The render is deferred because it calls watchStock() again, which replaces the very map
        // that holds this subscription.
        kept.emplace(id, m_container.listen(productBranchDistributionProvider(id),
                                            [this] { QTimer::singleShot(0, this, [this] { render(); }); }));
      }
    }
  }
  m_stockSubs = std::move(kept);
}

// Joins the visible summary texts with a bar, so two lines begin with "2 Products|" and the units
// follow. The serial part is added only while its row is shown; isVisibleTo() answers that even
// when the window itself is not on screen.
QString TransferCreateScreen::summaryText() const {
  return m_summaryProducts->text() + QLatin1Char('|') + m_summaryUnits->text() +
         (m_summarySerialRow->isVisibleTo(m_summary) ? QLatin1Char('|') + m_summarySerials->text() : QString());
}

// Brings the whole form in line with the members and the provider states. It can be called at any
// time and as often as needed, but it is not purely a display step: it may correct the source and
// destination, queue a product fetch and change the stock subscriptions.
void TransferCreateScreen::render() {
  const TransferUser user = TransferUi::currentUser(m_container);
  const QList<LocationModel> locations = allLocations();
  const QList<LocationModel> sources = TransferDraft::sourceOptions(locations, user);
  // With no source options, as before the locations have loaded, the current source is kept.
  // Otherwise a source passed in by the route would be lost before it could be checked against the
  // list.
  if (!sources.isEmpty()) {
    // The effective source is what the options allow for the wanted one. When it differs it
    // replaces m_source, and the destination gets the same check as in setSource().
    const std::optional<QString> effective = TransferDraft::effectiveSource(m_source, sources);
    if (effective != m_source) {
      m_source = effective;
      if (m_destination && m_source && *m_destination == *m_source) m_destination.reset();
    }
  }
  // The product list follows the source.
  const ProductState& products = m_container.read(productProvider).state();
  // The list is asked for again when it belongs to another location and no load is running.
  // m_fetchQueued keeps several renders within one event-loop turn from queuing several fetches;
  // the timer clears it before it fetches.
  if (m_source && products.locationId != m_source && products.status != ProductStatus::loading && !m_fetchQueued) {
    m_fetchQueued = true;
    // The source is tested again when the timer fires, since it may have been emptied after the
    // fetch was queued.
    QTimer::singleShot(0, this, [this] {
      m_fetchQueued = false;
      if (m_source) fetchProductsAtSource();
    });
  }
  // This follows the correction of the source above, so the subscriptions fit the source the cards
  // are about to show.
  watchStock();

  TransferLocationsCard::Inputs in;
  in.sourceId = m_source;
  in.destinationId = m_destination;
  in.sourceOptions = sources;
  in.destinationOptions = TransferDraft::destinationOptions(locations, m_source);
  in.branchRestricted = user.isBranchRestricted();
  // Missing fields are marked only after a first attempt to save, so a fresh form does not open
  // full of errors.
  in.sourceError = m_validation && !m_source;
  in.destinationError = m_validation && !m_destination;
  m_locations->setInputs(in);
  m_dateCard->setDate(m_date);

  QList<ProductModel> offered;
  for (const ProductModel& p : products.products) {
    // Services and inactive products are not offered. Lines that already hold such a product are
    // not touched by this filter.
    if (p.type != QLatin1String("service") && p.isActive) offered.append(p);
  }
  const QString symbol = CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
  m_add->setInputs(offered, m_source, sourceName(), m_lines, symbol);

  m_linesTitle->setText(QStringLiteral("Transfer Products (") + QString::number(m_lines.size()) + QLatin1Char(')'));
  PanelParts::showWhen(m_clearAll, !m_lines.isEmpty());
  PanelParts::showWhen(m_placeholder, m_lines.isEmpty());
  PanelParts::showWhen(m_lineList, !m_lines.isEmpty());
  QList<TransferLineView> views;
  // One view per line and in the same order, because the delegate's handlers come back with the
  // row of the view and use it as an index into m_lines.
  for (const TransferLineItem& line : m_lines) {
    TransferLineView v;
    v.line = line;
    v.hasSource = m_source.has_value();
    v.sourceStock = stockOf(line);
    v.serialError = m_validation && TransferDraft::serialsMissing(line);
    v.currencySymbol = symbol;
    views.append(v);
  }
  m_lineModel->setViews(views);

  m_standard->setSelected(m_priority == QLatin1String("STANDARD"));
  m_urgent->setSelected(m_priority == QLatin1String("URGENT"));

  double units = 0;
  bool anySerialized = false;
  // Starts as true and falls with the first serialized line that is incomplete: one complete and
  // one incomplete line give false and "Missing Serials". Without any serialized line it stays
  // true, but then the row is hidden.
  bool allAssigned = true;
  for (const TransferLineItem& line : m_lines) {
    units += line.quantity;
    if (line.isSerialized()) {
      anySerialized = true;
      allAssigned = allAssigned && line.isComplete();
    }
  }
  const ColorTokens& t = Tokens::of(m_dark);
  m_summaryProducts->setText(QString::number(m_lines.size()) + QStringLiteral(" Products"));
  m_summaryUnits->setText(TransferDraft::whole(units) + QStringLiteral(" Units"));
  PanelParts::showWhen(m_summarySerialRow, anySerialized);
  m_summarySerials->setText(allAssigned ? QStringLiteral("All Serials Assigned \u2713")
                                        : QStringLiteral("Missing Serials \u26A0"));
  AppTextStyles::bodyMedium(m_dark)
      .withWeight(700)
      .withColor(TextColors::onSurface(allAssigned ? t.success : t.warning, m_dark))
      .applyTo(m_summarySerials);

  // The two progress steps are 0 while there are no lines and 1 from the first line on.
  m_progress->setCurrentStep(m_lines.isEmpty() ? 0 : 1);
  // A user without the right to dispatch at creation sees just the draft button. This affects the
  // display; submitTransfer() does not test the right itself.
  const bool mayDispatch = TransferRights::canDispatchAtCreation(user);
  PanelParts::showWhen(m_dispatch, mayDispatch);
  m_dispatch->setLabel(m_submitting ? QStringLiteral("Dispatching...") : QStringLiteral("Transfer / Dispatch"));
  m_dispatch->setLoading(m_submitting);
  // Both buttons are off while a save runs; submitTransfer() also refuses a second call, which
  // covers callers other than the buttons.
  m_dispatch->setEnabled(!m_submitting);
  m_draft->setEnabled(!m_submitting);
  // Leaving asks first once a line exists.
  m_guard->setHasUnsavedChanges(!m_lines.isEmpty() && !m_submitting);
}

void TransferCreateScreen::pickDate() {
  runDetached(chooseDate(QPointer<TransferCreateScreen>(this), false), "TransferCreateScreen.date");
}

void TransferCreateScreen::pickTime() {
  runDetached(chooseDate(QPointer<TransferCreateScreen>(this), true), "TransferCreateScreen.time");
}

// Asks for a new time or a new date and replaces that half of m_date, keeping the other. A
// cancelled dialog changes nothing.
QCoro::Task<> TransferCreateScreen::chooseDate(QPointer<TransferCreateScreen> self, bool time) {
  if (!self) co_return;
  const QDateTime now = self->m_date;
  if (time) {
    QCoro::Task<std::optional<QTime>> pick =
        TimePickerDialog::pick(self, QTime(now.time().hour(), now.time().minute()));
    const std::optional<QTime> picked = co_await std::move(pick);
    if (!self || !picked) co_return;
    // The date is read from the screen again after the wait, not from the copy taken before the
    // dialog opened. With 5 March 14:37 held, picking 09:15 gives 5 March 09:15.
    self->m_date = QDateTime(self->m_date.date(), QTime(picked->hour(), picked->minute()));
  } else {
    // Dates run from the start of 2020 to 365 days after today, where today is the synchronised
    // Sri Lankan date and not the device's.
    const QDate last = TimeSyncService::instance().nowSriLanka().date().addDays(365);
    DateTimeRange initial{now, now};
    QCoro::Task<std::optional<DateTimeRange>> pick =
        AppCalendarDialog::pick(self, initial, QDate(2020, 1, 1), last, false);
    const std::optional<DateTimeRange> picked = co_await std::move(pick);
    if (!self || !picked) co_return;
    // The calendar answers with a range; its start is the chosen day and its end is ignored.
    self->m_date = QDateTime(picked->start.date(), QTime(self->m_date.time().hour(), self->m_date.time().minute()));
  }
  self->render();
}

// Refuses without a source, because serials are looked up per location. chooseSerials() relies on
// this check when it dereferences m_source.
void TransferCreateScreen::openSerialPicker(int row) {
  if (!m_source) {
    TransferUi::showSnack(QStringLiteral("Please select a source location first to scan serials."),
                          TransferUi::SnackKind::warning);
    return;
  }
  runDetached(chooseSerials(QPointer<TransferCreateScreen>(this), &m_container, row), "TransferCreateScreen.serials");
}

QCoro::Task<> TransferCreateScreen::chooseSerials(QPointer<TransferCreateScreen> self, ProviderContainer* container,
                                                  int row) {
  if (!self || row < 0 || row >= self->m_lines.size()) co_return;
  // A copy, since m_lines may change or shrink while the sheet is open and a reference into it
  // would then dangle.
  const TransferLineItem line = self->m_lines[row];
  SerialTextsRequest request;
  request.preselectedSerials = line.serialsDispatched;
  request.productId = line.product.id;
  request.productName = line.product.name;
  request.requiredCount = line.requiredSerials();
  request.locationId = *self->m_source;
  // The sheet loads its choices through this function, which takes the location and product ids
  // set above.
  request.loadAvailable = &loadAvailableSerials;
  QCoro::Task<std::optional<QStringList>> open =
      SelectSerialBottomSheet::showSerials(self, *container, std::move(request));
  const std::optional<QStringList> chosen = co_await std::move(open);
  if (!self || !chosen) co_return;
  // The line is found again by its product: one removed meanwhile is left alone.
  for (int i = 0; i < self->m_lines.size(); ++i) {
    if (self->m_lines[i].product.id == line.product.id) self->setLineSerials(i, *chosen);
  }
}

void TransferCreateScreen::editQuantity(int row) {
  runDetached(chooseQuantity(QPointer<TransferCreateScreen>(this), row), "TransferCreateScreen.quantity");
}

// Works like chooseSerials(): the row is valid just until the dialog opens, so the product id
// finds the line again afterwards.
QCoro::Task<> TransferCreateScreen::chooseQuantity(QPointer<TransferCreateScreen> self, int row) {
  if (!self || row < 0 || row >= self->m_lineModel->rowCount()) co_return;
  // The view is used instead of the bare line because it also carries the source stock and
  // currency symbol that render() worked out.
  const TransferLineView view = self->m_lineModel->viewAt(row);
  QCoro::Task<std::optional<double>> ask = TransferQuantityDialog::ask(self, view);
  const std::optional<double> value = co_await std::move(ask);
  if (!self || !value) co_return;
  for (int i = 0; i < self->m_lines.size(); ++i) {
    if (self->m_lines[i].product.id == view.line.product.id) self->setLineQuantity(i, *value);
  }
}

// Entry point of both save buttons: true dispatches at once, false keeps a draft.
void TransferCreateScreen::submitTransfer(bool dispatch) {
  if (m_submitting) return;
  runDetached(save(QPointer<TransferCreateScreen>(this), &m_container, dispatch), "TransferCreateScreen.save");
}

// Checks the form, sends it and leaves the screen on success. Everything up to the first wait runs
// before the call returns, so m_submitting is already set when submitTransfer() could be called
// again.
QCoro::Task<> TransferCreateScreen::save(QPointer<TransferCreateScreen> self, ProviderContainer* container,
                                         bool dispatch) {
  if (!self) co_return;
  // Stays set from here on, so later renders clear each mark as its field is filled in.
  self->m_validation = true;
  // An empty text means the save may go ahead; anything else is shown to the user. The lambda
  // gives the check the same stock figures that the cards show.
  const QString refusal = TransferDraft::checkSave(self->m_source, self->m_destination, self->m_lines, dispatch,
                                                   [&self](const TransferLineItem& l) { return self->stockOf(l); });
  if (!refusal.isEmpty()) {
    AppToast::showError(refusal);
    self->render();
    co_return;
  }
  TransferDraft::TransferDetails details;
  // Both dereferences rely on checkSave() having refused a missing source or destination.
  details.sourceId = *self->m_source;
  details.destinationId = *self->m_destination;
  details.notes = self->m_notes->text();
  details.referenceNumber = self->m_reference->text();
  details.priority = self->m_priority;
  details.autoDispatch = dispatch;
  details.transferDate = self->m_date;
  // The body is complete before the wait begins, so edits made while the save runs do not reach
  // it.
  OrderedJson body = TransferDraft::createBody(details, self->m_lines);
  self->m_submitting = true;
  self->render();
  // The failure is kept and handled after the wait, so success and failure share the test for a
  // destroyed screen and the reset of m_submitting.
  std::exception_ptr failure;
  StockTransferModel saved;
  try {
    QCoro::Task<StockTransferModel> create = container->read(stockTransferWriterProvider).create(std::move(body));
    saved = co_await std::move(create);
  } catch (...) {
    failure = std::current_exception();
  }
  // The request is not undone when the screen has gone; there is just nobody left to tell, so
  // neither toast is shown.
  if (!self) co_return;
  self->m_submitting = false;
  if (failure) {
    AppToast::showError(TransferUi::failureText(failure));
    // Rendering with m_submitting reset turns the buttons on again. The lines and fields are
    // untouched, so the user can try once more.
    self->render();
    co_return;
  }
  AppToast::showSuccess(
      dispatch ? QStringLiteral("Transfer ") + saved.transferNumber + QStringLiteral(" dispatched successfully!")
               : QStringLiteral("Transfer draft ") + saved.transferNumber + QStringLiteral(" saved!"));
  // Saved: nothing is lost by leaving now.
  self->m_guard->setHasUnsavedChanges(false);
  // No render() may come between clearing the guard and this call: the lines are still held and
  // m_submitting is false, so it would mark the form as unsaved again.
  self->m_router.pop();
}
