/*
 * Gives the shared export and share actions what they need for an invoice: a callback that builds
 * the detail map and one that asks the repository for the public link. Both run later, when an
 * action is used.
 */
#include "features/invoices/presentation/utils/invoice_share_helper.h"

#include "features/invoices/domain/repositories/invoice_repository.h"

#include "core/services/time_sync_service.h"

// The link callback keeps a reference to the container, which must therefore outlive this helper.
InvoiceShareHelper::InvoiceShareHelper(ProviderContainer& container, std::function<bool()> isSaved,
                                       WorkingInvoice working, LoadingDialog& loadingDialog, QWidget* page)
    : InvoiceShareBase(
          container, std::move(isSaved), std::move(working),
          [](const InvoiceModel& invoice, const BillToDetails& customer) {
            // The clock is read at each call, not once at construction.
            return docDetails(invoice, customer, TimeSyncService::instance().nowLocal());
          },
          [&container](QString id) { return container.read(invoiceRepositoryProvider).shareInvoice(id); },
          loadingDialog, page) {}

QVariantMap InvoiceShareHelper::docDetails(const InvoiceModel& inv, const BillToDetails& customer,
                                           const QDateTime& now) {
  QVariantMap d = commonDetails(inv, customer, true);
  d.insert(QStringLiteral("invoiceNumber"), inv.invoiceNumber);
  // The key is present even without a due date, with an invalid QVariant as its value.
  d.insert(QStringLiteral("dueDate"), inv.dueDate ? QVariant(*inv.dueDate) : QVariant());
  // The date is never blank: creation date, then `now`, stand in for a missing issue date.
  d.insert(QStringLiteral("issueDate"), inv.issueDate ? *inv.issueDate : (inv.createdAt ? *inv.createdAt : now));
  d.insert(QStringLiteral("paymentStatus"), inv.paymentStatus.wire());
  d.insert(QStringLiteral("paymentMethod"), textOrNone(inv.paymentMethod));
  d.insert(QStringLiteral("paidAmount"), inv.paidAmount);
  d.insert(QStringLiteral("balanceAmount"), inv.balanceAmount);
  d.insert(QStringLiteral("returnStatus"), inv.returnStatus.wire());
  d.insert(QStringLiteral("totalRefunded"), inv.totalRefunded);
  return d;
}
