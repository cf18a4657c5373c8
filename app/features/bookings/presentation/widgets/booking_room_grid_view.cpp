/*
 * Shows rooms against days for a movable window of dates. The toolbar changes the window through
 * updateDateWindow(), which stores it, redraws and starts a fetch; the reply comes back through
 * the room grid provider's state, whose listener calls render(). render() then picks between ring,
 * error, empty page and board. The window itself lives in this widget, not in the provider, so
 * render() and fetchData() both read m_startDate and m_days. Picks on the board are turned into
 * router paths.
 */
#include "features/bookings/presentation/widgets/booking_room_grid_view.h"

#include "features/bookings/presentation/providers/room_grid_provider.h"
#include "features/bookings/presentation/utils/room_grid_layout.h"
#include "features/bookings/presentation/widgets/room_grid_board.h"

#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_pill_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/segmented_control.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Swatch side, gap between entries and height of a line, in pixels; measuring and painting share
// them and must stay in step.
constexpr int kRoomGridViewSwatch = 12;
constexpr int kRoomGridViewLegendGap = 12;
constexpr int kRoomGridViewLegendLine = 18;

// The legend: swatches and texts from the right edge, wrapping when narrow.
class RoomGridLegend final : public QWidget {
 public:
  RoomGridLegend(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
    setObjectName(QStringLiteral("roomGridLegend"));
    QStringList texts;
    for (const auto& entry : room_grid_layout::legend()) texts << entry.text;
    setAccessibleName(QStringLiteral("Legend: ") + texts.join(QStringLiteral(", ")));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on how many lines the entries wrap into, so the layout has to ask
    // heightForWidth() again when the width changes.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  // Uses the same place() as painting, so the reserved height matches the lines drawn, at 18
  // pixels each.
  [[nodiscard]] int heightForWidth(int width) const override {
    return int(place(width).size()) * kRoomGridViewLegendLine;
  }
  [[nodiscard]] QSize sizeHint() const override { return {480, kRoomGridViewLegendLine}; }
  [[nodiscard]] QSize minimumSizeHint() const override { return {120, kRoomGridViewLegendLine}; }

 protected:
  // Each line is right-aligned by subtracting its entries and gaps from the full width, then drawn
  // left to right. With a width of 300 and three entries of 60, x starts at 300 - 180 - 24 = 96,
  // the others at 168 and 240, and the last ends at 300.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(legendFont());
    const QFontMetrics fm(legendFont());
    const auto entries = room_grid_layout::legend();
    const QList<QList<int>> lines = place(width());
    for (int l = 0; l < lines.size(); ++l) {
      int x = width();
      for (auto it = lines.at(l).crbegin(); it != lines.at(l).crend(); ++it) x -= itemWidth(fm, *it);
      x -= kRoomGridViewLegendGap * int(lines.at(l).size() - 1);
      const int y = l * kRoomGridViewLegendLine;
      for (int i : lines.at(l)) {
        QPainterPath swatch;
        // The offset of 3 centres the 12-pixel swatch in the 18-pixel line.
        swatch.addRoundedRect(QRectF(x, y + 3, kRoomGridViewSwatch, kRoomGridViewSwatch), 3, 3);
        p.fillPath(swatch, entries.at(i).colour);
        p.setPen(Tokens::of(m_dark).mutedText);
        p.drawText(QRect(x + kRoomGridViewSwatch + 5, y, fm.horizontalAdvance(entries.at(i).text) + 2,
                         kRoomGridViewLegendLine),
                   Qt::AlignVCenter | Qt::AlignLeft, entries.at(i).text);
        x += itemWidth(fm, i) + kRoomGridViewLegendGap;
      }
    }
  }

 private:
  // Measuring and painting both take this font; a difference between them would make lines wrap at
  // one width and draw at another.
  [[nodiscard]] QFont legendFont() const {
    QFont f = font();
    f.setPixelSize(10);
    f.setWeight(QFont::DemiBold);
    return f;
  }
  // Swatch, a gap of 5, the text and 2 spare pixels: the same offsets paintEvent() draws with, so
  // a change here needs one there.
  [[nodiscard]] static int itemWidth(const QFontMetrics& fm, int i) {
    return kRoomGridViewSwatch + 5 + fm.horizontalAdvance(room_grid_layout::legend().at(i).text) + 2;
  }
  // The entries of each line, in order.
  [[nodiscard]] QList<QList<int>> place(int width) const {
    const QFontMetrics fm(legendFont());
    // Starting with one empty line keeps last() valid and the height at one line or more.
    QList<QList<int>> lines(1);
    int used = 0;
    for (int i = 0; i < int(room_grid_layout::legend().size()); ++i) {
      const int w = itemWidth(fm, i);
      // An entry wraps only if its line already holds something, so one wider than the widget
      // still gets a line of its own. At width 200, entries of 90, 90 and 60 put two on the first
      // line (90 + 12 + 90 = 192) and the third on the next, as 192 + 12 + 60 = 264.
      if (!lines.last().isEmpty() && used + kRoomGridViewLegendGap + w > width) {
        lines.append(QList<int>());
        used = 0;
      }
      // The gap counts only between entries, not before the first of a line.
      used += (lines.last().isEmpty() ? 0 : kRoomGridViewLegendGap) + w;
      lines.last().append(i);
    }
    return lines;
  }
  bool m_dark;
};

// Today by the synchronised Sri Lanka clock rather than the device's own zone, so the highlighted
// day does not depend on where the app runs.
QDate roomGridViewToday() { return TimeSyncService::instance().nowSriLanka().date(); }

}  // namespace

// The window opens two days before today: on 14 March it starts on 12 March. The toolbar, legend
// and board are all created before the provider is listened to.
BookingRoomGridView::BookingRoomGridView(ProviderContainer& container, AppRouter& router, bool isDark,
                                         std::function<void()> onRefresh, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_dark(isDark),
      m_onRefresh(std::move(onRefresh)),
      m_startDate(roomGridViewToday().addDays(-2)) {
  setObjectName(QStringLiteral("bookingRoomGridView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The toolbar: ‹, the window's length, "Today", ›.
  auto* toolbar = new QWidget(this);
  toolbar->setObjectName(QStringLiteral("roomGridToolbar"));
  auto* bar = new QHBoxLayout(toolbar);
  bar->setContentsMargins(16, 6, 16, 6);
  bar->setSpacing(8);
  const QColor ink = Tokens::of(m_dark).text;
  m_previous = PanelParts::iconButton(LineIcon::chevronLeft, QStringLiteral("Previous days"), ink, 36, 20, toolbar);
  m_next = PanelParts::iconButton(LineIcon::chevronRight, QStringLiteral("Next days"), ink, 36, 20, toolbar);
  // m_days is read at the click, so a step always equals the length then shown: with 14 days, 12
  // March goes back to 26 February in a common year.
  connect(m_previous, &QPushButton::clicked, this, [this] { updateDateWindow(m_startDate.addDays(-m_days), m_days); });
  connect(m_next, &QPushButton::clicked, this, [this] { updateDateWindow(m_startDate.addDays(m_days), m_days); });
  QWidget* track = SegmentedControl::track(m_dark, toolbar);
  track->setAccessibleName(QStringLiteral("Days shown"));
  const std::pair<int, const char*> lengths[] = {{7, "Week"}, {14, "14 Days"}, {30, "Month"}};
  for (const auto& [days, label] : lengths) {
    QPushButton* segment = SegmentedControl::addSegment(track, QString::fromLatin1(label));
    segment->setObjectName(QStringLiteral("roomGridLength"));
    // Changing the length keeps the first day. The length is copied into the lambda because the
    // loop's binding is gone by the time of a click.
    connect(segment, &QPushButton::clicked, this, [this, n = days] { updateDateWindow(m_startDate, n); });
    m_segments.append({days, segment});
  }
  m_today = new AppPillButton(QStringLiteral("Today"), Tokens::of(m_dark).brand, m_dark, std::nullopt, toolbar);
  m_today->setAccessibleName(QStringLiteral("Today"));
  // Keeps the chosen length and moves only the start, with the same two-day lead as the
  // constructor.
  connect(m_today, &QAbstractButton::clicked, this,
          [this] { updateDateWindow(roomGridViewToday().addDays(-2), m_days); });
  bar->addWidget(m_previous);
  bar->addStretch(1);
  bar->addWidget(track);
  bar->addWidget(m_today);
  bar->addStretch(1);
  bar->addWidget(m_next);
  column->addWidget(toolbar);
  column->addWidget(PanelParts::divider(m_dark, this));

  auto* legendRow = new QWidget(this);
  auto* legendLine = new QHBoxLayout(legendRow);
  legendLine->setContentsMargins(16, 6, 16, 6);
  m_legend = new RoomGridLegend(m_dark, legendRow);
  legendLine->addWidget(m_legend, 1);
  column->addWidget(legendRow);
  column->addWidget(PanelParts::divider(m_dark, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading room grid");
  states.ringDiameter = 40;
  states.trackedRing = true;
  states.onRetry = [this] { fetchData(); };
  states.errorObjectName = QStringLiteral("roomGridError");
  states.retryObjectName = QStringLiteral("roomGridRetry");
  m_states = new AsyncView(std::move(states), this);
  m_states->setEmptyPage(CentredColumn::build(
      m_states,
      {new IconView(LineIcon::bed, PanelParts::mutedText(m_dark), 56),
       PanelParts::label(QStringLiteral("No Rooms Configured"), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter),
       PanelParts::label(QStringLiteral("Add rooms in the Rooms manager first."),
                         AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)}));
  m_board = new RoomGridBoard(m_dark, container.read(clockProvider), m_states);
  m_states->setContentPage(m_board);
  column->addWidget(m_states, 1);
  connect(m_board, &RoomGridBoard::bookingOpened, this,
          [this](const QString& id) { open(QStringLiteral("/bookings/detail/") + id); });
  connect(m_board, &RoomGridBoard::roomOpened, this,
          [this](const QString& id) { open(QStringLiteral("/rooms/detail/") + id); });
  connect(m_board, &RoomGridBoard::cellPicked, this,
          [this](const QString& roomId, QDate day) { open(room_grid_layout::createPath(roomId, day)); });

  // Shared by the pull gesture and F5. The screen's own refresh is optional and runs before the
  // grid's fetch.
  const auto refresh = [this] {
    if (m_onRefresh) m_onRefresh();
    fetchData();
  };
  new PullToRefresh(m_board, refresh, this);
  auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
  // F5 reacts only while this view or one of its children has the focus, so other widgets in the
  // window can keep their own F5.
  reload->setContext(Qt::WidgetWithChildrenShortcut);
  connect(reload, &QShortcut::activated, this, refresh);

  // render() uses the segments, m_states and m_board, so listening starts only once they exist.
  // The direct call afterwards shows the state the provider already holds.
  m_grid = container.listenState(roomGridProvider, [this](const RoomGridState&, const RoomGridState&) { render(); });
  render();
}

BookingRoomGridView::~BookingRoomGridView() = default;

// Returns null for a length the toolbar has no segment for.
QPushButton* BookingRoomGridView::lengthSegment(int days) const {
  for (const auto& [n, segment] : m_segments) {
    if (n == days) return segment;
  }
  return nullptr;
}

QString BookingRoomGridView::shownBody() const { return m_states->stateName(); }

// The view's own first load waits until it is shown, so building it without showing it requests
// nothing.
void BookingRoomGridView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing the view again after it was hidden does not load again.
  if (m_started) return;
  m_started = true;
  // After the first frame.
  QTimer::singleShot(0, this, [this] { fetchData(); });
}

// Asks for the current window: when the start falls on 12 March, 14 days reach to 26 March. The
// task is not awaited here; its outcome arrives through the provider's state.
void BookingRoomGridView::fetchData() {
  const QDateTime from = room_grid_layout::windowStart(m_startDate);
  runDetached(m_container.read(roomGridProvider).fetchRoomGrid(from, from.addDays(m_days)), "RoomGrid.fetch");
}

// The fields are set first because both calls read them. Rendering before the fetch moves the
// segments and the board at once, without waiting for the reply.
void BookingRoomGridView::updateDateWindow(QDate firstDay, int days) {
  m_startDate = firstDay;
  m_days = days;
  render();
  fetchData();
}

// Runs on every provider change and every window change, so it derives the whole display from the
// current state and window rather than from what was shown before.
void BookingRoomGridView::render() {
  for (const auto& [n, segment] : m_segments) segment->setChecked(n == m_days);
  const RoomGridState& state = m_container.read(roomGridProvider).state();
  const bool hasData = state.data.has_value();
  const bool empty = !hasData || state.data->rooms.isEmpty();
  // Missing data counts as empty here; the check further down tells a load that has not begun from
  // a reply without rooms.
  const AsyncView::State shown = AsyncView::decide(state.isLoading, hasData, state.error.has_value(), empty);
  if (shown == AsyncView::State::error) {
    m_states->showError(QStringLiteral("Failed to load grid: ") + state.error.value_or(QString()).trimmed());
    return;
  }
  // A load that has not started yet counts as loading, not as no rooms.
  if (shown == AsyncView::State::empty && !hasData) {
    m_states->showLoading();
    return;
  }
  // Data from an earlier fetch is laid out against the new window until the next reply calls
  // render() again.
  if (hasData) m_board->setData(*state.data, m_startDate, m_days, roomGridViewToday());
  m_states->showState(shown);
}

void BookingRoomGridView::open(const QString& location) {
  // The lambda captures nothing and takes its values as parameters, which are copied into the
  // coroutine's frame. Captures would die with the temporary lambda while the coroutine is still
  // suspended. The router is held by pointer and must outlive the navigation.
  runDetached(
      [](AppRouter* router, QString to) -> QCoro::Task<> {
        QCoro::Task<std::any> shown = router->push(std::move(to));
        co_await std::move(shown);
      }(&m_router, location),
      "RoomGrid.open");
}
