#pragma once

// The one form that books an appointment ("/appointments/create", a customer
// optionally preselected) and edits one ("/appointments/:id/edit"): title and
// description, the day and the time (Sri Lanka time, sent as UTC), duration,
// type, the status (edit only), the customer and internal notes, saved through
// the shared appointment list; it closes with true once the back end has them.
// From 800 pixels of window width two columns, else one.
//
// Opened for edit by its id alone it loads the appointment first (progress,
// then the error with "Retry") and can be neither edited nor saved before the
// stored values are in. An edit of an appointment that carries only its
// customer's id keeps and sends that id until the customer is found (in the
// shared customer list, else by its id); only "Clear" removes it. A duration,
// type or status outside the lists shows as one more entry, labelled by its
// value, and stays until another is chosen.

#include "features/appointments/data/models/appointment_model.h"
#include "features/appointments/presentation/utils/appointment_form_input.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class QAbstractButton;
class AppRouter;
class AsyncView;
class BookingCustomerCard;
class ChoiceFormField;
class CustomTextField;
class Form;
class QBoxLayout;
class QLabel;
class TextFormField;
struct CustomerState;

class AppointmentCreateScreen : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTwoColumnWidth = 800;

  AppointmentCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> id,
                          std::optional<AppointmentModel> appointment, std::optional<QString> customerId,
                          QWidget* parent = nullptr);
  ~AppointmentCreateScreen() override;

  [[nodiscard]] bool isEditing() const { return m_id.has_value(); }
  // "loading", "error" or "form".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] AsyncView* body() const { return m_body; }
  [[nodiscard]] CustomTextField* titleField() const;
  [[nodiscard]] CustomTextField* descriptionField() const { return m_description; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  // The day and the time fields; their text is the value shown.
  [[nodiscard]] QAbstractButton* dateField() const { return m_date; }
  [[nodiscard]] QAbstractButton* timeField() const { return m_time; }
  [[nodiscard]] ChoiceFormField* durationChoice() const { return m_duration; }
  [[nodiscard]] ChoiceFormField* typeChoice() const { return m_type; }
  // None in create mode.
  [[nodiscard]] ChoiceFormField* statusChoice() const { return m_status; }
  [[nodiscard]] BookingCustomerCard* customerCard() const { return m_customerCard; }
  [[nodiscard]] AppButton* submitButton() const { return m_submit; }
  [[nodiscard]] bool showsTwoColumns() const { return m_twoColumns; }
  [[nodiscard]] bool isSubmitting() const { return m_submitting; }
  // The entries now, as a save would send them.
  [[nodiscard]] AppointmentFormInput input() const;

  // The submit button.
  void submit();
  // The date and the time fields' pickers.
  void pickDate();
  void pickTime();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> loadById(QPointer<AppointmentCreateScreen> self, QString id);
  static QCoro::Task<> loadCustomers(QPointer<AppointmentCreateScreen> self);
  static QCoro::Task<> findStoredCustomer(QPointer<AppointmentCreateScreen> self, QString id);
  static QCoro::Task<> addNewCustomer(QPointer<AppointmentCreateScreen> self);
  static QCoro::Task<> pickDateTask(QPointer<AppointmentCreateScreen> self);
  static QCoro::Task<> pickTimeTask(QPointer<AppointmentCreateScreen> self);
  static QCoro::Task<> save(QPointer<AppointmentCreateScreen> self, AppointmentFormInput input);

  void buildForm();
  QWidget* card(const QString& title, QWidget* content);
  void fill(const AppointmentFormInput& input);
  void showDateTime();
  void customersChanged(const CustomerState& state);
  void renderCustomer();
  void searchCustomers(const QString& text);
  void pickCustomer(int row);
  void clearCustomer();
  void placeCards();
  void setSubmitting(bool submitting);

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_id;
  bool m_dark = false;
  bool m_ready = false;
  bool m_submitting = false;
  bool m_twoColumns = false;
  bool m_placed = false;
  bool m_started = false;
  // The entries the form keeps beside its fields (the day, the time, the
  // choices, the customer).
  AppointmentFormInput m_input;
  // Create mode: the customer to choose once the shared list holds it.
  std::optional<QString> m_preselect;
  // Edit mode: the stored customer could not be found by its id.
  bool m_customerUnavailable = false;
  bool m_findingCustomer = false;
  QString m_searchText;
  Subscription m_customers;
  AsyncView* m_body = nullptr;
  Form* m_form = nullptr;
  TextFormField* m_titleField = nullptr;
  CustomTextField* m_description = nullptr;
  CustomTextField* m_notes = nullptr;
  QAbstractButton* m_date = nullptr;
  QAbstractButton* m_time = nullptr;
  ChoiceFormField* m_duration = nullptr;
  ChoiceFormField* m_type = nullptr;
  ChoiceFormField* m_status = nullptr;
  BookingCustomerCard* m_customerCard = nullptr;
  AppButton* m_submit = nullptr;
  QList<QWidget*> m_cards;
  QWidget* m_column = nullptr;
  QBoxLayout* m_columns = nullptr;
  QBoxLayout* m_left = nullptr;
  QBoxLayout* m_right = nullptr;
};
