/*
 * Sorts repair jobs into the three workshop tabs and words what each card shows and offers. A
 * job's status picks its tab through its position in the statuses list; selectRows then applies
 * the branch and search filters and returns positions, which select turns into copies of the jobs.
 * The card's action follows from the tab, and in the last tab also from the status and the
 * branches involved. The functions keep no state between calls beyond the constant status list.
 */
#include "features/repairs/presentation/utils/workshop_queue_rules.h"

namespace WorkshopQueue {

namespace {

bool workshopQueueGiven(const std::optional<QString>& text) { return text && !text->isEmpty(); }

QString customerNameOrEmpty(const RepairModel& job) { return job.customer ? job.customer->customerName : QString(); }

}  // namespace

const QStringList& statuses() {
  // The order carries meaning, because tabOf cuts this list by index: 0 is inbound, 1 to 4 the
  // workbench, 5 to 8 done. Inserting or moving a status means adjusting those bounds.
  static const QStringList all{"sent_to_workshop", "workshop_received", "in_progress",
                               "diagnosing",       "waiting_for_parts", "repaired",
                               "completed",        "sent_to_handover",  "ready_for_pickup"};
  return all;
}

std::optional<Tab> tabOf(const QString& status) {
  // Asked for every job on every keystroke: compared in place, nothing
  // copied; the back end's own spelling first, then any other case.
  const QStringList& all = statuses();
  qsizetype at = all.indexOf(status);
  // Runs only when the exact search found nothing, and stops at the first hit because at is then
  // no longer negative. "In_Progress" misses above, matches at index 2 here and lands on the
  // workbench.
  for (qsizetype i = 0; at < 0 && i < all.size(); ++i) {
    if (all.at(i).compare(status, Qt::CaseInsensitive) == 0) at = i;
  }
  if (at < 0) return std::nullopt;
  if (at == 0) return Tab::inbound;
  return at <= 4 ? Tab::workbench : Tab::done;
}

QString tabLabel(Tab tab) {
  switch (tab) {
    case Tab::inbound:
      return QStringLiteral("Inbound");
    case Tab::workbench:
      return QStringLiteral("On Workbench");
    case Tab::done:
      // The last case leaves the switch for the final return, so the function returns a text on
      // every path. The other switches here are built the same way.
      break;
  }
  return QStringLiteral("Ready / Done");
}

QString emptyTitle(Tab tab) {
  switch (tab) {
    case Tab::inbound:
      return QStringLiteral("No Inbound Devices");
    case Tab::workbench:
      return QStringLiteral("No Active Repairs on Workbench");
    case Tab::done:
      break;
  }
  return QStringLiteral("No Completed Repairs");
}

QString emptyText(Tab tab) {
  switch (tab) {
    case Tab::inbound:
      return QStringLiteral("Devices dispatched from intake branches will appear here awaiting receipt confirmation.");
    case Tab::workbench:
      return QStringLiteral("Repairs received at the workshop and currently being diagnosed or serviced appear here.");
    case Tab::done:
      break;
  }
  return QStringLiteral("Finished repair jobs awaiting pickup or branch dispatch will appear here.");
}

QString searchText(const RepairModel& job) {
  QStringList parts{job.repairNumber, customerNameOrEmpty(job)};
  for (const RepairItemModel& d : job.items) parts << d.itemName << d.serialNumber;
  // The line break between fields keeps a one-line query from matching across the end of one field
  // and the start of the next.
  return parts.join(QLatin1Char('\n')).toLower();
}

// The haystacks must run parallel to the jobs, built by searchText in the same order: they are
// read by the job's index once a search is typed. With a blank search they are not read.
Rows selectRows(const QList<RepairModel>& jobs, const QStringList& haystacks, const std::optional<QString>& branchId,
                const QString& search) {
  Rows out;
  const QString q = search.trimmed().toLower();
  for (int i = 0; i < jobs.size(); ++i) {
    const RepairModel& job = jobs.at(i);
    const std::optional<Tab> tab = tabOf(job.status.wire());
    if (!tab) continue;
    // Either location is enough to keep a job. An unset location never equals a set branch, so a
    // job with neither is dropped while a branch is active.
    if (branchId && job.workshopLocationId != branchId && job.currentLocationId != branchId) continue;
    if (!q.isEmpty() && !haystacks.at(i).contains(q)) continue;
    // The enum values serve as array indexes, so they must stay 0 to kTabCount - 1.
    out[static_cast<int>(*tab)].append(i);
  }
  return out;
}

Split select(const QList<RepairModel>& jobs, const std::optional<QString>& branchId, const QString& search) {
  QStringList haystacks;
  for (const RepairModel& job : jobs) haystacks << searchText(job);
  const Rows rows = selectRows(jobs, haystacks, branchId, search);
  Split out;
  for (int t = 0; t < kTabCount; ++t) {
    for (int i : rows.at(t)) out[t].append(jobs.at(i));
  }
  return out;
}

QString statusLabel(const QString& status) {
  const QString s = status.toLower();
  if (s == QLatin1String("sent_to_workshop")) return QStringLiteral("Inbound to Workshop");
  if (s == QLatin1String("workshop_received")) return QStringLiteral("Received at Workshop");
  if (s == QLatin1String("diagnosing")) return QStringLiteral("Diagnosing");
  // The label covers "under_repair" as well, though that status is not in the queue's list and so
  // has no tab.
  if (s == QLatin1String("in_progress") || s == QLatin1String("under_repair")) return QStringLiteral("Under Repair");
  if (s == QLatin1String("waiting_for_parts")) return QStringLiteral("Waiting for Parts");
  if (s == QLatin1String("sent_to_handover")) return QStringLiteral("Dispatched to Branch");
  if (s == QLatin1String("ready_for_pickup")) return QStringLiteral("Ready for Pickup");
  if (s == QLatin1String("repaired") || s == QLatin1String("completed")) return QStringLiteral("Repaired");
  // Works on a copy because replace edits in place; "on_hold" reads "ON HOLD".
  return QString(status).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

QString customerName(const RepairModel& job) {
  const QString name = customerNameOrEmpty(job);
  return name.isEmpty() ? QStringLiteral("Walk-in Client") : name;
}

QString intakeChip(const RepairModel& job) {
  return QStringLiteral("INTAKE: ") +
         (workshopQueueGiven(job.intakeLocationName) ? *job.intakeLocationName : QStringLiteral("Main Branch"));
}

std::optional<QString> handoverChip(const RepairModel& job) {
  // Compares branch names, not ids.
  if (!workshopQueueGiven(job.handoverLocationName) || job.handoverLocationName == job.intakeLocationName) {
    return std::nullopt;
  }
  return QStringLiteral("HANDOVER: ") + *job.handoverLocationName;
}

std::optional<QString> moreDevicesChip(const RepairModel& job) {
  if (job.items.size() < 2) return std::nullopt;
  return QStringLiteral("+") + QString::number(job.items.size() - 1) + QStringLiteral(" more");
}

std::optional<QString> handoverTarget(const RepairModel& job) {
  if (workshopQueueGiven(job.handoverLocationId)) return job.handoverLocationId;
  if (workshopQueueGiven(job.intakeLocationId)) return job.intakeLocationId;
  return std::nullopt;
}

Action actionOf(Tab tab, const RepairModel& job) {
  if (tab == Tab::inbound) return Action::confirmReceipt;
  if (tab == Tab::workbench) return Action::openJob;
  const QString s = job.status.wire().toLower();
  if (s == QLatin1String("sent_to_handover")) return Action::inTransitTag;
  if (s == QLatin1String("ready_for_pickup")) return Action::readyTag;
  // Past the two tags the choice is whether the device still has to travel. Target "B1" with the
  // workshop at "W1" gives dispatch; both "B1" gives markPickup. An unknown present place with a
  // known target also gives dispatch, and no target at all gives markPickup.
  const std::optional<QString> target = handoverTarget(job);
  const std::optional<QString> here =
      workshopQueueGiven(job.workshopLocationId) ? job.workshopLocationId : job.currentLocationId;
  return target && (!workshopQueueGiven(here) || *target != *here) ? Action::dispatch : Action::markPickup;
}

QString actionText(Action action, const RepairModel& job) {
  // Only the hand-over name is used, with no fall back to the intake branch as in handoverTarget.
  const QString branch =
      workshopQueueGiven(job.handoverLocationName) ? *job.handoverLocationName : QStringLiteral("Branch");
  switch (action) {
    case Action::confirmReceipt:
      return QStringLiteral("Confirm Receipt");
    case Action::openJob:
      return QStringLiteral("Open Job");
    case Action::dispatch:
      return QStringLiteral("Dispatch");
    case Action::markPickup:
      return QStringLiteral("Mark Pickup");
    case Action::inTransitTag:
      return QStringLiteral("In-Transit to ") + branch;
    case Action::readyTag:
      break;
  }
  return QStringLiteral("Ready at ") + branch;
}

bool isButton(Action action) { return action != Action::inTransitTag && action != Action::readyTag; }

QString receivedNotice(const RepairModel& job) {
  return QStringLiteral("Device for repair ") + job.repairNumber + QStringLiteral(" received at workshop.");
}

QString dispatchedNotice(const RepairModel& job, const QString& branchId, const QString& branchName) {
  // Here the current location comes first and the workshop second, the reverse of actionOf. With
  // neither known the notice speaks of a dispatch.
  const std::optional<QString> here =
      workshopQueueGiven(job.currentLocationId) ? job.currentLocationId : job.workshopLocationId;
  if (here && *here == branchId) {
    return QStringLiteral("Repair ") + job.repairNumber + QStringLiteral(" marked ready for pickup at ") + branchName +
           QLatin1Char('.');
  }
  return QStringLiteral("Repair ") + job.repairNumber + QStringLiteral(" dispatched back to ") + branchName +
         QLatin1Char('.');
}

}  // namespace WorkshopQueue
