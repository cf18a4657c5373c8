#pragma once

// The bookings screen's view switch: a segmented bar of "Agenda", "Month",
// "Timeline" and, where the screen offers it, "Room Grid", the current one
// filled. A click, or the arrow keys along the bar, chooses a view.

#include <QList>
#include <QWidget>

#include <functional>

class QPushButton;

enum class BookingViewMode { agenda, month, dayTimeline, roomGrid };

class BookingsViewToggle : public QWidget {
 public:
  BookingsViewToggle(BookingViewMode current, std::function<void(BookingViewMode)> onChange, bool isDark,
                     QWidget* parent = nullptr);

  void setMode(BookingViewMode mode);
  // Shows or hides the "Room Grid" segment (hidden at first).
  void setRoomGridOffered(bool offered);
  // The segment of a view; none for a view the bar does not offer.
  [[nodiscard]] QPushButton* segment(BookingViewMode mode) const;

 private:
  QList<std::pair<BookingViewMode, QPushButton*>> m_segments;
};
