/*
 * Computes the money of the intake from the device and part lists and the typed amount texts.
 * Totals::of() reads the texts through readAmount(), and the payment status and method are then
 * decided from the finished Totals. For an edited job, OpeningPayment::of() has to be taken from
 * the job as stored, before the form changes it, since the new paid amount is measured against it.
 */
#include "features/repairs/presentation/utils/repair_intake_totals.h"

#include <cmath>

namespace RepairIntake {

double readAmount(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

bool isJobLevel(const RepairUsedItemModel& part) { return !part.repairItemId || part.repairItemId->isEmpty(); }

double intakePaid(double inspectionCharge, bool inspectionChargePaid, double advancePayment) {
  return (inspectionChargePaid ? inspectionCharge : 0.0) + advancePayment;
}

OpeningPayment OpeningPayment::of(const RepairModel& job) {
  OpeningPayment o;
  o.paidAmount = job.paidAmount;
  o.intakePart = intakePaid(job.inspectionCharge, job.isInspectionChargePaid, job.advancePayment);
  return o;
}

Totals Totals::of(const QList<RepairItemModel>& items, const QList<RepairUsedItemModel>& usedItems,
                  const AmountTexts& texts, bool inspectionChargePaid, const std::optional<OpeningPayment>& opening) {
  Totals t;
  for (const RepairItemModel& device : items) t.subtotal += device.cost;
  for (const RepairUsedItemModel& part : usedItems) {
    // A part tied to a device adds nothing of its own; that device counts through its cost alone.
    if (isJobLevel(part)) t.subtotal += part.quantity * part.unitPrice;
  }
  t.taxRate = readAmount(texts.taxRate);
  t.discount = readAmount(texts.discount);
  t.inspectionCharge = readAmount(texts.inspectionCharge);
  t.advancePayment = readAmount(texts.advancePayment);
  t.taxAmount = t.subtotal * t.taxRate / 100;
  t.grandTotal = t.subtotal + t.subtotal * t.taxRate / 100 - t.discount;
  // With subtotal 1000, tax 10, discount 50 and inspection charge 200, the grand total is 1050 and
  // the gross billable 1250. Paid amount and balance are measured against the latter.
  t.grossBillable = t.subtotal + t.subtotal * t.taxRate / 100 - t.discount + t.inspectionCharge;
  const double intake = intakePaid(t.inspectionCharge, inspectionChargePaid, t.advancePayment);
  // Stored paid 700 with an intake part of 300: raising the advance by 50 makes the intake 350, so
  // the paid amount becomes 700 + (350 - 300) = 750 and the later 400 is kept.
  t.paidAmount = opening ? opening->paidAmount + (intake - opening->intakePart) : intake;
  t.balanceAmount = t.grossBillable - t.paidAmount;
  return t;
}

QString paymentStatusOf(const Totals& totals) {
  // Tested first, so a job with nothing to bill and nothing paid counts as "paid", not "unpaid".
  if (totals.paidAmount >= totals.grossBillable) return QStringLiteral("paid");
  if (totals.paidAmount > 0) return QStringLiteral("partial");
  return QStringLiteral("unpaid");
}

std::optional<QString> paymentMethodOf(const Totals& totals, const QString& method) {
  if (totals.paidAmount > 0) return method;
  return std::nullopt;
}

const QStringList& paymentMethods() {
  static const QStringList methods{QStringLiteral("Cash"), QStringLiteral("Card"), QStringLiteral("Bank Transfer"),
                                   QStringLiteral("Cheque")};
  return methods;
}

QString shownPaymentMethod(const std::optional<QString>& method) {
  if (method && paymentMethods().contains(*method)) return *method;
  return QStringLiteral("Cash");
}

}  // namespace RepairIntake
