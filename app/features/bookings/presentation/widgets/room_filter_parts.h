#pragma once

// What the rooms list and the available-room picker both put above their
// rooms: the search field (from the third letter, 400 ms after the last key,
// timed on the app's clock) and a sideways row of filter chips.

#include "core/providers/provider.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class AppFilterChip;
class AppSearchBar;
class QHBoxLayout;
class QWidget;

namespace RoomFilterParts {

// The chips of a row by the value each sets.
using Chips = QList<QPair<QString, AppFilterChip*>>;

[[nodiscard]] AppSearchBar* searchBar(ProviderContainer& container, const QString& hint, const QString& name,
                                      bool isDark, std::function<void(const QString&)> onSearch, QWidget* parent);

// A row of chips that scrolls sideways (by the wheel too); `fill` adds the
// chips to the row's layout, which ends in a stretch.
[[nodiscard]] QWidget* chipRow(const std::function<void(QHBoxLayout* row, QWidget* holder)>& fill);

// Adds a chip for the value to the row, selected while `value` is empty.
AppFilterChip* addChip(Chips& chips, QHBoxLayout* row, QWidget* holder, const QString& value, const QString& label,
                       bool isDark, std::function<void()> onTap);

// The chip of the value; none for another value.
[[nodiscard]] AppFilterChip* chipOf(const Chips& chips, const QString& value);
// Shows the chip of `selected` selected, the others not.
void select(const Chips& chips, const QString& selected);

}  // namespace RoomFilterParts
