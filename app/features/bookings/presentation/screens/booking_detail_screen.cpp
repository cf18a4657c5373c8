/*
 * Builds and runs the page for one booking, with cards that are created once in buildContent and
 * refilled from m_record and m_group by showRecord. Reads and changes run as static coroutines
 * that hold a QPointer to the page, so they check after an await whether the page still exists
 * before touching it. A booking that arrives goes into m_record first and then into the cards,
 * while render separately picks loading, error or content and sets the app bar actions. The load
 * epoch keeps an older read from overwriting a newer status answer.
 */
#include "features/bookings/presentation/screens/booking_detail_screen.h"

#include "features/bookings/domain/booking_repository.h"
#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_billing_card.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_client_profile_card.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_header_card.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_history_section.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_metadata_card.h"
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_status_actions_card.h"
#include "features/bookings/presentation/widgets/hotel_stay_actions_card.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/api_exception.h"
#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/card_columns.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/question_dialog.h"
#include "core/widgets/tap_row.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/share_calls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One other booking of the group: a bed, its room (or title), its status and
// its days; a tap opens it in this page's place.
class BookingGroupRow : public TapRow {
 public:
  BookingGroupRow(const BookingModel& b, bool dark, QWidget* parent)
      : TapRow(QStringLiteral("bookingGroupRow"), parent) {
    // A missing and an empty room name both fall back to the booking's title, so the row has a
    // name whenever one of the two is filled.
    const QString name = b.resourceName && !b.resourceName->isEmpty() ? *b.resourceName : b.title;
    // For a booking with status "pending" from 3 to 5 March this reads "Status: PENDING | Stay:
    // Mar 3 - Mar 5".
    const QString line = QStringLiteral("Status: ") + b.status.wire().toUpper() + QStringLiteral(" | Stay: ") +
                         bookings::sriLankaText(b.startDateTime, QStringLiteral("MMM d")) + QStringLiteral(" - ") +
                         bookings::sriLankaText(b.endDateTime, QStringLiteral("MMM d"));
    setText(name);
    // The labels are separate child widgets, so the row itself carries both texts as one
    // accessible name.
    setAccessibleName(name + QStringLiteral(", ") + line);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 4, 8);
    row->setSpacing(12);
    row->addWidget(new IconView(LineIcon::bed, Tokens::of(dark).brand, 20, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(PanelParts::label(name, AppTextStyles::bodyMedium(dark).withWeight(700), this));
    texts->addWidget(PanelParts::label(line, AppTextStyles::bodySmall(dark, true), this));
    row->addLayout(texts, 1);
    row->addWidget(new IconView(LineIcon::chevronRight, PanelParts::mutedText(dark), 16, this));
    finishRow();
  }
};

}  // namespace

// The order matters here: the cards must exist before a listener, showRecord or showHistory fills
// them, and fetchDetails comes last so that a booking handed over is on screen before its fresh
// read begins.
BookingDetailScreen::BookingDetailScreen(ProviderContainer& container, AppRouter& router, QString id,
                                         std::optional<BookingModel> booking, QWidget* parent)
    : RecordDetailPage(container,
                       {QStringLiteral("bookingDetailScreen"), QStringLiteral("Loading booking"),
                        QStringLiteral("Booking not found"), 1920},
                       parent),
      m_container(container),
      m_router(router),
      m_id(std::move(id)),
      m_record(std::move(booking)) {
  // Read once and passed to each card as it is built; the page does not listen to the theme, so
  // these colours stay for its lifetime.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  setLoad([this]() { return loadDetail(this); });
  // With a booking handed over the page starts as not loading, so the read behind it does not
  // cover the cards.
  setLoading(!m_record);
  buildContent();
  // The zero timer moves the redraw to the next turn of the event loop, out of the provider's own
  // notification. With the page as the timer's context, a call still waiting is dropped when the
  // page is destroyed.
  m_historyWatch = container.listen(bookingHistoryProvider(m_id),
                                    [this] { QTimer::singleShot(0, this, [this] { showHistory(); }); });
  // Render reads the delete feature afresh, so the trash action appears or goes when the gate
  // changes while the page is open.
  m_gates = container.listen(featureProvider(QStringLiteral("delete")),
                             [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  if (m_record) showRecord();
  showHistory();
  render();
  fetchDetails();
}

BookingDetailScreen::~BookingDetailScreen() = default;

// False while no booking is held, which makes mayManage true at that time; edit and changeStatus
// therefore test m_record as well.
bool BookingDetailScreen::isHotel() const {
  return m_record && m_record->bookingCategory == QLatin1String("hotel_room");
}

// Only hotel rooms depend on the gate; a booking of another category can be managed without it.
bool BookingDetailScreen::mayManage() const {
  return !isHotel() || m_container.read(featureProvider(QStringLiteral("hotel_manage_bookings")));
}

// Creates the cards without data and leaves them outside the column layouts until placeCards, at
// the end, puts them there. All are children of the same columns widget, so moving between one and
// two columns only changes layouts and not parents.
void BookingDetailScreen::buildContent() {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("bookingDetailScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_page = new QWidget;
  auto* col = new QVBoxLayout(m_page);
  col->setContentsMargins(0, 20, 0, 32);
  auto* columns = new QWidget(m_page);
  m_columns = new QHBoxLayout(columns);
  m_columns->setContentsMargins(0, 0, 0, 0);
  m_left = new QVBoxLayout;
  m_left->setSpacing(16);
  m_right = new QVBoxLayout;
  m_right->setSpacing(16);
  m_columns->addLayout(m_left, 1);
  m_columns->addLayout(m_right, 1);
  col->addWidget(columns);
  col->addStretch();

  m_header = new BookingHeaderCard(m_dark, columns);
  m_client = new BookingClientProfileCard(
      m_dark,
      [this] {
        // The callback looks at m_record when tapped and not when built, so it opens the customer
        // of the booking shown at that moment.
        if (!m_record || !m_record->customer) return;
        runDetached(openTask(this, QStringLiteral("/customers/") + m_record->customer->id,
                             std::any(*m_record->customer), false),
                    "BookingDetail.customer");
      },
      columns);
  m_metadata = new BookingMetadataCard(
      m_dark,
      [this](const QString& path) { runDetached(openTask(this, path, std::any(), false), "BookingDetail.open"); },
      columns);
  m_groupCard = new Card(m_dark, QStringLiteral("bookingGroupCard"), columns);
  m_groupCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  m_groupCard->setAccessibleName(QStringLiteral("Linked Group Reservations"));
  {
    auto* g = new QVBoxLayout(m_groupCard);
    g->setContentsMargins(20, 18, 20, 14);
    g->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new IconView(LineIcon::grid, Tokens::of(m_dark).brand, 20, m_groupCard));
    head->addWidget(
        PanelParts::label(QStringLiteral("Linked Group Reservations"), AppTextStyles::h3(m_dark), m_groupCard), 1);
    g->addLayout(head);
    g->addWidget(PanelParts::label(QStringLiteral("This reservation is part of a multi-room booking group. Click any "
                                                  "room below to switch views:"),
                                   AppTextStyles::bodySmall(m_dark, true), m_groupCard, Qt::AlignLeft, true));
    // A layout of its own for the rows, so showGroup can empty it without touching the heading and
    // the hint above.
    m_groupRowsCol = new QVBoxLayout;
    m_groupRowsCol->setSpacing(0);
    g->addLayout(m_groupRowsCol);
  }
  // The front desk's card takes this place; it draws nothing for other bookings.
  m_frontDesk = new QWidget(columns);
  m_frontDesk->setObjectName(QStringLiteral("bookingFrontDeskSlot"));
  m_frontDeskSlot = new QVBoxLayout(m_frontDesk);
  m_frontDeskSlot->setContentsMargins(0, 0, 0, 0);
  PanelParts::showWhen(m_frontDesk, false);
  m_status = new BookingStatusActionsCard(
      m_dark, [this](const QString& status) { changeStatus(status); }, columns);
  m_billing = new BookingBillingCard(m_container, m_router, m_dark, columns);
  m_history = new BookingHistorySection(m_dark, columns);

  ResponsiveContentOptions wrap;
  wrap.maxWidth = 1920;
  scroll->setWidget(new ResponsiveContentWrapper(m_page, wrap));
  PanelParts::seeThrough(scroll);
  setContent(scroll);
  placeCards();
}

// Called from the resize and show events and after a record is shown, so it returns early when the
// number of columns is unchanged. Setting m_placed to false forces a new placement.
void BookingDetailScreen::placeCards() {
  // An event may arrive before buildContent has made the layouts.
  if (!m_left) return;
  // The width of the whole window decides, not that of this page: 799 gives one column and 800
  // gives two.
  const bool two = window()->width() >= kTwoColumnWidth;
  if (two == m_twoColumns && m_placed) return;
  m_twoColumns = two;
  m_placed = true;
  // The lists are the left column, the right column and the single column. The third is not the
  // first two joined: it puts the client card right after the header and the history at the very
  // end. A new card must go into one of the first two and into the third.
  CardColumns::place(m_columns, m_left, m_right, two, {m_header, m_metadata, m_groupCard, m_history},
                     {m_client, m_frontDesk, m_status, m_billing},
                     {m_header, m_client, m_metadata, m_groupCard, m_frontDesk, m_status, m_billing, m_history});
}

void BookingDetailScreen::resizeEvent(QResizeEvent* event) {
  RecordDetailPage::resizeEvent(event);
  placeCards();
}

// The window's width can differ from the one seen while the page was being built, so the columns
// are checked again once it is shown.
void BookingDetailScreen::showEvent(QShowEvent* event) {
  RecordDetailPage::showEvent(event);
  placeCards();
}

// Follows the same cases as shownBody, so the two must change together: a share or a first read
// gives "Booking Details", no booking after the read gives "Booking", and otherwise the booking
// number stands there.
QString BookingDetailScreen::title() const {
  if (m_sharing || (isLoading() && !m_record)) return QStringLiteral("Booking Details");
  if (!m_record) return QStringLiteral("Booking");
  return m_record->bookingNumber;
}

// A share counts as loading even with a booking held, while a repeated read does not, because its
// booking is already there to show.
QString BookingDetailScreen::shownBody() const {
  if (m_sharing || (isLoading() && !m_record)) return QStringLiteral("loading");
  return m_record ? QStringLiteral("record") : QStringLiteral("error");
}

// Sets the app bar and the visible state only; the cards are filled by showRecord. Callers that
// change m_record call both, or leave render to the base class after a load.
void BookingDetailScreen::render() {
  const QString body = shownBody();
  if (body != QLatin1String("record")) {
    // Without a shown booking there are no actions, so a share in progress also takes the share,
    // edit and delete buttons away.
    setHeader(title(), {});
    if (body == QLatin1String("loading")) {
      states()->showLoading();
    } else {
      showState(false);
    }
    return;
  }
  QList<Action> actions{
      {QStringLiteral("Share Booking link"), LineIcon::share, PanelParts::strongText(m_dark), [this] { share(); }}};
  if (mayManage()) {
    actions.append(
        {QStringLiteral("Edit Booking"), LineIcon::pencil, PanelParts::strongText(m_dark), [this] { edit(); }});
  }
  if (m_container.read(featureProvider(QStringLiteral("delete")))) {
    actions.append(
        {QStringLiteral("Delete Booking"), LineIcon::trash, TextColors::error(m_dark), [this] { confirmDelete(); }});
  }
  setHeader(title(), actions);
  states()->showContent();
}

// Pushes m_record and m_group into the cards and does nothing without a booking. It can run many
// times for the same page, so each step must also undo what the previous booking left, such as a
// visible client card.
void BookingDetailScreen::showRecord() {
  if (!m_record) return;
  const BookingModel& b = *m_record;
  m_header->setBooking(b);
  if (b.customer) m_client->setCustomer(b.customer->customerName, b.customer->phone, b.customer->email);
  // Hiding the card is what covers a booking without a customer, since the old customer's texts
  // are not cleared.
  PanelParts::showWhen(m_client, b.customer.has_value());
  m_metadata->setBooking(b);
  m_status->setStatus(b.status.wire(), mayManage());
  m_billing->setBooking(b);
  // The front desk's card, once the booking is known; it hides its place for
  // other bookings and a business without the desk.
  if (!m_stayActions) {
    // Made on the first call and given new bookings after that. Its callback reads the booking
    // again, because a front desk action changes it outside this page.
    m_stayActions = new HotelStayActionsCard(
        m_container, m_router, b, m_dark,
        [this] { runDetached(refreshBookingAndHistory(), "BookingDetail.frontDesk"); }, m_frontDesk);
    m_frontDeskSlot->addWidget(m_stayActions);
  } else {
    m_stayActions->setBooking(b);
  }
  showGroup();
  // Forces placeCards past its early return, since cards may have been shown or hidden without the
  // number of columns changing.
  m_placed = false;
  placeCards();
}

// Rebuilds the rows from m_group, which already lacks the booking on screen. An empty group leaves
// no rows and hides the card.
void BookingDetailScreen::showGroup() {
  // Cleared first, so groupRows() does not hand out rows that are about to be deleted.
  m_groupRows.clear();
  // takeAt passes the layout item to the caller, so it is deleted here, while its widget belongs
  // to the card and needs its own removal.
  while (QLayoutItem* item = m_groupRowsCol->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // deleteLater leaves the widget alive until the event loop runs again, so it is hidden now
      // to keep old rows from showing beside the new ones. The delay also lets a row finish a
      // signal it is still sending.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  for (qsizetype i = 0; i < m_group.size(); ++i) {
    // A copy, because the click handler keeps it longer than this loop and m_group can be replaced
    // by a later read.
    const BookingModel other = m_group.at(i);
    // Dividers stand only between rows: three other bookings give two dividers.
    if (i > 0) m_groupRowsCol->addWidget(PanelParts::divider(m_dark, m_groupCard));
    auto* row = new BookingGroupRow(other, m_dark, m_groupCard);
    connect(row, &QAbstractButton::clicked, this, [this, other] {
      // Replaces this page instead of pushing, so walking through the rooms of a group does not
      // pile up pages to go back through.
      runDetached(openTask(this, QStringLiteral("/bookings/detail/") + other.id, std::any(other), true),
                  "BookingDetail.group");
    });
    m_groupRowsCol->addWidget(row);
    m_groupRows.append(row);
  }
  PanelParts::showWhen(m_groupCard, !m_group.isEmpty());
}

void BookingDetailScreen::showHistory() {
  m_history->setHistory(m_container.read(bookingHistoryProvider(m_id)).state());
}

// Only drops what the provider holds; the new history reaches the card through the listener set up
// in the constructor.
void BookingDetailScreen::reloadHistory() { m_container.invalidate(bookingHistoryProvider(m_id)); }

// Reads the booking and then its group into locals, and writes to the page only once both are
// there. Failures are thrown on to the caller after a toast where a booking was held.
QCoro::Task<> BookingDetailScreen::loadDetail(QPointer<BookingDetailScreen> self) {
  // Held as shared pointers, so both objects outlive the awaits even if the page closes in
  // between.
  const std::shared_ptr<BookingNotifier> bookings = self->m_container.readShared(bookingProvider);
  const std::shared_ptr<BookingRepository> repository = self->m_container.readShared(bookingRepositoryProvider);
  // Taken before the first await, so the choice between toast and error page rests on what was on
  // screen when the read began.
  const bool held = self->m_record.has_value();
  const int epoch = self->loadEpoch();
  try {
    QCoro::Task<BookingModel> request = bookings->getBookingDetail(self->m_id);
    BookingModel loaded = co_await std::move(request);
    QList<BookingModel> group;
    // No group code means no second request; the empty list then hides the group card, also when
    // an earlier read had filled it.
    if (loaded.groupCode && !loaded.groupCode->isEmpty()) {
      BookingListQuery query;
      query.groupCode = *loaded.groupCode;
      QCoro::Task<QList<BookingModel>> members = repository->getBookings(query);
      for (const BookingModel& other : co_await std::move(members)) {
        // The query by group code can return this booking too, and a row for it would lead back to
        // the same page. A group of three thus gives two rows.
        if (other.id != loaded.id) group.append(other);
      }
    }
    // Nothing between the two awaits touches the page, so one check after both is enough.
    if (!self) co_return;
    // A status answer that came meanwhile is newer than this read.
    if (epoch != self->loadEpoch()) co_return;
    self->m_record = std::move(loaded);
    self->m_group = std::move(group);
    self->showRecord();
  } catch (const ApiException& e) {
    if (!self) co_return;
    if (held) {
      AppToast::showError(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
      // Thrown again after the toast so the caller knows the read failed; refreshBookingAndHistory
      // swallows it.
      throw;
    }
    // Reached only with nothing on screen, where the short text replaces the server's own message
    // for a missing booking.
    if (e.statusCode() == 404) throw ApiException(QStringLiteral("Booking not found"), 404);
    throw;
  } catch (const std::exception& e) {
    if (self && held) AppToast::showError(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
    throw;
  }
}

QCoro::Task<> BookingDetailScreen::refreshBookingAndHistory() {
  // The guard is taken before the first await, since afterwards "this" may point to a destroyed
  // page.
  QPointer<BookingDetailScreen> self(this);
  try {
    co_await loadDetail(self);
  } catch (const std::exception&) {
    // The toast has said it; the booking on screen stays.
  }
  if (!self) co_return;
  // Runs after a failed or outdated read as well, so the history is refreshed even when the
  // booking stays as it was.
  self->render();
  self->reloadHistory();
}

void BookingDetailScreen::changeStatus(const QString& status) {
  if (m_record && mayManage()) runDetached(statusTask(this, status), "BookingDetail.status");
}

QCoro::Task<> BookingDetailScreen::statusTask(QPointer<BookingDetailScreen> self, QString status) {
  const std::shared_ptr<BookingNotifier> bookings = self->m_container.readShared(bookingProvider);
  try {
    QCoro::Task<BookingModel> change = bookings->updateStatus(self->m_id, status);
    BookingModel updated = co_await std::move(change);
    if (!self) co_return;
    // Must come before the answer is stored: a read started earlier may carry the old status, and
    // the changed epoch makes loadDetail drop it when it ends.
    self->supersedeLoads();
    // Only the booking is replaced; m_group keeps the members of the last read.
    self->m_record = std::move(updated);
    self->showRecord();
    self->render();
    self->reloadHistory();
  } catch (const std::exception& e) {
    if (!self) co_return;
    AppToast::showError(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
    // The chips show the status held.
    if (self->m_record) self->m_status->setStatus(self->m_record->status.wire(), self->mayManage());
  }
}

void BookingDetailScreen::confirmDelete() {
  if (m_record) runDetached(deleteTask(this), "BookingDetail.delete");
}

// Asks first and deletes only on a yes. A failed removal leaves the page open with a toast, and a
// successful one leaves the page.
QCoro::Task<> BookingDetailScreen::deleteTask(QPointer<BookingDetailScreen> self) {
  YesNoQuestion question{
      QStringLiteral("Delete Booking"),
      QStringLiteral("Are you sure you want to delete this booking reservation? This cannot be undone."),
      QStringLiteral("Delete"),
      Tokens::light().danger,
      std::nullopt,
      QStringLiteral("deleteBookingDialog")};
  QCoro::Task<bool> asked = QuestionDialog::ask(self, std::move(question), self->m_dark);
  const bool yes = co_await std::move(asked);
  // The page may close while the dialog is open, so it is checked before the answer counts.
  if (!self || !yes) co_return;
  const std::shared_ptr<BookingNotifier> bookings = self->m_container.readShared(bookingProvider);
  AppRouter* router = &self->m_router;
  try {
    QCoro::Task<> removal = bookings->deleteBooking(self->m_id);
    co_await std::move(removal);
  } catch (const std::exception& e) {
    if (self) AppToast::showError(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
    co_return;
  }
  // If the user has already left, the router must not be touched, or the pop would close some
  // other page.
  if (!self) co_return;
  // The true tells the page below that something was deleted. When there is nothing to go back to,
  // as after opening the page by its address, the booking list opens instead.
  if (!router->pop(true)) router->go(QStringLiteral("/bookings"));
}

// Builds the text from its arguments alone, so it can be called without a page. Empty strings in
// the list become blank lines when joined, and a booking without a customer greets "Valued Guest".
QString BookingDetailScreen::shareMessage(const BookingModel& b, const QString& businessName, const QString& link) {
  const QString name = b.customer ? b.customer->customerName : QStringLiteral("Valued Guest");
  QStringList lines{
      QStringLiteral("Hi ") + name + QStringLiteral(","),
      QString(),
      QStringLiteral("Your booking reservation at ") + businessName + QStringLiteral(" has been confirmed."),
      QString(),
      QStringLiteral("\U0001F4C5 Date: ") +
          bookings::sriLankaText(b.startDateTime, QStringLiteral("dddd, MMMM d, yyyy")),
      QStringLiteral("\U0001F550 Time: ") + bookings::sriLankaText(b.startDateTime, QStringLiteral("h:mm AP")),
      QStringLiteral("Status: ") + b.status.wire().toUpper(),
      QString(),
      QStringLiteral("View your booking confirmation details: ") + link};
  return lines.join(QLatin1Char('\n'));
}

void BookingDetailScreen::share() {
  if (m_record && !m_sharing) runDetached(shareTask(this), "BookingDetail.share");
}

// Fetches the link, then hands the finished message to the sharing service. The page shows loading
// throughout, and both the success and the failure path come to the end where m_sharing is
// cleared; a new early return after it is set would leave the page loading.
QCoro::Task<> BookingDetailScreen::shareTask(QPointer<BookingDetailScreen> self) {
  const std::optional<BusinessModel> business = self->m_container.read(businessProvider).state().business;
  if (!business || !self->m_record) co_return;
  // A copy, so the message describes the booking that was on screen at the tap even if m_record is
  // replaced during the awaits.
  const BookingModel booking = *self->m_record;
  self->m_sharing = true;
  self->render();
  const std::shared_ptr<BookingNotifier> bookings = self->m_container.readShared(bookingProvider);
  try {
    QCoro::Task<QString> request = bookings->shareBooking(booking.id);
    const QString link = co_await std::move(request);
    if (!self) co_return;
    const QString text = shareMessage(booking, business->businessName, link);
    SharingApi* api = ShareCalls::sharing(self->m_container);
    QCoro::Task<SharingApi::Result> shared = ShareCalls::shareText(api, text, QString(), ShareCalls::anchorOf(self));
    const SharingApi::Result result = co_await std::move(shared);
    if (!self) co_return;
    ShareCalls::reportShare(result);
  } catch (const std::exception& e) {
    if (!self) co_return;
    AppToast::showError(QStringLiteral("Failed to share: ") + ErrorText::of(e));
  }
  if (!self) co_return;
  self->m_sharing = false;
  self->render();
}

void BookingDetailScreen::edit() {
  if (m_record && mayManage()) runDetached(editTask(this), "BookingDetail.edit");
}

QCoro::Task<> BookingDetailScreen::editTask(QPointer<BookingDetailScreen> self) {
  QCoro::Task<std::any> form = self->m_router.push(QStringLiteral("/bookings/") + self->m_id + QStringLiteral("/edit"),
                                                   std::any(*self->m_record));
  const std::any result = co_await std::move(form);
  if (!self) co_return;
  // The pointer form of any_cast gives null for an empty result or another type instead of
  // throwing, so leaving the form without saving triggers no read.
  const auto* saved = std::any_cast<bool>(&result);
  if (saved && *saved) co_await self->refreshBookingAndHistory();
}

// Opens a path either on top of this page or in its place. When replacing, nothing after the call
// touches the page, since it may be gone by then; a pushed page is awaited until it closes.
QCoro::Task<> BookingDetailScreen::openTask(QPointer<BookingDetailScreen> self, QString path, std::any extra,
                                            bool replace) {
  AppRouter* router = &self->m_router;
  if (replace) {
    router->replace(std::move(path), std::move(extra));
    co_return;
  }
  QCoro::Task<std::any> page = router->push(std::move(path), std::move(extra));
  co_await std::move(page);
}
