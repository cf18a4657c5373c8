/*
 * Shows the one-code confirmation page and keeps it in step with the session held by authProvider.
 * A finished code or a press of the button goes through submit() to AuthForm with the shared
 * container; the result comes back as a session change, not as a return value. onAuthChanged then
 * redraws the button and the sentence and, for real changes, lets AuthForm decide on navigation.
 * The app bar is a sibling laid over the frame, so it is placed by hand on each resize or layout
 * switch.
 */
#include "features/auth/presentation/screens/otp_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/widgets/auth_form_kit.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_colors.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_app_bar.h"

#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

// The e-mail wins over the phone, and an empty string counts as absent. With neither pending, the
// fallback ends the sentence: "to", a line break, "your workspace".
QString codeSentFor(const AuthState& state, const QString& fallback) {
  QString to = fallback;
  if (state.pendingEmail && !state.pendingEmail->isEmpty()) {
    to = *state.pendingEmail;
  } else if (state.pendingPhone && !state.pendingPhone->isEmpty()) {
    to = *state.pendingPhone;
  }
  return QStringLiteral("We sent a 6-digit confirmation code to\n") + to;
}

OtpScreen::OtpScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  m_frame = new AuthPageFrame(QStringLiteral("One code, and your workspace is open."), 480, 400, this);
  AuthPageFrame* frame = m_frame;
  frame->setNarrowTopSpace(56);
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  col->addWidget(new BrandLogo(64, content), 0, Qt::AlignHCenter);
  col->addWidget(AuthText::stepBar(3, content));
  col->addWidget(AuthText::heading(QStringLiteral("Security Check"), content));
  // Empty until the first onAuthChanged call at the end of the constructor fills it.
  m_sentence = AuthText::muted(QString(), content);
  col->addWidget(m_sentence);
  m_code = new OtpCodeInput(content);
  connect(m_code, &OtpCodeInput::completed, this, [this] { submit(); });
  col->addWidget(m_code, 0, Qt::AlignHCenter);
  AppButtonOptions verify;
  verify.label = QStringLiteral("Verify Code");
  verify.onPressed = [this] { submit(); };
  verify.fullWidth = true;
  verify.isDark = false;
  m_verify = new AppButton(std::move(verify), content);
  col->addWidget(m_verify);
  m_resend = new ResendCountdown(QStringLiteral("Resend Code"), content);
  connect(m_resend, &ResendCountdown::resendRequested, this, [this] { resend(); });
  col->addWidget(m_resend);
  frame->setContent(content);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  // The shared app bar over the top of the content, without the network
  // indicator; the title belongs to the narrow layout only.
  CustomAppBarOptions bar;
  bar.backgroundColor = ThemeColors::glow(0);
  m_appBar = new CustomAppBar(container, std::move(bar), this);
  frame->onLayoutChanged([this](bool) { placeAppBar(); });
  placeAppBar();

  m_resend->start();
  m_authWatch = container.listen(authProvider, [this] { onAuthChanged(true); });
  // The first call only draws the current state; passing false keeps the page from navigating
  // while it is still being constructed. It needs m_verify and m_sentence to exist.
  onAuthChanged(false);
  m_code->setFocus();
}

OtpScreen::~OtpScreen() = default;

void OtpScreen::placeAppBar() {
  // A resize handled before the constructor has made the bar has nothing to place.
  if (!m_appBar) return;
  const bool wide = m_frame->isWideLayout();
  CustomAppBarOptions options = m_appBar->options();
  const std::optional<QString> title = wide ? std::nullopt : std::optional<QString>(QStringLiteral("Verify Account"));
  // Options are set again only when the title really changes, so dragging the window edge within
  // one layout just moves the bar.
  if (options.title != title) {
    options.title = title;
    m_appBar->setOptions(std::move(options));
  }
  // Wide, the bar sits over the form's third, not over the picture.
  const int left = wide ? width() - width() / 3 : 0;
  // At a width of 1000, wide gives 1000 - 333 = 667 as the left edge and a bar 333 across; narrow
  // gives 0 and the full 1000.
  m_appBar->setGeometry(left, 0, width() - left, m_appBar->sizeHint().height());
  m_appBar->raise();
}

void OtpScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeAppBar();
}

void OtpScreen::submit() { AuthForm::submitCode(m_container, m_code->code(), true); }

void OtpScreen::resend() {
  AuthForm::resendCode(m_container);
  m_resend->start();
}

void OtpScreen::onAuthChanged(bool react) {
  const AuthState& state = m_container.read(authProvider).state();
  m_verify->setLoading(state.status == AuthStatus::loading);
  m_sentence->setText(codeSentFor(state, QStringLiteral("your workspace")));
  if (react) AuthForm::followCodeSession(state, m_router);
}
