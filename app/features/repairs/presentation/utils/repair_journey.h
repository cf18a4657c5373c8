#pragma once

// Where one device of a repair job stands on its way through the business, in
// four steps (intake, service, pickup, back to the customer), and the next
// workflow actions offered at its step. Free of widgets: the journey panel
// draws what this says.

#include "features/repairs/data/models/repair_item_model.h"

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace RepairJourney {

// The device's item status or status is exactly "in_transit".
[[nodiscard]] bool inTransit(const RepairItemModel& device);
// A vendor name is present and not empty.
[[nodiscard]] bool outsourced(const RepairItemModel& device);
// The current step, 0 to 3.
[[nodiscard]] int calculateStepIndex(const RepairItemModel& device);

struct Step {
  QString title;
  QString location;
  LineIcon icon;
};
// The four steps; `fallbackIntake`: the intake location when the device names none.
[[nodiscard]] QList<Step> steps(const RepairItemModel& device, const std::optional<QString>& fallbackIntake);

enum class Action { transfer, outsource, setStatus, markNonRepairable };

struct Chip {
  QString label;
  QColor color;
  LineIcon icon;
  Action action;
  QString status;  // for setStatus
};

// Which operations the host gives.
struct Operations {
  bool transfer = false;
  bool outsource = false;
  bool setStatus = false;
  bool markNonRepairable = false;
  [[nodiscard]] bool gives(Action action) const;
};

// The chips of the step, in their order, each only when its operation is given.
[[nodiscard]] QList<Chip> chips(const RepairItemModel& device, int step, const Operations& given);

// The final line of step 3: its text, colour and icon.
struct FinalLine {
  QString text;
  QColor color;
  LineIcon icon;
};
[[nodiscard]] FinalLine finalLine(const RepairItemModel& device);

}  // namespace RepairJourney
