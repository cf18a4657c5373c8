/*
 * Stacks a business header, the section menu and a user footer in one column, with a one pixel
 * line above and below the menu. Changes of authProvider or businessProvider rerun
 * rebuildIdentity, which replaces the header and footer; the menu stays in place and refreshes
 * itself. The menu and the footer share the same close action.
 */
#include "features/navigation/presentation/widgets/navigation_mobile_drawer.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/navigation/presentation/utils/navigation_inputs.h"
#include "features/navigation/presentation/widgets/navigation_branch_indicator.h"
#include "features/navigation/presentation/widgets/navigation_business_avatar.h"
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"
#include "features/navigation/presentation/widgets/navigation_user_footer.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

NavigationMobileDrawer::NavigationMobileDrawer(ProviderContainer& container, BranchShell& navigationShell, bool isDark,
                                               std::function<void()> closeDrawer, QWidget* parent)
    : QWidget(parent), m_container(container), m_dark(isDark), m_close(std::move(closeDrawer)) {
  setObjectName(QStringLiteral("navigationMobileDrawer"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_header = new QWidget(this);
  column->addWidget(m_header);
  auto* top = new QWidget(this);
  top->setFixedHeight(1);
  top->setStyleSheet(QStringLiteral("background: %1;").arg(ThemeColors::line(isDark).name()));
  column->addWidget(top);
  // Always with labels, whatever the desktop form's collapse flag says.
  m_menu = new NavigationMenuSections(container, navigationShell, true, isDark, m_close, this);
  column->addWidget(m_menu, 1);
  auto* bottom = new QWidget(this);
  bottom->setFixedHeight(1);
  bottom->setStyleSheet(top->styleSheet());
  column->addWidget(bottom);
  // Runs after the menu and the lower line are in the column, because the footer is appended at
  // the end.
  rebuildIdentity();
  const auto again = [this] { rebuildIdentity(); };
  m_subscriptions.push_back(container.listen(authProvider, again));
  m_subscriptions.push_back(container.listen(businessProvider, again));
}

void NavigationMobileDrawer::rebuildIdentity() {
  const navigation_menu::ShellIdentity id = navigation_menu::readIdentity(m_container);
  QWidget* old = m_header;
  m_header = new QWidget(this);
  // Swapping keeps the header at the top; adding it anew would place it below the footer. The cast
  // relies on the layout set in the constructor.
  static_cast<QVBoxLayout*>(layout())->replaceWidget(old, m_header);
  // Deletion waits for the event loop, so the old header is hidden to keep it from showing until
  // then.
  old->hide();
  old->deleteLater();
  auto* row = new QHBoxLayout(m_header);
  row->setContentsMargins(16, 20, 16, 14);
  row->setSpacing(12);
  row->addWidget(new NavigationBusinessAvatar(40, id.title, id.logoUrl, m_dark, m_header), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(4);
  m_title = new QLabel(m_header);
  TextStyle titleStyle = AppTextStyles::h3(m_dark).withSize(16).withWeight(800).withColor(Tokens::of(m_dark).text);
  titleStyle.letterSpacing = -0.5;
  titleStyle.applyTo(m_title);
  // Measured after the style is applied, since the width depends on the font. A title 260 pixels
  // wide is shortened to fit 200; one of 150 stays whole.
  m_title->setText(m_title->fontMetrics().elidedText(id.title, Qt::ElideRight, 200));
  texts->addWidget(m_title);
  m_branch = new NavigationBranchIndicator(m_container, m_dark, m_header);
  texts->addWidget(m_branch, 0, Qt::AlignLeft);
  row->addLayout(texts, 1);
  m_header->show();

  // Null on the first run. Later, deferred deletion keeps the old footer alive if the change
  // arrives while its own sign-out handler is still running.
  if (m_footer) {
    m_footer->hide();
    m_footer->deleteLater();
  }
  ProviderContainer* c = &m_container;
  auto close = m_close;
  m_footer = new NavigationUserFooter(
      id, true, m_dark,
      [c, close] {
        // The drawer closes before the session ends; an empty close action is allowed.
        if (close) close();
        navigation_menu::signOut(*c);
      },
      this);
  static_cast<QVBoxLayout*>(layout())->addWidget(m_footer);
  m_footer->show();
}

void NavigationMobileDrawer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A plain QWidget subclass paints no background itself, and the menu is transparent, so this
  // colour shows behind it.
  p.fillRect(rect(), Tokens::of(m_dark).raisedSurface);
}
