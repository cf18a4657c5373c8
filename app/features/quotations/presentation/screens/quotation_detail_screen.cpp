#include "features/quotations/presentation/screens/quotation_detail_screen.h"

#include "features/quotations/domain/repositories/quotation_repository.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "core/providers/detached_task.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/async_view.h"
#include "core/widgets/panel_parts.h"

QuotationDetailScreen::QuotationDetailScreen(ProviderContainer& container, AppRouter& router, QString quotationId,
                                             std::optional<QuotationModel> quotation, QWidget* parent)
    : QuotationDetailBase(
          container, router, documentKindSpec(DocumentKind::quotation), std::move(quotationId), std::move(quotation),
          [](ProviderContainer& c, QString id) {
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

DocumentDetailScreen::RestoreWords QuotationDetailScreen::restoreWords() const {
  RestoreWords w{{QStringLiteral("Reactivate Quotation"),
                  QStringLiteral("Are you sure you want to reactivate and restore quotation %1? This will restore "
                                 "its active status."),
                  QStringLiteral("Reactivate"), Tokens::light().success,
                  TextColors::readable(Tokens::light().success, PanelParts::surface(isDark())),
                  QStringLiteral("reactivateQuotationDialog")},
                 QStringLiteral("Quotation %1 reactivated successfully!"),
                 QStringLiteral("Failed to reactivate quotation")};
  return w;
}

QCoro::Task<std::optional<QString>> QuotationDetailScreen::activateDocument() {
  const std::shared_ptr<QuotationNotifier> notifier = m_container.readShared(quotationProvider);
  QCoro::Task<> request = notifier->activateQuotation(m_record->id);
  co_await std::move(request);
  if (notifier->state().status == QuotationStatus::error) co_return notifier->state().errorMessage.value_or(QString());
  co_return std::nullopt;
}

DocumentPreviewScreen* QuotationDetailScreen::buildPreview() {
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
  QPointer<QuotationDetailScreen> self(this);
  const std::shared_ptr<QuotationNotifier> notifier = m_container.readShared(quotationProvider);
  QCoro::Task<std::optional<QuotationModel>> request = notifier->changeQuotationStatus(m_record->id, status);
  std::optional<QuotationModel> updated = co_await std::move(request);
  if (!updated) co_return ActionOutcome{false, true, notifier->state().errorMessage.value_or(QString())};
  if (self) self->m_record = std::move(updated);
  runDetached(notifier->fetchQuotations(), "QuotationDetailScreen.reloadList");
  co_return ActionOutcome{true, true, {}};
}

QCoro::Task<DocumentDetailScreen::ActionOutcome> QuotationDetailScreen::followDocument(DocumentKind into) {
  Q_UNUSED(into);
  const std::shared_ptr<QuotationNotifier> notifier = m_container.readShared(quotationProvider);
  QCoro::Task<QuotationConversion> request = notifier->convertToInvoice(m_record->id);
  const QuotationConversion result = co_await std::move(request);
  co_return outcomeOf(result, notifier->state().errorMessage.value_or(QString()));
}

QCoro::Task<DocumentDetailScreen::ActionOutcome> QuotationDetailScreen::deleteDocument() {
  const std::shared_ptr<QuotationNotifier> notifier = m_container.readShared(quotationProvider);
  QCoro::Task<bool> request = notifier->removeQuotation(m_record->id);
  if (co_await std::move(request)) co_return ActionOutcome{true, true, {}};
  co_return ActionOutcome{false, true, notifier->state().errorMessage.value_or(QString())};
}
