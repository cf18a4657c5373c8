#include "features/quotations/presentation/screens/quotation_detail_screen.h"

#include "features/document_kit/presentation/widgets/document_status_sheet.h"
#include "features/quotations/domain/repositories/quotation_repository.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/async_view.h"
#include "core/widgets/panel_parts.h"

#include <QPushButton>

QuotationDetailScreen::QuotationDetailScreen(ProviderContainer& container, AppRouter& router, QString quotationId,
                                             std::optional<QuotationModel> quotation, QWidget* parent)
    : DocumentDetailScreen(container, router, documentKindSpec(DocumentKind::quotation), std::move(quotationId),
                           quotation.has_value(),
                           ResponsiveExtensions::isDesktop(parent) || ResponsiveExtensions::isTabletLandscape(parent)
                               ? std::optional<int>(1920)
                               : std::nullopt,
                           {QStringLiteral("quotations_update"), QStringLiteral("quotations_delete")}, parent),
      m_quotation(std::move(quotation)) {
  m_list = container.listen(quotationProvider, [] {});
  showRecord();
  if (!m_quotation) fetchDetails();
}

QuotationDetailScreen::~QuotationDetailScreen() = default;

QCoro::Task<> QuotationDetailScreen::loadDocument(QString id) {
  QuotationRepository& repository = m_container.read(quotationRepositoryProvider);
  QPointer<QuotationDetailScreen> self(this);
  QCoro::Task<QuotationModel> request = repository.getQuotationDetail(id);
  QuotationModel loaded = co_await std::move(request);
  if (self) self->m_quotation = std::move(loaded);
}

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
  QCoro::Task<> request = notifier->activateQuotation(m_quotation->id);
  co_await std::move(request);
  if (notifier->state().status == QuotationStatus::error) co_return notifier->state().errorMessage.value_or(QString());
  co_return std::nullopt;
}

QWidget* QuotationDetailScreen::buildStatusPicker() {
  QPointer<QuotationDetailScreen> self(this);
  std::function<void()> onChange;
  if (m_quotation->isActive && may("quotations_update")) {
    onChange = [self] { runDetached(showStatusSelectorSheet(self), "QuotationDetailScreen.statusSheet"); };
  }
  const DocumentStatusParts::Card status =
      DocumentStatusParts::card(spec(), m_quotation->shownStatus(), isDark(), std::move(onChange));
  m_changeStatus = status.change;
  return status.card;
}

void QuotationDetailScreen::rendered() {
  // A reload with the quotation held keeps it on screen, its actions held back
  // until the reply.
  if (m_preview) m_preview->setDocumentActionsEnabled(!m_acting && !isLoading());
}

DocumentPreviewScreen* QuotationDetailScreen::buildPreview() {
  QPointer<QuotationDetailScreen> self(this);
  QuotationPreviewInputs in;
  in.quotation = *m_quotation;
  in.showDocumentActions = true;
  if (may("quotations_update")) {
    in.onConvertToInvoice = [self] { runDetached(confirmConvert(self), "QuotationDetailScreen.convert"); };
  }
  if (may("quotations_delete")) {
    in.onDelete = [self] { runDetached(confirmDelete(self), "QuotationDetailScreen.delete"); };
  }
  in.statusPanel = buildStatusPicker();
  m_preview = new QuotationStep3Screen(m_container, m_router, std::move(in), states());
  m_preview->setDocumentActionsEnabled(!m_acting);
  return m_preview;
}

QCoro::Task<> QuotationDetailScreen::showStatusSelectorSheet(QPointer<QuotationDetailScreen> self) {
  // While a load or a change is on its way the quotation on screen may be stale.
  if (!self || !self->m_quotation || self->isLoading()) co_return;
  const QString current = self->m_quotation->status.wire().toLower();
  QCoro::Task<std::optional<QString>> sheet = DocumentStatusParts::choose(self, self->spec(), current, self->isDark());
  const std::optional<QString> chosen = co_await std::move(sheet);
  if (!self || !chosen || *chosen == current) co_return;
  co_await updateStatus(self, *chosen);
}

QCoro::Task<> QuotationDetailScreen::updateStatus(QPointer<QuotationDetailScreen> self, QString status) {
  if (!self || !self->m_quotation || self->isLoading()) co_return;
  if (!self->may("quotations_update")) co_return;
  self->setLoading(true);
  self->render();
  const QString id = self->m_quotation->id;
  const std::shared_ptr<QuotationNotifier> notifier = self->m_container.readShared(quotationProvider);
  try {
    QCoro::Task<std::optional<QuotationModel>> request = notifier->changeQuotationStatus(id, status);
    const std::optional<QuotationModel> updated = co_await std::move(request);
    if (updated) {
      AppToast::showSuccess(QStringLiteral("Status updated to ") + status.toUpper() + QStringLiteral(" successfully!"));
      if (!self) co_return;
      self->m_quotation = updated;
      self->showRecord();
      runDetached(notifier->fetchQuotations(), "QuotationDetailScreen.reloadList");
    } else {
      const QString message = notifier->state().errorMessage.value_or(QString());
      AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to update quotation status") : message);
    }
  } catch (const std::exception& e) {
    AppToast::showError(ErrorText::userMessage(e));
  }
  if (!self) co_return;
  self->setLoading(false);
  self->render();
}

QCoro::Task<> QuotationDetailScreen::confirmConvert(QPointer<QuotationDetailScreen> self) {
  if (!self || !self->m_quotation || self->m_acting) co_return;
  const QString number =
      self->m_quotation->quotationNumber.isEmpty() ? QStringLiteral("Draft") : self->m_quotation->quotationNumber;
  const DocumentKindSpec& into = documentKindSpec(self->spec().follows.front());
  Question question{QStringLiteral("Convert Quotation"),
                    QStringLiteral("Are you sure you want to convert \"") + number +
                        QStringLiteral("\" to a dynamic ") + into.lower() +
                        QStringLiteral("? This creates a payable record."),
                    QStringLiteral("Convert"),
                    Tokens::light().brand,
                    std::nullopt,
                    QStringLiteral("convertQuotationDialog")};
  const bool yes = co_await ask(self, std::move(question), self->isDark());
  if (!self || !yes) co_return;
  co_await runDocumentAction(self, true);
}

QCoro::Task<> QuotationDetailScreen::confirmDelete(QPointer<QuotationDetailScreen> self) {
  if (!self || !self->m_quotation || self->m_acting) co_return;
  Question question{QStringLiteral("Delete Quotation"),
                    QStringLiteral("Are you sure you want to delete this quotation? This action cannot be undone."),
                    QStringLiteral("Delete"),
                    Tokens::light().danger,
                    std::nullopt,
                    QStringLiteral("deleteQuotationDialog")};
  const bool yes = co_await ask(self, std::move(question), self->isDark());
  if (!self || !yes) co_return;
  co_await runDocumentAction(self, false);
}

QCoro::Task<> QuotationDetailScreen::runDocumentAction(QPointer<QuotationDetailScreen> self, bool convert) {
  // One conversion or deletion at a time: a second press while one runs does
  // nothing, so one press makes one invoice.
  if (!self || !self->m_quotation || self->m_acting) co_return;
  if (!self->may(convert ? "quotations_update" : "quotations_delete")) co_return;
  self->m_acting = true;
  if (self->m_preview) self->m_preview->setDocumentActionsEnabled(false);
  const QString id = self->m_quotation->id;
  const std::shared_ptr<QuotationNotifier> notifier = self->m_container.readShared(quotationProvider);
  bool done = false;
  if (convert) {
    QCoro::Task<QuotationConversion> request = notifier->convertToInvoice(id);
    // The conversion is the convert call's answer: a list reload that failed
    // afterwards does not make it a failure to be tried again.
    const QuotationConversion result = co_await std::move(request);
    switch (result) {
      case QuotationConversion::converted:
        AppToast::showSuccess(QStringLiteral("Quotation converted to Invoice successfully!"));
        done = true;
        break;
      case QuotationConversion::convertedListNotReloaded:
        AppToast::showWarning(
            QStringLiteral("Quotation converted to Invoice successfully! The quotation list could not be reloaded."));
        done = true;
        break;
      case QuotationConversion::failed: {
        const QString message = notifier->state().errorMessage.value_or(QString());
        AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to convert quotation") : message);
        break;
      }
    }
  } else {
    QCoro::Task<bool> request = notifier->removeQuotation(id);
    done = co_await std::move(request);
    if (done) {
      AppToast::showSuccess(QStringLiteral("Quotation deleted successfully"));
    } else {
      const QString message = notifier->state().errorMessage.value_or(QString());
      AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to delete quotation") : message);
    }
  }
  if (!self) co_return;
  self->m_acting = false;
  if (done) {
    self->leave();
    co_return;
  }
  if (self->m_preview) self->m_preview->setDocumentActionsEnabled(true);
}
