/*
 * Lays out the POS group row and, while its section is open, the rows that posEntries returns
 * beneath it. Everything is decided once in the constructor, so a change of folding or location
 * shows only when the owner creates a new instance, as NavigationMenuSections does in rebuild.
 * Tapping the group row toggles the section in navigationProvider.
 */
#include "features/navigation/presentation/widgets/navigation_pos_items.h"

#include "features/navigation/domain/repositories/navigation_repository.h"
#include "features/navigation/presentation/providers/navigation_provider.h"
#include "features/navigation/presentation/utils/navigation_inputs.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"

#include "core/providers/detached_task.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

#include <QVBoxLayout>

NavigationPosItems::NavigationPosItems(ProviderContainer& container, bool isDark, bool isExpanded,
                                       std::function<void()> onItemTap, QString path,
                                       std::function<void(const QString&)> navigate, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Read once, so the chevron, the group's selection and the presence of the sub-rows agree.
  const bool open = container.read(navigationProvider).state().isSectionExpanded(NavigationSections::kPosBilling);

  ProviderContainer* c = &container;
  // Created without a parent because the group row takes it over: the expanded form adopts it, the
  // icon-only form deletes it.
  auto* chevron = new NavIconView(
      open ? NavIcon::chevronUp : NavIcon::chevronDown, false,
      isDark ? Tokens::withAlpha(ThemeColors::kOnAccent, 0.54) : Tokens::withAlpha(ThemeColors::kMask, 0.45), 15);
  m_group = new NavigationDrawerItem(
      NavigationDrawerItemOptions{.onTap =
                                      [c] {
                                        // The closure holds the container, not this block, because
                                        // the toggle leads to the block being replaced. The
                                        // container must therefore outlive it.
                                        runDetached(
                                            c->read(navigationProvider).toggleSection(NavigationSections::kPosBilling),
                                            "NavigationPosItems.toggle");
                                      },
                                  .icon = NavIcon::desktop,
                                  .filledWhenSelected = false,
                                  .label = QStringLiteral("POS Billing"),
                                  .isSelected = navigation_menu::posGroupSelected(open, path),
                                  .isDark = isDark,
                                  .isExpanded = isExpanded,
                                  .trailing = chevron},
      this);
  column->addWidget(m_group);
  // While folded, no sub-rows exist and m_entries stays empty.
  if (open) {
    for (const navigation_menu::PosEntry& e :
         navigation_menu::posEntries(navigation_menu::readAccess(container), path)) {
      column->addSpacing(4);
      auto* item = new NavigationDrawerItem(NavigationDrawerItemOptions{.onTap =
                                                                            [onItemTap, navigate, target = e.path] {
                                                                              // The tap action is optional and comes first, as for
                                                                              // the other menu entries, so a drawer closes before
                                                                              // the page changes. navigate is called unchecked, so
                                                                              // the caller must supply one.
                                                                              if (onItemTap) onItemTap();
                                                                              navigate(target);
                                                                            },
                                                                        .icon = e.icon,
                                                                        .filledWhenSelected = false,
                                                                        .label = e.label,
                                                                        .isSelected = e.selected,
                                                                        .isDark = isDark,
                                                                        .isExpanded = isExpanded},
                                            this);
      auto* indent = new QHBoxLayout();
      // Only the labelled form steps the sub-rows in; in the icon-only rail a margin would push
      // the icons off centre.
      indent->setContentsMargins(isExpanded ? 16 : 0, 0, 0, 0);
      indent->addWidget(item);
      column->addLayout(indent);
      m_entries << item;
    }
  }
  column->addSpacing(8);
}
