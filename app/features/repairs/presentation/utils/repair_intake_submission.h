#pragma once

// What a save of the repair intake sends: the update body of an edited job (its
// keys in their fixed order) and the new job handed to the create call, both
// from the same values; and the texts of the saved job's share and print.

#include "features/customers/data/models/customer_model.h"
#include "features/repairs/data/models/repair_model.h"
#include "features/repairs/presentation/utils/repair_intake_lists.h"
#include "features/repairs/presentation/utils/repair_intake_totals.h"

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace RepairIntake {

struct Submission {
  std::optional<CustomerModel> customer;
  // The eligible warranty sale chosen, as the back end sent it.
  std::optional<QJsonObject> warrantySale;
  std::optional<QDateTime> expectedReturnDate;
  Lists lists;  // normalised
  Totals totals;
  bool inspectionChargePaid = true;
  QString paymentMethod;
  QString notes;  // as typed; sent trimmed
  // The billing currency is sent only with the multi-currency module on.
  bool multiCurrency = false;
  std::optional<QString> foreignCurrency;
  std::optional<double> exchangeRate;
  std::optional<double> foreignGrandTotal;
};

// The PUT body of an edited job: "customerId", the three warranty keys when a
// sale is chosen, "expectedReturnDate", "items", "usedItems", "taxRate",
// "discount", "paidAmount", "inspectionCharge", "isInspectionChargePaid",
// "advancePayment", "grossBillable", "notes", "paymentMethod", "foreignCurrency",
// "exchangeRate", "foreignGrandTotal".
[[nodiscard]] OrderedJson updateBody(const Submission& s);
// The new job: status "received", the payment status by the totals, no id or number.
[[nodiscard]] RepairModel newJob(const Submission& s);

// A text of the chosen sale ("_id", "sourceType", "sourceId") as text; none
// when the entry has no such key (or holds null).
[[nodiscard]] std::optional<QString> saleText(const QJsonObject& sale, const char* key);

// "Dear <client>,\n\nView live status & repair details: <link>" ("Valued
// Client" without a client record or name).
[[nodiscard]] QString shareMessage(const RepairModel& saved, const QString& link);
// "RepairNote_<number>.pdf".
[[nodiscard]] QString printJobName(const RepairModel& saved);

}  // namespace RepairIntake
