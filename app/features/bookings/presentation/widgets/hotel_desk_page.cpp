/*
 * Shows one booking as a set of cards in one or two columns. start() either builds from a booking
 * handed in or begins a load; render() then shows the ring, the error or the cards, as shownBody()
 * decides. build() creates the cards once, and placeCards() moves the same widgets between the
 * columns as the window's width changes.
 */
#include "features/bookings/presentation/widgets/hotel_desk_page.h"

#include "features/bookings/presentation/providers/booking_provider.h"

#include "core/errors/api_exception.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/async_view.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

// The base is initialised before the members, so it reads frame before frame is moved into
// m_frame.
HotelDeskPage::HotelDeskPage(ProviderContainer& container, AppRouter& router, QString id,
                             std::optional<BookingModel> booking, Frame frame, QWidget* parent)
    : RecordDetailPage(
          container,
          {frame.objectName, QStringLiteral("Loading booking"), QStringLiteral("Booking not found"), frame.maxWidth},
          parent),
      m_container(container),
      m_router(router),
      m_id(std::move(id)),
      m_booking(std::move(booking)),
      m_frame(std::move(frame)) {
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  setLoad([this]() { return loadBooking(this); });
}

void HotelDeskPage::start() {
  if (m_booking) {
    build();
  } else {
    // Set before render() runs below, so the ring appears instead of the error body.
    setLoading(true);
    fetchDetails();
  }
  render();
}

// A held booking wins over loading, so a reload keeps the record on screen.
QString HotelDeskPage::shownBody() const {
  if (isLoading() && !m_booking) return QStringLiteral("loading");
  return m_booking ? QStringLiteral("record") : QStringLiteral("error");
}

void HotelDeskPage::render() {
  setHeader(m_frame.title, {});
  const QString body = shownBody();
  if (body == QLatin1String("loading")) {
    states()->showLoading();
  } else if (body == QLatin1String("error")) {
    showState(false);
  } else {
    build();
    states()->showContent();
  }
}

// The page may be destroyed while the request is pending, so self is checked after the wait,
// before any member is touched. The shared pointer keeps the notifier alive meanwhile.
QCoro::Task<> HotelDeskPage::loadBooking(QPointer<HotelDeskPage> self) {
  const std::shared_ptr<BookingNotifier> bookings = self->m_container.readShared(bookingProvider);
  try {
    QCoro::Task<BookingModel> request = bookings->getBookingDetail(self->m_id);
    BookingModel loaded = co_await std::move(request);
    if (!self) co_return;
    self->m_booking = std::move(loaded);
  } catch (const ApiException& e) {
    // A 404 gets a fixed message; other errors pass on unchanged.
    if (e.statusCode() == 404) throw ApiException(QStringLiteral("Booking not found"), 404);
    throw;
  }
}

void HotelDeskPage::build() {
  // Both start() and render() call this, so the flag keeps the cards from being created twice.
  if (m_built || !m_booking) return;
  m_built = true;
  auto* scroll = new QScrollArea;
  scroll->setObjectName(m_frame.objectName + QStringLiteral("Scroll"));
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
  m_left->setSpacing(16);
  m_right = new QVBoxLayout;
  m_right->setSpacing(16);
  m_columns->addLayout(m_left, 1);
  m_columns->addLayout(m_right, 1);
  col->addWidget(columns);
  col->addStretch();
  m_order = buildCards(columns);
  ResponsiveContentOptions wrap;
  wrap.maxWidth = m_frame.maxWidth;
  scroll->setWidget(new ResponsiveContentWrapper(page, wrap));
  PanelParts::seeThrough(scroll);
  setContent(scroll);
  built();
  placeCards();
}

void HotelDeskPage::placeCards() {
  // A resize can arrive before build() has made the columns.
  if (!m_left) return;
  const bool two = window()->width() >= kTwoColumnWidth;
  // Most resizes stay on one side of the threshold and need no move; m_placed lets the first
  // placement through regardless.
  if (two == m_twoColumns && m_placed) return;
  m_twoColumns = two;
  m_placed = true;
  // Deleting a layout item frees only the item, not its widget, so the cards survive to be added
  // again. The old stretches go too.
  for (QBoxLayout* column : {m_left, m_right}) {
    while (QLayoutItem* item = column->takeAt(0)) delete item;
  }
  // With splitAt 3 and five cards, two columns hold cards 0 to 2 and 3 to 4; a single column takes
  // them all on the left in order.
  for (int i = 0; i < m_order.size(); ++i) (two && i >= m_frame.splitAt ? m_right : m_left)->addWidget(m_order.at(i));
  m_left->addStretch(1);
  m_right->addStretch(1);
  // In one column the right side loses its stretch and spacing, leaving the full width to the
  // left.
  m_columns->setStretch(1, two ? 1 : 0);
  m_columns->setSpacing(two ? m_frame.spacing : 0);
}

void HotelDeskPage::resizeEvent(QResizeEvent* event) {
  RecordDetailPage::resizeEvent(event);
  placeCards();
}
