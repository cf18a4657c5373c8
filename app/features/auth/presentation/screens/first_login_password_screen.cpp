/*
 * Builds the page on which a user must replace a temporary password, or sign out instead. The
 * constructor lays out a scrollable centred column and wires two ways into submit(): the button
 * and the form's submit callback. submit() validates, then hands the typed password to the auth
 * notifier in a detached coroutine and reports the outcome as a toast. Signing out runs as a
 * second detached coroutine that routes to the login page. Both coroutines hold the page through a
 * QPointer and test it after waiting, because the page may be destroyed in the meantime.
 */
#include "features/auth/presentation/screens/first_login_password_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/sign_out.h"
#include "features/auth/presentation/widgets/auth_form_kit.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/centre_hold.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/password_validator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

FirstLoginPasswordScreen::FirstLoginPasswordScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  // The theme is read once, here; the same flag then picks the colours of the heading, intro,
  // fields, checklist and link, so they agree with the theme applied to the page.
  const bool dark = AppTheme::isDark(container.read(themeProvider).state());
  AppTheme::apply(this, dark ? AppTheme::darkTheme(this) : AppTheme::lightTheme(this));
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the page follow the viewport's width, so long texts wrap instead of being cut off; with
  // the horizontal bar switched off there would be no way to reach them.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The screen's own background (its theme's) shows through.
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* content = new QWidget(page);
  content->setMaximumWidth(420);
  // Centred by stretches rather than an alignment: an aligned widget gets the
  // height of its size hint, too little for its wrapped texts once the error
  // lines show, so the fields were squeezed under them.
  auto* centred = new QHBoxLayout;
  centred->addStretch();
  // Only the content has a stretch factor, so it takes the width first, up to its 420 maximum; the
  // side stretches share the rest. A 1000 pixel row leaves about 290 on each side.
  centred->addWidget(content, 1);
  centred->addStretch();
  outer->addStretch();
  outer->addLayout(centred);
  outer->addStretch();
  auto* col = new QVBoxLayout(content);
  col->setSpacing(14);
  col->addWidget(new BrandLogo(64, content), 0, Qt::AlignHCenter);
  auto* heading = AuthText::heading(QStringLiteral("Secure Your Account"), content);
  if (dark) heading->setStyleSheet(QStringLiteral("color: %1;").arg(Tokens::dark().text.name()));
  col->addWidget(heading);
  QLabel* intro = AuthText::muted(
      QStringLiteral("This is your first login. To protect your access, please configure a new personal password "
                     "below."),
      content);
  // The sign-in kit's muted grey is for its white cards; on this page's own
  // background the theme's muted text keeps it readable.
  intro->setStyleSheet(QStringLiteral("color: %1;").arg(AppTextStyles::bodyMedium(dark, true).color.name()));
  col->addWidget(intro);
  m_new = AuthForm::passwordField(QStringLiteral("New Password"), QStringLiteral("Minimum 8 characters"),
                                  AuthForm::newPasswordRule(QStringLiteral("Please enter a password")), content,
                                  nullptr, dark);
  m_checklist = new PasswordValidator(QString(), dark, content);
  // The rule fetches the first field's text through the callback whenever it runs, so the
  // comparison uses the password as it stands then, not as it was at construction.
  m_confirm = AuthForm::passwordField(
      QStringLiteral("Confirm New Password"), QStringLiteral("Repeat password"),
      AuthForm::confirmationRule(QStringLiteral("Please repeat your password"), [this] { return m_new->text(); }),
      content, nullptr, dark);
  connect(m_new, &CustomTextField::textChanged, this, [this](const QString& text) { m_checklist->setPassword(text); });
  col->addWidget(m_new);
  col->addWidget(m_checklist);
  col->addWidget(m_confirm);
  // Checked together; once "Activate Account" was pressed every key checks both
  // again (the confirmation follows the password), and Return in the
  // confirmation activates.
  m_form = new Form(content);
  m_form->add(new TextFormField(m_new));
  m_form->add(new TextFormField(m_confirm));
  m_form->setOnSubmit([this] { submit(); });
  AppButtonOptions activate;
  activate.label = QStringLiteral("Activate Account");
  activate.height = 56;
  activate.fullWidth = true;
  activate.onPressed = [this] { submit(); };
  m_activate = new AppButton(std::move(activate), content);
  col->addWidget(m_activate);
  m_signOut = AuthText::link(QStringLiteral("Sign out of account"), content, false);
  m_signOut->setStyleSheet(m_signOut->styleSheet() + QStringLiteral(" QPushButton { text-decoration: underline; }"));
  // The link's blue reads too faintly on the dark background: a lighter one there.
  if (dark)
    m_signOut->setStyleSheet(m_signOut->styleSheet() +
                             QStringLiteral(" QPushButton { color: %1; }").arg(Tokens::css(ThemeColors::kBrandOnDark)));
  connect(m_signOut, &QPushButton::clicked, this, [this] {
    // The page and the container go in as parameters, not captures: parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    runDetached(
        [](QPointer<FirstLoginPasswordScreen> self, ProviderContainer* container) -> QCoro::Task<> {
          QPointer<QWidget> context(self.data());
          const bool signedOut = co_await UnsentSalesSignOut::signOut(context, *container);
          // A false result leaves the user on this page. The pointer is tested first because the
          // router is reached through the page.
          if (self && signedOut) self->m_router.go(QStringLiteral("/login"));
        }(QPointer<FirstLoginPasswordScreen>(this), &m_container),
        "first-login sign-out");
  });
  col->addWidget(m_signOut, 0, Qt::AlignHCenter);
  // The scroll area takes ownership of the page, which was created without a parent.
  scroll->setWidget(page);
  // The strength meter and the error lines open below the field typed in, not around it.
  new CentreHold(outer, scroll->viewport());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
}

void FirstLoginPasswordScreen::submit() {
  // Return in the confirmation can call this while the button shows its loading state, so the flag
  // stops a second request.
  if (m_submitting) return;
  if (!m_form->validateAll()) return;
  m_submitting = true;
  m_activate->setLoading(true);
  // The password is read now, so edits made during the wait don't alter the request. The shared
  // pointer keeps the notifier alive until the call ends, even if the page goes first.
  runDetached(
      [](QPointer<FirstLoginPasswordScreen> self, std::shared_ptr<AuthNotifier> auth,
         QString secret) -> QCoro::Task<> {
        // Holds the error past the try block, so success and failure go through the same page
        // check and the same reset of the button.
        std::exception_ptr failure;
        try {
          co_await auth->changeFirstLoginPassword(secret);
        } catch (...) {
          failure = std::current_exception();
        }
        // With the page gone there is no button to reset, and the outcome is not announced.
        if (!self) co_return;
        // Cleared on failure too, so the user can correct the password and try again.
        self->m_submitting = false;
        self->m_activate->setLoading(false);
        if (failure) {
          AppToast::showError(AuthForm::failureText(failure));
        } else {
          AppToast::showSuccess(QStringLiteral("Password updated successfully! Welcome to your workspace."));
        }
      }(QPointer<FirstLoginPasswordScreen>(this), m_container.readShared(authProvider),
                         AuthForm::credential(m_new->text())),
      "first-login change");
}
