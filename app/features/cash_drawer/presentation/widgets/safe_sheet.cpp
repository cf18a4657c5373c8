/*
 * Supplies the frame and the common steps of the sheets that move cash to or from the vault. A
 * derived sheet calls the add methods in the order its parts should appear, and gives the bank
 * area's texts, the amount validator and the submit action. From then on render brings the widgets
 * in line with the shared cash account state; it runs on showing, on a bank choice and after
 * changes of that state. A submit goes through readyToSubmit and, where a bank is involved,
 * chosenOrRefuse; it ends in report, which leaves the sheet open, or in finishMovement, which
 * closes it.
 */
#include "features/cash_drawer/presentation/widgets/safe_sheet.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/money_input.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/branch_context_provider.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

SafeSheet::SafeSheet(ProviderContainer& container, SafeSheetArgs args, bool isDark, const QString& objectName)
    : SurfacePanel(PanelParts::surface(isDark), 24, true),
      m_container(container),
      m_args(std::move(args)),
      m_dark(isDark) {
  setObjectName(objectName);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 10, 0, 0);
  outer->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  auto* body = new QWidget;
  QScrollArea* scroll = CashAccountParts::scrollArea(body, false, this);
  outer->addWidget(scroll, 1);
  m_scroll = scroll;
  m_body = body;
  m_column = new QVBoxLayout(body);
  m_column->setContentsMargins(24, 8, 24, 24);
  m_column->setSpacing(10);
  // Rendering waits for the next turn of the event loop, so widgets are not rebuilt in the middle
  // of a state change. With the sheet as the timer's context, a pending call is dropped if the
  // sheet is destroyed first.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_state = container.listen(cashAccountProvider, schedule);
}

const CashAccountState& SafeSheet::cashState() const { return m_container.read(cashAccountProvider).state(); }

void SafeSheet::addHeader(LineIcon icon, const QString& title, QWidget* trailing) {
  QWidget* body = m_column->parentWidget();
  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  const QColor brand = Tokens::light().brand;
  header->addWidget(new IconBadge(icon, brand, Tokens::withAlpha(brand, 0.12), 40, 22, true, body));
  header->addWidget(PanelParts::label(title, AppTextStyles::h3(m_dark), body), 1);
  // The trailing widget is optional; null leaves the title next to the close button.
  if (trailing) header->addWidget(trailing);
  auto* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(m_dark), 32, 16, body);
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  m_close = close;
  header->addWidget(close, 0, Qt::AlignTop);
  m_column->addLayout(header);
}

QLabel* SafeSheet::addLine(const QString& text, bool strong) {
  auto* label = PanelParts::label(
      text, strong ? AppTextStyles::bodyMedium(m_dark).withWeight(600) : AppTextStyles::bodyMedium(m_dark, true),
      m_column->parentWidget(), Qt::AlignLeft, true);
  m_column->addWidget(label);
  return label;
}

// Builds just the frame of the area and stores the texts. The dropdown or the note is put into
// m_bankBox by rebuildBankChoice, once render runs.
void SafeSheet::addBankArea(const QString& heading, QString hint, QString emptyNote, QString requiredText,
                            std::function<QString(const BankAccountModel&)> itemText) {
  QWidget* body = m_column->parentWidget();
  m_bankArea = new QWidget(body);
  auto* area = new QVBoxLayout(m_bankArea);
  area->setContentsMargins(0, 4, 0, 0);
  area->setSpacing(8);
  area->addWidget(PanelParts::label(heading, AppTextStyles::bodyMedium(m_dark).withWeight(600), m_bankArea));
  m_bankBox = new QVBoxLayout;
  area->addLayout(m_bankBox);
  m_bankHint = std::move(hint);
  m_bankEmptyNote = std::move(emptyNote);
  m_bankRequired = std::move(requiredText);
  m_itemText = std::move(itemText);
  m_column->addWidget(m_bankArea);
}

void SafeSheet::setBankAreaShown(bool shown) {
  // The flag is kept as well as the visibility because validateFields must skip a bank choice that
  // the user cannot see.
  m_bankAreaShown = shown;
  if (m_bankArea) PanelParts::showWhen(m_bankArea, shown);
}

void SafeSheet::addAmountField(const QString& heading,
                               std::function<std::optional<QString>(const QString&)> validator) {
  QWidget* body = m_column->parentWidget();
  // Created without a parent because it is handed to the field as its prefix.
  auto* code = PanelParts::label(m_args.currency + QLatin1Char(' '), AppTextStyles::bodyMedium(m_dark, true), nullptr);
  code->setObjectName(QStringLiteral("amountPrefix"));
  CustomTextFieldOptions o;
  o.label = heading;
  o.hintText = QStringLiteral("0.00");
  o.keyboardType = KeyboardKind::decimal;
  o.prefixIcon = code;
  o.validator = std::move(validator);
  o.isDark = m_dark;
  m_amount = new CustomTextField(std::move(o), body);
  m_amount->setObjectName(QStringLiteral("amountField"));
  MoneyInput::apply(m_amount->lineEdit());
  m_amount->setKeepsErrorRoom(true);
  m_column->addWidget(m_amount);
}

void SafeSheet::addNotesField(const QString& heading, const QString& hint) {
  CustomTextFieldOptions o;
  o.label = heading;
  o.hintText = hint;
  o.maxLines = 2;
  o.isDark = m_dark;
  m_notes = new CustomTextField(std::move(o), m_column->parentWidget());
  m_notes->setObjectName(QStringLiteral("notesField"));
  m_column->addWidget(m_notes);
}

// Call this after addAmountField: the Return key is connected only if the amount field already
// exists.
void SafeSheet::addSubmit(const QString& label, std::function<void()> onSubmit) {
  QWidget* body = m_column->parentWidget();
  m_notice = new SheetNotice(m_dark, body);
  m_column->addWidget(m_notice);
  AppButtonOptions o;
  o.label = label;
  o.fullWidth = true;
  o.isDark = m_dark;
  o.onPressed = onSubmit;
  // Kept so that render can give the action back to the button after having taken it away.
  m_onSubmit = onSubmit;
  m_submit = new AppButton(std::move(o), body);
  m_submit->setObjectName(QStringLiteral("submitButton"));
  m_column->addSpacing(4);
  m_column->addWidget(m_submit);
  // Return in the amount submits, as the button does.
  if (m_amount && m_amount->lineEdit()) {
    connect(m_amount->lineEdit(), &QLineEdit::returnPressed, this, [this, onSubmit] {
      // Return does not pass through the button, so its off and loading states have to be checked
      // here too.
      if (m_submit->isEnabled() && !m_submit->isLoading()) onSubmit();
    });
  }
}

QString SafeSheet::bankAreaText() const { return m_bankNote ? m_bankNote->text() : QString(); }

// Sets the choice from code. The id is stored even when no dropdown exists yet, and the next
// rebuild passes it on as the starting value.
void SafeSheet::chooseBank(const QString& id) {
  m_chosenBankId = id;
  if (m_bankChoice) m_bankChoice->setValue(id);
  render();
}

// Looks the id up in the current state each time, so the balance is the latest one loaded, and an
// account that is no longer active gives none.
std::optional<BankAccountModel> SafeSheet::chosenActiveAccount() const {
  if (!m_chosenBankId) return std::nullopt;
  for (const BankAccountModel& account : cashState().activeBankAccounts()) {
    if (account.id == *m_chosenBankId) return account;
  }
  return std::nullopt;
}

void SafeSheet::rebuildBankChoice() {
  if (!m_bankBox) return;
  const CashAccountState& state = cashState();
  const QList<BankAccountModel> active = state.activeBankAccounts();
  // The signature sums up what the area would show. If it is unchanged, the rebuild is skipped, so
  // an unrelated state change does not replace a dropdown in use.
  QString signature;
  if (active.isEmpty()) {
    signature = state.isLoading ? QStringLiteral("loading") : QStringLiteral("none");
  } else {
    // The shown text is part of it, not just the id: where itemText includes the balance, a new
    // balance alone leads to a rebuild.
    for (const BankAccountModel& a : active) signature += a.id + QLatin1Char('|') + m_itemText(a) + QLatin1Char('\n');
  }
  if (signature == m_bankSignature) return;
  m_bankSignature = signature;
  LayoutClear::clear(m_bankBox, LayoutClear::Delete::detached);
  // Both pointers referred to widgets that were just cleared away, and just one of them is set
  // again below. Other methods read null as "not there".
  m_bankChoice = nullptr;
  m_bankNote = nullptr;
  QWidget* parent = m_bankArea;
  if (active.isEmpty()) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    if (state.isLoading) {
      auto* ring = new ProgressRing(QStringLiteral("Loading bank accounts"), 18, Tokens::light().brand, parent);
      row->addWidget(ring);
      m_bankNote =
          PanelParts::label(QStringLiteral("Loading bank accounts..."), AppTextStyles::bodySmall(m_dark, true), parent);
    } else {
      row->addWidget(new IconView(LineIcon::warning, Tokens::light().warning, 18, parent), 0, Qt::AlignTop);
      m_bankNote = PanelParts::label(
          m_bankEmptyNote,
          AppTextStyles::bodySmall(m_dark).withColor(TextColors::onSurface(Tokens::light().warning, m_dark)), parent,
          Qt::AlignLeft, true);
    }
    m_bankNote->setObjectName(QStringLiteral("bankAreaNote"));
    row->addWidget(m_bankNote, 1);
    m_bankBox->addLayout(row);
    return;
  }
  CustomDropdownField<QString>::Options o;
  o.label = QString();
  o.hintText = m_bankHint;
  o.isDark = m_dark;
  for (const BankAccountModel& a : active) o.items.push_back({a.id, m_itemText(a)});
  // The remembered id goes in even if the account has left the list, so a rebuild does not forget
  // the choice.
  o.value = m_chosenBankId;
  o.onChanged = [this](const QString& id) {
    m_chosenBankId = id;
    render();
  };
  // What was chosen counts, also when it is no longer offered (the submit then
  // says it is unavailable).
  o.validator = [this](const std::optional<QString>&) -> std::optional<QString> {
    // The validator ignores the value the dropdown passes and tests the stored id.
    if (!m_chosenBankId || m_chosenBankId->isEmpty()) return m_bankRequired;
    return std::nullopt;
  };
  m_bankChoice = new CustomDropdownField<QString>(std::move(o), parent);
  m_bankChoice->setObjectName(QStringLiteral("bankChoice"));
  // The area's heading names it.
  PanelParts::showWhen(m_bankChoice->caption(), false);
  m_bankChoice->setAccessibleName(m_bankHint);
  m_bankBox->addWidget(m_bankChoice);
}

void SafeSheet::render() {
  rebuildBankChoice();
  // The sheet takes its content's height (the host caps it at the window's);
  // the content scrolls only when the window is lower than that.
  m_body->adjustSize();
  // The minimum follows the content up to 720: content of 500 asks for 500, content of 900 asks
  // for 720 and scrolls.
  m_scroll->setMinimumHeight(std::min(m_body->sizeHint().height(), 720));
  if (m_submit) {
    // The button is off while it may not be pressed, and turns while a movement is out.
    m_submit->setOnPressed(canSubmit() ? m_onSubmit : std::function<void()>());
    // The flag belongs to the shared state, so a movement started elsewhere makes this button turn
    // as well.
    m_submit->setLoading(cashState().isTransferring);
  }
}

// The base rule is that no movement is under way; derived sheets add their own conditions on top.
bool SafeSheet::canSubmit() const { return !cashState().isTransferring; }

bool SafeSheet::validateFields() {
  QWidget* firstBad = nullptr;
  if (m_bankAreaShown && m_bankChoice && !m_bankChoice->validate()) firstBad = m_bankChoice->comboBox();
  // The amount is validated before firstBad is tested, so both fields show their messages in one
  // pass, while focus goes to the bank choice if both fail.
  if (m_amount && !m_amount->validate() && !firstBad) firstBad = m_amount->input();
  if (firstBad) firstBad->setFocus(Qt::OtherFocusReason);
  return firstBad == nullptr;
}

// The snack bar needs no sheet, while the notice stays with the fields; it exists only after
// addSubmit.
void SafeSheet::report(const QString& text, CashAccountParts::Outcome outcome) {
  CashAccountParts::snack(text, outcome);
  if (m_notice) m_notice->say(text, outcome);
}

bool SafeSheet::readyToSubmit() {
  // Tested again at the press, because the button's state is refreshed with a delay and may lag
  // behind the shared state. The old notice is cleared only once a new attempt really begins.
  if (cashState().isTransferring) return false;
  if (m_notice) m_notice->clear();
  return validateFields();
}

std::optional<BankAccountModel> SafeSheet::chosenOrRefuse(const QString& missingText) {
  if (!m_chosenBankId) {
    report(missingText, CashAccountParts::Outcome::refusal);
    return std::nullopt;
  }
  // Choosing an account does not guarantee that it is still active at the press, so a stale id is
  // refused with its own message.
  std::optional<BankAccountModel> account = chosenActiveAccount();
  if (!account) {
    report(QStringLiteral("Selected bank account is unavailable or archived."), CashAccountParts::Outcome::refusal);
  }
  return account;
}

void SafeSheet::finishMovement(const QString& successText) {
  // The callback and the warning are copied out first, because closing may destroy the sheet and
  // its members must not be read after pop.
  const std::function<void()> done = m_args.onDone;
  const std::optional<QString> warning = cashState().warningMessage;
  OverlayHost::pop(this, true);
  // Runs after the sheet is closed and before the messages, so the opener can start its refresh
  // first.
  if (done) done();
  CashAccountParts::snack(successText, CashAccountParts::Outcome::success);
  // The movement itself succeeded, so a warning from the holder is shown next to the success
  // message and does not replace it.
  if (warning) AppToast::showWarning(QStringLiteral("The safe could not be refreshed: ") + *warning);
}

std::optional<QString> SafeSheet::trimmedNotes() const {
  const QString notes = m_notes ? m_notes->text().trimmed() : QString();
  // Notes of blanks alone count as none, so the request carries no empty text.
  return notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
}

std::optional<QString> SafeSheet::branchId() const {
  const std::optional<QString>& id = m_container.read(activeLocationProvider).state().currentLocationId;
  // An empty id is treated like a missing one, so callers have a single "no branch" case to
  // handle.
  return id && !id->isEmpty() ? id : std::nullopt;
}

void SafeSheet::showEvent(QShowEvent* event) {
  SurfacePanel::showEvent(event);
  render();
  // A sheet that is hidden and shown again is rendered each time, but the accounts are requested
  // and the focus is set only on the first showing.
  if (m_started) return;
  m_started = true;
  // The active accounts, once the sheet is on screen; the first field takes the keys.
  QPointer<SafeSheet> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    // Detached, so showing the sheet does not wait for the accounts; their arrival reaches render
    // through the listener set in the constructor.
    runDetached(self->m_container.read(cashAccountProvider).loadBankAccounts(false), "[SafeSheet] bank accounts");
    if (self->m_amount) self->m_amount->input()->setFocus(Qt::OtherFocusReason);
  });
}
