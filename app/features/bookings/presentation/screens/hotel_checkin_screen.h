#pragma once

// The arrival of a confirmed hotel stay at "/bookings/:id/checkin": the stay's
// rooms, dates and nights, the paying guest (chosen or created here when the
// booking has none), the accompanying guests with their documents and
// nationality, the guest's VIP preferences and the special requests; confirm
// checks the stay in and has its bill made, and the page closes with true.
// The booking handed over is used as it is; opened by its address alone the
// page reads it first (the ring, then the page or the error with "Retry").
// From 800 pixels of window width two columns, else one.

#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/presentation/utils/hotel_stay_rules.h"
#include "features/bookings/presentation/widgets/hotel_desk_page.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

class AppButton;
class AppRouter;
class BookingCustomerCard;
class Card;
class CustomTextField;
class HotelGuestRow;
class QBoxLayout;
class QLabel;
class QVBoxLayout;

class HotelCheckinScreen : public HotelDeskPage {
  Q_OBJECT

 public:
  HotelCheckinScreen(ProviderContainer& container, AppRouter& router, QString id, std::optional<BookingModel> booking,
                     QWidget* parent = nullptr);
  ~HotelCheckinScreen() override;

  [[nodiscard]] const QList<AccompanyingGuest>& guests() const { return m_guests; }
  [[nodiscard]] const QList<HotelGuestRow*>& guestRows() const { return m_rows; }
  [[nodiscard]] QLabel* nightsPill() const { return m_nights; }
  [[nodiscard]] QLabel* guestName() const { return m_guestName; }
  [[nodiscard]] QLabel* guestId() const { return m_guestId; }
  [[nodiscard]] BookingCustomerCard* customerCard() const { return m_customerCard; }
  [[nodiscard]] Card* vipCard() const { return m_vip; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] AppButton* addGuestButton() const { return m_addGuest; }
  [[nodiscard]] AppButton* confirmButton() const { return m_confirm; }
  [[nodiscard]] const std::optional<CustomerModel>& selectedCustomer() const { return m_selected; }

  void addGuest();
  void removeGuest(const QUuid& key);
  void submit();

 protected:
  QList<QWidget*> buildCards(QWidget* columns) override;

 private:
  static QCoro::Task<> submitTask(QPointer<HotelCheckinScreen> self, QString customerId);
  static QCoro::Task<> newCustomerTask(QPointer<HotelCheckinScreen> self);

  void showGuest();
  void showGuestRows();
  [[nodiscard]] AccompanyingGuest* guestOf(const QUuid& key);

  QList<AccompanyingGuest> m_guests;
  QList<HotelGuestRow*> m_rows;
  std::optional<CustomerModel> m_selected;
  QString m_search;
  Subscription m_customers;
  QLabel* m_nights = nullptr;
  Card* m_guestCard = nullptr;
  QLabel* m_guestName = nullptr;
  QLabel* m_guestNationality = nullptr;
  QLabel* m_guestId = nullptr;
  BookingCustomerCard* m_customerCard = nullptr;
  Card* m_guestsCard = nullptr;
  QVBoxLayout* m_rowsCol = nullptr;
  QWidget* m_noGuests = nullptr;
  AppButton* m_addGuest = nullptr;
  Card* m_vip = nullptr;
  QVBoxLayout* m_vipCol = nullptr;
  CustomTextField* m_notes = nullptr;
  AppButton* m_confirm = nullptr;
};
