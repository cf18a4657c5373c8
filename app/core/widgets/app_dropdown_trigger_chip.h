#pragma once

// A person pill that opens the screen's own person picker: a person icon, the
// label, then, while active and with a clear action, the accent cross (which
// calls only the clear action); otherwise a chevron pointing down.

#include "core/widgets/filter_chip_base.h"

#include <functional>

class AppDropdownTriggerChip : public FilterChipBase {
  Q_OBJECT

 public:
  AppDropdownTriggerChip(const QString& label, bool isActive, bool isDark, std::function<void()> onTap,
                         std::function<void()> onClear = {}, QWidget* parent = nullptr);

 private:
  std::function<void()> m_onTap;
};
