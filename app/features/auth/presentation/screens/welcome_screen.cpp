/*
 * Builds the whole landing page in the constructor. The logo, texts and buttons go into one
 * column, the column goes into the frame, and the frame fills the page. The frame's layout
 * callback sets the alignment and size of the texts for the wide or the narrow form, and an
 * entrance timeline brings the parts in. The buttons pass their location to the router, so the
 * page keeps no navigation state of its own.
 */
#include "features/auth/presentation/screens/welcome_screen.h"

#include "features/auth/presentation/widgets/auth_form_kit.h"
#include "features/auth/presentation/widgets/entrance_timeline.h"

#include "core/routes/app_router.h"
#include "core/services/localization_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WelcomeScreen::WelcomeScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container) {
  auto* frame = new AuthPageFrame(QStringLiteral("Invoices, stock and sales in one place."), 400, 400, this);
  // Has no parent yet: setContent() puts it under the frame's column, which owns it from then on.
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  m_logo = new BrandLogo(64, content);
  col->addWidget(m_logo, 0, Qt::AlignHCenter);
  auto* heading = new QLabel(content);
  heading->setObjectName(QStringLiteral("welcomeHeading"));
  heading->setTextFormat(Qt::RichText);
  heading->setWordWrap(true);
  auto* tagline = AuthText::muted(QStringLiteral("Create. Send. Get Paid. Repeat."), content);
  col->addWidget(heading);
  col->addWidget(tagline);
  col->addSpacing(16);

  AppButtonOptions create;
  create.label = LocalizationRefExtension::tr(container, QStringLiteral("create_account"));
  create.icon = LineIcon::person;
  create.height = 56;
  create.fullWidth = true;
  create.isDark = false;
  // The callback holds the router by reference, so the router must outlive this button.
  create.onPressed = [&router] { AuthForm::push(router, QStringLiteral("/register")); };
  m_create = new AppButton(std::move(create), content);
  AppButtonOptions login;
  login.label = LocalizationRefExtension::tr(container, QStringLiteral("login_btn"));
  login.variant = AppButtonVariant::outline;
  login.height = 56;
  login.fullWidth = true;
  login.isDark = false;
  login.onPressed = [&router] { AuthForm::push(router, QStringLiteral("/login")); };
  m_login = new AppButton(std::move(login), content);
  col->addWidget(m_create);
  col->addWidget(m_login);
  col->addSpacing(16);
  auto* footer = AuthText::muted(QStringLiteral("\U0001F6E1 Secure. Reliable. Built for your business."), content);
  // setStyleSheet() replaces the sheet that muted() gave the label, so the colour has to be set
  // again together with the size.
  footer->setStyleSheet(QStringLiteral("color: %1; font-size: 12pt;").arg(Tokens::css(Tokens::light().mutedText)));
  col->addWidget(footer);
  frame->setContent(content);
  frame->onLayoutChanged([this, heading, tagline](bool wide) {
    m_logo->setVisible(wide);
    const Qt::Alignment align = wide ? Qt::AlignLeft : Qt::AlignHCenter;
    heading->setAlignment(align);
    tagline->setAlignment(align);
    // Size and colours are part of the markup, so changing them takes a new text and not just a
    // new font: 36 pt when wide, 32 pt when narrow.
    heading->setText(QStringLiteral("<span style='font-size:%1pt; font-weight:800; color:%2'>Crafted "
                                    "<span style='color:%3'>Invoicing.</span></span>")
                         .arg(wide ? 36 : 32)
                         .arg(Tokens::css(Tokens::light().text), Tokens::css(Tokens::light().brand)));
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);

  // The picture first, then the texts and the two buttons (rising a little).
  m_entrance = new EntranceTimeline(this);
  // The parts are registered before start(), ordered by their first number, from 0 for the picture
  // to 800 for the footer.
  m_entrance->add(frame->illustration(), 0, 800);
  m_entrance->add(heading, 200, 600);
  m_entrance->add(tagline, 300, 600);
  m_entrance->add(m_create, 450, 600, QPointF(0, 12));
  m_entrance->add(m_login, 600, 600, QPointF(0, 12));
  m_entrance->add(footer, 800, 600);
  m_entrance->start();
}

WelcomeScreen::~WelcomeScreen() = default;
