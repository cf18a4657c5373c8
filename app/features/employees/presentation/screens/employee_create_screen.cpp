/*
 * Builds the staff form, for a new or an existing account, and saves it. The constructor lays out
 * the widgets, then takes the record from its argument, the shared list or a fresh load; fill()
 * copies it into the fields and ready() opens the form. Branches and permissions live in members
 * the widgets report into; the other values are read from the fields in save(). submit() lets a
 * save start only from a ready form with valid fields. The coroutines hold the screen by QPointer
 * and test it after a wait before using it.
 */
#include "features/employees/presentation/screens/employee_create_screen.h"

#include "features/employees/domain/employee_permission_catalog.h"
#include "features/employees/domain/employee_repository.h"
#include "features/employees/presentation/providers/employees_provider.h"
#include "features/employees/presentation/utils/employee_form.h"
#include "features/employees/presentation/widgets/branch_assignment_card.h"
#include "features/employees/presentation/widgets/employee_permissions_matrix.h"
#include "features/locations/presentation/providers/locations_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/password_validator.h"
#include "core/widgets/tap_frame.h"
#include "session/providers/feature_gates.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kWideMaxWidth = 1200;
constexpr int kNarrowMaxWidth = 800;

// Makes a field with no parent; the layout it is added to later gives it one, and with it an
// owner. The field's validator, if it has one, is set by the caller.
CustomTextField* employeeFormField(const QString& label, const QString& hint, KeyboardKind keyboard, bool isDark,
                                   QWidget* suffix = nullptr) {
  CustomTextFieldOptions o;
  o.label = label;
  o.hintText = hint;
  o.keyboardType = keyboard;
  o.isDark = isDark;
  o.suffixIcon = suffix;
  return new CustomTextField(std::move(o));
}

QWidget* employeeFormCard(bool isDark, QVBoxLayout*& col) {
  auto* card = new Card(isDark, QStringLiteral("employeeFormCard"));
  col = new QVBoxLayout(card);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(14);
  return card;
}

// Two columns in a landscape tablet or desktop window (960 logical pixels).
bool employeeFormIsWide(const QWidget* context) {
  const DeviceType type = ResponsiveUtils::getDeviceType(context);
  return type == DeviceType::tabletLandscape || type == DeviceType::desktop;
}

QList<EmployeeForm::BranchChoice> employeeFormBranches(const QList<LocationModel>& locations) {
  QList<EmployeeForm::BranchChoice> out;
  for (const LocationModel& l : locations) out.append({l.id, l.isDefault});
  return out;
}

}  // namespace

// A card with a header that folds its content. The content starts hidden, and callers fill it
// through the layout made here, so a section can be built in full while it is folded.
EmployeeFormSection::EmployeeFormSection(const QString& title, const QString& line, LineIcon icon, bool isDark,
                                         QWidget* parent)
    : QWidget(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("employeeFormSection"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(isDark, QStringLiteral("employeeFormCard"), this);
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* header = new TapFrame([this] { toggle(); }, card);
  header->setObjectName(QStringLiteral("employeeSectionHeader"));
  header->setAccessibleName(title);
  header->setAccessibleDescription(line);
  header->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(20, 16, 16, 16);
  row->setSpacing(12);
  row->addWidget(new IconBadge(icon, isDark ? ThemeColors::kBrandOnDark : Tokens::light().brand,
                               Tokens::withAlpha(Tokens::light().brand, isDark ? 0.22 : 0.1), 40, 20, false, header));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(PanelParts::label(title, AppTextStyles::bodyLarge(isDark).withWeight(700), header));
  texts->addWidget(PanelParts::label(line, AppTextStyles::bodySmall(isDark, true), header, Qt::AlignLeft, true));
  row->addLayout(texts, 1);
  m_chevron = new IconView(LineIcon::chevronDown, PanelParts::mutedText(isDark), 18, header);
  row->addWidget(m_chevron);
  m_header = header;
  col->addWidget(header);
  m_content = new QWidget(card);
  m_contentLayout = new QVBoxLayout(m_content);
  m_contentLayout->setContentsMargins(20, 4, 20, 20);
  m_contentLayout->setSpacing(14);
  col->addWidget(m_content);
  m_content->hide();
}

void EmployeeFormSection::setExpanded(bool expanded) {
  if (expanded == m_expanded) return;
  m_expanded = expanded;
  static_cast<IconView*>(m_chevron)->setIcon(expanded ? LineIcon::chevronUp : LineIcon::chevronDown);
  m_header->setAccessibleName(m_header->accessibleName());
  // The effect belongs to the content widget from the next line on, and setting another one
  // deletes it, so each turn of the section makes its own.
  auto* effect = new QGraphicsOpacityEffect(m_content);
  m_content->setGraphicsEffect(effect);
  auto* fade = new QPropertyAnimation(effect, "opacity", m_content);
  fade->setDuration(kFadeMs);
  fade->setStartValue(expanded ? 0.0 : 1.0);
  fade->setEndValue(expanded ? 1.0 : 0.0);
  // Opening shows the content at once, so checkFields() can open a section and focus a field in it
  // without waiting for the fade.
  if (expanded) m_content->show();
  connect(fade, &QPropertyAnimation::finished, m_content, [this, expanded] {
    m_content->setGraphicsEffect(nullptr);
    // Hides only when this fade was a fold and the section is still folded: one opened again
    // during the fade has m_expanded true and stays visible.
    if (!expanded && !m_expanded) m_content->hide();
  });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

EmployeeCreateScreen::EmployeeCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> id,
                                           std::optional<EmployeeModel> employee, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)) {
  setObjectName(QStringLiteral("employeeCreateScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Set before buildForm(), which hands this map to the matrix. For an existing employee fill()
  // replaces it with the stored permissions.
  m_permissions = EmployeePermissionCatalog::defaults();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = isEditMode() ? QStringLiteral("Edit Staff Account") : QStringLiteral("Add New Employee");
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Please wait");
  states.ringDiameter = 40;
  states.trackedRing = true;
  // Runs the same steps as the first load. The error page with this button is put up only by
  // awaitRecord(), which is first started only for a screen with an id, so its use of m_id holds.
  states.onRetry = [this] { runDetached(awaitRecord(this), "EmployeeForm.retry"); };
  states.errorObjectName = QStringLiteral("employeeFormError");
  states.retryObjectName = QStringLiteral("employeeFormRetry");
  m_body = new AsyncView(std::move(states), this);
  layout->addWidget(m_body, 1);

  // An id that the list does not hold.
  m_notFoundPage = new QWidget(m_body);
  auto* missing = new QVBoxLayout(m_notFoundPage);
  missing->addStretch();
  missing->addWidget(new IconView(LineIcon::person, PanelParts::mutedText(m_dark), 56, m_notFoundPage), 0,
                     Qt::AlignHCenter);
  missing->addWidget(PanelParts::label(QStringLiteral("Employee not found."), AppTextStyles::h3(m_dark), m_notFoundPage,
                                       Qt::AlignCenter));
  AppButtonOptions back;
  back.label = QStringLiteral("Back");
  back.icon = LineIcon::arrowLeft;
  back.variant = AppButtonVariant::outline;
  back.isDark = m_dark;
  back.onPressed = [this] {
    if (!m_router.pop()) m_router.go(QStringLiteral("/employees"));
  };
  m_notFoundBack = new AppButton(std::move(back), m_notFoundPage);
  m_notFoundBack->setMinimumWidth(160);
  missing->addWidget(m_notFoundBack, 0, Qt::AlignHCenter);
  missing->addStretch();
  m_body->setEmptyPage(m_notFoundPage);

  // From here the order matters: the form's widgets must exist before applyForm() moves them and
  // before the listeners below reach the sections and the branch card.
  buildForm();
  m_wide = employeeFormIsWide(this);
  applyForm();

  // The shared list stays alive while the form shows.
  m_employees = container.listen(employeesProvider, [] {});
  m_locations = container.listen(locationsProvider, [this] { followLocations(); });
  m_multiBranch = container.listen(isMultiBranchEnabledProvider, [this] { followMultiBranch(); });
  followMultiBranch();

  // The record is looked for where it costs least first: the one passed in, then the shared list,
  // then a load. With neither a record nor an id there is nothing to look for, and the form opens
  // with its defaults.
  std::optional<EmployeeModel> record = std::move(employee);
  if (!record && m_id) {
    const AsyncValue<QList<EmployeeModel>>& listed = container.read(employeesProvider).state();
    if (listed.hasValue()) {
      for (const EmployeeModel& e : listed.value()) {
        if (e.id == *m_id) record = e;
      }
    }
  }
  if (record) {
    fill(*record);
  } else if (m_id) {
    runDetached(awaitRecord(this), "EmployeeForm.load");
  } else {
    ready();
  }
}

EmployeeCreateScreen::~EmployeeCreateScreen() = default;

void EmployeeCreateScreen::buildForm() {
  m_page = new QWidget(m_body);
  m_page->setObjectName(QStringLiteral("employeeFormPage"));
  auto* centred = new QHBoxLayout(m_page);
  centred->setContentsMargins(16, 16, 16, 0);
  m_frame = new QWidget(m_page);
  m_frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The frame takes 100 of 102 parts until it meets its maximum width, then the two side stretches
  // share the rest and keep it centred. Of 1020 pixels it gets about 1000; of 1568 in the wide
  // form it gets 1200, with about 184 on each side.
  centred->addStretch(1);
  centred->addWidget(m_frame, 100);
  centred->addStretch(1);
  m_frameLayout = new QHBoxLayout(m_frame);
  m_frameLayout->setContentsMargins(0, 0, 0, 0);
  m_frameLayout->setSpacing(24);

  m_scroll = new QScrollArea(m_frame);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->viewport()->setAutoFillBackground(false);
  auto* scrollBody = new QWidget;
  scrollBody->setAutoFillBackground(false);
  m_scrollColumn = new QVBoxLayout(scrollBody);
  m_scrollColumn->setContentsMargins(0, 0, 4, 24);
  m_scrollColumn->setSpacing(24);

  m_cards = new QWidget(scrollBody);
  auto* cards = new QVBoxLayout(m_cards);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(16);
  cards->addWidget(buildCredentials());
  // Must follow the creation of m_cards, which is each section's parent, and come before the loop,
  // which reads the pointers it stores.
  buildSections();
  for (EmployeeFormSection* s : m_sections) cards->addWidget(s);
  AppButtonOptions save;
  save.label = isEditMode() ? QStringLiteral("Save Configurations") : QStringLiteral("Register Employee");
  save.icon = LineIcon::floppyDisk;
  save.fullWidth = true;
  save.isDark = m_dark;
  save.onPressed = [this] { submit(); };
  m_save = new AppButton(std::move(save), m_cards);
  cards->addWidget(m_save);
  m_scrollColumn->addWidget(m_cards);
  // QScrollArea::setWidget() turns the background fill of its widget on, so the fill has to be
  // turned off again after this call; the earlier setting alone would be lost.
  m_scroll->setWidget(scrollBody);
  // The page's own background shows through, in either theme.
  scrollBody->setAutoFillBackground(false);
  m_frameLayout->addWidget(m_scroll, 5);

  // The matrix reports a change here and gets the resulting map back from
  // handlePermissionChanged(); m_permissions stays the copy that save() sends.
  m_matrix = new EmployeePermissionsMatrix(
      m_container, true, m_dark, [this](const QString& key, bool value) { handlePermissionChanged(key, value); },
      m_frame);
  m_matrix->setPermissions(m_permissions);
  m_frameLayout->addWidget(m_matrix, 7);
  m_body->setContentPage(m_page);

  // Return in a one-line field saves, as the button does.
  for (CustomTextField* f : {m_fullName, m_username, m_password, m_email, m_phone, m_nic, m_dob, m_address,
                             m_designation, m_joining, m_emergencyName, m_emergencyPhone}) {
    if (QLineEdit* edit = f->lineEdit()) connect(edit, &QLineEdit::returnPressed, this, [this] { submit(); });
  }
}

QWidget* EmployeeCreateScreen::buildCredentials() {
  QVBoxLayout* col = nullptr;
  QWidget* card = employeeFormCard(m_dark, col);
  card->setAccessibleName(QStringLiteral("Required account details"));
  col->addWidget(PanelParts::label(QStringLiteral("Required account details"),
                                   AppTextStyles::bodyLarge(m_dark).withWeight(700), card));
  col->addWidget(PanelParts::label(QStringLiteral("Only these details are needed to create the staff account."),
                                   AppTextStyles::bodySmall(m_dark, true), card, Qt::AlignLeft, true));
  m_fullName =
      employeeFormField(QStringLiteral("Full Name *"), QStringLiteral("e.g. Nimal Perera"), KeyboardKind::text, m_dark);
  m_fullName->setValidator(&EmployeeForm::fullNameError);
  m_username =
      employeeFormField(QStringLiteral("Username *"), QStringLiteral("e.g. nimal_p"), KeyboardKind::text, m_dark);
  m_username->setValidator(&EmployeeForm::usernameError);

  m_eye = PanelParts::iconButton(LineIcon::eyeSlash, QStringLiteral("Show password"), PanelParts::mutedText(m_dark), 32,
                                 18, nullptr);
  CustomTextFieldOptions password;
  password.label = isEditMode() ? QStringLiteral("Reset Password (Optional)") : QStringLiteral("Temporary Password *");
  password.hintText =
      isEditMode() ? QStringLiteral("Leave blank to keep current") : QStringLiteral("Minimum 8 characters");
  password.obscureText = true;
  password.isDark = m_dark;
  password.suffixIcon = m_eye;
  m_password = new CustomTextField(std::move(password));
  const bool editing = isEditMode();
  // Captures the flag by value rather than the screen. In edit mode a password left empty means no
  // change, and updateBody() leaves it out of the request.
  m_password->setValidator([editing](const QString& text) {
    return EmployeeForm::passwordError(text, editing, PasswordValidator::isStrong(text));
  });
  connect(m_eye, &QPushButton::clicked, this, [this] {
    QLineEdit* edit = m_password->lineEdit();
    // The field's echo mode is the only record of the state, read before it is flipped. A hidden
    // password turns to Normal, with the eye icon and the name "Hide password", which tells what
    // the next press does.
    const bool hidden = edit->echoMode() == QLineEdit::Password;
    edit->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    m_eye->setIcon(LineIcons::icon(hidden ? LineIcon::eye : LineIcon::eyeSlash, PanelParts::mutedText(m_dark), 18));
    const QString name = hidden ? QStringLiteral("Hide password") : QStringLiteral("Show password");
    m_eye->setAccessibleName(name);
    m_eye->setToolTip(name);
  });
  m_strength = new PasswordValidator(QString(), m_dark, card);
  connect(m_password, &CustomTextField::textChanged, m_strength, &PasswordValidator::setPassword);
  for (QWidget* w : {static_cast<QWidget*>(m_fullName), static_cast<QWidget*>(m_username),
                     static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_strength)}) {
    col->addWidget(w);
  }
  return card;
}

void EmployeeCreateScreen::buildSections() {
  // Stores the section in the slot of its enum value and returns the layout for its fields.
  // buildForm() adds the slots in index order, so the order on the page follows the enum and not
  // the calls below, and a new enum value needs a call here.
  const auto section = [this](Section s, const char* title, const char* line, LineIcon icon) {
    auto* view = new EmployeeFormSection(QString::fromUtf8(title), QString::fromUtf8(line), icon, m_dark, m_cards);
    m_sections[int(s)] = view;
    return view->content();
  };
  QVBoxLayout* contact =
      section(Section::contact, "Contact & account status", "Email, phone number, and account status", LineIcon::mail);
  m_email = employeeFormField(QStringLiteral("Email Address (Optional)"), QStringLiteral("e.g. nimal@shop.lk"),
                              KeyboardKind::email, m_dark);
  m_email->setValidator(&EmployeeForm::emailError);
  m_phone = employeeFormField(QStringLiteral("Phone Number (Optional)"), QStringLiteral("e.g. 077 123 4567"),
                              KeyboardKind::phone, m_dark);
  contact->addWidget(m_email);
  contact->addWidget(m_phone);
  // The status choice is made only in edit mode. fill() and save() test m_status for this reason,
  // and save() falls back to "active" without it.
  if (isEditMode()) {
    // The e-mail of an account is fixed once it exists; it is still sent.
    m_email->lineEdit()->setReadOnly(true);
    CustomDropdownField<QString>::Options status;
    status.label = QStringLiteral("Account Status");
    status.isDark = m_dark;
    status.value = QStringLiteral("active");
    status.items = {{QStringLiteral("active"), QStringLiteral("Active")},
                    {QStringLiteral("suspended"), QStringLiteral("Suspended")}};
    m_status = new CustomDropdownField<QString>(std::move(status));
    contact->addWidget(m_status);
  }

  QVBoxLayout* personal =
      section(Section::personal, "Personal profile", "NIC, date of birth, gender, and home address", LineIcon::person);
  m_nic = employeeFormField(QStringLiteral("National ID (NIC) (Optional)"),
                            QStringLiteral("e.g. 901234567V or 199012345678"), KeyboardKind::text, m_dark);
  QPushButton* dobButton = PanelParts::iconButton(LineIcon::calendar, QStringLiteral("Pick date of birth"),
                                                  PanelParts::mutedText(m_dark), 32, 18, nullptr);
  connect(dobButton, &QPushButton::clicked, this, [this] { selectDate(true); });
  m_dob = employeeFormField(QStringLiteral("Date of Birth (Optional)"), QStringLiteral("Select date of birth"),
                            KeyboardKind::text, m_dark, dobButton);
  CustomDropdownField<QString>::Options gender;
  gender.label = QStringLiteral("Gender (Optional)");
  gender.isDark = m_dark;
  gender.value = QStringLiteral("Male");
  gender.items = {{QStringLiteral("Male"), QStringLiteral("Male")},
                  {QStringLiteral("Female"), QStringLiteral("Female")},
                  {QStringLiteral("Other"), QStringLiteral("Other")}};
  m_gender = new CustomDropdownField<QString>(std::move(gender));
  m_address = employeeFormField(QStringLiteral("Home Address (Optional)"), QStringLiteral("e.g. 12 Temple Road, Kandy"),
                                KeyboardKind::text, m_dark);
  for (QWidget* w : {static_cast<QWidget*>(m_nic), static_cast<QWidget*>(m_dob), static_cast<QWidget*>(m_gender),
                     static_cast<QWidget*>(m_address)}) {
    personal->addWidget(w);
  }

  QVBoxLayout* employment =
      section(Section::employment, "Employment details", "Job title and joining date", LineIcon::building);
  m_designation = employeeFormField(QStringLiteral("Designation / Job Title (Optional)"),
                                    QStringLiteral("e.g. Cashier, Inventory Manager"), KeyboardKind::text, m_dark);
  QPushButton* joinButton = PanelParts::iconButton(LineIcon::calendar, QStringLiteral("Pick date of joining"),
                                                   PanelParts::mutedText(m_dark), 32, 18, nullptr);
  connect(joinButton, &QPushButton::clicked, this, [this] { selectDate(false); });
  m_joining = employeeFormField(QStringLiteral("Date of Joining (Optional)"), QStringLiteral("Select date of joining"),
                                KeyboardKind::text, m_dark, joinButton);
  employment->addWidget(m_designation);
  employment->addWidget(m_joining);

  QVBoxLayout* branches = section(Section::branches, "Branch & location access",
                                  "Choose the employee work branch and extra locations", LineIcon::mapPin);
  m_branchCard = new BranchAssignmentCard(
      m_dark,
      [this](const std::optional<QString>& home, const QStringList& allowed) { branchesChanged(home, allowed); });
  branches->addWidget(m_branchCard);

  QVBoxLayout* emergency =
      section(Section::emergency, "Emergency contact", "A person to contact in an emergency", LineIcon::phone);
  m_emergencyName = employeeFormField(QStringLiteral("Contact Person Name (Optional)"),
                                      QStringLiteral("e.g. Kamala Perera"), KeyboardKind::text, m_dark);
  m_emergencyPhone = employeeFormField(QStringLiteral("Emergency Phone Number (Optional)"),
                                       QStringLiteral("e.g. 071 234 5678"), KeyboardKind::phone, m_dark);
  emergency->addWidget(m_emergencyName);
  emergency->addWidget(m_emergencyPhone);
}

// Moves the one matrix between two places. In the wide form it stands beside the scroll area with
// a stretch of 7 to 5, so 1200 pixels less the 24 of spacing split into about 686 and 490; in the
// narrow form it goes under the cards and scrolls with them.
void EmployeeCreateScreen::applyForm() {
  m_frame->setMaximumWidth(m_wide ? kWideMaxWidth : kNarrowMaxWidth);
  m_matrix->setScrolls(m_wide);
  // On the first call after buildForm() the matrix is already in the frame's layout. Removing a
  // widget that a layout does not hold does nothing, and adding it gives it the right parent, so
  // both branches work from either place.
  if (m_wide) {
    m_scrollColumn->removeWidget(m_matrix);
    m_frameLayout->addWidget(m_matrix, 7);
  } else {
    m_frameLayout->removeWidget(m_matrix);
    m_scrollColumn->addWidget(m_matrix);
  }
  m_frameLayout->setStretch(0, m_wide ? 5 : 1);
}

void EmployeeCreateScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = employeeFormIsWide(this);
  if (wide == m_wide) return;
  m_wide = wide;
  applyForm();
}

void EmployeeCreateScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The width is judged again because the constructor's answer may predate the screen's place in
  // its window.
  const bool wide = employeeFormIsWide(this);
  if (wide != m_wide) {
    m_wide = wide;
    applyForm();
  }
  // A screen can be shown more than once; the load is queued only the first time. The timer has
  // the screen as its context, so it does not fire once the screen is destroyed.
  if (m_started) return;
  m_started = true;
  // After the first frame: the locations, unless already loaded or loading.
  QTimer::singleShot(
      0, this, [this] { runDetached(m_container.read(locationsProvider).loadLocations(), "EmployeeForm.locations"); });
}

QString EmployeeCreateScreen::shownBody() const {
  // Asked first because a save puts up the same loading page as a load, which m_body's state name
  // cannot tell apart.
  if (m_saving) return QStringLiteral("saving");
  const QString state = m_body->stateName();
  if (state == QLatin1String("empty")) return QStringLiteral("notFound");
  return state == QLatin1String("content") ? QStringLiteral("form") : state;
}

QPushButton* EmployeeCreateScreen::retryButton() const { return m_body->retryButton(); }

// Loads the list and looks for the screen's id in it: an error, a match and a miss each end on
// their own page. The part before the wait runs inside the call, so the loading page is up when
// the constructor returns.
QCoro::Task<> EmployeeCreateScreen::awaitRecord(QPointer<EmployeeCreateScreen> self) {
  self->m_ready = false;
  self->m_body->showLoading();
  const std::shared_ptr<EmployeesNotifier> employees = self->m_container.readShared(employeesProvider);
  const QString id = *self->m_id;
  QCoro::Task<> load = employees->loadEmployees();
  co_await std::move(load);
  if (!self) co_return;
  const AsyncValue<QList<EmployeeModel>>& state = employees->state();
  if (state.hasError()) {
    self->m_body->showError(state.error());
    co_return;
  }
  if (!state.hasValue()) co_return;  // a newer load replaced this one and will answer
  for (const EmployeeModel& e : state.value()) {
    if (e.id == id) {
      self->fill(e);
      co_return;
    }
  }
  self->m_notFound = true;
  self->m_body->showEmpty();
}

// Takes the stored employee through a Draft and ends in ready(). The branch members must be set
// before that call: its followLocations() picks a default home when m_homeBranch is empty, and
// would do so for an employee who has one.
void EmployeeCreateScreen::fill(const EmployeeModel& employee) {
  const EmployeeForm::Draft d = EmployeeForm::fromEmployee(employee);
  m_fullName->setText(d.fullName);
  m_username->setText(d.username);
  m_email->setText(d.email);
  m_phone->setText(d.phone);
  if (m_status) m_status->setValue(d.status);
  m_nic->setText(d.nic);
  m_address->setText(d.address);
  m_designation->setText(d.designation);
  m_joining->setText(d.dateOfJoining);
  m_emergencyName->setText(d.emergencyContactName);
  m_emergencyPhone->setText(d.emergencyContactPhone);
  m_dob->setText(d.dob);
  m_gender->setValue(d.gender);
  m_homeBranch = d.branchId;
  m_allowed = d.allowedBranchIds;
  m_permissions = d.permissions;
  m_matrix->setPermissions(m_permissions);
  ready();
}

// Ends each way of opening the form. m_ready must be true before followLocations(), which picks no
// home branch without it.
void EmployeeCreateScreen::ready() {
  m_ready = true;
  m_body->showContent();
  followLocations();
}

// Runs when the locations change and once from ready(), so it works whichever of the record and
// the locations comes first.
void EmployeeCreateScreen::followLocations() {
  const QList<LocationModel>& locations = m_container.read(locationsProvider).state().locations;
  m_branchCard->setLocations(locations);
  // Without a home branch, the default location (else the first) becomes it.
  if (m_ready && !m_homeBranch && !locations.isEmpty()) {
    // With locations A and B, B the default, and no home, B becomes the home and joins m_allowed
    // unless it is there already. A second call leaves it alone, because the home is then set.
    m_homeBranch = EmployeeForm::defaultHome(employeeFormBranches(locations));
    if (!m_allowed.contains(*m_homeBranch)) m_allowed.append(*m_homeBranch);
  }
  m_branchCard->setSelection(m_homeBranch, m_allowed);
}

void EmployeeCreateScreen::followMultiBranch() {
  PanelParts::showWhen(m_sections[int(Section::branches)], m_container.read(isMultiBranchEnabledProvider));
}

// The catalogue edits m_permissions in place, so the whole map goes back to the matrix and not
// just the one switch, in case other keys changed with it.
void EmployeeCreateScreen::handlePermissionChanged(const QString& key, bool value) {
  EmployeePermissionCatalog::applyPermissionChange(m_permissions, key, value);
  m_matrix->setPermissions(m_permissions);
}

void EmployeeCreateScreen::branchesChanged(const std::optional<QString>& home, const QStringList& allowed) {
  m_homeBranch = home;
  m_allowed = allowed;
}

bool EmployeeCreateScreen::checkFields() {
  // Every check runs, folded sections' included, so all messages show at once.
  QList<CustomTextField*> failing;
  // These four are the fields given a validator when the form is built, listed from top to bottom.
  // A field that gains one must join this list and the one below.
  for (CustomTextField* f : {m_fullName, m_username, m_password, m_email}) {
    if (!f->validate()) failing.append(f);
  }
  // From the first refused save on, each of these fields is checked as it is typed.
  if (!m_checking) {
    // Set once, so a second refused save does not connect the fields again and check each
    // keystroke twice.
    m_checking = true;
    for (CustomTextField* f : {m_fullName, m_username, m_password, m_email}) {
      connect(f, &CustomTextField::textChanged, f, [f] { f->validate(); });
    }
  }
  if (failing.isEmpty()) return true;
  // The e-mail is the only checked field inside a folding section. The section is opened before
  // the focus and the scrolling, since a hidden field cannot be brought into view.
  if (failing.contains(m_email)) m_sections[int(Section::contact)]->setExpanded(true);
  failing.first()->input()->setFocus();
  m_scroll->ensureWidgetVisible(failing.first());
  return false;
}

void EmployeeCreateScreen::submit() {
  // Turns away a Return or a press while the record is loading or a save is running. save() sets
  // m_saving before its first wait, so two quick presses start one save.
  if (!m_ready || m_saving) return;
  if (!checkFields()) return;
  runDetached(save(this), "EmployeeForm.save");
}

// The form page is swapped, not destroyed, so after a failure the typed values are still there.
void EmployeeCreateScreen::setSaving(bool saving) {
  m_saving = saving;
  if (saving) {
    m_body->showLoading();
  } else {
    m_body->showContent();
  }
}

// Everything needed from the screen is read before the first wait; after it the locals carry the
// work, and the screen may close without stopping it.
QCoro::Task<> EmployeeCreateScreen::save(QPointer<EmployeeCreateScreen> self) {
  EmployeeForm::Draft d;
  d.fullName = self->m_fullName->text();
  d.username = self->m_username->text();
  d.email = self->m_email->text();
  d.phone = self->m_phone->text();
  d.password = self->m_password->text();
  d.status = self->m_status ? self->m_status->value().value_or(QStringLiteral("active")) : QStringLiteral("active");
  d.nic = self->m_nic->text();
  d.address = self->m_address->text();
  d.designation = self->m_designation->text();
  d.dateOfJoining = self->m_joining->text();
  d.emergencyContactName = self->m_emergencyName->text();
  d.emergencyContactPhone = self->m_emergencyPhone->text();
  d.dob = self->m_dob->text();
  d.gender = self->m_gender->value().value_or(QStringLiteral("Male"));
  d.permissions = self->m_permissions;
  const EmployeeForm::Branches branches =
      EmployeeForm::branchesToSend(self->m_homeBranch, self->m_allowed,
                                   employeeFormBranches(self->m_container.read(locationsProvider).state().locations));
  const std::shared_ptr<EmployeesNotifier> employees = self->m_container.readShared(employeesProvider);
  const std::shared_ptr<EmployeeRepository> repository = self->m_container.readShared(employeeRepositoryProvider);
  const std::optional<QString> id = self->m_id;
  AppRouter* router = &self->m_router;
  self->setSaving(true);
  std::optional<QString> failure;
  try {
    // An update goes through the notifier, which also replaces the record in a loaded list. A
    // create goes straight to the repository, so the list learns of the new employee only from the
    // reload below.
    if (id) {
      EmployeeUpdateOptions named = EmployeeForm::updateOptions(d, branches);
      QCoro::Task<EmployeeModel> update = employees->updateEmployee(*id, d.fullName.trimmed(), d.permissions,
                                                                    d.phone.trimmed(), d.status, std::move(named));
      co_await std::move(update);
    } else {
      OrderedJson body = EmployeeForm::createBody(d, branches);
      QCoro::Task<EmployeeModel> create = repository->createEmployee(std::move(body));
      co_await std::move(create);
    }
  } catch (const EmployeeOtpRequiredException& e) {
    // This handler comes before the general one, so its text is shown as it is, without
    // saveErrorMessage().
    failure = QString::fromLatin1(e.what());
  } catch (const std::exception& e) {
    failure = EmployeeForm::saveErrorMessage(ErrorText::userMessage(e));
  }
  if (!failure) {
    // Runs before the screen is checked, so the shared list is refreshed even if the user has
    // left. loadEmployees() puts a failure into the list's state and does not throw, so a saved
    // employee is still reported as saved.
    QCoro::Task<> reload = employees->loadEmployees();
    co_await std::move(reload);
  }
  if (!self) co_return;
  self->setSaving(false);
  if (failure) {
    AppToast::showError(*failure);
    co_return;
  }
  AppToast::showSuccess(id ? QStringLiteral("Employee updated successfully.")
                           : QStringLiteral("Employee account created successfully."));
  router->pop();
}

void EmployeeCreateScreen::selectDate(bool isDob) { runDetached(pickDate(this, isDob), "EmployeeForm.pickDate"); }

// Opens the calendar on a day worked out from the field's text and writes the pick back; a dialog
// closed without a pick changes nothing. isDob also sets the range of days offered.
QCoro::Task<> EmployeeCreateScreen::pickDate(QPointer<EmployeeCreateScreen> self, bool isDob) {
  // The field belongs to the screen, so this pointer is good after the wait only while self is;
  // hence the test before setText().
  CustomTextField* field = isDob ? self->m_dob : self->m_joining;
  // Today is the day in Sri Lanka, which near midnight can differ from the day in the device's own
  // time zone.
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  const QDate start = EmployeeForm::pickerStart(field->text(), isDob, today);
  const QDateTime at(start, QTime(0, 0));
  // The dialog works with ranges, so a single day goes in as a range with the same start and end,
  // and just the start is read back.
  std::optional<DateTimeRange> initial = DateTimeRange{at, at};
  QCoro::Task<std::optional<DateTimeRange>> dialog = AppCalendarDialog::pick(
      self, std::move(initial), EmployeeForm::pickerFirst(isDob), EmployeeForm::pickerLast(isDob, today), false);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  if (!self || !picked) co_return;
  field->setText(picked->start.date().toString(QStringLiteral("yyyy-MM-dd")));
}
