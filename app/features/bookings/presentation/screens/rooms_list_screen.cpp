/*
 * Builds the room directory and keeps it in step with the shared room state. Loading and drawing
 * are separate: fetch() only starts the load, and the outcome arrives through the room listener,
 * which queues render(). A changed search, category, status or business also ends in render(),
 * which narrows the held rooms, fills the model and picks the page of the body. Independently of
 * that, applyForm() chooses between table and cards from the window width, and runs again on show,
 * on resize and whenever the list is put on screen.
 */
#include "features/bookings/presentation/screens/rooms_list_screen.h"

#include "features/bookings/presentation/providers/room_provider.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/utils/room_directory.h"
#include "features/bookings/presentation/widgets/room_filter_parts.h"
#include "features/bookings/presentation/widgets/room_list_model.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_bar_config.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

RoomsListScreen::RoomsListScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : RecordListScreen(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("roomsListScreen"));
  // Read before anything is built, because the parts below take their colours from m_dark as they
  // are constructed.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Hotel Rooms");
  bar.centerTitle = true;
  bar.actions = makeAppBarActions({[this]() -> QWidget* {
    QPushButton* refresh = PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh rooms"),
                                                  PanelParts::strongText(m_dark), 40, 20, nullptr);
    connect(refresh, &QPushButton::clicked, this, [this] { fetch(); });
    return refresh;
  }});
  layout->addWidget(new CustomAppBar(container, bar, this));
  layout->addWidget(buildFilterBar());

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading rooms");
  states.ringDiameter = 40;
  states.trackedRing = true;
  states.errorHeading = QStringLiteral("Could not load rooms");
  states.onRetry = [this] { fetch(); };
  states.errorObjectName = QStringLiteral("roomsError");
  states.retryObjectName = QStringLiteral("roomsRetry");
  m_body = new AsyncView(std::move(states), this);
  m_body->setEmptyPage(CentredColumn::build(
      m_body, {new IconView(LineIcon::bed, PanelParts::mutedText(m_dark), 56),
               PanelParts::label(QStringLiteral("No Rooms Found"), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter),
               PanelParts::label(QStringLiteral("Create a new room or refine your filter query."),
                                 AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)}));

  m_list = new QWidget(m_body);
  auto* listCol = new QVBoxLayout(m_list);
  // The floating "Add Room" sits in the room left under the list.
  listCol->setContentsMargins(16, 4, 16, 76);
  listCol->setSpacing(6);
  m_header = new RoomTableHeader(m_dark, m_list);
  listCol->addWidget(m_header);
  m_model = new RoomListModel(this);
  m_delegate = new RoomRowDelegate(this);
  m_view = new QListView(m_list);
  setUpRecordList(m_view, QStringLiteral("roomList"), QStringLiteral("Rooms"), m_model, m_delegate, {});
  connect(m_view, &QListView::clicked, this, &RoomsListScreen::openRoom);
  connect(m_view, &QListView::activated, this, &RoomsListScreen::openRoom);
  listCol->addWidget(m_view, 1);
  m_body->setContentPage(m_list);
  layout->addWidget(m_body, 1);

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("Add Room");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] {
    runDetached(openAndReload(this, QStringLiteral("/rooms/create"), std::any()), "RoomsListScreen.add");
  };
  m_add = new AppFloatingButton(std::move(fab), this);
  m_add->setAccessibleName(QStringLiteral("Add Room"));

  // F5 loads the list again, as pulling it down does.
  auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
  // The key works only while the focus is in this screen or one of its children, so another page
  // in the same window does not reload this list.
  reload->setContext(Qt::WidgetWithChildrenShortcut);
  connect(reload, &QShortcut::activated, this, [this] { fetch(); });

  // Watching the list keeps the holder's listeners told while the screen shows.
  m_rooms = container.listenState(roomProvider,
                                  [this](const RoomState& before, const RoomState& now) { stateChanged(before, now); });
  // render() takes the currency of the rates from the business, so a business that arrives late or
  // changes redraws the rows.
  m_business = container.listen(businessProvider, [this] { render(); });
  m_table = ResponsiveUtils::windowSize(this).width() >= kTableWidth;
  // The viewport is watched, not just the screen, because a scroll bar that comes or goes changes
  // the viewport's width without resizing the screen.
  m_view->viewport()->installEventFilter(this);
  applyForm();
  render();
}

RoomsListScreen::~RoomsListScreen() = default;

QWidget* RoomsListScreen::buildFilterBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("roomsFilterBar"));
  m_filterGrid = new QGridLayout(bar);
  m_filterGrid->setContentsMargins(16, 12, 16, 8);
  m_filterGrid->setHorizontalSpacing(16);
  m_filterGrid->setVerticalSpacing(8);

  // The search bar hands over its text through the callback. Only m_query is stored, and the
  // narrowing itself happens in render().
  m_search = RoomFilterParts::searchBar(
      m_container, QStringLiteral("Search room number or name..."), QStringLiteral("Search rooms"), m_dark,
      [this](const QString& text) {
        m_query = text;
        render();
      },
      bar);
  m_chips = RoomFilterParts::chipRow([this](QHBoxLayout* row, QWidget* holder) {
    RoomFilterParts::addChip(m_categoryChips, row, holder, QString(), QStringLiteral("All Categories"), m_dark,
                             [this] { setCategory(QString()); });
    for (const QString& category : bookings::roomCategories()) {
      // The tap handler copies the category, as it is called long after the loop variable is gone.
      RoomFilterParts::addChip(m_categoryChips, row, holder, category, bookings::roomCategoryLabel(category), m_dark,
                               [this, category] { setCategory(category); });
    }
    auto* divider = new QWidget(holder);
    divider->setFixedSize(1, 24);
    // A plain widget does not fill its own background, so without this the line colour set in the
    // palette below would not be painted.
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, PanelParts::neutralBorder(m_dark));
    divider->setPalette(line);
    row->addWidget(divider);
    RoomFilterParts::addChip(m_statusChips, row, holder, QString(), QStringLiteral("All Statuses"), m_dark,
                             [this] { setStatus(QString()); });
    for (const QString& status : RoomDirectory::statusFilters()) {
      RoomFilterParts::addChip(m_statusChips, row, holder, status, bookings::housekeepingStatusLabel(status), m_dark,
                               [this, status] { setStatus(status); });
    }
  });
  placeFilterBar();
  return bar;
}

void RoomsListScreen::placeFilterBar() {
  m_filterGrid->removeWidget(m_search);
  m_filterGrid->removeWidget(m_chips);
  if (m_table) {
    // One line, the search and the chips at 3 to 5.
    m_filterGrid->addWidget(m_search, 0, 0);
    m_filterGrid->addWidget(m_chips, 0, 1);
    m_filterGrid->setColumnStretch(0, 3);
    m_filterGrid->setColumnStretch(1, 5);
  } else {
    m_filterGrid->addWidget(m_search, 0, 0, 1, 2);
    m_filterGrid->addWidget(m_chips, 1, 0, 1, 2);
    m_filterGrid->setColumnStretch(0, 1);
    m_filterGrid->setColumnStretch(1, 0);
  }
}

AppFilterChip* RoomsListScreen::categoryChip(const QString& category) const {
  return RoomFilterParts::chipOf(m_categoryChips, category);
}

AppFilterChip* RoomsListScreen::statusChip(const QString& status) const {
  return RoomFilterParts::chipOf(m_statusChips, status);
}

void RoomsListScreen::setCategory(const QString& category) {
  // Choosing the value already set changes nothing, so the rows are not filtered and filled again.
  if (category == m_category) return;
  m_category = category;
  render();
}

void RoomsListScreen::setStatus(const QString& status) {
  if (status == m_status) return;
  m_status = status;
  render();
}

QString RoomsListScreen::shownBody() const {
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

void RoomsListScreen::showEvent(QShowEvent* event) {
  RecordListScreen::showEvent(event);
  // The window may have another width now than when the constructor measured it, so the form is
  // settled again before the first load.
  applyForm();
  placeFab();
  if (m_started) return;
  // Set before the load is queued, so that neither a second show event nor a later return to the
  // screen starts another first load.
  m_started = true;
  // The first load, once the screen is on screen.
  QTimer::singleShot(0, this, [this] { fetch(); });
}

void RoomsListScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyForm();
  placeFab();
}

bool RoomsListScreen::eventFilter(QObject* watched, QEvent* event) {
  // The cards share the grid's width: a new width lays them out again.
  if (watched == m_view->viewport() && event->type() == QEvent::Resize && !m_table) layOutCards();
  // The resize is only observed here; the base class still decides what becomes of the event.
  return RecordListScreen::eventFilter(watched, event);
}

void RoomsListScreen::applyForm() {
  const bool table = ResponsiveUtils::windowSize(this).width() >= kTableWidth;
  // The view's own mode is compared as well as m_table. The constructor sets m_table before the
  // first call, so at 700 pixels both values are already false, and only a view still in ListMode
  // tells that the card form has yet to be set up.
  if (table != m_table || m_view->viewMode() != (table ? QListView::ListMode : QListView::IconMode)) {
    m_table = table;
    placeFilterBar();
    m_header->setVisible(table);
    m_delegate->setWide(table);
    if (table) {
      m_view->setViewMode(QListView::ListMode);
      m_view->setFlow(QListView::TopToBottom);
      m_view->setWrapping(false);
      // An empty size switches the grid off, so rows take their height from the delegate. It also
      // makes layOutCards() see a different cell on the way back to cards and set it again.
      m_view->setGridSize(QSize());
    } else {
      m_view->setViewMode(QListView::IconMode);
      m_view->setFlow(QListView::LeftToRight);
      m_view->setWrapping(true);
    }
    // IconMode would otherwise default to free movement, in which the cards could be dragged
    // about.
    m_view->setMovement(QListView::Static);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setUniformItemSizes(true);
    m_view->setSpacing(0);
  }
  // Outside the block above, because the width of the cards can change while the form stays the
  // same.
  if (!m_table) layOutCards();
  // The header's columns line up with the rows beside the list's scroll bar.
  QScrollBar* bar = m_view->verticalScrollBar();
  // With a scroll bar 12 pixels wide in view the header gets a right margin of 12, and without one
  // 0.
  const QMargins beside(0, 0, bar->isVisible() ? bar->sizeHint().width() : 0, 0);
  if (m_header->contentsMargins() != beside) m_header->setContentsMargins(beside);
}

void RoomsListScreen::layOutCards() {
  const QSize cell = RoomCard::cellFor(m_view->viewport()->width());
  // This also ends the loop through eventFilter(): a new grid can show or hide the scroll bar,
  // which resizes the viewport and calls this again, until the cell stays the same.
  if (cell == m_view->gridSize()) return;
  // The delegate learns the cell first, since setting the grid lays the items out again.
  m_delegate->setCardCell(cell);
  m_view->setGridSize(cell);
}

void RoomsListScreen::placeFab() { ResponsiveExtensions::placeFloatingButton(this, m_add); }

void RoomsListScreen::fetch() { runDetached(m_container.read(roomProvider).fetchRooms(), "RoomsListScreen.fetch"); }

QCoro::Task<> RoomsListScreen::openAndReload(QPointer<RoomsListScreen> self, QString location, std::any extra) {
  AppRouter* router = &self->m_router;
  // The router and the notifier are taken before the wait, because the screen may be gone when the
  // page closes. The code after the wait does not touch self, and the shared pointer keeps the
  // notifier alive for the reload.
  const std::shared_ptr<RoomNotifier> rooms = self->m_container.readShared(roomProvider);
  QCoro::Task<std::any> page = router->push(std::move(location), std::move(extra));
  const std::any result = co_await std::move(page);
  // The pointer form of any_cast gives null for an empty result or another type, so a page closed
  // without an answer causes no reload.
  const bool* changed = std::any_cast<bool>(&result);
  // A saved room (or a deleted one) shows once the list is in again.
  if (changed && *changed) co_await rooms->fetchRooms();
}

void RoomsListScreen::openRoom(const QModelIndex& index) {
  if (!index.isValid() || index.row() >= m_model->roomCount()) return;
  // A copy, so the page keeps its room even if a reload replaces the model's rows meanwhile.
  const RoomModel room = m_model->roomAt(index.row());
  runDetached(openAndReload(this, QStringLiteral("/rooms/detail/") + room.id, std::any(room)), "RoomsListScreen.open");
}

// The toast belongs to the step into the error state: loading to error with 12 rooms held shows it
// once, while a further change within the error state does not repeat it. With no rooms held
// render() puts the message on the page instead.
void RoomsListScreen::stateChanged(const RoomState& before, const RoomState& now) {
  // A reload that failed with rooms on screen keeps them and says so.
  if (now.status == RoomStatus::error && before.status != RoomStatus::error && !now.rooms.isEmpty() && isVisible()) {
    AppToast::showError(now.errorMessage.value_or(QStringLiteral("Could not load rooms")).trimmed());
  }
  // Drawing waits for the next turn of the event loop, outside the notifier's call. It reads the
  // state afresh, so it shows what holds then, not necessarily the state passed in here.
  QTimer::singleShot(0, this, [this] { render(); });
}

void RoomsListScreen::render() {
  const RoomState& state = m_container.read(roomProvider).state();
  RoomPaintStyle style;
  style.isDark = m_dark;
  style.currencyCode = RoomDirectory::currencyCodeOf(m_container.read(businessProvider).state());
  m_delegate->setStyle(style);
  RoomFilterParts::select(m_categoryChips, m_category);
  RoomFilterParts::select(m_statusChips, m_status);
  const QList<RoomModel> shown = RoomDirectory::shown(state.rooms, m_query, m_category, m_status);
  m_model->setRooms(shown);
  // Numbers are read from the count: the rows on screen paint again.
  m_view->viewport()->update();

  // The order of the cases matters. Loading comes first and hides even rooms already held; an
  // error takes the page only when no rooms are held, and otherwise falls through to the list.
  if (state.status == RoomStatus::loading || state.status == RoomStatus::initial) {
    m_body->showLoading();
  } else if (state.status == RoomStatus::error && state.rooms.isEmpty()) {
    m_body->showError(state.errorMessage.value_or(QStringLiteral("Could not load rooms")).trimmed());
  } else if (shown.isEmpty()) {
    // Reached both when the hotel has no rooms and when the filters leave none of them.
    m_body->showEmpty();
  } else {
    m_body->showContent();
    // Once the list is on screen its viewport width and scroll bar can be measured, so the cells
    // and the header's margin are worked out again.
    applyForm();
  }
  placeFab();
}
