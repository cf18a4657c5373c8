#pragma once

// A selectable pill for one preset of a filter bar (a status, a period, a type).
// The screen keeps the filter state: it passes whether the chip is selected and
// reacts to the tap.

#include "core/widgets/filter_chip_base.h"

#include <functional>

class AppFilterChip : public FilterChipBase {
  Q_OBJECT

 public:
  AppFilterChip(const QString& label, bool isSelected, bool isDark, std::function<void()> onTap = {},
                QWidget* parent = nullptr);

  void setSelected(bool selected);
  [[nodiscard]] bool isSelected() const { return state() == FilterChipState::selected; }

 private:
  std::function<void()> m_onTap;
};
