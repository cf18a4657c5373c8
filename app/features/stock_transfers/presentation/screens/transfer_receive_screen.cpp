/*
 * Lets the user check a transfer's lines against the delivery and then commits the receipt. The
 * screen starts from a record handed over by the caller, if there is one, and replaces it with the
 * loaded one when that arrives; render() runs after each change of the record or the business
 * profile. The line states in m_states are the shared centre: the item model reads them through a
 * pointer, the delegate changes them through setLineState(), and the totals and the request are
 * derived from them. confirm() checks right, amounts and consent in that order, sends the receipt,
 * and closes the page on success.
 */
#include "features/stock_transfers/presentation/screens/transfer_receive_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/stock_transfers/domain/transfer_rights.h"
#include "features/stock_transfers/presentation/providers/stock_transfer_providers.h"
#include "features/stock_transfers/presentation/utils/transfer_ui.h"
#include "features/stock_transfers/presentation/widgets/transfer_action_dialog.h"
#include "features/stock_transfers/presentation/widgets/transfer_receive_cards.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/on_screen_editor_list.h"
#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

namespace {

// Compared with the screen's own width in pixels: 780 gives two columns, 779 gives one.
constexpr int kReceiveTwoColumns = 780;

}  // namespace

TransferReceiveScreen::TransferReceiveScreen(ProviderContainer& container, AppRouter& router, QString id,
                                             std::optional<StockTransferModel> handedOver, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)), m_handed(std::move(handedOver)) {
  setObjectName(QStringLiteral("transferReceiveScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Receive Transfer");
  m_appBar = new CustomAppBar(container, bar, this);
  layout->addWidget(m_appBar);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading transfer");
  // Retrying drops the provider's held result; the subscription below brings the outcome back to
  // render().
  states.onRetry = [this] { m_container.invalidate(stockTransferDetailProvider(m_id)); };
  m_body = new AsyncView(std::move(states), this);
  layout->addWidget(m_body, 1);

  // With a record in hand the lines can be filled in before the load has finished.
  if (m_handed) initStates(*m_handed);
  // Posted so that the provider's notification ends before widgets are rebuilt; the timer is
  // dropped if the screen is destroyed first.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_detail = container.listen(stockTransferDetailProvider(m_id), schedule);
  m_business = container.listen(businessProvider, schedule);
  // The direct call shows the handed-over record, or the loading ring, without waiting for a
  // notification.
  render();
}

TransferReceiveScreen::~TransferReceiveScreen() = default;

QString TransferReceiveScreen::title() const { return m_appBar->options().title.value_or(QString()); }

QString TransferReceiveScreen::shownState() const { return m_body->stateName(); }

// Worked out afresh from the line states on each call, so there is no stored total to keep in
// step. Without a transfer it gives default totals.
TransferReceiptTotals TransferReceiveScreen::totals() const {
  return m_transfer ? TransferReceipt::totalsOf(*m_transfer, m_states) : TransferReceiptTotals();
}

// Takes effect once. The loaded record usually arrives after the handed-over one, and filling the
// states again would wipe what the user has already checked off.
void TransferReceiveScreen::initStates(const StockTransferModel& transfer) {
  if (m_initialised) return;
  m_states = TransferReceipt::statesOf(transfer);
  m_initialised = true;
}

// Chooses the record to show, rebuilds the page if its key has changed, and refreshes the totals
// in either case. The currency symbol is read first because it is part of that key.
void TransferReceiveScreen::render() {
  // The currency of the unit costs: the business's, "LKR" without a profile.
  m_symbol = CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
  const AsyncValue<StockTransferModel>& held = m_container.read(stockTransferDetailProvider(m_id)).state();
  std::optional<StockTransferModel> shown;
  // A loaded record takes precedence over the handed-over one, which may be older.
  if (held.hasValue()) {
    shown = held.value();
  } else if (m_handed) {
    shown = m_handed;  // while loading, and when the load failed
  }
  // The bar is built again only for another title.
  const auto setTitle = [this](const QString& title) {
    CustomAppBarOptions bar = m_appBar->options();
    if (bar.title == title) return;
    bar.title = title;
    m_appBar->setOptions(bar);
  };
  // Reached when nothing was handed over and nothing has loaded. With a record in hand, a failed
  // load leaves the page usable and this error is not shown.
  if (!shown) {
    setTitle(QStringLiteral("Receive Transfer"));
    if (held.hasError()) {
      m_body->showError(QStringLiteral("Error: ") + ErrorText::withoutTypePrefixes(held.error()));
    } else {
      m_body->showLoading();
    }
    return;
  }
  // Has to come before buildPage(), whose item model reads these states.
  initStates(*shown);
  setTitle(QStringLiteral("Receive & Verify Manifest"));
  // Has to be set before refreshTotals(), which does nothing without a transfer.
  m_transfer = shown;
  // The page is built again only for another record; the line states stay.
  const QString key = shown->id + QLatin1Char('|') + shown->status.wire() + QLatin1Char('|') +
                      QString::number(shown->items.size()) + QLatin1Char('|') + m_symbol;
  if (key != m_builtFor) {
    m_builtFor = key;
    buildPage(*shown);
  }
  // Newly built cards have no totals yet, so this follows the build.
  refreshTotals();
  m_body->showContent();
}

// Builds the whole page anew around the existing m_states. The cards, model and delegate belong to
// m_page, so they live and go together with it.
void TransferReceiveScreen::buildPage(const StockTransferModel& t) {
  const ColorTokens& tokens = Tokens::of(m_dark);
  m_scroll = new QScrollArea;
  m_scroll->setObjectName(QStringLiteral("transferReceiveContent"));
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_page = new QWidget;
  auto* col = new QVBoxLayout(m_page);
  col->setContentsMargins(16, 16, 16, 24);
  col->setSpacing(14);
  m_overview = new TransferReceiveOverviewCard(t, m_dark, m_page);
  col->addWidget(m_overview);
  auto* banner = new TransferUi::Panel(Tokens::withAlpha(tokens.brand, m_dark ? 0.16 : 0.07),
                                       Tokens::withAlpha(tokens.brand, 0.35), Radius::card, m_page);
  auto* bannerRow = new QHBoxLayout(banner);
  bannerRow->setContentsMargins(16, 12, 16, 12);
  bannerRow->setSpacing(10);
  bannerRow->addWidget(new IconView(LineIcon::cube, tokens.brand, 20, banner));
  bannerRow->addWidget(
      PanelParts::label(QStringLiteral("Inspect physical delivery at ") + t.toLocationName +
                            QStringLiteral(". Check off received quantities and approve matching "
                                           "serial numbers before committing stock."),
                        AppTextStyles::bodyMedium(m_dark).withColor(TextColors::onSurface(tokens.brand, m_dark)),
                        banner, Qt::AlignLeft, true),
      1);
  col->addWidget(banner);

  m_model = new TransferReceiveItemModel(m_page);
  // The model gets a pointer, not a copy, so an edit in m_states is visible to it as soon as
  // changed() is called. The states are a member of the screen and outlive each page.
  m_model->setStates(&m_states);
  // The delegate does not write the states itself; it proposes the next one, and setLineState()
  // stores it and updates the totals.
  m_delegate = new TransferReceiveItemDelegate(
      m_dark, m_symbol, [this](int row, const TransferReceiveItemState& next) { setLineState(row, next); }, m_page);
  m_lines = new OnScreenEditorList(QStringLiteral("Lines to receive"));
  m_lines->setObjectName(QStringLiteral("receiveLines"));
  m_lines->setItemDelegate(m_delegate);
  m_lines->setModel(m_model);
  m_summary = new TransferReceiveSummaryCard(
      t, m_dark, [this] { confirmReceipt(); }, m_page);
  const TransferUser user = TransferUi::currentUser(m_container);
  // The missing right is tested first, so a user without it reads about that even when the status
  // would block the receipt too. This only sets what the card shows; confirm() tests again when
  // pressed.
  if (!TransferRights::canReceive(user, t)) {
    m_summary->setBlocked(TransferUi::receiveLockNotice(t), true);
  } else if (!t.isDispatched()) {
    m_summary->setBlocked(TransferUi::statusBanner(t, false).text, false);
  }
  m_left = new QWidget(m_page);
  auto* leftCol = new QVBoxLayout(m_left);
  leftCol->setContentsMargins(0, 0, 0, 0);
  leftCol->addWidget(m_lines);
  leftCol->addStretch();
  m_columns = new QBoxLayout(QBoxLayout::LeftToRight);
  m_columns->setSpacing(14);
  col->addLayout(m_columns);
  col->addStretch();
  // The width may not be final while the constructor runs; resizeEvent() moves the columns if it
  // turns out to be on the other side of the limit.
  m_twoColumns = width() >= kReceiveTwoColumns;
  placeColumns();
  m_scroll->setWidget(m_page);
  ResponsiveContentOptions wrap;
  wrap.maxWidth = 1150;
  wrap.padding = QMargins(0, 0, 0, 0);
  auto* frame = new ResponsiveContentWrapper(m_scroll, wrap);
  m_body->setContentPage(frame);
}

// Takes both parts out and adds them again, because stretch and alignment are given when a widget
// is added. removeWidget() does not delete the widget. Side by side they share the width about 7
// to 5: at the full 1150, less 32 of margins and 14 of spacing, 1104 remains, or 644 and 460.
void TransferReceiveScreen::placeColumns() {
  if (!m_columns) return;
  m_columns->removeWidget(m_left);
  m_columns->removeWidget(m_summary);
  m_columns->setDirection(m_twoColumns ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  m_columns->addWidget(m_left, m_twoColumns ? 7 : 0);
  m_columns->addWidget(m_summary, m_twoColumns ? 5 : 0, m_twoColumns ? Qt::AlignTop : Qt::Alignment());
}

void TransferReceiveScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool two = width() >= kReceiveTwoColumns;
  // Columns move only when the limit is crossed, not on each pixel of a resize. Before the first
  // page exists, the new value is recorded and placeColumns() returns early.
  if (two == m_twoColumns) return;
  m_twoColumns = two;
  placeColumns();
}

void TransferReceiveScreen::setLineState(int row, const TransferReceiveItemState& state) {
  if (row < 0 || row >= m_states.size()) return;
  // Stored before the model is told, since the model reads the row back through its pointer.
  m_states[row] = state;
  m_model->changed(row);
  refreshTotals();
}

void TransferReceiveScreen::refreshTotals() {
  // Both are missing until the first record has been rendered.
  if (!m_transfer || !m_overview) return;
  const TransferReceiptTotals t = totals();
  m_overview->setTotals(t);
  m_summary->setTotals(t, m_submitting);
}

void TransferReceiveScreen::confirmReceipt() {
  // Hands over a QPointer because the dialog and the request may outlast the screen; the pointer
  // turns null when the screen is destroyed.
  runDetached(confirm(QPointer<TransferReceiveScreen>(this), &m_container), "TransferReceiveScreen.confirm");
}

QCoro::Task<> TransferReceiveScreen::confirm(QPointer<TransferReceiveScreen> self, ProviderContainer* container) {
  // The submitting flag turns away a second press while a receipt is being sent.
  if (!self || !self->m_transfer || self->m_submitting) co_return;
  // Copied because a render during one of the waits below may replace m_transfer.
  const StockTransferModel transfer = *self->m_transfer;
  // Only the receive right on a transfer on its way confirms a receipt.
  if (!TransferRights::canConfirmReceipt(TransferUi::currentUser(*container), transfer)) co_return;
  const TransferReceiptTotals totals = self->totals();
  // Nothing verified ends here with a message, before the question about missing units is
  // considered.
  if (totals.verified == 0) {
    TransferUi::showSnack(QStringLiteral("Please verify and receive at least 1 unit before confirming receipt."),
                          TransferUi::SnackKind::warning);
    co_return;
  }
  // Only a shortfall needs consent. With 2 units missing the text begins "2 unit(s) are missing";
  // with none the dialog is skipped.
  if (totals.missing > 0) {
    TransferQuestion q;
    q.title = QStringLiteral("Discrepancy Warning");
    q.text = QString::number(totals.missing) +
             QStringLiteral(
                 " unit(s) are missing from the shipment manifest.\n\nThese missing units will be recorded "
                 "as transit loss/damage and deducted accordingly.");
    q.dismissLabel = QStringLiteral("Review Again");
    q.confirmLabel = QStringLiteral("Confirm Write-off & Receive");
    q.confirmColor = ThemeColors::Palette::kOrange600;
    q.warningIcon = true;
    QCoro::Task<std::optional<QString>> asked = TransferActionDialog::ask(self, std::move(q));
    const std::optional<QString> answer = co_await std::move(asked);
    // After the wait the screen may be gone, and a dialog closed without an answer leaves
    // everything as it was.
    if (!self || !answer) co_return;
  }
  self->m_submitting = true;
  self->refreshTotals();
  // Built before the request starts, so edits made while it runs do not change what is sent.
  const OrderedJson items = TransferReceipt::receivedItems(self->m_states);
  // The exception is carried out of the catch block so that the check for a vanished screen and
  // the reset of the flag serve success and failure alike.
  std::exception_ptr failure;
  try {
    QCoro::Task<StockTransferModel> receive = container->read(stockTransferWriterProvider).receive(transfer.id, items);
    (void)co_await std::move(receive);
  } catch (...) {
    failure = std::current_exception();
  }
  // If the screen has closed meanwhile, the outcome is not reported and no page is popped.
  if (!self) co_return;
  self->m_submitting = false;
  if (failure) {
    TransferUi::showSnack(TransferUi::failureText(failure), TransferUi::SnackKind::failure);
    // Gives the summary the cleared flag so it leaves its submitting state; the line states are
    // untouched, so the user can try again without re-entering them.
    self->refreshTotals();
    co_return;
  }
  TransferUi::showSnack(TransferReceipt::successMessage(totals.missing, transfer.toLocationName),
                        TransferUi::SnackKind::success);
  // Closing with true gives the result to whoever awaits the push of this page.
  self->m_router.pop(std::any(true));
}
