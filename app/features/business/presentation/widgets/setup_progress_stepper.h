#pragma once

// The progress stepper of the business setup: the four steps with their markers,
// as a column (name and status beside each marker, connectors below) or as a row
// (markers joined by lines, names below). It shows the page's current step and
// completion and reports taps; it never changes the step itself.

#include "features/business/presentation/widgets/setup_step.h"

#include "core/widgets/line_icons.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

class SetupProgressStepper : public QWidget {
 public:
  // How a step marker looks in each of its four cases.
  struct DotLook {
    QColor fill;
    QColor border;
    double borderWidth;
    bool checkMark;  // else the step's own icon
    QColor iconColor;
    friend bool operator==(const DotLook&, const DotLook&) = default;
  };
  [[nodiscard]] static DotLook dotLook(bool complete, bool current, bool isDark);

  // Whether the connector after `position` is drawn in the accent colour.
  [[nodiscard]] static bool verticalConnectorLit(int position, const SetupCompletion& completion);
  [[nodiscard]] static bool horizontalConnectorLit(int position, int currentStep, const SetupCompletion& completion);

  // What the stepper showed before this one replaced it: markers and lines
  // change from that look to the new one.
  struct Shown {
    int currentStep = 0;
    SetupCompletion completion{};
  };

  SetupProgressStepper(int currentStep, SetupCompletion completion, std::function<void(int)> onStepTapped,
                       Qt::Orientation axis, bool isDark, std::optional<Shown> before = std::nullopt,
                       QWidget* parent = nullptr);

  [[nodiscard]] Qt::Orientation axis() const { return m_axis; }
  // The tap targets of each step (marker, name, row), by position.
  [[nodiscard]] QList<QWidget*> tapTargets(int position) const;
  // The status line of a step in the column form ("In Progress", "Completed", "Pending").
  [[nodiscard]] QString statusText(int position) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildVertical();
  void buildHorizontal();
  QWidget* tappable(QWidget* widget, int position);

  int m_current;
  SetupCompletion m_completion;
  Shown m_before;
  std::function<void(int)> m_onTap;
  Qt::Orientation m_axis;
  bool m_dark;
  QList<QList<QWidget*>> m_targets;
  QList<QLabel*> m_status;
};
