/*
 * Lets the desk move a stay to another free room and shows beforehand what the change does to its
 * price. Once the cards stand, built() subscribes to the rooms free for the stay's dates, and
 * showRooms() turns the state of that answer into a progress ring, a message or a column of tiles.
 * A click on a tile goes through selectRoom(), which keeps the room in m_selected and redraws both
 * the tiles and the price card. submit() then sends the kept room and the typed reason in a
 * detached coroutine that closes the page on success, with m_submitting holding off a second press
 * meanwhile.
 */
#include "features/bookings/presentation/screens/hotel_room_shift_screen.h"

#include "features/bookings/data/repositories/room_repository.h"
#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/providers/room_provider.h"
#include "features/bookings/presentation/utils/hotel_stay_rules.h"
#include "features/bookings/presentation/utils/room_directory.h"
#include "features/bookings/presentation/widgets/hotel_desk_parts.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/api_exception.h"
#include "core/errors/error_text.h"
#include "core/providers/async_value.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/tap_row.h"
#include "core/widgets/tint_panel.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One free room: the bed, "Room 202 - Deluxe Garden View", its category and
// its rate; the chosen one framed in blue.
class HotelShiftRoomTile : public TapRow {
 public:
  HotelShiftRoomTile(const RoomModel& room, const QString& rate, bool chosen, bool dark, QWidget* parent)
      : TapRow(QStringLiteral("hotelShiftRoomTile"), parent) {
    const ColorTokens& t = Tokens::of(dark);
    TintPanel* frame = TintPanel::filling(
        this, {PanelParts::surface(dark), chosen ? t.brand : PanelParts::neutralBorder(dark), chosen ? 2.0 : 1.0, 12});
    const QString title = QStringLiteral("Room ") + room.roomNumber + QStringLiteral(" - ") + room.roomName;
    // The category is copied first because replace() changes a string in place and the room is
    // const. A category "garden_suite" reads "Category: GARDEN SUITE".
    const QString category = QStringLiteral("Category: ") + QString(room.roomCategory).replace('_', ' ').toUpper();
    setText(title);
    // Title, category and rate are drawn as separate labels, so the button itself carries all
    // three in one name for a screen reader.
    setAccessibleName(title + QStringLiteral(", ") + category + QStringLiteral(", ") + rate + QStringLiteral("/nt"));
    setCheckable(true);
    // The check mirrors the selection at the time of building; a new choice is shown by building
    // new tiles, not by changing this one.
    setChecked(chosen);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* bed = new TintPanel({Tokens::withAlpha(t.brand, 0.12), QColor(), 0, 18}, frame);
    bed->setFixedSize(36, 36);
    auto* bedRow = new QHBoxLayout(bed);
    bedRow->setContentsMargins(8, 8, 8, 8);
    bedRow->addWidget(new IconView(LineIcon::bed, t.brand, 20, bed));
    row->addWidget(bed);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(PanelParts::label(title, AppTextStyles::bodyMedium(dark).withWeight(700), frame));
    texts->addWidget(PanelParts::label(category, AppTextStyles::bodySmall(dark, true), frame));
    row->addLayout(texts, 1);
    row->addWidget(PanelParts::label(rate + QStringLiteral("/nt"),
                                     AppTextStyles::bodyMedium(dark).withWeight(700).withColor(t.brand), frame));
    finishRow();
  }
};

}  // namespace

namespace HotelShiftRules {

double currentRate(const BookingModel& booking) {
  // The rate may be stored as a JSON number or as text: 120.5 and " 120.5 " both give 120.5. A
  // missing key gives a value that is neither, which ends at 0.
  const QJsonValue v = booking.bookingDetails.value(QStringLiteral("ratePerNight"));
  if (v.isDouble()) return v.toDouble();
  if (v.isString()) {
    bool ok = false;
    const double n = v.toString().trimmed().toDouble(&ok);
    if (ok && std::isfinite(n)) return n;
  }
  return 0;
}

QString badge(double difference) {
  if (difference > 0) return QStringLiteral("UPGRADE");
  if (difference < 0) return QStringLiteral("DOWNGRADE");
  return QStringLiteral("EVEN SHIFT");
}

QString signedAmount(double difference, const QString& currencyCode) {
  // abs() keeps the formatter from adding a minus of its own: -20 becomes "-" followed by the text
  // for 20.
  return (difference >= 0 ? QStringLiteral("+") : QStringLiteral("-")) +
         CurrencyUtils::format(std::abs(difference), currencyCode);
}

}  // namespace HotelShiftRules

HotelRoomShiftScreen::HotelRoomShiftScreen(ProviderContainer& container, AppRouter& router, QString id,
                                           std::optional<BookingModel> booking, QWidget* parent)
    : HotelDeskPage(container, router, std::move(id), std::move(booking),
                    {QStringLiteral("hotelRoomShiftScreen"), QStringLiteral("Shift / Upgrade Room"), 1000, 2, 20},
                    parent) {
  // Called from this body because virtual calls reach this class's buildCards() and built() from
  // here on; during the base constructor they would not.
  start();
}

HotelRoomShiftScreen::~HotelRoomShiftScreen() = default;

QString HotelRoomShiftScreen::currencyCode() const {
  // Read from the business state at each call and not kept, so every redraw of a price uses the
  // currency in force at that moment.
  return RoomDirectory::currencyCodeOf(m_container.read(businessProvider).state());
}

QString HotelRoomShiftScreen::money(double amount) const { return CurrencyUtils::format(amount, currencyCode()); }

// Both the subscription in built() and the read in showRooms() build their key here. The two must
// agree, or the page would listen to one answer and draw another.
QString HotelRoomShiftScreen::roomsKey() const {
  if (!m_booking) return {};
  return availableRoomsKey(RoomRepository::instantText(m_booking->startDateTime),
                           RoomRepository::instantText(m_booking->endDateTime));
}

QList<QWidget*> HotelRoomShiftScreen::buildCards(QWidget* columns) {
  // The booking must be present by now: it is dereferenced here without a check, as it is in
  // showRooms() and showImpact().
  const BookingModel& b = *m_booking;

  auto* current = new Card(m_dark, QStringLiteral("hotelShiftCurrentCard"), columns);
  {
    QVBoxLayout* c = HotelDeskParts::cardColumn(current, LineIcon::bed, QStringLiteral("Current Stay Details"), m_dark);
    // A missing room name and an empty one are treated alike.
    HotelDeskParts::valueRow(c, current, QStringLiteral("Room Assigned"), m_dark)
        ->setText(b.resourceName && !b.resourceName->isEmpty() ? *b.resourceName : QStringLiteral("Not Assigned"));
    c->addWidget(PanelParts::divider(m_dark, current));
    HotelDeskParts::valueRow(c, current, QStringLiteral("Current Stay Rate"), m_dark)
        ->setText(money(HotelShiftRules::currentRate(b)) + QStringLiteral(" / night"));
    HotelDeskParts::valueRow(c, current, QStringLiteral("Nights Stayed"), m_dark)
        ->setText(QString::number(HotelStayRules::calculateNights(b.startDateTime, b.endDateTime)) +
                  QStringLiteral(" Nights"));
  }
  auto* rooms = new Card(m_dark, QStringLiteral("hotelShiftRoomsCard"), columns);
  {
    QVBoxLayout* c = HotelDeskParts::cardColumn(rooms, LineIcon::swapArrows, QStringLiteral("Select New Room"), m_dark);
    // Left empty here; showRooms() fills and clears this inner column, so the card's heading above
    // it stays untouched.
    m_roomsCol = new QVBoxLayout;
    m_roomsCol->setSpacing(8);
    c->addLayout(m_roomsCol);
  }
  // This card gets only its layout here. showImpact() writes its content and keeps it hidden until
  // a room is chosen.
  m_impact = new Card(m_dark, QStringLiteral("hotelShiftImpactCard"), columns);
  m_impactCol = new QVBoxLayout(m_impact);
  m_impactCol->setContentsMargins(20, 18, 20, 18);
  m_impactCol->setSpacing(12);
  auto* reason = new Card(m_dark, QStringLiteral("hotelShiftReasonCard"), columns);
  {
    QVBoxLayout* c = HotelDeskParts::cardColumn(reason, LineIcon::document, QStringLiteral("Reason for Shift"), m_dark);
    CustomTextFieldOptions o;
    o.label = QStringLiteral("Reason for Shift");
    o.hintText = QStringLiteral("Enter reason (e.g. AC malfunction, upgrade request, guest complaints...)");
    o.keyboardType = KeyboardKind::multiline;
    o.minLines = 3;
    o.maxLines = 3;
    o.isDark = m_dark;
    m_reason = new CustomTextField(o, reason);
    c->addWidget(m_reason);
  }
  AppButtonOptions confirm;
  confirm.label = QStringLiteral("Confirm Room Shift & Adjust Bill");
  confirm.height = 52;
  confirm.fullWidth = true;
  confirm.isDark = m_dark;
  confirm.onPressed = [this] { submit(); };
  m_confirm = new AppButton(confirm, columns);
  m_confirm->setObjectName(QStringLiteral("hotelShiftConfirm"));

  return {current, rooms, m_impact, reason, m_confirm};
}

void HotelRoomShiftScreen::built() {
  // The free rooms are read afresh for every visit: a room taken meanwhile is
  // not offered from an earlier answer.
  const QString key = roomsKey();
  m_container.invalidate(availableRoomsProvider(key));
  // The redraw is put off to the event loop so that it does not rebuild widgets in the middle of
  // the provider's notification. Passing this as the timer's context drops the call if the page is
  // destroyed first.
  m_rooms =
      m_container.listen(availableRoomsProvider(key), [this] { QTimer::singleShot(0, this, [this] { showRooms(); }); });
  // Both are drawn once at once, without waiting for a notification; showImpact() also puts the
  // confirm button in its disabled starting state.
  showRooms();
  showImpact();
}

void HotelRoomShiftScreen::showRooms() {
  if (!m_built) return;
  // The tile pointers are dropped before the widgets behind them are cleared, so roomTiles() does
  // not hand out removed tiles.
  m_tiles.clear();
  LayoutClear::clear(m_roomsCol);
  QWidget* card = m_roomsCol->parentWidget();
  const AsyncValue<QList<RoomModel>>& state = m_container.read(availableRoomsProvider(roomsKey())).state();
  // Emptied ahead of the early returns below: while the page shows loading or an error there are
  // no candidates, and selectRoom() turns down every index.
  m_candidates.clear();
  if (state.isLoading()) {
    m_roomsShown = QStringLiteral("loading");
    m_roomsCol->addWidget(new ProgressRing(QStringLiteral("Loading rooms"), 24, Tokens::of(m_dark).brand, card), 0,
                          Qt::AlignHCenter);
    return;
  }
  if (state.hasError()) {
    m_roomsShown = QStringLiteral("error");
    m_roomsCol->addWidget(PanelParts::label(
        QStringLiteral("Error loading available rooms: ") + ErrorText::withoutApiPrefix(state.error()).trimmed(),
        AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark)), card, Qt::AlignLeft, true));
    return;
  }
  const QString own = m_booking->resourceId.value_or(QString());
  // The stay's own room is left out by id. With free rooms A, B and C and the stay in B, the
  // candidates are A at index 0 and C at index 1.
  for (const RoomModel& room : state.value()) {
    if (room.id != own) m_candidates.append(room);
  }
  // Tested after the filter, so an answer that holds nothing but the stay's own room also counts
  // as empty.
  if (m_candidates.isEmpty()) {
    m_roomsShown = QStringLiteral("empty");
    m_roomsCol->addWidget(PanelParts::label(QStringLiteral("No alternative rooms available for these dates."),
                                            AppTextStyles::bodyMedium(m_dark, true), card, Qt::AlignLeft, true));
    return;
  }
  m_roomsShown = QStringLiteral("list");
  for (int i = 0; i < m_candidates.size(); ++i) {
    const RoomModel& room = m_candidates.at(i);
    // The chosen room is recognised by id, not by position, so the frame lands on the right tile
    // even if a fresh answer lists the rooms in another order.
    auto* tile =
        new HotelShiftRoomTile(room, money(room.ratePerNight), m_selected && m_selected->id == room.id, m_dark, card);
    // The captured index stays true to its tile because m_candidates and the tiles are always
    // rebuilt together.
    connect(tile, &QAbstractButton::clicked, this, [this, i] { selectRoom(i); });
    m_roomsCol->addWidget(tile);
    m_tiles.append(tile);
  }
}

void HotelRoomShiftScreen::selectRoom(int index) {
  if (index < 0 || index >= m_candidates.size()) return;
  // Stored as a copy, since showRooms() empties m_candidates on the next line.
  m_selected = m_candidates.at(index);
  showRooms();
  showImpact();
  // The tile that was clicked has been replaced by the redraw, so the keyboard focus is handed to
  // its successor. The bound is tested again because the redraw may have produced fewer tiles, or
  // none.
  if (index < m_tiles.size()) m_tiles.at(index)->setFocus();
}

void HotelRoomShiftScreen::showImpact() {
  m_confirm->setEnabled(m_selected.has_value() && !m_submitting);
  // The old rows go at once, and the three label pointers are reset with them so that the
  // accessors return null instead of deleted labels.
  LayoutClear::clear(m_impactCol, LayoutClear::Delete::now);
  m_badge = nullptr;
  m_perNight = nullptr;
  m_total = nullptr;
  PanelParts::showWhen(m_impact, m_selected.has_value());
  if (!m_selected) return;
  const ColorTokens& t = Tokens::of(m_dark);
  const double difference = m_selected->ratePerNight - HotelShiftRules::currentRate(*m_booking);
  const int nights = HotelStayRules::calculateNights(m_booking->startDateTime, m_booking->endDateTime);
  // From a rate of 120 to a room at 150 for 3 nights, the difference is +30 a night and +90 in
  // total, an UPGRADE. To a room at 100 it is -20 and -60, a DOWNGRADE.
  const double total = nights * difference;
  const QColor tone = difference > 0 ? t.success : (difference < 0 ? t.warning : t.brand);
  // The badge has a third colour for an even shift, but the amounts do not: 0 is written with "+",
  // so it takes the colour of a gain.
  const QColor sign = difference >= 0 ? t.success : t.warning;
  auto* head = new QHBoxLayout;
  head->addWidget(PanelParts::label(QStringLiteral("Pricing & Stay Shift Impact"), AppTextStyles::h3(m_dark), m_impact),
                  1);
  auto* pill = new TintPanel({Tokens::withAlpha(tone, 0.16), QColor(), 0, 10}, m_impact);
  auto* pillRow = new QHBoxLayout(pill);
  pillRow->setContentsMargins(10, 3, 10, 3);
  m_badge = PanelParts::label(HotelShiftRules::badge(difference),
                              AppTextStyles::bodySmall(m_dark).withWeight(800).withColor(tone), pill);
  pillRow->addWidget(m_badge);
  head->addWidget(pill);
  m_impactCol->addLayout(head);
  m_perNight =
      HotelDeskParts::valueRow(m_impactCol, m_impact, QStringLiteral("Rate Difference (per night):"), m_dark, sign);
  m_perNight->setText(HotelShiftRules::signedAmount(difference, currencyCode()));
  m_total = HotelDeskParts::valueRow(
      m_impactCol, m_impact,
      QStringLiteral("Total Stay Difference (") + QString::number(nights) + QStringLiteral(" Nights):"), m_dark, sign);
  m_total->setText(HotelShiftRules::signedAmount(total, currencyCode()));
  m_impact->setAccessibleName(QStringLiteral("Pricing & Stay Shift Impact, ") + m_badge->text());
}

void HotelRoomShiftScreen::submit() {
  if (!m_selected || m_submitting) return;
  // Set before the task is started, because the coroutine runs at once up to its first suspension.
  m_submitting = true;
  m_confirm->setLoading(true);
  m_confirm->setEnabled(false);
  runDetached(submitTask(this), "HotelRoomShift.submit");
}

// Static and given a QPointer, because the page can be destroyed while the request is under way.
// Until the first co_await the page is still there, so self is used unchecked up to that point.
QCoro::Task<> HotelRoomShiftScreen::submitTask(QPointer<HotelRoomShiftScreen> self) {
  // The shared pointer keeps the notifier alive for the whole request, even if the page goes away.
  const std::shared_ptr<BookingNotifier> bookings = self->m_container.readShared(bookingProvider);
  QString failure;
  try {
    QCoro::Task<BookingModel> request =
        bookings->shiftRoom(self->m_id, self->m_selected->id, self->m_reason->text().trimmed());
    (void)co_await std::move(request);
  } catch (const std::exception& e) {
    failure = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
  }
  // Shown before the check on self, so a failed move is reported even when the page has been
  // closed meanwhile.
  if (!failure.isEmpty()) AppToast::showError(failure);
  if (!self) co_return;
  self->m_submitting = false;
  self->m_confirm->setLoading(false);
  // After a failure the chosen room and the reason are still in place, so the same move can be
  // sent again.
  self->m_confirm->setEnabled(self->m_selected.has_value());
  if (!failure.isEmpty()) co_return;
  AppToast::showSuccess(QStringLiteral("Room shifted successfully! Invoice stay charges updated."));
  // Reached only while this page still exists; had it been closed during the request, a pop here
  // could close some other page.
  self->m_router.pop(std::any(true));
}
