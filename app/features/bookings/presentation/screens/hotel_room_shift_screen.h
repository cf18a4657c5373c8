#pragma once

// The move of a stay in progress to another room at "/bookings/:id/shift-room":
// the room it holds with its rate and nights, the rooms free for its dates
// (read afresh each time the page opens; the stay's own room never offered),
// what the chosen room does to the price, and the reason; confirm moves the
// stay, has its bill re-priced, and closes the page with true. Opened by its
// address alone the page reads the booking first.

#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/data/models/room_model.h"

#include "core/providers/provider.h"
#include "shared/widgets/record_detail_page.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

class AppButton;
class AppRouter;
class Card;
class CustomTextField;
class QAbstractButton;
class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace HotelShiftRules {
// "ratePerNight" of the booking's details: a number, or text that reads as
// one; anything else 0.
[[nodiscard]] double currentRate(const BookingModel& booking);
// "UPGRADE", "EVEN SHIFT" or "DOWNGRADE" by the difference's sign.
[[nodiscard]] QString badge(double difference);
// "+Rs. 50.00" / "-Rs. 50.00": the sign ("+" from 0 up) and the amount without it.
[[nodiscard]] QString signedAmount(double difference, const QString& currencyCode);
}  // namespace HotelShiftRules

class HotelRoomShiftScreen : public RecordDetailPage {
  Q_OBJECT

 public:
  static constexpr int kTwoColumnWidth = 800;

  HotelRoomShiftScreen(ProviderContainer& container, AppRouter& router, QString id, std::optional<BookingModel> booking,
                       QWidget* parent = nullptr);
  ~HotelRoomShiftScreen() override;

  [[nodiscard]] const std::optional<BookingModel>& booking() const { return m_booking; }
  [[nodiscard]] QString shownBody() const;
  // The rooms list: "loading", "error", "empty", "list".
  [[nodiscard]] QString shownRooms() const { return m_roomsShown; }
  [[nodiscard]] const QList<RoomModel>& candidates() const { return m_candidates; }
  [[nodiscard]] const QList<QAbstractButton*>& roomTiles() const { return m_tiles; }
  [[nodiscard]] const std::optional<RoomModel>& selectedRoom() const { return m_selected; }
  [[nodiscard]] Card* impactCard() const { return m_impact; }
  [[nodiscard]] QLabel* impactBadge() const { return m_badge; }
  [[nodiscard]] QLabel* rateDifference() const { return m_perNight; }
  [[nodiscard]] QLabel* totalDifference() const { return m_total; }
  [[nodiscard]] CustomTextField* reasonField() const { return m_reason; }
  [[nodiscard]] AppButton* confirmButton() const { return m_confirm; }
  // The availability key of the stay's dates.
  [[nodiscard]] QString roomsKey() const;

  void selectRoom(int index);
  void submit();

 protected:
  void render() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> loadBooking(QPointer<HotelRoomShiftScreen> self);
  static QCoro::Task<> submitTask(QPointer<HotelRoomShiftScreen> self);

  void build();
  void placeCards();
  void showRooms();
  void showImpact();
  [[nodiscard]] QString money(double amount) const;
  [[nodiscard]] QString currencyCode() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  std::optional<BookingModel> m_booking;
  QList<RoomModel> m_candidates;
  QList<QAbstractButton*> m_tiles;
  std::optional<RoomModel> m_selected;
  QString m_roomsShown = QStringLiteral("loading");
  bool m_submitting = false;
  bool m_dark = false;
  bool m_built = false;
  bool m_twoColumns = false;
  bool m_placed = false;
  Subscription m_rooms;
  QBoxLayout* m_columns = nullptr;
  QBoxLayout* m_left = nullptr;
  QBoxLayout* m_right = nullptr;
  QList<QWidget*> m_order;
  QVBoxLayout* m_roomsCol = nullptr;
  Card* m_impact = nullptr;
  QVBoxLayout* m_impactCol = nullptr;
  QLabel* m_badge = nullptr;
  QLabel* m_perNight = nullptr;
  QLabel* m_total = nullptr;
  CustomTextField* m_reason = nullptr;
  AppButton* m_confirm = nullptr;
};
