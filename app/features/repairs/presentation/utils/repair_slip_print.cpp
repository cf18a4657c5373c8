/*
 * Prints the slip of one repair job: asks for a page size, builds the PDF and passes it to the
 * print dialog. Each awaited step needs the result of the one before, and a missing business or a
 * dismissed size dialog ends the run silently.
 */
#include "features/repairs/presentation/utils/repair_slip_print.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/repairs/presentation/utils/repair_intake_submission.h"

#include "core/errors/error_text.h"
#include "core/utils/app_toast.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"
#include "shared/utils/pdf/documents/pdf_kind.h"
#include "shared/widgets/share_calls.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcRepairSlip, "kavori.repairs.slip")

namespace RepairSlipPrint {

QCoro::Task<> print(QWidget* context, ProviderContainer& container, RepairModel job) {
  // The widget may be destroyed while the size dialog is awaited; this pointer then turns null,
  // which the raw one would not.
  const QPointer<QWidget> alive(context);
  const std::optional<BusinessModel> business = container.read(businessProvider).state().business;
  if (!business) co_return;
  QCoro::Task<std::optional<QString>> ask = showPdfPageSizeDialog(context, business->pdfSettings.pageSize);
  const std::optional<QString> size = co_await std::move(ask);
  if (!alive || !size) co_return;
  try {
    // The chosen size goes into a separate profile for this print, leaving the loaded one
    // unchanged.
    const BusinessModel sized = PdfKinds::repair.withPageSize(*business, *size);
    QCoro::Task<QByteArray> build = container.read(offlinePdfGeneratorProvider).generate(PdfKinds::repair, sized, job);
    const QByteArray bytes = co_await std::move(build);
    PrintingApi* printing = ShareCalls::printing(container);
    QCoro::Task<bool> printed = ShareCalls::printPdf(printing, bytes, RepairIntake::printJobName(job));
    // A false result is only logged; a toast appears only for an exception.
    const bool done = co_await std::move(printed);
    qCDebug(lcRepairSlip) << "print dialog closed, printed:" << done;
  } catch (const std::exception& e) {
    AppToast::showError(QStringLiteral("Error generating PDF: ") + ErrorText::userMessage(e));
  }
}

}  // namespace RepairSlipPrint
