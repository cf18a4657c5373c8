/*
 * Lays out the navigation column beside the page and keeps the column in step with the app's
 * state. The frame (column, divider, app bar slot, branch view) is built once in the constructor,
 * while everything inside the column sits under one throwaway widget, m_columnParts, that
 * rebuildColumn replaces as a whole. Buttons do not change the layout themselves: they write to
 * navigationProvider, whose listener then adjusts the width and rebuilds. Sign-in, business and
 * language changes take the same rebuild path. The branch view comes from the shell and can be
 * handed back through releaseBranchView.
 */
#include "features/navigation/presentation/widgets/navigation_sidebar.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/navigation/presentation/providers/navigation_provider.h"
#include "features/navigation/presentation/utils/navigation_inputs.h"
#include "features/navigation/presentation/widgets/navigation_branch_indicator.h"
#include "features/navigation/presentation/widgets/navigation_business_avatar.h"
#include "features/navigation/presentation/widgets/navigation_icons.h"
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"
#include "features/navigation/presentation/widgets/navigation_user_footer.h"
#include "features/navigation/presentation/widgets/quick_actions_bottom_sheet.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/localization_notifier.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// A 1 px line in the theme's line colour. Only the thin side is fixed, so the layout it is added
// to stretches the other one. WA_StyledBackground makes the widget paint the stylesheet
// background.
QWidget* hairline(bool isDark, bool vertical, QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setAttribute(Qt::WA_StyledBackground);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(ThemeColors::line(isDark).name()));
  if (vertical) line->setFixedWidth(1);
  else line->setFixedHeight(1);
  return line;
}

}  // namespace

NavigationSidebar::NavigationSidebar(ProviderContainer& container, BranchShell& navigationShell, QWidget* appBar,
                                     bool isDark, QWidget* parent)
    : QWidget(parent), m_container(container), m_shell(navigationShell), m_dark(isDark) {
  setObjectName(QStringLiteral("navigationSidebar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  m_column = new QWidget(this);
  m_column->setObjectName(QStringLiteral("navigationColumn"));
  m_column->setAttribute(Qt::WA_StyledBackground);
  // The rule is bound to the object name so that the background does not cascade to the widgets
  // inside the column.
  m_column->setStyleSheet(
      QStringLiteral("QWidget#navigationColumn { background: %1; }").arg(Tokens::of(isDark).raisedSurface.name()));
  m_columnLayout = new QVBoxLayout(m_column);
  m_columnLayout->setContentsMargins(0, 0, 0, 0);
  row->addWidget(m_column);
  row->addWidget(hairline(isDark, true, this));
  auto* contentBox = new QWidget(this);
  m_content = new QVBoxLayout(contentBox);
  m_content->setContentsMargins(0, 0, 0, 0);
  m_content->setSpacing(0);
  row->addWidget(contentBox, 1);
  m_branchView = navigationShell.branchView();
  m_content->addWidget(m_branchView, 1);
  setAppBar(appBar);

  // Read before applyWidth and rebuildColumn, since both choose their form from m_expanded. The
  // animation must also exist by then, because applyWidth stops it first.
  m_expanded = container.read(navigationProvider).state().isDrawerExpanded;
  m_widthAnimation = new QVariantAnimation(this);
  m_widthAnimation->setDuration(200);
  connect(m_widthAnimation, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { m_column->setFixedWidth(v.toInt()); });
  // The first width is set at once, so the sidebar does not open with a sliding column.
  applyWidth(false);
  rebuildColumn();

  // The provider can notify for changes other than the drawer flag, so an unchanged flag returns
  // early and spares a rebuild. A hidden sidebar jumps to its new width instead of animating. The
  // new contents are put in right away, while the width is still moving, for example from 260 to
  // 78 px over 200 ms.
  m_subscriptions.push_back(container.listen(navigationProvider, [this] {
    const bool expanded = m_container.read(navigationProvider).state().isDrawerExpanded;
    if (expanded == m_expanded) return;
    m_expanded = expanded;
    applyWidth(isVisible());
    rebuildColumn();
  }));
  // The title, logo, user and translated texts are read once per rebuild, so a change in one of
  // these providers needs a new set of parts.
  const auto identityChanged = [this] { rebuildColumn(); };
  m_subscriptions.push_back(container.listen(authProvider, identityChanged));
  m_subscriptions.push_back(container.listen(businessProvider, identityChanged));
  m_subscriptions.push_back(container.listen(localizationProvider, identityChanged));
}

NavigationSidebar::~NavigationSidebar() = default;

void NavigationSidebar::setAppBar(QWidget* appBar) {
  // Passing the bar that is already in place must return here, or the next line would schedule the
  // very bar being kept for deletion.
  if (m_appBar == appBar) return;
  if (m_appBar) m_appBar->deleteLater();
  m_appBar = appBar;
  if (!appBar) return;
  appBar->setParent(m_content->parentWidget());
  // Exactly as tall as the bar asks for.
  appBar->setFixedHeight(appBar->sizeHint().height());
  // Index 0 keeps the bar above the branch view, which holds the stretch and so takes the
  // remaining height. The explicit show is needed because a widget added to an already visible
  // parent stays hidden.
  m_content->insertWidget(0, appBar);
  appBar->show();
}

// Clearing the parent passes ownership to the caller; otherwise the view would be destroyed with
// the sidebar. The result is null if the view has already been deleted, as m_branchView is a
// QPointer.
QWidget* NavigationSidebar::releaseBranchView() {
  QWidget* view = m_branchView;
  if (view) {
    m_content->removeWidget(view);
    view->setParent(nullptr);
  }
  return view;
}

void NavigationSidebar::applyWidth(bool animate) {
  const int target = m_expanded ? kExpandedWidth : kCollapsedWidth;
  // A running animation is stopped first, as its next step would overwrite the width set here. The
  // new run starts from the current width, so a toggle halfway, say at 150 px, turns round from
  // there without a jump.
  m_widthAnimation->stop();
  if (!animate) {
    m_column->setFixedWidth(target);
    return;
  }
  m_widthAnimation->setStartValue(m_column->width());
  m_widthAnimation->setEndValue(target);
  m_widthAnimation->start();
}

// Replaces all column contents. The old parts are hidden at once so the layout gives them no room,
// but deleted later, because the rebuild may stem from a click on a button inside them that is
// still being handled. Pointers such as m_avatar, m_menu and m_footer change with each rebuild, so
// callers should fetch them anew instead of keeping them.
void NavigationSidebar::rebuildColumn() {
  if (m_columnParts) {
    m_columnParts->hide();
    m_columnParts->deleteLater();
  }
  const navigation_menu::ShellIdentity id = navigation_menu::readIdentity(m_container);
  auto* parts = new QWidget(m_column);
  m_columnParts = parts;
  m_columnLayout->addWidget(parts);
  auto* column = new QVBoxLayout(parts);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  ProviderContainer* c = &m_container;

  // Header.
  m_title = nullptr;
  // The title and branch indicator exist only in the expanded header. Both are cleared first so
  // that titleLabel and branchIndicator return null in the icon strip instead of pointing into
  // discarded parts.
  m_branch = nullptr;
  if (m_expanded) {
    auto* header = new QHBoxLayout();
    header->setContentsMargins(16, 20, 8, 12);
    header->setSpacing(12);
    m_avatar = new NavigationBusinessAvatar(44, id.title, id.logoUrl, m_dark, parts);
    header->addWidget(m_avatar, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    m_title = new QLabel(parts);
    TextStyle titleStyle = AppTextStyles::h3(m_dark).withSize(16).withWeight(800).withColor(Tokens::of(m_dark).text);
    titleStyle.letterSpacing = -0.5;
    titleStyle.applyTo(m_title);
    // Measured after the style is applied, so the cut at 140 px fits the font in use; the tooltip
    // keeps the full title.
    m_title->setText(m_title->fontMetrics().elidedText(id.title, Qt::ElideRight, 140));
    m_title->setToolTip(id.title);
    texts->addWidget(m_title);
    m_branch = new NavigationBranchIndicator(m_container, m_dark, parts);
    texts->addWidget(m_branch, 0, Qt::AlignLeft);
    texts->addStretch(1);
    header->addLayout(texts, 1);
    m_collapse = navigationIconButton(static_cast<int>(NavIcon::chevronLeft), ThemeColors::bodyText(m_dark),
                                      QStringLiteral("Collapse menu"), 32, Qt::transparent, parts);
    connect(m_collapse, &QAbstractButton::clicked, this, [c] { c->read(navigationProvider).setDrawerExpanded(false); });
    header->addWidget(m_collapse, 0, Qt::AlignTop);
    column->addLayout(header);
  } else {
    auto* header = new QVBoxLayout();
    header->setContentsMargins(0, 20, 0, 12);
    header->setSpacing(8);
    m_avatar = new NavigationBusinessAvatar(40, id.title, id.logoUrl, m_dark, parts);
    header->addWidget(m_avatar, 0, Qt::AlignHCenter);
    m_collapse = navigationIconButton(static_cast<int>(NavIcon::chevronRight), ThemeColors::bodyText(m_dark),
                                      QStringLiteral("Expand menu"), 32, Qt::transparent, parts);
    connect(m_collapse, &QAbstractButton::clicked, this, [c] { c->read(navigationProvider).setDrawerExpanded(true); });
    header->addWidget(m_collapse, 0, Qt::AlignHCenter);
    column->addLayout(header);
  }

  // The add button.
  const QString addText = LocalizationRefExtension::tr(m_container, QStringLiteral("add_btn"));
  // Both forms store their button in m_add, so the one click connection below serves either.
  if (m_expanded) {
    auto* add = new QPushButton(NavIcons::icon(NavIcon::plus, false, ThemeColors::kOnAccent, 18), addText, parts);
    add->setCursor(Qt::PointingHandCursor);
    add->setFixedHeight(44);
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                      " border-radius: 12px; font-weight: 700; font-size: 14px; }"
                                      "QPushButton:hover { background: %3; }"
                                      "QPushButton:focus { border: 2px solid %4; }")
                           .arg(Tokens::css(Tokens::light().brand), Tokens::css(ThemeColors::kOnAccent),
                                Tokens::css(ThemeColors::kBrandHover), Tokens::css(ThemeColors::kFocusRing)));
    m_add = add;
    auto* holder = new QHBoxLayout();
    holder->setContentsMargins(16, 0, 16, 0);
    holder->addWidget(add);
    column->addLayout(holder);
  } else {
    m_add = navigationIconButton(static_cast<int>(NavIcon::plus), ThemeColors::kOnAccent, addText, 44,
                                 Tokens::light().brand, parts);
    column->addWidget(m_add, 0, Qt::AlignHCenter);
  }
  // The sidebar, not the button, is the sheet's context, since a rebuild while the sheet is open
  // deletes the button.
  connect(m_add, &QAbstractButton::clicked, this,
          [this] { runDetached(QuickActionsBottomSheet::show(this, m_container), "NavigationSidebar.quickActions"); });
  column->addSpacing(12);
  column->addWidget(hairline(m_dark, false, parts));

  m_menu = new NavigationMenuSections(m_container, m_shell, m_expanded, m_dark, {}, parts);
  // The menu takes the free height, which keeps the footer at the bottom.
  column->addWidget(m_menu, 1);
  column->addWidget(hairline(m_dark, false, parts));
  m_footer = new NavigationUserFooter(
      id, m_expanded, m_dark, [c, this] { navigation_menu::signOut(*c, this); }, parts);
  column->addWidget(m_footer);
  // Made after the sidebar was shown: shown here.
  parts->show();
}
