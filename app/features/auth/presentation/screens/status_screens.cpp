#include "features/auth/presentation/screens/status_screens.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/sign_out.h"
#include "features/auth/presentation/widgets/auth_form_kit.h"
#include "features/auth/presentation/widgets/entrance_timeline.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

struct StatusLook {
  QColor icon;
  QColor pill;
  bool hammer;
  QString pillText, heading, first, second, button, footer, link;
};

StatusLook lookOf(AccountStatusScreen::Kind kind) {
  if (kind == AccountStatusScreen::Kind::review) {
    return {Tokens::light().brand,
            Tokens::light().warning,
            true,
            QStringLiteral("Under Admin Review"),
            QStringLiteral("Application Submitted"),
            QStringLiteral("Your business registration is currently being verified by our platform administrators. "
                           "We will verify your licensing documents and contact details shortly."),
            QStringLiteral("You will receive a push notification or email as soon as your workspace is approved and "
                           "ready for client billing."),
            QStringLiteral("Back to Login"),
            QStringLiteral("Need urgent access? "),
            QStringLiteral("Contact Support")};
  }
  return {Tokens::light().danger,
          Tokens::light().danger,
          false,
          QStringLiteral("Workspace Suspended"),
          QStringLiteral("Access Denied"),
          QStringLiteral("Your business owner profile or associated commercial workspace has been suspended by a "
                         "platform administrator."),
          QStringLiteral("If you believe this is a mistake or wish to appeal this suspension, please open a ticket "
                         "with the support service."),
          QStringLiteral("Return to Login"),
          QStringLiteral("Need assistance? "),
          QStringLiteral("Contact Appeal Support")};
}

// The status icon on a tinted disc: a hammer, or a slashed circle.
class StatusBadge : public QWidget {
 public:
  StatusBadge(QColor color, bool hammer, QWidget* parent) : QWidget(parent), m_color(color), m_hammer(hammer) {
    setFixedSize(96, 96);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = m_color;
    tint.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(rect().adjusted(2, 2, -2, -2));
    p.setPen(QPen(m_color, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (m_hammer) {
      p.drawLine(QPointF(36, 62), QPointF(56, 42));
      p.setBrush(m_color);
      p.save();
      p.translate(58, 38);
      p.rotate(45);
      p.drawRoundedRect(QRectF(-14, -6, 28, 12), 3, 3);
      p.restore();
    } else {
      p.drawEllipse(QPointF(48, 48), 20, 20);
      p.drawLine(QPointF(34, 62), QPointF(62, 34));
    }
  }

 private:
  QColor m_color;
  bool m_hammer;
};

}  // namespace

QString AccountStatusScreen::supportUnavailableText() {
  return QStringLiteral("Support requests cannot be sent from here yet. Please contact support by email.");
}

AccountStatusScreen::AccountStatusScreen(Kind kind, ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container) {
  const StatusLook look = lookOf(kind);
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
  col->addStretch(1);

  auto* card = new QWidget(page);
  card->setObjectName(QStringLiteral("statusCard"));
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(QStringLiteral("#statusCard { border: 1px solid %1; border-radius: 20px; }")
                          .arg((Tokens::of(dark).border).name()));
  auto* cardCol = new QVBoxLayout(card);
  cardCol->setContentsMargins(24, 24, 24, 24);
  auto* badge = new StatusBadge(look.icon, look.hammer, card);
  cardCol->addWidget(badge, 0, Qt::AlignHCenter);
  // The icon grows from nothing to its size when the page is first shown.
  m_entrance = new EntranceTimeline(this);
  m_entrance->add(badge, 0, 1000, {}, 0.0);
  m_entrance->start();
  m_pill = new QLabel(QStringLiteral("\u25CF ") + look.pillText, card);
  QColor pillTint = look.pill;
  pillTint.setAlpha(36);
  m_pill->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 12px; "
                                       "padding: 4px 12px; font-weight: 700;")
                            .arg(look.pill.name(), pillTint.name(QColor::HexArgb)));
  cardCol->addWidget(m_pill, 0, Qt::AlignHCenter);
  col->addWidget(card, 0, Qt::AlignHCenter);

  auto* heading = AuthText::heading(look.heading, page);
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
  QPointer<AccountStatusScreen> self(this);
  AppRouter* r = &router;
  button.onPressed = [this, self, r] {
    m_button->setLoading(true);
    runDetached(
        [](QPointer<AccountStatusScreen> self, ProviderContainer* container, AppRouter* router) -> QCoro::Task<> {
          QPointer<QWidget> context(self.data());
          const bool signedOut = co_await UnsentSalesSignOut::signOut(context, *container);
          if (!self) co_return;
          if (signedOut) {
            router->go(QStringLiteral("/login"));
          } else {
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
  m_link->setStyleSheet(m_link->styleSheet().replace(Tokens::light().brand.name(), look.icon.name()));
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
