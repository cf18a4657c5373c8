/*
 * Runs the form that turns a booking into a checked-in stay. buildCards makes the cards from
 * m_booking; after that showGuest redraws from the booking, the customerProvider state and
 * m_selected, and showGuestRows from m_guests. Picking, clearing or creating a customer ends in
 * showGuest, adding or removing a companion in showGuestRows. submit settles which customer id is
 * sent, and submitTask then sends it with the notes and companions through the BookingNotifier and
 * closes the page on success. The coroutines hold the page by QPointer, because it may be
 * destroyed while they wait.
 */
#include "features/bookings/presentation/screens/hotel_checkin_screen.h"

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/widgets/hotel_desk_parts.h"
#include "features/bookings/presentation/widgets/hotel_guest_row.h"
#include "features/customers/presentation/providers/customer_provider.h"

#include "core/errors/api_exception.h"
#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tint_panel.h"
#include "shared/widgets/booking_customer_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

HotelCheckinScreen::HotelCheckinScreen(ProviderContainer& container, AppRouter& router, QString id,
                                       std::optional<BookingModel> booking, QWidget* parent)
    : HotelDeskPage(container, router, std::move(id), std::move(booking),
                    {QStringLiteral("hotelCheckinScreen"), QStringLiteral("Guest Check-In"), 1920, 3, 20}, parent) {
  // The redraw is put off to the event loop instead of running inside the provider's notification.
  // With the page as the timer's context, a pending redraw is dropped if the page is destroyed
  // first.
  m_customers = container.listen(customerProvider, [this] { QTimer::singleShot(0, this, [this] { showGuest(); }); });
  // The first page of customers, so the booking's guest can be found.
  QTimer::singleShot(0, this, [this] {
    runDetached(m_container.read(customerProvider).fetchCustomers(QString()), "HotelCheckin.customers");
  });
  // Called from this constructor's body, where virtual calls already reach this class's overrides;
  // from the base class constructor they would not.
  start();
}

HotelCheckinScreen::~HotelCheckinScreen() = default;

// Needs a value in m_booking, which is dereferenced without a test. The widget pointers set here
// are used later by the show methods, submit and submitTask.
QList<QWidget*> HotelCheckinScreen::buildCards(QWidget* columns) {
  const BookingModel& b = *m_booking;
  const ColorTokens& t = Tokens::of(m_dark);

  auto* summary = new Card(m_dark, QStringLiteral("hotelStaySummaryCard"), columns);
  {
    QVBoxLayout* c = HotelDeskParts::cardColumn(summary, LineIcon::calendar, QStringLiteral("Stay Summary"), m_dark);
    HotelDeskParts::valueRow(c, summary, QStringLiteral("Rooms"), m_dark)->setText(HotelStayRules::roomsText(b));
    c->addWidget(PanelParts::divider(m_dark, summary));
    m_nights = HotelDeskParts::addStayDates(c, summary, b, m_dark);
  }

  QWidget* guestBlock = nullptr;
  // Only one of the two guest blocks is made, and showGuest goes by which pointer is set. An id
  // that is present but empty counts as no customer: "" leads to the search card, "c7" to the
  // read-only details.
  if (b.customerId && !b.customerId->isEmpty()) {
    m_guestCard = new Card(m_dark, QStringLiteral("hotelGuestDetailsCard"), columns);
    QVBoxLayout* c = HotelDeskParts::cardColumn(m_guestCard, LineIcon::person, QStringLiteral("Guest Details"), m_dark);
    m_guestName = HotelDeskParts::valueRow(c, m_guestCard, QStringLiteral("Name"), m_dark);
    c->addWidget(PanelParts::divider(m_dark, m_guestCard));
    m_guestNationality = HotelDeskParts::valueRow(c, m_guestCard, QStringLiteral("Nationality"), m_dark);
    m_guestId = HotelDeskParts::valueRow(c, m_guestCard, QStringLiteral("ID / Passport"), m_dark);
    guestBlock = m_guestCard;
  } else {
    BookingCustomerCard::Options customer;
    customer.isDark = m_dark;
    customer.onNew = [this] { runDetached(newCustomerTask(this), "HotelCheckin.newCustomer"); };
    customer.onSearch = [this](const QString& text) {
      // Kept because showGuest hands the text back to the card whenever it redraws the search
      // rows.
      m_search = text;
      runDetached(m_container.read(customerProvider).fetchCustomers(text), "HotelCheckin.search");
    };
    customer.onPick = [this](int row) {
      const CustomerState& state = m_container.read(customerProvider).state();
      // The list may have been replaced since the rows were drawn, so a row past its end is
      // ignored: with 2 customers left, row 4 does nothing.
      if (row < 0 || row >= state.customers.size()) return;
      // A copy is kept, so the choice outlasts a later search that replaces the list.
      m_selected = state.customers.at(row);
      showGuest();
    };
    customer.onClear = [this] {
      m_selected.reset();
      showGuest();
    };
    m_customerCard = new BookingCustomerCard(customer, columns);
    guestBlock = m_customerCard;
  }

  m_guestsCard = new Card(m_dark, QStringLiteral("hotelAccompanyingGuestsCard"), columns);
  {
    QVBoxLayout* c =
        HotelDeskParts::cardColumn(m_guestsCard, LineIcon::people, QStringLiteral("Accompanying Guests"), m_dark);
    m_noGuests = new TintPanel(TintPanel::outlined(t.raisedSurface, m_dark), m_guestsCard);
    auto* none = new QVBoxLayout(m_noGuests);
    none->setContentsMargins(14, 14, 14, 14);
    none->addWidget(PanelParts::label(QStringLiteral("No accompanying guests added yet."),
                                      AppTextStyles::bodyMedium(m_dark, true), m_noGuests, Qt::AlignCenter));
    c->addWidget(m_noGuests);
    // Holds nothing but the guest rows, so showGuestRows can reorder them without touching the
    // note above or the button below.
    m_rowsCol = new QVBoxLayout;
    m_rowsCol->setSpacing(12);
    c->addLayout(m_rowsCol);
    AppButtonOptions add;
    add.label = QStringLiteral("Add Guest");
    add.icon = LineIcon::plus;
    add.variant = AppButtonVariant::outline;
    add.height = 40;
    add.fullWidth = true;
    add.isDark = m_dark;
    add.onPressed = [this] { addGuest(); };
    m_addGuest = new AppButton(add, m_guestsCard);
    c->addWidget(m_addGuest);
  }

  // Made for every booking; showGuest fills it and shows it only when fillVip returns true.
  m_vip = new Card(m_dark, Card::Look{t.warning, 1.5, 14, QStringLiteral("hotelVipCard")}, columns);
  m_vipCol = HotelDeskParts::cardColumn(m_vip, LineIcon::star, QStringLiteral("VIP Guest Preferences"), m_dark);

  auto* notesCard = new Card(m_dark, QStringLiteral("hotelCheckinNotesCard"), columns);
  {
    QVBoxLayout* c =
        HotelDeskParts::cardColumn(notesCard, LineIcon::document, QStringLiteral("Special Requests / Notes"), m_dark);
    CustomTextFieldOptions notes;
    notes.label = QStringLiteral("Special Requests / Notes");
    notes.hintText = QStringLiteral("Enter laundry request, bed request, late checkout notes, etc...");
    // The field starts with the booking's notes and is sent whole on confirm, so untouched notes
    // go back as they were apart from trimmed ends, and a cleared field sends an empty text.
    notes.initialText = b.notes.value_or(QString());
    notes.keyboardType = KeyboardKind::multiline;
    notes.minLines = 3;
    notes.maxLines = 3;
    notes.isDark = m_dark;
    m_notes = new CustomTextField(notes, notesCard);
    c->addWidget(m_notes);
  }

  AppButtonOptions confirm;
  confirm.label = QStringLiteral("Confirm Check-In & Generate Bill");
  confirm.fill = t.success;
  confirm.height = 52;
  confirm.fullWidth = true;
  confirm.isDark = m_dark;
  confirm.onPressed = [this] { submit(); };
  m_confirm = new AppButton(confirm, columns);
  m_confirm->setObjectName(QStringLiteral("hotelCheckinConfirm"));

  showGuest();
  showGuestRows();
  return {summary, guestBlock, m_guestsCard, m_vip, notesCard, m_confirm};
}

// May be called at any time, as the provider can notify before the cards exist; it does nothing
// until m_built is true.
void HotelCheckinScreen::showGuest() {
  if (!m_built) return;
  const CustomerState& state = m_container.read(customerProvider).state();
  const CustomerModel guest = HotelStayRules::resolvedGuest(state.customers, *m_booking);
  if (m_guestCard) {
    m_guestName->setText(guest.customerName);
    m_guestNationality->setText(guest.nationality.isEmpty() ? QStringLiteral("Not Specified") : guest.nationality);
    m_guestId->setText(HotelStayRules::idLine(guest));
  }
  if (m_customerCard) {
    if (m_selected) {
      m_customerCard->showSelected({m_selected->customerName, m_selected->phone});
    } else {
      QList<CustomerCardPerson> rows;
      // Takes entries from the head of the list in list order, at most kShownRows of them. onPick
      // relies on this when it uses a row number as an index into the same list.
      for (qsizetype i = 0; i < state.customers.size() && i < BookingCustomerCard::kShownRows; ++i) {
        rows.append({state.customers.at(i).customerName, state.customers.at(i).phone});
      }
      m_customerCard->showSearch(rows, m_search);
    }
  }
  // The preferences follow the booking's guest, not a customer chosen here.
  const bool any = HotelDeskParts::fillVip(m_vipCol, m_vip, guest, m_dark);
  PanelParts::showWhen(m_vip, any);
}

// Returns a pointer into m_guests, or null when no entry has the key. Adding or removing guests
// can move the entries, so use the pointer at once and don't store it.
AccompanyingGuest* HotelCheckinScreen::guestOf(const QUuid& key) {
  for (AccompanyingGuest& g : m_guests) {
    if (g.key == key) return &g;
  }
  return nullptr;
}

void HotelCheckinScreen::addGuest() {
  m_guests.append(AccompanyingGuest{});
  showGuestRows();
}

// An unknown key removes nothing. The row's own callback leads here, so the row has to stay alive
// until this call returns; showGuestRows therefore never deletes it directly.
void HotelCheckinScreen::removeGuest(const QUuid& key) {
  m_guests.removeIf([&](const AccompanyingGuest& g) { return g.key == key; });
  showGuestRows();
}

// Matches rows to m_guests by key and reuses the rows that still have a guest, so their widgets
// stay as they are. With guests A, B, C and B removed, row B is dropped, rows A and C are kept and
// no row is made; a new guest D would then get the only new row.
void HotelCheckinScreen::showGuestRows() {
  // Rows are kept by their guest's key: a removed guest takes only its own row.
  QList<HotelGuestRow*> kept;
  for (HotelGuestRow* row : m_rows) {
    if (guestOf(row->key())) {
      kept.append(row);
    } else {
      // Deletion waits for the event loop, so the row is hidden now to give up its space at once.
      row->hide();
      row->deleteLater();
    }
  }
  QList<HotelGuestRow*> ordered;
  for (const AccompanyingGuest& g : m_guests) {
    HotelGuestRow* row = nullptr;
    for (HotelGuestRow* r : kept) {
      if (r->key() == g.key) row = r;
    }
    if (!row) {
      // The callbacks outlive this loop, so they capture a copy of the key and look the guest up
      // on each call instead of holding a reference into m_guests.
      const QUuid key = g.key;
      row = new HotelGuestRow(
          g, [this, key] { return guestOf(key); }, [this, key] { removeGuest(key); }, m_dark, m_guestsCard);
    }
    ordered.append(row);
  }
  // Taking all rows out before adding them again puts them in the order of m_guests; removeWidget
  // has no effect on a row that was just made.
  for (HotelGuestRow* row : ordered) m_rowsCol->removeWidget(row);
  for (HotelGuestRow* row : ordered) m_rowsCol->addWidget(row);
  m_rows = ordered;
  PanelParts::showWhen(m_noGuests, m_guests.isEmpty());
}

void HotelCheckinScreen::submit() {
  if (!m_booking || m_confirm->isLoading()) return;
  // A customer chosen or created here comes before the booking's own id. If neither gives an id,
  // nothing is sent and the button stays usable.
  const QString customerId = m_selected ? m_selected->id : m_booking->customerId.value_or(QString());
  if (customerId.isEmpty()) {
    AppToast::showError(QStringLiteral("Please select or create a customer before check-in."));
    return;
  }
  // Set before the task starts, since isLoading is what turns away a second press while the
  // request runs.
  m_confirm->setLoading(true);
  runDetached(submitTask(this, customerId), "HotelCheckin.submit");
}

// The task runs at once up to its first co_await, so self is still valid while the request is put
// together. The shared pointer keeps the notifier alive through the wait even if the page goes
// away.
QCoro::Task<> HotelCheckinScreen::submitTask(QPointer<HotelCheckinScreen> self, QString customerId) {
  const std::shared_ptr<BookingNotifier> bookings = self->m_container.readShared(bookingProvider);
  QList<QJsonObject> guests;
  for (const AccompanyingGuest& g : self->m_guests) guests.append(g.toMap());
  QString failure;
  try {
    QCoro::Task<QJsonObject> request =
        bookings->checkinBooking(self->m_id, self->m_notes->text().trimmed(), guests, customerId);
    (void)co_await std::move(request);
  } catch (const std::exception& e) {
    failure = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
  }
  // The error is shown even when the page is gone by now; only the button needs a live page.
  if (!failure.isEmpty()) {
    AppToast::showError(failure);
    if (self) self->m_confirm->setLoading(false);
    co_return;
  }
  if (!self) co_return;
  self->m_confirm->setLoading(false);
  AppToast::showSuccess(QStringLiteral("Guest checked in successfully!"));
  self->m_router.pop(std::any(true));
}

QCoro::Task<> HotelCheckinScreen::newCustomerTask(QPointer<HotelCheckinScreen> self) {
  QVariantMap extra;
  extra.insert(QStringLiteral("returnCreated"), true);
  QCoro::Task<std::any> pushed = self->m_router.push(QStringLiteral("/customers/create"), std::any(extra));
  const std::any result = co_await std::move(pushed);
  if (!self) co_return;
  // The pointer form of any_cast gives null when the page returned nothing or another type, in
  // which case the earlier selection stays.
  const auto* created = std::any_cast<CustomerModel>(&result);
  if (!created) co_return;
  self->m_selected = *created;
  self->showGuest();
}
