/*
 * Gathers the shift start dialog's arguments from the drawer state, passing the caller's currency
 * symbol and location through unchanged.
 */
#include "features/cash_drawer/presentation/providers/shift_start_dialog_args.h"

#include "features/cash_drawer/presentation/providers/drawer_provider.h"

ShiftStartDialogArgs ShiftStartDialogArgs::fromDrawer(const DrawerState& drawer, QString currencySymbol,
                                                      std::optional<QString> locationId) {
  ShiftStartDialogArgs args;
  args.currencySymbol = std::move(currencySymbol);
  args.locationId = std::move(locationId);
  // A current-shift answer wins outright: its suggestion of 0 stands even if the drawer day
  // suggests 200.
  if (drawer.currentShift) {
    args.lastClosedShift = drawer.currentShift->lastClosedShift;
    args.suggestedFloat = drawer.currentShift->suggestedOpeningBalance;
  } else if (drawer.data) {
    args.suggestedFloat = drawer.data->suggestedOpeningBalance;
  }
  return args;
}
