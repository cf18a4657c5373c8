/*
 * Turns a supplier's goods received notes and outsourced repair jobs into the entries that the
 * shared ledger page shows. Each source pairs a fixed spec, which sets the tab's texts, chips and
 * routes, with static functions that map records to entries. Those functions work from their
 * arguments alone: the currency symbol, the palette and, for notes, the current time are passed
 * in. Refreshing is common to both sources and reads the supplier's detail again through its
 * provider.
 */
#include "features/vendors/presentation/widgets/vendor_record_sources.h"

#include "features/vendors/presentation/providers/vendor_account_provider.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"

namespace {

// Both tabs open the record's page and leave the account as it was read.
LedgerKindSpec vendorSourcesSpec() {
  // The settings both kinds share; each kindSpec() starts from this copy and fills in its own
  // texts.
  LedgerKindSpec s;
  s.reloadOnReturn = false;
  s.days = LedgerDays::sriLanka;
  s.offersClearFilters = true;
  s.fitsPage = true;
  return s;
}

QString vendorSourcesDay(const std::optional<QDateTime>& when) {
  // Shifted to Sri Lanka time before formatting, as the day can differ: 20:00 UTC on 1 March is
  // 01:30 on 2 March there, so it reads "Mar 02".
  return when ? AppDateUtils::formatWith(TimeSyncService::toSriLanka(*when), QStringLiteral("MMM dd, yyyy"))
              : QStringLiteral("No Date");
}

}  // namespace

void VendorRecordSource::refresh() {
  // Starts the fetch and returns without waiting for it; the string labels the task. The container
  // is held by reference, so it has to outlive the source.
  runDetached(m_container.read(vendorDetailProvider(m_vendorId)).fetchDetail(m_vendorId), "VendorRecordSource.refresh");
}

const LedgerKindSpec& VendorGrnSource::spec() const { return kindSpec(); }

const LedgerKindSpec& VendorGrnSource::kindSpec() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid and spec() can hand out the same object.
  static const LedgerKindSpec spec = [] {
    LedgerKindSpec s = vendorSourcesSpec();
    s.key = QStringLiteral("vendorGrns");
    s.permission = QStringLiteral("vendors");
    s.tabName = QStringLiteral("GRNs");
    s.listName = QStringLiteral("Goods received notes");
    s.detailRoute = QStringLiteral("/grns/");
    s.searchHint = QStringLiteral("Search GRNs by number, product, serial...");
    s.statusChips = {{QStringLiteral("All"), QString()},
                     {QStringLiteral("Drafts"), QStringLiteral("DRAFT")},
                     {QStringLiteral("Received"), QStringLiteral("RECEIVED")}};
    s.emptyFiltered = QStringLiteral("No Goods Received Notes matching the search/filters.");
    s.emptyAll = QStringLiteral("No Goods Received Notes associated with this supplier.");
    return s;
  }();
  return spec;
}

QString VendorGrnSource::lineSummary(const GrnModel& note) {
  QStringList parts;
  for (const GrnItemModel& line : note.items) {
    // Up to 15 significant digits, with ".0" added to whole numbers: 5 becomes "5.0" and 2.5
    // stays. A value long enough for exponent form, such as "1e+15", is left alone, since a suffix
    // would spoil it.
    QString quantity = QString::number(line.quantityReceived, 'g', 15);
    if (!quantity.contains(QLatin1Char('.')) && !quantity.contains(QLatin1Char('e'))) quantity += QStringLiteral(".0");
    parts << line.productName + QStringLiteral(" (x") + quantity + QLatin1Char(')');
  }
  return parts.join(QStringLiteral(", "));
}

LedgerEntry VendorGrnSource::entry(const GrnModel& note, const QString& symbol, const QDateTime& nowUtc,
                                   const VendorAccountRows::Palette& c) {
  LedgerEntry e;
  e.id = note.id;
  e.title = note.grnNumber.isEmpty() ? QStringLiteral("GRN-Pending") : note.grnNumber;
  if (!note.supplierInvoiceNumber.isEmpty()) e.lines << QStringLiteral("Inv: ") + note.supplierInvoiceNumber;
  e.lines << vendorSourcesDay(note.grnDate);
  e.summary = lineSummary(note);
  const bool overdue = note.isOverdue(nowUtc);
  // The first match wins, so payment comes before lateness: a part-paid note past its due date
  // says PARTIAL, and only its balance below turns red. OVERDUE is left for late notes that are
  // neither fully nor partly paid.
  if (note.isFullyPaid()) {
    e.pillText = QStringLiteral("PAID");
    e.pillColor = c.green;
  } else if (note.isPartiallyPaid()) {
    e.pillText = QStringLiteral("PARTIAL");
    e.pillColor = c.orange;
  } else if (overdue) {
    e.pillText = QStringLiteral("OVERDUE");
    e.pillColor = c.red;
  } else {
    e.pillText = QStringLiteral("CREDIT");
    e.pillColor = c.deepOrange;
  }
  // The wire value is kept as it is in status; the upper-case copy serves the pill and the colour
  // test, where anything but DRAFT is green.
  e.status = note.status.wire();
  e.secondPillText = e.status.toUpper();
  e.secondPillColor = e.secondPillText == QLatin1String("DRAFT") ? c.amber : c.green;
  e.amountText = CurrencyNumExt::toCurrencyDisplay(note.totalAmount, symbol);
  e.amountColor = c.text;
  // A zero or negative balance leaves the balance text unset.
  if (note.balanceAmount > 0) {
    e.balanceText = QStringLiteral("Bal: ") + CurrencyNumExt::toCurrencyDisplay(note.balanceAmount, symbol);
    e.balanceColor = overdue ? c.red : c.orange;
  }
  e.filterDate = note.grnDate;
  e.searchTexts = {note.grnNumber, note.supplierInvoiceNumber, note.notes};
  // Product names and serials are added, so a search can find a note by what was delivered as well
  // as by its own numbers.
  for (const GrnItemModel& line : note.items) {
    e.searchTexts << line.productName;
    for (const GrnSerialEntry& serials : line.serialNumbers) e.searchTexts << serials.serials;
  }
  return e;
}

QList<LedgerEntry> VendorGrnSource::entries(const QList<GrnModel>& notes, const QString& symbol,
                                            const QDateTime& nowUtc, const VendorAccountRows::Palette& colors) {
  QList<LedgerEntry> out;
  out.reserve(notes.size());
  // One nowUtc serves the whole list, so all its notes are judged overdue against the same moment.
  for (const GrnModel& note : notes) out << entry(note, symbol, nowUtc, colors);
  return out;
}

const LedgerKindSpec& VendorRepairSource::spec() const { return kindSpec(); }

const LedgerKindSpec& VendorRepairSource::kindSpec() {
  // Kept once, like the notes' spec, but with payment chips as well, because a repair has a
  // payment status beside its outsourcing status.
  static const LedgerKindSpec spec = [] {
    LedgerKindSpec s = vendorSourcesSpec();
    s.key = QStringLiteral("vendorRepairs");
    s.permission = QStringLiteral("repairs");
    s.tabName = QStringLiteral("Repairs");
    s.tabIcon = LineIcon::wrench;
    s.listName = QStringLiteral("Outsourced repairs");
    s.detailRoute = QStringLiteral("/repairs/");
    s.emptyIcon = LineIcon::wrench;
    s.searchHint = QStringLiteral("Search repairs by number, customer, item, serial...");
    s.statusChips = {{QStringLiteral("All Statuses"), QString()},
                     {QStringLiteral("Sent For Repair"), QStringLiteral("SENT_FOR_REPAIR")},
                     {QStringLiteral("Repaired"), QStringLiteral("REPAIRED")},
                     {QStringLiteral("Unrepairable"), QStringLiteral("UNREPAIRABLE")},
                     {QStringLiteral("Returned to Store"), QStringLiteral("RETURNED_TO_STORE")}};
    s.paymentChips = {{QStringLiteral("All Payments"), QString()},
                      {QStringLiteral("Paid"), QStringLiteral("paid")},
                      {QStringLiteral("Unpaid"), QStringLiteral("unpaid")}};
    s.emptyFiltered = QStringLiteral("No outsourced repairs matching the search/filters.");
    s.emptyAll = QStringLiteral("No outsourced repairs associated with this supplier.");
    return s;
  }();
  return spec;
}

LedgerEntry VendorRepairSource::entry(const RepairModel& job, const QString& symbol,
                                      const VendorAccountRows::Palette& c) {
  LedgerEntry e;
  e.id = job.id;
  e.title = job.repairNumber;
  // Stays empty when the job has no customer. The "Unknown Customer" placeholder goes only into
  // the shown line, not into the search texts.
  const QString customer = job.customer ? job.customer->customerName : QString();
  e.lines << vendorSourcesDay(job.createdAt);
  e.lines << QStringLiteral("Customer: ") + (job.customer ? customer : QStringLiteral("Unknown Customer"));
  e.status = job.outsourceStatus;
  const QString status = job.outsourceStatus.toUpper();
  // Grey stands for a status that none of the tests below knows. They compare the upper-case copy,
  // so the stored letter case does not matter.
  e.pillColor = c.grey;
  if (status == QLatin1String("SENT_FOR_REPAIR")) e.pillColor = c.amber;
  if (status == QLatin1String("REPAIRED")) e.pillColor = c.green;
  if (status == QLatin1String("UNREPAIRABLE")) e.pillColor = c.red;
  if (status == QLatin1String("RETURNED_TO_STORE")) e.pillColor = c.blue;
  // Works on a copy, since replace() changes its string in place: SENT_FOR_REPAIR is shown as
  // "SENT FOR REPAIR".
  e.pillText = QString(status).replace(QLatin1Char('_'), QLatin1Char(' '));
  e.paymentStatus = job.outsourcePaymentStatus;
  // Anything but "paid", in whatever letter case, counts as not paid and gets the red pill, an
  // empty value included.
  const bool paid = job.outsourcePaymentStatus.compare(QLatin1String("paid"), Qt::CaseInsensitive) == 0;
  e.secondPillText = job.outsourcePaymentStatus.toUpper();
  e.secondPillColor = paid ? c.green : c.red;
  e.amountText = CurrencyNumExt::toCurrencyDisplay(job.outsourceCost, symbol);
  e.amountColor = c.text;
  e.filterDate = job.createdAt;
  e.searchTexts = {job.repairNumber, customer, job.notes.value_or(QString()), job.internalNotes.value_or(QString()),
                   job.outsourceTrackingNumber.value_or(QString())};
  for (const RepairItemModel& device : job.items) {
    e.searchTexts << device.itemName << device.serialNumber << device.issueDescription;
  }
  for (const RepairUsedItemModel& part : job.usedItems) {
    // A used part without its product record is still searchable, by its product id.
    e.searchTexts << (part.product ? part.product->name : part.productId);
    e.searchTexts << part.serialNumbers;
  }
  return e;
}

QList<LedgerEntry> VendorRepairSource::entries(const QList<RepairModel>& jobs, const QString& symbol,
                                               const VendorAccountRows::Palette& colors) {
  QList<LedgerEntry> out;
  out.reserve(jobs.size());
  for (const RepairModel& job : jobs) out << entry(job, symbol, colors);
  return out;
}
