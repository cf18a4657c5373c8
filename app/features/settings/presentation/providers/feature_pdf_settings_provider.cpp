/*
 * Defines the three auto-disposed holders behind a document's PDF settings and the flow that saves
 * them. The save checks the number, takes shared ownership of the holders, raises the saving flag,
 * sends everything in one call to the business holder, and then clears the holders that still
 * match what was sent. Failures become a result instead of an exception, so the flag is lowered on
 * those paths too.
 */
#include "features/settings/presentation/providers/feature_pdf_settings_provider.h"

#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/error_text.h"

const Provider<WorkingSettingsNotifier> tempFeatureSettingsProvider(
    "tempFeatureSettingsProvider", [](Ref&) { return std::make_shared<WorkingSettingsNotifier>(); },
    ProviderOptions{.autoDispose = true});

const Provider<TemplatePickNotifier> tempFeatureTemplateIdProvider(
    "tempFeatureTemplateIdProvider", [](Ref&) { return std::make_shared<TemplatePickNotifier>(); },
    ProviderOptions{.autoDispose = true});

const Provider<SavingFlagNotifier> featureSettingsSavingProvider(
    "featureSettingsSavingProvider", [](Ref&) { return std::make_shared<SavingFlagNotifier>(); },
    ProviderOptions{.autoDispose = true});

QCoro::Task<FeaturePdfSaveResult> saveFeaturePdfSettings(ProviderContainer& container, FeaturePdfSaveInput input) {
  const std::optional<int> start = pdfsettings::startNumberOf(input.startNumberText);
  // Text that gives no number, or a number below 1 such as 0, is refused before the flag is raised
  // or a request is sent.
  if (!start || *start < 1) co_return FeaturePdfSaveResult{FeaturePdfSaveResult::Outcome::refusedNumber, {}};

  // Held for the whole save: a screen that leaves meanwhile discards the
  // holders, and what the save does to them then reaches nobody.
  const std::shared_ptr<WorkingSettingsNotifier> working = container.readShared(tempFeatureSettingsProvider);
  const std::shared_ptr<TemplatePickNotifier> pick = container.readShared(tempFeatureTemplateIdProvider);
  const std::shared_ptr<SavingFlagNotifier> saving = container.readShared(featureSettingsSavingProvider);
  const std::shared_ptr<BusinessNotifier> business = container.readShared(businessProvider);

  saving->set(true);
  FeaturePdfSaveResult result;
  // Stays true for a partly saved error, where the settings were stored but a later step failed;
  // any other exception turns it off.
  bool settingsStored = true;
  const DocumentPdfSettings settings = input.settings;
  try {
    co_await business->updatePdfSettingsAndTemplate(input.type, settings, input.prefixText.trimmed(), *start,
                                                    input.templateId);
  } catch (const PdfSettingsPartlySavedError& e) {
    result = FeaturePdfSaveResult{FeaturePdfSaveResult::Outcome::failed, ErrorText::userMessage(e.cause())};
  } catch (...) {
    settingsStored = false;
    result =
        FeaturePdfSaveResult{FeaturePdfSaveResult::Outcome::failed, ErrorText::userMessage(std::current_exception())};
  }
  // An empty working copy is unequal to the sent settings, so an untouched holder is left as it
  // is.
  if (settingsStored && working->state() == input.settings) {
    working->set(std::nullopt);
  }
  // Needs the full save, as a partly saved one may not have stored the template.
  if (result.outcome == FeaturePdfSaveResult::Outcome::saved && pick->state() == input.pick) {
    pick->set(SelectedTemplateState{});
  }
  saving->set(false);
  co_return result;
}
