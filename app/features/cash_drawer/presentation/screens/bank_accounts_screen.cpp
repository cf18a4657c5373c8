/*
 * Shows the bank accounts held by cashAccountProvider as a filtered column of cards and runs the
 * add, edit, archive and remove flows on them. The constructor builds the widgets once; after
 * that, state changes and chip taps lead to render(), which fills chips, cards and the empty page
 * from the provider's state, so the screen keeps no account list of its own. Card taps and menu
 * picks meet in runAction(), which finds the account by id and starts a static coroutine.
 * Coroutines that come back to the screen hold it by QPointer and check it before using it again,
 * as the page may close while they wait.
 */
#include "features/cash_drawer/presentation/screens/bank_accounts_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/cash_account_provider.h"
#include "features/cash_drawer/presentation/utils/cash_account_texts.h"
#include "features/cash_drawer/presentation/widgets/bank_account_form_dialog.h"
#include "features/cash_drawer/presentation/widgets/bank_accounts_card.h"
#include "features/cash_drawer/presentation/widgets/cash_account_parts.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/keyed_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/tap_frame.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These texts are both the menu labels and the keys runAction() compares, so they must stay
// distinct, and callers passing an entry by text must follow a changed wording.
const QString kViewEntry = QStringLiteral("View Transactions");
const QString kEditEntry = QStringLiteral("Edit Details");
const QString kArchiveEntry = QStringLiteral("Archive / Close");
const QString kReactivateEntry = QStringLiteral("Reactivate Account");
const QString kRemoveEntry = QStringLiteral("Remove / Close");

// Exact comparison with zero: 0.01 counts as funds, and so does an overdrawn balance of -10.
bool holdsFunds(const BankAccountModel& account) { return account.currentBalance != 0; }

}  // namespace

// Access is decided once, here; a role that changes while the screen is open does not change what
// it shows.
BankAccountsScreen::BankAccountsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("bankAccountsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_allowed = CashAccountParts::ownerOrAdmin(container);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const auto schedule = [this](const CashAccountState& before, const CashAccountState& now) {
    stateChanged(before, now);
  };
  m_state = container.listenState<CashAccountNotifier>(cashAccountProvider, schedule);
  if (!m_allowed) {
    layout->addWidget(CashAccountParts::restrictedPage(
        container, QStringLiteral("Bank Accounts access is restricted to business owners and administrators."), m_dark,
        this));
    // From here on the restricted page is all there is: m_body, m_cards and the chips stay null.
    // That is why render(), openAddDialog() and cardOf() each have a guard, and new code touching
    // those widgets needs one too.
    return;
  }
  layout->addWidget(CashAccountParts::appBar(container, QStringLiteral("Bank Accounts"),
                                             QStringLiteral("Add Bank Account"), LineIcon::plus,
                                             QStringLiteral("addBankAccount"), this, [this] { openAddDialog(); }));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading bank accounts");
  states.errorHeading = QStringLiteral("Could not load the bank accounts");
  // Retry, pull to refresh and the first showing make the same call, so each brings the archived
  // accounts as well as the active ones.
  states.onRetry = [this] {
    runDetached(m_container.read(cashAccountProvider).loadBankAccounts(true), "[BankAccountsScreen] retry");
  };
  states.errorObjectName = QStringLiteral("banksError");
  states.retryObjectName = QStringLiteral("banksRetry");
  m_body = new AsyncView(std::move(states), this);
  layout->addWidget(m_body, 1);

  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 16, 16, 24);
  column->setSpacing(14);
  m_chipRow = new QWidget(page);
  auto* chips = new QHBoxLayout(m_chipRow);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);
  // The chips are stored by enum value, all 0, active 1, archived 2. render() writes their texts
  // by those same indexes, so reordering Filter would put the counts on the wrong chips.
  for (const Filter f : {Filter::all, Filter::active, Filter::archived}) {
    // The label starts blank because the counts are not known yet; render() writes it once
    // accounts are loaded.
    m_chips[int(f)] = new AppFilterChip(
        QString(), f == m_filter, m_dark, [this, f] { setFilter(f); }, m_chipRow);
    chips->addWidget(m_chips[int(f)]);
  }
  chips->addStretch();
  column->addWidget(m_chipRow);
  m_cards = new KeyedColumn(12, page);
  column->addWidget(m_cards);

  // The empty page and the card column sit in the same scrolled column, and render() shows one of
  // the two. Its title and line are blank here because their wording depends on the filter.
  auto* empty = new QWidget(page);
  empty->setObjectName(QStringLiteral("banksEmpty"));
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->setContentsMargins(0, 48, 0, 24);
  emptyColumn->setSpacing(10);
  emptyColumn->addWidget(new IconView(LineIcon::building, PanelParts::mutedText(m_dark), 56, empty), 0,
                         Qt::AlignHCenter);
  auto* title = PanelParts::label(QString(), AppTextStyles::h3(m_dark), empty, Qt::AlignCenter, true);
  title->setObjectName(QStringLiteral("banksEmptyTitle"));
  auto* line = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), empty, Qt::AlignCenter, true);
  line->setObjectName(QStringLiteral("banksEmptyLine"));
  emptyColumn->addWidget(title);
  emptyColumn->addWidget(line);
  AppButtonOptions addFirst;
  addFirst.label = QStringLiteral("Add First Bank Account");
  addFirst.icon = LineIcon::plus;
  addFirst.isDark = m_dark;
  addFirst.onPressed = [this] { openAddDialog(); };
  auto* addButton = new AppButton(std::move(addFirst), empty);
  addButton->setObjectName(QStringLiteral("addFirstBankAccount"));
  emptyColumn->addWidget(addButton, 0, Qt::AlignHCenter);
  m_empty = empty;
  m_emptyTitle = title;
  m_emptyLine = line;
  m_emptyAdd = addButton;
  column->addWidget(empty);
  column->addStretch();
  QScrollArea* scroll = CashAccountParts::scrollArea(page, true, m_body);
  m_body->setContentPage(scroll);
  new PullToRefresh(
      scroll,
      [this] {
        runDetached(m_container.read(cashAccountProvider).loadBankAccounts(true), "[BankAccountsScreen] pull");
      },
      this);
  // Draws whatever the provider already holds, so accounts loaded earlier by another screen appear
  // at once, before this screen's own load is sent.
  render();
}

BankAccountsScreen::~BankAccountsScreen() = default;

QStringList BankAccountsScreen::menuEntries(const BankAccountModel& account) {
  // The third entry follows the account's state: an active account offers "Archive / Close", an
  // archived one "Reactivate Account". The other three entries are the same for both.
  return {kViewEntry, kEditEntry, account.isActive ? kArchiveEntry : kReactivateEntry, kRemoveEntry};
}

QString BankAccountsScreen::businessCurrency() const {
  return m_container.read(businessProvider).state().currencyCode();
}

// Returns a copy, so a coroutine can keep the account while a reload replaces the provider's list.
// An id no longer in the list gives nullopt.
std::optional<BankAccountModel> BankAccountsScreen::accountById(const QString& id) const {
  for (const BankAccountModel& a : m_container.read(cashAccountProvider).state().bankAccounts) {
    if (a.id == id) return a;
  }
  return std::nullopt;
}

QWidget* BankAccountsScreen::cardOf(const QString& accountId) const {
  // Null on the restricted page, where the card column was never built.
  return m_cards ? m_cards->widgetOf(accountId) : nullptr;
}

// Filters the accounts already held; no request is sent.
void BankAccountsScreen::setFilter(Filter filter) {
  m_filter = filter;
  render();
}

void BankAccountsScreen::openAddDialog() {
  if (m_allowed) runDetached(add(QPointer<BankAccountsScreen>(this)), "[BankAccountsScreen] add");
}

void BankAccountsScreen::runAction(const QString& entry, const QString& accountId) {
  // The account is looked up at the moment of the action, not when the card was built, so the
  // flows start from the current balance and status. An id that has left the list is ignored
  // without a message.
  const std::optional<BankAccountModel> account = accountById(accountId);
  if (!account) return;
  QPointer<BankAccountsScreen> self(this);
  if (entry == kViewEntry) {
    // This flow takes the router rather than the screen, because it touches nothing of the screen
    // after the page is pushed.
    runDetached(openStatement(&m_router, *account), "[BankAccountsScreen] statement");
  } else if (entry == kEditEntry) {
    runDetached(edit(self, *account), "[BankAccountsScreen] edit");
  } else if (entry == kArchiveEntry || entry == kReactivateEntry) {
    // Both entries lead to the same flow; the direction comes from the account's own isActive, not
    // from the text that was picked.
    runDetached(toggle(self, *account), "[BankAccountsScreen] toggle");
  } else if (entry == kRemoveEntry) {
    runDetached(remove(self, *account), "[BankAccountsScreen] remove");
  }
}

QCoro::Task<> BankAccountsScreen::openStatement(AppRouter* router, BankAccountModel account) {
  // The account travels along as the route's extra, which lets the statement page show its name
  // and balance before its own load answers. Whatever the page returns is dropped.
  QCoro::Task<std::any> page = router->push(BankAccountsCard::statementPath(account), std::any(account));
  (void)co_await std::move(page);
}

QCoro::Task<> BankAccountsScreen::add(QPointer<BankAccountsScreen> self) {
  // Nullopt means there is no account to edit, and the form starts with the business currency.
  // Reading through self unchecked is fine up to this wait, as a QCoro task runs at once, while
  // the calling screen is still alive.
  const bool saved =
      co_await BankAccountFormDialog::show(self, self->m_container, std::nullopt, self->businessCurrency());
  // A cancelled form ends quietly, and so does one whose screen closed in the meantime.
  if (self && saved) {
    CashAccountParts::snack(QStringLiteral("Bank account added successfully."), CashAccountParts::Outcome::success);
  }
}

QCoro::Task<> BankAccountsScreen::edit(QPointer<BankAccountsScreen> self, BankAccountModel account) {
  // The form gets the account's own currency here, which may differ from the business currency
  // that add() passes.
  const bool saved = co_await BankAccountFormDialog::show(self, self->m_container, account, account.currency);
  if (self && saved) {
    CashAccountParts::snack(QStringLiteral("Bank account updated successfully."), CashAccountParts::Outcome::success);
  }
}

QCoro::Task<> BankAccountsScreen::toggle(QPointer<BankAccountsScreen> self, BankAccountModel account) {
  // Only archiving is held back by a balance. An active account with 250 is refused before any
  // request goes out, while an archived one with 250 goes on and is reactivated.
  if (account.isActive && holdsFunds(account)) {
    CashAccountParts::snack(QStringLiteral("Cannot deactivate an account with a remaining balance of ") +
                                CashAccountTexts::plainMoney(account.currentBalance, account.currency) +
                                QStringLiteral(". Please transfer the funds first."),
                            CashAccountParts::Outcome::refusal);
    co_return;
  }
  CashAccountNotifier& holder = self->m_container.read(cashAccountProvider);
  const bool done = co_await holder.toggleBankAccountActive(account.id);
  // The wait may outlast the page; then the change has been requested all the same, but nothing is
  // reported.
  if (!self) co_return;
  if (done) {
    // The copy still holds the status from before the call, so isActive being true here means the
    // account has just been archived.
    CashAccountParts::snack(QStringLiteral("Bank account ") +
                                (account.isActive ? QStringLiteral("archived") : QStringLiteral("reactivated")) +
                                QStringLiteral(" successfully."),
                            CashAccountParts::Outcome::success);
  } else {
    // The notifier's own error text is preferred; the fixed sentence covers a failure that left
    // none.
    CashAccountParts::snack(holder.state().errorMessage.value_or(QStringLiteral("Failed to update account status.")),
                            CashAccountParts::Outcome::failure);
  }
}

QCoro::Task<> BankAccountsScreen::remove(QPointer<BankAccountsScreen> self, BankAccountModel account) {
  CashAccountParts::Confirmation question;
  // With funds in the account the dialog only explains. Its answer is ignored and the flow ends
  // there, so no removal is requested whichever way it is closed.
  if (holdsFunds(account)) {
    question.icon = LineIcon::warning;
    question.title = QStringLiteral("Cannot Close Account");
    question.lines << QStringLiteral("This bank account currently has a balance of ") +
                          CashAccountTexts::plainMoney(account.currentBalance, account.currency) + QLatin1Char('.')
                   << QStringLiteral(
                          "Under GAAP/IFRS accounting principles, you cannot remove or archive an account "
                          "holding funds.")
                   << QStringLiteral(
                          "Please transfer or withdraw all funds to the Cash Safe or another bank account "
                          "first.");
    question.confirmLabel = QStringLiteral("Understood");
    question.cancelLabel = QString();
    (void)co_await CashAccountParts::confirm(self, question);
    co_return;
  }
  question.icon = LineIcon::trash;
  question.title = QStringLiteral("Remove or Archive Bank Account?");
  question.lines << QStringLiteral("Are you sure you want to remove \"") + account.accountName +
                        QStringLiteral("\" (") + account.bankName + QStringLiteral(")?");
  question.notice = QStringLiteral(
      "Accounting Guard: If this account has past transaction history, it will be safely archived (soft-deleted) to "
      "protect audit trails. If never used, it will be permanently removed.");
  question.confirmLabel = QStringLiteral("Remove / Archive");
  question.danger = true;
  const bool yes = co_await CashAccountParts::confirm(self, question);
  // Either a declined question or a screen closed behind the dialog stops here, before anything is
  // sent.
  if (!self || !yes) co_return;
  CashAccountNotifier& holder = self->m_container.read(cashAccountProvider);
  // An empty optional means the removal failed. A reply counts as success, and its message tells
  // the user what the back end did with the account.
  const std::optional<QJsonObject> reply = co_await holder.deleteBankAccount(account.id);
  if (!self) co_return;
  if (reply) {
    const QString message = reply->value(QStringLiteral("message")).toString();
    // A reply without a "message" field reads as an empty string, which is replaced by the general
    // sentence so the snack bar is not blank.
    CashAccountParts::snack(message.isEmpty() ? QStringLiteral("Bank account processed successfully.") : message,
                            CashAccountParts::Outcome::success);
  } else {
    CashAccountParts::snack(holder.state().errorMessage.value_or(QStringLiteral("Failed to remove bank account.")),
                            CashAccountParts::Outcome::failure);
  }
}

// Builds one card as a snapshot of the account. Its handlers capture only the id and go back to
// the provider for the rest, so a card never acts on the figures it was drawn with.
QWidget* BankAccountsScreen::buildCard(const BankAccountModel& account) {
  const QString id = account.id;
  const ColorTokens& tokens = Tokens::of(m_dark);
  auto* card = TapFrame::card(QStringLiteral("bankAccountCard"), m_dark, {}, nullptr);
  card->setOnTap([this, id] { runAction(kViewEntry, id); });
  // Gives assistive technology name, status and balance as one phrase, since colour and
  // strike-through say nothing to a screen reader.
  card->setAccessibleName(account.accountName + QStringLiteral(", ") +
                          (account.isActive ? QStringLiteral("active") : QStringLiteral("archived")) +
                          QStringLiteral(", ") + CashAccountTexts::money(account.currentBalance, account.currency));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 10, 14);
  row->setSpacing(12);
  // An archived account is toned down in several places: muted icon and balance, struck-through
  // name, and a warning-coloured pill instead of the success one.
  const QColor iconColor = account.isActive ? tokens.brand : tokens.mutedText;
  row->addWidget(new IconBadge(LineIcon::building, iconColor, Tokens::withAlpha(iconColor, 0.12), 44, 24, false, card));
  auto* names = new QVBoxLayout;
  names->setSpacing(4);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  QLabel* name = PanelParts::label(account.accountName, AppTextStyles::bodyLarge(m_dark).withWeight(700), card);
  name->setObjectName(QStringLiteral("bankAccountName"));
  if (!account.isActive) {
    // The font is copied, changed and set again, because QLabel::font() gives a const reference
    // that cannot be altered in place.
    QFont struck = name->font();
    struck.setStrikeOut(true);
    name->setFont(struck);
  }
  nameRow->addWidget(name);
  Pill::Look look;
  look.fontWeight = 700;
  look.fontPixelSize = 10;
  nameRow->addWidget(new Pill(account.isActive ? QStringLiteral("ACTIVE") : QStringLiteral("ARCHIVED"),
                              account.isActive ? tokens.success : tokens.warning, look, card));
  nameRow->addStretch();
  names->addLayout(nameRow);
  names->addWidget(PanelParts::label(account.bankName + QStringLiteral(" • ") + account.accountNumber,
                                     AppTextStyles::bodySmall(m_dark, true), card));
  // The stretch factor of 1 gives the names the spare width and keeps the amounts and the menu
  // button at the right edge.
  row->addLayout(names, 1);
  auto* amounts = new QVBoxLayout;
  amounts->setSpacing(2);
  QLabel* balance = PanelParts::label(
      CashAccountTexts::money(account.currentBalance, account.currency),
      AppTextStyles::bodyLarge(m_dark).withWeight(700).withColor(account.isActive ? tokens.text : tokens.mutedText),
      card, Qt::AlignRight);
  balance->setObjectName(QStringLiteral("bankAccountBalance"));
  amounts->addWidget(balance);
  amounts->addWidget(PanelParts::label(QStringLiteral("Ledger Balance"), AppTextStyles::bodySmall(m_dark, true), card,
                                       Qt::AlignRight));
  row->addLayout(amounts);
  auto* menuButton =
      new AppIconButton(QStringLiteral("Account actions"), LineIcon::ellipsisVertical, tokens.mutedText, 36, 20, card);
  menuButton->setObjectName(QStringLiteral("bankAccountMenu"));
  QPointer<QWidget> anchor(menuButton);
  connect(menuButton, &QAbstractButton::clicked, this, [this, anchor, id] {
    // The account is read again on each click, so the menu offers archiving or reactivating
    // according to the status of now. If it has gone from the list, no menu opens.
    const std::optional<BankAccountModel> now = accountById(id);
    if (!anchor || !now) return;
    auto* menu = new QMenu(anchor);
    menu->setObjectName(QStringLiteral("bankAccountActions"));
    // A new menu is made for each click and deletes itself on closing; without this, closed menus
    // would pile up under the button for as long as the card lives.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& entry : menuEntries(*now)) {
      QAction* action = menu->addAction(entry);
      // The id is bound rather than the account, so runAction() looks it up once more if the list
      // changes while the menu is open.
      connect(action, &QAction::triggered, this, [this, entry, id] { runAction(entry, id); });
    }
    // Opens the menu at the button's lower left corner: for a button 36 high, 36 below its top.
    // popup() returns at once, so the menu must live on the heap.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
  });
  row->addWidget(menuButton);
  row->addWidget(new IconView(LineIcon::chevronRight, tokens.mutedText, 18, card));
  return card;
}

void BankAccountsScreen::stateChanged(const CashAccountState& before, const CashAccountState& now) {
  // Reports a failure only at the moment loading ends, so later changes that still carry the same
  // error do not repeat it. Without loaded accounts render() shows the error page instead, and a
  // hidden screen stays silent.
  if (before.isLoading && !now.isLoading && now.errorMessage && now.bankAccountsLoaded && isVisible()) {
    CashAccountParts::snack(*now.errorMessage, CashAccountParts::Outcome::failure);
  }
  // Rendering waits for the next turn of the event loop, so cards are not replaced in the middle
  // of the notification, which may stem from a card's own handler. With this as the timer's
  // context, the call is dropped if the screen is destroyed first.
  QTimer::singleShot(0, this, [this] { render(); });
}

void BankAccountsScreen::render() {
  if (!m_allowed) return;
  const CashAccountState& state = m_container.read(cashAccountProvider).state();
  if (!state.bankAccountsLoaded) {
    // An error counts only once this screen has been shown. One left in the shared state by
    // earlier work therefore appears as loading until then, and a retry in progress also shows
    // loading rather than the old error.
    if (state.errorMessage && !state.isLoading && m_started) {
      m_body->showError(*state.errorMessage);
    } else {
      m_body->showLoading();
    }
    return;
  }
  m_body->showContent();
  // The counts cover the whole list, not the filtered part: five accounts with three active give
  // "All (5)", "Active (3)" and "Archived (2)" under every filter.
  int active = 0;
  for (const BankAccountModel& a : state.bankAccounts) active += a.isActive ? 1 : 0;
  const int total = int(state.bankAccounts.size());
  m_chips[0]->setChipText(QStringLiteral("All (%1)").arg(total));
  m_chips[1]->setChipText(QStringLiteral("Active (%1)").arg(active));
  m_chips[2]->setChipText(QStringLiteral("Archived (%1)").arg(total - active));
  for (int i = 0; i < 3; ++i) m_chips[i]->setSelected(int(m_filter) == i);
  // With no accounts at all there is nothing to filter, so the chips are hidden.
  PanelParts::showWhen(m_chipRow, total > 0);
  QList<KeyedColumn::Row> rows;
  for (const BankAccountModel& a : state.bankAccounts) {
    if ((m_filter == Filter::active && !a.isActive) || (m_filter == Filter::archived && a.isActive)) continue;
    // The string gathers the account fields a card shows, plus the currency and status that shape
    // it; a balance of 1250.5 enters as 1250.50. A field newly drawn in buildCard() belongs here
    // too.
    const QString look = a.accountName + a.bankName + a.accountNumber + a.currency +
                         QString::number(a.currentBalance, 'f', 2) + (a.isActive ? "1" : "0");
    // The builder captures the account by value, so it does not depend on the state's list staying
    // in place.
    rows.append({a.id, look, [this, a] { return buildCard(a); }});
  }
  m_cards->sync(rows);
  // The archived filter gets its own wording and no add button, as a newly added account is not
  // how that list fills.
  const bool archived = m_filter == Filter::archived;
  m_emptyTitle->setText(archived ? QStringLiteral("No Archived Bank Accounts")
                                 : QStringLiteral("No Bank Accounts Configured"));
  m_emptyLine->setText(
      archived ? QStringLiteral("Accounts safely archived after closing will appear here.")
               : QStringLiteral("Add your commercial bank accounts to deposit cash safely from your vault."));
  PanelParts::showWhen(m_emptyAdd, !archived);
  // The two conditions are opposites, so either the empty page or the card column is visible,
  // never both.
  PanelParts::showWhen(m_empty, rows.isEmpty());
  PanelParts::showWhen(m_cards, !rows.isEmpty());
}

void BankAccountsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first showing loads. Coming back from a statement keeps the list as the provider has
  // it; pulling down asks again.
  if (m_started) return;
  m_started = true;
  // Archived accounts too, once the page is on screen (also for a user who
  // sees nothing of them).
  QPointer<BankAccountsScreen> self(this);
  // The load starts after the show event has finished, so its state changes do not arrive while
  // the page is still being shown.
  QTimer::singleShot(0, this, [self] {
    if (self)
      runDetached(self->m_container.read(cashAccountProvider).loadBankAccounts(true), "[BankAccountsScreen] load");
  });
}
