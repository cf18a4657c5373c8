#pragma once

// One hotel room at "/rooms/detail/:id": its status header with the nightly
// rate, the housekeeping and out-of-order controls, its specifications,
// amenities and description, and its bookings split into current, previous
// and all. With the right to manage rooms the app bar edits and deletes it and
// the controls are enabled. A room handed over shows at once and is read again
// behind it; the room and its bookings load together. From 800 pixels of
// window width two columns, else one.
//
// A room that cannot be read with nothing on screen shows "Room details could
// not be loaded." with "Retry"; with a room on screen the failure is silent.
// The bookings card shows its own error with "Retry" until one load of the
// bookings succeeds, so a busy room never reads as free.

#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/data/models/room_model.h"

#include "core/providers/provider.h"
#include "shared/widgets/record_detail_page.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>

#include <any>
#include <functional>
#include <optional>

class AppRouter;
class BookingCardButton;
class Card;
class CustomDropdownFieldBase;
class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class RoomDetailScreen : public RecordDetailPage {
  Q_OBJECT

 public:
  static constexpr int kTwoColumnWidth = 800;
  enum class Tab { current = 0, previous = 1, all = 2 };

  RoomDetailScreen(ProviderContainer& container, AppRouter& router, QString id, std::optional<RoomModel> room,
                   QWidget* parent = nullptr);
  ~RoomDetailScreen() override;

  [[nodiscard]] const std::optional<RoomModel>& room() const { return m_room; }
  [[nodiscard]] const QList<BookingModel>& bookings() const { return m_bookings; }
  // The bookings of a tab against the back end's clock now.
  [[nodiscard]] QList<BookingModel> bookingsOf(Tab tab) const;
  [[nodiscard]] Tab tab() const { return m_tab; }
  void selectTab(Tab tab);
  [[nodiscard]] QString title() const;
  // "loading", "record", "error".
  [[nodiscard]] QString shownBody() const;
  // The bookings card: "loading", "error", "empty", "list".
  [[nodiscard]] QString shownBookings() const { return m_bookingsShown; }
  [[nodiscard]] bool showsTwoColumns() const { return m_twoColumns; }
  [[nodiscard]] bool mayManage() const;
  [[nodiscard]] CustomDropdownFieldBase* housekeepingField() const { return m_housekeeping; }
  [[nodiscard]] QPushButton* oooButton() const { return m_oooButton; }
  [[nodiscard]] QPushButton* clearOooButton() const { return m_clearButton; }
  [[nodiscard]] QPushButton* tabButton(Tab tab) const { return m_tabs.value(static_cast<int>(tab)); }
  [[nodiscard]] QPushButton* bookingsRetry() const { return m_bookingsRetry; }
  [[nodiscard]] const QList<BookingCardButton*>& bookingCards() const { return m_cards; }
  [[nodiscard]] QLabel* oooReasonLabel() const { return m_oooReason; }
  [[nodiscard]] QLabel* oooDatesLabel() const { return m_oooDates; }

  void changeHousekeepingStatus(const QString& status);
  void showOOODialog();
  void clearOOO();
  void deleteRoom();
  void reloadBookings();

 protected:
  void render() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> loadRoom(QPointer<RoomDetailScreen> self);
  static QCoro::Task<> loadBookings(QPointer<RoomDetailScreen> self);
  static QCoro::Task<> changeTask(QPointer<RoomDetailScreen> self, QCoro::Task<std::optional<RoomModel>> change,
                                  QString success);
  static QCoro::Task<> oooTask(QPointer<RoomDetailScreen> self);
  static QCoro::Task<> deleteTask(QPointer<RoomDetailScreen> self);
  static QCoro::Task<> openTask(QPointer<RoomDetailScreen> self, QString path, std::any extra, bool editing);

  void buildContent();
  void placeCards();
  void showRoom();
  void showBookings();
  void takeRoom(const std::optional<RoomModel>& room);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  std::optional<RoomModel> m_room;
  QList<BookingModel> m_bookings;
  bool m_bookingsLoaded = false;
  bool m_bookingsLoading = true;
  std::optional<QString> m_bookingsError;
  QString m_bookingsShown = QStringLiteral("loading");
  Tab m_tab = Tab::current;
  bool m_dark = false;
  bool m_twoColumns = false;
  bool m_placed = false;
  Subscription m_gates;
  Subscription m_business;
  QBoxLayout* m_columns = nullptr;
  QBoxLayout* m_left = nullptr;
  QBoxLayout* m_right = nullptr;
  Card* m_headerCard = nullptr;
  Card* m_housekeepingCard = nullptr;
  Card* m_specsCard = nullptr;
  Card* m_amenitiesCard = nullptr;
  Card* m_descriptionCard = nullptr;
  Card* m_bookingsCard = nullptr;
  QLabel* m_name = nullptr;
  QLabel* m_number = nullptr;
  QWidget* m_pill = nullptr;
  QLabel* m_pillText = nullptr;
  QLabel* m_rate = nullptr;
  QVBoxLayout* m_housekeepingCol = nullptr;
  CustomDropdownFieldBase* m_housekeeping = nullptr;
  QWidget* m_oooBox = nullptr;
  QLabel* m_oooReason = nullptr;
  QLabel* m_oooDates = nullptr;
  QPushButton* m_oooButton = nullptr;
  QPushButton* m_clearButton = nullptr;
  QList<QLabel*> m_specValues;
  QWidget* m_amenities = nullptr;
  QLabel* m_description = nullptr;
  QLabel* m_totalBadge = nullptr;
  QList<QPushButton*> m_tabs;
  QVBoxLayout* m_bookingsCol = nullptr;
  QPushButton* m_bookingsRetry = nullptr;
  QList<BookingCardButton*> m_cards;
};
