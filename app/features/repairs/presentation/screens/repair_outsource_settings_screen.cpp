/*
 * Edits and saves the outsourcing part of one repair job. The constructor builds the widgets once;
 * after that m_values holds the form's state, the card reports, pickers and text fields write into
 * it, and render() draws from it together with the loading, saving and error flags. A job handed
 * over fills the form at once, otherwise fetchDetails() loads it first. Saving checks m_values,
 * sends the update and closes the page with the job that came back. Loads, saves and pickers are
 * coroutines that can finish after the page is gone, so they check a QPointer after waiting and
 * before touching members.
 */
#include "features/repairs/presentation/screens/repair_outsource_settings_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/widgets/repair_outsource_settings_screen/outsource_settings_cards.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/fitting_scroll.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/time_picker_dialog.h"
#include "pickers/select_vendor_bottom_sheet.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>

#include <any>

namespace F = RepairOutsourceForm;

namespace {

// The two limits bound the days that all three date fields of the form offer.
QDate outsourceSettingsFirstDay() { return QDate(2020, 1, 1); }
QDate outsourceSettingsLastDay() { return QDate(2100, 1, 1); }

// One day picked in the calendar preset to `preset`, or none when dismissed.
QCoro::Task<std::optional<QDate>> outsourceSettingsDay(QWidget* context, QDateTime preset) {
  // The calendar works with ranges, so the single preset day goes in as a range that starts and
  // ends at the same moment. Of the answer just the start is used, and its time of day is dropped.
  DateTimeRange initial{preset, preset};
  QCoro::Task<std::optional<DateTimeRange>> pick = AppCalendarDialog::pick(
      context, std::optional<DateTimeRange>(initial), outsourceSettingsFirstDay(), outsourceSettingsLastDay(), false);
  const std::optional<DateTimeRange> range = co_await std::move(pick);
  if (!range) co_return std::nullopt;
  co_return range->start.date();
}

}  // namespace

// The order matters: buildForm() needs m_dark and m_body, and fill() and render() need the widgets
// buildForm() makes. With a job the content shows at once without a request; without one,
// fetchDetails() puts the page into its loading state itself.
RepairOutsourceSettingsScreen::RepairOutsourceSettingsScreen(ProviderContainer& container, AppRouter& router,
                                                             QString id, std::optional<RepairModel> job,
                                                             QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)), m_job(std::move(job)) {
  setObjectName(QStringLiteral("repairOutsourceSettingsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Outsource Settings");
  column->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options o;
  o.isDark = m_dark;
  o.loadingName = QStringLiteral("Loading repair details");
  // Retry runs the same load as opening does, and that load clears the old error before it starts.
  o.onRetry = [this] { runDetached(fetchDetails(), "OutsourceSettings.retry"); };
  o.errorObjectName = QStringLiteral("outsourceSettingsError");
  o.retryObjectName = QStringLiteral("outsourceSettingsRetry");
  o.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(Tokens::of(this).danger);
  m_body = new AsyncView(o, this);
  column->addWidget(m_body, 1);
  buildForm();
  if (m_job) {
    fill();
    render();
  } else {
    runDetached(fetchDetails(), "OutsourceSettings.fetch");
  }
}

RepairOutsourceSettingsScreen::~RepairOutsourceSettingsScreen() = default;

// The clock for the preset dates, and the moment handed to the form rules, come from the time
// service and not from the device's own clock.
QDateTime RepairOutsourceSettingsScreen::now() const { return TimeSyncService::instance().nowSriLanka(); }

// Builds both pages of the form stack and the save button once. Later changes show, hide or refill
// these widgets and do not create them again.
void RepairOutsourceSettingsScreen::buildForm() {
  auto* scroll = new FittingScroll(m_body);
  auto* page = new QWidget(scroll);
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(16, 16, 16, 24);
  auto* form = new QWidget(page);
  form->setMaximumWidth(kMaxFormWidth);
  outer->addStretch(0);
  outer->addWidget(form, 1, Qt::AlignTop);
  outer->addStretch(0);
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  // Page 0 is the fields and page 1 the saving notice. render() selects them by number, so the
  // order of the two addWidget calls must stay.
  m_formStack = new QStackedWidget(form);
  // The form.
  auto* fields = new QWidget(m_formStack);
  auto* fieldsColumn = new QVBoxLayout(fields);
  fieldsColumn->setContentsMargins(0, 0, 0, 0);
  fieldsColumn->setSpacing(16);
  auto* switchCard = new Card(m_dark, QStringLiteral("outsourceSwitchCard"), fields);
  auto* switchRow = new QHBoxLayout(switchCard);
  switchRow->setContentsMargins(20, 14, 20, 14);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(PanelParts::label(QStringLiteral("Outsource this Repair"),
                                     AppTextStyles::bodyLarge(m_dark).withWeight(700), switchCard));
  texts->addWidget(PanelParts::label(QStringLiteral("Send this item to an external service partner"),
                                     AppTextStyles::bodySmall(m_dark, true), switchCard, Qt::AlignLeft, true));
  switchRow->addLayout(texts, 1);
  m_switch = new AppSwitch(switchCard);
  m_switch->setObjectName(QStringLiteral("outsourceSwitch"));
  m_switch->setAccessibleName(QStringLiteral("Outsource this Repair"));
  connect(m_switch, &AppSwitch::toggled, this, [this](bool on) {
    // Reacts just when the switch differs from m_values, so a toggle that already agrees with the
    // form does not run the switching rules again.
    if (on != m_values.outsourced) setOutsourced(on);
  });
  switchRow->addWidget(m_switch, 0, Qt::AlignVCenter);
  fieldsColumn->addWidget(switchCard);

  CustomTextFieldOptions tracking;
  tracking.label = QStringLiteral("Tracking Number / Reference");
  tracking.isDark = m_dark;
  // Typing goes straight into m_values without a render(), so the cards are not redrawn at each
  // keystroke.
  tracking.onChanged = [this](const QString& t) { m_values.trackingText = t; };
  m_tracking = new CustomTextField(tracking, nullptr);
  m_tracking->setObjectName(QStringLiteral("outsourceTracking"));
  // The currency symbol is read once, while the form is built, and becomes a fixed part of the
  // label.
  const QString symbol = CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
  CustomTextFieldOptions cost;
  cost.label = QStringLiteral("Outsource Cost (") + symbol + QLatin1Char(')');
  cost.keyboardType = KeyboardKind::decimal;
  cost.isDark = m_dark;
  // Uses the same parser as the save, so the field and saveSettings() agree on which texts count
  // as a cost.
  cost.validator = [](const QString& t) -> std::optional<QString> {
    return F::cost(t) ? std::nullopt : std::optional<QString>(F::kCostError);
  };
  cost.onChanged = [this](const QString& t) { m_values.costText = t; };
  m_cost = new CustomTextField(cost, nullptr);
  m_cost->setObjectName(QStringLiteral("outsourceCost"));

  // One set of callbacks serves all three cards. Choices that need no dialog change m_values and
  // redraw at once; those that open one run as detached coroutines.
  OutsourceCardReports reports;
  reports.onPickVendor = [this] { runDetached(pickVendor(), "OutsourceSettings.vendor"); };
  reports.onStatus = [this](const QString& s) {
    // The rule gets the current time along with the status and may change more of m_values than
    // the status, so the whole form is drawn again.
    F::chooseStatus(m_values, s, now());
    render();
  };
  reports.onPaymentStatus = [this](const QString& s) {
    F::choosePaymentStatus(m_values, s, now());
    render();
  };
  reports.onPickPaidDate = [this] { runDetached(pickPaidDate(), "OutsourceSettings.paid"); };
  reports.onPickSentDate = [this] { runDetached(pickSentDate(), "OutsourceSettings.sent"); };
  reports.onPickReturnedDate = [this] { runDetached(pickReturnedDate(), "OutsourceSettings.returned"); };
  m_cards = new QWidget(fields);
  m_cardsLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_cards);
  m_cardsLayout->setContentsMargins(0, 0, 0, 0);
  m_cardsLayout->setSpacing(16);
  m_partner = new PartnerStatusCard(m_dark, m_tracking, reports, m_cards);
  // Financials and timeline share one column, so the wide layout has two columns: the partner card
  // on the left, these two stacked on the right.
  m_rightColumn = new QWidget(m_cards);
  auto* right = new QVBoxLayout(m_rightColumn);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(16);
  m_financials = new FinancialsCard(m_dark, m_cost, reports, m_rightColumn);
  m_timeline = new TimelineCard(m_dark, reports, m_rightColumn);
  right->addWidget(m_financials);
  right->addWidget(m_timeline);
  right->addStretch(1);
  m_cardsLayout->addWidget(m_partner, 1);
  m_cardsLayout->addWidget(m_rightColumn, 1);
  fieldsColumn->addWidget(m_cards);
  fieldsColumn->addStretch(1);
  m_formStack->addWidget(fields);

  // The save in flight.
  auto* saving = new QWidget(m_formStack);
  saving->setObjectName(QStringLiteral("outsourceSaving"));
  auto* savingColumn = new QVBoxLayout(saving);
  savingColumn->setContentsMargins(0, 48, 0, 48);
  savingColumn->setSpacing(12);
  savingColumn->addWidget(new ProgressRing(QStringLiteral("Saving outsource details"), saving), 0, Qt::AlignHCenter);
  savingColumn->addWidget(PanelParts::label(QStringLiteral("Saving outsource details..."),
                                            AppTextStyles::bodyMedium(m_dark, true), saving, Qt::AlignCenter));
  m_formStack->addWidget(saving);
  column->addWidget(m_formStack);

  AppButtonOptions save;
  save.label = QStringLiteral("Save Settings");
  save.fullWidth = true;
  save.isDark = m_dark;
  save.onPressed = [this] { runDetached(saveSettings(), "OutsourceSettings.save"); };
  // The button lies below the stack and not inside page 0, so switching to the saving page does
  // not hide it; render() does that separately.
  m_save = new AppButton(save, form);
  m_save->setObjectName(QStringLiteral("outsourceSave"));
  column->addWidget(m_save);
  column->addStretch(1);

  scroll->setContent(page);
  m_body->setContentPage(scroll);
}

// Replaces the form's values with those of the job, dropping what was typed before. The two text
// fields are set here because render() does not set their text itself.
void RepairOutsourceSettingsScreen::fill() {
  if (!m_job) return;
  m_values = F::fromJob(*m_job);
  m_cost->setText(m_values.costText);
  m_tracking->setText(m_values.trackingText);
}

// Applies the switch to m_values first. Turning it off also empties the two text fields, which
// would otherwise still show the old cost and reference when the cards come back.
void RepairOutsourceSettingsScreen::setOutsourced(bool on) {
  F::setOutsourced(m_values, on, now());
  if (!on) {
    m_cost->setText(QString());
    m_tracking->setText(QString());
  }
  render();
}

QString RepairOutsourceSettingsScreen::shownBody() const { return m_body->stateName(); }

// Loading wins over an error, and an error over the form. The first two return early, so the
// form's widgets keep their last state until content is shown again.
void RepairOutsourceSettingsScreen::render() {
  if (m_loading) {
    m_body->showLoading();
    return;
  }
  if (m_error) {
    m_body->showError(QStringLiteral("Error loading repair details: ") + *m_error);
    return;
  }
  m_formStack->setCurrentIndex(m_saving ? 1 : 0);
  PanelParts::showWhen(m_save, !m_saving);
  {
    // Setting the switch from code would emit toggled like a user's tap. The blocker keeps drawing
    // from reaching the handler that changes m_values.
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(m_values.outsourced);
  }
  PanelParts::showWhen(m_cards, m_values.outsourced);
  m_partner->show(m_values);
  m_financials->show(m_values);
  m_timeline->show(m_values);
  placeCards();
  m_body->showContent();
}

void RepairOutsourceSettingsScreen::placeCards() {
  // Measures the window and not this widget: at 899 pixels the cards are stacked, at 900 they
  // stand side by side.
  const bool wide = window()->width() >= kWideFrom;
  if (wide == m_wide && m_cardsLayout->direction() != QBoxLayout::TopToBottom) return;
  m_wide = wide;
  m_cardsLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void RepairOutsourceSettingsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeCards();
}

// Loads the job and refills the form. A failure leaves m_job and m_values as they were and shows
// the error view, whose retry comes back here.
QCoro::Task<> RepairOutsourceSettingsScreen::fetchDetails() {
  const QPointer<QWidget> alive(this);
  m_loading = true;
  m_error.reset();
  render();
  // The shared pointer keeps the notifier alive through the wait, even if the page closes
  // meanwhile.
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  try {
    QCoro::Task<RepairModel> load = repairs->getRepairDetail(m_id);
    RepairModel job = co_await std::move(load);
    if (!alive) co_return;
    m_job = std::move(job);
    fill();
  } catch (const std::exception& e) {
    // The page may be gone on the failure path too, so the check is repeated before m_error is
    // written.
    if (!alive) co_return;
    m_error = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
  }
  m_loading = false;
  render();
}

// Checks the form, sends the update and closes the page on success. On failure the page stays open
// with m_values unchanged, so the user can save again without retyping.
QCoro::Task<> RepairOutsourceSettingsScreen::saveSettings() {
  const QPointer<QWidget> alive(this);
  // m_saving is set before the first wait, so a second call made during a save ends here and sends
  // nothing.
  if (m_saving) co_return;
  if (const std::optional<QString> why = F::saveError(m_values)) {
    // The toast gives the reason in each case; a wrong cost is also marked at its own field.
    if (*why == F::kCostError) m_cost->validate();
    AppToast::showError(*why);
    co_return;
  }
  // A cost text that passes the check above but does not parse is sent as 0.0.
  const double cost = F::cost(m_values.costText).value_or(0.0);
  const OrderedJson body = F::body(m_values, cost);
  m_saving = true;
  render();
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  std::optional<RepairModel> saved;
  std::optional<QString> failure;
  // C++ does not allow co_await inside a catch block, so the handler just sets this flag and the
  // follow-up read runs after it.
  bool unread = false;
  try {
    QCoro::Task<RepairModel> update = repairs->updateRepair(m_id, body);
    saved = co_await std::move(update);
  } catch (const RepairReplyUnread&) {
    unread = true;
  } catch (const std::exception& e) {
    failure = ErrorText::of(e);
  }
  if (unread) {
    // Accepted without the job in the reply: read it.
    try {
      QCoro::Task<RepairModel> load = repairs->getRepairDetail(m_id);
      saved = co_await std::move(load);
    } catch (const std::exception& e) {
      // The update was accepted, but without a job to hand back the page cannot close with a
      // result, so a failed read ends in the error toast below.
      failure = ErrorText::of(e);
    }
  }
  // Leaving the page does not stop the request; its outcome then passes without a toast or a pop.
  if (!alive) co_return;
  m_saving = false;
  if (saved) {
    AppToast::showSuccess(QStringLiteral("Outsource details updated successfully"));
    // The job travels as std::any to whoever opened the page. There is no render() before it, so
    // the saving notice stays up until the page closes.
    m_router.pop(std::any(*saved));
    co_return;
  }
  AppToast::showError(QStringLiteral("Failed to update outsource details: ") + failure.value_or(QString()));
  render();
}

QCoro::Task<> RepairOutsourceSettingsScreen::pickVendor() {
  const QPointer<QWidget> alive(this);
  // The sheet's callback holds its own share of this box, so it stays valid independently of the
  // coroutine. It remains empty when the sheet closes without a choice, and the old partner is
  // then kept.
  auto chosen = std::make_shared<std::optional<VendorModel>>();
  QCoro::Task<> sheet =
      SelectVendorBottomSheet::show(this, m_container, [chosen](const VendorModel& v) { *chosen = v; });
  co_await std::move(sheet);
  if (!alive || !*chosen) co_return;
  m_values.vendor = **chosen;
  render();
}

// Asks for the day, then the time. Dismissing either dialog leaves the paid date as it was,
// because m_values is written after both answers.
QCoro::Task<> RepairOutsourceSettingsScreen::pickPaidDate() {
  const QPointer<QWidget> alive(this);
  // Taken once, so both dialogs start from the same moment: a paid date of 5 March 14:30 opens the
  // calendar on 5 March and the time picker at 14:30.
  const QDateTime preset = m_values.paidDate.value_or(now());
  QCoro::Task<std::optional<QDate>> dayPick = outsourceSettingsDay(this, preset);
  const std::optional<QDate> day = co_await std::move(dayPick);
  if (!alive || !day) co_return;
  QCoro::Task<std::optional<QTime>> timePick = TimePickerDialog::pick(this, preset.time());
  const std::optional<QTime> time = co_await std::move(timePick);
  if (!alive || !time) co_return;
  m_values.paidDate = F::dayAt(*day, *time);
  render();
}

// Unlike the paid date, the sent date is picked as a day alone, without a time dialog.
QCoro::Task<> RepairOutsourceSettingsScreen::pickSentDate() {
  const QPointer<QWidget> alive(this);
  QCoro::Task<std::optional<QDate>> dayPick = outsourceSettingsDay(this, m_values.sentDate.value_or(now()));
  const std::optional<QDate> day = co_await std::move(dayPick);
  if (!alive || !day) co_return;
  m_values.sentDate = F::dayStart(*day);
  render();
}

QCoro::Task<> RepairOutsourceSettingsScreen::pickReturnedDate() {
  const QPointer<QWidget> alive(this);
  // While the status still says the item is out for repair there is no return to date, so the
  // calendar does not open.
  if (m_values.status == QLatin1String("SENT_FOR_REPAIR")) co_return;
  QCoro::Task<std::optional<QDate>> dayPick = outsourceSettingsDay(this, m_values.returnedDate.value_or(now()));
  const std::optional<QDate> day = co_await std::move(dayPick);
  if (!alive || !day) co_return;
  m_values.returnedDate = F::dayStart(*day);
  render();
}
