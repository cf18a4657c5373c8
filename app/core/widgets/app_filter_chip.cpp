/*
 * Shows a preset as selected or not and forwards the tap; a click leaves the state alone until
 * setSelected is called.
 */
#include "core/widgets/app_filter_chip.h"

AppFilterChip::AppFilterChip(const QString& label, bool isSelected, bool isDark, std::function<void()> onTap,
                             QWidget* parent)
    : FilterChipBase(label, isSelected ? FilterChipState::selected : FilterChipState::neither, isDark, parent),
      m_onTap(std::move(onTap)) {
  setObjectName(QStringLiteral("appFilterChip"));
  // A checkable button would flip its own checked flag on a click, beside the state the screen
  // passes.
  setCheckable(false);
  setAccessibleDescription(isSelected ? QStringLiteral("Selected") : QString());
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (m_onTap) m_onTap();
  });
}

void AppFilterChip::setSelected(bool selected) {
  setState(selected ? FilterChipState::selected : FilterChipState::neither);
  setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
}
