/*
 * Shows the stock transfers kept by the shared list notifier and turns clicks, keys and scrolling
 * into calls on that notifier or into page pushes. The constructor checks the view right first;
 * without it a denial page is built and the list widgets stay null, so later handlers test the
 * right or the pointer before touching them. With it, changes in the list, the pending transfers
 * or the locations post a call to render(), which reads the current state again and passes it to
 * the filters, the model, the app bar buttons and the body. Loads run detached, and their results
 * come back through those subscriptions.
 */
#include "features/stock_transfers/presentation/screens/transfer_list_screen.h"

#include "features/locations/presentation/providers/locations_provider.h"
#include "features/stock_transfers/domain/transfer_rights.h"
#include "features/stock_transfers/presentation/providers/stock_transfer_list_notifier.h"
#include "features/stock_transfers/presentation/providers/stock_transfer_providers.h"
#include "features/stock_transfers/presentation/utils/transfer_ui.h"
#include "features/stock_transfers/presentation/widgets/transfer_filter_bar.h"
#include "features/stock_transfers/presentation/widgets/transfer_list_model.h"

#include "core/errors/error_text.h"
#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_layout.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_card_table.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Works on the router and container instead of the screen, because the screen may be gone by the
// time the form closes. The weak pointer tells whether the container's lifetime has ended
// meanwhile; the router is not touched after the wait.
QCoro::Task<> openAndReload(AppRouter* router, QString path, ProviderContainer* container,
                            std::weak_ptr<const void> alive) {
  QCoro::Task<std::any> page = router->push(std::move(path));
  co_await std::move(page);
  // Whatever the form returns, the list is read again.
  if (alive.expired()) co_return;
  // Passing true is what refresh() does too; the first load and nextPage() leave the argument out.
  QCoro::Task<> reload = container->read(stockTransferListProvider).loadTransfers(true);
  co_await std::move(reload);
}

// The record travels beside the path in a std::any, so a page that reads it must cast to exactly
// StockTransferModel. Unlike the form, closing this page starts no reload here.
QCoro::Task<> openTransferPage(AppRouter* router, QString path, StockTransferModel transfer) {
  QCoro::Task<std::any> page = router->push(std::move(path), std::any(std::move(transfer)));
  co_await std::move(page);
}

StockTransferListNotifier& transferList(ProviderContainer& c) { return c.read(stockTransferListProvider); }

}  // namespace

TransferListScreen::TransferListScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : RecordListScreen(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("transferListScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Read once for the screen's lifetime: the handlers below rely on m_allowed matching the widgets
  // that were built.
  m_allowed = TransferRights::canViewList(TransferUi::currentUser(container));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Returning here leaves the subscriptions, the model and the view unmade, and no load is started
  // for a user who may not see the list.
  if (!m_allowed) {
    buildDeniedPage(container, new IconView(LineIcon::padlock, Tokens::of(m_dark).danger, 64),
                    QStringLiteral("You do not have permission to view stock transfers."), m_dark);
    return;
  }

  // The zero timer lets the provider finish its notification before widgets change, and naming
  // this as context drops the call if the screen is destroyed first. Three quick changes post
  // three renders, each reading the newest state.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  // Watching the list keeps it alive (it is kept for the run anyway).
  m_list = container.listen(stockTransferListProvider, schedule);
  m_pendingSub = container.listen(pendingIncomingTransfersProvider(TransferUi::homeBranch(container)), schedule);
  m_locations = container.listen(locationsProvider, schedule);
  runDetached(container.read(locationsProvider).loadLocations(), "TransferListScreen.locations");

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Stock Transfers");
  m_appBar = new CustomAppBar(container, bar, this);
  layout->addWidget(m_appBar);

  auto* column = new QWidget;
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 12, 0, 0);
  col->setSpacing(8);
  AppSearchBarOptions search;
  // The query outlives the screen in the notifier, so a reopened screen has to start with the text
  // that its kept rows were searched by.
  search.initialQuery = transferList(container).state().searchQuery;
  search.hintText = QStringLiteral("Search by transfer #, source, destination, notes...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = m_dark;
  search.clock = container.readShared(clockProvider);
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [this](const QString& text) { transferList(m_container).setSearchQuery(text); };
  m_search = new AppSearchBar(std::move(search));
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search transfers"));
  col->addWidget(m_search);
  // The bar reports a choice and the notifier stores it; an empty optional means no filter. What
  // the bar shows comes back through render(), so the notifier stays the one source of the
  // filters.
  m_filters = new TransferFilterBar(
      m_dark,
      [this](std::optional<QString> status) {
        runDetached(transferList(m_container).setStatusFilter(std::move(status)), "TransferListScreen.status");
      },
      [this](std::optional<QString> location) {
        runDetached(transferList(m_container).setLocationFilter(std::move(location)), "TransferListScreen.branch");
      });
  col->addWidget(m_filters);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading transfers");
  states.ringDiameter = 40;
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  states.retryLabel = QStringLiteral("Try Again");
  states.onRetry = [this] { refresh(); };
  states.errorObjectName = QStringLiteral("transfersError");
  states.retryObjectName = QStringLiteral("transfersRetry");
  m_body = new AsyncView(std::move(states));

  // One empty page serves two cases, no transfers at all and none that match. render() changes
  // this text and shows or hides the button to tell them apart.
  m_emptyText = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true);
  m_clear = PanelParts::textButton(QStringLiteral("Clear Filters"), Tokens::of(m_dark).brand, nullptr);
  connect(m_clear, &QPushButton::clicked, this, [this] { clearFilters(); });
  m_body->setEmptyPage(
      CentredColumn::build(m_body, {new IconView(LineIcon::swapArrows, Tokens::of(m_dark).mutedText, 56),
                                    PanelParts::label(QStringLiteral("No Stock Transfers Found"),
                                                      AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter),
                                    m_emptyText, m_clear}));

  m_listPage = new QWidget(m_body);
  auto* listCol = new QVBoxLayout(m_listPage);
  listCol->setContentsMargins(0, 4, 0, 0);
  listCol->setSpacing(6);
  m_header = new AppCardTableHeader({{QStringLiteral("Transfer Number"), 2},
                                     {QStringLiteral("Route (From \u2192 To)"), 3},
                                     {QStringLiteral("Date"), 2},
                                     {QStringLiteral("Items & Units"), 2},
                                     {QStringLiteral("Status"), 2}},
                                    m_dark, TransferTableRow::kTrailingWidth, m_listPage);
  listCol->addWidget(m_header);
  m_model = new TransferListModel(this);
  m_delegate = new TransferRowDelegate(this);
  m_delegate->setDark(m_dark);
  m_view = new QListView(m_listPage);
  setUpRecordList(m_view, QStringLiteral("transferList"), QStringLiteral("Stock transfers"), m_model, m_delegate,
                  [this] { nextPage(); });
  // With uniform sizes on, QListView would take the first row's height for every row.
  m_view->setUniformItemSizes(false);
  // Covers activation from the keyboard, such as Enter. Left-button releases on a row are handled
  // in eventFilter(), which knows where the chip is.
  connect(m_view, &QListView::activated, this, [this](const QModelIndex& index) { openTransfer(index.row()); });
  listCol->addWidget(m_view, 1);
  m_body->setContentPage(m_listPage);
  col->addWidget(m_body, 1);

  ResponsiveContentOptions frame;
  frame.maxWidth = 1200;
  layout->addWidget(new ResponsiveContentWrapper(column, frame, this), 1);

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("New Transfer");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] { newTransfer(); };
  m_fab = new AppFloatingButton(std::move(fab), this);

  // The form has to be known before applyForm(), which passes it to the header and the delegate.
  m_wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  applyForm();
  // A list made earlier in the run shows its rows and filters at once; one
  // emptied at sign-out loads again.
  if (transferList(container).isUnstarted())
    runDetached(transferList(container).loadTransfers(), "TransferListScreen.first");
  // Called directly instead of posted, so rows already held are in place when the constructor
  // returns.
  render();
}

TransferListScreen::~TransferListScreen() = default;

// Answers from the widgets, not from the notifier, so it can lag behind a state change until the
// posted render has run. isVisible() needs all the parents shown as well: on a screen not yet
// shown, an empty filtered list still reads as "empty".
QString TransferListScreen::shownBody() const {
  if (!m_allowed) return QStringLiteral("denied");
  const QString state = m_body->stateName();
  if (state == QLatin1String("empty") && m_clear->isVisible()) return QStringLiteral("filtered");
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

// On the denied screen the body and the empty text were never made, so these accessors give null
// or an empty string instead of dereferencing them.
QPushButton* TransferListScreen::retryButton() const { return m_body ? m_body->retryButton() : nullptr; }
QString TransferListScreen::errorText() const { return m_body ? m_body->errorLabel()->text() : QString(); }
QString TransferListScreen::emptyText() const { return m_emptyText ? m_emptyText->text() : QString(); }

void TransferListScreen::refresh() {
  // F5 reaches this on the denied screen too, where no load should start.
  if (!m_allowed) return;
  runDetached(transferList(m_container).loadTransfers(true), "TransferListScreen.refresh");
}

// Called by the list set-up as scrolling nears the end, possibly many times. Calls made during a
// load or after the last page are dropped.
void TransferListScreen::nextPage() {
  const StockTransferListState& state = transferList(m_container).state();
  if (state.isLoading() || !state.hasMore) return;
  runDetached(transferList(m_container).loadTransfers(), "TransferListScreen.next");
}

void TransferListScreen::clearFilters() {
  StockTransferListNotifier& list = transferList(m_container);
  runDetached(list.setStatusFilter(std::nullopt), "TransferListScreen.clearStatus");
  runDetached(list.setLocationFilter(std::nullopt), "TransferListScreen.clearBranch");
  // The field is emptied along with the stored query so that the two agree; the explicit call
  // below hands the empty query over without depending on the field's delayed report.
  m_search->setText(QString());
  list.setSearchQuery(QString());
}

void TransferListScreen::newTransfer() {
  // The lifetime token is the container's, not the screen's: the list is reloaded even if this
  // screen has gone while the form was open.
  runDetached(openAndReload(&m_router, QStringLiteral("/stock-transfers/create"), &m_container, m_container.lifetime()),
              "TransferListScreen.new");
}

void TransferListScreen::openTransfer(int row) {
  // The view can also hold a loading row, which has no transfer behind it. With 20 transfers, rows
  // 0 to 19 pass and row 20 is refused.
  if (row < 0 || row >= m_model->transferCount()) return;
  // A copy, because a reload may replace the model's rows while the page is open.
  const StockTransferModel t = m_model->transferAt(row);
  runDetached(openTransferPage(&m_router, QStringLiteral("/stock-transfers/") + t.id, t), "TransferListScreen.open");
}

void TransferListScreen::openReceipt(int row) {
  // The R key can arrive on any current row, so the check behind the chip is repeated here; the
  // model answers with the rule that render() gave it.
  if (!m_model->isReceivable(row)) return;
  const StockTransferModel t = m_model->transferAt(row);
  runDetached(openTransferPage(&m_router, QStringLiteral("/stock-transfers/") + t.id + QStringLiteral("/receive"), t),
              "TransferListScreen.receive");
}

bool TransferListScreen::eventFilter(QObject* watched, QEvent* event) {
  // A click on a row's "Receive" chip opens the receipt; anywhere else, the transfer.
  if (m_view && watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
    // Other buttons, empty space and the loading row fall through to the base class.
    if (index.isValid() && mouse->button() == Qt::LeftButton && !m_model->isLoadingRow(index.row())) {
      // The chip is painted, not a widget, so its rectangle is worked out from the row's place in
      // the viewport, the same coordinates as the mouse position. An empty rectangle means there
      // is no chip to hit, and the click opens the transfer.
      const QRect chip = m_delegate->receiveChip(m_view->visualRect(index), index);
      if (!chip.isEmpty() && chip.contains(mouse->position().toPoint())) {
        openReceipt(index.row());
      } else {
        openTransfer(index.row());
      }
      // Consuming the release keeps the view from handling the same click again.
      return true;
    }
  }
  if (m_view && watched == m_view && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Plain R is the keyboard's way to the chip. It is consumed even when the row cannot be
    // received; otherwise the view would take the letter as type-ahead search.
    if (key->key() == Qt::Key_R && key->modifiers() == Qt::NoModifier && m_view->currentIndex().isValid()) {
      openReceipt(m_view->currentIndex().row());
      return true;
    }
  }
  return RecordListScreen::eventFilter(watched, event);
}

void TransferListScreen::keyPressEvent(QKeyEvent* event) {
  // Key events that a focused child ignores travel up to its parents, so F5 also works with the
  // focus inside the list.
  if (event->key() == Qt::Key_F5) {
    refresh();
    return;
  }
  RecordListScreen::keyPressEvent(event);
}

void TransferListScreen::showEvent(QShowEvent* event) {
  RecordListScreen::showEvent(event);
  if (!m_allowed) return;
  if (widthChangesForm(m_wide)) applyForm();
  // The button is a child of the screen but in no layout, so it must be placed by hand here and
  // after each resize.
  ResponsiveExtensions::placeFloatingButton(this, m_fab);
}

void TransferListScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!m_allowed) return;
  if (widthChangesForm(m_wide)) applyForm();
  ResponsiveExtensions::placeFloatingButton(this, m_fab);
}

// Switches between cards and table rows. Row heights depend on the form, so the view has to drop
// its cached layout and measure again; reset() also clears the selection and the current row.
void TransferListScreen::applyForm() {
  m_header->setVisible(m_wide);
  m_delegate->setWide(m_wide);
  m_view->reset();
  m_view->doItemsLayout();
  // Repeating this on each switch is harmless: Qt moves a filter that is already installed to the
  // front and does not add it twice, so each key still arrives once.
  m_view->installEventFilter(this);
}

// Works in two passes. While either button is missing, it hands the app bar factories that make
// them; each factory posts another call, which then finds both buttons and fills in the badge,
// tooltip and busy state. Later calls update the buttons in place.
void TransferListScreen::renderActions() {
  const bool loading = transferList(m_container).state().isLoading();
  if (m_pending && m_refresh) {
    m_pending->setBadge(m_pendingCount);
    m_pending->setVisible(m_pendingCount > 0);
    m_pending->setToolTip(QStringLiteral("Pending Incoming Transfers (") + QString::number(m_pendingCount) +
                          QLatin1Char(')'));
    // The count goes into the accessible name as well, for instance "Pending Incoming Transfers
    // (3)", since a badge alone is only visible.
    m_pending->setAccessibleName(m_pending->toolTip());
    m_refresh->setBusy(loading);
    return;
  }
  // Starts from the current options so that the title survives when the actions are replaced.
  CustomAppBarOptions bar = m_appBar->options();
  const QColor ink = Tokens::of(m_dark).text;
  bar.actions =
      makeAppBarActions({[this, ink]() -> QWidget* {
                           auto* button = new BusyIconButton(QStringLiteral("Pending Incoming Transfers"),
                                                             LineIcon::checkCircle, ink, 40, 22);
                           m_pending = button;
                           connect(button, &QToolButton::clicked, this, [this] {
                             runDetached(transferList(m_container).setStatusFilter(QStringLiteral("DISPATCHED")),
                                         "TransferListScreen.pending");
                           });
                           // Must be posted: at this point the refresh button may not exist yet,
                           // and a direct call would find it missing and set the options again
                           // from inside the factory.
                           QTimer::singleShot(0, this, [this] { renderActions(); });
                           return button;
                         },
                         [this, ink]() -> QWidget* {
                           auto* button = new BusyIconButton(QStringLiteral("Refresh"), LineIcon::refresh, ink, 40, 22);
                           m_refresh = button;
                           connect(button, &QToolButton::clicked, this, [this] {
                             // A click during a running load is ignored, so it does not start a
                             // second one.
                             if (!m_refresh || !m_refresh->isBusy()) refresh();
                           });
                           QTimer::singleShot(0, this, [this] { renderActions(); });
                           return button;
                         }});
  m_appBar->setOptions(bar);
}

void TransferListScreen::render() {
  if (!m_allowed) return;
  if (widthChangesForm(m_wide)) applyForm();
  const StockTransferListState& state = transferList(m_container).state();

  const AsyncValue<QList<StockTransferModel>>& pending =
      m_container.read(pendingIncomingTransfersProvider(TransferUi::homeBranch(m_container))).state();
  // While the pending list is loading or has failed without a value, the count is 0 and the button
  // stays hidden.
  m_pendingCount = pending.hasValue() ? int(pending.value().size()) : 0;
  renderActions();

  // The field is overwritten only when the query was changed elsewhere, not while the user types
  // or a search is waiting. Both sides are trimmed, so "abc " in the field counts as equal to
  // "abc" and the typed space stays.
  if (m_search->text().trimmed() != state.searchQuery.trimmed() && !m_search->hasPendingReport() &&
      !m_search->lineEdit()->hasFocus() && !transferList(m_container).hasPendingSearch()) {
    m_search->setText(state.searchQuery);
  }
  m_filters->showFilters(state.statusFilter, state.locationFilter,
                         m_container.read(locationsProvider).state().locations);

  // The rows are painted again for the "Receive" chip only when the user's rights change.
  const TransferUser user = TransferUi::currentUser(m_container);
  // Joins all that decides the chip into one comparable string. The three permissions become one
  // number from 0 to 7, different for each combination: view and receive without dispatch give 1 +
  // 4 = 5. U+001F keeps neighbouring parts from running together.
  const QString rights = QStringList{user.role, user.branches.join(QLatin1Char(',')),
                                     QString::number(int(user.viewPermission) + 2 * int(user.dispatchPermission) +
                                                     4 * int(user.receivePermission))}
                             .join(QChar(0x1F));
  // The stored string starts empty while the joined one contains separators, so the first render
  // installs the rule.
  if (rights != m_receivableFor) {
    m_receivableFor = rights;
    // The user is captured by value because the model keeps using the rule after this method has
    // returned.
    m_model->setReceivable([user](const StockTransferModel& t) { return TransferRights::canReceive(user, t); });
  }
  m_model->setTransfers(state.transfers, state.hasMore);
  QScrollBar* bar = m_view->verticalScrollBar();
  // The header sits outside the view, so it gives up the scroll bar's width on the right to stay
  // in line with the rows.
  m_header->setContentsMargins(0, 0, bar->isVisible() ? bar->sizeHint().width() : 0, 0);
  m_view->viewport()->update();

  const bool filtered = state.hasFilters();
  m_emptyText->setText(filtered ? QStringLiteral("Try clearing your filters or changing your search term.")
                                : QStringLiteral("Create a stock transfer to safely move products and track inventory "
                                                 "between branches."));
  PanelParts::showWhen(m_clear, filtered);
  // Rows win over status: a reload or a failed load leaves the current rows on screen. The ring
  // and the error message appear only when there is nothing else to show.
  if (state.transfers.isEmpty()) {
    if (state.status == StockTransferListStatus::loading) {
      m_body->showLoading();
    } else if (state.errorMessage) {
      m_body->showError(ErrorText::withoutTypePrefixes(*state.errorMessage));
    } else {
      m_body->showEmpty();
    }
  } else {
    m_body->showContent();
  }
}
