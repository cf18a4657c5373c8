#pragma once

// A user's choice in a drop-down filter pill: a tap opens its menu, the entry
// with the text is chosen and the menu closes.

#include "core/widgets/app_dropdown_filter_chip.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace testui {

template <class T>
void chooseFromDropdown(AppDropdownFilterChip<T>* chip, const QString& text) {
  QTest::mouseClick(chip, Qt::LeftButton);
  ASSERT_NE(chip->menu(), nullptr);
  for (QAction* a : chip->menu()->actions()) {
    if (a->text() == text) {
      a->trigger();
      chip->menu()->close();
      return;
    }
  }
  ADD_FAILURE() << "no entry " << text.toStdString();
}

}  // namespace testui
