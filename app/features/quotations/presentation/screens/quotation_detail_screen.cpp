/*
 * Connects the quotation detail page to the quotation repository and the shared notifier. The base
 * class drives the page, and the overrides here supply the preview and carry out reactivation,
 * status change, conversion and deletion. Each change goes through the notifier, so the shared
 * list follows, and its result becomes an ActionOutcome whose error text is read from the
 * notifier's state.
 */
#include "features/quotations/presentation/screens/quotation_detail_screen.h"

#include "features/quotations/domain/repositories/quotation_repository.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "core/providers/detached_task.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/async_view.h"

QuotationDetailScreen::QuotationDetailScreen(ProviderContainer& container, AppRouter& router, QString quotationId,
                                             std::optional<QuotationModel> quotation, QWidget* parent)
    : QuotationDetailBase(
          container, router, documentKindSpec(DocumentKind::quotation), std::move(quotationId), std::move(quotation),
          [](ProviderContainer& c, QString id) {
            // The detail is read straight from the repository, not from the shared list, so a
            // quotation that is not in the loaded pages can be shown too.
            return c.read(quotationRepositoryProvider).getQuotationDetail(std::move(id));
          },
          ResponsiveExtensions::isDesktop(parent) || ResponsiveExtensions::isTabletLandscape(parent)
              ? std::optional<int>(1920)
              : std::nullopt,
          {QStringLiteral("quotations_update"), QStringLiteral("quotations_delete")}, parent) {
  start(quotationProvider);
}

QuotationDetailScreen::~QuotationDetailScreen() = default;

bool QuotationDetailScreen::mayRestore() const { return may("quotations_delete") && may("quotations_update"); }

QCoro::Task<std::optional<QString>> QuotationDetailScreen::activateDocument() {
  return restoreThrough(m_container.readShared(quotationProvider), &QuotationNotifier::activateQuotation, m_record->id);
}

DocumentPreviewScreen* QuotationDetailScreen::buildPreview() {
  // Needs m_record to be set, since it is dereferenced without a check. The preview gets a copy of
  // the record, so a later change of m_record does not reach it by itself.
  QuotationPreviewInputs in;
  in.quotation = *m_record;
  in.showDocumentActions = true;
  in.onConvert = followAction();
  in.onDelete = deleteAction();
  in.statusPanel = buildStatusCard();
  m_preview = new QuotationStep3Screen(m_container, m_router, std::move(in), states());
  return m_preview;
}

QCoro::Task<DocumentDetailScreen::ActionOutcome> QuotationDetailScreen::changeDocumentStatus(QString status) {
  // The page can be destroyed while the request is awaited. The QPointer then turns null, and the
  // shared_ptr in the coroutine frame keeps the notifier alive.
  QPointer<QuotationDetailScreen> self(this);
  const std::shared_ptr<QuotationNotifier> notifier = m_container.readShared(quotationProvider);
  // The id is read before the first suspension, while the page is certain to exist.
  QCoro::Task<std::optional<QuotationModel>> request = notifier->changeQuotationStatus(m_record->id, status);
  std::optional<QuotationModel> updated = co_await std::move(request);
  // A failed status change comes back as none rather than as an exception, so the message has to
  // be taken from the notifier's state.
  if (!updated) co_return ActionOutcome{false, true, notifier->state().errorMessage.value_or(QString())};
  if (self) self->m_record = std::move(updated);
  // The list is reloaded even when the page is gone, and the outcome does not wait for it.
  runDetached(notifier->fetchQuotations(), "QuotationDetailScreen.reloadList");
  co_return ActionOutcome{true, true, {}};
}

QCoro::Task<DocumentDetailScreen::ActionOutcome> QuotationDetailScreen::followDocument(DocumentKind into) {
  // The target kind is not consulted, because convertToInvoice() has a single target.
  Q_UNUSED(into);
  const std::shared_ptr<QuotationNotifier> notifier = m_container.readShared(quotationProvider);
  QCoro::Task<QuotationConversion> request = notifier->convertToInvoice(m_record->id);
  const QuotationConversion result = co_await std::move(request);
  co_return outcomeOf(result, notifier->state().errorMessage.value_or(QString()));
}

QCoro::Task<DocumentDetailScreen::ActionOutcome> QuotationDetailScreen::deleteDocument() {
  const std::shared_ptr<QuotationNotifier> notifier = m_container.readShared(quotationProvider);
  // removeQuotation() answers false on a failure instead of throwing, which makes the check below
  // the complete error handling.
  QCoro::Task<bool> request = notifier->removeQuotation(m_record->id);
  if (co_await std::move(request)) co_return ActionOutcome{true, true, {}};
  co_return ActionOutcome{false, true, notifier->state().errorMessage.value_or(QString())};
}
