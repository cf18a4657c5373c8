#pragma once

// Adds a customer (a "client" in its texts) or edits one: contact data with a
// calling code per number, address and notes, identity data, saved through the
// shared customer list. Every field is optional. Opened for edit by an id alone,
// it takes the held customer or loads it from the back end before anything can
// be edited or saved.

#include "features/customers/data/models/customer_model.h"

#include "core/providers/provider.h"
#include "core/widgets/country_sheet.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppRouter;
class AsyncView;
class CustomAppBar;
class CustomTextField;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class UnsavedChangesGuard;

class CustomerCreateScreen : public QWidget {
  Q_OBJECT

 public:
  CustomerCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> id,
                       std::optional<CustomerModel> customer, bool returnCreated, QWidget* parent = nullptr);
  ~CustomerCreateScreen() override;

  // A number as saved: one leading "0" dropped, then "+", the calling code and
  // the digits; "" when nothing remains.
  [[nodiscard]] static QString storedNumber(const QString& typed, const QString& callingCode);
  // A stored number split for its field: the calling code of the longest
  // matching country code after "+", and the rest; none when it has no "+" or
  // no code matches.
  struct SplitNumber {
    QString text;
    std::optional<QString> callingCode;
    std::optional<QString> isoCode;
  };
  [[nodiscard]] static SplitNumber splitNumber(const QString& stored);
  [[nodiscard]] static bool isValidEmail(const QString& email);
  [[nodiscard]] static bool isValidLocalNumber(const QString& number);

  [[nodiscard]] bool isEditMode() const { return m_editMode; }
  // "loading", "error" or "form".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] int columnCount() const { return m_columns; }
  [[nodiscard]] CustomTextField* nameField() const { return m_name; }
  [[nodiscard]] CustomTextField* emailField() const { return m_email; }
  [[nodiscard]] CustomTextField* phoneField() const { return m_phone; }
  [[nodiscard]] CustomTextField* whatsAppField() const { return m_whatsApp; }
  [[nodiscard]] CustomTextField* addressField() const { return m_address; }
  [[nodiscard]] CustomTextField* nationalityField() const { return m_nationality; }
  [[nodiscard]] CustomTextField* dobField() const { return m_dobField; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] QPushButton* phoneCodeButton() const { return m_phoneCodeButton; }
  [[nodiscard]] QPushButton* whatsAppCodeButton() const { return m_waCodeButton; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] const QString& phoneCallingCode() const { return m_phoneCode; }
  [[nodiscard]] const QString& whatsAppCallingCode() const { return m_waCode; }

  // The calling-code pickers' effect (step 5): the phone's also moves a
  // following WhatsApp number's code.
  void setPhoneCountry(const Country& country);
  void setWhatsAppCountry(const Country& country);
  void setDateOfBirth(std::optional<QDateTime> dob);
  // The save button.
  void submitForm();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> loadById(QPointer<CustomerCreateScreen> self, QString id);
  static QCoro::Task<> save(QPointer<CustomerCreateScreen> self);
  static QCoro::Task<> pickCountry(QPointer<CustomerCreateScreen> self, int target);
  static QCoro::Task<> pickDate(QPointer<CustomerCreateScreen> self);

  void buildForm();
  void layoutFields();
  void fill(const CustomerModel& record, bool asStored);
  void parseCountryCodes(const QString& phone, const QString& whatsApp);
  void onPhoneChanged(const QString& text);
  void updateCodeButtons();
  void updateUnsaved();
  void render();
  [[nodiscard]] QString editId() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_id;
  std::optional<CustomerModel> m_record;
  bool m_returnCreated;
  bool m_editMode;
  bool m_dark = false;
  bool m_saving = false;
  int m_columns = 0;

  QString m_phoneCode = QStringLiteral("94");
  QString m_phoneIso = QStringLiteral("LK");
  QString m_waCode = QStringLiteral("94");
  QString m_waIso = QStringLiteral("LK");
  QString m_lastPhoneText;
  std::optional<QDateTime> m_dob;
  QString m_idType = QStringLiteral("passport");
  VipPreferencesModel m_preferences;
  // The numbers as the record holds them and as their fields showed them after
  // opening: a field left as it opened goes back as stored.
  struct Opened {
    QString stored;
    QString text;
    QString code;
  };
  std::optional<Opened> m_openedPhone;
  std::optional<Opened> m_openedWhatsApp;

  Subscription m_customers;
  CustomAppBar* m_appBar = nullptr;
  UnsavedChangesGuard* m_guard = nullptr;
  AsyncView* m_body = nullptr;
  QFrame* m_card = nullptr;
  QLabel* m_heading = nullptr;
  QGridLayout* m_grid = nullptr;
  QWidget* m_buttonRow = nullptr;
  CustomTextField* m_name = nullptr;
  CustomTextField* m_email = nullptr;
  CustomTextField* m_phone = nullptr;
  CustomTextField* m_whatsApp = nullptr;
  CustomTextField* m_address = nullptr;
  CustomTextField* m_notes = nullptr;
  CustomTextField* m_idNumber = nullptr;
  CustomTextField* m_passport = nullptr;
  CustomTextField* m_nationality = nullptr;
  CustomTextField* m_dobField = nullptr;
  QPushButton* m_phoneCodeButton = nullptr;
  QPushButton* m_waCodeButton = nullptr;
  QPushButton* m_nationalityClear = nullptr;
  QPushButton* m_dobClear = nullptr;
  QPushButton* m_cancel = nullptr;
  AppButton* m_save = nullptr;
};
