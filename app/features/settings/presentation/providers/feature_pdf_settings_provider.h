#pragma once

// The document PDF settings screen's working state, in three holders that live
// while a screen listens and are discarded with it (every visit starts from the
// stored values): the working copy of the settings (none: nothing touched), the
// template pick, and the saving flag. The save runs here, as one flow with a
// typed result the screen turns into its toasts.

#include "features/settings/domain/pdf_settings_kinds.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// A holder of one value the screen replaces as a whole (no change, no notice).
template <class T>
class ScreenValueNotifier : public StateNotifier<T> {
 public:
  void set(T value) {
    if (value == this->state()) return;
    this->setState(std::move(value));
  }
};

using WorkingSettingsNotifier = ScreenValueNotifier<std::optional<PdfSettingsModel>>;
using TemplatePickNotifier = ScreenValueNotifier<SelectedTemplateState>;
using SavingFlagNotifier = ScreenValueNotifier<bool>;

extern const Provider<WorkingSettingsNotifier> tempFeatureSettingsProvider;
extern const Provider<TemplatePickNotifier> tempFeatureTemplateIdProvider;
extern const Provider<SavingFlagNotifier> featureSettingsSavingProvider;

// What a save sends: the values in effect when "Save Changes" was pressed.
struct FeaturePdfSaveInput {
  FeaturePdfSaveInput() {}
  std::optional<QString> type;
  QString prefixText;
  QString startNumberText;
  PdfSettingsModel settings;
  SelectedTemplateState pick;
  std::optional<QString> templateId;
};

struct FeaturePdfSaveResult {
  enum class Outcome { saved, refusedNumber, failed };
  Outcome outcome = Outcome::saved;
  // failed: the back end's refusal (or the failure's message).
  QString error;
};

// Checks the starting number, sets the saving flag, saves the kind's settings,
// numbering and template, and clears the flag. A save that is stored drops the
// working copy and the pick only while they still hold what was saved (edits
// made during the save stay); one whose numbering or template the back end
// refused after it stored the settings drops the working copy likewise and keeps
// the pick.
QCoro::Task<FeaturePdfSaveResult> saveFeaturePdfSettings(ProviderContainer& container, FeaturePdfSaveInput input);
