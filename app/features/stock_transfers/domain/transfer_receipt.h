#pragma once

// The receipt of a dispatched transfer at its destination: one state per line
// (the units counted as good, or the serials approved, and the reason for the
// missing ones), the totals every change redraws, and the request body.

#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "core/utils/ordered_json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The four reasons a unit can be missing: (the value sent, the label shown).
struct TransferLossReason {
  const char* value;
  const char* label;
};
namespace TransferLossReasons {
[[nodiscard]] const QList<TransferLossReason>& all();
// The label of a value; the value itself when it is none of the four.
[[nodiscard]] QString labelOf(const QString& value);
inline constexpr const char* kDefault = "Damaged in transit";
}  // namespace TransferLossReasons

struct TransferReceiveItemState {
  StockTransferItemModel item;
  double receivedQuantity = 0;  // a quantity line's count
  QStringList verifiedSerials;  // a serialised line's approved serials, in the order approved
  QString lossReason = QString::fromLatin1(TransferLossReasons::kDefault);
  QString serialFilter;

  // For a serialised line every dispatched serial approved, for another the
  // dispatched quantity counted.
  [[nodiscard]] static TransferReceiveItemState of(const StockTransferItemModel& item);

  [[nodiscard]] bool isSerialized() const { return item.isSerialized(); }
  [[nodiscard]] int verifiedCount() const;
  [[nodiscard]] int missingCount() const;

  // Counting: minus while above 0 (not below 0), plus while below the
  // dispatched quantity (not above it), all of it at once.
  [[nodiscard]] bool canStepDown() const { return receivedQuantity > 0; }
  [[nodiscard]] bool canStepUp() const { return receivedQuantity < item.quantityDispatched; }
  void stepDown();
  void stepUp();
  void receiveAll() { receivedQuantity = item.quantityDispatched; }
  // Serials: a tap toggles one (added at the end); approving all adds every
  // dispatched serial not yet approved, in dispatch order, whatever the filter.
  void toggleSerial(const QString& serial);
  void approveAll();
  void clearSerials() { verifiedSerials.clear(); }
  [[nodiscard]] bool hasSerialSearch() const { return item.serialsDispatched.size() > 3; }
  // The dispatched serials the filter (trimmed, any case, anywhere) lets through.
  [[nodiscard]] QStringList shownSerials() const;

  // {"productId", "quantityReceived", "serialsReceived", "lossReason"}; the
  // reason only while units are missing, else "".
  [[nodiscard]] OrderedJson toJson() const;
};

struct TransferReceiptTotals {
  int expected = 0;  // the lines' dispatched quantities, each cut to its whole part
  int verified = 0;
  int missing = 0;
  // Verified over expected, between 0 and 1; 0 while less than one unit is expected.
  [[nodiscard]] double ratio() const;
  [[nodiscard]] int percent() const;
  // "Fully Verified", "Pending" or "75% Ready".
  [[nodiscard]] QString progressTag() const;
  // The confirm button's label (while not submitting).
  [[nodiscard]] QString confirmLabel() const;
};

namespace TransferReceipt {

// One state per line, in line order.
[[nodiscard]] QList<TransferReceiveItemState> statesOf(const StockTransferModel& transfer);
// The totals of the transfer's lines with the states paired by position.
[[nodiscard]] TransferReceiptTotals totalsOf(const StockTransferModel& transfer,
                                             const QList<TransferReceiveItemState>& states);
// The "receivedItems" list: every state, in line order.
[[nodiscard]] OrderedJson receivedItems(const QList<TransferReceiveItemState>& states);
// The success message of a receipt with this many missing units.
[[nodiscard]] QString successMessage(int missing, const QString& destinationName);

}  // namespace TransferReceipt
