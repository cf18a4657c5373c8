/*
 * Shows the sign-in form and, in a wide window, a code step in the same frame. Input goes out
 * through submit(), submitOtp() and resendOtp(), which start work on the auth notifier and don't
 * handle its result here. Results come back through the listener on the auth state:
 * onAuthChanged() refreshes the buttons and the code sentence, then navigates, shows an error or
 * opens the code step according to the status. m_codeStep decides which of the two contents is
 * visible.
 */
#include "features/auth/presentation/screens/login_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/screens/otp_screen.h"
#include "features/auth/presentation/widgets/auth_form_kit.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/localization_notifier.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

LoginScreen::LoginScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  m_frame = new AuthPageFrame(QStringLiteral("Smart Invoicing for Sri Lanka"), 480, 400, this);
  auto* content = new QWidget;
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  // Both contents exist from the start and are shown or hidden later, so typed text survives a
  // switch between them.
  m_credentials = buildCredentials();
  m_codeContent = buildCodeStep();
  stack->addWidget(m_credentials);
  stack->addWidget(m_codeContent);
  m_frame->setContent(content);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_frame);
  showStep();

  // Registered after the widgets are built, because the callback writes to the buttons and the
  // code sentence.
  m_authWatch = container.listen(authProvider, [this] { onAuthChanged(true); });
  // Brings the widgets in line with the current state without acting on it: an error left from
  // earlier raises no toast, and an old status causes no navigation as the page opens.
  onAuthChanged(false);
}

LoginScreen::~LoginScreen() = default;

QWidget* LoginScreen::buildCredentials() {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  col->addWidget(new BrandLogo(64, box), 0, Qt::AlignHCenter);
  col->addWidget(AuthText::heading(LocalizationRefExtension::tr(m_container, QStringLiteral("welcome_back")), box));

  CustomTextFieldOptions id;
  id.label = QStringLiteral("Email or Phone Number");
  id.hintText = QStringLiteral("name@example.com or 0771234567");
  id.keyboardType = KeyboardKind::email;
  id.autofillHints = {QStringLiteral("email"), QStringLiteral("username")};
  id.isDark = false;
  // The validators keep this pointer and look up their messages when they run, so the container
  // must outlive the fields.
  ProviderContainer* c = &m_container;
  id.validator = [c](const QString& text) -> std::optional<QString> {
    // An entry of spaces alone counts as empty.
    if (text.trimmed().isEmpty()) return LocalizationRefExtension::tr(*c, QStringLiteral("email_required"));
    return std::nullopt;
  };
  m_identifier = new CustomTextField(std::move(id), box);
  col->addWidget(m_identifier);

  m_password = AuthForm::passwordField(
      LocalizationRefExtension::tr(m_container, QStringLiteral("password_label")), QStringLiteral("Password"),
      [c](const QString& text) -> std::optional<QString> {
        if (text.isEmpty()) return LocalizationRefExtension::tr(*c, QStringLiteral("password_required"));
        // Five characters such as "abc12" are refused and six pass. The text is not trimmed, so
        // spaces count towards the length.
        if (text.size() < 6) return LocalizationRefExtension::tr(*c, QStringLiteral("password_too_short"));
        return std::nullopt;
      },
      box, &m_eye);
  col->addWidget(m_password);
  m_form = new Form(box);
  m_form->add(new TextFormField(m_identifier, FormFieldKind::email));
  m_form->add(new TextFormField(m_password));
  m_form->setOnSubmit([this] { submit(); });

  m_forgot = AuthText::link(LocalizationRefExtension::tr(m_container, QStringLiteral("forgot_password")), box);
  connect(m_forgot, &QPushButton::clicked, this,
          [this] { AuthForm::push(m_router, QStringLiteral("/forgot-password")); });
  col->addWidget(m_forgot, 0, Qt::AlignRight);

  AppButtonOptions signIn;
  signIn.label = LocalizationRefExtension::tr(m_container, QStringLiteral("login_btn"));
  signIn.onPressed = [this] { submit(); };
  signIn.fullWidth = true;
  signIn.height = 52;
  signIn.isDark = false;
  m_signIn = new AppButton(std::move(signIn), box);
  col->addWidget(m_signIn);

  auto* registerRow = new QWidget(box);
  auto* row = new QHBoxLayout(registerRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addStretch();
  row->addWidget(AuthText::muted(QStringLiteral("Don't have an account? "), registerRow));
  m_register = AuthText::link(QStringLiteral("Register"), registerRow);
  connect(m_register, &QPushButton::clicked, this, [this] { AuthForm::push(m_router, QStringLiteral("/register")); });
  row->addWidget(m_register);
  row->addStretch();
  col->addWidget(registerRow);
  return box;
}

QWidget* LoginScreen::buildCodeStep() {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  col->addWidget(new BrandLogo(64, box), 0, Qt::AlignHCenter);
  col->addWidget(AuthText::heading(QStringLiteral("Security Check"), box));
  m_codeSentence = AuthText::muted(QString(), box);
  col->addWidget(m_codeSentence);
  m_code = new OtpCodeInput(box);
  // Completing the code submits it at once; the button below does the same by hand.
  connect(m_code, &OtpCodeInput::completed, this, [this] { submitOtp(); });
  col->addWidget(m_code, 0, Qt::AlignHCenter);
  AppButtonOptions verify;
  verify.label = QStringLiteral("Verify Code");
  verify.onPressed = [this] { submitOtp(); };
  verify.fullWidth = true;
  verify.isDark = false;
  m_verify = new AppButton(std::move(verify), box);
  col->addWidget(m_verify);
  m_resend = new ResendCountdown(QStringLiteral("Resend Code"), box);
  connect(m_resend, &ResendCountdown::resendRequested, this, [this] { resendOtp(); });
  col->addWidget(m_resend);
  m_back = AuthText::link(QStringLiteral("Back to Credentials"), box, false);
  connect(m_back, &QPushButton::clicked, this, [this] {
    // Only the view changes: the auth state is left as it is, and the credentials are still in
    // their fields.
    m_codeStep = false;
    showStep();
  });
  col->addWidget(m_back, 0, Qt::AlignHCenter);
  return box;
}

void LoginScreen::showStep() {
  // Opposite conditions on one flag, so exactly one content is shown.
  m_credentials->setVisible(!m_codeStep);
  m_codeContent->setVisible(m_codeStep);
  if (m_codeStep) m_code->setFocus();
}

void LoginScreen::submit() {
  if (!m_form->validateAll()) return;
  auto auth = m_container.readShared(authProvider);
  // Return in a field can get here while a sign-in is running; the shared status stops a second
  // one, so the page needs no flag of its own.
  if (auth->state().status == AuthStatus::loading) return;
  // The outcome is not awaited here; it arrives as a status change in onAuthChanged().
  runDetached(auth->login(AuthForm::credential(m_identifier->text()), AuthForm::credential(m_password->text())),
              "sign-in");
}

void LoginScreen::submitOtp() { AuthForm::submitCode(m_container, m_code->code(), false); }

void LoginScreen::resendOtp() {
  AuthForm::resendCode(m_container);
  // Restarts right after the resend is handed over, without waiting to learn whether it succeeded.
  m_resend->start();
}

void LoginScreen::onAuthChanged(bool react) {
  const AuthState& state = m_container.read(authProvider).state();
  const bool loading = state.status == AuthStatus::loading;
  // Both buttons follow the same status, so the visible one shows progress whichever step is open.
  m_signIn->setLoading(loading);
  m_verify->setLoading(loading);
  m_codeSentence->setText(codeSentFor(state, QStringLiteral("your account")));
  // The first call from the constructor ends here, after the refresh.
  if (!react) return;
  // The platform has no password manager to hand the credentials to: ending the
  // autofill context is nothing here.
  switch (state.status) {
    case AuthStatus::suspended:
      AuthForm::push(m_router, QStringLiteral("/suspended"));
      return;
    case AuthStatus::error:
      // A missing or empty message shows no toast.
      if (state.errorMessage && !state.errorMessage->isEmpty()) AppToast::showError(*state.errorMessage);
      return;
    case AuthStatus::otpRequired:
      // A wide window swaps the form for the code step in place and starts the resend countdown. A
      // narrow one opens a separate route and leaves this page on its credentials.
      if (AuthForm::isWide(this)) {
        m_codeStep = true;
        showStep();
        m_resend->start();
      } else {
        AuthForm::push(m_router, QStringLiteral("/otp"));
      }
      return;
    case AuthStatus::authenticated:
      // Replaces the stack instead of pushing, so going back does not return to the sign-in form.
      m_router.go(QStringLiteral("/"));
      return;
    // The remaining statuses, loading among them, need no more than the refresh above.
    default:
      return;
  }
}
