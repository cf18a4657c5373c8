#pragma once

// The job-level outsourcing form as plain values: filled from a job, the
// couplings between its switch, status, payment status and dates, the cost's
// reading and the nine-key body of the save. Dates are held as Sri Lanka wall
// times and written in UTC.

#include "features/repairs/data/models/repair_model.h"
#include "features/vendors/data/models/vendor_model.h"

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace RepairOutsourceForm {

struct Values {
  bool outsourced = false;
  std::optional<VendorModel> vendor{};
  QString status = QStringLiteral("SENT_FOR_REPAIR");
  QString paymentStatus = QStringLiteral("unpaid");
  std::optional<QDateTime> sentDate{};
  std::optional<QDateTime> returnedDate{};
  std::optional<QDateTime> paidDate{};
  QString costText{};
  QString trackingText{};
};

// The status values offered, with their labels, in the picker's order.
[[nodiscard]] const std::vector<std::pair<QString, QString>>& statuses();
// "unpaid" / "UNPAID", "paid" / "PAID".
[[nodiscard]] const std::vector<std::pair<QString, QString>>& paymentStatuses();

// The form of a held job: "NONE" opens as "SENT_FOR_REPAIR", the cost with at
// least one decimal place, the dates on the Sri Lanka clock.
[[nodiscard]] Values fromJob(const RepairModel& job);

// A decimal with at least one decimal place: 0 -> "0.0", 1500 -> "1500.0".
[[nodiscard]] QString costText(double cost);

// The switch: on keeps what is there and dates the sending now when undated;
// off resets the whole form.
void setOutsourced(Values& v, bool on, const QDateTime& now);
// "SENT_FOR_REPAIR" clears the returned date; any other status dates it now
// when undated. An empty choice changes nothing.
void chooseStatus(Values& v, const QString& status, const QDateTime& now);
// "paid" dates the payment now when undated; "unpaid" clears it.
void choosePaymentStatus(Values& v, const QString& status, const QDateTime& now);

// The cost typed: empty counts 0; a text that is no plain decimal number
// ("1,500", "abc") is refused.
[[nodiscard]] std::optional<double> cost(const QString& text);
inline const QString kCostError = QStringLiteral("Please enter a valid decimal number.");
inline const QString kVendorError = QStringLiteral("Please select an outsource vendor partner.");

// Why the form cannot be saved, or none.
[[nodiscard]] std::optional<QString> saveError(const Values& v);

// The nine keys of the job update in their order, nulls included; switched
// off the job's outsourcing is cleared whatever the form holds.
[[nodiscard]] OrderedJson body(const Values& v, double cost);

// A picked calendar day at Sri Lanka midnight.
[[nodiscard]] QDateTime dayStart(QDate day);
// A picked day at an hour and minute on the Sri Lanka clock, seconds 0.
[[nodiscard]] QDateTime dayAt(QDate day, QTime time);

}  // namespace RepairOutsourceForm
