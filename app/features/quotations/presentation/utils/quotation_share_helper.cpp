/*
 * Fits the shared document share actions to quotations by giving them a detail map and a request
 * for sharing by id.
 */
#include "features/quotations/presentation/utils/quotation_share_helper.h"

#include "features/quotations/domain/repositories/quotation_repository.h"

QuotationShareHelper::QuotationShareHelper(ProviderContainer& container, std::function<bool()> isSaved,
                                           WorkingQuotation working, LoadingDialog& loadingDialog, QWidget* page)
    : QuotationShareBase(
          container, std::move(isSaved), std::move(working), &docDetails,
          [&container](QString id) { return container.read(quotationRepositoryProvider).shareQuotation(id); },
          loadingDialog, page) {}

QVariantMap QuotationShareHelper::docDetails(const QuotationModel& q, const BillToDetails& customer) {
  QVariantMap d = commonDetails(q, customer, false);
  // Inserted after the common details, so these values win if a key is already there.
  d.insert(QStringLiteral("quotationNumber"), q.quotationNumber);
  d.insert(QStringLiteral("expiryDate"), q.expiryDate);
  d.insert(QStringLiteral("issueDate"), q.issueDate);
  return d;
}
