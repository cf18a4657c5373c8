#pragma once

// The device dialog's step indicator: three numbered circles joined by two
// connectors, "Repair Details", "Parts & Materials" and "Additional Notes"
// under them. A done step shows a check on the accent, the current one its
// number on the accent, a step ahead its number on a quiet grey; every circle
// is a button (Tab, Return) that reports its number.

#include <QColor>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

class RepairItemStepper : public QWidget {
 public:
  RepairItemStepper(int currentStep, bool isDark, QColor accent, std::function<void(int)> onStepTapped,
                    QWidget* parent = nullptr);

  void setCurrentStep(int step);
  [[nodiscard]] int currentStep() const { return m_step; }
  [[nodiscard]] QAbstractButton* circle(int step) const;  // 1 to 3
  // "done", "current" or "ahead".
  [[nodiscard]] QString circleState(int step) const;
  // The connector after circle 1 or 2 is in the accent colour.
  [[nodiscard]] bool connectorLit(int after) const;

 private:
  int m_step;
  bool m_dark;
  QColor m_accent;
  QAbstractButton* m_circles[3] = {};
  QWidget* m_connectors[2] = {};
  QLabel* m_labels[3] = {};
};
