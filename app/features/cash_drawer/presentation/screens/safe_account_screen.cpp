/*
 * Builds the safe page once and then repaints it from provider state: the provider holds balance,
 * bank accounts and entries, while the screen holds just the chosen period as a filter key plus
 * two optional ISO dates. User actions change the period or start a detached load; the provider's
 * state change then queues render(), which sets the widgets afresh from that state. reload() asks
 * for everything, fetchEntries() for the ledger entries alone. Without access the constructor
 * stops early and leaves the widget pointers null, so entry points test m_allowed before they
 * touch a widget.
 */
#include "features/cash_drawer/presentation/screens/safe_account_screen.h"

#include "features/cash_drawer/presentation/providers/cash_account_provider.h"
#include "features/cash_drawer/presentation/utils/cash_account_texts.h"
#include "features/cash_drawer/presentation/widgets/bank_accounts_card.h"
#include "features/cash_drawer/presentation/widgets/cash_account_parts.h"
#include "features/cash_drawer/presentation/widgets/ledger_entry_list.h"
#include "features/cash_drawer/presentation/widgets/safe_balance_card.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/pull_to_refresh.h"
#include "session/providers/active_branch_id.h"
#include "session/providers/branch_context_provider.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// The key serves three ends: it selects the dates in CashAccountTexts::preset, is stored in
// m_filter, and names the chip "preset_" plus key. Changing one here changes all three.
const struct {
  const char* key;
  const char* label;
} kSafePresets[] = {{"today", "Today"}, {"week", "This Week"}, {"month", "This Month"}, {"all", "All Time"}};

QDate safeToday() { return TimeSyncService::instance().nowLocal().date(); }

// An entry's document; the list is not loaded again when it closes.
QCoro::Task<> openEntry(AppRouter* router, QString route) {
  // The route is a by-value parameter, so it lives in the coroutine's frame and not in the
  // callback that started it. The router is not touched again after the page closes.
  QCoro::Task<std::any> page = router->push(std::move(route));
  (void)co_await std::move(page);
}

}  // namespace

// Stacks spinner, empty box and entry list in one column; showEntries() decides which of them is
// visible.
SafeTransactionList::SafeTransactionList(bool isDark, std::function<void(const QString&)> openRoute, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("safeTransactions"));
  // Maximum keeps the widget at its content height, so a short list is not stretched to fill the
  // page.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_spinner = ProgressRing::centredRow(QStringLiteral("Loading safe transactions"), 32, 24, this);
  column->addWidget(m_spinner);
  auto* box = new Card(isDark, QStringLiteral("safeEmptyBox"), this);
  auto* boxColumn = new QVBoxLayout(box);
  boxColumn->setContentsMargins(20, 28, 20, 28);
  boxColumn->setSpacing(10);
  boxColumn->addWidget(new IconView(LineIcon::archive, PanelParts::mutedText(isDark), 40, box), 0, Qt::AlignHCenter);
  m_emptyText = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), box, Qt::AlignCenter, true);
  m_emptyText->setObjectName(QStringLiteral("safeEmptyText"));
  boxColumn->addWidget(m_emptyText);
  m_empty = box;
  column->addWidget(m_empty);
  m_list = new LedgerEntryList(LedgerSide::safe, isDark, std::move(openRoute), this);
  column->addWidget(m_list);
}

// Entries win over loading: with 5 rows held and a load running the list stays up, so a refresh
// does not blank the page. With 0 rows the spinner shows while loading and the empty box after it,
// so the three conditions never overlap.
void SafeTransactionList::showEntries(const QList<SafeTransactionModel>& entries, const QString& currencyCode,
                                      bool isLoading, const QString& emptyText) {
  m_list->setEntries(entries, currencyCode);
  m_emptyText->setText(emptyText);
  PanelParts::showWhen(m_spinner, isLoading && entries.isEmpty());
  PanelParts::showWhen(m_empty, !isLoading && entries.isEmpty());
  PanelParts::showWhen(m_list, !entries.isEmpty());
}

// isHidden() reads the widget's own flag, where isVisible() would also be false whenever a parent
// is off screen. The answer therefore holds before the page is shown.
QString SafeTransactionList::shownState() const {
  if (!m_spinner->isHidden()) return QStringLiteral("loading");
  if (!m_empty->isHidden()) return QStringLiteral("empty");
  return QStringLiteral("list");
}

SafeAccountScreen::SafeAccountScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("safeAccountScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Access is read once, here. The whole layout depends on it, so a later change of role does not
  // alter an existing screen.
  m_allowed = CashAccountParts::ownerOrAdmin(container);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (!m_allowed) {
    layout->addWidget(CashAccountParts::restrictedPage(
        container, QStringLiteral("Safe Account access is restricted to business owners and administrators."), m_dark,
        this));
    // Returning here means no cards, no chips and no provider subscriptions exist for this user.
    return;
  }
  // The period starts on today without loading; the first frame loads.
  const CashAccountTexts::Period today = CashAccountTexts::preset(QStringLiteral("today"), safeToday());
  // m_filter already starts as "today", so setting the two dates is enough to make key and dates
  // agree.
  m_dateFrom = today.dateFrom;
  m_dateTo = today.dateTo;

  layout->addWidget(CashAccountParts::appBar(container, QStringLiteral("Cash Vault & Safe"), QStringLiteral("Refresh"),
                                             LineIcon::refresh, QStringLiteral("safeRefresh"), this,
                                             [this] { reload(); }));
  // For the callbacks that start coroutines: those can still be waiting on a pushed page or a
  // dialog when the screen is destroyed, and a plain pointer would then dangle.
  QPointer<SafeAccountScreen> self(this);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading the cash safe");
  states.errorHeading = QStringLiteral("Could not load the cash safe");
  states.onRetry = [this] { reload(); };
  states.errorObjectName = QStringLiteral("safeError");
  states.retryObjectName = QStringLiteral("safeRetry");
  m_body = new AsyncView(std::move(states), this);
  layout->addWidget(m_body, 1);

  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 16, 16, 24);
  column->setSpacing(14);

  m_cards = new QWidget(page);
  // As tall as the taller card: the page's spare height goes below the entries.
  m_cards->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  m_cardRow = new QBoxLayout(QBoxLayout::TopToBottom, m_cards);
  m_cardRow->setContentsMargins(0, 0, 0, 0);
  m_cardRow->setSpacing(16);
  m_balanceCard = new SafeBalanceCard(
      container, m_dark, [this] { reload(); }, m_cards);
  m_bankCard = new BankAccountsCard(
      m_dark,
      [self](const QString& path, std::any extra) {
        // Pages opened from the bank card may change the funds shown here, so this path reloads on
        // return, unlike openEntry() below.
        if (self) runDetached(openAndReload(self, path, std::move(extra)), "[SafeAccountScreen] open");
      },
      m_cards);
  m_cardRow->addWidget(m_balanceCard, 1);
  m_cardRow->addWidget(m_bankCard, 1);
  column->addWidget(m_cards);

  auto* header = new QHBoxLayout;
  header->addWidget(PanelParts::label(QStringLiteral("Vault Transactions Log"), AppTextStyles::h3(m_dark), page), 1);
  m_count = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true).withWeight(600), page);
  m_count->setObjectName(QStringLiteral("safeRecordCount"));
  header->addWidget(m_count);
  column->addLayout(header);

  auto* chipBar = new QWidget;
  auto* chipRow = new QHBoxLayout(chipBar);
  chipRow->setContentsMargins(0, 2, 0, 2);
  chipRow->setSpacing(8);
  for (const auto& preset : kSafePresets) {
    const QString key = QString::fromLatin1(preset.key);
    auto* chip = new AppFilterChip(
        QString::fromUtf8(preset.label), key == m_filter, m_dark, [this, key] { applyPreset(key); }, chipBar);
    // The object name is also the chip's identity: presetChip() and render() find chips by
    // comparing it, so the prefix must match in all three places.
    chip->setObjectName(QStringLiteral("preset_") + key);
    chipRow->addWidget(chip);
    m_chips.append(chip);
  }
  // Kept out of m_chips, as its active state and label follow the "custom" filter. The second
  // callback goes back to the "today" preset, which gives the screen a valid period again.
  m_range = new AppDateRangeChip(
      QStringLiteral("Custom Range"), false, m_dark,
      [self] {
        if (self) runDetached(pickRange(self), "[SafeAccountScreen] range");
      },
      [this] { applyPreset(QStringLiteral("today")); }, chipBar);
  m_range->setObjectName(QStringLiteral("presetCustom"));
  chipRow->addWidget(m_range);
  chipRow->addStretch();
  auto* chipScroll = new MouseHorizontalScroll(chipBar, {}, page);
  chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(chipScroll);

  m_entries = new SafeTransactionList(
      m_dark,
      [self](const QString& route) {
        if (self) runDetached(openEntry(&self->m_router, route), "[SafeAccountScreen] entry");
      },
      page);
  column->addWidget(m_entries);
  // Takes the spare height of a tall window, so cards and entries stay packed at the top.
  column->addStretch();
  m_scroll = CashAccountParts::scrollArea(page, true, m_body);
  m_scroll->setObjectName(QStringLiteral("safeScroll"));
  // Always there, so the page can be pulled even when it fits.
  m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_body->setContentPage(m_scroll);
  // A pull at the top reloads; the pull's spinner is the list's own.
  new PullToRefresh(
      m_scroll, [this] { reload(); }, this);

  m_state = container.listenState<CashAccountNotifier>(
      cashAccountProvider,
      [this](const CashAccountState& before, const CashAccountState& now) { stateChanged(before, now); });
  m_branch = container.listen(activeBranchIdProvider, [this] {
    // Before the first show there is nothing to refresh, as showEvent() will load anyway.
    // Comparing with m_loadedBranch ignores notices that leave the branch as it was.
    if (m_started && branchId() != m_loadedBranch) reload();
  });
  // Paints what the provider already holds; with no balance and no error that is the loading view.
  render();
}

SafeAccountScreen::~SafeAccountScreen() = default;

// Gives null for a key without a preset chip, which includes "custom".
AppFilterChip* SafeAccountScreen::presetChip(const QString& key) const {
  for (AppFilterChip* chip : m_chips) {
    if (chip->objectName() == QStringLiteral("preset_") + key) return chip;
  }
  return nullptr;
}

// An empty id counts as no branch, so callers have one "none" value to compare and to pass on.
std::optional<QString> SafeAccountScreen::branchId() const {
  const std::optional<QString>& id = m_container.read(activeLocationProvider).state().currentLocationId;
  return id && !id->isEmpty() ? id : std::nullopt;
}

// Until a balance has been loaded there is no currency to read, so "LKR" stands in for the cards
// and the entries.
QString SafeAccountScreen::currency() const {
  const std::optional<SafeBalanceModel>& balance = m_container.read(cashAccountProvider).state().safeBalance;
  return balance ? balance->currency : QStringLiteral("LKR");
}

// The branch is recorded before the load starts, not after it ends. A second notice for the same
// branch while the load is running then finds it equal and starts nothing.
void SafeAccountScreen::reload() {
  if (!m_allowed) return;
  m_loadedBranch = branchId();
  runDetached(m_container.read(cashAccountProvider).loadSafeData(branchId(), m_dateFrom, m_dateTo, m_filter),
              "[SafeAccountScreen] reload");
}

// Takes the key from the returned period and not from the argument, so filter and dates come from
// one answer. It neither paints nor loads; the caller does both.
void SafeAccountScreen::setPreset(const QString& key) {
  const CashAccountTexts::Period period = CashAccountTexts::preset(key, safeToday());
  m_filter = period.key;
  m_dateFrom = period.dateFrom;
  m_dateTo = period.dateTo;
}

// Rendering comes first so that the chips and the empty text switch at once, without waiting for
// the reply; the fetch then replaces the rows.
void SafeAccountScreen::applyPreset(const QString& key) {
  if (!m_allowed) return;
  setPreset(key);
  render();
  fetchEntries();
}

// Stores the days as ISO text, such as "2025-03-05", the form pickRange() parses back. Both dates
// must be valid, since an invalid QDate would become an empty string.
void SafeAccountScreen::applyCustomRange(const QDate& from, const QDate& to) {
  if (!m_allowed) return;
  m_filter = QStringLiteral("custom");
  m_dateFrom = from.toString(Qt::ISODate);
  m_dateTo = to.toString(Qt::ISODate);
  render();
  fetchEntries();
}

// Leaves m_loadedBranch alone, because balance and bank accounts are not refreshed here and still
// belong to the last full load.
void SafeAccountScreen::fetchEntries() {
  runDetached(m_container.read(cashAccountProvider).filterSafeTransactions(m_dateFrom, m_dateTo, branchId(), m_filter),
              "[SafeAccountScreen] entries");
}

// Static, with its arguments by value, so that nothing in the frame depends on the screen or the
// caller staying alive during the wait.
QCoro::Task<> SafeAccountScreen::openAndReload(QPointer<SafeAccountScreen> self, QString path, std::any extra) {
  if (!self) co_return;
  QCoro::Task<std::any> page = self->m_router.push(std::move(path), std::move(extra));
  (void)co_await std::move(page);
  // The screen may have been destroyed while the pushed page was open, hence the second test.
  if (self) self->reload();
}

QCoro::Task<> SafeAccountScreen::pickRange(QPointer<SafeAccountScreen> self) {
  if (!self) co_return;
  const QDateTime now = TimeSyncService::instance().nowLocal();
  // Turns a stored day into midnight of that day; a missing or unreadable one falls back to the
  // current time.
  const auto readBack = [&now](const std::optional<QString>& day) {
    const QDate date = day ? QDate::fromString(*day, Qt::ISODate) : QDate();
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : now;
  };
  DateTimeRange initial{now, now};
  // Both ends are needed to preselect a stored range. If either is absent the dialog opens on
  // today.
  if (self->m_dateFrom && self->m_dateTo) initial = DateTimeRange{readBack(self->m_dateFrom), readBack(self->m_dateTo)};
  const std::optional<DateTimeRange> initialRange = initial;
  const std::optional<DateTimeRange> picked =
      co_await AppCalendarDialog::pick(self, initialRange, QDate(2020, 1, 1), now.date().addDays(365), true);
  // Covers two endings: the screen went away during the dialog, or the dialog gave no range. The
  // period then stays unchanged.
  if (!self || !picked) co_return;
  self->applyCustomRange(picked->start.date(), picked->end.date());
}

// Testing for the step from loading to not loading ties the message to the end of one load; a
// later change that still carries the old error does not repeat it. Without a balance render()
// shows the error page instead.
void SafeAccountScreen::stateChanged(const CashAccountState& before, const CashAccountState& now) {
  // A failed load with figures on screen keeps them and says why; one during
  // a movement is the sheet's to tell.
  if (before.isLoading && !now.isLoading && now.errorMessage && now.safeBalance && !now.isTransferring && isVisible()) {
    CashAccountParts::snack(*now.errorMessage, CashAccountParts::Outcome::failure);
  }
  // Paints on the next event-loop turn, after this notification has finished. render() reads the
  // state again, so several queued calls all paint the latest values. With this as context, the
  // timer is dropped if the screen dies first.
  QTimer::singleShot(0, this, [this] { render(); });
}

// Can run at any time and any number of times, because it sets the widgets from state and the
// period fields and keeps no result of an earlier pass.
void SafeAccountScreen::render() {
  if (!m_allowed) return;
  const CashAccountState& state = m_container.read(cashAccountProvider).state();
  // The balance decides the view: once one is held, content stays even if a later load fails.
  // Without one, an error shows only when no load is running, so a retry that is loading goes back
  // to the loading view.
  if (!state.safeBalance) {
    if (state.errorMessage && !state.isLoading) {
      m_body->showError(*state.errorMessage);
    } else {
      m_body->showLoading();
    }
  } else {
    m_body->showContent();
  }
  const QString code = currency();
  m_balanceCard->setBalance(state.safeBalance);
  m_bankCard->setAccounts(state.bankAccounts, code);
  m_count->setText(state.totalCount > 0 ? CashAccountTexts::recordCount(state.totalCount) : QString());
  // With a custom range the name sought is "preset_custom", which no chip has, so all presets are
  // deselected by the same line.
  for (AppFilterChip* chip : m_chips) chip->setSelected(chip->objectName() == QStringLiteral("preset_") + m_filter);
  const bool custom = m_filter == QLatin1String("custom");
  m_range->setActive(custom);
  m_range->setLabel(custom && m_dateFrom && m_dateTo ? CashAccountTexts::rangeLabel(*m_dateFrom, *m_dateTo)
                                                     : QStringLiteral("Custom Range"));
  m_entries->showEntries(state.safeTransactions, code, state.isLoading,
                         CashAccountTexts::emptyEntriesText(m_filter, m_dateFrom, m_dateTo));
  placeCards();
}

void SafeAccountScreen::placeCards() {
  if (!m_cards) return;
  const bool wide = m_cards->width() >= kTwoColumnWidth;
  // Skips the relayout unless the arrangement changes. At 719 pixels the cards are stacked, at 720
  // they stand side by side; flag and layout direction must both agree to return early.
  if (wide == m_twoColumns && m_cardRow->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) {
    return;
  }
  m_twoColumns = wide;
  m_cardRow->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Loads on the first show alone. m_started is set before the timer is queued, so hiding and
// showing the screen again cannot queue a second first load.
void SafeAccountScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!m_allowed || m_started) return;
  m_started = true;
  QPointer<SafeAccountScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->reload();
  });
}

// Waits one turn so that the nested layouts and the scroll area have settled; placeCards()
// measures m_cards, not this widget.
void SafeAccountScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!m_allowed) return;
  QPointer<SafeAccountScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->placeCards();
  });
}
