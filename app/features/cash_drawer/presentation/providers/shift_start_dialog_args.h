#pragma once

// What the shift start dialog opens with. Screens outside the cash drawer (the
// point of sale's entry and sale screens, the checkout) reach the dialog through
// the shift gate.

#include <QJsonObject>
#include <QString>

#include <optional>

struct DrawerState;

// What the shift start dialog is opened with (fixed while it is open).
struct ShiftStartDialogArgs {
  QString currencySymbol{};                      // empty: the business currency's symbol
  std::optional<QJsonObject> lastClosedShift{};  // the current-shift answer's "lastClosedShift"
  std::optional<QString> locationId{};           // none: the active branch
  double suggestedFloat = 0;                     // 0 or less: no suggestion

  // The arguments for the drawer state as it stands: the current-shift answer's
  // last closed shift and suggested float, else the drawer day's suggestion.
  [[nodiscard]] static ShiftStartDialogArgs fromDrawer(const DrawerState& drawer, QString currencySymbol,
                                                       std::optional<QString> locationId);
};
