/*
 * Makes the headings and rows of the front desk's cards, with the card as parent of the widgets.
 * cardColumn comes first: it sets the layout on the card and puts the heading on top, and the
 * column it returns is what valueRow, addStayDates and fillVip add to. valueRow and addStayDates
 * hand back a label, so a value can change later without its row being built again. Nothing is
 * kept between calls; colours and text styles follow the dark flag passed in.
 */
#include "features/bookings/presentation/widgets/hotel_desk_parts.h"

#include "features/bookings/presentation/utils/hotel_stay_rules.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/card.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tint_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget* hotelDeskDate(const QString& caption, const QString& day, bool dark, Qt::Alignment align, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  col->addWidget(PanelParts::label(caption, AppTextStyles::bodySmall(dark, true).withWeight(700), box, align));
  col->addWidget(PanelParts::label(day, AppTextStyles::bodyMedium(dark).withWeight(700), box, align));
  return box;
}

// The layout has no parent yet: the caller has to add it to a column, which then owns it. The
// title takes the spare width, so the icon stays at the left.
QHBoxLayout* hotelDeskHeading(QWidget* card, LineIcon icon, const QColor& colour, const QString& title, bool dark) {
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(new IconView(icon, colour, 20, card));
  head->addWidget(PanelParts::label(title, AppTextStyles::h3(dark), card), 1);
  return head;
}

}  // namespace

namespace HotelDeskParts {

QVBoxLayout* cardColumn(Card* card, LineIcon icon, const QString& title, bool dark) {
  card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  card->setAccessibleName(title);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 18, 20, 18);
  col->setSpacing(12);
  col->addLayout(hotelDeskHeading(card, icon, Tokens::of(dark).brand, title, dark));
  return col;
}

// The value label starts empty and the caller sets its text, as fillVip does. The caption's
// stretch pushes the value to the right edge.
QLabel* valueRow(QVBoxLayout* col, QWidget* card, const QString& caption, bool dark, const QColor& colour) {
  auto* row = new QHBoxLayout;
  row->addWidget(PanelParts::label(caption, AppTextStyles::bodyMedium(dark, true), card), 1);
  TextStyle style = AppTextStyles::bodyMedium(dark).withWeight(700);
  // A default QColor is invalid, so leaving the colour out keeps the style's own colour.
  if (colour.isValid()) style = style.withColor(colour);
  QLabel* value = PanelParts::label(QString(), style, card, Qt::AlignRight);
  row->addWidget(value);
  col->addLayout(row);
  return value;
}

// Both dates have stretch 1 and the pill 0, so spare width goes to the two sides and not into the
// pill.
QLabel* addStayDates(QVBoxLayout* col, QWidget* card, const BookingModel& b, bool dark) {
  const QColor brand = Tokens::of(dark).brand;
  auto* dates = new QHBoxLayout;
  dates->addWidget(
      hotelDeskDate(QStringLiteral("CHECK-IN"), HotelStayRules::stayDay(b.startDateTime), dark, Qt::AlignLeft, card),
      1);
  auto* pill = new TintPanel({Tokens::withAlpha(brand, 0.12), QColor(), 0, 12}, card);
  auto* pillRow = new QHBoxLayout(pill);
  pillRow->setContentsMargins(12, 4, 12, 4);
  QLabel* nights =
      PanelParts::label(HotelStayRules::nightsText(HotelStayRules::calculateNights(b.startDateTime, b.endDateTime)),
                        AppTextStyles::bodySmall(dark).withWeight(700).withColor(brand), pill, Qt::AlignCenter);
  nights->setObjectName(QStringLiteral("hotelStayNights"));
  pillRow->addWidget(nights);
  dates->addWidget(pill, 0, Qt::AlignCenter);
  dates->addWidget(
      hotelDeskDate(QStringLiteral("CHECK-OUT"), HotelStayRules::stayDay(b.endDateTime), dark, Qt::AlignRight, card),
      1);
  col->addLayout(dates);
  return nights;
}

bool fillVip(QVBoxLayout* col, QWidget* card, const CustomerModel& guest, bool dark) {
  // The heading goes with the rest and is made again next, so a second call for a changed guest
  // does not pile up rows.
  LayoutClear::clear(col, LayoutClear::Delete::now);
  col->addLayout(
      hotelDeskHeading(card, LineIcon::star, Tokens::of(dark).warning, QStringLiteral("VIP Guest Preferences"), dark));
  // The heading is already in place here: a guest without preferences leaves a title alone, which
  // the caller learns from the false.
  if (!guest.vipPreferences) return false;
  const VipPreferencesModel& v = *guest.vipPreferences;
  bool any = false;
  const std::pair<const char*, QString> lines[] = {
      {"Pillow Type", v.pillowType},     {"Room Temp", v.roomTemperature}, {"Bed Type", v.bedType},
      {"Floor Pref", v.floorPreference}, {"Smoking", v.smokingPreference}, {"Dietary", v.dietaryRestrictions}};
  for (const auto& [label, value] : lines) {
    // An empty value gets no row. With just the bed type filled in, one row appears and the result
    // is true.
    if (value.isEmpty()) continue;
    any = true;
    valueRow(col, card, QString::fromLatin1(label), dark)->setText(value);
  }
  if (!v.otherNotes.isEmpty()) {
    any = true;
    col->addWidget(PanelParts::divider(dark, card));
    col->addWidget(PanelParts::label(QStringLiteral("Other VIP Notes:"), AppTextStyles::bodySmall(dark, true), card));
    col->addWidget(PanelParts::label(v.otherNotes, AppTextStyles::bodyMedium(dark), card, Qt::AlignLeft, true));
  }
  return any;
}

}  // namespace HotelDeskParts
