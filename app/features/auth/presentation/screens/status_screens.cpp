/*
 * Shows a signed-in user why the workspace cannot be used, either because it is under review or
 * because it is suspended, and offers the way back to the login page. The kind picks one set of
 * texts and a status; the status in turn gives the icon, the pill and the accent colour, so both
 * variants share one layout. The button signs out first and opens "/login" only if that succeeded,
 * while the page stays in place otherwise. The footer link just shows a notice.
 */
#include "features/auth/presentation/screens/status_screens.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/sign_out.h"
#include "features/auth/presentation/widgets/auth_form_kit.h"
#include "features/auth/presentation/widgets/entrance_timeline.h"
#include "features/business/data/models/business_model.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/status_pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The page's texts; the badge and the pill show the workspace's status in its look.
struct AccountStatusTexts {
  BusinessReviewStatus status;
  // "first" and "second" are the two paragraphs. "footer" is the plain text in front of the link
  // and ends in a space, because their row has no spacing of its own.
  QString heading, first, second, button, footer, link;
};

// Anything other than review gets the suspended texts. The values are matched to the fields by
// position, so both lists must follow the order of the struct.
AccountStatusTexts accountStatusTextsOf(AccountStatusScreen::Kind kind) {
  if (kind == AccountStatusScreen::Kind::review) {
    return {BusinessReviewStatus::pending,
            QStringLiteral("Application Submitted"),
            QStringLiteral("Your business registration is currently being verified by our platform administrators. "
                           "We will verify your licensing documents and contact details shortly."),
            QStringLiteral("You will receive a push notification or email as soon as your workspace is approved and "
                           "ready for client billing."),
            QStringLiteral("Back to Login"),
            QStringLiteral("Need urgent access? "),
            QStringLiteral("Contact Support")};
  }
  return {BusinessReviewStatus::suspended,
          QStringLiteral("Access Denied"),
          QStringLiteral("Your business owner profile or associated commercial workspace has been suspended by a "
                         "platform administrator."),
          QStringLiteral("If you believe this is a mistake or wish to appeal this suspension, please open a ticket "
                         "with the support service."),
          QStringLiteral("Return to Login"),
          QStringLiteral("Need assistance? "),
          QStringLiteral("Contact Appeal Support")};
}

}  // namespace

QString AccountStatusScreen::supportUnavailableText() {
  return QStringLiteral("Support requests cannot be sent from here yet. Please contact support by email.");
}

AccountStatusScreen::AccountStatusScreen(Kind kind, ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container) {
  const AccountStatusTexts look = accountStatusTextsOf(kind);
  const ShownStatus status = StatusLooks::of(look.status);
  // Read once: the colours below are fixed when the page is built.
  const bool dark = AppTheme::isDark(container.read(themeProvider).state());
  AppTheme::apply(this, dark ? AppTheme::darkTheme(this) : AppTheme::lightTheme(this));

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(24, 24, 24, 24);
  col->setSpacing(12);
  // This stretch and the equal one after the paragraphs share the spare height, so the card and
  // texts sit in the middle and the button and footer at the bottom.
  col->addStretch(1);

  auto* card = new QWidget(page);
  card->setObjectName(QStringLiteral("statusCard"));
  card->setAttribute(Qt::WA_StyledBackground);
  // The selector names the card, so the border is not inherited by the badge and pill inside it.
  card->setStyleSheet(QStringLiteral("#statusCard { border: 1px solid %1; border-radius: 20px; }")
                          .arg((Tokens::of(dark).border).name()));
  auto* cardCol = new QVBoxLayout(card);
  cardCol->setContentsMargins(24, 24, 24, 24);
  // One colour from the status role serves the badge, its 12 % tint and the footer link.
  const QColor accent = StatusLooks::color(status.role, dark);
  auto* badge = new IconBadge(status.icon, accent, Tokens::withAlpha(accent, 0.12), 96, 44, true, card);
  cardCol->addWidget(badge, 0, Qt::AlignHCenter);
  // The icon grows from nothing to its size when the page is first shown.
  m_entrance = new EntranceTimeline(this);
  m_entrance->add(badge, 0, 1000, {}, 0.0);
  m_entrance->start();
  StatusPill::Options pill;
  pill.upperCase = false;
  pill.look.radius = 12;
  pill.look.padding = QStringLiteral("4px 12px");
  pill.look.fontWeight = 700;
  pill.look.fill = 0.14;
  m_pill = new StatusPill(status, pill, card);
  cardCol->addWidget(m_pill, 0, Qt::AlignHCenter);
  col->addWidget(card, 0, Qt::AlignHCenter);

  auto* heading = AuthText::heading(look.heading, page);
  // In the light theme the heading keeps the style it came with; the dark theme needs its own text
  // colour.
  if (dark) heading->setStyleSheet(QStringLiteral("color: %1;").arg(Tokens::dark().text.name()));
  col->addWidget(heading);
  col->addWidget(AuthText::muted(look.first, page));
  col->addWidget(AuthText::muted(look.second, page));
  col->addStretch(1);

  AppButtonOptions button;
  button.label = look.button;
  button.fullWidth = true;
  button.variant = kind == Kind::review ? AppButtonVariant::primary : AppButtonVariant::danger;
  button.icon = LineIcon::chevronLeft;
  // Lets the sign-out below notice that the page was deleted while it was waiting.
  QPointer<AccountStatusScreen> self(this);
  AppRouter* r = &router;
  // m_button is assigned further down, but the handler runs on a press, when it is already set.
  button.onPressed = [this, self, r] {
    // Marks the button as busy before the sign-out starts; it is reset below if the user stays on
    // the page.
    m_button->setLoading(true);
    // The page, container and router are passed as parameters, not captured, because the coroutine
    // outlives the temporary lambda. The container and router are raw pointers and must outlast
    // the sign-out.
    runDetached(
        [](QPointer<AccountStatusScreen> self, ProviderContainer* container, AppRouter* router) -> QCoro::Task<> {
          QPointer<QWidget> context(self.data());
          const bool signedOut = co_await UnsentSalesSignOut::signOut(context, *container);
          // If the page has gone in the meantime, neither the router nor the button is touched, so
          // a late result cannot move the user away from another page.
          if (!self) co_return;
          if (signedOut) {
            router->go(QStringLiteral("/login"));
          } else {
            // The sign-out did not go through: the user stays here and can press the button again.
            self->m_button->setLoading(false);
          }
        }(self, &m_container, r),
        "status sign-out");
  };
  m_button = new AppButton(std::move(button), page);
  col->addWidget(m_button);

  auto* footer = new QWidget(page);
  auto* fr = new QHBoxLayout(footer);
  fr->setContentsMargins(0, 0, 0, 0);
  fr->setSpacing(0);
  fr->addStretch();
  fr->addWidget(AuthText::muted(look.footer, footer));
  m_link = AuthText::link(look.link, footer);
  // Recolours the link by swapping the light brand's hex name in its style sheet for the accent.
  // This relies on the sheet containing that exact name; if it does not, the link keeps its
  // colour.
  m_link->setStyleSheet(m_link->styleSheet().replace(Tokens::light().brand.name(), accent.name()));
  // No support request can be sent from the client yet: say so instead of
  // confirming a ticket that was never created.
  connect(m_link, &QPushButton::clicked, this, [] { AppToast::showWarning(supportUnavailableText()); });
  fr->addWidget(m_link);
  fr->addStretch();
  col->addWidget(footer);

  // At most the content width of the wrapper, centred.
  for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setMaximumWidth(560);
  col->setAlignment(Qt::AlignHCenter);
  scroll->setWidget(page);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
}
