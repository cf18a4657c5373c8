/*
 * Shows one bank account's statement: a header card with name, status and balance, and below it
 * the list of ledger entries. The screen starts from the account the route gave it and replaces
 * that with the server's version once a statement arrives. The first showing, the refresh button,
 * "Try Again" and pulling down lead to reload(), whose coroutine load() sets the loading flag,
 * error and statement and calls render() before and after the request. render() alone turns those
 * fields into widgets. A request counter makes sure that only the latest load may change them.
 */
#include "features/cash_drawer/presentation/screens/bank_transactions_screen.h"

#include "features/cash_drawer/domain/cash_account_repository.h"
#include "features/cash_drawer/presentation/utils/cash_account_texts.h"
#include "features/cash_drawer/presentation/widgets/cash_account_parts.h"
#include "features/cash_drawer/presentation/widgets/ledger_entry_list.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/routes/route_state.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The statement's header: light text on the deep slate card in both themes.
QLabel* headerLabel(const QString& text, const TextStyle& style, QWidget* parent) {
  auto* label = new ElidedLabel(text, parent);
  style.applyTo(label);
  return label;
}

}  // namespace

// A card passes the whole account as the route's extra. When the route carries none, the id from
// the path is enough for load() to fetch the rest, and the generic names fill the header until
// then.
BankAccountModel BankTransactionsScreen::accountOf(const RouteState& state) {
  if (const BankAccountModel* given = state.extraAs<BankAccountModel>()) return *given;
  BankAccountModel standIn;
  standIn.id = state.pathParameter(QStringLiteral("id"));
  standIn.accountName = QStringLiteral("Account");
  standIn.bankName = QStringLiteral("Bank Account");
  return standIn;
}

BankTransactionsScreen::BankTransactionsScreen(ProviderContainer& container, AppRouter& router,
                                               BankAccountModel account, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_account(std::move(account)) {
  setObjectName(QStringLiteral("bankTransactionsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The cast is unchecked: it relies on appBar() building a CustomAppBar, whose options render()
  // needs for changing the title.
  m_bar = static_cast<CustomAppBar*>(
      CashAccountParts::appBar(container, m_account.accountName, QStringLiteral("Refresh Statement"), LineIcon::refresh,
                               QStringLiteral("statementRefresh"), this, [this] { reload(); }));
  layout->addWidget(m_bar);

  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 16, 16, 24);
  column->setSpacing(14);

  auto* header = new SurfacePanel(ThemeColors::kDeepSlate, Radius::large, false, page);
  header->setObjectName(QStringLiteral("statementHeader"));
  auto* headerColumn = new QVBoxLayout(header);
  headerColumn->setContentsMargins(20, 18, 20, 20);
  headerColumn->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  const QColor light = ThemeColors::kOnAccent;
  top->addWidget(new IconBadge(LineIcon::building, light, Tokens::withAlpha(light, 0.14), 44, 24, false, header));
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  m_name = headerLabel(QString(), AppTextStyles::bodyLarge(true).withWeight(700).withColor(light), header);
  m_name->setObjectName(QStringLiteral("statementName"));
  m_bank = headerLabel(QString(), AppTextStyles::bodySmall(true, true), header);
  m_bank->setObjectName(QStringLiteral("statementBank"));
  names->addWidget(m_name);
  names->addWidget(m_bank);
  top->addLayout(names, 1);
  Pill::Look look;
  look.fontWeight = 700;
  look.fontPixelSize = 10;
  // Text and colours set here are provisional; render() replaces them according to the account's
  // status.
  m_status = new Pill(QString(), Tokens::light().success, look, header);
  m_status->setObjectName(QStringLiteral("statementStatus"));
  top->addWidget(m_status, 0, Qt::AlignTop);
  headerColumn->addLayout(top);
  headerColumn->addSpacing(6);
  headerColumn->addWidget(
      headerLabel(QStringLiteral("Current Bank Ledger Balance"), AppTextStyles::bodySmall(true, true), header));
  m_balance = headerLabel(QString(), AppTextStyles::h1(true).withColor(light), header);
  m_balance->setObjectName(QStringLiteral("statementBalance"));
  headerColumn->addWidget(m_balance);
  column->addWidget(header);

  auto* heading = new QHBoxLayout;
  heading->addWidget(PanelParts::label(QStringLiteral("Transaction History"), AppTextStyles::h3(m_dark), page), 1);
  m_count = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true).withWeight(600), page);
  m_count->setObjectName(QStringLiteral("statementCount"));
  heading->addWidget(m_count);
  column->addLayout(heading);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading the statement");
  states.ringDiameter = 32;
  states.retryLabel = QStringLiteral("Try Again");
  states.onRetry = [this] { reload(); };
  states.errorObjectName = QStringLiteral("statementError");
  states.retryObjectName = QStringLiteral("statementRetry");
  m_entries = new AsyncView(std::move(states), page);
  // Only the entry area switches between loading, error, empty and content. The header above stays
  // in view throughout, unlike a page-wide state view.
  m_entries->setEmptyPage(CentredColumn::build(
      m_entries, {new IconView(LineIcon::document, PanelParts::mutedText(m_dark), 44),
                  PanelParts::label(QStringLiteral("No Transactions Recorded"), AppTextStyles::h3(m_dark), nullptr,
                                    Qt::AlignCenter),
                  PanelParts::label(
                      QStringLiteral("Transactions will appear here when you deposit cash from the safe, withdraw to "
                                     "the safe, or clear cheques into this bank account."),
                      AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)}));
  // The list's callback captures the router pointer instead of the screen, since opening an entry
  // needs nothing else from it.
  AppRouter* routerPtr = &m_router;
  m_list = new LedgerEntryList(
      LedgerSide::bank, m_dark,
      [routerPtr](const QString& route) { runDetached(openEntry(routerPtr, route), "[BankTransactionsScreen] entry"); },
      m_entries);
  m_entries->setContentPage(m_list);
  column->addWidget(m_entries);
  column->addStretch();
  QScrollArea* scroll = CashAccountParts::scrollArea(page, true, this);
  layout->addWidget(scroll, 1);
  new PullToRefresh(
      scroll, [this] { reload(); }, this);
  // Fills the header from the given account straight away, before any request has been made.
  render();
}

BankTransactionsScreen::~BankTransactionsScreen() = default;

// Once a statement is there, its account wins: opened with a balance of 500 and answered with 650,
// the header shows 650.
const BankAccountModel& BankTransactionsScreen::shownAccount() const {
  return m_statement ? m_statement->bankAccount : m_account;
}

void BankTransactionsScreen::reload() {
  runDetached(load(QPointer<BankTransactionsScreen>(this)), "[BankTransactionsScreen] load");
}

QCoro::Task<> BankTransactionsScreen::load(QPointer<BankTransactionsScreen> self) {
  // Up to the request the screen is known to exist; after it, self must be checked again before
  // any member is touched.
  if (!self) co_return;
  self->m_loading = true;
  // Only the error is cleared. An earlier statement stays, so the header and the count keep their
  // figures during a refresh.
  self->m_error.reset();
  // Each load takes the next number. If loads 1 and 2 overlap and 1 answers last, 1 no longer
  // equals m_requests and its reply is ignored, so older data cannot overwrite newer.
  const int request = ++self->m_requests;
  self->render();
  // The shared pointer lives in the coroutine, which keeps the repository alive during the wait
  // even if the screen and its provider use end.
  const std::shared_ptr<CashAccountRepository> repository = self->m_container.readShared(cashAccountRepositoryProvider);
  const QString id = self->m_account.id;
  std::optional<BankTransactionsResponseModel> statement;
  QString failure;
  try {
    statement = co_await repository->getBankTransactions(id);
  } catch (...) {
    // The exception becomes text here and goes no further; an unset statement is what marks the
    // failure below.
    failure = ErrorText::userMessage(std::current_exception());
  }
  // A reply after the page closed, or one a later load overtook, is dropped.
  if (!self || request != self->m_requests) co_return;
  // Reached only by the latest load, so an overtaken reply cannot end the loading display of the
  // one still running.
  self->m_loading = false;
  if (statement) {
    self->m_statement = std::move(statement);
  } else {
    // The previous statement is kept on failure: the header still shows the last known balance
    // while the entry area shows the error.
    self->m_error = failure;
  }
  self->render();
}

QCoro::Task<> BankTransactionsScreen::openEntry(AppRouter* router, QString route) {
  // The page's result is of no interest, and the statement is not reloaded on return.
  QCoro::Task<std::any> page = router->push(std::move(route));
  (void)co_await std::move(page);
}

void BankTransactionsScreen::render() {
  const BankAccountModel& account = shownAccount();
  m_name->setText(account.accountName);
  m_bank->setText(account.bankName + QStringLiteral(" • ") + account.accountNumber);
  m_status->setText(account.isActive ? QStringLiteral("ACTIVE") : QStringLiteral("ARCHIVED"));
  // The deep slate card in both themes: the tag's colours are given, not worked out.
  const QColor accent = account.isActive ? Tokens::light().success : Tokens::light().warning;
  // A pill's look is set as a whole, so the font values from the constructor are repeated here.
  // lighter(150) makes the ink half as bright again as the accent, to stand out on the dark card.
  Pill::Look look;
  look.fontWeight = 700;
  look.fontPixelSize = 10;
  look.background = Tokens::withAlpha(accent, 0.22);
  look.ink = accent.lighter(150);
  m_status->setLook(look);
  m_status->setAccent(accent);
  m_balance->setText(CashAccountTexts::money(account.currentBalance, account.currency));
  // The number is the back end's total, not the length of the list received. It stays blank until
  // a statement arrives, rather than claiming 0 transactions.
  m_count->setText(m_statement ? QString::number(m_statement->totalCount) + QStringLiteral(" transactions")
                               : QString());
  CustomAppBarOptions options = m_bar->options();
  // The bar is given new options only when the name differs, as when the placeholder "Account"
  // gives way to the real name.
  if (options.title != account.accountName) {
    options.title = account.accountName;
    m_bar->setOptions(options);
  }
  m_list->setEntries(m_statement ? m_statement->transactions : QList<SafeTransactionModel>(), account.currency);
  // The order matters: loading hides an old error, and an error hides entries kept from an earlier
  // load. Testing the statement first would leave a failed refresh unnoticed.
  if (m_loading) {
    m_entries->showLoading();
  } else if (m_error) {
    m_entries->showError(*m_error);
  } else if (!m_statement || m_statement->transactions.isEmpty()) {
    m_entries->showEmpty();
  } else {
    m_entries->showContent();
  }
}

void BankTransactionsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later showings, such as returning from an opened entry, keep the statement already held.
  if (m_started) return;
  m_started = true;
  QPointer<BankTransactionsScreen> self(this);
  // Deferred until the show event is over; the timer is tied to the screen and does not fire once
  // it is destroyed.
  QTimer::singleShot(0, this, [self] {
    if (self) self->reload();
  });
}
