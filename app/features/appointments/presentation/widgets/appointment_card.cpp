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
#include "shared/widgets/document_list_model.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kAppointmentCardDateWidth = 52;

}  // namespace

AppointmentCard::AppointmentCard(bool isDark, QObject* parent) : QStyledItemDelegate(parent), m_dark(isDark) {}

int AppointmentCard::heightOf(const AppointmentModel& a) { return kHeight + (a.customer ? kCustomerLineHeight : 0); }

void AppointmentCard::paintCard(QPainter& p, const QRect& row, const AppointmentModel& a, bool isDark, bool hovered,
                                bool focused) {
  DocumentRowPaint how;
  how.isDark = isDark;
  how.hovered = hovered;
  how.focused = focused;
  const QRect card = DocumentCardPaint::frame(p, row, how);
  const QColor color = appointments::statusColor(a.status.wire());
  const QColor surface = PanelParts::surface(isDark);
  const QColor text = Tokens::of(isDark).text;
  const QColor muted = PanelParts::mutedText(isDark);

  // The status bar along the left edge, inside the card's rounding.
  QPainterPath shape;
  shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  p.save();
  p.setClipPath(shape);
  p.fillRect(QRect(card.left(), card.top(), 4, card.height()), color);
  p.restore();

  const QDateTime at = TimeSyncService::toSriLanka(a.appointmentDate);
  const QLocale english(QLocale::English);
  const QRect date(card.left() + 16, card.top() + 12, kAppointmentCardDateWidth, card.height() - 24);
  const QColor tint = Tokens::withAlpha(color, 0.10);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(date, 10, 10);
  const QColor dateText = TextColors::readable(color, tint, surface);
  DocumentCardPaint::line(p, QRect(date.left(), date.top() + 6, date.width(), 28), english.toString(at, "d"),
                          DocumentCardPaint::font(22, 800), dateText, Qt::AlignHCenter);
  DocumentCardPaint::line(p, QRect(date.left(), date.top() + 34, date.width(), 16),
                          english.toString(at, "MMM").toUpper(), DocumentCardPaint::font(11, 700), dateText,
                          Qt::AlignHCenter);

  // The right column: the status pill over the length.
  const QString status = a.statusLabel();
  const QFont pillFont = DocumentCardPaint::font(11, 700);
  const int pillWidth = QFontMetrics(pillFont).horizontalAdvance(status) + 20;
  const int right = card.right() - 14;
  const QRect pill(right - pillWidth, card.top() + 14, pillWidth, 22);
  const QColor pillFill = Tokens::withAlpha(color, 0.12);
  p.setPen(Qt::NoPen);
  p.setBrush(pillFill);
  p.drawRoundedRect(pill, 11, 11);
  DocumentCardPaint::line(p, pill, status, pillFont, TextColors::readable(color, pillFill, surface), Qt::AlignHCenter);
  const QFont small = DocumentCardPaint::font(12, 500);
  const int lengthWidth = QFontMetrics(small).horizontalAdvance(a.durationLabel());
  DocumentCardPaint::line(
      p, QRect(right - std::max(pillWidth, lengthWidth), pill.bottom() + 6, std::max(pillWidth, lengthWidth), 18),
      a.durationLabel(), small, muted, Qt::AlignRight);

  // The middle: title, type and time, customer.
  const int left = date.right() + 14;
  const int width = std::max(0, right - std::max(pillWidth, lengthWidth) - 12 - left);
  DocumentCardPaint::line(p, QRect(left, card.top() + 12, width, 22), a.title, DocumentCardPaint::font(15, 700), text);
  int y = card.top() + 38;
  const QFontMetrics sm(small);
  // An icon and its text, the text at most `room` wide (cut with an ellipsis).
  const auto iconText = [&](LineIcon icon, const QString& label, int x, int room) {
    LineIcons::paint(p, icon, QRectF(x, y + 2, 14, 14), muted);
    const int w = std::max(0, std::min(sm.horizontalAdvance(label) + 1, room));
    DocumentCardPaint::line(p, QRect(x + 18, y, w, 18), label, small, muted);
    return x + 18 + w + 14;
  };
  // The time keeps its room; the type's label gives way first.
  const QString time = english.toString(at, "h:mm AP");
  const int timeRoom = sm.horizontalAdvance(time) + 1;
  const int next = iconText(appointments::typeIcon(a.type), a.typeLabel(), left, width - 18 - 14 - 18 - timeRoom);
  iconText(LineIcon::clock, time, next, std::max(0, left + width - next - 18));
  if (a.customer) {
    y += kCustomerLineHeight;
    iconText(LineIcon::person, a.customer->customerName, left, width - 18);
  }
}

QSize AppointmentCard::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = static_cast<const AppointmentListModel*>(index.model());
  if (model->isProgressRow(index.row())) return {option.rect.width(), LoadingMoreRow::kHeight};
  return {option.rect.width(), heightOf(model->recordAt(index.row()))};
}

void AppointmentCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = static_cast<const AppointmentListModel*>(index.model());
  QPainter& p = *painter;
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
