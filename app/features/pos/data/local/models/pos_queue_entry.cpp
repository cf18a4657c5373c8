/*
 * Spells queue statuses for storage, writes an entry as an ordered map and looks up status changes
 * in one table. next() only answers what an entry would become and changes nothing, so its caller
 * has to store the new status or take the entry out.
 */
#include "features/pos/data/local/models/pos_queue_entry.h"

#include <array>

namespace pos_queue {

QString statusName(PosQueueStatus status) {
  switch (status) {
    case PosQueueStatus::pending:
      return QStringLiteral("pending");
    case PosQueueStatus::syncing:
      return QStringLiteral("syncing");
    case PosQueueStatus::failed:
      return QStringLiteral("failed");
    case PosQueueStatus::rejected:
      return QStringLiteral("rejected");
    case PosQueueStatus::synced:
      return QStringLiteral("synced");
    case PosQueueStatus::deadLetter:
      return QStringLiteral("dead_letter");
  }
  // Reached only by a value outside the enumeration, which is then spelled as waiting.
  return QStringLiteral("pending");
}

std::optional<PosQueueStatus> statusOf(const QJsonObject& entry) {
  const QJsonValue v = entry.value(QStringLiteral("status"));
  if (v.isUndefined() || v.isNull()) return PosQueueStatus::pending;
  // A value that is not a string becomes empty text here and matches no name, so a status of 5
  // gives none, unlike a null one, which waits.
  const QString name = v.toString();
  // A new status has to be added to this list as well as to statusName(), or entries stored with
  // it would read as unknown.
  for (PosQueueStatus s : {PosQueueStatus::pending, PosQueueStatus::syncing, PosQueueStatus::failed,
                           PosQueueStatus::rejected, PosQueueStatus::synced, PosQueueStatus::deadLetter}) {
    if (statusName(s) == name) return s;
  }
  return std::nullopt;
}

}  // namespace pos_queue

OrderedJson PosQueueEntry::toJson() const {
  OrderedJson out = OrderedJson::object();
  out.insert(QStringLiteral("localId"), localId);
  out.insert(QStringLiteral("saleNumber"), saleNumber);
  out.insert(QStringLiteral("invoiceJson"), invoiceJson);
  out.insert(QStringLiteral("createdAt"), createdAt);
  out.insert(QStringLiteral("status"), pos_queue::statusName(status));
  out.insert(QStringLiteral("retryCount"), retryCount);
  out.insert(QStringLiteral("lastError"), OrderedJson::textOrNull(lastError));
  out.insert(QStringLiteral("isEdit"), isEdit);
  out.insert(QStringLiteral("saleId"), OrderedJson::textOrNull(saleId));
  out.insert(QStringLiteral("businessId"), OrderedJson::textOrNull(businessId));
  out.insert(QStringLiteral("locationId"), OrderedJson::textOrNull(locationId));
  return out;
}

std::optional<PosQueueEntry::Change> PosQueueEntry::next(PosQueueStatus from, PosQueueEvent event) {
  using S = PosQueueStatus;
  using E = PosQueueEvent;
  struct Row {
    S from;
    E event;
    Change change;
  };
  // Waiting entries are pending, failed and (for a user's sync) rejected ones;
  // synced entries never move, and only the start-up reset touches dead letters.
  static const std::array kTable{
      Row{S::pending, E::uploadStarted, {S::syncing}},     Row{S::failed, E::uploadStarted, {S::syncing}},
      Row{S::rejected, E::userRetry, {S::syncing}},        Row{S::syncing, E::delivered, {std::nullopt, true}},
      Row{S::pending, E::delivered, {std::nullopt, true}},  // named by a batch reply
      Row{S::failed, E::delivered, {std::nullopt, true}},  Row{S::rejected, E::delivered, {std::nullopt, true}},
      Row{S::syncing, E::offline, {S::pending}},           Row{S::syncing, E::failedAgain, {S::pending}},
      Row{S::syncing, E::failedForGood, {S::failed}},      Row{S::syncing, E::refused, {S::rejected}},
      Row{S::syncing, E::startupReset, {S::pending}},      Row{S::deadLetter, E::startupReset, {S::pending}},
  };
  for (const Row& row : kTable) {
    if (row.from == from && row.event == event) return row.change;
  }
  // None means the change is not allowed, such as uploadStarted on a rejected entry, which needs
  // userRetry. It is not the same as a delivered row, whose Change is present with no target
  // status and `removed` set.
  return std::nullopt;
}
