/*
 * Builds a person pill whose right end is chosen once, at construction: the clear cross or the
 * chevron.
 */
#include "core/widgets/app_dropdown_trigger_chip.h"

AppDropdownTriggerChip::AppDropdownTriggerChip(const QString& label, bool isActive, bool isDark,
                                               std::function<void()> onTap, std::function<void()> onClear,
                                               QWidget* parent)
    : FilterChipBase(label, isActive ? FilterChipState::active : FilterChipState::neither, isDark, parent),
      m_onTap(std::move(onTap)) {
  setObjectName(QStringLiteral("appDropdownTriggerChip"));
  setLeadingIcon(LineIcon::person);
  // Both conditions are needed: an active chip without a clear callback still gets the chevron, as
  // does an inactive one with a callback.
  if (isActive && onClear) {
    setClearAction(std::move(onClear));
  } else {
    setTrailingIcon(LineIcon::chevronDown);
  }
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (m_onTap) m_onTap();
  });
}
