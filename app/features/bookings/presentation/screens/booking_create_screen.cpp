/*
 * Drives the form that creates a booking or edits a stored one. The form's values live in m_input,
 * which is filled from a given booking, from one read by id, or from defaults; buildForm() makes
 * the cards from it and their callbacks write back into it. The title, description and notes are
 * the exception: they stay in their fields until keepTexts() or input() collects them, so
 * keepTexts() has to run before a rebuild. Submitting validates the fields, takes a snapshot, asks
 * the back end whether the resources are free, and then saves through the booking notifier.
 * Waiting steps hold the screen by QPointer and test it after each wait, since the user may have
 * left.
 */
#include "features/bookings/presentation/screens/booking_create_screen.h"

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/providers/room_provider.h"
#include "features/bookings/presentation/widgets/booking_form/booking_category_form_fields.h"
#include "features/bookings/presentation/widgets/booking_form/booking_category_selection_card.h"
#include "features/bookings/presentation/widgets/booking_form/booking_date_time_card.h"
#include "features/bookings/presentation/widgets/booking_form/booking_details_card.h"
#include "features/bookings/presentation/widgets/booking_form/booking_notes_card.h"
#include "features/bookings/presentation/widgets/select_room_bottom_sheet.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/products/data/models/product_model.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/storage/preferences.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/question_dialog.h"
#include "core/widgets/time_picker_dialog.h"
#include "core/widgets/touch_field.h"
#include "pickers/select_product_bottom_sheet.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/booking_customer_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

// The preference holding the category last picked by hand. chooseCategory() writes it, and the
// constructor reads it for a new booking opened without a category.
const QString kBookingCategoryKey = QStringLiteral("last_booking_category");

CustomerCardPerson bookingFormPerson(const CustomerModel& c) { return {c.customerName, c.phone}; }

// Returns a copy, so the form's customer stays as chosen when the shared list is later replaced by
// another search.
std::optional<CustomerModel> bookingFormFind(const CustomerState& state, const QString& id) {
  for (const CustomerModel& c : state.customers) {
    if (c.id == id) return c;
  }
  return std::nullopt;
}

// The room sheet gets the stay's bounds in this form: 14:00 at +05:30 becomes 08:30:00.000Z on the
// same day.
QString bookingFormUtc(const QDateTime& at) { return at.toUTC().toString(Qt::ISODateWithMs); }

}  // namespace

// Sets up the frame and the subscriptions, then takes one of three ways: an edit with its booking
// at hand is filled at once, an edit with an id alone is loaded first, and a new booking starts
// from defaults. The network work of a new booking waits for firstFrame().
BookingCreateScreen::BookingCreateScreen(ProviderContainer& container, AppRouter& router, Start start, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(start.id)) {
  setObjectName(QStringLiteral("bookingCreateScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = isEditing() ? QStringLiteral("Edit Booking") : QStringLiteral("Create Booking");
  bar.centerTitle = true;
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading booking");
  states.ringDiameter = 40;
  states.errorHeading = QStringLiteral("Could not load the booking");
  states.onRetry = [this] {
    if (m_id) runDetached(loadById(this, *m_id), "BookingForm.retry");
  };
  states.errorObjectName = QStringLiteral("bookingFormError");
  states.retryObjectName = QStringLiteral("bookingFormRetry");
  m_body = new AsyncView(std::move(states), this);
  layout->addWidget(m_body, 1);

  m_customers = container.listenState(
      customerProvider, [this](const CustomerState&, const CustomerState& now) { customersChanged(now); });

  if (isEditing() && start.booking) {
    fill(BookingFormInput::of(*start.booking));
  } else if (isEditing()) {
    // Opened by its id alone: the stored booking first, never the defaults.
    m_body->showLoading();
    runDetached(loadById(this, *m_id), "BookingForm.load");
  } else {
    // Just the id is noted here; firstFrame() looks for the customer in the shared list once the
    // screen is shown.
    if (start.customerId && !start.customerId->isEmpty()) m_preselect = start.customerId;
    BookingFormInput in = BookingFormInput::startAt(TimeSyncService::instance().nowSriLanka().date(),
                                                    start.startDateTime, start.bookingCategory, start.resourceId);
    // A category given by the opener wins over the remembered one. The remembered one has to be in
    // place before the hotel test below, which decides whether the start resource is treated as a
    // room.
    if (!start.bookingCategory || start.bookingCategory->isEmpty()) {
      const std::optional<QString> remembered = container.read(preferencesProvider).getString(kBookingCategoryKey);
      if (remembered && !remembered->isEmpty()) in.category = *remembered;
    }
    // The opener gave the room by id alone. firstFrame() later finds its record, so that the name
    // and the room itself can be shown.
    if (in.isHotel() && in.resourceId) m_startRoom = in.resourceId;
    fill(in);
  }
  // The offered categories follow the configuration and the hotel switch; the
  // currency follows the profile.
  m_offered = offeredCategories();
  // The notifier reports every change of the booking list as well, so the offer is compared first
  // and the form is rebuilt just for a real difference. A rebuild would replace the cards under a
  // running check or save, hence the test of both flags.
  m_bookings = container.listen(bookingProvider, [this] {
    const QStringList offered = offeredCategories();
    if (offered == m_offered) return;
    m_offered = offered;
    if (m_ready && m_categoryCard && !m_submitting && !m_checking) {
      keepTexts();
      buildForm();
    }
  });
  // A change of the profile may change the currency, which showValues() hands to the resource card
  // along with the rooms.
  m_business = container.listen(businessProvider, [this] {
    if (m_ready) showValues();
  });
}

BookingCreateScreen::~BookingCreateScreen() = default;

QString BookingCreateScreen::currencyCode() const { return m_container.read(businessProvider).state().currencyCode(); }

// With no configuration loaded the notifier offers "service_appointment" and "hotel_room"; with
// the hotel feature off, just the first of them is left.
QStringList BookingCreateScreen::offeredCategories() const {
  QStringList offered = m_container.read(bookingProvider).state().offeredCategories();
  if (!m_container.read(hotelFeatureProvider(QStringLiteral("hotel")))) offered.removeAll(QStringLiteral("hotel_room"));
  return offered;
}

// Replaces the whole input, typed texts included, so it is meant for a freshly opened or loaded
// booking. From here on m_ready lets the pickers, the submit and the customer updates work.
void BookingCreateScreen::fill(const BookingFormInput& in) {
  m_input = in;
  m_ready = true;
  buildForm();
  m_body->showContent();
}

// The three text fields do not report their edits to m_input, so this copies them over. Call it
// before buildForm(), which makes new fields from m_input, and before a resource rule that may set
// the title; otherwise the typed text is lost or the rule works on an old title. Before the first
// build there are no fields to read.
void BookingCreateScreen::keepTexts() {
  if (!m_detailsCard) return;
  m_input.title = m_detailsCard->titleField()->value();
  m_input.description = m_detailsCard->descriptionField()->text();
  m_input.notes = m_notesCard->notesField()->text();
}

// Makes a complete new page from m_input and points the card members at it; the old cards must not
// be used afterwards. It runs again when the category or the offered categories change, because
// the date and resource cards are told at construction whether this is a hotel stay. State that
// outlives a page (search text, availability, busy flags) is kept in members and applied to the
// new widgets at the end.
void BookingCreateScreen::buildForm() {
  auto* scroll = new QScrollArea(m_body);
  scroll->setObjectName(QStringLiteral("bookingFormScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_column = new QWidget;
  m_column->setObjectName(QStringLiteral("bookingFormPage"));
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

  m_categoryCard = new BookingCategorySelectionCard(
      m_form, m_input.category, offeredCategories(), m_dark, [this](const QString& key) { chooseCategory(key); },
      m_column);
  m_detailsCard = new BookingDetailsCard(
      m_form, m_input.title, m_input.description, isEditing(), m_input.status, m_dark,
      [this](const QString& s) { m_input.status = s; }, m_column);
  BookingDateTimeCard::Actions when;
  when.pickStartDate = [this] { pickStartDate(); };
  when.pickStartTime = [this] { pickStartTime(); };
  when.pickEndDate = [this] { pickEndDate(); };
  when.pickEndTime = [this] { pickEndTime(); };
  // The duration goes straight into m_input with no redraw, as showValues() passes no duration to
  // the cards.
  when.durationChanged = [this](int minutes) { m_input.durationMinutes = minutes; };
  m_dateCard =
      new BookingDateTimeCard(m_form, m_input.isHotel(), m_input.durationMinutes, m_dark, std::move(when), m_column);
  BookingCategoryFormFields::Actions resource;
  resource.removeRoom = [this](const RoomModel& room) {
    keepTexts();
    m_input.removeRoom(room.id);
    showValues();
  };
  resource.pickResource = [this] { showResourcePicker(); };
  resource.clearResource = [this] {
    m_input.clearResource();
    showValues();
  };
  resource.adultsChanged = [this](int n) {
    m_input.adults = n;
    showValues();
  };
  resource.childrenChanged = [this](int n) {
    m_input.children = n;
    showValues();
  };
  m_resourceCard = new BookingCategoryFormFields(m_input.isHotel(), m_dark, std::move(resource), m_column);

  BookingCustomerCard::Options customer;
  customer.isDark = m_dark;
  customer.minSearchLength = 3;
  // The search text is kept outside the card, so a rebuilt card opens with the same search.
  customer.initialSearch = m_searchText;
  customer.onNew = [this] { runDetached(addNewCustomer(this), "BookingForm.newCustomer"); };
  // The search reloads the shared customer list. Its result comes back through the
  // customerProvider subscription and customersChanged(), not through this call.
  customer.onSearch = [this](const QString& text) {
    m_searchText = text;
    runDetached(m_container.read(customerProvider).fetchCustomers(text), "BookingForm.search");
  };
  // The row is an index into the shared list, which renderCustomer() shows from its start in the
  // same order. The list may have been replaced since the rows were drawn, hence the range check.
  // The pending preselection is dropped because the user's own choice comes first.
  customer.onPick = [this](int row) {
    const CustomerState& state = m_container.read(customerProvider).state();
    if (row < 0 || row >= state.customers.size()) return;
    m_input.customer = state.customers.at(row);
    m_input.customerId = m_input.customer->id;
    m_preselect.reset();
    renderCustomer();
  };
  // The preselection has to go as well, or the reload in firstFrame() would choose the customer
  // again right after the user removed it.
  customer.onClear = [this] {
    m_input.customer.reset();
    m_input.customerId.reset();
    m_customerUnavailable = false;
    m_preselect.reset();
    renderCustomer();
  };
  m_customerCard = new BookingCustomerCard(std::move(customer), m_column);
  m_customerCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  m_notesCard = new BookingNotesCard(m_input.notes, m_dark, m_column);

  // Banner and button share one widget, so placeCards() moves them together and the warning stays
  // directly above the button.
  m_saveArea = new QWidget(m_column);
  auto* save = new QVBoxLayout(m_saveArea);
  save->setContentsMargins(0, 0, 0, 0);
  save->setSpacing(10);
  m_banner =
      PanelParts::label(QStringLiteral("\u26A0 Conflict Warning: Resource is not available at the selected times."),
                        AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark)).withWeight(700),
                        m_saveArea, Qt::AlignLeft, true);
  m_banner->setObjectName(QStringLiteral("bookingConflictBanner"));
  m_banner->setAccessibleName(QStringLiteral("Conflict Warning: Resource is not available at the selected times."));
  m_banner->setAutoFillBackground(true);
  {
    QPalette pal = m_banner->palette();
    pal.setColor(QPalette::Window, Tokens::withAlpha(Tokens::of(m_dark).danger, m_dark ? 0.18 : 0.08));
    m_banner->setPalette(pal);
    m_banner->setContentsMargins(12, 10, 12, 10);
  }
  save->addWidget(m_banner);
  AppButtonOptions button;
  button.label = isEditing() ? QStringLiteral("Update Booking") : QStringLiteral("Create Reservation");
  button.fullWidth = true;
  button.height = 52;
  button.isDark = m_dark;
  button.onPressed = [this] { submit(); };
  m_submit = new AppButton(std::move(button), m_saveArea);
  save->addWidget(m_submit);
  // Submitting from within the form and pressing the button take the same path, and submit()
  // itself refuses a second run.
  m_form->setOnSubmit([this] { submit(); });

  ResponsiveContentOptions wrap;
  wrap.maxWidth = 1920;
  scroll->setWidget(new ResponsiveContentWrapper(m_column, wrap));
  PanelParts::seeThrough(scroll);
  m_body->setContentPage(scroll);
  // The new cards are in no column yet. Without this, placeCards() would return early whenever the
  // number of columns had not changed.
  m_placed = false;
  placeCards();
  showValues();
  // A rebuild makes a fresh banner and button, so the last availability and the busy state are put
  // back on them.
  setAvailable(m_available);
  setBusy(m_submitting, m_checking);

  chainFocus();
}

// Tab follows the reading order of the columns shown.
void BookingCreateScreen::chainFocus() {
  if (!m_categoryCard) return;
  QList<QWidget*> chain{m_categoryCard->choice()->focusTarget(), m_detailsCard->titleField()->focusTarget(),
                        m_detailsCard->descriptionField()->input()};
  if (m_detailsCard->statusChoice()) chain << m_detailsCard->statusChoice()->focusTarget();
  chain << m_dateCard->startDateField() << m_dateCard->startTimeField();
  // The cards are asked which fields they have: the status choice, the end fields and the duration
  // choice may each be missing, and a missing one must not enter the chain.
  if (m_dateCard->endDateField()) chain << m_dateCard->endDateField() << m_dateCard->endTimeField();
  if (m_dateCard->durationChoice()) chain << m_dateCard->durationChoice()->focusTarget();
  // The right column starts with the customer, whereas the single column has the resource first;
  // this has to match the order in placeCards().
  if (m_twoColumns) {
    chain << m_customerCard->focusChain() << m_resourceCard->focusChain();
  } else {
    chain << m_resourceCard->focusChain() << m_customerCard->focusChain();
  }
  chain << m_notesCard->notesField()->input() << m_submit;
  PanelParts::setTabChain(chain);
}

// Pushes the dates, resource, guests and customer from m_input into the cards; the text fields are
// left alone, so typing is not disturbed. The tab chain is built again because the resource card
// has just been given its rooms anew and its part of the chain may differ.
void BookingCreateScreen::showValues() {
  if (!m_dateCard) return;
  m_dateCard->show(m_input.startDate, m_input.startTime, m_input.endDate, m_input.endTime);
  m_resourceCard->show(m_input.resourceName, m_input.selectedRooms, currencyCode(), m_input.adults, m_input.children);
  chainFocus();
  renderCustomer();
}

// Shares the cards between one or two columns by the width of the whole window, not of this
// widget. It runs at every resize, so it returns early unless the column count changes or the page
// is new.
void BookingCreateScreen::placeCards() {
  if (!m_left) return;
  const bool two = window()->width() >= kTwoColumnWidth;
  if (two == m_twoColumns && m_placed) return;
  // On a new page buildForm() sets the tab order itself, so it is redone here just when existing
  // cards change places.
  const bool reorder = m_placed;
  m_twoColumns = two;
  m_placed = true;
  // Taking an item out and deleting it removes the layout entry or the stretch but not the card,
  // which keeps its parent and is added again below.
  for (QBoxLayout* column : {m_left, m_right}) {
    while (QLayoutItem* item = column->takeAt(0)) delete item;
  }
  QList<QWidget*> left{m_categoryCard, m_detailsCard, m_dateCard};
  QList<QWidget*> right{m_customerCard, m_resourceCard, m_notesCard, m_saveArea};
  if (!two) {
    // One column: category, details, day and time, the resource, customer, notes.
    left << m_resourceCard << m_customerCard << m_notesCard << m_saveArea;
    right.clear();
  }
  for (QWidget* w : left) m_left->addWidget(w);
  for (QWidget* w : right) m_right->addWidget(w);
  m_left->addStretch(1);
  m_right->addStretch(1);
  // With one column the empty right side gets neither stretch nor spacing, so the left one takes
  // the full width.
  m_columns->setStretch(1, two ? 1 : 0);
  m_columns->setSpacing(two ? 20 : 0);
  if (reorder) chainFocus();
}

void BookingCreateScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeCards();
}

void BookingCreateScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Before the screen is shown, window() may not yet be the application's window, so the columns
  // are decided again here.
  placeCards();
  // The screen can be hidden and shown again; the first loads run once. The zero timer puts them
  // off until control is back in the event loop, and it does not fire if the screen has been
  // destroyed by then.
  if (m_started) return;
  m_started = true;
  QTimer::singleShot(0, this, [this] { runDetached(firstFrame(this), "BookingForm.firstFrame"); });
}

// The view's own name for its filled state is "content"; callers get "form" instead, and the other
// state names pass through.
QString BookingCreateScreen::shownBody() const {
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("form") : state;
}

// The values as they stand on screen, typed texts included, without touching m_input.
BookingFormInput BookingCreateScreen::input() const {
  BookingFormInput in = m_input;
  if (m_detailsCard) {
    in.title = m_detailsCard->titleField()->value();
    in.description = m_detailsCard->descriptionField()->text();
    in.notes = m_notesCard->notesField()->text();
  }
  return in;
}

// The texts are collected first, both for the rules in setCategory() and for the rebuild. Choosing
// the current category again does nothing, which spares a needless rebuild.
void BookingCreateScreen::chooseCategory(const QString& key) {
  if (key == m_input.category) return;
  keepTexts();
  m_input.setCategory(key);
  m_container.read(preferencesProvider).setString(kBookingCategoryKey, key);
  buildForm();
}

// The order matters: the typed title goes into m_input, the room rules may then replace it, and
// showTitle() brings the outcome back to the field.
void BookingCreateScreen::chooseRooms(const QList<RoomModel>& rooms) {
  keepTexts();
  m_input.chooseRooms(rooms);
  showTitle();
  showValues();
}

// The title as the resource rules left it (the field holds what was typed).
void BookingCreateScreen::showTitle() {
  if (m_detailsCard && m_detailsCard->titleField()->value() != m_input.title) {
    m_detailsCard->titleField()->setValue(m_input.title);
  }
}

// Used for the first load and for the retry. The part before the first wait runs within the call,
// while the screen is still there, so `self` is tested just after the wait. The form is shown as
// soon as the booking is in; the customer's name may follow later.
QCoro::Task<> BookingCreateScreen::loadById(QPointer<BookingCreateScreen> self, QString id) {
  self->m_body->showLoading();
  const std::shared_ptr<BookingNotifier> bookings = self->m_container.readShared(bookingProvider);
  try {
    QCoro::Task<BookingModel> request = bookings->getBookingDetail(id);
    const BookingModel stored = co_await std::move(request);
    if (!self) co_return;
    self->fill(BookingFormInput::of(stored));
    // The booking gave a customer id without a record, so the record is looked up to replace the
    // loading text.
    if (self->m_input.customerId && !self->m_input.customer) {
      co_await findStoredCustomer(self, *self->m_input.customerId);
    }
  } catch (const std::exception& e) {
    if (!self) co_return;
    self->m_body->showError(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
  }
}

// The work left until the screen is visible: binding the start room, reloading the customers and
// settling the preselected or stored customer. The room is started without waiting, so it does not
// hold up the customer.
QCoro::Task<> BookingCreateScreen::firstFrame(QPointer<BookingCreateScreen> self) {
  if (!self->isEditing() && self->m_startRoom && !self->m_input.resourceName) {
    runDetached(bindStartRoom(self, *self->m_startRoom), "BookingForm.room");
  }
  const std::shared_ptr<CustomerNotifier> customers = self->m_container.readShared(customerProvider);
  // The customer given is chosen from the shared list as it stands, else from
  // its reload's first page; not there either, none is chosen.
  const auto preselect = [self, customers] {
    if (!self->m_preselect || self->m_input.customer) return;
    if (auto found = bookingFormFind(customers->state(), *self->m_preselect)) {
      self->m_input.customer = found;
      self->m_input.customerId = found->id;
      self->m_preselect.reset();
      self->renderCustomer();
    }
  };
  // The first try uses the list already in memory, which shows the customer without waiting. The
  // second, after the reload, is the last: the id is then forgotten, so later searches cannot
  // choose a customer by themselves.
  preselect();
  QCoro::Task<> reload = customers->fetchCustomers();
  co_await std::move(reload);
  if (!self) co_return;
  preselect();
  self->m_preselect.reset();
  // A booking filled before the reload may still have just a customer id. One still being loaded
  // is not ready here, and loadById() does this lookup for it.
  if (self->m_ready && self->m_input.customerId && !self->m_input.customer) {
    co_await findStoredCustomer(self, *self->m_input.customerId);
    if (!self) co_return;
  }
}

// Turns the room id the screen was opened with into a full room. Rooms are loaded only if the
// shared list is empty. fetchRooms() does not throw, so after a failed load the loop finds nothing
// and the form keeps the bare id.
QCoro::Task<> BookingCreateScreen::bindStartRoom(QPointer<BookingCreateScreen> self, QString roomId) {
  const std::shared_ptr<RoomNotifier> rooms = self->m_container.readShared(roomProvider);
  if (rooms->state().rooms.isEmpty()) {
    QCoro::Task<> load = rooms->fetchRooms();
    co_await std::move(load);
    if (!self) co_return;
  }
  for (const RoomModel& room : rooms->state().rooms) {
    if (room.id != roomId) continue;
    // The user may have changed the resource meanwhile.
    if (self->m_input.resourceId != roomId) co_return;
    // The user may have typed while the rooms loaded, so the texts are collected before bindRoom()
    // and the title is written back after it.
    self->keepTexts();
    self->m_input.bindRoom(room);
    self->showTitle();
    self->showValues();
    co_return;
  }
}

// Reads the record behind a stored customer id. loadById() and firstFrame() can both ask for it at
// about the same time; the flag lets one lookup run and the other return at once.
QCoro::Task<> BookingCreateScreen::findStoredCustomer(QPointer<BookingCreateScreen> self, QString id) {
  if (!self || self->m_findingCustomer) co_return;
  self->m_findingCustomer = true;
  const std::shared_ptr<CustomerNotifier> customers = self->m_container.readShared(customerProvider);
  QCoro::Task<std::optional<CustomerModel>> lookup = customers->findOrRead(id);
  const std::optional<CustomerModel> found = co_await std::move(lookup);
  if (!self) co_return;
  self->m_findingCustomer = false;
  // During the wait the user may have cleared or replaced the customer, or the shared list may
  // have supplied it; the answer is then out of date and dropped.
  if (self->m_input.customerId != id || self->m_input.customer) co_return;
  if (found) {
    self->m_input.customer = found;
  } else {
    self->m_customerUnavailable = true;
  }
  self->renderCustomer();
}

// Any reload of the shared list may bring the customer whose id is still without a record. A
// customer already held is not replaced, but the card is drawn again because its search rows may
// have changed.
void BookingCreateScreen::customersChanged(const CustomerState& state) {
  if (!m_ready) return;
  if (m_input.customerId && !m_input.customer) {
    if (auto found = bookingFormFind(state, *m_input.customerId)) m_input.customer = found;
  }
  renderCustomer();
}

// Shows one of three things: the chosen customer; a placeholder while just the id is known, worded
// by whether the lookup has failed; or the search with its first rows. The rows start at the head
// of the shared list, so a row number can serve as the list index in onPick.
void BookingCreateScreen::renderCustomer() {
  if (!m_customerCard) return;
  if (m_input.customer) {
    m_customerCard->showSelected(bookingFormPerson(*m_input.customer));
    return;
  }
  if (m_input.customerId) {
    m_customerCard->showSelected({m_customerUnavailable ? QStringLiteral("Customer details unavailable")
                                                        : QStringLiteral("Loading customer\u2026"),
                                  QString()});
    return;
  }
  QList<CustomerCardPerson> rows;
  const CustomerState& state = m_container.read(customerProvider).state();
  for (qsizetype i = 0; i < state.customers.size() && i < BookingCustomerCard::kShownRows; ++i) {
    rows.append(bookingFormPerson(state.customers.at(i)));
  }
  m_customerCard->showSearch(rows, m_searchText);
}

// Opens the customer form and waits for what it hands back. The pointer form of any_cast gives
// null for an empty result or another type instead of throwing, so leaving that form without a
// customer changes nothing here.
QCoro::Task<> BookingCreateScreen::addNewCustomer(QPointer<BookingCreateScreen> self) {
  AppRouter* router = &self->m_router;
  QVariantMap extra;
  extra.insert(QStringLiteral("returnCreated"), true);
  QCoro::Task<std::any> pushed = router->push(QStringLiteral("/customers/create"), std::any(extra));
  const std::any result = co_await std::move(pushed);
  if (!self) co_return;
  const auto* created = std::any_cast<CustomerModel>(&result);
  if (!created) co_return;
  self->m_input.customer = *created;
  self->m_input.customerId = created->id;
  self->renderCustomer();
}

void BookingCreateScreen::pickStartDate() {
  if (m_ready) runDetached(pickTask(this, Pick::startDate), "BookingForm.pick");
}
void BookingCreateScreen::pickStartTime() {
  if (m_ready) runDetached(pickTask(this, Pick::startTime), "BookingForm.pick");
}
void BookingCreateScreen::pickEndDate() {
  if (m_ready) runDetached(pickTask(this, Pick::endDate), "BookingForm.pick");
}
void BookingCreateScreen::pickEndTime() {
  if (m_ready) runDetached(pickTask(this, Pick::endTime), "BookingForm.pick");
}

// The one dialog path behind the four date and time fields. A dismissed dialog gives none and
// leaves the value as it was. "Today" is Sri Lanka's date, so the limits do not depend on the
// device's zone.
QCoro::Task<> BookingCreateScreen::pickTask(QPointer<BookingCreateScreen> self, Pick pick) {
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  if (pick == Pick::startTime || pick == Pick::endTime) {
    const QTime held = pick == Pick::startTime ? self->m_input.startTime : self->m_input.endTime;
    QCoro::Task<std::optional<QTime>> dialog = TimePickerDialog::pick(self, held);
    const std::optional<QTime> picked = co_await std::move(dialog);
    if (!self || !picked) co_return;
    (pick == Pick::startTime ? self->m_input.startTime : self->m_input.endTime) =
        QTime(picked->hour(), picked->minute());
    self->showValues();
    co_return;
  }
  const bool start = pick == Pick::startDate;
  const QDate held = start ? self->m_input.startDate : self->m_input.endDate;
  const QDateTime day(held, QTime(0, 0));
  std::optional<DateTimeRange> initial = DateTimeRange{day, day};
  // A start may lie up to 365 days back, for stays entered afterwards; an end cannot be picked
  // before the start date. Both reach 730 days ahead.
  const QDate first = start ? today.addDays(-365) : self->m_input.startDate;
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self, initial, first, today.addDays(730), false);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  if (!self || !picked) co_return;
  if (start) {
    self->m_input.startDate = picked->start.date();
    // Keeps a hotel stay from ending before it begins: with the end on the 12th, moving the start
    // to the 15th puts the end on the 16th. Moving it to the 12th changes nothing here, and
    // submit() then compares the two moments.
    if (self->m_input.isHotel() && self->m_input.endDate < self->m_input.startDate) {
      self->m_input.endDate = self->m_input.startDate.addDays(1);
    }
  } else {
    self->m_input.endDate = picked->start.date();
  }
  self->showValues();
}

void BookingCreateScreen::showResourcePicker() {
  if (m_ready) runDetached(resourceTask(this), "BookingForm.resource");
}

// A hotel booking picks rooms for its current dates, with the chosen ones passed in; other
// bookings pick one product. A closed sheet gives none and changes nothing, unlike a returned
// list, which replaces the choice.
QCoro::Task<> BookingCreateScreen::resourceTask(QPointer<BookingCreateScreen> self) {
  if (self->m_input.isHotel()) {
    QCoro::Task<std::optional<QList<RoomModel>>> sheet = SelectRoomBottomSheet::open(
        self, self->m_container, self->m_input.selectedRooms, bookingFormUtc(self->m_input.combinedStart()),
        bookingFormUtc(self->m_input.combinedEnd()), {});
    const std::optional<QList<RoomModel>> rooms = co_await std::move(sheet);
    if (!self || !rooms) co_return;
    self->chooseRooms(*rooms);
    co_return;
  }
  QCoro::Task<std::optional<ProductModel>> sheet = SelectProductBottomSheet::show(self, self->m_container);
  const std::optional<ProductModel> item = co_await std::move(sheet);
  if (!self || !item) co_return;
  self->keepTexts();
  self->m_input.chooseItem(item->id, item->name);
  self->showTitle();
  self->showValues();
}

// The two phases of a save, checking and sending, are always set together. Either one puts the
// button in its loading state and makes submit() return at once.
void BookingCreateScreen::setBusy(bool submitting, bool checking) {
  m_submitting = submitting;
  m_checking = checking;
  if (m_submit) m_submit->setLoading(submitting || checking);
}

// The answer is remembered as well as shown, because a rebuilt form has to show the banner again.
void BookingCreateScreen::setAvailable(bool available) {
  m_available = available;
  if (m_banner) PanelParts::showWhen(m_banner, !available);
}

// The checks that need no network, in order: the fields' own validators, then a chosen resource,
// then the end against the start. The first that fails stops the save.
void BookingCreateScreen::submit() {
  if (!m_ready || m_submitting || m_checking) return;
  const bool valid = m_form->validateAll();
  m_form->resetSubmitted();
  if (!valid) return;
  // From here on the save works with this snapshot, so what was checked for free dates is what
  // gets sent, even if the form changes during the waits.
  const BookingFormInput in = input();
  if (!in.resourceId || in.resourceId->isEmpty()) {
    AppToast::showError(in.isHotel() ? QStringLiteral("Please select a room from catalog to bind this booking.")
                                     : QStringLiteral("Please select a service item to bind this booking."));
    return;
  }
  if (in.endsBeforeStart()) {
    AppToast::showError(QStringLiteral("Check-out must be after check-in."));
    return;
  }
  runDetached(save(this, in), "BookingForm.save");
}

// Asks about the resources one after another and stops at the first that is taken: of rooms A, B
// and C with B taken, C is not asked about, the banner appears and the answer is false. With
// nothing to ask about the answer is true.
QCoro::Task<bool> BookingCreateScreen::verifyAvailability(QPointer<BookingCreateScreen> self, BookingFormInput in) {
  QStringList resources;
  if (in.isHotel()) {
    for (const RoomModel& room : in.selectedRooms) resources << room.id;
  } else if (in.resourceId && !in.resourceId->isEmpty()) {
    resources << *in.resourceId;
  }
  if (resources.isEmpty()) co_return true;
  // The banner of an earlier attempt is hidden before the new answer is known.
  self->setAvailable(true);
  self->setBusy(false, true);
  const std::shared_ptr<BookingNotifier> bookings = self->m_container.readShared(bookingProvider);
  // When editing, the booking's own id is left out of the check, or it would clash with itself.
  const std::optional<QString> exclude = self->m_id;
  bool free = true;
  try {
    for (const QString& resource : resources) {
      QCoro::Task<bool> check = bookings->checkAvailability(resource, in.combinedStart(), in.combinedEnd(), exclude);
      const bool ok = co_await std::move(check);
      if (!self) co_return false;
      if (!ok) {
        self->setAvailable(false);
        free = false;
        break;
      }
    }
  } catch (const std::exception&) {
    // A failed check counts as a clash for this save; the banner stays hidden.
    free = false;
  }
  // A failure can arrive after the screen has gone, and the catch above does not test for that, so
  // it is tested here. The flags come down on each outcome, which frees the button before any
  // question is asked.
  if (self) self->setBusy(false, false);
  co_return free;
}

// Check, ask, send, leave. A clash does not forbid the save: the user may confirm it, and
// declining leaves the form open with its values.
QCoro::Task<> BookingCreateScreen::save(QPointer<BookingCreateScreen> self, BookingFormInput in) {
  QCoro::Task<bool> check = verifyAvailability(self, in);
  const bool free = co_await std::move(check);
  if (!self) co_return;
  if (!free) {
    YesNoQuestion question{QStringLiteral("Availability Conflict"),
                           QStringLiteral("The selected resource/room has overlapping bookings during this time "
                                          "period. Do you want to save anyway?"),
                           QStringLiteral("Save Anyway"),
                           Tokens::light().danger,
                           std::nullopt,
                           QStringLiteral("bookingConflictDialog")};
    QCoro::Task<bool> asked = QuestionDialog::ask(self, std::move(question), self->m_dark);
    const bool anyway = co_await std::move(asked);
    if (!self || !anyway) co_return;
  }
  // The check has taken the busy state down, so it is raised again for the request and keeps a
  // second press from sending the booking twice.
  self->setBusy(true, false);
  const std::shared_ptr<BookingNotifier> bookings = self->m_container.readShared(bookingProvider);
  AppRouter* router = &self->m_router;
  const std::optional<QString> id = self->m_id;
  try {
    if (id) {
      QCoro::Task<BookingModel> request = bookings->updateBooking(*id, in.editChanges());
      co_await std::move(request);
    } else {
      QCoro::Task<BookingModel> request = bookings->createBooking(in.newBooking());
      co_await std::move(request);
    }
  } catch (const std::exception& e) {
    if (!self) co_return;
    AppToast::showError(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
    // The form stays open with its values after a failure, and the button works again for another
    // try.
    self->setBusy(false, false);
    co_return;
  }
  if (!self) co_return;
  self->setBusy(false, false);
  // Back where it was opened from; opened by its address alone, to the
  // booking (or the bookings).
  if (!router->pop(true)) {
    router->go(id ? QStringLiteral("/bookings/detail/") + *id : QStringLiteral("/bookings"));
  }
}
