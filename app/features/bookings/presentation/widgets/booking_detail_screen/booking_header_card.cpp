/*
 * Builds the fixed frame of the header once, with empty value labels, and keeps pointers to them
 * so that setBooking can write a booking's texts into place. The three rows at the bottom come
 * from one helper that returns the label to fill. Calling setBooking again replaces each text, so
 * one card can follow a booking through its changes.
 */
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_header_card.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Adds one line of icon, name and value to the column and returns the still empty value label for
// the caller to fill. The widgets belong to the parent, the row layout to the column.
QLabel* bookingHeaderRow(QVBoxLayout* col, QWidget* parent, LineIcon icon, const QString& name, bool dark) {
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  row->addWidget(new IconView(icon, Tokens::of(dark).brand, 18, parent));
  row->addWidget(PanelParts::label(name + QStringLiteral(":"), AppTextStyles::bodyMedium(dark, true), parent));
  QLabel* value = PanelParts::label(QString(), AppTextStyles::bodyMedium(dark).withWeight(700), parent);
  value->setAccessibleName(name);
  row->addWidget(value, 1);
  col->addLayout(row);
  return value;
}

}  // namespace

BookingHeaderCard::BookingHeaderCard(bool isDark, QWidget* parent)
    : Card(isDark, QStringLiteral("bookingHeaderCard"), parent), m_dark(isDark) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(10);
  auto* top = new QHBoxLayout;
  m_category = PanelParts::label(
      QString(), AppTextStyles::bodySmall(isDark).withColor(Tokens::of(isDark).brand).withWeight(700), this);
  m_category->setObjectName(QStringLiteral("bookingCategoryChip"));
  // The chip's background is the brand colour at low opacity, doubled from 0.1 to 0.2 on the dark
  // theme.
  PanelParts::tintLabel(m_category, Tokens::of(isDark).brand,
                        Tokens::withAlpha(Tokens::of(isDark).brand, isDark ? 0.2 : 0.1));
  m_category->setContentsMargins(10, 4, 10, 4);
  top->addWidget(m_category);
  // The stretch takes the free width, which keeps the chip at the left edge and the status at the
  // right.
  top->addStretch(1);
  m_status = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark).withWeight(800), this);
  top->addWidget(m_status);
  col->addLayout(top);
  m_title = PanelParts::label(QString(), AppTextStyles::h2(isDark), this, Qt::AlignLeft, true);
  col->addWidget(m_title);
  m_description = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignLeft, true);
  col->addWidget(m_description);
  col->addWidget(PanelParts::divider(isDark, this));
  m_starts = bookingHeaderRow(col, this, LineIcon::calendar, QStringLiteral("Starts"), isDark);
  m_ends = bookingHeaderRow(col, this, LineIcon::calendar, QStringLiteral("Ends"), isDark);
  m_duration = bookingHeaderRow(col, this, LineIcon::clock, QStringLiteral("Duration"), isDark);
}

void BookingHeaderCard::setBooking(const BookingModel& b) {
  m_category->setText(bookings::categoryLabel(b.bookingCategory));
  m_status->setText(b.status.wire().toUpper());
  // The status in its colour (the label's style sheet holds the text colour).
  PanelParts::tintLabel(m_status, TextColors::onSurface(StatusLooks::colorOf(b.status), m_dark),
                        QColor(Qt::transparent));
  m_title->setText(b.title);
  m_description->setText(b.description);
  // Tested on each call, so a description hidden while empty returns once the booking has one.
  PanelParts::showWhen(m_description, !b.description.isEmpty());
  // With AP in the pattern, h counts on the 12-hour clock: half past four in the afternoon on 19
  // December 2026 reads "Saturday, December 19, 2026 - 4:30 PM".
  const QString pattern = QStringLiteral("dddd, MMMM d, yyyy - h:mm AP");
  m_starts->setText(bookings::sriLankaText(b.startDateTime, pattern));
  m_ends->setText(bookings::sriLankaText(b.endDateTime, pattern));
  // The duration is the booking's own minutes field, not worked out from the two times above, so a
  // change to the start or end alone doesn't alter it.
  m_duration->setText(formatDuration(b.durationMinutes));
  setAccessibleName(b.title);
}

QString BookingHeaderCard::formatDuration(int minutes) {
  // Without this, 0 or a negative count would skip both parts below and give an empty text.
  if (minutes < 1) return QStringLiteral("0 minutes");
  // Hours are the largest unit: 1500 minutes gives "25 hours", not a day and an hour.
  const int hours = minutes / 60;
  const int rest = minutes % 60;
  QStringList parts;
  // A part that is zero is left out: 90 splits into 1 and 30 and gives both parts, 120 gives "2
  // hours", 45 gives "45 minutes".
  if (hours > 0) parts << QString::number(hours) + (hours == 1 ? QStringLiteral(" hour") : QStringLiteral(" hours"));
  if (rest > 0) parts << QString::number(rest) + (rest == 1 ? QStringLiteral(" minute") : QStringLiteral(" minutes"));
  return parts.join(QLatin1Char(' '));
}
