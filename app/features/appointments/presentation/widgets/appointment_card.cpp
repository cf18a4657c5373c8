/*
 * Turns appointment records into painted rows. For a view, sizeHint() and paint() each ask the
 * index's model whether the row is the progress row; if it is, LoadingMoreRow supplies its height
 * and look, otherwise heightOf() and paintCard() work from the record at that row. Those two are
 * static and take what they need as arguments, so a card can also be measured and painted without
 * a delegate or a model.
 */
#include "features/appointments/presentation/widgets/appointment_card.h"

#include "features/appointments/data/models/appointment_model.h"
#include "features/appointments/presentation/utils/appointment_looks.h"
#include "features/appointments/presentation/widgets/appointment_list_model.h"

#include "core/services/time_sync_service.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/loading_more_row.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/calendar_view_parts.h"
#include "shared/widgets/document_list_model.h"

#include <QLocale>
#include <QPainter>

AppointmentCard::AppointmentCard(bool isDark, QObject* parent) : QStyledItemDelegate(parent), m_dark(isDark) {}

// Gives 84 without a customer and 104 with one. paintCard() moves down by the same
// kCustomerLineHeight, so the two stay in step.
int AppointmentCard::heightOf(const AppointmentModel& a) { return kHeight + (a.customer ? kCustomerLineHeight : 0); }

void AppointmentCard::paintCard(QPainter& p, const QRect& row, const AppointmentModel& a, bool isDark, bool hovered,
                                bool focused) {
  DocumentRowPaint how;
  how.isDark = isDark;
  how.hovered = hovered;
  how.focused = focused;
  const QDateTime at = TimeSyncService::toSriLanka(a.appointmentDate);
  // The shared painter draws the card's outer parts and hands back the rectangle left for the
  // middle; the text below is placed from it and not from `row`.
  const QRect room =
      CalendarCardPaint::paint(p, row, how, {StatusLooks::colorOf(a.status), at, a.statusLabel(), a.durationLabel()});
  const QColor muted = PanelParts::mutedText(isDark);

  // The middle: title, type and time, customer.
  const int left = room.left();
  const int width = room.width();
  DocumentCardPaint::line(p, QRect(left, room.top(), width, 22), a.title, DocumentCardPaint::font(15, 700),
                          Tokens::of(isDark).text);
  int y = room.top() + 26;
  const QFont small = CalendarCardPaint::small();
  // The time keeps its room; the type's label gives way first.
  const QString time = QLocale(QLocale::English).toString(at, "h:mm AP");
  const int timeRoom = QFontMetrics(small).horizontalAdvance(time) + 1;
  // Each icon takes 18 px before its text and 14 px part the two pairs. With a width of 300 and a
  // timeRoom of 51, the label gets 300 - 18 - 14 - 18 - 51 = 199. The returned x is where the
  // clock starts.
  const int next = CalendarCardPaint::iconText(p, appointments::typeIcon(a.type), a.typeLabel(), left, y,
                                               width - 18 - 14 - 18 - timeRoom, small, muted);
  // On a narrow card the remainder can fall below zero, so it is clamped to 0.
  CalendarCardPaint::iconText(p, LineIcon::clock, time, next, y, std::max(0, left + width - next - 18), small, muted);
  if (a.customer) {
    y += kCustomerLineHeight;
    CalendarCardPaint::iconText(p, LineIcon::person, a.customer->customerName, left, y, width - 18, small, muted);
  }
}

QSize AppointmentCard::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The cast is unchecked: the view's model must be an AppointmentListModel itself, not a proxy
  // around one.
  const auto* model = static_cast<const AppointmentListModel*>(index.model());
  if (model->isProgressRow(index.row())) return {option.rect.width(), LoadingMoreRow::kHeight};
  return {option.rect.width(), heightOf(model->recordAt(index.row()))};
}

void AppointmentCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = static_cast<const AppointmentListModel*>(index.model());
  QPainter& p = *painter;
  // The view lends one painter to its rows, so the font, pen and render hint set here are undone
  // by restore().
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
