/*
 * Records a payment on a goods received note or edits one, as a modal panel. The choices live in
 * m_form: the choose and set methods write to it and then call refresh(), which brings the widgets
 * into line, while typed text is collected only in confirm(). confirm() has the form checked
 * against the limit, builds the request body and starts send(), which runs detached and may
 * outlive the dialog. The coroutines therefore hold a QPointer and test it again after each wait
 * before touching the dialog.
 */
#include "features/grn/presentation/widgets/grn_detail_screen/grn_payment_dialog.h"

#include "features/grn/domain/repositories/grn_repository.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_bank_account_field.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_detail_parts.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/field_box.h"
#include "core/widgets/fitting_scroll.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/segmented_control.h"
#include "core/widgets/tap_frame.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>

namespace R = GrnDetailRules;

namespace {

// Makes a text field that starts with the form's preset text. Later typing stays in the field
// until confirm() reads it.
CustomTextField* grnPaymentTextField(const QString& label, const QString& text, bool isDark, QWidget* parent,
                                     const char* objectName) {
  CustomTextFieldOptions o;
  o.label = label;
  o.initialText = text;
  o.isDark = isDark;
  auto* field = new CustomTextField(std::move(o), parent);
  field->setObjectName(QString::fromLatin1(objectName));
  return field;
}

}  // namespace

// An absent payment means recording, a present one editing. m_kind and m_limit are worked out from
// the members m_grn and m_payment, since the parameters have been moved from by then; the class
// must therefore declare those two members before the ones derived from them.
GrnPaymentDialog::GrnPaymentDialog(ProviderContainer& container, GrnModel grn,
                                   std::optional<VendorPaymentModel> payment, std::function<void()> onSuccess,
                                   bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), Radius::large, false),
      m_container(container),
      m_grn(std::move(grn)),
      m_payment(std::move(payment)),
      m_onSuccess(std::move(onSuccess)),
      m_dark(isDark),
      m_kind(m_payment ? R::PaymentDialogKind::edit : R::PaymentDialogKind::record),
      m_limit(R::limitOf(m_grn, m_payment ? &*m_payment : nullptr)) {
  // The time comes from the sync service and not straight from the device's clock, and one reading
  // serves whichever preset is used.
  const QDateTime now = TimeSyncService::instance().now();
  // The form must be filled before any field is built, since the fields take their first values
  // from it.
  m_form = m_payment ? R::editPreset(*m_payment, now) : R::recordPreset(m_grn, now);
  const bool record = m_kind == R::PaymentDialogKind::record;
  setObjectName(record ? QStringLiteral("grnRecordPaymentDialog") : QStringLiteral("grnEditPaymentDialog"));
  setMaximumWidth(kMaxWidth);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(Spacing::xl, 20, Spacing::xl, 18);
  outer->setSpacing(Spacing::md);

  // 1. The title and the close button.
  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(record ? QStringLiteral("Record Payment") : QStringLiteral("Edit Payment"),
                                      AppTextStyles::h3(isDark), this));
  // `record` is tested first because m_payment is empty in that case and must not be dereferenced.
  if (!record && !m_payment->paymentNumber.isEmpty()) {
    QLabel* number = PanelParts::label(m_payment->paymentNumber, AppTextStyles::bodySmall(isDark, true), this);
    number->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    number->setObjectName(QStringLiteral("grnPaymentNumber"));
    titles->addWidget(number);
  }
  head->addLayout(titles, 1);
  m_close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::mutedText(isDark), 32, 18, this);
  head->addWidget(m_close, 0, Qt::AlignTop);
  outer->addLayout(head);
  // This button stays active while a request is out. The dialog may thus be gone when the answer
  // comes, which send() allows for.
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });

  auto* scroll = new FittingScroll(this);
  // Has no parent until setContent() below hands it to the scroll area; the fields are built into
  // it before that.
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(Spacing::md);

  // 2. The limit.
  GrnDetailParts::CardFrame limitBox = GrnDetailParts::card(isDark, "grnPaymentLimit", body);
  limitBox.column->setContentsMargins(Spacing::md, Spacing::sm, Spacing::md, Spacing::sm);
  auto* limitRow = new QHBoxLayout;
  limitRow->addWidget(
      PanelParts::label(record ? QStringLiteral("Remaining Due:") : QStringLiteral("Max Allowed Amount:"),
                        AppTextStyles::bodyMedium(isDark).withWeight(600), limitBox.card),
      1);
  // The same limit that confirm() passes to the check, so the user sees the bound that is applied.
  QLabel* limitText = GrnDetailParts::tinted(CurrencyNumExt::toCurrencyFormat(m_limit),
                                             AppTextStyles::bodyLarge(isDark).withWeight(800),
                                             GrnDetailParts::darkAmber(isDark), isDark, limitBox.card, Qt::AlignRight);
  limitText->setObjectName(QStringLiteral("grnPaymentLimitText"));
  limitRow->addWidget(limitText);
  limitBox.column->addLayout(limitRow);
  col->addWidget(limitBox.card);

  // 3. The amount, with the button that fills in the limit.
  auto* fill = PanelParts::textButton(record ? QStringLiteral("Full") : QStringLiteral("Max"),
                                      GrnDetailParts::primary(isDark), nullptr);
  // Kept as a member for the click handler below. The button is made without a parent, as the
  // field it sits in doesn't exist yet.
  m_fill = fill;
  CustomTextFieldOptions amount;
  amount.label = QStringLiteral("Payment Amount");
  amount.initialText = m_form.amountText;
  amount.keyboardType = KeyboardKind::decimal;
  amount.isDark = isDark;
  amount.suffixIcon = fill;
  m_amount = new CustomTextField(std::move(amount), body);
  m_amount->setObjectName(QStringLiteral("grnPaymentAmount"));
  col->addWidget(m_amount);
  // Writes the limit with two decimals and no grouping or currency sign, so 1234.5 becomes
  // "1234.50", text the user can go on editing.
  connect(m_fill, &QPushButton::clicked, this, [this] { m_amount->setText(QString::number(m_limit, 'f', 2)); });

  // 4. The method.
  CustomDropdownField<QString>::Options methods;
  methods.label = QStringLiteral("Payment Method");
  methods.value = m_form.method;
  // The rules list each method as label then value, but a drop-down item takes the value first,
  // hence the swap.
  for (const auto& [label, value] : R::paymentMethods()) methods.items.push_back({value, label});
  methods.isDark = isDark;
  // Goes through chooseMethod(), so that the parts for cash, bank and cheque follow the new method
  // at once.
  methods.onChanged = [this](const QString& value) { chooseMethod(value); };
  m_method = new CustomDropdownField<QString>(std::move(methods), body);
  m_method->setObjectName(QStringLiteral("grnPaymentMethod"));
  col->addWidget(m_method);

  // 5. Cash: the safe or the drawer.
  m_cashSwitch = SegmentedControl::track(isDark, body);
  m_cashSwitch->setObjectName(QStringLiteral("grnCashSource"));
  m_cashSwitch->setAccessibleName(QStringLiteral("Cash source"));
  m_safe = SegmentedControl::addSegment(m_cashSwitch, QStringLiteral("Cash Safe (Vault)"));
  m_till = SegmentedControl::addSegment(m_cashSwitch, QStringLiteral("Cash Drawer"));
  m_safe->setIcon(LineIcons::icon(LineIcon::padlock, PanelParts::strongText(isDark), 16));
  m_till->setIcon(LineIcons::icon(LineIcon::desktop, PanelParts::strongText(isDark), 16));
  // The codes "SAFE" and "TILL" are what the form stores; refresh() compares against "TILL", so
  // the two places must agree.
  connect(m_safe, &QPushButton::clicked, this, [this] { chooseCashSource(QStringLiteral("SAFE")); });
  connect(m_till, &QPushButton::clicked, this, [this] { chooseCashSource(QStringLiteral("TILL")); });
  col->addWidget(m_cashSwitch);

  // 6. A transfer or a card: the paying account.
  m_bank = new GrnBankAccountField(container, m_form.bankAccountId, isDark, body);
  col->addWidget(m_bank);

  // 7. The payment day.
  col->addWidget(FieldBox::makeCaption(QStringLiteral("Payment Paid Date"), isDark, body));
  const QPointer<GrnPaymentDialog> self(this);
  // The handler captures the guarded pointer and not `this`, because the picker it starts waits
  // for the user and the dialog may close meanwhile.
  m_dateBox = TapFrame::card(
      QStringLiteral("grnPaymentDateBox"), isDark,
      [self] { runDetached(pickPaymentDay(self), "GrnPaymentDialog.paymentDay"); }, body);
  auto* dateRow = new QHBoxLayout(m_dateBox);
  dateRow->setContentsMargins(Spacing::md, 10, Spacing::md, 10);
  dateRow->addWidget(new IconView(LineIcon::calendar, GrnDetailParts::primary(isDark), 18, m_dateBox));
  // Left blank here; the refresh() at the end of the constructor puts the day in.
  m_dateText = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withWeight(600), m_dateBox);
  m_dateText->setObjectName(QStringLiteral("grnPaymentDateText"));
  dateRow->addWidget(m_dateText, 1);
  dateRow->addWidget(GrnDetailParts::tinted(QStringLiteral("Change"), AppTextStyles::bodyMedium(isDark).withWeight(700),
                                            GrnDetailParts::primary(isDark), isDark, m_dateBox));
  col->addWidget(m_dateBox);

  // 8. A cheque: its number and day.
  m_cheque = new QWidget(body);
  auto* cheque = new QVBoxLayout(m_cheque);
  cheque->setContentsMargins(0, 0, 0, 0);
  cheque->setSpacing(Spacing::sm);
  m_chequeNumber =
      grnPaymentTextField(QStringLiteral("Cheque Number"), m_form.chequeNumber, isDark, m_cheque, "grnChequeNumber");
  cheque->addWidget(m_chequeNumber);
  auto* chequeRow = new QHBoxLayout;
  m_chequeDateText = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), m_cheque);
  m_chequeDateText->setObjectName(QStringLiteral("grnChequeDateText"));
  chequeRow->addWidget(m_chequeDateText, 1);
  m_pickCheque = PanelParts::outlinedButton(QStringLiteral("Pick Date"), PanelParts::neutralBorder(isDark),
                                            GrnDetailParts::primary(isDark), m_cheque);
  m_pickCheque->setIcon(LineIcons::icon(LineIcon::calendar, GrnDetailParts::primary(isDark), 16));
  chequeRow->addWidget(m_pickCheque);
  cheque->addLayout(chequeRow);
  connect(m_pickCheque, &QPushButton::clicked, this,
          [self] { runDetached(pickChequeDay(self), "GrnPaymentDialog.chequeDay"); });
  col->addWidget(m_cheque);

  // 9. and 10. The reference and the notes.
  m_reference = grnPaymentTextField(QStringLiteral("Transaction Ref / Receipt #"), m_form.reference, isDark, body,
                                    "grnPaymentReference");
  col->addWidget(m_reference);
  m_notes = grnPaymentTextField(QStringLiteral("Notes (Optional)"), m_form.notes, isDark, body, "grnPaymentNotes");
  col->addWidget(m_notes);
  // Takes up spare height, so that the fields stay together at the top when the panel is taller
  // than they are.
  col->addStretch(1);
  scroll->setContent(body);
  // Only the fields scroll; the title above and the buttons below stay in view.
  outer->addWidget(scroll, 1);

  // 11. Cancel and confirm, equally wide.
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(Spacing::md);
  AppButtonOptions cancel;
  cancel.label = QStringLiteral("Cancel");
  cancel.variant = AppButtonVariant::outline;
  cancel.height = 46;
  cancel.fullWidth = true;
  cancel.isDark = isDark;
  cancel.onPressed = [this] { OverlayHost::dismiss(this); };
  m_cancel = new AppButton(std::move(cancel), this);
  AppButtonOptions confirm;
  confirm.label = record ? QStringLiteral("Confirm Payment") : QStringLiteral("Save Changes");
  confirm.height = 46;
  confirm.fullWidth = true;
  confirm.isDark = isDark;
  // `this->` is needed: the bare name would find the local options variable `confirm` and not the
  // method.
  confirm.onPressed = [this] { this->confirm(); };
  m_confirm = new AppButton(std::move(confirm), this);
  m_confirm->setObjectName(QStringLiteral("grnPaymentConfirm"));
  buttons->addWidget(m_cancel, 1);
  buttons->addWidget(m_confirm, 1);
  outer->addLayout(buttons);
  // Has to come last, since it reaches into widgets made all through the constructor.
  refresh();
}

// The drop-down is set only when it shows something else, so a call from code moves it along, and
// a choice it already shows isn't written back to it. Entries for other methods are kept: a cheque
// day picked earlier is there again when the user returns to cheque.
void GrnPaymentDialog::chooseMethod(const QString& method) {
  m_form.method = method;
  if (m_method->value() != method) m_method->setValue(method);
  refresh();
}

void GrnPaymentDialog::chooseCashSource(const QString& source) {
  m_form.cashSource = source;
  refresh();
}

// Stores the day as the moment it begins in Sri Lanka, which is 5:30 ahead of UTC. 5 March is thus
// kept as 4 March 18:30 UTC, and refresh() converts it back to Sri Lankan time, so it still reads
// "March 05".
void GrnPaymentDialog::setPaymentDay(const QDate& day) {
  m_form.paymentDate = R::sriLankaMidnight(day);
  refresh();
}

void GrnPaymentDialog::setChequeDay(const QDate& day) {
  m_form.chequeDate = R::sriLankaMidnight(day);
  refresh();
}

// Derives the look of the dialog from m_form alone and changes nothing in it, so it can be called
// after any change, in any order. Typed text isn't touched, so what the user has entered survives
// a change of method.
void GrnPaymentDialog::refresh() {
  const bool cash = m_form.method == QLatin1String("CASH");
  PanelParts::showWhen(m_cashSwitch, cash);
  // Anything other than "TILL" shows as the safe, so exactly one segment is marked even when no
  // source was set.
  m_safe->setChecked(m_form.cashSource != QLatin1String("TILL"));
  m_till->setChecked(m_form.cashSource == QLatin1String("TILL"));
  // A wish only: the field stays hidden while it has no accounts to offer.
  m_bank->setWanted(R::usesBankAccount(m_form.method));
  m_dateText->setText(AppDateUtils::formatWith(TimeSyncService::toSriLanka(m_form.paymentDate.toUTC()),
                                               QStringLiteral("MMMM dd, yyyy")));
  // The box is one control to a screen reader, so its name is renewed along with the day it
  // contains.
  m_dateBox->setAccessibleName(QStringLiteral("Payment Paid Date ") + m_dateText->text() + QStringLiteral(", Change"));
  PanelParts::showWhen(m_cheque, m_form.method == QLatin1String("CHEQUE"));
  m_chequeDateText->setText(m_form.chequeDate ? QStringLiteral("Cheque Date: ") +
                                                    R::sriLankaDay(*m_form.chequeDate).toString(Qt::ISODate)
                                              : QStringLiteral("Cheque Date: Not Set"));
}

// Locks both buttons while a request is out. The flag is kept besides because confirm() and the
// day pickers ask for it themselves.
void GrnPaymentDialog::setSubmitting(bool submitting) {
  m_submitting = submitting;
  m_confirm->setLoading(submitting);
  m_confirm->setEnabled(!submitting);
  m_cancel->setEnabled(!submitting);
}

void GrnPaymentDialog::confirm() {
  // Guards against a second payment when confirm() is reached again before the first answer is in.
  if (m_submitting) return;
  // The typed values as they stand; the choices are kept as they are made.
  m_form.amountText = m_amount->text();
  m_form.chequeNumber = m_chequeNumber->text();
  m_form.reference = m_reference->text();
  m_form.notes = m_notes->text();
  // Yields either the amount to send or the text that says why the form is refused. A refusal ends
  // here, before the buttons are locked, so the user can correct the entry and try again.
  const std::variant<double, QString> checked = R::checkPayment(m_form, m_limit, m_kind);
  if (const QString* refusal = std::get_if<QString>(&checked)) {
    AppToast::showError(*refusal);
    return;
  }
  const double amount = std::get<double>(checked);
  setSubmitting(true);
  // The account is asked of the field at this moment and not taken from m_form, which holds only
  // the preset. The list may have changed the choice since.
  OrderedJson body = R::paymentBody(m_form, amount, m_bank->chosen());
  // All that send() needs is handed over by value, with shared ownership of the repository, so the
  // request can finish after the dialog is destroyed. The payment id is empty when recording,
  // where it isn't used.
  runDetached(send(QPointer<GrnPaymentDialog>(this), m_container.readShared(grnRepositoryProvider), m_kind, m_grn.id,
                   m_payment ? m_payment->id : QString(), std::move(body), amount, m_onSuccess),
              "GrnPaymentDialog.send");
}

// Sends the request and reports the outcome. It takes its data as parameters and not from members,
// since `self` may turn null at the wait; only the dialog's own state goes through it.
QCoro::Task<> GrnPaymentDialog::send(QPointer<GrnPaymentDialog> self, std::shared_ptr<GrnRepository> repository,
                                     R::PaymentDialogKind kind, QString grnId, QString paymentId, OrderedJson body,
                                     double amount, std::function<void()> onSuccess) {
  try {
    if (kind == R::PaymentDialogKind::record) {
      // The reply isn't read: that no exception was thrown is what counts as success.
      QCoro::Task<GrnPaymentRecorded> request = repository->recordGRNPayment(grnId, std::move(body));
      (void)co_await std::move(request);
    } else {
      QCoro::Task<QJsonValue> request = repository->updateGRNPayment(grnId, paymentId, std::move(body));
      (void)co_await std::move(request);
    }
  } catch (const std::exception& e) {
    // The user hears of a failure even if the dialog has been closed. If it is still open, it is
    // unlocked with its entries intact for another try, and onSuccess isn't called.
    AppToast::showError(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
    if (self) self->setSubmitting(false);
    co_return;
  }
  // The payment is made whatever became of the dialog meanwhile.
  AppToast::showSuccess(kind == R::PaymentDialogKind::record
                            ? QStringLiteral("Payment of ") + CurrencyNumExt::toCurrencyFormat(amount) +
                                  QStringLiteral(" recorded successfully!")
                            : QStringLiteral("Payment updated successfully!"));
  // The dialog goes first and the callback follows, run from this coroutine's own copy, so it is
  // called even when the dialog was closed early.
  if (self) OverlayHost::dismiss(self);
  if (onSuccess) onSuccess();
}

QCoro::Task<> GrnPaymentDialog::pickPaymentDay(QPointer<GrnPaymentDialog> self) {
  // The day can't be changed while a payment is being sent.
  if (!self || self->m_submitting) co_return;
  const QDate shown = R::sriLankaDay(self->m_form.paymentDate);
  // Today by Sri Lanka's calendar is the last day offered, so near midnight a device in another
  // time zone doesn't shift the limit.
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  // The calendar works with ranges, so the single day goes in as a range that starts and ends on
  // it; only the start is read from the answer.
  const QDateTime at(shown, QTime(0, 0));
  std::optional<DateTimeRange> initial = DateTimeRange{at, at};
  QCoro::Task<std::optional<DateTimeRange>> calendar =
      AppCalendarDialog::pick(self, initial, QDate(2020, 1, 1), today, false);
  const std::optional<DateTimeRange> day = co_await std::move(calendar);
  // The dialog may have closed while the calendar was open, or no day may have come back; either
  // way the form stays as it is.
  if (!self || !day) co_return;
  self->setPaymentDay(day->start.date());
}

QCoro::Task<> GrnPaymentDialog::pickChequeDay(QPointer<GrnPaymentDialog> self) {
  if (!self || self->m_submitting) co_return;
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  // With no cheque day set, the calendar opens on today, but the form stays without one until a
  // day is picked.
  const QDate shown = self->m_form.chequeDate ? R::sriLankaDay(*self->m_form.chequeDate) : today;
  const QDateTime at(shown, QTime(0, 0));
  std::optional<DateTimeRange> initial = DateTimeRange{at, at};
  // Unlike the payment day, a cheque may be dated ahead: 365 days either way, so on 10 June 2025
  // from 10 June 2024 to 10 June 2026.
  QCoro::Task<std::optional<DateTimeRange>> calendar =
      AppCalendarDialog::pick(self, initial, today.addDays(-365), today.addDays(365), false);
  const std::optional<DateTimeRange> day = co_await std::move(calendar);
  if (!self || !day) co_return;
  self->setChequeDay(day->start.date());
}

QCoro::Task<> GrnPaymentDialog::show(QWidget* context, ProviderContainer& container, GrnModel grn,
                                     std::optional<VendorPaymentModel> payment, std::function<void()> onSuccess) {
  // Must be read before `payment` is moved into the dialog below, as a moved-from optional can't
  // be relied on to tell.
  const bool record = !payment.has_value();
  OverlayOptions options;
  options.title = record ? QStringLiteral("Record Payment") : QStringLiteral("Edit Payment");
  // A tap beside the dialog doesn't close it, so a half-filled form isn't lost by a slip.
  options.barrierDismissible = false;
  auto* dialog = new GrnPaymentDialog(container, std::move(grn), std::move(payment), std::move(onSuccess),
                                      PanelParts::isDark(context));
  // Waits until the dialog is closed. The result is dropped, because success is reported through
  // onSuccess.
  co_await OverlayHost::showDialog<bool>(context, dialog, options);
}

// Passes no payment, which is what puts the dialog into recording.
QCoro::Task<> showRecordGrnPaymentDialog(QWidget* context, ProviderContainer& container, GrnModel grn,
                                         std::function<void()> onSuccess) {
  std::optional<VendorPaymentModel> none;
  co_await GrnPaymentDialog::show(context, container, std::move(grn), std::move(none), std::move(onSuccess));
}

// Passes the payment to change, which puts the dialog into editing, with its values as the preset
// and a limit worked out with it in mind.
QCoro::Task<> showEditGrnPaymentDialog(QWidget* context, ProviderContainer& container, GrnModel grn,
                                       VendorPaymentModel payment, std::function<void()> onSuccess) {
  std::optional<VendorPaymentModel> edited = std::move(payment);
  co_await GrnPaymentDialog::show(context, container, std::move(grn), std::move(edited), std::move(onSuccess));
}
