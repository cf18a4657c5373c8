/*
 * Turns a repair job into an invoice or quotation draft and opens the matching create page with
 * it. Both drafts share the same lines and the same foreign currency total; they differ mainly in
 * dates and status fields. Nothing is stored here: the draft travels to the page as the route's
 * argument.
 */
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_conversion_helper.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"

#include <algorithm>
#include <any>

namespace RepairConversionHelper {

namespace {

// Starts a line with no discount and no tracking; the part lines overwrite these defaults
// afterwards.
DocumentItemModel conversionLine(const QString& title, const QString& description, double quantity, double price) {
  DocumentItemModel line;
  line.title = title;
  line.description = description;
  line.quantity = quantity;
  line.unitPrice = price;
  line.discount = 0;
  line.discountType = QStringLiteral("percentage");
  line.trackingMethod = QStringLiteral("NONE");
  return line;
}

// The device must have a real id. Two empty optionals compare equal, so without this test parts
// assigned to no device would count towards a device that has no id.
bool conversionPartOf(const RepairUsedItemModel& part, const RepairItemModel& device) {
  return device.id && !device.id->isEmpty() && part.repairItemId == device.id;
}

}  // namespace

// Lists the devices, then the parts, then the down payment. A device costing 100 with two own
// parts at 15 gives a device line of 70 and a part line of 2 x 15, which together make 100 again.
QList<DocumentItemModel> linesOf(const RepairModel& job) {
  QList<DocumentItemModel> lines;
  for (const RepairItemModel& device : job.items) {
    QString d = QStringLiteral("Serial: ") + device.serialNumber + QStringLiteral(". Reported Issue: ") +
                device.issueDescription + QStringLiteral(". Condition: ") + device.condition + QStringLiteral(".");
    if (!device.diagnosticNotes.isEmpty()) d += QStringLiteral(" Diagnostic: ") + device.diagnosticNotes + '.';
    if (!device.resolutionNotes.isEmpty()) d += QStringLiteral(" Resolution: ") + device.resolutionNotes + '.';
    double ownParts = 0;
    for (const RepairUsedItemModel& p : job.usedItems) {
      if (conversionPartOf(p, device)) ownParts += p.quantity * p.unitPrice;
    }
    // Own parts are taken off because they get lines of their own. With a cost of 100 and parts
    // worth 120 the price stops at 0 instead of becoming -20.
    lines.append(conversionLine(device.itemName, d, 1, std::max(0.0, device.cost - ownParts)));
  }
  for (const RepairUsedItemModel& part : job.usedItems) {
    QString prefix;
    // A part without a device, or whose device is not found or has no name, simply gets no prefix.
    if (part.repairItemId && !part.repairItemId->isEmpty()) {
      for (const RepairItemModel& device : job.items) {
        if (device.id == part.repairItemId && !device.itemName.isEmpty()) {
          prefix = QStringLiteral("Used for: ") + device.itemName + QStringLiteral(". ");
          break;
        }
      }
    }
    const QString body = part.serialNumbers.isEmpty()
                             ? QStringLiteral("Part/material used in repair.")
                             : QStringLiteral("Serial numbers: ") + part.serialNumbers.join(QStringLiteral(", "));
    const QString title =
        part.product && !part.product->name.isEmpty() ? part.product->name : QStringLiteral("Used Part / Material");
    DocumentItemModel line = conversionLine(title, prefix + body, part.quantity, part.unitPrice);
    line.discount = part.discount;
    line.discountType = part.discountType;
    line.productId = part.productId;
    if (part.product && !part.product->trackingMethod.isEmpty()) line.trackingMethod = part.product->trackingMethod;
    // One entry per serial number, so three serials give three entries.
    for (const QString& serial : part.serialNumbers) line.serialNumbers.append(GrnSerialEntry{.serials = {serial}});
    lines.append(line);
  }
  // Entered as a negative price: 50 already paid becomes a line of -50, which lowers the sum of
  // the lines.
  if (job.paidAmount > 0) {
    lines.append(conversionLine(QStringLiteral("Down Payment Received"),
                                QStringLiteral("Payment made during repair creation."), 1, -job.paidAmount));
  }
  return lines;
}

// Converts what is still open, by division: (1000 - 200) at a rate of 4 gives 200. Without a
// currency or a positive rate there is no result, which also rules out dividing by zero.
std::optional<double> foreignGrandTotalOf(const RepairModel& job) {
  if (!job.foreignCurrency || job.foreignCurrency->isEmpty() || !job.exchangeRate || *job.exchangeRate <= 0) {
    return std::nullopt;
  }
  return (job.grandTotal - job.paidAmount) / *job.exchangeRate;
}

InvoiceModel invoiceDraft(const RepairModel& job, const QDateTime& now) {
  InvoiceModel inv;
  inv.customerId = job.customerId;
  inv.customer = job.customer;
  // 604800 seconds are 7 days.
  inv.dueDate = now.addSecs(604800);
  inv.items = linesOf(job);
  inv.taxRate = job.taxRate;
  inv.discount = job.discount;
  // The job's discount is carried over as an amount, hence the zero percentage below.
  inv.discountType = QStringLiteral("fixed");
  inv.discountPercentage = 0;
  inv.serviceCharge = 0;
  inv.applyServiceCharge = true;
  inv.notes = job.notes;
  inv.paymentStatus = InvoicePaymentStatus::unpaid;
  inv.returnStatus = InvoiceReturnStatus::none;
  inv.isActive = true;
  inv.repairId = job.id;
  inv.foreignCurrency = job.foreignCurrency;
  inv.exchangeRate = job.exchangeRate;
  inv.foreignGrandTotal = foreignGrandTotalOf(job);
  return inv;
}

QuotationModel quotationDraft(const RepairModel& job, const QDateTime& now) {
  QuotationModel q;
  // A job without a customer id gives an empty string here, whereas the invoice draft takes the
  // optional as it is.
  q.customerId = job.customerId.value_or(QString());
  q.customer = job.customer;
  q.issueDate = now;
  // 1209600 seconds are 14 days.
  q.expiryDate = now.addSecs(1209600);
  q.items = linesOf(job);
  q.taxRate = job.taxRate;
  q.discount = job.discount;
  q.discountType = QStringLiteral("fixed");
  q.discountPercentage = 0;
  q.serviceCharge = 0;
  q.applyServiceCharge = true;
  q.notes = job.notes;
  q.status = QuotationDocumentStatus::draft;
  q.isActive = true;
  q.repairId = job.id;
  q.foreignCurrency = job.foreignCurrency;
  q.exchangeRate = job.exchangeRate;
  q.foreignGrandTotal = foreignGrandTotalOf(job);
  return q;
}

namespace {

// Path and draft are taken by value so that they live in the coroutine frame while the page is
// open. The page's result is dropped.
QCoro::Task<> conversionOpen(AppRouter* router, QString path, std::any draft) {
  QCoro::Task<std::any> page = router->push(std::move(path), std::move(draft));
  co_await std::move(page);
}

}  // namespace

// Returns without waiting for the page. The draft is a snapshot of the job at this moment, dated
// by the time service's clock.
void convertToInvoice(AppRouter& router, const RepairModel& job) {
  runDetached(conversionOpen(&router, QStringLiteral("/invoices/create"),
                             std::any(invoiceDraft(job, TimeSyncService::instance().nowLocal()))),
              "RepairConversion.invoice");
}

// Works like convertToInvoice, but the argument holds a QuotationModel, the type the receiver has
// to name to unpack it.
void convertToQuotation(AppRouter& router, const RepairModel& job) {
  runDetached(conversionOpen(&router, QStringLiteral("/quotations/create"),
                             std::any(quotationDraft(job, TimeSyncService::instance().nowLocal()))),
              "RepairConversion.quotation");
}

}  // namespace RepairConversionHelper
