#pragma once

// How screens outside the cash drawer (the point of sale's entry and sale
// screens, the checkout) open the shift start dialog: through this provider, as
// features meet through providers rather than each other's widgets.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class QWidget;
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

class ShiftStartPrompt {
 public:
  using Show = QCoro::Task<bool> (*)(QWidget* context, ProviderContainer& container, ShiftStartDialogArgs args);
  explicit ShiftStartPrompt(Show show) : m_show(show) {}

  // Opens the dialog over the context's page; true only when a shift was started.
  [[nodiscard]] QCoro::Task<bool> show(QWidget* context, ProviderContainer& container,
                                       ShiftStartDialogArgs args) const {
    return m_show(context, container, std::move(args));
  }

 private:
  Show m_show;
};

extern const Provider<ShiftStartPrompt> shiftStartPromptProvider;
