/*
 * Collects an account and a business in three stacked steps, creates both on the server, then asks
 * for the confirmation code. Each step is built once in the constructor, so values typed earlier
 * stay in their widgets and are read together when step 2 is submitted. Each of the first two
 * steps has a Form that must validate before the flow goes on. The network work runs in a detached
 * coroutine that may outlive the page, so it holds the page through a QPointer and tests it after
 * waiting. Code checks and later navigation follow the session in authProvider.
 */
#include "features/auth/presentation/screens/register_screen.h"

#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/domain/auth_repository.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/screens/otp_screen.h"
#include "features/auth/presentation/widgets/auth_form_kit.h"
#include "features/business/data/models/business_model.h"
#include "features/business/domain/business_repository.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/country_sheet.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/password_validator.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Validator = std::function<std::optional<QString>(const QString&)>;

// Takes only the message for a missing address, since that differs between the personal and the
// business field; the message for a malformed one is shared.
Validator registerEmailRule(const QString& requiredMessage) {
  return FormValidators::email(requiredMessage, QStringLiteral("Enter a valid email address"));
}

// An empty hint falls back to the label, so a caller passes one only when the placeholder should
// say more than the label does.
CustomTextField* registerField(const QString& label, Validator validator, QWidget* parent,
                               KeyboardKind keyboard = KeyboardKind::text, const QString& hint = {}) {
  CustomTextFieldOptions o;
  o.label = label;
  o.hintText = hint.isEmpty() ? label : hint;
  o.validator = std::move(validator);
  o.keyboardType = keyboard;
  o.isDark = false;
  return new CustomTextField(std::move(o), parent);
}

// Rows of one or two cells.
QGridLayout* registerGrid(QWidget* parent, bool twoColumns, const std::vector<std::pair<QWidget*, QWidget*>>& rows) {
  auto* g = new QGridLayout(parent);
  g->setContentsMargins(0, 0, 0, 0);
  g->setHorizontalSpacing(16);
  g->setVerticalSpacing(12);
  int r = 0;
  // The second cell may be null. Step 1 has four pairs, one of them with gender alone: in two
  // columns that fills rows 0 to 3 with a gap beside gender, in one column it fills rows 0 to 6
  // with no gap.
  for (const auto& [a, b] : rows) {
    if (twoColumns) {
      // Aligned to the top because the cells of a row can differ in height, as when the checklist
      // under the password is taller than the match line beside it.
      g->addWidget(a, r, 0, Qt::AlignTop);
      if (b) g->addWidget(b, r, 1, Qt::AlignTop);
      ++r;
    } else {
      g->addWidget(a, r++, 0);
      if (b) g->addWidget(b, r++, 0);
    }
  }
  return g;
}

}  // namespace

// Built once and returned by reference. rebuildProvince uses the same list for the dropdown's
// items and for testing whether the kept province may be preselected, so the two cannot disagree.
const QStringList& RegisterScreen::sriLankaProvinces() {
  static const QStringList provinces = {
      QStringLiteral("Western Province"),       QStringLiteral("Central Province"),
      QStringLiteral("Southern Province"),      QStringLiteral("Northern Province"),
      QStringLiteral("Eastern Province"),       QStringLiteral("North Western Province"),
      QStringLiteral("North Central Province"), QStringLiteral("Uva Province"),
      QStringLiteral("Sabaragamuwa Province")};
  return provinces;
}

RegisterScreen::RegisterScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  m_frame = new AuthPageFrame(QStringLiteral("Your business, set up in minutes."), 560, 500, this);
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  m_stepBar = new QWidget(content);
  // The holder gets an empty layout here; goToStep puts the bar for the current step into it.
  new QVBoxLayout(m_stepBar);
  m_stepBar->layout()->setContentsMargins(0, 0, 0, 0);
  col->addWidget(m_stepBar);
  m_title = AuthText::heading(QString(), content);
  m_subtitle = AuthText::muted(QString(), content);
  col->addWidget(m_title);
  col->addWidget(m_subtitle);
  m_steps = new QStackedWidget(content);
  // The order of these pages is what goToStep relies on: step n is shown as index n - 1.
  m_steps->addWidget(buildStep1());
  m_steps->addWidget(buildStep2());
  m_steps->addWidget(buildStep3());
  col->addWidget(m_steps);
  m_frame->setContent(content);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_frame);
  // Runs after the pages, titles and step bar holder exist, because it writes to all of them. The
  // session watch comes later still, so no change can reach a half-built page.
  goToStep(1);
  m_authWatch = container.listen(authProvider, [this] { onAuthChanged(true); });
  // Draws the verify button for the present session without navigating.
  onAuthChanged(false);
}

RegisterScreen::~RegisterScreen() = default;

QWidget* RegisterScreen::buildStep1() {
  auto* page = new QWidget;
  // The column count is chosen once, while the page is being built, and passed to registerGrid as
  // a fixed value.
  const bool two = ResponsiveExtensions::isTabletLandscape(this) || ResponsiveExtensions::isDesktop(this);
  fullName = registerField(QStringLiteral("Full Name"),
                           FormValidators::required(QStringLiteral("Full name is required")), page);
  personalEmail = registerField(QStringLiteral("Personal Email Address"),
                                registerEmailRule(QStringLiteral("Email is required")), page, KeyboardKind::email);
  personalPhone =
      registerField(QStringLiteral("Personal Phone Number"),
                    FormValidators::required(QStringLiteral("Phone number is required")), page, KeyboardKind::phone);
  {
    CustomTextFieldOptions o;
    o.label = QStringLiteral("Date of Birth (yyyy-mm-dd)");
    o.hintText = QStringLiteral("yyyy-mm-dd");
    o.readOnly = true;
    o.isDark = false;
    o.validator = FormValidators::required(QStringLiteral("Date of birth is required"));
    // The field is read-only, so a tap on it opens the calendar and chooseDateOfBirth writes the
    // answer back as text.
    o.onTap = [this] {
      std::optional<DateTimeRange> initial;
      // The text is parsed back to preselect the day. "1990-05-17" gives a range that starts and
      // ends on that day; an empty field gives an invalid date, and the calendar opens without a
      // selection.
      const QDate current = QDate::fromString(dateOfBirth->text(), QStringLiteral("yyyy-MM-dd"));
      if (current.isValid()) initial = DateTimeRange{current.startOfDay(), current.startOfDay()};
      // The page and the range go in as parameters, not captures: parameters are copied into the
      // coroutine's frame, whereas captures belong to the lambda object, which is gone once this
      // statement ends.
      QPointer<RegisterScreen> self(this);
      runDetached(
          [](QPointer<RegisterScreen> self, std::optional<DateTimeRange> initial) -> QCoro::Task<> {
            // Days are limited to 1 January 1900 up to today, with today taken from the time
            // service and not from the system clock directly.
            const auto picked = co_await AppCalendarDialog::pick(self, initial, QDate(1900, 1, 1),
                                                                 TimeSyncService::instance().nowLocal().date(), false);
            if (self && picked) self->chooseDateOfBirth(picked->start.date());
          }(self, initial),
          "date of birth");
    };
    dateOfBirth = new CustomTextField(std::move(o), page);
  }
  {
    CustomDropdownField<QString>::Options o;
    o.label = QStringLiteral("Select Gender");
    o.hintText = QStringLiteral("Select Gender");
    o.value = QStringLiteral("male");
    o.items = {{QStringLiteral("male"), QStringLiteral("Male")},
               {QStringLiteral("female"), QStringLiteral("Female")},
               {QStringLiteral("other"), QStringLiteral("Other")}};
    o.isDark = false;
    o.validator = FormValidators::chosen(QStringLiteral("Gender is required"));
    gender = new CustomDropdownField<QString>(std::move(o), page);
    gender->comboBox()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  password = AuthForm::passwordField(QStringLiteral("Password"), QStringLiteral("Password"),
                                     AuthForm::newPasswordRule(QStringLiteral("Password is required")), page);
  checklist = new PasswordValidator(QString(), false, page);
  auto* passwordBox = new QWidget(page);
  auto* pb = new QVBoxLayout(passwordBox);
  pb->setContentsMargins(0, 0, 0, 0);
  pb->addWidget(password);
  pb->addWidget(checklist);
  // The rule is given a function and not a string, so each validation compares with the password
  // as it stands then, even if it was edited after the confirmation.
  confirmPassword = AuthForm::passwordField(
      QStringLiteral("Confirm Password"), QStringLiteral("Confirm Password"),
      AuthForm::confirmationRule(QStringLiteral("Confirm password is required"), [this] { return password->text(); }),
      page);
  matchLine = new QLabel(page);
  auto* confirmBox = new QWidget(page);
  auto* cb = new QVBoxLayout(confirmBox);
  cb->setContentsMargins(0, 0, 0, 0);
  cb->addWidget(confirmPassword);
  cb->addWidget(matchLine);
  // Both fields trigger the refresh, since editing either one can make or break the match.
  connect(password, &CustomTextField::textChanged, this, [this] { updatePasswordLines(); });
  connect(confirmPassword, &CustomTextField::textChanged, this, [this] { updatePasswordLines(); });

  auto* fields = new QWidget(page);
  registerGrid(fields, two,
               {{fullName, personalEmail}, {personalPhone, dateOfBirth}, {gender, nullptr}, {passwordBox, confirmBox}});
  AppButtonOptions start;
  start.label = QStringLiteral("Get Started");
  start.fullWidth = true;
  start.isDark = false;
  // The account's fields, checked together; Return in the confirmation goes on as the button does.
  m_accountForm = new Form(page);
  // Fields are added in the order they appear on the page, with gender between the date of birth
  // and the password.
  for (CustomTextField* f : {fullName, personalEmail, personalPhone, dateOfBirth}) {
    m_accountForm->add(new TextFormField(f));
  }
  m_accountForm->add(new ChoiceFormField(gender, QStringLiteral("Gender")));
  m_accountForm->add(new TextFormField(password));
  m_accountForm->add(new TextFormField(confirmPassword));
  m_accountForm->setOnSubmit([this] {
    if (m_accountForm->validateAll()) goToStep(2);
  });
  // The button goes through the form's submit handler instead of calling goToStep itself, so the
  // validation before step 2 has one place.
  start.onPressed = [this] { m_accountForm->submit(); };
  getStartedButton = new AppButton(std::move(start), page);
  auto* loginRow = new QWidget(page);
  auto* lr = new QHBoxLayout(loginRow);
  lr->setContentsMargins(0, 0, 0, 0);
  lr->addStretch();
  lr->addWidget(AuthText::muted(QStringLiteral("Already have an account? "), loginRow));
  loginLink = AuthText::link(QStringLiteral("Login"), loginRow);
  connect(loginLink, &QPushButton::clicked, this, [this] { m_router.pop(); });
  lr->addWidget(loginLink);
  lr->addStretch();

  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(16);
  v->addWidget(fields);
  v->addWidget(getStartedButton);
  v->addWidget(loginRow);
  v->addStretch();
  // Needs both password fields, the checklist and the match line; with both fields empty it leaves
  // the match line hidden.
  updatePasswordLines();
  return page;
}

QWidget* RegisterScreen::buildStep2() {
  auto* page = new QWidget;
  const bool two = ResponsiveExtensions::isTabletLandscape(this) || ResponsiveExtensions::isDesktop(this);
  businessName = registerField(QStringLiteral("Business / Company Name"),
                               FormValidators::required(QStringLiteral("Business name is required")), page);
  {
    CustomDropdownField<QString>::Options o;
    o.label = QStringLiteral("Business Category");
    o.hintText = QStringLiteral("Select Business Category");
    // Category starts with a choice and has no validator, which is why it is not among the fields
    // added to m_businessForm below.
    o.value = QStringLiteral("Retail");
    o.items = {{QStringLiteral("Retail"), QStringLiteral("Retail")},
               {QStringLiteral("Tech"), QStringLiteral("Technology")},
               {QStringLiteral("Services"), QStringLiteral("Services")},
               {QStringLiteral("Healthcare"), QStringLiteral("Healthcare")},
               {QStringLiteral("Construction"), QStringLiteral("Construction")},
               {QStringLiteral("Others"), QStringLiteral("Others")}};
    o.isDark = false;
    category = new CustomDropdownField<QString>(std::move(o), page);
  }
  businessEmail = registerField(
      QStringLiteral("Business Email Address"), registerEmailRule(QStringLiteral("Business email is required")), page,
      KeyboardKind::email, QStringLiteral("Business Email Address (e.g., accounts@yourshop.lk)"));
  registrationNumber =
      registerField(QStringLiteral("Business Registration Number"),
                    FormValidators::required(QStringLiteral("Registration reference is required")), page);
  address = registerField(QStringLiteral("Workspace Address"),
                          FormValidators::required(QStringLiteral("Address is required")), page);
  city = registerField(QStringLiteral("City"), FormValidators::required(QStringLiteral("City is required")), page);
  // Keeps the province's place in the grid while rebuildProvince swaps the widget inside it.
  m_provinceHolder = new QWidget(page);
  new QVBoxLayout(m_provinceHolder);
  m_provinceHolder->layout()->setContentsMargins(0, 0, 0, 0);
  {
    CustomTextFieldOptions o;
    o.label = QStringLiteral("Country");
    o.hintText = QStringLiteral("Country");
    o.initialText = QStringLiteral("Sri Lanka");
    o.readOnly = true;
    o.isDark = false;
    o.validator = FormValidators::required(QStringLiteral("Country is required"));
    o.onTap = [this] { selectCountry(); };
    country = new CustomTextField(std::move(o), page);
  }
  // The business's fields in the order they are laid out; the province, rebuilt
  // with the country, takes its place before the country.
  m_businessForm = new Form(page);
  for (CustomTextField* f : {businessName, businessEmail, registrationNumber, address, city, country}) {
    m_businessForm->add(new TextFormField(f));
  }
  m_businessForm->setOnSubmit([this] { submitRegister(); });
  // Must follow the creation of the holder, the country field and the form: it reads the country's
  // text, fills the holder and inserts the new field in front of the country, which therefore has
  // to be in the form already.
  rebuildProvince();
  auto* fields = new QWidget(page);
  registerGrid(
      fields, two,
      {{businessName, category}, {businessEmail, registrationNumber}, {address, city}, {m_provinceHolder, country}});

  auto* buttons = new QWidget(page);
  auto* br = new QHBoxLayout(buttons);
  br->setContentsMargins(0, 0, 0, 0);
  br->setSpacing(12);
  AppButtonOptions back;
  back.label = QStringLiteral("Back");
  back.variant = AppButtonVariant::outline;
  back.isDark = false;
  back.onPressed = [this] { goToStep(1); };
  backButton = new AppButton(std::move(back), buttons);
  AppButtonOptions create;
  create.label = QStringLiteral("Create Account");
  create.isDark = false;
  create.onPressed = [this] { submitRegister(); };
  createButton = new AppButton(std::move(create), buttons);
  // Stretch factors 1 and 2 share the width left after the 12 px gap: in a row of 300, 288 remain,
  // about 96 for Back and 192 for Create Account.
  br->addWidget(backButton, 1);
  br->addWidget(createButton, 2);

  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(16);
  v->addWidget(fields);
  v->addWidget(buttons);
  v->addStretch();
  return page;
}

QWidget* RegisterScreen::buildStep3() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(16);
  codeInput = new OtpCodeInput(page);
  // Typing the last digit submits by itself; the button below takes the same path for another try
  // with the same code.
  connect(codeInput, &OtpCodeInput::completed, this, [this] { submitOtp(); });
  v->addWidget(codeInput, 0, Qt::AlignHCenter);
  AppButtonOptions verify;
  verify.label = QStringLiteral("Verify Code");
  verify.fullWidth = true;
  verify.isDark = false;
  verify.onPressed = [this] { submitOtp(); };
  verifyButton = new AppButton(std::move(verify), page);
  v->addWidget(verifyButton);
  resend = new ResendCountdown(QStringLiteral("Resend Code"), page);
  connect(resend, &ResendCountdown::resendRequested, this, [this] { resendOtp(); });
  v->addWidget(resend);
  backToBusinessButton = AuthText::link(QStringLiteral("Back to Business Details"), page, false);
  connect(backToBusinessButton, &QPushButton::clicked, this, [this] { goToStep(2); });
  v->addWidget(backToBusinessButton, 0, Qt::AlignHCenter);
  v->addStretch();
  return page;
}

void RegisterScreen::updatePasswordLines() {
  checklist->setPassword(password->text());
  const QString a = password->text();
  const QString b = confirmPassword->text();
  // The line is shown only when both fields hold text, so nobody is warned of a mismatch before
  // starting on the confirmation. "abc" against "abd" shows the warning in the danger colour;
  // clearing either field hides it.
  matchLine->setVisible(!a.isEmpty() && !b.isEmpty());
  const bool same = a == b;
  matchLine->setText(same ? QStringLiteral("\u2714 Passwords match") : QStringLiteral("\u26A0 Passwords do not match"));
  matchLine->setStyleSheet(
      QStringLiteral("color: %1;").arg(Tokens::css(same ? Tokens::light().success : Tokens::light().danger)));
}

// Replaces the province input to suit the country: a dropdown of the nine provinces for Sri Lanka,
// free text for the rest. m_province holds the value in both cases, so submission reads that and
// need not know which widget is showing.
void RegisterScreen::rebuildProvince() {
  auto* layout = m_provinceHolder->layout();
  // Deleting a widget also takes it out of its layout, and deleting null does nothing, which
  // covers the first call. Both pointers are then cleared, so exactly one of them is set when this
  // method returns.
  delete provinceChoice;
  delete provinceText;
  provinceChoice = nullptr;
  provinceText = nullptr;
  // An exact, case-sensitive match with the text the country field starts with; a different
  // spelling gets the free text input.
  if (country->text() == QLatin1String("Sri Lanka")) {
    CustomDropdownField<QString>::Options o;
    o.label = QStringLiteral("Province / State");
    o.hintText = QStringLiteral("Select Province");
    for (const QString& p : sriLankaProvinces()) o.items.push_back({p, p});
    // A value outside the list is not preselected, so the dropdown never starts on an item it does
    // not offer.
    if (sriLankaProvinces().contains(m_province)) o.value = m_province;
    o.isDark = false;
    o.onChanged = [this](const QString& value) { m_province = value; };
    // The rule ignores its argument and tests m_province, the value that will be sent. onChanged
    // must therefore keep m_province current, or a visible choice would still be refused.
    o.validator = [this](const std::optional<QString>&) -> std::optional<QString> {
      if (m_province.trimmed().isEmpty()) return QStringLiteral("Province / State is required");
      return std::nullopt;
    };
    provinceChoice = new CustomDropdownField<QString>(std::move(o), m_provinceHolder);
    layout->addWidget(provinceChoice);
    // Inserted before the country and not appended, so the form's order stays the same as the
    // page's after each rebuild.
    m_businessForm->insertField(new ChoiceFormField(provinceChoice, QStringLiteral("Province / State")), country);
  } else {
    CustomTextFieldOptions o;
    o.label = QStringLiteral("Province / State");
    o.hintText = QStringLiteral("Province / State");
    o.initialText = m_province;
    o.isDark = false;
    o.validator = FormValidators::required(QStringLiteral("Province / State is required"));
    o.onChanged = [this](const QString& text) { m_province = text; };
    provinceText = new CustomTextField(std::move(o), m_provinceHolder);
    layout->addWidget(provinceText);
    m_businessForm->insertField(new TextFormField(provinceText), country);
  }
}

void RegisterScreen::chooseCountry(const QString& name) {
  // The text has to be set first, because rebuildProvince chooses the input from it. The province
  // is cleared before the rebuild so that one belonging to the old country is not carried into the
  // new input.
  country->setText(name);
  m_province.clear();
  rebuildProvince();
}

void RegisterScreen::selectCountry() {
  // The application's one country sheet, over the page.
  runDetached(
      [](QPointer<RegisterScreen> self) -> QCoro::Task<> {
        // The task is held in a named local and moved into the await. The sheet may be closed
        // without a choice, or the page may be gone by then; in both cases the country and
        // province stay untouched.
        QCoro::Task<std::optional<Country>> sheet = CountrySheet::pick(self, false, false, QStringLiteral("Country"));
        const std::optional<Country> picked = co_await std::move(sheet);
        if (self && picked) self->chooseCountry(picked->name);
      }(QPointer<RegisterScreen>(this)),
      "RegisterScreen.country");
}

void RegisterScreen::chooseDateOfBirth(QDate day) {
  // An invalid day leaves the old text in place. The format has to match the one the tap handler
  // parses, or reopening the calendar would lose the selection; the same text is sent as the date
  // of birth.
  if (day.isValid()) dateOfBirth->setText(day.toString(QStringLiteral("yyyy-MM-dd")));
}

// The step must be 1, 2 or 3: it indexes the titles as step - 1 with no range check. Moving
// between steps clears no fields, so going back shows what was typed.
void RegisterScreen::goToStep(int step) {
  m_step = step;
  m_steps->setCurrentIndex(step - 1);
  m_frame->recentre();
  // takeAt hands over the layout item but not the widget it refers to, so the item is deleted here
  // and the old bar itself on the next line. On the first call the layout is empty, takeAt returns
  // null and nothing is deleted.
  delete m_stepBar->layout()->takeAt(0);
  qDeleteAll(m_stepBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  m_stepBar->layout()->addWidget(AuthText::stepBar(step, m_stepBar));
  static const QString titles[] = {QStringLiteral("Create Account"), QStringLiteral("Business Workspace"),
                                   QStringLiteral("Security Check")};
  m_title->setText(titles[step - 1]);
  if (step == 1) {
    m_subtitle->setText(QStringLiteral("Join Kavori to manage your business."));
  } else if (step == 2) {
    m_subtitle->setText(QStringLiteral("Provide details about your legal company or commercial entity."));
  } else {
    const AuthState& state = m_container.read(authProvider).state();
    // The session's pending address comes first, as that is where the session expects the code;
    // the address typed in step 1 serves when none is pending.
    const QString email =
        state.pendingEmail && !state.pendingEmail->isEmpty() ? *state.pendingEmail : personalEmail->text();
    m_subtitle->setText(QStringLiteral("We sent a 6-digit confirmation code to\n") + email);
    codeInput->setFocus();
  }
}

void RegisterScreen::submitRegister() {
  // A second press while a request is running is dropped here. The flag is set only after
  // validation passes, so a refused form can be corrected and submitted again.
  if (m_submitting) return;
  if (!m_businessForm->validateAll()) return;
  m_submitting = true;
  createButton->setLoading(true);
  runDetached(runSubmit(QPointer<RegisterScreen>(this)), "registration");
}

// Static, with the page passed as a QPointer, so that nothing can use the page implicitly once it
// may have been destroyed during a wait.
QCoro::Task<> RegisterScreen::runSubmit(QPointer<RegisterScreen> self) {
  // Everything read before the first wait: the page may go while the calls run.
  ProviderContainer& container = self->m_container;
  auto authRepo = container.readShared(authRepositoryProvider);
  auto businessRepo = container.readShared(businessRepositoryProvider);
  const QString email = self->personalEmail->text().trimmed();
  const QString phone = self->personalPhone->text().trimmed();
  const QString dob = self->dateOfBirth->text().trimmed();
  const QString name = self->fullName->text().trimmed();
  const QString genderValue = self->gender->value().value_or(QString());
  const QString secret = AuthForm::credential(self->password->text());
  BusinessModel business;
  business.businessName = self->businessName->text().trimmed();
  business.businessCategory = self->category->value().value_or(QStringLiteral("Retail"));
  business.email = self->businessEmail->text().trimmed();
  business.registrationNumber = self->registrationNumber->text().trimmed();
  business.address = self->address->text().trimmed();
  business.city = self->city->text().trimmed();
  // Taken from m_province and not from a widget, as either of the two province inputs may be
  // showing.
  business.province = self->m_province.trimmed();
  business.country = self->country->text().trimmed();
  // Step 2 has no phone field, so the business takes the personal number.
  business.phone = phone;
  business.currency = QStringLiteral("LKR");
  business.defaultTaxRate = 0;
  business.id = QString();
  // Currency, tax rate and status are fixed here and not asked for; the empty id marks a record
  // that has none yet.
  business.status = QStringLiteral("pending");
  // Empty on a first attempt. If the account call succeeds and the business call throws,
  // m_createdAccount is set; the next press starts with it, skips the account block and calls only
  // createBusiness.
  std::optional<UserModel> account = self->m_createdAccount;

  std::exception_ptr failure;
  try {
    if (!account) {
      // Every argument a named value: temporaries built inside a co_await
      // expression are not safe with every compiler.
      std::optional<QString> dobArg;
      // An empty date is passed as no value instead of an empty string.
      if (!dob.isEmpty()) dobArg = dob;
      std::optional<QString> genderArg = genderValue;
      QString role = QStringLiteral("business_owner");
      QCoro::Task<UserModel> call = authRepo->register_(dobArg, email, name, genderArg, secret, phone, role);
      account = co_await std::move(call);
      // Kept: a retry after a failed business call must not create the account again.
      if (self) self->m_createdAccount = account;
    }
    QCoro::Task<BusinessModel> created = businessRepo->createBusiness(business);
    co_await std::move(created);
  } catch (...) {
    // The exception is kept and not handled here, so success and failure share the page test and
    // the reset of the button below.
    failure = std::current_exception();
  }
  if (!self) co_return;
  // Reset before the failure is looked at, since after an error the user must be able to press
  // Create Account again.
  self->m_submitting = false;
  self->createButton->setLoading(false);
  if (failure) {
    AppToast::showError(
        AuthForm::failureText(failure, QStringLiteral("Registration failed. Please check parameters or network.")));
    co_return;
  }
  // Reached only when both calls succeeded, so account holds a value whether it was made now or in
  // an earlier attempt. The page is tested once more afterwards, because a session change can run
  // listeners before this call returns.
  container.read(authProvider).setOtpRequired(*account, email);
  if (!self) co_return;
  // In the wide layout the code is entered on this page as step 3, with the countdown starting
  // now; otherwise the separate code page takes over.
  if (AuthForm::isWide(self)) {
    self->goToStep(3);
    self->resend->start();
  } else {
    AppToast::showSuccess(QStringLiteral("Registration successful! Please check your email for the verification OTP."));
    // Left on the next turn of the event loop: the page (and the field that
    // holds the focus) must not be destroyed under the reply that got us here.
    AppRouter* router = &self->m_router;
    // The lambda captures the router and not the page, which may be gone when it runs. The
    // router's view is the timer's context object, so Qt drops the call if the view is destroyed
    // first.
    QTimer::singleShot(0, router->view(), [router] { router->go(QStringLiteral("/otp")); });
  }
}

void RegisterScreen::submitOtp() { AuthForm::submitCode(m_container, codeInput->code(), true); }

// The countdown starts over with each request, so it runs from the latest press.
void RegisterScreen::resendOtp() {
  AuthForm::resendCode(m_container);
  resend->start();
}

void RegisterScreen::onAuthChanged(bool react) {
  // The session is read afresh on each call, so the button shows the present state and not the one
  // that set off the notification. Only a real change is passed on to followCodeSession.
  const AuthState& state = m_container.read(authProvider).state();
  verifyButton->setLoading(state.status == AuthStatus::loading);
  if (react) AuthForm::followCodeSession(state, m_router);
}
