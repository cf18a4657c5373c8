/*
 * Paints a booking as a card, for item views through the delegate and for a single booking through
 * a button. Both go through the static paintCard and take their height from heightOf, so the two
 * must agree on which optional lines exist. The delegate reads its records straight from the
 * BookingListModel behind the index, while the button keeps its own copy of the booking.
 */
#include "features/bookings/presentation/widgets/booking_card.h"

#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/widgets/booking_list_model.h"

#include "core/services/time_sync_service.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/duration_label.h"
#include "core/widgets/loading_more_row.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/calendar_view_parts.h"
#include "shared/widgets/document_list_model.h"

#include <QPainter>

namespace {

// Decides the resource line for both the height and the painting; a test changed in only one of
// them would leave a gap or draw past the card.
bool bookingCardShowsResource(const BookingModel& b) { return b.resourceName && !b.resourceName->isEmpty(); }

}  // namespace

BookingCard::BookingCard(bool isDark, QObject* parent) : QStyledItemDelegate(parent), m_dark(isDark) {}

int BookingCard::heightOf(const BookingModel& b) {
  // A booking with a resource and a customer is 84 + 20 + 20 = 124 high, one with neither 84.
  return kHeight + (bookingCardShowsResource(b) ? kLineHeight : 0) + (b.customer ? kLineHeight : 0);
}

void BookingCard::paintCard(QPainter& p, const QRect& row, const BookingModel& b, bool isDark, bool hovered,
                            bool focused) {
  DocumentRowPaint how;
  how.isDark = isDark;
  how.hovered = hovered;
  how.focused = focused;
  const QString status = b.status.wire();
  // The shared card painter draws the frame, date block and pill, and returns the rectangle left
  // for the middle texts.
  const QRect room = CalendarCardPaint::paint(
      p, row, how,
      {StatusLooks::colorOfText<BookingStatusValue>(status), TimeSyncService::toSriLanka(b.startDateTime),
       bookings::statusLabel(status), durationLabel(b.durationMinutes)});
  const QColor muted = PanelParts::mutedText(isDark);

  // The middle: the title; the category and the times; the resource; the customer.
  const int left = room.left();
  const int width = room.width();
  DocumentCardPaint::line(p, QRect(left, room.top(), width, 22), b.title, DocumentCardPaint::font(15, 700),
                          Tokens::of(isDark).text);
  int y = room.top() + 26;
  const QFont small = CalendarCardPaint::small();
  // The times keep their room; the category's label gives way first.
  const QString times = bookings::timeRange(b);
  const int timeRoom = QFontMetrics(small).horizontalAdvance(times) + 1;
  // What the times need is taken off the category's width beforehand. With a width of 300 and
  // times of 121, the label gets 300 - 18 - 14 - 18 - 121 = 129. The call returns the x at which
  // the times begin.
  const int next = CalendarCardPaint::iconText(p, bookings::categoryIcon(b.bookingCategory),
                                               bookings::categoryLabel(b.bookingCategory), left, y,
                                               width - 18 - 14 - 18 - timeRoom, small, muted);
  // The times get what remains to the right of `next`, held at 0 so that a narrow card gives no
  // negative width.
  CalendarCardPaint::iconText(p, LineIcon::clock, times, next, y, std::max(0, left + width - next - 18), small, muted);
  if (bookingCardShowsResource(b)) {
    y += kLineHeight;
    QFont italic = small;
    italic.setItalic(true);
    CalendarCardPaint::iconText(p, bookings::resourceIcon(b.bookingCategory), bookings::resourceLine(b), left, y,
                                width - 18, italic, muted);
  }
  // A customer with an empty name still takes its line, as heightOf counts it by the same test.
  if (b.customer) {
    y += kLineHeight;
    CalendarCardPaint::iconText(p, LineIcon::person, b.customer->customerName, left, y, width - 18, small, muted);
  }
}

QSize BookingCard::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = static_cast<const BookingListModel*>(index.model());
  // The progress row has no booking behind it, so it is told apart before recordAt is called;
  // paint() keeps the same order.
  if (model->isProgressRow(index.row())) return {option.rect.width(), LoadingMoreRow::kHeight};
  return {option.rect.width(), heightOf(model->recordAt(index.row()))};
}

void BookingCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = static_cast<const BookingListModel*>(index.model());
  QPainter& p = *painter;
  // The view uses one painter for its rows, so the render hint set here is undone by restore() at
  // the end.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (model->isProgressRow(index.row())) {
    LoadingMoreRow::paint(p, option.rect, Tokens::of(m_dark).brand);
  } else {
    paintCard(p, option.rect, model->recordAt(index.row()), m_dark, option.state & QStyle::State_MouseOver,
              option.state & QStyle::State_HasFocus);
  }
  p.restore();
}

// Defined here so that the header needs only a forward declaration of BookingModel.
struct BookingCardButton::Held {
  BookingModel booking;
};

BookingCardButton::BookingCardButton(const BookingModel& booking, bool isDark, QWidget* parent)
    : QAbstractButton(parent), m_held(std::make_unique<Held>(Held{booking})), m_dark(isDark) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  // The button has no text of its own, so the spoken name comes from the same description the list
  // model gives.
  setAccessibleName(BookingListModel::describeBooking(booking));
  // The width may grow with the parent, but the height stays at the hint, which is exactly what
  // the card's lines need.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Must stand after Held is complete, since the unique_ptr deletes it here.
BookingCardButton::~BookingCardButton() = default;

const BookingModel& BookingCardButton::booking() const { return m_held->booking; }

QSize BookingCardButton::sizeHint() const { return {360, BookingCard::heightOf(m_held->booking)}; }

void BookingCardButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A button held down looks hovered, which also gives a press by keyboard a visible sign.
  BookingCard::paintCard(p, rect(), m_held->booking, m_dark, underMouse() || isDown(), hasFocus());
}

void BookingCardButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  // The hover look is read from underMouse() while painting, so entering and leaving each ask for
  // a repaint.
  update();
}

void BookingCardButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  update();
}
