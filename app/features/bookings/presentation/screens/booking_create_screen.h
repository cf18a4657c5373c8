#pragma once

// The one form that makes a booking ("/bookings/create": a customer, category,
// resource and start day optionally given) and changes one
// ("/bookings/:id/edit"): category, title and description, the status (edit
// only), the days and times (Sri Lanka time, sent as UTC), the length or a
// hotel stay's end, the room(s) or catalogue item, the guests, the customer and
// internal notes. Before it saves it asks the back end whether the resource is
// free and, when not, whether to save anyway; it closes with true once saved.
// From 800 pixels of window width two columns, else one.
//
// Opened for edit by its id alone it loads the booking first (progress, then
// the error with "Retry") and can be neither edited nor saved before the
// stored values are in. An untouched edit sends back the instants it loaded, a
// customer known only by its id stays until "Clear", and the stored details
// keep their other keys. A hotel stay whose end is not after its start is
// refused before anything is sent. A room given at start (the room grid) is
// named from the room list and becomes the first chosen room.

#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/presentation/utils/booking_form_input.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppRouter;
class AsyncView;
class BookingCategoryFormFields;
class BookingCategorySelectionCard;
class BookingCustomerCard;
class BookingDateTimeCard;
class BookingDetailsCard;
class BookingNotesCard;
class Form;
class QBoxLayout;
class QLabel;
class QWidget;
struct CustomerState;

class BookingCreateScreen : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTwoColumnWidth = 800;

  struct Start {
    Start() {}
    std::optional<QString> id;
    std::optional<BookingModel> booking;
    std::optional<QString> customerId;
    std::optional<QString> bookingCategory;
    std::optional<QString> resourceId;
    std::optional<QString> startDateTime;
  };

  BookingCreateScreen(ProviderContainer& container, AppRouter& router, Start start, QWidget* parent = nullptr);
  ~BookingCreateScreen() override;

  [[nodiscard]] bool isEditing() const { return m_id.has_value(); }
  // "loading", "error" or "form".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] AsyncView* body() const { return m_body; }
  [[nodiscard]] BookingCategorySelectionCard* categoryCard() const { return m_categoryCard; }
  [[nodiscard]] BookingDetailsCard* detailsCard() const { return m_detailsCard; }
  [[nodiscard]] BookingDateTimeCard* dateTimeCard() const { return m_dateCard; }
  [[nodiscard]] BookingCategoryFormFields* resourceCard() const { return m_resourceCard; }
  [[nodiscard]] BookingCustomerCard* customerCard() const { return m_customerCard; }
  [[nodiscard]] BookingNotesCard* notesCard() const { return m_notesCard; }
  [[nodiscard]] AppButton* submitButton() const { return m_submit; }
  [[nodiscard]] QLabel* conflictBanner() const { return m_banner; }
  [[nodiscard]] bool showsTwoColumns() const { return m_twoColumns; }
  [[nodiscard]] bool isAvailable() const { return m_available; }
  // The entries now, as a save would send them.
  [[nodiscard]] BookingFormInput input() const;
  // The categories the drop-down offers.
  [[nodiscard]] QStringList offeredCategories() const;

  void submit();
  void pickStartDate();
  void pickStartTime();
  void pickEndDate();
  void pickEndTime();
  void showResourcePicker();
  // The form's reactions to its cards, as their controls call them.
  void chooseCategory(const QString& key);
  void chooseRooms(const QList<RoomModel>& rooms);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  enum class Pick { startDate, startTime, endDate, endTime };
  static QCoro::Task<> loadById(QPointer<BookingCreateScreen> self, QString id);
  static QCoro::Task<> firstFrame(QPointer<BookingCreateScreen> self);
  static QCoro::Task<> bindStartRoom(QPointer<BookingCreateScreen> self, QString roomId);
  static QCoro::Task<> findStoredCustomer(QPointer<BookingCreateScreen> self, QString id);
  static QCoro::Task<> addNewCustomer(QPointer<BookingCreateScreen> self);
  static QCoro::Task<> pickTask(QPointer<BookingCreateScreen> self, Pick pick);
  static QCoro::Task<> resourceTask(QPointer<BookingCreateScreen> self);
  static QCoro::Task<bool> verifyAvailability(QPointer<BookingCreateScreen> self, BookingFormInput in);
  static QCoro::Task<> save(QPointer<BookingCreateScreen> self, BookingFormInput input);

  void fill(const BookingFormInput& input);
  void keepTexts();
  void buildForm();
  void showValues();
  void renderCustomer();
  void customersChanged(const CustomerState& state);
  void placeCards();
  void chainFocus();
  void showTitle();
  void setBusy(bool submitting, bool checking);
  void setAvailable(bool available);
  [[nodiscard]] QString currencyCode() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_id;
  bool m_dark = false;
  bool m_ready = false;
  bool m_submitting = false;
  bool m_checking = false;
  bool m_available = true;
  bool m_twoColumns = false;
  bool m_placed = false;
  bool m_started = false;
  BookingFormInput m_input;
  std::optional<QString> m_preselect;
  std::optional<QString> m_startRoom;
  bool m_customerUnavailable = false;
  bool m_findingCustomer = false;
  QString m_searchText;
  QStringList m_offered;
  Subscription m_customers;
  Subscription m_bookings;
  Subscription m_business;
  AsyncView* m_body = nullptr;
  Form* m_form = nullptr;
  BookingCategorySelectionCard* m_categoryCard = nullptr;
  BookingDetailsCard* m_detailsCard = nullptr;
  BookingDateTimeCard* m_dateCard = nullptr;
  BookingCategoryFormFields* m_resourceCard = nullptr;
  BookingCustomerCard* m_customerCard = nullptr;
  BookingNotesCard* m_notesCard = nullptr;
  QWidget* m_saveArea = nullptr;
  QLabel* m_banner = nullptr;
  AppButton* m_submit = nullptr;
  QWidget* m_column = nullptr;
  QBoxLayout* m_columns = nullptr;
  QBoxLayout* m_left = nullptr;
  QBoxLayout* m_right = nullptr;
};
