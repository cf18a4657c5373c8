/*
 * Builds the form for one expense and hands the result to the expense notifier. The constructor
 * creates the fixed widgets once, then a supplied record fills them, an id alone starts a load,
 * and with neither the form is ready at once. The branch and payment areas are cleared and rebuilt
 * as the branch context, the method or the accounts change, so the choices live in members such as
 * m_branchId and m_bankId, not in the widgets. submitForm validates and sets m_saving, save copies
 * the members into a draft and waits for the notifier, and render redraws what depends on the
 * state. The coroutines hold the screen through a QPointer because it can be destroyed while they
 * wait.
 */
#include "features/expenses/presentation/screens/expense_create_screen.h"

#include "features/cash_drawer/presentation/providers/cash_account_provider.h"
#include "features/expenses/presentation/providers/expense_provider.h"
#include "features/expenses/presentation/utils/expense_texts.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Covers the form while its own save runs. It belongs to no layout, so render has to size, show
// and raise it; once on top, it receives the mouse clicks that would otherwise land on the fields.
class ExpenseBusyLayer : public QWidget {
 public:
  ExpenseBusyLayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("expenseFormBusy"));
    auto* col = new QVBoxLayout(this);
    col->addWidget(new ProgressRing(QStringLiteral("Saving expense"), 40, Tokens::light().brand, this), 0,
                   Qt::AlignCenter);
  }

 protected:
  // Painted by hand because a plain child widget would leave the form behind it undimmed. The ring
  // is a child, so it is drawn above this fill.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ThemeColors::deepSlate(77));
  }
};

// The field comes back without a parent; the layout it is added to gives it one. The notes field
// passes 3 lines and gets 3 as both minimum and maximum, while a one-line field leaves the minimum
// at its default.
CustomTextField* expenseField(const QString& label, const QString& hint, KeyboardKind keyboard, int lines,
                              bool isDark) {
  CustomTextFieldOptions o;
  o.label = label;
  o.hintText = hint;
  o.keyboardType = keyboard;
  o.maxLines = lines;
  if (lines > 1) o.minLines = lines;
  o.isDark = isDark;
  return new CustomTextField(std::move(o));
}

// The same string serves as value and as shown text, so what the user reads in the dropdown is
// exactly what goes into the draft.
std::vector<DropdownItem<QString>> expenseItems(const QStringList& values) {
  std::vector<DropdownItem<QString>> out;
  for (const QString& v : values) out.push_back({v, v});
  return out;
}

// Equal stretch gives both halves the same width, and top alignment keeps them level when one is
// taller. Adding them to the row makes the new box their parent, whatever parent they had before.
QWidget* expensePair(QWidget* left, QWidget* right, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  row->addWidget(left, 1, Qt::AlignTop);
  row->addWidget(right, 1, Qt::AlignTop);
  return box;
}

// Together with expenseIsBank this decides both which source panel rebuildPayment shows and which
// source field save sends. A method in neither group gets no panel and no source.
bool expenseIsCash(const QString& method) { return method == ExpenseVocabulary::kCash; }
bool expenseIsBank(const QString& method) {
  return method == ExpenseVocabulary::kCard || method == ExpenseVocabulary::kBankTransfer;
}

}  // namespace

// The id alone decides whether this is an edit; the expense only supplies values and saves the
// load. With an expense but no id the form is filled, yet it would still be saved as a new one.
ExpenseCreateScreen::ExpenseCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> id,
                                         std::optional<ExpenseModel> expense, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)) {
  setObjectName(QStringLiteral("expenseCreateScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Default for a new expense; fill replaces it with the record's own date.
  m_date = TimeSyncService::instance().now();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = isEditMode() ? QStringLiteral("Edit Expense") : QStringLiteral("Log Expense");
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading expense");
  states.ringDiameter = 40;
  states.trackedRing = true;
  states.onRetry = [this] {
    if (m_id) runDetached(loadById(this, *m_id), "ExpenseForm.retry");
  };
  states.retryObjectName = QStringLiteral("expenseFormRetry");
  m_body = new AsyncView(std::move(states), this);
  layout->addWidget(m_body, 1);
  // Has to run before the first render, which uses the save button, date button and error box
  // without null checks. The busy layer is created after the body so that it stacks above it.
  buildForm();
  m_busy = new ExpenseBusyLayer(this);
  m_busy->hide();

  // Watching the holder keeps it alive while the form shows.
  m_expenses = container.listen(expenseProvider, [this] { render(); });
  // The rebuild waits for the next turn of the event loop, so no widgets are cleared in the middle
  // of the provider's notification. Passing this as the timer's context drops the call if the
  // screen is destroyed first.
  const auto rebuild = [this] {
    QTimer::singleShot(0, this, [this] {
      rebuildBranch();
      rebuildPayment();
    });
  };
  m_branchContext = container.listen(branchContextProvider, rebuild);
  // Without a current branch this stores an empty string, which rebuildBranch replaces with the
  // first listed branch, or save leaves out if there is none.
  if (!m_id) {
    const BranchContextState& branch = container.read(branchContextProvider).state();
    m_branchId = branch.currentLocationId.value_or(QString());
  }

  if (expense) {
    fill(*expense);
  } else if (m_id) {
    // A QCoro task starts running right away, so the loading page is already up when the
    // constructor goes on to the lines below.
    runDetached(loadById(this, *m_id), "ExpenseForm.load");
  } else {
    m_ready = true;
    m_body->showContent();
  }
  // On the load path these draw the default choices behind the loading page; fill repeats them
  // once the record has arrived.
  rebuildBranch();
  rebuildPayment();
  render();
}

ExpenseCreateScreen::~ExpenseCreateScreen() = default;

// Runs once. The dropdowns start from the member defaults, and the branch and payment boxes stay
// empty until their rebuild methods fill them.
void ExpenseCreateScreen::buildForm() {
  auto* scroll = new QScrollArea(m_body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(20, 24, 20, 24);
  auto* column = new QWidget(page);
  column->setMaximumWidth(800);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  col->addWidget(PanelParts::label(
      QStringLiteral("Keep track of business operational costs for real-time Profit & Loss calculation."),
      AppTextStyles::bodyMedium(m_dark, true), column, Qt::AlignLeft, true));

  // This holder stays in the column for good while its contents are replaced, so the branch picker
  // keeps its place above the title.
  m_branchBox = new QWidget(column);
  m_branchLayout = new QVBoxLayout(m_branchBox);
  m_branchLayout->setContentsMargins(0, 0, 0, 0);
  col->addWidget(m_branchBox);

  m_title = expenseField(QStringLiteral("Expense Title / Description *"), QStringLiteral("e.g. Office Rent June"),
                         KeyboardKind::text, 1, m_dark);
  m_title->setValidator(FormValidators::required(QStringLiteral("Description is required.")));
  col->addWidget(m_title);

  CustomDropdownField<QString>::Options category;
  category.label = QStringLiteral("Category *");
  category.items = expenseItems(ExpenseVocabulary::categories());
  category.value = m_categoryValue;
  category.isDark = m_dark;
  category.onChanged = [this](const QString& v) { m_categoryValue = v; };
  m_category = new CustomDropdownField<QString>(std::move(category), column);
  m_amount = expenseField(QStringLiteral("Amount *"), QStringLiteral("e.g. 1500.00"), KeyboardKind::decimal, 1, m_dark);
  m_amount->setValidator([](const QString& text) { return ExpenseTexts::amountError(text); });
  col->addWidget(expensePair(m_category, m_amount, column));

  auto* dateBox = new QWidget(column);
  auto* dateCol = new QVBoxLayout(dateBox);
  dateCol->setContentsMargins(0, 0, 0, 0);
  dateCol->setSpacing(6);
  dateCol->addWidget(PanelParts::label(QStringLiteral("Expense Date *"), AppTextStyles::bodyMedium(m_dark), dateBox));
  m_dateButton =
      PanelParts::outlinedButton(QString(), PanelParts::neutralBorder(m_dark), PanelParts::strongText(m_dark), dateBox);
  m_dateButton->setObjectName(QStringLiteral("expenseDate"));
  m_dateButton->setMinimumHeight(48);
  m_dateButton->setIcon(LineIcons::icon(LineIcon::calendar, PanelParts::mutedText(m_dark), 18));
  connect(m_dateButton, &QPushButton::clicked, this, [this] { runDetached(openCalendar(this), "ExpenseForm.date"); });
  dateCol->addWidget(m_dateButton);
  CustomDropdownField<QString>::Options method;
  method.label = QStringLiteral("Payment Method *");
  method.items = expenseItems(ExpenseVocabulary::paymentMethods());
  method.value = m_methodValue;
  method.isDark = m_dark;
  // Rebuilding directly is fine here: the method dropdown sits outside m_paymentBox, so it is not
  // among the widgets being cleared while it reports its change.
  method.onChanged = [this](const QString& v) {
    m_methodValue = v;
    rebuildPayment();
  };
  m_method = new CustomDropdownField<QString>(std::move(method), column);
  col->addWidget(expensePair(dateBox, m_method, column));

  m_paymentBox = new QWidget(column);
  m_paymentLayout = new QVBoxLayout(m_paymentBox);
  m_paymentLayout->setContentsMargins(0, 0, 0, 0);
  col->addWidget(m_paymentBox);

  m_notes = expenseField(QStringLiteral("Notes / Remarks (Optional)"), QStringLiteral("Add additional details..."),
                         KeyboardKind::multiline, 3, m_dark);
  col->addWidget(m_notes);

  // lighter() darkens when its factor is below 100: 60 cuts the colour's brightness to 60% for the
  // dark theme. 185 raises it, and what exceeds full brightness is taken off the saturation,
  // leaving a pale tint for the light theme.
  auto* errorBox = new SurfacePanel(TextColors::error(m_dark).lighter(m_dark ? 60 : 185), 10, false, column);
  errorBox->setObjectName(QStringLiteral("expenseFormError"));
  auto* errorRow = new QHBoxLayout(errorBox);
  errorRow->setContentsMargins(14, 12, 14, 12);
  errorRow->setSpacing(10);
  errorRow->addWidget(new IconView(LineIcon::warning, TextColors::error(m_dark), 20, errorBox), 0, Qt::AlignTop);
  m_errorText = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark)),
                                  errorBox, Qt::AlignLeft, true);
  m_errorText->setAccessibleName(QStringLiteral("Error"));
  errorRow->addWidget(m_errorText, 1);
  m_errorBox = errorBox;
  col->addWidget(m_errorBox);

  AppButtonOptions save;
  save.label = isEditMode() ? QStringLiteral("Update Expense") : QStringLiteral("Log Expense");
  save.fullWidth = true;
  save.isDark = m_dark;
  save.onPressed = [this] { submitForm(); };
  m_save = new AppButton(std::move(save), column);
  col->addWidget(m_save);
  col->addStretch();
  // The column takes 100 of 102 parts until it reaches its 800 pixel limit, and the rest is split
  // evenly. With 510 pixels inside the margins it gets 500 with 5 on either side; with 1000 it
  // stops at 800 with 100 on either side.
  auto* centred = new QHBoxLayout;
  centred->addStretch(1);
  centred->addWidget(column, 100);
  centred->addStretch(1);
  outer->addLayout(centred);
  outer->addStretch();
  scroll->setWidget(page);
  // setWidget turns the page's fill on; the screen's background shows through
  // instead, in either theme.
  page->setAutoFillBackground(false);
  m_body->setContentPage(scroll);
}

// Moves a stored record into the form, from the constructor or from loadById. The record and the
// ids must be set before the two rebuilds, which read them to choose entries and labels.
void ExpenseCreateScreen::fill(const ExpenseModel& e) {
  m_record = e;
  m_title->setText(e.title);
  m_amount->setText(ExpenseTexts::amountInput(e.amount));
  m_notes->setText(e.notes);
  // Both the member and the dropdown are set, because the draft is built from the member and the
  // dropdown is merely what is shown.
  m_categoryValue = e.category;
  m_category->setValue(e.category);
  m_methodValue = e.paymentMethod;
  m_method->setValue(e.paymentMethod);
  m_date = e.expenseDate;
  // A record paid by card or transfer may carry no cash source. It then starts on the till, so
  // switching the method to cash finds one of the two chips selected.
  m_cashSource = e.cashSource.value_or(ExpenseVocabulary::kTill);
  m_bankId = e.bankAccountId;
  // The record's branch stays, whoever edits it.
  m_branchId = e.locationId;
  // Opens the gate in submitForm, which refuses to save until this is set.
  m_ready = true;
  m_body->showContent();
  rebuildBranch();
  rebuildPayment();
  render();
}

// Used for the first load and for the retry button. The id is taken by value so the coroutine owns
// its copy across the wait; self is valid up to the first co_await because callers pass a live
// screen.
QCoro::Task<> ExpenseCreateScreen::loadById(QPointer<ExpenseCreateScreen> self, QString id) {
  self->m_ready = false;
  self->m_body->showLoading();
  // The shared handle keeps the notifier alive until the request ends, even if the screen goes
  // away meanwhile.
  const std::shared_ptr<ExpenseNotifier> expenses = self->m_container.readShared(expenseProvider);
  try {
    QCoro::Task<ExpenseModel> request = expenses->getExpense(id);
    const ExpenseModel expense = co_await std::move(request);
    if (!self) co_return;
    self->fill(expense);
  } catch (const std::exception& e) {
    // m_ready stays false after a failure, so the form cannot be saved until a retry succeeds.
    if (!self) co_return;
    self->m_body->showError(ErrorText::userMessage(e));
  }
}

// Settles m_branchId first and builds the picker second. The order matters: a business without a
// picker leaves early, and its new expenses still need the branch.
void ExpenseCreateScreen::rebuildBranch() {
  LayoutClear::clear(m_branchLayout, LayoutClear::Delete::later);
  m_branch = nullptr;
  const BranchContextState& context = m_container.read(branchContextProvider).state();
  const QList<LocationModel>& locations = context.availableBranches;
  const QString current = context.currentLocationId.value_or(QString());
  // A new expense takes a locked employee's branch, else the current one, else the first.
  if (!m_id && context.isBranchLocked && !current.isEmpty()) {
    // A lock wins over any earlier value, at each rebuild, so a new expense follows the employee's
    // branch if the context changes.
    m_branchId = current;
  } else if (!m_id && m_branchId.value_or(QString()).isEmpty() && !locations.isEmpty()) {
    // With branches A and B and no current one, the result is A; with B current it is B. A branch
    // already chosen is left alone, so a later context change does not undo the user's pick.
    m_branchId = current.isEmpty() ? locations.first().id : current;
  }
  if (!m_container.read(isMultiBranchEnabledProvider) || locations.isEmpty()) return;
  CustomDropdownField<QString>::Options o;
  o.label = QStringLiteral("Branch Location *");
  bool listed = false;
  for (const LocationModel& l : locations) {
    o.items.push_back({l.id, l.isDefault ? l.name + QStringLiteral(" (Main)") : l.name});
    listed = listed || (m_branchId && l.id == *m_branchId);
  }
  // While an edit is still loading, m_branchId is unset and no extra entry is added.
  if (m_id && m_branchId && !m_branchId->isEmpty() && !listed) {
    // An edited expense of a branch this user may not choose shows that
    // branch: it is the one the save sends.
    const QString label =
        m_record && m_record->locationId == m_branchId && m_record->locationName && !m_record->locationName->isEmpty()
            ? *m_record->locationName
            : *m_branchId;
    // The stored name is used if it is not empty and belongs to this very id; otherwise the id
    // itself becomes the label, so the entry is never blank.
    o.items.push_back({*m_branchId, label});
  }
  o.value = m_branchId;
  o.isDark = m_dark;
  o.onChanged = [this](const QString& v) { m_branchId = v; };
  m_branch = new CustomDropdownField<QString>(std::move(o), m_branchBox);
  m_branch->setObjectName(QStringLiteral("expenseBranch"));
  // When the dropdown reports no value, the first entry is selected so the box does not stand
  // blank.
  if (!m_branch->value()) m_branch->comboBox()->setCurrentIndex(0);
  if (context.isBranchLocked) {
    // The picker stays visible but disabled, with the badge above it because that is added to the
    // layout first.
    m_branch->setEnabled(false);
    auto* badge = PanelParts::label(QStringLiteral("Assigned Branch"),
                                    AppTextStyles::bodySmall(m_dark).withColor(Tokens::light().warning), m_branchBox);
    m_branchLayout->addWidget(badge);
  }
  m_branchLayout->addWidget(m_branch);
}

// Replaces the whole source panel for the current method. The widget pointers are reset before
// anything else is built, so the accessors return null for controls the current method does not
// show.
void ExpenseCreateScreen::rebuildPayment() {
  LayoutClear::clear(m_paymentLayout, LayoutClear::Delete::later);
  m_till = m_safe = nullptr;
  m_bank = nullptr;
  m_bankNotice = nullptr;
  // Accounts are watched for bank methods alone; the subscription is taken again further down when
  // it is needed.
  m_banks = Subscription();
  if (expenseIsCash(m_methodValue)) {
    auto* box = new QWidget(m_paymentBox);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addWidget(
        PanelParts::label(QStringLiteral("Paid From (Cash Source) *"), AppTextStyles::bodySmall(m_dark, true), box));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The two chips work as a pair: a tap on one stores the source, selects it and deselects the
    // other. The handlers read m_till and m_safe at tap time, when both exist, so it does not
    // matter that m_safe is still null here.
    m_till = new AppFilterChip(
        QStringLiteral("Cash Drawer"), m_cashSource == ExpenseVocabulary::kTill, m_dark,
        [this] {
          m_cashSource = ExpenseVocabulary::kTill;
          m_till->setSelected(true);
          m_safe->setSelected(false);
        },
        box);
    m_safe = new AppFilterChip(
        QStringLiteral("Cash Safe (Vault)"), m_cashSource == ExpenseVocabulary::kSafe, m_dark,
        [this] {
          m_cashSource = ExpenseVocabulary::kSafe;
          m_safe->setSelected(true);
          m_till->setSelected(false);
        },
        box);
    row->addWidget(m_till, 1);
    row->addWidget(m_safe, 1);
    col->addLayout(row);
    m_paymentLayout->addWidget(box);
    return;
  }
  if (!expenseIsBank(m_methodValue)) return;
  // rebuildPayment replaces m_banks, the very subscription whose callback is running, so the
  // rebuild is put off until that callback has returned.
  m_banks = m_container.listen(activeBankAccountsProvider,
                               [this] { QTimer::singleShot(0, this, [this] { rebuildPayment(); }); });
  const auto& banks = m_container.read(activeBankAccountsProvider).state();
  if (banks.isLoading()) {
    m_paymentLayout->addWidget(
        new ProgressRing(QStringLiteral("Loading bank accounts"), 20, Tokens::light().brand, m_paymentBox), 0,
        Qt::AlignLeft);
    return;
  }
  // Neither loading nor loaded: the area stays empty, and m_bankId keeps whatever it held.
  if (!banks.hasValue()) return;
  const QList<BankAccountModel>& accounts = banks.value();
  // An expense that already names an account skips this notice, even with no active accounts,
  // because that account is still offered below.
  if (accounts.isEmpty() && !m_bankId) {
    m_bankNotice = PanelParts::label(QStringLiteral("No active bank accounts configured. Please add one in Cash "
                                                    "Vault & Safe settings."),
                                     AppTextStyles::bodySmall(m_dark).withColor(Tokens::light().warning), m_paymentBox,
                                     Qt::AlignLeft, true);
    m_bankNotice->setObjectName(QStringLiteral("expenseNoBanks"));
    m_paymentLayout->addWidget(m_bankNotice);
    return;
  }
  CustomDropdownField<QString>::Options o;
  o.label = QStringLiteral("Paid From Bank Account *");
  bool listed = false;
  for (const BankAccountModel& a : accounts) {
    o.items.push_back({a.id, a.bankName + QStringLiteral(" (") + a.accountNumber + QLatin1Char(')')});
    listed = listed || (m_bankId && a.id == *m_bankId);
  }
  if (m_bankId && !m_bankId->isEmpty() && !listed) {
    // An archived account the record was paid from stays chosen.
    const QString label = m_record && m_record->bankAccountId == m_bankId && m_record->bankAccountLabel &&
                                  !m_record->bankAccountLabel->isEmpty()
                              ? *m_record->bankAccountLabel
                              : *m_bankId;
    // With active accounts A and B and a record paid from X, the list becomes A, B, X and X stays
    // selected. As with the branch, the stored label is used only when it belongs to this id.
    o.items.push_back({*m_bankId, label});
  } else if ((!m_bankId || m_bankId->isEmpty()) && !accounts.isEmpty()) {
    // The default is written to the member as well, since save reads m_bankId and the user may
    // never touch the dropdown.
    m_bankId = accounts.first().id;
  }
  o.value = m_bankId;
  o.isDark = m_dark;
  o.onChanged = [this](const QString& v) { m_bankId = v; };
  m_bank = new CustomDropdownField<QString>(std::move(o), m_paymentBox);
  m_bank->setObjectName(QStringLiteral("expenseBank"));
  m_paymentLayout->addWidget(m_bank);
}

QString ExpenseCreateScreen::shownBody() const {
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("form") : state;
}

QPushButton* ExpenseCreateScreen::retryButton() const { return m_body->retryButton(); }

// isVisible also needs every ancestor to be visible, so this is empty while the loading or error
// page covers the form.
QString ExpenseCreateScreen::errorBoxText() const { return m_errorBox->isVisible() ? m_errorText->text() : QString(); }

QString ExpenseCreateScreen::dateText() const { return ExpenseTexts::dayText(m_date); }

void ExpenseCreateScreen::pickDay(QDate day) {
  m_date = ExpenseTexts::startOfDay(day);
  render();
}

// The calendar opens on the current expense day, passed as both ends of a range, and accepts days
// from 1 January 2020 up to 365 days past today in Sri Lanka.
QCoro::Task<> ExpenseCreateScreen::openCalendar(QPointer<ExpenseCreateScreen> self) {
  const QDate shown = ExpenseTexts::dayOf(self->m_date);
  const QDateTime at(shown, QTime(0, 0));
  const QDate last = TimeSyncService::instance().nowSriLanka().date().addDays(365);
  QCoro::Task<std::optional<DateTimeRange>> picking =
      AppCalendarDialog::pick(self, DateTimeRange{at, at}, QDate(2020, 1, 1), last, false);
  const std::optional<DateTimeRange> picked = co_await std::move(picking);
  // Dismissing the calendar returns no range and leaves the date as it was.
  if (!self || !picked) co_return;
  self->pickDay(picked->start.date());
}

void ExpenseCreateScreen::submitForm() {
  if (!m_ready || m_saving) return;
  // Both validators run before either result is tested, so a form with two bad fields marks both
  // at once.
  const bool titleOk = m_title->validate();
  const bool amountOk = m_amount->validate();
  if (!titleOk || !amountOk) return;
  // Set before the coroutine starts, so a second press while the first save is pending stops at
  // the guard above.
  m_saving = true;
  runDetached(save(this), "ExpenseForm.save");
}

// The draft is complete before the first wait, so nothing that happens to the form afterwards can
// alter the request. The previous error is cleared and the busy layer shown before the request
// starts.
QCoro::Task<> ExpenseCreateScreen::save(QPointer<ExpenseCreateScreen> self) {
  ExpenseDraft draft;
  draft.title = self->m_title->text().trimmed();
  draft.category = self->m_categoryValue;
  draft.amount = self->m_amount->text().trimmed().toDouble();
  draft.expenseDate = self->m_date;
  draft.notes = self->m_notes->text().trimmed();
  draft.paymentMethod = self->m_methodValue;
  // Sources picked earlier survive a change of method in their members. After choosing account X
  // and then switching to cash, m_bankId is still X, but the draft carries just the cash source.
  if (expenseIsCash(draft.paymentMethod)) draft.cashSource = self->m_cashSource;
  if (expenseIsBank(draft.paymentMethod) && self->m_bankId && !self->m_bankId->isEmpty()) {
    draft.bankAccountId = self->m_bankId;
  }
  draft.locationId = self->m_branchId;
  // A new expense leaves an empty branch out; an edit sends what it holds.
  if (!self->m_id && draft.locationId && draft.locationId->isEmpty()) draft.locationId.reset();
  self->m_saveError.clear();
  self->render();
  const std::shared_ptr<ExpenseNotifier> expenses = self->m_container.readShared(expenseProvider);
  AppRouter* router = &self->m_router;
  const bool edit = self->m_id.has_value();
  ExpenseOutcome outcome;
  if (edit) {
    QCoro::Task<ExpenseOutcome> request = expenses->editExpense(*self->m_id, std::move(draft));
    outcome = co_await std::move(request);
  } else {
    QCoro::Task<ExpenseOutcome> request = expenses->addExpense(std::move(draft));
    outcome = co_await std::move(request);
  }
  // If the screen has gone there is no toast and no pop, since popping now would close some other
  // page.
  if (!self) co_return;
  // Must be reset before render, which would otherwise keep the busy layer over the error message.
  self->m_saving = false;
  if (!outcome.done) {
    self->m_saveError = outcome.error;
    self->render();
    co_return;
  }
  AppToast::showSuccess(edit ? QStringLiteral("Expense updated.") : QStringLiteral("Expense added."));
  if (!outcome.warning.isEmpty()) AppToast::showWarning(outcome.warning);
  router->pop();
}

// Copies the state into the widgets and can be called at any time after construction. The save
// button also shows loading when the shared notifier is submitting for someone else; the covering
// layer appears for this form's own save alone.
void ExpenseCreateScreen::render() {
  const bool busy = m_saving || m_container.read(expenseProvider).state().status == ExpenseStatus::submitting;
  m_save->setLoading(busy);
  // The layer is in no layout, so its size is brought up to date here.
  m_busy->setGeometry(rect());
  m_busy->setVisible(busy && m_saving);
  if (m_busy->isVisible()) m_busy->raise();
  m_dateButton->setText(ExpenseTexts::dayText(m_date));
  m_dateButton->setAccessibleName(QStringLiteral("Expense Date ") + ExpenseTexts::dayText(m_date));
  // Only this form's own save shows its failure here.
  m_errorText->setText(ErrorText::withoutTypePrefixes(m_saveError));
  PanelParts::showWhen(m_errorBox, !m_saveError.isEmpty());
}
