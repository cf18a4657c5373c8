/*
 * Shows one cheque with its facts, linked document and history, and offers the status changes open
 * to it. The cheque comes from chequeDetailProvider: each change of that entry calls render(),
 * which picks the loading, error or content view and has build() make the content anew. An action
 * button goes through start() to change(), which asks for the details, sends them through the
 * cheque holder and then invalidates the entry, so the new status arrives by the same path as the
 * first load. m_busy holds off a second press from the account load until the dialog is answered.
 */
#include "features/cheques/presentation/screens/cheque_detail_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/domain/cash_account_repository.h"
#include "features/cheques/presentation/providers/cheque_provider.h"
#include "features/cheques/presentation/utils/cheque_actions.h"
#include "features/cheques/presentation/utils/cheque_register.h"
#include "features/cheques/presentation/widgets/cheque_status_dialog.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/status_pill.h"
#include "shared/widgets/cheque_status_pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kChequeDetailMaxWidth = 800;

// Takes the router and its own copy of the path, and nothing of the screen, so it can go on
// waiting for the opened page after the screen is gone. The page's result is dropped.
QCoro::Task<> chequeDetailOpen(AppRouter* router, QString path) {
  QCoro::Task<std::any> page = router->push(std::move(path));
  (void)co_await std::move(page);
}

// Holds the repository by shared pointer, so it stays alive for the whole request. A failed load
// gives an empty list instead of an exception, which lets change() go on to the dialog.
QCoro::Task<QList<BankAccountModel>> chequeDetailAccounts(std::shared_ptr<CashAccountRepository> repository) {
  try {
    QCoro::Task<QList<BankAccountModel>> request = repository->listBankAccounts(false);
    co_return co_await std::move(request);
  } catch (const std::exception&) {
    co_return QList<BankAccountModel>();  // the dialog then says there is none
  }
}

}  // namespace

// The body and the column must exist before the listener is set, since render() writes to both.
ChequeDetailScreen::ChequeDetailScreen(ProviderContainer& container, AppRouter& router, QString id, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)) {
  setObjectName(QStringLiteral("chequeDetailScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Cheque Details");
  layout->addWidget(new CustomAppBar(container, bar, this));
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading cheque");
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark)).withWeight(700);
  // Only marks the entry to be read again; the listener set below redraws the screen as the state
  // changes.
  states.onRetry = [this] { m_container.invalidate(chequeDetailProvider(m_id)); };
  states.errorObjectName = QStringLiteral("chequeDetailError");
  states.retryObjectName = QStringLiteral("chequeDetailRetry");
  m_body = new AsyncView(std::move(states), this);
  auto* scroll = new QScrollArea(m_body);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // In the Tab order: the arrows and Page keys scroll the page from here.
  scroll->setAccessibleName(QStringLiteral("Cheque details"));
  auto* page = new QWidget;
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(16, 16, 16, 24);
  m_content = new QWidget(page);
  m_content->setMaximumWidth(kChequeDetailMaxWidth);
  outer->addStretch(1);
  outer->addWidget(m_content, 100);
  outer->addStretch(1);
  m_column = new QVBoxLayout(m_content);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(16);
  scroll->setWidget(page);
  PanelParts::seeThrough(scroll);
  m_body->setContentPage(scroll);
  layout->addWidget(m_body, 1);
  // Listening also keeps the auto-disposed entry alive as long as the screen holds m_cheque. The
  // render() after it draws the state held now, without waiting for the first change.
  m_cheque = container.listen(chequeDetailProvider(m_id), [this] { render(); });
  render();
}

ChequeDetailScreen::~ChequeDetailScreen() = default;

QString ChequeDetailScreen::shownBody() const { return m_body->stateName(); }
QString ChequeDetailScreen::errorText() const { return m_body->errorLabel()->text(); }
QPushButton* ChequeDetailScreen::retryButton() const { return m_body->retryButton(); }

// Read afresh on each call, so a rebuilt page and a newly opened dialog use the currency held at
// that moment.
QString ChequeDetailScreen::currencyCode() const {
  const QString code = m_container.read(businessProvider).state().currencyCode();
  return code.isEmpty() ? QStringLiteral("LKR") : code;
}

// The error is tested first, so it wins over a value if a state carries both. The content is built
// before it is shown, so the old rows do not come up again first.
void ChequeDetailScreen::render() {
  const auto& state = m_container.read(chequeDetailProvider(m_id)).state();
  if (state.hasError()) {
    m_body->showError(QStringLiteral("Error: ") + ErrorText::withoutTypePrefixes(state.error()));
  } else if (state.hasValue()) {
    build(state.value());
    m_body->showContent();
  } else {
    m_body->showLoading();
  }
}

// Clears the column and fills it again from the given cheque. Everything put straight into the
// column is a widget, apart from the closing stretch, and the loop relies on that: a bare layout
// added here would be deleted without its widgets.
void ChequeDetailScreen::build(const ChequeModel& c) {
  while (QLayoutItem* item = m_column->takeAt(0)) {
    // A layout item does not own its widget, so the two are freed separately. The widget waits for
    // the event loop, as a rebuild could begin inside a signal from one of these very buttons.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  // These point to, or describe, the widgets just dropped, so they must be emptied before the new
  // ones are added.
  m_actions.clear();
  m_facts.clear();
  m_history.clear();
  m_linked = nullptr;
  const bool dark = m_dark;
  const ColorTokens& t = dark ? Tokens::dark() : Tokens::light();

  // The header: the amount, the status and the grandfathered note.
  auto* header = new Card(dark, QStringLiteral("chequeHeader"), m_content);
  auto* head = new QVBoxLayout(header);
  head->setContentsMargins(20, 20, 20, 20);
  head->setSpacing(10);
  QLabel* amount = PanelParts::label(ChequeRegister::money(c.amount, currencyCode()), AppTextStyles::h1(dark), header,
                                     Qt::AlignCenter);
  amount->setObjectName(QStringLiteral("chequeAmount"));
  head->addWidget(amount);
  head->addWidget(ChequeStatusPill::make(c.status, header), 0, Qt::AlignHCenter);
  // The note belongs to the pending state only: once the cheque has moved to another status it is
  // no longer shown.
  if (c.isGrandfathered && c.status == QLatin1String("PENDING")) {
    QLabel* note =
        PanelParts::label(QStringLiteral("\u26A0 Grandfathered: Already Balanced"),
                          AppTextStyles::bodySmall(dark).withColor(t.warning).withWeight(700), header, Qt::AlignCenter);
    note->setObjectName(QStringLiteral("grandfatheredNote"));
    head->addWidget(note);
  }
  m_column->addWidget(header);

  // The changes offered.
  const QList<ChequeAction> offered = ChequeActions::offeredFor(c);
  // With nothing to offer, the heading goes too, and m_actions stays empty.
  if (!offered.isEmpty()) {
    auto* box = new QWidget(m_content);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(PanelParts::label(QStringLiteral("Actions Available"), AppTextStyles::h3(dark), box));
    auto* flow = new FlowLayout;
    for (const ChequeAction& a : offered) {
      const QString s = a.newStatus;
      QPushButton* b = nullptr;
      if (s == QLatin1String("CANCELLED")) {
        b = PanelParts::outlinedButton(a.button, PanelParts::neutralBorder(dark), PanelParts::strongText(dark), box);
        b->setIcon(LineIcons::icon(LineIcon::close, PanelParts::strongText(dark), 16));
      } else {
        // Cancelling is drawn as a plain outlined button above. Of the rest, deposited and cleared
        // have their own colour and icon, and any other status falls through to the danger look,
        // including one added later.
        const QColor color = s == QLatin1String("DEPOSITED") ? t.brand
                             : s == QLatin1String("CLEARED") ? t.success
                                                             : t.danger;
        const LineIcon icon = s == QLatin1String("DEPOSITED") ? LineIcon::arrowRightCircle
                              : s == QLatin1String("CLEARED") ? LineIcon::checkCircle
                                                              : LineIcon::clearCircle;
        b = PanelParts::filledButton(a.button, color, box);
        b->setIcon(LineIcons::icon(icon, ThemeColors::kOnAccent, 16));
      }
      b->setMinimumHeight(40);
      // The action is captured by copy: the list it comes from ends with this call, while the
      // button lives on.
      connect(b, &QPushButton::clicked, this, [this, a] { start(a); });
      flow->addWidget(b);
      m_actions.append(b);
    }
    col->addLayout(flow);
    m_column->addWidget(box);
  }

  // The facts.
  auto* facts = new Card(dark, QStringLiteral("chequeFacts"), m_content);
  auto* factCol = new QVBoxLayout(facts);
  factCol->setContentsMargins(16, 8, 16, 8);
  factCol->setSpacing(0);
  // Adds one row and notes it in m_facts as "Cheque Number: 100452". The same list tells whether a
  // divider is due: none before the first row, one before each later row. It therefore has to be
  // empty when the card is begun.
  const auto fact = [&](const QString& label, const QString& value) {
    if (!m_facts.isEmpty()) factCol->addWidget(PanelParts::divider(dark, facts));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 10);
    row->addWidget(PanelParts::label(label, AppTextStyles::bodyMedium(dark, true), facts));
    row->addWidget(
        PanelParts::label(value, AppTextStyles::bodyMedium(dark).withWeight(600), facts, Qt::AlignRight, true), 1);
    factCol->addLayout(row);
    m_facts << label + QStringLiteral(": ") + value;
  };
  fact(QStringLiteral("Cheque Number"), c.chequeNumber);
  fact(QStringLiteral("Bank / Branch"), c.bankName + QLatin1Char(' ') + c.branchName);
  fact(QStringLiteral("Party Name"), c.partyName);
  fact(QStringLiteral("Cheque Type"),
       c.isReceived() ? QStringLiteral("RECEIVED (INWARD)") : QStringLiteral("ISSUED (OUTWARD)"));
  fact(QStringLiteral("Maturity/Post-Date"), ChequeRegister::dayText(c.chequeDate));
  fact(QStringLiteral("Recorded Date"), ChequeRegister::dayText(c.receivedIssuedDate));
  const QString minutes = QStringLiteral("yyyy-MM-dd HH:mm");
  if (c.clearedAt) fact(QStringLiteral("Cleared Date"), ChequeRegister::timeText(*c.clearedAt, minutes));
  if (c.bouncedAt) fact(QStringLiteral("Bounced Date"), ChequeRegister::timeText(*c.bouncedAt, minutes));
  // A reason is shown only along with a bounce date, and only when it has text.
  if (c.bouncedAt && c.bounceReason && !c.bounceReason->isEmpty()) {
    fact(QStringLiteral("Bounce Reason"), *c.bounceReason);
  }
  fact(QStringLiteral("Document Source"), c.linkedEntityType);
  if (c.linkedDocumentNumber) fact(QStringLiteral("Linked Doc Number"), *c.linkedDocumentNumber);
  // The remarks get lines of their own, as they can be long. They bypass the helper above, so they
  // are not in m_facts.
  if (c.notes && !c.notes->isEmpty()) {
    factCol->addWidget(PanelParts::divider(dark, facts));
    factCol->addWidget(
        PanelParts::label(QStringLiteral("Remarks / Notes"), AppTextStyles::bodyMedium(dark, true), facts));
    QLabel* notes = PanelParts::label(*c.notes, AppTextStyles::bodyMedium(dark), facts, Qt::AlignLeft, true);
    QFont f = notes->font();
    f.setItalic(true);
    notes->setFont(f);
    factCol->addWidget(notes);
  }
  m_column->addWidget(facts);

  // The linked document.
  if (!c.linkedEntityId.isEmpty()) {
    m_linked =
        PanelParts::outlinedButton(QStringLiteral("Open Linked ") + c.linkedEntityType + QStringLiteral(" (") +
                                       c.linkedDocumentNumber.value_or(QStringLiteral("Doc")) + QStringLiteral(")"),
                                   t.brand, t.brand, m_content);
    m_linked->setObjectName(QStringLiteral("openLinked"));
    m_linked->setIcon(LineIcons::icon(LineIcon::document, t.brand, 16));
    m_linked->setMinimumHeight(44);
    // A copy, because the parameter refers to the provider's own value, which a reload can replace
    // while the button is still on screen.
    const ChequeModel cheque = c;
    connect(m_linked, &QPushButton::clicked, this, [this, cheque] { openLinked(cheque); });
    m_column->addWidget(m_linked);
  }

  // The history.
  m_column->addWidget(PanelParts::label(QStringLiteral("Audit History Log"), AppTextStyles::h3(dark), m_content));
  if (c.history.isEmpty()) {
    QLabel* none = PanelParts::label(QStringLiteral("No status history logs found."),
                                     AppTextStyles::bodyMedium(dark, true), m_content);
    QFont f = none->font();
    f.setItalic(true);
    none->setFont(f);
    m_column->addWidget(none);
  }
  // Entries appear in the order the model holds them; nothing is sorted here. Each one is also
  // noted in m_history by its status and name, without the time or the remarks.
  for (const ChequeHistoryItem& h : c.history) {
    auto* box = new Card(dark, QStringLiteral("chequeHistoryEntry"), m_content);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(14, 10, 14, 10);
    col->setSpacing(4);
    auto* top = new QHBoxLayout;
    const QString title = QStringLiteral("Cleared/Updated Status: ") + h.toStatus;
    top->addWidget(PanelParts::label(title, AppTextStyles::bodyMedium(dark).withWeight(700), box), 1);
    top->addWidget(
        PanelParts::label(ChequeRegister::timeText(h.changedAt, minutes), AppTextStyles::bodySmall(dark, true), box));
    col->addLayout(top);
    col->addWidget(
        PanelParts::label(QStringLiteral("By: ") + h.changedByName, AppTextStyles::bodySmall(dark, true), box));
    if (!h.notes.isEmpty()) {
      QLabel* notes = PanelParts::label(QStringLiteral("Remarks: \"") + h.notes + QStringLiteral("\""),
                                        AppTextStyles::bodySmall(dark), box, Qt::AlignLeft, true);
      QFont f = notes->font();
      f.setItalic(true);
      notes->setFont(f);
      col->addWidget(notes);
    }
    m_column->addWidget(box);
    m_history << title + QStringLiteral(" | By: ") + h.changedByName;
  }
  // Takes up the spare height, so a short page keeps its blocks together at the top.
  m_column->addStretch(1);
}

void ChequeDetailScreen::openLinked(const ChequeModel& c) {
  // Only invoices and goods received notes have a page to open.
  QString path;
  // The type must match to the letter. A GRN with the id 7 opens "/grns/7"; for a type that is
  // neither of the two the path stays empty and nothing opens.
  if (c.linkedEntityType == QLatin1String("Invoice")) path = QStringLiteral("/invoices/") + c.linkedEntityId;
  if (c.linkedEntityType == QLatin1String("GRN")) path = QStringLiteral("/grns/") + c.linkedEntityId;
  if (path.isEmpty()) return;
  runDetached(chequeDetailOpen(&m_router, path), "ChequeDetail.linked");
}

// The mark is set before the first wait in change(), so of two quick presses the second already
// finds it and no second dialog opens.
void ChequeDetailScreen::start(const ChequeAction& action) {
  if (m_busy) return;
  runDetached(change(QPointer<ChequeDetailScreen>(this), action), "ChequeDetail.change");
}

// Runs in three steps: load the bank accounts if the action needs one, ask the user, then send the
// change. The screen can close during each wait, hence the test of self after every one.
QCoro::Task<> ChequeDetailScreen::change(QPointer<ChequeDetailScreen> self, ChequeAction action) {
  const auto& state = self->m_container.read(chequeDetailProvider(self->m_id)).state();
  if (!state.hasValue()) co_return;
  // A copy, since the provider's value may be replaced while the accounts load or the dialog is
  // open.
  const ChequeModel cheque = state.value();
  // Set only after the early return above; from here on, each way out either clears it or finds
  // the screen gone.
  self->m_busy = true;
  QList<BankAccountModel> accounts;
  if (action.needsAccount) {
    QCoro::Task<QList<BankAccountModel>> loading =
        chequeDetailAccounts(self->m_container.readShared(cashAccountRepositoryProvider));
    accounts = co_await std::move(loading);
    if (!self) co_return;
  }
  // The account the cheque was deposited to comes first. If that is missing or empty, the first
  // loaded account is offered: with no deposit account and accounts A and B, it is A. With no
  // accounts loaded, the value stays as the cheque had it.
  std::optional<QString> preselected = cheque.depositedBankAccountId;
  if ((!preselected || preselected->isEmpty()) && !accounts.isEmpty()) preselected = accounts.first().id;
  QCoro::Task<std::optional<ChequeStatusChange>> asking =
      ChequeStatusDialog::ask(self, cheque, action, accounts, preselected, self->currencyCode());
  const std::optional<ChequeStatusChange> answer = co_await std::move(asking);
  if (!self) co_return;
  self->m_busy = false;
  // No answer means the dialog was left without a change, so nothing is sent.
  if (!answer) co_return;
  ProviderContainer& container = self->m_container;
  const QString id = self->m_id;
  QCoro::Task<ChequeChangeResult> sending = container.read(chequeProvider).updateStatus(id, *answer);
  const ChequeChangeResult result = co_await std::move(sending);
  if (!self) co_return;
  // The page still shows the old status, which remains right as nothing was changed, so there is
  // no reload.
  if (!result.done) {
    AppToast::showError(container.read(chequeProvider).state().errorMessage.value_or(QStringLiteral("Update failed.")));
    co_return;
  }
  // The holder refreshes the register by itself, but this entry is separate and has to be told. It
  // is read again after a warning too, because the change was saved even though the reply could
  // not be read.
  container.invalidate(chequeDetailProvider(id));
  if (result.warning) {
    AppToast::showWarning(*result.warning);
  } else {
    AppToast::showSuccess(QStringLiteral("Cheque status updated to ") + action.newStatus +
                          QStringLiteral(" successfully."));
  }
}
