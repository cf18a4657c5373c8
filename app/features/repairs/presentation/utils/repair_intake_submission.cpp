/*
 * Turns one Submission, the gathered state of the intake form, into what a save hands on: an
 * ordered JSON body for an edited job, or a filled RepairModel for a new one. Both paths read
 * totals that were worked out beforehand and take the warranty texts and the payment method from
 * the same helpers, so the two kinds of save agree. A field that both must carry has to be added
 * in both functions. Two further functions build the share text and the print name from a job
 * after it is saved.
 */
#include "features/repairs/presentation/utils/repair_intake_submission.h"

#include <QJsonValue>

namespace RepairIntake {

namespace {

// Keeps "no value" apart from zero: a missing number becomes a default-built OrderedJson under its
// key, while a real 0 is sent as 0.
OrderedJson submissionNumberOrNull(const std::optional<double>& value) {
  return value ? OrderedJson(*value) : OrderedJson();
}

}  // namespace

// Accepts a string, number or boolean, because the sale is raw JSON and its ids need not be
// strings. Numbers are written with up to 16 significant digits, so 42 gives "42" and not
// "42.000000". A missing key, null, array or object gives none.
std::optional<QString> saleText(const QJsonObject& sale, const char* key) {
  const QJsonValue v = sale.value(QString::fromLatin1(key));
  if (v.isString()) return v.toString();
  if (v.isDouble()) return QString::number(v.toDouble(), 'g', 16);
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return std::nullopt;
}

OrderedJson updateBody(const Submission& s) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("customerId"),
           OrderedJson::textOrNull(s.customer ? std::optional<QString>(s.customer->id) : std::nullopt));
  // Without a chosen sale the three warranty keys are left out of the body altogether, unlike
  // "customerId", which is inserted even when there is no customer.
  if (s.warrantySale) {
    o.insert(QStringLiteral("warrantyEntitlementId"), OrderedJson::textOrNull(saleText(*s.warrantySale, "_id")));
    o.insert(QStringLiteral("originalSaleType"), OrderedJson::textOrNull(saleText(*s.warrantySale, "sourceType")));
    o.insert(QStringLiteral("originalSaleId"), OrderedJson::textOrNull(saleText(*s.warrantySale, "sourceId")));
  }
  o.insert(QStringLiteral("expectedReturnDate"), OrderedJson::instantOrNull(s.expectedReturnDate));
  OrderedJson devices = OrderedJson::array();
  for (const RepairItemModel& d : s.lists.items) devices.append(d.toJson());
  o.insert(QStringLiteral("items"), std::move(devices));
  OrderedJson parts = OrderedJson::array();
  for (const RepairUsedItemModel& u : s.lists.usedItems) parts.append(u.toJson());
  o.insert(QStringLiteral("usedItems"), std::move(parts));
  o.insert(QStringLiteral("taxRate"), s.totals.taxRate);
  o.insert(QStringLiteral("discount"), s.totals.discount);
  o.insert(QStringLiteral("paidAmount"), s.totals.paidAmount);
  o.insert(QStringLiteral("inspectionCharge"), s.totals.inspectionCharge);
  o.insert(QStringLiteral("isInspectionChargePaid"), s.inspectionChargePaid);
  o.insert(QStringLiteral("advancePayment"), s.totals.advancePayment);
  o.insert(QStringLiteral("grossBillable"), s.totals.grossBillable);
  o.insert(QStringLiteral("notes"), s.notes.trimmed());
  // The form's method goes out only if the paid amount is above 0; otherwise the key holds no
  // text, whatever the form has selected.
  o.insert(QStringLiteral("paymentMethod"), OrderedJson::textOrNull(paymentMethodOf(s.totals, s.paymentMethod)));
  // With multi-currency off, the three currency keys stay in the body but any values left in the
  // Submission are held back.
  o.insert(QStringLiteral("foreignCurrency"),
           OrderedJson::textOrNull(s.multiCurrency ? s.foreignCurrency : std::nullopt));
  o.insert(QStringLiteral("exchangeRate"), submissionNumberOrNull(s.multiCurrency ? s.exchangeRate : std::nullopt));
  o.insert(QStringLiteral("foreignGrandTotal"),
           submissionNumberOrNull(s.multiCurrency ? s.foreignGrandTotal : std::nullopt));
  return o;
}

// Fills the model from the same values as updateBody(), plus the derived amounts that body does
// not carry (subtotal, tax, grand total, balance) and the starting state of a job: received,
// active, not outsourced, nothing refunded.
RepairModel newJob(const Submission& s) {
  RepairModel job;
  if (s.customer) {
    job.customerId = s.customer->id;
    job.customer = s.customer;
  }
  job.expectedReturnDate = s.expectedReturnDate;
  job.items = s.lists.items;
  job.usedItems = s.lists.usedItems;
  job.subtotal = s.totals.subtotal;
  job.taxRate = s.totals.taxRate;
  job.tax = s.totals.taxAmount;
  job.discount = s.totals.discount;
  job.grandTotal = s.totals.grandTotal;
  job.paidAmount = s.totals.paidAmount;
  job.inspectionCharge = s.totals.inspectionCharge;
  job.advancePayment = s.totals.advancePayment;
  job.grossBillable = s.totals.grossBillable;
  job.balanceAmount = s.totals.balanceAmount;
  job.inspectionChargeRefunded = false;
  job.isInspectionChargePaid = s.inspectionChargePaid;
  job.totalRefunded = 0;
  job.status = RepairJobStatus::received;
  // The status is derived from the totals as wire text and then parsed, so the words
  // paymentStatusOf() returns must stay ones that fromWire() knows.
  job.paymentStatus = WireStatus<RepairPaymentStatus>::fromWire(paymentStatusOf(s.totals));
  job.paymentMethod = paymentMethodOf(s.totals, s.paymentMethod);
  job.notes = s.notes.trimmed();
  job.isActive = true;
  job.isOutsourced = false;
  job.outsourceCost = 0;
  job.outsourceStatus = QStringLiteral("NONE");
  job.outsourcePaymentStatus = QStringLiteral("unpaid");
  if (s.warrantySale) {
    job.warrantyEntitlementId = saleText(*s.warrantySale, "_id");
    job.originalSaleType = saleText(*s.warrantySale, "sourceType");
    job.originalSaleId = saleText(*s.warrantySale, "sourceId");
  }
  // When the module is off, the foreign fields keep the model's own defaults.
  if (s.multiCurrency) {
    job.foreignCurrency = s.foreignCurrency;
    job.exchangeRate = s.exchangeRate;
    job.foreignGrandTotal = s.foreignGrandTotal;
  }
  return job;
}

QString shareMessage(const RepairModel& saved, const QString& link) {
  QString name = saved.customer ? saved.customer->customerName : QString();
  if (name.isEmpty()) name = QStringLiteral("Valued Client");
  return QStringLiteral("Dear ") + name + QStringLiteral(",\n\nView live status & repair details: ") + link;
}

QString printJobName(const RepairModel& saved) {
  return QStringLiteral("RepairNote_") + saved.repairNumber + QStringLiteral(".pdf");
}

}  // namespace RepairIntake
