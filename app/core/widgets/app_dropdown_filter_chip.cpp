/*
 * Opens a menu under a filter pill and passes the chosen row back by its index. A click runs
 * openMenu, which asks the subclass for the texts and the current row, builds one checkable action
 * per text and shows the result; the subclass turns the index back into a value. The menu is made
 * anew at each opening, so a list or selection changed in between needs no update here.
 */
#include "core/widgets/app_dropdown_filter_chip.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/field_box.h"

#include <QAction>
#include <QMenu>

QString AppDropdownFilterChipBase::chipText(const QString& label, const QString& valueLabel, bool isActive) {
  return isActive ? label + QStringLiteral(": ") + valueLabel : label;
}

AppDropdownFilterChipBase::AppDropdownFilterChipBase(const QString& text, bool isActive, bool isDark,
                                                     std::optional<LineIcon> icon, QWidget* parent)
    : FilterChipBase(text, isActive ? FilterChipState::active : FilterChipState::neither, isDark, parent),
      m_isDark(isDark) {
  setObjectName(QStringLiteral("appDropdownFilterChip"));
  setLeadingIcon(icon);
  setTrailingIcon(LineIcon::chevronDown);
  connect(this, &QAbstractButton::clicked, this, &AppDropdownFilterChipBase::openMenu);
}

void AppDropdownFilterChipBase::openMenu() {
  // Deleting null is harmless at the first opening; later this drops the previous menu with its
  // actions and their connections.
  delete m_menu;
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("filterMenu"));
  m_menu->setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                                       " padding: 4px; }"
                                       "QMenu::item { padding: 8px 28px 8px 12px; border-radius: 6px; }"
                                       "QMenu::item:selected { background: %4; }"
                                       "QMenu::item:checked { color: %5; font-weight: 600; }")
                            .arg(FieldBox::fillColor(m_isDark).name(), FieldBox::textColor(m_isDark).name(),
                                 (Tokens::of(m_isDark).border).name(), ThemeColors::argb(Tokens::light().brand, 30),
                                 Tokens::light().brand.name()));
  const std::vector<QString> texts = entryTexts();
  // -1 equals no index, so no row is checked.
  const int current = currentEntry();
  for (size_t i = 0; i < texts.size(); ++i) {
    QAction* a = m_menu->addAction(texts[i]);
    a->setCheckable(true);
    a->setChecked(static_cast<int>(i) == current);
    const int index = static_cast<int>(i);
    connect(a, &QAction::triggered, this, [this, index] { entryChosen(index); });
  }
  opened();
  // popup returns at once, so the menu must outlive this call; its parent, the chip, owns it.
  m_menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}
