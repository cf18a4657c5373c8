#pragma once

// The bookings screen's "Room Grid": the hotel's rooms by day over a window of
// 7, 14 or 30 days, from the room grid's holder. A toolbar moves the window by
// its length ("‹", "›"), sets the length ("Week", "14 Days", "Month") and brings
// back today as the third column ("Today"); a legend names the bar colours.
// Below, the ring while the first reply is awaited, "Failed to load grid: …"
// with "Retry", "No Rooms Configured", or the painted board. A bar opens its
// booking, a free cell books that room and day, a long press on a room opens
// the room; F5 or pulling the board down loads again (and runs the screen's
// own refresh). Days are Sri Lanka days.

#include "core/providers/provider.h"

#include <QDate>
#include <QWidget>

#include <functional>

class AppPillButton;
class AppRouter;
class AsyncView;
class QPushButton;
class RoomGridBoard;
struct RoomGridState;

class BookingRoomGridView : public QWidget {
  Q_OBJECT

 public:
  BookingRoomGridView(ProviderContainer& container, AppRouter& router, bool isDark, std::function<void()> onRefresh,
                      QWidget* parent = nullptr);
  ~BookingRoomGridView() override;

  [[nodiscard]] QDate startDate() const { return m_startDate; }
  [[nodiscard]] int days() const { return m_days; }
  // Stores the window and loads it.
  void updateDateWindow(QDate firstDay, int days);
  // Loads the window shown.
  void fetchData();

  [[nodiscard]] RoomGridBoard* board() const { return m_board; }
  [[nodiscard]] AsyncView* states() const { return m_states; }
  // "loading", "error", "empty" or "content".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QPushButton* previousButton() const { return m_previous; }
  [[nodiscard]] QPushButton* nextButton() const { return m_next; }
  [[nodiscard]] AppPillButton* todayButton() const { return m_today; }
  // The segment of 7, 14 or 30 days.
  [[nodiscard]] QPushButton* lengthSegment(int days) const;
  [[nodiscard]] QWidget* legend() const { return m_legend; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void render();
  void open(const QString& location);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_started = false;
  std::function<void()> m_onRefresh;
  QDate m_startDate;
  int m_days = 14;
  Subscription m_grid;
  QPushButton* m_previous = nullptr;
  QPushButton* m_next = nullptr;
  AppPillButton* m_today = nullptr;
  QList<std::pair<int, QPushButton*>> m_segments;
  QWidget* m_legend = nullptr;
  AsyncView* m_states = nullptr;
  RoomGridBoard* m_board = nullptr;
};
