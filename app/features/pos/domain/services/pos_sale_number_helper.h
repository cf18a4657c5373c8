#pragma once

// Numbers for sales made while the back end cannot be reached, continuing the
// branch's own series: the highest sale number known on this device (confirmed
// by the back end or handed out offline) with its trailing digits plus one, at
// the same zero-padded width. The last number lives under
// "last_pos_sale_number" in "pos_sync_meta".
//
// The sequence of a number is the value of the run of digits at its very end
// (white space around it removed). A number has none when it is blank, starts
// with "TEMP" (any case), does not end in a digit, or its digits are worth more
// than the largest 64-bit signed integer.

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

class PosHiveService;
class PosSaleModel;

struct PosSaleNumberHelper {
  static constexpr const char* kLastSaleNumberKey = "last_pos_sale_number";

  [[nodiscard]] static std::optional<qint64> extractSequence(const std::optional<QString>& number);

  // The number after lastNumber; without a usable last number the prefix
  // (trimmed, "POS" when blank), "-" unless it ends in "-" or "/", and "1".
  [[nodiscard]] static QString getNextSaleNumber(const QString& prefix, const std::optional<QString>& lastNumber);

  // The candidate with the highest sequence among the stored last number, the
  // queued sales' numbers (store order) and the history's (list order); on equal
  // sequences the first one seen stays. Reads only; store failures drop
  // candidates.
  [[nodiscard]] static std::optional<QString> resolveLastSaleNumber(const QList<PosSaleModel>& historySales,
                                                                    const PosHiveService& hive);

  // The queue's candidate alone: the highest sequence among the queued sales'
  // numbers, the first in key order on a tie; none without one.
  struct QueuedCandidate {
    QString key;
    QString number;  // trimmed
    qint64 sequence = 0;
  };
  [[nodiscard]] static std::optional<QueuedCandidate> bestQueuedSaleNumber(const PosHiveService& hive);
  // Whether `challenger` (of the queue entry `key`) replaces `best` under the
  // queue's rule; none when its number has no sequence.
  [[nodiscard]] static std::optional<QueuedCandidate> betterQueued(const std::optional<QueuedCandidate>& best,
                                                                   const QString& key, const QJsonValue& entry);
  // resolveLastSaleNumber with the queue's candidate already known.
  [[nodiscard]] static std::optional<QString> resolveLastSaleNumber(const QList<PosSaleModel>& historySales,
                                                                    const PosHiveService& hive,
                                                                    const std::optional<QueuedCandidate>& queued);

  // getNextSaleNumber of resolveLastSaleNumber, stored as the last number (a
  // failed write is logged and the number still returned).
  static QCoro::Task<QString> generateAndPersistNextOfflineSaleNumber(QString prefix, QList<PosSaleModel> historySales,
                                                                      PosHiveService& hive);

  // Stores a number the back end confirmed when its sequence is equal to or
  // above the stored one's; ignores "" and "TEMP…". Never fails (logs).
  static QCoro::Task<> recordConfirmedSaleNumber(PosHiveService& hive, QString number);
};
