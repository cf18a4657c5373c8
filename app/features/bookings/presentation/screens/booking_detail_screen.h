#pragma once

// One booking at "/bookings/detail/:id": its header, the guest or client, the
// reservation facts, the other bookings of its group, the front desk's place,
// the status chips, the billing card and the change history; the app bar
// shares a public link, opens the edit form and deletes it. A booking handed
// over shows at once and is read again behind it. From 800 pixels of window
// width two columns, else one.
//
// A read that fails with nothing on screen shows the error with "Retry"
// ("Booking not found" for a missing one); with the booking on screen it stays
// and a toast says what went wrong. The group is taken with the booking: when
// the group cannot be read, neither replaces what is shown. Times read in Sri
// Lanka time.

#include "features/bookings/data/models/booking_model.h"

#include "core/providers/provider.h"
#include "shared/widgets/record_detail_page.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <any>
#include <optional>

class AppRouter;
class BookingBillingCard;
class BookingClientProfileCard;
class BookingHeaderCard;
class BookingHistorySection;
class BookingMetadataCard;
class BookingStatusActionsCard;
class Card;
class HotelStayActionsCard;
class QBoxLayout;
class QVBoxLayout;

class BookingDetailScreen : public RecordDetailPage {
  Q_OBJECT

 public:
  static constexpr int kTwoColumnWidth = 800;

  BookingDetailScreen(ProviderContainer& container, AppRouter& router, QString id, std::optional<BookingModel> booking,
                      QWidget* parent = nullptr);
  ~BookingDetailScreen() override;

  [[nodiscard]] const std::optional<BookingModel>& booking() const { return m_record; }
  [[nodiscard]] const QList<BookingModel>& groupBookings() const { return m_group; }
  [[nodiscard]] QString title() const;
  // "loading", "record", "error".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] bool showsTwoColumns() const { return m_twoColumns; }
  [[nodiscard]] BookingHeaderCard* headerCard() const { return m_header; }
  [[nodiscard]] BookingClientProfileCard* clientCard() const { return m_client; }
  [[nodiscard]] BookingMetadataCard* metadataCard() const { return m_metadata; }
  [[nodiscard]] BookingStatusActionsCard* statusCard() const { return m_status; }
  [[nodiscard]] BookingBillingCard* billingCard() const { return m_billing; }
  [[nodiscard]] BookingHistorySection* historySection() const { return m_history; }
  [[nodiscard]] Card* groupCard() const { return m_groupCard; }
  // The group card's rows, one per other booking of the group.
  [[nodiscard]] const QList<QWidget*>& groupRows() const { return m_groupRows; }
  // Where the front desk's card goes: in the right column after the client
  // card (in one column after the reservation facts), before the status chips.
  [[nodiscard]] QVBoxLayout* frontDeskSlot() const { return m_frontDeskSlot; }
  [[nodiscard]] HotelStayActionsCard* stayActionsCard() const { return m_stayActions; }

  // The booking and its group read again behind what is shown, then the
  // history refreshed (the front desk calls it after a check-in, a check-out
  // or a room shift).
  QCoro::Task<> refreshBookingAndHistory();
  void changeStatus(const QString& status);
  void confirmDelete();
  void share();
  void edit();

  // The message a share sends.
  [[nodiscard]] static QString shareMessage(const BookingModel& booking, const QString& businessName,
                                            const QString& link);

 protected:
  void render() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> loadDetail(QPointer<BookingDetailScreen> self);
  static QCoro::Task<> statusTask(QPointer<BookingDetailScreen> self, QString status);
  static QCoro::Task<> deleteTask(QPointer<BookingDetailScreen> self);
  static QCoro::Task<> shareTask(QPointer<BookingDetailScreen> self);
  static QCoro::Task<> editTask(QPointer<BookingDetailScreen> self);
  static QCoro::Task<> openTask(QPointer<BookingDetailScreen> self, QString path, std::any extra, bool replace);

  void buildContent();
  void showRecord();
  void showGroup();
  void showHistory();
  void reloadHistory();
  void placeCards();
  [[nodiscard]] bool isHotel() const;
  [[nodiscard]] bool mayManage() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  std::optional<BookingModel> m_record;
  QList<BookingModel> m_group;
  bool m_dark = false;
  bool m_sharing = false;
  bool m_twoColumns = false;
  bool m_placed = false;
  Subscription m_historyWatch;
  Subscription m_gates;
  QWidget* m_page = nullptr;
  QBoxLayout* m_columns = nullptr;
  QBoxLayout* m_left = nullptr;
  QBoxLayout* m_right = nullptr;
  BookingHeaderCard* m_header = nullptr;
  BookingClientProfileCard* m_client = nullptr;
  BookingMetadataCard* m_metadata = nullptr;
  Card* m_groupCard = nullptr;
  QVBoxLayout* m_groupRowsCol = nullptr;
  QList<QWidget*> m_groupRows;
  QWidget* m_frontDesk = nullptr;
  QVBoxLayout* m_frontDeskSlot = nullptr;
  HotelStayActionsCard* m_stayActions = nullptr;
  BookingStatusActionsCard* m_status = nullptr;
  BookingBillingCard* m_billing = nullptr;
  BookingHistorySection* m_history = nullptr;
};
