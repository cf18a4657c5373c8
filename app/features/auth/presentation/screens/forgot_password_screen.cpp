/*
 * Runs a password reset as three steps inside one wizard, with m_step (1 to 3) as the state that
 * showStep() turns into what is visible. requestOtp() asks for a code and moves to step 2;
 * resetPassword() sends the code with the new password and moves to step 3. Each network call is a
 * static coroutine that holds the page through a QPointer and gives up if the page vanished during
 * the wait. m_busy covers the first request and the reset, but not a resend. A floating bar with
 * the back button is placed by hand over the frame.
 */
#include "features/auth/presentation/screens/forgot_password_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/widgets/auth_form_kit.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/password_validator.h"
#include "core/widgets/wizard_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor& kResetGreen = Tokens::light().success;

// The green check mark in a circle on a pale green disc.
class ForgotDoneBadge : public QWidget {
 public:
  explicit ForgotDoneBadge(QWidget* parent) : QWidget(parent) { setFixedSize(112, 112); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeColors::Palette::kEmerald100);
    // Inset by one pixel on each side so the smoothed edge is not clipped by the 112 pixel widget.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    // Centred in the badge: 20 + 72 + 20 = 112.
    const QRectF icon(20, 20, 72, 72);
    p.setPen(QPen(kResetGreen, 5));
    p.setBrush(Qt::NoBrush);
    // The ring is 64 across (72 less 4 on each side). Its 5 pixel pen reaches 2.5 beyond that
    // line, which still fits inside the 72 pixel square.
    p.drawEllipse(icon.adjusted(4, 4, -4, -4));
    LineIcons::paint(p, LineIcon::check, icon.adjusted(18, 18, -18, -18), kResetGreen);
  }
};

// Installs a column without margins of its own, so nesting a step inside the content column adds
// no extra inset.
QVBoxLayout* forgotColumn(QWidget* box) {
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  return col;
}

}  // namespace

QString ForgotPasswordScreen::codeSentText(const QString& typedEmail) {
  return QStringLiteral("We sent a 6-digit reset code to ") + typedEmail +
         QStringLiteral(". Please enter the code and configure a new secure password.");
}

ForgotPasswordScreen::ForgotPasswordScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  m_frame = new AuthPageFrame(QStringLiteral("A new password in two short steps."), 480, 400, this);
  m_frame->setNarrowTopSpace(56);
  auto* content = new QWidget;
  auto* stack = forgotColumn(content);
  // The builders come before the wizard because they create the forms and the fields that its
  // pages are given below.
  m_requestStep = buildRequestStep();
  m_resetStep = buildResetStep();
  m_doneStep = buildDoneStep();
  // The three steps, one shown at a time; each says where the keys start.
  m_wizard = new WizardFrame(WizardFrame::Indicator::none, content);
  // The order of these calls fixes the wizard's indexes, which showStep() derives from m_step.
  m_wizard->addStep(QStringLiteral("Forgot Password?"),
                    new FormWizardPage(m_requestStep, m_requestForm, m_email->lineEdit()));
  m_wizard->addStep(QStringLiteral("Enter Code & Reset"), new FormWizardPage(m_resetStep, m_resetForm, m_code));
  m_wizard->addStep(QStringLiteral("Password Reset Successful!"), new PlainWizardPage(m_doneStep));
  stack->addWidget(m_wizard);
  m_frame->setContent(content);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_frame);

  // The transparent bar over the form: the back chevron, and in the narrow
  // layout the page's title.
  m_bar = new QWidget(this);
  m_bar->setObjectName(QStringLiteral("resetAppBar"));
  auto* bar = new QHBoxLayout(m_bar);
  bar->setContentsMargins(8, 0, 16, 0);
  m_back = new QPushButton(m_bar);
  m_back->setFlat(true);
  m_back->setAccessibleName(QStringLiteral("Back"));
  m_back->setIcon(LineIcons::icon(LineIcon::chevronLeft, Tokens::light().text, 24));
  m_back->setIconSize(QSize(24, 24));
  m_back->setFixedSize(40, 40);
  m_back->setCursor(Qt::PointingHandCursor);
  m_back->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; border-radius: 20px; }"
                                       " QPushButton:hover, QPushButton:focus { background: %1; }")
                            .arg(Tokens::css(ThemeColors::Palette::kSlate100)));
  connect(m_back, &QPushButton::clicked, this, [this] { goBack(); });
  m_barTitle = AuthText::heading(QStringLiteral("Reset Password"), m_bar, Qt::AlignLeft | Qt::AlignVCenter, 16);
  bar->addWidget(m_back);
  bar->addWidget(m_barTitle);
  bar->addStretch(1);
  // The flag is ignored because placeAppBar() asks the frame for its layout itself.
  m_frame->onLayoutChanged([this](bool) { placeAppBar(); });

  // Has to come last: it touches the wizard, the frame, the bar and the fields of the steps.
  showStep();
}

ForgotPasswordScreen::~ForgotPasswordScreen() = default;

QAbstractButton* ForgotPasswordScreen::backButton() const { return m_back; }

QWidget* ForgotPasswordScreen::buildRequestStep() {
  auto* box = new QWidget;
  auto* col = forgotColumn(box);
  col->addWidget(new BrandLogo(64, box), 0, Qt::AlignHCenter);
  col->addWidget(AuthText::stepBar(1, box));
  col->addWidget(AuthText::heading(QStringLiteral("Forgot Password?"), box));
  col->addWidget(AuthText::muted(QStringLiteral("Enter your registered email address. We'll send you a 6-digit "
                                                "verification code to reset your password."),
                                 box));
  CustomTextFieldOptions email;
  email.label = QStringLiteral("Email Address");
  email.hintText = QStringLiteral("name@example.com");
  email.keyboardType = KeyboardKind::email;
  email.autofillHints = {QStringLiteral("email")};
  email.isDark = false;
  email.validator = FormValidators::email(QStringLiteral("Please enter your email address"),
                                          QStringLiteral("Please enter a valid email address"));
  m_email = new CustomTextField(std::move(email), box);
  col->addWidget(m_email);
  // Return in the address sends the code, as the button does.
  m_requestForm = new Form(box);
  m_requestForm->add(new TextFormField(m_email, FormFieldKind::email));
  m_requestForm->setOnSubmit([this] { requestOtp(); });
  AppButtonOptions send;
  send.label = QStringLiteral("Send Code");
  send.fullWidth = true;
  send.isDark = false;
  send.onPressed = [this] { requestOtp(); };
  m_send = new AppButton(std::move(send), box);
  col->addWidget(m_send);
  return box;
}

QWidget* ForgotPasswordScreen::buildResetStep() {
  auto* box = new QWidget;
  auto* col = forgotColumn(box);
  col->addWidget(new BrandLogo(64, box), 0, Qt::AlignHCenter);
  col->addWidget(AuthText::stepBar(2, box));
  col->addWidget(AuthText::heading(QStringLiteral("Enter Code & Reset"), box));
  // Empty until a code has been sent; runRequest() then fills in the address.
  m_sentence = AuthText::muted(QString(), box);
  col->addWidget(m_sentence);
  // Six digits complete the code but send nothing: the button does.
  m_code = new OtpCodeInput(box);
  col->addWidget(m_code, 0, Qt::AlignHCenter);
  m_newPassword =
      AuthForm::passwordField(QStringLiteral("New Password"), QStringLiteral("Minimum 8 characters"),
                              AuthForm::newPasswordRule(QStringLiteral("Please enter a new password")), box);
  m_checklist = new PasswordValidator(QString(), false, box);
  connect(m_newPassword, &CustomTextField::textChanged, this,
          [this](const QString& text) { m_checklist->setPassword(text); });
  // Reads the new password at the moment of checking, so changing the first field afterwards is
  // noticed.
  m_confirm = AuthForm::passwordField(QStringLiteral("Confirm New Password"), QStringLiteral("Repeat new password"),
                                      AuthForm::confirmationRule(QStringLiteral("Please confirm your new password"),
                                                                 [this] { return m_newPassword->text(); }),
                                      box);
  col->addWidget(m_newPassword);
  col->addWidget(m_checklist);
  col->addWidget(m_confirm);
  // Return in the confirmation resets, as the button does.
  m_resetForm = new Form(box);
  // The code input is not part of this form; resetPassword() checks its length separately, once
  // these two fields have passed.
  m_resetForm->add(new TextFormField(m_newPassword));
  m_resetForm->add(new TextFormField(m_confirm));
  m_resetForm->setOnSubmit([this] { resetPassword(); });
  m_resend = new ResendCountdown(QStringLiteral("Resend Reset Code"), box);
  connect(m_resend, &ResendCountdown::resendRequested, this, [this] { resendOtp(); });
  col->addWidget(m_resend);
  AppButtonOptions reset;
  reset.label = QStringLiteral("Reset Password");
  reset.fullWidth = true;
  reset.isDark = false;
  reset.onPressed = [this] { resetPassword(); };
  m_reset = new AppButton(std::move(reset), box);
  col->addWidget(m_reset);
  return box;
}

QWidget* ForgotPasswordScreen::buildDoneStep() {
  auto* box = new QWidget;
  auto* col = forgotColumn(box);
  col->addWidget(new ForgotDoneBadge(box), 0, Qt::AlignHCenter);
  col->addWidget(AuthText::heading(QStringLiteral("Password Reset Successful!"), box));
  col->addWidget(AuthText::muted(QStringLiteral("Your password has been successfully configured. You can now securely "
                                                "sign in to your workspace using your new password."),
                                 box));
  m_login = new QPushButton(QStringLiteral("Go to Login"), box);
  m_login->setFixedHeight(52);
  m_login->setCursor(Qt::PointingHandCursor);
  // The markers are matched by number, not by position in the text: %2 is the focus border and %3
  // the label colour, although %3 appears first.
  m_login->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; border: none; border-radius: "
                                        "12px; font-weight: 700; } QPushButton:focus { border: 2px solid %2; }")
                             .arg(kResetGreen.name(), Tokens::css(ThemeColors::Palette::kEmerald700),
                                  Tokens::css(ThemeColors::kOnAccent)));
  // A fresh stack: nothing of the reset remains to go back to.
  connect(m_login, &QPushButton::clicked, this, [this] { m_router.go(QStringLiteral("/login")); });
  col->addWidget(m_login);
  return box;
}

void ForgotPasswordScreen::showStep() {
  // Steps count from 1 and wizard pages from 0, so step 3 shows page 2.
  m_wizard->showStep(m_step - 1);
  m_frame->recentre();
  // The confirmation has no back button, as the used code and password form should not be returned
  // to.
  m_bar->setVisible(m_step != 3);
  // Asked for even before the page is first shown: it takes the keys then.
  if (m_step == 1) m_email->lineEdit()->setFocus();
  if (m_step == 2) m_code->setFocus();
  placeAppBar();
}

void ForgotPasswordScreen::placeAppBar() {
  // The bar is null until the constructor has built it; an earlier call has nothing to place.
  if (!m_bar) return;
  const bool wide = m_frame->isWideLayout();
  // The title shows in the narrow layout only.
  m_barTitle->setVisible(!wide);
  // Wide, the bar sits over the form's third, not over the picture.
  const int left = wide ? width() - width() / 3 : 0;
  // At a width of 1200 the wide bar starts at 800 and spans 400; narrow, it starts at 0 and spans
  // the full width. Its height of 56 equals the top space reserved for the narrow frame in the
  // constructor.
  m_bar->setGeometry(left, 0, width() - left, 56);
  // The bar is a sibling of the frame and outside the layout, so it must be lifted above it to be
  // seen and clicked.
  m_bar->raise();
}

void ForgotPasswordScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeAppBar();
}

// One flag drives both buttons, since they sit on different steps and are not shown together.
void ForgotPasswordScreen::setBusy(bool busy) {
  m_busy = busy;
  m_send->setLoading(busy);
  m_reset->setLoading(busy);
}

void ForgotPasswordScreen::goBack() {
  if (m_step == 2) {
    // Every field keeps its text and the countdown keeps running.
    m_step = 1;
    showStep();
    return;
  }
  // When pop() returns false, the login page is opened instead, so the button still leads
  // somewhere.
  if (!m_router.pop()) m_router.go(QStringLiteral("/login"));
}

void ForgotPasswordScreen::requestOtp() {
  // Busy is tested first, so pressing again during a request does not even run the field checks.
  if (m_busy || !m_requestForm->validateAll()) return;
  setBusy(true);
  runDetached(runRequest(QPointer<ForgotPasswordScreen>(this), m_email->text().trimmed(), false), "reset code");
}

// Skips the busy flag and the form check; runRequest() is told it is a resend, so it stays on step
// 2 and leaves the buttons alone.
void ForgotPasswordScreen::resendOtp() {
  runDetached(runRequest(QPointer<ForgotPasswordScreen>(this), m_email->text().trimmed(), true), "reset code resend");
}

// Shared by the first request and the resend. The arguments are taken by value so they live in the
// coroutine's frame across the wait. The page must exist at the call, because self is used before
// the first suspension.
QCoro::Task<> ForgotPasswordScreen::runRequest(QPointer<ForgotPasswordScreen> self, QString email, bool resend) {
  auto auth = self->m_container.readShared(authProvider);
  std::exception_ptr failure;
  try {
    co_await auth->forgotPassword(email);
  } catch (...) {
    failure = std::current_exception();
  }
  // The page may have been closed during the wait; nothing of it may be touched then.
  if (!self) co_return;
  // A resend never set the flag, so it must not clear it: a reset started meanwhile may still be
  // running and needs its guard.
  if (!resend) self->setBusy(false);
  // On failure the step and the countdown stay as they were, so a first request remains on step 1
  // and can be repeated.
  if (failure) {
    AppToast::showError(AuthForm::failureText(failure));
    co_return;
  }
  if (!resend) {
    self->m_step = 2;
    self->m_sentence->setText(codeSentText(self->m_email->text()));
    self->showStep();
  }
  // The countdown starts after a successful send, whether first or repeated.
  self->m_resend->start();
  AppToast::showSuccess(resend ? QStringLiteral("Reset OTP resent to your email successfully")
                               : QStringLiteral("Password reset OTP sent to your email successfully"));
}

void ForgotPasswordScreen::resetPassword() {
  if (m_busy) return;
  // The form first: field errors come before the code check.
  if (!m_resetForm->validateAll()) return;
  const QString code = m_code->code().trimmed();
  // "12345" stops here with a warning. Busy is not yet set, so there is nothing to undo before
  // returning.
  if (code.size() != 6) {
    AppToast::showWarning(QStringLiteral("Please enter the 6-digit OTP code"));
    return;
  }
  setBusy(true);
  // The new password is cleaned the way sign-in cleans it, so it works there.
  runDetached(runReset(QPointer<ForgotPasswordScreen>(this), m_email->text().trimmed(), code,
                       AuthForm::credential(m_newPassword->text())),
              "password reset");
}

// Takes copies of the address, code and password, so later edits in the fields do not affect a
// running reset.
QCoro::Task<> ForgotPasswordScreen::runReset(QPointer<ForgotPasswordScreen> self, QString email, QString code,
                                             QString password) {
  auto auth = self->m_container.readShared(authProvider);
  std::exception_ptr failure;
  try {
    co_await auth->resetPassword(email, code, password);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  // Cleared before the outcome is looked at: after a failure the user stays on step 2 with the
  // fields intact and can press again.
  self->setBusy(false);
  if (failure) {
    AppToast::showError(AuthForm::failureText(failure));
    co_return;
  }
  // The step must change before showStep(), which reads it to pick the page and to hide the bar.
  self->m_step = 3;
  self->showStep();
}
