#pragma once

// The workshop queue as plain values: which tab a job's status belongs to, the
// selection by branch and search, the status chip, the card's chips, the
// action of a card and the notices of its confirm and dispatch.

#include "features/repairs/data/models/repair_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace WorkshopQueue {

enum class Tab { inbound = 0, workbench = 1, done = 2 };
inline constexpr int kTabCount = 3;

// The nine statuses the queue loads, in tab order.
[[nodiscard]] const QStringList& statuses();
// The tab of a status, whatever its case; none for a status outside the queue.
[[nodiscard]] std::optional<Tab> tabOf(const QString& status);

[[nodiscard]] QString tabLabel(Tab tab);
[[nodiscard]] QString emptyTitle(Tab tab);
[[nodiscard]] QString emptyText(Tab tab);

// The jobs of each tab in the order given: at the active branch (workshop or
// current location) unless none is active, and matching the search (number,
// client, any device's name or serial, whatever the case) when one is typed.
using Split = std::array<QList<RepairModel>, kTabCount>;
[[nodiscard]] Split select(const QList<RepairModel>& jobs, const std::optional<QString>& branchId,
                           const QString& search);
// What the search looks in, lower-cased once per job: its number, its client
// and every device's name and serial, a line each.
[[nodiscard]] QString searchText(const RepairModel& job);
// The same selection as positions in `jobs`, searching `haystacks` (one
// searchText per job) so a keystroke copies and lower-cases nothing.
using Rows = std::array<QList<int>, kTabCount>;
[[nodiscard]] Rows selectRows(const QList<RepairModel>& jobs, const QStringList& haystacks,
                              const std::optional<QString>& branchId, const QString& search);

[[nodiscard]] QString statusLabel(const QString& status);

[[nodiscard]] QString customerName(const RepairModel& job);
[[nodiscard]] QString intakeChip(const RepairModel& job);
// Only when the hand-over branch differs from the intake branch.
[[nodiscard]] std::optional<QString> handoverChip(const RepairModel& job);
// "+2 more" for three devices; none for fewer than two.
[[nodiscard]] std::optional<QString> moreDevicesChip(const RepairModel& job);

// What a card offers at its right.
enum class Action { confirmReceipt, openJob, dispatch, markPickup, inTransitTag, readyTag };
[[nodiscard]] Action actionOf(Tab tab, const RepairModel& job);
[[nodiscard]] QString actionText(Action action, const RepairModel& job);
[[nodiscard]] bool isButton(Action action);

// The hand-over branch picked by default: the hand-over branch, else the intake one.
[[nodiscard]] std::optional<QString> handoverTarget(const RepairModel& job);

[[nodiscard]] QString receivedNotice(const RepairModel& job);
// The job as it was before the dispatch and the branch chosen.
[[nodiscard]] QString dispatchedNotice(const RepairModel& job, const QString& branchId, const QString& branchName);

}  // namespace WorkshopQueue
