/*
 * Turns the dispatched lines of a transfer into editable receipt states, counts what arrived and
 * what is missing, and builds the request body and the texts from those counts. A state starts as
 * fully received, so a shortage is recorded by stepping down or by toggling serials off. Quantity
 * lines count with a double and serialised lines with a list of serials; both meet in
 * verifiedCount and missingCount, from which the totals and the sent reason follow. Totals are not
 * kept up to date by the states: after a change totalsOf has to run again.
 */
#include "features/stock_transfers/domain/transfer_receipt.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A count's whole part; nothing below 0 (or unreadable) counts.
int wholeCount(double value) {
  const double cut = std::trunc(value);
  // Written as a negated comparison so that NaN, for which every comparison is false, also gives
  // 0.
  if (!(cut > 0)) return 0;
  // The limit is tested before the cast, because converting a double outside the range of int is
  // undefined. 2.9 gives 2.
  return cut >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(cut);
}

}  // namespace

const QList<TransferLossReason>& TransferLossReasons::all() {
  static const QList<TransferLossReason> reasons{
      {"Damaged in transit", "Damaged in transit (Broken/Leaking packaging)"},
      {"Lost / Missing unit", "Lost / Missing unit (Short delivered by carrier)"},
      {"Incorrect serial delivered", "Incorrect serial / Wrong product delivered"},
      {"Quality inspection rejected", "Quality inspection rejected at destination"},
  };
  return reasons;
}

QString TransferLossReasons::labelOf(const QString& value) {
  for (const TransferLossReason& r : all()) {
    // The value is read as Latin-1 and the label as UTF-8, so values must stay plain ASCII to
    // match while a label may hold any character.
    if (value == QLatin1String(r.value)) return QString::fromUtf8(r.label);
  }
  return value;
}

TransferReceiveItemState TransferReceiveItemState::of(const StockTransferItemModel& item) {
  TransferReceiveItemState s;
  s.item = item;
  if (item.isSerialized()) {
    s.receivedQuantity = item.serialsDispatched.size();
    for (const QString& serial : item.serialsDispatched) {
      // A serial listed twice is approved once, so that toggling it off, which removes a single
      // copy, really takes it out.
      if (!s.verifiedSerials.contains(serial)) s.verifiedSerials.append(serial);
    }
  } else {
    s.receivedQuantity = item.quantityDispatched;
  }
  return s;
}

int TransferReceiveItemState::verifiedCount() const {
  return isSerialized() ? int(verifiedSerials.size()) : wholeCount(receivedQuantity);
}

int TransferReceiveItemState::missingCount() const {
  if (isSerialized()) {
    const int dispatched = int(item.serialsDispatched.size());
    // toggleSerial accepts any text, so more serials can be approved than were dispatched; the
    // clamp then gives 0 instead of a negative count.
    return std::clamp(dispatched - int(verifiedSerials.size()), 0, dispatched);
  }
  // The upper bound is itself held at 0 or more, since std::clamp needs its low bound not to
  // exceed the high one. With 4.5 dispatched and 2 received the difference is 2.5, which counts as
  // 2 missing units.
  const double missing =
      std::clamp(item.quantityDispatched - receivedQuantity, 0.0, std::max(0.0, item.quantityDispatched));
  return wholeCount(missing);
}

void TransferReceiveItemState::stepDown() {
  // The max matters for fractions: from 0.5 a step lands on 0, not on -0.5.
  if (canStepDown()) receivedQuantity = std::max(0.0, receivedQuantity - 1);
}

void TransferReceiveItemState::stepUp() {
  // Likewise at the top: with 2.5 dispatched, a step from 2 lands on 2.5.
  if (canStepUp()) receivedQuantity = std::min(item.quantityDispatched, receivedQuantity + 1);
}

void TransferReceiveItemState::toggleSerial(const QString& serial) {
  // removeOne tells whether it found the serial, so one call both tests and removes. A serial
  // taken off and approved again moves to the end.
  if (!verifiedSerials.removeOne(serial)) verifiedSerials.append(serial);
}

void TransferReceiveItemState::approveAll() {
  for (const QString& serial : item.serialsDispatched) {
    if (!verifiedSerials.contains(serial)) verifiedSerials.append(serial);
  }
}

QStringList TransferReceiveItemState::shownSerials() const {
  const QString filter = serialFilter.trimmed().toLower();
  if (filter.isEmpty()) return item.serialsDispatched;
  QStringList out;
  for (const QString& serial : item.serialsDispatched) {
    if (serial.toLower().contains(filter)) out.append(serial);
  }
  return out;
}

OrderedJson TransferReceiveItemState::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("productId"), item.productId);
  // A quantity goes out uncut: 2.5 is sent as 2.5, although verifiedCount shows 2.
  o.insert(QStringLiteral("quantityReceived"), isSerialized() ? double(verifiedSerials.size()) : receivedQuantity);
  o.insert(QStringLiteral("serialsReceived"), OrderedJson::textArray(isSerialized() ? verifiedSerials : QStringList()));
  // The reason is blanked only in the body. The state keeps the chosen one, so it is sent again
  // once a unit goes missing again.
  o.insert(QStringLiteral("lossReason"), missingCount() < 1 ? QString() : lossReason);
  return o;
}

double TransferReceiptTotals::ratio() const {
  // Also keeps the division away from zero when the transfer has no lines.
  if (expected < 1) return 0;
  return std::clamp(double(verified) / double(expected), 0.0, 1.0);
}

// Cut, not rounded, so that 100 is reached only when everything expected is verified: 199 of 200
// gives 99.
int TransferReceiptTotals::percent() const { return int(std::trunc(ratio() * 100)); }

QString TransferReceiptTotals::progressTag() const {
  const int p = percent();
  if (p >= 100) return QStringLiteral("Fully Verified");
  // Goes by the cut percentage, so 1 of 200 verified (0.5%) still reads as pending.
  if (p < 1) return QStringLiteral("Pending");
  return QString::number(p) + QStringLiteral("% Ready");
}

QString TransferReceiptTotals::confirmLabel() const {
  // Tested before the missing units, so a receipt with nothing verified asks for a unit first,
  // whatever is missing.
  if (verified < 1) return QStringLiteral("Verify at least 1 unit to confirm");
  if (missing < 1) return QStringLiteral("Confirm Receipt (") + QString::number(verified) + QStringLiteral(" units)");
  return QStringLiteral("Confirm Receipt with Discrepancies (") + QString::number(verified) + QStringLiteral(" u)");
}

namespace TransferReceipt {

QList<TransferReceiveItemState> statesOf(const StockTransferModel& transfer) {
  QList<TransferReceiveItemState> out;
  out.reserve(transfer.items.size());
  for (const StockTransferItemModel& item : transfer.items) out.append(TransferReceiveItemState::of(item));
  return out;
}

TransferReceiptTotals totalsOf(const StockTransferModel& transfer, const QList<TransferReceiveItemState>& states) {
  TransferReceiptTotals t;
  // Expected comes from the transfer and not from the states, so it covers every line even when
  // there are fewer states.
  for (const StockTransferItemModel& item : transfer.items) t.expected += wholeCount(item.quantityDispatched);
  // Pairing is by position and relies on the line order statesOf keeps; the shorter length
  // prevents reading past the end of the states.
  const qsizetype paired = std::min(transfer.items.size(), states.size());
  for (qsizetype i = 0; i < paired; ++i) {
    t.verified += states[i].verifiedCount();
    t.missing += states[i].missingCount();
  }
  return t;
}

OrderedJson receivedItems(const QList<TransferReceiveItemState>& states) {
  OrderedJson list = OrderedJson::array();
  for (const TransferReceiveItemState& s : states) list.append(s.toJson());
  return list;
}

QString successMessage(int missing, const QString& destinationName) {
  if (missing < 1)
    return QStringLiteral("Transfer fully received into ") + destinationName + QStringLiteral(" inventory!");
  return QStringLiteral("Transfer received with ") + QString::number(missing) +
         QStringLiteral(" unit(s) logged as discrepancy.");
}

}  // namespace TransferReceipt
