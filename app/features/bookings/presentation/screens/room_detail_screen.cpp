/*
 * Shows one room with its housekeeping state, specifications and bookings, and lets a user who
 * passes the feature gates edit, delete or change it. The widgets are built once with empty texts;
 * showRoom fills them from m_room and showBookings from m_bookings, so new data reaches the screen
 * by storing it and calling the matching one. Room and bookings load separately and keep separate
 * loading and error states. Work that waits runs in static coroutines that hold the screen by
 * QPointer and must test it after a co_await before touching it again. render chooses between the
 * loading, error and record bodies and sets the header actions.
 */
#include "features/bookings/presentation/screens/room_detail_screen.h"

#include "features/bookings/domain/booking_repository.h"
#include "features/bookings/presentation/providers/room_provider.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/utils/room_directory.h"
#include "features/bookings/presentation/utils/room_stays.h"
#include "features/bookings/presentation/widgets/booking_card.h"
#include "features/bookings/presentation/widgets/room_out_of_order_dialog.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/api_exception.h"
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
#include "core/utils/back_end_time.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/card_columns.h"
#include "core/widgets/chip_flow.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/question_dialog.h"
#include "core/widgets/segmented_control.h"
#include "core/widgets/tint_panel.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using HousekeepingField = CustomDropdownField<QString>;

// A card's column with its icon and title heading it.
QVBoxLayout* roomDetailCardColumn(Card* card, LineIcon icon, const QString& title, bool dark, QHBoxLayout** head) {
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 18, 20, 18);
  col->setSpacing(12);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  row->addWidget(new IconView(icon, Tokens::of(dark).brand, 20, card));
  // The stretch of 1 gives the title all spare width, so whatever a caller later adds to this row
  // ends up at the right edge.
  row->addWidget(PanelParts::label(title, AppTextStyles::h3(dark), card), 1);
  col->addLayout(row);
  // The heading row is handed out only on request; the bookings card uses it to append its total
  // badge, the other cards pass nullptr.
  if (head) *head = row;
  return col;
}

Card* roomDetailCard(const QString& name, bool dark, QWidget* parent) {
  auto* card = new Card(dark, name, parent);
  // A vertical policy of Minimum makes the size hint the smallest height, so the layout may
  // stretch a card but not squeeze it below its content.
  card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  return card;
}

// Picks the line for a tab with nothing to list. Tab::all leaves the switch and takes the general
// text at the end, which also serves as the return for a value outside the enum.
const char* roomDetailEmptyText(RoomDetailScreen::Tab tab) {
  switch (tab) {
    case RoomDetailScreen::Tab::current:
      return "No active current bookings.";
    case RoomDetailScreen::Tab::previous:
      return "No previous bookings.";
    case RoomDetailScreen::Tab::all:
      break;
  }
  return "No bookings registered for this room.";
}

}  // namespace

// The order matters here: m_dark has to be set before buildContent, which colours everything from
// it, and buildContent has to run before showRoom and showBookings, which write into the widgets
// it makes. A room passed in by the opener is drawn at once and then refreshed; without one the
// page starts in its loading state.
RoomDetailScreen::RoomDetailScreen(ProviderContainer& container, AppRouter& router, QString id,
                                   std::optional<RoomModel> room, QWidget* parent)
    : RecordDetailPage(container,
                       {QStringLiteral("roomDetailScreen"), QStringLiteral("Loading room"),
                        QStringLiteral("Room details could not be loaded."), 1200},
                       parent),
      m_container(container),
      m_router(router),
      m_id(std::move(id)),
      m_room(std::move(room)) {
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  setLoad([this]() { return loadRoom(this); });
  setLoading(!m_room);
  buildContent();
  // The redraw waits for the next turn of the event loop, so widgets are not replaced in the
  // middle of a provider's notification. With this as the timer's context, a screen destroyed in
  // the meantime gets no call.
  const auto later = [this] { QTimer::singleShot(0, this, [this] { showRoom(); }); };
  m_gates = container.listen(featureProvider(QStringLiteral("hotel_manage_rooms")), later);
  // The business is watched because the nightly rate is formatted in its currency, so a later
  // change must redraw the room.
  m_business = container.listen(businessProvider, later);
  showRoom();
  showBookings();
  render();
  // The room and its bookings load together.
  fetchDetails();
  reloadBookings();
}

RoomDetailScreen::~RoomDetailScreen() = default;

// Both gates have to be open. The result is asked for afresh on each draw: render uses it to offer
// Edit and Delete, showRoom to enable the housekeeping controls.
bool RoomDetailScreen::mayManage() const {
  return m_container.read(hotelFeatureProvider(QStringLiteral("roomManagement"))) &&
         m_container.read(featureProvider(QStringLiteral("hotel_manage_rooms")));
}

// Filters the one loaded list in memory, without a request. The current time is read on each call,
// so the split between current and previous follows the clock and not the moment of loading.
QList<BookingModel> RoomDetailScreen::bookingsOf(Tab tab) const {
  switch (tab) {
    case Tab::current:
      return RoomStays::current(m_bookings, BackEndTime::now());
    case Tab::previous:
      return RoomStays::previous(m_bookings, BackEndTime::now());
    case Tab::all:
      break;
  }
  return m_bookings;
}

// Changing tab only redraws from the bookings already held; nothing is fetched.
void RoomDetailScreen::selectTab(Tab tab) {
  m_tab = tab;
  showBookings();
}

QString RoomDetailScreen::title() const {
  if (!m_room) return QStringLiteral("Room Details");
  return QStringLiteral("Room ") + m_room->roomNumber;
}

// A room in hand wins over loading, so a refresh keeps the record on screen. Loading with no room
// gives "loading", a room gives "record" whether or not a load runs, and neither gives "error".
QString RoomDetailScreen::shownBody() const {
  if (isLoading() && !m_room) return QStringLiteral("loading");
  return m_room ? QStringLiteral("record") : QStringLiteral("error");
}

void RoomDetailScreen::render() {
  const QString body = shownBody();
  if (body != QLatin1String("record")) {
    // Without a room the header gets no actions, which keeps Edit and Delete, both of which need
    // m_room, out of reach.
    setHeader(title(), {});
    if (body == QLatin1String("loading")) {
      states()->showLoading();
    } else {
      showState(false);
    }
    return;
  }
  QList<Action> actions;
  if (mayManage()) {
    // m_room is dereferenced when the action is pressed, not when it is made, so the edit page
    // receives the latest room. This holds because m_room, once set, is only ever replaced by
    // another room.
    actions.append({QStringLiteral("Edit"), LineIcon::pencil, PanelParts::strongText(m_dark), [this] {
                      runDetached(openTask(this, QStringLiteral("/rooms/") + m_id + QStringLiteral("/edit"),
                                           std::any(*m_room), true),
                                  "RoomDetail.edit");
                    }});
    actions.append({QStringLiteral("Delete"), LineIcon::trash, TextColors::error(m_dark), [this] { deleteRoom(); }});
  }
  setHeader(title(), actions);
  states()->showContent();
}

// Builds the scroll area and the six cards once. Texts that depend on the room or its bookings
// stay empty here and are kept as members for showRoom and showBookings to fill.
void RoomDetailScreen::buildContent() {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("roomDetailScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 20, 0, 32);
  auto* columns = new QWidget(page);
  m_columns = new QHBoxLayout(columns);
  m_columns->setContentsMargins(0, 0, 0, 0);
  m_left = new QVBoxLayout;
  m_right = new QVBoxLayout;
  m_columns->addLayout(m_left, 1);
  m_columns->addLayout(m_right, 1);
  col->addWidget(columns);
  col->addStretch();
  const QColor brand = Tokens::of(m_dark).brand;

  // The status header: the bed, the name and number, the housekeeping pill, the rate.
  m_headerCard = roomDetailCard(QStringLiteral("roomHeaderCard"), m_dark, columns);
  {
    auto* c = new QVBoxLayout(m_headerCard);
    c->setContentsMargins(20, 18, 20, 18);
    c->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    auto* bed = new TintPanel({Tokens::withAlpha(brand, 0.12), QColor(), 0, 24}, m_headerCard);
    bed->setFixedSize(48, 48);
    auto* bedRow = new QHBoxLayout(bed);
    // Margins of 12 on each side of the 48 by 48 panel leave 48 - 24 = 24, exactly the icon's
    // size; change the three numbers together.
    bedRow->setContentsMargins(12, 12, 12, 12);
    bedRow->addWidget(new IconView(LineIcon::bed, brand, 24, bed));
    top->addWidget(bed);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = PanelParts::label(QString(), AppTextStyles::h2(m_dark), m_headerCard);
    m_number = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true), m_headerCard);
    names->addWidget(m_name);
    names->addWidget(m_number);
    top->addLayout(names, 1);
    // Starts without a look; showRoom gives the panel and its text the colour of the housekeeping
    // status.
    m_pill = new TintPanel({}, m_headerCard);
    auto* pillRow = new QHBoxLayout(m_pill);
    pillRow->setContentsMargins(10, 4, 12, 4);
    pillRow->setSpacing(6);
    m_pillText = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark).withWeight(700), m_pill);
    pillRow->addWidget(m_pillText);
    top->addWidget(m_pill, 0, Qt::AlignTop);
    c->addLayout(top);
    c->addWidget(PanelParts::divider(m_dark, m_headerCard));
    auto* rate = new QHBoxLayout;
    rate->addWidget(
        PanelParts::label(QStringLiteral("Rate Per Night"), AppTextStyles::bodyMedium(m_dark, true), m_headerCard), 1);
    m_rate = PanelParts::label(QString(), AppTextStyles::h2(m_dark).withWeight(800).withColor(brand), m_headerCard);
    m_rate->setObjectName(QStringLiteral("roomRate"));
    rate->addWidget(m_rate);
    c->addLayout(rate);
  }

  m_housekeepingCard = roomDetailCard(QStringLiteral("roomHousekeepingCard"), m_dark, columns);
  // This column is kept because showRoom inserts the status field into it by position: the heading
  // is at index 0 and the field goes to index 1, above the out of order box and the buttons.
  m_housekeepingCol = roomDetailCardColumn(m_housekeepingCard, LineIcon::wrench,
                                           QStringLiteral("Housekeeping & Maintenance"), m_dark, nullptr);
  {
    const QColor red = TextColors::error(m_dark);
    m_oooBox = new TintPanel(TintPanel::outlined(Tokens::withAlpha(red, 0.08), m_dark), m_housekeepingCard);
    auto* box = new QVBoxLayout(m_oooBox);
    box->setContentsMargins(14, 12, 14, 12);
    box->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new IconView(LineIcon::exclamationCircle, red, 18, m_oooBox));
    head->addWidget(PanelParts::label(QStringLiteral("Out of Order Period"),
                                      AppTextStyles::bodyMedium(m_dark).withWeight(700).withColor(red), m_oooBox),
                    1);
    box->addLayout(head);
    m_oooReason = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), m_oooBox, Qt::AlignLeft, true);
    m_oooDates = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true), m_oooBox);
    box->addWidget(m_oooReason);
    box->addWidget(m_oooDates);
    m_housekeepingCol->addWidget(m_oooBox);
    // Both buttons are built, and showRoom then shows one of them: this one while the room is out
    // of order, the other one otherwise.
    m_clearButton = PanelParts::outlinedButton(QStringLiteral("Clear Out of Order Status"), Tokens::of(m_dark).success,
                                               Tokens::of(m_dark).success, m_housekeepingCard);
    m_clearButton->setObjectName(QStringLiteral("roomClearOoo"));
    m_clearButton->setFixedHeight(48);
    connect(m_clearButton, &QPushButton::clicked, this, [this] { clearOOO(); });
    m_oooButton =
        PanelParts::outlinedButton(QStringLiteral("Mark as Out of Order (OOO)"), red, red, m_housekeepingCard);
    m_oooButton->setObjectName(QStringLiteral("roomMarkOoo"));
    m_oooButton->setFixedHeight(48);
    connect(m_oooButton, &QPushButton::clicked, this, [this] { showOOODialog(); });
    m_housekeepingCol->addWidget(m_clearButton);
    m_housekeepingCol->addWidget(m_oooButton);
  }

  m_specsCard = roomDetailCard(QStringLiteral("roomSpecsCard"), m_dark, columns);
  {
    QVBoxLayout* c =
        roomDetailCardColumn(m_specsCard, LineIcon::infoCircle, QStringLiteral("Room Specifications"), m_dark, nullptr);
    // The order of these rows is a contract with showRoom, which fills m_specValues by index: 0
    // category, 1 floor, 2 occupancy, 3 bed type. A row added or moved here needs the same change
    // there.
    const std::pair<LineIcon, const char*> rows[] = {{LineIcon::grid, "Category"},
                                                     {LineIcon::building, "Floor"},
                                                     {LineIcon::people, "Max Occupancy"},
                                                     {LineIcon::bed, "Bed Type"}};
    for (const auto& [icon, label] : rows) {
      auto* row = new QHBoxLayout;
      row->setSpacing(10);
      row->addWidget(new IconView(icon, brand, 18, m_specsCard));
      row->addWidget(
          PanelParts::label(QString::fromLatin1(label), AppTextStyles::bodyMedium(m_dark, true), m_specsCard), 1);
      QLabel* value = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark).withWeight(700), m_specsCard);
      row->addWidget(value);
      m_specValues.append(value);
      c->addLayout(row);
    }
  }

  m_amenitiesCard = roomDetailCard(QStringLiteral("roomAmenitiesCard"), m_dark, columns);
  {
    QVBoxLayout* c =
        roomDetailCardColumn(m_amenitiesCard, LineIcon::sparkles, QStringLiteral("Amenities"), m_dark, nullptr);
    m_amenities = new QWidget(m_amenitiesCard);
    m_amenities->setLayout(new ChipFlow(8));
    c->addWidget(m_amenities);
  }

  m_descriptionCard = roomDetailCard(QStringLiteral("roomDescriptionCard"), m_dark, columns);
  {
    QVBoxLayout* c =
        roomDetailCardColumn(m_descriptionCard, LineIcon::document, QStringLiteral("Description"), m_dark, nullptr);
    m_description =
        PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), m_descriptionCard, Qt::AlignLeft, true);
    // A QLabel guesses the text format by default; plain text makes a description containing tags
    // appear exactly as it was typed.
    m_description->setTextFormat(Qt::PlainText);
    c->addWidget(m_description);
  }

  m_bookingsCard = roomDetailCard(QStringLiteral("roomBookingsCard"), m_dark, columns);
  {
    QHBoxLayout* head = nullptr;
    QVBoxLayout* c =
        roomDetailCardColumn(m_bookingsCard, LineIcon::calendar, QStringLiteral("Room Bookings"), m_dark, &head);
    m_totalBadge =
        PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark).withWeight(700).withColor(brand), m_bookingsCard);
    m_totalBadge->setObjectName(QStringLiteral("roomBookingsTotal"));
    head->addWidget(m_totalBadge);
    QWidget* track = SegmentedControl::track(m_dark, m_bookingsCard);
    track->setAccessibleName(QStringLiteral("Room bookings period"));
    // The segments have to be added in the order of the Tab enum, since showBookings compares a
    // segment's index with the number of m_tab and uses the same index for names and counts.
    for (Tab tab : {Tab::current, Tab::previous, Tab::all}) {
      QPushButton* segment = SegmentedControl::addSegment(track, QString());
      connect(segment, &QPushButton::clicked, this, [this, tab] { selectTab(tab); });
      m_tabs.append(segment);
    }
    c->addWidget(track);
    // The list has its own nested layout so that showBookings can clear it whole without touching
    // the heading and the tabs above.
    m_bookingsCol = new QVBoxLayout;
    m_bookingsCol->setSpacing(8);
    c->addLayout(m_bookingsCol);
  }

  ResponsiveContentOptions wrap;
  wrap.maxWidth = 1200;
  scroll->setWidget(new ResponsiveContentWrapper(page, wrap));
  PanelParts::seeThrough(scroll);
  setContent(scroll);
  placeCards();
}

// Arranges the cards in one or two columns by the width of the whole window, not of this page. It
// does nothing before buildContent has made the columns, and returns early when the column count
// is unchanged and the cards are already placed, so a drag of the window edge does not rearrange
// them at every step.
void RoomDetailScreen::placeCards() {
  if (!m_left) return;
  const bool two = window()->width() >= kTwoColumnWidth;
  if (two == m_twoColumns && m_placed) return;
  m_twoColumns = two;
  m_placed = true;
  // The first two lists are the left and right columns, the third is the order for a single
  // column, where the description comes after the amenities instead of under housekeeping. A new
  // card belongs in one of the first two and in the third.
  CardColumns::place(
      m_columns, m_left, m_right, two, {m_headerCard, m_housekeepingCard, m_descriptionCard},
      {m_specsCard, m_amenitiesCard, m_bookingsCard},
      {m_headerCard, m_housekeepingCard, m_specsCard, m_amenitiesCard, m_descriptionCard, m_bookingsCard});
  m_left->setSpacing(two ? 16 : 12);
  m_right->setSpacing(16);
}

void RoomDetailScreen::resizeEvent(QResizeEvent* event) {
  RecordDetailPage::resizeEvent(event);
  placeCards();
}

void RoomDetailScreen::showEvent(QShowEvent* event) {
  RecordDetailPage::showEvent(event);
  // While the constructor runs, window() may not yet be the window the page ends up in, so the
  // width is checked again once the page is shown.
  placeCards();
}

// Takes the room a change came back with. An empty answer leaves the current room and the screen
// as they are; otherwise the header is drawn again too, because the title carries the room number.
void RoomDetailScreen::takeRoom(const std::optional<RoomModel>& room) {
  if (!room) return;
  m_room = room;
  showRoom();
  render();
}

// Writes m_room into every card that depends on it. It may run any number of times: texts are
// overwritten, while the status field and the amenity chips are thrown away and made anew.
void RoomDetailScreen::showRoom() {
  if (!m_room) return;
  const RoomModel& r = *m_room;
  const bool manage = mayManage();
  // A room without a name is headed by its number: an empty name with number 101 reads "Room 101".
  m_name->setText(r.roomName.isEmpty() ? QStringLiteral("Room ") + r.roomNumber : r.roomName);
  m_number->setText(QStringLiteral("Room Number: ") + r.roomNumber);
  const QColor status = StatusLooks::colorOf(r.housekeepingStatus.value());
  // The cast holds because buildContent creates m_pill as a TintPanel.
  static_cast<TintPanel*>(m_pill)->setLook({Tokens::withAlpha(status, 0.12), QColor(), 0, 14});
  m_pillText->setText(QStringLiteral("\u25CF ") + bookings::housekeepingStatusLabel(r.housekeepingStatus));
  // The dot is a character in the same label, so one palette colour tints both it and the status
  // text.
  QPalette pal = m_pillText->palette();
  pal.setColor(QPalette::WindowText, status);
  m_pillText->setPalette(pal);
  m_pill->setAccessibleName(QStringLiteral("Housekeeping status ") +
                            bookings::housekeepingStatusLabel(r.housekeepingStatus));
  m_rate->setText(
      CurrencyUtils::format(r.ratePerNight, RoomDirectory::currencyCodeOf(m_container.read(businessProvider).state())));

  // The list is made again for the room's own state (a sixth entry when unlisted).
  if (m_housekeeping) {
    // The old field may be the very one whose onChanged callback led here, so it is deleted later
    // and not at once. Until then it still sits in the layout, and hiding it keeps two fields from
    // showing together.
    m_housekeeping->hide();
    m_housekeeping->deleteLater();
  }
  HousekeepingField::Options field;
  field.label = QStringLiteral("Update Housekeeping Status");
  // Value and items use the wire form of the status, which is also what onChanged hands to
  // changeHousekeepingStatus.
  field.value = r.housekeepingStatus.wire();
  for (const auto& [value, label] : RoomStays::housekeepingChoices(r.housekeepingStatus)) {
    field.items.push_back({value, label});
  }
  field.onChanged = [this](const QString& value) { changeHousekeepingStatus(value); };
  field.isDark = m_dark;
  m_housekeeping = new HousekeepingField(std::move(field), m_housekeepingCard);
  m_housekeeping->setObjectName(QStringLiteral("roomHousekeepingField"));
  m_housekeeping->setEnabled(manage);
  // Index 1 is right below the heading. An old field still awaiting deletion is pushed down to
  // index 2, where it is hidden and takes no space.
  m_housekeepingCol->insertWidget(1, m_housekeeping);

  const bool ooo = r.housekeepingStatus == HousekeepingStatus::outOfOrder;
  PanelParts::showWhen(m_oooBox, ooo);
  PanelParts::showWhen(m_clearButton, ooo);
  PanelParts::showWhen(m_oooButton, !ooo);
  // A missing reason and an empty one both read "Under maintenance", the same text the dialog
  // proposes.
  m_oooReason->setText(QStringLiteral("Reason: ") +
                       (r.oooReason && !r.oooReason->isEmpty() ? *r.oooReason : QStringLiteral("Under maintenance")));
  m_oooDates->setText(RoomStays::oooDatesLine(r));
  // The dates line needs a start date; without one only the reason is shown in the box.
  PanelParts::showWhen(m_oooDates, r.oooFrom.has_value());
  m_clearButton->setEnabled(manage);
  m_oooButton->setEnabled(manage);

  m_specValues.at(0)->setText(bookings::roomCategoryLabel(r.roomCategory));
  m_specValues.at(1)->setText(QStringLiteral("Floor ") + QString::number(r.floorNumber));
  m_specValues.at(2)->setText(QString::number(r.maxOccupancy) + QStringLiteral(" Guests"));
  m_specValues.at(3)->setText(r.bedType);

  // The chips of the previous draw go first, otherwise each redraw would add the amenities again.
  LayoutClear::clear(m_amenities->layout());
  for (const QString& amenity : r.amenities) {
    auto* chip = new TintPanel(TintPanel::outlined(Tokens::of(m_dark).raisedSurface, m_dark, 8), m_amenities);
    auto* line = new QHBoxLayout(chip);
    line->setContentsMargins(10, 4, 10, 4);
    line->addWidget(PanelParts::label(amenity, AppTextStyles::bodySmall(m_dark), chip));
    m_amenities->layout()->addWidget(chip);
  }
  PanelParts::showWhen(m_amenitiesCard, !r.amenities.isEmpty());
  m_description->setText(r.description);
  PanelParts::showWhen(m_descriptionCard, !r.description.isEmpty());
}

// Redraws the tabs, the badge and the list from the stored state and records in m_bookingsShown
// which of "loading", "error", "empty" and "list" is on screen. The checks run in that order, and
// the first two apply only until a load has succeeded once.
void RoomDetailScreen::showBookings() {
  const int counts[] = {static_cast<int>(bookingsOf(Tab::current).size()),
                        static_cast<int>(bookingsOf(Tab::previous).size()), static_cast<int>(m_bookings.size())};
  const char* names[] = {"Current", "Previous", "All"};
  for (int i = 0; i < m_tabs.size(); ++i) {
    QPushButton* segment = m_tabs.at(i);
    const QString name = QString::fromLatin1(names[i]);
    // Three current stays give "Current  3", none gives plain "Current"; the accessible name below
    // states the number even when it is 0.
    segment->setText(counts[i] > 0 ? name + QStringLiteral("  ") + QString::number(counts[i]) : name);
    segment->setAccessibleName(name + QStringLiteral(", ") + QString::number(counts[i]));
    segment->setChecked(i == static_cast<int>(m_tab));
  }
  m_totalBadge->setText(QString::number(m_bookings.size()) + QStringLiteral(" Total"));
  // The badge waits for the first successful load, so "0 Total" is not shown for bookings that are
  // simply not known yet.
  PanelParts::showWhen(m_totalBadge, m_bookingsLoaded && !m_bookings.isEmpty());

  // These pointers refer to widgets in the layout about to be cleared, so they are dropped first
  // and set again only by the branch that makes new ones.
  m_cards.clear();
  m_bookingsRetry = nullptr;
  LayoutClear::clear(m_bookingsCol);
  QWidget* card = m_bookingsCard;
  if (!m_bookingsLoaded && m_bookingsLoading) {
    m_bookingsShown = QStringLiteral("loading");
    m_bookingsCol->addSpacing(24);
    m_bookingsCol->addWidget(new ProgressRing(QStringLiteral("Loading bookings"), 24, Tokens::of(m_dark).brand, card),
                             0, Qt::AlignHCenter);
    m_bookingsCol->addSpacing(24);
    return;
  }
  if (!m_bookingsLoaded) {
    // Never loaded: no count of 0 reads as a free room.
    m_bookingsShown = QStringLiteral("error");
    m_bookingsCol->addWidget(PanelParts::label(m_bookingsError.value_or(QStringLiteral("Could not load bookings")),
                                               AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark)),
                                               card, Qt::AlignCenter, true));
    m_bookingsRetry = PanelParts::textButton(QStringLiteral("Retry"), Tokens::of(m_dark).brand, card);
    m_bookingsRetry->setObjectName(QStringLiteral("roomBookingsRetry"));
    connect(m_bookingsRetry, &QPushButton::clicked, this, [this] { reloadBookings(); });
    m_bookingsCol->addWidget(m_bookingsRetry, 0, Qt::AlignHCenter);
    return;
  }
  const QList<BookingModel> shown = bookingsOf(m_tab);
  if (shown.isEmpty()) {
    m_bookingsShown = QStringLiteral("empty");
    m_bookingsCol->addSpacing(32);
    m_bookingsCol->addWidget(new IconView(LineIcon::calendar, PanelParts::mutedText(m_dark), 36, card), 0,
                             Qt::AlignHCenter);
    m_bookingsCol->addWidget(PanelParts::label(QString::fromLatin1(roomDetailEmptyText(m_tab)),
                                               AppTextStyles::bodyMedium(m_dark, true), card, Qt::AlignCenter));
    m_bookingsCol->addSpacing(32);
    return;
  }
  m_bookingsShown = QStringLiteral("list");
  for (const BookingModel& b : shown) {
    auto* button = new BookingCardButton(b, m_dark, card);
    // The card keeps its own copy of the booking, so a click opens what was drawn even if
    // m_bookings is replaced meanwhile. Passing false for editing makes openTask reload the
    // bookings when that page closes.
    connect(button, &QAbstractButton::clicked, this, [this, b] {
      runDetached(openTask(this, QStringLiteral("/bookings/detail/") + b.id, std::any(b), false), "RoomDetail.booking");
    });
    m_bookingsCol->addWidget(button);
    m_cards.append(button);
  }
  // With the flag cleared, placeCards goes through its work even though the column count has not
  // changed.
  m_placed = false;
  placeCards();
}

void RoomDetailScreen::reloadBookings() {
  // The spinner appears only until the first success. Later reloads run quietly behind the list on
  // screen, which stays until the new one arrives.
  if (!m_bookingsLoaded) {
    m_bookingsLoading = true;
    showBookings();
  }
  runDetached(loadBookings(this), "RoomDetail.bookings");
}

// Loads the room for the base class, which receives this through setLoad. The screen is alive when
// the coroutine starts, so self is used freely up to the first co_await; the repository is held by
// a shared pointer for the length of the request.
QCoro::Task<> RoomDetailScreen::loadRoom(QPointer<RoomDetailScreen> self) {
  const std::shared_ptr<RoomRepository> rooms = self->m_container.readShared(roomRepositoryProvider);
  // Noted before the wait, because it decides how a failure is treated: with a room already on
  // screen the error is swallowed, with none it is thrown on as a message for the user.
  const bool held = self->m_room.has_value();
  try {
    QCoro::Task<RoomModel> request = rooms->getRoom(self->m_id);
    RoomModel loaded = co_await std::move(request);
    if (!self) co_return;
    self->m_room = std::move(loaded);
    self->showRoom();
  } catch (const std::exception&) {
    // A room on screen stays without a word; none at all says so with "Retry".
    if (!self || held) co_return;
    throw ApiException(QStringLiteral("Room details could not be loaded."));
  }
}

// Asks for a single page of up to 100 bookings of this room, newest first. The tabs and their
// counts work on that page.
QCoro::Task<> RoomDetailScreen::loadBookings(QPointer<RoomDetailScreen> self) {
  const std::shared_ptr<BookingRepository> repository = self->m_container.readShared(bookingRepositoryProvider);
  BookingListQuery query;
  query.page = 1;
  query.limit = 100;
  query.sortBy = QStringLiteral("newest");
  query.resourceId = self->m_id;
  // An optional and not an empty string marks the failure, so an error without any text is still
  // not taken for a successful load of no bookings.
  std::optional<QString> failure;
  QList<BookingModel> loaded;
  try {
    QCoro::Task<QList<BookingModel>> request = repository->getBookings(query);
    loaded = co_await std::move(request);
  } catch (const std::exception& e) {
    failure = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
  }
  if (!self) co_return;
  self->m_bookingsLoading = false;
  if (failure) {
    // A failure leaves m_bookings and m_bookingsLoaded alone: after an earlier success the old
    // list stays up, and only a screen that never had one shows this message with Retry.
    self->m_bookingsError = failure;
  } else {
    self->m_bookings = std::move(loaded);
    self->m_bookingsLoaded = true;
  }
  self->showBookings();
}

// Turns the chosen wire value into its label for the toast and hands the request to changeTask,
// which stores the returned room or puts the field back to the old status.
void RoomDetailScreen::changeHousekeepingStatus(const QString& status) {
  if (!m_room) return;
  const QString label = bookings::housekeepingStatusLabel(WireStatus<HousekeepingStatus>::fromWire(status));
  runDetached(changeTask(this, m_container.read(roomProvider).updateHousekeepingStatus(m_id, status),
                         QStringLiteral("Housekeeping status updated to ") + label),
              "RoomDetail.housekeeping");
}

void RoomDetailScreen::clearOOO() {
  if (!m_room) return;
  runDetached(changeTask(this, m_container.read(roomProvider).clearOOO(m_id),
                         QStringLiteral("Room Out of Order status cleared.")),
              "RoomDetail.clearOoo");
}

void RoomDetailScreen::showOOODialog() {
  if (m_room) runDetached(oooTask(this), "RoomDetail.ooo");
}

void RoomDetailScreen::deleteRoom() {
  if (m_room) runDetached(deleteTask(this), "RoomDetail.delete");
}

// The common ending for status, clear and out of order changes: it awaits the request, then either
// shows the error or takes the returned room. If the screen closed during the wait, neither a
// toast nor a redraw follows. An empty success text means no toast.
QCoro::Task<> RoomDetailScreen::changeTask(QPointer<RoomDetailScreen> self,
                                           QCoro::Task<std::optional<RoomModel>> change, QString success) {
  std::optional<RoomModel> room;
  QString failure;
  try {
    room = co_await std::move(change);
  } catch (const std::exception& e) {
    failure = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
  }
  if (!self) co_return;
  if (!failure.isEmpty()) {
    AppToast::showError(failure);
    // The list shows the room's state again, not the failed choice.
    self->showRoom();
    co_return;
  }
  self->takeRoom(room);
  if (!success.isEmpty()) AppToast::showSuccess(success);
}

QCoro::Task<> RoomDetailScreen::oooTask(QPointer<RoomDetailScreen> self) {
  // The shop's clock (UTC+05:30): the dialog's days are Sri Lanka days.
  const QDateTime now = BackEndTime::now().toOffsetFromUtc(int(TimeSyncService::kSriLankaOffsetSeconds));
  // Proposes three days from now. Opened on the 10th at 20:00 UTC, the shop's clock already says
  // 01:30 on the 11th, so the dialog starts with the 11th to the 14th.
  RoomOutOfOrderValues start{QStringLiteral("Under maintenance"), now, now.addDays(3)};
  QCoro::Task<std::optional<RoomOutOfOrderValues>> asking =
      RoomOutOfOrderDialog::ask(self, std::move(start), now, self->m_dark);
  const std::optional<RoomOutOfOrderValues> answer = co_await std::move(asking);
  // No answer means the dialog was closed without confirming, and nothing is sent.
  if (!self || !answer) co_return;
  // setOOO takes start, reason, end, while the dialog's values are ordered reason, start, end;
  // keep the two apart when editing.
  QCoro::Task<std::optional<RoomModel>> change =
      self->m_container.read(roomProvider).setOOO(self->m_id, answer->from, answer->reason.trimmed(), answer->to);
  // No success text is passed: the out of order box that appears with the new room is the
  // confirmation.
  co_await changeTask(self, std::move(change), QString());
}

QCoro::Task<> RoomDetailScreen::deleteTask(QPointer<RoomDetailScreen> self) {
  YesNoQuestion question;
  question.title = QStringLiteral("Delete Room");
  question.text = QStringLiteral("Are you sure you want to delete this room? This action cannot be undone.");
  question.confirm = QStringLiteral("Delete");
  question.confirmColor = TextColors::error(self->m_dark);
  question.objectName = QStringLiteral("roomDeleteQuestion");
  QCoro::Task<bool> asking = QuestionDialog::ask(self, question, self->m_dark);
  // The answer is awaited before self is tested, since the screen can disappear while the question
  // is open. From here to the next co_await self is valid.
  if (!co_await std::move(asking) || !self) co_return;
  // Shared ownership keeps the notifier alive until the deletion has finished, even if the screen
  // closes first.
  const std::shared_ptr<RoomNotifier> rooms = self->m_container.readShared(roomProvider);
  try {
    QCoro::Task<> removing = rooms->deleteRoom(self->m_id);
    co_await std::move(removing);
  } catch (const std::exception& e) {
    if (self) AppToast::showError(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
    co_return;
  }
  // Closes the page with true, so the opener can tell a deleted room from an ordinary return.
  // After a failure the coroutine has already ended above and the page stays open.
  if (self) self->m_router.pop(std::any(true));
}

// Opens a page and waits for it to close, then refreshes what that page may have changed: the
// bookings after a booking was opened, whatever the result, or the room after an edit that
// reported a save.
QCoro::Task<> RoomDetailScreen::openTask(QPointer<RoomDetailScreen> self, QString path, std::any extra, bool editing) {
  QCoro::Task<std::any> page = self->m_router.push(std::move(path), std::move(extra));
  const std::any result = co_await std::move(page);
  if (!self) co_return;
  if (!editing) {
    self->reloadBookings();
    co_return;
  }
  // The pointer form of any_cast gives null instead of throwing when the result is empty or not a
  // bool. Leaving the edit page without a result therefore fetches nothing; only true loads the
  // room again.
  const bool* saved = std::any_cast<bool>(&result);
  if (saved && *saved) self->fetchDetails();
}
