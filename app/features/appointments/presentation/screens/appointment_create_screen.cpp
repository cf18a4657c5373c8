/*
 * Builds and runs the form that books a new appointment or edits a stored one, then saves it
 * through the shared appointment notifier. The constructor either fills the form at once, from a
 * given appointment or from defaults, or loads the appointment by its id first; both ways meet in
 * fill(), which builds the widgets and opens the form for use. While the user works, m_input holds
 * the day, time, choices and customer, but the title, description and notes stay in their fields
 * until input() merges them. The customer card is redrawn from m_input and the shared customer
 * list, whose changes arrive through customersChanged(). Slow work runs in static coroutines that
 * hold the screen by QPointer and test it after waiting, because the screen may be closed
 * meanwhile.
 */
#include "features/appointments/presentation/screens/appointment_create_screen.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/duration_label.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/field_box.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/time_picker_dialog.h"
#include "core/widgets/touch_field.h"
#include "shared/widgets/booking_customer_card.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

// A field of more than one line gets the same minimum and maximum, so a 3-line field is 3 lines
// high from the start instead of growing. A one-line field keeps the option defaults for its
// minimum and keyboard.
CustomTextField* appointmentFormInput(const QString& hint, int lines, bool dark, QWidget* parent) {
  CustomTextFieldOptions o;
  o.hintText = hint;
  o.isDark = dark;
  o.maxLines = lines;
  if (lines > 1) {
    o.minLines = lines;
    o.keyboardType = KeyboardKind::multiline;
  }
  auto* field = new CustomTextField(std::move(o), parent);
  return field;
}

// The English locale is named outright, so the wording does not follow the device's language.
QString appointmentFormDateText(QDate day) { return QLocale(QLocale::English).toString(day, "ddd, d MMM yyyy"); }
// Twelve-hour clock without a leading zero: 14:05 gives "2:05 PM".
QString appointmentFormTimeText(QTime time) { return QLocale(QLocale::English).toString(time, "h:mm AP"); }

CustomerCardPerson appointmentFormPerson(const CustomerModel& c) { return {c.customerName, c.phone}; }

// Returns a copy, not a pointer into the list: the next search may replace the shared customers
// while the form still needs the record. An id that is not among the loaded customers gives
// nullopt.
std::optional<CustomerModel> appointmentFormFind(const CustomerState& state, const QString& id) {
  for (const CustomerModel& c : state.customers) {
    if (c.id == id) return c;
  }
  return std::nullopt;
}

}  // namespace

AppointmentCreateScreen::AppointmentCreateScreen(ProviderContainer& container, AppRouter& router,
                                                 std::optional<QString> id, std::optional<AppointmentModel> appointment,
                                                 std::optional<QString> customerId, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)) {
  setObjectName(QStringLiteral("appointmentCreateScreen"));
  // Read once, before any widget is made; every part built later takes its colours from this
  // value.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = isEditing() ? QStringLiteral("Edit Appointment") : QStringLiteral("Book Appointment");
  bar.centerTitle = true;
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading appointment");
  states.ringDiameter = 40;
  states.errorHeading = QStringLiteral("Could not load the appointment");
  // loadById needs an id, so without one a retry does nothing.
  states.onRetry = [this] {
    if (m_id) runDetached(loadById(this, *m_id), "AppointmentForm.retry");
  };
  states.errorObjectName = QStringLiteral("appointmentFormError");
  states.retryObjectName = QStringLiteral("appointmentFormRetry");
  m_body = new AsyncView(std::move(states), this);
  layout->addWidget(m_body, 1);

  // The shared customer list lives while the form shows.
  m_customers = container.listenState(
      customerProvider, [this](const CustomerState&, const CustomerState& now) { customersChanged(now); });

  // An appointment handed over by the opener fills the form directly, with no loading state and no
  // request.
  if (isEditing() && appointment) {
    fill(AppointmentFormInput::of(*appointment));
  } else if (isEditing()) {
    // Opened by its id alone: the stored appointment first, never the defaults.
    m_body->showLoading();
    runDetached(loadById(this, *m_id), "AppointmentForm.load");
  } else {
    // The customer to start with is kept apart from m_input: only the id is known here, and
    // customersChanged() moves it over once the shared list holds the matching record.
    if (customerId && !customerId->isEmpty()) m_preselect = customerId;
    // The default day and time start from the synchronised Sri Lanka clock, not from the device's
    // own time zone.
    fill(AppointmentFormInput::defaultsAt(TimeSyncService::instance().nowSriLanka()));
  }
}

AppointmentCreateScreen::~AppointmentCreateScreen() = default;

// Wraps content in a titled panel and appends it to m_cards. The order of the calls matters, since
// placeCards() splits the cards by their index. m_column must exist already, as it is the panel's
// parent.
QWidget* AppointmentCreateScreen::card(const QString& title, QWidget* content) {
  auto* panel = new Card(m_dark, QStringLiteral("appointmentFormCard"), m_column);
  panel->setAccessibleName(title);
  // Never squeezed below what it holds: the page scrolls instead.
  panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(12);
  col->addWidget(PanelParts::label(title, AppTextStyles::h3(m_dark), panel));
  // Contents are created without a parent; from here on the panel owns them.
  content->setParent(panel);
  col->addWidget(content);
  m_cards.append(panel);
  return panel;
}

// The order is fixed: buildForm() reads its starting values from m_input, and m_ready may only be
// set once the widgets exist, because it lets the pickers, submit() and customersChanged()
// through.
void AppointmentCreateScreen::fill(const AppointmentFormInput& in) {
  m_input = in;
  buildForm();
  m_ready = true;
  m_body->showContent();
  renderCustomer();
  if (isVisible()) placeCards();
}

// Creates the widgets from m_input, wires their edits back into it, and fills m_cards in the order
// details, day and time, classification, customer, notes, button. Layout and tab order both depend
// on that sequence.
void AppointmentCreateScreen::buildForm() {
  auto* scroll = new QScrollArea(m_body);
  scroll->setObjectName(QStringLiteral("appointmentFormScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  m_column = new QWidget;
  m_column->setObjectName(QStringLiteral("appointmentFormPage"));
  auto* col = new QVBoxLayout(m_column);
  col->setContentsMargins(0, 20, 0, 32);
  col->setSpacing(16);
  auto* columns = new QWidget(m_column);
  m_columns = new QHBoxLayout(columns);
  m_columns->setContentsMargins(0, 0, 0, 0);
  m_columns->setSpacing(20);
  m_left = new QVBoxLayout;
  m_left->setSpacing(16);
  m_right = new QVBoxLayout;
  m_right->setSpacing(16);
  m_columns->addLayout(m_left, 1);
  m_columns->addLayout(m_right, 1);
  col->addWidget(columns);
  col->addStretch();
  m_form = new Form(m_column);

  // Every part is made in reading order: the keys follow it.
  auto* details = new QWidget;
  auto* detailsCol = new QVBoxLayout(details);
  detailsCol->setContentsMargins(0, 0, 0, 0);
  detailsCol->setSpacing(12);
  CustomTextField* title = appointmentFormInput(QStringLiteral("Title"), 1, m_dark, details);
  title->setText(m_input.title);
  title->setValidator(FormValidators::required(QStringLiteral("Title is required")));
  if (title->input()) title->input()->setAccessibleName(QStringLiteral("Title"));
  // Title, duration, type and status are registered with m_form, so validateAll() in submit()
  // covers them. The description and notes are optional and stay outside it.
  m_titleField = m_form->add(new TextFormField(title));
  m_description = appointmentFormInput(QStringLiteral("Description (optional)"), 2, m_dark, details);
  m_description->setText(m_input.description);
  if (m_description->input()) m_description->input()->setAccessibleName(QStringLiteral("Description"));
  detailsCol->addWidget(title);
  detailsCol->addWidget(m_description);

  auto* when = new QWidget;
  auto* whenCol = new QVBoxLayout(when);
  whenCol->setContentsMargins(0, 0, 0, 0);
  whenCol->setSpacing(12);
  auto* pair = new QHBoxLayout;
  pair->setSpacing(12);
  auto* date = new TouchField(LineIcon::calendar, QStringLiteral("Date"), m_dark, when);
  auto* time = new TouchField(LineIcon::clock, QStringLiteral("Time"), m_dark, when);
  // The clicks go through pickDate() and pickTime(), which ignore them until m_ready is set.
  connect(date, &QAbstractButton::clicked, this, [this] { pickDate(); });
  connect(time, &QAbstractButton::clicked, this, [this] { pickTime(); });
  m_date = date;
  m_time = time;
  // The date is the longer text: it takes the larger share of a narrow row.
  pair->addWidget(m_date, 3);
  pair->addWidget(m_time, 2);
  whenCol->addLayout(pair);
  ChoiceFormField::Options duration;
  duration.label = QStringLiteral("Duration");
  // Each entry pairs the minutes as text with a readable label, so the field's value turns back
  // into a number when edited. The current duration is passed in when the choices are asked for.
  for (int minutes : AppointmentFormInput::durationChoices(m_input.durationMinutes)) {
    duration.entries.emplace_back(QString::number(minutes), durationLabel(minutes));
  }
  duration.value = QString::number(m_input.durationMinutes);
  duration.isDark = m_dark;
  m_duration = m_form->add(new ChoiceFormField(std::move(duration), when));
  connect(m_duration, &FormFieldBase::edited, this, [this] {
    bool ok = false;
    const int minutes = m_duration->value().toInt(&ok);
    // A value that is not a number falls back to half an hour: "45" stores 45, an empty choice
    // stores 30.
    m_input.durationMinutes = ok ? minutes : 30;
  });
  whenCol->addWidget(m_duration->widget());
  // Needs both touch fields in place; it writes the starting day and time into them.
  showDateTime();

  auto* kind = new QWidget;
  auto* kindCol = new QVBoxLayout(kind);
  kindCol->setContentsMargins(0, 0, 0, 0);
  kindCol->setSpacing(12);
  ChoiceFormField::Options type;
  type.label = QStringLiteral("Type");
  for (const QString& value : AppointmentFormInput::typeChoices(m_input.type)) {
    type.entries.emplace_back(value, AppointmentFormInput::choiceLabel(value));
  }
  type.value = m_input.type;
  type.isDark = m_dark;
  m_type = m_form->add(new ChoiceFormField(std::move(type), kind));
  // An emptied choice is stored as "service", so editing this field never leaves the type blank.
  connect(m_type, &FormFieldBase::edited, this,
          [this] { m_input.type = m_type->value().isEmpty() ? QStringLiteral("service") : m_type->value(); });
  kindCol->addWidget(m_type->widget());
  // Only an edit offers the status. For a new booking m_status stays null, which is why the tab
  // chain below tests it.
  if (isEditing()) {
    ChoiceFormField::Options status;
    status.label = QStringLiteral("Status");
    for (const QString& value : AppointmentFormInput::statusChoices(m_input.status)) {
      status.entries.emplace_back(value, AppointmentFormInput::choiceLabel(value));
    }
    status.value = m_input.status;
    status.isDark = m_dark;
    m_status = m_form->add(new ChoiceFormField(std::move(status), kind));
    // As with the type, an emptied choice gets a fixed value, here "scheduled".
    connect(m_status, &FormFieldBase::edited, this,
            [this] { m_input.status = m_status->value().isEmpty() ? QStringLiteral("scheduled") : m_status->value(); });
    kindCol->addWidget(m_status->widget());
  }

  card(QStringLiteral("Appointment Details"), details);
  card(QStringLiteral("Date & Time"), when);
  card(QStringLiteral("Classification"), kind);

  BookingCustomerCard::Options customer;
  customer.caption = QStringLiteral("Customer");
  customer.isDark = m_dark;
  customer.minSearchLength = 3;
  customer.onNew = [this] { runDetached(addNewCustomer(this), "AppointmentForm.newCustomer"); };
  customer.onSearch = [this](const QString& text) { searchCustomers(text); };
  customer.onPick = [this](int row) { pickCustomer(row); };
  customer.onClear = [this] { clearCustomer(); };
  m_customerCard = new BookingCustomerCard(std::move(customer), m_column);
  m_customerCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  // This card is not made by card(), so it is appended by hand. It has to be the fourth entry,
  // index 3, where the right column begins.
  m_cards.append(m_customerCard);

  m_notes = appointmentFormInput(QStringLiteral("Internal notes (optional)"), 3, m_dark, nullptr);
  m_notes->setText(m_input.notes);
  if (m_notes->input()) m_notes->input()->setAccessibleName(QStringLiteral("Notes"));
  card(QStringLiteral("Notes"), m_notes);

  AppButtonOptions button;
  button.label = isEditing() ? QStringLiteral("Update Appointment") : QStringLiteral("Book Appointment");
  button.fullWidth = true;
  button.isDark = m_dark;
  // The button and the form's own submit handler below both end in submit(), so the same checks
  // apply to either.
  button.onPressed = [this] { submit(); };
  m_submit = new AppButton(std::move(button), m_column);
  m_cards.append(m_submit);
  m_form->setOnSubmit([this] { submit(); });

  ResponsiveContentOptions wrap;
  wrap.maxWidth = 960;
  scroll->setWidget(new ResponsiveContentWrapper(m_column, wrap));
  scroll->widget()->setAutoFillBackground(false);
  m_body->setContentPage(scroll);
  // The new columns are still empty. Clearing the flag makes placeCards() fill them even when the
  // number of columns has not changed.
  m_placed = false;
  placeCards();

  // Tab follows the reading order: the details, the day and time, the choices,
  // the customer, the notes, then the button.
  QList<QWidget*> chain{m_titleField->focusTarget(), m_description->input(), m_date, m_time,
                        m_duration->focusTarget(),   m_type->focusTarget()};
  if (m_status) chain << m_status->focusTarget();
  chain << m_customerCard->focusChain();
  chain << m_notes->input() << m_submit;
  PanelParts::setTabChain(chain);
}

// Spreads m_cards over one or two columns. With two, indexes 0 to 2 go left and 3 to 5 go right;
// with one, all six go left in the same order. A card inserted ahead of the customer card would
// push the classification card to the right unless the 3 is changed too. Before the form is built
// there are no columns and nothing happens.
void AppointmentCreateScreen::placeCards() {
  if (!m_left) return;
  // The window's width decides, as for every page of the shell.
  const bool two = window()->width() >= kTwoColumnWidth;
  // Resizing calls this constantly, so the cards are only moved when the number of columns really
  // changes or none have been placed yet. Taking the items out below deletes the layout entries,
  // not the cards themselves.
  if (two == m_twoColumns && m_placed) return;
  m_twoColumns = two;
  m_placed = true;
  for (QBoxLayout* column : {m_left, m_right}) {
    while (QLayoutItem* item = column->takeAt(0)) delete item;
  }
  // Left: the details, the day and time, the choices; right: the customer, the
  // notes and the button. One column keeps the same order.
  for (int i = 0; i < m_cards.size(); ++i) (two && i >= 3 ? m_right : m_left)->addWidget(m_cards.at(i));
  m_left->addStretch(1);
  m_right->addStretch(1);
  // In one-column mode the right side holds nothing but its stretch; zero stretch and zero spacing
  // keep it from taking width from the left.
  m_columns->setStretch(0, 1);
  m_columns->setStretch(1, two ? 1 : 0);
  m_columns->setSpacing(two ? 20 : 0);
}

void AppointmentCreateScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeCards();
}

// The form may have been built in the constructor, before the window had its real width, so the
// columns are checked again here.
void AppointmentCreateScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  placeCards();
  // A screen can be shown more than once, but the customers are fetched only the first time. The
  // timer is bound to this screen and does not fire once it is destroyed.
  if (m_started) return;
  m_started = true;
  // After the first frame: the shared customer list's first page.
  QTimer::singleShot(0, this, [this] { runDetached(loadCustomers(this), "AppointmentForm.customers"); });
}

// Reports the body's state name, with "content" renamed to "form"; the other names pass through
// unchanged.
QString AppointmentCreateScreen::shownBody() const {
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("form") : state;
}

CustomTextField* AppointmentCreateScreen::titleField() const { return m_titleField ? m_titleField->input() : nullptr; }

// The full picture of what is entered: a copy of m_input with the three text fields read live.
// Reading m_input directly would give their starting texts. Before the form is built the fields
// are null and the stored values stand.
AppointmentFormInput AppointmentCreateScreen::input() const {
  AppointmentFormInput in = m_input;
  if (m_titleField) in.title = m_titleField->value();
  if (m_description) in.description = m_description->text();
  if (m_notes) in.notes = m_notes->text();
  return in;
}

void AppointmentCreateScreen::showDateTime() {
  // The casts are valid because buildForm() puts nothing but TouchField objects into m_date and
  // m_time.
  static_cast<TouchField*>(m_date)->setValue(appointmentFormDateText(m_input.date));
  static_cast<TouchField*>(m_time)->setValue(appointmentFormTimeText(m_input.time));
}

void AppointmentCreateScreen::pickDate() {
  if (m_ready) runDetached(pickDateTask(this), "AppointmentForm.date");
}

void AppointmentCreateScreen::pickTime() {
  if (m_ready) runDetached(pickTimeTask(this), "AppointmentForm.time");
}

// Offers days from 365 before today to 730 after it, with today taken from the Sri Lanka clock.
// The dialog works in ranges, so the current day goes in as a range that starts and ends on it,
// and only the start of the answer is used. Cancelling leaves the day as it was.
QCoro::Task<> AppointmentCreateScreen::pickDateTask(QPointer<AppointmentCreateScreen> self) {
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  const QDateTime day(self->m_input.date, QTime(0, 0));
  std::optional<DateTimeRange> initial = DateTimeRange{day, day};
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self, initial, today.addDays(-365), today.addDays(730), false);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  if (!self || !picked) co_return;
  self->m_input.date = picked->start.date();
  self->showDateTime();
}

QCoro::Task<> AppointmentCreateScreen::pickTimeTask(QPointer<AppointmentCreateScreen> self) {
  QCoro::Task<std::optional<QTime>> dialog = TimePickerDialog::pick(self, self->m_input.time);
  const std::optional<QTime> picked = co_await std::move(dialog);
  if (!self || !picked) co_return;
  // Rebuilt from hour and minute alone, so seconds are dropped: 14:05:30 becomes 14:05.
  self->m_input.time = QTime(picked->hour(), picked->minute());
  self->showDateTime();
}

// Fetches the stored appointment and fills the form, or shows the error page, whose retry comes
// back here. The screen is used untested before the first wait because a QCoro task starts running
// as soon as it is called.
QCoro::Task<> AppointmentCreateScreen::loadById(QPointer<AppointmentCreateScreen> self, QString id) {
  self->m_body->showLoading();
  // The shared pointer lives in the coroutine, so the notifier outlasts the request even if the
  // screen is closed.
  const std::shared_ptr<AppointmentNotifier> appointments = self->m_container.readShared(appointmentProvider);
  try {
    QCoro::Task<AppointmentModel> request = appointments->getAppointmentDetail(id);
    const AppointmentModel stored = co_await std::move(request);
    if (!self) co_return;
    self->fill(AppointmentFormInput::of(stored));
    // Customer changes that came in before the form was ready were ignored, so the list's present
    // state is applied now.
    self->customersChanged(self->m_container.read(customerProvider).state());
  } catch (const std::exception& e) {
    if (!self) co_return;
    self->m_body->showError(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
  }
}

// Loads the shared list's customers and then looks up a single one, but only if the form has a
// customer id whose record is still missing at that point.
QCoro::Task<> AppointmentCreateScreen::loadCustomers(QPointer<AppointmentCreateScreen> self) {
  const std::shared_ptr<CustomerNotifier> customers = self->m_container.readShared(customerProvider);
  QCoro::Task<> load = customers->fetchCustomers();
  co_await std::move(load);
  if (!self) co_return;
  // An edit's customer known only by its id and not among the first page: read
  // by its id.
  if (self->m_ready && self->m_input.customerId && !self->m_input.customer) {
    co_await findStoredCustomer(self, *self->m_input.customerId);
  }
}

QCoro::Task<> AppointmentCreateScreen::findStoredCustomer(QPointer<AppointmentCreateScreen> self, QString id) {
  // One lookup at a time: a second call returns at once without waiting for the first.
  if (!self || self->m_findingCustomer) co_return;
  self->m_findingCustomer = true;
  const std::shared_ptr<CustomerNotifier> customers = self->m_container.readShared(customerProvider);
  QCoro::Task<std::optional<CustomerModel>> lookup = customers->findOrRead(id);
  const std::optional<CustomerModel> found = co_await std::move(lookup);
  if (!self) co_return;
  self->m_findingCustomer = false;
  // Cleared or changed meanwhile: the user's choice stands.
  if (self->m_input.customerId != id || self->m_input.customer) co_return;
  if (found) {
    self->m_input.customer = found;
  } else {
    // The id stays in m_input; only the card's text changes, from the loading note to the
    // unavailable one.
    self->m_customerUnavailable = true;
  }
  self->renderCustomer();
}

// Runs on each change of the shared customer list and fills in whichever record the form still
// lacks, then redraws the card. A customer already held is never replaced.
void AppointmentCreateScreen::customersChanged(const CustomerState& state) {
  if (!m_ready) return;
  // The customer the screen was opened with is taken over once. Record and id are set together and
  // the preselection is dropped, so later list changes cannot apply it again.
  if (m_preselect && !m_input.customer && !state.customers.isEmpty()) {
    if (auto found = appointmentFormFind(state, *m_preselect)) {
      m_input.customer = found;
      m_input.customerId = found->id;
      m_preselect.reset();
    }
  }
  // For a stored appointment the id is known first; the record follows as soon as a loaded list
  // contains it.
  if (m_input.customerId && !m_input.customer) {
    if (auto found = appointmentFormFind(state, *m_input.customerId)) m_input.customer = found;
  }
  renderCustomer();
}

// Shows one of three states, in this order: the chosen customer's record, a placeholder while only
// the id is known, or the search with its matches. The order matters because a chosen customer has
// both record and id.
void AppointmentCreateScreen::renderCustomer() {
  if (!m_customerCard) return;
  if (m_input.customer) {
    m_customerCard->showSelected(appointmentFormPerson(*m_input.customer));
    return;
  }
  if (m_input.customerId) {
    // The stored customer, known by its id alone so far.
    m_customerCard->showSelected({m_customerUnavailable ? QStringLiteral("Customer details unavailable")
                                                        : QStringLiteral("Loading customer\u2026"),
                                  QString()});
    return;
  }
  QList<CustomerCardPerson> rows;
  const CustomerState& state = m_container.read(customerProvider).state();
  // Rows are the first entries of the shared list, in the same order and without gaps;
  // pickCustomer() relies on a row number being a list index.
  for (qsizetype i = 0; i < state.customers.size() && i < BookingCustomerCard::kShownRows; ++i) {
    rows.append(appointmentFormPerson(state.customers.at(i)));
  }
  m_customerCard->showSearch(rows, m_searchText);
}

void AppointmentCreateScreen::searchCustomers(const QString& text) {
  // Kept before the request starts, because each redraw hands the text back to the card together
  // with the new rows.
  m_searchText = text;
  runDetached(m_container.read(customerProvider).fetchCustomers(text), "AppointmentForm.search");
}

void AppointmentCreateScreen::pickCustomer(int row) {
  const CustomerState& state = m_container.read(customerProvider).state();
  // The row is looked up in the list as it is now, which may be shorter than when the rows were
  // drawn; a row outside it is ignored.
  if (row < 0 || row >= state.customers.size()) return;
  m_input.customer = state.customers.at(row);
  m_input.customerId = m_input.customer->id;
  m_preselect.reset();
  renderCustomer();
}

void AppointmentCreateScreen::clearCustomer() {
  m_input.customer.reset();
  m_input.customerId.reset();
  m_customerUnavailable = false;
  // Without this, the next list change would find no customer chosen and put the preselected one
  // straight back.
  m_preselect.reset();
  m_searchText.clear();
  renderCustomer();
  // The shared list may still hold the last search's matches, so it is requested again with an
  // empty text.
  runDetached(m_container.read(customerProvider).fetchCustomers(QString()), "AppointmentForm.clear");
}

// Opens the customer form over this one and waits for its result. A saved customer becomes the
// chosen one directly, without having to appear in the shared list.
QCoro::Task<> AppointmentCreateScreen::addNewCustomer(QPointer<AppointmentCreateScreen> self) {
  AppRouter* router = &self->m_router;
  QVariantMap extra;
  extra.insert(QStringLiteral("returnCreated"), true);
  QCoro::Task<std::any> pushed = router->push(QStringLiteral("/customers/create"), std::any(extra));
  const std::any result = co_await std::move(pushed);
  if (!self) co_return;
  // The pointer form of any_cast gives null for an empty result or another type, so leaving the
  // customer form without a new record changes nothing here.
  const auto* created = std::any_cast<CustomerModel>(&result);
  if (!created) co_return;
  self->m_input.customer = *created;
  self->m_input.customerId = created->id;
  self->m_preselect.reset();
  self->renderCustomer();
}

// The flag makes submit() refuse a second save, and the button shows the same state.
void AppointmentCreateScreen::setSubmitting(bool submitting) {
  m_submitting = submitting;
  if (m_submit) m_submit->setLoading(submitting);
}

void AppointmentCreateScreen::submit() {
  // Nothing leaves before the stored appointment is in, or while a save runs.
  if (!m_ready || m_submitting) return;
  const bool valid = m_form->validateAll();
  m_form->resetSubmitted();
  if (!valid) return;
  // Set before the task starts: save() runs at once up to its first wait, and it is save() that
  // clears the flag when it ends.
  setSubmitting(true);
  runDetached(save(this, input()), "AppointmentForm.save");
}

// Works on its own copy of the entries, so typing during the request does not alter what is sent.
// With an id it sends the changes, without one it creates the appointment. If the screen is gone
// by the time of the answer, no message is shown and nothing is closed.
QCoro::Task<> AppointmentCreateScreen::save(QPointer<AppointmentCreateScreen> self, AppointmentFormInput in) {
  const std::shared_ptr<AppointmentNotifier> appointments = self->m_container.readShared(appointmentProvider);
  AppRouter* router = &self->m_router;
  const std::optional<QString> id = self->m_id;
  try {
    if (id) {
      QCoro::Task<AppointmentModel> request = appointments->updateAppointment(*id, in.editChanges());
      co_await std::move(request);
    } else {
      QCoro::Task<AppointmentModel> request = appointments->createAppointment(in.newAppointment());
      co_await std::move(request);
    }
  } catch (const std::exception& e) {
    if (!self) co_return;
    // Everything entered stays for another try.
    AppToast::showError(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
    self->setSubmitting(false);
    co_return;
  }
  if (!self) co_return;
  self->setSubmitting(false);
  // Only a successful save gets here; the true is handed to whoever opened the screen.
  router->pop(true);
}
