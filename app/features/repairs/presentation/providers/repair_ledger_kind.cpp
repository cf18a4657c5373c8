/*
 * Turns the jobs of the repair list into rows for the customer page and describes the tab that
 * shows them. Registration hands over a factory, which joins three things for a given container:
 * one shared spec, a function that maps a RepairState to entries, and the list's own fetch method.
 * The mapping copies the amounts as the job carries them and calculates none.
 */
#include "features/repairs/presentation/providers/repair_ledger_kind.h"

#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/utils/repair_status_utils.h"

#include "core/theme/status_look.h"

namespace {

LedgerKindSpec repairLedgerSpec() {
  LedgerKindSpec s;
  s.key = QStringLiteral("repairs");
  s.permission = QStringLiteral("repairs");
  s.page = LedgerPageKind::document;
  s.tabName = QStringLiteral("Repairs");
  s.tabIcon = LineIcon::wrench;
  s.shownWhenEmpty = false;
  s.detailRoute = QStringLiteral("/repairs/");
  s.emptyIcon = LineIcon::wrench;
  s.searchHint = QStringLiteral("Search Repairs by ID, notes, items...");
  s.statusChips = {{QStringLiteral("All Statuses"), QString()}};
  using S = RepairJobStatus;
  // Labels and values come from StatusLooks instead of being written out here; a status missing
  // from this list gets no chip.
  for (const auto& [label, value] : StatusLooks::chipsOf(
           {S::received, S::diagnosing, S::waitingParts, S::inProgress, S::repaired, S::returned, S::cancelled})) {
    s.statusChips.append({label, value});
  }
  s.paymentChips = {{QStringLiteral("All Payments"), QString()},
                    {QStringLiteral("Paid"), QStringLiteral("paid")},
                    {QStringLiteral("Unpaid"), QStringLiteral("unpaid")}};
  s.emptyFiltered = QStringLiteral("No matching repairs found");
  s.emptyAll = QStringLiteral("No Repairs recorded yet");
  return s;
}

LedgerEntry repairLedgerEntry(const RepairModel& job) {
  LedgerEntry e;
  e.id = job.id;
  // A job without a customer gets an empty id here and is not left out of the entries.
  e.customerId = job.customerId.value_or(QString());
  e.title = job.repairNumber;
  e.subtitle =
      QStringLiteral("Created: ") + (job.createdAt ? LedgerDates::day(*job.createdAt) : QStringLiteral("Date not set"));
  e.note = job.notes.value_or(QString());
  e.pillText = RepairStatusUtils::ledgerLabel(job.status.wire());
  e.pillColor = StatusLooks::colorOf(job.status);
  e.amount = job.grandTotal;
  e.paidAmount = job.paidAmount;
  e.balanceAmount = job.balanceAmount;
  e.status = job.status.wire();
  e.paymentStatus = job.paymentStatus.wire();
  e.filterDate = job.createdAt;
  // Each text is added separately: a job with two devices has six, its number, its notes, and a
  // name and serial number for each device.
  e.searchTexts << job.repairNumber << job.notes.value_or(QString());
  for (const RepairItemModel& device : job.items) e.searchTexts << device.itemName << device.serialNumber;
  e.record = job;
  return e;
}

QList<LedgerEntry> repairLedgerEntries(const RepairState& state) {
  QList<LedgerEntry> out;
  for (const RepairModel& job : state.repairs) out.append(repairLedgerEntry(job));
  return out;
}

}  // namespace

void registerRepairLedgerKind(CustomerLedgerRegistry& registry) {
  registry.registerKind(QStringLiteral("repairs"), [](ProviderContainer& container) {
    // The spec needs nothing from the container, so one copy, built when the factory first runs,
    // serves every later call.
    static const LedgerKindSpec spec = repairLedgerSpec();
    return std::make_shared<PagedListLedgerKind<RepairNotifier, RepairFilters>>(
        container, repairProvider, spec, &repairLedgerEntries, &RepairNotifier::fetchRepairs);
  });
}
