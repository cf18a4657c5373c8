#pragma once

// The booking's status chips, always these five: scheduled, confirmed,
// completed, cancelled, no show. The booking's own status is selected (none
// for the hotel's checked-in and checked-out); choosing another reports it.
// Disabled while the user may not change the booking.

#include "core/widgets/card.h"

#include <QList>

#include <functional>

class AppFilterChip;

class BookingStatusActionsCard : public Card {
 public:
  BookingStatusActionsCard(bool isDark, std::function<void(const QString&)> onStatus, QWidget* parent = nullptr);
  void setStatus(const QString& status, bool enabled);

  [[nodiscard]] const QList<AppFilterChip*>& chips() const { return m_chips; }
  [[nodiscard]] static const QStringList& statuses();

 private:
  std::function<void(const QString&)> m_onStatus;
  QList<AppFilterChip*> m_chips;
  QString m_status;
};
