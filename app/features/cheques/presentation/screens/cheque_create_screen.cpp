/*
 * Builds the form for a direct cheque, checks it and sends it through the cheque holder. The type,
 * the party and the maturity moment live in members, drawn by renderParty() and setMaturityDay();
 * the other values stay in their fields until submit() reads them. A press on save runs save(),
 * which checks everything and only then starts submit() detached. Both coroutines may outlast the
 * screen, so they hold it by QPointer and look again after each wait.
 */
#include "features/cheques/presentation/screens/cheque_create_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cheques/domain/repositories/cheque_repository.h"
#include "features/cheques/presentation/providers/cheque_provider.h"
#include "features/customers/data/models/customer_model.h"
#include "features/vendors/data/models/vendor_model.h"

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
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/search_picker.h"
#include "core/widgets/segmented_control.h"
#include "pickers/record_pickers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kChequeFormMaxWidth = 800;

// Adds the field at the end of the column, so the order of the calls is the order on screen.
// Without a rule the field gets an empty validator, as the branch and the remarks do.
CustomTextField* chequeFormField(const QString& label, const QString& hint, bool isDark, QVBoxLayout* col,
                                 QWidget* parent, std::function<std::optional<QString>(const QString&)> rule = {},
                                 int lines = 1) {
  CustomTextFieldOptions options;
  options.label = label;
  options.hintText = hint;
  options.isDark = isDark;
  options.validator = std::move(rule);
  options.maxLines = lines;
  // With more than one line the minimum equals the maximum, so the remarks field asks for three
  // lines from the start instead of growing to them.
  if (lines > 1) options.minLines = lines;
  auto* field = new CustomTextField(std::move(options), parent);
  col->addWidget(field);
  return field;
}

}  // namespace

// Trims first, so blanks alone count as missing. The conversion uses the C locale: "1500.50"
// passes, while "1,500", "0" and "-5" are invalid. The finite check is needed because "inf" and
// "nan" convert without an error.
std::optional<QString> ChequeCreateScreen::amountFault(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Amount required");
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(value) || value <= 0) return QStringLiteral("Invalid amount value");
  return std::nullopt;
}

// The theme and the maturity moment are set before any widget is built, as the widgets take their
// colours from the one and the date button its text from the other. The party labels and the date
// button start empty; the two calls at the end fill them, so they must stay after the last widget
// is made.
ChequeCreateScreen::ChequeCreateScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("chequeCreateScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // The business's own clock: tomorrow at this time of day.
  m_maturity = TimeSyncService::instance().nowSriLanka().addDays(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Record Direct Cheque");
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Saving cheque");
  m_body = new AsyncView(std::move(states), this);
  auto* scroll = new QScrollArea(m_body);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // In the Tab order: the arrows and Page keys scroll the page from here.
  scroll->setAccessibleName(QStringLiteral("New Cheque form"));
  // Made without a parent: the scroll area takes ownership in setWidget() below.
  auto* page = new QWidget;
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(16, 16, 16, 24);
  auto* form = new QWidget(page);
  // The form takes nearly all of a narrow window, 100 parts of 102. Once it reaches its maximum
  // the two stretches share the rest and centre it: with 1200 pixels to fill, the form gets 800
  // and each side about 200.
  form->setMaximumWidth(kChequeFormMaxWidth);
  outer->addStretch(1);
  outer->addWidget(form, 100);
  outer->addStretch(1);
  auto* col = new QVBoxLayout(form);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(14);
  const TextStyle caption = AppTextStyles::bodySmall(m_dark).withWeight(700);

  col->addWidget(PanelParts::label(QStringLiteral("Cheque Transaction Type"), caption, form));
  QWidget* track = SegmentedControl::track(m_dark, form);
  track->setAccessibleName(QStringLiteral("Cheque Transaction Type"));
  // The order matters: index 0 is received and index 1 issued, in the click handler below, in
  // setType() and for callers of typeSegment().
  const char* types[] = {"Received (Inward)", "Issued (Outward)"};
  for (int i = 0; i < 2; ++i) {
    m_types[i] = SegmentedControl::addSegment(track, QString::fromLatin1(types[i]));
    connect(m_types[i], &QPushButton::clicked, this,
            [this, i] { setType(i == 0 ? QStringLiteral("RECEIVED") : QStringLiteral("ISSUED")); });
  }
  // Matches the initial value of m_type. Checking a button in code does not emit clicked, so
  // setType() does not run here, before the party widgets exist.
  m_types[0]->setChecked(true);
  col->addWidget(track);

  m_partyLabel = PanelParts::label(QString(), caption, form);
  col->addWidget(m_partyLabel);
  // Both pickers are built once and kept; renderParty() shows the one that fits the type. Each
  // callback cuts its own model down to an id and a name, so choose() serves customers and
  // suppliers alike.
  auto* customers = RecordPickers::clientPicker(container, form);
  customers->setOnPicked([this](const CustomerModel& c) { choose(c.id, c.customerName); });
  m_customers = customers;
  auto* suppliers = RecordPickers::supplierPicker(container, form);
  suppliers->setOnPicked([this](const VendorModel& v) { choose(v.id, v.name); });
  m_suppliers = suppliers;
  for (SearchPickerBase* picker : {m_customers, m_suppliers}) {
    // As tall as its field asks, never squeezed by the column.
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    picker->setMinimumHeight(qMax(48, picker->sizeHint().height()));
    col->addWidget(picker);
  }
  m_partyChosen = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark).withWeight(600), form);
  m_partyChosen->setObjectName(QStringLiteral("chosenParty"));
  col->addWidget(m_partyChosen);
  m_partyErrorLabel =
      PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark).withColor(TextColors::error(m_dark)), form);
  col->addWidget(m_partyErrorLabel);

  m_number = chequeFormField(QStringLiteral("Cheque Number (Required)"), QStringLiteral("e.g. 100452"), m_dark, col,
                             form, FormValidators::required(QStringLiteral("Cheque number required")));
  m_bank = chequeFormField(QStringLiteral("Bank Name (Required)"), QStringLiteral("e.g. Bank of Ceylon"), m_dark, col,
                           form, FormValidators::required(QStringLiteral("Bank name required")));
  m_branch =
      chequeFormField(QStringLiteral("Branch Name (Optional)"), QStringLiteral("e.g. Colombo Fort"), m_dark, col, form);
  // The currency is read once, for the label only; the amount is sent without a code.
  const QString code = container.read(businessProvider).state().currencyCode();
  m_amount = chequeFormField(QStringLiteral("Cheque Amount (%1, Required)").arg(code.isEmpty() ? "LKR" : code),
                             QStringLiteral("0.00"), m_dark, col, form,
                             [](const QString& t) { return ChequeCreateScreen::amountFault(t); });
  // This only guides input methods such as on-screen keyboards. Letters can still be typed or
  // pasted, so amountFault() remains the real check.
  m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

  col->addWidget(PanelParts::label(QStringLiteral("Maturity/Post-Date"), caption, form));
  const ColorTokens& t = m_dark ? Tokens::dark() : Tokens::light();
  m_date =
      PanelParts::outlinedButton(QString(), PanelParts::neutralBorder(m_dark), PanelParts::strongText(m_dark), form);
  m_date->setObjectName(QStringLiteral("maturityDate"));
  m_date->setAccessibleName(QStringLiteral("Maturity/Post-Date"));
  m_date->setIcon(LineIcons::icon(LineIcon::calendar, t.brand, 18));
  m_date->setMinimumHeight(44);
  // The pointer is guarded because the calendar can still be open when the screen goes away.
  connect(m_date, &QPushButton::clicked, this,
          [this] { runDetached(pickDay(QPointer<ChequeCreateScreen>(this)), "ChequeCreate.date"); });
  col->addWidget(m_date);

  m_remarks = chequeFormField(QStringLiteral("Internal Remarks (Optional)"), QStringLiteral("Add internal remarks..."),
                              m_dark, col, form, {}, 3);
  AppButtonOptions save;
  save.label = QStringLiteral("Save Cheque Record");
  save.fullWidth = true;
  save.isDark = m_dark;
  // The explicit this is needed: the local options object is also called save and hides the
  // method.
  save.onPressed = [this] { this->save(); };
  m_save = new AppButton(std::move(save), form);
  m_save->setObjectName(QStringLiteral("saveCheque"));
  col->addWidget(m_save);
  col->addStretch(1);
  scroll->setWidget(page);
  PanelParts::seeThrough(scroll);
  m_body->setContentPage(scroll);
  m_body->showContent();
  layout->addWidget(m_body, 1);
  // An invalid date leaves the maturity moment as it is and only writes the button's text.
  setMaturityDay(QDate());
  renderParty();
}

ChequeCreateScreen::~ChequeCreateScreen() = default;

QString ChequeCreateScreen::partyLabel() const { return m_partyLabel->text(); }
QString ChequeCreateScreen::partyError() const { return m_partyErrorLabel->text(); }
QString ChequeCreateScreen::partyText() const {
  if (m_partyId) return m_partyName;
  return m_type == QLatin1String("RECEIVED") ? QStringLiteral("Select Customer") : QStringLiteral("Select Supplier");
}

// Drops the chosen party, even when the same type is pressed again, since a customer's id must not
// be sent as a supplier's. The missing mark is kept: after a failed save the error stays under the
// new picker, while on a form not yet saved none appears.
void ChequeCreateScreen::setType(const QString& type) {
  m_type = type;
  m_types[0]->setChecked(type == QLatin1String("RECEIVED"));
  m_types[1]->setChecked(type != QLatin1String("RECEIVED"));
  m_partyId.reset();
  m_partyName.clear();
  renderParty();
}

void ChequeCreateScreen::choose(const QString& id, const QString& name) {
  m_partyId = id;
  m_partyName = name;
  m_partyMissing = false;
  renderParty();
}

// The one place that draws the party part, so every change to the type, the party or the missing
// mark has to end here. The error needs both the mark and an empty choice, so it goes as soon as a
// party is picked.
void ChequeCreateScreen::renderParty() {
  const bool received = m_type == QLatin1String("RECEIVED");
  m_partyLabel->setText(received ? QStringLiteral("Customer (Required)") : QStringLiteral("Supplier (Required)"));
  PanelParts::showWhen(m_customers, received);
  PanelParts::showWhen(m_suppliers, !received);
  m_customers->setPlaceholderText(QStringLiteral("Select Customer"));
  m_suppliers->setPlaceholderText(QStringLiteral("Select Supplier"));
  m_partyChosen->setText(m_partyId ? QStringLiteral("Selected: ") + m_partyName : QString());
  PanelParts::showWhen(m_partyChosen, m_partyId.has_value());
  m_partyErrorLabel->setText(m_partyMissing && !m_partyId ? QStringLiteral("Selection required") : QString());
  PanelParts::showWhen(m_partyErrorLabel, m_partyMissing && !m_partyId);
}

void ChequeCreateScreen::setMaturityDay(const QDate& day) {
  // A picked day is that day at midnight.
  if (day.isValid()) m_maturity = QDateTime(day, QTime(0, 0));
  m_date->setText(m_maturity.toString(QStringLiteral("yyyy-MM-dd")));
}

// Offers days from 365 before today to 1825 after it, five years of 365 days, counted on the
// business's clock. Only the start of the answer is used.
QCoro::Task<> ChequeCreateScreen::pickDay(QPointer<ChequeCreateScreen> self) {
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  std::optional<DateTimeRange> initial = DateTimeRange{self->m_maturity, self->m_maturity};
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self, std::move(initial), today.addDays(-365), today.addDays(1825), false);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  if (!self || !picked) co_return;
  // Picking the day already held changes nothing, so the first value keeps its time of day:
  // tomorrow at 10:30 stays 10:30, while any other day becomes midnight.
  if (picked->start.date() != self->m_maturity.date()) self->setMaturityDay(picked->start.date());
}

void ChequeCreateScreen::save() {
  bool valid = true;
  // validate() stands left of the && so that it runs for each field and all faults show at once.
  // The other way round, the first bad field would keep the later ones from being checked.
  for (CustomTextField* f : {m_number, m_bank, m_amount}) valid = f->validate() && valid;
  m_partyMissing = !m_partyId;
  renderParty();
  // A missing party is reported by toast before the field faults decide, so with both wrong the
  // user sees the toast and the marked fields together.
  if (!m_partyId) {
    AppToast::showError(QStringLiteral("Please select a Customer or Supplier."));
    return;
  }
  if (!valid) return;
  runDetached(submit(QPointer<ChequeCreateScreen>(this)), "ChequeCreate.submit");
}

// Needs a chosen party, as the id is read without a test; save() is the only caller and returns
// early without one. No guard is needed before the first wait, because the coroutine starts
// running at once, inside that call.
QCoro::Task<> ChequeCreateScreen::submit(QPointer<ChequeCreateScreen> self) {
  const double amount = self->m_amount->text().trimmed().toDouble();
  if (!std::isfinite(amount) || amount <= 0) {
    AppToast::showError(QStringLiteral("Invalid cheque amount."));
    co_return;
  }
  NewCheque cheque;
  cheque.chequeType = self->m_type;
  cheque.partyId = *self->m_partyId;
  cheque.chequeNumber = self->m_number->text();
  cheque.bankName = self->m_bank->text();
  cheque.branchName = self->m_branch->text();
  cheque.amount = amount;
  cheque.chequeDate = self->m_maturity;
  // Two different moments are sent: the maturity the user picked above, and here the time of
  // recording, taken from the business's clock.
  cheque.receivedIssuedDate = TimeSyncService::instance().nowSriLanka();
  cheque.notes = self->m_remarks->text();
  ProviderContainer& container = self->m_container;
  self->m_body->showLoading();
  QCoro::Task<ChequeChangeResult> sending = container.read(chequeProvider).createCheque(cheque);
  const ChequeChangeResult result = co_await std::move(sending);
  // The screen was closed during the request. The holder has already dealt with the result, so
  // only the messages and the closing are skipped.
  if (!self) co_return;
  self->m_body->showContent();
  // The form stays open with its input, ready for another try. The holder keeps its last error
  // text even after later successes, so it is read only when this change has failed.
  if (!result.done) {
    AppToast::showError(
        container.read(chequeProvider).state().errorMessage.value_or(QStringLiteral("Registration failed.")));
    co_return;
  }
  // A warning still means the cheque was saved, so the form closes here too; left open, it would
  // invite saving the same cheque twice.
  if (result.warning) {
    AppToast::showWarning(*result.warning);
  } else {
    AppToast::showSuccess(QStringLiteral("Cheque registered successfully."));
  }
  self->m_router.pop();
}
