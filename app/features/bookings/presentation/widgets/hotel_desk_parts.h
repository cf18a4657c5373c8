#pragma once

// The pieces the front desk's pages share: a card headed by its icon and
// title, a caption with its bold value, the check-in / nights / check-out line
// of a stay, and the guest's VIP preferences.

#include "features/bookings/data/models/booking_model.h"

#include "core/widgets/line_icon.h"

#include <QColor>

class Card;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace HotelDeskParts {

// The card's column, its heading already in it.
QVBoxLayout* cardColumn(Card* card, LineIcon icon, const QString& title, bool dark);
// A caption at the left and its value (returned) in bold at the right, in the
// colour when one is given.
QLabel* valueRow(QVBoxLayout* col, QWidget* card, const QString& caption, bool dark, const QColor& colour = {});
// "CHECK-IN" over the start, the nights' pill, "CHECK-OUT" over the end, in
// Sri Lanka time; the pill's label.
QLabel* addStayDates(QVBoxLayout* col, QWidget* card, const BookingModel& booking, bool dark);
// The guest's preferences as rows under the card's heading (everything after
// it cleared first); whether any value was shown.
bool fillVip(QVBoxLayout* col, QWidget* card, const CustomerModel& guest, bool dark);

}  // namespace HotelDeskParts
