#pragma once

// The money of the repair intake, worked out afresh from the form on every
// read and never rounded (only the views round, for display): the devices'
// estimated costs and the job-level parts, tax on them, less the discount, plus
// the inspection charge; what is paid at intake (the inspection charge when it
// is collected, and the advance) and the balance. An edited job keeps the
// payments recorded after its intake: its paid amount is the stored one with
// only the change of the intake's own part added.

#include "features/repairs/data/models/repair_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace RepairIntake {

// An amount field's text as a number: the whole text, blanks around it allowed;
// any other text, the empty one included, reads as 0. A negative number counts as typed.
[[nodiscard]] double readAmount(const QString& text);

// A part of the whole job (tied to no device): its device link is none or empty.
[[nodiscard]] bool isJobLevel(const RepairUsedItemModel& part);

// The four amount fields of the form, as typed.
struct AmountTexts {
  QString taxRate;
  QString discount;
  QString inspectionCharge;
  QString advancePayment;
};

// An edited job's payment as it was opened: the stored paid amount (later
// payments included) and the part of it the intake took.
struct OpeningPayment {
  double paidAmount = 0;
  double intakePart = 0;
  [[nodiscard]] static OpeningPayment of(const RepairModel& job);
};

struct Totals {
  double subtotal = 0;
  double taxRate = 0;  // percent
  double taxAmount = 0;
  double discount = 0;
  double grandTotal = 0;
  double inspectionCharge = 0;
  double grossBillable = 0;
  double advancePayment = 0;
  double paidAmount = 0;
  double balanceAmount = 0;

  // `opening`: the edited job's payment; none for a new job.
  [[nodiscard]] static Totals of(const QList<RepairItemModel>& items, const QList<RepairUsedItemModel>& usedItems,
                                 const AmountTexts& texts, bool inspectionChargePaid,
                                 const std::optional<OpeningPayment>& opening = std::nullopt);
};

// What the intake itself takes: the inspection charge when it is collected, plus the advance.
[[nodiscard]] double intakePaid(double inspectionCharge, bool inspectionChargePaid, double advancePayment);

// "paid" when the paid amount covers the gross billable total, "partial" when
// something is paid, else "unpaid".
[[nodiscard]] QString paymentStatusOf(const Totals& totals);
// The method saved with the job: only when something is paid.
[[nodiscard]] std::optional<QString> paymentMethodOf(const Totals& totals, const QString& method);

// The four methods the intake offers, in their order.
[[nodiscard]] const QStringList& paymentMethods();
// The method shown for a stored one: itself when it is one of the four (exactly), else "Cash".
[[nodiscard]] QString shownPaymentMethod(const std::optional<QString>& method);

}  // namespace RepairIntake
