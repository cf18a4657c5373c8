#pragma once

// The receipt settings screen's working state, in two holders that live while a
// screen listens and go with it: the draft of the receipt options (none: nothing
// touched) and the saving flag. The save runs here, as one flow with a typed
// result the screen turns into its toasts.

#include "features/business/data/models/pos_pdf_settings_model.h"
#include "features/settings/presentation/providers/feature_pdf_settings_provider.h"

#include <QCoroTask>
#include <QString>

#include <optional>

using PosDraftNotifier = ScreenValueNotifier<std::optional<PosPdfSettingsModel>>;

extern const Provider<PosDraftNotifier> tempPosSettingsProvider;
extern const Provider<SavingFlagNotifier> posSettingsSavingProvider;

// What a save sends: the screen's values when "Save Changes" was pressed.
struct PosPdfSaveInput {
  PosPdfSaveInput() {}
  QString prefixText, startNumberText, footerText, policyText;
  PosPdfSettingsModel options;
  // The draft at the press (cleared after the save only while it still holds it).
  std::optional<PosPdfSettingsModel> draft;
  // The policy goes out as the business's terms only after the user edited it:
  // invoices and quotations print those terms too.
  bool sendTerms = false;
};

struct PosPdfSaveResult {
  enum class Outcome { saved, refusedNumber, failed };
  Outcome outcome = Outcome::saved;
  QString error;
};

// Checks the starting number, sets the saving flag, saves the options (footer and
// policy trimmed), the prefix and the starting number, and clears the flag.
QCoro::Task<PosPdfSaveResult> savePosPdfSettings(ProviderContainer& container, PosPdfSaveInput input);
