/*
 * Builds a themed card whose heading is fixed and whose body is rebuilt for each booking.
 * setBooking() swaps in an empty body and then adds rows by category, with the notes last in
 * either case. Labelled rows go through addRow(), which draws them and also records them in
 * m_rows, so rows() mirrors what is on screen; guest lines bypass it and are recorded in
 * m_guestLines. A row that is given a path becomes a link, and its click hands that path to the
 * callback.
 */
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_metadata_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Turns a loosely typed JSON value into display text. A missing or null value gives the fallback,
// a number is formatted (2.0 becomes "2"), and any other type that is not a string, such as a bool
// or an object, gives the fallback through toString(). An empty string is a string, so it stays
// empty.
QString bookingMetadataText(const QJsonValue& v, const QString& fallback) {
  if (v.isUndefined() || v.isNull()) return fallback;
  if (v.isDouble()) return QString::number(v.toDouble());
  return v.toString(fallback);
}

}  // namespace

BookingMetadataCard::BookingMetadataCard(bool isDark, std::function<void(const QString&)> onOpen, QWidget* parent)
    : Card(isDark, QStringLiteral("bookingMetadataCard"), parent), m_dark(isDark), m_onOpen(std::move(onOpen)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  setAccessibleName(QStringLiteral("Reservation Metadata"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(12);
  col->addWidget(PanelParts::label(QStringLiteral("Reservation Metadata"), AppTextStyles::h3(isDark), this));
  // The empty body is there from the start so that the first setBooking() has a widget to replace.
  m_body = new QWidget(this);
  m_bodyCol = new QVBoxLayout(m_body);
  m_bodyCol->setContentsMargins(0, 0, 0, 0);
  m_bodyCol->setSpacing(10);
  col->addWidget(m_body);
}

// An empty path gives plain text, any other path a link. The label and value columns share the
// width 2 to 3 in both forms, which keeps the rows aligned.
void BookingMetadataCard::addRow(const QString& label, const QString& value, const QString& path) {
  m_rows.append({label, value});
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  QLabel* name = PanelParts::label(label, AppTextStyles::bodyMedium(m_dark, true), m_body);
  row->addWidget(name, 2);
  if (path.isEmpty()) {
    QLabel* shown =
        PanelParts::label(value, AppTextStyles::bodyMedium(m_dark).withWeight(700), m_body, Qt::AlignLeft, true);
    shown->setAccessibleName(label);
    row->addWidget(shown, 3);
  } else {
    QPushButton* link = PanelParts::textButton(value + QStringLiteral(" \u203A"), Tokens::of(m_dark).brand, m_body);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    link->setAccessibleName(label + QStringLiteral(": ") + value);
    // The handler holds its own copies of the callback and the path, so it reads nothing from the
    // card when clicked. With m_body as its context, the connection ends with that body.
    const auto open = m_onOpen;
    QObject::connect(link, &QPushButton::clicked, m_body, [open, path] {
      if (open) open(path);
    });
    auto* holder = new QHBoxLayout;
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(link);
    holder->addStretch(1);
    row->addLayout(holder, 3);
  }
  m_bodyCol->addLayout(row);
}

void BookingMetadataCard::setBooking(const BookingModel& b) {
  // A new body for the new record: the rows differ from booking to booking.
  auto* fresh = new QWidget(this);
  auto* freshCol = new QVBoxLayout(fresh);
  freshCol->setContentsMargins(0, 0, 0, 0);
  freshCol->setSpacing(10);
  // The swap must come before m_body is reassigned, since it looks up the old body in the layout.
  // The old one is hidden at once but deleted later, so a link in it whose click led here outlives
  // its own signal.
  layout()->replaceWidget(m_body, fresh);
  m_body->hide();
  m_body->deleteLater();
  m_body = fresh;
  m_bodyCol = freshCol;
  m_rows.clear();
  m_guestLines.clear();
  const bool hotel = b.bookingCategory == QLatin1String("hotel_room");
  if (hotel) {
    addRow(QStringLiteral("Room Category"), b.resourceType.value_or(QStringLiteral("Room")));
    const QStringList ids = b.resourceIds.value_or(QStringList());
    const QStringList names = b.resourceNames.value_or(QStringList());
    // The id list wins over the single id, and with neither there is no room row. Names are
    // matched by index and may run short: ids r1 and r2 with the one name Deluxe give "Room 1:
    // Deluxe" and "Room 2: Room".
    if (!ids.isEmpty()) {
      for (qsizetype i = 0; i < ids.size(); ++i) {
        addRow(QStringLiteral("Room %1").arg(i + 1), i < names.size() ? names.at(i) : QStringLiteral("Room"),
               QStringLiteral("/rooms/detail/") + ids.at(i));
      }
    } else if (b.resourceId && !b.resourceId->isEmpty()) {
      addRow(QStringLiteral("Room"), b.resourceName.value_or(QStringLiteral("Room")),
             QStringLiteral("/rooms/detail/") + *b.resourceId);
    }
    addRow(QStringLiteral("Adults Count"), bookingMetadataText(b.bookingDetails.value("adults"), QStringLiteral("1")));
    addRow(QStringLiteral("Children Count"),
           bookingMetadataText(b.bookingDetails.value("children"), QStringLiteral("0")));
    const QJsonArray guests = b.bookingDetails.value("additionalGuests").toArray();
    if (!guests.isEmpty()) {
      m_bodyCol->addWidget(PanelParts::divider(m_dark, m_body));
      m_bodyCol->addWidget(PanelParts::label(QStringLiteral("Accompanying Guests"),
                                             AppTextStyles::bodyMedium(m_dark).withWeight(700), m_body));
      for (const QJsonValue& v : guests) {
        const QJsonObject g = v.toObject();
        QString idType = bookingMetadataText(g.value("idType"), QStringLiteral("ID"));
        // Makes a stored key readable: "driving_licence" becomes "DRIVING LICENCE".
        idType = idType.replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
        const QString line =
            idType + QStringLiteral(": ") + bookingMetadataText(g.value("idNumber"), QStringLiteral("N/A")) +
            QStringLiteral(" | Nationality: ") + bookingMetadataText(g.value("nationality"), QStringLiteral("N/A"));
        m_guestLines << line;
        auto* entry = new QHBoxLayout;
        entry->setSpacing(10);
        entry->addWidget(new IconView(LineIcon::person, Tokens::of(m_dark).brand, 18, m_body), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(PanelParts::label(bookingMetadataText(g.value("fullName"), QStringLiteral("Guest")),
                                           AppTextStyles::bodyMedium(m_dark).withWeight(700), m_body));
        texts->addWidget(PanelParts::label(line, AppTextStyles::bodySmall(m_dark, true), m_body));
        entry->addLayout(texts, 1);
        m_bodyCol->addLayout(entry);
      }
      m_bodyCol->addWidget(PanelParts::divider(m_dark, m_body));
    }
  } else if (b.resourceName && !b.resourceName->isEmpty()) {
    addRow(QStringLiteral("Resource Type"), b.resourceType.value_or(QStringLiteral("Generic")));
    // Without a resource id the path is empty, so addRow() shows the name as plain text instead of
    // a link.
    addRow(QStringLiteral("Resource Name"), *b.resourceName,
           b.resourceId && !b.resourceId->isEmpty() ? QStringLiteral("/products/") + *b.resourceId : QString());
  }
  if (b.notes && !b.notes->isEmpty()) addRow(QStringLiteral("Internal Notes"), *b.notes);
}
