/*
 * Puts a tap callback and an optional clear callback on the shared filter pill. The cross depends
 * on two things, the state kept by the base and m_onClear, so the constructor, setActive and
 * setOnClear each finish by calling placeCross, which settles it from both.
 */
#include "core/widgets/app_date_range_chip.h"

#include "core/widgets/app_icon_button.h"

AppDateRangeChip::AppDateRangeChip(QString label, bool isActive, bool isDark, std::function<void()> onTap,
                                   std::function<void()> onClear, QWidget* parent)
    : FilterChipBase(std::move(label), isActive ? FilterChipState::active : FilterChipState::neither, isDark, parent),
      m_onTap(std::move(onTap)),
      m_onClear(std::move(onClear)) {
  setObjectName(QStringLiteral("appDateRangeChip"));
  setLeadingIcon(LineIcon::calendar);
  placeCross();
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (m_onTap) m_onTap();
  });
}

void AppDateRangeChip::setLabel(const QString& label) { setChipText(label); }

void AppDateRangeChip::setActive(bool isActive) {
  setState(isActive ? FilterChipState::active : FilterChipState::neither);
  // After setState, because placeCross reads the new state through isActive().
  placeCross();
}

void AppDateRangeChip::setOnClear(std::function<void()> onClear) {
  m_onClear = std::move(onClear);
  placeCross();
}

void AppDateRangeChip::placeCross() {
  // The cross only while active and clearable.
  if (isActive() && m_onClear) {
    setClearAction([this] {
      if (m_onClear) m_onClear();
    });
  } else if (FilterChipBase::clearButton()) {
    setClearAction({});
  }
}

QAbstractButton* AppDateRangeChip::clearButton() const {
  AppIconButton* cross = FilterChipBase::clearButton();
  // isHidden does not depend on the parents being shown, unlike isVisible.
  return cross && !cross->isHidden() ? cross : nullptr;
}
