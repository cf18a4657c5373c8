/*
 * Builds the search field and the chip row shown above a list of rooms. The caller owns the Chips
 * list: inside chipRow's fill function it calls addChip, which records each chip by its value, and
 * later passes the same list to select when the filter changes.
 */
#include "features/bookings/presentation/widgets/room_filter_parts.h"

#include "core/providers/clock_provider.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/mouse_horizontal_scroll.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace RoomFilterParts {

AppSearchBar* searchBar(ProviderContainer& container, const QString& hint, const QString& name, bool isDark,
                        std::function<void(const QString&)> onSearch, QWidget* parent) {
  AppSearchBarOptions search;
  search.hintText = hint;
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = isDark;
  search.clock = container.readShared(clockProvider);
  // An empty widget of no size takes the trailing slot, so nothing is seen there.
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = std::move(onSearch);
  auto* bar = new AppSearchBar(std::move(search), parent);
  bar->lineEdit()->setAccessibleName(name);
  return bar;
}

QWidget* chipRow(const std::function<void(QHBoxLayout* row, QWidget* holder)>& fill) {
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(8);
  // Runs at once, before the stretch is added, so the chips stay packed at the left.
  fill(row, holder);
  row->addStretch();
  auto* scroll = new MouseHorizontalScroll(holder);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return scroll;
}

AppFilterChip* addChip(Chips& chips, QHBoxLayout* row, QWidget* holder, const QString& value, const QString& label,
                       bool isDark, std::function<void()> onTap) {
  // The chip with the empty value, the one for no filter, starts selected.
  auto* chip = new AppFilterChip(label, value.isEmpty(), isDark, std::move(onTap), holder);
  row->addWidget(chip);
  chips.append({value, chip});
  return chip;
}

AppFilterChip* chipOf(const Chips& chips, const QString& value) {
  for (const auto& [chipValue, chip] : chips) {
    if (chipValue == value) return chip;
  }
  return nullptr;
}

// A value that no chip has leaves the whole row unselected. Taps do not come here by themselves:
// the caller has to call it.
void select(const Chips& chips, const QString& selected) {
  for (const auto& [value, chip] : chips) chip->setSelected(value == selected);
}

}  // namespace RoomFilterParts
