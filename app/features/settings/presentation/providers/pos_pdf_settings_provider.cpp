/*
 * Defines the receipt draft and saving-flag holders and the flow that saves the receipt options.
 * The save checks the number, holds its notifiers for the whole run, trims the texts into the
 * options and sends them under the kind "pos". Exceptions are turned into a failed result, and the
 * flag is lowered before the result is returned.
 */
#include "features/settings/presentation/providers/pos_pdf_settings_provider.h"

#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/error_text.h"

const Provider<PosDraftNotifier> tempPosSettingsProvider(
    "tempPosSettingsProvider", [](Ref&) { return std::make_shared<PosDraftNotifier>(); },
    ProviderOptions{.autoDispose = true});

const Provider<SavingFlagNotifier> posSettingsSavingProvider(
    "posSettingsSavingProvider", [](Ref&) { return std::make_shared<SavingFlagNotifier>(); },
    ProviderOptions{.autoDispose = true});

QCoro::Task<PosPdfSaveResult> savePosPdfSettings(ProviderContainer& container, PosPdfSaveInput input) {
  const std::optional<int> start = pdfsettings::startNumberOf(input.startNumberText);
  // A missing number or one below 1 leaves the flag and the draft untouched.
  if (!start || *start < 1) co_return PosPdfSaveResult{PosPdfSaveResult::Outcome::refusedNumber, {}};

  // Held for the whole save: a screen that leaves meanwhile discards them.
  const std::shared_ptr<PosDraftNotifier> draft = container.readShared(tempPosSettingsProvider);
  const std::shared_ptr<SavingFlagNotifier> saving = container.readShared(posSettingsSavingProvider);
  const std::shared_ptr<BusinessNotifier> business = container.readShared(businessProvider);

  saving->set(true);
  const QString policy = input.policyText.trimmed();
  const DocumentPdfSettings options =
      input.options.copyWith({.returnPolicyText = policy, .footerNoteText = input.footerText.trimmed()});
  const std::optional<QString> kind = QStringLiteral("pos");
  const QString prefix = input.prefixText.trimmed();
  std::optional<QString> terms;
  // The policy is in the options either way; terms stays unset unless the caller asks for it.
  if (input.sendTerms) terms = policy;
  const std::optional<QString> noTemplate;
  PosPdfSaveResult result;
  try {
    // An exception here skips the clearing below, so after a failed save, even a partly stored
    // one, the draft remains.
    co_await business->updatePdfSettingsAndTemplate(kind, options, prefix, *start, noTemplate, terms);
    // Edits made while the save ran stay.
    if (draft->state() == input.draft) draft->set(std::nullopt);
  } catch (const PdfSettingsPartlySavedError& e) {
    // The message comes from the wrapped cause, not from the wrapper itself.
    result = PosPdfSaveResult{PosPdfSaveResult::Outcome::failed, ErrorText::userMessage(e.cause())};
  } catch (...) {
    result = PosPdfSaveResult{PosPdfSaveResult::Outcome::failed, ErrorText::userMessage(std::current_exception())};
  }
  saving->set(false);
  co_return result;
}
