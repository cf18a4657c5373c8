#pragma once

// The move of a stay in progress to another room at "/bookings/:id/shift-room":
// the room it holds with its rate and nights, the rooms free for its dates
// (read afresh each time the page opens; the stay's own room never offered),
// what the chosen room does to the price, and the reason; confirm moves the
// stay, has its bill re-priced, and closes the page with true. Opened by its
// address alone the page reads the booking first.

#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/data/models/room_model.h"
#include "features/bookings/presentation/widgets/hotel_desk_page.h"

#include "core/providers/provider.h"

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

class HotelRoomShiftScreen : public HotelDeskPage {
  Q_OBJECT

 public:
  HotelRoomShiftScreen(ProviderContainer& container, AppRouter& router, QString id, std::optional<BookingModel> booking,
                       QWidget* parent = nullptr);
  ~HotelRoomShiftScreen() override;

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
  QList<QWidget*> buildCards(QWidget* columns) override;
  void built() override;

 private:
  static QCoro::Task<> submitTask(QPointer<HotelRoomShiftScreen> self);

  void showRooms();
  void showImpact();
  [[nodiscard]] QString money(double amount) const;
  [[nodiscard]] QString currencyCode() const;

  QList<RoomModel> m_candidates;
  QList<QAbstractButton*> m_tiles;
  std::optional<RoomModel> m_selected;
  QString m_roomsShown = QStringLiteral("loading");
  bool m_submitting = false;
  Subscription m_rooms;
  QVBoxLayout* m_roomsCol = nullptr;
  Card* m_impact = nullptr;
  QVBoxLayout* m_impactCol = nullptr;
  QLabel* m_badge = nullptr;
  QLabel* m_perNight = nullptr;
  QLabel* m_total = nullptr;
  CustomTextField* m_reason = nullptr;
  AppButton* m_confirm = nullptr;
};
