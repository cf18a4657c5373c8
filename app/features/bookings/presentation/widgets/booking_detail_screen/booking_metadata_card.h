#pragma once

// The booking's reservation facts, as label and value rows: for a hotel stay
// the room category, one row per room (each opens the room), the guest counts
// and the accompanying guests; for other categories the resource's type and
// name (the name opens the catalogue item); and any booking's internal notes.

#include "features/bookings/data/models/booking_model.h"

#include "core/widgets/card.h"

#include <QList>
#include <QPair>

#include <functional>

class QVBoxLayout;

class BookingMetadataCard : public Card {
 public:
  BookingMetadataCard(bool isDark, std::function<void(const QString& path)> onOpen, QWidget* parent = nullptr);
  void setBooking(const BookingModel& booking);

  // The rows as shown: label and value.
  [[nodiscard]] const QList<QPair<QString, QString>>& rows() const { return m_rows; }
  // Each accompanying guest's second line.
  [[nodiscard]] const QStringList& guestLines() const { return m_guestLines; }

 private:
  void addRow(const QString& label, const QString& value, const QString& path = QString());

  bool m_dark = false;
  std::function<void(const QString&)> m_onOpen;
  QWidget* m_body = nullptr;
  QVBoxLayout* m_bodyCol = nullptr;
  QList<QPair<QString, QString>> m_rows;
  QStringList m_guestLines;
};
