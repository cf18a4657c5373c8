/*
 * Asks for the details of a repair collection, a refund or a changed downpayment. One panel serves
 * the three dialogs and builds just the fields its kind needs; follow() brings the visible fields
 * in line with the chosen method, date and bank account. On confirmation submit() checks the
 * amount and closes the overlay with a common answer, which each show function narrows to its own
 * entry type, or returns nothing without an answer. The dialogs are coroutines, and the panel can
 * go away while a picker or a queued call is pending, so such code holds it through a QPointer.
 */
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_payment_dialogs.h"

#include "features/cash_drawer/presentation/providers/cash_account_provider.h"
#include "features/repairs/presentation/utils/repair_detail_rules.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/field_box.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/segmented_control.h"
#include "core/widgets/tap_frame.h"
#include "core/widgets/time_picker_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <any>

namespace {

namespace D = RepairDetail;

enum class RepairMoneyKind { collection, refund, downpayment };

// One answer type for the three kinds; each kind fills its own part.
struct RepairMoneyAnswer {
  // submit() fills every field whatever the kind, and the show functions pass on the ones their
  // entry has. A refund, for instance, leaves out cashSource and bankAccountId.
  double amount = 0;
  QString method;
  QDateTime at;
  QString cashSource;
  std::optional<QString> bankAccountId;
};

// Gives the current time at the fixed Sri Lanka offset, whatever zone the computer is set to.
// Seconds are cut off, so 14:05:37 becomes 14:05:00, in step with the minutes the dialog shows and
// the time picker sets.
QDateTime repairMoneyNow() {
  const QDateTime sl =
      TimeSyncService::instance().now().toTimeZone(QTimeZone(int(TimeSyncService::kSriLankaOffsetSeconds)));
  return QDateTime(sl.date(), QTime(sl.time().hour(), sl.time().minute()),
                   QTimeZone(int(TimeSyncService::kSriLankaOffsetSeconds)));
}

// Widgets that a kind doesn't use stay null, and follow() tests for that. Choices are kept in
// members as they are made, except the amount, which is read from its field on confirmation.
class RepairMoneyPanel : public SurfacePanel {
 public:
  static constexpr int kMaxWidth = 460;

  // The container is needed for a collection alone, where the bank accounts are read from it; the
  // other kinds pass null. The limit is the starting amount for all kinds, and for collections and
  // refunds it is also handed to the amount check.
  RepairMoneyPanel(ProviderContainer* container, RepairMoneyKind kind, const QString& code, bool dark, double limit,
                   const std::optional<QString>& storedMethod)
      : SurfacePanel(PanelParts::surface(dark), Radius::large, false),
        m_container(container),
        m_kind(kind),
        m_dark(dark),
        m_limit(limit),
        m_at(repairMoneyNow()) {
    const QString symbol = CurrencyUtils::getSymbol(code);
    const ColorTokens t = Tokens::of(this);
    setMaximumWidth(kMaxWidth);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Spacing::xl, 20, Spacing::xl, 18);
    col->setSpacing(Spacing::md);

    QString title, intro, amountLabel, methodLabel, confirm;
    switch (kind) {
      case RepairMoneyKind::collection:
        setObjectName(QStringLiteral("repairRecordPaymentDialog"));
        title = QStringLiteral("Record Payment");
        intro = QStringLiteral("Record a collection against the remaining balance of ") +
                CurrencyUtils::format(limit, code) + QLatin1Char('.');
        amountLabel = QStringLiteral("Amount Paid (") + symbol + QLatin1Char(')');
        methodLabel = QStringLiteral("Payment Method");
        confirm = QStringLiteral("Record");
        m_method = QStringLiteral("Cash");
        break;
      case RepairMoneyKind::refund:
        setObjectName(QStringLiteral("repairRefundPaymentDialog"));
        title = QStringLiteral("Refund Payment");
        intro = QStringLiteral("Process a refund against the amount already paid of ") +
                CurrencyUtils::format(limit, code) + QLatin1Char('.');
        amountLabel = QStringLiteral("Amount Refunded (") + symbol + QLatin1Char(')');
        methodLabel = QStringLiteral("Refund Method");
        confirm = QStringLiteral("Refund");
        m_method = QStringLiteral("Cash");
        break;
      case RepairMoneyKind::downpayment:
        setObjectName(QStringLiteral("repairDownpaymentDialog"));
        title = QStringLiteral("Update Downpayment");
        intro = QStringLiteral("Update the initial downpayment recorded for this repair.");
        amountLabel = QStringLiteral("Downpayment Amount (") + symbol + QLatin1Char(')');
        methodLabel = QStringLiteral("Payment Method");
        confirm = QStringLiteral("Save");
        // The downpayment starts from the method already stored, while the other two kinds start
        // with Cash.
        m_method = D::initialMethod(storedMethod);
        break;
    }
    // Kept because repairMoneyOpen also gives the title to the overlay.
    m_title = title;
    col->addWidget(PanelParts::label(title, AppTextStyles::h3(dark), this));
    QLabel* introLabel = PanelParts::label(intro, AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true);
    introLabel->setObjectName(QStringLiteral("repairMoneyIntro"));
    col->addWidget(introLabel);

    CustomTextFieldOptions amount;
    amount.label = amountLabel;
    // Starts with the whole limit, so confirming a collection unchanged records the full remaining
    // balance.
    amount.initialText = D::amountText(limit);
    amount.keyboardType = KeyboardKind::decimal;
    amount.isDark = dark;
    m_amount = new CustomTextField(std::move(amount), this);
    m_amount->setObjectName(QStringLiteral("repairMoneyAmount"));
    col->addWidget(m_amount);

    CustomDropdownField<QString>::Options methods;
    methods.label = methodLabel;
    methods.value = m_method;
    for (const QString& m : D::paymentMethods()) methods.items.push_back({m, m});
    methods.isDark = dark;
    // The new method must be stored before follow() runs, as follow() decides from m_method which
    // fields to show.
    methods.onChanged = [this](const QString& m) {
      m_method = m;
      follow();
    };
    auto* method = new CustomDropdownField<QString>(std::move(methods), this);
    method->setObjectName(QStringLiteral("repairMoneyMethod"));
    m_methodField = method;
    col->addWidget(method);

    // Collects the fields in the order they are built, which becomes the tab order once the
    // buttons are added at the end.
    QList<QWidget*> chain{m_amount, method};
    if (kind == RepairMoneyKind::collection) {
      m_cashTrack = SegmentedControl::track(dark, this);
      m_cashTrack->setObjectName(QStringLiteral("repairCashSource"));
      m_cashTrack->setAccessibleName(QStringLiteral("Cash source"));
      m_till = SegmentedControl::addSegment(m_cashTrack, QStringLiteral("Cash Drawer"));
      m_safe = SegmentedControl::addSegment(m_cashTrack, QStringLiteral("Cash Safe"));
      m_till->setObjectName(QStringLiteral("repairCashDrawer"));
      m_safe->setObjectName(QStringLiteral("repairCashSafe"));
      // Matches the initial "TILL" in m_cashSource. setChecked doesn't emit clicked, so the
      // handlers below run on real clicks and the two starting values have to be kept equal by
      // hand.
      m_till->setChecked(true);
      connect(m_till, &QPushButton::clicked, this, [this] { m_cashSource = QStringLiteral("TILL"); });
      connect(m_safe, &QPushButton::clicked, this, [this] { m_cashSource = QStringLiteral("SAFE"); });
      col->addWidget(m_cashTrack);
      // The holder stays in place while rebuildBank swaps the dropdown inside it, so the field
      // keeps its position in the column and its entry in the tab chain.
      m_bankHolder = new QWidget(this);
      m_bankHolder->setObjectName(QStringLiteral("repairBankAccountHolder"));
      m_bankColumn = new QVBoxLayout(m_bankHolder);
      m_bankColumn->setContentsMargins(0, 0, 0, 0);
      col->addWidget(m_bankHolder);
      chain << m_till << m_safe << m_bankHolder;
      const QPointer<RepairMoneyPanel> self(this);
      // The rebuild is put off to the next turn of the event loop, so widgets aren't replaced in
      // the middle of the provider's notification. The panel can be deleted before or during that
      // wait, hence one test when notified and another when the timer fires.
      m_accounts = container->listen(activeBankAccountsProvider, [self] {
        if (self)
          QTimer::singleShot(0, self, [self] {
            if (self) self->rebuildBank();
          });
      });
      // Called once the listener is in place, so a change that follows from it is noticed.
      reloadBankAccountsAfterFailure(*container);
    }
    // A downpayment has no date field. Its panel still holds a time in m_at, but the downpayment
    // entry doesn't take it over.
    if (kind != RepairMoneyKind::downpayment) {
      col->addWidget(FieldBox::makeCaption(kind == RepairMoneyKind::collection ? QStringLiteral("Payment Date & Time")
                                                                               : QStringLiteral("Refund Date & Time"),
                                           dark, this));
      const QPointer<RepairMoneyPanel> self(this);
      m_dateBox = TapFrame::card(
          QStringLiteral("repairMoneyDate"), dark, [self] { runDetached(pickDateTime(self), "RepairMoney.date"); },
          this);
      m_dateBox->setAccessibleName(kind == RepairMoneyKind::collection ? QStringLiteral("Payment Date & Time")
                                                                       : QStringLiteral("Refund Date & Time"));
      auto* row = new QHBoxLayout(m_dateBox);
      row->setContentsMargins(Spacing::md, 10, Spacing::md, 10);
      m_dateText = PanelParts::label(QString(), AppTextStyles::bodyMedium(dark).withWeight(600), m_dateBox);
      m_dateText->setObjectName(QStringLiteral("repairMoneyDateText"));
      row->addWidget(m_dateText, 1);
      row->addWidget(new IconView(LineIcon::calendar, t.brand, 18, m_dateBox));
      col->addWidget(m_dateBox);
      chain << m_dateBox;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
    m_cancel->setObjectName(QStringLiteral("repairMoneyCancel"));
    m_confirm = PanelParts::filledButton(confirm, kind == RepairMoneyKind::refund ? t.danger : t.brand, this);
    m_confirm->setObjectName(QStringLiteral("repairMoneyConfirm"));
    m_confirm->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    col->addLayout(buttons);
    chain << m_cancel << m_confirm;
    PanelParts::setTabChain(chain);
    connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { submit(); });
    // Sets the first visibility and date text. No bank dropdown exists at this point, so the bank
    // holder starts hidden.
    follow();
    // Picks up accounts that are loaded already; later changes come through the listener. This
    // runs follow() again with the dropdown in place.
    if (kind == RepairMoneyKind::collection) rebuildBank();
  }

  [[nodiscard]] const QString& title() const { return m_title; }

 protected:
  // Enter on the main keys or the keypad confirms from any field that lets the key through to its
  // parent. The event ends here and isn't given to the base class.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      submit();
      return;
    }
    SurfacePanel::keyPressEvent(event);
  }

 private:
  // Asks for the day, then for the time, and changes m_at after both were given, so cancelling
  // either step keeps the old value. It is static and takes a QPointer because the panel may be
  // destroyed during each co_await; self is tested again after every one.
  static QCoro::Task<> pickDateTime(QPointer<RepairMoneyPanel> self) {
    if (!self) co_return;
    const QDateTime current = self->m_at;
    // The calendar works in the wall-clock day shown.
    const QDateTime wall(current.date(), current.time());
    std::optional<DateTimeRange> initial = DateTimeRange{wall, wall};
    QCoro::Task<std::optional<DateTimeRange>> day =
        AppCalendarDialog::pick(self, initial, QDate(2020, 1, 1), QDate(2100, 1, 1), false);
    const std::optional<DateTimeRange> picked = co_await std::move(day);
    if (!self || !picked) co_return;
    QCoro::Task<std::optional<QTime>> time = TimePickerDialog::pick(self, current.time());
    const std::optional<QTime> at = co_await std::move(time);
    if (!self || !at) co_return;
    // Joins the picked day and minute in the zone m_at had before, so picking 10 May and 09:30
    // means 09:30 at the Sri Lanka offset, not in the computer's zone.
    self->m_at = QDateTime(picked->start.date(), QTime(at->hour(), at->minute()), current.timeZone());
    self->follow();
  }

  // Has to run after each change to the method, the date or the bank dropdown. It can be repeated
  // freely, since it derives everything from the current members.
  void follow() {
    if (m_cashTrack) PanelParts::showWhen(m_cashTrack, m_method == QLatin1String("Cash"));
    // Without a dropdown the holder stays hidden even for a bank method, so no empty gap appears
    // when there are no accounts.
    if (m_bankHolder) PanelParts::showWhen(m_bankHolder, D::takesBankAccount(m_method) && m_bank);
    if (m_dateText) m_dateText->setText(m_at.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // With no account chosen yet, the first one is taken, which is also where the dropdown starts.
    // A user who accepts it without touching the field therefore still submits an id.
    if (m_kind == RepairMoneyKind::collection && D::takesBankAccount(m_method) && !m_bankId && !m_ids.isEmpty()) {
      m_bankId = m_ids.first();
    }
  }

  // Replaces the bank dropdown with one for the current accounts. While the provider has no value
  // the list is empty, and then no dropdown is made.
  void rebuildBank() {
    const AsyncValue<QList<BankAccountModel>>& state = m_container->read(activeBankAccountsProvider).state();
    m_ids.clear();
    std::vector<DropdownItem<QString>> items;
    if (state.hasValue()) {
      for (const BankAccountModel& a : state.value()) {
        m_ids << a.id;
        items.push_back({a.id, a.bankName + QStringLiteral(" - ") + a.accountName});
      }
    }
    // Deletion waits for the event loop, as the old dropdown may still be handling an event. It is
    // hidden at once so that it isn't seen beside its successor, and the null pointer tells
    // follow() that there is none.
    if (m_bank) {
      m_bank->hide();
      m_bank->deleteLater();
      m_bank = nullptr;
    }
    if (!items.empty()) {
      CustomDropdownField<QString>::Options o;
      o.label = QStringLiteral("Receiving Bank Account");
      // An account the user chose stays selected as long as the new list has it. The list isn't
      // empty here, so first() is valid.
      o.value = m_bankId && m_ids.contains(*m_bankId) ? *m_bankId : m_ids.first();
      o.items = std::move(items);
      o.isDark = m_dark;
      o.onChanged = [this](const QString& id) { m_bankId = id; };
      m_bank = new CustomDropdownField<QString>(std::move(o), m_bankHolder);
      m_bank->setObjectName(QStringLiteral("repairBankAccount"));
      m_bankColumn->addWidget(m_bank);
    }
    // Comes last because the holder's visibility depends on whether m_bank was set.
    follow();
  }

  // Closes the dialog with the answer, or shows a toast and leaves it open with the input intact.
  // Collections and refunds are checked against m_limit; a downpayment is checked by its own rule,
  // without the limit.
  void submit() {
    RepairMoneyAnswer a;
    a.method = m_method;
    a.at = m_at;
    std::optional<double> amount;
    QString refusal;
    switch (m_kind) {
      case RepairMoneyKind::collection:
        amount = D::acceptedAmount(m_amount->text(), m_limit);
        refusal = QStringLiteral("Invalid payment amount");
        break;
      case RepairMoneyKind::refund:
        amount = D::acceptedAmount(m_amount->text(), m_limit);
        refusal = QStringLiteral("Invalid refund amount");
        break;
      case RepairMoneyKind::downpayment:
        amount = D::acceptedDownpayment(m_amount->text());
        refusal = QStringLiteral("Invalid downpayment amount");
        break;
    }
    if (!amount) {
      AppToast::showError(refusal);
      return;
    }
    a.amount = *amount;
    // Copied whatever the method is: the cash source is "TILL" unless Cash Safe was clicked, and
    // an account id stays after a switch back to cash. A reader of the answer has to look at the
    // method first.
    a.cashSource = m_cashSource;
    a.bankAccountId = m_bankId;
    OverlayHost::pop(this, a);
  }

  // Null for refunds and downpayments, so it may be used in collection code alone.
  ProviderContainer* m_container;
  RepairMoneyKind m_kind;
  bool m_dark;
  double m_limit;
  QDateTime m_at;
  QString m_title;
  QString m_method;
  QString m_cashSource = QStringLiteral("TILL");
  std::optional<QString> m_bankId;
  // Account ids in the order of the dropdown's items, rebuilt together with them.
  QStringList m_ids;
  Subscription m_accounts;
  CustomTextField* m_amount = nullptr;
  QWidget* m_methodField = nullptr;
  QWidget* m_cashTrack = nullptr;
  QPushButton* m_till = nullptr;
  QPushButton* m_safe = nullptr;
  QWidget* m_bankHolder = nullptr;
  QVBoxLayout* m_bankColumn = nullptr;
  CustomDropdownField<QString>* m_bank = nullptr;
  TapFrame* m_dateBox = nullptr;
  QLabel* m_dateText = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_confirm = nullptr;
};

// Shows the panel and waits for its answer. The title is read before the panel is handed to the
// overlay. A click outside doesn't close the dialog, so a half-filled form isn't lost by accident.
QCoro::Task<std::optional<RepairMoneyAnswer>> repairMoneyOpen(QWidget* context, RepairMoneyPanel* panel) {
  OverlayOptions options;
  options.title = panel->title();
  options.barrierDismissible = false;
  QCoro::Task<std::optional<RepairMoneyAnswer>> shown =
      OverlayHost::showDialog<RepairMoneyAnswer>(context, panel, std::move(options));
  co_return co_await std::move(shown);
}

}  // namespace

namespace RepairPaymentDialogs {

// The panel keeps the container's address, so the container must outlive the dialog. The currency
// code is taken by value, which gives the coroutine its own copy across the wait.
QCoro::Task<std::optional<RepairCollectionEntry>> showRecordPaymentDialog(QWidget* context,
                                                                          ProviderContainer& container,
                                                                          QString currencyCode, bool isDark,
                                                                          double balance) {
  auto* panel =
      new RepairMoneyPanel(&container, RepairMoneyKind::collection, currencyCode, isDark, balance, std::nullopt);
  QCoro::Task<std::optional<RepairMoneyAnswer>> open = repairMoneyOpen(context, panel);
  const std::optional<RepairMoneyAnswer> a = co_await std::move(open);
  if (!a) co_return std::nullopt;
  RepairCollectionEntry e;
  e.amount = a->amount;
  e.method = a->method;
  e.at = a->at;
  e.cashSource = a->cashSource;
  e.bankAccountId = a->bankAccountId;
  co_return e;
}

QCoro::Task<std::optional<RepairRefundEntry>> showRefundPaymentDialog(QWidget* context, QString currencyCode,
                                                                      bool isDark, double paid) {
  // A null container is fine here, because the refund panel builds neither the bank field nor its
  // listener.
  auto* panel = new RepairMoneyPanel(nullptr, RepairMoneyKind::refund, currencyCode, isDark, paid, std::nullopt);
  QCoro::Task<std::optional<RepairMoneyAnswer>> open = repairMoneyOpen(context, panel);
  const std::optional<RepairMoneyAnswer> a = co_await std::move(open);
  if (!a) co_return std::nullopt;
  RepairRefundEntry e;
  e.amount = a->amount;
  e.method = a->method;
  e.at = a->at;
  co_return e;
}

// The paid amount is what the field starts with and not an upper bound, so a higher downpayment
// isn't refused for exceeding it. The result carries the amount and the method, without a time.
QCoro::Task<std::optional<RepairDownpaymentEntry>> showUpdateDownpaymentDialog(QWidget* context, QString currencyCode,
                                                                               std::optional<QString> method,
                                                                               bool isDark, double paid) {
  auto* panel = new RepairMoneyPanel(nullptr, RepairMoneyKind::downpayment, currencyCode, isDark, paid, method);
  QCoro::Task<std::optional<RepairMoneyAnswer>> open = repairMoneyOpen(context, panel);
  const std::optional<RepairMoneyAnswer> a = co_await std::move(open);
  if (!a) co_return std::nullopt;
  RepairDownpaymentEntry e;
  e.amount = a->amount;
  e.method = a->method;
  co_return e;
}

}  // namespace RepairPaymentDialogs
