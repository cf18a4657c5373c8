/*
 * Builds the scrolling menu column from the sections menuSections returns, and replaces the whole
 * column at each rebuild. Location, folding and access are read afresh each time, so an entry
 * changes its look by being created anew. Shell changes reach rebuild through the watch's
 * schedule, while taps go through handleNavAction. The shell is held by plain pointer and may go
 * away first, so m_shellAlive is checked before it is used.
 */
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"

#include "features/navigation/presentation/providers/navigation_provider.h"
#include "features/navigation/presentation/utils/navigation_inputs.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_pos_items.h"
#include "features/navigation/presentation/widgets/navigation_section_header.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_colors.h"

#include <QFrame>
#include <QTimer>
#include <QVBoxLayout>

using navigation_menu::NavTarget;

NavigationMenuSections::NavigationMenuSections(ProviderContainer& container, BranchShell& navigationShell,
                                               bool isExpanded, bool isDark, std::function<void()> onItemTap,
                                               QWidget* parent)
    : QScrollArea(parent),
      m_container(container),
      m_shell(&navigationShell),
      m_expanded(isExpanded),
      m_dark(isDark),
      m_onItemTap(std::move(onItemTap)) {
  setObjectName(QStringLiteral("navigationMenu"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::NoFocus);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QScrollArea#navigationMenu { background: transparent; border: none; }") +
                ThemeColors::thinScrollBarStyle(isDark));
  m_watch = std::make_unique<navigation_menu::AccessWatch>(container, this, [this] { rebuild(); });
  // The token must be set before rebuild, which takes an empty one for a vanished shell and would
  // draw the default location. The watch comes before the listener because the listener
  // dereferences it.
  m_shellAlive = navigationShell.aliveToken();
  m_shellListener = navigationShell.addListener([this] { m_watch->schedule(); });
  rebuild();
}

NavigationMenuSections::~NavigationMenuSections() {
  if (!m_shellAlive.expired()) m_shell->removeListener(m_shellListener);
}

void NavigationMenuSections::setExpandedForm(bool isExpanded) {
  if (isExpanded == m_expanded) return;
  m_expanded = isExpanded;
  rebuild();
}

// Compares the displayed label and returns the first match or null. Entries of folded sections and
// the POS rows are not in m_entries, so they are not found.
NavigationDrawerItem* NavigationMenuSections::entry(const QString& label) const {
  for (NavigationDrawerItem* e : m_entries) {
    if (e->label() == label) return e;
  }
  return nullptr;
}

NavigationSectionHeader* NavigationMenuSections::header(const QString& title) const {
  for (NavigationSectionHeader* h : m_headers) {
    if (h->title() == title) return h;
  }
  return nullptr;
}

// A negative branch or the current one goes straight to the location. Another branch is switched
// to first, and the location follows only if thenGo is set.
void NavigationMenuSections::handleNavAction(const NavTarget& target) {
  // The mobile drawer's tap action closes the drawer (once: closing a closed
  // drawer does nothing) before the page changes.
  if (m_onItemTap) m_onItemTap();
  // Checked after the tap action, since that runs the caller's code.
  if (m_shellAlive.expired()) return;
  AppRouter& router = m_shell->router();
  if (target.branch < 0) {
    router.go(target.location);
    return;
  }
  if (m_shell->currentIndex() == target.branch) {
    router.go(target.location);
    return;
  }
  m_shell->goBranch(target.branch, true);
  if (target.thenGo) {
    // After the branch's first page has been laid out.
    QTimer::singleShot(0, this, [r = &router, location = target.location] { r->go(location); });
  }
}

void NavigationMenuSections::rebuild() {
  if (m_content) {
    m_content->hide();
    m_content->deleteLater();
  }
  // These pointers lead into the old content and die with it, so callers must not keep results of
  // headers(), entries() or posItems() across a rebuild.
  m_headers.clear();
  m_entries.clear();
  m_pos = nullptr;

  // The conditional yields a temporary, which the reference keeps alive to the end of the
  // function.
  const RouteState& state = m_shellAlive.expired() ? RouteState{} : m_shell->state();
  const QString path = routing::pathOf(state.uri.isEmpty() ? QStringLiteral("/") : state.uri);
  // A location without a tab parameter counts as the invoices tab.
  const QString tab = state.queryParameter(QStringLiteral("tab")).value_or(QStringLiteral("invoices"));
  const NavigationState& nav = m_container.read(navigationProvider).state();
  const navigation_menu::Access access = navigation_menu::readAccess(m_container);
  const auto sections = navigation_menu::menuSections(access, path, tab, navigation_menu::translator(m_container));

  auto* content = new QWidget();
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  const int side = m_expanded ? 12 : 10;
  column->setContentsMargins(side, 8, side, 8);
  column->setSpacing(2);
  ProviderContainer* c = &m_container;
  for (const navigation_menu::MenuSection& section : sections) {
    const bool open = nav.isSectionExpanded(section.title);
    // Made for folded sections too, or they could not be opened again. The closure copies the
    // title because the sections list ends with this call.
    auto* header = new NavigationSectionHeader(
        section.title, m_expanded, m_dark, open,
        [c, title = section.title] {
          runDetached(c->read(navigationProvider).toggleSection(title), "NavigationMenuSections.toggle");
        },
        content);
    column->addWidget(header);
    m_headers << header;
    // The icon-only rail cannot fold: its headers are plain dividers.
    if (!open && m_expanded) continue;
    for (const navigation_menu::MenuEntry& e : section.entries) {
      if (e.isPosBlock) {
        m_pos = new NavigationPosItems(
            m_container, m_dark, m_expanded, m_onItemTap, path,
            [this](const QString& location) {
              if (!m_shellAlive.expired()) m_shell->router().go(location);
            },
            content);
        column->addWidget(m_pos);
        continue;
      }
      auto* item = new NavigationDrawerItem(
          NavigationDrawerItemOptions{.onTap = [this, target = e.target] { handleNavAction(target); },
                                      .icon = e.icon,
                                      .filledWhenSelected = e.filledWhenSelected,
                                      .label = e.label,
                                      .isSelected = e.selected,
                                      .isDark = m_dark,
                                      .isExpanded = m_expanded},
          content);
      // The suppliers entry also reloads the supplier list once the suppliers
      // feature exists (its holder is not built yet).
      column->addWidget(item);
      m_entries << item;
    }
  }
  column->addStretch(1);
  // QScrollArea turns on the content's background filling here, so it must be switched off again
  // afterwards. A visible scroll area also needs the explicit show for new content.
  setWidget(content);
  content->setAutoFillBackground(false);
  content->show();
  m_content = content;
}
