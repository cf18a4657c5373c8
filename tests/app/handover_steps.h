#pragma once

// The outgoing cashier's last steps on the handover page, as the walks take
// them: the incoming cashier chosen by keyboard in the picker, then submit.

#include "features/cash_drawer/presentation/screens/handover_screen.h"

#include "core/widgets/app_button.h"
#include "core/widgets/custom_dropdown_field.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace handoversteps {

inline void chooseCashierAndSubmit(HandoverScreen* handover, const QString& cashier) {
  QComboBox* picker = handover->cashierPicker()->comboBox();
  int index = -1;
  for (int i = 0; i < picker->count(); ++i) {
    if (picker->itemText(i) == cashier) index = i;
  }
  ASSERT_GE(index, 0) << cashier.toStdString();
  picker->setFocus();
  for (int i = 0; i <= index; ++i) QTest::keyClick(picker, Qt::Key_Down);
  QTest::mouseClick(handover->submitButton(), Qt::LeftButton);
}

}  // namespace handoversteps
