/*
 * Lets the user tick one or more rooms that are free between two dates and returns the ticked
 * ones. A category change starts a new fetch, while typing in the search only filters the rooms
 * already fetched; both end in render, which derives the list, the visible page and the button
 * label from the sheet's state. The chosen rooms live in the sheet, not in the model: the model
 * asks for and changes a tick through two callbacks, so clicks and the Space key meet in toggle.
 * Everything chosen is returned, even rooms the current filter hides.
 */
#include "features/bookings/presentation/widgets/select_room_bottom_sheet.h"

#include "features/bookings/data/repositories/room_repository.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/utils/room_directory.h"
#include "features/bookings/presentation/widgets/room_filter_parts.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/card_list.h"
#include "core/widgets/card_table_painter.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kRoomTileHeight = 80;

// One free room's tile: the check box, the title over capacity, floor and bed,
// and the rate at the right; a chosen room's border is thicker and brand blue.
class AvailableRoomDelegate : public QStyledItemDelegate {
 public:
  AvailableRoomDelegate(bool isDark, QObject* parent) : QStyledItemDelegate(parent), m_dark(isDark) {}

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kRoomTileHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* model = qobject_cast<const AvailableRoomModel*>(index.model());
    // The tile needs the room itself and its tick, which only this model type offers, so nothing
    // is drawn for another model or for a row past the end.
    if (!model || index.row() >= model->roomCount()) return;
    const RoomModel& room = model->roomAt(index.row());
    const bool chosen = model->isChosen(index.row());
    const bool focused = (option.state & QStyle::State_HasFocus) != 0;
    const bool hovered = (option.state & QStyle::State_MouseOver) != 0;
    const QColor brand = Tokens::of(m_dark).brand;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Takes 4 px off the top and bottom of the 80 px row: the card is 72 px tall and neighbours
    // stand 8 px apart.
    const QRect card = option.rect.adjusted(0, 4, 0, -4);
    CardTablePainter::frame(*p, card, m_dark, hovered, false);
    // A chosen tile gets a solid 2.5 px line, and a tile that only has focus a dashed 1.5 px one.
    // When both hold, the solid line wins.
    if (chosen || focused) {
      p->setPen(QPen(brand, chosen ? 2.5 : 1.5, focused && !chosen ? Qt::DashLine : Qt::SolidLine));
      p->setBrush(Qt::NoBrush);
      p->drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), 12, 12);
    }
    // The check box.
    const QRectF box(card.left() + 16, card.center().y() - 10, 20, 20);
    // QColor::darker lightens for factors below 100, so 70 makes the empty box's border lighter on
    // the dark theme and 130 makes it darker on the light one; both raise the contrast.
    p->setPen(QPen(chosen ? brand : PanelParts::neutralBorder(m_dark).darker(m_dark ? 70 : 130), 2));
    p->setBrush(chosen ? brand : Qt::transparent);
    p->drawRoundedRect(box, 4, 4);
    if (chosen) LineIcons::paint(*p, LineIcon::check, box.adjusted(3, 3, -3, -3), ThemeColors::kOnAccent);

    QFont title = AppTextStyles::bodyMedium(m_dark).font();
    title.setPixelSize(15);
    title.setWeight(QFont::Bold);
    QFont line = title;
    line.setPixelSize(13);
    line.setWeight(QFont::Normal);
    const QString rate = CurrencyUtils::format(room.ratePerNight, model->currencyCode);
    // The rate is measured first and in the title font it is drawn with, because the text column
    // gets only what is left of it.
    const int rateWidth = QFontMetrics(title).horizontalAdvance(rate) + 8;
    const QRect rateBox(card.right() - 16 - rateWidth, card.top(), rateWidth, card.height());
    // The box ends 36 px from the card's left edge, so the text starts at 50 px; the 26 taken from
    // the width is that 14 px gap plus 12 px before the rate. Inside the 72 px card the text area
    // is 48 px tall: a 24 px title, a 4 px gap and a 20 px line of facts.
    const QRect text(int(box.right()) + 14, card.top() + 12, rateBox.left() - int(box.right()) - 26,
                     card.height() - 24);
    p->setFont(title);
    p->setPen(PanelParts::strongText(m_dark));
    p->drawText(QRect(text.left(), text.top(), text.width(), 24), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(title).elidedText(SelectRoomBottomSheet::tileTitle(room), Qt::ElideRight, text.width()));
    p->setFont(line);
    p->setPen(PanelParts::mutedText(m_dark));
    const QString facts = QStringLiteral("Max %1 Guests | Floor %2 | Bed: %3")
                              .arg(room.maxOccupancy)
                              .arg(room.floorNumber)
                              .arg(room.bedType);
    p->drawText(QRect(text.left(), text.top() + 28, text.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(line).elidedText(facts, Qt::ElideRight, text.width()));
    p->setFont(title);
    p->setPen(brand);
    p->drawText(rateBox, Qt::AlignRight | Qt::AlignVCenter, rate);
    p->restore();
  }

  // A click anywhere on the tile ticks it, as the box does.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                   const QModelIndex& index) override {
    // The type is tested first because the cast to QMouseEvent below is unchecked. Acting on the
    // release alone keeps the press of the same click from ticking the room a second time.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Asks for the opposite of the present state through setData, so a click takes the same way
    // into the sheet as any other change of the check state.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }

 private:
  bool m_dark;
};

}  // namespace

// The model holds no ticks of its own. isChosen is asked whenever a check state is read, and
// toggle must change the owner's list, after which the owner calls refreshChecks or setRooms to
// have the view repaint.
AvailableRoomModel::AvailableRoomModel(std::function<bool(const RoomModel&)> isChosen,
                                       std::function<void(const RoomModel&)> toggle, QObject* parent)
    : QAbstractListModel(parent), m_isChosen(std::move(isChosen)), m_toggle(std::move(toggle)) {}

// An equal list causes no model reset, so the view keeps its current row when a tick leads back
// here through render. The ticks may still have changed, so they are announced either way.
void AvailableRoomModel::setRooms(const QList<RoomModel>& rooms) {
  if (rooms == m_rooms) {
    refreshChecks();
    return;
  }
  beginResetModel();
  m_rooms = rooms;
  endResetModel();
}

void AvailableRoomModel::refreshChecks() {
  // Without rooms the last row would be -1, and dataChanged needs valid indexes.
  if (m_rooms.isEmpty()) return;
  emit dataChanged(index(0), index(int(m_rooms.size()) - 1), {Qt::CheckStateRole});
}

// The list is flat: only the invisible root has rows, so a valid parent reports none.
int AvailableRoomModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rooms.size()); }

QVariant AvailableRoomModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rooms.size()) return {};
  const RoomModel& room = m_rooms.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return SelectRoomBottomSheet::tileTitle(room);
    // Spoken form of the whole tile, needed because the delegate paints the facts and the rate
    // itself and the display text holds only the title.
    case Qt::AccessibleTextRole:
      return SelectRoomBottomSheet::tileTitle(room) +
             QStringLiteral(", max %1 guests, floor %2, bed %3, ")
                 .arg(room.maxOccupancy)
                 .arg(room.floorNumber)
                 .arg(room.bedType) +
             CurrencyUtils::format(room.ratePerNight, currencyCode) + QStringLiteral(" per night");
    case Qt::CheckStateRole:
      return m_isChosen(room) ? Qt::Checked : Qt::Unchecked;
    default:
      return {};
  }
}

// Takes the wanted state, not a flip: asking for Checked on a room that is already chosen calls
// nothing and still returns true. Other roles and invalid rows are refused.
bool AvailableRoomModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_rooms.size()) return false;
  const bool want = value.toInt() == Qt::Checked;
  // A copy, not a reference: m_toggle runs the sheet's toggle and render, which can call setRooms
  // and replace m_rooms during the call.
  const RoomModel room = m_rooms.at(index.row());
  if (want != m_isChosen(room)) m_toggle(room);
  return true;
}

Qt::ItemFlags AvailableRoomModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

SelectRoomBottomSheet::SelectRoomBottomSheet(ProviderContainer& container, ConfirmAction onConfirm,
                                             QList<RoomModel> chosen, QString start, QString end, bool isDark,
                                             QWidget* parent)
    : SurfacePanel(PanelParts::surface(isDark), 24, true, parent),
      m_container(container),
      m_onConfirm(std::move(onConfirm)),
      m_chosen(std::move(chosen)),
      m_start(std::move(start)),
      m_end(std::move(end)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("selectRoomBottomSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 6, 20, 16);
  column->setSpacing(10);
  column->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);

  auto* header = new QHBoxLayout;
  header->addWidget(PanelParts::label(QStringLiteral("Select Available Room"), AppTextStyles::h3(isDark), this), 1);
  QPushButton* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(isDark), 36, 18, this);
  close->setObjectName(QStringLiteral("selectRoomClose"));
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  header->addWidget(close);
  column->addLayout(header);

  // The callback ends in render, which uses the model, the stack and the confirm button built
  // further down, so it may run only once the constructor has made them.
  m_search = RoomFilterParts::searchBar(
      container, QStringLiteral("Search available rooms..."), QStringLiteral("Search available rooms"), isDark,
      [this](const QString& text) {
        m_query = text;
        render();
      },
      this);
  column->addWidget(m_search);
  // Each chip is keyed by its category value, and the empty string stands for all categories, both
  // here and in m_category.
  column->addWidget(RoomFilterParts::chipRow([this, isDark](QHBoxLayout* row, QWidget* holder) {
    RoomFilterParts::addChip(m_chips, row, holder, QString(), QStringLiteral("All Categories"), isDark,
                             [this] { setCategory(QString()); });
    for (const QString& value : bookings::roomCategories()) {
      // `value` is captured by copy, because the loop's reference is gone by the time a chip is
      // clicked.
      RoomFilterParts::addChip(m_chips, row, holder, value, bookings::roomCategoryLabel(value), isDark,
                               [this, value] { setCategory(value); });
    }
  }));

  m_stack = new QStackedWidget(this);
  m_ring = new QWidget(m_stack);
  auto* ringCol = new QVBoxLayout(m_ring);
  ringCol->addWidget(new ProgressRing(QStringLiteral("Loading available rooms"), 36, Tokens::of(isDark).brand, m_ring),
                     0, Qt::AlignCenter);
  m_stack->addWidget(m_ring);
  m_errorLabel = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withColor(TextColors::error(isDark)),
                                   m_stack, Qt::AlignCenter, true);
  m_errorLabel->setObjectName(QStringLiteral("selectRoomError"));
  m_stack->addWidget(m_errorLabel);
  m_empty = CentredColumn::build(
      m_stack,
      {new IconView(LineIcon::bed, PanelParts::mutedText(isDark), 48),
       PanelParts::label(QStringLiteral("No Available Rooms"), AppTextStyles::h3(isDark), nullptr, Qt::AlignCenter),
       PanelParts::label(QStringLiteral("There are no vacant rooms matching the selected dates and filters."),
                         AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true)});
  m_stack->addWidget(m_empty);
  // Rooms are matched by id, so a room chosen before a new fetch still shows its tick when it
  // comes back as a fresh object with, say, another rate.
  m_model = new AvailableRoomModel(
      [this](const RoomModel& room) {
        return std::any_of(m_chosen.cbegin(), m_chosen.cend(), [&room](const RoomModel& c) { return c.id == room.id; });
      },
      [this](const RoomModel& room) { toggle(room); }, this);
  // Read once while the sheet is built; a later change of the business state does not reach the
  // open sheet.
  m_model->currencyCode = RoomDirectory::currencyCodeOf(container.read(businessProvider).state());
  m_view = new QListView(m_stack);
  m_view->setObjectName(QStringLiteral("availableRooms"));
  m_view->setAccessibleName(QStringLiteral("Available rooms"));
  m_view->setModel(m_model);
  m_view->setItemDelegate(new AvailableRoomDelegate(isDark, m_view));
  setUpCardList(m_view);
  // The filter sees the list's keys before QListView does, so Space and Enter get the sheet's
  // meaning instead of the view's.
  m_view->installEventFilter(this);
  m_stack->addWidget(m_view);
  column->addWidget(m_stack, 1);

  AppButtonOptions confirmOptions;
  confirmOptions.label = QStringLiteral("Confirm Selection");
  confirmOptions.fullWidth = true;
  confirmOptions.isDark = isDark;
  confirmOptions.onPressed = [this] { confirm(); };
  m_confirm = new AppButton(std::move(confirmOptions), this);
  m_confirm->setObjectName(QStringLiteral("confirmRooms"));
  column->addWidget(m_confirm);

  // Follows the order of use, not the layout: search, chips, list and confirm come first, and the
  // close button at the top comes last.
  PanelParts::setTabChain([&] {
    QList<QWidget*> chain{m_search->lineEdit()};
    for (const auto& [value, chip] : m_chips) chain << chip;
    chain << m_view << m_confirm << close;
    return chain;
  }());
  // These come last because render touches the chips, the model, the stack pages and the confirm
  // button, and startFetch calls it again.
  render();
  startFetch();
}

SelectRoomBottomSheet::~SelectRoomBottomSheet() = default;

// Completes when the sheet closes. After confirm the result is the chosen list, which onConfirm
// has by then received as well. The theme is taken from `context` once, at opening.
QCoro::Task<std::optional<QList<RoomModel>>> SelectRoomBottomSheet::open(QWidget* context, ProviderContainer& container,
                                                                         QList<RoomModel> chosen, QString start,
                                                                         QString end, ConfirmAction onConfirm) {
  auto* sheet = new SelectRoomBottomSheet(container, std::move(onConfirm), std::move(chosen), std::move(start),
                                          std::move(end), PanelParts::isDark(context));
  OverlayOptions options;
  options.title = QStringLiteral("Select Available Room");
  options.heightFactor = 0.75;
  options.maxWidth = 720;
  QCoro::Task<std::optional<QList<RoomModel>>> shown =
      OverlayHost::showBottomSheet<QList<RoomModel>>(context, sheet, std::move(options));
  co_return co_await std::move(shown);
}

// Gives "Room 101 - Garden View" for a named room; a room without a name shows its category's
// label in that place.
QString SelectRoomBottomSheet::tileTitle(const RoomModel& room) {
  return QStringLiteral("Room ") + room.roomNumber + QStringLiteral(" - ") +
         (room.roomName.isEmpty() ? bookings::roomCategoryLabel(room.roomCategory) : room.roomName);
}

AppFilterChip* SelectRoomBottomSheet::categoryChip(const QString& category) const {
  return RoomFilterParts::chipOf(m_chips, category);
}

// Names the page render has put on top. The list is the fallback for anything that is not one of
// the other three pages.
QString SelectRoomBottomSheet::shownBody() const {
  QWidget* page = m_stack->currentWidget();
  if (page == m_ring) return QStringLiteral("loading");
  if (page == m_errorLabel) return QStringLiteral("error");
  if (page == m_empty) return QStringLiteral("empty");
  return QStringLiteral("list");
}

QString SelectRoomBottomSheet::errorText() const { return m_error.value_or(QString()); }

// Removes the room by id and appends it only if nothing was removed. From 101, 204 a toggle of 101
// leaves 204, and the next one gives 204, 101, so the list is in the order of ticking.
void SelectRoomBottomSheet::toggle(const RoomModel& room) {
  const qsizetype removed = m_chosen.removeIf([&room](const RoomModel& c) { return c.id == room.id; });
  if (removed == 0) m_chosen.append(room);
  m_model->refreshChecks();
  render();
}

void SelectRoomBottomSheet::setCategory(const QString& category) {
  // A click on the active chip must not start another request or bring back the loading ring.
  if (category == m_category) return;
  m_category = category;
  startFetch();
}

void SelectRoomBottomSheet::confirm() {
  // Enter reaches this method without the button, so the case of no chosen room has to be stopped
  // here.
  if (m_chosen.isEmpty()) return;
  // One copy serves both the callback and the sheet's result, so the two agree even if the
  // callback leads to a change of m_chosen.
  const QList<RoomModel> chosen = m_chosen;
  if (m_onConfirm) m_onConfirm(chosen);
  OverlayHost::pop(this, chosen);
}

// Clears the old error and shows the ring before the request goes out. The raised m_request makes
// every earlier fetch stale; m_available keeps the previous rooms until an answer replaces them.
void SelectRoomBottomSheet::startFetch() {
  m_loading = true;
  m_error.reset();
  render();
  runDetached(fetch(this, ++m_request, m_category, m_start, m_end), "SelectRoomBottomSheet.fetch");
}

// Static and with a QPointer, because the sheet can be closed while the request is under way. The
// category and dates are passed by value, so they stay as they were when the fetch began.
QCoro::Task<> SelectRoomBottomSheet::fetch(QPointer<SelectRoomBottomSheet> self, int request, QString category,
                                           QString start, QString end) {
  // The shared pointer keeps the repository alive across the wait, even if the sheet goes away.
  const std::shared_ptr<RoomRepository> repository = self->m_container.readShared(roomRepositoryProvider);
  try {
    QCoro::Task<QList<RoomModel>> asked = repository->getAvailableRooms(category, start, end);
    QList<RoomModel> rooms = co_await std::move(asked);
    // Closed meanwhile, or asked again for another category: not this sheet's answer.
    if (!self || self->m_request != request) co_return;
    self->m_available = std::move(rooms);
  } catch (const std::exception& e) {
    // A late failure is dropped like a late answer. If request 1 fails after a chip has started
    // request 2, then 1 differs from 2 and the ring stays up for the newer one.
    if (!self || self->m_request != request) co_return;
    self->m_error = ErrorText::of(e).remove(QStringLiteral("ApiException:")).trimmed();
  }
  // Reached only by the newest request, after success or failure, so a stale one cannot end the
  // loading state.
  self->m_loading = false;
  self->render();
}

// Brings the widgets in line with the state and can be called at any time after construction. It
// starts no request, so it is cheap enough for each change of the search text.
void SelectRoomBottomSheet::render() {
  RoomFilterParts::select(m_chips, m_category);
  QList<RoomModel> shown;
  for (const RoomModel& room : m_available) {
    // The search looks for a part of the number or the name in any letter case: "10" finds both
    // 101 and 210.
    const bool matches = m_query.isEmpty() || room.roomNumber.contains(m_query, Qt::CaseInsensitive) ||
                         room.roomName.contains(m_query, Qt::CaseInsensitive);
    // The category is tested here as well as in the request, so rooms left from an earlier fetch
    // or returned from another category do not get into the list.
    if (matches && (m_category.isEmpty() || room.roomCategory == m_category)) shown.append(room);
  }
  m_model->setRooms(shown);
  // The order decides: loading hides an old error, and an error hides the rooms of an earlier
  // fetch. m_error counts as soon as it is set, even with an empty text.
  if (m_loading) {
    m_stack->setCurrentWidget(m_ring);
  } else if (m_error) {
    m_errorLabel->setText(ErrorText::withoutTypePrefixes(*m_error));
    m_stack->setCurrentWidget(m_errorLabel);
  } else if (shown.isEmpty()) {
    m_stack->setCurrentWidget(m_empty);
  } else {
    m_stack->setCurrentWidget(m_view);
  }
  // Counts all chosen rooms, also those outside the current category or search. One gives "Confirm
  // Selection (1 Room)", two give "(2 Rooms)".
  const int count = int(m_chosen.size());
  m_confirm->setLabel(QStringLiteral("Confirm Selection (%1 %2)")
                          .arg(count)
                          .arg(count == 1 ? QStringLiteral("Room") : QStringLiteral("Rooms")));
  PanelParts::showWhen(m_confirm, count > 0);
}

// Handles an Enter that the focused child has not consumed; the list's own Enter is caught
// earlier, in eventFilter.
void SelectRoomBottomSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    confirm();
    event->accept();
    return;
  }
  SurfacePanel::keyPressEvent(event);
}

bool SelectRoomBottomSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_view && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space) {
      const QModelIndex current = m_view->currentIndex();
      // There may be no current row, for example after a model reset; Space is then swallowed
      // without a change, so the view does not act on it.
      if (current.isValid()) toggle(m_model->roomAt(current.row()));
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      confirm();
      return true;
    }
  }
  return SurfacePanel::eventFilter(watched, event);
}
