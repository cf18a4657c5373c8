#pragma once

// The calendar pill of the filter bars: a calendar icon and the range's text
// (or the chip's name); while active, and when the screen can clear the range, a
// cross in the accent colour. A tap on the cross clears, a tap anywhere else
// opens the screen's date picker. The chip holds no filter state: the screen
// passes what it shows and whether it is active. It has the look of every filter
// chip (FilterChipBase), colour changes fading over 180 ms.

#include "core/widgets/filter_chip_base.h"

#include <functional>

class AppDateRangeChip : public FilterChipBase {
  Q_OBJECT

 public:
  AppDateRangeChip(QString label, bool isActive, bool isDark, std::function<void()> onTap,
                   std::function<void()> onClear = {}, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setActive(bool isActive);
  void setOnClear(std::function<void()> onClear);
  [[nodiscard]] bool isActive() const { return state() == FilterChipState::active; }
  // The cross, or none while it is not shown.
  [[nodiscard]] QAbstractButton* clearButton() const;
  // The colours drawn now (between two states while fading).
  [[nodiscard]] ChipColors shownColors() const { return currentColors(); }

 private:
  void placeCross();

  std::function<void()> m_onTap;
  std::function<void()> m_onClear;
};
