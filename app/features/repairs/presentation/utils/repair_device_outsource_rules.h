#pragma once

// The device-level outsourcing dialogs as plain values: which view a device
// opens, what the send, resolve and non-repairable forms turn into (or the
// notice that stops them), and the presets they offer.

#include "features/repairs/data/models/repair_item_model.h"
#include "features/repairs/domain/repositories/repair_repository.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace DeviceOutsource {

// With a vendor now: the dialog receives the device back instead of sending it.
[[nodiscard]] bool isResolving(const RepairItemModel& device);
// A fee pre-filled with exactly two decimals and no grouping: 2500 -> "2500.00".
[[nodiscard]] QString feeText(double fee);

struct SendForm {
  std::optional<QString> pickedVendorId;
  QString vendorName;
  QString quotedCost = QStringLiteral("0.00");
  QString customerFee = QStringLiteral("0.00");
  std::optional<QDate> expectedReturn;
  QString reference;
  QString notes;
};
// The request, or the notice that stops it. A typed partner goes out as
// "vendor_manual" with its name; the return day as Sri Lanka midnight.
[[nodiscard]] std::variant<QString, RepairOutsourcing> send(const SendForm& form);

struct ResolveForm {
  QString actualVendorCost = QStringLiteral("0.00");
  QString finalCustomerFee = QStringLiteral("0.00");
  QString status = QStringLiteral("repaired");
  QString invoiceNumber;
  QString notes;
};
[[nodiscard]] std::variant<QString, RepairOutsourceResolution> resolve(const ResolveForm& form);
// The outcomes offered (label, value), in order.
[[nodiscard]] const std::vector<std::pair<QString, QString>>& resultingStatuses();

inline const QString kVendorNotice = QStringLiteral("Please select or specify a 3rd party vendor name.");
inline const QString kReasonNotice = QStringLiteral("Please select or enter a reason for Return Without Repair (RWR).");

// The six preset reasons, in order.
[[nodiscard]] const QStringList& presetReasons();
// The trimmed reason, or the notice when there is none.
[[nodiscard]] std::variant<QString, QString> reason(const QString& text);

}  // namespace DeviceOutsource
