/*
 * Works out the next offline sale number and remembers the last one used. The stored number, the
 * queued sales and the history each offer candidates; extractSequence ranks them,
 * getNextSaleNumber counts the winner up, and the result goes back into the sync meta box.
 * recordConfirmedSaleNumber writes the same key, moving it forward but not back to a lower
 * sequence. Store errors are logged and do not stop a sale from getting its number.
 */
#include "features/pos/domain/services/pos_sale_number_helper.h"

#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/models/pos_sale_model.h"

#include <QJsonObject>
#include <QLoggingCategory>

#include <limits>

Q_LOGGING_CATEGORY(lcSaleNumber, "kavori.pos.numbering")

namespace {

bool startsWithTemp(const QString& trimmed) { return trimmed.startsWith(QLatin1String("TEMP"), Qt::CaseInsensitive); }

// The start of the final run of digits; the text's length when it does not end
// in a digit.
qsizetype digitRunStart(const QString& text) {
  // Walks back from the end, so earlier digits are left out: "B2-0045" gives 3, the start of
  // "0045".
  qsizetype i = text.size();
  while (i > 0 && text.at(i - 1) >= QLatin1Char('0') && text.at(i - 1) <= QLatin1Char('9')) --i;
  return i;
}

// The digits' value, none above the largest 64-bit signed integer.
std::optional<qint64> valueOf(QStringView digits) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  qint64 value = 0;
  for (QChar c : digits) {
    const int d = c.unicode() - '0';
    // Tests before multiplying, since signed overflow is undefined. With 922337203685477580 read
    // so far, a final 7 just fits and a final 8 gives none.
    if (value > (kMax - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

std::optional<QString> storedLastNumber(const PosHiveService& hive) {
  const std::optional<QJsonValue> v =
      hive.syncMetaBox().get(QString::fromLatin1(PosSaleNumberHelper::kLastSaleNumberKey));
  // A value of another JSON type counts as no stored number.
  if (!v || !v->isString()) return std::nullopt;
  return v->toString();
}

}  // namespace

std::optional<qint64> PosSaleNumberHelper::extractSequence(const std::optional<QString>& number) {
  if (!number) return std::nullopt;
  const QString trimmed = number->trimmed();
  if (trimmed.isEmpty() || startsWithTemp(trimmed)) return std::nullopt;
  const qsizetype start = digitRunStart(trimmed);
  // No digits at the end, as in "KND-12A", means no sequence, which differs from a sequence of 0.
  if (start == trimmed.size()) return std::nullopt;
  return valueOf(QStringView(trimmed).mid(start));
}

// The prefix is used only to start a series: "KND" gives "KND-1" and "KND/" gives "KND/1". After
// that the last number's own head is carried on, whatever prefix is passed.
QString PosSaleNumberHelper::getNextSaleNumber(const QString& prefix, const std::optional<QString>& lastNumber) {
  QString head = prefix.trimmed();
  if (head.isEmpty()) head = QStringLiteral("POS");
  const QString start =
      head + (head.endsWith(QLatin1Char('-')) || head.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("-")) +
      QStringLiteral("1");
  if (!lastNumber) return start;
  const QString last = lastNumber->trimmed();
  if (last.isEmpty() || startsWithTemp(last)) return start;
  const qsizetype runStart = digitRunStart(last);
  if (runStart == last.size()) return start;
  const QStringView digits = QStringView(last).mid(runStart);
  // A run worth more than the largest 64-bit integer starts again from 0.
  const qint64 value = valueOf(digits).value_or(0);
  // Adding 1 to the largest value would overflow, so that one result is written out as text.
  const QString next =
      value == std::numeric_limits<qint64>::max() ? QStringLiteral("9223372036854775808") : QString::number(value + 1);
  // Padding keeps the width but never cuts: "KND-0099" becomes "KND-0100", and "KND-999" grows to
  // "KND-1000".
  return last.left(runStart) + next.rightJustified(digits.size(), QLatin1Char('0'));
}

std::optional<PosSaleNumberHelper::QueuedCandidate> PosSaleNumberHelper::betterQueued(
    const std::optional<QueuedCandidate>& best, const QString& key, const QJsonValue& entry) {
  if (!entry.isObject()) return std::nullopt;
  const QJsonValue number = entry.toObject().value(QStringLiteral("saleNumber"));
  if (!number.isString()) return std::nullopt;
  const QString trimmed = number.toString().trimmed();
  const std::optional<qint64> sequence = extractSequence(trimmed);
  if (trimmed.isEmpty() || !sequence) return std::nullopt;
  // The key breaks ties, so the winner does not depend on the order in which entries are offered:
  // with sequence 12 under both "a" and "b", "a" wins either way.
  if (best && (*sequence < best->sequence || (*sequence == best->sequence && best->key < key))) return std::nullopt;
  return QueuedCandidate{key, trimmed, *sequence};
}

std::optional<PosSaleNumberHelper::QueuedCandidate> PosSaleNumberHelper::bestQueuedSaleNumber(
    const PosHiveService& hive) {
  std::optional<QueuedCandidate> best;
  try {
    for (const auto& [key, value] : hive.unSyncedInvoicesBox().entries()) {
      // An empty result means the entry lost or has no usable number, and `best` stays as it is.
      if (std::optional<QueuedCandidate> better = betterQueued(best, key, value)) best = std::move(better);
    }
  } catch (const std::exception& e) {
    // The best candidate found before the error is still returned.
    qCDebug(lcSaleNumber) << "[PosSaleNumberHelper] queue unreadable:" << e.what();
  }
  return best;
}

std::optional<QString> PosSaleNumberHelper::resolveLastSaleNumber(const QList<PosSaleModel>& historySales,
                                                                  const PosHiveService& hive) {
  return resolveLastSaleNumber(historySales, hive, bestQueuedSaleNumber(hive));
}

// Candidates are offered in a fixed order, stored, queued, then history, and that order decides
// ties. Sequences are compared without regard to the text before them, so "A-12" beats "B-9".
std::optional<QString> PosSaleNumberHelper::resolveLastSaleNumber(const QList<PosSaleModel>& historySales,
                                                                  const PosHiveService& hive,
                                                                  const std::optional<QueuedCandidate>& queued) {
  std::optional<QString> best;
  qint64 bestSequence = -1;
  auto consider = [&](const QString& candidate) {
    const QString trimmed = candidate.trimmed();
    if (trimmed.isEmpty()) return;
    const std::optional<qint64> sequence = extractSequence(trimmed);
    if (!sequence) return;
    // Strictly greater, so an equal sequence seen later does not replace the earlier one.
    if (!best || *sequence > bestSequence) {
      best = trimmed;
      bestSequence = *sequence;
    }
  };
  // Guarded on its own, so an unreadable store still leaves the queue and the history to choose
  // from.
  try {
    if (const std::optional<QString> stored = storedLastNumber(hive)) consider(*stored);
  } catch (const std::exception& e) {
    qCDebug(lcSaleNumber) << "[PosSaleNumberHelper] stored number unreadable:" << e.what();
  }
  if (queued) consider(queued->number);
  for (const PosSaleModel& sale : historySales) consider(sale.saleNumber);
  return best;
}

// The prefix and the history are taken by value because they must survive the suspension; `hive`
// is a reference and has to outlive the task.
QCoro::Task<QString> PosSaleNumberHelper::generateAndPersistNextOfflineSaleNumber(QString prefix,
                                                                                  QList<PosSaleModel> historySales,
                                                                                  PosHiveService& hive) {
  const QString next = getNextSaleNumber(prefix, resolveLastSaleNumber(historySales, hive));
  try {
    // Named locals live in the coroutine's frame, so the key and the value last until the write is
    // done.
    const QString key = QString::fromLatin1(kLastSaleNumberKey);
    const QJsonValue value(next);
    co_await hive.syncMetaBox().put(key, value);
  } catch (const std::exception& e) {
    // After a failed write, the next call moves past this number only once its sale is in the
    // queue or the history passed in.
    qCWarning(lcSaleNumber).noquote() << "Failed to persist next offline sale number: " + QString::fromUtf8(e.what());
  }
  co_return next;
}

QCoro::Task<> PosSaleNumberHelper::recordConfirmedSaleNumber(PosHiveService& hive, QString number) {
  // Temporary numbers are placeholders outside the series and must not become its last number.
  if (number.isEmpty() || startsWithTemp(number.trimmed())) co_return;
  try {
    // -1 ranks below every real sequence, so with nothing usable stored the given number is
    // accepted.
    const qint64 stored = extractSequence(storedLastNumber(hive)).value_or(-1);
    const qint64 given = extractSequence(number).value_or(-1);
    // Confirmations can arrive late: with 14 stored, a confirmed 11 is ignored, as storing it
    // could hand out 12 again. An equal sequence is written, so the confirmed spelling replaces
    // the stored one.
    if (given >= stored) {
      const QString key = QString::fromLatin1(kLastSaleNumberKey);
      const QJsonValue value(number);
      co_await hive.syncMetaBox().put(key, value);
    }
  } catch (const std::exception& e) {
    qCWarning(lcSaleNumber).noquote() << "Failed to record confirmed sale number: " + QString::fromUtf8(e.what());
  }
}
