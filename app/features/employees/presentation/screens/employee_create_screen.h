#pragma once

// Registers a staff account ("/employees/create") or edits one
// ("/employees/edit/:id"): the account credentials, five optional sections
// (contact and status, personal profile, employment, branch access, emergency
// contact) that fold away but keep their values and checks, and the
// permissions matrix beside the cards from 960 pixels (5 : 7, at most 1200
// wide) or under them (at most 800). A new account is created through the
// repository, an edit is saved through the shared list; the list is then
// loaded again. Opened by its address alone, an edit first waits for the list
// and takes its record from there: nothing can be edited or saved before the
// stored values are in, and an unknown id says so.

#include "features/employees/data/models/employee_model.h"
#include "features/employees/domain/permission_map.h"

#include "core/providers/provider.h"
#include "core/widgets/line_icon.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppButton;
class AppRouter;
class AsyncView;
class BranchAssignmentCard;
class CustomTextField;
class EmployeePermissionsMatrix;
class EmployeeFormSection;
class PasswordValidator;
class QBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
template <class T>
class CustomDropdownField;

class EmployeeCreateScreen : public QWidget {
  Q_OBJECT

 public:
  // The optional sections, in their order.
  enum class Section { contact, personal, employment, branches, emergency };

  EmployeeCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> id,
                       std::optional<EmployeeModel> employee, QWidget* parent = nullptr);
  ~EmployeeCreateScreen() override;

  [[nodiscard]] bool isEditMode() const { return m_id.has_value(); }
  // "loading", "error", "notFound", "saving" or "form".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] bool isWide() const { return m_wide; }

  [[nodiscard]] CustomTextField* fullNameField() const { return m_fullName; }
  [[nodiscard]] CustomTextField* usernameField() const { return m_username; }
  [[nodiscard]] CustomTextField* emailField() const { return m_email; }
  [[nodiscard]] CustomTextField* phoneField() const { return m_phone; }
  [[nodiscard]] CustomTextField* passwordField() const { return m_password; }
  [[nodiscard]] CustomTextField* nicField() const { return m_nic; }
  [[nodiscard]] CustomTextField* dobField() const { return m_dob; }
  [[nodiscard]] CustomTextField* addressField() const { return m_address; }
  [[nodiscard]] CustomTextField* designationField() const { return m_designation; }
  [[nodiscard]] CustomTextField* joiningField() const { return m_joining; }
  [[nodiscard]] CustomTextField* emergencyNameField() const { return m_emergencyName; }
  [[nodiscard]] CustomTextField* emergencyPhoneField() const { return m_emergencyPhone; }
  [[nodiscard]] CustomDropdownField<QString>* statusField() const { return m_status; }
  [[nodiscard]] CustomDropdownField<QString>* genderField() const { return m_gender; }
  [[nodiscard]] QPushButton* passwordEye() const { return m_eye; }
  [[nodiscard]] PasswordValidator* strengthChecklist() const { return m_strength; }
  [[nodiscard]] EmployeePermissionsMatrix* matrix() const { return m_matrix; }
  [[nodiscard]] BranchAssignmentCard* branchCard() const { return m_branchCard; }
  [[nodiscard]] EmployeeFormSection* section(Section s) const { return m_sections[int(s)]; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QPushButton* notFoundBackButton() const { return m_notFoundBack; }
  [[nodiscard]] const PermissionMap& permissions() const { return m_permissions; }
  [[nodiscard]] const std::optional<QString>& homeBranch() const { return m_homeBranch; }
  [[nodiscard]] const QStringList& allowedBranches() const { return m_allowed; }

  // The save button.
  void submit();
  // The calendar of the birth date or of the joining date.
  void selectDate(bool isDob);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> awaitRecord(QPointer<EmployeeCreateScreen> self);
  static QCoro::Task<> save(QPointer<EmployeeCreateScreen> self);
  static QCoro::Task<> pickDate(QPointer<EmployeeCreateScreen> self, bool isDob);

  void buildForm();
  QWidget* buildCredentials();
  void buildSections();
  void applyForm();
  void fill(const EmployeeModel& employee);
  void ready();
  void followLocations();
  void followMultiBranch();
  void handlePermissionChanged(const QString& key, bool value);
  void branchesChanged(const std::optional<QString>& home, const QStringList& allowed);
  bool checkFields();
  void setSaving(bool saving);

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_id;
  bool m_dark = false;
  bool m_wide = false;
  bool m_ready = false;
  bool m_saving = false;
  bool m_notFound = false;
  bool m_started = false;
  bool m_checking = false;
  PermissionMap m_permissions;
  std::optional<QString> m_homeBranch;
  QStringList m_allowed;
  Subscription m_employees;
  Subscription m_locations;
  Subscription m_multiBranch;
  AsyncView* m_body = nullptr;
  QWidget* m_notFoundPage = nullptr;
  QPushButton* m_notFoundBack = nullptr;
  QWidget* m_page = nullptr;
  QWidget* m_frame = nullptr;
  QBoxLayout* m_frameLayout = nullptr;
  QScrollArea* m_scroll = nullptr;
  QVBoxLayout* m_scrollColumn = nullptr;
  QWidget* m_cards = nullptr;
  CustomTextField* m_fullName = nullptr;
  CustomTextField* m_username = nullptr;
  CustomTextField* m_password = nullptr;
  QPushButton* m_eye = nullptr;
  PasswordValidator* m_strength = nullptr;
  CustomTextField* m_email = nullptr;
  CustomTextField* m_phone = nullptr;
  CustomDropdownField<QString>* m_status = nullptr;
  CustomTextField* m_nic = nullptr;
  CustomTextField* m_dob = nullptr;
  CustomDropdownField<QString>* m_gender = nullptr;
  CustomTextField* m_address = nullptr;
  CustomTextField* m_designation = nullptr;
  CustomTextField* m_joining = nullptr;
  CustomTextField* m_emergencyName = nullptr;
  CustomTextField* m_emergencyPhone = nullptr;
  BranchAssignmentCard* m_branchCard = nullptr;
  EmployeeFormSection* m_sections[5] = {};
  EmployeePermissionsMatrix* m_matrix = nullptr;
  AppButton* m_save = nullptr;
};

// One optional section of the form: a header that folds the content away or
// opens it again (a 180 ms fade); folded, the content keeps its fields.
class EmployeeFormSection : public QWidget {
 public:
  static constexpr int kFadeMs = 180;

  EmployeeFormSection(const QString& title, const QString& line, LineIcon icon, bool isDark, QWidget* parent = nullptr);

  [[nodiscard]] QVBoxLayout* content() const { return m_contentLayout; }
  [[nodiscard]] QWidget* header() const { return m_header; }
  [[nodiscard]] QWidget* contentWidget() const { return m_content; }
  [[nodiscard]] bool isExpanded() const { return m_expanded; }
  void setExpanded(bool expanded);
  void toggle() { setExpanded(!m_expanded); }

 private:
  bool m_dark;
  bool m_expanded = false;
  QWidget* m_header = nullptr;
  QWidget* m_chevron = nullptr;
  QWidget* m_content = nullptr;
  QVBoxLayout* m_contentLayout = nullptr;
};
