/*
 * Creates, updates and deletes PDF templates through the business repository and publishes how the
 * last operation went. The three public methods all go through run, which sets loading, awaits the
 * repository call, reloads the profile if its general template was touched, and ends in success or
 * error. Only success invalidates activeTemplatesProvider, so a failed operation does not make the
 * list's readers load again.
 */
#include "features/settings/presentation/providers/custom_templates_provider.h"

#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"

QCoro::Task<bool> CustomTemplatesNotifier::createTemplate(PdfTemplateModel pdfTemplate) {
  co_return co_await run(Operation::create, QString(), std::move(pdfTemplate));
}

QCoro::Task<bool> CustomTemplatesNotifier::updateTemplate(QString templateId, PdfTemplateModel pdfTemplate) {
  co_return co_await run(Operation::update, std::move(templateId), std::move(pdfTemplate));
}

QCoro::Task<bool> CustomTemplatesNotifier::deleteTemplate(QString templateId) {
  // Fills the template parameter of run, whose remove branch does not read it.
  const PdfTemplateModel unused;
  co_return co_await run(Operation::remove, std::move(templateId), unused);
}

QCoro::Task<bool> CustomTemplatesNotifier::run(Operation operation, QString templateId, PdfTemplateModel pdfTemplate) {
  // Held for the whole operation (the ref may outlive no screen, but the
  // holders must outlive the awaits).
  const std::shared_ptr<BusinessRepository> repository = m_ref.readShared(businessRepositoryProvider);
  const std::shared_ptr<BusinessNotifier> business = m_ref.readShared(businessProvider);
  setState(CustomTemplateState{CustomTemplateStatus::loading, std::nullopt});
  try {
    switch (operation) {
      case Operation::create:
        (void)co_await repository->createCustomPdfTemplate(pdfTemplate);
        break;
      case Operation::update:
        (void)co_await repository->updateCustomPdfTemplate(templateId, pdfTemplate);
        break;
      case Operation::remove:
        co_await repository->deleteCustomPdfTemplate(templateId);
        break;
    }
    if (operation != Operation::create) {
      // Read after the repository call, so the comparison uses the profile as it stands now. A new
      // template is not compared, as it has no id here.
      const BusinessState& profile = business->state();
      const bool general =
          profile.business && profile.business->pdfTemplate && profile.business->pdfTemplate->id == templateId;
      if (general) {
        // Copied out first, because the reload may replace the profile it comes from.
        const std::optional<QString> businessId = profile.business->id;
        if (operation == Operation::update) {
          co_await business->loadCachedBusiness(businessId);
        } else {
          // Not awaited, so success is published without waiting for the reload.
          runDetached(business->loadCachedBusiness(businessId), "CustomTemplatesNotifier.reload");
        }
      }
    }
  } catch (...) {
    // The failure ends here: callers get false, and the text is left in the state.
    setState(CustomTemplateState{CustomTemplateStatus::error,
                                 ErrorText::withoutApiPrefix(ErrorText::of(std::current_exception())).trimmed()});
    co_return false;
  }
  setState(CustomTemplateState{CustomTemplateStatus::success, std::nullopt});
  m_ref.invalidate(activeTemplatesProvider);
  co_return true;
}

const Provider<CustomTemplatesNotifier> customTemplatesProvider("customTemplatesProvider", [](Ref& ref) {
  return std::make_shared<CustomTemplatesNotifier>(ref);
});
