/*
 * Compares the intake form with its starting point, once as a yes or no and once as lines of text.
 * Both functions branch first on whether a job is being edited: without one the values are held
 * against an empty form, with one against that job. They share the small comparers below, so a
 * field covered by both is judged the same way, but each keeps its own list of fields. A field
 * added to the form has to be considered in both.
 */
#include "features/repairs/presentation/utils/repair_unsaved_changes_helper.h"

#include "features/repairs/presentation/utils/repair_intake_totals.h"

#include "core/utils/currency_utils.h"

namespace {

QString unsavedNumber(double value) { return NumberText::keepingPointZero(value); }

// Two unset dates are equal, and a set one differs from an unset one. The time kind is tested
// separately because QDateTime's equality compares instants: 10:00 UTC and the same moment in
// local time would otherwise pass as unchanged.
bool unsavedSameDate(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return *a == *b && a->timeSpec() == b->timeSpec();
}

// Staying optional keeps "no client" distinct from a client whose id is empty.
std::optional<QString> unsavedClientId(const std::optional<CustomerModel>& c) {
  return c ? std::optional<QString>(c->id) : std::nullopt;
}

QString unsavedClientName(const std::optional<CustomerModel>& c) {
  return c && !c->customerName.isEmpty() ? c->customerName : QStringLiteral("None");
}

// Both lists must have the same length, since then.at(i) is read for each index of now; callers
// compare the sizes first. Devices are paired by position, so swapping two different devices
// counts as a change.
bool unsavedDevicesDiffer(const QList<RepairItemModel>& now, const QList<RepairItemModel>& then) {
  for (int i = 0; i < now.size(); ++i) {
    const RepairItemModel& a = now.at(i);
    const RepairItemModel& b = then.at(i);
    if (a.itemName != b.itemName || a.serialNumber != b.serialNumber || a.issueDescription != b.issueDescription ||
        a.condition != b.condition || a.cost != b.cost || a.diagnosticNotes != b.diagnosticNotes ||
        a.resolutionNotes != b.resolutionNotes || a.status != b.status || a.accessories != b.accessories) {
      return true;
    }
  }
  return false;
}

// A part without a product is kept apart from one whose product has an empty name.
std::optional<QString> unsavedPartName(const RepairUsedItemModel& p) {
  return p.product ? std::optional<QString>(p.product->name) : std::nullopt;
}

// Pairs by position like the device comparison and needs equal lengths for the same reason.
bool unsavedPartsDiffer(const QList<RepairUsedItemModel>& now, const QList<RepairUsedItemModel>& then) {
  for (int i = 0; i < now.size(); ++i) {
    const RepairUsedItemModel& a = now.at(i);
    const RepairUsedItemModel& b = then.at(i);
    if (a.productId != b.productId || unsavedPartName(a) != unsavedPartName(b) || a.quantity != b.quantity ||
        a.unitPrice != b.unitPrice) {
      return true;
    }
  }
  return false;
}

// The job's method as the form shows it on opening, so that a job opened and
// left untouched never asks.
QString unsavedJobMethod(const RepairModel& job) { return RepairIntake::shownPaymentMethod(job.paymentMethod); }

}  // namespace

bool RepairUnsavedChangesHelper::hasUnsavedChanges(const RepairUnsavedInputs& in) {
  if (in.saved) return false;
  // For a new job the inspection charge, its paid flag, the advance and the payment method are not
  // consulted, so changing just those does not count.
  if (!in.job) {
    return in.customer || in.expectedReturnDate || !in.items.isEmpty() || !in.usedItems.isEmpty() ||
           !in.notes.isEmpty() || in.taxRate != 0 || in.discount != 0 || in.paidAmount != 0 ||
           in.foreignCurrency.has_value();
  }
  const RepairModel& job = *in.job;
  const std::optional<QString> jobClient =
      job.customer ? std::optional<QString>(job.customer->id) : std::optional<QString>();
  if (unsavedClientId(in.customer) != jobClient) return true;
  if (!unsavedSameDate(in.expectedReturnDate, job.expectedReturnDate)) return true;
  // Unset notes on the job equal an empty notes field, so opening such a job is no change.
  if (in.notes != job.notes.value_or(QString())) return true;
  if (in.taxRate != job.taxRate || in.discount != job.discount || in.paidAmount != job.paidAmount) return true;
  if (in.inspectionCharge != job.inspectionCharge || in.inspectionChargePaid != job.isInspectionChargePaid) return true;
  if (in.advancePayment != job.advancePayment) return true;
  if (in.paymentMethod != unsavedJobMethod(job)) return true;
  // The size test has to stand first: its short circuit keeps the element comparison from indexing
  // past the shorter list. The parts below follow the same order.
  if (in.items.size() != job.items.size() || unsavedDevicesDiffer(in.items, job.items)) return true;
  return in.usedItems.size() != job.usedItems.size() || unsavedPartsDiffer(in.usedItems, job.usedItems);
}

// Does not look at the saved flag, and has no line for the billing currency, inspection charge,
// its paid flag or the advance. An empty list therefore does not prove that nothing changed;
// hasUnsavedChanges decides that.
QStringList RepairUnsavedChangesHelper::getUnsavedChangesSummary(const RepairUnsavedInputs& in) {
  QStringList out;
  if (!in.job) {
    if (in.customer) out << QStringLiteral("Client selected: ") + unsavedClientName(in.customer);
    if (in.expectedReturnDate) out << QStringLiteral("Expected return date set");
    if (!in.items.isEmpty()) out << QString::number(in.items.size()) + QStringLiteral(" Repair Item(s) added");
    if (!in.usedItems.isEmpty())
      out << QString::number(in.usedItems.size()) + QStringLiteral(" Part(s)/Material(s) added");
    if (!in.notes.isEmpty()) out << QStringLiteral("Notes entered");
    if (in.taxRate != 0) out << QStringLiteral("Tax rate set to ") + unsavedNumber(in.taxRate) + QStringLiteral("%");
    if (in.discount != 0) out << QStringLiteral("Discount set to ") + unsavedNumber(in.discount);
    if (in.paidAmount != 0) out << QStringLiteral("Down payment set to ") + unsavedNumber(in.paidAmount);
    return out;
  }
  const RepairModel& job = *in.job;
  const std::optional<CustomerModel>& jobClient = job.customer;
  // Clients are compared by id alone, so a different name under the same id gives no line.
  if (unsavedClientId(in.customer) != unsavedClientId(jobClient)) {
    out << QStringLiteral("Customer: ") + unsavedClientName(in.customer) + QStringLiteral(" (previously ") +
               unsavedClientName(jobClient) + QStringLiteral(")");
  }
  if (!unsavedSameDate(in.expectedReturnDate, job.expectedReturnDate))
    out << QStringLiteral("Expected return date modified");
  if (in.notes != job.notes.value_or(QString())) out << QStringLiteral("Notes modified");
  if (in.taxRate != job.taxRate) {
    out << QStringLiteral("Tax rate: ") + unsavedNumber(in.taxRate) + QStringLiteral("% (previously ") +
               unsavedNumber(job.taxRate) + QStringLiteral("%)");
  }
  if (in.discount != job.discount) {
    out << QStringLiteral("Discount: ") + unsavedNumber(in.discount) + QStringLiteral(" (previously ") +
               unsavedNumber(job.discount) + QStringLiteral(")");
  }
  if (in.paidAmount != job.paidAmount) {
    out << QStringLiteral("Down payment: ") + unsavedNumber(in.paidAmount) + QStringLiteral(" (previously ") +
               unsavedNumber(job.paidAmount) + QStringLiteral(")");
  }
  if (in.paymentMethod != unsavedJobMethod(job)) out << QStringLiteral("Payment method: ") + in.paymentMethod;
  // A changed count replaces the detail check: going from 2 devices to 3 gives "Repair items
  // count: 3 (previously 2)" and nothing about edited fields. Equal counts are what make the
  // comparison in the else branch valid.
  if (in.items.size() != job.items.size()) {
    out << QStringLiteral("Repair items count: ") + QString::number(in.items.size()) + QStringLiteral(" (previously ") +
               QString::number(job.items.size()) + QStringLiteral(")");
  } else if (unsavedDevicesDiffer(in.items, job.items)) {
    out << QStringLiteral("Modified Repair Items details");
  }
  if (in.usedItems.size() != job.usedItems.size()) {
    out << QStringLiteral("Parts count: ") + QString::number(in.usedItems.size()) + QStringLiteral(" (previously ") +
               QString::number(job.usedItems.size()) + QStringLiteral(")");
  } else if (unsavedPartsDiffer(in.usedItems, job.usedItems)) {
    out << QStringLiteral("Modified Parts & Materials details");
  }
  return out;
}
